#include "app/platform/WinTolvenWindowHost.h"

#include "app/platform/HostMouseHandler.h"
#include "app/platform/NativeMenu.h"
#include "app/platform/SessionLockWatch.h"
#include "app/platform/WindowHostGeometry.h"
#include "app/platform/WindowHostKeys.h"
#include "app/platform/X11Display.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace quorlin::platform
{
namespace
{
    // JUCE's logical pixels on this platform are already device-independent: JUCE applies
    // the screen's scale itself, so the host works at a scale of one.
    constexpr double hostScale = 1.0;

    constexpr int mouseLeaveTimer = 1;
    constexpr int visibilityTimer = 2;
    constexpr int clickOutsideTimer = 3;

    // JUCE's wheel step on X11 is 50/256 a notch; the owner hears the system's 120 a notch.
    int wheelDeltaOf (const juce::MouseWheelDetails& wheel)
    {
        return juce::roundToInt (wheel.deltaY / (50.0f / 256.0f) * 120.0f);
    }

    void logOnce (bool& logged, const juce::String& line)
    {
        if (!std::exchange (logged, true))
            juce::Logger::writeToLog (line);
    }

    bool noWindowManagerLogged = false;
    bool noPressWatchLogged = false;

    // What the desktop last said of the session's lock, while any host lives.
    bool sessionLocked = false;

    // Set while a host ends JUCE's press on its hiding: the release it makes is the content's
    // alone, as the press it ends is no longer the window's.
    bool endingHiddenPress = false;

    class WinTolvenWindowHost;
    std::vector<WinTolvenWindowHost*> liveHosts;

    bool isLive (const WinTolvenWindowHost* host)
    {
        return std::find (liveHosts.begin(), liveHosts.end(), host) != liveHosts.end();
    }

    /** One native window and what happens to it. Owned through the TolvenWindowHost pointer
        that makeWinTolvenWindowHost hands out; message thread. */
    class WinTolvenWindowHost final : public TolvenWindowHost,
                                      private juce::MultiTimer,
                                      private juce::DarkModeSettingListener
    {
    public:
        WinTolvenWindowHost (bool onTop, Callbacks c, std::function<void()> settingsChanged)
            : window (*this), keepOnTop (onTop), callbacks (std::move (c)),
              systemSettingsChanged (std::move (settingsChanged))
        {
        }

        ~WinTolvenWindowHost() override
        {
            liveHosts.erase (std::remove (liveHosts.begin(), liveHosts.end(), this), liveHosts.end());
            endPressHeldHere (mouse.isPressed() || mouse.isMovingWindow());
            stopTimer (mouseLeaveTimer);
            stopTimer (visibilityTimer);
            stopTimer (clickOutsideTimer);
            juce::Desktop::getInstance().removeDarkModeSettingListener (this);
            X11Display::watchContextMenuKey (handle(), nullptr);
            window.removeFromDesktop();
            hostsChanged();
        }

        /** Makes the native window; false when there is none. */
        bool create (int width, int height)
        {
            if (!X11Display::available())
                return false;

            window.setName ("HALVERIN");
            window.setOpaque (true);
            window.setSize (std::max (1, WindowHostGeometry::toScreen (width, hostScale)),
                            std::max (1, WindowHostGeometry::toScreen (height, hostScale)));

            int styleFlags = 0;

            if (keepOnTop)
            {
                // Unmanaged: it floats, the window manager never activates it, and it has
                // no taskbar entry.
                window.setAlwaysOnTop (true);
                window.setWantsKeyboardFocus (false);
                window.setMouseClickGrabsKeyboardFocus (false);
                styleFlags = juce::ComponentPeer::windowIsTemporary;
            }
            else
            {
                window.setWantsKeyboardFocus (true);
                styleFlags = juce::ComponentPeer::windowAppearsOnTaskbar;
            }

            window.addToDesktop (styleFlags);

            if (auto* peer = window.getPeer(); peer == nullptr || peer->getNativeHandle() == nullptr)
                return false;

            if (keepOnTop)
                X11Display::refuseFocus (handle());

            X11Display::watchContextMenuKey (handle(), [this] (juce::ModifierKeys modifiers)
                                             { contextMenuKeyPressed (modifiers); });

            juce::Desktop::getInstance().addDarkModeSettingListener (this);
            liveHosts.push_back (this);
            hostsChanged();

            if (!X11Display::windowManagerRunning())
                logOnce (noWindowManagerLogged, "TOLVEN: window host: no window manager on this display, so "
                                                "windows can't be minimised and keep-on-top windows are raised by "
                                                "the program itself");
            return true;
        }

        void* nativeHandle() const override
        {
            auto* peer = window.getPeer();
            return peer != nullptr ? peer->getNativeHandle() : nullptr;
        }

        void show (bool activate) override
        {
            if (nativeHandle() == nullptr)
                return;

            window.setVisible (true);
            // The window manager raises and activates through JUCE; without one the window is
            // raised here, as a keep-on-top window always is.
            if (keepOnTop || activate)
                X11Display::raise (handle());

            if (activate && !keepOnTop)
            {
                window.toFront (true);
                window.grabKeyboardFocus();
            }

            startTimer (mouseLeaveTimer, 50);
            startTimer (visibilityTimer, 250);
            hostsChanged();
            onScreenCheck (true);
        }

        void hide() override
        {
            if (nativeHandle() == nullptr)
                return;

            const bool pressedHere = mouse.isPressed() || mouse.isMovingWindow();
            ++hides;
            window.setVisible (false);
            stopTimer (mouseLeaveTimer);
            stopTimer (visibilityTimer);
            mouse.forgetPointer();
            hostsChanged();
            onScreenCheck (true);
            // Last: the content's release may close its owner, and this host with it.
            endPressHeldHere (pressedHere);
        }

        bool minimise() override
        {
            auto* peer = window.getPeer();
            if (peer == nullptr || !window.isVisible() || !X11Display::windowManagerRunning())
                return false;

            // The visibility timer tells the owner once the window manager took it.
            peer->setMinimised (true);
            return true;
        }

        bool isVisible() const override { return nativeHandle() != nullptr && window.isVisible(); }

        bool isShown() override { return computeShown(); }

        void moveTo (double x, double y) override
        {
            window.setTopLeftPosition (WindowHostGeometry::toScreen (x, hostScale),
                                       WindowHostGeometry::toScreen (y, hostScale));
        }

        // The component keeps its place while the window is minimised, which is where the
        // window comes back to.
        void position (double& x, double& y) const override
        {
            x = window.getX() / hostScale;
            y = window.getY() / hostScale;
        }

        void centre() override
        {
            const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

            if (primary == nullptr)
                return;

            window.setTopLeftPosition (
                WindowHostGeometry::centreIn (primary->userArea, {window.getWidth(), window.getHeight()}));
        }

        void setSize (double width, double height) override
        {
            window.setSize (std::max (1, WindowHostGeometry::toScreen (width, hostScale)),
                            std::max (1, WindowHostGeometry::toScreen (height, hostScale)));
        }

        // The pointer where it is now, also over other programs' windows.
        void cursorPosition (double& x, double& y) const override
        {
            const auto cursor = juce::Desktop::getMousePosition();
            x = cursor.x / hostScale;
            y = cursor.y / hostScale;
        }

        bool placeAt (double x, double yBelow, double yAbove) override
        {
            const juce::Point<int> anchor{WindowHostGeometry::toScreen (x, hostScale),
                                          WindowHostGeometry::toScreen (yBelow, hostScale)};
            const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (anchor);
            const auto workArea = display != nullptr ? display->userArea : juce::Rectangle<int> (anchor, anchor);
            const auto placement = WindowHostGeometry::placeBelowOrAbove (
                anchor.x, anchor.y, WindowHostGeometry::toScreen (yAbove, hostScale),
                {window.getWidth(), window.getHeight()}, workArea);
            window.setTopLeftPosition (placement.topLeft);
            return placement.below;
        }

        void showMenu (std::vector<TolvenMenuItem> items, float x, float y, std::function<void (int)> choice) override
        {
            const auto point =
                window.getScreenPosition() + juce::Point<int> (WindowHostGeometry::toScreen (x, hostScale),
                                                               WindowHostGeometry::toScreen (y, hostScale));
            const juce::Component::SafePointer<juce::Component> owner (&window);

            // The window lives as long as its host, so the host is there while the owner is.
            NativeMenu::show (items, point, nativeHandle() != nullptr ? &window : nullptr,
                              [owner, host = this, opening = hides, choice = std::move (choice)] (int chosen)
                              {
                                  // A window closed meanwhile takes no menu choice, nor one opened
                                  // again since, which shows something else by now.
                                  if (owner != nullptr && owner->isVisible() && host->hides == opening && choice)
                                      choice (chosen);
                              });
            mouse.clearPressed();
        }

        TolvenWindowState state() const override
        {
            TolvenWindowState s;
            s.visible = isVisible();

            if (auto* peer = window.getPeer())
                s.nonActivating = (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;

            s.floating = window.isAlwaysOnTop();
            s.takesKeyboard = window.getWantsKeyboardFocus();
            s.takesFocus = window.getMouseClickGrabsKeyboardFocus() && !s.nonActivating;
            s.width = window.getWidth() / hostScale;
            s.height = window.getHeight() / hostScale;
            return s;
        }

        // X11 windows have square corners of their own; nothing to ask for.
        void squareCorners() override {}

        //==============================================================================
        // What the process-wide hooks below hand to one host.

        bool ownsWindow (unsigned long nativeWindow) const
        {
            return X11Display::isSameOrInside (nativeWindow, handle());
        }

        /** A point of the native window (this host's or one inside it) on the screen. */
        juce::Point<int> screenPointOf (unsigned long nativeWindow, juce::Point<int> local) const
        {
            auto origin = window.getScreenPosition();

            if (nativeWindow != handle())
                origin += X11Display::offsetWithin (nativeWindow, handle());

            return origin + local;
        }

        /** Puts the content into the window, filling it. */
        bool attach (juce::Component& content)
        {
            if (nativeHandle() == nullptr)
                return false;

            window.addAndMakeVisible (content);
            content.setBounds (window.getLocalBounds());
            return true;
        }

        bool handleMouse (const HostMouseHandler::Event& event)
        {
            const bool wasInside = mouse.isMouseInside();
            const bool handled = mouse.handle (event, callbacks, handlerWindow());

            if (wasInside != mouse.isMouseInside())
                hostsChanged();

            return handled;
        }

        bool isMovingWindow() const { return mouse.isMovingWindow(); }

        bool handleKey (const juce::KeyPress& key) { return WindowHostKeys::handle (callbacks, keepOnTop, key); }

        bool wantsClickOutside() const { return isVisible() && callbacks.onClickOutside != nullptr; }

        void pressedAt (juce::Point<int> screen)
        {
            if (wantsClickOutside() && !window.getScreenBounds().contains (screen))
                startTimer (clickOutsideTimer, 10);
        }

        /** A system setting or the theme changed. */
        void systemSettingChanged()
        {
            if (systemSettingsChanged)
                systemSettingsChanged();
        }

        void onScreenCheck (bool force)
        {
            const bool now = computeShown();

            if (now == shown && !force)
                return;

            shown = now;

            if (callbacks.onShownChanged)
                callbacks.onShownChanged (now);
        }

    private:
        /** The native window: black until the owner's content covers it. */
        class Window : public juce::Component
        {
        public:
            explicit Window (WinTolvenWindowHost& h) : host (h) {}

            void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

            void userTriedToCloseWindow() override
            {
                // The owner decides; the window itself never closes.
                if (host.callbacks.onClose)
                    host.callbacks.onClose();
            }

            void moved() override
            {
                if (getPeer() == nullptr)
                    return;

                if (host.callbacks.onMoved)
                    host.callbacks.onMoved();

                host.onScreenCheck (false);
            }

            void resized() override
            {
                for (auto* content : getChildren())
                    content->setBounds (getLocalBounds());

                if (getPeer() != nullptr)
                    host.onScreenCheck (false);
            }

            void focusGained (FocusChangeType) override
            {
                // The focus goes on to the content at once: a key in the same moment reaches
                // it, not this window's own Tab handling.
                if (auto traverser = createKeyboardFocusTraverser())
                    if (auto* first = traverser->getDefaultComponent (this); first != nullptr && first != this)
                        first->grabKeyboardFocus();
            }

            bool keyPressed (const juce::KeyPress& key) override
            {
                // With the focus in this window the hooks heard the key already; keys come
                // here themselves only while nothing has the focus.
                if (hasKeyboardFocus (true))
                    return false;

                return host.handleKey (key);
            }

        private:
            WinTolvenWindowHost& host;
        };

        Window window;
        const bool keepOnTop;
        Callbacks callbacks;
        std::function<void()> systemSettingsChanged;
        HostMouseHandler mouse;
        bool shown = false;
        int hides = 0; // how often the window was hidden: a menu's choice is for the opening it was made in

        unsigned long handle() const { return (unsigned long)(juce::pointer_sized_uint)nativeHandle(); }

        HostMouseHandler::Window handlerWindow()
        {
            HostMouseHandler::Window w;
            w.bounds = window.getScreenBounds();
            w.scale = hostScale;
            w.workAreaNear = [] (juce::Point<int> point)
            {
                const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (point);
                return display != nullptr ? display->userArea : juce::Rectangle<int>();
            };
            const juce::Component::SafePointer<juce::Component> safe (&window);
            w.moveTo = [safe] (juce::Point<int> topLeft)
            {
                if (safe != nullptr)
                    safe->setTopLeftPosition (topLeft);
            };
            return w;
        }

        /** X ends the pointer's grab as the window unmaps, and the release comes in whatever lies
            under the pointer then: JUCE would keep its button down and take the next press in
            any of the program's windows for a drag, with no press for the content or the owner.
            A press made in this window ends here instead, as a lost capture ends it on Windows:
            the content that took it (already taken out of the window, maybe) hears the release
            where the pointer is; the owner hears nothing. */
        void endPressHeldHere (bool pressedHere)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            auto* peer = window.getPeer();

            if (!pressedHere || peer == nullptr || !source.isDragging())
                return;

            const auto released = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
            juce::ModifierKeys::currentModifiers = released;
            const juce::ScopedValueSetter<bool> quiet (endingHiddenPress, true);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->globalToLocal (source.getScreenPosition()), released,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        }

        /** The Menu key, which JUCE doesn't pass on, goes the way of every other key: to the
            window's focused component, whose key listeners (the hooks) hear it first. */
        void contextMenuKeyPressed (juce::ModifierKeys modifiers)
        {
            if (auto* peer = window.getPeer())
                peer->handleKeyPress (juce::KeyPress (WindowHostKeys::contextMenuKeyCode, modifiers, 0));
        }

        bool computeShown() const
        {
            auto* peer = window.getPeer();

            if (peer == nullptr || !window.isVisible() || peer->isMinimised() || X11Display::displayOff() ||
                sessionLocked)
                return false;

            const auto bounds = window.getScreenBounds();
            bool onAScreen = false;

            for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
                onAScreen = onAScreen || display.totalArea.intersects (bounds);

            if (!onAScreen)
                return false;

            auto frame = X11Display::topLevelFrame (handle());

            if (frame.isEmpty())
                frame = juce::Desktop::getInstance().getDisplays().logicalToPhysical (bounds);

            return !WindowHostGeometry::isCovered (frame, X11Display::opaqueWindowsAbove (handle()));
        }

        void timerCallback (int timerId) override
        {
            switch (timerId)
            {
            case visibilityTimer:
                onScreenCheck (false);
                break;

            case mouseLeaveTimer:
            {
                const bool wasInside = mouse.isMouseInside();
                mouse.checkPointerLeft (juce::Desktop::getMousePosition(), callbacks, handlerWindow());

                if (wasInside != mouse.isMouseInside() && isLive (this))
                    hostsChanged();
                break;
            }

            case clickOutsideTimer:
                stopTimer (clickOutsideTimer);

                if (callbacks.onClickOutside)
                    callbacks.onClickOutside();
                break;

            default:
                break;
            }

            // The pointer and window queries above read replies on JUCE's connection, and
            // so may have taken a press off its socket.
            X11Display::handOnWaitingEvents();
        }

        void darkModeSettingChanged() override { systemSettingChanged(); }

        static void hostsChanged();
    };

    //==============================================================================
    /** The hooks every host shares, made with the first host and removed with the last: the
        mouse and keyboard of the program's own windows (JUCE's global listeners), and the
        screen watch while a host is visible. Message thread. */
    class HostHooks final : private juce::MouseListener, private juce::FocusChangeListener, private juce::KeyListener
    {
    public:
        static void update()
        {
            auto& hooks = instance();

            if (liveHosts.empty())
            {
                hooks.reset();
                return;
            }

            if (hooks == nullptr)
                hooks.reset (new HostHooks());

            hooks->updateScreenWatch();
        }

        ~HostHooks() override
        {
            auto& desktop = juce::Desktop::getInstance();
            desktop.removeGlobalMouseListener (this);
            desktop.removeFocusChangeListener (this);

            if (keyTarget != nullptr)
                keyTarget->removeKeyListener (this);

            if (watching || watchingPresses)
                X11Display::watchScreen (nullptr, nullptr);

            X11Display::watchSettings (nullptr);

            lockWatch.reset();
            sessionLocked = false;
        }

    private:
        std::unique_ptr<SessionLockWatch> lockWatch;
        juce::Component::SafePointer<juce::Component> keyTarget;
        bool watching = false;
        bool watchingPresses = false;

        HostHooks()
        {
            auto& desktop = juce::Desktop::getInstance();
            desktop.addGlobalMouseListener (this);
            desktop.addFocusChangeListener (this);
            globalFocusChanged (juce::Component::getCurrentlyFocusedComponent());

            // The desktop's X settings (its animation switch among them) change while the
            // program runs; the hosts share one callback, so the first one tells it.
            X11Display::watchSettings (
                []
                {
                    if (!liveHosts.empty())
                        liveHosts.front()->systemSettingChanged();
                });

            // A locked session shows no window, as a screen that is off shows none.
            lockWatch = std::make_unique<SessionLockWatch> (
                [] (bool locked)
                {
                    sessionLocked = locked;
                    forEachLiveHost ([] (WinTolvenWindowHost& host) { host.onScreenCheck (false); });
                });
        }

        static std::unique_ptr<HostHooks>& instance()
        {
            static std::unique_ptr<HostHooks> hooks;
            return hooks;
        }

        static unsigned long windowOf (const juce::Component* component)
        {
            if (component == nullptr)
                return 0;

            auto* peer = component->getTopLevelComponent()->getPeer();
            return peer != nullptr ? (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle() : 0;
        }

        /** The first live host whose window is the component's window or holds it. */
        static WinTolvenWindowHost* hostOf (const juce::Component* component)
        {
            const auto window = windowOf (component);

            if (window == 0)
                return nullptr;

            for (auto* host : liveHosts)
                if (host->ownsWindow (window))
                    return host;

            return nullptr;
        }

        void updateScreenWatch()
        {
            bool anyVisible = false, wantPresses = false;

            for (auto* host : liveHosts)
            {
                anyVisible = anyVisible || host->isVisible();
                wantPresses = wantPresses || host->wantsClickOutside();
            }

            if (anyVisible == watching && wantPresses == watchingPresses)
                return;

            watching = anyVisible;
            watchingPresses = wantPresses;

            const bool pressesSeen = X11Display::watchScreen (
                anyVisible ? std::function<void()> (windowsChanged) : nullptr,
                wantPresses ? std::function<void (juce::Point<int>)> (pressedAnywhere) : nullptr);

            if (wantPresses && !pressesSeen)
                logOnce (noPressWatchLogged, "TOLVEN: window host: presses in other programs can't be seen on this "
                                             "display (no XInput 2), so a pop-up notices only presses in the "
                                             "program's own windows");
        }

        static void forEachLiveHost (const std::function<void (WinTolvenWindowHost&)>& call)
        {
            // A callback may destroy hosts, this one or others.
            for (auto* host : std::vector<WinTolvenWindowHost*> (liveHosts))
                if (isLive (host))
                    call (*host);
        }

        static void windowsChanged()
        {
            forEachLiveHost (
                [] (WinTolvenWindowHost& host)
                {
                    if (host.isVisible())
                        host.onScreenCheck (false);
                });
        }

        static void pressedAnywhere (juce::Point<int> physical)
        {
            if (NativeMenu::isShowing())
                return;

            const auto point = juce::Desktop::getInstance().getDisplays().physicalToLogical (physical);
            forEachLiveHost ([point] (WinTolvenWindowHost& host) { host.pressedAt (point); });
        }

        //==============================================================================
        /** Where the event happened on the screen. JUCE reckons places in a native child
            window from a parent position it seldom brings up to date, so places in a host are
            taken from the host's own window. */
        static juce::Point<int> screenPointOf (const juce::MouseEvent& e, const WinTolvenWindowHost* host)
        {
            if (host == nullptr || e.eventComponent == nullptr)
                return e.getScreenPosition();

            auto* top = e.eventComponent->getTopLevelComponent();
            return host->screenPointOf (windowOf (top), e.getEventRelativeTo (top).getPosition());
        }

        void routeMouse (const juce::MouseEvent& e, HostMouseHandler::Input input, int wheelDelta = 0)
        {
            if (NativeMenu::isShowing() || endingHiddenPress)
                return;

            auto* host = hostOf (e.eventComponent);

            if (host == nullptr)
                return;

            // While the window moves under the pointer, the pointer's own place is the one to
            // follow: an event's place is reckoned from where the window was.
            const auto screen = input == HostMouseHandler::Input::move && host->isMovingWindow()
                                    ? juce::Desktop::getMousePosition()
                                    : screenPointOf (e, host);
            host->handleMouse ({input, screen, e.mods.isCtrlDown(), wheelDelta});
        }

        void mouseMove (const juce::MouseEvent& e) override { routeMouse (e, HostMouseHandler::Input::move); }
        void mouseDrag (const juce::MouseEvent& e) override { routeMouse (e, HostMouseHandler::Input::move); }

        void mouseDown (const juce::MouseEvent& e) override
        {
            using Input = HostMouseHandler::Input;

            if (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
                pressedAnywhere (juce::Desktop::getInstance().getDisplays().logicalToPhysical (
                    screenPointOf (e, hostOf (e.eventComponent))));

            routeMouse (e, e.mods.isLeftButtonDown()    ? Input::leftDown
                           : e.mods.isRightButtonDown() ? Input::rightDown
                                                        : Input::middleDown);
        }

        void mouseUp (const juce::MouseEvent& e) override
        {
            using Input = HostMouseHandler::Input;
            routeMouse (e, e.mods.isLeftButtonDown()    ? Input::leftUp
                           : e.mods.isRightButtonDown() ? Input::rightUp
                                                        : Input::middleUp);
        }

        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
        {
            routeMouse (e, HostMouseHandler::Input::wheel, wheelDeltaOf (wheel));
        }

        void globalFocusChanged (juce::Component* focused) override
        {
            if (keyTarget != nullptr)
                keyTarget->removeKeyListener (this);

            keyTarget = nullptr;

            // Key listeners hear a key before the component does, so the host takes its keys
            // before the content sees them.
            if (focused != nullptr && hostOf (focused) != nullptr)
            {
                keyTarget = focused;
                focused->addKeyListener (this);
            }
        }

        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
        {
            if (auto* host = hostOf (origin))
                return host->handleKey (key);

            return false;
        }
    };

    void WinTolvenWindowHost::hostsChanged()
    {
        HostHooks::update();
    }
} // namespace

bool attachWindowContent (TolvenWindowHost& host, juce::Component& content)
{
    for (auto* live : liveHosts)
        if (live == &host)
            return live->attach (content);

    return false;
}

std::unique_ptr<TolvenWindowHost> makeWinTolvenWindowHost (int width, int height, bool keepOnTop,
                                                           TolvenWindowHost::Callbacks callbacks,
                                                           std::function<void()> systemSettingsChanged)
{
    auto host =
        std::make_unique<WinTolvenWindowHost> (keepOnTop, std::move (callbacks), std::move (systemSettingsChanged));

    if (!host->create (width, height))
        return {};

    return host;
}

} // namespace quorlin::platform
