#include "tests/support/XServerClient.h"

#include <X11/Xlib.h>

#include <initializer_list>
#include <string>

namespace quorlin::tolven::test
{

namespace
{
    // A bare X server has no window manager, and so no one has named the window-manager protocol
    // atoms; a toolkit that only looks them up then never hears a close. Named here before the
    // program's first window, as a window manager does when it starts.
    const bool protocolAtomsNamed = []
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
            XInternAtom (display, name, False);

        XCloseDisplay (display);
        return true;
    }();
} // namespace

bool sendWindowManagerClose (unsigned long windowId)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)windowId;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, (Window)windowId, False, NoEventMask, &event);
    XFlush (display);
    XCloseDisplay (display);
    return true;
}

TraySelectionHolder::TraySelectionHolder()
{
    auto* x = XOpenDisplay (nullptr);
    if (x == nullptr)
        return;

    display = x;
    const auto screen = DefaultScreen (x);
    window = XCreateSimpleWindow (x, RootWindow (x, screen), 0, 0, 1, 1, 0, 0, 0);
    const auto name = "_NET_SYSTEM_TRAY_S" + std::to_string (screen);
    XSetSelectionOwner (x, XInternAtom (x, name.c_str(), False), window, CurrentTime);
    XSync (x, False);
}

TraySelectionHolder::~TraySelectionHolder()
{
    if (display == nullptr)
        return;

    auto* x = static_cast<Display*> (display);
    XDestroyWindow (x, window);
    XCloseDisplay (x);
}

} // namespace quorlin::tolven::test
