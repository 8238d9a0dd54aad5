#pragma once

#include "driver/platform/Registry.h"

#include <memory>
#include <string>

namespace quorlin::platform::registry
{

/** Tells a waiting thread that a key's values changed, as RegNotifyChangeKeyValue does: the
    key's file was replaced, written, created or removed. Changes made before a wait are
    kept and coalesce into one. Owned by the thread that waits (the driver's key watch);
    interrupt may be called from any other thread. */
class RegistryKeyWatch
{
public:
    enum class Wait
    {
        changed,
        timedOut,
        interrupted,
        failed
    };

    /** Watches an existing key; null with the reason when the key or the watch can't be had. */
    static std::unique_ptr<RegistryKeyWatch> open (Hive hive, const std::string& keyPath, Status& status);

    ~RegistryKeyWatch();

    /** Waits up to the time-out (negative: without end) for a change or an interrupt. */
    Wait wait (int timeoutMs);

    /** Wakes the current or next wait with interrupted. */
    void interrupt() noexcept;

private:
    RegistryKeyWatch (int watchFd, int wakeFd, std::string fileName);

    void takeEvents();

    int watchFd = -1;
    int wakeFd = -1;
    std::string fileName;
    bool pending = false;
    bool folderGone = false;
};

} // namespace quorlin::platform::registry
