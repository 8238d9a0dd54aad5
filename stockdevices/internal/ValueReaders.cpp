/*
 * Reads reported values through look-ups the caller supplies. The number readers share one rule,
 * finite or fallback; atMeasuredDefaults instead skips missing values but lets a NaN or an
 * infinity fail the match.
 */
#include "stockdevices/internal/ValueReaders.h"

#include <algorithm>

#include <cmath>

namespace quorlin::tolven::stockrows
{

double numberOr (const DawValueOf& valueOf, const juce::String& name, double fallback)
{
    const auto value = valueOf (name);
    return value && std::isfinite (*value) ? *value : fallback;
}

bool told (const DawValueOf& valueOf, const juce::String& name)
{
    const auto value = valueOf (name);
    return value && std::isfinite (*value);
}

bool switchOr (const DawValueOf& valueOf, const juce::String& name, bool fallback)
{
    return numberOr (valueOf, name, fallback ? 1.0 : 0.0) >= 0.5;
}

bool atMeasuredDefaults (const DawValueOf& valueOf, const std::vector<MeasuredDefault>& defaults)
{
    for (const auto& measured : defaults)
    {
        const auto value = valueOf (measured.name);
        // Skipping means that a device which told none of the listed values counts as being at its
        // defaults. For a told one, a measured 100 allows 0.011 either way and a measured 0 allows
        // 0.001.
        if (!value)
            continue;
        // A NaN fails the comparison too.
        if (!(std::abs (*value - measured.value) <= 0.0001 * std::abs (measured.value) + 0.001))
            return false;
    }
    return true;
}

juce::String textOr (const DawTextOf& textOf, const juce::String& name, const juce::String& fallback)
{
    const auto text = textOf (name).trim();
    return text.isEmpty() ? fallback : text;
}

double toldLimitedOr (const DawValueOf& valueOf, const juce::String& name, double lo, double hi, double fallback)
{
    // The fallback is not clamped, so a caller can pass one outside lo..hi to recognise an untold
    // value.
    return told (valueOf, name) ? std::clamp (numberOr (valueOf, name, fallback), lo, hi) : fallback;
}

} // namespace quorlin::tolven::stockrows
