/*
 * Exercises a reverb core from sizing to sound: delay lengths derived from the sample rate, the
 * send's gain and its ramp, sleeping and waking, independence from block sizes, and the decay
 * time. Most tests prepare a core, feed it seeded noise through run, and compare the result with a
 * second core or with a formula. Outputs are often filled beforehand with a known value, so that a
 * core which should stay silent can be seen to leave them alone. The core keeps its gain and tail
 * between calls, so the order of run calls within a test matters.
 */
#include "effects/ReverbCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using quorlin::tolven::ReverbCore;
using quorlin::tolven::ReverbParams;

namespace
{

// The same seed gives the same samples within one build. The distribution's exact values differ
// between standard libraries, so the tests compare cores or levels and hold no stored samples.
std::vector<float> noise (int count, unsigned seed = 7, float level = 0.5f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> spread (-level, level);
    std::vector<float> samples ((size_t)count);
    for (auto& sample : samples)
        sample = spread (random);
    return samples;
}

struct Stereo
{
    std::vector<float> left, right;
    explicit Stereo (int count, float value = 0.0f) : left ((size_t)count, value), right ((size_t)count, value) {}
};

// Runs the core over the input in blocks of the given length; the outputs start at zero.
Stereo run (ReverbCore& core, const std::vector<float>& inLeft, const std::vector<float>& inRight, int blockLength,
            float send)
{
    // The length comes from the left input, so the right one has to be at least as long.
    const int total = (int)inLeft.size();
    Stereo out (total);
    for (int offset = 0; offset < total; offset += blockLength)
    {
        const int n = std::min (blockLength, total - offset);
        core.process (inLeft.data() + offset, inRight.data() + offset, out.left.data() + offset,
                      out.right.data() + offset, n, send);
    }
    return out;
}

// Sums squares over from up to but not including to, in double so that long windows don't lose
// small terms.
double energy (const std::vector<float>& samples, int from, int to)
{
    double sum = 0.0;
    for (int k = from; k < to; ++k)
        sum += (double)samples[(size_t)k] * samples[(size_t)k];
    return sum;
}

TEST (ReverbCore, NetworkAndTailAreSizedFromTheRate)
{
    ReverbCore core;
    core.prepareForMonitor (44100.0);

    // Delays round up to whole samples: the first line is 0.053 s, and 0.053 * 44100 = 2337.3
    // gives 2338.
    const int expected[8] = {2338, 2704, 3127, 3616, 4182, 4836, 5593, 6468};
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ (core.networkDelay (line), expected[line]) << "line " << line;

    EXPECT_EQ (core.pieceLength(), 16);
    EXPECT_EQ (core.tailLength(), (int)std::ceil (4.5 * 44100.0));
    EXPECT_EQ (core.preDelaySamples(), (int)std::ceil (0.022 * 44100.0));
    EXPECT_EQ (core.diffuserDelay (0, 0), (int)std::ceil (0.71 * 0.008 * 44100.0 / 8.0));
    EXPECT_EQ (core.diffuserDelay (3, 7), (int)std::ceil (7.57 * 0.064 * 44100.0 / 8.0));
    EXPECT_TRUE (core.isPrepared());
    EXPECT_TRUE (core.isSleeping());
}

TEST (ReverbCore, LowOrUnknownRatesCountAs48k)
{
    for (const double rate : {0.0, 1000.0, -5.0, std::numeric_limits<double>::quiet_NaN()})
    {
        ReverbCore core;
        core.prepareForMonitor (rate);
        EXPECT_EQ (core.getSampleRate(), 48000.0) << rate;
        // The reported rate could be right while the lines were sized from the rejected one, so a
        // delay is checked as well.
        EXPECT_EQ (core.networkDelay (0), (int)std::ceil (0.053 * 48000.0));
    }
}

TEST (ReverbCore, AnUnpreparedCoreAddsNothing)
{
    ReverbCore core;
    EXPECT_FALSE (core.isPrepared());
    const auto input = noise (256);
    // Filled with 0.25 rather than zero, so overwriting with silence would show too.
    Stereo out (256, 0.25f);
    core.process (input.data(), input.data(), out.left.data(), out.right.data(), 256, 1.0f);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ (out.left[(size_t)k], 0.25f);
}

TEST (ReverbCore, SendSetsTheOutputGain)
{
    struct Case
    {
        float send;
        float gain;
    };
    // The gain is 0.7 times the square of the send: 0.5 gives 0.7 * 0.25 = 0.175. The send is held
    // to 0..1 first, and one that isn't finite counts as 0, so infinity gives silence and not full
    // level.
    const Case cases[] = {
        {1.0f, 0.7f},
        {0.5f, 0.175f},
        {2.0f, 0.7f},
        {-1.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
    };

    for (const auto& c : cases)
    {
        ReverbCore core;
        core.prepareForMonitor (48000.0);
        const auto input = noise (64);
        Stereo out (64);
        core.process (input.data(), input.data(), out.left.data(), out.right.data(), 64, c.send);
        EXPECT_NEAR (core.outputGain(), c.gain, 1e-6f) << "send " << c.send;
    }
}

TEST (ReverbCore, ASendChangeRampsLinearlyOverOneBlock)
{
    // The kernel's sound does not depend on the gain, so two cores fed alike differ only by it.
    ReverbCore steady, changing;
    steady.prepareForMonitor (48000.0);
    changing.prepareForMonitor (48000.0);

    const int n = 512;
    const auto input = noise (4 * n);
    // The input is four blocks long, so this plays 3n samples and then n more. Afterwards the
    // gains rest at 0.7 and 0.175, and both networks hold the same sound.
    run (steady, input, input, 3 * n, 1.0f);
    run (changing, input, input, 3 * n, 0.5f);

    const std::vector<float> last (input.end() - n, input.end());
    const auto a = run (steady, last, last, n, 1.0f);
    const auto b = run (changing, last, last, n, 1.0f);

    int compared = 0;
    for (int k = 0; k < n; ++k)
    {
        // Near zero the ratio of two samples is mostly rounding error, so such samples are left
        // out; the count at the end makes sure more than half the block was compared.
        if (std::abs (a.left[(size_t)k]) < 1e-4f)
            continue;
        // Sample k has taken k + 1 of n steps: at k = 255 the gain is 0.175 + 0.525 / 2 = 0.4375,
        // a ratio of 0.625 to the steady core.
        const float expectedGain = 0.175f + (0.7f - 0.175f) * (float)(k + 1) / (float)n;
        EXPECT_NEAR (b.left[(size_t)k] / a.left[(size_t)k], expectedGain / 0.7f, 1e-3f) << "sample " << k;
        ++compared;
    }
    EXPECT_GT (compared, n / 2);
}

TEST (ReverbCore, SleepsUntilInputAndAgainAfterItsTail)
{
    ReverbCore core;
    const double rate = 48000.0;
    core.prepareForMonitor (rate);

    // Quiet input while asleep: the outputs are left as they are.
    const int n = 480;
    std::vector<float> silence ((size_t)n, 0.0f);
    Stereo untouched (n, 0.125f);
    core.process (silence.data(), silence.data(), untouched.left.data(), untouched.right.data(), n, 1.0f);
    EXPECT_EQ (untouched.left.front(), 0.125f);
    EXPECT_EQ (untouched.right.back(), 0.125f);
    EXPECT_TRUE (core.isSleeping());

    // One loud block wakes it, and its tail sounds on after the input stops.
    const auto loud = noise (n);
    Stereo woken (n);
    core.process (loud.data(), loud.data(), woken.left.data(), woken.right.data(), n, 1.0f);
    EXPECT_FALSE (core.isSleeping());

    // With a tail of 4.5 s this is 450 blocks of 480. The loop plays 449 quiet ones, during which
    // the core has to stay awake; the three that follow bring the count to 452, past the tail.
    const int tailBlocks = (int)std::ceil (core.tailLength() / (double)n);
    double lateEnergy = 0.0;
    for (int block = 0; block < tailBlocks - 1; ++block)
    {
        Stereo out (n);
        core.process (silence.data(), silence.data(), out.left.data(), out.right.data(), n, 1.0f);
        ASSERT_FALSE (core.isSleeping()) << "block " << block;
        // Block 50, half a second after the input stopped.
        if (block == (int)(0.5 * rate / n))
            lateEnergy = energy (out.left, 0, n);
    }
    EXPECT_GT (lateEnergy, 0.0);

    // Past the tail's length of quiet input it sleeps and adds nothing.
    for (int block = 0; block < 3; ++block)
    {
        Stereo out (n);
        core.process (silence.data(), silence.data(), out.left.data(), out.right.data(), n, 1.0f);
    }
    EXPECT_TRUE (core.isSleeping());
    Stereo after (n, 0.5f);
    core.process (silence.data(), silence.data(), after.left.data(), after.right.data(), n, 1.0f);
    EXPECT_EQ (after.left[100], 0.5f);
}

TEST (ReverbCore, TheResultDoesNotDependOnHowBlocksAreCut)
{
    const auto input = noise (6000, 11);
    const auto inputRight = noise (6000, 12);

    std::vector<Stereo> results;
    // 7 and 13 share no factor with 64 or 1000, so the block edges fall at many different places.
    for (const int blockLength : {6000, 7, 13, 64, 1000})
    {
        ReverbCore core;
        core.prepareForMonitor (48000.0);
        // One first sample brings the gain to its target, so every cut plays at one gain after it.
        Stereo out (6000);
        core.process (input.data(), inputRight.data(), out.left.data(), out.right.data(), 1, 1.0f);
        for (int offset = 1; offset < 6000; offset += blockLength)
        {
            const int n = std::min (blockLength, 6000 - offset);
            core.process (input.data() + offset, inputRight.data() + offset, out.left.data() + offset,
                          out.right.data() + offset, n, 1.0f);
        }
        results.push_back (std::move (out));
    }

    // Silent results would agree with each other, so the first is checked for sound before the
    // comparison.
    EXPECT_GT (energy (results[0].left, 0, 6000), 0.0);
    for (size_t r = 1; r < results.size(); ++r)
        for (int k = 0; k < 6000; ++k)
        {
            ASSERT_NEAR (results[r].left[(size_t)k], results[0].left[(size_t)k], 1e-6f) << r << " at " << k;
            ASSERT_NEAR (results[r].right[(size_t)k], results[0].right[(size_t)k], 1e-6f) << r << " at " << k;
        }
}

TEST (ReverbCore, NonFiniteInputNeverReachesTheOutput)
{
    ReverbCore core;
    core.prepareForMonitor (48000.0);
    auto input = noise (48000);
    // Each 97th sample is replaced, NaN and minus infinity in turn. As 97 is odd, the bad samples
    // move through the 256-sample blocks and don't hit the same positions each time.
    for (size_t k = 0; k < input.size(); k += 97)
        input[k] =
            (k / 97) % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity();

    const auto out = run (core, input, input, 256, 1.0f);
    for (size_t k = 0; k < out.left.size(); ++k)
    {
        ASSERT_TRUE (std::isfinite (out.left[k])) << k;
        ASSERT_TRUE (std::isfinite (out.right[k])) << k;
    }
    // Silence would be finite too; this asks that the good samples around the bad ones still
    // sound.
    EXPECT_GT (energy (out.left, 0, 48000), 0.0);
}

TEST (ReverbCore, ASendOfZeroIgnoresInputAndFadesTheTail)
{
    ReverbCore core;
    core.prepareForMonitor (48000.0);
    const int n = 256;
    const auto loud = noise (20 * n);
    run (core, loud, loud, n, 1.0f);

    // The tail fades over the block in which the send drops to 0, and nothing follows.
    const std::vector<float> block (loud.begin(), loud.begin() + n);
    // The gain falls linearly, so the first sample still plays at 255/256 of its level and the
    // last one reaches 0.
    const auto fading = run (core, block, block, n, 0.0f);
    EXPECT_GT (std::abs (fading.left[0]) + std::abs (fading.left[1]), 0.0f);
    EXPECT_NEAR (fading.left[(size_t)n - 1], 0.0f, 1e-6f);

    // The input is still loud here, so an exact 0 shows that neither it nor the old tail gets
    // through.
    const auto after = run (core, block, block, n, 0.0f);
    for (int k = 0; k < n; ++k)
        ASSERT_EQ (after.left[(size_t)k], 0.0f);
}

TEST (ReverbCore, ResetSoundsLikeAFreshCore)
{
    ReverbCore used, fresh;
    used.prepareForMonitor (48000.0);
    fresh.prepareForMonitor (48000.0);

    const auto first = noise (24000, 3);
    run (used, first, first, 512, 1.0f);
    used.reset (ReverbParams::monitor());
    EXPECT_TRUE (used.isSleeping());
    // The gain has to go back to 0 as well, or the next block would ramp from the old level and
    // differ from a fresh core at its start.
    EXPECT_EQ (used.outputGain(), 0.0f);

    const auto second = noise (24000, 4);
    const auto a = run (used, second, second, 512, 1.0f);
    const auto b = run (fresh, second, second, 512, 1.0f);
    for (size_t k = 0; k < a.left.size(); ++k)
        ASSERT_NEAR (a.left[k], b.left[k], 1e-6f) << k;
}

TEST (ReverbCore, ResetAndSetParamsDoNothingUnprepared)
{
    ReverbCore core;
    ReverbParams longer;
    longer.decay = 5.0;
    core.reset (longer);
    core.setParams (longer);
    EXPECT_FALSE (core.isPrepared());
    // 1.9 is the default decay; the 5.0 passed to both calls must not be kept.
    EXPECT_EQ (core.params().decay, 1.9);
}

TEST (ReverbCore, NewParamsMoveLinesWithinTheirPreparedLength)
{
    ReverbParams play;
    ReverbParams largest;
    largest.size = 2.0;
    largest.preDelay = 0.1;

    ReverbCore core;
    // The second set of parameters is the one played, the third sets how long the lines may
    // become, so that a later setParams can double the size.
    core.prepare (48000.0, play, largest);
    const int single = core.networkDelay (7);

    ReverbParams bigger = play;
    bigger.size = 2.0;
    bigger.preDelay = 0.1;
    bigger.decay = 3.8;
    core.setParams (bigger);
    // Twice the size doubles the delay, 0.053 * 2 * 48000 = 5088. The tail follows the decay: 1.9
    // s goes with 4.5 s, so 3.8 s goes with 9 s.
    EXPECT_EQ (core.networkDelay (0), (int)std::ceil (0.053 * 2.0 * 48000.0));
    EXPECT_GT (core.networkDelay (7), single);
    EXPECT_EQ (core.preDelaySamples(), (int)std::ceil (0.1 * 48000.0));
    EXPECT_EQ (core.tailLength(), (int)std::ceil (9.0 * 48000.0));

    // Beyond what was prepared, a delay stops at its line's length.
    ReverbParams huge = play;
    huge.size = 50.0;
    huge.preDelay = 10.0;
    // A size of 50 would ask the first line for about 127200 samples, and a pre-delay of 10 s for
    // 480000.
    core.setParams (huge);
    for (int line = 0; line < 8; ++line)
        EXPECT_LT (core.networkDelay (line), 16384) << line;
    EXPECT_LT (core.preDelaySamples(), 8192);
}

TEST (ReverbCore, TheNetworkFallsBySixtyDecibelsInTheDecayTime)
{
    // With no damping (a damping corner near the rate, or a shelf that keeps the highs), the
    // network's echoes lose 60 dB in the decay time.
    struct Case
    {
        const char* what;
        double damping;
        double highDecay;
    };
    // A highDecay of -1 selects the plain low-pass, whose corner at 23000 Hz is close to half the
    // rate; 0 selects the shelf with no loss in the highs.
    const Case cases[] = {{"plain low-pass, open", 23000.0, -1.0}, {"shelf keeping the highs", 2000.0, 0.0}};

    for (const auto& c : cases)
    {
        ReverbParams params;
        params.decay = 1.0;
        params.damping = c.damping;
        params.highDecay = c.highDecay;
        params.lowCut = 20.0;
        params.highCut = 20000.0;

        ReverbCore core;
        const double rate = 48000.0;
        core.prepare (rate, params, params);

        const int length = (int)(1.6 * rate);
        std::vector<float> input ((size_t)length, 0.0f);
        const auto burst = noise (2400, 5);
        std::copy (burst.begin(), burst.end(), input.begin());
        const auto out = run (core, input, input, 256, 1.0f);

        const int window = (int)(0.1 * rate);
        // The two windows of 0.1 s start exactly one second apart, which is the decay time set
        // above, so the energy between them should fall by 60 dB. The early one starts well after
        // the 50 ms burst has ended, and the late one ends before the 1.6 s of output do.
        const int early = (int)(0.3 * rate), late = (int)(1.3 * rate);
        const double drop =
            10.0 * std::log10 (energy (out.left, early, early + window) / energy (out.left, late, late + window));
        EXPECT_NEAR (drop, 60.0, 5.0) << c.what;
    }
}

} // namespace
