/*
 * Keeps a stereo pair under a ceiling with an instant attack and a choice of releases. Each sample
 * passes through optional low cuts, the input gain and the soft clip, and its louder channel then
 * drives one factor applied to both sides. That factor, the hold counters and the peak window
 * carry over from block to block, while gain and ceiling ramp to their targets within a block.
 * prepare must run before process, which derives the remaining values through takeSettings when
 * new settings arrive. The graph function draws the static curve from the same setting helpers.
 */
#include "effects/OwnLimiter.h"

#include "effects/DspBasics.h"

#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    double coefficientOfSeconds (double seconds, double rate) noexcept
    {
        // The share of the remaining distance covered in one sample: 0.06 s at 48000 Hz is 2880
        // samples, giving about 0.00035.
        return 1.0 - std::exp (-1.0 / (seconds * rate));
    }

    float inputGainDb (const LimiterBlock& s) noexcept
    {
        return limitOr (s.gain, -48.0f, 48.0f, 0.0f);
    }

    float ceilingDb (const LimiterBlock& s) noexcept
    {
        return limitOr (s.ceiling, -60.0f, 0.0f, 0.0f);
    }

    // The sound and the graph read the soft clip by this one rule.
    float softClipOf (const LimiterBlock& s) noexcept
    {
        return limitOr (s.softClip, 0.0f, 10.0f, 0.0f);
    }

    float lowCutCoefficient (float hz, double rate) noexcept
    {
        // A coefficient of 0 means the stage is off, and process relies on that; 20 Hz at 48000 Hz
        // gives about 0.9974.
        return hz > 0.0f ? float (std::exp (-2.0 * std::numbers::pi * std::min (double (hz), 1000.0) / rate)) : 0.0f;
    }
} // namespace

void OwnLimiter::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    fastCoef = coefficientOfSeconds (0.06, sampleRate);
    slowCoef = fallCoef = coefficientOfSeconds (0.5, sampleRate);
    riseCoef = coefficientOfSeconds (0.25, sampleRate);
    holdLength = int (0.025 * sampleRate);
    inbox.take (settings);
    reset();
    setTargets();
    // Starting on the targets spares the first block a ramp from the old gain and ceiling.
    gainNow = gainTarget;
    ceilingNow = ceilingTarget;
    gainStep = ceilingStep = 0.0f;
    inbox.forgetTaken();
    prepared = true;
}

void OwnLimiter::reset() noexcept
{
    // As if the last limiting were long past.
    holdCount = holdLength;
    releaseHoldCount = releaseHoldLength;
    factor = 1.0;
    blendAuto = 0.0;
    windowMax = heldPeak = 0.0f;
    windowCount = 0;
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 2; ++c)
            lowCutLastIn[k][c] = lowCutLastOut[k][c] = 0.0f;
    restedThrough = false;
}

void OwnLimiter::setTargets() noexcept
{
    gainTarget = std::pow (10.0f, inputGainDb (settings) / 20.0f);
    ceilingTarget = std::pow (10.0f, ceilingDb (settings) / 20.0f);
}

void OwnLimiter::takeSettings() noexcept
{
    const auto& s = settings;
    const double fs = sampleRate;
    setTargets();
    releaseCoef = coefficientOfSeconds (limitOr (s.release, 0.01f, 5000.0f, 100.0f) / 1000.0, fs);
    releaseHoldLength = s.releaseHold > 0.0f ? int (std::lround (std::min (s.releaseHold, 1000.0f) / 1000.0 * fs)) : 0;
    // Turns dB a second into a factor per sample: 480 dB a second at 48000 Hz is 0.01 dB, about
    // 1.00115. Zero means this release isn't used.
    releaseMultiplier =
        s.releaseRate > 0.0f ? std::pow (10.0, std::min (double (s.releaseRate), 100000.0) / 20.0 / fs) : 0.0;
    windowLength =
        s.peakWindow > 0.0f ? std::max (1, int (std::lround (std::min (s.peakWindow, 2000.0f) / 1000.0 * fs))) : 0;
    lowCutCoef[0] = lowCutCoefficient (s.lowCut, fs);
    // The sample loop stops at the first stage that is off, so the second can only play behind the
    // first.
    lowCutCoef[1] = lowCutCoef[0] > 0.0f ? lowCutCoefficient (s.lowCut2, fs) : 0.0f;
}

void OwnLimiter::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples <= 0)
        return;

    if (inbox.take (settings))
        takeSettings();

    if (settings.passThrough)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = finiteOr (left[i], 0.0f);
            right[i] = finiteOr (right[i], 0.0f);
        }
        restedThrough = true;
        return;
    }
    const auto& s = settings;
    const float n = float (numSamples);
    // Spreading the change evenly over the block avoids a step in level.
    gainStep = (gainTarget - gainNow) / n;
    ceilingStep = (ceilingTarget - ceilingNow) / n;
    // The automatic release overrides both the logarithmic one and the fixed rate.
    const bool automatic = s.auto_;
    const bool logarithmic = s.logRelease && !automatic;
    const double multiplier = automatic ? 0.0 : releaseMultiplier;
    const float softClip = softClipOf (s);

    // What it held before passing through belongs to sound no longer heard.
    if (restedThrough)
    {
        reset();
        restedThrough = false;
    }
    // Neither the automatic blend, the peak window nor a low-cut stage keeps memory while it
    // doesn't play.
    if (!automatic)
        blendAuto = 0.0;
    if (windowLength < 1)
    {
        windowMax = heldPeak = 0.0f;
        windowCount = 0;
    }
    for (int k = 0; k < 2; ++k)
        if (!(lowCutCoef[k] > 0.0f))
            lowCutLastIn[k][0] = lowCutLastIn[k][1] = lowCutLastOut[k][0] = lowCutLastOut[k][1] = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        gainNow += gainStep;
        ceilingNow += ceilingStep;
        const float C = ceilingNow;

        float x[2] = {finiteOr (left[i], 0.0f), finiteOr (right[i], 0.0f)};

        for (int k = 0; k < 2 && lowCutCoef[k] > 0.0f; ++k)
            for (int c = 0; c < 2; ++c)
            {
                float y = lowCutCoef[k] * (x[c] + lowCutLastOut[k][c] - lowCutLastIn[k][c]);
                lowCutLastIn[k][c] = x[c];
                if (!isFiniteFloat (y) || std::abs (y) <= 1e-20f)
                    y = 0.0f;
                lowCutLastOut[k][c] = y;
                x[c] = y;
            }

        x[0] *= gainNow;
        x[1] *= gainNow;

        if (softClip > 0.0f && C > 0.0f)
            for (float& v : x)
                v = v / (std::abs (v) * softClip / C + 1.0f);

        const float P = std::max (std::abs (x[0]), std::abs (x[1]));

        double e = 1.0;
        if (windowLength >= 1)
        {
            windowMax = std::max (windowMax, P);
            if (++windowCount >= windowLength)
            {
                heldPeak = windowMax;
                windowMax = 0.0f;
                windowCount = 0;
            }
            // Using the last full window together with the running one holds a peak for between
            // one and two window lengths. A held peak of 1 under a ceiling of 0.5 makes e 0.5.
            const float Q = std::max (heldPeak, windowMax);
            e = Q > C ? double (C) / Q : 1.0;
        }

        // Release waits until the held peak allows a higher factor and the release hold has run
        // out.
        if (e > factor && releaseHoldCount >= releaseHoldLength)
        {
            bool logBranch = false;
            if (logarithmic && e < 1.0)
            {
                // Closes the gap to e evenly in dB: a factor of 0.25 with e at 0.5 and a
                // coefficient of 0.1 becomes 0.5 * 0.5 ^ 0.9, about 0.268.
                factor = std::exp (std::log (factor / e) * (1.0 - releaseCoef)) * e;
                logBranch = true;
            }
            else if (multiplier > 0.0)
                factor = std::min (factor * multiplier, e);
            else if (logarithmic)
            {
                factor = std::exp (std::log (factor) * (1.0 - releaseCoef));
                logBranch = true;
            }
            else
            {
                // The more recent the limiting, the further the automatic release leans from the
                // 0.06 s speed to the 0.5 s one.
                const double c = automatic ? slowCoef * blendAuto + fastCoef * (1.0 - blendAuto) : releaseCoef;
                factor = factor + (1.0 - factor) * c;
            }
            // A factor of zero could never climb again by multiplying and has no logarithm, so it
            // restarts just above. Near unity it snaps to 1, which the exponential release would
            // only approach.
            if (logBranch && !(factor > 0.0))
                factor = 1e-6;
            else if (factor > 0.99999)
                factor = 1.0;
        }

        // Runs after the release step, so a factor just raised too far is cut back within the same
        // sample: a peak of 1 under a ceiling of 0.5 sets it to 0.5.
        if (P * factor > C)
        {
            factor = double (C) / P;
            holdCount = releaseHoldCount = 0;
        }
        else
        {
            if (holdCount < holdLength)
                ++holdCount;
            if (releaseHoldCount < releaseHoldLength)
                ++releaseHoldCount;
        }

        if (automatic)
        {
            // For 25 ms after the last limiting the blend climbs towards slow, then it falls back
            // at half that speed.
            const double target = holdCount < holdLength ? 1.0 : 0.0;
            blendAuto += (target - blendAuto) * (target > 0.0 ? riseCoef : fallCoef);
        }

        const float d = float (factor);
        // The clamp catches what rounding the factor to float may leave over the ceiling; a NaN
        // passes through it and becomes 0.
        left[i] = finiteOr (std::clamp (x[0] * d, -C, C), 0.0f);
        right[i] = finiteOr (std::clamp (x[1] * d, -C, C), 0.0f);
    }

    if (!std::isfinite (factor))
        factor = 1.0;
    // Landing exactly on the targets keeps rounding in the summed steps from building up over
    // blocks.
    gainNow = gainTarget;
    ceilingNow = ceilingTarget;
    gainStep = ceilingStep = 0.0f;
}

double limiterGraphCurve (double x, const LimiterBlock& s) noexcept
{
    double b = x + inputGainDb (s);
    const double C = ceilingDb (s);
    const double softClip = softClipOf (s);
    if (softClip > 0.0 && b > -200.0)
    {
        const double f = std::pow (10.0, b / 20.0);
        // With an amount of 1 and a ceiling of 0 dB, an input reaching 0 dB is drawn at about -6
        // dB.
        b = 20.0 * std::log10 (f / (softClip * f / std::pow (10.0, C / 20.0) + 1.0));
    }
    return std::min (C, b);
}

double limiterCeilingDb (const LimiterBlock& s) noexcept
{
    return ceilingDb (s);
}
} // namespace quorlin::tolven
