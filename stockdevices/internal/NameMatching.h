#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven::stockrows
{

// Name patterns of the stock-device rows: a parameter name that may hold one '#' for a band
// number of one or two digits, 1 to 99. Pure; any thread.

/** Whether the pattern fits a parameter key, and with which band (0 for a pattern without
    '#'). The key must already be a parameter key. */
std::optional<int> patternBand (const juce::String& pattern, const juce::String& key);

/** The same for a pattern that is already a parameter key. */
std::optional<int> patternKeyBand (const juce::String& patternKey, const juce::String& key);

/** The pattern with every '#' replaced by the band number ("Band # Gain", 3: "Band 3 Gain"). */
juce::String bandParamName (const juce::String& pattern, int band);

} // namespace quorlin::tolven::stockrows
