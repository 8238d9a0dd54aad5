/*
 * Checks box radii, fills, frames, shortened and wrapped text, and ink measurements, partly by
 * returned numbers and partly by painting into an off-screen Canvas and reading its pixels. Most
 * text tests use a font whose characters advance half its height, so expected positions can be
 * worked out by hand. Word wrapping and ink extents are also compared with Python's textwrap and
 * hb-shape, run as child processes. As a radius, -2 asks for the automatic one and -1 for square
 * corners.
 */
#include "ui/theme/PaintHelpers.h"

#include "tests/support/Canvas.h"
#include "tests/support/MetricFont.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/PixelGrid.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::Canvas;
    using test::metricFont;

    TEST (PaintHelpersTest, TheAutomaticRadiusGoesByTheShorterSide)
    {
        // The upright boxes would fail if the radius went by height or by the longer side: 10 by
        // 40 gives 0, just as 30 by 10 does. A shorter side of 12 already gets 4.
        const std::pair<juce::Rectangle<float>, float> cases[] = {
            {{0, 0, 30, 10}, 0.0f}, {{0, 0, 30, 20}, 4.0f}, {{0, 0, 40, 40}, 6.0f},
            {{0, 0, 10, 40}, 0.0f}, {{0, 0, 12, 40}, 4.0f}, {{0, 0, 36, 80}, 6.0f},
        };

        for (const auto& [box, radius] : cases)
            EXPECT_EQ (boxRadius (box, -2.0f), radius) << box.toString();

        EXPECT_EQ (boxRadius ({0, 0, 40, 40}, -1.0f), 0.0f);
    }

    TEST (PaintHelpersTest, RoundedAndSquareBoxesFillTheirCorners)
    {
        // The first box gets radius 0, the second 6. The arc's centre then lies 6 px in from both
        // sides, and even the nearest point of the corner pixel is about 7.1 px away from it, so
        // that pixel stays empty.
        for (const auto& [box, cornerFilled] : {std::pair (juce::Rectangle<float> (2, 2, 30, 10), true),
                                                std::pair (juce::Rectangle<float> (2, 2, 40, 40), false)})
        {
            Canvas canvas (60, 60);
            canvas.paint (1.0f, {},
                          [box = box] (juce::Graphics& g)
                          {
                              g.setColour (juce::Colours::white);
                              fillRoundedBox (g, box, -2.0f, false);
                          });
            // The streamed part, canvas.keep included, is evaluated only when the check fails.
            EXPECT_EQ (canvas.image.getPixelAt (2, 2).getAlpha() > 250, cornerFilled) << canvas.keep ("box");
            // This pixel is inside both boxes, so a fill that painted nothing can't pass for a
            // rounded corner.
            EXPECT_EQ (canvas.image.getPixelAt (15, 6).getAlpha(), 255);
        }
    }

    TEST (PaintHelpersTest, SquareFramesAreCrisp)
    {
        for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f})
        {
            Canvas canvas (120, 120);
            // The fractional sides fall between pixels unless the helper snaps them. At scale 2
            // the right side, 3.3 + 50.2 = 53.5 units, comes to 107 px, which leaves room for the
            // offset on the canvas.
            canvas.paint (scale, {1.0f, 1.0f},
                          [] (juce::Graphics& g)
                          {
                              g.setColour (juce::Colours::white);
                              drawRoundedFrame (g, {3.3f, 4.1f, 50.2f, 20.7f}, -1.0f, 1.0f, false);
                          });
            EXPECT_TRUE (canvas.isCrisp()) << scale << " " << canvas.keep ("frame");
        }
    }

    TEST (PaintHelpersTest, MiddleEllipsisKeepsHeadAndTail)
    {
        const auto font = metricFont (10.0f); // 5 px a character
        const auto ellipsis = juce::String::charToString (0x2026);
        EXPECT_EQ (elideMiddle ("abcdef", font, 30.0f), "abcdef");
        // Six places fit. One goes to the ellipsis, and the odd one of the remaining five goes to
        // the head: 3 + 1 + 2.
        EXPECT_EQ (elideMiddle ("abcdefgh", font, 30.0f), "abc" + ellipsis + "gh");
        EXPECT_EQ (elideMiddle ("ab cd ef", font, 25.0f), "ab" + ellipsis + "ef");
        // The result may overrun the given width: the first character and the ellipsis stay in any
        // case.
        EXPECT_EQ (elideMiddle ("abcdefgh", font, 1.0f), "a" + ellipsis); // too narrow even for that
    }

    TEST (PaintHelpersTest, WordWrapMatchesPythonsTextwrap)
    {
        const auto font = metricFont (10.0f); // one character is 5 px: k characters fit k * 5
        const juce::StringArray texts{
            "The quick brown fox jumps over the lazy dog",
            "Monitoring through a copy of the armed track's effects at low latency",
            "a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh",
            "averyveryverylongword then short ones",
        };

        for (const auto& text : texts)
            for (int k : {4, 7, 10, 16, 25})
            {
                juce::ChildProcess python;
                // A word longer than the width stays whole, and hyphens are no break points. The
                // long word has 21 characters, so it overruns every width tried except 25.
                const juce::String script = "import sys, textwrap\n"
                                            "print('\\n'.join(textwrap.wrap(sys.argv[1], int(sys.argv[2]), "
                                            "break_long_words=False, break_on_hyphens=False)))\n";
                ASSERT_TRUE (
                    python.start (juce::StringArray{"/usr/bin/python3", "-c", script, text, juce::String (k)}));
                const auto expected = juce::StringArray::fromLines (python.readAllProcessOutput().trimEnd());
                EXPECT_EQ (wrapWords (text, font, 5.0f * (float)k), expected) << text << " at " << k;
            }
    }

    TEST (PaintHelpersTest, RunsOfSpacesCountAsOne)
    {
        const auto font = metricFont (10.0f);
        // 50 px hold ten characters, which "two spaces" fills exactly; counting both blanks would
        // make eleven and break the line earlier.
        EXPECT_EQ (wrapWords ("two  spaces   between  words", font, 50.0f),
                   wrapWords ("two spaces between words", font, 50.0f));
        // Blank text gives no lines at all, not one empty line.
        EXPECT_EQ (wrapWords ("   ", font, 50.0f), juce::StringArray());
    }

    TEST (PaintHelpersTest, InkExtentsAreTheOutlinesEdges)
    {
        const auto font = metricFont (20.0f);
        const auto [left, right] = textInkExtent (font, "HO");
        EXPECT_NEAR (left, 2.0f, 0.02f);   // 'H' ink from 0.1 of the height
        EXPECT_NEAR (right, 19.0f, 0.02f); // 'O' ends at 0.45 of the second advance: 10 + 9
        EXPECT_EQ (textInkExtent (font, "   "), std::make_pair (0.0f, 0.0f));
        // The ink runs from 2 to 19, half of which is 8.5. The text has to start at 39.5 for the
        // middle of its ink to land on 50.
        EXPECT_NEAR (inkCentredX (font, "HO", 50.0f), 50.0f - 2.0f - 8.5f, 0.02f);
    }

    TEST (PaintHelpersTest, InkExtentsMatchHarfBuzz)
    {
        // hb-shape's glyph boxes in font units, without kerning (JUCE 7 reads no GPOS kerning), scaled
        // as JUCE scales the font: its height is the hhea ascent plus descent.
        if (!juce::File ("/usr/bin/hb-shape").existsAsFile())
            GTEST_SKIP() << "no hb-shape";

        const auto fontFile = juce::String (HALVERIN_FONT_FOLDER) + "/Geist-Regular.ttf";
        const float height = 20.0f;
        // One font height is 1300 units, so at height 20 a pixel is 65 units and the tolerance of
        // 0.5 px is 32.5.
        const float unitsPerHeight = 1005.0f + 295.0f;

        for (const auto* text : {"Hello 0123", "Open the copy", "Quiet (-12 dB)", "y"})
        {
            juce::ChildProcess shaper;
            ASSERT_TRUE (
                shaper.start (juce::StringArray{"/usr/bin/hb-shape", "--features=-kern", "--output-format=json",
                                                "--show-extents", "--no-glyph-names", fontFile, text}));
            const auto glyphs = juce::JSON::parse (shaper.readAllProcessOutput());
            ASSERT_TRUE (glyphs.isArray()) << text;

            float pen = 0.0f, left = 1.0e9f, right = -1.0e9f;
            for (const auto& glyph : *glyphs.getArray())
            {
                // A glyph without width, such as a space, moves the pen but must not count as an
                // edge.
                if ((float)glyph["w"] != 0.0f)
                {
                    left = juce::jmin (left, pen + (float)glyph["xb"]);
                    right = juce::jmax (right, pen + (float)glyph["xb"] + (float)glyph["w"]);
                }
                pen += (float)glyph["ax"];
            }

            const auto [inkLeft, inkRight] = textInkExtent (themeFont (height, regular, 0.0f), text);
            EXPECT_NEAR (inkLeft, left * height / unitsPerHeight, 0.5f) << text;
            EXPECT_NEAR (inkRight, right * height / unitsPerHeight, 0.5f) << text;
        }
    }

    TEST (PaintHelpersTest, TextInABoxIsPlacedByItsInk)
    {
        struct Case
        {
            int justification;
            // Both columns are inclusive. The ink is 18 - 2 = 16 px wide: at the left it covers 10
            // to 25, at the right it starts at 110 - 16 = 94, and centred on 60 it starts at 52.
            int firstInk, lastInk;
        };
        // "Hn" at height 20: ink 2..8 and 12..18 of its advances.
        const Case cases[] = {{juce::Justification::centredLeft, 10, 25},
                              {juce::Justification::centredRight, 94, 109},
                              {juce::Justification::centred, 52, 67}};

        for (const auto& c : cases)
        {
            Canvas canvas (140, 40);
            canvas.paint (1.0f, {},
                          [&] (juce::Graphics& g)
                          {
                              g.setFont (metricFont (20.0f));
                              g.setColour (juce::Colours::white);
                              drawTextInBox (g, "Hn", {10.0f, 0.0f, 100.0f, 40.0f}, c.justification);
                          });
            const auto columns = canvas.coveredColumns();
            // front and back need at least one column, so an empty result ends the test here.
            ASSERT_FALSE (columns.empty());
            EXPECT_NEAR (columns.front(), c.firstInk, 1) << c.justification << " " << canvas.keep ("inbox");
            EXPECT_NEAR (columns.back(), c.lastInk, 1) << c.justification;
        }
    }

} // namespace
} // namespace quorlin::tolven::ui
