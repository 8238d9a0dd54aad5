#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** The Windows known folders that the program reads other programs' files from. */
enum class KnownFolder
{
    localApplicationData, // local, not roaming, application data
    documents,
};

/** Where a known folder is on this system: local application data is the XDG data folder
    ($XDG_DATA_HOME when it is absolute, else ~/.local/share), Documents the XDG documents
    folder ($XDG_DOCUMENTS_DIR when it is absolute, else what JUCE finds, ~/Documents at the
    least). The folder may not exist. Any thread. */
juce::File knownFolder (KnownFolder folder);

/** Logic Pro's control-surface preferences where the macOS build finds them, under the home
    folder: "Library/Preferences/com.apple.logic.pro.cs". The file may not exist. Any thread. */
juce::File logicSurfacePreferencesFile();

} // namespace quorlin::platform
