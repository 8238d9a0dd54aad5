/*
 * Drives the follower, a DAW link and a session together: following switched on and off, one DAW
 * exchanged for another, reports taken in, goodbyes timed, and settings saved. Many tests pass in
 * a recording link and call its callbacks directly, so a state change has taken effect when the
 * call returns; the link for no DAW posts its reports, so those tests run the message loop until
 * they arrive. Some tests call the follower again from inside one of its own calls and expect the
 * later choice to stand. The follower holds on to the session, so a test makes the session first
 * and lets it go last.
 */
#include "app/base/JsonParser.h"
#include "app/base/OwnStoreWriter.h"
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A link the test drives: it counts what the follower asks and reports when told to.
struct RecordingLink : DawLink
{
    // A link handed in stands for this DAW, while the session's stored choice stays at its own
    // default until a switch is made.
    juce::String id = "reaper";
    bool running = false;
    int starts = 0, stops = 0, resets = 0, appStates = 0;

    juce::String dawId() const override { return id; }
    juce::String dawName() const override { return "REAPER"; }
    LinkAbilities abilities() const override { return {}; }
    void start() override
    {
        // Counts changes from stopped to running, not calls: a start on a running link leaves the
        // number as it is. stop() counts the same way.
        if (!running)
            ++starts;
        running = true;
    }
    void stop() override
    {
        if (running)
            ++stops;
        running = false;
    }
    bool isRunning() const override { return running; }
    size_t lastMonitored = 0;
    // Run once as the follower tells what it monitors, as a plug-in's own loop runs posted calls
    // while the copies close.
    std::function<void()> whileTold;
    void tellAppState (std::vector<LinkTrack> monitored, std::vector<LinkTrack>, juce::StringArray) override
    {
        ++appStates;
        lastMonitored = monitored.size();

        // The function is taken out before it is called. It calls the follower, which may tell the
        // app state again from inside; left in place, it would then run again and again without
        // end. The monitored count is stored first, so a nested tell leaves its own newer count
        // behind.
        if (auto call = std::exchange (whileTold, {}))
            call();
    }
    void reset() override { ++resets; }

    // True while at least one callback is still set. A link that has been let go must give false,
    // or something it posts late could still reach a follower.
    bool anyCallbackSet() const
    {
        return armReport || state || mixChanges || info || paramChanges || paramAnswer || chunkAnswer ||
               scriptRestarted || goodbye;
    }
};

struct TolvenFollowTest : ::testing::Test
{
    // Members are built in this order and destroyed in reverse: the folder and settings file come
    // from the home, which therefore has to be first and goes last.
    test::TemporaryHome home;
    juce::File folder = home.dataFolder();
    juce::File settingsFile = folder.getChildFile (TolvenSession::settingsFileName);
    // Milliseconds as the follower sees them. Tests add to this instead of waiting, so limits of
    // ten and thirty seconds are checked to the millisecond.
    juce::uint32 clock = 1000;

    // For tests that start from stored settings: call it before making the session that should
    // load them.
    void writeSettings (const juce::String& text) const
    {
        folder.createDirectory();
        settingsFile.replaceWithText (text);
    }

    juce::var savedSettings() const
    {
        // Settings are written in the background; without this wait the file could still hold the
        // text from before the change.
        OwnStoreWriter::shared().waitForWrites();
        return parseJson (settingsFile.loadFileAsString());
    }

    std::unique_ptr<TolvenSession> makeSession() const
    {
        TolvenSession::Setup setup;
        setup.dataFolder = folder;
        // An empty list, so the result doesn't depend on the audio interfaces of the machine that
        // runs the tests.
        setup.listInterfaces = [] { return std::vector<DeviceInfo>(); };
        return std::make_unique<TolvenSession> (std::move (setup));
    }

    // An empty link leaves the follower to make its own. The clock lambda holds the fixture's
    // address, so a follower made with these options must not outlive the fixture.
    TolvenFollow::Options options (std::shared_ptr<DawLink> link = {})
    {
        TolvenFollow::Options o;
        o.givenLink = std::move (link);
        o.clockMs = [this] { return clock; };
        return o;
    }
};
} // namespace

TEST_F (TolvenFollowTest, FirstLinkIsTheStoredDawOnlyWhenAskedAndStartsOnlyWithTheApp)
{
    writeSettings (R"({"dawLink": "none", "followArmedTrack": true})");
    auto session = makeSession();

    {
        // The file says "none", yet Live is the link here because the options don't ask for the
        // stored DAW.
        TolvenFollow follow (*session, options());
        EXPECT_EQ (follow.activeLink().dawId(), "live");
        EXPECT_EQ (follow.manualDawLink(), nullptr);
    }

    auto o = options();
    o.useStoredDaw = true;
    TolvenFollow follow (*session, o);
    ASSERT_NE (follow.manualDawLink(), nullptr);
    // Following is on in the settings, but making the follower starts nothing; that waits for
    // appStarted().
    EXPECT_FALSE (follow.activeLink().isRunning());
    EXPECT_EQ (follow.linkState(), LiveLinkState::off);

    follow.appStarted();
    EXPECT_TRUE (follow.activeLink().isRunning());
    EXPECT_EQ (follow.linkState(), LiveLinkState::waiting);

    // The link for no DAW reports what the user chose: connected, one unarmed input.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.lastArmReport().valid; }));
    EXPECT_EQ (follow.linkState(), LiveLinkState::connected);
    EXPECT_EQ (follow.lastArmReport().armedCount, 0);

    // Arming reaches the follower as a posted report, so the count is waited for rather than read
    // at once.
    follow.manualDawLink()->setArmed (true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.lastArmReport().armedCount == 1; }));
}

TEST_F (TolvenFollowTest, NoDawInputIsMonitoredAgainOnceFollowingComesBack)
{
    writeSettings (R"({"dawLink": "none", "followArmedTrack": true})");
    auto session = makeSession();
    auto o = options();
    o.useStoredDaw = true;
    TolvenFollow follow (*session, o);
    follow.appStarted();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.linkState() == LiveLinkState::connected; }));

    follow.setFollowing (false);
    EXPECT_EQ (follow.linkState(), LiveLinkState::off);
    follow.setFollowing (true);

    // The link tells its one input afresh; the follower must take it as connected again, or the
    // armed input waits for a DAW that never comes.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.lastArmReport().valid; }));
    // Lets calls that are still queued run as well, so the state is checked once things have
    // settled and not just at the first valid report.
    test::runMessageLoopFor (20);
    EXPECT_EQ (follow.linkState(), LiveLinkState::connected);

    // Arming again shows that reports still get through after the pause, not just that the state
    // reads connected.
    follow.manualDawLink()->setArmed (true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.lastArmReport().armedCount == 1; }));
    EXPECT_FALSE (follow.followPlan().message.startsWith ("Waiting")) << follow.followPlan().message;
}

TEST_F (TolvenFollowTest, NoDawLinkTakesTheSessionsInput)
{
    writeSettings (R"({"dawLink": "none", "input": 2, "stereoInput": true})");
    auto session = makeSession();
    auto o = options();
    o.useStoredDaw = true;
    TolvenFollow follow (*session, o);

    ASSERT_NE (follow.manualDawLink(), nullptr);
    EXPECT_EQ (follow.manualDawLink()->chosenInput(), 2);
    EXPECT_TRUE (follow.manualDawLink()->isInputPair());
    // Inputs count from 0 in the settings and from 1 in names: input 2 as a pair covers 2 and 3,
    // shown as "Inputs 3 + 4".
    EXPECT_EQ (follow.manualDawLink()->makeReport().tracks[0].name, "Inputs 3 + 4");
}

TEST_F (TolvenFollowTest, TheSupportReportNamesNoDawForTheLinkForNoDaw)
{
    writeSettings (R"({"dawLink": "none"})");
    auto session = makeSession();
    auto o = options();
    o.useStoredDaw = true;
    TolvenFollow follow (*session, o);
    ASSERT_NE (follow.manualDawLink(), nullptr);

    // The link for no DAW has no name of its own: the report says so rather than leave a gap.
    EXPECT_EQ (session->statusFacts().dawLinkLines[0], "link: no DAW (none)");

    // The facts are fetched anew after the switch, so the line has to come from the link that is
    // active now.
    follow.useDaw ("live");
    EXPECT_EQ (session->statusFacts().dawLinkLines[0], "link: Live (live)");
}

TEST_F (TolvenFollowTest, FollowingFollowsTheSettingAndIsSaved)
{
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));
    follow.appStarted();
    EXPECT_EQ (link->starts, 0) << "following is off by default";

    follow.setFollowing (true);
    // The app has already started, so switching following on starts the link at once.
    EXPECT_EQ (link->starts, 1);
    EXPECT_EQ (follow.linkState(), LiveLinkState::waiting);
    EXPECT_TRUE (session->followArmedTrack());
    EXPECT_TRUE ((bool)savedSettings()["followArmedTrack"]);

    // The same value again must not start the link twice or disturb its state.
    follow.setFollowing (true);
    EXPECT_EQ (link->starts, 1);

    link->state (LiveLinkState::connected);
    EXPECT_EQ (follow.linkState(), LiveLinkState::connected);

    // Remembers the number instead of expecting a fixed one: how often the link was told before
    // doesn't matter, only that switching off tells it once more or oftener.
    const auto toldBefore = link->appStates;
    follow.setFollowing (false);
    EXPECT_EQ (link->stops, 1);
    EXPECT_GT (link->appStates, toldBefore) << "the link hears that nothing is monitored";
    // An empty list of monitored tracks has to reach the link, or it would go on treating the last
    // ones as monitored.
    EXPECT_EQ (link->lastMonitored, 0u);
    EXPECT_EQ (follow.linkState(), LiveLinkState::off);
    EXPECT_FALSE ((bool)savedSettings()["followArmedTrack"]);

    // Off twice: the second call changes nothing.
    const auto toldAfter = link->appStates;
    follow.setFollowing (false);
    EXPECT_EQ (link->stops, 1);
    EXPECT_EQ (link->appStates, toldAfter);
}

TEST_F (TolvenFollowTest, ALaterSwitchMadeWhileTheCopiesCloseStands)
{
    // Following switched on again while switching it off closes the copies.
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));
    follow.setFollowing (true);
    // Runs in the middle of the setFollowing (false) below. The inner call finishes first; when
    // the outer one resumes it must notice that and not finish switching off.
    link->whileTold = [&] { follow.setFollowing (true); };
    follow.setFollowing (false);
    EXPECT_TRUE (session->followArmedTrack());
    EXPECT_TRUE (link->isRunning());
    EXPECT_EQ (follow.linkState(), LiveLinkState::waiting);

    // Another DAW picked while the switch to the first closes the copies.
    link->whileTold = [&] { follow.useDaw ("cubase"); };
    // The inner switch to "cubase" ends before this one does. If the outer switch simply carried
    // on, it would put "none" over the newer choice in both the follower and the session.
    follow.useDaw ("none");
    EXPECT_EQ (follow.activeLink().dawId(), "cubase");
    EXPECT_EQ (follow.manualDawLink(), nullptr);
    EXPECT_EQ (session->dawLink(), "cubase");
    // Counted over both halves of the test: the link is stopped once in all, although a switch off
    // and a change of DAW both went through it.
    EXPECT_EQ (link->stops, 1);
}

TEST_F (TolvenFollowTest, ADawPickedWhileTheSwitchClosesTheWindowsStands)
{
    // The switch lets the selected chain go, and its windows close (plug-in code) meanwhile.
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));
    follow.setFollowing (true);
    ArmedTrack vocal;
    vocal.track.name = "Vocal";
    vocal.track.id = "id:Vocal";
    session->setArmedTracks ({vocal});

    // A std::function rather than a plain lambda, so that it can be emptied after its one run and
    // compared with nullptr below.
    std::function<void()> whileClosing = [&] { follow.useDaw ("cubase"); };
    session->onRowRemoving = [&] (int row)
    {
        // Acts on a negative row only, and just the first time: useDaw() can bring the session
        // back here, and a hook still filled would then pick the DAW again.
        if (auto call = row < 0 ? std::exchange (whileClosing, {}) : std::function<void()>())
            call();
    };
    follow.useDaw ("none");
    EXPECT_TRUE (whileClosing == nullptr) << "the windows closed";
    EXPECT_EQ (follow.activeLink().dawId(), "cubase");
    EXPECT_EQ (session->dawLink(), "cubase");
    // Following stayed on throughout, so the link that won is started and waits for its DAW.
    EXPECT_EQ (follow.linkState(), LiveLinkState::waiting);
}

TEST_F (TolvenFollowTest, AReportWhoseConnectPicksAnotherDawIsNotTheNewDawsReport)
{
    // The first report after the DAW's program ended tells connected first; what that changes
    // runs plug-in code, whose own loop picks another DAW.
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));
    follow.setFollowing (true);
    link->state (LiveLinkState::connected);
    follow.dawProgramEnded();
    // The state has to have left connected here, or the report below would bring no connect and
    // the nested switch would never run.
    ASSERT_EQ (follow.linkState(), LiveLinkState::silent);

    LiveArmReport report;
    report.valid = 1;
    LiveTrack vocal;
    vocal.name = "Vocal";
    vocal.id = "id:Vocal";
    vocal.armed = true;
    report.tracks = {vocal};
    report.armedCount = 1;
    report.audioTrackCount = 1;

    link->whileTold = [&] { follow.useDaw ("none"); };
    // Calls a copy. The nested switch clears the old link's callbacks while this one is still
    // running, and clearing a std::function during its own call would destroy what it is
    // executing.
    const auto armReport = link->armReport;
    armReport (report);
    ASSERT_TRUE (link->whileTold == nullptr) << "the connect told what plays";
    EXPECT_EQ (follow.activeLink().dawId(), "none");
    // The outer call still holds the old DAW's report when the nested switch returns. Storing it
    // then would show "Vocal" as a track of a link that never told it.
    EXPECT_TRUE (follow.lastArmReport().tracks.empty()) << "REAPER's tracks are no tracks of the new link";
    EXPECT_TRUE (follow.keptTrackList().empty());
}

TEST_F (TolvenFollowTest, PlayingInstrumentTracksIsSaved)
{
    auto session = makeSession();
    TolvenFollow follow (*session, options());

    follow.setPlayInstrumentTracks (true);
    EXPECT_TRUE (session->playInstrumentTracks());
    EXPECT_TRUE ((bool)savedSettings()["playInstrumentTracks"]);

    follow.setPlayInstrumentTracks (false);
    EXPECT_FALSE ((bool)savedSettings()["playInstrumentTracks"]);
}

TEST_F (TolvenFollowTest, UnknownOrSameDawChangesNothing)
{
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));
    follow.setFollowing (true);

    // The first is the id of the link already active; the others aren't ids at all. Ids are
    // matched exactly: "Logic" is not "logic", and Live goes by "live".
    for (const auto* id : {"reaper", "Logic", "", "ableton"})
    {
        follow.useDaw (id);
        // Compares addresses, since a new link made for the same DAW would have the same id.
        EXPECT_EQ (&follow.activeLink(), link.get()) << id;
    }

    EXPECT_EQ (link->stops, 0);
    EXPECT_TRUE (link->anyCallbackSet());
    // Neither the refused ids nor the link handed in may change the stored choice.
    EXPECT_EQ (session->dawLink(), "live");
}

TEST_F (TolvenFollowTest, SwitchingDawStopsAndLetsGoOfTheOldLink)
{
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));
    follow.setFollowing (true);
    link->state (LiveLinkState::connected);

    follow.useDaw ("none");
    EXPECT_EQ (link->stops, 1);
    // The test still holds the old link, so the link lives on after the switch and could call
    // back; cleared callbacks are what cuts it off.
    EXPECT_FALSE (link->anyCallbackSet()) << "what the old link posts later reaches nobody";
    ASSERT_NE (follow.manualDawLink(), nullptr);
    EXPECT_TRUE (follow.activeLink().isRunning());
    EXPECT_EQ (follow.linkState(), LiveLinkState::waiting);
    EXPECT_EQ (session->dawLink(), "none");
    EXPECT_EQ (savedSettings()["dawLink"].toString(), "none");
    EXPECT_FALSE (follow.recentlyConnected() && follow.linkState() == LiveLinkState::connected);

    // Lets the link for no DAW connect first, so that the next switch has a connected state and a
    // report to clear away.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.linkState() == LiveLinkState::connected; }));

    follow.useDaw ("cubase");
    EXPECT_EQ (follow.manualDawLink(), nullptr);
    EXPECT_EQ (follow.activeLink().dawId(), "cubase");
    EXPECT_EQ (follow.dawWords().dawName, "Cubase");
    EXPECT_EQ (follow.linkState(), LiveLinkState::waiting);
    // A report left over from the former link would pass its tracks off as the new DAW's.
    EXPECT_FALSE (follow.lastArmReport().valid);
    EXPECT_EQ (session->dawLink(), "cubase");

    // With following off the new link is made but not started.
    follow.setFollowing (false);
    follow.useDaw ("live");
    EXPECT_FALSE (follow.activeLink().isRunning());
    EXPECT_EQ (follow.linkState(), LiveLinkState::off);
}

TEST_F (TolvenFollowTest, GoodbyeHoldsForThirtySecondsUnlessCancelled)
{
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));

    link->goodbye (DawGoodbye::closing);
    EXPECT_TRUE (follow.dawClosingSoon());
    EXPECT_FALSE (follow.dawMayBeClosingSoon());
    // The goodbye came at 1000, so at 30999 it still holds and one millisecond later, at 31000, it
    // is over.
    clock += 29999;
    EXPECT_TRUE (follow.dawClosingSoon());
    clock += 1;
    EXPECT_FALSE (follow.dawClosingSoon());

    follow.dawSaysGoodbye (DawGoodbye::mayBeClosing);
    EXPECT_TRUE (follow.dawMayBeClosingSoon());
    // The two kinds exclude each other: the later goodbye takes the place of the earlier one
    // instead of adding to it.
    EXPECT_FALSE (follow.dawClosingSoon());
    follow.dawSaysGoodbye (DawGoodbye::cancelled);
    EXPECT_FALSE (follow.dawMayBeClosingSoon());

    follow.dawSaysGoodbye (DawGoodbye::closing);
    // The clock hasn't moved since the goodbye, so it is the end of the program that clears it,
    // not the time running out.
    follow.dawProgramEnded();
    EXPECT_FALSE (follow.dawClosingSoon());
}

TEST_F (TolvenFollowTest, RecentlyConnectedLastsJustUnderTenSeconds)
{
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));
    EXPECT_FALSE (follow.recentlyConnected());

    link->state (LiveLinkState::connected);
    // Fifty seconds spent connected still count as recent: the ten seconds run from when the link
    // leaves that state, not from when it entered it.
    clock += 50000;
    EXPECT_TRUE (follow.recentlyConnected()) << "connected now";

    link->state (LiveLinkState::silent);
    // The link fell silent at 51000. At 60999 that is recent, at 61000 no longer.
    clock += 9999;
    EXPECT_TRUE (follow.recentlyConnected());
    clock += 1;
    EXPECT_FALSE (follow.recentlyConnected());

    link->state (LiveLinkState::followsOtherCopy);
    // The ten seconds are already over, so this state must count by itself, without any time
    // limit.
    EXPECT_TRUE (follow.recentlyConnected());
}

TEST_F (TolvenFollowTest, EndedDawProgramMakesAConnectedLinkSilentAndStartOver)
{
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    TolvenFollow follow (*session, options (link));

    follow.dawProgramEnded();
    // Resetting is for a link that was connected; one that never was has nothing to start over.
    EXPECT_EQ (link->resets, 0) << "nothing was connected";

    link->state (LiveLinkState::connected);
    follow.dawProgramEnded();
    EXPECT_EQ (follow.linkState(), LiveLinkState::silent);
    // The follower goes silent and resets the link in one step, without waiting for the link to
    // notice.
    EXPECT_EQ (link->resets, 1);
}

TEST_F (TolvenFollowTest, WordsForTheDaw)
{
    auto session = makeSession();
    TolvenFollow follow (*session, options());

    struct Case
    {
        const char* id;
        const char* name;
        const char* projectWord;
        bool isLive;
        bool namesByStrip;
        bool programMutes; // with the mutes on, as they start
    };

    // Logic Pro and Studio One mute the other armed tracks themselves, and Bitwig Studio's script
    // the played one; Cubase and Pro Tools do it through their own sides only, FL Studio once its
    // script answers.
    const Case cases[] = {
        {"live", "Live", "Set", true, false, false},
        {"logic", "Logic Pro", "project", false, true, true},
        {"cubase", "Cubase", "project", false, true, false},
        {"studio-one", "Studio Pro", "song", false, true, true},
        {"pro-tools", "Pro Tools", "project", false, true, false},
        {"mackie", "your DAW", "project", false, true, false},
        {"fl-studio", "FL Studio", "project", false, true, false},
        {"reaper", "REAPER", "project", false, false, false},
        {"bitwig", "Bitwig Studio", "project", false, true, true},
        {"none", "your DAW", "project", false, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // One follower goes through all the rows, so each set of words has to come from the link
        // just chosen and nothing may stay from the row before. The first row names the DAW that
        // is already active.
        follow.useDaw (c.id);
        const auto words = follow.dawWords();
        EXPECT_EQ (words.isLive, c.isLive);
        EXPECT_EQ (words.dawName, c.name);
        EXPECT_EQ (words.projectWord, c.projectWord);
        EXPECT_EQ (words.namesByStrip, c.namesByStrip);
        EXPECT_EQ (words.programMutes, c.programMutes);
    }

    // Without its mutes Logic Pro leaves the other tracks alone.
    session->setControllerMutesTracks ("logic", false);
    // The loop ended on "none", so this is a real switch and the link is made anew, after the
    // setting was changed.
    follow.useDaw ("logic");
    follow.applyControllerSettings();
    EXPECT_FALSE (follow.dawWords().programMutes);
}

TEST_F (TolvenFollowTest, TheInterfacesAreReadAgainWhenTheDawConnectsWhereTheSetupAsks)
{
    for (const bool asks : {false, true})
    {
        SCOPED_TRACE (asks);
        // Shared with the lambda, which is moved into the session; both go on counting in the same
        // place however long each lives.
        auto reads = std::make_shared<int> (0);
        TolvenSession::Setup setup;
        setup.dataFolder = folder;
        setup.readInterfacesOnConnect = asks;
        setup.listInterfaces = [reads]
        {
            ++*reads;
            return std::vector<DeviceInfo>();
        };
        // Made here rather than with makeSession(), which neither counts reads nor sets the option
        // under test.
        TolvenSession session (std::move (setup));
        auto link = std::make_shared<RecordingLink>();
        TolvenFollow follow (session, options (link));
        follow.setFollowing (true);

        // Making the session and switching following on may read the interfaces too, so only reads
        // after this point are compared.
        const auto before = *reads;
        link->state (LiveLinkState::connected);
        EXPECT_EQ (*reads - before, asks ? 1 : 0);
        // The state was connected already. A link that repeats it must not cause a new read each
        // time.
        link->state (LiveLinkState::connected);
        EXPECT_EQ (*reads - before, asks ? 1 : 0) << "only when the link comes to connected";
    }
}

TEST_F (TolvenFollowTest, JoinWithAnd)
{
    struct Case
    {
        juce::StringArray names;
        const char* joined;
    };

    const Case cases[] = {
        {{}, ""},
        {{"Logic Pro"}, "Logic Pro"},
        {{"Logic Pro", "Cubase"}, "Logic Pro and Cubase"},
        {{"Logic Pro", "Cubase", "Pro Tools"}, "Logic Pro, Cubase and Pro Tools"},
    };

    // The last two names are joined by "and" without a comma before it; an empty list gives an
    // empty text, not a stray "and".
    for (const auto& c : cases)
        EXPECT_EQ (TolvenFollow::joinWithAnd (c.names), c.joined);
}

TEST_F (TolvenFollowTest, NothingReachesTheFollowerOnceItIsGone)
{
    auto session = makeSession();
    auto link = std::make_shared<RecordingLink>();
    // Has to be on disk before manualSession is made below, as its follower takes the stored DAW
    // and needs following to be on.
    writeSettings (R"({"dawLink": "none", "followArmedTrack": true})");

    {
        auto manualSession = makeSession();
        auto o = options();
        o.useStoredDaw = true;
        // Held by pointer so that the test picks the moment the follower goes, while the session
        // and the queued calls are still there.
        auto follow = std::make_unique<TolvenFollow> (*manualSession, o);
        follow->appStarted();
        // Leaves a report in the message queue. The loop doesn't run before the follower is gone,
        // so the report is certain to arrive too late.
        follow->manualDawLink()->setArmed (true);
        follow->dawSaysGoodbye (DawGoodbye::closing);
        manualSession->changed(); // an update is pending
        follow.reset();

        // The queued report, the pending update and the session's changes find no follower.
        manualSession->changed();
        // An empty callback shows that the follower took itself out of the session, which lives
        // longer and would otherwise call a destroyed object.
        EXPECT_FALSE (static_cast<bool> (manualSession->onFollowChange));
        // Gives the queued calls time to run. One that still held the follower would touch freed
        // memory here, inside the test that caused it.
        test::runMessageLoopFor (50);
    }

    {
        auto follow = std::make_unique<TolvenFollow> (*session, options (link));
        follow->setFollowing (true);
        follow.reset();
        // The test shares ownership of the link, so the link can still be looked at after the
        // follower has let go of it.
        EXPECT_FALSE (link->anyCallbackSet());
        EXPECT_FALSE (link->running) << "the link stops with the follower";
        EXPECT_FALSE (static_cast<bool> (session->onFollowChange));
    }
}

namespace
{
// A link that learns to read chains while it runs, as the Pro Tools side does once Pro Tools'
// scripting answers beside HUI.
struct LearningLink : RecordingLink
{
    LinkAbilities given;
    // Atomic so that the reader may run on another thread than the test, and shared so that the
    // count stays valid even if a reader outlives the link.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>> (0);

    LinkAbilities abilities() const override { return given; }
    std::function<ChainHandOver (const TrackRef&)> chainReader() override
    {
        // Captures a copy of the shared pointer and not this, so the function handed out doesn't
        // depend on the link's lifetime.
        return [reads = reads] (const TrackRef& ref)
        {
            reads->fetch_add (1, std::memory_order_relaxed);
            ChainHandOver handOver;
            handOver.chain.name = ref.name;
            return handOver;
        };
    }
};
} // namespace

TEST_F (TolvenFollowTest, ALinkThatLearnsToReadChainsIsTheSessionsChainReaderFromThen)
{
    auto session = makeSession();
    auto link = std::make_shared<LearningLink>();
    link->given.tellsArmedTracks = true;
    link->given.nameLength = 4;
    TolvenFollow follow (*session, options (link));
    follow.setFollowing (true);
    link->state (LiveLinkState::connected);
    // The starting point: the session must not take the link for a chain reader before the link
    // says so.
    EXPECT_FALSE (session->linkAbilities().readsChains);

    // Changes only what the link would answer if asked. Nobody is told, so the session is checked
    // after the next report, which gives the follower a reason to look again.
    link->given.readsChains = true;
    link->given.knowsProjectFile = true;
    // 0 means no limit on names, where 4 meant that they came cut to four characters.
    link->given.nameLength = 0;

    LiveArmReport report;
    report.valid = 1;
    report.project = home.home().getChildFile ("Song/Song.ptx").getFullPathName();
    LiveTrack vocal;
    vocal.name = "Vocal";
    vocal.id = "pt:t1";
    vocal.armed = true;
    report.tracks.push_back (vocal);
    report.armedCount = 1;
    link->armReport (report);

    EXPECT_TRUE (session->linkAbilities().readsChains);
    EXPECT_EQ (session->linkAbilities().nameLength, 0) << "whole names from then on";
    // Separate from the ability checked above: this asks the session whether it now does the
    // reading.
    EXPECT_TRUE (session->readsChainsItself());

    TrackRef ref;
    ref.projectFile = juce::File (report.project);
    // The project, name and id are those of the reported track, so the entry stands for the track
    // the link has just told.
    ref.name = "Vocal";
    ref.id = "pt:t1";
    session->trackChains().ensureEntry (ref, true);
    // Making the entry doesn't read the chain on the spot, so the loop runs until the link's
    // counter leaves 0 or the limit is reached.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return link->reads->load (std::memory_order_relaxed) > 0; }, 20000))
        << "the chain model asks the link";
}
