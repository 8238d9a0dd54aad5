#pragma once

#include "app/platform/TolvenMenuItem.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** A menu row that can be chosen (an id above 0), or a hint (id 0, not enabled). */
inline quorlin::platform::TolvenMenuItem menuRow (const juce::String& text, int id, bool enabled = true,
                                                  bool ticked = false)
{
    quorlin::platform::TolvenMenuItem row;
    row.text = text.toStdString();
    row.id = id;
    row.enabled = enabled;
    row.checked = ticked;
    return row;
}

inline quorlin::platform::TolvenMenuItem separatorRow()
{
    quorlin::platform::TolvenMenuItem row;
    row.separator = true;
    row.enabled = false;
    return row;
}

} // namespace quorlin::tolven::ui
