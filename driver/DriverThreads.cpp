/*
 * Gives the driver's threads what they need from the system: a module kept in memory, a name and a
 * real-time priority. It also looks for a running program of the same user by walking through
 * /proc. The only state is one process-wide flag, which lets a single caller do the pinning; the
 * other functions act on the calling thread or on what /proc shows at that moment.
 */
#include "driver/DriverThreads.h"

#include "driver/DriverLog.h"
#include "driver/platform/ProcessMark.h"
#include "driver/platform/Registry.h"

#include <atomic>
#include <cstdlib>

#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::driverThreads
{

namespace
{
    std::atomic<bool> pinned{false};
} // namespace

void pinModule()
{
    // The exchange lets exactly one caller through, even when two threads get here together, so
    // the log line comes at most once.
    if (pinned.exchange (true, std::memory_order_acq_rel))
        return;
    // The module's own path, found from an address inside it; opening it again with NODELETE
    // keeps its code mapped through any later dlclose of the host.
    Dl_info info{};
    if (::dladdr (reinterpret_cast<void*> (&pinModule), &info) == 0 || info.dli_fname == nullptr)
        return;
    if (::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
        driverLog ("HALVERIN's driver stays loaded until the DAW quits: a thread of its own was let run on its own");
}

bool modulePinned() noexcept
{
    return pinned.load (std::memory_order_acquire);
}

void nameThisThread (const char* name)
{
    ::pthread_setname_np (::pthread_self(), std::string (name).substr (0, 15).c_str());
}

bool raisePriority() noexcept
{
    sched_param parameters{};
    // On Linux the lowest FIFO priority is 1, so this asks for 11; if the system refuses, the
    // thread keeps its scheduling.
    parameters.sched_priority = ::sched_get_priority_min (SCHED_FIFO) + 10;
    return ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &parameters) == 0;
}

bool userRunsProgramNamed (const std::string& fileName)
{
    DIR* folder = ::opendir ("/proc");
    if (folder == nullptr)
        return false;
    const uid_t self = ::getuid();
    bool found = false;
    while (auto* entry = ::readdir (folder))
    {
        char* end = nullptr;
        const long pid = std::strtol (entry->d_name, &end, 10);
        // Only wholly numeric names are processes: "self" reads as 0, and "12ab" leaves end on the
        // a.
        if (pid <= 0 || end == nullptr || *end != 0)
            continue;
        const std::string base = std::string ("/proc/") + entry->d_name;
        struct stat status{};
        // The single instance is per user: another user's program doesn't count, nor under a test
        // program another case's.
        if (::stat (base.c_str(), &status) != 0 || status.st_uid != self ||
            !processMark::counts (static_cast<int> (pid)))
            continue;
        char path[4096];
        const auto length = ::readlink ((base + "/exe").c_str(), path, sizeof (path) - 1);
        if (length <= 0)
            continue;
        std::string exe (path, static_cast<size_t> (length));
        // Linux adds this suffix to the link once the file is removed, so a program replaced while
        // it runs is still found: "/opt/app (deleted)" becomes "/opt/app".
        const std::string deleted = " (deleted)";
        if (exe.size() > deleted.size() && exe.compare (exe.size() - deleted.size(), deleted.size(), deleted) == 0)
            exe.resize (exe.size() - deleted.size());
        const auto slash = exe.find_last_of ('/');
        if (quorlin::platform::registry::sameNameIgnoringCase (slash == std::string::npos ? exe : exe.substr (slash + 1),
                                                              fileName))
        {
            found = true;
            break;
        }
    }
    ::closedir (folder);
    return found;
}

} // namespace quorlin::tolven::driverThreads
