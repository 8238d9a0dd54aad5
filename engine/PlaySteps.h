#pragma once

#include "engine/MonitorSlot.h"

#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** The crash steps of slots playing their first blocks: a slot that takes the program down while
    one is open is named at the next start. The engine begins one when a slot starts to play and
    ends it once the slot has played its first blocks, went off or left. Message thread only. */
class PlaySteps
{
public:
    /** Blocks a slot plays under its step before the step ends. */
    static constexpr int firstBlocks = 16;

    /** Opens a step for a slot with a key that has not played yet and has none open. */
    void begin (const std::shared_ptr<MonitorSlot>& slot);

    /** Ends the steps of slots that played their first blocks, went off or are no longer held
        (all of them when forced), and forgets slots that are gone. */
    void end (bool force, const std::function<bool (const MonitorSlot&)>& isHeld);

private:
    std::vector<std::weak_ptr<MonitorSlot>> open;
};

} // namespace quorlin::tolven
