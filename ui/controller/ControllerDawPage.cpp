// The DAW page: one DAW's set-up steps, its script and its settings, opened from the settings
// page, a set-up step or a notice, rebuilt from fresh facts at every refresh.

#include "ui/controller/ControllerDawPage.h"

#include "session/TolvenSession.h"
#include "ui/controller/daw/ScriptFolders.h"
#include "ui/controller/daw/TryItGuide.h"
#include "ui/face/TolvenFace.h"

#include "app/base/TolvenLog.h"
#include "follow/DawTable.h"
#include "follow/TolvenFollow.h"
#include "readers/ProjectFiles.h"
#include "ui/controller/MenuRows.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/SetUpWords.h"

#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    using Link = ListRow::Link;
    constexpr int pictureRow = 8;
    // What moveSetupStep accepts; only moveTo reads the index. Its range check needs these to run
    // from moveBefore to moveTo without gaps.
    constexpr int moveBefore = 0, moveAfter = 1, moveTo = 2;

    // Steps are found by key because the list is built anew at each use and a step's place in it
    // may shift. The result is -1 when no step has the key, so callers test it before indexing.
    int placeOfKey (const std::vector<DawStepItem>& steps, const juce::String& key)
    {
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].key == key)
                return (int)i;
        return -1;
    }
} // namespace

ControllerDawPage::ControllerDawPage (Context c) : context (std::move (c)) {}

ControllerDawPage::~ControllerDawPage()
{
    // A menu can outlast the page; once the token has ended, the handler pageMenu wraps no longer
    // calls into this object.
    alive.end();
}

// Readies the page's state for one DAW but draws nothing; show does that. The id is set first
// because followedProject and pageState both read it.
void ControllerDawPage::enter (const juce::String& dawId)
{
    pageDawId = dawId;
    // Each opening starts folded: steps shown or help opened on an earlier visit would hide the
    // settings and the project's row that the page opens for.
    dawStepsShown = false;
    dawMoreHelp = false;
    // The project already followed counts as seen, so takeNewProject reacts only to one that comes
    // after the page was opened.
    projectSeen = followedProject();
    // The face's own walk hands its step to the page of the DAW it walks through.
    if (context.newWindow() && dawId == context.factsDawId())
    {
        const auto steps = dawPageStepList (pageState());
        const auto entries = context.face().walkEntries();
        const auto index = context.face().stepIndex();
        // An index outside the entries, or a step this page doesn't list, leaves the selection to
        // the check below.
        if (index >= 0 && index < (int)entries.size() && placeOfKey (steps, entries[(size_t)index].key) >= 0)
        {
            // Another DAW's list must not be used to carry this selection over. For the same DAW
            // the list stays, so show can still compare it with the fresh one.
            if (selectionDawId != dawId)
                lastDawSteps.clear();
            dawSelection = {entries[(size_t)index].key, false, {}};
            selectionDawId = dawId;
        }
    }

    // Another DAW's walk: this page starts at its first step still to do.
    if (selectionDawId != dawId)
    {
        dawSelection = {};
        selectionDawId = dawId;
        lastDawSteps.clear();
    }
}

DawPageFacts ControllerDawPage::pageState()
{
    auto state = context.scriptStatus (pageDawId);
    state.currentStepKey = dawSelection.currentStepKey;
    state.everyStepOnOnePage = dawSelection.everyStepOnOnePage;
    state.walkMessage = dawSelection.walkMessage;
    state.moreHelpOpen = dawMoreHelp;
    return state;
}

// On the page of a DAW that isn't the followed one this is an empty file, so the followed DAW's
// project never counts as that page's own.
juce::File ControllerDawPage::followedProject() const
{
    return pageDawId == context.follow.activeLink().dawId() ? context.follow.projectStatus().file : juce::File();
}

void ControllerDawPage::takeNewProject()
{
    const auto project = followedProject();
    if (project == projectSeen)
        return;
    // Noted even when the project went away: if file A is followed, then none, then A again, A
    // counts as new the second time.
    projectSeen = project;
    if (project == juce::File())
        return;

    // Only the folding and the walk's selection are kept from the result; the other facts are
    // collected again by the next pageState.
    const auto taken = dawPageFactsForProject (pageState()).first;
    dawStepsShown = taken.stepsShown;
    dawSelection.currentStepKey = taken.currentStepKey;
    dawSelection.everyStepOnOnePage = taken.everyStepOnOnePage;
    dawSelection.walkMessage = taken.walkMessage;
}

// Builds the whole page anew and hands it to the face. An id that findControllerDaw doesn't know
// returns false before any state or page is changed.
bool ControllerDawPage::show()
{
    const auto* daw = findControllerDaw (pageDawId);
    if (daw == nullptr)
        return false;

    if (selectionDawId != pageDawId)
    {
        dawSelection = {};
        lastDawSteps.clear();
        selectionDawId = pageDawId;
    }
    // Comes before pageState, so that a selection changed by a new project is already in the facts
    // built below.
    takeNewProject();

    auto state = pageState();
    const auto steps = dawPageStepList (state);
    // The selection is matched from the steps shown last to the fresh ones, so lastDawSteps may be
    // replaced only afterwards. With no earlier list, as after a change of DAW, the selection
    // stands as it is.
    if (!lastDawSteps.empty())
        dawSelection = carrySelection (dawSelection, lastDawSteps, steps);
    lastDawSteps = steps;
    // The facts were built before the selection was carried over, so it is written into them
    // again; otherwise the rows could show the step from before.
    state.currentStepKey = dawSelection.currentStepKey;
    state.everyStepOnOnePage = dawSelection.everyStepOnOnePage;
    state.walkMessage = dawSelection.walkMessage;

    FacePage content;
    content.title = daw->name;
    content.identity = "daw|" + pageDawId;
    content.hasList = true;
    content.listId = "daw|" + pageDawId;
    content.rows = dawPageRows (state);

    // One step at a time: the walk's tracker under the rows, and every step's rows with it.
    if (const auto summary = dawPageSummary (state); summary.present && !summary.steps.empty())
    {
        for (const auto& item : summary.steps)
        {
            SetUpStep step;
            // All of the page's steps share this id, so the key is what tells them apart.
            step.id = SetUpStep::Id::DawGuide;
            step.key = item.key;
            step.done = item.done;
            // Named as the page's own walk rows name it: a short command, not the guide's sentence.
            step.title = dawStepItemTitle (pageDawId, item, daw->shortName);
            step.doneTitle = item.doneTitle;
            content.walkSteps.push_back (std::move (step));
        }
        // A negative current, such as -1, becomes 0, so the walk stands on the first step.
        content.walkStep = juce::jmax (0, summary.current);
        for (auto& section : dawPageSections (state))
            content.walkSections.push_back (std::move (section));
    }

    context.face().setPage (std::move (content));
    return true;
}

void ControllerDawPage::leave()
{
    // The face's walk goes on where the page left it.
    if (pageDawId == context.factsDawId() && dawSelection.currentStepKey.isNotEmpty())
        context.face().showStep (dawSelection.currentStepKey);
    // Cleared last, since the comparison above needs it. The selection and the last steps stay, so
    // the same DAW's page can go on from them when it opens again.
    pageDawId.clear();
}

void ControllerDawPage::setStepsShown (bool shown)
{
    dawStepsShown = shown;
    if (!shown)
        return;

    // The step the walk stands on, else the first still to do: the steps show what is left.
    const auto steps = dawPageStepList (pageState());
    // A selection kept for another DAW is passed over in favour of an empty one, as its key
    // belongs to other steps.
    const auto fresh = selectionDawId == pageDawId ? dawSelection : StepSelection{};
    if (const auto k = indexOfSelection (steps, fresh); k >= 0)
        dawSelection = selectionAt (dawSelection, steps, k);
}

void ControllerDawPage::showSteps()
{
    // An empty id means that no DAW page is open, as leave sets it.
    if (pageDawId.isEmpty())
        return;
    setStepsShown (true);
    context.showOpenPage();
}

void ControllerDawPage::moveSetupStep (int move, int index)
{
    if (context.openPage() != 3)
        return;

    const auto steps = dawPageStepList (pageState());
    const auto current = indexOfSelection (steps, dawSelection);
    // From place 2, moveBefore aims at 1 and moveAfter at 3, while moveTo takes the index as
    // given. From place 0, moveBefore gives -1, which the check below refuses, as it does a place
    // past the last step and an unknown move.
    const auto target = move == moveBefore ? current - 1 : move == moveAfter ? current + 1 : index;
    if (move < moveBefore || move > moveTo || target < 0 || target >= (int)steps.size())
        return;

    dawSelection = selectionAt (dawSelection, steps, target);
    context.showOpenPage();
}

// Menu rows are answered later, perhaps after this object is gone. Handlers given to this method
// may capture it because they are called only while the token holds.
void ControllerDawPage::pageMenu (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                                  std::function<void (int)> chosen)
{
    context.rowMenu (std::move (rows), at,
                     [token = alive.watch(), chosen = std::move (chosen)] (int id)
                     {
                         if (token)
                             chosen (id);
                     });
}

void ControllerDawPage::rowClicked (const ListRow& row, juce::Point<int> at)
{
    // A copy, because menu handlers run later, when the page may show another DAW or none, and
    // must still change the DAW whose row was clicked.
    const auto daw = pageDawId;

    // Tested before the switch, so a picture row's action is never read as a link.
    if (row.kind == pictureRow)
    {
        context.showSetupPicture (row);
        return;
    }

    // A case that breaks shows the open page again at the end; one that returns leaves that to
    // what it called, or has nothing to show.
    switch ((Link)row.action)
    {
    case Link::units:
    {
        // Each row's id is the number of units itself, so choosing the third row passes 3 straight
        // to the session.
        std::vector<quorlin::platform::TolvenMenuItem> rows;
        for (int n = 1; n <= 4; ++n)
            rows.push_back (menuRow (seesTracksText (n), n, true, n == context.session.controllerUnits()));
        pageMenu (std::move (rows), at,
                  [this] (int n)
                  {
                      if (n < 1 || n > 4)
                          return;
                      context.session.setControllerUnits (n);
                      context.follow.applyControllerSettings();
                      context.refresh();
                  });
        break;
    }
    case Link::trackNames:
    {
        const auto* table = findControllerDaw (daw);
        // The choice stored for this DAW wins, then the table's default; with neither, the upper
        // row is ticked.
        const bool lower =
            context.session.controllerNameRowsFor (daw).value_or (table != nullptr && table->nameRowsByDefault);
        pageMenu ({menuRow ("Upper row", 1, true, !lower), menuRow ("Lower row", 2, true, lower)}, at,
                  [this, daw] (int id)
                  {
                      context.session.setControllerNameRows (daw, id == 2);
                      context.follow.applyControllerSettings();
                      context.refresh();
                  });
        break;
    }
    case Link::songOrProject:
    {
        const auto status = context.follow.projectStatus();
        // With no project to replace or put away, a menu would have nothing to offer, so the file
        // dialog opens at once.
        if (status.file == juce::File())
        {
            context.chooseProjectFile();
            return;
        }
        const auto word = projectWord (status.kind);
        // Read now and captured with the file, so the handler can compare what the menu was opened
        // for with what is followed when a row is chosen.
        const auto followed = context.follow.activeLink().dawId();
        pageMenu ({menuRow ("Choose another " + word + juce::String::fromUTF8 ("\u2026"), 1),
                   menuRow ("Don't read a " + word, 2)},
                  at,
                  [this, followed, shown = status.file] (int id)
                  {
                      // The menu stays open through refreshes: once another DAW, or another of
                      // its projects, is followed, what is read now is not this menu's to change.
                      if (context.follow.activeLink().dawId() != followed ||
                          context.follow.projectStatus().file != shown)
                          return;
                      if (id == 1)
                          context.chooseProjectFile();
                      else if (id == 2)
                      {
                          context.follow.pickProject ({});
                          context.refresh();
                      }
                  });
        return;
    }
    case Link::useOfferedProject:
        context.followFoundProject();
        return;
    case Link::scriptFolderAndDriver:
        context.scripts.installFlOrCubaseScript (daw);
        return;
    case Link::scriptFolder:
        context.scripts.installScriptFor (daw);
        return;
    case Link::showOrHideSteps:
        setStepsShown (!dawStepsShown);
        break;
    case Link::watchHow:
        if (context.realProgram)
        {
            const auto result = (int)openStepVideo (row.value);
            // Kept on success too: a result of 0 replaces an earlier failure.
            videoProblemKind = result;
            videoProblemDaw = daw;
            if (result != 0)
                logOnChange ("set-up video",
                             "HALVERIN: the set-up video " + row.value + " didn't open: " + videoErrorText (result));
        }
        break;
    case Link::muteTheTrack:
    {
        const bool forYou = context.session.controllerMutesTracksFor (daw);
        pageMenu ({menuRow ("Switched for you", 1, true, forYou), menuRow ("By hand", 2, true, !forYou)}, at,
                  [this, daw] (int id)
                  {
                      context.session.setControllerMutesTracks (daw, id == 1);
                      context.follow.applyControllerSettings();
                      context.refresh();
                  });
        break;
    }
    case Link::moreHelp:
        dawMoreHelp = !dawMoreHelp;
        break;
    case Link::everyStepOnOnePage:
    case Link::oneStepAtATime:
        // Both links share this case, and the one clicked gives the flag. The walk's message is
        // dropped with the change of view.
        dawSelection.everyStepOnOnePage = row.action == (int32_t)Link::everyStepOnOnePage;
        dawSelection.walkMessage.clear();
        break;
    case Link::tryItAgain:
        // The guide is opened only for the followed DAW; on another DAW's page the click does
        // nothing.
        if (daw != context.follow.activeLink().dawId())
            return;
        // The guide stands in the main face: the page gives way to it, unless a page picked while
        // the copies told their states stands there now.
        if (!context.closePresetEdit())
            return;
        context.tryIt.openFor (daw);
        context.refresh();
        return;
    case Link::setUpStep:
    {
        const auto steps = dawPageStepList (pageState());
        // The key is looked up in fresh steps, so a row whose step has gone since it was drawn
        // does nothing. The move shows the page itself, hence the return below.
        if (const auto place = placeOfKey (steps, row.value); place >= 0)
            moveSetupStep (moveTo, place);
        return;
    }
    default:
        break;
    }

    context.showOpenPage();
}

void ControllerDawPage::addDawPageSteps (TolvenWindowFacts& windowFacts)
{
    // Goes by the facts' DAW, not the page's, so the steps are filled in with the page shut too.
    // When a condition fails, the field keeps what the caller put there.
    if (context.newWindow() && !windowFacts.noDaw && findControllerDaw (windowFacts.dawId) != nullptr)
        windowFacts.dawPageSteps = dawPageSteps (context.scriptStatus (windowFacts.dawId));
}

void ControllerDawPage::addDawScriptWords (SettingsFacts& settingsFacts)
{
    // Without a DAW, or with one the table lacks, the script fields are left as the caller set
    // them.
    if (settingsFacts.noDaw || findControllerDaw (settingsFacts.dawId) == nullptr)
        return;

    // Taken from the script's status alone, without the page's selection, so where the walk stands
    // doesn't affect these words.
    const auto words = scriptStatusWords (context.scriptStatus (settingsFacts.dawId));
    settingsFacts.scriptWordsShown = words.shown;
    settingsFacts.scriptWords = words.words;
    settingsFacts.scriptConnected = words.connected;
    settingsFacts.scriptNotConnected = words.notConnected;
    settingsFacts.scriptHasMore = words.hasMore;
}

} // namespace quorlin::tolven::ui
