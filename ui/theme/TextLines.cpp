#include "ui/theme/TextLines.h"

#include "ui/TextStyles.h"

#include <map>
#include <unordered_map>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int textLineLimit = 512;

    const char* const leftRound = "CGOQSacdegoqs0368@AVWYvwy";
    const char* const rightRound = "BCDGOQbcepo0235689";

    bool inList (const char* list, juce::juce_wchar c)
    {
        // ASCII only: nothing beyond is let out.
        return c > 0 && c < 128 && std::strchr (list, (int)c) != nullptr;
    }

    struct GlyphCache
    {
        std::map<std::pair<const juce::Typeface*, int>, juce::Rectangle<float>> bounds;
        juce::Array<juce::Typeface::Ptr> keptAlive;
    };

    GlyphCache& glyphCache()
    {
        static GlyphCache cache;
        return cache;
    }

    struct BearingKey
    {
        const juce::Typeface* typeface;
        juce::juce_wchar c;
        float height, kerning, scale;
        bool operator<(const BearingKey& o) const
        {
            return std::tie (typeface, c, height, kerning, scale) <
                   std::tie (o.typeface, o.c, o.height, o.kerning, o.scale);
        }
    };

    std::map<BearingKey, float>& bearingCache()
    {
        static std::map<BearingKey, float> cache;
        return cache;
    }

    struct TextLine
    {
        juce::Font font;
        float x, baseline;
        juce::GlyphArrangement glyphs;
    };

    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t)s.hashCode64(); }
    };

    struct TextLineCache
    {
        std::unordered_map<juce::String, std::vector<TextLine>, StringHash> lines;
        int count = 0;
        int laidOut = 0;
    };

    TextLineCache& textLineCache()
    {
        static TextLineCache cache;
        return cache;
    }

    juce::juce_wchar firstVisible (const juce::String& text)
    {
        const auto rest = text.trimStart();
        return rest.isEmpty() ? 0 : rest[0];
    }

    juce::juce_wchar lastVisible (const juce::String& text)
    {
        const auto rest = text.trimEnd();
        return rest.isEmpty() ? 0 : rest[rest.length() - 1];
    }

    float deviceScaleOf (juce::Graphics& g)
    {
        return juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    }
} // namespace

juce::Rectangle<float> glyphBounds (juce::Typeface::Ptr typeface, int glyphIndex)
{
    if (typeface == nullptr)
        return {};

    auto& cache = glyphCache();
    const auto key = std::make_pair (typeface.get(), glyphIndex);

    if (const auto found = cache.bounds.find (key); found != cache.bounds.end())
        return found->second;

    cache.keptAlive.addIfNotAlreadyThere (typeface);

    juce::Path outline;
    typeface->getOutlineForGlyph (glyphIndex, outline);

    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    for (juce::PathFlatteningIterator it (outline, {}, 0.0002f); it.next();)
        for (const auto& [x, y] : {std::pair (it.x1, it.y1), std::pair (it.x2, it.y2)})
        {
            minX = any ? juce::jmin (minX, x) : x;
            maxX = any ? juce::jmax (maxX, x) : x;
            minY = any ? juce::jmin (minY, y) : y;
            maxY = any ? juce::jmax (maxY, y) : y;
            any = true;
        }

    const auto bounds = any ? juce::Rectangle<float> (minX, minY, maxX - minX, maxY - minY) : juce::Rectangle<float>();
    cache.bounds.emplace (key, bounds);
    return bounds;
}

juce::Rectangle<float> glyphBoundsFor (const juce::Font& font, juce::juce_wchar codePoint)
{
    const auto typeface = font.getTypefacePtr();

    if (typeface == nullptr || codePoint == 0)
        return {};

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (juce::String::charToString (codePoint), glyphs, offsets);

    if (glyphs.isEmpty() || glyphs[0] <= 0)
        return {};

    // JUCE 7 on Linux draws a character the font lacks with the font's "missing" box; a
    // code point that is never a character shows which box that is.
    juce::Array<int> missing;
    typeface->getGlyphPositions (juce::String::charToString (0xfffe), missing, offsets);
    const auto bounds = glyphBounds (typeface, glyphs[0]);

    if (codePoint != 0xfffe && !missing.isEmpty() && missing[0] > 0 && glyphBounds (typeface, missing[0]) == bounds)
        return {};

    return bounds;
}

float capHeight (const juce::Font& font)
{
    const auto h = glyphBoundsFor (font, 'H');

    if (!h.isEmpty())
        return font.getHeight() * -h.getY();

    return 0.72f * font.getAscent();
}

float leftRoundExtra (juce::juce_wchar c)
{
    return c == 'Y' ? 0.027f : inList (leftRound, c) ? 0.015f : 0.0f;
}

float roundGlyphBearing (const juce::Font& font, const juce::String& text)
{
    const auto c = firstVisible (text);

    if (c == 0)
        return 0.0f;

    const auto bounds = glyphBoundsFor (font, c);
    const auto a = bounds.isEmpty() ? 0.0f : bounds.getX();
    const auto o = leftRoundExtra (c);
    return font.getHeight() * a * font.getHorizontalScale() + font.getHeight() * o;
}

float rightSideBearing (const juce::Font& font, const juce::String& text)
{
    const auto c = lastVisible (text);

    if (c == 0)
        return 0.0f;

    const BearingKey key{font.getTypefacePtr().get(), c, font.getHeight(), font.getExtraKerningFactor(),
                         font.getHorizontalScale()};
    auto& cache = bearingCache();

    if (const auto found = cache.find (key); found != cache.end())
        return found->second;

    const auto advance = textWidth (font, juce::String::charToString (c));
    const auto b = glyphBoundsFor (font, c);
    const auto o = inList (rightRound, c) ? 0.015f * font.getHeight() : 0.0f;
    const auto bearing = advance - font.getHeight() * (b.getX() + b.getWidth()) * font.getHorizontalScale() + o;
    cache.emplace (key, bearing);
    return bearing;
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

float textWidthFor (juce::Graphics& g, const juce::String& text, float width)
{
    const auto current = g.getCurrentFont();
    const auto chosen = fontForText (current, text);

    if (chosen == current)
        return width;

    g.setFont (chosen);
    return textWidth (chosen, text);
}

void drawTextLine (juce::Graphics& g, const juce::String& text, float x, float baseline)
{
    if (text.isEmpty())
        return;

    textWidthFor (g, text, 0.0f);
    const auto s = deviceScaleOf (g);
    const auto rounded = std::round (baseline * s) / s;
    const auto font = g.getCurrentFont();
    auto& cache = textLineCache();

    for (;;)
    {
        auto& list = cache.lines[text];

        for (const auto& line : list)
            if (line.x == x && line.baseline == rounded && line.font == font)
            {
                line.glyphs.draw (g);
                return;
            }

        if (cache.count < textLineLimit)
        {
            TextLine line{font, x, rounded, {}};
            line.glyphs.addLineOfText (font, text, x, rounded);
            line.glyphs.draw (g);
            list.push_back (std::move (line));
            ++cache.count;
            ++cache.laidOut;
            return;
        }

        // Full: start again rather than keep books per entry.
        cache.lines.clear();
        cache.count = 0;
    }
}

void drawTextOptical (juce::Graphics& g, const juce::String& text, float x, float baseline)
{
    textWidthFor (g, text, 0.0f);
    drawTextLine (g, text, x - roundGlyphBearing (g.getCurrentFont(), text), baseline);
}

void drawTextRightAligned (juce::Graphics& g, const juce::String& text, float right, float baseline, float width)
{
    const auto w = textWidthFor (g, text, width);
    drawTextLine (g, text, right - w + rightSideBearing (g.getCurrentFont(), text), baseline);
}

void drawTextInkCentred (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> rect)
{
    textWidthFor (g, text, 0.0f);
    const auto font = g.getCurrentFont();
    bool inked = false;
    float top = 0.0f, bottom = 0.0f;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto b = glyphBoundsFor (font, p.getAndAdvance());

        if (b.isEmpty())
            continue;

        top = inked ? juce::jmin (top, b.getY()) : b.getY();
        bottom = inked ? juce::jmax (bottom, b.getBottom()) : b.getBottom();
        inked = true;
    }

    const auto w = textWidth (font, text);
    const auto l = roundGlyphBearing (font, text);
    const auto r = rightSideBearing (font, text);
    const auto baseline = inked ? rect.getCentreY() - font.getHeight() * (top + bottom) / 2.0f
                                : rect.getCentreY() + capHeight (font) / 2.0f;
    drawTextLine (g, text, rect.getCentreX() - (w - l - r) / 2.0f - l, baseline);
}

void drawInkUnderline (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline,
                       float width)
{
    const auto s = deviceScaleOf (g);
    g.fillRect (juce::Rectangle<float> (x, std::round (baseline * s) / s + 2.0f,
                                        width - roundGlyphBearing (font, text) - rightSideBearing (font, text), 1.0f));
}

int textLineCacheSize()
{
    return textLineCache().count;
}

int textLinesLaidOut()
{
    return textLineCache().laidOut;
}

} // namespace quorlin::tolven::ui
