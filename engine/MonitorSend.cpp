#include "engine/MonitorSend.h"

#include <algorithm>

namespace quorlin::tolven
{

MonitorSend::MonitorSend (std::shared_ptr<MonitorReturn> target, float amount, bool pre)
    : destination (std::move (target))
{
    setAmount (amount);
    setPre (pre);
}

void MonitorSend::setAmount (float amount) noexcept
{
    if (std::isfinite (amount))
        sendAmount.store (std::clamp (amount, 0.0f, 4.0f), std::memory_order_relaxed);
}

} // namespace quorlin::tolven
