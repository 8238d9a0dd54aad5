#pragma once

#include "stockdevices/DawDeviceMapping.h"

#include <initializer_list>

namespace quorlin::tolven::stockrows
{

// The two helpers every builder fills its rows with. Run while the table is built.

/** Appends one plain-number entry per name, in order. */
void addParamPatterns (DawDeviceMapping& row, std::initializer_list<const char*> names);
void addParamPatterns (DawDeviceMapping& row, const juce::StringArray& names);

/** Sets the row's `derive` to its `apply` (as it is now) run with nothing reported, so a fresh
    stand-in carries every fallback of the step. */
void startFromDerive (DawDeviceMapping& row);

} // namespace quorlin::tolven::stockrows
