#pragma once

#include "engine/InputWarnings.h"
#include "engine/MonitorClock.h"
#include "engine/MonitorEngine.h"
#include "engine/PitchEstimate.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** What the tuner shows. */
struct TunerReading
{
    bool on = false;
    bool found = false;
    juce::String text; // the note name and its octave, such as "A4"
    int centsRounded = 0;
    double hz = 0.0;
    double cents = 0.0;
};

/** One armed track's lane as the watch follows it. */
struct MonitorTap
{
    juce::String name;
    std::shared_ptr<MonitorLane> lane;

    int lastClips = 0;
    double lastClipTime = -1e9;
    std::array<float, inputwarnings::lowSeconds> peaks{};
    std::array<float, inputwarnings::lowSeconds> lows{};
    int filled = 0;
    int index = 0;
    float peakThisSecond = 0.0f;
    float lowThisSecond = 1e9f;
    float smoothed = -1.0f;
    double secondStart = 0.0;
    double lowSince = -1.0;
    bool lowDone = false;

    int historyReadPos = 0;
};

/** Turns what the audio thread leaves behind into the facts the window words: which inputs
    clip, which one plays very low, whether the output guard holds the sound down hard, and the
    tuner's note of the first tap's input. The session owns one over its engine for its whole
    life. Message thread only; it reads the lanes' rings without blocking the audio thread. */
class MonitorWatch : private juce::Timer
{
public:
    explicit MonitorWatch (MonitorEngine& engine);
    ~MonitorWatch() override;

    std::function<void()> onChange; // the clipping names, the low input or the guard flag changed
    std::function<void()> onTuner;  // the tuner reading changed

    void setTaps (const std::vector<std::pair<juce::String, std::shared_ptr<MonitorLane>>>& list);
    void setTuner (bool on, int referenceHz);

    /** One tick at the clock's time now. */
    void timerCallback() override;

    /** Lets a test drive the watch's clock; the clock must outlive the watch. */
    void setClock (const MonitorClock& newClock) noexcept { clock = &newClock; }

    const juce::StringArray& clippingNames() const noexcept { return clipping; }
    const juce::String& lowInputName() const noexcept { return lowInput; }
    bool isGuardBusy() const noexcept { return guardBusy; }
    const TunerReading& tunerReading() const noexcept { return reading; }
    const std::vector<MonitorTap>& tapList() const noexcept { return taps; }
    bool isTunerOn() const noexcept { return tunerOn; }
    int getReferenceHz() const noexcept { return referenceHz; }
    /** The timer's interval in ms, 0 while it stands. */
    int tickInterval() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

private:
    struct GuardEntry
    {
        double time = -1e9;
        double seconds = 0.0;
    };

    MonitorEngine& engine;
    const MonitorClock* clock = &MonitorClock::system();
    std::vector<MonitorTap> taps;

    std::array<GuardEntry, 32> guardRing{};
    int guardNext = 0;
    double lastGuardBurst = -1e9;
    int lastGuardCount = 0;

    juce::StringArray clipping;
    juce::String lowInput;
    bool guardBusy = false;

    bool tunerOn = false;
    int referenceHz = 440;
    TunerReading reading;

    PitchScratch scratch;
    std::shared_ptr<MonitorLane> tunerLane;
    int tunerReadPos = 0;
    std::vector<float> window, incoming;
    int fill = 0;
    std::array<double, 3> estimates{};
    int estimateCount = 0;
    int misses = 0;
    std::vector<float> levels; // one piece of level history

    double now() const noexcept { return clock->seconds(); }
    void restartTuner();
    void updateTimer();
    void updateLevels (MonitorTap& tap, double time, int clips, const float* values, int count);
    void tunerStep();

    JUCE_DECLARE_NON_COPYABLE (MonitorWatch)
};

} // namespace quorlin::tolven
