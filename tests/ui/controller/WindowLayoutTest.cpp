/*
 * Checks how a window rectangle is placed and sized on screen areas, with tables of inputs and
 * expected results. Placing picks an area and shifts the window into it, or centres a window that
 * is out of sight on the main one; sizing lowers the chosen scale until the mode's size fits. The
 * functions take plain rectangles and numbers, so no real screen is needed and no case depends on
 * another.
 */
#include "ui/controller/WindowLayout.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven::ui;

namespace
{
// The two share the edge at x 1280, so a window can straddle them.
const ScreenArea left{0, 0, 1280, 1024};
const ScreenArea right{1280, 0, 1280, 1024};
} // namespace

TEST (WindowLayout, OpeningWholeOnAScreen)
{
    struct Case
    {
        const char* what;
        ScreenArea window;
        std::vector<ScreenArea> areas;
        int mainIndex;
        ScreenArea expected;
    };
    // Moving in: 1000 + 404 passes 1280, so x becomes 1280 - 404 = 876. Centring: 1280 + (1280 -
    // 404) / 2 = 1718 and (1024 - 760) / 2 = 132. From x 1100 the left screen shows 180 of the
    // width and the right one 224, so the right one wins.
    const Case cases[] = {
        {"inside within half a pixel stays", {-0.4, 10, 404, 760}, {left}, 0, {-0.4, 10, 404, 760}},
        {"over the right edge moves in", {1000, 10, 404, 760}, {left}, 0, {876, 10, 404, 760}},
        {"beyond both screens centres on the main one",
         {9000, 9000, 404, 760},
         {left, right},
         1,
         {1718, 132, 404, 760}},
        {"a bad main index takes the first", {9000, 9000, 404, 760}, {left, right}, 7, {438, 132, 404, 760}},
        {"across two screens goes where more of its top band is",
         {1100, 10, 404, 760},
         {left, right},
         0,
         {1280, 10, 404, 760}},
        {"no screens known: kept", {9000, 9000, 404, 760}, {}, 0, {9000, 9000, 404, 760}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (placeWholeOnScreens (c.window, c.areas, c.mainIndex), c.expected) << c.what;
}

TEST (WindowLayout, BestAreaTiesGoToTheWholeOverlapThenTheNearerThenTheEarlier)
{
    // Both areas hold the whole top band; the lower one holds more of the window.
    const ScreenArea top{0, 0, 1000, 100};
    // From y 10, top holds 90 of the window's 700 and tall holds all of it, so the window needn't
    // move.
    const ScreenArea tall{0, 0, 1000, 800};
    EXPECT_EQ (moveIntoBestArea ({10, 10, 400, 700}, {top, tall}), ScreenArea (10, 10, 400, 700));

    // Neither overlaps: the nearer one wins.
    const ScreenArea far{5000, 0, 1000, 800};
    const ScreenArea near{2000, 0, 1000, 800};
    EXPECT_EQ (moveIntoBestArea ({1500, 10, 400, 700}, {far, near}).getX(), 2000);

    // A full tie: the earlier.
    const ScreenArea a{-1000, 0, 1000, 800};
    const ScreenArea b{1000, 0, 1000, 800};
    EXPECT_EQ (moveIntoBestArea ({0, 10, 0, 0}, {a, b}).getX(), 0 - 0.0);
}

TEST (WindowLayout, ASavedPlaceStaysWhileHalfOfItShows)
{
    struct Case
    {
        const char* what;
        ScreenArea window;
        ScreenArea expected;
    };
    // At x 1078 the screen shows 1280 - 1078 = 202, exactly half of 404, which still counts; at
    // 1200 it shows 80.
    const Case cases[] = {
        {"half off the right edge stays", {1078, 100, 404, 760}, {1078, 100, 404, 760}},
        {"mostly off moves into the screen", {1200, 100, 404, 760}, {876, 100, 404, 760}},
        {"on a screen that is gone centres on the main one", {-5000, 100, 404, 760}, {438, 132, 404, 760}},
        {"too tall for the screen is cut to it", {-5000, 100, 404, 2000}, {438, 0, 404, 1024}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (placeSavedWindow (c.window, {left}, 0), c.expected) << c.what;
}

TEST (WindowLayout, SizesFitTheScreenAndCoverWholePixels)
{
    struct Case
    {
        const char* what;
        juce::Point<int> mode;
        double chosen;
        ScreenArea area;
        double displayScale;
        double scale;
        double width, height;
    };
    // 1.16 gives 468.64 by 881.6, rounded to 469 by 882. At display scale 1.25, 0.8 gives 323.2 by
    // 608, which is 404 by 760 device pixels; 0.81 would end between pixels.
    const Case cases[] = {
        {"normal at 1.0", {404, 760}, 1.0, left, 1.0, 1.0, 404, 760},
        {"1.6 on a 900-high area", {404, 760}, 1.6, {0, 0, 1280, 900}, 1.0, 1.16, 469, 882},
        {"unknown screen keeps the chosen scale", {404, 760}, 1.6, {}, 0.0, 1.6, 646, 1216},
        {"too small even at 0.7 keeps 0.7", {404, 760}, 1.0, {0, 0, 800, 300}, 1.0, 0.7, 283, 532},
        {"a display scale of 1.25 covers whole pixels", {404, 760}, 0.81, left, 1.25, 0.8, 323.2, 608},
    };

    for (const auto& c : cases)
    {
        const auto fit = fitWindow (c.mode, c.chosen, c.area, c.displayScale, false);
        EXPECT_NEAR (fit.scale, c.scale, 1e-9) << c.what;
        EXPECT_NEAR (fit.size.width, c.width, 1e-9) << c.what;
        EXPECT_NEAR (fit.size.height, c.height, 1e-9) << c.what;
    }

    EXPECT_NEAR (fitWindow ({404, 760}, 0.81, left, 1.25, true).scale, 0.81, 1e-9) << "no snap while dragging";
    EXPECT_EQ (faceModeSize (true, true, true, 100), juce::Point<int> (404, 383));
    EXPECT_EQ (faceModeSize (true, true, false, 100), juce::Point<int> (622, 50));
    EXPECT_EQ (faceModeSize (true, false, false, 100), juce::Point<int> (740, 624));
}

TEST (WindowLayout, AWindowTallerThanTheAreaIsPinnedToItsTop)
{
    // A height of 2000 can't fit in 1024, so the top edge wins and y 50 becomes 0.
    EXPECT_EQ (keepInsideArea ({100, 50, 404, 2000}, left), juce::Point<double> (100, 0));
    EXPECT_EQ (keepInsideArea ({100, 600, 404, 760}, left), juce::Point<double> (100, 256));
    EXPECT_EQ (keepInsideArea ({-20, 10, 404, 760}, left), juce::Point<double> (0, 10));
}
