/*
 * Checks that frames, their fillings and laid-out text fit the device pixels at whole and
 * fractional display scales. The geometry tests set the scale through at() and compare rectangles;
 * the drawing tests paint into a Canvas and inspect its pixels. The grid is shared state behind
 * pixelGrid(), so a scale has to be set before a shape is computed, and the fixture writes the
 * former grid back so that it doesn't leak into other tests.
 */
#include "ui/facepieces/CrispShapes.h"

#include "tests/support/Canvas.h"
#include "tests/support/MetricFont.h"
#include "ui/theme/PixelGrid.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::Canvas;

    class CrispShapesTest : public ::testing::Test
    {
    protected:
        CrispShapesTest() : saved (pixelGrid()) {}
        ~CrispShapesTest() override { pixelGrid() = saved; }

        void at (float scale)
        {
            pixelGrid() = PixelGrid{};
            pixelGrid().scale = scale;
        }

        PixelGrid saved;
    };

    TEST_F (CrispShapesTest, TheInsideOfAFrame)
    {
        at (1.0f);
        EXPECT_EQ (frameInnerRect ({4, 6, 3, 3}, 1.0f, false), juce::Rectangle<float> (5, 7, 1, 1));
        // Two sides of 5 need 10 and the frame has 3: the result is empty, not a rectangle of
        // negative size.
        EXPECT_TRUE (frameInnerRect ({4, 6, 3, 3}, 5.0f, false).isEmpty());

        at (1.5f);
        const auto inner = frameInnerRect ({4, 6, 20, 10}, 1.0f, false);
        // At 1.5 a line of 1 would be 1.5 device pixels and is drawn as 2, which is 2 / 1.5 = 4/3
        // in layout units. The inside starts that far after the snapped frame, not 1 after it.
        EXPECT_NEAR (inner.getX() - pixelGrid().snapArea ({4, 6, 20, 10}).getX(), 4.0f / 3.0f, 1e-4f);
    }

    TEST_F (CrispShapesTest, TheInsideMeetsTheFrameExactly)
    {
        for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f})
        {
            Canvas canvas (120, 80);
            canvas.paint (scale, {},
                          [] (juce::Graphics& g)
                          {
                              // Left and top fall between device pixels at every scale used here,
                              // for example 3.3 * 1.25 = 4.125, so both shapes have to snap alike
                              // to meet.
                              const juce::Rectangle<float> r (3.3f, 2.6f, 40.7f, 20.2f);
                              g.setColour (juce::Colours::white);
                              strokeCrispRect (g, r, 1.0f, false);
                              fillFrameInner (g, r, 1.0f);
                          });
            EXPECT_TRUE (canvas.isCrisp()) << scale << " " << canvas.keep ("inner");
            // No gap: every covered row is covered solidly between the frame's sides.
            const auto columns = canvas.coveredColumns();
            for (const auto y : canvas.coveredRows())
                for (int x = columns.front(); x <= columns.back(); ++x)
                    ASSERT_GE (canvas.image.getPixelAt (x, y).getAlpha(), 254) << scale << " " << canvas.keep ("inner");
        }
    }

    TEST_F (CrispShapesTest, AreasFitIntoTheInside)
    {
        at (1.5f);
        const juce::Rectangle<float> frame (10.0f, 10.0f, 40.0f, 20.0f);
        const auto inner = frameInnerRect (frame, 1.0f, false);

        // The frame's left is at 15 device pixels and its line takes 2, so the inside starts at 17
        // / 1.5 = 11.33. An area laid out one unit in, here with 0.005 of slack, is moved to the
        // true inner edges; left at 11.005 it would overlap the line.
        const auto flush = fitToFrameInner ({11.005f, 11.0f, 38.0f, 18.0f}, frame, 1.0f);
        EXPECT_FLOAT_EQ (flush.getX(), inner.getX());
        EXPECT_FLOAT_EQ (flush.getY(), inner.getY());
        EXPECT_FLOAT_EQ (flush.getRight(), inner.getRight());
        EXPECT_FLOAT_EQ (flush.getBottom(), inner.getBottom());

        // The left edge at 8 lies outside the frame and is cut back to the inside.
        const auto outside = fitToFrameInner ({8.0f, 15.0f, 10.0f, 5.0f}, frame, 1.0f);
        EXPECT_EQ (outside.getX(), inner.getX());
        EXPECT_GE (outside.getY(), inner.getY());
    }

    TEST_F (CrispShapesTest, AKeptLayoutDrawsAlikeAtEveryPaint)
    {
        juce::AttributedString text;
        text.append ("Hold on\nOpen", test::metricFont (20.0f), juce::Colours::white);
        juce::TextLayout layout;
        layout.createLayout (text, 200.0f);
        const auto originsBefore = layout.getLine (1).lineOrigin;

        Canvas first (240, 80), second (240, 80);
        for (auto* canvas : {&first, &second})
            canvas->paint (1.25f, {},
                           [&] (juce::Graphics& g) {
                               drawLayoutOptical (g, layout, {5.0f, 3.0f, 200.0f, 60.0f}, true, text.getText());
                           });

        // Drawing shifts the lines sideways but must not write that into the kept layout, where
        // the shift would add up from paint to paint.
        EXPECT_EQ (layout.getLine (1).lineOrigin, originsBefore);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 240; ++x)
                ASSERT_EQ (first.image.getPixelAt (x, y), second.image.getPixelAt (x, y)) << first.keep ("layout");

        // Each line's ink starts at the layout's left edge: 'H' by its bearing, 'O' let out 0.015.
        const auto columns = first.coveredColumns();
        ASSERT_FALSE (columns.empty());
        // 0.015 of the font height of 20 is 0.3, so the ink is expected at floor (4.7 * 1.25) = 5,
        // give or take one pixel.
        EXPECT_NEAR (columns.front(), std::floor ((5.0f - 0.3f) * 1.25f), 1.0f) << first.keep ("layout");
    }

} // namespace
} // namespace quorlin::tolven::ui
