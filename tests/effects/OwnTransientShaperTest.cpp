/*
 * Checks the transient shaper through the gains it applies: ShaperGains plays a level step through
 * a fresh shaper, and the tests compare the gain in dB at chosen samples with expected numbers.
 * Attack is judged where the level steps up, sustain where it steps down, and output as a plain
 * gain on top. Further tests drive the shaper directly to cover the ramp after a settings change,
 * reset, the handover of state between two shapers, allocations and playing inside
 * OwnEffectProcessor.
 */
#include "effects/OwnTransientShaper.h"
#include "effects/OwnEffectProcessor.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;

// Plays a steady level that steps at a given sample through a fresh shaper; the outputs divided by the
// input are the gains it applies.
struct ShaperGains
{
    ShaperGains (const TransientBlock& block, float before, float after, int stepAt, int length,
                 double sampleRate = rate)
    {
        shaper.applySettings (block);
        shaper.prepare (sampleRate);
        std::vector<float> left (static_cast<size_t> (length)), right;
        for (int i = 0; i < length; ++i)
            left[size_t (i)] = i < stepAt ? before : after;
        right = left;
        // process writes over its buffers, so the untouched signal is kept here for gainDbAt to
        // divide by.
        input = left;
        for (int start = 0; start < length; start += 256)
            shaper.process (left.data() + start, right.data() + start, std::min (256, length - start));
        output = left;
    }

    // Needs an input other than 0: ahead of a step up from 0 there is no gain to read, so tests
    // look from stepAt on.
    double gainDbAt (int i) const { return 20.0 * std::log10 (output[size_t (i)] / input[size_t (i)]); }

    OwnTransientShaper shaper;
    std::vector<float> input, output;
};
} // namespace

TEST (OwnTransientShaper, NoAmountsIsTheOutputGainAlone)
{
    // The output gain is held to -24..24 dB: 30 plays as 24, -40 as -24, and NaN as 0 dB.
    struct Case
    {
        float output;
        double expectedDb;
    } const cases[] = {{0.0f, 0.0},   {6.0f, 6.0},     {-12.0f, -12.0},
                       {30.0f, 24.0}, {-40.0f, -24.0}, {std::numeric_limits<float>::quiet_NaN(), 0.0}};
    for (const auto& c : cases)
    {
        TransientBlock block;
        block.output = c.output;
        ShaperGains run (block, 0.0f, 0.5f, 100, 4800);
        for (const int i : {100, 101, 1000, 4799})
            EXPECT_NEAR (run.gainDbAt (i), c.expectedDb, 1e-4) << c.output << " at " << i;
    }
}

TEST (OwnTransientShaper, NothingInfiniteLeavesIt)
{
    // An onset lifted by 18 dB on top of the +24 dB output overflows a float from about 3e36 up.
    TransientBlock block;
    block.attack = 1.0f;
    block.output = 24.0f;
    // The steady part overflows too: +24 dB is a factor of 15.8, so 1e38 would become 1.6e39
    // against a float's top of 3.4e38.
    ShaperGains run (block, 0.0f, 1e38f, 100, 4800);
    for (size_t i = 0; i < run.output.size(); ++i)
        ASSERT_TRUE (std::isfinite (run.output[i])) << i;
    EXPECT_EQ (run.output[100], 0.0f) << "the overflowing onset is written as silence";

    const float broken[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (const float x : broken)
    {
        ShaperGains bad (block, 0.0f, x, 100, 480);
        EXPECT_EQ (bad.output[200], 0.0f) << x;
    }
}

TEST (OwnTransientShaper, AttackLiftsTheOnsetThenFallsBackOverTwentyMilliseconds)
{
    for (const double r : {48000.0, 96000.0})
    {
        TransientBlock block;
        block.attack = 1.0f;
        const int onset = int (r / 10.0);
        ShaperGains run (block, 0.0f, 0.5f, onset, onset + int (r / 2.0), r);
        EXPECT_NEAR (run.gainDbAt (onset), 18.0, 0.01) << "the most an onset is lifted";
        // After 20 ms the slow envelope has risen to 1 - 1/e = 0.632 of the level, so the input
        // stands 3.98 dB above it, and that is the lift still left.
        const int twentyMs = onset + int (0.02 * r);
        EXPECT_NEAR (run.gainDbAt (twentyMs), -20.0 * std::log10 (1.0 - std::exp (-1.0)), 0.1) << r;
        EXPECT_NEAR (run.gainDbAt (onset + int (0.3 * r)), 0.0, 0.01) << "a steady level is left alone";

        // The amount scales the 18 dB limit and its sign turns the lift into a cut: -0.5 * 18 = -9
        // dB.
        block.attack = -0.5f;
        ShaperGains tamed (block, 0.0f, 0.5f, onset, onset + int (r / 2.0), r);
        EXPECT_NEAR (tamed.gainDbAt (onset), -9.0, 0.01);
    }
}

TEST (OwnTransientShaper, NegativeSustainCutsTheTail)
{
    TransientBlock block;
    block.sustain = -1.0f;
    const int drop = 24000;
    // The 14.8 dB below fits a slow envelope that follows the fast one: 100 ms after the drop they
    // stand at about 0.418 and 0.076, a ratio of 5.5.
    ShaperGains run (block, 0.5f, 0.01f, drop, drop + 5 * 48000);
    EXPECT_NEAR (run.gainDbAt (drop - 1), 0.0, 1e-4) << "a steady tone is left alone";
    // The level falls with 50 ms while the slow envelope takes 300 ms: 100 ms in they are 14.8 dB
    // apart, 200 ms in more than the 18 dB that the cut is limited to.
    EXPECT_NEAR (run.gainDbAt (drop + 4800), -14.8, 0.3);
    EXPECT_NEAR (run.gainDbAt (drop + 9600), -18.0, 0.01);
    EXPECT_NEAR (run.gainDbAt (drop + 5 * 48000 - 1), 0.0, 0.01) << "once both have settled";

    block.sustain = 1.0f;
    ShaperGains lifted (block, 0.5f, 0.01f, drop, drop + 48000);
    EXPECT_NEAR (lifted.gainDbAt (drop + 9600), 18.0, 0.01);
}

TEST (OwnTransientShaper, LaterSettingsRampResetStartsAgain)
{
    TransientBlock block;
    OwnTransientShaper shaper;
    shaper.applySettings (block);
    shaper.prepare (rate);
    std::vector<float> left (256, 0.5f), right (256, 0.5f);
    shaper.process (left.data(), right.data(), 256);

    block.output = 6.0f;
    shaper.applySettings (block);
    std::fill (left.begin(), left.end(), 0.5f);
    shaper.process (left.data(), right.data(), 256);
    // The ramp is linear over the block and its first sample is already one step in: from 0.5
    // towards 0.998 that gives 0.502 at sample 0, 0.749 at 127 and the full gain at 255.
    const float full = 0.5f * float (std::pow (10.0, 6.0 / 20.0));
    EXPECT_NEAR (left[0], 0.5f + (full - 0.5f) / 256.0f, 1e-5) << "one step of the ramp";
    EXPECT_NEAR (left[127], 0.5f + (full - 0.5f) * 128.0f / 256.0f, 1e-5);
    EXPECT_NEAR (left[255], full, 1e-5);

    block.output = -6.0f;
    shaper.applySettings (block);
    // reset takes up the waiting settings at once. Without it the fall from +6 to -6 dB would
    // ramp, and sample 0 would still be near 0.99.
    shaper.reset();
    std::fill (left.begin(), left.end(), 0.5f);
    left[3] = std::numeric_limits<float>::quiet_NaN();
    shaper.process (left.data(), right.data(), 256);
    EXPECT_NEAR (left[0], 0.5f * float (std::pow (10.0, -6.0 / 20.0)), 1e-6) << "after a reset, no ramp";
    EXPECT_EQ (left[3], 0.0f);
}

// A shaper that plays on from another's state gives, to the last bit, what the other gives going on:
// the response graph's handles rest on that.
TEST (OwnTransientShaper, PlayingOnFromAnotherGivesWhatTheOtherWould)
{
    struct Case
    {
        const char* name;
        bool prepared;
        // Picks the handover point: 480 samples are 10 ms, exactly where the hit below begins,
        // while 2000 and 3000 fall in its decay.
        int playedBefore;
        TransientBlock first;
        bool changes;
        TransientBlock then;
    } const cases[] = {
        {"unprepared", false, 0, {0.5f, 0.5f, 0.0f}, false, {}},
        {"at the onset, same settings", true, 480, {0.8f, -0.3f, 3.0f}, false, {}},
        {"in the tail, same settings", true, 3000, {-0.6f, 0.9f, -4.5f}, false, {}},
        {"new settings mid-tail", true, 2000, {0.0f, 0.0f, 6.0f}, true, {1.0f, -1.0f, 6.0f}},
        {"new output ramps", true, 700, {0.3f, 0.2f, 0.0f}, true, {0.3f, 0.2f, -12.0f}},
    };
    for (const auto& c : cases)
    {
        std::vector<float> left (4800), right (4800);
        for (size_t i = 0; i < left.size(); ++i)
        {
            const double t = double (i) / rate;
            const float hit = t < 0.01 ? 0.0f : float (0.6 * std::exp (-(t - 0.01) * 30.0));
            left[i] = hit * float (std::sin (t * 2200.0));
            right[i] = 0.7f * hit * float (std::cos (t * 1700.0));
        }
        auto otherLeft = left, otherRight = right;

        OwnTransientShaper other;
        other.applySettings (c.first);
        if (c.prepared)
            other.prepare (rate);
        other.process (otherLeft.data(), otherRight.data(), c.playedBefore);
        OwnTransientShaper next;
        // next gets neither settings nor prepare of its own before this, so sample rate, settings
        // and envelopes must come through here.
        next.continueFrom (other);
        if (c.changes)
        {
            other.applySettings (c.then);
            next.applySettings (c.then);
        }
        // Copied after the first stretch, so the samples before playedBefore are equal from the
        // start and a mismatch can come only from the rest.
        auto nextLeft = otherLeft, nextRight = otherRight;
        const int rest = int (left.size()) - c.playedBefore;
        other.process (otherLeft.data() + c.playedBefore, otherRight.data() + c.playedBefore, rest);
        next.process (nextLeft.data() + c.playedBefore, nextRight.data() + c.playedBefore, rest);
        EXPECT_EQ (nextLeft, otherLeft) << c.name;
        EXPECT_EQ (nextRight, otherRight) << c.name;
        if (c.prepared)
        {
            // Keeps the case from passing just because both shapers leave the signal as it is. The
            // unprepared case is held to equality alone.
            EXPECT_NE (otherLeft, left) << c.name << ": the case shapes something";
        }
    }
}

TEST (OwnTransientShaper, ProcessAllocatesNothingAndPlaysInTheProcessor)
{
    TransientBlock block;
    block.attack = 0.7f;
    block.sustain = -0.4f;
    OwnTransientShaper shaper;
    shaper.applySettings (block);
    shaper.prepare (rate);
    std::vector<float> left (4096, 0.2f), right (4096, 0.1f);
    test::AudioThreadAllocations::reset();
    {
        // Counting covers this scope alone: the buffers and prepare come before it, while a
        // settings change, its ramp and a reset fall inside.
        const test::AudioThreadAllocations::Scope countingAsTheAudioThread;
        shaper.process (left.data(), right.data(), 4096);
        block.output = 3.0f;
        shaper.applySettings (block);
        shaper.process (left.data(), right.data(), 4096);
        shaper.reset();
        shaper.process (left.data(), right.data(), 4096);
    }
    EXPECT_EQ (test::AudioThreadAllocations::allocations(), 0);

    LiveDeviceStandIn s;
    s.kind = OwnEffectKind::transient;
    s.transient.output = -6.0f;
    EXPECT_TRUE (OwnEffectProcessor::kindHasSound (OwnEffectKind::transient));
    OwnEffectProcessor p (s);
    EXPECT_FALSE (p.getName().contains ("not built yet"));
    p.prepareToPlay (rate, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.4f, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // 0.4 * 0.501 = 0.2005. The full -6 dB must stand from the first sample, as a ramp over the 64
    // samples would leave this one near 0.37.
    EXPECT_NEAR (buffer.getSample (1, 10), 0.4f * std::pow (10.0f, -6.0f / 20.0f), 1e-6);
}
