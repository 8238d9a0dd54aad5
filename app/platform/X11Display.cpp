#include "app/platform/X11Display.h"

#include "app/platform/XSettings.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/dpms.h>

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <dlfcn.h>
#include <map>
#include <utility>

// JUCE's own connection to the display, which its public headers don't name.
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace quorlin::platform
{
namespace
{
    template <typename Function>
    bool load (void* library, const char* name, Function*& function)
    {
        function = library != nullptr ? reinterpret_cast<Function*> (::dlsym (library, name)) : nullptr;
        return function != nullptr;
    }

    int ignoreErrors (Display*, XErrorEvent*)
    {
        return 0;
    }

    // What a JUCE application installs for itself: an X protocol error (JUCE's own windows
    // raise some on a display without a window manager) is no reason to end the program.
    int logAndGoOn (Display*, XErrorEvent* error)
    {
        static bool logged = false;

        if (!std::exchange (logged, true))
            juce::Logger::writeToLog ("TOLVEN: an X request failed (error " + juce::String ((int)error->error_code) +
                                      ", request " + juce::String ((int)error->request_code) +
                                      "); such errors are left without effect");
        return 0;
    }

    /** The display connection and the X functions, loaded the way JUCE loads them, so the
        program starts where no X libraries are installed. */
    class Connection
    {
    public:
        static Connection& get()
        {
            static Connection connection;
            return connection;
        }

        Display* display = nullptr;
        ::Window root = 0;
        int screen = 0;

        decltype (::XQueryTree)* queryTree = nullptr;
        decltype (::XFree)* free = nullptr;
        decltype (::XGetWindowAttributes)* getWindowAttributes = nullptr;
        decltype (::XInternAtom)* internAtom = nullptr;
        decltype (::XGetSelectionOwner)* getSelectionOwner = nullptr;
        decltype (::XGetWindowProperty)* getWindowProperty = nullptr;
        decltype (::XSelectInput)* selectInput = nullptr;
        decltype (::XPending)* pending = nullptr;
        decltype (::XNextEvent)* nextEvent = nullptr;
        decltype (::XEventsQueued)* eventsQueued = nullptr;
        decltype (::XFlush)* flush = nullptr;
        decltype (::XSync)* sync = nullptr;
        decltype (::XQueryPointer)* queryPointer = nullptr;
        decltype (::XGetEventData)* getEventData = nullptr;
        decltype (::XFreeEventData)* freeEventData = nullptr;
        decltype (::XQueryExtension)* queryExtension = nullptr;
        decltype (::XSetErrorHandler)* setErrorHandler = nullptr;
        decltype (::XRaiseWindow)* raiseWindow = nullptr;
        decltype (::XConnectionNumber)* connectionNumber = nullptr;
        decltype (::XTranslateCoordinates)* translateCoordinates = nullptr;
        decltype (::XSetWMHints)* setWMHints = nullptr;
        decltype (::XChangeProperty)* changeProperty = nullptr;
        decltype (::XLookupKeysym)* lookupKeysym = nullptr;
        decltype (::XGrabServer)* grabServer = nullptr;
        decltype (::XUngrabServer)* ungrabServer = nullptr;
        decltype (::XOpenDisplay)* openDisplay = nullptr;
        int attemptsLeft = 3;
        decltype (::XDefaultScreen)* defaultScreen = nullptr;
        decltype (::XRootWindow)* rootWindow = nullptr;

        decltype (::DPMSQueryExtension)* dpmsQueryExtension = nullptr;
        decltype (::DPMSCapable)* dpmsCapable = nullptr;
        decltype (::DPMSInfo)* dpmsInfo = nullptr;
        bool hasDpms = false;

        decltype (::XIQueryVersion)* xiQueryVersion = nullptr;
        decltype (::XISelectEvents)* xiSelectEvents = nullptr;
        int xiOpcode = -1;

        std::function<void()> windowsChanged;
        std::function<void (juce::Point<int>)> pressed;
        std::map<::Window, std::function<void (juce::ModifierKeys)>> contextMenuKey;
        std::function<void()> settingsChanged;
        ::Window settingsWindow = 0;
        bool fdRegistered = false;
        bool dispatchPosted = false;

        /** Errors of requests about windows that went meanwhile are expected; they are
            dropped instead of ending the process, as Xlib's own handler would. */
        struct ErrorTrap
        {
            explicit ErrorTrap (Connection& c) : connection (c), previous (c.setErrorHandler (ignoreErrors)) {}

            ~ErrorTrap()
            {
                connection.sync (connection.display, False);
                connection.setErrorHandler (previous);
                connection.dispatchLater();
            }

            Connection& connection;
            XErrorHandler previous;
        };

        ::Window topLevelOf (::Window window)
        {
            for (;;)
            {
                ::Window rootReturn = 0, parent = 0, *children = nullptr;
                unsigned int count = 0;

                if (queryTree (display, window, &rootReturn, &parent, &children, &count) == 0)
                    return 0;

                if (children != nullptr)
                    free (children);

                if (parent == 0 || parent == rootReturn)
                    return window;

                window = parent;
            }
        }

        /** Events read into Xlib's queue by a reply leave the socket quiet, so they are
            handled from the message queue instead of waiting for the next event. */
        void dispatchLater()
        {
            if (!fdRegistered || dispatchPosted || eventsQueued (display, QueuedAlready) == 0)
                return;

            dispatchPosted = true;
            juce::MessageManager::callAsync (
                [this]
                {
                    dispatchPosted = false;
                    dispatch();
                });
        }

        void dispatch()
        {
            bool changed = false, settingsMoved = false;
            std::vector<juce::Point<int>> presses;
            std::vector<std::pair<::Window, juce::ModifierKeys>> menuKeys;

            while (pending (display) > 0)
            {
                XEvent event;
                nextEvent (display, &event);

                if (event.type == GenericEvent && event.xcookie.extension == xiOpcode &&
                    getEventData (display, &event.xcookie))
                {
                    if (event.xcookie.evtype == XI_RawButtonPress)
                    {
                        const auto* raw = static_cast<const XIRawEvent*> (event.xcookie.data);

                        // Buttons 4 to 7 are the wheel; only left and right presses count.
                        if (raw->detail == 1 || raw->detail == 3)
                            presses.push_back (pointer());
                    }

                    freeEventData (display, &event.xcookie);
                    continue;
                }

                if (settingsChanged != nullptr && takeSettingsEvent (event))
                {
                    settingsMoved = true;
                    continue;
                }

                if (event.type == KeyPress && lookupKeysym (&event.xkey, 0) == XK_Menu)
                {
                    int modifiers = 0;
                    modifiers |= (event.xkey.state & ShiftMask) != 0 ? juce::ModifierKeys::shiftModifier : 0;
                    modifiers |= (event.xkey.state & ControlMask) != 0 ? juce::ModifierKeys::ctrlModifier : 0;
                    modifiers |= (event.xkey.state & Mod1Mask) != 0 ? juce::ModifierKeys::altModifier : 0;
                    menuKeys.emplace_back (event.xkey.window, juce::ModifierKeys (modifiers));
                    continue;
                }

                switch (event.type)
                {
                case ConfigureNotify:
                case MapNotify:
                case UnmapNotify:
                case CirculateNotify:
                case ReparentNotify:
                case DestroyNotify:
                case PropertyNotify:
                    changed = true;
                    break;
                default:
                    break;
                }
            }

            if (pressed)
                for (const auto& point : presses)
                    if (pressed)
                        pressed (point);

            // A callback may stop the watch of its own window or of others.
            for (const auto& [window, modifiers] : menuKeys)
                if (const auto found = contextMenuKey.find (window); found != contextMenuKey.end())
                    if (const auto call = found->second)
                        call (modifiers);

            if (changed && windowsChanged)
                windowsChanged();

            if (settingsMoved)
                if (const auto call = settingsChanged)
                    call();
        }

        Atom atom (const char* name) { return internAtom (display, name, False); }

        Atom settingsSelection() { return atom (("_XSETTINGS_S" + std::to_string (screen)).c_str()); }

        /** The root's events this connection takes: the screen watch's, and a new settings
            manager's announcement, which comes as a structure event of the root. */
        void selectRootEvents()
        {
            long mask = NoEventMask;

            if (windowsChanged != nullptr)
                mask |= SubstructureNotifyMask | PropertyChangeMask;

            if (settingsChanged != nullptr)
                mask |= StructureNotifyMask;

            selectInput (display, root, mask);
        }

        /** Follows the settings manager's window, or none; the server is held still meanwhile,
            so a manager can't change between the look-up and the selection. */
        void followSettingsWindow()
        {
            grabServer (display);
            const auto owner = settingsChanged != nullptr ? getSelectionOwner (display, settingsSelection()) : None;

            if (owner != settingsWindow && settingsWindow != 0)
                selectInput (display, settingsWindow, NoEventMask);

            settingsWindow = owner;

            if (owner != None)
                selectInput (display, owner, StructureNotifyMask | PropertyChangeMask);

            ungrabServer (display);
        }

        /** Whether the event is one of the settings: the manager's window changed or went, or a
            manager announced itself. */
        bool takeSettingsEvent (const XEvent& event)
        {
            if (settingsWindow != 0 && event.xany.window == settingsWindow)
            {
                if (event.type == DestroyNotify)
                    settingsWindow = 0;

                return event.type == PropertyNotify || event.type == DestroyNotify;
            }

            if (event.type == ClientMessage && event.xclient.window == root &&
                event.xclient.message_type == atom ("MANAGER") && event.xclient.format == 32 &&
                (Atom)event.xclient.data.l[1] == settingsSelection())
            {
                const ErrorTrap trap (*this);
                followSettingsWindow();
                return true;
            }

            return false;
        }

        void dispatchFromNowOn()
        {
            if (fdRegistered)
                return;

            fdRegistered = true;
            juce::LinuxEventLoop::registerFdCallback (connectionNumber (display),
                                                      [] (int)
                                                      {
                                                          if (auto& open = get(); open.display != nullptr)
                                                              open.dispatch();
                                                      });
        }

        juce::Point<int> pointer()
        {
            ::Window rootReturn = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;

            if (queryPointer (display, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) == 0)
                return {};

            return {rootX, rootY};
        }

    private:
        Connection()
        {
            void* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
            decltype (::XOpenDisplay)* open = nullptr;

            const bool loaded =
                load (x11, "XOpenDisplay", open) && load (x11, "XDefaultScreen", defaultScreen) &&
                load (x11, "XRootWindow", rootWindow) && load (x11, "XQueryTree", queryTree) &&
                load (x11, "XFree", free) && load (x11, "XGetWindowAttributes", getWindowAttributes) &&
                load (x11, "XInternAtom", internAtom) && load (x11, "XGetSelectionOwner", getSelectionOwner) &&
                load (x11, "XGetWindowProperty", getWindowProperty) && load (x11, "XSelectInput", selectInput) &&
                load (x11, "XPending", pending) && load (x11, "XNextEvent", nextEvent) &&
                load (x11, "XEventsQueued", eventsQueued) && load (x11, "XFlush", flush) && load (x11, "XSync", sync) &&
                load (x11, "XQueryPointer", queryPointer) && load (x11, "XGetEventData", getEventData) &&
                load (x11, "XFreeEventData", freeEventData) && load (x11, "XQueryExtension", queryExtension) &&
                load (x11, "XSetErrorHandler", setErrorHandler) && load (x11, "XRaiseWindow", raiseWindow) &&
                load (x11, "XConnectionNumber", connectionNumber) &&
                load (x11, "XTranslateCoordinates", translateCoordinates) && load (x11, "XSetWMHints", setWMHints) &&
                load (x11, "XChangeProperty", changeProperty) && load (x11, "XLookupKeysym", lookupKeysym) &&
                load (x11, "XGrabServer", grabServer) && load (x11, "XUngrabServer", ungrabServer);

            if (!loaded)
                return;

            // JUCE talks to the display from more than one thread, and this connection may be
            // the process's first.
            decltype (::XInitThreads)* initThreads = nullptr;

            if (load (x11, "XInitThreads", initThreads))
                initThreads();

            openDisplay = open;
            tryToOpen();
        }

    public:
        /** Opens the display when it isn't open yet: a display that refused the first
            connection is tried again at the next uses, a few times, as JUCE tries again itself. */
        void tryToOpen()
        {
            if (display != nullptr || openDisplay == nullptr || attemptsLeft <= 0)
                return;

            --attemptsLeft;

            if ((display = openDisplay (nullptr)) == nullptr)
                return;

            // Xlib's own handler ends the process; a program that is not a JUCE application
            // (the console commands, the tests) gets the one an application would have.
            const auto current = setErrorHandler (nullptr);
            const auto xlibDefault = setErrorHandler (current);

            if (current == xlibDefault)
                setErrorHandler (logAndGoOn);

            screen = defaultScreen (display);
            root = rootWindow (display, screen);

            void* xext = ::dlopen ("libXext.so.6", RTLD_LAZY | RTLD_LOCAL);
            int eventBase = 0, errorBase = 0;
            // Asked only when the extension is there: Xlib prints a complaint otherwise.
            hasDpms = load (xext, "DPMSQueryExtension", dpmsQueryExtension) &&
                      load (xext, "DPMSCapable", dpmsCapable) && load (xext, "DPMSInfo", dpmsInfo) &&
                      dpmsQueryExtension (display, &eventBase, &errorBase) && dpmsCapable (display);

            void* xi = ::dlopen ("libXi.so.6", RTLD_LAZY | RTLD_LOCAL);
            int opcode = 0, firstEvent = 0, firstError = 0, major = 2, minor = 2;

            if (load (xi, "XIQueryVersion", xiQueryVersion) && load (xi, "XISelectEvents", xiSelectEvents) &&
                queryExtension (display, "XInputExtension", &opcode, &firstEvent, &firstError) &&
                xiQueryVersion (display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 1)))
                xiOpcode = opcode;
        }
    };

    Connection* connection()
    {
        auto& c = Connection::get();
        c.tryToOpen();
        return c.display != nullptr ? &c : nullptr;
    }
} // namespace

bool X11Display::available()
{
    return connection() != nullptr;
}

void X11Display::nameWindowAtoms()
{
    // The connection stays open for the program's life, so a server that resets when its last
    // client goes keeps the atoms until JUCE's own connection is there too.
    if (auto* c = connection())
    {
        for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE",
                                 "WM_CHANGE_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE"})
            c->internAtom (c->display, name, False);

        c->flush (c->display);
    }
}

bool X11Display::isSameOrInside (unsigned long window, unsigned long ancestor)
{
    if (window == 0 || ancestor == 0)
        return false;

    if (window == ancestor)
        return true;

    auto* c = connection();

    if (c == nullptr)
        return false;

    const Connection::ErrorTrap trap (*c);

    for (auto current = (::Window)window;;)
    {
        ::Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (c->queryTree (c->display, current, &rootReturn, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            c->free (children);

        if (parent == ancestor)
            return true;

        if (parent == 0 || parent == rootReturn)
            return false;

        current = parent;
    }
}

juce::Point<int> X11Display::offsetWithin (unsigned long window, unsigned long ancestor)
{
    auto* c = connection();

    if (c == nullptr || window == 0 || ancestor == 0 || window == ancestor)
        return {};

    const Connection::ErrorTrap trap (*c);
    int x = 0, y = 0;
    ::Window child = 0;

    if (c->translateCoordinates (c->display, (::Window)window, (::Window)ancestor, 0, 0, &x, &y, &child) == 0)
        return {};

    return {x, y};
}

juce::Rectangle<int> X11Display::topLevelFrame (unsigned long window)
{
    auto* c = connection();

    if (c == nullptr || window == 0)
        return {};

    const Connection::ErrorTrap trap (*c);
    const auto top = c->topLevelOf ((::Window)window);
    XWindowAttributes attributes{};

    if (top == 0 || c->getWindowAttributes (c->display, top, &attributes) == 0)
        return {};

    return {attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
            attributes.height + 2 * attributes.border_width};
}

std::vector<juce::Rectangle<int>> X11Display::opaqueWindowsAbove (unsigned long window)
{
    std::vector<juce::Rectangle<int>> above;
    auto* c = connection();

    if (c == nullptr || window == 0)
        return above;

    const Connection::ErrorTrap trap (*c);
    const auto top = c->topLevelOf ((::Window)window);
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (top == 0 || c->queryTree (c->display, c->root, &rootReturn, &parent, &children, &count) == 0)
        return above;

    // The root's children come bottom first.
    bool passed = false;

    for (unsigned int i = 0; i < count; ++i)
    {
        if (!passed)
        {
            passed = children[i] == top;
            continue;
        }

        XWindowAttributes attributes{};

        if (c->getWindowAttributes (c->display, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.c_class != InputOutput || attributes.depth == 32)
            continue;

        above.push_back ({attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                          attributes.height + 2 * attributes.border_width});
    }

    if (children != nullptr)
        c->free (children);

    return above;
}

void X11Display::refuseFocus (unsigned long window)
{
    auto* c = connection();

    if (c == nullptr || window == 0)
        return;

    const Connection::ErrorTrap trap (*c);
    const auto w = (::Window)window;

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = False;
    hints.initial_state = NormalState;
    c->setWMHints (c->display, w, &hints);

    // Without WM_TAKE_FOCUS the window is one that takes no input at all.
    const Atom deleteWindow = c->internAtom (c->display, "WM_DELETE_WINDOW", False);
    c->changeProperty (c->display, w, c->internAtom (c->display, "WM_PROTOCOLS", False), XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*> (&deleteWindow), 1);

    // The counterpart of a tool window, which desktops keep from the focus and the taskbar.
    const Atom utility = c->internAtom (c->display, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    c->changeProperty (c->display, w, c->internAtom (c->display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                       PropModeReplace, reinterpret_cast<const unsigned char*> (&utility), 1);

    // JUCE gives the focus to a window on every press, at the window's user time. The server
    // refuses a focus change dated before the last one, and 1 ms after the server started is
    // before every focus change that put another window in front: the press leaves the focus
    // where it was. (0 would mean "now".)
    const long userTime = 1;
    c->changeProperty (c->display, w, c->internAtom (c->display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                       PropModeReplace, reinterpret_cast<const unsigned char*> (&userTime), 1);
}

void X11Display::watchContextMenuKey (unsigned long window, std::function<void (juce::ModifierKeys)> pressed)
{
    auto* c = connection();

    if (c == nullptr || window == 0)
        return;

    const Connection::ErrorTrap trap (*c);

    // Each client chooses its own events of a window: JUCE goes on hearing every key, this
    // connection hears them too and keeps only the Menu key.
    if (pressed != nullptr)
    {
        c->contextMenuKey[(::Window)window] = std::move (pressed);
        c->dispatchFromNowOn();
        c->selectInput (c->display, (::Window)window, KeyPressMask);
    }
    else if (c->contextMenuKey.erase ((::Window)window) != 0)
    {
        c->selectInput (c->display, (::Window)window, NoEventMask);
    }

    c->flush (c->display);
}

void X11Display::raise (unsigned long window)
{
    auto* c = connection();

    if (c == nullptr || window == 0)
        return;

    const Connection::ErrorTrap trap (*c);

    if (const auto top = c->topLevelOf ((::Window)window))
        c->raiseWindow (c->display, top);
}

bool X11Display::windowManagerRunning()
{
    auto* c = connection();

    if (c == nullptr)
        return false;

    const Connection::ErrorTrap trap (*c);
    const auto check = c->internAtom (c->display, "_NET_SUPPORTING_WM_CHECK", True);

    if (check == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = c->getWindowProperty (c->display, c->root, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                             &after, &data) == Success &&
                       type == XA_WINDOW && items == 1;

    if (data != nullptr)
        c->free (data);

    return found;
}

bool X11Display::trayHostPresent()
{
    return trayHostWindow() != 0;
}

unsigned long X11Display::trayHostWindow()
{
    auto* c = connection();

    if (c == nullptr)
        return 0;

    const Connection::ErrorTrap trap (*c);
    const auto name = "_NET_SYSTEM_TRAY_S" + std::to_string (c->screen);
    const auto selection = c->internAtom (c->display, name.c_str(), False);
    return selection != None ? (unsigned long)c->getSelectionOwner (c->display, selection) : 0;
}

bool X11Display::displayOff()
{
    auto* c = connection();

    if (c == nullptr || !c->hasDpms)
        return false;

    const Connection::ErrorTrap trap (*c);
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;

    if (c->dpmsInfo (c->display, &level, &enabled) == 0)
        return false;

    // Stand-by and suspend blank the screen as surely as off does.
    return enabled && level != DPMSModeOn;
}

bool X11Display::watchScreen (std::function<void()> windowsChanged, std::function<void (juce::Point<int>)> pressed)
{
    auto* c = connection();

    if (c == nullptr)
        return false;

    const bool watching = windowsChanged != nullptr || pressed != nullptr;
    c->windowsChanged = std::move (windowsChanged);
    c->pressed = std::move (pressed);

    const Connection::ErrorTrap trap (*c);

    if (watching)
        c->dispatchFromNowOn();

    c->selectRootEvents();

    if (c->xiOpcode >= 0)
    {
        unsigned char bits[XIMaskLen (XI_LASTEVENT)] = {};

        if (c->pressed != nullptr)
            XISetMask (bits, XI_RawButtonPress);

        XIEventMask mask{XIAllMasterDevices, (int)sizeof (bits), bits};
        c->xiSelectEvents (c->display, c->root, &mask, 1);
    }

    c->flush (c->display);
    return c->xiOpcode >= 0;
}

std::optional<int> X11Display::settingInteger (const char* name)
{
    auto* c = connection();

    if (c == nullptr || name == nullptr)
        return std::nullopt;

    const Connection::ErrorTrap trap (*c);
    const auto owner = c->getSelectionOwner (c->display, c->settingsSelection());

    if (owner == None)
        return std::nullopt;

    // A settings list is a few kilobytes; one that doesn't end within a mebibyte is not read.
    constexpr long longsAtMost = 1 << 18;
    const auto property = c->atom ("_XSETTINGS_SETTINGS");
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<int> value;

    // The manager may go at any moment: the trap takes the error of a window gone.
    if (c->getWindowProperty (c->display, owner, property, 0, longsAtMost, False, property, &type, &format, &items,
                              &after, &data) == Success &&
        type == property && format == 8 && after == 0)
        value = xsettingsInteger (data, (std::size_t)items, name);

    if (data != nullptr)
        c->free (data);

    return value;
}

void X11Display::watchSettings (std::function<void()> changed)
{
    auto* c = connection();

    if (c == nullptr)
        return;

    const Connection::ErrorTrap trap (*c);
    c->settingsChanged = std::move (changed);

    if (c->settingsChanged != nullptr)
        c->dispatchFromNowOn();

    c->selectRootEvents();
    c->followSettingsWindow();
    c->flush (c->display);
}

void X11Display::handOnWaitingEvents()
{
    auto* c = connection();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* juceDisplay = system != nullptr ? system->getDisplay() : nullptr;

    if (c == nullptr || juceDisplay == nullptr)
        return;

    // Only what is already in Xlib's queue: counting it asks nothing of the server.
    if (c->eventsQueued (juceDisplay, QueuedAlready) > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (c->connectionNumber (juceDisplay));
}

} // namespace quorlin::platform
