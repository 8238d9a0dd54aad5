// A lane's facts made by what the DAW's link tells: its arm report (the track's devices, its sends,
// the Returns), its chain reader (the track's saved chain, or why it couldn't read one) and its
// answers to asks for a device's knobs; and by what the musician does in the window. A real
// controller over a real session on the simulated interface follows the link, and the cases read
// what the window shows: its notices, its rows and pills, and an own effect's page.

#include "tests/ui/controller/TellingLiveLinkRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

// Live reads no plug-ins for Vocal and says why: the track plays without them, and the window
// tells the reader's reason in the "Plug-ins not read" notice.
TEST_F (LaneFactsFromTheLink, AChainReadWithoutItsPlugInsTellsTheReadersReason)
{
    ChainHandOver unread;
    unread.message = "Live's Set was saved by a newer Live.";
    unread.noDeviceList = true;
    link->hand ("Vocal", unread);
    followTheLink();
    link->report (vocalTrack());

    ASSERT_TRUE (vocalPlays()) << notices();
    const auto& lane = *vocalLane();
    EXPECT_TRUE (lane.entryLoaded);
    EXPECT_EQ (lane.pluginsNotReadText, "Live's Set was saved by a newer Live.");
    EXPECT_TRUE (lane.rows.empty());
    EXPECT_EQ (noticeText (39), "Live's Set was saved by a newer Live. For now HALVERIN plays without plug-ins.")
        << notices();

    // Live now reads the plug-ins; a track renamed in the Set has the dry chain read again, and
    // the reason is gone.
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->otherTrack = "Piano";
    link->report (vocalTrack());
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane() != nullptr && vocalLane()->rows.size() == 1; })) << notices();
    EXPECT_TRUE (refreshUntil ([&] { return vocalLane()->pluginsNotReadText.isEmpty(); }));
    EXPECT_EQ (noticeText (39), "");
}

// Vocal sends to Reverb and to Delay, whose chain Live is still reading; a send at -inf dB makes
// nothing. The sends are what the link told, and the pills say what plays, before and after
// Delay's chain is read.
TEST_F (LaneFactsFromTheLink, TheToldSendsAreThePills)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->hand ("Reverb", savedChain ("Reverb", {savedGain ("Plate")}));
    link->hand ("Delay", savedChain ("Delay", {savedGain ("Echo")}));
    link->heldReturn = "Delay";
    auto vocal = vocalTrack();
    vocal.sendsTold = true;
    vocal.sends = {sendTo (0, "Reverb", 0.5, "-6.0 dB"), sendTo (1, "Delay", 0.3, "-12.0 dB"),
                   sendTo (2, "Room", 0.0, "-inf dB")};
    link->report (vocal, {returnTrack (0, "Reverb"), returnTrack (1, "Delay"), returnTrack (2, "Room")});

    // The armed track is read first, so Vocal plays while Delay is read.
    ASSERT_TRUE (refreshUntil (
        [&] { return vocalLane() != nullptr && vocalLane()->state == 3 && vocalLane()->sends.size() == 2; }))
        << sendPills() << "\n" << notices();
    {
        const auto& sends = vocalLane()->sends;
        EXPECT_EQ (sends[0].name, "Reverb");
        EXPECT_EQ (sends[0].returnRef.name, "Reverb");
        EXPECT_DOUBLE_EQ (sends[0].levelDb, -6.0);
        EXPECT_EQ (sends[1].name, "Delay");
        EXPECT_TRUE (sends[1].gettingReady) << "Live is still reading it";
        EXPECT_EQ (sends[1].playMode, 0);
        EXPECT_DOUBLE_EQ (sends[1].levelDb, -12.0);
        EXPECT_TRUE (sendPills().endsWith ("\nDelay / Getting ready")) << sendPills();
    }

    link->released = true;
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            const auto& sends = vocalLane()->sends;
            return sends.size() == 2 && sends[0].playMode == 1 && sends[1].playMode == 1;
        }))
        << sendPills();
    const auto& sends = vocalLane()->sends;
    EXPECT_EQ (sends[0].playNames, juce::StringArray ("Plate"));
    EXPECT_FALSE (sends[0].gettingReady);
    EXPECT_EQ (sends[1].playNames, juce::StringArray ("Echo"));
    EXPECT_FALSE (sends[1].gettingReady);
    EXPECT_EQ (sendPills(), juce::String (juce::CharPointer_UTF8 ("Reverb \xc2\xb7 Plate / Plays\n"
                                                                  "Delay \xc2\xb7 Echo / Plays")));
}

// Live lists Vocal's devices after the Set was saved: Comp is gone and Glue is new, then the
// same devices come in another order. The window tells each as Live told it.
TEST_F (LaneFactsFromTheLink, DevicesGoneAddedAndMovedSinceTheSave)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp"), savedGain ("EQ")}));
    auto vocal = vocalTrack();
    link->report (vocal);
    ASSERT_TRUE (vocalPlays()) << notices();

    vocal.devicesTold = true;
    vocal.devices = {plugIn ("EQ"), plugIn ("Glue")};
    link->report (vocal);
    ASSERT_TRUE (refreshUntil ([&] { return !vocalLane()->goneSinceSave.isEmpty(); })) << notices();

    const auto& lane = *vocalLane();
    EXPECT_TRUE (lane.dawReportsDevices);
    EXPECT_EQ (lane.goneSinceSave, juce::StringArray ("Comp"));
    EXPECT_FALSE (lane.goneNotHeard) << "its copy still plays";
    EXPECT_FALSE (lane.orderChanged);
    ASSERT_EQ (lane.rows.size(), 3u);
    EXPECT_EQ (lane.rows[2].name, "Glue");
    EXPECT_EQ (lane.rows[2].row, -1);
    EXPECT_TRUE (lane.rows[2].addedInDaw);
    EXPECT_EQ (noticeText (18), "Comp is no longer on the track in Live, and you still hear it here. Save the Set "
                                "in Live to take it out.")
        << notices();
    EXPECT_EQ (noticeText (17), "Glue isn't in the saved Set yet, and you hear the track without it. Save the Set in "
                                "Live to add it.");

    vocal.devices = {plugIn ("EQ"), plugIn ("Comp")};
    link->report (vocal);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->orderChanged; })) << notices();
    EXPECT_TRUE (vocalLane()->goneSinceSave.isEmpty());
    EXPECT_EQ (noticeText (19), "The plug-ins on Vocal are in another order in Live, and you still hear the saved "
                                "order here. Save the Set in Live to hear the new order.")
        << notices();
    EXPECT_EQ (noticeText (18), "");
}

// Live plays Vocal's input while HALVERIN plays it too: its Monitor is In and the script doesn't
// hold it Off. The window says so until the script holds it.
TEST_F (LaneFactsFromTheLink, AMonitorLeftOnInTheDawIsToldUntilTheLinkHoldsIt)
{
    link->tellsMonitorSetting = true;
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    auto vocal = vocalTrack();
    vocal.monitor = "in";
    link->report (vocal);
    ASSERT_TRUE (vocalPlays()) << notices();

    ASSERT_TRUE (refreshUntil ([&] { return noticeText (20).isNotEmpty(); })) << notices();
    EXPECT_TRUE (vocalLane()->monitorStillOn);
    EXPECT_EQ (noticeText (20), "Monitor of Vocal is still on in Live, so you may hear yourself twice. Set it to "
                                "Off in Live.");
    EXPECT_EQ (follow->followSentence(),
               "Monitoring Vocal from input 1. Its Monitor in Live is on In, so you may hear yourself twice.");

    link->heldTracks = {{vocal.index, "Vocal", "in", false}};
    link->report (vocal);
    ASSERT_TRUE (refreshUntil ([&] { return noticeText (20).isEmpty(); })) << notices();
    EXPECT_FALSE (vocalLane()->monitorStillOn);
    EXPECT_EQ (follow->followSentence(),
               "Monitoring Vocal from input 1. Its Monitor in Live is Off meanwhile and goes back when you disarm "
               "the track.");
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
namespace
{
using OwnEffectPageFacts = LaneFactsFromTheLink;
} // namespace

// An own Reverb added after Vocal's own plug-ins: its page says where it plays and where what is
// set on it is kept, and that it stands in for nothing of Live's.
TEST_F (OwnEffectPageFacts, AnOwnEffectAddedToTheTracksChainPlaysAfterItsPlugIns)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();

    juce::String reason;
    ASSERT_TRUE (session->trackChains().addOwnEffect (armedTrack ("Vocal").track, "reverb", reason)) << reason;
    ASSERT_TRUE (refreshUntil (
        [&] { return vocalLane()->rows.size() == 2 && vocalLane()->rows[1].opened && vocalLane()->state == 3; }));

    // Its row has only its Remove button, so its page is the step after Comp's.
    auto& face = controller->windowFace();
    bool opened = false;
    for (const auto& row : face.shownState().rows)
        if (!opened && row.name == "Comp")
        {
            face.onRowName (row);
            opened = true;
        }
    ASSERT_TRUE (opened);
    controller->refresh();
    face.onPageStep (1);
    controller->refresh();
    const auto& page = face.effectPageChild();
    EXPECT_EQ (page.shownFacts().place, 2);
    EXPECT_EQ (page.shownFacts().placeName, "Vocal");
    EXPECT_EQ (page.explainerText(), "HALVERIN's Reverb plays after Vocal's own plug-ins, only in what you hear. What "
                                     "you set here is kept for Vocal. Nothing changes in Live or in your takes.");
    EXPECT_FALSE (page.shownFacts().settingsUnread);
    EXPECT_FALSE (page.shownFacts().knobsNotTold);
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// The reader finds Vocal's Reverb but says its settings couldn't be read: HALVERIN's Reverb plays
// in its place at Reverb's defaults, and its row and its page say so.
TEST_F (OwnEffectPageFacts, ADeviceWhoseSettingsWereNotReadPlaysAtItsDefaults)
{
    followTheLink();
    auto reverb = savedLiveReverb();
    reverb.settingsMissing = true;
    reverb.settingsMissingReason = "Live saved the Set in a form HALVERIN can't read";
    link->hand ("Vocal", savedChain ("Vocal", {reverb}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();

    ASSERT_EQ (vocalLane()->rows.size(), 1u);
    const auto& row = vocalLane()->rows[0];
    EXPECT_TRUE (row.settingsUnread);
    EXPECT_EQ (row.ownEffectName, "Reverb");
    EXPECT_EQ (row.standInFor, "Reverb");

    juce::String explanation;
    for (const auto& listed : controller->windowWords().listRows)
        if (!listed.pill.isSend && listed.pill.title.endsWith ("HALVERIN's Reverb"))
            explanation = listed.pill.explanation;
    EXPECT_EQ (explanation, "HALVERIN plays its own Reverb in place of Reverb, at Reverb's defaults, because HALVERIN "
                            "couldn't read its settings from Live. Set it on its page to sound like yours.");

    auto& face = controller->windowFace();
    bool opened = false;
    for (const auto& shown : face.shownState().rows)
        if (!opened && shown.name.contains ("Reverb") && !shown.isReverb)
        {
            face.onRowName (shown);
            opened = true;
        }
    ASSERT_TRUE (opened);
    controller->refresh();
    const auto& page = face.effectPageChild();
    EXPECT_EQ (page.shownFacts().place, 0);
    EXPECT_TRUE (page.shownFacts().settingsUnread);
    EXPECT_FALSE (page.shownFacts().knobsNotTold);
    EXPECT_EQ (page.explainerText(),
               "HALVERIN's Reverb plays in place of Live's Reverb, only in what you hear, at Reverb's defaults, "
               "because HALVERIN couldn't read its settings from Live. Set it here to sound like yours. Nothing "
               "changes in Live or in your takes.");
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
namespace
{
using RowFactsFromTheWindow = LaneFactsFromTheLink;
} // namespace

// The musician switches Comp off on its row: it is left out by choice and its pill says so;
// switched on again, it plays.
TEST_F (RowFactsFromTheWindow, ARowSwitchedOffHereIsLeftOutByChoice)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp"), savedGain ("EQ")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_EQ (vocalLane()->rows.size(), 2u);
    EXPECT_FALSE (vocalLane()->rows[0].leftOutByChoice);

    auto switchComp = [&]
    {
        auto& face = controller->windowFace();
        for (const auto& row : face.shownState().rows)
            if (row.name == "Comp")
            {
                face.onRowSwitch (row);
                return true;
            }
        return false;
    };
    ASSERT_TRUE (switchComp());
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows[0].leftOutByChoice; }));
    const auto& comp = vocalLane()->rows[0];
    EXPECT_TRUE (comp.leftOut);
    EXPECT_FALSE (comp.leftOutForDelay);
    EXPECT_FALSE (vocalLane()->rows[1].leftOutByChoice);

    juce::String pill;
    for (const auto& listed : controller->windowWords().listRows)
        if (!listed.pill.isSend && listed.pill.title == "Comp")
            pill = listed.pill.statusWord + " / " + listed.pill.explanation;
    EXPECT_EQ (pill, "Left out / Left out while you record.");

    ASSERT_TRUE (switchComp());
    EXPECT_TRUE (refreshUntil ([&] { return !vocalLane()->rows[0].leftOutByChoice && !vocalLane()->rows[0].leftOut; }));
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// What Live tells of each Return and what its chain holds make its send's pill: muted, sending on
// to another Return, holding a device HALVERIN can't copy beside one it plays, only such a
// device, nothing at all, or a plug-in not installed here.
TEST_F (LaneFactsFromTheLink, EachReturnsStateIsItsSendsPill)
{
    followTheLink();
    ChainDevice vocoder;
    vocoder.kind = kindDawDevice;
    vocoder.kindTag = "Vocoder";
    vocoder.name = "Vocoder";
    ChainDevice shimmer;
    shimmer.kind = kindVst3;
    shimmer.name = "Shimmer";
    shimmer.classId = Vst3ClassId{};
    shimmer.classId->words[0] = 0x5eed1234;

    struct Case
    {
        const char* name;
        std::vector<ChainDevice> devices;
        bool muted, sendsOn;
    };
    const std::vector<Case> cases{
        {"Reverb", {savedGain ("Plate")}, true, false}, {"Delay", {savedGain ("Echo")}, false, true},
        {"Choir", {savedGain ("Wide"), vocoder}, false, false}, {"Robot", {vocoder}, false, false},
        {"Empty", {}, false, false}, {"Hall", {shimmer}, false, false},
    };

    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    auto vocal = vocalTrack();
    vocal.sendsTold = true;
    std::vector<LiveReturn> returns;
    for (int i = 0; i < (int)cases.size(); ++i)
    {
        link->hand (cases[(size_t)i].name, savedChain (cases[(size_t)i].name, cases[(size_t)i].devices));
        vocal.sends.push_back (sendTo (i, cases[(size_t)i].name, 0.5, "-6.0 dB"));
        auto back = returnTrack (i, cases[(size_t)i].name);
        back.muted = cases[(size_t)i].muted;
        back.sendsOn = cases[(size_t)i].sendsOn;
        returns.push_back (back);
    }
    link->report (vocal, returns);

    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            const auto& sends = vocalLane()->sends;
            return sends.size() == cases.size() &&
                   std::none_of (sends.begin(), sends.end(), [] (const SendFacts& s) { return s.gettingReady; });
        }))
        << sendPills();

    juce::StringArray pills;
    for (const auto& row : controller->windowWords().listRows)
        if (row.pill.isSend)
            pills.add (row.pill.title + " / " + row.pill.statusWord + " / " + row.pill.explanation);
    EXPECT_EQ (pills.joinIntoString ("\n"),
               juce::String (juce::CharPointer_UTF8 (
                   "Reverb \xc2\xb7 Plate / Muted in Live / Muted in Live, so it is silent here too.\n"
                   "Delay \xc2\xb7 Echo / Plays / It also sends on to another Return in Live. HALVERIN doesn't play "
                   "that.\n"
                   "Choir / Not heard / HALVERIN can't copy Vocoder, so Choir isn't heard here. Pick one of your "
                   "plug-ins to stand in for Choir.\n"
                   "Robot / Not heard / HALVERIN can't copy Vocoder, so Robot isn't heard here. Pick one of your "
                   "plug-ins to stand in for Robot.\n"
                   "Empty / Not heard / Nothing is on it in Live, so there is nothing to hear.\n"
                   "Hall / Not found / HALVERIN can't find Shimmer on this PC, so Hall isn't heard here. Install it, "
                   "or pick one of your plug-ins to stand in for Hall.")));

    const auto& sends = vocalLane()->sends;
    EXPECT_TRUE (sends[0].mutedInDaw);
    EXPECT_FALSE (sends[0].sendsOn);
    EXPECT_TRUE (sends[1].sendsOn);
    EXPECT_FALSE (sends[1].mutedInDaw);
    // Live's own device is one HALVERIN can't copy, not one that failed to load.
    EXPECT_EQ (sends[2].notCopiedNames, juce::StringArray ("Vocoder"));
    EXPECT_TRUE (sends[2].notLoadedNames.isEmpty());
    EXPECT_EQ (sends[5].notFoundNames, juce::StringArray ("Shimmer"));
    EXPECT_TRUE (sends[5].notCopiedNames.isEmpty());
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Vocal holds Live's Vocoder, which HALVERIN can't copy, before Comp: its row can take a stand-in,
// and once the musician picks Test Gain for it, the row plays the stand-in and says so.
TEST_F (RowFactsFromTheWindow, APlugInPickedForADeviceHalverinCantCopyStandsInForIt)
{
    followTheLink();
    ChainDevice vocoder;
    vocoder.kind = kindDawDevice;
    vocoder.kindTag = "Vocoder";
    vocoder.name = "Vocoder";
    link->hand ("Vocal", savedChain ("Vocal", {vocoder, savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();

    auto pillOf = [&]
    {
        for (const auto& listed : controller->windowWords().listRows)
            if (!listed.pill.isSend && listed.pill.row == 0)
                return listed.pill.title + " / " + listed.pill.statusWord + " / " + listed.pill.explanation;
        return juce::String();
    };
    ASSERT_EQ (vocalLane()->rows.size(), 2u);
    EXPECT_TRUE (vocalLane()->rows[0].canReplace);
    EXPECT_TRUE (vocalLane()->rows[0].userStandIn.isEmpty());
    EXPECT_FALSE (vocalLane()->rows[0].standInShown);
    EXPECT_EQ (pillOf(), "Vocoder / Not heard / Vocoder is one of Live's own devices, and HALVERIN doesn't have its "
                         "own version of it yet, so you hear the track without it. Pick one of your plug-ins to play "
                         "in its place.");

    juce::String reason;
    ASSERT_TRUE (session->replaceDevice (armedTrack ("Vocal").track, 0, gain, reason)) << reason;
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows.size() == 2 && vocalLane()->rows[0].standInShown; }));
    const auto& row = vocalLane()->rows[0];
    EXPECT_EQ (row.userStandIn, gain.name);
    EXPECT_FALSE (row.originalPlays);
    EXPECT_EQ (pillOf(), juce::String (juce::CharPointer_UTF8 ("Vocoder \xc2\xb7 Halverin Test Gain / Plays / ")));
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Vocal's send to Room, Live's first Return, is turned all the way down; its send to Plate plays.
// The window lists both in Live's order, Room as a send that is off with how to hear it.
TEST_F (LaneFactsFromTheLink, ASendTurnedDownInTheDawIsListedInItsPlace)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->hand ("Plate", savedChain ("Plate", {savedGain ("Shine")}));
    auto vocal = vocalTrack();
    vocal.sendsTold = true;
    vocal.sends = {sendTo (0, "Room", 0.0, "-inf dB"), sendTo (1, "Plate", 0.5, "-6.0 dB")};
    link->report (vocal, {returnTrack (0, "Room"), returnTrack (1, "Plate")});

    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->sends.size() == 1 && vocalLane()->sends[0].playMode == 1; }))
        << sendPills();
    EXPECT_EQ (vocalLane()->sends[0].dawSendNumber, 1);
    EXPECT_EQ (vocalLane()->sendsOffInDaw, juce::StringArray ("Room"));
    ASSERT_EQ (vocalLane()->sendsOffInDawNumbers.size(), 1);
    EXPECT_EQ (vocalLane()->sendsOffInDawNumbers[0], 0);

    juce::StringArray rows;
    for (const auto& row : controller->windowFace().shownState().sendRows)
        if (!row.isHeading)
            rows.add (row.name + " / " + row.detail + " / " + row.note);
    EXPECT_EQ (rows.joinIntoString ("\n"),
               juce::String (juce::CharPointer_UTF8 (
                   "Room / send is off in Live / Turn up this track's send to Room in Live to hear it here.\n"
                   "Plate / \xe2\x88\x92" "6.0 dB / Leave Plate out of what you hear, or put it back.")));
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// FL Studio is asked four times for the settings of Vocal's Fruity Compressor and each time
// answers that Vocal isn't selected: the row waits for it, then carries the request, and the
// window tells the musician to select the track.
TEST_F (LaneFactsFromTheLink, ARowWhoseSettingsTheDawDidNotTellAsksToSelectTheTrack)
{
    followFlStudioWithACompressor();

    // While FL Studio is asked, the row waits for it (the list shows no row before the chain plays).
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            return link->askCount() > 0 && vocalLane() != nullptr && !vocalLane()->rows.empty() &&
                   vocalLane()->rows[0].waitingForDaw;
        }))
        << notices();
    // Every ask is refused as it comes, until the row gives up asking.
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            link->answerNewAsks ([&] (LiveParamAnswer& answer, size_t)
                                 { answer.error = "not_selected"; });
            return vocalLane() != nullptr && !vocalLane()->rows.empty() && vocalLane()->rows[0].settingsAsked;
        }))
        << notices();
    EXPECT_EQ (link->lastAsk().device, "Fruity Compressor");
    EXPECT_EQ (vocalLane()->rows[0].settingsStatus, "not_selected");
    EXPECT_FALSE (vocalLane()->rows[0].waitingForDaw);
    EXPECT_EQ (noticeText (71), "FL Studio didn't tell HALVERIN the settings of Fruity Compressor, so you hear Vocal "
                                "without it here. Select Vocal in FL Studio, and HALVERIN asks again.")
        << notices();
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// FL Studio tells the knobs of Vocal's Fruity Compressor once, then says it can't follow them:
// HALVERIN's compressor plays the saved settings, and its page says so.
TEST_F (OwnEffectPageFacts, KnobsTheDawCantFollowPlayAsSaved)
{
    followFlStudioWithACompressor();

    size_t answered = 0;
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            answered = link->answerNewAsks (
                [&] (LiveParamAnswer& answer, size_t asked)
                {
                    answer.ok = true;
                    answer.notFollowed = asked > 1;
                    answer.rows = {TellingLiveLink::compressorThreshold()};
                });
            return vocalLane() != nullptr && !vocalLane()->rows.empty() && vocalLane()->rows[0].savedSettingsOnly;
        }))
        << notices() << answered;
    EXPECT_GE (answered, 2u) << "told once, then asked again as it plays";

    auto& face = controller->windowFace();
    bool opened = false;
    for (const auto& shown : face.shownState().rows)
        if (!opened && shown.name.contains ("Compressor"))
        {
            face.onRowName (shown);
            opened = true;
        }
    ASSERT_TRUE (opened);
    controller->refresh();
    const auto& page = face.effectPageChild();
    EXPECT_EQ (page.shownFacts().place, 0);
    EXPECT_TRUE (page.shownFacts().knobsNotTold);
    EXPECT_TRUE (page.shownFacts().followsSaves) << "the saved project brings the knobs";
    EXPECT_EQ (page.explainerText(),
               "HALVERIN's Compressor plays in place of FL Studio's Fruity Compressor, only in what you hear. FL "
               "Studio doesn't tell HALVERIN the knobs of Fruity Compressor here (their names aren't the ones "
               "HALVERIN knows, as in FL Studio in another language), so it plays the settings saved in the "
               "project. Save in FL Studio to bring them here. It may not sound exactly like Fruity Compressor yet. "
               "Nothing changes in FL Studio or in your takes.");
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Vocal plays the musician's preset Warm, and an own Reverb is added to the preset: its page says
// it is part of Warm and that what is set on it is kept in the preset.
TEST_F (OwnEffectPageFacts, AnOwnEffectAddedToThePlayingPresetIsPartOfIt)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    const auto key = session->addPreset (armedTrack ("Vocal").track, "Warm", {});
    ASSERT_TRUE (key.isNotEmpty());
    session->setChainMode (2, key);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->presetName == "Warm" && vocalLane()->state == 3; }))
        << notices();
    EXPECT_EQ (vocalLane()->presetKind, 2) << "chosen";
    EXPECT_TRUE (controller->windowFace().shownState().presetPlays);
    EXPECT_EQ (controller->windowFace().shownState().presetName, "Warm");

    ASSERT_TRUE (session->addOwnEffectToPreset (key, "reverb"));
    ASSERT_TRUE (refreshUntil (
        [&] { return vocalLane()->rows.size() == 2 && vocalLane()->rows[1].opened && vocalLane()->state == 3; }))
        << notices();

    auto& face = controller->windowFace();
    juce::String names;
    bool opened = false;
    for (const auto& shown : face.shownState().rows)
    {
        names << shown.name << "|";
        if (!opened && shown.name.endsWith ("Reverb"))
        {
            face.onRowName (shown);
            opened = true;
        }
    }
    ASSERT_TRUE (opened) << names;
    controller->refresh();
    const auto& page = face.effectPageChild();
    EXPECT_EQ (page.shownFacts().place, 1);
    EXPECT_EQ (page.shownFacts().placeName, "Warm");
    EXPECT_EQ (page.explainerText(), "HALVERIN's Reverb is part of the preset Warm and plays only in what you hear. "
                                     "What you set here is kept in the preset. Nothing changes in Live or in your "
                                     "takes.");
}

// Live tells where Vocal stands among its tracks; the lane's number follows the track when it
// moves, found by its id.
// REAPER tells how long Vocal's own chain delays it there: the window's word on what REAPER's own
// monitoring would take counts it, and a track that tells none leaves it unknown.
TEST_F (LaneFactsFromTheLink, TheDelayTheDawToldOfTheTrackIsWhatItsOwnPathTakes)
{
    link->id = "reaper";
    link->name = "REAPER";
    link->switchesMonitoring = true;
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    auto vocal = vocalTrack();
    link->report (vocal);
    ASSERT_TRUE (vocalPlays()) << notices();
    EXPECT_EQ (vocalLane()->dawChainLatencyMs, -1.0);

    const auto takes = [this]
    {
        const auto& sentence = controller->windowFace().shownState().delaySentence;
        return sentence.contains ("REAPER would take over ")
                   ? sentence.fromFirstOccurrenceOf ("REAPER would take over ", false, false).getDoubleValue()
                   : -1.0;
    };
    const auto before = takes();

    vocal.delayMs = 40;
    link->report (vocal);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane() != nullptr && vocalLane()->dawChainLatencyMs == 40.0; }))
        << (vocalLane() != nullptr ? vocalLane()->dawChainLatencyMs : -2.0);
    ASSERT_TRUE (refreshUntil ([&] { return takes() >= 40.0; })) << controller->windowFace().shownState().delaySentence;
    EXPECT_NEAR (takes(), juce::jmax (before, 0.0) + 40.0, 0.6) << controller->windowFace().shownState().delaySentence;
}

TEST_F (LaneFactsFromTheLink, TheLanesTrackNumberIsWhereTheDawLastToldTheTrack)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    auto vocal = vocalTrack();
    vocal.index = 2;
    link->report (vocal);
    ASSERT_TRUE (vocalPlays()) << notices();
    EXPECT_EQ (vocalLane()->trackNumber, 2);

    vocal.index = 5;
    link->report (vocal);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane() != nullptr && vocalLane()->trackNumber == 5; }))
        << (vocalLane() != nullptr ? vocalLane()->trackNumber : -2);
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Vocal's Reverb is a Live device HALVERIN's Reverb stands in for: it takes what Live tells of it,
// so the page says it follows Live, not each save, even where the link tells no knobs as they move.
TEST_F (OwnEffectPageFacts, AnOwnEffectInPlaceOfALiveDeviceFollowsLiveNotEachSave)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedLiveReverb()}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();

    auto& face = controller->windowFace();
    bool opened = false;
    for (const auto& shown : face.shownState().rows)
        if (!opened && shown.name.contains ("Reverb") && !shown.isReverb)
        {
            face.onRowName (shown);
            opened = true;
        }
    ASSERT_TRUE (opened);
    controller->refresh();
    const auto& page = face.effectPageChild();
    EXPECT_EQ (page.shownFacts().place, 0);
    EXPECT_FALSE (page.shownFacts().followsSaves);
    EXPECT_EQ (page.explainerText(), "HALVERIN's Reverb plays in place of Live's Reverb, only in what you hear. It "
                                     "follows Live until you change a setting here. Nothing changes in Live or in "
                                     "your takes.");
}
} // namespace quorlin::tolven::test
