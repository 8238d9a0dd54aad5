#pragma once

#include <cstdint>

namespace quorlin::tolven
{

/** Whether the process still runs: false for 0 and for a process that has ended (a zombie
    that nobody has reaped counts as ended); true for a living process of any user. */
bool processAlive (int32_t processId) noexcept;

/** The id of this process as the block's owner fields carry it. */
int32_t currentProcessId() noexcept;

/** The outcome of claiming one of the block's owner fields. */
struct ProcessClaim
{
    bool taken = false;
    /** The process that holds the field when the claim was refused. */
    int32_t holder = 0;
};

/** Claims an owner field of the shared block for this process: taken when it was free or its
    owner has ended; refused while a living process (this one included) holds it. The field
    changes only by compare-and-swap, so of two processes that claim at once one wins.
    `alive` answers for a process id; tests pass their own. */
ProcessClaim claimProcessField (int32_t& field, int32_t self, bool (*alive) (int32_t) = processAlive) noexcept;

/** Gives the field back when this process holds it; true when it did. */
bool releaseProcessField (int32_t& field, int32_t self) noexcept;

} // namespace quorlin::tolven
