/*
 * Follows the level of a detection band in a stereo pair and, while it lies above a threshold,
 * lowers that band or the whole signal. process takes new settings at the start of a block,
 * empties the paths that will not play, then runs the ramped band model or hands the block to
 * processTwoEdge. Both models share the envelope and reported gain but filter through separate
 * sections. prepare has to come first, since it sets the rate, the coefficients and the ramps'
 * starting values. The free functions compute the page's curves from the same limited settings.
 */
#include "effects/OwnDeEsser.h"

#include "effects/DspBasics.h"
#include "effects/FilterBands.h"
#include "effects/SectionDesign.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    constexpr double butterworthQ = 0.70710677;

    // +24 dB, the most any translation sets: a saved file can carry any finite gain, and a huge one
    // would reach the ears unchecked.
    constexpr float loudestTwoEdgeGain = 15.848932f;

    // NaN takes the fallback; anything else, infinities included, is limited.
    constexpr float numberOr (float x, float lo, float hi, float fallback) noexcept
    {
        return x != x ? fallback : std::clamp (x, lo, hi);
    }

    // A result of 0 means there is no cut filter of its own, and the detection band is what gets
    // subtracted. Otherwise it lies between 0.1 and 6, so a field60 of 20 gives 6.
    float cutQOf (const DeEsserBlock& s) noexcept
    {
        return (isFiniteFloat (s.field60) && s.field60 > 0.0f) ? std::clamp (s.field60, 0.1f, 6.0f) : 0.0f;
    }

    BiquadSection designed (int type, double hz, double q, double rate) noexcept
    {
        return designSection (type, std::min (hz, 0.45 * rate), 0.0, q, rate, EqBand{});
    }

    // Kept complex so that callers can multiply stages in series and add paths in parallel with
    // their phase; magnitudes alone would not add up correctly around a crossover.
    std::complex<double> responseOf (const BiquadSection& section, double hz, double rate) noexcept
    {
        double re = 0.0, im = 0.0;
        sectionResponse (section, hz, rate, re, im);
        return {re, im};
    }

    // The two-edge model's pair at one edge: a low-pass and a negated high-pass that sum to an all-pass.
    void designEdge (double edge, double rate, BiquadSection& lowPass, BiquadSection& negatedHighPass) noexcept
    {
        // The edge is held below half the rate, where the tangent would run off to infinity. At a
        // quarter of the rate K is 1 and n is 4, so the low-pass has 0.25, 0.5, 0.25, the negated
        // high-pass -0.25, 0.5, -0.25, and their sum is a plain one-sample delay.
        const double K = std::tan (std::numbers::pi * std::min (std::max (edge, 10.0), 0.49 * rate) / rate);
        const double n = (1.0 + K) * (1.0 + K);
        BiquadSection lp, hp;
        lp.b0 = K * K / n;
        lp.b1 = 2.0 * K * K / n;
        lp.b2 = K * K / n;
        lp.a1 = hp.a1 = 2.0 * (K * K - 1.0) / n;
        lp.a2 = hp.a2 = (1.0 - K) * (1.0 - K) / n;
        // The minus sign is what lets the pair add up: at the edge both halves are at half level,
        // and without it they would be opposite in phase and cancel.
        hp.b0 = -1.0 / n;
        hp.b1 = 2.0 / n;
        hp.b2 = -1.0 / n;
        lowPass.setCoefficients (lp);
        negatedHighPass.setCoefficients (hp);
    }

    // The two-edge model's edges as it plays them; with the split only the lower one, at hz. The graph
    // draws these too, so what it shows is what plays.
    struct TwoEdges
    {
        float lower, upper;
    };

    TwoEdges twoEdgesOf (const DeEsserBlock& s) noexcept
    {
        // An upper edge of -1 marks that there is none. hz is passed on unlimited here, so callers
        // hand in settings that went through sanitisedDeEsser.
        if (s.highTarget)
            return {s.hz, -1.0f};
        // The lower edge is limited first and then serves as the floor of the upper one: 8000 and
        // 5000 give 8000 and 8000, never a crossed band.
        const float lower = numberOr (s.bandLow, 20.0f, 20000.0f, 20.0f);
        return {lower, numberOr (s.bandHigh, lower, 20000.0f, lower)};
    }

    // The two-edge model's depth as it plays; the page's reduction reads it by the same rule.
    float twoEdgeAmountOf (const DeEsserBlock& s) noexcept
    {
        return numberOr (s.ratioShare, 0.0f, 1.0f, 0.0f);
    }

    bool finiteState (const BiquadSection& s) noexcept
    {
        return std::isfinite (s.s1[0] + s.s1[1] + s.s2[0] + s.s2[1]);
    }

    float stepRamp (float& now, float step) noexcept
    {
        now += step;
        return now;
    }
} // namespace

DeEsserBlock sanitisedDeEsser (const DeEsserBlock& block) noexcept
{
    DeEsserBlock s = block;
    s.hz = numberOr (s.hz, 1000.0f, 16000.0f, 6500.0f);
    s.threshold = numberOr (s.threshold, -60.0f, 0.0f, -30.0f);
    s.range = numberOr (s.range, 0.0f, 24.0f, 0.0f);
    s.bandwidth = numberOr (s.bandwidth, 0.3f, 6.0f, 1.4f);
    s.reductionCurve = numberOr (s.reductionCurve, 0.0f, 8.0f, 1.0f);
    // The comparison is false for NaN too, so NaN, zero and negative gains all become 0 and
    // silence the two-edge model.
    s.wetGain = s.wetGain > 0.0f ? std::min (s.wetGain, loudestTwoEdgeGain) : 0.0f;
    return s;
}

void OwnDeEsser::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    DeEsserBlock newest = settings;
    if (inbox.take (newest))
        settings = newest;
    settings = sanitisedDeEsser (settings);

    // No real edge is -1, so processTwoEdge finds a difference and designs its sections for the
    // new rate in its next block.
    designedLow = designedHigh = -1.0f;
    frequency = settings.hz;
    bandQInUse = settings.bandwidth;
    splitInUse = settings.highTarget;
    cutQInUse = cutQOf (settings);

    // The glide steps once per 32 samples with a time constant of 30 ms. At 48000 Hz that is 1 -
    // exp(-32 / 1440), about 0.022 of the way per step.
    glideCoef = float (1.0 - std::exp (-32.0 / (0.03 * sampleRate)));
    riseCoef = float (onePoleFromTime (0.5, sampleRate));
    fallCoef = float (onePoleFromTime (60.0, sampleRate));
    designSections();
    reset();

    thresholdGain = {float (decibelsToGain (settings.threshold)), 0.0f};
    floorGain = {float (decibelsToGain (-settings.range)), 0.0f};
    modeWeight = {settings.mode == 1 ? 1.0f : 0.0f, 0.0f};
    listenWeight = {settings.listen ? 1.0f : 0.0f, 0.0f};
    inbox.forgetTaken();
    prepared = true;
}

void OwnDeEsser::reset() noexcept
{
    for (auto* s : {&detection, &secondHighPass, &lowPass[0], &lowPass[1], &cut, &edgeLowPass[0], &edgeLowPass[1],
                    &edgeHighPass[0], &edgeHighPass[1]})
        s->clearState();
    envelope = inputLevel = meanSquare = 0.0f;
    gain = 1.0f;
    inbox.forgetTaken();
}

void OwnDeEsser::designSections() noexcept
{
    const double f = frequency, fs = sampleRate;
    if (splitInUse)
    {
        // Two equal Butterworth sections in series make each side of the Linkwitz-Riley split:
        // each is 3 dB down at f, the pair 6 dB, so the low and high bands add up to a flat level.
        detection.setCoefficients (designed (0, f, butterworthQ, fs));
        secondHighPass.setCoefficients (designed (0, f, butterworthQ, fs));
        lowPass[0].setCoefficients (designed (6, f, butterworthQ, fs));
        lowPass[1].setCoefficients (designed (6, f, butterworthQ, fs));
    }
    else
        detection.setCoefficients (designed (16, f, bandQInUse, fs));
    if (cutQInUse > 0.0f)
        cut.setCoefficients (designed (16, f, cutQInUse, fs));
}

// A section or detector that doesn't play keeps no memory, so a path that takes over again starts
// empty instead of ringing on with what it heard before.
void OwnDeEsser::emptyIdleStages() noexcept
{
    const bool twoEdge = settings.bandCompressor;
    const bool split = twoEdge ? settings.highTarget : splitInUse;
    if (twoEdge)
    {
        // Everything that only the other model plays is emptied. The envelope stays, because both
        // models go on with it.
        for (auto* s : {&detection, &secondHighPass, &lowPass[0], &lowPass[1], &cut})
            s->clearState();
        inputLevel = meanSquare = 0.0f;
        if (split)
        {
            edgeLowPass[1].clearState();
            edgeHighPass[1].clearState();
        }
        // The mono sum plays the left channel's states only.
        if (settings.unlinked)
            for (auto* s : {&edgeLowPass[0], &edgeLowPass[1], &edgeHighPass[0], &edgeHighPass[1]})
                s->s1[1] = s->s2[1] = 0.0;
        return;
    }
    for (int e = 0; e < 2; ++e)
    {
        edgeLowPass[e].clearState();
        edgeHighPass[e].clearState();
    }
    if (!split)
        for (auto* s : {&secondHighPass, &lowPass[0], &lowPass[1]})
            s->clearState();
    if (split || !(cutQInUse > 0.0f))
        cut.clearState();
    // Has to match the test for rmsDetector in process, or a running mean square would be wiped at
    // each block.
    if (!(isFiniteFloat (settings.field64) && settings.field64 > 0.0f))
        meanSquare = 0.0f;
}

void OwnDeEsser::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples < 1)
        return;

    DeEsserBlock newest;
    if (inbox.take (newest))
    {
        settings = sanitisedDeEsser (newest);
        const float cutQ = cutQOf (settings);
        if (settings.bandwidth != bandQInUse || settings.highTarget != splitInUse || cutQ != cutQInUse)
        {
            bandQInUse = settings.bandwidth;
            splitInUse = settings.highTarget;
            cutQInUse = cutQ;
            designSections();
        }
    }
    emptyIdleStages();

    if (settings.bandCompressor)
    {
        processTwoEdge (left, right, numSamples);
        return;
    }

    const auto& s = settings;
    const float n = float (std::max (numSamples, 1));
    const float targets[4] = {float (decibelsToGain (s.threshold)), float (decibelsToGain (-s.range)),
                              s.mode == 1 ? 1.0f : 0.0f, s.listen ? 1.0f : 0.0f};
    Ramp* const ramps[4] = {&thresholdGain, &floorGain, &modeWeight, &listenWeight};
    for (int r = 0; r < 4; ++r)
        ramps[r]->step = (targets[r] - ramps[r]->now) / n;

    const bool rmsDetector = isFiniteFloat (s.field64) && s.field64 > 0.0f;
    const float d = rmsDetector
                        ? float (std::exp (-1.0 / (std::clamp (double (s.field64), 0.1, 1000.0) / 1000.0 * sampleRate)))
                        : 0.0f;
    const bool split = splitInUse, useCut = cutQInUse > 0.0f && !split;
    const float exponent = s.reductionCurve;

    for (int i = 0; i < numSamples; ++i)
    {
        if (i % 32 == 0 && frequency != s.hz)
        {
            frequency = float (glideGeometric (frequency, s.hz, glideCoef));
            designSections();
        }

        const float x[2] = {finiteOr (left[i], 0.0f), finiteOr (right[i], 0.0f)};
        float b[2], low[2] = {0.0f, 0.0f}, c[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            b[ch] = float (detection.process (x[ch], ch));
            if (split)
            {
                b[ch] = float (secondHighPass.process (b[ch], ch));
                low[ch] = float (lowPass[1].process (float (lowPass[0].process (x[ch], ch)), ch));
            }
            c[ch] = useCut ? float (cut.process (x[ch], ch)) : b[ch];
        }

        float v;
        if (rmsDetector)
        {
            // Averages the squares of both channels. The factor 2 under the root below makes a
            // sine read as its peak, as in the other detector: amplitude 0.5 on both sides settles
            // around 0.125, and sqrt (0.25) is 0.5.
            meanSquare = (b[0] * b[0] + b[1] * b[1]) * (1.0f - d) * 0.5f + d * meanSquare;
            if (!(meanSquare >= 1e-24f) || !isFiniteFloat (meanSquare))
                meanSquare = 0.0f;
            v = std::sqrt (2.0f * meanSquare);
        }
        else
            v = std::max (std::abs (b[0]), std::abs (b[1]));

        envelope += (v - envelope) * (v > envelope ? riseCoef : fallCoef);
        const float m = std::max (std::abs (x[0]), std::abs (x[1]));
        inputLevel += (m - inputLevel) * (inputLevel < m ? riseCoef : fallCoef);

        // A relative threshold scales with the full-band level: 0.1 at an input level of 0.5
        // becomes 0.05, so the band's share of the signal decides and not its loudness.
        const float T = stepRamp (thresholdGain.now, thresholdGain.step) * (s.relativeThreshold ? inputLevel : 1.0f);
        const float floor = stepRamp (floorGain.now, floorGain.step);
        const float wide = stepRamp (modeWeight.now, modeWeight.step);
        const float listening = stepRamp (listenWeight.now, listenWeight.step);

        float g = 1.0f;
        if (envelope > T)
        {
            // With a threshold of 0.1 and an envelope of 0.2, r is 0.5. An exponent of 2 makes it
            // 0.25, and a range of 9 dB then stops it at about 0.355. The envelope is above T and
            // so cannot be zero here.
            float r = T / envelope;
            if (exponent != 1.0f)
                r = std::pow (r, exponent);
            g = std::max (r, floor);
        }
        gain = g;

        float* const channel[2] = {left, right};
        for (int ch = 0; ch < 2; ++ch)
        {
            float y = split ? g * b[ch] + low[ch] : x[ch] + (g - 1.0f) * c[ch];
            // Both switches are crossfades, and listening comes last, so it replaces the result of
            // either mode with the detection band before any reduction.
            y = (g * x[ch] - y) * wide + y;
            y = (b[ch] - y) * listening + y;
            channel[ch][i] = finiteOr (y, 0.0f);
        }
    }

    for (int r = 0; r < 4; ++r)
        *ramps[r] = {targets[r], 0.0f};

    if (!finiteState (detection) || !finiteState (secondHighPass) || !finiteState (lowPass[1]) ||
        !isFiniteFloat (envelope) || !isFiniteFloat (inputLevel))
    {
        reset();
        return;
    }
    if (envelope < 1e-15f)
        envelope = 0.0f;
    if (inputLevel < 1e-15f)
        inputLevel = 0.0f;
    for (auto* section : {&detection, &secondHighPass, &lowPass[0], &lowPass[1], &cut})
        section->flushTinyState();
}

// Splits the input into low, band and high, follows the band's level and turns down the band
// alone. Nothing is ramped: settings count in full from the block's first sample, and the ramps of
// process wait where they were.
void OwnDeEsser::processTwoEdge (float* left, float* right, int numSamples) noexcept
{
    const auto& s = settings;
    const bool split = s.highTarget;
    const auto [lower, upper] = twoEdgesOf (s);
    if (lower != designedLow || upper != designedHigh || split != designedSplit)
    {
        designedLow = lower;
        designedHigh = upper;
        designedSplit = split;
        designEdge (lower, sampleRate, edgeLowPass[0], edgeHighPass[0]);
        if (!split)
            designEdge (upper, sampleRate, edgeLowPass[1], edgeHighPass[1]);
    }

    // A release of 0 holds the envelope, and an attack of 0 keeps it from rising, so no new
    // reduction starts.
    const float attack = numberOr (s.attackCoefficient, 0.0f, 1.0f, 0.0f);
    const float release = numberOr (s.releaseCoefficient, 0.0f, 1.0f, 0.0f);
    const float amount = twoEdgeAmountOf (s);
    const float outputGain = s.wetGain;
    const float H = float (decibelsToGain (s.threshold));
    // unlinked does not separate the channels here: it folds both inputs into one and sends the
    // result to both sides.
    const bool mono = s.unlinked;
    const int channels = mono ? 1 : 2;

    for (int i = 0; i < numSamples; ++i)
    {
        float x[2] = {finiteOr (left[i], 0.0f), finiteOr (right[i], 0.0f)};
        if (mono)
            x[0] = x[1] = (x[0] + x[1]) * 0.5f;

        float low[2]{}, band[2]{}, high[2]{};
        for (int ch = 0; ch < channels; ++ch)
        {
            low[ch] = float (edgeLowPass[0].process (x[ch], ch));
            band[ch] = float (edgeHighPass[0].process (x[ch], ch));
            if (!split)
            {
                // high is taken first, because the next line overwrites band, which until then
                // holds everything above the lower edge.
                high[ch] = float (edgeHighPass[1].process (band[ch], ch));
                band[ch] = float (edgeLowPass[1].process (band[ch], ch));
            }
        }

        const float u = mono ? std::abs (band[0]) : std::max (std::abs (band[0]), std::abs (band[1]));
        envelope = u > envelope ? envelope + (u - envelope) * attack : envelope * (1.0f - release);
        if (!(envelope >= 1e-10f) || !isFiniteFloat (envelope))
            envelope = 0.0f;

        // With H at 0.1, an envelope of 0.3 and an amount of 0.5, (3 - 1) * 0.5 + 1 is 2 and g is
        // 0.5. An amount of 1 gives H / envelope, which holds the band at the threshold.
        const float g = H < envelope ? 1.0f / ((envelope / std::max (H, 1e-9f) - 1.0f) * amount + 1.0f) : 1.0f;
        gain = g;

        float y[2];
        for (int ch = 0; ch < channels; ++ch)
            y[ch] = finiteOr (s.listen ? g * band[ch] * outputGain : (g * band[ch] + low[ch] + high[ch]) * outputGain,
                              0.0f);
        left[i] = y[0];
        right[i] = mono ? y[0] : y[1];
    }

    bool finite = true;
    for (int e = 0; e < 2; ++e)
        finite = finite && finiteState (edgeLowPass[e]) && finiteState (edgeHighPass[e]);
    if (!finite)
    {
        for (int e = 0; e < 2; ++e)
        {
            edgeLowPass[e].clearState();
            edgeHighPass[e].clearState();
        }
        envelope = 0.0f;
    }
    else
        for (int e = 0; e < 2; ++e)
        {
            edgeLowPass[e].flushTinyState();
            edgeHighPass[e].flushTinyState();
        }
}

double deEsserGraphCurve (const DeEsserBlock& block, double hz, double sampleRate, double reductionDb) noexcept
{
    const auto s = sanitisedDeEsser (block);
    const double fs = effectRate (sampleRate);
    std::complex<double> H;

    if (s.bandCompressor)
    {
        const double k = 1.0 / decibelsToGain (std::max (reductionDb, 0.0));
        const double G = s.wetGain;
        BiquadSection lp1, hp1, lp2, hp2;
        if (s.highTarget)
        {
            designEdge (s.hz, fs, lp1, hp1);
            const auto LP = responseOf (lp1, hz, fs), NHP = responseOf (hp1, hz, fs);
            H = s.listen ? k * NHP * G : (LP + k * NHP) * G;
        }
        else
        {
            const auto edges = twoEdgesOf (s);
            designEdge (edges.lower, fs, lp1, hp1);
            designEdge (edges.upper, fs, lp2, hp2);
            const auto LP1 = responseOf (lp1, hz, fs), NHP1 = responseOf (hp1, hz, fs);
            const auto LP2 = responseOf (lp2, hz, fs), NHP2 = responseOf (hp2, hz, fs);
            H = s.listen ? k * NHP1 * LP2 * G : (k * NHP1 * LP2 + LP1 + NHP1 * NHP2) * G;
        }
    }
    else
    {
        const double u = decibelsToGain (-std::clamp (reductionDb, 0.0, double (s.range)));
        if (s.highTarget)
        {
            const auto HP = responseOf (designed (0, s.hz, butterworthQ, fs), hz, fs);
            const auto LP = responseOf (designed (6, s.hz, butterworthQ, fs), hz, fs);
            if (s.listen)
                H = HP * HP;
            else if (s.mode == 1)
                H = u;
            else
                H = LP * LP + u * HP * HP;
        }
        else
        {
            const auto B = responseOf (designed (16, s.hz, s.bandwidth, fs), hz, fs);
            if (s.listen)
                H = B;
            else if (s.mode == 1)
                H = u;
            else
                H = 1.0 + (u - 1.0) * B;
        }
    }
    return 10.0 * std::log10 (std::max (std::norm (H), 1e-30));
}

double deEsserReductionDb (const DeEsserBlock& block, double inputDb) noexcept
{
    if (!std::isfinite (inputDb))
        return 0.0;
    const auto s = sanitisedDeEsser (block);
    if (s.bandCompressor)
    {
        // The reciprocal of the gain in processTwoEdge: 10 dB over the threshold is a ratio of
        // 3.162, and with an amount of 0.5 that gives 2.081, or about 6.4 dB.
        const double ratio = decibelsToGain (inputDb) / decibelsToGain (s.threshold);
        return ratio > 1.0 ? 20.0 * std::log10 ((ratio - 1.0) * twoEdgeAmountOf (s) + 1.0) : 0.0;
    }
    // In dB the exponent of the kernel is a slope: 10 dB over at a curve of 1 is 10 dB, cut to 6
    // by a range of 6.
    return std::clamp ((inputDb - s.threshold) * s.reductionCurve, 0.0, double (s.range));
}
} // namespace quorlin::tolven
