#pragma once

#include <vector>

namespace quorlin::tolven::bench
{
/** Two benchmarks whose times are printed side by side, with their ratio, at the end of a run:
    an own effect and its nearest juce_dsp counterpart. why says which part of the own effect's
    job costs more, where the two jobs differ. */
struct BenchComparison
{
    const char* own;
    const char* counterpart;
    const char* why;
};

/** Adds a pair to the table; returns its place, so pairs can be added by static initialisers. */
int addComparison (BenchComparison comparison);

const std::vector<BenchComparison>& comparisons();
} // namespace quorlin::tolven::bench
