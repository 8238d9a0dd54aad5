#pragma once

#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own transient shaper: three envelopes of the stereo level whose differences become a gain,
    lifting or taming onsets ("Attack") and tails ("Sustain"), then an output gain. Owned by the
    effects' processor; prepare, reset and process run on the audio thread, settings arrive only
    through inbox, written on the message thread.
*/
class OwnTransientShaper
{
public:
    /** Takes the rate (not above 1000 Hz plays as 48000 Hz), its coefficients, and clears the envelopes. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears the envelopes; the next settings taken apply without a ramp. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Shapes a stereo pair in place; an unprepared shaper leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: plays on from where `other` stands (its rate, envelopes, ramps and settings),
        the settings arriving through this shaper's own inbox. The response graph starts a trial at a
        sample it reached once instead of playing the hit up to it again. */
    void continueFrom (const OwnTransientShaper& other) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const TransientBlock& block) noexcept { inbox.write (block); }

    SettingsInbox<TransientBlock> inbox;

private:
    struct Ramp
    {
        float now = 0.0f, step = 0.0f;
    };

    TransientBlock settings;
    double sampleRate = 48000.0;
    float level = 0.0f, fast = 0.0f, slow = 0.0f;
    float levelFall = 0.0f, fastRise = 0.0f, slowFall = 0.0f;
    Ramp attack, sustain, outputGain{1.0f, 0.0f};
    bool prepared = false, started = false;
};
} // namespace quorlin::tolven
