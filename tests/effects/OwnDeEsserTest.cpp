/*
 * Checks the de-esser's sound against its own graph functions, deEsserReductionDb and
 * deEsserGraphCurve, and against levels worked out by hand. DeEsserRun applies settings, prepares
 * and processes in place, and keeps filters, detector and gain between plays. Steady sines show
 * the response and currentGain shows the reduction reached. Further tests cover limits on
 * settings, bad input, paths that are switched off and on, allocations, and the effect inside
 * OwnEffectProcessor, also with settings that went through JSON.
 */
#include "effects/OwnDeEsser.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "tests/effects/SineProbe.h"
#include "tests/support/AudioThreadAllocations.h"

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

std::vector<float> sine (double hz, double amplitude, int length, double sampleRate = rate)
{
    std::vector<float> v (static_cast<size_t> (length));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = float (amplitude * std::sin (2.0 * std::numbers::pi * hz * double (i) / sampleRate));
    return v;
}

// The level in dB of one frequency in a stretch of samples (whole cycles give an exact projection).
double levelAtDb (const std::vector<float>& v, double hz, int from, int length, double sampleRate = rate)
{
    // Multiplying by a sine and a cosine of the wanted frequency and taking the hypotenuse gives
    // the amplitude whatever the phase. Over 24000 samples at 48 kHz both 200 Hz and 6000 Hz make
    // whole cycles, so neither leaks into the other's reading.
    double s = 0.0, c = 0.0;
    for (int i = from; i < from + length; ++i)
    {
        const double w = 2.0 * std::numbers::pi * hz * double (i) / sampleRate;
        s += double (v[size_t (i)]) * std::sin (w);
        c += double (v[size_t (i)]) * std::cos (w);
    }
    return 20.0 * std::log10 (2.0 * std::hypot (s, c) / double (length));
}

double amplitudeOf (const std::vector<float>& v, double hz, int from, int length)
{
    // Uses the default rate of 48 kHz, so it fits only signals made and played at that rate.
    return std::pow (10.0, levelAtDb (v, hz, from, length) / 20.0);
}

struct DeEsserRun
{
    explicit DeEsserRun (const DeEsserBlock& block, double sampleRate = rate)
    {
        // The order matters to the tests: a run starts with its settings in place, whereas
        // settings applied later glide in, as the frequency test shows.
        deEsser.applySettings (block);
        deEsser.prepare (sampleRate);
    }

    void play (std::vector<float>& left, std::vector<float>& right, int blockSize = 256)
    {
        for (int start = 0; start < int (left.size()); start += blockSize)
            deEsser.process (left.data() + start, right.data() + start,
                             std::min (blockSize, int (left.size()) - start));
    }

    OwnDeEsser deEsser;
};

// A loud sibilant at the band's centre over a quiet low tone.
std::vector<float> sibilantOverLowTone()
{
    auto v = sine (6000.0, 0.5, 48000);
    const auto low = sine (200.0, 0.1, 48000);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] += low[i];
    return v;
}
} // namespace

TEST (OwnDeEsser, ThresholdAtFullScaleOrNoRangeLeavesTheSignalAlone)
{
    // Two ways to no reduction: the sibilant at -6 dB stays under a threshold of 0 dB, and a range
    // of 0 caps whatever the threshold asks for.
    DeEsserBlock atZero;
    atZero.threshold = 0.0f;
    DeEsserBlock noRange;
    noRange.range = 0.0f;

    for (const auto& block : {atZero, noRange})
    {
        DeEsserRun run (block);
        const auto in = sibilantOverLowTone();
        auto left = in, right = in;
        run.play (left, right);
        // A cycle of 6000 Hz is 8 samples and 97 leaves a remainder of 1, so the samples looked at
        // move through the whole cycle instead of hitting one phase.
        for (size_t i = 0; i < in.size(); i += 97)
            ASSERT_NEAR (left[i], in[i], 1e-6) << i;
        EXPECT_EQ (run.deEsser.currentGain(), 1.0f);
    }
}

TEST (OwnDeEsser, SplitLowersOnlyTheBandWideLowersEverything)
{
    const double floorDb = -8.0; // the default range; a 0.5 sibilant is far above -30 dB
    for (const int mode : {0, 1})
    {
        DeEsserBlock block;
        block.hz = 6000.0f;
        block.mode = mode;
        DeEsserRun run (block);
        auto left = sibilantOverLowTone(), right = left;
        run.play (left, right);

        EXPECT_NEAR (20.0 * std::log10 (run.deEsser.currentGain()), floorDb, 0.05) << "the floor holds";
        // 0.5 is -6 dB and the range takes 8 more, so about -14 dB are expected. The second half
        // second is measured, after the gain has settled.
        EXPECT_NEAR (levelAtDb (left, 6000.0, 24000, 24000), 20.0 * std::log10 (0.5) + floorDb, 0.3) << mode;
        // The change against the low tone's own input level, 0.1, so 0 means untouched in both
        // modes.
        const double lowDb = levelAtDb (left, 200.0, 24000, 24000) - 20.0 * std::log10 (0.1);
        if (mode == 0)
            EXPECT_NEAR (lowDb, 0.0, 0.3) << "split: the low tone passes";
        else
            EXPECT_NEAR (lowDb, floorDb, 0.05) << "wide: the low tone is lowered too";
    }
}

TEST (OwnDeEsser, ReductionFollowsTheRatioAboveTheThreshold)
{
    // A band level of -10 dB against a -20 dB threshold: 10 dB of reduction, doubled by exponent 2,
    // limited by the range.
    struct Case
    {
        float exponent, range;
        double expectedDb;
    } const cases[] = {{1.0f, 24.0f, -10.0}, {2.0f, 24.0f, -20.0}, {2.0f, 12.0f, -12.0}, {0.5f, 24.0f, -5.0}};
    for (const auto& c : cases)
    {
        // The sine sits on the band's centre, so the level the detector hears is the level of the
        // input, and the measured gain can be held against the formula.
        DeEsserBlock block;
        block.hz = 6000.0f;
        block.threshold = -20.0f;
        block.reductionCurve = c.exponent;
        block.range = c.range;
        DeEsserRun run (block);
        auto left = sine (6000.0, std::pow (10.0, -10.0 / 20.0), 24000), right = left;
        run.play (left, right);
        EXPECT_NEAR (20.0 * std::log10 (run.deEsser.currentGain()), c.expectedDb, 0.3) << c.exponent;
        // The function gives the reduction as a positive number of decibels, hence the sign.
        EXPECT_NEAR (deEsserReductionDb (block, -10.0), -c.expectedDb, 1e-9);
    }
}

TEST (OwnDeEsser, RmsDetectorReadsASineAtItsPeak)
{
    DeEsserBlock block;
    block.hz = 6000.0f;
    block.threshold = -20.0f;
    block.range = 24.0f;
    // A time above 0 here turns on the RMS detector. The sine peaks at -10 dB and has an RMS of
    // -13 dB, so a plain RMS reading would give 7 dB of reduction instead of the 10 expected
    // below.
    block.field64 = 10.0f; // ms
    DeEsserRun run (block);
    auto left = sine (6000.0, 0.316227766, 24000), right = left;
    run.play (left, right);
    EXPECT_NEAR (20.0 * std::log10 (run.deEsser.currentGain()), -10.0, 0.3);
}

TEST (OwnDeEsser, ListenPlaysTheDetectedBand)
{
    DeEsserBlock bandPass;
    bandPass.listen = true;
    bandPass.hz = 6000.0f;
    // At a threshold of 0 dB the gain stays at 1, so the probe measures the filter alone.
    bandPass.threshold = 0.0f;
    DeEsserBlock split = bandPass;
    split.highTarget = true;

    // The band pass is at full level on its centre. The split is 6 dB down at its edge of 6000 Hz,
    // half the amplitude, and passes what lies above. The cases refer to the two blocks, which
    // have to outlive them.
    struct Case
    {
        const DeEsserBlock& block;
        double hz, expectedDb, tolerance;
    } const cases[] = {
        {bandPass, 6000.0, 0.0, 0.05}, {bandPass, 500.0, -25.0, 1.5}, {split, 15000.0, 0.0, 0.5},
        {split, 6000.0, -6.0, 0.2},    {split, 1000.0, -62.0, 3.0},
    };
    for (const auto& c : cases)
    {
        DeEsserRun run (c.block);
        EXPECT_NEAR (probes::measuredGainDb (run.deEsser, c.hz, rate), c.expectedDb, c.tolerance) << c.hz;
    }
}

TEST (OwnDeEsser, SplitModelSumsToTheInputWhenNothingIsReduced)
{
    DeEsserBlock block;
    block.highTarget = true;
    block.threshold = 0.0f;
    // 6500 Hz is the default frequency and so the edge itself, where both halves are at half level
    // and have to add up in phase.
    for (const double hz : {100.0, 3000.0, 6500.0, 12000.0})
    {
        DeEsserRun run (block);
        EXPECT_NEAR (probes::measuredGainDb (run.deEsser, hz, rate), 0.0, 0.05) << hz;
        EXPECT_NEAR (deEsserGraphCurve (block, hz, rate, 0.0), 0.0, 1e-6) << hz;
    }
}

TEST (OwnDeEsser, FrequencyGlidesInsteadOfJumping)
{
    DeEsserBlock block;
    block.hz = 4000.0f;
    block.listen = true;
    block.threshold = 0.0f;
    DeEsserRun run (block);
    // The band stands at 4000 Hz and the tone at 8000, so at first little of it is heard. The more
    // the band approaches, the louder the tone gets, which makes the glide measurable.
    auto warmUp = sine (8000.0, 0.5, 4800), other = warmUp;
    run.play (warmUp, other);
    // 768 samples are 128 whole cycles of 8000 Hz, taken at the end of the warm-up as the level
    // before the move.
    const double before = amplitudeOf (warmUp, 8000.0, 4032, 768);

    block.hz = 8000.0f;
    run.deEsser.applySettings (block);
    auto left = sine (8000.0, 0.5, 14400), right = left;
    run.play (left, right);

    // 16 cycles of 8 kHz a window. A jump would reach the full level within a millisecond.
    const double early = amplitudeOf (left, 8000.0, 48, 96), middle = amplitudeOf (left, 8000.0, 1440, 96);
    EXPECT_LT (early, 0.6 * 0.5) << "2 ms in, the band is still far from 8 kHz";
    // The new frequency must not make the output dip either, as an emptied filter would.
    EXPECT_GT (early, before * 0.9);
    EXPECT_GT (middle, early) << "30 ms in, it has moved";
    EXPECT_LT (middle, 0.5 * 0.97);
    EXPECT_NEAR (amplitudeOf (left, 8000.0, 12000, 2400), 0.5, 0.005) << "and it lands";
}

TEST (OwnDeEsser, NotANumberInTheInputIsOneSilentSample)
{
    DeEsserBlock block;
    DeEsserRun run (block);
    auto left = sibilantOverLowTone(), right = left;
    const auto in = left;
    left[1000] = std::numeric_limits<float>::quiet_NaN();
    right[1000] = std::numeric_limits<float>::infinity();
    run.play (left, right);

    // The reference has a 0 where the bad sample was. A recursive filter that took in one value
    // that is no number would pass it on to everything after it, so the whole signal is compared.
    auto reference = in, referenceRight = in;
    reference[1000] = referenceRight[1000] = 0.0f;
    DeEsserRun clean (block);
    clean.play (reference, referenceRight);
    for (size_t i = 0; i < left.size(); i += 13)
    {
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
        ASSERT_NEAR (left[i], reference[i], 1e-6) << i;
        ASSERT_NEAR (right[i], referenceRight[i], 1e-6) << i;
    }
}

TEST (OwnDeEsser, TwoEdgeModelPlaysItsGraph)
{
    // Split at one edge, the pair sums to an all-pass: flat until something is reduced.
    DeEsserBlock block;
    // With highTarget the two-edge model uses hz as its one edge. A ratioShare of 0 means no
    // reduction, however far the probe rises above -40 dB. An all-pass shifts phase, so levels are
    // compared and not samples.
    block.bandCompressor = true;
    block.highTarget = true;
    block.hz = 5000.0f;
    block.threshold = -40.0f;
    block.ratioShare = 0.0f;
    for (const double hz : {200.0, 5000.0, 15000.0})
    {
        DeEsserRun run (block);
        EXPECT_NEAR (probes::measuredGainDb (run.deEsser, hz, rate), 0.0, 0.05) << hz;
        EXPECT_NEAR (deEsserGraphCurve (block, hz, rate, 0.0), 0.0, 1e-6) << hz;
    }

    // Two edges: the band between them is reduced by the depth above the threshold.
    block.highTarget = false;
    block.bandLow = 4000.0f;
    block.bandHigh = 10000.0f;
    for (const double hz : {200.0, 6000.0, 15000.0})
    {
        // A new run for each frequency, so nothing the filters hold from one probe reaches the
        // next.
        DeEsserRun run (block);
        EXPECT_NEAR (probes::measuredGainDb (run.deEsser, hz, rate), deEsserGraphCurve (block, hz, rate, 0.0), 0.05)
            << hz;
    }

    block.ratioShare = 1.0f;
    // The gain falls at once and hardly comes back, so currentGain, read after the probe has
    // ended, is still the gain the probe was played with.
    block.attackCoefficient = 1.0f;
    block.releaseCoefficient = 0.00001f;
    {
        DeEsserRun run (block);
        const double measured = probes::measuredGainDb (run.deEsser, 6000.0, rate);
        // Turned into positive decibels, the form in which deEsserGraphCurve takes a reduction.
        const double reduction = -20.0 * std::log10 (run.deEsser.currentGain());
        EXPECT_GT (reduction, 20.0) << "a loud band is lowered";
        EXPECT_NEAR (measured, deEsserGraphCurve (block, 6000.0, rate, reduction), 0.3);
        EXPECT_LT (measured, deEsserGraphCurve (block, 6000.0, rate, 0.0) - 4.0);
    }
    {
        // A fresh run, since the slow release would keep the reduction of the loud probe. At
        // 0.0005, or -66 dB, the tone stays far under the threshold of -40.
        DeEsserRun run (block);
        EXPECT_NEAR (probes::measuredGainDb (run.deEsser, 200.0, rate, 0.0005),
                     deEsserGraphCurve (block, 200.0, rate, 0.0), 0.05)
            << "a quiet low tone alone passes";
        EXPECT_EQ (run.deEsser.currentGain(), 1.0f);
    }

    block.wetGain = 0.5f;
    block.ratioShare = 0.0f;
    // The right side is silent, so the mono sum halves the 0.4 to 0.2, and the gain of 0.5 makes
    // it 0.1, or -20 dB. 1000 Hz lies well below the band.
    block.unlinked = true; // mono sum
    DeEsserRun run (block);
    auto left = sine (1000.0, 0.4, 9600), right = std::vector<float> (9600, 0.0f);
    run.play (left, right);
    for (int i = 4800; i < 9600; i += 211)
        ASSERT_EQ (left[size_t (i)], right[size_t (i)]) << "both sides carry the mono result";
    EXPECT_NEAR (levelAtDb (left, 1000.0, 4800, 4800), 20.0 * std::log10 (0.4 * 0.5 * 0.5), 0.05);
}

// The graph draws the band between the edges the two-edge model plays: edges outside 20 .. 20000 Hz,
// an upper edge below the lower one, or an edge that is no number.
TEST (OwnDeEsser, TwoEdgeGraphDrawsTheEdgesThatPlay)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float low, high;
    } cases[] = {{nan, 10000.0f}, {4000.0f, nan},   {nan, nan},        {12000.0f, 9000.0f},
                 {inf, 9000.0f},  {3000.0f, -inf},  {5.0f, 30000.0f}};
    for (const auto& c : cases)
    {
        DeEsserBlock block;
        block.bandCompressor = true;
        // Listening leaves the band alone, so a wrong edge shows directly in the level instead of
        // hiding under the rest of the signal.
        block.listen = true; // the band alone
        block.ratioShare = 0.0f;
        block.bandLow = c.low;
        block.bandHigh = c.high;
        for (const double hz : {50.0, 2000.0, 6000.0, 15000.0})
        {
            const double drawn = deEsserGraphCurve (block, hz, rate, 0.0);
            ASSERT_TRUE (std::isfinite (drawn)) << c.low << " " << c.high << " " << hz;
            DeEsserRun run (block);
            const double heard = probes::measuredGainDb (run.deEsser, hz, rate);
            // Where drawing and sound are both below -90 dB the exact figure says nothing; if just
            // one of them is, the edges differ and the comparison has to fail.
            if (heard > -90.0 || drawn > -90.0)
                EXPECT_NEAR (heard, drawn, 0.05) << c.low << " " << c.high << " " << hz;
        }
    }
}

TEST (OwnDeEsser, GraphCurveAndReductionForTheirModels)
{
    DeEsserBlock split;
    for (const double hz : {50.0, 1000.0, 6500.0, 18000.0})
        EXPECT_NEAR (deEsserGraphCurve (split, hz, rate, 0.0), 0.0, 1e-9) << "no reduction is flat";
    // 6500 Hz is the default centre. The next line asks for 20 dB there and gets the default range
    // of 8.
    EXPECT_NEAR (deEsserGraphCurve (split, 6500.0, rate, 6.0), -6.0, 0.01) << "at the centre the band takes it all";
    EXPECT_NEAR (deEsserGraphCurve (split, 6500.0, rate, 20.0), -8.0, 0.01) << "limited by the range";
    EXPECT_GT (deEsserGraphCurve (split, 500.0, rate, 6.0), -0.5);

    DeEsserBlock wide;
    wide.mode = 1;
    // In wide mode the curve is flat: even 300 Hz, far from the band, takes the whole 6 dB.
    EXPECT_NEAR (deEsserGraphCurve (wide, 300.0, rate, 6.0), -6.0, 1e-9);
    EXPECT_NEAR (deEsserGraphCurve (wide, 300.0, 0.0, 6.0), -6.0, 1e-9) << "a rate of 0 counts as 48 kHz";

    DeEsserBlock listen;
    listen.listen = true;
    // Listening shows the band's own shape, so the 3 dB of reduction handed in don't move the
    // curve.
    EXPECT_NEAR (deEsserGraphCurve (listen, 6500.0, rate, 3.0), 0.0, 1e-6);

    DeEsserBlock twoEdge;
    twoEdge.bandCompressor = true;
    twoEdge.bandLow = 4000.0f;
    twoEdge.bandHigh = 10000.0f;
    twoEdge.threshold = -20.0f;
    twoEdge.ratioShare = 0.5f;
    EXPECT_NEAR (deEsserReductionDb (twoEdge, -20.0), 0.0, 1e-9);
    // The two-edge model reckons in amplitudes. A level of 0 dB is ten times a threshold of -20
    // dB, 9 above it in units of the threshold; with a share of 0.5 that gives 9 * 0.5 + 1 = 5.5,
    // or 14.8 dB. At the threshold the excess is 0 and the factor 1.
    EXPECT_NEAR (deEsserReductionDb (twoEdge, 0.0), 20.0 * std::log10 (9.0 * 0.5 + 1.0), 1e-6);
    EXPECT_LT (deEsserGraphCurve (twoEdge, 7000.0, rate, 12.0), deEsserGraphCurve (twoEdge, 7000.0, rate, 0.0) - 4.0);
    EXPECT_NEAR (deEsserGraphCurve (twoEdge, 100.0, rate, 12.0), 0.0, 0.1);

    DeEsserBlock plain;
    // A level that is no number asks for nothing. With the default threshold of -30, a level of
    // -25 dB gives 5, and one of 0 dB gives 30, which the range cuts to 8.
    EXPECT_EQ (deEsserReductionDb (plain, std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ (deEsserReductionDb (plain, -40.0), 0.0);
    EXPECT_NEAR (deEsserReductionDb (plain, -25.0), 5.0, 1e-9);
    EXPECT_NEAR (deEsserReductionDb (plain, 0.0), 8.0, 1e-9);
}

TEST (OwnDeEsser, SettingsAreLimitedWhenTaken)
{
    DeEsserBlock wild;
    wild.hz = 50000.0f;
    wild.threshold = std::numeric_limits<float>::quiet_NaN();
    wild.range = std::numeric_limits<float>::quiet_NaN();
    wild.bandwidth = 100.0f;
    wild.reductionCurve = -3.0f;
    const auto s = sanitisedDeEsser (wild);
    // Values out of bounds go to the nearest limit. A threshold that is no number falls back to
    // -30, while a range that is none becomes 0 and so means no reduction.
    EXPECT_EQ (s.hz, 16000.0f);
    EXPECT_EQ (s.threshold, -30.0f);
    EXPECT_EQ (s.range, 0.0f);
    EXPECT_EQ (s.bandwidth, 6.0f);
    EXPECT_EQ (s.reductionCurve, 0.0f);

    // hz and bandwidth stay wild, so the de-esser has to limit them itself when it takes the
    // settings. The sine at 16 kHz then meets the limited centre.
    wild.threshold = -30.0f;
    wild.range = 12.0f;
    wild.reductionCurve = 1.0f;
    DeEsserRun run (wild, 44100.0); // 16 kHz sits below 0.45 x 44.1 kHz
    auto left = sine (16000.0, 0.5, 44100, 44100.0), right = left;
    run.play (left, right);
    for (const float x : left)
        ASSERT_TRUE (std::isfinite (x));
    // The sine at -6 dB is 24 dB over the threshold, so the range of 12 decides the gain.
    EXPECT_NEAR (20.0 * std::log10 (run.deEsser.currentGain()), -12.0, 0.1);
}

TEST (OwnDeEsser, FollowsTheSampleRate)
{
    DeEsserBlock block;
    block.listen = true;
    block.threshold = 0.0f;
    for (const double r : {44100.0, 96000.0, 0.0})
    {
        DeEsserRun run (block, r);
        // A rate of 0 plays as 48 kHz, and the probe needs the rate that is really played, or its
        // tone would be off frequency.
        const double played = r > 1000.0 ? r : 48000.0;
        EXPECT_NEAR (probes::measuredGainDb (run.deEsser, 6500.0, played), 0.0, 0.05) << r;
        EXPECT_LT (probes::measuredGainDb (run.deEsser, 1000.0, played), -15.0) << r;
    }
}

TEST (OwnDeEsser, ProcessAllocatesNothing)
{
    DeEsserBlock block;
    DeEsserRun run (block);
    // The signals exist before the count begins. Inside the scope the run passes through the band
    // path, the split and the two-edge model, so switching between them has to do without
    // allocating too.
    auto left = sibilantOverLowTone(), right = left;
    DeEsserBlock twoEdge;
    twoEdge.bandCompressor = true;
    twoEdge.bandLow = 3000.0f;
    twoEdge.bandHigh = 9000.0f;

    test::AudioThreadAllocations::reset();
    {
        const test::AudioThreadAllocations::Scope countingAsTheAudioThread;
        run.play (left, right);
        block.hz = 9000.0f;
        block.highTarget = true;
        run.deEsser.applySettings (block);
        run.play (left, right);
        run.deEsser.applySettings (twoEdge);
        run.play (left, right);
        run.deEsser.reset();
        run.play (left, right);
    }
    EXPECT_EQ (test::AudioThreadAllocations::allocations(), 0);
}

TEST (OwnDeEsser, PlaysInTheEffectsProcessor)
{
    LiveDeviceStandIn s;
    s.kind = OwnEffectKind::deEsser;
    s.deEsser.mode = 1;
    s.deEsser.hz = 6000.0f;
    EXPECT_TRUE (OwnEffectProcessor::kindHasSound (OwnEffectKind::deEsser));
    OwnEffectProcessor p (s);
    EXPECT_FALSE (p.getName().contains ("not built yet"));

    p.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto in = sine (6000.0, 0.5, 512 * 40);
    // 40 blocks are about 0.43 s. The buffer is filled anew for each, and after the loop it holds
    // the last one, by which time the reduction has settled.
    for (int b = 0; b < 40; ++b)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, in.data() + b * 512, 512);
        p.processBlock (buffer, midi);
    }
    // The default range of 8 dB would bring 0.5 down to about 0.2, under the 0.25 asked for.
    EXPECT_LT (buffer.getMagnitude (0, 0, 512), 0.5f * 0.5f) << "the sibilant is lowered";
}

TEST (OwnDeEsser, ASavedTwoEdgeGainPlaysNoLouderThanTwentyFourDecibels)
{
    // A hand-made settings file: its image is whole (the checksum holds) and every word finite.
    LiveDeviceStandIn made;
    made.kind = OwnEffectKind::deEsser;
    made.deEsser.bandCompressor = true;
    made.deEsser.highTarget = true;
    made.deEsser.hz = 5000.0f;
    made.deEsser.wetGain = 1.0e6f;
    // Through JSON and back, so that the gain of a million reaches the processor the way loaded
    // settings do.
    const auto read = settingsFromJson (settingsToJson (made));
    ASSERT_TRUE (read.has_value());

    OwnEffectProcessor p (*read);
    p.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // 0.01 is -40 dB, under the default threshold of -30, so no reduction gets in the way. 24 dB
    // are a factor of 15.85 and give 0.1585, between the two bounds below.
    const auto in = sine (1000.0, 0.01, 512 * 20);
    float loudest = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, in.data() + b * 512, 512);
        p.processBlock (buffer, midi);
        // Takes the largest sample over all blocks, so an overshoot at the start counts as well.
        loudest = std::max (loudest, buffer.getMagnitude (0, 0, 512));
    }
    EXPECT_GT (loudest, 0.01f * 10.0f) << "the gain still plays";
    EXPECT_LT (loudest, 0.01f * 16.5f) << "at +24 dB at the most";
    EXPECT_LT (deEsserGraphCurve (read->deEsser, 1000.0, rate, 0.0), 24.01) << "the graph shows what plays";
}

namespace
{
// Hands the settings over, then plays the sibilant (or silence) for a stretch and gives back the left side.
std::vector<float> playWith (DeEsserRun& run, const DeEsserBlock& block, bool sibilant, int length,
                             std::vector<float>* rightOut = nullptr)
{
    // New settings without a reset: whatever filters, detector and gain hold from the stretch
    // before stays in play, which is what the tests below look for.
    run.deEsser.applySettings (block);
    auto left = sibilant ? sibilantOverLowTone() : std::vector<float> (48000, 0.0f);
    // The source is 48000 samples long; a greater length would be filled up with silence.
    left.resize (size_t (length));
    auto right = left;
    run.play (left, right);
    if (rightOut != nullptr)
        *rightOut = right;
    return left;
}

float loudestOf (const std::vector<float>& v)
{
    float m = 0.0f;
    for (const float x : v)
        m = std::max (m, std::abs (x));
    return m;
}
} // namespace

TEST (OwnDeEsser, APathThatTakesOverAgainStartsEmpty)
{
    // before switches a path on and between switches it off or moves to another. The settings of
    // before then return over silent input, where any output is something the path kept from its
    // first turn.
    struct Case
    {
        const char* what;
        void (*before) (DeEsserBlock&);
        void (*between) (DeEsserBlock&);
        int betweenLength; // samples
        bool betweenSibilant;
    };
    const Case cases[] = {
        {"the split switched off and on", [] (DeEsserBlock& b) { b.highTarget = true; },
         [] (DeEsserBlock& b) { b.highTarget = false; }, 48000, false},
        {"the cut band switched off and on",
         [] (DeEsserBlock& b)
         {
             // The stretch between is one block of sibilant, which keeps the detector busy right
             // up to the return. After a long silence the gain would have recovered, and an old
             // band signal could go unheard.
             b.field60 = 2.0f;
             b.threshold = -40.0f;
             b.range = 24.0f;
         },
         [] (DeEsserBlock& b) { b.field60 = 0.0f; }, 256, true},
        {"the band path after the two-edge model", [] (DeEsserBlock& b) { b.listen = true; },
         [] (DeEsserBlock& b) { b.bandCompressor = true; }, 48000, false},
        {"the two-edge model after the band path",
         [] (DeEsserBlock& b)
         {
             b.bandCompressor = true;
             b.bandLow = 4000.0f;
             b.bandHigh = 10000.0f;
         },
         [] (DeEsserBlock& b) { b.bandCompressor = false; }, 48000, false},
        {"the right side after the two-edge model's mono sum",
         [] (DeEsserBlock& b)
         {
             // While the mono sum plays, the right side is not worked on for itself. That is why
             // the right output is checked as well as the left.
             b.bandCompressor = true;
             b.bandLow = 4000.0f;
             b.bandHigh = 10000.0f;
         },
         [] (DeEsserBlock& b) { b.unlinked = true; }, 48000, false},
    };
    for (const auto& c : cases)
    {
        DeEsserBlock block;
        c.before (block);
        DeEsserRun run (block);
        // Kept before between changes the block, as the settings to come back to.
        const auto first = block;
        playWith (run, block, true, 24000);
        c.between (block);
        playWith (run, block, c.betweenSibilant, c.betweenLength);
        std::vector<float> right;
        EXPECT_EQ (loudestOf (playWith (run, first, false, 256, &right)), 0.0f) << c.what << ": silence in, silence out";
        EXPECT_EQ (loudestOf (right), 0.0f) << c.what << ": silence in, silence out on the right";
    }

    // An RMS detector switched off and on again hears no level from before.
    DeEsserBlock block;
    block.field64 = 10.0f;
    block.threshold = -40.0f;
    DeEsserRun run (block);
    playWith (run, block, true, 24000);
    // Makes sure there was a level to forget: the sibilant calls for the default range of 8 dB, a
    // gain of about 0.4.
    ASSERT_LT (run.deEsser.currentGain(), 0.5f);
    block.field64 = 0.0f;
    // A second of silence with the RMS detector off lets the gain return to 1. An average left
    // over from the sibilant would pull it down again once the detector is back on.
    playWith (run, block, false, 48000);
    block.field64 = 10.0f;
    playWith (run, block, false, 256);
    EXPECT_EQ (run.deEsser.currentGain(), 1.0f);
}

// The page's reduction of the two-edge model reads its depth as the kernel plays it: a saved depth
// past 1 plays as 1 and one that is no number as none, and the reduction drawn says the same.
TEST (OwnDeEsser, TwoEdgeReductionDrawsTheDepthThatPlays)
{
    DeEsserBlock block;
    block.bandCompressor = true;
    block.bandLow = 4000.0f;
    block.bandHigh = 10000.0f;
    block.threshold = -20.0f;
    block.attackCoefficient = 1.0f;
    block.releaseCoefficient = 0.00001f;

    // Builds a new run for each reading, so the slow release of one can't colour the next.
    const auto gainPlayed = [] (const DeEsserBlock& b)
    {
        DeEsserRun run (b);
        auto left = sine (6000.0, 0.9, 9600), right = left;
        run.play (left, right);
        return double (run.deEsser.currentGain());
    };

    struct Case
    {
        float stored, plays;
    };
    // Each stored depth is compared with the one it should play as. At 0 dB a depth of 1 gives 20
    // * log10 (9 + 1) = 20 dB, while a 5 taken as it stands would give 20 * log10 (46), about 33
    // dB. A depth of 0 leaves the band alone.
    for (const Case c : {Case{5.0f, 1.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}, Case{-2.0f, 0.0f}})
    {
        auto stored = block, played = block;
        stored.ratioShare = c.stored;
        played.ratioShare = c.plays;
        EXPECT_NEAR (gainPlayed (stored), gainPlayed (played), 1e-6) << c.stored;
        EXPECT_NEAR (deEsserReductionDb (stored, 0.0), deEsserReductionDb (played, 0.0), 1e-9) << c.stored;
    }
}
