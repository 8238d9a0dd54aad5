#include "readers/LiveTrackNames.h"

#include <algorithm>
#include <iterator>

namespace quorlin::tolven
{
namespace
{
    // The devices Live names an untyped MIDI track after: its instruments, racks of them and
    // plug-ins (Live doesn't say which plug-ins play notes; on a MIDI track most do).
    bool namesItsMidiTrack (const ChainDevice& device)
    {
        static const char* const instruments[] = {
            "OriginalSimpler",  "MultiSampler",   "Operator",           "InstrumentImpulse",     "UltraAnalog",
            "LoungeLizard",     "StringStudio",   "Collision",          "InstrumentGroupDevice", "DrumGroupDevice",
            "InstrumentVector", "InstrumentMeld", "MxDeviceInstrument",
        };

        return device.kindTag == "PluginDevice" || device.kindTag == "AuPluginDevice" ||
               std::any_of (std::begin (instruments), std::end (instruments),
                            [&device] (const char* name) { return device.kindTag == name; });
    }
} // namespace

juce::String liveDefaultTrackName (const juce::String& kind, int number, int returnPlace)
{
    if (kind == "ReturnTrack")
    {
        // A, B ... Z, then AA, AB ...
        juce::String letters;

        for (auto place = juce::jmax (0, returnPlace) + 1; place > 0; place = (place - 1) / 26)
            letters = juce::String::charToString ((juce::juce_wchar) ('A' + (place - 1) % 26)) + letters;

        return letters + "-Return";
    }

    const auto word = kind == "AudioTrack"   ? "Audio"
                      : kind == "MidiTrack"  ? "MIDI"
                      : kind == "GroupTrack" ? "Group"
                                             : "";
    return *word != 0 ? juce::String (number) + "-" + word : juce::String();
}

void LiveInstrumentNaming::sampleOfSimpler (size_t device, const juce::String& sampleName)
{
    if (sampleName.isNotEmpty() &&
        std::none_of (samples.begin(), samples.end(), [device] (const auto& sample) { return sample.first == device; }))
        samples.emplace_back (device, sampleName);
}

void LiveInstrumentNaming::nameTrack (TrackChain& track) const
{
    if (!namedByInstrument)
        return;

    const auto instrument = std::find_if (track.devices.begin(), track.devices.end(),
                                          [] (const ChainDevice& d) { return d.role == roleInstrument; });

    if (instrument == track.devices.end() || !namesItsMidiTrack (*instrument))
        return;

    const auto place = (size_t)(instrument - track.devices.begin());
    const auto sample =
        std::find_if (samples.begin(), samples.end(), [place] (const auto& played) { return played.first == place; });
    const auto& shown = instrument->userName.isNotEmpty() ? instrument->userName
                        : sample != samples.end()         ? sample->second
                                                          : instrument->name;
    track.name = juce::String (trackNumber) + "-" + shown;
}

} // namespace quorlin::tolven
