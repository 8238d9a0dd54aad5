#pragma once

#include "app/platform/TolvenMenuItem.h"

#include <functional>
#include <vector>

namespace quorlin::platform
{

/** What a mouse callback reports. */
enum class TolvenMouse : int
{
    move = 0, // no button held
    down = 1,
    drag = 2, // moved with a button held
    up = 3,
    exit = 4
};

/** The keys a plain window hands to its owner. */
enum class TolvenKey : int
{
    tab = 0,
    returnKey = 1,
    space = 2,
    escape = 3,
    left = 4,
    right = 5,
    up = 6,
    down = 7,
    home = 8,
    end = 9,
    f10 = 10,
    other = 11, // any other key, and H or M with Ctrl or Alt held
    h = 12,     // H without Ctrl or Alt
    m = 13,     // M without Ctrl or Alt
    quit = 14,  // Ctrl+Q
    contextMenu = 15
};

/** The window's kind and size as the host reads it back. */
struct TolvenWindowState
{
    bool visible = false;
    bool nonActivating = false;
    bool floating = false;
    bool takesKeyboard = false;
    bool takesFocus = false;
    double width = 0.0; // device-independent pixels
    double height = 0.0;
};

/** One borderless native window that the program places, sizes and hides itself, and whose
    input comes to its owner through callbacks. Made by the platform layer, owned by the
    controller (or the self-check); every call, and every callback, is on the message
    thread. Positions are device-independent pixels, relative to the window's top-left in
    callbacks. */
class TolvenWindowHost
{
public:
    /** Everything that happens to the window. Each member may be empty, and is then skipped. */
    struct Callbacks
    {
        std::function<void (TolvenMouse kind, float x, float y, bool secondary)> onMouse;
        std::function<bool (float x, float y)> isDragArea; // true where a left press drags the window
        std::function<void()> onClose;
        std::function<void (bool shown)> onShownChanged;
        std::function<void()> onMoved;
        std::function<void (float pixels)> onWheel;
        std::function<void()> onClickOutside;
        std::function<void()> onEscape;
        std::function<bool (TolvenKey key, bool shift)> onKey; // true when the key was taken
    };

    virtual ~TolvenWindowHost() = default;

    /** The native window, as the parent for the content component. */
    virtual void* nativeHandle() const = 0;

    virtual void show (bool activate) = 0;
    virtual void hide() = 0;

    /** Minimises the window, which show() brings back; false where the desktop keeps no
        minimised windows (no window manager), and the window stays as it was. */
    virtual bool minimise() { return false; }

    /** The window exists and is mapped. */
    virtual bool isVisible() const = 0;

    /** Whether anybody can see the window: visible, not minimised, not wholly covered, on a
        screen that is on. Computed afresh. */
    virtual bool isShown() = 0;

    virtual void moveTo (double x, double y) = 0;

    /** The top-left; while minimised, where the window comes back to. */
    virtual void position (double& x, double& y) const = 0;

    /** Centres the window in the work area of the primary screen. */
    virtual void centre() = 0;

    /** Changes the size; the top-left stays where it is. */
    virtual void setSize (double width, double height) = 0;

    virtual void cursorPosition (double& x, double& y) const = 0;

    /** Puts the window at x (kept inside the work area) and y below; when it would pass the
        bottom of the work area, its bottom edge goes to y above instead, and the answer is
        false. */
    virtual bool placeAt (double x, double yBelow, double yAbove) = 0;

    /** A native menu at a point of the window; the chosen id (above 0) reaches the callback
        later, and nothing does when the menu is dismissed or the window went meanwhile. */
    virtual void showMenu (std::vector<TolvenMenuItem> items, float x, float y, std::function<void (int)> choice) = 0;

    virtual TolvenWindowState state() const = 0;

    virtual void squareCorners() = 0;
};

} // namespace quorlin::platform
