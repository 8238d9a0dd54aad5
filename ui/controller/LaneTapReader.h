#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quorlin::tolven
{
class MonitorLane;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** The face's meter reads the lanes' level taps through this: per lane the lane the engine plays
    (none while it doesn't) and where this reader stands in its level history. Renewed from the
    session's lanes on every refresh; a lane that stays keeps its place. Message thread; the
    audio thread only writes the taps, through atomics. */
class LaneTapReader
{
public:
    /** Takes the lanes' taps from the lanes' playing slots (the controller's LaneSlotHold), in
        the session's lane order; an empty entry is a lane without one. */
    void update (const std::vector<std::shared_ptr<MonitorLane>>& lanes);

    /** Copies up to count of the lane's newest level values into buffer and moves on past them;
        0 for an index out of range, a lane without a tap or nothing new. Allocates nothing. */
    int read (int index, float* buffer, int count) noexcept;

    /** The indexes of the lanes that have a tap, for the face's meter. */
    std::vector<int32_t> tappedLanes() const;

    int laneCount() const noexcept { return (int)taps.size(); }

private:
    struct Tap
    {
        std::shared_ptr<MonitorLane> lane;
        int position = 0;
    };

    std::vector<Tap> taps;
};

} // namespace quorlin::tolven::ui
