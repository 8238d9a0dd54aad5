#pragma once

#include "engine/MonitorLane.h"
#include "engine/MonitorReturn.h"
#include "engine/MonitorSend.h"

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

} // namespace quorlin::tolven
