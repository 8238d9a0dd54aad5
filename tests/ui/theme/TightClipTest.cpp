/*
 * Draws the same shapes straight onto an image and through a TightClipContext wrapped around that
 * image's context, then counts the pixels that differ. Eight drawings at four scales and two
 * origins give 64 comparisons, each between two freshly painted images. The drawings bring their
 * own strokes, clips, transforms and fills, so the wrapper has to cope with state set through it
 * as well as with the transform already on the outer context.
 */
#include "ui/theme/TightClip.h"

#include "tests/support/Canvas.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorlin::tolven::ui
{
namespace
{
    // Each drawing on a tall picture at several scales and origins, straight and through the
    // narrowed clip: not one pixel may differ.
    TEST (TightClipTest, EveryShapeDrawsTheSamePixelsThroughTheNarrowedClip)
    {
        using Draw = std::function<void (juce::Graphics&)>;
        const std::pair<const char*, Draw> drawings[] = {
            {"a thin ring", [] (juce::Graphics& g) { g.drawEllipse (20.3f, 300.6f, 90.0f, 90.0f, 1.0f); }},
            {"a thick arc with round ends",
             [] (juce::Graphics& g)
             {
                 juce::Path arc;
                 arc.addCentredArc (80.0f, 200.0f, 40.0f, 40.0f, 0.0f, -2.4f, 1.9f, true);
                 // The ink reaches 3.75 to each side of the arc, half of 7.5, and the round ends
                 // go past its end points. Bounds taken from the bare path would cut the stroke.
                 g.strokePath (
                     arc, juce::PathStrokeType (7.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
             }},
            {"a mark half out of the clip",
             [] (juce::Graphics& g)
             {
                 // The clip ends at x 130 and y 510, while the mark runs to 160.5 and 520.25, so
                 // its right and lower parts must stay cut.
                 g.reduceClipRegion (10, 10, 120, 500);
                 g.fillRoundedRectangle (100.5f, 480.25f, 60.0f, 40.0f, 6.0f);
             }},
            {"a clip with a hole",
             [] (juce::Graphics& g)
             {
                 g.excludeClipRegion ({40, 100, 30, 30});
                 g.fillEllipse (30.0f, 90.0f, 50.0f, 50.0f);
             }},
            {"a shape given its own transform",
             [] (juce::Graphics& g)
             {
                 juce::Path triangle;
                 triangle.addTriangle (0.0f, 0.0f, 10.0f, 4.0f, 2.0f, 12.0f);
                 // Turned, then tripled, then moved. The bounds that count are those after this
                 // transform, far from the path's own 10 by 12 at the origin.
                 g.fillPath (triangle, juce::AffineTransform::rotation (0.4f).scaled (3.0f).translated (60.5f, 640.0f));
             }},
            {"a clip to a path, then a fill",
             [] (juce::Graphics& g)
             {
                 juce::Path round;
                 round.addEllipse (50.0f, 400.0f, 70.0f, 30.0f);
                 g.reduceClipRegion (round);
                 g.setGradientFill (juce::ColourGradient (juce::Colours::red, 50.0f, 400.0f, juce::Colours::blue,
                                                          120.0f, 430.0f, false));
                 // This fill has no outline of its own: the clip alone gives it the ellipse's
                 // shape.
                 g.fillAll();
             }},
            {"hairlines",
             [] (juce::Graphics& g)
             {
                 g.drawLine (5.0f, 700.0f, 150.0f, 702.5f);
                 g.drawLine (70.25f, 20.0f, 70.25f, 690.0f, 2.0f);
             }},
            {"a path wider than the clip",
             [] (juce::Graphics& g)
             {
                 juce::Path band;
                 // Runs from -50 to 350 on a picture 180 wide, so it leaves the clip on both
                 // sides.
                 band.addRectangle (-50.0f, 330.5f, 400.0f, 9.0f);
                 g.fillPath (band);
             }},
        };
        const float scales[] = {1.0f, 1.25f, 1.5f, 2.0f};
        // The second origin puts edges between pixels, where a clip rounded the wrong way would
        // lose the blended border.
        const juce::Point<float> origins[] = {{0.0f, 0.0f}, {0.4f, 3.7f}};

        for (const auto& [name, draw] : drawings)
            for (const auto scale : scales)
                for (const auto origin : origins)
                {
                    // `d = draw` is needed because C++17 doesn't let a lambda capture a structured
                    // binding directly.
                    const auto paint = [&, d = draw] (bool narrowed)
                    {
                        juce::Image image (juce::Image::ARGB, juce::roundToInt (180 * scale),
                                           juce::roundToInt (760 * scale), true);
                        juce::Graphics outer (image);
                        // Moves first and scales after, so the origin counts in logical units: 0.4
                        // at scale 1.5 is 0.6 device pixels.
                        outer.addTransform (juce::AffineTransform::translation (origin).scaled (scale));
                        outer.fillAll (juce::Colour (0xfff7f7f4));
                        // `tight` and `through` refer to the context of `outer`, so they are
                        // declared after it and destroyed before it. Both ways paint on the same
                        // image.
                        TightClipContext tight (outer.getInternalContext());
                        juce::Graphics through (tight);
                        auto& g = narrowed ? through : outer;
                        // Partly transparent, so a pixel painted twice would show as a difference.
                        g.setColour (juce::Colour (0xc0203040));
                        d (g);
                        return image;
                    };
                    EXPECT_EQ (test::differingPixels (paint (false), paint (true)), 0)
                        << name << " at scale " << scale << ", origin " << origin.toString();
                }
    }
} // namespace
} // namespace quorlin::tolven::ui
