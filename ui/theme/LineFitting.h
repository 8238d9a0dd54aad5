#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

// Texts broken into lines that fit a width, beside the greedy `wrapWords`. Widths are one line's
// ink box in the font. Message thread; no state.

/** `wrapWords`, narrowed by up to 40 % when that gives a lone last word company in as many lines. */
juce::StringArray wrapBalanced (const juce::String& text, const juce::Font& font, float width);

/** Greedy as `wrapWords`, but every space counts: a run of spaces stays inside its line. An
    empty last line is left out unless asked for. */
juce::StringArray wrapKeepingSpaces (const juce::String& text, const juce::Font& font, float width,
                                     bool keepEmptyLastLine = false);

/** The text on one line when it fits, else exactly two lines, the second ending in "…". A word
    wider than the width is cut where it stops fitting. */
juce::StringArray fitTwoLines (const juce::String& text, const juce::Font& font, float width);

/** The chain list's text font: 14 px, medium. */
juce::Font chainListFont();

} // namespace quorlin::tolven::ui
