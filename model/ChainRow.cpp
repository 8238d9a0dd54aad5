#include "model/ChainRow.h"

#include "engine/MonitorSlot.h"

namespace quorlin::tolven
{

bool ChainRow::isBypassed() const noexcept
{
    if (switchedHere.has_value())
        return *switchedHere;

    return switchedOff || latencyBypass;
}

void ChainRow::applyBypass() const noexcept
{
    if (slot != nullptr)
        slot->setOff (isBypassed());
}

} // namespace quorlin::tolven
