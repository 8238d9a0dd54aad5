#pragma once

#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own bitcrusher: a sample-and-hold that lowers the effective sample rate, a quantiser that
    lowers the bit depth, and a dry/wet blend. Owned by the effects' processor; prepare, reset and
    process run on the audio thread, settings arrive only through inbox, written on the message thread.
*/
class OwnBitcrusher
{
public:
    /** Takes the rate (not above 1000 Hz plays as 48000 Hz) and clears the held samples. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears the held samples; the next settings taken start again without a ramp. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Crushes a stereo pair in place; an unprepared bitcrusher leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const BitcrusherBlock& block) noexcept { inbox.write (block); }

    SettingsInbox<BitcrusherBlock> inbox;

private:
    BitcrusherBlock settings;
    double sampleRate = 48000.0;
    float step = 1.0f / 128.0f;
    float heldLeft = 0.0f, heldRight = 0.0f;
    double holdLength = 1.0, counter = 0.0;
    float wetNow = 1.0f, wetStep = 0.0f;
    bool prepared = false, started = false, resting = false;
};

/** The hold length in samples: from the target rate when it is on, else the downsample factor. A
    rate not above 1000 Hz counts as 48000 Hz. Pure; any thread. */
double bitcrusherHoldFactor (const BitcrusherBlock& block, double sampleRate) noexcept;

/** The quantisation step of a bit depth: 2^(1 - bits), bits within 1 .. 16 (8 when not finite). */
float bitcrusherStep (float bits) noexcept;
} // namespace quorlin::tolven
