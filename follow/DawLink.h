#pragma once

#include "model/records/ChainRecords.h"
#include "model/records/LiveArmReport.h"
#include "model/records/LiveParams.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

/** The link's state as it reports it. */
enum class LiveLinkState : int
{
    off = 0,                // not running
    waiting = 1,            // running, nothing heard from the DAW yet
    connected = 2,          // the DAW (or its script) answers
    otherScriptVersion = 3, // the DAW's script is of another version
    silent = 4,             // answered before, quiet now
    followsOtherCopy = 5,   // the DAW's script follows another running copy of the program
};

/** What the DAW says about closing. */
enum class DawGoodbye : int
{
    closing = 0,
    mayBeClosing = 1, // taken as closing once the DAW goes quiet
    cancelled = 2,    // the earlier goodbye no longer holds
};

/** One DAW track named the way a link names it. */
struct LinkTrack
{
    int index = -1; // -1: unknown
    juce::String name;
    juce::String id; // empty when the DAW gives none
    bool isReturn = false;

    static LinkTrack of (const TrackRef& ref) { return {ref.index, ref.name, ref.id, ref.isReturn}; }
};

/** What a link can do; a default value can do nothing. */
struct LinkAbilities
{
    bool tellsArmedTracks = false;
    bool knowsProjectFile = false;
    bool switchesInputMonitoring = false;
    bool canMuteTracks = false;
    bool tellsMonitorSetting = false;
    bool readsChains = false;
    bool followsSeveralTracks = false;
    bool showsDevices = false;
    bool tellsReturnTracks = false;
    bool tellsAudioSettings = false;
    bool namesOnly = false;
    int32_t nameLength = 0; // positive: the DAW cuts track names to this many characters
    bool followsParameters = false;
    bool reportsCompare = false;
    bool tellsStoredDeviceValues = false;
    bool givesPluginStates = false;

    /** A short text that changes whenever a flag the follower watches changes: one letter per
        true flag, the name length, then the letters of the parameter flags. */
    juce::String text() const;
};

/** What a link tells the follower, one callback each; a link calls a callback only when it is
    set. */
struct DawLinkCallbacks
{
    std::function<void (const LiveArmReport&)> armReport;
    std::function<void (LiveLinkState)> state;
    std::function<void (const std::vector<LiveMixChange>&)> mixChanges;
    std::function<void (bool, const juce::String&, const juce::String&)> info;
    std::function<void (const std::vector<LiveParamChange>&)> paramChanges;
    std::function<void (const LiveParamAnswer&)> paramAnswer;
    std::function<void (const LinkTrack&, const juce::String& device, int nth, const juce::String& state)> chunkAnswer;
    std::function<void()> scriptRestarted;
    std::function<void (DawGoodbye)> goodbye;
};

class ControllerDawLink;
class ManualDawLink;
class ScriptDawLink;
class TolvenLiveLink;

/** The member of the link family behind a DawLink, for what only that member does: the pointer
    of the link's own kind is set, the others are null; all null for any other link. */
struct DawLinkMember
{
    ManualDawLink* manual = nullptr;
    ControllerDawLink* controller = nullptr;
    ScriptDawLink* script = nullptr;
    TolvenLiveLink* live = nullptr;
};

/** The one interface through which the follower talks to whatever tells it about the DAW. The
    follower owns the link (shared), sets its callbacks and drives it. Message thread only: links
    with threads of their own post there first. */
class DawLink : public DawLinkCallbacks
{
public:
    DawLink() = default;
    virtual ~DawLink() = default;

    /** All the callbacks at once, set or cleared (= {}) in one assignment. */
    DawLinkCallbacks& callbacks() noexcept { return *this; }

    /** "none" for no DAW; a DAW table id, "reaper", "bitwig", "cubase" or "live" for the others. */
    virtual juce::String dawId() const = 0;
    /** The DAW's display name; empty for no DAW. */
    virtual juce::String dawName() const = 0;
    virtual LinkAbilities abilities() const = 0;
    /** A second call while running does nothing. */
    virtual void start() = 0;
    /** A call while stopped does nothing. */
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    /** Which tracks the program monitors, which it has ready, and the ids of the tracks whose
        chains it holds. */
    virtual void tellAppState (std::vector<LinkTrack> monitoring, std::vector<LinkTrack> ready, juce::StringArray know);
    /** Asks the DAW to show a device of a track. */
    virtual void showDevice (const LinkTrack& track, const juce::String& device, int nth);
    /** The link's reader of a track's chain; empty: the chain model's default reader. */
    virtual std::function<ChainHandOver (const TrackRef&)> chainReader();
    /** Asks the DAW for a device's parameter values from the parameter index from on. */
    virtual void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native);
    /** Asks for a plug-in's saved state; the answer comes through chunkAnswer. */
    virtual void askChunk (const LinkTrack& track, const juce::String& device, int nth);
    /** Whether the DAW shall report parameter changes. */
    virtual void setParameterFollow (bool on);
    virtual void setCompare (bool on);
    /** The other program copy that the DAW's script follows while followsOtherCopy. */
    virtual juce::String otherCopyName() const;
    /** Forgets what the link has heard, so that it starts over with the DAW. */
    virtual void reset();
    /** Which member of the family this link is; none by default. */
    virtual DawLinkMember member();

    JUCE_DECLARE_NON_COPYABLE (DawLink)
};

} // namespace quorlin::tolven
