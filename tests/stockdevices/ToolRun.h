#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** Runs a program to its end and gives its standard output only: a debug build of JUCE prints
    its banner on the error stream. */
inline juce::String runForOutput (const juce::StringArray& args, int* exitCode = nullptr)
{
    juce::ChildProcess child;
    if (!child.start (args, juce::ChildProcess::wantStdOut))
        return "failed to start";
    auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    if (exitCode != nullptr)
        *exitCode = int (child.getExitCode());
    return output;
}

/** A tool built beside the test program. */
inline juce::File builtTool (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name);
}

} // namespace quorlin::tolven::test
