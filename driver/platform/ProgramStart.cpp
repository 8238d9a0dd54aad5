#include "driver/platform/ProgramStart.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorlin::tolven::programStart
{

int startDetached (const std::string& program, const std::vector<std::string>& arguments)
{
    // Everything the children use is made before the fork: after it, in a process with other
    // threads, only async-signal-safe calls are allowed.
    std::vector<char*> argv;
    argv.push_back (const_cast<char*> (program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    // The exec failure's errno comes back through a pipe that a successful exec closes.
    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
        return errno;

    const pid_t middle = ::fork();
    if (middle < 0)
    {
        const int error = errno;
        ::close (report[0]);
        ::close (report[1]);
        return error;
    }

    if (middle == 0)
    {
        // The middle child ends at once, so the program is adopted by init, not by the DAW.
        ::close (report[0]);
        const pid_t program = ::fork();
        if (program == 0)
        {
            ::setsid();
            ::execve (argv[0], argv.data(), environ);
            const int error = errno;
            [[maybe_unused]] auto written = ::write (report[1], &error, sizeof (error));
            ::_exit (127);
        }
        if (program < 0)
        {
            const int error = errno;
            [[maybe_unused]] auto written = ::write (report[1], &error, sizeof (error));
        }
        ::_exit (0);
    }

    ::close (report[1]);
    int status = 0;
    while (::waitpid (middle, &status, 0) < 0 && errno == EINTR)
    {
    }

    int error = 0;
    ssize_t got = 0;
    do
        got = ::read (report[0], &error, sizeof (error));
    while (got < 0 && errno == EINTR);
    ::close (report[0]);
    return got == static_cast<ssize_t> (sizeof (error)) ? error : 0;
}

} // namespace quorlin::tolven::programStart
