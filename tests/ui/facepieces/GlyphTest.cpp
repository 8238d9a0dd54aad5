/*
 * Checks that glyphs land on whole device pixels and keep their symmetry. A glyph collects its
 * parts in logical units; prepare reads the shared grid behind pixelGrid() and builds an axis map
 * for x and for y. Some tests read these maps directly, others paint on a Canvas and look at the
 * pixels. Tests that set the shared grid copy it first and put it back at the end, so checks in
 * between should be EXPECT: a failing ASSERT would return before the restore.
 */
#include "ui/facepieces/Glyph.h"

#include "tests/support/Canvas.h"
#include "ui/theme/PixelGrid.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::Canvas;

    // The settings mark's two lines with their knobs, as the icon builds it.
    Glyph settingsGlyph (float y = 0.0f)
    {
        Glyph glyph ({0.0f, y, 12.0f, 12.0f}, {});
        juce::Path lines;
        lines.startNewSubPath (0.0f, y + 2.5f);
        lines.lineTo (12.0f, y + 2.5f);
        lines.startNewSubPath (0.0f, y + 9.5f);
        lines.lineTo (12.0f, y + 9.5f);
        glyph.addStroke (lines, 1.4f);
        // Each box is 4 high around its line: 0.5 to 4.5 about 2.5, and 7.5 to 11.5 about 9.5. The
        // line's height is a separate argument, so it must move together with the rectangle.
        glyph.addBox ({7.0f, y + 0.5f, 3.0f, 4.0f}, y + 2.5f, 1.4f);
        glyph.addBox ({2.0f, y + 7.5f, 3.0f, 4.0f}, y + 9.5f, 1.4f);
        return glyph;
    }

    PixelGrid gridAt (float scale)
    {
        PixelGrid grid;
        grid.scale = scale;
        return grid;
    }

    TEST (GlyphTest, TheSettingsLinesMapToWholePixels)
    {
        struct Case
        {
            float scale;
            std::vector<std::pair<float, float>> map;
        };
        // The two halves mirror each other. At scale 1 the line at 2.5 goes to 3 and the one at
        // 9.5 to 9, not 10, since 3 + 9 = 12. At 1.5 they go to 4 and 14 of 18.
        const Case cases[] = {{1.0f, {{0.0f, 0.0f}, {2.5f, 3.0f}, {6.0f, 6.0f}, {9.5f, 9.0f}, {12.0f, 12.0f}}},
                              {1.5f, {{0.0f, 0.0f}, {2.5f, 4.0f}, {6.0f, 9.0f}, {9.5f, 14.0f}, {12.0f, 18.0f}}}};

        for (const auto& c : cases)
        {
            const auto saved = pixelGrid();
            pixelGrid() = gridAt (c.scale);
            auto glyph = settingsGlyph();
            glyph.prepare();
            for (const auto& [logical, device] : c.map)
                EXPECT_FLOAT_EQ (glyph.yMap.toDevice (logical) - glyph.yMap.origin, device)
                    << c.scale << " " << logical;
            pixelGrid() = saved;
        }
    }

    TEST (GlyphTest, SettingsLinesCoverTheirRows)
    {
        struct Case
        {
            float scale;
            std::vector<int> rows; // rows of the lines alone, counted from the glyph's top
        };
        // The rows follow from the map above. At scale 1 the stroke is one pixel, on row 3 just
        // after coordinate 3 and on row 8 just before coordinate 9. At 1.5 it is 1.4 * 1.5 = 2.1,
        // drawn as two rows, one on either side of 4 and of 14.
        const Case cases[] = {{1.0f, {3, 8}}, {1.5f, {3, 4, 13, 14}}};

        for (const auto& c : cases)
        {
            Canvas canvas (40, 40);
            canvas.paint (c.scale, {},
                          [] (juce::Graphics& g)
                          {
                              Glyph glyph ({0.0f, 0.0f, 12.0f, 12.0f}, {});
                              juce::Path lines;
                              lines.startNewSubPath (0.0f, 2.5f);
                              lines.lineTo (12.0f, 2.5f);
                              lines.startNewSubPath (0.0f, 9.5f);
                              lines.lineTo (12.0f, 9.5f);
                              glyph.addStroke (lines, 1.4f);
                              g.setColour (juce::Colours::white);
                              drawGlyph (glyph, g);
                          });
            // keep runs just when the check fails, since gtest evaluates what is streamed after a
            // macro only then.
            EXPECT_EQ (canvas.coveredRows(), c.rows) << c.scale << " " << canvas.keep ("settings-lines");
            EXPECT_TRUE (canvas.isCrisp()) << canvas.keep ("settings-lines");
        }
    }

    TEST (GlyphTest, PixelsGoToTheRoomiestGapAndTiesOutward)
    {
        // The gaps 2.5 and 3.5 are half of the settings glyph. Of 6 pixels their exact shares are
        // 2.5 and 3.5, a tie that goes to the first gap; of 9 they are 3.75 and 5.25, which become
        // 4 and 5.
        EXPECT_EQ (apportionPixels ({2.5f, 3.5f}, 6), (std::vector<int>{3, 3}));
        EXPECT_EQ (apportionPixels ({2.5f, 3.5f}, 9), (std::vector<int>{4, 5}));
        EXPECT_EQ (apportionPixels ({1.0f, 1.0f}, 1), (std::vector<int>{1, 0}));
        EXPECT_TRUE (apportionPixels ({}, 3).empty());
    }

    TEST (GlyphTest, MapsOfFewCoordinatesAndOddSizes)
    {
        // Coordinates this close merge into one pair. A single pair has no gap to scale by, so
        // even 10 maps to the origin.
        const auto one = makeAxisMap ({4.0f, 4.0005f}, 0.0f);
        ASSERT_EQ (one.pairs.size(), 1u);
        EXPECT_EQ (one.toDevice (10.0f), one.origin);

        const auto saved = pixelGrid();
        pixelGrid() = gridAt (1.25f);
        // 12 * 1.25 is 15 pixels, which has no pixel boundary in its middle; two halves of 8 do.
        Glyph box ({0.0f, 0.0f, 12.0f, 4.0f}, {});
        box.prepare();
        EXPECT_EQ (box.xMap.size, 16.0f); // round (7.5) twice, not 15
        pixelGrid() = saved;
    }

    TEST (GlyphTest, PreparingAgainUnderTheSameGridChangesNothing)
    {
        const auto saved = pixelGrid();
        pixelGrid() = gridAt (1.5f);
        auto glyph = settingsGlyph (0.3f);
        glyph.prepare();
        const auto area = glyph.deviceArea;
        const auto pairs = glyph.xMap.pairs.size();
        // prepare builds its maps again when the grid differs from the one it last saw, and an
        // added guide does not count as a change. Add the parts before the first prepare; this
        // guide enters the pairs after originX has moved.
        glyph.xGuides.push_back (5.9f); // not seen: the grid did not change
        glyph.prepare();
        EXPECT_EQ (glyph.deviceArea, area);
        EXPECT_EQ (glyph.xMap.pairs.size(), pairs);
        pixelGrid().originX = 1.0f;
        glyph.prepare();
        EXPECT_GT (glyph.xMap.pairs.size(), pairs);
        pixelGrid() = saved;
    }

    TEST (GlyphTest, OnlyPlainStraightStrokesMirror)
    {
        juce::Path chevron;
        chevron.startNewSubPath (0.7f, 0.7f);
        chevron.lineTo (5.0f, 5.3f);
        chevron.lineTo (9.3f, 0.7f);
        Glyph plain ({0, 0, 10, 6}, {});
        plain.addStroke (chevron, 1.4f);
        EXPECT_EQ (plain.mirrorAxes(), std::make_pair (true, false));

        // The doubled chevron and the curve are symmetric about x = 5 themselves, so the refusal
        // comes from what the glyph is made of and not from its outline.
        auto withFrame = plain;
        withFrame.frames.push_back ({{0, 0, 4, 4}, 1.0f});
        auto twoWidths = plain;
        twoWidths.addStroke (chevron, 2.0f);
        juce::Path curve;
        curve.startNewSubPath (0, 0);
        curve.quadraticTo (5, 6, 10, 0);
        Glyph curved ({0, 0, 10, 6}, {});
        curved.addStroke (curve, 1.4f);

        for (const auto* glyph : {&withFrame, &twoWidths, &curved})
            EXPECT_EQ (glyph->mirrorAxes(), std::make_pair (false, false));
    }

    TEST (GlyphTest, SymmetricGlyphsArePixelSymmetricAtEveryScale)
    {
        for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f})
            for (const auto offset : {0.0f, 0.4f})
            {
                Canvas canvas (60, 60);
                // The glyph lives outside the painting lambda because its xMap, filled in while
                // drawing, is read afterwards.
                Glyph glyph ({3.0f + offset, 4.0f, 10.0f, 6.0f}, {});
                canvas.paint (scale, {},
                              [&] (juce::Graphics& g)
                              {
                                  juce::Path chevron;
                                  chevron.startNewSubPath (3.7f + offset, 4.7f);
                                  chevron.lineTo (8.0f + offset, 9.3f);
                                  chevron.lineTo (12.3f + offset, 4.7f);
                                  glyph.addStroke (chevron, 1.4f);
                                  g.setColour (juce::Colours::white);
                                  drawGlyph (glyph, g);
                              });
                const auto columns = canvas.coveredColumns();
                ASSERT_FALSE (columns.empty());
                const juce::Rectangle<int> inked (columns.front(), 0, columns.back() - columns.front() + 1, 60);
                // JUCE's drawing of the mirrored mask may round an alpha by one either side.
                EXPECT_TRUE (canvas.mirrorsInX (inked, 2)) << scale << " " << canvas.keep ("chevron");
                // The last column is inclusive, hence the + 1: columns 3 to 12 have their middle
                // at 8. Ink can be symmetric in itself and still sit to one side of the glyph's
                // area, which this check catches.
                EXPECT_NEAR ((float)(columns.front() + columns.back() + 1) / 2.0f,
                             glyph.xMap.origin + glyph.xMap.size / 2.0f, 0.01f);
            }
    }

    // A symmetric glyph's mask is made once and drawn again wherever the shape lands on the grid:
    // at other places, scales and device origins it paints what a freshly made mask paints.
    TEST (GlyphTest, AKeptMaskPaintsAsAFreshOne)
    {
        const auto chevronAt = [] (juce::Graphics& g, float x, float y)
        {
            Glyph glyph ({x, y, 7.0f, 11.0f}, {});
            juce::Path chevron;
            chevron.startNewSubPath (x + 0.7f, y + 0.7f);
            chevron.lineTo (x + 6.3f, y + 5.5f);
            chevron.lineTo (x + 0.7f, y + 10.3f);
            glyph.addStroke (chevron, 1.4f);
            g.setColour (juce::Colours::white);
            drawGlyph (glyph, g);
        };
        for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f})
            for (const auto origin : {juce::Point<float> (0.0f, 0.0f), juce::Point<float> (0.5f, 0.25f)})
                for (const auto at : {juce::Point<float> (3.0f, 2.0f), juce::Point<float> (17.3f, 9.6f)})
                {
                    // The mask must come from warm, not from an earlier round of these loops.
                    forgetGlyphMasks();
                    Canvas warm (80, 80), kept (80, 80), fresh (80, 80);
                    warm.paint (scale, origin, [&] (juce::Graphics& g) { chevronAt (g, 30.0f, 30.0f); });
                    kept.paint (scale, origin, [&] (juce::Graphics& g) { chevronAt (g, at.x, at.y); });
                    // Without forgetting again, fresh could be painted from the same mask as kept,
                    // and comparing the two would show nothing.
                    forgetGlyphMasks();
                    fresh.paint (scale, origin, [&] (juce::Graphics& g) { chevronAt (g, at.x, at.y); });
                    // Two blank pictures would be equal as well, so there must be ink first.
                    ASSERT_FALSE (fresh.coveredColumns().empty());
                    bool same = true;
                    for (int y = 0; y < 80 && same; ++y)
                        for (int x = 0; x < 80 && same; ++x)
                            same = kept.image.getPixelAt (x, y) == fresh.image.getPixelAt (x, y);
                    EXPECT_TRUE (same) << scale << " " << origin.toString() << " " << at.toString() << " "
                                       << kept.keep ("kept") << fresh.keep ("fresh");
                }
    }

    TEST (GlyphTest, AThinStrokeIsStillOnePixel)
    {
        Canvas canvas (20, 20);
        canvas.paint (1.0f, {},
                      [] (juce::Graphics& g)
                      {
                          Glyph glyph ({2.0f, 2.0f, 10.0f, 10.0f}, {});
                          juce::Path line; // off the middle: a line through it would mirror
                          line.startNewSubPath (2.0f, 5.0f);
                          line.lineTo (12.0f, 5.0f);
                          // At scale 1 a width of 0.3 would round to no pixel at all; the stroke
                          // is held to at least one.
                          glyph.addStroke (line, 0.3f);
                          g.setColour (juce::Colours::white);
                          drawGlyph (glyph, g);
                      });
        EXPECT_EQ (canvas.coveredRows().size(), 1u) << canvas.keep ("thin");
    }

    TEST (GlyphTest, CrispStrokesMoveOddWidthsHalfAPixel)
    {
        const auto saved = pixelGrid();
        pixelGrid() = gridAt (1.0f);
        juce::Path line;
        line.startNewSubPath (2.2f, 3.0f);
        line.lineTo (2.2f, 9.0f);
        // At scale 1 a width of 1.4 becomes one pixel, whose edges fall on pixel boundaries when
        // its centre lies at a half. The line moves from x 2.2 to 2.5 and covers 2 to 3; its ends
        // move by a half too, from 3 and 9 to 3.5 and 9.5.
        const auto outline = crispStroke (line, 1.4f);
        EXPECT_EQ (outline.getBounds(), juce::Rectangle<float> (2.0f, 3.5f, 1.0f, 6.0f));
        pixelGrid() = gridAt (2.0f);
        EXPECT_EQ (crispStroke (line, 1.0f).getBounds().getWidth(), 1.0f); // two device pixels, even: not moved
        pixelGrid() = saved;
    }

    TEST (GlyphTest, TheGridOfAComponentEndsOnItsLastWholePixel)
    {
        juce::Component window, child;
        window.setBounds (0, 0, 200, 100);
        window.addAndMakeVisible (child);
        child.setBounds (1, 0, 100, 20);
        const auto saved = pixelGrid();
        pixelGrid() = gridAt (1.5f);
        // The child starts at 1 * 1.5 = 1.5 device pixels and is 150 wide, so it ends at 151.5.
        // Plain rounding would give 152 and take in a pixel that the child covers by half.
        pixelGrid().originX = 1.5f;
        setPixelGridFor (child);
        EXPECT_EQ (pixelGrid().left + pixelGrid().width, 151.0f); // round (151.5 - 0.001)
        EXPECT_EQ (pixelGrid().farX, 100.0f);
        EXPECT_EQ (pixelGrid().farY, 20.0f);
        pixelGrid() = saved;
    }

} // namespace
} // namespace quorlin::tolven::ui
