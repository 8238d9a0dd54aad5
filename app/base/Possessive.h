#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** "REAPER's", "Pro Tools'": the name followed by "'" when it ends in "s", else by "'s". Any
    thread; the one form every sentence of the program uses. */
juce::String possessive (const juce::String& name);

} // namespace quorlin::tolven
