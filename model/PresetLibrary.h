#pragma once

#include "model/Preset.h"

#include <functional>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** One preset as the self-check report lists it. */
struct PresetSummary
{
    juce::String stem;
    juce::String name;
    juce::String nameWords; // joined with ", "
    int plugins = 0;
    int audioUnits = 0;
    bool isDefault = false;
};

/** The user's chain presets: one file per preset in the folder "tolven-presets" of the data
    folder, their order and the default preset in "order.json". Reads the folder when built
    and writes every change at once; read only, it changes nothing on disk. Owned by the
    session; message thread only. */
class PresetLibrary
{
public:
    static constexpr const char* folderName = "tolven-presets";
    static constexpr const char* orderFileName = "order.json";
    static constexpr juce::int64 presetFileLimit = 268435456;
    static constexpr juce::int64 orderFileLimit = 1048576;

    PresetLibrary (juce::File dataFolder, bool readOnly, bool toTrash);

    /** Told a preset's stem after its plug-ins or their states changed. */
    std::function<void (const juce::String&)> onPresetPluginsChanged;
    /** Told after every other change. */
    std::function<void()> onChanged;

    const std::vector<Preset>& presets() const noexcept { return presetList; }
    const juce::String& defaultStem() const noexcept { return defaultPreset; }
    /** The presets' places by stem, in step with presets(). */
    const PresetStems& stems() const noexcept { return presetStems; }

    /** The preset folder; empty when there is no data folder. */
    juce::File presetFolder() const;

    const Preset* find (const juce::String& stem) const;
    Preset* findPreset (const juce::String& stem);
    int indexOf (const juce::String& stem) const;

    /** The wanted name, trimmed ("Preset" when empty), with " 2", " 3", ... when another
        preset than the one left out has it (letter case ignored). */
    juce::String uniqueName (const juce::String& wantedName, const juce::String& stemToLeaveOut) const;

    juce::String add (const juce::String& name, std::vector<PresetPlugin> plugins, juce::StringArray nameWords);
    bool rename (const juce::String& stem, const juce::String& newName);
    juce::String duplicate (const juce::String& stem);
    bool remove (const juce::String& stem);
    bool move (int fromIndex, int toIndex);
    bool setNameWords (const juce::String& stem, const juce::StringArray& phrases);
    void setDefault (const juce::String& stem);
    bool setPlugins (const juce::String& stem, std::vector<PresetPlugin> plugins);
    bool setPluginState (const juce::String& stem, int pluginIndex, const juce::MemoryBlock& state,
                         const juce::MemoryBlock& controllerState);

    /** Reads the folder again, as when built. */
    void reload();

private:
    void writePreset (const Preset& preset) const;
    void writeOrder() const;
    void deletePresetFile (const juce::String& stem) const;
    void changed() const;
    void indexStems();

    juce::File data;
    bool readOnly;
    bool toTrash;
    std::vector<Preset> presetList;
    PresetStems presetStems;
    juce::String defaultPreset;

    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};

/** Reads every preset of the folder in the user's order (those "order.json" does not name
    follow by name) and the default stem. Files that hold no preset are set aside when
    allowed; empty files and presets of a newer version are left where they are. */
void loadPresetFolder (const juce::File& presetFolder, std::vector<Preset>& presets, juce::String& defaultStem,
                       bool setAsideAllowed);

/** The data folder's presets, read afresh without setting anything aside. */
std::vector<PresetSummary> presetSummaries (const juce::File& dataFolder);

} // namespace quorlin::tolven
