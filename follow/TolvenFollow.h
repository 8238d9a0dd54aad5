#pragma once

#include "app/base/LifetimeToken.h"
#include "follow/DawLink.h"
#include "follow/FollowPlan.h"
#include "follow/InterfaceSwapWatch.h"
#include "follow/ProjectChoice.h"
#include "follow/ProjectReadCache.h"
#include "follow/ProjectStatus.h"
#include "follow/ProjectWatch.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/ControllerPortKeeper.h"
#include "links/scripts/ScriptDawLink.h"
#include "links/scripts/TolvenLiveLink.h"
#include "readers/FlProjectFinder.h"
#include "readers/matching/CubaseProjectMatching.h"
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
        std::function<std::vector<OtherControllerHost>()> otherHostsWatch;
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
        std::function<std::vector<FlStoredText>()> flStoredTextsHook;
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

        /** The readers of the saved projects the compare jobs read, on their own threads;
            empty: the Cubase and the Logic Pro project readers. */
        std::function<ReadResult (const juce::File&)> cubaseReader, logicReader;
        /** Whether Logic Pro's control-surface set-up lists the program's units; empty: no. */
        std::function<bool()> logicListsUnits;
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
    /** Where the DAW last reported the lane's track, counted from 0 as the DAW places its tracks;
        -1 when the last report doesn't hold it. */
    int lookUpTrackNumber (const LaneRow& lane) const;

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
    /** Playing tracks whose Monitor is still on in the DAW though the link doesn't hold it. */
    const juce::StringArray& monitorOffTrackList() const noexcept { return monitorOffTracks; }
    const std::map<juce::String, HeldMuteEntry>& heldMuteEntries() const noexcept { return heldMutes; }
    const HeldMuteSummary& heldMuteSummary() const noexcept { return heldSummary; }
    /** The reason of the last new project context, and how many were started. */
    const juce::String& projectContextReason() const noexcept { return contextReason; }
    int projectContextCount() const noexcept { return contextCount; }

    /** A track's key: its id, else its index, "|" and its name. */
    static juce::String trackKey (const LiveTrack& track);
    static juce::String trackKey (const TrackRef& track);

    //==============================================================================
    // What plays, told to the DAW and the window

    /** Whether the DAW stopped or started running its audio through the program's own driver;
        a change is taken once it held for a second. The window's controller calls it on each
        refresh. */
    void driverSourceMayHaveChanged();
    /** The follow sentence and its kind: 0 nothing monitored or waiting, 1 monitoring, 2 with
        something to say. */
    const juce::String& followSentence() const noexcept { return followText; }
    int followSentenceKind() const noexcept { return followKind; }
    bool isDawAudioStopped() const noexcept { return dawAudioStopped; }
    /** Filled by the window: runs when the follow sentence or its kind changed. */
    std::function<void()> textHook;

    // Selected track and compare mode

    /** Compare may be switched on: following, a connected link that tells armed tracks, and
        something plays. */
    bool canCompare() const;
    /** Switches compare mode; true when anything changed. */
    bool setCompare (bool on);
    /** Why compare mode ended by itself: 0 it did not, 1 the link went or following stopped,
        2 the DAW's Monitor went off on a compared track; with the names compared. */
    int compareEndReason() const noexcept { return compareEnd; }
    const juce::String& comparedNames() const noexcept { return compareNames; }
    /** The delay the DAW reported for the track, in ms; -1 when no reported track matches. */
    double reportedDelayOf (const TrackRef& track) const;

    //==============================================================================
    // The project in use, for the DAWs whose chains come from a saved project

    ProjectStatus projectStatus() const;
    /** The person chose a project file (the file chooser, or an offered project). */
    void pickProject (const juce::File& file);
    /** The person took the window's suggestion of a newer save. */
    void chooseListedProject (const juce::File& file, bool listed);
    /** Asks the project watch to look soon. */
    void lookForProjectNow();
    ProjectInUse projectInUse() const;
    /** The DAW's project folders: the hook's, else the usual ones and those the session remembers. */
    juce::Array<juce::File> projectFolders (const juce::String& dawId) const;
    /** The files of the DAW's recent list. */
    juce::Array<juce::File> recentProjectFiles (const juce::String& dawId) const;
    ProjectWatch* projectWatcher() const noexcept { return projectWatch.get(); }
    /** FL Studio's project finder; null unless FL Studio is followed with project finding on. */
    FlProjectFinder* flProjectFinder() const noexcept { return flFinder.get(); }
    /** The finder's last pick, and whether a look runs while none is held. */
    const FlPick& flProjectPick() const noexcept { return flPick; }
    bool isLookingForFlProject() const noexcept { return flLooking; }
    const ProjectChoice& lastProjectChoice() const noexcept { return lastChoice; }

    /** The saved project's name of a track that the strips show by this name; empty when the
        loaded chains don't agree on one. */
    juce::String savedNameOfStrip (const juce::String& name) const;

private:
    TolvenSession& session;
    Options theOptions;
    // Keeps the controller MIDI ports open across links; made before the first link.
    std::shared_ptr<ControllerPortKeeper> portKeeper;
    LifetimeToken alive;
    std::shared_ptr<DawLink> link;
    int linksTaken = 0; // counts the links made, so a handler can tell its link was replaced
    ManualDawLink* manualLink = nullptr;
    ControllerDawLink* controllerLink = nullptr;
    ScriptDawLink* scriptLink = nullptr;
    TolvenLiveLink* liveLink = nullptr;
    InterfaceSwapWatch interfaceSwaps;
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
    int armReportsTaken = 0; // a report taken in a plug-in's own loop outdates the one being taken
    int statesTaken = 0;     // so does a state change, which empties the report
    int tracksHandedOver = 0; // so do requests handed to the session meanwhile (a later apply, a stop)
    std::vector<LiveTrack> keptTracks;
    juce::String trackListText;
    juce::String dawTrackNamesText;
    int mainTrackCount = -1;
    juce::StringArray namesArmedNow, namesArmedBefore;
    juce::String pendingUnarmedName;
    juce::uint32 pendingUnarmedSince = 0;
    juce::StringArray followKeys;
    juce::StringArray instrumentLogKeys;
    juce::String followSelectedKey;
    bool parameterFollowOn = false;
    juce::String abilitiesKey;
    juce::String contextReason;
    juce::uint32 contextAt = 0;
    int contextCount = 0;

    // The follow plan
    struct TrackRename
    {
        TrackRef from, to;
        juce::uint32 until = 0;
    };
    FollowPlan plan;
    std::vector<PlanTrack> planTracks;
    juce::uint32 appliedAt = 0;
    std::vector<AppliedTrack> appliedTracks;
    std::vector<TrackRename> renames;
    juce::StringArray waitingForCompare, dryToMention, dryTracks;
    bool cubaseCompareSlow = false, cubaseCompareSlowShown = false, compareRecheckPending = false;
    bool noArmedTimerFired = false;

    // What plays, told to the DAW and the window
    juce::String monitoredKeysText;
    std::vector<juce::String> monitoredKeys;
    std::map<juce::String, juce::uint32> keptAnnounced;
    bool dawAudioStopped = false;
    juce::uint32 dawAudioCheckSince = 0, dawAudioBackSince = 0;
    // When each playing track began to play here: the DAW's script needs a moment to take its Monitor.
    std::map<juce::String, juce::uint32> playingSince;
    juce::String followText;
    int followKind = 0;
    juce::StringArray monitorOffTracks;

    // Selected track and compare mode
    juce::String pendingSelectedKey, lastSelectedKey;
    int selectionCount = 0;
    int compareEnd = 0;
    juce::String compareNames;

    // The project in use; the matching sets what a new context clears
    std::map<juce::String, juce::Time> pickTimes;
    juce::Time contextStartedAt;
    int dawEndCount = 0;
    ProjectChoice lastChoice;
    juce::File confirmedProject, keptByPerson, unconfirmedProject, heldSong, listedSong;
    int listedStamp = 0;
    juce::String armedNamesText; // Studio One: the armed tracks' names, one a line
    bool logicTracksConfirmed = false, cubaseNoMatch = false, cubaseCompareRunning = false;
    juce::Array<juce::File> sharedTrackProjects;
    int namedStripCount = -1;
    juce::String logicMatchKey, cubaseCompareKey, lastCubaseKey, notSureKey, notSureTrackId;
    juce::File notSureProject;
    juce::String bitwigName;
    juce::uint32 bitwigLookTick = 0, bitwigNameChangedTick = 0;

    // The matching of the DAW's tracks with saved projects
    struct CubaseResult;
    struct LogicResult;
    bool cubaseCompareAgain = false, logicMatchRunning = false, logicMatchAgain = false;
    bool notSureWithInserts = false, notSureOffersNothing = false;
    juce::uint32 cubaseCompareStartedTick = 0;
    // So a pick can tell a newer one was taken while the session kept it.
    int projectPicksTaken = 0;
    // So a result can tell a newer compare or match began, or a newer match's choice was taken,
    // while it was taken.
    int cubaseComparesStarted = 0, cubaseChoicesTaken = 0, logicMatchesStarted = 0, logicChoicesTaken = 0;
    juce::File cubaseFirstRecent;
    std::shared_ptr<ProjectReadCache> cubaseReads, logicReads;

    std::unique_ptr<ProjectWatch> projectWatch;
    // The platform's folder watch, held without its type (its namespace would hide
    // quorlin::platform here); dropping it stops the watch.
    std::shared_ptr<void> folderWatch;
    bool folderWatchByHook = false; // the options' maker owns the watch it made
    juce::Array<juce::File> watchedFolders;
    double watchedAt = 0.0;
    juce::String watchedDawId;
    ProjectKind watchedKind = ProjectKind::None;

    // FL Studio's project look
    std::unique_ptr<FlProjectFinder> flFinder;
    FlProjectFacts flFacts;
    juce::String flRoutingText;
    FlPick flPick;
    bool flLooking = false;
    juce::File flChosenFile; // the person's choice, with the look's texts when it was made
    juce::String flChosenTitleKey, flChosenRouting;
    // The facts the running look was asked for, and those of the ask waiting behind it.
    juce::String flLookFacts, flWaitingFacts;
    FlProjectFacts flLastNamedFacts;
    juce::uint32 flUntitledHoldStart = 0, flSavedAt = 0;
    int flRelookCount = 0;
    juce::Time flFactsChangedAt;
    bool flSavedFromTitle = false;

    void handleAsyncUpdate() override;
    void timerCallback() override;

    void makeLink (const juce::String& dawId);
    void takeLink (std::shared_ptr<DawLink> newLink);
    void attach();
    void detach();
    /** Reads the interfaces again and starts the link; false when a choice made meanwhile in
        plug-in code's own loop stands (following off, another DAW). */
    bool startFollowing();
    void startLink();
    void stopFollowingTracks (bool clearKeptTracks);
    void switchCompareOff();
    void startOrStopProjectWatch();
    void resetFollowState();
    void noteHeldMutes (const juce::String& dawId, const juce::String& shortName, const juce::StringArray& names,
                        const juce::StringArray& presses, bool replace);
    void remakeHeldSummary();
    void startProjectContext (const juce::String& reason);

    void useProject (const juce::File& file, bool byPerson, ProjectPick how);
    void letOwnPickGo (const juce::String& reason);
    void keepPersonsPick (const juce::File& file);
    void showProjectFolder();
    int dawRunStamp() const;
    juce::String dawIdOfLink() const;
    ProjectPick pickOfDaw() const;
    void makeProjectWatch (const juce::String& dawId, ProjectKind kind);
    void watchProjectFolders (const juce::String& dawId, ProjectKind kind);
    void takeListedProject();
    void lookWhenArmedNamesChange (const LiveArmReport& report);
    void makeFlFinder();
    void lookForFlProject (bool again);
    void lookAgainWhenFlUntitledHoldEnds (int ms);
    FlProjectFinder::Ask flProjectAsk() const;
    void takeFlPick (const FlPick& pick);
    bool takeFlTitleFacts();
    bool flChoiceHolds() const;
    bool followProjectName();
    juce::File findBitwigProject (const juce::String& name) const;
    bool bitwigNameFits (const juce::String& name, const juce::File& file) const;

    ProjectKind projectKindOfLink() const;
    /** The kind of the project in use: the control-surface link's DAW's, or a script link's. */
    ProjectKind projectKindInUse() const;
    int cubaseTargetTrack (const FollowPlan& plan) const;
    void compareCubaseChain (const FollowPlan& plan);
    void takeCubaseResult (const CubaseResult& result);
    ProjectChoice takeCubaseChoice (const CubaseChainCompare& compare, const juce::String& trackName,
                                    const std::vector<LiveCubaseInsert>& inserts, const juce::File& inUse,
                                    const juce::String& dawId, bool fromSelected);
    void matchLogicTracks();
    void takeLogicResult (const LogicResult& result);
    bool logicListsOwnUnits() const;

    void tellLinkAppState();
    void keepReloading (std::vector<LinkTrack>& monitored, juce::String& keysText);
    void updateFollowText (const FollowPlan& plan);
    /** Builds the follow sentence again once a Monitor's grace is over. */
    void retellAfterGrace();
    juce::String namesPlaying() const;

    void considerSelected();
    void handOverSelected (const LiveTrack& track, const TrackRef& ref);
    bool selectedCounts (const LiveTrack& track) const;
    void endCompare (int reason, const juce::String& names);
    void checkCompare();

    void takeArmReport (const LiveArmReport& report);
    void takeState (LiveLinkState newState);
    void takeMixChanges (const std::vector<LiveMixChange>& changes);
    void takeScriptRestarted();
    void noteFlStudioUnarmed (const LiveArmReport& report);
    void mergeKeptTracks (const std::vector<LiveTrack>& tracks);
    /** Sets the instrument flag of the armed and selected strip tracks from the link's reading
        of the saved project, when it is of this project. */
    void markInstrumentTracks (std::vector<LiveTrack>& tracks, const juce::String& projectText);
    /** Marks the last report's and the kept tracks again, then plans anew. */
    void remarkInstrumentTracks();

    // The parameter follower
    void syncParameterAsker();
    /** False when a later report, or another link, was taken while its switches ran plug-in code. */
    bool tellParameterFollower (const LiveArmReport& report);

    void update();
    void apply (const FollowPlan& plan);
    ArmedTrack requestOf (const PlanTrack& track, const LiveTrack& reported) const;
    /** A report's project text as a file: only an absolute path names one. */
    static juce::File projectFileOf (const juce::String& text);
    /** A track of a report's project: never a Return. */
    static TrackRef refOf (const juce::String& projectText, const juce::String& name, int index,
                           const juce::String& id);
    static TrackRef refOf (const PlanTrack& track);
    /** A reported track in the last report's project. */
    TrackRef refOfReported (const LiveTrack& track) const;
    /** A Cubase insert plays when its first flag is set and its second (the bypass) clear. */
    static bool cubaseInsertOn (const LiveInsert& insert) { return insert.flagA && !insert.flagB; }
    void noteRenumbered (const AppliedTrack& entry, const LiveTrack& reported);
    /** Empties the request's project while the project it would copy from is not sure; fills
        Cubase's inserts in as its devices. */
    void playDryWhileUnsure (ProjectKind kind, const PlanTrack& track, const LiveTrack& reported, ArmedTrack& request,
                             juce::StringArray& waiting, juce::StringArray& mention, juce::StringArray& dry,
                             bool& compareSlow);

    // Live's takes: the link's take events reach the session, the session's requests reach
    // the link. A request still open when the link goes is answered "not_connected", so no
    // take waits for an answer that can no longer come.
    struct TakeReply
    {
        juce::String take;
        bool isRestore = false;
        std::function<void (const LiveTakeAnswer&)> done;
    };
    std::map<int, TakeReply> takeReplies;
    int lastTakeReply = 0;
    void attachTakes();
    void detachTakes();
    void syncTakeMode();
    std::function<void (const LiveTakeAnswer&)> keepTakeReply (const juce::String& take, bool isRestore,
                                                               std::function<void (const LiveTakeAnswer&)> done);

    /** Runs the call after the delay while the follower lives. */
    void after (int delayMs, std::function<void()> call);
    juce::uint32 nowMs() const;

    JUCE_DECLARE_NON_COPYABLE (TolvenFollow)
    JUCE_DECLARE_NON_MOVEABLE (TolvenFollow)
};

} // namespace quorlin::tolven
