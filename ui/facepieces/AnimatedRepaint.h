#pragma once

#include "ui/facepieces/FaceRing.h"

namespace quorlin::tolven::ui
{

/** What the meter bar showed at its last repaint. */
struct MeterMemo
{
    bool stored = false, monitoring = false, clip = false;
    float bar = 0.0f, peak = 0.0f;
};

/** Whether the meter's area must be repainted this tick; the memo takes what it shows. With
    monitoring off the bar repaints once more at zero, then stays while it is settled. */
bool meterNeedsRepaint (MeterMemo& memo, bool monitoring, bool settling, float levelDb, float peakDb, bool clipLit);

/** The ring's shape at its last repaint. */
struct RingMemo
{
    bool stored = false;
    RingShape shape;
};

/** Whether the ring moved visibly: 0.02 px for a small ring, 0.125 for a large one. */
bool ringNeedsRepaint (RingMemo& memo, const RingShape& now, bool small);

/** The setting flash fades over its last 0.6 s: only then, and one tick after, is it repainted. */
bool flashNeedsRepaint (double secondsLeft, double tick) noexcept;

} // namespace quorlin::tolven::ui
