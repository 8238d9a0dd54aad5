// Comparing with the DAW's own chain, from a controller over a real session in which Live arms a
// track that plays: the face's compare words, the hint the user puts away, and the notice when
// Live stops answering while HALVERIN is off.

#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/OwnStore.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptInstall.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/ui/controller/ArmingLiveLink.h"
#include "tests/ui/controller/ShownNotices.h"
#include "tests/support/FakeStatusItem.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessageLoop.h"
#include "ui/theme/PlatformStates.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowSettings.h"
#include "updates/UpdateConfig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
/** Live as the follower sees it: it tells the armed tracks, but can't switch their Monitor. */
struct ComparingLiveLink : ArmingLiveLink
{
    bool severalTracks = false;
    juce::String otherCopy; // the other program copy its script follows

    ComparingLiveLink() { given.tellsReturnTracks = false; }

    LinkAbilities abilities() const override
    {
        auto a = given;
        a.followsSeveralTracks = severalTracks;
        return a;
    }

    juce::String otherCopyName() const override { return otherCopy; }

    void fallSilent() { stopAnswering (LiveLinkState::silent); }
    void followOtherCopy (const juce::String& name)
    {
        otherCopy = name;
        state (LiveLinkState::followsOtherCopy);
    }
};

/** A controller over a session that follows Live through the test's link, HALVERIN's script in
    Live's User Library in the test's home and the set-up walk done once, so the window tells its
    notices; the programs running and the controller's clock are the test's. */
struct LiveLinkFacts : test::TestGainSession
{
    std::shared_ptr<ComparingLiveLink> link = std::make_shared<ComparingLiveLink>();
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    juce::StringArray processes;
    double clockMs = 1000.0;
    std::function<void (ui::TolvenController::Setup&)> adjustController;
    juce::String windowSettings = R"({"setUpDone": true})";

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        setOnWindowsFlag (true);
        TestGainSession::TearDown();
    }

    /** The session and its follower, "Vocal" ready to play a Test Gain copy once Live arms it. */
    void followLive()
    {
        make();
        session->setDawLink ("live");
        const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
        ASSERT_NE (copy, nullptr);
        rig.chains.load ("Vocal", {copy});
        TolvenFollow::Options options;
        options.givenLink = link;
        // The follower's clock is the controller's.
        options.clockMs = [this] { return (juce::uint32)clockMs; };
        // As the program follows: up to four tracks at a time.
        options.maxTracks = 4;
        follow = std::make_unique<TolvenFollow> (*session, options);
        follow->setFollowing (true);
    }

    void startController()
    {
        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (windowSettings);
        const auto script = platform::liveUserLibrary().getChildFile ("Remote Scripts/HALVERIN/__init__.py");
        ASSERT_TRUE (script.getParentDirectory().createDirectory());
        ASSERT_TRUE (script.replaceWithText ("VERSION = \"tolven-0.15.2\"\n"));
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        setup.clock = [this] { return clockMs; };
        setup.runningProcesses = [this] { return processes; };
        setup.processLookMs = 3600000;
        setup.liveScriptOnDisk = [] { return platform::liveScriptOnDisk (platform::liveUserLibrary()); };
        if (adjustController)
            adjustController (setup);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));
        controller->refresh();
    }

    void playVocalUnderAController()
    {
        followLive();
        link->reportArmed ("Vocal");
        ASSERT_TRUE (waitUntilPlaying ("Vocal"));
        startController();
    }

    /** One look at the running programs, then a refresh. */
    void look (const juce::StringArray& running)
    {
        processes = running;
        controller->lookAtProcesses();
        controller->refresh();
    }

    const Notice* shownNotice (int id) const { return shownNoticeOf (*controller, id); }
    juce::String noticeList() const { return noticeListOf (*controller); }
};
using CompareFacts = LiveLinkFacts;
using LiveReportFacts = LiveLinkFacts;
using LiveLifeFacts = LiveLinkFacts;
using ArmedTrackFacts = LiveLinkFacts;
using DropoutFacts = LiveLinkFacts;
using HearTwiceHint = LiveLinkFacts;
using UpdateFacts = LiveLinkFacts;
using MicrophoneFacts = LiveLinkFacts;
using UnsavedFacts = LiveLinkFacts;

/** An armed track of Live's report on an input of the interface, or a MIDI track. */
LiveTrack armedInLive (const juce::String& name, int index, const juce::String& channel = "1", bool midi = false)
{
    LiveTrack track;
    track.name = name;
    track.id = "id:" + name;
    track.index = index;
    track.armed = true;
    track.midiTrack = midi;
    track.inputCategory = midi ? "midi" : "external";
    track.inputType = midi ? "All Ins" : "Ext. In";
    track.inputChannel = midi ? "All Channels" : channel;
    return track;
}
} // namespace

TEST_F (CompareFacts, TheHintIsPutAwayAndLiveFallingSilentWhileComparingIsTold)
{
    playVocalUnderAController();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().canCompare;
        }));

    // Playing: the face offers to compare, and says the user turns on Live's monitoring.
    auto facts = controller->windowFacts();
    EXPECT_FALSE (facts.comparing);
    EXPECT_FALSE (facts.ability17) << "this Live link can't switch a Monitor";
    EXPECT_EQ (controller->windowFace().shownState().compareHint,
               "Click to turn HALVERIN off and hear Live's own chain. Turn on input monitoring in Live to hear it.");

    // Comparing: HALVERIN is off, and the hint says how to hear Live's own chain.
    ASSERT_TRUE (follow->setCompare (true));
    controller->refresh();
    facts = controller->windowFacts();
    EXPECT_TRUE (facts.comparing);
    EXPECT_FALSE (facts.compareHintDone);
    EXPECT_TRUE (controller->windowFace().shownState().comparing);
    EXPECT_EQ (controller->windowFace().shownState().compareHint,
               "Click to turn HALVERIN on again. Turn input monitoring off in Live first, so you don't hear yourself "
               "twice.");
    const auto* hint = shownNotice (34);
    ASSERT_NE (hint, nullptr) << noticeList();
    EXPECT_EQ (hint->text, "HALVERIN is off. To hear Vocal through Live's own chain, turn on its input monitoring "
                           "there. Turn it off again before you switch back.");
    EXPECT_EQ (hint->button, "Got it");

    // Got it: the hint is done, here and in the window's settings for the next start.
    controller->windowFace().onNotice (*hint);
    controller->refresh();
    EXPECT_TRUE (controller->windowFacts().compareHintDone);
    EXPECT_EQ (shownNotice (34), nullptr) << noticeList();
    EXPECT_TRUE (ui::readWindowSettings (rig.folder.getChildFile ("tolven-window.json")).compareHintDone);

    // Live, still open, stops answering while HALVERIN is off: the compare ends, naming the track.
    look ({"Ableton Live 12 Suite.exe"});
    link->fallSilent();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().compareEnd == 1;
        }));
    facts = controller->windowFacts();
    EXPECT_FALSE (facts.comparing);
    EXPECT_EQ (facts.compareTrack, "Vocal");
    // At first a link that answered a moment ago and falls silent may mean Live is closing.
    EXPECT_TRUE (facts.linkWasAnswering);
    ASSERT_NE (shownNotice (73), nullptr) << noticeList();
    EXPECT_EQ (shownNotice (9), nullptr) << noticeList();

    // Ten seconds on, Live runs still: the window says the compare ended, and what to undo.
    clockMs += 10000.0;
    controller->refresh();
    EXPECT_FALSE (controller->windowFacts().linkWasAnswering);
    EXPECT_EQ (shownNotice (73), nullptr) << noticeList();
    const auto* ended = shownNotice (9);
    ASSERT_NE (ended, nullptr) << noticeList();
    EXPECT_EQ (ended->text, "Live stopped answering while you compared, so nothing plays here. If you turned on input "
                            "monitoring for Vocal in Live, turn it off again. If Live doesn't answer again in a minute, "
                            "restart it.");
}

// H and the tray's Hear rows switch from what the follower does now: after Live ended a compare by
// itself, H turns it on again and the tray offers to hear Live, not to go back to HALVERIN.
TEST_F (CompareFacts, HAndTheTrayTakeTheFollowersCompareState)
{
    FakeStatusItem* tray = nullptr;
    adjustController = [&] (ui::TolvenController::Setup& setup)
    {
        setup.makeStatusItem = [&] (std::function<void (int)> command)
        {
            auto made = std::make_unique<FakeStatusItem> (std::move (command));
            tray = made.get();
            return std::unique_ptr<quorlin::platform::TolvenStatusItem> (std::move (made));
        };
    };
    playVocalUnderAController();
    ASSERT_NE (tray, nullptr);
    const auto until = [&] (std::function<bool (const TolvenWindowFacts&)> holds)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                controller->refresh();
                return holds (controller->windowFacts());
            });
    };
    // Live falls silent and answers again: the compare it was in ends by itself.
    const auto endedByLive = [&]
    {
        link->fallSilent();
        ASSERT_TRUE (until ([] (const auto& f) { return !f.comparing; }));
        link->reportArmed ("Vocal");
        ASSERT_TRUE (until ([] (const auto& f) { return f.canCompare; }));
    };
    using quorlin::platform::TolvenKey;
    ASSERT_TRUE (until ([] (const auto& f) { return f.canCompare; }));
    ASSERT_TRUE (controller->windowKey (TolvenKey::h, false));
    EXPECT_TRUE (controller->windowFacts().comparing);

    endedByLive();
    EXPECT_TRUE (controller->windowKey (TolvenKey::h, false)) << "H went dead";
    EXPECT_TRUE (controller->windowFacts().comparing);

    endedByLive();
    EXPECT_TRUE (tray->choose ("Hear Live"));
    EXPECT_TRUE (controller->windowFacts().comparing);
    EXPECT_TRUE (controller->windowKey (TolvenKey::h, false));
    EXPECT_FALSE (controller->windowFacts().comparing);
    EXPECT_FALSE (controller->windowKey (TolvenKey::h, true)) << "Shift+H is no compare key";
}

// "Press M to unmute" while Vocal plays: M is the face's mute, both ways; Shift+M is not.
TEST_F (CompareFacts, MIsTheFacesMute)
{
    playVocalUnderAController();
    session->setMuted (true);
    controller->refresh();
    auto& face = controller->windowFace();
    ASSERT_TRUE (face.shownState().delaySentence.endsWith ("Press M to unmute.")) << face.shownState().delaySentence;

    using quorlin::platform::TolvenKey;
    EXPECT_FALSE (controller->windowKey (TolvenKey::m, true));
    EXPECT_TRUE (session->settings().muted);
    EXPECT_TRUE (controller->windowKey (TolvenKey::m, false));
    EXPECT_FALSE (session->settings().muted);
    EXPECT_FALSE (face.shownState().muted);
    EXPECT_TRUE (controller->windowKey (TolvenKey::m, false));
    EXPECT_TRUE (session->settings().muted);
}

// The delay Live's report sets for the project makes the face's delay sentence exact; a report
// without it leaves the DAW's path as an estimate.
TEST_F (LiveReportFacts, TheDelayLiveSetsIsTheFacesExactPathThroughLive)
{
    link->setDelayMs = 12.0;
    playVocalUnderAController();
    controller->refresh();
    auto facts = controller->windowFacts();
    EXPECT_DOUBLE_EQ (facts.dawSetDelayMs, 12.0);
    // The simulated interface's round trip, 42.7 ms, and the 12 ms Live sets.
    EXPECT_NEAR (facts.roundTripMs, 42.667, 0.001);
    EXPECT_EQ (controller->windowFace().shownState().delaySentence,
               juce::String (juce::CharPointer_UTF8 ("Interface 0\xc2\xa0ms + plug-ins 0\xc2\xa0ms. You hear yourself "
                                                     "0\xc2\xa0ms after you play. Live would take 54.7\xc2\xa0ms.")));

    link->setDelayMs = -1.0;
    link->reportArmed ("Vocal");
    controller->refresh();
    facts = controller->windowFacts();
    EXPECT_DOUBLE_EQ (facts.dawSetDelayMs, -1.0);
    EXPECT_EQ (controller->windowFace().shownState().delaySentence,
               juce::String (juce::CharPointer_UTF8 ("Interface 0\xc2\xa0ms + plug-ins 0\xc2\xa0ms. You hear yourself "
                                                     "0\xc2\xa0ms after you play. Live would take over "
                                                     "42.7\xc2\xa0ms.")));
}

// Live opens while HALVERIN waits for it: the window says it is starting until its script
// answers; then Live says goodbye as it closes, and the window says so.
TEST_F (LiveLifeFacts, LiveStartingAndThenClosingIsTold)
{
    followLive();
    startController();
    look ({});
    EXPECT_FALSE (controller->windowFacts().dawJustStarted) << "not open yet";

    clockMs += 2000.0;
    look ({"Ableton Live 12 Suite.exe"});
    auto facts = controller->windowFacts();
    EXPECT_TRUE (facts.dawJustStarted);
    EXPECT_FALSE (facts.dawClosing);
    const auto* starting = shownNotice (72);
    ASSERT_NE (starting, nullptr) << noticeList();
    EXPECT_EQ (starting->text,
               "Live is starting, so nothing plays yet. HALVERIN follows the track you arm once Live is open.");

    // Its script answers and arms "Vocal": no longer starting.
    link->reportArmed ("Vocal");
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    controller->refresh();
    EXPECT_FALSE (controller->windowFacts().dawJustStarted);
    EXPECT_EQ (shownNotice (72), nullptr) << noticeList();

    // Live says it is closing: the window tells it while Live still runs.
    link->goodbye (DawGoodbye::closing);
    controller->refresh();
    facts = controller->windowFacts();
    EXPECT_TRUE (facts.dawClosing);
    EXPECT_FALSE (facts.dawMayBeClosing);
    const auto* closing = shownNotice (73);
    ASSERT_NE (closing, nullptr) << noticeList();
    EXPECT_EQ (closing->text, "Live is closing, so nothing plays here.");
    EXPECT_TRUE (closing->minor);
}

// What Live arms decides what plays, and the window says why the rest doesn't: more tracks than
// play at a time, a track on an input the interface hasn't, an instrument track, a Set never
// saved.
TEST_F (ArmedTrackFacts, WhatLiveArmsIsToldByTheNoticesAndTheFace)
{
    link->severalTracks = true;
    followLive();
    startController();
    // Each track's chain as the chain model keeps it once read: none of them has plug-ins.
    const auto chainsOf = [this] (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            rig.chains.load (name, {});
    };
    const auto project = test::rigProject().getFullPathName();

    // Five audio tracks: four play.
    chainsOf ({"A", "B", "C", "D", "E"});
    link->reportTracks ({armedInLive ("A", 0), armedInLive ("B", 1), armedInLive ("C", 2), armedInLive ("D", 3),
                         armedInLive ("E", 4)},
                        project);
    ASSERT_TRUE (waitUntilPlaying ("D"));
    controller->refresh();
    auto facts = controller->windowFacts();
    EXPECT_TRUE (facts.tooManyArmed);
    EXPECT_EQ (facts.reportTrackCount, 5);
    EXPECT_EQ (facts.playLimit, 4);
    const auto* tooMany = shownNotice (14);
    ASSERT_NE (tooMany, nullptr) << noticeList();
    EXPECT_EQ (tooMany->text, "5 tracks are armed in Live, and HALVERIN plays 4 at a time, so only A, B, C and D "
                              "play here. Disarm the tracks you aren't recording.");

    // Vocal on input 1 plays; Guitar records from an input the interface hasn't.
    chainsOf ({"Vocal", "Guitar"});
    link->reportTracks ({armedInLive ("Vocal", 0), armedInLive ("Guitar", 1, "9")}, project);
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    controller->refresh();
    facts = controller->windowFacts();
    EXPECT_FALSE (facts.tooManyArmed);
    EXPECT_EQ (facts.inputChecks.size(), 1);
    const auto* input = shownNotice (13);
    ASSERT_NE (input, nullptr) << noticeList();
    EXPECT_EQ (input->text, "Guitar records from input 9 in Live, and Babyface has 2 inputs, so you don't hear Guitar "
                            "here. Choose the interface Live records from in Settings.");

    // Only an instrument track: nothing plays, and the window says why.
    link->reportTracks ({armedInLive ("Keys", 0, {}, true)}, project);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().lanes.empty();
        }));
    facts = controller->windowFacts();
    EXPECT_EQ (facts.instrumentTracks, juce::StringArray ("Keys"));
    EXPECT_TRUE (facts.instrumentTracksFlag);
    const auto* instrument = shownNotice (38);
    ASSERT_NE (instrument, nullptr) << noticeList();
    EXPECT_EQ (instrument->text,
               "Live plays Keys, an instrument track. To play it here, turn on Play instrument tracks in Settings.");

    // A Set never saved: its plug-ins can't be copied yet.
    chainsOf ({"Vocal"});
    link->reportTracks ({armedInLive ("Vocal", 0)}, {});
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().waitSaveWord.isNotEmpty();
        }));
    facts = controller->windowFacts();
    EXPECT_EQ (facts.waitSaveWord, "Set");
    EXPECT_EQ (facts.waitSaveWord2, "Set");
    EXPECT_EQ (facts.reportNote, "This Set was never saved, so HALVERIN can't copy the plug-ins of Vocal and nothing "
                                 "plays yet. Save the Set in Live.");
    EXPECT_EQ (controller->windowFace().shownState().armHint, "Vocal's plug-ins play once the Set is saved in Live.");
    const auto* unsaved = shownNotice (11);
    ASSERT_NE (unsaved, nullptr) << noticeList();
    EXPECT_EQ (unsaved->text, facts.reportNote);
}

// An instrument track plays with Play instrument tracks on, but its chain holds no instrument:
// the ring says the track isn't heard, not a delay the musician would hear.
TEST_F (ArmedTrackFacts, AnInstrumentTrackWithoutAnInstrumentIsToldAsNotHeard)
{
    link->severalTracks = true;
    followLive();
    session->setPlayInstrumentTracks (true);
    startController();
    rig.chains.load ("Keys", {});
    link->reportTracks ({armedInLive ("Keys", 0, {}, true)}, test::rigProject().getFullPathName());
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            const auto& lanes = controller->windowFacts().lanes;
            return lanes.size() == 1 && lanes.front().state == 3;
        }))
        << noticeList();
    const auto& lane = controller->windowFacts().lanes.front();
    EXPECT_TRUE (lane.instrumentTrack);
    EXPECT_TRUE (lane.instrumentExpected);
    EXPECT_FALSE (lane.instrumentPlays);

    const auto& shown = controller->windowFace().shownState();
    EXPECT_EQ (shown.headline, juce::String::fromUTF8 ("You don't hear\xc2\xa0Keys"));
    EXPECT_TRUE (shown.figure.isEmpty()) << shown.figure;
    EXPECT_TRUE (shown.delaySentence.isEmpty()) << shown.delaySentence;

    // Its chain as saved holds Live's own Simpler, which plays only in Live.
    TrackChain chain;
    chain.name = "Keys";
    ChainDevice simpler;
    simpler.name = "Simpler";
    simpler.kind = kindDawDevice;
    simpler.kindTag = "OriginalSimpler";
    simpler.role = roleInstrument;
    chain.devices.push_back (simpler);
    ChainRow row;
    row.text = row.deviceName = simpler.name;
    row.kind = kindDawDevice;
    row.role = roleInstrument;
    rig.chains.unload ("Keys");
    session->trackChains().putReadChain (test::armedTrack ("Keys").track, std::move (chain), {row}, true);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            const auto& lanes = controller->windowFacts().lanes;
            return lanes.size() == 1 && lanes.front().state == 3 && lanes.front().instrumentStaysInDaw;
        }))
        << noticeList();
    EXPECT_EQ (controller->windowFacts().lanes.front().instrumentName, "Simpler");
    EXPECT_EQ (controller->windowFace().shownState().headline, juce::String::fromUTF8 ("You don't hear\xc2\xa0Keys"));
}

// The interface drops out often while "Vocal" plays: the window offers a bigger buffer, and
// once it has played cleanly for ten seconds it says nothing of it any more.
TEST_F (DropoutFacts, OftenDroppingOutOffersABiggerBufferForTenSeconds)
{
    playVocalUnderAController();
    auto& watch = session->engine().dropoutWatch;
    // The engine's once-a-second look, on the session's clock: the interface has dropped out so
    // many times since it started.
    const auto droppedOut = [&] (int total)
    {
        auto figures = rig.source->figures();
        figures.dropouts = total;
        rig.source->scriptFigures (figures);
        const auto lookedAt = watch.entries.empty() ? juce::int64{0} : watch.entries.back().timeMs;
        rig.advance (1000);
        return test::runMessageLoopUntil ([&]
                                          { return !watch.entries.empty() && watch.entries.back().timeMs > lookedAt &&
                                                   watch.entries.back().total == total; });
    };
    // Past the quiet start, with none yet.
    rig.advance (3000);
    ASSERT_TRUE (droppedOut (0));
    controller->refresh();
    EXPECT_EQ (controller->windowFacts().dropoutCount, 0);
    EXPECT_EQ (shownNotice (75), nullptr) << noticeList();

    ASSERT_TRUE (droppedOut (5));
    controller->refresh();
    auto facts = controller->windowFacts();
    EXPECT_EQ (facts.dropoutCount, 5);
    EXPECT_GT (facts.suggestedBuffer, facts.bufferSize);
    const auto* dropped = shownNotice (75);
    ASSERT_NE (dropped, nullptr) << noticeList();
    EXPECT_EQ (dropped->text,
               "HALVERIN's sound dropped out 5 times in the last 10 seconds. A bigger buffer gives your computer more "
               "time.");
    EXPECT_EQ (dropped->button, "Use " + juce::String (facts.suggestedBuffer) + " samples");
    EXPECT_EQ (dropped->action, 20);

    // Ten seconds without another: the count since the start stays, the notice goes.
    for (int second = 0; second < 11; ++second)
        ASSERT_TRUE (droppedOut (5));
    controller->refresh();
    EXPECT_EQ (controller->windowFacts().dropoutCount, 0);
    EXPECT_EQ (controller->windowFacts().suggestedBuffer, 0);
    EXPECT_EQ (shownNotice (75), nullptr) << noticeList();
}

// Live's link can't tell whether Live monitors the input too: the window warns of hearing it
// twice until the user puts the hint away, and keeps it away for the next start.
TEST_F (HearTwiceHint, IsToldUntilPutAway)
{
    playVocalUnderAController();
    auto facts = controller->windowFacts();
    EXPECT_FALSE (facts.ability6) << "this link doesn't tell Live's monitoring";
    EXPECT_FALSE (facts.monitoringHintDone);
    const auto* hint = shownNotice (24);
    ASSERT_NE (hint, nullptr) << noticeList();
    EXPECT_EQ (hint->text, "If your DAW plays the input of Vocal too, you hear yourself twice. Turn its input "
                           "monitoring off in your DAW.");

    controller->windowFace().onNotice (*hint);
    controller->refresh();
    EXPECT_TRUE (controller->windowFacts().monitoringHintDone);
    EXPECT_EQ (shownNotice (24), nullptr) << noticeList();
    EXPECT_TRUE (ui::readWindowSettings (rig.folder.getChildFile ("tolven-window.json")).monitoringHintDone);
}

// Live's script answers another copy of HALVERIN: the window names that copy and says how to
// have this one follow.
TEST_F (LiveLifeFacts, AnotherCopyFollowingLiveIsNamed)
{
    followLive();
    processes = {"Ableton Live 12 Suite.exe"};
    startController();
    look (processes);
    link->followOtherCopy ("HALVERIN on Studio-PC");
    controller->refresh();

    const auto facts = controller->windowFacts();
    EXPECT_EQ (facts.linkState, 5);
    EXPECT_EQ (facts.otherCopyName, "HALVERIN on Studio-PC");
    const auto* other = shownNotice (10);
    ASSERT_NE (other, nullptr) << noticeList();
    EXPECT_EQ (other->text, "Another copy of HALVERIN (HALVERIN on Studio-PC) already follows Live, so nothing plays "
                            "here. Quit it, and this one follows the track you arm.");
}

// A newer HALVERIN is offered, and its download arrives damaged: the window says so and offers
// to check again, while the version installed keeps playing.
TEST_F (UpdateFacts, ADamagedDownloadIsToldWithCheckAgain)
{
    test::LocalHttpServer server;
    // Whole, but not what the manifest's checksum promises.
    const juce::String installer = "not the installer the manifest promised";
    server.serve ("/dl/HALVERIN-1.2.0.exe", installer);
    server.serve ("/manifest.json",
                  R"({"schema":1,"product":"halverin","latest":{"version":"1.2.0","released":"2026-12-20",)"
                  R"("summary":"","notesUrl":"","downloadUrl":"https://quorlin.audio/halverin/download",)"
                  R"("components":{"runtime":"1.2.0"},"packages":{"windows":{"file":"HALVERIN-1.2.0.exe",)"
                  R"("bytes":)" + juce::String (installer.getNumBytesAsUTF8()) + R"(,"sha256":")" +
                      juce::String::repeatedString ("0", 64) +
                      R"(","minimumOs":"Windows 10","minimumLive":"Live 11","url":")" +
                      server.address ("/dl/HALVERIN-1.2.0.exe") + R"("}}}})");
    adjustController = [&] (ui::TolvenController::Setup& setup)
    {
        setup.updatesEnabled = true;
        setup.updateConfig = updates::makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
        setup.updateConfig.manifestEndpoint = server.address ("/manifest.json");
        setup.currentVersion = "1.1.0";
        setup.dataFolder = rig.folder;
        setup.updateSwitch = true;
        setup.updateFirstDelayMs = 0;
    };
    playVocalUnderAController();

    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().update.kind == updates::UpdateStatus::downloadFailed;
        },
        60000));
    const auto& update = controller->windowFacts().update;
    EXPECT_EQ (update.version, "1.2.0");
    EXPECT_EQ (update.failure, updates::FailureKind::checksum);
    const auto* failed = shownNotice (52);
    ASSERT_NE (failed, nullptr) << noticeList();
    EXPECT_EQ (failed->text, "The download of HALVERIN 1.2.0 was damaged, so HALVERIN deleted it, and 1.1.0 is still "
                             "installed. Press Check again to download it once more.");
    EXPECT_EQ (failed->button, "Check again");
    EXPECT_EQ (failed->action, 26);
}

// On a Mac, before the set-up is done, the walk tells what macOS lets HALVERIN do with the
// microphone as the controller asks it.
TEST_F (MicrophoneFacts, TheWalkTellsTheMicrophoneAccess)
{
    const struct
    {
        MicrophoneAccess access;
        const char* title;
        bool failed;
        const char* text;
    } cases[] = {
        {MicrophoneAccess::allowed, "The microphone is allowed", false, ""},
        {MicrophoneAccess::refused, "Allow the microphone", true,
         "macOS doesn't let HALVERIN use it, so nothing plays. Press Open System Settings and allow HALVERIN under "
         "Microphone."},
    };

    setOnWindowsFlag (false);
    windowSettings = "{}";
    auto access = MicrophoneAccess::allowed;
    adjustController = [&access] (ui::TolvenController::Setup& setup)
    { setup.microphoneAccess = [&access] { return access; }; };
    followLive();
    startController();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        access = c.access;
        controller->refresh();
        EXPECT_EQ (controller->windowFacts().microphoneAccess, (int)c.access);
        EXPECT_FALSE (controller->windowFacts().setUpDone);
        SetUpStep shown;
        for (const auto& step : controller->windowWords().steps)
            if (step.id == SetUpStep::Id::Microphone)
                shown = step;
        EXPECT_EQ (shown.title, c.title);
        EXPECT_EQ (shown.failed, c.failed);
        EXPECT_EQ (shown.text, c.text);
    }
}

// The session's settings can't be saved while a track plays: the window says they work until
// HALVERIN quits, in the plural the settings take.
TEST_F (UnsavedFacts, SettingsThatCantBeSavedAreToldAsThem)
{
    playVocalUnderAController();
    // A folder in the settings file's place: no save can replace it. A save still queued from the
    // start would put the file back between the two.
    OwnStoreWriter::shared().waitForWrites();
    const auto settingsFile = rig.folder.getChildFile (TolvenSession::settingsFileName);
    ASSERT_TRUE (settingsFile.deleteFile());
    ASSERT_TRUE (settingsFile.getChildFile ("inside").create());
    session->setMoreMeDb (3, true);
    // The stores' writer tells the failure once it tried.
    OwnStoreWriter::shared().waitForWrites();
    controller->refresh();

    const auto facts = controller->windowFacts();
    EXPECT_EQ (facts.unsavedWhat, juce::StringArray ("your settings"));
    EXPECT_TRUE (facts.unsavedFlag);
    EXPECT_FALSE (facts.unsavedFull);
    const auto* unsaved = shownNotice (44);
    ASSERT_NE (unsaved, nullptr) << noticeList();
    EXPECT_EQ (unsaved->text, "HALVERIN couldn't save your settings. They work until you quit, but they won't be there "
                              "next time. Free some disk space, then change them once more, and HALVERIN saves them.");

    ASSERT_TRUE (settingsFile.deleteRecursively());
    clearSaveFailure (settingsFile);
}

// A store of the program's own at its byte limit keeps its file and the change in memory: room
// on the disk wouldn't help, so the window says what does.
TEST_F (UnsavedFacts, AStoreAtItsByteLimitIsToldAsFullNotAsADiskWithoutRoom)
{
    // Years of tracks' choices, up to a little below the store's limit.
    const auto file = rig.folder.getChildFile (ChainSources::fileName);
    const auto entriesOf = [] (int count)
    {
        auto root = KeyedObject::make();
        for (int i = 0; i < count; ++i)
            KeyedObject::of (root)->set ("name:take " + juce::String (i).paddedLeft ('0', 6),
                                         juce::JSON::parse ("{\"source\": \"track\"}"));
        return JsonWriter::indented (root);
    };
    const auto each = savedSizeOf (entriesOf (2)) - savedSizeOf (entriesOf (1));
    const auto filled = (int)((ChainSources::fileLimit - savedSizeOf (entriesOf (0)) - 1000) / each);
    ASSERT_TRUE (rig.folder.createDirectory());
    ASSERT_TRUE (saveSettingsFile (file, entriesOf (filled)));

    playVocalUnderAController();
    ASSERT_EQ (session->chainSources().count(), filled);
    const auto longName = "id:" + juce::String::repeatedString ("Take ", 400);
    session->chainSources().setSource (longName, {ChainSource::trackPlugins, {}});
    controller->refresh();

    const auto* unsaved = shownNotice (44);
    ASSERT_NE (unsaved, nullptr) << noticeList();
    EXPECT_TRUE (controller->windowFacts().unsavedFull);
    EXPECT_EQ (unsaved->text,
               "HALVERIN couldn't save which preset each track plays: HALVERIN's file for it is full. It "
               "works until you quit, but it won't be there next time. HALVERIN makes room as it forgets "
               "projects that are no longer on your computer, and as you take back choices you no "
               "longer need.");
    EXPECT_EQ (ChainSources (rig.folder, true).count(), filled) << "the file stays as it was";

    // A choice taken back makes room, and the store saves again.
    session->chainSources().setSource (longName, {ChainSource::automatic, {}});
    OwnStoreWriter::shared().waitForWrites();
    controller->refresh();
    EXPECT_EQ (shownNotice (44), nullptr) << noticeList();
    clearSaveFailure (file);
}

} // namespace quorlin::tolven::test
