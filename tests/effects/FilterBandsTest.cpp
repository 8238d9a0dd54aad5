/*
 * These tests pin how an equaliser band becomes a chain of one to four biquad sections. The
 * expected type, gain and Q of each section are written out and fed to designSection, and the
 * result must match what designBandSections produced from the band. Separate tests look at the
 * chain from outside, through its response in dB and through samples run through process.
 * Redesigning in place is covered too, because coefficients may change while the filter memory has
 * to stay.
 */
#include "effects/FilterBands.h"
#include "effects/SectionDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorlin::tolven;

namespace
{
constexpr double rate = 48000.0;

// The remaining fields keep their defaults. The cascade types bring their own Q values, so q
// matters just for the types that use the band's.
EqBand bandOf (int type, float hz, float q = 0.71f)
{
    EqBand band;
    band.on = true;
    band.type = type;
    band.hz = hz;
    band.q = q;
    return band;
}

// The band itself is handed on because designSection takes it next to the explicit type, gain and
// Q.
void expectDesignedAs (const BiquadSection& s, int type, double hz, double gainDb, double q, const EqBand& band)
{
    const auto e = designSection (type, hz, gainDb, q, rate, band);
    EXPECT_DOUBLE_EQ (s.b0, e.b0);
    EXPECT_DOUBLE_EQ (s.b1, e.b1);
    EXPECT_DOUBLE_EQ (s.b2, e.b2);
    EXPECT_DOUBLE_EQ (s.a1, e.a1);
    EXPECT_DOUBLE_EQ (s.a2, e.a2);
}

// Sections in series multiply their gains, which in dB is a sum.
double cascadeGainDb (const BiquadSection* sections, int count, double hz)
{
    double db = 0.0;
    for (int i = 0; i < count; ++i)
        db += sectionGainDb (sections[i], hz, rate);
    return db;
}
} // namespace

TEST (FilterBands, SectionCountsByType)
{
    // The index is the type. Numbers outside 0 .. 16 count as one section, as the two checks after
    // the loop show.
    const int expected[] = {1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 2, 3, 4, 2, 3, 4, 1};
    for (int type = 0; type <= 16; ++type)
        EXPECT_EQ (bandSectionCount (type), expected[type]) << type;
    EXPECT_EQ (bandSectionCount (17), 1);
    EXPECT_EQ (bandSectionCount (-3), 1);
}

TEST (FilterBands, EachTypeDesignsItsSectionsWithTheirQ)
{
    struct Case
    {
        int type;
        float qScale;
        std::vector<std::pair<int, double>> sections; // designed type and Q of each section
    };
    // qScale multiplies the Q of the second-order sections. Types 10 and 13 put a first-order
    // section in front (8 or 9), which keeps 0.7071068 whatever the scale: with 1.5 type 10 gives
    // 0.7071068 and 1.5.
    const double k = 1.5;
    // These are the Butterworth Q values 1 / (2 cos(angle)). Two sections use 22.5 and 67.5
    // degrees, giving 0.5412 and 1.3066; three use 15, 45 and 75 degrees.
    const Case cases[] = {
        {1, 1.0f, {{1, 0.5411961}, {1, 1.306563}}},
        {7, 1.5f, {{7, 0.5411961 * k}, {7, 1.306563 * k}}},
        {11, 1.0f, {{11, 0.5176381}, {11, 0.7071068}, {11, 1.9318517}}},
        {14, 1.5f, {{14, 0.5176381 * k}, {14, 0.7071068 * k}, {14, 1.9318517 * k}}},
        {12, 1.0f, {{12, 0.5097956}, {12, 0.6013449}, {12, 0.8999762}, {12, 2.5629154}}},
        {15, 1.5f, {{15, 0.5097956 * k}, {15, 0.6013449 * k}, {15, 0.8999762 * k}, {15, 2.5629154 * k}}},
        {10, 1.5f, {{8, 0.7071068}, {10, k}}},
        {13, 1.0f, {{9, 0.7071068}, {13, 1.0}}},
        {1, 0.0f, {{1, 0.5411961}, {1, 1.306563}}},                                    // qScale 0 counts as 1
        {1, std::numeric_limits<float>::quiet_NaN(), {{1, 0.5411961}, {1, 1.306563}}}, // and NaN
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " qScale " << c.qScale);
        auto band = bandOf (c.type, 800.0f);
        band.qScale = c.qScale;
        // Four is the largest count a band can ask for, so callers must provide room for that
        // many.
        BiquadSection out[4];
        ASSERT_EQ (designBandSections (band, rate, out), int (c.sections.size()));
        for (size_t i = 0; i < c.sections.size(); ++i)
            expectDesignedAs (out[i], c.sections[i].first, 800.0, 0.0, c.sections[i].second, band);
    }
}

TEST (FilterBands, OneSectionTypesKeepGainAndQ)
{
    // Unlike the cascades, these take gain and Q straight from the band. The unknown types 17 and
    // -2 are passed on as they are rather than replaced.
    for (int type : {0, 2, 3, 4, 5, 6, 8, 9, 16, 17, -2})
    {
        SCOPED_TRACE (type);
        auto band = bandOf (type, 2500.0f, 1.7f);
        band.gain = -5.0f;
        BiquadSection out[4];
        ASSERT_EQ (designBandSections (band, rate, out), 1);
        expectDesignedAs (out[0], type, 2500.0, -5.0, double (1.7f), band);
    }
}

TEST (FilterBands, FurtherSectionsOfTheTwelveDecibelCuts)
{
    auto band = bandOf (6, 1200.0f, 2.0f);
    // Five are asked for, but one plus three is what the output array holds. The first section
    // keeps the band's Q of 2 and the further ones take extraQ, where 0 stands for 0.7071068.
    band.extraSections = 5;
    BiquadSection out[4];
    ASSERT_EQ (designBandSections (band, rate, out), 4) << "at most three further sections";
    expectDesignedAs (out[0], 6, 1200.0, 0.0, 2.0, band);
    for (int i = 1; i < 4; ++i)
        expectDesignedAs (out[i], 6, 1200.0, 0.0, 0.7071068, band); // extraQ 0

    band.type = 0;
    band.extraSections = 1;
    band.extraQ = 0.9f;
    ASSERT_EQ (designBandSections (band, rate, out), 2);
    expectDesignedAs (out[1], 0, 1200.0, 0.0, double (0.9f), band);
}

TEST (FilterBands, ButterworthCascadesAreThreeDecibelsDownAtTheCorner)
{
    for (int type : {1, 7, 10, 11, 12, 13, 14, 15})
    {
        SCOPED_TRACE (type);
        BiquadSection out[4];
        const int count = designBandSections (bandOf (type, 1000.0f), rate, out);
        EXPECT_NEAR (cascadeGainDb (out, count, 1000.0), -3.0103, 0.001);

        // One octave into the stop band, about 6 dB per order.
        const bool lowCut = type == 1 || type == 10 || type == 11 || type == 12;
        // The probe must lie an octave into the side the filter removes: below the corner for a
        // low cut, above it for a high cut.
        const double stopDb = cascadeGainDb (out, count, lowCut ? 500.0 : 2000.0);
        // Types 10 and 13 pair a first-order with a second-order section, so two sections make
        // order 3 there instead of 4.
        const int order = type == 10 || type == 13 ? 3 : 2 * count;
        // Butterworth magnitude at twice the corner: order 4 gives 10 log10(1 + 2^8) = 24.1 dB
        // down. The 1 dB margin takes up the frequency warping of the digital design.
        EXPECT_NEAR (stopDb, -10.0 * std::log10 (1.0 + std::pow (2.0, 2.0 * order)), 1.0);
    }
}

TEST (FilterBands, PairKeepsTheFirstTwoSections)
{
    const auto band = bandOf (12, 300.0f);
    BiquadSection all[4];
    designBandSections (band, rate, all);

    BiquadSection first, second;
    second.b0 = 7.0;
    // Type 12 has four sections, yet the pair holds and reports two, so its response is not that
    // of the full cascade.
    EXPECT_EQ (designBandPair (band, rate, first, second), 2);
    expectDesignedAs (first, 12, 300.0, 0.0, 0.5097956, band);
    expectDesignedAs (second, 12, 300.0, 0.0, 0.6013449, band);

    // The second section still carries coefficients from the call before and has to be reset to a
    // pass-through, so that a caller may run both sections regardless of the count.
    EXPECT_EQ (designBandPair (bandOf (3, 300.0f), rate, first, second), 1);
    EXPECT_EQ (second.b0, 1.0) << "an unused second section passes";
    EXPECT_EQ (second.a1, 0.0);
}

TEST (FilterBands, RedesignKeepsTheState)
{
    BiquadSection sections[4];
    designBandSections (bandOf (7, 500.0f), rate, sections);
    // Samples go to channel 1, whose memory is read through index 1 below.
    for (int i = 0; i < 64; ++i)
        sections[0].process (i % 7 == 0 ? 1.0 : -0.25, 1);
    const double s1 = sections[0].s1[1], s2 = sections[0].s2[1];
    // With an empty memory the comparison after the redesign would prove nothing.
    ASSERT_NE (s1, 0.0);

    designBandSections (bandOf (7, 2000.0f), rate, sections);
    EXPECT_EQ (sections[0].s1[1], s1);
    EXPECT_EQ (sections[0].s2[1], s2);
    // The coefficients must really have changed, otherwise keeping the state would be trivial.
    EXPECT_NE (sections[0].b0, designSection (7, 500.0, 0.0, 0.5411961, rate, EqBand{}).b0);
}

TEST (FilterBands, SectionResponseAtHandPoints)
{
    double re = 0.0, im = 0.0;
    sectionResponse (BiquadSection{}, 1234.0, rate, re, im);
    EXPECT_DOUBLE_EQ (re, 1.0);
    EXPECT_DOUBLE_EQ (im, 0.0);

    // (1 + z^-1) / 2 at a quarter of the rate: (1 - j) / 2.
    const auto halfBand = designSection (9, 12000.0, 0.0, 0.7, rate, EqBand{});
    // At a quarter of the rate z^-1 equals -j, which turns the formula into 0.5 - 0.5j.
    sectionResponse (halfBand, 12000.0, rate, re, im);
    EXPECT_NEAR (re, 0.5, 1e-12);
    EXPECT_NEAR (im, -0.5, 1e-12);
    EXPECT_NEAR (sectionGainDb (halfBand, 12000.0, rate), -3.0103, 1e-4);

    const auto notch = designSection (4, 12000.0, 0.0, 1.0, rate, EqBand{});
    // The notch's gain is zero at its own frequency, and the logarithm of zero has to end at a
    // finite floor.
    EXPECT_NEAR (sectionGainDb (notch, 12000.0, rate), -300.0, 1e-6) << "a zero of the response reads as -300 dB";
}

TEST (FilterBands, SectionFiltersBothChannelsApart)
{
    auto section = designSection (6, 3000.0, 0.0, 0.7071068, rate, EqBand{});
    // Transposed direct form II against the difference equation of the same coefficients.
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        // The sine gives a steady signal and the single impulse at sample 3 adds a jump with all
        // frequencies in it.
        const double x = std::sin (0.3 * i) + (i == 3 ? 1.0 : 0.0);
        const double expected = section.b0 * x + section.b1 * x1 + section.b2 * x2 - section.a1 * y1 - section.a2 * y2;
        // The older value is moved on first; the other order would overwrite it with the newer
        // one.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = expected;
        EXPECT_NEAR (section.process (x, 0), expected, 1e-12);
        // Silence goes to the other channel between samples of the first, so any shared memory
        // would show up as a non-zero output.
        EXPECT_EQ (section.process (0.0, 1), 0.0) << "the right channel has its own state";
    }
}

TEST (FilterBands, SameFilterDescriptionFieldByField)
{
    const EqBand band = bandOf (3, 900.0f);
    EXPECT_TRUE (sameFilterDescription (band, band));

    auto changed = band;
    changed.matched = true;
    EXPECT_FALSE (sameFilterDescription (band, changed));
    // Starting again from the original leaves extraQ as the one difference.
    changed = band;
    changed.extraQ = 0.5f;
    EXPECT_FALSE (sameFilterDescription (band, changed));

    auto broken = band;
    broken.gain = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (sameFilterDescription (broken, broken)) << "a NaN field never equals, so it is designed again";
}
