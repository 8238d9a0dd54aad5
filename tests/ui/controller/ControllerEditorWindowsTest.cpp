/*
 * Checks the plug-ins' own windows as they are opened, placed and closed. The first two tests open
 * real windows for a gain processor in a monitor slot, so they need a display, and find them by
 * name in JUCE's list of top-level windows. The session's onRowRemoving callback is set once a
 * window was opened and cleared again by close. The last test needs no display, as it only calls
 * the function that works out a new window's place.
 */
#include "ui/controller/ControllerEditorWindows.h"

#include "engine/MonitorSlot.h"
#include "session/TolvenSession.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // Compares the whole name, so each test gives its window a name of its own and counts only
    // that one.
    juce::Array<juce::TopLevelWindow*> windowsNamed (const juce::String& name)
    {
        juce::Array<juce::TopLevelWindow*> found;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->getName() == name)
                found.add (window);
        return found;
    }

    TEST (ControllerEditorWindowsTest, MadeAtTheFirstWindowAndClosedWithoutTellingTheSession)
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";

        test::TemporaryHome home;
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        TolvenSession session (std::move (setup));
        const auto slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Gain");

        bool onTop = false;
        ControllerEditorWindows editors ({session, [&onTop] { return onTop; }});
        // Nothing to keep before a window was asked for, and the session's rows aren't followed.
        editors.storeStates();
        EXPECT_FALSE (editors.made());
        EXPECT_TRUE (session.onRowRemoving == nullptr);

        editors.open (slot, "Gain's own window");
        // The same slot opened twice must give one window, which the count below checks.
        editors.open (slot, "Gain's own window");
        EXPECT_TRUE (editors.made());
        ASSERT_EQ (windowsNamed ("Gain's own window").size(), 1);
        EXPECT_TRUE (windowsNamed ("Gain's own window")[0]->isAlwaysOnTop()) << "it comes to the front";
        // The window leaves the front again while the message loop runs, so the test turns it for
        // up to three seconds.
        ASSERT_TRUE (
            test::runMessageLoopUntil ([&] { return !windowsNamed ("Gain's own window")[0]->isAlwaysOnTop(); }, 3000))
            << "the main window isn't kept on top, so neither is the plug-in's";
        EXPECT_TRUE (session.onRowRemoving != nullptr);

        editors.close();
        EXPECT_FALSE (editors.made());
        EXPECT_TRUE (windowsNamed ("Gain's own window").isEmpty());
        EXPECT_TRUE (session.onRowRemoving == nullptr);
    }

    // A plug-in's window first stands beside the main window, so it covers none of its rows.
    TEST (ControllerEditorWindowsTest, ANewWindowStandsBesideTheMainWindowAndKeepsWhereItWasMoved)
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";

        test::TemporaryHome home;
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        TolvenSession session (std::move (setup));
        const auto slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Gain");
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // 404 wide around the screen's centre, which leaves equal room on both sides: on a screen
        // from 0 to 1280 it goes from 438 to 842.
        const juce::Rectangle<int> main (screen.getCentreX() - 202, screen.getY() + 40, 404, 500);

        ControllerEditorWindows editors ({session, [] { return false; }, [main] { return main; }});
        editors.open (slot, "Gain beside");
        ASSERT_EQ (windowsNamed ("Gain beside").size(), 1);
        auto* window = windowsNamed ("Gain beside")[0];
        EXPECT_FALSE (window->getBounds().intersects (main)) << window->getBounds().toString();
        EXPECT_EQ (window->getY(), main.getY());

        // Opened again, it stays where the user put it.
        window->setTopLeftPosition (screen.getX() + 5, screen.getY() + 5);
        // The pointer is used again below, so opening the same slot has to reuse its window.
        editors.open (slot, "Gain beside");
        EXPECT_EQ (window->getPosition(), juce::Point<int> (screen.getX() + 5, screen.getY() + 5));
        editors.close();
    }

    TEST (ControllerEditorWindowsTest, ThePlaceBesideTheMainWindow)
    {
        const juce::Rectangle<int> screen (0, 0, 1280, 1000);
        const juce::Point<int> size (400, 120);
        struct Case
        {
            const char* what;
            juce::Rectangle<int> main;
            juce::Rectangle<int> expected;
        };
        // The gap is 12: on the right 400 + 404 + 12 = 816, and 816 + 400 = 1216 fits in 1280.
        // From 800 the right would end at 1616, so the left is taken: 800 - 12 - 400 = 388. With a
        // main window from 300 to 1000 neither side fits (1412 and -112), so it is centred at
        // (1280 - 400) / 2 = 440 and (1000 - 120) / 2 = 440. The last case moves up from 950 to
        // 1000 - 120 = 880.
        const Case cases[] = {
            {"room on the right", {400, 100, 404, 760}, {816, 100, 400, 120}},
            {"room on the left only", {800, 100, 404, 760}, {388, 100, 400, 120}},
            {"no room either side: centred", {300, 100, 700, 760}, {440, 440, 400, 120}},
            {"no main window: centred", {}, {440, 440, 400, 120}},
            {"a main window low on the screen: the top kept on it", {0, 950, 404, 40}, {416, 880, 400, 120}},
        };
        for (const auto& c : cases)
            EXPECT_EQ (placeBesideMainWindow (size, c.main, screen), c.expected) << c.what;
    }
} // namespace
} // namespace quorlin::tolven::ui
