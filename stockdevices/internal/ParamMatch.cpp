/*
 * Finds the entry of a row that a reported key belongs to. With complete lookup tables it combines
 * a direct search for exact names with a walk over the '#' patterns; otherwise it tries every
 * entry in order.
 */
#include "stockdevices/internal/ParamMatch.h"

namespace quorlin::tolven::stockrows
{
namespace
{
    std::optional<ParamMatch> matchOne (const DawParamPattern& pattern, const juce::String& key)
    {
        // An entry without a prepared key has it worked out from its name on each call.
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
        return std::nullopt;
    }
} // namespace

std::optional<ParamMatch> matchParamPattern (const DawDeviceMapping& row, const juce::String& key)
{
    // A differing count means that the tables don't cover all entries, so they are not used.
    if (row.keyedCount != row.params.size())
    {
        for (const auto& pattern : row.params)
            if (auto match = matchOne (pattern, key))
                return match;
        return std::nullopt;
    }

    // The first fit in order: a pattern with '#' ahead of the exact one wins.
    const auto exact = row.exactParams.find (key);
    // The size stands for "no exact entry", which lets the loop below run through every band
    // pattern.
    const int exactAt = exact != row.exactParams.end() ? exact->second : int (row.params.size());
    for (const int i : row.bandParams)
    {
        // Relies on bandParams being in ascending order. With an exact entry at 5, a fitting
        // pattern at 3 wins and one at 7 is not tried.
        if (i > exactAt)
            break;
        if (auto match = matchOne (row.params[size_t (i)], key))
            return match;
    }
    if (exactAt < int (row.params.size()))
        return ParamMatch{row.params[size_t (exactAt)], 0};
    return std::nullopt;
}

} // namespace quorlin::tolven::stockrows
