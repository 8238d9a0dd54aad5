#pragma once

#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own track limiter: input gain, an optional one- or two-stage low cut, an optional soft clip and
    a peak limiter without look-ahead (fixed, automatic, logarithmic or dB-per-second release, release
    hold, peak window), clamped to its ceiling. Owned by the effects' processor; prepare, reset and
    process run on the audio thread, settings arrive only through inbox, written on the message thread.
*/
class OwnLimiter
{
public:
    /** Takes a waiting set and starts from no reduction; the first block computes every coefficient.
        A rate not above 1000 Hz plays as 48000 Hz. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears the reduction, the counters, the peak window and the low-cut states; settings,
        coefficients and ramps stay. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Limits a stereo pair in place; nothing happens before prepare. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const LimiterBlock& block) noexcept { inbox.write (block); }

    /** The gain factor now (1: no reduction). Audio thread, or a test between blocks. */
    float reductionFactor() const noexcept { return float (factor); }

    SettingsInbox<LimiterBlock> inbox;

private:
    void takeSettings() noexcept;
    void setTargets() noexcept;

    LimiterBlock settings;
    double sampleRate = 48000.0;
    // In double: a slow release adds steps far below a float's resolution near 1, which would leave
    // the factor stuck short of 1 for good.
    double factor = 1.0, blendAuto = 0.0;
    int holdCount = 0, holdLength = 0;
    int releaseHoldCount = 0, releaseHoldLength = 0;
    double releaseMultiplier = 0.0;
    int windowLength = 0, windowCount = 0;
    float windowMax = 0.0f, heldPeak = 0.0f;
    double releaseCoef = 0.0, fastCoef = 0.0, slowCoef = 0.0, riseCoef = 0.0, fallCoef = 0.0;
    float gainNow = 1.0f, gainStep = 0.0f, gainTarget = 1.0f;
    float ceilingNow = 1.0f, ceilingStep = 0.0f, ceilingTarget = 1.0f;
    float lowCutCoef[2]{};
    float lowCutLastIn[2][2]{}, lowCutLastOut[2][2]{}; // [stage][channel]
    bool prepared = false;
    bool restedThrough = false; // the last block passed its input through
};

/** The static output level in dB for an input level in dB. Pure; any thread. */
double limiterGraphCurve (double inputDb, const LimiterBlock& settings) noexcept;

/** The ceiling in dB as the limiter plays it. Pure; any thread. */
double limiterCeilingDb (const LimiterBlock& settings) noexcept;
} // namespace quorlin::tolven
