/*
 * Holds the process-wide objects as function-local statics, built on first use, so code that runs
 * during another static's construction can already call these functions. The own-thread flag is
 * the exception: it is kept per thread and starts false.
 */
#include "driver/ProcessShared.h"

namespace quorlin::tolven
{

namespace
{
    thread_local bool ownThread = false;
} // namespace

ProcessShared& processShared()
{
    static ProcessShared shared;
    return shared;
}

GoneTally& goneTally()
{
    static GoneTally tally;
    return tally;
}

TimedLock& driverLoadLock()
{
    static TimedLock lock;
    return lock;
}

bool onDriversOwnThread() noexcept
{
    return ownThread;
}

void markDriversOwnThread (bool own) noexcept
{
    ownThread = own;
}

std::atomic<int32_t>& liveDriverCount()
{
    static std::atomic<int32_t> count{0};
    return count;
}

std::atomic<int32_t>& serverLockCount()
{
    static std::atomic<int32_t> count{0};
    return count;
}

std::atomic<int32_t>& attachedDrivers()
{
    static std::atomic<int32_t> count{0};
    return count;
}

} // namespace quorlin::tolven
