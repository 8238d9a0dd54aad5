/*
 * Checks how the explaining sentence of a face, with its optional heading, link and second
 * sentence, is worded, wrapped, coloured and painted. Most tests lay text out through layWhy,
 * whyBlock, failurePass or hintLayout and then read lines and glyph runs back from the
 * juce::TextLayout; the paint tests send the laid text through drawWhy into an image and search
 * its pixels. Runs and pixels are told apart by colour, so the colours given to a test must differ
 * wherever it needs to separate them. Many expected values come from the same fonts and measuring
 * functions as the layout, and widths are swept where the wrapping depends on font metrics.
 */
#include "ui/facepieces/WhyTexts.h"

#include "ui/facepieces/FaceText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    // The link's colour has to differ from the ink: only then does the link get a glyph run of its
    // own, which linkRight needs to find it.
    const juce::Colour ink (0xffffffff), highlight (0xffd4ff4f), link (0xff9a8cff);

    // Passes an empty highlight, so in tests that use this helper only the name can be marked.
    WhyLaid lay (const juce::String& sentence, const juce::String& name, const juce::String& linkText, float width,
                 int maxLines, bool linkAtRight)
    {
        return layWhy (sentence, {}, name, linkText, width, maxLines, ink, highlight, link, linkAtRight);
    }

    // Gives the right edge of the link in layout coordinates, as the furthest end of the runs that
    // begin at or after linkStart. It returns 0 when no run begins there. With a linkStart of -1
    // all runs would count, so call it only for a sentence that has a link.
    float linkRight (const WhyLaid& laid)
    {
        float right = 0.0f;
        for (int i = 0; i < laid.layout.getNumLines(); ++i)
            for (auto* run : laid.layout.getLine (i).runs)
                if (run->stringRange.getStart() >= laid.linkStart)
                    right = std::max (right, laid.layout.getLine (i).lineOrigin.x + run->getRunBoundsX().getEnd());
        return right;
    }

    /** The last line of the layout holds a single word. */
    bool endsAlone (const juce::TextLayout& layout, const juce::String& text)
    {
        // The layout must hold at least one line, and the text must be the string it was made
        // from, as the line's range indexes into it.
        const auto& last = layout.getLine (layout.getNumLines() - 1);
        // Trimmed first, because the range may take in a space at either end. Only the plain space
        // separates words here: two words joined by a no-break space count as one.
        return !text.substring (last.stringRange.getStart(), last.stringRange.getEnd()).trim().containsChar (' ');
    }

    TEST (WhyTextsTest, ADryLinkStandsFlushRightOnOneLine)
    {
        const auto dry = lay ("Your input plays dry.", {}, "Hear it", 400.0f, 2, true);
        ASSERT_EQ (dry.layout.getNumLines(), 1);
        // Flush right means within the last pixel of the 400 px width, without passing it.
        EXPECT_GT (linkRight (dry), 399.0f);
        EXPECT_LE (linkRight (dry), 400.0f);
        // The sentence has 21 characters and one space follows it, so the link starts at index 22.
        EXPECT_EQ (dry.linkStart, juce::String ("Your input plays dry.").length() + 1);
        // The space inside the link becomes a no-break space, while the one before it stays plain:
        // a line can break in front of the link but not within it.
        EXPECT_EQ (dry.text, juce::String ("Your input plays dry. Hear") + juce::String::charToString (0xa0) + "it");

        // On two lines the link stays where it wrapped.
        const juce::String longer = "Your input plays dry because nothing on the track's chain can play here yet.";
        const auto wrapped = lay (longer, {}, "Hear it", 300.0f, 2, true);
        // The same text without the flush-right request gives the reference: once the sentence
        // takes two lines, the flag must make no difference to where the link ends.
        const auto plain = lay (longer, {}, "Hear it", 300.0f, 2, false);
        ASSERT_EQ (wrapped.layout.getNumLines(), 2);
        EXPECT_FLOAT_EQ (linkRight (wrapped), linkRight (plain));
    }

    TEST (WhyTextsTest, ALongNameShrinksInItsMiddleAndIsNeverSplit)
    {
        const juce::String name = "Extraordinarily Long Convolution Reverb Deluxe Edition";
        const juce::String sentence = "You hear " + name + " from the track's chain.";
        // The name is drawn in this font, so its width and its shortened forms have to be measured
        // in it too.
        const auto semibold = faceStyleFont (FaceStyle::bodySemibold);

        const auto laid = lay (sentence, name, {}, 260.0f, 2, false);
        EXPECT_LE (laid.layout.getNumLines(), 2);
        // The full name has to be ruled out by itself, since the steps tried below start 6 px
        // under it.
        EXPECT_NE (laid.name, name);
        EXPECT_TRUE (laid.name.containsChar (0x2026));

        // The shown name is one of the 6 px steps below the full one.
        const float full = std::floor (measuredWidth (semibold, name));
        bool onAStep = false;
        // Tries each width the shrinking may stop at. Were the full width 380, these would be 374,
        // 368 and so on down to 74; 68 is no longer above 72 and is left out.
        for (float x = full - 6.0f; x > 72.0f; x -= 6.0f)
            onAStep = onAStep || laid.name == shortenMiddle (name, semibold, x, 0.0f, nullptr, -1.0f);
        EXPECT_TRUE (onAStep);

        // Not split: the line that holds its first character holds its last.
        const auto mark = laid.name.replace (" ", juce::String::charToString (0xa0));
        const int at = laid.text.indexOf (mark);
        ASSERT_GE (at, 0);
        // The two start at different values so that a name found on no line fails the comparison
        // below instead of passing as equal.
        int firstLine = -1, lastLine = -2;
        for (int i = 0; i < laid.layout.getNumLines(); ++i)
        {
            if (laid.layout.getLine (i).stringRange.contains (at))
                firstLine = i;
            // Ranges exclude their end, so the last character of the name is at its start plus its
            // length minus one.
            if (laid.layout.getLine (i).stringRange.contains (at + mark.length() - 1))
                lastLine = i;
        }
        EXPECT_EQ (firstLine, lastLine);

        // Where nothing fits, the name stops shrinking above 72 px.
        const auto narrow = lay (sentence, name, {}, 60.0f, 1, false);
        // Walks down to the smallest step still above 72 px. From a full width of 380 it goes from
        // 374 to 74 and stops there, because 68 would be too small.
        float last = full - 6.0f;
        while (last - 6.0f > 72.0f)
            last -= 6.0f;
        EXPECT_EQ (narrow.name, shortenMiddle (name, semibold, last, 0.0f, nullptr, -1.0f));
    }

    // The name takes its place at every occurrence, unbroken; its first occurrence, or the
    // highlight where there is no name, is drawn semibold in the highlight colour.
    TEST (WhyTextsTest, TheNameOrTheHighlightIsMarked)
    {
        const auto nb = juce::String::charToString (0xa0);
        // The rows cover a name that occurs twice, a highlight alone, a name and a highlight
        // together, where the name wins, and a highlight the sentence doesn't contain. The
        // expected starts are plain character counts: "You hear " is 9 long and "You hear Warm "
        // is 14.
        const struct
        {
            const char* sentence;
            const char* highlight;
            const char* name;
            juce::String text;
            int marked; // where the semibold run begins; -1 for none
        } cases[] = {
            {"Valhalla Room plays. Turn Valhalla Room off.", "", "Valhalla Room",
             "Valhalla" + nb + "Room plays. Turn Valhalla" + nb + "Room off.", 0},
            {"You hear Warm Vocal now.", "Warm Vocal", "", "You hear Warm Vocal now.", 9},
            {"You hear Warm Vocal now.", "Warm Vocal", "Vocal", "You hear Warm Vocal now.", 14},
            {"You hear Warm Vocal now.", "Cold Vocal", "", "You hear Warm Vocal now.", -1},
        };
        const auto body = faceStyleFont (FaceStyle::body), semibold = faceStyleFont (FaceStyle::bodySemibold);
        for (const auto& c : cases)
        {
            // At 1000 px the sentence stays on one line, so a run can't be split by wrapping and
            // the run count below reflects the styling alone.
            const auto laid = layWhy (c.sentence, c.highlight, c.name, {}, 1000.0f, 1, ink, highlight, link, false);
            EXPECT_EQ (laid.text, c.text) << c.sentence;
            ASSERT_EQ (laid.layout.getNumLines(), 1) << c.sentence;
            int marked = -1, semiboldRuns = 0;
            for (const auto* run : laid.layout.getLine (0).runs)
            {
                // The font decides which runs are marked; the colour is then checked against that,
                // so weight and colour must change together.
                const bool isMark = run->font == semibold;
                EXPECT_TRUE (isMark || run->font == body) << c.sentence;
                EXPECT_EQ (run->colour, isMark ? highlight : ink) << c.sentence;
                if (isMark)
                {
                    marked = run->stringRange.getStart();
                    ++semiboldRuns;
                }
            }
            EXPECT_EQ (marked, c.marked) << c.sentence;
            // The variable marked keeps the last semibold run it meets, so this limit is what
            // makes it the only one. In the first row it also proves that the second "Valhalla
            // Room" stays in the body font.
            EXPECT_LE (semiboldRuns, 1) << c.sentence;
        }
    }

    // A sentence of two lines whose last word would stand alone is laid narrower, in no more
    // lines than it may take.
    TEST (WhyTextsTest, ATwoLineSentenceGivesItsLastWordCompany)
    {
        const juce::String sentence ("You hear the chain of the track you armed, through every plug-in it holds.");
        int tried = 0, mended = 0;
        // Which widths leave a lone last word depends on the font's metrics, so 280 widths are
        // tried, 1 px apart, in place of one fixed width.
        for (float width = 240.0f; width < 520.0f; width += 1.0f)
        {
            // The reference is the same sentence in the same pitch and font, laid at the full
            // width with no narrowing.
            auto plain = pitchedString (faceStyleFont (FaceStyle::body));
            plain.append (sentence, faceStyleFont (FaceStyle::body), ink);
            juce::TextLayout full;
            full.createLayout (plain, width);
            // Widths where the plain layout already ends well, or doesn't take two lines, say
            // nothing about the mending and aren't counted.
            if (full.getNumLines() != 2 || !endsAlone (full, sentence))
                continue;
            ++tried;
            const auto laid = lay (sentence, {}, {}, width, 2, false);
            EXPECT_EQ (laid.layout.getNumLines(), 2) << width;
            // The sentence can stand in for the laid text here because there is no name to shorten
            // and no link to append, so the indexes agree.
            mended += endsAlone (laid.layout, sentence) ? 0 : 1;
        }
        // Without this the test would pass even if no width ever produced the case it is about.
        ASSERT_GT (tried, 0) << "no width left a lone last word";
        // More than half of the tried widths must be mended, not all of them. With 9 tried, 9 / 2
        // is 4 in integers, so at least 5 are needed.
        EXPECT_GT (mended, tried / 2) << "the sentence keeps its lone last words";
    }

    FaceState whyState (const juce::String& why)
    {
        FaceState state;
        state.whyText = why;
        return state;
    }

    TEST (WhyTextsTest, ExtraHeight)
    {
        auto state = whyState ("You hear the track's own chain.");
        // The extra height is what comes on top of a single line, so one short sentence without a
        // heading adds nothing.
        EXPECT_EQ (whyExtraHeight (state, 0.0f, 400.0f), 0);

        state.whyHeading = "Why you hear this";
        state.whyLink = "Change";
        // The heading accounts for all 20 px: the link fits on the sentence's own line and adds no
        // height.
        EXPECT_EQ (whyExtraHeight (state, 0.0f, 400.0f), 20);

        // Two lines of a plain sentence: one line more.
        auto wide = whyState ("You hear the track's own chain, because the preset by the track's name isn't there.");
        EXPECT_EQ (whyExtraHeight (wide, 0.0f, 200.0f),
                   20 * (wrappedLayout (wide.whyText, {}, 200.0f).getNumLines() - 1));

        // A sentence is counted as the block lays it out, its highlight in the bolder weight.
        for (const auto* name : {"Big Vocal Chain", "Main Vocal Bus", "Acoustic Guitar"})
            for (float width = 300.0f; width < 420.0f; width += 1.0f)
            {
                auto marked =
                    whyState ("You hear your default preset " + juce::String (name) + ", which fits the track's name.");
                marked.whyHighlight = name;
                // The colours are left empty because only the number of lines is read. Left and
                // right must be those given to whyExtraHeight, or the two would wrap at different
                // widths.
                const auto block = whyBlock (marked, 0, {}, {}, {}, 0.0f, width, 0.0f);
                ASSERT_EQ (whyExtraHeight (marked, 0.0f, width), 20 * (block.first.layout.getNumLines() - 1))
                    << name << " at " << width;
            }

        // Each pass changes one thing in a state that has just been shown to need 20 px, so a
        // result of 0 comes from that change alone. An empty sentence also takes the heading's
        // height away, and a single default step is enough to do the same.
        for (auto none : {0, 1, 2, 3})
        {
            auto quiet = state;
            if (none == 0)
                quiet.plainStatus = true;
            if (none == 1)
                quiet.statusKind = 2;
            if (none == 2)
                quiet.whyText = {};
            if (none == 3)
                quiet.steps.emplace_back();
            EXPECT_EQ (whyExtraHeight (quiet, 0.0f, 400.0f), 0) << none;
        }
    }

    TEST (WhyTextsTest, TheLinkGoesToTheSecondSentence)
    {
        auto state = whyState ("You hear a preset.");
        state.whyLink = "Change";
        state.secondWhy = "It holds Valhalla Room.";
        state.secondWhyName = "Valhalla Room";
        state.whyHeading = "Why";

        // The sentences get 400 px, from 10 to 410, enough for each to stay on one line; the
        // positions checked below rely on that.
        const auto block = whyBlock (state, 60, ink, highlight, link, 10.0f, 410.0f, 100.0f);
        // A linkStart of -1 says that the sentence carries no link.
        EXPECT_EQ (block.first.linkStart, -1);
        ASSERT_TRUE (block.second.has_value());
        EXPECT_GE (block.second->linkStart, 0);
        EXPECT_EQ (block.second->name, "Valhalla Room");
        EXPECT_EQ (block.headingArea.getHeight(), 20.0f);
        EXPECT_EQ (block.headingArea.getBottom(), block.firstArea.getY());
        // The first sentence takes one line, so the second starts one 20 px line pitch below it.
        EXPECT_EQ (block.secondArea.getY(), block.firstArea.getY() + 20.0f);

        // The link's hit area covers its run, and a sentence without a link has none.
        const auto area = whyLinkArea (*block.second, {10.0f, 0.0f});
        EXPECT_FALSE (area.isEmpty());
        // The area is 24 px high, 4 px more than the 20 px line pitch.
        EXPECT_EQ (area.getHeight(), 24.0f);
        EXPECT_TRUE (whyLinkArea (block.first, {}).isEmpty());
    }

    TEST (WhyTextsTest, FailureTextsTakeTheirColours)
    {
        // Four distinct colours, so that a line taking the wrong slot can't match by chance.
        FaceColours colours;
        colours.warning = juce::Colour (0xffff0000);
        colours.ink = juce::Colour (0xff00ff00);
        colours.textSecondary = juce::Colour (0xff0000ff);
        colours.textStrong = juce::Colour (0xff00ffff);
        const auto layout = failurePass ("It failed.", "The detail.", "Try again.", colours, 400.0f);
        // Each text fits on one line at 400 px, so line number and text number agree in the checks
        // below.
        ASSERT_EQ (layout.getNumLines(), 3);
        EXPECT_EQ (layout.getLine (0).runs[0]->colour, colours.warning);
        EXPECT_EQ (layout.getLine (1).runs[0]->colour, colours.ink);
        // The extra line takes the secondary text's slot, the one the face calls textStrong.
        EXPECT_EQ (layout.getLine (2).runs[0]->colour, colours.textStrong);
        EXPECT_NEAR (layout.getLine (2).lineOrigin.y - layout.getLine (1).lineOrigin.y, 20.0f, 0.01f);

        EXPECT_EQ (hintLayout ("A hint", ink, 300.0f).getNumLines(), 1);
    }

    // The tip line's words are small (12 px, 16 px lines) and laid at the balanced width: a tip
    // that the full width would end with one word alone is laid narrower, in no more lines.
    TEST (WhyTextsTest, TheHintIsSmallAndLeavesNoLoneLastWord)
    {
        const juce::String tip ("Make HALVERIN one thin strip with the delay, Mute and Level. Its last button "
                                "brings the full window back.");
        const auto font = faceFont (12.0f, 400);
        int tried = 0, mended = 0;
        for (float width = 140.0f; width < 400.0f; width += 1.0f)
        {
            juce::AttributedString plain;
            plain.setJustification (juce::Justification::topLeft);
            plain.setWordWrap (juce::AttributedString::byWord);
            // Line spacing is added to the font's height, so a 12 px font gets 4 px more to reach
            // the 16 px pitch.
            plain.setLineSpacing (16.0f - font.getHeight());
            plain.append (tip, font, ink);
            juce::TextLayout full;
            full.createLayout (plain, width);
            // Unlike the sentence above, the tip may take more than two lines and still count.
            if (full.getNumLines() < 2 || !endsAlone (full, tip))
                continue;
            ++tried;
            const auto laid = hintLayout (tip, ink, width);
            mended += endsAlone (laid, tip) ? 0 : 1;
            EXPECT_LE (laid.getNumLines(), full.getNumLines()) << width;
            EXPECT_EQ (laid.getLine (0).runs[0]->font.getHeight(), 12.0f);
            EXPECT_NEAR (laid.getLine (1).lineOrigin.y - laid.getLine (0).lineOrigin.y, 16.0f, 0.01f);
        }
        ASSERT_GT (tried, 0) << "no width left a lone last word";
        EXPECT_GT (mended, tried / 2) << "the tip keeps its lone last words";
    }

} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    TEST (WhyTextsPaint, TheLinkIsUnderlinedInTheSecondaryTextColour)
    {
        // The two slots differ so that an underline drawn in textSecondary leaves no pixel in the
        // colour searched for.
        FaceColours colours;
        // The secondary text's slot is the one the face calls textStrong.
        colours.textStrong = juce::Colour (0xffff00ff);
        colours.textSecondary = juce::Colour (0xff00ff00);
        // The sentence is white and the link cyan, so pixels of the underline's magenta can come
        // only from the underline.
        const auto laid = layWhy ("Your input plays dry.", {}, {}, "Hear it", 400.0f, 2, juce::Colours::white,
                                  juce::Colours::white, juce::Colours::cyan, true);
        const auto area = whyLinkArea (laid, {0.0f, 0.0f});
        ASSERT_FALSE (area.isEmpty());

        // The image is 20 px wider than the area drawn into, so an underline running past the
        // right edge would still be seen. It starts out transparent.
        juce::Image image (juce::Image::ARGB, 420, 40, true);
        {
            // The context lives in its own block, so it is gone and its drawing done before the
            // pixels are read.
            juce::Graphics g (image);
            drawWhy (g, colours, laid, {0.0f, 0.0f, 400.0f, 40.0f});
        }

        // One row of the underline colour, under the link only.
        int underline = 0, left = 1000, right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 420; ++x)
                if (image.getPixelAt (x, y) == colours.textStrong)
                {
                    ++underline;
                    left = std::min (left, x);
                    right = std::max (right, x);
                }
        EXPECT_GT (underline, 20);
        EXPECT_GE ((float)left, area.getX());
        EXPECT_LE ((float)right, area.getRight());

        // It lies 2 px under the baseline, on one row.
        const int row = (int)std::round (laid.layout.getLine (0).lineOrigin.y) + 2;
        int onRow = 0;
        for (int x = 0; x < 420; ++x)
            onRow += image.getPixelAt (x, row) == colours.textStrong ? 1 : 0;
        // If all the coloured pixels are on this row, there is no second row and no blurred copy
        // in the full colour.
        EXPECT_EQ (onRow, underline);
    }

    // The line starts with "Y", which the optical edge moves left by more than its own bearing:
    // drawn eight times larger, the underline starts and ends where the link's ink does.
    TEST (WhyTextsPaint, TheUnderlineSpansTheLinksInkWhereTheLineIsDrawn)
    {
        FaceColours colours;
        colours.textStrong = juce::Colour (0xffff00ff);
        const auto laid = layWhy ("Your input plays dry.", {}, {}, "Hear it", 400.0f, 2, juce::Colours::white,
                                  juce::Colours::white, juce::Colour (0xff00ffff), false);
        ASSERT_EQ (laid.layout.getNumLines(), 1);

        // One image pixel is an eighth of a layout pixel, so the tolerance of 1 at the end allows
        // an error of only 0.125 px.
        constexpr int k = 8;
        juce::Image image (juce::Image::ARGB, 420 * k, 40 * k, true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float)k));
            drawWhy (g, colours, laid, {0.0f, 0.0f, 400.0f, 40.0f});
        }

        // Edges are smoothed, so colours are matched by thresholds, not exactly. The link has
        // little red and much green, the underline the reverse; the white sentence has much of
        // both and matches neither.
        const auto isLink = [] (juce::Colour c)
        { return c.getAlpha() > 0x80 && c.getRed() < 0x40 && c.getGreen() > 0x80; };
        const auto isUnderline = [] (juce::Colour c)
        { return c.getAlpha() > 0x80 && c.getRed() > 0x80 && c.getGreen() < 0x40; };
        int inkLeft = image.getWidth(), inkRight = -1, lineLeft = image.getWidth(), lineRight = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (isLink (c))
                {
                    inkLeft = std::min (inkLeft, x);
                    inkRight = std::max (inkRight, x);
                }
                if (isUnderline (c))
                {
                    lineLeft = std::min (lineLeft, x);
                    lineRight = std::max (lineRight, x);
                }
            }
        // Both must have been found first: the untouched starting values would say nothing about
        // the alignment.
        ASSERT_GE (inkRight, 0);
        ASSERT_GE (lineRight, 0);
        EXPECT_NEAR (lineLeft, inkLeft, 1);
        EXPECT_NEAR (lineRight, inkRight, 1);
    }

    // A link in the colour of the sentence runs on in the sentence's own glyph run: no run begins
    // at the link, so it has no hit area and no underline.
    TEST (WhyTextsPaint, ALinkWithoutARunOfItsOwnHasNoAreaAndNoUnderline)
    {
        FaceColours colours;
        colours.textStrong = juce::Colour (0xffff00ff);
        const auto laid = layWhy ("Your input plays dry.", {}, {}, "Hear it", 400.0f, 2, juce::Colours::white,
                                  juce::Colours::white, juce::Colours::white, false);
        // The link's text is still part of the sentence, so the empty area below comes from the
        // missing run and not from a missing link.
        ASSERT_GT (laid.linkStart, 0);
        EXPECT_TRUE (whyLinkArea (laid, {0.0f, 0.0f}).isEmpty());

        juce::Image image (juce::Image::ARGB, 420, 40, true);
        {
            juce::Graphics g (image);
            drawWhy (g, colours, laid, {0.0f, 0.0f, 400.0f, 40.0f});
        }
        int underline = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 420; ++x)
                underline += image.getPixelAt (x, y) == colours.textStrong ? 1 : 0;
        EXPECT_EQ (underline, 0);
    }
} // namespace
} // namespace quorlin::tolven::ui
