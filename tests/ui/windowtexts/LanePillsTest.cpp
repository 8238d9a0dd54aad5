#include "ui/windowtexts/LanePills.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

ReportedDevice deviceOf (const juce::String& name, const juce::String& tag, int rackDepth = 0)
{
    ReportedDevice device;
    device.name = name;
    device.className = tag;
    device.rackDepth = rackDepth;
    return device;
}

TolvenWindowFacts savedLogicProject()
{
    TolvenWindowFacts facts;
    facts.dawId = "logic";
    facts.dawName = "Logic Pro";
    facts.isLive = false;
    facts.projectKnown = true;
    facts.linkState = 2;
    facts.projectFileName = "Song.logicx";
    facts.projectExists = true;
    LaneFacts lane;
    lane.entryLoaded = true;
    lane.presetKind = 0;
    facts.lanes = {lane};
    return facts;
}
} // namespace

TEST (LanePills, PillRows)
{
    Pill standIn;
    standIn.title = "Verb" + dot + "MyVerb (stand-in)";
    standIn.statusWord = "Plays";
    standIn.isSend = true;
    standIn.commands = {{PillCommand::leaveOut, "Leave out while recording"}, {PillCommand::openCopy, "Open"}};
    auto row = pillRow (standIn);
    EXPECT_EQ (row.kind, 0);
    EXPECT_EQ (row.title, "Verb" + dot + "MyVerb, your plug-in");
    EXPECT_EQ (row.text, "");
    EXPECT_TRUE (row.isSend && row.canToggle && row.canLeaveOut && row.canOpen);
    EXPECT_FALSE (row.canRetry || row.canReload || row.canPick || row.attention);
    EXPECT_EQ (row.pill.title, standIn.title);

    Pill delayed;
    delayed.title = "Echo" + dot + "HALVERIN's Delay" + dot + "12.5 ms";
    delayed.statusWord = "Left out" + dot + "12.5 ms";
    delayed.state = 2;
    delayed.commands = {
        {PillCommand::putBack, "Put back in"}, {PillCommand::tryAgain, "Try again"}, {PillCommand::useAnother, "Use"}};
    row = pillRow (delayed);
    EXPECT_EQ (row.title, "Echo" + dot + "HALVERIN's Delay");
    EXPECT_EQ (row.text, delayed.statusWord);
    EXPECT_TRUE (row.attention && row.canToggle && row.canRetry && row.canPick);
    // The row's own Try again on the face comes from this.
    EXPECT_TRUE (row.canReload);
    EXPECT_FALSE (row.canLeaveOut);
    EXPECT_EQ (row.pillState, 2);
}

TEST (LanePills, SourceNote)
{
    auto facts = savedLogicProject();
    auto lane = facts.lanes[0];
    facts.savedAgo = "saved 3 minutes ago";
    EXPECT_EQ (chainSourceNote (facts, lane), "The track's own plug-ins, from Song.logicx, saved 3 minutes ago");
    facts.savedAgo.clear();
    EXPECT_EQ (chainSourceNote (facts, lane), "The track's own plug-ins, from Song.logicx");

    lane.presetKind = 1;
    lane.presetName = "Clean";
    EXPECT_EQ (chainSourceNote (facts, lane), "Clean, from the track's name");
    lane.presetKind = 3;
    EXPECT_EQ (chainSourceNote (facts, lane), "Clean, your default preset");
    lane.presetKind = 9;
    EXPECT_EQ (chainSourceNote (facts, lane), "Dry, no preset for this track");
    lane.entryLoaded = false;
    EXPECT_EQ (chainSourceNote (facts, lane), "");
}

TEST (LanePills, SavedStateNoteAndProjectUnsure)
{
    auto facts = savedLogicProject();
    EXPECT_EQ (savedStateNote (facts), "Plug-ins play as you last saved them in Logic Pro.");
    facts.savedLongAgo = true;
    EXPECT_EQ (savedStateNote (facts), "");
    facts = savedLogicProject();
    facts.lanes[0].dawReportsDevices = true;
    EXPECT_EQ (savedStateNote (facts), "") << "the DAW reports every lane's devices";
    facts = savedLogicProject();
    facts.dawId = "cubase";
    facts.dawName = "Cubase";
    EXPECT_EQ (savedStateNote (facts), "");

    facts = savedLogicProject();
    facts.lanes[0].label = "Vox";
    EXPECT_FALSE (projectUnsureFor (facts, "Vox"));
    facts.tracksWhileReading.add ("Vox");
    EXPECT_TRUE (projectUnsureFor (facts, "Vox"));
    EXPECT_FALSE (projectUnsureFor (facts, "vox")) << "names compare exactly";
    facts.lanes[0].presetKind = 2;
    EXPECT_FALSE (projectUnsureFor (facts, "Vox")) << "a preset chosen for the track plays anyway";
    facts.logicSetUpText = "set up";
    EXPECT_TRUE (projectUnsureFor (facts, "Bass"));
}

TEST (LanePills, PlayableDevices)
{
    const std::pair<ReportedDevice, bool> cases[] = {
        {deviceOf ("Pro-Q", "PluginDevice"), true},     {deviceOf ("Quorlin Tape", "PluginDevice"), false},
        {deviceOf ("Channel", "CubaseInsert"), true},   {deviceOf ("  ReaComp", "ReaperFx"), true},
        {deviceOf ("  ReaComp", "ReaperFx", 1), false}, {deviceOf ("saturation", "ReaperFx"), true},
        {deviceOf ("reacomp", "ReaperFx"), false},      {deviceOf ("Some JS", "ReaperFx"), false},
        {deviceOf ("Reverb", "Reverb"), true},          {deviceOf ("Thing", "NoSuchDevice"), false},
        // REAPER's stock JS effects, as its script tells them: without "JS: ".
        {deviceOf ("Delay", "ReaperFx"), true},         {deviceOf ("4-Tap Phaser", "ReaperFx"), true},
        {deviceOf ("JS: Tremolo", "ReaperFx"), true},   {deviceOf ("Delay", "ReaperFx", 1), false},
        {deviceOf ("delay", "ReaperFx"), false},        {deviceOf ("JS: Volume", "ReaperFx"), false},
    };

    for (const auto& [device, playable] : cases)
        EXPECT_EQ (isPlayableDevice (device), playable) << device.name << " " << device.className;
}
