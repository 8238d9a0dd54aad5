#pragma once

#include <cmath>
#include <cstdint>

namespace quorlin::tolven
{

/** The known input of the simulated interface (its key's "InputSignal" 1): a noise that never
    repeats within a run, so a test that finds it again knows exactly which frame it holds. 32-bit
    integer samples of at most a quarter of full scale, the same in every program that asks. */
inline int32_t simulatedInputSample (int64_t frame, int channel) noexcept
{
    uint64_t x = static_cast<uint64_t> (frame) * 2u + static_cast<uint64_t> (channel & 1) + 0x9E3779B97F4A7C15ull;
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return static_cast<int32_t> (static_cast<int64_t> (x >> 34) - (int64_t (1) << 29));
}

/** The steady tone the simulated interface's inputs carry in place of the noise (its key's
    "InputTone" in Hz, with "InputSignal" 1): a sine of a quarter of full scale, a held note for
    the tuner. */
inline int32_t simulatedToneSample (int64_t frame, int32_t hz, double rate) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    // The phase from the frame's place within one second keeps it exact over a long run.
    const auto within = static_cast<double> (frame % static_cast<int64_t> (rate));
    return static_cast<int32_t> (std::lround (std::sin (twoPi * hz * within / rate) * (1 << 29)));
}

/** The DAW's own output that tolven-test-host plays in its run mode: a constant a side. */
constexpr int32_t testHostOutputLeft = 1 << 27;
constexpr int32_t testHostOutputRight = -(1 << 27);

} // namespace quorlin::tolven
