/*
 * Maps logical coordinates to whole device pixels and fills, frames and clips with the result. One
 * shared grid holds the scale, the origin and the component's extent in device pixels.
 * beginPixelGrid sets it for a paint and returns the previous grid, which the caller must give to
 * restorePixelGrid afterwards so that nested paints work. Fills snap their rectangle first and
 * then go through fillInset or fillWithHoles, which trim it slightly. Nothing is locked, so the
 * grid belongs to one thread.
 */
#include "ui/theme/PixelGrid.h"

namespace quorlin::tolven::ui
{
namespace
{
    // A 1024th of a device pixel: fills are inset by it so that neighbours never overlap a pixel.
    float insetEpsilon()
    {
        return 1.0f / (1024.0f * pixelGrid().scale);
    }
} // namespace

float componentTransformScale (const juce::Component& component)
{
    double t = 1.0;

    // Each transform counts by the square root of its area factor: doubling both axes gives 2, a
    // rotation gives 1. The component's own transform is included.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->isTransformed())
        {
            const auto m = c->getTransform();
            t *= std::sqrt (std::abs ((double)m.mat00 * m.mat11 - (double)m.mat01 * m.mat10));
        }

    // The lower limit keeps beginPixelGrid from dividing by zero under a collapsed transform.
    return (float)juce::jmax (t, 0.001);
}

const juce::Component& topLevelOf (const juce::Component& component)
{
    auto* c = &component;

    while (c->getParentComponent() != nullptr)
        c = c->getParentComponent();

    return *c;
}

PixelGrid& pixelGrid()
{
    static PixelGrid grid;
    return grid;
}

float PixelGrid::devicePixels (float logical) const
{
    // At least one pixel, so thin lines do not vanish: 1 at scale 0.4 still gives 1.
    return juce::jmax (1.0f, roundHalfAway (logical * scale));
}

float PixelGrid::snap (float x, float origin, float far, float farDevice) const
{
    if (width > 0.0f && height > 0.0f && far > 0.0f)
    {
        // A coordinate within about one unit before the far edge is measured back from that edge's
        // rounded pixel, so a border there keeps its full thickness. With scale 1.5, origin 0, far
        // 100 and farDevice 150, x = 99 gives 150 - 2 = 148, where plain rounding gives 149.
        const auto d = far - x;

        if (d > -0.01f && d < 1.01f)
        {
            const auto k = d < 0.01f ? 0.0f : juce::jmax (1.0f, roundHalfAway (d * scale));
            return roundHalfAway (farDevice - 0.001f) - k;
        }
    }

    return roundHalfAway (x * scale + origin);
}

juce::Rectangle<float> PixelGrid::snapRect (juce::Rectangle<float> rect) const
{
    if (rect.getWidth() <= 0.0f || rect.getHeight() <= 0.0f)
        return rect;

    const auto x0 = snapX (rect.getX());
    const auto y0 = snapY (rect.getY());
    auto x1 = snapX (rect.getRight());
    auto y1 = snapY (rect.getBottom());

    // Keeps a rectangle that fills the component within its far edges, which are rounded with a
    // slight bias down: an edge at device pixel 100.5 gives a limit of 100, where plain rounding
    // gives 101.
    if (width > 0.0f && height > 0.0f)
    {
        x1 = juce::jmin (x1, roundHalfAway (left + width - 0.001f));
        y1 = juce::jmin (y1, roundHalfAway (top + height - 0.001f));
    }

    return {fromDeviceX (x0), fromDeviceY (y0), juce::jmax (x1 - x0, 1.0f) / scale, juce::jmax (y1 - y0, 1.0f) / scale};
}

juce::Rectangle<float> PixelGrid::snapArea (juce::Rectangle<float> rect) const
{
    // The size is rounded apart from the position, so equal shapes get equal pixel sizes anywhere.
    // The left edge is snapped, while vertically the centre is kept as near as whole pixels allow.
    const auto hd = devicePixels (rect.getHeight());
    const auto topDevice = roundHalfAway ((rect.getY() + rect.getHeight() / 2.0f) * scale + originY - hd / 2.0f);
    return {fromDeviceX (snapX (rect.getX())), fromDeviceY (topDevice), devicePixels (rect.getWidth()) / scale,
            hd / scale};
}

PixelGrid beginPixelGrid (const juce::Graphics& g, const juce::Component& component)
{
    const auto saved = pixelGrid();
    auto& grid = pixelGrid();
    grid.scale = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.001f);

    const auto& top = topLevelOf (component);
    // The scale of the Graphics and the points converted to the top level both contain the
    // component's transforms. Dividing them out once avoids applying them twice: scale 3 with a
    // transform of 1.5 gives c = 2.
    const auto c = grid.scale / componentTransformScale (component);
    const auto origin = top.getLocalPoint (&component, juce::Point<float>()) * c;
    const auto far =
        top.getLocalPoint (&component, juce::Point<float> ((float)component.getWidth(), (float)component.getHeight())) *
        c;

    grid.originX = origin.x;
    grid.originY = origin.y;
    // A mirroring or rotating transform can put the far corner before the origin, hence the
    // minimum and the absolute sizes.
    grid.left = juce::jmin (origin.x, far.x);
    grid.top = juce::jmin (origin.y, far.y);
    grid.width = std::abs (far.x - origin.x);
    grid.height = std::abs (far.y - origin.y);
    grid.farX = 0.0f;
    grid.farY = 0.0f;
    return saved;
}

PixelGrid beginPixelGrid (const juce::Graphics& g)
{
    const auto saved = pixelGrid();
    auto& grid = pixelGrid();
    // A fresh grid drops the origin and extent of the paint before, as there is no component to
    // compute them from.
    grid = PixelGrid{};
    grid.scale = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.001f);
    return saved;
}

void restorePixelGrid (const PixelGrid& saved)
{
    pixelGrid() = saved;
}

void clipToCrispRect (juce::Graphics& g, juce::Rectangle<float> rect)
{
    const auto& p = pixelGrid();
    // Edges move outward to whole pixels, so 10.4 to 20.2 becomes 10 to 21. The 0.001 stops
    // rounding noise, such as 9.9999 for 10, from adding a pixel.
    const auto l = std::floor (rect.getX() * p.scale + p.originX + 0.001f);
    const auto t = std::floor (rect.getY() * p.scale + p.originY + 0.001f);
    const auto r = std::ceil (rect.getRight() * p.scale + p.originX - 0.001f);
    const auto b = std::ceil (rect.getBottom() * p.scale + p.originY - 0.001f);

    juce::Path clip;
    clip.addRectangle (p.fromDeviceX (l), p.fromDeviceY (t), (r - l) / p.scale, (b - t) / p.scale);
    g.reduceClipRegion (clip);
}

void fillCrispHorizontal (juce::Graphics& g, float x, float y, float length, float thickness)
{
    const auto& p = pixelGrid();
    const auto x0 = p.fromDeviceX (p.snapX (x));
    const auto y0 = p.fromDeviceY (p.snapY (y));
    // Short bars of one length always come out the same number of pixels long.
    const auto x1 =
        length <= smallShapeSide ? x0 + p.devicePixels (length) / p.scale : p.fromDeviceX (p.snapX (x + length));
    fillInset (g, {x0, y0, juce::jmax (x1 - x0, 1.0f / p.scale), p.devicePixels (thickness) / p.scale});
}

void fillCrispVertical (juce::Graphics& g, float x, float y, float length, float thickness)
{
    const auto& p = pixelGrid();
    const auto x0 = p.fromDeviceX (p.snapX (x));
    const auto y0 = p.fromDeviceY (p.snapY (y));
    const auto y1 =
        length <= smallShapeSide ? y0 + p.devicePixels (length) / p.scale : p.fromDeviceY (p.snapY (y + length));
    fillInset (g, {x0, y0, p.devicePixels (thickness) / p.scale, juce::jmax (y1 - y0, 1.0f / p.scale)});
}

void fillCrispRect (juce::Graphics& g, juce::Rectangle<float> rect)
{
    const auto w = rect.getWidth();
    const auto h = rect.getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    // Thin bars go to the line functions, which round their thickness by itself. Equal sides match
    // neither test, so a small square goes on to the size check.
    if (h <= 2.0f && w > h)
        fillCrispHorizontal (g, rect.getX(), rect.getY(), w, h);
    else if (w <= 2.0f && w < h)
        fillCrispVertical (g, rect.getX(), rect.getY(), h, w);
    else if (juce::jmax (w, h) <= smallShapeSide)
        fillArea (g, rect);
    else
        fillInset (g, pixelGrid().snapRect (rect));
}

void fillArea (juce::Graphics& g, juce::Rectangle<float> rect)
{
    if (rect.getWidth() <= 0.0f || rect.getHeight() <= 0.0f)
        return;

    fillInset (g, pixelGrid().snapArea (rect));
}

void strokeCrispRect (juce::Graphics& g, juce::Rectangle<float> rect, float thickness, bool centred)
{
    if (rect.getWidth() <= 0.0f || rect.getHeight() <= 0.0f)
        return;

    const auto& p = pixelGrid();
    const auto r = centred || juce::jmax (rect.getWidth(), rect.getHeight()) <= smallShapeSide ? p.snapArea (rect)
                                                                                               : p.snapRect (rect);
    // At half the shorter side the frame closes, and fillFrame paints it solid.
    const auto t = juce::jmin (p.devicePixels (thickness) / p.scale, r.getWidth() / 2.0f, r.getHeight() / 2.0f);
    fillFrame (g, r, t);
}

void fillFrame (juce::Graphics& g, juce::Rectangle<float> rect, float thickness)
{
    const auto e = insetEpsilon();
    const auto innerW = juce::jmax (0.0f, rect.getWidth() - 2.0f * thickness);
    const auto innerH = juce::jmax (0.0f, rect.getHeight() - 2.0f * thickness);

    if (innerW <= 4.0f * e || innerH <= 4.0f * e)
    {
        fillInset (g, rect);
        return;
    }

    fillWithHoles (g, rect, {{rect.getX() + thickness, rect.getY() + thickness, innerW, innerH}});
}

void fillWithHoles (juce::Graphics& g, juce::Rectangle<float> rect, const std::vector<juce::Rectangle<float>>& holes)
{
    const auto e = insetEpsilon();
    // One path per thread, cleared at each call: outlines allocate nothing after the first.
    thread_local juce::Path path;
    path.clear();
    // Even-odd filling turns the holes into openings. They must lie within rect and not overlap,
    // or the parts outside it or shared by two are painted.
    path.setUsingNonZeroWinding (false);

    // The outer edge shrinks and the holes grow by e, so the painted band stays clear of its
    // neighbours on both sides.
    const auto outer = rect.getWidth() <= 4.0f * e || rect.getHeight() <= 4.0f * e ? rect : rect.reduced (e);
    path.addRectangle (outer);

    for (const auto& hole : holes)
        if (hole.getWidth() > 4.0f * e && hole.getHeight() > 4.0f * e)
            path.addRectangle (hole.expanded (e));

    g.fillPath (path);
}

void fillInset (juce::Graphics& g, juce::Rectangle<float> rect)
{
    const auto e = insetEpsilon();

    // A sliver this thin is filled as it is, since the inset would take half of it or more.
    if (rect.getWidth() <= 4.0f * e || rect.getHeight() <= 4.0f * e)
        g.fillRect (rect);
    else
        g.fillRect (rect.reduced (e));
}

} // namespace quorlin::tolven::ui
