/*
 * Paints icons on a small canvas and reads the pixels back, checking symmetry, whole pixel edges
 * and the choices icons make from their arguments. paintIcon serves icons with the common
 * signature, and inked turns the covered rows and columns into a box. Icons that need more
 * arguments, another size or another area paint on their own Canvas. The colour is opaque white,
 * so a fully covered pixel reads as alpha 255 and an untouched one as 0.
 */
#include "ui/facepieces/Icons.h"

#include "tests/support/Canvas.h"
#include "ui/theme/PixelGrid.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::Canvas;

    using Icon = void (*) (juce::Graphics&, juce::Rectangle<float>, juce::Colour);

    Canvas paintIcon (Icon icon, float scale, juce::Rectangle<float> area = {4.0f, 4.0f, 30.0f, 30.0f})
    {
        Canvas canvas (80, 80);
        canvas.paint (scale, {}, [&] (juce::Graphics& g) { icon (g, area, juce::Colours::white); });
        return canvas;
    }

    juce::Rectangle<int> inked (const Canvas& canvas)
    {
        const auto rows = canvas.coveredRows();
        const auto columns = canvas.coveredColumns();
        // front and back are undefined on an empty vector, so a blank canvas answers with an empty
        // box, which the caller can test for.
        if (rows.empty())
            return {};
        return {columns.front(), rows.front(), columns.back() - columns.front() + 1, rows.back() - rows.front() + 1};
    }

    TEST (IconsTest, WaveCountsByThirds)
    {
        // The count is level * 3 rounded up: 0.333 gives 0.999 and one wave, 0.34 gives 1.02 and
        // two. Levels up to and including 0.001 count as silence, and so does a negative one.
        const std::pair<double, int> cases[] = {{0.0, 0},  {0.001, 0}, {0.0011, 1}, {0.333, 1}, {0.34, 2},
                                                {0.66, 2}, {0.667, 3}, {1.0, 3},    {-1.0, 0}};
        for (const auto& [level, waves] : cases)
            EXPECT_EQ (speakerWaveCount (level), waves) << level;
    }

    TEST (IconsTest, SymmetricIconsEqualTheirMirrors)
    {
        struct Case
        {
            const char* name;
            Icon icon;
            bool inX, inY;
        };
        // The two flags name the axes in which the shape itself is symmetric: the close mark in
        // both, an up chevron across its width alone.
        const Case cases[] = {
            {"close", drawCloseIcon, true, true},           {"minify", drawMinifyIcon, true, false},
            {"chevron up", drawChevronUp, true, false},     {"chevron down", drawChevronDown, true, false},
            {"chevron left", drawChevronLeft, false, true}, {"chevron right", drawChevronRight, false, true}};

        for (const auto& c : cases)
            for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f})
            {
                const auto canvas = paintIcon (c.icon, scale);
                const auto box = inked (canvas);
                // A blank canvas would equal its own mirror, so the icon must have left ink first.
                ASSERT_FALSE (box.isEmpty()) << c.name;
                if (c.inX)
                {
                    EXPECT_TRUE (canvas.mirrorsInX (box, 2)) << c.name << " " << scale << " " << canvas.keep (c.name);
                }
                if (c.inY)
                {
                    EXPECT_TRUE (canvas.mirrorsInY (box, 2)) << c.name << " " << scale << " " << canvas.keep (c.name);
                }
            }
    }

    TEST (IconsTest, SettingsLinesAndKnobsLandOnRows)
    {
        // The area (4, 4, 30, 30) at scale 1: the box is (13, 13, 12, 12), its lines on rows 3 and 8
        // of its 12, each knob three pixels high across its line, at x + 7 on top and x + 2 below.
        const auto canvas = paintIcon (drawSettingsIcon, 1.0f);
        EXPECT_TRUE (canvas.isCrisp()) << canvas.keep ("settings");
        EXPECT_EQ (canvas.coveredRows(), (std::vector<int>{15, 16, 17, 20, 21, 22})) << canvas.keep ("settings");
        const auto at = [&] (int x, int y) { return canvas.image.getPixelAt (x, y).getAlpha(); };
        for (int x = 13; x < 25; ++x)
        {
            EXPECT_EQ (at (x, 16), 255) << x;
            EXPECT_EQ (at (x, 21), 255) << x;
            // Rows 15 and 22 are reached by the knobs alone, so these two checks show where each
            // knob starts and ends: 13 + 7 = 20 to 22 on top and 13 + 2 = 15 to 17 below.
            EXPECT_EQ (at (x, 15), x >= 20 && x < 23 ? 255 : 0) << x;
            EXPECT_EQ (at (x, 22), x >= 15 && x < 18 ? 255 : 0) << x;
        }
    }

    TEST (IconsTest, TheNarrowFramesDividerAtOneAndAHalf)
    {
        Canvas canvas (80, 80);
        canvas.paint (1.5f, {},
                      [] (juce::Graphics& g) {
                          drawNarrowIcon (g, {0.0f, 0.0f, 30.0f, 30.0f}, juce::Colours::white);
                      });
        const auto box = inked (canvas);
        // 30 * 1.5 is 45, but the area is laid out as 46 pixels, so a frame of 22 leaves 12 on
        // each side. The divider then has ten pixels before it and ten after: 10 + 2 + 10 = 22.
        ASSERT_EQ (box.getWidth(), 22) << canvas.keep ("narrow");
        ASSERT_EQ (box.getHeight(), 16);
        EXPECT_EQ (box.getX(), 12); // margins of 12 in the 46 pixel area
        const auto middle = box.getCentreY();
        const auto alphaAt = [&] (int fromLeft)
        { return canvas.image.getPixelAt (box.getX() + fromLeft, middle).getAlpha(); };
        EXPECT_EQ (alphaAt (0), 255);
        EXPECT_EQ (alphaAt (1), 255); // two pixels thick
        EXPECT_EQ (alphaAt (2), 0);
        EXPECT_EQ (alphaAt (9), 0);
        EXPECT_EQ (alphaAt (10), 255);
        EXPECT_EQ (alphaAt (11), 255);
        EXPECT_EQ (alphaAt (12), 0);
        EXPECT_TRUE (canvas.isCrisp());
    }

    TEST (IconsTest, ListBarsAtScaleTwo)
    {
        Canvas canvas (100, 100);
        canvas.paint (2.0f, {},
                      [] (juce::Graphics& g) {
                          drawListIcon (g, {0.0f, 0.0f, 40.0f, 40.0f}, juce::Colours::white);
                      });
        const auto rows = canvas.coveredRows();
        // Twelve covered rows in a span of twenty fit three bars of four rows with gaps of four.
        // rows[4] is then the first row of the second bar, 8 below the top.
        ASSERT_EQ (rows.size(), 12u) << canvas.keep ("list");
        EXPECT_EQ (rows.front(), 40 - 2 - 10); // centre 2 pixels above the area's centre at 40
        EXPECT_EQ (rows.back() - rows.front() + 1, 20);
        EXPECT_EQ (rows[4], rows.front() + 8);
        EXPECT_TRUE (canvas.isCrisp());
    }

    TEST (IconsTest, AnyOtherDirectionIsDown)
    {
        const auto down = paintIcon (drawChevronDown, 1.5f);
        // The lambda captures nothing, so it converts to the plain function pointer that paintIcon
        // takes.
        const auto five = paintIcon (
            [] (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c) { drawChevron (g, a, c, 5); }, 1.5f);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ (down.image.getPixelAt (x, y), five.image.getPixelAt (x, y));
    }

    TEST (IconsTest, AMutedSpeakerHasNoArcs)
    {
        const auto muted = [] (int waves)
        {
            Canvas canvas (60, 60);
            canvas.paint (1.0f, {},
                          [&] (juce::Graphics& g) {
                              drawSpeakerIcon (g, {0, 0, 40, 40}, juce::Colours::white, waves, true);
                          });
            return canvas;
        };
        // When muted, the wave count must not matter, so 0 and 3 are compared pixel by pixel. none
        // serves again below as the speaker without arcs, since arcs widen the ink to the right.
        const auto none = muted (0);
        const auto three = muted (3);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ (none.image.getPixelAt (x, y), three.image.getPixelAt (x, y));

        Canvas loud (60, 60), many (60, 60);
        loud.paint (1.0f, {},
                    [] (juce::Graphics& g) {
                        drawSpeakerIcon (g, {0, 0, 40, 40}, juce::Colours::white, 3, false);
                    });
        many.paint (1.0f, {},
                    [] (juce::Graphics& g) {
                        drawSpeakerIcon (g, {0, 0, 40, 40}, juce::Colours::white, 9, false);
                    });
        EXPECT_GT (inked (loud).getRight(), inked (none).getRight());
        EXPECT_EQ (inked (loud), inked (many)); // more than three draws three
    }

    TEST (IconsTest, TheInfoSquareSitsOnWholePixels)
    {
        Canvas canvas (40, 40);
        canvas.paint (1.0f, {},
                      [] (juce::Graphics& g) {
                          drawInfoIcon (g, {5.0f, 6.0f, 14.0f, 14.0f}, juce::Colours::white);
                      });
        EXPECT_EQ (inked (canvas), juce::Rectangle<int> (5, 6, 14, 14)) << canvas.keep ("info");
        // One loop walks the four sides at once; the last column is 5 + 13 = 18 and the last row 6
        // + 13 = 19. The pixel at (7, 8) further in must stay empty, so the square is an outline
        // and not a filled block.
        for (int i = 0; i < 14; ++i)
            for (const auto& [x, y] :
                 {std::pair (5 + i, 6), std::pair (5 + i, 19), std::pair (5, 6 + i), std::pair (18, 6 + i)})
                ASSERT_EQ (canvas.image.getPixelAt (x, y).getAlpha(), 255)
                    << x << " " << y << " " << canvas.keep ("info");
        EXPECT_EQ (canvas.image.getPixelAt (7, 8).getAlpha(), 0);
        EXPECT_EQ (canvas.image.getPixelAt (12, 14).getAlpha(), 255); // the stem at x + 7
    }

    TEST (IconsTest, ButtonAreasFollowTheirIcon)
    {
        PixelGrid saved = pixelGrid();
        // Starting from a default grid keeps any origin or limits left by earlier drawing out of
        // the result.
        pixelGrid() = PixelGrid{};
        pixelGrid().scale = 1.5f;
        // At 1.5 the icon is 18 pixels wide and the button 45, which leaves 27 and no equal
        // margins. Widened to 46, the button leaves 14 on each side.
        const auto area = roundButtonArea ({0.0f, 0.0f, 30.0f, 30.0f}, 12.0f);
        EXPECT_FLOAT_EQ (area.getWidth() * 1.5f, 46.0f);
        EXPECT_FLOAT_EQ (area.getHeight() * 1.5f, 46.0f);
        pixelGrid() = saved;
    }

} // namespace
} // namespace quorlin::tolven::ui
