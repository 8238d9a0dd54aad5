/*
 * Chooses by band type how many second-order sections a filter needs and with which Q each is
 * designed, then evaluates finished sections for graphs. designBandSections does the choosing, and
 * designInto passes each section on to designSection; designBandPair wraps it for callers with
 * room for two. sectionResponse works from the coefficients alone, and sectionGainDb turns its
 * result into decibels.
 */
#include "effects/FilterBands.h"

#include "effects/DspBasics.h"
#include "effects/SectionDesign.h"

#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    // Butterworth Q sets of order 4, 6 and 8.
    constexpr double order4[] = {0.5411961, 1.306563};
    // Each entry is 1 / (2 cos a) for one pole pair; for order 6 the angles are 15, 45 and 75
    // degrees. One entry makes one section.
    constexpr double order6[] = {0.5176381, 0.7071068, 1.9318517};
    constexpr double order8[] = {0.5097956, 0.6013449, 0.8999762, 2.5629154};
    constexpr double plainQ = 0.7071068;

    // Writes only the coefficients: the section's state carries on.
    void designInto (BiquadSection& out, const EqBand& band, double rate, int type, double hz, double gainDb,
                     double q) noexcept
    {
        out.setCoefficients (designSection (type, hz, gainDb, q, rate, band));
    }

    // The array's length sets the section count, so the two can't drift apart; it must not exceed
    // the four sections of out. The band's own q is not passed on: k scales the whole set, so
    // order 4 at 0.5 gets 0.27 and 0.65.
    template <size_t n>
    int designCascade (const EqBand& band, double rate, double k, const double (&qs)[n], BiquadSection out[4]) noexcept
    {
        for (size_t i = 0; i < n; ++i)
            designInto (out[i], band, rate, band.type, band.hz, 0.0, qs[i] * k);
        return int (n);
    }
} // namespace

// Leaves out the padding bytes. A field added to EqBand needs a term here too, or a change in it
// would pass as the same filter and the redesign would be skipped.
bool sameFilterDescription (const EqBand& a, const EqBand& b) noexcept
{
    return a.on == b.on && a.type == b.type && a.hz == b.hz && a.gain == b.gain && a.q == b.q && a.qScale == b.qScale &&
           a.extraSections == b.extraSections && a.matchedFirstOrder == b.matchedFirstOrder && a.shelfQ == b.shelfQ &&
           a.extraQ == b.extraQ && a.matched == b.matched;
}

// Counts by type alone and must agree with the cases of designBandSections. Extra sections are not
// included: type 0 with extraSections 2 gives 1 here, though three sections are designed.
int bandSectionCount (int type) noexcept
{
    switch (type)
    {
    case 1:
    case 7:
    case 10:
    case 13:
        return 2;
    case 11:
    case 14:
        return 3;
    case 12:
    case 15:
        return 4;
    default:
        return 1;
    }
}

int designBandSections (const EqBand& band, double sampleRate, BiquadSection out[4]) noexcept
{
    const double k = (isFiniteFloat (band.qScale) && band.qScale > 0.0f) ? double (band.qScale) : 1.0;

    switch (band.type)
    {
    case 0:
    case 6:
        if (band.extraSections > 0)
        {
            // At most three further sections, since out holds four: an extraSections of 5 still
            // writes 4. The first one takes the band's q, the others extraQ.
            const int further = std::min (int (band.extraSections), 3);
            const double extraQ = (isFiniteFloat (band.extraQ) && band.extraQ > 0.0f) ? double (band.extraQ) : plainQ;
            designInto (out[0], band, sampleRate, band.type, band.hz, 0.0, band.q);
            for (int i = 1; i <= further; ++i)
                designInto (out[i], band, sampleRate, band.type, band.hz, 0.0, extraQ);
            return further + 1;
        }
        break;
    case 1:
    case 7:
        return designCascade (band, sampleRate, k, order4, out);
    case 11:
    case 14:
        return designCascade (band, sampleRate, k, order6, out);
    case 12:
    case 15:
        return designCascade (band, sampleRate, k, order8, out);
    case 10:
    case 13:
        // 18 dB is a 6 dB first-order section followed by a 12 dB one. A Q of 1 in the latter
        // makes the pair a third-order Butterworth, so k serves as its Q directly.
        designInto (out[0], band, sampleRate, band.type == 10 ? 8 : 9, band.hz, 0.0, plainQ);
        designInto (out[1], band, sampleRate, band.type, band.hz, 0.0, k);
        return 2;
    default:
        break;
    }

    // The one path that passes the band's gain on; the cuts above pass 0 dB.
    designInto (out[0], band, sampleRate, band.type, band.hz, band.gain, band.q);
    return 1;
}

int designBandPair (const EqBand& band, double sampleRate, BiquadSection& first, BiquadSection& second) noexcept
{
    // Room for four is needed even though two are kept, because steep types write three or four.
    BiquadSection sections[4];
    const int count = designBandSections (band, sampleRate, sections);
    first.setCoefficients (sections[0]);
    // With one section designed, the second takes default coefficients, so no earlier filter stays
    // behind in it.
    second.setCoefficients (count >= 2 ? sections[1] : BiquadSection{});
    return std::min (count, 2);
}

void sectionResponse (const BiquadSection& s, double hz, double sampleRate, double& re, double& im) noexcept
{
    const double w = 2.0 * std::numbers::pi * hz / sampleRate;
    const double c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
    // Numerator and denominator at z = e^jw, with a0 taken as 1; the division multiplies by the
    // denominator's conjugate. At 0 Hz this comes down to (b0 + b1 + b2) / (1 + a1 + a2).
    const double nr = s.b0 + s.b1 * c1 + s.b2 * c2, ni = -(s.b1 * s1 + s.b2 * s2);
    const double dr = 1.0 + s.a1 * c1 + s.a2 * c2, di = -(s.a1 * s1 + s.a2 * s2);
    const double d2 = std::max (dr * dr + di * di, 1e-300);
    re = (nr * dr + ni * di) / d2;
    im = (ni * dr - nr * di) / d2;
}

double sectionGainDb (const BiquadSection& section, double hz, double sampleRate) noexcept
{
    double re = 0.0, im = 0.0;
    sectionResponse (section, hz, sampleRate, re, im);
    // The floor turns a perfect null into -300 dB instead of minus infinity.
    return 10.0 * std::log10 (std::max (re * re + im * im, 1e-30));
}
} // namespace quorlin::tolven
