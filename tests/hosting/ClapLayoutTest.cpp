#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

// The declarations' layout, as a C program built from them prints it, against the structures
// written again independently with Python's ctypes.
TEST (ClapLayout, TheDeclarationsLayOutTheStructuresAsTheInterfaceDoes)
{
    const auto [printedExit, printed] =
        test::runToEnd (test::ChildProgram::builtProgram ("halverin_clap_layout"), {}, {});
    const auto script = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", ""))
                            .getChildFile ("hosting/clap_layout.py");
    const auto [checkedExit, checked] =
        test::runToEnd (juce::File ("/usr/bin/python3"), {script.getFullPathName()}, {});

    ASSERT_EQ (printedExit, 0);
    ASSERT_EQ (checkedExit, 0) << checked;
    EXPECT_GT (juce::StringArray::fromLines (printed).size(), 60);
    EXPECT_EQ (printed, checked);
    EXPECT_TRUE (printed.contains ("\nplugin.process 72\n"));
    EXPECT_TRUE (printed.contains ("\nparam_value.value 48\n"));
}
