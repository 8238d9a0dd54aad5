#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** Runs a program to its end and gives its standard output; exitCode -1 when it didn't start. */
inline juce::String runProgram (const juce::StringArray& command, int& exitCode, int timeoutMs = 60000)
{
    juce::ChildProcess process;
    exitCode = -1;

    if (!process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    const auto out = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    exitCode = (int)process.getExitCode();
    return out;
}

} // namespace quorlin::tolven::test
