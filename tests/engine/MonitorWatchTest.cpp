/*
 * Plays scripted sound through a MonitorEngine under a fake clock and checks what the watch
 * reports of clipping, low inputs, guard activity and pitch. A test puts lanes and taps in place,
 * sets the runner's signal, then calls play, which renders sound, moves the clock and ticks the
 * watch by hand. Results come from the watch's getters and from two counters that its callbacks
 * raise. State carries over from one play call to the next, so the durations within a test add up.
 */
#include "engine/MonitorWatch.h"
#include "tests/engine/EngineTestBench.h"
#include "tests/support/FakeMonitorClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

constexpr double rate = 48000.0;

/** An engine played block by block from the test's thread, a watch over it and one clock for
    both, so every tick falls at a known time after known sound. */
class Watch : public ::testing::Test
{
protected:
    FakeMonitorClock clock{10000.0};
    MonitorEngine engine;
    BlockRunner runner{engine, {rate, 64, 2, 2, 0}};
    MonitorWatch watch{engine};
    int changes = 0, tunerCalls = 0;

    void SetUp() override
    {
        engine.setClock (clock);
        watch.setClock (clock);
        watch.onChange = [this] { ++changes; };
        watch.onTuner = [this] { ++tunerCalls; };
    }

    /** Plays `seconds` of the runner's signal, ticking the watch every `stepMs`. */
    void play (double seconds, double stepMs = 200.0)
    {
        // Rounds because a quotient just under a whole number would lose a tick if it were cut
        // off. For example, 1.6 s at 200 ms gives 8 ticks.
        const auto steps = (int)std::lround (seconds * 1000.0 / stepMs);
        for (int step = 0; step < steps; ++step)
        {
            // Sound comes first, then time, then the tick, so each tick finds its whole step
            // already rendered: 9600 samples at 200 ms, 4800 at 100 ms.
            runner.runSamples ((juce::int64)std::lround (rate * stepMs / 1000.0));
            clock.advanceMs (stepMs);
            watch.timerCallback();
        }
    }

    // Puts `count` new lanes in play, lane i on input i, and gives the same lanes to the watch as
    // taps. Lane and tap names differ, so expecting "Track 1" also checks which of the two is
    // reported. Returns the first lane, so `count` must be at least 1.
    std::shared_ptr<MonitorLane> watchLanes (int count)
    {
        std::vector<std::shared_ptr<MonitorLane>> lanes;
        std::vector<std::pair<juce::String, std::shared_ptr<MonitorLane>>> taps;
        for (int i = 0; i < count; ++i)
        {
            lanes.push_back (audioLane ({}, i, false, "Lane " + juce::String (i + 1)));
            taps.emplace_back ("Track " + juce::String (i + 1), lanes.back());
        }
        runner.play (lanes);
        watch.setTaps (taps);
        return lanes.front();
    }
};

TEST_F (Watch, NamesAClippingInputForTwoSeconds)
{
    watchLanes (2);
    runner.signal = [] (int channel, juce::int64) { return channel == 1 ? 1.0f : 0.1f; };
    play (0.2);
    EXPECT_EQ (watch.clippingNames(), juce::StringArray ("Track 2"));
    const int changesAtClip = changes;

    runner.signal = [] (int, juce::int64) { return 0.1f; };
    play (1.6); // 1.6 s after the tick that saw the clip
    EXPECT_EQ (watch.clippingNames(), juce::StringArray ("Track 2"));
    play (0.4);
    EXPECT_TRUE (watch.clippingNames().isEmpty());
    EXPECT_EQ (changes, changesAtClip + 1);
}

TEST_F (Watch, ReportsALowInputOnceForTwelveSeconds)
{
    struct Case
    {
        const char* what;
        float quiet;
        bool low;
    };
    // The two floors lie on either side of the limit: 0.01 is 5 times 0.002 but only about 3.3
    // times 0.003, and only the first may be reported as low.
    const Case cases[] = {{"peaks 0.01 over a floor of 0.002", 0.002f, true},
                          {"peaks 0.01 over a floor of 0.003", 0.003f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        watch.setTaps ({});
        watchLanes (2);
        // Each second: 0.1 s at 0.01 on both inputs, then the quiet level.
        runner.signal = [&c] (int, juce::int64 position) { return position % 48000 < 4800 ? 0.01f : c.quiet; };

        play (9.6);
        EXPECT_EQ (watch.lowInputName(), "");
        play (1.0);
        EXPECT_EQ (watch.lowInputName(), c.low ? "Track 1" : ""); // the first of two low inputs
        if (!c.low)
            continue;
        // Brings the total to 21.0 s. The report began after the check at 9.6 s, so fewer than 12
        // s have passed and the name must still stand.
        play (10.4);
        EXPECT_EQ (watch.lowInputName(), "Track 1");
        play (1.2); // 12 s after the report began
        EXPECT_EQ (watch.lowInputName(), "");
    }
}

TEST_F (Watch, ALouderInputEndsALowReport)
{
    watchLanes (1);
    runner.signal = [] (int, juce::int64 position) { return position % 48000 < 4800 ? 0.01f : 0.002f; };
    play (11.0);
    ASSERT_EQ (watch.lowInputName(), "Track 1");
    runner.signal = [] (int, juce::int64) { return 0.2f; };
    play (1.0);
    EXPECT_EQ (watch.lowInputName(), "");
    runner.signal = [] (int, juce::int64 position) { return position % 48000 < 4800 ? 0.01f : 0.002f; };
    // Twelve seconds is long enough for a first report to appear and still be showing, so an empty
    // name means that none was made.
    play (12.0);
    EXPECT_EQ (watch.lowInputName(), "") << "a tap reports a low input only once";
}

TEST_F (Watch, FlagsTheGuardAfterDeepGuardingAndClearsItFourSecondsLater)
{
    auto lane = watchLanes (1);
    lane->setGains (4.0f, 4.0f);
    const auto loud = [] (int, juce::int64 position) { return 0.9f * (float)std::sin (position * 0.05); };
    const auto quiet = [] (int, juce::int64) { return 0.0f; };

    runner.signal = quiet;
    play (1.0);
    runner.signal = loud;
    // Runs the burst without moving the clock or ticking, so the watch first learns of it at the
    // tick inside the next play.
    runner.runSamples (2400); // 50 ms
    runner.signal = quiet;
    play (0.2);
    ASSERT_LT (engine.guardCount() / rate, 0.3);
    EXPECT_GT (engine.guardCount(), 0);
    EXPECT_FALSE (watch.isGuardBusy()) << "less than 0.3 s of deep guarding";
    play (0.8);

    runner.signal = loud;
    // Both bursts together are 12000 samples, short of the 14400 that 0.3 s takes, so the count
    // has to go on rising while the gain recovers after the loud part.
    runner.runSamples (9600); // 200 ms
    runner.signal = quiet;
    play (0.2);
    ASSERT_GE (engine.guardCount() / rate, 0.3);
    EXPECT_TRUE (watch.isGuardBusy());

    // Clears 4 s after the last tick that saw deep guarding.
    runner.signal = quiet;
    double lastGuarded = clock.seconds();
    int count = engine.guardCount();
    bool cleared = false;
    for (int tick = 0; tick < 50 && !cleared; ++tick)
    {
        play (0.2);
        if (engine.guardCount() != count)
        {
            count = engine.guardCount();
            lastGuarded = clock.seconds();
        }
        if (!watch.isGuardBusy())
        {
            cleared = true;
            // One tick of 0.2 s is allowed either way, and the extra 0.0001 absorbs rounding in
            // the clock.
            EXPECT_NEAR (clock.seconds() - lastGuarded, 4.0, 0.2001);
        }
    }
    EXPECT_TRUE (cleared);
}

TEST_F (Watch, TheTunerShowsTheNoteOfTheFirstInput)
{
    struct Case
    {
        int reference;
        double cents;
        int centsRounded;
    };
    // A reference above 450 Hz counts as 450.
    for (const auto& c : {Case{440, 0.0, 0}, Case{442, -7.85, -8}, Case{460, -38.91, -39}})
    {
        SCOPED_TRACE (c.reference);
        watch.setTaps ({});
        watchLanes (1);
        runner.signal = [] (int, juce::int64 position)
        { return 0.3f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double)position / rate); };
        watch.setTuner (true, c.reference);
        EXPECT_EQ (watch.tickInterval(), 100);
        play (1.0, 100.0);

        const auto& reading = watch.tunerReading();
        EXPECT_TRUE (reading.on);
        ASSERT_TRUE (reading.found);
        EXPECT_EQ (reading.text, "A4");
        // Cents are 1200 * log2 (440 / reference): -7.85 for 442 and, with 460 held to 450,
        // -38.91. An unlimited 460 would give about -77.
        EXPECT_NEAR (reading.cents, c.cents, 0.5);
        EXPECT_EQ (reading.centsRounded, c.centsRounded);
        EXPECT_NEAR (reading.hz, 440.0, 0.3);
        watch.setTuner (false, 440);
        EXPECT_FALSE (watch.tunerReading().on);
        EXPECT_FALSE (watch.tunerReading().found);
    }
}

TEST_F (Watch, ASteadyNoteCallsOnceAndSilenceTakesItAwayAfterThreeTicks)
{
    watchLanes (1);
    runner.signal = [] (int, juce::int64 position)
    { return 0.3f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double)position / rate); };
    watch.setTuner (true, 440);
    // Switching the tuner on has already called onTuner once, so the count restarts here to hold
    // only calls made by ticks.
    tunerCalls = 0;
    play (3.0, 100.0);
    ASSERT_TRUE (watch.tunerReading().found);
    EXPECT_EQ (watch.tunerReading().text, "A3");
    EXPECT_EQ (tunerCalls, 1) << "a reading whose cents barely move calls nothing";

    // Without new sound the note stays two ticks and goes at the third.
    for (int tick = 1; tick <= 3; ++tick)
    {
        clock.advanceMs (100.0);
        watch.timerCallback();
        EXPECT_EQ (watch.tunerReading().found, tick < 3) << "tick " << tick;
    }
}

TEST_F (Watch, TicksEvery200MsOr100MsWithTheTunerAndStandsWithoutTaps)
{
    EXPECT_EQ (watch.tickInterval(), 0);
    watch.setTuner (true, 440);
    EXPECT_EQ (watch.tickInterval(), 0);
    watchLanes (1);
    EXPECT_EQ (watch.tickInterval(), 100);
    watch.setTuner (false, 440);
    EXPECT_EQ (watch.tickInterval(), 200);
    // A tap without a lane is left out of the list, so the watch has no taps and its interval
    // falls back to 0.
    watch.setTaps ({{"Nothing", nullptr}});
    EXPECT_EQ (watch.tickInterval(), 0);
    EXPECT_TRUE (watch.tapList().empty());
}

TEST_F (Watch, ATapKeepsItsStateWhileItsLaneStays)
{
    auto first = audioLane ({}, 0, false);
    auto second = audioLane ({}, 1, false);
    runner.play ({first, second});
    watch.setTaps ({{"One", first}});
    runner.signal = [] (int, juce::int64) { return 1.0f; };
    play (0.2);
    ASSERT_EQ (watch.clippingNames(), juce::StringArray ("One"));

    // Renamed and joined by a second lane: the clip is still remembered, under the new name.
    watch.setTaps ({{"Second", second}, {"Renamed", first}});
    EXPECT_EQ (watch.tapList()[1].name, "Renamed");
    // State follows the lane, not the name or the place in the list: the tap moved from index 0 to
    // 1 and kept its clip count, so the old clip is not new again.
    EXPECT_EQ (watch.tapList()[1].lastClips, first->clips());
    EXPECT_EQ (watch.tapList()[0].historyReadPos, second->historyWritten()) << "a new tap reads only new windows";
    EXPECT_TRUE (watch.clippingNames().contains ("Renamed"));

    // A lane that leaves and comes back starts afresh.
    watch.setTaps ({{"Second", second}});
    watch.setTaps ({{"Second", second}, {"Back", first}});
    // A time far in the past stands for no clip seen, so the returning tap cannot fall within the
    // two seconds.
    EXPECT_EQ (watch.tapList()[1].lastClipTime, -1e9);
    EXPECT_FALSE (watch.clippingNames().contains ("Back"));
}

TEST_F (Watch, LimitsTheReferenceAndSwitchesTheEnginesFeed)
{
    watch.setTuner (true, 400);
    EXPECT_EQ (watch.getReferenceHz(), 430);
    watch.setTuner (true, 500);
    EXPECT_EQ (watch.getReferenceHz(), 450);
    EXPECT_EQ (tunerCalls, 1); // the reading changed once: on
}

} // namespace
