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
// How a field's line is to be read. The kind decides what its text means and how far the test can
// check it: under shownBy the text is a test name that gets looked up, under the other two it is a
// sentence for people. A line put under the wrong kind therefore either fails the look-up, when a
// sentence is taken for a name, or keeps a test name that nobody looks up.
enum Kind
{
    // The text has the form Suite.Case, spelled as in the TEST macro. "Suite.*" may stand for a
    // whole suite, but only for suites that inAnotherProgram lists, because that function stops
    // comparing after the dot. "TryItHeard.*" passes that way, while "WindowFactsOfRows.*" would
    // fail: caseExists compares full names and knows no wildcard.
    shownBy,   // the case that makes the field from its cause and reads it
    // The lines below use this for several situations: a fixed value such as playLimit, a platform
    // flag such as onWindows, a field that the window texts set later while they build, and a
    // field whose source record keeps nothing to fill it from. The test doesn't compare the reason
    // with the collecting code, so when such a field gains a source, its line has to be moved to
    // another kind by hand.
    noCause,   // nothing in the program here fills it: why
    // Differs from noCause in that a source exists and only the proof is open. Once a case reads
    // the field, change both the kind and the text: the case's name alone, left under this kind,
    // isn't looked up, and shownBy with the old sentence fails as a missing case.
    noCaseYet, // collected from its source; no case shows it yet
};

// One line of the table. Record and field together identify it and may occur once; the text may
// repeat, since one case often fills many fields, as
// WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds does for the window, its lanes
// and its rows. The table fills these members by position, so changing their order here means
// changing each line below. The pointers refer to string literals, which live as long as the
// program, so nothing has to be copied or freed.
struct FieldSource
{
    // Has to be one of the names used as keys of the records map in the test: TolvenWindowFacts,
    // LaneFacts, RowFacts or SendFacts. With another spelling the line finds an empty field list
    // and fails as "no such field", even if the field's own name is right.
    const char* record;
    // The key that the record's forEachField hands out, compared letter by letter, upper and lower
    // case included. If a field's key is renamed there, this has to follow. The same name may
    // stand under several records, as latencyMs does under LaneFacts and RowFacts.
    const char* field;
    // Only shownBy sends the text to the look-up. The other two kinds are told apart for readers
    // of the table; the test handles them alike.
    Kind kind;
    // A test name or a sentence, depending on the kind. It must not be a null pointer, because the
    // test builds a std::string from it whatever the kind is. Under shownBy it is also printed
    // after "no case" when the look-up fails, so a misspelt name can be read straight from the
    // failure.
    const char* text;
};

// clang-format off
const FieldSource fieldSources[] = {
    {"TolvenWindowFacts", "update", shownBy, "UpdateFacts.ADamagedDownloadIsToldWithCheckAgain"},
    {"TolvenWindowFacts", "liveScriptInstalled", shownBy, "LiveScriptOnDisk.EachVersionFoundIsToldByTheWalkAndTheLiveRow"},
    {"TolvenWindowFacts", "liveScriptCurrent", shownBy, "LiveScriptOnDisk.EachVersionFoundIsToldByTheWalkAndTheLiveRow"},
    {"TolvenWindowFacts", "liveScriptNewer", shownBy, "LiveScriptOnDisk.EachVersionFoundIsToldByTheWalkAndTheLiveRow"},
    {"TolvenWindowFacts", "liveScriptInstallFailed", shownBy, "LiveScriptOnDisk.ACopyThatFailsNamesTheFolderAndOneThatWorksIsFound"},
    {"TolvenWindowFacts", "liveScriptFolder", shownBy, "LiveScriptOnDisk.ACopyThatFailsNamesTheFolderAndOneThatWorksIsFound"},
    {"TolvenWindowFacts", "linkState", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "otherCopyName", shownBy, "LiveLifeFacts.AnotherCopyFollowingLiveIsNamed"},
    {"TolvenWindowFacts", "dawStarting", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dawJustStarted", shownBy, "LiveLifeFacts.LiveStartingAndThenClosingIsTold"},
    {"TolvenWindowFacts", "dawClosing", shownBy, "LiveLifeFacts.LiveStartingAndThenClosingIsTold"},
    {"TolvenWindowFacts", "linkWasAnswering", shownBy, "TolvenControllerOfCopiesTest.ALinkThatAnsweredAndFellSilentWasAnswering"},
    {"TolvenWindowFacts", "dawMayBeClosing", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "startAtLoginOffered", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "startsAtLogin", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "startAtLoginProblem", shownBy, "ControllerOwnFacts.*"},
    {"TolvenWindowFacts", "processNote", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dropoutCount", shownBy, "DropoutFacts.OftenDroppingOutOffersABiggerBufferForTenSeconds"},
    {"TolvenWindowFacts", "suggestedBuffer", shownBy, "DropoutFacts.OftenDroppingOutOffersABiggerBufferForTenSeconds"},
    {"TolvenWindowFacts", "controllerShowsValues", shownBy, "SurfaceLinkFacts.LogicShowingValuesIsToldUntilItShowsNames"},
    {"TolvenWindowFacts", "logicDisplayText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "armedTrackUnseen", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutedArmUntold", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "recentStopText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mayPressMutes", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "projectFromLinkOnly", noCause, "the follower's project status keeps no flag for a project known only from the link, and no notice, row or page reads it"},
    {"TolvenWindowFacts", "controllerShowsNames", shownBy, "SurfaceLinkFacts.LogicShowingValuesIsToldUntilItShowsNames"},
    {"TolvenWindowFacts", "dawUnansweredTooLong", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicSetUpText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicSetUpDawId", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicSetUpNames", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "logicSetUpFlag", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "cubaseScriptOld", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "cubaseScriptFlag", noCause, "the Cubase side's script link keeps no update flag: its script's messages tell none"},
    {"TolvenWindowFacts", "microphoneAccess", shownBy, "MicrophoneFacts.TheWalkTellsTheMicrophoneAccess"},
    {"TolvenWindowFacts", "setUpDone", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "interfaceName", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "inputDeviceName", shownBy, "WindowFactsOfTheSession.TheChosenDevicesAndHeadphonesPluggedIn"},
    {"TolvenWindowFacts", "chosenDeviceLacksChannels", shownBy, "ChosenDeviceFacts.ADeviceChosenForASideItLacksAsksForTheInterfaceAgain"},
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
    {"TolvenWindowFacts", "waitSaveWord", shownBy, "ArmedTrackFacts.WhatLiveArmsIsToldByTheNoticesAndTheFace"},
    {"TolvenWindowFacts", "waitSaveWord2", noCaseYet, "the plan's project word, collected (ArmedTrackFacts reads its value) but no notice, row or page shows it"},
    {"TolvenWindowFacts", "tooManyArmed", shownBy, "ArmedTrackFacts.WhatLiveArmsIsToldByTheNoticesAndTheFace"},
    {"TolvenWindowFacts", "playLimit", noCause, "a fixed limit, not a collected value: the follower plays at most 4 tracks at a time, and the notice on more armed tracks reads the 4"},
    {"TolvenWindowFacts", "inputChecks", shownBy, "ArmedTrackFacts.WhatLiveArmsIsToldByTheNoticesAndTheFace"},
    {"TolvenWindowFacts", "instrumentTracks", shownBy, "ArmedTrackFacts.WhatLiveArmsIsToldByTheNoticesAndTheFace"},
    {"TolvenWindowFacts", "instrumentTracksFlag", shownBy, "ArmedTrackFacts.WhatLiveArmsIsToldByTheNoticesAndTheFace"},
    {"TolvenWindowFacts", "reportNote", shownBy, "ArmedTrackFacts.WhatLiveArmsIsToldByTheNoticesAndTheFace"},
    {"TolvenWindowFacts", "flNoArmedTrackText", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "engineLatencyMs", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "extraLatencyMs", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "dawSetDelayMs", shownBy, "LiveReportFacts.TheDelayLiveSetsIsTheFacesExactPathThroughLive"},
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
    {"TolvenWindowFacts", "ability6", shownBy, "HearTwiceHint.IsToldUntilPutAway"},
    {"TolvenWindowFacts", "ability5", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "monitoringHintDone", shownBy, "HearTwiceHint.IsToldUntilPutAway"},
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
    {"TolvenWindowFacts", "unsavedFlag", shownBy, "UnsavedFacts.SettingsThatCantBeSavedAreToldAsThem"},
    {"TolvenWindowFacts", "liveLinkFailed", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "monitorsNotRestored", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "notMutedByDaw", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "notUnmutedByDaw", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "mutesTracks", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "followTrackPlugins", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "showTrackPlugins", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "muted", shownBy, "TryItHeard.PlayingThroughTheChainIsHeardWithTheChainsDelay"},
    {"TolvenWindowFacts", "comparing", shownBy, "CompareFacts.TheHintIsPutAwayAndLiveFallingSilentWhileComparingIsTold"},
    {"TolvenWindowFacts", "canCompare", shownBy, "CompareFacts.TheHintIsPutAwayAndLiveFallingSilentWhileComparingIsTold"},
    {"TolvenWindowFacts", "ability17", shownBy, "CompareFacts.TheHintIsPutAwayAndLiveFallingSilentWhileComparingIsTold"},
    {"TolvenWindowFacts", "compareEnd", shownBy, "CompareFacts.TheHintIsPutAwayAndLiveFallingSilentWhileComparingIsTold"},
    {"TolvenWindowFacts", "compareTrack", shownBy, "CompareFacts.TheHintIsPutAwayAndLiveFallingSilentWhileComparingIsTold"},
    {"TolvenWindowFacts", "compareHintDone", shownBy, "CompareFacts.TheHintIsPutAwayAndLiveFallingSilentWhileComparingIsTold"},
    {"TolvenWindowFacts", "chainMode", shownBy, "Presets.ThePresetsMenuListsThePresetsTicksThePlayingOneAndPlaysTheChoice"},
    {"TolvenWindowFacts", "chainPreset", shownBy, "Presets.ThePresetsMenuListsThePresetsTicksThePlayingOneAndPlaysTheChoice"},
    {"TolvenWindowFacts", "presetList", shownBy, "Presets.ThePresetsMenuListsThePresetsTicksThePlayingOneAndPlaysTheChoice"},
    {"TolvenWindowFacts", "dawName", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "dawNameShown", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "isLive", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "hasControllerLink", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "controllerKind", shownBy, "WindowFactsOfTheControlSurface.ProToolsIsToldHui"},
    {"TolvenWindowFacts", "hasScriptLink", shownBy, "WindowFactsOfTheProject.ALaterSaveIsOfferedWithWhenItWasSaved"},
    {"TolvenWindowFacts", "dawWordsFlag", noCaseYet, "collected; its case is still to come"},
    {"TolvenWindowFacts", "linkSeen", shownBy, "SurfaceSeenFacts.ASurfaceThatAnsweredOnceIsToldByNoticesFromThenOn"},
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
    {"LaneFacts", "goneSinceSave", shownBy, "LaneFactsFromTheLink.DevicesGoneAddedAndMovedSinceTheSave"},
    {"LaneFacts", "goneNotHeard", shownBy, "LaneFactsFromTheLink.DevicesGoneAddedAndMovedSinceTheSave"},
    {"LaneFacts", "orderChanged", shownBy, "LaneFactsFromTheLink.DevicesGoneAddedAndMovedSinceTheSave"},
    {"LaneFacts", "monitorStillOn", noCause, "the follower keeps only the tracks whose Monitor was turned off in the DAW (monitorOffTracks), no list of tracks whose Monitor it set and left on"},
    {"LaneFacts", "trackNumber", noCause, "no window text reads it, and the follower has no track-number look-up to fill it from"},
    {"LaneFacts", "sends", shownBy, "LaneFactsFromTheLink.TheToldSendsAreThePills"},
    {"LaneFacts", "laneDevices", noCause, "no window text reads it; a lane has no device list besides the one the DAW reported, which dawReportsDevices and the device counts carry"},
    {"LaneFacts", "presetKind", shownBy, "OwnEffectPageFacts.AnOwnEffectAddedToThePlayingPresetIsPartOfIt"},
    {"LaneFacts", "presetText", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "presetName", shownBy, "OwnEffectPageFacts.AnOwnEffectAddedToThePlayingPresetIsPartOfIt"},
    {"LaneFacts", "entryLoaded", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "reportKind", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "reportText", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "anyOwnEffectOutside", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "pluginDevices", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "foreignDevices", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "playableDevices", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "dawReportsDevices", shownBy, "LaneFactsFromTheLink.DevicesGoneAddedAndMovedSinceTheSave"},
    {"LaneFacts", "canAddPlugin", shownBy, "WindowFactsOfRows.APlugInLeftOutForItsDelayTellsItsMilliseconds"},
    {"LaneFacts", "hasOwnInput", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "pluginsNotReadText", shownBy, "LaneFactsFromTheLink.AChainReadWithoutItsPlugInsTellsTheReadersReason"},
    {"LaneFacts", "makersOwnRows", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiInput", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiInputName", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiChannelText", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiInputChecked", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "midiInputFound", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "instrumentName", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "laneFlag3", noCause, "a lane row has no flag for an entry that keeps its own playing state; only monitorStillOn would read it"},
    {"LaneFacts", "instrumentNotCopied", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "presetKey", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "dawChainLatencyMs", noCause, "no link or reader tells the delay of the DAW's own path for a track"},
    {"LaneFacts", "instrumentTrack", noCaseYet, "collected; its case is still to come"},
    {"LaneFacts", "instrumentExpected", noCause, "nothing tells whether an instrument was expected; instrumentName and instrumentNotCopied carry what the chain model knows"},
    {"LaneFacts", "instrumentPlays", noCause, "nothing tells whether the DAW's instrument plays here apart from the rows' own facts"},
    {"LaneFacts", "instrumentStaysInDaw", noCause, "nothing tells that an instrument is left to play in the DAW"},
    {"LaneFacts", "sendsOffInDaw", shownBy, "LaneFactsFromTheLink.ASendTurnedDownInTheDawIsListedInItsPlace"},
    {"LaneFacts", "sendsOffInDawNumbers", shownBy, "LaneFactsFromTheLink.ASendTurnedDownInTheDawIsListedInItsPlace"},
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
    {"RowFacts", "leftOutByChoice", shownBy, "RowFactsFromTheWindow.ARowSwitchedOffHereIsLeftOutByChoice"},
    {"RowFacts", "offInDaw", shownBy, "WindowFactsOfRows.PlugInsOffAndBypassedInTheDawSaySo"},
    {"RowFacts", "offInPreset", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "bypassedInDaw", shownBy, "WindowFactsOfRows.PlugInsOffAndBypassedInTheDawSaySo"},
    {"RowFacts", "inMultiChainRack", shownBy, "WindowFactsOfRows.APlugInInARackOfSeveralChainsSaysWhyItIsLeftOut"},
    {"RowFacts", "settingsNotTaken", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "didNotLoad", shownBy, "WindowFactsOfRows.APlugInThatCrashedTheLastRunIsLeftOutWithTryAgain"},
    {"RowFacts", "closedProgram", shownBy, "WindowFactsOfRows.APlugInThatCrashedTheLastRunIsLeftOutWithTryAgain"},
    {"RowFacts", "pluginKey", shownBy, "WindowFactsOfRows.APlugInThatCrashedTheLastRunIsLeftOutWithTryAgain"},
    {"RowFacts", "userStandIn", shownBy, "RowFactsFromTheWindow.APlugInPickedForADeviceHalverinCantCopyStandsInForIt"},
    {"RowFacts", "canReplace", shownBy, "RowFactsFromTheWindow.APlugInPickedForADeviceHalverinCantCopyStandsInForIt"},
    {"RowFacts", "ownEffectName", shownBy, "OwnEffectPageFacts.ADeviceWhoseSettingsWereNotReadPlaysAtItsDefaults"},
    {"RowFacts", "standInFor", shownBy, "OwnEffectPageFacts.ADeviceWhoseSettingsWereNotReadPlaysAtItsDefaults"},
    {"RowFacts", "rowExtraText", noCause, "a row's load words keep their state, status and detail only; the format texts they make are dropped before the row"},
    {"RowFacts", "waitingForDaw", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "offInDawSwitch", shownBy, "WindowFactsOfRows.PlugInsOffAndBypassedInTheDawSaySo"},
    {"RowFacts", "settingsAsked", shownBy, "LaneFactsFromTheLink.ARowWhoseSettingsTheDawDidNotTellAsksToSelectTheTrack"},
    {"RowFacts", "settingsStatus", shownBy, "LaneFactsFromTheLink.ARowWhoseSettingsTheDawDidNotTellAsksToSelectTheTrack"},
    {"RowFacts", "addedByUser", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "standInShown", shownBy, "RowFactsFromTheWindow.APlugInPickedForADeviceHalverinCantCopyStandsInForIt"},
    {"RowFacts", "ownEffectBackName", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "setHere", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "editedHere", noCause, "the edit watch is asked by the page's own facts, not by the rows"},
    {"RowFacts", "followsDawSettings", noCause, "a chain row keeps no follow flag"},
    {"RowFacts", "dawTellsSettings", noCause, "a chain row keeps no mark that the DAW told its settings"},
    {"RowFacts", "approximate", noCause, "a row keeps an own effect's unmeasured mark, but it isn't passed on yet: it would add a sentence and a notice to every unmeasured stand-in, which wants a case of its own"},
    {"RowFacts", "settingsUnread", shownBy, "OwnEffectPageFacts.ADeviceWhoseSettingsWereNotReadPlaysAtItsDefaults"},
    {"RowFacts", "defaultsUncertain", noCause, "a chain row keeps no defaults flag"},
    {"RowFacts", "dawSharesSettings", noCause, "the device records don't mark settings the DAW shares"},
    {"RowFacts", "allSettingsShared", noCause, "the device records don't mark settings the DAW shares"},
    {"RowFacts", "vst2Counterpart", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "role", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "kindNote", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "playsAsFormat", noCause, "a row's load words keep their state, status and detail only; the format texts they make are dropped before the row"},
    {"RowFacts", "onlyFormatInstalled", noCause, "a row's load words keep their state, status and detail only; the format texts they make are dropped before the row"},
    {"RowFacts", "auProblem", noCause, "a row's load words keep their state, status and detail only; the format texts they make are dropped before the row"},
    {"RowFacts", "originalPlays", noCaseYet, "collected; its case is still to come"},
    {"RowFacts", "savedSettingsOnly", shownBy, "OwnEffectPageFacts.KnobsTheDawCantFollowPlayAsSaved"},
    {"RowFacts", "addedInDaw", shownBy, "LaneFactsFromTheLink.DevicesGoneAddedAndMovedSinceTheSave"},
    {"SendFacts", "name", shownBy, "LaneFactsFromTheLink.TheToldSendsAreThePills"},
    {"SendFacts", "returnRef", shownBy, "LaneFactsFromTheLink.TheToldSendsAreThePills"},
    {"SendFacts", "gettingReady", shownBy, "LaneFactsFromTheLink.TheToldSendsAreThePills"},
    {"SendFacts", "unsavedNote", noCause, "the session's send report has no note for a Return not yet in the saved project"},
    {"SendFacts", "playMode", shownBy, "LaneFactsFromTheLink.TheToldSendsAreThePills"},
    {"SendFacts", "playNames", shownBy, "LaneFactsFromTheLink.TheToldSendsAreThePills"},
    {"SendFacts", "hasReplacement", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "notCopiedNames", shownBy, "LaneFactsFromTheLink.EachReturnsStateIsItsSendsPill"},
    {"SendFacts", "notFoundNames", shownBy, "LaneFactsFromTheLink.EachReturnsStateIsItsSendsPill"},
    {"SendFacts", "notLoadedNames", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "delayNames", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "delayMs", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "inMultiChainRack", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "leftOut", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "mutedInDaw", shownBy, "LaneFactsFromTheLink.EachReturnsStateIsItsSendsPill"},
    {"SendFacts", "sendsOn", shownBy, "LaneFactsFromTheLink.EachReturnsStateIsItsSendsPill"},
    {"SendFacts", "dawReturnName", noCause, "the send report names no Return in the DAW to show"},
    {"SendFacts", "retryRow", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "levelDb", shownBy, "LaneFactsFromTheLink.TheToldSendsAreThePills"},
    {"SendFacts", "fromDeviceList", noCause, "only laneDevices would carry it, and nothing fills or reads those"},
    {"SendFacts", "uncopiedNames", noCaseYet, "collected; its case is still to come"},
    {"SendFacts", "kind", noCause, "the session's send report has no kind, and no window text reads it"},
    {"SendFacts", "preFx", noCause, "the links tell pre-fader sends (ChainSend::preFader), not sends taken before the track's FX, which the pill's sentence is about"},
    {"SendFacts", "devices", noCause, "the session's send report has no device list, and no window text reads it"},
    {"SendFacts", "dawSendNumber", shownBy, "LaneFactsFromTheLink.ASendTurnedDownInTheDawIsListedInItsPlace"},
};
// clang-format on

template <typename Record>
std::vector<std::string> fieldsOf()
{
    // forEachField wants a record to walk, so a default one is made just for its keys; the values
    // in it play no part. A record used with this template therefore needs a default constructor
    // and a forEachField that can be called through its type. Since no session or follower is
    // involved, the table can be checked without collecting any facts.
    Record record;
    // Holds strings rather than the pointers it is given, so the list doesn't depend on the
    // record, which is gone when this function returns. The keys stay in the order of the walk,
    // though the test only searches the list and looks its entries up, so that order carries no
    // meaning.
    std::vector<std::string> keys;
    // The callback gets a key, the field's value and a third argument, and uses the key alone. The
    // value is taken as const auto& so that one lambda fits fields of different types, lists
    // included, without copying them. What counts as a field here is what this walk visits: a
    // member that forEachField leaves out is unknown to the test, and a line naming it fails as
    // "no such field". Adding a member to a record thus means adding it to the walk as well as to
    // the table.
    Record::forEachField (record, [&] (const char* key, const auto&, auto) { keys.push_back (key); });
    // The keys come back bare, such as "latencyMs" without "RowFacts." in front. The caller knows
    // which record it asked for and puts the name before the key when it compares with the table.
    return keys;
}

/** The suites of cases that live in the controller's test program; the lead's join runs them. */
bool inAnotherProgram (const std::string& name)
{
    // Cases built into another program aren't in this program's test registry, so their suite
    // names are kept here by hand. A match covers the suite only: a case renamed or removed in one
    // of these suites has to be changed in the table by hand, because nothing here can look it up.
    // The dot at the end of each entry makes it match a whole suite name; without it "LevelFacts"
    // would also accept a suite called "LevelFactsMore". If a suite moves into this program, take
    // it off the list so that its cases are looked up exactly.
    for (const char* suite : {"ControllerOwnFacts.", "TryItHeard.", "PageFiveFacts.", "InputEffectFacts.",
                              "TolvenControllerOfCopiesTest.", "LevelFacts.", "InputLevelFacts.",
                              "DriverRefusalFacts.", "DriverHolderFacts.", "OpenDawFacts.",
                              "ScriptPutFacts.", "InputSwitchFacts.", "DriverUserFacts.",
                              "OldNameFacts.", "ControlSurfacePortsFacts.",
                              "LiveScriptFacts.", "DriverPlaysFacts.", "LiveScriptOnDisk.", "CompareFacts.",
                              "LiveReportFacts.", "LiveLifeFacts.", "ArmedTrackFacts.", "DropoutFacts.",
                              "HearTwiceHint.", "UpdateFacts.", "MicrophoneFacts.", "SurfaceSeenFacts.",
                              "UnsavedFacts.", "Presets.", "LaneFactsFromTheLink.",
                              "OwnEffectPageFacts.", "RowFactsFromTheWindow.", "StalledFolderFacts.",
                              "ScriptBehindFacts.", "FlProjectLookFacts.", "ControlSurfaceInputFacts.",
                              "SurfaceStripsFacts.", "CubaseCompareFacts."})
        if (name.rfind (suite, 0) == 0)
            return true;
    // Reached when no entry stands at the very start of the name. rfind with position 0 tries only
    // that place: in "InputLevelFacts.AVeryLowInputIsNamed" the text "LevelFacts." occurs at index
    // 5 and doesn't count, so that name passes through its own entry "InputLevelFacts.". A false
    // here isn't a failure yet; it sends the name on to caseExists.
    return false;
}

// Searches GoogleTest's own register of the running program. TEST macros enter their cases while
// the program starts, before any test runs, so cases from other source files linked into it are
// found too, whatever the link order. The comparison is exact: a case switched off by putting
// DISABLED_ before its name is registered under that longer name, and a table line with the short
// name then fails. Leaving a test's source file out of the build has the same effect.
bool caseExists (const std::string& name)
{
    // UnitTest is a single object that GoogleTest owns, so it is only borrowed here, and through a
    // const reference, since this search must not change the run it is part of.
    const auto& unit = *::testing::UnitTest::GetInstance();
    // The total count includes suites that the current filter leaves out. That matters when this
    // test is run alone with --gtest_filter: the cases it looks for don't run then, but they are
    // still registered and found. A count of only the suites to run would make most look-ups fail
    // in such a run.
    for (int i = 0; i < unit.total_test_suite_count(); ++i)
    {
        // GetTestSuite gives a null pointer for an index out of range. The result is dereferenced
        // at once, so the index has to stay below the count taken from the same object, as the
        // loop's condition ensures.
        const auto& suite = *unit.GetTestSuite (i);
        // Here too the total is used, so filtered and disabled cases are compared. Suite and case
        // names are stored apart and have to be joined with a dot to look like the table's text:
        // "WindowFactsOfRows" and "PlugInsOffAndBypassedInTheDawSaySo" become
        // "WindowFactsOfRows.PlugInsOffAndBypassedInTheDawSaySo". The first part is made a
        // std::string because two plain char pointers can't be added. GetTestInfo follows the same
        // index rule as GetTestSuite.
        for (int j = 0; j < suite.total_test_count(); ++j)
            if (name == std::string (suite.name()) + "." + suite.GetTestInfo (j)->name())
                return true;
    }
    // Each registered name was compared and none was equal. A misspelt case, one that was renamed,
    // and a "Suite.*" whose suite isn't in the other program's list all end here, and the test
    // then reports the name it was looking for.
    return false;
}
} // namespace

// Compares in both directions, because neither is enough alone. The pass over the table finds
// doubled lines, unknown fields and missing cases; the pass over the records finds fields that no
// line mentions. Together they keep table and records matched one to one. The checks are EXPECT
// rather than ASSERT, so one run lists each mismatch instead of stopping at the first, which helps
// when a record has gained or renamed several fields at once.
TEST (WindowFactsTable, EveryFieldHasItsCauseOrTheReasonItHasNone)
{
    // The names on the left are what FieldSource::record is matched against, and they also become
    // the first half of each key, so they have to be spelled the same in both places. Lanes, rows
    // and sends get entries of their own because the walk of an outer record only gives the key of
    // its list, such as "lanes" or "sends", and not the fields of what the list holds. Another
    // nested record would need an entry here and its lines in the table. The map isn't const,
    // since the first pass uses its operator[].
    std::map<std::string, std::vector<std::string>> records{{"TolvenWindowFacts", fieldsOf<TolvenWindowFacts>()},
                                                            {"LaneFacts", fieldsOf<LaneFacts>()},
                                                            {"RowFacts", fieldsOf<RowFacts>()},
                                                            {"SendFacts", fieldsOf<SendFacts>()}};
    // The keys seen in the table, in the form "RowFacts.latencyMs". This set links the two passes:
    // the first fills it and the second only asks it, so they can't change places. As a set it
    // holds a key once, which is why the count asked for at the end can be only 0 or 1, and why
    // doubled lines have to be caught while inserting.
    std::set<std::string> listed;

    // The place of a line in the table doesn't matter; the grouping by record is for readers. A
    // line that fails one check still goes through the others, so a wrong field name and a missing
    // case on the same line are both reported in one run.
    for (const auto& source : fieldSources)
    {
        // The record's name has to be part of the key because field names recur:
        // "inMultiChainRack" belongs to RowFacts and to SendFacts, and "state" or "name" could be
        // used anywhere. With the field alone, the second of two such lines would be taken for a
        // double. The last loop builds its keys with the same dot, and the two forms have to stay
        // alike.
        const auto key = std::string (source.record) + "." + source.field;
        // Adds the key to each failure reported during this turn of the loop, so short messages
        // such as "listed twice" still tell which line is meant. It ends with the loop's body,
        // which is why the loop over the records has to print record and field itself.
        SCOPED_TRACE (key);
        // The insertion happens inside the check: insert returns a pair whose second part is false
        // if the key was already there. Taking this line out would therefore leave the set empty,
        // and the last loop would report each field of each record as missing. The key goes in
        // before the field's name is checked, so a line reading "latencyMS" instead of "latencyMs"
        // shows up twice: here as "no such field", and below because the real "RowFacts.latencyMs"
        // has no line.
        EXPECT_TRUE (listed.insert (key).second) << "listed twice";
        // For a record name that isn't in the map, operator[] adds an empty list, so a misspelt
        // record leads to an ordinary failure at the next check instead of an exception that would
        // end the test, as at() would throw. The entry added this way has no fields, so the last
        // loop passes over it without a further message. A std::map keeps its elements in place
        // when others are added, so the reference stays valid for this turn.
        const auto& fields = records[source.record];
        // The list holds std::string and the line holds a char pointer; comparing the two compares
        // their characters, not addresses. The search runs through the list from the start for
        // each line, which costs little for lists of this size.
        EXPECT_NE (std::find (fields.begin(), fields.end(), source.field), fields.end()) << "no such field";
        // A std::string is built so that characters are compared; with two plain char pointers
        // EXPECT_NE would compare their addresses and say nothing about the text. For noCause and
        // noCaseYet this is the only place where the test reads the text, since the look-up below
        // is left to shownBy.
        EXPECT_NE (std::string (source.text), "");

        // The sentences of the other kinds are no test names: "collected; its case is still to
        // come" would be reported as a missing case for each field that uses it. A new kind added
        // to the enum would pass by here unchecked as well, so if its text names a case, this
        // condition has to include it.
        if (source.kind == shownBy)
        {
            // The list of suites is asked first, and the register only if that says no.
            // "TryItHeard.*" is accepted by its suite and the register isn't searched.
            // "WindowFactsOfTheLanes.TheDawsTakesAreCounted" starts with no listed suite, so it
            // passes only if that very case is registered in this program. In the other order the
            // result would be the same, but each name from the other program would first be
            // compared with the whole register in vain.
            EXPECT_TRUE (inAnotherProgram (source.text) || caseExists (source.text)) << "no case " << source.text;
        }
    }

    // The way back, from the records to the table. If the line for RowFacts.latencyMs is deleted,
    // its key was never inserted, the count is 0 instead of 1, and the message names the field to
    // add. The map is walked in the order of its names, so failures come for LaneFacts first and
    // for TolvenWindowFacts last, not in the table's order. The 1u is unsigned like the count,
    // which avoids a comparison of signed with unsigned numbers inside EXPECT_EQ.
    for (const auto& [record, fields] : records)
        for (const auto& field : fields)
            EXPECT_EQ (listed.count (record + "." + field), 1u)
                << record << "." << field << " has no line: name the case that makes it, or why none can";
}
