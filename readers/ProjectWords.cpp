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

juce::String textOfUtf8Bytes (const void* data, size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    std::string valid;
    valid.reserve (size);

    for (size_t i = 0; i < size && bytes[i] != 0;)
    {
        const auto lead = bytes[i];
        // The shortest forms only, and no surrogates or values above U+10FFFF.
        const size_t extra = lead < 0x80                    ? 0
                             : lead >= 0xC2 && lead <= 0xDF ? 1
                             : lead >= 0xE0 && lead <= 0xEF ? 2
                             : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                            : 4;
        bool good = extra < 4 && size - i > extra;

        for (size_t k = 1; good && k <= extra; ++k)
            good = (bytes[i + k] & 0xC0) == 0x80;

        if (good && extra >= 2)
        {
            const auto second = bytes[i + 1];
            good = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0) &&
                   !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }

        if (good)
        {
            valid.append (reinterpret_cast<const char*> (bytes + i), extra + 1);
            i += extra + 1;
        }
        else
        {
            valid += "\xEF\xBF\xBD";
            ++i;
        }
    }

    return juce::String::fromUTF8 (valid.data(), (int)valid.size());
}

void appendDeviceNote (ChainDevice& device, const juce::String& text)
{
    device.note = device.note.isEmpty() ? text : device.note + " " + text;
}

bool asksForTrackInFull (const ReadOptions& options, int trackIndex, const juce::String& trackName)
{
    if (options.mode == ReadOptions::listTracks)
        return false;

    if (options.mode == ReadOptions::readEveryTrack)
        return true;

    return options.trackIndex == trackIndex ||
           (options.trackName.isNotEmpty() && sameName (trackName, options.trackName));
}

void numberFxAndGroupChannels (ProjectChains& project)
{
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
