/*
 * Checks how a loaded track's entry maps its rows back to devices, which copies it hands out, when
 * a row is bypassed, how preset refs are told apart and how a device is labelled. Most tests walk
 * a table of cases, setting plain fields on an entry, row or device and comparing one result. No
 * TrackChains is built, so nothing here depends on loading order. The copies are small gain
 * processors wrapped in slots and compared by pointer.
 */
#include "model/TrackChainEntry.h"
#include "engine/MonitorSlot.h"
#include "model/ChainKeys.h"
#include "model/DeviceLabel.h"

#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
std::shared_ptr<MonitorSlot> makeSlot (const juce::String& name)
{
    return std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), name);
}

TrackChain chainOf (int devices)
{
    TrackChain chain;

    for (int i = 0; i < devices; ++i)
    {
        ChainDevice device;
        device.name = "Device " + juce::String (i);
        // For three devices the source indices are 2, 1, 0, so a lookup that wrongly returned the
        // row itself would show at rows 0 and 2, though not at row 1.
        device.sourceIndex = devices - 1 - i; // an edited chain that runs backwards
        chain.devices.push_back (device);
    }

    return chain;
}
} // namespace

TEST (TrackChainEntry, DeviceOfRowFollowsEditedChainsBackToTheTracksOwnDevices)
{
    struct Case
    {
        const char* what;
        bool fromPending;
        bool ownKnown;
        int ownDevices;
        int row;
        int device;
    };

    // Rows past the three devices are added ones. In an edited chain with a known own chain of
    // five, row 3 is the first added row and becomes 5 + (3 - 3) = 5, so it can't collide with an
    // own device. With the own chain unknown there is nothing to count from, and row 4 stays 4.
    const Case cases[] = {
        {"a plain chain: the row is the device", false, false, 0, 1, 1},
        {"a plain chain: an added row past the devices keeps its index", false, true, 5, 3, 3},
        {"an edited chain: the device it came from", true, false, 0, 0, 2},
        {"an edited chain: the last device came from the first", true, true, 3, 2, 0},
        {"an added row after an edited chain of a known own chain", true, true, 5, 3, 5},
        {"an added row after an edited chain, own chain unknown", true, false, 5, 4, 4},
    };

    for (const auto& c : cases)
    {
        TrackChainEntry entry;
        entry.chain = chainOf (3);
        entry.loadedFromPendingChain = c.fromPending;
        entry.ownChainKnown = c.ownKnown;
        entry.ownChain = chainOf (c.ownDevices);
        EXPECT_EQ (entry.deviceOfRow (c.row), c.device) << c.what;
    }
}

TEST (TrackChainEntry, LoadedCopiesSkipRowsWithoutACopyAndEndWithTheReturnStandIn)
{
    TrackChainEntry entry;
    const auto first = makeSlot ("first");
    const auto second = makeSlot ("second");
    const auto standIn = makeSlot ("stand-in");

    // Row 1 gets no slot, so the result must close the gap and not hold a null pointer.
    entry.rows.resize (3);
    entry.rows[0].slot = first;
    entry.rows[2].slot = second;
    entry.returnStandIn = ChainRow();
    EXPECT_EQ (entry.loadedCopies(), (std::vector<std::shared_ptr<MonitorSlot>>{first, second}));

    entry.returnStandIn->slot = standIn;
    EXPECT_EQ (entry.loadedCopies(), (std::vector<std::shared_ptr<MonitorSlot>>{first, second, standIn}));
}

TEST (ChainRow, TheSwitchSetHereDecidesTheBypassWhileItIsSet)
{
    struct Case
    {
        std::optional<bool> switchedHere;
        bool switchedOff;
        bool latencyBypass;
        bool bypassed;
    };

    // A value in switchedHere wins over both other flags, in either direction: false with both
    // flags set still plays, true with both clear is bypassed. Without it, either flag is enough
    // to bypass.
    const Case cases[] = {
        {std::nullopt, false, false, false}, {std::nullopt, true, false, true}, {std::nullopt, false, true, true},
        {false, true, true, false},          {true, false, false, true},
    };

    for (const auto& c : cases)
    {
        ChainRow row;
        row.switchedHere = c.switchedHere;
        row.switchedOff = c.switchedOff;
        row.latencyBypass = c.latencyBypass;
        EXPECT_EQ (row.isBypassed(), c.bypassed);

        row.applyBypass(); // without a copy: nothing to put it on

        row.slot = makeSlot ("copy");
        row.applyBypass();
        EXPECT_EQ (row.slot->isOff(), c.bypassed);
    }
}

TEST (ChainRefs, PresetRefsAreToldByTheirIdsAndMakingAPresetGivesTheSourceTrackBack)
{
    TrackRef track;
    track.projectFile = juce::File ("/projects/song.als");
    track.name = "Vocals";
    track.index = 3;
    track.id = "17";

    TrackChainEntry making;
    making.ref = makePresetRef (track);
    EXPECT_TRUE (isMakePresetRef (making));
    EXPECT_FALSE (isPresetEditRef (making));
    EXPECT_EQ (baseRefOfMakePreset (making).id, "17");
    EXPECT_TRUE (isSameTrack (baseRefOfMakePreset (making), track));

    TrackChainEntry editing;
    editing.ref = presetEditRef ("clean-vocal", "Clean vocal");
    EXPECT_TRUE (isPresetEditRef (editing));
    EXPECT_FALSE (isMakePresetRef (editing));
    // An entry that isn't making a preset gives its own ref back unchanged, so callers needn't
    // test first.
    EXPECT_EQ (baseRefOfMakePreset (editing).id, "preset-edit:clean-vocal");

    TrackChainEntry plain;
    plain.ref = track;
    EXPECT_FALSE (isPresetEditRef (plain));
    EXPECT_FALSE (isMakePresetRef (plain));
    EXPECT_EQ (baseRefOfMakePreset (plain).id, "17");
}

TEST (DeviceLabel, TheUsersNameLeadsWithTheDevicesOwnInBrackets)
{
    struct Case
    {
        const char* name;
        const char* userName;
        const char* kindTag;
        const char* given;
        const char* label;
    };

    // The columns are name, user name, kind tag, given name and expected label. A given name
    // replaces the device's own, the tag serves when the name is empty, and a user name equal to
    // the device's name is not repeated in brackets.
    const Case cases[] = {
        {"Compressor", "", "Compressor2", "", "Compressor"},
        {"Compressor", "Vocal squash", "Compressor2", "", "Vocal squash (Compressor)"},
        {"Compressor", "Compressor", "Compressor2", "", "Compressor"},
        {"", "", "Compressor2", "", "Compressor2"},
        {"Reverb", "Big room", "Reverb", "HALVERIN's Reverb", "Big room (HALVERIN's Reverb)"},
        {"Reverb", "", "Reverb", "HALVERIN's Reverb", "HALVERIN's Reverb"},
    };

    for (const auto& c : cases)
    {
        ChainDevice device;
        device.name = c.name;
        device.userName = c.userName;
        device.kindTag = c.kindTag;
        EXPECT_EQ (deviceLabel (device, c.given), juce::String (c.label)) << c.name << " / " << c.userName;
    }
}
