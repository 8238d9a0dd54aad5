#pragma once

#include "tests/support/ChildProgram.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

/** What the user's road needs of a real X server: a display of the case's own with a window
    manager on it, the program's window found and worked from outside with the X tools, as a
    person's pointer and keys would, and the screen read back by grabs. */
namespace quorlin::tolven::test::userroad
{

constexpr int toolWaitMs = 20000;
constexpr int screenWaitMs = 30000;
/** How long a kept grab waits for the window's animations to end before it is taken anyway. */
constexpr int settleWaitMs = 3000;

/** Runs one X tool to its end (or kills it after the time) and gives its standard output. */
juce::String tool (const juce::StringArray& arguments, int timeoutMs = toolWaitMs);

/** Xvfb on a display number nobody uses and openbox on it; DISPLAY points at it while it lives,
    so the programs the case starts (and the X tools) see this display only. */
class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    ~PrivateDisplay();

    /** False, with the reason in `failure`, when no server or window manager came up. */
    bool start (int width, int height);

    juce::String name() const { return displayName; }
    juce::String failure() const { return why; }

private:
    std::unique_ptr<ChildProgram> server, windowManager;
    juce::String displayName, why, savedDisplay;
    bool hadDisplay = false;

    void stop();
};

/** A pixel's colour in a face grab, as a probe reads it. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 0)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The program's main window on the private display, found by the program's process id. Face
    coordinates are the face's own at scale 1 (404 x 760 in the narrow window); the window's
    place comes from the X server each time, so a window manager's move does not fool a click. */
class FaceWindow
{
public:
    /** Waits for the mapped main window of this process; empty `id` when none showed. */
    static FaceWindow find (pid_t program, int timeoutMs = screenWaitMs);

    /** The window is gone from the screen (closed, or its program ended). */
    bool waitUntilUnmapped (int timeoutMs = screenWaitMs) const;

    bool isMapped() const;

    /** "<width>x<height>+<x>+<y>", as the X server places it. */
    juce::Rectangle<int> geometry() const;

    /** The place once the window manager is done with it: the same three reads in a row, 100 ms
        apart (or the last read after the time). */
    juce::Rectangle<int> settledGeometry (int timeoutMs = screenWaitMs) const;

    /** The face's scale: the window's width over the narrow face's 404. */
    double scale() const;

    /** Moves the real pointer to a face point and clicks there once the face shows the pointer
        over it. */
    void click (juce::Point<float> facePoint, int button = 1) const;

    /** Moves the real pointer to a face point without a click. */
    void hover (juce::Point<float> facePoint) const;

    /** Presses the button at one face point, moves the pointer to the other in small steps as a
        hand would, and lets go there. */
    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 12) const;

    /** The drag's press and moves, with the button still held at the end. */
    void hold (juce::Point<float> from, juce::Point<float> to, int steps = 12) const;

    /** Lets go of a held button. */
    void letGo() const;

    /** Moves the window to this place on the screen, as a person does through the window manager. */
    void moveTo (juce::Point<int> place) const;

    /** Gives the window the keyboard focus through the window manager; false when it never came. */
    bool activate() const;

    /** Gives the window the keyboard focus (through the window manager) and sends these keys
        ("Tab", "ctrl+q", "shift+F10") as a keyboard would; false when the focus never came. */
    bool keys (const juce::StringArray& presses) const;

    juce::String id;
};

/** One grab of the walk: the window as the screen shows it, kept as build/user-road/NN-step.png. */
struct Grab
{
    juce::Image face; // the window's area, in window pixels
    double scale = 1.0;
    juce::File file;

    bool isValid() const { return face.isValid(); }

    /** The colour at a face point (scaled to the window's pixels). */
    juce::Colour at (float x, float y) const;

    /** How many pixels of the face rectangle differ from this colour by more than the tolerance. */
    int pixelsOtherThan (juce::Rectangle<float> faceArea, juce::Colour colour, int tolerance = 24) const;

    /** How many pixels of the face rectangle are near this colour. */
    int pixelsNear (juce::Rectangle<float> faceArea, juce::Colour colour, int tolerance = 24) const;
};

/** A scrolled list at rest ends on a row line at its edge: going from the edge (face y) into the
    list (`step` +1 down, -1 up) across the column's inside (face x, the frame's side lines left
    out), the first pixel row with ink is a line across the whole column, or it lies 6 window
    pixels or more from the edge. A row cut by the edge puts its letters right at it. */
bool endsOnARowLine (const Grab& grab, juce::Range<float> column, float edge, int step,
                     juce::Colour background = juce::Colour (0xff060606));

/** The smallest rectangle (window pixels) that holds every pixel of the face area near the
    colour; empty when none is. */
juce::Rectangle<int> inkBox (const Grab& grab, juce::Rectangle<float> faceArea, juce::Colour colour, int tolerance = 30);

/** How many pixels differ between two grabs of the same size (each channel by more than 8). */
int pixelsMoved (const juce::Image& a, const juce::Image& b);

/** Two grabs in a row that differ only where the live level moves: nothing slides or fades. */
bool atRest (const juce::Image& before, const juce::Image& now);

/** Grabs the window until `ready` holds or the time runs out, and keeps the last grab under the
    step's name ("03-chain-row") in the walk's folder (none kept for an empty name). A kept grab
    is taken at rest: after `ready` holds, grabs go on until two in a row agree (`atRest`), for at
    most `settleWaitMs`, while they still show what `ready` asks. */
Grab grabWhen (const FaceWindow& window, const juce::String& step, const std::function<bool (const Grab&)>& ready,
               int timeoutMs = screenWaitMs);

/** The whole screen written to the file and read back, once two grabs in a row agree (or after
    `settleWaitMs`): a pop-up's or a prompt's fade is done. */
juce::Image screenAtRest (const juce::File& file);

/** Clicks at a face point and grabs until `shows` holds; a click the program was slow to answer
    (or missed) gets one more, said on the run's output and in the test's report. */
Grab clickUntilShows (const FaceWindow& window, juce::Point<float> at, const juce::String& step,
                      const std::function<bool (const Grab&)>& shows);

/** The folder the walk's grabs are kept in (build/user-road). */
juce::File grabFolder();

} // namespace quorlin::tolven::test::userroad
