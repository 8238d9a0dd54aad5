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
        editors.open (slot, "Gain's own window");
        EXPECT_TRUE (editors.made());
        ASSERT_EQ (windowsNamed ("Gain's own window").size(), 1);
        EXPECT_TRUE (windowsNamed ("Gain's own window")[0]->isAlwaysOnTop()) << "it comes to the front";
        ASSERT_TRUE (
            test::runMessageLoopUntil ([&] { return !windowsNamed ("Gain's own window")[0]->isAlwaysOnTop(); }, 3000))
            << "the main window isn't kept on top, so neither is the plug-in's";
        EXPECT_TRUE (session.onRowRemoving != nullptr);

        editors.close();
        EXPECT_FALSE (editors.made());
        EXPECT_TRUE (windowsNamed ("Gain's own window").isEmpty());
        EXPECT_TRUE (session.onRowRemoving == nullptr);
    }
} // namespace
} // namespace quorlin::tolven::ui
