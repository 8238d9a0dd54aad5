#pragma once

#include "effects/BiquadSection.h"
#include "effects/CrossoverFilter.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own EQ: eight bands of up to four sections each, or a three-band EQ on Linkwitz-Riley
    crossovers, with an output gain and a dry/wet share. Frequencies, gains and Qs glide every 16
    samples, bands switched on or off fade, and the gains and the mix ramp over each block. Owned by
    the effects' processor; prepare, reset and process run on the audio thread, settings arrive only
    through inbox, written on the message thread.
*/
class OwnEq
{
public:
    /** Takes the newest settings without gliding and designs every filter with cleared states. A rate
        not above 1000 Hz plays as 48000 Hz. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears the state of every band and crossover section; nothing else changes. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Equalises a stereo pair in place; an unprepared EQ leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const EqBlock& block) noexcept { inbox.write (block); }

    SettingsInbox<EqBlock> inbox;

private:
    struct Ramp
    {
        float now = 0.0f, step = 0.0f;
    };

    void takeTargets() noexcept;
    bool glide() noexcept;
    void redesign() noexcept;
    void clearBands() noexcept;
    void clearCrossovers() noexcept;
    float playBands (float x, int channel) noexcept;
    float playThreeBands (float x, int channel) noexcept;

    EqBlock settings;
    double sampleRate = 48000.0;
    BiquadSection bandSections[8][4];
    int sectionCounts[8]{};
    CrossoverFilter lowSplitLowpass, lowSplitHighpass, midLowpass, highHighpass, lowAlignLowpass, lowAlignHighpass;
    Ramp lowGain, midGain, highGain, mix, outputGain;
    float outputTarget = 1.0f;
    bool prepared = false;
    // A mix-0 rest left the sections holding what they heard before it.
    bool restedDry = false;
    EqBlock glided;
    bool gliding = false;
    float glideCoef = 0.0f;
    EqBand designedBands[8];
    float designedLow = 0.0f, designedHigh = 0.0f;
    bool designedSteep = false, designedOnce = false;
    float lowTarget = 1.0f, midTarget = 1.0f, highTarget = 1.0f;
};

/** The EQ page's graph: the response in dB of a settings block at a frequency, with the mix but
    without the output gain. A rate not above 1000 Hz counts as 48000 Hz. Pure; any thread. */
double eqResponseDb (const EqBlock& block, double hz, double sampleRate) noexcept;
} // namespace quorlin::tolven
