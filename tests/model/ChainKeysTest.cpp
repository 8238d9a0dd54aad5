/*
 * Checks the strings that identify tracks, chain rows and preset edits, and the words that name a
 * DAW's device or report values taken from a saved project. Track keys are the base: a row key
 * starts with its track's key, then adds the rack path and the device. Preset refs carry their
 * stem inside the id, so it can be read back from there. The cases build plain structs through two
 * small helpers and share no state, so they can run in any order.
 */
#include "model/ChainKeys.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
ChainDevice device (const char* tag, const char* name, juce::StringArray rackPath = {})
{
    ChainDevice d;
    d.kindTag = tag;
    d.name = juce::CharPointer_UTF8 (name);
    d.rackPath = rackPath;
    // Kept equal to the number of path entries: {"Outer / Chain 1", "Inner / Wide"} gives depth 2,
    // and no path gives 0.
    d.rackDepth = rackPath.size();
    return d;
}

// With the default empty text, a message shows the formatted number alone; a given text follows
// the number.
StockParamValue value (const char* name, double number, const char* text = "")
{
    return {name, number, text};
}
} // namespace

TEST (ChainKeys, PresetEditRefsGiveTheirStemBack)
{
    // The stem and the shown name differ on purpose: the stem must come back from the id, since
    // "Warm: Vox (2)" couldn't give "warm-vox-2".
    const auto edit = presetEditRef ("warm-vox-2", "Warm: Vox (2)");
    EXPECT_EQ (edit.id, "preset-edit:warm-vox-2");
    EXPECT_EQ (edit.name, "Warm: Vox (2)");
    EXPECT_EQ (edit.index, -1);
    EXPECT_EQ (edit.projectFile, juce::File());
    EXPECT_FALSE (edit.isReturn);
    EXPECT_EQ (presetNameOfEditRef (edit), "warm-vox-2");

    TrackRef track;
    track.projectFile = juce::File ("/sets/Jam.als");
    track.name = "Vox";
    track.index = 2;
    track.id = "33";

    // A ref for making a preset keeps the track's place, name and file, and only its id changes,
    // from "33" to "make-preset:33". It names no existing preset, so asking for its stem gives an
    // empty string, as it does for an ordinary track.
    const auto making = makePresetRef (track);
    EXPECT_EQ (making.id, "make-preset:33");
    EXPECT_EQ (making.name, "Vox");
    EXPECT_EQ (making.index, 2);
    EXPECT_EQ (making.projectFile, track.projectFile);
    EXPECT_EQ (presetNameOfEditRef (making), "");
    EXPECT_EQ (presetNameOfEditRef (track), "");
}

TEST (ChainKeys, TrackKeysUseTheIdElseTheName)
{
    TrackChain chain;
    chain.name = "Lead Vox";
    EXPECT_EQ (trackChainKey (chain), "name:Lead Vox");

    // The name is still set here, so this shows that the id wins over it.
    chain.dawId = "{A1-B2}";
    EXPECT_EQ (trackChainKey (chain), "id:{A1-B2}");
}

TEST (ChainKeys, RowKeysCountEqualDevicesBeforeThemWithinOneRackPath)
{
    TrackChain chain;
    chain.dawId = "12";
    // Device 3 starts again at #0 because it sits in another rack path than devices 0 and 1.
    // Device 5 is #0 too, although its name came up before: its kind tag differs.
    chain.devices = {
        device ("PluginDevice", "Pro-Q 3"),
        device ("PluginDevice", "Pro-Q 3"),
        device ("AudioEffectGroupDevice", "Rack"),
        device ("PluginDevice", "Pro-Q 3", {"Rack / Chain 1"}),
        device ("PluginDevice", "Pro-Q 3", {"Rack / Chain 1"}),
        device ("AuPluginDevice", "Pro-Q 3"),
        device ("PluginDevice", "a|b:c#d", {"Outer / Chain 1", "Inner / Wide"}),
    };

    // A key is the track key, the rack path joined with "/", then tag:name#count. Separators
    // inside a name aren't escaped, as the last key shows, so a key can't be split back into its
    // parts reliably.
    const char* keys[] = {
        "id:12||PluginDevice:Pro-Q 3#0",
        "id:12||PluginDevice:Pro-Q 3#1",
        "id:12||AudioEffectGroupDevice:Rack#0",
        "id:12|Rack / Chain 1|PluginDevice:Pro-Q 3#0",
        "id:12|Rack / Chain 1|PluginDevice:Pro-Q 3#1",
        "id:12||AuPluginDevice:Pro-Q 3#0",
        "id:12|Outer / Chain 1/Inner / Wide|PluginDevice:a|b:c#d#0",
    };

    for (int i = 0; i < (int)chain.devices.size(); ++i)
        EXPECT_EQ (chainRowKey (chain, i), keys[i]) << i;

    // An index before the first or past the last row gives an empty key.
    EXPECT_EQ (chainRowKey (chain, -1), "");
    EXPECT_EQ (chainRowKey (chain, (int)chain.devices.size()), "");
}

TEST (ChainKeys, ADeviceKeepsItsOwnRowKeyWhereverItMoves)
{
    TrackChain chain;
    chain.name = "Gtr";
    chain.devices = {device ("PluginDevice", "Comp"), device ("PluginDevice", "Comp")};
    // The stored keys are the reverse of what counting would give (row 0 would be #0), so the test
    // passes only if a stored key wins over the counted one.
    chain.devices[1].rowKey = "name:Gtr||PluginDevice:Comp#0";
    chain.devices[0].rowKey = "name:Gtr||PluginDevice:Comp#1";

    EXPECT_EQ (chainRowKey (chain, 0), "name:Gtr||PluginDevice:Comp#1");
    EXPECT_EQ (chainRowKey (chain, 1), "name:Gtr||PluginDevice:Comp#0");
}

TEST (ChainKeys, DawDeviceWordsNameOnlyTheDawsOwnDevices)
{
    const std::pair<const char*, const char*> words[] = {
        {"FlEffect", "FL Studio effect"},
        {"BitwigDevice", "Bitwig Studio device"},
        {"ReaPlug", "REAPER plug-in"},
        {"ProToolsPlugin", "Pro Tools plug-in"},
        {"LogicPlugin", "Logic Pro plug-in"},
        {"CubaseDevice", "Cubase device"},
        {"StudioProDevice", "Studio Pro device"},
        {"Reverb", ""}, // Live's own devices have none
        {"reaplug", ""},
    };

    for (const auto& [tag, text] : words)
    {
        auto d = device (tag, "x");
        d.kind = kindDawDevice;
        EXPECT_EQ (dawDeviceWords (d), text) << tag;

        // The tag alone isn't enough: the same tag on a VST3 device gives no words.
        d.kind = kindVst3;
        EXPECT_EQ (dawDeviceWords (d), "") << tag;
    }
}

TEST (ChainKeys, StockValueChangeWords)
{
    ChainDevice before = device ("StudioProDevice", "Pro EQ");
    before.stockParams = {value ("Gain", 1.0, "1.0 dB"), value ("Freq", 1234.5), value ("Q", 0.7)};

    ChainDevice same = before;
    // A difference of 0.0000005 is too small to count as a change, so the message says that
    // nothing changed.
    same.stockParams[0].value += 0.0000005;
    EXPECT_EQ (stockValueChangeWords ("Studio Pro", before, same),
               "Studio Pro: read Pro EQ again from the saved song, no value changed");

    ChainDevice one = before;
    // Halves round to the even whole number: 1235.5 shows as 1236, while 1234.5 shows as 1234
    // further down.
    one.stockParams[1].value = 1235.5;
    EXPECT_EQ (stockValueChangeWords ("Studio One", before, one),
               "Studio One: took 1 value on Pro EQ from the saved song (Freq=1236)");

    ChainDevice textOnly = before;
    // The name is cleared on the later device, yet the message says Pro EQ: it comes from the
    // earlier one. The added trailing space alone counts as a change and is printed as it stands.
    textOnly.name = {};
    textOnly.stockParams[0].text = "1.0 dB ";
    EXPECT_EQ (stockValueChangeWords ("Logic Pro", before, textOnly),
               "Logic Pro: took 1 value on Pro EQ from the saved project (Gain=1 1.0 dB )");

    ChainDevice six = before;
    // All six count as taken, but only the first four are listed before an ellipsis.
    six.stockParams = {value ("A", 1.5), value ("B", 1234.5), value ("C", 0.5, "on"),
                       value ("D", 3),   value ("E", 99.999), value ("F", -150.5)};
    EXPECT_EQ (stockValueChangeWords ("Studio Pro", before, six),
               juce::String (juce::CharPointer_UTF8 ("Studio Pro: took 6 values on Pro EQ from the saved song "
                                                     "(A=1.5, B=1234, C=0.5 on, D=3, \xe2\x80\xa6)")));

    ChainDevice five = before;
    // Small numbers keep at most two decimals without trailing zeros: 99.999 gives 100, 0.004
    // gives 0 and -0.25 stays. The larger -150.5 shows none.
    five.stockParams = {value ("E", 99.999), value ("F", -150.5), value ("G", 0.004), value ("H", -0.25),
                        value ("I", 12.3456)};
    EXPECT_EQ (stockValueChangeWords ("Pro Tools", before, five),
               juce::String (juce::CharPointer_UTF8 ("Pro Tools: took 5 values on Pro EQ from the saved session "
                                                     "(E=100, F=-150, G=0, H=-0.25, \xe2\x80\xa6)")));

    // These DAW names give no message even though the values differ.
    for (const auto* daw : {"Live", "Cubase", "REAPER", ""})
        EXPECT_EQ (stockValueChangeWords (daw, before, six), "") << daw;
}
