#include "model/PresetLibrary.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "model/ChainSources.h"
#include "model/platform/Trash.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

using namespace quorlin::tolven;

namespace
{
PresetPlugin clap (const juce::String& name, std::initializer_list<int> state = {})
{
    PresetPlugin p;
    p.name = name;
    p.kind = kindClap;
    p.id = "org.example." + name.toLowerCase();

    for (const int b : state)
    {
        const auto c = (char)b;
        p.state.append (&c, 1);
    }

    return p;
}

juce::StringArray namesOf (const PresetLibrary& library)
{
    juce::StringArray names;

    for (const auto& preset : library.presets())
        names.add (preset.name);

    return names;
}

juce::StringArray stemsOf (const PresetLibrary& library)
{
    juce::StringArray stems;

    for (const auto& preset : library.presets())
        stems.add (preset.stem);

    return stems;
}

juce::String presetFileText (const char* name, const char* extra = "")
{
    return "{\"format\": \"Quorlin TOLVEN preset\", \"version\": 2, \"name\": \"" + juce::String (name) + "\"" + extra +
           "}";
}

struct PresetLibraryTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File data = home.dataFolder();
    juce::File folder = data.getChildFile ("tolven-presets");
    juce::File trash = home.home().getChildFile ("data/Trash");

    void SetUp() override
    {
        ASSERT_TRUE (data.createDirectory());
        clearSetAsideFiles();
    }

    juce::File presetFile (const juce::String& stem) const { return folder.getChildFile (stem + ".json"); }
    juce::File orderFile() const { return folder.getChildFile ("order.json"); }

    void writeFile (const juce::String& name, const juce::String& text) const
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text));
    }

    // Every file under the data folder with its bytes, to see that nothing changed.
    std::map<juce::String, juce::String> snapshot() const
    {
        std::map<juce::String, juce::String> files;

        for (const auto& file : data.findChildFiles (juce::File::findFiles, true, "*"))
            files[file.getRelativePathFrom (data)] = file.loadFileAsString();

        return files;
    }

    juce::var orderJson() const { return juce::JSON::parse (orderFile()); }
};
} // namespace

TEST_F (PresetLibraryTest, TheOrderAndTheDefaultSurviveARestart)
{
    juce::StringArray stems;
    {
        PresetLibrary library (data, false, true);
        stems.add (library.add ("Vox", {clap ("Comp", {1, 2}), clap ("Verb")}, {"vox", "vocal"}));
        stems.add (library.add ("Bass", {}, {}));
        stems.add (library.add ("Drums", {clap ("Glue")}, {}));
        EXPECT_TRUE (library.move (2, 0));
        library.setDefault (stems[1]);
        EXPECT_EQ (namesOf (library), juce::StringArray ("Drums", "Vox", "Bass"));
    }

    // Another reader sees the order file as the program wrote it.
    EXPECT_EQ (test::pythonJson (orderFile()), "{\"order\":[\"" + stems[2] + "\",\"" + stems[0] + "\",\"" + stems[1] +
                                                   "\"],\"default\":\"" + stems[1] + "\"}");

    PresetLibrary again (data, false, true);
    EXPECT_EQ (namesOf (again), juce::StringArray ("Drums", "Vox", "Bass"));
    EXPECT_EQ (again.defaultStem(), stems[1]);

    const auto* vox = again.find (stems[0]);
    ASSERT_NE (vox, nullptr);
    EXPECT_EQ (vox->nameWords, juce::StringArray ("vox", "vocal"));
    ASSERT_EQ (vox->plugins.size(), 2u);
    EXPECT_EQ (vox->plugins[0].state, clap ("Comp", {1, 2}).state);
    EXPECT_EQ (again.indexOf (stems[0]), 1);
    EXPECT_EQ (again.indexOf (""), -1);
    EXPECT_EQ (again.find (""), nullptr);
    EXPECT_EQ (again.find (stems[0].toUpperCase()), nullptr); // stems compare exactly
}

TEST_F (PresetLibraryTest, WithoutAnOrderFilePresetsFollowTheirNames)
{
    writeFile ("b2.json", presetFileText ("vox"));
    writeFile ("a1.json", presetFileText ("Vox"));
    writeFile ("c3.json", presetFileText ("Bass"));
    writeFile ("d4.json", presetFileText ("drums"));
    writeFile ("notes.txt", presetFileText ("Not a preset file"));
    // What a save killed mid-write leaves: its hidden temporary, and another hidden file.
    writeFile (".b2_temp5f3a9c01.json", presetFileText ("Ghost"));
    writeFile (".hidden.json", presetFileText ("Hidden"));
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("sub/e5.json").replaceWithText (presetFileText ("In a subfolder")));

    PresetLibrary library (data, false, true);
    EXPECT_EQ (namesOf (library), juce::StringArray ("Bass", "drums", "Vox", "vox"));
    EXPECT_EQ (stemsOf (library), juce::StringArray ("c3", "d4", "a1", "b2"));
    EXPECT_TRUE (library.defaultStem().isEmpty());
    EXPECT_FALSE (orderFile().exists()); // reading writes nothing
}

TEST_F (PresetLibraryTest, ARenameKeepsEveryPresetInItsPlaceAtTheNextStart)
{
    // Put in by hand, so no order file lists them: they stand by their names.
    writeFile ("a1.json", presetFileText ("Bass"));
    writeFile ("b2.json", presetFileText ("Drums"));
    writeFile ("c3.json", presetFileText ("Vox"));
    {
        PresetLibrary library (data, false, true);
        ASSERT_EQ (namesOf (library), juce::StringArray ("Bass", "Drums", "Vox"));
        EXPECT_TRUE (library.rename ("a1", "Zither"));
        EXPECT_EQ (namesOf (library), juce::StringArray ("Zither", "Drums", "Vox"));
    }

    PresetLibrary again (data, false, true);
    EXPECT_EQ (namesOf (again), juce::StringArray ("Zither", "Drums", "Vox"));
    EXPECT_EQ (stemsOf (again), juce::StringArray ("a1", "b2", "c3"));
}

TEST_F (PresetLibraryTest, TheOrderFileGivesEachPresetOnceAndOnlyAnExistingDefault)
{
    writeFile ("a.json", presetFileText ("A"));
    writeFile ("b.json", presetFileText ("B"));
    writeFile ("c.json", presetFileText ("C"));
    writeFile ("order.json", "{\"order\": [\"c\", \"gone\", \"c\", 7, \"a\"], \"default\": \"gone\"}");

    {
        PresetLibrary library (data, false, true);
        EXPECT_EQ (stemsOf (library), juce::StringArray ("c", "a", "b"));
        EXPECT_TRUE (library.defaultStem().isEmpty());
    }

    writeFile ("order.json", "{\"order\": [\"b\"], \"default\": \"c\"}");
    PresetLibrary library (data, false, true);
    EXPECT_EQ (stemsOf (library), juce::StringArray ("b", "a", "c"));
    EXPECT_EQ (library.defaultStem(), "c");

    // Removing the default leaves none, and the file says so.
    int changes = 0;
    library.onChanged = [&] { ++changes; };
    EXPECT_TRUE (library.remove ("c"));
    EXPECT_FALSE (library.remove ("c"));
    EXPECT_TRUE (library.defaultStem().isEmpty());
    EXPECT_EQ (orderJson()["default"].toString(), "");
    EXPECT_EQ (orderJson()["order"].size(), 2);
    EXPECT_EQ (changes, 1);

    library.setDefault ("a");
    library.setDefault ("a");
    library.setDefault ("no such preset");
    EXPECT_TRUE (library.defaultStem().isEmpty());
    EXPECT_EQ (changes, 3);
}

TEST_F (PresetLibraryTest, NamesAreMadeUnique)
{
    PresetLibrary library (data, false, true);
    const auto first = library.add ("", {}, {});
    const auto second = library.add ("  ", {}, {});
    const auto vox = library.add ("  Vox ", {}, {});
    const auto voxAgain = library.add ("VOX", {}, {});

    EXPECT_EQ (namesOf (library), juce::StringArray ("Preset", "Preset 2", "Vox", "VOX 2"));
    EXPECT_TRUE (first.startsWith ("preset-"));
    EXPECT_TRUE (vox.startsWith ("vox-"));
    EXPECT_NE (vox, voxAgain);

    // Renaming: to its own name in other letters changes it; to another's gets a number;
    // to blanks, or for a missing preset, fails.
    int changes = 0;
    library.onChanged = [&] { ++changes; };
    ASSERT_TRUE (orderFile().deleteFile());

    EXPECT_TRUE (library.rename (vox, "vox"));
    EXPECT_FALSE (library.rename (vox, "vox"));
    EXPECT_TRUE (library.rename (voxAgain, "preset"));
    EXPECT_FALSE (library.rename (vox, " \t "));
    EXPECT_FALSE (library.rename ("missing", "Name"));
    EXPECT_EQ (namesOf (library), juce::StringArray ("Preset", "Preset 2", "vox", "preset 3"));
    EXPECT_EQ (changes, 2);

    // The file keeps its name and gets the new one inside; the order is written with it, so no
    // preset takes another place by its new name at the next start.
    EXPECT_EQ (juce::JSON::parse (presetFile (voxAgain))["name"].toString(), "preset 3");
    EXPECT_EQ (orderJson()["order"].size(), 4);

    EXPECT_EQ (library.uniqueName ("Preset", first), "Preset");
    EXPECT_EQ (library.uniqueName ("Preset", {}), "Preset 4");
    EXPECT_EQ (library.uniqueName ("PRESET 2", second), "PRESET 2");
}

TEST_F (PresetLibraryTest, DuplicatesComeRightAfterTheirPresetWithoutNameWords)
{
    PresetLibrary library (data, false, true);
    const auto vox = library.add ("Vox", {clap ("Comp", {7})}, {"vox"});
    library.add ("Bass", {}, {"bass"});

    const auto copy = library.duplicate (vox);
    const auto copy2 = library.duplicate (vox);
    EXPECT_TRUE (library.duplicate ("missing").isEmpty());

    EXPECT_EQ (namesOf (library), juce::StringArray ("Vox", "Vox copy 2", "Vox copy", "Bass"));
    const auto* duplicated = library.find (copy);
    ASSERT_NE (duplicated, nullptr);
    EXPECT_TRUE (duplicated->nameWords.isEmpty());
    ASSERT_EQ (duplicated->plugins.size(), 1u);
    EXPECT_EQ (duplicated->plugins[0].state, clap ("Comp", {7}).state);
    EXPECT_TRUE (presetFile (copy).existsAsFile());
    EXPECT_TRUE (presetFile (copy2).existsAsFile());
    EXPECT_EQ (orderJson()["order"].size(), 4);
}

// The listeners of a change may change the list themselves (the session's chains run plug-in
// code, whose own message loop runs posted calls): what add and duplicate give is the preset
// they made.
TEST_F (PresetLibraryTest, AddAndDuplicateGiveTheirPresetWhenTheChangeChangesTheList)
{
    for (const bool duplicating : {false, true})
    {
        SCOPED_TRACE (duplicating ? "duplicate" : "add");
        ASSERT_TRUE (folder.deleteRecursively());
        PresetLibrary library (data, false, true);
        const auto vox = library.add ("Vox", {}, {});
        library.add ("Last", {}, {});

        bool once = true;
        library.onChanged = [&]
        {
            if (std::exchange (once, false))
                library.add ("Meanwhile", {}, {});
        };

        const auto made = duplicating ? library.duplicate (vox) : library.add ("New", {}, {});
        const auto* preset = library.find (made);
        ASSERT_NE (preset, nullptr);
        EXPECT_EQ (preset->name, duplicating ? "Vox copy" : "New");
    }
}

TEST_F (PresetLibraryTest, MovingAndClampingIndexes)
{
    PresetLibrary library (data, false, true);
    library.add ("A", {}, {});
    library.add ("B", {}, {});
    library.add ("C", {}, {});

    EXPECT_TRUE (library.move (0, 99));
    EXPECT_EQ (namesOf (library), juce::StringArray ("B", "C", "A"));
    EXPECT_TRUE (library.move (2, -5));
    EXPECT_EQ (namesOf (library), juce::StringArray ("A", "B", "C"));
    EXPECT_FALSE (library.move (3, 0));
    EXPECT_FALSE (library.move (-1, 0));
    EXPECT_FALSE (library.move (1, 1));
    EXPECT_FALSE (library.move (2, 7)); // clamped onto itself
    EXPECT_EQ (namesOf (PresetLibrary (data, false, true)), juce::StringArray ("A", "B", "C"));
}

// Every change of the list's order or stems leaves each stem naming its own preset, in the
// library and in the choice a track's chain is resolved from.
TEST_F (PresetLibraryTest, LookUpsByStemFollowEveryChange)
{
    PresetLibrary library (data, false, true);
    const auto a = library.add ("A", {}, {});
    const auto b = library.add ("B", {}, {});
    const auto c = library.add ("C", {}, {});

    const auto expectEveryStem = [&] (const char* after)
    {
        SCOPED_TRACE (after);

        for (size_t i = 0; i < library.presets().size(); ++i)
        {
            const auto& preset = library.presets()[i];
            EXPECT_EQ (library.indexOf (preset.stem), (int)i);
            ASSERT_NE (library.find (preset.stem), nullptr);
            EXPECT_EQ (library.find (preset.stem)->name, preset.name);

            const auto origin = resolveChainSource ({ChainSource::presetChoice, preset.stem}, {}, library.presets(),
                                                    library.stems(), library.defaultStem());
            EXPECT_EQ (origin.kind, ChainOrigin::chosen);
            EXPECT_EQ (origin.presetName, preset.name);
        }
    };

    const auto copy = library.duplicate (a);
    expectEveryStem ("a duplicate");
    EXPECT_EQ (library.indexOf (b), 2);

    EXPECT_TRUE (library.move (0, 3));
    expectEveryStem ("a move");
    EXPECT_EQ (library.indexOf (a), 3);

    EXPECT_TRUE (library.remove (copy));
    expectEveryStem ("a removal");
    EXPECT_EQ (library.find (copy), nullptr);
    EXPECT_EQ (resolveChainSource ({ChainSource::presetChoice, copy}, {}, library.presets(), library.stems(), {}).kind,
               ChainOrigin::dry);

    const auto d = PresetLibrary (data, false, true).add ("D", {}, {});
    library.reload();
    expectEveryStem ("a reload");
    EXPECT_EQ (library.indexOf (d), 3);
    EXPECT_EQ (library.indexOf (c), 1);
}

TEST_F (PresetLibraryTest, PluginChangesAreWrittenAndToldOnlyWhenTheyChangeSomething)
{
    PresetLibrary library (data, false, true);
    const auto stem = library.add ("Vox", {clap ("Comp", {1})}, {"vox"});

    juce::StringArray told;
    int changes = 0;
    library.onPresetPluginsChanged = [&] (const juce::String& s) { told.add (s); };
    library.onChanged = [&] { ++changes; };

    ASSERT_TRUE (presetFile (stem).deleteFile());
    juce::MemoryBlock same = clap ("Comp", {1}).state;
    EXPECT_FALSE (library.setPluginState (stem, 0, same, {}));
    EXPECT_FALSE (presetFile (stem).exists());
    EXPECT_FALSE (library.setPluginState (stem, 1, {}, {}));
    EXPECT_FALSE (library.setPluginState ("missing", 0, {}, {}));

    const auto controller = clap ("x", {9, 9}).state;
    EXPECT_TRUE (library.setPluginState (stem, 0, same, controller));
    EXPECT_TRUE (presetFile (stem).existsAsFile());
    EXPECT_EQ (PresetLibrary (data, false, true).find (stem)->plugins[0].controllerState, controller);

    EXPECT_TRUE (library.setPlugins (stem, {clap ("A"), clap ("B")}));
    EXPECT_FALSE (library.setPlugins ("missing", {}));
    EXPECT_EQ (told, juce::StringArray (stem, stem));

    EXPECT_FALSE (library.setNameWords (stem, {"vox"}));
    EXPECT_FALSE (library.setNameWords ("missing", {"vox"}));
    EXPECT_TRUE (library.setNameWords (stem, {"Vox", "lead"}));
    EXPECT_EQ (changes, 1);

    PresetLibrary again (data, false, true);
    EXPECT_EQ (again.find (stem)->plugins.size(), 2u);
    EXPECT_EQ (again.find (stem)->nameWords, juce::StringArray ("Vox", "lead"));
}

TEST_F (PresetLibraryTest, FilesThatHoldNoPresetAreSetAsideAndNeverOverwritten)
{
    const auto newer = presetFileText ("From the future", ", \"version\": 3, \"nameWords\": [], \"more\": {\"x\": 1}");
    writeFile ("good.json", presetFileText ("Good"));
    writeFile ("broken.json", "{\"format\": \"Quorlin TOLVEN preset\", \"name\": ");
    writeFile ("other.json", "{\"format\": \"Other Product preset\", \"name\": \"Theirs\"}");
    writeFile ("nameless.json", presetFileText (" "));
    writeFile ("array.json", "[1, 2, 3]");
    writeFile ("future.json", newer);
    writeFile ("empty.json", "");

    {
        // Read only: everything stays as it is.
        const auto before = snapshot();
        PresetLibrary library (data, true, true);
        EXPECT_EQ (stemsOf (library), juce::StringArray ("good"));
        EXPECT_EQ (snapshot(), before);
        EXPECT_EQ (presetSummaries (data).size(), 1u);
        EXPECT_EQ (snapshot(), before);
    }

    PresetLibrary library (data, false, true);
    EXPECT_EQ (stemsOf (library), juce::StringArray ("good"));

    for (const char* setAside : {"broken.json", "other.json", "nameless.json", "array.json"})
    {
        SCOPED_TRACE (setAside);
        EXPECT_FALSE (folder.getChildFile (setAside).exists());
        EXPECT_EQ (
            folder.findChildFiles (juce::File::findFiles, false, juce::String (setAside) + ".unreadable-*").size(), 1);
    }

    EXPECT_TRUE (setAsideFiles().contains ("other.json"));

    // A newer version's preset stays where it is, byte for byte, and is never replaced.
    EXPECT_EQ (folder.getChildFile ("future.json").loadFileAsString(), newer);
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "future.json.unreadable-*").isEmpty());
    EXPECT_TRUE (folder.getChildFile ("empty.json").existsAsFile());
    EXPECT_EQ (folder.getChildFile ("empty.json").getSize(), 0);

    library.add ("Future", {}, {});
    library.reload();
    EXPECT_EQ (folder.getChildFile ("future.json").loadFileAsString(), newer);
    EXPECT_EQ (library.presets().size(), 2u);
}

TEST_F (PresetLibraryTest, ReportOnlyChangesStayInMemory)
{
    writeFile ("a.json", presetFileText ("A"));
    writeFile ("b.json", presetFileText ("B"));
    const auto before = snapshot();

    PresetLibrary library (data, true, true);
    const auto added = library.add ("C", {clap ("X")}, {"c"});
    EXPECT_TRUE (library.rename ("a", "A2"));
    EXPECT_TRUE (library.move (0, 2));
    library.setDefault ("b");
    EXPECT_TRUE (library.setNameWords ("b", {"bee"}));
    EXPECT_TRUE (library.setPlugins ("b", {clap ("Y")}));
    EXPECT_TRUE (library.setPluginState ("b", 0, clap ("Y", {1}).state, {}));
    EXPECT_FALSE (library.duplicate ("b").isEmpty());
    EXPECT_TRUE (library.remove ("a"));

    EXPECT_EQ (library.presets().size(), 3u);
    EXPECT_EQ (library.defaultStem(), "b");
    EXPECT_NE (library.find (added), nullptr);
    EXPECT_EQ (snapshot(), before);
    EXPECT_FALSE (trash.exists());

    // Without a data folder there is nothing to read or write.
    PresetLibrary nowhere (juce::File(), false, true);
    EXPECT_TRUE (nowhere.presets().empty());
    EXPECT_FALSE (nowhere.add ("X", {}, {}).isEmpty());
    EXPECT_EQ (nowhere.presetFolder(), juce::File());
    EXPECT_EQ (snapshot(), before);
}

TEST_F (PresetLibraryTest, ARemovedPresetGoesToTheTrash)
{
    PresetLibrary library (data, false, true);
    const auto vox = library.add (juce::String (juce::CharPointer_UTF8 ("Vox \xc3\xa4")), {clap ("Comp", {1})}, {});
    const auto bass = library.add ("Bass", {}, {});
    const auto voxText = presetFile (vox).loadFileAsString();

    // No trash folder yet: it is made.
    ASSERT_FALSE (trash.exists());
    EXPECT_TRUE (library.remove (vox));
    EXPECT_FALSE (presetFile (vox).exists());

    const auto trashed = trash.getChildFile ("files/" + vox + ".json");
    ASSERT_TRUE (trashed.existsAsFile());
    EXPECT_EQ (trashed.loadFileAsString(), voxText);

    const auto info = trash.getChildFile ("info/" + vox + ".json.trashinfo").loadFileAsString();
    const auto lines = juce::StringArray::fromLines (info.trim());
    ASSERT_EQ (lines.size(), 3) << info;
    EXPECT_EQ (lines[0], "[Trash Info]");
    EXPECT_EQ (lines[1], "Path=" + presetFile (vox).getFullPathName());
    EXPECT_TRUE (lines[2].matchesWildcard ("DeletionDate=????-??-??T??:??:??", false)) << lines[2];

    // A trash that is already there is used as it is.
    EXPECT_TRUE (library.remove (bass));
    EXPECT_TRUE (trash.getChildFile ("files/" + bass + ".json").existsAsFile());
    EXPECT_TRUE (library.presets().empty());
    EXPECT_EQ (orderJson()["order"].size(), 0);
}

TEST_F (PresetLibraryTest, WhereThereIsNoTrashTheFileIsDeleted)
{
    // The place of the trash is taken by a plain file, so no trash can be made there.
    ASSERT_TRUE (trash.getParentDirectory().createDirectory());
    ASSERT_TRUE (trash.replaceWithText ("not a folder"));

    PresetLibrary library (data, false, true);
    const auto stem = library.add ("Vox", {}, {});
    EXPECT_TRUE (library.remove (stem));
    EXPECT_FALSE (presetFile (stem).exists());
    EXPECT_EQ (trash.loadFileAsString(), "not a folder");

    // Without the trash choice the file is deleted and the trash not touched.
    ASSERT_TRUE (trash.deleteFile());
    PresetLibrary deleting (data, false, false);
    const auto other = deleting.add ("Bass", {}, {});
    EXPECT_TRUE (deleting.remove (other));
    EXPECT_FALSE (presetFile (other).exists());
    EXPECT_FALSE (trash.exists());
}

TEST_F (PresetLibraryTest, ATrashPlaceThatIsNotUtf8CountsAsUnset)
{
    // Each value ends inside a character; decoded anyhow it would name some other folder.
    const auto homePath = home.home().getFullPathName().toStdString();
    ::setenv ("XDG_DATA_HOME", (homePath + "/data\xc3").c_str(), 1);
    EXPECT_EQ (quorlin::platform::homeTrashFolder(), home.home().getChildFile (".local/share/Trash"));

    ::setenv ("HOME", (homePath + "\xe2\x82").c_str(), 1);
    EXPECT_EQ (quorlin::platform::homeTrashFolder(), juce::File());

    const auto file = data.getChildFile ("kept.json");
    ASSERT_TRUE (file.replaceWithText ("1"));
    EXPECT_FALSE (quorlin::platform::moveFileToTrash (file));
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (PresetLibraryTest, TrashEntriesOfOneNameStayApart)
{
    const auto one = data.getChildFile ("one/a b%.json");
    const auto two = data.getChildFile ("two/a b%.json");
    ASSERT_TRUE (one.create() && one.replaceWithText ("1"));
    ASSERT_TRUE (two.create() && two.replaceWithText ("2"));

    ASSERT_TRUE (quorlin::platform::moveFileToTrash (one));
    ASSERT_TRUE (quorlin::platform::moveFileToTrash (two));
    EXPECT_FALSE (quorlin::platform::moveFileToTrash (data.getChildFile ("missing.json")));

    EXPECT_EQ (trash.getChildFile ("files/a b%.json").loadFileAsString(), "1");
    EXPECT_EQ (trash.getChildFile ("files/a b%.2.json").loadFileAsString(), "2");
    EXPECT_TRUE (trash.getChildFile ("info/a b%.json.trashinfo")
                     .loadFileAsString()
                     .contains ("Path=" + data.getFullPathName() + "/one/a%20b%25.json\n"));
    EXPECT_TRUE (trash.getChildFile ("info/a b%.2.json.trashinfo").existsAsFile());
}

TEST_F (PresetLibraryTest, SummariesForTheSelfCheck)
{
    PresetPlugin au;
    au.kind = kindAudioUnit;
    au.name = "AUDelay";

    {
        PresetLibrary library (data, false, true);
        library.add ("Vox", {au, clap ("Comp"), au}, {"vox", "lead vocal"});
        library.setDefault (library.add ("Bass", {}, {}));
    }

    const auto summaries = presetSummaries (data);
    ASSERT_EQ (summaries.size(), 2u);
    EXPECT_EQ (summaries[0].name, "Vox");
    EXPECT_EQ (summaries[0].nameWords, "vox, lead vocal");
    EXPECT_EQ (summaries[0].plugins, 3);
    EXPECT_EQ (summaries[0].audioUnits, 2);
    EXPECT_FALSE (summaries[0].isDefault);
    EXPECT_EQ (summaries[1].name, "Bass");
    EXPECT_TRUE (summaries[1].isDefault);
    EXPECT_TRUE (presetSummaries (juce::File()).empty());
}

TEST_F (PresetLibraryTest, AFailedWriteKeepsTheChangeAndNamesThePreset)
{
    // A plain file where the preset folder should be: nothing can be written under it.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    PresetLibrary library (data, false, true);
    EXPECT_TRUE (library.presets().empty());
    const auto stem = library.add ("Lead Vox", {clap ("Comp")}, {});
    ASSERT_NE (library.find (stem), nullptr);
    EXPECT_EQ (library.find (stem)->name, "Lead Vox");

    const auto failures = saveFailures();
    const auto failed =
        std::find_if (failures.begin(), failures.end(),
                      [&] (const SaveFailure& f) { return f.path == presetFile (stem).getFullPathName(); });
    ASSERT_NE (failed, failures.end());
    EXPECT_EQ (failed->what, "your preset Lead Vox");
    EXPECT_FALSE (failed->plural);

    // Removing it forgets the failure.
    EXPECT_TRUE (library.remove (stem));
    const auto after = saveFailures();
    EXPECT_TRUE (std::none_of (after.begin(), after.end(),
                               [&] (const SaveFailure& f) { return f.path == presetFile (stem).getFullPathName(); }));
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
}

// A folder of presets, each of thousands of names new to every other: the folder's read brings
// no more names than its budget, so the presets past it are set aside, and the presets of
// plain names still load, before and after them.
TEST_F (PresetLibraryTest, AFolderOfPresetsOfNewNamesStopsAtItsNameBudget)
{
    test::CapturedLog log;
    writeFile ("Aa Plain.json", presetFileText ("Plain"));

    for (int file = 0; file < 6; ++file)
    {
        juce::MemoryOutputStream extra;
        for (int i = 0; i < 4000; ++i)
            extra << ", \"n" << file << "x" << i << "\": 1";
        writeFile ("Names " + juce::String (file) + ".json",
                   presetFileText (("Names " + juce::String (file)).toRawUTF8(), extra.toString().toRawUTF8()));
    }

    writeFile ("Zz Late.json", presetFileText ("Late"));

    const PresetLibrary library (data, false, false);
    const auto names = namesOf (library);
    EXPECT_TRUE (names.contains ("Plain"));
    EXPECT_TRUE (names.contains ("Late"));
    // Four of them fit in the budget, whichever the folder lists first.
    int loaded = 0;
    for (const auto& name : names)
        loaded += name.startsWith ("Names ") ? 1 : 0;
    EXPECT_EQ (loaded, 4) << names.joinIntoString (", ");
    EXPECT_EQ (log.starting ("TOLVEN: the presets folder brought more than 16384 distinct names").size(), 1);
    // Set aside, not lost.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "Names *.json.unreadable-*").size(), 2);
}
