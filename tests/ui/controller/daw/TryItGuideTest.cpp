/*
 * Checks the text key that tryItCheckKeyOf makes from the window facts and the silent flag, and
 * that a new controller, refreshed once, leaves its guide not ticking.
 */
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (TryItGuide, TheKeyChangesOnlyWithItsFourFacts)
{
    struct Case
    {
        bool running, heard;
        double seconds;
        bool silent;
        // The four fields in order: running, heard, 20 seconds reached, silent. So 19.99 seconds
        // still gives 0 in the third field and 20.0 gives 1.
        const char* key;
    } cases[] = {
        {false, false, 0.0, false, "0|0|0|0"}, {true, false, 0.0, false, "1|0|0|0"},
        {true, true, 5.0, false, "1|1|0|0"},   {true, false, 19.99, false, "1|0|0|0"},
        {true, false, 20.0, false, "1|0|1|0"}, {false, false, 0.0, true, "0|0|0|1"},
    };
    for (const auto& c : cases)
    {
        TolvenWindowFacts facts;
        facts.tryItRunning = c.running;
        facts.tryItHeard = c.heard;
        facts.tryItSeconds = c.seconds;
        // What else the facts say leaves the key alone.
        facts.armedNames.add ("Vocals");
        EXPECT_EQ (ui::tryItCheckKeyOf (facts, c.silent), c.key);
    }
}

TEST (TryItGuide, TheSecondLookRunsOnlyWhileTheGuideIsOpenOrProToolsIsTimed)
{
    // Declared first, so it is destroyed last: the session's data folder and the controller's
    // settings file lie in it.
    test::TemporaryHome home;
    TolvenSession::Setup setup;
    setup.dataFolder = home.dataFolder();
    TolvenSession session (std::move (setup));
    TolvenFollow follow (session, TolvenFollow::Options{});
    ui::TolvenController::Setup controllerSetup;
    controllerSetup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
    ui::TolvenController controller (session, follow, std::move (controllerSetup));

    controller.refresh();
    EXPECT_FALSE (controller.tryItGuide().ticking()) << "no guide open, no DAW followed";
}
