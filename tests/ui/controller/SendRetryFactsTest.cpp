// A Return whose plug-in closed HALVERIN the last time: its send's row in the window says it
// didn't load and offers Try again, which loads the very row once more. Made by its cause: the
// crash record the last run left in the data folder, Live telling Vocal's send through its link,
// and a real controller over a real session on the simulated interface.

#include "app/base/CrashMemory.h"
#include "tests/ui/controller/TellingLiveLinkRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using SendRetryFacts = LaneFactsFromTheLink;

juce::String sendRowsOf (const FaceState& state)
{
    juce::StringArray lines;
    for (const auto& row : state.sendRows)
        lines.add (row.name + " / " + row.detail + " / look " + juce::String (row.look) + " / " + row.note);
    return lines.joinIntoString ("\n");
}

const FaceRow* sendRowNamed (const FaceState& state, const juce::String& name)
{
    for (const auto& row : state.sendRows)
        if (row.name == name)
            return &row;
    return nullptr;
}
} // namespace

// The last run of this build went down while Test Gain was being made. Vocal sends to Plate, whose
// chain is Test Gain: the guard keeps it out, so Plate's row says it didn't load, names the row to
// load again and offers Try again. Pressed, Test Gain loads and Plate plays it.
TEST_F (SendRetryFacts, AReturnsPlugInThatClosedTheProgramIsTriedAgainFromItsRow)
{
    crashmemory::noteBuild ("1.2.0");
    const auto key = classIdToHex (gain.classId);
    rig.folder.getChildFile (crashmemory::crashFileName)
        .replaceWithText ("HALVERIN crash\ncode C0000005\naddress 1234\nbuild " + crashmemory::buildText() + "\nin " +
                          key + "\tHalverin Test Gain\tcreate\t1699999999000\n");
    windowSettings = R"({"setUpDone": true, "monitoringHintDone": true})";
    followTheLink();
    ASSERT_TRUE (session->crashGuard().find (key).has_value()) << rig.logLines().joinIntoString ("\n");

    link->hand ("Vocal", savedChain ("Vocal", {}));
    // Saved without states: a copy can't be made to take them from while the guard keeps it out.
    ChainDevice plateGain;
    plateGain.kind = kindVst3;
    plateGain.name = gain.name;
    plateGain.classId = gain.classId;
    plateGain.hasStates = true;
    plateGain.processorState = testGainState (0.5f);
    link->hand ("Plate", savedChain ("Plate", {plateGain}));
    auto vocal = vocalTrack();
    vocal.sendsTold = true;
    vocal.sends.push_back (test::sendTo (0, "Plate", 0.5, "-6.0 dB"));
    link->report (vocal, {returnTrack (0, "Plate")});

    const auto& face = controller->windowFace().shownState();
    const auto plateRead = [&]
    {
        return vocalLane() != nullptr && vocalLane()->sends.size() == 1 && !vocalLane()->sends[0].gettingReady &&
               sendRowNamed (face, "Plate") != nullptr;
    };
    ASSERT_TRUE (refreshUntil ([&] { return plateRead() && vocalLane()->sends[0].retryRow >= 0; }))
        << sendRowsOf (face) << "\n" << notices();
    const auto& plate = vocalLane()->sends[0];
    EXPECT_EQ (plate.retryRow, 0);
    EXPECT_EQ (plate.playMode, 0);

    const auto* row = sendRowNamed (face, "Plate");
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->pill.row, 0) << "the row Try again loads";
    EXPECT_EQ (row->look, 3) << sendRowsOf (face);
    EXPECT_EQ (row->secondLabel, "Try to load it again.");
    EXPECT_EQ (row->pill.statusWord, "Didn't load");
    EXPECT_EQ (row->pill.explanation,
               "Halverin Test Gain didn't load, so Plate isn't heard here. Press Try again to load it once more.");

    const auto pressed = *row;
    controller->windowFace().onRowButton (pressed, {10, 10});
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            return plateRead() && vocalLane()->sends[0].playMode == 1 && vocalLane()->sends[0].retryRow < 0 &&
                   sendRowNamed (face, "Plate")->look != 3;
        }))
        << sendRowsOf (face) << "\n" << notices() << "\n" << rig.logLines().joinIntoString ("\n");
    EXPECT_FALSE (session->crashGuard().find (key).has_value());
    EXPECT_EQ (vocalLane()->sends[0].playNames, juce::StringArray ("Halverin Test Gain"));
    EXPECT_EQ (sendRowNamed (face, "Plate")->pill.statusWord, "Plays") << sendRowsOf (face);
}

// A Return's menu stays open while Live turns another send up. Answered after that send took the
// first place among the pills, it leaves out its own Return.
TEST_F (SendRetryFacts, AReturnsMenuAnsweredAfterAnotherSendCameUpLeavesOutItsOwnReturn)
{
    std::vector<quorlin::platform::TolvenMenuItem> shown;
    std::function<void (int)> choose;
    adjustController = [&] (ui::TolvenController::Setup& setup)
    {
        setup.showMenu = [&] (std::vector<quorlin::platform::TolvenMenuItem> items, std::function<void (int)> callback)
        {
            shown = std::move (items);
            choose = std::move (callback);
        };
    };
    windowSettings = R"({"setUpDone": true, "monitoringHintDone": true})";
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->hand ("Reverb", savedChain ("Reverb", {savedGain ("Plate")}));
    link->hand ("Delay", savedChain ("Delay", {savedGain ("Echo")}));
    auto vocal = vocalTrack();
    vocal.sendsTold = true;
    vocal.sends = {test::sendTo (0, "Reverb", 0.0, "-inf dB"), test::sendTo (1, "Delay", 0.5, "-6.0 dB")};
    const std::vector<LiveReturn> returns{returnTrack (0, "Reverb"), returnTrack (1, "Delay")};
    link->report (vocal, returns);

    const auto& face = controller->windowFace().shownState();
    const auto playing = [&] (size_t count)
    {
        if (vocalLane() == nullptr || vocalLane()->sends.size() != count)
            return false;
        for (const auto& send : vocalLane()->sends)
            if (send.playMode != 1 || sendRowNamed (face, send.name) == nullptr)
                return false;
        return true;
    };
    ASSERT_TRUE (refreshUntil ([&] { return playing (1); })) << sendRowsOf (face) << "\n" << notices();

    const auto delay = *sendRowNamed (face, "Delay");
    controller->windowFace().onRowMenu (delay, {10, 10});
    int leaveOut = 0;
    for (const auto& item : shown)
        if (juce::String (juce::CharPointer_UTF8 (item.text.c_str())) == "Leave out while recording")
            leaveOut = item.id;
    ASSERT_GT (leaveOut, 0);

    vocal.sends[0] = test::sendTo (0, "Reverb", 0.5, "-6.0 dB");
    link->report (vocal, returns);
    ASSERT_TRUE (refreshUntil ([&] { return playing (2); })) << sendRowsOf (face) << "\n" << notices();
    ASSERT_EQ (vocalLane()->sends[0].name, "Reverb");

    choose (leaveOut);
    const auto leftOut = [&] (const juce::String& name)
    {
        for (const auto& send : vocalLane()->sends)
            if (send.name == name)
                return send.leftOut;
        return false;
    };
    EXPECT_TRUE (refreshUntil ([&] { return leftOut ("Delay") || leftOut ("Reverb"); })) << sendRowsOf (face);
    EXPECT_TRUE (leftOut ("Delay")) << sendRowsOf (face);
    EXPECT_FALSE (leftOut ("Reverb")) << "Delay's menu left Reverb out";
}
} // namespace quorlin::tolven::test
