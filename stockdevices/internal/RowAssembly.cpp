#include "stockdevices/internal/RowAssembly.h"

namespace quorlin::tolven::stockrows
{

void addParamPatterns (DawDeviceMapping& row, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
    {
        DawParamPattern pattern;
        pattern.name = name;
        row.params.push_back (std::move (pattern));
    }
}

void addParamPatterns (DawDeviceMapping& row, const juce::StringArray& names)
{
    for (const auto& name : names)
    {
        DawParamPattern pattern;
        pattern.name = name;
        row.params.push_back (std::move (pattern));
    }
}

void startFromDerive (DawDeviceMapping& row)
{
    jassert (row.apply != nullptr);
    row.derive = [apply = row.apply] (LiveDeviceStandIn& standIn)
    {
        if (!apply)
            return;
        const DawTextOf nothingShown = [] (const juce::String&) { return juce::String(); };
        const DawValueOf nothingReported = [] (const juce::String&) { return std::optional<double>(); };
        apply (standIn, nothingShown, nothingReported);
    };
}

} // namespace quorlin::tolven::stockrows
