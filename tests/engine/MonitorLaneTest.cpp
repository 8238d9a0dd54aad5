/*
 * Checks what a lane and a return keep from their constructor and setGains, then what a lane
 * records while an engine plays it. The recording tests give BlockRunner a signal written as a
 * function of channel and sample position, run a known number of samples and read the lane's rings
 * back. The reader index belongs to the caller: a read moves it forward by what was copied, and
 * first corrects it when it lies too far behind the writer or ahead of it.
 */
#include "engine/MonitorEngine.h"
#include "tests/engine/EngineTestBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

TEST (MonitorLane, DropsMissingSlotsAndFillsInAMissingMidiSource)
{
    GainSlot one (1.0f), two (1.0f);
    MonitorLane audio ({nullptr, one.slot, nullptr, two.slot}, 2, true, "Vocal");
    EXPECT_EQ (audio.slots().size(), 2u);
    EXPECT_EQ (audio.firstInput(), 2);
    EXPECT_TRUE (audio.isStereo());
    EXPECT_FALSE (audio.isMidiLane());

    MonitorLane keys ({one.slot}, nullptr, true, "Keys");
    ASSERT_TRUE (keys.isMidiLane());
    EXPECT_TRUE (keys.midiSource()->taps.empty());
    // A lane fed by MIDI has no audio input, which shows as -1 here.
    EXPECT_EQ (keys.firstInput(), -1);
    EXPECT_FALSE (keys.isStereo());
    EXPECT_TRUE (keys.isInstrumentFirst());

    MonitorLane empty ({nullptr}, std::make_shared<MidiLaneSource>(), true, "Nothing");
    EXPECT_FALSE (empty.isInstrumentFirst()); // no slot to be the instrument
}

TEST (MonitorLane, GainsIgnoreNonFiniteValuesAndStayWithinZeroToFour)
{
    struct Case
    {
        float left, right, keptLeft, keptRight;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A pair is judged as a whole: in the NaN row the right value 1.0 is usable, yet both sides
    // keep the 0.3 set before. Finite values out of range are taken and limited instead, 5 to 4
    // and -1 to 0.
    const Case cases[] = {{0.5f, 2.0f, 0.5f, 2.0f},
                          {5.0f, -1.0f, 4.0f, 0.0f},
                          {nan, 1.0f, 0.3f, 0.3f},
                          {1.0f, std::numeric_limits<float>::infinity(), 0.3f, 0.3f}};
    for (const auto& c : cases)
    {
        MonitorLane lane ({}, 0, false, "Lane");
        lane.setGains (0.3f, 0.3f);
        lane.setGains (c.left, c.right);
        EXPECT_EQ (lane.gainLeft(), c.keptLeft) << c.left << ", " << c.right;
        EXPECT_EQ (lane.gainRight(), c.keptRight) << c.left << ", " << c.right;
    }

    MonitorReturn ret ({}, "Return");
    ret.setGains (9.0f, 0.25f);
    EXPECT_EQ (ret.gainLeft(), 4.0f);
    EXPECT_EQ (ret.gainRight(), 0.25f);
}

// Window w of 200 samples (48 kHz) peaks at 0.001 x (w mod 700), on the right channel.
float windowedPeaks (int channel, juce::int64 position)
{
    const auto window = position / 200;
    const bool peakSample = position % 200 == 77;
    if (channel == 0)
        return 0.0001f;
    // The peak is negative, so the history has to work on magnitudes. Where it is 0, as in windows
    // 0 and 700, the left channel's 0.0001 is the larger one and becomes the entry.
    return peakSample ? -0.001f * (float)(window % 700) : 0.0f;
}

TEST (MonitorLane, KeepsThePeakOfEachWindowInItsLevelHistory)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    // windowedPeaks counts in windows of 200 samples, so with another window length the expected
    // values below would not line up with the entries.
    ASSERT_EQ (engine.getHistoryWindow(), 200);
    auto lane = audioLane ({});
    engine.setLanes ({lane});
    runner.signal = windowedPeaks;
    runner.runSamples (200 * 300);
    ASSERT_EQ (lane->historyWritten(), 300);

    int reader = 0;
    std::vector<float> read (400);
    EXPECT_EQ (readTapSamples (*lane, reader, read.data(), 100), 100);
    EXPECT_EQ (reader, 100);
    for (int w = 0; w < 100; ++w)
        ASSERT_NEAR (read[(size_t)w], std::max (0.0001f, 0.001f * (float)w), 1e-7f) << w;

    EXPECT_EQ (readTapSamples (*lane, reader, read.data(), 400), 200); // only what is there
    EXPECT_EQ (reader, 300);
    EXPECT_EQ (readTapSamples (*lane, reader, read.data(), 10), 0);
    EXPECT_EQ (readTapSamples (*lane, reader, read.data(), -5), 0);
}

TEST (MonitorLane, AReaderFarBehindJumpsToTheNewestEntries)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    auto lane = audioLane ({});
    engine.setLanes ({lane});
    runner.signal = windowedPeaks;
    runner.runSamples (200 * 2100);
    ASSERT_EQ (lane->historyWritten(), 2100);

    struct Case
    {
        int from, count, copied, endsAt;
    };
    // In the third case the reader is 2100 entries behind, so it is moved to 1800 before the 300
    // are copied.
    const Case cases[] = {
        {2100 - 1984, 2000, 1984, 2100}, // just close enough: no jump
        {2100 - 1985, 2000, 1024, 2100}, // too far: the newest 1024
        {0, 300, 300, 2100},             // too far, asking for fewer: the newest 300
        {2200, 50, 50, 2100},            // ahead of the writer: taken back
    };
    for (const auto& c : cases)
    {
        int reader = c.from;
        std::vector<float> read (2048);
        EXPECT_EQ (readTapSamples (*lane, reader, read.data(), c.count), c.copied) << c.from;
        EXPECT_EQ (reader, c.endsAt) << c.from;
        // Each case ends at the writer, so the last value copied is 0.001 x (2099 mod 700) =
        // 0.699, whether the reader jumped or not.
        const int newest = 2099;
        EXPECT_NEAR (read[(size_t)c.copied - 1], 0.001f * (float)(newest % 700), 1e-7f) << c.from;
    }
}

TEST (MonitorLane, FeedsTheTunerRingOnlyWhileTheFeedIsOn)
{
    MonitorEngine engine;
    BlockRunner runner (engine, stereoFormat());
    ASSERT_EQ (engine.getTunerDecimation(), 2);
    auto lane = audioLane ({});
    engine.setLanes ({lane});
    runner.signal = [] (int, juce::int64) { return 0.5f; };
    runner.runSamples (4800);
    EXPECT_EQ (lane->tunerWritten(), 0);

    engine.setTunerFeed (true);
    runner.runSamples (48000);
    // One entry per two samples makes 24000 of the 48000 samples; the 4800 played before the feed
    // was on left none.
    EXPECT_EQ (lane->tunerWritten(), 24000);

    // A one-pole low-pass at 2500 Hz, averaged over each pair: DC settles at its level.
    int reader = 20000;
    // Entry 20000 is 4000 behind the writer: near enough to be read in place, and long after the
    // filter has settled.
    std::vector<float> read (100);
    EXPECT_EQ (readTunerSamples (*lane, reader, read.data(), 100), 100);
    EXPECT_NEAR (read[50], 0.5f, 1e-5f);

    // Non-finite input leaves finite entries.
    runner.signal = [] (int, juce::int64 position)
    { return position % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.25f; };
    // A NaN let into the low-pass would stay in its state, because each output feeds the next one.
    runner.runSamples (6400);
    reader = lane->tunerWritten() - 100;
    EXPECT_EQ (readTunerSamples (*lane, reader, read.data(), 100), 100);
    for (const float sample : read)
        ASSERT_TRUE (std::isfinite (sample));

    // More than 15872 behind: the newest 8192 or fewer.
    reader = lane->tunerWritten() - 16000;
    // 27200 entries are written by now. The reader at 11200 is moved to 19008, from where 8192
    // entries bring it up to the writer.
    std::vector<float> many (9000);
    EXPECT_EQ (readTunerSamples (*lane, reader, many.data(), 9000), 8192);
    EXPECT_EQ (reader, lane->tunerWritten());
}

} // namespace
