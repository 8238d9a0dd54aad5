#pragma once

#include "effects/BiquadSection.h"
#include "effects/DspBasics.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/ReverbCore.h"
#include "effects/SettingsInbox.h"

#include <cstdint>
#include <vector>

namespace quorlin::tolven
{
/** The own reverb: two reverb cores, one taking the input while the other rings out with the previous
    room size, so that a size change never cuts the tail; around them a gliding, optionally modulated
    pre-delay, an input high cut, a tone shelf, a width control and a dry/wet mix whose law follows
    the block's mode. A settled dry mix does no work. Owned by the effects' processor; prepare and
    reset take memory and run while no block plays, process runs on the audio thread; settings arrive
    only through inbox, written on the message thread.
*/
class OwnReverb
{
public:
    OwnReverb();

    /** Sizes everything for the largest room, takes the newest settings at once and clears all sound.
        A rate not above 1000 Hz plays as 48000 Hz. */
    void prepare (double sampleRate);

    /** Clears all sound by preparing again at the same rate (no new memory at the same rate). */
    void reset();

    /** Adds the reverb to a stereo pair in place; an unprepared reverb leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings, normalised first. */
    void applySettings (const ReverbBlock& block) noexcept;

    SettingsInbox<ReverbBlock> inbox;

private:
    static constexpr int pieceLength = 256;

    void takeNewSettings() noexcept;
    void updateToneShelf() noexcept;
    void designHighCut() noexcept;
    void glideParams (int k) noexcept;
    void glideHighCut (int k) noexcept;
    void settleDry() noexcept;
    void forgetTail() noexcept;
    float mixPosition (float m) const noexcept;
    void processPiece (float* left, float* right, int k) noexcept;
    ReverbParams coreParams (double size) const noexcept;

    ReverbBlock settings;
    ReverbCore cores[2];
    ReverbParams largest;
    int active = 0, crossfadeLeft = 0, crossfadeLength = 1, tailLeft = 0, fadeLeft = 0, fadeLength = 1;
    double previousSize = 1.0;
    float dry[2][pieceLength]{}, wetIn[2][pieceLength]{}, wetOut[2][pieceLength]{};
    float otherIn[2][pieceLength]{}, otherOut[2][pieceLength]{};
    float mixNow = 0.0f, mixStep = 0.0f;
    EqualPowerPair gains;
    ReverbParams paramsNow, paramsTarget;
    double sampleRate = 48000.0;
    std::vector<float> delayLines[2];
    int delayMask = 0, writePosition = 0;
    float delayNow = 0.0f, delayTarget = 0.0f, delayCoef = 0.0f;
    double lfoPhase = 0.0;
    float finishedCos, finishedSin;
    BiquadSection highCut;
    double highCutNow = 0.0, highCutTarget = 0.0;
    BiquadSection toneShelf;
    float toneDesignedHz = -1.0f, toneDesignedGain = 0.0f;
    bool toneOn = false;
    std::int64_t restedDry = 0; // samples the mix has rested at 0 without running the cores
    bool prepared = false;
};

/** A handed-over block in the reverb's own terms: a DAW's decay conversion applied and cleared, and an
    equal-power mix turned into the linear mix with the output gain that sounds the same. */
ReverbBlock normaliseReverbBlock (ReverbBlock block) noexcept;

/** The kernel's set for a block: its decay, damping, filters and early level by the block's mode. */
ReverbParams reverbParamsOf (const ReverbBlock& block) noexcept;

/** The pre-delay in milliseconds, for the reverb graph. */
double reverbPreDelayMs (const ReverbBlock& block) noexcept;

/** The decay time in seconds at a frequency, for the reverb graph. A rate not above 1000 Hz counts
    as 48000 Hz. Pure; any thread. */
double reverbDecayAt (const ReverbBlock& block, double frequency, double sampleRate) noexcept;

/** The decay time in seconds at a frequency of the slowest of a core's network lines, damping
    included; 1e9 for a set that does not decay. Pure; any thread. */
double decayAt (const ReverbParams& params, double frequency, double sampleRate) noexcept;
} // namespace quorlin::tolven
