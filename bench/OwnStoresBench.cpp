// The program's own stores that grow for years with the tracks and projects they are keyed by,
// filled up to their byte limits: the read at the start, one more choice in memory, and the
// rewrite that follows every choice. Each is timed at a tenth of the limit and at the limit in
// one run; the table at the end prints the ratio, which stays near ten while a store is linear.
// JUCE's own reader, which builds every object through NamedValueSet and pools every name, is
// timed beside on the same text.

#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/OwnStore.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "bench/BenchComparisons.h"
#include "model/ChainSources.h"
#include "model/StandInTable.h"
#include "session/SessionSettings.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace quorlin::tolven;

namespace
{
// A folder of its own for one benchmark, gone with it.
struct StoreFolder
{
    StoreFolder() { folder.createDirectory(); }
    ~StoreFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halverin-bench-stores-" + juce::Uuid().toString());
};

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* made = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        made->setProperty (name, value);
    return juce::var (made);
}

// On a drive that isn't there: its projects may come back, so a full store lets none go.
juce::String projectOf (int i)
{
    return "/halverin-bench-drive/Music/Song " + juce::String (i) + ".als";
}

// The bytes a member adds to a keyed object when written: its text in an object of its own,
// less that object's braces, and a comma.
juce::int64 bytesOf (const juce::String& name, const juce::var& value)
{
    auto one = KeyedObject::make();
    KeyedObject::of (one)->set (name, value);
    return savedSizeOf (JsonWriter::indented (one)) - 4 + 1;
}

// The store's byte limit over the benchmark's argument: 1 fills it to the limit, 10 to a tenth.
juce::int64 bytesToFill (const benchmark::State& state, juce::int64 byteLimit)
{
    return byteLimit / state.range (0) - 4096;
}

// Written as the store writes it; the entries and bytes shown beside the times.
void writeStore (const juce::File& file, const juce::var& root, int entries, juce::int64 byteLimit,
                 benchmark::State& state)
{
    const auto text = JsonWriter::indented (root);

    if (savedSizeOf (text) > byteLimit)
        state.SkipWithError ("the store passes its byte limit");

    saveSettingsFile (file, text);
    state.counters["entries"] = entries;
    state.counters["bytes"] = (double)file.getSize();
}

// Tracks of projects of eight tracks each, each with its chosen preset.
int fillChainSources (const juce::File& folder, benchmark::State& state)
{
    auto root = KeyedObject::make();
    int tracks = 0;

    for (juce::int64 bytes = 3; bytes < bytesToFill (state, ChainSources::fileLimit); ++tracks)
    {
        const auto key = projectOf (tracks / 8) + "|id:" + juce::String (tracks);
        const auto entry = object ({{"source", "preset"}, {"preset", "vox-" + juce::String (tracks % 40)}});
        bytes += bytesOf (key, entry);
        KeyedObject::of (root)->set (key, entry);
    }

    writeStore (folder.getChildFile (ChainSources::fileName), root, tracks, ChainSources::fileLimit, state);
    return tracks;
}

// Projects of four plug-ins each, each with a state of a kilobyte.
int fillStandIns (const juce::File& folder, benchmark::State& state)
{
    juce::MemoryBlock pluginState (1024);
    juce::Random (3).fillBitsRandomly (pluginState.getData(), pluginState.getSize());
    const auto stateText = juce::Base64::toBase64 (pluginState.getData(), pluginState.getSize());
    auto root = KeyedObject::make();
    int entries = 0;

    // A project's lines stand one level deeper in the table than bytesOf measures them: 2 % left.
    const auto fill = bytesToFill (state, StandInTable::fileLimit) - StandInTable::fileLimit / state.range (0) / 50;

    for (juce::int64 bytes = 3; bytes < fill; entries += 4)
    {
        auto project = KeyedObject::make();

        for (int device = 0; device < 4; ++device)
            KeyedObject::of (project)->set ("id:" + juce::String (device) + "||PluginDevice:Comp#0",
                                            object ({{"return", "Vox / Comp"},
                                                     {"plugin", "Pro Comp"},
                                                     {"class", "0123456789abcdef0123456789abcdef"},
                                                     {"module", "C:\\Program Files\\Common Files\\VST3\\Comp.vst3"},
                                                     {"state", stateText}}));

        bytes += bytesOf (projectOf (entries / 4), project);
        KeyedObject::of (root)->set (projectOf (entries / 4), project);
    }

    writeStore (folder.getChildFile (StandInTable::deviceStandInsFileName), root, entries, StandInTable::fileLimit,
                state);
    return entries;
}

juce::var keptInput (int channel)
{
    return object ({{"input", channel}, {"stereo", false}});
}

// Tracks each with its kept input; the rest of the settings as they come.
SessionSettings settingsFilled (benchmark::State& state, int& tracks)
{
    SessionSettings settings;
    settings.trackInputs = KeyedObject::make();
    tracks = 0;

    for (juce::int64 bytes = 1024; bytes < bytesToFill (state, SessionSettings::fileLimit); ++tracks)
    {
        const auto name = "lead vocal take " + juce::String (tracks);
        // One level deeper than in an object of its own.
        bytes += bytesOf (name, keptInput (tracks % 8)) + 8;
        KeyedObject::of (settings.trackInputs)->set (name, keptInput (tracks % 8));
    }

    return settings;
}
} // namespace

// The start: the file read whole.
void chainSourcesRead (benchmark::State& state)
{
    StoreFolder data;
    const auto tracks = fillChainSources (data.folder, state);

    for (auto _ : state)
        if (ChainSources (data.folder, true).count() != tracks)
            state.SkipWithError ("the store was not read whole");
}
BENCHMARK (chainSourcesRead)->Arg (10)->Arg (1)->Unit (benchmark::kMillisecond);

// One more choice, kept in memory (the store read only, so nothing is written).
void chainSourcesChoice (benchmark::State& state)
{
    StoreFolder data;
    fillChainSources (data.folder, state);
    ChainSources sources (data.folder, true);
    int i = 0;

    for (auto _ : state)
        sources.setSource ("C:\\Users\\me\\Music\\New.als|id:1",
                           {ChainSource::presetChoice, "bass-" + juce::String (i++ % 2)});
}
BENCHMARK (chainSourcesChoice)->Arg (10)->Arg (1)->Unit (benchmark::kMicrosecond);

// One more choice with the rewrite of the whole file that follows it.
void chainSourcesRewrite (benchmark::State& state)
{
    StoreFolder data;
    const auto tracks = fillChainSources (data.folder, state);
    ChainSources sources (data.folder, false);
    int i = 0;
    // The first change of the run, left out of the timing.
    sources.setSource ("C:\\Users\\me\\Music\\New.als|id:1", {ChainSource::presetChoice, "bass-1"});

    for (auto _ : state)
        sources.setSource ("C:\\Users\\me\\Music\\New.als|id:1",
                           {ChainSource::presetChoice, "bass-" + juce::String (i++ % 2)});

    if (ChainSources (data.folder, true).count() != tracks + 1)
        state.SkipWithError ("the choice was not written");
}
BENCHMARK (chainSourcesRewrite)->Arg (10)->Arg (1)->Unit (benchmark::kMillisecond);

// JUCE's own reader on the same text: each member set through NamedValueSet, which looks
// through the members before it, and each key put into the one sorted pool of names.
void chainSourcesReadByJuce (benchmark::State& state)
{
    StoreFolder data;
    const auto tracks = fillChainSources (data.folder, state);
    const auto text = data.folder.getChildFile (ChainSources::fileName).loadFileAsString();

    for (auto _ : state)
        if (juce::JSON::parse (text).getDynamicObject()->getProperties().size() != tracks)
            state.SkipWithError ("the store was not read whole");
}
BENCHMARK (chainSourcesReadByJuce)->Arg (10)->Arg (1)->Unit (benchmark::kMillisecond);

void standInsRead (benchmark::State& state)
{
    StoreFolder data;
    const auto entries = fillStandIns (data.folder, state);

    for (auto _ : state)
        if (loadStandInFile (data.folder, StandInTable::deviceStandInsFileName, true).count() != entries)
            state.SkipWithError ("the table was not read whole");
}
BENCHMARK (standInsRead)->Arg (10)->Arg (1)->Unit (benchmark::kMillisecond);

void standInsChoice (benchmark::State& state)
{
    StoreFolder data;
    fillStandIns (data.folder, state);
    auto table = loadStandInFile (data.folder, StandInTable::deviceStandInsFileName, true);
    StandIn standIn{"Vox / Comp", "Pro Comp", "0123456789abcdef0123456789abcdef", "C:\\Comp.vst3", {}};
    int i = 0;

    for (auto _ : state)
        putStandIn (table, juce::File ("C:\\Users\\me\\Music\\New.als"), "id:" + juce::String (i++ % 2), standIn);
}
BENCHMARK (standInsChoice)->Arg (10)->Arg (1)->Unit (benchmark::kMicrosecond);

void standInsRewrite (benchmark::State& state)
{
    StoreFolder data;
    const auto entries = fillStandIns (data.folder, state);
    auto table = loadStandInFile (data.folder, StandInTable::deviceStandInsFileName);
    StandIn standIn{"Vox / Comp", "Pro Comp", "0123456789abcdef0123456789abcdef", "C:\\Comp.vst3", {}};
    int i = 0;
    // The first change of the run, left out of the timing.
    putStandIn (table, juce::File ("C:\\Users\\me\\Music\\New.als"), "id:0", standIn);

    for (auto _ : state)
        putStandIn (table, juce::File ("C:\\Users\\me\\Music\\New.als"), "id:" + juce::String (i++ % 2), standIn);

    if (const auto read = loadStandInFile (data.folder, StandInTable::deviceStandInsFileName, true).count();
        read != entries + juce::jmin (i, 2))
        state.SkipWithError (("the stand-in was not written: " + juce::String (read) + " of " +
                              juce::String (entries + juce::jmin (i, 2)))
                                 .toRawUTF8());
}
BENCHMARK (standInsRewrite)->Arg (10)->Arg (1)->Unit (benchmark::kMillisecond);

// The first change after the table is read, which the window waits for: the read measured
// every entry, so this change pays for itself alone.
void standInsFirstChange (benchmark::State& state)
{
    StoreFolder data;
    fillStandIns (data.folder, state);
    StandIn standIn{"Vox / Comp", "Pro Comp", "0123456789abcdef0123456789abcdef", "C:\\Comp.vst3", {}};
    std::optional<StandInTable> table;

    for (auto _ : state)
    {
        state.PauseTiming();
        table.reset();
        OwnStoreWriter::shared().waitForWrites();
        table.emplace (loadStandInFile (data.folder, StandInTable::deviceStandInsFileName));
        state.ResumeTiming();
        putStandIn (*table, juce::File ("C:\\Users\\me\\Music\\New.als"), "id:0", standIn);
    }

    table.reset();
    OwnStoreWriter::shared().waitForWrites();
}
// A few rounds: each reads the whole table again, outside the timing.
BENCHMARK (standInsFirstChange)->Arg (10)->Arg (1)->Iterations (5)->Unit (benchmark::kMillisecond);

// A plug-in window closes over a table filled to its limit (or a tenth), 500 of its rows changed:
// what the window's thread is held for. The write itself goes on behind, on the stores' writer.
void standInsWindowClose (benchmark::State& state)
{
    StoreFolder data;
    const auto entries = fillStandIns (data.folder, state);
    auto table = loadStandInFile (data.folder, StandInTable::deviceStandInsFileName);
    juce::MemoryBlock pluginState (1024);
    int round = 0;

    // The first change of the run, left out of the timing.
    keepStandInState (table, juce::File (projectOf (0)), "id:0||PluginDevice:Comp#0", pluginState);
    OwnStoreWriter::shared().waitForWrites();

    for (auto _ : state)
    {
        juce::Random (++round).fillBitsRandomly (pluginState.getData(), pluginState.getSize());

        {
            const OwnStoreWriter::Batch closing;

            for (int row = 0; row < 500; ++row)
                keepStandInState (table, juce::File (projectOf (row / 4 * (entries / 4) / 125)),
                                  "id:" + juce::String (row % 4) + "||PluginDevice:Comp#0", pluginState);
        }

        state.PauseTiming();
        OwnStoreWriter::shared().waitForWrites();
        state.ResumeTiming();
    }

    if (findStandIn (loadStandInFile (data.folder, StandInTable::deviceStandInsFileName, true),
                     juce::File (projectOf (0)), "id:0||PluginDevice:Comp#0")
            ->state != pluginState)
        state.SkipWithError ("the close was not written");
}
BENCHMARK (standInsWindowClose)->Arg (10)->Arg (1)->Unit (benchmark::kMillisecond);

// The settings as the session reads them at its start.
void trackInputsRead (benchmark::State& state)
{
    StoreFolder data;
    int tracks = 0;
    const auto file = data.folder.getChildFile (SessionSettings::fileName);
    const auto filled = settingsFilled (state, tracks).toJson();
    writeStore (file, filled, tracks, SessionSettings::fileLimit, state);

    for (auto _ : state)
    {
        const auto settings = SessionSettings::fromJson (readOwnStore (file, OwnStores::settings(), false), {});

        if (KeyedObject::of (settings.trackInputs)->size() != tracks)
            state.SkipWithError ("the kept inputs were not read whole");
    }
}
BENCHMARK (trackInputsRead)->Arg (10)->Arg (1)->Unit (benchmark::kMillisecond);

// One more track's input and the settings written, as the session does it.
void trackInputsRewrite (benchmark::State& state)
{
    StoreFolder data;
    int tracks = 0;
    auto settings = settingsFilled (state, tracks);
    const auto file = data.folder.getChildFile (SessionSettings::fileName);
    int i = 0;

    for (auto _ : state)
    {
        KeyedObject::of (settings.trackInputs)->set ("new", keptInput (i++ % 2));

        if (!saveOwnStore (file, settings.toJson(), OwnStores::settings()))
            state.SkipWithError ("the settings were not written");
    }

    state.counters["entries"] = tracks;
    state.counters["bytes"] = (double)file.getSize();
}
BENCHMARK (trackInputsRewrite)->Arg (10)->Arg (1)->Unit (benchmark::kMillisecond);

[[maybe_unused]] const int storesComparisonsAdded = []
{
    using quorlin::tolven::bench::addComparison;
    addComparison ({"chainSourcesRead/1", "chainSourcesRead/10", "the store at its limit and at a tenth"});
    addComparison ({"chainSourcesChoice/1", "chainSourcesChoice/10", "the store at its limit and at a tenth"});
    addComparison ({"chainSourcesRewrite/1", "chainSourcesRewrite/10", "the store at its limit and at a tenth"});
    addComparison ({"chainSourcesReadByJuce/1", "chainSourcesReadByJuce/10",
                    "the store at its limit and at a tenth, read by JUCE"});
    addComparison ({"standInsRead/1", "standInsRead/10", "the store at its limit and at a tenth"});
    addComparison ({"standInsChoice/1", "standInsChoice/10", "the store at its limit and at a tenth"});
    addComparison ({"standInsRewrite/1", "standInsRewrite/10", "the store at its limit and at a tenth"});
    addComparison ({"standInsFirstChange/1/iterations:5", "standInsFirstChange/10/iterations:5",
                    "the store at its limit and at a tenth"});
    addComparison ({"standInsWindowClose/1", "standInsWindowClose/10", "the store at its limit and at a tenth"});
    addComparison ({"trackInputsRead/1", "trackInputsRead/10", "the store at its limit and at a tenth"});
    addComparison ({"trackInputsRewrite/1", "trackInputsRewrite/10", "the store at its limit and at a tenth"});
    return 0;
}();
