#include "engine/MonitorEngine.h"
#include "tests/engine/EngineTestBench.h"
#include "tests/engine/EngineTestSteps.h"
#include "tests/support/AudioThreadAllocations.h"
#include "tests/support/SimulatedAudioSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

constexpr int fadeSamples = 240; // 5 ms at 48 kHz

float inputOf (int channel, juce::int64 position)
{
    return channel == 0 ? 0.3f * std::sin ((float)position * 0.01f) : 0.25f * std::cos ((float)position * 0.013f);
}

// An engine playing through the simulated source, block by block as the test lets it.
class PlayingEngine : public ::testing::Test
{
protected:
    void start (SimulatedAudioSource::Signal signal = inputOf,
                SimulatedAudioSource::Pace pace = SimulatedAudioSource::Pace::onDemand)
    {
        SimulatedAudioSource::Options options;
        options.pace = pace;
        auto owned = std::make_unique<SimulatedAudioSource> (options);
        source = owned.get();
        source->setSignal (std::move (signal));
        engine = std::make_unique<MonitorEngine> (std::move (owned));
        ASSERT_EQ (engine->start ({}), "");
    }

    void TearDown() override
    {
        if (engine != nullptr)
            engine->stop();
    }

    void deliver (int blocks) { ASSERT_TRUE (source->deliverAndWait (blocks)); }

    // Lets a free-running source play that many more blocks.
    void playOn (int blocks) { ASSERT_TRUE (source->waitForBlocks (source->blocksDelivered() + blocks)); }

    SimulatedAudioSource* source = nullptr;
    std::unique_ptr<MonitorEngine> engine;
};

TEST_F (PlayingEngine, ALaneOutputsItsInputThroughItsChainAtItsGains)
{
    struct Case
    {
        float left, right;
    };
    for (const Case gains : {Case{1.0f, 1.0f}, Case{0.5f, 2.0f}, Case{4.0f, 0.0f}, Case{0.25f, 0.75f}})
    {
        GainSlot half (0.5f);
        auto lane = audioLane ({half.slot});
        lane->setGains (gains.left, gains.right);
        start();
        engine->setLanes ({lane});
        deliver (40);

        const auto left = source->recorded (0);
        const auto right = source->recorded (1);
        ASSERT_EQ (left.size(), 40u * 64u);
        for (size_t k = (size_t)fadeSamples + 64; k < left.size(); ++k)
        {
            ASSERT_NEAR (left[k], inputOf (0, (juce::int64)k) * 0.5f * gains.left, 1e-6f) << k;
            ASSERT_NEAR (right[k], inputOf (1, (juce::int64)k) * 0.5f * gains.right, 1e-6f) << k;
        }
        engine->stop();
        engine.reset();
    }
}

TEST_F (PlayingEngine, BypassingASlotPassesTheInputAndTurningItOnAgainRamps)
{
    GainSlot half (0.5f);
    start();
    engine->setLanes ({audioLane ({half.slot})});
    deliver (20);

    half.slot->setOff (true);
    deliver (20);
    auto left = source->recorded (0);
    for (size_t k = 20 * 64 + fadeSamples; k < left.size(); ++k)
        ASSERT_NEAR (left[k], inputOf (0, (juce::int64)k), 1e-6f) << k;

    half.slot->setOff (false);
    deliver (20);
    left = source->recorded (0);
    const size_t back = 40 * 64;
    EXPECT_NEAR (left[back + 119], inputOf (0, (juce::int64)back + 119) * 0.75f, 0.002f); // halfway there
    for (size_t k = back + fadeSamples; k < left.size(); ++k)
        ASSERT_NEAR (left[k], inputOf (0, (juce::int64)k) * 0.5f, 1e-6f) << k;
}

TEST_F (PlayingEngine, APublishedSetFollowsTheFadeOfTheOldAndTheOldComesBack)
{
    const float level = 0.8f;
    start ([level] (int, juce::int64) { return level; });

    std::thread::id deletedOn;
    GainSlot first (0.5f);
    first.processor->onDestroy = [&] { deletedOn = std::this_thread::get_id(); };
    auto oldLane = audioLane ({first.slot});
    std::weak_ptr<MonitorLane> oldLaneWatch = oldLane;
    engine->setLanes ({oldLane});
    deliver (20);

    GainSlot second (0.25f);
    engine->setLanes ({audioLane ({second.slot})});
    EXPECT_TRUE (engine->holdsDevice (*first.slot));
    EXPECT_TRUE (engine->holdsDevice (*second.slot));
    deliver (30);

    const auto heard = source->recorded (0);
    const size_t publishedAt = 20 * 64;
    EXPECT_FLOAT_EQ (heard[publishedAt - 1], level * 0.5f);

    // No step larger than the fades allow, anywhere.
    const float largestStep = level * 0.5f / fadeSamples + 1e-6f;
    for (size_t k = 1; k < heard.size(); ++k)
        ASSERT_LE (std::abs (heard[k] - heard[k - 1]), largestStep) << k;

    // The old lane fades out over 5 ms; only then does the new one fade in.
    EXPECT_NEAR (heard[publishedAt + fadeSamples / 2 - 1], level * 0.25f, 0.003f);
    const size_t silentAt = publishedAt + fadeSamples - 1;
    EXPECT_NEAR (heard[silentAt], 0.0f, 1e-6f);
    EXPECT_GT (heard[publishedAt + fadeSamples + 64 + fadeSamples / 2], 0.05f);
    EXPECT_FLOAT_EQ (heard.back(), level * 0.25f);

    // The audio thread handed the old set back; the message thread deletes it.
    EXPECT_TRUE (engine->hasSetInFlight());
    engine->collectRetired();
    EXPECT_FALSE (engine->hasSetInFlight());
    EXPECT_FALSE (engine->holdsDevice (*first.slot));
    first.slot.reset();
    oldLane.reset();
    EXPECT_TRUE (oldLaneWatch.expired());
    EXPECT_EQ (deletedOn, std::this_thread::get_id());
}

TEST_F (PlayingEngine, ASetPublishedAndReplacedBeforeItWasTakenIsNeverPlayed)
{
    start ([] (int, juce::int64) { return 0.4f; });
    engine->setLanes ({audioLane ({})});
    deliver (10);

    GainSlot skipped (0.1f);
    auto skippedLane = audioLane ({skipped.slot});
    std::weak_ptr<MonitorLane> skippedWatch = skippedLane;
    engine->setLanes ({skippedLane});

    GainSlot taken (0.5f);
    engine->setLanes ({audioLane ({taken.slot})});
    EXPECT_FALSE (engine->holdsDevice (*skipped.slot));
    skippedLane.reset();
    skipped.slot.reset();
    EXPECT_TRUE (skippedWatch.expired()); // deleted unplayed, on this thread

    deliver (20);
    EXPECT_FLOAT_EQ (source->recorded (0).back(), 0.2f);
    EXPECT_GT (taken.processor->blocks.load(), 0);
}

TEST_F (PlayingEngine, SendsFeedTheReturnsBeforeOrAfterTheLaneGains)
{
    struct Case
    {
        const char* what;
        float amount;
        bool pre;
        float left, right;
    };
    // Input 0.2 / 0.1, lane gains 0.5, a return that doubles: lane (0.1, 0.05) plus the return.
    const Case cases[] = {
        {"post", 0.5f, false, 0.2f, 0.1f},
        {"pre", 0.5f, true, 0.3f, 0.15f},
        {"none", 0.0f, true, 0.1f, 0.05f},
    };

    for (const auto& c : cases)
    {
        start ([] (int channel, juce::int64) { return channel == 0 ? 0.2f : 0.1f; });
        auto lane = audioLane ({});
        lane->setGains (0.5f, 0.5f);
        GainSlot doubling (2.0f);
        auto ret =
            std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{doubling.slot}, "Own return");
        auto send = std::make_shared<MonitorSend> (ret, c.amount, c.pre);
        engine->setChains ({lane}, {ret}, {LaneSend{lane, send}});
        EXPECT_EQ (engine->sends().size(), 1u);
        deliver (20);

        EXPECT_NEAR (source->recorded (0).back(), c.left, 1e-6f) << c.what;
        EXPECT_NEAR (source->recorded (1).back(), c.right, 1e-6f) << c.what;
        engine->stop();
        engine.reset();
    }
}

TEST_F (PlayingEngine, ASendSwitchedFromPreToPostCrossfadesOverOneSubBlock)
{
    start ([] (int channel, juce::int64) { return channel == 0 ? 0.2f : 0.1f; });
    auto lane = audioLane ({});
    lane->setGains (0.5f, 0.5f);
    GainSlot doubling (2.0f);
    auto ret = std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{doubling.slot}, "Return");
    auto send = std::make_shared<MonitorSend> (ret, 0.5f, true);
    engine->setChains ({lane}, {ret}, {LaneSend{lane, send}});
    deliver (20);

    send->setPre (false);
    deliver (2);
    const auto heard = source->recorded (0);
    const size_t switched = 20 * 64;
    EXPECT_NEAR (heard[switched - 1], 0.3f, 1e-6f);
    EXPECT_NEAR (heard[switched + 31], 0.25f, 1e-5f);
    EXPECT_NEAR (heard[switched + 63], 0.2f, 1e-6f);
}

TEST_F (PlayingEngine, SendsToReturnsOutsideTheSetAreDropped)
{
    start();
    auto lane = audioLane ({});
    auto inSet = std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{}, "in");
    auto elsewhere = std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{}, "elsewhere");
    auto otherLane = audioLane ({});
    engine->setChains ({lane, nullptr}, {inSet, nullptr},
                       {LaneSend{lane, std::make_shared<MonitorSend> (elsewhere, 1.0f, false)},
                        LaneSend{otherLane, std::make_shared<MonitorSend> (inSet, 1.0f, false)},
                        LaneSend{lane, nullptr}, LaneSend{lane, std::make_shared<MonitorSend> (inSet, 0.5f, false)}});
    EXPECT_EQ (engine->lanes().size(), 1u);
    EXPECT_EQ (engine->returns().size(), 1u);
    ASSERT_EQ (engine->sends().size(), 1u);
    EXPECT_FLOAT_EQ (engine->sends()[0].send->amount(), 0.5f);
    deliver (5);
}

TEST_F (PlayingEngine, AReturnThatLeavesFadesOutLikeALane)
{
    start ([] (int, juce::int64) { return 0.2f; });
    auto lane = audioLane ({});
    lane->setGains (0.0f, 0.0f);
    auto ret = std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{}, "Return");
    engine->setChains ({lane}, {ret}, {LaneSend{lane, std::make_shared<MonitorSend> (ret, 1.0f, true)}});
    deliver (20);
    EXPECT_NEAR (source->recorded (0).back(), 0.2f, 1e-6f);

    engine->setChains ({lane}, {}, {});
    deliver (10);
    const auto heard = source->recorded (0);
    EXPECT_NEAR (heard[20 * 64 + fadeSamples / 2 - 1], 0.1f, 0.002f);
    EXPECT_EQ (heard.back(), 0.0f);
}

TEST_F (PlayingEngine, NotesPlayStepsForTheFirstBlocksOfEachDevice)
{
    RecordedCrashSteps steps;
    GainSlot atStart (1.0f, "At start");
    atStart.slot->key = "00000000000000000000000000000001";
    GainSlot withoutKey (1.0f, "No key");

    SimulatedAudioSource::Options options;
    auto owned = std::make_unique<SimulatedAudioSource> (options);
    source = owned.get();
    engine = std::make_unique<MonitorEngine> (std::move (owned));
    engine->setLanes ({audioLane ({atStart.slot, withoutKey.slot})});
    ASSERT_EQ (engine->start ({}), "");

    auto begun = steps.begunWith (EngineCrashSteps::firstBlocks);
    ASSERT_EQ (begun.size(), 1u);
    EXPECT_EQ (begun[0].name, "At start");

    // Under 16 blocks the step stays open; after them the next tick ends it.
    deliver (10);
    engine->timerCallback();
    EXPECT_FALSE (steps.wasEnded (begun[0].id));
    deliver (10);
    engine->timerCallback();
    EXPECT_TRUE (steps.wasEnded (begun[0].id));

    // A device published while playing gets its own step; stop ends it before its 16 blocks.
    GainSlot later (1.0f, "Later");
    later.slot->key = "00000000000000000000000000000002";
    engine->setLanes ({audioLane ({atStart.slot, later.slot})});
    begun = steps.begunWith (EngineCrashSteps::firstBlocks);
    ASSERT_EQ (begun.size(), 2u);
    EXPECT_EQ (begun[1].name, "Later");
    deliver (3);
    engine->stop();
    EXPECT_TRUE (steps.wasEnded (begun[1].id));
    EXPECT_EQ (later.slot->playStep, 0);

    // A device that goes while its step is open ends the step itself.
    GainSlot brief (1.0f, "Brief");
    brief.slot->key = "00000000000000000000000000000003";
    ASSERT_EQ (engine->start ({}), "");
    engine->setLanes ({audioLane ({brief.slot})});
    deliver (2);
    engine->setLanes ({});
    deliver (8);
    engine->collectRetired();
    const auto briefStep = steps.begunWith (EngineCrashSteps::firstBlocks).back();
    EXPECT_EQ (briefStep.name, "Brief");
    EXPECT_FALSE (steps.wasEnded (briefStep.id));
    brief.slot.reset();
    EXPECT_TRUE (steps.wasEnded (briefStep.id));
    engine->timerCallback(); // ends the steps of devices the engine no longer holds
    EXPECT_EQ (steps.openCount(), 0);
}

TEST_F (PlayingEngine, ComingBackFromSilenceResetsTheChainsButNotTheInstruments)
{
    start();
    GainSlot effect (1.0f);
    auto instrument = std::make_unique<InstrumentProcessor>();
    auto* instrumentProcessor = instrument.get();
    auto instrumentSlot = std::make_shared<MonitorSlot> (std::move (instrument), "Instrument");
    auto midiLane = std::make_shared<MonitorLane> (std::vector<std::shared_ptr<MonitorSlot>>{instrumentSlot},
                                                   std::make_shared<MidiLaneSource>(), true, "Keys");
    engine->setLanes ({audioLane ({effect.slot}), midiLane});
    deliver (10);
    const int effectResets = effect.processor->resetCalls.load();
    const int instrumentResets = instrumentProcessor->resetCalls.load();

    // Coming back before the output is silent resets nothing.
    engine->setSilenced (true);
    engine->setSilenced (false);
    EXPECT_EQ (effect.processor->resetCalls.load(), effectResets);

    engine->setSilenced (true);
    deliver (10);
    engine->setSilenced (false);
    EXPECT_EQ (effect.processor->resetCalls.load(), effectResets + 1);
    EXPECT_EQ (instrumentProcessor->resetCalls.load(), instrumentResets);
    EXPECT_TRUE (engine->isFresh());
    deliver (10);
    EXPECT_NEAR (source->recorded (0).back(), inputOf (0, 30 * 64 - 1), 1e-6f);
}

TEST_F (PlayingEngine, StopResetsEveryPlayedDeviceOnceAndClearsTheReturns)
{
    start();
    GainSlot shared (1.0f);
    auto lane = audioLane ({shared.slot});
    auto ret = std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{}, "Return");
    engine->setChains ({lane}, {ret}, {LaneSend{lane, std::make_shared<MonitorSend> (ret, 1.0f, false)}});
    deliver (10);
    const int resets = shared.processor->resetCalls.load();
    engine->stop();
    EXPECT_EQ (shared.processor->resetCalls.load(), resets + 1);
    engine->stop(); // a second stop, while not playing, resets nothing more
    EXPECT_EQ (shared.processor->resetCalls.load(), resets + 1);
}

TEST_F (PlayingEngine, PreparesOutsideDevicesAtItsOwnFormat)
{
    start();
    GainSlot held (1.0f);
    engine->setLanes ({audioLane ({held.slot})});
    GainSlot outside (1.0f);
    engine->prepareOutsideDevices ({held.slot, outside.slot, nullptr}, 96000.0, 512);
    EXPECT_EQ (outside.slot->preparedRate(), 48000.0);
    EXPECT_EQ (outside.slot->preparedBlockSize(), 64);
    EXPECT_EQ (held.processor->prepareCalls.load(), 1);

    engine->stop();
    GainSlot stopped (1.0f);
    engine->prepareOutsideDevices ({stopped.slot}, 0.0, 512);
    EXPECT_FALSE (stopped.slot->isPrepared());
    engine->prepareOutsideDevices ({stopped.slot}, 44100.0, 128);
    EXPECT_EQ (stopped.slot->preparedRate(), 44100.0);
}

TEST_F (PlayingEngine, ASetPublishedWhileADeviceOfAnEarlierOnePreparesStands)
{
    start ([] (int, juce::int64) { return 0.4f; });
    engine->setLanes ({audioLane ({})});
    deliver (10);

    LoopingGain* looping = nullptr;
    const auto earlier = loopingSlot (looping, 1.0f);
    GainSlot newer (0.5f);
    const auto newerLane = audioLane ({newer.slot});
    looping->whilePreparing = [&] { engine->setLanes ({newerLane}); };
    engine->setLanes ({audioLane ({earlier})});

    ASSERT_EQ (engine->lanes().size(), 1u);
    EXPECT_EQ (engine->lanes().front(), newerLane);
    deliver (20);
    EXPECT_TRUE (engine->holdsDevice (*newer.slot));
    EXPECT_FALSE (engine->holdsDevice (*earlier));
    EXPECT_FLOAT_EQ (source->recorded (0).back(), 0.2f);
}

TEST_F (PlayingEngine, ASetPublishedWhileADeviceIsPreparedForTheStartIsPreparedToo)
{
    start ([] (int, juce::int64) { return 0.4f; });
    engine->stop();

    // The lanes are walked while the set changes under them (a sanitizer's build tells a walk of
    // the list the new set replaced).
    LoopingGain* looping = nullptr;
    const auto firstLane = audioLane ({loopingSlot (looping, 1.0f)});
    GainSlot second (1.0f), added (0.5f);
    const auto secondLane = audioLane ({second.slot});
    const auto addedLane = audioLane ({added.slot}, 1);
    looping->whilePreparing = [&] { engine->setLanes ({firstLane, secondLane, addedLane}); };
    engine->setLanes ({firstLane, secondLane});

    ASSERT_EQ (engine->start ({}), "");
    EXPECT_TRUE (second.slot->isPrepared());
    EXPECT_TRUE (added.slot->isPrepared());
    deliver (20);
    EXPECT_GT (added.processor->blocks.load(), 0);
}

TEST_F (PlayingEngine, AStopAskedWhileADeviceIsPreparedForTheStartStands)
{
    start();
    engine->stop();
    LoopingGain* looping = nullptr;
    engine->setLanes ({audioLane ({loopingSlot (looping, 1.0f)})});
    looping->whilePreparing = [&] { engine->stop(); };

    EXPECT_EQ (engine->start ({}), "");
    EXPECT_FALSE (engine->isPlaying());
    EXPECT_EQ (source->health(), 2) << "the source went on starting after the stop";
}

TEST_F (PlayingEngine, ASetWhoseDeviceStopsTheMonitorAsItPreparesOpensNoPlayStep)
{
    start();
    RecordedCrashSteps steps;
    LoopingGain* looping = nullptr;
    const auto slot = loopingSlot (looping, 1.0f);
    slot->key = "0000000000000000000000000000000a";
    looping->whilePreparing = [&] { engine->stop(); };
    const auto lane = audioLane ({slot});
    engine->setLanes ({lane});

    EXPECT_FALSE (engine->isPlaying());
    EXPECT_EQ (engine->lanes(), (std::vector<std::shared_ptr<MonitorLane>>{lane}));
    EXPECT_FALSE (lane->isLeaving());
    EXPECT_EQ (steps.openCount(), 0) << "a step for a device that never plays would take the blame for a crash";
}

TEST_F (PlayingEngine, AStopDuringWhichADeviceResetPublishesAnewResetsEveryDeviceOnce)
{
    start();
    LoopingGain* looping = nullptr;
    const auto firstLane = audioLane ({loopingSlot (looping, 1.0f)});
    GainSlot second (1.0f);
    const auto secondLane = audioLane ({second.slot});
    engine->setLanes ({firstLane, secondLane});
    deliver (10);

    looping->whileResetting = [&] { engine->setLanes ({secondLane}); };
    const int resets = second.processor->resetCalls.load();
    engine->stop();
    EXPECT_EQ (second.processor->resetCalls.load(), resets + 1);
    EXPECT_EQ (engine->lanes(), (std::vector<std::shared_ptr<MonitorLane>>{secondLane}));
}

TEST_F (PlayingEngine, AStartAskedWhileAStopResetsADeviceEndsTheStopsWalk)
{
    start();
    LoopingGain* looping = nullptr;
    const auto firstLane = audioLane ({loopingSlot (looping, 1.0f)});
    GainSlot second (1.0f);
    engine->setLanes ({firstLane, audioLane ({second.slot})});
    deliver (10);

    // The start's prepare readies the second device; the stop must not reset it again under a
    // running audio thread.
    looping->whileResetting = [&] { EXPECT_EQ (engine->start ({}), ""); };
    const int resets = second.processor->resetCalls.load();
    engine->stop();
    EXPECT_TRUE (engine->isPlaying());
    EXPECT_EQ (second.processor->resetCalls.load(), resets + 1);
    deliver (4);

    // The same inside a start's own stop: the start asked there stands, and the outer one ends.
    looping->whileResetting = [&] { EXPECT_EQ (engine->start ({}), ""); };
    const int starts = source->startCalls();
    EXPECT_EQ (engine->start ({}), "");
    EXPECT_EQ (source->startCalls(), starts + 1);
    EXPECT_TRUE (engine->isPlaying());
    deliver (4);
}

// The stop lets go of a lane only the engine still held; its device runs code of its own as it
// goes, in which the monitor is started again: that start stands, and the stop touches nothing
// of it.
TEST_F (PlayingEngine, AStartAskedWhileAStopLetsGoOfALeftLaneStands)
{
    start();
    int startsInside = 0;
    {
        GainSlot gone (1.0f);
        gone.processor->onDestroy = [&]
        {
            ++startsInside;
            EXPECT_EQ (engine->start ({}), "");
        };
        engine->setLanes ({audioLane ({gone.slot})});
    }
    deliver (10);

    GainSlot kept (0.5f);
    engine->setLanes ({audioLane ({kept.slot})});
    const int starts = source->startCalls();
    engine->stop();
    ASSERT_EQ (startsInside, 1);
    EXPECT_TRUE (engine->isPlaying());
    EXPECT_EQ (source->startCalls(), starts + 1);
    // Reset once, by the start's own stop while no audio thread ran; never again under the new run.
    EXPECT_EQ (kept.processor->resetCalls.load(), 1);

    deliver (10);
    EXPECT_GT (kept.processor->blocks.load(), 0);
    EXPECT_TRUE (engine->isPlaying());
}

// A new format's prepare lets go of a lane only the engine still held; its device runs code of
// its own as it goes, in which the monitor is started again and plays. The prepare ends there: it
// neither resets the new run's devices under its audio thread nor fades its lanes in again.
TEST_F (PlayingEngine, AStartAskedWhileANewFormatLetsGoOfALeftLaneStands)
{
    start();
    GainSlot kept (0.5f);
    int startsInside = 0, resetsInside = -1;
    {
        GainSlot gone (1.0f);
        gone.processor->onDestroy = [&]
        {
            ++startsInside;
            EXPECT_EQ (engine->start ({}), "");
            deliver (20);
            resetsInside = kept.processor->resetCalls.load();
        };
        engine->setLanes ({audioLane ({gone.slot})});
    }
    deliver (10);

    // The source waits for its new format to be taken, so the next set stays pending.
    source->offerFormat ({48000.0, 32, 2, 2, 0});
    engine->setLanes ({audioLane ({kept.slot})});
    const auto until = juce::Time::getMillisecondCounter() + 2000;
    while (startsInside == 0 && juce::Time::getMillisecondCounter() < until)
    {
        engine->timerCallback();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    ASSERT_EQ (startsInside, 1);
    EXPECT_TRUE (engine->isPlaying());
    EXPECT_EQ (kept.processor->resetCalls.load(), resetsInside);

    // The new run's lane has long faded in: its next block plays at full strength.
    deliver (1);
    const auto left = source->recorded (0);
    ASSERT_EQ (left.size(), 21u * 64u);
    for (size_t k = 20u * 64u; k < left.size(); ++k)
        ASSERT_NEAR (left[k], inputOf (0, (juce::int64)k) * 0.5f, 1e-6f) << k;
}

// The timer stops the monitor for a device error; the stop lets go of a lane only the engine
// still held, whose device runs code of its own as it goes, in which the monitor is started
// again. That run stands: it is not marked as stopped by the timer, nor reported as stopped.
TEST_F (PlayingEngine, AStartAskedWhileTheTimerStopsForAnErrorStands)
{
    start();
    int startsInside = 0;
    std::vector<juce::String> reasons;
    engine->onStopped = [&] (const juce::String& reason) { reasons.push_back (reason); };
    {
        GainSlot gone (1.0f);
        gone.processor->onDestroy = [&]
        {
            ++startsInside;
            EXPECT_EQ (engine->start ({}), "");
        };
        engine->setLanes ({audioLane ({gone.slot})});
    }
    deliver (10);

    GainSlot kept (0.5f);
    engine->setLanes ({audioLane ({kept.slot})});
    source->raiseError ("the cable came out");
    engine->timerCallback();
    ASSERT_EQ (startsInside, 1);
    EXPECT_TRUE (engine->isPlaying());
    EXPECT_EQ (engine->getProblemCode(), 0);
    EXPECT_TRUE (reasons.empty());
    deliver (4);
    EXPECT_GT (kept.processor->blocks.load(), 0);

    // The same error again, with no device starting anything: the timer's stop stands.
    source->raiseError ("the cable came out");
    engine->timerCallback();
    EXPECT_FALSE (engine->isPlaying());
    EXPECT_EQ (engine->getProblemCode(), 4);
    ASSERT_EQ (reasons.size(), 1u);
    EXPECT_TRUE (reasons[0].contains ("(the cable came out)")) << reasons[0];
}

// The figures a tick reads are told to the session, whose answer may stop the monitor; the tick
// then ends there, and a device error still pending is no stop of its own to report.
TEST_F (PlayingEngine, ATickWhoseFiguresCallStopsTheMonitorEndsThere)
{
    start();
    deliver (4);
    std::vector<juce::String> reasons;
    engine->onStopped = [&] (const juce::String& reason) { reasons.push_back (reason); };
    engine->onFigures = [&] { engine->stop(); };

    SourceFigures changed;
    changed.blockSize = 32;
    source->scriptFigures (changed);
    source->raiseError ("the cable came out");
    engine->timerCallback();
    EXPECT_FALSE (engine->isPlaying());
    EXPECT_NE (engine->getProblemCode(), 4);
    EXPECT_TRUE (reasons.empty());
}

TEST_F (PlayingEngine, ASoundComingBackTwiceWhileADeviceResetsKeepsTheAudioThreadOutUntilTheFirstEnds)
{
    start();
    LoopingGain* looping = nullptr;
    engine->setLanes ({audioLane ({loopingSlot (looping, 1.0f)})});
    deliver (10);
    engine->setSilenced (true);
    deliver (10);

    int blocksBefore = -1, blocksInside = -1;
    looping->whileResetting = [&]
    {
        engine->setSilenced (true);
        engine->setSilenced (false);
        blocksBefore = looping->blocks.load();
        deliver (4);
        blocksInside = looping->blocks.load();
    };
    engine->setSilenced (false);
    EXPECT_EQ (blocksInside, blocksBefore);
    deliver (4);
    EXPECT_GT (looping->blocks.load(), blocksInside);
}

TEST_F (PlayingEngine, SilenceAskedWhileADeviceResetsForTheSoundComingBackStands)
{
    start();
    LoopingGain* looping = nullptr;
    engine->setLanes ({audioLane ({loopingSlot (looping, 1.0f)})});
    deliver (10);
    engine->setSilenced (true);
    deliver (10);

    // A posted call runs in the device's own loop: the output is silenced again (the DAW plays
    // the track back, say) before the call that brought the sound back has finished.
    looping->whileResetting = [&] { engine->setSilenced (true); };
    engine->setSilenced (false);
    EXPECT_TRUE (engine->isSilenced());

    deliver (10);
    const auto out = source->recorded (0);
    ASSERT_GE (out.size(), (size_t)64);
    EXPECT_TRUE (std::all_of (out.end() - 64, out.end(), [] (float s) { return s == 0.0f; }))
        << "the output played although silence was asked last";
}

TEST_F (PlayingEngine, ANewFormatTakenWhileADeviceResetsForTheSoundComingBackKeepsTheAudioThreadOutUntilTheResetEnds)
{
    start();
    LoopingGain* looping = nullptr;
    engine->setLanes ({audioLane ({loopingSlot (looping, 1.0f)})});
    deliver (10);
    engine->setSilenced (true);
    deliver (10);

    int blocksBefore = -1, blocksInside = -1;
    looping->whileResetting = [&]
    {
        // Posted calls run in the device's own loop: the sound comes back again, and the engine's
        // timer takes the format the source offers.
        engine->setSilenced (true);
        engine->setSilenced (false);
        source->offerFormat ({48000.0, 32, 2, 2, 0});
        const auto until = juce::Time::getMillisecondCounter() + 2000;
        while (engine->getBlockSize() != 32 && juce::Time::getMillisecondCounter() < until)
        {
            engine->takeOfferedFormat();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        blocksBefore = looping->blocks.load();
        deliver (4);
        blocksInside = looping->blocks.load();
    };
    engine->setSilenced (false);
    EXPECT_EQ (engine->getBlockSize(), 32);
    EXPECT_EQ (blocksInside, blocksBefore) << "the device played while it was being reset";
    deliver (4);
    EXPECT_GT (looping->blocks.load(), blocksInside);
}

// Everything the message thread does to a playing engine, while the audio thread runs flat out:
// the audio thread neither allocates nor frees, and (under ThreadSanitizer) shares nothing
// unguarded.
TEST_F (PlayingEngine, TheAudioThreadNeverAllocatesWhileTheChainsChange)
{
    start (inputOf, SimulatedAudioSource::Pace::flatOut);
    engine->setShare (0.3f);
    AudioThreadAllocations::reset();

    auto returnSlot = GainSlot (0.5f);
    auto ret = std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{returnSlot.slot}, "Return");
    std::vector<GainSlot> kept;
    for (int round = 0; round < 12; ++round)
    {
        GainSlot a (0.5f), b (1.5f);
        a.slot->key = "0000000000000000000000000000000a";
        auto lane = audioLane ({a.slot, b.slot}, round % 2 == 0 ? 0 : 1, round % 3 != 0);
        lane->setGains (0.5f + 0.1f * (float)round, 1.0f);
        auto midi = std::make_shared<MonitorLane> (std::vector<std::shared_ptr<MonitorSlot>>{},
                                                   std::make_shared<MidiLaneSource>(), true, "Keys");
        auto send = std::make_shared<MonitorSend> (ret, 0.5f, round % 2 == 0);
        engine->setChains ({lane, midi}, {ret}, {LaneSend{lane, send}});
        playOn (8);

        b.slot->setOff (true);
        playOn (4);
        b.slot->setOff (false);
        a.slot->setWet (0.5f);
        send->setAmount (1.0f);
        send->setPre (round % 2 != 0);
        EXPECT_TRUE (a.slot->withDevice (
            [] (juce::AudioProcessor& device) { dynamic_cast<GainProcessor&> (device).gain = 0.75f; }, round % 2 == 0));
        engine->setLevelDb ((float)round - 6.0f);
        engine->setLinearLevel (0.9f);
        if (round % 4 == 0)
        {
            engine->setSilenced (true);
            playOn (8);
            engine->setSilenced (false);
        }
        engine->timerCallback();
        kept.push_back (std::move (a));
    }
    engine->setLanes ({});
    playOn (8);
    engine->timerCallback();

    EXPECT_EQ (AudioThreadAllocations::allocations(), 0);
    EXPECT_EQ (AudioThreadAllocations::frees(), 0);
}

} // namespace
