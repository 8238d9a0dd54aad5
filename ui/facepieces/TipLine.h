#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

// The tip line beside the ring: the help of the zone under the pointer or the keyboard focus,
// 16 px a line. Pure text and geometry; the face decides what the tip says. Message thread.

/** The tip's lines at the width as `hintLayout` lays it out: at least 1 for a text, 0 for none. */
int tipLineCount (const juce::String& text, float width);

/** The tip cut at its sentences until it fits: while it is taller than `allowed` + 0.5 and still
    holds a ". ", it becomes the text before its last ". " and a ".". A single long sentence stays. */
juce::String fitTipSentences (const juce::String& text, float width, float allowed);

} // namespace quorlin::tolven::ui
