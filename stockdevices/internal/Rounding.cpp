#include "stockdevices/internal/Rounding.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::stockrows
{

double roundHalfEven (double value)
{
    if (!std::isfinite (value))
        return value;
    const double below = std::floor (value);
    const double rest = value - below;
    if (rest > 0.5)
        return below + 1.0;
    if (rest < 0.5)
        return below;
    return std::fmod (below, 2.0) == 0.0 ? below : below + 1.0;
}

double roundHalfAwayFromZero (double value)
{
    return std::isfinite (value) ? std::round (value) : value;
}

int roundedSetting (double value, int lo, int hi, int fallback)
{
    if (!std::isfinite (value))
        return fallback;
    return int (std::clamp (roundHalfEven (value), double (lo), double (hi)));
}

} // namespace quorlin::tolven::stockrows
