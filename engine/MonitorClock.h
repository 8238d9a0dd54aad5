#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The clocks the engine reads: the high-resolution counter (block timing, and the clock that
    MIDI messages are time-stamped on) and the system millisecond time. The engine holds the
    system clock unless a test lends it one it drives. Any thread; never blocks. */
class MonitorClock
{
public:
    virtual ~MonitorClock() = default;

    /** Milliseconds on the high-resolution counter. */
    virtual double highResolutionMs() const noexcept = 0;

    /** The system millisecond time (wraps after 49 days). */
    virtual juce::uint32 systemMs() const noexcept = 0;

    double seconds() const noexcept { return highResolutionMs() * 0.001; }

    /** The real clocks. */
    static const MonitorClock& system() noexcept;
};

} // namespace quorlin::tolven
