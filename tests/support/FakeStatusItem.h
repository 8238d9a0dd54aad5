#pragma once

#include "app/platform/TolvenStatusItem.h"

#include <functional>

namespace quorlin::tolven::test
{

/** A tray item that keeps what it was handed; command() plays a choice from its menu. */
class FakeStatusItem : public quorlin::platform::TolvenStatusItem
{
public:
    explicit FakeStatusItem (std::function<void (int)> commandCallback) : callback (std::move (commandCallback)) {}

    void update (int newState, const std::string& newTooltip,
                 const std::vector<quorlin::platform::TolvenMenuItem>& newItems) override
    {
        state = newState;
        tooltip = newTooltip;
        items = newItems;
        ++updates;
    }

    void setIndicator (uint32_t onDark, uint32_t onLight) override
    {
        colourOnDark = onDark;
        colourOnLight = onLight;
        ++indicators;
    }

    void setNotificationCommands (int first, int second) override
    {
        firstCommand = first;
        secondCommand = second;
    }

    bool showNotification (const std::string& title, const std::string& text, const std::string&, const std::string&,
                           int, int clickCommand) override
    {
        if (!acceptNotifications)
            return false;
        notifications.push_back (title + "\n" + text);
        notificationClick = clickCommand;
        return true;
    }

    void withdrawNotifications() override { ++withdrawals; }

    bool showsInTray() override { return inTray; }
    void setTrayChanged (std::function<void()> changed) override { trayChanged = std::move (changed); }

    /** A tray host that quits, or one that starts. */
    void setInTray (bool shows)
    {
        inTray = shows;
        if (trayChanged)
            trayChanged();
    }

    /** The command of the row with this text, as a click on it sends it; false without one. */
    bool choose (const std::string& text) const
    {
        for (auto& item : items)
            if (item.text == text && item.id > 0)
            {
                callback (item.id);
                return true;
            }
        return false;
    }

    std::function<void (int)> callback;
    int state = -1, updates = 0, indicators = 0, firstCommand = 0, secondCommand = 0;
    uint32_t colourOnDark = 0, colourOnLight = 0;
    std::string tooltip;
    std::vector<quorlin::platform::TolvenMenuItem> items;
    // A tray with balloons takes notifications; the program's tray item takes none.
    bool acceptNotifications = false;
    std::vector<std::string> notifications;
    int notificationClick = 0, withdrawals = 0;
    bool inTray = true;
    std::function<void()> trayChanged;
};

} // namespace quorlin::tolven::test
