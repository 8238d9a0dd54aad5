#include "effects/OwnTremolo.h"

#include "effects/DspBasics.h"

#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    float depthOf (const TremoloBlock& s) noexcept
    {
        return limitOr (s.depth, 0.0f, 1.0f, 0.5f);
    }

    double fraction (double x) noexcept
    {
        return x - std::floor (x);
    }
} // namespace

double tremoloRateHz (const TremoloBlock& s) noexcept
{
    if (isFiniteFloat (s.sync) && s.sync > 0.0f)
    {
        const double tempo = (isFiniteFloat (s.tempo) && s.tempo >= 20.0f && s.tempo <= 999.0f) ? s.tempo : 120.0;
        return std::min (tempo / 60.0 / std::clamp (double (s.sync), 0.03125, 64.0), 40.0);
    }
    return limitOr (double (s.rate), 0.01, 40.0, 4.0);
}

namespace
{
    // The wave of the shape at x in 0 .. 1, from 0 to 1.
    double waveOf (int shape, double x) noexcept
    {
        switch (shape)
        {
        case 0:
            return 0.5 * std::cos (2.0 * std::numbers::pi * x) + 0.5;
        case 1:
            return 1.0 - 2.0 * std::min (1.0 - x, x);
        case 2:
            return x < 0.5 ? 1.0 : 0.0;
        default:
            return 1.0;
        }
    }

    // The gain that the wave's value b at x gives by the settings' gain law and depth.
    inline float gainOf (const TremoloBlock& s, double b, double x) noexcept
    {
        const double f = depthOf (s);

        if (s.gainLaw == 1 || s.gainLaw == 2)
        {
            // Equal power: h -1 .. 1 maps to sin of 0 .. pi/2, so h 0 gives 1 and h 1 gives the square root of 2.
            const double h = s.gainLaw == 1 ? 2.0 * b - 1.0 : 1.0 - 4.0 * std::min (1.0 - x, x);
            return float (std::sin ((h + 1.0) * std::numbers::pi / 4.0) * std::numbers::sqrt2 * f + (1.0 - f));
        }
        if (s.lowerHalfOnly)
            return float (1.0 - std::max (1.0 - 2.0 * b, 0.0) * f);
        if (s.bipolarHalf)
            return float (((2.0 * b - 1.0) * f + 1.0) * 0.5);
        if (s.bipolar)
            return float ((2.0 * b - 1.0) * f + 1.0);
        if (s.constantPower)
        {
            // Divided by the wave's RMS, so the loudness stays level at any depth.
            const double m = 1.0 - f;
            const double meanSquare = s.shape == 0 ? 0.375 : (s.shape == 1 ? 1.0 / 3.0 : 0.5);
            return float ((f * b + m) / std::sqrt (m * m + m * f + meanSquare * f * f));
        }
        return float (1.0 - (1.0 - b) * f);
    }
} // namespace

float tremoloGraphShape (const TremoloBlock& s, double phase) noexcept
{
    const double x = fraction (phase);
    return gainOf (s, waveOf (s.shape, x), x);
}

void OwnTremolo::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    phase = 0.0;
    leftGain = rightGain = 1.0f;
    smoothing = float (onePoleFromTime (1.0, sampleRate));
    prepared = true;
    started = false;
    inbox.forgetTaken();
}

void OwnTremolo::reset() noexcept
{
    phase = 0.0;
    leftGain = rightGain = 1.0f;
    started = false;
    inbox.forgetTaken();
}

void OwnTremolo::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples < 1)
        return;

    if (inbox.take (settings))
    {
        phaseStep = tremoloRateHz (settings) / sampleRate;
        rightOffset = limitOr (double (settings.phase), 0.0, 360.0, 0.0) / 360.0;
        if (!started)
        {
            phase = isFiniteFloat (settings.startPhase) ? fraction (settings.startPhase) : 0.0;
            if (phase >= 1.0) // a tiny negative start rounds up to 1
                phase = 0.0;
            depthNow = depthOf (settings);
            depthStep = 0.0f;
            TremoloBlock shape = settings;
            shape.depth = depthNow;
            leftGain = tremoloGraphShape (shape, phase);
            rightGain = tremoloGraphShape (shape, phase + rightOffset);
            started = true;
        }
    }

    const float target = depthOf (settings);
    depthStep = (target - depthNow) / float (std::max (numSamples, 1));
    TremoloBlock shape = settings;

    // The sine wave's cosine is turned on by a fixed angle each sample rather than computed.
    const bool sine = settings.shape == 0;
    const double turn = 2.0 * std::numbers::pi * phaseStep;
    const double turnCos = std::cos (turn), turnSin = std::sin (turn);
    double cosLeft = 1.0, sinLeft = 0.0, cosRight = 1.0, sinRight = 0.0;
    if (sine)
    {
        cosLeft = std::cos (2.0 * std::numbers::pi * phase);
        sinLeft = std::sin (2.0 * std::numbers::pi * phase);
        cosRight = std::cos (2.0 * std::numbers::pi * (phase + rightOffset));
        sinRight = std::sin (2.0 * std::numbers::pi * (phase + rightOffset));
    }

    for (int i = 0; i < numSamples; ++i)
    {
        depthNow += depthStep;
        shape.depth = depthNow;
        // The phase stays in 0 .. 1 and the offset adds at most 1, so one subtraction is the fraction.
        const double xL = phase, xR = phase + rightOffset >= 1.0 ? phase + rightOffset - 1.0 : phase + rightOffset;
        const float gL = gainOf (shape, sine ? 0.5 * cosLeft + 0.5 : waveOf (shape.shape, xL), xL);
        const float gR = gainOf (shape, sine ? 0.5 * cosRight + 0.5 : waveOf (shape.shape, xR), xR);
        phase += phaseStep;
        if (phase >= 1.0)
            phase -= 1.0;
        if (sine)
        {
            const double l = cosLeft, r = cosRight;
            cosLeft = l * turnCos - sinLeft * turnSin;
            sinLeft = sinLeft * turnCos + l * turnSin;
            cosRight = r * turnCos - sinRight * turnSin;
            sinRight = sinRight * turnCos + r * turnSin;
        }

        leftGain += (gL - leftGain) * smoothing;
        if (leftGain < 1e-20f)
            leftGain = 0.0f;
        rightGain += (gR - rightGain) * smoothing;
        if (rightGain < 1e-20f)
            rightGain = 0.0f;

        // Gains above 1 (the bipolar and equal-power laws) can overflow a loud finite input.
        left[i] = finiteOr (leftGain * finiteOr (left[i], 0.0f), 0.0f);
        right[i] = finiteOr (rightGain * finiteOr (right[i], 0.0f), 0.0f);
    }

    depthNow = target;
    depthStep = 0.0f;
}
} // namespace quorlin::tolven
