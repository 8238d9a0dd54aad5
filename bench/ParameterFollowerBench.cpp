/*
 * Measures three jobs around the parameter follower: a tick over followed tracks, the search for a
 * position whose text matches a told value, and setting a batch of told rows on one copy. Each
 * benchmark builds a FollowedChains, which fills a chain model with copies of the test gain
 * plug-in and puts a follower on it, and stops with an error if that fixture isn't ready. The work
 * then goes through measureRefreshShare, which sets its time against one refresh. The JUCE
 * initialiser is declared before the fixture in each of them, so it outlives the plug-in copies.
 */
#include "bench/FrameShare.h"
#include "engine/MonitorSlot.h"
#include "follow/ParameterFollower.h"
#include "model/ChainKeys.h"
#include "model/TrackChains.h"
#include "model/vst3/Vst3ModuleLoader.h"

#include <benchmark/benchmark.h>


using namespace quorlin::tolven;

namespace
{
// The parameter follower runs on the message thread between the controller's refreshes of the
// window, one every 100 ms: each figure is the per cent of one refresh that one run takes.
constexpr double refreshSeconds = 0.1;

template <typename Body>
void measureRefreshShare (benchmark::State& state, Body&& body)
{
    // The factor of 100 turns the fraction into per cent: a run of 1 ms against the 0.1 s refresh
    // shows as 1.
    bench::measureShareOf (state, refreshSeconds, "refresh_percent", 100.0, std::forward<Body> (body));
}

juce::File gainBundle()
{
    // A VST3 bundle keeps its binary two levels down, as in Name.vst3/Contents/x86_64-linux, so
    // two steps up from the code folder reach the bundle itself.
    return juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
}

// A chain model whose entries hold copies of "Halverin Test Gain", with a follower on it.
struct FollowedChains
{
    // createTempFile only picks an unused name; the constructor makes the directory.
    juce::File folder = juce::File::createTempFile ("halverin-bench-params");
    std::unique_ptr<TrackChains> chains;
    std::unique_ptr<ParameterFollower> follower;
    // Turns true at the constructor's last step. Until then chains and follower may be null, so a
    // benchmark tests it before touching either.
    bool ready = false;

    FollowedChains (int entries, int rowsEach)
    {
        folder.createDirectory();
        std::vector<InstalledVst3Class> classes;
        juce::String error;

        // The first class is used below, so an empty list counts as a failure too.
        if (!listModuleClasses (gainBundle(), classes, error) || classes.empty())
            return;

        TrackChains::Setup setup;
        setup.dataFolder = folder;
        chains = std::make_unique<TrackChains> (setup);
        const StandIn gain{"Bench / Gain", "Halverin Test Gain", classIdToHex (classes.front().classId),
                           gainBundle().getFullPathName(), {}};

        // Four entries of sixteen rows call openCopy 64 times. The tracks share one project file
        // and are told apart by name and index.
        for (int e = 0; e < entries; ++e)
        {
            TrackRef ref;
            ref.projectFile = folder.getChildFile ("Song.als");
            ref.name = "Track " + juce::String (e);
            ref.index = e;
            TrackChain chain;
            chain.name = ref.name;
            std::vector<ChainRow> rows;

            for (int r = 0; r < rowsEach; ++r)
            {
                ChainDevice device;
                device.kind = kindVst3;
                device.name = "Halverin Test Gain";
                // Devices and rows are added in step, so that row r holds the copy for device r.
                chain.devices.push_back (device);
                rows.push_back (chains->openCopy (gain));
            }

            chains->putReadChain (ref, chain, std::move (rows), true);
        }

        follower = std::make_unique<ParameterFollower> (*chains, folder);
        ready = true;
    }

    ~FollowedChains()
    {
        // The follower was built on *chains, so it goes first; the folder goes last, after both
        // objects that were given it.
        follower.reset();
        chains.reset();
        folder.deleteRecursively();
    }
};
} // namespace

// One tick over 4 followed tracks of 16 plug-in rows each, with asking on.
static void parameterFollowerTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FollowedChains followed (4, 16);

    if (!followed.ready)
    {
        state.SkipWithError ("the test plug-in is not built");
        return;
    }

    int asked = 0;
    juce::uint32 now = 1000;
    // The follower's time comes from this variable, so a run steps it by a fixed 500 however fast
    // the loop turns: 1500 at the first tick, 2000 at the second.
    followed.follower->clock = [&now] { return now; };
    followed.follower->setAsker ([&asked] (const ParameterFollower::Ask&) { ++asked; });

    measureRefreshShare (state,
                         [&]
                         {
                             now += 500;
                             followed.follower->tick();
                         });
    // A total over the measured ticks, not a figure per tick, so it grows with the number of
    // iterations.
    state.counters["asks"] = asked;
}
BENCHMARK (parameterFollowerTick)->Unit (benchmark::kMicrosecond);

// A value told only by its text, sought on the plug-in's frequency by thirty halvings that never
// meet it, counting the copy's getText calls.
static void placeToldValueByHalving (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FollowedChains followed (1, 1);

    if (!followed.ready)
    {
        state.SkipWithError ("the test plug-in is not built");
        return;
    }

    auto& copy = followed.chains->getEntries().front()->rows.front().slot->getProcessor();
    juce::HostedAudioProcessorParameter* frequency = nullptr;

    for (auto* parameter : copy.getParameters())
        if (parameter->getName (64) == "Frequency")
            frequency = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

    if (frequency == nullptr)
    {
        state.SkipWithError ("the test plug-in has no frequency");
        return;
    }

    // Above the copy's range: no position shows it, so every halving is asked.
    LiveParamRow row;
    row.value = 0.5;
    row.text = "25.0 kHz";
    juce::int64 texts = 0;
    // Counts before asking the plug-in, so the counter covers every text the search requests
    // through this function.
    const ShownTextAt textAt = [frequency, &texts] (float position)
    {
        ++texts;
        return frequency->getText (position, 64);
    };

    measureRefreshShare (state, [&] { benchmark::DoNotOptimize (placeToldValue (row, 0.2f, textAt, false)); });
    // An average over the runs: 30 000 calls in 1000 runs show as 30.
    state.counters["getText_per_place"] = (double)texts / (double)state.iterations();
}
BENCHMARK (placeToldValueByHalving)->Unit (benchmark::kMicrosecond);

// 4096 told rows by VST3 id set on one copy.
static void applyToldRows (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FollowedChains followed (1, 1);

    if (!followed.ready)
    {
        state.SkipWithError ("the test plug-in is not built");
        return;
    }

    const auto& entry = *followed.chains->getEntries().front();
    std::vector<juce::uint32> ids;

    // The hosted parameter gives its VST3 id as decimal text. It is read as 64 bits and then
    // narrowed, because an id such as 3000000000 fits juce::uint32 but not a signed int.
    for (auto* parameter : entry.rows.front().slot->getProcessor().getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            ids.push_back ((juce::uint32)hosted->getParameterID().getLargeIntValue());

    std::vector<LiveParamRow> rows (4096);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].hasParamId = true;
        // The ids repeat in turn: with three parameters, rows 0, 3 and 6 set the same one. The
        // values run from 0 to 0.99, so row 150 asks for 0.5, and stay inside the normalised
        // range.
        rows[i].paramId = ids[i % ids.size()];
        rows[i].value = (double)(i % 100) / 100.0;
    }

    measureRefreshShare (state, [&] { followed.follower->apply (entry, 0, rows, false, nullptr, false); });
}
BENCHMARK (applyToldRows)->Unit (benchmark::kMicrosecond);
