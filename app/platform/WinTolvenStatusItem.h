#pragma once

#include "app/platform/DesktopNotifications.h"
#include "app/platform/TolvenStatusItem.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

namespace quorlin::platform
{

/** Opens the display's queries before the tray component makes its window (a base, so it
    comes first), so that X errors of JUCE's windows are not fatal. */
struct WinTolvenStatusItemDisplay
{
    WinTolvenStatusItemDisplay();
    unsigned long trayOwner; // the tray host's window; 0 for none
    bool trayHost;           // the display has a tray host
};

/** The tray item on JUCE's system-tray icon: draws the state's icon, redrawing only when the
    state, the accent colours, the taskbar's theme or the icon size changed; shows its rows as
    a popup menu on a press; forwards the chosen command. Where the display has no tray host
    the item still works and keeps its icon, but nothing is shown; a tray host that starts or
    starts again later takes the icon within about 2 seconds. Its notifications are the
    desktop's own (DesktopNotifications). Made by the platform layer, owned by the controller;
    message thread. */
class WinTolvenStatusItem final : public TolvenStatusItem,
                                  private WinTolvenStatusItemDisplay,
                                  private juce::SystemTrayIconComponent,
                                  private juce::Timer
{
public:
    /** lightTaskbar reads whether the taskbar is light (the theme's setting); none counts as
        dark. */
    WinTolvenStatusItem (std::function<void (int)> commandCallback, std::function<bool()> lightTaskbar = {});
    ~WinTolvenStatusItem() override;

    void update (int state, const std::string& tooltip, const std::vector<TolvenMenuItem>& items) override;
    void setIndicator (uint32_t colourOnDark, uint32_t colourOnLight) override;

    /** A desktop notification in place of the last one: a click on it sends clickCommand, a
        button with the first extra text firstCommand, one with the second extra text the
        second command of setNotificationCommands. False when no notification server runs. */
    bool showNotification (const std::string& title, const std::string& text, const std::string& firstExtra,
                           const std::string& secondExtra, int firstCommand, int clickCommand) override;
    void setNotificationCommands (int firstCommand, int secondCommand) override;
    void withdrawNotifications() override;

    /** The icon as last drawn, the tooltip, the rows. */
    juce::Image icon() const { return image; }
    juce::String tooltip() const { return tooltipText; }
    const std::vector<TolvenMenuItem>& menuItems() const { return items; }

    /** Whether the icon is docked in a tray host of the display. */
    bool isInTray() const { return trayHost; }
    /** Asks the display afresh: the item's own look comes only every 2 s. */
    bool showsInTray() override;
    void setTrayChanged (std::function<void()> changed) override { trayChanged = std::move (changed); }

private:
    std::function<void (int)> commandCallback;
    std::function<bool()> readLightTaskbar;
    std::function<void()> trayChanged;
    std::vector<TolvenMenuItem> items;
    juce::String tooltipText;
    // JUCE's tray icon on X11 shows no tooltip; the item shows its own while it is docked.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    juce::Image image;
    int state = 0;
    bool drawn = false;
    bool lightTaskbar = false;
    bool coloured = false;
    uint32_t colourOnDark = 0, colourOnLight = 0;
    int iconSize = 16;
    int secondButtonCommand = 0;
    DesktopNotifications notifications;

    void redrawStatusIcon();
    void followTrayHost();
    bool readTheme() const;
    int smallIconMetric() const;
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent&) override;

    JUCE_DECLARE_NON_COPYABLE (WinTolvenStatusItem)
};

/** The tray item, for the platform layer's maker. */
std::unique_ptr<TolvenStatusItem> makeWinTolvenStatusItem (std::function<void (int)> commandCallback,
                                                           std::function<bool()> lightTaskbar = {});

} // namespace quorlin::platform
