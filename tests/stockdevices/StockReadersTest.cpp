#include "stockdevices/internal/TextReaders.h"
#include "tests/support/ProcessLocale.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

using namespace quorlin::tolven;
using namespace quorlin::tolven::stockrows;

namespace
{
struct ReaderCase
{
    TextReader reader;
    const char* readerName;
    const char* text;
    std::optional<double> value;
};

const ReaderCase readerCases[] = {
    {dbFromText, "db", "-inf dB", -1000},
    {dbFromText, "db", " -INF", -1000},
    {dbFromText, "db", "-inf", -1000},
    {dbFromText, "db", "-6.0 dB", -6},
    {dbFromText, "db", "-6 Hz", {}},
    {dbFromText, "db", "", {}},
    {dbFromText, "db", "1e400", {}},
    {hzFromText, "hz", "2500 Hz", 2500},
    {hzFromText, "hz", "-20 Hz", {}},
    {hzFromText, "hz", "2.5 kHz", 2500},
    {msFromText, "ms", "1.2 s", 1200},
    {msFromText, "ms", "250 sec", 250000},
    {msFromText, "ms", "35 ms", 35},
    {msFromText, "ms", "35 us", {}},
    {percentFromText, "percent", "50 %", 50},
    {plainFromText, "plain", "0.7", 0.7},
    {plainFromText, "plain", "0.7 x", {}},
    {plainFromText, "plain", "1000000000000", {}},
    {semitonesFromText, "semitones", "-3 st", -3},
    {ratioFromText, "ratio", "4:1", 4},
    {ratioFromText, "ratio", "inf:1", 1e9},
    {ratioFromText, "ratio", "3 : 2", 1.5},
    {ratioFromText, "ratio", "2:0", {}},
    {ratioFromText, "ratio", "4", 4},
    {ratioFromText, "ratio", "", {}},
    {ratioFromText, "ratio", "1:inf", {}},
    {switchFromText, "switch", "Bypassed", 1},
    {switchFromText, "switch", "Normal", 0},
    {switchFromText, "switch", "  Enabled ", 1},
    {switchFromText, "switch", "0.7", 1},
    {switchFromText, "switch", "0.2", 0},
    {switchFromText, "switch", "maybe", {}},
    {ratioNumberFromText, "ratioNumber", "inf", 1e9},
};

void checkReaders()
{
    for (const auto& c : readerCases)
        EXPECT_EQ (c.reader (c.text), c.value) << c.readerName << " of \"" << c.text << "\"";
    EXPECT_FALSE (plainFromText (juce::String::repeatedString ("9", 4096)));
    EXPECT_TRUE (isMinusInfText (" - INF dB"));
}
} // namespace

TEST (StockReaders, UnitTextsAsTables)
{
    checkReaders();
}

TEST (StockReaders, UnitTextsUnderAGermanLocale)
{
    test::ProcessLocale locale;
    if (!locale.useGermanUtf8())
        GTEST_SKIP() << "no German locale could be made here";
    checkReaders();
}

// Generated texts of a number and a unit read as std::from_chars reads the number.
TEST (StockReaders, GeneratedUnitTextsAgreeWithFromChars)
{
    std::mt19937 random (44);
    std::uniform_real_distribution<double> magnitude (-6.0, 11.0);
    std::uniform_int_distribution<int> decimals (0, 6), unitPick (0, 4);
    const char* units[] = {"", " dB", "ms", " Hz", " %"};
    for (int i = 0; i < 2000; ++i)
    {
        const double value = std::pow (10.0, magnitude (random)) * (i % 2 == 0 ? 1 : -1);
        char digits[64];
        const auto end =
            std::to_chars (digits, digits + sizeof (digits), value, std::chars_format::fixed, decimals (random));
        const std::string number (digits, end.ptr);
        double expected = 0;
        std::from_chars (number.data(), number.data() + number.size(), expected);

        const int unit = unitPick (random);
        const auto text = juce::String (number) + units[unit];
        SCOPED_TRACE (text);
        const auto db = dbFromText (text);
        if (unit == 0 || unit == 1)
        {
            ASSERT_TRUE (db);
            EXPECT_DOUBLE_EQ (*db, expected);
        }
        else
            EXPECT_FALSE (db);
        EXPECT_EQ (plainFromText (text).has_value(), unit == 0);
        if (unit == 2 || unit == 0)
        {
            EXPECT_EQ (msFromText (text).has_value(), expected >= 0);
        }
    }
}

TEST (StockReaders, PatternsAndReaperNames)
{
    DawDeviceMapping row;
    addParamPatternsReading (row, {"Gain", "Freq"}, dbFromText);
    addTextParamPatterns (row, {"Type"});
    ASSERT_EQ (row.params.size(), 3u);
    EXPECT_FALSE (row.params[0].readNumber);
    EXPECT_EQ (row.params[1].fromText ("-inf"), -1000.0);
    EXPECT_EQ (row.params[2].role, 8);
    EXPECT_FALSE (row.params[2].readNumber);
    EXPECT_FALSE (row.params[2].fromText);

    LiveParamRow wet;
    wet.name = "Wet";
    wet.text = "42";
    EXPECT_EQ (reaperShownName (wet), "Mix");
    wet.text = "42 %";
    EXPECT_EQ (reaperShownName (wet), "Wet");
    wet.text = "";
    EXPECT_EQ (reaperShownName (wet), "Wet");

    auto name = reaEqParamName ("Freq-Low Shelf");
    EXPECT_TRUE (name.ok);
    EXPECT_EQ (name.kind, "Freq");
    EXPECT_EQ (name.band, 1);
    EXPECT_EQ (name.rest, "Low Shelf");
    name = reaEqParamName ("gain-2 Band");
    EXPECT_TRUE (name.ok);
    EXPECT_EQ (name.kind, "Gain");
    EXPECT_EQ (name.band, 2);
    EXPECT_EQ (name.rest, "Band");
    EXPECT_FALSE (reaEqParamName ("Q-1").ok);
    EXPECT_FALSE (reaEqParamName ("Freq-0 Band").ok);

    EXPECT_EQ (reaEqBandTypeIndex ("Band (alt)"), 9);
    EXPECT_EQ (reaEqBandTypeIndex (" Notch "), 6);
    EXPECT_EQ (reaEqBandTypeIndex ("notch"), -1);
}
