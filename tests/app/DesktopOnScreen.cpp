// Runs window hosts on a display of its own under a window manager, the way a user meets them,
// and prints what it saw:
//   desktop_on_screen focus     presses on a keep-on-top and on a plain window while another
//                               program's window has the focus
//   desktop_on_screen menu-key  the context-menu key in a plain window
// The tests start it on a private Xvfb with openbox; it waits for the window manager itself.

#include "app/platform/WinTolvenWindowHost.h"
#include "app/platform/WindowHostKeys.h"
#include "app/platform/X11Display.h"
#include "tests/app/OnScreenDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

// JUCE's own connection to the display, which its public headers don't name.
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

// Xlib's event name would stand for juce::KeyPress below.
#undef KeyPress

#include <clocale>
#include <csignal>
#include <iostream>

using namespace quorlin::platform;
using quorlin::tolven::test::OnScreenDisplay;
using quorlin::tolven::test::runOnDisplay;
using quorlin::tolven::test::say;

namespace
{

/** Runs the message loop until the condition holds; false when the time went by. */
bool runUntil (OnScreenDisplay& display, const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        display.serve();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

/** Every request JUCE made has reached the server (its focus changes too). */
void syncJuce()
{
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
        XSync (system->getDisplay(), False);
}

unsigned long windowOf (TolvenWindowHost& host)
{
    return (unsigned long)(juce::pointer_sized_uint)host.nativeHandle();
}

juce::String nameOf (OnScreenDisplay& display, unsigned long other, TolvenWindowHost& host)
{
    const auto focused = display.focusedWindow();
    return focused == other             ? "the other window"
           : focused == windowOf (host) ? "the host"
                                        : "window " + juce::String (focused);
}

/** A press and release at the middle of the host's window where the display has it (a window
    manager places a managed window as it likes), heard by the host. */
bool click (OnScreenDisplay& display, TolvenWindowHost& host, juce::StringArray& heard)
{
    runUntil (display, [&] { return host.isShown() && display.isViewable (windowOf (host)); });
    display.movePointer (X11Display::topLevelFrame (windowOf (host)).getCentre());
    heard.clear();
    display.press (1);
    display.release (1);
    const bool seen = runUntil (display, [&] { return heard.contains ("up"); });
    syncJuce();
    return seen;
}

TolvenWindowHost::Callbacks hearing (juce::StringArray& heard)
{
    TolvenWindowHost::Callbacks callbacks;
    callbacks.onMouse = [&heard] (TolvenMouse kind, float, float, bool)
    {
        if (kind == TolvenMouse::down)
            heard.add ("down");
        if (kind == TolvenMouse::up)
            heard.add ("up");
    };
    callbacks.onKey = [&heard] (TolvenKey key, bool)
    {
        heard.add ("key " + juce::String ((int)key));
        return false;
    };
    return callbacks;
}

int focus (OnScreenDisplay& display)
{
    juce::StringArray heard;
    const auto other = display.makeManagedWindow ({700, 100, 300, 300}, juce::Colour (0xFF806040));

    auto onTop = makeWinTolvenWindowHost (200, 100, true, hearing (heard));
    auto plain = makeWinTolvenWindowHost (200, 100, false, hearing (heard));

    if (onTop == nullptr || plain == nullptr)
    {
        say ("no window host");
        return 1;
    }

    // The window manager may give the focus to a window it just took in, its own one among them:
    // the other window is given it until it has it.
    const auto focusOther = [&]
    {
        runUntil (display,
                  [&]
                  {
                      if (display.isViewable (other) && display.focusedWindow() != other)
                          display.focus (other);

                      return display.focusedWindow() == other;
                  });
    };

    onTop->moveTo (100, 100);
    onTop->show (true);

    for (int round = 0; round < 2; ++round)
    {
        focusOther();
        say ("before: " + nameOf (display, other, *onTop));
        say (click (display, *onTop, heard) ? "pressed the keep-on-top window" : "the press went unheard");
        say ("after a press on the keep-on-top window: " + nameOf (display, other, *onTop));
    }

    // A plain window takes the focus on a press, as any program's window does.
    onTop->hide();
    plain->moveTo (100, 300);
    plain->show (false);
    runUntil (display, [&] { return plain->isShown() && display.isViewable (windowOf (*plain)); });
    focusOther();
    say (click (display, *plain, heard) ? "pressed the plain window" : "the press went unheard");
    runUntil (display, [&] { return display.focusedWindow() != other; });
    say ("after a press on the plain window: " + nameOf (display, other, *plain));
    return 0;
}

/** Content that takes the keyboard, as the controller's face does, and says which keys
    reached it. */
class KeyContent : public juce::Component
{
public:
    explicit KeyContent (juce::StringArray& h) : heard (h) { setWantsKeyboardFocus (true); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        heard.add (key.getKeyCode() == WindowHostKeys::contextMenuKeyCode ? "content menu key"
                                                                          : "content key " + key.getTextDescription());
        return true;
    }

private:
    juce::StringArray& heard;
};

int menuKey (OnScreenDisplay& display)
{
    juce::StringArray heard;
    auto plain = makeWinTolvenWindowHost (300, 200, false, hearing (heard));

    if (plain == nullptr)
    {
        say ("no window host");
        return 1;
    }

    KeyContent content (heard);
    attachWindowContent (*plain, content);
    plain->moveTo (100, 100);
    plain->show (true);

    if (!runUntil (display,
                   [&]
                   {
                       content.grabKeyboardFocus();
                       return plain->isShown() && content.hasKeyboardFocus (false) &&
                              X11Display::isSameOrInside (display.focusedWindow(), windowOf (*plain));
                   }))
        say ("the window never took the focus");

    // A Tab first: the host hears the focused content's keys once JUCE told it of the focus,
    // a moment after the content took it.
    display.tapKey (XK_Tab);
    runUntil (display, [&] { return heard.contains ("content key tab"); });
    display.tapKey (XK_Menu);
    runUntil (display, [&] { return heard.contains ("content menu key"); });

    for (const auto& line : heard)
        say ("heard " + line);

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return runOnDisplay (
        [&] (OnScreenDisplay& display)
        {
            // A window mapped before the window manager runs is taken over later: wait for it first.
            if (!runUntil (display, [] { return X11Display::windowManagerRunning(); }))
                say ("no window manager");

            // One that has just put up its sign may not take windows in yet, and hands the focus about
            // as it starts: a first window is mapped again until it is framed.
            const auto probe = display.makeManagedWindow ({0, 0, 20, 20}, juce::Colours::black);

            for (int attempt = 0; attempt < 20 && !display.isFramed (probe); ++attempt)
                if (!runUntil (
                        display, [&] { return display.isFramed (probe); }, 1000))
                    display.remap (probe);

            display.unmap (probe);

            const juce::String mode = argc > 1 ? argv[1] : "";

            if (mode == "focus")
                return focus (display);

            if (mode == "menu-key")
                return menuKey (display);

            say ("usage: desktop_on_screen focus | menu-key");
            return 2;
        });
}
