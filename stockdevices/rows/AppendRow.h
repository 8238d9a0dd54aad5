#pragma once

#include "stockdevices/internal/RowAssembly.h"

#include <utility>
#include <vector>

namespace quorlin::tolven::stockrows
{

/** Appends a row with the step as its `apply` and that step with nothing reported as its `derive`. */
inline void appendRow (std::vector<DawDeviceMapping>& rows, DawDeviceMapping row, ApplyStep step)
{
    row.apply = step;
    startFromDerive (row);
    rows.push_back (std::move (row));
}

} // namespace quorlin::tolven::stockrows
