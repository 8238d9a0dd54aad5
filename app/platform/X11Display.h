#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace quorlin::platform
{

/** What the window host and the tray item ask of the X display beyond what JUCE offers:
    window ancestry and stacking, the window manager and tray host, the screen's power state,
    and presses anywhere on the screen. Uses a connection of its own, opened on first use
    from the X libraries loaded at run time, so a machine without X only gets "unavailable"
    answers. Rectangles and points are screen pixels. Message thread only. */
struct X11Display
{
    /** Whether a display could be opened. Opening it also makes X protocol errors non-fatal
        where no JUCE application did so already; call it before the first window is made. */
    static bool available();

    /** Makes the atoms of the window manager's protocols (a close, the focus, the ping) and of
        the window states on the display, so that JUCE, which only looks them up, asks for a close
        on a server where no window manager has run yet, one starting later can ask the window to
        close rather than kill the program, and JUCE's state questions (minimised?) ask for a
        property that can exist instead of raising an X error each time. Call it before JUCE
        opens its own connection. */
    static void nameWindowAtoms();

    /** Whether the window is the ancestor or lies inside it. */
    static bool isSameOrInside (unsigned long window, unsigned long ancestor);

    /** Where the window's top-left lies within the ancestor. */
    static juce::Point<int> offsetWithin (unsigned long window, unsigned long ancestor);

    /** The rectangle of the window's top-level window on the screen (its frame, when a
        window manager framed it); empty when unknown. */
    static juce::Rectangle<int> topLevelFrame (unsigned long window);

    /** The mapped, opaque top-level windows stacked above the window's top-level window,
        nearest first. Windows of a depth with an alpha channel are left out: they may be
        see-through. */
    static std::vector<juce::Rectangle<int>> opaqueWindowsAbove (unsigned long window);

    /** Makes a keep-on-top window one that never takes the focus: its hints say it takes no
        input and offer no WM_TAKE_FOCUS, its type is a utility window's, and its user time
        lies before any focus change, so the focus JUCE asks for on a press is refused by the
        server itself. */
    static void refuseFocus (unsigned long window);

    /** Hands a press of the context-menu (Menu) key in the window to the callback, with the
        modifier keys held; JUCE 7 passes no such key on. An empty callback stops it. */
    static void watchContextMenuKey (unsigned long window, std::function<void (juce::ModifierKeys)> pressed);

    /** Puts the window's top-level window above its siblings. */
    static void raise (unsigned long window);

    static bool windowManagerRunning();
    static bool trayHostPresent();

    /** The window of the tray host that owns the screen's tray now; 0 for none. */
    static unsigned long trayHostWindow();

    /** The screen is blanked by its power saving (DPMS); false where that can't be known. */
    static bool displayOff();

    /** Starts, changes or (with both empty) stops the watch of the screen: windowsChanged
        after top-level windows were mapped, unmapped, moved or restacked; pressed with the
        pointer's place after a left or right press anywhere, in any program. Answers
        whether presses elsewhere can be seen (XInput 2). Both run on the message thread. */
    static bool watchScreen (std::function<void()> windowsChanged, std::function<void (juce::Point<int>)> pressed);

    /** The integer of that name among the desktop's X settings, as its settings manager
        (the owner of "_XSETTINGS_S<screen>") serves them now; none without a manager, without
        such a setting, or when its settings can't be read. */
    static std::optional<int> settingInteger (const char* name);

    /** Calls changed on the message thread after each change of the desktop's X settings:
        the manager's settings changed, or a manager came or went. An empty callback stops it. */
    static void watchSettings (std::function<void()> changed);

    /** Hands JUCE the events of its own display connection that wait in Xlib's queue. JUCE
        reads that connection when its socket has data; a reply to any request on it (a
        pointer query, a property read) takes the events that came before the reply off the
        socket, and they then wait for the next event to arrive: seconds, on a still window,
        for a press the user made. */
    static void handOnWaitingEvents();
};

} // namespace quorlin::platform
