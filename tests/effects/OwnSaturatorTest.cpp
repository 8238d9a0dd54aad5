/*
 * Checks the saturator in two steps. The plain functions for the curve, the graph and the
 * frequency response are compared with formulas written out here, and the running OwnSaturator is
 * then measured against those functions: with steady values for the curve, with very small sines
 * for the filters. The remaining tests cover what changes over time, namely ramps, non-finite
 * samples and the memory of stages that are switched off and on. Each saturator gets
 * applySettings, then prepare, then process, which overwrites its buffers.
 */
#include "effects/OwnSaturator.h"
#include "tests/effects/SineProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Plays a steady value through a prepared saturator until every filter has settled; the last output.
float settledOutput (const SaturatorBlock& block, float x)
{
    OwnSaturator saturator;
    saturator.applySettings (block);
    saturator.prepare (rate);
    // 4800 samples are 100 ms, played as ten blocks of 480. Both channels get the same value, so
    // reading the left one is enough.
    std::vector<float> left (4800, x), right (4800, x);
    for (int start = 0; start < 4800; start += 480)
        saturator.process (left.data() + start, right.data() + start, 480);
    return left.back();
}
} // namespace

TEST (SaturatorShape, CurveTable)
{
    struct Case
    {
        float x;
        int curve;
        // Curve 2 shifts the input by 0.3 and takes tanh (0.3) off again, so 0 stays 0 but the two
        // sides differ: 1 gives 0.442 and -1 gives -0.694. Curve 3 works on the size and puts the
        // sign back: -0.25 gives -(1 - exp (-1)) = -0.632.
        double expected;
    } const cases[] = {
        {0.5f, 0, std::tanh (0.5)},
        {-2.0f, 0, std::tanh (-2.0)},
        {7.0f, 9, std::tanh (7.0)}, // an unknown curve plays soft
        {0.4f, 1, 0.4},
        {1.5f, 1, 1.0},
        {-3.0f, 1, -1.0},
        {0.0f, 2, 0.0},
        {1.0f, 2, (std::tanh (1.3) - std::tanh (0.3)) / (1.0 + std::tanh (0.3))},
        {-1.0f, 2, (std::tanh (-0.7) - std::tanh (0.3)) / (1.0 + std::tanh (0.3))},
        {1.0f, 3, 1.0 - std::exp (-4.0)},
        {-0.25f, 3, -(1.0 - std::exp (-1.0))},
        {0.0f, 3, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (saturatorShape (c.x, c.curve), c.expected, 1e-6) << c.x << " curve " << c.curve;
}

TEST (SaturatorGraphCurve, DefaultsSineShapeClipLevelCleanShareAndMix)
{
    SaturatorBlock defaults;
    EXPECT_NEAR (saturatorGraphCurve (0.5, defaults), 0.761, 0.001) << "tanh (10^(6/20) x 0.5)";

    SaturatorBlock sine;
    sine.sineShape = 1.0f;
    sine.drive = 30.0f; // the drive does not enter the sine shaper
    EXPECT_NEAR (saturatorGraphCurve (0.5, sine), std::sin (std::numbers::pi / 4.0), 1e-6);
    // The input is limited to 1 before the sine. Without that, 3 would give sin (3 pi / 2) = -1, a
    // fold back to the other side.
    EXPECT_NEAR (saturatorGraphCurve (3.0, sine), 1.0, 1e-6);

    SaturatorBlock clipped;
    clipped.curve = 1;
    // Clipping at 0.5 leaves lower values alone: 0.9 becomes 0.5 and 0.3 stays 0.3, and only then
    // does the output gain of 6 dB, a factor of 1.995, apply to both.
    clipped.clipLevel = 0.5f;
    clipped.drive = 0.0f;
    clipped.output = 6.0f;
    EXPECT_NEAR (saturatorGraphCurve (0.9, clipped), 0.5 * std::pow (10.0, 6.0 / 20.0), 1e-5);
    EXPECT_NEAR (saturatorGraphCurve (0.3, clipped), 0.3 * std::pow (10.0, 6.0 / 20.0), 1e-5);

    SaturatorBlock clean;
    clean.drive = 0.0f;
    clean.cleanAdd = 0.5f;
    clean.mix = 0.5f;
    // The clean share is added to the shaped signal before the mix: 0.380 + 0.2 = 0.580, and half
    // way from the dry 0.4 to that is 0.490.
    const double wet = std::tanh (0.4) + 0.5 * 0.4;
    EXPECT_NEAR (saturatorGraphCurve (0.4, clean), 0.4 + (wet - 0.4) * 0.5, 1e-6);

    SaturatorBlock dry;
    dry.mix = 0.0f;
    EXPECT_EQ (saturatorGraphCurve (0.8, dry), 0.8f);
}

TEST (OwnSaturator, SteadyInputSettlesOnTheGraphCurve)
{
    struct Case
    {
        const char* name;
        SaturatorBlock block;
        float x;
    };
    auto steady = [] (int curve, float drive)
    {
        SaturatorBlock b;
        b.curve = curve;
        b.drive = drive;
        b.tone = 0.0f; // off
        // A steady input is pure DC, so with the DC blocker running the output would sink towards
        // 0 instead of settling on the curve.
        b.keepDc = true;
        return b;
    };
    auto clipped = steady (1, 0.0f);
    clipped.clipLevel = 0.5f;
    // The drive of 20 dB is there to show that it stays out of the sine shaper in the sound as it
    // does in the graph.
    auto sine = steady (0, 20.0f);
    sine.sineShape = 1.0f;
    auto clean = steady (2, 12.0f);
    clean.cleanAdd = 0.3f;
    clean.output = -6.0f;
    auto mixed = steady (3, 0.0f);
    mixed.mix = 0.25f;
    auto withTone = steady (0, 6.0f);
    // A low-pass lets a constant through unchanged, so with the tone filter running the output
    // must still settle on the same curve.
    withTone.tone = 20000.0f;

    const Case cases[] = {
        {"soft", steady (0, 6.0f), 0.5f}, {"hard", steady (1, 12.0f), -0.3f},
        {"tube", steady (2, 3.0f), 0.6f}, {"fuzz", steady (3, 0.0f), 1.0f},
        {"clip level", clipped, 0.9f},    {"sine", sine, -0.5f},
        {"clean share", clean, 0.2f},     {"mix", mixed, 0.7f},
        {"tone", withTone, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (settledOutput (c.block, c.x), saturatorGraphCurve (double (c.x), c.block), 1e-5) << c.name;
}

TEST (OwnSaturator, DcBlockerTakesASteadyInputAwayUnlessKeptOrSineShaped)
{
    SaturatorBlock plain;
    EXPECT_NEAR (settledOutput (plain, 0.5f), 0.0f, 0.05f);
    SaturatorBlock sine;
    // keepDc stays at its default here, yet the steady value has to survive: choosing the sine
    // shaper is enough to leave the DC blocker out.
    sine.sineShape = 1.0f;
    sine.tone = 0.0f;
    EXPECT_NEAR (settledOutput (sine, 0.5f), std::sin (std::numbers::pi / 4.0), 1e-5);
}

struct SaturatorResponseCase
{
    // Shown in failure messages and also turned into the test's name, so names must still differ
    // once every character other than a letter or digit has become an underscore.
    const char* name;
    SaturatorBlock block;
    double sampleRate;
};

class SaturatorMeasuredResponse : public ::testing::TestWithParam<SaturatorResponseCase>
{
};

// With a small signal every curve is linear with slope D, so the sound is the filters times D + c.
TEST_P (SaturatorMeasuredResponse, SmallSignalMatchesTheGraph)
{
    const auto& p = GetParam();
    // The drive in dB becomes a plain factor: 6 dB gives 1.995. A negative clean share counts as
    // none.
    const double d = std::pow (10.0, double (p.block.drive) / 20.0);
    const double c = std::max (double (p.block.cleanAdd), 0.0);
    for (const double hz : {200.0, 1000.0, 4000.0, 15000.0})
    {
        // A new saturator for each frequency, so no filter carries the previous tone into the next
        // measurement.
        OwnSaturator saturator;
        saturator.applySettings (p.block);
        saturator.prepare (p.sampleRate);
        const double expected = saturatorResponseDb (p.block, hz, p.sampleRate) + 20.0 * std::log10 (d + c);
        // At an amplitude of 1e-4 tanh bends by only a few parts in a billion, so what is measured
        // is the filters and the plain gain.
        EXPECT_NEAR (probes::measuredGainDb (saturator, hz, p.sampleRate, 1e-4), expected, 0.05)
            << p.name << " at " << hz << " Hz";
    }
}

namespace
{
// Takes a plain function pointer, which lambdas without captures convert to. The change is applied
// last and can override the base settings, as the case with 6 dB of drive does.
SaturatorBlock linearWith (void (*change) (SaturatorBlock&))
{
    SaturatorBlock b;
    b.drive = 0.0f;
    b.keepDc = true;
    change (b);
    return b;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (
    Filters, SaturatorMeasuredResponse,
    ::testing::Values (SaturatorResponseCase{"default tone", linearWith ([] (SaturatorBlock&) {}), rate},
                       SaturatorResponseCase{"tone 2000", linearWith ([] (SaturatorBlock& b) { b.tone = 2000.0f; }), rate},
                       SaturatorResponseCase{"pre low cut", linearWith ([] (SaturatorBlock& b) { b.preLowCut = 900.0f; }), rate},
                       SaturatorResponseCase{"pre high cut", linearWith ([] (SaturatorBlock& b) { b.preHighCut = 3000.0f; }),
                                    rate},
                       SaturatorResponseCase{"pre high cut above the limit",
                                    linearWith (
                                        [] (SaturatorBlock& b)
                                        {
                                            b.preHighCut = 20000.0f;
                                            // Turned off so that the default tone filter does not
                                            // colour the reading of the pre high cut.
                                            b.tone = 0.0f;
                                        }),
                                    44100.0},
                       SaturatorResponseCase{"one-pole shaper low cut with clean share",
                                    linearWith (
                                        [] (SaturatorBlock& b)
                                        {
                                            b.shaperLowCut = 1500.0f;
                                            // Drive factor 1 plus clean share 0.5 gives 1.5, so
                                            // the expected level lies 3.5 dB above the filter
                                            // response.
                                            b.cleanAdd = 0.5f;
                                        }),
                                    rate},
                       SaturatorResponseCase{"biquad shaper low cut, post high cut, all-pass",
                                    linearWith (
                                        [] (SaturatorBlock& b)
                                        {
                                            // Replaces the 0 dB from linearWith. With the clean
                                            // share the gain is 1.995 + 0.25 = 2.245, or 7.0 dB,
                                            // on top of all the filters of this case together.
                                            b.drive = 6.0f;
                                            b.shaperLowCut = 800.0f;
                                            // Setting a Q is what selects the biquad; the case
                                            // before leaves it alone and gets the one-pole filter.
                                            b.shaperLowCutQ = 2.0f;
                                            b.postHighCut = 5000.0f;
                                            b.phaseShift = true;
                                            b.cleanAdd = 0.25f;
                                        }),
                                    rate}),
    [] (const auto& info)
    {
        std::string n = info.param.name;
        // GoogleTest names may hold only letters, digits and underscores, so "tone 2000" becomes
        // "tone_2000". The cast is needed because isalnum is undefined for negative char values.
        for (auto& ch : n)
            if (!std::isalnum ((unsigned char)ch))
                ch = '_';
        return n;
    });

TEST (SaturatorResponse, ToneFloorAndLimit)
{
    SaturatorBlock low, floor, high, off;
    low.tone = 100.0f;
    floor.tone = 200.0f;
    high.tone = 30000.0f;
    off.tone = 0.0f;
    for (const double hz : {100.0, 1000.0, 10000.0})
    {
        // A tone of 100 Hz is raised to the floor of 200 Hz. 30000 Hz is past the limit and leaves
        // the filter out altogether, just as 0 does, hence exactly 0 dB.
        EXPECT_DOUBLE_EQ (saturatorResponseDb (low, hz, rate), saturatorResponseDb (floor, hz, rate)) << hz;
        EXPECT_DOUBLE_EQ (saturatorResponseDb (high, hz, rate), 0.0) << hz;
        EXPECT_DOUBLE_EQ (saturatorResponseDb (off, hz, rate), 0.0) << hz;
    }
    // Shows that the floor setting really filters; otherwise the equality above could hold with
    // both responses flat.
    EXPECT_LT (saturatorResponseDb (floor, 1000.0, rate), -10.0);
}

TEST (OwnSaturator, SaturatingTheHighsPassesTheLowsCleanByDrivePlusCleanShare)
{
    SaturatorBlock b;
    b.drive = 0.0f;
    b.cleanAdd = 0.5f;
    b.splitHz = 1000.0f;
    b.splitStages = 1;
    b.saturateHighs = true;
    b.tone = 0.0f;
    b.keepDc = true;
    OwnSaturator saturator;
    saturator.applySettings (b);
    saturator.prepare (rate);
    // A loud 20 Hz tone: a shaper would hold it below 1, the clean low path gives 1.5 x 0.8.
    EXPECT_NEAR (probes::measuredGainDb (saturator, 20.0, rate, 0.8), 20.0 * std::log10 (1.5), 0.1);

    // The same block with the shaper on the other band. At the peak the lows now reach tanh (0.8)
    // + 0.4 = 1.064 instead of 1.2, about 1 dB less, which clears the margin of 0.5 dB.
    b.saturateHighs = false;
    OwnSaturator lowsShaped;
    lowsShaped.applySettings (b);
    lowsShaped.prepare (rate);
    EXPECT_LT (probes::measuredGainDb (lowsShaped, 20.0, rate, 0.8), 20.0 * std::log10 (1.5) - 0.5)
        << "shaped lows are held down";
}

TEST (OwnSaturator, MixZeroPassesTheInputWithNonFiniteSamplesAsZero)
{
    SaturatorBlock b;
    b.mix = 0.0f;
    OwnSaturator saturator;
    saturator.applySettings (b);
    saturator.prepare (rate);
    // The bad samples sit at different places in the two channels: left[0] must stay 0.9 although
    // right[0] is NaN, so each channel is cleaned by itself.
    float left[] = {0.9f, notANumber, -std::numeric_limits<float>::infinity(), -0.4f};
    float right[] = {notANumber, 0.3f, 0.2f, 0.1f};
    saturator.process (left, right, 4);
    EXPECT_EQ (left[0], 0.9f);
    EXPECT_EQ (left[1], 0.0f);
    EXPECT_EQ (left[2], 0.0f);
    EXPECT_EQ (left[3], -0.4f);
    EXPECT_EQ (right[0], 0.0f);
    EXPECT_EQ (right[1], 0.3f);
}

TEST (OwnSaturator, NonFiniteInputYieldsNoNonFiniteOutputInEitherChain)
{
    // The first block keeps the defaults, while the second switches on a pre low cut, the split,
    // the all-pass and a post high cut. Each of these filters is one more place where a NaN could
    // lodge.
    SaturatorBlock shortChain, fullChain;
    fullChain.preLowCut = 100.0f;
    fullChain.splitHz = 500.0f;
    fullChain.phaseShift = true;
    fullChain.postHighCut = 8000.0f;
    for (const auto& b : {shortChain, fullChain})
    {
        OwnSaturator saturator;
        saturator.applySettings (b);
        saturator.prepare (rate);
        std::vector<float> left (1024, 0.3f), right (1024, -0.3f);
        left[5] = notANumber;
        right[9] = std::numeric_limits<float>::infinity();
        saturator.process (left.data(), right.data(), 1024);
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (left[i])) << i;
            ASSERT_TRUE (std::isfinite (right[i])) << i;
        }
        // The finite checks alone would also accept a chain that had gone silent for good after
        // the bad samples.
        EXPECT_NE (left.back(), 0.0f) << "the chain still plays after the bad samples";
    }
}

TEST (OwnSaturator, DriveRampsOverABlockInsteadOfJumping)
{
    SaturatorBlock b;
    b.drive = -36.0f;
    b.tone = 0.0f;
    b.keepDc = true;
    OwnSaturator saturator;
    saturator.applySettings (b);
    saturator.prepare (rate);
    // Changed after prepare, so -36 dB, a factor of 0.0158, is where the ramp starts.
    b.drive = 0.0f;
    saturator.applySettings (b);
    std::vector<float> left (100, 0.5f), right (100, 0.5f);
    saturator.process (left.data(), right.data(), 100);
    EXPECT_LT (left[0], 0.05f) << "starts near the old drive";
    // Sample 49 is the 50th of 100, so the ramp is half done. It runs in gain, not in dB: the
    // factor is 0.508 and the output 0.249, while half way in dB would be -18 dB and only about
    // 0.063.
    EXPECT_NEAR (left[49], std::tanh (0.5 * (0.0158 + (1.0 - 0.0158) * 0.5)), 0.01);
    EXPECT_NEAR (left[99], std::tanh (0.5), 1e-5) << "lands on the new drive";
}

// A filter or memory of the chain switched on again starts empty: what it heard before it went off
// makes no click.
// Through a rest at mix 0 nothing of the wet side is heard; coming back, the tone filter and the
// DC blocker must not play what they held before the rest.
TEST (OwnSaturator, ADryRestLeavesNothingToPlayAfterIt)
{
    SaturatorBlock block;
    block.tone = 1000.0f;
    OwnSaturator saturator;
    saturator.applySettings (block);
    saturator.prepare (rate);
    // Holds the saturator by reference, so successive calls go on with the same filter state. The
    // right channel gets the opposite sign, and the left one is returned.
    const auto play = [&saturator] (float x)
    {
        std::vector<float> left (4800, x), right (4800, -x);
        for (int start = 0; start < 4800; start += 480)
            saturator.process (left.data() + start, right.data() + start, 480);
        return left;
    };
    play (0.5f);
    block.mix = 0.0f;
    saturator.applySettings (block);
    play (0.0f);
    block.mix = 1.0f;
    saturator.applySettings (block);
    // The input is silent, so any sample other than 0 can only come from something held since
    // before the rest. The test asks for exact zeros, not merely a low level.
    const auto out = play (0.0f);
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float x) { return x == 0.0f; }));
}

TEST (OwnSaturator, StagesSwitchedOnAgainStartEmpty)
{
    struct Case
    {
        const char* name;
        // Each pair touches one stage. off is applied to a copy of the block that on has already
        // changed, so the two settings differ in that stage alone.
        std::function<void (SaturatorBlock&)> on, off;
    } const cases[] = {
        {"pre high-pass", [] (SaturatorBlock& s) { s.preLowCut = 200.0f; }, [] (SaturatorBlock& s) { s.preLowCut = 0.0f; }},
        {"pre low-pass", [] (SaturatorBlock& s) { s.preHighCut = 2000.0f; },
         [] (SaturatorBlock& s) { s.preHighCut = 0.0f; }},
        {"split", [] (SaturatorBlock& s) { s.splitHz = 500.0f; }, [] (SaturatorBlock& s) { s.splitHz = 0.0f; }},
        {"more split stages",
         [] (SaturatorBlock& s)
         {
             s.splitHz = 500.0f;
             s.splitStages = 4;
         },
         [] (SaturatorBlock& s) { s.splitStages = 1; }},
        {"one-pole shaper low cut", [] (SaturatorBlock& s) { s.shaperLowCut = 300.0f; },
         [] (SaturatorBlock& s) { s.shaperLowCut = 0.0f; }},
        {"biquad shaper low cut",
         [] (SaturatorBlock& s)
         {
             s.shaperLowCut = 300.0f;
             s.shaperLowCutQ = 0.7f;
         },
         [] (SaturatorBlock& s) { s.shaperLowCut = 0.0f; }},
        {"post high cut", [] (SaturatorBlock& s) { s.postHighCut = 3000.0f; },
         [] (SaturatorBlock& s) { s.postHighCut = 0.0f; }},
        {"all-pass", [] (SaturatorBlock& s) { s.phaseShift = true; }, [] (SaturatorBlock& s) { s.phaseShift = false; }},
        {"tone", [] (SaturatorBlock& s) { s.tone = 1000.0f; }, [] (SaturatorBlock& s) { s.tone = 30000.0f; }},
        {"DC blocker", [] (SaturatorBlock&) {}, [] (SaturatorBlock& s) { s.keepDc = true; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SaturatorBlock on;
        c.on (on);
        auto off = on;
        c.off (off);

        OwnSaturator saturator;
        saturator.applySettings (on);
        saturator.prepare (rate);
        const auto play = [&saturator] (float x)
        {
            std::vector<float> left (9600, x), right (9600, -x);
            for (int start = 0; start < 9600; start += 480)
                saturator.process (left.data() + start, right.data() + start, 480);
            return left;
        };
        play (0.5f);
        // The stage is filled with a steady 0.5, then left out for 200 ms of silence, then
        // switched back in with silence still at the input. Whatever sounds after that was held in
        // memory.
        saturator.applySettings (off);
        play (0.0f);
        saturator.applySettings (on);
        const auto after = play (0.0f);
        // Only the DC blocker's own decay, far below a click, may still sound.
        float loudest = 0.0f;
        for (const float x : after)
            loudest = std::max (loudest, std::abs (x));
        EXPECT_LT (loudest, 1e-3f);
    }
}
