// What one DAW's page and its notices are made from: the session's choices for the DAW, whether
// it is followed, runs and holds an interface, its project, and its script as the last disk look
// (or a read now) found it.

#include "ui/controller/TolvenController.h"

#include "follow/DawTable.h"
#include "follow/ProjectWatch.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/ScriptDawLink.h"
#include "model/records/ChainHelpers.h"
#include "ui/controller/daw/ScriptInstalls.h"
#include "ui/windowtexts/DawPage.h"

namespace quorlin::tolven::ui
{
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

    page.tryAgain = newWindow && page.linked && tryIt.openDaw().isEmpty();
    page.stepsShown = theDawPage.stepsShown() && thePages.openPageNumber() == 3 && theDawPage.daw() == dawId;
    page.videoProblem = theDawPage.videoProblemFor (dawId);

    const auto& watched = factsCollector.extras();
    page.dawRuns = watched.runningDaws.contains (dawId);
    page.restartToFindScript = watched.scriptWhileRunning.contains (dawId);

    for (const auto& entry : session.interfaceList())
        if (entry.heldBy.isNotEmpty() && dawIdOfProcess (entry.heldBy) == dawId)
            page.dawUsesDriver = true;

    if (followed)
        takeProjectStatus (page, follow.projectStatus(), juce::Time::getCurrentTime());

    scripts.addScriptState (page);
    return page;
}

} // namespace quorlin::tolven::ui
