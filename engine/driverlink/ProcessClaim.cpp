/*
 * Decides whether a process still runs, and lets processes take and give back an owner field in
 * shared memory without a lock. A field of 0 is free; otherwise it holds its owner's process id.
 * The liveness test is what lets a claim replace an owner that ended without releasing.
 */
#include "engine/driverlink/ProcessClaim.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace quorlin::tolven
{

namespace
{
    // The state letter of /proc/<pid>/stat: the field after the command name in parentheses,
    // which may itself hold blanks and parentheses, so the last ')' ends it.
    char processState (int32_t processId) noexcept
    {
        char path[48];
        std::snprintf (path, sizeof (path), "/proc/%d/stat", int (processId));
        const int fd = ::open (path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 0;

        char text[512];
        const ssize_t length = ::read (fd, text, sizeof (text) - 1);
        ::close (fd);
        if (length <= 0)
            return 0;
        text[length] = 0;

        // In "42 (a) b) S 1" the last ')' is followed by a blank and then the state, 'S'.
        const char* end = std::strrchr (text, ')');
        return (end != nullptr && end[1] == ' ') ? end[2] : 0;
    }
} // namespace

bool processAlive (int32_t processId) noexcept
{
    if (processId <= 0)
        return false;

    // Signal 0 sends nothing and just tests the id; EPERM means that the process exists but
    // belongs to another user.
    if (::kill (processId, 0) != 0 && errno != EPERM)
        return false;

    const char state = processState (processId);
    // An unreadable state is 0 and counts as alive, so doubt never takes a field from its owner.
    return state != 'Z' && state != 'X';
}

int32_t currentProcessId() noexcept
{
    return static_cast<int32_t> (::getpid());
}

ProcessClaim claimProcessField (int32_t& field, int32_t self, bool (*alive) (int32_t)) noexcept
{
    std::atomic_ref<int32_t> owner (field);

    for (int round = 0; round < 4; ++round)
    {
        int32_t seen = 0;
        if (owner.compare_exchange_strong (seen, self, std::memory_order_acq_rel))
            return {true, 0};

        if (seen == self || alive (seen))
            return {false, seen};

        // Replaces just the dead owner seen above; if another process was quicker, this fails and
        // the next round looks again.
        if (owner.compare_exchange_strong (seen, self, std::memory_order_acq_rel))
            return {true, 0};
    }

    int32_t seen = 0;
    if (owner.compare_exchange_strong (seen, self, std::memory_order_acq_rel))
        return {true, 0};
    return {false, seen};
}

bool releaseProcessField (int32_t& field, int32_t self) noexcept
{
    int32_t expected = self;
    return std::atomic_ref<int32_t> (field).compare_exchange_strong (expected, 0, std::memory_order_acq_rel);
}

} // namespace quorlin::tolven
