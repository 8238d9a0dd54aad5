/*
 * Carries one refresh's snapshot of the program's state as nested values: the window's facts own
 * the lanes, and a lane owns its rows and sends, so a copy takes the whole tree with it. The small
 * predicates read those fields and keep nothing of their own, so an answer can change as soon as a
 * field does. Each forEachField is one fixed list that hands a visitor a key, a field and a tag.
 * WindowExtras stands apart: it has no such list, and many of its fields have a namesake in the
 * window's facts.
 */
#pragma once

#include "model/records/ChainRecords.h"
#include "ui/sharedwords/WindowRecords.h"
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
    // Compared exactly with the pill's dawDeviceName, case included, so a name trimmed or recased
    // on one side only makes findDevice return nullptr.
    juce::String dawDeviceName;
    // Numbers and flags carry a start value because a plain int, bool or double without one would
    // hold garbage in a default-made struct. A field added later needs one too.
    int kind = 0;
    int loadState = 0;
    // A number that findDevice compares, not an index into the vector. Rows may be reordered or
    // dropped without sending a pill to the wrong row, as long as this number still agrees with
    // the pill's.
    int row = 0;
    // Part of the match in findDevice beside row and dawDeviceName. A pill with row 2, occurrence
    // 1 and the name EQ finds only a row with all three; the same name in row 2 at occurrence 0 is
    // passed over.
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

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and the facts' tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit);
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
    // Starts at -1 rather than 0, so a value nobody set can't be taken for row 0, which is where
    // RowFacts::row starts. Test the sign before using it to look up a row.
    int retryRow = -1;
    // Starts at the level that TrackGains uses for silence, so a send whose level was never filled
    // in isn't taken for one at full level. On that scale gainOfDb turns -200 into 0, -20 into 0.1
    // and 0 into 1; a start value of 0.0 would mean unity gain.
    double levelDb = -200.0;
    // LaneFacts keeps sends and device lists in two vectors of this same type, so this mark is
    // what still tells them apart once an entry is handled outside its vector. It has to agree
    // with the vector the entry is put in.
    int fromDeviceList = 0; // 1 for a lane's device list
    juce::StringArray uncopiedNames;
    // Starts at -1 where RowFacts::kind starts at 0, so a send whose kind nobody set differs from
    // one set to 0. Code that handles both fields has to allow for the negative value.
    int kind = -1;
    bool preFx = false;
    juce::StringArray devices; // the return's devices, in order
    int dawSendNumber = -1;    // the send's number in the DAW; negative when unknown

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and the facts' tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit);
};

/** One armed track the session plays. */
struct LaneFacts
{
    // The name by which lanes are matched with the window's lists of tracks. Two lanes with the
    // same label count as one track there: if one of them has a loaded entry with presetKind 2,
    // waitsForProject answers no for both.
    juce::String label;
    TrackRef trackRef;
    // Read by isMonitoredTrack. States 1 and 3 mean the track is held; 4 means so only while
    // resumesWhenBack is set and statusText equals the session's notice; other values, such as 0
    // and 2, mean so whenever resumesWhenBack is set. A new state therefore counts as held during
    // a resume unless that test is changed.
    int state = 0;
    int loadedCount = 0;
    int rowCount = 0;
    bool hasRows = false;
    // More than a text to show: isMonitoredTrack compares it word for word with sessionNotice for
    // a lane in state 4. Rewording one without the other would make the track count as not held.
    juce::String statusText;
    juce::String copiedFrom;
    int laneValue1 = 0;
    int laneValue2 = 0;
    double latencyMs = 0.0;
    // findDevice returns a pointer into this vector. Adding, removing or replacing rows, or
    // destroying the lane, leaves that pointer dangling, and a pointer got from one copy of the
    // facts never refers to the rows of another copy.
    std::vector<RowFacts> rows;
    juce::StringArray goneSinceSave;
    bool goneNotHeard = false;
    bool orderChanged = false;
    bool monitorStillOn = false;
    int trackNumber = -1;
    std::vector<SendFacts> sends;
    std::vector<SendFacts> laneDevices;
    // Has an effect in waitsForProject and offersFoundFile only while entryLoaded is true. There 2
    // releases the lane from waiting for the project, and a value other than 0 can stop the offer
    // of a found file.
    int presetKind = 0;
    juce::String presetText;
    juce::String presetName;
    // Gates presetKind. With presetKind 2 and this false, the lane still waits while the project
    // is unclear, and offersFoundFile treats the entry as 0. Setting the kind before the entry has
    // loaded thus doesn't release the lane early.
    bool entryLoaded = false;
    // Decides the offer of a found file when showTrackPlugins is off, and is read from the first
    // lane only. A value of 1 allows the offer even with a loaded entry of presetKind 2; 2 and 3
    // refuse it whatever the entry is; 0 allows it only if the entry counts as 0.
    int reportKind = 0;
    juce::String reportText;
    bool sourceChosenForTrack = false; // the report is the track's own choice, over the one source for all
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
    juce::String presetKey;          // the preset that plays
    // Starts below zero, unlike latencyMs, because 0 ms is a possible delay. Test the sign before
    // any sum: an unknown -1.0 added to 5.0 would give 4.0 ms, a believable but false figure.
    double dawChainLatencyMs = -1.0; // the DAW's own path for the track; negative when unknown
    bool instrumentTrack = false;
    bool instrumentExpected = false;
    bool instrumentPlays = false;
    bool instrumentStaysInDaw = false;
    juce::StringArray sendsOffInDaw; // sends switched off in the DAW, with their numbers beside
    // Runs parallel to sendsOffInDaw: the number at index i belongs to the name at index i. Add,
    // remove and sort the two together, since nothing else links a name with its number.
    juce::Array<int> sendsOffInDawNumbers;

    /** The row that a pill names by its place, shown name and same-name count, or none. */
    const RowFacts* findDevice (const Pill& pill) const;

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and the facts' tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit);
};

/** One input effect as the window sees it. */
struct InputEffectFacts
{
    juce::String name;
    bool didNotLoad = false;
    juce::String message;
    // Starts true while the other flags of this struct start false, so an effect counts as
    // switched on unless it is set otherwise.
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
    bool canAdd = false; // the input holds fewer than the most input effects and can be edited
};

/** One take print as the window sees it (the controller makes it from the session's TakeFact). */
struct WindowTakeFact
{
    juce::String name;
    juce::String label;
    // The start value 0 is none of the listed states, so a take whose state was never set can be
    // told from one that is printing, printed or failed.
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
    // A scale of its own, not decibels as in SendFacts::levelDb. Here 0 is the bottom of the
    // range, while 0 dB is full level, so a value must be converted before it goes from one to the
    // other.
    int level = 0; // 0..100
    bool on = false;
    // Stands next to another bool. Where a value is made with a braced list, swapping the order of
    // the two fields would still compile and silently exchange their meanings.
    bool didNotOpen = false;
};

/** The controller's own state that collecting reads. */
struct WindowExtras
{
    // This and many of the fields below have a namesake in TolvenWindowFacts, but they are
    // separate variables. A change here shows in a snapshot only once the value is carried over,
    // and a field added here is out of reach of forEachField until the window's facts have one for
    // it.
    juce::String standInProblemText;
    // A juce::File here, while the window's facts hold the folder as text. Carrying it over
    // therefore needs a conversion, and only the text form is handed to a visitor.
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
    // This and the next two flags start false here but true in the window's facts. The controller
    // begins with nothing told, while a snapshot nobody filled in counts the hints as given.
    // Forgetting to carry one over would therefore keep its hint from seeming due.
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
    juce::StringArray scriptWhileRunning; // DAWs that ran when their script was put in place
    // The window's facts hold a value of the same type under the same name. It is tagged NotInJson
    // there, so a visitor that keeps to the InJson fields doesn't carry it.
    updates::UpdateStatus update;

    // Kept by the process watch for its own looks.
    juce::StringArray goneOnceDaws;
    // Has no namesake in the window's facts, and neither has goneOnceDaws. Both stay with the
    // controller's state and reach no visitor, so a snapshot can't tell whether the first look has
    // been made.
    bool firstLookDone = false;
    juce::String driverHolderName;       // the DAW that holds the driver, while it isn't followed by itself
    juce::StringArray driverHolderLines; // the driver holder's lines for the window
};

/** Everything the window's words are made from at one moment. */
struct TolvenWindowFacts
{
    // Facts left at their defaults already give definite answers: interfaceUnknown is true because
    // the name is empty, while laneChainsUnknown, offersFoundFile, noDawOrNotLive and oldNameDue
    // are false. A test of one predicate needs to set only the fields on its path.
    updates::UpdateStatus update;
    bool liveScriptInstalled = false;
    bool liveScriptCurrent = false;
    bool liveScriptNewer = false;
    bool liveScriptInstallFailed = false;
    juce::String liveScriptFolder;
    // Starts at 1. For the id live and for DAWs with a controller link, oldNameDue asks for
    // exactly 2, so a new state, even a higher one, doesn't count there unless it is added to the
    // test.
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
    // Does more than supply words: while it isn't empty the project counts as unclear. Each lane
    // then waits unless a lane of its label has a loaded entry with presetKind 2, and with no
    // lanes at all laneChainsUnknown answers yes. Clearing it late holds the chains back.
    juce::String logicSetUpText;
    juce::String logicSetUpDawId;
    juce::StringArray logicSetUpNames;
    bool logicSetUpFlag = false;
    bool cubaseScriptOld = false;
    bool cubaseScriptFlag = false;
    int microphoneAccess = 0;
    bool setUpDone = false;
    // Empty means that the interface isn't known, so a placeholder such as a dash would make
    // interfaceUnknown answer no. Leave it empty until there is a real name.
    juce::String interfaceName;
    juce::String inputDeviceName;
    // Makes the interface count as unknown even when interfaceName is filled in. Code that wants
    // to know whether a usable interface is there should ask interfaceUnknown and not test the
    // name alone.
    bool chosenDeviceLacksChannels = false;
    bool noInterfaceFound = false;
    bool anyDeviceBothWays = true;
    bool oneOutputChannel = false;
    bool chosenDevicesFound = false;
    bool interfaceAutomaticOn = true;
    int outputChannel = 0;
    bool driverLinkFlag = false;
    int bufferSize = 64;
    // The order matters: offersFoundFile judges by the first lane alone. When this is empty,
    // laneChainsUnknown looks only at logicSetUpText and candidateFiles, and the three lists of
    // track names play no part.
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
    // Starts negative, as roundTripMs does, whereas the two latencies above start at 0. A negative
    // delay is the sign for unknown that delayWords also goes by; 0.0 would read as a measured
    // delay of nothing.
    double dawSetDelayMs = -1.0;
    double roundTripMs = -1.0;
    int problemKind = 0;
    // Matched against a lane's statusText to tell whether state 4 came with this notice. An empty
    // notice matches no lane, because isMonitoredTrack also asks that the status isn't empty;
    // without that test, lanes with no status would count as held.
    juce::String sessionNotice;
    // Widens what isMonitoredTrack accepts. With this false, a lane in state 2 isn't held; with it
    // true, it is. Names in muteAnswered and lanes in state 1 or 3 count either way.
    bool resumesWhenBack = false;
    juce::String deviceBackName;
    juce::String logicDisarmedTrack;
    juce::String sampleRateButton;
    juce::String sampleRateText;
    juce::String pluginGoneName;
    juce::String standInProblemText;
    // The three texts are known only by their position, as are the two in each pair of
    // leftOutPlugins. Swapping them compiles without a word, so the code that fills them and the
    // code that reads them must keep the same order.
    std::vector<std::array<juce::String, 3>> chainMessages;
    std::vector<std::pair<juce::String, juce::String>> leftOutPlugins;
    // Has to be checked beside isLive, which starts true and isn't derived from this field.
    // noDawOrNotLive joins the two: it answers yes with noDaw set even if isLive was left at its
    // default. oldNameDue answers no when this is set.
    bool noDaw = false;
    bool manualLink = false; // no DAW: the window's hear switch turns Monitor on and off
    bool manualFlag = false;
    bool ability7 = true;
    bool ability6 = true;
    bool ability5 = true;
    // Starts true, the opposite of its namesake in WindowExtras, so a snapshot nobody filled in
    // doesn't make the hint look due. The same holds for compareHintDone and muteToldDone.
    bool monitoringHintDone = true;
    juce::StringArray mutedWhilePlaying;
    juce::StringArray hearTwiceTracks;
    juce::StringArray mutedOutOfSight;
    juce::String muteFailedTrack;
    // A name here makes isMonitoredTrack answer yes before the lanes are looked at, so the track
    // counts as held even after its lane has gone or while no lane exists. Case is ignored, unlike
    // in the lists that waitsForProject searches.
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
    bool unsavedFull = false; // every file not saved is a store of HALVERIN's own past its byte limit; in memory only
    bool liveLinkFailed = false;
    juce::StringArray monitorsNotRestored;
    juce::StringArray notMutedByDaw;
    juce::StringArray notUnmutedByDaw;
    bool mutesTracks = true;
    bool followTrackPlugins = true;
    // Chooses the rule in offersFoundFile. When true, the first lane's entry must count as 0 and
    // chainMode must be 0, and reportKind is ignored; when false, reportKind decides together with
    // the entry, and chainMode is ignored.
    bool showTrackPlugins = false;
    bool muted = false;
    bool comparing = false;
    bool canCompare = false;
    bool ability17 = false;
    int compareEnd = 0;
    juce::String compareTrack;
    bool compareHintDone = true;
    // With showTrackPlugins on, a value other than 0 withholds the offer of a found file. With it
    // off, offersFoundFile doesn't read this at all.
    int chainMode = 0;
    juce::String chainPreset;
    std::vector<std::pair<juce::String, juce::String>> presetList;
    // The start values of dawName, dawNameShown, isLive and projectWord describe one and the same
    // DAW. Code that fills in another one has to set all of them, or the words would mix the name
    // of one DAW with the terms of another. dawId isn't part of this: it starts empty.
    juce::String dawName{"Live"};
    juce::String dawNameShown{"Live"};
    bool isLive = true;
    // Needed by oldNameDue for an id other than the three it names itself, together with an entry
    // for that id in the DAW table, linkState 2 and, on Windows, usedByUnknownProgram. If one is
    // missing, the answer is no.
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
    // One of several conditions that must all hold before a found file is offered: this is true,
    // projectFileName and foundFileName aren't empty, projectNotSaved is false, there is a lane,
    // and no lane waits for the project. The first lane is judged only after that.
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
    // Holds labels that waitsForProject looks up exactly, as it does in the next two lists. An
    // entry of vox doesn't make a lane labelled Vox wait, so names must be put in with the
    // spelling the lane has. Being in one of the three is enough.
    juce::StringArray tracksWhileReading;
    juce::StringArray tracksWithoutPlugins;
    juce::StringArray projectList3;
    bool projectHowUpTo2 = false;
    // One entry is enough to make the project unclear for the whole window, not just for one
    // track: waitsForProject then answers yes for lanes that appear in none of the three lists,
    // save those released by a loaded entry with presetKind 2.
    juce::StringArray candidateFiles;
    int candidateReason = 0;
    juce::String chosenFileName;
    // Starts at -1 so that a count never taken differs from a count of 0. Code that only asks
    // whether the count is above 0 would treat the two alike.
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
    // Compared exactly with lower-case ids in oldNameDue, so Live with a capital would miss the
    // branch for live and fall through to the controller test. Empty means that no DAW is settled,
    // and the answer there is no.
    juce::String dawId;
    // Changes what oldNameDue asks for. Off Windows the two ids reaper and bitwig get no for an
    // answer, while the other routes no longer need usedByUnknownProgram. A test that relies on
    // the default gets the Windows rules.
    bool onWindows = true;
    // The first gate of oldNameDue: while it is false, neither the link nor the ports matter.
    // Setting it isn't enough by itself, as the DAW's own conditions must hold too, so use the
    // method to decide whether something can be told now.
    bool dawNameToTell = false;
    juce::String oldSetUpWord{"TOLVEN"};
    // Asked only for the id live. With linkState 2 and this false, oldNameDue stays false, even
    // when usedByUnknownProgram is set.
    bool liveScriptNamed = false;
    // On Windows this is a condition on each route through oldNameDue that can answer yes. For
    // reaper and bitwig it is the last one; for the others it comes on top of linkState 2.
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
    // WindowExtras has a field of the same name that also starts false. This one is tagged
    // NotInJson, so facts rebuilt from the InJson fields alone read as already started.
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
    // True with no DAW, and also with a DAW for which isLive is false. A no therefore says two
    // things at once: a DAW is there, and isLive is set.
    bool noDawOrNotLive() const;
    /** The interface isn't known: no name, or the chosen device lacks channels. */
    bool interfaceUnknown() const;
    /** The DAW's set-up under an old name can be told now. */
    bool oldNameDue() const;

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and the facts' tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit);
};

// Self is deduced from the argument, const or not, so one list serves both a visitor that reads
// the fields and one that fills them in; that is why this is a static template and not a pair of
// methods. The visitor is called by name each time and never forwarded, so the same object sees
// the whole walk and may keep a count or a result between calls.
template <typename Self, typename Visit>
void RowFacts::forEachField (Self& self, Visit&& visit)
{
    // The key is a text of its own, tied to the field only by spelling. Renaming the member leaves
    // the key as it was, while changing the key changes what a visitor that goes by keys finds.
    visit ("name", self.name, InJson{});
    visit ("dawDeviceName", self.dawDeviceName, InJson{});
    visit ("kind", self.kind, InJson{});
    visit ("loadState", self.loadState, InJson{});
    visit ("row", self.row, InJson{});
    visit ("dawOccurrence", self.dawOccurrence, InJson{});
    visit ("inCopy", self.inCopy, InJson{});
    visit ("opened", self.opened, InJson{});
    visit ("leftOut", self.leftOut, InJson{});
    visit ("leftOutForDelay", self.leftOutForDelay, InJson{});
    visit ("delayMs", self.delayMs, InJson{});
    visit ("latencyMs", self.latencyMs, InJson{});
    visit ("leftOutByChoice", self.leftOutByChoice, InJson{});
    visit ("offInDaw", self.offInDaw, InJson{});
    visit ("offInPreset", self.offInPreset, InJson{});
    visit ("bypassedInDaw", self.bypassedInDaw, InJson{});
    visit ("inMultiChainRack", self.inMultiChainRack, InJson{});
    visit ("settingsNotTaken", self.settingsNotTaken, InJson{});
    visit ("didNotLoad", self.didNotLoad, InJson{});
    visit ("closedProgram", self.closedProgram, InJson{});
    visit ("pluginKey", self.pluginKey, InJson{});
    visit ("userStandIn", self.userStandIn, InJson{});
    visit ("canReplace", self.canReplace, InJson{});
    visit ("ownEffectName", self.ownEffectName, InJson{});
    visit ("standInFor", self.standInFor, InJson{});
    visit ("rowExtraText", self.rowExtraText, InJson{});
    visit ("waitingForDaw", self.waitingForDaw, InJson{});
    visit ("offInDawSwitch", self.offInDawSwitch, InJson{});
    visit ("settingsAsked", self.settingsAsked, InJson{});
    visit ("settingsStatus", self.settingsStatus, InJson{});
    visit ("addedByUser", self.addedByUser, InJson{});
    visit ("standInShown", self.standInShown, InJson{});
    visit ("ownEffectBackName", self.ownEffectBackName, InJson{});
    visit ("setHere", self.setHere, InJson{});
    visit ("editedHere", self.editedHere, InJson{});
    visit ("followsDawSettings", self.followsDawSettings, InJson{});
    visit ("dawTellsSettings", self.dawTellsSettings, InJson{});
    visit ("approximate", self.approximate, InJson{});
    visit ("settingsUnread", self.settingsUnread, InJson{});
    visit ("defaultsUncertain", self.defaultsUncertain, InJson{});
    visit ("dawSharesSettings", self.dawSharesSettings, InJson{});
    visit ("allSettingsShared", self.allSettingsShared, InJson{});
    visit ("vst2Counterpart", self.vst2Counterpart, InJson{});
    visit ("role", self.role, InJson{});
    visit ("kindNote", self.kindNote, InJson{});
    visit ("playsAsFormat", self.playsAsFormat, InJson{});
    visit ("onlyFormatInstalled", self.onlyFormatInstalled, InJson{});
    visit ("auProblem", self.auProblem, InJson{});
    // From here on the rows are tagged NotInJson. The tag is a type and not a value, so a visitor
    // can choose its treatment by overload at compile time, but it has to accept both tags or the
    // template doesn't compile.
    visit ("originalPlays", self.originalPlays, NotInJson{});
    visit ("savedSettingsOnly", self.savedSettingsOnly, NotInJson{});
    visit ("addedInDaw", self.addedInDaw, NotInJson{});
}

// Compared with a row's fields, this list also passes string lists and a TrackRef. A visitor has
// to compile for each type in the list, even for a field it means to skip because of its tag.
template <typename Self, typename Visit>
void SendFacts::forEachField (Self& self, Visit&& visit)
{
    visit ("name", self.name, InJson{});
    // Tagged NotInJson in the midst of InJson fields. A visitor that fills a struct from InJson
    // fields alone leaves this as default construction made it, so a send restored that way has to
    // be matched by other fields.
    visit ("returnRef", self.returnRef, NotInJson{});
    visit ("gettingReady", self.gettingReady, InJson{});
    visit ("unsavedNote", self.unsavedNote, InJson{});
    visit ("playMode", self.playMode, InJson{});
    visit ("playNames", self.playNames, InJson{});
    visit ("hasReplacement", self.hasReplacement, InJson{});
    visit ("notCopiedNames", self.notCopiedNames, InJson{});
    visit ("notFoundNames", self.notFoundNames, InJson{});
    visit ("notLoadedNames", self.notLoadedNames, InJson{});
    visit ("delayNames", self.delayNames, InJson{});
    visit ("delayMs", self.delayMs, InJson{});
    visit ("inMultiChainRack", self.inMultiChainRack, InJson{});
    visit ("leftOut", self.leftOut, InJson{});
    visit ("mutedInDaw", self.mutedInDaw, InJson{});
    visit ("sendsOn", self.sendsOn, InJson{});
    visit ("dawReturnName", self.dawReturnName, InJson{});
    visit ("retryRow", self.retryRow, InJson{});
    visit ("levelDb", self.levelDb, InJson{});
    visit ("fromDeviceList", self.fromDeviceList, InJson{});
    visit ("uncopiedNames", self.uncopiedNames, InJson{});
    visit ("kind", self.kind, InJson{});
    visit ("preFx", self.preFx, InJson{});
    visit ("devices", self.devices, NotInJson{});
    visit ("dawSendNumber", self.dawSendNumber, NotInJson{});
}

// Nested parts are handed over whole, as vectors. This walk doesn't descend into them, so a
// visitor that wants each inner field has to call the element type's own forEachField from its
// overload for vectors.
template <typename Self, typename Visit>
void LaneFacts::forEachField (Self& self, Visit&& visit)
{
    visit ("label", self.label, InJson{});
    visit ("trackRef", self.trackRef, NotInJson{});
    visit ("state", self.state, InJson{});
    visit ("loadedCount", self.loadedCount, InJson{});
    visit ("rowCount", self.rowCount, InJson{});
    visit ("hasRows", self.hasRows, InJson{});
    visit ("statusText", self.statusText, InJson{});
    visit ("copiedFrom", self.copiedFrom, InJson{});
    visit ("laneValue1", self.laneValue1, InJson{});
    visit ("laneValue2", self.laneValue2, InJson{});
    visit ("latencyMs", self.latencyMs, InJson{});
    // The visitor gets the vector itself. For a lane with three rows it is called once here, not
    // three times; going through the rows is up to the visitor.
    visit ("rows", self.rows, InJson{});
    visit ("goneSinceSave", self.goneSinceSave, InJson{});
    visit ("goneNotHeard", self.goneNotHeard, InJson{});
    visit ("orderChanged", self.orderChanged, InJson{});
    visit ("monitorStillOn", self.monitorStillOn, InJson{});
    visit ("trackNumber", self.trackNumber, InJson{});
    visit ("sends", self.sends, InJson{});
    // The same element type as sends under a key of its own, so the two lists stay apart by key as
    // well as by each entry's fromDeviceList.
    visit ("laneDevices", self.laneDevices, InJson{});
    visit ("presetKind", self.presetKind, InJson{});
    visit ("presetText", self.presetText, InJson{});
    visit ("presetName", self.presetName, InJson{});
    visit ("entryLoaded", self.entryLoaded, InJson{});
    visit ("reportKind", self.reportKind, InJson{});
    visit ("reportText", self.reportText, InJson{});
    visit ("sourceChosenForTrack", self.sourceChosenForTrack, InJson{});
    visit ("anyOwnEffectOutside", self.anyOwnEffectOutside, InJson{});
    visit ("pluginDevices", self.pluginDevices, InJson{});
    visit ("foreignDevices", self.foreignDevices, InJson{});
    visit ("playableDevices", self.playableDevices, InJson{});
    visit ("dawReportsDevices", self.dawReportsDevices, InJson{});
    visit ("canAddPlugin", self.canAddPlugin, InJson{});
    visit ("hasOwnInput", self.hasOwnInput, InJson{});
    visit ("pluginsNotReadText", self.pluginsNotReadText, InJson{});
    visit ("makersOwnRows", self.makersOwnRows, InJson{});
    visit ("midiInput", self.midiInput, InJson{});
    visit ("midiInputName", self.midiInputName, InJson{});
    visit ("midiChannelText", self.midiChannelText, InJson{});
    visit ("midiInputChecked", self.midiInputChecked, InJson{});
    visit ("midiInputFound", self.midiInputFound, InJson{});
    visit ("instrumentName", self.instrumentName, InJson{});
    visit ("laneFlag3", self.laneFlag3, InJson{});
    visit ("instrumentNotCopied", self.instrumentNotCopied, InJson{});
    // This and the rest of the list are NotInJson. A lane filled from InJson fields alone
    // therefore has an empty presetKey and a dawChainLatencyMs of -1.0, which reads as unknown and
    // not as no delay.
    visit ("presetKey", self.presetKey, NotInJson{});
    visit ("dawChainLatencyMs", self.dawChainLatencyMs, NotInJson{});
    visit ("instrumentTrack", self.instrumentTrack, NotInJson{});
    visit ("instrumentExpected", self.instrumentExpected, NotInJson{});
    visit ("instrumentPlays", self.instrumentPlays, NotInJson{});
    visit ("instrumentStaysInDaw", self.instrumentStaysInDaw, NotInJson{});
    // Both halves of the parallel pair carry the same tag. If only one of them became InJson, a
    // lane restored from the JSON form would have names without numbers or numbers without names.
    visit ("sendsOffInDaw", self.sendsOffInDaw, NotInJson{});
    visit ("sendsOffInDawNumbers", self.sendsOffInDawNumbers, NotInJson{});
}

// The walk covers stored fields only. Answers such as waitsForProject and oldNameDue aren't
// passed; they can be worked out again from the fields, provided that the ones they read are
// there. The fields those predicates read here are InJson, so leaving out the NotInJson ones
// doesn't alter an answer.
template <typename Self, typename Visit>
void TolvenWindowFacts::forEachField (Self& self, Visit&& visit)
{
    visit ("update", self.update, NotInJson{});
    visit ("liveScriptInstalled", self.liveScriptInstalled, InJson{});
    visit ("liveScriptCurrent", self.liveScriptCurrent, InJson{});
    visit ("liveScriptNewer", self.liveScriptNewer, InJson{});
    visit ("liveScriptInstallFailed", self.liveScriptInstallFailed, InJson{});
    visit ("liveScriptFolder", self.liveScriptFolder, InJson{});
    visit ("linkState", self.linkState, InJson{});
    visit ("otherCopyName", self.otherCopyName, InJson{});
    visit ("dawStarting", self.dawStarting, InJson{});
    visit ("dawJustStarted", self.dawJustStarted, InJson{});
    visit ("dawClosing", self.dawClosing, InJson{});
    visit ("linkWasAnswering", self.linkWasAnswering, InJson{});
    visit ("dawMayBeClosing", self.dawMayBeClosing, InJson{});
    visit ("startAtLoginOffered", self.startAtLoginOffered, InJson{});
    visit ("startsAtLogin", self.startsAtLogin, InJson{});
    visit ("startAtLoginProblem", self.startAtLoginProblem, InJson{});
    visit ("processNote", self.processNote, InJson{});
    visit ("dropoutCount", self.dropoutCount, InJson{});
    visit ("suggestedBuffer", self.suggestedBuffer, InJson{});
    visit ("controllerShowsValues", self.controllerShowsValues, InJson{});
    visit ("logicDisplayText", self.logicDisplayText, InJson{});
    visit ("armedTrackUnseen", self.armedTrackUnseen, InJson{});
    visit ("mutedArmUntold", self.mutedArmUntold, InJson{});
    visit ("recentStopText", self.recentStopText, InJson{});
    visit ("mayPressMutes", self.mayPressMutes, InJson{});
    visit ("projectFromLinkOnly", self.projectFromLinkOnly, InJson{});
    visit ("controllerShowsNames", self.controllerShowsNames, InJson{});
    visit ("dawUnansweredTooLong", self.dawUnansweredTooLong, InJson{});
    visit ("logicSetUpText", self.logicSetUpText, InJson{});
    visit ("logicSetUpDawId", self.logicSetUpDawId, InJson{});
    visit ("logicSetUpNames", self.logicSetUpNames, InJson{});
    visit ("logicSetUpFlag", self.logicSetUpFlag, InJson{});
    visit ("cubaseScriptOld", self.cubaseScriptOld, InJson{});
    visit ("cubaseScriptFlag", self.cubaseScriptFlag, InJson{});
    visit ("microphoneAccess", self.microphoneAccess, InJson{});
    visit ("setUpDone", self.setUpDone, InJson{});
    visit ("interfaceName", self.interfaceName, InJson{});
    visit ("inputDeviceName", self.inputDeviceName, InJson{});
    visit ("chosenDeviceLacksChannels", self.chosenDeviceLacksChannels, InJson{});
    visit ("noInterfaceFound", self.noInterfaceFound, InJson{});
    visit ("anyDeviceBothWays", self.anyDeviceBothWays, InJson{});
    visit ("oneOutputChannel", self.oneOutputChannel, InJson{});
    visit ("chosenDevicesFound", self.chosenDevicesFound, InJson{});
    visit ("interfaceAutomaticOn", self.interfaceAutomaticOn, InJson{});
    visit ("outputChannel", self.outputChannel, InJson{});
    visit ("driverLinkFlag", self.driverLinkFlag, InJson{});
    visit ("bufferSize", self.bufferSize, InJson{});
    // The outermost step of the nesting: from here a visitor can go on to the lanes, and from each
    // lane to its rows and sends. The predicates need label, state, statusText, presetKind,
    // entryLoaded and reportKind from a lane, and each of those is InJson.
    visit ("lanes", self.lanes, InJson{});
    visit ("reportTrackCount", self.reportTrackCount, InJson{});
    visit ("armedNames", self.armedNames, InJson{});
    visit ("waitSaveWord", self.waitSaveWord, InJson{});
    visit ("waitSaveWord2", self.waitSaveWord2, InJson{});
    visit ("tooManyArmed", self.tooManyArmed, InJson{});
    visit ("playLimit", self.playLimit, InJson{});
    visit ("inputChecks", self.inputChecks, InJson{});
    visit ("instrumentTracks", self.instrumentTracks, InJson{});
    visit ("instrumentTracksFlag", self.instrumentTracksFlag, InJson{});
    visit ("reportNote", self.reportNote, InJson{});
    visit ("flNoArmedTrackText", self.flNoArmedTrackText, InJson{});
    visit ("engineLatencyMs", self.engineLatencyMs, InJson{});
    visit ("extraLatencyMs", self.extraLatencyMs, InJson{});
    visit ("dawSetDelayMs", self.dawSetDelayMs, InJson{});
    visit ("roundTripMs", self.roundTripMs, InJson{});
    visit ("problemKind", self.problemKind, InJson{});
    visit ("sessionNotice", self.sessionNotice, InJson{});
    visit ("resumesWhenBack", self.resumesWhenBack, InJson{});
    visit ("deviceBackName", self.deviceBackName, InJson{});
    visit ("logicDisarmedTrack", self.logicDisarmedTrack, InJson{});
    visit ("sampleRateButton", self.sampleRateButton, InJson{});
    visit ("sampleRateText", self.sampleRateText, InJson{});
    visit ("pluginGoneName", self.pluginGoneName, InJson{});
    visit ("standInProblemText", self.standInProblemText, InJson{});
    // An overload for vectors of structs with their own forEachField doesn't fit this one or the
    // next, as their elements are arrays and pairs of strings. A visitor needs a separate way to
    // take them, if only to pass them by.
    visit ("chainMessages", self.chainMessages, NotInJson{});
    visit ("leftOutPlugins", self.leftOutPlugins, NotInJson{});
    visit ("noDaw", self.noDaw, InJson{});
    visit ("manualLink", self.manualLink, InJson{});
    visit ("manualFlag", self.manualFlag, InJson{});
    visit ("ability7", self.ability7, InJson{});
    visit ("ability6", self.ability6, InJson{});
    visit ("ability5", self.ability5, InJson{});
    visit ("monitoringHintDone", self.monitoringHintDone, InJson{});
    visit ("mutedWhilePlaying", self.mutedWhilePlaying, InJson{});
    visit ("hearTwiceTracks", self.hearTwiceTracks, InJson{});
    visit ("mutedOutOfSight", self.mutedOutOfSight, InJson{});
    visit ("muteFailedTrack", self.muteFailedTrack, InJson{});
    visit ("muteAnswered", self.muteAnswered, InJson{});
    visit ("muteFailedUnmute", self.muteFailedUnmute, InJson{});
    visit ("muteFailedNote", self.muteFailedNote, InJson{});
    visit ("unsteadyTrack", self.unsteadyTrack, InJson{});
    visit ("armChanged", self.armChanged, InJson{});
    visit ("headphonesFound", self.headphonesFound, InJson{});
    visit ("unmutedFromLastTime", self.unmutedFromLastTime, InJson{});
    visit ("mutedWhenSaved", self.mutedWhenSaved, InJson{});
    visit ("saveWord", self.saveWord, InJson{});
    visit ("stillMutedFromLastTime", self.stillMutedFromLastTime, InJson{});
    visit ("mutedEarlier", self.mutedEarlier, InJson{});
    visit ("mutedBefore", self.mutedBefore, InJson{});
    visit ("mutedWhileComparing", self.mutedWhileComparing, InJson{});
    visit ("muteToldDone", self.muteToldDone, InJson{});
    visit ("unreadableFiles", self.unreadableFiles, InJson{});
    visit ("unsavedWhat", self.unsavedWhat, InJson{});
    visit ("unsavedFlag", self.unsavedFlag, InJson{});
    // The neighbours unsavedWhat and unsavedFlag are InJson and this one isn't. After a round trip
    // through the InJson fields it is false again, even where the list of what wasn't saved is
    // still filled.
    visit ("unsavedFull", self.unsavedFull, NotInJson{});
    visit ("liveLinkFailed", self.liveLinkFailed, InJson{});
    visit ("monitorsNotRestored", self.monitorsNotRestored, InJson{});
    visit ("notMutedByDaw", self.notMutedByDaw, InJson{});
    visit ("notUnmutedByDaw", self.notUnmutedByDaw, InJson{});
    visit ("mutesTracks", self.mutesTracks, InJson{});
    visit ("followTrackPlugins", self.followTrackPlugins, InJson{});
    visit ("showTrackPlugins", self.showTrackPlugins, InJson{});
    visit ("muted", self.muted, InJson{});
    visit ("comparing", self.comparing, InJson{});
    visit ("canCompare", self.canCompare, InJson{});
    visit ("ability17", self.ability17, InJson{});
    visit ("compareEnd", self.compareEnd, InJson{});
    visit ("compareTrack", self.compareTrack, InJson{});
    visit ("compareHintDone", self.compareHintDone, InJson{});
    visit ("chainMode", self.chainMode, InJson{});
    visit ("chainPreset", self.chainPreset, InJson{});
    visit ("presetList", self.presetList, NotInJson{});
    visit ("dawName", self.dawName, InJson{});
    visit ("dawNameShown", self.dawNameShown, InJson{});
    visit ("isLive", self.isLive, InJson{});
    visit ("hasControllerLink", self.hasControllerLink, InJson{});
    visit ("controllerKind", self.controllerKind, InJson{});
    visit ("hasScriptLink", self.hasScriptLink, InJson{});
    visit ("dawWordsFlag", self.dawWordsFlag, InJson{});
    visit ("linkSeen", self.linkSeen, InJson{});
    visit ("midiPortsProblem", self.midiPortsProblem, InJson{});
    visit ("controllerStripCount", self.controllerStripCount, InJson{});
    visit ("allStripsNamed", self.allStripsNamed, InJson{});
    visit ("stripsText1", self.stripsText1, InJson{});
    visit ("stripsText2", self.stripsText2, InJson{});
    visit ("hearTwiceAdvice", self.hearTwiceAdvice, InJson{});
    visit ("mutedTrackNote", self.mutedTrackNote, InJson{});
    visit ("inputChannel", self.inputChannel, InJson{});
    visit ("stereoInput", self.stereoInput, InJson{});
    visit ("deviceInputNames", self.deviceInputNames, InJson{});
    visit ("projectWord", self.projectWord, InJson{});
    visit ("projectKnown", self.projectKnown, InJson{});
    visit ("projectFileName", self.projectFileName, InJson{});
    visit ("projectExists", self.projectExists, InJson{});
    visit ("projectNotSaved", self.projectNotSaved, InJson{});
    visit ("savedAgo", self.savedAgo, InJson{});
    visit ("savedAgoShort", self.savedAgoShort, InJson{});
    visit ("savedLongAgo", self.savedLongAgo, InJson{});
    visit ("foundFileName", self.foundFileName, InJson{});
    visit ("expectedProjectName", self.expectedProjectName, InJson{});
    visit ("projectLookStopped", self.projectLookStopped, InJson{});
    visit ("lookingForProject", self.lookingForProject, InJson{});
    visit ("lookAlikeNames", self.lookAlikeNames, InJson{});
    visit ("oneLookAlike", self.oneLookAlike, InJson{});
    visit ("sameLookingNames", self.sameLookingNames, InJson{});
    visit ("noSavedMatch", self.noSavedMatch, InJson{});
    visit ("notSavedYet", self.notSavedYet, InJson{});
    visit ("projectHowIs4", self.projectHowIs4, InJson{});
    visit ("studioOneShowsNoStrips", self.studioOneShowsNoStrips, InJson{});
    visit ("noneHasPlugins", self.noneHasPlugins, InJson{});
    visit ("projectReading", self.projectReading, InJson{});
    visit ("stillReading", self.stillReading, InJson{});
    visit ("tracksWhileReading", self.tracksWhileReading, InJson{});
    visit ("tracksWithoutPlugins", self.tracksWithoutPlugins, InJson{});
    visit ("projectList3", self.projectList3, InJson{});
    visit ("projectHowUpTo2", self.projectHowUpTo2, InJson{});
    visit ("candidateFiles", self.candidateFiles, InJson{});
    visit ("candidateReason", self.candidateReason, InJson{});
    visit ("chosenFileName", self.chosenFileName, InJson{});
    visit ("ownNameCount", self.ownNameCount, InJson{});
    visit ("scriptOldMarker", self.scriptOldMarker, InJson{});
    visit ("scriptNewer", self.scriptNewer, InJson{});
    visit ("foundSavedAgo", self.foundSavedAgo, InJson{});
    visit ("moreMeDb", self.moreMeDb, InJson{});
    visit ("reverbPercent", self.reverbPercent, InJson{});
    visit ("sessionCount", self.sessionCount, InJson{});
    visit ("takeTime", self.takeTime, InJson{});
    // The structs behind ownSends, inputEffects and takes have no forEachField, so a visitor can't
    // open them by the same means as lanes. Retagging one as InJson would call for a list of its
    // fields first.
    visit ("ownSends", self.ownSends, NotInJson{});
    visit ("inputEffects", self.inputEffects, NotInJson{});
    visit ("takes", self.takes, NotInJson{});
    visit ("tunerOn", self.tunerOn, InJson{});
    visit ("clippingTracks", self.clippingTracks, InJson{});
    visit ("lowInputName", self.lowInputName, InJson{});
    visit ("limiterActive", self.limiterActive, InJson{});
    visit ("viaDriver", self.viaDriver, InJson{});
    visit ("driverProblem", self.driverProblem, InJson{});
    visit ("driverDawId", self.driverDawId, InJson{});
    visit ("driverDawName", self.driverDawName, InJson{});
    visit ("driverTakerId", self.driverTakerId, InJson{});
    visit ("driverTakerName", self.driverTakerName, InJson{});
    visit ("driverTakerHolds", self.driverTakerHolds, InJson{});
    visit ("driverHadStarted", self.driverHadStarted, InJson{});
    visit ("deviceInUseElsewhere", self.deviceInUseElsewhere, InJson{});
    visit ("engineRunning", self.engineRunning, InJson{});
    visit ("processDawId", self.processDawId, InJson{});
    visit ("processDawName", self.processDawName, InJson{});
    visit ("dawId", self.dawId, InJson{});
    visit ("onWindows", self.onWindows, InJson{});
    visit ("dawNameToTell", self.dawNameToTell, InJson{});
    visit ("oldSetUpWord", self.oldSetUpWord, InJson{});
    visit ("liveScriptNamed", self.liveScriptNamed, InJson{});
    visit ("usedByUnknownProgram", self.usedByUnknownProgram, InJson{});
    visit ("otherDawsToTell", self.otherDawsToTell, InJson{});
    visit ("followsNowName", self.followsNowName, InJson{});
    visit ("otherDawIds", self.otherDawIds, InJson{});
    visit ("otherDawNames", self.otherDawNames, InJson{});
    visit ("scriptsPutText", self.scriptsPutText, InJson{});
    visit ("quitDriverUser", self.quitDriverUser, InJson{});
    visit ("outputNowDevice", self.outputNowDevice, InJson{});
    visit ("inputBeforeDevice", self.inputBeforeDevice, InJson{});
    visit ("quitHeldTracks", self.quitHeldTracks, InJson{});
    visit ("quitHeldDaw", self.quitHeldDaw, InJson{});
    visit ("waitingToOpenText", self.waitingToOpenText, InJson{});
    visit ("waitingDaws", self.waitingDaws, InJson{});
    // Tagged NotInJson like the other nested values that aren't lanes. Facts filled from the
    // InJson fields alone have no steps here, which doesn't mean that the page has none.
    visit ("dawPageSteps", self.dawPageSteps, NotInJson{});
    visit ("dawRunning", self.dawRunning, InJson{});
    visit ("dawNotRunning", self.dawNotRunning, InJson{});
    visit ("dawOpenAtScriptPut", self.dawOpenAtScriptPut, InJson{});
    visit ("dawUsesDriver", self.dawUsesDriver, InJson{});
    visit ("dawUsedDriverLately", self.dawUsedDriverLately, InJson{});
    visit ("tryItRunning", self.tryItRunning, InJson{});
    visit ("tryItSeconds", self.tryItSeconds, InJson{});
    visit ("tryItHeard", self.tryItHeard, InJson{});
    visit ("tryItInWalk", self.tryItInWalk, InJson{});
    visit ("newWindow", self.newWindow, InJson{});
    visit ("tipsOn", self.tipsOn, InJson{});
    visit ("tipsSeen", self.tipsSeen, InJson{});
    visit ("screenShort", self.screenShort, InJson{});
    visit ("putAwayKeys", self.putAwayKeys, InJson{});
    visit ("rowNotesPutAway", self.rowNotesPutAway, InJson{});
    visit ("proToolsRunsUnlinked", self.proToolsRunsUnlinked, InJson{});
    // The tail of the list is NotInJson throughout. For most of these fields the start value is
    // also a plausible answer: false for openProjectUnknown would claim that the open project can
    // be told, so don't draw conclusions from them in facts rebuilt from JSON.
    visit ("linkHandsChains", self.linkHandsChains, NotInJson{});
    visit ("openProjectUnknown", self.openProjectUnknown, NotInJson{});
    visit ("projectFileFollowed", self.projectFileFollowed, NotInJson{});
    visit ("projectMatchesDaw", self.projectMatchesDaw, NotInJson{});
    visit ("projectChosenByHand", self.projectChosenByHand, NotInJson{});
    visit ("neverSavedWord", self.neverSavedWord, NotInJson{});
    visit ("oneSourceForAll", self.oneSourceForAll, NotInJson{});
    visit ("armedWithoutAudio", self.armedWithoutAudio, NotInJson{});
    visit ("startingUp", self.startingUp, NotInJson{});
    visit ("waitingForDaw", self.waitingForDaw, NotInJson{});
    // A field declared after waitingText gets its visit below this line. Without one it still
    // compiles and is copied with the struct, yet whoever walks the list never sees it, so a
    // forgotten entry doesn't show up as a build error.
    visit ("waitingText", self.waitingText, NotInJson{});
}

} // namespace quorlin::tolven
