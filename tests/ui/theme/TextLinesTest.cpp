/*
 * Checks how single lines of text are measured, laid out, cached and drawn. Measurements are
 * compared with a test font of known proportions and with glyph boxes read by fontTools. Drawing
 * has two stores behind it: laid-out lines, and pictures of lines drawn repeatedly in one ink.
 * Counters that run on through the process show which store was used, so the tests compare them
 * before and after a draw.
 */
#include "ui/theme/TextLines.h"

#include "tests/support/MetricFont.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/PixelGrid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorlin::tolven::ui
{
namespace
{
    using test::metricFont;

    TEST (TextLinesTest, CapHeightIsTheHeightOfH)
    {
        EXPECT_NEAR (capHeight (metricFont (20.0f)), 14.0f, 0.01f);
        // A font without an H falls back to 0.72 of its ascent, here 0.72 * 16 = 11.52.
        const auto noH = metricFont (20.0f, false);
        EXPECT_NEAR (capHeight (noH), 0.72f * noH.getAscent(), 0.001f);
        EXPECT_NEAR (noH.getAscent(), 16.0f, 0.01f);
    }

    TEST (TextLinesTest, RoundLettersAreLetOut)
    {
        const auto font = metricFont (100.0f);
        struct Case
        {
            const char* text;
            // Distances from the edges of the advance to the ink, plus the optical extra. At
            // height 100 that extra is 1.5 on both sides of a round letter and 2.7 on the left of
            // Y. The right side of O is 50 - 45 + 1.5 = 6.5. Spaces around the text are passed
            // over.
            float left, right;
        };
        // Box letters: ink 10..40 of a 50 advance; 'O' 5..45.
        const Case cases[] = {
            {"Y", 10.0f + 2.7f, 10.0f}, {"O", 5.0f + 1.5f, 5.0f + 1.5f},
            {"H", 10.0f, 10.0f},        {"o", 10.0f + 1.5f, 10.0f + 1.5f},
            {"n", 10.0f, 10.0f},        {"  Hx ", 10.0f, 10.0f},
            {"   ", 0.0f, 0.0f},
        };

        for (const auto& c : cases)
        {
            EXPECT_NEAR (roundGlyphBearing (font, c.text), c.left, 0.01f) << c.text;
            EXPECT_NEAR (rightSideBearing (font, c.text), c.right, 0.01f) << c.text;
        }
    }

    TEST (TextLinesTest, OnlyAsciiGetsTheOpticalExtra)
    {
        const auto font = themeFont (100.0f, regular, 0.0f);
        const auto odiaeresis = juce::String::charToString (0xd6);
        // The bounds are fractions of the font height, hence the factor of 100 below.
        const auto bounds = glyphBoundsFor (font, 0xd6);
        ASSERT_FALSE (bounds.isEmpty());
        EXPECT_NEAR (roundGlyphBearing (font, odiaeresis), 100.0f * bounds.getX(), 0.001f);
        EXPECT_NEAR (roundGlyphBearing (font, "O"), 100.0f * glyphBoundsFor (font, 'O').getX() + 1.5f, 0.001f);
    }

    TEST (TextLinesTest, WidthsCountWhiteSpace)
    {
        // Five characters of 5 px each, both spaces included.
        EXPECT_NEAR (textWidth (metricFont (10.0f), "ab c "), 25.0f, 0.01f);
        EXPECT_EQ (textWidth (metricFont (10.0f), ""), 0.0f);
    }

    TEST (TextLinesTest, LinesAreLaidOutOnceAndKeptUpTo512)
    {
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        g.setFont (metricFont (12.0f));
        g.setColour (juce::Colours::white);

        const auto before = textLinesLaidOut();
        drawTextLine (g, "kept line", 3.0f, 10.1f);
        drawTextLine (g, "kept line", 3.0f, 10.3f); // both baselines round to 10
        EXPECT_EQ (textLinesLaidOut(), before + 1);
        // Another x needs another layout, although the text, font and baseline are the same.
        drawTextLine (g, "kept line", 4.0f, 10.0f);
        EXPECT_EQ (textLinesLaidOut(), before + 2);
        drawTextLine (g, "", 4.0f, 10.0f);
        EXPECT_EQ (textLinesLaidOut(), before + 2);

        // Earlier tests may have left lines in the cache, so the filling starts from its current
        // size, and each new text adds one.
        for (int i = textLineCacheSize(); i < 512; ++i)
            drawTextLine (g, "line " + juce::String (i), 0.0f, 20.0f);
        ASSERT_EQ (textLineCacheSize(), 512);

        // At 512 the next new line empties the cache before it goes in, so the size falls to 1
        // instead of staying at the limit.
        drawTextLine (g, "one more", 0.0f, 20.0f);
        EXPECT_EQ (textLineCacheSize(), 1);
        drawTextLine (g, "one more", 0.0f, 20.0f);
        EXPECT_EQ (textLineCacheSize(), 1);
    }

    TEST (TextLinesTest, OpticalLinesStartAtTheirInk)
    {
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        g.setFont (metricFont (20.0f));
        g.setColour (juce::Colours::white);
        drawTextOptical (g, "Hn", 20.0f, 30.0f);

        int first = -1;
        for (int x = 0; x < 200 && first < 0; ++x)
            for (int y = 0; y < 60; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    first = x;
                    break;
                }
        // The ink of H begins 2 px into its advance at this height, so the glyph has to start at
        // 18 for its ink to start at 20.
        EXPECT_EQ (first, 20);
    }

    TEST (TextLinesTest, GlyphBoxesMatchFontTools)
    {
        // The made Geist's own boxes, read by fontTools, in units of the height JUCE scales to.
        juce::ChildProcess python;
        const auto font = juce::String (HALVERIN_FONT_FOLDER) + "/Geist-Regular.ttf";
        // Prints left, top, right and bottom as fractions of the height. Font outlines count y
        // upwards and JUCE counts it downwards, so the highest y is negated to give the top and
        // the lowest to give the bottom.
        const juce::String script = "import sys\n"
                                    "from fontTools.ttLib import TTFont\n"
                                    "f = TTFont(sys.argv[1]); h = f['hhea'].ascent - f['hhea'].descent\n"
                                    "g = f.getGlyphSet(); cm = f.getBestCmap()\n"
                                    "from fontTools.pens.boundsPen import BoundsPen\n"
                                    "for c in 'HOgx0':\n"
                                    "    p = BoundsPen(g); g[cm[ord(c)]].draw(p); b = p.bounds\n"
                                    "    print(c, b[0] / h, -b[3] / h, b[2] / h, -b[1] / h)\n";
        ASSERT_TRUE (python.start (juce::StringArray{"/usr/bin/python3", "-c", script, font}));
        const auto lines = juce::StringArray::fromLines (python.readAllProcessOutput().trim());
        // One line is due for each of the five characters; any other count stops the test before
        // the parts are read.
        ASSERT_EQ (lines.size(), 5) << lines.joinIntoString ("\n");

        for (const auto& line : lines)
        {
            const auto parts = juce::StringArray::fromTokens (line, " ", "");
            const auto bounds = glyphBoundsFor (themeFont (10.0f, regular, 0.0f), parts[0][0]);
            EXPECT_NEAR (bounds.getX(), parts[1].getFloatValue(), 0.002f) << line;
            EXPECT_NEAR (bounds.getY(), parts[2].getFloatValue(), 0.002f) << line;
            EXPECT_NEAR (bounds.getRight(), parts[3].getFloatValue(), 0.002f) << line;
            EXPECT_NEAR (bounds.getBottom(), parts[4].getFloatValue(), 0.002f) << line;
        }
    }

    // A line drawn again in one ink comes from its kept picture, and that picture lands on the
    // same pixels as the glyphs themselves would, at any scale and fraction of a device pixel.
    struct PictureCase
    {
        float scale;
        juce::Point<int> place; // of the painted component in its parent, in logical units
        float x;
        juce::uint32 ink;
        bool clipped;
    };

    // Paints one scene by either overload of drawTextLine: with the ink as an argument, which may
    // use a kept picture, or with the context's colour, which gives the glyphs to compare it with.
    // All else is the same, so differences between the images come from the way the line was
    // drawn.
    juce::Image paintLine (const PictureCase& c, bool inked)
    {
        juce::Component parent, child;
        parent.setBounds (0, 0, 120, 40);
        parent.addAndMakeVisible (child);
        child.setBounds (c.place.x, c.place.y, 100, 30);

        juce::Image image (juce::Image::ARGB, juce::roundToInt (120 * c.scale), juce::roundToInt (40 * c.scale), true);
        juce::Graphics g (image);
        // On an opaque ground, partly covered pixels show as blended colours, so coverage can be
        // compared by the colour channels.
        g.fillAll (juce::Colour (0xff406080));
        g.addTransform (juce::AffineTransform::scale (c.scale));
        g.setOrigin (c.place);
        // Made after the scale and origin are set, and alive until the return, so that the grid
        // fits the context while the line is drawn.
        const ScopedPixelGrid grid (g, child);

        if (c.clipped)
            g.reduceClipRegion (0, 0, 30, 30);

        g.setFont (themeFont (13.0f, regular, 0.0f));
        if (inked)
            drawTextLine (g, "Tape Echo 2", c.x, 18.0f, juce::Colour (c.ink));
        else
        {
            g.setColour (juce::Colour (c.ink));
            drawTextLine (g, "Tape Echo 2", c.x, 18.0f);
        }
        return image;
    }

    TEST (TextLinesTest, AKeptPictureLandsOnTheGlyphsPixels)
    {
        const PictureCase cases[] = {
            {1.0f, {0, 0}, 4.0f, 0xff101010, false}, {2.0f, {1, 3}, 4.25f, 0xff101010, false},
            {1.5f, {1, 1}, 4.1f, 0xff101010, false}, {1.25f, {3, 2}, 5.7f, 0x80101010, false},
            {2.0f, {0, 0}, 3.6f, 0xfff4f4f0, false}, {1.5f, {1, 0}, 4.0f, 0xffe0e0ff, true},
        };

        for (const auto& c : cases)
        {
            const auto glyphs = paintLine (c, false);
            paintLine (c, true); // the first draw in an ink keeps no picture
            // Read after the first inked draw, so that only the second one is counted.
            const auto before = textLinePicturesDrawn();
            const auto picture = paintLine (c, true);
            EXPECT_EQ (textLinePicturesDrawn(), before + 1) << c.scale;

            int inked = 0, worst = 0;
            for (int y = 0; y < glyphs.getHeight(); ++y)
                for (int x = 0; x < glyphs.getWidth(); ++x)
                {
                    const auto a = glyphs.getPixelAt (x, y), b = picture.getPixelAt (x, y);
                    inked += a != juce::Colour (0xff406080);
                    worst = std::max ({worst, std::abs (a.getRed() - b.getRed()),
                                       std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())});
                }
            // Two blank images would match perfectly, so enough pixels must differ from the
            // ground.
            EXPECT_GT (inked, 50) << c.scale;
            EXPECT_LE (worst, 2) << c.scale << " at " << c.x;
        }
    }

    TEST (TextLinesTest, AnInkThatMovesOnEveryDrawKeepsNoPicture)
    {
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        const ScopedPixelGrid grid (g);
        g.setFont (metricFont (12.0f));

        const auto before = textLinePicturesDrawn();
        // Each step adds 3 to red, green and blue, up to 117 at i = 39. No ink comes twice, and
        // the resting grey of 128 is new as well.
        for (int i = 0; i < 40; ++i)
            drawTextLine (g, "fading label", 3.0f, 20.0f, juce::Colour (0xff000000 + (juce::uint32)i * 0x030303));
        EXPECT_EQ (textLinePicturesDrawn(), before);

        // Once it rests, its second draw makes the picture.
        const juce::Colour rest (0xff808080);
        drawTextLine (g, "fading label", 3.0f, 20.0f, rest);
        EXPECT_EQ (textLinePicturesDrawn(), before);
        drawTextLine (g, "fading label", 3.0f, 20.0f, rest);
        EXPECT_EQ (textLinePicturesDrawn(), before + 1);
    }

    TEST (TextLinesTest, WithoutAGridForTheContextTheGlyphsAreDrawn)
    {
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.setFont (metricFont (12.0f));
        // A copy of the shared grid, put back at the end; otherwise later tests would start from
        // the plain one.
        const auto saved = pixelGrid();
        pixelGrid() = PixelGrid{}; // a grid of scale 1: not this context's

        const auto before = textLinePicturesDrawn();
        // With a fitting grid the second draw in one ink would already use a picture, so three
        // draws are enough to show that none does here.
        for (int i = 0; i < 3; ++i)
            drawTextLine (g, "no grid", 3.0f, 10.0f, juce::Colours::white);
        EXPECT_EQ (textLinePicturesDrawn(), before);
        pixelGrid() = saved;
    }

} // namespace
} // namespace quorlin::tolven::ui
