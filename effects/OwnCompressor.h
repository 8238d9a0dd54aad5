#pragma once

#include "effects/BiquadSection.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

#include <cstdint>
#include <vector>

namespace quorlin::tolven
{
/** The own compressor: stereo-linked and feed-forward, with a soft knee, an optional progressive ratio
    and reduction limits, a peak or RMS detector with hold and a filter on what it hears, attack and
    release on the gain or on the level, output gain and a dry/wet mix with an extra dry share.
    Owned by the effects' processor (or, four of them, by the multiband effect). prepare, reset and
    process run on the audio thread; settings arrive only through inbox, written on the message thread.
*/
class OwnCompressor
{
public:
    /** Sizes the RMS window for 100 ms (the one allocation), clears the memory and makes the next
        block take the settings anew. A rate not above 1000 Hz plays as 48000 Hz. */
    void prepare (double sampleRate);

    /** Clears envelopes, window and filter states; the mix and output-gain ramps stay where they are. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Compresses a stereo pair in place; an unprepared compressor leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const CompressorBlock& block) noexcept { inbox.write (block); }

    SettingsInbox<CompressorBlock> inbox;

private:
    void takeSettings() noexcept;
    void emptyIdleMemories() noexcept;
    void clearWindow() noexcept;

    CompressorBlock settings;
    double sampleRate = 48000.0;
    float attackCoef = 0.0f, releaseCoef = 0.0f, rmsCoef = 0.0f;
    float reduction = 0.0f;
    float meanSquare = 0.0f;
    float mixNow = 0.0f, mixStep = 0.0f, makeupNow = 0.0f, makeupStep = 0.0f;
    std::int64_t restedDry = 0; // samples the mix has rested at 0 without running the detector
    bool prepared = false;
    float detectorFloor = 0.0f;
    float lastGainDb = 0.0f, lastGain = 1.0f;
    int holdSamples = 0, holdCount = 0;
    float heldLevel = 0.0f;
    float levelEnvelope = 0.0f;
    std::vector<float> window;
    int windowIndex = 0, windowLength = 0;
    double windowSum = 0.0;
    bool windowHolds = false; // something was written since the window was last cleared
    float lowCutCoef = 0.0f;
    float lowCutLastIn[2]{}, lowCutOut[2]{};
    BiquadSection detectorFilter[2];
    int sectionCount = 0;
};

/** The static curve: the output level in dB for an input level in dB. Pure; any thread. */
float compressorCurve (float inputDb, const CompressorBlock& settings) noexcept;

/** The steady output level in dB for a steady input level, with output gain, mix and the extra dry
    share: what the compressor and multiband pages draw. Pure; any thread. */
double compressorOutputLevel (double inputDb, const CompressorBlock& settings) noexcept;
} // namespace quorlin::tolven
