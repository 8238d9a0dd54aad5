#pragma once

#include <utility>

namespace ui
{

/** The linear gain of a level in dB, never above 1: 0 at -100 dB or below. Pure; any thread. */
float gainOfDb (double db);

/** The left and right gains of a track's volume (dB, at most +6) and pan (-1 left .. 1 right)
    by the constant-power law; both 0 when muted or at -100 dB or below. Pure; any thread. */
std::pair<float, float> panGains (double volumeDb, double pan, bool muted);

} // namespace ui
