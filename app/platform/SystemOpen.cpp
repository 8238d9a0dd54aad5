#include "app/platform/SystemOpen.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorlin::platform
{
namespace
{
    constexpr const char* opener = "xdg-open";

    /** The opener's full path from PATH, found before the fork: the child may only make
        async-signal-safe calls. */
    std::string findOpener()
    {
        const char* path = std::getenv ("PATH");
        const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
        size_t start = 0;

        while (start <= folders.size())
        {
            const auto end = folders.find (':', start);
            const auto folder = folders.substr (start, end == std::string::npos ? std::string::npos : end - start);

            if (!folder.empty() && folder[0] == '/')
            {
                const auto candidate = folder + "/" + opener;

                if (::access (candidate.c_str(), X_OK) == 0)
                    return candidate;
            }

            if (end == std::string::npos)
                break;

            start = end + 1;
        }

        return {};
    }
} // namespace

bool openWithSystem (const juce::String& target)
{
    if (target.isEmpty() || target.startsWithChar ('-') || target.containsAnyOf ("\r\n"))
        return false;

    const auto program = findOpener();
    const std::string argument = target.toStdString();

    if (program.empty() || argument.find ('\0') != std::string::npos)
        return false;

    std::vector<char*> argv{const_cast<char*> (program.c_str()), const_cast<char*> (argument.c_str()), nullptr};

    // Two forks: the middle process ends at once and is reaped here, so the opener belongs to
    // init and never stays behind as a zombie of the program.
    const pid_t middle = ::fork();

    if (middle < 0)
        return false;

    if (middle == 0)
    {
        ::setsid();
        const pid_t child = ::fork();

        if (child == 0)
        {
            ::execve (argv[0], argv.data(), environ);
            ::_exit (127);
        }

        ::_exit (child < 0 ? 1 : 0);
    }

    int status = 0;

    while (::waitpid (middle, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

} // namespace quorlin::platform
