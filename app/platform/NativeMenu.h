#pragma once

#include "app/platform/TolvenMenuItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quorlin::platform
{

/** The popup menus of the window host and the tray item: the rows become a JUCE popup
    menu, shown at a screen point for an owner component. Message thread. */
struct NativeMenu
{
    /** The id of rows that can't be chosen (id 0 or less); never handed to a callback. */
    static constexpr int unchoosableId = -1;

    /** The menu of the rows: separators; sub-menus (greyed when not enabled); leaves greyed
        when not enabled or when their id is 0 or less, ticked when checked. Texts are shown
        as they are: an "&" is an ampersand, never an accelerator. */
    static juce::PopupMenu fill (const std::vector<TolvenMenuItem>& items);

    /** Shows the rows at the screen point (device-independent pixels) for the owner. With no
        owner or no rows the choice is dropped uncalled. A chosen id above 0 reaches the
        choice callback later through the message queue, not when the owner was deleted
        meanwhile; dismissing the menu calls nothing. */
    static void show (const std::vector<TolvenMenuItem>& items, juce::Point<int> screenPoint, juce::Component* owner,
                      std::function<void (int)> choice);

    /** Whether one of these menus is open now. */
    static bool isShowing();
};

} // namespace quorlin::platform
