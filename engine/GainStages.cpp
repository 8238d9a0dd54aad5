/*
 * Turns decibels into gains and ramps them over the mix pair in place. The caller keeps each
 * stage's current gain between sub-blocks, and every ramp starts from where the last one ended.
 */
#include "engine/GainStages.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

float dbToGain (float db) noexcept
{
    if (!std::isfinite (db))
        return 1.0f;
    // +20 dB is held at 12 and gives about 3.98; -60 dB is held at -24 and gives about 0.063.
    return std::pow (10.0f, std::clamp (db, -24.0f, 12.0f) / 20.0f);
}

namespace gainstages
{
    void moreMe (float* mixLeft, float* mixRight, float* sendLeft, float* sendRight, int n, float& applied,
                 float target) noexcept
    {
        if (target == 1.0f && applied == 1.0f)
            return;

        // From 1 to 0.5 over 4 samples the step is -0.125 and the gains are 0.875, 0.75, 0.625 and
        // 0.5, so the last sample reaches the target.
        const float step = (target - applied) / (float)std::max (1, n);
        float g = applied;
        for (int k = 0; k < n; ++k)
        {
            g += step;
            mixLeft[k] *= g;
            mixRight[k] *= g;
            // One check covers both send channels, so they must be given together.
            if (sendLeft != nullptr)
            {
                sendLeft[k] *= g;
                sendRight[k] *= g;
            }
        }
        // Set outright, so rounding in the sums doesn't carry into the next sub-block.
        applied = target;
    }

    void level (float* mixLeft, float* mixRight, int n, float& applied, float target) noexcept
    {
        const float step = (target - applied) / (float)std::max (1, n);
        float g = applied;
        for (int k = 0; k < n; ++k)
        {
            g += step;
            mixLeft[k] *= g;
            mixRight[k] *= g;
        }
        applied = target;
    }

    void silence (float* mixLeft, float* mixRight, int n, float& gain, float target, float step) noexcept
    {
        if (gain == 1.0f && target == 1.0f)
            return;

        float g = gain;
        for (int k = 0; k < n; ++k)
        {
            if (g < target)
                g = std::min (target, g + step);
            else if (g > target)
                g = std::max (target, g - step);
            mixLeft[k] *= g;
            mixRight[k] *= g;
        }
        gain = g;
    }
} // namespace gainstages

} // namespace quorlin::tolven
