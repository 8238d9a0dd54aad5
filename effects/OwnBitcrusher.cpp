/*
 * Crushes a stereo block by holding and rounding samples, then blends the result with the input.
 * process first takes new settings, then either lets the block through dry or runs the sample
 * loop, where counter decides when both channels are captured together. The mix ramps across one
 * block, while a new step or hold length takes effect at once.
 */
#include "effects/OwnBitcrusher.h"

#include "effects/DspBasics.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    float wetOf (const BitcrusherBlock& s) noexcept
    {
        return limitOr (s.mix, 0.0f, 1.0f, 1.0f);
    }

    // The integer nearest to x, halves away from zero, as a float; clamped so that any value fits.
    float quantised (float x, float inverseStep, float step) noexcept
    {
        // With a step of 1/128, an input of 0.3 is 38.4 steps, rounds to 38 and comes out as
        // 0.296875.
        const float n = std::round (std::clamp (x * inverseStep, -1.0e6f, 1.0e6f));
        return std::clamp (n * step, -1.0f, 1.0f);
    }
} // namespace

float bitcrusherStep (float bits) noexcept
{
    return float (std::exp2 (1.0 - double (limitOr (bits, 1.0f, 16.0f, 8.0f))));
}

double bitcrusherHoldFactor (const BitcrusherBlock& s, double sampleRate) noexcept
{
    const double r = effectRate (sampleRate);
    // A target of 12000 Hz at 48000 Hz holds for 4 samples; 50 Hz would need 960 and is cut to
    // 256.
    if (isFiniteFloat (s.rate) && s.rate > 0.0f)
        return std::clamp (r / std::max (double (s.rate), 50.0), 1.0, 256.0);
    return limitOr (double (s.downsample), 1.0, 64.0, 1.0);
}

void OwnBitcrusher::prepare (double rate) noexcept
{
    sampleRate = effectRate (rate);
    heldLeft = heldRight = 0.0f;
    counter = 0.0;
    prepared = true;
    started = resting = false;
    inbox.forgetTaken();
}

void OwnBitcrusher::reset() noexcept
{
    inbox.forgetTaken();
    heldLeft = heldRight = 0.0f;
    counter = 0.0;
    started = resting = false;
}

void OwnBitcrusher::process (float* left, float* right, int numSamples) noexcept
{
    if (!prepared || numSamples < 1)
        return;

    if (inbox.take (settings))
    {
        step = bitcrusherStep (settings.bits);
        holdLength = bitcrusherHoldFactor (settings, sampleRate);
        if (started)
            counter = std::fmod (counter, holdLength); // a new length keeps the hold's phase
        else
        {
            wetNow = wetOf (settings);
            wetStep = 0.0f;
            counter = holdLength; // the first sample is captured at once
            started = true;
        }
    }

    const float c = wetOf (settings);
    if (passDryIfSilent (wetNow, c, left, right, numSamples))
    {
        resting = true;
        return;
    }
    if (resting)
    {
        // Back from a rest at mix 0: what was held before it is long gone, so capture at once.
        resting = false;
        heldLeft = heldRight = 0.0f;
        counter = holdLength;
    }

    wetStep = (c - wetNow) / float (std::max (numSamples, 1));
    const float inverse = 1.0f / step;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x[2] = {finiteOr (left[i], 0.0f), finiteOr (right[i], 0.0f)};
        counter += 1.0;
        if (holdLength <= counter)
        {
            // Subtracting instead of zeroing keeps the fraction, so uneven lengths average out: at
            // 2.5, the captures from a fresh start fall on samples 0, 2, 4, 7 and 9.
            counter -= holdLength;
            heldLeft = quantised (x[0], inverse, step);
            heldRight = quantised (x[1], inverse, step);
        }
        wetNow += wetStep;
        const float share = wetNow;
        left[i] = share != 0.0f ? (heldLeft - x[0]) * share + x[0] : x[0];
        right[i] = share != 0.0f ? (heldRight - x[1]) * share + x[1] : x[1];
    }

    // Landing exactly on the target drops the rounding error of the summed steps.
    wetNow = c;
    wetStep = 0.0f;
}
} // namespace quorlin::tolven
