/*
 * Sends a stereo block through optional filters and a band split into a waveshaper, then through
 * tone filter, DC blocker, output gain and dry/wet mix. Each block takes new settings, turns them
 * into flags, coefficients and gain targets, empties the stages that are off and ramps the gains
 * across its samples. The two graph functions use the same limiting and design helpers but touch
 * no saturator state.
 */
#include "effects/OwnSaturator.h"

#include "effects/DspBasics.h"
#include "effects/FilterBands.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    constexpr float butterworthQ = 0.70710677f;
    constexpr double twoPi = 2.0 * std::numbers::pi;

    EqBand filterBand (int type, float hz, float q) noexcept
    {
        EqBand b;
        b.on = true;
        b.type = type;
        b.hz = hz;
        b.gain = 0.0f;
        b.q = q;
        b.qScale = 1.0f;
        return b;
    }

    // Keeps only the first designed section, which is what types 0 and 6 play with here; type 1
    // uses two and is designed as a pair instead.
    BiquadSection firstSectionOf (const EqBand& band, double rate) noexcept
    {
        BiquadSection sections[4];
        designBandSections (band, rate, sections);
        return sections[0];
    }

    bool belowLimit (float hz, double rate) noexcept
    {
        return isFiniteFloat (hz) && hz > 0.0f && hz < 0.45 * rate;
    }

    bool toneIsOn (const SaturatorBlock& s, double rate) noexcept
    {
        return belowLimit (s.tone, rate);
    }

    // A coefficient of 1 makes the one-pole pass its input unchanged, so saturatorResponseDb needs
    // no test for a tone that is off. A tone of 50 Hz plays at 200 Hz.
    float toneCoefficient (const SaturatorBlock& s, double rate) noexcept
    {
        return toneIsOn (s, rate) ? float (onePoleFromFrequency (std::max (double (s.tone), 200.0), rate)) : 1.0f;
    }

    // Above 0 for every setting, from about 0.016 at -36 dB to 63 at 36 dB; saturatorResponseDb
    // relies on that when it divides by drive plus clean share.
    float driveGainOf (const SaturatorBlock& s) noexcept
    {
        return float (decibelsToGain (double (limitOr (s.drive, -36.0f, 36.0f, 0.0f))));
    }

    float outputGainOf (const SaturatorBlock& s) noexcept
    {
        return float (decibelsToGain (double (limitOr (s.output, -48.0f, 20.0f, 0.0f))));
    }

    float limitedMix (const SaturatorBlock& s) noexcept
    {
        return limitOr (s.mix, 0.0f, 1.0f, 1.0f);
    }
    float cleanShare (const SaturatorBlock& s) noexcept
    {
        return s.cleanAdd > 0.0f ? s.cleanAdd : 0.0f;
    }
    float clipLevelOf (const SaturatorBlock& s) noexcept
    {
        return limitOr (s.clipLevel, 0.05f, 1.0f, 1.0f);
    }

    // The sine shaper's angle: 0 .. pi/2, 0 when the setting is off or not a number.
    float sineAngleOf (const SaturatorBlock& s) noexcept
    {
        return limitOr (s.sineShape, 0.0f, 1.0f, 0.0f) * float (std::numbers::pi / 2.0);
    }

    bool hasShaperLowCutQ (const SaturatorBlock& s) noexcept
    {
        return isFiniteFloat (s.shaperLowCutQ) && s.shaperLowCutQ > 0.0f;
    }

    std::complex<double> responseOf (const BiquadSection& section, double hz, double rate) noexcept
    {
        double re = 0.0, im = 0.0;
        sectionResponse (section, hz, rate, re, im);
        return {re, im};
    }
} // namespace

float saturatorShape (float x, int curve) noexcept
{
    switch (curve)
    {
    case 1:
        return std::clamp (x, -1.0f, 1.0f);
    case 2:
    {
        // Subtracting tanh (0.3) keeps silence at 0 despite the offset, and the division puts the
        // lower limit at -1. The upper limit becomes 0.709 / 1.291, about 0.55.
        const float t = std::tanh (0.3f);
        return (std::tanh (x + 0.3f) - t) / (1.0f + t);
    }
    case 3:
        return (x < 0.0f ? -1.0f : (x > 0.0f ? 1.0f : 0.0f)) * (1.0f - std::exp (-4.0f * std::abs (x)));
    default:
        return std::tanh (x);
    }
}

void OwnSaturator::updateFilters() noexcept
{
    const double fs = sampleRate;
    const auto& s = settings;

    preHighPassOn = s.preLowCut > 0.0f;
    if (preHighPassOn)
        designBandPair (filterBand (1, s.preLowCut, butterworthQ), fs, preHighPass[0], preHighPass[1]);

    preLowPassOn = s.preHighCut > 0.0f && s.preHighCut < 0.45 * fs;
    if (preLowPassOn)
        preLowPass.setCoefficients (firstSectionOf (filterBand (6, s.preHighCut, butterworthQ), fs));

    shaperLowCutOn = s.shaperLowCut > 0.0f;
    shaperLowCutCoef = shaperLowCutOn ? float (onePoleFromFrequency (double (s.shaperLowCut), fs)) : 0.0f;
    shaperLowCutBiquadOn = shaperLowCutOn && hasShaperLowCutQ (s);
    if (shaperLowCutBiquadOn)
        shaperLowCut.setCoefficients (
            firstSectionOf (filterBand (0, s.shaperLowCut, std::clamp (s.shaperLowCutQ, 0.1f, 10.0f)), fs));

    postHighCutOn = belowLimit (s.postHighCut, fs);
    if (postHighCutOn)
        postHighCut.setCoefficients (
            firstSectionOf (filterBand (6, s.postHighCut, limitOr (s.postHighCutQ, 0.1f, 10.0f, butterworthQ)), fs));

    allPassOn = s.phaseShift;

    splitOn = belowLimit (s.splitHz, fs);
    // splitState has eight rows, so the stage count must not exceed 8.
    splitStages = std::clamp (int (s.splitStages), 1, 8);
    splitCoef = splitOn ? float (onePoleFromFrequency (double (s.splitHz), fs)) : 0.0f;
}

// A stage that doesn't play keeps no memory, so switched on again it starts empty instead of with
// what it heard long ago.
void OwnSaturator::emptyIdleStages() noexcept
{
    // Has to stay the same condition as dcBlock in run(), or the blocker would lose its memory at
    // every block while it plays.
    const bool dcBlock = !(sineAngleOf (settings) > 0.0f) && !settings.keepDc;
    for (int c = 0; c < 2; ++c)
    {
        if (!toneOn)
            toneState[c] = 0.0f;
        if (!dcBlock)
            dcLastIn[c] = dcLastOut[c] = 0.0f;
        if (!shaperLowCutOn || shaperLowCutBiquadOn)
            shaperLowCutState[c] = 0.0f;
        if (!allPassOn)
            allPassLastIn[c] = allPassLastOut[c] = 0.0f;
        // Clears the rows beyond the stages in use: rows 3 to 7 with three stages, all eight with
        // the split off.
        for (int stage = splitOn ? splitStages : 0; stage < 8; ++stage)
            splitState[stage][c] = 0.0f;
    }
    if (!preHighPassOn)
    {
        preHighPass[0].clearState();
        preHighPass[1].clearState();
    }
    if (!preLowPassOn)
        preLowPass.clearState();
    if (!shaperLowCutBiquadOn)
        shaperLowCut.clearState();
    if (!postHighCutOn)
        postHighCut.clearState();
}

void OwnSaturator::takeDerivedValues() noexcept
{
    toneOn = toneIsOn (settings, sampleRate);
    toneCoef = toneCoefficient (settings, sampleRate);
    driveTarget = driveGainOf (settings);
    outputTarget = outputGainOf (settings);
    updateFilters();
}

void OwnSaturator::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    // The DC blocker's pole for a corner near 10 Hz: 1 - 62.83 / 48000, about 0.9987, at 48000 Hz.
    dcCoef = float (1.0 - twoPi * 10.0 / sampleRate);
    inbox.forgetTaken();
    inbox.take (settings);
    reset();
    restedDry = false;
    takeDerivedValues();
    driveGain = {driveTarget, 0.0f};
    outputGain = {outputTarget, 0.0f};
    mix = {limitedMix (settings), 0.0f};
    inbox.forgetTaken();
    prepared = true;
}

void OwnSaturator::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        toneState[c] = dcLastIn[c] = dcLastOut[c] = 0.0f;
        shaperLowCutState[c] = allPassLastIn[c] = allPassLastOut[c] = 0.0f;
        for (auto& stage : splitState)
            stage[c] = 0.0f;
    }
    for (auto* section : {&preHighPass[0], &preHighPass[1], &preLowPass, &shaperLowCut, &postHighCut})
        section->clearState();
}

// The version without fullChain leaves out the optional stages at compile time, so it is right
// only when none of them is on; process() decides that and sets the ramp steps first.
template <bool fullChain>
void OwnSaturator::run (float* left, float* right, int n) noexcept
{
    const auto& s = settings;
    const float c = cleanShare (s);
    const float level = clipLevelOf (s);
    const float angle = sineAngleOf (s);
    const bool sine = angle > 0.0f;
    // Makes an input of 1 give 1. With sineShape 0.5 the angle is pi/4 and the scale 1.414, so an
    // input of 0.5 gives 0.383 * 1.414, about 0.54.
    const float sineScale = sine ? 1.0f / std::sin (angle) : 1.0f;
    const bool dcBlock = !sine && !s.keepDc;
    const bool afterShaper = postHighCutOn || allPassOn || s.cleanAfterTone;
    float* channels[2] = {left, right};

    for (int i = 0; i < n; ++i)
    {
        // Stepping before use lands the block's last sample on the target: 0 to 1 over four
        // samples goes 0.25, 0.5, 0.75, 1.
        mix.now += mix.step;
        driveGain.now += driveGain.step;
        outputGain.now += outputGain.step;
        const float d = driveGain.now, g = outputGain.now, m = mix.now;

        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = finiteOr (channels[ch][i], 0.0f);
            // v is the signal on its way to the shaper, u what enters it, r the source of the
            // clean share, and e the band that goes around the shaper.
            float v = x, u = x, r = x, e = 0.0f;

            if constexpr (fullChain)
            {
                if (preHighPassOn)
                {
                    v = float (preHighPass[0].process (double (v), ch));
                    v = float (preHighPass[1].process (double (v), ch));
                }
                if (preLowPassOn)
                    v = float (preLowPass.process (double (v), ch));

                if (splitOn)
                {
                    float lo = v;
                    for (int st = 0; st < splitStages; ++st)
                    {
                        splitState[st][ch] += splitCoef * (lo - splitState[st][ch]);
                        lo = splitState[st][ch];
                    }
                    if (s.saturateHighs)
                    {
                        v = v - lo;
                        // The band that skips the shaper gets drive plus clean share as plain
                        // gain. That matches what a quiet signal gets in the shaped band with the
                        // soft and hard curves, whose slope at zero is 1.
                        e = (d + c) * lo;
                    }
                    else
                    {
                        e = (d + c) * (v - lo);
                        v = lo;
                    }
                }

                r = v;
                if (shaperLowCutBiquadOn)
                    u = float (shaperLowCut.process (double (v), ch));
                else if (shaperLowCutOn)
                {
                    shaperLowCutState[ch] += shaperLowCutCoef * (v - shaperLowCutState[ch]);
                    u = v - shaperLowCutState[ch];
                }
                else
                    u = v;
            }

            // The sine shaper ignores drive, curve and clip level. For the curves the level scales
            // the whole shape: hard at level 0.5 and drive 1 leaves 0.3 as it is and holds 0.8 at
            // 0.5.
            float y = sine ? std::sin (angle * std::clamp (u, -1.0f, 1.0f)) * sineScale
                           : saturatorShape (u * d / level, s.curve) * level;

            float cleanAside = 0.0f;
            if constexpr (fullChain)
            {
                if (afterShaper)
                {
                    if (postHighCutOn)
                        y = float (postHighCut.process (double (y), ch));
                    if (allPassOn)
                    {
                        // A first-order all-pass, (1/3 + z) / (1 + z/3) with z a one-sample delay:
                        // it turns the phase and keeps the level. A non-finite output must not be
                        // stored, as it would feed back.
                        const float out = y / 3.0f + allPassLastIn[ch] - allPassLastOut[ch] / 3.0f;
                        allPassLastIn[ch] = y;
                        allPassLastOut[ch] = finiteOr (out, 0.0f);
                        y = allPassLastOut[ch];
                    }
                    if (s.cleanAfterTone)
                    {
                        // The clean share skips the tone filter and the DC blocker but still gets
                        // output gain and mix, while e passes through both.
                        cleanAside = c * r;
                        y = y + e;
                    }
                    else
                        y = c * r + y + e;
                }
                else
                    y = y + c * r + e;
            }

            if (toneOn)
            {
                toneState[ch] += toneCoef * (y - toneState[ch]);
                y = toneState[ch];
            }
            if (dcBlock)
            {
                // A steady input cancels against its previous sample, and the remaining output
                // decays by dcCoef each sample. Only the memory is made finite here; the output is
                // checked when it is written to the channel.
                const float out = y - dcLastIn[ch] + dcCoef * dcLastOut[ch];
                dcLastIn[ch] = y;
                dcLastOut[ch] = finiteOr (out, 0.0f);
                y = out;
            }
            if constexpr (fullChain)
                y += cleanAside;

            const float wet = y * g;
            // At mix 0 the input passes unchanged, and an overflowed wet value can't become NaN
            // through infinity times 0.
            channels[ch][i] = finiteOr (m == 0.0f ? x : x + (wet - x) * m, 0.0f);
        }
    }
}

void OwnSaturator::process (float* left, float* right, int n) noexcept
{
    if (!prepared || n < 1)
        return;

    if (inbox.take (settings))
        takeDerivedValues();
    emptyIdleStages();

    const float m = limitedMix (settings);
    if (passDryIfSilent (mix.now, m, left, right, n))
    {
        // The filters don't run and the gain ramps stand still during a rest, so a drive changed
        // meanwhile still glides over the first block that plays.
        restedDry = true;
        return;
    }
    // Nothing of the wet side was heard through the rest: it starts again from silence.
    if (restedDry)
    {
        reset();
        restedDry = false;
    }

    const float k = float (std::max (n, 1));
    mix.step = (m - mix.now) / k;
    driveGain.step = (driveTarget - driveGain.now) / k;
    outputGain.step = (outputTarget - outputGain.now) / k;

    // Has to cover every stage that only run<true> plays; one added there but missing here would
    // not sound when it is the only one on.
    const bool full = preHighPassOn || preLowPassOn || shaperLowCutOn || splitOn || postHighCutOn || allPassOn ||
                      cleanShare (settings) > 0.0f || clipLevelOf (settings) != 1.0f;
    if (full)
        run<true> (left, right, n);
    else
        run<false> (left, right, n);

    // Adding the step many times gathers rounding error. Setting the exact targets removes it, so
    // a mix of 0 is truly 0 at the next block.
    mix = {m, 0.0f};
    driveGain = {driveTarget, 0.0f};
    outputGain = {outputTarget, 0.0f};

    // Decaying states never linger in subnormal numbers.
    auto flush = [] (float& v)
    {
        if (std::abs (v) < 1e-20f)
            v = 0.0f;
    };
    for (int c = 0; c < 2; ++c)
    {
        for (auto* state :
             {&toneState[c], &dcLastIn[c], &dcLastOut[c], &shaperLowCutState[c], &allPassLastIn[c], &allPassLastOut[c]})
            flush (*state);
        for (auto& stage : splitState)
            flush (stage[c]);
    }
    for (auto* section : {&preHighPass[0], &preHighPass[1], &preLowPass, &shaperLowCut, &postHighCut})
        section->flushTinyState();
}

// Repeats the arithmetic of run() for a single value. Hard curve, drive and output at 0 dB, level
// 0.5, cleanAdd 0.25, full mix: x 0.8 gives 0.5 + 0.2 = 0.7.
float saturatorGraphCurve (double x, const SaturatorBlock& block) noexcept
{
    const double d = double (driveGainOf (block)), g = double (outputGainOf (block));
    const double level = double (clipLevelOf (block));
    const double angle = double (sineAngleOf (block));
    double y;
    if (angle > 0.0)
        y = std::sin (angle * std::clamp (x, -1.0, 1.0)) / std::sin (angle);
    else if (level == 1.0)
        y = double (saturatorShape (float (d * x), block.curve));
    else
        y = double (saturatorShape (float (d * x / level), block.curve)) * level;
    if (block.cleanAdd > 0.0f)
        y += double (block.cleanAdd) * x;
    const double m = double (limitedMix (block));
    return float (m == 0.0 ? x : x + (y * g - x) * m);
}

double saturatorResponseDb (const SaturatorBlock& block, double hz, double sampleRate) noexcept
{
    const double rate = effectRate (sampleRate);
    const double w = twoPi * hz / rate;
    const std::complex<double> z = std::polar (1.0, -w);
    std::complex<double> h{1.0, 0.0};

    const double t = double (toneCoefficient (block, rate));
    h *= t / (1.0 - (1.0 - t) * z);

    if (block.preLowCut > 0.0f)
    {
        BiquadSection sections[4];
        designBandSections (filterBand (1, block.preLowCut, butterworthQ), rate, sections);
        h *= responseOf (sections[0], hz, rate) * responseOf (sections[1], hz, rate);
    }
    if (block.preHighCut > 0.0f && block.preHighCut < 0.45 * rate)
        h *= responseOf (firstSectionOf (filterBand (6, block.preHighCut, butterworthQ), rate), hz, rate);

    if (block.shaperLowCut > 0.0f)
    {
        std::complex<double> p;
        if (hasShaperLowCutQ (block))
            p = responseOf (
                firstSectionOf (filterBand (0, block.shaperLowCut, std::clamp (block.shaperLowCutQ, 0.1f, 10.0f)),
                                rate),
                hz, rate);
        else
        {
            // Rounded to float as in updateFilters(), so the graph uses the coefficient that
            // plays. The high-pass is the input minus the one-pole's low-pass.
            const double c1 = double (float (onePoleFromFrequency (double (block.shaperLowCut), rate)));
            p = 1.0 - c1 / (1.0 - (1.0 - c1) * z);
        }
        if (belowLimit (block.postHighCut, rate))
            p *= responseOf (
                firstSectionOf (
                    filterBand (6, block.postHighCut, limitOr (block.postHighCutQ, 0.1f, 10.0f, butterworthQ)), rate),
                hz, rate);
        if (block.phaseShift)
            p *= (1.0 / 3.0 + z) / (1.0 + z / 3.0);
        const double d = double (driveGainOf (block)), c = double (cleanShare (block));
        // The filtered driven path and the clean path add up, and dividing by d + c puts
        // frequencies that p passes unchanged at 0 dB. With d and c both 1, a frequency that p
        // removes still comes through at 0.5, about -6 dB.
        h *= (p * d + c) / (d + c);
    }
    // The floor keeps the logarithm away from 0 and ends the scale at -600 dB.
    return 20.0 * std::log10 (std::max (std::abs (h), 1e-30));
}
} // namespace quorlin::tolven
