#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** Cell classes of a display row, on the text trimmed. */
bool isControlWord (const juce::String& cell);
bool isNumberCell (const juce::String& cell);
bool looksLikeName (const juce::String& cell);

} // namespace quorlin::tolven
