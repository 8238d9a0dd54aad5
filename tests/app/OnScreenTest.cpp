#include "tests/support/ChildProgram.h"
#include "tests/support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

using namespace quorlin::tolven;

// The window host and the tray item as they look and answer on a screen: platform_on_screen
// runs on an Xvfb of its own (nothing else draws there, and the real pointer is its own),
// with a tray host and another program played by the tool itself.

namespace
{
using test::PrivateDisplay;

std::pair<int, juce::StringArray> runOnScreen (const juce::String& display, const juce::StringArray& arguments)
{
    juce::StringPairArray environment;
    environment.set ("DISPLAY", display);
    const auto [code, output] =
        test::runToEnd (test::ChildProgram::builtProgram ("platform_on_screen"), arguments, environment, 60000);
    return {code, juce::StringArray::fromLines (output.trim())};
}

juce::Colour at (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

/** The brightest pixel of an icon and the lit stretches round its ring. */
struct IconLook
{
    juce::Colour brightest;
    int litRuns = 0;
};

IconLook lookAtIcon (const juce::Image& shot, juce::Rectangle<int> icon)
{
    IconLook look;
    float best = -1.0f;

    for (int y = icon.getY(); y < icon.getBottom(); ++y)
        for (int x = icon.getX(); x < icon.getRight(); ++x)
            if (const auto pixel = shot.getPixelAt (x, y); pixel.getPerceivedBrightness() > best)
            {
                best = pixel.getPerceivedBrightness();
                look.brightest = pixel;
            }

    const auto centre = icon.getCentre().toDouble();
    const auto radius = icon.getWidth() * 0.35;
    bool first = false, last = false;
    int litSamples = 0;

    for (int i = 0; i < 720; ++i)
    {
        const auto t = i / 720.0 * juce::MathConstants<double>::twoPi;
        const auto pixel = shot.getPixelAt ((int)std::floor (centre.x + std::cos (t) * radius),
                                            (int)std::floor (centre.y + std::sin (t) * radius));
        const bool lit = pixel.getPerceivedBrightness() > 0.2f;
        litSamples += lit ? 1 : 0;

        if (i == 0)
            first = lit;
        else if (lit && !last)
            ++look.litRuns;

        last = lit;
    }

    if (first && !last)
        ++look.litRuns;

    // A ring lit all round is one stretch.
    if (litSamples == 720)
        look.litRuns = 1;

    return look;
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 8)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST (OnScreen, ScreenshotShowsTheWindowsAndTheTrayIcons)
{
    PrivateDisplay display;

    if (display.name.isEmpty())
        GTEST_SKIP() << "no Xvfb to start";

    // Checked under a name of its own, then left in the build folder to be looked at.
    const auto kept = test::ChildProgram::builtProgram ("platform_on_screen")
                          .getParentDirectory()
                          .getParentDirectory()
                          .getChildFile ("platform-screenshot.png");
    const juce::TemporaryFile checked (kept);
    const auto file = checked.getFile();
    const auto [code, lines] = runOnScreen (display.name, {"screenshot", file.getFullPathName()});
    ASSERT_EQ (code, 0) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("tray icons docked: 5")) << lines.joinIntoString ("\n");

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (lines.contains ("tray icon " + juce::String (i) + ": 24 pixels, in the tray"))
            << "the icons take the tray's size: " << lines.joinIntoString ("\n");

    const auto shot = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (shot.isValid()) << file.getFullPathName();
    ASSERT_EQ (shot.getBounds(), juce::Rectangle<int> (0, 0, 1280, 1024));

    const juce::Colour desktop (0xFF4A5260), black (0xFF000000);
    EXPECT_TRUE (near (at (shot, 20, 20), desktop));

    // Borderless black windows exactly where and as large as they were put: 360 by 500 at
    // (40, 60), keep-on-top 252 by 39 at (440, 60).
    struct Edge
    {
        int x, y;
        juce::Colour colour;
    };

    const Edge edges[] = {
        {40, 60, black},    {399, 559, black},  {39, 60, desktop},  {400, 559, desktop},
        {40, 560, desktop}, {220, 300, black},  {440, 60, black},   {691, 98, black},
        {692, 98, desktop}, {691, 99, desktop}, {439, 80, desktop},
    };

    for (const auto& edge : edges)
        EXPECT_TRUE (near (at (shot, edge.x, edge.y), edge.colour))
            << edge.x << "," << edge.y << " is " << at (shot, edge.x, edge.y).toString();

    // The content fills its host.
    EXPECT_TRUE (near (at (shot, 590, 200), juce::Colour (0xFF2B2F3A)));
    EXPECT_TRUE (near (at (shot, 441, 141), juce::Colour (0xFF9A8CFF)));
    EXPECT_TRUE (near (at (shot, 738, 338), juce::Colour (0xFF9A8CFF)));

    // Five icons in the tray at (1080, 8), 24 pixels each, 4 apart: states 0 to 4 on a dark
    // taskbar.
    const juce::Colour expected[] = {juce::Colour (0xFF999999), juce::Colour (0xFF9A8CFF), juce::Colour (0xFFFFC23D),
                                     juce::Colour (0xFFFF4D42), juce::Colour (0xFF999999)};

    for (int state = 0; state < 5; ++state)
    {
        const auto look = lookAtIcon (shot, {1080 + 4 + state * 28, 12, 24, 24});
        EXPECT_TRUE (near (look.brightest, expected[state], 12))
            << "state " << state << ": " << look.brightest.toString();
        EXPECT_EQ (look.litRuns, state == 4 ? 12 : 1) << "state " << state;
    }

    file.moveFileTo (kept);
}

TEST (OnScreen, RealPointerDragsScrollsAndPressesElsewhere)
{
    PrivateDisplay display;

    if (display.name.isEmpty())
        GTEST_SKIP() << "no Xvfb to start";

    const auto [code, lines] = runOnScreen (display.name, {"pointer"});
    ASSERT_EQ (code, 0) << lines.joinIntoString ("\n");
    const auto all = lines.joinIntoString ("\n");

    const auto indexOf = [&] (const juce::String& line, int from = 0) { return lines.indexOf (line, false, from); };

    EXPECT_TRUE (lines.contains ("heard main mouse 0 50,200")) << all;
    EXPECT_GE (indexOf ("heard main mouse 4 -80,-80"), 0) << "the pointer left the window\n" << all;

    EXPECT_TRUE (lines.contains ("dragged to 920,524")) << "the drag stopped at the screen's edges\n" << all;
    EXPECT_FALSE (lines.contains ("heard main mouse 1 50,10")) << "the press that dragged is no press\n" << all;

    const auto wheelUp = indexOf ("heard main wheel 40");
    EXPECT_GE (wheelUp, 0) << all;
    EXPECT_GT (indexOf ("heard main wheel -40"), wheelUp) << all;

    const auto inOther = indexOf ("heard press at 450,150");
    const auto inPopUp = indexOf ("heard press at 150,150");
    const auto inMain = indexOf ("heard press at 1000,700");
    const auto covering = indexOf ("heard -- covering");
    ASSERT_TRUE (inOther >= 0 && inPopUp > inOther && inMain > inPopUp && covering > inMain) << all;

    const auto popUpOutsideWithin = [&] (int from, int to)
    {
        const auto found = indexOf ("heard popup outside", from);
        return found >= 0 && found < to;
    };
    EXPECT_TRUE (popUpOutsideWithin (inOther, inPopUp)) << "a press in another program\n" << all;
    EXPECT_FALSE (popUpOutsideWithin (inPopUp, inMain)) << "a press in the pop-up itself\n" << all;
    EXPECT_TRUE (popUpOutsideWithin (inMain, covering)) << "a press in the main window\n" << all;

    const auto hidden = indexOf ("heard main shown no", covering);
    EXPECT_GT (hidden, covering) << "covered by another program's window\n" << all;
    EXPECT_GT (indexOf ("heard main shown yes", hidden), hidden) << "uncovered again\n" << all;
}

// The window hides while it is pressed (Ctrl+W, say) and the button comes up over another
// program: its content hears the press end as the window goes, and once the window is back a
// press in its content is a press again, for the content and for the owner, and moves it no more.
struct HiddenMidPress
{
    const char* mode;
    const char* shownAt; // where the first press left the window
    const char* pressAt; // the second press and its move, in the window
    const char* movedTo;
};

class OnScreenHiddenMidPress : public ::testing::TestWithParam<HiddenMidPress>
{
};

TEST_P (OnScreenHiddenMidPress, ThePressEndsWithTheWindowAndTheNextOneIsAPress)
{
    PrivateDisplay display;

    if (display.name.isEmpty())
        GTEST_SKIP() << "no Xvfb to start";

    const auto& each = GetParam();
    const auto [code, lines] = runOnScreen (display.name, {each.mode});
    ASSERT_EQ (code, 0) << lines.joinIntoString ("\n");
    const auto all = lines.joinIntoString ("\n");
    const auto indexOf = [&] (const juce::String& line) { return lines.indexOf (line); };

    ASSERT_TRUE (lines.contains ("shown at " + juce::String (each.shownAt))) << all;
    EXPECT_TRUE (lines.contains ("after at " + juce::String (each.shownAt)))
        << "the window followed a press in its content\n"
        << all;

    EXPECT_GT (indexOf ("while hidden content up"), indexOf ("while hidden content down"))
        << "the content's press ended with the window\n"
        << all;
    EXPECT_FALSE (all.contains ("while hidden main mouse 3")) << "the owner heard a release it never made\n" << all;

    const auto down = indexOf ("heard main mouse 1 " + juce::String (each.pressAt));
    EXPECT_GE (indexOf ("heard content down"), 0) << "the content lost the press\n" << all;
    EXPECT_GE (down, 0) << "the owner lost the press\n" << all;
    EXPECT_GT (indexOf ("heard main mouse 2 " + juce::String (each.movedTo)), down) << "no drag\n" << all;
    EXPECT_GT (indexOf ("heard main mouse 3 " + juce::String (each.movedTo)), down) << all;
}

INSTANTIATE_TEST_SUITE_P (OnScreen, OnScreenHiddenMidPress,
                          ::testing::Values (
                              // By its top edge: dragged 50 to the right and 20 down, then hidden.
                              HiddenMidPress{"hiddenMidDrag", "150,120", "100,280", "150,330"},
                              HiddenMidPress{"hiddenMidPress", "100,100", "150,300", "200,350"},
                              HiddenMidPress{"hiddenMidPressTakenOut", "100,100", "150,300", "200,350"},
                              HiddenMidPress{"goneMidPress", "100,100", "150,300", "200,350"}),
                          [] (const auto& info) { return std::string (info.param.mode); });
