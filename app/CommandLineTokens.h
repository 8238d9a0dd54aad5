#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** Splits a command line at blanks, tabs and line breaks; a double-quoted part stays inside
    one token and its quotes are removed. */
juce::StringArray commandLineTokens (const juce::String& commandLine);

/** The command line as JUCE hands it to the application: the arguments after the program
    path, joined by blanks, an argument holding a blank in double quotes. */
juce::String joinCommandLine (int argc, const char* const* argv);

} // namespace quorlin::tolven
