#include "readers/stockstates/ParamKey.h"

namespace quorlin::tolven
{

juce::String paramKey (const juce::String& name)
{
    // Most names arrive as keys already (the rows' own look-ups): those are handed back uncopied.
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == ' ' || c == '\t' || c >= 0x80 || (c >= 'A' && c <= 'Z'))
            return name.toLowerCase().removeCharacters (" \t");
    }
    return name;
}

juce::String letterDigitKey (const juce::String& text)
{
    return text.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}

} // namespace quorlin::tolven
