/*
 * Checks the filter coefficients that designSection returns for a type number, frequency, gain, Q,
 * sample rate and the options of an EqBand. Plain designs are compared with worked values,
 * out-of-range inputs with the same call made at the limit, and the matched forms with the
 * analogue filter's levels and poles. The small helpers reduce a section either to five numbers or
 * to its linear gain at one frequency, and the tests share no state beyond constants.
 */
#include "effects/SectionDesign.h"
#include "effects/FilterBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;

// A section scaled so that a0 is 1. The tables fill it by position, so reordering the fields would
// shift the expected values without an error from the compiler.
struct Coefficients
{
    double b0, b1, b2, a1, a2;
};

void expectCoefficients (const BiquadSection& s, const Coefficients& e, double tolerance)
{
    EXPECT_NEAR (s.b0, e.b0, tolerance);
    EXPECT_NEAR (s.b1, e.b1, tolerance);
    EXPECT_NEAR (s.b2, e.b2, tolerance);
    EXPECT_NEAR (s.a1, e.a1, tolerance);
    EXPECT_NEAR (s.a2, e.a2, tolerance);
}

// 1e-15 leaves room for a few rounding steps on values up to 2, so this asks whether two calls
// reached the same design, not merely a similar one.
void expectSameCoefficients (const BiquadSection& s, const BiquadSection& t)
{
    expectCoefficients (s, {t.b0, t.b1, t.b2, t.a1, t.a2}, 1e-15);
}

double magnitude (const BiquadSection& s, double hz)
{
    double re = 0.0, im = 0.0;
    sectionResponse (s, hz, rate, re, im);
    return std::hypot (re, im);
}

struct FixedPoint
{
    const char* what;
    // As the rows use it: 0 high-pass, 2 low shelf, 3 bell, 4 notch, 5 high shelf, 6 low-pass, 8
    // and 9 first-order high-pass and low-pass, 12 and 14 the steep forms, 16 band-pass. The rows
    // for 17 and -1 expect a section that passes its input.
    int type;
    double hz, gainDb, q;
    Coefficients expected;
};

// Worked by hand: at a quarter of the rate cos w0 = 0 and sin w0 = 1, so the Butterworth sections
// are the textbook [0.2929, 0.5858, 0.2929] / [1, 0, 0.1716]; the rest from the cookbook formulas.
const FixedPoint fixedPoints[] = {
    {"Butterworth low-pass at rate/4", 6, 12000.0, 0.0, 0.7071068, {0.2928932, 0.5857864, 0.2928932, 0.0, 0.1715729}},
    {"Butterworth high-pass at rate/4", 0, 12000.0, 0.0, 0.7071068, {0.2928932, -0.5857864, 0.2928932, 0.0, 0.1715729}},
    {"notch at rate/4, Q 1", 4, 12000.0, 0.0, 1.0, {2.0 / 3.0, 0.0, 2.0 / 3.0, 0.0, 1.0 / 3.0}},
    {"band-pass at rate/4, Q 1", 16, 12000.0, 0.0, 1.0, {1.0 / 3.0, 0.0, -1.0 / 3.0, 0.0, 1.0 / 3.0}},
    {"first-order low-pass at rate/4", 9, 12000.0, 0.0, 0.7, {0.5, 0.5, 0.0, 0.0, 0.0}},
    {"first-order high-pass at rate/4", 8, 12000.0, 0.0, 0.7, {0.5, -0.5, 0.0, 0.0, 0.0}},
    {"first-order low-pass at 1 kHz", 9, 1000.0, 0.0, 0.7, {0.0615117685, 0.0615117685, 0.0, -0.876976463, 0.0}},
    {"bell 1 kHz +6 dB Q 1",
     3,
     1000.0,
     6.0,
     1.0,
     {1.04395308699, -1.89532072394, 0.86772228476, -1.89532072394, 0.91167537175}},
    {"low shelf 200 Hz +6 dB",
     2,
     200.0,
     6.0,
     0.7071068,
     {1.00644557769, -1.96861235312, 0.963120059242, -1.96885010819, 0.969327881862}},
    {"high shelf 5 kHz -4 dB Q 1",
     5,
     5000.0,
     -4.0,
     1.0,
     {0.690641959239, -0.773889452052, 0.345873861962, -1.30333631201, 0.565962681161}},
    {"steep types use the high-pass form",
     12,
     12000.0,
     0.0,
     0.7071068,
     {0.2928932, -0.5857864, 0.2928932, 0.0, 0.1715729}},
    {"steep types use the low-pass form",
     14,
     12000.0,
     0.0,
     0.7071068,
     {0.2928932, 0.5857864, 0.2928932, 0.0, 0.1715729}},
    {"type 17 passes", 17, 1000.0, 6.0, 1.0, {1.0, 0.0, 0.0, 0.0, 0.0}},
    {"a negative type passes", -1, 1000.0, 6.0, 1.0, {1.0, 0.0, 0.0, 0.0, 0.0}},
    {"a bell of 0 dB passes", 3, 3000.0, 0.0, 2.0, {}}, // checked as b == a below
};
} // namespace

TEST (DesignSection, FixedPointsMatchHandComputedValues)
{
    for (const auto& p : fixedPoints)
    {
        SCOPED_TRACE (p.what);
        const auto s = designSection (p.type, p.hz, p.gainDb, p.q, rate, EqBand{});
        // At 0 dB a bell's numerator equals its denominator, so the signal passes unchanged
        // whatever the coefficients are. The empty expected values of that row are not read.
        if (p.type == 3 && p.gainDb == 0.0)
        {
            EXPECT_DOUBLE_EQ (s.b0, 1.0);
            EXPECT_DOUBLE_EQ (s.b1, s.a1);
            EXPECT_DOUBLE_EQ (s.b2, s.a2);
            continue;
        }
        expectCoefficients (s, p.expected, 1e-7);
        EXPECT_EQ (s.s1[0], 0.0);
    }
}

// Each row designs once with the raw input and once with the value it is pulled to: 30000 Hz at a
// rate of 48000 becomes 0.49 x 48000 = 23520 Hz. Rates of 0 and 1000 both fall back to 48000, not
// to some lowest rate.
TEST (DesignSection, FrequencyQAndRateAreKeptInTheirRanges)
{
    const EqBand plain;
    struct Case
    {
        const char* what;
        int type;
        double hz, q, sampleRate;
        double sameHz, sameQ, sameRate;
    };
    const Case cases[] = {
        {"above 0.49 x rate", 6, 30000.0, 0.7, rate, 23520.0, 0.7, rate},
        {"below 10 Hz", 0, 5.0, 0.7, rate, 10.0, 0.7, rate},
        {"Q 0", 3, 1000.0, 0.0, rate, 1000.0, 0.1, rate},
        {"Q above 30", 16, 1000.0, 90.0, rate, 1000.0, 30.0, rate},
        {"a rate of 0", 6, 1000.0, 0.7, 0.0, 1000.0, 0.7, 48000.0},
        {"a rate of 1000", 6, 1000.0, 0.7, 1000.0, 1000.0, 0.7, 48000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        expectSameCoefficients (designSection (c.type, c.hz, 3.0, c.q, c.sampleRate, plain),
                                designSection (c.type, c.sameHz, 3.0, c.sameQ, c.sameRate, plain));
    }

    EqBand matched;
    matched.matched = true;
    // The limit is written as double (0.02f) because that float lies about 4.5e-10 below 0.02, a
    // gap the 1e-15 tolerance would not forgive.
    expectSameCoefficients (designSection (6, 1000.0, 0.0, 0.01, rate, matched),
                            designSection (6, 1000.0, 0.0, double (0.02f), rate, matched));
    EXPECT_GT (std::abs (designSection (6, 1000.0, 0.0, 0.05, rate, matched).a2 -
                         designSection (6, 1000.0, 0.0, 0.1, rate, matched).a2),
               1e-6)
        << "the matched forms go below Q 0.1";
}

TEST (DesignSection, ShelfQShapesTheSlopeButKeepsTheShelfLevels)
{
    for (int type : {2, 5})
    {
        SCOPED_TRACE (type);
        EqBand band;
        const auto plain = designSection (type, 1000.0, 9.0, 0.7, rate, band);
        band.shelfQ = 0.7f;
        // Q is passed as double (0.7f) so that it equals shelfQ exactly. The plain design used
        // 0.7, about 1.2e-8 away, hence the wider tolerance.
        expectCoefficients (designSection (type, 1000.0, 9.0, double (0.7f), rate, band),
                            {plain.b0, plain.b1, plain.b2, plain.a1, plain.a2}, 1e-7);

        band.shelfQ = 3.0f;
        const auto steep = designSection (type, 1000.0, 9.0, 0.7, rate, band);
        // A low shelf reaches its gain towards 0 Hz and a high shelf towards Nyquist at 24000 Hz,
        // so the two probe points swap with the type.
        const double shelfHz = type == 2 ? 1.0 : 23999.0, flatHz = type == 2 ? 23999.0 : 1.0;
        EXPECT_NEAR (sectionGainDb (steep, shelfHz, rate), 9.0, 0.01);
        EXPECT_NEAR (sectionGainDb (steep, flatHz, rate), 0.0, 0.01);
        // A cookbook shelf has half its gain in dB at its own frequency, 4.5 dB here, whatever its
        // Q. A shift of more than 0.1 dB therefore shows that shelfQ does more than take the place
        // of q.
        EXPECT_GT (std::abs (sectionGainDb (steep, 1000.0, rate) - sectionGainDb (plain, 1000.0, rate)), 0.1);
    }
}

TEST (DesignSection, MatchedFormsMeetTheAnalogueFilterWhereTheyShould)
{
    EqBand band;
    band.matched = true;
    const double fc = 5000.0, q = 1.3;

    // The analogue low-pass and high-pass: 1 in the pass band, Q at the corner, unlike the
    // cookbook's, which bends near Nyquist.
    const auto lowPass = designSection (6, fc, 0.0, q, rate, band);
    EXPECT_NEAR (magnitude (lowPass, 0.0), 1.0, 1e-9);
    EXPECT_NEAR (magnitude (lowPass, fc), q, 1e-9);
    // The bilinear low-pass gives b0 x (1 - 2 + 1) = 0 at Nyquist, so a level above 0 tells the
    // two forms apart.
    EXPECT_GT (magnitude (lowPass, rate / 2.0), 0.01) << "no zero at Nyquist";

    const auto highPass = designSection (0, fc, 0.0, q, rate, band);
    EXPECT_NEAR (magnitude (highPass, 0.0), 0.0, 1e-9);
    EXPECT_NEAR (magnitude (highPass, fc), q, 1e-9);

    const auto notch = designSection (4, fc, 0.0, 2.0, rate, band);
    EXPECT_NEAR (magnitude (notch, 0.0), 1.0, 1e-9);
    EXPECT_NEAR (magnitude (notch, fc), 0.0, 1e-9);

    const auto bandPass = designSection (16, fc, 0.0, 2.0, rate, band);
    EXPECT_NEAR (magnitude (bandPass, fc), 1.0, 1e-3);
    EXPECT_NEAR (magnitude (bandPass, 0.0), 0.0, 1e-9);

    // The same poles as the analogue filter: a1 and a2 from its damping.
    const double w0 = 2.0 * std::numbers::pi * fc / rate, zeta = 0.5 / q;
    // With Q 1.3 the damping zeta is 0.385 and the poles are a complex pair. Each analogue pole s
    // maps to exp (s / rate), so a2, their product, is exp (-0.503) = 0.604.
    EXPECT_NEAR (lowPass.a2, std::exp (-2.0 * zeta * w0), 1e-12);
    EXPECT_NEAR (lowPass.a1, -2.0 * std::exp (-zeta * w0) * std::cos (std::sqrt (1.0 - zeta * zeta) * w0), 1e-12);

    const auto overDamped = designSection (6, fc, 0.0, 0.3, rate, band);
    // A Q below 0.5 puts the damping above 1, here 1.667. The poles are then real, the square root
    // used above would be of a negative number, and cosh takes the place of cos.
    const double z = 0.5 / 0.3;
    EXPECT_NEAR (overDamped.a1, -2.0 * std::exp (-z * w0) * std::cosh (std::sqrt (z * z - 1.0) * w0), 1e-12);
    EXPECT_NEAR (magnitude (overDamped, 0.0), 1.0, 1e-9);

    // The matched flag leaves the shelves and the bell alone.
    expectSameCoefficients (designSection (3, fc, 6.0, 1.0, rate, band),
                            designSection (3, fc, 6.0, 1.0, rate, EqBand{}));
}

TEST (DesignSection, MatchedFirstOrderMeetsTheAnalogueLevelAtNyquist)
{
    EqBand band;
    band.matchedFirstOrder = true;
    // L is Nyquist over the corner, 24000 / 3000 = 8, so the analogue levels there are 1 / sqrt
    // (65) = 0.124 for the low-pass and 8 / sqrt (65) = 0.992 for the high-pass.
    const double fc = 3000.0, L = (rate / 2.0) / fc;

    const auto lowPass = designSection (9, fc, 0.0, 0.7, rate, band);
    EXPECT_NEAR (magnitude (lowPass, 0.0), 1.0, 1e-12);
    EXPECT_NEAR (magnitude (lowPass, rate / 2.0), 1.0 / std::sqrt (1.0 + L * L), 1e-12);
    EXPECT_NEAR (lowPass.a1, -std::exp (-2.0 * std::numbers::pi * fc / rate), 1e-15);

    const auto highPass = designSection (8, fc, 0.0, 0.7, rate, band);
    EXPECT_NEAR (magnitude (highPass, 0.0), 0.0, 1e-12);
    EXPECT_NEAR (magnitude (highPass, rate / 2.0), L / std::sqrt (1.0 + L * L), 1e-12);

    // The matched a1 is -exp (-0.393) = -0.6752. The bilinear one is -(1 - K) / (1 + K) = -0.6682
    // with K = tan (pi x 3000 / 48000), close but distinct.
    EXPECT_NE (designSection (9, fc, 0.0, 0.7, rate, EqBand{}).a1, lowPass.a1)
        << "without the flag the first-order sections are bilinear";
}
