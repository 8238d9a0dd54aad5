// The readers' doors where a small hostile file repeats one shape many times: each is timed at a
// count and at ten times it in one run, and the table at the end prints the ratio, which stays
// near ten when the door is linear.

#include "bench/BenchComparisons.h"
#include "readers/BitwigProjectReader.h"
#include "readers/LiveSetReader.h"
#include "readers/ReaperProjectReader.h"
#include "tests/support/BitwigProjectBuilder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

using namespace quorlin::tolven;

namespace
{
// A Set of one audio track whose stock device holds the given values under one element: each a
// new Manual of one parameter, or a new parameter of its own name after one name that isn't ASCII
// (past LiveSetChainReader::maxValueNames those are left out).
const juce::MemoryBlock& liveSetOfValues (int values, bool ownNames)
{
    static std::map<std::pair<int, bool>, juce::MemoryBlock> made;
    auto& text = made[{values, ownNames}];

    if (text.isEmpty())
    {
        juce::MemoryOutputStream out (text, false);
        out << "<?xml version=\"1.0\"?><Ableton Creator=\"Bench\"><LiveSet><Tracks><AudioTrack Id=\"1\"><Name>"
               "<EffectiveName Value=\"Values\"/></Name><DeviceChain><DeviceChain><Devices><Reverb Id=\"2\">";

        if (ownNames)
        {
            out << juce::String (juce::CharPointer_UTF8 ("<Gr\xc3\xb6\xc3\x9f"
                                                         "e Value=\"1\"/>"));
            for (int i = 0; i < values; ++i)
                out << "<P" << i << " Value=\"0.5\"/>";
        }
        else
        {
            out << "<Decay>";
            for (int i = 0; i < values; ++i)
                out << "<Manual Value=\"0.5\"/>";
            out << "</Decay>";
        }

        out << "</Reverb></Devices></DeviceChain></DeviceChain></AudioTrack></Tracks></LiveSet></Ableton>";
    }

    return text;
}

// Times the read; each result must pass the check, whose failure ends the benchmark.
template <typename Read, typename Check>
void timeRead (benchmark::State& state, Read read, Check check, const char* fault)
{
    for (auto _ : state)
    {
        const auto result = read();

        if (!result.ok || result.project.tracks.empty() || !check (result.project.tracks[0]))
            state.SkipWithError (fault);
    }
}

void liveDeviceValues (benchmark::State& state, bool ownNames)
{
    const auto& text = liveSetOfValues ((int)state.range (0), ownNames);
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    timeRead (
        state,
        [&]
        { return LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (text, false), options); },
        [] (const TrackChain& track) { return !track.devices.empty() && track.devices[0].stockParamsXml != nullptr; },
        "the Set was not read");
}

void liveSameValues (benchmark::State& state)
{
    liveDeviceValues (state, false);
}
BENCHMARK (liveSameValues)->Arg (10'000)->Arg (100'000)->Unit (benchmark::kMillisecond);

void liveOwnNameValues (benchmark::State& state)
{
    liveDeviceValues (state, true);
}
BENCHMARK (liveOwnNameValues)->Arg (400)->Arg (4000)->Arg (10'000)->Arg (100'000)->Unit (benchmark::kMillisecond);

// A project of one track whose device lists the same object again and again; that object holds
// an embedded preset of some 270 KB, as Bitwig Studio 2 keeps a VST2 plug-in's id.
const juce::MemoryBlock& bitwigRepeatedPreset (int items)
{
    static std::map<int, juce::MemoryBlock> made;
    auto& file = made[items];

    if (file.isEmpty())
    {
        using namespace test::bitwig;
        std::vector<Node> presetTexts;
        for (int i = 0; i < 9'000; ++i)
            presetTexts.push_back (std::move (Node (306).text (5382, "preset text " + juce::String (i))));
        auto presetRoot = Node (305).text (5380, "Synth").list (5384, std::move (presetTexts));
        presetRoot.object (5381, std::move (Node (306).text (5382, "vst:1449296963:0")));

        auto holder = Node (303, "holder");
        holder.bytes (5390, projectFileOfRoot (presetRoot, "2.3.5"));
        std::vector<Item> list{inlineItem (std::move (holder))};
        for (int i = 1; i < items; ++i)
            list.push_back (referenceItem ("holder"));

        auto device = bitwigDevice ("Synth");
        device.items (5370, std::move (list));
        TrackSpec track;
        track.name = "Keys";
        track.devices.push_back (std::move (device));
        file = projectOf ({trackNode (track)});
    }

    return file;
}

void bitwigVst2Search (benchmark::State& state)
{
    const auto& file = bitwigRepeatedPreset ((int)state.range (0));
    ReadOptions options;
    options.mode = ReadOptions::listTracks;
    timeRead (
        state, [&] { return BitwigProjectReader::read (file.getData(), file.getSize(), options); },
        [] (const TrackChain& track) { return !track.devices.empty() && track.devices[0].kind == kindVst2; },
        "the project was not read as a VST2 device");
    state.counters["KB"] = (double)file.getSize() / 1024.0;
}
BENCHMARK (bitwigVst2Search)->Arg (400)->Arg (4'000)->Unit (benchmark::kMillisecond);

// A REAPER project whose first track sends to every other track, each receive on its own line.
const std::string& reaperManySends (int sends)
{
    static std::map<int, std::string> made;
    auto& text = made[sends];

    if (text.empty())
    {
        text = "<REAPER_PROJECT 0.1 \"7.0\" 1\n  <TRACK\n    NAME \"Source\"\n  >\n";
        for (int i = 1; i <= sends; ++i)
            text += "  <TRACK\n    AUXRECV 0 " + std::to_string (i % 4) + " 0.5 0 0 0 0 0 0 -1:U 0 -1 ''\n  >\n";
        text += ">\n";
    }

    return text;
}

void reaperSendsMerge (benchmark::State& state)
{
    const auto sends = (size_t)state.range (0);
    const auto& text = reaperManySends ((int)sends);
    ReadOptions options;
    options.mode = ReadOptions::listTracks;

    timeRead (
        state, [&] { return ReaperProjectReader::read (text.data(), text.size(), options); },
        [sends] (const TrackChain& track) { return track.sends.size() == sends; }, "the sends were not read");
}
BENCHMARK (reaperSendsMerge)->Arg (16'000)->Arg (160'000)->Unit (benchmark::kMillisecond);

[[maybe_unused]] const int comparisonsAdded = []
{
    using quorlin::tolven::bench::addComparison;
    addComparison ({"liveSameValues/100000", "liveSameValues/10000", "ten times the Manual values of one element"});
    addComparison ({"liveOwnNameValues/4000", "liveOwnNameValues/400",
                    "ten times the values of their own names, after a name that isn't ASCII"});
    addComparison ({"liveOwnNameValues/100000", "liveOwnNameValues/10000",
                    "the same past the names a Set may use: the values of new names are left out"});
    addComparison ({"bitwigVst2Search/4000", "bitwigVst2Search/400", "ten times the list items naming one preset"});
    addComparison ({"reaperSendsMerge/160000", "reaperSendsMerge/16000", "ten times the sends of one track"});
    return 0;
}();
} // namespace
