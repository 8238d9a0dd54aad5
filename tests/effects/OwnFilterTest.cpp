/*
 * Checks a stereo filter in two ways: the gain that filterGraphResponse gives for a FilterBlock,
 * and the sound that OwnFilter makes from the same block. A FilterRig hands the block to the
 * filter, prepares it and feeds steady values through it, so what one play call builds up carries
 * into the next. Some tests change the block and call applySettings again in mid-run, to see what
 * the filter still holds after a part of it has been idle. Exact comparisons stand where silence
 * or a dry signal must come out unaltered, tolerances where a gain or a cutoff is measured.
 */
#include "effects/OwnFilter.h"
#include "tests/effects/SineProbe.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double filterRate = 48000.0;
constexpr float filterNaN = std::numeric_limits<float>::quiet_NaN();

struct FilterRig
{
    explicit FilterRig (const FilterBlock& block, double rate = filterRate)
    {
        filter.applySettings (block);
        filter.prepare (rate);
    }

    // Plays n samples of a steady value on both sides in blocks; the last left output.
    float play (float x, int n, int blockSize = 64)
    {
        // n must be at least 1, since back() needs an element. The last block is cut to what
        // remains: 100 samples go in as 64 and 36.
        std::vector<float> left (size_t (n), x), right (size_t (n), x);
        for (int start = 0; start < n; start += blockSize)
            filter.process (left.data() + start, right.data() + start, std::min (blockSize, n - start));
        return left.back();
    }

    OwnFilter filter;
};
} // namespace

TEST (OwnFilterGraph, LowPassAtItsCutoffAndItsSlope)
{
    FilterBlock s;
    // A default block is a low-pass at 1000 Hz. At the cutoff a second-order filter without a
    // resonance peak passes half the power, 10 log10 (0.5) = -3.01 dB.
    EXPECT_NEAR (filterGraphResponse (s, 1000.0, filterRate), -3.01, 0.02);
    EXPECT_NEAR (filterGraphResponse (s, 20.0, filterRate), 0.0, 0.01);
    // The slope is the difference of two gains one octave apart, both well above the cutoff, so
    // any gain common to the two cancels out.
    const double octave = filterGraphResponse (s, 8000.0, filterRate) - filterGraphResponse (s, 4000.0, filterRate);
    EXPECT_NEAR (octave, -12.0, 1.5) << "second order";
    s.slope = true;
    const double steep = filterGraphResponse (s, 8000.0, filterRate) - filterGraphResponse (s, 4000.0, filterRate);
    EXPECT_NEAR (steep, -24.0, 3.0) << "fourth order";

    s.mix = 0.0f;
    EXPECT_DOUBLE_EQ (filterGraphResponse (s, 8000.0, filterRate), 0.0);
    s.mix = 1.0f;
    s.output = -100.0f;
    // An output of -100 dB counts as silence: the graph drops to -299 dB or lower instead of
    // drawing a line at -100.
    EXPECT_LE (filterGraphResponse (s, 100.0, filterRate), -299.0);
}

TEST (OwnFilterKernel, SteadySinesMatchTheGraphForEveryTypeAndSlope)
{
    // Sixteen cases, with one probe below and one above the 1000 Hz cutoff. Each gets a fresh rig,
    // so no ringing from one sine reaches the next measurement.
    for (int type = 0; type < 4; ++type)
        for (bool slope : {false, true})
            for (double hz : {300.0, 2500.0})
            {
                FilterBlock s;
                s.type = type;
                s.slope = slope;
                s.resonance = 0.5f;
                s.hz = 1000.0f;
                FilterRig rig (s);
                const double measured = probes::measuredGainDb (rig.filter, hz, filterRate);
                EXPECT_NEAR (measured, filterGraphResponse (s, hz, filterRate), 0.05)
                    << "type " << type << " slope " << slope << " at " << hz << " Hz";
            }
}

TEST (OwnFilterKernel, CutoffLimitsAndLowRate)
{
    FilterBlock s;
    s.hz = 30000.0f;
    // At 192 kHz the limit of 0.45 times the rate would be 86400 Hz, so what holds the cutoff here
    // is the fixed 20 kHz limit.
    FilterRig high (s, 192000.0);
    high.play (0.0f, 64);
    EXPECT_NEAR (high.filter.cutoffHz (0), 20000.0, 1.0) << "30 kHz plays as 20 kHz";

    // Now the rate decides: 0.45 x 44100 = 19845 Hz, which is below 20 kHz.
    FilterRig at44 (s, 44100.0);
    at44.play (0.0f, 64);
    EXPECT_LE (at44.filter.cutoffHz (0), 0.45 * 44100.0 + 0.01);
    EXPECT_NEAR (at44.filter.cutoffHz (0), 0.45 * 44100.0, 1.0);

    s.hz = 1000.0f;
    // Were the rate of 1000 Hz taken as given, 0.45 times it would hold the cutoff at 450 Hz;
    // reading 1000 Hz shows that the fallback rate is in use.
    FilterRig low (s, 1000.0);
    low.play (0.0f, 64);
    EXPECT_NEAR (low.filter.cutoffHz (0), 1000.0, 0.01) << "a rate of 1000 Hz plays as 48000 Hz";
}

TEST (OwnFilterKernel, LfoSwingsThreeOctavesAndPhaseOpposes)
{
    FilterBlock s;
    s.lfo = 1.0f;
    s.lforate = 2.0f;
    s.lfophase = 180.0f;
    FilterRig rig (s);
    double lowest = 1e9, highest = 0.0, worstMirror = 0.0;
    // One second in steps of 8 samples covers two turns of the 2 Hz LFO. A step is 1/3000 of a
    // turn, fine enough to catch both extremes within 0.01 octave.
    for (int block = 0; block < 48000 / 8; ++block)
    {
        rig.play (0.0f, 8, 8);
        // Counted in octaves from 1000 Hz, a swing of three reaches 8000 Hz and 125 Hz. Opposite
        // sides then add up to zero at every step, which worstMirror collects.
        const double l = std::log2 (rig.filter.cutoffHz (0) / 1000.0), r = std::log2 (rig.filter.cutoffHz (1) / 1000.0);
        lowest = std::min (lowest, l);
        highest = std::max (highest, l);
        worstMirror = std::max (worstMirror, std::abs (l + r));
    }
    EXPECT_NEAR (highest, 3.0, 0.01);
    EXPECT_NEAR (lowest, -3.0, 0.01);
    EXPECT_LT (worstMirror, 1e-6) << "180 degrees: the right moves against the left";
}

TEST (OwnFilterKernel, AnInfiniteLfoRangeSweepsThreeOctavesAsTheGraphShows)
{
    // A saved block is taken byte for byte; the page's sweep range and the sound read one rule.
    FilterBlock s;
    s.lfo = 1.0f;
    s.lforate = 2.0f;
    s.lfoRange = std::numeric_limits<float>::infinity();
    FilterRig rig (s);
    double lowest = 1e9, highest = 0.0;
    for (int block = 0; block < 48000 / 8; ++block)
    {
        rig.play (0.0f, 8, 8);
        lowest = std::min (lowest, rig.filter.cutoffHz (0));
        highest = std::max (highest, rig.filter.cutoffHz (0));
    }
    EXPECT_NEAR (std::log2 (highest / 1000.0), 3.0, 0.01);
    EXPECT_NEAR (std::log2 (lowest / 1000.0), -3.0, 0.01);
    // The infinite range is replaced by 3 octaves here too, so the drawn range equals the extremes
    // measured above.
    EXPECT_DOUBLE_EQ (filterLfoOctaves (s), 3.0);
}

TEST (OwnFilterKernel, EnvelopeLowersTheCutoffWhileLoud)
{
    FilterBlock s;
    s.env = -1.0f;
    FilterRig rig (s);
    // One second at full level lets the envelope settle. With env at -1 the cutoff falls to 1000 /
    // 8 = 125 Hz.
    rig.play (1.0f, 48000);
    EXPECT_NEAR (rig.filter.cutoffHz (0), 125.0, 0.5) << "three octaves down";
    rig.play (0.0f, 48000 * 3);
    EXPECT_NEAR (rig.filter.cutoffHz (0), 1000.0, 1.0) << "back once quiet";
}

TEST (OwnFilterKernel, OtherTypePassesTheGainedSignalAndDryMixPasses)
{
    FilterBlock s;
    // Types 0 to 3 filter; 4 lies past them, so the signal skips the filter but still gets the
    // output gain: 6 dB turns 0.25 into about 0.499.
    s.type = 4;
    s.output = 6.0f;
    FilterRig rig (s);
    EXPECT_NEAR (rig.play (0.25f, 64), 0.25f * std::pow (10.0f, 6.0f / 20.0f), 1e-6f);

    s.softClip = true;
    FilterRig clipped (s);
    // The soft clip comes after the gain: tanh (0.499) is about 0.461. Clipping first and gaining
    // later would give another value.
    EXPECT_NEAR (clipped.play (0.25f, 64), std::tanh (0.25f * std::pow (10.0f, 6.0f / 20.0f)), 1e-6f);

    FilterBlock dry;
    dry.mix = 0.0f;
    // A 20 Hz low-pass would take away nearly all of these three samples, so any wet share left at
    // mix 0 would show. Broken samples become 0, their neighbours stay exact.
    dry.hz = 20.0f;
    FilterRig dryRig (dry);
    float l[3] = {0.5f, filterNaN, -0.25f}, r[3] = {std::numeric_limits<float>::infinity(), 0.1f, 0.2f};
    dryRig.filter.process (l, r, 3);
    EXPECT_EQ (l[0], 0.5f);
    EXPECT_EQ (l[1], 0.0f);
    EXPECT_EQ (l[2], -0.25f);
    EXPECT_EQ (r[0], 0.0f);
    EXPECT_EQ (r[2], 0.2f);
}

TEST (OwnFilterKernel, NonFiniteInputAndNoAllocation)
{
    FilterBlock s;
    s.slope = true;
    s.resonance = 1.0f;
    s.drive = 12.0f;
    s.lfo = 1.0f;
    s.env = 1.0f;
    FilterRig rig (s);
    std::vector<float> left (256), right (256);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = i % 3 == 0 ? filterNaN : float (std::sin (0.3 * double (i)));
        right[i] = i % 5 == 0 ? std::numeric_limits<float>::infinity() : 1e30f;
    }
    {
        quorlin::tolven::test::AudioThreadAllocations::reset();
        quorlin::tolven::test::AudioThreadAllocations::Scope audio;
        rig.filter.process (left.data(), right.data(), 256);
        rig.filter.process (left.data(), right.data(), 250);
        rig.filter.reset();
        rig.filter.process (left.data(), right.data(), 7);
    }
    EXPECT_EQ (quorlin::tolven::test::AudioThreadAllocations::allocations(), 0);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
}

TEST (OwnFilterKernel, ComesBackFromARestAtMixZeroWithEmptyStages)
{
    FilterBlock s;
    s.hz = 200.0f;
    s.resonance = 0.9f;
    s.mix = 1.0f;
    FilterRig rig (s);
    // A tenth of a second at 1 charges the stages, so there is something to leak later.
    rig.play (1.0f, 4800);

    s.mix = 0.0f;
    rig.filter.applySettings (s);
    rig.play (1.0f, 64); // the ramp down still plays
    EXPECT_EQ (rig.play (1.0f, 64), 1.0f); // the rest passes dry

    s.mix = 1.0f;
    rig.filter.applySettings (s);
    // The wet side starts from silence, not with the step it held before the rest.
    EXPECT_EQ (rig.play (0.0f, 1, 1), 0.0f);
    EXPECT_EQ (rig.play (0.0f, 64), 0.0f);
}

TEST (OwnFilterKernel, TheSecondStageComesBackEmptyAfterTheGentlerSlope)
{
    FilterBlock s;
    s.hz = 200.0f;
    s.resonance = 0.5f;
    s.slope = true;
    s.mix = 1.0f;
    FilterRig rig (s);
    // Both stages are charged here. With the gentler slope the second one stands idle and would
    // keep its charge unless it is emptied.
    rig.play (1.0f, 4800);

    s.slope = false;
    rig.filter.applySettings (s);
    rig.play (0.0f, 48000); // the first stage rings out

    s.slope = true;
    rig.filter.applySettings (s);
    EXPECT_EQ (rig.play (0.0f, 1, 1), 0.0f);
    EXPECT_EQ (rig.play (0.0f, 64), 0.0f);
}

// An output level of minus infinity dB is silence and plus infinity the top gain, in the sound and
// the graph alike; only a NaN counts as no level.
TEST (OwnFilterKernel, AnInfiniteOutputLevelIsSilenceOrTheTopGain)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float outputDb;
        float gain;
    };
    // With 0.01 in, the three cases give 0, about 0.158 (24 dB is a factor of 15.85) and 0.01.
    for (const Case c : {Case{-inf, 0.0f}, Case{inf, std::pow (10.0f, 24.0f / 20.0f)}, Case{filterNaN, 1.0f}})
    {
        FilterBlock s;
        s.type = 4;
        s.output = c.outputDb;
        FilterRig rig (s);
        EXPECT_NEAR (rig.play (0.01f, 64), 0.01f * c.gain, 1e-6f) << c.outputDb;
        const double graph = filterGraphResponse (s, 1000.0, filterRate);
        // A gain of 0 has no finite level in dB, so silence is checked against a bound instead of
        // a logarithm.
        if (c.gain == 0.0f)
            EXPECT_LE (graph, -299.0) << c.outputDb;
        else
            EXPECT_NEAR (graph, 20.0 * std::log10 (double (c.gain)), 1e-3) << c.outputDb;
    }
}
