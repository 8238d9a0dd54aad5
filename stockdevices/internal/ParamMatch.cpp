#include "stockdevices/internal/ParamMatch.h"

namespace quorlin::tolven::stockrows
{

std::optional<ParamMatch> matchParamPattern (const DawDeviceMapping& row, const juce::String& key)
{
    for (const auto& pattern : row.params)
    {
        if (pattern.key.isEmpty())
        {
            if (const auto band = patternBand (pattern.name, key))
                return ParamMatch{pattern, *band};
        }
        else if (pattern.bandAt < 0)
        {
            if (pattern.key == key)
                return ParamMatch{pattern, 0};
        }
        else if (const auto band = patternKeyBand (pattern.key, key))
            return ParamMatch{pattern, *band};
    }
    return std::nullopt;
}

} // namespace quorlin::tolven::stockrows
