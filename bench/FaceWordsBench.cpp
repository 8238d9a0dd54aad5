#include "bench/FrameShare.h"
#include "ui/words/PluginChoiceMenu.h"

#include <algorithm>

using namespace quorlin::tolven;

namespace
{
// Installed plug-ins with makers and categories spread as a large library has them.
std::vector<SwapPlugin> installedPlugins (int count)
{
    static const char* const makers[] = {"FabFilter", "Valhalla", "", "Waves", "Soundtoys", "u-he", "Acme"};
    static const char* const words[] = {"Pro-C", "Room", "Delay", "Glue Comp", "Echo Boy", "Satin", "Limit", "Gate"};
    static const char* const categories[] = {"Fx|Dynamics", "Fx|Reverb", "Fx|Delay", "Fx", "Instrument|Synth"};
    std::vector<SwapPlugin> plugins;
    for (int i = 0; i < count; ++i)
        plugins.push_back ({juce::String::toHexString (i).paddedLeft ('0', 32),
                            juce::String (words[i % 8]) + " " + juce::String (i % 97), makers[i % 7],
                            categories[i % 5]});
    return plugins;
}

void pluginMenu (benchmark::State& state)
{
    const auto plugins = installedPlugins ((int)state.range (0));
    for (auto _ : state)
    {
        const auto shortList = pluginsForKind (4, plugins, {plugins[3].key}, 3);
        benchmark::DoNotOptimize (pluginChoiceMenu (4, plugins, shortList, "Compressor", plugins[3].name));
    }
}

// The plain sort the menu's three orders are measured beside.
void plainSortOfTheSameList (benchmark::State& state)
{
    const auto plugins = installedPlugins ((int)state.range (0));
    for (auto _ : state)
    {
        auto sorted = plugins;
        std::stable_sort (sorted.begin(), sorted.end(),
                          [] (const SwapPlugin& a, const SwapPlugin& b) { return a.name < b.name; });
        benchmark::DoNotOptimize (sorted);
    }
}
} // namespace

BENCHMARK (pluginMenu)->Arg (500)->Arg (5000)->Unit (benchmark::kMillisecond);
BENCHMARK (plainSortOfTheSameList)->Arg (500)->Arg (5000)->Unit (benchmark::kMillisecond);
