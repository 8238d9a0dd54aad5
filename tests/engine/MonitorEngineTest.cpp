/*
 * Drives the monitor engine with synthetic audio and checks the exact samples, counters and meters
 * that come out. Most tests hand an engine and a format to a BlockRunner, set lanes and a signal
 * function, run enough samples for the opening fade to end, and then read the runner's outputs or
 * what it recorded. The later tests go through start and stop with a SimulatedAudioSource instead,
 * and call the timer callback by hand where a tick matters. Each test, and each row of a case
 * table, builds its own engine, so no counter, ramp or fade carries over.
 */
#include "engine/MonitorEngine.h"
#include "tests/engine/EngineTestBench.h"
#include "tests/support/FakeMonitorClock.h"
#include "tests/support/SimulatedAudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

// A new lane is still ramping up during these samples, so tests that expect a steady value first
// run more than this many.
constexpr int fadeSamples = 240; // 5 ms at 48 kHz

// The output buffers hold NaN until something writes to them. NaN after the call therefore shows
// that the engine left them alone, which a check for zero could not tell from written silence.
TEST (MonitorEngine, ABlockWithoutSamplesOnlyCountsTheCall)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    runner.run (0);
    EXPECT_EQ (engine.blockCalls(), 1);
    EXPECT_EQ (engine.totalSamples(), 0);
    EXPECT_TRUE (std::isnan (runner.outputs[0][0])); // nothing written
}

TEST (MonitorEngine, SkipsMissingOutputsAndSilencesTheOnesBeyondThePair)
{
    MonitorEngine engine;
    // The format's fields are sample rate, block size, input count, output count and the number of
    // the first input delivered. Here two inputs meet four outputs, so outputs 2 and 3 lie beyond
    // the stereo pair.
    BlockRunner runner (engine, {48000.0, 64, 2, 4, 0});
    engine.setLanes ({audioLane ({})});
    runner.signal = [] (int, juce::int64) { return 0.5f; };
    // Only the pointer given to the engine becomes null; the runner's own buffer stays, so its NaN
    // can still be checked below.
    runner.outputPointers[1] = nullptr;
    runner.runSamples (fadeSamples + 64);

    EXPECT_FLOAT_EQ (runner.outputs[0][10], 0.5f);
    EXPECT_TRUE (std::isnan (runner.outputs[1][10]));
    EXPECT_EQ (runner.outputs[2][10], 0.0f);
    EXPECT_EQ (runner.outputs[3][63], 0.0f);
}

TEST (MonitorEngine, CountsRepeatedAndMissingBlocksByPosition)
{
    struct Case
    {
        const char* what;
        juce::int64 jump; // added to the expected position of the third block
        int stale, gaps;
        bool silenced;
    };
    // Gaps count in blocks of 64 samples, rounded up: 1 sample gives 1 and 192 samples give 3. A
    // jump of 2^30 samples would be 16777216 blocks, but the count is held at 1048576. A step
    // backwards counts as stale and never as a gap.
    const Case cases[] = {
        {"in order", 0, 0, 0, false},
        {"repeats the previous block", -64, 1, 0, true},
        {"one sample late", 1, 0, 1, false},
        {"three blocks missing", 3 * 64, 0, 3, false},
        {"a huge jump", juce::int64{1} << 30, 0, 1048576, false},
    };

    for (const auto& c : cases)
    {
        MonitorEngine engine;
        BlockRunner runner (engine, stereoFormat());
        engine.setLanes ({audioLane ({})});
        runner.signal = [] (int, juce::int64) { return 0.25f; };
        runner.runSamples (fadeSamples + 128);

        // The explicit position stands in for the one the engine expects next. A repeated block
        // comes out as silence at once, while a block after a gap is played as it arrives.
        runner.run (64, runner.position + c.jump);
        EXPECT_EQ (engine.staleBlocks(), c.stale) << c.what;
        EXPECT_EQ (engine.gapBlocks(), c.gaps) << c.what;
        EXPECT_EQ (runner.outputs[0][5], c.silenced ? 0.0f : 0.25f) << c.what;

        // The next block in order plays normally.
        if (c.jump < 0)
            runner.position += 64;
        runner.run (64);
        // Full level at sample 5 shows that neither a stale block nor a gap restarts the
        // 240-sample lane fade.
        EXPECT_FLOAT_EQ (runner.outputs[0][5], 0.25f) << c.what;
        EXPECT_EQ (engine.staleBlocks(), c.stale) << c.what;
    }
}

// A position of -1 means that the block carries none. The block at 5 follows two of those, so
// there is no expected position to compare it with, and it counts neither as stale nor as a gap.
TEST (MonitorEngine, BlocksWithoutPositionsAreNotChecked)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    runner.run (64, -1);
    runner.run (64, -1);
    runner.run (64, 5);
    runner.run (64, -1);
    EXPECT_EQ (engine.staleBlocks(), 0);
    EXPECT_EQ (engine.gapBlocks(), 0);
}

TEST (MonitorEngine, ALongBlockRunsInSubBlocksAndTheGainsRampInTheFirst)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat (48000.0, 64));
    GainSlot unity (1.0f);
    auto lane = audioLane ({unity.slot});
    runner.play ({lane});
    runner.signal = [] (int, juce::int64) { return 0.5f; };
    runner.runSamples (512);
    // The warm-up has already run the slot, so only the difference from this count belongs to the
    // long block.
    const int blocksBefore = unity.processor->blocks.load();

    lane->setGains (0.5f, 1.5f);
    runner.run (512);
    // 512 samples at a prepared block size of 64 make 8 sub-blocks, and the slot runs once in
    // each.
    EXPECT_EQ (unity.processor->blocks.load() - blocksBefore, 8);
    // Sample 31 is the 32nd of the 64 ramp steps, so each gain is halfway to its target: left 0.5
    // x 0.75 = 0.375, right 0.5 x 1.25 = 0.625. Sample 100 lies in the second sub-block, where the
    // ramp is over and the left gain of 0.5 gives 0.25.
    EXPECT_NEAR (runner.outputs[0][31], 0.5f * (1.0f - 0.5f * 32.0f / 64.0f), 1e-5f);
    EXPECT_NEAR (runner.outputs[1][31], 0.5f * (1.0f + 0.5f * 32.0f / 64.0f), 1e-5f);
    EXPECT_FLOAT_EQ (runner.outputs[0][100], 0.25f);
    EXPECT_FLOAT_EQ (runner.outputs[1][511], 0.75f);
    EXPECT_EQ (engine.totalSamples(), 1024);
}

TEST (MonitorEngine, ANewLaneFadesInOverFiveMilliseconds)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    engine.setLanes ({audioLane ({})});
    runner.signal = [] (int, juce::int64) { return 0.8f; };
    // Recording has to start before the first block, so that heard[0] is the first sample of the
    // fade.
    runner.listen();
    runner.runSamples (320);

    const auto& heard = runner.heardLeft();
    // The ramp is linear and counts from one: sample 0 is already at 1/240 of 0.8, and sample 239
    // reaches the full 0.8.
    for (int k = 0; k < fadeSamples; ++k)
        ASSERT_NEAR (heard[(size_t)k], 0.8f * (float)(k + 1) / fadeSamples, 1e-4f) << k;
    EXPECT_FLOAT_EQ (heard[300], 0.8f);
}

TEST (MonitorEngine, EachLaneReadsItsOwnInputs)
{
    struct Case
    {
        const char* what;
        int firstInput;
        bool stereo;
        int formatFirstInput;
        bool rightMissing;
        float left, right;
    };
    // Input channel c carries 0.1 x (c + 1).
    const Case cases[] = {
        {"stereo pair 1/2", 0, true, 0, false, 0.1f, 0.2f},
        {"stereo pair 3/4", 2, true, 0, false, 0.3f, 0.4f},
        {"mono input 2 on both sides", 1, false, 0, false, 0.2f, 0.2f},
        {"outside the delivered inputs", 4, true, 0, false, 0.0f, 0.0f},
        {"before the first delivered input", 1, false, 2, false, 0.0f, 0.0f},
        {"offset by the source's first input", 3, true, 2, false, 0.2f, 0.3f},
        {"second channel missing", 0, true, 0, true, 0.1f, 0.1f},
        {"second channel past the end", 3, true, 0, false, 0.4f, 0.4f},
    };

    for (const auto& c : cases)
    {
        MonitorEngine engine;
        BlockRunner runner (engine, {48000.0, 64, 4, 2, c.formatFirstInput});
        engine.setLanes ({audioLane ({}, c.firstInput, c.stereo)});
        runner.signal = [] (int channel, juce::int64) { return 0.1f * (float)(channel + 1); };
        if (c.rightMissing)
            runner.inputPointers[1] = nullptr;
        runner.runSamples (640);

        EXPECT_NEAR (runner.outputs[0][60], c.left, 1e-6f) << c.what;
        EXPECT_NEAR (runner.outputs[1][60], c.right, 1e-6f) << c.what;
    }
}

TEST (MonitorEngine, ALaneWithoutSlotsPassesItsInputAtItsGainsWithChainGainOne)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    auto lane = audioLane ({});
    lane->setGains (0.5f, 2.0f);
    engine.setLanes ({lane});
    runner.signal = [] (int channel, juce::int64) { return channel == 0 ? 0.3f : -0.2f; };
    runner.runSamples (960);
    EXPECT_FLOAT_EQ (runner.outputs[0][63], 0.15f);
    EXPECT_FLOAT_EQ (runner.outputs[1][63], -0.4f);
    // The lane's own gains of 0.5 and 2.0 shape the output but stay out of the chain gain, which
    // describes the slots alone.
    EXPECT_EQ (lane->chainGain(), 1.0f);
}

TEST (MonitorEngine, OneOutputChannelGetsTheAverageOfThePair)
{
    MonitorEngine engine;
    BlockRunner runner (engine, {48000.0, 64, 2, 1, 0});
    EXPECT_TRUE (engine.isMonoOutput());
    engine.setLanes ({audioLane ({})});
    runner.signal = [] (int channel, juce::int64) { return channel == 0 ? 0.6f : 0.2f; };
    runner.runSamples (640);
    // (0.6 + 0.2) / 2 = 0.4. A plain sum would give 0.8, and taking one side would give 0.6 or
    // 0.2.
    EXPECT_FLOAT_EQ (runner.outputs[0][20], 0.4f);
}

TEST (MonitorEngine, OnlyARateChangeOfHalfAHertzCounts)
{
    struct Case
    {
        double from, to;
        bool changed;
    };
    const Case cases[] = {
        {48000.0, 48000.3, false}, {48000.0, 48000.5, true}, {48000.0, 44100.0, true}, {44100.0, 44100.0, false}};
    for (const auto& c : cases)
    {
        MonitorEngine engine;
        engine.prepare (stereoFormat (c.from));
        // Reading the flag also clears it. Without this read, the flag raised by the first prepare
        // would be mistaken for a change in the second.
        EXPECT_TRUE (engine.takeRateChanged()); // from no rate at all
        engine.prepare (stereoFormat (c.to));
        EXPECT_EQ (engine.takeRateChanged(), c.changed) << c.from << " to " << c.to;
        EXPECT_FALSE (engine.takeRateChanged());
    }
}

TEST (MonitorEngine, PrepareSetsItsFiguresFromTheFormat)
{
    MonitorEngine engine;
    engine.prepare ({96000.0, 0, 2, 2, 0});
    // A block size of 0 is raised to 1.
    EXPECT_EQ (engine.getBlockSize(), 1);
    // The three window checks fit the rate divided by 240 and cut to a whole number: 96000 gives
    // 400 and 8000 gives 33. At 1000 Hz that would be 4, and the window is held at 8.
    EXPECT_EQ (engine.getHistoryWindow(), 400);
    EXPECT_EQ (engine.getTunerDecimation(), 4);
    EXPECT_TRUE (engine.isFresh());

    engine.prepare ({8000.0, 32, 2, 2, 0});
    EXPECT_EQ (engine.getHistoryWindow(), 33);
    EXPECT_EQ (engine.getTunerDecimation(), 1);
    engine.prepare ({1000.0, 32, 2, 2, 0});
    EXPECT_EQ (engine.getHistoryWindow(), 8);
}

TEST (MonitorEngine, CountsBlocksThatTakeLongerThanTheirDuration)
{
    // Declared outside the loop so that it outlives every engine that is given a reference to it.
    FakeMonitorClock clock;
    struct Case
    {
        double msPerBlock;
        int overTime;
    };
    // A 64-sample block lasts 1.333 ms at 48 kHz.
    for (const Case c : {Case{1.0, 0}, Case{1.3, 0}, Case{2.0, 5}})
    {
        MonitorEngine engine;
        engine.setClock (clock);
        BlockRunner runner (engine, stereoFormat());
        // Time passes only when the processor advances the fake clock, so the result doesn't
        // depend on how fast the machine is. At 1.3 ms a block is just within its 1.333 ms; at 2.0
        // ms all five blocks are over.
        auto owned = std::make_unique<SlowProcessor> ([&clock, c] { clock.advanceMs (c.msPerBlock); });
        runner.play ({audioLane ({std::make_shared<MonitorSlot> (std::move (owned), "slow")})});
        runner.signal = [] (int, juce::int64) { return 0.1f; };
        runner.runSamples (5 * 64);
        EXPECT_EQ (engine.overTimeBlocks(), c.overTime) << c.msPerBlock << " ms a block";
    }
}

TEST (MonitorEngine, MeasuresTheChainGainOverAboutASecond)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    GainSlot half (0.5f);
    auto lane = audioLane ({half.slot});
    runner.play ({lane});
    runner.signal = [] (int, juce::int64 position) { return 0.3f * std::sin ((float)position * 0.05f); };

    runner.runSamples (48000);
    EXPECT_NEAR (lane->chainGain(), 0.5f, 0.001f);

    // The measure follows a change with a time constant of one second.
    half.processor->gain = 2.0f;
    // Half a second is half the time constant, so the measure must be on its way from 0.5 to 2.0
    // but not there yet. After six more seconds the share of the old value, about e^-6.5 or 0.15
    // percent, is within the tolerance.
    runner.runSamples (48000 / 2);
    EXPECT_GT (lane->chainGain(), 1.1f);
    EXPECT_LT (lane->chainGain(), 1.5f);
    runner.runSamples (48000 * 6);
    EXPECT_NEAR (lane->chainGain(), 2.0f, 0.01f);

    // Silence leaves it where it was; a chain that boosts far is held at +12 dB.
    runner.signal = nullptr;
    // Silence has no ratio of output to input, so these blocks must not pull the measure towards
    // zero or one.
    runner.runSamples (48000);
    EXPECT_NEAR (lane->chainGain(), 2.0f, 0.01f);
    half.processor->gain = 100.0f;
    runner.signal = [] (int, juce::int64 position) { return 0.01f * std::sin ((float)position * 0.05f); };
    runner.runSamples (48000 * 3);
    // 3.9810717 is 10^(12/20), which is +12 dB as a linear gain.
    EXPECT_FLOAT_EQ (lane->chainGain(), 3.9810717f);
}

TEST (MonitorEngine, KeepsPeaksAndClipsUntilTheyAreRead)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    auto lane = audioLane ({});
    engine.setLanes ({lane});
    // The spikes are negative, so the peak must be taken from the absolute value. Any 640 samples
    // in a row hold at least six multiples of 100, hence the lower bound on the clips.
    runner.signal = [] (int, juce::int64 position) { return position % 100 == 0 ? -0.9995f : 0.1f; };
    runner.runSamples (64 * 10);

    EXPECT_FLOAT_EQ (engine.takeInputPeak(), 0.9995f);
    EXPECT_EQ (engine.takeInputPeak(), 0.0f);
    EXPECT_GE (lane->clips(), 6);
    const float out = engine.takeOutputPeak();
    EXPECT_GT (out, 0.8f);
    // 0.8912509 is 10^(-1/20), the -1 dB ceiling that the output stays under even though the input
    // reaches 0.9995.
    EXPECT_LE (out, 0.8912509f);
    EXPECT_EQ (engine.takeOutputPeak(), 0.0f);
    EXPECT_GT (engine.takeLogOutputPeak(), 0.8f); // the log's copy is its own
}

TEST (MonitorEngine, LoudInputIsGuardedAndCounted)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    auto lane = audioLane ({});
    lane->setGains (4.0f, 4.0f);
    engine.setLanes ({lane});
    runner.signal = [] (int, juce::int64 position) { return position % 2 == 0 ? 1.0f : -1.0f; };
    runner.runSamples (4800);

    EXPECT_GT (engine.guardCount(), 1000);
    // The lane gain of 4 turns full-scale input into peaks of 4.0, and bringing those down to
    // 0.8912509 takes a gain of about 0.223. Reading the minimum resets it to 1.0, which means no
    // reduction.
    EXPECT_LT (engine.takeGuardMinGain(), 0.25f);
    EXPECT_EQ (engine.takeGuardMinGain(), 1.0f);
    for (int k = 0; k < 64; ++k)
        ASSERT_LE (std::abs (runner.outputs[0][(size_t)k]), 0.8912509f) << k;
}

TEST (MonitorEngine, LevelAndMoreMeScaleTheMixAfterTheirRamps)
{
    struct Case
    {
        float levelGiven, moreMeDbGiven;
        float level, moreMe; // what the engine keeps
    };
    // The linear level is limited to 0 to 1 and the decibel value to -24 to +12: 30 dB becomes
    // 3.9810717 and -40 dB becomes 0.0630957.
    const Case cases[] = {{1.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f},        {0.5f, 6.0f, 0.5f, 1.9952623f},
                          {2.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 30.0f, 1.0f, 3.9810717f}, {1.0f, -40.0f, 1.0f, 0.0630957f},
                          {-1.0f, 0.0f, 0.0f, 1.0f}};
    for (const auto& c : cases)
    {
        MonitorEngine engine;
        BlockRunner runner (engine, stereoFormat());
        engine.setLanes ({audioLane ({})});
        runner.signal = [] (int, juce::int64) { return 0.1f; };
        runner.runSamples (640);
        engine.setLinearLevel (c.levelGiven);
        engine.setLevelDb (c.moreMeDbGiven);
        // Values that are not finite must be ignored. If either were stored or clamped, the checks
        // below would no longer find the levels set just before.
        engine.setLinearLevel (std::numeric_limits<float>::quiet_NaN());
        engine.setLevelDb (std::numeric_limits<float>::infinity());
        EXPECT_FLOAT_EQ (engine.getLinearLevel(), c.level);

        // Both ramp linearly across the next sub-block, then hold.
        runner.run (64);
        const float half = 32.0f / 64.0f;
        // Two ramps run at once, so their halfway values multiply. For level 0.5 and 6 dB this is
        // 0.1 x 1.4976 x 0.75, or about 0.1123.
        const float midway = 0.1f * (1.0f + (c.moreMe - 1.0f) * half) * (1.0f + (c.level - 1.0f) * half);
        EXPECT_NEAR (runner.outputs[0][31], std::min (midway, 0.8912509f), 1e-5f)
            << c.levelGiven << ", " << c.moreMeDbGiven;
        runner.run (64);
        EXPECT_NEAR (runner.outputs[0][0], 0.1f * c.level * c.moreMe, 1e-6f) << c.levelGiven << ", " << c.moreMeDbGiven;
    }
}

TEST (MonitorEngine, SilencingFadesOutInFiveMillisecondsAndStopsTheSlots)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    GainSlot unity (1.0f);
    runner.play ({audioLane ({unity.slot})});
    runner.signal = [] (int, juce::int64) { return 0.5f; };
    runner.runSamples (640);
    ASSERT_GT (unity.processor->blocks.load(), 0);

    engine.setSilenced (true);
    runner.listen();
    // 384 samples carry the engine past the 240-sample fade, so the slot count taken below starts
    // when the output is already silent.
    runner.runSamples (6 * 64);
    const auto& heard = runner.heardLeft();
    EXPECT_NEAR (heard[119], 0.25f, 0.005f);
    EXPECT_EQ (heard[fadeSamples], 0.0f);

    const int blocks = unity.processor->blocks.load();
    runner.runSamples (640);
    EXPECT_EQ (unity.processor->blocks.load(), blocks); // silent: no slot runs

    engine.setSilenced (false);
    // Listening again starts a new recording, so index 119 is once more the 120th of 240 fade
    // samples, halfway to 0.5.
    runner.listen();
    runner.runSamples (6 * 64);
    EXPECT_NEAR (runner.heardLeft()[119], 0.25f, 0.005f);
    EXPECT_FLOAT_EQ (runner.heardLeft()[fadeSamples + 10], 0.5f);
}

TEST (MonitorEngine, TheReverbShareAddsATailAndSleepsWithoutIt)
{
    for (const float share : {0.0f, 0.5f})
    {
        MonitorEngine engine;
        BlockRunner runner (engine, stereoFormat());
        engine.setShare (share);
        // NaN must leave the share as it was; the idle check below depends on the value set before
        // it.
        engine.setShare (std::numeric_limits<float>::quiet_NaN());
        engine.setLanes ({audioLane ({})});
        runner.signal = [] (int, juce::int64 position) { return 0.2f * std::sin ((float)position * 0.07f); };
        runner.runSamples (4800);
        EXPECT_EQ (engine.isReverbIdle(), share == 0.0f) << share;

        // Recording begins only once the input is silent. The lane has no slots that could ring
        // on, so whatever is heard now comes from the reverb, and with no share it must be exactly
        // zero.
        runner.signal = nullptr;
        runner.listen();
        runner.runSamples (4800);
        float tail = 0.0f;
        for (const float sample : runner.heardLeft())
            tail = std::max (tail, std::abs (sample));
        if (share > 0.0f)
        {
            EXPECT_GT (tail, 0.001f);
        }
        else
        {
            EXPECT_EQ (tail, 0.0f);
        }
    }
}

TEST (MonitorEngine, StartReportsTheSourcesRefusals)
{
    struct Case
    {
        const char* what;
        bool failCheck, failStart;
    };
    for (const Case c : {Case{"check", true, false}, Case{"start", false, true}})
    {
        auto owned = std::make_unique<SimulatedAudioSource> (SimulatedAudioSource::Options{});
        // The engine takes over ownership below, so this plain pointer is valid only as long as
        // the engine lives and keeps this source.
        auto* source = owned.get();
        if (c.failCheck)
            source->failCheck ("The interface is gone.", 3);
        if (c.failStart)
            source->failStart ("The interface is busy.", 6);
        MonitorEngine engine (std::move (owned));

        const auto text = engine.start ({});
        EXPECT_EQ (text, c.failCheck ? "The interface is gone." : "The interface is busy.") << c.what;
        EXPECT_EQ (engine.getProblemCode(), c.failCheck ? 3 : 6) << c.what;
        EXPECT_FALSE (engine.isPlaying());
        EXPECT_GE (source->stopCalls(), 2) << c.what; // before the start, and after the failure
    }

    // Without a source, start must still return a text for the user and leave the engine stopped.
    MonitorEngine withoutSource;
    EXPECT_TRUE (withoutSource.start ({}).isNotEmpty());
    EXPECT_FALSE (withoutSource.isPlaying());
}

TEST (MonitorEngine, StartLimitsItsSetUpAndPlaysUntilStopped)
{
    SimulatedAudioSource::Options options;
    // On demand, blocks arrive only when the test asks for them, which makes the exact count of 10
    // below possible.
    options.pace = SimulatedAudioSource::Pace::onDemand;
    auto owned = std::make_unique<SimulatedAudioSource> (options);
    auto* source = owned.get();
    MonitorEngine engine (std::move (owned));

    AudioSetup setup;
    setup.buffer = 4096;
    setup.queueBlocks = 0;
    // An empty text means success. The limits are applied to the engine's own copy of the set-up:
    // a buffer of 4096 becomes 256 and a queue of 0 becomes 1.
    EXPECT_EQ (engine.start (setup), "");
    EXPECT_TRUE (engine.isPlaying());
    EXPECT_EQ (engine.getProblemCode(), 0);
    EXPECT_EQ (engine.getSetup().buffer, 256);
    EXPECT_EQ (engine.getSetup().queueBlocks, 1);
    EXPECT_FALSE (engine.setSource (nullptr)); // not while playing

    ASSERT_TRUE (source->deliverAndWait (10));
    EXPECT_EQ (engine.blockCallsSinceStart(), 10);
    engine.stop();
    EXPECT_FALSE (engine.isPlaying());
    EXPECT_EQ (source->health(), 2);
}

TEST (MonitorEngine, TakesAnOfferedFormatAtItsNextTickAndNotAnEmptyOne)
{
    SimulatedAudioSource::Options options;
    auto owned = std::make_unique<SimulatedAudioSource> (options);
    auto* source = owned.get();
    MonitorEngine engine (std::move (owned));
    ASSERT_EQ (engine.start ({}), "");
    ASSERT_TRUE (source->deliverAndWait (2));

    // An offer without a rate is not taken; the engine asks again at the next tick.
    source->offerFormat ({0.0, 64, 2, 2, 0});
    // Several ticks with pauses give the engine every chance to take the bad offer, so the
    // unchanged rate means that it was turned down and not merely still waiting.
    for (int tick = 0; tick < 10; ++tick)
    {
        engine.timerCallback();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    EXPECT_EQ (engine.getSampleRate(), 48000.0);
    EXPECT_EQ (source->currentFormat().sampleRate, 48000.0);

    int rateCalls = 0; // the timer takes the flag that the new rate raises
    engine.onRateChanged = [&rateCalls] { ++rateCalls; };
    source->offerFormat ({44100.0, 32, 2, 2, 0});
    // The change needs ticks as well as time on the source's side, so the loop polls; the
    // two-second limit makes a failure end the test instead of hanging it.
    const auto until = juce::Time::getMillisecondCounter() + 2000;
    while (engine.getSampleRate() != 44100.0 && juce::Time::getMillisecondCounter() < until)
    {
        engine.timerCallback();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    EXPECT_EQ (engine.getSampleRate(), 44100.0);
    EXPECT_EQ (engine.getBlockSize(), 32);
    // One call for the new rate, however many ticks the loop needed.
    EXPECT_EQ (rateCalls, 1);
    EXPECT_TRUE (source->deliverAndWait (3));
    EXPECT_EQ (source->currentFormat().blockSize, 32);
    engine.stop();
}

TEST (MonitorEngine, KeepsADeviceErrorForItsTimer)
{
    MonitorEngine engine;
    EXPECT_FALSE (engine.hasPendingError());
    // The error is raised on another thread, as a device might do. Joining first ensures that the
    // call has finished before the checks read its result, and no timer tick runs here that could
    // take the error away.
    std::thread ([&] { engine.error ("the device was unplugged"); }).join();
    EXPECT_TRUE (engine.hasPendingError());
    EXPECT_EQ (engine.pendingErrorText(), "the device was unplugged");
}

} // namespace
