#pragma once

#include "stockdevices/DawParamApply.h"
#include "tests/stockdevices/StockRowKit.h"

#include <initializer_list>
#include <vector>

namespace quorlin::tolven::test
{

// Devices that a DAW's script reports: each parameter's name and the text the DAW shows for it.

struct Told
{
    const char* name;
    const char* text;
};

using ToldRows = std::vector<Told>;

/** The told rows through the device's table row and `applyDawParams`; names and texts are UTF-8. */
inline NativeParamResult toldRows (const juce::String& kindTag, const juce::String& device, const ToldRows& rows,
                                   double tempo = 0.0)
{
    std::vector<LiveParamRow> report;
    for (const auto& told : rows)
    {
        LiveParamRow row;
        row.name = juce::CharPointer_UTF8 (told.name);
        row.text = juce::CharPointer_UTF8 (told.text);
        report.push_back (row);
    }
    const auto& mapping = tableRow (kindTag, device);
    NativeParamMemory memory;
    return applyDawParams (mapping, standInFromMapping (mapping), memory, report, tempo);
}

/** The told rows with one of them given another text (or added when it is not there). */
inline ToldRows withText (ToldRows rows, const Told& change)
{
    for (auto& row : rows)
        if (juce::String (row.name) == change.name)
        {
            row.text = change.text;
            return rows;
        }
    rows.push_back (change);
    return rows;
}

} // namespace quorlin::tolven::test
