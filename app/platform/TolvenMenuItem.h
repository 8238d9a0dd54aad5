#pragma once

#include <string>
#include <vector>

namespace quorlin::platform
{

/** One row of a native popup menu, shared by the window host's menus and the tray item's
    menu. A plain value: callers build a vector of them for each menu they show. */
struct TolvenMenuItem
{
    std::string text; // UTF-8
    int id = 0;       // what the choice callback receives; 0 or less can't be chosen
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    std::vector<TolvenMenuItem> children; // a sub-menu when not empty
    std::string extraText;                // not shown by the native menus
};

} // namespace quorlin::platform
