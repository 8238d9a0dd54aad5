#pragma once

#include "model/records/ChainRecords.h"
#include "ui/words/WindowRecords.h"
#include "updates/UpdateStatus.h"

#include <juce_core/juce_core.h>

#include <array>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

// The facts every word of the main window is made from, gathered once per refresh. Plain values,
// copied and moved whole; the meaning of a copied field is that of its source.

/** One row of a lane's chain as the window sees it. */
struct RowFacts
{
    juce::String name;
    juce::String dawDeviceName;
    int kind = 0;
    int loadState = 0;
    int row = 0;
    int dawOccurrence = 0;
    bool inCopy = false;
    bool opened = false;
    bool leftOut = false;
    bool leftOutForDelay = false;
    double delayMs = 0.0;
    double latencyMs = 0.0;
    bool leftOutByChoice = false;
    bool offInDaw = false;
    bool offInPreset = false;
    bool bypassedInDaw = false;
    bool inMultiChainRack = false;
    bool settingsNotTaken = false;
    bool didNotLoad = false;
    bool closedProgram = false;
    juce::String pluginKey;
    juce::String userStandIn;
    bool canReplace = false;
    juce::String ownEffectName;
    juce::String standInFor;
    juce::String rowExtraText;
    bool waitingForDaw = false;
    bool offInDawSwitch = false;
    bool settingsAsked = false;
    juce::String settingsStatus;
    bool addedByUser = false;
    bool standInShown = false;
    juce::String ownEffectBackName;
    bool setHere = false;
    bool editedHere = false;
    bool followsDawSettings = false;
    bool dawTellsSettings = false;
    bool approximate = false;
    bool settingsUnread = false;
    bool defaultsUncertain = false;
    bool dawSharesSettings = false;
    bool allSettingsShared = false;
    juce::String vst2Counterpart;
    int role = 0;
    juce::String kindNote;
    juce::String playsAsFormat;
    juce::String onlyFormatInstalled;
    juce::String auProblem;
    bool originalPlays = false;     // the device plays again once the user's replacement goes
    bool savedSettingsOnly = false; // the DAW's knobs can't be followed: the saved settings play
    bool addedInDaw = false;        // added in the DAW since the project was saved
};

/** One send of a lane, or one device of the lane's device list. */
struct SendFacts
{
    juce::String name;
    TrackRef returnRef;
    bool gettingReady = false;
    juce::String unsavedNote;
    int playMode = 0;
    juce::StringArray playNames;
    bool hasReplacement = false;
    juce::StringArray notCopiedNames;
    juce::StringArray notFoundNames;
    juce::StringArray notLoadedNames;
    juce::StringArray delayNames;
    double delayMs = 0.0;
    bool inMultiChainRack = false;
    bool leftOut = false;
    bool mutedInDaw = false;
    bool sendsOn = false;
    juce::String dawReturnName;
    int retryRow = -1;
    double levelDb = -200.0;
    int fromDeviceList = 0; // 1 for a lane's device list
    juce::StringArray uncopiedNames;
    int kind = -1;
    bool preFx = false;
    juce::StringArray devices; // the return's devices, in order
    int dawSendNumber = -1;    // the send's number in the DAW; negative when unknown
};

/** One armed track the session plays. */
struct LaneFacts
{
    juce::String label;
    TrackRef trackRef;
    int state = 0;
    int loadedCount = 0;
    int rowCount = 0;
    bool hasRows = false;
    juce::String statusText;
    juce::String copiedFrom;
    int laneValue1 = 0;
    int laneValue2 = 0;
    double latencyMs = 0.0;
    std::vector<RowFacts> rows;
    juce::StringArray goneSinceSave;
    bool goneNotHeard = false;
    bool orderChanged = false;
    bool monitorStillOn = false;
    int trackNumber = -1;
    std::vector<SendFacts> sends;
    std::vector<SendFacts> laneDevices;
    int presetKind = 0;
    juce::String presetText;
    juce::String presetName;
    bool entryLoaded = false;
    int reportKind = 0;
    juce::String reportText;
    bool anyOwnEffectOutside = false;
    int pluginDevices = 0;
    int foreignDevices = 0;
    int playableDevices = 0;
    bool dawReportsDevices = false;
    bool canAddPlugin = false;
    bool hasOwnInput = false;
    juce::String pluginsNotReadText;
    int makersOwnRows = 0;
    bool midiInput = false;
    juce::String midiInputName;
    juce::String midiChannelText;
    bool midiInputChecked = false;
    bool midiInputFound = false;
    juce::String instrumentName;
    bool laneFlag3 = false;
    bool instrumentNotCopied = false;
    juce::String presetKey; // the preset that plays
    double dawChainLatencyMs = -1.0; // the DAW's own path for the track; negative when unknown
    bool instrumentTrack = false;
    bool instrumentExpected = false;
    bool instrumentPlays = false;
    bool instrumentStaysInDaw = false;
    juce::StringArray sendsOffInDaw; // sends switched off in the DAW, with their numbers beside
    juce::Array<int> sendsOffInDawNumbers;

    /** The row that a pill names by its place, shown name and same-name count, or none. */
    const RowFacts* findDevice (const Pill& pill) const;
};

/** One input effect as the window sees it. */
struct InputEffectFacts
{
    juce::String name;
    bool didNotLoad = false;
    juce::String message;
    bool on = true;
    double latencyMs = 0.0;
    bool loading = false;
    juce::String note; // a note on the loaded copy, added to its help
};

/** The input-effect section the controller fills in. */
struct InputEffectsFacts
{
    bool active = false;
    std::vector<InputEffectFacts> effects;
    bool canRetry = false;
    juce::String title;
    juce::String note;
    bool printAfterStop = false;
    bool switchShown = false; // the two input-effect switches of the settings
    bool switchOn = false;
};

/** One take print as the window sees it (the controller makes it from the session's TakeFact). */
struct WindowTakeFact
{
    juce::String name;
    juce::String label;
    int state = 0; // 1..3 printing, 4 printed, 5 the dry take is back, 6 failed
    double progress = 0.0;
    juce::String message;
    bool canUseDry = false;
    bool canPrintAgain = false;
    bool canCancel = false;
    bool canRetry = false;
    bool shown = false;
};

/** One of the user's own sends. */
struct OwnSendFact
{
    juce::String name;
    int level = 0; // 0..100
    bool on = false;
    bool didNotOpen = false;
};

/** The controller's own state that collecting reads. */
struct WindowExtras
{
    juce::String standInProblemText;
    juce::File liveScriptFolder;
    bool liveScriptPresent = false;
    juce::String liveScriptTag;
    bool liveScriptInstallFailed = false;
    int microphoneAccess = 0;
    bool setUpDone = false;
    bool startingUp = false;
    bool dawJustStarted = false;
    juce::String processNote;
    juce::String pluginGoneName;
    bool monitoringHintDone = false;
    bool compareHintDone = false;
    bool muteToldDone = false;
    juce::StringArray linksSeen;
    juce::StringArray dawNamesToTell;
    juce::StringArray dawNamesWereFenwix;
    bool otherDawNamesSaid = false;
    bool scriptOldMarker = false;
    juce::StringArray runningDaws;
    juce::StringArray otherDawIds;
    bool processesLooked = false;
    juce::StringArray linksAnswering;
    juce::String followsNowName;
    juce::String scriptsPutText;
    juce::String waitingToOpenText;
    juce::StringArray waitingDaws;
    juce::String quitDriverUser;
    juce::String outputNowDevice;
    juce::String inputBeforeDevice;
    juce::StringArray quitHeldTracks;
    juce::String quitHeldDaw;
    juce::StringArray dawsOpenAtScriptPut;
    updates::UpdateStatus update;

    // Kept by the process watch for its own looks.
    juce::StringArray goneOnceDaws;
    bool firstLookDone = false;
    bool startedRecently = false;         // the followed DAW started less than a minute ago
    juce::StringArray scriptWhileRunning; // DAWs that got a script while they ran
    juce::String driverHolderName;        // the DAW that holds the driver, while it isn't followed by itself
    juce::StringArray driverHolderLines;  // the driver holder's lines for the window
};

/** Everything the window's words are made from at one moment. */
struct TolvenWindowFacts
{
    updates::UpdateStatus update;
    bool liveScriptInstalled = false;
    bool liveScriptCurrent = false;
    bool liveScriptNewer = false;
    bool liveScriptInstallFailed = false;
    juce::String liveScriptFolder;
    int linkState = 1;
    juce::String otherCopyName;
    bool dawStarting = false;
    bool dawJustStarted = false;
    bool dawClosing = false;
    bool linkWasAnswering = false;
    bool dawMayBeClosing = false;
    bool startAtLoginOffered = false;
    bool startsAtLogin = false;
    juce::String startAtLoginProblem;
    juce::String processNote;
    int dropoutCount = 0;
    int suggestedBuffer = 0;
    bool controllerShowsValues = false;
    juce::String logicDisplayText;
    juce::String armedTrackUnseen;
    bool mutedArmUntold = false;
    juce::String recentStopText;
    bool mayPressMutes = false;
    bool projectFromLinkOnly = false;
    bool controllerShowsNames = false;
    bool dawUnansweredTooLong = false;
    juce::String logicSetUpText;
    juce::String logicSetUpDawId;
    juce::StringArray logicSetUpNames;
    bool logicSetUpFlag = false;
    bool cubaseScriptOld = false;
    bool cubaseScriptFlag = false;
    int microphoneAccess = 0;
    bool setUpDone = false;
    juce::String interfaceName;
    juce::String inputDeviceName;
    bool chosenDeviceLacksChannels = false;
    bool noInterfaceFound = false;
    bool anyDeviceBothWays = true;
    bool oneOutputChannel = false;
    bool chosenDevicesFound = false;
    bool interfaceAutomaticOn = true;
    int outputChannel = 0;
    bool driverLinkFlag = false;
    int bufferSize = 64;
    std::vector<LaneFacts> lanes;
    int reportTrackCount = 0;
    juce::StringArray armedNames;
    juce::String waitSaveWord;
    juce::String waitSaveWord2;
    bool tooManyArmed = false;
    int playLimit = 4;
    juce::StringArray inputChecks;
    juce::StringArray instrumentTracks;
    bool instrumentTracksFlag = true;
    juce::String reportNote;
    juce::String flNoArmedTrackText;
    double engineLatencyMs = 0.0;
    double extraLatencyMs = 0.0;
    double dawSetDelayMs = -1.0;
    double roundTripMs = -1.0;
    int problemKind = 0;
    juce::String sessionNotice;
    bool resumesWhenBack = false;
    juce::String deviceBackName;
    juce::String logicDisarmedTrack;
    juce::String sampleRateButton;
    juce::String sampleRateText;
    juce::String pluginGoneName;
    juce::String standInProblemText;
    std::vector<std::array<juce::String, 3>> chainMessages;
    std::vector<std::pair<juce::String, juce::String>> leftOutPlugins;
    bool noDaw = false;
    bool manualFlag = false;
    bool ability7 = true;
    bool ability6 = true;
    bool ability5 = true;
    bool monitoringHintDone = true;
    juce::StringArray mutedWhilePlaying;
    juce::StringArray hearTwiceTracks;
    juce::StringArray mutedOutOfSight;
    juce::String muteFailedTrack;
    juce::StringArray muteAnswered;
    bool muteFailedUnmute = false;
    juce::String muteFailedNote;
    juce::String unsteadyTrack;
    bool armChanged = false;
    juce::String headphonesFound;
    juce::StringArray unmutedFromLastTime;
    bool mutedWhenSaved = false;
    juce::String saveWord{"project"};
    juce::StringArray stillMutedFromLastTime;
    juce::StringArray mutedEarlier;
    juce::StringArray mutedBefore;
    juce::StringArray mutedWhileComparing;
    bool muteToldDone = true;
    juce::StringArray unreadableFiles;
    juce::StringArray unsavedWhat;
    bool unsavedFlag = false;
    bool liveLinkFailed = false;
    juce::StringArray monitorsNotRestored;
    juce::StringArray notMutedByDaw;
    juce::StringArray notUnmutedByDaw;
    bool mutesTracks = true;
    bool followTrackPlugins = true;
    bool showTrackPlugins = false;
    bool muted = false;
    bool comparing = false;
    bool canCompare = false;
    bool ability17 = false;
    int compareEnd = 0;
    juce::String compareTrack;
    bool compareHintDone = true;
    int chainMode = 0;
    juce::String chainPreset;
    std::vector<std::pair<juce::String, juce::String>> presetList;
    juce::String dawName{"Live"};
    juce::String dawNameShown{"Live"};
    bool isLive = true;
    bool hasControllerLink = false;
    juce::String controllerKind{"a Mackie Control"};
    bool hasScriptLink = false;
    bool dawWordsFlag = false;
    bool linkSeen = false;
    juce::String midiPortsProblem;
    int controllerStripCount = 0;
    bool allStripsNamed = false;
    juce::String stripsText1;
    juce::String stripsText2;
    juce::String hearTwiceAdvice;
    juce::String mutedTrackNote;
    int inputChannel = 0;
    bool stereoInput = false;
    juce::StringArray deviceInputNames;
    juce::String projectWord{"Set"};
    bool projectKnown = false;
    juce::String projectFileName;
    bool projectExists = false;
    bool projectNotSaved = false;
    juce::String savedAgo;
    juce::String savedAgoShort;
    bool savedLongAgo = false;
    juce::String foundFileName;
    juce::String expectedProjectName;
    bool projectLookStopped = false;
    bool lookingForProject = false;
    juce::String lookAlikeNames;
    bool oneLookAlike = false;
    juce::String sameLookingNames;
    bool noSavedMatch = false;
    bool notSavedYet = false;
    bool projectHowIs4 = false;
    bool studioOneShowsNoStrips = false;
    bool noneHasPlugins = false;
    bool projectReading = false;
    bool stillReading = false;
    juce::StringArray tracksWhileReading;
    juce::StringArray tracksWithoutPlugins;
    juce::StringArray projectList3;
    bool projectHowUpTo2 = false;
    juce::StringArray candidateFiles;
    int candidateReason = 0;
    juce::String chosenFileName;
    int ownNameCount = -1;
    bool scriptOldMarker = false;
    bool scriptNewer = false;
    juce::String foundSavedAgo;
    int moreMeDb = 0;
    int reverbPercent = 0;
    int sessionCount = 0;
    double takeTime = 0.0;
    std::vector<OwnSendFact> ownSends;
    InputEffectsFacts inputEffects;
    std::vector<WindowTakeFact> takes;
    bool tunerOn = false;
    juce::StringArray clippingTracks;
    juce::String lowInputName;
    bool limiterActive = false;
    bool viaDriver = false;
    int driverProblem = 0;
    juce::String driverDawId;
    juce::String driverDawName;
    juce::String driverTakerId;
    juce::String driverTakerName;
    bool driverTakerHolds = false;
    bool driverHadStarted = false;
    bool deviceInUseElsewhere = false;
    bool engineRunning = false;
    juce::String processDawId;
    juce::String processDawName;
    juce::String dawId;
    bool onWindows = true;
    bool dawNameToTell = false;
    juce::String oldSetUpWord{"TOLVEN"};
    bool liveScriptNamed = false;
    bool usedByUnknownProgram = false;
    juce::StringArray otherDawsToTell;
    juce::String followsNowName;
    juce::StringArray otherDawIds;
    juce::StringArray otherDawNames;
    juce::String scriptsPutText;
    juce::String quitDriverUser;
    juce::String outputNowDevice;
    juce::String inputBeforeDevice;
    juce::StringArray quitHeldTracks;
    juce::String quitHeldDaw;
    juce::String waitingToOpenText;
    juce::StringArray waitingDaws;
    std::vector<SetUpStep> dawPageSteps;
    bool dawRunning = false;
    bool dawNotRunning = false;
    bool dawOpenAtScriptPut = false;
    bool dawUsesDriver = false;
    bool dawUsedDriverLately = false;
    bool tryItRunning = false;
    double tryItSeconds = 0.0;
    bool tryItHeard = false;
    bool tryItInWalk = false;
    bool newWindow = false;
    bool tipsOn = true;
    juce::StringArray tipsSeen;
    bool screenShort = false;
    juce::StringArray putAwayKeys;
    juce::StringArray rowNotesPutAway;
    bool proToolsRunsUnlinked = false;
    bool linkHandsChains = false;     // the link hands over a track's plug-ins
    bool openProjectUnknown = false;  // which project is open can't be told yet
    bool projectFileFollowed = false; // the chains come from the open project's file
    bool projectMatchesDaw = false;   // the file's plug-ins match what the DAW reports
    bool projectChosenByHand = false;
    juce::String neverSavedWord;  // the DAW's word for a document never saved
    bool oneSourceForAll = false; // one chain source (chainMode, chainPreset) for every armed track
    juce::StringArray armedWithoutAudio;
    bool startingUp = false;    // set by the controller at start, cleared later
    bool waitingForDaw = false; // the program waits for the DAW to answer
    juce::String waitingText;

    /** Whether the track plays without plug-ins until the open project is known. */
    bool waitsForProject (const LaneFacts& lane) const;
    /** Whether the program holds the track of that name (case ignored). */
    bool isMonitoredTrack (const juce::String& name) const;
    /** Some lane's chain can't be known until the project is clear. */
    bool laneChainsUnknown() const;
    /** The window may offer the file the follower found. */
    bool offersFoundFile() const;
    bool noDawOrNotLive() const;
    /** The interface isn't known: no name, or the chosen device lacks channels. */
    bool interfaceUnknown() const;
    /** The DAW's set-up under an old name can be told now. */
    bool oldNameDue() const;
};

} // namespace quorlin::tolven
