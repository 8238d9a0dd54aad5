#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::test
{

/** A second client of the X display the program under test draws on: it plays the desktop
    behind the windows, a system-tray host and another program's window, moves the real
    pointer (XTest) and grabs the screen. For a display of the test's own, where nothing
    else runs. Message thread of the test program. */
class OnScreenDisplay
{
public:
    OnScreenDisplay();
    ~OnScreenDisplay();

    bool isOpen() const;
    juce::Rectangle<int> screen() const;

    /** A window under all others, filling the screen. */
    void makeDesktop (juce::Colour colour);

    /** A tray host in the area: takes the display's system-tray selection and docks each
        icon that asks, side by side, at the host's icon size. */
    void makeTrayHost (juce::Rectangle<int> area, juce::Colour colour, int iconSize);
    int dockedIcons() const;

    /** Serves the tray host's requests; call it while the program runs. */
    void serve();

    /** Another program's window. */
    unsigned long makeOtherWindow (juce::Rectangle<int> area, juce::Colour colour);
    void raise (unsigned long window);
    void lower (unsigned long window);

    /** A window of another program that the window manager manages and that takes the focus. */
    unsigned long makeManagedWindow (juce::Rectangle<int> area, juce::Colour colour);
    /** Whether a window manager framed the window, i.e. manages it. */
    bool isFramed (unsigned long window);
    /** Maps the window again, so that a window manager that missed it takes it in. */
    void remap (unsigned long window);
    void unmap (unsigned long window);
    void focus (unsigned long window);
    /** The window with the keyboard focus (0 for none, 1 for the pointer's window). */
    unsigned long focusedWindow();
    /** Whether the window is mapped and can be seen. */
    bool isViewable (unsigned long window);

    /** The key with this X key symbol, pressed and let go. */
    void tapKey (unsigned long keySymbol);

    void movePointer (juce::Point<int> to);
    void press (int button);
    void release (int button);

    /** The whole screen as it is drawn now. */
    juce::Image grab();

private:
    struct State;
    std::unique_ptr<State> state;
};

/** Runs an X tool (xdotool, xwininfo, import, jq) to its end and gives its standard output;
    empty when it didn't start. */
juce::String runXTool (const juce::StringArray& arguments);

/** A number that xwininfo's text tells of a window, after its label ("Width:"). */
int windowInfoNumber (const juce::String& info, const char* label);

/** The id of a mapped main window ("HALVERIN") of this process whose xwininfo text also passes
    `accepts` (by default: viewable), or empty once none did within the time. */
juce::String findProgramWindow (int processId, int timeoutMs = 20000,
                                const std::function<bool (const juce::String& info)>& accepts = {});

/** The settings page's chosen look segment ("Dark" on a fresh home), in the coordinates of the
    window whose top-left is `at`: the right 60 px of the one band of 40 and more white pixels
    under the header, one pixel high; empty when none shows. */
juce::Rectangle<int> chosenLookSegment (const juce::Image& screen, juce::Point<int> at);

/** Scrolls the open settings page of the window `windowId` a notch at a time (the pointer over
    its rows) until the chosen look segment shows no lower than `lowestY`, and gives it in the
    window's coordinates; empty when it didn't within 40 notches. The rows above the window ones
    differ with what the computer has, so a test finds them there rather than at a fixed place.
    The window's own pixels are read and its own coordinates pointed at, so a window the
    program places again after its first map is followed wherever it goes. */
juce::Rectangle<int> scrollToLookRow (const juce::String& windowId, int lowestY, const juce::File& grabFile);

/** Writes one line for the test that runs the helper program to read. */
void say (const juce::String& line);

/** The start every on-screen helper program shares: the C.UTF-8 locale, SIGPIPE ignored, JUCE's
    start and the display. Without a display it says "no display" and answers 2; else it answers
    what `body` does with the display. */
int runOnDisplay (const std::function<int (OnScreenDisplay&)>& body);

} // namespace quorlin::tolven::test
