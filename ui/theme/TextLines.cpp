/*
 * Lays out single lines of text, places them by their ink and keeps the results for the next
 * paint. The aligned drawing functions first switch the font on `g`, then measure bearings in that
 * font and end in drawTextLine; measured before the switch, the bearings would belong to the wrong
 * font. drawTextLine takes the line from the line cache and either draws its glyphs or blends a
 * kept picture of them. Glyph boxes, right bearings and lines sit in three process-wide caches;
 * pictures belong to their line and go when it goes.
 */
#include "ui/theme/TextLines.h"

#include "app/base/TextHash.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextStyles.h"

#include <map>
#include <unordered_map>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int textLineLimit = 512;

    const char* const leftRound = "CGOQSacdegoqs0368@AVWYvwy";
    const char* const rightRound = "BCDGOQbcepo0235689";

    // The lower bound is needed too: strchr finds the closing zero of the list when asked for 0,
    // so a 0 would count as a listed letter.
    bool inList (const char* list, juce::juce_wchar c)
    {
        // ASCII only: nothing beyond is let out.
        return c > 0 && c < 128 && std::strchr (list, (int)c) != nullptr;
    }

    // Keyed by the typeface's address. keptAlive holds a reference to each typeface with an entry,
    // so its address can't be handed to another typeface while the boxes are still here.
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

    // A line drawn once more in the same ink, at the same device scale and the same fraction of
    // a device pixel, is blended from a picture of it: JUCE copies and clips each glyph's edge
    // table on every draw, which costs several times the blend of the line's pixels.
    struct LinePicture
    {
        juce::uint32 ink;
        // fractionX is how far the line's x lies past a device pixel's left edge; shiftY takes the
        // baseline's device position to its whole row: 20.25 gives -0.25. Both are in steps of
        // 1/256 pixel.
        float scale, fractionX, shiftY;
        bool made = false; // false: drawn once so far, glyph by glyph
        juce::Image image;
        juce::Point<int> topLeft; // of the image, from the line's device origin
    };

    struct TextLine
    {
        juce::Font font;
        float x, baseline;
        juce::GlyphArrangement glyphs;
        std::vector<LinePicture> pictures;
    };

    struct TextLineCache
    {
        TextMap<std::vector<TextLine>> lines;
        int count = 0;
        int laidOut = 0;
        // The sum of bytesOf over all kept pictures. Code that drops pictures has to lower it as
        // well, or the limit is reached too early.
        size_t pictureBytes = 0;
        int picturesDrawn = 0;
    };

    constexpr size_t pictureByteLimit = 16u << 20;
    constexpr size_t picturesPerLine = 8;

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

    // Flattened points lie on the curve, while control points may lie outside it, so the box is
    // that of the ink. The tolerance is in units of a font height of 1.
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

    // Compared by ink box, not by glyph number: a glyph whose box is exactly that of the missing
    // one counts as missing. 0xfffe itself is exempt, since it would match itself.
    if (codePoint != 0xfffe && !missing.isEmpty() && missing[0] > 0 && glyphBounds (typeface, missing[0]) == bounds)
        return {};

    return bounds;
}

float capHeight (const juce::Font& font)
{
    const auto h = glyphBoundsFor (font, 'H');

    // y is negative above the baseline: a top of -0.7 at height 20 gives 14.
    if (!h.isEmpty())
        return font.getHeight() * -h.getY();

    return 0.72f * font.getAscent();
}

float leftRoundExtra (juce::juce_wchar c)
{
    // 'Y' is in the list as well, so it has to be tested first to get the larger amount.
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
    // At height 20 and horizontal scale 1, a 'C' whose ink starts at 0.05 gives 1.0, plus 0.015 *
    // 20 = 0.3 for its round side: 1.3. drawTextOptical takes this off x to bring the ink to the
    // edge.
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
    // What the ink leaves of the advance. At height 20 and scale 1, an '8' with an advance of 12
    // and ink ending at 0.55 leaves 12 - 11 = 1, plus 0.3 for its round side: 1.3.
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

    // The font stays, so the caller's measure is handed back without a layout. Callers that only
    // want the switch pass 0 and ignore the result.
    if (chosen == current)
        return width;

    g.setFont (chosen);
    return textWidth (chosen, text);
}

namespace
{
    // The kept line for the text at x on the baseline in g's font, laid out on first use.
    TextLine& keptLine (juce::Graphics& g, const juce::String& text, float x, float baseline)
    {
        const auto s = deviceScaleOf (g);
        // The baseline goes to a whole device row: 10.2 at scale 1.5 is 15.3, rounded to 15, which
        // is 10.0 again in logical units. x is kept as given.
        const auto rounded = std::round (baseline * s) / s;
        const auto font = g.getCurrentFont();
        auto& cache = textLineCache();

        // Runs twice at most: once the cache is emptied the count is 0 and the line fits. The list
        // is looked up anew each time because clearing the map destroys it.
        for (;;)
        {
            auto& list = cache.lines[text];

            for (auto& line : list)
                if (line.x == x && line.baseline == rounded && line.font == font)
                    return line;

            if (cache.count < textLineLimit)
            {
                TextLine line{font, x, rounded, {}, {}};
                line.glyphs.addLineOfText (font, text, x, rounded);
                list.push_back (std::move (line));
                ++cache.count;
                ++cache.laidOut;
                // The reference holds until another line is added for this text or the cache is
                // emptied, so it serves the current draw only.
                return list.back();
            }

            // Full: start again rather than keep books per entry.
            cache.lines.clear();
            cache.count = 0;
            cache.pictureBytes = 0;
        }
    }

    float toSubpixel (float v)
    {
        // Steps of 1/256 let places that differ only by float error compare equal: 0.3 becomes
        // 77/256.
        return std::round (v * 256.0f) / 256.0f;
    }

    juce::Rectangle<int> inkedArea (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // The near edges start at the far side and the far edges at 0, so an image without ink
        // leaves right below left and gives an empty rectangle.
        int left = data.width, right = 0, top = data.height, bottom = 0;

        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() != 0)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x + 1);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y + 1);
                }

        return right > left ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
    }

    LinePicture makePicture (const TextLine& line, juce::uint32 ink, float s, float fractionX, float shiftY)
    {
        const auto& font = line.font;
        // Room for ink outside the advance box: half the font height on every side and two pixels
        // more. Height 20 at scale 2 gives 20 + 2 = 22.
        const auto margin = (int)std::ceil (s * font.getHeight() * 0.5f) + 2;
        const auto advance = line.glyphs.getBoundingBox (0, -1, true).getWidth();
        const auto above = (int)std::ceil (s * font.getAscent()) + margin;
        const auto below = (int)std::ceil (s * font.getDescent()) + margin;
        juce::Image canvas (juce::Image::ARGB, (int)std::ceil (s * advance) + 2 * margin, above + below, true);
        {
            juce::Graphics painter (canvas);
            painter.setColour (juce::Colour (ink));
            // Moves the line's origin to 0, scales to device pixels, then sets it inside the
            // margin. The x fraction is drawn into the picture; the baseline falls on a whole row.
            painter.addTransform (juce::AffineTransform::translation (-line.x, -line.baseline)
                                      .scaled (s)
                                      .translated ((float)margin + fractionX, (float)above));
            line.glyphs.draw (painter);
        }

        const auto area = inkedArea (canvas);
        // With margin 22 and above 52, ink found at (24, 30) is kept as (2, -22) from the line's
        // origin.
        LinePicture picture{ink, s, fractionX, shiftY, true, {}, area.getPosition() - juce::Point<int> (margin, above)};

        // getClippedImage shares the canvas's pixels; the copy lets the larger canvas go. Without
        // ink the image stays null and counts 0 bytes.
        if (!area.isEmpty())
            picture.image = canvas.getClippedImage (area).createCopy();

        return picture;
    }

    size_t bytesOf (const LinePicture& picture)
    {
        return (size_t)picture.image.getWidth() * (size_t)picture.image.getHeight() * 4u;
    }

    // Blends the line's picture in g's colour's alpha, made on the line's second draw in an ink at
    // one place; false where the line is to be drawn glyph by glyph.
    bool drawPicture (juce::Graphics& g, TextLine& line, juce::Colour ink)
    {
        const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto& grid = pixelGrid();

        // Only the grid tells where the context's device pixels lie.
        if (std::abs (grid.scale - s) > 1.0e-4f)
            return false;

        const auto deviceX = grid.originX + line.x * s;
        const auto deviceY = grid.originY + line.baseline * s;
        const auto fractionX = toSubpixel (deviceX - std::floor (deviceX));
        // The glyphs' own row: JUCE rounds a half to even.
        const auto shiftY = toSubpixel ((float)juce::roundToInt (deviceY) - deviceY);
        // Without the alpha, a line that only fades keeps matching one picture; the blend takes
        // the alpha from the colour drawTextLine has already set on `g`.
        const auto opaque = ink.withAlpha (1.0f).getARGB();
        auto& cache = textLineCache();
        LinePicture* found = nullptr;

        for (auto& picture : line.pictures)
            if (picture.ink == opaque && picture.scale == s && picture.fractionX == fractionX &&
                picture.shiftY == shiftY)
                found = &picture;

        if (found == nullptr)
        {
            // A figure that changes on every frame, or an ink that moves with a fade, is never
            // drawn twice the same: only a second draw makes a picture.
            if (line.pictures.size() >= picturesPerLine)
            {
                for (const auto& picture : line.pictures)
                    cache.pictureBytes -= bytesOf (picture);
                line.pictures.clear();
            }
            line.pictures.push_back ({opaque, s, fractionX, shiftY});
            return false;
        }

        if (!found->made)
        {
            auto picture = makePicture (line, opaque, s, fractionX, shiftY);
            const auto bytes = bytesOf (picture);

            if (cache.pictureBytes + bytes > pictureByteLimit)
            {
                // Every picture of every line goes, but the laid-out lines stay, so `line` is
                // still valid. `found` pointed into a list that is now cleared, so it is taken
                // again from the new entry.
                for (auto& entry : cache.lines)
                    for (auto& kept : entry.second)
                        kept.pictures.clear();
                cache.pictureBytes = 0;
                line.pictures.push_back (std::move (picture));
                found = &line.pictures.back();
            }
            else
                *found = std::move (picture);

            cache.pictureBytes += bytes;
        }

        ++cache.picturesDrawn;

        // A line without ink has nothing to blend, yet counts as drawn, so its glyphs are not
        // drawn either.
        if (found->image.isValid())
        {
            const juce::Graphics::ScopedSaveState save (g);
            // The picture lands on whole device pixels, so no smoothing is needed: with deviceX
            // 100.25 and topLeft.x 2 it starts at 100.25 + 2 - 0.25 = 102. shiftY does the same
            // for the rows.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (found->image,
                                    juce::AffineTransform::translation ((float)found->topLeft.x - fractionX,
                                                                        (float)found->topLeft.y + shiftY)
                                        .scaled (1.0f / s)
                                        .translated (line.x, line.baseline));
        }

        return true;
    }
} // namespace

void drawTextLine (juce::Graphics& g, const juce::String& text, float x, float baseline,
                   std::optional<juce::Colour> ink)
{
    if (ink)
        g.setColour (*ink);

    if (text.isEmpty())
        return;

    textWidthFor (g, text, 0.0f);
    auto& line = keptLine (g, text, x, baseline);

    // Pictures are matched by their ink, so a draw without a given ink goes glyph by glyph.
    if (!ink || !drawPicture (g, line, *ink))
        line.glyphs.draw (g);
}

void drawTextOptical (juce::Graphics& g, const juce::String& text, float x, float baseline,
                      std::optional<juce::Colour> ink)
{
    textWidthFor (g, text, 0.0f);
    drawTextLine (g, text, x - roundGlyphBearing (g.getCurrentFont(), text), baseline, ink);
}

void drawTextRightAligned (juce::Graphics& g, const juce::String& text, float right, float baseline, float width,
                           std::optional<juce::Colour> ink)
{
    const auto w = textWidthFor (g, text, width);
    // With right 100, a width of 30 and a bearing of 1.3, x is 71.3: the advance box runs 1.3 past
    // the edge, which brings the last character's ink to it.
    drawTextLine (g, text, right - w + rightSideBearing (g.getCurrentFont(), text), baseline, ink);
}

void drawTextInkCentred (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> rect,
                         std::optional<juce::Colour> ink)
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
    // Ink from -0.7 to 0 at height 20 around a centre of 50 puts the baseline at 50 + 7 = 57. Text
    // with no ink falls back on the cap height.
    const auto baseline = inked ? rect.getCentreY() - font.getHeight() * (top + bottom) / 2.0f
                                : rect.getCentreY() + capHeight (font) / 2.0f;
    // For w 40, l 1 and r 2 the ink is 37 wide; around a centre of 100, x is 100 - 18.5 - 1 = 80.5
    // and the ink runs from 81.5 to 118.5.
    drawTextLine (g, text, rect.getCentreX() - (w - l - r) / 2.0f - l, baseline, ink);
}

void drawInkUnderline (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline,
                       float width)
{
    // x is where the ink starts and `width` the advance width, which the two bearings cut down to
    // the ink. The baseline is rounded as in keptLine, so the rule stays two units below the drawn
    // text. The font is not switched here: it has to be the one the text is drawn in.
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
    // Not reset when the cache is emptied, so lines laid out again are counted again.
    return textLineCache().laidOut;
}

int textLinePicturesDrawn()
{
    return textLineCache().picturesDrawn;
}

} // namespace quorlin::tolven::ui
