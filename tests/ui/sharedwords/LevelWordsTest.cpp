/*
 * Checks the texts for levels, percentages and tuning, and the mappings between slider positions
 * and whole values. The cases sit on ties, at the ends of the ranges and on values that are not
 * finite, where a change of rounding or clamping shows first.
 */
#include "ui/sharedwords/LevelWords.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
// The bytes are wrapped as UTF-8 because a plain char literal is taken as ASCII by juce::String.
// The result differs from the hyphen-minus that signedDbText uses.
juce::String minus (const char* rest)
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + rest;
}
} // namespace

TEST (LevelWords, Texts)
{
    EXPECT_EQ (signedDbText (3), "+3 dB");
    EXPECT_EQ (signedDbText (0), "0 dB");
    EXPECT_EQ (signedDbText (-12), "-12 dB") << "a plain hyphen-minus";
    EXPECT_EQ (percentOrOffText (0), "Off");
    EXPECT_EQ (percentOrOffText (-5), "Off");
    EXPECT_EQ (percentOrOffText (35), "35 %");
    EXPECT_EQ (percentOrOffText (150), "100 %");
    EXPECT_EQ (tunerReferenceText (440), "A = 440 Hz");
    // Up to 3 cents either way counts as in tune; 4 is the first value to be named.
    EXPECT_EQ (tuningText (3), "In tune");
    EXPECT_EQ (tuningText (-3), "In tune");
    EXPECT_EQ (tuningText (4), "4 cents sharp");
    EXPECT_EQ (tuningText (-12), "12 cents flat");
}

TEST (LevelWords, LimiterStepsTakeTheNearerStepOnATie)
{
    // -2 lies midway between 1 and 3 and gives 1, and -15 between 12 and 18 gives 12, so a tie
    // goes to the smaller cut. INT32_MIN is included because negating it overflows an int.
    const std::pair<int, const char*> cases[] = {
        {0, "1 dB"},  {5, "1 dB"},    {-1, "1 dB"},   {-2, "1 dB"},   {-3, "3 dB"},         {-7, "6 dB"},
        {-8, "9 dB"}, {-15, "12 dB"}, {-16, "18 dB"}, {-40, "18 dB"}, {INT32_MIN, "18 dB"}, {INT32_MAX, "1 dB"},
    };

    for (const auto& [dB, text] : cases)
        EXPECT_EQ (stepDbText (dB), minus (text)) << dB;
}

TEST (LevelWords, SliderMappings)
{
    EXPECT_EQ (fractionFromDb (-24), 0.0);
    EXPECT_EQ (fractionFromDb (12), 1.0);
    EXPECT_DOUBLE_EQ (fractionFromDb (0), 24.0 / 36.0);
    EXPECT_EQ (fractionFromDb (-30), 0.0);

    // The range is 36 dB wide: 0.625 * 36 - 24 is -1.5, which rounds to -2. Finite values outside
    // 0 to 1 are clamped, but NaN and infinity give 0 dB.
    const std::pair<double, int> db[] = {{0.5, -6},          {0.625, -2},   {-0.2, -24}, {2.0, 12},
                                         {std::nan (""), 0}, {INFINITY, 0}, {0.0, -24},  {1.0, 12}};
    for (const auto& [fraction, expected] : db)
        EXPECT_EQ (dbFromFraction (fraction), expected) << fraction;

    // Exact ties go to the even number: 12.5 gives 12 and 37.5 gives 38. As doubles, 0.005 lies
    // just above its decimal value and 0.015 just below, so both give 1. Multiplying by 100 first
    // would turn them into ties and lose that.
    const std::pair<double, int> percent[] = {{0.125, 12},        {0.375, 38}, {-1.0, 0},  {3.0, 100},
                                              {std::nan (""), 0}, {0.005, 1},  {0.015, 1}, {1.0, 100}};
    for (const auto& [fraction, expected] : percent)
        EXPECT_EQ (percentFromFraction (fraction), expected) << fraction;

    EXPECT_EQ (fractionFromPercent (150), 1.0);
    EXPECT_EQ (fractionFromPercent (-3), 0.0);
    EXPECT_EQ (fractionFromPercent (35), 0.35);
    EXPECT_EQ (levelDbSteps(), (std::vector<int>{12, 9, 6, 3, 0, -3, -6, -9, -12, -18, -24}));
    EXPECT_EQ (percentSteps().size(), 11u);
    EXPECT_EQ (percentSteps().back(), 100);
}
