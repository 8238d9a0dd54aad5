#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

namespace quorlin::tolven
{

/** Small sums over a stereo pair that the engine, its lanes and its returns share.
    audio thread: no allocation, no locks */
namespace blockmath
{
    inline float finiteOrZero (float value) noexcept
    {
        return std::isfinite (value) ? value : 0.0f;
    }

    /** The largest magnitude over both channels. */
    inline float peakOf (const float* left, const float* right, int n) noexcept
    {
        float low = 0.0f, high = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            low = std::min ({low, left[k], right[k]});
            high = std::max ({high, left[k], right[k]});
        }
        return std::max (-low, high);
    }

    /** The sum of squares over both channels, summed in double. */
    inline double powerOf (const float* left, const float* right, int n) noexcept
    {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += (double)left[k] * left[k] + (double)right[k] * right[k];
        return sum;
    }

    /** Raises a peak meter that only the audio thread raises; the reader's exchange resets it,
        so relaxed order is enough: a peak lost to the race shows at the next read. */
    inline void raise (std::atomic<float>& peak, float value) noexcept
    {
        if (value > peak.load (std::memory_order_relaxed))
            peak.store (value, std::memory_order_relaxed);
    }

    /** A lane's or return's fade and gains over one sub-block: the fade steps in (or out while
        leaving) by `fadeStep` a sample within 0..1, the gains move linearly from the last
        sub-block's to the targets. Call advance before each sample. */
    struct FadeRamp
    {
        FadeRamp (float fadeNow, bool leaving, float fadeStep, float fromLeft, float fromRight, float toLeft,
                  float toRight, int n) noexcept
            : fade (fadeNow), gainLeft (fromLeft), gainRight (fromRight), step (leaving ? -fadeStep : fadeStep),
              stepLeft ((toLeft - fromLeft) / (float)n), stepRight ((toRight - fromRight) / (float)n)
        {
        }

        void advance() noexcept
        {
            fade = std::clamp (fade + step, 0.0f, 1.0f);
            gainLeft += stepLeft;
            gainRight += stepRight;
        }

        float fade, gainLeft, gainRight;
        const float step, stepLeft, stepRight;
    };
} // namespace blockmath

} // namespace quorlin::tolven
