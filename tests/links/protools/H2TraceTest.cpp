#include "links/protools/H2Trace.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quorlin::tolven::h2
{
namespace
{
    // Run only inside the child below, where the environment is the one under test.
    TEST (H2Trace, DISABLED_reportsTheSwitch)
    {
        std::printf ("trace %s\n", traceOn() ? "on" : "off");
        traceLine ("a line of %d", 42);
    }

    // The switch is read once per process, so each value is tried in a process of its own.
    TEST (H2Trace, isOnOnlyWhenTheVariableHoldsSomething)
    {
        struct Case
        {
            const char* value;
            const char* expected;
        };

        for (const auto& c : {Case{"", "trace off"}, Case{"1", "trace on"}})
        {
            juce::StringPairArray environment;
            environment.set ("HALVERIN_PTSL_TRACE", c.value);
            const auto [exitCode, output] = test::runToEnd (
                test::ChildProgram::builtProgram ("links_protools_tests"),
                {"--gtest_filter=H2Trace.DISABLED_reportsTheSwitch", "--gtest_also_run_disabled_tests"}, environment);
            EXPECT_EQ (exitCode, 0) << output;
            EXPECT_TRUE (output.contains (c.expected)) << c.value << "\n" << output;
        }
    }
} // namespace
} // namespace quorlin::tolven::h2
