#pragma once

#include "model/records/ChainRecords.h"
#include "model/records/LiveArmReport.h"
#include "readers/ReadOptions.h"

namespace quorlin::tolven
{

/** Finding the track that Bitwig Studio's script reports in the saved project, and handing its
    chain over. The saved project and the running DAW may disagree on names and positions: a
    track the user did not name is shown under its kind and a number, which changes when tracks
    are added or moved. The matcher tries the stored names, then the plug-in lists with the
    change in track count since the save, a plug-in list only one track has, the position, and
    last the made-up name. Pure functions over their arguments; the chain reader runs on the
    chain model's worker. */

/** One track as the script last reported it. */
struct BitwigLiveTrack
{
    int index = -1;
    juce::String name;
    bool isMidi = false;
    bool deviceListComplete = false; // the script sent the device list and did not cut it
    juce::StringArray plugins;       // trimmed names of the "PluginDevice" devices, in order
    bool namedAfterDevice = false;   // a MIDI track named as one of its devices
};

/** The script's view of all tracks, a plain value copied into each chain request. */
struct BitwigLiveTracks
{
    int mainTrackCount = -1; // -1: not told
    std::vector<BitwigLiveTrack> tracks;
};

struct TrailingNumber
{
    juce::String base;
    int number = 0;
    bool found = false;
};

/** The tracks of a state message's report, with the main-track count the script told. */
BitwigLiveTracks bitwigLiveTracksOf (const LiveArmReport& report, int mainTrackCount);

/** The first live track at that index whose trimmed name equals the trimmed name exactly. */
const BitwigLiveTrack* findBitwigLiveTrack (const BitwigLiveTracks& live, int index, const juce::String& name);

/** "Audio 12" gives ("Audio", 12); a name without a blank before at most 6 digits gives none. */
TrailingNumber splitTrailingNumber (const juce::String& name);

/** The trimmed shown names of the track's "BitwigPlugin" devices, in order. */
juce::StringArray bitwigPluginNames (const TrackChain& track);

/** Same size, and each pair, trimmed, equal ignoring case. */
bool sameNameLists (const juce::StringArray& a, const juce::StringArray& b);

/** The project track that the reported one is, or null; `foundOtherwise` (may be null) is set
    when it was found by other means than its name and may be shown under another one. */
const TrackChain* matchBitwigTrack (const std::vector<TrackChain>& tracks, const TrackRef& ref,
                                    const BitwigLiveTracks& live, bool* foundOtherwise);

/** The plug-in stage of matchBitwigTrack, for tracks shown under a made-up name. */
const TrackChain* matchBitwigTrackByPlugins (const std::vector<TrackChain>& tracks, const TrackRef& ref,
                                             const BitwigLiveTracks& live, bool* foundOtherwise);

/** The Bitwig link's chain reader: the reported track's chain out of the saved project, or the
    reason in words why it can't be copied. The second form reads the project with the given
    reader in place of the Bitwig project reader. */
ChainHandOver readBitwigChainFromProject (const TrackRef& ref, const BitwigLiveTracks& live);
ChainHandOver readBitwigChainFromProject (const TrackRef& ref, const BitwigLiveTracks& live,
                                          const ProjectReader& reader);

} // namespace quorlin::tolven
