/*
 * Reduces names to lower-case keys for comparison.
 */
#include "stockdevices/ParamKey.h"

namespace quorlin::tolven
{

juce::String paramKey (const juce::String& name)
{
    // Punctuation stays, so a pattern's '#' survives.
    return name.toLowerCase().removeCharacters (" \t");
}

juce::String letterDigitKey (const juce::String& text)
{
    // "Low-Cut 24" gives "lowcut24".
    return text.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}

} // namespace quorlin::tolven
