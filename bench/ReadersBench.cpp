/*
 * Times the REAPER and Live Set readers on large input and sets the Live Set figures beside a
 * plain inflate of the same bytes. Input is either made in memory from fixed seeds or, for the
 * packed Set, loaded from a real file. It is cached in function statics, so the first benchmark to
 * ask for it pays for it before its timed loop and later ones share it. The Set reader is given
 * both plain XML, from a stream that makes it on the fly, and gzip-packed bytes. The comparisons
 * are registered during static initialization and refer to benchmarks by name, so a renamed
 * benchmark or a changed argument must be changed there too.
 */
#include "bench/BenchComparisons.h"
#include "readers/LiveSetReader.h"
#include "readers/ReaperProjectReader.h"
#include "readers/XmlTagReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/resource.h>

using namespace quorlin::tolven;

namespace
{
// A REAPER project of about the size asked: tracks of two VST3 plug-ins with Base64 states.
std::string reaperProjectOf (size_t bytes)
{
    // One line of 128 characters serves every plug-in state. The fixed seed makes it the same in
    // each run, and 128 is a multiple of 4, so each line is whole Base64 without padding and
    // decodes to 96 bytes.
    std::string line;
    juce::Random random (7);
    const auto alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 128; ++i)
        line += alphabet[random.nextInt (64)];

    std::string text = "<REAPER_PROJECT 0.1 \"7.0\" 1\n  TEMPO 120 4 4\n";
    // The size is tested only before a track is begun, so the text ends past the size asked by up
    // to one track, and a size the header already reaches gives a project without tracks. With
    // some 110 KB a track, 100 MB takes a little over 900 of them.
    for (int track = 0; text.size() < bytes; ++track)
    {
        text += "  <TRACK {" + std::to_string (track) + "}\n    NAME \"Track " + std::to_string (track) +
                "\"\n    VOLPAN 1 0 -1 -1 1\n    REC 0 0 1 0 0 0 0 0\n    <FXCHAIN\n";
        for (int plugin = 0; plugin < 2; ++plugin)
        {
            text += "      <VST \"VST3: Gain (Maker)\" gain.vst3 0 \"\" 1{0123456789ABCDEF0123456789ABCDEF} \"\"\n";
            // 400 lines of 96 decoded bytes make a state of 38,400 bytes for each plug-in.
            for (int i = 0; i < 400; ++i)
                text += "        " + line + "\n";
            text += "      >\n";
        }
        text += "    >\n  >\n";
    }
    return text + ">\n";
}

// A Live Set made as it is read, never held whole: one track named Big whose plug-in holds the
// asked amount of hex state, then a small track named Small.
class GeneratedSet final : public juce::InputStream
{
public:
    explicit GeneratedSet (juce::int64 hexBytes)
    {
        head = "<?xml version=\"1.0\"?><Ableton Creator=\"Bench\"><LiveSet><Tracks><AudioTrack Id=\"1\"><Name>"
               "<EffectiveName Value=\"Big\"/></Name><DeviceChain><DeviceChain><Devices><PluginDevice Id=\"2\">"
               "<PluginDesc><Vst3PluginInfo><Uid><Fields.0 Value=\"1\"/><Fields.1 Value=\"2\"/><Fields.2 Value=\"3\"/>"
               "<Fields.3 Value=\"4\"/></Uid><Preset><Vst3Preset><ProcessorState>";
        tail =
            "</ProcessorState></Vst3Preset></Preset></Vst3PluginInfo></PluginDesc></PluginDevice></Devices>"
            "</DeviceChain></DeviceChain></AudioTrack><AudioTrack Id=\"3\"><Name><EffectiveName Value=\"Small\"/>"
            "</Name><DeviceChain><DeviceChain><Devices><Reverb Id=\"4\"><Decay><Manual Value=\"1\"/></Decay></Reverb>"
            "</Devices></DeviceChain></DeviceChain></AudioTrack></Tracks></LiveSet></Ableton>";
        // Counts the characters between head and tail, line breaks included: of each 81, 80 are
        // hex digits and one is a newline.
        hex = hexBytes;
        total = (juce::int64)head.size() + hex + (juce::int64)tail.size();
    }

    // Works out each character from the position alone, so nothing is buffered and a seek back
    // gives the same characters again. Returns fewer than asked only when the end is reached, and
    // 0 from then on.
    int read (void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*> (destination);
        int written = 0;

        while (written < maxBytes && position < total)
        {
            // Three ranges follow one another: head, hex, tail. In the hex range the offset from
            // the head's end sets the line breaks, so offsets 80, 161 and so on are newlines. The
            // digit steps by 7 modulo 16, which runs through all 16 digits before it repeats, as 7
            // and 16 share no factor.
            const auto headSize = (juce::int64)head.size();
            char c;
            if (position < headSize)
                c = head[(size_t)position];
            else if (position < headSize + hex)
                c = (position - headSize) % 81 == 80 ? '\n' : "0123456789ABCDEF"[(position * 7) & 15];
            else
                c = tail[(size_t)(position - headSize - hex)];
            out[written++] = c;
            ++position;
        }

        return written;
    }

    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return position >= total; }
    juce::int64 getPosition() override { return position; }
    // A target outside the stream is clamped to its start or end and still reported as a success.
    bool setPosition (juce::int64 to) override
    {
        position = juce::jlimit ((juce::int64)0, total, to);
        return true;
    }

private:
    std::string head, tail;
    // total stays head, hex and tail added up, and position stays within 0 and total; read relies
    // on both when it picks the range and indexes into head or tail.
    juce::int64 hex = 0, total = 0, position = 0;
};

// A Live Set laid out as Live writes one, gzip-packed: tracks of routings, a mixer and stock
// devices whose parameters each hold their automation, range and target elements, indented with
// tabs, until the unpacked text reaches the size asked.
class LikeLiveWrites
{
public:
    // Builds the whole text at once, and packed can then be called any number of times. The size
    // is tested between tracks, so the text passes the size asked by the rest of the last track
    // and the closing master part. nextId and random are declared further down but already hold
    // their starting values here.
    explicit LikeLiveWrites (size_t bytes)
    {
        line (0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        line (0, "<Ableton MajorVersion=\"5\" MinorVersion=\"10.0_377\" Creator=\"Ableton Live 10.1.7\">");
        line (1, "<LiveSet>");
        line (2, "<Tracks>");
        for (int track = 0; text.size() < bytes; ++track)
            addTrack (track);
        line (2, "</Tracks>");
        line (2, "<MasterTrack>");
        line (3, "<Name>");
        line (4, "<EffectiveName Value=\"Master\" />");
        line (4, "<UserName Value=\"\" />");
        line (3, "</Name>");
        line (3, "<DeviceChain>");
        line (4, "<Mixer>");
        parameter (5, "Tempo", "120");
        line (4, "</Mixer>");
        line (3, "</DeviceChain>");
        line (2, "</MasterTrack>");
        line (1, "</LiveSet>");
        line (0, "</Ableton>");
    }

    juce::MemoryBlock packed() const
    {
        juce::MemoryOutputStream out;
        {
            // The compressor writes the end of the gzip stream when it is destroyed, so this inner
            // scope must close before the block is taken from out; otherwise the packed Set would
            // be cut short.
            juce::GZIPCompressorOutputStream zip (out, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
            zip.write (text.data(), text.size());
        }
        return out.getMemoryBlock();
    }

    // Serves as the output and as the gauge of the constructor's loop, which reads its size to
    // decide whether another track is due.
    std::string text;

private:
    // The indent must not be negative, since the cast would turn it into a huge count of tabs.
    void line (int indent, const std::string& content)
    {
        text.append ((size_t)indent, '\t');
        text += content;
        text += '\n';
    }

    // The value goes in unescaped, so callers must pass text without quotes, angle brackets or
    // ampersands.
    void value (int indent, const char* name, const std::string& v)
    {
        line (indent, std::string ("<") + name + " Value=\"" + v + "\" />");
    }

    // One parameter becomes some twenty lines of which only Manual and the automation event carry
    // v. Each call uses up three new ids: the event's and the two targets'.
    void parameter (int indent, const std::string& name, const std::string& v)
    {
        line (indent, "<" + name + ">");
        value (indent + 1, "LomId", "0");
        line (indent + 1, "<ArrangerAutomation>");
        line (indent + 2, "<Events>");
        // Both calls draw from the same generator, and C++ leaves their order open, so the text
        // repeats from run to run of one build but may differ between compilers.
        line (indent + 3,
              "<FloatEvent Id=\"" + nextIdText() + "\" Time=\"" + randomValue() + "\" Value=\"" + v + "\" />");
        line (indent + 2, "</Events>");
        line (indent + 1, "</ArrangerAutomation>");
        value (indent + 1, "Manual", v);
        line (indent + 1, "<MidiControllerRange>");
        value (indent + 2, "Min", "0");
        value (indent + 2, "Max", randomValue());
        line (indent + 1, "</MidiControllerRange>");
        line (indent + 1, "<AutomationTarget Id=\"" + nextIdText() + "\">");
        value (indent + 2, "LockEnvelope", "0");
        line (indent + 1, "</AutomationTarget>");
        line (indent + 1, "<ModulationTarget Id=\"" + nextIdText() + "\">");
        value (indent + 2, "LockEnvelope", "0");
        line (indent + 1, "</ModulationTarget>");
        line (indent, "</" + name + ">");
    }

    void routing (int indent, const char* name, const char* target, const char* upper)
    {
        line (indent, std::string ("<") + name + ">");
        value (indent + 1, "Target", target);
        value (indent + 1, "UpperDisplayString", upper);
        value (indent + 1, "LowerDisplayString", "");
        line (indent, std::string ("</") + name + ">");
    }

    // Writes one parameter more than asked, as each device also has its On switch: Eq8 with 24
    // holds 25.
    void device (int indent, const char* className, int parameters)
    {
        line (indent, std::string ("<") + className + " Id=\"" + nextIdText() + "\">");
        value (indent + 1, "LomId", "0");
        value (indent + 1, "IsExpanded", "true");
        parameter (indent + 1, "On", "true");
        value (indent + 1, "UserName", "");
        value (indent + 1, "Annotation", "");
        for (int i = 0; i < parameters; ++i)
            parameter (indent + 1, "Parameter" + std::to_string (i), randomValue());
        line (indent, std::string ("</") + className + ">");
    }

    // A track holds 69 parameters: 6 in the mixer and 25, 17 and 21 in the three devices. They
    // make up most of its text, so changing these counts changes how many tracks fit into the size
    // asked.
    void addTrack (int track)
    {
        line (3, "<AudioTrack Id=\"" + std::to_string (track) + "\">");
        value (4, "LomId", "0");
        line (4, "<Name>");
        // Names count from 1 while the ids count from 0, so the track with Id 0 is called 1-Audio.
        value (5, "EffectiveName", std::to_string (track + 1) + "-Audio");
        value (5, "UserName", "");
        value (5, "Annotation", "");
        line (4, "</Name>");
        value (4, "ColorIndex", std::to_string (track % 60));
        value (4, "TrackGroupId", "-1");
        line (4, "<DeviceChain>");
        routing (5, "AudioInputRouting", "AudioIn/External/S0", "Ext. In");
        routing (5, "MidiInputRouting", "MidiIn/External.All/-1", "Ext: All Ins");
        routing (5, "AudioOutputRouting", "AudioOut/Master", "Master");
        routing (5, "MidiOutputRouting", "MidiOut/None", "None");
        line (5, "<Mixer>");
        for (const auto* name : {"On", "Volume", "Pan", "Speaker", "SplitStereoPanL", "SplitStereoPanR"})
            parameter (6, name, randomValue());
        line (5, "</Mixer>");
        line (5, "<DeviceChain>");
        line (6, "<Devices>");
        device (7, "Eq8", 24);
        device (7, "Compressor2", 16);
        device (7, "Reverb", 20);
        line (6, "</Devices>");
        line (5, "</DeviceChain>");
        line (5, "<ClipSlotList>");
        for (int slot = 0; slot < 8; ++slot)
        {
            // The inner element has the same name as the outer one, so a reader can tell their
            // closing tags apart only by depth.
            line (6, "<ClipSlot Id=\"" + std::to_string (slot) + "\">");
            value (7, "LomId", "0");
            line (7, "<ClipSlot>");
            line (8, "<Value />");
            line (7, "</ClipSlot>");
            value (7, "HasStop", "true");
            line (6, "</ClipSlot>");
        }
        line (5, "</ClipSlotList>");
        line (4, "</DeviceChain>");
        line (3, "</AudioTrack>");
    }

    // Values and ids as varied as a real Set's, so that it packs about as tightly.
    std::string randomValue() { return juce::String (random.nextDouble() * 20.0, 7).toStdString(); }
    std::string nextIdText()
    {
        // The step is 1 to 40, so ids rise strictly and none is given out twice; the first lies
        // between 101 and 140.
        nextId += 1 + random.nextInt (40);
        return std::to_string (nextId);
    }

    int nextId = 100;
    juce::Random random{77};
};

// The largest real Live Set in the shared folder of real files beside the checkout, if there is one.
juce::File largestRealSet()
{
    // Climbs from the source folder towards the root, which JUCE reports as its own parent; that
    // ends the loop, with the root itself not searched.
    for (auto folder = juce::File (HALVERIN_SOURCE_FOLDER); folder.getParentDirectory() != folder;
         folder = folder.getParentDirectory())
    {
        const auto live = folder.getChildFile ("shared/realdata/live");

        if (!live.isDirectory())
            continue;

        // The nearest folder found decides, even when it holds no Set: the result is then an empty
        // File and the climb does not go on. Subfolders are not searched, and of two files of
        // equal size the first one found stays.
        juce::File largest;
        for (const auto& set : live.findChildFiles (juce::File::findFiles, false, "*.als"))
            if (set.getSize() > largest.getSize())
                largest = set;

        return largest;
    }

    return {};
}

// The Set to measure: the file HALVERIN_BENCH_LIVE_SET names, else the largest real one, else the made one.
const juce::MemoryBlock& packedSet()
{
    // An empty variable counts as unset. The choice is made once, on the first call, and holds for
    // the whole process, so all benchmarks that compare with one another measure the same Set.
    // juce::File expects an absolute path here.
    const auto* named = std::getenv ("HALVERIN_BENCH_LIVE_SET");
    static const auto real = named != nullptr && *named != 0 ? juce::File (named) : largestRealSet();

    // When the variable names a file that doesn't exist, the made Set is used, not the largest
    // real one.
    if (real.existsAsFile())
    {
        static const auto file = []
        {
            juce::MemoryBlock bytes;
            real.loadFileAsData (bytes);
            std::printf ("The Live Set %s packs into %zu bytes.\n", real.getFullPathName().toRawUTF8(),
                         bytes.getSize());
            return bytes;
        }();
        return file;
    }

    // Made only when no real file is found. The unpacked text goes away with the temporary, and
    // just the packed bytes are kept.
    static const auto packed = []
    {
        auto bytes = LikeLiveWrites (6'800'000).packed();
        std::printf ("The Live Set of 6.8 MB packs into %zu bytes.\n", bytes.getSize());
        return bytes;
    }();
    return packed;
}

// The highest resident size the process has reached so far, a mark that never falls. Linux gives
// ru_maxrss in kilobytes, hence the single division; other platforms may use another unit.
double peakResidentMegabytes()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return (double)usage.ru_maxrss / 1024.0;
}
} // namespace

// A 100 MB project: listing reads no state, reading every track decodes all of them.
static void readReaperProject (benchmark::State& state)
{
    // Static because the library calls this function several times, for each argument and while it
    // settles on an iteration count; the 100 MB are made just once, before the timed loop.
    static const auto text = reaperProjectOf ((size_t)100 * 1024 * 1024);
    ReadOptions options;
    options.mode = (int)state.range (0);

    for (auto _ : state)
    {
        auto result = ReaperProjectReader::read (text.data(), text.size(), options);
        benchmark::DoNotOptimize (result.ok);
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK (readReaperProject)
    ->Arg (ReadOptions::listTracks)
    ->Arg (ReadOptions::readEveryTrack)
    ->Unit (benchmark::kMillisecond);

// A Set whose big state belongs to a track that is not asked: its hex streams past undecoded,
// so the peak memory must not grow with it.
static void readLiveSetPastItsState (benchmark::State& state)
{
    const auto hexBytes = state.range (0) * 1024 * 1024;
    ReadOptions options;
    options.trackName = "Small";
    // The mark covers the whole process, so the counter shows how far this run raised it above
    // everything that ran earlier. The arguments go upwards so that a larger Set can still show
    // its growth after a smaller one.
    const auto peakBefore = peakResidentMegabytes();

    for (auto _ : state)
    {
        // A stream is used up by one read and handed over to the reader, so each iteration makes
        // its own. That is cheap, as only the head and tail are real text.
        auto result = LiveSetChainReader::readBytes (std::make_unique<GeneratedSet> (hexBytes), options);
        benchmark::DoNotOptimize (result.ok);
    }

    // Counts the hex alone; the head and tail are too small to matter.
    state.SetBytesProcessed ((int64_t)state.iterations() * hexBytes);
    state.counters["peak_growth_MB"] = peakResidentMegabytes() - peakBefore;
}
BENCHMARK (readLiveSetPastItsState)->Arg (10)->Arg (25)->Arg (50)->Unit (benchmark::kMillisecond);

// The same Set asked for its big track: the hex is decoded as it streams.
static void readLiveSetState (benchmark::State& state)
{
    const auto hexBytes = state.range (0) * 1024 * 1024;
    ReadOptions options;
    // Must match the name in GeneratedSet's head. Beside readLiveSetPastItsState/50, which streams
    // the same Set, the figure shows what asking for the state costs.
    options.trackName = "Big";

    for (auto _ : state)
    {
        auto result = LiveSetChainReader::readBytes (std::make_unique<GeneratedSet> (hexBytes), options);
        benchmark::DoNotOptimize (result.ok);
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * hexBytes);
}
BENCHMARK (readLiveSetState)->Arg (50)->Unit (benchmark::kMillisecond);

// The Live Set reader beside a plain inflate of the same packed Set: what the reader adds to
// the unpacking it can't avoid. Every track read in full, and only the last one asked for.
// The table compares clock times, not the thread's processor time: the reader inflates on a
// second thread.
static void liveSetInflateOnly (benchmark::State& state)
{
    const auto& packed = packedSet();
    std::vector<char> buffer (64 * 1024);

    for (auto _ : state)
    {
        // The decompressor deletes the inner stream, as the flag true asks. That stream reads
        // packed in place without a copy, which holds because packedSet returns a static.
        juce::GZIPDecompressorInputStream inflate (new juce::MemoryInputStream (packed, false), true,
                                                   juce::GZIPDecompressorInputStream::gzipFormat);
        juce::int64 total = 0;
        for (int got; (got = inflate.read (buffer.data(), (int)buffer.size())) > 0;)
            total += got;
        benchmark::DoNotOptimize (total);
    }
}
BENCHMARK (liveSetInflateOnly)->Unit (benchmark::kMillisecond);

// The tags alone, from the unpacked Set in memory: the XML reader's share of the Set reader.
static void liveSetTagsOnly (benchmark::State& state)
{
    juce::MemoryBlock text;
    {
        // The scope matters: the output stream trims text to the size really written only when it
        // is destroyed, and the loop below must not see the spare room at its end.
        juce::GZIPDecompressorInputStream inflate (new juce::MemoryInputStream (packedSet(), false), true,
                                                   juce::GZIPDecompressorInputStream::gzipFormat);
        juce::MemoryOutputStream out (text, false);
        out.writeFromInputStream (inflate, -1);
    }

    for (auto _ : state)
    {
        juce::MemoryInputStream in (text, false);
        XmlTagReader reader (in);
        int tags = 0;
        // Opened and closed tags are both counted; any other answer, be it the end or an error,
        // stops the walk.
        for (int answer;
             (answer = reader.readXmlTag()) == XmlTagReader::elementOpened || answer == XmlTagReader::elementClosed;)
            ++tags;
        benchmark::DoNotOptimize (tags);
    }
}
BENCHMARK (liveSetTagsOnly)->Unit (benchmark::kMillisecond);

// The reader gets the packed bytes and unpacks them itself, so its time includes the work
// liveSetInflateOnly measures, and the ratio of the two shows what reading adds.
static void liveSetReadEveryTrack (benchmark::State& state)
{
    const auto& packed = packedSet();
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;

    for (auto _ : state)
    {
        auto result =
            LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (packed, false), options);
        benchmark::DoNotOptimize (result.ok);
    }
}
BENCHMARK (liveSetReadEveryTrack)->Unit (benchmark::kMillisecond);

static void liveSetReadPastItsTracks (benchmark::State& state)
{
    const auto& packed = packedSet();
    ReadOptions options;
    // In the made Set this names the master track, which is written after all the others, so the
    // reader has to pass every audio track to reach it.
    options.trackName = "Master";

    for (auto _ : state)
    {
        auto result =
            LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (packed, false), options);
        benchmark::DoNotOptimize (result.ok);
    }
}
BENCHMARK (liveSetReadPastItsTracks)->Unit (benchmark::kMillisecond);

namespace
{
// The constants exist for their initializers, which run the registration. The names must equal the
// registered benchmark names; these take no argument and so have no suffix.
const int everyTrackComparison = quorlin::tolven::bench::addComparison (
    {"liveSetReadEveryTrack", "liveSetInflateOnly",
     "the reader walks every tag of the unpacked Set and keeps each stock device's values"});
const int pastTracksComparison = quorlin::tolven::bench::addComparison (
    {"liveSetReadPastItsTracks", "liveSetInflateOnly", "the reader walks every tag of the unpacked Set"});
const int tagsComparison = quorlin::tolven::bench::addComparison (
    {"liveSetTagsOnly", "liveSetInflateOnly", "the tags of the unpacked Set, without the Set reader or the inflate"});
} // namespace

namespace
{
// The limit the refusal is timed at: the reader's own lies far above real Sets.
constexpr juce::int64 benchSetLimit = (juce::int64)128 * 1024 * 1024;

// A small packed Set that unpacks past the reader's limit: blanks (the cheapest walk), or tracks
// without end (a walk of tags).
const juce::MemoryBlock& packedPastTheLimit (bool tags)
{
    // An empty block marks a Set not made yet. References into a std::map stay valid when the
    // other kind is added, so both benchmarks can keep theirs.
    static std::map<bool, juce::MemoryBlock> made;
    auto& bytes = made[tags];
    if (bytes.isEmpty())
    {
        // The order of these two is needed: zip is destroyed first and writes the end of the gzip
        // stream into out, and only then does out trim bytes to its final size.
        juce::MemoryOutputStream out (bytes, false);
        juce::GZIPCompressorOutputStream zip (out, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        const std::string head = "<?xml version=\"1.0\"?><Ableton Creator=\"Bench\"><LiveSet><Tracks>";
        zip.write (head.data(), head.size());
        std::string piece;
        while (piece.size() < (1 << 20))
            piece += tags ? "<AudioTrack Id=\"1\"><Name><EffectiveName Value=\"Take\"/></Name></AudioTrack>\n"
                          : std::string (4096, ' ');
        // The test allows equality, so the text always ends past the limit: with blanks a piece is
        // exactly 1 MiB, and 129 of them are written against a limit of 128 MiB.
        for (juce::int64 written = 0; written <= benchSetLimit; written += (juce::int64)piece.size())
            zip.write (piece.data(), piece.size());
        // 29 is the length of the closing tags without the terminating null.
        zip.write ("</Tracks></LiveSet></Ableton>", 29);
    }
    return bytes;
}
} // namespace

// The refusal of a Set past the limit, beside inflating as much as the limit lets through:
// what finding out costs over the unpacking alone.
static void liveSetPastTheLimit (benchmark::State& state)
{
    const auto& packed = packedPastTheLimit (state.range (0) != 0);
    for (auto _ : state)
    {
        auto result = LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (packed, false), {},
                                                     benchSetLimit);
        // Only a refusal is worth timing here; a result that is ok means the limit did not take
        // effect, and the benchmark reports an error in place of a time.
        if (result.ok)
            state.SkipWithError ("a Set past the limit was read");
        benchmark::DoNotOptimize (result.ok);
    }
}
BENCHMARK (liveSetPastTheLimit)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void liveSetInflateToTheLimit (benchmark::State& state)
{
    const auto& packed = packedPastTheLimit (state.range (0) != 0);
    std::vector<char> buffer (64 * 1024);
    for (auto _ : state)
    {
        juce::GZIPDecompressorInputStream inflate (new juce::MemoryInputStream (packed, false), true,
                                                   juce::GZIPDecompressorInputStream::gzipFormat);
        juce::int64 total = 0;
        // Stops at the first total above the limit, not at the end of the Set. With full reads of
        // 64 KiB, 2048 of them reach exactly 128 MiB, which still passes the test, so one more
        // follows.
        for (int got; total <= benchSetLimit && (got = inflate.read (buffer.data(), (int)buffer.size())) > 0;)
            total += got;
        benchmark::DoNotOptimize (total);
    }
}
BENCHMARK (liveSetInflateToTheLimit)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

namespace
{
// The suffix is the benchmark's argument: 1 selects the Set of tracks and 0 the one of blanks.
// Both sides of a pair need the same suffix, or they would measure different bytes.
const int pastTheLimitComparison = quorlin::tolven::bench::addComparison (
    {"liveSetPastTheLimit/1", "liveSetInflateToTheLimit/1",
     "a packed Set of tracks past the limit: the refusal beside the unpacking up to the limit"});
const int blanksPastTheLimitComparison = quorlin::tolven::bench::addComparison (
    {"liveSetPastTheLimit/0", "liveSetInflateToTheLimit/0",
     "a packed Set of blanks past the limit: the refusal beside the unpacking up to the limit"});
} // namespace
