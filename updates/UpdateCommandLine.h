#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** True when a token of the command line is "--quit-for-update": the installer asks the
    running program to make way. */
bool hasQuitForUpdate (const juce::String& commandLine);

} // namespace quorlin::tolven
