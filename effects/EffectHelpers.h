#pragma once

#include "effects/BiquadSection.h"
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

/** The delay's cut filters: a high-pass at the low cut and a low-pass at the high cut, or in filter
    mode 4 one band-pass in the first section that stands for both. */
struct DelayCutFilters
{
    bool lowCutOn = false, highCutOn = false;
    BiquadSection lowCut, highCut;
};

void designDelayCutFilters (float lowCutHz, float highCutHz, int filterMode, float filterQ, double sampleRate,
                            DelayCutFilters& filters) noexcept;

/** The cut filters' magnitude at the frequency e^x (the delay graph's axis): the product of the
    sections in use, 1 when none is. */
double delayCutCurve (const DelayCutFilters& filters, double x, double sampleRate) noexcept;

/** The wet gain of one side of the delay by its mix mode. channelLevel is the side's own echo gain
    (modes 3 to 5). */
double delayWetLevel (int mixMode, float mix, float outputLevel, float channelLevel) noexcept;

struct DelayTapMark
{
    double timeMs = 0.0;
    bool right = false;
    double levelDb = 0.0;
};

/** The delay graph's tap marks: one per side and tap above floorDb, at the time the delay plays
    (milliseconds through single-precision samples), sorted by time, left before right. */
std::vector<DelayTapMark> delayTapMarks (const std::vector<DelayTap>& taps, double sampleRate, double leftGain,
                                         double rightGain, double floorDb);

/** A compressor curve with a limiting factor: with no knee, levels above the threshold bend towards
    an asymptote (atan) rather than a straight ratio when the factor is above 0. */
float limitingCurve (float inputDb, float threshold, float ratio, float knee, float limitFactor) noexcept;

/** The cut filter: a 12 dB low-pass (type 6) or a 24 dB high-pass (type 1) at the frequency, designed
    into up to two sections. Returns the sections in use, 0 when the filter is off: it is on when the
    frequency is above 0 and, when belowLimitOnly is set, below 0.45 x rate. */
int designCutFilter (bool lowPass, float hz, double sampleRate, bool belowLimitOnly, BiquadSection& first,
                     BiquadSection& second) noexcept;

/** The response that a three-band crossover filter (see CrossoverFilter) plays at a frequency: its
    Butterworth half, squared. type 6 is the low-pass, 0 the high-pass. */
std::complex<double> crossoverResponse (bool steep, int type, float hz, double sampleRate, double frequency) noexcept;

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
