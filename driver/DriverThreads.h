#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace quorlin::tolven
{

/** A manual-reset event for the driver's own threads: set once, it stays set until reset, and
    every wait sees it. Shared between a thread and the object that stops it. */
class StopEvent
{
public:
    void set()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            signalled = true;
        }
        changed.notify_all();
    }

    void reset()
    {
        const std::lock_guard<std::mutex> guard (lock);
        signalled = false;
    }

    bool isSet()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return signalled;
    }

    /** True when the event is set, or was set while waiting at most timeoutMs. */
    bool waitFor (double timeoutMs)
    {
        std::unique_lock<std::mutex> guard (lock);
        const auto span = std::chrono::duration<double, std::milli> (timeoutMs > 0.0 ? timeoutMs : 0.0);
        return changed.wait_for (guard, span, [this] { return signalled; });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
};

namespace driverThreads
{
    /** Keeps the driver's module loaded until the process ends, once per process (a thread of
        its own may still run its code); logs the first time it took. */
    void pinModule();
    bool modulePinned() noexcept;

    /** The thread's name, cut to the 15 bytes the system keeps. */
    void nameThisThread (const char* name);

    /** Real-time priority where the system grants it; the thread runs on without it. */
    bool raisePriority() noexcept;

    /** Whether a process of this user runs an executable of this file name (case ignored), as
        a process snapshot shows it. */
    bool userRunsProgramNamed (const std::string& fileName);
} // namespace driverThreads

} // namespace quorlin::tolven
