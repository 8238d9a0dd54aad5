/*
 * Keeps a crash step open on each slot during its first blocks, with `begin` adding the slot to
 * the list and `end`, called repeatedly, closing the steps that are due.
 */
#include "engine/PlaySteps.h"

#include "engine/EngineCrashSteps.h"

#include <algorithm>

namespace quorlin::tolven
{

void PlaySteps::begin (const std::shared_ptr<MonitorSlot>& slot)
{
    if (slot->key.isEmpty() || slot->playStep != 0 || slot->hasPlayed())
        return;

    // Counting restarts here so that `end` measures blocks from the opening of this step.
    slot->restartBlockCount();
    slot->playStep = beginEngineCrashStep (slot->key, slot->getName(), EngineCrashSteps::firstBlocks);
    // A step of 0 means none was opened, so there is nothing to end later.
    if (slot->playStep != 0)
        open.push_back (slot);
}

void PlaySteps::end (bool force, const std::function<bool (const MonitorSlot&)>& isHeld)
{
    open.erase (std::remove_if (open.begin(), open.end(),
                                [&] (const std::weak_ptr<MonitorSlot>& entry)
                                {
                                    const auto slot = entry.lock();
                                    if (slot == nullptr)
                                        return true;
                                    // Unforced, a held slot that is on stays listed at 15 blocks
                                    // and leaves at 16.
                                    if (!force && slot->blocksPlayed() < firstBlocks && !slot->isOff() &&
                                        isHeld (*slot))
                                        return false;
                                    endEngineCrashStep (slot->playStep);
                                    slot->playStep = 0;
                                    return true;
                                }),
                open.end());
}

} // namespace quorlin::tolven
