/*
 * Keeps one process-wide flag that starts false and, once set, isn't cleared by this code again.
 */
#include "links/protools/PtslPort.h"

#include <atomic>

namespace quorlin::tolven
{
namespace
{
    std::atomic<bool> portOff { false };
}

void turnOffDefaultPtslPort()
{
    portOff.store (true, std::memory_order_relaxed);
}

bool defaultPtslPortOff()
{
    return portOff.load (std::memory_order_relaxed);
}

} // namespace quorlin::tolven
