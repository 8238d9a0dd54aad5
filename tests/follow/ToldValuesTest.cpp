/*
 * Compares shown parameter texts, places a told value on a copy's 0 to 1 range, words the summary
 * of what was set, and picks out rows and numeric ids, all without a plug-in. Placement is fed
 * small functions that turn a position into the text a copy would show, which lets a test choose
 * whether the linear guess fits, halving has to search, or no position can be found. Most checks
 * are tables of inputs and expected results, and the tests share no state.
 */
#include "follow/ToldValues.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
// The range is in the DAW's own units: 25 within 0 to 100 has the linear position 0.25.
LiveParamRow told (double value, double min, double max, const juce::String& text)
{
    LiveParamRow row;
    row.name = "Knob";
    row.value = value;
    row.min = min;
    row.max = max;
    row.text = text;
    return row;
}

// A copy that shows its position as a whole percentage.
juce::String percentAt (float position)
{
    // Rounding gives a span of positions the same text: about 0.365 to 0.375 all show "37 %". A
    // search may stop anywhere in that span, hence the tolerance of 0.006 on positions below.
    return juce::String (juce::roundToInt (position * 100.0f)) + " %";
}
} // namespace

TEST (PlaceToldValue, ShownTextsCompareByNumberUnitAndStep)
{
    struct Case
    {
        const char* first;
        const char* second;
        // 0 means the same, 1 different, and 2 that the texts can't be compared, as with other
        // units, a missing number or two blank texts.
        int expected;
    };
    // With one decimal the larger step is 0.1, so up to 0.06 counts as equal: -6.04 against -6.0
    // is 0.04 apart and passes, -6.2 is 0.2 apart and doesn't.
    const Case cases[] = {
        {"1.5 kHz", "1500 Hz", 0}, // both 1500 with the unit hz
        {"ON", "on", 0},
        {"0.50", "0.5", 0},
        {"-6.04 dB", "-6.0 dB", 0}, // within 0.6 of the larger step
        {"-6.2 dB", "-6.0 dB", 1},
        {"1", "2", 1},
        {"12 ms", "12 %", 2}, // different units can't be compared
        {"-3.0 dB", "-inf dB", 2},
        {"", "1 dB", 2},
        {"  ", "  ", 2},
    };

    for (const auto& c : cases)
        EXPECT_EQ (compareShownTexts (c.first, c.second), c.expected) << c.first << " / " << c.second;
}

TEST (PlaceToldValue, OutcomesOverTheirEdgeCases)
{
    struct Case
    {
        const char* what;
        LiveParamRow row;
        // The copy's position before placing, which comes back as it was when the value is
        // unplaced or the text already fits.
        float present;
        bool textFirst;
        PlaceOutcome outcome;
        float position;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // In the halving case the linear position 0.9 shows "90 %", not the told "37 %", so the search
    // has to find 0.37. With "12 ms" the copy shows "12 %", which can't be compared, so the linear
    // 0.12 stands.
    const Case cases[] = {
        {"the copy shows the DAW's text at the linear position", told (25.0, 0.0, 100.0, "25 %"), 0.9f, false,
         PlaceOutcome::linear, 0.25f},
        {"unreadable texts fall back on the linear position", told (40.0, 0.0, 100.0, "forty"), 0.9f, false,
         PlaceOutcome::linear, 0.4f},
        {"other units can't tell, so linear", told (12.0, 0.0, 100.0, "12 ms"), 0.9f, false, PlaceOutcome::linear, 0.12f},
        {"halving finds where the copy shows the text", told (0.9, 0.0, 1.0, "37 %"), 0.0f, false, PlaceOutcome::halved,
         0.37f},
        {"text first: the copy shows it already", told (0.9, 0.0, 1.0, "50 %"), 0.5f, true, PlaceOutcome::unchanged, 0.5f},
        {"a value that is not a number", told (nan, 0.0, 1.0, "50 %"), 0.2f, false, PlaceOutcome::unplaced, 0.2f},
        {"no width", told (1.0, 1.0, 1.0, "50 %"), 0.2f, false, PlaceOutcome::unplaced, 0.2f},
        {"a range upside down", told (1.0, 2.0, 1.0, "50 %"), 0.2f, false, PlaceOutcome::unplaced, 0.2f},
    };

    for (const auto& c : cases)
    {
        const auto [outcome, position] = placeToldValue (c.row, c.present, percentAt, c.textFirst);
        EXPECT_EQ (outcome, c.outcome) << c.what;
        EXPECT_NEAR (position, c.position, 0.006f) << c.what;
    }
}

TEST (PlaceToldValue, ATextNoPositionShowsIsUnplacedEvenAfterThirtyHalvings)
{
    int asked = 0;
    // Jumps from 10 dB to 20 dB: 15 dB is never shown, however close the halving comes.
    const auto steps = [&asked] (float position)
    {
        ++asked;
        return juce::String (position < 0.5f ? "10 dB" : "20 dB");
    };

    // The linear position 0.9 shows 20 dB and the ends show 10 and 20 dB, so 15 dB seems to lie
    // between them and the halving runs to its limit.
    const auto [outcome, position] = placeToldValue (told (0.9, 0.0, 1.0, "15 dB"), 0.3f, steps, false);
    EXPECT_EQ (outcome, PlaceOutcome::unplaced);
    // Exactly the present position, so a copy set from this result wouldn't move.
    EXPECT_EQ (position, 0.3f);
    EXPECT_EQ (asked, 3 + 30); // the linear position, both ends, then thirty middles

    // A falling copy is halved the other way.
    const auto falling = [] (float position) { return juce::String (juce::roundToInt ((1.0f - position) * 100.0f)) + " %"; };
    // The linear position 0 shows "100 %" here, and "30 %" is shown at 0.7.
    const auto [fell, at] = placeToldValue (told (0.0, 0.0, 1.0, "30 %"), 0.0f, falling, false);
    EXPECT_EQ (fell, PlaceOutcome::halved);
    EXPECT_NEAR (at, 0.7f, 0.006f);

    // "-inf dB" at 0 has no number: the DAW's "-3.0 dB" can't be placed.
    const auto level = [] (float position)
    {
        return position <= 0.0f ? juce::String ("-inf dB") : juce::String (20.0 * std::log10 (position), 1) + " dB";
    };
    // The linear position is 57 / 66, about 0.86, where the copy shows "-1.3 dB". That is a
    // readable mismatch, so the linear position isn't taken as a fallback either.
    EXPECT_EQ (placeToldValue (told (-3.0, -60.0, 6.0, "-3.0 dB"), 1.0f, level, false).first, PlaceOutcome::unplaced);
}

TEST (SummaryLines, TheSetTailAndTheRowTests)
{
    EXPECT_EQ (setSummary ({}, 3), ": the copy had them all already.");
    EXPECT_EQ (setSummary ({}, 0), ".");
    EXPECT_EQ (setSummary ({"A 0.00 to 1.00"}, 1), ": 1 set (A 0.00 to 1.00).");
    // Four entries are spelled out and the rest counted: 6 - 4 = 2 more.
    EXPECT_EQ (setSummary ({"a", "b", "c", "d", "e", "f"}, 6), ": 6 set (a, b, c, d, and 2 more).");
    EXPECT_EQ (changeEntry ("  Gain  ", 0.25f, 0.5f), "Gain 0.25 to 0.50");
    // A long name is cut to 48 characters before the values are added.
    EXPECT_EQ (changeEntry (juce::String::repeatedString ("x", 60), 0.0f, 1.0f),
               juce::String::repeatedString ("x", 48) + " 0.00 to 1.00");

    LiveParamRow cc, gain, bypass;
    cc.name = "  midi cc 7";
    gain.name = "Gain";
    // Blanks around the word and the tab inside it must not hide the bypass row.
    bypass.name = " By\tpass ";
    EXPECT_TRUE (isMidiCcRow (cc));
    EXPECT_FALSE (isMidiCcRow (gain));
    EXPECT_EQ (withoutMidiCcRows ({cc, gain, cc}).size(), 1u);
    const std::vector<LiveParamRow> rows{gain, bypass};
    // The result points into the vector passed in, so that vector has to outlive it; hence the
    // named one here.
    EXPECT_EQ (bypassRowOf (rows), &rows[1]);
    EXPECT_EQ (bypassRowOf ({gain}), nullptr);
}

TEST (PluginCopyIndexIds, OnlyDigitTextsUpToTheLargestUnsignedAreVst3Ids)
{
    EXPECT_EQ (numericParameterId ("0"), 0u);
    EXPECT_EQ (numericParameterId ("4294967295"), 4294967295u);
    // One more than 32 bits hold: wrapped, it would become 0 and pass for the id "0".
    EXPECT_EQ (numericParameterId ("4294967296"), std::nullopt);
    EXPECT_EQ (numericParameterId ("10000000000"), std::nullopt); // eleven digits
    // The value would be 1, but eleven digits are refused whatever they amount to.
    EXPECT_EQ (numericParameterId ("00000000001"), std::nullopt);
    EXPECT_EQ (numericParameterId ("-1"), std::nullopt);
    EXPECT_EQ (numericParameterId ("gain"), std::nullopt);
    EXPECT_EQ (numericParameterId (""), std::nullopt);
}
