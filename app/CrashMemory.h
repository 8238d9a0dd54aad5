#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::crashmemory
{

/** Keeps the build text that the crash memory's records carry. */
void noteBuild (const juce::String& build);

/** Points the crash memory at the data folder and, when asked, installs the crash handlers. */
void installCrashHandler (const juce::File& dataFolder, bool installHandlers);

/** The run ends in order. */
void markCleanExit();

} // namespace quorlin::tolven::crashmemory
