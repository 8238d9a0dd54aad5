// window_helper <title> <visible|hidden> [<title> <visible|hidden> ...]: shows top-level
// windows that name this process, as a program of another vendor would, prints "ready" once
// the display has them, then waits to be ended. It takes no events: a stopped helper looks
// exactly like a running one to the display.
// window_helper --pings <title>: one visible window that offers _NET_WM_PING and answers each
// ping as a toolkit does ("answered a ping" the first time), until SIGUSR1 stops its event
// loop: it then prints "stopped answering" and goes on running without reading its events.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace
{
volatile std::sig_atomic_t stopAnswering = 0;

int answerPings (Display* display, const char* title)
{
    const Atom protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom (display, "_NET_WM_PING", False);
    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom (display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom (display, "UTF8_STRING", False);
    const long pid = ::getpid();
    const Window root = DefaultRootWindow (display);

    const Window window = XCreateSimpleWindow (display, root, 40, 40, 200, 100, 0, 0, 0);
    XChangeProperty (display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&pid), 1);
    XChangeProperty (display, window, nameAtom, utf8, 8, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (title), (int)std::strlen (title));
    Atom offered = ping;
    XSetWMProtocols (display, window, &offered, 1);
    XMapWindow (display, window);
    XSync (display, False);

    std::signal (SIGUSR1, [] (int) { stopAnswering = 1; });
    std::printf ("ready\n");
    std::fflush (stdout);
    bool answered = false;

    while (stopAnswering == 0)
    {
        pollfd wait{ConnectionNumber (display), POLLIN, 0};
        ::poll (&wait, 1, 50);

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            // The answer goes back to the root, where the window manager hears it.
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                (Atom)event.xclient.data.l[0] == ping)
            {
                event.xclient.window = root;
                XSendEvent (display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
                XFlush (display);

                if (!std::exchange (answered, true))
                {
                    std::printf ("answered a ping\n");
                    std::fflush (stdout);
                }
            }
        }
    }

    std::printf ("stopped answering\n");
    std::fflush (stdout);

    for (;;)
        ::pause();
}
} // namespace

int main (int argc, char** argv)
{
    Display* display = XOpenDisplay (nullptr);

    if (display != nullptr && argc == 3 && std::strcmp (argv[1], "--pings") == 0)
        return answerPings (display, argv[2]);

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
