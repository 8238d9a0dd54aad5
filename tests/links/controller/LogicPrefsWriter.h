#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** Writes a Logic Pro control-surface preferences file with the project's generator of its
    record layout; each surface "NAME:SERIAL", pad bytes after the last. */
inline void writeLogicPrefs (const juce::File& prefs, const juce::StringArray& surfaces, int pad = 0)
{
    const auto peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    juce::StringArray args{"/usr/bin/python3", peers.getChildFile ("make_logic_prefs.py").getFullPathName(),
                           prefs.getFullPathName()};
    if (pad > 0)
        args.addArray (juce::StringArray{"--pad", juce::String (pad)});
    args.addArray (surfaces);
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (args));
    child.waitForProcessToFinish (30000);
    ASSERT_EQ (child.getExitCode(), 0u) << child.readAllProcessOutput();
}

} // namespace quorlin::tolven::test
