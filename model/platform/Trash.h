#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** Moves a file to the user's trash, where the desktop's file manager can put it back: the
    freedesktop home trash ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash), made when
    missing, with the file in files/ and its origin and time in info/<name>.trashinfo.
    False, with the file left where it was, when there is no such trash or the file can't go
    there (another file system, say); the caller decides what then. Message thread. */
bool moveFileToTrash (const juce::File& file);

/** The home trash folder the function above uses (it may not exist yet). */
juce::File homeTrashFolder();

} // namespace quorlin::platform
