#include "driver/InterfaceWatch.h"

namespace quorlin::tolven
{

void InterfaceWatch::enterGone (const tolven_asio::DawView& view, double nowMs, uint64_t nameHash)
{
    shared->goneNameHash.store (nameHash, std::memory_order_relaxed);
    shared->interfaceGone.store (true, std::memory_order_release);
    gone = true;
    keptView = view;
    lastRate = view.sampleRate;
    wentAt = nowMs;
    // The first look for its return comes a second later: a replug takes at least that.
    nextProbeAt = nowMs + 1000.0;
    askedAt = 0.0;
    askCount = 0;
    stoppedLooking = false;
    ++goneCount;
}

void InterfaceWatch::keepDawView (const tolven_asio::DawView& view)
{
    if (gone)
        return;
    dawSawView = view;
    viewKept = true;
}

} // namespace quorlin::tolven
