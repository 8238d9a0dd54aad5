#include "ui/controller/LaneTapReader.h"

#include "tests/engine/EngineTestBench.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** Two lanes on the engine, the first at a steady 0.25 and the second at 0.5; the armed
    track without a tap stands between them. */
struct LaneTapReaderTest : ::testing::Test
{
    MonitorEngine engine;
    test::BlockRunner runner{engine, test::stereoFormat()};
    std::shared_ptr<MonitorLane> quiet = test::audioLane ({}, 0, false, "Quiet");
    std::shared_ptr<MonitorLane> loud = test::audioLane ({}, 1, false, "Loud");
    ui::LaneTapReader reader;
    std::vector<float> values = std::vector<float> (256, -1.0f);

    void SetUp() override
    {
        engine.setLanes ({quiet, loud});
        runner.signal = [] (int channel, juce::int64) { return channel == 0 ? 0.25f : 0.5f; };
    }

    static std::vector<std::shared_ptr<MonitorLane>> rows (std::vector<std::shared_ptr<MonitorLane>> taps)
    {
        return taps;
    }

    /** Windows of the engine's level history. */
    void play (int windows) { runner.runSamples ((juce::int64)engine.getHistoryWindow() * windows); }
};
} // namespace

TEST_F (LaneTapReaderTest, ALaneReadsOnlyWhatCameSinceItWasFirstSeenAndKeepsItsPlace)
{
    play (10);
    reader.update (rows ({quiet, nullptr, loud}));
    EXPECT_EQ (reader.tappedLanes(), (std::vector<int32_t>{0, 2}));

    // Nothing from before the meter saw the lane.
    EXPECT_EQ (reader.read (0, values.data(), 256), 0);

    play (5);
    ASSERT_EQ (reader.read (0, values.data(), 256), 5);
    EXPECT_NEAR (values[4], 0.25f, 1e-6f);

    // A refresh keeps the place of a lane that stays, wherever it moves in the list.
    play (3);
    reader.update (rows ({loud, quiet}));
    ASSERT_EQ (reader.read (1, values.data(), 256), 3);
    EXPECT_NEAR (values[0], 0.25f, 1e-6f);
    EXPECT_EQ (reader.read (0, values.data(), 2), 2);
    EXPECT_NEAR (values[1], 0.5f, 1e-6f);
    EXPECT_EQ (reader.read (0, values.data(), 256), 6) << "the rest of the loud lane's since it was first seen";
}

TEST_F (LaneTapReaderTest, IndexesAndCountsThatNameNothingReadNothing)
{
    reader.update (rows ({quiet, nullptr}));
    play (4);

    const struct
    {
        int index, count;
    } cases[] = {{-1, 10}, {2, 10}, {1, 10}, {0, 0}, {0, -3}};
    for (const auto& c : cases)
        EXPECT_EQ (reader.read (c.index, values.data(), c.count), 0) << c.index << ", " << c.count;
    EXPECT_EQ (reader.read (0, nullptr, 10), 0);
    EXPECT_EQ (reader.read (0, values.data(), 10), 4);

    // The lanes go: so do their taps.
    reader.update ({});
    EXPECT_EQ (reader.laneCount(), 0);
    EXPECT_EQ (reader.read (0, values.data(), 10), 0);
    EXPECT_TRUE (reader.tappedLanes().empty());
}
