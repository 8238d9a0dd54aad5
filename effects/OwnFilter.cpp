/*
 * Runs a stereo block through drive, one or two filter stages, output gain, optional clip and mix,
 * while an LFO and an envelope move the cutoff. Work is split by speed: settings are read once per
 * block, cutoff and damping are worked out once per stride of 8 samples, and the envelope, the
 * ramps and the filter run on each sample. Cutoffs are added up in octaves above 20 Hz and only
 * then turned into the coefficient g. After reset, controlsReady is false, and the next block
 * jumps to its settings where later blocks glide. filterGraphResponse draws the curve from the
 * settings alone.
 */
#include "effects/OwnFilter.h"

#include "effects/DspBasics.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    // The smoothing factor in prepare is derived from this stride, so the 20 ms time constant
    // holds if it is changed.
    constexpr int controlStride = 8;

    // One damping value per stage; a smaller one rings more. k2 is used only with the steep slope.
    struct Damping
    {
        double k1, k2;
    };

    // b x (0.1 / b)^res takes the damping from b with no resonance to 0.1 at full resonance.
    Damping dampingOf (double res, bool steep, bool soft) noexcept
    {
        if (soft)
        {
            // Both stages share one value here, from 2 with no resonance to about 0.25 at full
            // resonance, so this variant never gets as sharp as the other.
            const double k = 2.0 * std::pow (0.05, std::min (0.7 * res, 1.0));
            return {k, k};
        }
        // With the steep slope the first stage keeps a fixed damping and only the second one
        // sharpens. Without it, a resonance of 0.5 gives k1 = 1.414 x 0.0707^0.5, about 0.376.
        const double k1 = steep ? 1.848 : 1.414 * std::pow (0.1 / 1.414, res);
        return {k1, 0.765 * std::pow (0.1 / 0.765, res)};
    }

    double resonanceOf (const FilterBlock& s) noexcept
    {
        return limitOr (s.resonance, 0.0f, 1.0f, 0.0f);
    }

    // The cutoff as octaves above 20 Hz: 640 Hz gives 5. Modulation can then be added as plain
    // octaves.
    double baseOctavesOf (const FilterBlock& s) noexcept
    {
        return std::log2 (limitOr (double (s.hz), 20.0, 20000.0, 1000.0) / 20.0);
    }

    // The highest cutoff allowed is 0.45 of the rate, 21600 Hz at 48000. It stays below half the
    // rate, where the tangent behind g grows without limit.
    double topOctaves (double rate) noexcept
    {
        return std::log2 (0.45 * rate / 20.0);
    }

    float outputGainOf (const FilterBlock& s) noexcept
    {
        // Only a NaN is no level: minus infinity is silence and plus infinity the top gain.
        const float db = std::isnan (s.output) ? 0.0f : s.output;
        return db <= -100.0f ? 0.0f : std::pow (10.0f, std::min (db, 24.0f) / 20.0f);
    }

    float driveGainOf (const FilterBlock& s) noexcept
    {
        return std::pow (10.0f, limitOr (s.drive, 0.0f, 24.0f, 0.0f) / 20.0f);
    }

    float envelopeCoefOf (float ms, float most, double rate) noexcept
    {
        const float t = limitOr (ms, 0.0f, most, 0.0f);
        // A time of 0 follows the peak at once and avoids the division by zero. 10 ms at 48000 Hz
        // gives 1 - exp(-1 / 480), about 0.002 per sample.
        return t == 0.0f ? 1.0f : float (1.0 - std::exp (-1.0 / (double (t) * 0.001 * rate)));
    }

    // One state-variable stage in trapezoidal form; returns the output of the chosen type.
    double runStage (double x, double g, double k, int type, double& ic1, double& ic2) noexcept
    {
        // These factors solve the stage's feedback loop for the current sample directly, with no
        // extra delay in the loop, which lets g change on every sample.
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1, a3 = g * a2;
        const double d = x - ic2;
        const double band = a1 * ic1 + a2 * d;
        const double low = ic2 + a2 * ic1 + a3 * d;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        switch (type)
        {
        case 0:
            return low;
        case 1:
            return x - k * band - low;
        case 2:
            // The factor k holds the peak of the band-pass at 1 whatever the resonance.
            return k * band;
        case 3:
            return x - k * band;
        default:
            return x;
        }
    }
} // namespace

void OwnFilter::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    smoothing = 1.0 - std::exp (-double (controlStride) / (0.02 * sampleRate));
    inbox.take (settings);
    reset();
    inbox.forgetTaken();
    prepared = true;
}

void OwnFilter::reset() noexcept
{
    clearMemory();
    lfoPhase = 0.0;
    controlsReady = false;
    restedDry = false;
}

// Leaves the LFO phase alone, so after a rest at mix 0 the sweep goes on from where it stopped.
void OwnFilter::clearMemory() noexcept
{
    for (auto& channel : stages)
        for (auto& stage : channel)
            stage = {};
    envelope = 0.0f;
}

double OwnFilter::lfoValue (double phase) const noexcept
{
    const double fraction = phase - std::floor (phase);
    // The triangle starts at its top: 0 gives 1, 0.25 gives 0 and 0.5 gives -1. The sine starts at
    // 0.
    if (settings.lfoshape == 1)
        return std::abs (fraction - 0.5) * 4.0 - 1.0;
    return std::sin (2.0 * std::numbers::pi * fraction);
}

double OwnFilter::coefficientAt (double octaves) const noexcept
{
    return prewarpTangent (std::numbers::pi * 20.0 * std::exp2 (octaves) / sampleRate);
}

double OwnFilter::cutoffHz (int channel) const noexcept
{
    // Turns g back into Hz, so it shows the cutoff with LFO and envelope included.
    return std::atan (g[channel & 1]) * sampleRate / std::numbers::pi;
}

void OwnFilter::takeSettings() noexcept
{
    outTarget = outputGainOf (settings);
    driveTarget = driveGainOf (settings);
    attackCoef = envelopeCoefOf (settings.envattack, 100.0f, sampleRate);
    releaseCoef = envelopeCoefOf (settings.envrelease, 3000.0f, sampleRate);
}

void OwnFilter::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples <= 0)
        return;

    // The second condition matters after prepare, which has taken the settings itself: the targets
    // and envelope coefficients must still be worked out for the new rate.
    if (inbox.take (settings) || !controlsReady)
        takeSettings();

    const auto& s = settings;
    const float m = limitOr (s.mix, 0.0f, 1.0f, 1.0f);
    // Before the controls are ready mixNow says nothing about this block, so the first block makes
    // its dry check further down.
    if (controlsReady && passDryIfSilent (mixNow, m, left, right, numSamples))
    {
        restedDry = true;
        return;
    }
    // Nothing of the wet side was heard through the rest: it starts again from silence.
    if (restedDry)
    {
        clearMemory();
        restedDry = false;
    }

    const double top = topOctaves (sampleRate);
    const double base = baseOctavesOf (s);
    // Full depth with a range of 3 octaves swings a 1000 Hz cutoff between 125 and 8000 Hz.
    const double lfoDepth = double (limitOr (s.lfo, 0.0f, 1.0f, 0.0f)) * filterLfoOctaves (s);
    const double envDepth = double (limitOr (s.env, -1.0f, 1.0f, 0.0f)) * 3.0;
    const double lfoStep = limitOr (double (s.lforate), 0.005, 60.0, 1.0) / sampleRate;
    const double phaseDegrees = finiteOr (s.lfophase, 0.0f);
    // The right channel's lead as a share of a cycle: 450 degrees wraps to 90 and gives 0.25.
    // Negative values count as 0.
    const double rightOffset = (phaseDegrees > 0.0 ? std::fmod (phaseDegrees, 360.0) : 0.0) / 360.0;
    const double resonanceTarget = resonanceOf (s);
    const bool steep = s.slope;
    const int type = s.type;
    // The second stage keeps no memory while the slope leaves it out.
    if (!steep)
        stages[0][1] = stages[1][1] = {};

    if (!controlsReady)
    {
        cutoffOctaves = base;
        smoothedResonance = resonanceTarget;
        mixNow = m;
        outNow = outTarget;
        driveNow = driveTarget;
        for (int c = 0; c < 2; ++c)
        {
            const double v = lfoValue (c * rightOffset + lfoPhase);
            // The envelope has no part here, because reset has just set it to 0.
            g[c] = coefficientAt (std::clamp (base + v * lfoDepth, 0.0, top));
        }
        controlsReady = true;
        if (passDryIfSilent (mixNow, m, left, right, numSamples))
        {
            restedDry = true;
            return;
        }
    }

    const float n = float (numSamples);
    mixStep = (m - mixNow) / n;
    outStep = (outTarget - outNow) / n;
    driveStep = (driveTarget - driveNow) / n;

    float* const channel[2] = {left, right};
    for (int start = 0; start < numSamples; start += controlStride)
    {
        // The last stride may be shorter: 20 samples run as 8, 8 and 4. Dividing by len makes g
        // arrive at the end of each one.
        const int len = std::min (controlStride, numSamples - start);

        cutoffOctaves += (base - cutoffOctaves) * smoothing;
        smoothedResonance += (resonanceTarget - smoothedResonance) * smoothing;
        // The phase moves on before it is read, so the LFO value belongs to the end of the stride,
        // where g arrives.
        lfoPhase += len * lfoStep;
        lfoPhase -= std::floor (lfoPhase);
        // An envelope of 0.25 already gives the full sweep. At 0.1 with env at 0.5 the cutoff
        // moves by 0.4 x 1.5 = 0.6 octaves.
        const double envOffset = std::min (double (envelope) * 4.0, 1.0) * envDepth;
        for (int c = 0; c < 2; ++c)
        {
            const double v = lfoValue (c * rightOffset + lfoPhase);
            // Clamping the sum and not its parts lets a strong sweep rest at a limit and come
            // back.
            const double o = std::clamp (cutoffOctaves + envOffset + v * lfoDepth, 0.0, top);
            gStep[c] = (coefficientAt (o) - g[c]) / len;
        }
        const Damping k = dampingOf (smoothedResonance, steep, s.svf);

        for (int i = start; i < start + len; ++i)
        {
            const float dry[2] = {finiteOr (left[i], 0.0f), finiteOr (right[i], 0.0f)};
            mixNow += mixStep;
            outNow += outStep;
            driveNow += driveStep;

            // The louder channel drives one envelope for both sides, so they sweep together. It is
            // read before the drive, which therefore does not change the sweep.
            const float p = std::max (std::abs (dry[0]), std::abs (dry[1]));
            envelope += (p - envelope) * (p > envelope ? attackCoef : releaseCoef);

            for (int c = 0; c < 2; ++c)
            {
                g[c] += gStep[c];
                double x = dry[c];
                // Without drive the tanh is skipped, as it would bend loud samples even at a gain
                // of 1.
                if (driveNow > 1.0001f)
                    x = std::tanh (x * driveNow);
                x = runStage (x, g[c], k.k1, type, stages[c][0].ic1, stages[c][0].ic2);
                if (steep)
                    x = runStage (x, g[c], k.k2, type, stages[c][1].ic1, stages[c][1].ic2);
                float y = float (x) * outNow;
                if (s.softClip)
                    y = std::tanh (y);
                const float out = mixNow != 0.0f ? dry[c] + (y - dry[c]) * mixNow : dry[c];
                channel[c][i] = finiteOr (out, 0.0f);
            }
        }

        for (auto& ch : stages)
            for (auto& stage : ch)
            {
                // One bad value would circulate in the stage for good, so both memories are
                // emptied. Tiny ones become 0, as decaying tails would otherwise end in denormal
                // numbers, which are slow on many processors.
                if (!std::isfinite (stage.ic1) || !std::isfinite (stage.ic2))
                    stage = {};
                else
                {
                    if (std::abs (stage.ic1) < 1e-20)
                        stage.ic1 = 0.0;
                    if (std::abs (stage.ic2) < 1e-20)
                        stage.ic2 = 0.0;
                }
            }
        if (!isFiniteFloat (envelope))
            envelope = 0.0f;
        else if (envelope < 1e-20f)
            envelope = 0.0f;
    }

    mixNow = m;
    outNow = outTarget;
    driveNow = driveTarget;
    mixStep = outStep = driveStep = 0.0f;
}

double filterLfoOctaves (const FilterBlock& s) noexcept
{
    return isFiniteFloat (s.lfoRange) && s.lfoRange > 0.0f ? std::min (double (s.lfoRange), 10.0) : 3.0;
}

// Shows the filter at rest, at its base cutoff with no LFO or envelope.
double filterGraphResponse (const FilterBlock& s, double f, double rate) noexcept
{
    rate = effectRate (rate);
    const double o = std::clamp (baseOctavesOf (s), 0.0, topOctaves (rate));
    const double gc = prewarpTangent (std::numbers::pi * 20.0 * std::exp2 (o) / rate);
    const Damping k = dampingOf (resonanceOf (s), s.slope, s.svf);

    // Frequency relative to the cutoff, warped in the same way as the kernel: w is 1 at the
    // cutoff. The limit just below half the rate keeps the tangent finite.
    const double w = std::tan (std::min (f, 0.4999 * rate) * std::numbers::pi / rate) / gc;
    const std::complex<double> sj (0.0, w);
    auto stage = [&] (double kk)
    {
        std::complex<double> num (1.0, 0.0);
        // The cases must match the types in runStage, or the graph and the sound part ways.
        switch (s.type)
        {
        case 0:
            break;
        case 1:
            num = sj * sj;
            break;
        case 2:
            num = kk * sj;
            break;
        case 3:
            num = sj * sj + 1.0;
            break;
        default:
            return std::complex<double> (1.0, 0.0);
        }
        return num / (sj * sj + kk * sj + 1.0);
    };
    std::complex<double> h = stage (k.k1);
    if (s.slope)
        h *= stage (k.k2);

    const double drive = driveGainOf (s);
    // Drive counts as plain gain, which is how tanh treats quiet signals; the flattening of loud
    // ones and the output clip are not drawn.
    const double gain = (drive > 1.0001 ? drive : 1.0) * outputGainOf (s);
    const double mix = limitOr (s.mix, 0.0f, 1.0f, 1.0f);
    const std::complex<double> response = mix == 0.0 ? std::complex<double> (1.0, 0.0) : 1.0 + (gain * h - 1.0) * mix;
    return 10.0 * std::log10 (std::max (std::norm (response), 1e-30));
}
} // namespace quorlin::tolven
