#include "app/base/platform/PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::platform
{

bool isPrivateFolder (const std::string& path)
{
    struct stat info
    {
    };

    if (path.empty() || ::lstat (path.c_str(), &info) != 0)
        return false;

    return S_ISDIR (info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool makePrivateFolder (const std::string& path)
{
    if (path.empty() || (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST))
        return false;

    return isPrivateFolder (path);
}

} // namespace quorlin::platform
