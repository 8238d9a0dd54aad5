#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace quorlin::tolven
{

/** A repeating call on the message thread at a period that can change while it runs. The
    session owns one for its reconnect watch; message thread only. */
class TimedCallback final : private juce::Timer
{
public:
    explicit TimedCallback (std::function<void()> callback) : call (std::move (callback)) {}
    ~TimedCallback() override { stopTimer(); }

    /** Runs every `periodMs` from now on (at least 1 ms). */
    void start (int periodMs) { startTimer (std::max (1, periodMs)); }
    void stop() { stopTimer(); }
    bool isRunning() const noexcept { return isTimerRunning(); }
    int period() const noexcept { return getTimerInterval(); }

private:
    std::function<void()> call;

    void timerCallback() override
    {
        if (call)
            call();
    }

    JUCE_DECLARE_NON_COPYABLE (TimedCallback)
};

} // namespace quorlin::tolven
