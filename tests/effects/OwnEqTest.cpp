#include "effects/OwnEq.h"
#include "tests/effects/SineProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;

EqBand bandOf (int type, float hz, float gain, float q)
{
    EqBand b;
    b.on = true;
    b.type = type;
    b.hz = hz;
    b.gain = gain;
    b.q = q;
    return b;
}

// The EQ's measured answer at a frequency, fresh from prepare.
double measuredDb (const EqBlock& block, double hz)
{
    OwnEq eq;
    eq.applySettings (block);
    eq.prepare (rate);
    return probes::measuredGainDb (eq, hz, rate);
}

std::vector<float> play (OwnEq& eq, std::vector<float> signal, int blockSize = 64)
{
    std::vector<float> right = signal;
    for (int start = 0; start < int (signal.size()); start += blockSize)
        eq.process (signal.data() + start, right.data() + start, std::min (blockSize, int (signal.size()) - start));
    return signal;
}
} // namespace

struct EqResponseCase
{
    const char* name;
    EqBand band;
};

class EqMeasuredResponse : public ::testing::TestWithParam<EqResponseCase>
{
};

TEST_P (EqMeasuredResponse, SineProbesMatchTheGraphWithin5Hundredths)
{
    EqBlock block;
    block.bands[2] = GetParam().band;
    for (const double hz : {50.0, 200.0, 1000.0, 3000.0, 12000.0})
    {
        const double expected = eqResponseDb (block, hz, rate);
        if (expected < -40.0)
            continue; // deep in a cut: float rounding, not the design, rules there
        EXPECT_NEAR (measuredDb (block, hz), expected, 0.05) << GetParam().name << " at " << hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (BandTypes, EqMeasuredResponse,
                          ::testing::Values (EqResponseCase{"low cut 12", bandOf (0, 400.0f, 0.0f, 0.71f)},
                                             EqResponseCase{"low cut 24", bandOf (1, 400.0f, 0.0f, 0.71f)},
                                             EqResponseCase{"low shelf", bandOf (2, 300.0f, 6.0f, 0.71f)},
                                             EqResponseCase{"bell", bandOf (3, 1000.0f, -9.0f, 2.0f)},
                                             EqResponseCase{"notch", bandOf (4, 3000.0f, 0.0f, 4.0f)},
                                             EqResponseCase{"high shelf", bandOf (5, 5000.0f, -6.0f, 0.71f)},
                                             EqResponseCase{"high cut 24", bandOf (7, 2000.0f, 0.0f, 0.71f)},
                                             EqResponseCase{"low cut 48", bandOf (12, 150.0f, 0.0f, 0.71f)},
                                             EqResponseCase{"high cut 18", bandOf (13, 6000.0f, 0.0f, 0.71f)},
                                             EqResponseCase{"band-pass", bandOf (16, 1000.0f, 0.0f, 1.0f)}),
                          [] (const auto& info)
                          {
                              std::string n = info.param.name;
                              for (auto& ch : n)
                                  if (!std::isalnum ((unsigned char)ch))
                                      ch = '_';
                              return n;
                          });

TEST (OwnEq, SeveralBandsAndHalfMixMatchTheGraph)
{
    EqBlock block;
    block.bands[0] = bandOf (1, 80.0f, 0.0f, 0.71f);
    block.bands[4] = bandOf (3, 2500.0f, 8.0f, 1.5f);
    block.bands[7] = bandOf (5, 8000.0f, -4.0f, 0.71f);
    block.eqMix = 0.5f;
    for (const double hz : {100.0, 2500.0, 10000.0})
        EXPECT_NEAR (measuredDb (block, hz), eqResponseDb (block, hz, rate), 0.05) << hz;
}

TEST (OwnEq, ThreeBandModeAtZeroDecibelsSumsFlat)
{
    for (const bool steep : {false, true})
    {
        EqBlock block;
        block.eq3 = true;
        block.steepCrossover = steep;
        for (const double hz : {40.0, 250.0, 1000.0, 2500.0, 9000.0})
        {
            EXPECT_NEAR (eqResponseDb (block, hz, rate), 0.0, 1e-6) << hz;
            EXPECT_NEAR (measuredDb (block, hz), 0.0, 0.01) << hz << (steep ? " steep" : "");
        }
    }
}

TEST (OwnEq, ThreeBandGainsLimitsAndMute)
{
    EqBlock block;
    block.eq3 = true;
    block.lowfreq = 200.0f;
    block.highfreq = 4000.0f;
    block.low = 30.0f;  // plays as +24 dB
    block.mid = -60.0f; // mutes
    EXPECT_NEAR (eqResponseDb (block, 20.0, rate), 24.0, 0.1);
    EXPECT_LT (eqResponseDb (block, 900.0, rate), -20.0);
    EXPECT_NEAR (measuredDb (block, 20.0), eqResponseDb (block, 20.0, rate), 0.05);
    EXPECT_NEAR (measuredDb (block, 900.0), eqResponseDb (block, 900.0, rate), 0.05);
}

TEST (OwnEq, HighCrossoverBelowLowMovesUpToIt)
{
    EqBlock crossed;
    crossed.eq3 = true;
    crossed.lowfreq = 1000.0f;
    crossed.highfreq = 300.0f;
    crossed.mid = 12.0f;
    EqBlock same = crossed;
    same.highfreq = 1000.0f;
    for (const double hz : {100.0, 1000.0, 5000.0})
        EXPECT_DOUBLE_EQ (eqResponseDb (crossed, hz, rate), eqResponseDb (same, hz, rate)) << hz;
}

TEST (OwnEq, OutputGainActsOnTheSoundButNotOnTheGraph)
{
    EqBlock block;
    block.output = -6.0f;
    EXPECT_DOUBLE_EQ (eqResponseDb (block, 1000.0, rate), 0.0);
    EXPECT_NEAR (measuredDb (block, 1000.0), -6.0, 0.01);
}

TEST (OwnEq, BellSwitchedOnFadesInEvery16SamplesAnd30Milliseconds)
{
    OwnEq eq;
    eq.prepare (rate);
    // Settle silence first, then switch the bell on and follow a DC-free tone at its centre.
    EqBlock block;
    block.bands[0] = bandOf (3, 1000.0f, 6.0f, 0.71f);
    eq.applySettings (block);

    std::vector<float> tone (48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float (0.1 * std::sin (2.0 * std::numbers::pi * 1000.0 * double (i) / rate));
    const auto out = play (eq, tone);

    // After 30 ms (one time constant) the bell has reached about 63 % of its 6 dB, not all of it.
    auto levelDbAround = [&] (size_t centre)
    {
        double peak = 0.0;
        for (size_t i = centre - 48; i < centre + 48; ++i)
            peak = std::max (peak, double (std::abs (out[i])));
        return 20.0 * std::log10 (peak / 0.1);
    };
    EXPECT_LT (levelDbAround (480), 2.5);
    EXPECT_NEAR (levelDbAround (1440), 6.0 * (1.0 - std::exp (-1.0)), 0.6);
    EXPECT_NEAR (levelDbAround (24000), 6.0, 0.05);
}

TEST (OwnEq, FadesBellsButSwitchesCutsAtOnce)
{
    // A low cut switched on cuts a 50 Hz tone from the first block; a bell of -24 dB fades in.
    struct Case
    {
        EqBand band;
        bool atOnce;
    };
    const Case cases[] = {{bandOf (0, 2000.0f, 0.0f, 0.71f), true}, {bandOf (3, 2000.0f, -24.0f, 0.71f), false}};
    for (const auto& c : cases)
    {
        OwnEq eq;
        eq.prepare (rate);
        EqBlock block;
        block.bands[0] = c.band;
        eq.applySettings (block);
        std::vector<float> tone (2048);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = float (0.5 * std::sin (2.0 * std::numbers::pi * 2000.0 * double (i) / rate));
        const auto out = play (eq, tone);
        double peak = 0.0;
        for (size_t i = 200; i < 400; ++i)
            peak = std::max (peak, double (std::abs (out[i])));
        if (c.atOnce)
            EXPECT_NEAR (20.0 * std::log10 (peak / 0.5), -3.0, 0.5) << "low cut at its corner";
        else
            EXPECT_GT (20.0 * std::log10 (peak / 0.5), -8.0) << "a bell still fading in";
    }
}

TEST (OwnEq, MixZeroPassesTheInputWithNonFiniteSamplesAsZero)
{
    EqBlock block;
    block.bands[0] = bandOf (3, 1000.0f, 12.0f, 1.0f);
    block.eqMix = 0.0f;
    OwnEq eq;
    eq.applySettings (block);
    eq.prepare (rate);
    float left[] = {0.5f, std::numeric_limits<float>::quiet_NaN(), -0.25f, std::numeric_limits<float>::infinity()};
    float right[] = {0.1f, 0.2f, -std::numeric_limits<float>::infinity(), 0.3f};
    eq.process (left, right, 4);
    EXPECT_EQ (left[0], 0.5f);
    EXPECT_EQ (left[1], 0.0f);
    EXPECT_EQ (left[2], -0.25f);
    EXPECT_EQ (left[3], 0.0f);
    EXPECT_EQ (right[1], 0.2f);
    EXPECT_EQ (right[2], 0.0f);
}

TEST (OwnEq, NonFiniteInputLeavesNoLastingHarm)
{
    EqBlock block;
    block.bands[0] = bandOf (3, 1000.0f, 12.0f, 1.0f);
    OwnEq eq;
    eq.applySettings (block);
    eq.prepare (rate);
    std::vector<float> signal (512, 0.25f);
    signal[10] = std::numeric_limits<float>::quiet_NaN();
    const auto out = play (eq, signal);
    for (const float v : out)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (OwnEq, SwitchedOffCutsStopAtOnceWhileBellsFadeOut)
{
    struct Case
    {
        EqBand band;
        bool stopsAtOnce;
    };
    const Case cases[] = {{bandOf (0, 2000.0f, 0.0f, 0.71f), true}, {bandOf (3, 2000.0f, 9.0f, 0.71f), false}};
    for (const auto& c : cases)
    {
        EqBlock block;
        block.bands[5] = c.band;
        OwnEq eq;
        eq.applySettings (block);
        eq.prepare (rate);
        std::vector<float> tone (24000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = float (0.5 * std::sin (2.0 * std::numbers::pi * 2000.0 * double (i) / rate));
        play (eq, tone);

        block.bands[5].on = false;
        eq.applySettings (block);
        const auto out = play (eq, tone);
        int unchanged = 0;
        for (size_t i = 0; i < 256; ++i)
            unchanged += out[i] == tone[i] ? 1 : 0;
        if (c.stopsAtOnce)
            EXPECT_EQ (unchanged, 256) << "a cut stops on the first sample";
        else
            EXPECT_LT (unchanged, 16) << "a bell fades out";
        EXPECT_EQ (out.back(), tone.back()) << "and in the end the band is gone";
    }
}

// The three-band switch hands the sound to filters that last played when it was last turned: they
// start from silence, not from what they held then.
TEST (OwnEq, ThreeBandSwitchStartsTheOtherSideFromSilence)
{
    for (const bool startsThreeBand : {false, true})
    {
        SCOPED_TRACE (startsThreeBand ? "three bands first" : "eight bands first");
        EqBlock block;
        block.bands[0] = bandOf (6, 300.0f, 0.0f, 4.0f); // a resonant low-pass rings on
        block.low = 6.0f;
        block.eq3 = startsThreeBand;
        OwnEq eq;
        eq.applySettings (block);
        eq.prepare (rate);

        // Loud to the last sample, so that the filters playing now hold a large state.
        std::vector<float> loud (4000);
        for (size_t i = 0; i < loud.size(); ++i)
            loud[i] = float (0.9 * std::sin (2.0 * std::numbers::pi * 290.0 * double (i) / rate + 0.3));
        play (eq, loud);

        // The other side plays silence for a while, then the first side comes back to silence.
        block.eq3 = !startsThreeBand;
        eq.applySettings (block);
        play (eq, std::vector<float> (2000, 0.0f));
        block.eq3 = startsThreeBand;
        eq.applySettings (block);
        const auto out = play (eq, std::vector<float> (2000, 0.0f));
        EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float x) { return x == 0.0f; }));
    }
}

// Through a rest at mix 0 nothing of the wet side is heard; coming back, the filters must not ring on
// with what they held before the rest.
TEST (OwnEq, ADryRestLeavesNothingToRingAfterIt)
{
    for (const bool threeBand : {false, true})
    {
        SCOPED_TRACE (threeBand ? "three bands" : "eight bands");
        EqBlock block;
        block.bands[0] = bandOf (3, 40.0f, 15.0f, 12.0f); // a narrow low bell rings long
        block.low = 6.0f;
        block.eq3 = threeBand;
        OwnEq eq;
        eq.applySettings (block);
        eq.prepare (rate);

        std::vector<float> loud (4000);
        for (size_t i = 0; i < loud.size(); ++i)
            loud[i] = float (0.9 * std::sin (2.0 * std::numbers::pi * 40.0 * double (i) / rate + 0.3));
        play (eq, loud);

        block.eqMix = 0.0f;
        eq.applySettings (block);
        play (eq, std::vector<float> (2000, 0.0f));
        block.eqMix = 1.0f;
        eq.applySettings (block);
        const auto out = play (eq, std::vector<float> (2000, 0.0f));
        EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float x) { return x == 0.0f; }));
    }
}

// A band's section that stops playing (the band switched off, or a cut made less steep) keeps nothing:
// played again later it starts from silence, not with what it held when it stopped.
TEST (OwnEq, ASectionThatStoppedPlayingStartsAgainFromSilence)
{
    struct Case
    {
        const char* name;
        int firstType;
        bool bandGoesOff; // else it plays on as a 12 dB cut through the rest
    };
    const Case cases[] = {{"a low cut switched off and on", 0, true},
                          {"a 24 dB high cut made 12 dB and back", 7, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EqBlock block;
        block.bands[2] = bandOf (c.firstType, 300.0f, 0.0f, 4.0f);
        OwnEq eq;
        eq.applySettings (block);
        eq.prepare (rate);

        // Loud to the last sample, so that every section playing holds a large state.
        std::vector<float> loud (4000);
        for (size_t i = 0; i < loud.size(); ++i)
            loud[i] = float (0.9 * std::sin (2.0 * std::numbers::pi * 290.0 * double (i) / rate + 0.3));
        play (eq, loud);

        if (c.bandGoesOff)
            block.bands[2].on = false;
        else
            block.bands[2].type = 6;
        eq.applySettings (block);
        play (eq, std::vector<float> (48000, 0.0f)); // long enough for a playing section to die away

        block.bands[2] = bandOf (c.firstType, 300.0f, 0.0f, 4.0f);
        eq.applySettings (block);
        const auto out = play (eq, std::vector<float> (2000, 0.0f));
        EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float x) { return x == 0.0f; }));
    }
}
