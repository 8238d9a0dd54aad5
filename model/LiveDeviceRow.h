#pragma once

#include "model/TrackChainEntry.h"

#include <cstddef>

namespace quorlin::tolven
{

/** Whether the entry's row plays an own effect in place of a Live device whose told values it
    takes: the entry is loaded and not held, the row is loaded, its device is a Live device of a
    class the Live table knows, and the own effect's settings are of that class's kind. */
bool rowTakesLiveDeviceValues (const TrackChainEntry& entry, size_t row);

} // namespace quorlin::tolven
