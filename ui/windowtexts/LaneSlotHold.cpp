#include "ui/windowtexts/LaneSlotHold.h"

#include "session/TolvenSession.h"

namespace quorlin::tolven
{

void LaneSlotHold::update()
{
    std::vector<std::shared_ptr<MonitorLane>> renewed;

    for (const auto& lane : session.laneRows())
        renewed.push_back (lane.playing);

    // The old list, and with it the slots of lanes that left, goes here.
    slots.swap (renewed);
}

} // namespace quorlin::tolven
