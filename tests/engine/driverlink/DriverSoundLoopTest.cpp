/*
 * Runs the app's sound loop against a driver side through a real shared block. The fixture opens
 * two links on the same names, one as the app and one as the driver; the test thread publishes
 * formats and writes blocks, and the loop's thread answers them through EchoClient. The usual
 * order is prepare, take the format, set appAttached, start the thread. Some tests instead call
 * the loop or the exchange functions directly, so that no thread is involved, and the last ones
 * run the simulated driver as a separate program.
 */
#include "engine/driverlink/DriverSoundLoop.h"
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/ProcessClaim.h"
#include "engine/driverlink/simulated/SimulatedDriver.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/engine/driverlink/SimulatedDriverProgram.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <limits>
#include <random>
#include <thread>

#include <sys/wait.h>

namespace quorlin::tolven
{
namespace
{
    using namespace std::chrono_literals;

    /** Answers every block with its first two inputs, and notes what it was given. */
    class EchoClient : public DriverSoundClient
    {
    public:
        // Called on the loop's thread while the test thread reads the counters, which is why those
        // are atomic.
        void soundBlock (const float* const* inputs, int numInputs, float* left, float* right, int numSamples,
                         int64_t position) override
        {
            const int index = count.load();
            // Blocks past the 256th are still counted and answered, only their positions are not
            // kept; a ten-second run brings thousands.
            if (index < int (std::size (positions)))
                positions[index] = position;
            for (int s = 0; s < numSamples; ++s)
            {
                left[s] = numInputs > 0 ? inputs[0][s] : 0.0f;
                // With a single input the right side repeats the left; with none both are silent.
                right[s] = numInputs > 1 ? inputs[1][s] : left[s];
            }
            // Raised only after the position is stored: seen() reads as many entries as count
            // says, so it must not find one that is still unwritten.
            count.store (index + 1);

            // The exchange disarms the hold as it takes it, so one block is held and later ones
            // pass. The count already includes the held block.
            if (holdFirstBlock.exchange (false))
            {
                // Tells the test that the loop is now stuck inside this call; blocks written from
                // here on pile up in the ring until releaseHold is set.
                held = true;
                while (!releaseHold.load())
                    std::this_thread::yield();
            }
        }

        void soundFormatChanged() override { ++formatChanges; }

        // The count can pass the array's 256 entries, so it is cut to them here.
        std::vector<int64_t> seen() const { return {positions, positions + std::min<int> (count, 256)}; }

        std::atomic<int> count{0};
        std::atomic<int> formatChanges{0};
        std::atomic<bool> holdFirstBlock{false}, held{false}, releaseHold{false};
        int64_t positions[256] = {};
    };

    // Polls every millisecond and returns as soon as the condition holds, so the limit costs time
    // only when a test fails. The condition is tried at least once, on the caller's thread.
    bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds limit = 10000ms)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (1ms);
        }
        return true;
    }

    /** The app side and an in-process driver side on one fresh block. */
    class DriverSoundLoopTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string error;
            ASSERT_TRUE (app.open (error)) << error;
            ASSERT_TRUE (driver.open (error)) << error;
            // This process plays the driver, so its own id goes in: the loop treats a driver whose
            // process has ended as stale much sooner than one that is merely quiet.
            appLink::store (header().driverPid, currentProcessId());
        }

        // The loop must stop before the members go: client is declared after loop and so is
        // destroyed first, and a running thread would call into it.
        void TearDown() override { loop.stop(); }

        AppLinkHeader& header() { return driver.block()->header; }

        void publish (int blockSize = 64, int inputs = 2, double rate = 48000.0)
        {
            LinkFormat format;
            format.sampleRate = rate;
            format.blockSize = blockSize;
            format.appInputs = inputs;
            appLinkExchange::publishFormat (header(), format);
            // Kept for write(), which has to pass the block size that was last published.
            publishedBlockSize = blockSize;
        }

        void write (int64_t m)
        {
            // Each channel gets 256 samples, the largest block size a format may have, so any
            // published size finds enough: channel 1 starts at 256 whatever the size is.
            std::vector<float> channels (2 * 256);
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < 256; ++s)
                    channels[size_t (c * 256 + s)] = SimulatedDriver::testSample (m, c, s);
            const float* inputs[] = {channels.data(), channels.data() + 256};
            appLinkExchange::writeBlock (*driver.block(), m, inputs, 2, publishedBlockSize, driver.event());
        }

        void takeFormat()
        {
            // Read through the app's own mapping, as the app would, and with the sizes already cut
            // to what a slot holds.
            const auto format = appLinkExchange::readFormat (app.block()->header);
            loop.takeFormat (format.generation, format.blockSize, format.appInputs);
        }

        void startApp()
        {
            loop.prepare (app, client);
            // A test may start the app before any format exists; the loop then runs with none
            // taken, and takeFormat() has to follow later from the test.
            if (appLink::load (app.block()->header.formatReady) != 0)
                takeFormat();
            appLink::store (app.block()->header.appAttached, 1);
            loop.startThread();
        }

        bool answered (int64_t m)
        {
            // answerFor gives null until the slot carries an answer for exactly this block, so an
            // answer to an earlier block in the same slot does not count.
            return eventually ([&] { return appLinkExchange::answerFor (*driver.block(), m) != nullptr; });
        }

        // Must stay above the two links, which are built from it.
        const LinkNames names = test::uniqueLinkNames();
        DriverLink app{names};
        DriverLink driver{names};
        DriverSoundLoop loop;
        EchoClient client;
        int publishedBlockSize = 64;
    };
} // namespace

TEST_F (DriverSoundLoopTest, answersEachNewBlockInItsSlotAndSkipsBlocksAlreadyInTheRing)
{
    publish();
    for (int64_t m = 0; m < 3; ++m)
        write (m);
    // prepare() takes the ring's counter as its starting point, so blocks 0 to 2 count as done and
    // the first one due is 3.
    startApp();

    write (3);
    ASSERT_TRUE (answered (3));
    const auto& slot = driver.block()->slots[3];
    // A slot holds its 32 input channels first and the answer after them, so left is channel 32
    // and right is 33. The client echoes its inputs, so the answer must equal the signal written.
    for (int s = 0; s < 64; ++s)
    {
        ASSERT_EQ (slot.samples[32][s], SimulatedDriver::testSample (3, 0, s));
        ASSERT_EQ (slot.samples[33][s], SimulatedDriver::testSample (3, 1, s));
    }
    // A position is the block's index times the block size: 3 * 64 = 192 samples, although this is
    // the first block the client gets.
    EXPECT_EQ (client.seen(), std::vector<int64_t> ({3 * 64}));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (driver.block()->slots[k].answerIndex, -1) << "block " << k << " was in the ring before the start";
    EXPECT_EQ (appLink::load (header().appGeneration), appLink::load (header().generation));
}

TEST_F (DriverSoundLoopTest, aNewFormatIsAnnouncedOnceAndNoBlockPlaysUntilItIsTaken)
{
    startApp(); // no format yet
    EXPECT_EQ (loop.takenGeneration(), -1);

    publish (128, 2);
    // Three blocks wake the loop while the format is untaken; together they may cause one
    // announcement, not three.
    for (int64_t m = 0; m < 3; ++m)
        write (m);
    ASSERT_TRUE (eventually ([&] { return client.formatChanges.load() == 1; }));
    // That something does not happen can't be polled for, so the loop gets 50 ms in which a second
    // announcement would show.
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (client.formatChanges.load(), 1);
    EXPECT_EQ (client.count.load(), 0);

    takeFormat();
    // Blocks 0 to 2 are not made up for once the format is taken: the client starts with block 3,
    // at 3 * 128 = 384.
    write (3);
    ASSERT_TRUE (answered (3));
    EXPECT_EQ (client.seen(), std::vector<int64_t> ({3 * 128}));

    // A new sample rate raises the generation: announced again, and blocks wait once more.
    appLink::field (header().generation).fetch_add (1);
    // The generation is raised by hand and the sizes stay as they were, so the differing number
    // alone must hold back blocks 4 and 5.
    write (4);
    ASSERT_TRUE (eventually ([&] { return client.formatChanges.load() == 2; }));
    write (5);
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (client.count.load(), 1);
    EXPECT_EQ (appLinkExchange::answerFor (*driver.block(), 5), nullptr);
}

TEST_F (DriverSoundLoopTest, aLateWakeWithAnswerDelayTwoSkipsBlocksOlderThanTheNewestButOne)
{
    publish();
    appLink::store (header().answerDelay, 2);
    startApp();

    // Armed before block 0 is written, since the loop may take that block at once.
    client.holdFirstBlock = true;
    write (0);
    ASSERT_TRUE (eventually ([&] { return client.held.load(); }));
    // Four blocks beside block 0 stay within the ring's eight slots, so none of them is lost by
    // being overwritten. When the loop returns, 4 is the newest; with a delay of two, 3 and 4 can
    // still be used, while 1 and 2 are too late.
    for (int64_t m = 1; m <= 4; ++m)
        write (m);
    client.releaseHold = true;

    ASSERT_TRUE (answered (4));
    EXPECT_EQ (client.seen(), std::vector<int64_t> ({0, 3 * 64, 4 * 64}));
    EXPECT_EQ (appLinkExchange::answerFor (*driver.block(), 1), nullptr);
    EXPECT_EQ (appLinkExchange::answerFor (*driver.block(), 2), nullptr);
}

TEST_F (DriverSoundLoopTest, theDriverUsesAnswersOnlyWhileTheAppHasTakenTheGeneration)
{
    publish();
    EXPECT_FALSE (appLinkExchange::appInStep (header())) << "not attached";
    startApp();
    EXPECT_TRUE (appLinkExchange::appInStep (header()));

    // Block size and inputs stay the same; the raised generation alone puts the app out of step
    // until it takes the format again.
    publish (64, 2, 44100.0); // a new sample rate
    EXPECT_FALSE (appLinkExchange::appInStep (header()));
    write (0);
    ASSERT_TRUE (eventually ([&] { return client.formatChanges.load() == 1; }));
    // Called from the test thread while the loop's thread runs: a new format needs no restart.
    takeFormat();
    EXPECT_TRUE (appLinkExchange::appInStep (header()));
}

TEST_F (DriverSoundLoopTest, anAnswerForASlotTheDriverReusedIsNotMarked)
{
    publish();
    write (3);
    write (11); // the same slot, 3 mod 8
    // The loop is not started here, so the test publishes the answers itself and no other thread
    // touches the slot.
    const float answer[64] = {};
    // An answer that comes after its slot was given to block 11 must be refused; marked, it would
    // pass for the answer to a block it was not made from.
    EXPECT_FALSE (appLinkExchange::publishAnswer (*app.block(), 3, answer, answer, 64));
    EXPECT_EQ (driver.block()->slots[3].answerIndex, -1);
    EXPECT_TRUE (appLinkExchange::publishAnswer (*app.block(), 11, answer, answer, 64));
    EXPECT_EQ (driver.block()->slots[3].answerIndex, 11);
}

TEST_F (DriverSoundLoopTest, goesStaleWhenTheDriverFallsSilentAndRecoversWithTheNextBlock)
{
    publish();
    startApp();
    write (0);
    ASSERT_TRUE (answered (0));
    EXPECT_FALSE (loop.isStale());

    // A living driver that writes nothing: stale after ten time-outs of 100 ms.
    const auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE (eventually ([&] { return loop.isStale(); }, 3000ms));
    // Ten time-outs make about a second, but the loop may have begun waiting a little before
    // quietSince was taken, hence 900 ms.
    EXPECT_GE (std::chrono::steady_clock::now() - quietSince, 900ms);

    write (1);
    ASSERT_TRUE (answered (1));
    EXPECT_FALSE (loop.isStale());

    // A driver whose process has ended: stale at the first time-out.
    const pid_t child = ::fork();
    // _exit leaves at once, without running the exit handlers and static destructors the child
    // copied from the test program.
    if (child == 0)
        ::_exit (0);
    // The child is waited for before its id is used: until then it remains as a zombie and its id
    // still exists.
    int status = 0;
    ::waitpid (child, &status, 0);
    appLink::store (header().driverPid, int32_t (child));
    const auto goneSince = std::chrono::steady_clock::now();
    ASSERT_TRUE (eventually ([&] { return loop.isStale(); }, 3000ms));
    // Well above one time-out of 100 ms and below the ten a living driver gets, so the bound tells
    // the two cases apart.
    EXPECT_LT (std::chrono::steady_clock::now() - goneSince, 800ms);
}

TEST_F (DriverSoundLoopTest, runsOnANamedThreadAndCallsNothingAfterStop)
{
    publish();
    startApp();
    // Which priority the thread gets depends on the machine's rights, so the test asks only that
    // one was tried for.
    EXPECT_NE (loop.priority(), DriverSoundLoop::Priority::notTried);
    // Exactly 15 characters, the most Linux keeps of a thread's name; a longer one would not be
    // found whole in comm below.
    EXPECT_EQ (DriverSoundLoop::systemThreadName(), "HALVERIN: drive");

    // The thread names itself once it runs.
    const auto named = []
    {
        bool found = false;
        if (DIR* tasks = ::opendir ("/proc/self/task"))
        {
            while (auto* entry = ::readdir (tasks))
            {
                // An entry without a readable comm, such as a thread that has just ended, leaves
                // the name empty and matches nothing.
                std::ifstream comm (std::string ("/proc/self/task/") + entry->d_name + "/comm");
                std::string name;
                std::getline (comm, name);
                found = found || name == "HALVERIN: drive";
            }
            ::closedir (tasks);
        }
        return found;
    };
    EXPECT_TRUE (eventually (named));

    write (0);
    ASSERT_TRUE (answered (0));
    loop.stop();
    EXPECT_FALSE (loop.isRunning());
    // Written after the stop, so the count must stay at the one block answered before it.
    write (1);
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (client.count.load(), 1);
}

// Two sizes as they stand in the shared header, and what readFormat must make of them.
struct HostileFormat
{
    int32_t blockSize;
    int32_t appInputs;
    int32_t expectedBlockSize;
    int32_t expectedInputs;
};

class DriverFormatLimits : public DriverSoundLoopTest, public testing::WithParamInterface<HostileFormat>
{
};

TEST_P (DriverFormatLimits, formatValuesAreCutToTheSlot)
{
    const auto& c = GetParam();
    // Stored straight into the header rather than through publishFormat, so the limits tested are
    // those of the reading side. Nothing is published, so the generation is still 0.
    appLink::store (header().blockSize, c.blockSize);
    appLink::store (header().appInputs, c.appInputs);
    const auto format = appLinkExchange::readFormat (app.block()->header);
    EXPECT_EQ (format.blockSize, c.expectedBlockSize);
    EXPECT_EQ (format.appInputs, c.expectedInputs);
    EXPECT_EQ (format.generation, 0);
}

// Sizes are cut at both ends: 100000 samples become 256 and 99 inputs become 32, while negative
// values become 0. The 33 is one past the input limit, and the smallest int32_t has no positive
// counterpart, so code that negates it would overflow.
INSTANTIATE_TEST_SUITE_P (Values, DriverFormatLimits,
                          testing::Values (HostileFormat{64, 2, 64, 2}, HostileFormat{100000, 99, 256, 32},
                                           HostileFormat{-4, -3, 0, 0},
                                           HostileFormat{std::numeric_limits<int32_t>::min(), 33, 0, 32}));

struct HostileRing
{
    // Also the test's name in the suite, so it may hold only letters and digits and must differ
    // from row to row.
    const char* what;
    int64_t nextBlock;
    int32_t answerDelay;
};

class DriverRingLimits : public DriverSoundLoopTest, public testing::WithParamInterface<HostileRing>
{
};

TEST_P (DriverRingLimits, hostileRingValuesNeverReachOutsideTheBlockAndTheLoopRecovers)
{
    const auto& c = GetParam();
    publish();
    startApp();
    // The loop first answers a normal block, so the odd values meet it in mid-run with a format
    // taken and a place in the ring.
    write (0);
    ASSERT_TRUE (answered (0));

    appLink::store (header().nextBlock, c.nextBlock);
    appLink::store (header().answerDelay, c.answerDelay);
    // Storing the fields wakes nobody; the event has to be set for the loop to look at them now.
    driver.event().set();
    std::this_thread::sleep_for (20ms);

    // Back to a usable delay before the next blocks. Only block 2 must be answered, which leaves
    // the loop block 1 to find its place again.
    appLink::store (header().answerDelay, 1);
    write (1);
    write (2);
    EXPECT_TRUE (answered (2)) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Values, DriverRingLimits,
                          testing::Values (HostileRing{"negative", -5, 1},
                                           HostileRing{"largest", std::numeric_limits<int64_t>::max(), 1},
                                           HostileRing{"farAhead", 1'000'000'000, 1},
                                           HostileRing{"delayTooSmall", 1, std::numeric_limits<int32_t>::min()},
                                           HostileRing{"delayTooLarge", 1, 1000}),
                          [] (const auto& info) { return std::string (info.param.what); });

TEST_F (DriverSoundLoopTest, aBlockIsPlayedOnlyWhileItsPositionInSamplesFitsTheCount)
{
    publish (256);
    // The thread is never started: processDueBlocks runs on the test's own thread, so the count is
    // exact as soon as it returns.
    loop.prepare (app, client);
    takeFormat();

    // Far beyond any real count, yet a position a 64-bit count holds.
    write (1'000'000'000'000);
    loop.processDueBlocks (*app.block());
    ASSERT_EQ (client.count.load(), 1);
    EXPECT_EQ (client.positions[0], 256'000'000'000'000);

    // 256 samples a block times this index is past what 64 bits hold.
    write (std::numeric_limits<int64_t>::max() / 2 - 1);
    // The index is about 4.6e18 and a 64-bit count ends near 9.2e18, so times 256 it would
    // overflow; the block is passed over and the count stays at 1.
    loop.processDueBlocks (*app.block());
    EXPECT_EQ (client.count.load(), 1);
}

TEST_F (DriverSoundLoopTest, aHostileCounterAtPrepareStartsFromNothing)
{
    // The last block done is the counter minus one, which overflows for the smallest value; and
    // starting near the largest would make every real block look old. Each therefore starts at -1,
    // as an empty ring does.
    for (const auto next : {std::numeric_limits<int64_t>::min(), int64_t (-1), std::numeric_limits<int64_t>::max()})
    {
        SCOPED_TRACE (next);
        appLink::store (header().nextBlock, next);
        loop.prepare (app, client);
        EXPECT_EQ (loop.lastProcessed(), -1);
    }

    appLink::store (header().nextBlock, int64_t (7));
    loop.prepare (app, client);
    EXPECT_EQ (loop.lastProcessed(), 6);
}

/** The app side in this process, the simulated driver as a program of its own. */
class DriverWithSimulatedProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE (app.open (error)) << error;
    }

    void TearDown() override
    {
        // The loop stops first, since it uses both the block and the client; only then are the
        // attached mark and the process id taken back.
        loop.stop();
        appLink::store (app.block()->header.appAttached, 0);
        releaseProcessField (app.block()->header.appPid, currentProcessId());
    }

    std::unique_ptr<test::ChildProgram> startDriver (double seconds)
    {
        // The child gets the user text, not the names: both programs derive the same block and
        // event names from it.
        return test::startSimulatedDriverProgram (user, seconds);
    }

    /** Attaches as HALVERIN does once the driver has published its format. */
    void attachWhenFormatReady()
    {
        auto& header = app.block()->header;
        // The block is new, so no other process can hold the field and the claim must succeed.
        ASSERT_TRUE (claimProcessField (header.appPid, currentProcessId()).taken);
        // The child needs time to start, open the block and publish; five seconds is the ceiling,
        // not the usual wait.
        ASSERT_TRUE (eventually ([&] { return appLink::load (header.formatReady) != 0; }, 5000ms));
        loop.prepare (app, client);
        const auto format = appLinkExchange::readFormat (header);
        loop.takeFormat (format.generation, format.blockSize, format.appInputs);
        appLink::store (header.appAttached, 1);
        loop.startThread();
    }

    static int64_t figure (const juce::String& output, const juce::String& after)
    {
        return test::figureAfter (output, after);
    }

    // Declared before app, whose names are made from it.
    const std::string user = test::uniqueLinkUser();
    DriverLink app{appLinkNames (user)};
    DriverSoundLoop loop;
    EchoClient client;
};

TEST_F (DriverWithSimulatedProgram, tenSecondsAt48kHzAnd64SamplesAnswerEveryBlockWithTheRightAnswer)
{
    auto driver = startDriver (10.0);
    attachWhenFormatReady();
    ASSERT_EQ (driver->waitForExit (60000), 0);
    const auto output = driver->output();
    std::cout << output; // the wake-to-answer median and 99th percentile, for whoever runs it

    // figure reads the number that follows the given text, so the number of misses is looked up
    // after the word hits.
    const auto hits = figure (output, "answers: ");
    const auto misses = figure (output, "hits, ");
    EXPECT_EQ (figure (output, "misses, "), 0) << "no wrong answers:\n" << output;
    // 10 s * 48000 samples / 64 samples a block = 7500 blocks, each counted as a hit or a miss.
    EXPECT_EQ (hits + misses, 7500) << output;
    // How many blocks are missed depends on the machine's load, not on the code: the share is
    // printed above and measured in the benchmarks; here every block must be answered or missed.
    EXPECT_GT (hits, 0) << output;
    EXPECT_TRUE (output.contains ("wake-to-answer: median ")) << output;
}

TEST_F (DriverWithSimulatedProgram, aHeaderMutatedWhileBothSidesRunCrashesNeither)
{
    // Four seconds of driver against two of random writes, so the driver also has to run on after
    // the last one.
    auto driver = startDriver (4.0);
    attachWhenFormatReady();

    // A fixed seed gives the same words and offsets in each run, though not the same timing
    // against the two sides.
    std::mt19937 random (20261221);
    auto* bytes = reinterpret_cast<unsigned char*> (app.block());
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < end)
    {
        for (int i = 0; i < 64; ++i)
        {
            // Random words into the header and into the slots' indices.
            const auto word = uint32_t (random());
            // Offsets are multiples of four, as the atomic store below needs. Fields of eight
            // bytes may thus be changed by halves.
            size_t offset = (random() % (appLink::headerBytes / 4)) * 4;
            // About one word in four goes to the first 16 bytes of a random slot instead of the
            // header.
            if (random() % 4 == 0)
                offset = size_t (appLink::headerBytes) +
                         size_t (random() % AppLinkBlock::slotCount) * appLink::slotBytes + (random() % 4) * 4;
            // The loop's thread and the driver's process use the same words meanwhile, so a plain
            // write would be a data race.
            std::atomic_ref<uint32_t> (*reinterpret_cast<uint32_t*> (bytes + offset))
                .store (word, std::memory_order_relaxed);
        }
        std::this_thread::sleep_for (100us);
    }

    // Only a normal end and a printed result are asked for: with random counters, the numbers in
    // it mean nothing.
    EXPECT_EQ (driver->waitForExit (30000), 0) << driver->output();
    EXPECT_TRUE (driver->output().contains ("answers: ")) << driver->output();
    EXPECT_TRUE (loop.isRunning());
    // The loop's thread must not be caught in an endless wait or count, so stop() has to bring it
    // to an end.
    loop.stop();
    EXPECT_FALSE (loop.isRunning());
}

} // namespace quorlin::tolven
