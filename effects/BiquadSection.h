#pragma once

namespace quorlin::tolven
{
/** One second-order filter section with its state for two channels, in transposed direct form II and
    double precision (a0 is 1). Designing writes only the five coefficients, so a filter that is swept
    keeps ringing where it was. Owned by the kernel that plays it; process runs on the audio thread.
*/
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1[2]{};
    double s2[2]{};

    /** Filters one sample of channel 0 (left) or 1 (right). */
    // audio thread: no allocation, no locks
    double process (double x, int channel) noexcept
    {
        const double y = b0 * x + s1[channel];
        s1[channel] = b1 * x - a1 * y + s2[channel];
        s2[channel] = b2 * x - a2 * y;
        return y;
    }

    /** Takes the coefficients of a designed section and keeps this section's state. */
    void setCoefficients (const BiquadSection& designed) noexcept
    {
        b0 = designed.b0;
        b1 = designed.b1;
        b2 = designed.b2;
        a1 = designed.a1;
        a2 = designed.a2;
    }

    void clearState() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0; }

    /** Sets states that have sunk below about 1e-20 to 0, so that a decaying filter never lingers in
        subnormal numbers. */
    void flushTinyState() noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            if (s1[c] < 1e-20 && s1[c] > -1e-20)
                s1[c] = 0.0;
            if (s2[c] < 1e-20 && s2[c] > -1e-20)
                s2[c] = 0.0;
        }
    }
};
} // namespace quorlin::tolven
