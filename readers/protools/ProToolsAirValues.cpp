/*
 * Turns the control positions in an AIR effect's saved chunk into the figures its parameter page
 * shows. readAirValues checks the chunk and unpacks a plain list of doubles without names;
 * proToolsAirParams picks a table by the plug-in's name and looks the values up by position. The
 * two meet only in that list, so a table's positions have to follow the stored order, while its
 * rows follow the page's order. A chunk, name or list that doesn't fit gives no values or rows
 * instead of an error.
 */
#include "readers/protools/ProToolsAirValues.h"

#include "readers/protools/ProToolsStockSettings.h"
#include "readers/stockstates/ParamKey.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorlin::tolven
{
namespace
{
    // An entry is a four-byte tag and an eight-byte double, and the first one follows four lead
    // bytes. Seven entries thus take 4 + 7 * 12 = 88 bytes.
    constexpr size_t entrySize = 12;
    constexpr size_t firstEntry = 4;

    // Shifting the bytes in from the top makes the result independent of the machine's own byte
    // order. 3F E0 and six zero bytes give 0.5. The caller has to make sure that eight bytes are
    // there.
    double bigEndianDouble (const std::uint8_t* at)
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | at[i];

        double value = 0.0;
        std::memcpy (&value, &bits, sizeof value);
        return value;
    }

    double onOff (double v)
    {
        return v >= 0.5 ? 1.0 : 0.0;
    }
    double percent (double v)
    {
        return 100.0 * v;
    }
    // Spreads 0 to 1 over a range of that width around zero: with a span of 200, 0 gives -100, 0.5
    // gives 0 and 0.75 gives 50.
    double centred (double v, double span)
    {
        return (v - 0.5) * span;
    }
    double degrees (double v)
    {
        return centred (v, 360.0);
    }

    // Ties to even, as the plug-ins' own steps round.
    double stepOf (double x, double lowest, double highest)
    {
        // std::round would take ties away from zero; this takes 0.5 to 0 and 1.5 to 2. For
        // "Poles", position 0.5 is 3 * 0.5 = 1.5, so step 2 and 2 * 2 + 2 = 6 poles.
        return juce::jlimit (lowest, highest, std::nearbyint (x));
    }

    // The note lengths "Delay Beats" steps through, in beats.
    constexpr double airDelayBeats[] = {0.25, 1.0 / 3.0, 0.375, 0.5, 2.0 / 3.0, 0.75, 1.0, 4.0 / 3.0, 1.5,
                                        2.0,  8.0 / 3.0, 3.0,   4.0, 5.0,       6.0,  7.0, 8.0};

    struct AirRow
    {
        // The position is the index in the stored list, not the row's place in the table. The
        // conversion is a plain function pointer, so a lambda given here can't capture anything.
        const char* name;
        size_t position;
        double (*value) (double);
    };

    struct AirTable
    {
        // The key has to be spelled the way letterDigitKey returns it. The needed count is one
        // more than the highest position in the rows; a new row with a higher position must raise
        // it, or the lookup runs past the list.
        const char* key;
        size_t needed;
        std::vector<AirRow> rows;
    };

    const std::vector<AirTable>& airTables()
    {
        // Built on the first call, with the language guarding that one build against concurrent
        // callers. "Delay Beats" at 0.375 is step 16 * 0.375 = 6, so 1 beat; its limit of 16 is
        // the last index of the 17 note lengths and must change with them.
        static const std::vector<AirTable> tables{
            {"airchorus",
             7,
             {{"Rate", 0, airRateHz},
              {"Depth", 1, [] (double v) { return 24.0 * v * v; }},
              {"Pre Delay", 2, [] (double v) { return 24.0 * v * v; }},
              {"Feedback", 3, percent},
              {"L/R Phase", 5, degrees},
              {"Mix", 6, percent}}},
            {"airensemble",
             6,
             {{"Rate", 0, airRateHz},
              {"Depth", 1, [] (double v) { return 24.0 * v * v; }},
              {"Delay", 2, [] (double v) { return 24.0 * v * v; }},
              {"Shimmer", 3, percent},
              {"Stereo Width", 4, percent},
              {"Mix", 5, percent}}},
            {"airflanger",
             11,
             {{"Sync", 1, onOff},
              {"Rate", 2, airRateHz},
              {"Depth", 3, [] (double v) { return 12.0 * v * v; }},
              {"Pre Delay", 4, [] (double v) { return 12.0 * v * v; }},
              {"Feedback", 5, [] (double v) { return centred (v, 200.0); }},
              {"Retrigger", 0, onOff},
              {"L/R Offset", 9, degrees},
              {"Phase Invert", 6, onOff},
              {"Low Cut", 7, [] (double v) { return 20.0 * std::pow (50.0, v); }},
              {"Mix", 10, percent}}},
            {"airphaser",
             10,
             {{"Sync", 0, onOff},
              {"Rate", 1, airRateHz},
              {"Depth", 2, percent},
              {"Feedback", 3, percent},
              {"Center", 5, [] (double v) { return 100.0 * std::pow (100.0, v); }},
              {"Poles", 6, [] (double v) { return 2.0 * stepOf (3.0 * v, 0.0, 3.0) + 2.0; }},
              {"L/R Phase", 8, degrees},
              {"Low Cut", 4, [] (double v) { return 20.0 * std::pow (50.0, v); }},
              {"Mix", 9, percent}}},
            {"airdynamicdelay",
             12,
             {{"Sync", 1, onOff},
              {"Delay Beats", 2,
               [] (double v) { return airDelayBeats[(size_t)stepOf (16.0 * juce::jlimit (0.0, 1.0, v), 0.0, 16.0)]; }},
              {"Feedback", 3, percent},
              {"L/R Ratio", 4, [] (double v) { return centred (v, 100.0); }},
              {"Stereo Width", 5, percent},
              {"Low Cut", 6, [] (double v) { return 20.0 * std::pow (50.0, v); }},
              {"High Cut", 7, [] (double v) { return 1000.0 * std::pow (20.0, v); }},
              {"Env Mod Rate", 10, [] (double v) { return 10.0 * std::pow (100.0, v); }},
              {"Env Mod Feedback", 8, [] (double v) { return centred (v, 200.0); }},
              {"Env Mod Mix", 9, [] (double v) { return centred (v, 200.0); }},
              {"Feedback Mode", 0, [] (double v) { return stepOf (2.0 * v, 0.0, 2.0); }},
              {"Mix", 11, percent}}},
            {"airreverb",
             17,
             {{"Pre Delay", 0, [] (double v) { return 250.0 * v * v; }},
              {"Room Size", 2, percent},
              {"Reverb Time", 3, [] (double v) { return std::round (0.456 * std::pow (18.2, v) * 10.0) / 10.0; }},
              {"HF Time", 4, [] (double v) { return centred (v, 200.0); }},
              {"HF Freq", 5, [] (double v) { return 2000.0 * std::pow (10.0, v); }},
              {"HF Cut", 6, [] (double v) { return 1000.0 * std::pow (20.0, v); }},
              {"LF Time", 14, [] (double v) { return centred (v, 200.0); }},
              {"LF Freq", 15, [] (double v) { return 20.0 * std::pow (100.0, v); }},
              {"Balance", 1, percent},
              {"ER Type", 9, [] (double v) { return stepOf (15.0 * v, 0.0, 15.0); }},
              {"Spread", 10, percent},
              {"In Width", 8, [] (double v) { return centred (v, 200.0); }},
              {"Out Width", 16, [] (double v) { return centred (v, 200.0); }},
              {"Ambience", 13, percent},
              {"Density", 12, percent},
              {"Mix", 7, percent}}},
        };
        return tables;
    }
} // namespace

double airRateHz (double v)
{
    // The cubic part joins in only above 0.5; below that the rate climbs in a straight line. At
    // 0.75, c is 0.25 and the sum is about 1.001 + 1.485 + 0.01, or 2.5 Hz.
    const double c = juce::jmax (0.0, v - 0.5);
    return 64.08 * c * c * c + 1.98 * v + 0.01;
}

std::optional<std::vector<double>> readAirValues (const void* bytes, size_t size)
{
    const auto header = readAaxChunkHeader (bytes, size);

    // 16 is the lead bytes plus one entry, so the four bytes tested next are there too. The size
    // isn't looked at again: a parsed header has to mean that its data lies inside the buffer.
    if (!header.parsed || header.code1 != "Wzoo" || header.code4 != "elck" || header.dataLength < 16)
        return std::nullopt;

    const auto* data = static_cast<const std::uint8_t*> (bytes) + header.dataOffset;

    if (data[0] != 1 || data[1] != 1 || data[2] != 1 || data[3] != 1)
        return std::nullopt;

    std::vector<double> values;

    // Sizes, not end pointers, so a length near the top of the range can't wrap.
    for (size_t at = firstEntry; entrySize <= header.dataLength - at; at += entrySize)
    {
        const auto* entry = data + at;

        // The list ends at the first entry without this tag. Values read up to there are kept.
        if (entry[0] != 'd' || entry[1] != '_' || entry[2] != 0 || entry[3] != 0)
            break;

        values.push_back (bigEndianDouble (entry + 4));
    }

    if (values.empty())
        return std::nullopt;

    return values;
}

void proToolsAirParams (std::vector<std::pair<juce::String, double>>& rows, const juce::String& name,
                        const std::vector<double>& values)
{
    // Rows are appended, so those already in the list stay in front.
    const auto key = letterDigitKey (name);

    for (const auto& table : airTables())
    {
        if (key != table.key)
            continue;

        // A list that is too short gives no rows at all, not a half-filled page; extra values in a
        // longer one are ignored. This one test covers the unchecked indexing below.
        if (values.size() < table.needed)
            return;

        // A stored value that is no number tells nothing, and would index past "Delay Beats"' steps.
        for (const auto& row : table.rows)
            if (const auto v = values[row.position]; std::isfinite (v))
                rows.emplace_back (row.name, std::round (row.value (v) * 10000.0) / 10000.0);

        return;
    }
}

} // namespace quorlin::tolven
