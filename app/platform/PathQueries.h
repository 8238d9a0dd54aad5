#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** Whether a path lies on another computer: a "\\server" or "//server" path at once, without
    asking the system; an absolute path when the file system holding it (or the nearest folder
    above it that exists) is a network one. Any thread. */
bool isNetworkPath (const juce::String& path);

/** Whether a file system type that statfs reports is a network one (NFS, SMB/CIFS, AFS and
    kAFS, Coda, NCP, 9P, Ceph, GPFS, Lustre): the one list every caller asks. FUSE is not
    counted: most FUSE file systems here are local. */
bool isNetworkFileSystem (long fileSystemType) noexcept;

/** Whether a file's content is held in the cloud and not on the disk. This platform has no
    such placeholder files, so the answer is no. Any thread. */
bool isCloudPlaceholder (const juce::String& path);

} // namespace quorlin::platform
