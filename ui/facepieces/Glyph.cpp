/*
 * Draws line icons so that their edges meet whole device pixels and their halves match. addStroke
 * and addBox gather shapes together with guide coordinates; prepare turns the guides into one axis
 * map per direction for the current pixel grid; drawGlyph sends the shapes through those maps and
 * paints them in logical units. Symmetric glyphs made of strokes alone go through a pixel mask,
 * kept in a small per-thread cache that forgetGlyphMasks empties. The grid from pixelGrid() is
 * shared state: its scale and origin must be right before drawGlyph, crispStroke or
 * setPixelGridFor runs. crispStroke is a simpler route that needs no Glyph.
 */
#include "ui/facepieces/Glyph.h"

#include "ui/theme/PixelGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quorlin::tolven::ui
{
namespace
{
    // Coordinates no further apart than this, in logical units, count as one, which absorbs the
    // rounding of mirrored values such as h - c.
    constexpr float same = 0.001f;

    // Sorts, then keeps a value when it lies more than the tolerance above the last one kept, not
    // above its direct neighbour. So 0, 0.0008, 0.0016 gives 0 and 0.0016.
    std::vector<float> sortedDistinct (std::vector<float> values)
    {
        std::sort (values.begin(), values.end());
        std::vector<float> kept;

        for (const auto v : values)
            if (kept.empty() || v > kept.back() + same)
                kept.push_back (v);

        return kept;
    }

    // A closePath brings no point of its own, so it has no end that could serve as a guide.
    bool isOnCurveEnd (juce::Path::Iterator::PathElementType type)
    {
        return type != juce::Path::Iterator::closePath;
    }

    // One element of a sub-path as the stroke snapping sees it.
    struct Element
    {
        juce::Path::Iterator::PathElementType type;
        float x1, y1, x2, y2, x3, y3; // the on-curve point is the last one given for the type

        juce::Point<float> end() const
        {
            switch (type)
            {
            case juce::Path::Iterator::quadraticTo:
                return {x2, y2};
            case juce::Path::Iterator::cubicTo:
                return {x3, y3};
            default:
                return {x1, y1};
            }
        }
    };

    // The closePath is not stored as an element; the flag stands for it, so the first and last
    // elements can be treated as neighbours.
    struct SubPath
    {
        std::vector<Element> elements;
        bool closed = false;
    };

    // An element that comes before the first start is dropped, since there is no sub-path to hold
    // it. The first element of each sub-path is therefore its start.
    std::vector<SubPath> splitIntoSubPaths (const juce::Path& path)
    {
        std::vector<SubPath> subPaths;

        for (juce::Path::Iterator it (path); it.next();)
        {
            const Element e{it.elementType, it.x1, it.y1, it.x2, it.y2, it.x3, it.y3};

            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                subPaths.push_back ({{e}, false});
            else if (it.elementType == juce::Path::Iterator::closePath)
            {
                if (!subPaths.empty())
                    subPaths.back().closed = true;
            }
            else if (!subPaths.empty())
                subPaths.back().elements.push_back (e);
        }

        return subPaths;
    }

    // Which axes a segment ending in `to` (coming from `from`) moves along; curves and starts move both.
    void moves (const Element& from, const Element& to, bool& xMoves, bool& yMoves)
    {
        if (to.type != juce::Path::Iterator::lineTo)
        {
            xMoves = yMoves = true;
            return;
        }

        if (std::abs (to.x1 - from.end().x) > same)
            xMoves = true;
        if (std::abs (to.y1 - from.end().y) > same)
            yMoves = true;
    }

    // Moves a whole-pixel line half a pixel inwards, which puts an odd-width stroke on pixel
    // centres and keeps mirrored lines mirrored. With the centre at 10, 14 becomes 13.5 and 6
    // becomes 6.5. A line on the centre itself has to pick a side and goes to 10.5.
    float towardsCentre (float v, float centre)
    {
        return v > centre + same ? v - 0.5f : v + 0.5f;
    }
} // namespace

// Shares whole pixels out among the gaps in proportion to their lengths, one pixel at a time, to
// the gap with the largest length / (share + 0.5). The shares add up to `pixels` exactly, which
// rounding each gap alone would not ensure. Gaps {1, 3} with 5 pixels give {1, 4}; with 1 pixel
// they give {0, 1}, so a gap may end up with nothing.
std::vector<int> apportionPixels (const std::vector<float>& gaps, int pixels)
{
    std::vector<int> shares (gaps.size(), 0);

    if (gaps.empty())
        return shares;

    for (int p = 0; p < pixels; ++p)
    {
        size_t best = 0;
        auto bestQuotient = gaps[0] / ((float)shares[0] + 0.5f);

        for (size_t i = 1; i < gaps.size(); ++i)
        {
            const auto q = gaps[i] / ((float)shares[i] + 0.5f);

            // The small margin lets the earlier gap win a tie, so float noise does not decide
            // which one gets the pixel.
            if (q > bestQuotient + 0.000001f)
            {
                best = i;
                bestQuotient = q;
            }
        }

        ++shares[best];
    }

    return shares;
}

// Builds the map for one axis: sorted pairs of logical coordinate and pixel offset, mirrored about
// the middle. Coordinates {0, 3, 10} at size 12 gain the mirror image 7; the lower half has gaps
// {3, 2} and 6 pixels, shared as {4, 2}; the pairs become 0 to 0, 3 to 4, 7 to 8 and 10 to 12.
// `size` should be an even whole number, so that half of it is whole too.
Glyph::AxisMap makeAxisMap (std::vector<float> coordinates, float size)
{
    Glyph::AxisMap map;
    map.size = size;
    auto kept = sortedDistinct (std::move (coordinates));

    // With fewer than two distinct coordinates there is no gap to share out, so the one guide, if
    // there is one, sits at offset 0.
    if (kept.size() < 2)
    {
        for (const auto c : kept)
            map.pairs.emplace_back (c, 0.0f);
        return map;
    }

    // h is twice the middle, so h - c is the mirror image of c. Adding the images gives both
    // halves the same guides even when the glyph itself is lopsided.
    const auto h = kept.front() + kept.back();
    auto mirrored = kept;

    for (const auto c : kept)
        mirrored.push_back (h - c);

    kept = sortedDistinct (std::move (mirrored));
    const auto m = h / 2.0f;

    std::vector<float> lower;
    for (const auto c : kept)
        if (c < m - same)
            lower.push_back (c);
    // The middle closes the last gap of the lower half, so the shares run exactly up to size / 2.
    lower.push_back (m);

    std::vector<float> gaps;
    for (size_t i = 1; i < lower.size(); ++i)
        gaps.push_back (lower[i] - lower[i - 1]);

    const auto shares = apportionPixels (gaps, (int)std::round (size / 2.0f));
    std::vector<float> offsets{0.0f};
    for (const auto share : shares)
        offsets.push_back (offsets.back() + (float)share);

    // Looks up by tolerance, since h - c for an upper coordinate may differ from its lower partner
    // by a rounding error.
    const auto offsetOf = [&] (float v)
    {
        for (size_t i = 0; i < lower.size(); ++i)
            if (std::abs (lower[i] - v) <= same)
                return offsets[i];
        return 0.0f;
    };

    // The upper half reuses the lower half's offsets, counted back from `size`, instead of being
    // apportioned again. That makes the spacing the same on both sides to the pixel.
    for (const auto c : kept)
    {
        if (c < m - same)
            map.pairs.emplace_back (c, offsetOf (c));
        else if (c <= m + same)
            map.pairs.emplace_back (c, size / 2.0f);
        else
            map.pairs.emplace_back (c, size - offsetOf (h - c));
    }

    return map;
}

// Interpolates linearly between the two neighbouring pairs and clamps beyond the ends. Guides land
// on whole pixels; a value between guides may land on a fraction. With the pairs (3, 4) and (7,
// 8), 5 gives origin + 6.
float Glyph::AxisMap::toDevice (float v) const
{
    if (pairs.empty())
        return origin;

    if (v <= pairs.front().first)
        return origin + pairs.front().second;

    for (size_t i = 1; i < pairs.size(); ++i)
        if (v <= pairs[i].first + 0.0001f)
        {
            const auto [c0, d0] = pairs[i - 1];
            const auto [c1, d1] = pairs[i];

            // Two pairs at practically the same coordinate would divide by almost zero.
            if (c1 - c0 <= 0.000001f)
                return origin + d1;

            return origin + d0 + (d1 - d0) * (v - c0) / (c1 - c0);
        }

    return origin + pairs.back().second;
}

// Each end point becomes a guide on both axes. Control points do not, as the curve need not touch
// them and they would take pixels away from the real edges.
Glyph& Glyph::addStroke (const juce::Path& path, float width)
{
    strokes.push_back ({path, width});

    for (juce::Path::Iterator it (path); it.next();)
    {
        if (!isOnCurveEnd (it.elementType))
            continue;

        const Element e{it.elementType, it.x1, it.y1, it.x2, it.y2, it.x3, it.y3};
        xGuides.push_back (e.end().x);
        yGuides.push_back (e.end().y);
    }

    return *this;
}

// Only the left and right edges and the line become guides. The box's height is left out and is
// worked out around the line in drawGlyph.
Glyph& Glyph::addBox (juce::Rectangle<float> rectangle, float lineY, float width)
{
    boxes.push_back ({rectangle, lineY, width});
    xGuides.push_back (rectangle.getX());
    xGuides.push_back (rectangle.getRight());
    yGuides.push_back (lineY);
    return *this;
}

// Works out both axis maps and the device area for the current grid. The result is reused while
// scale and origin stay the same; shapes are not compared, so they have to be complete before the
// first call for a grid.
void Glyph::prepare()
{
    const auto& grid = pixelGrid();
    const auto s = grid.scale;

    if (s == cacheScale && grid.originX == cacheOriginX && grid.originY == cacheOriginY)
        return;

    cacheScale = s;
    cacheOriginX = grid.originX;
    cacheOriginY = grid.originY;

    auto xs = xGuides;
    xs.push_back (box.getX());
    xs.push_back (box.getRight());
    auto ys = yGuides;
    ys.push_back (box.getY());
    ys.push_back (box.getBottom());

    const auto [minX, maxX] = std::minmax_element (xs.begin(), xs.end());
    const auto [minY, maxY] = std::minmax_element (ys.begin(), ys.end());
    // Half the extent is rounded and then doubled, so the size in pixels is even and the glyph's
    // centre falls on a pixel boundary. An extent of 9 at scale 1.5 has a half of 6.75, which
    // gives 7 and a size of 14.
    const auto halfW = std::round ((*maxX - *minX) * 0.5f * s);
    const auto halfH = std::round ((*maxY - *minY) * 0.5f * s);
    xMap = makeAxisMap (xs, 2.0f * halfW);
    yMap = makeAxisMap (ys, 2.0f * halfH);

    // Without an area the glyph stands by itself: its left edge is rounded to a pixel, while
    // vertically its centre is what counts.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
    {
        xMap.origin = std::round (s * *minX + grid.originX);
        yMap.origin = std::round ((*minY + *maxY) * 0.5f * s + grid.originY - yMap.size / 2.0f);
        deviceArea = {xMap.origin, yMap.origin, xMap.size, yMap.size};
        return;
    }

    // The four margins are rounded one by one and the device area is summed up from them, so it
    // may differ by a pixel or so from the scaled area. Both origins come out as whole numbers,
    // which drawGlyph relies on when it casts them to int.
    const auto l = std::round ((*minX - area.getX()) * s);
    const auto t = std::round ((*minY - area.getY()) * s);
    const auto b = std::round ((area.getBottom() - *maxY) * s);
    const auto r = std::round ((area.getRight() - *maxX) * s);
    const auto height = t + yMap.size + b;
    const auto x = std::round (area.getX() * s + grid.originX);
    // The summed height is centred on the area's middle, which spreads the rounding error above
    // and below instead of letting it gather at the bottom.
    const auto y = std::round ((area.getY() + area.getHeight() / 2.0f) * s + grid.originY - height / 2.0f);
    deviceArea = {x, y, l + xMap.size + r, height};
    xMap.origin = x + l;
    yMap.origin = y + t;
}

// Tells whether the glyph is its own mirror image left to right (first) and top to bottom
// (second). Frames, rects, boxes, curves or unequal stroke widths give false for both, since just
// straight segments are compared.
std::pair<bool, bool> Glyph::mirrorAxes() const
{
    if (strokes.empty() || !frames.empty() || !rects.empty() || !boxes.empty())
        return {false, false};

    for (const auto& stroke : strokes)
        if (std::abs (stroke.width - strokes.front().width) > same)
            return {false, false};

    std::vector<std::pair<juce::Point<float>, juce::Point<float>>> segments;

    for (const auto& stroke : strokes)
    {
        juce::Point<float> pen, start;

        for (juce::Path::Iterator it (stroke.path); it.next();)
        {
            switch (it.elementType)
            {
            case juce::Path::Iterator::startNewSubPath:
                pen = start = {it.x1, it.y1};
                break;
            case juce::Path::Iterator::lineTo:
                segments.emplace_back (pen, juce::Point<float> (it.x1, it.y1));
                pen = {it.x1, it.y1};
                break;
            case juce::Path::Iterator::closePath:
                // A path that has already returned to its start would otherwise add a segment of
                // zero length.
                if (pen != start)
                    segments.emplace_back (pen, start);
                pen = start;
                break;
            default:
                return {false, false};
            }
        }
    }

    // The same extent as in prepare, so the axis tested here is the centre the maps are built
    // around. If `box` reaches further on one side than the strokes do, the axis shifts with it.
    auto xs = xGuides;
    xs.push_back (box.getX());
    xs.push_back (box.getRight());
    auto ys = yGuides;
    ys.push_back (box.getY());
    ys.push_back (box.getBottom());
    const auto [minX, maxX] = std::minmax_element (xs.begin(), xs.end());
    const auto [minY, maxY] = std::minmax_element (ys.begin(), ys.end());

    // Accepts a segment drawn in either direction, as a reflection often reverses it.
    const auto hasSegment = [&] (juce::Point<float> a, juce::Point<float> b)
    {
        for (const auto& [p, q] : segments)
            if ((p.getDistanceFrom (a) <= same && q.getDistanceFrom (b) <= same) ||
                (p.getDistanceFrom (b) <= same && q.getDistanceFrom (a) <= same))
                return true;
        return false;
    };
    const auto mirrors = [&] (bool inX)
    {
        for (const auto& [p, q] : segments)
        {
            const auto reflect = [&] (juce::Point<float> v) {
                return inX ? juce::Point<float> (*minX + *maxX - v.x, v.y)
                           : juce::Point<float> (v.x, *minY + *maxY - v.y);
            };
            if (!hasSegment (reflect (p), reflect (q)))
                return false;
        }
        return true;
    };

    return {mirrors (true), mirrors (false)};
}

namespace
{
    /** The masks of the symmetric glyphs drawn lately. A mask depends only on the glyph's shape
        relative to its whole-pixel origin, so the same chevron on every row is made once. */
    struct MaskCache
    {
        struct Entry
        {
            std::vector<int64_t> signature;
            juce::Image mask;
            int left = 0, top = 0; // the mask's corner from the glyph's device origin
        };

        std::vector<Entry> entries;
        // The signature of the glyph being drawn. signatureOf fills it, then find and keep both
        // read it, so it must not change between a miss and the keep that follows. As a member it
        // reuses its memory from one glyph to the next.
        std::vector<int64_t> probe;
        size_t next = 0;
        static constexpr size_t capacity = 32;

        const Entry* find() const
        {
            for (const auto& e : entries)
                if (e.signature == probe)
                    return &e;
            return nullptr;
        }

        // Fills up to the capacity, then overwrites in a circle, oldest first: mask 33 replaces
        // entry 0, mask 34 entry 1. A pointer from find may be invalid afterwards.
        void keep (juce::Image mask, int left, int top)
        {
            if (entries.size() < capacity)
                entries.push_back ({probe, std::move (mask), left, top});
            else
            {
                entries[next] = {probe, std::move (mask), left, top};
                next = (next + 1) % capacity;
            }
        }
    };

    // One cache per thread, so no lock is needed.
    MaskCache& maskCache()
    {
        thread_local MaskCache cache;
        return cache;
    }

    // Turns floats into whole steps of 1/4096, so signatures can be compared exactly and tiny
    // rounding differences mostly vanish. 1.5 becomes 6144.
    int64_t quantised (float v)
    {
        return (int64_t)std::llround ((double)v * 4096.0);
    }

    /** Everything the mask of a strokes-only glyph is made from, relative to its first guides. */
    void signatureOf (const Glyph& glyph, float scale, std::vector<int64_t>& out)
    {
        out.clear();
        const auto x0 = glyph.xMap.pairs.empty() ? 0.0f : glyph.xMap.pairs.front().first;
        const auto y0 = glyph.yMap.pairs.empty() ? 0.0f : glyph.yMap.pairs.front().first;
        // The scale has to be part of the signature, as it decides each stroke's width in pixels.
        // The grid's origin can stay out: toLogical subtracts it and the mask's transform adds it
        // back.
        out.push_back (quantised (scale));
        for (const auto* map : {&glyph.xMap, &glyph.yMap})
        {
            const auto base = map == &glyph.xMap ? x0 : y0;
            out.push_back (quantised (map->size));
            // The count marks where the pairs end, so that lists of different length cannot be
            // read as one another.
            out.push_back ((int64_t)map->pairs.size());
            for (const auto& [logical, device] : map->pairs)
            {
                out.push_back (quantised (logical - base));
                out.push_back (quantised (device));
            }
        }
        for (const auto& stroke : glyph.strokes)
        {
            out.push_back (quantised (stroke.width));
            for (juce::Path::Iterator it (stroke.path); it.next();)
            {
                out.push_back (100 + (int64_t)it.elementType);
                for (const auto& [x, y] :
                     {std::pair (it.x1, it.y1), std::pair (it.x2, it.y2), std::pair (it.x3, it.y3)})
                {
                    out.push_back (quantised (x - x0));
                    out.push_back (quantised (y - y0));
                }
            }
        }
    }

    // Paints the mask with its corner at the given device pixel, in the context's current colour.
    // Positions are turned back into logical units because that is what the context expects.
    void drawMask (juce::Graphics& g, const juce::Image& mask, int firstColumn, int firstRow, float s, float ox,
                   float oy)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipped to the mask first: the image's alpha is otherwise made into an edge table as
        // tall as the whole clip.
        g.reduceClipRegion (juce::Rectangle<float> (((float)firstColumn - ox) / s, ((float)firstRow - oy) / s,
                                                    (float)mask.getWidth() / s, (float)mask.getHeight() / s)
                                .getSmallestIntegerContainer()
                                .expanded (1));
        // The 1 / s transform cancels the grid's scale, so one mask pixel covers one device pixel;
        // smoothing would merely blur it.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (mask,
                                juce::AffineTransform::scale (1.0f / s).translated (((float)firstColumn - ox) / s,
                                                                                    ((float)firstRow - oy) / s),
                                true);
    }
} // namespace

// Empties the cache of the calling thread. `next` goes back to 0 with it, so that a refilled cache
// again replaces its oldest entry first.
void forgetGlyphMasks()
{
    auto& cache = maskCache();
    cache.entries.clear();
    cache.next = 0;
}

// Strokes come first, then frames, rects and boxes on top. The glyph is not const because prepare
// may rebuild its maps.
void drawGlyph (Glyph& glyph, juce::Graphics& g)
{
    glyph.prepare();
    const auto& grid = pixelGrid();
    const auto s = grid.scale;
    const auto ox = grid.originX;
    const auto oy = grid.originY;
    const auto cx = glyph.xMap.origin + glyph.xMap.size / 2.0f;
    const auto cy = glyph.yMap.origin + glyph.yMap.size / 2.0f;

    // Only strokes: a symmetric glyph may have been masked before.
    auto& cache = maskCache();
    const bool strokesOnly =
        !glyph.strokes.empty() && glyph.frames.empty() && glyph.rects.empty() && glyph.boxes.empty();
    if (strokesOnly)
    {
        // Must follow prepare, since the signature reads the maps. Glyphs without symmetry are not
        // kept, so they miss here and are drawn afresh.
        signatureOf (glyph, s, cache.probe);
        if (const auto* kept = cache.find())
        {
            drawMask (g, kept->mask, (int)glyph.xMap.origin + kept->left, (int)glyph.yMap.origin + kept->top, s, ox,
                      oy);
            return;
        }
    }
    const auto [mirrorX, mirrorY] = glyph.mirrorAxes();
    const auto toLogical = [&] (float dx, float dy) { return juce::Point<float> ((dx - ox) / s, (dy - oy) / s); };

    juce::Path combined;

    for (const auto& stroke : glyph.strokes)
    {
        // The width becomes a whole number of device pixels, at least 1, so thin lines do not
        // vanish at small scales. An odd width needs its centre line on a pixel centre, an even
        // one on a pixel boundary.
        const auto w = juce::jmax (1.0f, std::round (s * stroke.width));
        const auto odd = std::fmod (w, 2.0f) > 0.5f;
        juce::Path snapped;

        for (const auto& sub : splitIntoSubPaths (stroke.path))
        {
            const auto n = sub.elements.size();

            for (size_t i = 0; i < n; ++i)
            {
                const auto& e = sub.elements[i];
                bool xMoves = false, yMoves = false;

                if (n == 1)
                    xMoves = yMoves = true;
                else
                {
                    // A point takes its directions from the segments on both sides, so a corner
                    // between a horizontal and a vertical line moves in both. The open end of a
                    // horizontal line moves in x alone.
                    if (i > 0)
                        moves (sub.elements[i - 1], e, xMoves, yMoves);
                    else if (sub.closed)
                        moves (sub.elements[n - 1], e, xMoves, yMoves);

                    if (i + 1 < n)
                        moves (e, sub.elements[i + 1], xMoves, yMoves);
                    else if (sub.closed)
                        moves (e, sub.elements[0], xMoves, yMoves);
                }

                const auto snapPoint = [&] (float x, float y, bool onCurve)
                {
                    auto dx = glyph.xMap.toDevice (x);
                    auto dy = glyph.yMap.toDevice (y);

                    // The half-pixel shift goes across the line: a horizontal one shifts in y,
                    // where its thickness lies. Its ends stay on whole pixels in x, so the butt
                    // caps finish on a pixel edge. Control points shift on both axes.
                    if (odd && (!onCurve || xMoves))
                        dy = towardsCentre (dy, cy);
                    if (odd && (!onCurve || yMoves))
                        dx = towardsCentre (dx, cx);

                    return toLogical (dx, dy);
                };

                switch (e.type)
                {
                case juce::Path::Iterator::startNewSubPath:
                    snapped.startNewSubPath (snapPoint (e.x1, e.y1, true));
                    break;
                case juce::Path::Iterator::lineTo:
                    snapped.lineTo (snapPoint (e.x1, e.y1, true));
                    break;
                case juce::Path::Iterator::quadraticTo:
                    snapped.quadraticTo (snapPoint (e.x1, e.y1, false), snapPoint (e.x2, e.y2, true));
                    break;
                case juce::Path::Iterator::cubicTo:
                    snapped.cubicTo (snapPoint (e.x1, e.y1, false), snapPoint (e.x2, e.y2, false),
                                     snapPoint (e.x3, e.y3, true));
                    break;
                default:
                    break;
                }
            }

            if (sub.closed)
                snapped.closeSubPath();
        }

        juce::Path outline;
        // The snapped path is back in logical units, so the whole-pixel width is divided by the
        // scale too.
        juce::PathStrokeType (w / s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outline, snapped, {}, 1.0f);

        // Symmetric glyphs are gathered so that one mask can take in every stroke; others are
        // filled straight away.
        if (mirrorX || mirrorY)
            combined.addPath (outline);
        else
            g.fillPath (outline);
    }

    if (!combined.isEmpty())
    {
        const auto bounds = combined.getBounds();
        const auto l = bounds.getX() * s + ox, r = bounds.getRight() * s + ox;
        const auto t = bounds.getY() * s + oy, b = bounds.getBottom() * s + oy;
        // The mask's span on one axis: centred on the glyph's centre when it mirrors there.
        const auto span = [] (bool mirrored, float low, float high, float centre)
        {
            if (!mirrored)
                return std::pair ((int)std::floor (low) - 1, (int)std::ceil (high) + 1);
            // The larger reach to either side is used for both, plus one spare pixel. Centre 20
            // with edges at 13.5 and 26.5 gives e = 7 and columns 12 up to 28: 16 columns, with
            // the centre exactly between the halves.
            const auto e = (int)std::ceil (juce::jmax (high - centre, centre - low));
            return std::pair ((int)std::round (centre) - e - 1, (int)std::round (centre) + e + 1);
        };
        const auto [firstColumn, endColumn] = span (mirrorX, l, r, cx);
        const auto [firstRow, endRow] = span (mirrorY, t, b, cy);

        const auto width = endColumn - firstColumn;
        const auto height = endRow - firstRow;
        juce::Image mask (juce::Image::SingleChannel, width, height, true);
        {
            juce::Graphics mg (mask);
            mg.setColour (juce::Colours::white);
            mg.fillPath (combined,
                         juce::AffineTransform::scale (s).translated (ox - (float)firstColumn, oy - (float)firstRow));
        }

        {
            // The pixels of a symmetric glyph become exactly symmetric, whatever the antialiasing
            // gave on either side.
            juce::Image::BitmapData data (mask, juce::Image::BitmapData::readWrite);

            // Copies the left half onto the right: with 16 columns, column 8 takes column 7 and
            // column 15 takes column 0. The vertical pass then copies the finished top half down,
            // so with both symmetries the top left quarter decides. A single-channel pixel is one
            // byte, so one assignment moves it.
            if (mirrorX)
                for (int y = 0; y < height; ++y)
                    for (int j = width / 2; j < width; ++j)
                        *data.getPixelPointer (j, y) = *data.getPixelPointer (width - 1 - j, y);

            if (mirrorY)
                for (int i = height / 2; i < height; ++i)
                    for (int x = 0; x < width; ++x)
                        *data.getPixelPointer (x, i) = *data.getPixelPointer (x, height - 1 - i);
        }

        drawMask (g, mask, firstColumn, firstRow, s, ox, oy);
        // The corner is stored relative to the glyph's origin, and a later hit adds the origin it
        // then has. Copying the image shares its pixels.
        cache.keep (mask, firstColumn - (int)glyph.xMap.origin, firstRow - (int)glyph.yMap.origin);
    }

    const auto snappedRect = [&] (juce::Rectangle<float> r)
    {
        const auto x0 = glyph.xMap.toDevice (r.getX()), x1 = glyph.xMap.toDevice (r.getRight());
        const auto y0 = glyph.yMap.toDevice (r.getY()), y1 = glyph.yMap.toDevice (r.getBottom());
        return juce::Rectangle<float>::leftTopRightBottom (
            (juce::jmin (x0, x1) - ox) / s, (juce::jmin (y0, y1) - oy) / s, (juce::jmax (x0, x1) - ox) / s,
            (juce::jmax (y0, y1) - oy) / s);
    };

    for (const auto& frame : glyph.frames)
    {
        const auto r = snappedRect (frame.rectangle);
        // At least one device pixel thick, but capped at half the width and half the height so
        // that opposite sides cannot overlap.
        const auto t = juce::jmin (juce::jmax (1.0f, std::round (s * frame.thickness)) / s, r.getWidth() / 2.0f,
                                   r.getHeight() / 2.0f);
        fillFrame (g, r, t);
    }

    for (const auto& rect : glyph.rects)
        fillInset (g, snappedRect (rect));

    for (const auto& knob : glyph.boxes)
    {
        const auto w = juce::jmax (1.0f, std::round (s * knob.width));
        auto y = glyph.yMap.toDevice (knob.lineY);

        if (std::fmod (w, 2.0f) > 0.5f)
            y = towardsCentre (y, cy);

        // The box is built outwards from its line: the whole-pixel line width plus the same whole
        // number of pixels above and below. At scale 1, a height of 7 and a width of 1 give extra
        // = 3 and 3 + 1 + 3 = 7 rows, so the line stays in the exact middle.
        const auto extra = juce::jmax (0.0f, std::round ((knob.rectangle.getHeight() - knob.width) * 0.5f * s));
        const auto top = y - w / 2.0f - extra;
        const auto x0 = glyph.xMap.toDevice (knob.rectangle.getX());
        const auto x1 = glyph.xMap.toDevice (knob.rectangle.getRight());
        fillInset (g, {(x0 - ox) / s, (top - oy) / s, (x1 - x0) / s, (w + 2.0f * extra) / s});
    }
}

// Returns a filled outline in logical units, ready for fillPath. The corner of the path's bounds
// is rounded to a pixel and the other end points are rounded relative to it, so the shape keeps
// its proportions wherever it stands. Odd widths shift by half a pixel in one fixed direction, so
// mirror symmetry is not sought here as it is in drawGlyph.
juce::Path crispStroke (const juce::Path& path, float width)
{
    const auto& grid = pixelGrid();
    const auto s = grid.scale;
    const auto w = juce::jmax (1.0f, std::round (s * width));
    const auto d = std::fmod (w, 2.0f) > 0.5f ? 0.5f : 0.0f;
    const auto bounds = path.getBounds();
    const auto px = std::round (s * bounds.getX() + grid.originX);
    const auto py = std::round (s * bounds.getY() + grid.originY);

    const auto onCurve = [&] (float x, float y)
    {
        return juce::Point<float> ((std::round ((x - bounds.getX()) * s) + px + d - grid.originX) / s,
                                   (std::round ((y - bounds.getY()) * s) + py + d - grid.originY) / s);
    };
    // Control points keep their exact distance from the rounded corner, as rounding them would
    // bend the curve.
    const auto control = [&] (float x, float y)
    {
        return juce::Point<float> (((x - bounds.getX()) * s + px - grid.originX) / s,
                                   ((y - bounds.getY()) * s + py - grid.originY) / s);
    };

    juce::Path snapped;

    for (juce::Path::Iterator it (path); it.next();)
    {
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
            snapped.startNewSubPath (onCurve (it.x1, it.y1));
            break;
        case juce::Path::Iterator::lineTo:
            snapped.lineTo (onCurve (it.x1, it.y1));
            break;
        case juce::Path::Iterator::quadraticTo:
            snapped.quadraticTo (control (it.x1, it.y1), onCurve (it.x2, it.y2));
            break;
        case juce::Path::Iterator::cubicTo:
            snapped.cubicTo (control (it.x1, it.y1), control (it.x2, it.y2), onCurve (it.x3, it.y3));
            break;
        case juce::Path::Iterator::closePath:
            snapped.closeSubPath();
            break;
        }
    }

    juce::Path outline;
    juce::PathStrokeType (w / s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, snapped, {}, 1.0f);
    return outline;
}

// Sets the grid's extent from the component's far corner. The grid's scale and origin are read,
// not set, so they must already belong to this component.
void setPixelGridFor (const juce::Component& component)
{
    auto& grid = pixelGrid();
    const auto k = (double)grid.scale / (double)componentTransformScale (component);
    const auto* top = &topLevelOf (component);
    const auto far =
        top->getLocalPoint (&component, juce::Point<float> ((float)component.getWidth(), (float)component.getHeight()));
    // The small deduction makes an exact half round down: 10.5 becomes 10.499 and then 10. The far
    // edge is kept at 1 or more.
    const auto fx = (float)juce::jmax (1.0, std::round (k * far.x - 0.001));
    const auto fy = (float)juce::jmax (1.0, std::round (k * far.y - 0.001));

    // min and abs keep the rectangle valid when the far corner lies left of or above the origin,
    // as it can under a transform.
    grid.left = juce::jmin (fx, grid.originX);
    grid.top = juce::jmin (fy, grid.originY);
    grid.width = std::abs (grid.originX - fx);
    grid.height = std::abs (grid.originY - fy);
    grid.farX = (float)component.getWidth();
    grid.farY = (float)component.getHeight();
}

} // namespace quorlin::tolven::ui
