#include "model/ChainSources.h"

#include "app/base/LinearBuild.h"
#include "app/base/SettingsFileStore.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
Preset preset (const char* stem, const char* name, juce::StringArray words = {})
{
    Preset p;
    p.stem = stem;
    p.name = name;
    p.nameWords = std::move (words);
    return p;
}

struct ChainSourcesTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File data = home.dataFolder();
    juce::File file = data.getChildFile ("tolven-chain-sources.json");

    void SetUp() override { ASSERT_TRUE (data.createDirectory()); }
};

juce::String describe (const ChainSource& s)
{
    return juce::String (s.kind) + ":" + s.preset;
}
} // namespace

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
        ChainSources sources (data, false);
        sources.setSource ("a|id:1", {ChainSource::trackPlugins, {}});
        sources.setSource ("a|id:2", {ChainSource::presetChoice, "vox-123456"});
        sources.setSource ("a|id:3", {ChainSource::smart, "ignored"});
        sources.setSource ("a|id:4", {ChainSource::trackPlugins, {}});
        sources.setSource ("a|id:4", {ChainSource::automatic, {}});
        EXPECT_EQ (sources.count(), 3);
    }

    // The file as another reader sees it: "preset" only with the source "preset".
    EXPECT_EQ (test::pythonJson (file), "{\"a|id:1\":{\"source\":\"track\"},\"a|id:2\":{\"source\":\"preset\","
                                        "\"preset\":\"vox-123456\"},\"a|id:3\":{\"source\":\"smart\"}}");

    ChainSources sources (data, false);
    EXPECT_EQ (describe (sources.sourceOf ("a|id:1")), "1:");
    EXPECT_EQ (describe (sources.sourceOf ("a|id:2")), "2:vox-123456");
    EXPECT_EQ (describe (sources.sourceOf ("a|id:3")), "3:");
    EXPECT_EQ (describe (sources.sourceOf ("a|id:4")), "0:");
    EXPECT_EQ (describe (sources.sourceOf ("")), "0:");
}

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
    sources.setSource ("", {ChainSource::trackPlugins, {}});
    sources.setSource ("other word", {ChainSource::automatic, {}});
    EXPECT_EQ (file.loadFileAsString(), before);

    sources.setSource ("other word", {ChainSource::smart, {}});
    EXPECT_EQ (sources.count(), 4);
    EXPECT_EQ (ChainSources (data, false).sourceOf ("other word").kind, ChainSource::smart);
    EXPECT_EQ (ChainSources (data, false).sourceOf ("no object").kind, ChainSource::automatic);
    EXPECT_EQ (ChainSources (data, false).count(), 4);
}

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

    sources.dropMissingPresets ({});
    EXPECT_EQ (sources.count(), 1);
    EXPECT_EQ (sources.sourceOf ("d").kind, ChainSource::smart);
}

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

    ChainSources nowhere (juce::File(), false);
    nowhere.setSource ("x", {ChainSource::trackPlugins, {}});
    EXPECT_EQ (nowhere.count(), 1);
    EXPECT_FALSE (file.exists());
}

TEST (ChainOriginTest, TheFirstStepThatAppliesDecides)
{
    const std::vector<Preset> presets = {preset ("vox", "Vox", {"vox"}), preset ("vox2", "Vox too", {"vox"}),
                                         preset ("bass", "Bass", {"bass"}), preset ("def", "Fallback")};

    ChainOriginFacts own;
    own.name = "Lead Vox";
    own.followOwn = true;
    own.inProject = true;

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

        for (const auto& p : presets)
        {
            if (p.stem == origin.presetStem)
            {
                EXPECT_EQ (origin.presetName, p.name);
            }
        }

        if (origin.presetStem.isEmpty())
        {
            EXPECT_TRUE (origin.presetName.isEmpty());
        }
    }
}

TEST (ChainOriginTest, WordsForEachOrigin)
{
    EXPECT_EQ (chainSourceText ({ChainOrigin::ownPlugins, {}, {}}), "The track's own plug-ins");
    EXPECT_EQ (chainSourceText ({ChainOrigin::byName, "v", "Vox"}), "Vox, from the track's name");
    EXPECT_EQ (chainSourceText ({ChainOrigin::chosen, "v", "Vox"}), "Vox, chosen for this track");
    EXPECT_EQ (chainSourceText ({ChainOrigin::byDefault, "v", "Vox"}), "Vox, your default preset");
    EXPECT_EQ (chainSourceText ({ChainOrigin::dry, {}, {}}), "Dry, no preset for this track");
    EXPECT_EQ (chainSourceText ({42, {}, {}}), "Dry, no preset for this track");
}

TEST_F (ChainSourcesTest, AStoreAtItsMostKeysLetsTheOldestGoAndStaysReadable)
{
    // Years of choices, written the way the store writes them.
    juce::String text ("{");
    for (int i = 0; i < TreeLimits::mostStoredKeys; ++i)
        text << (i == 0 ? "" : ",") << "\"song-" << i << ".als|id:1\":{\"source\":\"track\"}";
    ASSERT_TRUE (file.replaceWithText (text + "}"));

    {
        ChainSources sources (data, false);
        ASSERT_EQ (sources.count(), TreeLimits::mostStoredKeys);
        sources.setSource ("song-1.als|id:1", {ChainSource::smart, {}});
        for (int i = 0; i < 40; ++i)
            sources.setSource ("new-" + juce::String (i) + ".als|id:1", {ChainSource::presetChoice, "vox-123456"});
        EXPECT_EQ (sources.count(), TreeLimits::mostStoredKeys);
    }

    const ChainSources again (data, false);
    EXPECT_EQ (again.count(), TreeLimits::mostStoredKeys);
    EXPECT_EQ (describe (again.sourceOf ("new-39.als|id:1")), "2:vox-123456");
    // The oldest went first; a choice changed in place keeps its age.
    EXPECT_EQ (again.sourceOf ("song-0.als|id:1").kind, ChainSource::automatic);
    EXPECT_EQ (again.sourceOf ("song-1.als|id:1").kind, ChainSource::automatic);
    EXPECT_EQ (again.sourceOf ("song-39.als|id:1").kind, ChainSource::automatic);
    EXPECT_EQ (again.sourceOf ("song-40.als|id:1").kind, ChainSource::trackPlugins);
    EXPECT_TRUE (data.findChildFiles (juce::File::findFiles, false, "*.unreadable-*").isEmpty());
}
