#include "tests/app/OnScreenDisplay.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::ChildProgram;

// A row of the settings page clicked in the running program: "Keep on top of other windows"
// switches the window to a floating one and is saved.
TEST (SettingsActionsOnScreen, AClickOnKeepOnTopFloatsTheWindowAndIsSaved)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    test::TemporaryHome home;
    const auto log = [&] { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); };
    const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    ChildProgram halverin (ChildProgram::builtProgram ("HALVERIN"), {"--settings", "audio"}, home.environment());
    ASSERT_TRUE (halverin.start());

    const auto id = test::findProgramWindow ((int)halverin.processId());
    ASSERT_TRUE (id.isNotEmpty()) << log();
    // The window's notices reach the log a second after its first refresh: the page is laid out.
    ASSERT_TRUE (test::waitUntil ([&] { return log().contains ("TOLVEN: window: "); }, 20000)) << log();

    const auto info = test::runXTool ({"xwininfo", "-id", id});
    const auto number = [&] (const char* label) { return test::windowInfoNumber (info, label); };
    ASSERT_EQ (number ("Width:"), 404);
    EXPECT_FALSE (info.contains ("Override Redirect State: yes"));

    // The row lies under the look and ring colour rows, two rows below the chosen look.
    const auto look = test::scrollToLookRow (id, 500, home.home().getChildFile ("grab.png"));
    ASSERT_FALSE (look.isEmpty()) << log();
    test::runXTool ({"xdotool", "mousemove", "--window", id, "200", juce::String (look.getY() + 92), "click", "1"});

    EXPECT_TRUE (test::waitUntil ([&] { return (bool)juce::JSON::parse (windowFile)["keepOnTop"]; }, 10000)) << log();
    EXPECT_TRUE (test::findProgramWindow ((int)halverin.processId(), 10000,
                                          [] (const juce::String& info)
                                          { return info.contains ("Override Redirect State: yes"); })
                     .isNotEmpty());

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0) << log();
}
