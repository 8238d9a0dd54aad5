#pragma once

#include "engine/MonitorClock.h"

#include <atomic>

namespace quorlin::tolven::test
{

/** A clock that moves only when a test moves it, for block timing and the engine's timer.
    Any thread may read or move it. */
class FakeMonitorClock final : public MonitorClock
{
public:
    explicit FakeMonitorClock (double startMs = 1000.0) : nowMs (startMs) {}

    double highResolutionMs() const noexcept override { return nowMs.load (std::memory_order_relaxed); }
    juce::uint32 systemMs() const noexcept override { return (juce::uint32) (juce::int64)highResolutionMs(); }

    void advanceMs (double ms) noexcept
    {
        auto now = nowMs.load (std::memory_order_relaxed);
        while (!nowMs.compare_exchange_weak (now, now + ms, std::memory_order_relaxed))
        {
        }
    }

    void setMs (double ms) noexcept { nowMs.store (ms, std::memory_order_relaxed); }

private:
    std::atomic<double> nowMs;
};

} // namespace quorlin::tolven::test
