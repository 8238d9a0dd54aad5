#pragma once

#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

#include <cstddef>

namespace quorlin::tolven
{
/** The own filter: a state-variable low-pass, high-pass, band-pass or notch of 12 or 24 dB per octave
    with resonance, a tanh drive in front, an LFO and an envelope that move the cutoff in octaves, an
    output gain with an optional tanh clip, and a dry/wet mix. The cutoff is worked out every 8
    samples and the coefficient glides linearly in between. Owned by the effects' processor; prepare,
    reset and process run on the audio thread, settings arrive only through inbox, written on the
    message thread.
*/
class OwnFilter
{
public:
    /** Takes a waiting set and clears every state; the first block sets the controls at once. A rate
        not above 1000 Hz plays as 48000 Hz. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears the filter states, the LFO phase and the envelope; the next block sets the controls at
        once. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Filters a stereo pair in place; nothing happens before prepare. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const FilterBlock& block) noexcept { inbox.write (block); }

    /** The cutoff in Hz that a channel (0 left, 1 right) plays now. Audio thread, or a test between
        blocks. */
    double cutoffHz (int channel) const noexcept;

    SettingsInbox<FilterBlock> inbox;

private:
    struct Stage
    {
        double ic1 = 0.0, ic2 = 0.0;
    };

    void takeSettings() noexcept;
    void clearMemory() noexcept;
    double lfoValue (double phase) const noexcept;
    double coefficientAt (double octaves) const noexcept;

    FilterBlock settings;
    double sampleRate = 48000.0;
    Stage stages[2][2]; // [channel][stage]
    double g[2]{}, gStep[2]{};
    double cutoffOctaves = 0.0, smoothedResonance = 0.0;
    double smoothing = 0.0;
    double lfoPhase = 0.0;
    float envelope = 0.0f;
    float mixNow = 0.0f, mixStep = 0.0f;
    float outNow = 1.0f, outStep = 0.0f, outTarget = 1.0f;
    float driveNow = 1.0f, driveStep = 0.0f, driveTarget = 1.0f;
    float attackCoef = 1.0f, releaseCoef = 1.0f;
    bool prepared = false, controlsReady = false;
    bool restedDry = false; // the last block played dry at mix 0
};

/** The LFO's range in octaves at full amount: the block's range when it is a finite number above 0, at
    most 10; 3 otherwise. The kernel and the page's sweep range both read it. Any thread. */
double filterLfoOctaves (const FilterBlock& settings) noexcept;

/** The magnitude response in dB at a frequency: what the filter's graph draws. Pure; any thread. */
double filterGraphResponse (const FilterBlock& settings, double hz, double sampleRate) noexcept;
} // namespace quorlin::tolven
