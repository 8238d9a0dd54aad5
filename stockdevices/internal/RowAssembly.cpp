/*
 * Builds rows of the stock-device table from the short argument lists of the builders. Both row
 * functions fill a local row field by field and move it into the table last. They differ in the
 * start: a Logic row derives it from its own step, while a file-device row takes a separate
 * function or none.
 */
#include "stockdevices/internal/RowAssembly.h"

namespace quorlin::tolven::stockrows
{

void addParamPatterns (DawDeviceMapping& row, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
    {
        DawParamPattern pattern;
        // Only the name is set; the other fields of the pattern keep their defaults.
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
    // The step is captured by value, because the row is moved into the table afterwards and a
    // reference to it would dangle. A later change to the row's apply doesn't reach this start.
    row.derive = [apply = row.apply] (LiveDeviceStandIn& standIn)
    {
        // Empty texts and absent values send the step down its fallback paths.
        const DawTextOf nothingShown = [] (const juce::String&) { return juce::String(); };
        const DawValueOf nothingReported = [] (const juce::String&) { return std::optional<double>(); };
        apply (standIn, nothingShown, nothingReported);
    };
}

void addLogicRow (std::vector<DawDeviceMapping>& rows, juce::StringArray names, std::vector<OwnEffectKind> parts,
                  bool fitted, const juce::String& note, std::initializer_list<const char*> params, ApplyStep step)
{
    DawDeviceMapping row;
    row.daw = "Logic Pro";
    row.kind = "LogicPlugin";
    row.names = std::move (names);
    row.parts = std::move (parts);
    row.fitted = fitted;
    row.note = note;
    addParamPatterns (row, params);
    row.apply = step;
    // Has to follow the line that sets apply, which it copies; before it, the row would get no
    // start.
    startFromDerive (row);
    rows.push_back (std::move (row));
}

void addFileDeviceRow (std::vector<DawDeviceMapping>& rows, const juce::String& daw, const juce::String& kindTag,
                       juce::StringArray names, OwnEffectKind part, bool fitted, const juce::String& note,
                       const juce::StringArray& params, juce::StringArray known, void (*start) (LiveDeviceStandIn&),
                       decltype (DawDeviceMapping::apply) step)
{
    DawDeviceMapping row;
    row.daw = daw;
    row.kind = kindTag;
    row.names = std::move (names);
    row.parts = {part};
    row.fitted = fitted;
    row.note = note;
    addParamPatterns (row, params);
    // Kept apart from params, so matchParamPattern never returns one of these names.
    row.ignoredParams = std::move (known);
    row.apply = std::move (step);
    // Without a start of its own the fresh stand-in keeps the own effects' defaults until the
    // DAW tells its values.
    if (start != nullptr)
        row.derive = start;
    rows.push_back (std::move (row));
}

} // namespace quorlin::tolven::stockrows
