/*
 * Keeps one content component alive for the window's whole life while the native host beneath it
 * is made, dropped and made again. A change of shape, strip, scale or face runs through layout,
 * which settles the scale, sizes the content and host, transforms the face and moves the host back
 * inside a known screen. The host reports back through callbacks: a move reaches moved, which
 * records the place and lets fitToScreen decide whether to lay out again. Settings go in before
 * the first show, because makeHost reads the scale, place and keep-on-top flag from the fields
 * they fill.
 */
#include "ui/controller/ControllerWindow.h"

#include "ui/face/TolvenFace.h"

#include "app/base/TolvenLog.h"
#include "app/platform/PlatformFactories.h"
#include "app/platform/WinTolvenWindowHost.h"

namespace quorlin::tolven::ui
{
namespace
{
    // Until the face computes the strip from its texts, the strip carries no texts.
    constexpr int stripTextsWidth = 0;

    // An empty area stands for an unknown screen; callers then leave the shape undecided and the
    // window's place alone.
    bool hasSize (const ScreenArea& area)
    {
        return area.getWidth() > 0.0 && area.getHeight() > 0.0;
    }

    // Half a pixel of slack on each axis absorbs rounding in reported places: x 100.0 against
    // 100.4 is no move, against 100.6 it is one.
    bool differs (juce::Point<double> a, juce::Point<double> b)
    {
        return std::abs (a.x - b.x) > 0.5 || std::abs (a.y - b.y) > 0.5;
    }

    juce::String plainNumber (double value)
    {
        return juce::String (value, value == std::floor (value) ? 0 : 2);
    }
} // namespace

/** The window's content: where the face goes. Until the face exists it paints the window's
    background (the look and feel's, until the appearance gives one), and lets any child take
    the mouse. The host's window hands its focus on to the face itself. */
class ControllerWindow::Content : public juce::Component
{
public:
    explicit Content (const Hooks& h) : guard (h)
    {
        // Opaque means nothing behind is drawn first, so paint has to fill the whole area.
        setOpaque (true);
        setInterceptsMouseClicks (false, true);
        addAndMakeVisible (guard);
    }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (juce::ResizableWindow::backgroundColourId)); }
    void resized() override { guard.setBounds (getLocalBounds()); }

    /** The face goes under the guard. */
    void addFace (juce::Component& face)
    {
        // Index 0 puts the face at the back of the child order, which keeps the guard above it.
        addAndMakeVisible (face, 0);
        guard.face = &face;
    }

    void removeFace (juce::Component& face)
    {
        removeChildComponent (&face);
        // The guard forwards moves through this pointer, so it is cleared together with the child;
        // the face may be deleted afterwards.
        guard.face = nullptr;
    }

private:
    /** Over the face, and only there while the colour picker is open or its closing press is
        held: the press that closes the picker and its drag and release never reach the face;
        moves still do. */
    struct PressGuard final : juce::Component
    {
        explicit PressGuard (const Hooks& h) : hooks (h)
        {
            setAlwaysOnTop (true);
            setAccessible (false);
        }

        // False makes the guard transparent to the pointer, and the event goes to the face below.
        // The flag keeps it solid after the press has closed the picker, when the hook already
        // answers false.
        bool hitTest (int, int) override
        {
            return swallowing || (hooks.colourPickerOpen && hooks.colourPickerOpen());
        }

        void mouseDown (const juce::MouseEvent&) override
        {
            // Set before the hook runs, because closing the picker would otherwise make hitTest
            // let go in the middle of the press.
            swallowing = true;
            if (hooks.closeColourPicker)
                hooks.closeColourPicker();
        }

        void mouseUp (const juce::MouseEvent&) override { swallowing = false; }

        // While the guard is solid the face gets no moves of its own, so they are passed on in the
        // face's unscaled coordinates: at scale 1.5 a point at 300, 150 arrives as 200, 100.
        void mouseMove (const juce::MouseEvent& e) override
        {
            if (face != nullptr)
                face->mouseMove (e.getEventRelativeTo (face));
        }

        void mouseExit (const juce::MouseEvent& e) override
        {
            if (face != nullptr)
                face->mouseExit (e.getEventRelativeTo (face));
        }

        // A reference to the window's own hooks, which are declared before the content and
        // therefore outlive it.
        const Hooks& hooks;
        juce::Component* face = nullptr;
        bool swallowing = false;
    };

    PressGuard guard;
};

juce::Component& ControllerWindow::content() noexcept
{
    return *windowContent;
}

// The content must be given the member hooks, since the argument has been moved from by then.
ControllerWindow::ControllerWindow (Hooks h) : hooks (std::move (h)), windowContent (std::make_unique<Content> (hooks))
{
    if (!hooks.makeHost)
        hooks.makeHost =
            [] (int width, int height, bool keepOnTop, quorlin::platform::TolvenWindowHost::Callbacks callbacks)
        { return quorlin::platform::makeWindowHost (width, height, keepOnTop, std::move (callbacks)); };
}

ControllerWindow::~ControllerWindow()
{
    // The content leaves its host before the host's window goes.
    windowContent->setVisible (false);
    if (auto* parent = windowContent->getParentComponent())
        parent->removeChildComponent (windowContent.get());
    // Dropped here in the body, while the fields declared after it still exist, because its
    // callbacks capture this object.
    host.reset();
}

void ControllerWindow::applySettings (const WindowSettings& settings)
{
    // The whole record is kept because layout decides the shape from it later, once a screen's
    // width is known.
    stored = settings;
    onTop = settings.keepOnTop;
    positionKnown = settings.hasPosition;
    place = {settings.x, settings.y};
    scaleChosen = scaleUsed = clampScale (settings.scale);
    inStrip = settings.minified;
    // With no screen known yet only a stored "wide" gives the wide shape.
    isWide = !isNarrowWindow (settings, scaleChosen, 0.0);
}

// Saves the chosen scale, not the one in force: if 1.5 was chosen and a small screen brought it
// down to 1.2, 1.5 is stored and can apply again on a larger screen.
void ControllerWindow::storeSettings (WindowSettings& settings) const
{
    settings.keepOnTop = onTop;
    settings.hasPosition = positionKnown;
    settings.x = place.x;
    settings.y = place.y;
    settings.scale = scaleChosen;
    settings.minified = inStrip;
    settings.windowShape = isWide ? "wide" : "narrow";
}

// The size is unscaled. A present face gives its own measure; without one the size follows from
// the shape and strip alone.
juce::Point<int> ControllerWindow::modeSize() const
{
    if (face != nullptr)
        return {face->modeWidth(), face->modeHeight()};
    return faceModeSize (isWide, inStrip, false, stripTextsWidth);
}

// Null is valid and takes the current face out. Since the face isn't owned, its owner has to do
// this before deleting it: the key timer and the host's callbacks read the pointer.
void ControllerWindow::setFace (TolvenFace* newFace)
{
    if (face != nullptr)
        windowContent->removeFace (*face);

    face = newFace;

    if (face != nullptr)
    {
        face->setWide (isWide);
        face->setStrip (inStrip);
        windowContent->addFace (*face);
    }

    layout();
}

void ControllerWindow::makeHost()
{
    // With a host already there this is a rebuild, and the content has to leave the old window
    // before that window is destroyed.
    if (host != nullptr)
    {
        windowContent->setVisible (false);
        if (auto* parent = windowContent->getParentComponent())
            parent->removeChildComponent (windowContent.get());
        host.reset();
    }

    quorlin::platform::TolvenWindowHost::Callbacks callbacks;
    // The content is a child of the host's window and takes the pointer itself: nothing of the
    // host's report is handed on a second time.
    callbacks.onMouse = [] (quorlin::platform::TolvenMouse, float, float, bool) {};
    // The window moves by a press where the face has nothing to click.
    callbacks.isDragArea = [this] (float x, float y)
    {
        // Not a drag area while the picker is open, so the press reaches the guard instead of
        // starting a window move.
        if (hooks.colourPickerOpen && hooks.colourPickerOpen())
            return false;
        return face == nullptr || face->isDragArea ((juce::Point<float> (x, y) / (float)scaleUsed).roundToInt());
    };
    callbacks.onClose = [this]
    {
        if (hooks.onClose)
            hooks.onClose();
    };
    callbacks.onShownChanged = [this] (bool shown)
    {
        if (hooks.onShownChanged)
            hooks.onShownChanged (shown);
    };
    callbacks.onMoved = [this] { moved(); };
    callbacks.onWheel = [this] (float)
    {
        // The host field is filled after the factory returns, so a callback that comes during
        // creation finds it null.
        if (!hooks.onWheel || host == nullptr)
            return;
        juce::Point<double> window;
        host->position (window.x, window.y);
        // From screen to face coordinates: pointer 400, 360 with the window at 100, 60 and scale
        // 1.5 gives 300, 300 and then 200, 200.
        hooks.onWheel (((cursorPosition() - window) / scaleUsed).toFloat());
    };
    callbacks.onKey = [this] (quorlin::platform::TolvenKey key, bool shift)
    { return hooks.onKey && hooks.onKey (key, shift); };

    const auto size = modeSize();
    host = hooks.makeHost ((int)std::round (size.x * scaleUsed), (int)std::round (size.y * scaleUsed), onTop,
                           std::move (callbacks));

    // Without a host the kept place and settings stay as they are, and show returns false.
    if (host == nullptr)
        return;

    attachContent();
    // Which engine draws the window, told once per change.
    if (auto* peer = windowContent->getPeer())
        if (const auto engines = peer->getAvailableRenderingEngines(); !engines.isEmpty())
            logOnChange ("window renderer",
                         "TOLVEN: window: drawn by " +
                             engines[juce::jlimit (0, engines.size() - 1, peer->getCurrentRenderingEngine())]);
    // Hidden while it is placed: moved ignores reports from a window that isn't visible, so these
    // steps don't overwrite the kept place.
    host->hide();

    if (positionKnown)
    {
        int mainIndex = 0;
        const auto areas = screenAreas (mainIndex);
        const auto saved =
            placeSavedWindow ({place.x, place.y, size.x * scaleUsed, size.y * scaleUsed}, areas, mainIndex);
        host->moveTo (saved.getX(), saved.getY());
    }

    layout();

    // Centred after layout, because that is when the window has its final size.
    if (!positionKnown)
        host->centre();
}

void ControllerWindow::attachContent()
{
    if (host == nullptr)
        return;

    windowContent->setVisible (true);
    quorlin::platform::attachWindowContent (*host, *windowContent);
}

bool ControllerWindow::show (bool activate)
{
    if (host == nullptr)
        makeHost();

    if (host == nullptr)
        return false;

    if (windowContent->getParentComponent() == nullptr)
        attachContent();

    // Laid out first, so that the check below works with the current size.
    layout();

    // A window already visible isn't moved by this check.
    if (!host->isVisible())
    {
        juce::Point<double> at;
        host->position (at.x, at.y);
        int mainIndex = 0;
        const auto areas = screenAreas (mainIndex);
        const auto bounds = windowContent->getBounds().toDouble().withPosition (at);
        const auto whole = placeWholeOnScreens (bounds, areas, mainIndex);

        if (differs (whole.getPosition(), at))
        {
            host->moveTo (whole.getX(), whole.getY());
            const auto count = (int)areas.size();
            juce::Logger::writeToLog ("HALVERIN: the window opens whole on a screen: moved from " + plainNumber (at.x) +
                                      ", " + plainNumber (at.y) + " to " + plainNumber (whole.getX()) + ", " +
                                      plainNumber (whole.getY()) + " (" + juce::String (count) + " screen" +
                                      (count == 1 ? "" : "s") + ")");
        }
    }

    host->show (activate);
    if (activate && face != nullptr)
    {
        // A new activating show starts the full count again, even when earlier tries are still
        // running.
        keyTriesLeft = 100;
        keyTries.start (100);
    }
    return true;
}

void ControllerWindow::giveFaceTheKeys()
{
    if (face != nullptr && face->isShowing())
        face->grabKeyboardFocus();

    // The count goes down only when the face exists and still lacks the focus; from 100, the
    // hundredth such try reaches 0 and stops the timer.
    if (face == nullptr || face->hasKeyboardFocus (true) || --keyTriesLeft <= 0)
        keyTries.stop();
}

void ControllerWindow::hide()
{
    if (host == nullptr)
        return;

    // Read before hiding. With the place marked as known, a host made later returns there instead
    // of being centred.
    host->position (place.x, place.y);
    positionKnown = true;
    host->hide();
}

bool ControllerWindow::minimise()
{
    return host != nullptr && host->minimise();
}

bool ControllerWindow::isVisible() const
{
    return host != nullptr && host->isVisible();
}

bool ControllerWindow::isShownOnScreen()
{
    return host != nullptr && host->isShown();
}

void ControllerWindow::setStrip (bool strip)
{
    if (strip == inStrip)
        return;

    inStrip = strip;
    layout();
}

void ControllerWindow::setWide (bool wide)
{
    // Set before the early return: choosing the shape already shown is also a decision, and the
    // first layout on a known screen must not override it.
    shapeDecided = true;

    if (wide == isWide)
        return;

    bool startRead = false;
    juce::Point<double> start, target;

    if (host != nullptr && !inStrip)
    {
        host->position (start.x, start.y);
        startRead = true;
        // Say the window stood at x 800 and widening pushed it to 600. If it still stands at 600
        // when made narrow, the target is 800; if it was dragged to 300 meanwhile, it stays at
        // 300.
        target = shapeChangeValid && !differs (start, afterShapeChange) ? beforeShapeChange : start;
    }

    isWide = wide;
    layout();

    if (startRead)
    {
        if (differs (target, start))
        {
            host->moveTo (target.x, target.y);
            // The move may have put the window partly off the area or on another screen, so it is
            // fitted again.
            layout();
        }

        beforeShapeChange = start;
        // Read back from the host, since the layout may have changed the target; the next shape
        // change compares with where the window really stands.
        host->position (afterShapeChange.x, afterShapeChange.y);
        shapeChangeValid = true;
    }
}

void ControllerWindow::setKeepOnTop (bool keepOnTop)
{
    if (keepOnTop == onTop)
        return;

    onTop = keepOnTop;

    if (host == nullptr)
        return;

    // Keep-on-top is given to the factory when the window is made, so a change needs a new host.
    // Visibility and place are read first because makeHost drops the old one.
    const bool wasVisible = host->isVisible();
    host->position (place.x, place.y);
    positionKnown = true;
    makeHost();

    // Shown without activation, so switching the setting doesn't ask for the focus; a hidden
    // window stays hidden.
    if (host != nullptr && wasVisible)
        host->show (false);
}

void ControllerWindow::setBackground (juce::Colour colour)
{
    windowContent->setColour (juce::ResizableWindow::backgroundColourId, colour);
    windowContent->repaint();
}

void ControllerWindow::useLookBackground()
{
    windowContent->removeColour (juce::ResizableWindow::backgroundColourId);
    windowContent->repaint();
}

void ControllerWindow::setScale (double scale)
{
    const auto clamped = clampScale (scale);

    // Compared with the chosen scale, so asking again for the same choice does nothing even while
    // the screen holds the scale in force lower. From 1.0, 1.004 is ignored and 1.01 is taken.
    if (std::abs (clamped - scaleChosen) < 0.005)
        return;

    scaleChosen = scaleUsed = clamped;
    layout();
}

juce::Point<double> ControllerWindow::cursorPosition() const
{
    juce::Point<double> at;
    if (host != nullptr)
        host->cursorPosition (at.x, at.y);
    else if (hooks.cursorPosition)
        hooks.cursorPosition (at.x, at.y);
    return at;
}

void ControllerWindow::layout()
{
    const auto area = windowScreenArea();

    // The first layout on a known screen decides the shape once for the run.
    if (!shapeDecided && hasSize (area))
    {
        isWide = !isNarrowWindow (stored, scaleChosen, area.getWidth());
        shapeDecided = true;
    }

    if (face != nullptr)
    {
        // The modes go in before modeSize, which takes its measure from the face.
        face->setWide (isWide);
        face->setStrip (inStrip);
    }

    const auto size = modeSize();
    const auto windowFit = fitWindow (size, scaleChosen, area, windowScreenScale(), scaleDrag);
    scaleUsed = windowFit.scale;
    fit = windowFit.fitCount;
    lastFaceSize = size;

    windowContent->setSize (windowFit.size.pixelWidth, windowFit.size.pixelHeight);

    if (face != nullptr)
    {
        face->setTopLeftPosition (0, 0);
        // The face keeps its unscaled coordinates and the transform alone enlarges it, which is
        // why pointer positions are divided by the scale in force.
        face->setTransform (juce::AffineTransform::scale ((float)scaleUsed));
        face->setFitCount (fit);
    }

    if (host == nullptr)
        return;

    host->setSize (windowFit.size.width, windowFit.size.height);

    if (hasSize (area))
        keepInside (area, windowFit.size);

    if (hooks.onLaidOut)
        hooks.onLaidOut();
}

void ControllerWindow::keepInside (const ScreenArea& area, const WholePixelSize& size)
{
    juce::Point<double> at;
    host->position (at.x, at.y);
    ScreenArea shown{at.x, at.y, size.width, size.height};

    // A page may take the window down to the screen's foot; one it had to lift is put back
    // where it stood once no page is open.
    const bool pageOpen = face != nullptr && (face->isSettingsOpen() || face->isPageOpen());
    bool footFree = !pageOpen;
    // On a screen from 0 to 1000, a window 600 high at y 500 ends at 1100 and is lifted to 400,
    // with 500 remembered. One 1200 high would give -200 and is held at the top, 0.
    if (pageOpen && shown.getBottom() > area.getBottom())
    {
        const auto lifted = juce::jmax (area.getBottom() - shown.getHeight(), area.getY());
        // Remembered at the first lift alone; a later layout with the page still open would
        // otherwise replace the original y with the lifted one.
        if (std::abs (lifted - at.y) > 0.5 && !movedForPage)
        {
            movedForPage = true;
            yBeforePage = at.y;
        }
    }
    else if (!pageOpen && std::exchange (movedForPage, false))
    {
        // The exchange above clears the flag as it reads it, so the old y is put back once.
        shown.setY (yBeforePage);
        footFree = false;
    }

    const auto inside = keepInsideArea (shown, area, footFree);

    if (differs (inside, at))
        host->moveTo (inside.x, inside.y);
    // moved compares with this place to tell a move by the user from one made here.
    placedAt = inside;
}

void ControllerWindow::fitToScreen()
{
    const auto area = windowScreenArea();
    const auto size = modeSize();
    const auto scale = hasSize (area) ? scaleToFit (scaleChosen, size.y, area.getHeight()) : scaleChosen;

    // Runs for reported moves of a visible window, so it stops when size, fit count and scale are
    // unchanged; this also ends the round from layout to a move report and back. The ui:: is
    // needed because the member fitCount hides the free function.
    if (size == lastFaceSize && ui::fitCount (area.getHeight(), scale) == fit && std::abs (scale - scaleUsed) <= 0.001)
        return;

    layout();
}

bool ControllerWindow::screenShort() const
{
    // The fit count is measured against the face's unscaled height: 420 of 600 is short, while 0
    // is not treated as short.
    return isVisible() && fit > 0 && fit < lastFaceSize.y;
}

void ControllerWindow::moved()
{
    if (host == nullptr || !host->isVisible())
        return;

    juce::Point<double> now;
    host->position (now.x, now.y);
    // What hangs at the window's old place doesn't stay there.
    if (differs (now, place) && hooks.onMovedAway)
        hooks.onMovedAway();

    // Moved by the user, the window stays where they put it once the page is shut.
    if (differs (now, placedAt))
        movedForPage = false;

    place = now;
    positionKnown = true;
    fitToScreen();
}

ScreenArea ControllerWindow::windowScreenArea() const
{
    if (hooks.screenArea)
        return hooks.screenArea();

    if (host == nullptr)
        return {};

    juce::Point<double> at;
    host->position (at.x, at.y);

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (at.roundToInt()))
        return display->userArea.toDouble();

    return {};
}

std::vector<ScreenArea> ControllerWindow::screenAreas (int& mainIndex) const
{
    mainIndex = 0;
    std::vector<ScreenArea> areas;

    if (hooks.screenArea)
    {
        // The hook describes a single screen, so the list has at most one entry and the main index
        // stays 0.
        if (const auto area = hooks.screenArea(); hasSize (area))
            areas.push_back (area);
        return areas;
    }

    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

    for (int i = 0; i < displays.size(); ++i)
    {
        // Areas are added in display order, so this index fits the returned list; with no display
        // marked as main it stays 0.
        if (displays.getReference (i).isMain)
            mainIndex = i;
        areas.push_back (displays.getReference (i).userArea.toDouble());
    }

    return areas;
}

double ControllerWindow::windowScreenScale() const
{
    if (hooks.displayScale)
        return hooks.displayScale();

    if (host == nullptr)
        return 0.0;

    juce::Point<double> at;
    host->position (at.x, at.y);

    // The same lookup by the window's top left corner as in windowScreenArea, so without hooks the
    // scale and the area describe the same display.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (at.roundToInt()))
        return display->scale;

    return 0.0;
}

} // namespace quorlin::tolven::ui
