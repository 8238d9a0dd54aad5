#pragma once

#include "links/controller/ToggleGuard.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** Keeps the follower's latest lists (the tracks to monitor, those ready, the names it knows)
    and lets them through the toggle guard on their way to what mutes for them: the ledger's
    presses and the DAW scripts. Once the guard trips it lets no ready track through and names
    the trip for the mute notices until the user puts it away. Owned by the control-surface
    link; message thread only. */
class FollowerListGate
{
public:
    /** One pass of the kept monitoring list through the guard. */
    struct Pass
    {
        std::vector<LinkTrack> letThrough; // the monitored tracks to hold on now
        bool trippedNow = false;           // this pass tripped the guard
        std::optional<juce::uint32> due;   // when a held-back switch may go through
    };

    FollowerListGate (int guardHoldMs, int guardWindowMs, int guardMostChanges);

    /** Takes the follower's lists in place of those kept before. */
    void keep (std::vector<LinkTrack> monitoring, std::vector<LinkTrack> ready, juce::StringArray know);
    /** Filters the kept monitoring list at `now` (the link's millisecond clock). */
    Pass pass (juce::uint32 now);
    /** The kept ready list; empty once the guard tripped. */
    std::vector<LinkTrack> ready() const;
    const juce::StringArray& know() const noexcept { return keptKnow; }

    /** Empty while the guard works; once tripped, the track that did it. */
    const juce::String& tripName() const noexcept { return guard.tripName(); }
    /** The trip for the mute notices; empty while none or once the user put it away. */
    juce::String tripToTell() const;
    /** The user put the notice of the trip away: that trip stays out of the notices. */
    void dismissTrip() { dismissedTrip = guard.tripName(); }
    /** The track under the old key was renamed: its guard entry goes to the new key. */
    bool renameKey (const juce::String& oldKey, const LinkTrack& renamed, juce::uint32 now)
    {
        return guard.renameKey (oldKey, renamed, now);
    }
    /** Forgets the guard's tracks and the monitored list, as a stopped link does: a list told
        before the stop mutes nothing after the next start. The ready and known lists and a trip
        stay. */
    void clearEntries()
    {
        guard.clearEntries();
        keptMonitoring.clear();
    }

private:
    ToggleGuard guard;
    juce::String dismissedTrip;
    std::vector<LinkTrack> keptMonitoring, keptReady;
    juce::StringArray keptKnow;
};

} // namespace quorlin::tolven
