#pragma once

#include "effects/BiquadSection.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own de-esser: a detection band (a band-pass, or the high band of a Linkwitz-Riley split) whose
    envelope above the threshold lowers the band ("Split") or the whole signal ("Wide"), with a listen
    switch; and the two-edge model that the DAW translations choose, with its own times, depth and
    output gain. Owned by the effects' processor; prepare, reset and process run on the audio thread,
    settings arrive only through inbox, written on the message thread.
*/
class OwnDeEsser
{
public:
    /** Takes the newest settings without ramps, designs the sections and clears every state. A rate
        not above 1000 Hz plays as 48000 Hz. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears section states, envelopes and the RMS detector; settings and ramps stay. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** De-esses a stereo pair in place; an unprepared de-esser leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const DeEsserBlock& block) noexcept { inbox.write (block); }

    /** The gain applied at the last sample (1 = no reduction). Audio thread. */
    float currentGain() const noexcept { return gain; }

    SettingsInbox<DeEsserBlock> inbox;

private:
    struct Ramp
    {
        float now = 0.0f, step = 0.0f;
    };

    void designSections() noexcept;
    void emptyIdleStages() noexcept;
    void processTwoEdge (float* left, float* right, int numSamples) noexcept;

    DeEsserBlock settings;
    double sampleRate = 48000.0;
    // detection, second crossover high-pass, the two crossover low-passes, the cut band-pass
    BiquadSection detection, secondHighPass, lowPass[2], cut;
    float cutQInUse = 0.0f;
    bool splitInUse = false;
    // two-edge model: low-pass and negated high-pass at the lower edge, then at the upper edge
    BiquadSection edgeLowPass[2], edgeHighPass[2];
    float designedLow = -1.0f, designedHigh = -1.0f;
    bool designedSplit = false;
    float frequency = 6500.0f, glideCoef = 0.0f;
    float envelope = 0.0f, riseCoef = 0.0f, fallCoef = 0.0f, gain = 1.0f, inputLevel = 0.0f;
    float bandQInUse = 1.4f, meanSquare = 0.0f;
    Ramp thresholdGain, floorGain, modeWeight, listenWeight;
    bool prepared = false;
};

/** The settings as the kernel plays them: every value limited to its range. Pure; any thread. */
DeEsserBlock sanitisedDeEsser (const DeEsserBlock& block) noexcept;

/** The de-esser page's response in dB at a frequency for a reduction in dB. A rate not above 1000 Hz
    counts as 48000 Hz. Pure; any thread. */
double deEsserGraphCurve (const DeEsserBlock& block, double hz, double sampleRate, double reductionDb) noexcept;

/** The static reduction in dB for a steady input level in dB. Pure; any thread. */
double deEsserReductionDb (const DeEsserBlock& block, double inputDb) noexcept;
} // namespace quorlin::tolven
