#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The probe's modes as its command line chooses them. Pure; any thread. */
enum class ProbeMode
{
    usage,      // no arguments
    scanToFile, // "--vst3-classes <module> <result file>"
    onePath,    // anything else: the first argument is a plug-in's path
};

/** The mode of these arguments (without the program's own name). */
ProbeMode probeModeOf (const juce::StringArray& arguments);

/** The usage text printed to the standard error stream when no argument is given. */
inline constexpr const char* probeUsage = "usage: Quorlin Plug-in Probe <path to .vst3>";

/** The probe's exit codes. */
inline constexpr int probeExitUsage = 64;
inline constexpr int probeExitNoFactory = 2;

/** Runs the mode the arguments choose and gives the exit code (the scan mode ends the process
    itself). Call on the main thread with JUCE's GUI initialised. */
int runProbe (const juce::StringArray& arguments);

} // namespace quorlin::tolven
