#include "driver/DriverModule.h"
#include "driver/LastGoodView.h"
#include "driver/ProcessShared.h"
#include "driver/SampleFormat.h"
#include "driver/TolvenDrasp.h"
#include "driver/simulated/SimulatedInterface.h"
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/DriverStatusReader.h"
#include "tests/driver/DriverTestFixture.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

using namespace quorlin::tolven;
using namespace quorlin::tolven::asio;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
/** A DAW as the driver sees it: three buffers (input 0, outputs 0 and 1), callbacks that keep
    what each bufferSwitch got, and output halves filled with 0.1 × the number of the call. */
struct FakeDaw
{
    std::mutex lock;
    std::condition_variable switched;
    std::vector<int32_t> halves;
    std::vector<std::vector<float>> inputsSeen;
    std::vector<int64_t> positions;
    ASIOBufferInfo infos[3]{{ASIOTrue, 0, {}}, {ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}};
    ASIOSampleType type = ASIOSTInt32LSB;
    int32_t size = 0;
    bool timeInfo = false;
    bool takesReset = true;
    bool hold = false;   // a DAW that is still busy: its bufferSwitch waits until released
    bool silent = false; // plays nothing, so that only the monitor signal reaches the outputs

    void onSwitch (int32_t half)
    {
        std::unique_lock<std::mutex> guard (lock);
        switched.wait (guard, [this] { return !hold; });
        halves.push_back (half);
        std::vector<float> input (static_cast<size_t> (size));
        for (int32_t i = 0; i < size; ++i)
            input[static_cast<size_t> (i)] = sampleFormat::readSampleAsFloat (type, infos[0].buffers[half], i);
        inputsSeen.push_back (std::move (input));
        const float value = silent ? 0.0f : 0.1f * static_cast<float> (halves.size());
        for (int output = 1; output < 3; ++output)
        {
            auto* bytes = static_cast<uint8_t*> (infos[output].buffers[half]);
            std::memset (bytes, 0, static_cast<size_t> (size) * 4);
            for (int32_t i = 0; i < size; ++i)
                sampleFormat::mixIntoSample (type, bytes, i, value);
        }
        switched.notify_all();
    }

    bool waitForSwitches (size_t count)
    {
        std::unique_lock<std::mutex> guard (lock);
        return switched.wait_for (guard, std::chrono::seconds (10), [&] { return halves.size() >= count; });
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            hold = false;
        }
        switched.notify_all();
    }

    size_t switchCount()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return halves.size();
    }
};

FakeDaw* theDaw = nullptr;

void dawBufferSwitch (int32_t half, ASIOBool)
{
    theDaw->onSwitch (half);
}

ASIOTime* dawBufferSwitchTimeInfo (ASIOTime* time, int32_t half, ASIOBool)
{
    {
        const std::lock_guard<std::mutex> guard (theDaw->lock);
        const auto& position = time->timeInfo.samplePosition;
        theDaw->positions.push_back (static_cast<int64_t> (static_cast<uint64_t> (position.hi) << 32 | position.lo));
    }
    theDaw->onSwitch (half);
    return time;
}

int32_t dawMessage (int32_t selector, int32_t value, void*, double*)
{
    if (selector == kAsioSupportsTimeInfo)
        return theDaw->timeInfo ? 1 : 0;
    if (selector == kAsioSelectorSupported)
        return value == kAsioResetRequest && theDaw->takesReset ? 1 : 0;
    return 0;
}

ASIOCallbacks dawCallbacks{&dawBufferSwitch, nullptr, &dawMessage, &dawBufferSwitchTimeInfo};

/** A driver object over the simulated interface (2 in, 2 out, 48000 Hz, 32-bit), with a fake
    DAW, and the real driver's callbacks played by hand through `smallBlockSwitch`. */
struct BlockRelayTest : test::DriverFixture
{
    TolvenDrasp* driver = nullptr;
    FakeDaw daw;
    LinkNames names = test::uniqueLinkNames();

    void SetUp() override
    {
        DriverFixture::SetUp();
        theDaw = &daw;
        ASSERT_EQ (registerModule (SIMULATED_INTERFACE_MODULE), com::S_OK);
        setTarget (SimulatedInterface::listName);
        setDriverValue (Value::makeDword ("SmallBuffer", 64));
        setDriverValue (Value::makeDword ("DawBuffer", 1024));
        setDriverValue (Value::makeDword ("HostLink", 0));
        ASSERT_NO_FATAL_FAILURE (makeDriver());
    }

    void makeDriver()
    {
        void* out = nullptr;
        ASSERT_EQ (driverModule::factory().CreateInstance (nullptr, driverModule::classId, &out), com::S_OK);
        driver = static_cast<TolvenDrasp*> (static_cast<IASIO*> (out));
        driver->useLinkNames (names);
    }

    void TearDown() override
    {
        if (driver != nullptr)
        {
            daw.release();
            driver->stop();
            driver->disposeBuffers();
            EXPECT_EQ (driver->Release(), 0u);
        }
        EXPECT_EQ (driverModule::canUnloadNow(), com::S_OK);
        theDaw = nullptr;
        DriverFixture::TearDown();
    }

    ASIOError makeBuffers (int32_t size)
    {
        daw.size = size;
        return driver->createBuffers (daw.infos, 3, size, &dawCallbacks);
    }

    void openAndStart (int32_t size)
    {
        ASSERT_EQ (driver->init (nullptr), ASIOTrue);
        ASSERT_EQ (makeBuffers (size), ASE_OK);
        ASSERT_EQ (driver->start(), ASE_OK);
    }

    // The real driver's buffer of (direction, channel) at half index.
    void* realBuffer (bool input, int32_t channel, int32_t index)
    {
        for (const auto& entry : driver->relayChannels())
            if ((entry.isInput != ASIOFalse) == input && entry.channelNum == channel)
                return entry.buffers[index];
        return nullptr;
    }

    /** One small block of the real interface with constant inputs; returns real output 0 and 1. */
    std::pair<std::vector<float>, std::vector<float>> playBlock (int32_t index, float left, float right)
    {
        const int32_t n = driver->currentSettings().monitorBlock;
        for (int32_t channel = 0; channel < 2; ++channel)
        {
            auto* buffer = static_cast<int32_t*> (realBuffer (true, channel, index));
            if (buffer != nullptr) // input 1 is there only for the app link
                for (int32_t i = 0; i < n; ++i)
                    buffer[i] = static_cast<int32_t> ((channel == 0 ? left : right) * 2147483647.0);
        }
        driver->smallBlockSwitch (index);
        std::vector<float> out[2];
        for (int32_t channel = 0; channel < 2; ++channel)
            for (int32_t i = 0; i < n; ++i)
                out[channel].push_back (
                    sampleFormat::readSampleAsFloat (ASIOSTInt32LSB, realBuffer (false, channel, index), i));
        return {out[0], out[1]};
    }

    /** Waits until the host thread has handed its half over and is free again. */
    bool waitHostIdle()
    {
        for (int tries = 0; tries < 10000; ++tries)
        {
            if (!driver->relayCounters().hostBusy)
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return false;
    }

    /** Opens the driver on the last view of an interface that went away in this process. */
    void initWhileGone()
    {
        DriverSettings target;
        target.target = SimulatedInterface::listName;
        writeLastGood (target, {2, 2, 40, 50, 44100.0, ASIOSTInt32LSB});
        processShared().goneNameHash.store (targetHash (target));
        processShared().interfaceGone.store (true);
        setInterfaceValue (Value::makeString ("InitError", "unplugged"));
        ASSERT_EQ (driver->init (nullptr), ASIOTrue);
        ASSERT_TRUE (driver->isGone());
    }

    std::string errorMessage()
    {
        char text[128] = {};
        driver->getErrorMessage (text);
        return text;
    }
};
} // namespace

TEST (SampleFormatTest, ReadsAndMixesEachSampleType)
{
    struct Case
    {
        ASIOSampleType type;
        float start;
        float add;
        float expected;
    };
    const Case cases[] = {
        {ASIOSTInt16LSB, 0.25f, 0.5f, 0.75f},    {ASIOSTInt16LSB, 0.75f, 0.5f, 1.0f},
        {ASIOSTInt24LSB, -0.25f, -0.5f, -0.75f}, {ASIOSTInt24LSB, -0.75f, -0.5f, -1.0f},
        {ASIOSTInt32LSB, 0.5f, 0.25f, 0.75f},    {ASIOSTInt32LSB, 0.9f, 0.5f, 1.0f},
        {ASIOSTFloat32LSB, 0.9f, 0.5f, 1.4f}, // float is never limited
    };
    for (const auto& c : cases)
    {
        uint8_t buffer[3 * 4] = {};
        sampleFormat::mixIntoSample (c.type, buffer, 1, c.start);
        sampleFormat::mixIntoSample (c.type, buffer, 1, c.add);
        EXPECT_NEAR (sampleFormat::readSampleAsFloat (c.type, buffer, 1), c.expected, 1.0e-4) << c.type;
        EXPECT_EQ (sampleFormat::readSampleAsFloat (c.type, buffer, 0), 0.0f) << "neighbour untouched";
    }

    uint8_t other[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    sampleFormat::mixIntoSample (ASIOSTFloat64LSB, other, 0, 0.5f);
    EXPECT_EQ (other[0], 1);
    EXPECT_EQ (sampleFormat::readSampleAsFloat (ASIOSTFloat64LSB, other, 0), 0.0f);
    EXPECT_EQ (sampleFormat::bytesPerSample (ASIOSTInt24LSB), 3);
    EXPECT_EQ (sampleFormat::bytesPerSample (ASIOSTFloat64LSB), 8);
}

TEST_F (BlockRelayTest, DawBuffersAreWholeMultiplesOfTheMonitorBlock)
{
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    int32_t sizes[4] = {};
    EXPECT_EQ (driver->getBufferSize (&sizes[0], &sizes[1], &sizes[2], &sizes[3]), ASE_OK);
    EXPECT_EQ (sizes[0], 128);
    EXPECT_EQ (sizes[1], 4096);
    EXPECT_EQ (sizes[2], 1024);
    EXPECT_EQ (sizes[3], -1);

    struct Case
    {
        int32_t size;
        ASIOError expected;
    };
    const Case cases[] = {{1000, ASE_InvalidMode}, {64, ASE_InvalidMode}, {4096 + 64, ASE_InvalidMode},
                          {192, ASE_OK},           {128, ASE_OK},         {4096, ASE_OK}};
    for (const auto& c : cases)
    {
        EXPECT_EQ (makeBuffers (c.size), c.expected) << c.size;
        if (c.expected == ASE_OK)
        {
            EXPECT_EQ (driver->currentSettings().dawBuffer, c.size);
            EXPECT_NE (daw.infos[0].buffers[0], nullptr);
            EXPECT_EQ (static_cast<uint8_t*> (daw.infos[0].buffers[1]) -
                           static_cast<uint8_t*> (daw.infos[0].buffers[0]),
                       c.size * 4);
        }
        else
        {
            EXPECT_EQ (errorMessage(),
                       "buffer size must be a multiple of HALVERIN's monitor block, from 2 blocks up to 4096");
        }
    }
    EXPECT_NE (
        driverLogText().find ("createBuffers: the DAW asked 1000 samples, not a multiple of the monitor block 64 "
                              "from 2 blocks to 4096"),
        std::string::npos);
    EXPECT_NE (driverLogText().find ("createBuffers: host channels=3 big=4096; real channels=3 small=64 type=18"),
               std::string::npos);

    EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
    EXPECT_EQ (driver->start(), ASE_NotPresent) << "no buffers";
}

// The DAW's buffer adds to the input; the monitor block, and the host thread's buffer, to the output.
TEST_F (BlockRelayTest, TheDawIsToldTheLatencyOfItsBufferAndMode)
{
    setInterfaceValue (Value::makeDword ("InputLatency", 100));
    setInterfaceValue (Value::makeDword ("OutputLatency", 120));
    struct Case
    {
        uint32_t inlineMode;
        int32_t input, output;
    };
    const Case cases[] = {{1, 292, 184}, {0, 292, 440}};
    for (const auto& c : cases)
    {
        setDriverValue (Value::makeDword ("Inline", c.inlineMode));
        EXPECT_EQ (driver->Release(), 0u);
        ASSERT_NO_FATAL_FAILURE (makeDriver());
        ASSERT_EQ (driver->init (nullptr), ASIOTrue);
        ASSERT_EQ (makeBuffers (256), ASE_OK);
        int32_t input = 0;
        int32_t output = 0;
        EXPECT_EQ (driver->getLatencies (&input, &output), ASE_OK);
        EXPECT_EQ (input, c.input) << c.inlineMode;
        EXPECT_EQ (output, c.output) << c.inlineMode;
        const std::string line = "getLatencies: real in=100 out=120 -> reported in=" + std::to_string (c.input) +
                                 " out=" + std::to_string (c.output);
        EXPECT_NE (driverLogText().find (line), std::string::npos) << line;
        EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
    }
}

// A driver that takes outputReady hears after every small block that its outputs are written.
TEST_F (BlockRelayTest, AnInterfaceThatTakesOutputReadyIsToldAfterEveryBlock)
{
    struct Case
    {
        uint32_t takes;
        uint32_t calls; // the one createBuffers asks with, and one a block
        const char* line;
    };
    const Case cases[] = {{1, 1 + 8, "outputReady=1"}, {0, 0, "outputReady=0"}};
    for (const auto& c : cases)
    {
        setInterfaceValue (Value::makeDword ("OutputReady", c.takes));
        setInterfaceValue (Value::makeDword ("OutputReadyCalls", 0));
        EXPECT_EQ (driver->Release(), 0u);
        ASSERT_NO_FATAL_FAILURE (makeDriver());
        ASSERT_NO_FATAL_FAILURE (openAndStart (256));
        for (int block = 0; block < 8; ++block)
            playBlock (block % 2, 0.0f, 0.0f);
        EXPECT_EQ (driver->stop(), ASE_OK);
        EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
        EXPECT_EQ (interfaceNumber ("OutputReadyCalls"), c.calls) << c.takes;
        EXPECT_NE (driverLogText().find (std::string ("real channels=3 small=64 type=18 ") + c.line), std::string::npos)
            << c.line;
    }
}

// What the DAW answers about restart requests decides what follows an unplug.
TEST_F (BlockRelayTest, TheDawIsAskedWhetherItTakesRestartRequests)
{
    const std::string line = "createBuffers: the DAW takes no restart request: after an unplug, HALVERIN's window "
                             "asks to choose HALVERIN again";
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    for (const bool takes : {true, false})
    {
        daw.takesReset = takes;
        ASSERT_EQ (makeBuffers (1024), ASE_OK);
        auto& watch = driver->interfaceWatch();
        {
            const std::lock_guard<std::mutex> state (watch.stateLock);
            EXPECT_EQ (watch.dawTakesReset, takes);
        }
        EXPECT_EQ (driverLogText().find (line) != std::string::npos, !takes) << takes;
    }
}

// The real driver refuses its buffers: the DAW gets its error, HALVERIN the refusal, and the
// next buffers that it makes clear the refusal again.
TEST_F (BlockRelayTest, ARealDriversBufferErrorReachesTheDawAndTheApp)
{
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    daw.infos[2].channelNum = 5; // the interface has two outputs
    EXPECT_EQ (makeBuffers (1024), ASE_InvalidParameter);
    EXPECT_EQ (errorMessage().substr (0, 60), "Simulated Interface didn't start at 64 samples. Check that n");
    EXPECT_EQ (driver->lastSharedRefusal(), 4);
    EXPECT_EQ (driverStatusReader::readDriverRefusal (names.block).code, 4);
    EXPECT_NE (driverLogText().find ("createBuffers: real failed -998 at 64 samples"), std::string::npos);
    EXPECT_NE (driverLogText().find ("error: Simulated Interface didn't start at 64 samples. Check that no other app "
                                     "uses it, then choose HALVERIN again"),
               std::string::npos);
    EXPECT_EQ (driver->start(), ASE_NotPresent) << "no buffers";

    daw.infos[2].channelNum = 1;
    ASSERT_EQ (makeBuffers (1024), ASE_OK);
    EXPECT_EQ (driver->lastSharedRefusal(), 0);
    EXPECT_EQ (driverStatusReader::readDriverRefusal (names.block).code, 0);
    EXPECT_EQ (driver->relayChannels().size(), 3u);
}

TEST_F (BlockRelayTest, WithoutARealDriverNothingStarts)
{
    setTarget ("");
    EXPECT_EQ (driver->init (nullptr), ASIOFalse);
    EXPECT_EQ (makeBuffers (1024), ASE_NotPresent);
    EXPECT_EQ (driver->start(), ASE_NotPresent);
    EXPECT_EQ (driver->stop(), ASE_NotPresent);
    EXPECT_EQ (driver->disposeBuffers(), ASE_NotPresent);
}

TEST_F (BlockRelayTest, InlineTheDawGetsOneSwitchPerDawBufferAndPlaysOneBufferLater)
{
    setDriverValue (Value::makeDword ("Inline", 1));
    daw.timeInfo = true;
    openAndStart (256); // four small blocks per DAW buffer
    EXPECT_TRUE (driver->isRunning());

    for (int block = 0; block < 12; ++block)
    {
        const int32_t index = block % 2;
        const auto [left, right] = playBlock (index, 0.01f * static_cast<float> (block + 1), 0.0f);
        const int dawBuffer = block / 4;
        // The first DAW buffer plays silence, the next ones the DAW's answer of the one before.
        const float expected = dawBuffer == 0 ? 0.0f : 0.1f * static_cast<float> (dawBuffer);
        EXPECT_NEAR (left.front(), expected, 1.0e-6) << block;
        EXPECT_NEAR (right.back(), expected, 1.0e-6) << block;
        EXPECT_EQ (daw.switchCount(), static_cast<size_t> ((block + 1) / 4)) << block;
    }

    ASSERT_EQ (daw.halves.size(), 3u);
    EXPECT_EQ (daw.halves, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ (daw.positions, (std::vector<int64_t>{0, 256, 512}));
    // Each small block's input lands in its place of the DAW's half.
    for (int block = 0; block < 4; ++block)
        EXPECT_NEAR (daw.inputsSeen[1][static_cast<size_t> (block * 64 + 5)], 0.01f * static_cast<float> (block + 5),
                     1.0e-6);

    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    EXPECT_EQ (driver->getSamplePosition (&position, &stamp), ASE_OK);
    EXPECT_EQ (position.lo, 512u);

    EXPECT_EQ (driver->stop(), ASE_OK);
    EXPECT_FALSE (driver->isRunning());
    EXPECT_EQ (driver->getSamplePosition (&position, &stamp), ASE_SPNotAdvancing);
    EXPECT_NE (driverLogText().find ("start: 0"), std::string::npos);
}

// A DAW that calls init again while it holds its buffers: the relay keeps the block, buffer and
// mode its lists were made for, also when the key changed meanwhile; they apply at the next open.
TEST_F (BlockRelayTest, InitAgainWhileTheDawHoldsItsBuffersKeepsTheirPlan)
{
    setDriverValue (Value::makeDword ("Inline", 1));
    openAndStart (256);
    int32_t inputBefore = 0;
    int32_t outputBefore = 0;
    ASSERT_EQ (driver->getLatencies (&inputBefore, &outputBefore), ASE_OK);
    setDriverValue (Value::makeDword ("SmallBuffer", 128));
    setDriverValue (Value::makeDword ("Inline", 0));
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);

    const auto& inForce = driver->currentSettings();
    EXPECT_EQ (inForce.monitorBlock, 64);
    EXPECT_EQ (inForce.dawBuffer, 256);
    EXPECT_FALSE (inForce.threaded);
    {
        // Still playing, not opening: the interface's own requests are handled as before.
        auto& watch = driver->interfaceWatch();
        const std::lock_guard<std::mutex> state (watch.stateLock);
        EXPECT_FALSE (watch.dawOpening);
    }
    for (int block = 0; block < 8; ++block)
        playBlock (block % 2, 0.01f, 0.0f);
    EXPECT_EQ (daw.switchCount(), 2u) << "one switch every four blocks of 64";
    int32_t input = 0;
    int32_t output = 0;
    ASSERT_EQ (driver->getLatencies (&input, &output), ASE_OK);
    EXPECT_EQ (input, inputBefore);
    EXPECT_EQ (output, outputBefore);
    EXPECT_NE (driverLogText().find ("init: again while the DAW holds its buffers: the block, buffer and mode in force "
                                     "stay until it disposes them"),
               std::string::npos);

    ASSERT_EQ (driver->stop(), ASE_OK);
    ASSERT_EQ (driver->disposeBuffers(), ASE_OK);
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    EXPECT_EQ (driver->currentSettings().monitorBlock, 128);
    EXPECT_TRUE (driver->currentSettings().threaded);
}

TEST_F (BlockRelayTest, ThroughTheHostThreadABusyDawSkipsAHalfAndPlaysSilence)
{
    daw.hold = true;
    openAndStart (128); // two small blocks per DAW buffer

    playBlock (0, 0.1f, 0.0f);
    playBlock (1, 0.1f, 0.0f); // half 0 complete: the host thread takes it and waits in the DAW
    playBlock (0, 0.2f, 0.0f);
    playBlock (1, 0.2f, 0.0f); // half 1 complete while the DAW is busy: skipped
    EXPECT_EQ (driver->relayCounters().hostSkipped, 1);

    // DAW buffer 2 starts while the first hand-over hasn't returned: silence, counted late.
    const auto [late, unusedRight] = playBlock (0, 0.3f, 0.0f);
    EXPECT_EQ (late.front(), 0.0f);
    EXPECT_EQ (driver->relayCounters().hostLate, 1);
    playBlock (1, 0.3f, 0.0f); // half 0 complete, but the host thread is still busy: skipped too

    daw.release();
    ASSERT_TRUE (waitHostIdle());
    EXPECT_EQ (driver->relayCounters().hostSkipped, 2);
    EXPECT_EQ (driver->relayCounters().lastHostDone, 0);

    // Buffer 3 begins with buffer 1's hand-over missing: silence again.
    EXPECT_EQ (playBlock (0, 0.4f, 0.0f).first.front(), 0.0f);
    EXPECT_EQ (driver->relayCounters().hostLate, 2);
    playBlock (1, 0.4f, 0.0f); // half 1 goes to the DAW
    ASSERT_TRUE (waitHostIdle());

    // Buffer 4: the hand-over two buffers back has returned, so the DAW's half 0 plays.
    EXPECT_NEAR (playBlock (0, 0.5f, 0.0f).first.front(), 0.1f, 1.0e-6);
    EXPECT_EQ (driver->relayCounters().hostLate, 2);
    EXPECT_EQ (daw.halves, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE (daw.positions.empty()) << "a DAW without time info gets plain bufferSwitch calls";
    // Buffer 2's inputs never went into the half 0 the late DAW still held: it read its own.
    EXPECT_NEAR (daw.inputsSeen[0][70], 0.1f, 1.0e-6);
    EXPECT_NEAR (daw.inputsSeen[1][70], 0.4f, 1.0e-6);
    EXPECT_EQ (driver->stop(), ASE_OK);
}

TEST_F (BlockRelayTest, WhileTheInterfaceIsGoneTheOwnClockRunsTheDawWithSilence)
{
    ASSERT_NO_FATAL_FAILURE (initWhileGone());
    // The app is told that the interface is gone and that the DAW will be asked back.
    EXPECT_EQ (driverStatusReader::readDriverRefusal (names.block).code, 7);
    EXPECT_EQ (makeBuffers (1000), ASE_InvalidMode);
    ASSERT_EQ (makeBuffers (1024), ASE_OK);
    EXPECT_TRUE (driver->relayChannels().empty());
    // Whatever the DAW left in its input halves, the clock hands it silence.
    std::memset (daw.infos[0].buffers[0], 0x7f, 1024 * 4);
    ASSERT_EQ (driver->start(), ASE_OK);
    EXPECT_TRUE (driver->isRunning());
    EXPECT_TRUE (driver->ownClockRuns());
    EXPECT_NEAR (driver->ownClockPeriodUs(), 1024.0e6 / 44100.0, 1.0e-6);

    ASSERT_TRUE (daw.waitForSwitches (3));
    EXPECT_EQ (driver->stop(), ASE_OK);
    EXPECT_FALSE (driver->ownClockRuns());
    EXPECT_FALSE (driver->isRunning());
    const size_t calls = daw.switchCount();
    EXPECT_EQ (std::vector<int32_t> (daw.halves.begin(), daw.halves.begin() + 3), (std::vector<int32_t>{0, 1, 0}));
    for (float sample : daw.inputsSeen[0])
        ASSERT_EQ (sample, 0.0f);
    EXPECT_EQ (daw.switchCount(), calls) << "no hand-over after stop";

    EXPECT_EQ (driver->stop(), ASE_OK) << "still gone";
    EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
    EXPECT_EQ (driver->start(), ASE_NotPresent);
    const auto log = driverLogText();
    EXPECT_NE (log.find ("createBuffers: the interface is gone: 3 channels for the DAW at 1024 samples, silence until "
                         "it is back"),
               std::string::npos);
    EXPECT_NE (log.find ("HALVERIN's clock runs the DAW: 1024 samples every 23.22 ms, silence"), std::string::npos);
    EXPECT_NE (log.find ("start: the interface is gone, the DAW runs on HALVERIN's clock with silence"),
               std::string::npos);
    EXPECT_NE (log.find ("stop: the interface is gone, HALVERIN's clock stopped"), std::string::npos);
}

// A DAW that disposes its buffers while the own clock plays, without stopping first.
TEST_F (BlockRelayTest, DisposingWhileTheOwnClockRunsStopsTheDriver)
{
    ASSERT_NO_FATAL_FAILURE (initWhileGone());
    ASSERT_EQ (makeBuffers (1024), ASE_OK);
    ASSERT_EQ (driver->start(), ASE_OK);
    ASSERT_TRUE (daw.waitForSwitches (2));
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    EXPECT_EQ (driver->getSamplePosition (&position, &stamp), ASE_OK);

    EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
    EXPECT_FALSE (driver->ownClockRuns());
    EXPECT_FALSE (driver->isRunning());
    EXPECT_EQ (driver->getSamplePosition (&position, &stamp), ASE_SPNotAdvancing);
}

// The user chooses another interface in HALVERIN while this one is gone: the next buffers the
// DAW makes stop the search for it, and HALVERIN is told to ask for HALVERIN again.
TEST_F (BlockRelayTest, BuffersMadeAfterAnotherInterfaceWasChosenEndTheWaitForTheGoneOne)
{
    const std::string chosenLine = "another interface was chosen in HALVERIN while this one is gone";
    ASSERT_NO_FATAL_FAILURE (initWhileGone());
    setTarget ("SIMULATED interface"); // the same one, named in other letters
    ASSERT_EQ (makeBuffers (1024), ASE_OK);
    EXPECT_EQ (driver->lastSharedRefusal(), 7);
    EXPECT_EQ (driverLogText().find (chosenLine), std::string::npos);

    setTarget ("Another Interface");
    ASSERT_EQ (makeBuffers (512), ASE_OK);
    EXPECT_NE (driverLogText().find (chosenLine), std::string::npos) << driverLogText();
    EXPECT_EQ (driver->lastSharedRefusal(), 4);
    EXPECT_EQ (driverStatusReader::readDriverRefusal (names.block).code, 4);
    EXPECT_EQ (driver->currentSettings().dawBuffer, 512);
}

// The interface goes between the DAW's init and its buffers, before the driver let the real one
// go: it goes as the buffers are made, and the watch for its return starts.
TEST_F (BlockRelayTest, BuffersMadeWhileTheInterfaceIsGoneLetTheRealDriverGoFirst)
{
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    {
        auto& watch = driver->interfaceWatch();
        const std::lock_guard<std::mutex> state (watch.stateLock);
        watch.enterGone (watch.now());
    }
    ASSERT_TRUE (driver->isGone());
    ASSERT_FALSE (driver->backWatchRuns());

    ASSERT_EQ (makeBuffers (1024), ASE_OK);
    EXPECT_TRUE (driver->relayChannels().empty());
    EXPECT_TRUE (driver->backWatchRuns()) << driverLogText();
    const auto log = driverLogText();
    EXPECT_NE (log.find ("the interface is gone: let go; the DAW runs on HALVERIN's clock with silence until the "
                         "interface is back"),
               std::string::npos)
        << log;
    EXPECT_NE (log.find ("createBuffers: the interface is gone: 3 channels for the DAW at 1024 samples"),
               std::string::npos);
}

namespace
{
/** The relay with the app link on: HALVERIN's side is played by the app side of the link's own
    exchange, over a second mapping of the same block. */
struct AppRelayTest : BlockRelayTest
{
    DriverLink app{names};
    AppLinkBlock* block = nullptr;

    void SetUp() override
    {
        BlockRelayTest::SetUp();
        setDriverValue (Value::makeDword ("HostLink", 1));
        setDriverValue (Value::makeDword ("Inline", 1));
        daw.silent = true;
    }

    void TearDown() override
    {
        BlockRelayTest::TearDown();
        app.close();
    }

    /** Opens the driver, takes its format and attaches as the app does. */
    void attachApp (int32_t left, int32_t right)
    {
        openAndStart (256);
        std::string error;
        ASSERT_TRUE (app.open (error)) << error;
        block = app.block();
        auto& header = block->header;
        const auto format = appLinkExchange::readFormat (header);
        ASSERT_GE (format.generation, 1);
        EXPECT_EQ (format.blockSize, 64);
        EXPECT_EQ (format.sampleRate, 48000.0);
        EXPECT_EQ (format.appInputs, 2);
        EXPECT_EQ (format.realOutputs, 2);
        EXPECT_EQ (format.inputLatency, 32);
        EXPECT_EQ (format.outputLatency, 48);
        EXPECT_EQ (appLink::load (header.running), 1);
        appLink::store (header.outputLeft, left);
        appLink::store (header.outputRight, right);
        appLink::store (header.dryLeft, 0);
        appLink::store (header.dryRight, 1);
        appLink::store (header.dryGain, 0.0f);
        appLink::store (header.answerDelay, 1);
        appLink::store (header.appGeneration, format.generation);
        appLink::store (header.appAttached, 1);
    }

    bool answer (int64_t blockIndex, float left, float right)
    {
        std::vector<float> l (64, left);
        std::vector<float> r (64, right);
        return appLinkExchange::publishAnswer (*block, blockIndex, l.data(), r.data(), 64);
    }

    int64_t nextBlock() { return appLink::load (block->header.nextBlock); }
};
} // namespace

TEST_F (AppRelayTest, AnswersAreMixedInAndTheDrySignalPlaysOnAMiss)
{
    attachApp (0, 1);

    // Block 0: nothing is due yet; its inputs go to the app.
    auto [out0, out1] = playBlock (0, 0.5f, -0.5f);
    EXPECT_EQ (out0.back(), 0.0f);
    EXPECT_EQ (nextBlock(), 1);
    EXPECT_EQ (block->slots[0].blockIndex, 0);
    EXPECT_EQ (block->slots[0].samples[0][10], 0.5f);
    EXPECT_NEAR (block->slots[0].samples[1][10], -0.5f, 1.0e-6);

    // Block 1 plays the answer for block 0, faded in from silence.
    ASSERT_TRUE (answer (0, 0.25f, -0.125f));
    std::tie (out0, out1) = playBlock (1, 0.5f, -0.5f);
    EXPECT_NEAR (out0.front(), 0.25f / 32.0f, 1.0e-6);
    EXPECT_NEAR (out0.back(), 0.25f, 1.0e-6);
    EXPECT_NEAR (out1.back(), -0.125f, 1.0e-6);

    // Block 2: no answer for block 1, so the dry pair plays, faded in from the held answer.
    std::tie (out0, out1) = playBlock (0, 0.5f, -0.5f);
    EXPECT_NEAR (out0.front(), (31.0f / 32.0f) * 0.25f + 0.5f / 32.0f, 1.0e-6);
    EXPECT_NEAR (out0.back(), 0.5f, 1.0e-6);
    EXPECT_NEAR (out1.back(), -0.5f, 1.0e-6);

    auto counters = driver->relayCounters();
    EXPECT_EQ (counters.answersPlayed, 1);
    EXPECT_EQ (counters.answersMissed, 1);
    EXPECT_EQ (counters.graceBlocks, 563);
    EXPECT_EQ (appLink::load (block->header.missedAnswers), 1);

    // The app's dry gain on a miss: limited to +12 dB, 0 counting as unity.
    struct Case
    {
        float dryGain;
        float expected;
    };
    const Case cases[] = {{10.0f, 0.39810717f}, {0.5f, 0.05f}, {0.0f, 0.1f}};
    for (const auto& c : cases)
    {
        appLink::store (block->header.dryGain, c.dryGain);
        int32_t index = static_cast<int32_t> (nextBlock() % 2);
        EXPECT_NEAR (playBlock (index, 0.1f, 0.1f).first.back(), c.expected, 1.0e-6) << c.dryGain;
    }

    // One output for both sides: (L + R) / 2 there, nothing on the other.
    appLink::store (block->header.outputLeft, 1);
    appLink::store (block->header.outputRight, -1);
    ASSERT_TRUE (answer (nextBlock() - 1, 0.2f, 0.1f));
    std::tie (out0, out1) = playBlock (static_cast<int32_t> (nextBlock() % 2), 0.0f, 0.0f);
    EXPECT_EQ (out0.back(), 0.0f);
    EXPECT_NEAR (out1.back(), 0.15f, 1.0e-6);
}

TEST_F (AppRelayTest, AnAppThatStopsAnsweringFadesOutAndComesBack)
{
    attachApp (0, 1);
    for (int i = 0; i < 600; ++i)
        playBlock (i % 2, 0.3f, 0.3f);
    auto counters = driver->relayCounters();
    EXPECT_TRUE (counters.appMissing);
    EXPECT_EQ (counters.answersMissed, 599);
    EXPECT_EQ (playBlock (0, 0.3f, 0.3f).first.back(), 0.0f) << "silent once missing";

    ASSERT_TRUE (answer (nextBlock() - 1, -0.25f, -0.25f));
    EXPECT_NEAR (playBlock (1, 0.3f, 0.3f).first.back(), -0.25f, 1.0e-6);
    EXPECT_FALSE (driver->relayCounters().appMissing);

    // A detached app fades the monitor out.
    appLink::store (block->header.appAttached, 0);
    const auto out = playBlock (0, 0.3f, 0.3f).first;
    EXPECT_NEAR (out.front(), -0.25f * (31.0f / 32.0f), 1.0e-6);
    EXPECT_EQ (out.back(), 0.0f);
}

TEST_F (AppRelayTest, WithoutDryOnMissAMissIsSilent)
{
    setDriverValue (Value::makeDword ("DryOnMiss", 0));
    attachApp (0, 1);
    playBlock (0, 0.5f, 0.5f);
    ASSERT_TRUE (answer (0, 0.25f, 0.25f));
    playBlock (1, 0.5f, 0.5f);
    EXPECT_EQ (playBlock (0, 0.5f, 0.5f).first.back(), 0.0f);
    EXPECT_EQ (driver->relayCounters().answersMissed, 1);
}

TEST_F (BlockRelayTest, SelfTestSendsAnImpulseAfterOneSecondAndMeasuresItsReturn)
{
    setDriverValue (Value::makeDword ("Inline", 1));
    setDriverValue (Value::makeDword ("SelfTest", 1));
    daw.silent = true;
    openAndStart (256);

    // 48000 Hz, blocks of 64: block 750 starts at 1 s, on a half-second boundary.
    const int impulseBlock = 750;
    const int captureBlocks = (20000 + 63) / 64;
    for (int block = 0; block <= impulseBlock + captureBlocks; ++block)
    {
        const int32_t index = block % 2;
        auto* input = static_cast<int32_t*> (realBuffer (true, 0, index));
        std::memset (input, 0, 64 * sizeof (int32_t));
        if (block == impulseBlock + 1)
            input[10] = static_cast<int32_t> (0.8 * 2147483647.0); // the impulse back, 74 samples later
        driver->smallBlockSwitch (index);
        const float first = sampleFormat::readSampleAsFloat (ASIOSTInt32LSB, realBuffer (false, 0, index), 0);
        const float second = sampleFormat::readSampleAsFloat (ASIOSTInt32LSB, realBuffer (false, 1, index), 0);
        EXPECT_NEAR (first, block == impulseBlock ? 0.5f : 0.0f, 1.0e-6) << block;
        EXPECT_EQ (first, second) << block;
    }
    EXPECT_EQ (driver->stop(), ASE_OK);
    EXPECT_EQ (driver->selfTestRoundTripList(), (std::vector<int32_t>{74}));
}

TEST_F (AppRelayTest, TheDawsPlaybackAndTheMonitorAreSummedOnASharedOutput)
{
    daw.silent = false;
    attachApp (0, 1);
    // Input 0 and outputs 0 and 1 serve both; input 1 is there for the app alone.
    EXPECT_EQ (driver->relayChannels().size(), 4u);
    for (int blockIndex = 0; blockIndex < 5; ++blockIndex)
    {
        if (blockIndex > 0)
        {
            ASSERT_TRUE (answer (blockIndex - 1, 0.25f, 0.25f));
        }
        const auto out = playBlock (blockIndex % 2, 0.0f, 0.0f).first;
        EXPECT_NEAR (out.back(), blockIndex == 0 ? 0.0f : (blockIndex < 4 ? 0.25f : 0.1f + 0.25f), 1.0e-6)
            << blockIndex;
    }
}
