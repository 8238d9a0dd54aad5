// The follower's project in use, for the DAWs whose chains come from a saved project: how it is
// taken and let go, the project contexts, the status the window reads, and the project watch.

#include "follow/TolvenFollow.h"

#include "app/platform/PlatformFactories.h"
#include "app/platform/RecentFiles.h"
#include "effects/NameFolding.h"
#include "follow/ProjectLooks.h"
#include "readers/BitwigProjectLocations.h"
#include "session/TolvenSession.h"

namespace quorlin::tolven
{
namespace
{
    // Making a folder watch may yield nothing. With the same folders it is then tried again after
    // a minute, not at each call.
    constexpr double folderWatchRetryMs = 60000.0;

    juce::Array<juce::File>
    recentFilesOf (const std::function<juce::Array<juce::File> (const juce::String&, const juce::File&)>& hook,
                   bool foldersHooked, const juce::String& dawId)
    {
        // The hook's answer comes first. When only the folders are hooked, the list is empty, so
        // that the system's own recent files don't mix with the folders given.
        if (hook)
            return hook (dawId, {});

        if (foldersHooked)
            return {};

        return recentListFiles (dawId);
    }
} // namespace

juce::String TolvenFollow::dawIdOfLink() const
{
    return link->dawId();
}

ProjectKind TolvenFollow::projectKindInUse() const
{
    // Of the script links only Bitwig Studio's takes a project the follower finds.
    if (scriptLink != nullptr)
        return static_cast<ProjectKind> (scriptLink->projectKind());

    return projectKindOfLink();
}

ProjectPick TolvenFollow::pickOfDaw() const
{
    return session.projectHowFor (dawIdOfLink());
}

// Compared for equality with listedStamp: a different number means that the DAW has gone away or
// ended since its list last counted.
int TolvenFollow::dawRunStamp() const
{
    return (controllerLink != nullptr ? controllerLink->hostGoneCount() : 0) + dawEndCount;
}

ProjectInUse TolvenFollow::projectInUse() const
{
    ProjectInUse inUse;

    if (controllerLink != nullptr)
        inUse.file = controllerLink->projectFile();
    else if (scriptLink != nullptr)
        inUse.file = scriptLink->bitwigProjectFile();

    inUse.certainty = projectCertainty (inUse.file, pickOfDaw());

    // The time is filled in only for a pick made in this context, because startProjectContext
    // erases the entry. A file carried over from before has no time.
    if (inUse.certainty != 0)
        if (const auto taken = pickTimes.find (dawIdOfLink()); taken != pickTimes.end())
            inUse.since = taken->second;

    return inUse;
}

juce::Array<juce::File> TolvenFollow::projectFolders (const juce::String& dawId) const
{
    if (theOptions.projectFoldersHook)
        return theOptions.projectFoldersHook (dawId);

    // The qualified name reaches the free function; without it this method would call itself.
    auto folders = quorlin::tolven::projectFolders (dawId);

    for (const auto& folder : session.projectFoldersFor (dawId))
        folders.addIfNotAlreadyThere (folder);

    return folders;
}

juce::Array<juce::File> TolvenFollow::recentProjectFiles (const juce::String& dawId) const
{
    return recentFilesOf (theOptions.recentListHook, (bool)theOptions.projectFoldersHook, dawId);
}

void TolvenFollow::lookForProjectNow()
{
    if (projectWatch != nullptr)
        projectWatch->lookSoon();
}

void TolvenFollow::lookWhenArmedNamesChange (const LiveArmReport& report)
{
    // Studio One's surface names no song: arming other tracks is the sign that another song may
    // be open, so its recent list is read again at once rather than at the next timed look.
    if (controllerLink == nullptr || projectWatch == nullptr ||
        projectKindOfDaw (controllerLink->dawId()) != ProjectKind::StudioOneSong ||
        (theOptions.projectFoldersHook && !theOptions.recentListHook))
        return;

    // Names are joined in report order, one per line, so a changed order counts as a change as
    // well.
    juce::String names;
    for (const auto& track : report.tracks)
        if (track.armed)
            names << track.name << "\n";

    if (names == armedNamesText)
        return;

    // An empty text is stored too, though it starts no look. Disarming "Guitar" and arming it
    // again therefore reads the list once more.
    armedNamesText = names;

    if (names.isNotEmpty())
        projectWatch->lookSoon();
}

//==============================================================================
void TolvenFollow::startProjectContext (const juce::String& reason)
{
    contextReason = reason;
    contextAt = nowMs();
    // takeListedProject compares this wall-clock time with file times to see whether the DAW's
    // list was written in this context.
    contextStartedAt = juce::Time::getCurrentTime();
    connectedBefore = false;
    // Raised before any outside code runs, so the comparison after letOwnPickGo can notice a
    // context started in between.
    ++contextCount;

    const auto dawId = dawIdOfLink();
    pickTimes.erase (dawId);
    confirmedProject = juce::File();
    keptByPerson = juce::File();
    lastChoice = {};
    logicTracksConfirmed = false;
    sharedTrackProjects.clear();
    // What was told before is the ended context's: a track loading now is not kept announced
    // for a fresh five seconds.
    monitoredKeysText = {};
    monitoredKeys.clear();
    keptAnnounced.clear();
    logicMatchKey = {};
    cubaseCompareKey = {};
    // The compare taken last answered for the ended context: the same key is compared afresh.
    lastCubaseKey = {};
    notSureKey = {};
    notSureTrackId = {};
    notSureProject = juce::File();
    notSureWithInserts = notSureOffersNothing = false;

    const auto kind = projectKindOfDaw (dawId);
    const auto inUse = projectInUse().file;

    if (kind == ProjectKind::Cubase || kind == ProjectKind::LogicPackage)
        juce::Logger::writeToLog (
            "HALVERIN: " + link->dawName() + ": project context " + juce::String (contextCount) + " starts (" + reason +
            "); " +
            (inUse != juce::File() ? projectFileName (inUse) + " is from before" : juce::String ("no project in use")));

    // Letting the own pick go runs plug-in code whose own loop may pick another DAW or start a
    // newer context: what plays dry until it is confirmed is then that context's to say.
    const auto links = linksTaken;
    const auto contexts = contextCount;
    letOwnPickGo (reason);

    if (linksTaken != links || contextCount != contexts)
        return;

    // Read after letOwnPickGo, which may have emptied the link's file. What remains for Logic is
    // carried over but marked as unconfirmed.
    unconfirmedProject =
        kind == ProjectKind::LogicPackage && controllerLink != nullptr ? controllerLink->projectFile() : juce::File();
    heldSong = juce::File();

    // A song is held back only if it came from the DAW's list and the DAW has gone away since that
    // listing. A mere reconnect leaves dawRunStamp equal to listedStamp, and the song plays on
    // with its plug-ins.
    if (kind == ProjectKind::StudioOneSong && controllerLink != nullptr && listedSong != juce::File() &&
        controllerLink->projectFile() != juce::File() && pickOfDaw() == ProjectPick::open &&
        dawRunStamp() != listedStamp)
    {
        heldSong = controllerLink->projectFile();
        juce::Logger::writeToLog ("HALVERIN: " + link->dawName() + ": " + heldSong.getFileName() + " is from before (" +
                                  reason + "); armed tracks play without its plug-ins until " + link->dawName() +
                                  "'s list names the song open now");
    }
}

// Lets go of a Cubase or Logic project that the program picked itself (certainty 2), so that a
// guess from the last context isn't carried into the next. Other picks stay.
void TolvenFollow::letOwnPickGo (const juce::String& reason)
{
    if (controllerLink == nullptr)
        return;

    const auto kind = projectKindOfDaw (dawIdOfLink());
    const auto inUse = projectInUse();

    if ((kind != ProjectKind::Cubase && kind != ProjectKind::LogicPackage) || inUse.certainty != 2)
        return;

    juce::Logger::writeToLog ("HALVERIN: " + link->dawName() + ": " + projectFileName (inUse.file) +
                              " (HALVERIN's own pick) is let go (" + reason + "); the next compare decides");
    // logicMatchKey has to be cleared here, since the useProject call below clears only the other
    // two.
    cubaseCompareKey = {};
    notSureKey = {};
    logicMatchKey = {};
    useProject ({}, false, ProjectPick::none);
}

// Choosing the same file again after rule 4 had offered others means that the person insists on
// it. The file is remembered in keptByPerson, and the offers and compare keys are cleared so the
// update that follows starts fresh.
void TolvenFollow::keepPersonsPick (const juce::File& file)
{
    if (lastChoice.rule != 4 || file == juce::File() || projectInUse().file != file)
        return;

    keptByPerson = file;
    juce::Logger::writeToLog ("HALVERIN: " + link->dawName() + ": " + file.getFileName() +
                              " kept by the person (chosen again after its plug-ins didn't match); it plays as chosen "
                              "in this context");
    lastChoice = {};
    cubaseCompareKey = {};
    notSureKey = {};
    triggerAsyncUpdate();
}

void TolvenFollow::pickProject (const juce::File& file)
{
    // This must come first: it reads lastChoice, which useProject clears.
    keepPersonsPick (file);
    useProject (file, true, ProjectPick::hand);
}

void TolvenFollow::chooseListedProject (const juce::File& file, bool listed)
{
    if (file == juce::File())
        return;

    keepPersonsPick (file);
    const auto how = pickOfDaw();

    // Choosing the file already in use keeps how it was picked, apart from a pick taken as the
    // open project, which becomes hand or newest like any other choice.
    if (projectInUse().file == file &&
        (how == ProjectPick::none || how == ProjectPick::hand || how == ProjectPick::newest))
        useProject (file, true, how);
    else
        useProject (file, true, listed ? ProjectPick::hand : ProjectPick::newest);
}

// Puts a project in use, or lets the current one go when the file is empty. It records the pick
// first, then gives the file to the link and the session, then asks for a new look and update.
// Both the session's calls and the update may lead back here, hence the counters.
void TolvenFollow::useProject (const juce::File& file, bool byPerson, ProjectPick how)
{
    const auto dawId = dawIdOfLink();
    const auto inUse = projectInUse().file;
    const auto kind = projectKindInUse();

    // A file of another DAW is never taken, nor does it undo anything (a chooser asked while
    // another DAW was followed may answer late).
    if (file != juce::File() && kind != ProjectKind::None && projectKindOfFile (file) != kind)
        return;

    // Answers given for the earlier file or question no longer hold, so the next compare isn't
    // skipped as already done.
    if (byPerson || (controllerLink != nullptr && controllerLink->projectFile() != file))
    {
        notSureKey = {};
        cubaseCompareKey = {};
    }

    // A choice by hand ends the hold on the old song. The stamp is brought up to date so that the
    // next context doesn't hold a song again unless the DAW has gone away once more.
    if (byPerson && heldSong != juce::File())
    {
        juce::Logger::writeToLog ("HALVERIN: " + file.getFileName() + " chosen by hand: " + heldSong.getFileName() +
                                  " no longer plays dry");
        heldSong = juce::File();
        listedStamp = dawRunStamp();
        triggerAsyncUpdate();
    }

    // The marks belong to the old file. This test must run before setProjectFile, after which the
    // two files would be equal.
    if (controllerLink != nullptr && controllerLink->projectFile() != file)
        session.parameterFollower().forgetCubaseStripMarks();

    // What FL showed at the moment of choice is kept beside the file, so a later look can tell
    // whether the choice still concerns the same project.
    if (byPerson && flFinder != nullptr)
    {
        flChosenFile = file;
        flChosenTitleKey = flTitleKey (flFacts);
        flChosenRouting = flRoutingText;
    }

    const auto now = juce::Time::getCurrentTime();
    const auto logPick = [&] (const juce::String& suffix)
    {
        juce::Logger::writeToLog ("HALVERIN: " + link->dawName() + " project pick: " +
                                  (file != juce::File() ? file.getFullPathName() : juce::String ("none")) + " (" +
                                  (byPerson ? "by hand" : "by HALVERIN") + ", how=" + projectPickName (how) +
                                  ", context " + juce::String (contextCount) + suffix + ")");
    };

    // Choosing the file already in use confirms it: the pick's time and manner are renewed and
    // open questions are dropped, without handing the file to the link again.
    if (byPerson && kind != ProjectKind::None && file != juce::File() && file == inUse)
    {
        logPick (", the one in use");
        pickTimes[dawId] = now;
        session.rememberProject (dawId, file, how, {});
        session.setPickedProject (dawId, file, now);
        lastChoice = {};
        unconfirmedProject = juce::File();
        notSureKey = {};
        update();
        return;
    }

    // A file already in use needs no work when it wasn't a person's choice, and this also covers
    // letting go when nothing is in use.
    if (kind == ProjectKind::None || file == inUse)
        return;

    logPick ({});

    if (file != juce::File())
        pickTimes[dawId] = now;
    else
        pickTimes.erase (dawId);

    lastChoice = {};
    unconfirmedProject = juce::File();

    // The song that the DAW's list names at this moment is remembered with the pick. If the list
    // says A when the person picks B, B stays while the list says A, and takeListedProject moves
    // on once it says C.
    const auto dawOpen = projectWatch != nullptr && projectWatch->lastResult().fromRecentList
                             ? projectWatch->lastResult().file
                             : juce::File();
    // Keeping the pick tells the session, whose change may run plug-in code whose own loop picked
    // another DAW (this file is no file of that DAW's link) or another project, which stands.
    const auto links = linksTaken;
    // A pick made inside rememberProject raises the counter again: if this one was number 7,
    // finding 8 afterwards means that a newer pick has done the rest, and going on would undo it.
    const auto picks = ++projectPicksTaken;
    session.rememberProject (dawId, file, how, dawOpen);

    if (projectPicksTaken != picks)
        return;

    // This comes before the test for a changed link because it is stored under the dawId taken at
    // the start, and so stays right even if another DAW is followed by now.
    if (byPerson && file != juce::File())
        session.setPickedProject (dawId, file, now);

    if (linksTaken != links)
        return;

    if (controllerLink != nullptr)
    {
        controllerLink->setProjectFile (file);
        showProjectFolder();
    }
    else if (scriptLink != nullptr)
    {
        scriptLink->setBitwigProjectFile (file);
    }

    // Abilities and chain reader are asked for after the file has been set, so the session gets
    // them as the link gives them with the new project.
    session.setProjectContext (link->abilities(), link->chainReader(), link->dawName());
    abilitiesKey = link->abilities().text();
    // With both keys empty, the selected track goes through its wait again and is handed over anew
    // for this project.
    pendingSelectedKey = {};
    lastSelectedKey = {};

    if (controllerLink != nullptr)
        controllerLink->recheckStrips();
    else if (scriptLink != nullptr)
        scriptLink->rereadState();

    lookForProjectNow();
    update();
}

// Shows a folder only when the file was picked as the newest one, since only then does it matter
// where the search took place; any other pick clears the display.
void TolvenFollow::showProjectFolder()
{
    if (controllerLink == nullptr)
        return;

    const auto file = controllerLink->projectFile();

    if (file == juce::File() || pickOfDaw() != ProjectPick::newest)
    {
        controllerLink->setNewestFolder ({});
        return;
    }

    // The file's own watch folder is the fallback. The first known project folder that contains
    // the file replaces it.
    auto folder = watchFolderOf (file);
    for (const auto& candidate : projectFolders (dawIdOfLink()))
        if (file.isAChildOf (candidate))
        {
            folder = candidate;
            break;
        }

    controllerLink->setNewestFolder (pathForDisplay (folder));
}

//==============================================================================
ProjectStatus TolvenFollow::projectStatus() const
{
    ProjectStatus status;
    const auto dawId = dawIdOfLink();
    status.kind = projectKindInUse();

    if (status.kind == ProjectKind::None)
        return status;

    status.file = projectInUse().file;
    status.exists = status.file != juce::File() && projectFileExists (status.file);
    status.savedAt = status.exists ? projectModificationTime (status.file) : juce::Time();
    status.logicUnconfirmed =
        status.kind == ProjectKind::LogicPackage && controllerLink != nullptr && !logicTracksConfirmed;

    // While FL's own look has something to say, the watch's newest file is no suggestion.
    const bool flSays = flFinder != nullptr && (flPick.verdict != 0 || flLooking);

    if (projectWatch != nullptr)
    {
        const auto& found = projectWatch->lastResult();
        const bool other = found.file != juce::File() && found.file != status.file;
        // A found file counts as later when nothing is in use, when the file in use is gone, or
        // when it was saved after the one in use.
        const bool later = status.file == juce::File() || !status.exists || found.modified > status.savedAt;
        const auto pickedAt = session.pickedProjectFor (dawId);
        // A pick by hand silences files that were already there. After a pick at 12:00, a file
        // saved at 11:30 isn't suggested, but one saved at 12:10 is.
        const bool hiddenByPick =
            pickOfDaw() == ProjectPick::hand && pickedAt != juce::Time() && found.modified <= pickedAt;

        if (other && later && !sharedTrackProjects.contains (found.file) && !hiddenByPick && !flSays)
        {
            status.newerFile = found.file;
            status.newerSavedAt = found.modified;
            status.newerListed = found.fromRecentList;
            status.newerSeenAt = found.listModified;
        }
    }

    if (flSays)
    {
        status.flPickKind = flPick.verdict;
        status.flLooking = flLooking;

        if (flPick.verdict == 2)
            for (const auto& file : flPick.tied)
                status.flPickNames.add (file.getFileNameWithoutExtension());

        if (flPick.verdict == 3)
        {
            status.flPickFlag = flPick.untitled;
            status.projectName = flTitleNames (flFacts)[0];
            status.windowState = flPick.untitled ? 3 : 0;
            status.unsaved = flPick.untitled && flFacts.changed > 0;
            if (!flPick.untitled && !flPick.sameMixerOtherName.isEmpty())
            {
                status.titleState = 1;
                for (const auto& file : flPick.sameMixerOtherName)
                    status.sameMixerNames.add (file.getFileNameWithoutExtension());
            }
        }
    }

    if (status.kind == ProjectKind::Bitwig && scriptLink != nullptr)
    {
        status.projectName = scriptLink->reportedProjectName().trim();
        const bool fits = bitwigNameFits (status.projectName, status.file);
        // A tick of 0 means that no change is on record. The difference is taken as a signed
        // number, so it stays right when the millisecond counter wraps.
        status.nameChangedRecently = status.projectName.isNotEmpty() && !fits && bitwigNameChangedTick != 0 &&
                                     (juce::int32) (nowMs() - bitwigNameChangedTick) < theOptions.bitwigNameHoldMs;

        // The script names the open project, so a newer file with another name can't be it and the
        // suggestion is taken back in full.
        if (status.projectName.isNotEmpty() && status.newerFile != juce::File() &&
            !bitwigNameFits (status.projectName, status.newerFile))
        {
            status.newerFile = juce::File();
            status.newerSavedAt = {};
            status.newerListed = false;
            status.newerSeenAt = {};
        }
    }

    status.cubaseNoMatch = cubaseNoMatch;
    status.cubaseCompareSlow = cubaseCompareSlow;
    status.cubaseCompareSlowShown = cubaseCompareSlowShown;
    status.waitingForCompare = waitingForCompare;
    status.dryToMention = dryToMention;
    status.dryTracks = dryTracks;

    if ((status.kind == ProjectKind::Cubase || status.kind == ProjectKind::LogicPackage) &&
        !lastChoice.offered.isEmpty())
    {
        status.offered = lastChoice.offered;
        status.choiceRule = lastChoice.rule;
        status.namedStrips = namedStripCount;

        // A single offer takes the place of the newer file found by the watch, with its own saved
        // time. Several offers stay in the list alone, as none of them stands out.
        if (lastChoice.offered.size() == 1)
        {
            status.newerFile = lastChoice.offered.getFirst();
            status.newerSavedAt = projectModificationTime (status.newerFile);
            status.newerListed = false;
            status.newerSeenAt = {};
        }
    }

    return status;
}

//==============================================================================
void TolvenFollow::makeProjectWatch (const juce::String& dawId, ProjectKind kind)
{
    folderWatch.reset();
    folderWatchByHook = false;
    watchedFolders.clear();
    projectWatch.reset();

    // This option turns the watch off for every kind of project, not just FL's.
    if (!theOptions.flFinderOn || kind == ProjectKind::None)
        return;

    ProjectWatch::Setup setup;
    setup.kind = kind;
    setup.lookWait = theOptions.projectLookMs;
    // The dawId is copied, so the watch goes on looking in the folders of the DAW it was made for
    // even if another is followed meanwhile.
    setup.folders = [this, dawId] { return projectFolders (dawId); };
    // Runs on the look's worker: copies only, never the follower or the session.
    setup.recentLists = [hook = theOptions.recentListHook, hooked = (bool)theOptions.projectFoldersHook, dawId]
    { return recentFilesOf (hook, hooked, dawId); };
    setup.isConnected = [this] { return state == LiveLinkState::connected; };

    // A project opened from a folder the watch doesn't know still shows in the system's list of
    // recently opened files; folders the options give are all there is to look in.
    const auto* look = projectLookOf (kind);

    if (look != nullptr && !look->openedEndings.isEmpty() && !theOptions.projectFoldersHook)
        setup.openedSince = [extensions = look->openedEndings] (juce::Time since, ProjectWatch::StopTest stopped)
        {
            juce::Array<juce::File> opened;
            // The stop test is asked before each ending, so a look that is no longer wanted ends
            // between two searches and returns what it has so far.
            for (const auto& extension : extensions)
                if (!(stopped && stopped()))
                    opened.addArray (quorlin::platform::recentFilesWithExtension (extension, since));
            return opened;
        };

    projectWatch = std::make_unique<ProjectWatch> (std::move (setup));
    // Needs projectWatch to be set already; without it the method would drop the folder watch and
    // return.
    watchProjectFolders (dawId, kind);
    // Taking a project lets the old chains go, whose plug-in code may run a loop of its own in
    // which another DAW is picked: this watch is gone then, and the rest is the new one's.
    projectWatch->onChange = [this, dawId, kind, watch = projectWatch->lifetime()]
    {
        // The project folders may have changed since the last look, so the watched ones are
        // compared again at each change.
        watchProjectFolders (dawId, kind);
        takeListedProject();

        if (!watch.isAlive())
            return;

        if (flFinder != nullptr && flPick.verdict != 1)
            lookForFlProject (true);

        if (kind == ProjectKind::Cubase)
            triggerAsyncUpdate();

        if (scriptLink != nullptr)
            followProjectName();

        // Following the name may also have taken a project, so the watch's life is tested a second
        // time before the hook runs.
        if (watch.isAlive() && changeHook)
            changeHook();
    };
}

// Keeps a folder watch only while connected and for kinds that want one. Called often, it leaves a
// watch on the same folders alone.
void TolvenFollow::watchProjectFolders (const juce::String& dawId, ProjectKind kind)
{
    watchedDawId = dawId;
    watchedKind = kind;

    const auto drop = [this]
    {
        folderWatch.reset();
        folderWatchByHook = false;
        watchedFolders.clear();
    };

    // When the folders come from a hook, they are watched only if the options also supply a maker
    // for the watch.
    if (projectWatch == nullptr || (theOptions.projectFoldersHook && !theOptions.folderWatchMaker) ||
        !watchesFolders (kind) || state != LiveLinkState::connected)
    {
        drop();
        return;
    }

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto folders = foldersOutside (projectFolders (dawId), home);
    const auto now = juce::Time::getMillisecondCounterHiRes();

    // With a working watch nothing is done. Without one, a try at 0 ms is repeated at 60000 ms but
    // not at 30000 ms. A watch made by the hook leaves no object here, so folderWatchByHook stands
    // for it.
    if (folders == watchedFolders &&
        ((folderWatch != nullptr || folderWatchByHook) || now - watchedAt < folderWatchRetryMs))
        return;

    folderWatch.reset();
    folderWatchByHook = false;
    watchedFolders = folders;
    // Set before the watch is made, so a failed attempt also starts the wait for the next one.
    watchedAt = now;

    // Changes come on the message thread; a changed file stands for the project it belongs to.
    auto changed = [this, token = alive.watch()] (const juce::File& file)
    {
        if (!token.isAlive() || projectWatch == nullptr)
            return;

        // The kind is read when the change arrives, and a file that belongs to no project of that
        // kind is ignored.
        if (const auto project = projectFileToUse (watchedKind, file); project != juce::File())
            projectWatch->fileChanged (project);
    };

    if (theOptions.folderWatchMaker)
    {
        theOptions.folderWatchMaker (folders, std::move (changed));
        folderWatchByHook = true;
        return;
    }

    juce::StringArray paths;
    for (const auto& folder : folders)
        paths.add (folder.getFullPathName());

    folderWatch =
        std::shared_ptr<platform::FolderWatch> (quorlin::platform::makeFolderWatch (paths, std::move (changed)));
}

// Follows the first entry of the DAW's recent list. Each newly listed song is acted on once, and a
// pick by hand may outlast it. Cubase is left out here.
void TolvenFollow::takeListedProject()
{
    if (controllerLink == nullptr || projectWatch == nullptr || projectKindOfDaw (dawIdOfLink()) == ProjectKind::Cubase)
        return;

    const auto found = projectWatch->lastResult();
    const auto dawName = link->dawName();

    // The held song is released when the list names another, or when the same one was saved or
    // listed since the context began. With a context from 14:00, a list written at 14:05 is proof
    // enough even if it names the held song.
    if (heldSong != juce::File() && found.fromRecentList &&
        (found.file != heldSong || found.modified >= contextStartedAt || found.listModified >= contextStartedAt))
    {
        juce::Logger::writeToLog ("HALVERIN: " + dawName + "'s list names " + found.file.getFileName() +
                                  " in this context: " + heldSong.getFileName() + " no longer plays dry");
        heldSong = juce::File();
        listedStamp = dawRunStamp();
        triggerAsyncUpdate();
    }

    // Without this test each look would take the listed song again and undo a choice made since.
    if (!found.fromRecentList || found.file == listedSong)
        return;

    // Recorded before useProject, so a look that comes while the project is being taken finds this
    // song already dealt with.
    listedSong = found.file;
    listedStamp = dawRunStamp();
    const auto dawId = dawIdOfLink();
    const auto how = pickOfDaw();

    if (found.file == controllerLink->projectFile())
    {
        // The list confirms the file in use, so its pick is raised to "open" and the newest-folder
        // display is cleared. A pick by hand stays one.
        if (how != ProjectPick::hand)
        {
            session.rememberProject (dawId, found.file, ProjectPick::open, {});
            showProjectFolder();
        }
        return;
    }

    // A pick by hand holds while the list still names the song it named at the pick.
    if (how == ProjectPick::hand && session.projectDawOpenFor (dawId) == found.file)
        return;

    juce::Logger::writeToLog ("HALVERIN: " + dawName + "'s open " + projectWord (projectKindOfDaw (dawId)) + " is " +
                              found.file.getFullPathName() + " (first in its recent list)");
    useProject (found.file, false, ProjectPick::open);
}

//==============================================================================
bool TolvenFollow::bitwigNameFits (const juce::String& name, const juce::File& file) const
{
    return file != juce::File() && sameName (file.getFileNameWithoutExtension(), name);
}

// Follows the project name reported by the script to a saved file. Returns true when a pick was
// passed on, which includes letting the old file go because none was found for the new name.
bool TolvenFollow::followProjectName()
{
    if (scriptLink == nullptr || scriptLink->projectKind() == 0)
        return false;

    const auto name = scriptLink->reportedProjectName().trim();
    const auto file = scriptLink->bitwigProjectFile();
    const bool fits = bitwigNameFits (name, file);
    const auto now = nowMs();

    // The name comes from the DAW itself, so the file found for it is taken as firmly as a choice
    // by hand.
    const auto take = [this] (const juce::File& found)
    {
        keepPersonsPick (found);
        useProject (found, true, ProjectPick::hand);
        return true;
    };

    // A file in use that doesn't fit the unchanged name skips this branch and is searched for at
    // once, without waiting for bitwigRecheckMs.
    if (name == bitwigName && (name.isEmpty() || file == juce::File() || fits))
    {
        // The same name: a later save may have moved the project.
        if (name.isEmpty() || (juce::int32) (now - bitwigLookTick) < theOptions.bitwigRecheckMs)
            return false;

        bitwigLookTick = now;
        const auto found = findBitwigProject (name);
        const auto inUse = projectInUse().file;

        // Another file of the same name wins only if it was saved later. When the file in use no
        // longer exists, any other one found is taken.
        if (found == juce::File() || found == inUse ||
            (inUse.existsAsFile() && found.getLastModificationTime() <= inUse.getLastModificationTime()))
            return false;

        juce::Logger::writeToLog ("TOLVEN: Bitwig Studio's project " + name + " was saved, as " +
                                  found.getFullPathName());
        return take (found);
    }

    // Stored before the search and the pick, so a call that comes in meanwhile sees the name as
    // known.
    bitwigName = name;
    bitwigLookTick = now;
    bitwigNameChangedTick = name.isNotEmpty() ? juce::jmax<juce::uint32> (now, 1) : 0;

    // The window says the name changed a moment ago until the hold has passed.
    if (bitwigNameChangedTick != 0 && !fits)
        after (theOptions.bitwigNameHoldMs + 20,
               [this, stamp = bitwigNameChangedTick]
               {
                   if (bitwigNameChangedTick == stamp && changeHook)
                       changeHook();
               });

    if (name.isEmpty() || fits)
        return false;

    const auto found = findBitwigProject (name);

    // Two empty files are equal as well, so a project that isn't found while none is in use ends
    // here.
    if (found == projectInUse().file)
        return false;

    juce::Logger::writeToLog (
        "TOLVEN: Bitwig Studio's project " + name +
        (found != juce::File() ? " is " + found.getFullPathName() : juce::String (" is not saved where TOLVEN looks")));
    // An empty result is passed on too: the file in use belongs to another project name, and
    // keeping it would play that project's chains.
    return take (found);
}

// Looks first among the settings folders and then, if nothing of that name is there, in the
// project folders. It returns an empty file when both fail.
juce::File TolvenFollow::findBitwigProject (const juce::String& name) const
{
    // The DAW whose saved projects are Bitwig Studio's, when no link names it.
    const juce::String bitwigId = projectLookOf (ProjectKind::Bitwig)->dawId;
    juce::Array<juce::File> settings;

    // The hook decides when there is one. If only the project folders are hooked, the settings
    // list stays empty and the search rests on those folders.
    if (theOptions.bitwigSettingsHook)
        settings = theOptions.bitwigSettingsHook (bitwigId);
    else if (!theOptions.projectFoldersHook)
        settings = bitwigProjectFolders ({});

    if (const auto listed = newestBitwigProjectNamed (name, settings); listed != juce::File())
        return listed;

    // This can be called without a link, in which case the fixed Bitwig id names the folders to
    // search.
    return bitwigProjectsIn (name, projectFolders (link != nullptr ? dawIdOfLink() : bitwigId));
}

} // namespace quorlin::tolven
