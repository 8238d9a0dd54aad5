/*
 * Measures the listing of tracks in two large generated projects, each beside a simpler way of
 * going through the same data. A Cubase project of about 200 MB is built in memory and read by
 * CubaseProjectReader, then searched with plain memmem. A song with a mixer document of about 50
 * MB is zipped into a temporary file and read by StudioProSongReader, then by a Python script.
 * Each input is made once, on first use and before the timed loop, and shared by both benchmarks
 * of its pair. The pairs are registered before main, for the table printed at the end.
 */
#include "bench/BenchComparisons.h"
#include "readers/CubaseProjectReader.h"
#include "readers/StudioProSongReader.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace quorlin::tolven;

namespace
{
// Appends the highest byte first whatever the machine's byte order: 17 becomes 00 00 00 11.
void bigEndian32 (std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += (char)((value >> shift) & 0xFF);
}

// A channel entry of a few named values: a type, a name and a volume.
std::string channelEntry (int number)
{
    std::string values;
    const auto named = [&values] (const std::string& name, int type)
    {
        // The length counts the closing zero, so "Type" is written as 5. A second zero and the
        // type byte follow the text.
        bigEndian32 (values, (std::uint32_t)name.size() + 1);
        values += name;
        values += '\0';
        values += '\0';
        values += (char)type;
    };

    named ("Type", 1);
    // Seven zeros and a one: the number 1 as eight bytes, highest first.
    values.append (7, '\0');
    values += '\1';
    named ("Name", 8);
    const auto name = "Track " + std::to_string (number);
    bigEndian32 (values, (std::uint32_t)name.size() + 1);
    values += name;
    values += '\0';

    // The explicit length of 23 is needed because the literal holds zeros, at which a plain string
    // constructor would stop. The 2 after it matches the two named values.
    std::string entry ("VST Multitrack\0\0\0\0\1\xFF\xFE\xA4\xC8", 23);
    bigEndian32 (entry, 2);
    return entry + values;
}

// A project of about 200 MB: a track stream of pseudo-random bytes with a channel entry every MB.
const std::string& bigCubaseProject()
{
    static const std::string file = []
    {
        std::string stream;
        // The fixed seed gives the same bytes on every run, so times of different runs can be
        // compared.
        juce::Random random (42);
        const size_t size = (size_t)200 * 1024 * 1024;
        // The loop makes 200 passes of 1 MiB plus an entry of about 70 bytes, some 14 KB over the
        // size. The extra 64 KiB holds that, so the stream is not reallocated while it grows.
        stream.reserve (size + 64 * 1024);
        for (int channel = 0; stream.size() < size; ++channel)
        {
            stream += channelEntry (channel);
            for (int i = 0; i < 1024 * 1024 / 4; ++i)
            {
                const auto word = (std::uint32_t)random.nextInt();
                stream.append (reinterpret_cast<const char*> (&word), 4);
            }
        }

        std::string out = "RIFF";
        bigEndian32 (out, 0);
        out += "NUND";
        out += "ROOT";
        // The chunk's size is 17: a 4-byte length and 13 bytes of text, the 12 letters of the name
        // and its closing zero.
        bigEndian32 (out, 4 + 13);
        bigEndian32 (out, 13);
        out.append ("Arrangement1", 13);
        out += "ARCH";
        bigEndian32 (out, (std::uint32_t)stream.size());
        return out + stream;
    }();
    return file;
}

// A song whose mixer document is about 50 MB: channels of one VST3 insert each.
const juce::File& bigSong()
{
    // Being static, the file lasts until the program ends and is then deleted by TemporaryFile.
    // The second static makes sure it is written only once.
    static const juce::TemporaryFile file (".song");
    static const bool written = []
    {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AudioMixer xmlns:x=\"urn:x\"><ChannelGroup name=\"tracks\">";
        for (int i = 0; text.size() < (size_t)50 * 1024 * 1024; ++i)
        {
            const auto n = std::to_string (i);
            text += "<AudioTrackChannel label=\"Track " + n +
                    "\" gain=\"0.8\" pan=\"0.5\" mute=\"0\"><UID x:id=\"uniqueID\" uid=\"{" + n +
                    "}\"/><Attributes x:id=\"Inserts\"><Attributes name=\"Insert\" bypass=\"0\"><UID "
                    "x:id=\"deviceClassID\" " +
                    "uid=\"{01234567-89AB-CDEF-0123-456789ABCDEF}\"/><Attributes x:id=\"deviceData\" "
                    "name=\"EQ\"/><Attributes " +
                    "x:id=\"ghostData\"><Attributes x:id=\"classInfo\" name=\"Pro-Q\" "
                    "subCategory=\"VST3/Fx\"/></Attributes>" +
                    "<String x:id=\"presetPath\" text=\"Presets/" + n + ".vstpreset\"/></Attributes></Attributes>" +
                    "<Connection x:id=\"destination\" objectID=\"{main}/Input\"/></AudioTrackChannel>\n";
        }
        text += "</ChannelGroup></AudioMixer>";

        juce::ZipFile::Builder builder;
        // The builder takes ownership of the stream, which holds its own copy of the text. The
        // entry's path must match the one the Python script opens.
        builder.addEntry (new juce::MemoryInputStream (text.data(), text.size(), true), 6, "Devices/audiomixer.xml",
                          {});
        juce::FileOutputStream out (file.getFile());
        return out.openedOk() && builder.writeToStream (out, nullptr);
    }();
    juce::ignoreUnused (written);
    return file.getFile();
}
} // namespace

// Times in ns, as the comparison table prints them. Listing a 200 MB project: the scan for channel entries and their
// decoding.
static void BM_CubaseScan (benchmark::State& state)
{
    const auto& file = bigCubaseProject();
    ReadOptions options;
    // Only the tracks are asked for, so the time is that of a listing and not of a full read.
    options.mode = ReadOptions::listTracks;

    for (auto _ : state)
    {
        auto result = CubaseProjectReader::read (file.data(), file.size(), options);
        benchmark::DoNotOptimize (result.project.tracks.size());
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)file.size());
}
BENCHMARK (BM_CubaseScan);

// The same bytes searched for the channel marker with the C library's memmem alone.
static void BM_CubaseScanMemmem (benchmark::State& state)
{
    const auto& file = bigCubaseProject();

    for (auto _ : state)
    {
        int hits = 0;
        const char* at = file.data();
        const char* end = file.data() + file.size();
        // The length of 15 takes in the zero after the 14 letters, so longer words that begin the
        // same way do not count.
        while (const auto* found = static_cast<const char*> (memmem (at, (size_t)(end - at), "VST Multitrack", 15)))
        {
            ++hits;
            // Going on one byte after a hit is enough to avoid finding the same marker again.
            at = found + 1;
        }
        benchmark::DoNotOptimize (hits);
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)file.size());
}
BENCHMARK (BM_CubaseScanMemmem);

// Listing a song with a 50 MB mixer: the zip, the safe parse and the channels.
static void BM_StudioSongRead (benchmark::State& state)
{
    const auto& file = bigSong();
    ReadOptions options;
    options.mode = ReadOptions::listTracks;

    for (auto _ : state)
    {
        auto result = StudioProSongReader::readFile (file, options);
        if (!result.ok)
        {
            state.SkipWithError (result.error.toRawUTF8());
            // Google Benchmark accepts leaving the loop early only after SkipWithError, so the
            // order of these two matters.
            break;
        }
        benchmark::DoNotOptimize (result.project.tracks.size());
    }
}
BENCHMARK (BM_StudioSongRead);

// Python's zipfile and xml.etree over the same song, timed inside Python so that its start is left out.
static void BM_StudioSongReadPython (benchmark::State& state)
{
    const auto& file = bigSong();
    const char* const script = "import sys, time, zipfile, xml.etree.ElementTree as ET\n"
                               "t = time.perf_counter()\n"
                               "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                               "    root = ET.fromstring(z.read('Devices/audiomixer.xml'))\n"
                               "print(time.perf_counter() - t)\n";

    for (auto _ : state)
    {
        juce::ChildProcess python;
        // The arguments go in as a list without a shell, so a path with spaces stays whole and
        // reaches the script as sys.argv[1].
        if (!python.start (juce::StringArray{"/usr/bin/python3", "-c", script, file.getFullPathName()}))
        {
            state.SkipWithError ("python3 did not start");
            break;
        }
        const auto output = python.readAllProcessOutput().trim();
        const auto seconds = output.getDoubleValue();
        // A failed run prints no time; without this check the loop would never reach its minimum.
        if (!(seconds > 0.0))
        {
            // JUCE collects the error output too by default, so Python's own message becomes the
            // reason shown.
            state.SkipWithError (output.toRawUTF8());
            break;
        }
        state.SetIterationTime (seconds);
    }
}
BENCHMARK (BM_StudioSongReadPython)->UseManualTime();

namespace
{
[[maybe_unused]] const int comparisonsAdded = []
{
    using quorlin::tolven::bench::addComparison;
    addComparison ({"BM_CubaseScan", "BM_CubaseScanMemmem", "decodes every channel entry it finds"});
    // UseManualTime adds "/manual_time" to the benchmark's name, so the pair must carry it or the
    // table would not find the time.
    addComparison ({"BM_StudioSongRead", "BM_StudioSongReadPython/manual_time",
                    "refuses entities and deep nesting before JUCE's parse, and reads the channels"});
    return 0;
}();
} // namespace
