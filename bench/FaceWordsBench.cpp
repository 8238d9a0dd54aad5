/*
 * Times two builds of words for the face: the plug-in choice menu over a large library, and the
 * status rows of several playing tracks. installedPlugins and playingTracks make the inputs from
 * plain counters before the timing starts, so each run with the same arguments gets the same data.
 * The menu is read beside a plain stable sort of the same list, and the status rows are printed as
 * a share of a refresh period.
 */
#include "bench/FrameShare.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/sharedwords/PluginChoiceMenu.h"

#include <algorithm>

using namespace quorlin::tolven;

namespace
{
// Installed plug-ins with makers and categories spread as a large library has them.
std::vector<SwapPlugin> installedPlugins (int count)
{
    // The lengths 7, 8 and 5 and the 97 below share no factor, so makers, words, categories and
    // numbers don't move in step. A name comes back after 8 * 97 = 776 entries: 500 plug-ins all
    // have different names, while 5000 hold repeats. One maker is empty on purpose of the mix, at
    // every seventh entry.
    static const char* const makers[] = {"FabFilter", "Valhalla", "", "Waves", "Soundtoys", "u-he", "Acme"};
    static const char* const words[] = {"Pro-C", "Room", "Delay", "Glue Comp", "Echo Boy", "Satin", "Limit", "Gate"};
    static const char* const categories[] = {"Fx|Dynamics", "Fx|Reverb", "Fx|Delay", "Fx", "Instrument|Synth"};
    std::vector<SwapPlugin> plugins;
    // The index in hex, padded with zeros to 32 digits, differs for each entry: 255 ends in "ff".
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
        // Entry 3 is used as the chosen plug-in here and in the next call, so the count must be at
        // least 4. The short list and the menu built from it are timed together.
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
        // A fresh copy each pass, since sorting in place would hand later passes a list already in
        // order. The copy is part of the time.
        auto sorted = plugins;
        std::stable_sort (sorted.begin(), sorted.end(),
                          [] (const SwapPlugin& a, const SwapPlugin& b) { return a.name < b.name; });
        benchmark::DoNotOptimize (sorted);
    }
}
} // namespace

BENCHMARK (pluginMenu)->Arg (500)->Arg (5000)->Unit (benchmark::kMillisecond);
BENCHMARK (plainSortOfTheSameList)->Arg (500)->Arg (5000)->Unit (benchmark::kMillisecond);

namespace
{
// The facts and words of `tracks` playing tracks with `devices` devices and `sends` sends each.
struct FaceInput
{
    TolvenWindowFacts facts;
    WindowTexts texts;
};

// Fills the facts and the window's words side by side, so that each device and send in a lane has
// its own list row. The rows run track by track, devices first and then sends.
FaceInput playingTracks (int tracks, int devices, int sends)
{
    FaceInput input;
    auto& facts = input.facts;
    facts.noDaw = false;
    facts.dawName = "Live";
    facts.linkState = 2;
    facts.inputDeviceName = "UR22";
    facts.engineLatencyMs = 5.0;
    input.texts.page = 3;
    input.texts.delayNumber = "7.0";
    input.texts.delayUnit = "ms";
    for (int t = 0; t < tracks; ++t)
    {
        LaneFacts lane;
        lane.label = "Track " + juce::String (t);
        lane.state = 3;
        lane.entryLoaded = true;
        lane.latencyMs = 2.0;
        for (int d = 0; d < devices; ++d)
        {
            RowFacts row;
            row.name = row.dawDeviceName = "Device " + juce::String (d);
            row.row = d;
            row.latencyMs = 0.5;
            lane.rows.push_back (row);

            ListRow listRow;
            listRow.title = row.name;
            // The pill repeats the lane, row and device name stored in the facts above. Change one
            // side and the two no longer describe the same device.
            listRow.pill.laneIndex = t;
            listRow.pill.row = d;
            listRow.pill.dawDeviceName = row.name;
            listRow.hasSwitch = listRow.switchOn = true;
            input.texts.listRows.push_back (listRow);
        }
        for (int s = 0; s < sends; ++s)
        {
            SendFacts send;
            send.name = "Return " + juce::String (s);
            send.devices = juce::StringArray ("Reverb", "EQ Eight");
            lane.sends.push_back (send);

            ListRow listRow;
            listRow.isSend = listRow.pill.isSend = true;
            listRow.pill.laneIndex = t;
            listRow.pill.sendIndex = s;
            input.texts.listRows.push_back (listRow);
        }
        // The lane is copied in here, so its rows and sends must be filled before this line.
        facts.lanes.push_back (lane);
        input.texts.laneLines.push_back ({lane.label, "", true, t});
    }
    return input;
}

void faceState (benchmark::State& state)
{
    // Built once outside the timing and only read inside it. With the arguments below, a run of 1
    // ms prints 100 * 0.001 / 0.1 = 1 per cent.
    const auto input = playingTracks ((int)state.range (0), (int)state.range (1), (int)state.range (2));
    // As a share of the controller's 100 ms refresh.
    bench::measureShareOf (state, 0.1, "refresh_percent", 100.0,
                           [&] { benchmark::DoNotOptimize (faceStatusRows (input.facts, input.texts)); });
}
} // namespace

// The arguments are tracks, devices and sends. They give 8, then 4 * (32 + 8) = 160, then 4 * (128
// + 8) = 544 list rows.
BENCHMARK (faceState)->Args ({1, 8, 0})->Args ({4, 32, 8})->Args ({4, 128, 8});
