#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** The AIR effects keep their settings as unnamed control positions from 0 to 1; these read
    them from an insert's chunk and turn them into the values their parameter pages show. Any
    thread; no state. */

/** The values of a "Wzoo"/"elck" chunk in stored order; none for any other chunk or an empty
    list. */
std::optional<std::vector<double>> readAirValues (const void* bytes, size_t size);

/** The rows the AIR effect shown as `name` gives from its values, in its page's order, each
    rounded to four decimals; nothing for another plug-in or a list too short for it. */
void proToolsAirParams (std::vector<std::pair<juce::String, double>>& rows, const juce::String& name,
                        const std::vector<double>& values);

/** 0.01 Hz at 0, 1 Hz at 0.5, 10 Hz at 1. */
double airRateHz (double v);

} // namespace quorlin::tolven
