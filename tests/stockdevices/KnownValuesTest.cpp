/*
 * Checks how stored device parameters are read back and turned into effect settings. Names are
 * reduced to keys, a reader looks those keys up in a parameter memory, and small helpers convert,
 * limit or skip what it finds. A missing number comes back as an empty optional and a missing text
 * as an empty string, so a missing number stays distinct from zero. Tests on the fixture fill the
 * memory by hand and must write its keys in reduced form.
 */
#include "stockdevices/live/KnownValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

TEST (ParamKey, LowerCaseWithoutBlanksAnywhere)
{
    // Only blanks and capitals go; the slash stays, so "Dry / Wet" and "Dry Wet" have different
    // keys.
    EXPECT_EQ (paramKey (" Dry / Wet\t"), "dry/wet");
    EXPECT_EQ (paramKey ("L 16th"), "l16th");
    EXPECT_EQ (paramKey ("   "), "");
    // Names that are keys already come back as they are; any capital, blank or letter past
    // ASCII takes the full way.
    for (const auto& [name, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"band3gain", "band3gain"},
             {"", ""},
             {"eq1gainmid1", "eq1gainmid1"},
             {"Band", "band"},
             {"bandZ", "bandz"},
             {"a\tb", "ab"},
             {"\xc3\x84hnlich Gain", "\xc3\xa4hnlichgain"}})
        EXPECT_EQ (paramKey (juce::String::fromUTF8 (name)), juce::String::fromUTF8 (key)) << name;
    // This stricter key drops punctuation as well: "1/8 Dotted!" loses its slash, blank and
    // exclamation mark.
    EXPECT_EQ (letterDigitKey ("Ping Pong"), "pingpong");
    EXPECT_EQ (letterDigitKey ("1/8 Dotted!"), "18dotted");
}

namespace
{
struct KnownFixture : ::testing::Test
{
    // Must stay declared before the reader: members are built in declaration order, and the reader
    // is built from this memory.
    NativeParamMemory memory;
    // Sees entries the tests add or erase after it was built, so one reader serves a whole test.
    Known known{memory, 120.0};
};
} // namespace

using KnownReads = KnownFixture;

TEST_F (KnownReads, NumbersFlagsAndTexts)
{
    memory.numbers["dry/wet"] = 0.25;
    memory.numbers["half"] = 0.5;
    memory.numbers["more"] = 0.51;
    memory.texts["mode"] = "Ping Pong";
    memory.texts["mode@text"] = "Ping Pong";

    EXPECT_EQ (known.number ("DRY/WET"), 0.25);
    EXPECT_EQ (known.number ("Dry / Wet"), 0.25);
    // The hyphen is kept in the key, so this name misses the "dry/wet" entry.
    EXPECT_FALSE (known.number ("Dry-Wet").has_value());
    EXPECT_FALSE (known.number ("   ").has_value());
    // A flag is on only above one half; exactly 0.5 still reads as off.
    EXPECT_EQ (known.flag ("half"), false);
    EXPECT_EQ (known.flag ("more"), true);
    EXPECT_FALSE (known.flag ("none").has_value());
    EXPECT_EQ (known.text ("Mode"), "pingpong");
    EXPECT_EQ (known.shown ("Mode"), "Ping Pong");
    EXPECT_EQ (known.text ("Other"), "");
}

TEST_F (KnownReads, IndexRoundsHalvesAwayFromZero)
{
    // With four entries the result stays within 0 to 3: 3.5 rounds to 4 and is cut to 3, -0.6
    // rounds to -1 and is raised to 0. The huge 1e12 gives 0 instead of the top entry, as NaN
    // does.
    const std::pair<double, int> cases[] = {{2.5, 3}, {3.5, 3}, {-0.6, 0}, {1.49, 1}, {1e12, 0}, {NAN, 0}};
    for (const auto& [value, expected] : cases)
    {
        memory.numbers["x"] = value;
        EXPECT_EQ (known.index ("x", 4), expected) << value;
    }
    EXPECT_FALSE (known.index ("unknown", 4).has_value());
    EXPECT_EQ (roundedIndex (-2.5), -3);
}

TEST_F (KnownReads, ChoiceTakesTheNumberElseTheMenuIndex)
{
    const auto& list = sixteenthsChoices();
    // A stored plain number is the value itself, not a position: 6.0 comes back as 6, although
    // entry 6 of the list is 8.
    memory.numbers["l16th"] = 6.0;
    EXPECT_EQ (known.choice ("L 16th", list), 6.0);

    memory.numbers.erase ("l16th");
    // Without the plain number, the "#index" entry picks from the list after rounding and
    // limiting: 2.5 becomes 3 and gives 4, while 9 stops at the last entry, 16.
    const std::pair<double, double> indexes[] = {{6, 8}, {7, 16}, {9, 16}, {-1, 1}, {2.5, 4}};
    for (const auto& [index, expected] : indexes)
    {
        memory.numbers["l16th#index"] = index;
        EXPECT_EQ (known.choice ("L 16th", list), expected) << index;
    }
    // The index is still stored here, but an empty list has nothing to pick from.
    EXPECT_FALSE (known.choice ("L 16th", {}).has_value());
    EXPECT_FALSE (known.choice ("R 16th", list).has_value());
}

TEST_F (KnownReads, SixteenthAndSyncedTimes)
{
    // A sixteenth lasts 60000 / tempo * 0.25 ms, so 120 gives 125. The tempo is held between 20
    // and 999, and NaN counts as 120.
    const std::pair<double, double> tempos[] = {
        {120, 125}, {NAN, 125}, {10, 750}, {20, 750}, {1500, 60000.0 / 999 * 0.25}};
    for (const auto& [tempo, ms] : tempos)
        EXPECT_DOUBLE_EQ ((Known{memory, tempo}.sixteenthMs()), ms) << tempo;

    memory.numbers["lsync"] = 1.0;
    memory.numbers["l16th#index"] = 3.0;
    memory.numbers["loffset"] = 0.25;
    memory.numbers["ltime"] = 300.0;
    // Index 3 means 4 sixteenths, 4 * 125 = 500 ms, and the offset of 0.25 stretches that by a
    // quarter to 625. A null offset name leaves 500.
    EXPECT_DOUBLE_EQ (*syncedTimeMs (known, "L Sync", "L 16th", "L Offset", "L Time"), 625.0);
    EXPECT_DOUBLE_EQ (*syncedTimeMs (known, "L Sync", "L 16th", nullptr, "L Time"), 500.0);
    memory.numbers["lsync"] = 0.0;
    EXPECT_DOUBLE_EQ (*syncedTimeMs (known, "L Sync", "L 16th", "L Offset", "L Time"), 300.0);
    // Without the sync switch neither time can be chosen, so there is no result even though both
    // are stored.
    memory.numbers.erase ("lsync");
    EXPECT_FALSE (syncedTimeMs (known, "L Sync", "L 16th", "L Offset", "L Time").has_value());
}

TEST (KnownHelpers, DivisionTextsBandsAndLimits)
{
    EXPECT_EQ (divisionText ("3"), "3 / 16");
    EXPECT_EQ (divisionText ("  1/4 "), "1/4");
    EXPECT_EQ (divisionText (" "), "");

    DelayBlock delay;
    // The width is in octaves around the centre: 2 octaves put the edges one octave each way, at
    // 500 and 2000.
    putFilterBand (delay, true, 1000.0, 2.0);
    EXPECT_FLOAT_EQ (delay.lowcut, 500.0f);
    EXPECT_FLOAT_EQ (delay.highcut, 2000.0f);
    // The width stops at 12 octaves, six each way: 1000 / 64 = 15.625 and 1000 * 64 = 64000.
    putFilterBand (delay, true, 1000.0, 20.0);
    EXPECT_FLOAT_EQ (delay.lowcut, 15.625f);
    EXPECT_FLOAT_EQ (delay.highcut, 64000.0f);
    // An unknown frequency or switch leaves the earlier edges alone, whereas a switch known to be
    // off sets both to 0.
    putFilterBand (delay, true, std::nullopt, 2.0);
    EXPECT_FLOAT_EQ (delay.lowcut, 15.625f);
    putFilterBand (delay, std::nullopt, 1000.0, 2.0);
    EXPECT_FLOAT_EQ (delay.lowcut, 15.625f);
    putFilterBand (delay, false, 1000.0, 2.0);
    EXPECT_EQ (delay.lowcut, 0.0f);
    EXPECT_EQ (delay.highcut, 0.0f);

    float setting = 5.0f;
    putClamped (setting, -3.0, 0.0, 10.0);
    EXPECT_EQ (setting, 0.0f);
    // NaN and a missing value both leave the setting untouched.
    putClamped (setting, std::numeric_limits<double>::quiet_NaN(), 0.0, 10.0);
    putClamped (setting, std::nullopt, 0.0, 10.0);
    EXPECT_EQ (setting, 0.0f);
    putClamped (setting, 0.1, 0.0, 10.0);
    EXPECT_EQ (setting, 0.1f);

    EXPECT_TRUE (isUsableNumber (9999999.0));
    // The limit itself is excluded, on both sides of zero.
    EXPECT_FALSE (isUsableNumber (1e7));
    EXPECT_FALSE (isUsableNumber (-1e7));
    EXPECT_FALSE (isUsableNumber (std::numeric_limits<double>::infinity()));

    EXPECT_EQ (toneToLowpassHz (0.3), 20000.0f);
    // Tones below -1 are held at -1.
    EXPECT_EQ (toneToLowpassHz (-2.0), toneToLowpassHz (-1.0));
    EXPECT_NEAR (toneToLowpassHz (-1.0), 1015.3, 0.1);
    // Very low levels give exact silence, not the tiny 1e-10 that 10^(dB / 20) would yield.
    EXPECT_EQ (levelDbToGain (-200.0), 0.0);
    EXPECT_EQ (levelDbToGain (0.0), 1.0);
    EXPECT_NEAR (levelDbToGain (-6.0), 0.501, 0.001);

    EXPECT_EQ (scaledIfKnown (2.0, 3.0), 6.0);
    EXPECT_FALSE (scaledIfKnown (std::nullopt, 3.0).has_value());
    bool flag = true;
    setIfKnown (flag, std::nullopt);
    EXPECT_TRUE (flag);
    setIfKnown (flag, false);
    EXPECT_FALSE (flag);

    const std::vector<std::pair<const char*, int>> table{{"Low", 10}, {"High", 20}};
    // A matching name wins over the index. The index counts only when the name finds nothing, and
    // the fallback -1 follows when that is missing or out of range, as with 5 in a table of two.
    // Case matters: "high" does not match.
    EXPECT_EQ (pickByNameOrIndex ("High", 0, -1, table), 20);
    EXPECT_EQ (pickByNameOrIndex ("", 0, -1, table), 10);
    EXPECT_EQ (pickByNameOrIndex ("high", 5, -1, table), -1);
    EXPECT_EQ (pickByNameOrIndex ("Mid", std::nullopt, -1, table), -1);
}
