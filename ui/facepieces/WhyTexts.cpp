/*
 * Lays out, places and draws the sentences under the status, and makes the layouts of hints,
 * failures and titles. layWhy runs layPass again and again, first with shorter names and then at a
 * balanced width, and keeps a result that fits. whyBlock stacks one or two such sentences on a 20
 * px pitch, and whyExtraHeight counts the lines of that same block, so the reserved height follows
 * the real wrapping. whyLinkArea and drawWhy both find the link by comparing each run's start with
 * linkStart, so the laid text and the layout must keep the same character indices.
 */
#include "ui/facepieces/WhyTexts.h"

#include "ui/facepieces/CrispShapes.h"
#include "ui/facepieces/FaceText.h"
#include "ui/theme/TextLines.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{

    // One character replaces one character, so the text keeps its length and positions found in it
    // still match the layout's string ranges.
    juce::String unbroken (const juce::String& text)
    {
        return text.replace (" ", juce::String::charToString ((juce::juce_wchar)0x00a0));
    }

    // The strings are references to layWhy's arguments, so this is valid only during that call.
    struct WhyInputs
    {
        const juce::String& sentence;
        const juce::String& highlight;
        const juce::String& name;
        const juce::String& link;
        juce::Colour textColour, highlightColour, linkColour;
        bool linkAtRight;
    };

    int lineHolding (const juce::TextLayout& layout, int index)
    {
        for (int i = 0; i < layout.getNumLines(); ++i)
            if (layout.getLine (i).stringRange.contains (index))
                return i;

        return -1;
    }

    // Compares the lines of the name's first and last characters. The search uses the no-break
    // form because that is what layPass put into the text; a name that isn't found counts as
    // whole.
    bool nameSplit (const WhyLaid& laid)
    {
        if (laid.name.isEmpty())
            return false;

        const auto mark = unbroken (laid.name);
        const int at = laid.text.indexOf (mark);

        if (at < 0)
            return false;

        return lineHolding (laid.layout, at) != lineHolding (laid.layout, at + mark.length() - 1);
    }

    bool fits (const WhyLaid& laid, int maxLines)
    {
        return laid.layout.getNumLines() <= maxLines && !nameSplit (laid);
    }

    /** One pass with the name `shownName` (or none) at the width. */
    WhyLaid layPass (const WhyInputs& in, const juce::String& shownName, float width)
    {
        const auto body = faceStyleFont (FaceStyle::body);
        const auto semibold = faceStyleFont (FaceStyle::bodySemibold);

        WhyLaid laid;
        juce::String shown = in.sentence, mark = in.highlight;

        // A name takes the place of the highlight, which is then ignored. Each occurrence of the
        // name in the sentence is replaced, but only the first one is set in semibold below.
        if (in.name.isNotEmpty())
        {
            mark = unbroken (shownName);
            shown = in.sentence.replace (in.name, mark);
        }

        auto string = pitchedString (body);
        const int k = mark.isNotEmpty() ? shown.indexOf (mark) : -1;

        if (k >= 0)
        {
            string.append (shown.substring (0, k), body, in.textColour);
            string.append (mark, semibold, in.highlightColour);
            string.append (shown.substring (k + mark.length()), body, in.textColour);
        }
        else
        {
            string.append (shown, body, in.textColour);
        }

        laid.text = shown;

        if (in.link.isNotEmpty())
        {
            string.append (" ", body, in.textColour);
            // The link begins after the joining space: a sentence of 20 characters gives 21. The
            // text stored below must match the appended string character for character, since the
            // runs' ranges are used as indices into it.
            laid.linkStart = shown.length() + 1;
            string.append (unbroken (in.link), body, in.linkColour);
            laid.text = shown + " " + unbroken (in.link);
        }

        laid.layout.createLayout (string, width);

        // Moves the link's glyphs themselves, so bounds read from the runs later, for the click
        // area and the underline, include the shift. The offset is a whole number of pixels: a
        // width of 366 and a link ending at 300.4 give 65.
        if (in.linkAtRight && laid.linkStart >= 0 && laid.layout.getNumLines() == 1)
        {
            auto& line = laid.layout.getLine (0);
            float right = 0.0f;

            for (auto* run : line.runs)
                if (run->stringRange.getStart() >= laid.linkStart)
                    right = std::max (right, line.lineOrigin.x + run->getRunBoundsX().getEnd());

            const float offset = std::floor (width - right);

            if (right > 0.0f && offset > 0.0f)
                for (auto* run : line.runs)
                    if (run->stringRange.getStart() >= laid.linkStart)
                        for (auto& glyph : run->glyphs)
                            glyph.anchor.x += offset;
        }

        laid.name = shownName;
        return laid;
    }

} // namespace

WhyLaid layWhy (const juce::String& sentence, const juce::String& highlight, const juce::String& name,
                const juce::String& link, float width, int maxLines, juce::Colour textColour,
                juce::Colour highlightColour, juce::Colour linkColour, bool linkAtRight)
{
    const WhyInputs in{sentence, highlight, name, link, textColour, highlightColour, linkColour, linkAtRight};
    auto laid = layPass (in, name, width);

    if (name.isNotEmpty() && !fits (laid, maxLines))
    {
        // A name measuring 100.4 px is tried at 94, 88, 82 and 76; 70 is past the limit. If no try
        // fits, the last and shortest one stays.
        const auto semibold = faceStyleFont (FaceStyle::bodySemibold);

        // A shorter name, in its middle, until the sentence fits; never below 72 px of name.
        for (float x = std::floor (measuredWidth (semibold, name)) - 6.0f; x > 72.0f; x -= 6.0f)
        {
            laid = layPass (in, shortenMiddle (name, semibold, x, 0.0f, nullptr, -1.0f), width);

            if (fits (laid, maxLines))
                break;
        }
    }

    // The balanced width is found with the name as already shortened. A narrower line can split
    // the name or add a line, so the candidate replaces the layout only if it passes the same
    // test.
    if (laid.layout.getNumLines() > 1)
    {
        const auto shownName = laid.name;
        const float balanced =
            balancedWidth ("why", laid.text, width, [&] (float w) { return layPass (in, shownName, w).layout; });
        auto candidate = layPass (in, shownName, balanced);

        if (fits (candidate, maxLines))
            laid = std::move (candidate);
    }

    return laid;
}

WhyBlock whyBlock (const FaceState& state, int room, juce::Colour textColour, juce::Colour highlightColour,
                   juce::Colour linkColour, float left, float right, float top)
{
    const float w = right - left;
    WhyBlock block;

    // The link belongs to the last sentence, so the first one gets it only when there is no
    // second.
    block.first = layWhy (state.whyText, state.whyHighlight, {}, state.secondWhy.isEmpty() ? state.whyLink : "", w, 2,
                          textColour, highlightColour, linkColour, state.dry);

    if (state.secondWhy.isNotEmpty())
        block.second = layWhy (state.secondWhy, {}, state.secondWhyName, state.whyLink, w,
                               state.secondWhyTwoLines ? 2 : 1, textColour, highlightColour, linkColour, false);

    const float e = std::ceil (block.first.layout.getHeight());
    const int c = block.first.layout.getNumLines();
    const int secondLines = block.second ? block.second->layout.getNumLines() : 0;
    // With a second sentence the height is one line's real height plus 20 px for each further
    // line: a first of 2 lines, 40 px tall, and a second of 1 line give 20 + 40 + 0 = 60. The
    // maximum keeps an empty layout from dividing by zero.
    const float h = block.second ? e / (float)std::max (c, 1) + 20.0f * (float)c + 20.0f * (float)(secondLines - 1) : e;

    // A room of 20 and a height of 40 start the text 6 px below the top; a block taller than room
    // + 32 starts above it.
    float y = top + ((float)room + 32.0f - h) / 2.0f;

    if (state.whyHeading.isNotEmpty())
    {
        // The heading's 20 px are centred together with the sentences, so these end up 10 px lower
        // than without it and the heading fills the 20 px above them.
        y = top + ((float)room + 32.0f - h - 20.0f) / 2.0f + 20.0f;
        block.headingArea = {left, y - 20.0f, w, 20.0f};
    }

    block.firstArea = {left, y, w, e + 2.0f};
    // This area is 20 px tall even without a second sentence, so check the block's second sentence
    // before using it.
    block.secondArea = {left, y + 20.0f * (float)c, w, 20.0f * (float)std::max (secondLines - 1, 0) + 20.0f};
    return block;
}

int whyExtraHeight (const FaceState& state, float left, float right)
{
    if (state.plainStatus || !state.steps.empty() || state.statusKind == 2 || state.whyText.isEmpty())
        return 0;

    // Counted as the block lays the sentences out: the highlight's bolder words can take a
    // sentence that fits one line in the body font onto a second.
    const auto block = whyBlock (state, 0, {}, {}, {}, left, right, 0.0f);
    // The first line is free and each further one costs 20 px. A heading costs a line only beside
    // a link or a second sentence: two sentences of 2 and 1 lines with a heading give 3 - 1 + 1 =
    // 3, so 60 px.
    const int lines = block.first.layout.getNumLines() + (block.second ? block.second->layout.getNumLines() : 0);
    const bool linked = state.whyLink.isNotEmpty() || state.secondWhy.isNotEmpty();
    const int t = lines - 1 + (linked && state.whyHeading.isNotEmpty() ? 1 : 0);

    return t >= 1 ? 20 * t : 0;
}

juce::Rectangle<float> whyLinkArea (const WhyLaid& laid, juce::Point<float> origin)
{
    juce::Rectangle<float> area;

    if (laid.linkStart < 0)
        return area;

    for (int i = 0; i < laid.layout.getNumLines(); ++i)
    {
        const auto& line = laid.layout.getLine (i);

        for (const auto* run : line.runs)
        {
            if (run->stringRange.getStart() < laid.linkStart || run->glyphs.isEmpty())
                continue;

            const auto x = run->getRunBoundsX();
            // Centres a 24 px box on the middle between ascent and descent: with an ascent of 12
            // and a descent of 4 it runs from 16 px above the baseline to 8 px below.
            const juce::Rectangle<float> box (origin.x + line.lineOrigin.x + x.getStart() - 4.0f,
                                              origin.y + line.lineOrigin.y - (line.ascent - line.descent) / 2.0f -
                                                  12.0f,
                                              x.getLength() + 8.0f, 24.0f);
            // The union with an empty rectangle is the other one, so the first box isn't stretched
            // to the point (0, 0). A link of several runs gives one box around them all.
            area = area.getUnion (box);
        }
    }

    return area;
}

void drawWhy (juce::Graphics& g, const FaceColours& colours, const WhyLaid& laid, juce::Rectangle<float> area)
{
    // A scale below 1 is raised to 1, so the baseline below is never rounded to steps coarser than
    // 1 px.
    const float scale = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    // The underline follows the lines where they are drawn, moved to their ink.
    const auto placed = placedOptical (laid.layout, area, true, laid.text, scale);
    placed.draw (g, area);

    if (laid.linkStart < 0)
        return;

    const auto body = faceStyleFont (FaceStyle::body);

    for (int i = 0; i < placed.getNumLines(); ++i)
    {
        const auto& line = placed.getLine (i);

        for (const auto* run : line.runs)
        {
            if (run->stringRange.getStart() < laid.linkStart || run->glyphs.isEmpty())
                continue;

            const auto s = laid.text.substring (run->stringRange.getStart(), run->stringRange.getEnd());
            const auto bounds = run->getRunBoundsX();
            // The side bearings are taken off both ends so that the line spans the ink of the
            // letters, not their advance widths.
            const float bearing = roundGlyphBearing (body, s);
            const float baseline = area.getY() + line.lineOrigin.y;

            g.setColour (colours.textStrong);
            // The baseline is rounded to a physical pixel before the 2 px gap is added: at scale 2
            // a baseline of 100.3 becomes 100.5 and the line stands at 102.5.
            g.fillRect (juce::Rectangle<float> (area.getX() + line.lineOrigin.x + bounds.getStart() + bearing,
                                                std::round (baseline * scale) / scale + 2.0f,
                                                bounds.getLength() - bearing - rightSideBearing (body, s), 1.0f));
        }
    }
}

juce::TextLayout hintLayout (const juce::String& text, juce::Colour colour, float width)
{
    const auto font = faceFont (12.0f, 400);
    // The balancing tries and the final layout share this function, so the chosen width wraps the
    // way it was tested.
    const auto layOut = [&] (float at)
    {
        auto string = pitchedString (font, 16.0f);
        string.append (text, font, colour);
        juce::TextLayout layout;
        layout.createLayout (string, at);
        return layout;
    };
    // Laid narrower where the full width would leave a last word alone.
    return layOut (balancedWidth ("h", text, width, layOut));
}

juce::TextLayout failurePass (const juce::String& first, const juce::String& detail, const juce::String& extra,
                              const FaceColours& colours, float width)
{
    const auto body = faceStyleFont (FaceStyle::body);
    auto string = pitchedString (body);
    string.append (first, body, colours.warning);

    // The newline comes with the part it introduces, so an empty detail leaves no blank line
    // before the extra text.
    if (detail.isNotEmpty())
        string.append ("\n" + detail, body, colours.ink);

    if (extra.isNotEmpty())
        string.append ("\n" + extra, body, colours.textStrong);

    juce::TextLayout layout;
    layout.createLayout (string, width);
    return layout;
}

juce::TextLayout titlePass (const juce::AttributedString& title, float width)
{
    juce::TextLayout layout;
    layout.createLayout (title, width);
    return layout;
}

} // namespace quorlin::tolven::ui
