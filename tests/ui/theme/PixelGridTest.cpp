/*
 * Checks that coordinates are snapped to whole device pixels, first through painted bars, fills
 * and frames, then through the numbers a PixelGrid returns. A grid holds the scale, origin and
 * size that snapping works with. Drawing code reaches the current one through pixelGrid(), which
 * is shared state: beginPixelGrid replaces it for a component and restorePixelGrid puts the former
 * one back.
 */
#include "ui/theme/PixelGrid.h"

#include "tests/support/Canvas.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::Canvas;

    TEST (PixelGridTest, AOneUnitBarIsAtLeastOnePixelAtEveryScale)
    {
        // The thickness of one unit times the scale is rounded, but not below one pixel: 1.25
        // gives 1, 1.5 gives 2, and 0.5 still gives 1.
        const std::pair<float, size_t> cases[] = {{1.0f, 1}, {1.25f, 1}, {1.5f, 2}, {2.0f, 2}, {0.5f, 1}, {3.0f, 3}};

        for (const auto& [scale, rows] : cases)
        {
            Canvas canvas (120, 60);
            canvas.paint (scale, {},
                          [] (juce::Graphics& g)
                          {
                              g.setColour (juce::Colours::white);
                              fillCrispHorizontal (g, 2.3f, 5.4f, 20.0f, 1.0f);
                          });
            EXPECT_EQ (canvas.coveredRows().size(), rows) << scale << " " << canvas.keep ("bar");
            EXPECT_TRUE (canvas.isCrisp()) << scale << " " << canvas.keep ("bar");
        }
    }

    TEST (PixelGridTest, FillsStayCrispAtEveryScaleAndOrigin)
    {
        const juce::Rectangle<float> rects[] = {{3.3f, 4.6f, 40.0f, 1.5f},   {7.0f, 2.0f, 1.0f, 1.0f},
                                                {1.7f, 1.2f, 100.0f, 50.0f}, {5.5f, 9.25f, 1.2f, 30.0f},
                                                {2.25f, 3.75f, 7.3f, 3.7f},  {0.4f, 0.6f, 33.0f, 12.6f}};
        const std::function<void (juce::Graphics&, juce::Rectangle<float>)> fills[] = {
            [] (juce::Graphics& g, juce::Rectangle<float> r) { fillCrispRect (g, r); },
            [] (juce::Graphics& g, juce::Rectangle<float> r) { fillArea (g, r); },
            [] (juce::Graphics& g, juce::Rectangle<float> r) { strokeCrispRect (g, r, 1.0f, false); },
            [] (juce::Graphics& g, juce::Rectangle<float> r) { strokeCrispRect (g, r, 1.5f, true); },
        };

        // Five scales, three offsets, four fills and six rectangles make 360 canvases. The widest
        // rectangle ends at 101.7 units, about 305 px at scale 3, so it stays on the 400 px canvas
        // with the offset added.
        for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f, 3.0f})
            for (const auto offset : {0.0f, 1.0f, 3.0f})
                for (size_t f = 0; f < std::size (fills); ++f)
                    for (const auto& rect : rects)
                    {
                        Canvas canvas (400, 200);
                        canvas.paint (scale, {offset, offset},
                                      [&] (juce::Graphics& g)
                                      {
                                          g.setColour (juce::Colours::white);
                                          fills[f](g, rect);
                                      });
                        ASSERT_TRUE (canvas.isCrisp()) << "scale " << scale << " offset " << offset << " fill " << f
                                                       << " " << rect.toString() << " " << canvas.keep ("fill");
                        // Crispness alone would say nothing about a fill that vanished, so some
                        // row must be covered.
                        ASSERT_FALSE (canvas.coveredRows().empty());
                    }
    }

    TEST (PixelGridTest, FarEdgesLandOnTheComponentsLastPixel)
    {
        PixelGrid grid;
        grid.scale = 2.0f;
        grid.width = 201.0f; // a component 100.5 units wide
        grid.height = 50.0f;
        grid.farX = 100.5f;

        // 100.5 units are 201 px, the full width. The 0.001 in this formula matters only for a
        // width that ends in a half: 201.5 would give 201, not 202.
        EXPECT_EQ (grid.snapX (100.5f), std::round (201.0f - 0.001f));
        EXPECT_EQ (grid.snapX (100.0f), 200.0f);             // half a unit inside: one pixel before the edge
        EXPECT_EQ (grid.snapX (100.495f), 201.0f);           // 0.005 inside: on the edge
        EXPECT_EQ (grid.snapX (50.2f), std::round (100.4f)); // away from the edge: plain rounding

        grid.width = 0.0f; // no edges: the rule is off
        EXPECT_EQ (grid.snapX (100.5f), 201.0f);
    }

    TEST (PixelGridTest, SnappedRectanglesKeepAtLeastOnePixel)
    {
        PixelGrid grid;
        grid.scale = 1.5f;
        // 0.2 units are 0.3 px, widened here to one whole pixel.
        const auto thin = grid.snapRect ({3.0f, 3.0f, 0.2f, 10.0f});
        EXPECT_FLOAT_EQ (thin.getWidth() * 1.5f, 1.0f);

        // 5 units are 7.5 px, which round to 8. The height becomes 5.33 units, and the middle at
        // 5.5 may shift by half a pixel at most.
        const auto area = grid.snapArea ({2.0f, 3.0f, 5.0f, 5.0f});
        EXPECT_FLOAT_EQ (area.getHeight() * 1.5f, std::round (7.5f));
        // The area keeps its vertical middle on the grid.
        EXPECT_NEAR ((area.getY() + area.getHeight() / 2.0f), 5.5f, 0.5f / 1.5f);
        // A rectangle without width comes back untouched; the minimum of one pixel doesn't apply
        // to it.
        EXPECT_EQ (grid.snapRect ({1.0f, 1.0f, 0.0f, 4.0f}), juce::Rectangle<float> (1.0f, 1.0f, 0.0f, 4.0f));
    }

    TEST (PixelGridTest, AFrameThickerThanItsBoxIsFilled)
    {
        Canvas canvas (20, 20);
        canvas.paint (1.0f, {},
                      [] (juce::Graphics& g)
                      {
                          g.setColour (juce::Colours::white);
                          // Two sides of 3 take up the whole 6 units, so no hole is left at (5,
                          // 5).
                          fillFrame (g, {2.0f, 2.0f, 6.0f, 6.0f}, 3.0f);
                      });
        EXPECT_EQ (canvas.image.getPixelAt (5, 5).getAlpha(), 255);

        // Without this the first frame's pixels would still cover (5, 5).
        canvas.clear();
        canvas.paint (1.0f, {},
                      [] (juce::Graphics& g)
                      {
                          g.setColour (juce::Colours::white);
                          fillFrame (g, {2.0f, 2.0f, 6.0f, 6.0f}, 1.0f);
                      });
        EXPECT_EQ (canvas.image.getPixelAt (5, 5).getAlpha(), 0);
        EXPECT_EQ (canvas.image.getPixelAt (2, 5).getAlpha(), 255);
    }

    TEST (PixelGridTest, BeginAndRestoreNest)
    {
        juce::Component parent, child;
        parent.setBounds (0, 0, 200, 100);
        parent.addAndMakeVisible (child);
        child.setBounds (30, 20, 50, 40);
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.5f));

        // Each call returns what restorePixelGrid needs to bring back the grid before it, so the
        // restores run in reverse order. The context isn't moved for the child: the origin of 45
        // comes from the child's place in its parent, 30 units at scale 1.5.
        const auto outer = beginPixelGrid (g, parent);
        const auto inner = beginPixelGrid (g, child);
        EXPECT_FLOAT_EQ (pixelGrid().scale, 1.5f);
        EXPECT_FLOAT_EQ (pixelGrid().originX, 45.0f);
        EXPECT_FLOAT_EQ (pixelGrid().originY, 30.0f);
        EXPECT_FLOAT_EQ (pixelGrid().width, 75.0f);
        restorePixelGrid (inner);
        EXPECT_FLOAT_EQ (pixelGrid().originX, 0.0f);
        EXPECT_FLOAT_EQ (pixelGrid().width, 300.0f);
        // Brings back the grid from before the test, because later tests in the same process share
        // it.
        restorePixelGrid (outer);
    }

} // namespace
} // namespace quorlin::tolven::ui
