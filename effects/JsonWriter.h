#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** Writes a value as JSON on one line, without blanks: valid for every string (control
    characters as \u escapes, other text as UTF-8), object keys in their order, doubles in
    the shortest text that reads back to the same double, integers and bools as such, and
    null for anything JSON cannot hold (void, non-finite numbers, methods, binary data).
    Pure; any thread. */
juce::String toJsonOnOneLine (const juce::var& value);

} // namespace quorlin::tolven
