/*
 * Plays the system tray over an X connection of its own. The constructor makes the tray window and
 * takes the tray selection, after which icons send their dock requests to that window. Nothing is
 * answered in the background: serve() has to be called again and again to work through the queued
 * events. The other methods rely on the tray's fixed place on the screen.
 */
#include "tests/app/FakeTrayHost.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace quorlin::tolven::test
{
namespace
{
    constexpr int trayX = 40, trayY = 40, iconEdge = 24;
    constexpr long requestDock = 0;
} // namespace

struct FakeTrayHost::Connection
{
    Display* display = nullptr;
    Window tray = 0;
    // Zero until a dock request came; a later request replaces it.
    Window icon = 0;
    Atom opcode = 0;
};

FakeTrayHost::FakeTrayHost() : connection (std::make_unique<Connection>())
{
    auto& c = *connection;
    c.display = XOpenDisplay (nullptr);

    if (c.display == nullptr)
        return;

    const int screen = DefaultScreen (c.display);
    const auto root = RootWindow (c.display, screen);
    XSetWindowAttributes attributes{};
    // Keeps a window manager from placing the window elsewhere, which would make iconCentre()
    // wrong.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel (c.display, screen);
    c.tray = XCreateWindow (c.display, root, trayX, trayY, 4 * iconEdge, iconEdge, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    // As a tray's embedder does: the icon's own moves and maps come to the tray as requests.
    XSelectInput (c.display, c.tray, SubstructureRedirectMask | SubstructureNotifyMask);
    XMapRaised (c.display, c.tray);

    const auto selection = XInternAtom (c.display, ("_NET_SYSTEM_TRAY_S" + std::to_string (screen)).c_str(), False);
    c.opcode = XInternAtom (c.display, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSetSelectionOwner (c.display, selection, c.tray, CurrentTime);
    XSync (c.display, False);

    // Asks the server who owns the selection now; a tray without it counts as not serving.
    if (XGetSelectionOwner (c.display, selection) != c.tray)
        c.tray = 0;
}

// Closing the connection also destroys the tray window and gives up the selection.
FakeTrayHost::~FakeTrayHost()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool FakeTrayHost::isServing() const
{
    return connection->display != nullptr && connection->tray != 0;
}

bool FakeTrayHost::serve()
{
    auto& c = *connection;

    if (!isServing())
        return false;

    // Takes only what has already arrived, so the call never waits for an icon.
    while (XPending (c.display) > 0)
    {
        XEvent event{};
        XNextEvent (c.display, &event);

        if (event.type == ConfigureRequest && event.xconfigurerequest.window == c.icon)
        {
            // The tray keeps its slot: the icon stays at its place and size.
            XMoveResizeWindow (c.display, c.icon, 0, 0, iconEdge, iconEdge);
            XSync (c.display, False);
            continue;
        }

        // The tray's redirect holds the icon's own map request back, so the icon stays hidden
        // unless the tray maps it.
        if (event.type == MapRequest && event.xmaprequest.window == c.icon)
        {
            XMapRaised (c.display, c.icon);
            XSync (c.display, False);
            continue;
        }

        // In a tray message the second value is the request and the third the icon's window.
        if (event.type != ClientMessage || event.xclient.message_type != c.opcode ||
            event.xclient.data.l[1] != requestDock)
            continue;

        c.icon = (Window)event.xclient.data.l[2];
        // As an embedder does, so the icon outlives the tray and goes back to the root.
        XAddToSaveSet (c.display, c.icon);
        XReparentWindow (c.display, c.icon, c.tray, 0, 0);
        XResizeWindow (c.display, c.icon, iconEdge, iconEdge);
        XMapRaised (c.display, c.icon);
        XSync (c.display, False);
    }

    // Stays true on later calls, even when no new event came.
    return c.icon != 0;
}

// Computed from the constants, docked or not: 40 + 24 / 2 = 52 both ways.
juce::Point<int> FakeTrayHost::iconCentre() const
{
    return {trayX + iconEdge / 2, trayY + iconEdge / 2};
}

void FakeTrayHost::movePointerTo (juce::Point<int> screenPoint)
{
    auto& c = *connection;

    if (c.display == nullptr)
        return;

    XWarpPointer (c.display, None, RootWindow (c.display, DefaultScreen (c.display)), 0, 0, 0, 0, screenPoint.x,
                  screenPoint.y);
    // Returns only once the server has handled the move.
    XSync (c.display, False);
}

} // namespace quorlin::tolven::test
