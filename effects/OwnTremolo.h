#pragma once

#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own tremolo and auto-pan: each channel times a gain that follows a low-frequency wave, the
    right channel reading the wave at a phase offset (180 degrees pans). Owned by the effects'
    processor; prepare, reset and process run on the audio thread, settings arrive only through
    inbox, written on the message thread.
*/
class OwnTremolo
{
public:
    /** Takes the rate (not above 1000 Hz plays as 48000 Hz); the next settings taken start the wave. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Returns to "not started": the next settings taken restart the wave at its start phase. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Shapes a stereo pair in place; an unprepared tremolo leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const TremoloBlock& block) noexcept { inbox.write (block); }

    SettingsInbox<TremoloBlock> inbox;

private:
    TremoloBlock settings;
    double sampleRate = 48000.0;
    double phase = 0.0, phaseStep = 0.0, rightOffset = 0.0;
    float smoothing = 1.0f;
    float leftGain = 1.0f, rightGain = 1.0f;
    float depthNow = 0.5f, depthStep = 0.0f;
    bool prepared = false, started = false;
};

/** The wave-to-gain law at a phase in cycles, with the block's depth, shape and law. Pure; any thread. */
float tremoloGraphShape (const TremoloBlock& block, double phase) noexcept;

/** The rate in Hz that the tremolo plays: the free rate, or the synced cycle at the tempo. Pure. */
double tremoloRateHz (const TremoloBlock& block) noexcept;
} // namespace quorlin::tolven
