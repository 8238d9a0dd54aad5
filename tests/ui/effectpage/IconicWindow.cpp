#include "tests/ui/effectpage/IconicWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace quorlin::tolven::test
{
namespace
{
    // JUCE looks the state's atom up once, when it first opens the display, and only if it exists
    // then; no window manager made it under Xvfb, so the program's start makes it here. The
    // connection stays open for the program's life, so the server keeps the atom.
    Display* const ownDisplay = []
    {
        auto* display = XOpenDisplay (nullptr);
        if (display != nullptr)
        {
            XInternAtom (display, "WM_STATE", False);
            XSync (display, False);
        }
        return display;
    }();
} // namespace

bool setIconicState (void* nativeWindow, bool iconic)
{
    if (ownDisplay == nullptr || nativeWindow == nullptr)
        return false;
    // The state a window manager writes: the state, then the icon window (none).
    const auto state = XInternAtom (ownDisplay, "WM_STATE", False);
    const long data[2] = {iconic ? IconicState : NormalState, 0};
    XChangeProperty (ownDisplay, (Window)(std::uintptr_t)nativeWindow, state, state, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (data), 2);
    XSync (ownDisplay, False);
    return true;
}

} // namespace quorlin::tolven::test
