#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** Gives the calling thread a name that the system shows (debuggers, process lists, crash
    reports). Linux keeps at most 15 bytes, so the name is cut there, never inside a character.
    The system call is looked up once per process at run time; where it is missing nothing is
    named and the answer is false. Any thread. */
bool describeCurrentThread (const juce::String& name);

/** The longest start of the name that fits the given number of UTF-8 bytes, cut only between
    whole characters. */
juce::String cutToUtf8Bytes (const juce::String& name, size_t maxBytes);

} // namespace quorlin::platform
