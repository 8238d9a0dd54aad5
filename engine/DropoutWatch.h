#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The dropout warning: up when more than two dropouts fall within 10 s of play with lanes, at
    most once a minute, and down again 10 s after the last one. The engine owns it and updates it
    once a second from its timer; the session reads raised and countAtRaise and may clear raised.
    Message thread only. */
class DropoutWatch
{
public:
    struct Entry
    {
        juce::int64 timeMs = 0;
        int total = 0;
    };

    static constexpr juce::int64 longAgo = -(juce::int64{1} << 61);

    /** One look at the running dropout total at `nowMs`. */
    void update (juce::int64 nowMs, int total, bool lanesPresent);

    /** What a start does: quiet for 2 s, a fresh count; the once-a-minute limit is kept. */
    void restart (juce::int64 nowMs);

    /** New lanes: no warning for the next 2 s. */
    void quietFor2Seconds (juce::int64 nowMs);

    std::vector<Entry> entries; // oldest first
    juce::int64 quietUntil = 0;
    juce::int64 lastIncrease = longAgo;
    juce::int64 lastRaise = longAgo;
    int lastTotal = 0;
    int recent = 0;
    int countAtRaise = 0;
    bool raised = false;
};

} // namespace quorlin::tolven
