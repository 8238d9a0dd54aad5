/*
 * Turns a stereo pair down according to its own loudness, either as a gate with separate open and
 * close levels or, above a ratio of 1, as a downward expander. At the start of a block process
 * takes waiting settings and has derive turn them into per-sample steps, linear levels and filter
 * coefficients, then runs each sample through detector, hold and gain. Both modes share the
 * detected level, the hold counter, the open flag and the last gain. prepare must come first,
 * since it sets the rate the steps depend on. The graph functions share the setting helpers.
 */
#include "effects/OwnGate.h"

#include "effects/DspBasics.h"
#include "effects/SectionDesign.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    float thresholdDbOf (const GateBlock& s) noexcept
    {
        // NaN fails both comparisons below and would come through the limits unchanged, so it is
        // caught first. At -200 dB or less the gate counts as always open.
        if (std::isnan (s.threshold))
            return -12.0f;
        return s.threshold <= -200.0f ? -200.0f : std::min (s.threshold, 24.0f);
    }

    float returnDbOf (const GateBlock& s) noexcept
    {
        return limitOr (s.return_, 0.0f, 48.0f, 0.0f);
    }

    float floorDbOf (const GateBlock& s) noexcept
    {
        return std::isnan (s.floor) ? -40.0f : s.floor;
    }

    float floorGainOf (const GateBlock& s) noexcept
    {
        const float f = floorDbOf (s);
        // An exact zero at -200 dB or less lets a closed gate mute fully; -40 dB gives 0.01, and a
        // floor above 0 dB is held at unity.
        return f <= -200.0f ? 0.0f : std::pow (10.0f, std::min (f, 0.0f) / 20.0f);
    }

    // The sound and the graph choose the mode by this one ratio: above 1 the expander.
    float ratioOf (const GateBlock& s) noexcept
    {
        return limitOr (s.ratio, 0.0f, 100.0f, 0.0f);
    }

    double samplesOf (double ms, double rate) noexcept
    {
        return ms / 1000.0 * rate;
    }
} // namespace

void OwnGate::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    inbox.take (settings);
    derive();
    reset();
    inbox.forgetTaken();
    prepared = true;
}

void OwnGate::reset() noexcept
{
    mode = -1;
    meanSquare = peak = lastLevel = 0.0f;
    sidechain.clearState();
    holdCount = 0;
    position = 0.0f;
    expanderDb = 0.0f;
    gainNow = 0.0f;
    open = false;
}

void OwnGate::derive() noexcept
{
    const auto& s = settings;
    const double fs = sampleRate;

    // A threshold of -12 dB with a return of 6 dB opens at about 0.251 and closes at about 0.126.
    // An openLevel of 0 marks the always-open case, which process tests for.
    const float t = thresholdDbOf (s);
    openLevel = t <= -200.0f ? 0.0f : std::pow (10.0f, t / 20.0f);
    closeLevel = openLevel * std::pow (10.0f, -returnDbOf (s) / 20.0f);
    floorGain = floorGainOf (s);
    floorDb = floorDbOf (s) <= -200.0f ? -200.0f : std::min (floorDbOf (s), 0.0f);

    const float softRange = limitOr (s.field32, 0.0f, 1.0f, 0.0f);
    softLevel = softRange > 0.0f && openLevel > 0.0f
                    ? openLevel * std::pow (10.0f, -limitOr (s.field36, 0.0f, 48.0f, 0.0f) / 20.0f)
                    : 0.0f;
    // Blends floor and unity by power, not amplitude: a floor gain of 0.1 with a share of 0.25
    // gives sqrt (0.99 * 0.25 + 0.01), about 0.507.
    softFloor = std::sqrt ((1.0f - floorGain * floorGain) * softRange + floorGain * floorGain);

    // A step is the part of the full travel made in one sample: 3.5 ms at 48000 Hz is 168 samples,
    // so 1/168.
    attackStep = float (1.0 / std::max (samplesOf (limitOr (s.attack, 0.5f, 1000.0f, 3.5f), fs), 1.0));
    releaseStep = float (1.0 / std::max (samplesOf (limitOr (s.release, 0.5f, 10000.0f, 15.0f), fs), 1.0));
    expFactor = s.levelRelease > 0.0f
                    ? float (std::exp (-1.0 / samplesOf (std::clamp (s.levelRelease, 0.05f, 10000.0f), fs)))
                    : 0.0f;
    holdLength = int (std::lround (samplesOf (limitOr (s.hold, 0.0f, 10000.0f, 10.0f), fs)));

    const float detectTime = s.rmsTime > 0.0f ? std::min (s.rmsTime, 1000.0f) : 60.0f;
    detectorCoef = float (1.0 - std::exp (-1.0 / samplesOf (std::max (detectTime, 0.1f), fs)));

    // The expander travels in dB: a floor of -40 dB with a 3.5 ms attack at 48000 Hz moves 40/168,
    // about 0.24 dB a sample. A mute floor counts as 120 dB here.
    const float range = std::clamp (-floorDb, 1.0f, 120.0f);
    openRate = float (range / std::max (samplesOf (limitOr (s.attack, 0.05f, 10000.0f, 3.5f), fs), 1.0));
    closeRate = float (range / std::max (samplesOf (limitOr (s.release, 0.05f, 10000.0f, 15.0f), fs), 1.0));

    ratio = ratioOf (s);
    detectScale = s.field48 > 0.0f ? std::min (s.field48, 8.0f) : 1.37f;
    peakBlend = limitOr (s.rmsShare, 0.0f, 1.0f, 0.0f);

    const bool wasOn = sidechainOn;
    sidechainOn = s.sidechainHz > 0.0f;
    if (sidechainOn)
    {
        const double hz = std::min (double (s.sidechainHz), 0.45 * fs);
        sidechain.setCoefficients (
            designSection (16, hz, 0.0, limitOr (s.sidechainQ, 0.02f, 18.0f, 0.70710677f), fs, EqBand{}));
        // Only switching on clears the filter; a new frequency or Q while it runs keeps its
        // memory, so the detector isn't interrupted.
        if (!wasOn)
            sidechain.clearState();
    }
}

void OwnGate::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples < 1)
        return;

    if (inbox.take (settings))
    {
        derive();
        const int newMode = ratio > 1.0f ? 1 : 0;
        // A negative mode means no block has played since reset, so there is no heard gain to
        // carry over.
        if (mode >= 0 && newMode != mode)
        {
            // The new mode starts from the gain heard now, so the switch does not jump.
            const float g = gainNow;
            if (newMode == 1)
                expanderDb = g <= 1e-10f ? -200.0f : std::min (20.0f * std::log10 (g), 0.0f);
            else
            {
                // Solves the gate's gain formula for the position: floor gain 0.1 and heard gain
                // 0.325 give 0.225 / 0.9 = 0.25, or 0.75 when flipped. A floor gain of 1 would
                // divide by zero.
                float p = floorGain >= 1.0f ? 1.0f : std::clamp ((g - floorGain) / (1.0f - floorGain), 0.0f, 1.0f);
                position = settings.flip ? 1.0f - p : p;
            }
        }
        mode = newMode;
    }
    if (mode < 0)
        mode = ratio > 1.0f ? 1 : 0;

    const bool plainRms = !sidechainOn && peakBlend == 0.0f;
    // The peak isn't followed on the plain path: blended in again, it starts from silence.
    if (plainRms)
        peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float L = finiteOr (left[i], 0.0f), R = finiteOr (right[i], 0.0f);

        float level;
        if (plainRms)
        {
            meanSquare += ((L * L + R * R) * 0.5f - meanSquare) * detectorCoef;
            if (!isFiniteFloat (meanSquare)) // a huge input overflows the square: start again
                meanSquare = 0.0f;
            level = std::sqrt (std::max (meanSquare, 0.0f));
        }
        else
        {
            float l = L, r = R;
            if (sidechainOn)
            {
                l = float (sidechain.process (L, 0));
                r = float (sidechain.process (R, 1));
            }
            meanSquare += ((l * l + r * r) * 0.5f - meanSquare) * detectorCoef;
            // The peak jumps up to the louder channel at once and falls back at the detector's
            // speed.
            peak = std::max ({peak - peak * detectorCoef, std::abs (l), std::abs (r)});
            if (!isFiniteFloat (meanSquare) || !isFiniteFloat (peak))
            {
                meanSquare = peak = 0.0f;
                sidechain.clearState();
            }
            const float rms = std::sqrt (std::max (meanSquare, 0.0f));
            // A geometric blend: rms 0.1, peak 0.4 and a blend of 0.5 give 0.1 * sqrt (4) = 0.2.
            // The guards keep zero out of the division.
            level = (peakBlend > 0.0f && rms > 0.0f && peak > 0.0f) ? rms * std::pow (peak / rms, peakBlend) : rms;
        }
        level *= detectScale;
        // The negated test also turns NaN into 0.
        if (!(level >= 1e-20f))
            level = 0.0f;
        lastLevel = level;

        if (mode == 1)
        {
            float target = 0.0f;
            if (openLevel == 0.0f || level >= openLevel)
            {
                open = true;
                holdCount = holdLength;
            }
            else if (holdCount > 0)
                --holdCount;
            else
            {
                open = false;
                // Silence has no logarithm, so it stands as -400 dB.
                const float below = level > 0.0f ? 20.0f * std::log10 (level / openLevel) : -400.0f;
                // At a ratio of 3, a level 6 dB under the threshold asks for -12 dB; 25 dB under
                // would ask for -50 and stops at a floor of -40.
                target = std::max ((ratio - 1.0f) * below, floorDb);
            }
            if (expanderDb < target)
                expanderDb = std::min (expanderDb + openRate, target);
            else
                expanderDb = std::max (expanderDb - closeRate, target);
            expanderDb = finiteOr (expanderDb, 0.0f);
            gainNow = expanderDb <= -199.0f ? 0.0f : std::pow (10.0f, expanderDb / 20.0f);
        }
        else
        {
            if (!open)
            {
                // Opening needs a level above openLevel, but an open gate refills its hold down to
                // closeLevel, so a level wavering between the two doesn't make it chatter.
                if (level > openLevel || openLevel == 0.0f)
                {
                    open = true;
                    holdCount = holdLength;
                }
            }
            else if (level >= closeLevel)
                holdCount = holdLength;
            else if (holdCount > 0)
                --holdCount;
            else
                open = false;

            if (open)
                position = std::min (position + attackStep, 1.0f);
            else if (expFactor > 0.0f)
            {
                position *= expFactor;
                // The exponential fall would never quite arrive, so a tiny rest is set to zero.
                if (!(position > 1e-15f))
                    position = 0.0f;
            }
            else
                position = std::max (position - releaseStep, 0.0f);

            const float o = settings.flip ? 1.0f - position : position;
            // While closed, a level still above softLevel rests on the higher soft floor instead
            // of the full one.
            const float f = (softLevel > 0.0f && !open && level > softLevel) ? softFloor : floorGain;
            gainNow = f + (1.0f - f) * o;
        }

        // The gain goes on the unfiltered input; the side-chain filter shapes only what the
        // detector hears.
        left[i] = gainNow * L;
        right[i] = gainNow * R;
    }

    sidechain.flushTinyState();
    if (std::abs (meanSquare) < 1e-20f)
        meanSquare = 0.0f;
    if (std::abs (peak) < 1e-20f)
        peak = 0.0f;
}

double gateGraphCurve (double x, const GateBlock& s, bool closed) noexcept
{
    const double ratio = ratioOf (s);
    if (ratio > 1.0)
    {
        const double t = thresholdDbOf (s);
        double fl = std::isnan (s.floor) ? -40.0 : std::min (double (s.floor), 0.0);
        if (fl <= -200.0)
            fl = -400.0;
        if (t <= -200.0 || x >= t)
            return x;
        // With a threshold of -20 dB and a ratio of 3, an input of -26 dB is drawn at -38 dB.
        return x + std::max ((ratio - 1.0) * (x - t), fl);
    }
    // Unity where the gate lets the signal through: open, or closed and flipped.
    const double gain = closed == s.flip ? 1.0 : double (floorGainOf (s));
    return gain <= 0.0 ? -200.0 : x + 20.0 * std::log10 (gain);
}

double gateThresholdDb (const GateBlock& s) noexcept
{
    return thresholdDbOf (s);
}

double gateCloseDb (const GateBlock& s) noexcept
{
    const double t = thresholdDbOf (s);
    return t <= -200.0 ? -200.0 : t - returnDbOf (s);
}
} // namespace quorlin::tolven
