/*
 * Checks the stock parameter pages looked up by plug-in name: how a name folds to a key, what each
 * page holds and how a row prints. Each page carries rows plus two lists of row names, documented
 * and readOff, and the tests hold those lists to the rows of the same page. One shared list of
 * names drives both the structural check and the golden listing, so a page left out of it is
 * covered by neither.
 */
#include "readers/stockstates/ProToolsStockPages.h"

#include "../ReaderTestFiles.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorlin::tolven;

namespace
{
// The order here is the order of the golden listing, and the count must match the number of
// distinct keys expected further down.
const char* const pageNames[] = {
    "EQ3 1-Band",
    "EQ3 7-Band",
    "Dyn3 Compressor/Limiter",
    "Dyn3 De-Esser",
    "Dyn3 Expander/Gate",
    "D-Verb",
    "Mod Delay III",
    "Channel Strip",
    "Pro Compressor",
    "Pro Limiter",
    "BF-76",
    "Maxim",
    "AIR Chorus",
    "AIR Ensemble",
    "AIR Flanger",
    "AIR Phaser",
    "AIR Dynamic Delay",
    "AIR Reverb",
    "AutoPan",
};

// Every page as its rows' texts, and its two lists, one line each.
juce::String pageListing()
{
    juce::String text;

    for (const auto* name : pageNames)
    {
        const auto page = proToolsStockParams (name);
        text << "[" << proToolsStockKey (name) << "] " << name << "\n";
        for (const auto& row : page.rows)
            text << "  " << stockRowText (row) << "\n";
        // An empty list still writes its label and the space after it, so the golden file has to
        // keep that trailing space.
        text << "  documented: " << page.documented.joinIntoString ("; ") << "\n";
        text << "  read off: " << page.readOff.joinIntoString ("; ") << "\n";
    }

    return text;
}
} // namespace

TEST (PtStockPages, KeysFoldSpellingsOfOnePage)
{
    // The folding has no single direction for numerals: "EQ III" becomes "eq3", while "Mod Delay
    // 3" becomes "moddelayiii". Case, spaces, hyphens and slashes drop out, and so does a leading
    // "Avid".
    const struct
    {
        const char* name;
        const char* key;
    } cases[] = {
        {"EQ3 7-Band", "eq37band"},
        {"EQ III 7-Band", "eq37band"},
        {"EQ III 1-Band", "eq31band"},
        {"Mod Delay 3", "moddelayiii"},
        {"Mod Delay III", "moddelayiii"},
        {"Avid Pro Compressor", "procompressor"},
        {"D Verb", "dverb"},
        {"d-verb", "dverb"},
        {"Dyn3 Compressor/Limiter", "dyn3compressorlimiter"},
        {"", ""},
    };

    for (const auto& c : cases)
        EXPECT_EQ (proToolsStockKey (c.name), c.key) << c.name;
}

TEST (PtStockPages, SpellingsFindTheSamePageAndUnknownNamesNone)
{
    EXPECT_EQ (proToolsStockParams ("Avid Pro Compressor").rows.size(),
               proToolsStockParams ("Pro Compressor").rows.size());
    EXPECT_EQ (proToolsStockParams ("EQ III 1-Band").rows.size(), 4u);
    EXPECT_EQ (proToolsStockParams ("D Verb").rows.front().name, "Algorithm");
    EXPECT_EQ (proToolsStockParams ("Mod Delay 3").rows.size(), 6u);

    // Near misses must not fall back to a related page: "Mod Delay" lacks the numeral, and "Avid"
    // is a bare prefix. An unknown name gives an empty page, not an error.
    for (const auto* name : {"Mod Delay", "Mod Delay 2", "Lo-Fi", "Avid"})
    {
        const auto page = proToolsStockParams (name);
        EXPECT_TRUE (page.rows.empty()) << name;
        EXPECT_TRUE (page.documented.isEmpty()) << name;
        EXPECT_TRUE (page.readOff.isEmpty()) << name;
    }
}

TEST (PtStockPages, EveryPageIsWholeAndNamesOnlyItsOwnRows)
{
    const std::set<juce::String> units{"", "Hz", "dB", "dB/oct", ":1", "ms", "s", "%", "deg", "beats", "BPM", "dBTP"};
    std::set<juce::String> keys;

    for (const auto* name : pageNames)
    {
        const auto page = proToolsStockParams (name);
        // Two names folding to one key would leave the set smaller than the list, which the size
        // check after the loop catches.
        keys.insert (proToolsStockKey (name));
        ASSERT_FALSE (page.rows.empty()) << name;

        std::set<juce::String> rowNames;
        for (const auto& row : page.rows)
        {
            // Row names must be unique within a page because the two lists refer to rows by name
            // alone.
            EXPECT_TRUE (rowNames.insert (row.name).second) << name << ": " << row.name;
            EXPECT_EQ (units.count (row.unit), 1u) << name << ": " << row.unit;
        }

        // A documented entry may carry a note after its row's name, so "Ratio (note)" is looked up
        // as "Ratio". Entries in readOff have to equal the row's name exactly.
        for (const auto& entry : page.documented)
            EXPECT_EQ (rowNames.count (entry.upToFirstOccurrenceOf (" (", false, false)), 1u) << name << ": " << entry;
        for (const auto& entry : page.readOff)
            EXPECT_EQ (rowNames.count (entry), 1u) << name << ": " << entry;
    }

    EXPECT_EQ (keys.size(), 19u);
    EXPECT_EQ (proToolsStockParams ("EQ3 7-Band").rows.size(), 29u);
    EXPECT_EQ (proToolsStockParams ("Channel Strip").rows.size(), 45u);
    EXPECT_EQ (proToolsStockParams ("AIR Reverb").readOff.size(), 16);
    EXPECT_EQ (proToolsStockParams ("Channel Strip").readOff.size(), 11);
}

TEST (PtStockPages, RowTexts)
{
    // Large values print as whole numbers and small ones with up to two decimals, without trailing
    // zeros. Exact halves go to the even neighbour: 100.5 gives 100, 101.5 gives 102 and 0.125
    // gives 0.12. A value that rounds to zero loses its minus sign, so -0.001 prints as 0.
    const struct
    {
        const char* name;
        double value;
        const char* unit;
        const char* text;
    } cases[] = {
        {"HF Cut", 15100, "Hz", "HF Cut 15100 Hz"},
        {"Decay", 4.5, "s", "Decay 4.5 s"},
        {"Cmp Attack", 0.1, "ms", "Cmp Attack 0.1 ms"},
        {"Threshold", -24, "dB", "Threshold -24 dB"},
        {"HF Only", 0, "", "HF Only 0"},
        {"Frequency", 1000.4, "Hz", "Frequency 1000 Hz"},
        {"Frequency", 1000.6, "Hz", "Frequency 1001 Hz"},
        {"Mix", 99.999, "%", "Mix 100 %"},
        {"Ratio", 3, ":1", "Ratio 3 :1"},
        {"Rate", 0.5, "Hz", "Rate 0.5 Hz"},
        {"Size", 2.0, "", "Size 2"},
        {"Gain", 100.5, "dB", "Gain 100 dB"},
        {"Gain", 101.5, "dB", "Gain 102 dB"},
        {"Gain", -100.5, "dB", "Gain -100 dB"},
        {"Gain", -0.001, "dB", "Gain 0 dB"},
        {"Q", 0.125, "", "Q 0.12"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (stockRowText ({c.name, c.value, {}, c.unit}), c.text);
}

TEST (PtStockPages, MatchTheGoldenListing)
{
    const auto golden = test::readerTestData ("protools/stock-pages.txt");
    // A missing file would load as an empty string, so this stops first and shows the path.
    ASSERT_TRUE (golden.existsAsFile()) << golden.getFullPathName();
    EXPECT_EQ (pageListing(), golden.loadFileAsString());
}
