/*
 * Checks the reverb at two levels. The plain functions that turn a ReverbBlock into parameters, a
 * normalised block or a decay time are compared with worked figures, and OwnReverb itself is then
 * played and judged by level, by single samples or by when sound arrives. Playing follows one
 * order: applySettings, prepare, then process in blocks that overwrite the input. A later
 * applySettings between two plays changes a reverb that is already running, so what it still holds
 * from earlier blocks is part of several tests.
 */
#include "effects/OwnReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

struct Stereo
{
    std::vector<float> left, right;
    // Round brackets pick the vector's size constructor, which fills with 0.0f. A new Stereo is
    // therefore n samples of silence, and a test writes only the samples it needs.
    explicit Stereo (int n) : left (size_t (n)), right (size_t (n)) {}
};

// Works in place and shortens the last block to what is left: 9600 samples at 512 make 18 full
// blocks and one of 384. The reverb keeps its state between calls, so playing two buffers in turn
// equals one continuous signal.
void play (OwnReverb& reverb, Stereo& s, int blockSize = 512)
{
    const int n = int (s.left.size());
    for (int start = 0; start < n; start += blockSize)
        reverb.process (s.left.data() + start, s.right.data() + start, std::min (blockSize, n - start));
}

// The level in dB of both channels over [from, from + length).
double levelDb (const Stereo& s, int from, int length)
{
    double sum = 0.0;
    for (int i = from; i < from + length; ++i)
        sum += double (s.left[size_t (i)]) * s.left[size_t (i)] + double (s.right[size_t (i)]) * s.right[size_t (i)];
    // The floor keeps log10 away from zero, so total silence reads as -300 dB. Tests use that
    // figure for exact silence and compare against -200 dB where a minute remainder is allowed.
    return 10.0 * std::log10 (std::max (sum / (2.0 * length), 1e-30));
}

// With the dry share gone and no pre-delay, whatever a test measures is the reverb alone. The
// remaining fields keep their defaults.
ReverbBlock wetOnly()
{
    ReverbBlock b;
    b.mix = 1.0f;
    b.predelay = 0.0f;
    return b;
}
} // namespace

TEST (ReverbParams, TableOfModes)
{
    struct Case
    {
        const char* name;
        ReverbBlock block;
        ReverbParams expected;
    };
    ReverbBlock modeOne;
    modeOne.mode = 1;
    // Copied from the mode 1 block, so the shelf gain alone accounts for the different row: the
    // fourth value drops from 10400 to 5200 and the last goes from -1 to about 50.17.
    ReverbBlock shelf = modeOne;
    shelf.dampingShelfGain = 0.5f;
    ReverbBlock modeTwo;
    modeTwo.mode = 2;
    modeTwo.room = 1.0f;
    // 2000 ms lies beyond the longest pre-delay; the expected second value is 1.0, in seconds.
    modeTwo.predelay = 2000.0f;
    ReverbBlock otherMode;
    otherMode.mode = 7; // plays as mode 1
    otherMode.room = -3.0f;
    // Values out of range are limited rather than refused: this 5 is expected to come out as 20.
    otherMode.lowcut = 5.0f;
    otherMode.damping = 30000.0f;
    ReverbBlock shortest;
    // The lower limit has to hold for the finished decay. Mode 1 turns the default 2.4 into 1.86,
    // a factor of 0.775, so limiting to 0.1 before that step would give 0.0775 instead of 0.1.
    shortest.decay = 0.01f;
    shortest.mode = 1;

    const Case cases[] = {
        {"defaults", ReverbBlock{}, {2.4, 0.02, 1.0, 5200.0, 150.0, 9000.0, 0.0, -1.0}},
        {"mode 1", modeOne, {1.86, 0.02, 1.0, 10400.0, 150.0, 1000000.0, 0.0, -1.0}},
        {"mode 1 shelf", shelf, {1.86, 0.02, 1.0, 5200.0, 150.0, 1000000.0, 0.0, 50.171665943996}},
        {"mode 2", modeTwo, {2.0, 1.0, 2.0, 10400.0, 150.0, 10000.0, 1.65, -1.0}},
        {"any other mode, limits", otherMode, {1.86, 0.02, 0.0625, 40000.0, 20.0, 1000000.0, 0.0, -1.0}},
        {"shortest decay", shortest, {double (0.1f), 0.02, 1.0, 10400.0, 150.0, 1000000.0, 0.0, -1.0}},
    };
    for (const auto& c : cases)
    {
        const auto got = reverbParamsOf (c.block).values(), want = c.expected.values();
        // The tolerance is relative for values above 1 and absolute below: 1000000 may be off by
        // 1, while 0.02 may be off by 0.000001.
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_NEAR (got[k], want[k], 1e-6 * std::max (1.0, std::abs (want[k]))) << c.name << " value " << k;
    }
    EXPECT_NEAR (reverbPreDelayMs (ReverbBlock{}), 20.0, 1e-9);
}

TEST (ReverbParams, HandedOverBlocksAreNormalised)
{
    ReverbBlock half;
    half.equalPowerMix = true;
    half.mix = 0.5f;
    half.outputGain = 1.0f;
    const auto a = normaliseReverbBlock (half);
    EXPECT_FLOAT_EQ (a.mix, 0.5f);
    // Equal power at 0.5 means a dry and a wet gain of sqrt (0.5) each. A linear mix has gains
    // that add up to 1, so their sum, 1.414, moves into the output gain and the mix stays 0.5.
    EXPECT_NEAR (a.outputGain, std::sqrt (2.0), 1e-6);
    // The flag must be cleared with the conversion, or a second pass would convert the mix again.
    EXPECT_FALSE (a.equalPowerMix);

    ReverbBlock quarter = half;
    quarter.mix = 0.25f;
    // Wet is sqrt (0.25) = 0.5 and dry is sqrt (0.75) = 0.866, so the linear mix is 0.5 / 1.366 =
    // 0.366.
    EXPECT_NEAR (normaliseReverbBlock (quarter).mix, 0.5 / (0.5 + std::sqrt (0.75)), 1e-6);
    EXPECT_NEAR (normaliseReverbBlock (quarter).mix, 0.366, 0.001);

    ReverbBlock scaled;
    scaled.decay = 4.0f;
    scaled.decayScale = 0.5f;
    scaled.decayExponent = 2.0f;
    const auto b = normaliseReverbBlock (scaled);
    // Scale times decay to the power of the exponent: 0.5 x 4² = 8. The scale and exponent are
    // then reset so that the result is not scaled twice.
    EXPECT_FLOAT_EQ (b.decay, 8.0f);
    EXPECT_EQ (b.decayScale, 0.0f);
    EXPECT_EQ (b.decayExponent, 1.0f);
    EXPECT_NEAR (reverbParamsOf (scaled).decay, reverbParamsOf (b).decay, 1e-6) << "both routes give one decay";

    ReverbBlock huge = scaled;
    huge.decayScale = 100.0f;
    // 100 x 4² would be 1600 seconds; the result is held at 60.
    EXPECT_FLOAT_EQ (normaliseReverbBlock (huge).decay, 60.0f);
}

TEST (ReverbDecay, GraphFiguresForTheDefaults)
{
    const ReverbBlock defaults;
    EXPECT_NEAR (reverbDecayAt (defaults, 250.0, rate), 2.39, 0.01);
    EXPECT_NEAR (reverbDecayAt (defaults, 8000.0, rate), 1.03, 0.01);
    EXPECT_DOUBLE_EQ (reverbDecayAt (defaults, 250.0, 500.0), reverbDecayAt (defaults, 250.0, rate))
        << "a rate not above 1000 Hz counts as 48000 Hz";
}

TEST (OwnReverb, ImpulseResponseFallsAboutSixtyDecibelsPerDecayTime)
{
    auto block = wetOnly();
    block.damping = 20000.0f; // little damping, so one decay time holds across the band
    OwnReverb reverb;
    reverb.applySettings (block);
    reverb.prepare (rate);
    Stereo s (int (rate * 3.0));
    s.left[0] = s.right[0] = 1.0f;
    play (reverb, s);

    const double decay = reverbDecayAt (block, 1000.0, rate);
    const int window = int (rate * 0.1);
    // The windows start one second apart, so their level difference is already in dB per second. A
    // decay of 2.4 s would give 60 / 2.4 = 25, with 5 either way allowed. Starting at 0.5 s leaves
    // out the build-up of the reverb.
    const double early = levelDb (s, int (rate * 0.5), window), late = levelDb (s, int (rate * 1.5), window);
    EXPECT_NEAR ((early - late) / 1.0, 60.0 / decay, 60.0 / decay * 0.2) << "dB per second against 60 / " << decay;
}

TEST (OwnReverb, MixZeroPassesTheInputAndDoesNoWork)
{
    auto block = wetOnly();
    block.mix = 0.0f;
    OwnReverb reverb;
    reverb.applySettings (block);
    reverb.prepare (rate);

    Stereo s (4096);
    for (size_t i = 0; i < s.left.size(); ++i)
        s.left[i] = s.right[i] = float (std::sin (0.01 * double (i)));
    s.left[100] = notANumber;
    s.right[200] = -std::numeric_limits<float>::infinity();
    // play overwrites its buffer, so the input has to be kept for the comparison.
    const auto in = s;
    play (reverb, s);
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        // Equality is exact, and a bad sample becomes 0 in its own channel only: the right sample
        // at 100 and the left one at 200 must still come through unchanged.
        ASSERT_EQ (s.left[i], i == 100 ? 0.0f : in.left[i]) << i;
        ASSERT_EQ (s.right[i], i == 200 ? 0.0f : in.right[i]) << i;
    }

    // Had the cores heard that input, a wet mix now would ring; it stays silent.
    block.mix = 1.0f;
    reverb.applySettings (block);
    Stereo silence (8192);
    play (reverb, silence);
    EXPECT_LT (levelDb (silence, 0, 8192), -200.0);
}

// A tail left ringing when the mix went to 0 would have died away meanwhile: brought back after a
// long dry rest the reverb starts empty, while after a short one its tail goes on where it stood.
TEST (OwnReverb, ATailSetDryForLongerThanItsDecayDoesNotComeBack)
{
    // 0.05 s is far shorter than the default decay of 2.4 s and 10 s is well beyond it, so the two
    // rests fall on either side of the limit.
    for (const double restSeconds : {0.05, 10.0})
    {
        SCOPED_TRACE (restSeconds);
        auto block = wetOnly();
        OwnReverb reverb;
        reverb.applySettings (block);
        reverb.prepare (rate);
        // The sound fills only the first 480 samples. The level is read from 4800 on, where
        // nothing but a tail can be left.
        Stereo burst (9600);
        for (int i = 0; i < 480; ++i)
            burst.left[size_t (i)] = burst.right[size_t (i)] = float (std::sin (0.1 * i));
        play (reverb, burst);
        ASSERT_GT (levelDb (burst, 4800, 4800), -60.0) << "a tail rings";

        block.mix = 0.0f;
        reverb.applySettings (block);
        Stereo rest (int (restSeconds * rate));
        play (reverb, rest);

        block.mix = 1.0f;
        reverb.applySettings (block);
        Stereo after (9600);
        play (reverb, after);
        if (restSeconds < 1.0)
            EXPECT_GT (levelDb (after, 4800, 4800), -60.0);
        else
            EXPECT_LT (levelDb (after, 0, 9600), -200.0);
    }
}

TEST (OwnReverb, MixFromZeroToOneRampsOverOneBlock)
{
    auto block = wetOnly();
    block.mix = 0.0f;
    OwnReverb reverb;
    reverb.applySettings (block);
    reverb.prepare (rate);
    // One block at mix 0 first, so the change that follows meets a reverb already running dry.
    Stereo warm (512);
    play (reverb, warm);

    block.mix = 1.0f;
    reverb.applySettings (block);
    Stereo s (512);
    std::fill (s.left.begin(), s.left.end(), 0.5f);
    std::fill (s.right.begin(), s.right.end(), 0.5f);
    // A single call of 512 makes the ramp span the whole buffer. The first sample has moved by
    // 1/512 and should be about 0.499; any dry sound left in the last one would show against its
    // 0.5 input.
    reverb.process (s.left.data(), s.right.data(), 512);
    EXPECT_NEAR (s.left[0], 0.5f * (1.0f - 1.0f / 512.0f), 0.01f) << "mostly dry at the start";
    EXPECT_LT (std::abs (s.left[511]), 0.1f) << "wet at the end, and the reverb has barely begun";
}

TEST (OwnReverb, NonFiniteInputYieldsNoNonFiniteOutput)
{
    for (const int mode : {0, 1, 2})
    {
        auto block = wetOnly();
        block.mode = mode;
        block.mix = 0.5f;
        block.modDepth = 5.0f;
        block.modRate = 1.0f;
        block.toneHz = 3000.0f;
        block.toneGain = -6.0f;
        block.inputHighCut = 5000.0f;
        OwnReverb reverb;
        reverb.applySettings (block);
        reverb.prepare (rate);
        Stereo s (9600);
        for (size_t i = 0; i < s.left.size(); ++i)
            s.left[i] = s.right[i] = (i % 100 == 0) ? 0.8f : 0.0f;
        // Both bad samples fall between the pulses, which sit at multiples of 100, and within the
        // first block of 300. A NaN that got into a feedback path would keep circulating, so every
        // later sample is checked too.
        s.left[50] = notANumber;
        s.right[150] = std::numeric_limits<float>::infinity();
        play (reverb, s, 300);
        for (size_t i = 0; i < s.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (s.left[i])) << mode << " " << i;
            ASSERT_TRUE (std::isfinite (s.right[i])) << mode << " " << i;
        }
        EXPECT_GT (levelDb (s, 4800, 4800), -80.0) << "the reverb still plays";
    }
}

TEST (OwnReverb, PreDelayDelaysTheWetSignalAndGlidesAtMostHalfASamplePerSample)
{
    // Mix 1 with a tiny room: the first wet sound arrives after the pre-delay.
    auto block = wetOnly();
    block.predelay = 10.0f;
    OwnReverb reverb;
    reverb.applySettings (block);
    reverb.prepare (rate);
    Stereo s (2048);
    s.left[0] = s.right[0] = 1.0f;
    play (reverb, s);
    // Stays -1 if nothing is heard, which also fails the check below. 10 ms at 48000 Hz are 480
    // samples.
    int first = -1;
    for (int i = 0; i < 2048 && first < 0; ++i)
        if (std::abs (s.left[size_t (i)]) > 1e-6f)
            first = i;
    EXPECT_GE (first, 480);

    // From 0 to 1000 ms: the glide takes at least 2 x 48000 samples.
    auto moving = wetOnly();
    OwnReverb glide;
    glide.applySettings (moving);
    glide.prepare (rate);
    moving.predelay = 1000.0f;
    glide.applySettings (moving);
    Stereo lead{int (rate / 2.0)}; // the delay moves to 12000 samples meanwhile
    play (glide, lead);
    Stereo probe (int (rate * 1.5));
    probe.left[0] = probe.right[0] = 1.0f;
    play (glide, probe);
    // The impulse comes out when its age equals the delay. A slower glide of 0.4 would stand at
    // 9600 after the lead and let it out at 9600 / 0.6 = 16000, so the lower bound catches that as
    // well.
    int arrival = -1;
    for (int i = 0; i < int (probe.left.size()) && arrival < 0; ++i)
        if (std::abs (probe.left[size_t (i)]) > 1e-6f)
            arrival = i;
    // Half a sample per sample from 12000 on: the impulse meets a delay of 12000 + 0.5 x its age at an
    // age of 24000. A jump, or any faster glide, would hold it back until 48000.
    EXPECT_GT (arrival, 23500);
    EXPECT_LT (arrival, 24000 + 2400) << "the core itself adds only a few milliseconds";
}

TEST (OwnReverb, RoomChangeKeepsTheOldTailThenASecondChangeFadesIt)
{
    auto block = wetOnly();
    // At 10 s the tail loses only about 6 dB per second, so the measured windows would stay close
    // in level without any room change.
    block.decay = 10.0f;
    OwnReverb reverb;
    reverb.applySettings (block);
    reverb.prepare (rate);

    Stereo start (int (rate * 0.3));
    start.left[0] = start.right[0] = 1.0f;
    play (reverb, start, 256);
    const double before = levelDb (start, int (rate * 0.25), int (rate * 0.05));

    block.room = 1.0f;
    reverb.applySettings (block);
    Stereo after (int (rate * 0.2));
    play (reverb, after, 256);
    EXPECT_NEAR (levelDb (after, 0, int (rate * 0.05)), before, 3.0) << "the tail rings on in the old room";

    block.room = -1.0f;
    reverb.applySettings (block);
    Stereo faded (int (rate * 0.2));
    play (reverb, faded, 256);
    // The window opens 50 ms after the change, when the 20 ms fade is over.
    EXPECT_LT (levelDb (faded, int (rate * 0.05), int (rate * 0.05)), before - 60.0)
        << "the old tail is faded out over 20 ms; the new rooms heard only silence";
}

TEST (OwnReverb, WidthZeroMakesTheWetSignalMono)
{
    auto block = wetOnly();
    block.width = 0.0f;
    OwnReverb reverb;
    reverb.applySettings (block);
    reverb.prepare (rate);
    Stereo s (9600);
    // Sound enters on the left only, so any stereo difference in the wet signal would show. The
    // level check at the end rules out two channels that agree because both are silent.
    s.left[0] = 1.0f;
    play (reverb, s);
    for (size_t i = 0; i < s.left.size(); i += 37)
        ASSERT_NEAR (s.left[i], s.right[i], 1e-6f) << i;
    EXPECT_GT (levelDb (s, 0, 9600), -80.0);
}

TEST (OwnReverb, EqualPowerModesKeepTheDryLevelByTheirLaw)
{
    struct Case
    {
        int mode;
        float mix, dryGain;
    } const cases[] = {
        {1, 0.5f, float (std::cos (0.5 * std::numbers::pi / 2.0))},
        {2, 0.5f, float (std::cos (0.5 * std::numbers::pi / 2.0))}, // position sin² (pi / 4) = 0.5
        {2, 0.25f,
         float (std::cos (std::pow (std::sin (0.25 * std::numbers::pi / 2.0), 2.0) * std::numbers::pi / 2.0))},
        {0, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
    {
        auto block = wetOnly();
        block.mode = c.mode;
        block.mix = c.mix;
        block.predelay = 100.0f; // the wet sound arrives later than the probe
        OwnReverb reverb;
        reverb.applySettings (block);
        reverb.prepare (rate);
        Stereo s (64);
        s.left[0] = s.right[0] = 1.0f;
        play (reverb, s);
        // The probe is an impulse of height 1, so the first output sample is the dry gain itself.
        // It has to be right from sample 0, so the prepared reverb must start on its mix without a
        // ramp.
        EXPECT_NEAR (s.left[0], c.dryGain, 1e-6f) << "mode " << c.mode << " mix " << c.mix;
    }
}

// The tone shelf plays in the plain voicing only. Back in it after another voicing, the shelf starts
// from silence, not with what it held when the voicing changed.
TEST (OwnReverb, ToneShelfBackInThePlainVoicingStartsFromSilence)
{
    auto plain = wetOnly();
    plain.decay = 0.1f;
    plain.toneHz = 2000.0f;
    plain.toneGain = 12.0f;
    auto voiced = plain;
    voiced.mode = 1;

    OwnReverb reverb;
    reverb.applySettings (plain);
    reverb.prepare (rate);
    Stereo loud (9600);
    for (size_t i = 0; i < loud.left.size(); ++i)
        loud.left[i] = loud.right[i] = float (0.8 * std::sin (0.37 * double (i)));
    play (reverb, loud);

    // Long enough in the other voicing for the cores to fall asleep.
    reverb.applySettings (voiced);
    Stereo rest (int (rate * 6.0));
    play (reverb, rest);
    // Exact silence is required here, since a tail still sounding would hide or imitate what the
    // shelf plays later.
    ASSERT_EQ (levelDb (rest, int (rate * 5.0), int (rate)), -300.0);

    reverb.applySettings (plain);
    Stereo after (4800);
    play (reverb, after);
    EXPECT_EQ (levelDb (after, 0, 4800), -300.0);
}
