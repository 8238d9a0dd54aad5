/*
 * Checks the tremolo from its arithmetic up to its sound. tremoloRateHz and tremoloGraphShape are
 * tested as plain functions of a TremoloBlock, giving the wave's rate and the gain at a phase;
 * OwnTremolo is played on a steady 1, so the buffers then hold its gains. Playback adds a 1 ms
 * smoothing of the gain, a depth ramp over a block, and a phase that survives new settings but not
 * reset.
 */
#include "effects/OwnTremolo.h"
#include "effects/OwnEffectProcessor.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;

// Plays a steady 1 through a fresh tremolo, so the outputs are the gains it applies.
struct TremoloGains
{
    TremoloGains (const TremoloBlock& block, int length, double sampleRate = rate)
        : left (size_t (length), 1.0f), right (size_t (length), 1.0f)
    {
        tremolo.applySettings (block);
        tremolo.prepare (sampleRate);
        play (0, length);
    }

    // Plays in place, so a second run over the same range multiplies the gains unless the buffers
    // are filled with 1 again. from + length must not pass their end.
    void play (int from, int length, int blockSize = 256)
    {
        for (int start = from; start < from + length; start += blockSize)
            tremolo.process (left.data() + start, right.data() + start, std::min (blockSize, from + length - start));
    }

    OwnTremolo tremolo;
    std::vector<float> left, right;
};

int indexOfSmallest (const std::vector<float>& v, int from, int length)
{
    int best = from;
    for (int i = from; i < from + length; ++i)
        if (v[size_t (i)] < v[size_t (best)])
            best = i;
    return best;
}
} // namespace

TEST (TremoloRateHz, FreeAndSyncedRates)
{
    struct Case
    {
        // A sync above 0 is the cycle length in beats and replaces the free rate: 4 beats at 90
        // give 90 / 60 / 4 = 0.375 Hz. The free rate is held to 0.01..40 Hz, with NaN played as 4;
        // a synced rate has the same top, and 1000 beats count as 64.
        float rate, sync, tempo;
        double expected;
    } const cases[] = {
        {4.0f, 0.0f, 120.0f, 4.0},
        {100.0f, 0.0f, 120.0f, 40.0},
        {0.0f, 0.0f, 120.0f, 0.01},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 120.0f, 4.0},
        {4.0f, 1.0f, 120.0f, 2.0},
        {4.0f, 4.0f, 90.0f, 0.375},
        {4.0f, 0.03125f, 240.0f, 40.0}, // would be 128 Hz
        {4.0f, 1.0f, 10.0f, 2.0},       // a tempo out of range plays 120
        {4.0f, 1000.0f, 120.0f, 2.0 / 64.0},
        {4.0f, -1.0f, 120.0f, 4.0},
    };
    for (const auto& c : cases)
    {
        TremoloBlock block;
        block.rate = c.rate;
        block.sync = c.sync;
        block.tempo = c.tempo;
        EXPECT_NEAR (tremoloRateHz (block), c.expected, 1e-9) << c.rate << " " << c.sync << " " << c.tempo;
    }
}

TEST (TremoloGraphShape, LawsAtTheirKeyPhases)
{
    const float sqrt2 = float (std::numbers::sqrt2);
    struct Case
    {
        const char* law;
        // Shape 7 is no known wave and stays flat at 1, even at full depth where the others dip.
        int shape;
        float depth;
        // Counted in cycles, with whole ones dropped: 3.2 reads as 0.2, in the upper half of the
        // square.
        double phase;
        float expected;
    } const cases[] = {
        {"plain", 0, 0.5f, 0.0, 1.0f},        {"plain", 0, 0.5f, 0.5, 0.5f},   {"plain", 0, 1.0f, 0.25, 0.5f},
        {"plain", 1, 1.0f, 0.25, 0.5f},       {"plain", 2, 1.0f, 0.7, 0.0f},   {"plain", 2, 1.0f, 3.2, 1.0f},
        {"plain", 7, 1.0f, 0.5, 1.0f},        {"plain", 0, 0.0f, 0.5, 1.0f},   {"pan", 0, 0.3f, 0.25, 1.0f},
        {"pan", 0, 1.0f, 0.0, sqrt2},         {"pan", 0, 1.0f, 0.5, 0.0f},     {"panTriangle", 0, 1.0f, 0.0, sqrt2},
        {"panTriangle", 0, 0.6f, 0.25, 1.0f}, {"dip", 0, 1.0f, 0.0, 1.0f},     {"dip", 0, 1.0f, 0.25, 1.0f},
        {"dip", 0, 1.0f, 0.5, 0.0f},          {"bipolar", 0, 0.5f, 0.0, 1.5f}, {"bipolar", 0, 0.5f, 0.5, 0.5f},
        {"half", 0, 1.0f, 0.0, 1.0f},         {"half", 0, 1.0f, 0.5, 0.0f},
    };
    for (const auto& c : cases)
    {
        TremoloBlock block;
        block.shape = c.shape;
        block.depth = c.depth;
        const std::string law = c.law;
        // Laws 1 and 2 lift as well as cut: at full depth they start at sqrt(2), where the plain
        // law starts at 1.
        block.gainLaw = law == "pan" ? 1 : (law == "panTriangle" ? 2 : 0);
        // Holds the gain at 1 through the upper half of the wave, so at full depth phase 0.25
        // still gives 1 and 0.5 gives 0.
        block.lowerHalfOnly = law == "dip";
        block.bipolar = law == "bipolar";
        block.bipolarHalf = law == "half";
        EXPECT_NEAR (tremoloGraphShape (block, c.phase), c.expected, 1e-6) << c.law << " " << c.shape << " " << c.phase;
    }

    for (const float broken : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()})
    {
        // Infinity is not clamped to full depth, which would give 0 here; like NaN it falls back
        // to 0.5.
        TremoloBlock brokenDepth;
        brokenDepth.depth = broken;
        EXPECT_NEAR (tremoloGraphShape (brokenDepth, 0.5), 0.5f, 1e-6) << broken << " plays at depth 0.5";
    }
}

TEST (OwnTremolo, AnInfiniteDepthPlaysAsHalfDepth)
{
    // A saved block is taken byte for byte, so its depth can be any float.
    TremoloBlock half, infinite;
    half.depth = 0.5f;
    infinite.depth = std::numeric_limits<float>::infinity();
    half.rate = infinite.rate = 4.0f;
    const TremoloGains expected (half, 12000), played (infinite, 12000);
    for (size_t i = 0; i < expected.left.size(); i += 500)
    {
        EXPECT_NEAR (played.left[i], expected.left[i], 1e-6) << i;
        EXPECT_NEAR (played.right[i], expected.right[i], 1e-6) << i;
    }
    EXPECT_LT (expected.left[6000], 0.6f) << "the wave dips halfway";
}

TEST (TremoloGraphShape, PowerNormalisedKeepsTheMeanSquareAtOne)
{
    for (const int shape : {0, 1, 2})
        for (const float depth : {0.25f, 0.5f, 1.0f})
        {
            TremoloBlock block;
            // A wave that dips has to rise above 1 to make up for it: a square that is 0 for half
            // the cycle needs sqrt(2) in the other half, as (2 + 0) / 2 = 1.
            block.constantPower = true;
            block.shape = shape;
            block.depth = depth;
            double sum = 0.0;
            constexpr int steps = 100000;
            for (int i = 0; i < steps; ++i)
            {
                // Sampling in the middle of a step never lands on phase 0.5, where the square
                // jumps.
                const double g = tremoloGraphShape (block, (i + 0.5) / steps);
                sum += g * g;
            }
            EXPECT_NEAR (sum / steps, 1.0, 1e-3) << shape << " " << depth;
        }
}

TEST (OwnTremolo, DepthZeroPassesSquareDepthOneGatesWithShortEdges)
{
    TremoloBlock still;
    still.depth = 0.0f;
    TremoloGains unchanged (still, 24000);
    for (size_t i = 0; i < unchanged.left.size(); i += 7)
        ASSERT_EQ (unchanged.left[i], 1.0f) << i;

    TremoloBlock gate;
    gate.shape = 2;
    gate.depth = 1.0f;
    gate.rate = 2.0f; // the wave falls to 0 at 12000 samples, rises again at 24000
    TremoloGains gated (gate, 48000);
    EXPECT_NEAR (gated.left[11990], 1.0f, 1e-6);
    // 48 samples are one time constant: the fall has 1/e = 0.37 left, and the rise below has
    // reached 0.63. After ten of them e^-10 = 4.5e-5 remains, under the 1e-4 asked next.
    EXPECT_NEAR (gated.left[12000 + 48], std::exp (-1.0), 0.02) << "1 ms after the edge";
    EXPECT_LT (gated.left[12000 + 480], 1e-4f);
    EXPECT_NEAR (gated.left[24000 + 48], 1.0 - std::exp (-1.0), 0.02);
    EXPECT_NEAR (gated.left[36000 - 10], 1.0f, 1e-4);
}

TEST (OwnTremolo, StereoPhaseAndStartPhase)
{
    TremoloBlock pan;
    pan.phase = 180.0f;
    pan.depth = 0.6f;
    TremoloGains opposite (pan, 48000);
    EXPECT_NEAR (opposite.left[0], 1.0f, 1e-5);
    // The smoothing has to start on the wave's own gain, 1 - 0.6 = 0.4; starting from 1 it would
    // still be near 1 here.
    EXPECT_NEAR (opposite.right[0], 0.4f, 1e-5) << "the right side sits in the dip";
    // Half a cycle apart, one side gets back what the other loses: (1 - 0.6 * d) + (1 - 0.6 * (1 -
    // d)) = 1.4 for a dip d between 0 and 1.
    for (int i = 2000; i < 48000; i += 1000)
        EXPECT_NEAR (opposite.left[size_t (i)] + opposite.right[size_t (i)], 1.4f, 0.01) << i;

    TremoloBlock quarter;
    quarter.startPhase = 2.25f;
    quarter.depth = 1.0f;
    TremoloGains late (quarter, 48);
    EXPECT_NEAR (late.left[0], 0.5f, 1e-4) << "a quarter cycle in";
    EXPECT_LT (late.left[47], late.left[0]) << "and falling";
}

TEST (OwnTremolo, WaveRunsAtTheRateAndFollowsTheSampleRate)
{
    for (const double r : {48000.0, 96000.0, 0.0})
    {
        TremoloBlock block;
        block.rate = 4.0f;
        block.depth = 1.0f;
        // A sample rate of 0 plays as 48000, so the third round expects the same cycle of 12000
        // samples as the first.
        const double played = r > 1000.0 ? r : 48000.0;
        const int cycle = int (played / 4.0);
        TremoloGains gains (block, 3 * cycle, r);
        const int first = indexOfSmallest (gains.left, 0, cycle);
        // Starting half a cycle past the first dip leaves that one out and takes the next in. Both
        // trail by the same lag, which cancels in their distance.
        const int second = indexOfSmallest (gains.left, first + cycle / 2, cycle);
        EXPECT_NEAR (second - first, cycle, 2) << r;
        EXPECT_NEAR (first, cycle / 2, double (played) * 0.0015) << "the dip trails half a cycle by the 1 ms smoothing";
    }
}

TEST (OwnTremolo, LaterSettingsKeepThePhaseResetRestartsTheWave)
{
    TremoloBlock block;
    block.depth = 1.0f;
    block.rate = 1.0f;
    TremoloGains gains (block, 12000); // a quarter cycle: the wave is at its middle
    const float at = gains.left[11999];
    EXPECT_NEAR (at, 0.5f, 0.01f);

    // The wave goes on from the phase it has reached. Worked out from elapsed time instead, 2 Hz
    // after 0.25 s would be half a cycle in, at the bottom of the dip.
    block.rate = 2.0f;
    gains.tremolo.applySettings (block);
    std::fill (gains.left.begin(), gains.left.end(), 1.0f);
    gains.play (0, 10);
    EXPECT_NEAR (gains.left[0], at, 0.01) << "no jump on a rate change";

    gains.tremolo.reset();
    std::fill (gains.left.begin(), gains.left.end(), 1.0f);
    gains.play (0, 10);
    EXPECT_NEAR (gains.left[0], 1.0f, 1e-5) << "reset starts the wave again";
}

TEST (OwnTremolo, DepthRampsOverOneBlockAndBadInputIsSilent)
{
    TremoloBlock block;
    block.depth = 0.0f;
    block.shape = 3;      // a wave that stays at 1 ...
    block.bipolar = true; // ... so the gain is 1 + depth
    TremoloGains gains (block, 256);
    // Depth grows by 1/256 a sample, so at sample 10 the gain is at most 1 + 11/256 = 1.043. At
    // 255 the ramp has arrived at 2, but the smoothing trails it by about 48 steps, 0.19, which
    // leaves about 1.81.
    block.depth = 1.0f;
    gains.tremolo.applySettings (block);
    std::fill (gains.left.begin(), gains.left.end(), 1.0f);
    gains.play (0, 256);
    EXPECT_LT (gains.left[10], 1.1f) << "the depth ramps rather than jumps";
    EXPECT_GT (gains.left[255], 1.75f);

    gains.left[3] = std::numeric_limits<float>::quiet_NaN();
    gains.play (0, 8);
    EXPECT_EQ (gains.left[3], 0.0f);

    // The gain stands near 2 now: a loud finite sample would overflow.
    std::fill (gains.left.begin(), gains.left.end(), 3e38f);
    std::fill (gains.right.begin(), gains.right.end(), 3e38f);
    gains.play (0, 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (gains.left[size_t (i)], 0.0f) << i;
        EXPECT_EQ (gains.right[size_t (i)], 0.0f) << i;
    }
}

TEST (OwnTremolo, ProcessAllocatesNothingAndPlaysInTheProcessor)
{
    TremoloBlock block;
    TremoloGains gains (block, 4800);
    test::AudioThreadAllocations::reset();
    {
        const test::AudioThreadAllocations::Scope countingAsTheAudioThread;
        gains.play (0, 4800);
        block.sync = 1.0f;
        gains.tremolo.applySettings (block);
        gains.play (0, 4800);
        gains.tremolo.reset();
        gains.play (0, 4800);
    }
    EXPECT_EQ (test::AudioThreadAllocations::allocations(), 0);

    LiveDeviceStandIn s;
    s.kind = OwnEffectKind::tremolo;
    s.tremolo.depth = 1.0f;
    EXPECT_TRUE (OwnEffectProcessor::kindHasSound (OwnEffectKind::tremolo));
    OwnEffectProcessor p (s);
    EXPECT_FALSE (p.getName().contains ("not built yet"));
    p.prepareToPlay (rate, 6000);
    juce::AudioBuffer<float> buffer (2, 6000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 6000);
    juce::MidiBuffer midi;
    // One call spans the half cycle, so the wave has to move within the block. The smoothing lag
    // of 48 samples costs under 0.001 this close to the bottom.
    p.processBlock (buffer, midi);
    EXPECT_LT (buffer.getSample (0, 5999), 0.1f) << "half a cycle of 4 Hz at full depth";
}
