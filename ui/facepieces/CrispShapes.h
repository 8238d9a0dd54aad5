#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorlin::tolven::ui
{

// The face's shared shapes on the device pixels of the current paint: the inside of crisp
// frames, areas fitted into them, and multi-line layouts with optical left edges and snapped
// baselines. Message thread, inside a paint; drawing uses the colour set on `g`.

/** The inside of the crisp frame of that thickness around the rectangle. */
juce::Rectangle<float> frameInnerRect (juce::Rectangle<float> rect, float thickness, bool centred);

/** Fills that inside: it meets the frame that strokeCrispRect draws without gap or overlap. */
void fillFrameInner (juce::Graphics& g, juce::Rectangle<float> rect, float thickness);

/** The area snapped and kept inside the frame's inside; an edge laid out flush with the inside
    ends exactly on it. */
juce::Rectangle<float> fitToFrameInner (juce::Rectangle<float> area, juce::Rectangle<float> frame, float thickness);

/** A copy of the layout with each line's ink moved to the left edge and its baseline put on a
    physical pixel row of that scale, as drawLayoutOptical draws it. */
juce::TextLayout placedOptical (const juce::TextLayout& layout, juce::Rectangle<float> rect, bool centreCaps,
                                const juce::String& text, float physicalScale);

/** Draws the layout in the rectangle with each line's ink at the left edge and its baseline on a
    physical pixel row; `centreCaps` centres the cap height on the line. `text` is the layout's
    text. The layout itself is left as it was, so a kept layout draws alike at every paint. */
void drawLayoutOptical (juce::Graphics& g, const juce::TextLayout& layout, juce::Rectangle<float> rect, bool centreCaps,
                        const juce::String& text);

} // namespace quorlin::tolven::ui
