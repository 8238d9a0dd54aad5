/*
 * Feeds estimatePitch with synthesised tones, noise and broken input, and noteOf with a table of
 * frequencies, and checks what comes back. Plain tones come from sine(), and pitch errors are
 * judged in cents by centsBetween(), so one tolerance is equally strict at 66 Hz and at 1046.5 Hz.
 * Within a test one PitchScratch serves call after call, so an answer that depended on what an
 * earlier call left there would show up as a failure.
 */
#include "engine/PitchEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{

// The phase is worked out in double from i each time, so no error adds up along the buffer. The
// RMS is about amplitude / sqrt (2), 0.21 for the default 0.3; the cases near the quietest level
// multiply by sqrt (2) to set the RMS directly.
std::vector<float> sine (double hz, double rate, int n, float amplitude = 0.3f)
{
    std::vector<float> samples ((size_t)n);
    for (int i = 0; i < n; ++i)
        samples[(size_t)i] = amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return samples;
}

double centsBetween (double hz, double reference)
{
    // An octave is 1200 cents, so 220 against 110 gives 1200, and 1 cent at 110 Hz is about 0.06
    // Hz. A frequency of 0, which a miss returns, gives minus infinity and so fails a nearness
    // check.
    return 1200.0 * std::log2 (hz / reference);
}

TEST (PitchEstimate, FindsTheSelfCheckToneAndNamesIt)
{
    PitchScratch scratch;
    const auto tone = sine (110.0, 24000.0, 2048);
    const auto estimate = estimatePitch (scratch, tone.data(), 2048, 24000.0);
    ASSERT_TRUE (estimate.found);
    EXPECT_NEAR (centsBetween (estimate.hz, 110.0), 0.0, 1.0);
    EXPECT_GT (estimate.clarity, 0.99);

    const auto note = noteOf (estimate.hz, 440.0);
    EXPECT_EQ (note.name, "A");
    EXPECT_EQ (note.octave, 2);
    EXPECT_NEAR (note.cents, 0.0, 1.0);
}

TEST (PitchEstimate, FindsSinesAcrossTheTunersRangeWithinACent)
{
    PitchScratch scratch; // reused: a grown scratch must not change the answers
    for (const double rate : {22050.0, 24000.0})
        for (const double hz : {66.0, 82.41, 98.0, 146.83, 196.0, 261.63, 329.63, 440.0, 587.33, 783.99, 1046.5})
        {
            SCOPED_TRACE (juce::String (hz) + " Hz at " + juce::String (rate));
            const auto tone = sine (hz, rate, 2048);
            const auto estimate = estimatePitch (scratch, tone.data(), 2048, rate);
            ASSERT_TRUE (estimate.found);
            EXPECT_NEAR (centsBetween (estimate.hz, hz), 0.0, 1.0);
        }
}

TEST (PitchEstimate, FindsNothingWhereThereIsNoClearPitch)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fixed seed gives the same noise in every run, so this case can't pass once and fail the
    // next time.
    juce::Random random (15);
    std::vector<float> noise (2048);
    for (auto& sample : noise)
        sample = random.nextFloat() * 0.6f - 0.3f;
    const std::vector<float> silence (2048, 0.0f);
    const std::vector<float> offset (2048, 0.5f); // a constant is removed with the mean
    const std::vector<float> notFinite (2048, std::numeric_limits<float>::infinity());
    auto nanTone = sine (440.0, 24000.0, 2048);
    for (auto& sample : nanTone)
        sample = (float)nan;

    struct Case
    {
        const char* what;
        std::vector<float> samples;
        double rate;
    };
    // Several cases sit just outside a limit. 1000 Hz passes with 64 samples in the next test, so
    // 63 fail by length alone. 500 Hz at 22050 repeats after 44.1 samples, past the longest lag of
    // 32. An RMS of 0.0009 is refused here, while 0.00102 is accepted below.
    const Case cases[] = {
        {"white noise", noise, 24000.0},
        {"silence", silence, 24000.0},
        {"a constant", offset, 24000.0},
        {"infinite samples only", notFinite, 24000.0},
        {"NaN samples only", nanTone, 24000.0},
        {"63 samples", sine (1000.0, 22050.0, 63), 22050.0},
        {"a rate of 0", sine (440.0, 24000.0, 2048), 0.0},
        {"a NaN rate", sine (440.0, 24000.0, 2048), nan},
        {"RMS 0.0009", sine (440.0, 24000.0, 2048, 0.0009f * std::sqrt (2.0f)), 24000.0},
        {"64 samples of 500 Hz (lags 20..32 only)", sine (500.0, 22050.0, 64), 22050.0},
        {"40 Hz, below the range", sine (40.0, 24000.0, 4096), 24000.0},
    };
    PitchScratch scratch;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto estimate = estimatePitch (scratch, c.samples.data(), (int)c.samples.size(), c.rate);
        EXPECT_FALSE (estimate.found);
        // A miss must give exact zeros, not a half-finished estimate.
        EXPECT_EQ (estimate.hz, 0.0);
        EXPECT_EQ (estimate.clarity, 0.0);
    }
    EXPECT_FALSE (estimatePitch (scratch, nullptr, 2048, 24000.0).found);
}

TEST (PitchEstimate, TheShortestAndQuietestInputsThatPass)
{
    PitchScratch scratch;
    const auto short1000 = sine (1000.0, 22050.0, 64);
    const auto shortFound = estimatePitch (scratch, short1000.data(), 64, 22050.0);
    ASSERT_TRUE (shortFound.found);
    // 64 samples hold fewer than three periods of 22.05 samples, so the tolerance is 10 Hz, about
    // 17 cents, instead of 1 cent.
    EXPECT_NEAR (shortFound.hz, 1000.0, 10.0);

    const auto quiet = sine (440.0, 24000.0, 2048, 0.00102f * std::sqrt (2.0f));
    EXPECT_TRUE (estimatePitch (scratch, quiet.data(), 2048, 24000.0).found);
}

TEST (PitchEstimate, TakesTheFirstRepeatThatReachesNineTenthsOfTheBest)
{
    // f plus a louder 2f: at half the period f's part is inverted and 2f's is not, so the first
    // key maximum stands at (a² - 1) / (a² + 1) of the one a full period later.
    struct Case
    {
        float octaveAbove; // a
        double found;      // Hz
    };
    // With 3 the maximum at half the period is passed over and the full period wins, 110 Hz. With
    // 5 the earlier one is high enough and is taken, 220 Hz.
    const Case cases[] = {{3.0f, 110.0}, {5.0f, 220.0}}; // 0.8 falls short of 0.9, 0.92 reaches it
    PitchScratch scratch;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.octaveAbove);
        std::vector<float> samples (2048);
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const double phase = 2.0 * juce::MathConstants<double>::pi * 110.0 * (double)i / 24000.0;
            samples[i] = 0.05f * (float)(std::sin (phase) + c.octaveAbove * std::sin (2.0 * phase));
        }
        const auto estimate = estimatePitch (scratch, samples.data(), 2048, 24000.0);
        ASSERT_TRUE (estimate.found);
        EXPECT_NEAR (centsBetween (estimate.hz, c.found), 0.0, 1.0);
    }
}

TEST (PitchEstimate, ReadsOnlyTheSamplesItIsGiven)
{
    // What lies after the n samples must change nothing: a loud other tone and NaNs follow.
    const auto tone = sine (220.0, 24000.0, 1024);
    auto padded = tone;
    const auto other = sine (700.0, 24000.0, 1024, 0.9f);
    padded.insert (padded.end(), other.begin(), other.end());
    padded.push_back (std::numeric_limits<float>::quiet_NaN());

    PitchScratch scratch;
    const auto alone = estimatePitch (scratch, tone.data(), 1024, 24000.0);
    const auto followed = estimatePitch (scratch, padded.data(), 1024, 24000.0);
    ASSERT_TRUE (alone.found);
    // Exact equality is meant: both calls get the same 1024 samples, so the slightest difference
    // shows that something past them was read.
    EXPECT_EQ (alone.hz, followed.hz);
    EXPECT_EQ (alone.clarity, followed.clarity);

    // Samples that are not finite count as 0 and leave the rest found.
    auto spoiled = tone;
    spoiled[100] = std::numeric_limits<float>::infinity();
    EXPECT_NEAR (centsBetween (estimatePitch (scratch, spoiled.data(), 1024, 24000.0).hz, 220.0), 0.0, 5.0);
}

TEST (PitchEstimate, NamesNotesOctavesAndCents)
{
    struct Case
    {
        double hz, reference;
        const char* name;
        int octave;
        double cents;
    };
    // The octave number changes at C, so 15.4339 Hz, a semitone below C 0, is B -1. A frequency or
    // reference that is 0 or negative has no logarithm to take, and gives an empty name, octave 4
    // and 0 cents.
    const Case cases[] = {
        {440.0, 440.0, "A", 4, 0.0},   {440.0, 442.0, "A", 4, -7.85},  {466.16, 440.0, "A#", 4, 0.0},
        {261.63, 440.0, "C", 4, 0.0},  {110.0, 440.0, "A", 2, 0.0},    {65.41, 440.0, "C", 2, 0.0},
        {246.94, 440.0, "B", 3, 0.0},  {1046.5, 440.0, "C", 6, 0.0},   {27.5, 440.0, "A", 0, 0.0},
        {16.3516, 440.0, "C", 0, 0.0}, {15.4339, 440.0, "B", -1, 0.0}, {0.0, 440.0, "", 4, 0.0},
        {440.0, 0.0, "", 4, 0.0},      {-5.0, 440.0, "", 4, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz at " + juce::String (c.reference));
        const auto note = noteOf (c.hz, c.reference);
        EXPECT_EQ (note.name, c.name);
        EXPECT_EQ (note.octave, c.octave);
        // The table's frequencies are rounded: 65.41 Hz stands almost 0.1 cents above the exact C,
        // so a tighter tolerance would fail there.
        EXPECT_NEAR (note.cents, c.cents, 0.1);
    }
}

} // namespace
