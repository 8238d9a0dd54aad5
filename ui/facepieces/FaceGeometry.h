#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quorlin::tolven::ui
{

/** A zone's key and its rectangle in window coordinates. */
struct ZoneRect
{
    juce::String key;
    juce::Rectangle<float> bounds;
};

/** Moves y off the middle of any rectangle it lies strictly inside, to its top (upward) or
    bottom, at most 12 passes; kept within 0..height, and only when it moved 48 px or less. */
float snapYToEdges (const std::vector<juce::Rectangle<float>>& rects, float y, bool upward, float height);

/** Whether y lies strictly inside one of the rectangles (half a pixel in from its edges). */
bool yInsideAny (const std::vector<juce::Rectangle<float>>& rects, float y);

} // namespace quorlin::tolven::ui
