/*
 * Walks the X window tree from the root window and collects an entry for each window found that
 * carries a usable process id. Children of the root are tried first; only below a child that gives
 * no such id does the walk go one level deeper. The helpers copy what Xlib returns into plain
 * values and free Xlib's memory themselves. The error handler is swapped under a mutex for the
 * whole walk, so calls from several threads take turns.
 */
#include "app/platform/TopLevelWindows.h"
#include "app/base/Utf8Text.h"

#include <mutex>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quorlin::platform
{
namespace
{
    constexpr int longestTitle = 511;

    // Xlib's error handler is one for the whole process: a window that goes while it is being
    // read must not end the program, and JUCE's own handler is put back after.
    std::mutex handlerLock;

    // Xlib ignores the returned value. The failed call still reports through its own result, so a
    // vanished window just yields false, an empty title or an empty list.
    int ignoreErrors (Display*, XErrorEvent*)
    {
        return 0;
    }

    struct Connection
    {
        Connection() : display (XOpenDisplay (nullptr)) {}
        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Display* display;
    };

    // Reads one number from a property; value stays untouched on false. A property of another type
    // also comes back as Success, but with a count of 0, hence the check of count. Xlib hands
    // format 32 items over as long, 8 bytes each on 64-bit Linux, so the data must not be read as
    // int.
    bool cardinalOf (Display* display, Window window, Atom property, long& value)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                &data) != Success ||
            data == nullptr)
            return false;

        const bool found = format == 32 && count == 1;

        if (found)
            value = *reinterpret_cast<long*> (data);

        XFree (data);
        return found;
    }

    // The request length counts 4-byte units: (511 * 4 + 3) / 4 = 511 units, or 2044 bytes. Plain
    // ASCII could fill that with 2044 characters, so the final substring is still needed.
    juce::String titleOf (Display* display, Window window, Atom netWmName, Atom utf8)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        juce::String title;

        // Four bytes per character at most: enough for the longest title kept.
        if (XGetWindowProperty (display, window, netWmName, 0, (longestTitle * 4 + 3) / 4, False, utf8, &type, &format,
                                &count, &after, &data) == Success &&
            data != nullptr)
        {
            if (format == 8)
                title = quorlin::tolven::textOfUtf8Bytes (data, (size_t)count);

            XFree (data);
        }

        // Reached when the UTF-8 property is missing, empty or of another type; the older WM_NAME
        // is tried then.
        if (title.isEmpty())
        {
            char* name = nullptr;

            if (XFetchName (display, window, &name) != 0 && name != nullptr)
            {
                title = quorlin::tolven::textOfUtf8Bytes (name);
                XFree (name);
            }
        }

        return title.substring (0, longestTitle);
    }

    std::vector<Window> childrenOf (Display* display, Window window)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> list;

        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            list.assign (children, children + count);
            XFree (children);
        }

        return list;
    }
} // namespace

std::vector<TopLevelWindow> topLevelWindows()
{
    std::vector<TopLevelWindow> windows;
    Connection connection;

    if (connection.display == nullptr)
        return windows;

    auto* display = connection.display;
    // Declared after connection, so the mutex is released before the display closes.
    const std::lock_guard<std::mutex> lock (handlerLock);
    const auto previous = XSetErrorHandler (ignoreErrors);

    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    const Atom netWmName = XInternAtom (display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom (display, "UTF8_STRING", False);

    // False means the window names no process, which sends the caller on to its children; true
    // ends the search in that branch.
    const auto add = [&] (Window window)
    {
        long pid = 0;

        if (!cardinalOf (display, window, pidAtom, pid) || pid <= 0)
            return false;

        TopLevelWindow entry;
        entry.id = window;
        entry.pid = (int)pid;

        XWindowAttributes attributes{};

        // IsViewable needs every ancestor mapped too, so a mapped window inside an unmapped frame
        // counts as hidden.
        if (XGetWindowAttributes (display, window, &attributes) != 0)
            entry.visible = attributes.map_state == IsViewable;

        Window owner = 0;
        entry.ownedByAnother = XGetTransientForHint (display, window, &owner) != 0 && owner != 0;
        entry.title = titleOf (display, window, netWmName, utf8);
        windows.push_back (std::move (entry));
        return true;
    };

    // A window manager puts each program's window inside a frame of its own: look one level
    // down for windows that don't name a process themselves.
    for (const auto child : childrenOf (display, DefaultRootWindow (display)))
        if (!add (child))
            for (const auto inner : childrenOf (display, child))
                add (inner);

    // Waits until the server has answered everything sent, so late errors still meet ignoreErrors
    // and not the handler put back next.
    XSync (display, False);
    XSetErrorHandler (previous);
    return windows;
}

} // namespace quorlin::platform
