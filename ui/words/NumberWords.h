#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** The window's shared typography: one text each, made once and never changed. Any thread. */
extern const juce::String minusSign;     // "−" (U+2212): every negative level and cent value
extern const juce::String dotSeparator;  // " · ": the parts of one row's words
extern const juce::String pathSeparator; // " › ": the steps of a menu path
extern const juce::String ellipsis;      // "…": a shortened text's mark
extern const juce::String noBreakSpace;  // U+00A0: words that must stay on one line

} // namespace quorlin::tolven::ui
