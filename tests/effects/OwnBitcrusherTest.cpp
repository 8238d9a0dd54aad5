/*
 * Checks the quantiser step and the hold length as plain functions, then the crusher itself as it
 * runs over blocks of audio. CrusherRun hands over the settings, prepares the crusher and
 * processes vectors in place, so successive play calls go on with the same held value, hold
 * counter and mix. Expected samples are mostly worked out from the input by rounding to the step,
 * and are compared exactly. The last test also counts allocations and plays the effect through
 * OwnEffectProcessor.
 */
#include "effects/OwnBitcrusher.h"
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
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// A slow ramp that changes at every sample, so every hold and every level shows.
std::vector<float> slowRamp (int length)
{
    std::vector<float> v (static_cast<size_t> (length));
    // Over 4800 samples the ramp climbs 1.8 / 4800 = 0.000375 a sample, about 12 quantiser steps
    // of 1 / 32768, so neighbours land on different levels at 16 bits.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = -0.9f + 1.8f * float (i) / float (length);
    return v;
}

struct CrusherRun
{
    explicit CrusherRun (const BitcrusherBlock& block, double sampleRate = rate)
    {
        // Settings go in before prepare; the tests rely on them being in force from the very first
        // sample, with no ramp from other values.
        crusher.applySettings (block);
        crusher.prepare (sampleRate);
    }

    // The length of left sets how far this runs, so right must be at least as long. The last block
    // is shorter when the length is no multiple of blockSize.
    void play (std::vector<float>& left, std::vector<float>& right, int blockSize = 256)
    {
        for (int start = 0; start < int (left.size()); start += blockSize)
            crusher.process (left.data() + start, right.data() + start,
                             std::min (blockSize, int (left.size()) - start));
    }

    OwnBitcrusher crusher;
};
} // namespace

TEST (Bitcrusher, StepAndHoldFactor)
{
    // The step is 2 to the power of 1 - bits, with bits limited to 1 .. 16: 4.5 bits give 2^-3.5,
    // 30 counts as 16 and 0 as 1. Bits that are no number give the step of 8 bits.
    struct StepCase
    {
        float bits, expected;
    } const steps[] = {{8.0f, 1.0f / 128.0f},
                       {16.0f, 1.0f / 32768.0f},
                       {1.0f, 1.0f},
                       {0.0f, 1.0f},
                       {30.0f, 1.0f / 32768.0f},
                       {notANumber, 1.0f / 128.0f},
                       {4.5f, float (std::exp2 (-3.5))}};
    for (const auto& c : steps)
        EXPECT_FLOAT_EQ (bitcrusherStep (c.bits), c.expected) << c.bits;

    // A target rate above 0 takes precedence: 44100 / 16000 = 2.75625, and 48000 / 10 = 4800 is
    // limited to 256. With a target rate of 0 or one that is no number, downsample counts instead,
    // limited to 1 .. 64.
    struct HoldCase
    {
        float downsample, targetRate;
        double sampleRate, expected;
    } const holds[] = {
        {4.0f, 0.0f, 48000.0, 4.0},         {4.0f, 11025.0f, 44100.0, 4.0}, {4.0f, 10.0f, 48000.0, 256.0},
        {4.0f, 96000.0f, 48000.0, 1.0},     {100.0f, 0.0f, 48000.0, 64.0},  {0.5f, 0.0f, 48000.0, 1.0},
        {notANumber, 0.0f, 48000.0, 1.0},   {4.0f, 12000.0f, 0.0, 4.0},     {4.0f, notANumber, 48000.0, 4.0},
        {4.0f, 16000.0f, 44100.0, 2.75625},
    };
    for (const auto& c : holds)
    {
        BitcrusherBlock block;
        block.downsample = c.downsample;
        block.rate = c.targetRate;
        EXPECT_NEAR (bitcrusherHoldFactor (block, c.sampleRate), c.expected, 1e-9)
            << c.downsample << " " << c.targetRate;
    }
}

TEST (OwnBitcrusher, SixteenBitsWithoutHoldQuantisesEverySample)
{
    BitcrusherBlock block;
    block.bits = 16.0f;
    block.downsample = 1.0f;
    CrusherRun run (block);
    const auto in = slowRamp (4800);
    auto left = in, right = in;
    run.play (left, right);
    // Scaling by 32768, a power of two, is exact in float, so the result can be compared for
    // equality instead of within a tolerance.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (left[i], std::round (in[i] * 32768.0f) / 32768.0f) << i;
}

TEST (OwnBitcrusher, HoldsForTheLengthAndClipsTheHeldValue)
{
    // The second row has a downsample of 1 and still holds for 4, because 44100 / 11025 takes
    // over; the third asks for 4800 samples and gets the limit of 256.
    struct Case
    {
        float downsample, targetRate;
        double sampleRate;
        int hold;
    } const cases[] = {
        {4.0f, 0.0f, rate, 4}, {1.0f, 11025.0f, 44100.0, 4}, {4.0f, 10.0f, rate, 256}, {12.0f, 0.0f, rate, 12}};
    for (const auto& c : cases)
    {
        BitcrusherBlock block;
        block.downsample = c.downsample;
        block.rate = c.targetRate;
        block.bits = 16.0f;
        CrusherRun run (block, c.sampleRate);
        const auto in = slowRamp (2048);
        auto left = in, right = in;
        run.play (left, right);
        for (int i = 0; i < 2048; ++i)
        {
            // The first sample is captured at once and counts as the first of its hold, so the next
            // capture comes one sample early; from there on every hold has its full length.
            const int captured = i < c.hold - 1 ? 0 : c.hold - 1 + (i - (c.hold - 1)) / c.hold * c.hold;
            // The integer division steps back to the latest capture. With a hold of 4, sample 6
            // gives 3 + 3 / 4 * 4 = 3 and sample 7 gives 3 + 4 / 4 * 4 = 7.
            ASSERT_EQ (left[size_t (i)], std::round (in[size_t (captured)] * 32768.0f) / 32768.0f)
                << "hold " << c.hold << " at " << i;
        }
    }

    BitcrusherBlock loud;
    loud.downsample = 1.0f;
    CrusherRun run (loud);
    std::vector<float> left (16, 1.3f), right (16, -2.0f);
    run.play (left, right);
    EXPECT_EQ (left[5], 1.0f);
    EXPECT_EQ (right[5], -1.0f);
}

TEST (OwnBitcrusher, DryMixPassesAndMixRampsOverOneBlock)
{
    BitcrusherBlock dry;
    dry.mix = 0.0f;
    CrusherRun resting (dry);
    auto left = slowRamp (512), right = left;
    // Copied before the bad samples go in, as the reference for what has to pass unchanged.
    const auto in = left;
    left[7] = notANumber;
    right[9] = std::numeric_limits<float>::infinity();
    resting.play (left, right);
    EXPECT_EQ (left[7], 0.0f);
    EXPECT_EQ (right[9], 0.0f);
    EXPECT_EQ (left[100], in[100]);
    EXPECT_EQ (right[300], in[300]);

    BitcrusherBlock wet;
    wet.bits = 1.0f; // everything holds at -1, 0 or 1
    wet.downsample = 1.0f;
    CrusherRun ramping (wet);
    std::vector<float> a (256, 0.3f), b (256, 0.3f);
    ramping.play (a, b);
    EXPECT_EQ (a[100], 0.0f) << "0.3 rounds to 0 at one bit";
    wet.mix = 0.0f;
    ramping.crusher.applySettings (wet);
    // Processing is in place, so after the first pass a holds zeros and has to be filled again for
    // the ramp to have a dry signal to show.
    std::fill (a.begin(), a.end(), 0.3f);
    ramping.play (a, b);
    // The wet signal is 0 here, so the output is the dry share alone: 1 / 256 of 0.3 at the first
    // sample. Steps of 15 end exactly on 255, where the ramp must have arrived.
    for (int i = 0; i < 256; i += 15)
        ASSERT_NEAR (a[size_t (i)], 0.3f * float (i + 1) / 256.0f, 1e-5) << "linear from wet to dry at " << i;
}

TEST (OwnBitcrusher, NewHoldLengthKeepsThePhaseResetStartsAgain)
{
    BitcrusherBlock block;
    block.downsample = 8.0f;
    block.bits = 16.0f;
    CrusherRun run (block);
    const auto first = slowRamp (12);
    auto left = first, right = left; // captures at 0 and 7; the counter stands at 4
    run.play (left, right);

    block.downsample = 2.0f; // 4 mod 2: the hold goes on for one more sample, then captures
    run.crusher.applySettings (block);
    // The four values are -0.9, -0.45, 0 and 0.45, while first[7] is 0.15. They all differ, so a
    // capture at the wrong sample can't go unnoticed.
    const auto second = slowRamp (4);
    auto more = second, other = more;
    run.play (more, other);
    const auto q = [] (float x) { return std::round (x * 32768.0f) / 32768.0f; };
    EXPECT_EQ (more[0], q (first[7]));
    EXPECT_EQ (more[1], q (second[1]));
    EXPECT_EQ (more[2], q (second[1]));
    EXPECT_EQ (more[3], q (second[3]));

    run.crusher.reset();
    // 0.5 is 16384 / 32768 and survives 16 bits exactly. The value held before the reset is near
    // 0.45, so a late capture would show.
    std::vector<float> fresh (3, 0.5f), freshRight (3, 0.5f);
    run.play (fresh, freshRight);
    EXPECT_EQ (fresh[0], 0.5f) << "captured at once after a reset";
}

TEST (OwnBitcrusher, BackFromARestAtMixZeroHoldsNothingFromBeforeIt)
{
    BitcrusherBlock block;
    block.downsample = 64.0f;
    block.bits = 16.0f;
    CrusherRun run (block);
    // With a hold of 64 the captures fall at 0, 63, 127 and 191, and the next is due at 255: after
    // 250 samples the crusher is left in the middle of a hold with 0.5 in it.
    std::vector<float> left (250, 0.5f), right = left;
    run.play (left, right);

    block.mix = 0.0f;
    run.crusher.applySettings (block);
    for (int b = 0; b < 2; ++b) // the ramp down, then the rest
    {
        std::vector<float> l (256, 0.5f), r = l;
        run.play (l, r);
    }

    block.mix = 1.0f;
    run.crusher.applySettings (block);
    std::vector<float> quiet (256, 0.0f), quietRight = quiet;
    run.play (quiet, quietRight);
    // The first sample must be captured afresh on the way back from the rest; an old 0.5 would
    // come through as the mix rises.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (quiet[size_t (i)], 0.0f) << "silence in, silence out at " << i;
}

TEST (OwnBitcrusher, ProcessAllocatesNothingAndPlaysInTheProcessor)
{
    BitcrusherBlock block;
    CrusherRun run (block);
    // The vectors are made before the count starts, as they allocate themselves. The braces below
    // end the counting scope before the result is checked.
    auto left = slowRamp (4096), right = left;
    test::AudioThreadAllocations::reset();
    {
        const test::AudioThreadAllocations::Scope countingAsTheAudioThread;
        run.play (left, right);
        // Moves the hold to 48000 / 8000 = 6 samples in mid-run, so a change of settings and a
        // reset are covered by the count as well.
        block.rate = 8000.0f;
        run.crusher.applySettings (block);
        run.play (left, right);
        run.crusher.reset();
        run.play (left, right);
    }
    EXPECT_EQ (test::AudioThreadAllocations::allocations(), 0);

    LiveDeviceStandIn s;
    s.kind = OwnEffectKind::bitcrusher;
    // One bit rounds 0.3 to 0, which makes the effect plain to see at the processor's output
    // within its first block.
    s.bitcrusher.bits = 1.0f;
    EXPECT_TRUE (OwnEffectProcessor::kindHasSound (OwnEffectKind::bitcrusher));
    OwnEffectProcessor p (s);
    EXPECT_FALSE (p.getName().contains ("not built yet"));
    p.prepareToPlay (rate, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.3f, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 10), 0.0f);
}
