#include "model/StandInTable.h"

#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/OwnStore.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

using namespace quorlin::tolven;

namespace
{
// Goes through CharPointer_UTF8 because juce::String's plain char pointer constructor expects
// ASCII, and the emoji bytes used here lie above 127.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Builds a sample whose module follows from its class: a class starting with 'o', such as
// "own:reverb", gets an empty module, and any other class, even an empty one, gets the .vst3 path.
StandIn standIn (const juce::String& plugin, const char* pluginClass, std::initializer_list<int> stateBytes = {})
{
    StandIn s;
    s.label = "Vox / " + plugin;
    s.plugin = plugin;
    s.pluginClass = pluginClass;
    s.module = pluginClass[0] == 'o' ? "" : "/usr/lib/vst3/Some.vst3";

    // One byte of each int is copied, which on a little-endian machine is the low one, so 255 is
    // stored as the byte 0xff. Values should stay within 0 to 255.
    for (const int b : stateBytes)
        s.state.append (&b, 1);

    return s;
}

// The ASSERT guards the dereferences below it. In a helper it leaves only the helper, so the
// calling test is marked as failed but runs on.
void expectSame (const std::optional<StandIn>& found, const StandIn& stored)
{
    ASSERT_TRUE (found.has_value());
    EXPECT_EQ (found->label, stored.label);
    EXPECT_EQ (found->plugin, stored.plugin);
    EXPECT_EQ (found->pluginClass, stored.pluginClass);
    EXPECT_EQ (found->module, stored.module);
    EXPECT_EQ (found->state, stored.state);
}

// Members are initialised in the order they are declared, so home has to stay above data, which
// asks it for its folder.
struct StandInTableTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File data = home.dataFolder();
    // The project files need not exist for most tests, since their paths serve as keys. The second
    // path holds an emoji and a space to show that such keys survive the file.
    juce::File jam = juce::File ("/home/me/Music/Jam.als");
    juce::File other = juce::File (utf8 ("/home/me/Music/\xf0\x9f\x8e\xb8 Riffs/Other.als"));

    void SetUp() override
    {
        // The folder is made here, before any test writes a file into it directly. An ASSERT that
        // fails in SetUp keeps the test body from running.
        ASSERT_TRUE (data.createDirectory());
        clearSetAsideFiles();
    }

    juce::File fileOf (const char* name) const { return data.getChildFile (name); }

    // Looks on the disk for damaged files that were renamed, without going into subfolders. This
    // is separate from setAsideFiles(), which reports them by name within the process.
    juce::Array<juce::File> setAsideCopies() const
    {
        return data.findChildFiles (juce::File::findFiles, false, "*.unreadable-*");
    }
};
} // namespace

TEST_F (StandInTableTest, EntriesRoundTripThroughTheFile)
{
    // The state holds zero bytes, a line feed, a carriage return and values above 127, which would
    // be cut short or altered if it were handled as text anywhere on the way. The third sample
    // does the same for names, with quotes and a backslash that JSON must escape.
    const auto reverb = standIn ("Valhalla Room", "0123456789abcdef0123456789abcdef", {0, 255, 128, 10, 13, 0});
    const auto own = standIn ("HALVERIN's Reverb", "own:reverb", {'{', '}'});
    const auto emoji = standIn (utf8 ("Gtr \xf0\x9f\x8e\xb8 \"Amp\" \\ Sim"), "fedcba98765432100123456789abcdef");

    {
        auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);
        putStandIn (table, jam, "id:7||PluginDevice:Comp#0", reverb);
        putStandIn (table, jam, "id:7||Reverb:Reverb#0", own);
        putStandIn (table, other, "id:7||PluginDevice:Comp#0", emoji);
        EXPECT_EQ (table.count(), 3);
    }

    // Without this wait the file might not be there yet, as the puts only hand their write to the
    // background writer.
    OwnStoreWriter::shared().waitForWrites();
    ASSERT_TRUE (fileOf (StandInTable::deviceStandInsFileName).existsAsFile());
    const auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);

    EXPECT_EQ (table.count(), 3);
    expectSame (findStandIn (table, jam, "id:7||PluginDevice:Comp#0"), reverb);
    expectSame (findStandIn (table, jam, "id:7||Reverb:Reverb#0"), own);
    // Two projects with the same track keep their own entries under their own paths.
    expectSame (findStandIn (table, other, "id:7||PluginDevice:Comp#0"), emoji);
    // StringArray compares position by position, so this checks the order of the keys as well as
    // their presence.
    EXPECT_EQ (standInKeys (table, jam), juce::StringArray ("id:7||PluginDevice:Comp#0", "id:7||Reverb:Reverb#0"));

    // Another JSON reader sees the same names.
    auto environment = home.environment();
    // Makes Python print UTF-8 whatever the locale is. With an ASCII locale, printing the emoji
    // could fail and the exit code would not be 0.
    environment.set ("PYTHONIOENCODING", "utf-8");
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/python3"),
                        {"-c",
                         "import json, sys; t = json.load(open(sys.argv[1], encoding='utf-8')); "
                         "sys.stdout.write(t[sys.argv[2]]['id:7||PluginDevice:Comp#0']['plugin'])",
                         fileOf (StandInTable::deviceStandInsFileName).getFullPathName(), other.getFullPathName()},
                        environment);
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (output, emoji.plugin);
    // An unknown project gives an empty key list and an empty optional; neither look-up needs the
    // project to be there first.
    EXPECT_TRUE (standInKeys (table, juce::File ("/nowhere.als")).isEmpty());
    EXPECT_FALSE (findStandIn (table, juce::File ("/nowhere.als"), "id:7||PluginDevice:Comp#0").has_value());
}

TEST_F (StandInTableTest, TheFileIsPlainJsonWithBase64States)
{
    auto table = loadStandInFile (data, StandInTable::returnStandInsFileName);
    putStandIn (table, jam, "name:A-Reverb", standIn ("Room", "0123456789abcdef0123456789abcdef", {'h', 'i', '!'}));

    OwnStoreWriter::shared().waitForWrites();
    const auto text = fileOf (StandInTable::returnStandInsFileName).loadFileAsString();
    // Checked on the raw text, since a JSON parser skips line breaks of either kind and would hide
    // a change.
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto root = juce::JSON::parse (text);
    const auto entry = root[juce::Identifier (jam.getFullPathName())]["name:A-Reverb"];
    // Three bytes make exactly four Base64 characters without padding: 'h', 'i', '!' are 0x68 0x69
    // 0x21, which split into the six-bit values 26, 6, 36 and 33, or "aGkh".
    EXPECT_EQ (entry["state"].toString(), "aGkh"); // RFC 4648
    EXPECT_EQ (entry["return"].toString(), "Vox / Room");

    // A var that holds no object gives a null pointer here, so the test stops before the loop
    // would use it.
    auto* object = entry.getDynamicObject();
    ASSERT_NE (object, nullptr);
    juce::StringArray keys;
    for (const auto& p : object->getProperties())
        keys.add (p.name.toString());
    // A DynamicObject keeps its properties in the order they were added or parsed, so this fixes
    // the order in the file too, not just the set of names.
    EXPECT_EQ (keys, juce::StringArray::fromTokens ("return plugin class module state", false));
}

TEST_F (StandInTableTest, AStandInWithoutAClassIsNeitherStoredNorFound)
{
    auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);
    // Each of these three puts lacks one thing an entry needs: the class, the project path or the
    // key. Each is dropped without a trace in the count.
    putStandIn (table, jam, "key", standIn ("No class", ""));
    putStandIn (table, juce::File(), "key", standIn ("No project", "own:delay"));
    putStandIn (table, jam, "", standIn ("No key", "own:delay"));
    EXPECT_EQ (table.count(), 0);
    EXPECT_FALSE (fileOf (StandInTable::deviceStandInsFileName).exists());

    // Written straight to disk, because putStandIn would refuse such entries. They cover a missing
    // class, an empty class, a value that is no object, and a usable class with a broken state and
    // no "return".
    ASSERT_TRUE (
        fileOf (StandInTable::deviceStandInsFileName)
            .replaceWithText ("{\"" + jam.getFullPathName() +
                              "\": {"
                              "\"a\": {\"return\": \"x\", \"plugin\": \"P\", \"module\": \"\", \"state\": \"\"},"
                              "\"b\": {\"plugin\": \"P\", \"class\": \"\"},"
                              "\"c\": \"not an entry\","
                              "\"d\": {\"plugin\": \"P\", \"class\": \"own:eq\", \"state\": \"%%%not base64\"}}}"));
    // The table was loaded before the file was replaced, so it has to read it again to see the new
    // entries.
    table.reload();

    EXPECT_FALSE (findStandIn (table, jam, "a").has_value());
    EXPECT_FALSE (findStandIn (table, jam, "b").has_value());
    EXPECT_FALSE (findStandIn (table, jam, "c").has_value());

    const auto d = findStandIn (table, jam, "d");
    ASSERT_TRUE (d.has_value());
    EXPECT_TRUE (d->state.isEmpty()); // an invalid text reads as an empty state
    EXPECT_EQ (d->label, "");
}

TEST_F (StandInTableTest, EarlierProductNamesReadBackAsHalverins)
{
    // Pairs of stored name and expected name. A former name is replaced only at the very start, in
    // capitals and followed by 's and a space. The last four pairs each miss one of these
    // conditions and must come back unchanged.
    const std::pair<const char*, const char*> names[] = {
        {"FENWIX's Delay", "HALVERIN's Delay"},     {"TOLVEN's Reverb: Hall", "HALVERIN's Reverb: Hall"},
        {"HALVERIN's EQ", "HALVERIN's EQ"},         {"tolven's Reverb", "tolven's Reverb"},
        {"FENWIX'sDelay", "FENWIX'sDelay"},         {" FENWIX's Delay", " FENWIX's Delay"},
        {"My TOLVEN's Delay", "My TOLVEN's Delay"},
    };

    auto table = loadStandInFile (data, StandInTable::ownEffectSettingsFileName);

    for (const auto& [stored, read] : names)
    {
        SCOPED_TRACE (stored);
        EXPECT_EQ (withCurrentProductName (stored), read);
        putStandIn (table, jam, stored, standIn (stored, "own:delay"));
    }

    // No wait stands between the puts and this load, so the test also relies on a load seeing
    // changes whose write may still be pending.
    const auto reloaded = loadStandInFile (data, StandInTable::ownEffectSettingsFileName);

    // The look-up uses the old spelling as the key: only the plug-in's name is converted, while
    // keys stay as they were stored.
    for (const auto& [stored, read] : names)
        EXPECT_EQ (findStandIn (reloaded, jam, stored)->plugin, read) << stored;
}

TEST_F (StandInTableTest, RemovingTheLastEntryDeletesTheFile)
{
    const auto file = fileOf (StandInTable::returnStandInsFileName);
    auto table = loadStandInFile (data, StandInTable::returnStandInsFileName);

    putStandIn (table, jam, "name:A", standIn ("Room", "own:reverb"));
    putStandIn (table, other, "name:B", standIn ("Room", "own:reverb"));

    removeStandIn (table, jam, "name:A");
    OwnStoreWriter::shared().waitForWrites();
    // The other project still has an entry, so the file has to stay although the first project is
    // now empty.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (standInKeys (table, jam).isEmpty());
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_FALSE (file.loadFileAsString().contains (jam.getFullPathName())); // an emptied project goes too

    // Removing a key that is not there must leave the project's real entry alone. If it dropped
    // the whole project, the file would vanish here.
    removeStandIn (table, other, "name:missing");
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_TRUE (file.existsAsFile());

    removeStandIn (table, other, "name:B");
    OwnStoreWriter::shared().waitForWrites();
    // The last entry takes the file with it, rather than leaving an empty object behind. Counting
    // then treats the absent file as 0 entries.
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (countReturnStandIns (data), 0);

    // The same table object is used after its file was deleted, to show that a later change
    // creates the file again.
    putStandIn (table, jam, "name:A", standIn ("Room", "own:reverb"));
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (countReturnStandIns (data), 1);
}

TEST_F (StandInTableTest, LookUpsFollowEveryChangeAndAReload)
{
    auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);
    const auto room = standIn ("Room", "own:reverb");
    const auto plate = standIn ("Plate", "own:reverb", {1});

    putStandIn (table, jam, "name:A", room);
    putStandIn (table, jam, "name:A", plate); // replaced in place
    expectSame (findStandIn (table, jam, "name:A"), plate);

    // This was the project's only entry, so the project goes as well. The put that follows must
    // build a new one, and look-ups must not go on using anything remembered from the old one.
    removeStandIn (table, jam, "name:A");
    EXPECT_FALSE (findStandIn (table, jam, "name:A").has_value());
    putStandIn (table, jam, "name:A", room); // into the project made anew
    expectSame (findStandIn (table, jam, "name:A"), room);
    EXPECT_EQ (standInKeys (table, jam), juce::StringArray ("name:A"));

    // A second table on the same file. It must have read the first table's entry, since its own
    // write replaces the file and would otherwise lose "name:A"; the reload below then has to show
    // both.
    auto another = loadStandInFile (data, StandInTable::deviceStandInsFileName);
    putStandIn (another, other, "name:B", plate);
    table.reload();
    expectSame (findStandIn (table, other, "name:B"), plate);
    expectSame (findStandIn (table, jam, "name:A"), room);
}

TEST_F (StandInTableTest, KeepingAnUnchangedStateWritesNothing)
{
    const auto file = fileOf (StandInTable::deviceStandInsFileName);
    auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);
    putStandIn (table, jam, "k", standIn ("Comp", "0123456789abcdef0123456789abcdef", {1, 2, 3}));

    const juce::Time longAgo (2001, 0, 1, 0, 0);
    // The wait has to come before the time is set back. A write still pending would stamp the file
    // with the present time afterwards and make the unchanged case look like a change.
    OwnStoreWriter::shared().waitForWrites();
    ASSERT_TRUE (file.setLastModificationTime (longAgo));

    juce::MemoryBlock same;
    for (const char b : {1, 2, 3})
        same.append (&b, 1);

    // Three calls that must not write: the same bytes again, an unknown key, and an unknown
    // project. The last two also show that keeping a state updates an existing entry and never
    // creates one, so the count stays at 1.
    keepStandInState (table, jam, "k", same);
    keepStandInState (table, jam, "missing", juce::MemoryBlock ("x", 1));
    keepStandInState (table, other, "k", juce::MemoryBlock ("x", 1));
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_EQ (file.getLastModificationTime(), longAgo);
    EXPECT_EQ (table.count(), 1);

    keepStandInState (table, jam, "k", juce::MemoryBlock ("new", 3));
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_NE (file.getLastModificationTime(), longAgo);
    EXPECT_EQ (findStandIn (loadStandInFile (data, StandInTable::deviceStandInsFileName), jam, "k")->state,
               juce::MemoryBlock ("new", 3));
}

TEST_F (StandInTableTest, ADamagedFileIsSetAsideAndReadsAsEmpty)
{
    const auto file = fileOf (StandInTable::deviceStandInsFileName);

    // The first text is cut off in the middle. The other two are valid JSON, but their root is an
    // array or a string instead of an object, and that counts as damaged too.
    for (const char* damaged : {"{\"/a.als\": {\"k\": ", "[1, 2]", "\"text\""})
    {
        SCOPED_TRACE (damaged);
        ASSERT_TRUE (file.replaceWithText (damaged));

        const auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);

        EXPECT_EQ (table.count(), 0);
        OwnStoreWriter::shared().waitForWrites();
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (setAsideCopies().size(), 1);
        EXPECT_TRUE (setAsideFiles().contains (StandInTable::deviceStandInsFileName));

        // Clears the folder for the next round, which again expects exactly one copy.
        for (const auto& copy : setAsideCopies())
            copy.deleteFile();
    }
}

TEST_F (StandInTableTest, AReportOnlyTableWritesDeletesAndSetsAsideNothing)
{
    const auto returns = fileOf (StandInTable::returnStandInsFileName);
    const auto devices = fileOf (StandInTable::deviceStandInsFileName);
    const auto settings = fileOf (StandInTable::ownEffectSettingsFileName);

    {
        auto table = loadStandInFile (data, StandInTable::returnStandInsFileName);
        putStandIn (table, jam, "name:A", standIn ("Room", "own:reverb"));
    }

    // Lets the ordinary table finish first, so that the text remembered here is the final one and
    // any later difference comes from the report-only tables.
    OwnStoreWriter::shared().waitForWrites();
    const auto returnsText = returns.loadFileAsString();
    ASSERT_TRUE (devices.replaceWithText ("{ damaged"));

    // The last argument makes a table report-only: it reads as usual and accepts changes in
    // memory, but leaves the disk as it is.
    auto returnTable = loadStandInFile (data, StandInTable::returnStandInsFileName, true);
    auto deviceTable = loadStandInFile (data, StandInTable::deviceStandInsFileName, true);
    auto settingsTable = loadStandInFile (data, StandInTable::ownEffectSettingsFileName, true);

    EXPECT_EQ (returnTable.count(), 1); // read as usual
    EXPECT_EQ (deviceTable.count(), 0);

    // These calls go through each path that would touch the disk in an ordinary table: a put,
    // removals that empty the table and would delete its file, a put that would create a file, and
    // a reload that would set a damaged file aside.
    putStandIn (returnTable, jam, "name:B", standIn ("Hall", "own:reverb"));
    removeStandIn (returnTable, jam, "name:A");
    removeStandIn (returnTable, jam, "name:B");
    putStandIn (settingsTable, jam, "k", standIn ("Delay", "own:delay"));
    EXPECT_TRUE (findStandIn (settingsTable, jam, "k").has_value()); // kept in memory
    deviceTable.reload();

    // Gives a write that was wrongly asked for the time to reach the disk, so that the checks
    // below would notice it.
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_EQ (returns.loadFileAsString(), returnsText);
    EXPECT_EQ (devices.loadFileAsString(), "{ damaged");
    EXPECT_FALSE (settings.exists());
    EXPECT_TRUE (setAsideCopies().isEmpty());
    // The count comes from the file, not from returnTable, which holds nothing after the two
    // removals.
    EXPECT_EQ (countReturnStandIns (data), 1);
}

TEST_F (StandInTableTest, CountingReturnStandInsReadsAfreshAndSetsNothingAside)
{
    EXPECT_EQ (countReturnStandIns (data), 0);
    EXPECT_EQ (countReturnStandIns (juce::File()), 0);

    // The count is by key alone: x and y in the first project, z in the second and none in the
    // third give 3, although the entries themselves are empty objects.
    ASSERT_TRUE (
        fileOf (StandInTable::returnStandInsFileName)
            .replaceWithText ("{\"/a.als\": {\"x\": {}, \"y\": {}}, \"/b.als\": {\"z\": {}}, \"/c.als\": {}}"));
    EXPECT_EQ (countReturnStandIns (data), 3);

    ASSERT_TRUE (fileOf (StandInTable::returnStandInsFileName).replaceWithText ("not json"));
    EXPECT_EQ (countReturnStandIns (data), 0);
    // Counting is only a look, so a damaged file gives 0 and stays where it is, unlike when a
    // table is loaded in the ordinary way.
    EXPECT_TRUE (setAsideCopies().isEmpty());
}

TEST_F (StandInTableTest, ATableWithoutADataFolderKeepsItsEntriesInMemory)
{
    auto table = loadStandInFile (juce::File(), StandInTable::deviceStandInsFileName);
    // With no data folder there is no file to write to, so the table reports an empty File and
    // lives in memory.
    EXPECT_EQ (table.file(), juce::File());

    putStandIn (table, jam, "k", standIn ("Comp", "own:eq"));
    EXPECT_TRUE (findStandIn (table, jam, "k").has_value());
    EXPECT_TRUE (data.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
}

TEST_F (StandInTableTest, AFailedWriteIsReportedAndTheChangeStaysInMemory)
{
    // A data folder that is a file can hold no table.
    const auto notAFolder = home.home().getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    auto table = loadStandInFile (notAFolder, StandInTable::deviceStandInsFileName);
    putStandIn (table, jam, "k", standIn ("Comp", "own:eq"));

    EXPECT_TRUE (findStandIn (table, jam, "k").has_value());
    // Told by the stores' writer once it tried.
    OwnStoreWriter::shared().waitForWrites();

    const auto failures = saveFailures();
    const auto path = notAFolder.getChildFile (StandInTable::deviceStandInsFileName).getFullPathName();
    // Picks out this test's failure by its path, because the list may hold failures of other
    // files.
    const auto failure =
        std::find_if (failures.begin(), failures.end(), [&] (const SaveFailure& f) { return f.path == path; });
    ASSERT_NE (failure, failures.end());
    EXPECT_EQ (failure->what, "the plug-ins you chose in place of your DAW's own effects");
}

namespace
{
// Builds an entry as JSON without going through a table, with the keys in the order the plain JSON
// test expects. The returned var holds a counted reference to the object, so nobody has to delete
// it.
juce::var entryOf (const StandIn& s)
{
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("return", s.label);
    entry->setProperty ("plugin", s.plugin);
    entry->setProperty ("class", s.pluginClass);
    entry->setProperty ("module", s.module);
    entry->setProperty ("state", juce::Base64::toBase64 (s.state.getData(), s.state.getSize()));
    return juce::var (entry);
}
} // namespace

TEST_F (StandInTableTest, ATableAnEarlierBuildWroteReadsWholeAndKeepsEveryEntry)
{
    // Years of projects, one entry each, written the way the previous release wrote them.
    const auto file = fileOf (StandInTable::ownEffectSettingsFileName);
    const auto own = standIn ("HALVERIN's Reverb", "own:reverb", {'{', '}'});
    auto* earlier = new juce::DynamicObject();
    // The var keeps the object alive, so the raw pointer above it is valid for as long as root
    // exists.
    const juce::var root (earlier);
    for (int i = 0; i < 5000; ++i)
    {
        auto* project = new juce::DynamicObject();
        project->setProperty ("id:" + juce::String (i) + "||Reverb:Reverb#0", entryOf (own));
        earlier->setProperty ("/music/song-" + juce::String (i) + ".als", juce::var (project));
    }
    ASSERT_TRUE (saveSettingsFile (file, JsonWriter::indented (root)));

    {
        auto table = loadStandInFile (data, StandInTable::ownEffectSettingsFileName);
        ASSERT_EQ (table.count(), 5000);
        putStandIn (table, juce::File ("/music/new.als"), "id:1||Reverb:Reverb#0", own);
    }

    const auto table = loadStandInFile (data, StandInTable::ownEffectSettingsFileName);
    // The 5000 old entries plus the new one. None of these projects has to exist on disk for its
    // entry to be kept.
    EXPECT_EQ (table.count(), 5001);
    expectSame (findStandIn (table, juce::File ("/music/song-0.als"), "id:0||Reverb:Reverb#0"), own);
    expectSame (findStandIn (table, juce::File ("/music/song-4999.als"), "id:4999||Reverb:Reverb#0"), own);
    expectSame (findStandIn (table, juce::File ("/music/new.als"), "id:1||Reverb:Reverb#0"), own);
    EXPECT_TRUE (setAsideCopies().isEmpty());
}

TEST_F (StandInTableTest, ATableFilledToItsByteLimitReadsBackWholeAndLetsOnlyGoneProjectsGo)
{
    // Plug-ins with states of 4 KiB, four to a project; every other project is gone from a
    // folder that is there, but every fourth lies on a drive unplugged from under a folder that
    // stays, as /media/<user> does.
    const auto kept = home.home().getChildFile ("Music/Kept");
    ASSERT_TRUE (kept.createDirectory());
    ASSERT_TRUE (home.home().getChildFile ("Gone").createDirectory());
    ASSERT_TRUE (home.home().getChildFile ("media/me").createDirectory());
    // The place follows from the number: 0 and 2 are in Kept, 1 is in Gone, 3 is on the drive, and
    // so on in steps of four. The Drive folder is never created, while Gone exists but lacks the
    // file; that is the difference the table has to tell apart.
    const auto pathOf = [&] (int project)
    {
        const auto name = "Song " + juce::String (project) + ".als";
        return project % 2 == 0   ? kept.getChildFile (name)
               : project % 4 == 3 ? home.home().getChildFile ("media/me/Drive/" + name)
                                  : home.home().getChildFile ("Gone/" + name);
    };
    // The project that receives the new entries must exist, or it would count as gone itself when
    // room is made.
    ASSERT_TRUE (kept.getChildFile ("New.als").create());
    const auto file = fileOf (StandInTable::deviceStandInsFileName);
    juce::MemoryBlock state (4096);
    // The fixed seed gives the same bytes, and so the same file size, on every run.
    juce::Random (7).fillBitsRandomly (state.getData(), state.getSize());
    auto comp = standIn ("Comp", "0123456789abcdef0123456789abcdef");
    comp.state = state;

    auto root = KeyedObject::make();
    int projects = 0;
    // One project takes at least 4 × 5464 = 21856 characters for its states in Base64. Stopping
    // 30000 short of the limit leaves room for the project added in the last round.
    for (juce::int64 size = 3; size < StandInTable::fileLimit - 30000; ++projects)
    {
        const auto path = pathOf (projects).getFullPathName();
        if (projects % 2 == 0)
        {
            // Only the even-numbered projects get a real file; the odd ones have to be missing.
            ASSERT_TRUE (juce::File (path).create());
        }
        auto project = KeyedObject::make();
        for (int device = 0; device < 4; ++device)
            KeyedObject::of (project)->set ("id:1||PluginDevice:Comp#" + juce::String (device), entryOf (comp));
        auto one = KeyedObject::make();
        KeyedObject::of (one)->set (path, project);
        // Adds up the size project by project, which avoids writing out the whole growing table in
        // each round. The assertions on the saved file check that the sum came close enough.
        size += savedSizeOf (JsonWriter::indented (one)) - 4 + 1;
        KeyedObject::of (root)->set (path, project);
    }
    ASSERT_TRUE (saveSettingsFile (file, JsonWriter::indented (root)));
    ASSERT_LE (file.getSize(), StandInTable::fileLimit);
    // Less than 40000 bytes are left free, while the eight puts below need 8 × 5464 = 43712
    // characters for their states alone, so they are bound to pass the limit.
    ASSERT_GT (file.getSize(), StandInTable::fileLimit - 40000);

    auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);
    ASSERT_EQ (table.count(), 4 * projects);
    const auto last = pathOf (projects - 1);
    expectSame (findStandIn (table, last, "id:1||PluginDevice:Comp#3"), comp);

    // The next plug-ins pass the limit: the projects that are gone make room, and only they.
    for (int i = 0; i < 8; ++i)
        putStandIn (table, kept.getChildFile ("New.als"), "id:1||PluginDevice:Comp#" + juce::String (i), comp);

    const auto again = loadStandInFile (data, StandInTable::deviceStandInsFileName);
    // All projects missing from Gone are dropped together, not just as many as the new entries
    // need. With 10 projects, five are in Kept and two on the drive, so 20 + 8 + 8 = 36 entries
    // remain, and projects 1, 5 and 9 are lost.
    EXPECT_EQ (again.count(), 4 * ((projects + 1) / 2) + 4 * (projects / 4) + 8);
    expectSame (findStandIn (again, pathOf (3), "id:1||PluginDevice:Comp#0"), comp);
    expectSame (findStandIn (again, kept.getChildFile ("Song 0.als"), "id:1||PluginDevice:Comp#0"), comp);
    EXPECT_FALSE (
        findStandIn (again, home.home().getChildFile ("Gone/Song 1.als"), "id:1||PluginDevice:Comp#0").has_value());
    expectSame (findStandIn (again, kept.getChildFile ("New.als"), "id:1||PluginDevice:Comp#7"), comp);
    EXPECT_TRUE (setAsideCopies().isEmpty());
}

namespace
{
// A table of some megabytes, written as a store writes it: the projects' entries with states of
// 4 KiB.
int writeLargeTable (const juce::File& file, int projects)
{
    // Seeded random bytes again, so each call with the same number of projects writes the same
    // table.
    juce::MemoryBlock state (4096);
    juce::Random (11).fillBitsRandomly (state.getData(), state.getSize());
    auto comp = standIn ("Comp", "0123456789abcdef0123456789abcdef");
    comp.state = state;
    auto root = KeyedObject::make();

    for (int i = 0; i < projects; ++i)
    {
        auto project = KeyedObject::make();
        for (int device = 0; device < 4; ++device)
            KeyedObject::of (project)->set ("id:1||PluginDevice:Comp#" + juce::String (device), entryOf (comp));
        KeyedObject::of (root)->set ("/music/song " + juce::String (i) + ".als", project);
    }

    // Saves directly instead of through the background writer, so the file is complete when the
    // function returns its number of entries.
    EXPECT_TRUE (saveSettingsFile (file, JsonWriter::indented (root)));
    return 4 * projects;
}
} // namespace

// The table is written on the stores' writer, after the change returns: a kill while it writes
// leaves the old table or the new one, never a part of either.
TEST_F (StandInTableTest, AKillDuringTheBackgroundWriteLeavesTheOldTableOrTheNew)
{
    const auto file = fileOf (StandInTable::deviceStandInsFileName);
    const auto old = writeLargeTable (file, 1000);
    int sawOld = 0, sawNew = 0;

    // The waits are spread out so that kills can land before, during and after the write.
    for (const int delayMs : {0, 5, 20, 60, 150, 400})
    {
        // Through the pipe the child tells when its change is made, so the delay runs from that
        // moment and not from the fork, which comes before a slow load.
        int ready[2];
        ASSERT_EQ (::pipe (ready), 0);
        // A fork copies only the calling thread, so the writer must have nothing under way when
        // the child is made.
        OwnStoreWriter::shared().waitForWrites();
        const pid_t child = ::fork();

        if (child == 0)
        {
            auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);
            putStandIn (table, jam, "id:" + juce::String (delayMs), standIn ("Room", "own:reverb"));
            // The change is made; the write goes on behind it.
            const char done = 1;
            [[maybe_unused]] const auto wrote = ::write (ready[1], &done, 1);
            // The child must neither return into the test runner nor end normally, since a normal
            // exit would finish the write. It sleeps until it is killed.
            for (;;)
                ::pause();
        }

        ::close (ready[1]);
        char done = 0;
        // The parent has closed its own writing end, so if the child dies early the read returns 0
        // and the test fails instead of hanging.
        const auto told = ::read (ready[0], &done, 1);
        ::close (ready[0]);
        ASSERT_EQ (told, 1);
        ::usleep ((useconds_t)delayMs * 1000);
        ::kill (child, SIGKILL);
        // Waiting for the child makes sure it is really gone, and can no longer change the file,
        // before the file is read.
        int status = 0;
        ::waitpid (child, &status, 0);

        const auto read = readJsonTable (file, false);
        const auto count = StandInTable (file, read, true).count();
        // A file written only in part would read as damaged, and so as 0 entries, which matches
        // neither 4000 nor 4001.
        EXPECT_TRUE (count == old || count == old + 1) << delayMs << " ms: " << count;
        (count == old ? sawOld : sawNew) += 1;

        // The next round starts from the old table again.
        if (count != old)
            writeLargeTable (file, 1000);
    }

    EXPECT_TRUE (setAsideCopies().isEmpty());
    // The new table is not demanded, as it shows up only if a write finishes within the longest
    // wait of 400 ms.
    EXPECT_GT (sawOld, 0); // a kill came while the write was under way
}

// A program that quits right after a change (however it ends, short of a kill) writes it first.
TEST_F (StandInTableTest, AQuitRightAfterAChangeWritesItFirst)
{
    const auto file = fileOf (StandInTable::deviceStandInsFileName);
    const auto old = writeLargeTable (file, 500);
    OwnStoreWriter::shared().waitForWrites();
    const pid_t child = ::fork();

    if (child == 0)
    {
        auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);
        putStandIn (table, jam, "id:last", standIn ("Room", "own:reverb"));
        // std::exit runs the exit handlers and destroys static objects, but not locals such as
        // table. The pending write therefore has to be finished without help from the table's
        // destructor.
        std::exit (0);
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    // A child ended by a signal would fail here, before its file is judged.
    ASSERT_TRUE (WIFEXITED (status));

    const auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName, true);
    EXPECT_EQ (table.count(), old + 1);
    expectSame (findStandIn (table, jam, "id:last"), standIn ("Room", "own:reverb"));
}

// A window's close changes many rows: each table is written once for them, after the close.
TEST_F (StandInTableTest, ABatchOfChangesWritesTheTableOnceAtItsEnd)
{
    const auto file = fileOf (StandInTable::deviceStandInsFileName);
    auto table = loadStandInFile (data, StandInTable::deviceStandInsFileName);
    auto& writer = OwnStoreWriter::shared();
    // The writer is shared by the whole process and may have been asked before, so the test
    // compares with this starting value instead of 0.
    const auto asked = writer.asked();

    {
        // Requests are held back for as long as this object lives; leaving the block is what lets
        // the single write go out.
        const OwnStoreWriter::Batch closing;
        for (int i = 0; i < 20; ++i)
            putStandIn (table, jam, "id:" + juce::String (i), standIn ("Room", "own:reverb", {i}));
        removeStandIn (table, jam, "id:3");
        EXPECT_EQ (writer.asked(), asked);
    }

    EXPECT_EQ (writer.asked(), asked + 1);
    writer.waitForWrites();
    const auto kept = loadStandInFile (data, StandInTable::deviceStandInsFileName, true);
    // Twenty puts less the one removal inside the batch: the write carries the state at the end,
    // not that of the first change.
    EXPECT_EQ (kept.count(), 19);
    expectSame (findStandIn (kept, jam, "id:19"), standIn ("Room", "own:reverb", {19}));
}
