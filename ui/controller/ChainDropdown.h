#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/TolvenWindowHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::ui
{

class ControllerPopups;
class ControllerWindow;
class TolvenFace;

/** The chain drop-down: while the window is folded to its strip, the open chain in a face of its
    own (the panel face, which the controller makes and wires), in a pop-up window under (or
    above) the strip. The strip's chain zone toggles it; the click that closed it by a press
    outside doesn't open it again. Owned by the controller; message thread. */
class ChainDropdown
{
public:
    /** What the drop-down reaches beyond its own state; all outlive it. */
    struct Context
    {
        std::function<ControllerWindow&()> window;
        std::function<TolvenFace&()> mainFace;
        std::function<TolvenFace&()> panelFace;
        std::function<juce::Colour()> customAccent;
        ControllerPopups& popups;
    };

    explicit ChainDropdown (Context context);
    ~ChainDropdown();

    void open();
    void close();
    /** While open: placed again under the strip, or closed once the window is no strip. */
    void keepPlaced();
    /** The chain zone's click (fromFace: by the keyboard's focus too, which then moves in). */
    void toggle (bool fromFace);
    /** A key of the main window while open: Escape closes it, Tab from the "chain" zone moves the
        focus into its face and out past that face's last zone (Shift: its first); every other
        key goes to its face while the focus is there. False for a key the main face takes. */
    bool key (quorlin::platform::TolvenKey key, bool shift);
    bool isOpen() const noexcept { return host != nullptr; }
    quorlin::platform::TolvenWindowHost* windowHost() const noexcept { return host.get(); }
    /** A press in the main window: the close it ended is forgotten unless it is the closing press. */
    void notePress (juce::Point<int> screenPoint, juce::uint32 now);

private:
    void place();
    bool choiceOpenInPanel() const;

    Context context;
    // The holder of the panel face in its window, and its window while open.
    std::unique_ptr<juce::Component> holder;
    std::unique_ptr<quorlin::platform::TolvenWindowHost> host;
    bool closedJustNow = false, focusMovedIn = false;
    juce::uint32 closedAt = 0;
    juce::Point<int> closedPoint;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ChainDropdown)
};

} // namespace quorlin::tolven::ui
