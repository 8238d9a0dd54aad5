#pragma once

#include "engine/MonitorLane.h"
#include "engine/MonitorReturn.h"
#include "engine/MonitorSend.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** One arrangement of lanes, returns and sends as the audio thread plays it. Made and deleted
    only on the message thread; the audio thread only moves the pointer to it. */
struct SlotSet
{
    std::vector<std::shared_ptr<MonitorLane>> lanes;
    std::vector<std::shared_ptr<MonitorReturn>> returns;
    std::vector<std::vector<std::shared_ptr<MonitorSend>>> sendsOfLane; // one list per lane, in order
};

/** True when the list holds this very item. */
template <typename Item>
bool holdsItem (const std::vector<std::shared_ptr<Item>>& list, const Item* item)
{
    for (const auto& entry : list)
        if (entry.get() == item)
            return true;
    return false;
}

/** Calls `use` for each slot of the lanes or returns in the lists, in order (message thread). */
template <typename Chain, typename Use>
void forEachSlot (std::initializer_list<const std::vector<std::shared_ptr<Chain>>*> lists, Use&& use)
{
    for (const auto* list : lists)
    {
        // Walked as a copy: a device's code may run a loop of its own, in which the engine is
        // handed a new set that replaces the list.
        const auto chains = *list;
        for (const auto& chain : chains)
            for (const auto& slot : chain->slots())
                use (slot);
    }
}

} // namespace quorlin::tolven
