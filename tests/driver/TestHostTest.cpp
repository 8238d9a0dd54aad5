#include "driver/AppLinkRefusals.h"
#include "driver/simulated/SimulatedInterface.h"
#include "engine/driverlink/DriverLink.h"
#include "engine/driverlink/DriverStatusReader.h"
#include "tests/driver/DriverTestFixture.h"
#include "driver/simulated/SimulatedSignal.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

using namespace quorlin::tolven;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
/** The test host stands in for a DAW in a process of its own: it finds a driver in the ASIO
    list, loads its module with dlopen and asks what a DAW asks. */
struct TestHostTest : test::DriverFixture
{
    static std::pair<int, juce::String> host (const juce::StringArray& arguments)
    {
        return test::runToEnd (test::ChildProgram::builtProgram ("tolven-test-host"), arguments, {});
    }

    /** TolvenAsio over the simulated interface on its own clock, at 64 samples and 1024 for the DAW. */
    void installOnTheInterfacesClock()
    {
        ASSERT_EQ (host ({"--register", TOLVEN_ASIO_MODULE}).first, 0);
        ASSERT_EQ (host ({"--register", SIMULATED_INTERFACE_MODULE}).first, 0);
        setTarget (SimulatedInterface::listName);
        setDriverValue (Value::makeDword ("SmallBuffer", 64));
        setDriverValue (Value::makeDword ("DawBuffer", 1024));
        setDriverValue (Value::makeDword ("OpenWithDaw", 0));
        setInterfaceValue (Value::makeDword ("OwnClock", 1));
    }

    static long long numberAfter (const std::string& text, const std::string& pattern)
    {
        std::smatch match;
        if (!std::regex_search (text, match, std::regex (pattern)))
            return -1;
        return std::stoll (match[1].str());
    }
};
} // namespace

TEST_F (TestHostTest, OpensTolvenAsioOverTheSimulatedInterface)
{
    ASSERT_EQ (host ({"--register", TOLVEN_ASIO_MODULE}).first, 0);
    ASSERT_EQ (host ({"--register", SIMULATED_INTERFACE_MODULE}).first, 0);
    setTarget ("Simulated Interface");
    setDriverValue (Value::makeDword ("SmallBuffer", 48));
    setDriverValue (Value::makeDword ("DawBuffer", 1000));
    setDriverValue (Value::makeDword ("Inline", 1));
    setDriverValue (Value::makeDword ("HostLink", 0));

    const auto [code, output] = host ({"HALVERIN"});
    EXPECT_EQ (code, 0) << output;
    // Powers of two only: 32 and 64 lie 16 from 48, and the smaller wins; the DAW buffer
    // follows the block.
    EXPECT_EQ (output, "driver: HALVERIN version 1\n"
                       "init: true\n"
                       "channels: 2 in 2 out (0)\n"
                       "latencies: 1024 in 80 out (0)\n"
                       "buffer: min 64 max 4096 preferred 1024 granularity -1 (0)\n"
                       "rate: 48000 (0)\n"
                       "input 0: Simulated in 1 type 18 (0)\n"
                       "input 1: Simulated in 2 type 18 (0)\n"
                       "output 0: Simulated out 1 type 18 (0)\n"
                       "output 1: Simulated out 2 type 18 (0)\n"
                       "createBuffers: 3 channels at 1024 samples (0)\n"
                       "start: 0\n"
                       "stop: 0\n"
                       "disposeBuffers: 0\n"
                       "release: 0\n"
                       "DllCanUnloadNow: 0x00000000\n");
}

TEST_F (TestHostTest, ARefusalReachesTheHost)
{
    ASSERT_EQ (host ({"--register", TOLVEN_ASIO_MODULE}).first, 0);
    const auto [code, output] = host ({"HALVERIN"});
    EXPECT_EQ (code, 0);
    EXPECT_TRUE (output.contains ("init: false\n"
                                  "error: HALVERIN isn't set up yet: choose your interface in HALVERIN\n"
                                  "channels: 0 in 0 out (-1000)\n"))
        << output;
    // The refusal was shared in the block; the host was its last holder, so its names went with it.
    EXPECT_FALSE (appLinkRefusals::appLinkBlockExists (appLinkNames (linkUser)));

    ASSERT_EQ (host ({"--unregister", TOLVEN_ASIO_MODULE}).first, 0);
    EXPECT_EQ (host ({"HALVERIN"}).second, "no ASIO driver named HALVERIN\n");
    EXPECT_EQ (host ({}).first, 2);
}

TEST_F (TestHostTest, TenSecondsOnTheInterfacesOwnClock)
{
    installOnTheInterfacesClock();
    setDriverValue (Value::makeDword ("HostLink", 0));
    const auto [code, output] = host ({"--run", "10", "HALVERIN"});
    ASSERT_EQ (code, 0) << output;
    const auto text = output.toStdString();
    EXPECT_NE (text.find ("open: init true, buffers of 1024 (0), start (0)"), std::string::npos) << text;
    EXPECT_EQ (numberAfter (text, "positions: first 0, last [0-9]+, back ([0-9]+)"), 0) << text;

    // 10 s of 64-sample blocks at 48 kHz are 7500; the start and the stop take a little of them.
    const auto log = driverLogText();
    const auto blocks = numberAfter (log, "stop stats: smallCallbacks=([0-9]+) ");
    EXPECT_GT (blocks, 7000) << log;
    EXPECT_LE (blocks, 7600) << log;
    EXPECT_NE (log.find ("(period 1333)"), std::string::npos);
    EXPECT_NE (log.find ("avgHostUs="), std::string::npos);
    const auto buffers = numberAfter (text, "buffers: ([0-9]+)");
    EXPECT_GE (buffers, blocks / 16 - 2);
}

TEST_F (TestHostTest, AnInterfaceUnpluggedAndBackKeepsTheDawPlaying)
{
    installOnTheInterfacesClock();
    test::ChildProgram daw (test::ChildProgram::builtProgram ("tolven-test-host"), {"--run", "26", "HALVERIN"}, {});
    const auto startedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE (daw.start());
    auto waitUntil = [&] (double seconds)
    { std::this_thread::sleep_until (startedAt + std::chrono::duration<double> (seconds)); };

    // Unplugged at 3 s: the interface stops and asks for a reset, as a USB interface's driver does.
    waitUntil (3.0);
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                      {Value::makeDword ("OwnClock", 1), Value::makeDword ("Unplugged", 1),
                                       Value::makeDword ("ResetRequests", 1)}),
               registry::Status::ok);

    // HALVERIN's side of the link reads why the DAW plays silence: waiting for the interface.
    const auto block = appLinkNames (linkUser).block;
    int seen = 0;
    while (std::chrono::steady_clock::now() < startedAt + std::chrono::seconds (20) && seen != 7)
    {
        seen = driverStatusReader::readDriverRefusal (block).code;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    EXPECT_EQ (seen, 7);

    if (std::chrono::steady_clock::now() < startedAt + std::chrono::seconds (12))
        waitUntil (12.0);
    setInterfaceValue (Value::makeDword ("Unplugged", 0));
    ASSERT_NE (daw.waitForExit (60000), -1);
    const auto text = daw.output().toStdString();
    const auto log = driverLogText();

    EXPECT_EQ (numberAfter (text, "reopens: ([0-9]+)"), 1) << text << log;
    EXPECT_EQ (numberAfter (text, "positions: first 0, last [0-9]+, back ([0-9]+)"), 0) << text;
    // Two periods of 1024 samples at 48 kHz are 42.7 ms; a busy machine may add some, but the
    // DAW never waits for the 2 s in which a stall would be found.
    const auto pause = numberAfter (text, "longest pause: ([0-9]+)\\.");
    EXPECT_GE (pause, 0) << text;
    EXPECT_LT (pause, 500) << text;
    EXPECT_EQ (driverStatusReader::readDriverRefusal (block).code, 0);

    for (const char* line :
         {"real driver: reset request 1: the interface is gone", "the interface is gone: let go; the DAW runs on "
                                                                 "HALVERIN's clock with silence",
          "HALVERIN's clock runs the DAW: 1024 samples every 21.33 ms, silence", "the interface isn't back yet (try 1)",
          "the DAW is asked to restart its audio, and opens it again (request 1 of 3)",
          "the interface is back: the DAW opened HALVERIN with it, ", "stop stats: smallCallbacks="})
        EXPECT_NE (log.find (line), std::string::npos) << line << "\n" << log;
    const auto wentAfter = log.substr (log.find ("the interface is back: the DAW opened HALVERIN with it, "));
    EXPECT_NE (wentAfter.find (" s after it went"), std::string::npos);
}

// The simulated interface plays a known input and records what its outputs play; the test host,
// as a DAW, plays its own output and holds its input against that signal. Straight on the
// interface, and through TolvenAsio with no app attached.
TEST_F (TestHostTest, TheKnownInputReachesTheDawAndTheDawsOutputIsWhatTheInterfacePlays)
{
    ASSERT_EQ (host ({"--register", TOLVEN_ASIO_MODULE}).first, 0);
    ASSERT_EQ (host ({"--register", SIMULATED_INTERFACE_MODULE}).first, 0);
    setTarget ("Simulated Interface");
    setDriverValue (Value::makeDword ("SmallBuffer", 64));
    const auto recording = juce::File::createTempFile (".raw");
    setInterfaceValue (Value::makeDword ("OwnClock", 1));
    setInterfaceValue (Value::makeDword ("InputSignal", 1));
    setInterfaceValue (Value::makeString ("RecordTo", recording.getFullPathName().toStdString()));

    for (const char* driver : {"Simulated Interface", "HALVERIN"})
    {
        SCOPED_TRACE (driver);
        recording.deleteFile();
        const auto [code, output] = host ({"--run", "1.5", driver});
        ASSERT_EQ (code, 0) << output;
        EXPECT_TRUE (output.contains (" other\n")) << output;
        EXPECT_TRUE (output.contains (", 0 other\n")) << output;
        EXPECT_FALSE (output.contains ("input: 0 buffers")) << output;

        // Pairs of 32-bit samples; the last half second is the DAW's output, whatever came first.
        juce::MemoryBlock played;
        ASSERT_TRUE (recording.loadFileAsData (played));
        const auto frames = played.getSize() / 8;
        ASSERT_GT (frames, size_t (24000)) << "the interface's own clock played too little";
        const auto* samples = static_cast<const int32_t*> (played.getData());
        size_t other = 0;
        for (size_t f = frames - 24000; f < frames; ++f)
            if (samples[f * 2] != testHostOutputLeft || samples[f * 2 + 1] != testHostOutputRight)
                ++other;
        EXPECT_EQ (other, 0u);
    }
    recording.deleteFile();
}

// A DAW that stays 60 ms in one buffer switch makes TolvenAsio skip the buffers that came
// meanwhile. The skip is told in the sample position it hands over, and the input goes on from
// there: the test host counts such buffers as told, and only a skip no position tells as other.
TEST_F (TestHostTest, ABusyDawsSkippedBuffersAreToldInThePositionAndTheInputGoesOnFromThere)
{
    ASSERT_EQ (host ({"--register", TOLVEN_ASIO_MODULE}).first, 0);
    ASSERT_EQ (host ({"--register", SIMULATED_INTERFACE_MODULE}).first, 0);
    setTarget ("Simulated Interface");
    setDriverValue (Value::makeDword ("SmallBuffer", 64));
    setInterfaceValue (Value::makeDword ("OwnClock", 1));
    setInterfaceValue (Value::makeDword ("InputSignal", 1));

    juce::StringPairArray busy;
    busy.set ("TOLVEN_TEST_HOST_BUSY", "40:60");
    const auto [code, output] =
        test::runToEnd (test::ChildProgram::builtProgram ("tolven-test-host"), {"--run", "1.5", "HALVERIN"}, busy);
    ASSERT_EQ (code, 0) << output;
    const auto text = output.toStdString();
    EXPECT_GT (numberAfter (text, "input skipped as the position told: (\\d+) buffers"), 0) << output;
    EXPECT_TRUE (output.contains (", 0 other\n")) << output;
    EXPECT_EQ (numberAfter (text, "positions: first -?\\d+, last -?\\d+, back (\\d+)"), 0) << output;
}
