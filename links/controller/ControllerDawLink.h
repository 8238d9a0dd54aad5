#pragma once

#include "follow/ArmedStripTracker.h"
#include "follow/DawLink.h"
#include "follow/DawTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>

namespace quorlin::tolven
{

/** The program's controller MIDI ports as one link holds them; the port keeper hands them out. */
class ControllerPorts
{
public:
    virtual ~ControllerPorts() = default;
};

/** The input kept for a track of a name: first channel (0-based) and whether it is a pair. */
struct ControllerInput
{
    int channel = 0;
    bool stereo = false;
};

/** The link to a DAW that the program follows as an emulated control surface: made stopped
    for one row of the DAW table, it takes its options from the follower, keeps the project file
    the follower gives it and the hooks the follower fills. Owned (shared) by the follower;
    message thread. It runs and tells nothing until it speaks to the DAW's surface protocol. */
class ControllerDawLink : public DawLink
{
public:
    class MidiTrace;

    /** What the follower sets; the rest keeps its defaults. */
    struct Options
    {
        int unitCount = 1;
        bool nameRows = false;
        bool nameRowsSet = false;
        bool mutesTracks = false;
        std::function<std::unique_ptr<ControllerPorts>()> portMaker;
        std::function<ControllerInput (const juce::String&)> inputLookup;
        std::function<bool()> hostCheck; // empty: the DAW is not looked for
        int stripReviewMs = 40;
        std::function<juce::uint32()> clock;        // empty: the system's millisecond counter
        std::array<int, 3> times{1200, 1500, 1600}; // the last is the Logic timing
        int guardHoldMs = 3000, guardWindowMs = 30000, guardMostChanges = 6;
        juce::String ptslHost = "localhost";
        int ptslPort = 0;
        std::array<int, 4> ptslTimes{250, 1000, 2000, 5000};
        bool ptslOn = true;
        int ptslQuietMode = 0; // 0 quiets tracks by muting them, 1 by input monitoring
        juce::File heldFile;
        std::function<juce::File()> logicPreferencesFile;
        juce::File logicSetUpsFile;
        juce::File heldMutesFile;
        juce::File midiTraceFile; // none: no trace
        juce::int64 midiTraceLimit = 2097152;
        std::function<juce::String()> flWindowTitle;
        std::function<juce::StringArray()> otherHostsWatch;
        int otherHostsWatchMs = 0;
    };

    /** The presses the mute bookkeeping still holds, carried to a later link of the same DAW. */
    using HeldPresses = juce::StringArray;

    ControllerDawLink (ControllerDaw daw, Options options);
    ~ControllerDawLink() override;

    juce::String dawId() const override { return row.id; }
    juce::String dawName() const override { return row.shortName; }
    LinkAbilities abilities() const override;
    /** Opens the ports: the MIDI trace is made then when the options name a file. */
    void start() override;
    void stop() override;
    bool isRunning() const override { return running; }

    const ControllerDaw& daw() const noexcept { return row; }
    const Options& options() const noexcept { return theOptions; }

    // Hooks the follower fills; each is skipped while empty.
    std::function<void()> flProjectLook;
    std::function<void()> changeNotice;
    std::function<juce::String (const juce::String&)> stripNameLookup;
    std::function<void()> stripsChanged;

    void setProjectFile (const juce::File& file);
    const juce::File& projectFile() const noexcept { return project; }
    juce::StringArray trackNames() const { return {}; }
    /** How often the DAW's process went away while the link looked at the host. */
    int hostGoneCount() const noexcept { return 0; }

    void setUnitCount (int count);
    int unitCount() const noexcept { return units; }
    void setNameRows (bool on) { nameRows = on; }
    void setMutesTracks (bool on) { mutesTracks = on; }
    void recheckStrips() {}
    void dawProgramEnded();
    /** Takes the session's interruption time: only for Logic Pro with its timing on, while
        connected. */
    void interruption (double timeMs);
    bool logicTimingOn() const noexcept { return row.id == "logic" && theOptions.times[2] > 0 && !row.hui; }

    /** Traces one message of the link's MIDI handling, when tracing. Any thread. */
    void traceMidi (bool incoming, int unit, const uint8_t* bytes, size_t size);
    std::shared_ptr<MidiTrace> midiTrace() const noexcept { return trace; }
    const ArmedStripTracker& stripTracker() const noexcept { return tracker; }

    /** The strips whose MUTE the bookkeeping holds now. */
    void muteLines (juce::StringArray& names) const { juce::ignoreUnused (names); }
    /** The strips whose MUTE could not be given back at the last stop. */
    const juce::StringArray& namesLeftMuted() const noexcept { return leftMuted; }
    HeldPresses heldPresses() const { return held; }
    void takeHeldPresses (const HeldPresses& presses) { held = presses; }

private:
    ControllerDaw row;
    Options theOptions;
    bool running = false;
    juce::File project;
    int units = 1;
    bool nameRows = false;
    bool mutesTracks = false;
    juce::StringArray leftMuted;
    HeldPresses held;
    bool connected = false;
    std::shared_ptr<MidiTrace> trace;
    ArmedStripTracker tracker;

    JUCE_DECLARE_NON_COPYABLE (ControllerDawLink)
};

} // namespace quorlin::tolven
