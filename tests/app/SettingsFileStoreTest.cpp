#include "app/base/SettingsFileStore.h"
#include "app/base/TolvenLog.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace quorlin::tolven;

namespace
{
int countOf (const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (int at = text.indexOf (part); at >= 0; at = text.indexOf (at + 1, part))
        ++count;
    return count;
}

struct SettingsFileStoreTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File folder = home.home().getChildFile ("data");
    std::unique_ptr<TolvenLog> log;

    void SetUp() override
    {
        folder.createDirectory();
        log = std::make_unique<TolvenLog> (home.home().getChildFile ("logs"), 1048576);
        juce::Logger::setCurrentLogger (log.get());
        clearSetAsideFiles();
    }

    void TearDown() override
    {
        juce::Logger::setCurrentLogger (nullptr);
        log.reset();
    }

    juce::Array<juce::File> setAsideCopies (const juce::String& name) const
    {
        return folder.findChildFiles (juce::File::findFiles, false, name + ".unreadable-*");
    }

    juce::String logText() const { return log->getCurrentFile().loadFileAsString(); }
};
} // namespace

TEST_F (SettingsFileStoreTest, MissingAndEmptyFilesReadAsVoidAndStayPut)
{
    const auto empty = folder.getChildFile ("tolven-settings.json");
    empty.create();

    EXPECT_TRUE (readSettingsFile (folder.getChildFile ("missing.json"), 4194304, true).isVoid());
    EXPECT_TRUE (readSettingsFile (empty, 4194304, true).isVoid());
    EXPECT_TRUE (readSettingsFile (juce::File(), 4194304, true).isVoid());
    EXPECT_TRUE (empty.existsAsFile());
    EXPECT_TRUE (setAsideCopies ("tolven-settings.json").isEmpty());
}

TEST_F (SettingsFileStoreTest, UnreadableFilesAreSetAsideAndLogged)
{
    struct Case
    {
        const char* why;
        juce::String text;
        juce::int64 limit;
    };

    const Case cases[] = {
        {"not JSON", "{ \"interface\": ", 4194304},
        {"an array, not an object", "[1, 2, 3]", 4194304},
        {"one byte over the limit", "{\"a\":1}", 6},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto file = folder.getChildFile ("tolven-settings.json");
        file.replaceWithText (c.text);
        clearSetAsideFiles();

        EXPECT_TRUE (readSettingsFile (file, c.limit, true).isVoid());
        EXPECT_FALSE (file.exists());

        const auto copies = setAsideCopies ("tolven-settings.json");
        ASSERT_EQ (copies.size(), 1);
        EXPECT_TRUE (
            copies[0].getFileName().matchesWildcard ("tolven-settings.json.unreadable-????????-??????", false));
        EXPECT_EQ (copies[0].loadFileAsString(), c.text);
        EXPECT_EQ (setAsideFiles(), juce::StringArray ("tolven-settings.json"));
        EXPECT_TRUE (logText().contains ("TOLVEN: couldn't read " + file.getFullPathName() + "; kept as " +
                                         copies[0].getFileName()));
        copies[0].deleteFile();
    }
}

TEST_F (SettingsFileStoreTest, UnreadableFileStaysWhenNotAskedToSetAside)
{
    const auto file = folder.getChildFile ("tolven-settings.json");
    file.replaceWithText ("garbage");
    EXPECT_TRUE (readSettingsFile (file, 4194304, false).isVoid());
    EXPECT_EQ (file.loadFileAsString(), "garbage");
    EXPECT_TRUE (setAsideCopies ("tolven-settings.json").isEmpty());
}

TEST_F (SettingsFileStoreTest, FileThatIsNotUtf8IsSetAsideWithItsBytesKept)
{
    struct Case
    {
        const char* why;
        std::string bytes;
    };

    const Case cases[] = {
        {"a Latin-1 byte", "{\"interface\": \"Caf\xE9\"}"},
        {"a sequence cut short", "{\"interface\": \"\xE2\x82\"}"},
        {"a zero byte, then more", std::string ("{\"interface\": \"A\"}\0{\"buffer\": 128}", 34)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto file = folder.getChildFile ("tolven-settings.json");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        clearSetAsideFiles();

        EXPECT_TRUE (readSettingsFile (file, 4194304, true).isVoid());
        EXPECT_FALSE (file.exists());

        const auto copies = setAsideCopies ("tolven-settings.json");
        ASSERT_EQ (copies.size(), 1);
        juce::MemoryBlock kept;
        ASSERT_TRUE (copies[0].loadFileAsData (kept));
        EXPECT_EQ (std::string (static_cast<const char*> (kept.getData()), kept.getSize()), c.bytes);
        EXPECT_EQ (setAsideFiles(), juce::StringArray ("tolven-settings.json"));
        copies[0].deleteFile();
    }

    // Valid UTF-8 past ASCII, with a byte-order mark, still reads.
    const auto file = folder.getChildFile ("tolven-settings.json");
    const std::string good = "\xEF\xBB\xBF{\"interface\": \"Caf\xC3\xA9\"}";
    ASSERT_TRUE (file.replaceWithData (good.data(), good.size()));
    EXPECT_EQ (readSettingsFile (file, 4194304, true)["interface"].toString(),
               juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
}

TEST_F (SettingsFileStoreTest, TwoSetAsidesInOneSecondKeepBothCopies)
{
    const auto file = folder.getChildFile ("order.json");
    file.replaceWithText ("first bad text");
    ASSERT_TRUE (setAsideUnreadable (file, false));
    file.replaceWithText ("second bad text");
    ASSERT_TRUE (setAsideUnreadable (file, false));

    juce::StringArray kept;
    for (auto& copy : setAsideCopies ("order.json"))
        kept.add (copy.loadFileAsString());
    kept.sort (false);

    EXPECT_EQ (kept, juce::StringArray ({"first bad text", "second bad text"}));
}

TEST_F (SettingsFileStoreTest, WholeSetAsideCopiesAndKeepsTheFile)
{
    const auto file = folder.getChildFile ("tolven-input-chains.json");
    file.replaceWithText ("{\"partly\": true}");
    ASSERT_TRUE (setAsideUnreadable (file, true));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (setAsideCopies ("tolven-input-chains.json").size(), 1);
    EXPECT_TRUE (logText().contains (" whole; kept as "));
}

TEST_F (SettingsFileStoreTest, ReadableObjectComesBack)
{
    const auto file = folder.getChildFile ("tolven-settings.json");
    file.replaceWithText ("{\"buffer\": 64, \"followArmedTrack\": false}");
    const auto value = readSettingsFile (file, 4194304, true);
    ASSERT_TRUE (value.isObject());
    EXPECT_EQ ((int)value["buffer"], 64);
}

TEST_F (SettingsFileStoreTest, WritesCrLfLineEndsThroughAHiddenSibling)
{
    const auto file = folder.getChildFile ("tolven-settings.json");
    ASSERT_TRUE (writeTextFileSafely (file, "{\n  \"a\": 1\r\n}"));

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), "{\r\n  \"a\": 1\r\n}");
    // Nothing of the temporary is left beside the file.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_FALSE (writeTextFileSafely (juce::File(), "x"));
}

TEST_F (SettingsFileStoreTest, LineEndsBecomeCrLfWhereverTheyStandAndNothingElseChanges)
{
    const auto file = folder.getChildFile ("lines.txt");
    const struct
    {
        const char* text;
        const char* crLf;
    } cases[] = {
        {"\n", "\r\n"},       {"\na\n\nb", "\r\na\r\n\r\nb"}, {"a\r\n\r\n", "a\r\n\r\n"},
        {"a\rb\r", "a\rb\r"}, {"\r\r\n", "\r\r\n"},           {"\xc3\xa9\n\xe2\x82\xac", "\xc3\xa9\r\n\xe2\x82\xac"},
    };

    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.text);

        for (const auto crLf : {true, false})
        {
            ASSERT_TRUE (writeTextFileSafely (file, text, crLf));
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 (crLf ? c.crLf : c.text)) << c.text;
        }
    }
}

TEST_F (SettingsFileStoreTest, AWriteKilledMidwayLeavesTheGoodFile)
{
    const auto file = folder.getChildFile ("tolven-own-sends.json");
    ASSERT_TRUE (writeTextFileSafely (file, "{\"good\": true}"));

    // A child process starts a large write and is killed while it writes.
    const auto big = "{\"sends\": \"" + juce::String::repeatedString ("x", 64 * 1024 * 1024) + "\"}";
    const pid_t child = ::fork();

    if (child == 0)
    {
        writeTextFileSafely (file, big);
        ::_exit (0);
    }

    ::usleep (20 * 1000);
    ::kill (child, SIGKILL);
    int status = 0;
    ::waitpid (child, &status, 0);

    EXPECT_EQ (file.loadFileAsString(), "{\"good\": true}");
}

TEST_F (SettingsFileStoreTest, SaveFailureIsLoggedOncePerRunUntilItSaves)
{
    const auto blocked = folder.getChildFile ("blocked");
    blocked.replaceWithText ("a file where a folder should be");
    const auto file = blocked.getChildFile ("tolven-own-sends.json");

    EXPECT_FALSE (saveSettingsFile (file, "{}"));
    EXPECT_FALSE (saveSettingsFile (file, "{}", "your preset Vocal", false));

    const auto failures = saveFailures();
    ASSERT_EQ (failures.size(), 1u);
    EXPECT_EQ (failures[0].path, file.getFullPathName());
    EXPECT_EQ (failures[0].what, "your preset Vocal");
    EXPECT_EQ (countOf (logText(), "TOLVEN: couldn't save"), 1);
    EXPECT_TRUE (
        logText().contains ("TOLVEN: couldn't save " + file.getFullPathName() + " (the sends you added in HALVERIN)"));

    blocked.deleteFile();
    blocked.createDirectory();
    EXPECT_TRUE (saveSettingsFile (file, "{}"));
    EXPECT_TRUE (saveFailures().empty());

    blocked.deleteRecursively();
    blocked.replaceWithText ("blocked again");
    EXPECT_FALSE (saveSettingsFile (file, "{}"));
    EXPECT_EQ (countOf (logText(), "TOLVEN: couldn't save"), 2);
    clearSaveFailure (file);
}

TEST (SettingsFileLoss, NamesWhatIsLost)
{
    struct Case
    {
        const char* name;
        const char* what;
        bool plural;
    };

    const Case cases[] = {
        {"tolven-settings.json", "your settings", true},
        {"tolven-own-sends.json.unreadable-20250301-140207", "the sends you added in HALVERIN", true},
        {"order.json", "the order of your presets and which one is the default", false},
        {"tolven-native-params-seen.json", "what HALVERIN learned about your DAW's own effects", false},
        {"Vocal Chain.json", "one of your presets", false},
        {"tolven-window.json.unreadable-20260101-101010", "one of HALVERIN's own files", false}, // no preset
        {"tolven.log", "one of HALVERIN's own files", false},
        {"TOLVEN-SETTINGS.JSON", "one of HALVERIN's own files", false}, // names compare exactly
    };

    for (const auto& c : cases)
    {
        const auto loss = settingsFileLoss (c.name);
        EXPECT_EQ (loss.what, c.what) << c.name;
        EXPECT_EQ (loss.plural, c.plural) << c.name;
        EXPECT_TRUE (loss.whatToDo.endsWith (".")) << c.name;
    }
}

TEST (SettingsFileStoreLeftovers, OnlyTheTemporariesOfKilledWritesGoAndOnlyOldOnes)
{
    test::TemporaryHome home;
    const auto folder = home.dataFolder();
    ASSERT_TRUE (folder.getChildFile ("Software/Quorlin").createDirectory());

    // The very name a safe write's hidden sibling gets.
    juce::String writersName;
    {
        const juce::TemporaryFile temporary (folder.getChildFile ("tolven-settings.json"),
                                             juce::TemporaryFile::useHiddenFile);
        writersName = temporary.getFile().getFileName();
    }

    struct Case
    {
        juce::String name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {writersName, true, true},
        {".b2_temp5f3a9c01.json", true, true},
        {".tolven-crash_tempab.txt", true, true},
        {".noext_temp0", true, true},
        {"Software/Quorlin/.Driver.json.Ab3xY9", true, true},
        {".b2_temp5f3a9c01.json", false, false}, // a write under way now
        {"b2.json", true, false},
        {".b2.json", true, false},
        {".b2_tempzz.json", true, false},
        {".b2_temp123456789.json", true, false},
        {"Software/Quorlin/Driver.json", true, false},
        {"Software/Quorlin/.Driver.json.Ab3", true, false},
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        file.deleteFile();
        ASSERT_TRUE (file.replaceWithText ("{}"));
        if (c.old)
        {
            ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
        }

        EXPECT_EQ (isLeftoverWriteTemporary (file.getFileName()), c.removed || !c.old) << c.name;
        removeLeftoverWriteTemporaries (folder, true);
        EXPECT_EQ (!file.exists(), c.removed) << c.name;
        file.deleteFile();
    }

    // Without subfolders the registry's key folders are left alone.
    const auto keyTemporary = folder.getChildFile ("Software/Quorlin/.Driver.json.Ab3xY9");
    ASSERT_TRUE (keyTemporary.replaceWithText ("{}"));
    ASSERT_TRUE (keyTemporary.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    EXPECT_EQ (removeLeftoverWriteTemporaries (folder, false), 0);
    EXPECT_EQ (removeLeftoverWriteTemporaries (folder, true), 1);
}
