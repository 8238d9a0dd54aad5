#include "ui/TolvenController.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
struct TolvenControllerTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");

    TolvenSession::Setup sessionSetup (bool reportOnly = false) const
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        setup.readOnly = reportOnly;
        return setup;
    }

    ui::TolvenController::Setup controllerSetup() const
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        return setup;
    }
};
} // namespace

TEST_F (TolvenControllerTest, ClosedWindowFlagIsKeptAcrossRunsWithTheOtherSettings)
{
    home.dataFolder().createDirectory();
    windowFile.replaceWithText ("{\"windowClosed\": true, \"keepOnTop\": true}");

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    {
        ui::TolvenController controller (session, follow, controllerSetup());
        EXPECT_TRUE (controller.windowClosedByUser());
    }

    // Saved back on the way out, the keys it does not own untouched.
    juce::var saved;
    ASSERT_TRUE (juce::JSON::parse (windowFile.loadFileAsString(), saved).wasOk());
    EXPECT_TRUE ((bool)saved["windowClosed"]);
    EXPECT_TRUE ((bool)saved["keepOnTop"]);
}

TEST_F (TolvenControllerTest, ReportOnlyControllerWritesNothing)
{
    TolvenSession session (sessionSetup (true));
    TolvenFollow follow (session, {});
    {
        ui::TolvenController controller (session, follow, controllerSetup());
        EXPECT_FALSE (controller.windowClosedByUser());
    }
    EXPECT_FALSE (windowFile.exists());
}

TEST_F (TolvenControllerTest, ShowingTheWindowClearsTheClosedFlag)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    home.dataFolder().createDirectory();
    windowFile.replaceWithText ("{\"windowClosed\": true}");
    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    ui::TolvenController controller (session, follow, controllerSetup());

    controller.showWindow (false);
    EXPECT_FALSE (controller.windowVisible()) << "a window the user closed stays closed unless asked";

    controller.showWindow (true);
    EXPECT_TRUE (controller.windowVisible());
    EXPECT_FALSE (controller.windowClosedByUser());
}

TEST_F (TolvenControllerTest, APluginWindowOpensOnceAndStaysOnTop)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    const auto slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Gain");
    {
        ui::TolvenController controller (session, follow, controllerSetup());
        EXPECT_TRUE (session.onRowRemoving == nullptr);

        controller.openEditor (slot, "Gain's window");
        controller.openEditor (slot, "Gain's window");

        int found = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->getName() == "Gain's window")
            {
                ++found;
                EXPECT_TRUE (window->isAlwaysOnTop());
            }

        EXPECT_EQ (found, 1);
        // The windows follow the session's rows from the first window on.
        EXPECT_TRUE (session.onRowRemoving != nullptr);
    }
    EXPECT_TRUE (session.onRowRemoving == nullptr);
}
