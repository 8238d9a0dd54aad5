/*
 * Acts on an X display as a second client beside the program under test: it puts up windows, hosts
 * a tray, sends input through XTest and reads the screen back, while the free functions find and
 * scroll the program's window with command-line tools. State holds the one connection and the
 * windows made over it. runOnDisplay runs its body only once that connection is open, which the
 * drawing, input and grabbing methods take for granted. Methods that change the screen end in
 * XSync, so the server has handled their requests when they return.
 */
#include "tests/app/OnScreenDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <iostream>
#include <vector>

namespace quorlin::tolven::test
{

// Keeps Xlib's types and macros out of the header, which passes windows as unsigned long instead.
struct OnScreenDisplay::State
{
    Display* display = nullptr;
    ::Window root = 0;
    int screenNumber = 0;
    ::Window tray = 0;
    Atom trayOpcode = None;
    int iconSize = 24;
    // The program's windows in the order they first asked to dock; the index is the icon's slot in
    // the tray. Entries aren't taken out again.
    std::vector<::Window> icons;
    // Windows made over this connection, which the destructor destroys.
    std::vector<::Window> windows;

    // Packs the colour as 0xRRGGBB and drops alpha: 0xFF4A5260 becomes 0x4A5260.
    unsigned long pixelOf (juce::Colour colour) const
    {
        // A TrueColor visual of depth 24, as Xvfb's default screen has.
        return ((unsigned long)colour.getRed() << 16) | ((unsigned long)colour.getGreen() << 8) | colour.getBlue();
    }

    ::Window makeWindow (juce::Rectangle<int> area, juce::Colour colour)
    {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = pixelOf (colour);
        // Keeps a window manager from framing, moving or restacking the window, so it stands
        // exactly in the area asked for.
        attributes.override_redirect = True;
        const auto window = XCreateWindow (display, root, area.getX(), area.getY(), (unsigned)area.getWidth(),
                                           (unsigned)area.getHeight(), 0, CopyFromParent, InputOutput, CopyFromParent,
                                           CWBackPixel | CWOverrideRedirect, &attributes);
        windows.push_back (window);
        return window;
    }
};

OnScreenDisplay::OnScreenDisplay() : state (std::make_unique<State>())
{
    // A null name makes Xlib take the display from the DISPLAY environment variable.
    state->display = XOpenDisplay (nullptr);

    if (state->display == nullptr)
        return;

    state->screenNumber = DefaultScreen (state->display);
    state->root = RootWindow (state->display, state->screenNumber);
}

OnScreenDisplay::~OnScreenDisplay()
{
    if (state->display == nullptr)
        return;

    // Docked icons belong to the program: they go back to the root, not down with the tray.
    for (auto icon : state->icons)
        XReparentWindow (state->display, icon, state->root, -32000, -32000);

    // Destroying a window destroys its children too, so this must come after the icons have left
    // the tray.
    for (auto window : state->windows)
        XDestroyWindow (state->display, window);

    XCloseDisplay (state->display);
}

bool OnScreenDisplay::isOpen() const
{
    return state->display != nullptr;
}

juce::Rectangle<int> OnScreenDisplay::screen() const
{
    if (state->display == nullptr)
        return {};

    return {0, 0, DisplayWidth (state->display, state->screenNumber),
            DisplayHeight (state->display, state->screenNumber)};
}

void OnScreenDisplay::makeDesktop (juce::Colour colour)
{
    const auto window = state->makeWindow (screen(), colour);
    XMapWindow (state->display, window);
    XLowerWindow (state->display, window);
    XSync (state->display, False);
}

void OnScreenDisplay::makeTrayHost (juce::Rectangle<int> area, juce::Colour colour, int iconSize)
{
    state->iconSize = iconSize;
    state->tray = state->makeWindow (area, colour);
    XMapRaised (state->display, state->tray);

    // The selection is named per screen: screen 0 gives "_NET_SYSTEM_TRAY_S0". Its owner is the
    // window that tray icons send their dock requests to.
    const auto selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string (state->screenNumber);
    const auto selection = XInternAtom (state->display, selectionName.c_str(), False);
    state->trayOpcode = XInternAtom (state->display, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSetSelectionOwner (state->display, selection, state->tray, CurrentTime);
    // Brings the ConfigureNotify events of the tray's children, without which serve() would not
    // see an icon resize itself. The dock requests are client messages and need no mask.
    XSelectInput (state->display, state->tray, SubstructureNotifyMask);
    XSync (state->display, False);
}

int OnScreenDisplay::dockedIcons() const
{
    return (int)state->icons.size();
}

void OnScreenDisplay::serve()
{
    // XPending doesn't wait, so this handles what has arrived and returns; icons that ask later
    // need another call.
    while (state->display != nullptr && XPending (state->display) > 0)
    {
        XEvent event;
        XNextEvent (state->display, &event);

        // A docked icon that resizes itself is put back to the tray's size, as tray hosts do: the
        // program's own size request may reach the server after the dock.
        if (event.type == ConfigureNotify)
        {
            const auto& configured = event.xconfigure;
            const bool docked =
                std::find (state->icons.begin(), state->icons.end(), configured.window) != state->icons.end();

            // The resize below causes a ConfigureNotify of its own. That one carries the right
            // size and stops here, so the two don't chase each other.
            if (docked && (configured.width != state->iconSize || configured.height != state->iconSize))
            {
                XResizeWindow (state->display, configured.window, (unsigned)state->iconSize, (unsigned)state->iconSize);
                XSync (state->display, False);
            }

            continue;
        }

        // SYSTEM_TRAY_REQUEST_DOCK, the one request an icon makes.
        if (event.type != ClientMessage || event.xclient.message_type != state->trayOpcode ||
            event.xclient.data.l[1] != 0)
            continue;

        // The message carries the icon's window id in its third number, after a time and the
        // opcode.
        const auto icon = (::Window)event.xclient.data.l[2];

        // An icon that asks again keeps its slot and isn't counted twice.
        if (std::find (state->icons.begin(), state->icons.end(), icon) == state->icons.end())
            state->icons.push_back (icon);

        const auto slot = (int)(std::find (state->icons.begin(), state->icons.end(), icon) - state->icons.begin());
        const auto gap = 4;
        // With 24 pixel icons, slot 0 lands at x 4 and slot 2 at 4 + 2 * 28 = 60. The icon is
        // mapped only after it is moved and sized, so it first shows in place.
        XReparentWindow (state->display, icon, state->tray, gap + slot * (state->iconSize + gap), gap);
        XResizeWindow (state->display, icon, (unsigned)state->iconSize, (unsigned)state->iconSize);
        XMapRaised (state->display, icon);
        XSync (state->display, False);
    }
}

unsigned long OnScreenDisplay::makeOtherWindow (juce::Rectangle<int> area, juce::Colour colour)
{
    const auto window = state->makeWindow (area, colour);
    XMapRaised (state->display, window);
    XSync (state->display, False);
    return window;
}

void OnScreenDisplay::raise (unsigned long window)
{
    XRaiseWindow (state->display, (::Window)window);
    XSync (state->display, False);
}

void OnScreenDisplay::lower (unsigned long window)
{
    XLowerWindow (state->display, (::Window)window);
    XSync (state->display, False);
}

// Unlike makeWindow, this leaves override_redirect unset, so a running window manager gets to
// handle the map request and may frame or move the window.
unsigned long OnScreenDisplay::makeManagedWindow (juce::Rectangle<int> area, juce::Colour colour)
{
    XSetWindowAttributes attributes{};
    attributes.background_pixel = state->pixelOf (colour);
    const auto window = XCreateWindow (state->display, state->root, area.getX(), area.getY(), (unsigned)area.getWidth(),
                                       (unsigned)area.getHeight(), 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWBackPixel, &attributes);
    // The input hint tells the window manager that this window wants the keyboard focus.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints (state->display, window, &hints);
    XStoreName (state->display, window, "another program");
    state->windows.push_back (window);
    XMapRaised (state->display, window);
    XSync (state->display, False);
    return window;
}

// A window manager that frames a window makes the frame its parent, so a parent other than the
// root is the sign. One that manages windows without reparenting them gives false here.
bool OnScreenDisplay::isFramed (unsigned long window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (state->display, (::Window)window, &root, &parent, &children, &count) == 0)
        return false;

    if (children != nullptr)
        XFree (children);

    return parent != 0 && parent != root;
}

void OnScreenDisplay::remap (unsigned long window)
{
    XUnmapWindow (state->display, (::Window)window);
    XMapRaised (state->display, (::Window)window);
    XSync (state->display, False);
}

void OnScreenDisplay::unmap (unsigned long window)
{
    XUnmapWindow (state->display, (::Window)window);
    XSync (state->display, False);
}

void OnScreenDisplay::focus (unsigned long window)
{
    // X accepts the focus only for a viewable window, so map it first. If the window goes later,
    // the focus falls to its nearest viewable ancestor.
    XSetInputFocus (state->display, (::Window)window, RevertToParent, CurrentTime);
    XSync (state->display, False);
}

unsigned long OnScreenDisplay::focusedWindow()
{
    ::Window focused = 0;
    int revert = 0;
    XGetInputFocus (state->display, &focused, &revert);
    return focused;
}

// Viewable means that the window and all its ancestors are mapped; one wholly covered by others
// still counts.
bool OnScreenDisplay::isViewable (unsigned long window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes (state->display, (::Window)window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// XTest takes key codes, so the symbol is looked up in the current keyboard map. No modifier is
// pressed along with it. CurrentTime is zero, which as XTest's delay means at once.
void OnScreenDisplay::tapKey (unsigned long keySymbol)
{
    const auto code = XKeysymToKeycode (state->display, (KeySym)keySymbol);
    XTestFakeKeyEvent (state->display, code, True, CurrentTime);
    XTestFakeKeyEvent (state->display, code, False, CurrentTime);
    XSync (state->display, False);
}

void OnScreenDisplay::movePointer (juce::Point<int> to)
{
    XTestFakeMotionEvent (state->display, state->screenNumber, to.x, to.y, CurrentTime);
    XSync (state->display, False);
}

void OnScreenDisplay::press (int button)
{
    XTestFakeButtonEvent (state->display, (unsigned)button, True, CurrentTime);
    XSync (state->display, False);
}

void OnScreenDisplay::release (int button)
{
    XTestFakeButtonEvent (state->display, (unsigned)button, False, CurrentTime);
    XSync (state->display, False);
}

juce::Image OnScreenDisplay::grab()
{
    const auto area = screen();
    auto* shot = XGetImage (state->display, state->root, 0, 0, (unsigned)area.getWidth(), (unsigned)area.getHeight(),
                            AllPlanes, ZPixmap);

    if (shot == nullptr)
        return {};

    // Left uncleared, since the loops below write each pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // The shifts fit the same layout as pixelOf: 0x4A5260 gives red 0x4A, green 0x52 and
            // blue 0x60.
            const auto value = XGetPixel (shot, x, y);
            pixels.setPixelColour (x, y,
                                   juce::Colour ((juce::uint8) ((value & shot->red_mask) >> 16),
                                                 (juce::uint8) ((value & shot->green_mask) >> 8),
                                                 (juce::uint8) (value & shot->blue_mask)));
        }

    XDestroyImage (shot);
    return image;
}

juce::String runXTool (const juce::StringArray& arguments)
{
    // Only the answer: an X error the tool prints (a window that went while xdotool searched)
    // would read as a window id, and xwininfo given one waits for a click for ever.
    juce::ChildProcess child;
    if (!child.start (arguments, juce::ChildProcess::wantStdOut))
        return {};
    // Reads before waiting: a tool that filled the pipe with nobody reading would block and never
    // finish.
    auto text = child.readAllProcessOutput();
    child.waitForProcessToFinish (10000);
    return text;
}

// From a line "Width: 360" the label "Width:" gives 360. The first place the label occurs counts,
// and a missing label gives 0.
int windowInfoNumber (const juce::String& info, const char* label)
{
    return info.fromFirstOccurrenceOf (label, false, false)
        .upToFirstOccurrenceOf ("\n", false, false)
        .trim()
        .getIntValue();
}

juce::String findProgramWindow (int processId, int timeoutMs,
                                const std::function<bool (const juce::String& info)>& accepts)
{
    // The time is checked after a whole round of searching, so even a timeout of 0 looks once, and
    // a slow tool can run past the end.
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        for (const auto& line : juce::StringArray::fromLines (runXTool (
                 {"xdotool", "search", "--onlyvisible", "--pid", juce::String (processId), "--name", "^HALVERIN$"})))
        {
            const auto id = line.trim();
            if (id.isEmpty())
                continue;
            const auto info = runXTool ({"xwininfo", "-id", id});
            // A given predicate takes the place of the viewable test; it isn't added to it.
            if (accepts ? accepts (info) : info.contains ("IsViewable"))
                return id;
        }
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return {};
        juce::Thread::sleep (50);
    }
}

// Goes down row by row and takes the first run of 40 white pixels. `at` is added only to read
// pixels, so the result stays relative to the window.
juce::Rectangle<int> chosenLookSegment (const juce::Image& screen, juce::Point<int> at)
{
    for (int y = 98; y < 650; ++y)
    {
        int run = 0;
        for (int x = 150; x < 390; ++x)
        {
            run = screen.getPixelAt (at.x + x, at.y + y) == juce::Colours::white ? run + 1 : 0;
            if (run >= 40)
            {
                // Follows the band to its last white pixel; outside the image the colour is
                // transparent, which ends the walk. A band from x 200 to 279 is noticed at 239,
                // walks to 279 and gives a strip starting at 219.
                int right = x;
                while (screen.getPixelAt (at.x + right + 1, at.y + y) == juce::Colours::white)
                    ++right;
                return juce::Rectangle<int> (right - 60, y, 60, 1);
            }
        }
    }
    return {};
}

// Reads the window, turns the wheel one notch, waits for the page to react and settle, then reads
// again, until the segment is high enough or the notches run out.
juce::Rectangle<int> scrollToLookRow (const juce::String& windowId, int lowestY, const juce::File& grabFile)
{
    const auto grab = [&]
    {
        runXTool ({"import", "-window", windowId, grabFile.getFullPathName()});
        juce::MemoryBlock png;
        grabFile.loadFileAsData (png);
        return png;
    };
    // The grab holds just the window, so image and window coordinates are the same and the offset
    // is zero.
    const auto segmentIn = [&] (const juce::MemoryBlock& png)
    { return chosenLookSegment (juce::ImageFileFormat::loadFrom (png.getData(), png.getSize()), {}); };
    // What a run of grabs shows once two in a row agree on the segment's place.
    juce::String trail;
    const auto settled = [&] (juce::MemoryBlock last)
    {
        auto place = segmentIn (last);
        // Compares the segment's place, not the whole picture, so changes elsewhere don't hold it
        // up. Two grabs without a segment agree as well, and after 30 more grabs the latest place
        // is taken as it is.
        for (int again = 0; again < 30; ++again)
        {
            auto now = grab();
            const auto nowPlace = segmentIn (now);
            if (nowPlace == place)
                break;
            last = std::move (now);
            place = nowPlace;
            trail << ".";
        }
        return place;
    };
    auto shown = grab();
    auto segment = settled (shown);
    bool seen = false;
    for (int notch = 0; notch < 40; ++notch)
    {
        trail << " " << (segment.isEmpty() ? juce::String ("none") : juce::String (segment.getY()));
        if (!segment.isEmpty() && segment.getY() <= lowestY)
            return segment;
        // Remembers a sighting across notches, which tells a segment not reached yet from one
        // scrolled past.
        seen = seen || !segment.isEmpty();
        // Seen below the place and gone since: the turns carried it past the top, so turn back.
        // Without "--sync", which waits for ever when the pointer is there already.
        const auto before = grab();
        // Wheel turns are button clicks in X: 5 scrolls down, 4 scrolls up.
        runXTool ({"xdotool", "mousemove", "--window", windowId, "200", "400", "click",
                   seen && segment.isEmpty() ? "4" : "5"});
        // A loaded program takes a turn late: it is taken once the window shows something else
        // (at either end of the page it never is), then read once the segment stands still.
        auto now = grab();
        for (int wait = 0; wait < 30 && now == before; ++wait, trail << "-")
            now = grab();
        segment = settled (std::move (now));
    }
    std::cout << "the chosen look segment by notch (. a grab that moved, - a grab the turn waited): " << trail
              << "\nthe window at the end: " << runXTool ({"xwininfo", "-id", windowId}) << std::endl;
    return {};
}

// std::endl flushes, so a program reading through a pipe gets the line at once and not when the
// buffer fills.
void say (const juce::String& line)
{
    std::cout << line << std::endl;
}

int runOnDisplay (const std::function<int (OnScreenDisplay&)>& body)
{
    std::setlocale (LC_ALL, "C.UTF-8");
    // Writing to a pipe whose reader has gone then fails with an error and doesn't end the
    // process.
    std::signal (SIGPIPE, SIG_IGN);

    // Declared before the display, so JUCE is shut down after the display is closed.
    const juce::ScopedJuceInitialiser_GUI juce;
    OnScreenDisplay display;

    if (!display.isOpen())
    {
        say ("no display");
        return 2;
    }
    return body (display);
}

} // namespace quorlin::tolven::test
