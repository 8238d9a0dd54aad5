/*
 * Drives the engine's timer by hand and checks what a tick does. DropoutWatch is tried first on
 * its own, with times and totals handed in. The EngineTimer fixture then puts an engine on a
 * simulated source and a fake clock: a test scripts the source's health, figures, errors or
 * formats, a tick moves the clock and calls timerCallback, and the callbacks count what the engine
 * reported. New formats and lanes also need delivered blocks, so those tests wait with
 * deliverAndWait or poll against real time. Several tests start or stop the engine from inside a
 * tick, which must not go on with the old run's work.
 */
#include "engine/GainStages.h"
#include "engine/MonitorEngine.h"
#include "tests/engine/EngineTestBench.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeMonitorClock.h"
#include "tests/support/SimulatedAudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

//==============================================================================
// The dropout warning on its own, with the times handed in.

struct WatchStep
{
    juce::int64 timeMs;
    // A running count since the start, not the number of new dropouts in this step.
    int total;
    bool lanes;
    bool raised; // expected after the step
};

// Feeds one watch step by step, so each expectation rests on all the steps before it. The trace
// names the time and total of the step that failed.
void runSteps (DropoutWatch& watch, std::initializer_list<WatchStep> steps)
{
    for (const auto& step : steps)
    {
        SCOPED_TRACE ("at " + juce::String (step.timeMs) + " ms, total " + juce::String (step.total));
        watch.update (step.timeMs, step.total, step.lanes);
        EXPECT_EQ (watch.raised, step.raised);
    }
}

TEST (DropoutWatch, StaysQuietForTwoSecondsAfterAStartOrNewLanes)
{
    DropoutWatch watch;
    watch.restart (0);
    // The quiet time ends at 2000. The nine dropouts counted before then must not raise the
    // warning afterwards either, which the steps at 2000 and 3000 show with an unchanged total.
    runSteps (watch, {{500, 3, true, false},
                      {1000, 6, true, false},
                      {1999, 9, true, false},
                      {2000, 9, true, false},
                      {3000, 9, true, false}});

    // Quiet until 5500, so the rise from 9 to 15 at 4000 falls inside it.
    watch.quietFor2Seconds (3500);
    runSteps (watch, {{4000, 15, true, false}, {5000, 15, true, false}, {6000, 15, true, false}});

    // New lanes never shorten a longer quiet time.
    watch.restart (10000);
    // On its own this call would end the quiet time at 11000, before the 12000 set by the restart,
    // so the later end is kept.
    watch.quietFor2Seconds (9000);
    EXPECT_EQ (watch.quietUntil, 12000);
}

TEST (DropoutWatch, RisesOnThreeWithinTenSecondsAndFallsTenSecondsAfterTheLast)
{
    DropoutWatch watch;
    watch.restart (0);
    runSteps (watch, {{3000, 0, true, false},
                      {4000, 1, true, false},
                      {5000, 2, true, false},
                      {6000, 3, true, true},
                      {7000, 3, true, true},
                      {13000, 3, true, true}, // the entry of 3000 still counts: three in the window
                      {14000, 3, true, true}, // two in the window, but the last rise was under 10 s ago
                      {15999, 3, true, true},
                      {16000, 3, true, false}}); // 10 s after the last increase
    EXPECT_EQ (watch.countAtRaise, 3);

    // Without lanes there is no warning at all.
    DropoutWatch noLanes;
    // The total goes up by 5 twice after the quiet time, which would be enough to raise the
    // warning if there were lanes.
    noLanes.restart (0);
    runSteps (noLanes, {{3000, 0, false, false}, {4000, 5, false, false}, {5000, 10, false, false}});
}

TEST (DropoutWatch, RisesAtMostOnceAMinuteAcrossRestarts)
{
    DropoutWatch watch;
    watch.restart (0);
    runSteps (watch, {{3000, 0, true, false}, {4000, 4, true, true}});
    EXPECT_EQ (watch.countAtRaise, 4);

    watch.raised = false; // the session lowers it
    // Four more dropouts come one second after the first warning. Lowering the flag from outside
    // does not lift the limit of one a minute.
    runSteps (watch, {{5000, 8, true, false}});

    watch.restart (10000); // a stop and a start keep the limit
    // Five dropouts at 13000 stay without a warning because the last one was raised at 4000, only
    // 9 seconds before. At 64001 the minute is over and four new ones are enough.
    runSteps (watch, {{12000, 0, true, false},
                      {13000, 5, true, false},
                      {63999, 5, true, false},
                      {64000, 5, true, false},
                      {64001, 9, true, true}});
    // The number is the increase inside the window and not the total: at 64001 the total is 9, but
    // 5 of those were counted long before, which leaves 4.
    EXPECT_EQ (watch.countAtRaise, 4);
}

//==============================================================================
// The engine's timer with a driven clock.

class EngineTimer : public ::testing::Test
{
protected:
    FakeMonitorClock clock;
    // Owned by the engine, so it is valid until TearDown.
    SimulatedAudioSource* source = nullptr;
    std::unique_ptr<MonitorEngine> engine;
    // The texts passed to onStopped, in order. Tests that stop the engine themselves expect this
    // to stay empty.
    juce::StringArray stops;
    int statusCalls = 0, figuresCalls = 0, rateCalls = 0;

    void SetUp() override
    {
        auto owned = std::make_unique<SimulatedAudioSource> (SimulatedAudioSource::Options{});
        source = owned.get();
        engine = std::make_unique<MonitorEngine> (std::move (owned));
        engine->setClock (clock);
        engine->onStopped = [this] (const juce::String& reason) { stops.add (reason); };
        engine->onStatus = [this] { ++statusCalls; };
        engine->onFigures = [this] { ++figuresCalls; };
        engine->onRateChanged = [this] { ++rateCalls; };
    }

    // The engine goes first, while the clock it refers to and the counters its callbacks write to
    // are still there.
    void TearDown() override { engine.reset(); }

    // An empty text from the engine means that it started. A failed ASSERT in here leaves this
    // helper but not the test that called it.
    void start()
    {
        AudioSetup setup;
        setup.interface = "Studio";
        ASSERT_EQ (engine->start (setup), "");
    }

    /** Ticks until the engine stops or `most` ticks went by; the number of ticks run. */
    int tickUntilStopped (int most)
    {
        for (int tick = 1; tick <= most; ++tick)
        {
            clock.advanceMs (100.0);
            engine->timerCallback();
            // Looked at after the tick, so a return value of 1 means that the very first tick
            // stopped the engine.
            if (!engine->isPlaying())
                return tick;
        }
        return -1;
    }

    // At the default step ten ticks make one second of the fake clock, whatever time the test
    // really takes.
    void ticks (int count, double stepMs = 100.0)
    {
        for (int tick = 0; tick < count; ++tick)
        {
            clock.advanceMs (stepMs);
            engine->timerCallback();
        }
    }
};

TEST_F (EngineTimer, StopsTheMonitorForTheReasonsItWatches)
{
    struct Case
    {
        const char* what;
        std::function<void (SimulatedAudioSource&, MonitorEngine&)> arrange;
        int stoppedAtTick; // -1: still playing after 40 ticks
        const char* reason;
    };
    // A device error ends the run at the next tick. A source that is not running, scripted as
    // health 2, has to stay so for ten ticks, and a stop reason also takes effect at the tenth.
    // With health 1 the reason does not end the run.
    const Case cases[] = {
        {"a device error without a text", [] (auto& s, auto&) { s.raiseError ({}); }, 1,
         "Studio stopped, so Monitor is off."},
        {"a device error with a text", [] (auto& s, auto&) { s.raiseError ("the device went away"); }, 1,
         "Studio stopped, so Monitor is off (the device went away)."},
        {"a source that is not running", [] (auto& s, auto&) { s.scriptHealth (2); }, 10,
         "Studio stopped, so Monitor is off."},
        {"a healthy source and a stop reason", [] (auto&, auto& e) { e.stopReason = [] { return "Go away."; }; }, 10,
         "Go away."},
        {"a healthy source and an empty stop reason",
         [] (auto&, auto& e) { e.stopReason = [] { return juce::String(); }; }, -1, ""},
        {"a stop reason while not delivering",
         [] (auto& s, auto& e)
         {
             s.scriptHealth (1);
             e.stopReason = [] { return "Go away."; };
         },
         -1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        stops.clear();
        // The same engine and source serve all the cases, so the script and the stop reason of the
        // case before are cleared first.
        source->scriptHealth (-1);
        engine->stopReason = nullptr;
        start();
        c.arrange (*source, *engine);
        EXPECT_EQ (tickUntilStopped (40), c.stoppedAtTick);
        if (c.stoppedAtTick > 0)
        {
            EXPECT_EQ (engine->getProblemCode(), 4);
            EXPECT_EQ (stops, juce::StringArray (c.reason));
        }
        else
            EXPECT_TRUE (stops.isEmpty());
        // Needed for the cases that play on, so that the next one begins with a new run.
        engine->stop();
    }
}

TEST_F (EngineTimer, AHealthyTickRestartsTheNotRunningCount)
{
    start();
    source->scriptHealth (2);
    ticks (9);
    source->scriptHealth (0);
    ticks (1);
    source->scriptHealth (2);
    // One more tick at health 2 would have been the tenth without the healthy one between. A count
    // that merely paused would therefore stop at tick 1 and not at 10.
    EXPECT_EQ (tickUntilStopped (20), 10);
}

TEST_F (EngineTimer, APrepareRestartsTheNotRunningCount)
{
    // A device that restarts itself prepares the engine again from its about-to-start notice.
    start();
    source->scriptHealth (2);
    ticks (6);
    // Six ticks have been counted by now. If they were kept, the engine would stop after four
    // more, although the device has just begun anew.
    engine->prepare (source->currentFormat());
    EXPECT_EQ (tickUntilStopped (20), 10);
}

TEST_F (EngineTimer, RaisesTheDropoutWarningOnceASecondAndLowersItAtStop)
{
    engine->setLanes ({audioLane ({})});
    start();
    SourceFigures figures;
    figures.blockSize = 64;
    figures.dropouts = 0;
    // The total of 0 has to be seen before the rise, as the warning works on increases and not on
    // the number itself.
    source->scriptFigures (figures);

    ticks (30); // past the quiet time
    EXPECT_EQ (statusCalls, 0);
    figures.dropouts = 3;
    source->scriptFigures (figures);
    ticks (9);
    // Together with the nine ticks before, this is more than one second, so a check made once a
    // second falls inside wherever it stands in its cycle.
    ticks (2);
    EXPECT_TRUE (engine->dropoutWatch.raised);
    EXPECT_EQ (engine->dropoutWatch.countAtRaise, 3);
    EXPECT_EQ (statusCalls, 1);

    engine->stop();
    EXPECT_FALSE (engine->dropoutWatch.raised);
    // Lowering the warning is a change to be shown too, so the stop brings the second call. An
    // interface that was not told would go on showing the warning.
    EXPECT_EQ (statusCalls, 2);
}

TEST_F (EngineTimer, CountsEveryKindOfDropoutInTheTotal)
{
    start();
    SourceFigures figures;
    figures.blockSize = 64;
    figures.inputLatency = 100;
    figures.outputLatency = 200;
    figures.answerDelay = 2;
    figures.dropouts = 4;
    // Far beyond what an int holds, so that a plain conversion or sum would come out wrong.
    figures.missedAnswers = juce::int64{1} << 40;
    figures.refusalCode = 0;
    source->scriptFigures (figures);

    const auto status = engine->status();
    // An answer delay of 2 blocks at 64 samples is 128 samples. With the latencies of 100 and 200
    // the round trip is 428 samples, about 8.9 ms at 48 kHz.
    EXPECT_EQ (status.queuedSamples, 128);
    EXPECT_NEAR (status.roundTripMs, 428.0 * 1000.0 / 48000.0, 1e-9);
    EXPECT_EQ (status.missedAnswers, 2147483647);
    EXPECT_EQ (status.sourceDropouts, 4);
    EXPECT_EQ (status.dropoutTotal, 2147483647); // limited, never wrapped negative

    figures.missedAnswers = 1;
    figures.dropouts = -1; // the engine's over-time count stands in
    source->scriptFigures (figures);
    // A source that reports -1 has no count of its own. The total is then made of the engine's
    // stale and over-time blocks and the one missed answer.
    EXPECT_EQ (engine->status().dropoutTotal, engine->staleBlocks() + engine->overTimeBlocks() + 1);
    engine->stop();
}

TEST_F (EngineTimer, TellsOfChangedFiguresOnce)
{
    start();
    SourceFigures figures;
    figures.blockSize = 64;
    source->scriptFigures (figures);
    ticks (3);
    // Read after three ticks, so the call for the first set of figures is already in it.
    const int before = figuresCalls;
    figures.outputLatency = 32;
    source->scriptFigures (figures);
    ticks (3);
    EXPECT_EQ (figuresCalls, before + 1);
    figures.dropouts = 7; // not a figure the cache watches
    source->scriptFigures (figures);
    ticks (3);
    // A dropout count changes too often to be worth a call here; it is watched by the warning
    // instead.
    EXPECT_EQ (figuresCalls, before + 1);
    engine->stop();
}

TEST_F (EngineTimer, CallsOnRateChangedOnlyForANewRate)
{
    struct Case
    {
        double rate;
        int calls;
    };
    for (const auto& c : {Case{48000.3, 0}, Case{44100.0, 1}})
    {
        SCOPED_TRACE (c.rate);
        engine->prepare ({48000.0, 64, 2, 2, 0}); // the run before was at the source's rate
        // The prepare above may itself have left a rate change noted. Taking it here keeps it from
        // being counted as one of this case.
        engine->takeRateChanged();
        rateCalls = 0;
        start();
        ASSERT_TRUE (source->deliverAndWait (1));
        source->offerFormat ({c.rate, 64, 2, 2, 0});
        const auto until = juce::Time::getMillisecondCounter() + 3000;
        // The new format is not taken by the call that offers it, so the loop ticks until the
        // engine shows it. The comparison can be exact because the engine keeps the rate as
        // offered, even the 48000.3 that does not count as a new rate.
        while (engine->getSampleRate() != c.rate && juce::Time::getMillisecondCounter() < until)
        {
            ticks (1);
            juce::Thread::sleep (1);
        }
        // One tick more, so that a call made late or a second time is counted as well.
        ticks (1);
        EXPECT_EQ (engine->getSampleRate(), c.rate);
        EXPECT_EQ (rateCalls, c.calls);
        engine->stop();
    }

    // A handler that stops the engine ends the tick at once.
    start();
    engine->onRateChanged = [this] { engine->stop(); };
    ASSERT_TRUE (source->deliverAndWait (1));
    source->offerFormat ({96000.0, 64, 2, 2, 0});
    const auto until = juce::Time::getMillisecondCounter() + 3000;
    while (engine->isPlaying() && juce::Time::getMillisecondCounter() < until)
    {
        ticks (1);
        juce::Thread::sleep (1);
    }
    EXPECT_FALSE (engine->isPlaying());
    // A stop asked for by the handler is not reported through onStopped, which is for runs the
    // engine ends by itself.
    EXPECT_TRUE (stops.isEmpty());
}

// The rate change's handler may start the monitor anew (a plug-in's loop, a new interface): the
// rest of the tick was the old run's, so the new run's source gets its full ten ticks.
TEST_F (EngineTimer, ARunStartedInTheRateChangeCallGetsItsOwnTicks)
{
    start();
    int restarts = 0;
    engine->onRateChanged = [this, &restarts]
    {
        // Restarts once. A later rate change, such as one caused by the new run itself, must not
        // start a third run and spoil the count of ticks.
        if (restarts++ > 0)
            return;
        engine->stop();
        AudioSetup setup;
        setup.interface = "Studio";
        EXPECT_EQ (engine->start (setup), "");
        // Scripted inside the call, so the new run is not running from its very beginning. The
        // rest of the old tick would then have something to count if it went on.
        source->scriptHealth (2);
    };
    ASSERT_TRUE (source->deliverAndWait (1));
    source->offerFormat ({96000.0, 64, 2, 2, 0});
    const auto until = juce::Time::getMillisecondCounter() + 3000;
    while (restarts == 0 && juce::Time::getMillisecondCounter() < until)
    {
        ticks (1);
        juce::Thread::sleep (1);
    }
    ASSERT_EQ (restarts, 1);
    ASSERT_TRUE (engine->isPlaying());
    // Had the rest of the old tick been counted for the new run, the engine would stop at tick 9.
    EXPECT_EQ (tickUntilStopped (20), 10);
    EXPECT_EQ (stops, juce::StringArray ("Studio stopped, so Monitor is off."));
}

// The tick first lets go of the sets the audio thread handed back; a device there runs code of its
// own as it goes, in which the monitor is started anew. The rest of the tick was the old run's.
TEST_F (EngineTimer, ARunStartedAsATickLetsGoOfARetiredSetGetsItsOwnTicks)
{
    start();
    int startsInside = 0;
    {
        // The inner block ends the test's own hold on this slot. The lane set in the engine then
        // has the last reference, so the device is deleted when the engine lets go of that set.
        GainSlot gone (1.0f);
        gone.processor->onDestroy = [this, &startsInside]
        {
            ++startsInside;
            AudioSetup setup;
            setup.interface = "Studio";
            EXPECT_EQ (engine->start (setup), "");
            source->scriptHealth (2);
        };
        engine->setLanes ({audioLane ({gone.slot})});
    }
    // The set has to be in use by the audio thread before it is replaced, as this test is about a
    // set that was handed back.
    ASSERT_TRUE (source->deliverAndWait (2));
    GainSlot kept (0.5f);
    engine->setLanes ({audioLane ({kept.slot})});
    // The old lane fades out, then the audio thread takes the set and hands the old one back.
    ASSERT_TRUE (source->deliverAndWait (10));

    // The old set is let go of inside this tick, so onDestroy runs here, on the thread of the
    // test, and starts the new run.
    ticks (1);
    ASSERT_EQ (startsInside, 1);
    ASSERT_TRUE (engine->isPlaying());
    EXPECT_EQ (tickUntilStopped (20), 10);
    EXPECT_EQ (stops, juce::StringArray ("Studio stopped, so Monitor is off."));
}

TEST_F (EngineTimer, AStopAskedWhileANewFormatIsPreparedEndsTheTick)
{
    start();
    LoopingGain* looping = nullptr;
    engine->setLanes ({audioLane ({loopingSlot (looping, 1.0f)})});
    ASSERT_TRUE (source->deliverAndWait (1));

    // In the device's own loop the interface reports an error and the user stops the monitor.
    looping->whilePreparing = [&]
    {
        engine->error ("the cable went");
        engine->stop();
    };
    source->offerFormat ({48000.0, 128, 2, 2, 0}); // the same rate: no rate change ends the tick
    const auto until = juce::Time::getMillisecondCounter() + 3000;
    while (engine->isPlaying() && juce::Time::getMillisecondCounter() < until)
    {
        ticks (1);
        juce::Thread::sleep (1);
    }
    EXPECT_FALSE (engine->isPlaying());
    EXPECT_EQ (engine->getBlockSize(), 128) << "the format was prepared";
    // The error belongs to a run that was already stopped by the user. Reporting it when the tick
    // goes on would tell of a failure after the fact.
    EXPECT_TRUE (stops.isEmpty()) << stops.joinIntoString (" | ");
    EXPECT_NE (engine->getProblemCode(), codeOf (SourceProblem::stoppedPlaying));
}

TEST_F (EngineTimer, AFormatTakenWhileADeviceIsPreparedForAnEarlierOneIsTheOneItEndsPreparedFor)
{
    start();
    LoopingGain* looping = nullptr;
    const auto slot = loopingSlot (looping, 0.5f);
    engine->setLanes ({audioLane ({slot})});
    ASSERT_TRUE (source->deliverAndWait (1));

    // In the device's own loop the driver publishes yet another format, and the timer takes it.
    const auto tickUntilBlock = [this] (int size)
    {
        // Used by the test itself and again from inside the device's prepare, so ticks can be
        // nested here: the outer one is still preparing for 128 samples while the inner ones take
        // the 256.
        const auto until = juce::Time::getMillisecondCounter() + 3000;
        while (engine->getBlockSize() != size && juce::Time::getMillisecondCounter() < until)
        {
            ticks (1);
            juce::Thread::sleep (1);
        }
    };
    looping->whilePreparing = [&]
    {
        source->offerFormat ({48000.0, 256, 2, 2, 0});
        engine->formatChanged(); // the driver tells of each format it publishes
        tickUntilBlock (256);
    };
    source->offerFormat ({48000.0, 128, 2, 2, 0});
    // Waits for 256 and not 128, because the second format arrives while the first is still being
    // prepared.
    tickUntilBlock (256);

    ASSERT_EQ (engine->getBlockSize(), 256);
    EXPECT_TRUE (slot->isPrepared());
    EXPECT_EQ (slot->preparedBlockSize(), 256) << "the device stayed prepared for the format before";
    const int before = looping->blocks.load();
    ASSERT_TRUE (source->deliverAndWait (4));
    // A slot left at 128 would pass blocks of 256 samples on without running its processor. The
    // block count shows that the device really plays, beyond what the prepared size claims.
    EXPECT_GT (looping->blocks.load(), before) << "the device was passed by";
}

TEST_F (EngineTimer, AsksForTheLanesCommonInputAtTheMonitorLevel)
{
    struct Case
    {
        const char* what;
        std::vector<std::shared_ptr<MonitorLane>> lanes;
        DryInputs wanted;
    };
    // The wanted value holds the left input, the right input and the gain, with -1, -1 and 0 for
    // no common input. A mono lane gives its one input to both sides. Two lanes on the same pair
    // still ask for a gain of 1 and not 2, and lanes that share just one input have nothing in
    // common.
    const Case cases[] = {
        {"lanes on inputs 1 and 3", {audioLane ({}, 0, false), audioLane ({}, 2, false)}, {-1, -1, 0.0f}},
        {"two lanes on the same stereo pair", {audioLane ({}, 2, true), audioLane ({}, 2, true)}, {2, 3, 1.0f}},
        {"one mono lane", {audioLane ({}, 1, false)}, {1, 1, 1.0f}},
        {"a mono and a stereo lane on one input", {audioLane ({}, 0, false), audioLane ({}, 0, true)}, {-1, -1, 0.0f}},
        {"no lanes", {}, {-1, -1, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        engine->setLanes (c.lanes);
        start();
        ASSERT_TRUE (source->deliverAndWait (10)); // past the 10 ms after the prepare
        ticks (1);
        EXPECT_EQ (source->lastDryInputs(), c.wanted);
        // The engine keeps what it last asked for, and this has to agree with what reached the
        // source.
        EXPECT_EQ (engine->lastDryInputs(), c.wanted);
        engine->stop();
    }
}

TEST_F (EngineTimer, IgnoresLevelChangesBelowAQuarterDecibel)
{
    engine->setLanes ({audioLane ({}, 0, true)});
    start();
    ASSERT_TRUE (source->deliverAndWait (10));
    engine->setLevelDb (-6.0f);
    ticks (1);
    // The count is taken after the first level has been sent, so the checks below see just the
    // later changes.
    const auto calls = source->setDryInputsCalls();
    const auto at6 = source->lastDryInputs();
    EXPECT_NEAR (at6.gain, dbToGain (-6.0f), 1e-5);

    // A step of 0.1 dB is too small to be worth a call to the source, while the whole decibel that
    // follows is sent at the next tick.
    engine->setLevelDb (-6.1f);
    ticks (1);
    EXPECT_EQ (source->setDryInputsCalls(), calls);

    engine->setLevelDb (-7.0f);
    ticks (1);
    EXPECT_EQ (source->setDryInputsCalls(), calls + 1);
    EXPECT_NEAR (source->lastDryInputs().gain, dbToGain (-7.0f), 1e-5);

    engine->setSilenced (true);
    // No tick lies between, so silencing reaches the source at once. Waiting for the timer would
    // let the dry signal sound on for a moment.
    EXPECT_EQ (source->lastDryInputs(), (DryInputs{-1, -1, 0.0f}));
    engine->stop();
}

TEST_F (EngineTimer, WritesTheFiveSecondLineAndTheDriverStateLines)
{
    CapturedLog log;
    start();
    source->scriptHealth (1);
    SourceFigures figures;
    figures.blockSize = 64;
    source->scriptFigures (figures);
    // Three ticks in the same state leave one line, since the log notes a change of state and not
    // the state itself.
    ticks (3);
    EXPECT_EQ (log.starting ("TOLVEN: interface"),
               juce::StringArray ("TOLVEN: interface Studio closed: the DAW closed HALVERIN's driver or hasn't "
                                  "opened it yet, so nothing plays"));

    figures.refusalCode = 3;
    source->scriptFigures (figures);
    ticks (3);
    // The refusal is new, so it gets its own line even though the interface was already logged as
    // closed.
    EXPECT_EQ (log.starting ("TOLVEN: HALVERIN's driver refused").size(), 1);
    EXPECT_TRUE (log.starting ("TOLVEN: HALVERIN's driver refused")[0].startsWith (
        "TOLVEN: HALVERIN's driver refused to open Studio: "));
    EXPECT_TRUE (log.starting ("TOLVEN: HALVERIN's driver refused")[0].endsWith (" (refusal 3)"));

    source->scriptHealth (0);
    ticks (3);
    EXPECT_EQ (log.starting ("TOLVEN: interface").size(), 2);
    EXPECT_EQ (log.starting ("TOLVEN: interface")[1],
               "TOLVEN: interface Studio open again through HALVERIN's driver, buffer 64, 48000 Hz");

    // 3 + 3 + 3 + 41 ticks make 50, which is five seconds at 100 ms each.
    ticks (41); // five seconds since the start
    EXPECT_EQ (log.starting ("TOLVEN: plays"),
               juce::StringArray ("TOLVEN: plays, output peak silent; round trip 0.0 ms, dropouts 0 since Monitor "
                                  "went on"));
    engine->stop();
    EXPECT_EQ (log.starting ("TOLVEN: plays").size(), 1); // nothing played, so no last line
}

TEST_F (EngineTimer, AFirstHealthyTickLogsNoDriverLine)
{
    CapturedLog log;
    start();
    ticks (5);
    // The line about being open again belongs to an interface that was logged as closed before, so
    // a run that is healthy from the start has nothing to say.
    EXPECT_TRUE (log.starting ("TOLVEN: interface").isEmpty());
    engine->stop();
}

TEST_F (EngineTimer, TheStatusShowsTheSlotsAndTheirLatency)
{
    GainSlot first (1.0f, "First"), second (1.0f, "Second"), third (1.0f, "Third");
    first.processor->setLatencySamples (96);
    second.processor->setLatencySamples (48);
    third.processor->setLatencySamples (480);
    third.slot->setOff (true);
    engine->setLanes ({audioLane ({first.slot, second.slot}), audioLane ({third.slot}, 0, true, "Other")});

    AudioSetup setup;
    setup.interface = "Studio";
    setup.inputDevice = "Mic box";
    // Shows up as 256 in the status below, so the status gives the size in use and not the one
    // asked for.
    setup.buffer = 1000;
    ASSERT_EQ (engine->start (setup), "");
    const auto status = engine->status();
    EXPECT_TRUE (status.playing);
    EXPECT_TRUE (status.separateInput);
    EXPECT_EQ (status.inputDevice, "Mic box");
    EXPECT_EQ (status.buffer, 256);
    ASSERT_EQ (status.laneSlots.size(), 3u);
    EXPECT_EQ (status.laneSlots[0].name, "First");
    EXPECT_EQ (status.laneSlots[2].latencySamples, 480);
    // The slot that is off is still listed with its own 480 samples, but it does not count towards
    // the chain.
    EXPECT_TRUE (status.laneSlots[2].off);
    EXPECT_NEAR (status.laneSlots[0].latencyMs, 2.0, 1e-9);
    // 96 + 48 = 144 samples from the first lane, which are 3 ms at 48 kHz.
    EXPECT_EQ (status.chainLatency, 144);
    EXPECT_NEAR (status.chainLatencyMs, 3.0, 1e-9);
    EXPECT_NEAR (status.totalLatencyMs, status.chainLatencyMs + status.roundTripMs, 1e-9);
    // Playing and having received a block are separate things: the first is true from the start,
    // the second after the first delivery.
    EXPECT_FALSE (status.anyBlock);
    ASSERT_TRUE (source->deliverAndWait (1));
    EXPECT_TRUE (engine->status().anyBlock);
    engine->stop();

    const auto stopped = engine->status();
    EXPECT_FALSE (stopped.playing);
    // With no run there is no count to show, and -1 keeps that apart from a run with 0 dropouts.
    EXPECT_EQ (stopped.sourceDropouts, -1);
    EXPECT_EQ (stopped.blockSize, 0);
}

} // namespace
