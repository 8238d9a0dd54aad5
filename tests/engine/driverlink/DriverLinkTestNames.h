#pragma once

#include "engine/driverlink/DriverLink.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::test
{

/** Removes the blocks and events that test programs of this user left in the given folder when
    they were killed before they could close them: those named by uniqueLinkUser for a process
    that is gone. A live process's names, a real user's and another user's are left alone.
    Returns how many it removed. */
inline int sweepLeftTestLinks (const std::string& folder = "/dev/shm")
{
    DIR* directory = ::opendir (folder.c_str());
    if (directory == nullptr)
        return 0;
    int removed = 0;
    for (const char* prefix : {"quorlin.TOLVEN.shm.test.", "quorlin.TOLVEN.in.test."})
    {
        ::rewinddir (directory);
        const std::string start (prefix);
        while (const auto* entry = ::readdir (directory))
        {
            const std::string name (entry->d_name);
            if (name.compare (0, start.size(), start) != 0)
                continue;
            const auto digits = name.find_first_not_of ("0123456789", start.size());
            if (digits == start.size() || digits == std::string::npos || name[digits] != '.' || digits - start.size() > 9)
                continue;
            const auto owner = (pid_t)std::atol (name.substr (start.size(), digits - start.size()).c_str());
            struct stat info
            {
            };
            if (owner <= 0 || ::kill (owner, 0) == 0 || errno != ESRCH)
                continue;
            const auto path = folder + "/" + name;
            if (::lstat (path.c_str(), &info) != 0 || info.st_uid != ::geteuid() || !S_ISREG (info.st_mode))
                continue;
            // Shared memory goes through its own call where it lives; a folder of a test's is plain files.
            const bool gone = folder == "/dev/shm" ? ::shm_unlink (("/" + name).c_str()) == 0
                                                   : ::unlink (path.c_str()) == 0;
            removed += gone ? 1 : 0;
        }
    }
    ::closedir (directory);
    return removed;
}

/** Removes a block's and its event's names, for a test process that ends without closing a
    link it still holds. */
inline void removeLinkNames (const LinkNames& names)
{
    ::shm_unlink (names.event.c_str());
    ::shm_unlink (names.block.c_str());
}

/** A user text that no other test, test run or real program uses, so that blocks never meet.
    The process id alone repeats within a long run (ids wrap), and a test that ends abnormally
    may leave its block behind, so a random word joins it; such leftovers are swept by the
    next test program once their process is gone. */
inline std::string uniqueLinkUser()
{
    static std::atomic<int> counter{0};
    static const std::string processWord = []
    {
        // Each test program first clears what killed runs before it left behind.
        sweepLeftTestLinks();
        std::random_device device;
        return std::to_string (::getpid()) + "." + std::to_string (device()) + std::to_string (device());
    }();
    return "test." + processWord + "." + std::to_string (counter.fetch_add (1));
}

inline LinkNames uniqueLinkNames()
{
    return appLinkNames (uniqueLinkUser());
}

} // namespace quorlin::tolven::test
