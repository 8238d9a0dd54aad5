#pragma once

#include "follow/DawLink.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** The text by which the guard and the mute bookkeeping tell tracks apart: the id when it is not
    empty, else "#", the index, "r:" for a Return track or ":" for another, and the name
    ("#3:Vocal", "#0r:Reverb"). */
juce::String trackKey (const LinkTrack& track);

/** Stands between the tracks that should be switched on now (muted, monitored: the caller says
    what "on" means) and the code that switches them. It holds back a switch that follows the
    last one of the same track too closely, counts the switches per track in a sliding window
    and, when one track is switched too often, trips: from then on it lets nothing through for
    the rest of its life and names the track. Times are the caller's 32-bit millisecond clock,
    compared by unsigned difference. Owned by its link; message thread only. */
class ToggleGuard
{
public:
    ToggleGuard (int holdMs, int windowMs, int mostChanges);

    /** Takes the tracks that should be on now and returns those the caller shall hold on. */
    std::vector<LinkTrack> filter (const std::vector<LinkTrack>& tracks, juce::uint32 now);
    /** The earliest time a held-back switch may go through; empty when tripped or none is held. */
    std::optional<juce::uint32> nextDue() const;
    /** Moves a renamed track's entry to its new key, which then holds until holdMs after now;
        false when there is no entry under the old key, the key stays, or the new one is taken. */
    bool renameKey (const juce::String& oldKey, const LinkTrack& renamed, juce::uint32 now);

    /** Empty while the guard works; once tripped, the name (or key) of the track that did it. */
    const juce::String& tripName() const noexcept { return tripped; }
    /** Forgets every track, as a stopped link does; a trip stays. */
    void clearEntries() { entries.clear(); }

private:
    struct GuardEntry
    {
        LinkTrack track;
        bool on = false;
        std::vector<juce::uint32> changeTimes; // oldest first
        bool heldBack = false;
        juce::uint32 renamedAt = 0; // 0: never
    };

    int holdMs = 0, windowMs = 0, mostChanges = 1;
    // std::map orders juce::String keys by plain code-unit comparison.
    std::map<juce::String, GuardEntry> entries;
    juce::String tripped;
};

} // namespace quorlin::tolven
