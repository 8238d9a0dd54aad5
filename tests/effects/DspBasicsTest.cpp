/*
 * Checks the small helpers that the effects build on, mostly at the points where their behaviour
 * changes: limits, switch-off values, zero, NaN and infinity. Where a helper promises an exact end
 * value the test uses EXPECT_EQ, and a tolerance elsewhere, so a change that merely comes close to
 * such a value fails here.
 */
#include "effects/DspBasics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
} // namespace

TEST (DspBasics, GuardsOfRatesValuesAndLevels)
{
    // A rate has to be above 1000 to be taken; 1000 itself, 0 and NaN give 48000.
    EXPECT_EQ (effectRate (0.0), 48000.0);
    EXPECT_EQ (effectRate (1000.0), 48000.0);
    EXPECT_EQ (effectRate (std::nan ("")), 48000.0);
    EXPECT_EQ (effectRate (1000.5), 1000.5);

    EXPECT_FALSE (isFiniteFloat (notANumber));
    EXPECT_FALSE (isFiniteFloat (-inf));
    // The largest float and the smallest denormal are both finite, so only infinities and NaN may
    // be turned away.
    EXPECT_TRUE (isFiniteFloat (std::numeric_limits<float>::max()));
    EXPECT_TRUE (isFiniteFloat (std::numeric_limits<float>::denorm_min()));
    EXPECT_EQ (finiteOr (inf, 3.0f), 3.0f);

    struct Limit
    {
        double x, lo, hi, fallback, expected;
    };
    // Finite values go to the nearer limit, but NaN and infinities take the fallback: plus
    // infinity within -1 to 1 gives 0 here and not 1.
    const Limit limits[] = {{5.0, 0.0, 4.0, 1.0, 4.0},       {-1.0, 0.0, 0.99, 0.0, 0.0},
                            {0.5, 0.0, 0.99, 0.0, 0.5},      {std::nan (""), 0.0, 4.0, 1.5, 1.5},
                            {INFINITY, -1.0, 1.0, 0.0, 0.0}, {-INFINITY, 0.0, 50.0, 0.0, 0.0}};
    for (const auto& l : limits)
        EXPECT_EQ (limitOr (l.x, l.lo, l.hi, l.fallback), l.expected) << l.x;

    // The ceiling is +24 dB, and NaN counts as 0 dB, which is a gain of 1.
    EXPECT_EQ (limitedDecibels (30.0), 24.0);
    EXPECT_EQ (limitedDecibels (std::nan ("")), 0.0);
    // At -60 dB the gain is exactly 0, and just above it is the true gain, so there is a small
    // step at the floor. In the other direction zero and negative gains give -1000 instead of the
    // logarithm's infinity or NaN.
    EXPECT_EQ (decibelsToGainOrSilence (-60.0), 0.0);
    EXPECT_NEAR (decibelsToGainOrSilence (-59.9), std::pow (10.0, -59.9 / 20.0), 1e-15);
    EXPECT_NEAR (decibelsToGainOrSilence (40.0), std::pow (10.0, 24.0 / 20.0), 1e-12);
    EXPECT_NEAR (decibelsToGain (-6.0206), 0.5, 1e-5);
    EXPECT_EQ (gainToDecibelsOrSilence (0.0), -1000.0);
    EXPECT_EQ (gainToDecibelsOrSilence (-1.0), -1000.0);
    EXPECT_NEAR (gainToDecibelsOrSilence (10.0), 20.0, 1e-12);
}

TEST (DspBasics, OnePoleCoefficients)
{
    EXPECT_NEAR (onePoleFromFrequency (1000.0, 48000.0), 1.0 - std::exp (-2.0 * M_PI / 48.0), 1e-15);
    // Off and pass are opposite ends: a coefficient of 0 leaves the filter's state where it is,
    // and 1 lets the input straight through. 10 Hz still counts as off, and from 0.45 x rate =
    // 21600 Hz the filter is open.
    EXPECT_EQ (onePoleFromFrequencyOrOff (10.0, 48000.0), 0.0);
    EXPECT_GT (onePoleFromFrequencyOrOff (10.5, 48000.0), 0.0);
    EXPECT_EQ (onePoleFromFrequencyOrPass (0.0, 48000.0), 1.0);
    EXPECT_EQ (onePoleFromFrequencyOrPass (21600.0, 48000.0), 1.0);
    EXPECT_LT (onePoleFromFrequencyOrPass (21599.0, 48000.0), 1.0);

    // A time constant of one sample.
    EXPECT_NEAR (onePoleFromTime (1000.0 / 48000.0, 48000.0), 1.0 - std::exp (-1.0), 1e-12);
    // The floor of 0.1 ms is 4.8 samples and the ceiling of 5 s is 240000 samples at this rate.
    EXPECT_NEAR (poleFromTime (0.0, 0.1, 48000.0), std::exp (-1.0 / 4.8), 1e-12) << "kept at the floor";
    EXPECT_NEAR (poleFromTime (9000.0, 0.1, 48000.0), std::exp (-1.0 / 240000.0), 1e-15) << "kept at 5 s";
    // Times are kept within 1 to 4000 ms, so 0 gives 48 samples and 9000 gives 192000.
    EXPECT_EQ (millisecondsToSamples (0.0, 48000.0), 48.0);
    EXPECT_EQ (millisecondsToSamples (9000.0, 48000.0), 192000.0);
}

TEST (DspBasics, GlidesLandOnTheirTargets)
{
    // A geometric glide moves by ratios, which can't lead away from 0 or to a negative target, so
    // both take the target at once. Halfway from 100 to 400 is 100 x the root of 4 = 200.
    EXPECT_EQ (glideGeometric (0.0, 440.0, 0.1), 440.0) << "from 0 the target is taken at once";
    EXPECT_EQ (glideGeometric (100.0, -1.0, 0.1), -1.0);
    EXPECT_NEAR (glideGeometric (100.0, 400.0, 0.5), 200.0, 1e-9);
    EXPECT_EQ (glideGeometric (400.3, 400.0, 0.5), 400.0) << "within 0.1 % it lands";

    EXPECT_DOUBLE_EQ (glideLinear (0.0, 1.0, 0.25), 0.25);
    // 0.985 would move to 0.9925, which is close enough to land on 1, while 0.97 moves to 0.985
    // and stays there.
    EXPECT_EQ (glideLinear (0.985, 1.0, 0.5), 1.0);
    EXPECT_DOUBLE_EQ (glideLinear (0.97, 1.0, 0.5), 0.985);

    // Nine tenths of the way would be a step of 9; the bound cuts it to 0.5, in both directions.
    EXPECT_EQ (glideBounded (0.0, 10.0, 0.9), 0.5) << "a step is at most 0.5";
    EXPECT_EQ (glideBounded (10.0, 0.0, 0.9), 9.5);
    EXPECT_EQ (glideBounded (0.999, 1.0, 0.1), 1.0);

    // Without landing, the value would only creep towards 2000. The loop needs roughly 175 steps,
    // and the cap of 1000 turns a glide that doesn't arrive into a failure instead of a hang.
    int steps = 0;
    for (double v = 1.0; v != 2000.0 && steps < 1000; ++steps)
        v = glideGeometric (v, 2000.0, 0.05);
    EXPECT_LT (steps, 1000) << "a geometric glide arrives";

    EXPECT_EQ (blend (2.0, 7.0, 0.0), 2.0);
    EXPECT_EQ (blend (2.0, 6.0, 0.25), 3.0);
}

TEST (DspBasics, EqualPowerGains)
{
    const auto [dry0, wet0] = equalPowerGains (0.0f);
    EXPECT_EQ (dry0, 1.0f);
    EXPECT_EQ (wet0, 0.0f);
    const auto [dry1, wet1] = equalPowerGains (1.0f);
    EXPECT_EQ (wet1, 1.0f) << "exactly 1 at the end";
    EXPECT_NEAR (dry1, 0.0f, 1e-7f);
    const auto [dryHalf, wetHalf] = equalPowerGains (0.5f);
    // The squares of the two gains add up to 1, so the total power stays the same across the mix.
    EXPECT_NEAR (dryHalf * dryHalf + wetHalf * wetHalf, 1.0f, 1e-6f);

    EqualPowerPair pair;
    setEqualPowerPair (pair, 0.0f);
    rampEqualPowerPair (pair, 1.0f, 4);
    EXPECT_FLOAT_EQ (pair.wetStep, 0.25f);
    // The pair starts at dry 1 and wet 0, so a quarter of the whole change goes into each of the 4
    // steps. With a count of 0 the whole change becomes one step, and nothing is divided by zero.
    EXPECT_FLOAT_EQ (pair.dryStep, (dry1 - 1.0f) / 4.0f);
    EXPECT_EQ (pair.wetGain, 0.0f) << "a ramp sets steps, not gains";
    rampEqualPowerPair (pair, 1.0f, 0);
    EXPECT_FLOAT_EQ (pair.wetStep, 1.0f) << "a count below 1 counts as 1";
}

TEST (DspBasics, PrewarpTangentIsTheTangent)
{
    // Close to zero a tiny error is allowed, but at 1.2 the result must equal std::tan exactly.
    for (double x = -0.3; x <= 0.3; x += 0.0125)
        EXPECT_NEAR (prewarpTangent (x), std::tan (x), 1e-11) << x;
    EXPECT_EQ (prewarpTangent (1.2), std::tan (1.2));
}

TEST (DspBasics, PowersOfTwoAndRingBuffers)
{
    // The result is at least 2, even for negative input, and a number that is a power of two
    // already stays as it is.
    const std::pair<int, int> cases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {7204, 8192}};
    for (const auto& [n, expected] : cases)
        EXPECT_EQ (powerOfTwoAtLeast (n), expected) << n;

    // Each slot holds its own index, so the value read names the slot: 5 - 2 = 3, and 1 - 3 wraps
    // round to 6.
    const float ring[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ (readBehind (ring, 8, 5, 2), 3.0f);
    EXPECT_EQ (readBehind (ring, 8, 1, 3), 6.0f) << "wraps behind the start";
}

TEST (DspBasics, DryShortcutAndSilence)
{
    float left[4] = {1.0f, notANumber, -inf, 0.5f};
    float right[4] = {inf, 2.0f, 0.0f, notANumber};
    // The first argument is the wet level now, the second its target. Only when both are 0 may the
    // effect be skipped; otherwise the buffers stay untouched, NaN included.
    float wet = 0.1f;
    EXPECT_FALSE (passDryIfSilent (wet, 0.0f, left, right, 4)) << "still fading out";
    EXPECT_TRUE (std::isnan (left[1]));

    wet = 0.0f;
    EXPECT_FALSE (passDryIfSilent (wet, 0.2f, left, right, 4)) << "fading in";
    ASSERT_TRUE (passDryIfSilent (wet, 0.0f, left, right, 4));
    // The shortcut also cleans the dry signal: NaN and infinities become 0, and finite samples
    // pass unchanged.
    const float expectedLeft[4] = {1.0f, 0.0f, 0.0f, 0.5f}, expectedRight[4] = {0.0f, 2.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (left[i], expectedLeft[i]);
        EXPECT_EQ (right[i], expectedRight[i]);
    }

    // The limit of 1e-7 itself is no longer silent, and one such sample in either channel is
    // enough. Comparisons with NaN are false, so the check has to be written in a way that doesn't
    // let NaN pass as quiet.
    float quiet[3] = {9e-8f, -9e-8f, 0.0f}, loud[3] = {0.0f, 1e-7f, 0.0f}, broken[3] = {notANumber, 0.0f, 0.0f};
    EXPECT_TRUE (isSilentBlock (quiet, quiet, 3));
    EXPECT_FALSE (isSilentBlock (quiet, loud, 3));
    EXPECT_FALSE (isSilentBlock (broken, quiet, 3)) << "NaN is not silence";
}

TEST (DspBasics, SmallResponsesAndShapes)
{
    // The one-pole low-pass: 1 at DC, c / (2 - c) at Nyquist.
    EXPECT_NEAR (std::abs (onePoleLowPassResponse (0.3, 0.0)), 1.0, 1e-12);
    EXPECT_NEAR (std::abs (onePoleLowPassResponse (0.3, M_PI)), 0.3 / 1.7, 1e-12);
    // The input 2 is cut to 1, and the sine of pi/2 times 0.5 gives 0.5. Uncut, the sine of pi
    // would give 0.
    EXPECT_NEAR (sineShape (2.0, M_PI / 2.0, 0.5), 0.5, 1e-12) << "the input is kept within -1 .. 1";
    EXPECT_EQ (panAngle (std::nan ("")), 0.0);
    // Pan is limited to 1 before the angle is taken, so 1.5 gives the same quarter turn.
    EXPECT_NEAR (panAngle (1.5), M_PI / 2.0, 1e-15);
}
