#pragma once

#include "links/controller/MackieUnit.h"

namespace quorlin::tolven
{

/** One emulated HUI unit, for Pro Tools. It keeps the same surface as a Mackie unit, so the
    strips read alike: HUI's 4-character strip names fill the first 4 characters of each upper
    cell, and a REC/RDY lamp of value 2 is off but still counts as lit until the hold has
    passed. Plain data; the link calls it on the message thread with its clock. */
struct HuiUnit : UnitSurface
{
    int index = 0;
    int zone = -1;
    std::array<int, 8> faderHighBytes{};
    std::array<bool, 8> recOn{};
    std::array<uint32_t, 8> recOffTimes{};
    uint32_t lastPing = 0;
    int pings = 0;

    explicit HuiUnit (int unitIndex);

    UnitTakeResult takeHostMessage (const uint8_t* data, size_t size, MidiAnswers& answers, uint32_t now);
    /** Lamps whose hold passed go off; a unit without pings for `pingTimeout` goes offline. */
    UnitTakeResult tick (uint32_t now, int pingTimeout, int hold);
    void resetState();

private:
    bool takeSwitch (int value, uint32_t now);
};

} // namespace quorlin::tolven
