#include "effects/EffectHelpers.h"

#include "effects/CrossoverFilter.h"
#include "effects/DspBasics.h"
#include "effects/FilterBands.h"
#include "effects/OwnEffectBlocks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    EqBand bandOf (int type, double hz, double q)
    {
        EqBand band;
        band.on = true;
        band.type = type;
        band.hz = float (hz);
        band.gain = 0.0f;
        band.q = float (q);
        band.qScale = 1.0f;
        return band;
    }

    void designFirstSection (BiquadSection& out, int type, double hz, double q, double rate) noexcept
    {
        BiquadSection second;
        designBandPair (bandOf (type, hz, q), rate, out, second);
    }

    double magnitudeAt (const BiquadSection& s, double hz, double rate) noexcept
    {
        double re = 0.0, im = 0.0;
        sectionResponse (s, hz, rate, re, im);
        return std::hypot (re, im);
    }
} // namespace

void designDelayCutFilters (float lowCutHz, float highCutHz, int filterMode, float filterQ, double sampleRate,
                            DelayCutFilters& filters) noexcept
{
    const double rate = effectRate (sampleRate);
    const bool lowInUse = lowCutHz > 10.0f;
    const bool highInUse = highCutHz > 0.0f && highCutHz < 0.45 * rate;

    if (filterMode == 4)
    {
        filters.lowCutOn = lowInUse || highInUse;
        filters.highCutOn = false;
        if (filters.lowCutOn)
        {
            const double lo = lowInUse ? double (lowCutHz) : 20.0;
            const double hi = highInUse ? double (highCutHz) : 0.45 * rate;
            const double h = std::max (hi, 1.05 * lo);
            const double centre = std::sqrt (lo * h);
            designFirstSection (filters.lowCut, 16, centre, centre / (h - lo), rate);
        }
        return;
    }

    const double q = (isFiniteFloat (filterQ) && filterQ > 0.0f) ? std::clamp (double (filterQ), 0.1, 10.0)
                                                                 : (filterMode == 2 ? 0.5 : double (0.70710677f));
    filters.lowCutOn = lowInUse;
    filters.highCutOn = highInUse;
    if (lowInUse)
        designFirstSection (filters.lowCut, 0, lowCutHz, q, rate);
    if (highInUse)
        designFirstSection (filters.highCut, 6, highCutHz, q, rate);
}

double delayCutCurve (const DelayCutFilters& filters, double x, double sampleRate) noexcept
{
    const double rate = effectRate (sampleRate);
    const double hz = std::exp (x);
    double magnitude = 1.0;
    if (filters.lowCutOn)
        magnitude *= magnitudeAt (filters.lowCut, hz, rate);
    if (filters.highCutOn)
        magnitude *= magnitudeAt (filters.highCut, hz, rate);
    return magnitude;
}

double delayWetLevel (int mixMode, float mix, float outputLevel, float channelLevel) noexcept
{
    const double m = limitOr (double (mix), 0.0, 1.0, 0.0);
    switch (mixMode)
    {
    case 0:
        return isFiniteFloat (outputLevel) ? m * std::clamp (double (outputLevel), 0.0, 4.0) : m;
    case 1:
    {
        const double s = std::sin (m * std::numbers::pi / 2.0);
        return s * s >= 1.0 ? 1.0 : std::sin (s * s * std::numbers::pi / 2.0);
    }
    case 3:
    case 4:
    case 5:
        return double (channelLevel) * m * double (outputLevel);
    default:
        return m;
    }
}

std::vector<DelayTapMark> delayTapMarks (const std::vector<DelayTap>& taps, double sampleRate, double leftGain,
                                         double rightGain, double floorDb)
{
    const double rate = effectRate (sampleRate);
    std::vector<DelayTapMark> marks;
    for (const auto& tap : taps)
    {
        const float samples = float (millisecondsToSamples (double (finiteOr (tap.time, 250.0f)), rate));
        const double timeMs = double (samples) / rate * 1000.0;
        const double pan = limitOr (double (tap.pan), -1.0, 1.0, 0.0);
        const double level = limitOr (double (tap.level), 0.0, 1.0, 0.0);
        const double sides[2] = {std::min (1.0 - pan, 1.0) * level * leftGain,
                                 std::min (1.0 + pan, 1.0) * level * rightGain};
        for (int side = 0; side < 2; ++side)
        {
            const double db = gainToDecibels (sides[side]);
            if (db > floorDb)
                marks.push_back ({timeMs, side == 1, db});
        }
    }
    std::stable_sort (marks.begin(), marks.end(),
                      [] (const DelayTapMark& a, const DelayTapMark& b)
                      { return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : (!a.right && b.right); });
    return marks;
}

float limitingCurve (float x, float threshold, float ratio, float knee, float limitFactor) noexcept
{
    const float k = std::max (knee, 0.0f);
    const float slope = ratio >= 30.0f ? 0.0f : 1.0f / std::max (ratio, 1.0f);
    const float d = x - threshold;

    if (2.0f * d < -k)
        return x;
    if (isFiniteFloat (limitFactor) && limitFactor > 0.0f && k == 0.0f && d > 0.0f)
        return threshold + std::atan (d * limitFactor * slope) / limitFactor;
    if (k > 0.0f && k >= 2.0f * std::abs (d))
        return x + (slope - 1.0f) * (d + k / 2.0f) * (d + k / 2.0f) / (2.0f * k);
    return threshold + d * slope;
}

int designCutFilter (bool lowPass, float hz, double sampleRate, bool belowLimitOnly, BiquadSection& first,
                     BiquadSection& second) noexcept
{
    const double rate = effectRate (sampleRate);
    if (!(hz > 0.0f) || (belowLimitOnly && !(hz < 0.45 * rate)))
        return 0;
    return designBandPair (bandOf (lowPass ? 6 : 1, hz, double (0.70710671f)), rate, first, second);
}

std::complex<double> crossoverResponse (bool steep, int type, float hz, double sampleRate, double frequency) noexcept
{
    CrossoverFilter filter;
    filter.design (steep, type, hz, sampleRate);
    const double rate = effectRate (sampleRate);

    // The filter plays its Butterworth half twice; the first half is its first count / 2 sections.
    std::complex<double> half{1.0, 0.0};
    for (int i = 0; i < filter.sectionCount() / 2; ++i)
    {
        double re = 0.0, im = 0.0;
        sectionResponse (filter.section (i), frequency, rate, re, im);
        half *= std::complex<double> (re, im);
    }
    return half * half;
}

ReverbModelConstants reverbModelConstants (int model) noexcept
{
    if (model == 2)
        return {1.0, 0.0, 2.0, 0.31f, 1.65, 10000.0};
    return {1.0, 0.14, 2.0, 0.53f, 0.0, 1000000.0};
}

double reverbModelDecay (const ReverbModelConstants& constants, double decaySeconds) noexcept
{
    return std::max (decaySeconds * constants.decayFactor - constants.decayOffset, 0.1);
}
} // namespace quorlin::tolven
