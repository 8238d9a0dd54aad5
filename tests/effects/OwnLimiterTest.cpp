/*
 * Checks a stereo limiter by its output, by its reductionFactor and by the curve its graph draws.
 * The factor is 1 when nothing is limited; a loud sample pulls it down and the release brings it
 * back, so the helpers time a release by counting silent samples until the factor is 1 again.
 * Several tests use one limiter twice, after another prepare or after a stage was switched off and
 * on, since a held factor, peak or filter state could leak into the later part. The graph must
 * agree with the sound for odd settings as well.
 */
#include "effects/OwnLimiter.h"
#include "effects/DspBasics.h"
#include "tests/support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double limiterRate = 48000.0;
constexpr float limiterNaN = std::numeric_limits<float>::quiet_NaN();

float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

// Unlike a probe for the last value, play returns the whole left output, so tests can look at the
// first sample with front() or at the settled one with back().
struct LimiterRig
{
    explicit LimiterRig (const LimiterBlock& block, double rate = limiterRate)
    {
        limiter.applySettings (block);
        limiter.prepare (rate);
    }

    // Plays n samples of a steady value on both sides; the outputs of the left side.
    std::vector<float> play (float x, int n, int blockSize = 64)
    {
        std::vector<float> left (size_t (n), x), right (size_t (n), x);
        for (int start = 0; start < n; start += blockSize)
            limiter.process (left.data() + start, right.data() + start, std::min (blockSize, n - start));
        return left;
    }

    OwnLimiter limiter;
};

// Samples until the gain factor of a prepared limiter has come back to 1 after one sample that pulled
// it to 0.5.
int releaseSamplesOf (OwnLimiter& limiter, float ceilingDb)
{
    // The ceiling is held within -60 to 0 dB, with 0 for a value that is not a number. Twice that
    // gain needs a factor of exactly one half.
    float l = 2.0f * dbToGain (limitOr (ceilingDb, -60.0f, 0.0f, 0.0f)), r = l;
    limiter.process (&l, &r, 1);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns int.
    EXPECT_NEAR (limiter.reductionFactor(), 0.5f, 1e-4f);
    // Up to a minute of silence. The longest case, a release of 5 s, needs about 2.6 million
    // samples and fits within these 2.88 million. The test for exactly 1 relies on the factor
    // being set to 1 once it is close.
    for (int n = 1; n < 48000 * 60; ++n)
    {
        l = r = 0.0f;
        limiter.process (&l, &r, 1);
        if (limiter.reductionFactor() == 1.0f)
            return n;
    }
    return -1;
}

int releaseSamples (const LimiterBlock& block)
{
    // A fresh limiter for each measurement, so the result depends on the settings alone.
    LimiterRig rig (block);
    return releaseSamplesOf (rig.limiter, block.ceiling);
}
} // namespace

TEST (OwnLimiterKernel, PeaksComeOutAtTheCeilingAndNothingAbove)
{
    LimiterBlock s;
    s.ceiling = -6.0f;
    s.gain = 12.0f;
    LimiterRig rig (s);
    std::vector<float> left (4800), right (4800);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = float (0.9 * std::sin (0.07 * double (i)));
        right[i] = float (0.5 * std::sin (0.11 * double (i)));
    }
    // 12 dB is a factor of 3.98, so the left peaks would reach about 3.58 and the right ones 1.99
    // against a ceiling of 0.501. Both sides need limiting, and no sample may pass the ceiling
    // even by rounding.
    rig.limiter.process (left.data(), right.data(), int (left.size()));
    const float ceiling = dbToGain (-6.0f);
    float highest = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        highest = std::max ({highest, std::abs (left[i]), std::abs (right[i])});
    EXPECT_LE (highest, ceiling);
    EXPECT_NEAR (highest, ceiling, 1e-5f) << "limited peaks sit exactly at the ceiling";

    auto steady = rig.play (1.0f, 64);
    EXPECT_FLOAT_EQ (steady.back(), ceiling);
}

TEST (OwnLimiterKernel, ReleaseTimesTable)
{
    // D runs from 0.5 back to 1 with D += (1 - D) c, c = 1 - exp (-1 / (t x rate)): 1 - D shrinks by
    // exp (-1 / (t x rate)) a sample and passes 1e-5 after ln (0.5 / 1e-5) x t x rate samples.
    auto samplesFor = [] (double seconds) { return std::ceil (std::log (0.5 / 1e-5) * seconds * limiterRate); };
    struct Case
    {
        const char* what;
        float release;
        double expected;
    } const cases[] = {
        {"100 ms", 100.0f, samplesFor (0.1)},
        {"not a number is 100 ms", limiterNaN, samplesFor (0.1)},
        {"0 ms is 0.01 ms", 0.0f, samplesFor (0.00001)},
        {"10 s is 5 s", 10000.0f, samplesFor (5.0)},
    };
    // ln (50000) is about 10.82, so 100 ms takes some 51900 samples and 0.01 ms only 6. The
    // tolerance therefore has a share of the count and two samples for the short case.
    for (const auto& c : cases)
    {
        LimiterBlock s;
        s.release = c.release;
        EXPECT_NEAR (releaseSamples (s), c.expected, c.expected * 0.01 + 2.0) << c.what;
    }
}

TEST (OwnLimiterKernel, PreparedAgainAtAnotherRateKeepsItsTimes)
{
    LimiterBlock s;
    s.release = 10.0f;
    LimiterRig rig (s);
    const int at48 = releaseSamplesOf (rig.limiter, s.ceiling);
    rig.limiter.prepare (96000.0);
    // The release is a time, so twice the rate needs twice the samples: about 5194 become 10388.
    // Coefficients left over from 48 kHz would give the same count again.
    EXPECT_NEAR (releaseSamplesOf (rig.limiter, s.ceiling), 2 * at48, 2);
    rig.limiter.prepare (0.0);
    EXPECT_EQ (releaseSamplesOf (rig.limiter, s.ceiling), at48) << "a rate of 0 plays as 48 kHz";
}

TEST (OwnLimiterKernel, ReleaseHoldAutoAndRate)
{
    LimiterBlock hold;
    hold.releaseHold = 50.0f;
    LimiterRig rig (hold);
    rig.play (2.0f, 1, 1);
    const float held = rig.limiter.reductionFactor();
    // 50 ms are 2400 samples. After 2399 the factor must be bit for bit what it was, and two more
    // carry it past the hold.
    rig.play (0.0f, 2399, 1);
    EXPECT_EQ (rig.limiter.reductionFactor(), held) << "no rise within 50 ms of the last limited sample";
    rig.play (0.0f, 2, 1);
    EXPECT_GT (rig.limiter.reductionFactor(), held);

    LimiterBlock automatic;
    automatic.auto_ = true;
    automatic.release = 1.0f;
    const int autoSamples = releaseSamples (automatic);
    // Same count with both options set shows that the automatic release takes precedence over
    // them.
    automatic.logRelease = true;
    automatic.releaseRate = 100000.0f;
    EXPECT_EQ (releaseSamples (automatic), autoSamples) << "auto ignores the log release and the rate";
    LimiterBlock fixed;
    fixed.release = 1.0f;
    // A fixed release of 1 ms takes about 520 samples, so the automatic one must need more than
    // 5200.
    EXPECT_GT (autoSamples, 10 * releaseSamples (fixed)) << "auto releases far slower than the 1 ms it ignores";

    LimiterBlock rate;
    rate.releaseRate = 60.0f; // 6 dB back in 100 ms
    // Half the level is 6.0206 dB; at 60 dB a second that takes 0.1003 s, or about 4816 samples.
    EXPECT_NEAR (releaseSamples (rate), 0.1 * limiterRate * 6.0206 / 6.0, 30.0);

    LimiterBlock logarithmic;
    logarithmic.logRelease = true;
    // Asks only that the logarithmic release reaches 1 at all: the helper gives -1 if it does not.
    EXPECT_GT (releaseSamples (logarithmic), 0);
}

TEST (OwnLimiterKernel, PassThroughLowCutsAndSoftClip)
{
    LimiterBlock pass;
    pass.passThrough = true;
    pass.gain = 24.0f;
    LimiterRig through (pass);
    float l[3] = {0.9f, limiterNaN, -0.7f}, r[3] = {std::numeric_limits<float>::infinity(), 0.5f, 0.1f};
    // Passing through skips gain and ceiling but still turns broken samples into 0.
    through.limiter.process (l, r, 3);
    EXPECT_EQ (l[0], 0.9f);
    EXPECT_EQ (l[1], 0.0f);
    EXPECT_EQ (r[0], 0.0f);
    EXPECT_EQ (r[2], 0.1f) << "gain ignored";

    // A steady value through the low cut dies away; the second stage alone does nothing.
    LimiterBlock cut;
    cut.ceiling = 0.0f;
    cut.lowCut = 100.0f;
    LimiterRig cutRig (cut);
    EXPECT_LT (std::abs (cutRig.play (0.5f, 4800).back()), 1e-4f);
    LimiterBlock secondOnly;
    secondOnly.ceiling = 0.0f;
    // lowCut2 adds to the first cut and has no effect while lowCut is off, so the steady 0.5
    // stays.
    secondOnly.lowCut2 = 100.0f;
    LimiterRig secondRig (secondOnly);
    EXPECT_FLOAT_EQ (secondRig.play (0.5f, 4800).back(), 0.5f);

    LimiterBlock soft;
    soft.ceiling = 0.0f;
    soft.softClip = 1.0f;
    LimiterRig softRig (soft);
    // With an amount of 1 the value x becomes x / (1 + x): 0.5 / 1.5 = 0.333. The graph must draw
    // the same, -6.02 dB in and -9.54 dB out.
    EXPECT_NEAR (softRig.play (0.5f, 64).back(), 0.5f / 1.5f, 1e-6f);
    EXPECT_NEAR (limiterGraphCurve (20.0 * std::log10 (0.5), soft), 20.0 * std::log10 (0.5 / 1.5), 1e-5);
}

TEST (OwnLimiterGraph, CurveAndCeiling)
{
    LimiterBlock s;
    s.gain = 6.0f;
    s.ceiling = -3.0f;
    // Gain first, then the ceiling: -20 + 6 = -14 stays, while -5 + 6 = 1 is cut to -3.
    EXPECT_DOUBLE_EQ (limiterGraphCurve (-20.0, s), -14.0);
    EXPECT_DOUBLE_EQ (limiterGraphCurve (-5.0, s), -3.0);
    EXPECT_DOUBLE_EQ (limiterCeilingDb (s), -3.0);
    s.ceiling = limiterNaN;
    s.gain = 100.0f;
    EXPECT_DOUBLE_EQ (limiterCeilingDb (s), 0.0);
    // The gain of 100 dB is held at 48, so -60 comes out at -12.
    EXPECT_DOUBLE_EQ (limiterGraphCurve (-60.0, s), -12.0) << "gain used within 48 dB";
    s.ceiling = -80.0f;
    EXPECT_DOUBLE_EQ (limiterCeilingDb (s), -60.0);
}

// A soft-clip amount that is no finite number plays no soft clip, and the graph draws none either.
TEST (OwnLimiterGraph, DrawsTheSoftClipThatPlays)
{
    for (const float amount : {std::numeric_limits<float>::infinity(), limiterNaN, 1.0f, 30.0f})
    {
        LimiterBlock s;
        s.ceiling = 0.0f;
        s.softClip = amount;
        LimiterRig rig (s);
        // Infinity and not a number must both give the plain -6.02 dB, an amount of 1 the -9.54 dB
        // of the curve above.
        const double heard = 20.0 * std::log10 (double (rig.play (0.5f, 64).back()));
        EXPECT_NEAR (limiterGraphCurve (20.0 * std::log10 (0.5), s), heard, 1e-4) << amount;
    }
}

TEST (OwnLimiterKernel, ZerosKeepTheFactorUntilReleaseAndNoAllocation)
{
    LimiterBlock s;
    s.peakWindow = 10.0f;
    s.lowCut = 20.0f;
    s.lowCut2 = 40.0f;
    LimiterRig rig (s, 800.0);
    float beforeReset = 1.0f;
    std::vector<float> left (256), right (256);
    {
        quorlin::tolven::test::AudioThreadAllocations::reset();
        quorlin::tolven::test::AudioThreadAllocations::Scope audio;
        // First broken input, then a level to limit, then silence too short for a full release.
        // The factor is read before reset, which sets it back to 1.
        for (float x : {limiterNaN, 3.0f, 0.0f})
        {
            std::fill (left.begin(), left.end(), x);
            std::fill (right.begin(), right.end(), x);
            rig.limiter.process (left.data(), right.data(), 256);
        }
        beforeReset = rig.limiter.reductionFactor();
        rig.limiter.reset();
    }
    EXPECT_EQ (quorlin::tolven::test::AudioThreadAllocations::allocations(), 0);
    EXPECT_LT (beforeReset, 1.0f) << "256 zeros have not released it yet";
    EXPECT_EQ (rig.limiter.reductionFactor(), 1.0f);
}

TEST (OwnLimiterKernel, ComesBackFromPassingThroughOrALowCutOffWithNothingHeld)
{
    // Limited hard, then passed through: back again, a quiet input is not held down.
    LimiterBlock s;
    s.gain = 24.0f;
    s.ceiling = -20.0f;
    LimiterRig rig (s);
    rig.play (0.5f, 4800);
    s.passThrough = true;
    rig.limiter.applySettings (s);
    EXPECT_EQ (rig.play (0.5f, 64).back(), 0.5f);
    s.passThrough = false;
    rig.limiter.applySettings (s);
    // 0.5 with 24 dB of gain had pulled the factor to about 0.013. Now 0.001 x 15.85 = 0.016 lies
    // under the ceiling of 0.1, so the first sample must already play unreduced.
    EXPECT_NEAR (rig.play (0.001f, 1, 1).front(), 0.001f * dbToGain (24.0f), 1e-6f);

    // A low cut switched off and on again starts from silence.
    LimiterBlock cut;
    cut.lowCut = 100.0f;
    LimiterRig cutRig (cut);
    cutRig.play (0.5f, 4800);
    cut.lowCut = 0.0f;
    cutRig.limiter.applySettings (cut);
    cutRig.play (0.5f, 64);
    cut.lowCut = 100.0f;
    cutRig.limiter.applySettings (cut);
    // Silence in must give silence out at once. A cut that still remembered the 0.5 would answer
    // the step down to 0.
    EXPECT_EQ (cutRig.play (0.0f, 1, 1).front(), 0.0f);
}

TEST (OwnLimiterKernel, APeakWindowSwitchedOnAgainHoldsNoOldPeak)
{
    LimiterBlock s;
    s.ceiling = -20.0f;
    s.release = 1.0f;
    s.peakWindow = 1000.0f;
    LimiterRig rig (s);
    rig.play (1.0f, 96000); // the window holds a peak of 1

    s.peakWindow = 0.0f;
    rig.limiter.applySettings (s);
    rig.play (0.01f, 64);
    // The window lasts a second, so an old peak of 1 would still count after 50 ms and hold the
    // output at a tenth, 0.001 instead of 0.01. The release of 1 ms is short enough not to matter.
    s.peakWindow = 1000.0f;
    rig.limiter.applySettings (s);
    // 50 ms later a quiet input far under the ceiling plays at its level again.
    EXPECT_NEAR (rig.play (0.01f, 2400).back(), 0.01f, 1e-4f);
}

TEST (OwnLimiterKernel, AutomaticReleaseSwitchedOnAgainStartsFast)
{
    LimiterBlock s;
    s.auto_ = true;
    s.release = 1.0f;
    LimiterRig rig (s);
    rig.play (2.0f, 96000); // long limiting slows the automatic release towards 500 ms

    s.auto_ = false;
    rig.limiter.applySettings (s);
    // The fixed release of 1 ms brings the factor back to 1 well within these 4800 samples, as the
    // measurement below needs.
    rig.play (0.0f, 4800);
    s.auto_ = true;
    rig.limiter.applySettings (s);
    rig.play (0.0f, 1);
    // After an isolated peak it releases as a fresh limiter does, not at the slow end.
    EXPECT_EQ (releaseSamplesOf (rig.limiter, s.ceiling), releaseSamples (s));
}
