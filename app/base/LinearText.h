#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** String::replace in one pass: every occurrence of what, found left to right without overlap as
    JUCE's own finds them, replaced by with. JUCE's copies the whole text at each occurrence and
    counts its way back to the place, the square of a text's length for many. Empty what leaves
    the text as it is. */
juce::String replacedAll (const juce::String& text, const juce::String& what, const juce::String& with);

} // namespace quorlin::tolven
