#pragma once

#include "effects/BiquadSection.h"

namespace quorlin::tolven
{
/** One crossover filter of the three-band EQ: a Linkwitz-Riley low-pass or high-pass of 24 dB per
    octave (two sections of Q 0.7071068) or, when steep, 48 dB (four sections: the order-4 Butterworth
    pair twice). Redesigns keep the states, so a moving crossover does not click. Owned by the EQ
    kernel; design and process on the audio thread.
*/
class CrossoverFilter
{
public:
    /** type 6: low-pass; 0: high-pass. Writes only coefficients. */
    // audio thread: no allocation, no locks
    void design (bool steep, int type, float hz, double sampleRate) noexcept;

    /** One sample of channel 0 or 1 through all its sections in series. */
    // audio thread: no allocation, no locks
    double process (double x, int channel) noexcept
    {
        for (int i = 0; i < count; ++i)
            x = sections[i].process (x, channel);
        return x;
    }

    void clearState() noexcept
    {
        for (auto& s : sections)
            s.clearState();
    }

    void flushTinyState() noexcept
    {
        for (auto& s : sections)
            s.flushTinyState();
    }

    int sectionCount() const noexcept { return count; }
    const BiquadSection& section (int index) const noexcept { return sections[index]; }

private:
    BiquadSection sections[4];
    int count = 0;
};
} // namespace quorlin::tolven
