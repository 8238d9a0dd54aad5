#pragma once

namespace quorlin::tolven
{
/** One echo that the delay page draws: when it comes, on which side, how loud. A plain value. */
struct DelayEcho
{
    double timeMs = 0.0;
    int side = 0;         ///< 0 left, 1 right
    double levelDb = 0.0; ///< 20 log10 of the level; -1000 when the level is 0 or below
};
} // namespace quorlin::tolven
