#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** Python's json module as an independent reader of a JSON file: what it decoded, written back
    compact with escaped non-ASCII and the members in their order; "failed: <code>" when Python
    could not read it. */
juce::String pythonJson (const juce::File& file);

/** The same for a text: written to a temporary file first. */
juce::String pythonJsonOfText (const juce::String& json);

} // namespace quorlin::tolven::test
