#pragma once

#include "follow/DawLink.h"
#include "follow/FollowPlan.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/ControllerPortKeeper.h"
#include "links/scripts/ScriptDawLink.h"
#include "links/scripts/TolvenLiveLink.h"
#include "session/ArmedTrack.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <memory>

namespace quorlin::tolven
{

class ManualDawLink;
class TolvenSession;

/** Follows the DAW for the whole program: owns the one active DawLink, replaces it when the
    user picks another DAW, starts and stops it with the session's follow switch, and decides
    what the session plays. The application shell makes it after the session and deletes it
    before the session; the window's controller holds a reference. Message thread only. */
class TolvenFollow : private juce::AsyncUpdater, private juce::Timer
{
public:
    /** The follower's timings, switches and hooks; the follower keeps a copy. */
    struct Options
    {
        bool liveNative = false;
        int livePort = 0; // positive: replaces the port of the Live link's script
        int maxTracks = 1;
        int emptyPlanWaitMs = 60;
        int selectedWaitMs = 300;
        std::shared_ptr<DawLink> givenLink; // set: used as the link, none is made
        bool useStoredDaw = false;          // else the first link is made for "live"
        std::function<std::unique_ptr<ControllerPorts>()> portMaker;
        std::function<std::unique_ptr<ScriptDawLink::Channel> (const juce::String&)> scriptChannelMaker;
        std::function<bool()> driverSourceHook;
        std::function<bool()> busyCheck;
        std::function<bool()> hostCheck;
        std::function<juce::StringArray()> otherHostsWatch;
        int stripReviewMs = 40;
        std::function<juce::uint32()> linkClock;
        int linkTimes[3]{-1, -1, -1};
        int guardHoldMs = 0, guardWindowMs = 0, guardMostChanges = 0;
        bool guardSet = false;
        juce::String ptslHost = "localhost";
        int ptslPort = 0;
        int ptslTimes[4]{250, 1000, 2000, 5000};
        bool ptslOn = true;
        int ptslQuietMode = 0;
        juce::File ptslHeldFile;
        bool flFinderOn = false;
        std::function<juce::Array<juce::File> (const juce::String&)> projectFoldersHook;
        std::function<void (const juce::Array<juce::File>&, std::function<void (const juce::File&)>)> folderWatchMaker;
        int projectLookMs = 20000;
        std::function<juce::StringArray()> flStoredTextsHook;
        std::function<juce::String()> flWindowTitle;
        std::function<juce::Array<juce::File> (const juce::StringArray&)> flSearchByNamesHook;
        std::function<juce::Array<juce::File> (juce::Time)> flSearchByTimeHook;
        std::function<juce::Array<juce::File> (const juce::String&, const juce::File&)> recentListHook;
        int bitwigRecheckMs = 2000;
        int bitwigNameHoldMs = 30000;
        std::function<juce::Array<juce::File> (const juce::String&)> bitwigSettingsHook;
        int connectedLogMs = 10000;
        int unarmedNoticeMs = 8000;

        /** The follower's millisecond clock; empty: the system's millisecond counter. */
        std::function<juce::uint32()> clockMs;
        /** Runs a call once after the delay on the message thread; empty: a JUCE timer. */
        std::function<void (int delayMs, std::function<void()>)> scheduleAfter;
    };

    using DawWords = quorlin::tolven::DawWords;

    /** What a control-surface link left muted when it was replaced. */
    struct HeldMuteEntry
    {
        juce::String dawId, shortName;
        juce::StringArray trackNames;
        juce::StringArray presses;
    };

    /** The window's words for every entry of the held mutes. */
    struct HeldMuteSummary
    {
        juce::String dawName;
        juce::String dawNames; // joined with "and"
        juce::StringArray trackNames;
        juce::StringArray presses;
    };

    /** What the last apply monitored. */
    struct AppliedTrack
    {
        TrackRef ref;
        bool instrument = false;
        juce::StringArray deviceNames; // when the devices were told and not cut
    };

    /** Makes the link (not started: appStarted does that) and listens to the session. */
    TolvenFollow (TolvenSession& session, const Options& options);
    ~TolvenFollow() override;

    const Options& options() const noexcept { return theOptions; }

    /** The program has started: starts the link when following is on. */
    void appStarted();
    /** Switches following on or off, saved in the session. */
    void setFollowing (bool on);
    /** Switches to another DAW: "live", "none" or an id of the DAW table; others are ignored. */
    void useDaw (const juce::String& dawId);

    /** Hands the session's controller settings to the link, then plans anew. */
    void applyControllerSettings();
    /** Whether instrument tracks play their chains, saved in the session. */
    void setPlayInstrumentTracks (bool on);
    /** The programs of these DAWs ended: their held mutes are forgotten. */
    void forgetEndedDaws (const juce::StringArray& dawIds);

    /** The DAW says it is closing, may be closing, or is not closing after all. */
    void dawSaysGoodbye (DawGoodbye kind);
    /** A closing goodbye came less than 30 s ago. */
    bool dawClosingSoon() const;
    /** A may-be-closing goodbye came less than 30 s ago. */
    bool dawMayBeClosingSoon() const;
    /** The DAW's process ended: a connected link is taken as silent and starts over. */
    void dawProgramEnded();
    /** Connected now, or at most 9999 ms ago. */
    bool recentlyConnected() const;
    /** FL Studio's notice for a selected track that stopped showing armed; else empty. */
    juce::String flNoArmedTrackText() const;

    /** Asks the DAW to show a device of the track. */
    void showDevice (const TrackRef& track, const juce::String& device, int nth);

    DawWords dawWords() const;

    /** One name alone; two with " and "; more with ", " and " and " before the last. */
    static juce::String joinWithAnd (const juce::StringArray& names);

    /** Whether a reported instrument track is left out: it does not count as an audio track. */
    bool skipsInstrumentTrack (const LiveTrack& track) const;

    // Filled by the window; each is skipped while empty.
    std::function<void()> changeHook;
    std::function<void (bool, const juce::String&, const juce::String&)> infoHook;

    DawLink& activeLink() const noexcept { return *link; }
    /** The link for no DAW when it is the active link, else null. */
    ManualDawLink* manualDawLink() const noexcept { return manualLink; }
    ControllerDawLink* controllerDawLink() const noexcept { return controllerLink; }
    ControllerPortKeeper& controllerPortKeeper() const noexcept { return *portKeeper; }
    ScriptDawLink* scriptDawLink() const noexcept { return scriptLink; }
    /** The active link seen as the Live link, else null. */
    TolvenLiveLink* liveDawLink() const noexcept { return liveLink; }
    LiveLinkState linkState() const noexcept { return state; }
    const LiveArmReport& lastArmReport() const noexcept { return lastReport; }
    const FollowPlan& followPlan() const noexcept { return plan; }
    const std::vector<LiveTrack>& keptTrackList() const noexcept { return keptTracks; }
    const std::map<juce::String, HeldMuteEntry>& heldMuteEntries() const noexcept { return heldMutes; }
    const HeldMuteSummary& heldMuteSummary() const noexcept { return heldSummary; }
    /** The reason of the last new project context, and how many were started. */
    const juce::String& projectContextReason() const noexcept { return contextReason; }
    int projectContextCount() const noexcept { return contextCount; }

    /** A track's key: its id, else its index, "|" and its name. */
    static juce::String trackKey (const LiveTrack& track);

private:
    TolvenSession& session;
    Options theOptions;
    // Keeps the controller MIDI ports open across links; made before the first link.
    std::shared_ptr<ControllerPortKeeper> portKeeper;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    std::shared_ptr<DawLink> link;
    ManualDawLink* manualLink = nullptr;
    ControllerDawLink* controllerLink = nullptr;
    ScriptDawLink* scriptLink = nullptr;
    TolvenLiveLink* liveLink = nullptr;
    double lastSessionTime = 0.0;
    std::map<juce::String, HeldMuteEntry> heldMutes;
    HeldMuteSummary heldSummary;
    juce::String heldDawId;
    LiveLinkState state = LiveLinkState::off;
    juce::uint32 connectedAt = 0;
    DawGoodbye goodbyeKind = DawGoodbye::cancelled;
    bool goodbyeSet = false;
    juce::uint32 goodbyeAt = 0;
    LiveArmReport lastReport;
    juce::int64 lastReportTicks = 0;

    // The link events
    bool backAfterSilence = false;
    juce::uint32 notConnectedSince = 0;
    bool connectedBefore = false;
    int reportCount = 0;
    std::vector<LiveTrack> keptTracks;
    juce::String trackListText;
    int mainTrackCount = -1;
    juce::StringArray namesArmedNow, namesArmedBefore;
    juce::String pendingUnarmedName;
    juce::uint32 pendingUnarmedSince = 0;
    juce::StringArray followKeys;
    juce::String followSelectedKey;
    bool parameterFollowOn = false;
    juce::String abilitiesKey;
    juce::String contextReason;
    juce::uint32 contextAt = 0;
    int contextCount = 0;

    // The follow plan
    FollowPlan plan;
    std::vector<PlanTrack> planTracks;
    juce::uint32 appliedAt = 0;
    std::vector<AppliedTrack> appliedTracks;
    bool noArmedTimerFired = false;

    void handleAsyncUpdate() override;
    void timerCallback() override;

    void makeLink (const juce::String& dawId);
    void makeControllerLink (const ControllerDaw& row);
    void takeLink (std::shared_ptr<DawLink> newLink);
    void attach();
    void detach();
    void startLink();
    void stopFollowingTracks (bool clearKeptTracks);
    void resetFollowState();
    void noteHeldMutes (const juce::String& dawId, const juce::String& shortName, const juce::StringArray& names,
                        const juce::StringArray& presses, bool replace);
    void remakeHeldSummary();
    void startProjectContext (const juce::String& reason);

    void takeArmReport (const LiveArmReport& report);
    void takeState (LiveLinkState newState);
    void takeMixChanges (const std::vector<LiveMixChange>& changes);
    void takeScriptRestarted();
    void noteFlStudioUnarmed (const LiveArmReport& report);
    void mergeKeptTracks (const std::vector<LiveTrack>& tracks);

    // The parameter follower
    void syncParameterAsker();
    void tellParameterFollower (const LiveArmReport& report);

    void update();
    void apply (const FollowPlan& plan);
    ArmedTrack requestOf (const PlanTrack& track, const LiveTrack& reported) const;

    /** Runs the call after the delay while the follower lives. */
    void after (int delayMs, std::function<void()> call);
    juce::uint32 nowMs() const;

    JUCE_DECLARE_NON_COPYABLE (TolvenFollow)
    JUCE_DECLARE_NON_MOVEABLE (TolvenFollow)
};

} // namespace quorlin::tolven
