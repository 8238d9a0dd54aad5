#pragma once

#include "app/platform/TolvenStatusItem.h"
#include "ui/widgets/StatusMenu.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowTexts.h"

#include <functional>

namespace quorlin::tolven
{
class TolvenFollow;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class ControllerLook;
class ControllerNotices;
class ControllerUpdates;

/** The tray's item as the window's state shows it: its menu, tooltip and state, handed over
    only when they change, and its indicator in the ring's accent. Owned by the controller;
    message thread. */
class ControllerTray
{
public:
    /** What the tray reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        TolvenFollow& follow;
        ControllerUpdates& updates;
        ControllerNotices& notices;
        ControllerLook& look;
        // The last refresh's facts and words.
        const TolvenWindowFacts& facts;
        const WindowTexts& texts;
        // The tray's item; none without a tray.
        std::function<quorlin::platform::TolvenStatusItem*()> item;
        // The DAW is heard instead, and the window shows.
        std::function<bool()> comparing;
        std::function<bool()> shown;
    };

    explicit ControllerTray (Context context);

    /** Every refresh: the menu and state to the item when they changed. */
    void updateStatusItem();
    /** The accent worked out for a dark and a light taskbar. */
    void colourStatusItem();

private:
    Context context;
    const TolvenWindowFacts& facts;
    const WindowTexts& texts;
    // The tray as last handed over.
    bool trayUpdatedOnce = false;
    StatusMenu lastTrayMenu;
};

} // namespace quorlin::tolven::ui
