/*
 * Checks a chorus, flanger and phaser with their numbered variants, by feeding impulses, noise and
 * silence through OwnModulation and looking at where and how strongly the sound comes out. An
 * impulse at sample 0 makes the index of the output peak the delay in samples, so most delays are
 * read off directly. A large group plays a loud stretch, then other settings, then the first ones
 * again with silent input: any sound at the end is state that was held over. Two tests go through
 * OwnEffectProcessor to see that settings reach the kernel, and one runs a grid of extreme values
 * for finite output and no allocation.
 */
#include "effects/ModulationGraph.h"
#include "effects/OwnModulation.h"
#include "effects/OwnEffectProcessor.h"
#include "tests/effects/SineProbe.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace quorlin::tolven
{
// Gives the tests a view of state that the output does not show directly. It takes const
// references, so looking changes nothing; the length of the first line stands for the ring length
// in samples.
struct OwnModulationTestAccess
{
    static int lineLength (const OwnModulation& m) { return int (m.lines[0].size()); }
    static double lfoPhase (const OwnModulation& m) { return m.lfoPhase; }
    static float smoothedAmount (const OwnModulation& m) { return m.smoothedAmount; }
};
} // namespace quorlin::tolven

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The block by word number, as the DAW translations write it.
void setFloat (ModulationBlock& b, int word, float value)
{
    std::memcpy (reinterpret_cast<unsigned char*> (&b) + 4 * word, &value, 4);
}

void setInt (ModulationBlock& b, int word, std::int32_t value)
{
    std::memcpy (reinterpret_cast<unsigned char*> (&b) + 4 * word, &value, 4);
}

// Flags are addressed by byte and not by word: byte 124 is the first byte of word 31.
void setByte (ModulationBlock& b, int byteOffset, std::uint8_t value)
{
    reinterpret_cast<unsigned char*> (&b)[byteOffset] = value;
}

// Two channels of equal length, filled with zeros, so a fresh one is silence.
struct ModulationStereo
{
    std::vector<float> left, right;
    explicit ModulationStereo (int samples) : left (size_t (samples)), right (size_t (samples)) {}
};

// The settings go in before prepare, so the effect starts from them. Settings applied later are
// approached from there, as the test of the gliding amount shows.
std::unique_ptr<OwnModulation> preparedModulation (const ModulationBlock& settings, double sampleRate = rate)
{
    auto m = std::make_unique<OwnModulation>();
    m->applySettings (settings);
    m->prepare (sampleRate);
    return m;
}

// Works in place: the signal is input and afterwards output. The effect keeps its state, so calls
// in a row play one continuous sound.
void playModulation (OwnModulation& m, ModulationStereo& signal, int blockSize = 256)
{
    const int n = int (signal.left.size());
    for (int start = 0; start < n; start += blockSize)
        m.process (signal.left.data() + start, signal.right.data() + start, std::min (blockSize, n - start));
}

// Makes a new effect for each call, so nothing from an earlier impulse mixes in. samples must
// exceed the expected delay, or the echo falls past the end.
ModulationStereo modulationImpulse (const ModulationBlock& settings, int samples, float inLeft = 1.0f,
                                    float inRight = 1.0f)
{
    auto m = preparedModulation (settings);
    ModulationStereo signal (samples);
    signal.left[0] = inLeft;
    signal.right[0] = inRight;
    playModulation (*m, signal);
    return signal;
}

// Index of the largest magnitude, the first one if several are equal. For pure silence that is 0,
// so the value at the index has to be checked as well where silence is expected.
int peakIndex (const std::vector<float>& x)
{
    return int (std::max_element (x.begin(), x.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) -
                x.begin());
}

// A plain effect of a mode, wet only, with a slow LFO so that one impulse sees it still.
ModulationBlock stillWet (int mode, float amount)
{
    ModulationBlock s;
    s.mode = mode;
    s.amount = amount;
    // At 0.01 Hz, 2000 samples move the LFO by about 0.0004 of a turn, too little to shift an echo
    // by a sample in these tests.
    s.rate = 0.01f;
    s.mix = 1.0f;
    return s;
}

// The same seed gives the same noise within a run, so two effects can be compared sample by
// sample.
ModulationStereo noise (int samples, unsigned seed = 7)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    ModulationStereo signal (samples);
    for (int i = 0; i < samples; ++i)
    {
        signal.left[size_t (i)] = value (random);
        signal.right[size_t (i)] = value (random);
    }
    return signal;
}

TEST (OwnModulationLines, HoldAtLeastAFifteenthOfASecondInAPowerOfTwo)
{
    const struct
    {
        double sampleRate;
        // 8192 samples at 48 kHz and 32768 at 192 kHz both last about 171 ms. A rate of 500 Hz
        // does not shrink the lines below the length used at 48 kHz.
        int length;
    } cases[] = {{48000.0, 8192}, {192000.0, 32768}, {44100.0, 8192}, {500.0, 8192}};
    for (const auto& c : cases)
    {
        OwnModulation m;
        // prepare alone sizes the lines; no settings are needed before it.
        m.prepare (c.sampleRate);
        EXPECT_EQ (OwnModulationTestAccess::lineLength (m), c.length) << c.sampleRate;
    }
}

TEST (OwnModulationPlain, AmountZeroHoldsTheDelayOrTheAllPassStill)
{
    // Chorus: 15 ms; flanger: 1 ms.
    EXPECT_EQ (peakIndex (modulationImpulse (stillWet (0, 0.0f), 2000).left), 720);
    // At 48 samples to the millisecond, 15 ms is index 720 and 1 ms index 48.
    EXPECT_EQ (peakIndex (modulationImpulse (stillWet (1, 0.0f), 2000).left), 48);

    // Phaser: six all-passes at 200 Hz turn 200 Hz by half a cycle, so half wet cancels it there.
    ModulationBlock s = stillWet (2, 0.0f);
    // Each first-order all-pass turns its own corner frequency by a quarter cycle. Six make one
    // and a half cycles, which is the inverted signal, so equal dry and wet shares cancel.
    s.mix = 0.5f;
    auto notch = preparedModulation (s);
    EXPECT_LT (probes::measuredGainDb (*notch, 200.0, rate), -30.0);
    // A second phaser, so that nothing from the 200 Hz sine rings into this measurement.
    auto elsewhere = preparedModulation (s);
    EXPECT_GT (probes::measuredGainDb (*elsewhere, 3000.0, rate), -3.0);
}

TEST (OwnModulationPlain, FlangerFeedbackOfOneActsAsPointNineNine)
{
    ModulationBlock s = stillWet (1, 0.0f);
    s.feedback = 1.0f;
    // The echo goes round every 48 samples and loses one percent each time. At a true feedback of
    // 1 it would not decay.
    const auto out = modulationImpulse (s, 200);
    EXPECT_NEAR (out.left[48], 1.0f, 1e-6f);
    EXPECT_NEAR (out.left[96], 0.99f, 1e-5f);
    EXPECT_NEAR (out.left[144], 0.99f * 0.99f, 1e-5f);
}

TEST (OwnModulationPlain, RightChannelRunsAQuarterCycleAhead)
{
    // Sine left, cosine right: at phase 0 the left chorus sits at 15 ms and the right at 20 ms.
    const struct
    {
        float lfoStart;
        // Expected delays in samples; at full amount the LFO moves them by 5 ms, or 240 samples,
        // to either side of 720. A start of 1.5 wraps to 0.5, where the sine is 0 and the cosine
        // -1, hence 720 and 480. A start that is not a number counts as 0.
        int left, right;
    } cases[] = {{0.0f, 720, 960}, {0.25f, 960, 720}, {1.5f, 720, 480}, {notANumber, 720, 960}};
    for (const auto& c : cases)
    {
        ModulationBlock s = stillWet (0, 1.0f);
        setFloat (s, 14, c.lfoStart);
        const auto out = modulationImpulse (s, 2000);
        EXPECT_EQ (peakIndex (out.left), c.left) << c.lfoStart;
        EXPECT_EQ (peakIndex (out.right), c.right) << c.lfoStart;
    }
}

TEST (OwnModulationPlain, RateIsHeldWithinItsRangeAndChangesWithoutAJump)
{
    const struct
    {
        float hz;
        int samples;
        // Phase = held rate x time. 100 Hz plays as 40: 600 samples are 12.5 ms, which makes 0.5
        // of a turn. Zero and negative rates play as 0.01 Hz, a hundredth of a turn in a second.
        double phase;
    } cases[] = {{100.0f, 600, 0.5}, {0.0f, 48000, 0.01}, {-3.0f, 48000, 0.01}, {2.0f, 6000, 0.25}};
    for (const auto& c : cases)
    {
        ModulationBlock s;
        s.rate = c.hz;
        auto m = preparedModulation (s);
        ModulationStereo signal (c.samples);
        playModulation (*m, signal);
        EXPECT_NEAR (OwnModulationTestAccess::lfoPhase (*m), c.phase, 1e-6) << c.hz;
    }

    // A new rate carries on from the present phase.
    ModulationBlock s;
    s.rate = 1.0f;
    auto m = preparedModulation (s);
    ModulationStereo first (4800);
    playModulation (*m, first);
    s.rate = 10.0f;
    m->applySettings (s);
    ModulationStereo second (480);
    playModulation (*m, second);
    // 0.1 s at 1 Hz and 0.01 s at 10 Hz add 0.1 of a turn each. A phase worked out from the total
    // time and the new rate would stand at 0.1.
    EXPECT_NEAR (OwnModulationTestAccess::lfoPhase (*m), 0.2, 1e-6);
}

TEST (OwnModulationPlain, AmountGlidesOverTwentyMilliseconds)
{
    ModulationBlock s;
    s.amount = 0.0f;
    auto m = preparedModulation (s);
    ModulationStereo signal (960);
    // The change comes after prepare, so the amount glides from 0. 960 samples are 20 ms, one time
    // constant, after which 1 - 1/e = 0.632 of the way is done.
    s.amount = 1.0f;
    m->applySettings (s);
    playModulation (*m, signal);
    EXPECT_NEAR (OwnModulationTestAccess::smoothedAmount (*m), 1.0 - std::exp (-1.0), 0.01);
}

TEST (OwnModulationMix, AtZeroTheBlockPassesAndNothingMoves)
{
    ModulationBlock s;
    s.mix = 0.0f;
    auto m = preparedModulation (s);
    ModulationStereo signal = noise (512);
    signal.left[3] = notANumber;
    signal.right[9] = infinity;
    // Taken before playing, since the effect overwrites its input. Apart from the two broken
    // samples, which become 0, the output must match it bit for bit.
    const auto in = signal;
    playModulation (*m, signal);
    EXPECT_EQ (OwnModulationTestAccess::lfoPhase (*m), 0.0);
    for (size_t i = 0; i < in.left.size(); ++i)
    {
        EXPECT_EQ (signal.left[i], i == 3 ? 0.0f : in.left[i]);
        EXPECT_EQ (signal.right[i], i == 9 ? 0.0f : in.right[i]);
    }
}

// An echo still on its way when another path takes over, or when the mix rests at 0, must not come
// back once the first path plays again: the line it waits in stood still meanwhile.
TEST (OwnModulationLines, AnEchoLeftWaitingNeverComesBack)
{
    ModulationBlock chorus = stillWet (0, 0.0f); // a fixed 15 ms delay
    ModulationBlock ensemble;
    ensemble.variant = 11;
    ensemble.mix = 1.0f;
    // Word 6 is the base delay in ms, word 16 the depth and word 49 the number of voices: one
    // unmoved echo after 10 ms.
    setFloat (ensemble, 6, 10.0f);
    setFloat (ensemble, 16, 0.0f);
    setFloat (ensemble, 42, 0.0f);
    setInt (ensemble, 49, 1);
    ModulationBlock phaser = stillWet (2, 0.0f);
    // Takes the block by value, so the original keeps its mix and can be put back afterwards.
    const auto resting = [] (ModulationBlock b)
    {
        b.mix = 0.0f;
        return b;
    };

    struct Case
    {
        const char* name;
        ModulationBlock first, meanwhile;
    };
    const Case cases[] = {
        {"chorus, then the ensemble", chorus, ensemble},
        {"chorus, then the phaser", chorus, phaser},
        {"chorus, then a dry rest", chorus, resting (chorus)},
        {"ensemble, then the chorus", ensemble, chorus},
        {"ensemble, then the phaser", ensemble, phaser},
        {"ensemble, then a dry rest", ensemble, resting (ensemble)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto m = preparedModulation (c.first);
        // The silent stretch below is exactly 8192 samples because that is one turn of the ring.
        // If the length changes, the test would no longer probe the right place, so it stops here.
        ASSERT_EQ (OwnModulationTestAccess::lineLength (*m), 8192);

        // An impulse late in the first stretch: its echo is still in the line when it ends.
        ModulationStereo first (1000);
        // The chorus would answer at 900 + 720 = 1620 and the ensemble at 900 + 480 = 1380, both
        // after this stretch of 1000 ends.
        first.left[900] = first.right[900] = 1.0f;
        playModulation (*m, first);

        // Silence through the other path for one turn of the ring, so that the echo's place lies
        // just ahead of the reading again whether the other path moves the lines on or not.
        m->applySettings (c.meanwhile);
        ModulationStereo meanwhile (8192);
        playModulation (*m, meanwhile);

        m->applySettings (c.first);
        ModulationStereo after (2000);
        playModulation (*m, after);
        // Exactly 0 and no tolerance: the input is silent, so anything else is the old echo or a
        // part of it.
        EXPECT_TRUE (std::all_of (after.left.begin(), after.left.end(), [] (float x) { return x == 0.0f; }));
        EXPECT_TRUE (std::all_of (after.right.begin(), after.right.end(), [] (float x) { return x == 0.0f; }));
    }
}

// The all-pass chains keep what they last heard while another path plays or the mix rests at 0;
// a phaser that takes over again must not play that old sound into the silence it now gets.
TEST (OwnModulationModels, APhaserTakingOverAgainStartsEmpty)
{
    // The strong feedback fills the chain and its loop with sound, so a state that was not cleared
    // would be plain to hear.
    ModulationBlock phaser = stillWet (2, 1.0f);
    phaser.feedback = 0.9f;
    ModulationBlock notch = phaser;
    // The copies change only the path taken: variant 2 has notch sections, 4 four stages, and 8
    // with its flag in byte 124 the voicing.
    notch.variant = 2;
    ModulationBlock fourStage = phaser;
    fourStage.variant = 4;
    ModulationBlock voicing = phaser;
    voicing.variant = 8;
    setByte (voicing, 124, 1);
    const ModulationBlock chorus = stillWet (0, 0.0f);
    const auto resting = [] (ModulationBlock b)
    {
        b.mix = 0.0f;
        return b;
    };

    struct Case
    {
        const char* name;
        ModulationBlock first, meanwhile;
    };
    ModulationBlock sixSections = notch, oneSection = notch;
    // Word 8 counts the notch sections. With one playing, the other five stand idle with what they
    // heard, and must be empty when six play again.
    setInt (sixSections, 8, 6);
    setInt (oneSection, 8, 1);
    sixSections.feedback = oneSection.feedback = 0.0f; // the one section left playing dies away meanwhile
    ModulationBlock longChain = voicing, shortChain = voicing;
    // Word 26 is the length of the voicing's chain. Going from 32 stages to one leaves 31 idle,
    // the same situation as above inside another model.
    setInt (longChain, 26, 32);
    setInt (shortChain, 26, 1);
    ModulationBlock solvedLoop = phaser;
    solvedLoop.variant = 10;
    setByte (solvedLoop, 124, 1);
    // Byte 144 chooses how model 10 closes its feedback loop, solved or with a delay. Both ways
    // round are tested, since each form can be the one left idle.
    setByte (solvedLoop, 144, 1);
    ModulationBlock delayedLoop = solvedLoop;
    setByte (delayedLoop, 144, 0);
    solvedLoop.feedback = delayedLoop.feedback = 0.0f; // the loop form left playing dies away meanwhile
    const Case cases[] = {
        {"phaser, then the chorus", phaser, chorus},
        {"model 10's solved loop, then its delayed one", solvedLoop, delayedLoop},
        {"model 10's delayed loop, then its solved one", delayedLoop, solvedLoop},
        {"six notch sections, then one", sixSections, oneSection},
        {"32 voicing stages, then one", longChain, shortChain},
        {"phaser, then a dry rest", phaser, resting (phaser)},
        {"notch phaser, then the chorus", notch, chorus},
        {"four-stage phaser, then a dry rest", fourStage, resting (fourStage)},
        {"phaser voicing, then the chorus", voicing, chorus},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto m = preparedModulation (c.first);
        ModulationStereo loud = noise (4096);
        playModulation (*m, loud);

        m->applySettings (c.meanwhile);
        // Silence, so the path playing meanwhile adds nothing new and dies away. What is left at
        // the end can only come from the first path's own memory.
        ModulationStereo meanwhile (4096);
        playModulation (*m, meanwhile);

        m->applySettings (c.first);
        ModulationStereo after (2048);
        playModulation (*m, after);
        EXPECT_TRUE (std::all_of (after.left.begin(), after.left.end(), [] (float x) { return x == 0.0f; }));
        EXPECT_TRUE (std::all_of (after.right.begin(), after.right.end(), [] (float x) { return x == 0.0f; }));
    }
}

TEST (OwnModulationMix, ABlockThatRampsDownToZeroStillPlays)
{
    ModulationBlock s = stillWet (0, 0.0f);
    auto m = preparedModulation (s);
    ModulationStereo warm = noise (1024);
    playModulation (*m, warm);
    s.mix = 0.0f;
    m->applySettings (s);
    // Another seed than the warm-up noise, so the delayed sound still in the line differs from the
    // dry input and the fade can be seen.
    ModulationStereo ramp = noise (256, 11);
    const auto in = ramp;
    // One call with the whole stretch, because the mix ramps over a block: at the first sample the
    // wet share is still there, at the last it is 0.
    m->process (ramp.left.data(), ramp.right.data(), 256);
    EXPECT_NE (ramp.left[0], in.left[0]) << "the wet share fades over the block";
    EXPECT_EQ (ramp.left[255], in.left[255]) << "and is gone at its end";
    EXPECT_GT (OwnModulationTestAccess::lfoPhase (*m), 0.0);
}

TEST (OwnModulationMix, SeparateGainsPlayTheWetSignalAlone)
{
    ModulationBlock s = stillWet (0, 0.0f);
    s.mix = 0.5f;
    // With this flag the two gains replace the mix. A mix of 0.5 would leave a dry impulse at
    // sample 0; a dry gain of 0 leaves nothing there.
    s.separateGains = true;
    s.dryGain = 0.0f;
    s.wetGain = 1.0f;
    const auto out = modulationImpulse (s, 1000);
    EXPECT_EQ (out.left[0], 0.0f);
    EXPECT_NEAR (out.left[720], 1.0f, 1e-6f);
}

TEST (OwnModulationModels, EnsembleMixesAtEqualPower)
{
    ModulationBlock s = stillWet (0, 0.0f);
    s.mix = 0.5f;
    s.variant = 1;
    s.delayTime = 20.0f;
    const auto out = modulationImpulse (s, 1000);
    // Equal power at half mix gives both sides the square root of 0.5, not 0.5.
    EXPECT_NEAR (out.left[0], 0.70710677f, 1e-5f);
    // Two left taps at 0.51 and 0.62 of 20 ms, each at half of the wet gain.
    EXPECT_NEAR (out.left[490] + out.left[489] + out.left[491], 0.5f * 0.70710677f, 1e-4f);
    // 0.51 x 20 ms are 489.6 samples and 0.62 x 20 ms 595.2. A tap between two samples is shared
    // among its neighbours, so the three values are added up to get its full height, 0.354.
    EXPECT_NEAR (out.left[595] + out.left[596] + out.left[594], 0.5f * 0.70710677f, 1e-4f);
}

TEST (OwnModulationModels, NotchPhaserHoldsSixSectionsAndStaysFinite)
{
    ModulationBlock s;
    s.mode = 2;
    s.variant = 2;
    s.feedback = 0.99f;
    s.amount = 1.0f;
    s.centerFreq = 20.0f; // all-pass gain near 1
    // Ten sections are asked for, but six is the most that play, so both runs must agree on each
    // sample.
    s.notches = 10;
    ModulationStereo ten = noise (8192);
    ModulationStereo six = ten;
    // The temporary effect lives until the end of the whole statement, long enough for
    // playModulation to finish.
    playModulation (*preparedModulation (s), ten);
    s.notches = 6;
    playModulation (*preparedModulation (s), six);
    for (size_t i = 0; i < ten.left.size(); ++i)
    {
        ASSERT_EQ (ten.left[i], six.left[i]) << i;
        ASSERT_TRUE (std::isfinite (ten.left[i]) && std::isfinite (ten.right[i]));
    }
}

TEST (OwnModulationModels, TriangleChorusStartsTheChannelsAtOppositeEnds)
{
    ModulationBlock s = stillWet (0, 1.0f);
    s.variant = 3;
    s.delayTime = 10.0f;
    const auto out = modulationImpulse (s, 3000);
    // 10 ms are 480 samples and 49 ms are 2352. The right side starts at the far end of the sweep
    // and is stopped by that cap.
    EXPECT_EQ (peakIndex (out.left), 480);   // triangle -1: the base delay
    EXPECT_EQ (peakIndex (out.right), 2352); // triangle 1: capped at 49 ms
}

TEST (OwnModulationModels, FourStagePhaserWithEqualEndsIgnoresTheLfo)
{
    ModulationBlock s;
    s.mode = 2;
    s.variant = 4;
    s.mix = 0.7f;
    // The two fields are the ends of the sweep. With both at 900 there is no way to travel, so
    // rates of 0.3 and 9 Hz have to give identical output.
    s.field44 = 900.0f;
    s.field48 = 900.0f;
    ModulationStereo slow = noise (4096), fast = slow;
    s.rate = 0.3f;
    playModulation (*preparedModulation (s), slow);
    s.rate = 9.0f;
    playModulation (*preparedModulation (s), fast);
    EXPECT_EQ (slow.left, fast.left);
    EXPECT_EQ (slow.right, fast.right);
}

TEST (OwnModulationModels, VoicingsWithoutTheirFlagPlayThePlainEffect)
{
    for (int model = 5; model <= 10; ++model)
        for (int mode = 0; mode <= 2; ++mode)
        {
            // Byte 124 stays unset here, so the variant number alone must not alter a single
            // sample of the plain effect.
            ModulationBlock s;
            s.mode = mode;
            s.amount = 0.8f;
            s.feedback = 0.4f;
            ModulationStereo plain = noise (2048), voiced = plain;
            playModulation (*preparedModulation (s), plain);
            s.variant = model;
            playModulation (*preparedModulation (s), voiced);
            EXPECT_EQ (plain.left, voiced.left) << model << " " << mode;
        }
}

// Common ground for the voicing tests: wet only, with no depth, so an impulse comes back as a tap
// at baseMs x 48 samples and its height can be read there.
ModulationBlock delayVoicing (int model, float baseMs)
{
    ModulationBlock s;
    s.variant = model;
    s.mix = 1.0f;
    s.rate = 0.01f;
    setByte (s, 124, 1);     // modelVoicing
    setFloat (s, 6, baseMs); // base delay
    setFloat (s, 16, 0.0f);  // depth
    setFloat (s, 9, 0.0f);   // dry weight
    setFloat (s, 10, 1.0f);  // wet weight
    return s;
}

TEST (OwnModulationVoicings, DelayVoicingSumsOneTapPerRunningLfo)
{
    const struct
    {
        // The first tap is there in each case, and each further LFO with a value other than 0 adds
        // one. As the depth is 0, all taps fall on sample 480 and their heights add up to 1, 2 or
        // 3.
        float lfo2, lfo3, height;
    } cases[] = {{0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 2.0f}, {0.5f, 0.7f, 3.0f}};
    for (const auto& c : cases)
    {
        ModulationBlock s = delayVoicing (5, 10.0f);
        setFloat (s, 17, c.lfo2);
        setFloat (s, 18, c.lfo3);
        const auto out = modulationImpulse (s, 1000);
        EXPECT_NEAR (out.left[480], c.height, 1e-5f) << c.lfo2 << " " << c.lfo3;
        EXPECT_NEAR (out.right[480], c.height, 1e-5f);
    }
}

TEST (OwnModulationVoicings, FlangerVoicingNegatesAndCrossesTheChannels)
{
    ModulationBlock s = delayVoicing (7, 10.0f);
    setByte (s, 92, 1); // negated
    // Word 22 is the share crossed over from the other channel. At 0 the left impulse stays left,
    // and the right output is silent.
    setFloat (s, 22, 0.0f);
    auto out = modulationImpulse (s, 1000, 1.0f, 0.0f);
    EXPECT_NEAR (out.left[480], -1.0f, 1e-5f);
    EXPECT_NEAR (out.right[480], 0.0f, 1e-6f);

    setByte (s, 92, 0);
    setFloat (s, 22, 1.0f);
    // Fully crossed, each side gets its own impulse plus the other's: 1 + 0.5 = 1.5 on both.
    out = modulationImpulse (s, 1000, 1.0f, 0.5f);
    EXPECT_NEAR (out.left[480], 1.5f, 1e-5f);
    EXPECT_NEAR (out.right[480], 1.5f, 1e-5f);
}

TEST (OwnModulationVoicings, WetLowPassQPastItsEndsIsHeldAtThem)
{
    // Word 40 is held within 0.1 .. 20; only a value that is not a number falls back to 0.7071.
    struct Case
    {
        float given, heldAt;
    };
    const Case cases[] = {{40.0f, 20.0f}, {0.05f, 0.1f}, {-3.0f, 0.1f}, {notANumber, 0.70710677f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.given);
        ModulationBlock s = delayVoicing (5, 5.0f);
        // Word 39 switches on the wet low-pass at 3000 Hz, whose Q is under test.
        setFloat (s, 39, 3000.0f);
        setFloat (s, 40, c.given);
        ModulationBlock held = s;
        setFloat (held, 40, c.heldAt);
        // The comparison with the fallback Q shows that the end values make an audible difference.
        // Without it, an effect that ignored word 40 would pass too.
        ModulationBlock butterworth = s;
        setFloat (butterworth, 40, 0.70710677f);

        const auto out = modulationImpulse (s, 1200), expected = modulationImpulse (held, 1200);
        const auto plain = modulationImpulse (butterworth, 1200);
        float difference = 0.0f, fromButterworth = 0.0f;
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            difference = std::max (difference, std::abs (out.left[i] - expected.left[i]));
            fromButterworth = std::max (fromButterworth, std::abs (expected.left[i] - plain.left[i]));
        }
        EXPECT_LT (difference, 1e-6f);
        // Left out for the value that is not a number: its expected Q is the fallback itself, so
        // that difference is 0.
        if (!std::isnan (c.given))
        {
            EXPECT_GT (fromButterworth, 1e-3f) << "the held Q is heard";
        }
        // Read at the cutoff, where the gain of such a low-pass depends on Q most directly.
        EXPECT_NEAR (modulationResponseDb (s, 3000.0, rate, 0.0), modulationResponseDb (held, 3000.0, rate, 0.0), 1e-5)
            << "the page draws the Q that plays";
    }
}

TEST (OwnModulationVoicings, LongAllPassChainsWithStrongFeedbackStayFinite)
{
    for (int model = 8; model <= 10; ++model)
    {
        ModulationBlock s;
        s.variant = model;
        s.mode = 2;
        s.feedback = 0.99f;
        s.mix = 1.0f;
        setByte (s, 124, 1);
        // A chain of 32 stages inside a loop of 0.99 is the case in which small errors could build
        // up most.
        setInt (s, 26, 32);
        setByte (s, 144, 1); // model 10 solves its loop
        setFloat (s, 28, 30.0f);
        auto m = preparedModulation (s);
        ModulationStereo signal = noise (48000);
        for (auto& x : signal.left)
            x *= 8.0f;
        playModulation (*m, signal);
        for (size_t i = 0; i < signal.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (signal.left[i]) && std::abs (signal.left[i]) < 1e6f) << model << " " << i;
    }
}

TEST (OwnModulationVoicings, CrossoverPassesTheLowBandUnphased)
{
    ModulationBlock s;
    s.variant = 10;
    s.mode = 2;
    s.mix = 1.0f;
    setByte (s, 124, 1);
    // Word 30 is the split frequency. With both high-band weights at 0, 20 Hz must come through at
    // its own level and 4000 Hz, over four octaves above the split, must be gone.
    setFloat (s, 30, 200.0f);
    setFloat (s, 9, 0.0f);  // no dry high band
    setFloat (s, 10, 0.0f); // no phased high band: only the low band is left
    auto low = preparedModulation (s);
    EXPECT_NEAR (probes::measuredGainDb (*low, 20.0, rate), 0.0, 0.1);
    auto high = preparedModulation (s);
    EXPECT_LT (probes::measuredGainDb (*high, 4000.0, rate), -60.0);
}

TEST (OwnModulationVoicings, SingleEnsembleVoicePlaysAtHalfLevelInBoth)
{
    ModulationBlock s;
    s.variant = 11;
    s.mix = 1.0f;
    setFloat (s, 6, 10.0f);
    setFloat (s, 16, 0.0f);
    setFloat (s, 42, 0.0f);
    setInt (s, 49, 1);
    setFloat (s, 50, 1.0f);
    const auto out = modulationImpulse (s, 1000);
    // One voice sits in the middle, so each side gets half of it, after 10 ms.
    EXPECT_NEAR (out.left[480], 0.5f, 1e-6f);
    EXPECT_NEAR (out.right[480], 0.5f, 1e-6f);
}

TEST (OwnModulationVoicings, ThreeEnsembleVoicesSitAtTheirOwnPhasesAndPans)
{
    ModulationBlock s;
    s.variant = 11;
    s.mix = 1.0f;
    s.rate = 0.01f;
    setFloat (s, 6, 20.0f);
    setFloat (s, 16, 10.0f);
    setFloat (s, 42, 0.0f);
    setInt (s, 49, 3);
    const auto out = modulationImpulse (s, 2000);
    // The voices fall between samples, so each is summed over seven samples around its expected
    // place. The three places lie hundreds of samples apart and do not overlap.
    const auto around = [] (const std::vector<float>& x, double ms)
    {
        const int centre = int (std::lround (ms * 48.0));
        float sum = 0.0f;
        for (int i = centre - 3; i <= centre + 3; ++i)
            sum += x[size_t (i)];
        return sum;
    };
    // The sine moves the 20 ms base by up to 10 ms. Phase 0.2 gives about 29.5 ms, phase 0.6 about
    // 14.1 ms, and the middle voice stays at 20 ms.
    const double first = 20.0 + 10.0 * std::sin (2.0 * std::numbers::pi * 0.2); // left only
    const double third = 20.0 + 10.0 * std::sin (2.0 * std::numbers::pi * 0.6); // right only
    EXPECT_NEAR (around (out.left, first), 1.0f, 1e-3f);
    EXPECT_NEAR (around (out.right, first), 0.0f, 1e-3f);
    EXPECT_NEAR (around (out.left, 20.0), 0.5f, 1e-3f);
    EXPECT_NEAR (around (out.right, 20.0), 0.5f, 1e-3f);
    EXPECT_NEAR (around (out.left, third), 0.0f, 1e-3f);
    EXPECT_NEAR (around (out.right, third), 1.0f, 1e-3f);
}

TEST (OwnModulationProcessor, NewSettingsReachTheKernel)
{
    LiveDeviceStandIn settings;
    settings.kind = OwnEffectKind::modulation;
    settings.modulation = stillWet (1, 0.0f); // flanger: 1 ms
    OwnEffectProcessor processor (settings);
    processor.prepareToPlay (rate, 1024);
    // The change comes after prepareToPlay, on a running processor. Silence at sample 48 shows
    // that the flanger is gone, the impulse at 720 that the chorus plays.
    settings.modulation = stillWet (0, 0.0f); // chorus: 15 ms
    ASSERT_TRUE (processor.applySettings (settings));
    EXPECT_EQ (processor.getName(), "HALVERIN's Chorus");

    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 48), 0.0f);
    EXPECT_NEAR (buffer.getSample (0, 720), 1.0f, 1e-6f);
}

// Every path, at edge settings, with broken input: never a non-finite sample out, never an
// allocation on the audio thread.
TEST (OwnModulationEdges, EveryPathStaysFiniteAndAllocatesNothing)
{
    using quorlin::tolven::test::AudioThreadAllocations;
    // 13 models, 3 modes and 4 edge values make 156 cases. The edge scales the rate, the amount,
    // the feedback and the listed words, so each case pushes all of them at once.
    for (int model = 0; model <= 12; ++model)
        for (int mode = 0; mode <= 2; ++mode)
            for (float edge : {0.0f, 1.0f, notANumber, 1e9f})
            {
                ModulationBlock s;
                s.variant = model;
                s.mode = mode;
                s.rate = edge * 40.0f;
                s.amount = edge;
                s.feedback = edge;
                s.mix = 1.0f;
                setByte (s, 124, 1);
                setByte (s, 125, 1);
                for (int word : {6, 7, 11, 12, 15, 16, 17, 18, 20, 27, 28, 29, 30, 33, 34, 35, 37, 38, 39, 41, 42, 45})
                    setFloat (s, word, edge * 50.0f);
                auto m = preparedModulation (s);
                ModulationStereo signal = noise (1500);
                signal.left[100] = notANumber;
                signal.right[200] = infinity;
                // The effect and the noise are already allocated here, and the count starts after
                // them. Inside the scope the first output serves as input to the second run, after
                // a change of settings and a reset.
                AudioThreadAllocations::reset();
                {
                    const AudioThreadAllocations::Scope counting;
                    playModulation (*m, signal, 300);
                    s.mix = 0.3f;
                    m->applySettings (s); // the inbox's write takes no allocation either
                    m->reset();
                    playModulation (*m, signal, 300);
                }
                EXPECT_EQ (AudioThreadAllocations::allocations(), 0) << model;
                for (size_t i = 0; i < signal.left.size(); ++i)
                    ASSERT_TRUE (std::isfinite (signal.left[i]) && std::isfinite (signal.right[i]))
                        << model << " " << mode << " " << edge << " " << i;
            }
}

TEST (OwnModulationProcessor, TheModulationKindPlaysItsOwnSound)
{
    LiveDeviceStandIn settings;
    // The kind decides which of the blocks in the settings is used, and the name follows from the
    // mode within it.
    settings.kind = OwnEffectKind::modulation;
    settings.modulation = stillWet (0, 0.0f);
    OwnEffectProcessor processor (settings);
    EXPECT_EQ (processor.getName(), "HALVERIN's Chorus");
    EXPECT_TRUE (OwnEffectProcessor::kindHasSound (OwnEffectKind::modulation));

    processor.prepareToPlay (rate, 1024);
    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    EXPECT_NEAR (buffer.getSample (0, 720), 1.0f, 1e-6f);
}
} // namespace

TEST (OwnModulationStages, AStageSwitchedOnAgainStartsFromSilence)
{
    struct Case
    {
        const char* what;
        int model, word;
        bool isInt;
        // Held as a float for both sorts of word; isInt decides below whether it is written as an
        // integer or as a float, since the bits of 1 differ between the two.
        float on;
    };
    const Case cases[] = {
        {"the delay voicing's wet one-pole", 5, 21, true, 1.0f},
        {"the delay voicing's tap low-pass", 5, 29, false, 800.0f},
        {"the delay voicing's output high-pass", 5, 35, false, 200.0f},
        {"the ensemble's voice low-pass", 11, 29, false, 800.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        ModulationBlock s;
        s.mix = 1.0f;
        // Word 5 holds the variant, the same field that other tests set by name.
        setInt (s, 5, c.model);
        setByte (s, 124, 1);
        // Captures by reference, so a call changes the block s itself; it reaches the effect only
        // with the next applySettings.
        const auto set = [&] (float value)
        {
            if (c.isInt)
                setInt (s, c.word, std::int32_t (value));
            else
                setFloat (s, c.word, value);
        };
        set (c.on);
        auto m = preparedModulation (s);
        ModulationStereo loud (4800);
        std::fill (loud.left.begin(), loud.left.end(), 0.5f);
        std::fill (loud.right.begin(), loud.right.end(), 0.5f);
        playModulation (*m, loud);

        set (0.0f);
        m->applySettings (s);
        ModulationStereo quiet (20000); // longer than the lines: they hold silence now
        playModulation (*m, quiet);

        set (c.on);
        m->applySettings (s);
        ModulationStereo after (256);
        playModulation (*m, after);
        EXPECT_EQ (after.left[0], 0.0f);
        EXPECT_EQ (after.right[0], 0.0f);
        // An index of 0 alone could also mean a peak on the first sample. Together with the value
        // check below, it says that the whole left side is silent.
        EXPECT_EQ (peakIndex (after.left), 0);
        EXPECT_EQ (after.left[size_t (peakIndex (after.left))], 0.0f);
    }
}

TEST (OwnModulationPlain, AnOverflowInThePhaserDoesNotMuteItsWetSide)
{
    ModulationBlock s = stillWet (2, 0.5f);
    auto m = preparedModulation (s);
    ModulationStereo huge (256);
    for (size_t i = 0; i < huge.left.size(); ++i)
        huge.left[i] = huge.right[i] = (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max();
    playModulation (*m, huge);

    ModulationStereo impulse (512);
    impulse.left[0] = impulse.right[0] = 1.0f;
    playModulation (*m, impulse);
    // The effect is wet only, so output from the impulse proves that the chain works again. A
    // stage stuck on a broken value, or muted because of it, would stay under 0.1.
    EXPECT_GT (std::abs (impulse.left[size_t (peakIndex (impulse.left))]), 0.1f);
    EXPECT_GT (std::abs (impulse.right[size_t (peakIndex (impulse.right))]), 0.1f);
}

TEST (OwnModulationStages, AVoicingTakingOverAgainStartsItsFiltersEmpty)
{
    struct Case
    {
        const char* what;
        // The model that plays in between has no use for the filters under test, so they stand
        // idle with the 0.5 they last heard.
        int model, between;
    };
    for (const Case c : {Case {"model 6's fixed low-passes", 6, 5}, Case {"model 10's crossover", 10, 8}})
    {
        SCOPED_TRACE (c.what);
        ModulationBlock s;
        s.mix = 1.0f;
        setInt (s, 5, c.model);
        setByte (s, 124, 1);
        setFloat (s, 30, 300.0f); // model 10 splits at 300 Hz
        auto m = preparedModulation (s);
        ModulationStereo loud (4800);
        std::fill (loud.left.begin(), loud.left.end(), 0.5f);
        std::fill (loud.right.begin(), loud.right.end(), 0.5f);
        playModulation (*m, loud);

        setInt (s, 5, c.between);
        m->applySettings (s);
        // Longer than the ring of 8192 samples, so the lines hold silence afterwards. The check on
        // the last sample confirms it, and any later sound must come from a filter.
        ModulationStereo quiet (20000);
        playModulation (*m, quiet);
        EXPECT_EQ (quiet.left.back(), 0.0f);

        setInt (s, 5, c.model);
        m->applySettings (s);
        ModulationStereo after (256);
        playModulation (*m, after);
        EXPECT_EQ (after.left[size_t (peakIndex (after.left))], 0.0f);
        EXPECT_EQ (after.right[size_t (peakIndex (after.right))], 0.0f);
    }
}
