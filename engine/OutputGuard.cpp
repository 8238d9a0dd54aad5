/*
 * Limits a stereo block sample by sample with one gain for both channels, so the balance between
 * them holds. The gain drops at once when a peak would pass the ceiling and recovers gradually,
 * more slowly the longer limiting has gone on, which hold tracks between 0 and 1. prepare turns
 * the times into per-sample steps and must run before process for the release to work.
 */
#include "engine/OutputGuard.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

void OutputGuard::setCeiling (float value) noexcept
{
    if (std::isfinite (value))
        ceilingTarget.store (std::clamp (value, lowestCeiling, highestCeiling), std::memory_order_relaxed);
}

void OutputGuard::prepare (double sampleRate) noexcept
{
    const double rate = (std::isfinite (sampleRate) && sampleRate > 1000.0) ? sampleRate : 48000.0;
    holdLength = (int)std::floor (rate * 0.025);
    releaseFast = (float)(1.0 - std::exp (-1.0 / (rate * 0.06)));
    releaseSlow = (float)(1.0 - std::exp (-1.0 / (rate * 0.5)));
    holdRise = (float)(1.0 - std::exp (-1.0 / (rate * 0.25)));
    holdFall = releaseSlow;
    gain = 1.0f;
    sinceOver = holdLength;
    ceilingNow = ceilingTarget.load (std::memory_order_relaxed);
    // The step crosses the full range in 5 ms, about 0.0037 a sample at 48000 Hz, so smaller moves
    // finish sooner.
    ceilingStep = (float)(highestCeiling / (rate * 0.005));
}

GuardResult OutputGuard::process (float* left, float* right, int n) noexcept
{
    GuardResult result;
    const float target = ceilingTarget.load (std::memory_order_relaxed);

    // With the guard at rest and the block within the ceiling, the samples are left untouched.
    if (gain >= 1.0f && hold <= 0.0f && ceilingNow == target)
    {
        // A NaN fails the comparison and so takes the slow path.
        bool within = true;
        for (int k = 0; k < n && within; ++k)
            within = std::abs (left[k]) <= ceilingNow && std::abs (right[k]) <= ceilingNow;
        if (within)
            return result;
    }

    for (int k = 0; k < n; ++k)
    {
        if (ceilingNow < target)
            ceilingNow = std::min (target, ceilingNow + ceilingStep);
        else if (ceilingNow > target)
            ceilingNow = std::max (target, ceilingNow - ceilingStep);

        const float l = std::isfinite (left[k]) ? left[k] : 0.0f;
        const float r = std::isfinite (right[k]) ? right[k] : 0.0f;

        if (gain < 1.0f)
        {
            gain += (1.0f - gain) * (releaseFast + (releaseSlow - releaseFast) * hold);
            // The approach to 1 only ever gets closer, so it is snapped there; otherwise the quick
            // exit would stay out of reach.
            if (gain > 0.999f)
                gain = 1.0f;
        }

        const float peak = std::max (std::abs (l), std::abs (r));
        float holdTarget;
        if (peak * gain > ceilingNow)
        {
            // A peak of 1.5 under a ceiling of 0.75 gives 0.5. The peak exceeds a positive ceiling
            // here, so it cannot be zero.
            gain = ceilingNow / peak;
            sinceOver = 0;
            holdTarget = 1.0f;
        }
        else
        {
            if (sinceOver < holdLength)
                ++sinceOver;
            holdTarget = sinceOver < holdLength ? 1.0f : 0.0f;
        }

        hold += (holdTarget - hold) * (holdTarget >= 1.0f ? holdRise : holdFall);

        if (gain < 1.0f)
        {
            left[k] = std::clamp (l * gain, -ceilingNow, ceilingNow);
            right[k] = std::clamp (r * gain, -ceilingNow, ceilingNow);
            result.lowestGain = std::min (result.lowestGain, gain);
            if (gain < deepGain)
                ++result.deepSamples;
        }
        else
        {
            left[k] = l;
            right[k] = r;
        }
    }

    if (hold < 0.000001f)
        hold = 0.0f;
    return result;
}

} // namespace quorlin::tolven
