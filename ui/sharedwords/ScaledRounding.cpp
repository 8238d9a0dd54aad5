/*
 * Finds the whole number just below the exact product, then rounds by the sign of the product's
 * distance from the half above it.
 */
#include "ui/sharedwords/ScaledRounding.h"

#include <cmath>

namespace quorlin::tolven
{

double roundScaled (double value, double factor, HalfRounding halves)
{
    const auto product = value * factor;

    if (!std::isfinite (product) || std::abs (product) >= 4.0e15)
        return product;

    // fma gives the sign of value × factor − c without the product's own rounding.
    const auto past = [&] (double c) { return std::fma (value, factor, -c); };

    // The rounded product may have crossed a whole number, so floor can be one off either way; the
    // exact sign corrects it.
    auto lower = std::floor (product);
    if (past (lower) < 0.0)
        lower -= 1.0;
    else if (past (lower + 1.0) >= 0.0)
        lower += 1.0;

    const auto fromHalf = past (lower + 0.5);

    if (fromHalf > 0.0)
        return lower + 1.0;
    if (fromHalf < 0.0)
        return lower;

    // An exact half: 2.5 gives 2 and 3.5 gives 4.
    if (halves == HalfRounding::toEven)
        return std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0;

    // For -2.5 lower is -3, already the one away from zero; for 2.5 it is 2, so one is added.
    return lower >= 0.0 ? lower + 1.0 : lower;
}

} // namespace quorlin::tolven
