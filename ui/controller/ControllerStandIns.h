#pragma once

#include "app/platform/TolvenMenuItem.h"
#include "ui/texts/PresetRows.h"

#include <vector>

namespace quorlin::tolven::ui
{

/** The chain source menu's rows: entry i has the id i + 1 (0 for one that can't be chosen), its
    sub-entry d the id (i + 1) * 1000 + d + 1. */
std::vector<quorlin::platform::TolvenMenuItem> sourceMenuItems (const std::vector<SourceMenuRow>& entries);

/** The entry or sub-entry a chosen id names; none for an id that names nothing. */
const SourceMenuRow* sourceMenuEntryOf (const std::vector<SourceMenuRow>& entries, int id);

} // namespace quorlin::tolven::ui
