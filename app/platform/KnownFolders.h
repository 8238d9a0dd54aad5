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

/** A file in a folder that stands in for a Windows application-data folder, as its parts under
    the Windows home folder: under JUCE's application-data folder (~/.config) "AppData",
    "Roaming", then the file's parts below it; under local application data "AppData", "Local",
    then its parts. Empty for any other file. Any thread. */
juce::StringArray windowsPartsOf (const juce::File& file);

/** Logic Pro's control-surface preferences where the macOS build finds them, under the home
    folder: "Library/Preferences/com.apple.logic.pro.cs". The file may not exist. Any thread. */
juce::File logicSurfacePreferencesFile();

} // namespace quorlin::platform
