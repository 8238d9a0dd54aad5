#include "engine/DriverAudioSource.h"
#include "engine/MonitorEngine.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/engine/driverlink/DriverTestDriver.h"
#include "tests/engine/driverlink/SimulatedDriverProgram.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace quorlin::tolven
{
namespace
{
    using namespace std::chrono_literals;
    using test::eventually;

    /** Stands in for the monitor engine: answers each block with its first two inputs. */
    class EchoEngine : public AudioSourceClient
    {
    public:
        void prepare (const SourceFormat& format) override
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                prepared.push_back (format);
            }
            // A device that runs a loop of its own as it prepares runs the calls posted meanwhile.
            if (auto call = std::exchange (whilePreparing, {}))
                call();
        }

        void audioBlock (const SourceBlock& block) override
        {
            for (int o = 0; o < block.numOutputs; ++o)
                if (block.outputs[o] != nullptr)
                    for (int s = 0; s < block.numSamples; ++s)
                        block.outputs[o][s] =
                            o < block.numInputs && block.inputs[o] != nullptr ? block.inputs[o][s] : 0.0f;
            lastPosition = block.position;
            ++blocks;
        }

        void formatChanged() override { ++formatChanges; }
        void error (const juce::String&) override {}

        std::vector<SourceFormat> preparedFormats()
        {
            const std::lock_guard<std::mutex> guard (lock);
            return prepared;
        }

        std::function<void()> whilePreparing;
        std::atomic<int> blocks{0};
        std::atomic<int> formatChanges{0};
        std::atomic<int64_t> lastPosition{-1};

    private:
        std::mutex lock;
        std::vector<SourceFormat> prepared;
    };

    /** Keeps the lines logged while it lives. */
    class LogLines : public juce::Logger
    {
    public:
        LogLines() { juce::Logger::setCurrentLogger (this); }
        ~LogLines() override { juce::Logger::setCurrentLogger (nullptr); }
        void logMessage (const juce::String& message) override
        {
            const std::lock_guard<std::mutex> guard (lock);
            lines.add (message);
        }
        int count (const juce::String& line)
        {
            const std::lock_guard<std::mutex> guard (lock);
            int found = 0;
            for (const auto& kept : lines)
                found += kept == line ? 1 : 0;
            return found;
        }
        bool contains (const juce::String& line)
        {
            const std::lock_guard<std::mutex> guard (lock);
            return lines.contains (line);
        }
        juce::String all()
        {
            const std::lock_guard<std::mutex> guard (lock);
            return lines.joinIntoString ("\n");
        }

    private:
        std::mutex lock;
        juce::StringArray lines;
    };

    class DriverAudioSourceTest : public testing::Test
    {
    protected:
        AppLinkHeader& header() { return driver.header(); }

        juce::String startSource (int output = 0)
        {
            AudioSetup setup;
            setup.output = output;
            return source.start (setup, engine);
        }

        /** What the engine's timer does after formatChanged. */
        void takeOfferedFormat()
        {
            engine.prepare (source.format());
            source.takeFormat();
        }

        const LinkNames names = test::uniqueLinkNames();
        LogLines log;
        test::InProcessDriver driver{names};
        DriverAudioSource source{names};
        EchoEngine engine;
    };
} // namespace

TEST_F (DriverAudioSourceTest, startWithAReadyFormatPreparesTakesItAndAnswersEveryNewBlock)
{
    driver.publish (128, 2, 44100.0);
    appLink::store (header().missedAnswers, int64_t (5));
    driver.write (0);
    source.setAnswerDelay (3);
    source.setClientName ("1.1.0 with a name longer than the field holds");
    ASSERT_EQ (startSource(), "");
    EXPECT_EQ (source.problem(), 0);

    const auto prepared = engine.preparedFormats();
    ASSERT_EQ (prepared.size(), 1u);
    EXPECT_EQ (prepared[0].sampleRate, 44100.0);
    EXPECT_EQ (prepared[0].blockSize, 128);
    EXPECT_EQ (prepared[0].inputs, 2);
    EXPECT_EQ (prepared[0].outputs, 2);
    EXPECT_EQ (prepared[0].firstInput, 0);

    EXPECT_EQ (header().appAttached, 1);
    EXPECT_EQ (header().appPid, currentProcessId());
    EXPECT_EQ (header().answerDelay, 3);
    EXPECT_EQ (std::string (header().appVersion), "1.1.0 with a name longe") << "23 characters at most";
    EXPECT_EQ (header().appGeneration, header().generation);

    driver.write (1);
    ASSERT_TRUE (driver.answered (1));
    EXPECT_EQ (engine.blocks.load(), 1) << "block 0 was in the ring before the start";
    EXPECT_EQ (engine.lastPosition.load(), 128);
    for (int s = 0; s < 128; ++s)
        ASSERT_EQ (driver.block().slots[1].samples[33][s], SimulatedDriver::testSample (1, 1, s));
    EXPECT_EQ (source.health(), 0);

    appLink::field (header().missedAnswers).fetch_add (2);
    const auto figures = source.figures();
    EXPECT_EQ (figures.blockSize, 128);
    EXPECT_EQ (figures.inputLatency, 384);
    EXPECT_EQ (figures.outputLatency, 256);
    EXPECT_EQ (figures.answerDelay, 3);
    EXPECT_EQ (figures.missedAnswers, 2);
    EXPECT_EQ (figures.dropouts, -1);
    EXPECT_EQ (figures.refusalCode, 0);
}

TEST_F (DriverAudioSourceTest, aDriverThatPublishesAfterTheStartIsAnnouncedOnceThenPlays)
{
    ASSERT_EQ (startSource(), "");
    EXPECT_TRUE (engine.preparedFormats().empty());
    EXPECT_EQ (source.health(), 1);
    EXPECT_TRUE (source.figures().throughDriver);
    EXPECT_FALSE (source.figures().driverHadStarted) << "nothing came yet";

    driver.publish();
    driver.write (0);
    driver.write (1);
    ASSERT_TRUE (eventually ([&] { return engine.formatChanges.load() == 1; }));
    std::this_thread::sleep_for (30ms);
    EXPECT_EQ (engine.formatChanges.load(), 1);
    EXPECT_EQ (engine.blocks.load(), 0);
    EXPECT_EQ (source.health(), 1);

    takeOfferedFormat();
    driver.write (2);
    ASSERT_TRUE (driver.answered (2));
    EXPECT_EQ (source.health(), 0);

    EXPECT_TRUE (source.figures().driverHadStarted);

    // The DAW closes the driver: no format, a new generation; the source waits, started.
    appLinkExchange::detachDriver (header(), currentProcessId());
    EXPECT_EQ (source.health(), 1);
    EXPECT_NE (source.health(), 2);
    EXPECT_TRUE (source.figures().driverHadStarted) << "it had started before it closed";

    source.stop();
    ASSERT_EQ (startSource(), "");
    EXPECT_FALSE (source.figures().driverHadStarted) << "a new start begins again";
}

TEST_F (DriverAudioSourceTest, stopGivesTheAppSideBackAndNoBlockFollows)
{
    driver.publish();
    ASSERT_EQ (startSource(), "");
    source.stop();
    EXPECT_EQ (header().appAttached, 0);
    EXPECT_EQ (header().appPid, 0);
    EXPECT_EQ (source.health(), 2);
    EXPECT_TRUE (source.driverLink().isOpen()) << "the link stays open until the source goes";
    driver.write (0);
    std::this_thread::sleep_for (30ms);
    EXPECT_EQ (engine.blocks.load(), 0);
}

TEST_F (DriverAudioSourceTest, aStopOrStartAskedWhileTheStartPreparesStands)
{
    driver.publish();

    // Stopped while it prepares: nothing stays attached and no block reaches the engine.
    engine.whilePreparing = [&] { source.stop(); };
    EXPECT_EQ (startSource(), "");
    EXPECT_EQ (source.health(), 2);
    EXPECT_EQ (header().appAttached, 0);
    EXPECT_EQ (header().appPid, 0);
    driver.write (0);
    driver.write (1);
    std::this_thread::sleep_for (30ms);
    EXPECT_EQ (engine.blocks.load(), 0);
    EXPECT_FALSE (driver.answered (1, 0ms));

    // Started again while it prepares: the later start plays, once.
    engine.whilePreparing = [&] { EXPECT_EQ (startSource(), ""); };
    EXPECT_EQ (startSource(), "");
    EXPECT_EQ (engine.preparedFormats().size(), 3u);
    EXPECT_EQ (header().appAttached, 1);
    EXPECT_EQ (header().appGeneration, header().generation);
    driver.write (2);
    ASSERT_TRUE (driver.answered (2));
    EXPECT_EQ (source.health(), 0);
}

TEST_F (DriverAudioSourceTest, aSecondHalverinIsRefusedWhileTheFirstLivesAndAnEndedOneIsReplaced)
{
    driver.publish();
    ASSERT_EQ (startSource(), "");

    DriverAudioSource second (names);
    EchoEngine otherEngine;
    EXPECT_EQ (second.start (AudioSetup{}, otherEngine),
               "Another HALVERIN is already running on this PC (process " + juce::String (currentProcessId()) +
                   "), so Monitor is off here. Close the other HALVERIN, then turn Monitor on again.");
    EXPECT_EQ (second.problem(), DriverAudioSource::linkProblem);

    source.stop();
    appLink::store (header().appPid, test::endedProcessId()); // a HALVERIN that crashed
    EXPECT_EQ (second.start (AudioSetup{}, otherEngine), "");
    EXPECT_EQ (header().appPid, currentProcessId());
}

TEST (DriverAudioSource, aForeignBlockFailsCheckWithTheLinkErrorAndALogLine)
{
    LogLines log;
    const auto names = test::uniqueLinkNames();
    const int fd = ::shm_open (names.block.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (::ftruncate (fd, 1000), 0);
    struct flock holding
    {
    };
    holding.l_type = F_RDLCK;
    ASSERT_EQ (::fcntl (fd, F_OFD_SETLK, &holding), 0);

    DriverAudioSource source (names);
    EchoEngine engine;
    const auto answer = source.start (AudioSetup{}, engine);
    const juce::String linkError ("the other side uses another shared-memory layout (theirs: version 0, size 0; "
                                  "ours: version 1, size 278896; driver , app )");
    EXPECT_EQ (answer, "HALVERIN can't reach its audio driver (" + linkError +
                           "), so Monitor is off. Install HALVERIN for Windows again, then turn Monitor on.");
    EXPECT_EQ (source.problem(), DriverAudioSource::linkProblem);
    EXPECT_TRUE (log.contains ("TOLVEN: driver link: " + linkError)) << log.all();
    EXPECT_EQ (source.health(), 2);

    ::close (fd);
    ::shm_unlink (names.block.c_str());
}

TEST (DriverAudioSource, theOtherSidesVersionTextsReachTheWordsAsCheckedText)
{
    // The version fields are the other side's bytes: one that ends inside a character.
    const auto names = test::uniqueLinkNames();
    const int fd = ::shm_open (names.block.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (::ftruncate (fd, appLink::blockBytes), 0);
    auto* header = static_cast<AppLinkHeader*> (
        ::mmap (nullptr, appLink::headerViewBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE (header, MAP_FAILED);
    header->version = 7;
    header->size = appLink::blockBytes;
    std::strcpy (header->driverVersion, "0.4.\xe2");
    std::strcpy (header->appVersion, "1.0.0");
    header->magic = appLink::magic;
    struct flock holding
    {
    };
    holding.l_type = F_RDLCK;
    ASSERT_EQ (::fcntl (fd, F_OFD_SETLK, &holding), 0);

    DriverAudioSource source (names);
    EchoEngine engine;
    const auto answer = source.start (AudioSetup{}, engine);
    EXPECT_TRUE (answer.contains ("driver 0.4." + juce::String::charToString (0xfffd) + ", app 1.0.0)")) << answer;

    ::munmap (header, appLink::headerViewBytes);
    ::close (fd);
    ::shm_unlink (names.block.c_str());
}

TEST (DriverAudioSource, aBlockLeftByACrashIsMadeAfreshAndSaidSoOnce)
{
    LogLines log;
    const auto names = test::uniqueLinkNames();
    {
        // What a crash leaves: a block of this layout that nobody holds any more.
        const int fd = ::shm_open (names.block.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::ftruncate (fd, appLink::blockBytes), 0);
        auto* header = static_cast<AppLinkHeader*> (
            ::mmap (nullptr, appLink::headerViewBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        header->version = appLink::version;
        header->size = appLink::blockBytes;
        header->appPid = 999999;
        header->magic = appLink::magic;
        ::munmap (header, appLink::headerViewBytes);
        ::close (fd);
    }

    DriverAudioSource source (names);
    EXPECT_EQ (source.check (AudioSetup{}), "");
    EXPECT_EQ (source.check (AudioSetup{}), "");
    EXPECT_EQ (source.driverLink().block()->header.appPid, 0);
    EXPECT_EQ (log.count ("TOLVEN: the driver link's shared memory was left by programs that have ended; it was made "
                          "afresh"),
               1)
        << log.all();
}

struct OutputCase
{
    int output;
    bool ready;
    int realOutputs;
    int left;
    int right;
    bool notOnInterface;
};

class DriverAudioSourceOutputs : public DriverAudioSourceTest, public testing::WithParamInterface<OutputCase>
{
};

TEST_P (DriverAudioSourceOutputs, theOutputPairFollowsTheInterfaceTheDriverHas)
{
    const auto& c = GetParam();
    if (c.ready)
        driver.publish (64, 2, 48000.0, c.realOutputs);
    ASSERT_EQ (startSource (c.output), "");
    EXPECT_EQ (header().outputLeft, c.left);
    EXPECT_EQ (header().outputRight, c.right);
    EXPECT_EQ (DriverAudioSource::driverOutputNotOnInterface(), c.notOnInterface);
    source.stop();
    EXPECT_FALSE (DriverAudioSource::driverOutputNotOnInterface());
}

INSTANTIATE_TEST_SUITE_P (Cases, DriverAudioSourceOutputs,
                          testing::Values (OutputCase{0, true, 2, 0, 1, false}, OutputCase{4, true, 2, 0, 1, true},
                                           OutputCase{1, true, 2, 1, 1, false}, OutputCase{-1, true, 8, 0, 1, true},
                                           OutputCase{6, true, 8, 6, 7, false}, OutputCase{4, false, 0, 4, 5, false},
                                           OutputCase{3, true, 0, 3, 4, false}));

TEST_F (DriverAudioSourceTest, anOutputNotOnTheInterfaceIsLoggedWhenTheFormatIsTaken)
{
    driver.publish (64, 2, 48000.0, 2);
    ASSERT_EQ (startSource (4), "");
    EXPECT_TRUE (log.contains ("TOLVEN: output 5 isn't on the interface the driver has now (2 outputs); playing on "
                               "outputs 1 and 2"))
        << log.all();
}

struct DryCase
{
    const char* what;
    DryInputs dry;
    bool ready;
    int left;
    int right;
    float gain;
};

class DriverAudioSourceDry : public DriverAudioSourceTest, public testing::WithParamInterface<DryCase>
{
};

TEST_P (DriverAudioSourceDry, theDryPairIsWrittenOnlyWhenItCanPlay)
{
    const auto& c = GetParam();
    if (c.ready)
        driver.publish (64, 2); // two inputs
    ASSERT_EQ (startSource(), "");
    source.setDryInputs (c.dry);
    EXPECT_EQ (header().dryLeft, c.left);
    EXPECT_EQ (header().dryRight, c.right);
    EXPECT_FLOAT_EQ (header().dryGain, c.gain);
}

INSTANTIATE_TEST_SUITE_P (Cases, DriverAudioSourceDry,
                          testing::Values (DryCase{"none", {-1, -1, 1.0f}, true, -1, -1, 0.0f},
                                           DryCase{"monoTakesTheFirstTwice", {0, -1, 0.5f}, true, 0, 0, 0.5f},
                                           DryCase{"loudIsCutToTwelveDecibels", {0, 1, 10.0f}, true, 0, 1, 3.9810717f},
                                           DryCase{"firstNotOnTheInterface", {2, 3, 1.0f}, true, -1, -1, 0.0f},
                                           DryCase{"secondNotOnTheInterface", {1, 5, 1.0f}, true, 1, 1, 1.0f},
                                           DryCase{"noFormatKeepsThePair", {2, 3, 1.0f}, false, 2, 3, 1.0f},
                                           DryCase{"silentGain", {0, 1, 0.0f}, true, -1, -1, 0.0f},
                                           DryCase{"notANumber", {0, 1, std::nanf ("")}, true, -1, -1, 0.0f},
                                           DryCase{"infinite", {0, 1, HUGE_VALF}, true, -1, -1, 0.0f}),
                          [] (const auto& info) { return std::string (info.param.what); });

TEST_F (DriverAudioSourceTest, figuresShowARefusalOnlyWhileItsProcessRunsOrItNamesItsDaw)
{
    ASSERT_EQ (startSource(), "");
    appLink::store (header().refusalDaws, (6u << 16) | 0u);
    appLink::store (header().refusalPid, currentProcessId());
    appLink::store (header().refusalCode, 5);
    auto figures = source.figures();
    EXPECT_EQ (figures.refusalCode, 5);
    EXPECT_EQ (figures.holderDaw, 6);
    EXPECT_EQ (figures.refusingDaw, 0);
    EXPECT_TRUE (figures.refusingDriverAlive);

    appLink::store (header().refusalCode, 4);
    appLink::store (header().refusalPid, test::endedProcessId());
    figures = source.figures();
    EXPECT_EQ (figures.refusalCode, 0) << "ended, and it names no DAW of its own";
}

TEST (DriverAudioSource, theMonitorEngineHandsItItsNameAndAnswerDelayAndPlaysThroughIt)
{
    const auto names = test::uniqueLinkNames();
    test::InProcessDriver driver (names);
    driver.publish();

    MonitorEngine engine (std::make_unique<DriverAudioSource> (names));
    engine.setClientName ("1.1.0");
    AudioSetup setup;
    setup.queueBlocks = 9;
    ASSERT_EQ (engine.start (setup), "");
    EXPECT_EQ (driver.header().answerDelay, 4) << "the engine keeps 1..4";
    EXPECT_EQ (std::string (driver.header().appVersion), "1.1.0");

    driver.write (0);
    EXPECT_TRUE (driver.answered (0));
    engine.stop();
    EXPECT_EQ (driver.header().appAttached, 0);
}

/** HALVERIN's side as the program runs it, the driver as a program of its own. */
class DriverAudioSourceWithSimulatedDriver : public testing::Test
{
protected:
    std::unique_ptr<test::ChildProgram> startDriver (double seconds)
    {
        return test::startSimulatedDriverProgram (user, seconds);
    }

    /** Starts once the driver has attached, as when the DAW was first. */
    void startWhenDriverIsThere()
    {
        DriverLink look (appLinkNames (user));
        std::string error;
        ASSERT_TRUE (eventually (
            [&] { return look.open (error) && appLink::load (look.block()->header.formatReady) != 0; }, 5000ms));
        ASSERT_EQ (source.start (AudioSetup{}, engine), "");
    }

    static int64_t figure (const juce::String& output, const juce::String& after)
    {
        return test::figureAfter (output, after);
    }

    const std::string user = test::uniqueLinkUser();
    DriverAudioSource source{appLinkNames (user)};
    EchoEngine engine;
};

TEST_F (DriverAudioSourceWithSimulatedDriver, tenSecondsAt48kHzAnd64SamplesAnswerEveryBlock)
{
    auto driver = startDriver (10.0);
    startWhenDriverIsThere();
    ASSERT_EQ (driver->waitForExit (60000), 0);
    const auto output = driver->output();
    std::cout << output;

    const auto hits = figure (output, "answers: ");
    const auto misses = figure (output, "hits, ");
    EXPECT_EQ (figure (output, "misses, "), 0) << "no wrong answers:\n" << output;
    EXPECT_EQ (hits + misses, 7500) << output;
    // How many are missed depends on the machine's load, not on the code (see the sound loop's
    // test); every block is answered or missed, and the source counts the same misses.
    EXPECT_GT (hits, 0) << output;
    EXPECT_EQ (source.figures().missedAnswers, misses);
}

TEST_F (DriverAudioSourceWithSimulatedDriver, aDriverStartedAfterHalverinFindsItsBlockAndIsServedOnceTaken)
{
    ASSERT_EQ (source.start (AudioSetup{}, engine), "");
    EXPECT_TRUE (source.driverLink().initialisedBlock());

    auto driver = startDriver (1.0);
    ASSERT_TRUE (eventually ([&] { return engine.formatChanges.load() == 1; }, 5000ms));
    EXPECT_EQ (engine.blocks.load(), 0);
    engine.prepare (source.format());
    source.takeFormat();

    ASSERT_EQ (driver->waitForExit (30000), 0);
    const auto output = driver->output();
    EXPECT_EQ (figure (output, "answers: ") + figure (output, "hits, "), 750) << output;
    EXPECT_EQ (figure (output, "misses, "), 0) << "no wrong answers:\n" << output;
    // This run is about the order of starting: the source serves the driver once it is taken.
    EXPECT_GT (figure (output, "answers: "), 0) << output;
    // The driver detached at its end: no format, nothing to announce, the source waits for the next.
    EXPECT_EQ (engine.formatChanges.load(), 1);
    EXPECT_EQ (source.health(), 1);
}

TEST_F (DriverAudioSourceWithSimulatedDriver, aHeaderMutatedWhileBothSidesRunCrashesNeither)
{
    auto driver = startDriver (3.0);
    startWhenDriverIsThere();

    DriverLink fuzzer (appLinkNames (user));
    std::string error;
    ASSERT_TRUE (fuzzer.open (error)) << error;
    std::mt19937 random (1221);
    auto* bytes = reinterpret_cast<unsigned char*> (fuzzer.block());
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < end)
    {
        for (int i = 0; i < 32; ++i)
        {
            const size_t offset = (random() % (appLink::headerBytes / 4)) * 4;
            std::atomic_ref<uint32_t> (*reinterpret_cast<uint32_t*> (bytes + offset))
                .store (uint32_t (random()), std::memory_order_relaxed);
        }
        // The engine's timer keeps asking while the fuzz runs.
        source.health();
        source.figures();
        if (engine.formatChanges.load() > 0)
        {
            engine.prepare (source.format());
            source.takeFormat();
        }
        std::this_thread::sleep_for (200us);
    }

    EXPECT_EQ (driver->waitForExit (30000), 0) << driver->output();
    source.stop();
    EXPECT_EQ (source.health(), 2);
}

} // namespace quorlin::tolven

namespace quorlin::tolven
{
// TolvenAsio and HALVERIN must take their names from the test switch alike, or a test's driver
// and app never meet.
TEST (DriverLinkSwitch, theTestSwitchMovesTheAppSidesNamesAsTheDriversAndOnlyWhileSet)
{
    const char* before = std::getenv ("TOLVEN_LINK_USER");
    const std::string saved = before != nullptr ? before : "";
    const auto user = test::uniqueLinkUser();

    ::setenv ("TOLVEN_LINK_USER", user.c_str(), 1);
    {
        DriverAudioSource source;
        EXPECT_EQ (source.driverLink().names().block, appLinkNames (user).block);
        EXPECT_EQ (source.driverLink().names().event, appLinkNames (user).event);
        EXPECT_EQ (appLinkBlockName(), appLinkNames (user).block);
    }

    for (const char* unset : std::initializer_list<const char*>{"", nullptr})
    {
        if (unset != nullptr)
            ::setenv ("TOLVEN_LINK_USER", unset, 1);
        else
            ::unsetenv ("TOLVEN_LINK_USER");
        DriverAudioSource source;
        EXPECT_EQ (source.driverLink().names().block, appLinkNames (currentUserSid()).block);
    }

    if (before != nullptr)
        ::setenv ("TOLVEN_LINK_USER", saved.c_str(), 1);
}
} // namespace quorlin::tolven
