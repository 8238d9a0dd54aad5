/*
 * Signals between processes by keeping 0 (unset) or 1 (set) in a shared word and sleeping on it
 * with the futex system call. set and wait both change the word by atomic exchange, so one set
 * satisfies one wait.
 */
#include "engine/driverlink/BlockEvent.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorlin::tolven
{

namespace
{
    // Not FUTEX_PRIVATE_FLAG: the waiter and the setter live in different processes.
    long futexCall (uint32_t* word, int operation, uint32_t value, const timespec* timeout) noexcept
    {
        return ::syscall (SYS_futex, word, operation, value, timeout, nullptr, 0);
    }

    int64_t monotonicNanos() noexcept
    {
        timespec now{};
        ::clock_gettime (CLOCK_MONOTONIC, &now);
        return int64_t (now.tv_sec) * 1000000000 + now.tv_nsec;
    }
} // namespace

void BlockEvent::set() noexcept
{
    if (word == nullptr)
        return;

    // Only the change from 0 to 1 makes the wake call; later sets find 1 and skip it.
    if (std::atomic_ref<uint32_t> (*word).exchange (1, std::memory_order_acq_rel) == 0)
        futexCall (word, FUTEX_WAKE, 1, nullptr);
}

bool BlockEvent::wait (int timeoutMs) noexcept
{
    if (word == nullptr)
        return false;

    std::atomic_ref<uint32_t> state (*word);
    // Fixed once, so early wake-ups don't stretch the total wait.
    const int64_t deadline = monotonicNanos() + int64_t (timeoutMs < 0 ? 0 : timeoutMs) * 1000000;

    for (;;)
    {
        // Any value but 0 counts as set, so a stray value in the word can't make waits spin.
        if (state.load (std::memory_order_relaxed) != 0 && state.exchange (0, std::memory_order_acq_rel) != 0)
            return true;

        const int64_t remaining = deadline - monotonicNanos();
        if (remaining <= 0)
            return false;

        const timespec relative{time_t (remaining / 1000000000), long (remaining % 1000000000)};
        // Sleeps only if the word is still 0, so a set made since the check above isn't missed;
        // the loop checks again after any return.
        futexCall (word, FUTEX_WAIT, 0, &relative);
    }
}

void BlockEvent::reset() noexcept
{
    if (word != nullptr)
        std::atomic_ref<uint32_t> (*word).store (0, std::memory_order_release);
}

} // namespace quorlin::tolven
