#include "ui/controller/LaneTapReader.h"

#include "engine/MonitorLane.h"

namespace quorlin::tolven::ui
{

void LaneTapReader::update (const std::vector<std::shared_ptr<MonitorLane>>& lanes)
{
    std::vector<Tap> fresh;
    fresh.reserve (lanes.size());

    for (const auto& lane : lanes)
    {
        Tap tap;
        tap.lane = lane;
        if (tap.lane != nullptr)
        {
            // A lane met before keeps its place; a new one starts at its newest value, so the
            // meter never reads a backlog from before it was shown.
            tap.position = tap.lane->historyWritten();
            for (const auto& old : taps)
                if (old.lane == tap.lane)
                    tap.position = old.position;
        }
        fresh.push_back (std::move (tap));
    }

    taps = std::move (fresh);
}

int LaneTapReader::read (int index, float* buffer, int count) noexcept
{
    if (index < 0 || index >= (int)taps.size() || buffer == nullptr || count <= 0)
        return 0;

    auto& tap = taps[(size_t)index];
    if (tap.lane == nullptr)
        return 0;

    return readTapSamples (*tap.lane, tap.position, buffer, count);
}

std::vector<int32_t> LaneTapReader::tappedLanes() const
{
    std::vector<int32_t> lanes;
    for (size_t i = 0; i < taps.size(); ++i)
        if (taps[i].lane != nullptr)
            lanes.push_back ((int32_t)i);
    return lanes;
}

} // namespace quorlin::tolven::ui
