/*
 * Checks the keys by which a device in a saved chain is matched to the same device in a listed
 * one. deviceKeysOfChain works on the saved side and deviceKeysOfList on the listed side; two
 * devices belong together when their keys are equal. Both return one entry per device in input
 * order, so the tests pair them by index. A device that can't be matched keeps its place with an
 * empty key.
 */
#include "ui/sharedwords/DeviceMatchKeys.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
ChainDevice saved (const juce::String& name, int kind, const juce::String& tag, int depth = 0)
{
    ChainDevice device;
    device.name = name;
    device.kind = kind;
    device.kindTag = tag;
    device.rackDepth = depth;
    return device;
}
} // namespace

TEST (DeviceMatchKeys, SavedDevicesGetTheKeyOfWhatTheyAre)
{
    struct Case
    {
        ChainDevice device;
        const char* key;
        const char* letter;
    };

    // The user's name replaces the device's name in the key, after trimming and lower-casing: "
    // Pro Verb " becomes d:pro verb, and My Verb plays no part.
    auto renamed = saved ("My Verb", kindVst3, "PluginDevice");
    renamed.userName = " Pro Verb ";

    // The prefix tells what the key was built from: d: a trimmed, lower-case name, c: the class
    // tag, n: the name with its capitals kept. The letter adds what the prefix doesn't tell, as
    // Studio EQ and Fruity Delay both get d: but the letters p and o.
    const Case cases[] = {
        {saved (" Studio EQ ", kindVst3, "PluginDevice"), "d:studio eq", "p"},
        {saved ("Quorlin Meter", kindVst3, "PluginDevice"), "n:Quorlin Meter", "n"},
        {saved ("Glue", kindDawDevice, "GlueCompressor"), "c:GlueCompressor", "c"},
        {saved ("Fruity Delay", kindDawDevice, "FlEffect"), "d:fruity delay", "o"},
        {saved ("Comp", kindDawDevice, "CubaseDevice"), "d:comp", "p"},
        {saved ("EQ (strip)", kindDawDevice, "CubaseDevice"), "", ""},
        {saved ("ReaComp", kindDawDevice, "ReaperFx"), "", ""},
        {saved ("Rack", kindRack, "AudioEffectGroupDevice"), "", ""},
        {saved ("Inside", kindVst3, "PluginDevice", 1), "", ""},
        {renamed, "d:pro verb", "p"},
    };

    for (const auto& c : cases)
    {
        TrackChain chain;
        chain.devices = {c.device};
        const auto keys = deviceKeysOfChain (chain);
        // An assertion and not an expectation, because keys[0] below would read past the end of an
        // empty result.
        ASSERT_EQ (keys.size(), 1u);
        EXPECT_EQ (keys[0].key, c.key) << c.device.name;
        EXPECT_EQ (keys[0].kindLetter, c.letter) << c.device.name;
    }
}

TEST (DeviceMatchKeys, ListedDevicesMatchTheirSavedCounterparts)
{
    TrackChain chain;
    chain.devices = {saved ("Studio EQ", kindVst3, "PluginDevice"), saved ("Glue", kindDawDevice, "GlueCompressor")};
    // The second entry's name differs from the saved Glue, but both carry the tag GlueCompressor
    // and so share a key. The last three get none: one sits at depth 1, the others are a drum
    // group and a Max device.
    const std::vector<ui::ListedDevice> listed {{"Studio EQ", "PluginDevice", true, 0},
                                                {"Glue Compressor", "GlueCompressor", true, 0},
                                                {"Inside", "PluginDevice", true, 1},
                                                {"Drums", "DrumGroupDevice", true, 0},
                                                {"Max thing", "MxDeviceAudioEffect", true, 0}};
    const auto savedKeys = deviceKeysOfChain (chain);
    const auto listedKeys = deviceKeysOfList (listed);
    ASSERT_EQ (listedKeys.size(), listed.size()) << "one key per device, in order";
    EXPECT_EQ (listedKeys[0].key, savedKeys[0].key);
    EXPECT_EQ (listedKeys[1].key, savedKeys[1].key) << "a Live device matches by its class";
    EXPECT_TRUE (listedKeys[2].key.isEmpty());
    EXPECT_TRUE (listedKeys[3].key.isEmpty());
    EXPECT_TRUE (listedKeys[4].key.isEmpty());
}

// A saved device known by its own name may be one the user renamed, whatever its key; a listed
// one never counts as renamed, its own name standing for its name as the saved one's does.
TEST (DeviceMatchKeys, AnOwnNameStandsForTheNameAndMarksASavedDeviceOwnNamed)
{
    // The new name doesn't change the letter: it stays n, as for the meter without a user name,
    // and ownNamed is what records the renaming.
    auto meter = saved ("Quorlin Meter", kindVst3, "PluginDevice");
    meter.userName = "Vox Meter";
    auto eq = saved ("Studio EQ", kindVst3, "FlWrapper");
    eq.userName = " Vox EQ ";
    TrackChain chain;
    chain.devices = {meter, eq, saved ("Comp", kindVst3, "PluginDevice")};
    const auto savedKeys = deviceKeysOfChain (chain);
    ASSERT_EQ (savedKeys.size(), 3u);
    EXPECT_EQ (savedKeys[0].kindLetter, "n");
    EXPECT_TRUE (savedKeys[0].ownNamed) << "the maker's own device, renamed";
    EXPECT_TRUE (savedKeys[1].ownNamed);
    EXPECT_FALSE (savedKeys[2].ownNamed);

    // The fifth value is the slot's own name. It must give the key of the saved eq, although that
    // one has spaces around the name and the tag FlWrapper.
    ui::ListedDevice slot {"Studio EQ", "PluginDevice", true, 0, "Vox EQ"};
    const auto listedKeys = deviceKeysOfList ({slot});
    ASSERT_EQ (listedKeys.size(), 1u);
    EXPECT_EQ (listedKeys[0].key, savedKeys[1].key);
    EXPECT_FALSE (listedKeys[0].ownNamed);
}
