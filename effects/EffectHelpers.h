#pragma once

#include "effects/BiquadSection.h"
#include "effects/DelayEcho.h"
#include "effects/OwnEffectBlocks.h"

#include <complex>
#include <vector>

namespace quorlin::tolven
{
/** Helpers that single kernels share beside the common building blocks: the delay's cut filters, wet
    law and graph marks, a limiting compressor curve, the cut filter, the three-band EQ's crossover
    response and the reverb's model constants. Pure functions of their arguments; the designers write
    only coefficients, so filter states carry on. Any thread; the designers also on the audio thread.
*/

/** The delay's character filters: the first section is the high-pass at `lowcut`, the second the
    low-pass at `highcut`, each with its on flag; in `delayMode` 4 one band-pass in the first section
    stands for both. Only coefficients are written. */
void designDelayFilters (const DelayBlock& delay, double sampleRate, BiquadSection& first, BiquadSection& second,
                         bool& firstOn, bool& secondOn) noexcept;

/** The character filters' magnitude at the frequency e^x (the delay graph's axis): the product of the
    sections in use, 1 when none is. */
double delayFilterCurve (const DelayBlock& delay, double x, double sampleRate) noexcept;

/** The wet gain of one side (0 left, 1 right) of the delay by its mode. */
double delayWetLevel (const DelayBlock& delay, int side) noexcept;

/** Adds one echo per extra tap (2 .. `taps`) and side, at the time the delay plays (milliseconds
    through single-precision samples) and with the first echo's level of that side, each only when
    above floorDb; then orders the whole list by time, left before right, keeping the order of equal
    echoes. */
void addTapEchoes (const DelayBlock& delay, double sampleRate, double firstLevelLeft, double firstLevelRight,
                   double floorDb, std::vector<DelayEcho>& echoes);

/** A compressor curve with a limiting factor: with no knee, levels above the threshold bend towards
    an asymptote (atan) rather than a straight ratio when the factor is above 0. */
float limitingCurve (float inputDb, float threshold, float ratio, float knee, float limitFactor) noexcept;

/** The cut filter: a 12 dB low-pass (type 6) or a 24 dB high-pass (type 1) at the frequency, designed
    into up to two sections. Returns the sections in use, 0 when the filter is off: it is on when the
    frequency is above 0 and, when belowLimitOnly is set, below 0.45 x rate. */
int designCutFilter (bool lowPass, float hz, double sampleRate, bool belowLimitOnly, BiquadSection& first,
                     BiquadSection& second) noexcept;

/** The response at a frequency of a three-band crossover filter of the EQ block (see CrossoverFilter):
    its Butterworth half, squared, as the EQ plays it. type 6 is the low-pass, 0 the high-pass. */
std::complex<double> crossoverResponse (const EqBlock& eq, double sampleRate, double frequency, int type,
                                        float hz) noexcept;

/** The reverb's constants of one model: model 2, or any other. */
struct ReverbModelConstants
{
    double decayFactor, decayOffset, dampingFactor;
    float wetLevel;
    double earlyLevel, coreHighCut;
};

ReverbModelConstants reverbModelConstants (int model) noexcept;

/** The decay a reverb model plays for a decay in seconds: max (decay x factor - offset, 0.1). */
double reverbModelDecay (const ReverbModelConstants& constants, double decaySeconds) noexcept;
} // namespace quorlin::tolven
