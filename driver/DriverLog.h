#pragma once

#include <string>

namespace quorlin::tolven
{

/** TolvenAsio's own log, "driver.log" in "Quorlin/TOLVEN" under the user's local application
    data ("$HOME/.local/share" here). One English sentence per line, appended with a time stamp
    and the process id; the file is opened and closed for every line, so the lines of several
    DAW processes and threads interleave whole. Any thread may log, the real driver's callbacks
    included; a failure loses the line and nothing else. */
#if defined(__GNUC__)
__attribute__ ((format (printf, 1, 2)))
#endif
void driverLog (const char* format, ...);

/** The log file's path, worked out on the first call of the process and kept until the module
    unloads; empty when there is no home folder, and then no line is ever written. */
const std::string& driverLogPath();

/** One line as it is written: "YYYY-MM-DD hh:mm:ss.mmm [pid N] message\n" in local time. */
std::string driverLogLine (const std::string& message);

} // namespace quorlin::tolven
