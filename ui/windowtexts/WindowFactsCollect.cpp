#include "ui/windowtexts/WindowFactsCollect.h"

#include "engine/DriverInterfaces.h"
#include "engine/MonitorSlot.h"
#include "follow/DawTable.h"
#include "follow/ManualDawLink.h"
#include "follow/ProjectWatch.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/TolvenLiveLink.h"
#include "model/ChainSources.h"
#include "model/RowWords.h"
#include "model/records/PluginIdentity.h"
#include "model/records/TrackNameTokens.h"
#include "readers/ChainReaders.h"
#include "readers/FlTitleFacts.h"
#include "readers/ProjectFiles.h"
#include "session/TolvenSession.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "stockdevices/live/ReportedDevices.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/sharedwords/SavedChainDiff.h"
#include "ui/sharedwords/SetUpGuides.h"
#include "ui/windowtexts/DawIds.h"
#include "ui/windowtexts/LanePills.h"
#include "ui/windowtexts/OldSetUpNames.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace quorlin::tolven
{

namespace
{
    std::atomic<bool> windowsFlag{true};

    std::mutex& hookLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::function<DriverRefusal()>& refusalHook()
    {
        static std::function<DriverRefusal()> hook;
        return hook;
    }

    const juce::String liveTag{"tolven-0.15.2"};
    const juce::String bitwigTag{"tolven-bitwig-1.14.0"};
    const juce::String reaperTag{"tolven-reaper-1.9.1"};
    const juce::String cubaseTag{"tolven-cubase-0.3.11"};

    bool isNewerTag (const juce::String& tag, const juce::String& prefix, const juce::String& builtIn)
    {
        return tag.startsWith (prefix) && platform::compareScriptVersions (tag, builtIn) > 0;
    }

    bool anyHeldBy (const std::vector<DeviceInfo>& devices, const juce::String& dawId)
    {
        if (dawId.isEmpty())
            return false;

        for (const auto& device : devices)
            if (device.heldBy.isNotEmpty() && dawIdOfProcess (device.heldBy) == dawId)
                return true;

        return false;
    }

    /** The four driver values by the refusal's rules; the refusal is dropped when its opener
        ended and its DAW no longer runs. */
    void driverFacts (TolvenWindowFacts& facts, const DriverRefusal& refusal, const WindowFactSources& sources,
                      const WindowExtras& extras)
    {
        facts.driverProblem = refusal.code >= 1 && refusal.code <= 7 ? refusal.code : 0;
        facts.driverDawId = {};
        facts.driverDawName = {};
        facts.driverTakerId = {};
        facts.driverTakerName = {};
        facts.driverTakerHolds = false;

        if (facts.driverProblem == 0)
            return;

        facts.driverDawId = dawIdOfNumber (refusal.refusingDaw);
        facts.driverDawName = dawNameOfId (facts.driverDawId);
        facts.driverTakerId = dawIdOfNumber (refusal.holderDaw);
        facts.driverTakerName = dawNameOfId (facts.driverTakerId);
        facts.driverTakerHolds = anyHeldBy (sources.devices, facts.driverTakerId);

        if (!refusal.refusingProcessAlive && extras.processesLooked &&
            (facts.driverDawId.isEmpty() || !extras.runningDaws.contains (facts.driverDawId)))
            facts.driverProblem = 0;
    }

    /** Logic Pro's displays, strips and set-up as the control-surface link tells them. Another
        program on the link's ports is named by the DAW table's short name it matches, the last
        such row winning. */
    void logicFacts (TolvenWindowFacts& facts, const WindowFactSources& sources)
    {
        facts.controllerShowsValues = sources.controllerShowsValues;
        facts.logicDisplayText = sources.logicDisplayText;
        facts.armedTrackUnseen = sources.armedTrackUnseen;
        facts.mutedArmUntold = sources.armedTrackUnseen.isNotEmpty() && sources.mutedArmUntold;
        facts.recentStopText = sources.armedTrackUnseen.isNotEmpty() ? sources.recentStopText : juce::String();
        facts.mayPressMutes = sources.mayPressMutes;
        facts.logicDisarmedTrack = sources.logicDisarmedTrack;

        facts.logicSetUpText = {};
        facts.logicSetUpDawId = {};
        facts.logicSetUpNames = {};
        facts.logicSetUpFlag = false;
        if (sources.portSharingState != 3 || sources.portSharingHost.isEmpty())
            return;

        facts.logicSetUpText = sources.portSharingHost;
        facts.logicSetUpFlag = sources.portSharingListsUnits;
        for (const auto& daw : dawTable())
            if (daw.shortName == sources.portSharingHost)
                facts.logicSetUpDawId = daw.id;
        for (const auto* names : {&sources.mute.heldNames, &sources.mute.leftNamedNames})
            for (const auto& name : *names)
                facts.logicSetUpNames.addIfNotAlreadyThere (name);
    }

    /** The look found the open project saved nowhere: no saved file has its mixer, and the DAW
        says it was never saved. */
    bool projectNotSavedYet (const WindowFactSources& sources)
    {
        return sources.projectHasKind && sources.projectFile == juce::File() && sources.project.flPickKind == 3 &&
               sources.project.flPickFlag;
    }

    /** What the follower's look knows of the project beside its file: when it was saved, the
        look-alike files, the candidates offered, the tracks that play dry meanwhile. */
    void projectLookFacts (TolvenWindowFacts& facts, const WindowFactSources& sources, juce::Time now)
    {
        const auto& project = sources.project;
        const bool fileKnown = sources.projectFile != juce::File();

        if (project.savedAt != juce::Time())
        {
            facts.savedAgo = savedAgoText (project.savedAt, now);
            facts.savedAgoShort = agoText (project.savedAt, now);
            facts.savedLongAgo = olderThanQuarterHour (project.savedAt, now);
        }

        facts.lookingForProject = project.flLooking;
        facts.projectLookStopped = project.flLooking;

        if (!fileKnown)
        {
            facts.expectedProjectName = project.projectName;
            const auto& lookAlikes = project.titleState == 1 ? project.sameMixerNames : project.flPickNames;
            facts.lookAlikeNames = joinWithAndMore (lookAlikes);
            facts.oneLookAlike = lookAlikes.size() == 1;
            facts.noSavedMatch = project.flPickKind == 3;
            facts.notSavedYet = projectNotSavedYet (sources);
        }
        else
        {
            if (project.flPickKind == 2 && project.flPickNames.size() >= 2)
                facts.sameLookingNames = joinWithAndMore (project.flPickNames);
            facts.projectHowIs4 = (int)sources.projectHow == 4;
            facts.projectHowUpTo2 = (int)sources.projectHow >= 0 && (int)sources.projectHow <= 2;
        }

        facts.noneHasPlugins = project.cubaseNoMatch;
        // A compare that takes a while is told: still reading while its job is out, else unsure.
        facts.projectReading = !project.waitingForCompare.isEmpty() && project.cubaseCompareSlow;
        facts.stillReading = project.cubaseCompareSlowShown;
        facts.tracksWhileReading = project.waitingForCompare;
        facts.tracksWithoutPlugins = project.dryToMention;
        facts.projectList3 = project.dryTracks;
        for (const auto& file : project.offered)
            facts.candidateFiles.add (file.getFileName());
        facts.candidateReason = project.choiceRule;
        facts.ownNameCount = project.namedStrips;
    }

    /** Which project file the chains come from, for the DAWs whose link doesn't hand them. The
        file open in the DAW is followed (none known yet, or the one the musician chose) unless a
        compare found the track's plug-ins in a saved one: then that file plays, as it matches. */
    void projectFileFacts (TolvenWindowFacts& facts, const WindowFactSources& sources)
    {
        const auto kind = sources.project.kind;
        if (kind != ProjectKind::Cubase && kind != ProjectKind::StudioOneSong && kind != ProjectKind::LogicPackage)
            return;

        const bool fileKnown = sources.projectFile != juce::File();
        facts.projectMatchesDaw = fileKnown && sources.projectHow == ProjectPick::chain;
        facts.projectFileFollowed = !facts.projectMatchesDaw;
        facts.openProjectUnknown = !fileKnown;
        facts.projectChosenByHand = fileKnown && sources.projectHow == ProjectPick::hand;
    }

    LaneFacts laneFactsOf (const LaneSource& source)
    {
        auto lane = source.lane;
        lane.rows.clear();
        juce::StringArray seen;

        for (const auto& row : source.rows)
        {
            auto facts = row;
            facts.dawOccurrence = 0;
            for (const auto& name : seen)
                if (name == facts.dawDeviceName)
                    ++facts.dawOccurrence;
            seen.add (facts.dawDeviceName);

            if (facts.role == 2)
            {
                lane.instrumentName = facts.userStandIn.isNotEmpty() ? facts.userStandIn : facts.name;
                lane.instrumentNotCopied = lane.entryLoaded && !facts.opened && facts.userStandIn.isEmpty() &&
                                           facts.kind >= 2 && facts.kind <= 6;
                // The DAW's own instrument, a Max for Live device or a rack: it plays only there.
                lane.instrumentStaysInDaw =
                    lane.instrumentNotCopied && (facts.kind == 3 || facts.kind == 4 || facts.kind == 5);
            }

            // A rack shows only as the instrument; devices nested in the instrument's rack not at all.
            const bool shown = facts.kind == 5 ? facts.role == 2 : facts.role != 3;
            if (!shown)
                continue;

            if (isMakersPlugIn (facts.dawDeviceName) || isMakersPlugIn (facts.name))
            {
                ++lane.makersOwnRows;
                continue;
            }

            if (facts.opened && !facts.leftOut)
                lane.latencyMs += facts.latencyMs;

            lane.rows.push_back (std::move (facts));
        }

        for (const auto& added : source.addedSinceSave)
        {
            RowFacts facts;
            facts.name = added;
            facts.dawDeviceName = added;
            facts.row = -1;
            facts.addedInDaw = true;
            for (const auto& name : seen)
                if (name == added)
                    ++facts.dawOccurrence;
            seen.add (added);
            lane.rows.push_back (std::move (facts));
        }

        lane.dawReportsDevices = source.hasReportedDevices;
        lane.foreignDevices = lane.pluginDevices = lane.playableDevices = 0;

        for (const auto& device : source.reported)
        {
            if (isMakersPlugIn (device.name))
                continue;

            ++lane.foreignDevices;
            if (device.className == "PluginDevice" || device.className == "AuPluginDevice")
                ++lane.pluginDevices;
            if (isPlayableDevice (device))
                ++lane.playableDevices;
        }

        return lane;
    }

    /** With no DAW followed there is no track to arm: Monitor is what opens the devices again. */
    juce::String againWithoutDaw (const juce::String& text, bool noDaw)
    {
        static const juce::String armAgain (", then arm the track again.");
        return noDaw && text.endsWith (armAgain)
                   ? text.dropLastCharacters (armAgain.length()) + ", then turn Monitor off and on again."
                   : text;
    }
} // namespace

bool onWindowsFlag()
{
    return windowsFlag.load();
}

void setOnWindowsFlag (bool onWindows)
{
    windowsFlag.store (onWindows);
}

void setDriverRefusalHook (std::function<DriverRefusal()> hook)
{
    const std::lock_guard<std::mutex> lock (hookLock());
    refusalHook() = std::move (hook);
}

LiveScriptFacts liveScriptFactsOf (const WindowExtras& extras)
{
    LiveScriptFacts live;
    live.installed = extras.liveScriptPresent;
    live.current = extras.liveScriptPresent && extras.liveScriptTag == liveTag;
    live.newer = extras.liveScriptPresent && isNewerTag (extras.liveScriptTag, "tolven-", liveTag);
    return live;
}

void useMuteFacts (TolvenWindowFacts& facts, const MuteFacts& mute)
{
    facts.mutedWhilePlaying = mute.heldNames;
    facts.muteAnswered = mute.monitoredNames;
    facts.hearTwiceTracks = mute.unplacedNames;
    facts.mutedOutOfSight = mute.leftNamedNames;
    facts.muteFailedTrack = mute.tripStrip;
    facts.muteFailedUnmute = mute.tripStripUnmute;
    facts.unsteadyTrack = mute.tripTrack;
    facts.armChanged = mute.tripArmChanged;
    facts.muteFailedNote = mute.tripText;
    facts.unmutedFromLastTime = mute.givenBackAtOpenNames;
    facts.mutedWhenSaved = mute.givenBackAtOpenSaved != 0;
    facts.stillMutedFromLastTime = mute.stillMutedNames;
    facts.mutedEarlier = mute.checkNames;
    facts.mutedBefore = mute.checkBeforeNames;
    facts.mutedWhileComparing = mute.compareOtherPickNames;
    facts.notMutedByDaw = mute.refusedQuietNames;
    facts.notUnmutedByDaw = mute.refusedGiveBackNames;
    facts.mutesTracks = mute.quietsByMuting;
}

std::vector<WindowTakeFact> windowTakeFacts (const std::vector<TakeFact>& takes)
{
    std::vector<WindowTakeFact> out;

    for (const auto& take : takes)
    {
        WindowTakeFact fact;
        fact.name = take.take;
        fact.label = take.clip.isNotEmpty() ? take.clip : take.take;
        fact.state = take.state;
        fact.progress = take.progress;
        fact.message = take.text;
        fact.canUseDry = take.canRestore;
        fact.canPrintAgain = take.canPrintAgain;
        fact.canCancel = take.canCancel;
        fact.canRetry = take.canSwapAgain;
        fact.shown = true;
        out.push_back (std::move (fact));
    }

    return out;
}

TolvenWindowFacts factsFrom (const WindowFactSources& sources, const WindowExtras& extras, juce::Time now)
{
    TolvenWindowFacts facts;
    facts.onWindows = onWindowsFlag();

    // The Live script.
    const auto live = liveScriptFactsOf (extras);
    facts.liveScriptInstalled = live.installed;
    facts.liveScriptCurrent = live.current;
    facts.liveScriptNewer = live.newer;
    facts.liveScriptInstallFailed = extras.liveScriptInstallFailed;
    if (extras.liveScriptInstallFailed && extras.liveScriptFolder != juce::File())
        facts.liveScriptFolder = extras.liveScriptFolder.getFullPathName();

    // The link and the DAW's life.
    facts.linkState = sources.linkState;
    facts.otherCopyName = sources.linkState == 5 ? sources.otherCopyName : juce::String();
    facts.microphoneAccess = extras.microphoneAccess;
    facts.setUpDone = extras.setUpDone;
    facts.startingUp = extras.startingUp;
    facts.dawStarting = extras.startingUp;
    facts.dawJustStarted = extras.dawJustStarted && sources.linkState != 2 && sources.linkState != 5;
    facts.dawClosing = sources.dawClosingSoon && !facts.dawJustStarted;
    facts.linkWasAnswering =
        !facts.dawJustStarted &&
        ((extras.linksAnswering.contains (sources.dawId) && sources.recentlyConnected) || sources.unitsAnswering);
    facts.dawMayBeClosing = sources.dawMayBeClosingSoon && !facts.dawJustStarted;
    facts.processNote = extras.processNote;

    // The engine's counts and the chain's messages.
    const auto& stats = sources.stats;
    // The count since Monitor went on never falls, so the notice on the last 10 seconds reads the
    // engine's warning instead.
    if (sources.engineRunning && sources.dropoutsRaised)
    {
        facts.dropoutCount = sources.recentDropouts;
        facts.suggestedBuffer = facts.dropoutCount >= 1 ? sources.suggestedBuffer : 0;
    }
    facts.pluginGoneName = extras.pluginGoneName;
    facts.standInProblemText = extras.standInProblemText;
    facts.chainMessages = sources.chainMessages;
    facts.leftOutPlugins = sources.leftOutPlugins;

    // The link's abilities.
    facts.noDaw = sources.dawName.isEmpty();
    facts.manualLink = sources.manualLink;
    facts.manualFlag = sources.manualFlag;
    facts.ability7 = sources.canShowDevices;
    facts.ability6 = sources.tellsHearTwice;
    facts.ability5 = sources.tellsProject;
    facts.linkHandsChains = sources.readsChains;
    facts.monitoringHintDone = extras.monitoringHintDone;

    if (sources.hasControllerLink)
        useMuteFacts (facts, sources.mute);
    if (sources.hasControllerLink)
        logicFacts (facts, sources);

    // Without the control surface, a script link's unsteady track.
    if (!sources.hasControllerLink && sources.hasScriptLink && !sources.scriptUnsteadyFlag)
        facts.unsteadyTrack = sources.scriptUnsteadyText;

    // The session's switches, the Live link and the extras' lists.
    facts.muteToldDone = extras.muteToldDone;
    facts.followTrackPlugins = sources.followTrackPlugins || sources.showTrackPlugins;
    facts.showTrackPlugins = sources.showTrackPlugins;
    // While the window shows the track plug-ins, its chain mode is every armed track's source.
    facts.oneSourceForAll = sources.showTrackPlugins;
    facts.muted = sources.muted;
    facts.headphonesFound = sources.headphonesFound;
    facts.comparing = sources.mutedByFollow;
    facts.canCompare = sources.canCompare;
    facts.ability17 = sources.setsMonitorBack;
    facts.compareEnd = sources.compareEnd;
    facts.compareTrack = sources.compareTrack;
    facts.compareHintDone = extras.compareHintDone;
    facts.dawNameToTell = extras.dawNamesToTell.contains (sources.dawId);
    facts.oldSetUpWord = extras.dawNamesWereFenwix.contains (sources.dawId) ? "FENWIX" : "TOLVEN";
    if (sources.hasLiveLink)
    {
        facts.liveScriptNamed = sources.liveScriptNamed;
        facts.liveLinkFailed = sources.liveLinkFailed;
        facts.monitorsNotRestored = sources.monitorsNotRestored;
    }
    if (!extras.otherDawNamesSaid)
        facts.otherDawsToTell = otherDawsToTell (extras.dawNamesToTell, sources.dawId, facts.onWindows);
    facts.followsNowName = extras.followsNowName;
    facts.scriptsPutText = extras.scriptsPutText;
    facts.quitDriverUser = extras.quitDriverUser;
    facts.outputNowDevice = extras.outputNowDevice;
    facts.inputBeforeDevice = extras.inputBeforeDevice;
    facts.quitHeldTracks = extras.quitHeldTracks;
    facts.quitHeldDaw = extras.quitHeldDaw;
    facts.waitingToOpenText = extras.waitingToOpenText;
    facts.waitingDaws = extras.waitingDaws;
    facts.dawRunning = extras.runningDaws.contains (sources.dawId);
    facts.dawNotRunning = extras.processesLooked &&
                          (sources.dawId == "live" || (findControllerDaw (sources.dawId) != nullptr &&
                                                       !findControllerDaw (sources.dawId)->processNames.isEmpty())) &&
                          !facts.dawRunning && !facts.noDaw;
    facts.dawOpenAtScriptPut = extras.scriptWhileRunning.contains (sources.dawId);
    facts.otherDawIds = extras.otherDawIds;
    for (const auto& id : extras.otherDawIds)
        facts.otherDawNames.add (dawDisplayName (id));
    facts.dawUsesDriver = anyHeldBy (sources.devices, sources.dawId);

    // The session's values, the process-wide lists, the update and the project.
    facts.chainMode = sources.chainMode;
    facts.chainPreset = sources.chainPreset;
    facts.unreadableFiles = sources.unreadableFiles;
    facts.unsavedFull = !sources.saveFailures.empty();
    for (const auto& failure : sources.saveFailures)
    {
        facts.unsavedWhat.addIfNotAlreadyThere (failure.what);
        facts.unsavedFlag = facts.unsavedFlag || failure.plural;
        facts.unsavedFull = facts.unsavedFull && failure.full;
    }
    facts.update = extras.update;
    facts.moreMeDb = sources.moreMeDb;
    facts.reverbPercent = sources.reverbPercent;
    facts.tunerOn = sources.tunerOn;
    facts.ownSends = sources.ownSends;
    facts.clippingTracks = sources.clippingNames;
    facts.lowInputName = sources.lowInputName;
    facts.limiterActive = sources.limiterBusy;
    facts.takeTime = sources.lastTakeSeconds;
    facts.sessionCount = sources.takesSeen;
    if (sources.projectHasKind)
    {
        facts.projectKnown = true;
        facts.projectWord = sources.projectKindWord;
        if (sources.projectFile != juce::File())
        {
            facts.projectFileName = sources.projectFile.getFileName();
            facts.chosenFileName = facts.projectFileName;
            facts.projectExists = sources.projectExists;
            facts.projectNotSaved = !sources.projectExists;
        }
        if (sources.foundFile != juce::File() &&
            projectFileMatches (sources.project.newerListed, sources.foundSavedAt, now, sources.foundFile,
                                sources.project.projectName))
        {
            facts.foundFileName = sources.foundFile.getFileName();
            facts.foundSavedAgo = savedAgoText (sources.foundSavedAt, now);
        }
        projectLookFacts (facts, sources, now);
        projectFileFacts (facts, sources);
    }
    else if (sources.dawId != "live")
    {
        facts.projectWord = "project";
    }

    // The DAW, the device held by another DAW, the links' kinds.
    facts.dawName = sources.dawName;
    facts.dawId = sources.dawId;
    for (const auto& device : sources.devices)
        facts.deviceInUseElsewhere = facts.deviceInUseElsewhere || device.heldBy.isNotEmpty();
    facts.processDawId = driverDawOf (sources.devices, sources.dawId);
    facts.processDawName = dawNameOfId (facts.processDawId);
    facts.dawNameShown = sources.dawName;
    facts.isLive = sources.dawId == "live";
    facts.linkSeen = extras.linksSeen.contains (sources.dawId);
    facts.hasScriptLink = sources.hasScriptLink;
    facts.scriptOldMarker = sources.hasScriptLink && extras.scriptOldMarker;
    if (sources.hasScriptLink && sources.linkState == 3)
        facts.scriptNewer = sources.scriptIsBitwig ? isNewerTag (sources.scriptTag, "tolven-bitwig-", bitwigTag)
                                                   : isNewerTag (sources.scriptTag, "tolven-reaper-", reaperTag);
    facts.dawWordsFlag = sources.dawWordsFlag;
    if (sources.hasControllerLink)
    {
        facts.hasControllerLink = true;
        if (sources.controllerDawName.isNotEmpty())
            facts.dawNameShown = sources.controllerDawName;
        facts.midiPortsProblem = sources.midiPortsProblem;
        facts.dawUnansweredTooLong = sources.dawRunsUnansweredTooLong;
        facts.controllerShowsNames = sources.controllerShowsNames;
        facts.controllerShowsValues = sources.controllerShowsValues;
        facts.dawStarting = facts.dawStarting || sources.dawRunsUnansweredRecently;
        facts.controllerStripCount = sources.stripSlots;
        facts.allStripsNamed = sources.allStripsNamed;
        facts.stripsText1 = sources.firstStripName;
        facts.stripsText2 = sources.lastStripName;
        facts.studioOneShowsNoStrips = sources.studioOneShowsNoStrips;
        // Set up through HALVERIN's script, not as a surface: the steps and notices say so.
        facts.hasScriptLink = sources.controllerScriptSide;
        // A newer HALVERIN's script stays in place, so restarting Cubase would bring it back: only
        // an earlier one is told to go that way.
        facts.cubaseScriptOld = sources.cubaseScriptTag.isNotEmpty() && sources.cubaseScriptTag != cubaseTag &&
                                !isNewerTag (sources.cubaseScriptTag, "tolven-cubase-", cubaseTag);
        // The script of this version answers but follows no copy of HALVERIN: only opening
        // HALVERIN again makes it take this one.
        facts.cubaseScriptFlag = sources.cubaseScriptTag == cubaseTag;
        facts.saveWord = sources.controllerDawId == "pro-tools" ? "session" : "project";
        if (const auto* daw = findControllerDaw (sources.controllerDawId))
        {
            facts.controllerKind = controllerKindWords (*daw);
            facts.hearTwiceAdvice = hearTwiceAdvice (*daw);
            facts.mutedTrackNote = mutedStillRecordsNote (*daw);
        }
    }

    // The devices and the driver.
    const auto& audio = sources.audio;
    facts.inputChannel = audio.input;
    facts.stereoInput = audio.stereoInput;
    facts.interfaceName = audio.interface;
    facts.inputDeviceName = audio.inputDevice != audio.interface ? audio.inputDevice : juce::String();
    facts.outputChannel = audio.output;
    facts.bufferSize = audio.buffer;
    facts.interfaceAutomaticOn = !sources.devices.empty() && sources.interfaceAutomatic;
    const auto& chosen = sources.chosen;
    facts.chosenDevicesFound = chosen.found;
    if (chosen.found)
    {
        facts.oneOutputChannel = chosen.output.outputNames.size() == 1;
        facts.deviceInputNames = chosen.combined.inputNames;
    }
    // A chosen device that is listed without the side it is chosen for can't be the interface.
    const auto inputName = audio.inputDevice.isNotEmpty() ? audio.inputDevice : audio.interface;
    facts.anyDeviceBothWays = false;
    for (const auto& device : sources.devices)
    {
        facts.anyDeviceBothWays =
            facts.anyDeviceBothWays || (!device.inputNames.isEmpty() && !device.outputNames.isEmpty());
        if (!chosen.found && ((device.name == inputName && device.inputNames.isEmpty()) ||
                              (device.name == audio.interface && device.outputNames.isEmpty())))
            facts.chosenDeviceLacksChannels = true;
    }
    facts.noInterfaceFound = sources.noInterfaceLooks >= 2 && !sources.engineRunning;
    facts.engineRunning = sources.engineRunning;

    if (!sources.engineRunning)
    {
        driverFacts (facts, sources.refusal, sources, extras);
    }
    else
    {
        // The interface's part alone: every reader adds the lane's plug-ins to it.
        facts.engineLatencyMs = stats.roundTripMs;
        if (stats.buffer > 0)
            facts.bufferSize = stats.buffer;
        if (facts.bufferSize > 0 && stats.sampleRate > 0.0)
        {
            const auto extra =
                facts.engineLatencyMs - (2.0 * facts.bufferSize + sources.safetySamples) * 1000.0 / stats.sampleRate;
            facts.extraLatencyMs = extra > 0.0 ? extra : 0.0;
        }
        DriverRefusal refusal;
        refusal.code = stats.refusalCode;
        refusal.refusingDaw = stats.refusingDaw;
        refusal.holderDaw = stats.holderDaw;
        refusal.refusingProcessAlive = stats.refusingDriverAlive;
        driverFacts (facts, refusal, sources, extras);
        facts.viaDriver = stats.viaDriver;
        facts.driverHadStarted = stats.driverHadStarted;
        facts.driverLinkFlag = stats.outputNotOnInterface;
        facts.usedByUnknownProgram = !facts.viaDriver && facts.deviceInUseElsewhere && facts.processDawId.isEmpty();
        if (stats.sampleRate > 0.0)
            facts.roundTripMs =
                (stats.inputLatency + stats.outputLatency + 2.0 * audio.dawBuffer) * 1000.0 / stats.sampleRate;
    }

    // The follower's plan.
    facts.dawSetDelayMs = sources.dawSetDelayMs >= 0.0 ? sources.dawSetDelayMs : -1.0;
    facts.reportTrackCount = sources.reportTrackCount;
    facts.armedNames = sources.armedNames;
    if (!sources.planHasTracks)
    {
        facts.waitSaveWord = sources.planSaveWord;
        facts.flNoArmedTrackText = sources.linkState == 2 ? sources.flNoArmedTrackText : juce::String();
    }
    facts.waitSaveWord2 = sources.planSaveWord2;
    // The plan takes the DAW's word for its project only when the project was never saved.
    facts.neverSavedWord = sources.planSaveWord2;
    facts.tooManyArmed = sources.tooManyArmed;
    facts.inputChecks = sources.inputChecks;
    facts.instrumentTracks = sources.instrumentTracks;
    facts.instrumentTracksFlag = sources.instrumentTracksFlag;
    // Only instrument tracks armed, and HALVERIN doesn't play them: no armed track has audio.
    if (facts.armedNames.isEmpty())
        facts.armedWithoutAudio = facts.instrumentTracks;
    if (!sources.planHasTracks && sources.linkState == 2 && sources.planKind == 2 && facts.inputChecks.isEmpty() &&
        !facts.tooManyArmed)
        facts.reportNote = sources.planMessage;

    facts.problemKind = sources.problemKind;
    facts.sessionNotice = againWithoutDaw (sources.sessionNotice, facts.noDaw);
    facts.resumesWhenBack = sources.retryingChosen;
    facts.deviceBackName = sources.deviceBack;
    if (sources.rateFix.rate > 0.0 && !sources.rateFix.names.isEmpty())
    {
        facts.sampleRateButton = setBothToText (sources.rateFix.rate);
        facts.sampleRateText = sampleRateNoticeText (chosen.input, chosen.output, sources.rateFix);
    }

    // The lanes.
    for (const auto& lane : sources.lanes)
        facts.lanes.push_back (laneFactsOf (lane));

    if (sources.dawId == "logic" || sources.dawId == "studio-one")
        useProjectTrackNames (facts, sources.projectNameOf);

    return facts;
}

void replaceWholeWords (const std::vector<std::pair<juce::String, juce::String>>& pairs, juce::String& text)
{
    if (pairs.empty())
        return;

    auto wordChar = [] (juce::juce_wchar c) { return c == '_' || letterClass (c) != 0; };

    juce::String result;
    const auto length = text.length();
    int at = 0;

    while (at < length)
    {
        const bool wordStart = at == 0 || !wordChar (text[at - 1]);
        const std::pair<juce::String, juce::String>* best = nullptr;

        if (wordStart)
        {
            for (const auto& pair : pairs)
            {
                const auto oldLength = pair.first.length();
                if (oldLength == 0 || at + oldLength > length || text.substring (at, at + oldLength) != pair.first)
                    continue;
                if (at + oldLength < length && wordChar (text[at + oldLength]))
                    continue;
                if (best == nullptr || oldLength > best->first.length())
                    best = &pair;
            }
        }

        if (best != nullptr)
        {
            result += best->second;
            at += best->first.length();
        }
        else
        {
            result += juce::String::charToString (text[at]);
            ++at;
        }
    }

    text = result;
}

void useProjectTrackNames (TolvenWindowFacts& facts, const std::function<juce::String (const juce::String&)>& nameOf)
{
    if (!nameOf)
        return;

    std::vector<std::pair<juce::String, juce::String>> pairs;

    auto collect = [&] (const juce::String& x)
    {
        if (x.isEmpty())
            return juce::String();
        const auto n = nameOf (x);
        if (n.isNotEmpty() && n != x)
            pairs.emplace_back (x, n);
        return n;
    };

    auto rename = [&] (juce::String& x)
    {
        const auto n = collect (x);
        if (n.isNotEmpty())
            x = n;
    };

    for (auto& lane : facts.lanes)
    {
        collect (lane.trackRef.name);
        rename (lane.label);
    }

    for (auto* list : {&facts.instrumentTracks,     &facts.tracksWhileReading,
                       &facts.tracksWithoutPlugins, &facts.projectList3,
                       &facts.clippingTracks,       &facts.mutedWhilePlaying,
                       &facts.hearTwiceTracks,      &facts.mutedOutOfSight,
                       &facts.unmutedFromLastTime,  &facts.stillMutedFromLastTime,
                       &facts.mutedEarlier,         &facts.mutedBefore,
                       &facts.mutedWhileComparing,  &facts.logicSetUpNames,
                       &facts.monitorsNotRestored,  &facts.notMutedByDaw,
                       &facts.notUnmutedByDaw,      &facts.quitHeldTracks,
                       &facts.armedNames,           &facts.muteAnswered})
        for (auto& entry : *list)
            rename (entry);

    for (auto* text : {&facts.lowInputName, &facts.armedTrackUnseen, &facts.muteFailedTrack, &facts.unsteadyTrack,
                       &facts.compareTrack, &facts.stripsText1, &facts.stripsText2})
        rename (*text);

    for (auto& message : facts.chainMessages)
        rename (message[0]);

    if (!pairs.empty())
    {
        for (auto& check : facts.inputChecks)
            replaceWholeWords (pairs, check);
        replaceWholeWords (pairs, facts.reportNote);
    }
}

} // namespace quorlin::tolven

namespace quorlin::tolven
{

namespace
{
    int laneStateOf (int chainState)
    {
        switch (chainState)
        {
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        case 5:
            return 4;
        default:
            return 0;
        }
    }

    RowFacts rowFactsOf (const ChainRow& row, int index, int loadedSoFar, double rate)
    {
        RowFacts facts;
        facts.name = row.deviceName.isNotEmpty() ? row.deviceName : row.text;
        facts.dawDeviceName = row.dawDeviceWords.isNotEmpty() ? row.dawDeviceWords : facts.name;
        facts.kind = row.kind;
        facts.role = row.role;
        facts.row = index;
        facts.inCopy = index < loadedSoFar;
        facts.opened = row.slot != nullptr;
        facts.leftOut = facts.opened && row.isBypassed();
        facts.leftOutForDelay = row.latencyBypass;
        // The copy's delay as it is now: a look-ahead switched in its window, or a knob the DAW
        // turned, changes it after the row was measured.
        facts.latencyMs =
            row.slot != nullptr && rate > 0.0 ? ui::samplesToMilliseconds (latencySamplesOf (*row.slot), rate) : 0.0;
        facts.delayMs = row.latencyMs;
        facts.settingsNotTaken = row.settingsNotTaken;
        facts.loadState = row.settingsNotTaken ? 2 : row.loadWords.state;
        facts.playsAsFormat = row.loadWords.playsAs;
        facts.onlyFormatInstalled = row.loadWords.otherFormat;
        facts.auProblem = row.loadWords.audioUnitTrouble;
        // The copy's own note (a window it opened while loading, settings a re-read couldn't give
        // it), then what its start note says that no other words of the window do.
        facts.rowExtraText = row.shownNote();
        // The crash guard's marks: left out at this start, and because it closed the program.
        facts.didNotLoad = row.leftOut;
        facts.closedProgram = row.leftOut && row.leftOutEarlier;
        if (row.slot != nullptr && row.slot == row.ownEffect)
        {
            facts.ownEffectName = row.ownEffectKindName;
            // Its sound not yet fitted to the DAW's device at these settings.
            facts.approximate = row.unmeasured;
        }
        facts.waitingForDaw = row.waitingForSettings;
        facts.pluginKey = row.pluginKey;
        facts.userStandIn = row.standInName;
        facts.addedByUser = row.userPlugin;
        facts.setHere = row.valuesSetHere;
        facts.leftOutByChoice = row.switchedHere.value_or (false) && !row.latencyBypass;
        if (row.vst2Counterpart.has_value())
            facts.vst2Counterpart = *row.vst2Counterpart;
        // The own effect plays for the DAW's device; a plug-in of the user's may stand in for either.
        // One the musician added, to the chain or to its preset, stands in for nothing.
        if (facts.ownEffectName.isNotEmpty() && facts.name != "HALVERIN's " + facts.ownEffectName)
            facts.standInFor = facts.name;
        const bool standIn = row.standInName.isNotEmpty();
        facts.standInShown = standIn && row.slot != nullptr;
        if (standIn && row.ownEffect != nullptr && row.slot != row.ownEffect)
            facts.ownEffectBackName = row.ownEffectKindName;
        facts.originalPlays = standIn && row.savedSlot != nullptr && row.savedSlot != row.ownEffect;
        facts.settingsAsked = row.askNote.isNotEmpty() && !standIn;
        facts.settingsStatus = facts.settingsAsked ? row.askDetail : juce::String();
        facts.savedSettingsOnly = row.knobsNotTold;
        // Its own copy plays the settings a new copy has; a stand-in or own effect in its place
        // plays other settings.
        facts.defaultsUncertain = row.defaultsGiven && row.slot != nullptr && row.slot != row.ownEffect && !standIn;
        return facts;
    }
    /** What a loaded entry's row knows of its device as the project and the DAW tell it. */
    void deviceFactsOf (RowFacts& facts, const ChainRow& row, const ChainDevice& device, const TrackChainEntry& entry,
                        int index)
    {
        facts.canReplace = entry.canReplaceRow (index);
        facts.bypassedInDaw = device.bypassedInDaw.value_or (false);
        // An own effect of a preset is off in it when the preset was saved so.
        const bool presetsOwn = device.kindTag == "TolvenOwnEffect" && entry.origin.kind >= 1 && entry.origin.kind <= 3;
        facts.offInPreset = presetsOwn && device.isOn == std::optional<bool> (false);

        facts.offInDawSwitch =
            (row.dawDeviceOn.has_value() && !*row.dawDeviceOn) || row.dawBypassParameter || row.dawMissing;
        // Before the DAW told the switch, the project's saved switch stands for it.
        const bool savedOff = !row.dawDeviceOn.has_value() && device.isOn.has_value() && !*device.isOn;
        facts.offInDaw = (facts.offInDawSwitch || savedOff) && !facts.offInPreset;
        facts.inMultiChainRack = isInMultiChainRack (entry.chain, index);
        // The reader found no settings for the device: what plays for it starts at its defaults,
        // unless settings were kept here for it.
        facts.settingsUnread = device.settingsMissing && !row.settingsKeptHere;
        // A script DAW tells its own devices' settings as they change, unless it says it can't tell
        // their knobs here or settings were kept here for the row.
        facts.dawTellsSettings = isScriptDawDeviceKind (device.kindTag) && !row.knobsNotTold && !row.settingsKeptHere;
        if ((device.kindTag == "FlWrapper" || device.kindTag == "BitwigPlugin") && (row.kind == 2 || row.kind == 6))
            facts.kindNote = device.note;
    }

    /** A send as the session reports it: its Return's name and what of the Return plays. */
    SendFacts sendFactsOf (const TolvenSession::SendReport& report)
    {
        SendFacts send;
        send.name = report.targetName.isNotEmpty() ? report.targetName : report.returnTrack.name;
        send.returnRef = report.returnTrack;
        send.gettingReady = report.loading && report.failure.isEmpty();
        // A Return added in the DAW since the last save: the reader's sentence says the Set lacks it.
        if (saysReturnNotSavedYet (report.failure))
            send.unsavedNote = report.failure;
        send.levelDb = report.levelDb;
        send.mutedInDaw = report.muted;
        send.sendsOn = report.sendsOn;
        send.retryRow = report.crashedRow;
        const auto& plan = report.summary;
        send.playMode = plan.mode;
        send.playNames = plan.playingShown;
        // The Return's own devices, by the DAW's names, of what plays for them.
        send.devices = plan.playing;
        // Left out, or not opened, the stand-in is still the one picked: the pill offers to remove it.
        send.hasReplacement = plan.hasStandIn;
        send.uncopiedNames = plan.mode == 1 ? plan.notPlaying : juce::StringArray();
        send.notCopiedNames = plan.dawOnly;
        send.notLoadedNames = plan.notLoaded;
        send.notLoadedNames.addArray (plan.leftOut);
        send.delayNames = plan.latencyBypassed;
        send.delayMs = plan.maxLatency;
        send.inMultiChainRack = plan.multiChainRack;
        send.leftOut = plan.switchedOff;
        send.preFx = report.beforeEffects;
        return send;
    }

    /** Why each device of a loaded Return that has no copy isn't heard, from its row's load words:
        not installed here, one HALVERIN can't copy (the DAW's own, skipped), or one that failed
        to load and may load on a try again. The plan keeps the last two together. */
    void sortUnheardDevices (SendFacts& send, const TrackChainEntry& entry, const juce::StringArray& crashedOut)
    {
        juce::StringArray notFound, notCopied, notLoaded;
        const auto count = std::min (entry.chain.devices.size(), entry.rows.size());

        for (size_t i = 0; i < count; ++i)
        {
            const auto& device = entry.chain.devices[i];
            const auto& row = entry.rows[i];
            if (device.kind == kindRack || device.isOn == std::optional<bool> (false) || isMakersPlugIn (device.name) ||
                row.slot != nullptr || row.leftOut)
                continue;

            const int state = row.loadWords.state;
            (state == 3 ? notFound : state == 4 ? notCopied : notLoaded).add (row.text);
        }

        send.notFoundNames = notFound;
        send.notCopiedNames = notCopied;
        send.notLoadedNames = notLoaded;
        send.notLoadedNames.addArray (crashedOut);
    }

    /** The devices the DAW reports held against the chain of the saved project: gone since the
        save, added since, or moved. Only for a chain read from the project, or the empty one of
        a project never saved while nothing else was chosen for the track (every device the DAW
        lists is then one added since), and only once the DAW's list is newer than the file. */
    void savedChainFacts (LaneSource& lane, const TrackChainEntry& entry, juce::int64 seenMs, bool notSavedYet)
    {
        if (entry.state != TrackChainEntry::loaded)
            return;

        const bool neverSaved = entry.origin.kind == ChainOrigin::dry && notSavedYet && entry.chain.devices.empty() &&
                                lane.lane.reportKind == ChainSource::automatic;
        if (entry.origin.kind != ChainOrigin::ownPlugins && !neverSaved)
            return;

        const auto diff = compareWithSavedChain (entry.chain, liveDevicesOf (lane.reported));
        auto& facts = lane.lane;
        facts.orderChanged = diff.reordered;
        lane.addedSinceSave = diff.added;

        if (seenMs == 0 || seenMs < entry.fileTime.toMilliseconds())
            return;

        facts.goneSinceSave = diff.removed;
        facts.goneNotHeard = !diff.removed.isEmpty();
        for (const auto& row : entry.rows)
            if (diff.removed.contains (row.deviceName.isNotEmpty() ? row.deviceName : row.text) &&
                !((row.dawDeviceOn.has_value() && !*row.dawDeviceOn) || row.dawBypassParameter))
                facts.goneNotHeard = false;
    }
} // namespace

TolvenWindowFacts collectTolvenWindowFacts (TolvenSession& session, const TolvenFollow& follow,
                                            const WindowExtras& extras)
{
    WindowFactSources sources;
    const auto& link = follow.activeLink();
    sources.dawId = link.dawId();
    sources.dawName = link.dawName();
    sources.linkState = (int)follow.linkState();
    sources.otherCopyName = link.otherCopyName();
    const auto abilities = link.abilities();
    sources.canShowDevices = abilities.showsDevices;
    sources.tellsHearTwice = abilities.tellsMonitorSetting;
    sources.tellsProject = abilities.knowsProjectFile;
    sources.setsMonitorBack = abilities.switchesInputMonitoring;
    sources.readsChains = abilities.readsChains;

    sources.dawClosingSoon = follow.dawClosingSoon();
    sources.dawMayBeClosingSoon = follow.dawMayBeClosingSoon();
    sources.recentlyConnected = follow.recentlyConnected();
    sources.canCompare = follow.canCompare();
    sources.compareEnd = follow.compareEndReason();
    sources.compareTrack = follow.comparedNames();
    sources.flNoArmedTrackText = follow.flNoArmedTrackText();
    sources.dawWordsFlag = follow.dawWords().namesByStrip;

    const auto& plan = follow.followPlan();
    sources.reportTrackCount = (int)follow.lastArmReport().tracks.size();
    sources.dawSetDelayMs = follow.lastArmReport().delayMs;
    sources.planHasTracks = !plan.tracks.empty();
    sources.planKind = plan.kind;
    sources.armedNames = plan.armedNames;
    sources.inputChecks = plan.problems;
    sources.instrumentTracks = plan.instrumentNames;
    sources.planMessage = plan.message;
    sources.planSaveWord = plan.projectWordWhenUnsaved;
    sources.planSaveWord2 = plan.projectWord;
    sources.tooManyArmed = plan.moreThanMonitored;
    sources.instrumentTracksFlag = plan.scriptDaw;

    const auto project = follow.projectStatus();
    if (project.kind != ProjectKind::None)
    {
        sources.projectHasKind = true;
        sources.projectKindWord = projectWord (project.kind);
        sources.projectFile = project.file;
        sources.projectExists = project.exists;
        sources.foundFile = project.newerFile;
        sources.foundSavedAt = project.newerSavedAt;
        sources.project = project;
        sources.projectHow = session.projectHowFor (link.dawId());
    }

    if (auto* script = follow.scriptDawLink())
    {
        sources.hasScriptLink = true;
        sources.scriptIsBitwig = script->dawId() == "bitwig";
        sources.scriptTag = script->toldScriptVersion();
        sources.scriptUnsteadyText = script->muteWarningText();
        sources.scriptUnsteadyFlag = script->muteWarningPutAway();
    }
    if (const auto* live = follow.liveDawLink())
    {
        sources.hasLiveLink = true;
        sources.monitorsNotRestored = live->monitorsNotRestored();
        sources.liveLinkFailed = live->noSocket.load();
        sources.liveScriptNamed = live->scriptIsHalverin.load();
    }
    if (follow.controllerDawLink() != nullptr)
    {
        sources.hasControllerLink = true;
        const auto& controller = *follow.controllerDawLink();
        sources.controllerDawId = controller.dawId();
        sources.unitsAnswering = controller.unitsFound() >= 1 && !controller.hostGoneAtLastLook();
        sources.studioOneShowsNoStrips = controller.studioOneShowsNoStrips();
        sources.controllerScriptSide = controller.flSide() != nullptr;
        if (const auto* cubase = controller.cubaseLink(); cubase != nullptr && !controller.cubaseScriptConnected())
            sources.cubaseScriptTag = cubase->toldScriptVersion();
        sources.controllerDawName = controller.dawName();
        sources.midiPortsProblem = controller.portError();
        sources.dawRunsUnansweredRecently = controller.dawRunsUnansweredRecently();
        sources.dawRunsUnansweredTooLong = controller.dawRunsUnansweredTooLong();
        sources.controllerShowsNames = controller.namesShownAfterNameValue();
        sources.controllerShowsValues = controller.valuesShownAfterNameValue();
        sources.mute = controller.muteFacts();
        const auto strips = controller.stripsSnapshot();
        sources.stripSlots = strips.slots;
        sources.allStripsNamed = strips.allNamed;
        sources.firstStripName = strips.firstName;
        sources.lastStripName = strips.lastName;
        sources.logicDisplayText = controller.setUpLine();
        const auto [unseen, muted] = controller.litWithoutBlinkFact();
        sources.armedTrackUnseen = unseen;
        sources.mutedArmUntold = muted;
        if (unseen.isNotEmpty())
            sources.recentStopText = session.recentStopText();
        sources.mayPressMutes = controller.mayPressMutes();
        sources.logicDisarmedTrack = controller.keptArmedName();
        const auto sharing = controller.portSharing();
        sources.portSharingState = sharing.state;
        sources.portSharingHost = sharing.hostName;
        sources.portSharingListsUnits = sharing.listsUnits;
    }
    if (auto* manual = follow.manualDawLink())
    {
        sources.manualLink = true;
        sources.manualFlag = manual->isArmed();
    }

    const auto& settings = session.settings();
    sources.audio = settings.audio;
    sources.muted = settings.muted;
    sources.mutedByFollow = session.isMutedByFollow();
    sources.chainMode = (int)settings.chainMode;
    sources.chainPreset = settings.chainPreset;
    sources.followTrackPlugins = settings.followTrackPlugins;
    sources.showTrackPlugins = session.trackPluginsShown();
    sources.moreMeDb = settings.moreMeDb;
    sources.reverbPercent = settings.reverbPercent;
    sources.tunerOn = settings.tuner;
    sources.interfaceAutomatic = settings.interfaceAutomatic;
    sources.devices = session.interfaceList();
    sources.problemKind = session.problemKind();
    sources.chosen = session.chosenDevices();
    sources.noInterfaceLooks = session.noDriverLists();
    sources.sessionNotice = session.lastError();
    const auto& retry = session.reconnectWatch();
    sources.retryingChosen =
        retry.active && settings.audio.interface.isNotEmpty() &&
        (retry.name == settings.audio.interface || retry.names.contains (settings.audio.interface));
    sources.deviceBack = session.interfaceBack();
    sources.rateFix = session.engineProblem();
    for (const auto& message : session.chainMessages())
        sources.chainMessages.push_back ({message.trackName, message.deviceName, message.pluginName});
    // The plug-ins the crash guard decided to leave out at this start, while they are still out.
    const auto& guard = session.crashGuard();
    for (const auto& entry : guard.history())
        if (guard.find (entry.key).has_value())
            sources.leftOutPlugins.emplace_back (entry.key, leftOutNotice (entry));
    sources.headphonesFound = session.headphonesNotice();
    for (const auto& send : session.ownSends())
        sources.ownSends.push_back ({send.name, send.level, send.on, send.failed});
    auto& watch = session.watch();
    sources.clippingNames = watch.clippingNames();
    sources.lowInputName = watch.lowInputName();
    sources.limiterBusy = watch.isGuardBusy();
    sources.lastTakeSeconds = session.lastTakeLengthSeconds();
    sources.takesSeen = session.takesSeenCount();

    sources.stats = session.monitorStats();
    sources.engineRunning = sources.stats.playing;
    // The blocks the driver holds back for HALVERIN's answer: HALVERIN's own share, not the interface's.
    sources.safetySamples = sources.stats.queuedSamples;
    sources.suggestedBuffer = session.suggestedBuffer();
    const auto& dropouts = session.engine().dropoutWatch;
    sources.dropoutsRaised = dropouts.raised;
    sources.recentDropouts = dropouts.recent;
    if (!sources.engineRunning)
    {
        std::function<DriverRefusal()> hook;
        {
            const std::lock_guard<std::mutex> lock (hookLock());
            hook = refusalHook();
        }
        sources.refusal = hook ? hook() : driverInterfaceList::cachedDriverRefusal();
    }

    sources.unreadableFiles = setAsideFiles();
    sources.saveFailures = saveFailures();

    // Known before the lanes: a project never saved has its own rule for the saved-chain compare.
    const bool notSavedYet = projectNotSavedYet (sources);
    auto& chains = session.trackChains();
    const auto rate = session.sampleRate();
    for (const auto& laneRow : session.laneRows())
    {
        LaneSource lane;
        auto& facts = lane.lane;
        facts.trackRef = laneRow.track;
        facts.label = laneRow.track.name;
        const auto status = session.chainStatusOf (laneRow.track);
        facts.state = laneStateOf (status.state);
        facts.loadedCount = status.loadedCount;
        facts.rowCount = status.deviceCount;
        facts.statusText = status.message;
        facts.copiedFrom = status.handOverNote;
        facts.laneValue1 = laneRow.inputChannel;
        facts.laneValue2 = laneRow.stereo ? 1 : 0;
        facts.midiInput = laneRow.takesMidi;
        facts.instrumentTrack = laneRow.takesMidi;
        // An instrument track sounds only through an instrument that plays first in its lane.
        facts.instrumentExpected = laneRow.takesMidi;
        facts.instrumentPlays = laneRow.instrumentReady;
        facts.midiInputName = laneRow.midiInputName;
        facts.midiChannelText = laneRow.midiChannelText;
        // A MIDI source is made once the inputs were looked at; it holds a tap for each one found.
        facts.midiInputChecked = laneRow.hasMidiSource;
        facts.midiInputFound = laneRow.midiInputsOpen;
        facts.laneFlag3 = laneRow.instrumentReady;
        facts.monitorStillOn = follow.monitorOffTrackList().contains (laneRow.track.name) &&
                               (!facts.midiInput || facts.laneFlag3);
        facts.trackNumber = follow.lookUpTrackNumber (laneRow);
        // How long the DAW's own chain delays the track there, as the DAW last told it.
        facts.dawChainLatencyMs = follow.reportedDelayOf (laneRow.track);

        if (auto* entry = chains.entryFor (laneRow.track))
        {
            if (entry->state == TrackChainEntry::loaded)
            {
                facts.entryLoaded = true;
                facts.hasRows = true;
                // Where the chain came from: the track's own plug-ins or a preset.
                facts.presetKind = entry->origin.kind;
                facts.presetKey = facts.presetText = entry->origin.presetStem;
                facts.presetName = entry->origin.presetName;
                if (facts.presetName.isEmpty())
                    if (const auto* preset = session.presets().find (entry->origin.presetStem))
                        facts.presetName = preset->name;
                facts.canAddPlugin = entry->canAddPlugin();
                // Each lane by its own saved chain's name: tracks the surface shows under one cut
                // name keep theirs apart, and a preset names nothing of the project.
                if (sources.dawId == "logic" || sources.dawId == "studio-one")
                    if (const auto saved = chains.savedNameOfEntry (*entry); saved.isNotEmpty())
                        facts.label = saved;
                // A loaded chain has every row in its copy: its loaded count counts only the
                // plug-ins it opened, not the own effects that play the DAW's devices.
                for (size_t i = 0; i < entry->rows.size(); ++i)
                {
                    lane.rows.push_back (rowFactsOf (entry->rows[i], (int)i, (int)entry->rows.size(), rate));
                    if (i < entry->chain.devices.size())
                        deviceFactsOf (lane.rows.back(), entry->rows[i], entry->chain.devices[i], *entry, (int)i);
                    // A knob of the copy turned here, in its own window: it no longer has the DAW's values.
                    auto& shown = lane.rows.back();
                    shown.editedHere = chains.wasCopyEdited (entry->rows[i].slot);
                    // Edited here, the copy no longer holds a new copy's settings.
                    shown.defaultsUncertain = shown.defaultsUncertain && !shown.editedHere;
                }

                // A chain read without its plug-ins says why: the load keeps the reader's reason
                // aside, as its message is cleared once the chain plays.
                facts.pluginsNotReadText = entry->dryReason.isNotEmpty() ? entry->dryReason : entry->message;

                // A chain of its own with a copy playing can be saved as a preset.
                facts.anyOwnEffectOutside = (entry->origin.kind < 1 || entry->origin.kind > 3) &&
                                            std::any_of (entry->rows.begin(), entry->rows.end(),
                                                         [] (const auto& r) { return r.slot != nullptr; });
            }
        }

        // What the user chose for the track, and whether it listens to an input of its own.
        const auto report = session.chainReportOf (laneRow.track);
        facts.reportKind = report.kind;
        facts.reportText = report.preset;
        facts.sourceChosenForTrack = session.chainSourceChosenForTrack (laneRow.track);
        facts.hasOwnInput = session.trackInputFor (laneRow.track.name).kept;

        if (!facts.entryLoaded)
        {
            int loadedSoFar = 0;
            const auto jobRows = chains.currentJobRows (laneRow.track, loadedSoFar);
            facts.hasRows = !jobRows.empty();
            for (size_t i = 0; i < jobRows.size(); ++i)
                lane.rows.push_back (rowFactsOf (jobRows[i], (int)i, loadedSoFar, rate));
        }

        if (const auto* reported = session.reportedDevicesOf (laneRow.track))
        {
            lane.hasReportedDevices = true;
            lane.reported = *reported;
            if (const auto* entry = chains.entryFor (laneRow.track))
                savedChainFacts (lane, *entry, session.trackSeenTimeOf (laneRow.track), notSavedYet);
        }

        for (const auto& report : session.laneSendReport (laneRow.track))
        {
            auto send = sendFactsOf (report);
            if (const auto* back = chains.entryFor (report.returnTrack);
                back != nullptr && back->state == TrackChainEntry::loaded && !back->returnStandIn.has_value())
                sortUnheardDevices (send, *back, report.summary.leftOut);
            // The DAW shows a Return through its first device, by the name the DAW gives it.
            if (const auto* back = chains.findEntry (report.returnTrack); back != nullptr && sources.canShowDevices)
                for (const auto& row : back->rows)
                    if (row.kind != kindRack && send.dawReturnName.isEmpty())
                        send.dawReturnName = row.deviceName.isNotEmpty() ? row.deviceName : row.text;
            send.dawSendNumber = report.targetId;
            facts.sends.push_back (std::move (send));
        }
        // The sends turned all the way down in the DAW make nothing here; the face lists them
        // with the DAW's send numbers, in the DAW's order.
        for (const auto& [number, name] : session.silentSendsOf (laneRow.track))
        {
            facts.sendsOffInDaw.add (name);
            facts.sendsOffInDawNumbers.add (number);
        }

        sources.lanes.push_back (std::move (lane));
    }

    if (sources.dawId == "logic" || sources.dawId == "studio-one")
        sources.projectNameOf = [&follow] (const juce::String& name) { return follow.savedNameOfStrip (name); };

    auto facts = factsFrom (sources, extras, juce::Time::getCurrentTime());
    // The presets as (stem, name) pairs, in the library's order.
    for (const auto& preset : session.presets().presets())
        facts.presetList.emplace_back (preset.stem, preset.name);
    return facts;
}

} // namespace quorlin::tolven
