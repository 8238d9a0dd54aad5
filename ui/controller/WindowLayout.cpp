/*
 * Reckons the main window's scale, size and place from plain rectangles, without touching a
 * window. The placing functions weigh how much of the window, and of the band along its top, each
 * screen area covers, then clamp or centre it. fitWindow settles the scale first and derives the
 * size from it; keepInsideArea does the last clamp of the position. Nothing is kept between calls.
 */
#include "ui/controller/WindowLayout.h"

#include "ui/windowtexts/WindowSettings.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr double topBand = 44.0;
    constexpr double slack = 0.000000001;

    bool hasSize (const ScreenArea& area)
    {
        return area.getWidth() > 0.0 && area.getHeight() > 0.0;
    }

    // The shared surface of two rectangles; ones that only touch at an edge share none.
    double overlap (const ScreenArea& a, const ScreenArea& b)
    {
        const auto w = juce::jmin (a.getRight(), b.getRight()) - juce::jmax (a.getX(), b.getX());
        const auto h = juce::jmin (a.getBottom(), b.getBottom()) - juce::jmax (a.getY(), b.getY());
        return w > 0.0 && h > 0.0 ? w * h : 0.0;
    }

    ScreenArea bandOf (const ScreenArea& window)
    {
        return window.withHeight (juce::jmin (topBand, window.getHeight()));
    }

    // How far a point lies outside a span on one axis, 0 within it or on its ends.
    double outside (double point, double start, double length)
    {
        if (point < start)
            return start - point;
        if (point > start + length)
            return point - (start + length);
        return 0.0;
    }

    // The upper bound is applied first and the lower one last, so a window larger than the area
    // lines up with its left or top edge: 1200 wide in an area from 0 to 1000 gives min (x, -200),
    // then max (0, -200) = 0.
    ScreenArea moveInto (ScreenArea window, const ScreenArea& area)
    {
        const auto x = juce::jmax (area.getX(), juce::jmin (window.getX(), area.getRight() - window.getWidth()));
        const auto y = juce::jmax (area.getY(), juce::jmin (window.getY(), area.getBottom() - window.getHeight()));
        return window.withPosition (x, y);
    }

    ScreenArea centreIn (ScreenArea window, const ScreenArea& area)
    {
        return window.withPosition (
            area.getX() + (area.getWidth() - juce::jmin (window.getWidth(), area.getWidth())) / 2,
            area.getY() + (area.getHeight() - juce::jmin (window.getHeight(), area.getHeight())) / 2);
    }

    // An index out of range falls back to the first area. The list must not be empty, and the
    // reference points into it.
    const ScreenArea& mainArea (const std::vector<ScreenArea>& areas, int mainIndex)
    {
        return areas[mainIndex >= 0 && mainIndex < (int)areas.size() ? (size_t)mainIndex : 0];
    }

    // Halves away from zero, as the sizes are reckoned.
    double roundAway (double value)
    {
        return std::round (value);
    }
} // namespace

juce::Point<int> faceModeSize (bool wide, bool strip, bool panel, int stripWidth)
{
    if (panel)
        return {404, 383};
    if (strip)
        return {stripWidth + 522, 50};
    if (wide)
        return {740, 624};
    return {404, 760};
}

// Without a usable display scale the length is rounded to whole DIPs instead.
double wholePixelLength (double size, double scale, double displayScale)
{
    if (!(displayScale > 0.0))
        return roundAway (size * scale);

    // The 0.001 sends an exact half down: 101 at scale 1 and display scale 1.5 is 151.5 device
    // pixels, rounds to 151 and comes back as about 100.67 DIPs. At least one device pixel is
    // kept.
    return juce::jmax (roundAway (size * scale * displayScale - 0.001), 1.0) / displayScale;
}

WholePixelSize wholePixelSize (double width, double height, double scale, double displayScale)
{
    WholePixelSize size;
    size.width = wholePixelLength (width, scale, displayScale);
    size.height = wholePixelLength (height, scale, displayScale);
    // These are the DIP lengths rounded up, so 100.67 gives 101. The slack keeps a tiny
    // floating-point excess over 404 from becoming 405.
    size.pixelWidth = (int)std::ceil (size.width - slack);
    size.pixelHeight = (int)std::ceil (size.height - slack);
    return size;
}

ScreenArea moveIntoBestArea (ScreenArea window, const std::vector<ScreenArea>& areas)
{
    if (areas.empty())
        return window;

    size_t best = 0;
    // Overlaps are never negative, so the first area always beats these starting values, even when
    // the window touches no area. On a full tie the earlier area stays.
    double bestBand = -1.0, bestWhole = -1.0, bestDistance = 0.0;

    for (size_t i = 0; i < areas.size(); ++i)
    {
        const auto& area = areas[i];
        const auto band = overlap (bandOf (window), area);
        const auto whole = overlap (window, area);
        // The distance is taken from the window's top-left corner and left squared, as it is only
        // compared.
        const auto dx = outside (window.getX(), area.getX(), area.getWidth());
        const auto dy = outside (window.getY(), area.getY(), area.getHeight());
        const auto distance = dx * dx + dy * dy;

        const bool better = band > bestBand || (band == bestBand && whole > bestWhole) ||
                            (band == bestBand && whole == bestWhole && distance < bestDistance);

        if (better)
        {
            best = i;
            bestBand = band;
            bestWhole = whole;
            bestDistance = distance;
        }
    }

    return moveInto (window, areas[best]);
}

ScreenArea placeWholeOnScreens (ScreenArea window, const std::vector<ScreenArea>& areas, int mainIndex)
{
    if (areas.empty())
        return window;

    for (const auto& area : areas)
        if (area.expanded (0.5).contains (window))
            return window;

    for (const auto& area : areas)
        if (overlap (window, area) > 0.0)
            return moveIntoBestArea (window, areas);

    return centreIn (window, mainArea (areas, mainIndex));
}

ScreenArea placeSavedWindow (ScreenArea window, const std::vector<ScreenArea>& areas, int mainIndex)
{
    if (areas.empty())
        return window;

    // Overlaps are summed over the areas, so a window split between two screens counts with both
    // parts: 800 wide with 250 showing on one and 200 on the other shows more than half and stays.
    double whole = 0.0, band = 0.0, largest = 0.0;
    int noted = -1;

    for (size_t i = 0; i < areas.size(); ++i)
    {
        const auto w = overlap (window, areas[i]);
        whole += w;
        band += overlap (bandOf (window), areas[i]);

        if (w > largest)
        {
            largest = w;
            noted = (int)i;
        }
    }

    const auto bandArea = bandOf (window);

    if (2.0 * whole >= window.getWidth() * window.getHeight() ||
        2.0 * band >= bandArea.getWidth() * bandArea.getHeight())
        return window;

    const auto& target = noted >= 0 ? areas[(size_t)noted] : mainArea (areas, mainIndex);
    // Shrunk before it is placed, so that the whole window then fits in the target.
    window.setSize (juce::jmin (window.getWidth(), target.getWidth()),
                    juce::jmin (window.getHeight(), target.getHeight()));
    return noted >= 0 ? moveInto (window, target) : centreIn (window, target);
}

WindowFit fitWindow (juce::Point<int> modeSize, double chosenScale, ScreenArea area, double displayScale, bool dragging)
{
    WindowFit fit;
    const bool known = hasSize (area);
    fit.scale = known ? scaleToFit (chosenScale, modeSize.y, area.getHeight()) : chosenScale;

    // The last argument tells snapScale whether fitting left the chosen scale uncut. Count and
    // size are reckoned after this, from the snapped scale.
    if (!dragging)
        fit.scale = snapScale (fit.scale, displayScale, fit.scale >= chosenScale - slack);

    fit.fitCount = known ? fitCount (area.getHeight(), fit.scale) : 0;
    fit.size = wholePixelSize (modeSize.x, modeSize.y, fit.scale, displayScale);
    return fit;
}

juce::Point<double> keepInsideArea (ScreenArea window, ScreenArea area, bool footFree)
{
    // The half DIP is tolerance. In an area from 0 to 1000, a window 600 high at y 395 ends at
    // 995, past 992.5, and moves to 392. One too tall for both margins keeps the top margin first,
    // as far as the clamp below allows.
    if (footFree && window.getBottom() > area.getBottom() - 8.0 + 0.5)
        window.setY (juce::jmax (area.getBottom() - 8.0 - window.getHeight(), area.getY() + 8.0));

    return moveInto (window, area).getPosition();
}

} // namespace quorlin::tolven::ui
