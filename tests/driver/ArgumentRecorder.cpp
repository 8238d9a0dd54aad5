// argument_recorder: stands in for an installed program that the driver starts. It appends
// "<pid> [<argument>] ..." to "<its own path>.log" and stays running, as a program would,
// until "<its own path>.stop" appears (20 s at most).
#include <cstdio>
#include <string>

#include <unistd.h>

int main (int argc, char** argv)
{
    char path[4096] = {};
    const auto length = ::readlink ("/proc/self/exe", path, sizeof (path) - 1);
    if (length <= 0)
        return 1;
    const std::string self (path, static_cast<size_t> (length));

    if (FILE* log = std::fopen ((self + ".log").c_str(), "a"))
    {
        std::fprintf (log, "%d", static_cast<int> (::getpid()));
        for (int i = 1; i < argc; ++i)
            std::fprintf (log, " [%s]", argv[i]);
        std::fprintf (log, "\n");
        std::fclose (log);
    }
    for (int i = 0; i < 2000 && ::access ((self + ".stop").c_str(), F_OK) != 0; ++i)
        ::usleep (10000);
    return 0;
}
