// Every field of the window's facts, its lanes, rows and sends, with the case that makes it from
// its real cause, or why nothing here can. The records' own field lists are walked, so a field
// added to a record without a line here fails, and so does a line naming a field or a case that
// is gone.

#include "ui/words/WindowFacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace quorlin::tolven;

namespace
{
enum Kind
{
    shownBy,   // the case that makes the field from its cause and reads it
    noCause,   // nothing in the program here fills it: why
    noCaseYet, // collected from its source; no case shows it yet
};

struct FieldSource
{
    const char* record;
    const char* field;
    Kind kind;
    const char* text;
};

// clang-format off
const FieldSource fieldSources[] = {
    {"TolvenWindowFacts", "update", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "liveScriptInstalled", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "liveScriptCurrent", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "liveScriptNewer", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "liveScriptInstallFailed", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "liveScriptFolder", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "linkState", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "otherCopyName", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dawStarting", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dawJustStarted", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dawClosing", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "linkWasAnswering", shownBy, "TolvenControllerOfCopiesTest.ALinkThatAnsweredAndFellSilentWasAnswering"},
    {"TolvenWindowFacts", "dawMayBeClosing", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "startAtLoginOffered", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "startsAtLogin", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "startAtLoginProblem", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "processNote", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dropoutCount", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "suggestedBuffer", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "controllerShowsValues", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicDisplayText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "armedTrackUnseen", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutedArmUntold", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "recentStopText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mayPressMutes", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "projectFromLinkOnly", noCause, "the follower's project status carries no link-only flag, and nothing reads it"},
    {"TolvenWindowFacts", "controllerShowsNames", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dawUnansweredTooLong", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicSetUpText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicSetUpDawId", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicSetUpNames", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicSetUpFlag", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "cubaseScriptOld", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "cubaseScriptFlag", noCause, "the Cubase side's script link keeps no update flag"},
    {"TolvenWindowFacts", "microphoneAccess", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "setUpDone", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "interfaceName", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "inputDeviceName", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "chosenDeviceLacksChannels", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "noInterfaceFound", shownBy, "WindowFactsOfTheSession.NoInterfaceDriverFound"},
    {"TolvenWindowFacts", "anyDeviceBothWays", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "oneOutputChannel", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "chosenDevicesFound", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "interfaceAutomaticOn", shownBy, "WindowFactsOfTheSession.AnInterfaceThatStoppedAndCameBack"},
    {"TolvenWindowFacts", "outputChannel", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "driverLinkFlag", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "bufferSize", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "lanes", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"TolvenWindowFacts", "reportTrackCount", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"TolvenWindowFacts", "armedNames", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"TolvenWindowFacts", "waitSaveWord", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "waitSaveWord2", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "tooManyArmed", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "playLimit", noCause, "the most tracks played at a time: collecting leaves it at 4"},
    {"TolvenWindowFacts", "inputChecks", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "instrumentTracks", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "instrumentTracksFlag", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "reportNote", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "flNoArmedTrackText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "engineLatencyMs", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "extraLatencyMs", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dawSetDelayMs", noCause, "the follower has no delay the DAW reports as set"},
    {"TolvenWindowFacts", "roundTripMs", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"TolvenWindowFacts", "problemKind", shownBy, "WindowFactsOfTheSession.AnInterfaceThatStoppedAndCameBack"},
    {"TolvenWindowFacts", "sessionNotice", shownBy, "WindowFactsOfTheSession.DevicesAtTwoRatesOfferSetBothTo"},
    {"TolvenWindowFacts", "resumesWhenBack", shownBy, "WindowFactsOfTheSession.AnInterfaceThatStoppedAndCameBack"},
    {"TolvenWindowFacts", "deviceBackName", shownBy, "WindowFactsOfTheSession.AnInterfaceThatStoppedAndCameBack"},
    {"TolvenWindowFacts", "logicDisarmedTrack", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "sampleRateButton", shownBy, "WindowFactsOfTheSession.DevicesAtTwoRatesOfferSetBothTo"},
    {"TolvenWindowFacts", "sampleRateText", shownBy, "WindowFactsOfTheSession.DevicesAtTwoRatesOfferSetBothTo"},
    {"TolvenWindowFacts", "pluginGoneName", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "standInProblemText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "chainMessages", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "leftOutPlugins", shownBy, "WindowFactsOfRows.APlugInThatCrashedTheLastRunIsLeftOutWithTryAgain"},
    {"TolvenWindowFacts", "noDaw", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "manualFlag", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"TolvenWindowFacts", "ability7", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"TolvenWindowFacts", "ability6", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "ability5", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "monitoringHintDone", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutedWhilePlaying", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "hearTwiceTracks", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutedOutOfSight", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "muteFailedTrack", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "muteAnswered", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "muteFailedUnmute", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "muteFailedNote", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "unsteadyTrack", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "armChanged", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "headphonesFound", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "unmutedFromLastTime", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutedWhenSaved", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "saveWord", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "stillMutedFromLastTime", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutedEarlier", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutedBefore", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutedWhileComparing", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "muteToldDone", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "unreadableFiles", shownBy, "WindowFactsOfTheSession.AnUnreadableAndUnsavedWindowFileIsOneOfHalverinsOwnFiles"},
    {"TolvenWindowFacts", "unsavedWhat", shownBy, "WindowFactsOfTheSession.AnUnreadableAndUnsavedWindowFileIsOneOfHalverinsOwnFiles"},
    {"TolvenWindowFacts", "unsavedFlag", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "liveLinkFailed", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "monitorsNotRestored", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "notMutedByDaw", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "notUnmutedByDaw", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutesTracks", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "followTrackPlugins", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "showTrackPlugins", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "muted", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "comparing", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "canCompare", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "ability17", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "compareEnd", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "compareTrack", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "compareHintDone", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "chainMode", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "chainPreset", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "presetList", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dawName", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "dawNameShown", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "isLive", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "hasControllerLink", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "controllerKind", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "hasScriptLink", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "dawWordsFlag", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "linkSeen", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "midiPortsProblem", shownBy, "ControlSurfacePortsFacts.PortsThatCantBeMadeAreExplained"},
    {"TolvenWindowFacts", "controllerStripCount", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "allStripsNamed", shownBy, "SurfaceStripsFacts.EveryStripNamedIsWhatHalverinSees"},
    {"TolvenWindowFacts", "stripsText1", shownBy, "SurfaceStripsFacts.EveryStripNamedIsWhatHalverinSees"},
    {"TolvenWindowFacts", "stripsText2", shownBy, "SurfaceStripsFacts.EveryStripNamedIsWhatHalverinSees"},
    {"TolvenWindowFacts", "hearTwiceAdvice", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "mutedTrackNote", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "inputChannel", shownBy, "ControlSurfaceInputFacts.TheDefaultInputIsNamedInTheChainSourceMenu"},
    {"TolvenWindowFacts", "stereoInput", shownBy, "ControlSurfaceInputFacts.TheDefaultInputIsNamedInTheChainSourceMenu"},
    {"TolvenWindowFacts", "deviceInputNames", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "projectWord", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "projectKnown", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "projectFileName", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "projectExists", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "projectNotSaved", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "savedAgo", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "savedAgoShort", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "savedLongAgo", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "foundFileName", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "expectedProjectName", shownBy, "FlProjectLookFacts.AProjectTheLookCantFindSaysWhy"},
    {"TolvenWindowFacts", "projectLookStopped", shownBy, "FlProjectLookFacts.TheLookStillSearchingIsSaid"},
    {"TolvenWindowFacts", "lookingForProject", shownBy, "FlProjectLookFacts.TheLookStillSearchingIsSaid"},
    {"TolvenWindowFacts", "lookAlikeNames", shownBy, "FlProjectLookFacts.AProjectTheLookCantFindSaysWhy"},
    {"TolvenWindowFacts", "oneLookAlike", shownBy, "FlProjectLookFacts.AProjectTheLookCantFindSaysWhy"},
    {"TolvenWindowFacts", "sameLookingNames", shownBy, "FlProjectLookFacts.AProjectThatLooksLikeAnotherKeepsTheOneInUse"},
    {"TolvenWindowFacts", "noSavedMatch", shownBy, "FlProjectLookFacts.AProjectTheLookCantFindSaysWhy"},
    {"TolvenWindowFacts", "notSavedYet", shownBy, "FlProjectLookFacts.AProjectTheLookCantFindSaysWhy"},
    {"TolvenWindowFacts", "projectHowIs4", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "studioOneShowsNoStrips", shownBy, "SurfaceStripsFacts.StudioOneShowingNoStripIsToldToReopenTheSong"},
    {"TolvenWindowFacts", "noneHasPlugins", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "projectReading", shownBy, "CubaseCompareFacts.ATrackComparedWithTheSavedProjectsPlaysDryMeanwhile"},
    {"TolvenWindowFacts", "stillReading", shownBy, "CubaseCompareFacts.ATrackComparedWithTheSavedProjectsPlaysDryMeanwhile"},
    {"TolvenWindowFacts", "tracksWhileReading", shownBy, "CubaseCompareFacts.ATrackComparedWithTheSavedProjectsPlaysDryMeanwhile"},
    {"TolvenWindowFacts", "tracksWithoutPlugins", shownBy, "CubaseCompareFacts.PlugInsTheSavedProjectDoesntHavePlayDry"},
    {"TolvenWindowFacts", "projectList3", shownBy, "CubaseCompareFacts.ATrackComparedWithTheSavedProjectsPlaysDryMeanwhile"},
    {"TolvenWindowFacts", "projectHowUpTo2", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "candidateFiles", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "candidateReason", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "chosenFileName", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "ownNameCount", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "scriptOldMarker", shownBy, "ScriptBehindFacts.AnEarlierScriptInTheFolderTooIsToBeInstalledAgain"},
    {"TolvenWindowFacts", "scriptNewer", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "foundSavedAgo", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "moreMeDb", shownBy, "LevelFacts.TheLevelReverbAndTunerAreTheSessionsOwn"},
    {"TolvenWindowFacts", "reverbPercent", shownBy, "LevelFacts.TheLevelReverbAndTunerAreTheSessionsOwn"},
    {"TolvenWindowFacts", "sessionCount", shownBy, "WindowFactsOfTheLanes.TheDawsTakesAreCounted"},
    {"TolvenWindowFacts", "takeTime", shownBy, "WindowFactsOfTheLanes.TheDawsTakesAreCounted"},
    {"TolvenWindowFacts", "ownSends", shownBy, "WindowFactsOfTheSession.AnOwnSendIsListedWithItsSentence"},
    {"TolvenWindowFacts", "inputEffects", shownBy, "InputEffectFacts.*"},
    {"TolvenWindowFacts", "takes", shownBy, "InputEffectFacts.*"},
    {"TolvenWindowFacts", "tunerOn", shownBy, "LevelFacts.TheLevelReverbAndTunerAreTheSessionsOwn"},
    {"TolvenWindowFacts", "clippingTracks", shownBy, "WindowFactsOfTheSession.AClippingInputIsNamed"},
    {"TolvenWindowFacts", "lowInputName", shownBy, "InputLevelFacts.AVeryLowInputIsNamed"},
    {"TolvenWindowFacts", "limiterActive", shownBy, "LevelFacts.AHotSignalTurnedDownByTheLimiterIsSaid"},
    {"TolvenWindowFacts", "viaDriver", shownBy, "DriverPlaysFacts.AnInterfaceGoneWhileTheDriverPlaysIsSaid"},
    {"TolvenWindowFacts", "driverProblem", shownBy, "DriverRefusalFacts.ADawTheDriverTurnedAwayIsToldWhatToDo"},
    {"TolvenWindowFacts", "driverDawId", shownBy, "DriverRefusalFacts.ADawTheDriverTurnedAwayIsToldWhatToDo"},
    {"TolvenWindowFacts", "driverDawName", shownBy, "DriverRefusalFacts.ADawTheDriverTurnedAwayIsToldWhatToDo"},
    {"TolvenWindowFacts", "driverTakerId", shownBy, "DriverRefusalFacts.ADawTheDriverTurnedAwayIsToldWhatToDo"},
    {"TolvenWindowFacts", "driverTakerName", shownBy, "DriverRefusalFacts.ADawTheDriverTurnedAwayIsToldWhatToDo"},
    {"TolvenWindowFacts", "driverTakerHolds", shownBy, "DriverRefusalFacts.ADawTheDriverTurnedAwayIsToldWhatToDo"},
    {"TolvenWindowFacts", "driverHadStarted", shownBy, "DriverPlaysFacts.AnInterfaceGoneWhileTheDriverPlaysIsSaid"},
    {"TolvenWindowFacts", "deviceInUseElsewhere", shownBy, "DriverHolderFacts.ADawOnTheDriverThatIsNotFollowedIsOffered"},
    {"TolvenWindowFacts", "engineRunning", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"TolvenWindowFacts", "processDawId", shownBy, "DriverHolderFacts.ADawOnTheDriverThatIsNotFollowedIsOffered"},
    {"TolvenWindowFacts", "processDawName", shownBy, "DriverHolderFacts.ADawOnTheDriverThatIsNotFollowedIsOffered"},
    {"TolvenWindowFacts", "dawId", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "onWindows", noCause, "the platform: the program runs as on Windows here, a process-wide flag that is always true; only word tests turn it"},
    {"TolvenWindowFacts", "dawNameToTell", shownBy, "OldNameFacts.ADawSetUpUnderTheOldNameIsTold"},
    {"TolvenWindowFacts", "oldSetUpWord", shownBy, "OldNameFacts.ADawSetUpUnderTheOldNameIsTold"},
    {"TolvenWindowFacts", "liveScriptNamed", shownBy, "LiveScriptFacts.TheCurrentScriptAnsweringEndsTheOldNameNotice"},
    {"TolvenWindowFacts", "usedByUnknownProgram", shownBy, "DriverUserFacts.AnUnknownProgramOnTheDriverCountsAsTheDaw"},
    {"TolvenWindowFacts", "otherDawsToTell", shownBy, "WindowFactsOfTheSession.OtherDawsStillSetUpUnderTheOldName"},
    {"TolvenWindowFacts", "followsNowName", shownBy, "OpenDawFacts.TheOneDawOpenIsFollowedByItself"},
    {"TolvenWindowFacts", "otherDawIds", shownBy, "OpenDawFacts.OtherDawsOpenWhileTheFollowedOneIsNot"},
    {"TolvenWindowFacts", "otherDawNames", shownBy, "OpenDawFacts.OtherDawsOpenWhileTheFollowedOneIsNot"},
    {"TolvenWindowFacts", "scriptsPutText", shownBy, "ScriptPutFacts.AScriptPutInPlaceIsSaid"},
    {"TolvenWindowFacts", "quitDriverUser", shownBy, "DriverUserFacts.AQuitWhileADawPlaysThroughTheDriverIsHeld"},
    {"TolvenWindowFacts", "outputNowDevice", shownBy, "InputSwitchFacts.AnOutputChosenThatTakesTheInputWithItIsSaid"},
    {"TolvenWindowFacts", "inputBeforeDevice", shownBy, "InputSwitchFacts.AnOutputChosenThatTakesTheInputWithItIsSaid"},
    {"TolvenWindowFacts", "quitHeldTracks", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "quitHeldDaw", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "waitingToOpenText", shownBy, "StalledFolderFacts.AFolderThatDoesntOpenIsWaitedFor"},
    {"TolvenWindowFacts", "waitingDaws", shownBy, "StalledFolderFacts.AFolderThatDoesntOpenIsWaitedFor"},
    {"TolvenWindowFacts", "dawPageSteps", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "dawRunning", shownBy, "OpenDawFacts.TheFollowedDawNotOpenAndThenOpen"},
    {"TolvenWindowFacts", "dawNotRunning", shownBy, "OpenDawFacts.TheFollowedDawNotOpenAndThenOpen"},
    {"TolvenWindowFacts", "dawOpenAtScriptPut", shownBy, "ScriptPutFacts.LiveOpenWhenItsScriptWentInIsToldToRestart"},
    {"TolvenWindowFacts", "dawUsesDriver", shownBy, "DriverUserFacts.TheFollowedDawOnTheDriverIsDoneInTheWalk"},
    {"TolvenWindowFacts", "dawUsedDriverLately", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "tryItRunning", shownBy, "TryItHeard.*"},
    {"TolvenWindowFacts", "tryItSeconds", shownBy, "TryItHeard.*"},
    {"TolvenWindowFacts", "tryItHeard", shownBy, "TryItHeard.*"},
    {"TolvenWindowFacts", "tryItInWalk", shownBy, "TryItHeard.*"},
    {"TolvenWindowFacts", "newWindow", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "tipsOn", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "tipsSeen", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "screenShort", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "putAwayKeys", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "rowNotesPutAway", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "proToolsRunsUnlinked", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "linkHandsChains", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "openProjectUnknown", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "projectFileFollowed", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "projectMatchesDaw", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "projectChosenByHand", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "neverSavedWord", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "oneSourceForAll", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "armedWithoutAudio", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "startingUp", noCause, "the controller sets it while it starts; collecting doesn't"},
    {"TolvenWindowFacts", "waitingForDaw", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"TolvenWindowFacts", "waitingText", noCause, "the window texts set it while they build; collecting has nothing for it"},
    {"LaneFacts", "label", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "trackRef", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "state", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "loadedCount", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "rowCount", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "hasRows", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "statusText", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "copiedFrom", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "laneValue1", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "laneValue2", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "latencyMs", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "rows", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "goneSinceSave", shownBy, "WindowFactsOfTheLanes.DevicesGoneAndAddedSinceTheSave"},
    {"LaneFacts", "goneNotHeard", shownBy, "WindowFactsOfTheLanes.DevicesGoneAndAddedSinceTheSave"},
    {"LaneFacts", "orderChanged", shownBy, "WindowFactsOfTheLanes.DevicesGoneAndAddedSinceTheSave"},
    {"LaneFacts", "monitorStillOn", noCause, "the follower keeps no list of the tracks whose Monitor it set"},
    {"LaneFacts", "trackNumber", noCause, "the follower has no track-number look-up"},
    {"LaneFacts", "sends", shownBy, "WindowFactsOfTheLanes.TheSendsAreTheSessionsReport"},
    {"LaneFacts", "laneDevices", noCause, "the session keeps no device list of its own for a lane"},
    {"LaneFacts", "presetKind", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "presetText", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "presetName", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "entryLoaded", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "reportKind", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "reportText", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "anyOwnEffectOutside", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "pluginDevices", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "foreignDevices", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "playableDevices", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "dawReportsDevices", shownBy, "WindowFactsOfTheLanes.DevicesGoneAndAddedSinceTheSave"},
    {"LaneFacts", "canAddPlugin", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "hasOwnInput", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "pluginsNotReadText", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "makersOwnRows", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiInput", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiInputName", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiChannelText", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiInputChecked", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiInputFound", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "instrumentName", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "laneFlag3", noCause, "the session's lanes keep no playing state of their own"},
    {"LaneFacts", "instrumentNotCopied", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "presetKey", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "dawChainLatencyMs", noCause, "the window texts set it while they build"},
    {"LaneFacts", "instrumentTrack", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "instrumentExpected", noCause, "the window texts set it while they build"},
    {"LaneFacts", "instrumentPlays", noCause, "the window texts set it while they build"},
    {"LaneFacts", "instrumentStaysInDaw", noCause, "the window texts set it while they build"},
    {"LaneFacts", "sendsOffInDaw", noCause, "the window texts set it while they build"},
    {"LaneFacts", "sendsOffInDawNumbers", noCause, "the window texts set it while they build"},
    {"RowFacts", "name", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "dawDeviceName", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "kind", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "loadState", shownBy, "WindowFactsOfRows.PlugInsOffAndBypassedInTheDawSaySo"},
    {"RowFacts", "row", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "dawOccurrence", shownBy, "WindowFactsOfTheLanes.DevicesGoneAndAddedSinceTheSave"},
    {"RowFacts", "inCopy", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "opened", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "leftOut", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "leftOutForDelay", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "delayMs", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "latencyMs", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"RowFacts", "leftOutByChoice", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "offInDaw", shownBy, "WindowFactsOfRows.PlugInsOffAndBypassedInTheDawSaySo"},
    {"RowFacts", "offInPreset", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "bypassedInDaw", shownBy, "WindowFactsOfRows.PlugInsOffAndBypassedInTheDawSaySo"},
    {"RowFacts", "inMultiChainRack", shownBy, "WindowFactsOfRows.APlugInInARackOfSeveralChainsSaysWhyItIsLeftOut"},
    {"RowFacts", "settingsNotTaken", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "didNotLoad", shownBy, "WindowFactsOfRows.APlugInThatCrashedTheLastRunIsLeftOutWithTryAgain"},
    {"RowFacts", "closedProgram", shownBy, "WindowFactsOfRows.APlugInThatCrashedTheLastRunIsLeftOutWithTryAgain"},
    {"RowFacts", "pluginKey", shownBy, "WindowFactsOfRows.APlugInThatCrashedTheLastRunIsLeftOutWithTryAgain"},
    {"RowFacts", "userStandIn", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "canReplace", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "ownEffectName", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "standInFor", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "rowExtraText", noCause, "the chain rows keep no format texts"},
    {"RowFacts", "waitingForDaw", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "offInDawSwitch", shownBy, "WindowFactsOfRows.PlugInsOffAndBypassedInTheDawSaySo"},
    {"RowFacts", "settingsAsked", shownBy, "WindowFactsOfTheLanes.ARowWhoseSettingsTheDawDidNotTell"},
    {"RowFacts", "settingsStatus", shownBy, "WindowFactsOfTheLanes.ARowWhoseSettingsTheDawDidNotTell"},
    {"RowFacts", "addedByUser", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "standInShown", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "ownEffectBackName", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "setHere", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "editedHere", noCause, "the edit watch is asked by the page's own facts, not by the rows"},
    {"RowFacts", "followsDawSettings", noCause, "the chain rows keep no follow, approximate, settings-told or defaults flags"},
    {"RowFacts", "dawTellsSettings", noCause, "the chain rows keep no follow, approximate, settings-told or defaults flags"},
    {"RowFacts", "approximate", noCause, "the chain rows keep no follow, approximate, settings-told or defaults flags"},
    {"RowFacts", "settingsUnread", noCause, "the chain rows keep no follow, approximate, settings-told or defaults flags"},
    {"RowFacts", "defaultsUncertain", noCause, "the chain rows keep no follow, approximate, settings-told or defaults flags"},
    {"RowFacts", "dawSharesSettings", noCause, "the device records don't mark settings the DAW shares"},
    {"RowFacts", "allSettingsShared", noCause, "the device records don't mark settings the DAW shares"},
    {"RowFacts", "vst2Counterpart", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "role", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "kindNote", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "playsAsFormat", noCause, "the chain rows keep no format texts"},
    {"RowFacts", "onlyFormatInstalled", noCause, "the chain rows keep no format texts"},
    {"RowFacts", "auProblem", noCause, "the chain rows keep no format texts"},
    {"RowFacts", "originalPlays", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "savedSettingsOnly", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "addedInDaw", shownBy, "WindowFactsOfTheLanes.DevicesGoneAndAddedSinceTheSave"},
    {"SendFacts", "name", shownBy, "WindowFactsOfTheLanes.TheSendsAreTheSessionsReport"},
    {"SendFacts", "returnRef", shownBy, "WindowFactsOfTheLanes.TheSendsAreTheSessionsReport"},
    {"SendFacts", "gettingReady", shownBy, "WindowFactsOfTheLanes.TheSendsAreTheSessionsReport"},
    {"SendFacts", "unsavedNote", noCause, "the session's send report has no unsaved note, no not-found split, no kind, no pre-FX mark, no device list and no send number"},
    {"SendFacts", "playMode", shownBy, "WindowFactsOfTheLanes.TheSendsAreTheSessionsReport"},
    {"SendFacts", "playNames", shownBy, "WindowFactsOfTheLanes.TheSendsAreTheSessionsReport"},
    {"SendFacts", "hasReplacement", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "notCopiedNames", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "notFoundNames", noCause, "the session's send report has no unsaved note, no not-found split, no kind, no pre-FX mark, no device list and no send number"},
    {"SendFacts", "notLoadedNames", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "delayNames", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "delayMs", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "inMultiChainRack", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "leftOut", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "mutedInDaw", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "sendsOn", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "dawReturnName", noCause, "the send report names no Return in the DAW to show"},
    {"SendFacts", "retryRow", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "levelDb", shownBy, "WindowFactsOfTheLanes.TheSendsAreTheSessionsReport"},
    {"SendFacts", "fromDeviceList", noCause, "the lanes' device lists aren't kept (laneDevices)"},
    {"SendFacts", "uncopiedNames", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "kind", noCause, "the session's send report has no unsaved note, no not-found split, no kind, no pre-FX mark, no device list and no send number"},
    {"SendFacts", "preFx", noCause, "the session's send report has no unsaved note, no not-found split, no kind, no pre-FX mark, no device list and no send number"},
    {"SendFacts", "devices", noCause, "the session's send report has no unsaved note, no not-found split, no kind, no pre-FX mark, no device list and no send number"},
    {"SendFacts", "dawSendNumber", noCause, "the session's send report has no unsaved note, no not-found split, no kind, no pre-FX mark, no device list and no send number"},
};
// clang-format on

template <typename Record>
std::vector<std::string> fieldsOf()
{
    Record record;
    std::vector<std::string> keys;
    Record::forEachField (record, [&] (const char* key, const auto&, auto) { keys.push_back (key); });
    return keys;
}

/** The suites of cases that live in the controller's test program; the lead's join runs them. */
bool inAnotherProgram (const std::string& name)
{
    for (const char* suite : {"ControllerOwnFacts.", "TryItHeard.", "PageFiveFacts.", "InputEffectFacts.",
                              "TolvenControllerOfCopiesTest.", "LevelFacts.", "InputLevelFacts.",
                              "DriverRefusalFacts.", "DriverHolderFacts.", "OpenDawFacts.",
                              "ScriptPutFacts.", "InputSwitchFacts.", "DriverUserFacts.",
                              "OldNameFacts.", "ControlSurfacePortsFacts.",
                              "LiveScriptFacts.", "DriverPlaysFacts.", "StalledFolderFacts.", "ScriptBehindFacts.",
                              "FlProjectLookFacts.", "ControlSurfaceInputFacts.", "SurfaceStripsFacts.",
                              "CubaseCompareFacts."})
        if (name.rfind (suite, 0) == 0)
            return true;
    return false;
}

bool caseExists (const std::string& name)
{
    const auto& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i)
    {
        const auto& suite = *unit.GetTestSuite (i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            if (name == std::string (suite.name()) + "." + suite.GetTestInfo (j)->name())
                return true;
    }
    return false;
}
} // namespace

TEST (WindowFactsTable, EveryFieldHasItsCauseOrTheReasonItHasNone)
{
    std::map<std::string, std::vector<std::string>> records{{"TolvenWindowFacts", fieldsOf<TolvenWindowFacts>()},
                                                            {"LaneFacts", fieldsOf<LaneFacts>()},
                                                            {"RowFacts", fieldsOf<RowFacts>()},
                                                            {"SendFacts", fieldsOf<SendFacts>()}};
    std::set<std::string> listed;

    for (const auto& source : fieldSources)
    {
        const auto key = std::string (source.record) + "." + source.field;
        SCOPED_TRACE (key);
        EXPECT_TRUE (listed.insert (key).second) << "listed twice";
        const auto& fields = records[source.record];
        EXPECT_NE (std::find (fields.begin(), fields.end(), source.field), fields.end()) << "no such field";
        EXPECT_NE (std::string (source.text), "");

        if (source.kind == shownBy)
        {
            EXPECT_TRUE (inAnotherProgram (source.text) || caseExists (source.text)) << "no case " << source.text;
        }
    }

    for (const auto& [record, fields] : records)
        for (const auto& field : fields)
            EXPECT_EQ (listed.count (record + "." + field), 1u)
                << record << "." << field << " has no line: name the case that makes it, or why none can";
}
