/*
 * Turns dB levels and pan positions into linear gains, with -100 dB and below as silence.
 */
#include "ui/words/TrackGains.h"

#include <algorithm>
#include <cmath>

namespace ui
{

float gainOfDb (double db)
{
    // A NaN level plays nothing rather than something undefined.
    if (!(db > -100.0))
        return 0.0f;

    return static_cast<float> (std::pow (10.0, std::min (db, 0.0) / 20.0));
}

std::pair<float, float> panGains (double volumeDb, double pan, bool muted)
{
    if (muted || !(volumeDb > -100.0))
        return {0.0f, 0.0f};

    const double gain = std::pow (10.0, std::min (volumeDb, 6.0) / 20.0);
    // std::clamp would let a NaN pan through, so a pan that isn't finite counts as centre.
    const double limitedPan = std::isfinite (pan) ? std::clamp (pan, -1.0, 1.0) : 0.0;
    // Pan 0 gives 45 degrees, where sqrt(2) * 0.7071 leaves both sides at the plain gain; -1 gives
    // 1.414 left and 0 right.
    const double theta = (limitedPan + 1.0) * 3.14159265358979323846 / 4.0;
    return {static_cast<float> (std::sqrt (2.0) * gain * std::cos (theta)),
            static_cast<float> (std::sqrt (2.0) * gain * std::sin (theta))};
}

} // namespace ui
