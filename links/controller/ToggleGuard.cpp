/*
 * Limits how often each track may be switched, by comparing the wanted tracks with the state it
 * last let through. filter settles each entry in one pass: it lets the change through, holds it
 * back or trips. nextDue then works out from the held-back entries when filter is worth calling
 * again, and renameKey carries an entry over to a new key between calls.
 */
#include "links/controller/ToggleGuard.h"

#include <set>

namespace quorlin::tolven
{

juce::String trackKey (const LinkTrack& track)
{
    if (track.id.isNotEmpty())
        return track.id;

    return "#" + juce::String (track.index) + (track.isReturn ? "r:" : ":") + track.name;
}

ToggleGuard::ToggleGuard (int hold, int window, int most)
    : holdMs (juce::jmax (0, hold)), windowMs (juce::jmax (0, window)), mostChanges (juce::jmax (1, most))
{
}

std::vector<LinkTrack> ToggleGuard::filter (const std::vector<LinkTrack>& tracks, juce::uint32 now)
{
    if (tripped.isNotEmpty())
        return {};

    std::set<juce::String> wantedKeys;

    for (const auto& track : tracks)
    {
        const auto key = trackKey (track);
        wantedKeys.insert (key);
        entries[key].track = track;
    }

    const auto hold = (juce::uint32)holdMs;
    const auto window = (juce::uint32)windowMs;

    for (auto i = entries.begin(); i != entries.end();)
    {
        auto& entry = i->second;
        entry.heldBack = false;
        const bool wanted = wantedKeys.count (i->first) > 0;

        // A time in the future is a very old one: unsigned ages make it so.
        auto& times = entry.changeTimes;
        // With a window of 1000 and changes at 100 and 600, a call at 1100 drops the first, whose
        // age is exactly 1000, and keeps the second.
        times.erase (std::remove_if (times.begin(), times.end(), [&] (juce::uint32 t) { return now - t >= window; }),
                     times.end());

        if (wanted != entry.on)
        {
            const bool recentChange = !times.empty() && now - times.back() < hold;
            const bool recentRename = entry.renamedAt != 0 && now - entry.renamedAt < hold;

            if (recentChange || recentRename)
            {
                entry.heldBack = true;
            }
            else if ((int)times.size() >= mostChanges)
            {
                tripped = entry.track.name.isNotEmpty() ? entry.track.name : i->first;
                return {};
            }
            else
            {
                entry.on = wanted;
                times.push_back (now);
            }
        }

        // An entry that is off must stay while it has changes in the window, or a track switched
        // on and off would start with a fresh count.
        if (!wanted && !entry.on && times.empty())
            i = entries.erase (i);
        else
            ++i;
    }

    std::vector<LinkTrack> result;

    for (const auto& track : tracks)
        if (const auto found = entries.find (trackKey (track)); found != entries.end() && found->second.on)
            result.push_back (track);

    // A track that is no longer wanted but whose switch-off is held back comes from its last
    // stored copy, after the wanted ones.
    for (const auto& [key, entry] : entries)
        if (entry.on && wantedKeys.count (key) == 0)
            result.push_back (entry.track);

    return result;
}

std::optional<juce::uint32> ToggleGuard::nextDue() const
{
    if (tripped.isNotEmpty())
        return std::nullopt;

    std::optional<juce::uint32> earliest;

    for (const auto& [key, entry] : entries)
    {
        if (!entry.heldBack)
            continue;

        juce::uint32 base = 0;

        if (entry.changeTimes.empty())
        {
            if (entry.renamedAt == 0)
                continue;

            base = entry.renamedAt;
        }
        else
        {
            base = entry.changeTimes.back();

            // The later of change and rename counts, by signed difference so that it holds across
            // a clock wrap. With a hold of 500, a change at 1000 and a rename at 1200, the switch
            // is due at 1700.
            if (entry.renamedAt != 0 && (juce::int32) (entry.renamedAt - base) > 0)
                base = entry.renamedAt;
        }

        const juce::uint32 due = base + (juce::uint32)holdMs;

        // The clock wraps: the earlier of two times is the one the other lies ahead of.
        if (!earliest || (juce::int32) (due - *earliest) < 0)
            earliest = due;
    }

    return earliest;
}

bool ToggleGuard::renameKey (const juce::String& oldKey, const LinkTrack& renamed, juce::uint32 now)
{
    const auto found = entries.find (oldKey);
    const auto newKey = trackKey (renamed);

    if (found == entries.end() || newKey == oldKey || entries.count (newKey) > 0)
        return false;

    // The on state and the change times move along, so a rename neither switches the track nor
    // resets its count.
    auto entry = std::move (found->second);
    entries.erase (found);
    entry.track = renamed;
    // 0 means never.
    entry.renamedAt = now <= 1 ? 1 : now;
    entries.emplace (newKey, std::move (entry));
    return true;
}

} // namespace quorlin::tolven
