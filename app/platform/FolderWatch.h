#pragma once

namespace quorlin::tolven::platform
{

/** A running watch over a set of folders and their subfolders. The watch reports changed
    files through the callback it was made with; dropping the pointer stops it, and no call
    reaches the callback afterwards. Made and destroyed on the message thread. */
class FolderWatch
{
public:
    virtual ~FolderWatch() = default;
};

} // namespace quorlin::tolven::platform
