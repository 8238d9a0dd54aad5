/*
 * Checks a utility effect in two forms: the static function utilityChannelPair, which maps one
 * input pair to one output pair, and the OwnUtility kernel, which works on whole buffers in place.
 * One table of settings runs through both, so the kernel's settled output has to agree with the
 * static transfer. The later tests cover what a static pair can't show: ramps between settings,
 * the bass mono and DC filters, non-finite input, allocations while processing, and filter state
 * left over from earlier use. Most tests apply settings before prepare; those that apply them
 * afterwards do so to watch the change take effect.
 */
#include "effects/OwnUtility.h"
#include "tests/effects/SineProbe.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double utilityRate = 48000.0;
constexpr float utilityNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float utilityInf = std::numeric_limits<float>::infinity();

// Plays one block of a steady pair through a utility prepared with the block; the last outputs.
std::pair<float, float> utilitySteady (const UtilityBlock& block, float l, float r, int n = 64)
{
    OwnUtility utility;
    utility.applySettings (block);
    utility.prepare (utilityRate);
    std::vector<float> left (size_t (n), l), right (size_t (n), r);
    utility.process (left.data(), right.data(), n);
    // process writes over its input, so these are outputs. Reading the last of the n samples gives
    // a ramp that spans the block time to land.
    return {left.back(), right.back()};
}
} // namespace

TEST (OwnUtilityPair, GainWidthBalanceChannelsTable)
{
    // One input pair and the pair expected from it, used for both the static function and the
    // kernel.
    struct Case
    {
        const char* what;
        UtilityBlock block;
        float l, r, outL, outR;
    };
    auto with = [] (auto change)
    {
        UtilityBlock b;
        change (b);
        return b;
    };
    // Decibels to a linear factor: 6 dB is about 1.995 and 35 dB about 56.2, so the 60 dB row
    // expects 0.01 to come out near 0.562.
    const float up6 = std::pow (10.0f, 6.0f / 20.0f), up35 = std::pow (10.0f, 35.0f / 20.0f);
    // The width rows follow mid = (l + r) / 2 and side = (l - r) / 2. For 1 and 0 both are 0.5;
    // width 2 makes the side 1.0, giving 1.5 and -0.5. The mid/side 1 row also sets width 0 and
    // still expects the input back, so width has no part in that mode. Swapping 0.4 and 0.3 puts
    // 0.3 on the left before the inversion, hence -0.3.
    const Case cases[] = {
        {"defaults pass", {}, 0.3f, -0.2f, 0.3f, -0.2f},
        {"gain 6 dB", with ([] (auto& b) { b.gain = 6.0f; }), 0.5f, 0.25f, 0.5f * up6, 0.25f * up6},
        {"gain above 35 dB plays at 35", with ([] (auto& b) { b.gain = 60.0f; }), 0.01f, 0.0f, 0.01f * up35, 0.0f},
        {"gain -200 is silence", with ([] (auto& b) { b.gain = -200.0f; }), 0.5f, 0.5f, 0.0f, 0.0f},
        {"gain not a number is silence", with ([] (auto& b) { b.gain = utilityNaN; }), 0.5f, 0.5f, 0.0f, 0.0f},
        {"mute", with ([] (auto& b) { b.mute = true; }), 0.5f, 0.5f, 0.0f, 0.0f},
        {"width 0 is mono", with ([] (auto& b) { b.width = 0.0f; }), 1.0f, 0.0f, 0.5f, 0.5f},
        {"width 2 doubles the side", with ([] (auto& b) { b.width = 2.0f; }), 1.0f, 0.0f, 1.5f, -0.5f},
        {"mono beats width and mid/side",
         with ([] (auto& b) { b.mono = true, b.width = 4.0f, b.midSideMode = true, b.midSide = 2.0f; }), 1.0f, 0.0f,
         0.5f, 0.5f},
        {"mid/side 2: side only", with ([] (auto& b) { b.midSideMode = true, b.midSide = 2.0f; }), 1.0f, 0.0f, 0.5f,
         -0.5f},
        {"mid/side 0: mid only", with ([] (auto& b) { b.midSideMode = true, b.midSide = 0.0f; }), 1.0f, 0.0f, 0.5f,
         0.5f},
        {"mid/side 1: both at unity", with ([] (auto& b) { b.midSideMode = true, b.midSide = 1.0f, b.width = 0.0f; }),
         1.0f, 0.0f, 1.0f, 0.0f},
        {"balance 1 silences the left", with ([] (auto& b) { b.balance = 1.0f; }), 0.4f, 0.3f, 0.0f, 0.3f},
        {"balance -1 silences the right", with ([] (auto& b) { b.balance = -1.0f; }), 0.4f, 0.3f, 0.4f, 0.0f},
        {"balance 0.5", with ([] (auto& b) { b.balance = 0.5f; }), 0.4f, 0.3f, 0.2f, 0.3f},
        {"channel left", with ([] (auto& b) { b.channels = 0; }), 0.4f, 0.3f, 0.4f, 0.4f},
        {"channel right", with ([] (auto& b) { b.channels = 2; }), 0.4f, 0.3f, 0.3f, 0.3f},
        {"swap with left inverted negates the former right",
         with ([] (auto& b) { b.channels = 3, b.invertleft = true; }), 0.4f, 0.3f, -0.3f, 0.4f},
        {"invert right", with ([] (auto& b) { b.invertright = true; }), 0.4f, 0.3f, 0.4f, -0.3f},
    };
    for (const auto& c : cases)
    {
        float l = 0.0f, r = 0.0f;
        utilityChannelPair (c.block, c.l, c.r, l, r);
        EXPECT_NEAR (l, c.outL, 1e-5f) << c.what;
        EXPECT_NEAR (r, c.outR, 1e-5f) << c.what;

        // The kernel plays the same static transfer once its ramps have landed.
        const auto [kl, kr] = utilitySteady (c.block, c.l, c.r);
        // The kernel gets a wider tolerance than the static function, 1e-4 against 1e-5.
        EXPECT_NEAR (kl, c.outL, 1e-4f) << c.what << " (kernel)";
        EXPECT_NEAR (kr, c.outR, 1e-4f) << c.what << " (kernel)";
    }
}

TEST (OwnUtilityKernel, NewSettingsRampOverOneBlockAndOneSampleJumps)
{
    OwnUtility utility;
    utility.prepare (utilityRate);
    // With 100 samples each step of the ramp is one hundredth of the change, which gives the round
    // numbers checked below.
    std::vector<float> left (100, 0.5f), right (100, 0.5f);
    utility.process (left.data(), right.data(), 100);
    EXPECT_FLOAT_EQ (left.back(), 0.5f);

    UtilityBlock quiet;
    quiet.gain = -200.0f;
    utility.applySettings (quiet);
    // The first block was overwritten by its own output, so the input has to be filled in again.
    std::fill (left.begin(), left.end(), 0.5f);
    std::fill (right.begin(), right.end(), 0.5f);
    utility.process (left.data(), right.data(), 100);
    // Sample k has taken k + 1 steps: 0.5 * (1 - 1/100) = 0.495 here, and 0.5 * (1 - 50/100) =
    // 0.25 at index 49.
    EXPECT_NEAR (left[0], 0.5f * 0.99f, 1e-5f) << "the first sample takes one step";
    EXPECT_NEAR (left[49], 0.25f, 1e-5f) << "linear";
    EXPECT_NEAR (left[99], 0.0f, 1e-6f) << "the last sample is at the target";

    // Goes from silence back to the defaults. A ramp over one sample has a single step, which
    // covers the whole distance.
    utility.applySettings (UtilityBlock{});
    float l = 0.5f, r = 0.5f;
    utility.process (&l, &r, 1);
    EXPECT_FLOAT_EQ (l, 0.5f) << "a block of one sample jumps";
}

TEST (OwnUtilityKernel, BassMonoRemovesLowSideAndKeepsHighSide)
{
    UtilityBlock s;
    s.bassmono = true;
    s.bassfreq = 200.0f;
    auto sideGainAt = [&] (double hz)
    {
        OwnUtility utility;
        utility.applySettings (s);
        utility.prepare (utilityRate);
        // Left only: half of it is side. Measured on the left, the mid (0.5) stays and the side goes.
        const int total = int (utilityRate * 1.5);
        std::vector<float> left (size_t (total), 0.0f), right (size_t (total), 0.0f);
        for (int i = 0; i < total; ++i)
            left[size_t (i)] = float (0.25 * std::sin (2.0 * std::numbers::pi * hz * i / utilityRate));
        // The last block is shorter: 72000 samples make 281 blocks of 256 and one of 64.
        for (int start = 0; start < total; start += 256)
            utility.process (left.data() + start, right.data() + start, std::min (256, total - start));
        double peak = 0.0;
        // The first second is skipped so the filter can settle; the remaining 24000 samples hold
        // 15 full periods at 30 Hz, enough to catch the peak.
        for (int i = int (utilityRate); i < total; ++i)
            peak = std::max (peak, double (std::abs (right[size_t (i)])));
        return peak / 0.25; // right = mid - side: 0.5 with no side, 0 with all of it
    };
    EXPECT_NEAR (sideGainAt (30.0), 0.5, 0.02) << "below the frequency both sides hear the mid";
    EXPECT_NEAR (sideGainAt (5000.0), 0.0, 0.04) << "well above it the side stays";
}

TEST (OwnUtilityKernel, BassFrequencyLimits)
{
    // A 20 Hz filter and a 5 Hz request design the same; 5000 Hz designs 1000 Hz.
    auto lowSideLeft = [] (float bassfreq, double hz)
    {
        // Each call builds a fresh utility, so the two gains compared differ through bassfreq
        // alone. A frequency that is not a number is expected to play as 120 Hz.
        UtilityBlock s;
        s.bassmono = true;
        s.bassfreq = bassfreq;
        s.invertright = true; // the probe plays one sine on both sides: all of it becomes side
        OwnUtility utility;
        utility.applySettings (s);
        utility.prepare (utilityRate);
        return probes::measuredGainDb (utility, hz, utilityRate);
    };
    EXPECT_NEAR (lowSideLeft (5.0f, 100.0), lowSideLeft (20.0f, 100.0), 1e-6);
    EXPECT_NEAR (lowSideLeft (5000.0f, 700.0), lowSideLeft (1000.0f, 700.0), 1e-6);
    EXPECT_NEAR (lowSideLeft (utilityNaN, 100.0), lowSideLeft (120.0f, 100.0), 1e-6);
    // Shows that the frequency matters at 700 Hz; without this, a filter that ignored bassfreq
    // would pass the equalities above.
    EXPECT_GT (std::abs (lowSideLeft (1000.0f, 700.0) - lowSideLeft (120.0f, 700.0)), 0.1);
}

TEST (OwnUtilityKernel, DcFilterRemovesOffset)
{
    UtilityBlock s;
    s.dc = true;
    OwnUtility utility;
    utility.applySettings (s);
    utility.prepare (utilityRate);
    // Opposite offsets have a mid of zero, so the offset lies entirely in the side. One second is
    // played, in 100 blocks of 480.
    std::vector<float> left (48000, 0.5f), right (48000, -0.5f);
    for (int start = 0; start < 48000; start += 480)
        utility.process (left.data() + start, right.data() + start, 480);
    EXPECT_LT (std::abs (left.back()), 0.001f);
    EXPECT_LT (std::abs (right.back()), 0.001f);
}

TEST (OwnUtilityKernel, NonFiniteInputLowRateAndNoAllocation)
{
    UtilityBlock s;
    s.bassmono = s.dc = true;
    s.width = 2.0f;
    OwnUtility utility;
    utility.applySettings (s);
    utility.prepare (500.0);
    // The arrays are processed in place ten times, so each round after the first takes the
    // previous round's output as input, and a non-finite value that got through would come round
    // again.
    float left[4] = {utilityNaN, utilityInf, -utilityInf, 0.25f}, right[4] = {0.0f, utilityNaN, 0.1f, 0.25f};
    {
        quorlin::tolven::test::AudioThreadAllocations::reset();
        // Scope covers just the process and reset calls, with the counter cleared before it, so
        // allocations made by the setup above are not counted.
        quorlin::tolven::test::AudioThreadAllocations::Scope audio;
        for (int round = 0; round < 10; ++round)
            utility.process (left, right, 4);
        utility.reset();
    }
    EXPECT_EQ (quorlin::tolven::test::AudioThreadAllocations::allocations(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;

    OwnUtility unprepared;
    float l = 0.3f, r = 0.2f;
    unprepared.process (&l, &r, 1);
    EXPECT_EQ (l, 0.3f) << "nothing happens before prepare";
}

TEST (OwnUtilityKernel, AStageSwitchedOnAgainStartsFromSilence)
{
    struct Case
    {
        const char* what;
        // A pointer to member lets one test body switch either stage; s.*c.stage reads as
        // s.*(c.stage).
        bool UtilityBlock::*stage;
    };
    for (const Case c : {Case {"bass mono", &UtilityBlock::bassmono}, Case {"dc filter", &UtilityBlock::dc}})
    {
        SCOPED_TRACE (c.what);
        UtilityBlock s;
        s.*c.stage = true;
        OwnUtility utility;
        utility.applySettings (s);
        utility.prepare (utilityRate);
        auto play = [&] (float l, float r, int n)
        {
            std::vector<float> left (size_t (n), l), right (size_t (n), r);
            utility.process (left.data(), right.data(), n);
            // The first sample is returned, because leftover filter state would show there before
            // it could decay.
            return std::pair {left.front(), right.front()};
        };
        // A steady side signal leaves the stage's filter holding its level.
        for (int block = 0; block < 20; ++block)
            play (0.5f, -0.5f, 64);

        s.*c.stage = false;
        utility.applySettings (s);
        play (0.5f, -0.5f, 64); // the ramp out
        play (0.5f, -0.5f, 64); // off

        s.*c.stage = true;
        utility.applySettings (s);
        // A block of one sample brings the stage fully in at once, and its input is zero, so any
        // output other than zero would come from state kept since before the switch-off.
        const auto [l, r] = play (0.0f, 0.0f, 1);
        EXPECT_EQ (l, 0.0f);
        EXPECT_EQ (r, 0.0f);
    }
}
