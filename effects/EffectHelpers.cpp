/*
 * Turns plain setting values into the filter coefficients, gains, echo marks and level curves of
 * the delay, compressor, EQ and reverb. The delay and cut designers describe a band with bandOf
 * and hand it to designBandPair; delayFilterCurve calls the same delay designer and measures its
 * sections, so the drawn curve follows the designed filter. The other functions are separate
 * formulas. Nothing is kept between calls, and the on flags or section counts handed back tell the
 * caller which sections are in use.
 */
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
    // Fields not set here keep EqBand's defaults; extraSections stays 0, so types 0 and 6 come out
    // as a single section.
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

    // The second section is dropped, so this suits types that need one section, such as 0, 6 and
    // 16 used here.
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

void designDelayFilters (const DelayBlock& delay, double sampleRate, BiquadSection& first, BiquadSection& second,
                         bool& firstOn, bool& secondOn) noexcept
{
    const double rate = effectRate (sampleRate);
    // A high cut at or above 0.45 x rate counts as off, and NaN in either cut fails its comparison
    // and turns that cut off.
    const bool lowInUse = delay.lowcut > 10.0f;
    const bool highInUse = delay.highcut > 0.0f && delay.highcut < 0.45 * rate;

    // One band-pass spans both cuts: its centre is their geometric mean and its Q the centre over
    // the width. Cuts at 200 and 3200 Hz give a centre of 800 Hz and a Q of 800 / 3000 = 0.27.
    if (delay.delayMode == 4)
    {
        firstOn = lowInUse || highInUse;
        secondOn = false;
        if (firstOn)
        {
            const double lo = lowInUse ? double (delay.lowcut) : 20.0;
            const double hi = highInUse ? double (delay.highcut) : 0.45 * rate;
            // Keeps the upper edge at least 5 % above the lower one, so crossed or equal cuts
            // can't give a zero or negative width; the Q then tops out near 20.5.
            const double h = std::max (hi, 1.05 * lo);
            const double centre = std::sqrt (lo * h);
            designFirstSection (first, 16, centre, centre / (h - lo), rate);
        }
        return;
    }

    const float q = delay.feedbackQ;
    // A feedbackQ that is zero, negative or not finite selects the mode's default instead of the
    // lower limit 0.1.
    const double sectionQ = (isFiniteFloat (q) && q > 0.0f) ? std::clamp (double (q), 0.1, 10.0)
                                                            : (delay.delayMode == 2 ? 0.5 : double (0.70710677f));
    // A section whose flag is false keeps its earlier coefficients, so callers must check the flag
    // before running it.
    firstOn = lowInUse;
    secondOn = highInUse;
    if (lowInUse)
        designFirstSection (first, 0, delay.lowcut, sectionQ, rate);
    if (highInUse)
        designFirstSection (second, 6, delay.highcut, sectionQ, rate);
}

double delayFilterCurve (const DelayBlock& delay, double x, double sampleRate) noexcept
{
    const double rate = effectRate (sampleRate);
    BiquadSection first, second;
    bool firstOn = false, secondOn = false;
    designDelayFilters (delay, rate, first, second, firstOn, secondOn);

    const double hz = std::exp (x);
    double magnitude = 1.0;
    if (firstOn)
        magnitude *= magnitudeAt (first, hz, rate);
    if (secondOn)
        magnitude *= magnitudeAt (second, hz, rate);
    return magnitude;
}

double delayWetLevel (const DelayBlock& delay, int side) noexcept
{
    const double m = limitOr (double (delay.mix), 0.0, 1.0, 0.0);
    switch (delay.delayMode)
    {
    case 0:
        return m * limitOr (double (delay.outputLevel), 0.0, 4.0, 1.0);
    case 1:
    {
        // A sine within a squared sine: it starts flat, ends flat and reaches exactly 1 at full
        // mix. A mix of 0.5 gives s * s = 0.5 and a gain of sin (pi / 4) = 0.707; a mix of 0.25
        // gives about 0.228.
        const double s = std::sin (m * std::numbers::pi / 2.0);
        return s * s >= 1.0 ? 1.0 : std::sin (std::numbers::pi / 2.0 * s * s);
    }
    case 3:
    case 4:
    case 5:
        // Any side other than 1 reads the left gain.
        return double (side == 1 ? delay.wetRight : delay.wetLeft) * m * double (delay.outputLevel);
    default:
        return m;
    }
}

void addTapEchoes (const DelayBlock& delay, double sampleRate, double firstLevelLeft, double firstLevelRight,
                   double floorDb, std::vector<DelayEcho>& echoes)
{
    const double rate = effectRate (sampleRate);
    const DelayTap* const taps[] = {&delay.tap2, &delay.tap3, &delay.tap4};
    // Tap 1 is not added here, as its level comes in through the firstLevel arguments; with `taps`
    // at 1 the loop adds nothing, but the sort below still runs.
    for (int n = 2; n <= std::min (int (delay.taps), 4); ++n)
    {
        const DelayTap& tap = *taps[n - 2];
        const float samples = float (millisecondsToSamples (double (finiteOr (tap.time, 250.0f)), rate));
        const double timeMs = double (samples) * 1000.0 / rate;
        const double g = limitOr (double (tap.level), 0.0, 1.0, 0.0);
        const double p = limitOr (double (tap.pan), -1.0, 1.0, 0.0);
        // A balance law: the side panned towards stays at full level and the other one falls. Pan
        // 0.5 gives 0.5 on the left and 1 on the right; the centre leaves both at 1.
        const double levels[2] = {std::min (1.0 - p, 1.0) * g * firstLevelLeft,
                                  std::min (1.0 + p, 1.0) * g * firstLevelRight};
        for (int side = 0; side < 2; ++side)
        {
            const double db = gainToDecibelsOrSilence (levels[side]);
            if (db > floorDb)
                echoes.push_back ({timeMs, side, db});
        }
    }
    // By time, then left before right; equal marks keep their order.
    std::stable_sort (echoes.begin(), echoes.end(),
                      [] (const DelayEcho& a, const DelayEcho& b)
                      { return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.side < b.side; });
}

float limitingCurve (float x, float threshold, float ratio, float knee, float limitFactor) noexcept
{
    const float k = std::max (knee, 0.0f);
    // Ratios from 30 up count as infinite, which holds the output at the threshold; ratios below 1
    // count as 1, so the curve never expands.
    const float slope = ratio >= 30.0f ? 0.0f : 1.0f / std::max (ratio, 1.0f);
    const float d = x - threshold;

    if (2.0f * d < -k)
        return x;
    // Near the threshold the bend has the ratio's slope, and it closes in on threshold + (pi / 2)
    // / limitFactor. With threshold -20, ratio 4 and factor 0.1, an input of 0 gives -20 + atan
    // (0.5) / 0.1 = -15.4, where the straight ratio gives -15.
    if (isFiniteFloat (limitFactor) && limitFactor > 0.0f && k == 0.0f && d > 0.0f)
        return threshold + std::atan (d * limitFactor * slope) / limitFactor;
    // The parabola meets both straight parts at the knee's edges. With threshold -20, ratio 4 and
    // knee 6, an input of -17 gives -17 - 0.75 * 36 / 12 = -19.25, the same as the straight line.
    if (k > 0.0f && k >= 2.0f * std::abs (d))
        return x + (slope - 1.0f) * (d + k / 2.0f) * (d + k / 2.0f) / (2.0f * k);
    return threshold + d * slope;
}

int designCutFilter (bool lowPass, float hz, double sampleRate, bool belowLimitOnly, BiquadSection& first,
                     BiquadSection& second) noexcept
{
    const double rate = effectRate (sampleRate);
    // Written as negated comparisons so that a NaN frequency also counts as off; both sections are
    // then left as they were.
    if (!(hz > 0.0f) || (belowLimitOnly && !(hz < 0.45 * rate)))
        return 0;
    // The Q passed here shapes the low-pass; type 1 takes its two Q values from the fourth-order
    // Butterworth set.
    return designBandPair (bandOf (lowPass ? 6 : 1, hz, double (0.70710671f)), rate, first, second);
}

std::complex<double> crossoverResponse (const EqBlock& eq, double sampleRate, double frequency, int type,
                                        float hz) noexcept
{
    CrossoverFilter filter;
    filter.design (eq.steepCrossover, type, hz, sampleRate);
    const double rate = effectRate (sampleRate);

    // The filter plays its Butterworth half twice; the first half is its first count / 2 sections.
    std::complex<double> half{1.0, 0.0};
    for (int i = 0; i < filter.sectionCount() / 2; ++i)
    {
        double re = 0.0, im = 0.0;
        sectionResponse (filter.section (i), frequency, rate, re, im);
        half *= std::complex<double> (re, im);
    }
    // Squaring the complex value doubles the phase as well as the decibels, so the result can be
    // summed with other bands.
    return half * half;
}

ReverbModelConstants reverbModelConstants (int model) noexcept
{
    // The values fill the struct by position, so reordering its fields would silently reassign
    // these numbers.
    if (model == 2)
        return {1.0, 0.0, 2.0, 0.31f, 1.65, 10000.0};
    return {1.0, 0.14, 2.0, 0.53f, 0.0, 1000000.0};
}

double reverbModelDecay (const ReverbModelConstants& constants, double decaySeconds) noexcept
{
    // With offset 0.14, a decay of 2 s plays as 1.86 s, while 0.2 s would give 0.06 and is raised
    // to 0.1.
    return std::max (decaySeconds * constants.decayFactor - constants.decayOffset, 0.1);
}
} // namespace quorlin::tolven
