#pragma once

#include "links/controller/MackieUnit.h"
#include "model/records/LiveArmReport.h"

#include <map>
#include <vector>

namespace quorlin::tolven
{

/** What of a track's mix a side compares between reports: its volume text and pan. */
inline juce::String mixTextOf (const LiveTrack& track)
{
    return track.volumeText + "|" + juce::String (track.pan, 4);
}

/** Keeps every track's mix under its key, as a new report is sent whole. */
template <typename Key, typename KeyOf>
void keepMixTexts (const std::vector<LiveTrack>& tracks, std::map<Key, juce::String>& kept, KeyOf keyOf)
{
    kept.clear();

    for (const auto& track : tracks)
        kept[keyOf (track)] = mixTextOf (track);
}

/** The tracks whose known mix differs from the one kept under their key; the kept texts follow. */
template <typename Key, typename KeyOf>
std::vector<LiveMixChange> changedMixes (const std::vector<LiveTrack>& tracks, std::map<Key, juce::String>& kept,
                                         KeyOf keyOf)
{
    std::vector<LiveMixChange> changes;

    for (const auto& track : tracks)
    {
        if (!track.volumeKnown)
            continue;

        const auto mix = mixTextOf (track);
        auto& last = kept[keyOf (track)];

        if (last == mix)
            continue;

        last = mix;
        LiveMixChange change;
        change.id = track.id;
        change.index = track.index;
        change.volume = track.volume;
        change.volumeText = track.volumeText;
        change.pan = track.pan;
        changes.push_back (change);
    }

    return changes;
}

/** The tracks whose fader moved since the faders last reported, by strip position, with the
    volume the fader stands at now. */
inline std::vector<LiveMixChange> movedFaders (const std::vector<LiveTrack>& tracks, const std::vector<int>& faders,
                                               const std::vector<int>& reported)
{
    std::vector<LiveMixChange> changes;

    for (const auto& track : tracks)
    {
        const auto p = (size_t)track.index;

        if (track.index < 0 || p >= faders.size() || faders[p] == reported[p] || !track.volumeKnown)
            continue;

        LiveMixChange change;
        change.id = track.id;
        change.index = track.index;
        change.volume = faders[p] / 16383.0;
        change.volumeText = faderDbText (faders[p]);
        changes.push_back (change);
    }

    return changes;
}

} // namespace quorlin::tolven
