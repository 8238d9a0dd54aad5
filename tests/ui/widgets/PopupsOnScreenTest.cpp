#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace quorlin::tolven;

// The pop-ups on a screen of their own (xvfb-run gives each run a private server) under a real
// window manager, worked by xdotool as a user would, seen in an ImageMagick grab.

namespace
{
struct Run
{
    juce::StringArray lines;
    juce::Image grab;
};

Run runPopup (const juce::String& popup, const juce::String& act, const juce::String& typed = {})
{
    for (const auto* tool : {"/usr/bin/xvfb-run", "/usr/bin/openbox", "/usr/bin/xdotool", "/usr/bin/import"})
        if (!juce::File (tool).existsAsFile())
            return {};

    const auto grab = juce::File::createTempFile (".png");
    const auto script = juce::File (HALVERIN_POPUPS_SCRIPT);
    juce::StringPairArray environment;
    environment.set ("HOME", test::processHome().getFullPathName());
    environment.set ("PATH", "/usr/bin:/bin");
    const auto [code, output] = test::runToEnd (
        juce::File ("/usr/bin/xvfb-run"),
        {"-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", script.getFullPathName(),
         test::ChildProgram::builtProgram ("ui_gallery").getFullPathName(), popup, grab.getFullPathName(), act, typed},
        environment, 110000);
    Run run;
    run.lines = juce::StringArray::fromLines (output.trim());
    run.grab = juce::ImageFileFormat::loadFrom (grab);
    grab.deleteFile();
    return run;
}

TEST (PopupsOnScreenTest, AClickOutsideThePromptCancelsWithTheTrimmedText)
{
    const auto run = runPopup ("prompt", "outside");
    if (run.lines.isEmpty())
        GTEST_SKIP() << "no X tools to run the pop-up with";
    EXPECT_TRUE (run.lines.contains ("onDone false Vocals 0")) << run.lines.joinIntoString ("\n");
    EXPECT_EQ (run.lines.size() - run.lines.indexOf ("onDone false Vocals 0"), 1) << "once";
}

TEST (PopupsOnScreenTest, ANameTypedAsThePromptShowsReplacesTheOfferedOne)
{
    // Keys only, no click on the field: the offered name is selected, so the typing replaces it.
    const auto run = runPopup ("prompt", "typename", "Lead Vox");
    if (run.lines.isEmpty())
        GTEST_SKIP() << "no X tools to run the pop-up with";
    EXPECT_TRUE (run.lines.contains ("onDone true Lead Vox 0")) << run.lines.joinIntoString ("\n");
    EXPECT_EQ (run.lines.size() - run.lines.indexOf ("onDone true Lead Vox 0"), 1) << "once\n"
                                                                                   << run.lines.joinIntoString ("\n");
}

TEST (PopupsOnScreenTest, TheNextPressOutsideClosesThePicker)
{
    const auto run = runPopup ("picker", "pressoutside");
    if (run.lines.isEmpty())
        GTEST_SKIP() << "no X tools to run the pop-up with";
    EXPECT_TRUE (run.lines.contains ("onClose")) << run.lines.joinIntoString ("\n");
    ASSERT_TRUE (run.grab.isValid());
    // The hue strip runs red to red through green and blue.
    const auto strip = run.grab.getPixelAt (660, 350);
    EXPECT_GT (strip.getSaturation(), 0.5f);
}

TEST (PopupsOnScreenTest, TypedFabShowsTheRankedRows)
{
    const auto run = runPopup ("search", "none", "fab");
    if (run.lines.isEmpty())
        GTEST_SKIP() << "no X tools to run the pop-up with";
    EXPECT_TRUE (run.lines.contains ("rows Fabulous Verb|mid-fab|Bright-Q 2|Tape|---|Own effects"))
        << run.lines.joinIntoString ("\n");

    const auto at = run.lines[run.lines.size() - 1];
    ASSERT_TRUE (at.startsWith ("at "));
    const auto numbers = juce::StringArray::fromTokens (at.substring (3), " ", "");
    ASSERT_TRUE (run.grab.isValid());
    const juce::Rectangle<int> shown (numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(),
                                      numbers[3].getIntValue());
    // The first result row is marked: its fill differs from the plain rows' background below it.
    const auto marked = run.grab.getPixelAt (shown.getX() + 20, shown.getY() + 1 + 38 + 15);
    const auto plain = run.grab.getPixelAt (shown.getX() + 20, shown.getY() + 1 + 38 + 30 * 5 + 20);
    EXPECT_NE (marked, plain);
    EXPECT_NE (plain, juce::Colour (0xff000000)) << "the drop-down is on the screen";
}
} // namespace
