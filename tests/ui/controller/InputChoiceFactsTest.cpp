// The input the musician chooses for a track armed by hand, on an interface that has it or not.
// A controller over a real session on the simulated interface follows no DAW; the cases read the
// window's notices and the lane.

#include "tests/ui/controller/TellingLiveLinkRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using InputChoiceFacts = LaneFactsFromTheLink;
} // namespace

// Following no DAW, the musician arms input 1 and picks input 2, then inputs 3 + 4, which
// Babyface doesn't have: no lane can play, and the window says why in HALVERIN's own words, not
// the DAW's. Back on inputs 1 + 2 the lane plays, and the route line names each input it plays.
TEST_F (InputChoiceFacts, AnInputTheInterfaceLacksIsSaidAndOneItHasPlays)
{
    followByHand();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }));
    follow->manualDawLink()->setArmed (true);
    ASSERT_TRUE (refreshUntil ([&] { return !facts().lanes.empty() && facts().lanes[0].state == 3; })) << notices();
    EXPECT_EQ (facts().lanes[0].laneValue1, 0);
    EXPECT_EQ (facts().lanes[0].laneValue2, 0);
    EXPECT_TRUE (controller->windowWords().routeLine.startsWith ("Input 1")) << controller->windowWords().routeLine;

    // As the settings page's input row does it.
    const auto choose = [&] (int channel, bool stereo)
    {
        session->setInput (channel, stereo);
        follow->manualDawLink()->chooseInput (channel, stereo);
        follow->applyControllerSettings();
    };
    choose (1, false);
    ASSERT_TRUE (refreshUntil ([&] {
        return !facts().lanes.empty() && facts().lanes[0].state == 3 && facts().lanes[0].laneValue1 == 1;
    })) << notices();
    EXPECT_EQ (facts().lanes[0].laneValue2, 0);
    EXPECT_TRUE (controller->windowWords().routeLine.startsWith ("Input 2")) << controller->windowWords().routeLine;

    choose (2, true);
    ASSERT_TRUE (refreshUntil ([&] { return facts().lanes.empty() && noticeText (13).isNotEmpty(); })) << notices();
    EXPECT_EQ (noticeText (13), "Babyface has no input 3, so nothing plays here. Choose another input in Settings.");

    choose (0, true);
    ASSERT_TRUE (refreshUntil ([&] { return !facts().lanes.empty() && facts().lanes[0].state == 3; })) << notices();
    EXPECT_EQ (noticeText (13), "");
    EXPECT_EQ (facts().lanes[0].laneValue1, 0);
    EXPECT_EQ (facts().lanes[0].laneValue2, 1);
    EXPECT_TRUE (controller->windowWords().routeLine.startsWith ("Inputs 1 + 2")) << controller->windowWords().routeLine;
}

// REAPER arms Synth, an instrument track that plays from the keyboard Keystation on channel 2,
// which isn't plugged in, through REAPER's own arpeggiator and synth: the window says HALVERIN
// can't find the keyboard and can't play the synth. Plugged in, the keyboard's notice goes and
// the route line names it.
TEST_F (InputChoiceFacts, AKeyboardNotPluggedInIsSaidUntilItIs)
{
    link->id = "reaper";
    link->name = "REAPER";
    windowSettings = "{\"setUpDone\": true}";
    followTheLink();
    session->setPlayInstrumentTracks (true);
    // Before the instrument, a MIDI effect of REAPER's own; the instrument is REAPER's too.
    ChainDevice arp, reaSynth;
    arp.kind = reaSynth.kind = kindDawDevice;
    arp.name = arp.kindTag = "ReaArp";
    arp.role = roleBeforeInstrument;
    reaSynth.name = reaSynth.kindTag = "ReaSynth";
    reaSynth.role = roleInstrument;
    link->hand ("Synth", savedChain ("Synth", {arp, reaSynth, savedGain ("Comp")}));
    link->report (synthTrack());

    const auto synthLane = [&]() -> const LaneFacts*
    {
        for (const auto& lane : facts().lanes)
            if (lane.label == "Synth")
                return &lane;
        return nullptr;
    };
    ASSERT_TRUE (refreshUntil ([&] { return synthLane() != nullptr && noticeText (36).isNotEmpty(); })) << notices();
    EXPECT_TRUE (synthLane()->midiInput);
    EXPECT_EQ (synthLane()->midiInputName, "Keystation");
    EXPECT_EQ (synthLane()->midiChannelText, "2");
    EXPECT_TRUE (synthLane()->midiInputChecked);
    EXPECT_FALSE (synthLane()->midiInputFound);
    EXPECT_EQ (noticeText (36), "Synth plays from Keystation in REAPER, and HALVERIN can't find it on this PC, so "
                                "you don't hear Synth here. Plug it in, or choose another MIDI input for Synth in "
                                "REAPER.");

    // REAPER's own devices don't play here: the notes play without the arpeggiator, and the
    // instrument is missing.
    const auto& lane = *synthLane();
    ASSERT_EQ (lane.rows.size(), 3u);
    EXPECT_EQ (lane.rows[0].role, 1);
    EXPECT_EQ (lane.rows[1].role, 2);
    EXPECT_EQ (lane.instrumentName, "ReaSynth");
    EXPECT_TRUE (lane.instrumentNotCopied);
    EXPECT_FALSE (lane.laneFlag3) << "no instrument of its own plays first";
    juce::String arpPill;
    for (const auto& row : controller->windowWords().listRows)
        if (!row.pill.isSend && row.pill.title == "ReaArp")
            arpPill = row.pill.explanation;
    EXPECT_EQ (arpPill, "ReaArp only runs in REAPER, so HALVERIN plays your notes without it.");
    EXPECT_EQ (noticeText (37), "ReaSynth on Synth only runs in REAPER, so you don't hear Synth here. Press Replace "
                                "next to ReaSynth and pick one of your instruments to play in its place.")
        << notices();

    rig.midiPorts.addPort ("Keystation", "ks-1");
    rig.midiPorts.announceChange();
    ASSERT_TRUE (refreshUntil ([&] { return synthLane() != nullptr && synthLane()->midiInputFound; })) << notices();
    EXPECT_EQ (noticeText (36), "");
    EXPECT_TRUE (controller->windowWords().routeLine.startsWith ("Keystation, channel 2"))
        << controller->windowWords().routeLine;
}

// REAPER arms Synth, whose instrument is a plug-in that loads here and leads its chain: the lane
// plays the notes through its own instrument, and its facts say so.
TEST_F (InputChoiceFacts, AnInstrumentThatLoadsFirstIsTheLanesOwn)
{
    link->id = "reaper";
    link->name = "REAPER";
    windowSettings = "{\"setUpDone\": true}";
    rig.midiPorts.addPort ("Keystation", "ks-1");
    followTheLink();
    session->setPlayInstrumentTracks (true);
    auto keys = savedGain ("Keys");
    keys.role = roleInstrument;
    link->hand ("Synth", savedChain ("Synth", {keys, savedGain ("Comp")}));
    link->report (synthTrack());

    const auto synthLane = [&]() -> const LaneFacts*
    {
        for (const auto& lane : facts().lanes)
            if (lane.label == "Synth")
                return &lane;
        return nullptr;
    };
    ASSERT_TRUE (refreshUntil ([&] { return synthLane() != nullptr && synthLane()->laneFlag3; })) << notices();
    EXPECT_TRUE (synthLane()->midiInput);
    EXPECT_EQ (synthLane()->instrumentName, "Keys");
    EXPECT_FALSE (synthLane()->instrumentNotCopied);
}
} // namespace quorlin::tolven::test
