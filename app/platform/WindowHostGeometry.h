#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quorlin::platform
{

/** The arithmetic of the window host: conversions, placement, keeping a dragged window on
    its screen, and whether other windows cover it. Pure functions, in whole pixels of the
    screen; any thread. */
struct WindowHostGeometry
{
    /** Device-independent pixels to screen pixels: multiplied by the scale, rounded to the
        nearest whole pixel, halves away from zero. A scale of 0 or less counts as 1. */
    static int toScreen (double deviceIndependent, double scale);

    /** Keeps a window of the given size inside the work area: a right or bottom edge past it
        pulls the window back, then a left or top edge past it pushes the window in, so the
        left and top edges win when the window is larger than the work area. */
    static juce::Point<int> keepInside (juce::Point<int> topLeft, juce::Point<int> size, juce::Rectangle<int> workArea);

    struct Placement
    {
        juce::Point<int> topLeft;
        bool below = true; // false when the window went above
    };

    /** A pop-up's place: left = x kept within the work area; top = y below when the window
        fits at or above the work area's bottom there, else y above minus its height. */
    static Placement placeBelowOrAbove (int x, int yBelow, int yAbove, juce::Point<int> size,
                                        juce::Rectangle<int> workArea);

    /** Centred in the work area, the halves rounded toward zero. */
    static juce::Point<int> centreIn (juce::Rectangle<int> workArea, juce::Point<int> size);

    /** Whether the windows above (nearest first) leave nothing of the window uncovered.
        Only windows that overlap it on all four sides (strictly) are taken off. */
    static bool isCovered (juce::Rectangle<int> window, const std::vector<juce::Rectangle<int>>& windowsAbove);

    /** Wheel units of the system (120 a notch) as the pixels the window scrolls. */
    static float wheelPixels (int delta);
};

} // namespace quorlin::platform
