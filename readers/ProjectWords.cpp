/*
 * Small rules the project readers share: the words a DAW uses for sends, level conversion, device
 * notes, which tracks to read in full, and the numbering of send targets. The functions keep no
 * state between calls; two of them change the record they are handed.
 */
#include "readers/ProjectWords.h"

#include "effects/NameFolding.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

SendWords dawSendWords (const juce::String& dawName)
{
    static const struct
    {
        const char* daw;
        const char* plural;
        const char* singular;
    } words[] = {
        {"REAPER", "Sends", "track"},
        {"Bitwig Studio", "FX tracks", "FX track"},
        {"FL Studio", "Mixer sends", "mixer track"},
        {"Logic Pro", "Aux sends", "Aux"},
        {"Cubase", "FX channels", "FX channel"},
        {"Studio Pro", "FX channels", "FX channel"},
        {"Pro Tools", "Aux sends", "Aux track"},
    };

    // Names must match exactly, case included; any other name falls through to the words below.
    for (const auto& entry : words)
        if (dawName == entry.daw)
            return {entry.plural, entry.singular};

    return {"Return tracks", "Return"};
}

double gainToDecibels (double gain)
{
    // Written so that NaN fails the test and lands on the floor.
    if (!(gain > 0.0))
        return -200.0;

    return std::max (-200.0, 20.0 * std::log10 (gain));
}

void appendDeviceNote (ChainDevice& device, const juce::String& text)
{
    device.note = device.note.isEmpty() ? text : device.note + " " + text;
}

bool asksForTrackInFull (const ReadOptions& options, int trackIndex, const juce::String& trackName)
{
    // The mode is settled first, so a listing stays short even when the index or name fits.
    if (options.mode == ReadOptions::listTracks)
        return false;

    if (options.mode == ReadOptions::readEveryTrack)
        return true;

    // Either one is enough, so tracks that share the asked name are all read in full.
    return options.trackIndex == trackIndex ||
           (options.trackName.isNotEmpty() && sameName (trackName, options.trackName));
}

void numberFxAndGroupChannels (ProjectChains& project)
{
    // Audio, FX, audio, group gives the FX channel 0 and the group channel 1; other tracks keep
    // the id they had. Call this before resolveSends, which finds targets by these ids.
    int next = 0;
    for (auto& track : project.tracks)
        if (track.kind == "FxChannel" || track.kind == "GroupChannel")
            track.sendTargetId = next++;
}

bool isAudioTrackKind (const TrackChain& track)
{
    return track.kind == "AudioTrack";
}

} // namespace quorlin::tolven
