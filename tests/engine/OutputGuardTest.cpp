/*
 * Checks the arithmetic that keeps output levels in bounds: the decibel conversion, the output
 * guard and the gain ramps. The guard's signal tests prepare a guard, feed it stereo blocks that
 * it changes in place, then judge the samples, its gain or the returned result, which covers one
 * block. Gain and ceiling carry over between blocks, so the longer tests depend on that memory.
 * The ramp tests pass in a gain variable that each call leaves at the value it reached.
 */
#include "engine/OutputGuard.h"
#include "engine/GainStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{

constexpr float ceilingAtMinusOneDb = 0.8912509f;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Finite values are held to -24..12 dB: 30 gives 10^(12/20) = 3.981 and -40 gives 10^(-24/20) =
// 0.0631. Infinities must be caught before that limit, or they would come out as its ends and not
// as 1.
TEST (DbToGain, LimitsToItsRangeAndTakesNonFiniteAsUnity)
{
    struct Case
    {
        float db;
        float gain;
    };
    const Case cases[] = {
        {0.0f, 1.0f},       {30.0f, 3.9810717f}, {12.0f, 3.9810717f}, {-40.0f, 0.0630957f},
        {6.0f, 1.9952623f}, {nan, 1.0f},         {infinity, 1.0f},    {-infinity, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (dbToGain (c.db), c.gain, 1e-5f) << c.db;
}

TEST (OutputGuard, CeilingIsKeptWithinItsRange)
{
    struct Case
    {
        float given;
        float kept;
    };
    const Case cases[] = {{2.0f, ceilingAtMinusOneDb}, {0.001f, 0.01f}, {0.5f, 0.5f}, {-1.0f, 0.01f}};
    for (const auto& c : cases)
    {
        OutputGuard guard;
        guard.setCeiling (c.given);
        EXPECT_FLOAT_EQ (guard.ceiling(), c.kept) << c.given;
    }

    OutputGuard guard;
    guard.setCeiling (0.5f);
    // A non-finite ceiling is ignored, so 0.5 stays. A finite one out of range is moved to the
    // nearest end instead, as -1 to 0.01.
    guard.setCeiling (nan);
    guard.setCeiling (infinity);
    EXPECT_FLOAT_EQ (guard.ceiling(), 0.5f);
}

// Hostile signals: none may leave the guard above its ceiling, and none as NaN or infinity.
TEST (OutputGuard, NoHostileSampleGetsPastTheCeiling)
{
    struct Case
    {
        const char* what;
        std::function<float (int)> left, right;
    };
    const auto square = [] (int k) { return (k / 24) % 2 == 0 ? 1.0f : -1.0f; };
    const Case cases[] = {
        {"full-scale square", square, square},
        {"square on one side only", square, [] (int) { return 0.0f; }},
        {"NaN", [] (int) { return nan; }, [] (int) { return nan; }},
        {"infinities", [] (int k) { return k % 2 == 0 ? infinity : -infinity; }, [] (int) { return 0.5f; }},
        {"NaN now and then in loud noise", [] (int k) { return k % 7 == 0 ? nan : (k % 3 == 0 ? 3.0f : -2.5f); },
         [] (int k) { return k % 11 == 0 ? infinity : 0.9f; }},
        {"DC at full scale", [] (int) { return 1.0f; }, [] (int) { return 1.0f; }},
        {"DC far over", [] (int) { return -40.0f; }, [] (int) { return 10.0f; }},
        {"huge values", [] (int k) { return k % 2 == 0 ? 3.0e38f : -3.0e38f; }, [] (int) { return 1.0e-30f; }},
        {"just over the ceiling", [] (int) { return 0.8913f; }, [] (int) { return -0.8913f; }},
        {"full-scale sine", [] (int k) { return std::sin (k * 0.0575f); },
         [] (int k) { return std::cos (k * 0.0575f); }},
    };

    for (const auto& c : cases)
    {
        OutputGuard guard;
        guard.prepare (48000.0);
        std::vector<float> left (64), right (64);
        for (int block = 0; block < 1500; ++block)
        {
            if (block == 700)
                guard.setCeiling (0.25f); // a ceiling that moves must hold too
            // Asking for 1 gives 0.8912509, the top of the range, so a single bound serves for the
            // whole run.
            if (block == 1100)
                guard.setCeiling (1.0f);

            for (int k = 0; k < 64; ++k)
            {
                left[(size_t)k] = c.left (block * 64 + k);
                right[(size_t)k] = c.right (block * 64 + k);
            }
            guard.process (left.data(), right.data(), 64);

            for (int k = 0; k < 64; ++k)
            {
                ASSERT_TRUE (std::isfinite (left[(size_t)k]) && std::isfinite (right[(size_t)k]))
                    << c.what << ", block " << block << ", sample " << k;
                ASSERT_LE (std::abs (left[(size_t)k]), ceilingAtMinusOneDb) << c.what << ", block " << block;
                ASSERT_LE (std::abs (right[(size_t)k]), ceilingAtMinusOneDb) << c.what << ", block " << block;
            }
        }
    }
}

TEST (OutputGuard, AFullScaleSinePeaksAtTheCeilingWithoutDeepReduction)
{
    OutputGuard guard;
    guard.prepare (48000.0);
    std::vector<float> left (64), right (64);
    float highest = 0.0f, lowestGain = 1.0f;
    int deep = 0;
    for (int block = 0; block < 750; ++block)
    {
        for (int k = 0; k < 64; ++k)
            left[(size_t)k] = right[(size_t)k] = std::sin ((block * 64 + k) * 2.0f * 3.14159265f * 440.0f / 48000.0f);
        const auto result = guard.process (left.data(), right.data(), 64);
        lowestGain = std::min (lowestGain, result.lowestGain);
        deep += result.deepSamples;
        for (const float sample : left)
            highest = std::max (highest, std::abs (sample));
    }
    EXPECT_NEAR (highest, ceilingAtMinusOneDb, 1e-4f);
    // A peak of 1 needs a gain of 0.8912509, a cut of 1 dB, which must not count as deep.
    EXPECT_NEAR (lowestGain, 0.89f, 0.01f);
    EXPECT_EQ (deep, 0);
}

TEST (OutputGuard, QuietSignalPassesUntouched)
{
    OutputGuard guard;
    guard.prepare (44100.0);
    std::vector<float> left (128), right (128);
    for (int k = 0; k < 128; ++k)
    {
        left[(size_t)k] = 0.8f * std::sin (k * 0.1f);
        right[(size_t)k] = -0.3f;
    }
    // Kept because process writes into its buffers. The comparison is exact, so at a gain of 1 the
    // guard may neither round nor delay a sample.
    const auto before = left;
    const auto result = guard.process (left.data(), right.data(), 128);
    EXPECT_EQ (left, before);
    EXPECT_EQ (result.lowestGain, 1.0f);
    EXPECT_EQ (result.deepSamples, 0);
}

// How long the gain takes to win back half of its reduction, in ms of quiet signal.
double halfRecoveryMs (OutputGuard& guard)
{
    std::vector<float> left (64), right (64);
    // Half of the remaining cut: from a gain of 0.5 the target is 1 - 0.5 * 0.5 = 0.75.
    const float target = 1.0f - (1.0f - guard.currentGain()) * 0.5f;
    int samples = 0;
    while (guard.currentGain() < target && samples < 48000 * 5)
    {
        std::fill (left.begin(), left.end(), 0.01f);
        std::fill (right.begin(), right.end(), 0.01f);
        guard.process (left.data(), right.data(), 64);
        samples += 64;
    }
    // 48 samples make one millisecond, so the guard must have been prepared for 48 kHz. The result
    // moves in steps of 64 samples, about 1.33 ms.
    return samples / 48.0;
}

TEST (OutputGuard, RecoversFastAfterOneOverAndSlowlyAfterLongOnes)
{
    OutputGuard single;
    single.prepare (48000.0);
    std::vector<float> left (64, 0.01f), right (64, 0.01f);
    // A single sample over the ceiling: 0.8912509 / 1.78 is 0.5007, hence the expected gain of
    // about 0.5.
    left[0] = 1.78f;
    const auto result = single.process (left.data(), right.data(), 64);
    EXPECT_NEAR (result.lowestGain, 0.5f, 0.01f);
    EXPECT_GT (result.deepSamples, 0);
    // A 60 ms time constant wins half back in about 42 ms.
    EXPECT_NEAR (halfRecoveryMs (single), 45.0, 8.0);

    OutputGuard sustained;
    sustained.prepare (48000.0);
    // 2250 blocks of 64 samples are 3 s. The square wave flips every 8 samples, so it fits each
    // block exactly, and every sample is over the ceiling.
    for (int block = 0; block < 2250; ++block)
    {
        for (int k = 0; k < 64; ++k)
            left[(size_t)k] = right[(size_t)k] = (k / 8) % 2 == 0 ? 1.0f : -1.0f;
        sustained.process (left.data(), right.data(), 64);
    }
    EXPECT_GT (sustained.holdAmount(), 0.99f);
    EXPECT_GT (halfRecoveryMs (sustained), 150.0);
}

TEST (OutputGuard, ALowerCeilingArrivesOverFiveMilliseconds)
{
    OutputGuard guard;
    guard.prepare (48000.0);
    guard.setCeiling (0.01f);

    std::vector<float> left (480, 0.5f), right (480, 0.5f);
    guard.process (left.data(), right.data(), 480);
    // A straight line over 240 samples puts the ceiling at about 0.67 at sample 60, still over the
    // 0.5 input, and at 0.23 at sample 180. Multiplying by a fixed factor per sample would give
    // 0.29 and 0.03 and miss both limits.
    EXPECT_GT (left[60], 0.3f);  // 1.25 ms: still near the old ceiling
    EXPECT_LT (left[180], 0.3f); // 3.75 ms: on its way
    EXPECT_GT (left[180], 0.05f);
    EXPECT_NEAR (left[250], 0.01f, 1e-5f); // a little over 5 ms: there
    EXPECT_NEAR (guard.currentCeiling(), 0.01f, 1e-6f);
}

TEST (GainStages, SilenceFadesOverFiveMilliseconds)
{
    // This is 1/240 per sample, so a full fade takes 240 samples whatever the buffer length.
    const float step = 1.0f / (48000.0f * 0.005f);
    std::vector<float> left (480, 1.0f), right (480, 1.0f);
    float gain = 1.0f;
    gainstages::silence (left.data(), right.data(), 480, gain, 0.0f, step);
    EXPECT_NEAR (left[119], 0.5f, 0.01f);
    // Exactly zero, so the ramp has to stop on its target; 240 rounded steps need not add up to 1.
    EXPECT_EQ (left[240], 0.0f);
    EXPECT_EQ (gain, 0.0f);

    std::fill (left.begin(), left.end(), 1.0f);
    gainstages::silence (left.data(), right.data(), 480, gain, 1.0f, step);
    EXPECT_NEAR (left[119], 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (left[300], 1.0f);
    EXPECT_EQ (gain, 1.0f);
}

TEST (GainStages, RampsMoveLinearlyAcrossTheSubBlockAndLand)
{
    std::vector<float> left (100, 1.0f), right (100, 1.0f), send (100, 1.0f), sendRight (100, 1.0f);
    float applied = 1.0f;
    gainstages::moreMe (left.data(), right.data(), send.data(), sendRight.data(), 100, applied, 2.0f);
    // Sample k gets 1 + (k + 1) / 100, so the first has already moved to 1.01 and the last lands
    // on 2. Here the buffer length sets the slope, unlike the fixed step of silence.
    EXPECT_NEAR (left[0], 1.01f, 1e-5f);
    EXPECT_NEAR (left[49], 1.5f, 1e-5f);
    EXPECT_NEAR (left[99], 2.0f, 1e-5f);
    EXPECT_NEAR (send[49], 1.5f, 1e-5f); // more me also scales what goes into the reverb
    EXPECT_EQ (applied, 2.0f);

    std::fill (left.begin(), left.end(), 1.0f);
    float level = 1.0f;
    gainstages::level (left.data(), right.data(), 100, level, 0.0f);
    EXPECT_NEAR (left[49], 0.5f, 1e-5f);
    EXPECT_NEAR (left[99], 0.0f, 1e-5f);
    EXPECT_EQ (level, 0.0f);
}

} // namespace
