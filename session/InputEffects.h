#pragma once

#include "engine/MonitorSlot.h"
#include "hosting/LoadedPlugin.h"
#include "model/InputChainStore.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** The text an input is keyed by: interface, "|", channel, "|", "2" stereo or "1" mono. */
juce::String inputKeyText (const InputKey& key);

/** What the window shows of one stored input effect. */
struct InputEffectRow
{
    juce::String name;
    bool on = true;
    int latencySamples = 0;
    bool waiting = false;
    bool failed = false;
    juce::String problem;
    juce::String note;
};

/** The plug-ins the user put on interface inputs, loaded into slots that lead the lanes on
    those inputs: one copy of an input's chain per lane that monitors it, loaded one device per
    timer tick so the message thread never stalls for a whole chain. Changed settings go back to
    the store. It plays nothing itself; the session hands the slots to the engine. Message
    thread only. */
class InputEffects : private juce::Timer
{
public:
    static constexpr int pluginLimit = 8;

    using Loader = std::function<LoadedPlugin (const PresetPlugin&, juce::String& problem, juce::String& note)>;

    /** No folder: nothing is read or written. */
    InputEffects (const juce::File& folder, bool readOnly, Loader load, int intervalMs);
    ~InputEffects() override;

    // Filled by the owner; each is skipped while empty.
    std::function<void()> onChange;
    std::function<void (const std::shared_ptr<MonitorSlot>&)> onSlotMade;
    std::function<bool (juce::AudioProcessor&, PresetPlugin&)> applyState;
    std::function<juce::String (const PresetPlugin&)> slotKeyOf;
    std::function<bool (const MonitorSlot*)> isPlaying;
    std::function<void (const std::vector<std::shared_ptr<MonitorSlot>>&)> retireSlots;

    InputChainStore& store() noexcept { return chains; }
    const InputChainStore& store() const noexcept { return chains; }

    std::vector<InputEffectRow> rows (const InputKey& key) const;
    /** The loaded slots of the copy for the plug-ins that are on, in chain order; `ready` is
        false while one of them has not been tried yet (the timer then loads it). */
    std::vector<std::shared_ptr<MonitorSlot>> slotsFor (const InputKey& key, int copy, bool& ready);

    bool add (const InputKey& key, const PresetPlugin& plugin, int at);
    bool remove (const InputKey& key, int index);
    bool move (const InputKey& key, int from, int to);
    bool setOn (const InputKey& key, int index, bool on);
    /** Lets the failed entries at the index load again. */
    bool tryAgain (const InputKey& key, int index);
    const InputChainPlugin* storedEntry (const InputKey& key, int index) const;
    /** The slot in copy 0, loaded at once when it was never tried. */
    std::shared_ptr<MonitorSlot> slotAt (const InputKey& key, int index);
    /** Writes a loaded input effect's settings into the store and onto its other copies. */
    bool keepSettings (const MonitorSlot* slot);
    /** Keeps every copy's settings and closes all copies; 0 (closing nothing) while one plays. */
    int closeCopies();

    bool isLoading() const { return isTimerRunning(); }

private:
    struct Entry
    {
        std::shared_ptr<MonitorSlot> slot;
        bool tried = false;
        juce::String problem;
        juce::String note;
        std::uint64_t load = 0; // the load that last filled it
        bool loading = false;   // its load runs now (a plug-in's own loop may ask things meanwhile)
    };
    using Copy = std::vector<Entry>;

    struct Place
    {
        juce::String text;
        size_t copy = 0, index = 0;
    };

    InputChainStore chains;
    Loader load;
    int interval = 30;
    std::map<juce::String, std::vector<Copy>> copies;
    std::map<juce::String, InputKey> keys;
    std::uint64_t lastLoad = 0;
    bool storeChanged = false; // the store told a change the listeners haven't heard of yet

    void timerCallback() override;
    /** The slot the load made, while its entry still stands. */
    std::shared_ptr<MonitorSlot> loadEntry (Entry& entry, const PresetPlugin& plugin);
    Entry* entryOfLoad (std::uint64_t load);
    /** Where a loaded slot stands now, among stored plug-ins. */
    std::optional<Place> placeOf (const MonitorSlot* slot);
    void ensureCopies (const InputKey& key, size_t count);
    /** Every loaded copy's slot; none while the engine plays one of them. */
    std::optional<std::vector<std::shared_ptr<MonitorSlot>>> loadedSlotsUnlessOnePlays() const;
    void changedNow();
    /** Whether the store told a change since the last take, which it forgets. */
    bool takeStoreChange();

    JUCE_DECLARE_NON_COPYABLE (InputEffects)
};

} // namespace quorlin::tolven

namespace quorlin::tolven
{

/** The input's name in the window: "Input 3", or "Inputs 3/4" for a stereo pair. */
juce::String inputKeyName (const InputKey& key);

/** A stored plug-in's key in the crash memory, on the left-out list and in its slot. */
juce::String presetPluginKey (const PresetPlugin& plugin);

} // namespace quorlin::tolven
