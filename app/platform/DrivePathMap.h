#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** Turns the Windows paths that DAWs store into files of this system, through one map from
    drive letters to folders. A POSIX absolute path stays as it is. A network path ("\\host\share"
    or "//host/share") stays a network path, written "//host/share/...". A path on a drive
    ("C:\..." or "C:/...") and one from the root of the current drive ("\...", on drive C) become
    a file only where the map gives that drive a folder; every other path, relative ones among
    them, gives an empty file. The map is read from "HALVERIN_DRIVE_MAP" at each call
    ("C=/home/me/c;D=/mnt/d"); without it no drive has a folder. Any thread. */
juce::File fileOfWindowsPath (const juce::String& path);

/** The folder the map gives a drive letter (either case), or an empty file. */
juce::File folderOfDrive (juce::juce_wchar letter);

} // namespace quorlin::platform
