/*
 * Checks the stereo delay sample by sample, playing impulses, steady levels, ramps and noise
 * through it and comparing the output with values worked out by hand or in closed form. A test
 * usually builds a settings block, gets a prepared delay from it, plays a signal in place and then
 * reads that same signal as the output. Tests of changes while playing apply a second block
 * between two stretches of audio, and there the order of applySettings, process and reset is what
 * is being tested. Most expected positions are whole sample counts at 48 kHz, and a small access
 * struct shows the few internal values the output cannot reveal.
 */
#include "effects/OwnDelay.h"
#include "effects/DelayEchoPattern.h"
#include "effects/FilterBands.h"
#include "effects/OwnEffectProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace quorlin::tolven
{
struct OwnDelayTestAccess
{
    static float leftNow (const OwnDelay& d) { return d.leftNow; }
    static float leftTarget (const OwnDelay& d) { return d.leftTarget; }
    // Reads the first line alone and takes its length to stand for the size of the ring, which the
    // third-line tests use to place an impulse one turn back.
    static int lineLength (const OwnDelay& d) { return int (d.lines[0].size()); }
    static int activeTaps (const OwnDelay& d) { return d.activeTapCount; }
};
} // namespace quorlin::tolven

using namespace quorlin::tolven;

namespace
{
// 48 samples make a millisecond, so the positions in the tables below are times multiplied by 48:
// 10 ms is sample 480, 5 ms is 240 and 15 ms is 720.
constexpr double rate = 48000.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct Stereo
{
    std::vector<float> left, right;

    // Both channels start at zero and have the same length. The helpers rely on that: they take
    // the length from the left channel and use it for the right one too.
    explicit Stereo (int samples = 0) : left (size_t (samples)), right (size_t (samples)) {}
    const std::vector<float>& side (int s) const { return s == 0 ? left : right; }
};

// The settings go in before prepare, so the delay's first block already plays with them and its
// times are at their targets from the first sample. A test that wants to see a glide or a ramp has
// to apply a second block after playing something.
std::unique_ptr<OwnDelay> preparedDelay (const DelayBlock& settings, double sampleRate = rate)
{
    auto delay = std::make_unique<OwnDelay>();
    delay->applySettings (settings);
    delay->prepare (sampleRate);
    return delay;
}

// Plays a signal through the delay in blocks, in place.
void play (OwnDelay& delay, Stereo& signal, int from = 0, int blockSize = 256)
{
    const int n = int (signal.left.size());
    // The last block is cut to what is left: 1500 samples play as five blocks of 256 and one of
    // 220. The signal is overwritten, so a caller that needs its input afterwards must copy it
    // first.
    for (int start = from; start < n; start += blockSize)
        delay.process (signal.left.data() + start, signal.right.data() + start, std::min (blockSize, n - start));
}

// The returned signal starts at the impulse itself, so index 0 holds the dry share and an echo
// sits at its delay in samples. There must be at least one sample to hold the impulse.
Stereo impulseResponse (const DelayBlock& settings, int samples, double sampleRate = rate, float inLeft = 1.0f,
                        float inRight = 1.0f)
{
    auto delay = preparedDelay (settings, sampleRate);
    Stereo signal (samples);
    signal.left[0] = inLeft;
    signal.right[0] = inRight;
    play (*delay, signal);
    return signal;
}

// A mix of 1 removes the dry input from the forms that mix dry and wet. The lines form plays its
// dry input at outputLevel instead, whatever the mix, so tests that want to hear nothing but its
// echoes also set outputLevel to 0.
DelayBlock wetOnly (float leftMs, float rightMs, float feedback)
{
    DelayBlock s;
    s.left = leftMs;
    s.right = rightMs;
    s.feedback = feedback;
    s.mix = 1.0f;
    return s;
}

// Takes an amplitude above zero. Zero would give minus infinity, so a caller that may meet silent
// samples adds a tiny offset first.
double decibels (double x)
{
    return 20.0 * std::log10 (x);
}

// One expected output value: side 0 is left and 1 is right, and index counts samples from the
// impulse.
struct Sample
{
    int index, side;
    float value;
};

struct ImpulseCase
{
    std::string name;
    DelayBlock settings;
    float inLeft, inRight;
    int samples;
    std::vector<Sample> expected; // every other sample is silent
};

// Every float field of the block, and one extra tap.
void setEveryFloat (DelayBlock& s, float value)
{
    for (float* f :
         {&s.left,         &s.right,      &s.feedback,      &s.lowcut,       &s.highcut,      &s.mix,
          &s.wetLeft,      &s.wetRight,   &s.outputLevel,   &s.crossFeed,    &s.tap2.time,    &s.tap2.level,
          &s.tap2.pan,     &s.feedbackQ,  &s.line2Feedback, &s.line2LowCut,  &s.line2HighCut, &s.line1Pan,
          &s.line2Pan,     &s.line3Time,  &s.line3Feedback, &s.line3Level,   &s.line3Pan,     &s.feedbackDcCut,
          &s.feedbackClip, &s.duckAmount, &s.duckRelease,   &s.duckFeedback, &s.mod1Depth,    &s.mod1Rate,
          &s.mod2Depth,    &s.mod2Rate,   &s.linemix,       &s.linemix2})
        *f = value;
    // The count includes the main echo, so 2 brings in tap2 and leaves tap3 out. Without it the
    // values written to tap2 above would not be played.
    s.taps = 2;
}

// Works on its own copy and returns it, so a case can be written as one expression on top of
// wetOnly. The change is a plain function pointer, which means the lambdas passed here cannot
// capture anything.
DelayBlock with (DelayBlock s, void (*change) (DelayBlock&))
{
    change (s);
    return s;
}
} // namespace

// Compares the whole output with a table of echoes, so a missing echo, one that is a sample off
// and one too many all fail. The entries give name, settings, left and right impulse, length and
// expected samples.
TEST (OwnDelay, ImpulseResponsesAreExactlyTheEchoesOfEachForm)
{
    // cos (pi / 4), the gain that keeps the power of a signal when it is shared equally between
    // two places. It is expected for mono echoes on both sides and for the half mix of mode 1.
    const float half = 0.70710677f;
    const std::vector<ImpulseCase> cases = {
        {"plain, a half mix keeps half the dry",
         with (wetOnly (10, 5, 0.5f), [] (DelayBlock& s) { s.mix = 0.5f; }),
         1,
         1,
         1500,
         {{0, 0, 0.5f},
          {0, 1, 0.5f},
          {480, 0, 0.5f},
          {960, 0, 0.25f},
          {1440, 0, 0.125f},
          {240, 1, 0.5f},
          {480, 1, 0.25f},
          {720, 1, 0.125f},
          {960, 1, 0.0625f},
          {1200, 1, 0.03125f},
          {1440, 1, 0.015625f}}},
        {"feedback 1 plays at 0.99",
         wetOnly (10, 10, 1.0f),
         1,
         0,
         1500,
         {{480, 0, 1.0f}, {960, 0, 0.99f}, {1440, 0, 0.9801f}}},
        {"times are limited to 1 .. 4000 ms", wetOnly (0, 5000, 0), 1, 1, 192001, {{48, 0, 1.0f}, {192000, 1, 1.0f}}},
        {"ping-pong: half into the left line, then crossings with the feedback",
         with (wetOnly (10, 10, 0.5f), [] (DelayBlock& s) { s.pingpong = true; }),
         1,
         0,
         1500,
         {{480, 0, 0.5f}, {960, 1, 0.25f}, {1440, 0, 0.125f}}},
        {"ping-pong with its own crossing gain",
         with (wetOnly (10, 5, 0.5f),
               [] (DelayBlock& s)
               {
                   // Both inputs are 1, so the left line takes half their sum, 1, and sounds at
                   // 480. Going over to the right costs crossFeed: 0.8 at 480 + 240 = 720. Coming
                   // back costs the feedback: 0.8 x 0.5 = 0.4 at 720 + 480 = 1200, and so on.
                   // Without a crossing gain, as in the case before, both directions use the
                   // feedback.
                   s.pingpong = true;
                   s.crossFeed = 0.8f;
               }),
         1,
         1,
         2000,
         {{480, 0, 1.0f}, {720, 1, 0.8f}, {1200, 0, 0.4f}, {1440, 1, 0.32f}, {1920, 0, 0.16f}}},
        {"extra taps with their levels and pans",
         with (wetOnly (10, 10, 0),
               [] (DelayBlock& s)
               {
                   // Three taps are the main echo plus tap2 and tap3.
                   s.taps = 3;
                   // Time in ms, level and pan. Pan -1 leaves the tap on the left alone, hence a
                   // single 0.5 at sample 240.
                   s.tap2 = {5.0f, 0.5f, -1.0f};
                   // A centred tap keeps its full level on both sides, 1.0 at sample 720, while a
                   // centred line in the lines form plays half on each.
                   s.tap3 = {15.0f, 1.0f, 0.0f};
               }),
         1,
         1,
         1000,
         {{240, 0, 0.5f}, {480, 0, 1.0f}, {480, 1, 1.0f}, {720, 0, 1.0f}, {720, 1, 1.0f}}},
        {"mono echoes",
         with (wetOnly (10, 20, 0), [] (DelayBlock& s) { s.monoWet = true; }),
         1,
         1,
         1500,
         {{480, 0, half}, {480, 1, half}, {960, 0, half}, {960, 1, half}}},
        {"output level 2 doubles the dry even at mix 0",
         with (wetOnly (10, 10, 0.5f),
               [] (DelayBlock& s)
               {
                   // The dry input still goes through the output gain: 0.25 becomes 0.5 and 1
                   // becomes 2. The feedback of 0.5 keeps the lines busy, yet none of it may be
                   // heard.
                   s.mix = 0.0f;
                   s.outputLevel = 2.0f;
               }),
         0.25f,
         1,
         2000,
         {{0, 0, 0.5f}, {0, 1, 2.0f}}},
        {"mode 1 at mix 0.5: dry and wet at cos (pi/4)",
         with (wetOnly (10, 10, 0),
               [] (DelayBlock& s)
               {
                   s.delayMode = 1;
                   s.mix = 0.5f;
               }),
         1,
         1,
         1000,
         {{0, 0, half}, {0, 1, half}, {480, 0, half}, {480, 1, half}}},
        {"feedbackClip 0.5 writes 1 as 1 / sqrt 5",
         with (wetOnly (10, 10, 0),
               [] (DelayBlock& s)
               {
                   s.delayMode = 2;
                   // The clip shapes what is written into the line, so it shows in the first echo
                   // even though the feedback is 0. The expected 0.447 is what x / sqrt (1 + (x /
                   // clip)^2) gives for x = 1 and clip = 0.5: 1 / sqrt (1 + 4).
                   s.feedbackClip = 0.5f;
               }),
         1,
         0,
         1000,
         {{480, 0, float (1.0 / std::sqrt (5.0))}}},
        {"modes 3 to 5: per-side gains and the output gain",
         with (wetOnly (10, 10, 0),
               [] (DelayBlock& s)
               {
                   s.delayMode = 5;
                   s.wetLeft = 0.5f;
                   s.wetRight = 0.25f;
                   // The output gain multiplies the side gains: 0.5 x 2 = 1.0 on the left and 0.25
                   // x 2 = 0.5 on the right.
                   s.outputLevel = 2.0f;
               }),
         1,
         1,
         1000,
         {{480, 0, 1.0f}, {480, 1, 0.5f}}},
        {"lines: line 1 hard left, line 2 hard right, dry at the output level",
         with (wetOnly (10, 5, 0),
               [] (DelayBlock& s)
               {
                   s.lines = true;
                   s.outputLevel = 0.5f;
               }),
         1,
         1,
         1000,
         {{0, 0, 0.5f}, {0, 1, 0.5f}, {480, 0, 1.0f}, {240, 1, 1.0f}}},
        {"lines: a centred line plays half its level on each side",
         with (wetOnly (10, 5, 0),
               [] (DelayBlock& s)
               {
                   s.lines = true;
                   s.line1Pan = 0.0f;
                   s.outputLevel = 0.0f;
               }),
         1,
         1,
         1000,
         {{480, 0, 0.5f}, {480, 1, 0.5f}, {240, 1, 1.0f}}},
        {"lines in mode 3: full level on both sides, negative feedback one sample further",
         with (wetOnly (10, 5, 0.5f),
               [] (DelayBlock& s)
               {
                   s.lines = true;
                   s.delayMode = 3;
                   s.line1Pan = 0.0f;
                   s.outputLevel = 0.0f;
               }),
         1,
         0,
         1500,
         {{480, 0, 1.0f}, {480, 1, 1.0f}, {961, 0, -0.5f}, {961, 1, -0.5f}, {1442, 0, 0.25f}, {1442, 1, 0.25f}}},
        {"lines: lineMixMode 1 with linemix 0.25 plays both lines at 0.5",
         with (wetOnly (10, 5, 0),
               [] (DelayBlock& s)
               {
                   s.lines = true;
                   s.lineMixMode = 1;
                   s.linemix = 0.25f;
                   s.outputLevel = 0.0f;
               }),
         1,
         1,
         1000,
         {{480, 0, 0.5f}, {240, 1, 0.5f}}},
        {"lines: a third line from the mono sum",
         with (wetOnly (10, 5, 0),
               [] (DelayBlock& s)
               {
                   s.lines = true;
                   s.line3Time = 15.0f;
                   s.line3Level = 2.0f;
                   s.outputLevel = 0.0f;
               }),
         1,
         0,
         1000,
         {{480, 0, 1.0f}, {720, 0, 0.5f}, {720, 1, 0.5f}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = impulseResponse (c.settings, c.samples, rate, c.inLeft, c.inRight);
        // Starts silent, so a sample that is not in the table is expected to be 0 and checked as
        // such.
        Stereo expected (c.samples);
        for (const auto& e : c.expected)
            (e.side == 0 ? expected.left : expected.right)[size_t (e.index)] = e.value;
        // A mismatch ends the test at once, so the cases after it do not run; the trace above puts
        // the failing case's name in the message.
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < c.samples; ++i)
                ASSERT_NEAR (out.side (side)[size_t (i)], expected.side (side)[size_t (i)], 1e-5)
                    << "side " << side << ", sample " << i;
    }
}

// Holds the list of echoes that delayEchoes works out from the settings against what the delay
// plays for an impulse on both inputs. The comparison goes both ways: listed echoes must be heard,
// and what is heard must be listed. A change to times, gains or crossings in one of the two has to
// be made in the other as well.
TEST (OwnDelay, EchoPatternAgreesWithTheImpulseResponse)
{
    struct Case
    {
        std::string name;
        DelayBlock settings;
        double sampleRate = rate;
    };
    const auto lines = [] (DelayBlock s)
    {
        s.lines = true;
        return s;
    };
    // A case without a rate of its own plays at 48 kHz. At 44.1 kHz the 20 and 30 ms times are
    // still whole samples, 882 and 1323, so their echoes are not spread over two samples.
    const std::vector<Case> cases = {
        {"plain", with (wetOnly (30, 20, 0.6f), [] (DelayBlock& s) { s.mix = 0.4f; })},
        {"plain at 44.1 kHz with output gain",
         with (wetOnly (20, 30, 0.8f), [] (DelayBlock& s) { s.outputLevel = 1.5f; }), 44100.0},
        {"ping-pong", with (wetOnly (30, 20, 0.7f), [] (DelayBlock& s) { s.pingpong = true; })},
        {"ping-pong with a crossing gain", with (wetOnly (30, 20, 0.7f),
                                                 [] (DelayBlock& s)
                                                 {
                                                     s.pingpong = true;
                                                     s.crossFeed = 0.4f;
                                                 })},
        {"ping-pong in mode 2 ignores the crossing gain", with (wetOnly (30, 20, 0.7f),
                                                                [] (DelayBlock& s)
                                                                {
                                                                    s.pingpong = true;
                                                                    s.crossFeed = 0.4f;
                                                                    s.delayMode = 2;
                                                                })},
        {"taps", with (wetOnly (30, 40, 0),
                       [] (DelayBlock& s)
                       {
                           // The main echo and three extra taps, which keep the times, levels and
                           // pans a fresh settings block gives them.
                           s.taps = 4;
                           s.mix = 0.8f;
                       })},
        {"mode 1", with (wetOnly (30, 20, 0.5f), [] (DelayBlock& s) { s.delayMode = 1; })},
        {"mode 3", with (wetOnly (30, 20, 0.5f),
                         [] (DelayBlock& s)
                         {
                             s.delayMode = 3;
                             s.wetLeft = 0.8f;
                             s.wetRight = 0.5f;
                             s.outputLevel = 1.25f;
                         })},
        {"mode 4 without modulation", with (wetOnly (25, 35, 0.9f), [] (DelayBlock& s) { s.delayMode = 4; })},
        {"lines", with (lines (wetOnly (30, 20, 0.5f)), [] (DelayBlock& s) { s.line2Feedback = 0.3f; })},
        {"three lines in mode 3", with (lines (wetOnly (31, 23, 0.5f)),
                                        [] (DelayBlock& s)
                                        {
                                            s.delayMode = 3;
                                            s.line3Time = 47.0f;
                                            s.line3Feedback = 0.6f;
                                            s.line1Pan = 0.5f;
                                        })},
        {"lines with their mix levels", with (lines (wetOnly (30, 20, 0.5f)),
                                              [] (DelayBlock& s)
                                              {
                                                  s.lineMixMode = 2;
                                                  s.linemix = 0.2f;
                                                  s.linemix2 = 0.35f;
                                                  s.line2Pan = 0.0f;
                                              })},
    };

    constexpr double floorDb = -70.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto echoes = delayEchoes (c.settings, c.sampleRate, 1000.0, floorDb, 1000);
        ASSERT_FALSE (echoes.empty());
        // The last entry is taken as the latest echo, and the buffer is sized from it. The list
        // therefore has to be in order of time; a later echo placed further up would be looked up
        // beyond the end of the output.
        const double lastMs = echoes.back().timeMs;
        // Ten samples more than the last echo needs, so that looking one sample to each side of it
        // stays inside the buffer.
        const int samples = int (lastMs / 1000.0 * c.sampleRate) + 10;
        const auto out = impulseResponse (c.settings, samples, c.sampleRate);

        // Every echo is heard where the pattern puts it, as loud as it says.
        std::vector<bool> explained[2] = {std::vector<bool> (size_t (samples)), std::vector<bool> (size_t (samples))};
        for (const auto& echo : echoes)
        {
            // A time in ms turned back into samples may land one off, so the loudest of the
            // nearest sample and its two neighbours counts as the echo. The search does not go
            // below sample 1, which keeps the dry input at 0 from being taken for an echo.
            const int at = int (std::lround (echo.timeMs / 1000.0 * c.sampleRate));
            int best = at;
            for (int i = std::max (at - 1, 1); i <= std::min (at + 1, samples - 1); ++i)
                if (std::abs (out.side (echo.side)[size_t (i)]) > std::abs (out.side (echo.side)[size_t (best)]))
                    best = i;
            // 0.1 dB is about 1.2 % in amplitude.
            EXPECT_NEAR (decibels (std::abs (out.side (echo.side)[size_t (best)])), echo.levelDb, 0.1)
                << "echo at " << echo.timeMs << " ms, side " << echo.side;
            // Marks the one sample found and not its neighbours, so an echo smeared over two
            // samples shows up below as an unlisted one.
            explained[echo.side][size_t (best)] = true;
        }
        // ...and nothing else is heard (but the dry input at 0) before the last echo it lists.
        for (int side = 0; side < 2; ++side)
            for (int i = 1; i < samples - 5; ++i)
            {
                if (!explained[side][size_t (i)])
                {
                    // The tiny offset turns digital silence into -600 dB, where the logarithm of
                    // zero would be minus infinity.
                    EXPECT_LT (decibels (std::abs (out.side (side)[size_t (i)]) + 1e-30), floorDb)
                        << "unlisted echo at sample " << i << ", side " << side;
                }
            }
    }
}

// The time moves from 4800 to 48000 samples. With a 50 ms constant, 2400 samples, a free glide
// would step by about 1/2400 of what remains, which is more than half a sample as long as over
// 1200 samples remain. So the bound holds for about (48000 - 1200 - 4800) / 0.5 = 84000 samples,
// and the exponential tail follows. The limit of 200000 leaves room for both.
TEST (OwnDelay, TimeGlidesAtMostHalfASamplePerSampleAndLandsExactly)
{
    auto delay = preparedDelay (wetOnly (100, 100, 0));
    float l = 0.0f, r = 0.0f;
    delay->process (&l, &r, 1);
    EXPECT_EQ (OwnDelayTestAccess::leftNow (*delay), 4800.0f); // first settings jump

    auto settings = wetOnly (1000, 100, 0);
    delay->applySettings (settings);
    const float target = 48000.0f;
    // New settings set the target but do not move the time yet, so this still reads 4800 and the
    // first step is measured from there.
    float previous = OwnDelayTestAccess::leftNow (*delay);
    int boundedEnd = -1, landed = -1;
    float remainingAtBoundedEnd = 0.0f;
    std::vector<float> remaining;
    for (int i = 0; i < 200000 && landed < 0; ++i)
    {
        // One sample per call, so that each step of the glide can be read; a longer block would
        // show the sum of its steps.
        delay->process (&l, &r, 1);
        const float now = OwnDelayTestAccess::leftNow (*delay);
        ASSERT_LE (now - previous, 0.5f + 1e-4f) << "sample " << i;
        ASSERT_GE (now, previous) << "sample " << i;
        remaining.push_back (target - now);
        // The first step clearly shorter than the bound marks where the exponential part begins,
        // and what remains there is the reference for the decay check.
        if (boundedEnd < 0 && now - previous < 0.499f)
        {
            boundedEnd = i;
            remainingAtBoundedEnd = target - now;
        }
        // Exact equality is asked for: the glide must end on the target itself, since a time left
        // a fraction of a sample beside it would keep the echoes being read between samples.
        if (now == target)
            landed = i;
        else
            ASSERT_GE (target - now, 0.001f);
        previous = now;
    }
    ASSERT_GT (landed, 0);
    EXPECT_EQ (OwnDelayTestAccess::leftTarget (*delay), target);
    // Past the half-sample bound the rest decays with the 50 ms time constant.
    ASSERT_GT (boundedEnd, 0);
    // 2400 samples later, 50 ms, a factor of 1/e = 0.368 should be left. About 440 samples then
    // still remain, so the glide has not landed and the list reaches that far.
    EXPECT_NEAR (remaining[size_t (boundedEnd + 2400)] / remainingAtBoundedEnd, std::exp (-1.0), 0.01);

    // After a reset the next settings jump again.
    delay->reset();
    delay->applySettings (wetOnly (200, 100, 0));
    delay->process (&l, &r, 1);
    // 200 ms at 48 kHz. Had the reset kept the old time, the first step from 48000 could have
    // moved it by no more than half a sample.
    EXPECT_EQ (OwnDelayTestAccess::leftNow (*delay), 9600.0f);
}

TEST (OwnDelay, TapsFadeInAndOutOverOneBlock)
{
    auto settings = wetOnly (10, 10, 0);
    // Centred, so it adds 0.5 on both sides. The next one is panned hard right and adds 0.25 there
    // alone, which makes the steady sums 1.5 on the left and 1.75 on the right.
    settings.tap2 = {5.0f, 0.5f, 0.0f};
    settings.tap3 = {7.0f, 0.25f, 1.0f};
    auto delay = preparedDelay (settings);

    // A steady input of 1: the main echo is 1, each tap adds its gain.
    constexpr int block = 64;
    Stereo signal (block);
    const auto playBlock = [&]
    {
        std::fill (signal.left.begin(), signal.left.end(), 1.0f);
        std::fill (signal.right.begin(), signal.right.end(), 1.0f);
        delay->process (signal.left.data(), signal.right.data(), block);
    };
    // 20 x 64 = 1280 samples, well past the 480 of the main echo and the shorter tap times. From
    // then on the lines return 1 wherever they are read, and a change in the output can come from
    // the tap gains alone.
    for (int i = 0; i < 20; ++i)
        playBlock();
    EXPECT_FLOAT_EQ (signal.left.back(), 1.0f);

    settings.taps = 3;
    delay->applySettings (settings);
    playBlock();
    for (int i = 0; i < block; ++i)
    {
        // The ramp counts from 1: the first sample has 1/64 of the gain and the last one all of
        // it, so the next block goes on without a step.
        const float share = float (i + 1) / float (block);
        ASSERT_NEAR (signal.left[size_t (i)], 1.0f + 0.5f * share, 1e-5) << i;
        ASSERT_NEAR (signal.right[size_t (i)], 1.0f + (0.5f + 0.25f) * share, 1e-5) << i;
    }
    playBlock();
    EXPECT_NEAR (signal.left.front(), 1.5f, 1e-5);
    EXPECT_NEAR (signal.right.front(), 1.75f, 1e-5);

    settings.taps = 1;
    delay->applySettings (settings);
    playBlock();
    for (int i = 0; i < block; ++i)
    {
        const float share = 1.0f - float (i + 1) / float (block);
        ASSERT_NEAR (signal.left[size_t (i)], 1.0f + 0.5f * share, 1e-5) << i;
        ASSERT_NEAR (signal.right[size_t (i)], 1.0f + 0.75f * share, 1e-5) << i;
    }
    // The taps are still read during the block that fades them out, and are dropped from the count
    // once it is done. Dropping them as soon as the settings arrive would cut them off with a
    // click.
    EXPECT_EQ (OwnDelayTestAccess::activeTaps (*delay), 0);
    playBlock();
    EXPECT_FLOAT_EQ (signal.right.front(), 1.0f);

    // Taps that a reset left behind at full gain still rise from silence when they come back.
    settings.taps = 3;
    delay->applySettings (settings);
    playBlock();
    delay->reset();
    settings.taps = 1;
    delay->applySettings (settings);
    // The reset emptied the lines, so they have to fill with ones again before the gains can be
    // read from the output.
    for (int i = 0; i < 20; ++i)
        playBlock();
    settings.taps = 3;
    delay->applySettings (settings);
    playBlock();
    // 1 + 0.5 / 64 = 1.0078. A gain kept from before the reset would give 1.5 here at once.
    EXPECT_NEAR (signal.left.front(), 1.0f + 0.5f / float (block), 1e-5);
    EXPECT_NEAR (signal.left.back(), 1.5f, 1e-5);
}

TEST (OwnDelay, DuckingSilencesTheEchoesWhileTheInputPlaysAndReleasesAfter)
{
    auto settings = wetOnly (500, 500, 0);
    // The amount multiplies the input's envelope and the product is capped at 1. An input of 0.2
    // gives 2, so the echoes are taken away completely with room to spare.
    settings.duckAmount = 10.0f;
    settings.duckRelease = 72.0f;
    auto delay = preparedDelay (settings);

    // 0.2 for 1 s, then silence: the echoes of the input are ducked to nothing while it plays and come
    // back as the envelope falls, 0.2 x 10 x e^(-t / 72 ms) being the share taken away.
    const int playing = 48000, samples = 68000;
    Stereo signal (samples);
    std::fill_n (signal.left.begin(), playing, 0.2f);
    std::fill_n (signal.right.begin(), playing, 0.2f);
    play (*delay, signal);

    // For the first 24000 samples the lines have nothing to play yet. After that the echoes are
    // there, and exact zeros show that the ducking removes them fully.
    for (int i = 0; i < playing; ++i)
        ASSERT_EQ (signal.left[size_t (i)], 0.0f) << i;
    // The envelope's factor per sample: 72 ms are 3456 samples, so exp (-1 / 3456) = 0.99971.
    const double pole = std::exp (-1000.0 / (72.0 * rate));
    // 19200 samples are 400 ms, less than the 500 ms delay, so the lines still return 0.2
    // throughout and the release alone shapes the output. The echoes stay silent until the
    // envelope has fallen to 0.1, after about 50 ms, and rise from there.
    for (int i = playing; i < playing + 19200; ++i)
    {
        const double envelope = 0.2 * std::pow (pole, double (i - playing + 1));
        const double expected = 0.2 * (1.0 - std::min (envelope * 10.0, 1.0));
        ASSERT_NEAR (signal.left[size_t (i)], expected, 5e-4) << i;
        ASSERT_NEAR (signal.right[size_t (i)], expected, 5e-4) << i;
    }
    EXPECT_GT (signal.left[size_t (playing + 19199)], 0.19f);
}

TEST (OwnDelay, MixZeroPassesTheInputWhileTheLinesFill)
{
    auto settings = wetOnly (10, 10, 0);
    settings.mix = 0.0f;
    auto delay = preparedDelay (settings);

    Stereo signal (1024);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (auto* channel : {&signal.left, &signal.right})
        for (auto& x : *channel)
            x = noise (random);
    // One bad sample on each side, at different places, so that the check can tell them apart: a
    // value that is not finite must come out as 0 and leave its neighbours and the other side as
    // they were.
    signal.left[100] = notANumber;
    signal.right[200] = infinity;
    // Copied before playing, because play overwrites the signal.
    const Stereo input = signal;
    play (*delay, signal);
    for (int i = 0; i < 1024; ++i)
    {
        EXPECT_EQ (signal.left[size_t (i)], i == 100 ? 0.0f : input.left[size_t (i)]);
        EXPECT_EQ (signal.right[size_t (i)], i == 200 ? 0.0f : input.right[size_t (i)]);
    }

    // Raised, the mix ramps over the next block onto echoes that are already there.
    settings.mix = 1.0f;
    delay->applySettings (settings);
    Stereo silence (64);
    delay->process (silence.left.data(), silence.right.data(), 64);
    // The last sample of the block is the first with the full mix, so it equals the input 480
    // samples earlier, number 607. That sample was played while the mix was 0, which shows that
    // the lines are written even when nobody hears them.
    EXPECT_NEAR (silence.left[63], input.left[1024 + 63 - 480], 1e-6);
}

TEST (OwnDelay, FeedbackLimitKeepsTheLoopBelowUnityAtTheFilterPeak)
{
    // q, lowcut and highcut set the loop filters; limited tells whether their peak has to bring
    // the feedback limit below the usual 0.99.
    struct Case
    {
        const char* name;
        int mode;
        float q, lowcut, highcut;
        bool lines;
        bool limited;
    };
    const Case cases[] = {
        {"plain", 0, 4.0f, 200.0f, 4000.0f, false, false},
        {"mode 4's band-pass", 4, 4.0f, 200.0f, 4000.0f, false, false},
        {"lines", 2, 4.0f, 200.0f, 4000.0f, true, false},
        {"Q 0 plays the mode's default", 2, 0.0f, 200.0f, 4000.0f, false, false},
        {"Butterworth Q has no peak", 1, 0.70710677f, 200.0f, 4000.0f, false, false},
        {"mode 2, Q 4", 2, 4.0f, 200.0f, 4000.0f, false, true},
        {"mode 1, Q 10, high cut alone", 1, 10.0f, 0.0f, 3000.0f, false, true},
        {"mode 3, Q 2, low cut alone", 3, 2.0f, 80.0f, 0.0f, false, true},
        {"mode 5, Q 6", 5, 6.0f, 500.0f, 900.0f, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 1 ms is the shortest time allowed, which gives the most trips through the loop per
        // second, and the feedback asked for is the largest.
        DelayBlock s = wetOnly (1, 1, 1.0f);
        s.delayMode = c.mode;
        s.feedbackQ = c.q;
        s.lowcut = c.lowcut;
        s.highcut = c.highcut;
        s.lines = c.lines;
        const float limit = delayFeedbackLimit (s, rate);
        if (!c.limited)
        {
            EXPECT_EQ (limit, 0.99f);
            continue;
        }

        // The peak of the filters, found densely: the limit puts it at 0.99.
        double peak = 0.0;
        // 20001 frequencies from 10 Hz to just under half the sample rate, evenly spaced on a
        // logarithmic scale with about 0.04 % between neighbours, so a narrow peak cannot slip
        // between two of them by much.
        for (int i = 0; i <= 20000; ++i)
            peak = std::max (peak, delayFilterGain (s, rate, 10.0 * std::pow (0.4999 * rate / 10.0, i / 20000.0)));
        ASSERT_GT (peak, 1.0);
        // A peak of 4, for example, asks for a limit of 0.2475. The bound below is looser than the
        // one above because the grid may miss the very top of the peak, which makes the product a
        // little too small, not too large.
        EXPECT_LE (limit * peak, 0.99 * (1.0 + 1e-6));
        EXPECT_GE (limit * peak, 0.99 * (1.0 - 1e-4));

        // A long run at the largest feedback on the shortest line never grows.
        auto delay = preparedDelay (s);
        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        constexpr int window = 4800;
        Stereo signal (window * 100);
        // A burst of 10 ms, wide in frequency so that it also excites the peak, then silence. What
        // follows is the loop on its own.
        for (int i = 0; i < 480; ++i)
            signal.left[size_t (i)] = signal.right[size_t (i)] = noise (random);
        play (*delay, signal);
        double previous = std::numeric_limits<double>::infinity();
        // Window 0 holds the burst itself and is left out. A window is 4800 samples, 100 trips
        // round the 1 ms line, so even a loop gain slightly above 1 would show as growth. The
        // small allowances cover rounding and windows that have become silent.
        for (int w = 1; w < 100; ++w)
        {
            double energy = 0.0;
            for (int i = w * window; i < (w + 1) * window; ++i)
                energy += double (signal.left[size_t (i)]) * signal.left[size_t (i)];
            ASSERT_LE (energy, previous * 1.0001 + 1e-30) << "window " << w;
            previous = energy;
        }
    }
}

TEST (OwnDelay, ModeFourSweepsBothEchoesOnceAPeriodFollowingOneMinusCosine)
{
    auto settings = wetOnly (20, 20, 0);
    settings.delayMode = 4;
    // The sweep is 0 to 10 ms on top of the 20 ms: the delay runs from 960 samples up to 1440 half
    // a second later and back, once in 48000 samples.
    settings.mod1Depth = 10.0f;
    settings.mod1Rate = 1.0f;
    auto delay = preparedDelay (settings);

    // A ramp input shows the delay itself: the output is the ramp's value that far back.
    const int samples = 60000;
    Stereo signal (samples);
    for (int i = 0; i < samples; ++i)
        signal.left[size_t (i)] = signal.right[size_t (i)] = float (i);
    play (*delay, signal);

    // Starts past the longest delay of 1440 samples; before that the read may still fall on the
    // empty line from before the ramp. Sample 24000 is half a period, where the expected delay is
    // 960 + 2 x 240 = 1440.
    for (int i = 2000; i < samples; i += 97)
    {
        const double expected = 960.0 + (1.0 - std::cos (2.0 * std::numbers::pi * (i / rate))) * 5.0 / 1000.0 * rate;
        ASSERT_NEAR (double (i) - signal.left[size_t (i)], expected, 0.02) << i;
        ASSERT_NEAR (double (i) - signal.right[size_t (i)], expected, 0.02) << i;
    }
}

TEST (OwnDelay, LinesAreSizedInPrepareAndEmptiedByReset)
{
    // The longest time is 4000 ms, and the ring is a power of two that holds it: 192000 samples at
    // 48 kHz need 262144, and 384000 at 96 kHz need 524288. At 500 Hz 2000 samples would do, but
    // the length does not go below 262144.
    const std::pair<double, int> sizes[] = {{48000.0, 262144}, {44100.0, 262144}, {96000.0, 524288}, {500.0, 262144}};
    for (const auto& [sampleRate, length] : sizes)
    {
        OwnDelay delay;
        delay.prepare (sampleRate);
        EXPECT_EQ (OwnDelayTestAccess::lineLength (delay), length) << sampleRate;
    }

    auto delay = preparedDelay (wetOnly (10, 10, 0.9f));
    // 256 samples are fewer than the 480 of the delay, so the impulse is still waiting in the
    // lines when the reset comes. Without clearing, it would sound at sample 224 of the next
    // signal.
    Stereo signal (256);
    signal.left[0] = signal.right[0] = 1.0f;
    play (*delay, signal);
    delay->reset();
    Stereo after (4800);
    play (*delay, after);
    EXPECT_TRUE (std::all_of (after.left.begin(), after.left.end(), [] (float x) { return x == 0.0f; }));
}

// Puts bad values into the settings and the input at the same time. A value that is not finite
// must be stopped before it enters a line or a filter, since the feedback would carry it round
// from then on. The output only has to be finite; its level is not checked.
TEST (OwnDelay, SettingsAndInputsThatAreNotNumbersNeverReachTheOutput)
{
    struct Case
    {
        const char* name;
        void (*change) (DelayBlock&);
    };
    const Case cases[] = {
        {"plain, NaN", [] (DelayBlock& s) { setEveryFloat (s, notANumber); }},
        {"ping-pong, infinite",
         [] (DelayBlock& s)
         {
             setEveryFloat (s, infinity);
             s.pingpong = true;
         }},
        {"mode 1, NaN",
         [] (DelayBlock& s)
         {
             setEveryFloat (s, notANumber);
             s.delayMode = 1;
         }},
        {"mode 4, huge",
         [] (DelayBlock& s)
         {
             // Finite, but close to the largest float, about 3.4e38: doubling it already overflows
             // to infinity, so a check for finite settings alone would let this through.
             setEveryFloat (s, 3.0e38f);
             s.delayMode = 4;
         }},
        {"lines in mode 3, NaN",
         [] (DelayBlock& s)
         {
             setEveryFloat (s, notANumber);
             s.lines = true;
             s.delayMode = 3;
         }},
        {"lines, -infinite",
         [] (DelayBlock& s)
         {
             setEveryFloat (s, -infinity);
             s.lines = true;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DelayBlock s;
        c.change (s);
        auto delay = preparedDelay (s);
        Stereo signal (20000);
        // Every third input sample is NaN, mixed into a sine, so good and bad samples keep
        // alternating in the lines.
        for (int i = 0; i < 20000; ++i)
            signal.left[size_t (i)] = signal.right[size_t (i)] = (i % 3 == 0) ? notANumber : float (std::sin (i * 0.1));
        play (*delay, signal);
        for (int i = 0; i < 20000; ++i)
        {
            ASSERT_TRUE (std::isfinite (signal.left[size_t (i)])) << i;
            ASSERT_TRUE (std::isfinite (signal.right[size_t (i)])) << i;
        }
    }
}

// Mode 1 reads between samples with a four-point cubic, the other forms on a straight line: a bright
// tone at a fractional time keeps its shape far better.
TEST (OwnDelay, ModeOneReadsBetweenSamplesWithACubic)
{
    // Plays a sine through the given mode and returns the largest distance from the same sine
    // delayed exactly.
    const auto worstError = [] (int mode)
    {
        auto settings = wetOnly (10.01f, 10.01f, 0);
        settings.delayMode = mode;
        auto delay = preparedDelay (settings);
        // 480.48 samples, nearly halfway between two, where reading between samples has the most
        // to make up. The value goes through float because the delay's times are floats, so
        // rounding does not count as a reading error.
        const double d = double (float (10.01 / 1000.0 * rate));
        // 0.05 cycles per sample, 2400 Hz at this rate, or 20 samples a period. A straight line
        // misses such a sine by about 0.48 x 0.52 / 2 x w^2 = 0.012 at worst.
        const double w = 2.0 * std::numbers::pi * 0.05;
        Stereo signal (4800);
        for (int i = 0; i < 4800; ++i)
            signal.left[size_t (i)] = signal.right[size_t (i)] = float (std::sin (w * i));
        play (*delay, signal);
        double worst = 0.0;
        // Leaves out the start, where the echo has not arrived or the read still spans the jump
        // from silence to tone.
        for (int i = 1000; i < 4800; ++i)
            worst = std::max (worst, std::abs (double (signal.left[size_t (i)]) - std::sin (w * (i - d))));
        return worst;
    };
    const double cubic = worstError (1), linear = worstError (2);
    EXPECT_LT (cubic, 2e-3);
    EXPECT_GT (linear, 4.0 * cubic);
}

// The share of the ducking that reaches the feedback: a steady 0.2 into a loop of feedback 0.5 settles
// at 0.2 / (1 - 0.5 x (1 - share)) while the ducking is full; a short release shows that level.
TEST (OwnDelay, DuckingLowersTheFeedbackByItsShare)
{
    const std::pair<float, float> cases[] = {{0.0f, 0.4f}, {0.5f, 0.2f / 0.75f}, {1.0f, 0.2f}};
    for (const auto& [share, settled] : cases)
    {
        auto settings = wetOnly (10, 10, 0.5f);
        settings.duckAmount = 10.0f;
        // The release has to be over before the lines run out of what they held, so it is much
        // shorter than the 10 ms delay.
        settings.duckRelease = 1.0f;
        settings.duckFeedback = share;
        auto delay = preparedDelay (settings);
        // The input lasts 20 trips round the loop, enough for the level to settle. The last sample
        // read is 470 samples after it ends, still within the 480 the lines can replay, and nearly
        // ten release times later, so practically no ducking is left on it.
        Stereo signal (9600 + 470);
        std::fill_n (signal.left.begin(), 9600, 0.2f);
        std::fill_n (signal.right.begin(), 9600, 0.2f);
        play (*delay, signal);
        EXPECT_NEAR (signal.left.back(), settled, 1e-3) << share;
    }
}

// A third line switched off is kept empty, so switching it on again plays nothing of what the ring
// held a turn earlier.
TEST (OwnDelay, ThirdLineComesBackEmpty)
{
    auto settings = wetOnly (10, 10, 0.5f);
    settings.lines = true;
    settings.outputLevel = 0.0f;
    settings.wetLeft = settings.wetRight = 0.0f;
    settings.line3Time = 50.0f;
    auto delay = preparedDelay (settings);
    // The ring has 262144 places, so by the end each of them holds noise and there is no clean
    // stretch the third line could read by luck.
    Stereo noise (270000); // more than one turn of the ring
    for (int i = 0; i < 270000; ++i)
        noise.left[size_t (i)] = noise.right[size_t (i)] = float (std::sin (i * 0.3));
    play (*delay, noise);
    EXPECT_GT (std::abs (noise.left.back()), 0.01f);

    // A time of 0 switches the third line off.
    settings.line3Time = 0.0f;
    delay->applySettings (settings);
    Stereo silence (9600);
    play (*delay, silence);
    settings.line3Time = 50.0f;
    delay->applySettings (settings);
    // 1200 samples are fewer than the 2400 of the line's 50 ms, so this reads back the stretch
    // played while it was off. If those places had been skipped instead of cleared, they would
    // return noise from a turn earlier.
    Stereo after (1200);
    play (*delay, after);
    EXPECT_TRUE (std::all_of (after.left.begin(), after.left.end(), [] (float x) { return x == 0.0f; }));
}

// A third line switched on while the delay plays starts at its own time: gliding there from where
// it stood, its first echoes would come early and slowed down.
TEST (OwnDelay, ThirdLineSwitchedOnStartsAtItsTime)
{
    auto settings = wetOnly (10, 10, 0.0f);
    settings.lines = true;
    settings.outputLevel = 0.0f;
    settings.wetLeft = settings.wetRight = 0.0f;
    settings.line3Time = 0.0f;
    auto delay = preparedDelay (settings);
    // Uses up the jump of the first settings, so the change below meets a delay that is already
    // running.
    Stereo before (4800);
    play (*delay, before);

    settings.line3Time = 50.0f;
    delay->applySettings (settings);
    Stereo after (4800);
    after.left[0] = after.right[0] = 1.0f;
    play (*delay, after);
    const auto loudest = std::max_element (after.left.begin(), after.left.end(),
                                           [] (float a, float b) { return std::abs (a) < std::abs (b); });
    // 50 ms is 2400 samples. The loudest sample is looked up over the whole stretch, so an echo
    // that came early or was spread out by a glide would move it or lower it.
    EXPECT_EQ (loudest - after.left.begin(), 2400);
    EXPECT_NEAR (*loudest, 0.5f, 1e-6f); // a centred line at half its level on each side
}

// The same when the delay plays another form for a while: the third line is kept empty there too,
// so coming back to the lines form plays nothing the ring held a turn earlier.
TEST (OwnDelay, ThirdLineComesBackEmptyAfterAnotherForm)
{
    for (const int mode : {0, 1, 3})
    {
        SCOPED_TRACE ("delayMode " + std::to_string (mode));
        auto settings = wetOnly (10, 10, 0.0f);
        settings.lines = true;
        settings.outputLevel = 0.0f;
        settings.wetLeft = settings.wetRight = 0.0f;
        settings.line3Time = 50.0f;
        auto delay = preparedDelay (settings);
        const int ring = OwnDelayTestAccess::lineLength (*delay);

        // One impulse into the third line, then silence until shortly before the ring turns.
        Stereo first (ring - 1280);
        first.left[0] = first.right[0] = 1.0f;
        play (*delay, first);
        EXPECT_GT (std::abs (first.left[2400]), 0.1f); // its echo, 50 ms later

        // Another form plays over the place where the impulse lies...
        auto other = settings;
        other.lines = false;
        other.delayMode = mode;
        other.mix = 0.0f;
        delay->applySettings (other);
        // 2560 samples carry the write position from 1280 before the impulse's place to 1280 past
        // it, so the other form has to clear that place on its way.
        Stereo meanwhile (2560);
        play (*delay, meanwhile);

        // ...and back in the lines form the third line reads that place: nothing may sound.
        delay->applySettings (settings);
        // The third line reads 2400 back, so after 2400 - 1280 = 1120 samples it comes to the
        // impulse's place. An impulse that had survived would sound there.
        Stereo after (4800);
        play (*delay, after);
        EXPECT_TRUE (std::all_of (after.left.begin(), after.left.end(), [] (float x) { return x == 0.0f; }));
        EXPECT_TRUE (std::all_of (after.right.begin(), after.right.end(), [] (float x) { return x == 0.0f; }));
    }
}
// A loop filter switched on again, by its own switch or by coming back to its form, starts empty:
// what it heard before it went off makes no click in the echoes.
TEST (OwnDelay, LoopFiltersSwitchedOnAgainStartEmpty)
{
    struct Case
    {
        const char* name;
        // These are std::function and not plain pointers because some of the lambdas capture
        // cutsOn.
        std::function<void (DelayBlock&)> on, off;
    };
    const auto cutsOn = [] (DelayBlock& s)
    {
        s.lowcut = 200.0f;
        s.highcut = 2000.0f;
    };
    const Case cases[] = {
        {"plain low cut", [] (DelayBlock& s) { s.lowcut = 200.0f; }, [] (DelayBlock& s) { s.lowcut = 0.0f; }},
        {"plain high cut", [] (DelayBlock& s) { s.highcut = 2000.0f; }, [] (DelayBlock& s) { s.highcut = 0.0f; }},
        {"plain cuts after the character form", cutsOn, [] (DelayBlock& s) { s.delayMode = 2; }},
        {"character sections after the plain form",
         [&] (DelayBlock& s)
         {
             cutsOn (s);
             s.delayMode = 2;
         },
         [] (DelayBlock& s) { s.delayMode = 0; }},
        {"character DC cut",
         [] (DelayBlock& s)
         {
             s.delayMode = 1;
             s.feedbackDcCut = 40.0f;
         },
         [] (DelayBlock& s) { s.feedbackDcCut = 0.0f; }},
        {"line cuts after the plain form",
         [&] (DelayBlock& s)
         {
             cutsOn (s);
             s.lines = true;
         },
         [] (DelayBlock& s) { s.lines = false; }},
        {"line sections after the plain form",
         [&] (DelayBlock& s)
         {
             cutsOn (s);
             s.lines = true;
             s.delayMode = 3;
         },
         [] (DelayBlock& s)
         {
             s.lines = false;
             s.delayMode = 0;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto on = wetOnly (10, 10, 0.5f);
        c.on (on);
        auto delay = preparedDelay (on);
        Stereo loud (9600);
        // A steady level, different on each side, leaves the filters with something stored, which
        // would ring out as a click if they were switched on again as they were.
        std::fill (loud.left.begin(), loud.left.end(), 0.5f);
        std::fill (loud.right.begin(), loud.right.end(), -0.4f);
        play (*delay, loud);

        // Off, without feedback, until the lines hold nothing but silence.
        auto off = on;
        // Built from the on settings, so the two blocks differ in the switch under test and in the
        // feedback, and nothing else can explain a sound afterwards.
        c.off (off);
        off.feedback = 0.0f;
        delay->applySettings (off);
        Stereo quiet (9600);
        play (*delay, quiet);
        // A condition for the check below: once the lines are quiet, a sound after switching on
        // again would have to come from what the filters kept.
        ASSERT_EQ (*std::max_element (quiet.left.begin() + 4800, quiet.left.end()), 0.0f);

        delay->applySettings (on);
        Stereo after (4800);
        play (*delay, after);
        for (const auto* side : {&after.left, &after.right})
            EXPECT_TRUE (std::all_of (side->begin(), side->end(), [] (float x) { return x == 0.0f; }));
    }
}

// In a chain the delay plays behind the own-effect processor, which hands it the settings' delay block.
TEST (OwnDelay, PlaysInsideTheOwnEffectProcessor)
{
    LiveDeviceStandIn settings;
    settings.kind = OwnEffectKind::delay;
    settings.delay = wetOnly (10, 5, 0.5f);
    OwnEffectProcessor processor (settings);
    EXPECT_TRUE (OwnEffectProcessor::kindHasSound (OwnEffectKind::delay));
    processor.prepareToPlay (rate, 512);

    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 480), 1.0f, 1e-6);
    EXPECT_NEAR (buffer.getSample (0, 960), 0.5f, 1e-6);
    EXPECT_NEAR (buffer.getSample (1, 240), 1.0f, 1e-6);

    // New settings reach it through the processor.
    settings.delay.left = 20.0f;
    settings.delay.feedback = 0.0f;
    EXPECT_TRUE (processor.applySettings (settings));
    // Makes the new time jump. Without it the left time would glide from 480 towards 960 by at
    // most half a sample per sample, and the echo would not fall on sample 960.
    processor.reset();
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 960), 1.0f, 1e-6);
    EXPECT_EQ (buffer.getSample (0, 480), 0.0f);
}

// A new mix ramps over one block and lands: the plain form on a straight line between dry and wet, mode
// 1 along its equal-power gains, modes 3 to 5 with their output gain after the mix.
TEST (OwnDelay, MixRampsOverOneBlockInEachForm)
{
    struct Case
    {
        const char* name;
        int mode;
        float mix, outputLevel;
        double dryAfter; // the gain of the dry input once the new mix is reached
    };
    // The dry gain of mode 1 at half mix, 0.7071, where the straight-line forms have 0.5.
    const double equalPowerHalf = std::cos (0.5 * std::numbers::pi / 2.0);
    const Case cases[] = {
        {"plain", 0, 0.5f, 1.0f, 0.5},
        {"plain with output gain", 0, 1.0f, 2.0f, 0.0},
        {"mode 1", 1, 0.5f, 1.0f, equalPowerHalf},
        {"mode 2", 2, 0.25f, 1.0f, 0.75},
        {"mode 3", 3, 1.0f, 2.0f, 0.0},
    };
    constexpr int block = 64;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 100 ms are 4800 samples and the test plays three blocks of 64, so no echo arrives before
        // it ends.
        auto settings = wetOnly (100, 100, 0);
        settings.delayMode = c.mode;
        settings.mix = 0.0f;
        settings.outputLevel = c.outputLevel;
        auto delay = preparedDelay (settings);
        Stereo ones (block);
        const auto playOnes = [&]
        {
            std::fill (ones.left.begin(), ones.left.end(), 1.0f);
            std::fill (ones.right.begin(), ones.right.end(), 1.0f);
            delay->process (ones.left.data(), ones.right.data(), block);
        };
        playOnes();
        // At mix 0 the dry input passes as it is, the output gain aside in the plain form.
        EXPECT_FLOAT_EQ (ones.left.back(), c.mode == 0 ? c.outputLevel : 1.0f);

        // The echoes are still silent (100 ms), so the output is the dry share alone.
        settings.mix = c.mix;
        delay->applySettings (settings);
        playOnes();
        // Modes 0 and 3 have their output gain in this stretch. For mode 3, which passed the input
        // at 1 while the mix was 0, the first sample of the ramp is expected at 2 x (1 - 1/64) =
        // 1.969.
        const double output = c.mode == 0 || c.mode == 3 ? c.outputLevel : 1.0;
        for (int i = 0; i < block; ++i)
        {
            const double share = double (i + 1) / block;
            // The dry gain itself moves on a straight line between its two end values, in mode 1
            // too: halfway, at i = 31, that mode stands at 1 + (0.7071 - 1) x 0.5 = 0.854.
            ASSERT_NEAR (ones.left[size_t (i)], output * (1.0 + (c.dryAfter - 1.0) * share), 1e-5) << i;
        }
        playOnes();
        EXPECT_NEAR (ones.left.front(), output * c.dryAfter, 1e-6);
    }
}

// The character form's DC cut at the end of the loop: a step into the line comes back as R^(k + 1)
// with R = exp (-2 pi f / rate), so nothing steady builds up in the loop.
TEST (OwnDelay, CharacterLoopCutsDc)
{
    auto settings = wetOnly (10, 10, 0);
    settings.delayMode = 2;
    settings.feedbackDcCut = 50.0f;
    auto delay = preparedDelay (settings);
    Stereo step (4800);
    std::fill (step.left.begin(), step.left.end(), 1.0f);
    std::fill (step.right.begin(), step.right.end(), 1.0f);
    play (*delay, step);
    // About 0.9935 for 50 Hz, so the step has dropped to 1/e after roughly 153 samples.
    const double r = std::exp (-2.0 * std::numbers::pi * 50.0 / rate);
    EXPECT_EQ (step.left[479], 0.0f);
    // The first echo sample is already R and not 1, hence k + 1. The feedback is 0, so the cut
    // acts on what is written into the line and shows in the first echo.
    for (int k = 0; k < 4800 - 480; k += 37)
        ASSERT_NEAR (step.left[size_t (480 + k)], std::pow (r, k + 1), 1e-4) << k;
}

// The ducking follows the input only while it plays: switched on again, by its own amount or with the
// plain form, it starts from the input now, not from the level it last heard.
TEST (OwnDelay, DuckingSwitchedOnAgainStartsFromTheInputNow)
{
    struct Case
    {
        const char* name;
        // The change that stops the ducking for a while, made on a copy of the ducking settings.
        // The character form leaves duckAmount at 10 but does not duck.
        std::function<void (DelayBlock&)> off;
    };
    const Case cases[] = {{"its amount set to 0", [] (DelayBlock& s) { s.duckAmount = 0.0f; }},
                          {"the character form between", [] (DelayBlock& s) { s.delayMode = 2; }}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto ducking = wetOnly (500, 500, 0);
        ducking.duckAmount = 10.0f;
        auto delay = preparedDelay (ducking);
        Stereo loud (24000);
        std::fill (loud.left.begin(), loud.left.end(), 0.2f);
        std::fill (loud.right.begin(), loud.right.end(), 0.2f);
        play (*delay, loud);

        // Without ducking the lines fill with a steady 0.3 ...
        auto off = ducking;
        c.off (off);
        delay->applySettings (off);
        // Exactly one delay length of 500 ms, so that the echoes read afterwards begin with the
        // first of these samples.
        Stereo filling (24000);
        std::fill (filling.left.begin(), filling.left.end(), 0.3f);
        std::fill (filling.right.begin(), filling.right.end(), 0.3f);
        play (*delay, filling);

        // ... whose echoes, with ducking back and no input, nothing lowers.
        delay->applySettings (ducking);
        Stereo echoes (4800);
        play (*delay, echoes);
        // An envelope still at 0.2 from before would, times 10, take the first echoes away
        // completely. Exact equality with 0.3 shows that not even a small rest of it is left.
        for (const auto* side : {&echoes.left, &echoes.right})
            EXPECT_TRUE (std::all_of (side->begin(), side->end(), [] (float x) { return x == 0.3f; }));
    }
}
