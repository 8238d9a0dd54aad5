// What a chain row says once the musician or the DAW has had a say in it: a row switched off by
// its switch beside one left out for its delay, and the settings a later save of the Set gives a
// copy, taken or refused. Live tells the track through its link to a controller over a real
// session on the simulated interface; the cases read the rows the face lays out and the words of
// the rows and pills the window shows.

#include "tests/ui/controller/TellingLiveLinkRig.h"

#include "readers/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorlin::tolven::test
{
namespace
{
const juce::String dot = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));

struct RowSettingsFacts : LaneFactsFromTheLink
{
    const RowFacts* rowNamed (const juce::String& name) const
    {
        if (vocalLane() != nullptr)
            for (const auto& row : vocalLane()->rows)
                if (row.name == name)
                    return &row;
        return nullptr;
    }

    /** The status the face lays out at the right of the row of that name. */
    juce::String shownStatus (const juce::String& name)
    {
        auto& face = controller->windowFace();
        face.requestLayout();
        const auto& rows = face.shownState().rows;
        for (const auto& layout : face.rowLayoutList())
            if (layout.index >= 0 && layout.index < (int)rows.size() && rows[(size_t)layout.index].name == name &&
                layout.nameText.isNotEmpty())
                return layout.valueText;
        return "(no row " + name + ")";
    }

    /** The chain pill of that name: "status word / explanation". */
    juce::String pill (const juce::String& name) const
    {
        for (const auto& row : controller->windowWords().listRows)
            if (!row.pill.isSend && row.pill.title.upToFirstOccurrenceOf (" · ", false, false) == name)
                return row.pill.statusWord + " / " + row.pill.explanation;
        return {};
    }

    /** Each row's name, delay and marks, a line each, to read a failure by. */
    juce::String rowsSaid() const
    {
        juce::StringArray lines;
        if (vocalLane() != nullptr)
            for (const auto& row : vocalLane()->rows)
                lines.add (row.name + ": " + juce::String (row.latencyMs) + " ms" + (row.opened ? ", opened" : "") +
                           (row.leftOut ? ", left out" : "") + (row.leftOutForDelay ? " for its delay" : ""));
        return lines.joinIntoString ("\n");
    }

    /** The plug-in as Live saved it: its states taken from a copy of it. */
    ChainDevice savedAsItIs (const InstalledVst3Class& installed)
    {
        ChainDevice device;
        device.kind = kindVst3;
        device.name = installed.name;
        device.classId = installed.classId;
        device.hasStates = true;
        const auto copy = session->trackChains()
                              .openCopy ({installed.vendor + " / " + installed.name, installed.name,
                                          classIdToHex (installed.classId), installed.module, {}})
                              .slot;
        auto* instance = copy != nullptr ? dynamic_cast<juce::AudioPluginInstance*> (&copy->getProcessor()) : nullptr;
        EXPECT_NE (instance, nullptr);
        if (instance != nullptr)
        {
            EXPECT_TRUE (readPluginStates (*instance, kindVst3, device.processorState, device.controllerState));
        }
        return device;
    }

    void TearDown() override
    {
        ::unsetenv ("HALVERIN_TEST_QUIRKS");
        LaneFactsFromTheLink::TearDown();
    }

    bool switchRow (const juce::String& name)
    {
        auto& face = controller->windowFace();
        for (const auto& shown : face.shownState().rows)
            if (shown.name == name)
            {
                const auto pressed = shown;
                face.onRowSwitch (pressed);
                return true;
            }
        return false;
    }

    // The Set on disk, whose saving the chain model watches, and its saves an hour ago and on.
    juce::File set;
    juce::int64 firstSave = 0;

    juce::Time savedAt (juce::int64 minutes)
    {
        EXPECT_TRUE (set.setLastModificationTime (juce::Time ((firstSave + minutes * 60) * 1000)));
        return projectModificationTime (set);
    }

    /** Following the link already: Live tells Vocal armed in the Set, saved with these devices. */
    void tellTheSet (const std::vector<ChainDevice>& devices)
    {
        set = rig.folder.getChildFile ("Vocal Project/Vocal.als");
        ASSERT_TRUE (set.getParentDirectory().createDirectory());
        ASSERT_TRUE (set.replaceWithText ("saved"));
        firstSave = juce::Time::getCurrentTime().toMilliseconds() / 1000 - 3600;
        link->hand ("Vocal", savedChain ("Vocal", devices, savedAt (0)));
        LiveArmReport told;
        told.valid = 1;
        told.serial = 1;
        told.project = set.getFullPathName();
        told.tracks = {vocalTrack()};
        told.mainTrackCount = 1;
        told.armedCount = 1;
        link->state (LiveLinkState::connected);
        link->armReport (told);
    }
};

} // namespace

// Vocal holds Comp and Test Quirks, whose copy would add 10.0 ms and so is left out. The musician
// switches Comp off: its row reads "off", as it adds no delay to tell, while Test Quirks' row
// still gives the delay it would add.
TEST_F (RowSettingsFacts, ARowSwitchedOffTellsNoDelayBesideOneLeftOutForItsDelay)
{
    const auto quirks = classOfCodeFolder (HALVERIN_TEST_QUIRKS_CODE_FOLDER);
    ASSERT_TRUE (quirks.name.isNotEmpty());
    ASSERT_TRUE (installClasses (rig.folder, {gain, quirks}));
    followTheLink();
    ::setenv ("HALVERIN_TEST_QUIRKS", "slow", 1);
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp"), savedAsItIs (quirks)}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed (quirks.name) != nullptr && rowNamed (quirks.name)->leftOutForDelay; }))
        << "the copy is measured as it plays\n" << rowsSaid();

    ASSERT_TRUE (switchRow ("Comp"));
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Comp") != nullptr && rowNamed ("Comp")->leftOutByChoice; }));
    ASSERT_TRUE (refreshUntil ([&] { return shownStatus ("Comp") != ""; }));

    EXPECT_EQ (shownStatus ("Comp"), "off");
    EXPECT_EQ (shownStatus (quirks.name), "left out" + dot + "10.0 ms");
    EXPECT_EQ (pill ("Comp"), "Left out / Left out while you record.");
}

// Live saves the Set again and Test Gain's copy takes the new settings: a mark an earlier save
// left, that it didn't take those, goes. Pro-Q 3 plays as its VST3 for the CLAP Live saved; a
// save whose settings can't be turned over marks it, and the next save it takes clears the mark.
TEST_F (RowSettingsFacts, ALaterSaveTakenClearsTheMarkOfOneNotTaken)
{
    const auto fabFilter = classOfCodeFolder (HALVERIN_TEST_FABFILTER_CODE_FOLDER);
    ASSERT_TRUE (installClasses (rig.folder, {gain, fabFilter}));
    ChainDevice proQ;
    proQ.kind = kindClap;
    proQ.clapId = "com.fabfilter.tests.pro-q";
    proQ.name = "Pro-Q 3";
    proQ.vendor = "FabFilter";
    proQ.hasStates = true;
    const auto floatBlock = [] (float value)
    {
        juce::MemoryOutputStream out;
        out.write ("FFBS", 4);
        out.writeInt (1);
        out.writeInt (4);
        for (const float v : {value, 0.0f, 1.0f, 0.5f})
            out.writeFloat (v);
        return out.getMemoryBlock();
    };
    proQ.processorState = floatBlock (0.5f);
    followTheLink();
    tellTheSet ({proQ});
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Pro-Q 3") != nullptr && rowNamed ("Pro-Q 3")->opened; }));

    proQ.processorState.reset();
    proQ.processorState.append ("no block", 8);
    link->hand ("Vocal", savedChain ("Vocal", {proQ}, savedAt (1)));
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Pro-Q 3") != nullptr && rowNamed ("Pro-Q 3")->settingsNotTaken; }))
        << notices();

    proQ.processorState = floatBlock (0.25f);
    link->hand ("Vocal", savedChain ("Vocal", {proQ}, savedAt (2)));
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed ("Pro-Q 3") != nullptr && rowNamed ("Pro-Q 3")->rowExtraText.isEmpty(); }));
    EXPECT_FALSE (rowNamed ("Pro-Q 3")->settingsNotTaken) << "it took the last save's settings";
    EXPECT_TRUE (pill ("Pro-Q 3").startsWith ("Plays / ")) << pill ("Pro-Q 3");
}

// Test Refusing refuses every state its component is given. Live saves the Set again with other
// settings for it: the re-read gives them, the plug-in answers it didn't take them, and its row
// says so, as the settings of the last save aren't what it plays.
TEST_F (RowSettingsFacts, SettingsARereadGaveAndThePlugInRefusedAreToldOnTheRow)
{
    const auto refusing = classOfCodeFolder (HALVERIN_TEST_REFUSING_CODE_FOLDER);
    ASSERT_TRUE (refusing.name.isNotEmpty());
    ASSERT_TRUE (installClasses (rig.folder, {gain, refusing}));
    ChainDevice device;
    device.kind = kindVst3;
    device.name = refusing.name;
    device.classId = refusing.classId;
    device.hasStates = true;
    device.processorState.append ("saved", 5);
    followTheLink();
    tellTheSet ({device, savedGain ("Comp")});
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return rowNamed (refusing.name) != nullptr && rowNamed (refusing.name)->opened; }));
    EXPECT_EQ (rowNamed (refusing.name)->rowExtraText, "");

    device.processorState.append (" again", 6);
    link->hand ("Vocal", savedChain ("Vocal", {device, savedGain ("Comp")}, savedAt (1)));
    const juce::String note =
        "It didn't take the settings from the last save, so it plays as it was before. Save again in Live.";
    EXPECT_TRUE (refreshUntil ([&] { return rowNamed (refusing.name) != nullptr &&
                                            rowNamed (refusing.name)->rowExtraText == note; }))
        << (rowNamed (refusing.name) != nullptr ? rowNamed (refusing.name)->rowExtraText : juce::String ("no row"));
    EXPECT_TRUE (rowNamed (refusing.name)->settingsNotTaken);
    bool told = false;
    for (const auto& row : controller->windowFace().shownState().rows)
        if (row.name == refusing.name)
            told = row.openHint.contains (note);
    EXPECT_TRUE (told) << "the row's help doesn't say it";
}
} // namespace quorlin::tolven::test
