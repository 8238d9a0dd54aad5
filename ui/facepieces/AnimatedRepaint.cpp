/*
 * Decides at each tick whether an animated area has to be repainted. Meter and ring compare with
 * what was last accepted for painting, not with the last tick, so a slow drift adds up until it
 * shows.
 */
#include "ui/facepieces/AnimatedRepaint.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{

bool meterNeedsRepaint (MeterMemo& memo, bool monitoring, bool settling, float levelDb, float peakDb, bool clipLit)
{
    if (!monitoring && !settling && !memo.monitoring && memo.stored)
        return false;

    MeterMemo now;
    now.stored = true;
    now.monitoring = monitoring;
    if (monitoring)
    {
        // 48 dB spread over 132 steps, then rounded: -12 dB gives 0.75 and a bar of 99. Whole
        // steps let the bar be compared exactly.
        now.bar = std::round (std::clamp ((levelDb + 48.0f) / 48.0f, 0.0f, 1.0f) * 132.0f);
        now.peak = std::clamp ((peakDb + 48.0f) / 48.0f, 0.0f, 1.0f) * 132.0f;
        now.clip = clipLit;
    }
    // The first call only fills the memo and asks for no repaint.
    if (!memo.stored)
    {
        memo = now;
        return false;
    }
    const bool changed = now.monitoring != memo.monitoring || now.clip != memo.clip || now.bar != memo.bar ||
                         std::abs (now.peak - memo.peak) >= 0.25f;
    if (changed)
        memo = now;
    return changed;
}

bool ringNeedsRepaint (RingMemo& memo, const RingShape& now, bool small)
{
    // Larger than both limits, so a ring with nothing stored is repainted at once.
    const auto difference = memo.stored ? ringDifference (memo.shape, now) : 1000.0f;
    if (difference < (small ? 0.02f : 0.125f))
        return false;
    memo.stored = true;
    memo.shape = now;
    return true;
}

bool flashNeedsRepaint (double secondsLeft, double tick) noexcept
{
    return secondsLeft > 0.0 && secondsLeft <= 0.6 + tick;
}

} // namespace quorlin::tolven::ui
