#pragma once

#include "engine/MonitorWatch.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quorlin::tolven::ui
{

/** What one level step reads of the face around it. */
struct LevelInputs
{
    bool monitoring = false;
    bool hearing = false;      // the hear switch is on
    bool hasFigure = false;    // the ring shows a readout figure
    bool hasStatus = false;    // the state has a status text
    bool clipWatchOff = false; // clips are not watched
    bool byLevelAccent = false;
    bool tunerOn = false;
    bool ringArea = false; // neither the strip nor the panel
    bool pointed = false;  // a ring-panel readout is pointed out
    const std::vector<int32_t>* inputs = nullptr;
    const std::function<int (int, float*, int)>* readMeter = nullptr;
};

/** What one step asks of the face. */
struct LevelStep
{
    bool moved = false;        // something visible moved: repaint the ring panel
    bool relayout = false;     // a readout's width or a notice came or went
    bool clipStarted = false;  // the clip mark was set: bring the focused zone into view
    bool tunerRepaint = false; // the tuner area is due a repaint
};

/** The ring, meter, clip mark and tuner as they move with the input, stepped once per animation
    frame. The meter's answer is never trusted: at most `meterCapacity` values are read and values
    that are not finite count as silence. Message thread. */
class LevelMotion
{
public:
    static constexpr int meterCapacity = 256;
    static constexpr float floorDb = -48.0f;

    /** The ring's drive for a level: 0 up to -39.5 dB, then (dB + 40) / 31, at most 1.35. */
    static float driveTarget (float levelDb) noexcept;
    /** A linear peak in dB, never below the floor (and the floor for anything not finite). */
    static float toDb (float gain) noexcept;
    /** The largest finite value any input's meter gives, 0 when none; reads into `buffer`. */
    static float readPeak (const std::function<int (int, float*, int)>& readMeter, const std::vector<int32_t>& inputs,
                           float* buffer) noexcept;

    LevelStep advance (double dt, const LevelInputs& in);

    /** The pointed readout's, the tuner's or the ring's grey fade is on its way: frames at the
        fast pace are wanted until it arrives. */
    bool fading (const LevelInputs& in) const noexcept;

    /** Peak, highest level, notice and glow back to their start; true when the mark was shown. */
    void clearClipMark();

    /** Takes a tuner reading; true when what the tuner shows changed. A reading whose numbers are
        not finite counts as having no note. */
    bool setTuner (const TunerReading& reading);

    /** The shown cents follow a large move at once and a small one after 0.3 s of steadiness. */
    bool stepTunerCents (double dt);

    bool inTune() const noexcept { return shownCents >= -3 && shownCents <= 3; }
    bool tunerHasNote() const noexcept { return tuner.on && tuner.found; }
    /** The clip mark's notice is still shown. */
    bool clipNoticeShown() const noexcept { return clipMark && clipNoticeLeft > 0.0; }
    /** The "By level" glow or the clip light is on. */
    bool glowShown (bool monitoring) const noexcept { return monitoring && levelGlow > 0.0; }

    // The override level, below 0 when none (tests and demos).
    float overrideLevel = -1.0f;

    float inputPeak = 0.0f;
    float levelDb = floorDb;
    float ringDrive = 0.0f, presence = 0.0f;
    double ringPhase = 0.0;
    float peakHold = floorDb, highestLevel = floorDb;
    float nearClipGlow = 0.0f;
    double clipLight = 0.0, levelGlow = 0.0;
    float levelBlend = 0.0f;
    bool clipMark = false;
    double clipNoticeLeft = 0.0, clipAge = 0.0;
    float pointedBlend = 0.0f;

    TunerReading tuner;
    float needleTarget = 0.0f, needle = 0.0f, ringNeedle = 0.0f;
    int shownCents = 0;
    double centsWait = 0.0;
    float tunerFade = 0.0f;
    double lostNoteTime = 0.0;

private:
    std::vector<float> buffer = std::vector<float> ((size_t)meterCapacity, 0.0f);
};

} // namespace quorlin::tolven::ui
