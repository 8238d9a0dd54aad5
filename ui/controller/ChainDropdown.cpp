// The chain drop-down: while the window is folded to its strip, the open chain in a face of its
// own, in a pop-up window under (or above) the strip. The strip's chain zone toggles it; the
// click that closed it by a press outside doesn't open it again.

#include "app/platform/WinTolvenWindowHost.h"
#include "ui/TolvenController.h"
#include "ui/controller/WindowLayout.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int panelWidth = 404, panelHeight = 383;
    constexpr double stripHeight = 50.0;
} // namespace

TolvenFace& TolvenController::chainPanelFace()
{
    if (dropDownFace == nullptr)
    {
        dropDownFace = std::make_unique<TolvenFace>();
        wireFace (*dropDownFace, true);
        dropDownFace->setPanelMode (true);
    }
    return *dropDownFace;
}

bool TolvenController::chainDropdownOpen() const noexcept
{
    return dropDownHost != nullptr;
}

void TolvenController::openChainDropdown()
{
    auto* main = window->nativeHost();
    if (!window->strip() || main == nullptr || !main->isVisible() || dropDownHost != nullptr)
        return;

    quorlin::platform::TolvenWindowHost::Callbacks callbacks;
    // The holder is a child of the host's window and takes the pointer and the wheel itself.
    callbacks.onMouse = [] (quorlin::platform::TolvenMouse, float, float, bool) {};
    callbacks.isDragArea = [] (float, float) { return false; };
    const auto pressedOutside = [this, token = alive.watch()]
    {
        // A choice opened from the panel keeps the panel open; it closes by its own rule.
        if (!token || (choicesOpen() && choicesAnchor.has_value() && choicesAnchor->inSecondFace))
            return;
        dropDownClosedAt = juce::Time::getMillisecondCounter();
        dropDownClosedPoint = juce::Desktop::getMousePosition();
        juce::MessageManager::callAsync (
            [this, token]
            {
                if (token)
                    closeChainDropdown();
            });
    };
    callbacks.onClickOutside = pressedOutside;
    callbacks.onEscape = pressedOutside;

    auto made = makePopupHost (360, 100, std::move (callbacks));
    if (made == nullptr)
        return;
    dropDownHost = std::move (made);
    watchWindowPresses();

    auto& panel = chainPanelFace();
    // The panel shows what the window shows.
    panel.setAccent (face->currentAccent());
    panel.setCustomAccentColour (customAccentColour());
    panel.showState (face->shownState());

    if (dropDownHolder == nullptr)
        dropDownHolder = makeHolder();
    if (panel.getParentComponent() != dropDownHolder.get())
        dropDownHolder->addAndMakeVisible (panel);
    quorlin::platform::attachWindowContent (*dropDownHost, *dropDownHolder);
    dropDownHolder->setVisible (true);

    dropDownHost->hide();
    placeChainPanel();
    dropDownHost->show (false);
    face->setDropdownOpen (true);
}

void TolvenController::placeChainPanel()
{
    auto* main = window->nativeHost();
    if (dropDownHost == nullptr || dropDownHolder == nullptr || main == nullptr)
        return;

    const auto scale = window->scaleInForce();
    auto& panel = chainPanelFace();
    panel.setTransform (juce::AffineTransform::scale ((float)scale));
    panel.setBounds (0, 0, panelWidth, panelHeight);

    const auto size = wholePixelSize (panelWidth, panelHeight, scale, window->windowScreenScale());
    dropDownHolder->setSize (size.pixelWidth, size.pixelHeight);
    dropDownHost->setSize (size.width, size.height);

    // Its right edge meets the strip's; just below the strip, or just above it at the screen's
    // bottom.
    double x = 0.0, y = 0.0;
    main->position (x, y);
    dropDownHost->placeAt (x + std::round ((face->getWidth() - panelWidth) * scale),
                           y + std::round (stripHeight * scale) + 4.0, y - 4.0);
}

void TolvenController::closeChainDropdown()
{
    if (dropDownHost == nullptr)
        return;

    dropDownClosedJustNow = true;

    if (choicesOpen() && choicesAnchor.has_value() && choicesAnchor->inSecondFace)
        closePopups();

    if (dropDownHolder != nullptr)
        if (auto* parent = dropDownHolder->getParentComponent())
            parent->removeChildComponent (dropDownHolder.get());
    dropDownHost->hide();
    dropDownHost.reset();
    face->setDropdownOpen (false);

    if (focusMovedIn)
    {
        focusMovedIn = false;
        chainPanelFace().clearZoneFocus();
        face->focusZoneNamed ("chain");
    }
}

void TolvenController::toggleChainDropdown (bool fromFace)
{
    if (dropDownHost != nullptr)
        closeChainDropdown();
    else if (!dropDownClosedJustNow)
    {
        openChainDropdown();
        if (dropDownHost != nullptr && fromFace && face->showsKeyboardFocus())
        {
            focusMovedIn = true;
            chainPanelFace().focusEdgeZone (false);
        }
    }

    dropDownClosedJustNow = false;
}

} // namespace quorlin::tolven::ui
