#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

using namespace quorlin::tolven;

// The controller's menus in a window of the program on a screen of its own (xvfb-run gives each
// run a private server) under a real window manager, worked by xdotool as a user would.

namespace
{
struct Run
{
    juce::StringArray lines;
    juce::Image search, menu, dropdown;
};

Run runMenus()
{
    for (const auto* tool :
         {"/usr/bin/xvfb-run", "/usr/bin/openbox", "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/xwininfo"})
        if (!juce::File (tool).existsAsFile())
            return {};

    test::TemporaryHome home;
    const auto searchGrab = home.home().getChildFile ("search.png");
    const auto menuGrab = home.home().getChildFile ("menu.png");
    const auto dropGrab = home.home().getChildFile ("dropdown.png");
    const auto state = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                           .getChildFile ("face/chain.json");
    juce::StringPairArray environment;
    environment.set ("HOME", home.home().getFullPathName());
    environment.set ("PATH", "/usr/bin:/bin");
    const auto [code, output] = test::runToEnd (
        juce::File ("/usr/bin/xvfb-run"),
        {"-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", juce::File (HALVERIN_MENUS_SCRIPT).getFullPathName(),
         test::ChildProgram::builtProgram ("menus_demo").getFullPathName(), state.getFullPathName(),
         searchGrab.getFullPathName(), menuGrab.getFullPathName(), dropGrab.getFullPathName()},
        environment, 90000);
    Run run;
    run.lines = juce::StringArray::fromLines (output.trim());
    run.search = juce::ImageFileFormat::loadFrom (searchGrab);
    run.menu = juce::ImageFileFormat::loadFrom (menuGrab);
    run.dropdown = juce::ImageFileFormat::loadFrom (dropGrab);
    return run;
}

juce::Rectangle<int> zone (const juce::StringArray& lines, const juce::String& key)
{
    for (const auto& line : lines)
        if (line.startsWith ("zone " + key + " "))
        {
            const auto parts = juce::StringArray::fromTokens (line, " ", {});
            return {parts[2].getIntValue(), parts[3].getIntValue(), parts[4].getIntValue(), parts[5].getIntValue()};
        }
    return {};
}

float brightness (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getBrightness();
}

/** The brightest pixel of the column x from y down over the length. */
float brightestBelow (const juce::Image& image, int x, int y, int length)
{
    float most = 0.0f;
    for (int i = 0; i < length; ++i)
        most = std::max (most, brightness (image, x, y + i));
    return most;
}
} // namespace

TEST (MenusOnScreenTest, ThePluginSearchAndARowMenuOpenUnderTheirRowsAndCloseByAPressOutside)
{
    const auto run = runMenus();
    if (run.lines.isEmpty())
        GTEST_SKIP() << "no X tools to run the menus with";
    const auto all = run.lines.joinIntoString ("\n");
    EXPECT_FALSE (all.contains ("timed out")) << all;
    EXPECT_FALSE (run.lines.contains ("declined")) << all;

    // Typed "fab", Return: the controller's caller got the plug-in's own id, once.
    EXPECT_EQ (run.lines.indexOf ("chosen 1") >= 0, true) << all;
    int choices = 0;
    for (const auto& line : run.lines)
        choices += line.startsWith ("chosen") ? 1 : 0;
    EXPECT_EQ (choices, 1) << "the row menu chose nothing:\n" << all;

    // The row menu's window was mapped, and the press on the bare screen took it away.
    EXPECT_TRUE (run.lines.contains ("before: Map State: IsViewable")) << all;
    EXPECT_TRUE (run.lines.contains ("after: No such window") || run.lines.contains ("after: Map State: IsUnMapped"))
        << all;
    // Its second opening was closed by a press on its own row, and that click didn't reopen it:
    // the face held it back, or, on a busy display, the press ended in the closing pop-up.
    int popups = 0;
    for (const auto& line : run.lines)
        popups += line.startsWith ("popup ") && line != "popup gone" ? 1 : 0;
    EXPECT_EQ (popups, 2) << all;
    EXPECT_TRUE (run.lines.contains ("row menu held back") || run.lines.contains ("row press unseen")) << all;

    // The search stands just under the add row, its result row lit; the row menu just under the
    // first row, its marked row lit against the dark face.
    const auto add = zone (run.lines, "add"), name = zone (run.lines, "name:0");
    ASSERT_FALSE (add.isEmpty()) << all;
    ASSERT_TRUE (run.search.isValid());
    ASSERT_TRUE (run.menu.isValid());
    const auto faceDark = brightness (run.menu, name.getCentreX(), name.getBottom() + 150);
    EXPECT_GT (brightestBelow (run.search, add.getX() + 40, add.getBottom(), 40), 0.6f)
        << "the search field's outline under the add row";
    EXPECT_LT (brightestBelow (run.search, add.getX() + 40, add.getBottom() + 80, 20), faceDark + 0.05f)
        << "and the face further down";
    EXPECT_GT (brightestBelow (run.menu, name.getX() + 200, name.getBottom() + 2, 30), faceDark + 0.05f)
        << "the marked row under the first row";
}

TEST (MenusOnScreenTest, TheFoldedStripDropsItsChainDownAndTheClosingClickDoesNotReopenIt)
{
    const auto run = runMenus();
    if (run.lines.isEmpty())
        GTEST_SKIP() << "no X tools to run the menus with";
    const auto all = run.lines.joinIntoString ("\n");
    EXPECT_FALSE (all.contains ("timed out")) << all;

    // The strip's own button folded the window; the chain zone opened the drop-down below it.
    const auto chain = zone (run.lines, "chain");
    ASSERT_FALSE (chain.isEmpty()) << all;
    int top = -1;
    for (const auto& line : run.lines)
        if (line.startsWith ("dropdown top: "))
            top = line.fromFirstOccurrenceOf (": ", false, false).getIntValue();
    EXPECT_GT (top, chain.getBottom()) << all;
    EXPECT_LT (top, chain.getBottom() + 30) << all;

    // Open, closed by the press on the chain zone, left closed by that click, opened by the next.
    const auto closed = run.lines.indexOf ("chain toggled closed");
    EXPECT_GE (closed, 0) << all;
    EXPECT_GT (run.lines.indexOf ("chain toggled open", false, closed), closed) << all;

    // The panel shows the open chain's rows: lit text under the strip, wherever the rows put it.
    ASSERT_TRUE (run.dropdown.isValid());
    float lit = 0.0f;
    for (int x = chain.getRight() - 380; x < chain.getRight(); x += 4)
        lit = std::max (lit, brightestBelow (run.dropdown, x, top + 10, 300));
    EXPECT_GT (lit, 0.5f) << all;
}
