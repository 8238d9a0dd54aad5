/*
 * Compresses a stereo pair with one shared gain: a detector level becomes a reduction in dB
 * through compressorCurve, and the signal with that gain is blended with the dry input. prepare
 * must come first, as it sizes the RMS window; process then takes settings, lets takeSettings
 * derive the coefficients, empties the stages that are off and runs the samples. Mix and makeup
 * ramp over one block. compressorOutputLevel applies the same curve and blend to a steady level,
 * without detector, filters or ramps.
 */
#include "effects/OwnCompressor.h"

#include "effects/DspBasics.h"
#include "effects/FilterBands.h"
#include "effects/OwnEffectBlocks.h"

#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    // Gives the share of the old value that stays after each sample: 10 ms at 48000 Hz is
    // exp(-1/480), about 0.9979, so 37% of a gap remains after 10 ms. The lower limit also keeps
    // the divisor above zero.
    float poleFromMs (float ms, float lo, double rate) noexcept
    {
        return float (std::exp (-1.0 / (double (limitOr (ms, lo, 5000.0f, lo)) / 1000.0 * rate)));
    }

    float detectorTimeOf (const CompressorBlock& s) noexcept
    {
        return finiteOr (s.detectorTime, 5.0f);
    }
} // namespace

void OwnCompressor::prepare (double rate)
{
    sampleRate = effectRate (rate);
    // Room for 100 ms and one spare, 4801 values at 48000 Hz, taken here so that takeSettings can
    // change the window length without allocating.
    window.assign (size_t (std::ceil (sampleRate * 0.1)) + 1, 0.0f);
    windowLength = 0;
    reset();
    restedDry = 0;
    prepared = true;
}

// Clears the signal memories but not the coefficients, windowLength or the current mix and makeup,
// so process can call it after taking settings and still play them.
void OwnCompressor::reset() noexcept
{
    reduction = meanSquare = heldLevel = levelEnvelope = 0.0f;
    holdCount = 0;
    clearWindow();
    // These two belong together: process works out the gain anew only when its dB value differs
    // from lastGainDb, so a mismatched pair would persist.
    lastGainDb = 0.0f;
    lastGain = 1.0f;
    lowCutLastIn[0] = lowCutLastIn[1] = lowCutOut[0] = lowCutOut[1] = 0.0f;
    detectorFilter[0].clearState();
    detectorFilter[1].clearState();
    inbox.forgetTaken();
}

void OwnCompressor::clearWindow() noexcept
{
    std::fill (window.begin(), window.end(), 0.0f);
    windowIndex = 0;
    windowSum = 0.0;
    windowHolds = false;
}

void OwnCompressor::takeSettings() noexcept
{
    const double fs = sampleRate;
    const auto& s = settings;

    attackCoef = poleFromMs (s.attack, 0.01f, fs);
    releaseCoef = poleFromMs (s.release, 0.05f, fs);
    const float t = detectorTimeOf (s);
    rmsCoef = poleFromMs (t, 0.05f, fs);

    // Levels under this amplitude skip the logarithm and the curve, as no reduction arises there:
    // threshold -20 dB and knee 6 dB give -23.01 dB, about 0.0707. A reductionFloor above zero
    // acts at every level, so it turns the shortcut off.
    detectorFloor = s.reductionFloor > 0.0f
                        ? 0.0f
                        : float (std::pow (10.0, (s.threshold - std::max (s.knee, 0.0f) * 0.5f - 0.01f) / 20.0));

    int length = 0;
    if (s.movingRms && !window.empty())
    {
        const int wanted = int (std::lround (std::min (std::max (t, 0.0f), 100.0f) / 1000.0 * fs));
        length = int (window.size()) < wanted ? int (window.size()) : std::max (wanted, 1);
    }
    if (length != windowLength)
    {
        // The running sum and the index fit only the length they were built with, so a new length
        // starts from an empty window. Length 0 selects the one-pole mean square in process.
        windowLength = length;
        clearWindow();
    }

    holdSamples = (isFiniteFloat (s.holdTime) && s.holdTime > 0.0f)
                      ? int (std::lround (std::min (s.holdTime, 1000.0f) / 1000.0 * fs))
                      : 0;

    lowCutCoef = (isFiniteFloat (s.wetLowCut) && s.wetLowCut > 0.0f)
                     ? float (std::exp (-2.0 * std::numbers::pi * std::min (0.45 * fs, double (s.wetLowCut)) / fs))
                     : 0.0f;

    const int countBefore = sectionCount;
    sectionCount = 0;
    if (isFiniteFloat (s.sidechainHz) && s.sidechainHz > 0.0f && s.sidechainType >= 0 && s.sidechainType <= 16)
    {
        EqBand band;
        band.on = true;
        band.type = s.sidechainType;
        band.hz = float (limitOr (double (s.sidechainHz), 10.0, 0.45 * fs, 10.0));
        band.gain = limitOr (s.sidechainGain, -30.0f, 30.0f, 0.0f);
        band.q = limitOr (s.sidechainQ, 0.05f, 18.0f, 0.71f);
        band.qScale = 1.0f;
        band.extraSections = 0;
        band.shelfQ = band.extraQ = 0.0f;
        sectionCount = designBandPair (band, fs, detectorFilter[0], detectorFilter[1]);

        // The shelves and the bell build their gain in; the other types take it as a plain gain.
        if (!bandTypeUsesGain (band.type) && band.gain != 0.0f)
        {
            // The sections run in series, so scaling the first one's numerator scales the whole
            // filter; 6 dB is a factor of about 2.
            const double g = std::pow (10.0, double (band.gain) / 20.0);
            detectorFilter[0].b0 *= g;
            detectorFilter[0].b1 *= g;
            detectorFilter[0].b2 *= g;
        }
    }
    // Only a filter that was off starts empty; retuning one that plays keeps its state, as
    // clearing it would break the detector's signal.
    if (countBefore == 0 && sectionCount > 0)
    {
        detectorFilter[0].clearState();
        detectorFilter[1].clearState();
    }
}

// A stage that doesn't play keeps no memory, so switched on again it starts empty instead of with
// the level or signal it last had, long ago.
void OwnCompressor::emptyIdleMemories() noexcept
{
    const auto& s = settings;
    if (!(s.model && windowLength == 0))
        meanSquare = 0.0f;
    // windowHolds limits the clearing to the first idle block, since this method runs for every
    // block.
    if (!(s.model && windowLength > 0) && windowHolds)
        clearWindow();
    if (holdSamples <= 0)
    {
        heldLevel = 0.0f;
        holdCount = 0;
    }
    if (!s.smoothLevel)
        levelEnvelope = 0.0f;
    if (!(lowCutCoef > 0.0f))
        lowCutLastIn[0] = lowCutLastIn[1] = lowCutOut[0] = lowCutOut[1] = 0.0f;
}

void OwnCompressor::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples < 1)
        return;

    if (inbox.take (settings))
        takeSettings();
    emptyIdleMemories();

    const auto& s = settings;
    const float m = limitOr (s.mix, 0.0f, 1.0f, 1.0f);
    if (passDryIfSilent (mixNow, m, left, right, numSamples))
    {
        restedDry = std::min (restedDry + numSamples, std::int64_t (1) << 40);
        return;
    }
    // The detector stood still while the mix rested at 0. Past the release time it would have let go
    // of what it held, so it starts from nothing; after a shorter rest it goes on where it stood.
    if (restedDry > 0)
    {
        if (double (restedDry) >= std::ceil (double (limitOr (s.release, 0.05f, 5000.0f, 0.05f)) / 1000.0 * sampleRate))
            reset();
        restedDry = 0;
    }

    const float k = float (std::max (numSamples, 1));
    mixStep = (m - mixNow) / k;
    const float makeupTarget = limitOr (s.makeup, -36.0f, 36.0f, 0.0f);
    makeupStep = (makeupTarget - makeupNow) / k;
    const float dry = limitOr (s.dryAdd, 0.0f, 16.0f, 0.0f);
    const float blendPeak = limitOr (s.peakBlend, 0.0f, 1.0f, 0.0f);
    const bool rms = s.model;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x[2] = {finiteOr (left[i], 0.0f), finiteOr (right[i], 0.0f)};

        float d[2] = {x[0], x[1]};
        if (sectionCount >= 1)
            for (int c = 0; c < 2; ++c)
            {
                d[c] = float (detectorFilter[0].process (d[c], c));
                if (sectionCount == 2)
                    d[c] = float (detectorFilter[1].process (d[c], c));
            }

        // The louder channel sets the peak for both, and left and right get the same gain, which
        // keeps the stereo balance.
        const float peak = std::max (std::abs (d[0]), std::abs (d[1]));
        float level = peak;
        if (rms)
        {
            const float v = (d[0] * d[0] + d[1] * d[1]) * 0.5f;
            if (windowLength > 0)
            {
                // The newest square replaces the one windowLength samples old, so the cost doesn't
                // grow with the window. Rounding can push the sum just below zero, hence the max
                // before the root.
                windowSum += double (v) - double (window[size_t (windowIndex)]);
                window[size_t (windowIndex)] = v;
                windowHolds = true;
                if (++windowIndex >= windowLength)
                    windowIndex = 0;
                level = float (std::sqrt (std::max (windowSum / windowLength, 0.0)));
            }
            else
            {
                meanSquare = rmsCoef * meanSquare + (1.0f - rmsCoef) * v;
                level = std::sqrt (meanSquare);
            }
            if (blendPeak > 0.0f)
                level = blendPeak * peak + (1.0f - blendPeak) * level;
        }

        if (holdSamples > 0)
        {
            // With holdSamples = 3, a peak followed by lower levels is reported for its own sample
            // and three more; an equal or higher level restarts the count.
            if (level >= heldLevel || holdCount <= 0)
            {
                heldLevel = level;
                holdCount = holdSamples;
            }
            else
            {
                --holdCount;
                level = heldLevel;
            }
        }

        // Attack and release act in one place only: here on the level, or else further down on the
        // reduction.
        if (s.smoothLevel)
        {
            const float c = level > levelEnvelope ? attackCoef : releaseCoef;
            levelEnvelope = finiteOr ((1.0f - c) * level + c * levelEnvelope, 0.0f);
            level = levelEnvelope;
        }

        const float v = std::max (level, 1e-9f);
        float r = 0.0f;
        if (!(detectorFloor > v))
        {
            const float L = 20.0f * std::log10 (v);
            r = std::max (L - compressorCurve (L, s), 0.0f);
        }

        if (s.smoothLevel)
            reduction = r;
        else
        {
            const float c = r > reduction ? attackCoef : releaseCoef;
            reduction = (1.0f - c) * r + c * reduction;
        }
        reduction = finiteOr (reduction, 0.0f);
        // Decaying values are zeroed long before they reach the denormal range, where arithmetic
        // can be slow.
        if (std::abs (reduction) < 1e-20f)
            reduction = 0.0f;
        if (std::abs (meanSquare) < 1e-20f)
            meanSquare = 0.0f;

        makeupNow += makeupStep;
        const float gainDb = makeupNow - reduction;
        if (gainDb != lastGainDb)
        {
            lastGainDb = gainDb;
            // 10^(dB/20) as e^(dB x ln 10 / 20): the same gain to a few parts in ten million, at a
            // fraction of powf's cost.
            lastGain = std::exp (gainDb * 0.115129255f);
        }
        const float G = lastGain;
        mixNow += mixStep;
        const float M = mixNow;

        float* const channel[2] = {left, right};
        for (int c = 0; c < 2; ++c)
        {
            float w = x[c];
            // The low cut filters the wet path only, so at a partial mix the lows still come
            // through with the dry share.
            if (lowCutCoef > 0.0f)
            {
                w = finiteOr (lowCutCoef * (lowCutOut[c] + x[c] - lowCutLastIn[c]), 0.0f);
                lowCutOut[c] = w;
                lowCutLastIn[c] = x[c];
            }
            float o = M == 0.0f ? x[c] : x[c] + M * (G * w - x[c]);
            o += dry * x[c];
            channel[c][i] = finiteOr (o, 0.0f);
        }
    }

    mixNow = m;
    mixStep = 0.0f;
    makeupNow = makeupTarget;
    makeupStep = 0.0f;

    for (auto& section : detectorFilter)
        section.flushTinyState();
    if (std::abs (levelEnvelope) < 1e-20f)
        levelEnvelope = 0.0f;
    for (float& out : lowCutOut)
        if (std::abs (out) < 1e-20f)
            out = 0.0f;
}

float compressorCurve (float x, const CompressorBlock& s) noexcept
{
    const float knee = std::max (s.knee, 0.0f);
    // Ratio 4 gives 0.25 dB out per dB over the threshold; from 30 up the curve is flat, and a
    // ratio under 1 counts as 1.
    const float slope = s.ratio >= 30.0f ? 0.0f : 1.0f / std::max (s.ratio, 1.0f);
    const float over = x - s.threshold;

    // With threshold -20, knee 6 and ratio 4, the knee takes 0.5625 dB off at the threshold and
    // 2.25 dB at 3 dB over, where it meets the straight line. ratioCurve applies only without a
    // knee and bends that line further down: at 0.1, 12 dB over yields 2.62 dB instead of 3.
    float y;
    if (2.0f * over < -knee)
        y = x;
    else if (isFiniteFloat (s.ratioCurve) && s.ratioCurve > 0.0f && knee == 0.0f && over > 0.0f)
        y = s.threshold + std::log1p (over * s.ratioCurve * slope) / s.ratioCurve;
    else if (knee > 0.0f && knee >= 2.0f * std::abs (over))
        y = x + (slope - 1.0f) * (over + knee / 2.0f) * (over + knee / 2.0f) / (2.0f * knee);
    else
        y = s.threshold + over * slope;

    const float range = isFiniteFloat (s.reductionRange) ? std::max (s.reductionRange, 0.0f) : 0.0f;
    const float floor = limitOr (s.reductionFloor, 0.0f, 48.0f, 0.0f);
    if (range <= 0.0f && floor <= 0.0f)
        return y;

    float r = std::max (x - y, 0.0f);
    if (range > 0.0f)
    {
        // Limiting w to twice the range keeps the start of the bend at or above zero reduction.
        // For range 10 and w = 4 the bend starts at 8, turns 10 into 9.5 and reaches the full 10
        // at 12.
        const float w = limitOr (s.rangeKnee, 0.0f, 2.0f * range, 0.0f);
        const float h = w / 2.0f;
        if (r >= range + h)
            r = range;
        else if (w > 0.0f && r > range - h)
            r = r - (r - range + h) * (r - range + h) / (2.0f * w);
    }
    // The floor comes last, so it wins over a smaller range and also lowers levels below the
    // threshold.
    return x - std::max (floor, r);
}

double compressorOutputLevel (double x, const CompressorBlock& s) noexcept
{
    const double c = compressorCurve (float (x), s);
    const double g = std::pow (10.0, (double (limitOr (s.makeup, -36.0f, 36.0f, 0.0f)) - std::max (x - c, 0.0)) / 20.0);
    const double m = limitOr (s.mix, 0.0f, 1.0f, 1.0f);
    const double d = limitOr (s.dryAdd, 0.0f, 16.0f, 0.0f);
    // At makeup 0 and mix 0.5, a reduction of 6 dB makes g about 0.501 and f about 0.751, which is
    // -2.5 dB, not -3.
    const double f = m == 0.0 ? 1.0 : 1.0 + (g - 1.0) * m;
    return x + 20.0 * std::log10 (std::max (std::abs (f + d), 1e-30));
}
} // namespace quorlin::tolven
