#pragma once

#include "effects/BiquadSection.h"
#include "effects/DspBasics.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace quorlin::tolven
{
/** The modulation settings as the effect plays them: every word limited to its range, defaults for
    words that are not numbers, rates per sample at the given rate. Pure; any thread. */
struct ModulationControls
{
    int mode = 0, model = 0;
    float rate = 0.8f, amount = 0.5f, feedback = 0.0f, mix = 0.5f;
    float dryGain = 1.0f, wetGain = 1.0f;
    bool separateGains = false, voiced = false, triangle = false;

    // models 1 to 4
    float baseMs = 20.0f, rangeMs = 20.0f, centreHz = 400.0f, spanOctaves = 3.3333333333333335f;
    int sections = 2;
    float sweepLowHz = 440.0f, sweepHighHz = 1600.0f;

    // models 5 to 11
    double lfoRate[3]{};
    float rightOffset = 0.0f;
    float voiceBaseMs = 0.0f, depthMs = 0.0f, crossGain = 1.0f, blend = 0.0f, amDepth = 0.0f;
    bool negate = false;
    float secondBaseMs = 0.0f, secondDepthMs = 0.0f, secondOffset = 0.0f, secondStart = 0.0f;
    bool secondTapOwn = false;
    int wetPoleMode = 0;
    float wetPoleCoef = 0.0f;
    float coefLow = 0.1f, coefHigh = 0.8f;
    int stages = 4;
    float sweepFromHz = 87.24f, sweepToHz = 2326.61f, voiceCentreHz = 1260.0f, voiceSpan = 0.0f;
    float warp = 0.0f, position = 0.0f;
    bool solvedLoop = false;
    float voiceLowPassCoef = 0.0f;
    bool voiceLowPassOn = false;

    // Filter corners in Hz (0: off) and Qs of the voicings' sections and one-poles.
    float tapLowPassHz = 0.0f, wetLowPassHz = 0.0f, dryLowPassHz = 0.0f, crossoverHz = 0.0f;
    float chainHighPassHz = 0.0f, outLowPassHz = 0.0f;
    double tapLowPassQ = 0.7071067811865476, wetLowPassQ = 0.7071067811865476;
    float inputHighPassHz = 0.0f, loopHighPassHz = 0.0f, wetHighPassHz = 0.0f, outputHighPassHz = 0.0f;
    int voices = 3;
    float voiceOffset[8]{}, voiceLeft[8]{}, voiceRight[8]{};
    float secondLfoDepthMs = 0.0f, secondLfoPhase = 0.0f, lfoStart = 0.0f;
};

ModulationControls modulationControls (const ModulationBlock& block, double sampleRate) noexcept;

/** The frequency that phaser voicings 9 and 10 sweep to at an LFO value v: model 9 exponentially
    between its two ends; model 10 around its centre by its span (or between warped ends), limited to
    5 .. 22000 Hz. Any thread. */
double modulationVoicingHz (const ModulationControls& controls, double v) noexcept;

/** Whether voicings 5 to 10 run their LFOs as a triangle: models 6 and 9 always, models 5, 7 and 10
    when the block asks for it; the others are sines. Any thread. */
bool modulationVoicingTriangle (const ModulationControls& controls) noexcept;

/** The cookbook's second-order low-pass or high-pass at min (hz, 0.45 x rate), its state cleared.
    Any thread. */
BiquadSection modulationSection (bool highPass, double hz, double q, double sampleRate) noexcept;

/** The own modulation effect: a chorus, flanger or phaser, and by the block's model word one of the
    voicings that follow particular DAW devices (ensemble and triangle choruses, notch and four-stage
    phasers, delay and all-pass voicings, a multi-voice ensemble). Owned by the effects' processor.
    prepare allocates (never while a block runs); reset and process run on the audio thread; settings
    arrive only through inbox, written on the message thread.
*/
class OwnModulation
{
public:
    static constexpr int numWords = 51;

    /** Sizes the three delay lines for 0.15 s and more at the rate (the one allocation), designs the
        fixed low-passes, takes waiting settings and starts the gliding values at them. A rate not above
        1000 Hz plays as 48000 Hz. */
    void prepare (double sampleRate);

    /** Empties the lines and clears every all-pass, filter and voice state; the next block starts the
        LFOs at their start phases and takes the settings without gliding. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Modulates a stereo pair in place; an unprepared effect leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const ModulationBlock& block) noexcept { inbox.write (block); }

    /** A sample of delay line 0 (left), 1 (right) or 2 (the ensemble's mono line), delaySamples behind
        the write index: linear, or the Catmull-Rom reading (at least 2 samples) when cubic. */
    // audio thread: no allocation, no locks
    float readDelay (int line, double delaySamples, bool cubic) const noexcept;

    SettingsInbox<ModulationBlock> inbox;

private:
    friend struct OwnModulationTestAccess;

    // y = (x + previous y - previous x) x c per channel; off unless its frequency is a number above 0.
    struct OnePoleHighPass
    {
        float c = 0.0f;
        bool on = false;
        float lastIn[2]{}, lastOut[2]{};

        float process (float x, int channel) noexcept;
        void clear() noexcept { lastIn[0] = lastIn[1] = lastOut[0] = lastOut[1] = 0.0f; }
    };

    struct Section
    {
        BiquadSection section;
        bool on = false;
    };

    // audio thread: no allocation, no locks
    void takeSettings() noexcept;
    void clearStates() noexcept;
    float voicingLfo (int lfo, float offset) const noexcept;
    void advanceVoicingLfos (bool second, bool third) noexcept;
    void processPlain (float* left, float* right, int n) noexcept;
    void processEnsemble (float* left, float* right, int n) noexcept;
    void processNotchPhaser (float* left, float* right, int n) noexcept;
    void processTriangleChorus (float* left, float* right, int n) noexcept;
    void processFourStage (float* left, float* right, int n) noexcept;
    void processDelayVoicing (float* left, float* right, int n) noexcept;
    void processPhaserVoicing (float* left, float* right, int n) noexcept;
    void processMultiVoice (float* left, float* right, int n) noexcept;
    void smoothControls() noexcept;
    void advanceMainLfo() noexcept;
    float mixed (float dry, float wet) const noexcept;
    void writeAndAdvance (float left, float right) noexcept;
    void flushTinyStates() noexcept;

    ModulationBlock settings;
    ModulationControls d;
    double sampleRate = 48000.0;

    std::vector<float> lines[3];
    int mask = 0, writeIndex = 0;
    // Bits of the lines the last played block wrote; idle once a dry rest left them standing.
    std::uint8_t linesHolding = 0;
    bool linesIdle = false;
    // The path, mode and voicing whose filters the last played block ran; -1 after a reset or a dry rest.
    int statesOwner = -1;

    // The shared LFO: its phase in cycles, and the phasor (sine left, cosine right) of the block.
    double lfoPhase = 0.0, lfoIncrement = 0.0, lfoSin = 0.0, lfoCos = 1.0, rotateSin = 0.0, rotateCos = 1.0;
    bool startApplied = false;

    // The voicings' own LFO phases in cycles.
    double voicePhase[3]{};

    float phaserState[2][6]{}, phaserLast[2]{};
    double notchS1[2][6]{}, notchS2[2][6]{};
    float stageIn[2][4]{}, stageOut[2][4]{}, fourStageLast[2]{};
    float allPassState[2][32]{}, allPassIn[2][32]{}, allPassOut[2][32]{}, allPassLast[2]{};
    float wetPoleState[2]{}, voiceLowPassState[2]{};

    BiquadSection fixedLowPass[2];
    Section tapLowPass, wetLowPass, dryLowPass, crossLow[2], crossHigh[2], chainHighPass, outLowPass;
    OnePoleHighPass inputHighPass, loopHighPass, wetHighPass, outputHighPass;

    float smoothedAmount = 0.5f, smoothedFeedback = 0.0f, smoothingCoef = 0.0f;
    float amountTarget = 0.5f, feedbackTarget = 0.0f;
    float mixNow = 0.5f, mixStep = 0.0f;
    EqualPowerPair equalPower;

    bool prepared = false, snapNext = true;
};

/** The triangle of a phase in cycles: 0 at 0, 1 at a quarter, -1 at three quarters. Any thread. */
double modulationTriangle (double phase) noexcept;

// Inline: the voicings read their lines several times per sample.
inline float OwnModulation::readDelay (int line, double delaySamples, bool cubic) const noexcept
{
    const float* x = lines[line].data();
    double D = cubic ? std::max (delaySamples, 2.0) : delaySamples;
    D = std::clamp (D, 0.0, double (mask - 3)); // also catches a delay that is not a number
    if (!(D == D))
        D = 0.0;
    const int i = int (D);
    const float t = float (D - double (i));
    const float x0 = x[(writeIndex - i) & mask], x1 = x[(writeIndex - i - 1) & mask];
    if (!cubic)
        return x0 + (x1 - x0) * t;
    const float xp = x[(writeIndex - i + 1) & mask], x2 = x[(writeIndex - i - 2) & mask];
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * t2 - t3 - t) * xp + (1.5f * t3 - 2.5f * t2 + 1.0f) * x0 +
           (2.0f * t2 - 1.5f * t3 + 0.5f * t) * x1 + 0.5f * (t3 - t2) * x2;
}

} // namespace quorlin::tolven
