/*
 * Turns printf-style messages into stamped lines and appends them to a log file under the user's
 * home folder. The first call works out the path and makes its folders; each call then formats its
 * text, adds the stamp and writes the line in one piece.
 */
#include "driver/DriverLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven
{

namespace
{
    std::string homeFolder()
    {
        // A relative HOME is passed over, as it would make the log's place depend on the DAW's
        // current folder; the user database is asked instead.
        if (const char* home = std::getenv ("HOME"); home != nullptr && home[0] == '/')
            return home;

        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        char buffer[4096];
        // getpwuid_r also returns 0 when the user has no entry, so found must be tested too.
        // pw_dir points into buffer and is copied into the returned string before that goes.
        if (::getpwuid_r (::getuid(), &entry, buffer, sizeof (buffer), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/')
            return found->pw_dir;

        return {};
    }

    std::string makeLogPath()
    {
        const auto home = homeFolder();
        if (home.empty())
            return {};

        // The folders are made one by one; a failure shows later as a file that doesn't open.
        std::string folder = home;
        // mkdir makes one level at a time, so parents come first; a folder that already exists
        // just makes the call fail.
        for (const char* part : {"/.local", "/share", "/Quorlin", "/TOLVEN"})
        {
            folder += part;
            ::mkdir (folder.c_str(), 0700);
        }
        return folder + "/driver.log";
    }
} // namespace

const std::string& driverLogPath()
{
    // Never destroyed: threads the driver lets run on their own may still log while the DAW's
    // process exits.
    static const std::string& path = *new std::string (makeLogPath());
    return path;
}

std::string driverLogLine (const std::string& message)
{
    timespec now{};
    ::clock_gettime (CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r (&now.tv_sec, &local);

    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01; nanoseconds are
    // cut, not rounded, to milliseconds.
    std::snprintf (stamp, sizeof (stamp), "%04d-%02d-%02d %02d:%02d:%02d.%03d [pid %lu] ", local.tm_year + 1900,
                   local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int> (now.tv_nsec / 1000000), static_cast<unsigned long> (::getpid()));
    return stamp + message + "\n";
}

void driverLog (const char* format, ...)
{
    char message[2048];
    va_list arguments;
    va_start (arguments, format);
    // A longer message is cut to 2047 characters and still terminated.
    std::vsnprintf (message, sizeof (message), format, arguments);
    va_end (arguments);

    const auto& path = driverLogPath();
    if (path.empty())
        return;

    const auto line = driverLogLine (message);
    // Append mode puts each write at the current end of the file, even when another process has
    // added lines since.
    if (auto* file = std::fopen (path.c_str(), "a"))
    {
        std::fwrite (line.data(), 1, line.size(), file);
        std::fclose (file);
    }
}

} // namespace quorlin::tolven
