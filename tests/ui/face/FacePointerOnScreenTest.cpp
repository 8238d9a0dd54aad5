#include "tests/support/ChildProgram.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace quorlin::tolven;

// The face worked by a real pointer (xdotool) on a screen of its own (xvfb-run gives each run a
// private server): HALVERIN's own window, and face_demo playing at a steady level with a tuner
// reading.

namespace
{
struct Run
{
    juce::StringArray lines;
    juce::Image closeOn, closeOff, ringOn, ringOff, strip;

    juce::Point<int> placeOf (const juce::String& word) const
    {
        for (const auto& line : lines)
            if (line.startsWith (word + " "))
            {
                const auto parts = juce::StringArray::fromTokens (line, " ", {});
                return {parts[1].getIntValue(), parts[2].getIntValue()};
            }
        return {-1, -1};
    }
};

Run runPointer()
{
    for (const auto* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/convert"})
        if (!juce::File (tool).existsAsFile())
            return {};

    test::TemporaryHome home;
    const auto grabs = home.home().getChildFile ("grabs");
    grabs.createDirectory();
    const auto state = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                           .getChildFile ("face/tuner.json");
    auto environment = home.environment();
    environment.set ("PATH", "/usr/bin:/bin");
    const auto [code, output] = test::runToEnd (
        juce::File ("/usr/bin/xvfb-run"),
        {"-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", juce::File (HALVERIN_FACE_POINTER_SCRIPT).getFullPathName(),
         test::ChildProgram::builtProgram ("HALVERIN").getFullPathName(),
         test::ChildProgram::builtProgram ("face_demo").getFullPathName(), state.getFullPathName(),
         grabs.getFullPathName(), state.getSiblingFile ("many.json").getFullPathName()},
        environment, 120000);
    Run run;
    run.lines = juce::StringArray::fromLines (output.trim());
    const auto load = [&] (const char* name) { return juce::ImageFileFormat::loadFrom (grabs.getChildFile (name)); };
    run.closeOn = load ("close-on.png");
    run.closeOff = load ("close-off.png");
    run.ringOn = load ("ring-on.png");
    run.ringOff = load ("ring-off.png");
    run.strip = load ("strip.png");
    return run;
}

using test::distance;
using test::standingOut;

/** The longest run of one colour other than the background along the row. */
int longestLine (const juce::Image& image, int y, int from, int to, juce::Colour background)
{
    int best = 0, run = 0;
    for (int x = from + 1; x < to; ++x)
    {
        const auto c = image.getPixelAt (x, y);
        run = c == image.getPixelAt (x - 1, y) && distance (c, background) > 20 ? run + 1 : 0;
        best = juce::jmax (best, run + 1);
    }
    return best;
}
} // namespace

TEST (FacePointerOnScreen, ThePointerShadesCloseShowsTheMetersReadoutAndDragsARow)
{
    const auto run = runPointer();
    if (run.lines.isEmpty())
        GTEST_SKIP() << "no X tools to run the pointer with";
    const auto all = run.lines.joinIntoString ("\n");
    EXPECT_FALSE (all.contains ("timed out")) << all;

    // HALVERIN: the close button (355, 10, 30, 30) is shaded under the pointer and clear after.
    const auto program = run.placeOf ("halverin");
    ASSERT_GE (program.x, 0) << all;
    ASSERT_TRUE (run.closeOn.isValid() && run.closeOff.isValid());
    const auto dark = run.closeOff.getPixelAt (program.x + 200, program.y + 400);
    for (const auto probe : {juce::Point<int> (358, 13), juce::Point<int> (381, 37)})
    {
        const auto at = program + probe;
        EXPECT_GT (distance (run.closeOn.getPixelAt (at.x, at.y), dark), 20) << "shaded at " << probe.toString();
        EXPECT_EQ (run.closeOff.getPixelAt (at.x, at.y), dark) << "clear at " << probe.toString();
    }

    // face_demo: pointing at the meter (x 326, bars from y 106) writes "−12.0" under it; moving
    // off takes it away, while the tuner's note and cents stay under the tuner's bar (x 72).
    const auto face = run.placeOf ("face");
    ASSERT_GE (face.x, 0) << all;
    ASSERT_TRUE (run.ringOn.isValid() && run.ringOff.isValid());
    const auto background = run.ringOff.getPixelAt (face.x + 200, face.y + 60);
    const juce::Rectangle<int> underMeter (face.x + 299, face.y + 244, 60, 20);
    const juce::Rectangle<int> underTuner (face.x + 45, face.y + 244, 60, 20);
    EXPECT_GT (standingOut (run.ringOn, underMeter, background), 30) << "the readout under the meter";
    EXPECT_LT (standingOut (run.ringOff, underMeter, background), 5) << "gone once the pointer left";
    EXPECT_GT (standingOut (run.ringOff, underTuner, background), 20) << "the tuner's note";
    // 12 cents sharp: the needle's line stands 15.5 px above the bar's middle (y 172).
    EXPECT_GT (standingOut (run.ringOff, {face.x + 79, face.y + 155, 4, 3}, background), 3) << "the needle";

    // The clicks and the drag reached the face's callbacks.
    EXPECT_TRUE (run.lines.contains ("onMute 1")) << all;
    // The hear pill: one toggle from the 2 px move, a window drag from the 6 px one.
    int hears = 0;
    for (const auto& line : run.lines)
        hears += line.startsWith ("onHear") ? 1 : 0;
    EXPECT_EQ (hears, 1) << all;
    EXPECT_TRUE (run.lines.contains ("onHear 1")) << all;
    const auto begin = run.lines.indexOf ("onWindowDrag 0");
    EXPECT_GE (begin, 0) << all;
    EXPECT_GT (run.lines.indexOf ("onWindowDrag 1"), begin) << all;
    EXPECT_GT (run.lines.indexOf ("onWindowDrag 2"), run.lines.indexOf ("onWindowDrag 1")) << all;
    EXPECT_TRUE (run.lines.contains ("onRowMoved Gate 1")) << all;

    // The long list: a wheel step scrolls 30 px and the list rests on a row's edge, so two steps
    // down both show it from its second 40 px row.
    juce::Array<float> scrolls;
    for (const auto& line : run.lines)
        if (line.startsWith ("scroll "))
            scrolls.add (line.fromFirstOccurrenceOf (" ", false, false).getFloatValue());
    ASSERT_GE (scrolls.size(), 2) << all;
    const auto first = scrolls[scrolls.size() - 2], second = scrolls.getLast();
    EXPECT_FLOAT_EQ (first, 40.0f) << all;
    EXPECT_FLOAT_EQ (second, 40.0f) << all;
    // A row held while the wheel scrolls the list on under it stays under the pointer and lands
    // past the row that scrolled by.
    EXPECT_TRUE (run.lines.contains ("held onRowMoved One 1")) << all;

    // The strip, 50 high, shows the tuner: the 76 px scale line at y 25, cut in two halves of 37
    // by the centre tick; only marks and letters a pixel higher.
    const auto strip = run.placeOf ("strip");
    ASSERT_GE (strip.x, 0) << all;
    ASSERT_TRUE (run.strip.isValid());
    const auto slider = run.placeOf ("striplevel");
    ASSERT_GT (slider.x, strip.x + 180) << all;
    const auto stripBackground = run.strip.getPixelAt (strip.x + 150, strip.y + 5);
    EXPECT_GE (longestLine (run.strip, strip.y + 25, strip.x + 90, slider.x - 2, stripBackground), 35);
    EXPECT_LT (longestLine (run.strip, strip.y + 24, strip.x + 90, slider.x - 2, stripBackground), 10);
}
