#include "driver/platform/ProcessMark.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::processMark
{
namespace
{
    constexpr const char* variable = "HALVERIN_TEST_PROCESS_HOME";

    std::string environmentOf (int processId)
    {
        const auto path = "/proc/" + std::to_string (processId) + "/environ";
        const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        std::string text;
        char buffer[8192];
        for (ssize_t n; (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
            text.append (buffer, static_cast<size_t> (n));
        ::close (fd);
        return text;
    }
} // namespace

std::string markOf (const char* folder)
{
    // Only a private folder of this user marks a case: a stray value names nothing a test made.
    struct stat status{};
    if (folder == nullptr || folder[0] != '/' || ::stat (folder, &status) != 0 || !S_ISDIR (status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & 077) != 0)
        return {};
    return std::string (variable) + "=" + folder;
}

const std::string& ownMark()
{
    // Never destroyed: the driver's look may still run on a thread of its own while the process
    // exits.
    static const std::string& mark = *new std::string (markOf (std::getenv (variable)));
    return mark;
}

bool environmentHolds (const std::string& environment, const std::string& mark)
{
    for (size_t start = 0; start < environment.size();)
    {
        auto end = environment.find ('\0', start);
        if (end == std::string::npos)
            end = environment.size();
        if (environment.compare (start, end - start, mark) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool counts (int processId)
{
    const auto& mark = ownMark();
    // The test program sets the variable after its own start, so its own environ lacks it.
    return mark.empty() || processId == ::getpid() || environmentHolds (environmentOf (processId), mark);
}

} // namespace quorlin::tolven::processMark
