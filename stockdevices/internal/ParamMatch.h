#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <optional>

namespace quorlin::tolven::stockrows
{

/** The entry of a row that fits a reported name, and the band number it fits with (0 for a
    pattern without '#'). The reference lives as long as the row. */
struct ParamMatch
{
    const DawParamPattern& pattern;
    int band = 0;
};

/** The first entry of the row's params, in order, that fits the parameter key. Any thread. */
std::optional<ParamMatch> matchParamPattern (const DawDeviceMapping& row, const juce::String& key);

} // namespace quorlin::tolven::stockrows
