/*
 * Checks the arithmetic that places boxes, strips, bands and settings buttons, mostly with exact
 * pixel results. The helpers are called on plain numbers and rectangles, and only the look buttons
 * need a font.
 */
#include "ui/facepieces/FaceLayoutHelpers.h"

#include "ui/theme/TextStyles.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    TEST (FaceLayoutHelpersTest, ClampCentre)
    {
        struct Case
        {
            // start is centre - size / 2, held so that the box stays between low and high: 390 -
            // 15 = 375 would end at 405, so it becomes 370. A box larger than its range, as 30 in
            // 40 to 50, starts at low.
            float centre, size, low, high, start;
        };
        for (const auto& c : {Case{100, 30, 0, 400, 85}, Case{100.5f, 31, 0, 400, 85}, Case{5, 30, 10, 400, 10},
                              Case{390, 30, 0, 400, 370}, Case{50, 30, 40, 50, 40}})
            EXPECT_EQ (clampCentre (c.centre, c.size, c.low, c.high), c.start) << c.centre << " " << c.size;
    }

    TEST (FaceLayoutHelpersTest, StripRectsEndWithTheRest)
    {
        // From y 10 the strips cover 10 to 30 and 30 to 50, and the last takes the 5 px left of
        // the 45.
        const auto strips = stripRects ({0, 10, 50, 45}, 20);
        ASSERT_EQ (strips.size(), 3u);
        EXPECT_EQ (strips[2], juce::Rectangle<float> (0, 50, 50, 5));
        // A sliver of half a pixel or less makes no strip.
        EXPECT_EQ (stripRects ({0, 0, 50, 20.4f}, 20).size(), 1u);
        EXPECT_TRUE (stripRects ({0, 0, 50, 20}, 0).empty());
    }

    TEST (FaceLayoutHelpersTest, CleanCutBandMovesOffCutRows)
    {
        // For the band 150 to 200 the only row edge inside is 180, so moving both ends would leave
        // nothing.
        const std::vector<std::pair<float, float>> rows{{100, 140}, {140, 180}, {180, 220}};
        // The band shrinks to the row edges inside it; with none between, it stays.
        EXPECT_EQ (cleanCutBand (150, 200, rows), std::make_pair (150.0f, 200.0f));
        // 130 cuts the first row and moves down to 140; 215 cuts the last and moves up to 180.
        EXPECT_EQ (cleanCutBand (130, 215, rows), std::make_pair (140.0f, 180.0f));
        // Within 2 px of an edge counts as on it.
        EXPECT_EQ (cleanCutBand (101, 219, rows), std::make_pair (101.0f, 219.0f));
    }

    TEST (FaceLayoutHelpersTest, SettingsButtons)
    {
        const auto font = themeFontByWeight (14.0f, 600, 0.0f);
        // The buttons run leftwards from the right edge, 380, and touch: the last ends 1 px inside
        // it.
        const auto dark = lookButtonArea (0, 100, 380, font);
        const auto light = lookButtonArea (1, 100, 380, font);
        const auto custom = lookButtonArea (2, 100, 380, font);
        EXPECT_EQ (custom.getRight(), 379.0f);
        EXPECT_EQ (light.getRight(), custom.getX());
        EXPECT_EQ (dark.getRight(), light.getX());
        EXPECT_EQ (custom.getHeight(), 28.0f);
        EXPECT_EQ (custom.getCentreY(), 100.0f);

        // Swatches are 22 px wide with 8 px between them, so index 0 starts 4 * 30 = 120 px left
        // of index 4.
        EXPECT_EQ (accentSwatchArea (4, 100, 380), juce::Rectangle<float> (358, 89, 22, 22));
        EXPECT_EQ (accentSwatchArea (0, 100, 380), juce::Rectangle<float> (238, 89, 22, 22));
    }

} // namespace
} // namespace quorlin::tolven::ui
