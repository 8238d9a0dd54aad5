/*
 * Judges and makes folders closed to other users, and lists parents for them from the environment.
 * Creation ends in the same check as a plain query, so a new folder and one already there meet one
 * rule. The parents are candidates only: the cache path is neither checked nor created here.
 */
#include "app/base/platform/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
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

    // The lstat above looks at a link itself, so a link to a folder fails S_ISDIR. Any group or
    // other bit refuses: 0750 & 077 leaves 050, while 0700 leaves 0.
    return S_ISDIR (info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool makePrivateFolder (const std::string& path)
{
    if (path.empty() || (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST))
        return false;

    return isPrivateFolder (path);
}

namespace
{
    std::string absoluteVariable (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr && value[0] == '/' ? std::string (value) : std::string();
    }

    std::string homeFolder()
    {
        if (const char* home = std::getenv ("HOME"); home != nullptr && *home != 0)
            return home;

        const auto* entry = ::getpwuid (::getuid());
        return entry != nullptr && entry->pw_dir != nullptr ? std::string (entry->pw_dir) : std::string();
    }
} // namespace

std::vector<std::string> privateFolderParents()
{
    std::vector<std::string> parents;

    if (const auto runtime = absoluteVariable ("XDG_RUNTIME_DIR"); isPrivateFolder (runtime))
        parents.push_back (runtime);

    auto cache = absoluteVariable ("XDG_CACHE_HOME");

    if (cache.empty())
        if (const auto home = homeFolder(); !home.empty() && home[0] == '/')
            cache = home + "/.cache";

    if (!cache.empty())
        parents.push_back (cache);

    return parents;
}

} // namespace quorlin::platform
