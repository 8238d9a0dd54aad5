/*
 * Drives the multiband compressor at two levels: the free functions that work out crossovers,
 * per-band compressor settings and the graph curve are called directly, while the audio path is
 * fed sine tones. Where both exist, the measured gain is held against multibandGraphCurve, so the
 * drawn curve and the sound can't drift apart. Audio tests set up a MultibandRun, or an
 * OwnEffectProcessor for the full plug-in path, then process in place and read peaks once the
 * filters have settled. Later tests change settings on a running instance, where state left over
 * from earlier blocks matters.
 */
#include "effects/OwnMultiband.h"
#include "effects/OwnEffectProcessor.h"
#include "tests/effects/SineProbe.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Every band at unity: thresholds at 0 dB (a quiet probe stays below every knee), gains 0 dB.
MultibandBlock transparent()
{
    MultibandBlock block;
    // The list holds pointers, so the loop writes to the block's own bands and not to copies.
    for (auto* band : {&block.low, &block.mid, &block.high})
        band->threshold = 0.0f;
    block.fourthThreshold = 0.0f;
    return block;
}

struct MultibandRun
{
    // Settings go in before prepare here. Tests of a live change call applySettings again on the
    // prepared object, without a second prepare.
    explicit MultibandRun (const MultibandBlock& block, double sampleRate = rate)
    {
        multiband.applySettings (block);
        multiband.prepare (sampleRate);
    }

    OwnMultiband multiband;
};

// The phase starts at zero on each call and the 48 kHz rate is fixed. Two calls played back to
// back join smoothly only if the first holds whole cycles, as 3500 Hz does over 9600 samples (700
// cycles).
std::vector<float> sine (double hz, double amplitude, int length)
{
    std::vector<float> v (static_cast<size_t> (length));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = float (amplitude * std::sin (2.0 * std::numbers::pi * hz * double (i) / rate));
    return v;
}

// The range from..from + length must lie inside v, as nothing checks it. A NaN sample is passed
// over, because std::max keeps p when the comparison is false, so finiteness needs its own check.
double peakOf (const std::vector<float>& v, int from, int length)
{
    double p = 0.0;
    for (int i = from; i < from + length; ++i)
        p = std::max (p, double (std::abs (v[size_t (i)])));
    return p;
}
} // namespace

TEST (MultibandCrossovers, LimitsAndOrder)
{
    // The rows show the order of the limits. A low of 5000 pushes a high of 2500 up to twice the
    // low, 10000. At 22050 Hz the ceiling for the high is 0.45 x 22050 = 9922.5, and the low stops
    // at half of that, 4961.25. NaN falls back to 200 and 2500, and a sample rate of 0 leaves
    // ordinary values alone.
    struct Case
    {
        float low, high;
        double sampleRate, expectedLow, expectedHigh;
    } const cases[] = {
        {200.0f, 2500.0f, 48000.0, 200.0, 2500.0},
        {5000.0f, 2500.0f, 48000.0, 5000.0, 10000.0},
        {10.0f, 2500.0f, 48000.0, 30.0, 2500.0},
        {200.0f, 20000.0f, 44100.0, 200.0, 16000.0},
        {notANumber, notANumber, 48000.0, 200.0, 2500.0},
        {12000.0f, 2500.0f, 48000.0, 8000.0, 16000.0},
        {3000.0f, 14000.0f, 22050.0, 3000.0, 9922.5},
        {6000.0f, 100.0f, 22050.0, 4961.25, 9922.5},
        {200.0f, 2500.0f, 0.0, 200.0, 2500.0},
    };
    for (const auto& c : cases)
    {
        MultibandBlock block;
        block.lowfreq = c.low;
        block.highfreq = c.high;
        const auto [low, high] = multibandCrossovers (block, c.sampleRate);
        EXPECT_NEAR (low, c.expectedLow, 1e-9) << c.low << " " << c.high << " at " << c.sampleRate;
        EXPECT_NEAR (high, c.expectedHigh, 1e-9) << c.low << " " << c.high << " at " << c.sampleRate;
    }

    // The third frequency keeps at least 1.25 times the second: with 2500 there, a request for
    // 2600 becomes 3125. It shares the 16000 ceiling, and NaN gives 5000.
    MultibandBlock four;
    double f[3];
    multibandFourBandFrequencies (four, rate, f);
    EXPECT_EQ (f[2], 5000.0);
    four.highfreq2 = 2600.0f; // below 1.25 x high
    multibandFourBandFrequencies (four, rate, f);
    EXPECT_EQ (f[2], 3125.0);
    four.highfreq2 = 30000.0f;
    multibandFourBandFrequencies (four, rate, f);
    EXPECT_EQ (f[2], 16000.0);
    four.highfreq2 = notANumber;
    multibandFourBandFrequencies (four, rate, f);
    EXPECT_EQ (f[2], 5000.0);
}

TEST (MultibandBandSettings, EachBandBecomesACompressorBlock)
{
    MultibandBlock block;
    // The initialisers run threshold, ratio, gain, attack, release. The low band goes past the
    // limits, the mid band tests the NaN fallbacks, and the high band has times outside 1 to 1000.
    block.low = {-70.0f, 50.0f, 30.0f, 0.0f, 0.0f};
    block.mid = {notANumber, notANumber, notANumber, 5.0f, 800.0f};
    block.high = {-10.0f, 3.0f, -6.0f, 2000.0f, 0.5f};
    block.fourthThreshold = -33.0f;
    block.attack = 25.0f;
    block.release = 300.0f;
    block.smoothLevel = true;

    const auto low = multibandBandSettings (block, 0);
    EXPECT_EQ (low.threshold, -60.0f);
    EXPECT_EQ (low.ratio, 30.0f);
    EXPECT_EQ (low.makeup, 24.0f);
    EXPECT_EQ (low.attack, 25.0f) << "an own attack of 0 takes the common one";
    EXPECT_EQ (low.release, 300.0f);
    EXPECT_EQ (low.knee, 6.0f);
    EXPECT_TRUE (low.smoothLevel) << "the band option is copied";
    EXPECT_FALSE (low.model);
    EXPECT_EQ (low.mix, CompressorBlock{}.mix) << "the rest keeps the compressor's defaults";
    EXPECT_EQ (low.detectorTime, CompressorBlock{}.detectorTime);

    // NaN is replaced by a default and not clamped to a limit: threshold -20, ratio 2, gain 0. The
    // band's own non-zero times win over the common 25 and 300.
    const auto mid = multibandBandSettings (block, 1);
    EXPECT_EQ (mid.threshold, -20.0f);
    EXPECT_EQ (mid.ratio, 2.0f);
    EXPECT_EQ (mid.makeup, 0.0f);
    EXPECT_EQ (mid.attack, 5.0f);
    EXPECT_EQ (mid.release, 800.0f);

    const auto high = multibandBandSettings (block, 2);
    EXPECT_EQ (high.attack, 1000.0f);
    EXPECT_EQ (high.release, 1.0f);
    // An index out of range is clamped to the nearest band, so -4 reads the low band. Index 3 has
    // a band of its own only once fourBands is set.
    EXPECT_EQ (multibandBandSettings (block, 3).threshold, -10.0f) << "three bands: band 3 is the high band";
    EXPECT_EQ (multibandBandSettings (block, -4).threshold, -60.0f);

    block.fourBands = true;
    const auto fourth = multibandBandSettings (block, 3);
    EXPECT_EQ (fourth.threshold, -33.0f);
    EXPECT_EQ (fourth.knee, 0.0f);
    EXPECT_TRUE (fourth.model) << "RMS in four-band mode";

    block.fourBands = false;
    block.hardKnee = true;
    // A NaN common attack becomes 10, and the low band picks that up because its own attack is 0.
    block.attack = notANumber;
    EXPECT_EQ (multibandBandSettings (block, 0).knee, 0.0f);
    EXPECT_EQ (multibandBandSettings (block, 0).attack, 10.0f);
}

TEST (OwnMultiband, TransparentBandsSumToAFlatResponse)
{
    for (const double hz : {40.0, 200.0, 700.0, 2500.0, 6000.0, 15000.0})
    {
        // A new instance per frequency keeps the filter and detector state of one tone out of the
        // next measurement.
        MultibandRun run (transparent());
        EXPECT_NEAR (probes::measuredGainDb (run.multiband, hz, rate, 0.01), 0.0, 0.05) << hz;
        EXPECT_NEAR (multibandGraphCurve (transparent(), hz, rate), 0.0, 1e-6) << hz;
    }

    auto four = transparent();
    four.fourBands = true;
    MultibandRun run (four);
    // Different tones left and right would reveal any mixing between the channels. Comparing
    // sample by sample also rules out delay and phase shift, which a gain measurement would not
    // notice.
    auto left = sine (900.0, 0.01, 4800), right = sine (3100.0, 0.01, 4800);
    const auto inLeft = left, inRight = right;
    // 4800 is not a multiple of 256, so the last block has 192 samples; std::min keeps it inside
    // the vectors.
    for (int start = 0; start < 4800; start += 256)
        run.multiband.process (left.data() + start, right.data() + start, std::min (256, 4800 - start));
    for (size_t i = 0; i < left.size(); i += 7)
    {
        ASSERT_NEAR (left[i], inLeft[i], 1e-6) << "the subtractive split sums back to the input";
        ASSERT_NEAR (right[i], inRight[i], 1e-6);
    }
    for (const double hz : {100.0, 3000.0, 12000.0})
        EXPECT_NEAR (multibandGraphCurve (four, hz, rate), 0.0, 1e-6) << hz;
}

TEST (OwnMultiband, BandGainsAndOutputMatchTheGraph)
{
    auto block = transparent();
    block.low.gain = -6.0f;
    block.mid.gain = 6.0f;
    block.high.gain = 3.0f;
    block.output = 30.0f; // plays as 24 dB
    for (const double hz : {50.0, 1000.0, 10000.0, 2500.0})
    {
        MultibandRun run (block);
        const double graph = multibandGraphCurve (block, hz, rate);
        // The probe is tiny because up to 30 dB of gain follows: 0.0005 comes out at about 0.016,
        // still far below full scale.
        EXPECT_NEAR (probes::measuredGainDb (run.multiband, hz, rate, 0.0005), graph, 0.1) << hz;
    }
    // Well inside a band the curve is the band gain plus the limited output: -6 + 24 = 18, 6 + 24
    // = 30 and 3 + 24 = 27.
    EXPECT_NEAR (multibandGraphCurve (block, 50.0, rate), 18.0, 0.2);
    EXPECT_NEAR (multibandGraphCurve (block, 1000.0, rate), 30.0, 0.1);
    EXPECT_NEAR (multibandGraphCurve (block, 15000.0, rate), 27.0, 0.1);

    block.fourBands = true;
    block.fourthThreshold = 0.0f;
    block.fourthGain = -12.0f;
    for (const double hz : {50.0, 1000.0, 4000.0, 15000.0})
    {
        MultibandRun run (block);
        EXPECT_NEAR (probes::measuredGainDb (run.multiband, hz, rate, 0.0005), multibandGraphCurve (block, hz, rate),
                     0.1)
            << "four bands at " << hz;
    }
    EXPECT_NEAR (multibandGraphCurve (block, 20000.0, rate), 12.0, 0.6) << "the top band at its gain";
}

TEST (OwnMultiband, EachBandCompressesOnItsOwn)
{
    auto block = transparent();
    block.low.threshold = -40.0f;
    block.low.ratio = 10.0f;
    {
        MultibandRun run (block);
        // A peak of 0.5 is about -6 dB, 34 dB over the threshold. At ratio 10 some 30 dB of
        // reduction is possible, so the bound of 10 dB leaves wide room for detector and knee.
        EXPECT_LT (probes::measuredGainDb (run.multiband, 60.0, rate, 0.5), -10.0) << "a loud low tone is held down";
    }
    {
        MultibandRun run (block);
        // At 0.1 (-20 dB) this tone is also above the low band's threshold. It passes unchanged
        // only because the low band's detector hears its own band and not the whole signal.
        EXPECT_NEAR (probes::measuredGainDb (run.multiband, 5000.0, rate, 0.1), 0.0, 0.1) << "a high tone is not";
    }
}

TEST (OwnMultiband, CrossoverGlidesOverAboutThirtyMilliseconds)
{
    auto block = transparent();
    block.high.gain = -24.0f; // a 3.5 kHz tone moves from the high band to the mid band
    MultibandRun run (block);
    auto warm = sine (3500.0, 0.01, 9600), warmRight = warm;
    for (int start = 0; start < 9600; start += 256)
        run.multiband.process (warm.data() + start, warmRight.data() + start, std::min (256, 9600 - start));
    // Only the second half is read, after the filters have settled on the tone. This is the level
    // with the tone in the high band, 24 dB down.
    const double before = peakOf (warm, 4800, 4800);

    block.highfreq = 5000.0f;
    run.multiband.applySettings (block);
    auto left = sine (3500.0, 0.01, 14400), right = left;
    for (int start = 0; start < 14400; start += 256)
        run.multiband.process (left.data() + start, right.data() + start, std::min (256, 14400 - start));

    // The windows start at 0, 30 and 250 ms. 96 samples are 2 ms, or seven cycles of 3.5 kHz,
    // enough for each window to catch a true peak.
    const double early = peakOf (left, 0, 96), middle = peakOf (left, 1440, 96), late = peakOf (left, 12000, 2400);
    EXPECT_LT (early, 2.0 * before) << "2 ms in, little has moved";
    EXPECT_GT (middle, early);
    EXPECT_LT (middle, late * 0.9) << "30 ms in, still on the way";
    EXPECT_GT (late, 0.01 * 0.7);
}

TEST (OwnMultiband, WarpAndNonFiniteInput)
{
    auto block = transparent();
    block.voicingAmount = 0.5f;
    for (const double hz : {100.0, 2500.0, 9000.0})
        EXPECT_NEAR (multibandGraphCurve (block, hz, rate), 0.0, 1e-6) << "a warped split still sums flat";
    // With equal band gains the sum is flat wherever the crossovers lie, so a moved split would
    // not show. Lifting the mid band makes its edges visible in the curve.
    block.mid.gain = 12.0f;
    auto plain = block;
    plain.voicingAmount = 0.0f;
    EXPECT_NE (multibandGraphCurve (block, 400.0, rate), multibandGraphCurve (plain, 400.0, rate))
        << "the warp moves the crossovers";

    MultibandRun run (block);
    auto left = sine (1000.0, 0.01, 1024), right = left;
    // One bad sample per channel, both in the first block, so the three blocks after it show
    // whether the filters or detectors kept it.
    left[10] = notANumber;
    right[20] = std::numeric_limits<float>::infinity();
    for (int start = 0; start < 1024; start += 256)
        run.multiband.process (left.data() + start, right.data() + start, 256);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
    // The input peaks at 0.01, so passing 0.02 means that the mid band's gain is still applied and
    // the output has not fallen silent or back to the dry signal.
    EXPECT_GT (peakOf (left, 512, 512), 0.02) << "the tone carries on";
}

TEST (OwnMultiband, FollowsTheSampleRate)
{
    for (const double r : {44100.0, 96000.0})
    {
        // The probe must be given the same rate as prepare, or its tone would land at another
        // frequency than the one named.
        MultibandRun run (transparent(), r);
        EXPECT_NEAR (probes::measuredGainDb (run.multiband, 3000.0, r, 0.01), 0.0, 0.05) << r;
        auto block = transparent();
        block.mid.gain = 6.0f;
        MultibandRun lifted (block, r);
        EXPECT_NEAR (probes::measuredGainDb (lifted.multiband, 1000.0, r, 0.0005),
                     multibandGraphCurve (block, 1000.0, r), 0.1)
            << r;
    }
}

TEST (OwnMultiband, ProcessAllocatesNothingAndPlaysInTheProcessor)
{
    MultibandBlock block;
    MultibandRun run (block);
    // The vectors are filled before counting starts, since their own allocations would otherwise
    // be counted. Inside the scope come a crossover move, a switch to four bands, a reset and
    // block lengths of 4096, 1000 and 33.
    auto left = sine (300.0, 0.5, 4096), right = left;
    test::AudioThreadAllocations::reset();
    {
        const test::AudioThreadAllocations::Scope countingAsTheAudioThread;
        run.multiband.process (left.data(), right.data(), 4096);
        block.highfreq = 6000.0f;
        block.low.gain = 3.0f;
        run.multiband.applySettings (block);
        run.multiband.process (left.data(), right.data(), 1000);
        block.fourBands = true;
        run.multiband.applySettings (block);
        run.multiband.process (left.data(), right.data(), 4096);
        run.multiband.reset();
        run.multiband.process (left.data(), right.data(), 33);
    }
    EXPECT_EQ (test::AudioThreadAllocations::allocations(), 0);

    LiveDeviceStandIn s;
    s.kind = OwnEffectKind::multiband;
    s.multiband = transparent();
    s.multiband.output = -6.0f;
    EXPECT_TRUE (OwnEffectProcessor::kindHasSound (OwnEffectKind::multiband));
    OwnEffectProcessor p (s);
    EXPECT_FALSE (p.getName().contains ("not built yet"));
    p.prepareToPlay (rate, 4800);
    juce::AudioBuffer<float> buffer (2, 4800);
    const auto in = sine (1000.0, 0.01, 4800);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, in.data(), 4800);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // -6 dB turns 0.01 into about 0.005. The first half of the buffer is left out so that the
    // start-up of the filters doesn't count.
    EXPECT_NEAR (buffer.getMagnitude (0, 2400, 2400), 0.01f * std::pow (10.0f, -6.0f / 20.0f), 0.0005f);
}

namespace
{
// Hands the settings over and plays a stretch in blocks of 256.
void playWith (MultibandRun& run, const MultibandBlock& block, std::vector<float>& left)
{
    run.multiband.applySettings (block);
    // The copy is taken before the loop because process overwrites left. The right channel is
    // dropped at the end, and callers read the result from left.
    auto right = left;
    for (int start = 0; start < int (left.size()); start += 256)
        run.multiband.process (left.data() + start, right.data() + start, std::min (256, int (left.size()) - start));
}
} // namespace

TEST (OwnMultiband, TheSplitTakingOverAgainStartsEmpty)
{
    for (const bool fromFour : {false, true})
    {
        auto block = transparent();
        block.fourBands = fromFour;
        block.mid.gain = -24.0f; // else the four bands' stale parts cancel in their sum
        MultibandRun run (block);
        auto loud = sine (1500.0, 0.5, 24000);
        playWith (run, block, loud);
        auto other = block;
        other.fourBands = !fromFour;
        std::vector<float> rest (48000, 0.0f);
        // A second of silence through the other split lets that split's own tail die away. Sound
        // in the next block could then only come from old state in the split that returns, and
        // even a tiny remainder fails the exact comparison with 0.
        playWith (run, other, rest);
        std::vector<float> quiet (256, 0.0f);
        playWith (run, block, quiet);
        EXPECT_EQ (peakOf (quiet, 0, 256), 0.0) << (fromFour ? "four" : "three") << " bands: silence in, silence out";
    }

    // The fourth band's compressor comes back without the reduction it had when it last played.
    auto block = transparent();
    block.fourBands = true;
    // The tone of 0.5 peaks about 24 dB above this threshold, and ratio 30 leaves less than 1 dB
    // of the excess. The assertion asks for 12 dB, just to prove there is a reduction that could
    // be carried over.
    block.fourthThreshold = -30.0f;
    block.fourthRatio = 30.0f;
    MultibandRun run (block);
    auto loud = sine (10000.0, 0.5, 24000);
    playWith (run, block, loud);
    ASSERT_LT (peakOf (loud, 19200, 4800), 0.5 * 0.25) << "the loud high tone is pressed";
    auto threeBands = block;
    threeBands.fourBands = false;
    std::vector<float> rest (48000, 0.0f);
    playWith (run, threeBands, rest);
    // 0.01 is -40 dB, under the threshold of -30, so no new reduction arises. The peak is read
    // from 10 to 20 ms, early enough for a leftover reduction to show unless it had already
    // released.
    auto quiet = sine (10000.0, 0.01, 960);
    playWith (run, block, quiet);
    EXPECT_GT (peakOf (quiet, 480, 480), 0.01 * 0.9) << "a quiet tone below the threshold passes at once";
}

namespace
{
// The processor of a multiband fed a tone of 11 kHz in blocks of 256 (the length a whole number of
// blocks); the magnitude of its last 4800 samples.
struct MultibandProcessorRun
{
    explicit MultibandProcessorRun (const MultibandBlock& block) : processor (standIn (block))
    {
        processor.prepareToPlay (rate, 256);
    }

    // Static, as the constructor needs it before the processor member exists; the test also uses
    // it to build the settings for a live change.
    static LiveDeviceStandIn standIn (const MultibandBlock& block)
    {
        LiveDeviceStandIn s;
        s.kind = OwnEffectKind::multiband;
        s.multiband = block;
        return s;
    }

    float play (int length)
    {
        const auto in = sine (11000.0, 0.01, length);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        float last = 0.0f;
        // Each pass copies a full 256 samples, so a length that isn't a multiple of 256 would read
        // past the end of in.
        for (int start = 0; start < length; start += 256)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, in.data() + start, 256);
            processor.processBlock (buffer, midi);
            // Only blocks that start within the last 4800 samples count. For 24064 the first is at
            // 19456, which makes 18 blocks.
            if (start >= length - 4800)
                last = std::max (last, buffer.getMagnitude (0, 0, 256));
        }
        return last;
    }

    OwnEffectProcessor processor;
};
} // namespace

TEST (OwnMultiband, AChangedWarpAloneReachesTheSound)
{
    auto plain = transparent();
    // The split sits just above the 11 kHz probe, with 12 dB between the bands on either side, so
    // a small shift of the crossover changes the level clearly.
    plain.highfreq = 12000.0f;
    plain.mid.gain = 12.0f;
    auto warped = plain;
    warped.voicingAmount = 0.3f;
    // Without this gap of more than 1 dB, about 12 percent in level, the 2 percent comparison
    // below could pass even if the warp were ignored.
    ASSERT_GT (std::abs (multibandGraphCurve (warped, 11000.0, rate) - multibandGraphCurve (plain, 11000.0, rate)), 1.0)
        << "the warp must move the split at the probe";

    // Both directions are run, since turning the warp off must take effect just as turning it on
    // does. The reference is a processor that had the target settings from the start.
    for (const auto& [from, to] : {std::pair{plain, warped}, std::pair{warped, plain}})
    {
        MultibandProcessorRun fresh (to);
        const float expected = fresh.play (24064);

        MultibandProcessorRun moved (from);
        moved.play (9728);
        ASSERT_TRUE (moved.processor.applySettings (MultibandProcessorRun::standIn (to)));
        EXPECT_NEAR (moved.play (24064), expected, 0.02f * expected) << "the crossovers play the new warp";
    }
}
