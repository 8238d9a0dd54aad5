#pragma once

#include "app/platform/FolderWatch.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::platform
{

/** The most folders one watch takes; later folders in the list are left out. The same
    number as the Windows build, so both builds watch the same folders of a list. */
constexpr int maximumWatchedFolders = 63;

/** Starts a watch over the folders (each with its whole subtree) on a thread of its own.
    onChange runs on the message thread, once for each distinct file or folder named in one
    burst of changes, in the order the system listed them.
    Network folders ("\\server\share", "//server/share", or a folder on a network file
    system), missing folders and folders past the limit are left out. Returns no watch when
    onChange is empty, when no folder could be watched, or when the thread can't start.
    Message thread. */
std::unique_ptr<FolderWatch> makeWinFolderWatch (const juce::StringArray& folders,
                                                 std::function<void (const juce::File&)> onChange);

/** Whether the path names a network folder that is never watched: a UNC path in either
    slash form, or a folder on a network file system (`quorlin::platform::isNetworkPath`, so the
    watch and the path queries count the same file systems). */
bool isNetworkFolder (const juce::String& path);

} // namespace quorlin::tolven::platform
