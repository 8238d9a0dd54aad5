#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** Whether the program may put its scripts into the DAWs' folders by itself: "--no-daw-scripts"
    gives false wherever it stands, else "--install-daw-scripts" true, else the default (a
    token may carry one pair of surrounding quotes, single or double). Any thread. */
bool wantsDawScripts (const juce::String& commandLine, bool byDefault);

/** The command line's tokens as the switches read them: each without one pair of surrounding
    quotes, single or double. */
juce::StringArray switchTokens (const juce::String& commandLine);

/** Whether the installer's mark lies beside the executable (platform::isInstalledCopy, where
    Windows has the uninstaller "unins000.exe"): an installed copy has one, a copy run from its
    build folder has none. */
bool hasUninstaller (const juce::File& executable);

/** The log line that says the DAWs' script folders are left alone. */
juce::String buildFolderNote();

} // namespace quorlin::tolven
