// Inputs that grow with the user's data or come from any program of the user: each is timed at a
// count and at ten times it in one run, and the table at the end prints the ratio, which stays
// near ten while the door is linear.

#include "app/base/JsonParser.h"
#include "app/base/LinearBuild.h"
#include "bench/BenchComparisons.h"
#include "driver/platform/RegistryKeyFile.h"
#include "model/InputChainStore.h"
#include "model/PresetLibrary.h"
#include "session/TakePrints.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;
namespace registry = quorlin::platform::registry;

namespace
{
struct SilentLog final : juce::Logger
{
    SilentLog() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~SilentLog() override { juce::Logger::setCurrentLogger (previous); }
    void logMessage (const juce::String&) override {}
    juce::Logger* previous;
};
} // namespace

// Live's take reports, all queued behind a take whose file Live is still writing.
void takeReportsQueued (benchmark::State& state)
{
    const SilentLog log;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halverin-bench-takes-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto unfinished = folder.getChildFile ("Unfinished.wav");
    unfinished.replaceWithText ("RIFF");
    const InputKey input{"Babyface", 0, false};
    InputChainStore store (folder, true);
    PresetPlugin gain;
    gain.name = "Gain";
    gain.kind = kindClap;
    gain.id = "fake.gain";
    store.addPlugin (input, gain, -1);

    for (auto _ : state)
    {
        TakePrints::Hooks hooks;
        hooks.inputKeyFor = [&] (const LiveTake&) { return input; };
        hooks.clock = [] { return 1000.0; };
        TakePrints prints (store, std::move (hooks));

        for (int i = 0; i < state.range (0); ++i)
        {
            LiveTake take;
            take.valid = true;
            take.take = juce::String (i);
            take.trackName = "Bass";
            take.name = "Bass " + juce::String (i);
            take.file = unfinished.getFullPathName();
            prints.addTake (take);
        }

        if (prints.facts().size() != TakePrints::entryLimit)
            state.SkipWithError ("the takes passed their limit");
    }

    folder.deleteRecursively();
}
BENCHMARK (takeReportsQueued)->Arg (1'000)->Arg (10'000)->Unit (benchmark::kMillisecond);

// A registry key file of many values, as any program of the user may write one.
void registryKeyFileRead (benchmark::State& state)
{
    std::vector<registry::Value> values;

    for (int i = 0; i < state.range (0); ++i)
        values.push_back (registry::Value::makeDword ("Setting " + std::to_string (i), (std::uint32_t)i));

    const auto text = registry::RegistryKeyFile::write (values);

    for (auto _ : state)
    {
        std::vector<registry::Value> read;
        std::string error;

        if (!registry::RegistryKeyFile::read (text, read, error) || (int)read.size() != state.range (0))
            state.SkipWithError ("the key file was not read whole");
    }
}
BENCHMARK (registryKeyFileRead)->Arg (5'000)->Arg (50'000)->Unit (benchmark::kMillisecond);

namespace
{
// An object of the given names, each new to the program: the run's own prefix keeps them so.
juce::String objectOfNewNames (int names)
{
    static int runs = 0;
    const auto prefix = "r" + juce::String (++runs) + "n";
    juce::MemoryOutputStream text;
    text << "{\"event\":\"noise\"";
    for (int i = 0; i < names; ++i)
        text << ",\"" << prefix << i << "\":1";
    text << "}";
    return text.toString();
}
} // namespace

// A link's run of datagrams, each of 3,000 names new to all before it, read as the links read
// them: under the run's one budget.
void linkDatagramsOfNewNames (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        // Each run starts from a pool without the names of the runs before it.
        juce::StringPool::getGlobalPool().garbageCollect();
        std::vector<juce::String> datagrams;
        for (int i = 0; i < state.range (0); ++i)
            datagrams.push_back (objectOfNewNames (3000));
        state.ResumeTiming();

        NameBudget run;
        for (const auto& datagram : datagrams)
            benchmark::DoNotOptimize (parseJson (datagram, run));
    }
}
BENCHMARK (linkDatagramsOfNewNames)->Arg (10)->Arg (100)->Unit (benchmark::kMillisecond);

// A presets folder of presets of 4,000 new names each (an object holds at most 4,096), read as
// the library reads it.
void presetFolderOfNewNames (benchmark::State& state)
{
    const SilentLog log;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halverin-bench-presets-" + juce::Uuid().toString());

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::StringPool::getGlobalPool().garbageCollect();
        folder.deleteRecursively();
        folder.createDirectory();
        for (int i = 0; i < state.range (0); ++i)
        {
            auto text = objectOfNewNames (4000).dropLastCharacters (1);
            text << ",\"format\":\"Quorlin TOLVEN preset\",\"version\":2,\"name\":\"P" << i << "\"}";
            folder.getChildFile ("P" + juce::String (i) + ".json").replaceWithText (text);
        }
        state.ResumeTiming();

        std::vector<Preset> presets;
        juce::String defaultStem;
        loadPresetFolder (folder, presets, defaultStem, false);
        benchmark::DoNotOptimize (presets.size());
    }

    folder.deleteRecursively();
}
BENCHMARK (presetFolderOfNewNames)->Arg (5)->Arg (50)->Unit (benchmark::kMillisecond);

[[maybe_unused]] const int growingInputsComparisonsAdded = []
{
    using quorlin::tolven::bench::addComparison;
    addComparison ({"takeReportsQueued/10000", "takeReportsQueued/1000", "ten times the take reports"});
    addComparison ({"registryKeyFileRead/50000", "registryKeyFileRead/5000", "ten times the key file's values"});
    addComparison ({"linkDatagramsOfNewNames/100", "linkDatagramsOfNewNames/10", "ten times the datagrams"});
    addComparison ({"presetFolderOfNewNames/50", "presetFolderOfNewNames/5", "ten times the presets"});
    return 0;
}();
