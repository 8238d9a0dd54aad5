/*
 * Drives a TolvenSession through a test rig and checks when arming tracks, choosing devices,
 * failures, sleep and idle time open or close its engine. The usual path is that the fixture fills
 * the rig's interface list and builds a session, the test arms lanes, something changes, and the
 * session's state is read back. The rig lives for a whole test, so a loop that builds several
 * sessions shares one log and one source between its rounds. Waits run either on the rig's clock,
 * moved by hand, or on a real message loop that the test pumps. Several tests call back into the
 * session from inside a device's prepare or reset, and there the later call has to win over the
 * one it interrupted.
 */
#include "tests/engine/EngineTestBench.h"
#include "tests/session/SessionRig.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::audioLane;
using test::device;
using test::midiLane;
using test::outputOnly;

namespace
{
// GoogleTest builds a new fixture for each test and destroys it after the test body, so sessions
// held in local variables end before the rig they use.
struct MonitorOnOffTest : ::testing::Test
{
    test::SessionRig rig;

    // Fills the shared list before the session is built, so the session finds its interfaces from
    // the start. Tests may change the same list later through rig.list.
    std::unique_ptr<TolvenSession> make (std::vector<DeviceInfo> list, TolvenSession::Setup s = {})
    {
        *rig.list = std::move (list);
        // Without a makeSource the whole setup is replaced, not just that field, so other values
        // set in it would be lost. A test that needs its own values starts from rig.sourceSetup()
        // and changes that.
        if (!s.makeSource)
            s = rig.sourceSetup();
        return std::make_unique<TolvenSession> (std::move (s));
    }
};
} // namespace

TEST_F (MonitorOnOffTest, ArmedTracksWithLoadedChainsOpenTheInterfaceForAllInputs)
{
    auto session = make ({device ("Babyface")});
    rig.arm (*session, {test::loadingLane ("Vocal")});
    EXPECT_FALSE (session->engine().isPlaying()) << "nothing opens while the chain loads";

    rig.chains.load ("Vocal"); // the chain model re-plans once a chain has loaded
    // Loading the chain in the rig does not open anything by itself here; this call makes the
    // session plan its lanes again and start the engine.
    session->updateLaneChains();
    ASSERT_TRUE (session->engine().isPlaying());
    EXPECT_TRUE (session->isOpenForTracks());
    EXPECT_TRUE (session->engine().getSetup().allInputs);
    EXPECT_FALSE (session->engine().getSetup().outputOnly);
    ASSERT_EQ (session->engine().lanes().size(), 1u);
    EXPECT_EQ (session->engine().lanes()[0]->name(), "Vocal");
    EXPECT_EQ (session->problemKind(), 0);
}

TEST_F (MonitorOnOffTest, SpeakerOutputsHoldBackUntilPlayAnywayButInstrumentsPlay)
{
    struct Case
    {
        int kind;
        int problem;
    };

    // Pairs an output kind with the problem it must report: kind 1 gives problem 5 and kind 3
    // gives problem 6. Both hold back a lane with a microphone.
    for (const auto& c : {Case{1, 5}, Case{3, 6}})
    {
        SCOPED_TRACE (c.kind);
        auto session = make ({device ("Out", c.kind)});
        rig.arm (*session, {audioLane ("Vocal")});
        EXPECT_FALSE (session->engine().isPlaying());
        EXPECT_TRUE (session->isHeldBack());
        // Holding back also blocks reopening, so the session does not try the same output again
        // until the user accepts it or something changes.
        EXPECT_TRUE (session->isReopenBlocked());
        EXPECT_EQ (session->lastError(), outputAdviceText (session->chosenDevices().output));
        EXPECT_EQ (session->problemKind(), c.problem);

        // Clearing the problem is the user's acceptance: it records the output by name in
        // acceptedOutputs and opens the engine at once, with no new arming.
        session->clearMonitorProblem();
        EXPECT_TRUE (session->engine().isPlaying()) << "Play anyway plays";
        EXPECT_FALSE (session->isHeldBack());
        EXPECT_EQ (session->problemKind(), 0);
        EXPECT_TRUE (session->acceptedOutputs().contains ("Out"));
    }

    // Kind 1 is only a problem when a microphone is open. With MIDI lanes alone the session opens
    // for output only and nothing is held back, while kind 3 holds back even these lanes.
    auto speakers = make ({device ("Speakers", 1)});
    rig.arm (*speakers, {midiLane ("Keys")});
    EXPECT_TRUE (speakers->engine().isPlaying()) << "no microphone plays";
    EXPECT_TRUE (speakers->engine().getSetup().outputOnly);
    EXPECT_FALSE (speakers->isHeldBack());

    auto bluetooth = make ({device ("AirPods", 3)});
    rig.arm (*bluetooth, {midiLane ("Keys")});
    EXPECT_TRUE (bluetooth->isHeldBack()) << "an instrument played late is still late";
}

TEST_F (MonitorOnOffTest, HeldBackOutputIsRecheckedWhenTheChoiceChanges)
{
    auto session = make ({device ("Speakers", 1), device ("Babyface")});
    session->chooseInterface ("Speakers", "Speakers");
    rig.arm (*session, {audioLane ("Vocal")});
    ASSERT_TRUE (session->isHeldBack());

    // The choice alone must lift the hold: the armed lanes stay as they were, and the session
    // checks the new output, opens it and empties the error.
    session->chooseInterface ("Babyface", "Babyface");
    EXPECT_FALSE (session->isHeldBack());
    EXPECT_TRUE (session->engine().isPlaying());
    EXPECT_EQ (session->lastError(), "");
}

TEST_F (MonitorOnOffTest, FailedStartKeepsItsSentenceSortedByTheEnginesProblem)
{
    // Maps the source's failure code to the session's problem kind. The kinds in between come from
    // elsewhere: 1 is a refused microphone, 5 and 6 are held-back outputs, and 0 means no problem.
    const std::pair<int, int> cases[]{{1, 2}, {2, 3}, {3, 4}, {5, 7}};

    for (const auto& [code, kind] : cases)
    {
        SCOPED_TRACE (code);
        auto session = make ({device ("Babyface")});
        rig.source->failStart ("Babyface can't open.", code);
        rig.arm (*session, {audioLane ("Vocal")});

        EXPECT_FALSE (session->engine().isPlaying());
        EXPECT_FALSE (session->isOpenForTracks());
        EXPECT_TRUE (session->isReopenBlocked());
        // The source's sentence reaches the user word for word; only the kind is derived from the
        // code.
        EXPECT_EQ (session->lastError(), "Babyface can't open.");
        EXPECT_EQ (session->problemKind(), kind);

        // From here the source would start again, so an engine that stays closed after the next
        // call can only be held by the reopen block. Without this line that check would prove
        // nothing.
        rig.source->failStart ({}, 0);
        session->updateLaneChains();
        EXPECT_FALSE (session->engine().isPlaying()) << "reopening waits for a change";

        rig.arm (*session, {audioLane ("Guitar")});
        EXPECT_TRUE (session->engine().isPlaying()) << "other armed tracks are a change";
    }
}

TEST_F (MonitorOnOffTest, TheSourcesFailuresKeepTheirTimesUntilCleared)
{
    auto session = make ({device ("Babyface")});
    rig.source->failStart ("Babyface can't open.", 3);
    rig.arm (*session, {audioLane ("Vocal")});
    // Kept to show that a later successful start neither moves nor clears the time of the refusal.
    const auto refused = session->interruptionTimes().refusedAt;
    EXPECT_GT (refused, 0.0);
    EXPECT_EQ (session->interruptionTimes().stoppedAt, 0.0);

    rig.source->failStart ({}, 0);
    rig.arm (*session, {audioLane ("Guitar")});
    ASSERT_TRUE (session->engine().isPlaying());
    EXPECT_EQ (session->interruptionTimes().refusedAt, refused) << "a start that works notes nothing";

    rig.source->raiseError ("unplugged");
    // Waits on the message loop for the stop time, so the check does not depend on the error being
    // handled inside raiseError.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->interruptionTimes().stoppedAt > 0.0; }));
    // Equal times are allowed, because the clock need not have moved between the refusal and the
    // stop.
    EXPECT_GE (session->interruptionTimes().stoppedAt, refused);
    // later() gives the larger of the two times. With a refusal at t and a stop at t or after,
    // that is the stop; once both are cleared it is 0.
    EXPECT_EQ (session->interruptionTimes().later(), session->interruptionTimes().stoppedAt);

    session->clearInterruptionTimes();
    EXPECT_EQ (session->interruptionTimes().later(), 0.0);
}

TEST_F (MonitorOnOffTest, MicrophoneQuestionIsAnsweredBeforeAnythingPlays)
{
    for (const bool allowed : {true, false})
    {
        SCOPED_TRACE (allowed);
        std::function<void (bool)> answer;
        auto s = rig.sourceSetup();
        // Stores the reply instead of calling it, so the session stays in its opening state until
        // the test answers. The variable is declared before the session because the lambda refers
        // to it.
        s.microphoneQuestion = [&answer] (std::function<void (bool)> reply) { answer = std::move (reply); };
        auto session = make ({device ("Babyface")}, std::move (s));

        rig.arm (*session, {audioLane ("Vocal")});
        // Must be an ASSERT: calling an empty std::function further down would throw instead of
        // reporting the missing question.
        ASSERT_TRUE (answer != nullptr);
        EXPECT_TRUE (session->isOpening());
        EXPECT_FALSE (session->engine().isPlaying());

        // Moves the rig's clock by 1500 ms, which the log line below must show as 1.5 s.
        rig.advance (1500);
        answer (allowed);
        EXPECT_FALSE (session->isOpening());
        EXPECT_EQ (session->engine().isPlaying(), allowed);
        EXPECT_EQ (session->isMicrophoneRefused(), !allowed);
        EXPECT_EQ (session->problemKind(), allowed ? 0 : 1);
        // Both rounds write to the same log, but their lines end differently, so each text is
        // still found exactly once.
        EXPECT_EQ (rig.linesContaining (juce::String ("microphone question was answered after 1.5 s (") +
                                        (allowed ? "allowed" : "not allowed") + ")"),
                   1);
    }

    std::function<void (bool)> answer;
    auto s = rig.sourceSetup();
    s.microphoneQuestion = [&answer] (std::function<void (bool)> reply) { answer = std::move (reply); };
    auto session = make ({device ("Babyface")}, std::move (s));
    rig.arm (*session, {midiLane ("Keys")});
    // The variable is new and still empty, which shows that arming a MIDI lane never asked the
    // question.
    EXPECT_TRUE (answer == nullptr) << "instruments need no microphone";
    EXPECT_TRUE (session->engine().isPlaying());

    auto gone =
        make ({device ("Babyface")},
              [&]
              {
                  auto t = rig.sourceSetup();
                  t.microphoneQuestion = [&answer] (std::function<void (bool)> reply) { answer = std::move (reply); };
                  return t;
              }());
    rig.arm (*gone, {audioLane ("Vocal")});
    // The session ends while its question is open and the test still holds the reply. The reply
    // must therefore cope with a session that no longer exists.
    gone.reset();
    answer (true); // a late answer for a session that ended does nothing
}

TEST_F (MonitorOnOffTest, IdleEngineClosesAfterTheDelayUnlessALaneComesBack)
{
    auto s = rig.sourceSetup();
    // A short real-time delay: this close is timed by the message loop, not by the rig's clock.
    s.idleCloseMs = 200;
    auto session = make ({device ("Babyface")}, std::move (s));
    auto vocal = audioLane ("Vocal");

    rig.arm (*session, {vocal});
    rig.arm (*session, {});
    EXPECT_TRUE (session->engine().isPlaying()) << "it keeps running without lanes for a while";
    EXPECT_TRUE (session->engine().lanes().empty());

    rig.arm (*session, {vocal});
    // Twice the close delay, so a close left pending from the empty arming above would have
    // happened by now.
    test::runMessageLoopFor (400);
    EXPECT_TRUE (session->engine().isPlaying()) << "the lane came back before the close";
    EXPECT_TRUE (session->isOpenForTracks());

    rig.arm (*session, {});
    // With no lane coming back, the same delay runs out and the engine closes, and the session no
    // longer counts as open for tracks.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !session->engine().isPlaying(); }));
    EXPECT_FALSE (session->isOpenForTracks());
}

TEST_F (MonitorOnOffTest, IdleReleaseClosesUnarmedCopiesOnlyWhileNothingIsArmed)
{
    rig.installTestGain();
    const juce::String closedLine (
        "HALVERIN: closed the plug-ins kept for Vocal (nothing armed); they load again when the track is armed");

    // 50 ms lets the release happen quickly; a negative delay switches it off.
    for (const int delay : {50, -1})
    {
        SCOPED_TRACE (delay);
        auto s = rig.sourceSetup();
        s.idleReleaseMs = delay;
        auto session = make ({device ("Babyface")}, std::move (s));
        // The log carries over between rounds, so lines are counted from here. The first round
        // adds one, and the second must then stay at that number.
        const int closedBefore = rig.linesContaining (closedLine);

        // The chain model stays busy while Bass's read waits for the test.
        auto hold = std::make_shared<std::atomic<bool>> (true);
        LinkAbilities abilities;
        abilities.readsChains = true;
        abilities.tellsReturnTracks = true;
        session->setProjectContext (
            abilities,
            [hold] (const TrackRef&)
            {
                // Blocks the read until the test lets go. This only works because the read runs
                // off the message thread, which meanwhile goes on to pump messages and clear the
                // flag.
                while (hold->load())
                    juce::Thread::sleep (1);
                ChainHandOver handOver;
                handOver.message = "The test loads this chain itself.";
                return handOver;
            },
            "Live");
        rig.chains.attach (*session);
        rig.chains.load ("Vocal", {test::SessionRig::testGainCopy (*session, 1.0f)});

        rig.arm (*session, {audioLane ("Vocal"), test::loadingLane ("Bass")});
        rig.arm (*session, {});
        // Four times the 50 ms delay with nothing armed, yet the kept copies must survive because
        // one chain is still being read. Use EXPECT rather than ASSERT until the flag is cleared:
        // leaving early would keep the read waiting with nobody to release it.
        test::runMessageLoopFor (200);
        EXPECT_EQ (rig.linesContaining (closedLine), closedBefore) << "the chain model is still loading";
        EXPECT_TRUE (rig.chains.isLoaded ("Vocal"));

        hold->store (false);
        if (delay < 0)
        {
            // Loading is over and nothing is armed, so only the negative delay can now keep the
            // copies open.
            test::runMessageLoopFor (200);
            EXPECT_EQ (rig.linesContaining (closedLine), closedBefore) << "switched off";
            EXPECT_TRUE (rig.chains.isLoaded ("Vocal"));
            continue;
        }

        // Expects exactly one new line, so a release that closed or reported the same copies twice
        // would not pass.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return rig.linesContaining (closedLine) == closedBefore + 1; }));
        EXPECT_FALSE (rig.chains.isLoaded ("Vocal")) << "its copies are closed";

        // Loads a fresh copy, since the release closed the last one, to give the next release
        // something it could close.
        rig.chains.load ("Vocal", {test::SessionRig::testGainCopy (*session, 1.0f)});
        session->releaseWhenIdle (false);
        rig.arm (*session, {test::loadingLane ("Bass")}); // armed again: the pending release is cancelled
        // Long enough for the 50 ms release to have run had the arming not cancelled it; the count
        // and the loaded copy show that it did not.
        test::runMessageLoopFor (200);
        EXPECT_EQ (rig.linesContaining (closedLine), closedBefore + 1);
        EXPECT_TRUE (rig.chains.isLoaded ("Vocal"));
    }
}

TEST_F (MonitorOnOffTest, StoppedByTheFollowerStaysClosedUntilTheArmedTracksChange)
{
    auto session = make ({device ("Babyface")});
    auto vocal = audioLane ("Vocal");
    rig.arm (*session, {vocal});
    ASSERT_TRUE (session->engine().isPlaying());

    // Stopping keeps the armed tracks in mind: arming the same set again is no change and stays
    // closed, while adding a track to it opens the engine.
    session->stopMonitor();
    EXPECT_FALSE (session->engine().isPlaying());
    EXPECT_FALSE (session->isOpenForTracks());

    rig.arm (*session, {vocal});
    EXPECT_FALSE (session->engine().isPlaying()) << "the same tracks stay closed";

    rig.arm (*session, {vocal, audioLane ("Guitar")});
    EXPECT_TRUE (session->engine().isPlaying());
}

TEST_F (MonitorOnOffTest, AStopAskedWhileTheStartPreparesADeviceStands)
{
    auto session = make ({device ("Babyface")});
    rig.arm (*session, {test::loadingLane ("Vocal")});

    // The copy runs a loop of its own as the start prepares it, in which the monitor is stopped.
    test::LoopingGain* looping = nullptr;
    const auto copy = test::loopingSlot (looping, 1.0f);
    // loopingSlot fills in the pointer, so the hook is set after it and before updateLaneChains,
    // whose start prepares the copy. The stop then runs inside that start, which must notice on
    // return that it was overtaken and not leave the monitor open.
    looping->whilePreparing = [&] { session->stopMonitor(); };
    rig.chains.load ("Vocal", {copy});
    session->updateLaneChains();

    EXPECT_FALSE (session->engine().isPlaying());
    EXPECT_FALSE (session->isOpenForTracks());
}

TEST_F (MonitorOnOffTest, AFailedStartAskedWhileTheStartPreparesADeviceKeepsItsSentence)
{
    auto session = make ({device ("Babyface")});
    rig.arm (*session, {test::loadingLane ("Vocal")});

    // In the copy's own loop another track is armed, and that start finds the interface gone.
    test::LoopingGain* looping = nullptr;
    const auto copy = test::loopingSlot (looping, 1.0f);
    // The nested arming begins a second start while the first is still preparing. The second
    // fails, and the first must neither open the engine nor wipe the error when it carries on.
    looping->whilePreparing = [&]
    {
        rig.source->failStart ("Babyface can't open.", 2);
        rig.arm (*session, {test::loadingLane ("Vocal"), audioLane ("Guitar")});
    };
    rig.chains.load ("Vocal", {copy});
    session->updateLaneChains();

    EXPECT_FALSE (session->engine().isPlaying());
    EXPECT_FALSE (session->isOpenForTracks());
    EXPECT_TRUE (session->isReopenBlocked());
    EXPECT_EQ (session->lastError(), "Babyface can't open.") << "the later start's word stands";
    // Failure code 2 gives kind 3, as it does for a start that nothing interrupted.
    EXPECT_EQ (session->problemKind(), 3);
}

TEST_F (MonitorOnOffTest, AFailedStartAskedWhileARestartResetsADeviceKeepsItsSentence)
{
    auto session = make ({device ("Babyface")});
    test::LoopingGain* looping = nullptr;
    const auto copy = test::loopingSlot (looping, 1.0f);
    rig.arm (*session, {test::loadingLane ("Vocal")});
    rig.chains.load ("Vocal", {copy});
    session->updateLaneChains();
    ASSERT_TRUE (session->isOpenForTracks());

    // A new buffer restarts the engine; its stop resets the copy, which runs a loop of its own in
    // which another track is armed, and that start finds the interface gone.
    looping->whileResetting = [&]
    {
        rig.source->failStart ("Babyface can't open.", 2);
        rig.arm (*session, {test::loadingLane ("Vocal"), audioLane ("Guitar")});
    };
    auto setup = session->settings().audio;
    setup.buffer = 256;
    // The new buffer size leads to a stop, the stop to the reset and the reset to the failing
    // start. The outer restart then has to give up its own start, or it would replace the newer
    // result.
    session->applyInterfaceChoice (setup);

    EXPECT_FALSE (session->engine().isPlaying());
    EXPECT_FALSE (session->isOpenForTracks());
    EXPECT_EQ (session->lastError(), "Babyface can't open.") << "the later start's word stands";
}

TEST_F (MonitorOnOffTest, ATrackArmedWhileTheStopResetsADeviceOpensTheMonitorAgain)
{
    auto session = make ({device ("Babyface")});
    test::LoopingGain* looping = nullptr;
    const auto copy = test::loopingSlot (looping, 1.0f);
    rig.arm (*session, {test::loadingLane ("Vocal")});
    rig.chains.load ("Vocal", {copy});
    session->updateLaneChains();
    ASSERT_TRUE (session->isOpenForTracks());

    // The stop resets the copy, which runs a loop of its own in which another track is armed.
    looping->whileResetting = [&] { rig.arm (*session, {test::loadingLane ("Vocal"), audioLane ("Guitar")}); };
    // The nested arming opens the monitor before this stop has returned, so the rest of the stop
    // must not close what was just opened.
    session->stopMonitor();

    // Engine and session must agree first: a stop that finished only half its work could leave one
    // open and the other closed.
    EXPECT_EQ (session->engine().isPlaying(), session->isOpenForTracks());
    EXPECT_TRUE (session->isOpenForTracks()) << "the arm came after the stop: it stands";
    EXPECT_FALSE (session->engine().lanes().empty());
}

TEST_F (MonitorOnOffTest, LargerBufferIsOfferedAfterDropoutsAndAppliedWhenPressed)
{
    auto session = make ({device ("Babyface")});
    rig.arm (*session, {audioLane ("Vocal")});
    ASSERT_TRUE (session->engine().isPlaying());
    ASSERT_EQ (session->engine().getBlockSize(), 64);
    // The suggestion is the next size up, 128 from 64. It is 0 when no larger size is on offer and
    // -1 when there is no interface, as checked below.
    EXPECT_EQ (session->suggestedBuffer(), 128);

    // Sets the watch by hand instead of causing real dropouts. The count of 3 must turn up in the
    // log line, and taking the larger buffer must lower the flag again.
    session->engine().dropoutWatch.raised = true;
    session->engine().dropoutWatch.countAtRaise = 3;
    session->raiseBufferAfterDropouts();
    EXPECT_EQ (session->audioSetup().buffer, 128);
    EXPECT_FALSE (session->engine().dropoutWatch.raised);
    EXPECT_EQ (session->engine().getSetup().buffer, 128) << "the engine restarted with it";
    EXPECT_EQ (rig.linesContaining ("TOLVEN: the sound dropped out 3 times in 10 s; the buffer goes from 64 to 128 "
                                    "samples, as pressed (1.0.1 a3)"),
               1);

    session->engine().stop();
    auto setup = session->audioSetup();
    setup.buffer = 256;
    session->applyInterfaceChoice (setup);
    EXPECT_EQ (session->suggestedBuffer(), 0) << "nothing above 256";

    *rig.list = {};
    session->refreshInterfaces();
    EXPECT_EQ (session->suggestedBuffer(), -1);
}

TEST_F (MonitorOnOffTest, BuiltInOutputThatLosesItsHeadphonesStopsTheMonitor)
{
    // Read by the session through the lambda's reference, so changing this variable acts as
    // pulling the plug. It must outlive the session.
    int port = 2;
    auto s = rig.sourceSetup();
    s.outputKindOf = [&port] (const juce::String&) { return port; };
    auto session = make ({device ("MacBook", 1, 2)}, std::move (s));
    rig.arm (*session, {audioLane ("Vocal")});
    // The output has kind 1, which is otherwise held back for a microphone; port kind 2 is what
    // lets it play.
    ASSERT_TRUE (session->engine().isPlaying());
    EXPECT_EQ (session->outputStopReason(), "");

    port = 0;
    // Nothing tells the session about the change, so it has to ask for the port kind itself while
    // the message loop runs. The longer limit leaves time for that.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !session->engine().isPlaying(); }, 5000));
    // A separate wait, because the engine may stop before the sentence is set.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return session->lastError().isNotEmpty(); }));
    EXPECT_TRUE (session->isHeldBack());
    // Without the port the output counts as kind 1 again and gives problem 5, the same pair as for
    // speakers chosen at the start.
    EXPECT_EQ (session->heldBackKind(), 1);
    EXPECT_EQ (session->problemKind(), 5);
    EXPECT_EQ (session->interfaceList()[0].port, 0) << "the list learns the new port";
    // The device is still there, so waiting for its return would be wrong; the user has to decide
    // instead.
    EXPECT_FALSE (session->reconnectWatch().active) << "held back, not lost";
}

TEST_F (MonitorOnOffTest, SleepClosesKeepingTheLanesAndWakingLooksAgain)
{
    std::function<void()> willSleep, didWake;
    auto s = rig.sourceSetup();
    // Keeps both callbacks so the test can play sleep and wake itself; the returned watch only
    // fills the place.
    s.makePowerWatch = [&] (std::function<void()> sleep, std::function<void()> wake)
    {
        willSleep = std::move (sleep);
        didWake = std::move (wake);
        return std::make_unique<PowerWatch>();
    };
    auto session = make ({device ("Babyface")}, std::move (s));
    ASSERT_TRUE (willSleep != nullptr && didWake != nullptr);
    rig.arm (*session, {audioLane ("Vocal")});
    ASSERT_TRUE (session->engine().isPlaying());

    willSleep();
    EXPECT_FALSE (session->engine().isPlaying());
    // Sleep is treated as an interface to wait for, not as a stop by the user: the watch remembers
    // its name and the armed tracks stay.
    EXPECT_TRUE (session->reconnectWatch().active);
    EXPECT_EQ (session->reconnectWatch().name, "Babyface");
    EXPECT_EQ (rig.linesContaining (
                   "TOLVEN: the computer goes to sleep: Babyface closed, the armed tracks kept (1.0.1 g1 U7)"),
               1);

    didWake();
    EXPECT_EQ (rig.linesContaining ("TOLVEN: the computer woke: waiting for Babyface (1.0.1 g1 U7)"), 1);
    rig.advance (1000);
    // The test moves the clock and calls the tick itself, so the retries need no real waiting.
    session->reconnectTick();
    rig.advance (1000);
    session->reconnectTick();
    EXPECT_TRUE (session->engine().isPlaying()) << "the interface was there, so the first try opens it";
    EXPECT_EQ (session->interfaceBack(), "Babyface");
    EXPECT_FALSE (session->reconnectWatch().active);
}

TEST_F (MonitorOnOffTest, InterfaceMissingFiveSecondsAfterWakingIsReportedStopped)
{
    std::function<void()> willSleep, didWake;
    auto s = rig.sourceSetup();
    s.makePowerWatch = [&] (std::function<void()> sleep, std::function<void()> wake)
    {
        willSleep = std::move (sleep);
        didWake = std::move (wake);
        return std::make_unique<PowerWatch>();
    };
    auto session = make ({device ("Babyface")}, std::move (s));
    rig.arm (*session, {audioLane ("Vocal")});
    willSleep();
    rig.list->clear();
    didWake();

    // The limit is tested from both sides: 4999 ms after waking nothing is reported, and at
    // exactly 5000 ms the stop is.
    rig.advance (4999);
    session->reconnectTick();
    EXPECT_EQ (session->lastError(), "");

    rig.advance (1);
    session->reconnectTick();
    EXPECT_EQ (session->lastError(), "Babyface stopped, so Monitor is off.");
    EXPECT_EQ (session->problemKind(), 3);
    EXPECT_TRUE (session->reconnectWatch().active) << "it goes on waiting";

    *rig.list = {device ("Babyface")};
    rig.advance (10);
    session->reconnectTick();
    rig.advance (1000);
    session->reconnectTick();
    EXPECT_TRUE (session->engine().isPlaying());
    EXPECT_EQ (session->problemKind(), 0);
}

TEST_F (MonitorOnOffTest, AWordGivenWhileTheSleepsStopResetsADeviceStands)
{
    // The stop for the sleep resets the copy, which runs a loop of its own: in it another track is
    // armed (the monitor opens again), or the DAW following stops Monitor.
    for (const bool armed : {true, false})
    {
        SCOPED_TRACE (armed ? "a track armed" : "Monitor stopped");
        std::function<void()> willSleep;
        auto s = rig.sourceSetup();
        s.makePowerWatch = [&] (std::function<void()> sleep, std::function<void()>)
        {
            willSleep = std::move (sleep);
            return std::make_unique<PowerWatch>();
        };
        auto session = make ({device ("Babyface")}, std::move (s));
        test::LoopingGain* looping = nullptr;
        rig.arm (*session, {test::loadingLane ("Vocal")});
        rig.chains.load ("Vocal", {test::loopingSlot (looping, 1.0f)});
        session->updateLaneChains();
        ASSERT_TRUE (session->isOpenForTracks());

        // Runs inside the stop that the sleep asks for. Whichever call is made here came later
        // than the sleep, so the sleep must not start its wait for the interface afterwards.
        looping->whileResetting = [&]
        {
            if (!armed)
                session->stopMonitor();
            else
            {
                // Loaded before the arming so that the nested start already finds this chain
                // ready.
                rig.chains.load ("Guitar");
                session->setArmedTracks ({test::armedTrack ("Vocal"), test::armedTrack ("Guitar")});
            }
        };
        willSleep();

        EXPECT_EQ (session->engine().isPlaying(), armed);
        EXPECT_EQ (session->isOpenForTracks(), armed);
        EXPECT_FALSE (session->reconnectWatch().active) << "the later word stands: nothing waits for a wake";
    }
}

TEST_F (MonitorOnOffTest, AnotherInterfaceChosenAsTheWakesReopenResetsAnInstrumentIsNoComeback)
{
    std::function<void()> willSleep, didWake;
    auto s = rig.sourceSetup();
    s.makePowerWatch = [&] (std::function<void()> sleep, std::function<void()> wake)
    {
        willSleep = std::move (sleep);
        didWake = std::move (wake);
        return std::make_unique<PowerWatch>();
    };
    auto session = make ({device ("Babyface"), device ("Scarlett")}, std::move (s));
    session->chooseInterface ("Babyface", "Babyface");
    rig.midiPorts.addPort ("Keystation", "ks-1");
    test::LoopingGain* looping = nullptr;
    const auto keys = test::armedTrack ("Keys", true);
    rig.arm (*session, {});
    session->setArmedTracks ({keys});
    rig.chains.load (keys.track, {test::loopingSlot (looping, 1.0f)}, true);
    session->updateLaneChains();
    ASSERT_TRUE (session->isOpenForTracks());
    willSleep();
    didWake();

    // The reopen's start resets the instrument, which runs a loop of its own in which the user
    // picks Scarlett; that choice opens the monitor.
    looping->whileResetting = [&] { session->chooseInterface ("Scarlett", "Scarlett"); };
    rig.advance (1000);
    session->reconnectTick();
    rig.advance (1000);
    session->reconnectTick();
    // Guards against an empty pass: if the reopen had never reset the instrument, the hook would
    // still be set and the checks below would say nothing about the nested choice.
    ASSERT_EQ (looping->whileResetting, nullptr) << "the reopen reset the instrument";

    EXPECT_TRUE (session->engine().isPlaying());
    EXPECT_EQ (session->settings().audio.interface, "Scarlett");
    // The outer reopen goes on after the nested choice has opened another interface, so it must
    // check what is open now before it announces that the awaited one is back.
    EXPECT_EQ (session->interfaceBack(), "") << "Babyface did not come back: Scarlett was chosen";
    EXPECT_FALSE (session->reconnectWatch().active);
}
