#include "ui/theme/TextLines.h"

#include "tests/support/MetricFont.h"
#include "ui/TextStyles.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::metricFont;

    TEST (TextLinesTest, CapHeightIsTheHeightOfH)
    {
        EXPECT_NEAR (capHeight (metricFont (20.0f)), 14.0f, 0.01f);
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
        const auto bounds = glyphBoundsFor (font, 0xd6);
        ASSERT_FALSE (bounds.isEmpty());
        EXPECT_NEAR (roundGlyphBearing (font, odiaeresis), 100.0f * bounds.getX(), 0.001f);
        EXPECT_NEAR (roundGlyphBearing (font, "O"), 100.0f * glyphBoundsFor (font, 'O').getX() + 1.5f, 0.001f);
    }

    TEST (TextLinesTest, WidthsCountWhiteSpace)
    {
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
        drawTextLine (g, "kept line", 4.0f, 10.0f);
        EXPECT_EQ (textLinesLaidOut(), before + 2);
        drawTextLine (g, "", 4.0f, 10.0f);
        EXPECT_EQ (textLinesLaidOut(), before + 2);

        for (int i = textLineCacheSize(); i < 512; ++i)
            drawTextLine (g, "line " + juce::String (i), 0.0f, 20.0f);
        ASSERT_EQ (textLineCacheSize(), 512);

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
        EXPECT_EQ (first, 20);
    }

    TEST (TextLinesTest, GlyphBoxesMatchFontTools)
    {
        // The made Geist's own boxes, read by fontTools, in units of the height JUCE scales to.
        juce::ChildProcess python;
        const auto font = juce::String (HALVERIN_FONT_FOLDER) + "/Geist-Regular.ttf";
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

} // namespace
} // namespace quorlin::tolven::ui
