/*
 * Builds display names for unnamed tracks, either straight from kind and number or, for a MIDI
 * track, from its devices. Sample texts met while the devices are read collect in samples, and
 * nameTrack picks from them at the end. Entries are matched by index, so the device numbers passed
 * in must be positions in track.devices, and nameTrack must run before beginTrack clears the state
 * for the next track.
 */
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

        // Letters come out last first, and the minus one makes up for there being no zero digit:
        // returnPlace 27 starts at 28, gives B, then 1 gives A, so "AB".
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

void LiveInstrumentNaming::simplerPartBegins (size_t device)
{
    if (samples.empty() || samples.back().device != device)
        samples.push_back ({device});

    ++samples.back().parts;
}

void LiveInstrumentNaming::sampleOfSimpler (size_t device, const juce::String& text, SampleText from)
{
    // Drops texts that come before a part has begun, and those of a second or later part.
    if (samples.empty() || samples.back().device != device || samples.back().parts != 1)
        return;

    auto& sample = samples.back();
    // Both separators are cut, so "Kits\Kick.01.wav" leaves "Kick.01.wav" and then "Kick.01"; a
    // part name keeps its dots.
    const auto file = text.trim().fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    const auto shown = from == SampleText::partName ? text.trim() : file.upToLastOccurrenceOf (".", false, false);

    // The enum's order is the priority. The strict comparison lets the first of two equal sources
    // stand, as with Path and RelativePath.
    if (shown.isNotEmpty() && (sample.name.isEmpty() || from < sample.from))
    {
        sample.name = shown;
        sample.from = from;
    }
}

void LiveInstrumentNaming::nameTrack (TrackChain& track) const
{
    if (!namedByInstrument)
        return;

    // Only the first instrument counts: if its kind doesn't qualify, the track's name stays as it
    // is.
    const auto instrument = std::find_if (track.devices.begin(), track.devices.end(),
                                          [] (const ChainDevice& d) { return d.role == roleInstrument; });

    if (instrument == track.devices.end() || !namesItsMidiTrack (*instrument))
        return;

    const auto place = (size_t)(instrument - track.devices.begin());
    const auto sample =
        std::find_if (samples.begin(), samples.end(),
                      [place] (const auto& played) { return played.device == place && played.name.isNotEmpty(); });
    // A name typed for the device wins over the sample, and the device's own name is the last
    // resort.
    const auto& shown = instrument->userName.isNotEmpty() ? instrument->userName
                        : sample != samples.end()         ? sample->name
                                                          : instrument->name;
    track.name = juce::String (trackNumber) + "-" + shown;
}

} // namespace quorlin::tolven
