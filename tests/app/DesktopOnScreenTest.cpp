#include "tests/support/ChildProgram.h"
#include "tests/support/PrivateDisplay.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

// Window hosts under a real window manager (openbox) on a display of the test's own, driven by
// desktop_on_screen with the real pointer and keyboard (XTest).

namespace
{
struct UnderAWindowManager : ::testing::Test
{
    test::PrivateDisplay display;
    std::unique_ptr<test::ChildProgram> windowManager;

    void SetUp() override
    {
        if (display.name.isEmpty() || !juce::File ("/usr/bin/openbox").existsAsFile())
            GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup.sh installs them)";

        juce::StringPairArray environment;
        environment.set ("DISPLAY", display.name);
        windowManager = std::make_unique<test::ChildProgram> (juce::File ("/usr/bin/openbox"),
                                                              juce::StringArray{"--sm-disable"}, environment);
        ASSERT_TRUE (windowManager->start());
    }

    void TearDown() override
    {
        if (windowManager != nullptr)
        {
            windowManager->askToQuit();
            windowManager->waitForExit (5000);
        }
    }

    juce::StringArray run (const juce::String& mode)
    {
        juce::StringPairArray environment;
        environment.set ("DISPLAY", display.name);
        const auto [code, output] =
            test::runToEnd (test::ChildProgram::builtProgram ("desktop_on_screen"), {mode}, environment, 60000);
        EXPECT_EQ (code, 0) << output;
        return juce::StringArray::fromLines (output.trim());
    }
};
} // namespace

TEST_F (UnderAWindowManager, APressOnAKeepOnTopWindowLeavesTheFocusWithTheOtherProgram)
{
    const auto lines = run ("focus");
    const auto all = lines.joinIntoString ("\n");
    ASSERT_FALSE (lines.contains ("no window manager")) << all;

    // Twice, so the first press can't have been lucky.
    EXPECT_EQ (lines.indexOf ("before: the other window"), 0) << all;
    int kept = 0;
    for (const auto& line : lines)
        kept += line == "after a press on the keep-on-top window: the other window" ? 1 : 0;
    EXPECT_EQ (kept, 2) << all;
    EXPECT_FALSE (lines.contains ("the press went unheard")) << all;

    // The test can tell: a plain window takes the focus on the same press.
    EXPECT_TRUE (lines.contains ("after a press on the plain window: the host")) << all;
}

TEST_F (UnderAWindowManager, TheContextMenuKeyReachesTheOwnerAndTheFocusedContent)
{
    const auto lines = run ("menu-key");
    const auto all = lines.joinIntoString ("\n");
    ASSERT_FALSE (lines.contains ("the window never took the focus")) << all;

    // The owner hears the key first (it doesn't take it), then the content, as with Tab.
    const auto tab = lines.indexOf ("heard key 0");
    ASSERT_GE (tab, 0) << all;
    EXPECT_EQ (lines.indexOf ("heard content key tab"), tab + 1) << all;
    EXPECT_EQ (lines.indexOf ("heard key 15"), tab + 2) << all;
    EXPECT_EQ (lines.indexOf ("heard content menu key"), tab + 3) << all;
}
