#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** Plug-in states as the data files keep them: Base64 with the standard alphabet and "="
    padding. Pure functions; any thread. */

/** The state's Base64 text; empty for an empty state. */
juce::String stateToBase64 (const juce::MemoryBlock& state);

/** The state written in the text. An empty text, or one that is not Base64 of that form
    (a character outside the alphabet, a length that is no multiple of four, padding before
    the end), gives an empty state rather than part of one. */
juce::MemoryBlock stateFromBase64 (const juce::String& text);

} // namespace quorlin::tolven
