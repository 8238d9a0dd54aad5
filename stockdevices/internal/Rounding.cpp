/*
 * Rounds reported numbers for note names and for whole-number settings.
 */
#include "stockdevices/internal/Rounding.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::stockrows
{

double roundHalfAwayFromZero (double value)
{
    return std::isfinite (value) ? std::round (value) : value;
}

int roundedSetting (double value, int lo, int hi, int fallback)
{
    // Infinity takes the fallback too, not the nearer limit.
    if (!std::isfinite (value))
        return fallback;
    // Limiting before the cast keeps the int conversion in range.
    return int (std::clamp (roundHalfEven (value), double (lo), double (hi)));
}

} // namespace quorlin::tolven::stockrows
