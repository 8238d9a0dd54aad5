// The controller's looks at the DAWs' script folders: asked for on the message thread, run on
// the Setup's background runner, taken back on the message thread.

#include "ui/TolvenController.h"

#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/ScriptDawLink.h"
#include "model/records/ChainHelpers.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int dawScriptsWaitMs = 8000;
    constexpr int folderReadMs = 2000;
    // The ids moveOldScripts accepts; others found on disk or among the links seen are dropped.
    const char* const knownDawIds[] = {"reaper", "bitwig",     "live",      "fl-studio", "logic",
                                       "cubase", "studio-one", "pro-tools", "mackie"};

    bool isKnownDaw (const juce::String& id)
    {
        for (auto* known : knownDawIds)
            if (id == known)
                return true;
        return false;
    }
} // namespace

// With a background runner the start's steps become part of a disk look; without one they run
// here, before the call returns.
void TolvenController::startDiskWork()
{
    if (theSetup.runInBackground)
    {
        lookAtDisk (true, false);
        return;
    }

    if (theSetup.startNotes)
        for (auto& note : theSetup.startNotes())
            juce::Logger::writeToLog (note);

    if (!settings.dawNamesMoved && theSetup.refreshDawScripts)
        moveOldScripts (theSetup.refreshDawScripts());
}

// Both ways end in takeScriptsPut: directly here, or through checkScriptFolders once a look has
// come back.
void TolvenController::putScriptsInPlace()
{
    if (!theSetup.dawScriptPlaces)
        return;

    if (theSetup.runInBackground)
    {
        lookAtDisk (false, true);
        return;
    }

    takeScriptsPut (autoInstallDawScripts (theSetup.dawScriptPlaces(), processes.extras().runningDaws, dawScriptsPut));
}

// Gathers requests so that only one look runs at a time. The flags add up until a launch takes
// them: a start look and an automatic placing asked for in the same message give one look that
// does both.
void TolvenController::lookAtDisk (bool withStartSteps, bool autoPlace)
{
    if (!theSetup.runInBackground)
        return;

    lookWanted = true;
    nextWithStartSteps = nextWithStartSteps || withStartSteps;
    nextAutoPlace = nextAutoPlace || autoPlace;

    if (lookBusy)
        return;

    // Raised before the message is posted, so a second request made meanwhile doesn't post a
    // second launch. The controller may be gone when the message arrives, hence the token is
    // tested before anything else.
    lookBusy = true;
    juce::MessageManager::callAsync (
        [this, token = alive.watch()]
        {
            if (token)
                launchDiskLook();
        });
}

void TolvenController::launchDiskLook()
{
    // Shared by the background task and the message that brings the result back, so it lives until
    // the last of them is done.
    auto job = std::make_shared<DiskLookJob>();
    // Taking the flags and clearing lookWanted marks the line between looks: whatever is asked
    // from here on belongs to the next one.
    job->result.withStartSteps = std::exchange (nextWithStartSteps, false);
    job->result.autoPlace = std::exchange (nextAutoPlace, false);
    lookWanted = false;

    if (job->result.withStartSteps)
    {
        job->startWork = theSetup.startNotes;
        if (!settings.dawNamesMoved)
            job->nameMover = theSetup.refreshDawScripts;
    }

    if (job->result.autoPlace)
        job->autoPlaces = theSetup.dawScriptPlaces;

    job->runningDaws = processes.extras().runningDaws;
    job->putBefore = dawScriptsPut;
    job->liveReader = theSetup.liveScriptOnDisk;
    job->flReader = theSetup.flScriptOnDisk;
    job->cubaseReader = theSetup.cubaseScriptOnDisk;
    job->scriptFolder = [] (int kind) { return dawScriptFolder (kind); };
    job->readMs = folderReadMs;
    job->placeMs = dawScriptsWaitMs;

    // Opening a folder may block while the system asks the user, so the look runs off the
    // message thread, touches only the job's copies and comes back through a message.
    theSetup.runInBackground (
        [this, job, token = alive.watch()]
        {
            runDiskLook (*job);

            juce::MessageManager::callAsync (
                [this, job, token]
                {
                    if (token)
                        checkScriptFolders (job);
                });
        });
}

void TolvenController::checkScriptFolders (const std::shared_ptr<DiskLookJob>& job)
{
    for (auto& line : job->result.lines)
        juce::Logger::writeToLog (line);

    // Tested again on return, because the move is applied only once and the setting may have
    // changed since the launch.
    if (job->result.nameMove.has_value() && !settings.dawNamesMoved)
        moveOldScripts (*job->result.nameMove);

    // The start's chores are tried again by the next look, whenever that comes.
    if (job->result.notFinished)
        nextWithStartSteps = true;

    // The merge with the last look works on a copy, and is left out until there is an earlier look
    // to merge with.
    auto fresh = job->result;
    if (haveLastLook)
        keepLastWhereWaiting (fresh, lastLook);

    const auto refused = fresh.put.has_value() ? fresh.put->refused : juce::StringArray();
    auto& extras = processes.extras();
    extras.waitingToOpenText = waitingToOpenText (fresh.waiting, refused, scriptFoldersInDocuments());
    extras.waitingDaws = fresh.waiting;

    if (!fresh.waiting.isEmpty() || !refused.isEmpty())
        juce::Logger::writeToLog ("HALVERIN: script folders waiting: " + fresh.waiting.joinIntoString (", ") +
                                  "; refused: " + refused.joinIntoString (", "));

    // Stored before noteScriptBehind below, which reads the scripts' state from lastLook through
    // scriptOnDiskFor.
    lastLook = std::move (fresh);
    haveLastLook = true;

    if (lastLook.put.has_value())
        takeScriptsPut (*lastLook.put);

    if (theSetup.liveScriptOnDisk)
    {
        extras.liveScriptFolder = lastLook.live.folder;
        extras.liveScriptPresent = lastLook.live.exists;
        extras.liveScriptTag = lastLook.live.version;
    }

    noteScriptBehind();
    ++diskLooks;
    lookBusy = false;

    // Only a request made during the look starts another at once. Unfinished start steps raise
    // nextWithStartSteps alone, so a folder that stays shut can't make the looks run in a circle.
    if (lookWanted)
    {
        lookBusy = true;
        launchDiskLook();
    }

    refresh();
}

// The result's lines are logged even when nothing was put in place; the text and the settings
// change only when something was.
void TolvenController::takeScriptsPut (const DawScriptsPut& result)
{
    for (auto& line : result.lines)
        juce::Logger::writeToLog (line);

    if (result.put.isEmpty())
        return;

    for (auto& id : result.put)
    {
        // dawScriptsPut is handed to the next placing as what was put before, while
        // scriptsPutThisRun feeds only the text. Both skip ids they already hold, so taking the
        // same result twice adds nothing.
        dawScriptsPut.addIfNotAlreadyThere (id);
        scriptsPutThisRun.addIfNotAlreadyThere (id);
    }

    processes.extras().scriptsPutText = scriptsPutText (scriptsPutThisRun);
    saveWindowSettings();
}

// Builds the list of DAWs to tell about from the links seen and the scripts found, without
// duplicates. With live to tell before, live seen and reaper found, the new list is live and
// reaper; reaper alone also goes into knewOther, and only if the names had been checked earlier.
void TolvenController::moveOldScripts (const DawNameMove& move)
{
    auto& extras = processes.extras();
    const auto before = extras.dawNamesToTell;
    juce::StringArray toTell;

    for (const auto& list : {extras.linksSeen, move.found})
        for (auto& id : list)
            if (isKnownDaw (id))
                toTell.addIfNotAlreadyThere (id);

    juce::StringArray knewOther;
    if (settings.dawNamesChecked)
        for (auto& id : toTell)
            if (!before.contains (id))
                knewOther.add (id);

    // The extras and the settings get the same lists here, and noteDawNameMoves shortens both
    // alike, so they stay in step.
    extras.dawNamesToTell = settings.dawNamesToTell = toTell;
    extras.dawNamesWereFenwix = settings.dawNamesWereFenwix = knewOther;
    extras.otherDawNamesSaid = false;
    settings.dawNamesMoved = true;

    juce::Logger::writeToLog ("TOLVEN: DAW names: old scripts found " + move.found.joinIntoString (",") + ", moved " +
                              move.moved.joinIntoString (",") + ", old left " + move.leftBehind.joinIntoString (",") +
                              "; to tell " + toTell.joinIntoString (",") + " (" + knewOther.joinIntoString (",") +
                              " knew FENWIX)");
    saveWindowSettings();
}

// Strikes the active link's DAW off both lists. When it isn't waiting to be told, nothing is
// written, so repeated calls don't save the settings again.
void TolvenController::noteDawNameMoves (bool log)
{
    auto& extras = processes.extras();
    const auto dawId = follow.activeLink().dawId();

    if (!extras.dawNamesToTell.contains (dawId))
        return;

    extras.dawNamesToTell.removeString (dawId);
    extras.dawNamesWereFenwix.removeString (dawId);
    settings.dawNamesToTell = extras.dawNamesToTell;
    settings.dawNamesWereFenwix = extras.dawNamesWereFenwix;

    if (log)
        juce::Logger::writeToLog ("TOLVEN: DAW names: " + dawId + " is set up under the new name; still to tell " +
                                  extras.dawNamesToTell.joinIntoString (","));
    saveWindowSettings();
}

juce::StringArray TolvenController::scriptFoldersInDocuments() const
{
    juce::StringArray inDocuments;

    if (!theSetup.dawScriptPlaces)
        return inDocuments;

    const auto places = theSetup.dawScriptPlaces();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The pointers refer to the local places, which must outlive the loop below.
    const std::pair<const juce::File*, const char*> folders[] = {{&places.liveUserLibrary, "live"},
                                                                 {&places.flHardware, "fl-studio"},
                                                                 {&places.reaperFolder, "reaper"},
                                                                 {&places.bitwigFolder, "bitwig"},
                                                                 {&places.cubaseFolder, "cubase"}};

    // A folder that isn't set is skipped. Any depth below Documents counts, but Documents itself
    // doesn't.
    for (const auto& [folder, id] : folders)
        if (*folder != juce::File() && folder->isAChildOf (documents))
            inDocuments.add (id);

    return inDocuments;
}

void TolvenController::noteScriptBehind()
{
    auto& extras = processes.extras();
    // Cleared first, so each early return leaves the marker off, also after the active link has
    // changed.
    extras.scriptOldMarker = false;

    auto& link = follow.activeLink();
    if (dynamic_cast<ScriptDawLink*> (&link) == nullptr || follow.linkState() != LiveLinkState::otherScriptVersion)
        return;

    // The DAW runs an older script, and the one on disk isn't the current one either.
    if (const auto kind = scriptDawKind (link.dawId()); kind.has_value())
        extras.scriptOldMarker = scriptNeed (*kind, scriptOnDiskFor (*kind), 3) == 1;
}

// With a background runner the message thread doesn't read the folder but answers from the last
// look; the state is empty until a look has brought an entry for that DAW. Kind 0 is reaper, any
// other kind is looked up as bitwig.
DawScriptOnDisk TolvenController::scriptOnDiskFor (int kind) const
{
    if (!theSetup.runInBackground)
        return reaperScriptState (kind, dawScriptFolder (kind));

    if (haveLastLook)
        if (const auto found = lastLook.scripts.find (kind == 0 ? "reaper" : "bitwig"); found != lastLook.scripts.end())
            return found->second;

    return {};
}

} // namespace quorlin::tolven::ui
