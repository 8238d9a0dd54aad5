#pragma once

#include "model/Preset.h"

#include <functional>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** Names one input of an audio interface. */
struct InputKey
{
    juce::String interfaceName;
    int channel = 0;
    bool stereo = false;

    bool operator== (const InputKey&) const = default;
};

/** One plug-in of an input chain; the record's own `on` stays true, the switch is here. */
struct InputChainPlugin
{
    PresetPlugin plugin;
    bool on = true;
};

/** One input's chain; a stored entry has at least one plug-in. */
struct InputChainEntry
{
    InputKey input;
    std::vector<InputChainPlugin> plugins;
};

/** The plug-ins the user put on inputs of the interface, per input, in
    "tolven-input-chains.json". Loads at construction and saves every change at once; read
    only, it writes and sets aside nothing but still tells its owner of changes. Owned by the
    input effects; message thread only. */
class InputChainStore
{
public:
    static constexpr const char* fileName = "tolven-input-chains.json";
    static constexpr const char* formatName = "Quorlin TOLVEN input chains";
    static constexpr juce::int64 fileLimit = 268435456;

    InputChainStore (const juce::File& dataFolder, bool readOnly);

    /** Told the input after every change. */
    std::function<void (const InputKey&)> onChange;

    const std::vector<InputChainEntry>& inputs() const noexcept { return entries; }

    const InputChainEntry* find (const InputKey& input) const;
    InputChainEntry* findMutable (const InputKey& input);
    std::optional<InputChainPlugin> pluginAt (const InputKey& input, int index) const;

    /** Appends when the index is below 0 or past the end, else inserts there. False, storing
        nothing, for an input without an interface name or with a negative channel. */
    bool addPlugin (const InputKey& input, const PresetPlugin& plugin, int index);
    bool removePlugin (const InputKey& input, int index);
    bool movePlugin (const InputKey& input, int fromIndex, int toIndex);
    bool setPluginState (const InputKey& input, int index, const juce::MemoryBlock& state,
                         const juce::MemoryBlock& controllerState);
    bool setPluginOn (const InputKey& input, int index, bool on);
    bool removeInput (const InputKey& input);

    juce::var toJson() const;

private:
    void load();
    void save (const InputKey& changed);

    juce::File file;
    bool readOnly;
    std::vector<InputChainEntry> entries;

    JUCE_DECLARE_NON_COPYABLE (InputChainStore)
};

/** The switched-on plug-ins of a stored input chain, in order, as copies; none without a chain. */
std::vector<PresetPlugin> flaggedParams (const InputChainEntry* stored);

/** Whether a byte-identical copy of the file already lies beside it as
    "<name>.unreadable-...". */
bool alreadySetAside (const juce::File& file);

} // namespace quorlin::tolven
