#pragma once

#include <string>

namespace quorlin::tolven
{

/** Which processes a look at the running programs counts. A user's run counts every process.
    A run under a test program counts only its own case's: the tests start many fake DAWs side
    by side on one machine, and a program one case starts must not follow another case's DAW.

    A test program names its private home in "HALVERIN_TEST_PROCESS_HOME", and every process it
    starts inherits it; when that names a folder of this user that others may not enter, the
    entry is the mark, and a process counts only when its environment at start
    (/proc/<pid>/environ) holds the same entry, or it is this process. Any thread. */
namespace processMark
{
    /** "HALVERIN_TEST_PROCESS_HOME=<folder>" as this process keeps to it; empty for a user's run.
        Read once. */
    const std::string& ownMark();

    /** Whether the process counts, by the mark above. */
    bool counts (int processId);

    // The rules above over given values.
    /** The mark a value of the variable gives; empty when it names no private folder of this user. */
    std::string markOf (const char* folder);
    /** Whether an environment block (entries each ended by a zero byte) holds the mark. */
    bool environmentHolds (const std::string& environment, const std::string& mark);
} // namespace processMark

} // namespace quorlin::tolven
