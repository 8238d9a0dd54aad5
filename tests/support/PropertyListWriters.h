#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** Independent writers of property lists for the readers' tests: Python's plistlib and libplist's
    plistutil. */

/** The bytes plistlib writes for a Python literal (a dict such as "{'Tempo': 120.5}"), in binary
    or XML form; empty when Python failed. */
juce::MemoryBlock plistlibBytes (const juce::String& pythonLiteral, bool binary);

/** The same list converted by plistutil into the other form ("bin" or "xml"); empty on failure. */
juce::MemoryBlock plistutilConverted (const juce::MemoryBlock& list, bool toBinary);

/** Writes plistlib's list to the file, making its folder; false on failure. */
bool writePlistlibFile (const juce::File& file, const juce::String& pythonLiteral, bool binary);

} // namespace quorlin::tolven::test
