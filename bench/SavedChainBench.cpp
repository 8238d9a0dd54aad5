#include "bench/FrameShare.h"
#include "ui/sharedwords/SavedChainDiff.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
// The session and the follower hold each reported track against its saved chain on every
// report, between the controller's refreshes of the window, one every 100 ms: each figure is the
// per cent of one refresh that one comparison takes.
constexpr double refreshSeconds = 0.1;

// A saved chain of n plug-ins and Live devices, and a report of the same devices with the last
// two swapped and one more added, so the comparison walks its whole slow path.
struct Compared
{
    TrackChain saved;
    std::vector<LiveDevice> reported;

    explicit Compared (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const bool plugIn = i % 3 != 0;
            ChainDevice device;
            device.name = (plugIn ? "Plug-in " : "Glue ") + juce::String (i);
            device.kind = plugIn ? kindVst3 : kindDawDevice;
            device.kindTag = plugIn ? juce::String() : juce::String ("GlueCompressor");
            saved.devices.push_back (device);

            LiveDevice told;
            told.name = device.name;
            told.className = plugIn ? juce::String ("PluginDevice") : juce::String ("GlueCompressor");
            reported.push_back (told);
        }

        if (n >= 2)
            std::swap (reported[(size_t)n - 1], reported[(size_t)n - 2]);

        LiveDevice added;
        added.name = "Added";
        added.className = "PluginDevice";
        reported.push_back (added);
    }
};

void savedChainComparison (benchmark::State& state)
{
    const Compared compared ((int)state.range (0));
    bench::measureShareOf (state, refreshSeconds, "refresh_percent", 100.0,
                           [&compared]
                           {
                               auto diff = compareWithSavedChain (compared.saved, compared.reported);
                               benchmark::DoNotOptimize (diff);
                           });
}
} // namespace

BENCHMARK (savedChainComparison)->Arg (16)->Arg (128)->Arg (1024);
