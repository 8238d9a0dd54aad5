// Doors where outside data repeats one shape many times, each once kept busy for the square of its
// size by a search or a copy inside a loop: each is timed at a count and at ten times it in one
// run, and the table at the end prints the ratio, which stays near ten when the door is linear.
// A JSON file holds at most 4096 members in an object and 8192 distinct names (TreeLimits): the
// files' counts stay inside, so the doors are timed, not the refusal.

#include "app/SupportReport.h"
#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/LinearBuild.h"
#include "app/base/LinearText.h"
#include "bench/BenchComparisons.h"
#include "engine/PrintTake.h"
#include "follow/ProjectWatch.h"
#include "links/controller/MuteHeldFile.h"
#include "model/ChainSources.h"
#include "model/InputChainStore.h"
#include "model/PresetLibrary.h"
#include "model/StandInTable.h"
#include "model/records/InstalledVst3Index.h"
#include "model/records/TrackNameMatching.h"
#include "readers/FlProjectFinder.h"
#include "readers/LogicProjectReader.h"
#include "readers/protools/ProToolsSends.h"
#include "readers/stockstates/StockStateReaders.h"
#include "tests/support/LogicProjectDataBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace quorlin::tolven;

namespace
{
// A folder of its own for one benchmark, gone with it.
struct BenchFolder
{
    BenchFolder() { folder.createDirectory(); }
    ~BenchFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halverin-bench-doors-" + juce::Uuid().toString());
};

juce::String wordsOf (int words, const char* word)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < words; ++i)
        out << word << " ";
    return out.toUTF8();
}

// The report of a data folder holding the given log, settings files and settings members.
void timeSupportReport (benchmark::State& state, const juce::String& log, int files, int keys)
{
    BenchFolder data;
    data.folder.getChildFile ("tolven.log").replaceWithText (log);

    for (int i = 0; i < files; ++i)
        data.folder.getChildFile ("kept-" + juce::String (i) + ".json").replaceWithText ("{\"a\": 1}");

    if (keys > 0)
    {
        juce::MemoryOutputStream settings;
        settings << "{";
        for (int i = 0; i < keys; ++i)
            settings << (i == 0 ? "" : ",") << "\"k" << i << "\": \"v\"";
        settings << "}";
        data.folder.getChildFile ("tolven-settings.json").replaceWithText (settings.toUTF8());
    }

    SupportReportInput input;
    input.dataFolder = data.folder;

    for (auto _ : state)
        if (supportReportText (input).length() < log.length())
            state.SkipWithError ("the report left the log out");
}

void supportReportLongLogLine (benchmark::State& state)
{
    // Words that aren't keys, with the code-base word among them.
    timeSupportReport (state, wordsOf ((int)state.range (0), "TOLVEN ab-cd-ef-gh x\xc3\xa9"), 0, 0);
}
BENCHMARK (supportReportLongLogLine)->Arg (10'000)->Arg (100'000)->Unit (benchmark::kMillisecond);

void supportReportSettingsKeys (benchmark::State& state)
{
    timeSupportReport (state, "started\n", 0, (int)state.range (0));
}
BENCHMARK (supportReportSettingsKeys)->Arg (400)->Arg (4'000)->Unit (benchmark::kMillisecond);

void supportReportDataFiles (benchmark::State& state)
{
    timeSupportReport (state, "started\n", (int)state.range (0), 0);
}
BENCHMARK (supportReportDataFiles)->Arg (500)->Arg (5'000)->Unit (benchmark::kMillisecond);

// A RoomWorks bank whose program name is one line of the given length, before its values.
std::string roomWorksBank (int nameLength)
{
    std::string text = "1\n2\n" + std::string ((size_t)nameLength, 'n') + "\n0.5\n0.25\n";
    std::string bank =
        "VstW" + std::string (12, '\0') + "CcnK" + std::string (4, '\0') + "FBCh" + std::string (4, '\0') + "ReVr";
    bank.resize (172, '\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        bank += (char)((text.size() >> shift) & 0xff);
    return bank + text;
}

void roomWorksLongLine (benchmark::State& state)
{
    const auto bank = roomWorksBank ((int)state.range (0));
    for (auto _ : state)
        if (readVstwFloatState (bank.data(), bank.size()).size() != 2)
            state.SkipWithError ("the bank's values were not read");
}
BENCHMARK (roomWorksLongLine)->Arg (100'000)->Arg (1'000'000)->Unit (benchmark::kMillisecond);

// A preset folder of one preset: an own effect whose settings hold the given members. Each
// iteration loads the folder and writes the preset's JSON again, as a start and a save do.
void ownPresetSettings (benchmark::State& state)
{
    BenchFolder data;
    {
        juce::MemoryOutputStream out;
        out << "{\"format\": \"" << presetFormatName << "\", \"version\": " << presetFileVersion
            << ", \"name\": \"Big\", \"plugins\": [{\"name\": \"Reverb\", "
               "\"format\": \"TOLVEN\", \"settings\": {";
        for (int i = 0; i < (int)state.range (0); ++i)
            out << (i == 0 ? "" : ",") << "\"p" << i << "\": 0.1234567890123456789";
        out << "}}]}";
        data.folder.getChildFile ("big-000000.json").replaceWithText (out.toUTF8());
    }

    for (auto _ : state)
    {
        std::vector<Preset> presets;
        juce::String defaultStem;
        loadPresetFolder (data.folder, presets, defaultStem, false);

        if (presets.size() != 1 || presets[0].plugins.size() != 1)
            state.SkipWithError ("the preset was not read");
        else
            benchmark::DoNotOptimize (JsonWriter::indented (presetToJson (presets[0])));
    }
}
BENCHMARK (ownPresetSettings)->Arg (400)->Arg (4'000)->Unit (benchmark::kMillisecond);

// A session of the given tracks, each sending to the one after it, found by its target id.
void proToolsSends (benchmark::State& state)
{
    ProToolsSessionFile session;
    const auto count = (int)state.range (0);

    for (int i = 0; i < count; ++i)
    {
        ProToolsSessionFile::Track track;
        track.name = "Track " + juce::String (i);
        track.targetName = "Bus " + juce::String (i);
        track.targetId = juce::String (i);
        track.sends.push_back ({"Bus " + juce::String ((i + 1) % count), juce::String ((i + 1) % count), -6.0});
        session.tracks.push_back (std::move (track));
    }

    for (auto _ : state)
        if (proToolsTracksOf (session).project.tracks.size() != (size_t)count)
            state.SkipWithError ("the session's tracks were not read");
}
BENCHMARK (proToolsSends)->Arg (1'000)->Arg (10'000)->Unit (benchmark::kMillisecond);

// A held file of the given tracks, its lines ended as Windows ends them.
void muteHeldFileRead (benchmark::State& state)
{
    BenchFolder data;
    const auto file = data.folder.getChildFile ("cubase-held.json");
    HeldFileRows rows;

    for (int i = 0; i < (int)state.range (0); ++i)
        rows.ledgerRows.push_back ({"id-" + juce::String (i), "Track " + juce::String (i), "Song.cpr", false, 7, true});

    file.replaceWithText (replacedAll (MuteHeldFile::textOf ("cubase", rows), "\n", "\r\n"));

    for (auto _ : state)
        if (MuteHeldFile (file, "cubase").read().ledgerRows.size() != rows.ledgerRows.size())
            state.SkipWithError ("the held tracks were not read");
}
BENCHMARK (muteHeldFileRead)->Arg (2'000)->Arg (20'000)->Unit (benchmark::kMillisecond);

// A DAW track named by one long word, looked for among a project's usual names.
void trackNameOneLongWord (benchmark::State& state)
{
    const auto name = "Vocal" + juce::String::repeatedString ("l", (int)state.range (0));
    const juce::StringArray saved{"Vocal", "Lead Vox", "Guitar", "Bass"};

    for (auto _ : state)
        benchmark::DoNotOptimize (findTrackByOneName (name, saved));
}
BENCHMARK (trackNameOneLongWord)->Arg (10'000)->Arg (100'000)->Unit (benchmark::kMillisecond);

// A preset folder of the given presets, its order file listing them last to first.
void presetFolderOrder (benchmark::State& state)
{
    BenchFolder data;
    juce::MemoryOutputStream order;
    order << "{\"order\": [";

    for (int i = (int)state.range (0); --i >= 0;)
    {
        const auto stem = "p-" + juce::String (i).paddedLeft ('0', 6);
        data.folder.getChildFile (stem + ".json")
            .replaceWithText ("{\"format\": \"" + juce::String (presetFormatName) +
                              "\", \"version\": " + juce::String (presetFileVersion) + ", \"name\": \"Preset " +
                              juce::String (i) + "\", \"plugins\": []}");
        order << (order.getDataSize() > 10 ? ", " : "") << "\"" << stem << "\"";
    }

    order << "]}";
    data.folder.getChildFile (PresetLibrary::orderFileName).replaceWithText (order.toUTF8());

    for (auto _ : state)
    {
        std::vector<Preset> presets;
        juce::String defaultStem;
        loadPresetFolder (data.folder, presets, defaultStem, false);

        if (presets.size() != (size_t)state.range (0))
            state.SkipWithError ("the presets were not read");
    }
}
BENCHMARK (presetFolderOrder)->Arg (500)->Arg (5'000)->Unit (benchmark::kMillisecond);

// An input-chains file of the given inputs, each of one own effect, read as at a start.
void inputChainsLoad (benchmark::State& state)
{
    BenchFolder data;
    juce::MemoryOutputStream out;
    out << "{\"format\": \"" << InputChainStore::formatName << "\", \"inputs\": [";

    for (int i = 0; i < (int)state.range (0); ++i)
        out << (i == 0 ? "" : ",") << "{\"interface\": \"Card\", \"channel\": " << i
            << ", \"plugins\": [{\"name\": \"Reverb\", \"format\": \"TOLVEN\", "
               "\"settings\": {}}]}";

    out << "]}";
    data.folder.getChildFile (InputChainStore::fileName).replaceWithText (out.toUTF8());

    for (auto _ : state)
        if (InputChainStore (data.folder, true).inputs().size() != (size_t)state.range (0))
            state.SkipWithError ("the inputs were not read");
}
BENCHMARK (inputChainsLoad)->Arg (2'000)->Arg (20'000)->Unit (benchmark::kMillisecond);

// A chain-sources file of the given tracks, each playing its own preset, half of which are gone.
void chainSourcesDropMissing (benchmark::State& state)
{
    BenchFolder data;
    juce::MemoryOutputStream out;
    juce::StringArray stems;
    out << "{";

    for (int i = 0; i < (int)state.range (0); ++i)
    {
        out << (i == 0 ? "" : ",") << "\"name:track " << i << "\": {\"source\": \"preset\", \"preset\": \"p-" << i
            << "\"}";

        if (i % 2 == 0)
            stems.add ("p-" + juce::String (i));
    }

    out << "}";
    data.folder.getChildFile (ChainSources::fileName).replaceWithText (out.toUTF8());

    for (auto _ : state)
    {
        ChainSources sources (data.folder, true);
        sources.dropMissingPresets (stems);

        if (sources.count() != stems.size())
            state.SkipWithError ("the gone presets' tracks were kept");
    }
}
BENCHMARK (chainSourcesDropMissing)->Arg (400)->Arg (4'000)->Unit (benchmark::kMillisecond);

// The watched folders of the given distinct projects, each named once more, kept once each.
void watchFoldersOnce (benchmark::State& state)
{
    juce::Array<juce::File> folders;

    for (int i = 0; i < 2 * (int)state.range (0); ++i)
        folders.add (juce::File ("/music/projects/song " + juce::String (i / 2)));

    for (auto _ : state)
        if (foldersOutside (folders, {}).size() != (int)state.range (0))
            state.SkipWithError ("the folders were not kept once each");
}
BENCHMARK (watchFoldersOnce)->Arg (2'000)->Arg (20'000)->Unit (benchmark::kMillisecond);

// Registry texts naming the given projects, each under a key of its own and named twice.
void flRegistryProjects (benchmark::State& state)
{
    std::vector<FlStoredText> texts;

    for (int i = 0; i < 2 * (int)state.range (0); ++i)
        texts.push_back ({"Software\\Image-Line\\FL Studio\\Recent " + juce::String (i / 2), "File" + juce::String (i),
                          "/music/Song " + juce::String (i / 2) + ".flp"});

    for (auto _ : state)
        if (flProjectCandidates (texts).size() != (int)state.range (0))
            state.SkipWithError ("the projects were not kept once each");
}
BENCHMARK (flRegistryProjects)->Arg (2'000)->Arg (20'000)->Unit (benchmark::kMillisecond);

// A Logic project of one track whose strip holds the given plug-in slots.
void logicSlotsOnOneStrip (benchmark::State& state)
{
    test::LogicProjectDataBuilder builder;
    builder.namedTrack ({100, 64}, "Track", 0);

    for (int slot = 0; slot < (int)state.range (0); ++slot)
    {
        test::LogicProjectDataBuilder::Slot unit;
        unit.strip = 100;
        unit.slotNumber = slot;
        builder.slot (unit);
    }

    const auto bytes = builder.build();
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;

    for (auto _ : state)
    {
        const auto result = LogicProjectReader::read (bytes.getData(), bytes.getSize(), options);

        if (!result.ok || result.project.tracks.size() != 1 ||
            result.project.tracks[0].devices.size() != (size_t)state.range (0))
            state.SkipWithError ("the strip's slots were not read");
    }
}
BENCHMARK (logicSlotsOnOneStrip)->Arg (2'000)->Arg (20'000)->Unit (benchmark::kMillisecond);

// A plug-in folder of the given VST3 modules, walked as a scan walks it.
void vst3FolderWalk (benchmark::State& state)
{
    BenchFolder data;

    for (int i = 0; i < (int)state.range (0); ++i)
        data.folder.getChildFile ("Plug " + juce::String (i) + ".vst3").create();

    for (auto _ : state)
        if (findVst3ModulesIn (juce::FileSearchPath (data.folder.getFullPathName())).size() != (int)state.range (0))
            state.SkipWithError ("the modules were not found");
}
BENCHMARK (vst3FolderWalk)->Arg (1'000)->Arg (10'000)->Unit (benchmark::kMillisecond);

// A recorded take whose samples follow the given chunks of no use to the print, each a few bytes.
void takeOfManyChunks (benchmark::State& state)
{
    BenchFolder data;
    const auto take = data.folder.getChildFile ("Take.wav");
    juce::MemoryOutputStream chunks;
    const auto chunk = [&] (const char* type, const void* bytes, juce::uint32 length)
    {
        chunks.write (type, 4);
        chunks.writeInt ((int)length);
        chunks.write (bytes, length);
    };

    const juce::uint16 format[] = {1, 1, 48000, 0, 96000 & 0xffff, 96000 >> 16, 2, 16}; // PCM, mono, 48 kHz, 16 bits
    chunks.write ("WAVE", 4);
    chunk ("fmt ", format, 16);

    for (int i = 0; i < (int)state.range (0); ++i)
        chunk ("abcd", "xy", 2);

    const juce::int16 samples[] = {1, 2};
    chunk ("data", samples, 4);

    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt ((int)chunks.getDataSize());
    wav << chunks.getMemoryBlock();
    take.replaceWithData (wav.getData(), wav.getDataSize());

    for (auto _ : state)
        if (takeLengthInSamples (take) != 2)
            state.SkipWithError ("the take's samples were not found");
}
BENCHMARK (takeOfManyChunks)->Arg (10'000)->Arg (100'000)->Unit (benchmark::kMillisecond);

// A project whose tracks share a few names, saved with the same tracks: the first is asked for,
// and the order of the others settles which of the saved ones it is.
void trackNamesAmbiguous (benchmark::State& state)
{
    const char* const shared[] = {"Vocal", "Lead Guitar", "Bass", "Drums Room"};
    juce::StringArray names;

    for (int i = 0; i < (int)state.range (0); ++i)
        names.add (shared[i % 4]);

    for (auto _ : state)
        if (findTrackByName (names, 0, names).index != 0)
            state.SkipWithError ("the first track was not settled by the order");
}
BENCHMARK (trackNamesAmbiguous)->Arg (1'000)->Arg (10'000)->Unit (benchmark::kMillisecond);

// "Vocal", then the given count less two of the start and a code of four consonants, each its
// own, then the end after the code, then "Vocal".
juce::StringArray codedNames (int count, const juce::String& start, const juce::String& end)
{
    const char* const consonants = "bcdfghjklmnpqrstvwxz";
    juce::StringArray names ("Vocal");

    for (int i = 0; i + 2 < count; ++i)
    {
        juce::String code;

        for (int n = i, k = 0; k < 4; ++k, n /= 20)
            code << juce::String::charToString ((juce::juce_wchar)consonants[n % 20]);

        names.add (start + code + end);
    }

    names.add ("Vocal");
    return names;
}

// A project of many distinct names, long and alike in their start, saved with the same tracks,
// whose first name is shared with its last: each other name is looked for among saved names that
// all start as it does before the order settles the first.
void trackNamesDistinctAlike (benchmark::State& state)
{
    const auto names = codedNames ((int)state.range (0), "Strings Ensemble Long ", {});

    for (auto _ : state)
        if (findTrackByName (names, 0, names).index != 0)
            state.SkipWithError ("the first track was not settled by the order");
}
BENCHMARK (trackNamesDistinctAlike)->Arg (1'000)->Arg (10'000)->Unit (benchmark::kMillisecond);

// As above, but every name's first word starts with the same twenty letters and has another
// after it: each piece of a name's start fits every saved first word, so the order's walks stop
// at their stated steps, and the first is left unsettled.
void trackNamesBuiltToBranch (benchmark::State& state)
{
    const auto names = codedNames ((int)state.range (0), juce::String::repeatedString ("b", 20), " Legato");

    for (auto _ : state)
        if (findTrackByName (names, 0, names).status != 2)
            state.SkipWithError ("the first track was settled past the walks' steps");
}
BENCHMARK (trackNamesBuiltToBranch)->Arg (1'000)->Arg (10'000)->Unit (benchmark::kMillisecond);

// A DAW track and a saved one, each named by one long word, the two apart in their last letter:
// every shorter piece of the one is an abbreviation of the other.
void trackNameLongWordInBoth (benchmark::State& state)
{
    const auto word = "Vocal" + juce::String::repeatedString ("l", (int)state.range (0));

    for (auto _ : state)
        if (isAbbreviatedName (word + "x", word + "s"))
            state.SkipWithError ("a name was taken for an abbreviation of a longer one");
}
BENCHMARK (trackNameLongWordInBoth)->Arg (10'000)->Arg (100'000)->Unit (benchmark::kMillisecond);

// A JSON object of the given members, each named by the prefix and its number, each the same.
juce::String objectOfMembers (int count, const char* prefix, const char* member)
{
    juce::MemoryOutputStream out;
    out << "{";

    for (int i = 0; i < count; ++i)
        out << (i == 0 ? "" : ",") << "\"" << prefix << i << "\": " << member;

    out << "}";
    return out.toUTF8();
}

// A chain-sources file of the given tracks, each track's choice read once, as the rows are made.
void chainSourcesOfEveryTrack (benchmark::State& state)
{
    BenchFolder data;
    data.folder.getChildFile (ChainSources::fileName)
        .replaceWithText (
            objectOfMembers ((int)state.range (0), "name:track ", "{\"source\": \"preset\", \"preset\": \"p\"}"));
    const ChainSources sources (data.folder, true);

    for (auto _ : state)
        for (int i = 0; i < (int)state.range (0); ++i)
            if (sources.sourceOf ("name:track " + juce::String (i)).kind != ChainSource::presetChoice)
                state.SkipWithError ("a track's choice was not read");
}
BENCHMARK (chainSourcesOfEveryTrack)->Arg (400)->Arg (4'000)->Unit (benchmark::kMillisecond);

// A stand-in table of one project of the given devices, each device's stand-in looked up once.
void standInsOfEveryDevice (benchmark::State& state)
{
    BenchFolder data;
    data.folder.getChildFile (StandInTable::deviceStandInsFileName)
        .replaceWithText (
            "{\"/music/Song.als\": " +
            objectOfMembers ((int)state.range (0), "device ", "{\"class\": \"own:reverb\", \"plugin\": \"Reverb\"}") +
            "}");
    const auto table = loadStandInFile (data.folder, StandInTable::deviceStandInsFileName, true);
    const juce::File project ("/music/Song.als");

    for (auto _ : state)
        for (int i = 0; i < (int)state.range (0); ++i)
            if (!findStandIn (table, project, "device " + juce::String (i)).has_value())
                state.SkipWithError ("a device's stand-in was not found");
}
BENCHMARK (standInsOfEveryDevice)->Arg (400)->Arg (4'000)->Unit (benchmark::kMillisecond);

// A chain of tracks, each with its own chosen preset of a library as large: every track's
// preset is found by its stem.
void chosenPresetOfEveryTrack (benchmark::State& state)
{
    std::vector<Preset> presets ((size_t)state.range (0));

    for (size_t i = 0; i < presets.size(); ++i)
    {
        presets[i].stem = "preset-" + juce::String ((int)i);
        presets[i].name = "Preset " + juce::String ((int)i);
    }

    const PresetStems stems (presets);

    for (auto _ : state)
        for (const auto& preset : presets)
            if (resolveChainSource ({ChainSource::presetChoice, preset.stem}, {}, presets, stems, {}).kind !=
                ChainOrigin::chosen)
                state.SkipWithError ("a track's chosen preset was not found");
}
BENCHMARK (chosenPresetOfEveryTrack)->Arg (1'000)->Arg (10'000)->Unit (benchmark::kMillisecond);

// One JSON object up to the members' limit, each member new: JUCE's NamedValueSet::set, the
// only public way to add one, looks through the members before, so this one stays a square,
// bounded by TreeLimits::mostMembers.
void jsonObjectOfMembers (benchmark::State& state)
{
    const auto text = objectOfMembers ((int)state.range (0), "member ", "0.5");

    for (auto _ : state)
        if (parseJson (text).getDynamicObject() == nullptr)
            state.SkipWithError ("the object was not read");
}
BENCHMARK (jsonObjectOfMembers)->Arg (409)->Arg (TreeLimits::mostMembers)->Unit (benchmark::kMillisecond);

[[maybe_unused]] const int comparisonsAdded = []
{
    using quorlin::tolven::bench::addComparison;
    addComparison ({"supportReportLongLogLine/100000", "supportReportLongLogLine/10000", "ten times one log line"});
    addComparison ({"supportReportSettingsKeys/4000", "supportReportSettingsKeys/400",
                    "ten times the members of one settings file"});
    addComparison ({"supportReportDataFiles/5000", "supportReportDataFiles/500", "ten times the data folder's files"});
    addComparison ({"roomWorksLongLine/1000000", "roomWorksLongLine/100000", "ten times one line of a bank"});
    addComparison ({"ownPresetSettings/4000", "ownPresetSettings/400", "ten times an own effect's settings"});
    addComparison ({"proToolsSends/10000", "proToolsSends/1000", "ten times a session's tracks and sends"});
    addComparison ({"muteHeldFileRead/20000", "muteHeldFileRead/2000", "ten times the held tracks"});
    addComparison ({"trackNameOneLongWord/100000", "trackNameOneLongWord/10000", "ten times one word of a track name"});
    addComparison ({"inputChainsLoad/20000", "inputChainsLoad/2000", "ten times the inputs of the input chains"});
    addComparison ({"chainSourcesDropMissing/4000", "chainSourcesDropMissing/400", "ten times the sources' tracks"});
    addComparison ({"watchFoldersOnce/20000", "watchFoldersOnce/2000", "ten times the folders a look watches"});
    addComparison ({"flRegistryProjects/20000", "flRegistryProjects/2000", "ten times the projects the registry names"});
    addComparison ({"logicSlotsOnOneStrip/20000", "logicSlotsOnOneStrip/2000", "ten times the slots of one strip"});
    addComparison ({"vst3FolderWalk/10000", "vst3FolderWalk/1000", "ten times the modules of a plug-in folder"});
    addComparison ({"presetFolderOrder/5000", "presetFolderOrder/500", "ten times the presets of a folder in order"});
    addComparison ({"takeOfManyChunks/100000", "takeOfManyChunks/10000", "ten times the chunks of a take"});
    addComparison ({"trackNamesAmbiguous/10000", "trackNamesAmbiguous/1000", "ten times the tracks of a few names"});
    addComparison (
        {"trackNamesDistinctAlike/10000", "trackNamesDistinctAlike/1000", "ten times the distinct names of a project"});
    addComparison ({"trackNamesBuiltToBranch/10000", "trackNamesBuiltToBranch/1000",
                    "ten times the names of a project built to branch"});
    addComparison (
        {"trackNameLongWordInBoth/100000", "trackNameLongWordInBoth/10000", "ten times one word in two names"});
    addComparison ({"chainSourcesOfEveryTrack/4000", "chainSourcesOfEveryTrack/400", "ten times the tracks asked for"});
    addComparison ({"standInsOfEveryDevice/4000", "standInsOfEveryDevice/400", "ten times the devices asked for"});
    addComparison (
        {"chosenPresetOfEveryTrack/10000", "chosenPresetOfEveryTrack/1000", "ten times the tracks and their presets"});
    addComparison ({"jsonObjectOfMembers/4096", "jsonObjectOfMembers/409", "ten times the members of one object"});
    return 0;
}();
} // namespace
