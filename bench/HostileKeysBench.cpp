// Doors where outside text once cost the square of its size through the program's own look-ups:
// names built to share JUCE's hash, names new to JUCE's pool over the documents of one file, an
// index of many modules, a log of many keys and the states of a project of many plug-ins. Each is
// timed at a size and at ten times it; the table at the end gives the ratio, which stays near ten
// (or below, where a limit stops the work).
// The last two read a Live Set of 300 MiB unpacked and a Bitwig Studio plug-in state of 40 MiB,
// with the read's peak memory as counters; they are slow and run by hand:
// build/bin/halverin_bench --benchmark_filter='largeLiveSet|largeBitwigState'.

#include "app/base/JsonParser.h"
#include "app/base/LinearBuild.h"
#include "app/base/TextHash.h"
#include "app/base/TolvenLog.h"
#include "app/base/XmlParser.h"
#include "bench/BenchComparisons.h"
#include "model/records/InstalledVst3Index.h"
#include "readers/BitwigProjectReader.h"
#include "readers/LiveSetReader.h"
#include "readers/StudioProSongReader.h"
#include "tests/support/BitwigProjectBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace quorlin::tolven;

namespace
{
// The nth name of k two-character blocks, each "aß" or "bz": all of them share one JUCE hash.
std::string collidingName (int n, int blocks = 14)
{
    std::string name;
    for (int b = 0; b < blocks; ++b)
        name += (n >> b & 1) != 0 ? "bz" : "a\xc3\x9f";
    return name;
}

// n such names as members, in objects of a hundred: an object's own scan of its members stays the
// same at both sizes. Plain names of the same length beside them, for what any such names cost.
juce::String collidingJson (int n, bool plain = false)
{
    juce::MemoryOutputStream text;
    text << "[";
    for (int i = 0; i < n; ++i)
        text << (i % 100 == 0 ? (i == 0 ? "{\"" : "},{\"") : ",\"")
             << (plain ? juce::String (i).paddedLeft ('k', 42) : juce::String::fromUTF8 (collidingName (i).c_str()))
             << "\":" << (i & 7);
    text << "}]";
    return text.toString();
}

juce::String collidingXml (int n)
{
    juce::MemoryOutputStream text;
    text << "<r>";
    for (int i = 0; i < n; ++i)
        text << "<" << juce::String::fromUTF8 (collidingName (i).c_str()) << "/>";
    text << "</r>";
    return text.toString();
}

// The kernel's high-water mark of this process's resident memory, in KiB, from /proc: reset
// before a read, so that the mark after it is the read's own peak over what was resident before.
long statusKiB (const char* field)
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    return status.fromFirstOccurrenceOf (field, false, false).trimStart().getLargeIntValue();
}

long peakSoFar()
{
    juce::File ("/proc/self/clear_refs").replaceWithText ("5");
    return statusKiB ("VmRSS:");
}

void peakCounters (benchmark::State& state, long before)
{
    state.counters["residentBeforeMiB"] = (double)before / 1024.0;
    state.counters["readPeakOverItMiB"] = (double)(statusKiB ("VmHWM:") - before) / 1024.0;
}
} // namespace

static void collidingJsonNames (benchmark::State& state)
{
    const auto text = collidingJson ((int)state.range (0));
    for (auto _ : state)
        if (parseJson (text).isVoid())
            state.SkipWithError ("the document was refused");
}
BENCHMARK (collidingJsonNames)->Arg (800)->Arg (8000)->Unit (benchmark::kMillisecond);

static void plainJsonNames (benchmark::State& state)
{
    const auto text = collidingJson ((int)state.range (0), true);
    for (auto _ : state)
        if (parseJson (text).isVoid())
            state.SkipWithError ("the document was refused");
}
BENCHMARK (plainJsonNames)->Arg (800)->Arg (8000)->Unit (benchmark::kMillisecond);

static void collidingXmlNames (benchmark::State& state)
{
    const auto text = collidingXml ((int)state.range (0));
    for (auto _ : state)
        if (parseXml (text) == nullptr)
            state.SkipWithError ("the document was refused");
}
BENCHMARK (collidingXmlNames)->Arg (800)->Arg (8000)->Unit (benchmark::kMillisecond);

// Any map keyed by text: a table of stems, of track names, of a store's keys.
static void collidingTextMap (benchmark::State& state)
{
    std::vector<juce::String> names;
    for (int i = 0; i < (int)state.range (0); ++i)
        names.push_back (juce::String::fromUTF8 (collidingName (i).c_str()));
    for (auto _ : state)
    {
        TextMap<int> map;
        for (const auto& name : names)
            ++map[name];
        benchmark::DoNotOptimize (map.size());
    }
}
BENCHMARK (collidingTextMap)->Arg (1600)->Arg (16000)->Unit (benchmark::kMillisecond);

namespace
{
// A document of 8,000 element names the pool has never held.
juce::String newNamesDocument (int& next)
{
    juce::MemoryOutputStream text;
    text << "<Preset>";
    for (int i = 0; i < 8000; ++i)
        text << "<fresh" << next++ << "/>";
    text << "</Preset>";
    return text.toString();
}

// A song of d channels, each with one of Studio One's own effects whose preset holds 8,000 names
// new to the pool.
juce::MemoryBlock songOfNewNames (int channels, int& next)
{
    juce::MemoryOutputStream mixer, song;
    mixer << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AudioMixer xmlns:x=\"urn:x\"><ChannelGroup name=\"tracks\">";
    song << "<Song xmlns:x=\"urn:x\"><Attributes x:id=\"Root\"><List x:id=\"Tracks\">";
    juce::ZipFile::Builder builder;
    for (int c = 0; c < channels; ++c)
    {
        const auto n = juce::String (c);
        mixer << "<AudioTrackChannel label=\"Track " << n << "\"><UID x:id=\"uniqueID\" uid=\"{" << n
              << "}\"/><Attributes x:id=\"Inserts\"><Attributes name=\"Insert\" bypass=\"0\"><Attributes "
                 "x:id=\"deviceData\" name=\"Compressor\"/><Attributes x:id=\"ghostData\"><Attributes "
                 "x:id=\"classInfo\" name=\"Compressor\" subCategory=\"(Native)/Dynamics\"/></Attributes><String "
                 "x:id=\"presetPath\" text=\"Presets/p"
              << n << ".fxpreset\"/></Attributes></Attributes></AudioTrackChannel>";
        song << "<MediaTrack name=\"Track " << n << "\" trackID=\"t" << n << "\" mediaType=\"Audio\"><UID "
             << "x:id=\"channelID\" uid=\"{" << n << "}\"/></MediaTrack>";
        const auto preset = newNamesDocument (next);
        builder.addEntry (new juce::MemoryInputStream (preset.toRawUTF8(), preset.getNumBytesAsUTF8(), true), 6,
                          "Presets/p" + n + ".fxpreset", {});
    }
    mixer << "</ChannelGroup></AudioMixer>";
    song << "</List></Attributes></Song>";
    for (auto* entry : {&mixer, &song})
    {
        const auto text = entry->toString();
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 6,
                          entry == &mixer ? "Devices/audiomixer.xml" : "Song/song.xml", {});
    }
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    builder.writeToStream (out, nullptr);
    out.flush();
    return bytes;
}
} // namespace

// d documents of new names read as one file's, each round's names new to the pool.
static void newNamesAcrossDocuments (benchmark::State& state)
{
    int next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<juce::String> documents;
        for (int d = 0; d < (int)state.range (0); ++d)
            documents.push_back (newNamesDocument (next));
        juce::StringPool::getGlobalPool().garbageCollect();
        state.ResumeTiming();
        const NameBudget::Scope read;
        for (const auto& document : documents)
            benchmark::DoNotOptimize (parseXml (document));
    }
}
BENCHMARK (newNamesAcrossDocuments)->Arg (2)->Arg (20)->Unit (benchmark::kMillisecond);

static void songOfNewNamesRead (benchmark::State& state)
{
    int next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto song = songOfNewNames ((int)state.range (0), next);
        juce::StringPool::getGlobalPool().garbageCollect();
        state.ResumeTiming();
        const auto result = StudioProSongReader::read (song.getData(), song.getSize(), {ReadOptions::readEveryTrack});
        if (!result.ok || (int)result.project.tracks.size() != (int)state.range (0))
            state.SkipWithError ("the song was not read");
    }
}
BENCHMARK (songOfNewNamesRead)->Arg (2)->Arg (20)->Unit (benchmark::kMillisecond);

// A scan's puts and a session's look-ups over an index of n modules.
static void installedIndexOfModules (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("halverin-bench-modules");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Some.vst3");
    file.create();
    for (auto _ : state)
    {
        InstalledVst3Index index;
        for (int i = 0; i < (int)state.range (0); ++i)
        {
            InstalledVst3Module module;
            module.path = folder.getChildFile ("Module " + juce::String (i) + ".vst3").getFullPathName();
            index.put (std::move (module));
        }
        for (int i = 0; i < (int)state.range (0); ++i)
            benchmark::DoNotOptimize (index.findModule (file));
    }
    folder.deleteRecursively();
}
BENCHMARK (installedIndexOfModules)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);

// n keys, as the callers that key by track make over a long run, each logged twice.
static void logOnChangeKeys (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("halverin-bench-log");
    for (auto _ : state)
    {
        state.PauseTiming();
        folder.deleteRecursively();
        state.ResumeTiming();
        TolvenLog log (folder, 64 * 1024 * 1024);
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < (int)state.range (0); ++i)
                log.logOnChange ("Track " + juce::String (i), "HALVERIN: the track is armed");
    }
    folder.deleteRecursively();
}
BENCHMARK (logOnChangeKeys)->Arg (2000)->Arg (20000)->Unit (benchmark::kMillisecond);

// A Bitwig Studio project whose track holds n plug-ins and whose archive n entries, none the
// plug-ins' own: each state is looked for by name among them all.
static void bitwigStatesAmongManyEntries (benchmark::State& state)
{
    namespace bw = test::bitwig;
    const auto n = (int)state.range (0);
    bw::TrackSpec spec;
    spec.name = "Synth";
    std::vector<bw::ZipEntry> entries;
    for (int i = 0; i < n; ++i)
    {
        spec.devices.push_back (bw::vst3Device ("P", "0123456789ABCDEF0123456789ABCDEF", "wanted" + juce::String (i)));
        entries.push_back ({"plugin-states/other" + juce::String (i), juce::MemoryBlock ("x", 1)});
    }
    const auto project = bw::projectOf ({bw::trackNode (spec)}, {}, bw::pythonZip (entries));
    for (auto _ : state)
    {
        const auto result =
            BitwigProjectReader::read (project.getData(), project.getSize(), {ReadOptions::readEveryTrack});
        if (!result.ok || result.project.tracks.empty() || (int)result.project.tracks[0].devices.size() != n)
            state.SkipWithError ("the project was not read");
    }
}
BENCHMARK (bitwigStatesAmongManyEntries)->Arg (400)->Arg (4000)->Unit (benchmark::kMillisecond);

namespace
{
// A packed Live Set that unpacks to about 300 MiB: tracks of long MIDI clips, each with a Reverb
// whose decay is its number. Written as it is packed, so the bytes are never all in memory.
const juce::File& largeLiveSetFile()
{
    static const juce::TemporaryFile file (".als");
    static const bool written = []
    {
        juce::FileOutputStream out (file.getFile());
        juce::GZIPCompressorOutputStream zip (out, 1, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zip << "<?xml version=\"1.0\"?>\n<Ableton Creator=\"Ableton Live 11.3.4\" MinorVersion=\"11.0_433\"><LiveSet>"
               "<Tracks>";
        juce::MemoryOutputStream notes;
        for (int i = 0; notes.getDataSize() < (size_t)1024 * 1024; ++i)
            notes << "<MidiNoteEvent Time=\"" << i << "\" Duration=\"0.25\" Velocity=\"100\" OffVelocity=\"64\" "
                  << "IsEnabled=\"true\" NoteId=\"" << i << "\" />\n";
        for (int t = 0; t < 300; ++t)
        {
            zip << "<MidiTrack Id=\"" << t << "\"><Name><EffectiveName Value=\"Track " << t
                << "\"/><UserName Value=\"\"/></Name><TrackGroupId Value=\"-1\"/><DeviceChain><MainSequencer>"
                   "<ClipSlotList><ClipSlot><MidiClip><Notes><KeyTracks><KeyTrack><Notes>";
            zip.write (notes.getData(), notes.getDataSize());
            zip << "</Notes></KeyTrack></KeyTracks></Notes></MidiClip></ClipSlot></ClipSlotList></MainSequencer>"
                   "<DeviceChain><Devices><Reverb Id=\"0\"><On><Manual Value=\"true\"/></On><DecayTime><Manual "
                   "Value=\""
                << t << "\"/></DecayTime></Reverb></Devices></DeviceChain></DeviceChain></MidiTrack>";
        }
        zip << "</Tracks><MasterTrack><Name><EffectiveName Value=\"Master\"/></Name></MasterTrack></LiveSet></Ableton>";
        return true;
    }();
    juce::ignoreUnused (written);
    return file.getFile();
}
} // namespace

static void largeLiveSet (benchmark::State& state)
{
    const auto& file = largeLiveSetFile();
    ReadOptions options;
    options.mode = ReadOptions::readAskedTrack;
    options.trackName = "Track 299";
    const auto before = peakSoFar();
    for (auto _ : state)
    {
        const auto result = readLiveSet (file, options);
        const auto& tracks = result.project.tracks;
        if (!result.ok || tracks.size() != 301 || tracks[299].devices.empty() ||
            tracks[299].devices[0].stockParamsXml == nullptr ||
            !tracks[299].devices[0].stockParamsXml->toString().contains ("Value=\"299\""))
            state.SkipWithError (("the Set's values were not read: " + result.error).toRawUTF8());
    }
    peakCounters (state, before);
    state.counters["packedMiB"] = (double)file.getSize() / (1024.0 * 1024.0);
}
BENCHMARK (largeLiveSet)->Unit (benchmark::kMillisecond)->Iterations (3);

static void largeBitwigState (benchmark::State& state)
{
    namespace bw = test::bitwig;
    const juce::String classId = "0123456789ABCDEF0123456789ABCDEF";
    constexpr size_t payload = (size_t)40 * 1024 * 1024;
    juce::MemoryOutputStream preset;
    preset.write ("VST3", 4);
    preset.writeInt (1);
    preset.write (classId.toRawUTF8(), 32);
    preset.writeInt64 ((juce::int64) (48 + payload));
    juce::Random random (7);
    for (size_t i = 0; i < payload; i += 4)
        preset.writeInt (random.nextInt());
    preset.write ("List", 4);
    preset.writeInt (1);
    preset.write ("Comp", 4);
    preset.writeInt64 (48);
    preset.writeInt64 ((juce::int64)payload);
    bw::TrackSpec spec;
    spec.name = "Synth";
    spec.devices = {bw::vst3Device ("Big", classId, "big")};
    const auto archive = bw::pythonZip ({{"plugin-states/big", preset.getMemoryBlock(), true}});
    const auto project = bw::projectOf ({bw::trackNode (spec)}, {}, archive);
    const auto before = peakSoFar();
    for (auto _ : state)
    {
        const auto result =
            BitwigProjectReader::read (project.getData(), project.getSize(), {ReadOptions::readEveryTrack});
        if (!result.ok || result.project.tracks.empty() || result.project.tracks[0].devices.empty() ||
            !result.project.tracks[0].devices[0].hasStates ||
            result.project.tracks[0].devices[0].processorState.getSize() != payload)
            state.SkipWithError ("the state was not read");
    }
    peakCounters (state, before);
}
BENCHMARK (largeBitwigState)->Unit (benchmark::kMillisecond)->Iterations (3);

namespace
{
[[maybe_unused]] const int hostileKeyComparisons = []
{
    using bench::addComparison;
    addComparison ({"collidingJsonNames/8000", "collidingJsonNames/800", nullptr});
    addComparison ({"plainJsonNames/8000", "plainJsonNames/800", nullptr});
    addComparison ({"collidingJsonNames/8000", "plainJsonNames/8000", nullptr});
    addComparison ({"collidingXmlNames/8000", "collidingXmlNames/800", nullptr});
    addComparison ({"collidingTextMap/16000", "collidingTextMap/1600", nullptr});
    addComparison ({"newNamesAcrossDocuments/20", "newNamesAcrossDocuments/2", nullptr});
    addComparison ({"songOfNewNamesRead/20", "songOfNewNamesRead/2", nullptr});
    addComparison ({"installedIndexOfModules/10000", "installedIndexOfModules/1000", nullptr});
    addComparison ({"logOnChangeKeys/20000", "logOnChangeKeys/2000", nullptr});
    addComparison ({"bitwigStatesAmongManyEntries/4000", "bitwigStatesAmongManyEntries/400", nullptr});
    return 0;
}();
} // namespace
