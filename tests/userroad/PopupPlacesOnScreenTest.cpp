#include "tests/userroad/LiveRoadFixture.h"

// The window's own pop-ups as they stand on the screen, in the running program with the fake
// Live: each keeps to the page's margins (19 to 385 in the narrow window) rather than spanning
// the window's frame. Grabs go to build/user-road/ as "p1-NN-step.png".

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::FakeLiveScript;

namespace
{
const juce::Colour ink (0xffffffff);
const juce::Rectangle<float> vocalHeading (19, 460, 34, 12);
constexpr int marginLeft = 19, marginRight = 385;

using PopupPlacesWithLive = LiveRoad;
} // namespace

// Two tracks armed: Vocal's heading opens its source menu, as wide as the page's text column,
// its border inside the margins and clear of the window's frame.
TEST_F (PopupPlacesWithLive, AHeadingsSourceMenuKeepsToThePagesMargins)
{
    ASSERT_NO_FATAL_FAILURE (saveQuietPreset());
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    ASSERT_NO_FATAL_FAILURE (armDryToo (script));
    window.hover ({200, 700});
    const auto headed =
        grabWhen (window, "p1-01-two-tracks", [] (const Grab& g) { return g.pixelsNear (vocalHeading, ink, 90) > 10; });
    ASSERT_GT (headed.pixelsNear (vocalHeading, ink, 90), 10) << "no heading for Vocal\n" << log();

    const auto place = window.settledGeometry();
    juce::Rectangle<int> menu;
    const auto menuShows = [&]
    {
        menu = otherWindowPlace (program->processId(), {window.id});
        return !menu.isEmpty() && menuLabelLines (screen ("p1-02-source-menu"), menu).size() == 5;
    };
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt)
    {
        window.click (vocalHeading.getCentre());
        opened = waitFor (menuShows, 5000);
    }
    keepScreen ("p1-02-source-menu");
    ASSERT_TRUE (opened) << "the heading opened no menu\n" << log();

    EXPECT_GE (menu.getX(), place.getX() + marginLeft) << "the menu " << menu.toString() << " starts left of the margin";
    EXPECT_LE (menu.getRight(), place.getX() + marginRight + 1)
        << "the menu " << menu.toString() << " ends right of the margin";
    EXPECT_GE (menu.getWidth(), 140) << menu.toString();

    // Beside the menu, between the window's frame and the margin, the face shows: no menu border
    // stands on the frame's columns.
    const auto shot = screen ("p1-02-source-menu");
    int borderPixels = 0;
    for (int y = menu.getY(); y < menu.getBottom(); ++y)
        for (int x = place.getX() + 2; x < place.getX() + marginLeft - 2; ++x)
            borderPixels += near (shot.getPixelAt (x, y), juce::Colour (0xff3c3c3c), 12) ? 1 : 0;
    EXPECT_LT (borderPixels, menu.getHeight() / 2) << "a menu border runs down the window's frame";

    tool ({"xdotool", "key", "Escape"});
    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// At rest, with the pointer beside the window and nothing focused, the tip line holds no
// control's help: the level's help comes with the pointer on the level and goes with it.
TEST_F (PopupPlacesWithLive, AtRestTheTipLineHoldsNoControlsHelp)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    window.hover (restingPlace);
    juce::Thread::sleep (1000);
    const auto rest = grabWhen (window, "p1-03-tip-line-at-rest", [] (const Grab& g) { return g.isValid(); });
    ASSERT_TRUE (rest.isValid());

    const juce::Point<float> level (200, 730);
    window.hover (level);
    const auto pointed = grabWhen (window, "p1-04-tip-line-with-the-level-pointed-at",
                                   [&] (const Grab& g) { return differing (g, rest, tipLine) > 60; });
    EXPECT_GT (differing (pointed, rest, tipLine), 60) << "the level's help never came to the tip line";

    window.hover (restingPlace);
    const auto again = grabWhen (window, {}, [&] (const Grab& g) { return differing (g, rest, tipLine) < 10; });
    EXPECT_LT (differing (again, rest, tipLine), 10) << "the level's help stayed with the pointer gone";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
