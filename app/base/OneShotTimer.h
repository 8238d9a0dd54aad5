#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace quorlin::tolven
{

/** Calls a function once, a little later, on the message thread. The timer owns itself and
    is deleted before the function runs, so the function may start new timers or delete its
    caller's owner. Callers that must cancel check a token of life inside their function.
    Timers still pending at shut-down are deleted without calling their functions. */
class OneShotTimer : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    /** Message thread only. A delay below 2 ms becomes 1 ms. */
    static void callAfter (int delayMs, std::function<void()> function);

    ~OneShotTimer() override;

private:
    explicit OneShotTimer (std::function<void()> function);
    void timerCallback() override;

    std::function<void()> function;

    JUCE_DECLARE_NON_COPYABLE (OneShotTimer)
};

} // namespace quorlin::tolven
