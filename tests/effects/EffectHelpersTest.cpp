/*
 * These tests check the delay, compressor curve, cut filter, crossover, reverb and feedback
 * helpers by number. The filter tests let a helper choose type, frequency and Q, then design the
 * same section directly with designSection and compare the five coefficients, so they pin the
 * choice and leave the design formula to other tests. Curve and level tests compare with values
 * worked out by hand. Where a helper has a drawn and a played form, both are evaluated at the same
 * frequency and must agree. The tests share no state beyond the constants and small builders at
 * the top.
 */
#include "effects/EffectHelpers.h"
#include "effects/CrossoverFilter.h"
#include "effects/FeedbackStage.h"
#include "effects/FilterBands.h"
#include "effects/SectionDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

namespace
{
// The cutoff limits in these tests follow from this rate: 0.45 x 48000 = 21600 Hz, so 21599 Hz
// counts as in use and 21600 Hz does not.
constexpr double rate = 48000.0;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The default tolerance is tight enough that a Q rounded differently in float already fails, so
// callers must round their expected values the way the helper does.
void expectSameCoefficients (const BiquadSection& s, const BiquadSection& t, double tolerance = 1e-12)
{
    EXPECT_NEAR (s.b0, t.b0, tolerance);
    EXPECT_NEAR (s.b1, t.b1, tolerance);
    EXPECT_NEAR (s.b2, t.b2, tolerance);
    EXPECT_NEAR (s.a1, t.a1, tolerance);
    EXPECT_NEAR (s.a2, t.a2, tolerance);
}
} // namespace

namespace
{
// A q left at 0 means that no Q is given, and the helper then falls back to the one belonging to
// the mode.
DelayBlock delayWith (float lowCut, float highCut, int mode, float q = 0.0f)
{
    DelayBlock d;
    d.lowcut = lowCut;
    d.highcut = highCut;
    d.delayMode = mode;
    d.feedbackQ = q;
    return d;
}
} // namespace

TEST (DelayHelpers, CharacterFiltersInUseAndTheirQ)
{
    struct Case
    {
        const char* what;
        DelayBlock delay;
        bool lowOn, highOn;
        // Q the helper should settle on; it is not looked at when both filters are off.
        double expectedQ;
    };
    // The low cut has to lie above 10 Hz to count: 10.0 is off and 10.5 is on. A high cut of 0 is
    // off as well.
    const Case cases[] = {
        {"nothing in use", delayWith (10.0f, 0.0f, 1), false, false, 0.0},
        {"both in use, the plain Q", delayWith (10.5f, 21599.0f, 1), true, true, double (0.70710677f)},
        {"a high cut at 0.45 x rate is off", delayWith (100.0f, 21600.0f, 3), true, false, double (0.70710677f)},
        {"mode 2 has its own Q", delayWith (100.0f, 5000.0f, 2), true, true, 0.5},
        {"a given Q is kept within 0.1 .. 10", delayWith (100.0f, 5000.0f, 2, 20.0f), true, true, 10.0},
        {"a Q that is not a number", delayWith (100.0f, 5000.0f, 5, notANumber), true, true, double (0.70710677f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BiquadSection first, second;
        // Both flags start as true so that the first case proves the helper clears them instead of
        // leaving them alone.
        bool firstOn = true, secondOn = true;
        designDelayFilters (c.delay, rate, first, second, firstOn, secondOn);
        EXPECT_EQ (firstOn, c.lowOn);
        EXPECT_EQ (secondOn, c.highOn);
        const EqBand plain;
        // The Q goes through float because the block stores it as one. 0.5 and 10 survive that
        // unchanged, while 0.7071 would not.
        const double q = double (float (c.expectedQ));
        // Type 0 is the high-pass behind the low cut and type 6 the low-pass behind the high cut.
        // A filter that is off has no coefficients worth comparing.
        if (c.lowOn)
            expectSameCoefficients (first, designSection (0, c.delay.lowcut, 0.0, q, rate, plain));
        if (c.highOn)
            expectSameCoefficients (second, designSection (6, c.delay.highcut, 0.0, q, rate, plain));
    }
}

TEST (DelayHelpers, ModeFourPlaysOneBandPass)
{
    BiquadSection first, second;
    // Each flag starts opposite to the expected result, so both must be written by the call.
    bool firstOn = false, secondOn = true;
    designDelayFilters (delayWith (200.0f, 0.0f, 4), rate, first, second, firstOn, secondOn);
    EXPECT_TRUE (firstOn);
    EXPECT_FALSE (secondOn);

    // With the high cut at 0 the upper edge becomes the 21600 Hz limit. The centre is the
    // geometric mean of the edges, and Q is centre over width: 2078.46 / (21600 - 200) = 0.0971.
    const double centre = std::sqrt (200.0 * 21600.0); // about 2078 Hz, Q about 0.097, raised to 0.1
    EXPECT_NEAR (centre, 2078.46, 0.01);
    // The centre is narrowed to float first, since the comparison at 1e-12 would notice the
    // difference from the double value.
    expectSameCoefficients (first, designSection (16, double (float (centre)), 0.0, 0.1, rate, EqBand{}));
    EXPECT_NEAR (delayFilterCurve (delayWith (200.0f, 0.0f, 4), std::log (centre), rate), 1.0, 1e-3)
        << "the band-pass peaks at 0 dB";

    // firstOn is still true from the call above, so this also shows that the flag is cleared.
    designDelayFilters (delayWith (0.0f, 0.0f, 4), rate, first, second, firstOn, secondOn);
    EXPECT_FALSE (firstOn) << "neither cut in use: no band-pass";
    EXPECT_EQ (delayFilterCurve (delayWith (0.0f, 0.0f, 4), std::log (50.0), rate), 1.0);
}

TEST (DelayHelpers, FilterCurveIsTheProductOfTheSections)
{
    // Probing at the low cut's own corner gives that section's gain without computing it, namely
    // its Q of 0.7071. Just the high cut's response at 1000 Hz has to be evaluated, and the curve
    // must be the two linear gains multiplied.
    const auto delay = delayWith (1000.0f, 4000.0f, 1);
    BiquadSection first, second;
    bool firstOn = false, secondOn = false;
    designDelayFilters (delay, rate, first, second, firstOn, secondOn);
    double re = 0.0, im = 0.0;
    sectionResponse (second, 1000.0, rate, re, im);
    EXPECT_NEAR (delayFilterCurve (delay, std::log (1000.0), rate), double (0.70710677f) * std::hypot (re, im), 1e-6)
        << "a cookbook cut is Q at its corner";
}

TEST (DelayHelpers, WetLevelByMode)
{
    struct Case
    {
        int mode;
        float mix, level, wetLeft, wetRight;
        double left, right;
    };
    // Mode 0 multiplies mix by level and ignores the side levels: 0.5 x 2 = 1 although both sides
    // say 9. A level that is not a number counts as 1. Mode 1 follows a quarter sine of the mix
    // and mode 2 the bare mix, both without the level. Modes 3 and 5 multiply all three, as in 1 x
    // 0.5 x 0.8 = 0.4.
    const Case cases[] = {
        {0, 0.5f, 2.0f, 9.0f, 9.0f, 1.0, 1.0},
        {0, 0.5f, 9.0f, 1.0f, 1.0f, 2.0, 2.0}, // level kept within 0 .. 4
        {0, 0.5f, notANumber, 1.0f, 1.0f, 0.5, 0.5},
        {0, 1.5f, 1.0f, 1.0f, 1.0f, 1.0, 1.0}, // mix kept within 0 .. 1
        {1, 1.0f, 3.0f, 1.0f, 1.0f, 1.0, 1.0},
        {1, 0.5f, 3.0f, 1.0f, 1.0f, std::sin (M_PI / 2.0 * 0.5), std::sin (M_PI / 2.0 * 0.5)},
        {3, 0.5f, 2.0f, 0.25f, 0.75f, 0.25, 0.75},
        {5, 1.0f, 0.5f, 0.8f, 0.2f, 0.4, 0.1},
        {2, 0.3f, 4.0f, 4.0f, 4.0f, double (0.3f), double (0.3f)},
    };
    for (const auto& c : cases)
    {
        DelayBlock d;
        d.delayMode = c.mode;
        d.mix = c.mix;
        d.outputLevel = c.level;
        d.wetLeft = c.wetLeft;
        d.wetRight = c.wetRight;
        EXPECT_NEAR (delayWetLevel (d, 0), c.left, 1e-6) << "mode " << c.mode;
        EXPECT_NEAR (delayWetLevel (d, 1), c.right, 1e-6) << "mode " << c.mode;
    }
}

TEST (DelayHelpers, TapEchoes)
{
    // Each tap holds time in ms, level and pan. The wet levels passed below are 1.0 left and 0.5
    // right, so the centred third tap arrives at 0 dB on the left and -6.02 dB on the right.
    DelayBlock d;
    d.taps = 4;
    d.tap2 = {500.0f, 0.5f, -1.0f};          // panned fully left: no right echo (-1000 dB)
    d.tap3 = {notANumber, 1.0f, notANumber}; // plays 250 ms, centred
    d.tap4 = {9000.0f, 0.001f, 0.5f};        // kept at 4 s; -60 dB under the floor on the left

    // The vector already holds echoes, since the helper adds to it and must leave the whole list
    // sorted by time: the 250 ms tap ends up in front of these. At equal times left comes before
    // right.
    std::vector<DelayEcho> echoes = {{375.0, 0, -6.0}, {375.0, 1, -6.0}}; // the first echoes
    addTapEchoes (d, rate, 1.0, 0.5, -40.0, echoes);

    struct Expected
    {
        double timeMs;
        int side;
        double levelDb;
    };
    const Expected expected[] = {
        {250.0, 0, 0.0},  {250.0, 1, 20.0 * std::log10 (0.5)}, {375.0, 0, -6.0},
        {375.0, 1, -6.0}, {500.0, 0, 20.0 * std::log10 (0.5)},
    };
    // The sizes must match before the loop, which indexes both lists together.
    ASSERT_EQ (echoes.size(), std::size (expected));
    for (size_t i = 0; i < echoes.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_NEAR (echoes[i].timeMs, expected[i].timeMs, 1e-9);
        EXPECT_EQ (echoes[i].side, expected[i].side);
        EXPECT_NEAR (echoes[i].levelDb, expected[i].levelDb, 1e-6);
    }

    d.taps = 1;
    std::vector<DelayEcho> none;
    addTapEchoes (d, rate, 1.0, 1.0, -100.0, none);
    EXPECT_TRUE (none.empty()) << "one tap is the first echo only";

    // A time that does not fall on a whole sample is shown where the float samples put it.
    d.taps = 2;
    // 333.3333 ms at 44100 Hz is about 14699.9985 samples, and float rounds that. The expected
    // value repeats the same conversion in the same order, which is why an exact comparison holds.
    d.tap2 = {333.3333f, 1.0f, 0.0f};
    std::vector<DelayEcho> odd;
    addTapEchoes (d, 44100.0, 1.0, 1.0, -100.0, odd);
    ASSERT_EQ (odd.size(), 2u);
    EXPECT_EQ (odd[0].timeMs, double (float (333.3333f / 1000.0 * 44100.0)) * 1000.0 / 44100.0);
}

TEST (EffectHelpers, LimitingCurve)
{
    EXPECT_EQ (limitingCurve (0.0f, -12.0f, 30.0f, 0.0f, 0.0f), -12.0f) << "ratio 30 is flat above the threshold";
    EXPECT_EQ (limitingCurve (12.0f, -12.0f, 40.0f, 0.0f, 0.5f), -12.0f);
    // A 6 dB knee around -12 starts at -15 dB, so -20 dB is still below it and passes unchanged.
    EXPECT_EQ (limitingCurve (-20.0f, -12.0f, 4.0f, 6.0f, 0.5f), -20.0f);
    // The input is 10 dB over, which ratio 2 turns into 5 dB. The factor bends that: atan(5 x 0.1)
    // / 0.1 = 4.64, giving about -15.36 dB.
    EXPECT_NEAR (limitingCurve (-10.0f, -20.0f, 2.0f, 0.0f, 0.1f), -20.0f + std::atan (0.5f) / 0.1f, 1e-5f);
    // The input sits at the knee's upper end, 3 dB over the threshold: -15 - 0.75 x 6 x 6 / 12 =
    // -17.25, the same as -18 + 3 / 4.
    EXPECT_NEAR (limitingCurve (-15.0f, -18.0f, 4.0f, 6.0f, 0.1f), -17.25f, 1e-5f) << "the knee ignores the factor";
    // Factor 0 gives the straight line, 8 dB over becoming 2 dB, and must not end in a division by
    // zero.
    EXPECT_NEAR (limitingCurve (-10.0f, -18.0f, 4.0f, 6.0f, 0.0f), -16.0f, 1e-5f);
}

TEST (EffectHelpers, CutFilter)
{
    BiquadSection first, second;
    // The return value is the number of sections designed; a frequency of 0 means no filter at
    // all.
    EXPECT_EQ (designCutFilter (true, 0.0f, rate, false, first, second), 0);
    EXPECT_EQ (designCutFilter (true, 22000.0f, rate, true, first, second), 0) << "asked to stay below 0.45 x rate";
    EXPECT_EQ (designCutFilter (true, 22000.0f, rate, false, first, second), 1);
    EXPECT_EQ (designCutFilter (true, 3000.0f, rate, true, first, second), 1);
    // This Q differs in its last digits from the 0.70710677f of the delay filters, and the
    // tolerance tells the two apart.
    expectSameCoefficients (first, designSection (6, 3000.0, 0.0, double (0.70710671f), rate, EqBand{}));

    // Both sections are read below, so the count has to hold first. Their gains in dB add up
    // because the sections run in series.
    ASSERT_EQ (designCutFilter (false, 80.0f, rate, true, first, second), 2);
    EXPECT_NEAR (sectionGainDb (first, 80.0, rate) + sectionGainDb (second, 80.0, rate), -3.0103, 1e-3)
        << "a 24 dB Butterworth high-pass";
}

TEST (EffectHelpers, CrossoverBandsSumFlat)
{
    for (bool steep : {false, true})
    {
        SCOPED_TRACE (steep ? "48 dB" : "24 dB");
        EqBlock eq;
        eq.steepCrossover = steep;
        for (double f : {40.0, 250.0, 400.0, 1000.0, 9000.0})
        {
            const auto low = crossoverResponse (eq, rate, f, 6, 400.0f);
            const auto high = crossoverResponse (eq, rate, f, 0, 400.0f);
            // The bands are added as complex numbers before the magnitude is taken. Two bands of
            // the right level but out of phase would fail here.
            EXPECT_NEAR (std::abs (low + high), 1.0, 1e-3) << f;
        }
        // Each band is at half amplitude at the crossover frequency, 20 log10(0.5) = -6.02 dB, and
        // two halves in phase make 1.
        EXPECT_NEAR (20.0 * std::log10 (std::abs (crossoverResponse (eq, rate, 400.0, 6, 400.0f))), -6.0206, 1e-3);

        // What the filter plays is what the page draws.
        CrossoverFilter filter;
        filter.design (steep, 6, 400.0f, rate);
        std::complex<double> played{1.0, 0.0};
        for (int i = 0; i < filter.sectionCount(); ++i)
        {
            double re = 0.0, im = 0.0;
            sectionResponse (filter.section (i), 1000.0, rate, re, im);
            played *= std::complex<double> (re, im);
        }
        // The difference is taken between complex values, so phase has to agree as well as level.
        EXPECT_NEAR (std::abs (played - crossoverResponse (eq, rate, 1000.0, 6, 400.0f)), 0.0, 1e-6);
    }
}

TEST (EffectHelpers, CrossoverRedesignKeepsItsState)
{
    CrossoverFilter filter;
    filter.design (true, 0, 500.0f, rate);
    // Impulses spaced five samples apart leave something in the filter memory of channel 0 to be
    // kept.
    for (int i = 0; i < 50; ++i)
        filter.process (i % 5 == 0 ? 1.0 : 0.0, 0);
    const double s = filter.section (3).s1[0];
    // Going through the gentler slope and back must not clear section 3, although a 24 dB slope
    // can do with two sections.
    filter.design (false, 0, 800.0f, rate);
    filter.design (true, 0, 900.0f, rate);
    EXPECT_EQ (filter.section (3).s1[0], s);
}

TEST (EffectHelpers, ReverbModelConstants)
{
    const auto plain = reverbModelConstants (1), second = reverbModelConstants (2);
    // Model 0 shares the decay offset of model 1.
    EXPECT_EQ (reverbModelConstants (0).decayOffset, plain.decayOffset);
    EXPECT_EQ (plain.wetLevel, 0.53f);
    EXPECT_EQ (second.wetLevel, 0.31f);
    EXPECT_EQ (plain.coreHighCut, 1000000.0);
    EXPECT_EQ (second.coreHighCut, 10000.0);
    EXPECT_EQ (second.earlyLevel, 1.65);
    EXPECT_EQ (plain.dampingFactor, 2.0);
    // The same 2.0 s plays as 1.86 s in model 1 and unchanged in model 2. This value is computed,
    // hence the tolerance, while the stored constants are compared exactly.
    EXPECT_NEAR (reverbModelDecay (plain, 2.0), 1.86, 1e-12);
    EXPECT_EQ (reverbModelDecay (second, 2.0), 2.0);
    EXPECT_EQ (reverbModelDecay (plain, 0.1), 0.1) << "never below 0.1 s";
}

TEST (EffectHelpers, FeedbackStage)
{
    FeedbackStage stage;
    stage.softClip = 3.0f;
    // The soft clip is x / sqrt(1 + c x^2): with c = 3 and x = 2 that is 2 / sqrt(13), about
    // 0.555.
    EXPECT_NEAR (stage.process (2.0), 2.0 / std::sqrt (13.0), 1e-12);

    FeedbackStage dc;
    dc.dcCoefficient = 0.995;
    double y = 0.0;
    // The step dies away by 0.995 per sample, so 20000 samples leave nothing measurable of it.
    for (int i = 0; i < 20000; ++i)
        y = dc.process (0.5);
    EXPECT_NEAR (y, 0.0, 1e-6) << "a constant is blocked";
    // The stored input feeds the next sample's difference. Were the NaN kept there, it would spoil
    // the output from then on.
    dc.process (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (dc.lastIn, 0.0) << "a non-finite input is stored as 0";

    FeedbackStage onePole;
    double low = 0.0;
    // The second argument is the low cut's coefficient and the third the high cut's, with 0
    // switching one off. At 0.01 the remaining error shrinks by 0.99 per sample, so 5000 samples
    // are ample.
    for (int i = 0; i < 5000; ++i)
        low = onePole.processOnePole (1.0, 0.0, 0.01);
    EXPECT_NEAR (low, 1.0, 1e-9) << "the high cut passes DC";
    for (int i = 0; i < 5000; ++i)
        low = onePole.processOnePole (1.0, 0.01, 0.0);
    EXPECT_NEAR (low, 0.0, 1e-9) << "the low cut removes it";
}
