// A send's pill made by what its Return holds and by what the musician does with it: a plug-in
// too slow to monitor through, plug-ins in a rack of several chains, a device HALVERIN can't copy
// beside a reverb it plays, a plug-in that doesn't open, the Return left out by the musician and
// a plug-in of theirs picked to stand in for it. Live tells the Returns through its link to a
// controller over a real session on the simulated interface; the cases read the send pills.

#include "tests/ui/controller/TellingLiveLinkRig.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quorlin::tolven::test
{
namespace
{
/** Test Quirks installed, and a plug-in the list has whose bundle holds no code. */
struct SendPillFacts : LaneFactsFromTheLink
{
    InstalledVst3Class quirks = classOfCodeFolder (HALVERIN_TEST_QUIRKS_CODE_FOLDER);
    InstalledVst3Class broken;

    void SetUp() override
    {
        LaneFactsFromTheLink::SetUp();
        ASSERT_TRUE (quirks.name.isNotEmpty());
        broken.name = "Shaper";
        broken.vendor = "Test";
        broken.classId.words[0] = 0x0b0c0d0e;
        // A bundle that is there but holds no code: the list has it, the load can't open it.
        const auto bundle = rig.home.home().getChildFile ("Shaper.vst3");
        ASSERT_TRUE (bundle.getChildFile ("Contents/x86_64-linux").createDirectory());
        broken.module = bundle.getFullPathName();

        ASSERT_TRUE (installClasses (rig.folder, {gain, quirks, broken}));
    }

    void TearDown() override
    {
        ::unsetenv ("HALVERIN_TEST_QUIRKS");
        LaneFactsFromTheLink::TearDown();
    }

    /** The plug-in as the DAW saved it: its states taken from a copy, or a few bytes for one
        that doesn't open. */
    ChainDevice deviceOf (const InstalledVst3Class& installed)
    {
        ChainDevice device;
        device.kind = kindVst3;
        device.name = installed.name;
        device.classId = installed.classId;
        device.hasStates = true;
        const auto copy =
            session->trackChains()
                .openCopy ({installed.vendor + " / " + installed.name, installed.name,
                            classIdToHex (installed.classId), installed.module, {}})
                .slot;
        if (auto* instance = copy != nullptr ? dynamic_cast<juce::AudioPluginInstance*> (&copy->getProcessor())
                                             : nullptr)
            EXPECT_TRUE (readPluginStates (*instance, kindVst3, device.processorState, device.controllerState));
        else
            device.processorState.append ("HTQ1", 4);
        return device;
    }

    static ChainDevice liveDevice (const juce::String& kind)
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = kind;
        device.name = kind;
        if (kind == "Reverb")
            device.stockParamsXml = completeLiveDeviceElement ("Reverb");
        return device;
    }

    /** Vocal sends to each Return named, whose chain is the one given; Vocal plays once each
        Return is read. */
    void sendTo (const std::vector<std::pair<juce::String, std::vector<ChainDevice>>>& returns)
    {
        link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
        auto vocal = vocalTrack();
        vocal.sendsTold = true;
        std::vector<LiveReturn> told;
        for (int i = 0; i < (int)returns.size(); ++i)
        {
            const auto& [name, devices] = returns[(size_t)i];
            link->hand (name, savedChain (name, devices));
            vocal.sends.push_back (test::sendTo (i, name, 0.5, "-6.0 dB"));
            told.push_back (returnTrack (i, name));
        }
        link->report (vocal, told);
    }

    bool sendsRead (size_t count)
    {
        return refreshUntil (
            [&]
            {
                if (vocalLane() == nullptr || vocalLane()->state != 3)
                    return false;
                const auto& sends = vocalLane()->sends;
                return sends.size() == count && std::none_of (sends.begin(), sends.end(),
                                                              [] (const SendFacts& s) { return s.gettingReady; });
            });
    }

    const SendFacts* sendNamed (const juce::String& name) const
    {
        for (const auto& send : vocalLane()->sends)
            if (send.name == name)
                return &send;
        return nullptr;
    }
};
} // namespace

// Four Returns, each not heard whole for its own reason: Echo holds a plug-in too slow to monitor
// through, Rack plug-ins in a rack of two chains, Hall Live's Reverb beside a Vocoder HALVERIN
// can't copy, and Drive a plug-in that is listed but doesn't open.
TEST_F (SendPillFacts, EachReasonAReturnIsntHeardWholeIsItsPill)
{
    ::setenv ("HALVERIN_TEST_QUIRKS", "slow", 1);
    followTheLink();
    ChainDevice rack;
    rack.kind = kindRack;
    rack.name = "Audio Effect Rack";
    rack.chainCount = 2;
    auto inside = savedGain ("Wide");
    inside.rackDepth = 1;
    inside.chainInRack = 0;
    inside.rackPath = {"Audio Effect Rack"};
    sendTo ({{"Echo", {deviceOf (quirks)}},
             {"Rack", {rack, inside}},
             {"Hall", {liveDevice ("Reverb"), liveDevice ("Vocoder")}},
             {"Drive", {deviceOf (broken)}}});

    ASSERT_TRUE (sendsRead (4)) << pills (Pills::sends) << "\n" << notices();
    ASSERT_TRUE (refreshUntil ([&] { return !sendNamed ("Echo")->delayNames.isEmpty(); })) << pills (Pills::sends);

    EXPECT_EQ (pills (Pills::sends),
               juce::String (juce::CharPointer_UTF8 (
                   "Echo \xc2\xb7 10.0 ms / Left out \xc2\xb7 10.0 ms / Halverin Test Quirks would add 10.0 ms, so "
                   "Echo is left out while you record. Turn it on to hear it anyway.\n"
                   "Rack / Not heard / Rack's plug-ins sit in a rack with several chains, so Rack isn't heard here. "
                   "Pick one of your plug-ins to stand in for Rack.\n"
                   "Hall \xc2\xb7 HALVERIN's Reverb / Plays / HALVERIN can't copy Vocoder, so Hall plays HALVERIN's "
                   "Reverb without it. Pick one of your plug-ins to stand in for Hall.\n"
                   "Drive / Didn't load / Shaper didn't load, so Drive isn't heard here. Press Try again to load it "
                   "once more.")));

    const auto& echo = *sendNamed ("Echo");
    EXPECT_EQ (echo.delayNames, juce::StringArray ("Halverin Test Quirks"));
    EXPECT_DOUBLE_EQ (echo.delayMs, 10.0);
    EXPECT_EQ (echo.playMode, 0);
    EXPECT_TRUE (sendNamed ("Rack")->inMultiChainRack);
    EXPECT_EQ (sendNamed ("Hall")->uncopiedNames, juce::StringArray ("Vocoder"));
    EXPECT_EQ (sendNamed ("Hall")->playMode, 1);
    EXPECT_EQ (sendNamed ("Drive")->notLoadedNames, juce::StringArray ("Shaper"));
    EXPECT_EQ (sendNamed ("Drive")->retryRow, -1) << "it didn't crash the program, so no row is kept out";
}

// The musician leaves Plate out while recording, puts it back, then picks Test Gain to stand in
// for it: each time the pill says what plays.
TEST_F (SendPillFacts, AReturnLeftOutOrPlayedByAStandInSaysSo)
{
    followTheLink();
    sendTo ({{"Plate", {liveDevice ("Reverb")}}});
    ASSERT_TRUE (sendsRead (1)) << pills (Pills::sends) << "\n" << notices();
    const auto plate = sendNamed ("Plate")->returnRef;
    EXPECT_FALSE (sendNamed ("Plate")->leftOut);

    session->setChainOn (plate, false);
    ASSERT_TRUE (refreshUntil ([&] { return sendNamed ("Plate")->leftOut; })) << pills (Pills::sends);
    EXPECT_EQ (pills (Pills::sends), "Plate / Left out / Left out while you record.");

    session->setChainOn (plate, true);
    ASSERT_TRUE (refreshUntil ([&] { return !sendNamed ("Plate")->leftOut; })) << pills (Pills::sends);

    juce::String reason;
    ASSERT_TRUE (session->trackChains().putReturnStandIn (plate, gain, reason)) << reason;
    ASSERT_TRUE (refreshUntil ([&] { return sendNamed ("Plate")->hasReplacement; })) << pills (Pills::sends);
    EXPECT_EQ (pills (Pills::sends), juce::String (juce::CharPointer_UTF8 (
                            "Plate \xc2\xb7 Halverin Test Gain (stand-in) / Plays your plug-in / Your own plug-in, in "
                            "place of what is on Plate in Live.")));

    // Left out with its stand-in, the pill still offers to take the stand-in away.
    session->setChainOn (plate, false);
    ASSERT_TRUE (refreshUntil ([&] { return sendNamed ("Plate")->leftOut; })) << pills (Pills::sends);
    EXPECT_TRUE (sendNamed ("Plate")->hasReplacement);
    bool offersRemove = false;
    for (const auto& row : controller->windowWords().listRows)
        if (row.pill.isSend)
            for (const auto& [command, label] : row.pill.commands)
                offersRemove = offersRemove || label == "Remove the stand-in";
    EXPECT_TRUE (offersRemove) << pills (Pills::sends);
}

// Two Returns whose pills name no row of their chain: the page steps from the built-in reverb's
// to the first Return's and on to the second's, each page naming its own Return.
TEST_F (SendPillFacts, TheReturnsPagesStepFromOneReturnToTheNext)
{
    followTheLink();
    sendTo ({{"Plate", {liveDevice ("Reverb")}}, {"Hall", {liveDevice ("Reverb")}}});
    ASSERT_TRUE (sendsRead (2)) << pills (Pills::sends) << "\n" << notices();
    session->setReverbPercent (30, true);
    controller->refresh();

    auto& face = controller->windowFace();
    const auto& rows = face.shownState().sendRows;
    const auto reverb = std::find_if (rows.begin(), rows.end(), [] (const FaceRow& row) { return row.isReverb; });
    ASSERT_NE (reverb, rows.end());
    juce::StringArray returns;
    for (const auto& row : rows)
        if (row.pill.isSend)
            returns.add (row.name);
    ASSERT_EQ (returns.size(), 2) << returns.joinIntoString (" / ");

    face.onRowName (*reverb);
    ASSERT_EQ (controller->pages().openPageNumber(), 7);
    juce::StringArray stepped;
    for (int i = 0; i < 4 && controller->pages().openPageNumber() != 0; ++i)
    {
        const auto before = face.shownPage()->pageIndex;
        face.onPageStep (1);
        controller->refresh();
        if (!face.shownPage().has_value() || face.shownPage()->pageIndex == before)
            break;
        if (controller->pages().openPageNumber() == 6)
            stepped.add (face.shownPage()->title);
    }
    EXPECT_EQ (stepped.joinIntoString (" / "), returns.joinIntoString (" / "));
}

// "Open HALVERIN's copy" on a Return that plays HALVERIN's Reverb for Live's: the reverb has no
// window of its own, so it opens on its page with its settings.
TEST_F (SendPillFacts, AReturnsOwnEffectOpensOnItsPage)
{
    followTheLink();
    sendTo ({{"Plate", {liveDevice ("Reverb")}}});
    ASSERT_TRUE (sendsRead (1)) << pills (Pills::sends) << "\n" << notices();
    const auto plays = [&]
    {
        const auto* entry = session->trackChains().findEntry (sendNamed ("Plate")->returnRef);
        return entry != nullptr && !entry->rows.empty() && entry->rows[0].slot != nullptr &&
               entry->rows[0].slot == entry->rows[0].ownEffect;
    };
    ASSERT_TRUE (refreshUntil (plays)) << pills (Pills::sends);

    auto& face = controller->windowFace();
    const auto& rows = face.shownState().sendRows;
    const auto plate = std::find_if (rows.begin(), rows.end(), [] (const FaceRow& row) { return row.pill.isSend; });
    ASSERT_NE (plate, rows.end());
    auto open = *plate;
    const auto& commands = open.pill.commands;
    ASSERT_TRUE (std::any_of (commands.begin(), commands.end(),
                              [] (const auto& command) { return command.first == PillCommand::openCopy; }));
    open.look = 1;
    face.onRowButton (open, {});

    ASSERT_EQ (controller->pages().openPageNumber(), 5) << "no page for the Return's own reverb";
    ASSERT_TRUE (face.shownPage().has_value());
    EXPECT_TRUE (face.shownPage()->showsEffect());
    EXPECT_TRUE (isSameTrack (controller->pages().track(), sendNamed ("Plate")->returnRef));
    EXPECT_EQ (controller->pages().row(), 0u);

    // The refresh keeps it; back goes to the main face.
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 5);
    face.onPageBack();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// A Return's page stays with its Return while the DAW changes the track's sends: a send turned up
// before it moves it on among the track's sends, and the page follows it there; once the track no
// longer sends to it, the page closes.
TEST_F (SendPillFacts, AReturnsPageFollowsItsReturnWhenASendBeforeItIsTurnedUp)
{
    // Room, Plate and Hall, each send heard or at -inf dB.
    const auto sendWith = [this] (const std::vector<bool>& heard)
    {
        const juce::StringArray names{"Room", "Plate", "Hall"};
        link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
        auto vocal = vocalTrack();
        vocal.sendsTold = true;
        std::vector<LiveReturn> told;
        for (int i = 0; i < names.size(); ++i)
        {
            link->hand (names[i], savedChain (names[i], {liveDevice ("Reverb")}));
            vocal.sends.push_back (heard[(size_t)i] ? test::sendTo (i, names[i], 0.5, "-6.0 dB")
                                                    : test::sendTo (i, names[i], 0.0, "-inf dB"));
            told.push_back (returnTrack (i, names[i]));
        }
        link->report (vocal, told);
    };

    followTheLink();
    sendWith ({false, true, true});
    ASSERT_TRUE (sendsRead (2)) << pills (Pills::sends) << "\n" << notices();

    auto& face = controller->windowFace();
    std::optional<FaceRow> hall;
    for (const auto& row : face.shownState().sendRows)
        if (row.pill.isSend && row.name == "Hall")
            hall = row;
    ASSERT_TRUE (hall.has_value()) << pills (Pills::sends);
    controller->pages().openRowPage (*hall, false);
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    ASSERT_EQ (face.shownPage()->title, "Hall");

    sendWith ({true, true, true});
    ASSERT_TRUE (sendsRead (3)) << pills (Pills::sends) << "\n" << notices();
    ASSERT_EQ (controller->pages().openPageNumber(), 6) << "the page closed while the track still sends to Hall";
    EXPECT_EQ (face.shownPage()->title, "Hall") << "the page went on with the Return at Hall's old place";
    EXPECT_EQ (controller->pages().pill().sendIndex, 2);

    sendWith ({true, true, false});
    ASSERT_TRUE (sendsRead (2)) << pills (Pills::sends) << "\n" << notices();
    EXPECT_EQ (controller->pages().openPageNumber(), 0) << "the page went on with another Return";
}
} // namespace quorlin::tolven::test
