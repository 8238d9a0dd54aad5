#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

// What the stand-in tools share in printing their answers.
namespace quorlin::tolven::tools
{

/** The texts as a JSON list. */
inline juce::var textList (const juce::StringArray& texts)
{
    juce::Array<juce::var> list;
    for (const auto& text : texts)
        list.add (text);
    return list;
}

/** Prints the message on the error stream and gives the exit code. */
inline int fail (const juce::String& message, int code)
{
    std::fprintf (stderr, "%s\n", message.toRawUTF8());
    return code;
}

} // namespace quorlin::tolven::tools
