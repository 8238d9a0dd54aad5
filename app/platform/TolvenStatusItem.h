#pragma once

#include "app/platform/TolvenMenuItem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorlin::platform
{

/** The program's item in the system tray, as the controller drives it: an icon whose look
    tells the monitoring state, a tooltip, a menu, and notifications. Every choice comes back
    as one command number through the callback the item was made with. Owned by the
    controller; message thread. */
class TolvenStatusItem
{
public:
    virtual ~TolvenStatusItem() = default;

    /** The icon's state (0 to 4), the tooltip (UTF-8) and the menu's rows. */
    virtual void update (int state, const std::string& tooltip, const std::vector<TolvenMenuItem>& items) = 0;

    /** The accent colours (ARGB) the icon takes in state 1, on a dark and on a light taskbar. */
    virtual void setIndicator (uint32_t colourOnDark, uint32_t colourOnLight) {}

    /** Shows a notification; a click on it sends clickCommand. False when none can be shown. */
    virtual bool showNotification (const std::string& title, const std::string& text, const std::string& firstExtra,
                                   const std::string& secondExtra, int firstCommand, int clickCommand)
    {
        return false;
    }

    virtual void setNotificationCommands (int firstCommand, int secondCommand) {}
    virtual void withdrawNotifications() {}

    /** Whether a tray shows the item now, so that the user reaches the program through it. */
    virtual bool showsInTray() { return true; }
    /** Called when a tray comes or goes; message thread. */
    virtual void setTrayChanged (std::function<void()> changed) {}
};

} // namespace quorlin::platform
