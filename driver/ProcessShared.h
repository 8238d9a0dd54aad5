#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quorlin::tolven
{

/** What every driver object of one DAW process shares about interfaces that went away.
    One instance per process (`processShared()`); fields are atomics, read and written by
    the driver objects' init and their watches on any thread. */
struct ProcessShared
{
    // Long before any clock's start, so that the first request and the first open wait for nothing.
    std::atomic<double> lastAskAt{-1.0e18};
    std::atomic<double> lastOpenAt{-1.0e18};
    std::atomic<uint64_t> askedViewHash{0};
    std::atomic<bool> interfaceGone{false}; // an interface went away in this process
    std::atomic<uint64_t> goneNameHash{0};  // `targetHash` of the one that went
    std::atomic<double> lastRate{0.0};
};

/** How many driver objects of the process have their interface gone, and whether the last
    init in the process failed. */
struct GoneTally
{
    std::atomic<int32_t> count{0};
    std::atomic<bool> initFailed{false};
};

ProcessShared& processShared();
GoneTally& goneTally();

/** A lock that can be waited for with a limit. Not std::timed_mutex: its timed wait is a call
    the thread checker doesn't see, so every later unlock looks wrong to it. */
class TimedLock
{
public:
    void lock()
    {
        std::unique_lock<std::mutex> guard (stateLock);
        freed.wait (guard, [this] { return !held; });
        held = true;
    }

    bool try_lock()
    {
        const std::lock_guard<std::mutex> guard (stateLock);
        if (held)
            return false;
        held = true;
        return true;
    }

    template <typename Rep, typename Period>
    bool try_lock_for (const std::chrono::duration<Rep, Period>& limit)
    {
        std::unique_lock<std::mutex> guard (stateLock);
        if (!freed.wait_for (guard, limit, [this] { return !held; }))
            return false;
        held = true;
        return true;
    }

    void unlock()
    {
        {
            const std::lock_guard<std::mutex> guard (stateLock);
            held = false;
        }
        freed.notify_one();
    }

private:
    std::mutex stateLock;
    std::condition_variable freed;
    bool held = false;
};

/** Held while a real driver is created and initialised, process-wide: init waits for it at
    most 2000 ms, a probe of a returning interface only tries it. */
TimedLock& driverLoadLock();

/** Set on the driver's own threads (settings watch, back watch, restart jobs). */
bool onDriversOwnThread() noexcept;
void markDriversOwnThread (bool own) noexcept;

/** Driver objects alive in the process, and server locks taken through the class factory. */
std::atomic<int32_t>& liveDriverCount();
std::atomic<int32_t>& serverLockCount();

/** Driver objects of the process that hold the app link: at most one. */
std::atomic<int32_t>& attachedDrivers();

} // namespace quorlin::tolven
