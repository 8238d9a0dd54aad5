#include "tests/support/ChildProgram.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace quorlin::tolven;

// face_demo on a screen of its own (xvfb-run gives each run a private server), worked with
// xdotool: what the face says where nothing is pointed at, and that a pointed zone's help takes
// the tip line's place and gives it back.

namespace
{
struct Run
{
    juce::StringArray lines;
    juce::Image idle, mute, left;
    juce::Point<int> face{-1, -1};
};

Run runWords()
{
    for (const auto* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/convert"})
        if (!juce::File (tool).existsAsFile())
            return {};

    test::TemporaryHome home;
    const auto grabs = home.home().getChildFile ("grabs");
    grabs.createDirectory();
    const auto state = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                           .getChildFile ("face/why.json");
    auto environment = home.environment();
    environment.set ("PATH", "/usr/bin:/bin");
    const auto [code, output] = test::runToEnd (juce::File ("/usr/bin/xvfb-run"),
                                                {"-a", "-s", "-screen 0 1280x1024x24", "/bin/sh",
                                                 juce::File (HALVERIN_FACE_WORDS_SCRIPT).getFullPathName(),
                                                 test::ChildProgram::builtProgram ("face_demo").getFullPathName(),
                                                 state.getFullPathName(), grabs.getFullPathName()},
                                                environment, 120000);
    Run run;
    run.lines = juce::StringArray::fromLines (output.trim());
    const auto load = [&] (const char* name) { return juce::ImageFileFormat::loadFrom (grabs.getChildFile (name)); };
    run.idle = load ("idle.png");
    run.mute = load ("mute.png");
    run.left = load ("left.png");
    for (const auto& line : run.lines)
        if (line.startsWith ("face "))
        {
            const auto parts = juce::StringArray::fromTokens (line, " ", {});
            run.face = {parts[1].getIntValue(), parts[2].getIntValue()};
            break;
        }
    return run;
}

using test::distance;
using test::standingOut;

/** Pixels of the area warmer than they are blue by a clear margin: the warning colour's ink. */
int warm (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            count += (int)c.getRed() - (int)c.getBlue() > 60 ? 1 : 0;
        }
    return count;
}

bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (FaceWordsOnScreen, TheTipLineRepeatsTheDelaySentenceTheCaptionAndWhySentencesShow)
{
    const auto run = runWords();
    if (run.lines.isEmpty())
        GTEST_SKIP() << "no X tools to run the pointer with";
    const auto all = run.lines.joinIntoString ("\n");
    EXPECT_FALSE (all.contains ("timed out")) << all;
    ASSERT_GE (run.face.x, 0) << all;
    ASSERT_TRUE (run.idle.isValid() && run.mute.isValid() && run.left.isValid()) << all;

    const auto f = run.face;
    const auto background = run.idle.getPixelAt (f.x + 200, f.y + 60);
    // The tip line (19, 650, 366, 44) holds the delay sentence with nothing pointed at.
    const juce::Rectangle<int> tip (f.x + 19, f.y + 650, 366, 44);
    EXPECT_GT (standingOut (run.idle, tip, background), 200) << "the delay sentence on the tip line";
    // The pointer on mute puts its help there, and leaving gives the sentence back.
    EXPECT_FALSE (samePixels (run.idle, run.mute, tip)) << "the mute button's help";
    EXPECT_TRUE (samePixels (run.idle, run.left, tip)) << "the sentence again";

    // The caption under the ring at y 258, in the secondary text's grey: a delay that doesn't
    // warn is no warning's amber.
    const juce::Rectangle<int> caption (f.x + 19, f.y + 258, 366, 20);
    EXPECT_GT (standingOut (run.idle, caption, background), 100) << "the ring caption";
    EXPECT_LT (warm (run.idle, caption), 5) << "the ring caption in amber";
    // The why sentences under the source switch: the list top 277, the tabs 47, 14 and 48 more.
    const juce::Rectangle<int> why (f.x + 19, f.y + 386, 366, 52);
    EXPECT_GT (standingOut (run.idle, why, background), 300) << "the why sentences";
}
