#pragma once

#include "effects/BiquadSection.h"
#include "effects/OwnEffectBlocks.h"

namespace quorlin::tolven
{
/** Turns one EqBand into its one to four second-order sections (the steep types as Butterworth
    cascades), and gives a section's response for the effect pages' graphs. Pure functions; the
    designers write only coefficients, so the sections' states carry on. Any thread.

    Types: 0 "Low cut 12 dB", 1 "Low cut 24 dB", 2 "Low shelf", 3 "Bell", 4 "Notch", 5 "High shelf",
    6 "High cut 12 dB", 7 "High cut 24 dB", 8 "Low cut 6 dB", 9 "High cut 6 dB", 10 "Low cut 18 dB",
    11 "Low cut 36 dB", 12 "Low cut 48 dB", 13 "High cut 18 dB", 14 "High cut 36 dB",
    15 "High cut 48 dB", 16 "Band-pass".
*/

/** Whether a band type uses its gain: the two shelves and the bell. */
constexpr bool bandTypeUsesGain (int type) noexcept
{
    return type == 2 || type == 3 || type == 5;
}

/** Two descriptions are the same filter when every field is equal; floats compare as numbers, so
    a NaN field never equals. A kernel skips a redesign for the same filter. */
bool sameFilterDescription (const EqBand& a, const EqBand& b) noexcept;

/** Sections a type needs: 2 for 1, 7, 10 and 13; 3 for 11 and 14; 4 for 12 and 15; else 1. */
int bandSectionCount (int type) noexcept;

/** Designs the band into out (coefficients only) and returns how many sections it wrote, 1 .. 4. */
int designBandSections (const EqBand& band, double sampleRate, BiquadSection out[4]) noexcept;

/** As designBandSections, keeping the first two sections; both start as pass-through. Returns the
    count, at most 2. */
int designBandPair (const EqBand& band, double sampleRate, BiquadSection& first, BiquadSection& second) noexcept;

/** The complex response H(e^jw) at w = 2 pi hz / rate; |D|^2 counts as at least 1e-300. */
void sectionResponse (const BiquadSection& section, double hz, double sampleRate, double& re, double& im) noexcept;

/** 10 log10 |H|^2 at the frequency, with |H|^2 counted as at least 1e-30. */
double sectionGainDb (const BiquadSection& section, double hz, double sampleRate) noexcept;
} // namespace quorlin::tolven
