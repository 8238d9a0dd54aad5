#include "tests/driver/DriverTestFixture.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::platform::registry::Value;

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

    ASSERT_EQ (host ({"--unregister", TOLVEN_ASIO_MODULE}).first, 0);
    EXPECT_EQ (host ({"HALVERIN"}).second, "no ASIO driver named HALVERIN\n");
    EXPECT_EQ (host ({}).first, 2);
}
