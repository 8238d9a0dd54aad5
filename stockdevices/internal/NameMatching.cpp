/*
 * Fits reported parameter keys to name patterns and turns patterns back into names. Both sides
 * have to be in paramKey form, which patternBand sees to for the pattern only.
 */
#include "stockdevices/internal/NameMatching.h"

#include "readers/stockstates/ParamKey.h"

namespace quorlin::tolven::stockrows
{

std::optional<int> patternBand (const juce::String& pattern, const juce::String& key)
{
    return patternKeyBand (paramKey (pattern), key);
}

std::optional<int> patternKeyBand (const juce::String& patternKey, const juce::String& key)
{
    const int hash = patternKey.indexOfChar ('#');
    if (hash < 0)
        return patternKey == key ? std::optional<int> (0) : std::nullopt;

    // A second '#' stays part of the suffix, so such a pattern fits no key of digits there.
    const auto prefix = patternKey.substring (0, hash);
    const auto suffix = patternKey.substring (hash + 1);
    // The length test leaves room for a digit and stops prefix and suffix from overlapping in a
    // short key.
    if (key.length() <= prefix.length() + suffix.length() || !key.startsWith (prefix) || !key.endsWith (suffix))
        return std::nullopt;

    // "band#gain" with "band12gain" leaves "12", so band 12.
    const auto digits = key.substring (prefix.length(), key.length() - suffix.length());
    if (digits.length() < 1 || digits.length() > 2 || !digits.containsOnly ("0123456789"))
        return std::nullopt;
    const int band = digits.getIntValue();
    // 0 is reserved for patterns without '#', so "0" and "00" don't fit.
    if (band < 1)
        return std::nullopt;
    return band;
}

juce::String bandParamName (const juce::String& pattern, int band)
{
    return pattern.replace ("#", juce::String (band));
}

} // namespace quorlin::tolven::stockrows
