/*
 * Exercises a registry kept on disk, where a key is a JSON file and its subkeys lie in a folder of
 * the same name, together with a watch on a single key. Tests mostly write through the API and
 * then look at both sides: the statuses and values it gives back, and the files, modes and
 * leftovers on disk. The fixture supplies a temporary home and registry for each test, so the
 * hives start empty. The switch for machine writes and the variable that places the hives live
 * outside the fixture's members, so tests that change them must put them back. Two tests start
 * registry_writer to change a key from another process.
 */
#include "driver/platform/Registry.h"
#include "driver/platform/RegistryKeyFile.h"
#include "driver/platform/RegistryKeyWatch.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using namespace quorlin::platform::registry;
using quorlin::tolven::test::ChildProgram;

namespace
{
// Relative to a hive. Its file is Software/Quorlin/TOLVEN/Driver.json, so a first write has three
// folders to make above it.
constexpr const char* driverKey = "Software\\Quorlin\\TOLVEN\\Driver";

struct RegistryTest : ::testing::Test
{
    // Members are built in this order and destroyed in reverse, so the registry comes after the
    // home and goes before it.
    quorlin::tolven::test::TemporaryHome home;
    quorlin::tolven::test::TemporaryRegistry registry;

    // Runs even when an ASSERT has ended the test early, so a test that stops between allowing and
    // forbidding machine writes doesn't leave them allowed for the next.
    void TearDown() override { allowMachineWrites (false); }

    // Uses lstat, so a link gives its own mode and not its target's. The mask drops the file type
    // bits. A file that can't be examined gives 0, which fails a comparison with a mode such as
    // 0600.
    static mode_t modeOf (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with the
    // old mode.
    static void setMode (const juce::File& file, mode_t mode)
    {
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
    }
};
} // namespace

TEST_F (RegistryTest, KeysAreFilesAndSubkeysAreFolders)
{
    ASSERT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeString ("Target", "Focusrite USB ASIO")),
               Status::ok);
    // Adds a subkey below a key that already has values: Driver.json stays where it is and
    // LastGood.json goes into the folder Driver beside it.
    ASSERT_EQ (
        writeValue (Hive::currentUser, std::string (driverKey) + "\\LastGood", Value::makeDword ("SmallBuffer", 32)),
        Status::ok);

    const auto file = registry.keyFile (driverKey);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (registry.keyFile (juce::String (driverKey) + "\\LastGood").existsAsFile());
    EXPECT_TRUE (file.getSiblingFile ("Driver").isDirectory());

    // The user's hive is private: folders 0700, files 0600.
    EXPECT_EQ (modeOf (registry.currentUser()), 0700u);
    EXPECT_EQ (modeOf (file.getParentDirectory()), 0700u);
    EXPECT_EQ (modeOf (file), 0600u);

    std::vector<std::string> subkeys;
    ASSERT_EQ (readSubkeys (Hive::currentUser, driverKey, subkeys), Status::ok);
    EXPECT_EQ (subkeys, std::vector<std::string>{"LastGood"});
    // LastGood was found as a file, while TOLVEN has only a folder; both count as subkeys. The
    // vector still holds LastGood here, so the answer must replace what was in it.
    ASSERT_EQ (readSubkeys (Hive::currentUser, "Software\\Quorlin", subkeys), Status::ok);
    EXPECT_EQ (subkeys, std::vector<std::string>{"TOLVEN"});

    // "Software" exists only as a folder; it is a key all the same, with no values.
    std::vector<Value> values{Value::makeDword ("stale", 1)};
    // The stale value passed in has to be gone afterwards: a successful read of a key without
    // values empties the list.
    EXPECT_EQ (readValues (Hive::currentUser, "Software", values), Status::ok);
    EXPECT_TRUE (values.empty());
    EXPECT_TRUE (keyExists (Hive::currentUser, "Software"));
    EXPECT_FALSE (keyExists (Hive::currentUser, "Software\\Other"));
}

TEST_F (RegistryTest, TypedReadsAnswerAsWindowsDoes)
{
    ASSERT_EQ (writeValues (Hive::currentUser, driverKey,
                            {Value::makeString ("Target", "Name"), Value::makeDword ("SmallBuffer", 64),
                             Value::makeString ("Expand", "%x%", ValueType::expandString)}),
               Status::ok);

    std::string text;
    std::uint32_t number = 0;

    EXPECT_EQ (readString (Hive::currentUser, driverKey, "Target", text), Status::ok);
    EXPECT_EQ (text, "Name");
    EXPECT_EQ (readDword (Hive::currentUser, driverKey, "SmallBuffer", number), Status::ok);
    EXPECT_EQ (number, 64u);

    // The value exists but has another type, which is told apart from a missing one. An expandable
    // string isn't accepted as a plain string either.
    EXPECT_EQ (readDword (Hive::currentUser, driverKey, "Target", number), Status::wrongType);
    EXPECT_EQ (readString (Hive::currentUser, driverKey, "SmallBuffer", text), Status::wrongType);
    EXPECT_EQ (readString (Hive::currentUser, driverKey, "Expand", text), Status::wrongType);
    // A missing value in an existing key and a missing key give the same status, so a caller can't
    // tell the two apart from it.
    EXPECT_EQ (readDword (Hive::currentUser, driverKey, "DawBuffer", number), Status::notFound);
    EXPECT_EQ (readDword (Hive::currentUser, "Software\\Nothing", "DawBuffer", number), Status::notFound);
}

TEST_F (RegistryTest, NamesAndPathsIgnoreCaseAndKeepTheirFirstSpelling)
{
    ASSERT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeDword ("OpenWithDaw", 1)), Status::ok);
    // Every part of the path and the value's name differ in case from the first write. On a file
    // system that tells case apart, taking them literally would make a second tree beside the
    // first.
    ASSERT_EQ (writeValue (Hive::currentUser, "SOFTWARE\\quorlin\\Tolven\\DRIVER", Value::makeDword ("openwithdaw", 0)),
               Status::ok);

    std::vector<Value> values;
    ASSERT_EQ (readValues (Hive::currentUser, "software\\QUORLIN\\tolven\\driver", values), Status::ok);
    ASSERT_EQ (values.size(), 1u);
    // The first write gives the name and the second the number: "OpenWithDaw" is kept while 1
    // becomes 0.
    EXPECT_EQ (values[0].name, "OpenWithDaw");
    EXPECT_EQ (values[0].number, 0u);

    // One key on disk, under the spelling it was made with.
    EXPECT_EQ (registry.currentUser().findChildFiles (juce::File::findFiles, true, "*.json").size(), 1);
    EXPECT_TRUE (registry.keyFile (driverKey).existsAsFile());
}

TEST_F (RegistryTest, ValuesKeepTheirOrderAndAreReplacedInPlace)
{
    ASSERT_EQ (writeValues (Hive::currentUser, driverKey,
                            {Value::makeString ("Target", "A"), Value::makeDword ("SmallBuffer", 32),
                             Value::makeDword ("DawBuffer", 512)}),
               Status::ok);
    // From Target, SmallBuffer 32, DawBuffer 512, this changes 32 to 16 in the middle place, and
    // deleting Target then moves SmallBuffer to the front. A value that was removed and added
    // again would come after DawBuffer.
    ASSERT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeDword ("SmallBuffer", 16)), Status::ok);
    ASSERT_EQ (deleteValue (Hive::currentUser, driverKey, "target"), Status::ok);
    EXPECT_EQ (deleteValue (Hive::currentUser, driverKey, "Target"), Status::notFound);

    std::vector<Value> values;
    ASSERT_EQ (readValues (Hive::currentUser, driverKey, values), Status::ok);
    ASSERT_EQ (values.size(), 2u);
    EXPECT_EQ (values[0].name, "SmallBuffer");
    EXPECT_EQ (values[0].number, 16u);
    EXPECT_EQ (values[1].name, "DawBuffer");
}

TEST_F (RegistryTest, DeletingAKeyTakesEverythingUnderIt)
{
    ASSERT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeDword ("OpenWithDaw", 1)), Status::ok);
    // LastGood isn't made by a call of its own; creating Deeper brings the level above it along.
    ASSERT_EQ (createKey (Hive::currentUser, std::string (driverKey) + "\\LastGood\\Deeper"), Status::ok);
    ASSERT_TRUE (keyExists (Hive::currentUser, std::string (driverKey) + "\\LastGood\\Deeper"));

    EXPECT_EQ (deleteKey (Hive::currentUser, "software\\quorlin\\tolven\\driver"), Status::ok);
    EXPECT_FALSE (keyExists (Hive::currentUser, driverKey));
    EXPECT_FALSE (keyExists (Hive::currentUser, std::string (driverKey) + "\\LastGood"));
    // The parent was never written as a key and has lost its only subkey, yet its folder remains,
    // so it still exists.
    EXPECT_TRUE (keyExists (Hive::currentUser, "Software\\Quorlin\\TOLVEN"));
    EXPECT_EQ (deleteKey (Hive::currentUser, driverKey), Status::notFound);
}

TEST_F (RegistryTest, BadKeyPathsAndDataAreRefusedAndWriteNothing)
{
    // Each path breaks one rule. The hive's own lock file is named .lock, so a key must not take a
    // hidden name. The ending .JSON is refused in capitals too, since paths ignore case. A part of
    // 256 bytes is already longer than the 255 a Linux file name may have, and \xc3 opens a
    // two-byte UTF-8 character that never ends.
    const struct
    {
        const char* label;
        std::string path;
    } paths[] = {
        {"the root", ""},
        {"an empty part", "Software\\\\Quorlin"},
        {"a trailing separator", "Software\\"},
        {"a hidden part", "Software\\.lock"},
        {"a climb", "Software\\..\\x"},
        {"a slash", "Software/Quorlin"},
        {"a key file name", "Software\\Driver.JSON"},
        {"an over-long part", "Software\\" + std::string (256, 'k')},
        {"not UTF-8", "Software\\\xc3"},
    };

    for (auto& p : paths)
        EXPECT_EQ (writeValue (Hive::currentUser, p.path, Value::makeDword ("x", 1)), Status::badName) << p.label;

    EXPECT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeString ("bad\xff", "x")), Status::badName);
    EXPECT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeString ("Target", "bad\xff")), Status::badData);
    // The length of 3 is given so that the string keeps its zero byte; built from the literal
    // alone it would be just "a".
    EXPECT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeString ("Target", std::string ("a\0b", 3))),
               Status::badData);
    auto tooBig = Value::makeDword ("SmallBuffer", 1);
    // One more than the largest DWORD, 0xffffffff. Cut to 32 bits it would be stored as 0, so it
    // has to be refused and not narrowed.
    tooBig.number = 0x100000000ull;
    EXPECT_EQ (writeValue (Hive::currentUser, driverKey, tooBig), Status::badData);

    // A refused batch writes none of its values.
    EXPECT_EQ (writeValues (Hive::currentUser, driverKey, {Value::makeDword ("Good", 1), tooBig}), Status::badData);
    // These refusals had a good path, so the data must be checked before anything is made: not
    // even an empty key may appear. The count below covers the whole hive, and with it the bad
    // paths.
    EXPECT_FALSE (keyExists (Hive::currentUser, driverKey));
    EXPECT_EQ (registry.currentUser().findChildFiles (juce::File::findFiles, true, "*.json").size(), 0);
}

TEST_F (RegistryTest, TheMachineHiveIsReadOnlyUnlessRegistering)
{
    const std::string asioKey = "SOFTWARE\\ASIO\\TolvenAsio";

    EXPECT_EQ (writeValue (Hive::localMachine, asioKey, Value::makeString ("CLSID", "{x}")), Status::accessDenied);
    EXPECT_EQ (createKey (Hive::localMachine, asioKey), Status::accessDenied);
    // A refusal comes before any folder is made, so the hive itself isn't there yet.
    EXPECT_FALSE (registry.localMachine().exists());

    allowMachineWrites (true);
    ASSERT_EQ (writeValue (Hive::localMachine, asioKey, Value::makeString ("CLSID", "{x}")), Status::ok);
    allowMachineWrites (false);

    std::string text;
    // With the switch off again, reading still works and only changes are refused, the deletion
    // below included.
    EXPECT_EQ (readString (Hive::localMachine, asioKey, "clsid", text), Status::ok);
    EXPECT_EQ (text, "{x}");
    EXPECT_EQ (deleteKey (Hive::localMachine, asioKey), Status::accessDenied);
    // Unlike the user's hive at 0700, this one can be read by other accounts, but only its owner
    // may write.
    EXPECT_EQ (modeOf (registry.localMachine()), 0755u);

    // The two hives are apart.
    EXPECT_FALSE (keyExists (Hive::currentUser, asioKey));
}

TEST_F (RegistryTest, PlacesOthersCanWriteAreRefused)
{
    ASSERT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeString ("Target", "Mine")), Status::ok);
    const auto before = registry.keyFile (driverKey).loadFileAsString();

    // The cases loosen one place at a time, from the hive's top folder down to the key's file, so
    // a check of the file alone wouldn't pass them.
    const struct
    {
        const char* label;
        juce::File file;
        mode_t mode;
    } cases[] = {
        {"hive writable by its group", registry.currentUser(), 0770},
        {"hive writable by all", registry.currentUser(), 0777},
        {"key folder writable by all", registry.keyFile (driverKey).getParentDirectory(), 0777},
        {"key file writable by its group", registry.keyFile (driverKey), 0660},
    };

    for (auto& c : cases)
    {
        // The old mode is put back at the end of each round, or the next case would be refused
        // because of this one. The checks between are EXPECTs, so a failure doesn't skip that
        // step.
        const auto original = modeOf (c.file);
        setMode (c.file, c.mode);

        std::string text;
        // Reading is refused as well as writing, since others could have planted what is read.
        EXPECT_EQ (readString (Hive::currentUser, driverKey, "Target", text), Status::untrustedRoot) << c.label;
        EXPECT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeString ("Target", "Planted")),
                   Status::untrustedRoot)
            << c.label;

        setMode (c.file, original);
    }

    EXPECT_EQ (registry.keyFile (driverKey).loadFileAsString(), before);
}

TEST_F (RegistryTest, AKeyFileThatIsALinkIsRefused)
{
    // Makes the folders Software/Quorlin with the modes the registry wants, but no TOLVEN.json,
    // which leaves that place free for the link.
    ASSERT_EQ (createKey (Hive::currentUser, "Software\\Quorlin\\Other"), Status::ok);
    const auto elsewhere = home.home().getChildFile ("elsewhere.json");
    // The target holds a well-formed key, so the refusal can only be due to the link and not to
    // bad contents.
    ASSERT_TRUE (elsewhere.replaceWithText (juce::String (RegistryKeyFile::write ({Value::makeDword ("x", 1)}))));
    const auto link = registry.keyFile ("Software\\Quorlin\\TOLVEN");
    ASSERT_TRUE (elsewhere.createSymbolicLink (link, true));

    std::vector<Value> values;
    EXPECT_EQ (readValues (Hive::currentUser, "Software\\Quorlin\\TOLVEN", values), Status::untrustedRoot);
    EXPECT_EQ (writeValue (Hive::currentUser, "Software\\Quorlin\\TOLVEN", Value::makeDword ("x", 2)),
               Status::untrustedRoot);
}

TEST_F (RegistryTest, AnUnreadableKeyFileIsReportedAndKept)
{
    const auto file = registry.keyFile (driverKey);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ::chmod (registry.currentUser().getFullPathName().toRawUTF8(), 0700);
    // These folders were made by hand, with modes that depend on the umask. From the key's folder
    // up to the hive they are set to 0700, or the answer could be untrustedRoot before the
    // contents are looked at.
    for (auto folder = file.getParentDirectory(); folder != registry.currentUser();
         folder = folder.getParentDirectory())
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    ASSERT_TRUE (file.replaceWithText ("{ this is not a key"));
    ::chmod (file.getFullPathName().toRawUTF8(), 0600);

    std::vector<Value> values;
    EXPECT_EQ (readValues (Hive::currentUser, driverKey, values), Status::badFile);
    // A write keeps the key's other values, so it has to read the file first. When that fails it
    // must stop: starting afresh would wipe out what the user might still rescue.
    EXPECT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeDword ("OpenWithDaw", 0)), Status::badFile);
    EXPECT_EQ (file.loadFileAsString(), "{ this is not a key");
}

TEST_F (RegistryTest, AFailedWriteLeavesTheStoredKeyWhole)
{
    ASSERT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeDword ("OpenWithDaw", 1)), Status::ok);
    const auto before = registry.keyFile (driverKey).loadFileAsString();

    // Without its lock the hive can't be changed; a folder in the lock's place stands for a
    // file system that refuses (permissions do not stop root, who runs these tests in CI).
    const auto lock = registry.currentUser().getChildFile (".lock");
    ASSERT_TRUE (lock.deleteFile());
    ASSERT_TRUE (lock.createDirectory());
    EXPECT_NE (writeValue (Hive::currentUser, driverKey, Value::makeDword ("OpenWithDaw", 0)), Status::ok);
    EXPECT_EQ (registry.keyFile (driverKey).loadFileAsString(), before);
    // The pattern finds names that begin with a dot. The lock lies at the top of the hive, not in
    // this folder, so it isn't counted.
    EXPECT_EQ (
        registry.keyFile (driverKey).getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0)
        << "a temporary file was left behind";
}

TEST_F (RegistryTest, DefaultHivesLieUnderTheHomeAndTheSystem)
{
    ::unsetenv (rootVariable);
    EXPECT_EQ (hiveFolder (Hive::currentUser),
               home.home().getChildFile (".config/quorlin-registry/HKEY_CURRENT_USER").getFullPathName().toStdString());
    EXPECT_EQ (hiveFolder (Hive::localMachine), "/etc/quorlin-registry/HKEY_LOCAL_MACHINE");

    // The machine's hive is never made by the program.
    if (!juce::File ("/etc/quorlin-registry").exists())
    {
        // Writes are allowed here so that the refusal comes from the missing folder and not from
        // the switch. TearDown takes the permission back.
        allowMachineWrites (true);
        EXPECT_NE (createKey (Hive::localMachine, "SOFTWARE\\Quorlin"), Status::ok);
        EXPECT_FALSE (juce::File ("/etc/quorlin-registry").exists());
    }

    ::setenv (rootVariable, registry.root().getFullPathName().toRawUTF8(), 1);
    // The same process now gets another answer, so the variable is read anew and not remembered
    // from an earlier call.
    EXPECT_EQ (hiveFolder (Hive::currentUser), registry.currentUser().getFullPathName().toStdString());
}

TEST_F (RegistryTest, TwoProcessesWritingOneKeyLoseNothing)
{
    const auto writer = ChildProgram::builtProgram ("registry_writer");
    ChildProgram first (writer, {driverKey, "a", "150"}, home.environment());
    ChildProgram second (writer, {driverKey, "b", "150"}, home.environment());
    // Both are started before either is waited for, so that their writes overlap. They write a0 to
    // a149 and b0 to b149 into one file; if reading, changing and replacing it weren't one locked
    // step, a process could put back a copy without the other's latest value.
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (second.start());
    EXPECT_EQ (first.waitForExit (60000), 0) << first.output();
    EXPECT_EQ (second.waitForExit (60000), 0) << second.output();

    std::vector<Value> values;
    ASSERT_EQ (readValues (Hive::currentUser, driverKey, values), Status::ok);
    EXPECT_EQ (values.size(), 300u) << "a write was lost to the other process";

    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < 150; i += 37)
        {
            std::uint32_t number = 0;
            EXPECT_EQ (readDword (Hive::currentUser, driverKey, prefix + std::to_string (i), number), Status::ok);
            EXPECT_EQ (number, std::uint32_t (i));
        }

    const auto leftOver =
        registry.keyFile (driverKey).getParentDirectory().findChildFiles (juce::File::findFiles, false, ".Driver*");
    EXPECT_EQ (leftOver.size(), 0);
}

TEST_F (RegistryTest, AWatchSeesChangesOfItsKeyOnly)
{
    ASSERT_EQ (createKey (Hive::currentUser, driverKey), Status::ok);
    ASSERT_EQ (createKey (Hive::currentUser, "Software\\Quorlin\\TOLVEN\\Interfaces"), Status::ok);

    auto status = Status::ioError;
    auto watch = RegistryKeyWatch::open (Hive::currentUser, driverKey, status);
    ASSERT_NE (watch, nullptr) << statusText (status);
    // A wait of 0 only polls. The key was created before the watch was opened, so that change
    // isn't reported.
    EXPECT_EQ (watch->wait (0), RegistryKeyWatch::Wait::timedOut);

    // A sibling key in the same folder is not this key.
    ASSERT_EQ (writeValue (Hive::currentUser, "Software\\Quorlin\\TOLVEN\\Interfaces", Value::makeDword ("x", 1)),
               Status::ok);
    EXPECT_EQ (watch->wait (100), RegistryKeyWatch::Wait::timedOut);

    // Two changes before a wait come as one.
    ASSERT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeDword ("SmallBuffer", 32)), Status::ok);
    ASSERT_EQ (writeValue (Hive::currentUser, driverKey, Value::makeDword ("DawBuffer", 256)), Status::ok);
    // Both writes are done before this wait, which must take in everything pending; otherwise the
    // short wait after it would report the second one.
    EXPECT_EQ (watch->wait (2000), RegistryKeyWatch::Wait::changed);
    EXPECT_EQ (watch->wait (50), RegistryKeyWatch::Wait::timedOut);

    // A change made by another process while the watcher waits.
    ChildProgram writer (ChildProgram::builtProgram ("registry_writer"), {driverKey, "c", "1"}, home.environment());
    ASSERT_TRUE (writer.start());
    EXPECT_EQ (watch->wait (10000), RegistryKeyWatch::Wait::changed);
    EXPECT_EQ (writer.waitForExit (10000), 0);

    // The lambda uses the watch by reference, so the thread must be joined before the watch goes.
    // The check in between is an EXPECT, because leaving the test with the thread unjoined would
    // end the whole program.
    std::thread waker (
        [&]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            watch->interrupt();
        });
    EXPECT_EQ (watch->wait (10000), RegistryKeyWatch::Wait::interrupted);
    waker.join();

    // The watch outlives its key, and the deletion counts as a change.
    ASSERT_EQ (deleteKey (Hive::currentUser, driverKey), Status::ok);
    EXPECT_EQ (watch->wait (2000), RegistryKeyWatch::Wait::changed);
}

TEST_F (RegistryTest, AWatchNeedsAnExistingKey)
{
    // Starts as ok, so the notFound below must have been set by open.
    auto status = Status::ok;
    EXPECT_EQ (RegistryKeyWatch::open (Hive::currentUser, driverKey, status), nullptr);
    EXPECT_EQ (status, Status::notFound);
    EXPECT_EQ (RegistryKeyWatch::open (Hive::currentUser, "", status), nullptr);
    EXPECT_EQ (status, Status::badName);
}
