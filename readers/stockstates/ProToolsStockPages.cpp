/*
 * Looks up a Pro Tools stock plug-in by its shown name and hands back its parameter rows, with
 * notes on where defaults come from. proToolsStockParams reduces the name to a key, then either
 * builds the channel strip page in code or finds a constant table and lets makePage copy it. The
 * result holds its own strings and lists, so a caller may change it without touching the tables.
 * An unknown name ends in an empty page, not an error. stockRowText stands apart from this path
 * and turns one finished row into text.
 */
#include "readers/stockstates/ProToolsStockPages.h"

#include "readers/stockstates/ParamKey.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace quorlin::tolven
{
namespace
{
    struct Row
    {
        const char* name;
        double value;
        const char* unit;
    };

    // A page as written down: an empty read-off list with `allReadOff` means every row.
    struct PageTable
    {
        // Compared exactly with the result of proToolsStockKey, so it must be written in that
        // reduced form: lower case, without spaces or punctuation, as in "eq37band".
        const char* key;
        // An initializer_list does not own its elements. The arrays behind these three lists live
        // as long as the static table they are written in, and copying a PageTable elsewhere would
        // copy only the references to them.
        std::initializer_list<Row> rows;
        std::initializer_list<const char*> documented;
        std::initializer_list<const char*> readOff;
        // Takes precedence over `readOff`, which is ignored when this is set. With the flag off,
        // an empty list means that no row was read off, as for "procompressor".
        bool allReadOff = false;
    };

    // Copies the three lists in their written order. Names in `documented` and `readOff` are not
    // checked against the rows, so a misspelt one would pass through unnoticed.
    ProToolsStockPage makePage (const PageTable& table)
    {
        ProToolsStockPage page;

        // The tables carry no value for the third member of StockParamValue, so it is left at its
        // default; the unit has to stay in fourth place.
        for (const auto& row : table.rows)
            page.rows.push_back ({row.name, row.value, {}, row.unit});
        for (const auto* entry : table.documented)
            page.documented.add (entry);

        // Taking the names from the rows keeps both lists in step when a row is added or renamed:
        // the nine rows of "dverb" give nine read-off names.
        if (table.allReadOff)
            for (const auto& row : table.rows)
                page.readOff.add (row.name);
        else
            for (const auto* entry : table.readOff)
                page.readOff.add (entry);

        return page;
    }

    // Generated from its bands: four EQ bands, two of them with a type switch.
    ProToolsStockPage channelStripPage()
    {
        ProToolsStockPage page;
        // Holds `page` by reference, so each call appends to the page returned below and the order
        // of the calls is the page order. The unit defaults to empty for switches and plain
        // numbers.
        auto add = [&page] (const juce::String& name, double value, const char* unit = "") {
            page.rows.push_back ({name, value, {}, unit});
        };

        add ("Input", 0, "dB");
        add ("Output", 0, "dB");
        add ("EQ In", 1);
        add ("Filters In", 1);
        add ("Dynamics In", 1);

        // Only the two outer bands have a type switch. "Low" therefore gives five rows (In, Type,
        // Gain, Frequency, Q) and "Low-Mid" gives four, which makes 18 rows for the four bands.
        const struct
        {
            const char* band;
            double frequency;
            bool hasType;
        } bands[] = {{"Low", 41.2, true}, {"Low-Mid", 329, false}, {"High-Mid", 2630, false}, {"High", 10500, true}};

        for (const auto& band : bands)
        {
            // The first operand has to be a juce::String, because two character pointers cannot be
            // added. For "Low" the prefix is "EQ Low", and the rows become "EQ Low In", "EQ Low
            // Type" and so on.
            const auto prefix = juce::String ("EQ ") + band.band;
            add (prefix + " In", 1);
            if (band.hasType)
                add (prefix + " Type", 0);
            add (prefix + " Gain", 0, "dB");
            add (prefix + " Frequency", band.frequency, "Hz");
            add (prefix + " Q", 0.5);
        }

        add ("Filter 1 In", 0);
        add ("Filter 1 Type", 0);
        add ("Filter 1 Frequency", 20.6, "Hz");
        add ("Filter 1 Slope", 0);
        add ("Filter 2 In", 0);
        add ("Filter 2 Type", 1);
        add ("Filter 2 Frequency", 21000, "Hz");
        add ("Filter 2 Slope", 0);

        add ("Cmp In", 1);
        add ("Cmp Ratio", 1, ":1");
        add ("Cmp Knee", 0, "dB");
        add ("Cmp Attack", 0.1, "ms");
        add ("Cmp Release", 200, "ms");
        add ("Cmp Gain", 0, "dB");
        add ("Cmp Threshold", -24, "dB");

        add ("Exp In", 1);
        add ("Exp Ratio", 1, ":1");
        add ("Exp Threshold", -58, "dB");
        add ("Exp Depth", -36, "dB");
        add ("Exp Attack", 0.02, "ms");
        add ("Exp Hold", 1, "ms");
        add ("Exp Release", 200, "ms");

        // These 11 names repeat the row names by hand, and "EQ Low Frequency" and "EQ Low Q" must
        // match what the band loop puts together. A renamed band or row has to be changed here
        // too. The other rows are not marked as read off, and this page leaves `documented` empty.
        for (const auto* name : {"Input", "Output", "EQ In", "Filters In", "Dynamics In", "EQ Low Frequency",
                                 "EQ Low Q", "Cmp Threshold", "Cmp Ratio", "Cmp Attack", "Cmp Release"})
            page.readOff.add (name);

        return page;
    }

    // Returns a pointer into the static array below, valid until the program ends and not to be
    // deleted, or null when no key matches.
    const PageTable* pageTable (const juce::String& key)
    {
        // Being static, the array is built once, on the first call, and C++ makes that step safe
        // for several threads at a time. The returned pointer also depends on it, since a plain
        // local array would be gone after the return.
        static const PageTable tables[] = {
            {"eq31band", // EQ3 1-Band
             {{"Type", 2, ""}, {"Frequency", 1000, "Hz"}, {"Gain", 0, "dB"}, {"Q", 1, ""}},
             {"Frequency (p. 38)", "Q (p. 38)"},
             {}},
            {"eq37band", // EQ3 7-Band
             {{"HPF In", 0, ""},
              {"HPF Frequency", 20, "Hz"},
              {"HPF Slope", 6, "dB/oct"},
              {"LPF In", 0, ""},
              {"LPF Frequency", 20000, "Hz"},
              {"LPF Slope", 6, "dB/oct"},
              {"LF In", 1, ""},
              {"LF Type", 0, ""},
              {"LF Frequency", 100, "Hz"},
              {"LF Gain", 0, "dB"},
              {"LF Q", 1, ""},
              {"LMF In", 1, ""},
              {"LMF Frequency", 200, "Hz"},
              {"LMF Gain", 0, "dB"},
              {"LMF Q", 1, ""},
              {"MF In", 1, ""},
              {"MF Frequency", 1000, "Hz"},
              {"MF Gain", 0, "dB"},
              {"MF Q", 1, ""},
              {"HMF In", 1, ""},
              {"HMF Frequency", 2000, "Hz"},
              {"HMF Gain", 0, "dB"},
              {"HMF Q", 1, ""},
              {"HF In", 1, ""},
              {"HF Type", 0, ""},
              {"HF Frequency", 6000, "Hz"},
              {"HF Gain", 0, "dB"},
              {"HF Q", 1, ""},
              {"Input", 0, "dB"}},
             {"HPF In (p. 41)",       "HPF Frequency (p. 42)", "LPF In (p. 41)",       "LPF Frequency (p. 43)",
              "LF In (p. 41)",        "LF Type (p. 41)",       "LF Frequency (p. 44)", "LF Q (p. 44)",
              "LMF In (p. 41)",       "LMF Frequency (p. 45)", "LMF Q (p. 45)",        "MF In (p. 41)",
              "MF Frequency (p. 45)", "MF Q (p. 45)",          "HMF In (p. 41)",       "HMF Frequency (p. 46)",
              "HMF Q (p. 46)",        "HF In (p. 41)",         "HF Type (p. 41)",      "HF Frequency (p. 47)",
              "HF Q (p. 47)"},
             {"HPF Slope", "HPF Frequency", "LPF Slope", "LPF Frequency", "LF Frequency", "LMF Frequency",
              "MF Frequency", "HMF Frequency", "HF Frequency", "LF Q", "LMF Q", "MF Q", "HMF Q", "HF Q", "Input"}},
            {"dyn3compressorlimiter", // Dyn3 Compressor/Limiter
             {{"Threshold", -24, "dB"},
              {"Gain", 0, "dB"},
              {"Ratio", 3, ":1"},
              {"Attack", 10, "ms"},
              {"Release", 80, "ms"},
              {"Knee", 0, "dB"}},
             {"Threshold (p. 88)", "Gain (p. 88)"},
             {},
             true},
            {"dyn3deesser", // Dyn3 De-Esser
             {{"Frequency", 7000, "Hz"}, {"Range", 0, "dB"}, {"HF Only", 0, ""}, {"Listen", 0, ""}},
             {},
             {},
             true},
            {"dyn3expandergate", // Dyn3 Expander/Gate
             {{"Threshold", -24, "dB"},
              {"Ratio", 3, ":1"},
              {"Range", -40, "dB"},
              {"Attack", 10, "ms"},
              {"Hold", 50, "ms"},
              {"Release", 80, "ms"}},
             {"Threshold (p. 91, doubtful)"},
             {},
             true},
            {"dverb", // D-Verb
             {{"Algorithm", 0, ""},
              {"Size", 2, ""},
              {"Diffusion", 87, "%"},
              {"Decay", 4.5, "s"},
              {"Pre-Delay", 0, "ms"},
              {"HF Cut", 15100, "Hz"},
              {"LP Filter", 20000, "Hz"},
              {"Mix", 100, "%"},
              {"Input", -4, "dB"}},
             {},
             {},
             true},
            {"moddelayiii", // Mod Delay III
             {{"Mix", 100, "%"},
              {"Delay", 250, "ms"},
              {"Feedback", 0, "%"},
              {"LPF", 22000, "Hz"},
              {"Depth", 0, "%"},
              {"Rate", 0, "Hz"}},
             {},
             {},
             true},
            {"procompressor", // Pro Compressor
             {{"Threshold", -24, "dB"},
              {"Ratio", 3, ":1"},
              {"Attack", 10, "ms"},
              {"Release", 100, "ms"},
              {"Knee", 0, "dB"},
              {"Makeup", 0, "dB"},
              {"Dry Mix", 0, "%"},
              {"Input", 0, "dB"},
              {"Output", 0, "dB"}},
             {},
             {}},
            {"prolimiter", // Pro Limiter
             {{"Input", 0, "dB"},
              {"Threshold", 0, "dB"},
              {"Ceiling", -1, "dBTP"},
              {"Release", 100, "ms"},
              {"Auto Release", 1, ""}},
             {},
             {}},
            {"bf76", // BF-76
             {{"Input", 24, ""}, {"Output", 24, ""}, {"Attack", 3, ""}, {"Release", 5.1, ""}, {"Ratio", 4, ":1"}},
             {"Attack (v12.2, p. 43, Tips)", "Release (v12.2, p. 43, Tips)"},
             {}},
            {"maxim", // Maxim
             {{"Threshold", 0, "dB"}, {"Ceiling", 0, "dB"}, {"Release", 1, "ms"}, {"Mix", 100, "%"}},
             {"Release (v12.2, p. 93)"},
             {},
             true},
            {"airchorus", // AIR Chorus
             {{"Rate", 1, "Hz"},
              {"Depth", 1.5, "ms"},
              {"Pre Delay", 6, "ms"},
              {"Feedback", 0, "%"},
              {"L/R Phase", 90, "deg"},
              {"Mix", 50, "%"}},
             {},
             {},
             true},
            {"airensemble", // AIR Ensemble
             {{"Rate", 1, "Hz"},
              {"Depth", 6, "ms"},
              {"Delay", 0, "ms"},
              {"Shimmer", 50, "%"},
              {"Stereo Width", 100, "%"},
              {"Mix", 75, "%"}},
             {},
             {},
             true},
            {"airflanger", // AIR Flanger
             {{"Sync", 0, ""},
              {"Rate", 1, "Hz"},
              {"Depth", 3, "ms"},
              {"Pre Delay", 0.75, "ms"},
              {"Feedback", 0, "%"},
              {"Retrigger", 0, ""},
              {"L/R Offset", 0, "deg"},
              {"Phase Invert", 0, ""},
              {"Low Cut", 20, "Hz"},
              {"Mix", 50, "%"}},
             {},
             {},
             true},
            {"airphaser", // AIR Phaser
             {{"Sync", 0, ""},
              {"Rate", 1, "Hz"},
              {"Depth", 50, "%"},
              {"Feedback", 50, "%"},
              {"Center", 1000, "Hz"},
              {"Poles", 6, ""},
              {"L/R Phase", 0, "deg"},
              {"Low Cut", 20, "Hz"},
              {"Mix", 50, "%"}},
             {},
             {},
             true},
            {"airdynamicdelay", // AIR Dynamic Delay
             {{"Sync", 1, ""},
              {"Delay Beats", 1, "beats"},
              {"Feedback", 50, "%"},
              {"L/R Ratio", 0, "%"},
              {"Stereo Width", 100, "%"},
              {"Low Cut", 20, "Hz"},
              {"High Cut", 20000, "Hz"},
              {"Env Mod Rate", 100, "ms"},
              {"Env Mod Feedback", -50, "%"},
              {"Env Mod Mix", -100, "%"},
              {"Feedback Mode", 0, ""},
              {"Mix", 50, "%"}},
             {},
             {},
             true},
            {"airreverb", // AIR Reverb
             {{"Pre Delay", 0, "ms"},
              {"Room Size", 100, "%"},
              {"Reverb Time", 1.9, "s"},
              {"HF Time", 0, "%"},
              {"HF Freq", 6320, "Hz"},
              {"HF Cut", 9460, "Hz"},
              {"LF Time", 0, "%"},
              {"LF Freq", 200, "Hz"},
              {"Balance", 50, "%"},
              {"ER Type", 0, ""},
              {"Spread", 100, "%"},
              {"In Width", 0, "%"},
              {"Out Width", 0, "%"},
              {"Ambience", 0, "%"},
              {"Density", 100, "%"},
              {"Mix", 100, "%"}},
             {},
             {},
             true},
            {"autopan", // AutoPan
             {{"Panning Source", 0, ""},
              {"Output", 0, "dB"},
              {"Width", 100, "%"},
              {"Manual", 50, ""},
              {"Rate", 120, "BPM"},
              {"Link To Tempo", 0, ""},
              {"Duration", 4, "beats"}},
             {"Rate (in beats a minute, 2026.11 guide p. 364)", "Duration (1 bar, p. 366)"},
             {},
             true},
        };

        // A linear search in which the first match wins, so a second entry with the same key would
        // never be reached.
        for (const auto& table : tables)
            if (key == table.key)
                return &table;

        return nullptr;
    }
} // namespace

juce::String proToolsStockKey (const juce::String& name)
{
    // Lower case comes first because replace is case-sensitive here. The spellings are then
    // unified while the spaces they contain are still present: "EQ III 7-Band" becomes "eq iii
    // 7-band", then "eq3 7-band", and ends as "eq37band".
    return letterDigitKey (
        name.toLowerCase().replace ("eq iii", "eq3").replace ("mod delay 3", "mod delay iii").replace ("avid ", ""));
}

ProToolsStockPage proToolsStockParams (const juce::String& name)
{
    const auto key = proToolsStockKey (name);

    // The channel strip has no entry in the tables, so it has to be caught before the search,
    // which would return null for it.
    if (key == "channelstrip")
        return channelStripPage();
    if (const auto* table = pageTable (key))
        return makePage (*table);

    // Each known page has at least one row, so a caller can recognise an unknown name by empty
    // `rows`.
    return {};
}

juce::String stockRowText (const StockParamValue& row)
{
    // snprintf never writes past this size and always ends the text with a zero, so a number too
    // long for it is cut short.
    char buffer[64] = {};

    // From 100 upwards, in either direction, decimals are dropped: 15100 gives "15100" and 100.5
    // gives "100". This branch must not share the zero trimming below, which would turn "15100"
    // into "151".
    if (std::abs (row.value) >= 100.0)
    {
        // nearbyint rounds halves to the even neighbour under the default rounding mode.
        std::snprintf (buffer, sizeof (buffer), "%.0f", std::nearbyint (row.value));
    }
    else
    {
        // Two decimals, then trailing zeros and a bare point are removed: 41.2 goes from "41.20"
        // to "41.2", and 20 from "20.00" through "20." to "20". The point stops the loop before it
        // reaches zeros of the whole part. A value just below the limit, such as 99.996, rounds to
        // "100.00" and still ends as "100".
        std::snprintf (buffer, sizeof (buffer), "%.2f", row.value);
        auto* end = buffer + std::strlen (buffer);
        while (end > buffer && end[-1] == '0')
            *--end = 0;
        if (end > buffer && end[-1] == '.')
            *--end = 0;
    }

    // For example, -0.004 prints as "-0.00" and is trimmed to "-0", which is why the test comes
    // after the trimming.
    auto valueText = juce::String (buffer);
    // A small negative value rounds to "-0", which no page shows.
    if (valueText == "-0")
        valueText = "0";

    auto text = row.name + " " + valueText;
    // Without this test a row that has no unit would end in a stray space.
    if (row.unit.isNotEmpty())
        text << " " << row.unit;

    return text;
}

} // namespace quorlin::tolven
