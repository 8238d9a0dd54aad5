// start_recorder: stands in for an installer that the updater opens. It writes its arguments,
// one "[<argument>]" a line, and the name of its parent process as "parent=<name>" into
// "<its own path>.log", then ends.
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

int main (int argc, char** argv)
{
    char path[4096] = {};
    const auto length = ::readlink ("/proc/self/exe", path, sizeof (path) - 1);
    if (length <= 0)
        return 1;
    const std::string self (path, static_cast<size_t> (length));

    std::string parent;
    std::ifstream comm ("/proc/" + std::to_string (::getppid()) + "/comm");
    std::getline (comm, parent);

    const std::string temporary = self + ".log.tmp";
    if (FILE* log = std::fopen (temporary.c_str(), "w"))
    {
        for (int i = 0; i < argc; ++i)
            std::fprintf (log, "[%s]\n", argv[i]);
        std::fprintf (log, "parent=%s\n", parent.c_str());
        std::fclose (log);
        // Whole or not at all, for the test that waits for it.
        std::rename (temporary.c_str(), (self + ".log").c_str());
    }
    return 0;
}
