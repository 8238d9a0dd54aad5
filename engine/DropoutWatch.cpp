/*
 * Keeps the running dropout totals of the last 10 s and takes the newest minus the oldest as the
 * recent count, which raises the warning once it passes two. A warning that is up stays up until
 * 10 s pass without a new dropout.
 */
#include "engine/DropoutWatch.h"

#include <algorithm>

namespace quorlin::tolven
{

namespace
{
    // The gap is compared with "greater than", so a new warning may come from 60000 ms after the
    // last one.
    constexpr juce::int64 spanMs = 10000, quietMs = 2000, raiseGapMs = 59999;
    constexpr int mostDropoutsUnwarned = 2;
} // namespace

void DropoutWatch::update (juce::int64 nowMs, int total, bool lanesPresent)
{
    // Emptied on each look while quiet, so dropouts seen then never enter a later count.
    if (nowMs < quietUntil)
        entries.clear();
    entries.push_back ({nowMs, total});
    // The search stops before the newest entry, so that one always stays and front() below is
    // valid.
    const auto firstKept = std::find_if (entries.begin(), entries.end() - 1,
                                         [nowMs] (const Entry& entry) { return entry.timeMs >= nowMs - spanMs; });
    entries.erase (entries.begin(), firstKept);

    if (total > lastTotal)
        lastIncrease = nowMs;
    lastTotal = total;
    recent = total - entries.front().total;

    if (!lanesPresent)
    {
        raised = false;
        return;
    }

    bool up = false;
    if (nowMs >= quietUntil && recent > mostDropoutsUnwarned)
    {
        if (raised)
            up = true;
        else if (nowMs - lastRaise > raiseGapMs)
        {
            lastRaise = nowMs;
            countAtRaise = recent;
            up = true;
        }
    }
    if (!up)
        up = raised && nowMs - lastIncrease < spanMs;
    raised = up;
}

void DropoutWatch::restart (juce::int64 nowMs)
{
    quietUntil = nowMs + quietMs;
    entries.clear();
    lastTotal = 0;
    raised = false;
}

void DropoutWatch::quietFor2Seconds (juce::int64 nowMs)
{
    quietUntil = std::max (quietUntil, nowMs + quietMs);
}

} // namespace quorlin::tolven
