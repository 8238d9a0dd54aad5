// The DAWs' script folders: looks asked for on the message thread, run on the Setup's background
// runner and taken back on the message thread, and the scripts' installs.

#include "ui/controller/daw/ScriptFolders.h"

#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/FlScriptInstall.h"
#include "links/scripts/ScriptDawLink.h"
#include "model/records/ChainHelpers.h"
#include "ui/controller/daw/ScriptInstalls.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/WindowFactsCollect.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int dawScriptsWaitMs = 8000;
    constexpr int folderReadMs = 2000;
    // Filters the ids that moveOldScripts collects: an id that isn't in this list is never put
    // among the DAWs to be told of the new name.
    const char* const knownDawIds[] = {"reaper", "bitwig",     "live",      "fl-studio", "logic",
                                       "cubase", "studio-one", "pro-tools", "mackie"};
    // Indexed by script kind, 0 for REAPER and 1 for Bitwig Studio, so this order and that of the
    // prefixes below must stay the same. Callers check the kind before they index.
    const char* const currentScriptTags[] = {scriptVersions::reaper, scriptVersions::bitwig};
    const char* const scriptTagPrefixes[] = {"tolven-reaper-", "tolven-bitwig-"};
    // The script states that an install mends: none in place, or an earlier one.
    constexpr int earlierScriptState = 1;

    bool isKnownDaw (const juce::String& id)
    {
        for (auto* known : knownDawIds)
            if (id == known)
                return true;
        return false;
    }
} // namespace

ScriptFolders::ScriptFolders (Context c) : context (std::move (c)) {}

ScriptFolders::~ScriptFolders()
{
    // Messages still queued and a look still running hold a watch on this token and test it before
    // they touch the object, so it has to end before the members go.
    alive.end();
}

// With a runner this only asks for a look, so the marker set below still rests on the last look.
// checkScriptFolders sets it again once the new one is back.
void ScriptFolders::lookAtLiveScript()
{
    // With a background runner a disk look reads the script folders off this thread.
    if (context.setup.runInBackground)
        lookAtDisk (false, false);
    else if (context.setup.liveScriptOnDisk)
        takeLiveScript (context.setup.liveScriptOnDisk());
    else
        return;

    noteScriptBehind();
}

void ScriptFolders::lookAgain()
{
    if (context.setup.runInBackground)
    {
        lookAtDisk (false, false);
        return;
    }

    lookAtLiveScript();
    // Needed for a Setup that has no reader for Live's script: lookAtLiveScript then returns
    // before it sets the marker. Where it did set it, a second pass does no harm, as the marker is
    // worked out afresh each time.
    noteScriptBehind();
}

void ScriptFolders::takeLiveScript (const TolvenScriptOnDisk& script)
{
    context.extras.liveScriptFolder = script.folder;
    context.extras.liveScriptPresent = script.exists;
    context.extras.liveScriptTag = script.version;
}

void ScriptFolders::addScriptState (DawPageFacts& page) const
{
    const auto& dawId = page.dawId;
    const bool followed = context.follow.activeLink().dawId() == dawId;
    // Set before the branches, so a DAW without any further script state here still gets this
    // fact.
    page.scriptPutInPlace = scriptsPutThisRun.contains (dawId);

    if (dawId == "fl-studio")
    {
        flScriptState (page);
        return;
    }
    if (dawId == "cubase")
    {
        cubaseSetupState (page);
        return;
    }

    const auto kind = scriptDawKind (dawId);
    // Other DAWs leave here, which also keeps the index into the two-entry tag arrays below in
    // range.
    if (!kind.has_value() || (*kind != 0 && *kind != 1))
        return;

    const auto onDisk = scriptOnDiskFor (*kind);
    const juce::String current = currentScriptTags[*kind];
    page.scriptInstalled = onDisk.exists;
    page.scriptCurrent = onDisk.exists && onDisk.version == current;
    // The prefix is tested first, so a tag of another form is never taken for a newer script. If
    // the current tag were tolven-reaper-4, tolven-reaper-5 on disk would give scriptCurrent false
    // and scriptNewer true, and a tag without the prefix would give false for both.
    page.scriptNewer = onDisk.exists && onDisk.version.startsWith (scriptTagPrefixes[*kind]) &&
                       quorlin::platform::compareScriptVersions (onDisk.version, current) > 0;
    page.scriptStartsWithDaw = onDisk.startLine;
    // The link's state belongs to the followed DAW alone; the page of another DAW gets 0 rather
    // than a state that isn't its own.
    page.linkState = followed ? (int)context.follow.linkState() : 0;

    // The install's error texts are paths of what couldn't be read or written: the page shows it.
    if (const auto error = installErrorFor (dawId); error.isNotEmpty())
    {
        page.copyFailedFolder = error;
        // An error text that is no absolute path yields an empty File; the page then has the text
        // alone, without a folder label or path.
        if (const auto folder = installFailureFolder (error); folder != juce::File())
        {
            page.copyFailedFolderLabel = pathForDisplay (folder);
            page.copyFailedFolderPath = folder.getFullPathName();
        }
    }
}

void ScriptFolders::startDiskWork()
{
    if (context.setup.runInBackground)
    {
        lookAtDisk (true, false);
        return;
    }

    if (context.setup.startNotes)
        for (auto& note : context.setup.startNotes())
            juce::Logger::writeToLog (note);

    // dawNamesMoved is set by moveOldScripts, so once the move has been taken and saved, later
    // starts don't call the mover again.
    if (!context.settings.dawNamesMoved && context.setup.refreshDawScripts)
        moveOldScripts (context.setup.refreshDawScripts());
}

void ScriptFolders::putScriptsInPlace()
{
    if (!context.setup.dawScriptPlaces)
        return;

    if (context.setup.runInBackground)
    {
        lookAtDisk (false, true);
        return;
    }

    // The same work as a look with autoPlace, done at once on this thread. The list of scripts put
    // before goes in, and takeScriptsPut adds the new ones to it.
    takeScriptsPut (autoInstallDawScripts (context.setup.dawScriptPlaces(), context.extras.runningDaws,
                                           context.settings.dawScriptsPut));
}

void ScriptFolders::lookAtDisk (bool withStartSteps, bool autoPlace)
{
    if (!context.setup.runInBackground)
        return;

    // The wishes are noted before the busy test, so none is lost while a look runs. If (false,
    // false) and then (false, true) come in meanwhile, one further look follows, with autoPlace
    // and without the start's steps.
    lookWanted = true;
    nextWithStartSteps = nextWithStartSteps || withStartSteps;
    nextAutoPlace = nextAutoPlace || autoPlace;

    if (lookBusy)
        return;

    // Set already here and not at the launch: further requests made before the message arrives
    // then only add to the flags, and a single look serves them all.
    lookBusy = true;
    juce::MessageManager::callAsync (
        [this, token = alive.watch()]
        {
            if (token)
                launchDiskLook();
        });
}

void ScriptFolders::launchDiskLook()
{
    // Message thread only, with lookBusy already set by the caller. Everything the runner needs is
    // copied into the job here, because the look must not reach into the settings or extras from
    // another thread.
    auto job = std::make_shared<DiskLookJob>();
    // Taking and clearing the wishes in one step means that whatever is asked for from now on
    // counts for the next look, not for this one.
    job->result.withStartSteps = std::exchange (nextWithStartSteps, false);
    job->result.autoPlace = std::exchange (nextAutoPlace, false);
    lookWanted = false;

    if (job->result.withStartSteps)
    {
        // The notes and the name mover are handed over only for a look with the start's steps;
        // otherwise the job's functions stay empty.
        job->startWork = context.setup.startNotes;
        if (!context.settings.dawNamesMoved)
            job->nameMover = context.setup.refreshDawScripts;
    }

    if (job->result.autoPlace)
        job->autoPlaces = context.setup.dawScriptPlaces;

    // Lists as they stand at the launch. A DAW that starts while the look runs is not seen by it.
    job->runningDaws = context.extras.runningDaws;
    job->putBefore = context.settings.dawScriptsPut;
    job->liveReader = context.setup.liveScriptOnDisk;
    job->flReader = context.setup.flScriptOnDisk;
    job->cubaseReader = context.setup.cubaseScriptOnDisk;
    job->scriptFolder = [] (int kind) { return dawScriptFolder (kind); };
    job->readMs = folderReadMs;
    job->placeMs = dawScriptsWaitMs;

    // Opening a folder may block while the system asks the user, so the look runs off the
    // message thread, touches only the job's copies and comes back through a message.
    context.setup.runInBackground (
        [this, job, token = alive.watch()]
        {
            // No member may be used here: the object can be gone while the job, held by
            // shared_ptr, lives on until the last callback lets go of it.
            runDiskLook (*job);

            juce::MessageManager::callAsync (
                [this, job, token]
                {
                    if (token)
                        checkScriptFolders (job);
                });
        });
}

// Takes a finished look on the message thread. The order matters: the result is stored first, then
// what is derived from it is set, then lookBusy is cleared and a waiting request launched, and the
// window is refreshed last.
void ScriptFolders::checkScriptFolders (const std::shared_ptr<DiskLookJob>& job)
{
    for (auto& line : job->result.lines)
        juce::Logger::writeToLog (line);

    // The flag is tested again, as the job was filled earlier and the move is to be taken only
    // once.
    if (job->result.nameMove.has_value() && !context.settings.dawNamesMoved)
        moveOldScripts (*job->result.nameMove);

    // The start's chores are tried again by the next look, whenever that comes.
    if (job->result.notFinished)
        nextWithStartSteps = true;

    auto fresh = job->result;
    // For folders that didn't answer this time, the state from the look before is carried over.
    // The first look has nothing to carry over.
    if (haveLastLook)
        keepLastWhereWaiting (fresh, lastLook);

    // A copy, so it stays usable after fresh is moved into lastLook below.
    const auto refused = fresh.put.has_value() ? fresh.put->refused : juce::StringArray();
    context.extras.waitingToOpenText = waitingToOpenText (fresh.waiting, refused, scriptFoldersInDocuments());
    context.extras.waitingDaws = fresh.waiting;

    if (!fresh.waiting.isEmpty() || !refused.isEmpty())
        juce::Logger::writeToLog ("HALVERIN: script folders waiting: " + fresh.waiting.joinIntoString (", ") +
                                  "; refused: " + refused.joinIntoString (", "));

    // Has to come before noteScriptBehind, which gets the scripts' state from lastLook through
    // scriptOnDiskFor.
    lastLook = std::move (fresh);
    haveLastLook = true;

    if (lastLook.put.has_value())
        takeScriptsPut (*lastLook.put);

    // Without a reader the look has no state of Live's script to give, and the extras keep what
    // they had.
    if (context.setup.liveScriptOnDisk)
        takeLiveScript (lastLook.live);

    noteScriptBehind();
    ++diskLooks;
    lookBusy = false;

    // Requests that came while this look ran are served now by one more. No extra message is
    // needed first, since they have already gathered.
    if (lookWanted)
    {
        lookBusy = true;
        launchDiskLook();
    }

    context.refresh();
}

void ScriptFolders::takeScriptsPut (const DawScriptsPut& result)
{
    // The lines are logged even when nothing was put, so refusals and failures show up in the log
    // too.
    for (auto& line : result.lines)
        juce::Logger::writeToLog (line);

    if (result.put.isEmpty())
        return;

    for (auto& id : result.put)
    {
        // Two lists with different lives: the settings' one is saved and tells later runs what was
        // ever put, while the other covers this run only and feeds the window's text.
        context.settings.dawScriptsPut.addIfNotAlreadyThere (id);
        scriptsPutThisRun.addIfNotAlreadyThere (id);
    }

    // Built from all scripts put in this run, not only from this result, so a second round adds to
    // the text instead of replacing it.
    context.extras.scriptsPutText = scriptsPutText (scriptsPutThisRun);
    context.saveSettings();

    // With a background runner the look that brought the result reads Live's script itself.
    if (context.setup.runInBackground)
        return;

    if (context.setup.liveScriptOnDisk)
        takeLiveScript (context.setup.liveScriptOnDisk());
    noteScriptBehind();
}

void ScriptFolders::moveOldScripts (const DawNameMove& move)
{
    // A copy, taken before the list is overwritten below; it is what tells newly found DAWs from
    // those already waiting to be told.
    const auto before = context.extras.dawNamesToTell;
    juce::StringArray toTell;

    // DAWs seen connected come first, then those where old scripts were found; a DAW in both is
    // kept once.
    for (const auto& list : {context.extras.linksSeen, move.found})
        for (auto& id : list)
            if (isKnownDaw (id))
                toTell.addIfNotAlreadyThere (id);

    // With dawNamesChecked set, reaper in the earlier list and reaper and live in toTell, only
    // live lands here. Without that flag the list stays empty.
    juce::StringArray knewOther;
    if (context.settings.dawNamesChecked)
        for (auto& id : toTell)
            if (!before.contains (id))
                knewOther.add (id);

    context.extras.dawNamesToTell = context.settings.dawNamesToTell = toTell;
    context.extras.dawNamesWereFenwix = context.settings.dawNamesWereFenwix = knewOther;
    // The other DAWs are told of the new name again, also at the next start: the flag is kept.
    context.extras.otherDawNamesSaid = context.settings.otherDawNamesSaid = false;
    // Stops both startDiskWork and later looks from moving again. It is saved together with the
    // lists, so a restart finds either all of it or none.
    context.settings.dawNamesMoved = true;

    juce::Logger::writeToLog ("TOLVEN: DAW names: old scripts found " + move.found.joinIntoString (",") + ", moved " +
                              move.moved.joinIntoString (",") + ", old left " + move.leftBehind.joinIntoString (",") +
                              "; to tell " + toTell.joinIntoString (",") + " (" + knewOther.joinIntoString (",") +
                              " knew FENWIX)");
    context.saveSettings();
}

void ScriptFolders::noteDawNameMoves (bool log)
{
    const auto dawId = context.follow.activeLink().dawId();

    // Makes repeated calls cheap: after the first one the id is gone, and nothing is logged or
    // saved again.
    if (!context.extras.dawNamesToTell.contains (dawId))
        return;

    context.extras.dawNamesToTell.removeString (dawId);
    context.extras.dawNamesWereFenwix.removeString (dawId);
    context.settings.dawNamesToTell = context.extras.dawNamesToTell;
    context.settings.dawNamesWereFenwix = context.extras.dawNamesWereFenwix;

    if (log)
        juce::Logger::writeToLog ("TOLVEN: DAW names: " + dawId + " is set up under the new name; still to tell " +
                                  context.extras.dawNamesToTell.joinIntoString (","));
    context.saveSettings();
}

juce::StringArray ScriptFolders::scriptFoldersInDocuments() const
{
    juce::StringArray inDocuments;

    if (!context.setup.dawScriptPlaces)
        return inDocuments;

    // Kept in a local because the table below holds pointers into it.
    const auto places = context.setup.dawScriptPlaces();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const std::pair<const juce::File*, const char*> folders[] = {{&places.liveUserLibrary, "live"},
                                                                 {&places.flHardware, "fl-studio"},
                                                                 {&places.reaperFolder, "reaper"},
                                                                 {&places.bitwigFolder, "bitwig"},
                                                                 {&places.cubaseFolder, "cubase"}};

    // An unset folder is skipped. A folder counts at any depth below Documents, but Documents
    // itself does not count as its own child.
    for (const auto& [folder, id] : folders)
        if (*folder != juce::File() && folder->isAChildOf (documents))
            inDocuments.add (id);

    return inDocuments;
}

void ScriptFolders::noteScriptBehind()
{
    // Cleared first, so every early return below leaves the marker off, for instance after the
    // followed DAW has changed.
    context.extras.scriptOldMarker = false;

    auto& link = context.follow.activeLink();
    if (dynamic_cast<ScriptDawLink*> (&link) == nullptr ||
        context.follow.linkState() != LiveLinkState::otherScriptVersion)
        return;

    // The DAW runs an older script, and the one on disk isn't the current one either.
    if (const auto kind = scriptDawKind (link.dawId()); kind.has_value())
        context.extras.scriptOldMarker = scriptNeed (*kind, scriptOnDiskFor (*kind), 3) == 1;
}

DawScriptOnDisk ScriptFolders::scriptOnDiskFor (int kind) const
{
    // Without a runner each call reads the disk anew; with one, only the stored look is used and
    // this thread never waits for a folder.
    if (!context.setup.runInBackground)
        return reaperScriptState (kind, dawScriptFolder (kind));

    if (haveLastLook)
        if (const auto found = lastLook.scripts.find (kind == 0 ? "reaper" : "bitwig"); found != lastLook.scripts.end())
            return found->second;

    // Before the first look, or when the look has no entry for this script, the caller gets a
    // default state rather than a fresh read.
    return {};
}

void ScriptFolders::installScriptFor (const juce::String& dawId)
{
    const auto kind = scriptDawKind (dawId);
    if (!kind.has_value() || (*kind != 0 && *kind != 1))
        return;

    // Reading a folder that doesn't answer would hold the window until it does.
    if (lookAgainWhileWaiting (dawId))
        return;

    const auto folder = dawScriptFolder (*kind);
    // Read directly even when a runner is there, so the decision rests on the disk as it is now
    // and not on an older look. That is why the waiting folders are sorted out first.
    const auto onDisk = reaperScriptState (*kind, folder);
    const int linkState = context.follow.activeLink().dawId() == dawId ? (int)context.follow.linkState() : 0;

    // A newer script, the current one in place and started, a restart due or a link that answers.
    if (scriptNeed (*kind, onDisk, linkState) >= 2)
        return;

    juce::String error;
    if (quorlin::platform::installReaperOrBitwigScript (*kind, quorlin::platform::bundledScriptFile (*kind), folder,
                                                        error))
    {
        // Success drops the earlier error, and with it the failure on the DAW's page; a failure
        // below replaces the text of the one before.
        installErrors.erase (dawId);
        noteInstalledWhileRunning (dawId);
    }
    else
    {
        installErrors[dawId] = error;
    }

    juce::Logger::writeToLog ("TOLVEN: TOLVEN's script for " + dawId +
                              (error.isEmpty() ? juce::String (" installed") : " not installed: " + error));

    if (context.setup.runInBackground)
    {
        // Brings the stored look up to date; until it returns, the page still shows the state from
        // before the install.
        lookAtDisk (false, false);
    }
    else if (context.setup.liveScriptOnDisk)
    {
        takeLiveScript (context.setup.liveScriptOnDisk());
        noteScriptBehind();
    }

    context.refresh();
}

void ScriptFolders::noteInstalledWhileRunning (const juce::String& dawId)
{
    if (context.extras.runningDaws.contains (dawId))
        context.extras.scriptWhileRunning.addIfNotAlreadyThere (dawId);
}

juce::String ScriptFolders::installErrorFor (const juce::String& dawId) const
{
    const auto found = installErrors.find (dawId);
    return found != installErrors.end() ? found->second : juce::String();
}

void ScriptFolders::installLiveScript()
{
    if (!context.setup.installLiveScript || lookAgainWhileWaiting ("live"))
        return;

    // The outcome is stored on every attempt, so a success clears an earlier failure.
    const bool installed = context.setup.installLiveScript();
    context.extras.liveScriptInstallFailed = !installed;
    if (installed)
        noteInstalledWhileRunning ("live");

    // The window shows what the install left on disk, from the look after it.
    lookAgain();
    context.refresh();
}

bool ScriptFolders::lookAgainWhileWaiting (const juce::String& dawId)
{
    // A folder the last look found not answering is touched only once a look reads it again.
    if (!context.setup.runInBackground || !haveLastLook || !lastLook.waiting.contains (dawId))
        return false;

    // The install that was asked for is dropped, not queued: the caller returns on true, and the
    // user has to ask again once the folder answers.
    lookAtDisk (false, false);
    context.refresh();
    return true;
}

void ScriptFolders::installFlOrCubaseScript (const juce::String& dawId)
{
    // Any id other than cubase is handled as FL Studio, so callers must pass one of these two.
    const bool cubase = dawId == "cubase";
    const auto& install = cubase ? context.setup.installCubaseScript : context.setup.installFlScript;
    if (!install)
        return;

    // The state the window shows: with a background runner the last disk look's, so a folder
    // that doesn't answer never holds this thread.
    DawPageFacts page;
    // A scratch page, used only to get scriptState by the same path as the real page, so the
    // install and the window agree on whether one is due.
    page.dawId = dawId;
    if (cubase)
        cubaseSetupState (page);
    else
        flScriptState (page);
    // States 0 and 1 go on to the install; from 2 upwards nothing is written and the window isn't
    // refreshed.
    if (page.scriptState > earlierScriptState)
        return;

    if (lookAgainWhileWaiting (dawId))
        return;

    const bool installed = install();
    (cubase ? cubaseInstallFailed : flInstallFailed) = !installed;
    if (installed)
        noteInstalledWhileRunning (dawId);
    // Without a runner no new read is needed here, as the state functions call the Setup's reader
    // each time a page is filled.
    if (context.setup.runInBackground)
        lookAtDisk (false, false);
    context.refresh();
}

void ScriptFolders::flScriptState (DawPageFacts& page) const
{
    // Stays at its default before the first look or without a reader, and the status is then
    // worked out from that.
    quorlin::platform::FlScriptOnDisk onDisk;
    if (context.setup.runInBackground)
    {
        if (haveLastLook)
            onDisk = lastLook.fl;
    }
    else if (context.setup.flScriptOnDisk)
        onDisk = context.setup.flScriptOnDisk();

    juce::String told;
    bool answering = false;
    const FlScriptState* running = nullptr;
    // What a running script told counts only while FL Studio is the followed DAW; otherwise told
    // stays empty and answering false.
    if (context.follow.activeLink().dawId() == "fl-studio")
        if (const auto* link = context.follow.controllerDawLink())
        {
            running = link->scriptState();
            told = running != nullptr ? running->version : juce::String();
            answering = link->scriptAnswering();
        }

    page.usesOwnScript = true;
    page.scriptState = quorlin::platform::flScriptStatus (onDisk, told, answering);
    // A DAW that runs another version than the one on disk is named by the one it runs.
    page.scriptVersionText = page.scriptState == 4 && running != nullptr ? told : onDisk.version;

    page.scriptCopyFailed = flInstallFailed;
    if (flInstallFailed)
    {
        // The folder that holds the script's own one is shown: for Hardware/Script that is
        // Hardware. If the disk state names no folder, the platform's hardware folder stands in.
        const auto folder =
            onDisk.folder != juce::File() ? onDisk.folder.getParentDirectory() : quorlin::platform::flHardwareFolder();
        page.copyFailedFolderLabel = pathForDisplay (folder);
        page.copyFailedFolderPath = folder.getFullPathName();
    }
}

void ScriptFolders::cubaseSetupState (DawPageFacts& page) const
{
    CubaseScriptOnDisk onDisk;
    if (context.setup.runInBackground)
    {
        if (haveLastLook)
            onDisk = lastLook.cubase;
    }
    else if (context.setup.cubaseScriptOnDisk)
        onDisk = context.setup.cubaseScriptOnDisk();

    juce::String told;
    bool connected = false;
    if (context.follow.activeLink().dawId() == "cubase")
        if (const auto* link = context.follow.controllerDawLink())
        {
            // The link may have no Cubase side; told then stays empty, while connected is still
            // asked of the link itself.
            if (const auto* side = link->cubaseLink())
                told = side->toldScriptVersion();
            connected = link->cubaseScriptConnected();
        }

    page.usesOwnScript = true;
    page.scriptState = cubaseScriptState (onDisk, told, connected);

    page.scriptCopyFailed = cubaseInstallFailed;
    if (cubaseInstallFailed)
    {
        const auto folder = cubaseScriptFolder ("Cubase");
        page.copyFailedFolderLabel = pathForDisplay (folder);
        page.copyFailedFolderPath = folder.getFullPathName();
    }
}

} // namespace quorlin::tolven::ui
