#include "stockdevices/internal/ParamMatch.h"

namespace quorlin::tolven::stockrows
{

std::optional<ParamMatch> matchParamPattern (const DawDeviceMapping& row, const juce::String& key)
{
    for (const auto& pattern : row.params)
        if (const auto band = patternBand (pattern.name, key))
            return ParamMatch{pattern, *band};
    return std::nullopt;
}

} // namespace quorlin::tolven::stockrows
