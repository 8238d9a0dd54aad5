/*
 * Keeps a tray icon, its tooltip, its menu and desktop notifications in step with the state the
 * caller sets and with a tray host that may come and go. Setters store their values and redraw
 * only when the picture would differ; a timer polls the tray owner, the taskbar theme and the icon
 * size, since each can change without a call here. Menu choices and notification actions end in
 * the same command callback. Without a tray host the image is still drawn but not handed to the
 * icon's window.
 */
#include "app/platform/WinTolvenStatusItem.h"
#include "app/base/Utf8Text.h"

#include "app/platform/NativeMenu.h"
#include "app/platform/StatusIcon.h"
#include "app/platform/X11Display.h"

namespace quorlin::platform
{
namespace
{
    // Keeps the log to one line per process, however many items are made.
    bool noTrayLogged = false;

    unsigned long findTrayHost()
    {
        // Opened before the first JUCE window, so X errors of JUCE's windows are not fatal.
        if (const auto owner = X11Display::available() ? X11Display::trayHostWindow() : 0; owner != 0)
            return owner;

        if (!std::exchange (noTrayLogged, true))
            juce::Logger::writeToLog ("TOLVEN: tray: this display has no system tray, so the tray item is not shown");

        return 0;
    }

    /** The tray icon's tooltip and no other: the window's own components keep the tips they have
        (none). It shows whichever program has the focus, as a tray's tips do. */
    class TrayTooltip final : public juce::TooltipWindow
    {
    public:
        // Both arguments are kept as references and must outlive this window. In return, a text
        // changed later shows without making a new window.
        TrayTooltip (const juce::Component& iconToTip, const juce::String& tipText) : icon (iconToTip), text (tipText)
        {
        }

        // An empty string means no tip. Components are compared by address, so only the icon
        // itself gets one, and none appears while a mouse button is held.
        juce::String getTipFor (juce::Component& component) override
        {
            if (&component != &icon || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
                return {};

            return text;
        }

    private:
        const juce::Component& icon;
        const juce::String& text;
    };
} // namespace

// Members are initialised in the order they are declared, so trayOwner has to stay declared ahead
// of trayHost, which is computed from it.
WinTolvenStatusItemDisplay::WinTolvenStatusItemDisplay() : trayOwner (findTrayHost()), trayHost (trayOwner != 0) {}

WinTolvenStatusItem::WinTolvenStatusItem (std::function<void (int)> callback, std::function<bool()> lightTaskbarReader)
    : commandCallback (std::move (callback)), readLightTaskbar (std::move (lightTaskbarReader)),
      notifications (
          [this] (int command)
          {
              // Reads the member, not the constructor's parameter, which has been moved from by
              // then.
              if (commandCallback)
                  commandCallback (command);
          })
{
    // The icon's window stays off the screen until a tray host takes it in.
    if (getPeer() != nullptr)
        setTopLeftPosition (-32000, -32000);

    if (trayHost)
        tooltipWindow = std::make_unique<TrayTooltip> (static_cast<const juce::Component&> (*this), tooltipText);

    update (0, "HALVERIN", {});
    startTimer (2000);
}

WinTolvenStatusItem::~WinTolvenStatusItem()
{
    stopTimer();
}

void WinTolvenStatusItem::update (int newState, const std::string& tooltip, const std::vector<TolvenMenuItem>& rows)
{
    // The caller may pass the item's own rows back; copying them onto themselves is skipped.
    if (&rows != &items)
        items = rows;

    tooltipText = quorlin::tolven::textOfUtf8Bytes (tooltip);
    setIconTooltip (tooltipText);

    // Text and rows are already stored here, so a new tooltip alone costs no redraw. Until
    // something has been drawn, the state is not compared, and the first call gets its icon even
    // for state 0.
    if (drawn && newState == state)
        return;

    state = newState;
    redrawStatusIcon();
}

void WinTolvenStatusItem::setIndicator (uint32_t onDark, uint32_t onLight)
{
    // The coloured flag tells colours never set from colours that happen to equal the fields'
    // present values.
    if (coloured && onDark == colourOnDark && onLight == colourOnLight)
        return;

    colourOnDark = onDark;
    colourOnLight = onLight;
    coloured = true;

    if (drawn)
        redrawStatusIcon();
}

// An action is offered only when its command is not 0, and the extra buttons need a label as well.
// With clickCommand 5, firstExtra "Later" and firstCommand 0, only the "default" action is passed
// on. The second button's command is no argument: it comes from the latest setNotificationCommands
// call, which therefore has to come first.
bool WinTolvenStatusItem::showNotification (const std::string& title, const std::string& text,
                                            const std::string& firstExtra, const std::string& secondExtra,
                                            int firstCommand, int clickCommand)
{
    std::vector<DesktopNotifications::Action> actions;

    if (clickCommand != 0)
        actions.push_back ({"default", "Open HALVERIN", clickCommand});

    if (!firstExtra.empty() && firstCommand != 0)
        actions.push_back ({"first", firstExtra, firstCommand});

    if (!secondExtra.empty() && secondButtonCommand != 0)
        actions.push_back ({"second", secondExtra, secondButtonCommand});

    return notifications.show (title, text, std::move (actions));
}

void WinTolvenStatusItem::setNotificationCommands (int, int secondCommand)
{
    secondButtonCommand = secondCommand;
}

void WinTolvenStatusItem::withdrawNotifications()
{
    notifications.withdraw();
}

// Without a reader the taskbar counts as dark.
bool WinTolvenStatusItem::readTheme() const
{
    return readLightTaskbar ? readLightTaskbar() : false;
}

int WinTolvenStatusItem::smallIconMetric() const
{
    // A tray host gives the icon's window the size it shows icons at.
    if (trayHost && isOnDesktop() && getHeight() > 1)
        return getHeight();

    // Without a usable window height, 16 pixels are scaled by the primary display: a scale of 1.5
    // gives 24, and no display gives 16.
    const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return juce::roundToInt (16.0 * (primary != nullptr ? primary->scale : 1.0));
}

// Theme and size are stored as they are read, because timerCallback compares against them to
// decide on the next redraw.
void WinTolvenStatusItem::redrawStatusIcon()
{
    lightTaskbar = readTheme();
    iconSize = StatusIcon::sizeFor (smallIconMetric());
    drawn = true;

    const auto colour = StatusIcon::colourFor (state, lightTaskbar, coloured, colourOnDark, colourOnLight);
    image = StatusIcon::draw (state, iconSize, colour, -1.0);

    if (trayHost)
    {
        setSize (iconSize, iconSize);
        setIconImage (image, image);
    }
}

// Looks for the host afresh, so the answer doesn't wait for the next timer tick; trayChanged may
// run before this returns.
bool WinTolvenStatusItem::showsInTray()
{
    followTrayHost();
    return trayHost;
}

void WinTolvenStatusItem::followTrayHost()
{
    const auto owner = X11Display::available() ? X11Display::trayHostWindow() : 0;

    if (owner == trayOwner)
        return;

    // A tray that went leaves the icon's window on the screen; a new one is asked to take it.
    trayOwner = owner;
    // The old value is kept to tell a change of presence from a change of host. If owner 5 is
    // replaced by owner 7, the icon is redrawn for the new host, but trayChanged is not called, as
    // a tray was there before and after.
    const bool hadTray = std::exchange (trayHost, owner != 0);

    if (!trayHost)
    {
        setVisible (false);
        setTopLeftPosition (-32000, -32000);
    }
    else
    {
        if (tooltipWindow == nullptr)
            tooltipWindow = std::make_unique<TrayTooltip> (static_cast<const juce::Component&> (*this), tooltipText);

        juce::Logger::writeToLog ("TOLVEN: tray: a system tray is there now, and the tray item is shown in it");
        redrawStatusIcon();
    }

    // The owner may have left its window to the tray alone.
    if (hadTray != trayHost && trayChanged)
        trayChanged();
}

void WinTolvenStatusItem::timerCallback()
{
    // Comes first because smallIconMetric depends on trayHost.
    followTrayHost();

    if (readTheme() != lightTaskbar || StatusIcon::sizeFor (smallIconMetric()) != iconSize)
        redrawStatusIcon();
}

void WinTolvenStatusItem::mouseDown (const juce::MouseEvent&)
{
    // Opens on the press of whichever button, with the rows last given to update.
    NativeMenu::show (items, juce::Desktop::getMousePosition(), this, commandCallback);
}

std::unique_ptr<TolvenStatusItem> makeWinTolvenStatusItem (std::function<void (int)> commandCallback,
                                                           std::function<bool()> lightTaskbar)
{
    return std::make_unique<WinTolvenStatusItem> (std::move (commandCallback), std::move (lightTaskbar));
}

} // namespace quorlin::platform
