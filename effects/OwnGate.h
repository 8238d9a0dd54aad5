#pragma once

#include "effects/BiquadSection.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own gate: at a ratio of 1 or less a gate between its floor and unity with hysteresis, hold,
    linear attack, linear or exponential release, flip and a soft lower region; above 1 a downward
    expander limited by the floor. The detector hears both channels, optionally band-passed, as RMS,
    peak or a blend. Owned by the effects' processor; prepare, reset and process run on the audio
    thread, settings arrive only through inbox, written on the message thread.
*/
class OwnGate
{
public:
    /** Takes a waiting set and starts closed; the first block derives everything. A rate not above
        1000 Hz plays as 48000 Hz. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears the detector, the side-chain filter, the hold, the position and the gains; closed. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Gates a stereo pair in place; nothing happens before prepare. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const GateBlock& block) noexcept { inbox.write (block); }

    /** The gain applied to the last sample, and the level the detector heard then. Audio thread, or a
        test between blocks. */
    float outputGain() const noexcept { return gainNow; }
    float detectedLevel() const noexcept { return lastLevel; }

    SettingsInbox<GateBlock> inbox;

private:
    void derive() noexcept;

    GateBlock settings;
    double sampleRate = 48000.0;

    // derived from the settings
    float openLevel = 0.0f, closeLevel = 0.0f, floorGain = 0.0f, floorDb = -40.0f;
    float softLevel = 0.0f, softFloor = 0.0f;
    float attackStep = 1.0f, releaseStep = 1.0f, expFactor = 0.0f;
    int holdLength = 0;
    float detectorCoef = 1.0f;
    float openRate = 1.0f, closeRate = 1.0f;
    float ratio = 0.0f, detectScale = 1.37f, peakBlend = 0.0f;
    bool sidechainOn = false;
    BiquadSection sidechain;

    float meanSquare = 0.0f, peak = 0.0f, lastLevel = 0.0f;
    int holdCount = 0;
    float position = 0.0f;
    bool open = false;
    float expanderDb = 0.0f;
    float gainNow = 0.0f;
    int mode = -1; // -1 not yet set, 0 gate, 1 expander
    bool prepared = false;
};

/** The output level in dB for an input level in dB, with the gate closed or open at that level. Pure;
    any thread. */
double gateGraphCurve (double inputDb, const GateBlock& settings, bool closed) noexcept;

/** The open threshold in dB as the gate plays it: -200 when always open. Pure; any thread. */
double gateThresholdDb (const GateBlock& settings) noexcept;

/** The level in dB at which an open gate closes. Pure; any thread. */
double gateCloseDb (const GateBlock& settings) noexcept;
} // namespace quorlin::tolven
