#pragma once

#include "engine/AudioSource.h"
#include "engine/DropoutWatch.h"
#include "engine/MonitorStatus.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace quorlin::tolven
{

class MonitorEngine;

/** Watches the monitor engine while it plays: a 100 ms tick that hands back retired slot sets,
    ends finished play steps, takes a format the source offers, keeps the dropout warning and the
    dry inputs, writes the log lines and stops the monitor when the source fails. It also makes
    the status snapshot and holds the hooks the session sets. Owned by MonitorEngine; message
    thread, except formatChanged and error (any thread). */
class MonitorSupervisor : private juce::Timer
{
public:
    explicit MonitorSupervisor (MonitorEngine& engine);
    ~MonitorSupervisor() override;

    //==============================================================================
    // The hooks the session sets (message thread); an empty one is skipped

    /** The dropout warning went up or down. */
    std::function<void()> onStatus;
    /** The health, refusal code, block size or a latency read from the source changed. */
    std::function<void()> onFigures;
    /** The engine stopped itself, for this reason. */
    std::function<void (const juce::String& reason)> onStopped;
    /** Asked once a second while the source is healthy; a text stops the monitor with it. */
    std::function<juce::String()> stopReason;
    /** A prepare brought a new sample rate. */
    std::function<void()> onRateChanged;

    /** The dropout warning; the session reads raised and countAtRaise and may clear raised. */
    DropoutWatch dropoutWatch;

    //==============================================================================
    // The engine's start and stop

    /** Before the source starts: forgets the last run's log state, error and offered format. */
    void restart();
    /** Once the source plays: takes its figures, restarts the dropout watch and the tick. */
    void begin();
    /** First thing at a stop: lowers the dropout warning, logs the last peak, stops the tick. */
    void end();

    /** One tick at `now` (high-resolution ms); the timer calls it every 100 ms while playing. */
    void tick (double now);

    /** A snapshot for the session; resets the peaks and the guard's lowest gain it reads. */
    MonitorStatus status();

    /** Hands the source the input pair it plays by itself when an answer misses, when changed. */
    void updateDryInputs (bool force);
    DryInputs lastDryInputs() const noexcept { return lastDry; }

    /** The driver's state lines, written when they change. */
    void logDriverState (int health);

    /** Prepares for a format the source offers, when one with a rate and a block is waiting;
        false when the monitor was stopped or started again as its devices prepared. */
    bool takeOfferedFormat();

    /** The chains were just prepared or reset: no dry pair until 10 ms have played. */
    void startFresh();
    /** The engine prepared for a format: a source not running counts its ticks afresh. */
    void prepared() noexcept { notRunningTicks = 0; }
    bool isFresh() const noexcept { return fresh; }

    /** Any thread: the source offers a new format; only raises a flag. */
    void formatChanged() noexcept;
    /** Any thread: keeps the text and raises a flag the next tick stops the monitor for. */
    void error (const juce::String& text);
    bool hasPendingError() const noexcept { return errorPending.load (std::memory_order_acquire); }
    juce::String pendingErrorText() const;

private:
    void timerCallback() override;
    void tickOncePerSecond (double now);
    void logPlayLine();
    void reportFigures (int health);
    juce::String failureReason (int health);
    int dropoutTotalOf (const SourceFigures& figures) const noexcept;

    MonitorEngine& engine;

    // Release on the raising side, acquire on the taking side: the offered format and the error
    // text are written before their flag goes up.
    std::atomic<bool> formatOffered{false};
    std::atomic<bool> errorPending{false};
    juce::String errorText;
    juce::CriticalSection errorLock;

    DryInputs lastDry;
    bool fresh = false;
    juce::int64 freshSince = 0;

    struct FiguresCache
    {
        int health = 2, refusalCode = 0, blockSize = 0, inputLatency = 0, outputLatency = 0;
    };
    FiguresCache figuresCache;
    double lastSecondTick = 0.0, lastLogTime = 0.0;
    int notRunningTicks = 0, reasonTicks = 0, loggedHealth = 0, loggedRefusal = 0;

    JUCE_DECLARE_NON_COPYABLE (MonitorSupervisor)
};

} // namespace quorlin::tolven
