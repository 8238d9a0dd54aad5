#include "driver/DriverModule.h"
#include "driver/DriverThreads.h"
#include "driver/LastGoodView.h"
#include "driver/ProcessShared.h"
#include "driver/TolvenDrasp.h"
#include "driver/simulated/SimulatedInterface.h"
#include "tests/driver/DriverTestFixture.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace quorlin::tolven;
using namespace quorlin::tolven::asio;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
/** A DAW as the driver's watches see it: it counts the restart requests it gets, may refuse
    to take them, and may act from inside its buffer switch. */
struct WatchedDaw
{
    std::mutex lock;
    std::condition_variable changed;
    int resetRequests = 0;
    bool takesReset = true;
    std::vector<int64_t> positions;
    std::function<void (int)> onSwitch; // with the number of the switch, from 1
    int switches = 0;

    // A DAW busy in one switch: the next one waits that long before it works on its halves.
    // `holding` is relaxed: the test learns of the hold without being ordered after the switch,
    // as the driver can't be either.
    std::atomic<int> holdMs{0};
    std::atomic<bool> holding{false};
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false}; // two switches ran at once
    ASIOBufferInfo* infos = nullptr;
    int infoCount = 0;
    int32_t size = 0;

    void enterSwitch (int32_t half)
    {
        if (inside.fetch_add (1) > 0)
            overlapped = true;
        if (const int ms = holdMs.exchange (0); ms > 0)
        {
            holding.store (true, std::memory_order_relaxed);
            std::this_thread::sleep_for (std::chrono::milliseconds (ms));
            // As a DAW does, it reads its inputs and writes its outputs once it goes on.
            for (int i = 0; i < infoCount; ++i)
                std::memset (infos[i].buffers[half], 0, static_cast<size_t> (size) * 4);
            holding.store (false, std::memory_order_relaxed);
        }
        inside.fetch_sub (1);
    }

    void noteSwitch (int64_t position)
    {
        int number = 0;
        {
            const std::lock_guard<std::mutex> guard (lock);
            positions.push_back (position);
            number = ++switches;
        }
        changed.notify_all();
        if (onSwitch)
            onSwitch (number);
    }

    int switchCount()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return switches;
    }

    bool waitFor (const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> guard (lock);
        return changed.wait_for (guard, std::chrono::seconds (20), condition);
    }
};

WatchedDaw* theDaw = nullptr;

void dawSwitch (int32_t half, ASIOBool)
{
    theDaw->enterSwitch (half);
    theDaw->noteSwitch (-1);
}

ASIOTime* dawSwitchTimeInfo (ASIOTime* time, int32_t half, ASIOBool)
{
    theDaw->enterSwitch (half);
    const auto& position = time->timeInfo.samplePosition;
    theDaw->noteSwitch (static_cast<int64_t> (static_cast<uint64_t> (position.hi) << 32 | position.lo));
    return time;
}

int32_t dawMessage (int32_t selector, int32_t value, void*, double*)
{
    if (selector == kAsioSupportsTimeInfo)
        return 1;
    if (selector == kAsioSelectorSupported)
        return value == kAsioResetRequest && theDaw->takesReset ? 1 : 0;
    if (selector == kAsioResetRequest)
    {
        {
            const std::lock_guard<std::mutex> guard (theDaw->lock);
            ++theDaw->resetRequests;
        }
        theDaw->changed.notify_all();
        return 1;
    }
    return 0;
}

ASIOCallbacks callbacks{&dawSwitch, nullptr, &dawMessage, &dawSwitchTimeInfo};

using test::eventually;

/** A driver object over the simulated interface with buffers made for a watched DAW. */
struct DriverWatchesTest : test::DriverFixture
{
    TolvenDrasp* driver = nullptr;
    WatchedDaw daw;
    ASIOBufferInfo infos[3]{{ASIOTrue, 0, {}}, {ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}};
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
        setDriverValue (Value::makeDword ("OpenWithDaw", 0));
        driver = makeDriver();
    }

    void TearDown() override
    {
        if (driver != nullptr)
        {
            EXPECT_EQ (driver->Release(), 0u);
        }
        EXPECT_EQ (driverModule::canUnloadNow(), com::S_OK);
        processShared().lastAskAt.store (-1.0e18);
        processShared().lastOpenAt.store (-1.0e18);
        processShared().lastRate.store (0.0);
        DriverFixture::TearDown();
    }

    TolvenDrasp* makeDriver()
    {
        void* out = nullptr;
        EXPECT_EQ (driverModule::factory().CreateInstance (nullptr, driverModule::classId, &out), com::S_OK);
        auto* made = static_cast<TolvenDrasp*> (static_cast<IASIO*> (out));
        made->useLinkNames (names);
        return made;
    }

    void open (int32_t size = 1024)
    {
        daw.infos = infos;
        daw.infoCount = 3;
        daw.size = size;
        ASSERT_EQ (driver->init (nullptr), ASIOTrue);
        ASSERT_EQ (driver->createBuffers (infos, 3, size, &callbacks), ASE_OK);
    }

    /** The driver made anew over an interface that calls back by itself, with the DAW's switch
        inline on its callback: a DAW busy in its switch holds the callback. */
    void remakeInline()
    {
        setInterfaceValue (Value::makeDword ("OwnClock", 1));
        setDriverValue (Value::makeDword ("Inline", 1));
        driver->Release();
        driver = makeDriver();
    }

    /** Opens, starts and waits until the DAW plays. */
    void openAndPlay (int32_t size = 1024)
    {
        ASSERT_NO_FATAL_FAILURE (open (size));
        ASSERT_EQ (driver->start(), ASE_OK);
        ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= 5; }));
    }

    /** Plays inline over an interface that goes on calling back while the rate watch hangs in
        its getSampleRate, past the watch's call-out limit. */
    void playWithTheRateWatchHung()
    {
        remakeInline();
        driver->timings.rateWatchPeriodMs = 50;
        driver->timings.callOutLimitMs = 100;
        ASSERT_NO_FATAL_FAILURE (openAndPlay());
        setInterfaceValue (Value::makeDword ("GetRateBlockMs", 5000));
        ASSERT_TRUE (eventually ([] { return interfaceNumber ("BlockedInGetRate") >= 1; }));
    }

    std::string errorMessage()
    {
        char text[128] = {};
        driver->getErrorMessage (text);
        return text;
    }

    /** The interface went away in this process, at 48000 Hz, and is still unplugged: init
        opens with its last view. */
    void lostWithLastView()
    {
        DriverSettings settings;
        settings.target = SimulatedInterface::listName;
        writeLastGood (settings, {2, 2, 32, 48, 48000.0, ASIOSTInt32LSB});
        processShared().goneNameHash.store (targetHash (settings));
        processShared().interfaceGone.store (true);
        setInterfaceValue (Value::makeDword ("Unplugged", 1));
    }

    int resets()
    {
        const std::lock_guard<std::mutex> guard (daw.lock);
        return daw.resetRequests;
    }

    /** Whether the driver's log shows the line, waiting for the thread that writes it. */
    bool logShows (const std::string& line)
    {
        return eventually ([&] { return driverLogText().find (line) != std::string::npos; });
    }

    static size_t count (const std::string& text, const std::string& part)
    {
        size_t found = 0;
        for (auto at = text.find (part); at != std::string::npos; at = text.find (part, at + 1))
            ++found;
        return found;
    }
};
} // namespace

// The module's pin is process-wide and never undone, so once one case pinned it every later
// check would pass. A case that expects it runs in a child that starts the test program afresh
// (the threadsafe style), where nothing pinned it yet; the child ends without unwinding, so the
// names of its case's block, which the pinned thread still holds, are removed before it ends.
static void expectPinnedInFreshChild (const std::string& linkUser, const std::function<void()>& body)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto end = [&linkUser] (int code)
    {
        test::removeLinkNames (appLinkNames (linkUser));
        std::_Exit (code);
    };
    EXPECT_EXIT (
        {
            if (driverThreads::modulePinned())
                end (3);
            body();
            end (::testing::Test::HasFailure() ? 2 : driverThreads::modulePinned() ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "")
        << "exit 1: not pinned; 2: the case failed; 3: pinned before it ran";
}

TEST_F (DriverWatchesTest, SettingsChangesAskTheDawOnceAndOnlyForWhatItSees)
{
    // Each write of the key is made durable (synced twice), which takes long on a loaded disk:
    // the settling time is made long enough that two writes in a row always fall inside it.
    driver->timings.settingsSettleMs = 2000;
    open();
    ASSERT_TRUE (driver->settingsWatchRuns());

    // Another process touches the key without changing a setting the DAW sees: nothing asked.
    // Each change is waited for on its own, so that none is left to open the next settling time.
    const auto writer = test::ChildProgram::builtProgram ("registry_writer");
    EXPECT_EQ (test::runToEnd (writer, {"Software\\Quorlin\\TOLVEN\\Driver", "Other", "3"}, {}).first, 0);
    ASSERT_TRUE (eventually ([&] { return driver->settingsReads() >= 1; }));
    setDriverValue (Value::makeDword ("MonitorGainPct", 50));
    ASSERT_TRUE (eventually ([&] { return driver->settingsReads() >= 2; }));

    // Two changes within the settling time are read once: the block back where it was.
    const int before = driver->settingsReads();
    setDriverValue (Value::makeDword ("SmallBuffer", 128));
    setDriverValue (Value::makeDword ("SmallBuffer", 64));
    ASSERT_TRUE (eventually ([&] { return driver->settingsReads() > before; }));
    EXPECT_EQ (resets(), 0);

    // The read that asks is counted once the DAW's answer returned.
    const int beforeAsk = driver->settingsReads();
    setDriverValue (Value::makeDword ("DawBuffer", 2048));
    ASSERT_TRUE (daw.waitFor ([&] { return daw.resetRequests == 1; }));
    EXPECT_GT (processShared().lastAskAt.load(), -1.0e17);
    ASSERT_TRUE (eventually ([&] { return driver->settingsReads() > beforeAsk; }));

    // One request per watch: later changes are neither logged nor asked for.
    const int asked = driver->settingsReads();
    setDriverValue (Value::makeDword ("DawBuffer", 512));
    ASSERT_TRUE (eventually ([&] { return driver->settingsReads() > asked; }));
    EXPECT_EQ (resets(), 1);

    const auto log = driverLogText();
    EXPECT_EQ (count (log, "settings changed ("), 1u) << log;
    EXPECT_NE (log.find ("settings changed (interface 'Simulated Interface', buffer 64, DAW buffer 2048): asking the "
                         "DAW to restart its audio"),
               std::string::npos)
        << log;

    // A new watch asks again; a DAW that takes no request is told in the log.
    ASSERT_EQ (driver->disposeBuffers(), ASE_OK);
    EXPECT_FALSE (driver->settingsWatchRuns());
    daw.takesReset = false;
    ASSERT_EQ (driver->createBuffers (infos, 3, 1024, &callbacks), ASE_OK);
    const int reads = driver->settingsReads();
    setDriverValue (Value::makeDword ("DawBuffer", 256));
    ASSERT_TRUE (eventually ([&] { return driver->settingsReads() > reads; }));
    EXPECT_EQ (resets(), 1);
    EXPECT_NE (driverLogText().find ("the DAW doesn't take a reset request: the change applies when it opens TOLVEN "
                                     "again"),
               std::string::npos);
}

TEST_F (DriverWatchesTest, RatesAreSetConfirmedAndPublishedOnce)
{
    struct Case
    {
        const char* what;
        uint32_t answer, delayMs;
        double asked;
        ASIOError result;
        const char* line;
        const char* error;
        int generations;
    };
    const Case cases[] = {
        {"already at it", 0, 0, 48000.0, ASE_OK,
         "rate: the DAW asks for 48000 Hz; the interface runs at it already, nothing set", "", 0},
        {"read back", 0, 0, 44100.0, ASE_OK, "rate: the interface runs at 44100 Hz (read back, after ", "", 1},
        {"told from inside its set", 2, 0, 44100.0, ASE_OK,
         "rate: the interface runs at 44100 Hz (its callback said so", "", 1},
        {"told 300 ms later", 2, 300, 44100.0, ASE_OK, "rate: the interface runs at 44100 Hz (its callback said so", "",
         1},
        {"refused", 1, 0, 44100.0, ASE_NoClock,
         "rate: the interface refused 44100 Hz (error -995); it stays at 48000 Hz",
         "Your interface stays at 48,000 Hz, not 44,100 Hz. Set 44,100 Hz in its control panel, or 48,000 Hz in your "
         "project.",
         0},
        {"never reached", 3, 0, 44100.0, ASE_NoClock,
         "after it was set to 44100 Hz; its control panel may hold it. The DAW is told the rate isn't available",
         "Your interface stays at 48,000 Hz, not 44,100 Hz. Set 44,100 Hz in its control panel, or 48,000 Hz in your "
         "project.",
         0},
        {"a rate it can't run", 0, 0, 22050.0, ASE_NoClock, "rate: the interface refused 22050 Hz (error -995)",
         "Your interface stays at 48,000 Hz, not 22,050 Hz. Set 22,050 Hz in its control panel, or 48,000 Hz in your "
         "project.",
         0},
    };
    setDriverValue (Value::makeDword ("HostLink", 1));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (driver->Release(), 0u);
        registry::deleteKey (registry::Hive::currentUser, SimulatedInterface::settingsKey);
        setInterfaceValue (Value::makeDword ("RateAnswer", c.answer));
        setInterfaceValue (Value::makeDword ("RateDelayMs", c.delayMs));
        driver = makeDriver();
        open();
        ASSERT_NE (driver->appLinkBlock(), nullptr);
        const int32_t generation = driver->appLinkBlock()->header.generation;
        logStart = wholeDriverLog().size();

        EXPECT_EQ (driver->setSampleRate (c.asked), c.result);
        const auto log = driverLogText();
        EXPECT_NE (log.find (c.line), std::string::npos) << log;
        if (c.result != ASE_OK)
        {
            EXPECT_EQ (errorMessage(), std::string (c.error).substr (0, 123));
        }
        EXPECT_EQ (driver->appLinkBlock()->header.generation - generation, c.generations);
        if (c.generations > 0)
        {
            EXPECT_EQ (driver->appLinkBlock()->header.sampleRate, c.asked);
            EXPECT_NE (log.find ("app link: format generation "), std::string::npos);
        }
        ASSERT_EQ (driver->disposeBuffers(), ASE_OK);
    }
}

TEST_F (DriverWatchesTest, RateTextsAndTheGoneRate)
{
    const std::pair<double, const char*> texts[] = {
        {48000.0, "48,000 Hz"}, {44100.0, "44,100 Hz"}, {8000.0, "8,000 Hz"}, {999.6, "1,000 Hz"}, {500.0, "500 Hz"}};
    for (const auto& [rate, text] : texts)
        EXPECT_EQ (TolvenDrasp::rateText (rate), text);

    // Gone at 48000: that rate is as before, any other is refused with the not-connected text.
    lostWithLastView();
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    ASSERT_TRUE (driver->isGone());

    EXPECT_EQ (driver->canSampleRate (48000.0), ASE_OK);
    EXPECT_EQ (driver->canSampleRate (44100.0), ASE_NoClock);
    EXPECT_EQ (driver->setSampleRate (48000.0), ASE_OK);
    EXPECT_EQ (driver->setSampleRate (44100.0), ASE_NoClock);
    EXPECT_EQ (errorMessage(), "Your interface isn't connected, so HALVERIN can't set it to 44,100 Hz now.");
    EXPECT_NE (
        driverLogText().find ("rate: the DAW asks for 44100 Hz while the interface is gone (it ran at 48000 Hz): "
                              "refused"),
        std::string::npos);
}

TEST_F (DriverWatchesTest, TheRateFromBeforeALossIsSetWhenTheSameInterfaceReturns)
{
    struct Case
    {
        const char* what;
        double lastRate;
        double askedAgo; // ms since the DAW was asked to restart
        bool sameInterface;
        const char* line;
        double rateAfter;
    };
    const Case cases[] = {
        {"answered in time", 44100.0, 1000.0, true,
         "rate: setting the interface from 48000 to 44100 Hz (the DAW's rate before the interface went)", 44100.0},
        {"too late", 44100.0, 40000.0, true, "rate: this open doesn't answer HALVERIN's restart request", 48000.0},
        {"can't run it", 22050.0, 1000.0, true,
         "rate: the interface came back at 48000 Hz and can't run 22050 Hz, the DAW's rate before it went: left as it "
         "is",
         48000.0},
        {"another interface", 44100.0, 1000.0, false, nullptr, 48000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (driver->Release(), 0u);
        driver = makeDriver();
        logStart = wholeDriverLog().size();
        DriverSettings settings;
        settings.target = c.sameInterface ? SimulatedInterface::listName : "Elsewhere";
        processShared().goneNameHash.store (targetHash (settings));
        processShared().interfaceGone.store (true);
        processShared().lastRate.store (c.lastRate);
        processShared().lastAskAt.store (driver->interfaceWatch().now() - c.askedAgo);

        ASSERT_EQ (driver->init (nullptr), ASIOTrue);
        ASIOSampleRate rate = 0.0;
        EXPECT_EQ (driver->getSampleRate (&rate), ASE_OK);
        EXPECT_EQ (rate, c.rateAfter);
        if (c.line != nullptr)
        {
            EXPECT_NE (driverLogText().find (c.line), std::string::npos) << driverLogText();
        }
        EXPECT_FALSE (processShared().interfaceGone.load());
    }
}

TEST_F (DriverWatchesTest, AnUnpluggedInterfaceRunsTheDawOnTheOwnClockUntilItIsBack)
{
    setInterfaceValue (Value::makeDword ("OwnClock", 1));
    setDriverValue (Value::makeDword ("SmallBuffer", 256));
    setDriverValue (Value::makeDword ("DawBuffer", 512));
    driver->Release();
    driver = makeDriver();
    driver->interfaceWatch().openingQuietMs = 0.0;
    driver->interfaceWatch().probeBaseMs = 100.0;
    driver->timings.rateWatchPeriodMs = 100;
    open();
    ASSERT_EQ (driver->start(), ASE_OK);
    ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= 10; }));

    // The interface goes with its own reset request: the DAW goes on at the same pace.
    setInterfaceValue (Value::makeDword ("Unplugged", 1));
    setInterfaceValue (Value::makeDword ("ResetRequests", 1));
    ASSERT_TRUE (eventually ([&] { return driver->ownClockRuns(); })) << driverLogText();
    EXPECT_TRUE (eventually ([&] { return driver->lastSharedRefusal() == 7; }));
    const int atLoss = daw.switchCount();
    ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= atLoss + 10; }));

    // Back: the probe finds it and the DAW is asked to restart.
    setInterfaceValue (Value::makeDword ("Unplugged", 0));
    ASSERT_TRUE (daw.waitFor ([&] { return daw.resetRequests >= 1; })) << driverLogText();
    {
        // The position goes on from where the interface left it: never back.
        const std::lock_guard<std::mutex> guard (daw.lock);
        for (size_t i = 1; i < daw.positions.size(); ++i)
            ASSERT_GT (daw.positions[i], daw.positions[i - 1]) << "at " << i;
    }

    // The DAW answers as DAWs do: it opens the driver again.
    ASSERT_EQ (driver->stop(), ASE_OK);
    ASSERT_EQ (driver->disposeBuffers(), ASE_OK);
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    EXPECT_FALSE (driver->isGone());
    EXPECT_EQ (driver->lastSharedRefusal(), 0);
    // The watches' threads write their lines after they acted, so each is waited for.
    for (const char* line :
         {"real driver: reset request 1: the interface is gone (0 Hz, 0 in 0 out, latency in 0 out 0)",
          "the interface is gone: let go; the DAW runs on HALVERIN's clock with silence until the interface is back",
          "HALVERIN's clock runs the DAW: 1024 samples every 21.33 ms, silence",
          "the DAW is asked to restart its audio, and opens it again (request 1 of 3)",
          "the interface is back: the DAW opened HALVERIN with it, "})
        EXPECT_TRUE (logShows (line)) << line << "\n" << driverLogText();
}

TEST_F (DriverWatchesTest, ADawThatStopsInsideItsBufferSwitchEndsNothing)
{
    expectPinnedInFreshChild (linkUser,
                              [&]
                              {
                                  struct Case
                                  {
                                      const char* what;
                                      bool alsoRelease;
                                  };
                                  for (const Case c : {Case{"stop", false}, Case{"stop, dispose and release", true}})
                                  {
                                      SCOPED_TRACE (c.what);
                                      // The own clock runs the DAW while the interface is gone.
                                      lostWithLastView();
                                      if (driver == nullptr)
                                          driver = makeDriver();
                                      ASSERT_EQ (driver->init (nullptr), ASIOTrue);
                                      ASSERT_EQ (driver->createBuffers (infos, 3, 1024, &callbacks), ASE_OK);

                                      std::atomic<bool> done{false};
                                      TolvenDrasp* inside = driver;
                                      daw.onSwitch = [&, inside] (int number)
                                      {
                                          if (number != 3)
                                              return;
                                          EXPECT_EQ (inside->stop(), ASE_OK);
                                          if (c.alsoRelease)
                                          {
                                              EXPECT_EQ (inside->disposeBuffers(), ASE_OK);
                                              EXPECT_EQ (inside->Release(), 0u);
                                          }
                                          done = true;
                                      };
                                      {
                                          const std::lock_guard<std::mutex> guard (daw.lock);
                                          daw.switches = 0;
                                      }
                                      ASSERT_EQ (driver->start(), ASE_OK);
                                      ASSERT_TRUE (eventually ([&] { return done.load(); }));
                                      if (c.alsoRelease)
                                      {
                                          driver = nullptr;
                                      }
                                      else
                                      {
                                          EXPECT_FALSE (driver->isRunning());
                                      }
                                      daw.onSwitch = nullptr;
                                  }
                              });
}

TEST_F (DriverWatchesTest, ARateWatchStuckInTheDriverIsLeftAtRelease)
{
    expectPinnedInFreshChild (
        linkUser,
        [&]
        {
            driver->timings.rateWatchPeriodMs = 50;
            open();
            ASSERT_EQ (driver->start(), ASE_OK);
            setInterfaceValue (Value::makeDword ("GetRateBlockMs", 3000));
            // The watch's next getSampleRate blocks; the release gives up on it after 2 s.
            ASSERT_TRUE (eventually ([&] { return interfaceNumber ("BlockedInGetRate") >= 1; }));
            EXPECT_EQ (driver->Release(), 0u);
            driver = nullptr;
            const auto log = driverLogText();
            EXPECT_NE (
                log.find (
                    "the rate watch is still inside the interface's driver after 2 s: left running, its driver not "
                    "released"),
                std::string::npos)
                << log;
            EXPECT_NE (
                log.find ("release: HALVERIN's rate watch is still inside the interface's driver: its driver is left, "
                          "not called or released"),
                std::string::npos)
                << log;
            // The left watch comes out of the driver later and ends without touching the freed
            // object (the sanitizers would tell).
            EXPECT_EQ (interfaceNumber ("ReturnedFromGetRate"), 0u);
            ASSERT_TRUE (eventually ([&] { return interfaceNumber ("ReturnedFromGetRate") >= 1; }));
        });
}

TEST_F (DriverWatchesTest, StatisticsSummariseTheRun)
{
    open();
    ASSERT_EQ (driver->start(), ASE_OK);
    ASSERT_EQ (driver->stop(), ASE_OK);
    auto log = driverLogText();
    EXPECT_NE (
        log.find ("stop stats: smallCallbacks=0 lateSmall=0 maxSmallGapUs=0 (period 1333) hostCalls=0 hostLate=0 "
                  "hostSkipped=0 maxHostUs=0 avgHostUs=0 msgs reset=0 overload=0 latency=0 resync=0"),
        std::string::npos)
        << log;
    EXPECT_EQ (log.find ("reset requests from the interface"), std::string::npos);
    EXPECT_EQ (log.find ("app link:"), std::string::npos);
    EXPECT_EQ (log.find ("selftest small-path"), std::string::npos);

    // A reset request of the interface shows in the next summary.
    ASSERT_EQ (driver->start(), ASE_OK);
    setInterfaceValue (Value::makeDword ("ResetRequests", 1));
    ASSERT_TRUE (eventually ([&] { return driverLogText().find ("reset request 1: absorbed") != std::string::npos; }));
    ASSERT_EQ (driver->stop(), ASE_OK);
    log = driverLogText();
    EXPECT_NE (log.find ("msgs reset=1"), std::string::npos) << log;
    EXPECT_NE (
        log.find ("stop reset requests from the interface: 1, absorbed 1, handled inside 0, passed to the DAW 0"),
        std::string::npos)
        << log;
}

TEST_F (DriverWatchesTest, ARateTheInterfaceTakesByItselfIsPublishedOnce)
{
    setInterfaceValue (Value::makeDword ("OwnClock", 1));
    setDriverValue (Value::makeDword ("HostLink", 1));
    driver->Release();
    driver = makeDriver();
    driver->timings.rateWatchPeriodMs = 50;
    open();
    ASSERT_NE (driver->appLinkBlock(), nullptr);
    ASSERT_EQ (driver->start(), ASE_OK);
    auto& header = driver->appLinkBlock()->header;
    const int32_t generation = appLink::load (header.generation);

    // Its control panel moves it: nobody is told, the rate watch finds it.
    setInterfaceValue (Value::makeDword ("RateNow", 44100));
    ASSERT_TRUE (eventually ([&] { return driverLogText().find ("rate changed under us") != std::string::npos; }))
        << driverLogText();
    EXPECT_NE (driverLogText().find ("44100 Hz (rate changed under us; was 48000 Hz), latency in 32 out 48"),
               std::string::npos)
        << driverLogText();
    EXPECT_EQ (appLink::load (header.sampleRate), 44100.0);
    ASIOSampleRate rate = 0.0;
    ASSERT_EQ (driver->getSampleRate (&rate), ASE_OK);
    EXPECT_EQ (rate, 44100.0);

    // Later passes of the watch see the same rate: no further generation.
    const int switches = daw.switchCount();
    ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= switches + 20; }));
    EXPECT_EQ (appLink::load (header.generation) - generation, 1);
    EXPECT_EQ (count (driverLogText(), "rate changed under us"), 1u);
}

// A DAW that calls init again on a running driver goes on getting its buffers from the interface.
TEST_F (DriverWatchesTest, InitAgainOnARunningDriverLeavesTheDawPlaying)
{
    setInterfaceValue (Value::makeDword ("OwnClock", 1));
    driver->Release();
    driver = makeDriver();
    ASSERT_NO_FATAL_FAILURE (openAndPlay());
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    const int switches = daw.switchCount();
    EXPECT_TRUE (daw.waitFor ([&] { return daw.switches >= switches + 10; })) << driverLogText();
    EXPECT_TRUE (driver->isRunning());
    ASSERT_EQ (driver->stop(), ASE_OK);
}

TEST_F (DriverWatchesTest, AResetRequestAfterTheQuietTimeIsPreparedInsideWhileTheDawPlaysOn)
{
    setInterfaceValue (Value::makeDword ("OwnClock", 1));
    driver->Release();
    driver = makeDriver();
    driver->interfaceWatch().openingQuietMs = 0.0;
    open();
    ASSERT_EQ (driver->start(), ASE_OK);
    ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= 5; }));

    setInterfaceValue (Value::makeDword ("ResetRequests", 1));
    ASSERT_TRUE (eventually (
        [&]
        { return driverLogText().find ("prepared the interface again (the interface asked)") != std::string::npos; }))
        << driverLogText();
    const auto log = driverLogText();
    EXPECT_NE (
        log.find ("real driver: reset request 1: HALVERIN prepares the interface again itself, the DAW isn't told "
                  "(nothing the DAW sees changed: "),
        std::string::npos)
        << log;
    EXPECT_NE (log.find ("prepared the interface again (the interface asked): 3 buffers of 64, "), std::string::npos)
        << log;

    // The interface calls back again on its new buffers and the DAW never heard of it.
    const int switches = daw.switchCount();
    ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= switches + 10; })) << driverLogText();
    EXPECT_EQ (resets(), 0);
    EXPECT_FALSE (driver->isGone());
    ASSERT_EQ (driver->stop(), ASE_OK);
    EXPECT_NE (
        driverLogText().find ("stop reset requests from the interface: 1, absorbed 0, handled inside 1, passed to "
                              "the DAW 0"),
        std::string::npos)
        << driverLogText();
}

TEST_F (DriverWatchesTest, TheSelfTestListsEachCaptureAndMarksOneThatHeardNothing)
{
    // Output 1 is cabled back to input 1, but the second impulse is lost on the way; the
    // interface stops at the fourth, so exactly three captures end.
    setInterfaceValue (Value::makeDword ("OwnClock", 1));
    setInterfaceValue (Value::makeDword ("Loopback", 1));
    setInterfaceValue (Value::makeDword ("LoopbackDrop", 2));
    setInterfaceValue (Value::makeDword ("StallAfterBursts", 4));
    setDriverValue (Value::makeDword ("SelfTest", 1));
    driver->Release();
    driver = makeDriver();
    open();
    ASSERT_EQ (driver->start(), ASE_OK);
    ASSERT_TRUE (eventually ([] { return interfaceNumber ("StalledByItself") >= 1; })) << driverLogText();
    ASSERT_EQ (driver->stop(), ASE_OK);

    const auto log = driverLogText();
    const auto at = log.find ("selftest small-path round trip samples (3): ");
    ASSERT_NE (at, std::string::npos) << log;
    const auto line = log.substr (at, log.find ('\n', at) - at);
    int first = 0;
    int third = 0;
    ASSERT_EQ (std::sscanf (line.c_str(), "selftest small-path round trip samples (3): %d -1 %d ", &first, &third), 2)
        << line;
    EXPECT_EQ (first, 64) << line; // one buffer of the interface through the cable
    EXPECT_EQ (third, first) << line;
    EXPECT_EQ (line.back(), ' ') << line;
    EXPECT_EQ (log.find ("selftest echo through the app"), std::string::npos);
}

// A real driver's stop() need not wait for its callback thread, and an abandoned driver is never
// stopped: a callback that found the driver object just before it let go may still run there.
// An inline DAW holds such a callback in its buffer switch, and works on its halves once it goes
// on.

TEST_F (DriverWatchesTest, TheOwnClockTakesOverOnlyOnceACallbackUnderWayLeft)
{
    // Its stop returns at once, and it calls back once more 300 ms after.
    setInterfaceValue (Value::makeDword ("OutputReady", 1));
    setInterfaceValue (Value::makeDword ("CallBackAfterStopMs", 300));
    setDriverValue (Value::makeDword ("DawBuffer", 128));
    remakeInline();
    driver->interfaceWatch().openingQuietMs = 0.0;
    driver->timings.rateWatchPeriodMs = 100;
    ASSERT_NO_FATAL_FAILURE (openAndPlay (128));

    // The interface goes while the DAW is busy in a switch of the relay.
    daw.holdMs = 600;
    ASSERT_TRUE (eventually ([&] { return daw.holding.load (std::memory_order_relaxed); }));
    setInterfaceValue (Value::makeDword ("Unplugged", 1));
    setInterfaceValue (Value::makeDword ("ResetRequests", 1));
    ASSERT_TRUE (eventually ([&] { return driver->ownClockRuns(); })) << driverLogText();
    const int atLoss = daw.switchCount();
    ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= atLoss + 10; }));
    EXPECT_FALSE (daw.overlapped.load()) << "the own clock switched while the relay's switch was still inside the DAW";

    // Its last callback finds nothing of the driver object.
    ASSERT_TRUE (eventually ([] { return interfaceNumber ("CalledBackAfterStop") >= 1; }));
    EXPECT_NE (driverLogText().find ("the interface is gone: let go; "), std::string::npos) << driverLogText();
    EXPECT_EQ (driverLogText().find ("still inside HALVERIN"), std::string::npos) << driverLogText();
}

TEST_F (DriverWatchesTest, AnAbandonedDriversCallbackUnderWayKeepsTheDawsBuffersUntilItLeft)
{
    expectPinnedInFreshChild (
        linkUser,
        [&]
        {
            // The rate watch hangs in the interface's getSampleRate while it goes on calling back.
            ASSERT_NO_FATAL_FAILURE (playWithTheRateWatchHung());
            daw.holdMs = 600;
            ASSERT_TRUE (eventually ([&] { return daw.holding.load (std::memory_order_relaxed); }));

            // The DAW disposes from another thread: the driver is abandoned, never stopped.
            EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
            EXPECT_FALSE (daw.holding.load (std::memory_order_relaxed))
                << "the buffers went while the DAW's switch still had them";
            ASSERT_TRUE (eventually ([&] { return daw.inside.load() == 0; }));
            EXPECT_NE (driverLogText().find ("disposeBuffers: HALVERIN's rate watch is still inside the interface's "
                                             "driver: its driver is left, not called or released"),
                       std::string::npos)
                << driverLogText();

            // The abandoned interface calls back on and reaches nobody.
            const int after = daw.switchCount();
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            EXPECT_EQ (daw.switchCount(), after);
        });
}

TEST_F (DriverWatchesTest, ACallbackThatNeverLeavesHoldsTheLetGoOnlyToItsLimit)
{
    expectPinnedInFreshChild (
        linkUser,
        [&]
        {
            remakeInline();
            driver->interfaceWatch().openingQuietMs = 0.0;
            driver->timings.rateWatchPeriodMs = 100;
            driver->timings.relayOutLimitMs = 1000;
            ASSERT_NO_FATAL_FAILURE (openAndPlay());

            daw.holdMs = 6000;
            ASSERT_TRUE (eventually ([&] { return daw.holding.load (std::memory_order_relaxed); }));
            const int atHold = daw.switchCount();
            setInterfaceValue (Value::makeDword ("Unplugged", 1));
            setInterfaceValue (Value::makeDword ("ResetRequests", 1));
            for (const char* line :
                 {"the interface is gone: a callback of the interface's driver is still inside "
                  "HALVERIN after 1 s: the DAW's buffers are kept, not freed",
                  "the interface is gone: its driver is left, not released", "the interface is gone: let go; "})
                EXPECT_TRUE (logShows (line)) << line << "\n" << driverLogText();
            // The own clock waits for it: no second switch beside the one still inside the DAW.
            EXPECT_TRUE (driver->ownClockRuns());
            EXPECT_EQ (daw.switchCount(), atHold);

            // The DAW opens again and then lets go of the driver object meanwhile: what the switch
            // still uses stays.
            EXPECT_TRUE (daw.holding.load (std::memory_order_relaxed));
            EXPECT_EQ (driver->createBuffers (infos, 3, 1024, &callbacks), ASE_NotPresent);
            EXPECT_EQ (errorMessage(), "a buffer of the interface never came back from the DAW: restart the DAW, then "
                                       "choose HALVERIN again");
            EXPECT_TRUE (logShows ("createBuffers: a callback of the interface's driver is still inside HALVERIN"));
            EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
            EXPECT_EQ (driver->Release(), 0u);
            driver = nullptr;
            EXPECT_TRUE (logShows ("release: a callback of the interface's driver is still inside HALVERIN after 1 s"));
            ASSERT_TRUE (eventually ([&] { return daw.inside.load() == 0; }));
            EXPECT_FALSE (daw.overlapped.load());
        });
}

TEST_F (DriverWatchesTest, TheOwnClockRunsTheDawOnOnceASwitchHeldPastTheLimitEnds)
{
    expectPinnedInFreshChild (
        linkUser,
        [&]
        {
            remakeInline();
            driver->interfaceWatch().openingQuietMs = 0.0;
            driver->timings.rateWatchPeriodMs = 100;
            driver->timings.relayOutLimitMs = 1000;
            ASSERT_NO_FATAL_FAILURE (openAndPlay());

            daw.holdMs = 2500;
            ASSERT_TRUE (eventually ([&] { return daw.holding.load (std::memory_order_relaxed); }));
            const int atHold = daw.switchCount();
            setInterfaceValue (Value::makeDword ("Unplugged", 1));
            setInterfaceValue (Value::makeDword ("ResetRequests", 1));
            EXPECT_TRUE (logShows ("the interface is gone: a callback of the interface's driver is still inside "
                                   "HALVERIN after 1 s"))
                << driverLogText();
            EXPECT_TRUE (logShows ("the interface is gone: let go; ")) << driverLogText();

            // The DAW's long switch ends, and the DAW plays on, never two switches at once.
            ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= atHold + 10; })) << driverLogText();
            EXPECT_FALSE (daw.holding.load (std::memory_order_relaxed));
            EXPECT_TRUE (driver->ownClockRuns());
            EXPECT_FALSE (daw.overlapped.load());
            EXPECT_EQ (driver->stop(), ASE_OK);
            EXPECT_FALSE (driver->ownClockRuns());
            EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
        });
}

TEST_F (DriverWatchesTest, ADawThatLetsGoInsideTheRelaysSwitchReturnsIntoAKeptObject)
{
    expectPinnedInFreshChild (linkUser,
                              [&]
                              {
                                  // Its stop doesn't wait for the thread it is called on.
                                  setInterfaceValue (Value::makeDword ("CallBackAfterStopMs", 100));
                                  remakeInline();
                                  std::atomic<bool> done{false};
                                  TolvenDrasp* inside = driver;
                                  daw.onSwitch = [&, inside] (int number)
                                  {
                                      if (number != 8)
                                          return;
                                      EXPECT_EQ (inside->stop(), ASE_OK);
                                      EXPECT_EQ (inside->disposeBuffers(), ASE_OK);
                                      EXPECT_EQ (inside->Release(), 0u);
                                      done = true;
                                  };
                                  ASSERT_NO_FATAL_FAILURE (openAndPlay());
                                  driver = nullptr;
                                  ASSERT_TRUE (eventually ([&] { return done.load(); }));
                                  // The switch returned through the object after its last Release.
                                  ASSERT_TRUE (
                                      eventually ([] { return interfaceNumber ("CalledBackAfterStop") >= 1; }));
                                  EXPECT_EQ (daw.switchCount(), 8);
                                  daw.onSwitch = nullptr;
                              });
}

// The interface's stop returns at once and calls back once more a while later, as a driver whose
// stop doesn't wait for its callback thread: once the DAW's stop returned, that callback reaches
// neither the relay nor the DAW, inline or through the host thread.
TEST_F (DriverWatchesTest, AfterTheDawsStopTheInterfacesLateCallbackReachesNothing)
{
    setInterfaceValue (Value::makeDword ("CallBackAfterStopMs", 100));
    setInterfaceValue (Value::makeDword ("OwnClock", 1));
    // The DAW's buffer of two blocks: every other callback of the interface hands one over.
    setDriverValue (Value::makeDword ("DawBuffer", 128));
    for (const int inlineMode : {1, 0})
    {
        SCOPED_TRACE (inlineMode != 0 ? "inline" : "through the host thread");
        setDriverValue (Value::makeDword ("Inline", inlineMode));
        driver->Release();
        driver = makeDriver();
        ASSERT_NO_FATAL_FAILURE (openAndPlay (128));

        const auto lateBefore = interfaceNumber ("CalledBackAfterStop");
        ASSERT_EQ (driver->stop(), ASE_OK);
        const auto callbacks = driver->relayCounters().smallCallbacks;
        const int switches = daw.switchCount();
        ASSERT_TRUE (eventually ([&] { return interfaceNumber ("CalledBackAfterStop") > lateBefore; }));
        EXPECT_EQ (driver->relayCounters().smallCallbacks, callbacks) << "the late callback ran the relay";
        EXPECT_EQ (daw.switchCount(), switches) << "the DAW got a switch after its stop";
        EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
    }
}

// A real driver abandoned while it goes on calling back keeps its own callbacks: a later driver
// object of the same DAW, over another copy of the interface, is driven by its own interface
// alone, never by two threads at once.
TEST_F (DriverWatchesTest, AnAbandonedDriversCallbacksNeverDriveALaterDriversRelay)
{
    expectPinnedInFreshChild (
        linkUser,
        [&]
        {
            // The rate watch hangs in the interface's getSampleRate; the DAW disposes: the
            // driver is abandoned, never stopped, and calls back on.
            ASSERT_NO_FATAL_FAILURE (playWithTheRateWatchHung());
            EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
            ASSERT_TRUE (logShows ("disposeBuffers: HALVERIN's rate watch is still inside the interface's driver"));
            setInterfaceValue (Value::makeDword ("GetRateBlockMs", 0));

            // The DAW opens a new driver object, as after a change of its settings.
            auto* later = makeDriver();
            later->timings.rateWatchPeriodMs = 50;
            ASSERT_EQ (later->init (nullptr), ASIOTrue);
            ASSERT_EQ (later->createBuffers (infos, 3, 1024, &callbacks), ASE_OK);
            const int before = daw.switchCount();
            ASSERT_EQ (later->start(), ASE_OK);
            ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= before + 5; }));

            // The DAW is busy in one switch for a while: no other thread may hand it another.
            daw.holdMs = 300;
            ASSERT_TRUE (eventually ([&] { return daw.holding.load (std::memory_order_relaxed); }));
            ASSERT_TRUE (eventually ([&] { return !daw.holding.load (std::memory_order_relaxed); }));
            const int after = daw.switchCount();
            ASSERT_TRUE (daw.waitFor ([&] { return daw.switches >= after + 5; }));
            EXPECT_FALSE (daw.overlapped.load()) << "two threads drove the later driver's relay";

            EXPECT_EQ (later->stop(), ASE_OK);
            EXPECT_EQ (later->disposeBuffers(), ASE_OK);
            EXPECT_EQ (later->Release(), 0u);
        });
}
