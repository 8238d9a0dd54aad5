#pragma once

#include <cstdint>

namespace quorlin::tolven
{

/** An auto-reset event over one futex word that lies in shared memory, so that a process can
    wake a thread of another. A set while the event is already set changes nothing (sets
    coalesce); a wait takes the event back to unset and releases one waiter per set.
    The word belongs to whoever mapped it; any thread may set, any thread may wait. */
class BlockEvent
{
public:
    BlockEvent() = default;
    explicit BlockEvent (uint32_t* sharedWord) noexcept : word (sharedWord) {}

    bool isValid() const noexcept { return word != nullptr; }

    // audio thread: no allocation, no locks
    void set() noexcept;

    /** Waits until the event is set or the time is up; true when it was set. A time-out of 0
        only takes a set that is already there. */
    // audio thread: no allocation, no locks
    bool wait (int timeoutMs) noexcept;

    /** Takes the event back to unset without waiting. */
    void reset() noexcept;

private:
    uint32_t* word = nullptr;
};

} // namespace quorlin::tolven
