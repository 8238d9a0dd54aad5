/*
 * Drives the follower through a scripted link and a clock moved by hand, and checks what each
 * event leaves in the session's lanes, the plan, the kept tracks and the link. The tests call the
 * link's callbacks directly, so most effects are there when the call returns, and the message loop
 * is run where a wait or a posted step is involved. Several tests re-enter the follower: a hook
 * that fires in the middle of one event delivers a second, as plug-in code with a message loop of
 * its own would. The later event must then stand when the earlier one resumes.
 */
#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "follow/DawTable.h"
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "model/TrackChainJob.h"
#include "stockdevices/DawParamApply.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A script DAW's link that the test drives: it reports what the test tells it to.
struct ScriptedLink : DawLink
{
    // abilities() hands this out as it is at the time of the call, so a test changes it before
    // makeFollow() to stand for a different kind of DAW.
    LinkAbilities given;
    juce::String otherName;
    bool running = false;
    int appStates = 0, resets = 0, followSwitchedOff = 0;

    ScriptedLink()
    {
        // The default is a DAW that tells its armed tracks and lets several be followed; a test
        // that needs less takes it back.
        given.tellsArmedTracks = true;
        given.followsSeveralTracks = true;
    }

    juce::String dawId() const override { return "reaper"; }
    juce::String dawName() const override { return "REAPER"; }
    LinkAbilities abilities() const override { return given; }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    void tellAppState (std::vector<LinkTrack>, std::vector<LinkTrack>, juce::StringArray) override { ++appStates; }
    void reset() override { ++resets; }
    // Counts switching off alone: on adds 0 and off adds 1, so a test can ask for exactly one
    // switch-off.
    void setParameterFollow (bool on) override { followSwitchedOff += on ? 0 : 1; }
    juce::String otherCopyName() const override { return otherName; }

    // True while at least one callback is set. The test holds the link by a shared pointer, so the
    // link can outlive its place in the follower; a callback left on it would still lead back
    // there.
    bool anyCallbackSet() const
    {
        return armReport || state || mixChanges || info || paramChanges || paramAnswer || chunkAnswer ||
               scriptRestarted || goodbye;
    }
};

// Builds a track on an external input. The channel is the DAW's own text, counted from 1: "1"
// becomes channel 0 alone, and "3/4" becomes the pair that starts at channel 2. Tracks left at
// index 0 are still told apart by their names.
LiveTrack track (const juce::String& name, const juce::String& channel, bool armed = true, int index = 0)
{
    LiveTrack t;
    t.name = name;
    t.index = index;
    t.armed = armed;
    t.inputCategory = "external";
    t.inputType = "Ext. In";
    t.inputChannel = channel;
    return t;
}

// The order of the members matters: the follower is declared after the rig, the clock, the session
// and the link, so it is destroyed before all of them.
struct FollowerEventsTest : ::testing::Test
{
    test::SessionRig rig;
    test::FakeFollowClock clock;
    std::unique_ptr<TolvenSession> session;
    // Shared with the follower, so the test can still call the link and read its counters after
    // the follower has let go of it.
    std::shared_ptr<ScriptedLink> link = std::make_shared<ScriptedLink>();
    std::unique_ptr<TolvenFollow> follow;
    int changes = 0;

    void SetUp() override
    {
        auto duo = test::device ("Duo");
        // Four inputs in spite of the name, because tests arm tracks on "3/4" and on "3".
        duo.inputNames = {"In 1", "In 2", "In 3", "In 4"};
        *rig.list = {duo};
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);
        session->refreshInterfaces();
    }

    // The delays given to scheduleAfter run on the fake clock, while the tests wait out
    // emptyPlanWaitMs with the message loop. make_unique builds the new follower before the old
    // one is destroyed, so a test that needs a second one calls follow.reset() first; otherwise
    // two would be attached to the session at once.
    void makeFollow (int maxTracks = 4, int emptyPlanWaitMs = 60)
    {
        TolvenFollow::Options o;
        o.givenLink = link;
        o.maxTracks = maxTracks;
        o.emptyPlanWaitMs = emptyPlanWaitMs;
        o.clockMs = clock.clock();
        o.scheduleAfter = clock.scheduler();
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->changeHook = [this] { ++changes; };
    }

    void connect()
    {
        // start() of the scripted link just sets a flag and reports nothing back, so the connected
        // state has to be told by hand on the next line.
        follow->setFollowing (true);
        link->state (LiveLinkState::connected);
    }

    void report (std::vector<LiveTrack> tracks, const juce::String& project = "/songs/take.rpp")
    {
        LiveArmReport r;
        r.valid = 1;
        r.project = project;
        r.tracks = std::move (tracks);
        // Counted from the tracks, so the count can't disagree with them. The tests that fill a
        // LiveArmReport of their own leave it unset, as none of their tracks is armed.
        for (const auto& t : r.tracks)
            r.armedCount += t.armed ? 1 : 0;
        link->armReport (r);
    }

    juce::StringArray laneNames() const
    {
        juce::StringArray names;
        for (const auto& row : session->laneRows())
            names.add (row.track.name);
        return names;
    }
};
} // namespace

TEST_F (FollowerEventsTest, ArmedTracksReachTheSessionOnTheirInputsWithTheirGains)
{
    makeFollow();
    connect();

    auto vox = track ("Vox", "1", true, 1);
    vox.volumeKnown = true;
    vox.volumeText = "-6 dB";
    vox.id = "t1";
    LiveSend silent, loud;
    silent.returnIndex = 0;
    silent.returnName = "Reverb";
    silent.amountText = "-inf dB";
    loud.returnIndex = 1;
    loud.returnName = "Delay";
    loud.amountText = "-12 dB";
    vox.sendsTold = true;
    vox.sends = {silent, loud};
    // Three tracks are told but Bass isn't armed, so two lanes follow: Vox on channel 0 and Gtr on
    // the pair from channel 2.
    report ({vox, track ("Gtr", "3/4", true, 2), track ("Bass", "2", false, 3)});

    const auto rows = session->laneRows();
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].track.name, "Vox");
    EXPECT_EQ (rows[0].track.id, "t1");
    EXPECT_EQ (rows[0].track.projectFile, juce::File ("/songs/take.rpp"));
    EXPECT_EQ (rows[0].inputChannel, 0);
    EXPECT_FALSE (rows[0].stereo);
    EXPECT_EQ (rows[1].track.name, "Gtr");
    EXPECT_EQ (rows[1].track.index, 2);
    EXPECT_EQ (rows[1].inputChannel, 2);
    EXPECT_TRUE (rows[1].stereo);
    EXPECT_EQ (follow->followPlan().kind, 1);

    // The sends reach the lane with their levels: only the one at -inf is silent.
    const auto silentSends = session->silentSendsOf (rows[0].track);
    ASSERT_EQ (silentSends.size(), 1u);
    EXPECT_EQ (silentSends[0].first, 0);
    EXPECT_EQ (silentSends[0].second, "Reverb");
}

TEST_F (FollowerEventsTest, FiveArmedWithFourAtATimeGiveFourLanesAndTheNote)
{
    makeFollow (4);
    connect();
    // Five tracks share three inputs, so it is the number of tracks that meets the limit of four,
    // not the number of inputs. The lanes keep the order of the report, and the one left out is
    // the last.
    report ({track ("Audio 1", "1"), track ("Audio 2", "1"), track ("Audio 3", "2"), track ("Audio 4", "2"),
             track ("Audio 5", "3")});

    EXPECT_EQ (laneNames().joinIntoString ("|"), "Audio 1|Audio 2|Audio 3|Audio 4");
    EXPECT_EQ (follow->followPlan().notes.joinIntoString ("|"),
               "5 tracks are armed in REAPER. HALVERIN monitors 4 at a time, so you don't hear Audio 5 here.");
    EXPECT_TRUE (follow->followPlan().moreThanMonitored);
}

TEST_F (FollowerEventsTest, ALinkThatFollowsOneTrackMonitorsOne)
{
    // The link's ability outweighs maxTracks. With two tracks armed the follower doesn't pick the
    // first but monitors neither, since it can't tell which one is meant.
    link->given.followsSeveralTracks = false;
    makeFollow (4);
    connect();
    report ({track ("A", "1"), track ("B", "2")});

    EXPECT_TRUE (laneNames().isEmpty());
    EXPECT_EQ (follow->followPlan().message, "2 tracks are armed in REAPER. HALVERIN monitors one track at a time, "
                                             "so Monitor is off. Arm only the track you record.");
}

TEST_F (FollowerEventsTest, ControlSurfaceDawsThatMuteTheRestPlayEveryArmedTrackUpToTheMost)
{
    // Logic Pro and Studio One with their mutes on quiet every armed track HALVERIN doesn't play,
    // so several play; without the mutes, or where nothing quiets the others, only one does.
    struct Case
    {
        const char* dawId;
        bool mutesTracks;
        int lanes[3]; // for one, two and five armed tracks, four at a time
    };
    // Reading a row: {1, 2, 4} means one armed track gives one lane, two give two, and five are
    // cut to the four allowed. {1, 0, 0} means that a second armed track already leaves no lane at
    // all.
    const Case cases[] = {
        {"logic", true, {1, 2, 4}},       {"studio-one", true, {1, 2, 4}}, {"logic", false, {1, 0, 0}},
        {"studio-one", false, {1, 0, 0}}, {"mackie", true, {1, 0, 0}},     {"cubase", true, {1, 0, 0}},
    };
    const int armedCounts[] = {1, 2, 5};

    for (const auto& c : cases)
    {
        ControllerDawLink::Options options;
        options.mutesTracks = c.mutesTracks;
        options.ptslOn = false;
        // The controller link is built just to be asked for its abilities. They are then given to
        // a scripted link that carries the events, so no control surface has to answer.
        const ControllerDawLink controller (*findControllerDaw (c.dawId), options);
        const auto abilities = controller.abilities();
        // Several play exactly where HALVERIN may press MUTE, and its words say it mutes them.
        EXPECT_EQ (controller.mayPressMutes(), c.lanes[1] == 2) << c.dawId;
        EXPECT_EQ (controller.programMutes(), c.lanes[1] == 2) << c.dawId;

        for (int a = 0; a < 3; ++a)
        {
            link = std::make_shared<ScriptedLink>();
            link->given = abilities;
            makeFollow (4);
            connect();

            std::vector<LiveTrack> tracks;
            // The inputs go round the four of the interface: track 4 sits on input 4 % 4 + 1 = 1
            // again. With five armed it is therefore the limit that leaves one out, not a missing
            // input.
            for (int t = 0; t < armedCounts[a]; ++t)
                tracks.push_back (track ("Audio " + juce::String (t + 1), juce::String (t % 4 + 1), true, t));
            report (tracks);

            EXPECT_EQ (laneNames().size(), c.lanes[a]) << c.dawId << (c.mutesTracks ? " muting" : "") << ", "
                                                       << armedCounts[a] << " armed: " << follow->followPlan().message;
            // Let go before the next round gives link a new object and builds another follower on
            // the same session.
            follow.reset();
        }
    }
}

TEST_F (FollowerEventsTest, TheLastDisarmWaitsForTheTimerUnlessTheOptionIsZero)
{
    makeFollow (4, 60);
    connect();
    report ({track ("Vox", "1")});
    ASSERT_EQ (laneNames().size(), 1);

    // Nothing armed: not applied yet; the timer lets go of the track.
    const int before = changes;
    // The hook's count is unchanged right after the report, which shows the empty plan is being
    // held back. It moves once the 60 ms are over and the message loop has run.
    report ({track ("Vox", "1", false)});
    EXPECT_EQ (changes, before);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return changes > before; }, 30000));
    EXPECT_TRUE (laneNames().isEmpty());
    EXPECT_TRUE (follow->followPlan().tracks.empty());

    // A report in between that arms again keeps the track.
    report ({track ("Vox", "1")});
    report ({track ("Vox", "1", false)});
    // The loop isn't run between these reports, so the wait begun by the disarm is still open when
    // the track is armed again, and it must not remove the lane afterwards.
    report ({track ("Vox", "1")});
    EXPECT_EQ (laneNames().joinIntoString ("|"), "Vox");

    // With no wait the empty plan applies at once.
    follow.reset();
    makeFollow (4, 0);
    connect();
    report ({track ("Vox", "1")});
    report ({track ("Vox", "1", false)});
    EXPECT_TRUE (laneNames().isEmpty());
}

TEST_F (FollowerEventsTest, ADisarmTakenWhileTheOldProjectsCopiesCloseStillWaitsForTheTimer)
{
    makeFollow (4, 60);
    connect();
    auto vox = track ("Vox", "1", false, 1);
    // Selected but not armed: the chain is read for the first song without a lane, which gives the
    // change of song something to close.
    vox.selected = true;
    report ({vox}, "/songs/a.rpp");
    clock.advance (300); // the selected track's chain is read
    vox.armed = true;
    report ({vox}, "/songs/a.rpp");
    ASSERT_EQ (laneNames().joinIntoString ("|"), "Vox");

    // The DAW saved the song as another file: closing the old file's copies runs their code,
    // whose own loop takes the DAW's next report, with nothing armed.
    std::function<void()> next = [&]
    {
        auto disarmed = vox;
        disarmed.armed = false;
        report ({disarmed}, "/songs/b.rpp");
    };
    session->onRowRemoving = [&] (int row)
    {
        // std::exchange empties next before it is called, so the report goes out once even if
        // closing calls the hook again. Calls for a row of 0 or more are passed over.
        if (auto call = row < 0 ? std::exchange (next, {}) : std::function<void()>())
            call();
    };
    const int before = changes;
    // This report still has Vox armed, and the one delivered inside it does not. When the outer
    // call resumes, the stored report has no armed tracks; the plan that follows from it is empty
    // and has to go through the wait like any other last disarm.
    report ({vox}, "/songs/b.rpp");

    ASSERT_TRUE (next == nullptr) << "the old project's windows closed";
    EXPECT_EQ (follow->lastArmReport().armedCount, 0);
    EXPECT_EQ (changes, before) << "the empty plan was applied at once";
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return changes > before; }, 30000));
    EXPECT_TRUE (follow->followPlan().tracks.empty());
}

TEST_F (FollowerEventsTest, FollowingOffEmptiesTheSessionsListAndTellsTheLink)
{
    makeFollow();
    connect();
    report ({track ("Vox", "1")});
    ASSERT_EQ (laneNames().size(), 1);

    // Everything below is checked without running the loop: unlike a last disarm, switching off
    // doesn't wait. The report is forgotten as well, so its armed track isn't left over for the
    // next time following goes on.
    follow->setFollowing (false);
    EXPECT_TRUE (laneNames().isEmpty());
    EXPECT_FALSE (session->engine().isPlaying());
    EXPECT_FALSE (link->running);
    EXPECT_GE (link->appStates, 1);
    EXPECT_EQ (follow->linkState(), LiveLinkState::off);
    EXPECT_FALSE (follow->lastArmReport().valid);
}

TEST_F (FollowerEventsTest, AChoiceMadeWhileTheCopiesCloseKeepsWhatItThenMonitors)
{
    // Following goes off, or another DAW is picked: letting the lanes go runs the copies' code,
    // whose own loop switches following on again (and the DAW answers with Vox armed), or picks
    // no DAW (and the input is switched on by hand).
    for (const bool dawPicked : {false, true})
    {
        SCOPED_TRACE (dawPicked ? "DAW picked" : "following off");
        link = std::make_shared<ScriptedLink>();
        makeFollow();
        connect();
        report ({track ("Vox", "1")});
        ASSERT_EQ (laneNames().joinIntoString ("|"), "Vox");

        bool again = false;
        session->onSessionChange = [&]
        {
            // Waits for the point inside the outer call where the lanes are gone. In the first
            // round it also waits until following is seen as off, because connect() before that
            // would be undone by a switch still on its way. again is set before the nested calls,
            // since they change the session and lead back into this hook.
            if (again || !laneNames().isEmpty() || (!dawPicked && session->followArmedTrack()))
                return;

            again = true;

            if (!dawPicked)
            {
                connect();
                report ({track ("Vox", "1")});
                return;
            }

            follow->useDaw ("none");
            follow->manualDawLink()->setArmed (true);
            // The manual link's lane comes by way of the message loop, so this loop runs inside
            // the outer useDaw() until the lane is there. A timeout isn't caught here but shows in
            // the lane names checked after the call.
            test::runMessageLoopUntil ([&] { return !laneNames().isEmpty(); }, 20000);
        };

        if (dawPicked)
            follow->useDaw ("live");
        else
            follow->setFollowing (false);

        // The hook refers to locals of this round and the session outlives them, so it has to go
        // before the round ends.
        session->onSessionChange = nullptr;
        ASSERT_TRUE (again);
        EXPECT_TRUE (session->followArmedTrack());
        EXPECT_TRUE (follow->activeLink().isRunning());
        EXPECT_EQ (follow->activeLink().dawId(), dawPicked ? "none" : "reaper");
        EXPECT_EQ (follow->linkState(), LiveLinkState::connected);
        EXPECT_EQ (laneNames().joinIntoString ("|"), dawPicked ? "Input 1" : "Vox") << "the later choice stands";
        // The result is dropped on purpose: the next line checks the same condition and reports
        // it.
        test::runMessageLoopUntil ([&] { return session->engine().isPlaying(); }, 2000);
        EXPECT_TRUE (session->engine().isPlaying());
        follow.reset();
    }
}

TEST_F (FollowerEventsTest, FollowingOffWhileTheInterfacesAreReadAgainLeavesTheLinkStopped)
{
    // The link is about to start (the program starts, following goes on, another DAW is picked):
    // the interfaces read again change the session, whose plug-in code switches following off
    // in its own loop.
    enum Road
    {
        // The three ways to a link that is about to start. In each of them following can be
        // switched off after the decision to start and before the start itself.
        programStarts,
        followingOn,
        dawPicked
    };

    for (const auto road : {programStarts, followingOn, dawPicked})
    {
        SCOPED_TRACE (road == programStarts ? "program starts" : road == followingOn ? "following on" : "DAW picked");
        link = std::make_shared<ScriptedLink>();
        makeFollow();
        // The road where following goes on must begin with it off, or setFollowing (true) would
        // change nothing. The other two need it on beforehand. The session is shared by the
        // rounds, so this is set each time.
        session->setFollowArmedTrack (road != followingOn);

        bool off = false;
        session->onSessionChange = [&]
        {
            // Aims at the gap where following is on and the link isn't running yet. For a picked
            // DAW these two conditions hold even before the pick, as the scripted link was never
            // started, so the reason of the project context is needed to show that the pick is
            // under way. Its double space is the empty name of the link for no DAW.
            if (!off && session->followArmedTrack() && !follow->activeLink().isRunning() &&
                (road != dawPicked || follow->projectContextReason() == "HALVERIN follows  now"))
            {
                off = true;
                follow->setFollowing (false);
            }
        };

        if (road == programStarts)
            follow->appStarted();
        else if (road == followingOn)
            follow->setFollowing (true);
        else
            follow->useDaw ("none");

        session->onSessionChange = nullptr;
        ASSERT_TRUE (off);
        EXPECT_FALSE (session->followArmedTrack());
        EXPECT_FALSE (follow->activeLink().isRunning()) << "the later switch stands";
        EXPECT_EQ (follow->linkState(), LiveLinkState::off);
        follow.reset();
    }
}

TEST_F (FollowerEventsTest, ADawPickedWhileFollowingGoesOnKeepsWhatItThenMonitors)
{
    // Following goes on: the switch kept changes the session, whose plug-in code picks no DAW in
    // its own loop, and the input is switched on by hand there.
    makeFollow();
    bool picked = false;
    session->onSessionChange = [&]
    {
        // Skips changes made before following is kept as on, and those caused by the pick itself.
        // Without the flag useDaw() would lead back here and pick again.
        if (picked || !session->followArmedTrack())
            return;

        picked = true;
        follow->useDaw ("none");
        follow->manualDawLink()->setArmed (true);
        test::runMessageLoopUntil ([&] { return !laneNames().isEmpty(); }, 20000);
    };
    // The whole pick happens inside this call, up to the lane for "Input 1". What is left of
    // setFollowing() afterwards must neither set the new link back to waiting nor start another
    // project context over the pick's.
    follow->setFollowing (true);
    session->onSessionChange = nullptr;

    ASSERT_TRUE (picked);
    EXPECT_EQ (follow->activeLink().dawId(), "none");
    EXPECT_TRUE (follow->activeLink().isRunning());
    EXPECT_EQ (follow->linkState(), LiveLinkState::connected) << "the link that answered stays connected";
    EXPECT_EQ (laneNames().joinIntoString ("|"), "Input 1") << "the later choice stands";
    EXPECT_EQ (follow->projectContextReason(), "HALVERIN follows  now") << "the pick's context stands";
}

TEST_F (FollowerEventsTest, DetachClearsEveryCallbackAndParameterFollowing)
{
    makeFollow();
    connect();
    EXPECT_TRUE (link->anyCallbackSet());

    // Picking another DAW is what detaches the scripted link. The test's own pointer keeps it
    // alive, so its callbacks and counters can be read afterwards.
    follow->useDaw ("none");
    EXPECT_FALSE (link->anyCallbackSet());
    EXPECT_EQ (link->followSwitchedOff, 1);
    EXPECT_FALSE (link->running);
    EXPECT_TRUE (laneNames().isEmpty());
    EXPECT_EQ (follow->projectContextReason(), "HALVERIN follows  now") << "the link for no DAW has no name";
}

TEST_F (FollowerEventsTest, OtherStatesForgetTheReportAndTheKeptTracks)
{
    makeFollow();
    connect();
    report ({track ("Vox", "1")});
    ASSERT_EQ (follow->keptTrackList().size(), 1u);

    // Set before the state is told, because the message of the plan quotes the other copy's name.
    link->otherName = "Studio PC";
    link->state (LiveLinkState::followsOtherCopy);
    EXPECT_FALSE (follow->lastArmReport().valid);
    EXPECT_TRUE (follow->keptTrackList().empty());
    EXPECT_TRUE (laneNames().isEmpty());
    EXPECT_EQ (follow->followPlan().message, "Another copy of HALVERIN (Studio PC) already follows REAPER, so nothing "
                                             "plays here. Quit it, and this one follows the track you arm.");
}

TEST_F (FollowerEventsTest, AReportAfterAnEndedProgramConnectsFirst)
{
    makeFollow();
    follow->appStarted();
    connect();
    // Taken after the connect, so the one context counted below can be put down to the return
    // alone.
    const int contexts = follow->projectContextCount();

    follow->dawProgramEnded();
    EXPECT_EQ (follow->linkState(), LiveLinkState::silent);
    EXPECT_EQ (link->resets, 1);

    // No state is told here: the report alone brings the link back from silent to connected. The
    // clock hasn't moved since appStarted(), so the first ten seconds, in which a first connection
    // starts no context, don't hold back one after a silence.
    report ({track ("Vox", "1")});
    EXPECT_EQ (follow->linkState(), LiveLinkState::connected);
    EXPECT_TRUE (follow->lastArmReport().valid) << "the report is stored after the state";
    EXPECT_EQ (follow->projectContextCount(), contexts + 1);
    EXPECT_EQ (follow->projectContextReason(), "REAPER connected");
    EXPECT_EQ (laneNames().joinIntoString ("|"), "Vox");
}

TEST_F (FollowerEventsTest, FollowingSwitchedOffWhileAnEndedProgramsSilenceRunsPluginCodeStaysOff)
{
    makeFollow();
    follow->appStarted();
    connect();
    report ({track ("Vox", "1")});
    ASSERT_EQ (laneNames().joinIntoString ("|"), "Vox");

    // Going silent lets the copy go; its code's own loop switches following off.
    std::function<void()> off = [&] { follow->setFollowing (false); };
    // Replaces the fixture's hook and so has to keep counting itself. The call is taken out of off
    // before it runs, because switching following off can reach this hook again.
    follow->changeHook = [&]
    {
        ++changes;
        if (auto call = std::exchange (off, {}))
            call();
    };
    // The switch-off happens in the middle of this call. When dawProgramEnded() resumes, it must
    // leave the state at off instead of silent and must not reset a link that is already stopped.
    follow->dawProgramEnded();
    ASSERT_TRUE (off == nullptr) << "the silence ran the copy's code";
    EXPECT_EQ (follow->linkState(), LiveLinkState::off);
    EXPECT_FALSE (link->isRunning());
    EXPECT_EQ (link->resets, 0) << "the stopped link has nothing to start over";

    // Following on again: the first report is the DAW's, not a return after the silence.
    follow->setFollowing (true);
    EXPECT_EQ (follow->linkState(), LiveLinkState::waiting);
    report ({track ("Vox", "1")});
    EXPECT_EQ (follow->linkState(), LiveLinkState::waiting) << "only the link tells it is connected";
}

TEST_F (FollowerEventsTest, AReportTakenWhileTheConnectOfAnEarlierOneRunsPluginCodeIsNotUndoneByIt)
{
    makeFollow();
    follow->appStarted();
    connect();
    report ({track ("Vox", "1")});
    follow->dawProgramEnded();

    // What the connect changes runs a plug-in's code, whose own loop takes the DAW's next report.
    std::function<void()> next = [&] { report ({track ("Bass", "2")}); };
    follow->changeHook = [&]
    {
        ++changes;
        if (auto call = std::exchange (next, {}))
            call();
    };
    // The order is: this report connects the silent link, the hook delivers the one for Bass,
    // which is stored and planned in full, and then this call resumes. By then its own tracks are
    // out of date and must be neither stored nor turned into lanes.
    report ({track ("Vox", "1")});

    ASSERT_TRUE (next == nullptr) << "the connect reached the change hook";
    EXPECT_EQ (follow->linkState(), LiveLinkState::connected);
    ASSERT_EQ (follow->lastArmReport().tracks.size(), 1u);
    EXPECT_EQ (follow->lastArmReport().tracks[0].name, "Bass") << "the earlier report was stored last";
    EXPECT_EQ (laneNames().joinIntoString ("|"), "Bass");
}

TEST_F (FollowerEventsTest, ConnectingStartsAProjectContextOnlyAfterTheFirstTenSeconds)
{
    struct Case
    {
        juce::uint32 waitMs;
        int newContexts;
    };
    // The limit itself counts as after: 9999 ms still belongs to the start of the program and adds
    // no context, 10000 ms adds one.
    const Case cases[] = {{0, 0}, {9999, 0}, {10000, 1}};

    for (const auto& c : cases)
    {
        makeFollow();
        follow->appStarted(); // "HALVERIN started"
        follow->setFollowing (true);
        // Read after following is on, so that a context begun by the switch isn't taken for one
        // begun by the connection.
        const int contexts = follow->projectContextCount();
        clock.advance (c.waitMs);
        link->state (LiveLinkState::connected);
        EXPECT_EQ (follow->projectContextCount(), contexts + c.newContexts) << c.waitMs;

        // Every later reconnection starts one.
        link->state (LiveLinkState::silent);
        link->state (LiveLinkState::connected);
        EXPECT_EQ (follow->projectContextCount(), contexts + c.newContexts + 1) << c.waitMs;
        follow.reset();
        // The session stays for the next round, where setFollowing (true) has to be a real change
        // again.
        session->setFollowArmedTrack (false);
    }
}

TEST_F (FollowerEventsTest, KeptTracksHoldTheLastSixtyFour)
{
    makeFollow();
    connect();

    std::vector<LiveTrack> tracks;
    // Seventy tracks are six more than are kept, so the oldest six, "Audio 1" to "Audio 6", drop
    // out and "Audio 7" becomes the front. None is armed: tracks are kept whether they are
    // monitored or not.
    for (int i = 0; i < 70; ++i)
        tracks.push_back (track ("Audio " + juce::String (i + 1), "1", false, i));
    report (tracks);

    const auto& kept = follow->keptTrackList();
    ASSERT_EQ (kept.size(), 64u);
    EXPECT_EQ (kept.front().name, "Audio 7");
    EXPECT_EQ (kept.back().name, "Audio 70");

    // A track of the same key is overwritten, not added.
    auto renamed = track ("Audio 70", "2", true, 69);
    report ({renamed});
    EXPECT_EQ (follow->keptTrackList().size(), 64u);
    EXPECT_TRUE (follow->keptTrackList().back().armed);
}

TEST_F (FollowerEventsTest, AMixChangeWithoutIdMatchesTracksWithoutIdAtItsIndex)
{
    makeFollow();
    connect();
    auto withId = track ("B", "1", false, 2);
    withId.id = "b";
    // A and B share index 2 and differ in that B has an id, while C has no id but another index. A
    // change for index 2 without an id may therefore reach A alone.
    report ({track ("A", "1", true, 2), withId, track ("C", "1", false, 3)});

    LiveMixChange change;
    change.index = 2;
    change.volume = 0.0;
    change.volumeText = "-inf dB";
    change.pan = -0.5;
    link->mixChanges ({change});

    // Taken by reference and read again after the second change, so this relies on mix changes
    // being written into the stored report in place.
    const auto& tracks = follow->lastArmReport().tracks;
    EXPECT_EQ (tracks[0].volumeText, "-inf dB");
    EXPECT_TRUE (tracks[0].volumeKnown);
    EXPECT_DOUBLE_EQ (tracks[0].pan, -0.5);
    EXPECT_EQ (tracks[1].volumeText, "") << "a track with an id is matched by id only";
    EXPECT_EQ (tracks[2].volumeText, "");
    EXPECT_EQ (follow->keptTrackList()[0].volumeText, "-inf dB");

    // The index is still 2, which A has too, but with an id given the index no longer counts: B
    // changes and A keeps "-inf dB".
    change.id = "b";
    change.volumeText = "-3 dB";
    link->mixChanges ({change});
    EXPECT_EQ (tracks[1].volumeText, "-3 dB");
    EXPECT_EQ (tracks[0].volumeText, "-inf dB");
}

TEST_F (FollowerEventsTest, AReportTakenWhileAMixChangeLetsAReturnGoKeepsItsVolume)
{
    makeFollow();
    connect();
    auto vox = track ("Vox", "1", true, 1);
    vox.id = "t1";
    vox.volumeKnown = true;
    vox.volumeText = "0 dB";
    LiveSend reverb;
    reverb.returnIndex = 0;
    reverb.returnName = "Reverb";
    reverb.amountText = "-6 dB";
    vox.sendsTold = true;
    vox.sends = {reverb};
    report ({vox});
    ASSERT_EQ (laneNames().joinIntoString ("|"), "Vox");
    // Names the Return by the same project, index, name and level as the send above: "-6 dB" is
    // the -6.0 here. The chain loaded for it holds a copy, so there is something to retire when
    // the send goes silent.
    const auto returnRef = returnTrackRef (juce::File ("/songs/take.rpp"), {0, "Reverb", -6.0});
    rig.chains.load (returnRef, {test::SessionRig::testGainCopy (*session, 1.0f)});
    ASSERT_NE (session->trackChains().findEntry (returnRef), nullptr);

    // The send goes silent, which lets the Return go: its copy's code runs a loop of its own,
    // in which the DAW's next report, with the track turned down, is taken.
    auto quieter = vox;
    quieter.volumeText = "-20 dB";
    quieter.sends[0].amountText = "-inf dB";
    session->onSlotsRetired = [&, done = false] (const auto&) mutable
    {
        // std::exchange gives back the old value, so the report goes out on the first call alone.
        // The flag lives in the lambda, which is why it is mutable.
        if (!std::exchange (done, true))
            report ({quieter});
    };
    LiveMixChange change;
    change.id = "t1";
    change.volumeText = "-6 dB";
    change.sendsGiven = true;
    auto silent = reverb;
    silent.amountText = "-inf dB";
    change.sends = {silent};
    // Three volumes meet here: 0 dB from the first report, -6 dB from this change, and -20 dB from
    // the report taken while the change lets the Return go. Once the change resumes, writing its
    // -6 dB to the report or the kept tracks would put back a value the DAW has already replaced.
    link->mixChanges ({change});

    EXPECT_EQ (session->trackChains().findEntry (returnRef), nullptr) << "the Return stayed";
    EXPECT_EQ (follow->lastArmReport().tracks[0].volumeText, "-20 dB");
    ASSERT_EQ (follow->keptTrackList().size(), 1u);
    EXPECT_EQ (follow->keptTrackList()[0].volumeText, "-20 dB") << "the older change was laid over the later report";
}

TEST_F (FollowerEventsTest, AGoodbyeLooksAgainAfterThirtyPointOneSeconds)
{
    makeFollow();
    link->goodbye (DawGoodbye::closing);
    // The condition is never true, so this runs the loop for the full 20 ms. What the goodbye
    // itself sets off is over before the count is taken, and a later rise belongs to the second
    // look.
    test::runMessageLoopUntil ([] { return false; }, 20);
    const int before = changes;

    // One millisecond short of 30100: the look is still pending although the window of 30000 ms
    // has closed. It comes 100 ms after the window, when dawClosingSoon() already says no.
    clock.advance (30099);
    EXPECT_EQ (clock.pendingCalls(), 1u);
    EXPECT_TRUE (follow->dawClosingSoon() == false) << "the window of 30000 ms is over";

    clock.advance (1);
    EXPECT_EQ (clock.pendingCalls(), 0u);
    // The clock has handed out its call, but the effect comes through the message loop, so the
    // change has to be waited for.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return changes > before; }));
}

TEST_F (FollowerEventsTest, NoDelayedCallActsAfterTheFollowerIsGone)
{
    makeFollow();
    link->goodbye (DawGoodbye::mayBeClosing);
    ASSERT_EQ (clock.pendingCalls(), 1u);
    follow.reset();

    // Well past the 30100 ms of the look, so the clock does run the call, now without a follower.
    // The loop runs afterwards too, in case the call has posted something on, and the hook's count
    // must still be 0.
    clock.advance (31000);
    EXPECT_EQ (clock.pendingCalls(), 0u);
    test::runMessageLoopFor (20);
    EXPECT_EQ (changes, 0);
}

TEST_F (FollowerEventsTest, AChangedTrackCountRereadsTheChainsWithoutIdAndAChangedListTheDryOnes)
{
    makeFollow();
    connect();
    auto& chains = session->trackChains();
    TrackRef byPlace, byId;
    byPlace.projectFile = byId.projectFile = juce::File ("/songs/take.rpp");
    byPlace.name = "Vox";
    byPlace.index = 1;
    byId.name = "Gtr";
    byId.index = 2;
    byId.id = "t2";
    // Entered as already read, so no project file is needed and a later request to read again can
    // be put down to the report. The two differ in what matters here: one is known by name and
    // index, the other by its id.
    chains.putReadChain (byPlace, TrackChain(), {}, false);
    chains.putReadChain (byId, TrackChain(), {}, false);

    const auto rereads = [&] (const TrackRef& ref)
    {
        // A wanted read may still be marked on the entry or may already have become the current
        // job, so both are looked at. The ref must have an entry, since the result of findEntry()
        // is used directly.
        const auto* job = chains.currentJob();
        return chains.findEntry (ref)->rereadWanted || (job != nullptr && isSameTrack (job->ref, ref));
    };
    // count and third vary apart from each other: the count is what the DAW tells, not the length
    // of the list, so 4 goes with three tracks. One changes the number of tracks, the other a
    // name.
    const auto tellList = [&] (int count, const juce::String& third)
    {
        LiveArmReport r;
        r.valid = 1;
        r.project = "/songs/take.rpp";
        r.mainTrackCount = count;
        r.tracks = {track ("Vox", "1", false, 1), track ("Gtr", "2", false, 2), track (third, "3", false, 3)};
        link->armReport (r);
    };

    tellList (3, "Bass");
    EXPECT_FALSE (rereads (byPlace)) << "the first list only sets what later ones are compared with";

    tellList (4, "Bass");
    // With another count a track known by its place may have moved, so its chain is in doubt. An
    // id still finds the same track, and that chain is left alone.
    EXPECT_TRUE (rereads (byPlace));
    EXPECT_FALSE (rereads (byId));

    // The same count with a renamed track: only a chain that played dry for its read is read again.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return chains.currentJob() == nullptr && !rereads (byPlace); }));
    // Set by hand to make this a chain that played dry. It is the one with an id, which shows that
    // the reason for the second reread is the dry chain and not a missing id.
    chains.entryFor (byId)->dryReason = "Gtr isn't Lead (no device in common).";
    tellList (4, "Keys");
    EXPECT_TRUE (rereads (byId));
    EXPECT_FALSE (rereads (byPlace));
}

TEST_F (FollowerEventsTest, AChangedTrackCountReadsAgainAChainRefusedAtItsOldPlace)
{
    makeFollow();
    connect();
    auto& chains = session->trackChains();
    TrackRef byPlace, byId;
    byPlace.projectFile = byId.projectFile = juce::File ("/songs/take.rpp");
    byPlace.name = "Vox";
    byPlace.index = 1;
    byId.name = "Gtr";
    byId.index = 2;
    byId.id = "t2";

    for (const auto& ref : {byPlace, byId})
    {
        chains.putReadChain (ref, TrackChain(), {}, false);
        auto* entry = chains.entryFor (ref);
        // Both are refused by hand with the same kind of message, so that the id is what decides
        // which of them gets another try.
        entry->state = TrackChainEntry::cannotCopy;
        entry->message = "take.rpp has more than one track named " + ref.name + ".";
    }

    const auto tellCount = [&] (int count)
    {
        LiveArmReport r;
        r.valid = 1;
        r.project = "/songs/take.rpp";
        r.mainTrackCount = count;
        r.tracks = {track ("Vox", "1", false, 1), track ("Gtr", "2", false, 2)};
        link->armReport (r);
    };

    tellCount (3);
    EXPECT_EQ (chains.findEntry (byPlace)->state, TrackChainEntry::cannotCopy) << "the first count sets the base";

    tellCount (4);
    const auto* refused = chains.findEntry (byPlace);
    // Asks just that the refusal is gone, because the chain may already be waiting or being read
    // at this point. The old message has to go with it, or it would describe a state that no
    // longer holds.
    EXPECT_NE (refused->state, TrackChainEntry::cannotCopy);
    EXPECT_TRUE (refused->message.isEmpty());
    EXPECT_EQ (chains.findEntry (byId)->state, TrackChainEntry::cannotCopy) << "a track known by its id stays";
}

TEST_F (FollowerEventsTest, AReportTakenWhileTheChainsAreReadAgainStandsOverTheEarlierOne)
{
    // A changed track count reads the chains without an id again; telling the session runs
    // plug-in code, whose own loop takes the DAW's next report at another tempo.
    makeFollow();
    connect();
    auto& chains = session->trackChains();
    TrackRef byPlace;
    byPlace.projectFile = juce::File ("/songs/take.rpp");
    byPlace.name = "Vox";
    byPlace.index = 1;
    chains.putReadChain (byPlace, TrackChain(), {}, false);

    const auto tellList = [&] (int count, double tempo)
    {
        LiveArmReport r;
        r.valid = 1;
        r.project = "/songs/take.rpp";
        r.mainTrackCount = count;
        r.tempo = tempo;
        r.tracks = {track ("Vox", "1", false, 1), track ("Gtr", "2", false, 2)};
        link->armReport (r);
    };
    // The first count has nothing to be compared with. It sets the base of 3, so that the 4 below
    // is a change and has the chains read again.
    tellList (3, 120.0);
    ASSERT_EQ (session->parameterFollower().tempo(), 120.0);

    std::function<void()> next = [&] { tellList (4, 90.0); };
    session->onSessionChange = [&]
    {
        if (auto call = std::exchange (next, {}))
            call();
    };
    // This report, at 100, is interrupted when the reread changes the session, and the one at 90
    // is handled in full inside it. Had the outer call gone on to pass its own tempo, the follower
    // of parameters would be left at 100 while the stored report says 90.
    tellList (4, 100.0);
    session->onSessionChange = nullptr;

    ASSERT_TRUE (next == nullptr) << "the chains were read again";
    EXPECT_EQ (follow->lastArmReport().tempo, 90.0);
    EXPECT_EQ (session->parameterFollower().tempo(), 90.0) << "the later report's tempo stands";
}

TEST_F (FollowerEventsTest, AReportTakenWhileADeviceSwitchRunsPluginCodeIsNotUndoneByTheEarlierOne)
{
    // Cubase's side tells the stock devices it also saves.
    link->given.followsParameters = true;
    link->given.tellsStoredDeviceValues = true;
    makeFollow();
    connect();
    auto& chains = session->trackChains();

    // Enters a track whose chain has one stock device, with the matching effect in its row. The id
    // is made from the name in the same way as in told() below, which is how the reports find
    // these entries.
    const auto put = [&] (const juce::String& name, int index)
    {
        TrackRef ref;
        ref.projectFile = juce::File ("/songs/take.rpp");
        ref.name = name;
        ref.index = index;
        ref.id = "id:" + name;
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = "CubaseDevice";
        device.name = "Compressor";
        TrackChain chain;
        chain.name = name;
        chain.devices = {device};
        const auto* mapping = findDawDeviceMapping ("CubaseDevice", "Compressor");
        EXPECT_NE (mapping, nullptr);
        ChainRow row;
        row.deviceName = row.text = "Compressor";
        row.ownEffect = std::make_shared<MonitorSlot> (std::make_unique<OwnEffectProcessor> (standInFromMapping (*mapping)),
                                                       "Compressor");
        std::vector<ChainRow> rows;
        rows.push_back (std::move (row));
        chains.putReadChain (ref, chain, std::move (rows), true);
        return ref;
    };
    const auto vox = put ("Vox", 1);
    const auto gtr = put ("Gtr", 2);

    // A report in which the Compressor of both tracks has the same switch, so that a mix of two
    // reports shows as two rows that differ.
    const auto told = [] (bool on)
    {
        LiveArmReport r;
        r.valid = 1;
        r.project = "/songs/take.rpp";
        for (const auto* name : {"Vox", "Gtr"})
        {
            auto t = track (name, "1", false, juce::String (name) == "Vox" ? 1 : 2);
            t.id = "id:" + juce::String (name);
            DawDeviceState device;
            device.name = "Compressor";
            device.on = on;
            t.devicesTold = true;
            t.devices = {device};
            r.tracks.push_back (t);
        }
        return r;
    };

    // The first row's switch runs a plug-in's code, whose own loop takes the DAW's next report.
    const auto inner = chains.onChanged;
    std::function<void()> next = [&] { link->armReport (told (true)); };
    chains.onChanged = [&, inner]
    {
        if (inner)
            inner();
        if (auto call = std::exchange (next, {}))
            call();
    };
    // Off is told first. Switching Vox's row fires the hook, and the nested report says on for
    // both rows. If this call then went on to its second track, Gtr would end up off while Vox is
    // on, which is why both rows are checked.
    link->armReport (told (false));
    chains.onChanged = inner;

    ASSERT_TRUE (next == nullptr) << "a row switched";
    EXPECT_EQ (chains.entryFor (vox)->rows[0].dawDeviceOn, true);
    EXPECT_EQ (chains.entryFor (gtr)->rows[0].dawDeviceOn, true) << "the earlier report switched it back";
    EXPECT_TRUE (follow->lastArmReport().tracks[1].devices[0].on);
}
