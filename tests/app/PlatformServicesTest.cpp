/*
 * Exercises the desktop services against a temporary home and registry. Tests set up state as
 * registry values, settings files or environment variables, call the service, then check both its
 * answer and what it left behind. The XSETTINGS parser is tested without the fixture, on byte
 * arrays built in memory. Answers that come later need the message loop pumped before they can be
 * seen. Environment variables belong to the whole process, so the tests that change them put them
 * back at the end.
 */
#include "app/platform/PlatformServices.h"
#include "app/platform/RegistryQueries.h"
#include "app/platform/SystemOpen.h"
#include "app/platform/XSettings.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace quorlin::platform;
namespace reg = quorlin::platform::registry;

namespace
{
constexpr const char* runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// GoogleTest builds a new fixture for each test, so nothing stored by one test is there for the
// next. Members are built in this order and destroyed in reverse, so the home outlives the
// registry.
struct PlatformServicesTest : ::testing::Test
{
    quorlin::tolven::test::TemporaryHome home;
    quorlin::tolven::test::TemporaryRegistry registry;
};
} // namespace

TEST_F (PlatformServicesTest, OpenWithDawIsOnUnlessTheStoredDwordIsZero)
{
    const struct
    {
        const char* label;
        std::optional<reg::Value> stored;
        OpenWithDawCode expected;
    } cases[] = {
        {"missing", std::nullopt, openWithDawOn},
        {"0", reg::Value::makeDword ("OpenWithDaw", 0), openWithDawOff},
        {"1", reg::Value::makeDword ("OpenWithDaw", 1), openWithDawOn},
        {"7", reg::Value::makeDword ("OpenWithDaw", 7), openWithDawOn},
        // Only a DWORD is read: a text "0" is not the value, so the switch reads on.
        {"text \"0\"", reg::Value::makeString ("OpenWithDaw", "0"), openWithDawOn},
        {"other case of name", reg::Value::makeDword ("openwithdaw", 0), openWithDawOff},
    };

    for (auto& c : cases)
    {
        // Removes what the previous case stored. Names match without regard to case, so a leftover
        // "OpenWithDaw" would also decide the "openwithdaw" case, and "missing" needs no value at
        // all.
        reg::deleteKey (reg::Hive::currentUser, driverKeyPath);

        if (c.stored)
        {
            ASSERT_EQ (reg::writeValue (reg::Hive::currentUser, driverKeyPath, *c.stored), reg::Status::ok);
        }

        EXPECT_EQ (readOpenWithDaw(), c.expected) << c.label;
    }
}

TEST_F (PlatformServicesTest, WritingOpenWithDawStoresADwordAndRemovesTheOldStartEntry)
{
    // Two entries are put under the Run key so that the test can tell removing "TOLVEN" from
    // clearing the whole key: "Other" must survive.
    ASSERT_EQ (
        reg::writeValues (reg::Hive::currentUser, runKey,
                          {reg::Value::makeString ("TOLVEN", "old.exe"), reg::Value::makeString ("Other", "x.exe")}),
        reg::Status::ok);

    EXPECT_EQ (writeOpenWithDaw (false), openWithDawOff);

    reg::Value stored;
    // Reads the raw value rather than calling readOpenWithDaw, which also answers "on" for a
    // missing value or one of another type and so could not prove that a DWORD was stored.
    ASSERT_EQ (reg::readValue (reg::Hive::currentUser, driverKeyPath, "OpenWithDaw", stored), reg::Status::ok);
    EXPECT_EQ (stored.type, reg::ValueType::dword);
    EXPECT_EQ (stored.number, 0u);

    std::vector<reg::Value> run;
    ASSERT_EQ (reg::readValues (reg::Hive::currentUser, runKey, run), reg::Status::ok);
    ASSERT_EQ (run.size(), 1u);
    EXPECT_EQ (run[0].name, "Other");

    EXPECT_EQ (writeOpenWithDaw (true), openWithDawOn);
    ASSERT_EQ (reg::readValue (reg::Hive::currentUser, driverKeyPath, "OpenWithDaw", stored), reg::Status::ok);
    EXPECT_EQ (stored.number, 1u);

    // Without a Run key nothing is made there.
    reg::deleteKey (reg::Hive::currentUser, "Software\\Microsoft");
    EXPECT_EQ (writeOpenWithDaw (false), openWithDawOff);
    // Deleting Software\Microsoft took the Run key below it away too; removing the old start entry
    // must not create that key again.
    EXPECT_FALSE (reg::keyExists (reg::Hive::currentUser, runKey));
}

TEST_F (PlatformServicesTest, AnUnwritableRegistryAnswersNotWrittenAndLosesNothing)
{
    ASSERT_EQ (reg::writeValue (reg::Hive::currentUser, driverKeyPath, reg::Value::makeDword ("OpenWithDaw", 1)),
               reg::Status::ok);
    ASSERT_EQ (reg::writeValue (reg::Hive::currentUser, runKey, reg::Value::makeString ("TOLVEN", "old.exe")),
               reg::Status::ok);
    // The text of both key files is kept, so that a failed write can be shown to have changed
    // neither the switch nor the old start entry.
    const auto before = registry.keyFile (driverKeyPath).loadFileAsString();
    const auto runBefore = registry.keyFile (runKey).loadFileAsString();

    // The hive refuses writes: its lock can't be taken (a folder stands in its place, since
    // permissions do not stop root, who runs these tests in CI).
    const auto lock = registry.currentUser().getChildFile (".lock");
    ASSERT_TRUE (lock.deleteFile());
    ASSERT_TRUE (lock.createDirectory());

    EXPECT_EQ (writeOpenWithDaw (false), openWithDawNotWritten);
    EXPECT_EQ (registry.keyFile (driverKeyPath).loadFileAsString(), before);
    EXPECT_EQ (registry.keyFile (runKey).loadFileAsString(), runBefore);
    // Reading still works while the lock cannot be taken, and gives the 1 stored before the
    // refused write.
    EXPECT_EQ (readOpenWithDaw(), openWithDawOn);

    // A hive that others may write is not used at all.
    ASSERT_TRUE (lock.deleteRecursively());
    ::chmod (registry.currentUser().getFullPathName().toRawUTF8(), 0777);
    // The lock is usable again by now, so this refusal comes from the folder's mode 0777 alone.
    EXPECT_EQ (writeOpenWithDaw (false), openWithDawNotWritten);
    ::chmod (registry.currentUser().getFullPathName().toRawUTF8(), 0700);
    EXPECT_EQ (registry.keyFile (driverKeyPath).loadFileAsString(), before);
}

TEST_F (PlatformServicesTest, MicrophoneAnswerComesLaterOnTheMessageThread)
{
    EXPECT_EQ (microphoneAccess(), microphoneAllowed);

    int answers = 0;
    bool granted = false;
    askForMicrophone (
        [&] (bool yes)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            granted = yes;
            ++answers;
        });

    // Checked before the loop is pumped: a callback run inside askForMicrophone would already have
    // made this 1. Callers may therefore finish their own work before the answer arrives.
    EXPECT_EQ (answers, 0) << "answered inside the call";
    EXPECT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return answers > 0; }));
    EXPECT_EQ (answers, 1);
    EXPECT_TRUE (granted);

    askForMicrophone ({}); // nothing to call: nothing happens
}

TEST_F (PlatformServicesTest, KeptCallbacksAreCalledUntilCleared)
{
    int shown = 0, changed = 0;
    setShowWindowCallback ([&] { ++shown; });
    setSettingsChangedCallback ([&] { ++changed; });
    showWindowNow();
    settingsChangedNow();
    EXPECT_EQ (shown, 1);
    EXPECT_EQ (changed, 1);

    // An empty function clears the kept one, and the calls that follow must do nothing rather than
    // invoke an empty std::function, which would throw.
    setShowWindowCallback ({});
    setSettingsChangedCallback ({});
    showWindowNow();
    settingsChangedNow();
    EXPECT_EQ (shown, 1);
    EXPECT_EQ (changed, 1);

    // A callback may replace itself while it runs.
    setSettingsChangedCallback (
        [&]
        {
            // Counts before clearing itself, so the first call takes the count from 1 to 2 and the
            // second finds no callback and leaves it there.
            ++changed;
            setSettingsChangedCallback ({});
        });
    settingsChangedNow();
    settingsChangedNow();
    EXPECT_EQ (changed, 2);
}

TEST_F (PlatformServicesTest, ThisPlatformsFixedAnswers)
{
    EXPECT_FALSE (platformStartsHidden());
    EXPECT_FALSE (platformQuitAsksFirst());
    EXPECT_FALSE (platformSpeaksAnnouncements());

    int calls = 0;
    // Null means there is no sleep watch here; the count checked at the end shows that neither
    // function was called while asking.
    EXPECT_EQ (makeSleepWatch ([&] { ++calls; }, [&] { ++calls; }), nullptr);
    EXPECT_TRUE (findRecentProjectFiles (juce::Time(), [] { return false; }).isEmpty());
    EXPECT_TRUE (findFlProjectsNamed ({"a"}, [] { return false; }).isEmpty());
    EXPECT_TRUE (findFlProjectsSince (juce::Time(), [] { return false; }).isEmpty());
    EXPECT_EQ (calls, 0);
}

TEST_F (PlatformServicesTest, ReducedMotionFollowsTheDesktopsAnimationSetting)
{
    // Both "false" and "0" turn animations off, and spaces around the key and the equals sign are
    // ignored. The key must match as a whole: "gtk-enable-animations-extra" shares the beginning
    // but has no effect. Without the key, animations stay on.
    const struct
    {
        const char* text;
        bool off;
    } cases[] = {
        {"", false},
        {"[Settings]\ngtk-enable-animations=false\n", true},
        {"[Settings]\n  gtk-enable-animations = 0\n", true},
        {"[Settings]\ngtk-enable-animations=true\n", false},
        {"[Settings]\ngtk-enable-animations=1\n", false},
        {"[Settings]\ngtk-enable-animations-extra=false\n", false},
        {"[Settings]\ngtk-theme-name=Adwaita\n", false},
    };

    for (auto& c : cases)
        EXPECT_EQ (settingsTurnAnimationsOff (c.text), c.off) << c.text;

    const auto file = home.home().getChildFile ("config/gtk-3.0/settings.ini");
    // No settings file exists yet, which reads as no wish for reduced motion. The same query is
    // repeated once the file is written, so an answer kept from this first call would fail the
    // test.
    EXPECT_FALSE (prefersReducedMotion());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("[Settings]\ngtk-enable-animations=false\n"));
    EXPECT_TRUE (prefersReducedMotion());
}

namespace
{
/** An "_XSETTINGS_SETTINGS" property in the published format, built record by record. */
struct SettingsBytes
{
    bool mostFirst = false;
    std::vector<unsigned char> bytes;

    // Writes the 12-byte head: the byte order (1 for most significant first) with three unused
    // bytes, a serial of 7, and the record count. The count is taken as given and never compared
    // with the records added, so that tests can state a wrong one.
    explicit SettingsBytes (bool msb, unsigned count) : mostFirst (msb)
    {
        bytes = {(unsigned char)(msb ? 1 : 0), 0, 0, 0};
        number (7, 4);
        number (count, 4);
    }

    // Appends the low bytes of a value in the chosen order. For 0x0102 at width 2, most
    // significant first shifts by 8 and then 0, giving 01 02; the other order gives 02 01.
    void number (std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes.push_back ((unsigned char)(value >> (8 * (mostFirst ? width - 1 - i : i))));
    }

    // Fills up to a multiple of four with zeros: the 13 bytes of "Net/ThemeName" get (4 - 1) % 4 =
    // 3 more. The outer remainder keeps a length already divisible by four, such as 20, from
    // getting four extra.
    void padded (const std::string& text)
    {
        bytes.insert (bytes.end(), text.begin(), text.end());
        bytes.resize (bytes.size() + (4 - text.size() % 4) % 4, 0);
    }

    // Writes what records of any type begin with: type, an unused byte, the name's length without
    // padding, the padded name, and a serial of 3. The value must be appended straight after it.
    SettingsBytes& head (int type, const std::string& name)
    {
        bytes.push_back ((unsigned char)type);
        bytes.push_back (0);
        number ((std::uint32_t)name.size(), 2);
        padded (name);
        number (3, 4);
        return *this;
    }

    SettingsBytes& integer (const std::string& name, std::int32_t value)
    {
        // The cast keeps the bits of a negative number: -2 is written as 0xfffffffe and must be
        // read back as -2.
        head (0, name).number ((std::uint32_t)value, 4);
        return *this;
    }

    SettingsBytes& text (const std::string& name, const std::string& value)
    {
        head (1, name).number ((std::uint32_t)value.size(), 4);
        padded (value);
        return *this;
    }

    SettingsBytes& colour (const std::string& name)
    {
        head (2, name);
        // A colour's value is four 16-bit channels, eight bytes with no length before them, so a
        // parser has to know this size to find the next record.
        bytes.resize (bytes.size() + 8, 0xff);
        return *this;
    }
};
} // namespace

TEST (XSettingsFormat, AnIntegerIsFoundAmongOtherRecordsInEitherByteOrderAndDamageGivesNone)
{
    const auto animations = [] (const std::vector<unsigned char>& bytes)
    { return xsettingsInteger (bytes.data(), bytes.size(), "Gtk/EnableAnimations"); };

    for (const bool msb : {false, true})
    {
        // The wanted integer comes last, so it is found only if the lengths and padding of the
        // string and colour before it are stepped over exactly.
        auto three = SettingsBytes (msb, 3)
                         .text ("Net/ThemeName", "Adwaita")
                         .colour ("Gtk/Colour")
                         .integer ("Gtk/EnableAnimations", 0);
        EXPECT_EQ (animations (three.bytes), 0) << msb;

        auto on = SettingsBytes (msb, 1).integer ("Gtk/EnableAnimations", 1);
        EXPECT_EQ (animations (on.bytes), 1) << msb;

        auto negative = SettingsBytes (msb, 1).integer ("Gtk/EnableAnimations", -2);
        EXPECT_EQ (animations (negative.bytes), -2) << msb;
    }

    // An undamaged block of 80 bytes: 12 for the head, 36 for the string record and 32 for the
    // integer record. Several cases below are made by cutting or altering it.
    const auto whole = SettingsBytes (false, 2).text ("Net/ThemeName", "Adwaita").integer ("Gtk/EnableAnimations", 0);

    // In the cases with too high a count and with an unknown type, a good "Gtk/EnableAnimations"
    // record comes first and is still not returned: damage after the match spoils the whole block.
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
    } none[] = {
        {"empty", {}},
        {"only the head", std::vector<unsigned char> (whole.bytes.begin(), whole.bytes.begin() + 12)},
        {"cut inside the value", std::vector<unsigned char> (whole.bytes.begin(), whole.bytes.end() - 2)},
        {"another name", SettingsBytes (false, 1).integer ("Gtk/EnableAnimationsX", 0).bytes},
        {"a string of that name", SettingsBytes (false, 1).text ("Gtk/EnableAnimations", "0").bytes},
        {"more records counted than there are",
         SettingsBytes (false, 0xffffffffu).integer ("Gtk/EnableAnimations", 0).bytes},
        {"no byte order of X's",
         [&]
         {
             auto b = whole.bytes;
             b[0] = 'l';
             return b;
         }()},
        {"an unknown type", SettingsBytes (false, 2).integer ("Gtk/EnableAnimations", 0).head (9, "Odd").bytes},
        {"a string longer than the bytes",
         []
         {
             SettingsBytes b (false, 1);
             // Claims a text of 0x7fffffff bytes and then ends, so the length has to be checked
             // against what is left before it is used to move on.
             b.head (1, "Net/ThemeName").number (0x7fffffff, 4);
             return b.bytes;
         }()},
    };

    for (const auto& c : none)
        EXPECT_EQ (animations (c.bytes), std::nullopt) << c.what;

    // A null pointer gives no value even when the size beside it says 16 bytes.
    EXPECT_EQ (xsettingsInteger (nullptr, 16, "Gtk/EnableAnimations"), std::nullopt);
}

TEST_F (PlatformServicesTest, AScreenReaderRunsWhenTheDesktopsSettingSaysSo)
{
    // The settings are read from a key file in the temporary home, not the user's own.
    const auto backend = juce::SystemStats::getEnvironmentVariable ("GSETTINGS_BACKEND", {});
    ::setenv ("GSETTINGS_BACKEND", "keyfile", 1);
    const auto keyFile = home.home().getChildFile ("config/glib-2.0/settings/keyfile");
    ASSERT_TRUE (keyFile.getParentDirectory().createDirectory());

    const struct
    {
        const char* text; // nullptr: no key file
        bool on;
    } cases[] = {
        {nullptr, false},
        {"[org/gnome/desktop/a11y/applications]\nscreen-reader-enabled=true\n", true},
        {"[org/gnome/desktop/a11y/applications]\nscreen-reader-enabled=false\n", false},
        {"[org/gnome/desktop/a11y/applications]\nscreen-keyboard-enabled=true\n", false},
    };

    for (const auto& c : cases)
    {
        // Deletes the file rather than writing an empty one, so that a missing key file is tested
        // as well; it must read as no screen reader.
        if (c.text == nullptr)
            keyFile.deleteFile();
        else
            ASSERT_TRUE (keyFile.replaceWithText (c.text));

        EXPECT_EQ (screenReaderOn(), c.on) << (c.text != nullptr ? c.text : "no key file");
    }

    if (backend.isEmpty())
        ::unsetenv ("GSETTINGS_BACKEND");
    else
        ::setenv ("GSETTINGS_BACKEND", backend.toRawUTF8(), 1);
}

TEST_F (PlatformServicesTest, OpeningHandsTheTargetOverWithoutAShell)
{
    // A stand-in opener on PATH notes the arguments it was given.
    const auto bin = home.home().getChildFile ("bin");
    const auto noted = home.home().getChildFile ("opened.txt");
    ASSERT_TRUE (bin.createDirectory());
    const auto opener = bin.getChildFile ("xdg-open");
    // The script writes the argument count and then the arguments, each followed by "|", because
    // printf repeats its format. It writes to a ".part" file and renames it, so once opened.txt
    // exists its content is complete.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + noted.getFullPathName() +
                                             ".part'\nmv '" + noted.getFullPathName() + ".part' '" +
                                             noted.getFullPathName() + "'\n",
                                         false, false, "\n"));
    ASSERT_EQ (::chmod (opener.getFullPathName().toRawUTF8(), 0755), 0);

    const auto savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    ::setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);

    // The name holds a semicolon, two kinds of command substitution and spaces. A shell would
    // split it and run the touch commands, leaving "pwned" or "pwned2" in the working directory.
    const auto sneaky = home.home().getChildFile ("a file; touch pwned $(touch pwned2) `id`.txt").getFullPathName();
    EXPECT_TRUE (openWithSystem (sneaky));
    EXPECT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return noted.existsAsFile(); }, 10000));
    // The leading 1 is the argument count: the whole name, spaces included, arrived as one
    // argument.
    EXPECT_EQ (noted.loadFileAsString(), "1|" + sneaky + "|");
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());

    for (auto* refused : {"", "-version", "--help", "two\nlines"})
        EXPECT_FALSE (openWithSystem (refused)) << refused;

    ::setenv ("PATH", bin.getChildFile ("nothing-here").getFullPathName().toRawUTF8(), 1);
    // PATH now names a folder that does not exist, so no opener can be found, and an otherwise
    // acceptable target must be answered with false.
    EXPECT_FALSE (openWithSystem ("https://example.invalid/"));
    ::setenv ("PATH", savedPath.toRawUTF8(), 1);
}
