/*
 * Turns one mix percentage into two linked delay settings, the wet share and the sum of both
 * sides.
 */
#include "stockdevices/DelayMix.h"

#include "effects/OwnHiddenSettings.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

void setDelayMix (DelayBlock& delay, double percent, double wetFactor)
{
    const auto curve = [] (double x) { return x * x + x - x * x * x; };
    const auto w = std::isnan (percent) ? 0.0 : std::clamp (percent / 100.0, 0.0, 1.0);
    const auto d = std::clamp (1.0 - w, 0.0, 1.0);
    // At 50 per cent with factor 1 each side gives 0.625, so the total is 1.25 and the share 0.5.
    const auto wet = curve (w) * wetFactor;
    const auto total = curve (d) + wet;

    // Full wet with factor 0 makes the total 0, and the test avoids dividing by it.
    delay.mix = total > 0.0 ? float (wet / total) : 0.0f;
    delayOverallLevel (delay) = float (total);
}

} // namespace quorlin::tolven
