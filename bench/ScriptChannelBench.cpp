#include "links/scripts/ScriptChannels.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quorlin::tolven;

namespace
{
// The REAPER link reads "reaper.json" at every tick while connected (every 50 ms). A file that
// did not change must cost little even at the largest size the channel reads: the whole text is
// read and compared before anything is parsed.
constexpr double tickSeconds = 0.050;

void fileChannelReceiveUnchanged (benchmark::State& state)
{
    const auto root = juce::File::createTempFile ("reaper-bench");
    const auto folder = root.getChildFile ("REAPER/Scripts/Quorlin/tolven-link");
    folder.createDirectory();

    // Just under 4 MiB, one track object after another, as a large project's state.
    juce::MemoryOutputStream tracks;
    for (int i = 0; tracks.getDataSize() < 4150000; ++i)
        tracks << (i == 0 ? "" : ",") << R"({"index":)" << i << R"(,"name":"Track )" << i
               << R"(","armed":false,"in_type":"Ext. In","in_cat":"external","in_ch":"1","monitor":"auto"})";
    const auto text = R"({"run":"r1","messages":[],"state":{"event":"tolven_tracks","serial":1,"tracks":[)" +
                      tracks.toString() + "]}}";
    folder.getChildFile ("reaper.json").replaceWithText (text);

    auto channel = makeFileChannel (folder);
    juce::String error;
    channel->open (error);
    std::vector<juce::var> messages;
    channel->receive (messages); // the first read takes the text

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        messages.clear();
        channel->receive (messages);
        benchmark::DoNotOptimize (messages);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["tick_percent"] = 100.0 * elapsed.count() / double (state.iterations()) / tickSeconds;
    state.counters["file_bytes"] = (double)folder.getChildFile ("reaper.json").getSize();
    root.deleteRecursively();
}
} // namespace

BENCHMARK (fileChannelReceiveUnchanged)->Unit (benchmark::kMillisecond);
