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
    // A wrapper around nothing would fail at its first call; the row then has no start.
    jassert (row.apply != nullptr);
    if (!row.apply)
        return;
    row.derive = [apply = row.apply] (LiveDeviceStandIn& standIn)
    {
        const DawTextOf nothingShown = [] (const juce::String&) { return juce::String(); };
        const DawValueOf nothingReported = [] (const juce::String&) { return std::optional<double>(); };
        apply (standIn, nothingShown, nothingReported);
    };
}

} // namespace quorlin::tolven::stockrows
