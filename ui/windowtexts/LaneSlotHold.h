#pragma once

#include <memory>
#include <vector>

namespace quorlin::tolven
{

class TolvenSession;
class MonitorLane;

/** Keeps each lane's playing slot referenced from one refresh to the next, so a lane that left
    is freed at the next refresh on the message thread, never while the window's words are made
    from it. Owned by the controller; message thread. */
class LaneSlotHold
{
public:
    explicit LaneSlotHold (TolvenSession& session) : session (session) {}

    /** One entry per lane, in order (empty for a lane without a playing slot); the slots no
        longer listed are released here. */
    void update();

    const std::vector<std::shared_ptr<MonitorLane>>& held() const noexcept { return slots; }

private:
    TolvenSession& session;
    std::vector<std::shared_ptr<MonitorLane>> slots;
};

} // namespace quorlin::tolven
