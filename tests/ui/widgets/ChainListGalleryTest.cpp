#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // The chain list in a real window on the test's display, driven by xdotool as a user would.
    TEST (ChainListGalleryTest, AClickOnRemovePrintsRemove)
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        const auto xdotool = juce::File ("/usr/bin/xdotool");

        if (display.isEmpty() || !xdotool.existsAsFile())
            GTEST_SKIP() << "needs a display and xdotool";

        juce::StringPairArray environment;
        environment.set ("DISPLAY", display);
        environment.set ("HOME", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
        environment.set ("PATH", "/usr/bin:/bin");

        test::ChildProgram gallery (test::ChildProgram::builtProgram ("ui_gallery"), {"--list"}, environment);
        ASSERT_TRUE (gallery.start());

        juce::String at;
        ASSERT_TRUE (test::waitUntil (
            [&]
            {
                at = gallery.output()
                         .fromFirstOccurrenceOf ("list at ", false, false)
                         .upToFirstOccurrenceOf ("\n", false, false);
                return at.isNotEmpty();
            },
            20000));

        const auto words = juce::StringArray::fromTokens (at, " ", "");
        ASSERT_EQ (words.size(), 2);
        // The first device's remove button: 30 px wide at the text's right edge (360 - 2 - 10).
        const int x = words[0].getIntValue() + 333, y = words[1].getIntValue() + 20;

        const auto click = [&] {
            return test::runToEnd (xdotool, {"mousemove", juce::String (x), juce::String (y), "click", "1"},
                                   environment);
        };

        // The window may take a moment to map and take events.
        EXPECT_TRUE (test::waitUntil (
            [&]
            {
                click();
                return gallery.output().contains ("\nremove");
            },
            10000))
            << gallery.output();

        gallery.kill();
    }
} // namespace
} // namespace quorlin::tolven::ui
