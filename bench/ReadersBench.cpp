#include "readers/LiveSetReader.h"
#include "readers/ReaperProjectReader.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace quorlin::tolven;

namespace
{
// A REAPER project of about the size asked: tracks of two VST3 plug-ins with Base64 states.
std::string reaperProjectOf (size_t bytes)
{
    std::string line;
    juce::Random random (7);
    const auto alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 128; ++i)
        line += alphabet[random.nextInt (64)];

    std::string text = "<REAPER_PROJECT 0.1 \"7.0\" 1\n  TEMPO 120 4 4\n";
    for (int track = 0; text.size() < bytes; ++track)
    {
        text += "  <TRACK {" + std::to_string (track) + "}\n    NAME \"Track " + std::to_string (track) +
                "\"\n    VOLPAN 1 0 -1 -1 1\n    REC 0 0 1 0 0 0 0 0\n    <FXCHAIN\n";
        for (int plugin = 0; plugin < 2; ++plugin)
        {
            text += "      <VST \"VST3: Gain (Maker)\" gain.vst3 0 \"\" 1{0123456789ABCDEF0123456789ABCDEF} \"\"\n";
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
        hex = hexBytes;
        total = (juce::int64)head.size() + hex + (juce::int64)tail.size();
    }

    int read (void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*> (destination);
        int written = 0;

        while (written < maxBytes && position < total)
        {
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
    bool setPosition (juce::int64 to) override
    {
        position = juce::jlimit ((juce::int64)0, total, to);
        return true;
    }

private:
    std::string head, tail;
    juce::int64 hex = 0, total = 0, position = 0;
};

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
    const auto peakBefore = peakResidentMegabytes();

    for (auto _ : state)
    {
        auto result = LiveSetChainReader::readBytes (std::make_unique<GeneratedSet> (hexBytes), options);
        benchmark::DoNotOptimize (result.ok);
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * hexBytes);
    state.counters["peak_growth_MB"] = peakResidentMegabytes() - peakBefore;
}
BENCHMARK (readLiveSetPastItsState)->Arg (10)->Arg (25)->Arg (50)->Unit (benchmark::kMillisecond);

// The same Set asked for its big track: the hex is decoded as it streams.
static void readLiveSetState (benchmark::State& state)
{
    const auto hexBytes = state.range (0) * 1024 * 1024;
    ReadOptions options;
    options.trackName = "Big";

    for (auto _ : state)
    {
        auto result = LiveSetChainReader::readBytes (std::make_unique<GeneratedSet> (hexBytes), options);
        benchmark::DoNotOptimize (result.ok);
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * hexBytes);
}
BENCHMARK (readLiveSetState)->Arg (50)->Unit (benchmark::kMillisecond);
