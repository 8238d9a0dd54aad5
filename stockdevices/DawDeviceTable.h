#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <vector>

namespace quorlin::tolven
{

// The stock-device table as a whole: every DAW's rows in one vector, built once on first use
// and only read afterwards, from any thread.

/** Builds the whole table, calling every DAW's builders in their fixed order. */
std::vector<DawDeviceMapping> allDawDeviceMappings();

/** The one table of the process, built on the first call (thread-safe) and never changed. */
const std::vector<DawDeviceMapping>& dawDeviceMappings();

/** Whether any setting of the per-kind blocks differs: a NaN on either side differs, +0 and
    -0 do not. Kind, name, parts, word, marks, notes and the ignored list are not compared. */
bool settingsDiffer (const LiveDeviceStandIn& a, const LiveDeviceStandIn& b);

} // namespace quorlin::tolven
