#pragma once

namespace quorlin::tolven
{

/** How an exact half is rounded. */
enum class HalfRounding
{
    toEven,
    awayFromZero
};

/** value × factor rounded to a whole number as if the product were exact, so that a product that
    only looks like a half in binary (1.005 × 100) is not taken for one. Not finite stays as it
    is. Pure; any thread. */
double roundScaled (double value, double factor, HalfRounding halves);

} // namespace quorlin::tolven
