/*
 * Compares the compressor's static curve with worked values, then checks that the running
 * compressor reaches the level compressorOutputLevel gives. The later tests cover the state it
 * carries: gain and mix ramps, detector level, hold, filters and the reduction itself. They play a
 * loud signal, switch something, and look at what is left in a quiet or silent signal. The play
 * helper works on a copy of the signal but on the caller's compressor, so the order of its calls
 * is part of each scenario.
 */
#include "effects/OwnCompressor.h"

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

CompressorBlock settingsWith (float threshold, float ratio, float knee)
{
    // Fields other than these three keep their defaults, so a test states just what it depends on.
    CompressorBlock s;
    s.threshold = threshold;
    s.ratio = ratio;
    s.knee = knee;
    return s;
}

struct Stereo
{
    std::vector<float> left, right;
};

// Plays a signal through a prepared compressor in blocks of the given size.
Stereo play (OwnCompressor& compressor, Stereo signal, int blockSize = 256)
{
    // The signal came in by value, so the caller's copy stays as it was and can serve as the
    // reference or be played again. The compressor is a reference and keeps its state for the next
    // call.
    const int n = int (signal.left.size());
    for (int start = 0; start < n; start += blockSize)
        compressor.process (signal.left.data() + start, signal.right.data() + start, std::min (blockSize, n - start));
    return signal;
}

Stereo sine (double amplitude, double hz, int samples)
{
    // Each call starts at phase 0 and both sides are equal, so a tone played after another doesn't
    // carry its phase on.
    Stereo s{std::vector<float> (size_t (samples)), {}};
    for (int i = 0; i < samples; ++i)
        s.left[size_t (i)] = float (amplitude * std::sin (2.0 * std::numbers::pi * hz * i / rate));
    s.right = s.left;
    return s;
}

// Takes an amplitude above 0; 1.0 is 0 dB and silence would give minus infinity.
double decibels (double x)
{
    return 20.0 * std::log10 (x);
}
} // namespace

TEST (CompressorCurve, StaticCurveTable)
{
    // The ratio curve makes compression stronger with the overshoot: 20 dB over the threshold
    // leave ln (2) / 0.1 = 6.93 dB, where a plain ratio of 2 would leave 10.
    auto progressive = settingsWith (-20.0f, 2.0f, 0.0f);
    progressive.ratioCurve = 0.1f;
    // The range caps the reduction. At 0 dB the curve asks for 40 - 4 = 36 dB and gets 6; at -36
    // dB it asks for 3.6, below the cap, and gets all of it.
    auto ranged = settingsWith (-40.0f, 10.0f, 0.0f);
    ranged.reductionRange = 6.0f;
    // The range knee rounds the corner where the cap sets in. At -33 dB the plain reduction is 7 -
    // 0.7 = 6.3; with a knee of 4 that becomes 6.3 - 2.3 * 2.3 / 8 = 5.64 dB.
    auto softRange = ranged;
    softRange.rangeKnee = 4.0f;
    // The floor is a least reduction that holds even below the threshold: -50 dB goes to -52. At 0
    // dB the curve already takes 15 dB, more than the floor, and the floor adds nothing.
    auto floored = settingsWith (-20.0f, 4.0f, 0.0f);
    floored.reductionFloor = 2.0f;
    // A ratio of 30 counts as a limiter: 12 dB over the threshold still come out at -12 dB, where
    // dividing by 30 would leave -11.6.
    const auto limiter = settingsWith (-12.0f, 30.0f, 0.0f);
    const auto belowOne = settingsWith (-12.0f, 0.5f, 0.0f);

    struct Case
    {
        const char* what;
        CompressorBlock settings;
        float input, expected;
    };
    // Inside the knee the reduction grows with the square of the distance from its lower end. For
    // a threshold of -18 and a knee of 6 that end is -21, so an input of -15 is 6 dB in and loses
    // 0.75 * 36 / 12 = 2.25 dB.
    const Case cases[] = {
        {"below the knee", settingsWith (-18.0f, 4.0f, 6.0f), -21.0f, -21.0f},
        {"inside the knee", settingsWith (-18.0f, 4.0f, 6.0f), -15.0f, -15.0f + (0.25f - 1.0f) * 36.0f / 12.0f},
        {"above the knee", settingsWith (-18.0f, 4.0f, 6.0f), -10.0f, -16.0f},
        {"at the knee's middle", settingsWith (-18.0f, 4.0f, 6.0f), -18.0f, -18.0f - 0.75f * 9.0f / 12.0f},
        {"hard knee", settingsWith (-18.0f, 4.0f, 0.0f), -6.0f, -15.0f},
        {"negative knee counts as 0", settingsWith (-18.0f, 4.0f, -3.0f), -6.0f, -15.0f},
        {"ratio 30 is flat above", limiter, 0.0f, -12.0f},
        {"ratio 30 is flat far above", limiter, 20.0f, -12.0f},
        {"ratio 30 leaves what is below", limiter, -13.0f, -13.0f},
        {"ratio below 1 counts as 1", belowOne, 0.0f, 0.0f},
        {"progressive ratio", progressive, 0.0f, -20.0f + std::log (2.0f) / 0.1f},
        {"progressive ratio below the threshold", progressive, -25.0f, -25.0f},
        {"reduction range caps the reduction", ranged, 0.0f, -6.0f},
        {"reduction range leaves small reductions", ranged, -36.0f, -39.6f},
        {"soft range corner", softRange, -33.0f, -33.0f - (6.3f - (6.3f - 6.0f + 2.0f) * (6.3f - 6.0f + 2.0f) / 8.0f)},
        {"soft range above the corner", softRange, 0.0f, -6.0f},
        {"reduction floor at a low level", floored, -50.0f, -52.0f},
        {"reduction floor under a larger reduction", floored, 0.0f, -15.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (compressorCurve (c.input, c.settings), c.expected, 1e-4f) << c.what;
}

TEST (CompressorCurve, OutputLevelAddsGainMixAndDryShare)
{
    auto s = settingsWith (-20.0f, 4.0f, 0.0f);
    s.makeup = 3.0f;
    EXPECT_NEAR (compressorOutputLevel (-30.0, s), -27.0, 1e-9) << "below the threshold only the makeup";
    EXPECT_NEAR (compressorOutputLevel (0.0, s), -12.0, 1e-5);

    s.mix = 0.5f;
    // At 0 dB in, the curve takes 15 dB and the makeup gives back 3, so the wet gain is -12 dB or
    // 0.251. The mix blends amplitudes and not decibels: half of it gives 0.626, about -4.1 dB.
    const double g = std::pow (10.0, (3.0 - 15.0) / 20.0);
    EXPECT_NEAR (compressorOutputLevel (0.0, s), decibels (1.0 + (g - 1.0) * 0.5), 1e-5);

    // The dry share comes on top of the mix: 0.626 + 1 = 1.626, about 4.2 dB.
    s.dryAdd = 1.0f;
    EXPECT_NEAR (compressorOutputLevel (0.0, s), decibels (2.0 + (g - 1.0) * 0.5), 1e-5);

    // The makeup is still 3 dB, yet the level comes out as it went in, since makeup belongs to the
    // wet side alone.
    s.mix = 0.0f;
    s.dryAdd = 0.0f;
    EXPECT_NEAR (compressorOutputLevel (-6.0, s), -6.0, 1e-9) << "dry only";
}

TEST (OwnCompressor, SteadySineMeetsTheGraphsOutputLevel)
{
    // The members with defaults stand last, so rows that need none of the extras can leave them
    // out.
    struct Case
    {
        const char* what;
        bool rms;
        float threshold, ratio, knee, makeup, mix, inputPeakDb;
        float dryAdd = 0.0f, reductionRange = 0.0f;
        bool movingRms = false, smoothLevel = false;
    };
    const Case cases[] = {
        {"peak, defaults", false, -18.0f, 4.0f, 6.0f, 0.0f, 1.0f, -6.0f},
        {"peak, hard knee and makeup", false, -30.0f, 2.0f, 0.0f, 4.0f, 1.0f, -10.0f},
        {"peak, inside the knee", false, -12.0f, 3.0f, 10.0f, 0.0f, 1.0f, -10.0f},
        {"peak, parallel", false, -24.0f, 6.0f, 6.0f, 2.0f, 0.5f, -6.0f},
        {"peak, limiter", false, -12.0f, 30.0f, 0.0f, 0.0f, 1.0f, -3.0f},
        {"peak, extra dry share", false, -20.0f, 4.0f, 0.0f, 0.0f, 1.0f, -6.0f, 0.5f},
        {"peak, reduction range", false, -40.0f, 10.0f, 0.0f, 0.0f, 1.0f, -6.0f, 0.0f, 6.0f},
        {"rms, defaults", true, -18.0f, 4.0f, 6.0f, 0.0f, 1.0f, -6.0f},
        {"rms, hard knee and makeup", true, -30.0f, 2.0f, 0.0f, 4.0f, 1.0f, -10.0f},
        {"rms, parallel", true, -24.0f, 6.0f, 6.0f, 2.0f, 0.5f, -6.0f},
        {"rms, limiter", true, -12.0f, 30.0f, 0.0f, 0.0f, 1.0f, -3.0f},
        {"rms, moving window", true, -20.0f, 4.0f, 0.0f, 0.0f, 1.0f, -6.0f, 0.0f, 0.0f, true},
        {"rms, level smoothing", true, -20.0f, 4.0f, 0.0f, 0.0f, 1.0f, -6.0f, 0.0f, 0.0f, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = settingsWith (c.threshold, c.ratio, c.knee);
        s.model = c.rms;
        s.makeup = c.makeup;
        s.mix = c.mix;
        s.dryAdd = c.dryAdd;
        s.reductionRange = c.reductionRange;
        s.movingRms = c.movingRms;
        s.smoothLevel = c.smoothLevel;
        if (!c.rms)
            s.holdTime = 5.0f; // a peak detector holds a cycle's peak; without hold it ripples with the wave

        OwnCompressor compressor;
        compressor.applySettings (s);
        compressor.prepare (rate);

        // Rows give the peak level. At 1000 Hz a cycle is exactly 48 samples with one of them on
        // the crest, so the sampled peak is the true one.
        const double amplitude = std::pow (10.0, c.inputPeakDb / 20.0);
        // One second gives detector and gain time to settle; the graph describes a steady state,
        // which the attack at the start would not match.
        const auto out = play (compressor, sine (amplitude, 1000.0, int (rate)));

        // Measured over the last 100 cycles, in the detector's own terms.
        double peak = 0.0, sumSquares = 0.0;
        const size_t last = out.left.size() - 4800;
        for (size_t i = last; i < out.left.size(); ++i)
        {
            peak = std::max (peak, double (std::abs (out.left[i])));
            sumSquares += double (out.left[i]) * out.left[i];
            ASSERT_EQ (out.left[i], out.right[i]);
        }
        // A sine's RMS level lies 3.01 dB below its peak. With the RMS detector the -6 dB tone
        // therefore enters the graph at -9.01 dB, and the output is measured as RMS too.
        const double inputDb = c.rms ? c.inputPeakDb - decibels (std::sqrt (2.0)) : c.inputPeakDb;
        const double measuredDb = c.rms ? decibels (std::sqrt (sumSquares / 4800.0)) : decibels (peak);
        EXPECT_NEAR (measuredDb, compressorOutputLevel (inputDb, s), 0.1);
        EXPECT_LT (compressorOutputLevel (inputDb, s), inputDb + c.makeup + 6.1) << "the case compresses";
    }
}

TEST (OwnCompressor, NoMixFromTheStartPassesTheInputButCleansIt)
{
    // Settings that would be plain to hear if any wet signal got through: a low threshold, a high
    // ratio and 12 dB of makeup.
    auto s = settingsWith (-40.0f, 10.0f, 0.0f);
    s.mix = 0.0f;
    s.makeup = 12.0f;
    OwnCompressor compressor;
    compressor.applySettings (s);
    compressor.prepare (rate);

    Stereo in = sine (0.9, 300.0, 64);
    in.left[5] = notANumber;
    in.right[9] = std::numeric_limits<float>::infinity();
    const auto out = play (compressor, in);
    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ (out.left[i], i == 5 ? 0.0f : in.left[i]);
        EXPECT_EQ (out.right[i], i == 9 ? 0.0f : in.right[i]);
    }
}

TEST (OwnCompressor, NonFiniteInputGivesSilenceAndLeavesTheDetectorAlone)
{
    auto s = settingsWith (-30.0f, 4.0f, 0.0f);
    s.model = true;
    // Two compressors with equal settings: one gets the bad sample, the other a 0 in its place.
    // Equal output over the whole signal shows that nothing of the bad sample stayed in the RMS
    // average, where it would spoil what follows.
    OwnCompressor withNan, withZero;
    for (auto* c : {&withNan, &withZero})
    {
        c->applySettings (s);
        c->prepare (rate);
    }
    Stereo a = sine (0.5, 440.0, 4000), b = a;
    a.left[1000] = notANumber;
    a.right[1000] = -std::numeric_limits<float>::infinity();
    b.left[1000] = b.right[1000] = 0.0f;

    const auto outA = play (withNan, a), outB = play (withZero, b);
    EXPECT_EQ (outA.left, outB.left);
    EXPECT_EQ (outA.right, outB.right);
    EXPECT_EQ (outA.left[1000], 0.0f);
}

TEST (OwnCompressor, UnpreparedLeavesTheBlockAndRateZeroPlaysAs48k)
{
    // Without prepare, process has to leave the samples as they are.
    OwnCompressor unprepared;
    Stereo in = sine (1.0, 500.0, 128);
    EXPECT_EQ (play (unprepared, in).left, in.left);

    // Both keep the default settings, so the rate handed to prepare is their one difference.
    OwnCompressor atZero, at48k;
    atZero.prepare (0.0);
    at48k.prepare (48000.0);
    in = sine (0.8, 500.0, 9600);
    EXPECT_EQ (play (atZero, in).left, play (at48k, in).left);
}

TEST (OwnCompressor, MixAndOutputGainRampOverTheFirstBlockAndThenOnNewSettings)
{
    // The tone of 0.1 is at -20 dB, far below the threshold of 0, so any change in level comes
    // from makeup and mix.
    auto s = settingsWith (0.0f, 4.0f, 0.0f); // nothing is compressed at this level
    s.makeup = 6.0f;
    OwnCompressor compressor;
    compressor.applySettings (s);
    compressor.prepare (rate);

    // The signal is exactly one block long, so a ramp that lasts one block starts at the first
    // sample and lands on the last.
    const int n = 100;
    Stereo steady{std::vector<float> (n, 0.1f), std::vector<float> (n, 0.1f)};
    const float g6 = std::pow (10.0f, 6.0f / 20.0f);

    auto out = play (compressor, steady, n);
    // One step into both ramps the mix is 0.01 and the gain 0.06 dB, which adds less than 0.00001
    // to the 0.1.
    EXPECT_NEAR (out.left[0], 0.1f, 1e-4f) << "mix and gain start at 0";
    EXPECT_NEAR (out.left[n - 1], 0.1f * g6, 1e-5f);
    for (int i = 1; i < n; ++i)
        EXPECT_GT (out.left[size_t (i)], out.left[size_t (i - 1)]);

    compressor.reset();
    out = play (compressor, steady, n);
    EXPECT_NEAR (out.left[0], 0.1f * g6, 1e-5f) << "a reset keeps the ramps where they landed";

    s.makeup = 0.0f;
    compressor.applySettings (s);
    out = play (compressor, steady, n);
    // The makeup glides evenly in decibels: after the first of 100 steps from 6 down to 0 it
    // stands at 5.94 dB. The mix stays where it landed and plays no part.
    EXPECT_NEAR (out.left[0], 0.1f * std::pow (10.0f, (6.0f - 6.0f / n) / 20.0f), 1e-6f);
    EXPECT_NEAR (out.left[n - 1], 0.1f, 1e-5f) << "new settings are taken at the next block and glide";
}

TEST (OwnCompressor, DetectorFilterDecidesWhatIsHeard)
{
    auto plain = settingsWith (-30.0f, 8.0f, 0.0f);
    auto highPassed = plain;
    highPassed.sidechainHz = 4000.0f;
    highPassed.sidechainType = 12; // 48 dB low cut: only its first two sections play on the detector

    double levels[2]{};
    for (int i = 0; i < 2; ++i)
    {
        OwnCompressor compressor;
        compressor.applySettings (i == 0 ? plain : highPassed);
        compressor.prepare (rate);
        const auto out = play (compressor, sine (0.5, 100.0, 24000));
        // The last 4800 samples hold ten whole cycles of 100 Hz, so the largest sample is the
        // crest of the settled tone.
        levels[i] = decibels (*std::max_element (out.left.begin() + 19200, out.left.end()));
    }
    EXPECT_LT (levels[0], -15.0) << "a loud bass is compressed";
    EXPECT_NEAR (levels[1], decibels (0.5), 0.05) << "a detector that hears only highs lets it through";
}

TEST (OwnCompressor, HoldKeepsTheReductionThroughAGap)
{
    auto s = settingsWith (-30.0f, 8.0f, 0.0f);
    // A release of 1 ms is over long before the measured stretch begins, so a reduction seen there
    // can come from the hold alone.
    s.release = 1.0f;
    auto held = s;
    held.holdTime = 50.0f;

    // A loud burst, then a quiet tone: with hold the quiet tone starts under the burst's reduction.
    Stereo in = sine (0.9, 1000.0, 9600);
    // The tone drops from 0.9 to 0.009, about -41 dB and under the threshold of -30. It asks for
    // no reduction of its own.
    for (size_t i = 4800; i < 9600; ++i)
        in.left[i] = in.right[i] = in.left[i] * 0.01f;

    float quietPeak[2]{};
    for (int i = 0; i < 2; ++i)
    {
        OwnCompressor compressor;
        compressor.applySettings (i == 0 ? s : held);
        compressor.prepare (rate);
        const auto out = play (compressor, in);
        quietPeak[i] = *std::max_element (out.left.begin() + 5280, out.left.begin() + 6000); // 10 .. 25 ms after
    }
    // The burst lies about 29 dB over the threshold and at ratio 8 is reduced by some 25 dB, so
    // the 10 dB asked for in the held case leave ample room.
    EXPECT_NEAR (decibels (quietPeak[0]), decibels (0.009), 0.1);
    EXPECT_LT (decibels (quietPeak[1]), decibels (0.009) - 10.0);
}

// The wet low cut switched off and on again starts from silence: what it last heard, long ago,
// makes no click.
TEST (OwnCompressor, WetLowCutSwitchedOnAgainStartsEmpty)
{
    auto s = settingsWith (0.0f, 1.0f, 0.0f); // nothing is compressed
    s.wetLowCut = 20.0f;
    auto off = s;
    off.wetLowCut = 0.0f;

    OwnCompressor compressor;
    compressor.applySettings (s);
    compressor.prepare (rate);
    // A constant level fills the low cut's memory; cut off suddenly, it would ring out as a slow
    // tail.
    Stereo level{std::vector<float> (4800, 0.5f), std::vector<float> (4800, 0.5f)};
    play (compressor, level);

    compressor.applySettings (off);
    play (compressor, {std::vector<float> (4800), std::vector<float> (4800)});

    compressor.applySettings (s);
    // The input is silence, so the smallest sample other than 0 could only be what the filter kept
    // from the first stretch.
    const auto out = play (compressor, {std::vector<float> (4800), std::vector<float> (4800)});
    EXPECT_EQ (*std::max_element (out.left.begin(), out.left.end()), 0.0f);
    EXPECT_EQ (*std::min_element (out.left.begin(), out.left.end()), 0.0f);
    EXPECT_EQ (*std::min_element (out.right.begin(), out.right.end()), 0.0f);
}

// A detector stage switched on again starts empty: the level it held when it went off, long ago,
// takes nothing off a quiet tone.
TEST (OwnCompressor, DetectorStagesSwitchedOnAgainStartEmpty)
{
    struct Case
    {
        const char* name;
        // on sets the stage up, off switches it off again and leaves its other values standing, so
        // the stage comes back with the same settings.
        std::function<void (CompressorBlock&)> on, off;
    } const cases[] = {
        {"hold", [] (CompressorBlock& s) { s.holdTime = 1000.0f; }, [] (CompressorBlock& s) { s.holdTime = 0.0f; }},
        {"smoothed level",
         [] (CompressorBlock& s)
         {
             s.smoothLevel = true;
             s.release = 300.0f;
         },
         [] (CompressorBlock& s) { s.smoothLevel = false; }},
        {"RMS level",
         [] (CompressorBlock& s)
         {
             s.model = true;
             s.detectorTime = 1000.0f;
         },
         [] (CompressorBlock& s) { s.model = false; }},
        {"moving RMS window",
         [] (CompressorBlock& s)
         {
             s.model = true;
             s.movingRms = true;
             s.detectorTime = 100.0f;
         },
         [] (CompressorBlock& s) { s.model = false; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto on = settingsWith (-30.0f, 8.0f, 0.0f);
        // The short release clears ordinary reduction within the rest. The row for the smoothed
        // level sets its own release of 300 ms, which the two seconds of quiet outlast as well.
        on.release = 1.0f;
        c.on (on);
        auto off = on;
        c.off (off);

        OwnCompressor compressor;
        compressor.applySettings (on);
        compressor.prepare (rate);
        play (compressor, sine (0.9, 1000.0, 9600));
        compressor.applySettings (off);
        // Two seconds at -40 dB with the stage off. A stage that froze with the loud level inside
        // would bring it back at the next switch.
        play (compressor, sine (0.01, 1000.0, 96000));
        compressor.applySettings (on);
        // Measured from 10 ms to 50 ms after the switch; an old hold of 1000 ms or an old average
        // would still press the tone down there.
        const auto out = play (compressor, sine (0.01, 1000.0, 2400));
        // A tone 10 dB under the threshold passes as it came.
        EXPECT_NEAR (decibels (*std::max_element (out.left.begin() + 480, out.left.end())), decibels (0.01), 0.1);
    }
}

// While the mix rests at 0 the compressor does no work and its reduction stands still. Brought back
// after a rest longer than its release, it starts from no reduction, as it would have got there
// meanwhile; after a short rest the reduction goes on releasing from where it stood.
TEST (OwnCompressor, AReductionSetDryForLongerThanItsReleaseDoesNotComeBack)
{
    // The release is two seconds: 0.05 s of rest is a small part of it, 5 s are well beyond it.
    for (const double restSeconds : {0.05, 5.0})
    {
        SCOPED_TRACE (restSeconds);
        auto s = settingsWith (-30.0f, 8.0f, 0.0f);
        s.release = 2000.0f;
        OwnCompressor compressor;
        compressor.applySettings (s);
        compressor.prepare (rate);
        play (compressor, sine (0.9, 1000.0, 9600));

        auto dry = s;
        dry.mix = 0.0f;
        compressor.applySettings (dry);
        // The first block still ramps the mix down to 0; the rest proper begins after that.
        play (compressor, sine (0.01, 1000.0, int (restSeconds * rate)));

        compressor.applySettings (s);
        const auto out = play (compressor, sine (0.01, 1000.0, 2400));
        const double level = decibels (*std::max_element (out.left.begin() + 480, out.left.end()));
        // The burst leaves some 25 dB of reduction. After the short rest more than 6 dB of it must
        // still be there, so starting from nothing after any rest would fail here.
        if (restSeconds < 1.0)
            EXPECT_LT (level, decibels (0.01) - 6.0);
        else
            EXPECT_NEAR (level, decibels (0.01), 0.1);
    }
}
