/*
 * Checks how a parameter's value is recovered from a LiveParamRow, either from the text shown to
 * the user or from its raw number and range. The role decides which forms of text are accepted and
 * what unit the result has, and a text that doesn't fit its role gives no value instead of a
 * guess. The number parser beneath must give the same result whatever the process locale is.
 */
#include "stockdevices/live/ParamRows.h"
#include "stockdevices/live/NumberText.h"
#include "tests/support/ProcessLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

namespace
{
struct ShownCase
{
    const char* text;
    ParamRole role;
    std::optional<double> value;
};

// Results are in Hz, dB, milliseconds, fractions of 1, or sixteenths. Infinity becomes a finite
// number: -1000 for decibels and 1e9 for ratios. For note lengths "1/4" is 4 sixteenths, dotted 4
// * 1.5 = 6 and triplet 4 * 2 / 3. The literal with the Unicode minus is split because the hex
// escape would otherwise take in the 6 that follows.
const ShownCase shownCases[] = {
    {"2.50 kHz", ParamRole::frequency, 2500},
    {"120 Hz", ParamRole::frequency, 120},
    {"0 Hz", ParamRole::frequency, std::nullopt},
    {"5 k", ParamRole::frequency, std::nullopt},
    {"-inf dB", ParamRole::decibels, -1000},
    {" - INF  dB", ParamRole::decibels, -1000},
    {"0.0 dB", ParamRole::decibels, 0},
    {"\xe2\x88\x92"
     "6,5 dB",
     ParamRole::decibels, -6.5},
    {"3 %", ParamRole::decibels, std::nullopt},
    {"1.20 s", ParamRole::time, 1200},
    {"12.0 ms", ParamRole::time, 12},
    {"2 sec", ParamRole::time, 2000},
    {"12", ParamRole::time, std::nullopt},
    {"-3 ms", ParamRole::time, std::nullopt},
    {"50 %", ParamRole::percent, 0.5},
    {"inf : 1", ParamRole::ratio, 1e9},
    {"4.00 : 1", ParamRole::ratio, 4},
    {"4 : 2", ParamRole::ratio, std::nullopt},
    {"0.5 : 1", ParamRole::ratio, std::nullopt},
    {"4 : 1a", ParamRole::ratio, std::nullopt},
    {"1 : 4", ParamRole::ratioOneTo, 4},
    {"1 : inf", ParamRole::ratioOneTo, 1e9},
    {"1 : 0", ParamRole::ratioOneTo, std::nullopt},
    {"0.7", ParamRole::plain, 0.7},
    {"0.7 x", ParamRole::plain, std::nullopt},
    {"1e7", ParamRole::plain, std::nullopt},
    {"10000000", ParamRole::plain, std::nullopt},
    {"1/16", ParamRole::sixteenths, 1},
    {"1/4", ParamRole::sixteenths, 4},
    {"1/4 d", ParamRole::sixteenths, 6},
    {"1/8.", ParamRole::sixteenths, 3},
    {"1/4t", ParamRole::sixteenths, 8.0 / 3.0},
    {"3/16", ParamRole::sixteenths, 3},
    {"16", ParamRole::sixteenths, 16},
    {"65", ParamRole::sixteenths, std::nullopt},
    {"1/256", ParamRole::sixteenths, std::nullopt},
    {"0/4", ParamRole::sixteenths, std::nullopt},
    {"On", ParamRole::onOff, 1},
    {"off", ParamRole::onOff, 0},
    {"1", ParamRole::onOff, std::nullopt},
    {"Peak", ParamRole::choice, std::nullopt},
    {"C", ParamRole::pan, 0},
    {"50L", ParamRole::pan, -0.5},
    {"100R", ParamRole::pan, 1},
    {"101R", ParamRole::pan, std::nullopt},
    {"R", ParamRole::pan, std::nullopt},
    {"", ParamRole::plain, std::nullopt},
};
} // namespace

TEST (ShownText, EachRoleReadsItsOwnForm)
{
    for (const auto& c : shownCases)
    {
        // Wrapped as UTF-8 because one of the texts holds a minus sign outside ASCII.
        const auto value = valueFromShownText (juce::CharPointer_UTF8 (c.text), c.role);
        ASSERT_EQ (value.has_value(), c.value.has_value()) << c.text << " role " << int (c.role);
        if (c.value)
        {
            EXPECT_NEAR (*value, *c.value, 1e-9) << c.text;
        }
    }
}

TEST (ShownText, NumbersReadTheSameInAnyLocale)
{
    // German writes decimals with a comma, so a parser that followed the locale would misread
    // "0.25".
    test::ProcessLocale locale;
    ASSERT_TRUE (locale.useGermanUtf8());
    double step = 0.0;
    juce::String unit;
    EXPECT_EQ (parseNumberText (" 2,5 kHz", &step, &unit), 2500.0);
    EXPECT_EQ (unit, "hz");
    // The step is the worth of the last digit shown: one decimal is 0.1, times 1000 for the k,
    // gives 100. The k is counted into the number and dropped from the unit here, but "kilo" below
    // stays a unit and leaves the 3 alone.
    EXPECT_DOUBLE_EQ (step, 100.0);
    EXPECT_EQ (parseNumberText ("0.25 Sec", &step, &unit), 0.25);
    EXPECT_EQ (unit, "sec");
    EXPECT_DOUBLE_EQ (step, 0.01);
    EXPECT_EQ (parseNumberText ("k Hz"), std::nullopt);
    EXPECT_EQ (parseNumberText ("-."), std::nullopt);
    EXPECT_EQ (parseNumberText ("3 kilo", nullptr, &unit), 3.0);
    EXPECT_EQ (unit, "kilo");
}

TEST (RowRange, SwitchesAndMenusFromTheRawRange)
{
    LiveParamRow row;
    row.min = 0.0;
    row.max = 2.0;
    // Halfway between two entries, so the menu index rounds up to 2. A switch is on above the
    // middle of its range, which is 1.0 here, and a value exactly on the middle is off.
    row.value = 1.5;
    EXPECT_EQ (valueFromRowRange (row, ParamRole::choice), 2.0);
    EXPECT_EQ (valueFromRowRange (row, ParamRole::sixteenths), 2.0);
    EXPECT_EQ (valueFromRowRange (row, ParamRole::onOff), 1.0);
    row.value = 1.0;
    EXPECT_EQ (valueFromRowRange (row, ParamRole::onOff), 0.0);
    // Past the range, so it is held at the maximum.
    row.value = 7.0;
    EXPECT_EQ (valueFromRowRange (row, ParamRole::choice), 2.0);
    EXPECT_FALSE (valueFromRowRange (row, ParamRole::percent).has_value());

    // A range without width, one as wide as 2e7 and a NaN value must each give no value.
    row.max = row.min;
    EXPECT_FALSE (valueFromRowRange (row, ParamRole::choice).has_value());
    row.max = 2e7;
    EXPECT_FALSE (valueFromRowRange (row, ParamRole::choice).has_value());
    row.max = 2.0;
    row.value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE (valueFromRowRange (row, ParamRole::onOff).has_value());

    row.name = "My Decay";
    EXPECT_EQ (shownNameOf (row), "My Decay");
    // Once an original name is there it wins over the name the row goes by.
    row.originalName = "Decay Time";
    EXPECT_EQ (shownNameOf (row), "Decay Time");
}
