#include "readers/ProjectWords.h"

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

    for (const auto& entry : words)
        if (dawName == entry.daw)
            return {entry.plural, entry.singular};

    return {"Return tracks", "Return"};
}

bool isAudioTrackKind (const TrackChain& track)
{
    return track.kind == "AudioTrack";
}

} // namespace quorlin::tolven
