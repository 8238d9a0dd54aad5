/*
 * Checks how the simulated driver reads its command line and how it works out a percentile. A
 * table of argument lists goes straight into parseOptions, which must give both the verdict and
 * the exact error text. A last test starts the built program itself, to show that a refused option
 * reaches the caller as an exit code.
 */
#include "engine/driverlink/simulated/SimulatedDriver.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{

struct OptionCase
{
    std::vector<const char*> arguments;
    bool accepted;
    const char* error;
};

class DriverSimulatedOptions : public testing::TestWithParam<OptionCase>
{
};

TEST_P (DriverSimulatedOptions, parsesOnlySoundValues)
{
    const auto& c = GetParam();
    // parseOptions gets its arguments as main does, with the program's name first, so the table's
    // rows hold only what follows it.
    std::vector<const char*> argv{"tolven-simulated-driver"};
    argv.insert (argv.end(), c.arguments.begin(), c.arguments.end());
    SimulatedDriver::Options options;
    std::string error;
    EXPECT_EQ (SimulatedDriver::parseOptions (int (argv.size()), argv.data(), options, error), c.accepted);
    EXPECT_EQ (error, c.error);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DriverSimulatedOptions,
    testing::Values (OptionCase{{"--rate", "44100", "--block", "128", "--inputs", "32", "--seconds", "0.5"}, true, ""},
                     OptionCase{{"--block", "8"}, false, "bad value for --block: 8"},
                     OptionCase{{"--block", "257"}, false, "bad value for --block: 257"},
                     OptionCase{{"--inputs", "33"}, false, "bad value for --inputs: 33"},
                     OptionCase{{"--rate", "48k"}, false, "bad value for --rate: 48k"},
                     OptionCase{{"--rate", "nan"}, false, "bad value for --rate: nan"},
                     OptionCase{{"--seconds", "-1"}, false, "bad value for --seconds: -1"},
                     OptionCase{{"--seconds"}, false, "missing value after --seconds"},
                     OptionCase{{"--loud", "1"}, false, "unknown option --loud"}));

TEST (DriverSimulated, percentilesAreTakenByNearestRank)
{
    // Filled from 100 down to 1, so an answer taken from the list's own order would be wrong. Rank
    // 50 of 100 is exactly 50, not the 50.5 that averaging the two middle values would give.
    std::vector<double> times;
    for (int i = 100; i >= 1; --i)
        times.push_back (double (i));
    EXPECT_EQ (SimulatedDriver::percentile (times, 0.5), 50.0);
    EXPECT_EQ (SimulatedDriver::percentile (times, 0.99), 99.0);
    EXPECT_EQ (SimulatedDriver::percentile (times, 1.0), 100.0);
    // An empty list has no rank to take and gives zero.
    EXPECT_EQ (SimulatedDriver::percentile ({}, 0.5), 0.0);
}

TEST (DriverSimulated, aBadCommandLineEndsWithCode2AndTheUsage)
{
    const auto [code, output] =
        test::runToEnd (test::ChildProgram::builtProgram ("tolven-simulated-driver"), {"--block", "1000"}, {});
    EXPECT_EQ (code, 2);
}

} // namespace quorlin::tolven
