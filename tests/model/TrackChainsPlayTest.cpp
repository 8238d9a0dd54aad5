// The copies a read chain loads play in the engine while newer saved states reach them: run
// under the thread sanitizer too, so it stays a program of its own.

#include "tests/model/TrackChainsLoadFixture.h"

#include "engine/MonitorEngine.h"
#include "engine/MonitorLane.h"
#include "engine/MonitorSlot.h"
#include "tests/support/SimulatedAudioSource.h"

#include <cmath>

using namespace quorlin::tolven;
using quorlin::tolven::test::gainOf;
using quorlin::tolven::test::TimedLog;
using quorlin::tolven::test::TrackChainsLoadTest;

// Loads a three-device chain through the fixture, checks its rows, log lines and crash-memory
// file, then runs the two loaded copies in a real-time engine on a simulated source. While audio
// runs, a newer save changes one gain, and the recorded output has to follow it without either
// copy being replaced. The load options are set before make(), and the lane is built from the
// copies of the finished entry.
TEST_F (TrackChainsLoadTest, AReadChainLoadsRealCopiesThatPlayAndTakeANewerSaveInPlace)
{
    readsAs ({gainDevice (0.5f), liveDevice ("Looper"), gainDevice (0.25f)});

    // The crash memory names each plug-in while it loads.
    std::vector<bool> loadingNoted;
    const auto loadingFile = home.dataFolder().getChildFile ("tolven-loading.json");
    setup.loadOptions = [&loadingNoted, loadingFile]
    {
        LoadOptions options;
        options.giveOnceAsDaw = true;
        options.settleMs = 0;
        options.onStep = [&loadingNoted, loadingFile] (const juce::String&)
        { loadingNoted.push_back (loadingFile.existsAsFile()); };
        return options;
    };
    make();
    TimedLog log;
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);

    ASSERT_EQ (entry->rows.size(), 3u);
    ASSERT_NE (entry->rows[0].slot, nullptr);
    ASSERT_NE (entry->rows[2].slot, nullptr);
    // Live's own device keeps its row but gets no slot, so row indices still match the saved
    // chain: the second gain is row 2, though only two copies load.
    EXPECT_EQ (entry->rows[1].slot, nullptr);
    EXPECT_NEAR (gainOf (entry->rows[0].slot), 0.5f, 1e-4f);
    EXPECT_NEAR (gainOf (entry->rows[2].slot), 0.25f, 1e-4f);
    EXPECT_EQ (entry->rows[0].loadWords.status, "Loaded");
    EXPECT_EQ (entry->rows[1].loadWords.status, "Skipped");
    EXPECT_EQ (entry->rows[1].loadWords.detail, "Looper is one of Live's own devices. Those only run in Live.");
    EXPECT_EQ (ready, (std::vector<std::shared_ptr<MonitorSlot>>{entry->rows[0].slot, entry->rows[2].slot}));
    EXPECT_EQ (entry->loadedCount, 2);
    EXPECT_EQ (chains->loadCount(), 2);

    const auto loads = log.timesOf ("TOLVEN: loads Halverin Test Gain for track Vocals (armed;");
    ASSERT_EQ (loads.size(), 2u);
    EXPECT_GE (loads[1] - loads[0], 30.0);
    EXPECT_EQ (log.starting ("TOLVEN: read back Halverin Test Gain's settings once after its load, in ").size(), 2u);
    ASSERT_FALSE (loadingNoted.empty());
    EXPECT_EQ (std::count (loadingNoted.begin(), loadingNoted.end(), false), 0);
    EXPECT_FALSE (loadingFile.existsAsFile());

    // Both copies play in a lane: the input at a quarter of a half.
    test::SimulatedAudioSource::Options options;
    options.pace = test::SimulatedAudioSource::Pace::realTime;
    options.recordSeconds = 120;
    auto owned = std::make_unique<test::SimulatedAudioSource> (options);
    // Ownership moves into the engine below; this plain pointer is how the test still feeds and
    // reads the source.
    auto* source = owned.get();
    const auto input = [] (int, juce::int64 position) { return 0.5f * std::sin ((float)position * 0.01f); };
    source->setSignal (input);
    MonitorEngine engine (std::move (owned));
    ASSERT_EQ (engine.start ({}), "");
    engine.setLanes ({std::make_shared<MonitorLane> (entry->loadedCopies(), 0, true, "Vocals")});

    const auto playsAt = [&] (float gain)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                const auto from = source->blocksDelivered();
                source->waitForBlocks (from + 20);
                const auto heard = source->recorded (0);

                // At least 1280 samples must be recorded, which also keeps the unsigned
                // subtraction below from wrapping.
                if (heard.size() < 64 * 20)
                    return false;

                // Only the last 640 samples are compared, so those recorded at an earlier gain
                // don't count. The input depends on position alone, so sample k's expected value
                // can be worked out again here. A mismatch just means another try until the time
                // limit.
                for (size_t k = heard.size() - 64 * 10; k < heard.size(); ++k)
                    if (std::abs (heard[k] - input (0, (juce::int64)k) * gain) > 1e-6f)
                        return false;

                return true;
            },
            20000);
    };
    ASSERT_TRUE (playsAt (0.125f));

    // Saved again with the second at 0.75: the same copies stay and the playing one takes it.
    const auto first = entry->rows[0].slot;
    // Holding both slots keeps them alive through the save, so a replacement couldn't reuse an
    // address and pass as the same copy.
    const auto second = entry->rows[2].slot;
    auto newer = std::vector<ChainDevice>{gainDevice (0.5f), liveDevice ("Looper"), gainDevice (0.75f)};
    // Emptied so that the check for load lines below sees only what the save causes.
    log.lines.clear();
    saveAgain (std::move (newer));
    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->rows[0].slot, first);
    EXPECT_EQ (entry->rows[2].slot, second);
    EXPECT_TRUE (log.starting ("TOLVEN: loads").isEmpty());
    EXPECT_TRUE (gone.empty());
    EXPECT_NEAR (gainOf (second), 0.75f, 1e-4f);
    // 0.5 times the new 0.75 gives 0.375, heard in the output and not just read from the slot.
    EXPECT_TRUE (playsAt (0.375f));
    // A setting that arrives through a save must not count as an edit made in the copy itself.
    EXPECT_FALSE (chains->wasCopyEdited (second));
    EXPECT_TRUE (log.starting ("HALVERIN: Halverin Test Gain was changed").isEmpty());
    engine.stop();
}
