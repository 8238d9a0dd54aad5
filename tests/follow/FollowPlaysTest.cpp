/*
 * Drives the follower with a fake DAW link and checks what the session plays, what the link is
 * told back and the sentence the user reads. A test loads chains for its tracks and sends an arm
 * report through the link; the follower turns it into a plan for the session's lanes and answers
 * through tellAppState() and setCompare(), which the fake link records. The fixture's delays run
 * on a clock moved by hand, while the engine and the chain readers work in real time, so tests
 * wait for those on the message loop. Several tests call back into the follower from the session's
 * change callback and expect the nested, later change to stand. One test uses a separate driver
 * program and real time throughout.
 */
#include "engine/DriverAudioSource.h"
#include "follow/FollowText.h"
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/engine/driverlink/SimulatedDriverProgram.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"

#include <gtest/gtest.h>

#include <thread>

#include <signal.h>

using namespace quorlin::tolven;

namespace
{
// Used by both report() and refOf(): a chain loaded for a ref belongs to a reported track only
// while both name the same project.
const juce::String project = "/songs/take.rpp";

// A DAW's link that the test drives; it keeps what it was told last.
struct TellingLink : DawLink
{
    LinkAbilities given;
    juce::String id = "reaper", name = "REAPER";
    bool running = false;
    int appStates = 0;
    std::vector<LinkTrack> monitored, ready;
    juce::StringArray known;
    std::vector<bool> compares;

    TellingLink()
    {
        // The other abilities keep their defaults. A test that needs more sets them in given
        // before it calls makeFollow().
        given.tellsArmedTracks = true;
        given.followsSeveralTracks = true;
        given.reportsCompare = true;
    }

    juce::String dawId() const override { return id; }
    juce::String dawName() const override { return name; }
    LinkAbilities abilities() const override { return given; }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    // Each call replaces the lists of the call before. They also start out empty, so a test that
    // expects an empty list first checks that a name was there.
    void tellAppState (std::vector<LinkTrack> m, std::vector<LinkTrack> r, juce::StringArray k) override
    {
        ++appStates;
        monitored = std::move (m);
        ready = std::move (r);
        known = std::move (k);
    }
    // Keeps the whole history, unlike the lists above, so a test can check that compare was told
    // on once and off once, in that order.
    void setCompare (bool on) override { compares.push_back (on); }

    juce::StringArray monitoredNames() const
    {
        juce::StringArray names;
        for (const auto& t : monitored)
            names.add (t.name);
        return names;
    }
};

// Makes an armed track fed from the interface; a test changes the fields that matter to it. The
// channel is the DAW's own text, so "1" is the first input, while index counts from 0. An empty id
// stands for a DAW that gives its tracks none, which the rename tests rely on.
LiveTrack track (const juce::String& name, const juce::String& channel, int index, const juce::String& id = {})
{
    LiveTrack t;
    t.name = name;
    t.index = index;
    t.id = id;
    t.armed = true;
    t.inputCategory = "external";
    t.inputType = "Ext. In";
    t.inputChannel = channel;
    return t;
}

TrackRef refOf (const LiveTrack& t)
{
    TrackRef ref;
    ref.projectFile = juce::File (project);
    ref.name = t.name;
    ref.index = t.index;
    ref.id = t.id;
    return ref;
}

struct FollowRig : ::testing::Test
{
    test::SessionRig rig;
    test::FakeFollowClock clock;
    std::unique_ptr<TolvenSession> session;
    std::shared_ptr<TellingLink> link = std::make_shared<TellingLink>();
    // Declared after the session, the link and the clock it uses, so it is destroyed before them
    // when the fixture goes.
    std::unique_ptr<TolvenFollow> follow;
    bool driverStopped = false;
    int texts = 0;

    void SetUp() override
    {
        auto duo = test::device ("Duo");
        // Four inputs, so that tracks on different channels can play side by side.
        duo.inputNames = {"In 1", "In 2", "In 3", "In 4"};
        *rig.list = {duo};
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);
        session->refreshInterfaces();
    }

    // Following is switched on before the link reports connected, so the follower is already
    // listening when that state arrives. A test that calls this more than once resets follow
    // first: the assignment builds the new follower before it destroys the old one, and both would
    // be at work on one session.
    void makeFollow (int selectedWaitMs = 300)
    {
        TolvenFollow::Options o;
        o.givenLink = link;
        o.maxTracks = 4;
        o.selectedWaitMs = selectedWaitMs;
        o.clockMs = clock.clock();
        o.scheduleAfter = clock.scheduler();
        // Reads the flag at each call, so a test stops or starts the driver by changing
        // driverStopped, with no need to make a new follower.
        o.driverSourceHook = [this] { return driverStopped; };
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->textHook = [this] { ++texts; };
        follow->setFollowing (true);
        link->state (LiveLinkState::connected);
    }

    void report (std::vector<LiveTrack> tracks, std::vector<LiveHeldTrack> held = {})
    {
        LiveArmReport r;
        r.valid = 1;
        r.project = project;
        r.tracks = std::move (tracks);
        r.heldTracks = std::move (held);
        r.holdFirstHeldTrack();
        // Unarmed tracks stay in the report but are not counted, as the tests of selected and
        // disarmed tracks need.
        for (const auto& t : r.tracks)
            r.armedCount += t.armed ? 1 : 0;
        link->armReport (r);
    }

    /** Loads the tracks' chains, reports them armed and waits until the engine plays them; then
        reports again, so that the follower applies what plays. */
    bool play (const std::vector<LiveTrack>& tracks)
    {
        for (const auto& t : tracks)
            rig.chains.load (refOf (t));

        report (tracks);

        if (!playing (tracks.size()))
            return false;

        // The lanes began to play after the first report had been handled. This one lets the
        // follower see them, and tests read the link's lists straight after it.
        report (tracks);
        return true;
    }

    /** Waits until the engine plays the tracks' lanes (the chains must be loaded). */
    bool playing (size_t count)
    {
        // Each pass asks the follower to look at the driver source again, as the window's
        // controller does on a refresh. The count has to match exactly: playing (1) doesn't
        // succeed while two tracks play.
        return test::runMessageLoopUntil (
            [&]
            {
                follow->driverSourceMayHaveChanged();
                return session->playingTrackRefs().size() == count;
            },
            20000);
    }
};

// This rig and the four after it add nothing to FollowRig; they give each group of tests a suite
// name of its own.
struct FollowPlanRig : FollowRig
{
};
struct TellAppStateRig : FollowRig
{
};
struct FollowSentenceRig : FollowRig
{
};
struct SelectedTrackRig : FollowRig
{
};
struct CompareModeRig : FollowRig
{
};
} // namespace

//==============================================================================
TEST_F (FollowPlanRig, ARenumberedTrackPlaysItsOldChainWhileTheNewOneIsRead)
{
    makeFollow();
    // Neither this track nor its successor has an id, so the follower has to judge by what else it
    // is told whether Audio 4 is the old Audio 3. ATrackWithAnIdIsSimplyRead sends the same change
    // with ids, and no rename is assumed there.
    auto audio3 = track ("Audio 3", "1", 2);
    ASSERT_TRUE (play ({audio3}));

    // A track inserted above: the DAW renames Audio 3 to Audio 4 and moves it to index 3.
    const auto audio4 = track ("Audio 4", "1", 3);
    // No chain was loaded for Audio 4, so there is nothing of its own to play yet.
    report ({audio4});

    EXPECT_EQ (
        rig.linesContaining ("TOLVEN: Audio 4 was Audio 3 a moment ago: its chain plays on while Audio 4's is read"),
        1);
    const auto rows = session->laneRows();
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].track.name, "Audio 3") << "the old chain plays on";
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Audio 4") << "the DAW hears the new name";

    // The rename lasts at most 2000 ms.
    clock.advance (2100);
    report ({audio4});
    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_EQ (session->laneRows()[0].track.name, "Audio 4");
}

TEST_F (FollowPlanRig, AReportTakenWhileARenumberedTracksChainIsAskedForStands)
{
    // Asking for the renumbered track's chain runs what the session's change runs, in whose own
    // loop the DAW's next report comes: only Guitar is armed now.
    makeFollow();
    auto audio3 = track ("Audio 3", "1", 2);
    audio3.devicesTold = true;
    ASSERT_TRUE (play ({audio3}));

    auto audio4 = track ("Audio 4", "1", 3);
    audio4.devicesTold = true;
    // The log line marks the moment wanted: the rename has been recognised and the outer report is
    // still being handled. The flag is set before the nested report because that report can set
    // off this same callback again.
    bool nested = false;
    session->onSessionChange = [&]
    {
        if (!nested && rig.linesContaining ("TOLVEN: Audio 4 was Audio 3 a moment ago") == 1)
        {
            nested = true;
            report ({track ("Guitar", "2", 0)});
        }
    };
    report ({audio4});
    // The callback refers to local variables of this test, so it is taken away before they go.
    session->onSessionChange = nullptr;
    ASSERT_TRUE (nested) << rig.logLines().joinIntoString ("\n");

    // The outer report, which carried Audio 4, goes on after the nested one has returned. It must
    // not put its own, older tracks back.
    ASSERT_EQ (follow->lastArmReport().tracks.size(), 1u);
    const auto rows = session->laneRows();
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].track.name, "Guitar") << "the later report's track plays";
    EXPECT_EQ (follow->followPlan().tracks.size(), 1u);
}

TEST_F (FollowPlanRig, APlanRemadeWhileARenumberedTracksChainIsAskedForStands)
{
    // Asking for the renumbered track's chain runs what the session's change runs, in whose own
    // loop the user lets instrument tracks play: the plan made then holds one track more.
    makeFollow();
    auto audio3 = track ("Audio 3", "1", 2);
    audio3.devicesTold = true;
    ASSERT_TRUE (play ({audio3}));

    auto audio4 = track ("Audio 4", "1", 3);
    audio4.devicesTold = true;
    // An instrument track: armed, but fed by MIDI. It stays out of the plan until the callback
    // switches instrument tracks on, which takes the plan from one track to two.
    auto synth = track ("Synth", "", 4);
    synth.midiTrack = true;
    synth.inputCategory = "midi";
    synth.inputType = "All Ins";
    bool nested = false;
    session->onSessionChange = [&]
    {
        if (!nested && rig.linesContaining ("TOLVEN: Audio 4 was Audio 3 a moment ago") == 1)
        {
            nested = true;
            follow->setPlayInstrumentTracks (true);
        }
    };
    report ({audio4, synth});
    session->onSessionChange = nullptr;
    ASSERT_TRUE (nested) << rig.logLines().joinIntoString ("\n");

    // The plan speaks of Audio 4 and Synth, while the lane for Audio 4 still carries the old ref.
    // That is why the names below are read from the lanes and differ from the plan's.
    ASSERT_EQ (follow->followPlan().tracks.size(), 2u);
    juce::StringArray names;
    for (const auto& row : session->laneRows())
        names.add (row.track.name);
    EXPECT_EQ (names.joinIntoString ("|"), "Audio 3|Synth") << "the later plan plays, the old chain on for Audio 4";
}

TEST_F (FollowPlanRig, TheSessionHearsTheDawsOutputOnlyFromALinkThatTellsIt)
{
    // Replaces the fixture's device by one of the same name with four outputs, so that there is a
    // second pair to choose.
    auto quad = test::device ("Duo");
    quad.outputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
    *rig.list = {quad};
    session->refreshInterfaces();
    ASSERT_EQ (session->audioSetup().interface, "Duo");

    // Both passes share one session. The pass without the ability comes first, so its empty texts
    // can't be confused with something the other pass left behind.
    for (const bool tells : {false, true})
    {
        SCOPED_TRACE (tells);
        link->given.tellsAudioSettings = tells;
        makeFollow();
        LiveArmReport r;
        r.valid = 1;
        r.project = project;
        r.mainOutputType = "Ext. Out";
        r.mainOutputChannel = "3/4";
        r.tracks = {track ("Vox", "1", 0)};
        r.armedCount = 1;
        link->armReport (r);
        EXPECT_EQ (session->dawOutputType(), tells ? "Ext. Out" : "");
        EXPECT_EQ (session->dawOutputChannel(), tells ? "3/4" : "");
        // The track's output routing picks the output pair.
        EXPECT_EQ (session->audioSetup().output, tells ? 2 : 0);
        follow.reset();
    }
}

TEST_F (FollowPlanRig, ATrackWithAnIdIsSimplyRead)
{
    makeFollow();
    auto audio3 = track ("Audio 3", "1", 2, "t3");
    ASSERT_TRUE (play ({audio3}));

    // Same input and the same move from index 2 to 3 as in the rename test; the differing ids
    // alone make this another track, so its own ref takes the lane at once.
    report ({track ("Audio 4", "1", 3, "t4")});
    EXPECT_EQ (rig.linesContaining ("a moment ago"), 0);
    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_EQ (session->laneRows()[0].track.name, "Audio 4");
}

//==============================================================================
TEST_F (TellAppStateRig, NamesWhatPlaysAndTheDriverMustStayStoppedASecond)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox");

    // Stopped for 500 ms: nothing changes.
    driverStopped = true;
    // Starts the wait. The check comes 1100 ms later and reads the driver again: 500 ms stopped
    // and 700 ms running make 1200 ms, so by then it finds the driver back and drops the change.
    follow->driverSourceMayHaveChanged();
    clock.advance (500);
    driverStopped = false;
    clock.advance (700);
    EXPECT_FALSE (follow->isDawAudioStopped());
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox");

    // Stopped for 1200 ms: taken at the check 1100 ms later; the link hears empty lists.
    driverStopped = true;
    follow->driverSourceMayHaveChanged();
    // 1000 ms is still short of the check at 1100 ms; the 200 ms after it carry the clock past it.
    clock.advance (1000);
    EXPECT_FALSE (follow->isDawAudioStopped());
    clock.advance (200);
    EXPECT_TRUE (follow->isDawAudioStopped());
    EXPECT_TRUE (link->monitored.empty());
    EXPECT_TRUE (link->ready.empty());

    // Back: the same wait, then the track is told again.
    driverStopped = false;
    follow->driverSourceMayHaveChanged();
    clock.advance (1200);
    EXPECT_FALSE (follow->isDawAudioStopped());
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox");
}

TEST_F (TellAppStateRig, KeepsALoadingTrackAnnouncedForFiveSeconds)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    auto gtr = track ("Gtr", "2", 2, "t2");
    rig.chains.load (refOf (vox));
    rig.chains.load (refOf (gtr));
    report ({vox, gtr});
    ASSERT_TRUE (playing (2));
    report ({vox, gtr});
    ASSERT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox|Gtr");

    // Gtr's chain is read again, by a reader that takes its time: its lane stops playing it
    // while Vox plays on.
    auto release = std::make_shared<std::atomic<bool>> (false);
    session->trackChains().setChainReader (
        [release] (const TrackRef&)
        {
            while (!release->load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            ChainHandOver handOver;
            handOver.message = "Read at last.";
            return handOver;
        });
    // Lets the reader go whenever the test is left, also by a failed ASSERT. Without it the reader
    // would loop for ever and the fixture could not be taken down cleanly.
    struct Release
    {
        std::shared_ptr<std::atomic<bool>> flag;
        ~Release() { flag->store (true); }
    } releaseAtEnd{release};

    // Dropping the chain, asking for its entry again and then updating the lanes takes Gtr off the
    // engine, while the blocked reader keeps its new chain from arriving.
    rig.chains.unload (refOf (gtr));
    session->trackChains().ensureEntry (refOf (gtr), true);
    session->updateLaneChains();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->playingChainRefs().size() == 1; }, 20000));
    const auto loading = session->chainStatusOf (refOf (gtr)).state;
    ASSERT_TRUE (loading == 1 || loading == 2) << loading;
    report ({vox, gtr});
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox|Gtr") << "kept while its chain loads";

    clock.advance (4000);
    // A report in the middle doesn't begin the five seconds anew: Gtr is gone 1100 ms after it, at
    // 5100 ms in all.
    report ({vox, gtr});
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox|Gtr");

    // No report follows this step, so the shorter list can have come only from the follower's own
    // delayed call.
    clock.advance (1100); // past 5000 ms: the 5020 ms call tells the link again
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox");
}

TEST_F (TellAppStateRig, ANewProjectContextEndsTheLoadingTracksAnnouncement)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    auto gtr = track ("Gtr", "2", 2, "t2");
    rig.chains.load (refOf (vox));
    rig.chains.load (refOf (gtr));
    report ({vox, gtr});
    ASSERT_TRUE (playing (2));
    report ({vox, gtr});
    ASSERT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox|Gtr");

    auto release = std::make_shared<std::atomic<bool>> (false);
    session->trackChains().setChainReader (
        [release] (const TrackRef&)
        {
            while (!release->load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            ChainHandOver handOver;
            handOver.message = "Read at last.";
            return handOver;
        });
    struct Release
    {
        std::shared_ptr<std::atomic<bool>> flag;
        ~Release() { flag->store (true); }
    } releaseAtEnd{release};

    rig.chains.unload (refOf (gtr));
    session->trackChains().ensureEntry (refOf (gtr), true);
    session->updateLaneChains();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->playingChainRefs().size() == 1; }, 20000));
    report ({vox, gtr});
    ASSERT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox|Gtr") << "kept while its chain loads";

    // The script starts again: what was told before belongs to the context that ended, so the
    // loading track is not announced again with a fresh five seconds.
    clock.advance (4000);
    link->scriptRestarted();
    report ({vox, gtr});
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox");

    clock.advance (1100);
    report ({vox, gtr});
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox") << "never announced past its five seconds";
}

//==============================================================================
TEST (FollowSentence, ReadyMonitoringAndTurnedOffTexts)
{
    // The number done is kept between 0 and the total, so -3 of 5 reads as 0 and 9 of 5 as 5. With
    // a total of 0 the count is left out, and an empty name becomes "the armed track".
    EXPECT_EQ (gettingReadyText ("Vox", -3, 5), "Getting Vox ready, 0 of 5.");
    EXPECT_EQ (gettingReadyText ("", 2, 0), "Getting the armed track ready.");
    EXPECT_EQ (gettingReadyText ("Vox", 9, 5), "Getting Vox ready, 5 of 5.");

    PlanTrack vox;
    vox.name = "Vox";
    // Inputs count from 0 here and from 1 in the text: first input 2 with stereo reads "3 + 4".
    // Gtr below keeps the defaults and reads "input 1".
    vox.firstInput = 2;
    vox.stereoInput = true;
    DawWords live{"Live", false, true, "Set", false};
    DawWords cubase{"Cubase", true, false, "project", true};

    EXPECT_EQ (monitoringTextForLink (vox, true, "in", {}, live),
               "Monitoring Vox from inputs 3 + 4. Its Monitor in Live is Off meanwhile and goes back when you disarm "
               "the track.");
    // The monitor text counts once the second argument is false: "auto" brings the warning about
    // hearing yourself twice, "off" brings none. A name in the fourth argument adds the hint that
    // the plug-ins come from another track of the saved project.
    EXPECT_EQ (monitoringTextForLink (vox, false, "auto", {}, live),
               "Monitoring Vox from inputs 3 + 4. Its Monitor in Live is on Auto, so you may hear yourself twice.");
    EXPECT_EQ (monitoringTextForLink (vox, false, "off", "Lead", cubase),
               "Monitoring Vox from inputs 3 + 4. The saved project has no track of that name, so the plug-ins come "
               "from the track in its place, Lead. Save the project in Cubase and arm the track again if that is "
               "another track.");

    FollowPlan plan;
    PlanTrack gtr;
    gtr.name = "Gtr";
    plan.tracks = {vox, gtr};
    EXPECT_EQ (monitoringText (plan, true, {}, cubase),
               "Monitoring Vox from inputs 3 + 4 and Gtr from input 1. Cubase mutes them meanwhile and unmutes them "
               "when you disarm them.");
    // Names only the tracks in the list whose Monitor is still on, so Vox is monitored but not
    // part of the warning.
    EXPECT_EQ (monitoringText (plan, false, {"Gtr"}, live),
               "Monitoring Vox from inputs 3 + 4 and Gtr from input 1. In Live, Monitor of Gtr is still on, so you may "
               "hear yourself twice.");

    EXPECT_EQ (couldNotMonitorText (gtr, "Its plug-in crashed."),
               "HALVERIN couldn't monitor Gtr. Its plug-in crashed. Then arm the track again.");
    EXPECT_EQ (monitorTurnedOffText (PlanTrack()),
               "The armed track is armed, and Monitor was turned off here. Turn it on again above, or disarm the "
               "track and arm it again.");

    // True with the largest uint32 as the last argument and false with 2999, which is too short.
    // The three calls after that each fail because of one other argument: the monitor text "off",
    // the first flag set, or the fourth flag set.
    EXPECT_TRUE (monitorTurnedOffHere (false, "in", true, false, (juce::uint32)-1));
    EXPECT_FALSE (monitorTurnedOffHere (false, "in", true, false, 2999));
    EXPECT_FALSE (monitorTurnedOffHere (false, "off", true, false, 5000));
    EXPECT_FALSE (monitorTurnedOffHere (true, "in", true, false, 5000));
    EXPECT_FALSE (monitorTurnedOffHere (false, "in", true, true, 5000));
}

TEST_F (FollowSentenceRig, OnePlayingOneLoading)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    auto gtr = track ("Gtr", "2", 2, "t2");
    // Gtr's chain is left unloaded on purpose, so one track plays while the other is still being
    // made ready.
    rig.chains.load (refOf (vox));
    report ({vox, gtr});
    ASSERT_TRUE (playing (1));
    report ({vox, gtr});

    EXPECT_TRUE (follow->followSentence().startsWith ("Getting Gtr ready")) << follow->followSentence();
    EXPECT_TRUE (follow->followSentence().contains ("Monitoring Vox from input 1.")) << follow->followSentence();
    // Across these tests, kind 0 goes with a track still being made ready, 1 with plain monitoring
    // or comparing, and 2 with a sentence that warns or asks the user to act. Getting ready wins
    // here although Vox already plays.
    EXPECT_EQ (follow->followSentenceKind(), 0);
    EXPECT_GT (texts, 0);
}

// A track that has just begun to play here still has Monitor on in the DAW until the script takes
// it: that moment is no reason to warn. A Monitor the script leaves on is told once it is over.
TEST_F (FollowSentenceRig, ANewlyPlayedTracksMonitorIsLeftToTheScriptForAMoment)
{
    for (const bool scriptTakesIt : {true, false})
    {
        SCOPED_TRACE (scriptTakesIt ? "the script takes Monitor" : "Monitor stays on");
        link->given.tellsMonitorSetting = true;
        makeFollow();
        auto vox = track ("Vox", "1", 1, "t1");
        // Monitor is on in the DAW when the track starts to play, which is the state that would
        // bring the warning if it were judged at once.
        vox.monitor = "in";
        ASSERT_TRUE (play ({vox}));

        EXPECT_TRUE (follow->monitorOffTrackList().isEmpty());
        EXPECT_FALSE (follow->followSentence().contains ("twice")) << follow->followSentence();

        clock.advance (1000);
        // The held entry tells that the script has taken Vox's Monitor, which was "in" before. The
        // other branch sends the plain track again, so nothing has taken it.
        if (scriptTakesIt)
            report ({vox}, {{1, "Vox", "in", false}});
        else
            report ({vox});
        EXPECT_TRUE (follow->monitorOffTrackList().isEmpty());

        // 3100 ms after Vox began to play, with no report in between: the list and the sentence
        // have to change by a delayed call of the follower.
        clock.advance (2100);
        EXPECT_EQ (follow->monitorOffTrackList(), scriptTakesIt ? juce::StringArray() : juce::StringArray ("Vox"));
        EXPECT_EQ (follow->followSentence().contains ("so you may hear yourself twice"), !scriptTakesIt)
            << follow->followSentence();
        EXPECT_EQ (follow->followSentenceKind(), scriptTakesIt ? 1 : 2);

        follow.reset();
    }
}

TEST_F (FollowSentenceRig, WhileComparingNamesTheDawsOwnChain)
{
    // A name that ends in s takes the apostrophe alone; another takes 's.
    const std::pair<const char*, const char*> daws[] = {{"Pro Tools", "Pro Tools'"}, {"Cubase", "Cubase's"}};

    for (const auto& [name, owned] : daws)
    {
        link->name = name;
        makeFollow();
        auto vox = track ("Vox", "1", 1, "t1");
        ASSERT_TRUE (play ({vox}));

        ASSERT_TRUE (follow->setCompare (true));
        // Nothing has changed in the DAW; the repeated report has the follower make its sentence
        // again with compare on.
        report ({vox});
        EXPECT_EQ (follow->followSentence(),
                   juce::String ("You hear Vox through ") + owned + " own chain while you compare.");
        EXPECT_EQ (follow->followSentenceKind(), 1);
        follow.reset();
        // The follower was destroyed with compare still on. The session lives on into the next
        // pass, so its mute is cleared here by hand.
        session->setMutedByFollow (false);
    }
}

TEST_F (FollowSentenceRig, MonitoringStoppedByTheSessionSaysSo)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));
    ASSERT_EQ (follow->followSentenceKind(), 1) << follow->followSentence();

    // The session is stopped directly and not through the follower, which learns of it when it
    // handles the next report.
    session->stopMonitor();
    report ({vox});
    ASSERT_TRUE (session->isMonitorStopped());
    EXPECT_EQ (follow->followSentence(), "Vox is armed, and Monitor was turned off here. Turn it on again above, or "
                                         "disarm the track and arm it again.");
    EXPECT_EQ (follow->followSentenceKind(), 2);
}

TEST_F (TellAppStateRig, ADisarmedTrackWhoseChainStaysLoadedIsToldReady)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));
    ASSERT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox");

    vox.armed = false;
    report ({vox});
    // An empty plan isn't applied at once, so that a short gap between two reports doesn't stop
    // the sound. After the clock has moved, the reports repeated below let the follower see the
    // lanes go empty.
    clock.advance (100); // the empty-plan wait
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            report ({vox});
            return link->monitored.empty();
        },
        20000));
    // Disarming ends the monitoring but does not unload the chain, so the track moves from the
    // monitored list to the ready list.
    ASSERT_EQ (link->ready.size(), 1u);
    EXPECT_EQ (link->ready[0].name, "Vox");
    EXPECT_EQ (link->ready[0].id, "t1");
}

TEST_F (CompareModeRig, EndsWithoutAReasonWhenNothingPlaysAnyMore)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));
    ASSERT_TRUE (follow->setCompare (true));

    vox.armed = false;
    report ({vox});
    clock.advance (100);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            report ({vox});
            return !session->isMutedByFollow();
        },
        20000));
    // Reason 0 means that there is nothing to explain: the user disarmed the track. The tests
    // below get 1 when the link stops answering and 2 when the DAW's Monitor goes off, and then
    // the names stay readable as well.
    EXPECT_EQ (follow->compareEndReason(), 0);
    EXPECT_EQ (follow->comparedNames(), "");
    EXPECT_EQ (link->compares.back(), false);
}

//==============================================================================
TEST_F (SelectedTrackRig, OnlyTheLastOfQuickSelectionsIsHandedOver)
{
    makeFollow();
    auto a = track ("A", "1", 1);
    a.armed = false;
    auto b = track ("B", "2", 2);
    b.armed = false;
    // Takes the track by value, so a and b themselves stay unselected and can be used again in the
    // next report.
    auto selected = [] (LiveTrack t)
    {
        t.selected = true;
        return t;
    };

    report ({selected (a), b});
    clock.advance (100);
    report ({a, selected (b)});
    clock.advance (100);
    report ({selected (a), b});
    EXPECT_FALSE (session->isSelectedTrackKnown()) << "nothing handed over within the wait";

    // A was selected again at 200 ms, so its wait ends at 500 ms. This step reaches 499 ms, well
    // past the 300 ms at which the very first selection of A would have come through, and the next
    // step reaches 500 ms.
    clock.advance (299);
    EXPECT_FALSE (session->isSelectedTrackKnown());
    clock.advance (1);
    ASSERT_TRUE (session->isSelectedTrackKnown());
    EXPECT_EQ (session->selectedTrack().name, "A");
    EXPECT_EQ (clock.pendingCalls(), 0u) << "the earlier delays did nothing";

    // While A stays selected every update hands it over again at once.
    session->setSelectedTrack ({}, false, {});
    report ({selected (a), b});
    EXPECT_EQ (session->selectedTrack().name, "A");
}

TEST_F (SelectedTrackRig, ASelectionWaitsAgainAfterTheLinkWasAwayOrInstrumentTracksChanged)
{
    makeFollow();
    auto a = track ("A", "1", 1);
    a.armed = false;
    a.selected = true;

    // The link went away and came back: A was handed over before, but waits again.
    report ({a});
    clock.advance (300);
    ASSERT_EQ (session->selectedTrack().name, "A");
    // Leaving the connected state makes the follower forget that A was handed over, so the same
    // selection counts as a new one.
    link->state (LiveLinkState::waiting);
    link->state (LiveLinkState::connected);
    session->setSelectedTrack ({}, false, {});
    report ({a});
    EXPECT_NE (session->selectedTrack().name, "A") << "not at once";
    clock.advance (300);
    EXPECT_EQ (session->selectedTrack().name, "A");

    // A change of the instrument-track setting while A waits starts its wait again.
    link->state (LiveLinkState::waiting);
    link->state (LiveLinkState::connected);
    session->setSelectedTrack ({}, false, {});
    report ({a});
    clock.advance (100);
    follow->setPlayInstrumentTracks (true);
    report ({a});
    // 300 ms after A was reported but only 200 ms after the setting changed. The first wait would
    // have ended here; the new one needs the further 100 ms below.
    clock.advance (200);
    EXPECT_NE (session->selectedTrack().name, "A") << "the first wait did nothing";
    clock.advance (100);
    EXPECT_EQ (session->selectedTrack().name, "A");
}

TEST_F (SelectedTrackRig, NotFedFromTheInterfaceIsNotHandedOver)
{
    makeFollow();
    auto bus = track ("Bus", "1", 1);
    bus.armed = false;
    bus.selected = true;
    // The input comes from another track and not from the interface. The 1000 ms below are far
    // more than the 300 ms wait, so the track is left out and not merely late.
    bus.inputCategory = "track";
    report ({bus});
    clock.advance (1000);
    EXPECT_FALSE (session->isSelectedTrackKnown());
}

// A start held back by its output (speakers here) has the interfaces read again with the next
// arm report, so headphones plugged in meanwhile are seen.
TEST_F (FollowPlanRig, AnArmReportWhileHeldBackReadsTheInterfacesAgain)
{
    *rig.list = {test::device ("Speakers", 1)};
    session->refreshInterfaces();
    makeFollow();
    const auto vox = track ("Vox", "1", 0);
    rig.chains.load (refOf (vox));
    report ({vox});
    ASSERT_TRUE (session->isHeldBack()) << session->lastError();
    // The device was found, so the start is held back by what kind of output it is and not by a
    // missing interface.
    ASSERT_TRUE (session->chosenDevices().found);
    ASSERT_EQ (session->interfaceList().size(), 1u);

    // Changing the list tells the session nothing; it sees the second device when it next reads
    // the list, which the report below brings about.
    rig.list->push_back (test::device ("Babyface"));
    report ({vox});
    EXPECT_EQ (session->interfaceList().size(), 2u) << "the list was read again";
}

// The sends the DAW tells of a selected track go to the chain model with it, so the Returns it
// sends to are read before it is armed; a track whose sends weren't told keeps what it had.
TEST_F (SelectedTrackRig, ASelectedTracksToldSendsReadItsReturnsAhead)
{
    makeFollow();
    auto a = track ("A", "1", 1);
    a.armed = false;
    a.selected = true;
    LiveSend send;
    send.returnIndex = 0;
    send.returnName = "A-Reverb";
    // The amount and its text disagree on purpose of the check below: as a plain gain, 0.7 would
    // be about -3.1 dB, while the text says -6.0.
    send.amount = 0.7;
    send.amountText = "-6.0 dB";
    a.sends = {send};

    TrackSend target;
    target.targetId = 0;
    target.targetName = "A-Reverb";
    // Finds the Return under the same ref the chain model uses, made from the project and the
    // send's target.
    const auto reverb = returnTrackRef (juce::File (project), target);

    for (const bool told : {false, true})
    {
        SCOPED_TRACE (told);
        // The send is in the report in both passes. With sendsTold false it is ignored, so the
        // entry has none and the Return isn't asked for.
        a.sendsTold = told;
        session->setSelectedTrack ({}, false, {});
        report ({a});
        clock.advance (300);
        ASSERT_EQ (session->selectedTrack().name, "A");

        const auto* entry = session->trackChains().findEntry (refOf (a));
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->sends.size(), told ? 1u : 0u);
        EXPECT_EQ (session->trackChains().findEntry (reverb) != nullptr, told) << "its Return is read ahead";

        if (told)
        {
            ASSERT_EQ (entry->sends.size(), 1u);
            // The level comes from the text "-6.0 dB": a value worked out from the amount 0.7
            // would miss it by almost 3 dB.
            EXPECT_NEAR (entry->sends[0].levelDb, -6.0, 1e-9);
        }
    }
}

//==============================================================================
TEST_F (CompareModeRig, NeedsSomethingPlaying)
{
    makeFollow();
    EXPECT_FALSE (follow->canCompare());
    EXPECT_FALSE (follow->setCompare (true));
    EXPECT_FALSE (session->isMutedByFollow());
    // A refused compare leaves no trace: the session isn't muted and the link is told nothing.
    EXPECT_TRUE (link->compares.empty());
}

TEST_F (CompareModeRig, EndsWhenTheDawsMonitorGoesOff)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));

    ASSERT_TRUE (follow->setCompare (true));
    EXPECT_TRUE (session->isMutedByFollow());
    EXPECT_EQ (link->compares, std::vector<bool> ({true}));
    // Switching on twice is refused and not told to the link again, which the exact history at the
    // end of the test confirms.
    EXPECT_FALSE (follow->setCompare (true)) << "already on";

    LiveArmReport r;
    r.valid = 1;
    r.project = project;
    vox.monitor = "off";
    r.tracks = {vox};
    r.armedCount = 1;
    // The DAW says that compare is still on, so the end must come from Vox's Monitor being "off".
    // The report is built by hand because report() has no way to set this field.
    r.compare = true;
    link->armReport (r);

    EXPECT_EQ (follow->compareEndReason(), 2);
    EXPECT_EQ (follow->comparedNames(), "Vox");
    EXPECT_FALSE (session->isMutedByFollow());
    EXPECT_EQ (link->compares, std::vector<bool> ({true, false}));
}

TEST_F (CompareModeRig, EndsWhenTheLinkStopsAnsweringUntilItIsBack)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));
    ASSERT_TRUE (follow->setCompare (true));

    link->state (LiveLinkState::silent);
    EXPECT_EQ (follow->compareEndReason(), 1);
    EXPECT_FALSE (session->isMutedByFollow());
    EXPECT_EQ (follow->comparedNames(), "Vox");

    // Waiting is not yet an answer from the DAW, so the window can go on explaining why compare
    // ended. The connected state below clears the reason.
    link->state (LiveLinkState::waiting);
    EXPECT_EQ (follow->compareEndReason(), 1) << "the reason stays until the link is back";
    link->state (LiveLinkState::connected);
    EXPECT_EQ (follow->compareEndReason(), 0);
}

TEST_F (CompareModeRig, ACompareSwitchedOnAgainWhileItEndsKeepsItsOwnReason)
{
    // The link goes silent while comparing: HALVERIN's monitoring is unmuted first, and what that
    // changes runs code whose own loop has the DAW back and compare switched on again.
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));
    ASSERT_TRUE (follow->setCompare (true));

    bool again = false;
    session->onSessionChange = [&]
    {
        // Acts once, at the moment the mute has just been taken off and the follower is still
        // ending compare. The flag is set before the calls because each of them can bring this
        // callback back.
        if (again || session->isMutedByFollow())
            return;

        again = true;
        link->state (LiveLinkState::connected);
        report ({vox});
        follow->setCompare (true);
    };
    // What the window reads each time the follower tells it of a change.
    juce::StringArray shown;
    follow->changeHook = [&]
    {
        // Looks for a contradiction the window would show: compare is on and yet carries a reason
        // for having ended. Checking at each change catches a state that is put right before the
        // test ends.
        if (again && session->isMutedByFollow() && follow->compareEndReason() != 0)
            shown.add ("on, ended " + juce::String (follow->compareEndReason()));
    };
    link->state (LiveLinkState::silent);
    session->onSessionChange = nullptr;

    ASSERT_TRUE (again);
    // The condition is never true, so this simply runs the message loop for 300 ms and lets
    // changes that were posted for later reach the hook.
    test::runMessageLoopUntil ([] { return false; }, 300);
    follow->changeHook = nullptr;
    EXPECT_TRUE (shown.isEmpty()) << shown.joinIntoString ("; ");
    EXPECT_EQ (follow->linkState(), LiveLinkState::connected);
    EXPECT_TRUE (session->isMutedByFollow()) << "the later switch stands";
    EXPECT_EQ (follow->compareEndReason(), 0) << "a compare that is on has not ended";
    EXPECT_EQ (follow->comparedNames(), "Vox");
}

TEST_F (CompareModeRig, IsSwitchedOffWithFollowing)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));
    ASSERT_TRUE (follow->setCompare (true));

    // Switching following off is the user's own act, so compare ends with reason 0, and the link
    // is told even though it is about to stop.
    follow->setFollowing (false);
    EXPECT_FALSE (session->isMutedByFollow());
    EXPECT_EQ (link->compares.back(), false);
    EXPECT_EQ (follow->compareEndReason(), 0);
}

TEST_F (CompareModeRig, AChoiceMadeWhileCompareIsSwitchedOffStands)
{
    // Following goes off, or another DAW is picked, while comparing: HALVERIN's monitoring is
    // unmuted first, and what that changes runs code whose own loop switches following on again
    // (the DAW answers with Vox armed), or picks no DAW (the input is switched on by hand).
    for (const bool dawPicked : {false, true})
    {
        SCOPED_TRACE (dawPicked ? "DAW picked" : "following off");
        // A new link for each pass, so its history, lists and running state start fresh.
        link = std::make_shared<TellingLink>();
        makeFollow();
        auto vox = track ("Vox", "1", 1, "t1");
        ASSERT_TRUE (play ({vox}));
        ASSERT_TRUE (follow->setCompare (true));

        bool again = false;
        session->onSessionChange = [&]
        {
            if (again || session->isMutedByFollow())
                return;

            again = true;

            if (!dawPicked)
            {
                follow->setFollowing (true);
                link->state (LiveLinkState::connected);
                report ({vox});
                return;
            }

            follow->useDaw ("none");
            follow->manualDawLink()->setArmed (true);
            // Runs the message loop inside the callback, so the lane for the manual input exists
            // before the outer useDaw() goes on.
            test::runMessageLoopUntil ([&] { return session->laneRows().size() == 1; }, 20000);
        };

        // The outer call is the older choice. When it resumes after the callback, it must neither
        // stop the link that was started meanwhile nor put its own DAW in place.
        if (dawPicked)
            follow->useDaw ("live");
        else
            follow->setFollowing (false);

        session->onSessionChange = nullptr;
        ASSERT_TRUE (again);
        EXPECT_FALSE (session->isMutedByFollow());
        EXPECT_TRUE (session->followArmedTrack());
        EXPECT_TRUE (follow->activeLink().isRunning());
        EXPECT_EQ (follow->activeLink().dawId(), juce::String (dawPicked ? "none" : "reaper"))
            << "the later choice stands";
        EXPECT_EQ (follow->linkState(), LiveLinkState::connected);
        juce::StringArray lanes;
        for (const auto& row : session->laneRows())
            lanes.add (row.track.name);
        // By now the nested choice has its lane: the manual link's track is called "Input 1", the
        // reported one "Vox".
        EXPECT_EQ (lanes.joinIntoString ("|"), juce::String (dawPicked ? "Input 1" : "Vox"));
        follow.reset();
    }
}

TEST_F (CompareModeRig, ACompareSwitchedOnAgainWhileFollowingGoesOffKeepsItsNames)
{
    // Following is switched off while comparing: HALVERIN's monitoring is unmuted first, and what
    // that changes runs code whose own loop switches following on again, has Vox playing and
    // compare switched on once more.
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    ASSERT_TRUE (play ({vox}));
    ASSERT_TRUE (follow->setCompare (true));

    bool again = false;
    session->onSessionChange = [&]
    {
        if (again || session->isMutedByFollow())
            return;

        again = true;
        follow->setFollowing (true);
        link->state (LiveLinkState::connected);
        report ({vox});
        ASSERT_TRUE (playing (1));
        // A failed ASSERT in here leaves the callback and not the test, which still records the
        // failure.
        ASSERT_TRUE (follow->setCompare (true));
    };
    follow->setFollowing (false);
    session->onSessionChange = nullptr;

    ASSERT_TRUE (again);
    EXPECT_TRUE (session->followArmedTrack());
    EXPECT_TRUE (session->isMutedByFollow()) << "the later switch stands";
    EXPECT_EQ (follow->compareEndReason(), 0);
    // The outer setFollowing (false) clears up the first compare after the second has begun; the
    // second one's names must survive that.
    EXPECT_EQ (follow->comparedNames(), "Vox") << "the names of what is compared now";

    // What the window says once that compare ends: the link stops answering with nothing playing.
    link->state (LiveLinkState::silent);
    EXPECT_EQ (follow->compareEndReason(), 1);
    EXPECT_EQ (follow->comparedNames(), "Vox");
}

TEST_F (SelectedTrackRig, ReportedDelayOfATrack)
{
    makeFollow();
    auto vox = track ("Vox", "1", 1, "t1");
    vox.delayMs = 12;
    report ({vox});
    EXPECT_EQ (follow->reportedDelayOf (refOf (vox)), 12.0);
    // -1 marks a track that no report has named, so it can't be taken for a real delay of 0 ms.
    EXPECT_EQ (follow->reportedDelayOf (refOf (track ("Other", "1", 5))), -1.0);
}

//==============================================================================
// The session plays through the driver link while the simulated driver runs as a program of its
// own; stopping that program (SIGSTOP) is the DAW no longer running its audio through the driver.
TEST (TellAppStateDriver, TheDriverStoppedBrieflyChangesNothingStoppedLongerTheLinkHearsNothing)
{
    test::SessionRig rig;
    // A name of its own keeps this run's link apart from that of another test or of an installed
    // driver.
    const auto user = test::uniqueLinkUser();
    auto duo = test::device ("Duo");
    duo.inputNames = {"In 1", "In 2"};
    *rig.list = {duo};
    auto setup = rig.baseSetup();
    setup.makeSource = [user] { return std::unique_ptr<AudioSource> (new DriverAudioSource (appLinkNames (user))); };
    TolvenSession session (std::move (setup));
    rig.chains.attach (session);
    session.refreshInterfaces();

    auto driver = test::startSimulatedDriverProgram (user, 60.0);
    // A second view of the same link, used to wait until the driver has its format ready and to
    // read its process id for the signals below.
    DriverLink look (appLinkNames (user));
    std::string error;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return look.open (error) && appLink::load (look.block()->header.formatReady) != 0; }, 20000));
    const auto driverPid = (pid_t)appLink::load (look.block()->header.driverPid);
    ASSERT_GT (driverPid, 0);

    auto link = std::make_shared<TellingLink>();
    // No clock or scheduler is given here, so the follower's waits take real time, as the driver's
    // do.
    TolvenFollow::Options o;
    o.givenLink = link;
    o.maxTracks = 4;
    TolvenFollow follow (session, o);
    follow.setFollowing (true);
    link->state (LiveLinkState::connected);

    auto vox = track ("Vox", "1", 1, "t1");
    rig.chains.load (refOf (vox));
    LiveArmReport r;
    r.valid = 1;
    r.project = project;
    r.tracks = {vox};
    r.armedCount = 1;
    link->armReport (r);

    // The window's controller asks on each refresh.
    const auto refreshUntil = [&] (std::function<bool()> condition, int timeoutMs)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                follow.driverSourceMayHaveChanged();
                return condition();
            },
            timeoutMs);
    };
    ASSERT_TRUE (refreshUntil ([&] { return !session.playingChainRefs().empty(); }, 20000));
    link->armReport (r);
    ASSERT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox");

    ::kill (driverPid, SIGSTOP);
    // The condition is never true, so this just lets 500 ms pass with the refreshes going on, too
    // short for the driver to count as stopped. The 1500 ms after it are there to catch a change
    // taken late.
    refreshUntil ([] { return false; }, 500);
    ::kill (driverPid, SIGCONT);
    refreshUntil ([] { return false; }, 1500);
    EXPECT_FALSE (follow.isDawAudioStopped());
    EXPECT_EQ (link->monitoredNames().joinIntoString ("|"), "Vox");

    // The source calls a driver stale after a second without blocks, and the follower takes a
    // change that held for another second.
    ::kill (driverPid, SIGSTOP);
    // Kept in a variable and checked after the driver runs on: an ASSERT here would leave the
    // program stopped, and it couldn't act on the request to quit. The two lists are read first,
    // while it is still stopped.
    const bool taken = refreshUntil ([&] { return follow.isDawAudioStopped(); }, 10000);
    EXPECT_TRUE (link->monitored.empty());
    EXPECT_TRUE (link->ready.empty());
    ::kill (driverPid, SIGCONT);
    EXPECT_TRUE (taken);
    EXPECT_TRUE (refreshUntil ([&] { return !follow.isDawAudioStopped(); }, 10000));
    EXPECT_TRUE (refreshUntil ([&] { return link->monitoredNames().joinIntoString ("|") == "Vox"; }, 10000));

    driver->askToQuit();
    driver->waitForExit (10000);
}

TEST_F (FollowPlanRig, AnUnsavedProjectHoldsBackOnlyATrackWhoseChainWouldBeCopiedFromIt)
{
    // A DAW whose chains the program can't read plays its armed track dry, saved or not; one
    // whose chains it copies waits for the project to be saved.
    const struct
    {
        bool readsChains;
        const char* planned;
        // An empty plan is written as "": the track is held back, and the plan's message has to
        // say why.
        bool neverSaved;
    } cases[] = {{false, "Vocal", false}, {true, "", true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.readsChains ? "reads chains" : "reads no chains");
        link = std::make_shared<TellingLink>();
        link->id = "mackie";
        link->name = "your DAW";
        link->given.readsChains = c.readsChains;
        // The last pass's follower still works with the link of that pass, so it goes before the
        // next one is made.
        follow.reset();
        makeFollow();

        LiveArmReport r;
        r.valid = 1;
        // The report's project is left unset in both passes, which is how a project that was never
        // saved is told.
        r.tracks = {track ("Vocal", "1", 2, "mc:vocal")};
        r.armedCount = 1;
        link->armReport (r);

        juce::StringArray planned;
        for (const auto& t : follow->followPlan().tracks)
            planned.add (t.name);
        EXPECT_EQ (planned.joinIntoString ("|"), c.planned);
        EXPECT_EQ (follow->followPlan().message.contains ("was never saved"), c.neverSaved)
            << follow->followPlan().message;
    }
}
