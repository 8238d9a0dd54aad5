#include "ui/facepieces/FaceText.h"

#include "tests/support/MetricFont.h"
#include "ui/theme/TextLines.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::metricFont;

    // Every character of the metric font at 20 px is 10 px wide, "…" too.
    juce::Font font()
    {
        return metricFont (20.0f);
    }

    const auto ellipsis = juce::String::charToString ((juce::juce_wchar)0x2026);

    TEST (FaceTextTest, AnExactFitIsKept)
    {
        ASSERT_FLOAT_EQ (measuredWidth (font(), "abcd"), 40.0f);
        EXPECT_EQ (truncateEnd ("abcd", font(), 40.0f, 0.0f), "abcd");
        EXPECT_EQ (shortenMiddle ("abcd", font(), 40.0f, 0.0f), "abcd");
        EXPECT_EQ (fittedText ("abcd", font(), {0, 0, 39.5f, 20}), "abcd");
        EXPECT_NE (fittedText ("abcd", font(), {0, 0, 39.4f, 20}), "abcd");
    }

    TEST (FaceTextTest, NoBreakCharacterBeforeTheEllipsis)
    {
        const juce::String texts[] = {"one, two; three: four-five (six/seven)", "a,b;c:d-e(f/g,h;i:j"};

        for (const auto& text : texts)
        {
            for (float width = 30.0f; width < 400.0f; width += 10.0f)
            {
                const auto cut = truncateEnd (text, font(), width, 0.0f);

                if (cut == text)
                    continue;

                ASSERT_TRUE (cut.endsWith (ellipsis));
                const auto before = cut.dropLastCharacters (1).getLastCharacter();
                EXPECT_FALSE (juce::String (",;:-(/ ").containsChar (before)) << cut;
                EXPECT_LE (measuredWidth (font(), cut), width);
            }
        }
    }

    TEST (FaceTextTest, ACutAtASpaceOrHyphenMustFillTheRoom)
    {
        struct Case
        {
            const char* text;
            const char* cut;
        };
        // 12 characters of room: a cut at the gap leaves "ab…" (30 px, under 65 %) or
        // "abcdefgh…" (90 px, over).
        const Case cases[] = {
            {"ab cdefghijklmnop", "ab cdefghij…"},
            {"abcdefgh ijklmnop", "abcdefgh…"},
            {"abcdefgh-ijklmnop", "abcdefgh…"},
            {"abcdefghi-jklmnop", "abcdefghi…"},
        };

        for (const auto& c : cases)
            EXPECT_EQ (truncateEnd (c.text, font(), 120.0f, 0.0f), juce::String (juce::CharPointer_UTF8 (c.cut)))
                << c.text;

        // The reserve leaves room for what stands beside the text.
        const juce::String reserved (juce::CharPointer_UTF8 ("abcdefghi…"));
        EXPECT_EQ (truncateEnd ("abcdefghijklmnop", font(), 120.0f, 12.0f), reserved);
        EXPECT_EQ (fittedText ("abcdefghijklmnop", font(), {0, 0, 120.0f, 20}), reserved);
    }

    TEST (FaceTextTest, MiddleShorteningKeepsWordsWhenItCan)
    {
        bool words = false;
        EXPECT_EQ (shortenMiddle ("Valhalla", font(), 100.0f, 0.0f, &words), "Valhalla");
        EXPECT_TRUE (words);

        const auto word = shortenMiddle ("Supercalifragilistic", font(), 100.0f, 0.0f, &words);
        EXPECT_FALSE (words);
        // No cut between words: the head keeps the odd character of what is kept.
        EXPECT_EQ (word, juce::String (juce::CharPointer_UTF8 ("Super…stic")));

        const auto name = shortenMiddle ("Big Room Reverb Deluxe Edition", font(), 200.0f, 0.0f, &words);
        EXPECT_TRUE (words);
        EXPECT_EQ (name, juce::String (juce::CharPointer_UTF8 ("Big Room…Edition")));
    }

    // Cut inside a word, no break character stands beside the "…", and a short name that doesn't
    // fit is cut too, down to its first character and the "…".
    TEST (FaceTextTest, AMiddleCutInsideAWordTrimsItsBreaksAndShortNamesAreCut)
    {
        const struct
        {
            const char* text;
            float width;
            const char* cut;
        } cases[] = {
            {"Ab-cdefgh", 60.0f, "Ab…fgh"}, // "Ab-" loses its hyphen at the cut
            {"abcdef/gh", 60.0f, "abc…gh"}, {"Gate", 30.0f, "G…e"}, {"Gate", 20.0f, "G…"}, {"EQ", 10.0f, "E…"},
        };
        for (const auto& c : cases)
        {
            bool words = true;
            const auto cut =
                shortenMiddle (juce::String (juce::CharPointer_UTF8 (c.text)), font(), c.width, 0.0f, &words);
            EXPECT_EQ (cut, juce::String (juce::CharPointer_UTF8 (c.cut))) << c.text << " in " << c.width;
            EXPECT_FALSE (words) << c.text;
        }
        for (float width = 20.0f; width < 90.0f; width += 10.0f)
        {
            const auto cut = shortenMiddle ("one-two-three", font(), width, 0.0f);
            const auto at = cut.indexOf (ellipsis);
            ASSERT_GT (at, 0) << width;
            EXPECT_FALSE (juce::String (",;:-(/").containsChar (cut[at - 1])) << cut;
            if (at + 1 < cut.length())
            {
                EXPECT_FALSE (juce::String (",;:-)/").containsChar (cut[at + 1])) << cut;
            }
            EXPECT_LE (measuredWidth (font(), cut), juce::jmax (width, 20.0f)) << cut;
        }
    }

    // A slack asks the cut between words to fill the room to within it: a more balanced cut that
    // leaves more of the room empty gives way, unless the slack would ask for less than 65 %.
    TEST (FaceTextTest, ASlackMakesTheMiddleCutFillTheRoom)
    {
        const juce::String text ("Aaaaaaaa Bbbbbbb Cccccc Ddddd Ee");
        const struct
        {
            float slack;
            const char* cut;
        } cases[] = {
            {-1.0f, "Aaaaaaaa…Ddddd Ee"},   // the most balanced: 170 of 200 px
            {24.0f, "Aaaaaaaa Bbbbbbb…Ee"}, // at least 176 px
            {100.0f, "Aaaaaaaa…Ddddd Ee"},  // 100 px would be under 65 %: that stands
        };
        for (const auto& c : cases)
        {
            bool words = false;
            EXPECT_EQ (shortenMiddle (text, font(), 200.0f, 0.0f, &words, c.slack),
                       juce::String (juce::CharPointer_UTF8 (c.cut)))
                << c.slack;
            EXPECT_TRUE (words) << c.slack;
        }
    }

    /** Lays the text out greedily in the metric font, breaking after spaces and, unlike JUCE 7,
        after hyphens. */
    juce::TextLayout hyphenBreaking (const juce::String& text, float width)
    {
        juce::TextLayout layout;
        int lineStart = 0, lastBreak = -1, index = 0;
        auto add = [&] (int end)
        {
            layout.addLine (std::make_unique<juce::TextLayout::Line> (
                juce::Range<int> (lineStart, end), juce::Point<float> (0, 16.0f + 20.0f * layout.getNumLines()), 16.0f,
                4.0f, 0.0f, 0));
            lineStart = end;
            lastBreak = -1;
        };

        for (; index < text.length(); ++index)
        {
            const auto line = text.substring (lineStart, index + 1).trimEnd();

            if (line.length() * 10.0f > width && lastBreak > lineStart)
            {
                const int end = lastBreak;
                add (end);
            }

            if (text[index] == '\n')
                add (index + 1);
            else if (text[index] == ' ' || text[index] == '-')
                lastBreak = index + 1;
        }

        add (text.length());
        return layout;
    }

    TEST (FaceTextTest, BalancedWidths)
    {
        const auto layOutIn = [] (const juce::String& text)
        { return [text] (float w) { return hyphenBreaking (text, w); }; };

        // A lone last word narrows the width until it has company, in as many lines.
        const juce::String lone = "aaaa bbbb cccc dddd eeee";
        EXPECT_EQ (hyphenBreaking (lone, 200.0f).getNumLines(), 2);
        EXPECT_FLOAT_EQ (balancedWidth ("x", lone, 200.0f, layOutIn (lone)), 188.0f);

        // Company would need a third line: the width stands.
        const juce::String wide = "aaaaaaaaaa bbbbbbbb";
        EXPECT_FLOAT_EQ (balancedWidth ("x", wide, 100.0f, layOutIn (wide)), 100.0f);

        // "plug-" / "in" may take one more line to go.
        const juce::String plug = "Use the plug-in now at once";
        EXPECT_EQ (hyphenBreaking (plug, 140.0f).getNumLines(), 2);
        const float width = balancedWidth ("x", plug, 140.0f, layOutIn (plug));
        EXPECT_FLOAT_EQ (width, 128.0f);
        EXPECT_EQ (hyphenBreaking (plug, width).getNumLines(), 3);

        // One line, and a last line after a line break, stand as they are.
        EXPECT_FLOAT_EQ (balancedWidth ("x", "one two", 140.0f, layOutIn ("one two")), 140.0f);
        const juce::String broken = "aaaa bbbb\ncccc";
        EXPECT_FLOAT_EQ (balancedWidth ("x", broken, 140.0f, layOutIn (broken)), 140.0f);

        // The key prefix keeps callers apart; a cached width is not worked out again.
        int calls = 0;
        const auto counted = [&] (float w)
        {
            ++calls;
            return hyphenBreaking (lone, w);
        };
        EXPECT_FLOAT_EQ (balancedWidth ("y", lone, 200.0f, counted), 188.0f);
        const int first = calls;
        EXPECT_FLOAT_EQ (balancedWidth ("y", lone, 200.0f, counted), 188.0f);
        EXPECT_EQ (calls, first);
    }

    // Past 512 kept widths the cache starts again: a width kept before is worked out anew.
    TEST (FaceTextTest, TheBalancedWidthCacheEmptiesPastItsLimit)
    {
        const juce::String lone = "aaaa bbbb cccc dddd eeee";
        int calls = 0;
        const auto counted = [&] (float w)
        {
            ++calls;
            return hyphenBreaking (lone, w);
        };
        const auto oneLine = [] (float w) { return hyphenBreaking ("one", w); };

        balancedWidth ("kept", lone, 200.0f, counted);
        const int first = calls;
        for (int i = 0; i < 600 && calls == first; ++i)
        {
            balancedWidth ("fill", juce::String (i), 200.0f, oneLine);
            balancedWidth ("kept", lone, 200.0f, counted);
        }
        EXPECT_GT (calls, first) << "a kept width was never worked out again";

        // Well under the limit it is kept.
        const int again = calls;
        for (int i = 0; i < 100; ++i)
            balancedWidth ("kept", lone, 200.0f, counted);
        EXPECT_EQ (calls, again);
    }

    TEST (FaceTextTest, TheWidthCacheEmptiesWhenFull)
    {
        const auto f = font();
        measuredWidth (f, "kept before the flush");

        for (int i = 0; measuredWidthCount() < 4096; ++i)
            measuredWidth (f, "filler " + juce::String (i));

        EXPECT_EQ (measuredWidthCount(), 4096);
        measuredWidth (f, "the 4097th");
        EXPECT_EQ (measuredWidthCount(), 1);

        const int misses = measuredWidthMisses();
        measuredWidth (f, "kept before the flush");
        EXPECT_EQ (measuredWidthMisses(), misses + 1);
        measuredWidth (f, "kept before the flush");
        EXPECT_EQ (measuredWidthMisses(), misses + 1);
    }

    TEST (FaceTextTest, FontsAreMadeOnce)
    {
        EXPECT_EQ (faceFont (14.0f, 600), faceFont (14.0f, 600));
        EXPECT_FLOAT_EQ (faceFont (14.0f, 600).getHeight(), 14.0f);
        EXPECT_FLOAT_EQ (labelFont (700).getHeight(), 12.0f);
        EXPECT_EQ (labelFont (650), labelFont (600));
        EXPECT_NE (labelFont (599), labelFont (600));
    }

    // How far a character's ink reaches above the baseline; a character without ink stands at the
    // cap height.
    TEST (FaceTextTest, AGlyphsTopIsItsInksAndTheCapHeightWithoutInk)
    {
        const auto body = faceFont (14.0f, 400);
        EXPECT_NEAR (glyphTop (body, 'H'), capHeight (body), 0.01f);
        EXPECT_LT (glyphTop (body, 'x'), glyphTop (body, 'H') - 1.5f);
        EXPECT_GT (glyphTop (body, 'x'), 5.0f);
        EXPECT_FLOAT_EQ (glyphTop (body, ' '), capHeight (body));
    }

    TEST (FaceTextTest, LayoutsKeepATwentyPixelPitch)
    {
        const auto layout =
            wrappedLayout ("one two three four five six seven eight nine ten", juce::Colours::white, 120.0f);
        ASSERT_GE (layout.getNumLines(), 2);
        EXPECT_NEAR (layout.getLine (1).lineOrigin.y - layout.getLine (0).lineOrigin.y, 20.0f, 0.01f);
    }

    TEST (FaceTextTest, TrimsBreakCharacters)
    {
        EXPECT_EQ (trimBreakEnd ("two, (three -/ "), "two, (three");
        EXPECT_EQ (trimBreakEnd ("two,;:"), "two");
        EXPECT_EQ (trimBreakStart (" )/ four"), "four");
        EXPECT_EQ (trimBreakEnd ("(a)"), "(a)");
    }

} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    // HarfBuzz shapes the same Geist file without kerning or ligatures (JUCE 7 reads neither from
    // it): its advance sums, scaled to the height JUCE sizes by, are the measured widths.
    TEST (FaceTextPeer, WidthsMatchHarfBuzzAdvances)
    {
        const juce::File shaper ("/usr/bin/hb-shape");
        if (!shaper.existsAsFile())
            GTEST_SKIP() << "needs hb-shape (libharfbuzz-bin)";

        const auto font = juce::String (HALVERIN_FONT_FOLDER) + "/Geist-Regular.ttf";
        const juce::StringArray texts{"Monitoring the armed track", "Valhalla Room", "AVA To Wave", "fi ffl office",
                                      "Pro-Q 3 (FabFilter)"};
        const juce::String script = "import json, subprocess, sys\n"
                                    "from fontTools.ttLib import TTFont\n"
                                    "f = TTFont(sys.argv[1]); h = f['hhea'].ascent - f['hhea'].descent\n"
                                    "for text in sys.argv[2:]:\n"
                                    "    out = subprocess.run(['/usr/bin/hb-shape', '--features=-kern,-liga',\n"
                                    "        '--output-format=json', sys.argv[1], text], capture_output=True,\n"
                                    "        text=True, check=True).stdout\n"
                                    "    print(sum(g['ax'] for g in json.loads(out)) / h)\n";
        juce::StringArray arguments{"/usr/bin/python3", "-c", script, font};
        arguments.addArray (texts);
        juce::ChildProcess python;
        ASSERT_TRUE (python.start (arguments));
        const auto lines = juce::StringArray::fromLines (python.readAllProcessOutput().trim());
        ASSERT_EQ (lines.size(), texts.size()) << lines.joinIntoString ("\n");

        const auto geist = faceFont (14.0f, 400);
        ASSERT_TRUE (geist.getTypefaceName().startsWith ("Geist"));

        for (int i = 0; i < texts.size(); ++i)
            EXPECT_NEAR (measuredWidth (geist, texts[i]), 14.0f * lines[i].getFloatValue(), 0.01f) << texts[i];
    }
} // namespace
} // namespace quorlin::tolven::ui
