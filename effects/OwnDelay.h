#pragma once

#include "effects/BiquadSection.h"
#include "effects/DspBasics.h"
#include "effects/OwnEffectBlocks.h"
#include "effects/SettingsInbox.h"

#include <vector>

namespace quorlin::tolven
{
/** The own delay: a stereo delay with gliding times, feedback through a low and a high cut, ping-pong,
    up to three extra taps, ducking, mono echoes, output gain and mix; by its settings also one of five
    character modes (resonant loop filters, saturation, DC cut, modulation) or two or three separate
    lines. Owned by the effects' processor. prepare allocates (never while a block runs); reset and
    process run on the audio thread; settings arrive only through inbox, written on the message thread.
*/
class OwnDelay
{
public:
    /** Sizes the three lines for 4.1 s at the rate (the one allocation; what they hold stays while
        their length does), clears the filters and makes the next block take the settings without
        gliding. A rate not above 1000 Hz plays as 48000 Hz. */
    void prepare (double sampleRate);

    /** Empties the lines and clears every filter, the ducking and the modulation; the next block takes
        the settings without gliding. */
    // audio thread: no allocation, no locks
    void reset() noexcept;

    /** Delays a stereo pair in place; an unprepared delay leaves the block untouched. */
    // audio thread: no allocation, no locks
    void process (float* left, float* right, int numSamples) noexcept;

    /** Message thread: hands over new settings. */
    void applySettings (const DelayBlock& block) noexcept { inbox.write (block); }

    SettingsInbox<DelayBlock> inbox;

private:
    friend struct OwnDelayTestAccess;

    struct ExtraTap
    {
        float timeNow = 0.0f, timeTarget = 0.0f;
        float gainLeftTarget = 0.0f, gainRightTarget = 0.0f;
        float gainLeft = 0.0f, gainRight = 0.0f, stepLeft = 0.0f, stepRight = 0.0f;
    };

    // audio thread: no allocation, no locks
    void takeSettings() noexcept;
    void updateTaps() noexcept;
    void processPlain (float* left, float* right, int numSamples, float mixTarget) noexcept;
    void processCharacter (float* left, float* right, int numSamples, float mixTarget) noexcept;
    void processLines (float* left, float* right, int numSamples) noexcept;
    void addTaps (float& echoLeft, float& echoRight) noexcept;
    float readLinear (const std::vector<float>& line, float samplesBack) const noexcept;
    float readCubic (const std::vector<float>& line, float samplesBack) const noexcept;
    void clearFilterStates() noexcept;
    void emptyIdleFilters() noexcept;

    DelayBlock settings;
    double sampleRate = 48000.0;

    std::vector<float> lines[3]; // left, right, and the third line of the lines form
    int mask = 0, writeIndex = 0;

    float leftNow = 0.0f, rightNow = 0.0f, leftTarget = 0.0f, rightTarget = 0.0f;

    int newTapCount = 0, activeTapCount = 0;
    ExtraTap extraTaps[3];

    float duckEnvelope = 0.0f;
    double modPhase1 = 0.0, modPhase2 = 0.0;

    float glideCoef = 0.0f;

    float lowCutCoef = 0.0f, highCutCoef = 1.0f;
    bool lowCutOn = false, highCutOn = false;
    float lowCutState[2]{}, highCutState[2]{};

    float feedbackLimit = 0.99f;

    // The lines form: one-pole coefficients and states per line, the third line's time, and two
    // sections per line (channel 0 of each) for delayMode 3.
    float lineLowCutCoef[3]{}, lineHighCutCoef[3]{1.0f, 1.0f, 1.0f};
    float lineLowCutState[3]{}, lineHighCutState[3]{};
    float line3Now = 0.0f, line3Target = 0.0f;
    bool line3On = false;
    BiquadSection lineSections[6]; // two per line
    bool lineSectionOn[6]{};

    // The character form: the two loop sections (their flags and states for both channels) and the
    // DC cut's memories.
    BiquadSection characterSections[2];
    bool characterOn[2]{};
    double dcLastIn[2]{}, dcLastOut[2]{};

    float mixNow = 0.0f, mixStep = 0.0f, feedbackNow = 0.0f, feedbackStep = 0.0f;
    EqualPowerPair equalPower;

    bool prepared = false, applied = false;
};

/** The largest feedback that keeps the loop gain at 0.99 at the peak of the character modes' resonant
    loop filters; 0.99 where the loop cannot resonate. Pure; any thread. */
float delayFeedbackLimit (const DelayBlock& block, double sampleRate) noexcept;

/** The time that a delay time which is not a number plays: the block's default. */
constexpr float delayDefaultTimeMs = 375.0f;

/** One line of the lines form as the settings set it: its time (ms, as stored), feedback (0 .. 0.99),
    cut frequencies, level (0 .. 4) and pan (-1 .. 1). */
struct DelayLineVoice
{
    float timeMs = 0.0f, feedback = 0.0f, lowcut = 0.0f, highcut = 0.0f, level = 1.0f, pan = 0.0f;
};

/** The lines form's lines: fills voices and returns how many play, 2, or 3 when the third line's time
    is a finite number above 0. Pure; any thread. */
int delayLineVoices (const DelayBlock& block, DelayLineVoice (&voices)[3]) noexcept;

/** A delay time as the delay plays it: ms limited to 1 .. 4000 (fallbackMs when not finite), in
    single-precision samples. Pure; any thread. */
float delayTimeInSamples (float ms, float fallbackMs, double sampleRate) noexcept;
} // namespace quorlin::tolven
