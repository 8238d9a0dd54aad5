/*
 * Works out in plain arithmetic where a window goes, whether it can be seen and how far it
 * scrolls. Nothing here keeps state or asks the system: each function answers from its arguments
 * alone, so the caller must pass the window, the work area and the windows above in the same
 * pixels.
 */
#include "app/platform/WindowHostGeometry.h"

#include <cmath>

namespace quorlin::platform
{

int WindowHostGeometry::toScreen (double deviceIndependent, double scale)
{
    // std::round rounds halves away from zero.
    return (int)std::round (deviceIndependent * (scale > 0.0 ? scale : 1.0));
}

juce::Point<int> WindowHostGeometry::keepInside (juce::Point<int> topLeft, juce::Point<int> size,
                                                 juce::Rectangle<int> workArea)
{
    auto x = std::min (topLeft.x, workArea.getRight() - size.x);
    auto y = std::min (topLeft.y, workArea.getBottom() - size.y);
    x = std::max (x, workArea.getX());
    y = std::max (y, workArea.getY());
    return {x, y};
}

WindowHostGeometry::Placement WindowHostGeometry::placeBelowOrAbove (int x, int yBelow, int yAbove,
                                                                     juce::Point<int> size,
                                                                     juce::Rectangle<int> workArea)
{
    // jlimit needs a lower bound no higher than the upper one. The inner max keeps that so for a
    // pop-up wider than the work area, which then starts at the area's left edge.
    const auto left = juce::jlimit (workArea.getX(), std::max (workArea.getX(), workArea.getRight() - size.x), x);

    if (yBelow + size.y <= workArea.getBottom())
        return {{left, yBelow}, true};

    // The top is not clamped: a pop-up taller than the space above still hangs from y above.
    return {{left, yAbove - size.y}, false};
}

juce::Point<int> WindowHostGeometry::centreIn (juce::Rectangle<int> workArea, juce::Point<int> size)
{
    return {workArea.getX() + (workArea.getWidth() - size.x) / 2,
            workArea.getY() + (workArea.getHeight() - size.y) / 2};
}

bool WindowHostGeometry::isCovered (juce::Rectangle<int> window, const std::vector<juce::Rectangle<int>>& windowsAbove)
{
    // Without this, a window of no size would count as covered once another lay over its spot.
    if (window.isEmpty())
        return false;

    // Several windows can cover it together: 0 to 60 and 50 to 100 hide a window from 0 to 100.
    juce::RectangleList<int> uncovered (window);

    for (const auto& other : windowsAbove)
    {
        const bool overlaps = other.getX() < window.getRight() && other.getRight() > window.getX() &&
                              other.getY() < window.getBottom() && other.getBottom() > window.getY();

        if (!overlaps)
            continue;

        uncovered.subtract (other);

        if (uncovered.isEmpty())
            return true;
    }

    return false;
}

// Fractions are kept: 120 gives 40 pixels, -15 gives -5.
float WindowHostGeometry::wheelPixels (int delta)
{
    return (float)delta / 120.0f * 40.0f;
}

} // namespace quorlin::platform
