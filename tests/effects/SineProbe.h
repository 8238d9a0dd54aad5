#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quorlin::tolven::probes
{
/** Plays a sine of a whole number of Hz through a prepared stereo kernel for half a second, then
    measures the level in dB of the left answer at that frequency over one more second (whole cycles,
    so the projection onto the probe is exact). */
template <typename Kernel>
double measuredGainDb (Kernel& kernel, double hz, double rate, double amplitude = 0.25, int blockSize = 256)
{
    const int settle = int (rate / 2.0), length = int (rate);
    std::vector<float> left (size_t (settle + length)), right;
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = float (amplitude * std::sin (2.0 * std::numbers::pi * hz * double (i) / rate));
    right = left;
    for (int start = 0; start < int (left.size()); start += blockSize)
        kernel.process (left.data() + start, right.data() + start, std::min (blockSize, int (left.size()) - start));

    double s = 0.0, c = 0.0;
    for (int i = settle; i < settle + length; ++i)
    {
        const double w = 2.0 * std::numbers::pi * hz * double (i) / rate;
        s += double (left[size_t (i)]) * std::sin (w);
        c += double (left[size_t (i)]) * std::cos (w);
    }
    return 20.0 * std::log10 (2.0 * std::hypot (s, c) / double (length) / amplitude);
}
} // namespace quorlin::tolven::probes
