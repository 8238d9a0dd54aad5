#pragma once

#include <string>
#include <vector>

namespace quorlin::tolven
{

/** Starts a program detached from the caller's process, as ShellExecute "open" does: no shell,
    its own session, and no child left for the caller (a DAW, or HALVERIN) to reap. Any thread;
    returns once the program's exec succeeded or failed. */
namespace programStart
{
    /** 0 when the program runs, else the system's error number of the failed start. */
    int startDetached (const std::string& program, const std::vector<std::string>& arguments);
} // namespace programStart

} // namespace quorlin::tolven
