// The controller's pop-ups in real windows of the display: the chain drop-down against a strip
// at the screen's top and bottom, what a closed window leaves behind, and a file chooser the
// user cancels.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "ui/controller/TolvenController.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Builds a session, a follow and a controller on a temporary home for each test and shows the main
// window, so the tests can compare positions the display reports.
struct PopupsOnScreen : ::testing::Test
{
    test::TemporaryHome home;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    void SetUp() override
    {
        // A skip here also skips the test's body, but TearDown still runs; resetting the empty
        // pointers then does nothing.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (setup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
        ui::TolvenController::Setup controllerSetup;
        // Window settings go to the temporary home as well, so one test's window size or fold
        // can't carry over to the next.
        controllerSetup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (controllerSetup));
        controller->showWindow (true);
        ASSERT_NE (controller->mainWindow().nativeHost(), nullptr);
        // The window shows only as messages are handled, so the loop has to run before a test
        // measures anything.
        test::runMessageLoopUntil ([this] { return controller->mainWindow().nativeHost()->isVisible(); }, 5000);
    }

    void TearDown() override
    {
        // The reverse of the order they were built in: the controller was given references to the
        // session and the follow, and the follow one to the session, so each goes before what it
        // refers to.
        controller.reset();
        follow.reset();
        session.reset();
    }

    juce::Rectangle<int> screen() const
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    /** The folded strip's top edge, once it stands at that height of the screen. */
    double stripAt (double y)
    {
        // The move may take effect later, so the position is read again until it is within 1 of
        // the wanted height. After 3 seconds the last top read is returned as it is, and callers
        // compare with where the strip really stands.
        auto* host = controller->mainWindow().nativeHost();
        host->moveTo (screen().getX() + 300.0, y);
        double x = 0.0, top = 0.0;
        test::runMessageLoopUntil (
            [&]
            {
                host->position (x, top);
                return std::abs (top - y) < 1.0;
            },
            3000);
        return top;
    }

    /** The drop-down's top and bottom edges as the display has them. */
    std::pair<double, double> dropDownEdges()
    {
        auto* panel = controller->chainPanel().windowHost();
        double x = 0.0, y = 0.0;
        panel->position (x, y);
        // A panel at y 140 with a height of 300 gives the edges 140 and 440.
        return {y, y + panel->state().height};
    }
};

/** Every button of the component and its children. */
void collectButtons (juce::Component& component, juce::Array<juce::Button*>& buttons)
{
    // The component itself is tested before its children, so a button passed in directly is found
    // too. The array only points at the buttons and is good for as long as their window lives.
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        buttons.add (button);
    for (auto* child : component.getChildren())
        collectButtons (*child, buttons);
}
} // namespace

TEST_F (PopupsOnScreen, TheChainDropdownOpensUnderAStripAndAboveOneAtTheScreensBottom)
{
    controller->foldToStrip (true);
    // Measured after the fold, since the bottom position further down is worked out from the
    // strip's own height.
    const auto stripHeight = controller->mainWindow().nativeHost()->state().height;
    ASSERT_GT (stripHeight, 0.0);

    const auto high = stripAt (screen().getY() + 100.0);
    controller->chainPanel().open();
    ASSERT_TRUE (controller->chainPanel().isOpen());
    const auto [belowTop, belowBottom] = dropDownEdges();
    EXPECT_GE (belowTop, high + stripHeight) << "under the strip";
    controller->chainPanel().close();

    // Leaves 2 under the strip: with the screen's bottom at 1000 and a strip 40 high, its top goes
    // to 958 and its bottom to 998.
    const auto low = stripAt (screen().getBottom() - stripHeight - 2.0);
    controller->chainPanel().open();
    ASSERT_TRUE (controller->chainPanel().isOpen());
    const auto [aboveTop, aboveBottom] = dropDownEdges();
    EXPECT_LE (aboveBottom, low) << "above the strip, whose bottom leaves no room under it";
    EXPECT_GE (aboveTop, (double)screen().getY());
    // Being above the strip isn't enough; a drop-down squeezed to almost nothing would pass the
    // two checks before this one.
    EXPECT_GT (aboveBottom - aboveTop, 100.0);
}

TEST_F (PopupsOnScreen, TheChainDropdownFollowsTheStripsNewSizeWithoutARefresh)
{
    controller->foldToStrip (true);
    stripAt (screen().getY() + 100.0);
    controller->chainPanel().open();
    ASSERT_TRUE (controller->chainPanel().isOpen());

    // The strip's right edge and the drop-down's, as the display has them.
    const auto rightEdges = [this]
    {
        // Only the horizontal edges count here, so y is shared by both calls and its value
        // dropped.
        double x = 0.0, y = 0.0, panelX = 0.0;
        auto* strip = controller->mainWindow().nativeHost();
        strip->position (x, y);
        auto* panel = controller->chainPanel().windowHost();
        panel->position (panelX, y);
        return std::make_pair (x + strip->state().width, panelX + panel->state().width);
    };
    const auto before = rightEdges();
    ASSERT_NEAR (before.first, before.second, 2.0);

    // A scale drag lays the strip out anew, with no refresh of the window in between.
    controller->mainWindow().setScale (1.3);
    // No message loop runs between the scale change and this reading, so the drop-down must
    // already have been moved by the time setScale returns.
    const auto after = rightEdges();
    EXPECT_GT (after.first - before.first, 20.0) << "the strip grew with its scale";
    EXPECT_NEAR (after.first, after.second, 2.0) << "the drop-down's right edge stays on the strip's";
}

TEST_F (PopupsOnScreen, AClosedWindowTakesItsPopUpsAndTheChainDropdownWithIt)
{
    // A menu of the main face, open in its pop-up.
    quorlin::platform::TolvenMenuItem row;
    row.text = "Remove";
    row.id = 1;
    // Stays 0 unless a menu answers with another id; the only row has id 1, so a choice from
    // either menu would show at the end.
    int chosen = 0;
    controller->popUps().showMenu (
        {row}, {}, [&] (int id) { chosen = id; },
        ui::TolvenController::PromptAnchor{{1.0f, 300.0f, 402.0f, 36.0f}, false});
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 3000));
    // Both checks below follow at once, without running the loop, so the pop-up and the window
    // have to be gone when this call returns.
    controller->windowClosed();
    EXPECT_FALSE (controller->popUps().choicesOpen());
    EXPECT_FALSE (controller->mainWindow().nativeHost()->isVisible());

    // The strip's drop-down, with a menu of its own face.
    controller->showWindow (true);
    controller->foldToStrip (true);
    controller->chainPanel().open();
    ASSERT_TRUE (controller->chainPanel().isOpen());
    // The anchor's last flag is true this time, which puts the menu on the strip's face instead of
    // the main one.
    controller->popUps().showMenu (
        {row}, {}, [&] (int id) { chosen = id; },
        ui::TolvenController::PromptAnchor{{10.0f, 120.0f, 200.0f, 36.0f}, true});
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return controller->popUps().choicesOpen(); }, 3000));
    controller->windowClosed();
    EXPECT_FALSE (controller->chainPanel().isOpen());
    EXPECT_FALSE (controller->popUps().choicesOpen());
    // Gives a late answer time to arrive; checked straight away, a choice still waiting in the
    // message queue would go unnoticed.
    test::runMessageLoopFor (100);
    EXPECT_EQ (chosen, 0) << "a closed pop-up chooses nothing";
}

TEST_F (PopupsOnScreen, ACancelledFileChooserGivesTheEmptyFile)
{
    const auto start = home.home().getChildFile ("Projects");
    ASSERT_TRUE (start.getChildFile ("Song.als").create());

    // Counted before the chooser opens, so the search further down starts at the first new window:
    // with 2 there already, it looks from index 2 on.
    const auto before = juce::Desktop::getInstance().getNumComponents();
    bool answered = false;
    // Starts as a real folder, so the empty file at the end can only have come from the callback.
    juce::File answer = start;
    controller->popUps().askForFile ("Choose your Live Set", start, "*.als",
                                     [&] (const juce::File& file)
                                     {
                                         answered = true;
                                         answer = file;
                                     });

    // The chooser's own window, and its Cancel button pressed.
    juce::Button* cancel = nullptr;
    // The chooser may take a while to build its window, so the search is repeated for up to 10
    // seconds. The assertion also keeps a null button from being clicked.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            for (int i = before; i < juce::Desktop::getInstance().getNumComponents() && cancel == nullptr; ++i)
            {
                juce::Array<juce::Button*> buttons;
                collectButtons (*juce::Desktop::getInstance().getComponent (i), buttons);
                for (auto* button : buttons)
                    if (button->getButtonText() == "Cancel")
                        cancel = button;
            }
            return cancel != nullptr;
        },
        10000))
        << "no file chooser with a Cancel button opened";
    // The click is posted as a message and not carried out here, so the loop has to run again
    // before the answer can come.
    cancel->triggerClick();

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return answered; }, 10000));
    EXPECT_EQ (answer, juce::File());
}
