// window_helper <title> <visible|hidden> [<title> <visible|hidden> ...]: shows top-level
// windows that name this process, as a program of another vendor would, prints "ready" once
// the display has them, then waits to be ended. It takes no events: a stopped helper looks
// exactly like a running one to the display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main (int argc, char** argv)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr || argc < 3 || argc % 2 == 0)
        return 2;

    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom (display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom (display, "UTF8_STRING", False);
    const long pid = ::getpid();

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const Window window =
            XCreateSimpleWindow (display, DefaultRootWindow (display), 10 * i, 10 * i, 200, 100, 0, 0, 0);
        XChangeProperty (display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&pid), 1);
        XChangeProperty (display, window, nameAtom, utf8, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (argv[i]), (int)std::strlen (argv[i]));

        if (std::strcmp (argv[i + 1], "visible") == 0)
            XMapWindow (display, window);
    }

    XSync (display, False);
    std::printf ("ready\n");
    std::fflush (stdout);

    for (;;)
        ::pause();
}
