#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

// What the stock-device tools share in how they answer: lists of texts as JSON arrays, and a
// message on the error stream with the exit code.

namespace quorlin::tolven::tools
{

inline juce::var textList (const juce::StringArray& texts)
{
    juce::Array<juce::var> list;
    for (const auto& text : texts)
        list.add (text);
    return list;
}

inline int fail (const juce::String& message, int code)
{
    std::fprintf (stderr, "%s\n", message.toRawUTF8());
    return code;
}

} // namespace quorlin::tolven::tools
