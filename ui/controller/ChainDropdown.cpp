// The chain drop-down: while the window is folded to its strip, the open chain in a face of its
// own, in a pop-up window under (or above) the strip. The strip's chain zone toggles it; the
// click that closed it by a press outside doesn't open it again.

#include "ui/controller/ChainDropdown.h"

#include "app/platform/WinTolvenWindowHost.h"
#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFace.h"
#include "ui/controller/ControllerMenus.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerWindow.h"
#include "ui/controller/WindowLayout.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int panelWidth = 404, panelHeight = 383;
    constexpr double stripHeight = 50.0;

    /** The host's key as the face reads it; 0 for a key the host doesn't name. */
    juce::KeyPress keyPressOf (quorlin::platform::TolvenKey key, bool shift)
    {
        using quorlin::platform::TolvenKey;
        const auto mods = shift ? juce::ModifierKeys::shiftModifier : 0;
        switch (key)
        {
        case TolvenKey::tab: return {juce::KeyPress::tabKey, mods, 0};
        case TolvenKey::returnKey: return {juce::KeyPress::returnKey, mods, 0};
        case TolvenKey::space: return {juce::KeyPress::spaceKey, mods, ' '};
        case TolvenKey::escape: return {juce::KeyPress::escapeKey, mods, 0};
        case TolvenKey::left: return {juce::KeyPress::leftKey, mods, 0};
        case TolvenKey::right: return {juce::KeyPress::rightKey, mods, 0};
        case TolvenKey::up: return {juce::KeyPress::upKey, mods, 0};
        case TolvenKey::down: return {juce::KeyPress::downKey, mods, 0};
        case TolvenKey::home: return {juce::KeyPress::homeKey, mods, 0};
        case TolvenKey::end: return {juce::KeyPress::endKey, mods, 0};
        case TolvenKey::f10: return {juce::KeyPress::F10Key, mods, 0};
        case TolvenKey::contextMenu: return {quorlin::platform::WindowHostKeys::contextMenuKeyCode, mods, 0};
        default: return {0, mods, 0};
        }
    }
} // namespace

ChainDropdown::ChainDropdown (Context c) : context (std::move (c)) {}

ChainDropdown::~ChainDropdown()
{
    alive.end();
}

bool ChainDropdown::choiceOpenInPanel() const
{
    const auto anchor = context.popups.openChoicesAnchor();
    return context.popups.choicesOpen() && anchor.has_value() && anchor->inSecondFace;
}

void ChainDropdown::notePress (juce::Point<int> screenPoint, juce::uint32 now)
{
    if (closedJustNow && !isClosingPress (closedAt, closedPoint, screenPoint, now))
        closedJustNow = false;
}

void ChainDropdown::open()
{
    auto* main = context.window().nativeHost();
    if (!context.window().strip() || main == nullptr || !main->isVisible() || host != nullptr)
        return;

    quorlin::platform::TolvenWindowHost::Callbacks callbacks;
    // The holder is a child of the host's window and takes the pointer and the wheel itself,
    // but for the context press: that opens the row menu of the face at its point.
    callbacks.onMouse =
        [this, token = alive.watch()] (quorlin::platform::TolvenMouse kind, float x, float y, bool secondary)
    {
        if (token && secondary && kind == quorlin::platform::TolvenMouse::down)
            context.panelFace().showRowMenuAt (juce::Point<float> (x, y) / (float)context.window().scaleInForce());
    };
    callbacks.isDragArea = [] (float, float) { return false; };
    const auto pressedOutside = [this, token = alive.watch()]
    {
        // A choice opened from the panel keeps the panel open; it closes by its own rule.
        if (!token || (choiceOpenInPanel()))
            return;
        closedAt = juce::Time::getMillisecondCounter();
        closedPoint = juce::Desktop::getMousePosition();
        juce::MessageManager::callAsync (
            [this, token]
            {
                if (token)
                    close();
            });
    };
    callbacks.onClickOutside = pressedOutside;
    callbacks.onEscape = pressedOutside;

    auto made = context.popups.makePopupHost (360, 100, std::move (callbacks));
    if (made == nullptr)
        return;
    host = std::move (made);
    context.popups.watchWindowPresses();

    auto& panel = context.panelFace();
    // The panel shows what the window shows.
    panel.setAccent (context.mainFace().currentAccent());
    panel.setCustomAccentColour (context.customAccent());
    panel.showState (context.mainFace().shownState());

    if (holder == nullptr)
        holder = makeHolder();
    if (panel.getParentComponent() != holder.get())
        holder->addAndMakeVisible (panel);
    quorlin::platform::attachWindowContent (*host, *holder);
    holder->setVisible (true);

    host->hide();
    place();
    host->show (false);
    context.mainFace().setDropdownOpen (true);
}

void ChainDropdown::place()
{
    auto* main = context.window().nativeHost();
    if (host == nullptr || holder == nullptr || main == nullptr)
        return;

    const auto scale = context.window().scaleInForce();
    auto& panel = context.panelFace();
    panel.setTransform (juce::AffineTransform::scale ((float)scale));
    panel.setBounds (0, 0, panelWidth, panelHeight);

    const auto size = wholePixelSize (panelWidth, panelHeight, scale, context.window().windowScreenScale());
    holder->setSize (size.pixelWidth, size.pixelHeight);
    host->setSize (size.width, size.height);

    // Its right edge meets the strip's; just below the strip, or just above it at the screen's
    // bottom.
    double x = 0.0, y = 0.0;
    main->position (x, y);
    host->placeAt (x + std::round ((context.mainFace().getWidth() - panelWidth) * scale),
                   y + std::round (stripHeight * scale) + 4.0, y - 4.0);
}

void ChainDropdown::close()
{
    if (host == nullptr)
        return;

    closedJustNow = true;

    if (choiceOpenInPanel())
        context.popups.closePopups();

    if (holder != nullptr)
        if (auto* parent = holder->getParentComponent())
            parent->removeChildComponent (holder.get());
    host->hide();
    host.reset();
    context.mainFace().setDropdownOpen (false);

    if (focusMovedIn)
    {
        focusMovedIn = false;
        context.panelFace().clearZoneFocus();
        context.mainFace().focusZoneNamed ("chain");
    }
}

void ChainDropdown::keepPlaced()
{
    if (host == nullptr)
        return;
    if (context.window().strip())
        place();
    else
        close();
}

void ChainDropdown::toggle (bool fromFace)
{
    if (host != nullptr)
        close();
    else if (!closedJustNow)
    {
        open();
        if (host != nullptr && fromFace && context.mainFace().showsKeyboardFocus())
        {
            focusMovedIn = true;
            context.panelFace().focusEdgeZone (false);
        }
    }

    closedJustNow = false;
}

bool ChainDropdown::key (quorlin::platform::TolvenKey key, bool shift)
{
    using quorlin::platform::TolvenKey;
    if (host == nullptr)
        return false;

    auto& main = context.mainFace();
    auto& panel = context.panelFace();
    if (key == TolvenKey::escape)
    {
        close();
        closedJustNow = false;
        return true;
    }

    if (!focusMovedIn)
    {
        if (key != TolvenKey::tab || shift || main.currentZoneKey() != "chain")
            return false;
        focusMovedIn = true;
        panel.focusEdgeZone (false);
        return true;
    }

    if (key == TolvenKey::tab && panel.isFocusAtEdge (!shift))
    {
        focusMovedIn = false;
        panel.clearZoneFocus();
        main.focusZoneNamed ("chain");
        if (!shift)
            main.keyPressed (keyPressOf (key, false));
        return true;
    }

    // Taken or not, the key stays with the drop-down: the main face's focus is elsewhere.
    panel.keyPressed (keyPressOf (key, shift));
    return true;
}

} // namespace quorlin::tolven::ui
