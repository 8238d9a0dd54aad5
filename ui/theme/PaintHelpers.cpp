/*
 * Draws boxes and frames on the pixel grid, and measures, places and shortens lines of text.
 * Square corners go to the crisp rectangle functions, while rounded ones become a path built on a
 * snapped box. Text is aligned by its visible ink, which textInkExtent measures from the glyph
 * outlines and caches in an unlocked static, so calls must stay on one thread. No function here
 * sets a colour.
 */
#include "ui/theme/PaintHelpers.h"

#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"

#include <map>

namespace quorlin::tolven::ui
{
namespace
{
    // Snapping each edge keeps large boxes flush with their neighbours, though equal boxes may
    // differ by a pixel. Small boxes get a size rounded by itself, so equal ones look equal.
    juce::Rectangle<float> snapRoundedBox (juce::Rectangle<float> box, bool snapEdges)
    {
        const auto& p = pixelGrid();

        if (!snapEdges && juce::jmax (box.getWidth(), box.getHeight()) > smallShapeSide)
            return p.snapRect (box);

        return p.snapArea (box);
    }

    const juce::String ellipsis = juce::String::charToString (0x2026);

    struct InkKey
    {
        juce::String text;
        const juce::Typeface* typeface;
        float height, scale, kerning;
        bool operator<(const InkKey& o) const
        {
            return std::tie (typeface, height, scale, kerning) < std::tie (o.typeface, o.height, o.scale, o.kerning) ||
                   (std::tie (typeface, height, scale, kerning) ==
                        std::tie (o.typeface, o.height, o.scale, o.kerning) &&
                    text < o.text);
        }
    };

    struct InkCache
    {
        std::map<InkKey, std::pair<float, float>> extents;
        // The keys hold bare typeface pointers. Keeping the typefaces alive stops a new one from
        // getting a freed one's address and matching its entries.
        juce::Array<juce::Typeface::Ptr> keptAlive;
    };
} // namespace

float boxRadius (juce::Rectangle<float> box, float radius)
{
    if (radius == -2.0f)
    {
        const auto m = juce::jmin (box.getWidth(), box.getHeight());
        return m < 12.0f ? 0.0f : m < 36.0f ? 4.0f : 6.0f;
    }

    return radius < 0.0f ? 0.0f : radius;
}

void fillRoundedBox (juce::Graphics& g, juce::Rectangle<float> box, float radius, bool snapEdges)
{
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return;

    const auto r = boxRadius (box, radius);

    if (r <= 0.0f)
    {
        if (snapEdges)
            fillArea (g, box);
        else
            fillCrispRect (g, box);
        return;
    }

    juce::Path path;
    path.addRoundedRectangle (snapRoundedBox (box, snapEdges), r);
    g.fillPath (path);
}

void drawRoundedFrame (juce::Graphics& g, juce::Rectangle<float> box, float radius, float thickness, bool snapEdges)
{
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return;

    const auto r = boxRadius (box, radius);

    if (r <= 0.0f)
    {
        strokeCrispRect (g, box, thickness, snapEdges);
        return;
    }

    const auto& p = pixelGrid();
    const auto snapped = snapRoundedBox (box, snapEdges);
    // At least one device pixel, but no more than half the box, so the inner rectangle never gets
    // a negative size.
    const auto line =
        juce::jmin (p.devicePixels (thickness) / p.scale, snapped.getWidth() / 2.0f, snapped.getHeight() / 2.0f);

    juce::Path ring;
    // Even-odd filling leaves the inner rectangle open. Its radius shrinks with the line, so
    // radius 4 and a line of 1 give 3 inside and an even thickness round the corner.
    ring.setUsingNonZeroWinding (false);
    ring.addRoundedRectangle (snapped, r);
    ring.addRoundedRectangle (snapped.reduced (line), juce::jmax (r - line, 0.0f));
    g.fillPath (ring);
}

std::pair<float, float> textInkExtent (const juce::Font& font, const juce::String& text)
{
    static InkCache cache;
    const InkKey key{text, font.getTypefacePtr().get(), font.getHeight(), font.getHorizontalScale(),
                     font.getExtraKerningFactor()};

    if (const auto found = cache.extents.find (key); found != cache.extents.end())
        return found->second;

    // Dropping everything past 512 entries bounds the cache without tracking use. The typefaces
    // stay in keptAlive, one for each distinct typeface.
    if (cache.extents.size() > 512)
        cache.extents.clear();

    if (auto typeface = font.getTypefacePtr())
        cache.keptAlive.addIfNotAlreadyThere (typeface);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);

    bool any = false;
    float left = 0.0f, right = 0.0f;

    // Flattening gives points on the curves themselves, since control points can lie outside the
    // ink. Text without an outline, such as spaces, ends up with 0 to 0.
    for (juce::PathFlatteningIterator it (outline, {}, 0.01f); it.next();)
        for (const auto x : {it.x1, it.x2})
        {
            left = any ? juce::jmin (left, x) : x;
            right = any ? juce::jmax (right, x) : x;
            any = true;
        }

    const auto extent = any ? std::pair (left, right) : std::pair (0.0f, 0.0f);
    cache.extents.emplace (key, extent);
    return extent;
}

float inkCentredX (const juce::Font& font, const juce::String& text, float centreX)
{
    const auto [left, right] = textInkExtent (font, text);
    // Ink from 1 to 41 centred on 100 gives 100 - 1 - 20 = 79, so the ink runs from 80 to 120.
    return centreX - left - (right - left) / 2.0f;
}

void drawTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int justification,
                    float width, std::optional<float> baseline)
{
    const auto before = g.getCurrentFont();
    width = textWidthFor (g, text, width);
    // The font is read again because textWidthFor was given the Graphics. If it is no longer the
    // same, the left and right alignments below use the measured ink instead of the bearings.
    const auto font = g.getCurrentFont();
    const auto keptFont = font == before;

    auto top = area.getY();
    auto bottom = area.getBottom();

    if (baseline)
    {
        top = juce::jmin (top, *baseline - font.getAscent());
        bottom = juce::jmax (bottom, *baseline - font.getAscent() + font.getHeight());
    }

    // Text in a part of the box that is not shown is not laid out at all.
    const auto h = font.getHeight();
    // The margin of one font height covers glyphs that reach past the box, which a partial repaint
    // could otherwise leave out.
    const auto seen =
        juce::Rectangle<float> (area.getX() - h, top - h, area.getWidth() + 2.0f * h, bottom - top + 2.0f * h)
            .getSmallestIntegerContainer();

    if (!g.clipRegionIntersects (seen))
        return;

    // Half a unit of overhang is allowed, so rounding in the width brings no ellipsis: in an area
    // of 100, a width of 100.4 still passes.
    if (text.isEmpty() || area.getWidth() + 0.5f < width)
    {
        g.drawText (text, area, juce::Justification (justification), true);
        return;
    }

    float x;

    if ((justification & juce::Justification::right) != 0)
        x = keptFont ? area.getRight() + rightSideBearing (font, text) - width
                     : area.getRight() - textInkExtent (font, text).second;
    else if ((justification & juce::Justification::horizontallyCentred) != 0)
        x = inkCentredX (font, text, area.getCentreX());
    else
        x = keptFont ? area.getX() - roundGlyphBearing (font, text) : area.getX() - textInkExtent (font, text).first;

    // A given baseline wins over the vertical flags. The last case centres the capitals: an area
    // at 10 with height 20 and a cap height of 10 puts the baseline at 20 + 5 = 25.
    float y;

    if (baseline)
        y = *baseline;
    else if ((justification & juce::Justification::top) != 0)
        y = area.getY() + font.getAscent();
    else if ((justification & juce::Justification::bottom) != 0)
        y = area.getBottom() - font.getDescent();
    else
        y = area.getY() + area.getHeight() / 2.0f + capHeight (font) / 2.0f;

    drawTextLine (g, text, x, y);
}

void drawTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int justification,
                    std::optional<float> baseline)
{
    drawTextInBox (g, text, area, justification, textWidth (g.getCurrentFont(), text), baseline);
}

juce::String elideMiddle (const juce::String& text, const juce::Font& font, float maxWidth)
{
    if (maxWidth >= std::ceil (textWidth (font, text)))
        return text;

    // n counts the characters kept, and the head gets the odd one: from abcdefgh, 7 gives abcd…fgh
    // and 6 gives abc…fgh. The last resort, one character and the ellipsis, is returned even if it
    // is too wide.
    for (auto n = text.length() - 1;; --n)
    {
        if (n <= 1)
            return text.substring (0, 1) + ellipsis;

        const auto head = text.substring (0, (n + 1) / 2).trimEnd();
        const auto tail = text.substring (text.length() - n / 2).trimStart();
        const auto candidate = head + ellipsis + tail;

        if (maxWidth >= std::ceil (textWidth (font, candidate)))
            return candidate;
    }
}

juce::StringArray wrapWords (const juce::String& text, const juce::Font& font, float maxWidth)
{
    juce::StringArray lines;
    juce::String line;

    for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
    {
        // Runs of spaces give empty tokens. Skipping them leaves one space between words, and text
        // of spaces alone gives no lines.
        if (word.isEmpty())
            continue;

        const auto candidate = line.isEmpty() ? word : line + " " + word;

        if (line.isNotEmpty() && textWidth (font, candidate) > maxWidth)
        {
            lines.add (line);
            line = word;
        }
        else
        {
            line = candidate;
        }
    }

    if (line.isNotEmpty())
        lines.add (line);

    return lines;
}

} // namespace quorlin::tolven::ui
