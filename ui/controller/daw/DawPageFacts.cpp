// What one DAW's page and its notices are made from: the session's choices for the DAW, whether
// it is followed, runs and holds an interface, its project, and its script as the last disk look
// (or a read now) found it.

#include "ui/TolvenController.h"

#include "follow/DawTable.h"
#include "follow/ProjectWatch.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/ScriptDawLink.h"
#include "model/records/ChainHelpers.h"
#include "ui/controller/daw/ScriptInstalls.h"
#include "ui/texts/DawPage.h"

namespace quorlin::tolven::ui
{
namespace
{
    const char* const currentScriptTags[] = {scriptVersions::reaper, scriptVersions::bitwig};
    const char* const scriptTagPrefixes[] = {"tolven-reaper-", "tolven-bitwig-"};
} // namespace

DawPageFacts TolvenController::dawScriptStatus (const juce::String& dawId)
{
    DawPageFacts page;
    page.dawId = dawId;

    const auto* daw = findControllerDaw (dawId);
    if (daw == nullptr)
        return page;

    page.units = session.controllerUnits();
    page.namesOnLowerRow = session.controllerNameRowsFor (dawId).value_or (daw->nameRowsByDefault);
    page.muteSwitchedForYou = session.controllerMutesTracksFor (dawId);

    const bool followed = follow.activeLink().dawId() == dawId;
    page.linked = followed && follow.linkState() == LiveLinkState::connected;

    if (dawId == "pro-tools" && followed)
    {
        const auto* link = follow.controllerDawLink();
        page.proToolsScripting = link != nullptr && link->proToolsAnswers();
        page.proToolsSilent = proToolsSilentTooLong();
    }

    page.tryAgain = newWindow && page.linked && tryItKey.isEmpty();
    page.stepsShown = dawStepsShown && openPage == 3 && pageDawId == dawId;
    page.videoProblem = videoProblemDaw == dawId ? videoProblemKind : 0;

    const auto& watched = processes.extras();
    page.dawRuns = watched.runningDaws.contains (dawId);
    page.restartToFindScript = watched.scriptWhileRunning.contains (dawId);
    page.scriptPutInPlace = scriptsPutThisRun.contains (dawId);

    for (const auto& entry : session.interfaceList())
        if (entry.heldBy.isNotEmpty() && dawIdOfProcess (entry.heldBy) == dawId)
            page.dawUsesDriver = true;

    if (followed)
        takeProjectStatus (page, follow.projectStatus(), juce::Time::getCurrentTime());

    if (dawId == "fl-studio")
    {
        flScriptState (page);
        return page;
    }
    if (dawId == "cubase")
    {
        cubaseSetupState (page);
        return page;
    }

    const auto kind = scriptDawKind (dawId);
    if (!kind.has_value() || (*kind != 0 && *kind != 1))
        return page;

    const auto onDisk = scriptOnDiskFor (*kind);
    const juce::String current = currentScriptTags[*kind];
    page.scriptInstalled = onDisk.exists;
    page.scriptCurrent = onDisk.exists && onDisk.version == current;
    page.scriptNewer = onDisk.exists && onDisk.version.startsWith (scriptTagPrefixes[*kind]) &&
                       quorlin::platform::compareScriptVersions (onDisk.version, current) > 0;
    page.scriptStartsWithDaw = onDisk.startLine;
    page.linkState = followed ? (int)follow.linkState() : 0;

    // The install's error texts are paths of what couldn't be read or written: the page shows it.
    if (const auto error = installErrorFor (dawId); error.isNotEmpty())
    {
        page.copyFailedFolder = error;
        if (const auto folder = installFailureFolder (error); folder != juce::File())
        {
            page.copyFailedFolderLabel = pathForDisplay (folder);
            page.copyFailedFolderPath = folder.getFullPathName();
        }
    }
    return page;
}

void TolvenController::flScriptState (DawPageFacts& page) const
{
    quorlin::platform::FlScriptOnDisk onDisk;
    if (theSetup.runInBackground)
    {
        if (haveLastLook)
            onDisk = lastLook.fl;
    }
    else if (theSetup.flScriptOnDisk)
        onDisk = theSetup.flScriptOnDisk();

    juce::String told;
    bool answering = false;
    const FlScriptState* running = nullptr;
    if (follow.activeLink().dawId() == "fl-studio")
        if (const auto* link = follow.controllerDawLink())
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
        const auto folder =
            onDisk.folder != juce::File() ? onDisk.folder.getParentDirectory() : quorlin::platform::flHardwareFolder();
        page.copyFailedFolderLabel = pathForDisplay (folder);
        page.copyFailedFolderPath = folder.getFullPathName();
    }
}

void TolvenController::cubaseSetupState (DawPageFacts& page) const
{
    CubaseScriptOnDisk onDisk;
    if (theSetup.runInBackground)
    {
        if (haveLastLook)
            onDisk = lastLook.cubase;
    }
    else if (theSetup.cubaseScriptOnDisk)
        onDisk = theSetup.cubaseScriptOnDisk();

    juce::String told;
    bool connected = false;
    if (follow.activeLink().dawId() == "cubase")
        if (const auto* link = follow.controllerDawLink())
        {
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
