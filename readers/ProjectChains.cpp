// The project readers' look-ups and send completion on the chain model's ProjectChains record.

#include "model/records/ChainRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace quorlin::tolven
{
namespace
{
    // Expects `wanted` already trimmed and not empty: an empty one would match any track with a
    // blank name, so findIn tests for that before it calls this.
    bool nameMatches (const TrackChain& track, const juce::String& wanted)
    {
        return track.name.trim().equalsIgnoreCase (wanted) || track.otherName.trim().equalsIgnoreCase (wanted);
    }

    // One rule for both look-ups: placeOf gives a track's place (its index, or a Return's send-target id).
    template <typename Chains, typename PlaceOf>
    auto* findIn (Chains& tracks, const juce::String& name, int place, juce::String* note, PlaceOf placeOf,
                  bool lookingForReturn)
    {
        using Pointer = decltype (&tracks[0]);

        // Cleared before anything else, so a note from an earlier look-up never survives one that
        // needs no remark.
        if (note != nullptr)
            note->clear();

        const auto wanted = name.trim();
        std::vector<Pointer> named;
        Pointer atPlace = nullptr;

        for (auto& track : tracks)
        {
            // A negative send-target id marks a track that nothing can send to, so it can't answer
            // a Return look-up by name or by place.
            if (lookingForReturn && track.sendTargetId < 0)
                continue;

            if (wanted.isNotEmpty() && nameMatches (track, wanted))
                named.push_back (&track);

            // A negative place means the caller gave none. When several tracks share a place, the
            // last one stays.
            if (place >= 0 && placeOf (track) == place)
                atPlace = &track;
        }

        // A single match by name wins without a note, even when the place points at another track.
        if (named.size() == 1)
            return named.front();

        if (named.size() > 1)
        {
            // The place breaks a tie between equal names. With "Bass" at indices 2 and 5, place 5
            // gives the second one; place 3 gives the first one and a note. A null `atPlace` is
            // never in the list.
            if (std::find (named.begin(), named.end(), atPlace) != named.end())
                return atPlace;

            if (note != nullptr)
            {
                *note = lookingForReturn
                            ? juce::String ((int)named.size()) + " Return tracks are named \"" + wanted +
                                  "\"; the first one is used."
                            : juce::String ((int)named.size()) + " tracks are named \"" + wanted +
                                  "\"; the first one (track " + juce::String (named.front()->index) + ") is used.";
            }

            return named.front();
        }

        // Only the place is left to go by. The note is for a name that failed; a look-up by place
        // alone went as asked and stays silent. Null is returned when the place fits nothing
        // either.
        if (atPlace != nullptr && wanted.isNotEmpty() && note != nullptr)
        {
            *note = lookingForReturn ? "No Return track is named \"" + wanted + "\"; the one in its place (\"" +
                                           atPlace->name + "\") is used."
                                     : "No track is named \"" + wanted + "\"; track " + juce::String (place) + " (\"" +
                                           atPlace->name + "\") is used.";
        }

        return atPlace;
    }

    double gainOf (const ChainSend& send)
    {
        // An off send, or one at -100 dB or lower, counts as silence, so it adds nothing when
        // sends are summed.
        return send.isOn && send.levelDb > -100.0 ? std::pow (10.0, send.levelDb / 20.0) : 0.0;
    }

    double decibelsOf (double gain)
    {
        // The floor keeps log10 away from 0, and at -200 it lies below gainOf's -100 limit, so a
        // silent sum reads as silence again.
        return gain > 0.0 ? std::max (-200.0, 20.0 * std::log10 (gain)) : -200.0;
    }

    // Sends of one key are one send: the same target, the same side of the fader, the same mark.
    std::int64_t sendKey (const ChainSend& send)
    {
        // The two low bits hold the flags, so keys of different targets can't meet: target 3,
        // pre-fader, unmarked gives 3 * 4 + 2 = 14. An unset preFader counts as post-fader. The
        // cast comes before the multiplication, so a large id doesn't overflow.
        return (std::int64_t)send.targetId * 4 + (send.preFader.value_or (false) ? 2 : 0) + (send.mark ? 1 : 0);
    }
} // namespace

TrackChain* ProjectChains::findTrack (const juce::String& name, int index, juce::String* note)
{
    return findIn (
        tracks, name, index, note, [] (const TrackChain& t) { return t.index; }, false);
}

const TrackChain* ProjectChains::findTrack (const juce::String& name, int index, juce::String* note) const
{
    return findIn (
        tracks, name, index, note, [] (const TrackChain& t) { return t.index; }, false);
}

TrackChain* ProjectChains::findReturnTrack (const juce::String& name, int returnIndex, juce::String* note)
{
    // The place compared here is the send-target id, not the track's index.
    return findIn (
        tracks, name, returnIndex, note, [] (const TrackChain& t) { return t.sendTargetId; }, true);
}

const TrackChain* ProjectChains::findReturnTrack (const juce::String& name, int returnIndex, juce::String* note) const
{
    return findIn (
        tracks, name, returnIndex, note, [] (const TrackChain& t) { return t.sendTargetId; }, true);
}

// Builds each track's new send list in a first pass and stores them in a second, because the first
// still reads the other tracks through `targets`.
void ProjectChains::resolveSends()
{
    std::map<int, const TrackChain*> targets;

    for (const auto& track : tracks)
        if (track.sendTargetId >= 0)
            targets.emplace (track.sendTargetId, &track); // the first track of an id wins

    // Names are taken before any track's sends change, so the order of the tracks does not matter.
    std::vector<std::vector<ChainSend>> resolved (tracks.size());

    for (size_t t = 0; t < tracks.size(); ++t)
    {
        auto& kept = resolved[t];
        std::unordered_map<std::int64_t, size_t> keptAt;

        // Each send is a copy, so filling in its name leaves the track's own list untouched until
        // the second pass.
        for (auto send : tracks[t].sends)
        {
            const auto target = targets.find (send.targetId);

            // Drops a send whose target no track has, and one that leads back to its own track.
            // The latter is told by address, not by id.
            if (target == targets.end() || target->second == &tracks[t])
                continue;

            if (send.targetName.isEmpty())
                send.targetName = target->second->name;

            // Remembers the position the send is about to take. An index stays right when `kept`
            // grows and moves its elements; a pointer would not.
            const auto [at, isNew] = keptAt.try_emplace (sendKey (send), kept.size());

            if (isNew)
            {
                kept.push_back (send);
                continue;
            }

            auto& same = kept[at->second];
            // Levels add as linear gains: two sends at -6 dB give about 0 dB. This must come
            // before isOn is merged, or the level of a first send that was off would be counted as
            // if it were on.
            same.levelDb = decibelsOf (gainOf (same) + gainOf (send));
            same.isOn = same.isOn || send.isOn;
        }

        // The stable sort keeps sends to one target that differ in fader side or mark in the order
        // they were first met.
        std::stable_sort (kept.begin(), kept.end(),
                          [] (const ChainSend& a, const ChainSend& b) { return a.targetId < b.targetId; });
    }

    for (size_t t = 0; t < tracks.size(); ++t)
    {
        auto& track = tracks[t];
        track.sends = std::move (resolved[t]);
        track.sendsResolved = true;

        // Tested on the merged sends, with the same -100 dB limit as gainOf. The flag is only ever
        // raised here, not cleared.
        if (track.sendTargetId >= 0 && std::any_of (track.sends.begin(), track.sends.end(),
                                                    [] (const ChainSend& s) { return s.isOn && s.levelDb > -100.0; }))
            track.hasAudibleSend = true;
    }
}

} // namespace quorlin::tolven
