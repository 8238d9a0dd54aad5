/*
 * Stores the follower's lists and runs the monitored one through the guard, whose trip name also
 * decides what ready() and tripToTell() return.
 */
#include "links/controller/FollowerListGate.h"

namespace quorlin::tolven
{

FollowerListGate::FollowerListGate (int guardHoldMs, int guardWindowMs, int guardMostChanges)
    : guard (guardHoldMs, guardWindowMs, guardMostChanges)
{
}

void FollowerListGate::keep (std::vector<LinkTrack> monitoring, std::vector<LinkTrack> ready, juce::StringArray know)
{
    keptMonitoring = std::move (monitoring);
    keptReady = std::move (ready);
    keptKnow = std::move (know);
}

FollowerListGate::Pass FollowerListGate::pass (juce::uint32 now)
{
    // Read before the filter runs, since filtering can set the trip: trippedNow is true just for
    // the pass where the name goes from empty to set.
    const bool wasTripped = guard.tripName().isNotEmpty();
    Pass result;
    result.letThrough = guard.filter (keptMonitoring, now);
    result.trippedNow = !wasTripped && guard.tripName().isNotEmpty();
    result.due = guard.nextDue();
    return result;
}

std::vector<LinkTrack> FollowerListGate::ready() const
{
    return guard.tripName().isNotEmpty() ? std::vector<LinkTrack>() : keptReady;
}

juce::String FollowerListGate::tripToTell() const
{
    const auto& trip = guard.tripName();
    // Compared by name, so a trip by another track shows again.
    return trip.isNotEmpty() && trip != dismissedTrip ? trip : juce::String();
}

} // namespace quorlin::tolven
