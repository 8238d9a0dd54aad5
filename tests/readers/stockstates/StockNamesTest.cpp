/*
 * Checks the lookups that turn a Logic type and variant, or a Cubase class id, into a device name,
 * and a Logic type and variant into its parameter rows. A lookup that finds nothing gives an empty
 * name or an empty list. Each row carries the index of its parameter, which is separate from its
 * place in the list.
 */
#include "readers/stockstates/StockDeviceNames.h"
#include "readers/stockstates/StockParamNames.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorlin::tolven;

TEST (StockNames, LogicTypesAndVariants)
{
    // The variant is part of the key: type 147 is "Tape Delay" at 0 and "Echo" at 0x21. An unknown
    // variant such as 0x22 gives no name and does not fall back to variant 0.
    const struct
    {
        int type;
        int variant;
        const char* name;
    } cases[] = {
        {147, 0, "Tape Delay"},      {147, 0x21, "Echo"},      {147, 0x22, ""}, {152, 0x22, "Microphaser"},
        {152, 0, "Phaser"},          {151, 0, "PlatinumVerb"}, {153, 0, ""},    {236, 0, "Channel EQ"},
        {243, 0, "Linear Phase EQ"}, {291, 0, "DeEsser 2"},    {154, 1, ""},    {-1, 0, ""},
    };

    for (const auto& c : cases)
        EXPECT_EQ (logicStockDeviceName (c.type, c.variant), c.name) << c.type << "/" << c.variant;
}

TEST (StockNames, CubaseClassIdsCompareWithoutLetterCaseButExactly)
{
    // Letter case is ignored, but braces and hyphens are not stripped, so a caller has to pass the
    // 32 hex digits bare.
    EXPECT_EQ (cubaseStockDeviceName ("297ba567d83144e1ae921def07b41156"), "Channel EQ");
    EXPECT_EQ (cubaseStockDeviceName ("{297BA567-D831-44E1-AE92-1DEF07B41156}"), "");
    EXPECT_EQ (cubaseStockDeviceName ("297BA567-D831-44E1-AE92-1DEF07B41156"), "");

    for (const auto* id : {"75FD13A528D24880982197D541BC582A", "464DF4539C164C03869900DF86BD887F"})
        EXPECT_EQ (cubaseStockDeviceName (id), "DeEsser");
    for (const auto* id : {"44A0C349905B45D0B97C72D2C6F5B565", "D5376CF1351C4E45B3170016D89E4D70"})
        EXPECT_EQ (cubaseStockDeviceName (id), "Maximizer");

    // The strip lookup knows its own set of ids: it shares the DeEsser and Maximizer ids with the
    // device lookup, yet the Channel EQ id gives nothing here.
    EXPECT_EQ (cubaseStripDeviceName ("464df4539c164c03869900df86bd887f"), "DeEsser");
    EXPECT_EQ (cubaseStripDeviceName ("D5376CF1351C4E45B3170016D89E4D70"), "Maximizer");
    EXPECT_EQ (cubaseStripDeviceName ("12597CCB1D564942AEE0817D1223C384"), "Tape Saturation");
    EXPECT_EQ (cubaseStripDeviceName ("297BA567D83144E1AE921DEF07B41156"), "");
    EXPECT_EQ (stripDeviceName ("Tape Saturation"), "Tape Saturation (strip)");
}

TEST (StockNames, EveryNamedLogicTypeListsItsRowsOnceEach)
{
    // A type can have a name and still no rows: 151 is "PlatinumVerb" above and expects 0 here.
    const struct
    {
        int type;
        int variant;
        size_t rows;
    } cases[] = {
        {145, 0, 4},    {146, 0, 5},  {147, 0, 18}, {147, 0x21, 5}, {148, 0, 25}, {150, 0, 12}, {152, 0, 16},
        {152, 0x22, 4}, {154, 0, 18}, {156, 0, 9},  {161, 0, 14},   {179, 0, 14}, {181, 0, 18}, {185, 0, 7},
        {193, 0, 5},    {194, 0, 46}, {197, 0, 4},  {199, 0, 7},    {236, 0, 35}, {243, 0, 35}, {284, 0, 21},
        {285, 0, 16},   {286, 0, 15}, {287, 0, 47}, {291, 0, 7},    {151, 0, 0},  {166, 0, 0},  {147, 0x22, 0},
    };

    for (const auto& c : cases)
    {
        const auto rows = stockParameterNames (c.type, c.variant);
        EXPECT_EQ (rows.size(), c.rows) << c.type << "/" << c.variant;

        // Sets drop duplicates, so each matches the row count only if no index and no name
        // repeats. Gaps between indices are allowed.
        std::set<int> indices;
        std::set<juce::String> names;
        for (const auto& row : rows)
        {
            indices.insert (row.index);
            names.insert (row.name);
            EXPECT_TRUE (juce::StringArray ({"", "%", "Hz", "kHz", "dB", "ms", "s"}).contains (row.unit)) << row.name;
        }
        EXPECT_EQ (indices.size(), rows.size()) << c.type;
        EXPECT_EQ (names.size(), rows.size()) << c.type;
    }
}

TEST (StockNames, RuleRowsLandOnTheirIndices)
{
    // Looks up variant 0 only and gives -1 for a name that is not listed, so a renamed row fails
    // the comparison.
    const auto indexOf = [] (int type, const char* name)
    {
        for (const auto& row : stockParameterNames (type, 0))
            if (row.name == name)
                return row.index;
        return -1;
    };

    EXPECT_EQ (indexOf (236, "Low Cut Slope"), 3);
    EXPECT_EQ (indexOf (236, "Peak 2 Gain"), 15);
    EXPECT_EQ (indexOf (236, "High Cut Q-Factor"), 32);
    EXPECT_EQ (indexOf (243, "Gain-Q Couple Mode"), 43);
    EXPECT_EQ (indexOf (194, "Reduction 1"), 38);
    EXPECT_EQ (indexOf (194, "Monitor Band 1"), 46);
    EXPECT_EQ (indexOf (194, "Bypass 1"), 53);
    EXPECT_EQ (indexOf (194, "Reduction 4"), 5);
    EXPECT_EQ (indexOf (194, "Bypass 4"), 50);

    // The list is not ordered by index: "Reduction 1" is the seventh row but has index 38. Code
    // that reads values must use the row's index, not its position.
    const auto multipressor = stockParameterNames (194, 0);
    EXPECT_EQ (multipressor[6].name, "Reduction 1");
    EXPECT_EQ (multipressor[6].unit, "dB");
}
