#pragma once

#include "app/base/LifetimeToken.h"
#include "follow/ArmedStripTracker.h"
#include "follow/DawLink.h"
#include "follow/DawTable.h"
#include "links/controller/ControllerChainReading.h"
#include "links/controller/ControllerLinkPorts.h"
#include "links/controller/ControllerLinkShared.h"
#include "links/controller/ControllerPorts.h"
#include "links/controller/DisplayCells.h"
#include "links/controller/FlMuteLedger.h"
#include "links/controller/FollowerListGate.h"
#include "links/controller/HostRunWatch.h"
#include "links/controller/HuiUnit.h"
#include "links/controller/LogicSurfacePrefs.h"
#include "links/controller/MackieUnit.h"
#include "links/controller/MuteHeldFile.h"
#include "links/controller/MuteLedger.h"
#include "links/controller/OtherControllerHosts.h"
#include "links/controller/PortSharingWatch.h"
#include "links/controller/ProToolsSideChains.h"
#include "links/controller/ReportSignature.h"
#include "links/controller/StripMutes.h"
#include "links/controller/StripNames.h"
#include "links/controller/StripProjectNames.h"
#include "links/protools/ProToolsPtslWorker.h"
#include "links/scripts/FlScriptMessages.h"
#include "model/records/ControllerInput.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace quorlin::tolven
{

class ScriptDawLink;

/** How many strips show names, for the window texts. */
struct StripsSnapshot
{
    int slots = 0, named = 0;
    bool allNamed = false;
    juce::String firstName, lastName;
};

/** The link to a DAW that the program follows as an emulated control surface: one to four
    Mackie Control units (the first a Mackie Control, the others Extenders) on the program's own
    MIDI port pairs. It reads the strips the DAW draws, tells the follower which track is armed
    and how the faders stand, and reads the armed track's chain from the saved project. Owned
    (shared) by the follower. Message thread, except `queueIncoming` (the ports' MIDI thread)
    and the chain reader (the chain model's reader thread, which touches only `Shared`). */
class ControllerDawLink : public DawLink,
                          private juce::AsyncUpdater,
                          private juce::MultiTimer,
                          private StripMutes::Surface,
                          private StripNames::Displays,
                          private ControllerLinkPorts::Units
{
public:
    using MidiTrace = tolven::MidiTrace;
    class Side;
    class ProToolsSide;
    class CubaseSide;
    class LogicSide;
    class FlScriptSide;

    /** What the follower sets; the rest keeps its defaults. */
    struct Options
    {
        int unitCount = 2;
        std::optional<bool> nameRowLower; // unset: the DAW's own name row
        bool mutesTracks = true;
        std::function<std::unique_ptr<ControllerPorts>()> makePorts; // empty: the default ports
        std::function<ControllerInput (const juce::String&)> inputOf;
        std::function<bool()> hostRuns; // empty: the DAW is not looked for
        int reviewDelayMs = 40;         // the review's wait after received messages
        int reviewMaxDelayMs = 250;     // longest wait of a pending review
        int hostLookMs = 3000, hostLookAgainMs = 500;
        std::function<juce::uint32()> clock; // empty: the system's millisecond counter
        int logicNameSettleMs = 1200, blinkOffMs = 1500;
        int logicTimingMs = 1600; // above 0: Logic Pro's blink timing
        int logicToggleMinMs = 300, logicToggleMaxMs = 1200;
        int helloRetryMs = 2000;
        int huiSilentMs = 3000, huiBlinkOffMs = 1000, huiCheckMs = 250;
        int nameValueWaitMs = 4000;
        int guardHoldMs = 3000, guardWindowMs = 30000, guardMostChanges = 6;
        juce::String ptslHost = "localhost";
        int ptslPort = 0;
        std::array<int, 4> ptslTimes{250, 1000, 2000, 5000};
        bool ptslOn = true;
        int ptslQuietMode = 0; // 0 quiets tracks by muting them, 1 by input monitoring
        int ptslUseEvents = 1; // 0: the Pro Tools worker asks on every pass, without events
        juce::File heldFile;
        std::function<juce::File()> logicPrefsFile;
        juce::File setUpsFile;
        int setUpAdviceAfterMs = 20000; // how long Logic Pro's first unit may stay blank
        int unansweredLimitMs = 45000;  // Logic Pro runs and lists the units, but hasn't answered for this long
        int litMutedMs = 3000, litUnmutedMs = 5000, meterRecentMs = 10000; // REC/RDY lit without blinking
        juce::File heldMutesFile;
        juce::File traceFile; // none: no trace
        juce::int64 traceMaxBytes = 2097152;
        std::function<juce::String()> flWindowTitle;
        int scriptHelloMs = 1000;  // FL Studio's script: the hello's period
        int scriptAnswerMs = 5000; // how long after its last message the script still answers
        /** The other control-surface DAWs that run, and whether each talks on the same ports. */
        std::function<std::vector<OtherControllerHost>()> otherHosts;
        int sharingSettleMs = 0; // how long names must stand still before the sharing is confirmed
        int answerWaitMs = 1000, muteSettleMs = 300, rePressGapMs = 2000;
        int muteReviewMs = 100;   // the mute look's period while the ledger is busy
        int giveBackWaitMs = 500; // how long the stop waits for the MUTE lamps
        std::array<int, 4> cubaseTimes{50, 6000, 250,
                                       5000};      // the Cubase script link's tick, silence, hello gap, no-follow wait
        std::function<juce::uint32()> cubaseClock; // the Cubase script link's clock; empty: the system's
    };

    /** What the link shares with its chain readers, which may outlive it. Under `lock`. */
    using Shared = ControllerLinkShared;

    /** The link's reading of the saved project, as its chain reader last took it. */
    using SavedProjectTracks = tolven::SavedProjectTracks;

    /** The tracks the mute bookkeeping left muted, carried to a later link of the same DAW. */
    using HeldPresses = StripMutes::HeldPresses;

    ControllerDawLink (ControllerDaw daw, Options options);
    ~ControllerDawLink() override;

    juce::String dawId() const override { return row.id; }
    juce::String dawName() const override { return row.shortName; }
    LinkAbilities abilities() const override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return running; }
    std::function<ChainHandOver (const TrackRef&)> chainReader() override;
    void reset() override;
    void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native) override;
    juce::String otherCopyName() const override;
    DawLinkMember member() override;

    const ControllerDaw& daw() const noexcept { return row; }
    const Options& options() const noexcept { return theOptions; }
    LiveLinkState linkState() const noexcept { return currentState; }

    // Hooks the follower fills; each is skipped while empty.
    /** The chain reader learned new facts about the project's tracks. */
    std::function<void()> projectNotice;
    /** The facts about mutes changed. */
    std::function<void()> muteFactsChanged;
    /** Compare can't go on: its unmute of a played track went unanswered and tripped the mutes. */
    std::function<void()> compareEnded;
    /** A track's full name for a strip's shortened one; empty when it knows none. */
    std::function<juce::String (const juce::String&)> fullTrackName;
    /** FL Studio's script told something the follower's project look and notices read. */
    std::function<void()> scriptNotice;
    /** What the window reads of the link changed with no report to carry it: a fact that one of
        the link's own timers or a received message turned (a REC/RDY lit without blinking, values
        after NAME/VALUE, the DAW silent too long, the port sharing, the strips' names). */
    std::function<void()> windowFactsChanged;

    // The FL side: FL Studio's script on the first port pair.
    /** The FL side exists and its script answers now. */
    bool scriptAnswering() const;
    /** What the script told; null without an FL side. */
    const FlScriptState* scriptState() const noexcept;
    const FlScriptSide* flSide() const noexcept { return fl; }
    /** The report as the script's tracks give it. */
    LiveArmReport scriptReport() const;
    /** Takes one received message when it is the script's; true when it was used up. */
    bool flHandleSysEx (int unitIndex, const MidiBytes& message);
    /** The strip review while the script answers. */
    void flReport();
    /** Timer 3: the hello, the window title, the answering state. */
    void flTick();
    /** The chain reader found new slots of a track in the project. */
    void flReportAgain();

    void setProjectFile (const juce::File& file);
    const juce::File& projectFile() const noexcept { return project; }
    void setNewestFolder (const juce::String& folder) { projectNames.setNewestFolder (folder); }
    /** The strip names of every unit in unit order, 8 a unit. */
    juce::StringArray trackNames() const;
    /** The saved project's tracks as the chain reader last read them; under the shared lock. */
    SavedProjectTracks savedProjectTracks() const { return projectNames.savedProjectTracks(); }
    int hostGoneCount() const noexcept { return hostWatch.goneCount(); }
    /** The link's last look at the DAW's program found it gone. */
    bool hostGoneAtLastLook() const noexcept { return hostWatch.goneAtLastLook(); }
    /** How many of the units the DAW has found and talks to now. */
    int unitsFound() const;

    void setUnitCount (int count);
    int unitCount() const noexcept { return wantedUnits; }
    int builtUnitCount() const noexcept { return row.hui ? (int)huiUnits.size() : (int)units.size(); }
    void setNameRows (bool lower);
    void setMutesTracks (bool on);
    void tellAppState (std::vector<LinkTrack> monitoring, std::vector<LinkTrack> ready,
                       juce::StringArray know) override;
    void setCompare (bool on) override;
    /** The mute bookkeeping; null unless the link presses MUTE on its units. */
    MuteLedger* muteLedger() const noexcept { return mutes.ledger(); }
    MuteFacts muteFacts() const;
    /** The window's notice buttons: the notices about mutes are dismissed (a trip stays out of
        them from then on), or the saved mutes and Pro Tools' refusals are taken note of. */
    void dismissMuteNotices();
    void acknowledgeSavedMutes();
    /** The strips as the mute bookkeeping sees them now. */
    StripsLook stripsLook() const;
    /** Presses MUTE on a strip position (units in unit order) so that it toggles. */
    void pressMute (int position, const juce::String& name, bool mute);
    /** One look of the mute bookkeeping over the strips. */
    void reviewMutes();
    /** The same look, then a strip review soon. */
    void reviewMutesSoon();
    void recheckStrips();
    void dawProgramEnded();
    /** The controller sees the DAW run: when this link's own look last found it gone, it looks
        again now rather than at its next timer. */
    void lookAtHostWhenGone();
    /** Takes the session's interruption time: only for Logic Pro with its timing on, while
        connected. */
    void interruption (double timeMs);
    /** The session's audio interface settings changed: Logic Pro swaps its interface with them.
        Only for Logic Pro with its timing on, while running. */
    void interfaceChanged();

    /** The armed-track report as the strips show it now. */
    LiveArmReport stripsReport() const;
    PortSharing portSharing() const;
    juce::String portSharingText() const;
    /** Lines for the support report. */
    juce::StringArray describe() const;
    /** One unit as the log and the support report tell it: its name, how the DAW writes it, and
        its strips' names with their REC/RDY (*) and MUTE ((M)) lamps. */
    juce::String unitText (int unit) const;
    /** `unitText` of every unit, in unit order. */
    juce::StringArray unitTexts() const override;
    /** Logic Pro's unit order (one unit index per place) and the lines that tell it. */
    std::pair<std::vector<int>, juce::String> unitOrderFacts() const;
    /** The name of the track kept as armed through Logic Pro's interface swap; else empty. */
    juce::String keptArmedName() const;
    /** Logic Pro shows nothing: every unit blank and no SELECT lit, as while it swaps its interface. */
    bool logicShowsNothing() const;
    /** Logic Pro's master strips at the end of the named strips: 0, 1 or 2. */
    int masterAtEnd() const;
    // Logic Pro's set-up line: whether its control-surface set-up lists the units rightly.
    /** One step of each strip review while connected, with the report just built. */
    void checkLogicSetUp (const LiveArmReport& report);
    /** The line the window shows now; empty unless Logic Pro's set-up reads wrong. */
    const juce::String& setUpLine() const noexcept;
    /** The set-up read now delivered an arm before. */
    bool setUpRemembered() const;
    const juce::StringArray& rememberedSetUps() const noexcept;
    /** Logic Pro's control-surface set-up lists the program's own units now (false for other
        DAWs and without a preferences file). Reads the file. */
    bool logicListsOwnUnits() const;
    /** The advice after a refused MUTE press; empty for other DAWs. */
    juce::String logicSetUpAdvice();
    /** The advice of a refused press, as last logged. */
    const juce::String& refusedPressAdvice() const noexcept;
    /** Unit 0's display is blank; false without units. */
    bool firstUnitBlank() const { return stripNames.firstUnitBlank(); }
    /** The advice for these (old, other) counts of Logic Pro's set-up. */
    static juce::String logicSetUpAdviceText (std::pair<int, int> counts, bool orderTextPresent,
                                              bool afterRefusedPress);

    // The Cubase side: the program's own script in Cubase, on the first port pair.
    /** Offered every received message first; true when the side took it. */
    bool takeCubaseMessage (int unitIndex, const MidiBytes& message);
    /** The strip review's step while the script answers. */
    void cubaseReview();
    LiveArmReport cubaseReport() const;
    /** The side's script is connected and has reported. */
    bool cubaseConnected() const;
    /** Connected and reported, or the script follows another copy of the program. */
    bool cubaseScriptConnected() const;
    /** The side's script link; null without a Cubase side. */
    ScriptDawLink* cubaseLink() const;
    /** Runs the side's script link's timer work now. */
    void pumpCubaseLink();
    /** The track names the script told last. */
    juce::StringArray cubaseTrackNames() const;

    /** Logic Pro shows a selected strip's REC/RDY lit but not blinking, and nothing is armed:
        the strip's name (empty: no such strip) and whether its MUTE is lit. */
    std::pair<juce::String, bool> litWithoutBlinkFact() const;
    /** Timer 11: says the fact once when it changes. */
    void noteLitWithoutBlink();

    StripsSnapshot stripsSnapshot() const;
    /** Studio One has been connected a while and draws nothing at all on the strips. */
    bool studioOneShowsNoStrips() const;
    /** Logic Pro runs, its set-up lists the units, and it hasn't answered in this run: for less
        than the limit yet, or for at least that long. */
    bool dawRunsUnansweredRecently() const;
    bool dawRunsUnansweredTooLong() const;

    /** The port error of the last start; empty when the ports opened. */
    const juce::String& portError() const noexcept { return linkPorts.error(); }
    /** Track names go on the display's lower row. */
    bool namesOnLowerRow() const noexcept { return stripNames.onLowerRow(); }
    /** Logic Pro showed track names after the link pressed NAME/VALUE, until the window's notice
        is put away. */
    bool namesShownAfterNameValue() const noexcept;
    void putAwayNamesShown() noexcept;
    /** Logic Pro still shows values instead of track names after NAME/VALUE, until it shows
        names again or the link starts again. */
    bool valuesShownAfterNameValue() const noexcept;
    const MackieUnit* unitAt (int index) const;
    const HuiUnit* huiUnitAt (int index) const;

    /** Traces one message of the link's MIDI handling, when tracing. Any thread. */
    void traceMidi (bool incoming, int unit, const uint8_t* bytes, size_t size)
    {
        linkPorts.traceMidi (incoming, unit, bytes, size);
    }
    std::shared_ptr<MidiTrace> midiTrace() const noexcept { return linkPorts.midiTrace(); }
    const ArmedStripTracker& stripTracker() const noexcept { return tracker; }
    std::shared_ptr<Shared> sharedState() const noexcept { return shared; }

    /** The ports' receive function: copies the message into the bounded queue. MIDI thread. */
    void queueIncoming (int unit, const uint8_t* bytes, int length) { linkPorts.queueIncoming (unit, bytes, length); }
    /** The link's timers by id, as the link's MultiTimer fires them; tests fire them too. */
    void timerCallback (int timerId) override;
    /** Takes the queued messages now, as the asynchronous update does. */
    void takeQueuedMessages() { handleAsyncUpdate(); }

    /** The strips whose MUTE the bookkeeping holds now. */
    void muteLines (juce::StringArray& names) const;
    /** The strips whose MUTE could not be given back at the last stop. */
    const juce::StringArray& namesLeftMuted() const noexcept { return mutes.namesLeftMuted(); }
    /** The tracks the ledger left muted, one JSON object a line, for the next link of this DAW. */
    HeldPresses heldPresses() const;
    void takeHeldPresses (const HeldPresses& presses);

    /** For Pro Tools: the side that follows Pro Tools' scripting service; null when the options
        don't allow it or for another DAW. */
    ProToolsSide* proToolsSide() const noexcept { return side; }
    /** Pro Tools' scripting answers, so it leads over the HUI strips. */
    bool proToolsAnswers() const;
    /** The mutes-tracks setting is on and the mute bookkeeping may press MUTE now (never on the
        Cubase or Pro Tools sides). */
    bool mayPressMutes() const;
    /** Whether the program quiets the DAW's other tracks by muting them now: while Pro Tools
        answers, by the quiet mode of its side, else as `mayPressMutes`. */
    bool programMutes() const;
    /** Takes one of the Pro Tools worker's snapshots. */
    void takeProToolsSnapshot (ProToolsSnapshot snapshot);
    /** The armed-track report as Pro Tools' scripting tells it. */
    LiveArmReport proToolsArmReport() const;
    /** A Pro Tools track's chain from the session text Pro Tools exports, else the saved
        session file. Blocks while it asks Pro Tools; any thread; keeps no state. */
    static ChainHandOver readProToolsChain (const TrackRef& ref, const ProToolsSettings& settings,
                                            const juce::String& sessionId)
    {
        return readProToolsSessionChain (ref, settings, sessionId);
    }
    /** The same through the given session readers. */
    static ChainHandOver readProToolsChain (const TrackRef& ref, const ProToolsSettings& settings,
                                            const juce::String& sessionId, const ProToolsSessionReaders& readers)
    {
        return readProToolsSessionChain (ref, settings, sessionId, readers);
    }

    enum TimerId : int
    {
        reviewTimer = 1,
        hostLookTimer = 2,
        flTimer = 3,
        appStateTimer = 7,
        huiTimer = 4,
        muteTimer = 5,
        nameSettleTimer = 6,
        nameValueTimer = 10,
        blinkTimer = 8,
        helloRetryTimer = 9,
        sharingTimer = 12,
        litTimer = 11,
        setUpTimer = 13,
        swapTrackerTimer = 14,
        windowLookTimer = 15,
    };

private:
    ControllerDaw row;
    Options theOptions;
    bool running = false;
    LiveLinkState currentState = LiveLinkState::off;
    juce::File project, projectRead;
    int wantedUnits = 1;
    bool mutesTracks = false;
    std::vector<MackieUnit> units; // or, for Pro Tools, the HUI units
    std::vector<HuiUnit> huiUnits;
    StripNames stripNames{*this,
                          row.shortName,
                          row.needsCellGaps,
                          theOptions.logicNameSettleMs,
                          theOptions.nameRowLower.value_or (row.nameRowsByDefault),
                          theOptions.guardHoldMs};
    ControllerLinkPorts linkPorts{
        *this, {theOptions.makePorts, theOptions.traceFile, theOptions.traceMaxBytes, row.shortName}};
    // Read-only views of the ports' state for the link's code and its sides.
    const std::unique_ptr<ControllerPorts>& ports = linkPorts.held();
    const juce::String& portErrorText = linkPorts.error();
    const std::shared_ptr<MidiTrace>& trace = linkPorts.midiTrace();
    std::vector<int> faders, reportedFaders;
    ReportSignature reportSignature;
    bool reviewPending = false, faderMoved = false;
    juce::uint32 firstPendingAt = 0;
    PortSharingWatch sharingWatch;
    HostRunWatch hostWatch;
    std::vector<int> unitOrder; // empty: build order
    bool armedThisRun = false;
    StripMutes mutes{*this, row.shortName};
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    StripProjectNames projectNames{shared};
    LifetimeToken alive;
    int runNumber = 0; // grows at each start

    /** What code that calls out keeps of the run it works for: the follower's callbacks may run
        plug-in code whose own loop ends, stops or starts the link again. */
    struct RunWatch
    {
        LifetimeToken::Watch token;
        const ControllerDawLink* link = nullptr;
        int run = 0;

        /** The link lives and still runs the run watched. It keeps the link's address itself, so
            a side that went with the link is not read to find it, and touches the link only
            while it lives. */
        bool holds() const { return token.isAlive() && link->running && link->runNumber == run; }
    };
    RunWatch watchRun() const { return {alive.watch(), this, runNumber}; }
    ArmedStripTracker tracker;
    FlScriptSide* fl = nullptr; // the side, when it is FL Studio's
    /** Calls the mute-facts callback when the facts differ from those taken before. */
    void tellIfMuteFactsChanged (const MuteFacts& before);
    /** The facts the window reads of the link, as one text. */
    juce::String windowFactsText() const;
    /** Calls the window-facts callback when those facts differ from the ones told last. */
    void tellIfWindowFactsChanged();
    /** Timer 15 at the next time a fact turns by itself (Logic Pro silent too long, Studio Pro
        showing no strips a while after it connected); stopped when none is due. */
    void armWindowLook();
    juce::String toldWindowFacts;

    FollowerListGate gate;

    ProToolsSide* side = nullptr;  // the side, when it is Pro Tools'
    std::unique_ptr<Side> dawSide; // null for the DAWs the surface serves alone
    CubaseSide* cubase = nullptr;  // the side, when it is Cubase's
    LogicSide* logic = nullptr;    // the side, when it is Logic Pro's

    /** The side of the link's DAW, from its row; null when the surface serves it alone. */
    static std::unique_ptr<Side> makeSide (ControllerDawLink& link);

    /** The side leads over the strips' reports and mutes now. */
    bool sideLeadsStrips() const;

    juce::uint32 nowMs() const override;
    const UnitSurface& surface (int unit) const;
    void makeUnits (int count);
    void setState (LiveLinkState newState);
    void traceLine (const juce::String& text) { linkPorts.traceLine (text); }
    /** The key by which the report, the follower and the mute bookkeeping know a strip's track:
        "mc:" and the name in lower case, "#n" for its n-th repeat, and for a name made up for a
        strip that shows none, "@" and the names epoch while it is above 0. */
    juce::String stripKey (const juce::String& name, int repeats, bool madeUpName) const;
    void handleAsyncUpdate() override;
    UnitTakeResult takeUnitMessage (int unit, const MidiBytes& bytes, MidiAnswers& answers);
    void sendToUnit (int unit, const MidiBytes& bytes) { linkPorts.sendToUnit (unit, bytes); }
    // The units as the ports open them.
    int builtUnits() const override { return builtUnitCount(); }
    void rebuildUnits (int count) override { makeUnits (count); }
    std::vector<MidiBytes> connectionQueries() const override;
    void messagesQueued() override { triggerAsyncUpdate(); }
    void scheduleReview();
    void reviewStrips();
    void reviewNow();
    void readEveryDisplay() { stripNames.readEveryDisplay(); }
    int unitAtPlace (int place) const override;
    void orderUnits();
    void updatePortSharing();
    bool connectedNow() const noexcept { return running && currentState == LiveLinkState::connected; }
    void sendReport (LiveArmReport report, const juce::StringArray& names);
    void lookAtHost();
    /** Writes to the MIDI trace each strip of the unit whose REC/RDY lamp went on or off since
        the lamps given. */
    void traceRecRdyChanges (int unit, const std::array<int, 32>& before);
    void goSilent();
    /** The file read for the project: the package's active alternative for Logic Pro. */
    void refreshProjectRead();
    void saveHeldMutes();
    void giveBackAtStop();
    // The units as the strip mutes press on them.
    std::pair<int, int> pressMuteAt (int position, const juce::String& name, bool mute) override;
    std::pair<int, int> unitAndStripAt (int position) const override;
    int stripPositions() const override { return builtUnitCount() * 8; }
    bool muteLampShows (int unit, int strip, bool mute) const override;
    void takeAnswers() override { pullIncoming(); }
    StripsLook look() const override { return stripsLook(); }
    bool renameGuarded (const juce::String& oldKey, const LinkTrack& renamed) override;
    // The units as the strip names read them.
    int displayCount() const override { return builtUnitCount(); }
    const UnitSurface& displayOf (int unit) const override { return surface (unit); }
    bool settlesNames() const override;
    bool namesOnUpperRow() const override;
    void settleNamesLater (int delayMs) override;
    void nameRowsChanged() override;
    bool showsNothing() const override { return logicShowsNothing(); }
    /** Timer 6: the names that waited or were held after a press are read again. */
    void settleNames();
    void pullIncoming();
    void passAppState();

    JUCE_DECLARE_NON_COPYABLE (ControllerDawLink)
};

} // namespace quorlin::tolven
