#pragma once

#include "app/base/SettingsFileStore.h"
#include "engine/DeviceChoice.h"
#include "engine/DeviceInfo.h"
#include "engine/MonitorStatus.h"
#include "follow/ProjectPicks.h"
#include "follow/ProjectStatus.h"
#include "engine/driverlink/DriverStatusReader.h"
#include "links/controller/MuteLedger.h"
#include "session/ArmedTrack.h"
#include "session/TakePrints.h"
#include "ui/sharedwords/WindowFacts.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

class TolvenSession;
class TolvenFollow;

/** One lane as collecting finds it: the values copied straight into its facts, the chain rows
    with their per-row facts, and what the DAW reports. */
struct LaneSource
{
    LaneFacts lane;             // label, track, inputs, status and the other copied fields
    std::vector<RowFacts> rows; // every row of the chain, racks and nested devices included
    bool hasReportedDevices = false;
    std::vector<ReportedDevice> reported;
    juce::StringArray addedSinceSave; // devices added in the DAW since the project was saved
};

/** Everything collecting reads, copied out of the session, the follower and its links, so that
    the facts are made by a pure function. */
struct WindowFactSources
{
    // The active link.
    juce::String dawId;
    juce::String dawName;
    int linkState = 1;
    juce::String otherCopyName;
    bool canShowDevices = true, tellsHearTwice = true, tellsProject = true, setsMonitorBack = false;
    bool readsChains = false; // the link hands over a track's plug-ins
    bool manualLink = false; // the link for no DAW is in use
    bool manualFlag = false;

    // The follower.
    bool dawClosingSoon = false, dawMayBeClosingSoon = false, recentlyConnected = false;
    // The control surface's units still found while its DAW's program was not seen gone.
    bool unitsAnswering = false;
    double dawSetDelayMs = -1.0; // the project's delay as the DAW's last report sets it
    bool canCompare = false;
    int compareEnd = 0;
    juce::String compareTrack;
    juce::String flNoArmedTrackText;
    bool dawWordsFlag = false;
    int reportTrackCount = 0;
    bool planHasTracks = false;
    int planKind = 0;
    juce::StringArray armedNames, inputChecks, instrumentTracks;
    juce::String planMessage, planSaveWord, planSaveWord2;
    bool tooManyArmed = false;
    bool instrumentTracksFlag = true; // the DAW plays its instrument tracks itself

    // The project.
    bool projectHasKind = false;
    juce::String projectKindWord;
    juce::File projectFile;
    bool projectExists = false;
    juce::File foundFile;
    juce::Time foundSavedAt;
    ProjectStatus project;              // the follower's look, whole
    ProjectPick projectHow = ProjectPick::none; // how the session's project was picked

    // The script and Live links.
    bool hasScriptLink = false;
    bool scriptIsBitwig = false;
    juce::String scriptTag;
    juce::String scriptUnsteadyText;
    bool scriptUnsteadyFlag = false;
    bool hasLiveLink = false, liveScriptNamed = false, liveLinkFailed = false;
    juce::StringArray monitorsNotRestored;

    // The control-surface link.
    bool hasControllerLink = false;
    juce::String controllerDawId;
    juce::String cubaseScriptTag; // the Cubase side's script, while it isn't connected
    bool controllerScriptSide = false; // FL Studio's script speaks over the surface's ports
    bool studioOneShowsNoStrips = false;
    juce::String controllerDawName;
    juce::String midiPortsProblem;
    bool dawRunsUnansweredRecently = false, dawRunsUnansweredTooLong = false;
    bool controllerShowsNames = false;
    bool controllerShowsValues = false;
    int stripSlots = 0;
    bool allStripsNamed = false;
    juce::String firstStripName, lastStripName;
    MuteFacts mute; // the link's mute ledger, as it tells it
    // Logic Pro's side of the control-surface link.
    juce::String logicDisplayText;
    juce::String armedTrackUnseen; // a strip lit but not blinking while nothing is armed
    bool mutedArmUntold = false;
    bool mayPressMutes = false;
    juce::String logicDisarmedTrack;
    int portSharingState = 0; // another program on the link's ports: 3
    juce::String portSharingHost;
    bool portSharingListsUnits = false;
    juce::String recentStopText; // the session's, read only with a strip lit but not blinking

    // The session.
    AudioSetup audio;
    bool muted = false, mutedByFollow = false;
    int chainMode = 0;
    juce::String chainPreset;
    bool followTrackPlugins = true, showTrackPlugins = false;
    int moreMeDb = 0, reverbPercent = 0;
    bool tunerOn = false;
    int problemKind = 0;
    bool interfaceAutomatic = true;
    std::vector<DeviceInfo> devices;
    ChosenDevices chosen;     // the chosen names looked up in the list
    int noInterfaceLooks = 0; // device looks in a row that found no interface (0..2)
    juce::String sessionNotice;
    bool retryingChosen = false; // the reconnect watch waits for the chosen interface
    juce::String deviceBack;
    RateFix rateFix; // what "Set both to" changes; rate 0 when it is not offered
    std::vector<std::array<juce::String, 3>> chainMessages;
    std::vector<std::pair<juce::String, juce::String>> leftOutPlugins; // key and its notice
    juce::String headphonesFound;
    std::vector<OwnSendFact> ownSends;
    juce::StringArray clippingNames;
    juce::String lowInputName;
    bool limiterBusy = false;
    double lastTakeSeconds = 0.0; // where the DAW's last take starts
    int takesSeen = 0;

    // The engine.
    bool engineRunning = false;
    MonitorStatus stats;
    int safetySamples = 0;
    int suggestedBuffer = 0;
    // The engine's dropout warning: raised while the sound drops out often, and its count over
    // the last 10 seconds.
    bool dropoutsRaised = false;
    int recentDropouts = 0;
    DriverRefusal refusal; // read while the engine doesn't run

    // The process-wide lists.
    juce::StringArray unreadableFiles;
    std::vector<SaveFailure> saveFailures;

    std::vector<LaneSource> lanes;
    // The project's own name of a track (Logic Pro and Studio One); empty: no renaming.
    std::function<juce::String (const juce::String&)> projectNameOf;
};

/** The Live script as the extras find it, against the built-in script's tag. */
struct LiveScriptFacts
{
    bool installed = false;
    bool current = false;
    bool newer = false;
};

LiveScriptFacts liveScriptFactsOf (const WindowExtras& extras);
/** The control-surface link's mute facts into the window's mute fields, field for field in
    the ledger's order. */
void useMuteFacts (TolvenWindowFacts& facts, const MuteFacts& mute);

/** The take prints as the window's take facts: each take's key, its clip's name (the key
    without one), state, progress and sentence, and what its buttons may do. */
std::vector<WindowTakeFact> windowTakeFacts (const std::vector<TakeFact>& takes);

/** The facts from the sources, the controller's extras and the time now. */
TolvenWindowFacts factsFrom (const WindowFactSources& sources, const WindowExtras& extras, juce::Time now);

/** Copies what collecting reads out of the session and the follower, then makes the facts.
    Reads only: changes nothing in either. Message thread. */
TolvenWindowFacts collectTolvenWindowFacts (TolvenSession& session, const TolvenFollow& follow,
                                            const WindowExtras& extras);

/** Where the driver's refusal is read from; tests set their own. Empty: the cached refusal of
    the driver link. */
void setDriverRefusalHook (std::function<DriverRefusal()> hook);

/** Whether this build runs on Windows (true here: this is the Windows program); tests switch
    it to run the other platform's words. */
bool onWindowsFlag();
void setOnWindowsFlag (bool onWindows);

/** The lane-label renaming of Logic Pro and Studio One: rewrites the facts' track names by the
    project's names. */
void useProjectTrackNames (TolvenWindowFacts& facts, const std::function<juce::String (const juce::String&)>& nameOf);

/** Replaces whole words (not parts of longer words) by the pairs' new names, longest first. */
void replaceWholeWords (const std::vector<std::pair<juce::String, juce::String>>& pairs, juce::String& text);

} // namespace quorlin::tolven
