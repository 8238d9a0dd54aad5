/*
 * Checks the store that keeps a chain of plug-ins for each audio input in a JSON file. A change
 * that takes effect is saved at once and told through onChange, while one that alters nothing
 * returns false and is not told. A second store opened on the same folder plays the part of a
 * restart. Further tests feed in damaged or foreign files, which are set aside before anything can
 * overwrite them, and a read-only store, which leaves the disk alone.
 */
#include "model/InputChainStore.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Makes a record of either sort. A DAW device has a maker and JSON settings as its state but no
// id, while the others have a class id and the three bytes \"abc\". The two are written to the
// file in different ways.
PresetPlugin plugin (const juce::String& name, int kind = kindVst3)
{
    PresetPlugin p;
    p.name = name;
    p.kind = kind;

    if (kind == kindDawDevice)
    {
        p.maker = ownEffectMaker;
        const juce::String settings ("{\"kind\":3}");
        p.state = juce::MemoryBlock (settings.toRawUTF8(), settings.getNumBytesAsUTF8());
    }
    else
    {
        p.id = "0123456789abcdef0123456789abcdef";
        p.state = juce::MemoryBlock ("abc", 3);
    }

    return p;
}

// Lists the names in chain order and marks those switched off beside the record, not in it. A null
// entry gives an empty list, so the result of find can be passed straight in.
juce::StringArray namesOf (const InputChainEntry* entry)
{
    juce::StringArray names;

    if (entry != nullptr)
        for (const auto& p : entry->plugins)
            names.add (p.plugin.name + (p.on ? "" : " (off)"));

    return names;
}

struct InputChainStoreTest : ::testing::Test
{
    // Must stay the first member: members are built in the order they are declared, and data and
    // file below are made from it.
    test::TemporaryHome home;
    juce::File data = home.dataFolder();
    juce::File file = data.getChildFile ("tolven-input-chains.json");
    // mic and pair share interface and channel and differ only in the stereo flag, which must be
    // enough to keep their chains apart.
    const InputKey mic{"Scarlett 2i2", 0, false};
    const InputKey guitar{"Scarlett 2i2", 1, false};
    const InputKey pair{"Scarlett 2i2", 0, true};

    void SetUp() override
    {
        ASSERT_TRUE (data.createDirectory());
        // The record of files set aside is kept outside the store, so it is emptied here to keep
        // one test from affecting the next.
        clearSetAsideFiles();
    }

    juce::Array<juce::File> setAsideCopies() const
    {
        return data.findChildFiles (juce::File::findFiles, false, "tolven-input-chains.json.unreadable-*");
    }
};
} // namespace

TEST_F (InputChainStoreTest, ChainsSurviveARestart)
{
    juce::Array<InputKey> told;
    {
        InputChainStore store (data, false);
        store.onChange = [&] (const InputKey& k) { told.add (k); };
        // Place -1 appends, 0 puts in front, and 99 lies past the end and appends too. The chain
        // grows from Comp to EQ, Comp and then to EQ, Comp, Reverb, and the places below refer to
        // that order.
        ASSERT_TRUE (store.addPlugin (mic, plugin ("Comp"), -1));
        ASSERT_TRUE (store.addPlugin (mic, plugin ("EQ"), 0));
        ASSERT_TRUE (store.addPlugin (mic, plugin ("HALVERIN's Reverb", kindDawDevice), 99));
        ASSERT_TRUE (store.addPlugin (pair, plugin ("Amp"), 0));
        ASSERT_TRUE (store.setPluginOn (mic, 2, false));
        ASSERT_TRUE (store.setPluginOn (mic, 0, false));
        // Already off, so nothing changes. The next two name an input without a chain and a place
        // just past the last of three plug-ins.
        EXPECT_FALSE (store.setPluginOn (mic, 0, false));
        EXPECT_FALSE (store.setPluginOn (guitar, 0, false));
        EXPECT_FALSE (store.setPluginOn (mic, 3, true));
        // Four additions and two switches took effect. The three refused calls must not be among
        // them.
        EXPECT_EQ (told.size(), 6);
        EXPECT_TRUE (told.getLast() == mic);
    }

    InputChainStore store (data, false);
    ASSERT_EQ (store.inputs().size(), 2u);
    EXPECT_TRUE (store.inputs()[0].input == mic);
    EXPECT_TRUE (store.inputs()[1].input == pair);
    EXPECT_EQ (namesOf (store.find (mic)), juce::StringArray ("EQ (off)", "Comp", "HALVERIN's Reverb (off)"));
    EXPECT_EQ (namesOf (store.find (pair)), juce::StringArray ("Amp"));
    EXPECT_EQ (store.find (guitar), nullptr);

    const auto own = store.pluginAt (mic, 2);
    ASSERT_TRUE (own.has_value());
    EXPECT_TRUE (own->plugin.on); // the switch lives beside the record
    EXPECT_FALSE (own->on);
    EXPECT_EQ (store.pluginAt (mic, 0)->plugin.state, juce::MemoryBlock ("abc", 3));
    EXPECT_FALSE (store.pluginAt (mic, 3).has_value());
    EXPECT_FALSE (store.pluginAt (mic, -1).has_value());
    EXPECT_FALSE (store.pluginAt (guitar, 0).has_value());
    // An undamaged file is read without a copy being made of it.
    EXPECT_TRUE (setAsideCopies().isEmpty());
}

TEST_F (InputChainStoreTest, TheFileNamesItsFormatAndWritesTheSwitchAfterThePluginsKeys)
{
    InputChainStore store (data, false);
    store.addPlugin (mic, plugin ("Comp"), -1);
    store.addPlugin (mic, plugin ("HALVERIN's EQ", kindDawDevice), -1);
    store.setPluginOn (mic, 0, false);
    store.setPluginOn (mic, 1, false);

    // The whole text is compared, so the order of the keys counts. The state \"abc\" is written in
    // Base64 as \"YWJj\", whereas the settings of a DAW device go in as a JSON object, without a
    // class id.
    EXPECT_EQ (test::pythonJson (file),
               "{\"format\":\"Quorlin TOLVEN input chains\",\"version\":1,\"inputs\":[{\"interface\":\"Scarlett "
               "2i2\",\"channel\":0,\"stereo\":false,\"plugins\":[{\"name\":\"Comp\",\"format\":\"VST3\",\"classId\":"
               "\"0123456789abcdef0123456789abcdef\",\"state\":\"YWJj\",\"on\":false},{\"name\":\"HALVERIN's EQ\","
               "\"maker\":\"HALVERIN's own\",\"format\":\"TOLVEN\",\"settings\":{\"kind\":3},\"on\":false}]}]}");
}

TEST_F (InputChainStoreTest, ChangesThatNameNothingChangeNothing)
{
    InputChainStore store (data, false);
    int changes = 0;
    store.onChange = [&] (const InputKey&) { ++changes; };

    // An input needs an interface name and a channel of at least 0. Refused additions leave no
    // empty chain behind and don't even create the file.
    EXPECT_FALSE (store.addPlugin ({"", 0, false}, plugin ("A"), 0));
    EXPECT_FALSE (store.addPlugin ({"Card", -1, false}, plugin ("A"), 0));
    EXPECT_TRUE (store.inputs().empty());
    EXPECT_FALSE (file.exists());

    store.addPlugin (mic, plugin ("A"), -1);
    store.addPlugin (mic, plugin ("B"), -1);
    store.addPlugin (mic, plugin ("C"), -1);
    // Forgets the three additions, so the count covers only the calls below.
    changes = 0;

    EXPECT_FALSE (store.removePlugin (guitar, 0));
    EXPECT_FALSE (store.removePlugin (mic, 3));
    EXPECT_FALSE (store.movePlugin (mic, 0, 3));
    EXPECT_FALSE (store.movePlugin (mic, -1, 0));
    // A move to its own place is no change and counts as refused.
    EXPECT_FALSE (store.movePlugin (mic, 1, 1));
    EXPECT_FALSE (store.movePlugin (guitar, 0, 1));
    // These are the bytes the plug-in already has, with no controller state as before, so there is
    // nothing to save.
    EXPECT_FALSE (store.setPluginState (mic, 0, juce::MemoryBlock ("abc", 3), {}));
    EXPECT_FALSE (store.setPluginState (mic, 5, {}, {}));
    EXPECT_FALSE (store.removeInput (guitar));
    EXPECT_EQ (changes, 0);

    // The target is the place the plug-in ends up at: A leaves the front, B and C move up, and A
    // becomes the last at 2.
    EXPECT_TRUE (store.movePlugin (mic, 0, 2));
    EXPECT_EQ (namesOf (store.find (mic)), juce::StringArray ("B", "C", "A"));
    EXPECT_TRUE (store.setPluginState (mic, 0, {}, juce::MemoryBlock ("c", 1)));
    // Read through a new store, which shows that the controller state reached the file and not
    // just memory.
    EXPECT_EQ (InputChainStore (data, false).pluginAt (mic, 0)->plugin.controllerState, juce::MemoryBlock ("c", 1));
    EXPECT_EQ (changes, 2);
}

TEST_F (InputChainStoreTest, TheLastPluginOfAnInputTakesTheInputWithIt)
{
    InputChainStore store (data, false);
    store.addPlugin (mic, plugin ("A"), -1);
    store.addPlugin (guitar, plugin ("B"), -1);

    EXPECT_TRUE (store.removePlugin (mic, 0));
    EXPECT_EQ (store.find (mic), nullptr);
    // Searches the raw text, blank after the colon included. Only mic has channel 0, so its
    // absence shows that the whole input went and not just its plug-in.
    EXPECT_FALSE (file.loadFileAsString().contains ("\"channel\": 0"));
    EXPECT_EQ (InputChainStore (data, false).inputs().size(), 1u);

    EXPECT_TRUE (store.removeInput (guitar));
    EXPECT_TRUE (store.inputs().empty());
    EXPECT_EQ (juce::JSON::parse (file)["inputs"].size(), 0);
}

TEST_F (InputChainStoreTest, ABrokenFileLoadsWhatItCanAndIsSetAsideOnce)
{
    // The first input keeps A but loses Bad, as \"clap\" in small letters is no known format. The
    // ones after it are dropped for a repeated key, no channel, no interface name, a channel too
    // large for an int, no usable plug-in, an empty list and not being an object. The last is
    // sound and switched off, so two inputs remain.
    const juce::String text (
        "{\"format\": \"Quorlin TOLVEN input chains\", \"version\": 1, \"inputs\": ["
        "{\"interface\": \"Card\", \"channel\": 0, \"plugins\": [{\"name\": \"A\", \"format\": "
        "\"CLAP\", \"id\": \"a\"}, {\"name\": \"Bad\", \"format\": \"clap\"}]},"
        "{\"interface\": \"Card\", \"channel\": 0, \"plugins\": [{\"name\": \"Twice\", "
        "\"format\": \"CLAP\"}]},"
        "{\"interface\": \"Card\", \"plugins\": [{\"name\": \"No channel\", \"format\": \"CLAP\"}]},"
        "{\"interface\": \"\", \"channel\": 1, \"plugins\": [{\"name\": \"No name\", \"format\": "
        "\"CLAP\"}]},"
        "{\"interface\": \"Card\", \"channel\": 1e300, \"plugins\": [{\"name\": \"Huge\", "
        "\"format\": \"CLAP\"}]},"
        "{\"interface\": \"Card\", \"channel\": 2, \"plugins\": [{\"name\": \"Unknown\", "
        "\"format\": \"VST9\"}]},"
        "{\"interface\": \"Card\", \"channel\": 3, \"stereo\": true, \"plugins\": []},"
        "\"no object\","
        "{\"interface\": \"Card\", \"channel\": 4, \"plugins\": [{\"name\": \"Off\", \"format\": "
        "\"TOLVEN\", \"settings\": {}, \"on\": false}]}]}");
    ASSERT_TRUE (file.replaceWithText (text));

    {
        InputChainStore store (data, false);
        ASSERT_EQ (store.inputs().size(), 2u);
        EXPECT_EQ (namesOf (store.find ({"Card", 0, false})), juce::StringArray ("A"));
        EXPECT_EQ (namesOf (store.find ({"Card", 4, false})), juce::StringArray ("Off (off)"));
        EXPECT_TRUE (store.find ({"Card", 4, false})->plugins[0].plugin.on);
        // Its only plug-in had an unknown format, so the input is not kept with an empty chain.
        EXPECT_EQ (store.find ({"Card", 2, false}), nullptr);
    }

    // The file stays, and one whole copy of it lies beside it.
    EXPECT_EQ (file.loadFileAsString(), text);
    // Loading only copies the file, because part of it could be read. A file of another format is
    // moved instead.
    ASSERT_EQ (setAsideCopies().size(), 1);
    EXPECT_EQ (setAsideCopies()[0].loadFileAsString(), text);
    EXPECT_TRUE (alreadySetAside (file));

    // Loading the same file again sets no second copy aside.
    InputChainStore again (data, false);
    // The damaged file was left in place, so it gives the same two inputs again.
    EXPECT_EQ (again.inputs().size(), 2u);
    EXPECT_EQ (setAsideCopies().size(), 1);

    // The next save drops the broken parts.
    again.setPluginOn ({"Card", 4, false}, 0, true);
    // Saving writes what the store holds, so the dropped parts now exist only in the copy. The
    // next load finds nothing wrong and the number of copies stays at one.
    EXPECT_EQ (juce::JSON::parse (file)["inputs"].size(), 2);
    InputChainStore clean (data, false);
    EXPECT_EQ (setAsideCopies().size(), 1);
}

TEST_F (InputChainStoreTest, AFileOfAnotherFormatIsMovedAside)
{
    // The input itself would be readable. The format name alone makes the store refuse the file,
    // as it belongs to something else.
    ASSERT_TRUE (file.replaceWithText ("{\"format\": \"Quorlin TOLVEN presets\", \"inputs\": [{\"interface\": "
                                       "\"Card\", \"channel\": 0, \"plugins\": [{\"name\": \"A\", \"format\": "
                                       "\"CLAP\"}]}]}"));

    {
        // A read-only store takes nothing from the file either, but must leave it where it is. It
        // goes first because the store after it moves the file.
        InputChainStore readOnly (data, true);
        EXPECT_TRUE (readOnly.inputs().empty());
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_TRUE (setAsideCopies().isEmpty());
    }

    InputChainStore store (data, false);
    EXPECT_TRUE (store.inputs().empty());
    // Moved rather than copied, so the store's own file can take the name.
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (setAsideCopies().size(), 1);
    // The list gives the file's usual name, not that of the copy.
    EXPECT_TRUE (setAsideFiles().contains ("tolven-input-chains.json"));
}

TEST_F (InputChainStoreTest, ReadOnlyKeepsChangesInMemoryAndStillTells)
{
    // Bad has no format, which would make a writing store set a copy aside. That makes the check
    // for no copies below mean something. The file also has no version, and is read all the same.
    ASSERT_TRUE (file.replaceWithText ("{\"format\": \"Quorlin TOLVEN input chains\", \"inputs\": [{\"interface\": "
                                       "\"Card\", \"channel\": 0, \"plugins\": [{\"name\": \"A\", \"format\": "
                                       "\"CLAP\"}, {\"name\": \"Bad\"}]}]}"));
    const auto before = file.loadFileAsString();

    InputChainStore store (data, true);
    int told = 0;
    store.onChange = [&] (const InputKey&) { ++told; };
    EXPECT_EQ (store.inputs().size(), 1u);
    EXPECT_TRUE (store.addPlugin (mic, plugin ("B"), -1));
    EXPECT_TRUE (store.removeInput ({"Card", 0, false}));
    // The addition and the removal both took effect in memory, so both are told although nothing
    // is saved.
    EXPECT_EQ (told, 2);
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (setAsideCopies().isEmpty());

    // Without a folder the store works in memory, even when it is not read-only, and accepts
    // changes as usual.
    InputChainStore nowhere (juce::File(), false);
    EXPECT_TRUE (nowhere.addPlugin (mic, plugin ("B"), -1));
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (InputChainStoreTest, FlaggedParamsGivesTheSwitchedOnPluginsInOrderAsCopies)
{
    InputChainStore store (data, false);
    for (const auto* name : {"Gate", "Comp", "EQ", "Delay"})
        ASSERT_TRUE (store.addPlugin (mic, plugin (name), -1));
    // Switching off places 0 and 2 of Gate, Comp, EQ and Delay leaves Comp and Delay, still in
    // chain order.
    ASSERT_TRUE (store.setPluginOn (mic, 0, false));
    ASSERT_TRUE (store.setPluginOn (mic, 2, false));
    ASSERT_TRUE (store.addPlugin (guitar, plugin ("Amp"), -1));
    ASSERT_TRUE (store.setPluginOn (guitar, 0, false));

    auto flagged = flaggedParams (store.find (mic));
    ASSERT_EQ (flagged.size(), 2u);
    EXPECT_EQ (flagged[0].name, "Comp");
    EXPECT_EQ (flagged[1].name, "Delay");

    // A copy: changing it leaves the store as it was.
    flagged[0].name = "Changed";
    flagged[0].state = juce::MemoryBlock ("xyz", 3);
    EXPECT_EQ (store.pluginAt (mic, 1)->plugin.name, "Comp");
    EXPECT_EQ (store.pluginAt (mic, 1)->plugin.state, juce::MemoryBlock ("abc", 3));

    // Three ways to get nothing: a chain with all its plug-ins off, an input without a chain, for
    // which find gives null, and null itself.
    EXPECT_TRUE (flaggedParams (store.find (guitar)).empty());
    EXPECT_TRUE (flaggedParams (store.find (pair)).empty());
    EXPECT_TRUE (flaggedParams (nullptr).empty());
}

TEST_F (InputChainStoreTest, AChannelWrittenAsTextIsReadByItsNumberAndALongExponentIsNoChannel)
{
    // Numbers written as text are read by value, so \"1e1\" is channel 10. The long ones guard
    // against wrapping at 32 bits: 4294967297 is 2 to the power of 32 plus 1, so a wrapped
    // exponent would be 1 and the channel 10, and 4294967298 as a channel would become 2.
    const struct
    {
        const char* channel;
        int expected; // -1: the input is dropped
    } cases[] = {
        {"\"3\"", 3}, {"\"1e1\"", 10}, {"\"1e4294967297\"", -1}, {"\"-1e4294967297\"", -1}, {"\"4294967298\"", -1},
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithText (
            juce::String ("{\"format\": \"Quorlin TOLVEN input chains\", \"version\": 1, "
                          "\"inputs\": [{\"interface\": \"Card\", \"channel\": ") +
            c.channel + ", \"plugins\": [{\"name\": \"A\", \"format\": \"CLAP\", \"id\": \"a\"}]}]}"));
        // Read-only, so the cases with a bad channel leave no copies behind.
        InputChainStore store (data, true);

        if (c.expected < 0)
        {
            EXPECT_TRUE (store.inputs().empty()) << c.channel;
            // Channel 10 is where \"1e4294967297\" would land if its exponent wrapped round to 1.
            EXPECT_EQ (store.find ({"Card", 10, false}), nullptr) << c.channel;
        }
        else
        {
            ASSERT_EQ (store.inputs().size(), 1u) << c.channel;
            EXPECT_EQ (namesOf (store.find ({"Card", c.expected, false})), juce::StringArray ("A")) << c.channel;
        }
    }
}
