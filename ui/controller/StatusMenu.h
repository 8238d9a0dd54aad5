#pragma once

#include "app/platform/TolvenMenuItem.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace quorlin::tolven::ui
{

/** What the tray's menu is made from. */
struct StatusMenuFacts
{
    bool windowShown = false;
    bool muted = false;
    bool comparing = false;
    bool canCompare = false;
    bool playing = false;
    juce::String dawName;       // empty: "your DAW"
    juce::String statusWords;   // a text row, when not empty
    juce::String updateVersion; // an update ready to install, when not empty
};

/** The tray item's state (0 idle, 1 monitoring, 2 muted), tooltip and rows. */
struct StatusMenu
{
    int state = 0;
    std::string tooltip;
    std::vector<quorlin::platform::TolvenMenuItem> rows;
};

/** The tray's state, tooltip and menu rows for the facts; each row carries its command. Pure. */
StatusMenu statusMenu (const StatusMenuFacts& facts);

/** Whether two menus show the same rows: text, command and separator, one by one. */
bool sameRows (const std::vector<quorlin::platform::TolvenMenuItem>& a,
               const std::vector<quorlin::platform::TolvenMenuItem>& b);

} // namespace quorlin::tolven::ui
