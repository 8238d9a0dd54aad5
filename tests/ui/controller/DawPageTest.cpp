#include "ui/windowtexts/DawPage.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptInstall.h"
#include "session/TolvenSession.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/TemporaryHome.h"
#include "ui/controller/TolvenController.h"
#include "ui/controller/daw/DiskLook.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::platform::TolvenMenuItem;

namespace
{
/** A controller over a real session and follower in a private home that follows one DAW, its
    menus answered by the test. */
struct DawPageRig : ::testing::Test
{
    // Declared first and so destroyed last: the folder outlives the objects below that were given
    // paths inside it.
    test::TemporaryHome home;
    // The controller's clock reads this field. The tests leave it at 0, so no time passes for the
    // controller between two steps.
    double clockMs = 0.0;
    // Rows of the latest menu asked for. They stay after an answer and are replaced by the next
    // menu, so an empty list means that no menu has been shown with rows since the test began.
    std::vector<TolvenMenuItem> menuRows;
    // Callback of the latest menu. It belongs to the rig, not the controller, so it can still be
    // called once the controller is gone.
    std::function<void (int)> menuAnswer;
    // Counts requests for a file and is not set back within a test; a test that asks repeatedly
    // compares it with the count before.
    int filesAsked = 0;
    std::function<void (const juce::File&)> fileAnswer;
    // The follower is built on the session and the controller on both, by reference. They are
    // therefore made in this order and released in the opposite one.
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    test::CapturedLog log;

    // Comes first in a test, since the three pointers are null until then. The DAW is chosen once
    // the controller exists, and the refresh at the end brings that choice to the face.
    void start (const juce::String& dawId)
    {
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (sessionSetup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options());

        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
        setup.clock = [this] { return clockMs; };
        setup.screenArea = [] { return juce::Rectangle<double> (0, 0, 1280, 1024); };
        setup.displayScale = [] { return 1.0; };
        // The fake host gets the same 1280 by 1024 area that screenArea reports, so the controller
        // and its window agree about the screen.
        setup.makeWindowHost =
            [] (int width, int height, bool keepOnTop, quorlin::platform::TolvenWindowHost::Callbacks callbacks)
        {
            return std::unique_ptr<quorlin::platform::TolvenWindowHost> (std::make_unique<test::FakeWindowHost> (
                width, height, keepOnTop, std::move (callbacks), juce::Rectangle<double> (0, 0, 1280, 1024)));
        };
        setup.showMenu = [this] (std::vector<TolvenMenuItem> rows, std::function<void (int)> answer)
        {
            // Nothing is chosen here: the rows and the callback are stored and the controller
            // carries on, as it does while a real menu stands open.
            menuRows = std::move (rows);
            menuAnswer = std::move (answer);
        };
        setup.askForFile = [this] (const juce::String&, const juce::File&, const juce::String&,
                                   std::function<void (const juce::File&)> answer)
        {
            fileAnswer = std::move (answer);
            ++filesAsked;
        };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));

        follow->useDaw (dawId);
        controller->refresh();
    }

    // Releases the users before what they refer to. A test may have dropped the controller
    // already; resetting an empty pointer does nothing.
    void TearDown() override
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    ui::TolvenFace& face() { return controller->windowFace(); }

    // Matches the whole title and gives null when no row has it, so callers assert on the result
    // before using it.
    const FaceSettingRow* settingRow (const juce::String& title)
    {
        for (const auto& row : face().shownSettings())
            if (row.title == title)
                return &row;
        return nullptr;
    }

    /** The page's first row of the link (and of the step or video name, when given). */
    const ListRow* pageRow (ListRow::Link link, const juce::String& value = {})
    {
        // A closed page gives null just as a missing row does. With several rows of one link, the
        // value picks one, such as "install" among the set-up steps; without a value the first row
        // wins.
        if (const auto& page = face().shownPage())
            for (const auto& row : page->rows)
                if (row.action == (int32_t)link && (value.isEmpty() || row.value == value))
                    return &row;
        return nullptr;
    }

    juce::StringArray pageTitles()
    {
        juce::StringArray titles;
        if (const auto& page = face().shownPage())
            for (const auto& row : page->rows)
                titles.add (row.title);
        return titles;
    }

    // Hands the row straight to the face's callback, with no mouse event or hit test. The
    // assertion leaves this helper only: after a missing row the calling test goes on, already
    // marked as failed.
    void clickPageRow (ListRow::Link link, const juce::String& value = {})
    {
        const auto* row = pageRow (link, value);
        ASSERT_NE (row, nullptr) << "no row with link " << (int)link << " in " << pageTitles().joinIntoString (" | ");
        face().onListRowClicked (*row, ui::TolvenFace::ListRowPart::name, {20, 20});
    }

    // Adds " *" to a checked row, so one comparison covers both the texts and the current choice:
    // "2, HALVERIN sees 16 tracks *" is the row in force.
    juce::StringArray menuTexts() const
    {
        juce::StringArray texts;
        for (const auto& row : menuRows)
            texts.add (juce::String (row.text) + (row.checked ? " *" : ""));
        return texts;
    }

    // Compares the plain text, without the " *" that menuTexts() adds. It returns right after the
    // answer, because an answer that opened another menu would replace menuRows while the loop
    // still walked it.
    void choose (const juce::String& text)
    {
        for (const auto& row : menuRows)
            if (juce::String (row.text) == text)
            {
                menuAnswer (row.id);
                return;
            }
        ADD_FAILURE() << "no menu row " << text << " in " << menuTexts().joinIntoString (" | ");
    }
};
} // namespace

TEST_F (DawPageRig, TheSettingsRowOfTheScriptOpensTheDawPageWithItsStepsAndBackReturns)
{
    start ("reaper");
    controller->openSettings();
    const auto* script = settingRow ("In REAPER");
    ASSERT_NE (script, nullptr) << "the settings page names REAPER's script";
    EXPECT_EQ (script->text, "Install the script");
    EXPECT_FALSE (script->inert) << "the row takes a click";
    ASSERT_TRUE (script->setting.button.isNotEmpty());

    face().onSettingClicked (script->setting, {20, 20});
    // Page number 3 goes with an open DAW page in these tests, and 0 with none. The settings page
    // is told apart by settingsOpen(), which is why both are checked.
    EXPECT_EQ (controller->pages().openPageNumber(), 3);
    EXPECT_EQ (controller->dawPage().daw(), "reaper");
    EXPECT_FALSE (controller->settingsOpen());
    ASSERT_TRUE (face().shownPage().has_value());
    EXPECT_EQ (face().shownPage()->title, "REAPER");
    // The expected count comes from dawPageRows() for the same status rather than a fixed number,
    // so a longer or shorter guide doesn't break the test.
    EXPECT_EQ (face().shownPage()->rows.size(), dawPageRows (controller->dawScriptStatus ("reaper")).size());
    EXPECT_NE (pageRow (ListRow::Link::setUpStep, "install"), nullptr) << pageTitles().joinIntoString (" | ");

    // A refresh rebuilds the same page; the walk's steps reach the window's facts.
    controller->refresh();
    EXPECT_EQ (face().shownPage()->title, "REAPER");
    // Without this assertion an empty list would pass the loop below without checking anything.
    ASSERT_FALSE (controller->windowFacts().dawPageSteps.empty());
    for (const auto& step : controller->windowFacts().dawPageSteps)
        EXPECT_EQ (step.id, SetUpStep::Id::DawGuide);

    face().onPageBack();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_TRUE (controller->dawPage().daw().isEmpty());
    EXPECT_TRUE (controller->settingsOpen()) << "back from a DAW page is the settings page";
    EXPECT_FALSE (face().shownPage().has_value());
}

TEST_F (DawPageRig, TheStepNoticeAndUnknownDawsOpenTheirPages)
{
    start ("bitwig");

    face().onStepButton (SetUpStep::Id::DawLink, {});
    EXPECT_EQ (controller->dawPage().daw(), "bitwig") << "the link's step opens its DAW's page";
    EXPECT_TRUE (controller->dawPage().stepsShown()) << "the step's \"Show the steps\" opened the page without them";
    // Closes the page again, so that the notice below has to open it itself for the checks to
    // hold.
    face().onPageBack();

    Notice notice;
    notice.id = 56;
    notice.action = 7;
    face().onNotice (notice);
    EXPECT_EQ (controller->pages().openPageNumber(), 3);
    EXPECT_EQ (face().shownPage()->title, "Bitwig Studio");

    // Live has no page of its own: its id gives the settings page.
    controller->pages().openDawPage ("live");
    // The DAW page opened by the notice was still up, so 0 shows that an id without a page closes
    // it instead of leaving the earlier one standing.
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_TRUE (controller->settingsOpen());
    EXPECT_FALSE (face().shownPage().has_value());
}

TEST_F (DawPageRig, TheSettingsMenusChangeTheSessionsChoicesForTheDaw)
{
    // The settings rows show once the DAW is connected; the face hands over the row clicked.
    start ("studio-one");
    controller->pages().openDawPage ("studio-one");
    // Hides the rig's helper of the same name. That one looks the row up on the page and would
    // fail while the DAW isn't connected; this one builds the row with the link that the
    // controller acts on.
    const auto clickPageRow = [this] (ListRow::Link link)
    {
        ListRow row;
        row.kind = 5;
        row.action = (int32_t)link;
        face().onListRowClicked (row, ui::TolvenFace::ListRowPart::name, {20, 20});
    };

    clickPageRow (ListRow::Link::units);
    // Each unit adds 8 tracks, and the mark stands on 2 units, or 16 tracks. Choosing the third
    // row must therefore change the session, to 3.
    EXPECT_EQ (menuTexts(), juce::StringArray ({"1, HALVERIN sees 8 tracks", "2, HALVERIN sees 16 tracks *",
                                                "3, HALVERIN sees 24 tracks", "4, HALVERIN sees 32 tracks"}));
    choose ("3, HALVERIN sees 24 tracks");
    EXPECT_EQ (session->controllerUnits(), 3);

    clickPageRow (ListRow::Link::trackNames);
    // Reads the present choice from the mark and then picks the other row, so the test holds for
    // either default. If "Lower row" is marked it chooses "Upper row" and expects false.
    const bool lowerAtFirst = menuTexts().contains ("Lower row *");
    choose (lowerAtFirst ? "Upper row" : "Lower row");
    // Compared with a filled optional: a choice that was never stored would be empty and equal
    // neither true nor false.
    EXPECT_EQ (session->controllerNameRowsFor ("studio-one"), std::optional<bool> (!lowerAtFirst));

    clickPageRow (ListRow::Link::muteTheTrack);
    EXPECT_EQ (menuTexts(), juce::StringArray ({"Switched for you *", "By hand"}));
    choose ("By hand");
    EXPECT_FALSE (session->controllerMutesTracksFor ("studio-one"));
    EXPECT_EQ (controller->pages().openPageNumber(), 3) << "the page stays open";

    // A menu answered after the controller went does nothing.
    clickPageRow (ListRow::Link::units);
    // A copy of the units menu's callback, taken while the menu is open. The session outlives the
    // controller, so its count can still be read afterwards and must remain the 3 chosen earlier.
    auto late = menuAnswer;
    controller.reset();
    late (1);
    EXPECT_EQ (session->controllerUnits(), 3);
}

// The walk's buttons of either face move the DAW page's step.
TEST_F (DawPageRig, EitherFacesWalkMovesTheDawPagesStep)
{
    start ("reaper");
    controller->pages().openDawPage ("reaper");
    const auto steps = dawPageStepList (controller->dawScriptStatus ("reaper"));
    ASSERT_GE (steps.size(), 2u);

    for (auto* face : {&controller->windowFace(), &controller->dropDownFace()})
    {
        SCOPED_TRACE (face == &controller->windowFace() ? "the main face" : "the drop-down's face");
        // Move 2 goes to the index given. Going back to step 0 for each face keeps the second from
        // passing on the move the first one made.
        controller->dawPage().moveSetupStep (2, 0);
        ASSERT_EQ (controller->dawPage().selection().currentStepKey, steps[0].key);
        // Checked before the call, since calling an empty std::function throws.
        ASSERT_TRUE ((bool)face->onWalk);
        face->onWalk (ui::TolvenFace::WalkMove::next, 0);
        EXPECT_EQ (controller->dawPage().selection().currentStepKey, steps[1].key);
    }
}

TEST_F (DawPageRig, TheWalkMovesBetweenTheStepsAndTheEveryStepLayoutSwitches)
{
    start ("reaper");
    controller->pages().openDawPage ("reaper");
    const auto steps = dawPageStepList (controller->dawScriptStatus ("reaper"));
    ASSERT_GE (steps.size(), 2u);

    controller->dawPage().moveSetupStep (2, 1);
    EXPECT_EQ (controller->dawPage().selection().currentStepKey, steps[1].key);
    // Move 0 goes one step back: from index 1 to 0 here, and nowhere when repeated at index 0.
    controller->dawPage().moveSetupStep (0, 0);
    EXPECT_EQ (controller->dawPage().selection().currentStepKey, steps[0].key);
    controller->dawPage().moveSetupStep (0, 0);
    EXPECT_EQ (controller->dawPage().selection().currentStepKey, steps[0].key) << "nothing before the first";
    // The size is one past the last index. The move is ignored, not clamped: the walk stays on
    // step 0 instead of jumping to the last step.
    controller->dawPage().moveSetupStep (2, (int)steps.size());
    EXPECT_EQ (controller->dawPage().selection().currentStepKey, steps[0].key) << "an index past the list";

    // The layout switch is tried only if the page offers it. Each layout shows the row that leads
    // to the other, so the second click looks its row up afresh.
    if (pageRow (ListRow::Link::everyStepOnOnePage) != nullptr)
    {
        clickPageRow (ListRow::Link::everyStepOnOnePage);
        EXPECT_TRUE (controller->dawPage().selection().everyStepOnOnePage);
        EXPECT_NE (pageRow (ListRow::Link::oneStepAtATime), nullptr) << pageTitles().joinIntoString (" | ");
        clickPageRow (ListRow::Link::oneStepAtATime);
        EXPECT_FALSE (controller->dawPage().selection().everyStepOnOnePage);
    }

    // The walk stays with its DAW: another DAW's page starts at its own first step.
    follow->useDaw ("bitwig");
    controller->pages().openDawPage ("bitwig");
    // An empty key means that no step has been picked on this page yet; the key left from the
    // other DAW must not carry over.
    EXPECT_TRUE (controller->dawPage().selection().currentStepKey.isEmpty());
}

TEST_F (DawPageRig, TryItAgainOnlyOnTheFollowedDawsPage)
{
    start ("reaper");
    ListRow again;
    again.kind = 4;
    again.action = (int32_t)ListRow::Link::tryItAgain;

    // Opens the page of one DAW while another is followed. The same row is then clicked on both
    // pages, so the page's DAW is what decides the outcome.
    controller->pages().openDawPage ("bitwig");
    face().onListRowClicked (again, ui::TolvenFace::ListRowPart::name, {});
    EXPECT_FALSE (controller->windowFacts().tryItRunning) << "another DAW's page";
    EXPECT_EQ (controller->pages().openPageNumber(), 3);

    controller->pages().openDawPage ("reaper");
    face().onListRowClicked (again, ui::TolvenFace::ListRowPart::name, {});
    EXPECT_TRUE (controller->windowFacts().tryItRunning) << "the followed DAW's guide opens again";
    // The guide stands in the main face: the page gives way to it.
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_FALSE (face().isPageOpen());
}

TEST_F (DawPageRig, TheProjectRowWithNoProjectKnownAsksForTheFileAtOnce)
{
    start ("fl-studio");
    controller->pages().openDawPage ("fl-studio");
    ListRow project;
    project.kind = 5;
    project.action = (int32_t)ListRow::Link::songOrProject;
    face().onListRowClicked (project, ui::TolvenFace::ListRowPart::name, {});
    // No project was picked after start(), so there is nothing to offer a choice about and the
    // click leads directly to the file dialog.
    EXPECT_TRUE (menuRows.empty()) << "no menu without a project file";
    EXPECT_EQ (filesAsked, 1);
}

// The song row's menu stays open through refreshes. Answered after the follower moved on to
// another DAW, it leaves that DAW's project alone: the menu was about Studio Pro's song.
TEST_F (DawPageRig, TheProjectMenuAnsweredAfterTheFollowerMovedOnLeavesTheOtherDawsProject)
{
    start ("studio-one");
    const auto song = home.dataFolder().getChildFile ("Songs/Take.song");
    const auto mix = home.dataFolder().getChildFile ("Projects/Mix.cpr");
    for (const auto& file : {song, mix})
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("x"));
    }
    // The text ends in a single ellipsis character, written as its three UTF-8 bytes. It needs
    // fromUTF8, because juce::String expects plain ASCII from an ordinary char literal.
    const auto chooseAnother = juce::String::fromUTF8 ("Choose another song\xe2\x80\xa6");

    // Studio Pro's page, its song's menu open; meanwhile Cubase is followed with its project.
    const auto openSongMenuThenFollowCubase = [&]
    {
        // Followed anew on each call, since the previous round ended on the other DAW.
        follow->useDaw ("studio-one");
        follow->pickProject (song);
        controller->refresh();
        ASSERT_EQ (follow->projectStatus().file, song);
        controller->pages().openDawPage ("studio-one");
        ListRow project;
        project.kind = 5;
        project.action = (int32_t)ListRow::Link::songOrProject;
        face().onListRowClicked (project, ui::TolvenFace::ListRowPart::name, {20, 20});
        ASSERT_EQ (menuTexts(), juce::StringArray (chooseAnother, "Don't read a song"));

        follow->useDaw ("cubase");
        follow->pickProject (mix);
        controller->refresh();
        // Confirms that the other project is really being read before the old menu is answered;
        // otherwise the checks after the answer would prove nothing.
        ASSERT_EQ (follow->projectStatus().file, mix);
    };

    openSongMenuThenFollowCubase();
    choose ("Don't read a song");
    EXPECT_EQ (follow->projectStatus().file, mix) << "Cubase's project, dropped from Studio Pro's menu";

    // The first answer used up that menu, so the whole situation is set up again to try its other
    // row.
    openSongMenuThenFollowCubase();
    choose (chooseAnother);
    EXPECT_EQ (filesAsked, 0) << "a file for Cubase, asked from Studio Pro's menu";

    // Answered while its DAW is still followed, the menu does what it says.
    follow->useDaw ("studio-one");
    // The counterpart of the two rounds above: with the menu's DAW still followed, both rows must
    // take effect, so ignoring every answer wouldn't pass.
    controller->refresh();
    controller->pages().openDawPage ("studio-one");
    ListRow project;
    project.kind = 5;
    project.action = (int32_t)ListRow::Link::songOrProject;
    face().onListRowClicked (project, ui::TolvenFace::ListRowPart::name, {20, 20});
    choose (chooseAnother);
    EXPECT_EQ (filesAsked, 1);
    face().onListRowClicked (project, ui::TolvenFace::ListRowPart::name, {20, 20});
    choose ("Don't read a song");
    // An empty juce::File stands for no project being read.
    EXPECT_EQ (follow->projectStatus().file, juce::File());
}

// Answered after Studio Pro opened another song, the menu leaves the new song alone: it was about
// the one its row showed.
TEST_F (DawPageRig, TheProjectMenuAnsweredAfterAnotherSongOpenedLeavesThatSong)
{
    start ("studio-one");
    const auto take = home.dataFolder().getChildFile ("Songs/Take.song");
    const auto mix = home.dataFolder().getChildFile ("Songs/Mix.song");
    for (const auto& file : {take, mix})
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("x"));
    }
    const auto chooseAnother = juce::String::fromUTF8 ("Choose another song\xe2\x80\xa6");
    ListRow project;
    project.kind = 5;
    project.action = (int32_t)ListRow::Link::songOrProject;

    // The DAW stays the same here and only the song changes between opening the menu and answering
    // it. A check of the DAW alone would let the old menu act on the new song.
    const auto openMenuThenOpenMix = [&]
    {
        follow->useDaw ("studio-one");
        follow->pickProject (take);
        controller->refresh();
        controller->pages().openDawPage ("studio-one");
        face().onListRowClicked (project, ui::TolvenFace::ListRowPart::name, {20, 20});
        ASSERT_EQ (menuTexts(), juce::StringArray (chooseAnother, "Don't read a song"));
        follow->pickProject (mix);
        controller->refresh();
        ASSERT_EQ (follow->projectStatus().file, mix);
    };

    openMenuThenOpenMix();
    choose ("Don't read a song");
    EXPECT_EQ (follow->projectStatus().file, mix) << "the song opened since, dropped by the earlier song's menu";

    openMenuThenOpenMix();
    choose (chooseAnother);
    EXPECT_EQ (filesAsked, 0) << "a file asked in place of a song that is no longer read";
}

// The file dialog stays open while the DAW goes on: a song chosen there counts only while the song
// or DAW it was asked for is still the one read.
TEST_F (DawPageRig, ASongChosenAfterTheDawMovedOnLeavesWhatIsReadNow)
{
    start ("studio-one");
    const auto folder = home.dataFolder().getChildFile ("Songs");
    ASSERT_TRUE (folder.createDirectory());
    const auto take = folder.getChildFile ("Take.song"), mix = folder.getChildFile ("Mix.song"),
               chosen = folder.getChildFile ("Chosen.song");
    for (const auto& file : {take, mix, chosen})
        ASSERT_TRUE (file.replaceWithText ("x"));
    const auto chooseAnother = juce::String::fromUTF8 ("Choose another song\xe2\x80\xa6");
    ListRow project;
    project.kind = 5;
    project.action = (int32_t)ListRow::Link::songOrProject;

    // Leaves the file dialog open with its answer in fileAnswer, so that a case can change what is
    // read before a file is chosen.
    const auto askWhileTakeIsRead = [&]
    {
        follow->useDaw ("studio-one");
        follow->pickProject (take);
        controller->refresh();
        controller->pages().openDawPage ("studio-one");
        face().onListRowClicked (project, ui::TolvenFace::ListRowPart::name, {20, 20});
        // The count grows over the cases, from 0 to 3, so each round expects one more than it
        // found.
        const int asked = filesAsked;
        choose (chooseAnother);
        ASSERT_EQ (filesAsked, asked + 1);
    };

    struct Case
    {
        const char* what;
        std::function<void()> meanwhile;
        juce::File readAfter;
    };
    // The first case shows that a choice normally counts. The other two must discard it, even the
    // last, where no song is read any more and the chosen one could seem welcome.
    const std::vector<Case> cases{
        {"nothing changed", [] {}, chosen},
        {"another song opened", [&] { follow->pickProject (mix); }, mix},
        {"the song was let go", [&] { follow->pickProject ({}); }, juce::File()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        askWhileTakeIsRead();
        c.meanwhile();
        // The controller sees the change before the dialog is answered, as it would while a real
        // dialog stayed open.
        controller->refresh();
        fileAnswer (chosen);
        EXPECT_EQ (follow->projectStatus().file.getFullPathName(), c.readAfter.getFullPathName());
    }
}

TEST_F (DawPageRig, LeavingThePageOfTheFollowedDawCarriesItsStepToTheWindowsWalk)
{
    start ("reaper");
    controller->pages().openDawPage ("reaper");
    const auto steps = dawPageStepList (controller->dawScriptStatus ("reaper"));
    ASSERT_GE (steps.size(), 2u);
    controller->dawPage().moveSetupStep (2, 1);
    controller->refresh();

    face().onPageBack();
    const auto entries = face().walkEntries();
    const bool walked =
        std::any_of (entries.begin(), entries.end(), [&] (const auto& e) { return e.key == steps[1].key; });
    // The check below means something only if the window's walk includes the step that was left.
    if (!walked)
        GTEST_SKIP() << "the window's walk doesn't hold the DAW's steps here";
    // Compared by key, not by index: the window's walk is a list of its own, in which the step may
    // stand at another place than on the page.
    EXPECT_EQ (entries[(size_t)face().stepIndex()].key, steps[1].key);
}

// The guides share their step keys ("add", "choose"); the walk of a DAW followed anew opens at its
// own first step still to do, not at the step that shares its key with the one left.
TEST_F (DawPageRig, FollowingAnotherDawOpensItsWalkAtItsFirstStepStillToDo)
{
    start ("reaper");
    controller->refresh();
    const auto reaperSteps = face().walkEntries();
    if (reaperSteps.size() < 2)
        GTEST_SKIP() << "the window's walk doesn't hold the DAW's steps here";
    // Index of the first entry not done: for done, done, open it gives 2. It gives 0 when nothing
    // is left to do, and also for an empty list.
    const auto firstOpen = [] (const std::vector<DawStepItem>& entries)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].done)
                return (int)i;
        return 0;
    };
    // Goes to the last step, well away from the start. The key is then read back from the face, so
    // the test uses the step really reached.
    face().walkBy (ui::TolvenFace::WalkMove::dot, (int)reaperSteps.size() - 1);
    const auto left = reaperSteps[(size_t)face().stepIndex()].key;

    follow->useDaw ("studio-one");
    controller->refresh();
    const auto entries = face().walkEntries();
    const auto shared = std::find_if (entries.begin(), entries.end(), [&] (const auto& e) { return e.key == left; });
    // If the shared key stood at the first open step, keeping the old key and starting afresh
    // would give the same index, and the test couldn't tell them apart. The end check comes before
    // the subtraction, which needs a found entry.
    if (entries.empty() || shared == entries.end() || (int)(shared - entries.begin()) == firstOpen (entries))
        GTEST_SKIP() << "the other DAW's walk has no later step that shares the key " << left;
    EXPECT_EQ (face().stepIndex(), firstOpen (entries)) << "walk kept on " << left;
}

TEST_F (DawPageRig, TheInstallRowPutsReapersScriptInPlace)
{
    if (!quorlin::platform::bundledScriptFile (0).existsAsFile())
        GTEST_SKIP() << "the program's scripts aren't beside the tests";

    start ("reaper");
    controller->pages().openDawPage ("reaper");
    // The install step opens with the script's row under it.
    clickPageRow (ListRow::Link::setUpStep, "install");
    EXPECT_EQ (controller->dawPage().selection().currentStepKey, "install");
    clickPageRow (ListRow::Link::scriptFolder);

    const auto installed = quorlin::platform::scriptTargetFile (0, ui::dawScriptFolder (0));
    EXPECT_TRUE (installed.existsAsFile()) << installed.getFullPathName();
    // Compares all log lines with this prefix, so a second install or another message about the
    // script would fail here too.
    EXPECT_EQ (log.starting ("TOLVEN: TOLVEN's script for reaper"),
               juce::StringArray ("TOLVEN: TOLVEN's script for reaper installed"));
    EXPECT_EQ (controller->pages().openPageNumber(), 3);
    // The file alone isn't enough: the status that the page is built from must also have noticed
    // it.
    EXPECT_TRUE (controller->dawScriptStatus ("reaper").scriptCurrent);
}

namespace
{
/** Every title and help a screen reader is given under the component, depth first. */
// Through the handlers, as a screen reader walks the tree: the face makes its stand-ins when the
// tree is asked for them.
void readerTexts (juce::AccessibilityHandler& handler, juce::StringArray& texts)
{
    // Adds the component's own text before its children's. Title and help share one entry, so the
    // test searches the joined text for parts instead of comparing entries.
    texts.add (handler.getTitle() + " | " + handler.getHelp());
    for (auto* child : handler.getChildren())
        readerTexts (*child, texts);
}
} // namespace

TEST_F (DawPageRig, ThePageShowsTheWalksTrackerUnderItsRowsAndAScreenReaderReadsIt)
{
    start ("reaper");
    controller->pages().openDawPage ("reaper");
    const auto state = controller->dawScriptStatus ("reaper");
    // The tracker checks below rely on the one-step layout, in which the page's rows are those of
    // a single step.
    ASSERT_TRUE (dawPageShowsOneStep (state)) << "the page walks one step at a time";
    const auto steps = dawPageStepList (state);
    ASSERT_GE (steps.size(), 2u);

    const auto& page = face().shownPage();
    ASSERT_TRUE (page.has_value());
    ASSERT_EQ (page->walkSteps.size(), steps.size());
    EXPECT_EQ (page->walkSections.size(), steps.size()) << "every step's rows come with it";
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ (page->walkSteps[i].key, steps[i].key);

    // Drawn: the footer's dots between the page's list and the window's bottom.
    std::vector<const ui::TolvenFace::Zone*> dots;
    for (const auto& zone : face().zones())
        if (zone.kind == ui::zoneKind::walkDot)
            dots.push_back (&zone);
    ASSERT_EQ (dots.size(), steps.size());
    // The first and last dot together span the whole row of dots, which limits the pixel count to
    // that strip.
    const auto band = dots.front()->bounds.getUnion (dots.back()->bounds);
    juce::Image image (juce::Image::RGB, face().getWidth(), face().getHeight(), true);
    {
        // The graphics context ends with this block, so the drawing is finished before pixels are
        // read from the image.
        juce::Graphics g (image);
        face().paintEntireComponent (g, false);
    }
    // Sampled near the left edge at the dots' own height; pixels in the strip that differ from
    // this colour count as drawn.
    const auto background = image.getPixelAt (2, (int)band.getCentreY());
    int marked = 0;
    for (int y = (int)band.getY(); y < (int)band.getBottom(); ++y)
        for (int x = (int)band.getX(); x < (int)band.getRight(); ++x)
            marked += image.getPixelAt (x, y) != background ? 1 : 0;
    // A total over the strip, not a check of each dot: with 4 steps, more than 120 pixels must
    // differ.
    EXPECT_GT (marked, 30 * (int)steps.size()) << "a dot or tick a step";

    // Read: each step by its place and title, the current one marked. A screen reader reaches
    // the face only in a window on the display.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    auto& content = controller->mainWindow().content();
    // Gives the content a native window of its own; the accessibility handler asked for below
    // depends on it.
    content.addToDesktop (0);
    content.setVisible (true);
    face().requestLayout();
    ASSERT_NE (face().getAccessibilityHandler(), nullptr);
    juce::StringArray said;
    readerTexts (*face().getAccessibilityHandler(), said);
    const auto spoken = said.joinIntoString ("\n");
    // The dots are named as the page's walk rows name the steps, never by the guide's long sentence.
    juce::StringArray walkTitles;
    for (const auto& row : page->rows)
        if (row.kind == 10)
            walkTitles.add (row.title);
    ASSERT_EQ (walkTitles.size(), (int)steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& title = walkTitles[(int)i];
        // Places are spoken from 1: index 1 of 5 open steps reads "Step 2 of 5: " and its title. A
        // finished step has no place, just its title and ", done".
        const auto words = steps[i].done ? title + ", done"
                                         : "Step " + juce::String ((int)i + 1) + " of " +
                                               juce::String ((int)steps.size()) + ": " + title;
        EXPECT_TRUE (spoken.contains (words)) << words << "\nin\n" << spoken;
        EXPECT_FALSE (spoken.contains (" of " + juce::String ((int)steps.size()) + ": " + steps[i].text))
            << steps[i].text;
    }

    // The second dot moves the page's walk there, its rows with it.
    const auto second = *dots[1];
    face().fireZone (second, second.bounds.getCentre().roundToInt());
    EXPECT_EQ (controller->dawPage().selection().currentStepKey, steps[1].key);
    ASSERT_TRUE (face().shownPage().has_value());
    // Counted from 0, so 1 is the second dot.
    EXPECT_EQ (face().shownPage()->walkStep, 1);
    ASSERT_GE (face().shownPage()->walkSections.size(), 2u);
    juce::StringArray shown, expected;
    for (const auto& row : face().shownPage()->rows)
        shown.add (row.title);
    for (const auto& row : face().shownPage()->walkSections[1])
        expected.add (row.title);
    // The rows on show must be the section stored for that step, so the page can't move its marker
    // and keep the old step's rows.
    EXPECT_EQ (shown, expected);
    // Takes the native window away while the controller that owns the content still exists;
    // TearDown() releases it afterwards.
    content.removeFromDesktop();
}
