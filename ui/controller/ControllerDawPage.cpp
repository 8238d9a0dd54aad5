// The DAW page: one DAW's set-up steps, its script and its settings, opened from the settings
// page, a set-up step or a notice, rebuilt from fresh facts at every refresh.

#include "ui/TolvenController.h"

#include "app/base/TolvenLog.h"
#include "follow/DawTable.h"
#include "follow/TolvenFollow.h"
#include "readers/ProjectFiles.h"
#include "ui/controller/MenuRows.h"
#include "ui/texts/DawPage.h"
#include "ui/texts/SetUpWords.h"
#include "ui/widgets/SetupPictures.h"

namespace quorlin::tolven::ui
{
namespace
{
    using Link = ListRow::Link;
    constexpr int pictureRow = 8;
    constexpr int moveBefore = 0, moveAfter = 1, moveTo = 2;

    int placeOfKey (const std::vector<DawStepItem>& steps, const juce::String& key)
    {
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].key == key)
                return (int)i;
        return -1;
    }
} // namespace

void TolvenController::openDawPage (const juce::String& dawId)
{
    if (findControllerDaw (dawId) == nullptr)
    {
        storeEditorStates();
        session.setEditedPreset ({});
        if (openPage != 0)
            closePage();
        settingsPageOpen = true;
        face->setSettingsOpen (true);
        refresh();
        return;
    }

    if (window->strip())
    {
        popups.closePopups();
        unfoldForPage();
    }
    storeEditorStates();
    session.setEditedPreset ({});

    if (openPage != 0 && !(openPage == 3 && pageDawId == dawId))
        closePage();
    openPage = 3;
    pageDawId = dawId;
    pageRowName.clear();
    returnPreset.clear();
    pageSend = -1;

    // The face's own walk hands its step to the page of the DAW it walks through.
    if (newWindow && dawId == facts.dawId)
    {
        const auto steps = dawPageStepList (dawPageState());
        const auto entries = face->walkEntries();
        const auto index = face->stepIndex();
        if (index >= 0 && index < (int)entries.size() && placeOfKey (steps, entries[(size_t)index].key) >= 0)
        {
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

    // The page leaves the settings page: Back returns there.
    settingsPageOpen = false;
    face->setSettingsOpen (false);
    follow.lookForProjectNow();
    showOpenPage();
}

DawPageFacts TolvenController::dawPageState()
{
    auto state = dawScriptStatus (pageDawId);
    state.currentStepKey = dawSelection.currentStepKey;
    state.everyStepOnOnePage = dawSelection.everyStepOnOnePage;
    state.walkMessage = dawSelection.walkMessage;
    state.moreHelpOpen = dawMoreHelp;
    return state;
}

void TolvenController::showDawPage()
{
    const auto* daw = findControllerDaw (pageDawId);
    if (daw == nullptr)
    {
        storeEditorStates();
        session.setEditedPreset ({});
        closePage();
        settingsPageOpen = true;
        face->setSettingsOpen (true);
        return;
    }

    if (selectionDawId != pageDawId)
    {
        dawSelection = {};
        lastDawSteps.clear();
        selectionDawId = pageDawId;
    }

    auto state = dawPageState();
    const auto steps = dawPageStepList (state);
    if (!lastDawSteps.empty())
        dawSelection = carrySelection (dawSelection, lastDawSteps, steps);
    lastDawSteps = steps;
    state.currentStepKey = dawSelection.currentStepKey;
    state.everyStepOnOnePage = dawSelection.everyStepOnOnePage;
    state.walkMessage = dawSelection.walkMessage;

    FacePage content;
    content.title = daw->name;
    content.identity = "daw|" + pageDawId;
    content.hasList = true;
    content.listId = "daw|" + pageDawId;
    content.rows = dawPageRows (state);
    face->setPage (std::move (content));

    if (window->hasHost())
        window->fitToScreen();
}

void TolvenController::leaveDawPage()
{
    // The face's walk goes on where the page left it.
    if (pageDawId == facts.dawId && dawSelection.currentStepKey.isNotEmpty())
        face->showStep (dawSelection.currentStepKey);
    pageDawId.clear();
}

void TolvenController::moveSetupStep (int move, int index)
{
    if (openPage != 3)
        return;

    const auto steps = dawPageStepList (dawPageState());
    const auto current = indexOfSelection (steps, dawSelection);
    const auto target = move == moveBefore ? current - 1 : move == moveAfter ? current + 1 : index;
    if (move < moveBefore || move > moveTo || target < 0 || target >= (int)steps.size())
        return;

    dawSelection = selectionAt (dawSelection, steps, target);
    showOpenPage();
}

void TolvenController::dawPageMenu (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                                    std::function<void (int)> chosen)
{
    popUpMenu (
        std::move (rows), at,
        [token = alive.watch(), chosen = std::move (chosen)] (int id)
        {
            if (token)
                chosen (id);
        },
        true);
}

void TolvenController::dawPageRowClicked (const ListRow& row, juce::Point<int> at)
{
    const auto daw = pageDawId;

    if (row.kind == pictureRow)
    {
        showSetupPicture (row);
        return;
    }

    switch ((Link)row.action)
    {
    case Link::units:
    {
        std::vector<quorlin::platform::TolvenMenuItem> rows;
        for (int n = 1; n <= 4; ++n)
            rows.push_back (menuRow (seesTracksText (n), n, true, n == session.controllerUnits()));
        dawPageMenu (std::move (rows), at,
                     [this] (int n)
                     {
                         if (n < 1 || n > 4)
                             return;
                         session.setControllerUnits (n);
                         follow.applyControllerSettings();
                         refresh();
                     });
        break;
    }
    case Link::trackNames:
    {
        const auto* table = findControllerDaw (daw);
        const bool lower = session.controllerNameRowsFor (daw).value_or (table != nullptr && table->nameRowsByDefault);
        dawPageMenu ({menuRow ("Upper row", 1, true, !lower), menuRow ("Lower row", 2, true, lower)}, at,
                     [this, daw] (int id)
                     {
                         session.setControllerNameRows (daw, id == 2);
                         follow.applyControllerSettings();
                         refresh();
                     });
        break;
    }
    case Link::songOrProject:
    {
        const auto status = follow.projectStatus();
        if (status.file == juce::File())
        {
            chooseProjectFile();
            return;
        }
        const auto word = projectWord (status.kind);
        dawPageMenu ({menuRow ("Choose another " + word + juce::String::fromUTF8 ("\u2026"), 1),
                      menuRow ("Don't read a " + word, 2)},
                     at,
                     [this] (int id)
                     {
                         if (id == 1)
                             chooseProjectFile();
                         else if (id == 2)
                         {
                             follow.pickProject ({});
                             refresh();
                         }
                     });
        return;
    }
    case Link::useOfferedProject:
        followFoundProject();
        return;
    case Link::scriptFolderAndDriver:
        scripts.installFlOrCubaseScript (daw);
        return;
    case Link::scriptFolder:
        scripts.installScriptFor (daw);
        return;
    case Link::showOrHideSteps:
        dawStepsShown = !dawStepsShown;
        if (dawStepsShown)
        {
            const auto steps = dawPageStepList (dawPageState());
            const auto k = selectionDawId == daw ? juce::jmax (0, placeOfKey (steps, dawSelection.currentStepKey)) : 0;
            if (k < (int)steps.size())
                dawSelection = selectionAt (dawSelection, steps, k);
        }
        break;
    case Link::watchHow:
        if (theSetup.realProgram)
        {
            const auto result = (int)openStepVideo (row.value);
            videoProblemKind = result;
            videoProblemDaw = daw;
            if (result != 0)
                logOnChange ("set-up video",
                             "HALVERIN: the set-up video " + row.value + " didn't open: " + videoErrorText (result));
        }
        break;
    case Link::muteTheTrack:
    {
        const bool forYou = session.controllerMutesTracksFor (daw);
        dawPageMenu ({menuRow ("Switched for you", 1, true, forYou), menuRow ("By hand", 2, true, !forYou)}, at,
                     [this, daw] (int id)
                     {
                         session.setControllerMutesTracks (daw, id == 1);
                         follow.applyControllerSettings();
                         refresh();
                     });
        break;
    }
    case Link::moreHelp:
        dawMoreHelp = !dawMoreHelp;
        break;
    case Link::everyStepOnOnePage:
    case Link::oneStepAtATime:
        dawSelection.everyStepOnOnePage = row.action == (int32_t)Link::everyStepOnOnePage;
        dawSelection.walkMessage.clear();
        break;
    case Link::tryItAgain:
        if (daw != follow.activeLink().dawId())
            return;
        storeEditorStates();
        session.setEditedPreset ({});
        tryIt.openFor (daw);
        refresh();
        return;
    case Link::setUpStep:
    {
        const auto steps = dawPageStepList (dawPageState());
        if (const auto place = placeOfKey (steps, row.value); place >= 0)
            moveSetupStep (moveTo, place);
        return;
    }
    default:
        break;
    }

    showOpenPage();
}

void TolvenController::addDawPageSteps (TolvenWindowFacts& windowFacts)
{
    if (newWindow && !windowFacts.noDaw && findControllerDaw (windowFacts.dawId) != nullptr)
        windowFacts.dawPageSteps = dawPageSteps (dawScriptStatus (windowFacts.dawId));
}

void TolvenController::addDawScriptWords (SettingsFacts& settingsFacts)
{
    if (settingsFacts.noDaw || findControllerDaw (settingsFacts.dawId) == nullptr)
        return;

    const auto words = scriptStatusWords (dawScriptStatus (settingsFacts.dawId));
    settingsFacts.scriptWordsShown = words.shown;
    settingsFacts.scriptWords = words.words;
    settingsFacts.scriptConnected = words.connected;
    settingsFacts.scriptNotConnected = words.notConnected;
    settingsFacts.scriptHasMore = words.hasMore;
}

} // namespace quorlin::tolven::ui
