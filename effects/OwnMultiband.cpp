/*
 * Splits a stereo signal into three or four frequency bands, compresses each band on its own and
 * sums them again under one output gain. New settings wait in an inbox until process takes them at
 * the start of a block, limits the crossover frequencies and picks the split. The three-band split
 * glides its crossovers towards their targets, while the four-band split redesigns its sections at
 * once. Both share the band buffers, the first three compressors and the output ramp. The graph
 * curve is computed from the same limited settings and section designs, without touching the
 * playing state. prepare has to run before process does anything.
 */
#include "effects/OwnMultiband.h"

#include "effects/DspBasics.h"
#include "effects/FilterBands.h"
#include "effects/SectionDesign.h"

#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    constexpr double butterworthQ = 0.70710677;

    // Lowers a crossover frequency, and more so the closer it lies to half the rate. With warp
    // 0.5, 12000 Hz at a rate of 48000 becomes about 10570 Hz, while low frequencies hardly move.
    // A warp that is not a number fails the range test and leaves hz as it is.
    double warped (double hz, double rate, float warp) noexcept
    {
        if (!(warp > 0.05f && warp < 1.0f))
            return hz;
        const double w = warp;
        return rate / std::numbers::pi * std::atan (std::tan (w * std::numbers::pi * hz / rate) / w);
    }

    BiquadSection crossoverSection (int type, double hz, double rate, float warp) noexcept
    {
        return designSection (type, warped (hz, rate, warp), 0.0, butterworthQ, rate, EqBand{});
    }

    // Only low-passes are needed here: the four-band split gets its upper bands by subtraction, so
    // they add up to the input whatever this section's shape.
    BiquadSection fourBandSection (double hz, double rate) noexcept
    {
        return designSection (6, hz, 0.0, 1.0, rate, EqBand{});
    }

    float outputGainOf (const MultibandBlock& s) noexcept
    {
        return float (decibelsToGain (limitOr (s.output, -24.0f, 24.0f, 0.0f)));
    }

    // Two equal second-order sections in a row make one fourth-order slope. Each call advances the
    // pair's state for that channel, so a pair may run only once per sample and channel.
    float throughPair (BiquadSection (&pair)[2], float x, int channel) noexcept
    {
        const float y = float (pair[0].process (x, channel));
        return float (pair[1].process (y, channel));
    }

    float flushed (float x) noexcept
    {
        return (isFiniteFloat (x) && std::abs (x) >= 1e-20f) ? x : 0.0f;
    }

    // One sum tests all four state words: a single infinite or NaN word makes it non-finite, and
    // then both channels are cleared together. The lower limit stops a decaying tail from
    // lingering as ever smaller numbers.
    void clearIfSpent (BiquadSection& s) noexcept
    {
        const double sum = std::abs (s.s1[0]) + std::abs (s.s1[1]) + std::abs (s.s2[0]) + std::abs (s.s2[1]);
        if (!std::isfinite (sum) || sum < 1e-30)
            s.clearState();
    }

    std::complex<double> responseOf (const BiquadSection& section, double hz, double rate) noexcept
    {
        double re = 0.0, im = 0.0;
        sectionResponse (section, hz, rate, re, im);
        return {re, im};
    }

    // Band 3 has settings of its own only in the four-band split; otherwise the clamp gives it
    // those of the high band.
    MultibandBand bandOf (const MultibandBlock& s, int band) noexcept
    {
        if (s.fourBands && band > 2)
            return {s.fourthThreshold, s.fourthRatio, s.fourthGain, s.fourthAttack, s.fourthRelease};
        const int i = std::clamp (band, 0, 2);
        return i == 0 ? s.low : (i == 1 ? s.mid : s.high);
    }

    // The voicing amount warps the crossovers as the device's do; 0 when it warps nothing.
    float warpOf (const MultibandBlock& s) noexcept
    {
        const float w = s.voicingAmount;
        return (w > 0.05f && w < 1.0f) ? w : 0.0f;
    }
} // namespace

// At 48000 Hz the top is 16000, so the low crossover stays within 30 .. 8000 Hz. Holding it to
// half the top keeps 2 x low from passing the top, which the second clamp needs for a valid range.
// A low of 5000 with a high of 6000 gives 5000 and 10000.
std::pair<double, double> multibandCrossovers (const MultibandBlock& s, double sampleRate) noexcept
{
    const double r = effectRate (sampleRate);
    const double top = std::min (0.45 * r, 16000.0);
    const double low = isFiniteFloat (s.lowfreq) ? std::clamp (double (s.lowfreq), 30.0, top / 2.0) : 200.0;
    const double high = isFiniteFloat (s.highfreq) ? std::clamp (double (s.highfreq), 2.0 * low, top) : 2500.0;
    return {low, high};
}

void multibandFourBandFrequencies (const MultibandBlock& s, double sampleRate, double out[3]) noexcept
{
    const double r = effectRate (sampleRate);
    const double top = std::min (0.45 * r, 16000.0);
    const auto [low, high] = multibandCrossovers (s, sampleRate);
    // The third crossover keeps a quarter's distance above the second where the top allows: with
    // high at 4000, a highfreq2 of 3000 becomes 5000. With high at 14000 the distance would ask
    // for 17500, so at 48000 Hz the top of 16000 wins.
    out[0] = low;
    out[1] = high;
    if (!isFiniteFloat (s.highfreq2))
        out[2] = 5000.0;
    else
        out[2] = s.highfreq2 > top ? top : std::max (double (s.highfreq2), std::min (1.25 * high, top));
}

CompressorBlock multibandBandSettings (const MultibandBlock& s, int band) noexcept
{
    const auto b = bandOf (s, band);
    CompressorBlock c;
    c.threshold = limitOr (b.threshold, -60.0f, 0.0f, -20.0f);
    c.ratio = limitOr (b.ratio, 1.0f, 30.0f, 2.0f);
    c.makeup = limitOr (b.gain, -24.0f, 24.0f, 0.0f);
    // A band's own attack or release counts only when above 0; zero, a negative value or NaN falls
    // back to the time shared by all bands.
    c.attack = limitOr (b.attack > 0.0f ? b.attack : s.attack, 0.01f, 1000.0f, 10.0f);
    c.release = limitOr (b.release > 0.0f ? b.release : s.release, 1.0f, 3000.0f, 120.0f);
    c.knee = s.hardKnee ? 0.0f : 6.0f;
    c.smoothLevel = s.smoothLevel;
    if (s.fourBands)
    {
        c.knee = 0.0f;
        c.model = true; // "RMS"
    }
    return c;
}

// Shows the level in dB that the split, the makeup gains and the output gain give at hz;
// thresholds and ratios play no part. It uses the target crossovers, not the gliding ones.
double multibandGraphCurve (const MultibandBlock& s, double hz, double sampleRate) noexcept
{
    const double r = effectRate (sampleRate);
    double k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = decibelsToGain (multibandBandSettings (s, i).makeup);

    std::complex<double> H;
    if (s.fourBands)
    {
        double f[3];
        multibandFourBandFrequencies (s, r, f);
        // rest is the response of what the earlier bands left over, mirroring the subtraction in
        // processFourBands. With equal gains the bands sum to exactly that gain.
        std::complex<double> rest = 1.0;
        for (int j = 0; j < 3; ++j)
        {
            const auto band = rest * responseOf (fourBandSection (f[j], r), hz, r);
            H += k[j] * band;
            rest -= band;
        }
        H += k[3] * rest;
    }
    else
    {
        const auto [a, b] = multibandCrossovers (s, r);
        const float w = warpOf (s);
        const auto LPa = responseOf (crossoverSection (6, a, r, w), hz, r);
        const auto HPa = responseOf (crossoverSection (0, a, r, w), hz, r);
        const auto LPb = responseOf (crossoverSection (6, b, r, w), hz, r);
        const auto HPb = responseOf (crossoverSection (0, b, r, w), hz, r);
        // With all gains at 1 this factors into (LPa² + HPa²)(LPb² + HPb²), the response of the
        // two crossovers in series. The floor of 1e-12 below keeps the logarithm finite, at -240
        // dB.
        H = k[0] * LPa * LPa * (LPb * LPb + HPb * HPb) + k[1] * HPa * HPa * LPb * LPb + k[2] * HPa * HPa * HPb * HPb;
    }
    return 20.0 * std::log10 (std::max (std::abs (H) * double (outputGainOf (s)), 1e-12));
}

void OwnMultiband::applySettings (const MultibandBlock& block) noexcept
{
    inbox.write (block);
    for (int i = 0; i < 4; ++i)
        compressors[i].applySettings (multibandBandSettings (block, i));
}

void OwnMultiband::prepare (double rate)
{
    sampleRate = effectRate (rate);
    // A glide with a 30 ms time constant, taken in steps of two samples, hence the 2: at 48000 Hz
    // each step covers about 0.0014 of the way.
    glideCoef = float (1.0 - std::exp (-2.0 / (0.03 * sampleRate)));
    for (auto& compressor : compressors)
        compressor.prepare (sampleRate);
    reset();
    prepared = true;
}

void OwnMultiband::reset() noexcept
{
    for (auto& pair : pairs)
        for (auto& section : pair)
            section.clearState();
    for (auto& section : fourBandLowPass)
        section.clearState();
    for (auto& compressor : compressors)
        compressor.reset();
    // Zero is no valid crossover, so these values force a new design of both splits. That design,
    // and the start at the full output gain, happen only when process takes settings, so the inbox
    // must offer them again.
    fourBandDesigned[0] = fourBandDesigned[1] = fourBandDesigned[2] = 0.0f;
    lowNow = highNow = 0.0f;
    bandsPlayed = 0;
    started = false;
    inbox.forgetTaken();
}

void OwnMultiband::designCrossovers (double a, double b) noexcept
{
    const float w = warpOf (settings);
    // Pairs 4 and 5 repeat the designs of 2 and 3 because they filter the low band while 2 and 3
    // filter the rest; shared sections would mix the two signals' states.
    const BiquadSection designs[6] = {crossoverSection (6, a, sampleRate, w), crossoverSection (0, a, sampleRate, w),
                                      crossoverSection (6, b, sampleRate, w), crossoverSection (0, b, sampleRate, w),
                                      crossoverSection (6, b, sampleRate, w), crossoverSection (0, b, sampleRate, w)};
    for (int p = 0; p < 6; ++p)
    {
        pairs[p][0].setCoefficients (designs[p]);
        pairs[p][1].setCoefficients (designs[p]);
    }
    lowNow = float (a);
    highNow = float (b);
    designedWarp = w;
}

void OwnMultiband::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples < 1)
        return;

    if (inbox.take (settings))
    {
        const auto [low, high] = multibandCrossovers (settings, sampleRate);
        lowTarget = float (low);
        highTarget = float (high);
        // The first settings after a reset are designed at once. Later ones only move the targets,
        // and processThreeBands glides there.
        if (!started && (lowTarget != lowNow || highTarget != highNow))
            designCrossovers (lowTarget, highTarget);
        // A new warp alone moves no target, so no glide would design it.
        else if (started && warpOf (settings) != designedWarp && lowNow > 0.0f && highNow > 0.0f)
            designCrossovers (lowNow, highNow);
        if (settings.fourBands)
        {
            double f[3];
            multibandFourBandFrequencies (settings, sampleRate, f);
            // Compared as float, the precision in which the last design is stored; compared as
            // double, a frequency that float cannot hold exactly would be redesigned at every
            // take.
            for (int j = 0; j < 3; ++j)
                if (float (f[j]) != fourBandDesigned[j])
                {
                    fourBandDesigned[j] = float (f[j]);
                    fourBandLowPass[j].setCoefficients (fourBandSection (f[j], sampleRate));
                }
        }
        if (!started)
        {
            outputGain = outputGainOf (settings);
            outputStep = 0.0f;
            started = true;
        }
    }

    // The split taking over starts empty: what its sections and the fourth band's compressor held
    // dates from when it last played.
    const int bands = settings.fourBands ? 4 : 3;
    // bandsPlayed is 0 after a reset, when the states are already empty. The first three
    // compressors play in both splits and keep their state across the change.
    if (bandsPlayed != 0 && bands != bandsPlayed)
    {
        if (bands == 4)
        {
            for (auto& section : fourBandLowPass)
                section.clearState();
            compressors[3].reset();
        }
        else
            for (auto& pair : pairs)
                for (auto& section : pair)
                    section.clearState();
    }
    bandsPlayed = bands;

    const float target = outputGainOf (settings);
    // The gain ramps linearly over the block: from 1.0 to 2.0 in 480 samples it adds 1/480 per
    // sample. Setting it to the target afterwards drops the rounding error of the sums.
    outputStep = (target - outputGain) / float (std::max (numSamples, 1));

    if (settings.fourBands)
        processFourBands (left, right, numSamples);
    else
        processThreeBands (left, right, numSamples);

    outputGain = target;
    outputStep = 0.0f;
}

// The crossovers move only while this split plays, so targets changed during four-band play are
// glided to after the return.
void OwnMultiband::processThreeBands (float* left, float* right, int numSamples) noexcept
{
    float* const io[2] = {left, right};
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min (chunk, numSamples - start);
        for (int i = 0; i < n; ++i)
        {
            // The crossovers glide one step every second sample, so a moved split does not click.
            if (i % 2 == 0 && (lowNow != lowTarget || highNow != highTarget))
                designCrossovers (glideGeometric (lowNow, lowTarget, glideCoef),
                                  glideGeometric (highNow, highTarget, glideCoef));

            for (int c = 0; c < 2; ++c)
            {
                // A non-finite input plays as silence, as it would otherwise stay in the recursive
                // filter states.
                const float x = finiteOr (io[c][start + i], 0.0f);
                const float L = throughPair (pairs[0], x, c);
                const float H = throughPair (pairs[1], x, c);
                // The low band passes the high crossover's all-pass, which keeps it in phase with the others.
                bands[c * 4 + 0][i] = throughPair (pairs[4], L, c) + throughPair (pairs[5], L, c);
                bands[c * 4 + 1][i] = throughPair (pairs[2], H, c);
                bands[c * 4 + 2][i] = throughPair (pairs[3], H, c);
            }
        }

        // Buffers 0 to 3 hold the left channel's bands and 4 to 7 the right's, so b and 4 + b are
        // one stereo band, compressed in place.
        for (int b = 0; b < 3; ++b)
            compressors[b].process (bands[b], bands[4 + b], n);

        for (int i = 0; i < n; ++i)
        {
            outputGain += outputStep;
            for (int c = 0; c < 2; ++c)
                io[c][start + i] =
                    flushed ((bands[c * 4 + 0][i] + bands[c * 4 + 1][i] + bands[c * 4 + 2][i]) * outputGain);
        }
    }

    for (auto& pair : pairs)
        for (auto& section : pair)
            clearIfSpent (section);
}

void OwnMultiband::processFourBands (float* left, float* right, int numSamples) noexcept
{
    float* const io[2] = {left, right};
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min (chunk, numSamples - start);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
            {
                // Each low-pass takes its band from what the previous ones left. If x is 1.0 and
                // the sections give 0.6, 0.3 and 0.08, the top band is 0.02 and the four sum to
                // 1.0 again.
                const float x = finiteOr (io[c][start + i], 0.0f);
                const float b0 = float (fourBandLowPass[0].process (x, c));
                float r = x - b0;
                const float b1 = float (fourBandLowPass[1].process (r, c));
                r = r - b1;
                const float b2 = float (fourBandLowPass[2].process (r, c));
                bands[c * 4 + 0][i] = b0;
                bands[c * 4 + 1][i] = b1;
                bands[c * 4 + 2][i] = b2;
                bands[c * 4 + 3][i] = r - b2;
            }

        for (int b = 0; b < 4; ++b)
            compressors[b].process (bands[b], bands[4 + b], n);

        for (int i = 0; i < n; ++i)
        {
            // Stepping before use lets the last sample of the block reach the target gain.
            outputGain += outputStep;
            for (int c = 0; c < 2; ++c)
                io[c][start + i] =
                    flushed ((bands[c * 4 + 0][i] + bands[c * 4 + 1][i] + bands[c * 4 + 2][i] + bands[c * 4 + 3][i]) *
                             outputGain);
        }
    }

    for (auto& section : fourBandLowPass)
        clearIfSpent (section);
}
} // namespace quorlin::tolven
