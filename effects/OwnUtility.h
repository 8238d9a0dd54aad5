#pragma once

#include "effects/BiquadSection.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own utility: channel choice, polarity, width (or a mid/side balance, or mono), bass mono, a DC
    filter, level, balance and mute. Owned by the effects' processor; prepare, reset and process run
    on the audio thread, settings arrive only through inbox, written on the message thread.
*/
class OwnUtility
{
public:
    /** Takes a waiting set, clears the filters and jumps every gain to its value; the first block
        designs the bass filter. A rate not above 1000 Hz plays as 48000 Hz. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears the bass-mono and DC filter states only; settings and ramps stay. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Processes a stereo pair in place; nothing happens before prepare. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const UtilityBlock& block) noexcept { inbox.write (block); }

    SettingsInbox<UtilityBlock> inbox;

private:
    struct Ramp
    {
        float now = 0.0f, step = 0.0f, target = 0.0f;
        void jump() noexcept { now = target, step = 0.0f; }
        void aim (float n) noexcept { step = (target - now) / n; }
        float next() noexcept { return now += step; }
    };

    void setTargets() noexcept;

    UtilityBlock settings;
    double sampleRate = 48000.0;
    BiquadSection bassHighPass; // channel 0 only: it filters the side signal
    float designedBassHz = 0.0f;
    float dcCoef = 0.0f;
    float dcLastIn[2]{}, dcLastOut[2]{};
    Ramp midGain, sideGain, leftGain, rightGain, bassMix, dcMix;
    bool prepared = false;
};

/** The static transfer of one pair of samples, without filters or ramps: what the utility's graph
    draws. Pure; any thread. */
void utilityChannelPair (const UtilityBlock& settings, float left, float right, float& outLeft,
                         float& outRight) noexcept;
} // namespace quorlin::tolven
