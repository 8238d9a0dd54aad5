#pragma once

#include "app/platform/TolvenWindowHost.h"
#include "session/TimedCallback.h"
#include "ui/controller/WindowLayout.h"
#include "ui/windowtexts/WindowSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::ui
{

class TolvenFace;

/** Makes the native window: (width, height, keep on top, callbacks); none when it can't. */
using WindowHostFactory = std::function<std::unique_ptr<quorlin::platform::TolvenWindowHost> (
    int width, int height, bool keepOnTop, quorlin::platform::TolvenWindowHost::Callbacks callbacks)>;

/** The main window: its native host, the content inside it, and the state that sizes and
    places it (shape, strip, scale, place, keep-on-top). Made once by the controller, which
    hands the window's close and keys on through the hooks; message thread. */
class ControllerWindow
{
public:
    struct Hooks
    {
        WindowHostFactory makeHost; // empty: the platform's window host
        // Replace the display's answers when given (a window without a native host, tests).
        std::function<ScreenArea()> screenArea;
        std::function<double()> displayScale;
        std::function<void (double&, double&)> cursorPosition;
        std::function<void()> onClose;
        std::function<bool (quorlin::platform::TolvenKey, bool shift)> onKey;
        std::function<void (bool shown)> onShownChanged;
        // The window moved by more than half a pixel from its kept place.
        std::function<void()> onMovedAway;
        // While the colour picker is open a press in the window closes it and goes no further.
        std::function<bool()> colourPickerOpen;
        std::function<void()> closeColourPicker;
        // The wheel turned at this face point; the face scrolls by itself.
        std::function<void (juce::Point<float>)> onWheel;
        // Every layout with a host ends here: what hangs off the window follows its new size.
        std::function<void()> onLaidOut;
    };

    explicit ControllerWindow (Hooks hooks);
    ~ControllerWindow();

    /** Takes the stored place, scale, shape, strip and kind; before the window is first made. */
    void applySettings (const WindowSettings& stored);
    /** Puts the window's own fields into the record to save. */
    void storeSettings (WindowSettings& settings) const;

    /** Makes the host when there is none, and shows the window whole on a screen. False when
        no native window could be made. */
    bool show (bool activate);
    /** Hides the window and keeps its place. */
    void hide();
    /** False where the desktop can't minimise it; the window then stays as it was. */
    bool minimise();

    void setStrip (bool strip);
    /** The user's shape: wide and back without a move between returns to the same place. */
    void setWide (bool wide);
    void setKeepOnTop (bool keepOnTop);
    void setScale (double scale);
    /** While the face's resize grip is held the scale follows the pointer unsnapped. */
    void setScaleDragging (bool dragging) noexcept { scaleDrag = dragging; }
    bool scaleDragging() const noexcept { return scaleDrag; }
    /** The pointer in DIPs: the host's, else the hook's; the origin when neither answers. */
    juce::Point<double> cursorPosition() const;
    /** The background the content paints. */
    void setBackground (juce::Colour colour);

    /** Back to the look and feel's background, which follows the theme. */
    void useLookBackground();

    /** Sizes and places the window for its mode, scale and screen. */
    void layout();
    /** Lays out again only when the screen or the mode asks for it. */
    void fitToScreen();

    bool hasHost() const noexcept { return host != nullptr; }
    bool isVisible() const;
    bool isShownOnScreen();
    quorlin::platform::TolvenWindowHost* nativeHost() const noexcept { return host.get(); }
    juce::Component& content() noexcept;

    /** Puts the face (not owned) into the window as its whole content, at its mode's size and
        the window's scale; the window's shape and strip become the face's modes. */
    void setFace (TolvenFace* face);

    bool wide() const noexcept { return isWide; }
    bool strip() const noexcept { return inStrip; }
    bool keepOnTop() const noexcept { return onTop; }
    double chosenScale() const noexcept { return scaleChosen; }
    double scaleInForce() const noexcept { return scaleUsed; }
    bool hasPosition() const noexcept { return positionKnown; }
    juce::Point<double> position() const noexcept { return place; }
    int fitCount() const noexcept { return fit; }
    /** The window shows on a screen too short for its face even at the smallest scale, so its
        list scrolls. */
    bool screenShort() const;

    /** The user area of the screen that holds the window; empty when unknown. */
    ScreenArea windowScreenArea() const;
    /** Every screen's user area, and which is the main one. */
    std::vector<ScreenArea> screenAreas (int& mainIndex) const;
    /** The display scale at the window; 0 when unknown. */
    double windowScreenScale() const;

private:
    class Content;

    void makeHost();
    void attachContent();
    void moved();
    /** Keeps the laid-out window inside the screen's area, lifted for a page and put back. */
    void keepInside (const ScreenArea& area, const WholePixelSize& size);
    juce::Point<int> modeSize() const;

    Hooks hooks;
    TolvenFace* face = nullptr;
    std::unique_ptr<Content> windowContent;
    std::unique_ptr<quorlin::platform::TolvenWindowHost> host;
    WindowSettings stored;
    bool onTop = false, positionKnown = false, inStrip = false, isWide = true, shapeDecided = false;
    juce::Point<double> place;
    double scaleChosen = 1.0, scaleUsed = 1.0;
    bool shapeChangeValid = false;
    bool scaleDrag = false;
    juce::Point<double> beforeShapeChange, afterShapeChange;
    juce::Point<int> lastFaceSize;
    int fit = 0;
    // Lifted to show a page whole: the y it had before.
    bool movedForPage = false;
    double yBeforePage = 0.0;
    juce::Point<double> placedAt; // where the last layout left the window

    /** The face takes the keys once the window it stands on has the display's focus, which comes
        a moment after the window maps (later on a busy machine): tried every 100 ms for 10 s. */
    void giveFaceTheKeys();
    int keyTriesLeft = 0;
    TimedCallback keyTries{[this] { giveFaceTheKeys(); }};

    JUCE_DECLARE_NON_COPYABLE (ControllerWindow)
};

} // namespace quorlin::tolven::ui
