#pragma once

#include "effects/BiquadSection.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

namespace quorlin::tolven
{
/** The own saturator: a waveshaper (four curves or a sine shaper) with drive, output gain, a one-pole
    tone filter, a DC blocker and a dry/wet mix, and the further stages that the DAW translations set:
    filters before the shaper, a band split, a low cut in front of the shaper with the clean signal
    mixed back, a high cut and an all-pass after it, and the level where shaping starts. Owned by the
    effects' processor; prepare, reset and process run on the audio thread, settings arrive only
    through inbox, written on the message thread.
*/
class OwnSaturator
{
public:
    /** Takes the newest settings without ramps, designs the filters and clears every state. A rate not
        above 1000 Hz plays as 48000 Hz. */
    // audio thread: no allocation, no locks
    void prepare (double sampleRate) noexcept;

    /** Clears every filter state; ramps, settings and coefficients stay. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Saturates a stereo pair in place; an unprepared saturator leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const SaturatorBlock& block) noexcept { inbox.write (block); }

    SettingsInbox<SaturatorBlock> inbox;

private:
    struct Ramp
    {
        float now = 0.0f, step = 0.0f;
    };

    void takeDerivedValues() noexcept;
    /** Derives the filter sections, flags and coefficients from the settings and the rate; only
        coefficients and flags are written, states carry on. */
    void updateFilters() noexcept;
    void emptyIdleStages() noexcept;
    template <bool fullChain>
    void run (float* left, float* right, int n) noexcept;

    SaturatorBlock settings;
    double sampleRate = 48000.0;
    float toneCoef = 1.0f, dcCoef = 0.0f;
    float toneState[2]{}, dcLastIn[2]{}, dcLastOut[2]{};
    Ramp driveGain, outputGain, mix;
    bool prepared = false, toneOn = false;
    // A mix-0 rest left the filters holding what they heard before it.
    bool restedDry = false;
    float driveTarget = 1.0f, outputTarget = 1.0f;

    BiquadSection preHighPass[2], preLowPass;
    bool preHighPassOn = false, preLowPassOn = false, shaperLowCutOn = false, splitOn = false;
    int splitStages = 1;
    float splitCoef = 0.0f;
    float splitState[8][2]{};
    float shaperLowCutCoef = 0.0f;
    float shaperLowCutState[2]{};
    BiquadSection shaperLowCut, postHighCut;
    bool shaperLowCutBiquadOn = false, postHighCutOn = false;
    bool allPassOn = false;
    float allPassLastIn[2]{}, allPassLastOut[2]{};
};

/** The waveshaper's curves: 1 "Hard" (a clip at +-1), 2 "Tube" (asymmetric), 3 "Fuzz"; any other
    value "Soft" (tanh). Pure; any thread. */
float saturatorShape (float x, int curve) noexcept;

/** The saturator page's transfer curve: the output for a steady input x, without the filters, the
    split and the DC blocker. Pure; any thread. */
float saturatorGraphCurve (double x, const SaturatorBlock& block) noexcept;

/** The saturator page's frequency graph: the response in dB of its filters at a frequency. A rate not
    above 1000 Hz counts as 48000 Hz. Pure; any thread. */
double saturatorResponseDb (const SaturatorBlock& block, double hz, double sampleRate) noexcept;
} // namespace quorlin::tolven
