/*
 * Checks the store that remembers for each track key where its chain comes from, and the steps
 * that turn such a choice and the facts about a track into one origin. The store tests work in a
 * temporary home and often change one ChainSources and then open another on the same folder, so
 * that the file is tested and not just memory. Writes run on another thread, so a test that looks
 * at the file itself right after a change waits for OwnStoreWriter first. The tests at the end
 * fill the file up to its byte limit to pin down which choices may be lost when there is no more
 * room. The origin tests use no files, only a list of presets and a table of facts.
 */
#include "model/ChainSources.h"

#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/OwnStore.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;

namespace
{
// The words are what a track's name is matched against. A preset without any, such as "Fallback"
// below, can be reached only as a choice or as the default.
Preset preset (const char* stem, const char* name, juce::StringArray words = {})
{
    Preset p;
    p.stem = stem;
    p.name = name;
    p.nameWords = std::move (words);
    return p;
}

// The members depend on each other in the order they are declared: the home must exist before the
// data folder and the file are derived from it. The file name has to be the one ChainSources uses
// in its folder, because tests write that file by hand before they open a store.
struct ChainSourcesTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File data = home.dataFolder();
    juce::File file = data.getChildFile ("tolven-chain-sources.json");

    void SetUp() override { ASSERT_TRUE (data.createDirectory()); }
};

// Gives kind and preset in one text, such as "2:vox-123456". A preset left over on a kind that has
// none shows up after the colon, so "3:" also proves that the stem is empty.
juce::String describe (const ChainSource& s)
{
    return juce::String (s.kind) + ":" + s.preset;
}
} // namespace

// A key is the project path and a bar, if there is a project, and then the id or, without one, the
// name. Names are trimmed, runs of blanks shrink to one and case is folded, so "  Lead   VOX "
// gives "name:lead vox". The prefixes keep an id "17" apart from a track named "17".
TEST_F (ChainSourcesTest, KeysNameTracksByIdOrFoldedName)
{
    EXPECT_EQ (chainSourceKey ("", "  Lead   VOX ", ""), "name:lead vox");
    EXPECT_EQ (chainSourceKey ("/music/Song.als", "Lead Vox", ""), "/music/Song.als|name:lead vox");
    EXPECT_EQ (chainSourceKey ("/music/Song.als", "Lead Vox", "17"), "/music/Song.als|id:17");
    EXPECT_EQ (chainSourceKey ("", "Lead Vox", "{abc}"), "id:{abc}");
}

TEST_F (ChainSourcesTest, ChoicesSurviveARestartAndReadByTheirRules)
{
    {
        // The inner block ends this store before the file is opened again, as a restart would.
        ChainSources sources (data, false);
        sources.setSource ("a|id:1", {ChainSource::trackPlugins, {}});
        sources.setSource ("a|id:2", {ChainSource::presetChoice, "vox-123456"});
        // The stem given with smart must reach neither the file nor a later reader.
        sources.setSource ("a|id:3", {ChainSource::smart, "ignored"});
        sources.setSource ("a|id:4", {ChainSource::trackPlugins, {}});
        // Automatic is stored as the absence of an entry, so this removes the one just made and
        // the count ends at 3, not 4.
        sources.setSource ("a|id:4", {ChainSource::automatic, {}});
        EXPECT_EQ (sources.count(), 3);
    }

    // The file as another reader sees it: "preset" only with the source "preset". The store's
    // writes run on the writer's thread.
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_EQ (test::pythonJson (file), "{\"a|id:1\":{\"source\":\"track\"},\"a|id:2\":{\"source\":\"preset\","
                                        "\"preset\":\"vox-123456\"},\"a|id:3\":{\"source\":\"smart\"}}");

    ChainSources sources (data, false);
    EXPECT_EQ (describe (sources.sourceOf ("a|id:1")), "1:");
    EXPECT_EQ (describe (sources.sourceOf ("a|id:2")), "2:vox-123456");
    EXPECT_EQ (describe (sources.sourceOf ("a|id:3")), "3:");
    EXPECT_EQ (describe (sources.sourceOf ("a|id:4")), "0:");
    EXPECT_EQ (describe (sources.sourceOf ("")), "0:");
}

// The stored words are matched exactly, so "Track" is no known source, and a preset entry with an
// empty stem is no choice. Such entries still count, so all four are in the totals below.
TEST_F (ChainSourcesTest, EntriesOfOtherFormsReadAsAutomaticAndStay)
{
    ASSERT_TRUE (file.replaceWithText ("{\"empty preset\": {\"source\": \"preset\", \"preset\": \"\"},"
                                       "\"other word\": {\"source\": \"Track\"},"
                                       "\"no object\": \"track\","
                                       "\"number\": {\"source\": 1}}"));

    ChainSources sources (data, false);

    for (const char* key : {"empty preset", "other word", "no object", "number"})
        EXPECT_EQ (describe (sources.sourceOf (key)), "0:") << key;

    // Automatic for a track that has nothing stored writes nothing; the odd entries stay
    // until they are changed.
    const auto before = file.loadFileAsString();
    sources.setSource ("new", {ChainSource::automatic, {}});
    // An empty key names no track, so nothing may be stored under it.
    sources.setSource ("", {ChainSource::trackPlugins, {}});
    // The entry already reads as automatic, so this is no change, and the odd word stays in the
    // file.
    sources.setSource ("other word", {ChainSource::automatic, {}});
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_EQ (file.loadFileAsString(), before);

    // A real change replaces the odd entry under its key, so the count stays at 4.
    sources.setSource ("other word", {ChainSource::smart, {}});
    EXPECT_EQ (sources.count(), 4);
    EXPECT_EQ (ChainSources (data, false).sourceOf ("other word").kind, ChainSource::smart);
    EXPECT_EQ (ChainSources (data, false).sourceOf ("no object").kind, ChainSource::automatic);
    EXPECT_EQ (ChainSources (data, false).count(), 4);
}

// The stored stem decides, whatever the source says: "c" goes because it names "gone" although its
// source is "track". Stems are compared with case, so "KEPT" isn't "kept" and "e" goes too. "d"
// names no preset and can't lose one.
TEST_F (ChainSourcesTest, ChoicesOfDeletedPresetsAreDropped)
{
    ASSERT_TRUE (file.replaceWithText ("{\"a\": {\"source\": \"preset\", \"preset\": \"kept\"},"
                                       "\"b\": {\"source\": \"preset\", \"preset\": \"gone\"},"
                                       "\"c\": {\"source\": \"track\", \"preset\": \"gone\"},"
                                       "\"d\": {\"source\": \"smart\"},"
                                       "\"e\": {\"source\": \"preset\", \"preset\": \"KEPT\"}}"));

    ChainSources sources (data, false);
    sources.dropMissingPresets ({"kept"});
    EXPECT_EQ (sources.count(), 2);
    EXPECT_EQ (describe (sources.sourceOf ("a")), "2:kept");
    EXPECT_EQ (describe (sources.sourceOf ("d")), "3:");
    EXPECT_EQ (ChainSources (data, false).count(), 2);

    // Nothing to drop writes nothing.
    ASSERT_TRUE (file.deleteFile());
    sources.dropMissingPresets ({"kept"});
    EXPECT_FALSE (file.exists());

    // With no presets left, "a" loses its "kept" as well, and only the smart choice remains.
    sources.dropMissingPresets ({});
    EXPECT_EQ (sources.count(), 1);
    EXPECT_EQ (sources.sourceOf ("d").kind, ChainSource::smart);
}

// A file that holds valid JSON but no object counts as unreadable. A store that may write moves it
// to another name, so the next save can't destroy what it held. A read-only store neither renames
// nor overwrites it, and keeps changes in memory only.
TEST_F (ChainSourcesTest, AnUnreadableFileIsSetAsideAndReadOnlyWritesNothing)
{
    ASSERT_TRUE (file.replaceWithText ("[\"not an object\"]"));

    {
        ChainSources readOnly (data, true);
        EXPECT_EQ (readOnly.count(), 0);
        readOnly.setSource ("x", {ChainSource::trackPlugins, {}});
        EXPECT_EQ (readOnly.sourceOf ("x").kind, ChainSource::trackPlugins);
        EXPECT_EQ (file.loadFileAsString(), "[\"not an object\"]");
        EXPECT_TRUE (data.findChildFiles (juce::File::findFiles, false, "*.unreadable-*").isEmpty());
    }

    ChainSources sources (data, false);
    EXPECT_EQ (sources.count(), 0);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (data.findChildFiles (juce::File::findFiles, false, "tolven-chain-sources.json.unreadable-*").size(), 1);

    // A default juce::File means there is no folder: the store works in memory and leaves no file.
    ChainSources nowhere (juce::File(), false);
    nowhere.setSource ("x", {ChainSource::trackPlugins, {}});
    EXPECT_EQ (nowhere.count(), 1);
    EXPECT_FALSE (file.exists());
}

// The steps are tried in order: a chosen preset that still exists (2), the track's own plug-ins
// (0), a preset by the track's name (1), the default (3), and dry (4). Each row switches off the
// steps before the one it is about.
TEST (ChainOriginTest, TheFirstStepThatAppliesDecides)
{
    // "vox" and "vox2" share their only word on purpose: a name with "Vox" in it matches both
    // equally, which the rows on ties need. For full names the first in the list wins.
    const std::vector<Preset> presets = {preset ("vox", "Vox", {"vox"}), preset ("vox2", "Vox too", {"vox"}),
                                         preset ("bass", "Bass", {"bass"}), preset ("def", "Fallback")};

    // The device count keeps its default, which doesn't count as 0: the own plug-ins are still
    // used. Only an explicit 0 passes them over, and only if the track wasn't set to use them.
    ChainOriginFacts own;
    own.name = "Lead Vox";
    own.followOwn = true;
    own.inProject = true;

    // Takes the facts by value, so a row changes its own copy and the shared starting point stays
    // the same for the others.
    auto with = [] (ChainOriginFacts facts, auto change)
    {
        change (facts);
        return facts;
    };

    const struct
    {
        const char* what;
        ChainSource source;
        ChainOriginFacts facts;
        const char* defaultStem;
        int kind;
        const char* stem;
    } cases[] = {
        {"a chosen preset wins over everything", {ChainSource::presetChoice, "bass"}, own, "def", 2, "bass"},
        {"a deleted chosen preset is passed over", {ChainSource::presetChoice, "gone"}, own, "def", 0, ""},
        {"own plug-ins when they are read", {}, own, "def", 0, ""},
        {"own plug-ins when chosen, even with no device that plays",
         {ChainSource::trackPlugins, {}},
         with (own, [] (auto& f) { f.deviceCount = 0; }),
         "def",
         0,
         ""},
        {"no device that plays: a preset by name",
         {},
         with (own, [] (auto& f) { f.deviceCount = 0; }),
         "def",
         1,
         "vox"},
        {"devices that play", {}, with (own, [] (auto& f) { f.deviceCount = 2; }), "def", 0, ""},
        {"smart never plays the own plug-ins", {ChainSource::smart, {}}, own, "def", 1, "vox"},
        {"own chains not read", {}, with (own, [] (auto& f) { f.followOwn = false; }), "def", 1, "vox"},
        {"not in a project", {}, with (own, [] (auto& f) { f.inProject = false; }), "def", 1, "vox"},
        {"no name match: the default",
         {},
         with (own,
               [] (auto& f)
               {
                   // Being outside a project rules out the own plug-ins, and "Drums" matches no
                   // preset's words, so only the default is left.
                   f.inProject = false;
                   f.name = "Drums";
               }),
         "def",
         3,
         "def"},
        {"a default that is gone: dry",
         {},
         with (own,
               [] (auto& f)
               {
                   // The default stem "gone" is in no preset, so it is passed over like a deleted
                   // choice, and nothing follows it but dry.
                   f.inProject = false;
                   f.name = "Drums";
               }),
         "gone",
         4,
         ""},
        {"a deleted choice with nothing else: dry",
         {ChainSource::presetChoice, "gone"},
         with (own,
               [] (auto& f)
               {
                   // The deleted choice is treated as no choice. The own plug-ins, the name and
                   // the empty default then fail in turn.
                   f.followOwn = false;
                   f.name = "Drums";
               }),
         "",
         4,
         ""},
        {"full names never abbreviate",
         {},
         with (own,
               [] (auto& f)
               {
                   // "Bs" is not the word "bass", and without shortNames it isn't tried as an
                   // abbreviation of it.
                   f.followOwn = false;
                   f.name = "Bs Gtr";
               }),
         "",
         4,
         ""},
        {"short names abbreviate",
         {},
         with (own,
               [] (auto& f)
               {
                   f.followOwn = false;
                   f.name = "Bs Gtr";
                   // The same name as in the row above now matches, because "Bs" may stand for
                   // "bass".
                   f.shortNames = true;
               }),
         "",
         1,
         "bass"},
        {"names cut to 4: the best match must be unique, else the default",
         {},
         with (own,
               [] (auto& f)
               {
                   f.followOwn = false;
                   f.name = "Vox";
                   f.shortNames = true;
                   // A name cut this short is weak evidence, so a tie decides nothing: "vox" and
                   // "vox2" match equally well, and the default is used.
                   f.shortNameLength = 4;
               }),
         "def",
         3,
         "def"},
        {"names cut to 7 need no unique winner",
         {},
         with (own,
               [] (auto& f)
               {
                   f.followOwn = false;
                   f.name = "Vox";
                   f.shortNames = true;
                   // At this length a tie is accepted again, and the first preset in the list
                   // wins, as with full names.
                   f.shortNameLength = 7;
               }),
         "def",
         1,
         "vox"},
        {"a unique short name",
         {},
         with (own,
               [] (auto& f)
               {
                   f.followOwn = false;
                   f.name = "Bass";
                   f.shortNames = true;
                   // Even at a single character the name may decide, because "bass" is the only
                   // preset that matches.
                   f.shortNameLength = 1;
               }),
         "def",
         1,
         "bass"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto origin = resolveChainSource (c.source, c.facts, presets, PresetStems (presets), c.defaultStem);
        EXPECT_EQ (origin.kind, c.kind);
        EXPECT_EQ (origin.presetStem, c.stem);

        // The name must belong to the same preset as the stem, or the text shown for the origin
        // would name another preset.
        for (const auto& p : presets)
        {
            if (p.stem == origin.presetStem)
            {
                EXPECT_EQ (origin.presetName, p.name);
            }
        }

        // Own plug-ins and dry have no preset, so a name left over from a step that was passed
        // over would be wrong here.
        if (origin.presetStem.isEmpty())
        {
            EXPECT_TRUE (origin.presetName.isEmpty());
        }
    }
}

// The three preset origins use the preset's name and never its stem. A kind outside the known
// range, such as 42, reads as dry, so there is always a text.
TEST (ChainOriginTest, WordsForEachOrigin)
{
    EXPECT_EQ (chainSourceText ({ChainOrigin::ownPlugins, {}, {}}), "The track's own plug-ins");
    EXPECT_EQ (chainSourceText ({ChainOrigin::byName, "v", "Vox"}), "Vox, from the track's name");
    EXPECT_EQ (chainSourceText ({ChainOrigin::chosen, "v", "Vox"}), "Vox, chosen for this track");
    EXPECT_EQ (chainSourceText ({ChainOrigin::byDefault, "v", "Vox"}), "Vox, your default preset");
    EXPECT_EQ (chainSourceText ({ChainOrigin::dry, {}, {}}), "Dry, no preset for this track");
    EXPECT_EQ (chainSourceText ({42, {}, {}}), "Dry, no preset for this track");
}

namespace
{
// Builds an entry in the form the store writes: "preset" is there only when there is a stem.
juce::var sourceEntry (const char* source, const juce::String& stem = {})
{
    // The object is reference counted, and the juce::var returned at the end takes it over, so
    // nothing deletes it here.
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("source", source);

    if (stem.isNotEmpty())
        entry->setProperty ("preset", stem);

    return juce::var (entry);
}
} // namespace

TEST_F (ChainSourcesTest, AStoreAnEarlierBuildWroteReadsWholeAndKeepsEveryChoice)
{
    // Years of choices, written the way the previous release wrote them: far more keys than an
    // outside file's object may hold.
    auto* earlier = new juce::DynamicObject();
    // The var holds the object from here on and frees it at the end of the test; the raw pointer
    // is only for filling it. Even numbers get a track choice and odd ones a preset, so 0 reads as
    // "1:" and 4999 as "2:vox-4999".
    const juce::var root (earlier);
    for (int i = 0; i < 5000; ++i)
        earlier->setProperty ("C:\\Music\\Song " + juce::String (i) + ".als|id:" + juce::String (i),
                              i % 2 == 0 ? sourceEntry ("track") : sourceEntry ("preset", "vox-" + juce::String (i)));
    ASSERT_TRUE (saveSettingsFile (file, JsonWriter::indented (root)));

    {
        ChainSources sources (data, false);
        ASSERT_EQ (sources.count(), 5000);
        EXPECT_EQ (describe (sources.sourceOf ("C:\\Music\\Song 0.als|id:0")), "1:");
        EXPECT_EQ (describe (sources.sourceOf ("C:\\Music\\Song 4999.als|id:4999")), "2:vox-4999");
        // One new key and one changed key take the total from 5000 to 5001, and no old entry may
        // be pushed out for them.
        sources.setSource ("C:\\Music\\New.als|id:1", {ChainSource::smart, {}});
        sources.setSource ("C:\\Music\\Song 0.als|id:0", {ChainSource::presetChoice, "bass-1"});
    }

    const ChainSources again (data, false);
    EXPECT_EQ (again.count(), 5001);
    EXPECT_EQ (describe (again.sourceOf ("C:\\Music\\Song 0.als|id:0")), "2:bass-1");
    EXPECT_EQ (describe (again.sourceOf ("C:\\Music\\Song 1.als|id:1")), "2:vox-1") << "the first ones stay";
    EXPECT_EQ (describe (again.sourceOf ("C:\\Music\\New.als|id:1")), "3:");
    EXPECT_TRUE (data.findChildFiles (juce::File::findFiles, false, "*.unreadable-*").isEmpty());
}

namespace
{
// The store filled up to a few bytes below its limit by tracks of the given projects, in the
// form the store writes.
int fillToTheLimit (const juce::File& file, const std::function<juce::String (int)>& projectOf)
{
    auto root = KeyedObject::make();
    int count = 0;

    // "{" and "\r\n}" around the entries, a comma between them.
    for (juce::int64 size = 3; size < ChainSources::fileLimit - 300; ++count)
    {
        // The size is tested before an entry is added, so the result passes the loop's bound by at
        // most one entry. The 300 bytes held back keep it under the limit as long as an entry is
        // shorter than that.
        const auto key = projectOf (count) + "|id:" + juce::String (count);
        const auto entry = sourceEntry ("preset", "preset-" + juce::String (count % 50));
        auto one = KeyedObject::make();
        KeyedObject::of (one)->set (key, entry);
        // The entry is measured in an object of its own: the 4 bytes of braces and line break are
        // taken off and 1 is added for the comma. With n entries there are only n - 1 commas,
        // which is why the size starts at 3 and not at 4.
        size += savedSizeOf (JsonWriter::indented (one)) - 4 + 1;
        KeyedObject::of (root)->set (key, entry);
    }

    saveSettingsFile (file, JsonWriter::indented (root));
    return count;
}
} // namespace

TEST_F (ChainSourcesTest, AStoreFilledToItsByteLimitReadsBackWholeAfterARestart)
{
    // Eight tracks share each project, so Song 0 holds the ids 0 to 7.
    const auto filled =
        fillToTheLimit (file, [] (int i) { return "C:\\Users\\me\\Music\\Song " + juce::String (i / 8) + ".als"; });
    ASSERT_LE (file.getSize(), ChainSources::fileLimit);
    // The file must also end close to the limit, or the few choices added below would all fit and
    // the limit would never be met.
    ASSERT_GT (file.getSize(), ChainSources::fileLimit - 2000);
    ASSERT_GT (filled, 30000);

    {
        ChainSources sources (data, false);
        ASSERT_EQ (sources.count(), filled);

        // Choices go on being saved until the next would pass the limit; that one is told as a
        // failed save, and the file stays whole.
        int saved = 0;
        // Counts the choices that reach the file. The first one that leaves the size unchanged
        // ends the loop before the counter moves on: if saved is 5, then "id:more 0" to "id:more
        // 4" are on disk and "id:more 5" is in memory only.
        for (auto before = file.getSize(); saved < 100; ++saved)
        {
            sources.setSource ("id:more " + juce::String (saved), {ChainSource::trackPlugins, {}});
            // The size is compared next, so the write has to be finished, or a save that is still
            // waiting would look like a refused one.
            OwnStoreWriter::shared().waitForWrites();
            if (file.getSize() == before)
                break;
            before = file.getSize();
        }
        // Reaching 100 would mean that the limit was never met, and the checks below would prove
        // nothing.
        ASSERT_LT (saved, 100);
        OwnStoreWriter::shared().waitForWrites();
        const auto lastGood = file.loadFileAsString();
        for (int i = 0; i < 9; ++i)
            sources.setSource ("id:past " + juce::String (i), {ChainSource::trackPlugins, {}});

        // The 10 are the choice that ended the loop and the nine after it. All of them work in
        // this store although the file has none of them.
        EXPECT_EQ (sources.count(), filled + saved + 10);
        EXPECT_EQ (sources.sourceOf ("id:past 8").kind, ChainSource::trackPlugins) << "kept in memory";
        OwnStoreWriter::shared().waitForWrites();
        EXPECT_EQ (file.loadFileAsString(), lastGood);
        const auto failures = saveFailures();
        EXPECT_TRUE (std::any_of (failures.begin(), failures.end(),
                                  [this] (const SaveFailure& f) { return f.path == file.getFullPathName(); }));

        const ChainSources again (data, false);
        // A new store sees only what was last saved: the filled entries and the ones counted in
        // the loop.
        EXPECT_EQ (again.count(), filled + saved);
        EXPECT_EQ (describe (again.sourceOf ("C:\\Users\\me\\Music\\Song 0.als|id:0")), "2:preset-0");
        EXPECT_EQ (again.sourceOf ("id:more 0").kind, ChainSource::trackPlugins);

        // A change that makes room saves again.
        sources.dropMissingPresets ({});
        // Each filled entry names a preset, so the empty list drops them all. What remains are the
        // track choices, and the 10 that had been in memory only are now on disk too.
        EXPECT_EQ (ChainSources (data, false).count(), saved + 10);
    }

    // The list of failures isn't part of the store object, so this entry would otherwise outlast
    // the test.
    clearSaveFailure (file);
    EXPECT_TRUE (data.findChildFiles (juce::File::findFiles, false, "*.unreadable-*").isEmpty());
}

TEST_F (ChainSourcesTest, AFullStoreLetsOnlyTheChoicesOfProjectsThatAreGoneGo)
{
    // Creating the file also creates its Music folder. That makes Gone.als a missing file in a
    // folder that is there, which is what counts as gone.
    const auto kept = home.home().getChildFile ("Music/Kept.als");
    ASSERT_TRUE (kept.create());
    const auto gone = home.home().getChildFile ("Music/Gone.als").getFullPathName();
    // A drive that is unplugged leaves nothing of the path below its root: its projects may
    // come back.
    const juce::String unplugged ("/halverin-unplugged-drive/Music/Song.als");
    // Every fourth track lies in a project that is gone; the others in one that is there, on a
    // drive that isn't, or in a relative path that can't be judged.
    const auto filled =
        fillToTheLimit (file,
                        [&] (int i)
                        {
                            const juce::String paths[] = {gone, kept.getFullPathName(), "Song.als", unplugged};
                            return paths[i % 4];
                        });
    // The test depends on the top folder of that path being absent from the machine it runs on.
    ASSERT_FALSE (juce::File (unplugged).getParentDirectory().getParentDirectory().exists());

    ChainSources sources (data, false);
    ASSERT_EQ (sources.count(), filled);
    // Forty entries need far more than the few hundred bytes that are left, so the store has to
    // make room along the way.
    for (int i = 0; i < 40; ++i)
        sources.setSource ("id:new " + juce::String (i), {ChainSource::smart, {}});

    // The gone project has the numbers 0, 4, 8 and so on, so the division rounds up: of 10
    // entries, 0, 4 and 8 are gone, and (10 + 3) / 4 is 3.
    const auto goneCount = (filled + 3) / 4;
    const ChainSources again (data, false);
    // Once room is needed, all choices of gone projects go together and not just as many as the
    // new one needs.
    EXPECT_EQ (again.count(), filled - goneCount + 40);
    EXPECT_EQ (again.sourceOf (gone + "|id:0").kind, ChainSource::automatic);
    EXPECT_EQ (again.sourceOf (kept.getFullPathName() + "|id:1").kind, ChainSource::presetChoice);
    EXPECT_EQ (again.sourceOf ("Song.als|id:2").kind, ChainSource::presetChoice);
    EXPECT_EQ (again.sourceOf (unplugged + "|id:3").kind, ChainSource::presetChoice);
    EXPECT_EQ (again.sourceOf ("id:new 39").kind, ChainSource::smart);
}

// A drive unplugged from under a folder that stays (as /media/<user> does) leaves its projects'
// choices; a project whose path holds "|" is judged by its whole path, there or gone.
TEST_F (ChainSourcesTest, AFullStoreKeepsTheChoicesOfADrivesProjectsAndJudgesAPathWithABarWhole)
{
    const auto media = home.home().getChildFile ("media/me");
    ASSERT_TRUE (media.createDirectory());
    // "Drive" itself is missing under a folder that exists, and so is the song's own folder. That
    // tells this path from Gone.als, whose Music folder is still there.
    const auto onDrive = media.getChildFile ("Drive/Music/Song.als").getFullPathName();
    const auto keptBar = home.home().getChildFile ("Music/My|Band.als");
    ASSERT_TRUE (keptBar.create());
    // The key holds two bars, one in the path and one before "id:". Cut at the first, both names
    // with a bar would give paths that don't exist, and the project that is still there would lose
    // its choices.
    const auto goneBar = home.home().getChildFile ("Music/Old|Band.als").getFullPathName();
    const auto gone = home.home().getChildFile ("Music/Gone.als").getFullPathName();
    const auto filled =
        fillToTheLimit (file,
                        [&] (int i)
                        {
                            const juce::String paths[] = {gone, onDrive, keptBar.getFullPathName(), goneBar};
                            return paths[i % 4];
                        });

    ChainSources sources (data, false);
    ASSERT_EQ (sources.count(), filled);
    for (int i = 0; i < 40; ++i)
        sources.setSource ("id:new " + juce::String (i), {ChainSource::smart, {}});

    const ChainSources again (data, false);
    // Two of the four groups go. Numbers 0, 4, 8 make (filled + 3) / 4 and numbers 3, 7, 11 make
    // filled / 4: of 10 entries that is 3 and 2.
    EXPECT_EQ (again.count(), filled - (filled + 3) / 4 - filled / 4 + 40);
    EXPECT_EQ (again.sourceOf (gone + "|id:0").kind, ChainSource::automatic);
    EXPECT_EQ (again.sourceOf (onDrive + "|id:1").kind, ChainSource::presetChoice);
    EXPECT_EQ (again.sourceOf (keptBar.getFullPathName() + "|id:2").kind, ChainSource::presetChoice);
    EXPECT_EQ (again.sourceOf (goneBar + "|id:3").kind, ChainSource::automatic);
}
