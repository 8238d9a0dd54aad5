// The controller's menus: the window's own pop-up against a face row, its searchable variant in
// a modal window of its own, and the system's menu where no row is named; and its questions: a
// text or a choice in the program's own prompt, a file in the system's dialog. A Setup hook, when
// given, asks in their place.

#include "ui/controller/ControllerPopups.h"

#include "app/platform/PlatformFactories.h"
#include "app/platform/WinTolvenWindowHost.h"
#include "ui/controller/ControllerWindow.h"
#include "ui/controller/PluginChoices.h"
#include "ui/controller/WindowLayout.h"
#include "ui/face/TolvenFace.h"

#include <cmath>
#include <memory>
#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    // In the face's own units, before the window's scale is applied.
    constexpr float narrowestPopup = 140.0f;

    /** The anchor's own width inside the page's margins, and never narrower than a menu's least. */
    juce::Rectangle<float> popupSpan (juce::Rectangle<float> anchor, float left, float right)
    {
        // With margins 20 and 300, an anchor from 250 to 290 is 40 wide and grows to 140; it would
        // then end at 390, so it slides left to start at 160. If the margins lie closer than the
        // least width, the margins win.
        const auto x = juce::jmax (anchor.getX(), left);
        const auto width =
            juce::jmin (juce::jmax (juce::jmin (anchor.getRight(), right) - x, narrowestPopup), right - left);
        return anchor.withX (juce::jmax (left, juce::jmin (x, right - width))).withWidth (width);
    }

    // Rounds up to whole pixels, but forgives the tiny excess of floating-point arithmetic:
    // 300.0000000001 stays 300, while 300.2 becomes 301.
    int wholeUp (double length)
    {
        return (int)std::ceil (length - 1e-9);
    }

    // The side on which the menu opens is left out: the same row counts as the same anchor whether
    // its menu goes up or down.
    bool sameAnchor (const ControllerPopups::Anchor& a, const ControllerPopups::Anchor& b)
    {
        return a.inSecondFace == b.inSecondFace && a.area == b.area;
    }

    /** Forgets the last pop-up's close at every press in the window. */
    class PressWatch final : public juce::MouseListener
    {
    public:
        PressWatch (juce::Component& target, std::function<void (juce::Point<int>)> onPress)
            : watched (&target), pressed (std::move (onPress))
        {
            // The second argument asks for the events of all nested children too, so a press on
            // any control inside the face is heard.
            target.addMouseListener (this, true);
        }

        ~PressWatch() override
        {
            // The watched component may be destroyed first; the safe pointer is then null and
            // there is nothing to unregister from.
            if (watched != nullptr)
                watched->removeMouseListener (this);
        }

        void mouseDown (const juce::MouseEvent& e) override { pressed (e.getScreenPosition()); }

    private:
        juce::Component::SafePointer<juce::Component> watched;
        std::function<void (juce::Point<int>)> pressed;
    };
} // namespace

ControllerPopups::ControllerPopups (Context c) : context (std::move (c)) {}

ControllerPopups::~ControllerPopups()
{
    // Ends the tokens handed out by alive.watch(). Messages and callbacks still under way test
    // their token before they touch this object, and then do nothing.
    alive.end();
}

// Finds the row that a new menu or prompt belongs to. An area that is firing now wins over a
// chain-list band, the main face wins over the second within each pair, and the anchor left by
// withMenuAnchor comes last.
std::optional<ControllerPopups::Anchor> ControllerPopups::currentAnchor() const
{
    if (auto* main = context.faceOf (false); main != nullptr && !main->fireRowArea.isEmpty())
        return Anchor{main->fireRowArea, false};

    if (auto* second = context.faceOf (true); second != nullptr && !second->fireRowArea.isEmpty())
        return Anchor{second->fireRowArea, true};

    // A click from a face's chain list: the band of the row it came from, while it is handled.
    if (auto* main = context.faceOf (false); main != nullptr && !main->anchorArea.isEmpty())
        return Anchor{main->anchorArea, false};

    if (auto* second = context.faceOf (true); second != nullptr && !second->anchorArea.isEmpty())
        return Anchor{second->anchorArea, true};

    // Set only while withMenuAnchor runs its work; at other times this is empty and the caller has
    // to manage without a row.
    return menuAnchor;
}

// Makes anchor the fallback for currentAnchor() during work. The old value returns in a
// destructor, so nested calls unwind in order and an exception does not leave a stale anchor
// behind.
void ControllerPopups::withMenuAnchor (std::optional<Anchor> anchor, const std::function<void()>& work)
{
    struct Restore
    {
        std::optional<Anchor>& anchor;
        std::optional<Anchor> saved;
        ~Restore() { anchor = saved; }
    } restore{menuAnchor, menuAnchor};

    menuAnchor = std::move (anchor);
    work();
}

void ControllerPopups::showMenuAtAnchor (std::vector<quorlin::platform::TolvenMenuItem> items, juce::Point<int> point,
                                         std::function<void (int)> callback, bool above)
{
    // Without a row there is no side to choose, and showMenu gets the empty anchor, which leads to
    // the system's menu.
    auto anchor = currentAnchor();
    if (anchor.has_value())
        anchor->above = above;
    showMenu (std::move (items), point, std::move (callback), anchor, {});
}

// Takes one of three ways: the Setup hook, the program's own pop-up when there is an anchor, or
// the system's menu at the point. In all three the callback is wrapped, so that what it opens
// finds its row again.
void ControllerPopups::showMenu (std::vector<quorlin::platform::TolvenMenuItem> items, juce::Point<int> point,
                                 std::function<void (int)> callback, std::optional<Anchor> anchor,
                                 std::shared_ptr<const TolvenDropdown::Search> search)
{
    // Only the anchored pop-up has a search field; the system's menu shows the plain items.
    if (!anchor.has_value())
        search.reset();

    // Read now, because the menu opens in a later message, when the flag may already belong to
    // another action.
    const bool fromSecond = actionInSecondFace;
    // What the menu's choice opens stands at the row the face fires now (under its whole band, so
    // it covers the next row's buttons whole or not at all), else at the point's row.
    const auto kept = anchor ? *anchor : currentAnchor().value_or (Anchor{menuRowAnchor (point), fromSecond});

    // A menu or prompt opened from the choice stands at the same row.
    auto wrapped = [this, token = alive.watch(), kept, callback = std::move (callback)] (int id)
    {
        // The menu can outlive this object, so the token is tested before withMenuAnchor uses any
        // member.
        if (!token || !callback)
            return;
        withMenuAnchor (kept, [&] { callback (id); });
    };

    // The hook is called at once, not in a later message, and gets the wrapped callback like the
    // real menus.
    if (context.setup.showMenu)
    {
        context.setup.showMenu (std::move (items), std::move (wrapped));
        return;
    }

    // Opens only after the click handler that asked for the menu has returned. The lambda is
    // mutable so that it can move its captured items and callback onwards.
    juce::MessageManager::callAsync (
        [this, token = alive.watch(), items = std::move (items), point, wrapped = std::move (wrapped), fromSecond,
         anchor, search = std::move (search)]() mutable
        {
            if (!token)
                return;

            if (anchor.has_value())
            {
                openChoices (std::move (items), *anchor, std::move (wrapped), std::move (search));
                return;
            }

            // If the second face has no window, the main one takes the menu; with neither, no menu
            // appears and the callback is not called.
            auto* host = context.hostOfFace (fromSecond);
            if (host == nullptr)
                host = context.hostOfFace (false);
            if (host == nullptr)
                return;

            // The point is in unscaled units and the host takes scaled ones: at a scale of 1.5, x
            // 100 becomes 150.
            const auto scale = (float)context.window()->scaleInForce();
            host->showMenu (std::move (items), (float)point.x * scale, (float)point.y * scale, std::move (wrapped));
        });
}

std::function<void (int)> ControllerPopups::deliverChoice (std::function<void (int)> callback)
{
    // One choice per opening: a second take before the first one's message ran (a double click
    // or two Returns that came in together) would carry the choice out twice.
    return
        [this, token = alive.watch(), callback = std::move (callback), taken = std::make_shared<bool> (false)] (int id)
    {
        // The flag is shared, so copies of this function still count as one opening. exchange sets
        // it and returns the old value, which lets only the first call through.
        if (std::exchange (*taken, true))
            return;
        // Never inside the dropdown's own call: the pop-up goes first, in a later message.
        juce::MessageManager::callAsync (
            [this, token, callback, id]
            {
                if (!token)
                    return;
                // Closing comes before the callback, because the callback may open a menu of its
                // own, which a later close would take away again. The callback was captured
                // separately, so clearing dropdown.onChoose does not destroy it.
                closePopups();
                if (callback)
                    callback (id);
            });
    };
}

// Opens the pop-up at a row, or only closes it when the click was meant to close. The old pop-up
// is gone before the dropdown gets new items, since both openings share the one dropdown.
void ControllerPopups::openChoices (std::vector<quorlin::platform::TolvenMenuItem> items, Anchor anchor,
                                    std::function<void (int)> callback,
                                    std::shared_ptr<const TolvenDropdown::Search> search)
{
    auto* anchorFace = context.faceOf (anchor.inSecondFace);
    if (anchorFace != nullptr)
    {
        // Fitted before the comparisons below, as the remembered anchors were stored after the
        // same fitting and would otherwise not match.
        const auto m = anchorFace->metrics();
        anchor.area = popupSpan (anchor.area, m.textLeft, m.textRight);
    }

    const auto clock = juce::Time::getMillisecondCounter();
    // A press outside closes the pop-up before the click on its own row arrives here. Without this
    // test that click would open the menu again at once.
    bool suppressed =
        lastClosedAnchor.has_value() && isRepeatClick (true, lastClosedAnchor->area, lastClosedAnchor->inSecondFace,
                                                       anchor.area, anchor.inSecondFace, lastClosedAt, clock);
    // The pop-up's own row clicked while it is open closes it: on X11 the row's release can
    // come before the press outside is told.
    if (choicesAnchor.has_value() && sameAnchor (*choicesAnchor, anchor))
        suppressed = true;
    // Forgotten after one use, so the next click on the same row opens the menu normally.
    lastClosedAnchor.reset();

    closePopups();

    auto* host = context.hostOfFace (anchor.inSecondFace);
    // Tested after the close, so a suppressed or empty request still takes the old pop-up away.
    if (suppressed || items.empty() || host == nullptr || !host->isVisible() || anchorFace == nullptr)
        return;

    watchWindowPresses();

    // The items must be in place before placeChoices, which asks the dropdown for its preferred
    // width and content height.
    dropdown.setColours (context.faceOf (false)->faceColours());
    dropdown.setItems (std::move (items), anchor.area.getWidth());

    // The searchable list needs the keyboard for its field and so gets a modal window of its own;
    // the plain list goes into a host that is never activated.
    if (search != nullptr)
    {
        dropdown.setSearch (*search);
        dropdown.onChoose = deliverChoice (std::move (callback));
        openSearchChoices (anchor);
        return;
    }

    int contentWidth = 0, contentHeight = 0;
    const auto place = placeChoices (anchor, contentWidth, contentHeight);

    quorlin::platform::TolvenWindowHost::Callbacks callbacks;
    // The holder is a child of the host's window and takes the pointer and the wheel itself.
    callbacks.onMouse = [] (quorlin::platform::TolvenMouse, float, float, bool) {};
    callbacks.isDragArea = [] (float, float) { return false; };
    // Remembers the place and time of the close, which the repeat-click test needs; a close by
    // Escape or by a choice does not record them.
    callbacks.onClickOutside = [this, token = alive.watch()]
    {
        if (token)
            noteChoicesClosed();
    };
    callbacks.onEscape = [this, token = alive.watch()]
    {
        if (token)
            closeChoicesLater();
    };

    // The host takes whole pixels here, rounded up so that a fraction at the right or bottom edge
    // is not cut off.
    auto made = makePopupHost (wholeUp (place.getWidth()), wholeUp (place.getHeight()), std::move (callbacks));
    if (made == nullptr)
        return;
    choicesHost = std::move (made);
    choicesAnchor = anchor;

    // The holder is kept from one opening to the next. The dropdown may have been in a search
    // window in between, so its parent is checked each time.
    if (choicesHolder == nullptr)
        choicesHolder = makeHolder();
    if (dropdown.getParentComponent() != choicesHolder.get())
        choicesHolder->addAndMakeVisible (dropdown);

    const auto scale = (float)context.window()->scaleInForce();
    // The dropdown is laid out in unscaled units and enlarged by the transform, so its bounds are
    // the content size, while holder and host get pixels.
    dropdown.setTransform (juce::AffineTransform::scale (scale));
    dropdown.setBounds (0, 0, contentWidth, contentHeight);
    dropdown.markDefault();

    // Connected after items, bounds and mark are set. closePopups() cleared the old handlers, so
    // nothing done while setting up can start a refit or a choice.
    dropdown.onChoose = deliverChoice (std::move (callback));
    dropdown.onEscape = [this] { closePopups(); };
    dropdown.onContentChanged = [this] { refitChoices(); };

    choicesHolder->setSize (wholeUp (place.getWidth()), wholeUp (place.getHeight()));
    quorlin::platform::attachWindowContent (*choicesHost, *choicesHolder);
    choicesHolder->setVisible (true);

    // Sized and moved while hidden, so the pop-up appears in its final place and does not jump
    // there.
    choicesHost->hide();
    choicesHost->setSize (place.getWidth(), place.getHeight());
    choicesHost->moveTo (place.getX(), place.getY());
    choicesHost->show (false);
    dropdown.announceMark();
}

// Expects openChoices to have set the items, the search and onChoose already, and any earlier
// pop-up to be closed.
void ControllerPopups::openSearchChoices (Anchor anchor)
{
    choicesAnchor = anchor;

    int contentWidth = 0, contentHeight = 0;
    const auto place = placeChoices (anchor, contentWidth, contentHeight);

    // Closes in a later message, because closing clears this very handler and destroys the window
    // around the dropdown.
    dropdown.onEscape = [this, token = alive.watch()]
    {
        if (token)
            closeChoicesLater();
    };
    dropdown.onContentChanged = [this] { refitChoices(); };

    auto made = std::make_unique<SearchChoicesWindow> (dropdown,
                                                       [this, token = alive.watch()]
                                                       {
                                                           if (token)
                                                               closePopups();
                                                       });

    const auto scale = (float)context.window()->scaleInForce();
    dropdown.setTransform (juce::AffineTransform::scale (scale));
    dropdown.setBounds (0, 0, contentWidth, contentHeight);
    dropdown.markDefault();

    made->setBounds (juce::roundToInt (place.getX()), juce::roundToInt (place.getY()), wholeUp (place.getWidth()),
                     wholeUp (place.getHeight()));

    // Outside the real program the window is kept as an object but is neither put on the desktop
    // nor made modal, so the dropdown can still be driven.
    if (!context.setup.realProgram)
    {
        searchWindow = std::move (made);
        return;
    }

    // The window has to be on the desktop and visible before its field can take the keyboard.
    // Modal state is entered without delete-when-dismissed, since searchWindow owns the object.
    made->addToDesktop (0);
    made->setAlwaysOnTop (true);
    made->setVisible (true);
    made->enterModalState (true, nullptr, false);
    made->toFront (true);
    dropdown.focusField();
    searchWindow = std::move (made);

    // The window manager may hand the focus over only after the window is mapped.
    juce::MessageManager::callAsync (
        [this, token = alive.watch(), shown = juce::WeakReference<SearchChoicesWindow> (searchWindow.get())]
        {
            // By then the window may have closed or been replaced, or the field may already have
            // the focus; a second call is made only if none of that holds.
            if (!token || shown == nullptr || dropdown.hasKeyboardFocus (false))
                return;
            dropdown.focusField();
        });
}

// Works in two measures: the result is in desktop pixels for the window, while contentWidth and
// contentHeight are in the face's unscaled units for the dropdown.
juce::Rectangle<double> ControllerPopups::placeChoices (Anchor anchor, int& contentWidth, int& contentHeight)
{
    double x0 = 0.0, y0 = 0.0;
    if (auto* host = context.hostOfFace (anchor.inSecondFace))
        host->position (x0, y0);

    const double s = context.window()->scaleInForce();
    // With the host at (300, 200) and a scale of 1.5, an anchor at (20, 100) lies at (330, 350) on
    // the desktop.
    const juce::Rectangle<double> onDesktop (x0 + anchor.area.getX() * s, y0 + anchor.area.getY() * s,
                                             anchor.area.getWidth() * s, anchor.area.getHeight() * s);

    juce::Rectangle<double> area;
    if (context.setup.screenArea)
        area = context.setup.screenArea();
    else
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto centre = onDesktop.getCentre();
        const juce::Displays::Display* best = nullptr;
        double nearest = 0.0;
        // Takes the display that contains the anchor's centre. If the anchor lies outside all of
        // them, the display with the nearest centre is used, and with no display the area stays
        // empty.
        for (const auto& display : displays.displays)
        {
            if (display.totalArea.toDouble().contains (centre))
            {
                best = &display;
                break;
            }
            const auto distance = display.totalArea.toDouble().getCentre().getDistanceFrom (centre);
            if (best == nullptr || distance < nearest)
            {
                best = &display;
                nearest = distance;
            }
        }
        // The search goes by the total area, but the menu is limited to the user area, which
        // leaves out taskbars and docks.
        if (best != nullptr)
            area = best->userArea.toDouble();
    }

    // The inset of the last placement is cleared before measuring, so that the new height does not
    // depend on it.
    dropdown.setTopInset (0.0f);
    const auto height = dropdown.contentHeight();
    // Above only within the face: a menu reaching over the window's top would stand on whatever
    // lies above the window.
    const bool above = anchor.above && anchor.area.getY() >= height;
    const auto onScreen =
        TolvenDropdown::placeOnScreen (onDesktop, dropdown.preferredWidth() * s, height * s, area, above);

    // Back into the face's units, because the anchor and the face's edges, which the next step
    // compares with it, are measured there.
    const juce::Rectangle<float> inFace ((float)((onScreen.getX() - x0) / s), (float)((onScreen.getY() - y0) / s),
                                         (float)(onScreen.getWidth() / s), (float)(onScreen.getHeight() / s));
    auto* anchorFace = context.faceOf (anchor.inSecondFace);
    auto placed = TolvenDropdown::Placed{inFace, 0.0f};
    if (anchorFace != nullptr)
        placed = TolvenDropdown::placeBesideFace (inFace, anchor.area, FaceEdges (*anchorFace));
    // Opened upward, its bottom outline lies on the anchor's top line: one line, not two side by side.
    if (std::abs (placed.rect.getBottom() - anchor.area.getY()) <= 0.5f)
        placed.rect.setHeight (placed.rect.getHeight() + 1.0f);
    dropdown.setTopInset (placed.topInset);

    // Rounded down, with a small allowance for division errors: 299.995 counts as 300, while 299.5
    // becomes 299.
    contentWidth = (int)std::floor (onScreen.getWidth() / s + 0.01);
    contentHeight = (int)std::floor (placed.rect.getHeight() + 0.01);
    // The left edge comes from the on-screen placement, but the top comes from the rectangle
    // beside the face, which may have moved it. Width and height follow the rounded content, so
    // window and dropdown agree.
    const auto displayScale = context.window()->windowScreenScale();
    return {onScreen.getX(), placed.rect.getY() * s + y0, wholePixelLength (contentWidth, s, displayScale),
            wholePixelLength (contentHeight, s, displayScale)};
}

// Runs when the dropdown's content changes while open. It places the same pop-up again at its
// stored anchor and leaves the mark, the handlers and the window itself alone.
void ControllerPopups::refitChoices()
{
    if (!choicesOpen() || !choicesAnchor.has_value())
        return;

    int contentWidth = 0, contentHeight = 0;
    const auto place = placeChoices (*choicesAnchor, contentWidth, contentHeight);
    dropdown.setBounds (0, 0, contentWidth, contentHeight);

    if (searchWindow != nullptr)
    {
        searchWindow->setBounds (juce::roundToInt (place.getX()), juce::roundToInt (place.getY()),
                                 wholeUp (place.getWidth()), wholeUp (place.getHeight()));
        return;
    }

    // The holder follows the host's size, as openChoices set them both from the same rectangle.
    if (choicesHolder != nullptr)
        choicesHolder->setSize (wholeUp (place.getWidth()), wholeUp (place.getHeight()));
    choicesHost->setSize (place.getWidth(), place.getHeight());
    choicesHost->moveTo (place.getX(), place.getY());
}

void ControllerPopups::noteChoicesClosed()
{
    // Copied now, because closePopups() resets choicesAnchor. openChoices and notePress use these
    // three values to recognise the click that did the closing.
    lastClosedAnchor = choicesAnchor;
    lastClosedAt = juce::Time::getMillisecondCounter();
    lastClosedPoint = juce::Desktop::getMousePosition();
    closeChoicesLater();
}

void ControllerPopups::closeChoicesLater()
{
    // A Return or a click that came in behind the close (the program busy a moment) chooses
    // nothing: the user left the menu.
    dropdown.onChoose = nullptr;
    // The callers are handlers of the host and the dropdown, which closePopups() takes away, so
    // the close waits until they have returned.
    juce::MessageManager::callAsync (
        [this, token = alive.watch()]
        {
            if (token)
                closePopups();
        });
}

// Registers one watcher, at the first opening, and only on the main face. A face that is not there
// yet is tried again next time.
void ControllerPopups::watchWindowPresses()
{
    if (auto* main = context.faceOf (false); windowPresses == nullptr && main != nullptr)
        windowPresses = std::make_unique<PressWatch> (*main, context.onWindowPress);
}

// A press somewhere else means that the user has moved on, so the remembered close is dropped;
// otherwise a later click on the same row could be swallowed. It stays while a pop-up is open or
// when this press is the one that closed it.
void ControllerPopups::notePress (juce::Point<int> screenPoint)
{
    const auto now = juce::Time::getMillisecondCounter();
    if (!choicesOpen() &&
        !(lastClosedAnchor.has_value() && isClosingPress (lastClosedAt, lastClosedPoint, screenPoint, now)))
        lastClosedAnchor.reset();
}

// Can be called with nothing open, and then only closes the colour picker. The handlers are
// cleared before the window goes, so the dropdown can't call back into a pop-up that is being
// taken down.
void ControllerPopups::closePopups()
{
    context.closeColourPicker();

    if (searchWindow != nullptr)
    {
        dropdown.onChoose = nullptr;
        dropdown.onEscape = nullptr;
        dropdown.onContentChanged = nullptr;
        // Moved out first, so searchWindow is already null while the window is hidden and
        // destroyed, and a nested close does not find it again.
        auto gone = std::move (searchWindow);
        gone->setVisible (false);
        if (gone->isOnDesktop())
            gone->removeFromDesktop();
        gone.reset();
        choicesAnchor.reset();
        // Asked for only when a pop-up was really closed, so that a screen reader returns to the
        // main face.
        if (auto* main = context.faceOf (false))
            main->askScreenReaderFocus();
        return;
    }

    if (choicesHost != nullptr)
    {
        dropdown.onChoose = nullptr;
        dropdown.onEscape = nullptr;
        dropdown.onContentChanged = nullptr;
        // The holder belongs to this object and is used again, so it is detached before the host's
        // window is destroyed.
        if (choicesHolder != nullptr)
            if (auto* parent = choicesHolder->getParentComponent())
                parent->removeChildComponent (choicesHolder.get());
        choicesHost->hide();
        choicesHost.reset();
        choicesAnchor.reset();
        if (auto* main = context.faceOf (false))
            main->askScreenReaderFocus();
    }
}

// Returns true when the pop-up has used the key. False lets the caller go on with it, and where a
// pop-up was open it has been closed by then.
bool ControllerPopups::popupKey (quorlin::platform::TolvenKey key, bool)
{
    using quorlin::platform::TolvenKey;

    if (!choicesOpen())
        return false;

    switch (key)
    {
    case TolvenKey::returnKey:
    case TolvenKey::space:
        // Only takes the marked row; closing is left to deliverChoice, which does it in a later
        // message.
        dropdown.takeMarked();
        return true;
    case TolvenKey::escape:
        closePopups();
        return true;
    // Left first steps out of an open submenu. With none open, the whole pop-up closes and the key
    // goes on to the face.
    case TolvenKey::left:
        if (dropdown.closeSubmenu())
            return true;
        closePopups();
        return false;
    case TolvenKey::right:
        // The mirror of the left key: it opens the marked row's submenu, and if there is none it
        // closes the pop-up and passes the key on.
        if (dropdown.openSubmenu (dropdown.markedRow(), true))
            return true;
        closePopups();
        return false;
    case TolvenKey::up:
    case TolvenKey::down:
        dropdown.moveMark (key == TolvenKey::up ? -1 : 1);
        return true;
    case TolvenKey::home:
    case TolvenKey::end:
        dropdown.markEdge (key == TolvenKey::end);
        return true;
    // Keys with no meaning in a menu close it and still do their usual work, because false is
    // returned.
    case TolvenKey::contextMenu:
    case TolvenKey::tab:
    case TolvenKey::f10:
    case TolvenKey::other:
    case TolvenKey::h:
    case TolvenKey::m:
    case TolvenKey::quit:
    default:
        closePopups();
        return false;
    }
}

// Shows the plug-ins as a searchable menu. False means that nothing was shown and the callback
// won't be called, so the caller has to ask in another way.
bool ControllerPopups::pluginChoices (const std::vector<TolvenDropdown::Search::Entry>& plugins, bool offerOwnEffects,
                                      bool sendOrder, bool instruments, std::function<void (int)> callback)
{
    const auto anchor = currentAnchor();
    // A Setup that answers choices itself is left to do so, and an empty list opens no menu.
    if (!anchor.has_value() || plugins.empty() || context.setup.askForChoice)
        return false;

    auto menu = pluginChoiceRows (plugins, offerOwnEffects, sendOrder, instruments);
    // The point stays empty because showMenu reads it only when there is no anchor.
    showMenu (std::move (menu.rows), {}, std::move (callback), anchor, std::move (menu.search));
    return true;
}

std::unique_ptr<quorlin::platform::TolvenWindowHost>
ControllerPopups::makePopupHost (int width, int height, quorlin::platform::TolvenWindowHost::Callbacks callbacks) const
{
    // The keep-on-top kind: never activated, no taskbar entry, above the others.
    if (context.setup.makeWindowHost)
        return context.setup.makeWindowHost (width, height, true, std::move (callbacks));
    return quorlin::platform::makeWindowHost (width, height, true, std::move (callbacks));
}

// The callback gets whether the user confirmed, and the text. Without a hook and outside the real
// program no question is asked and the callback is not called.
void ControllerPopups::askForText (const juce::String& title, const juce::String& text, const juce::String& initial,
                                   std::function<void (bool, const juce::String&)> callback)
{
    // Taken at once, while the click that led here is still being handled, since the face's firing
    // areas hold only for that time.
    setPromptAnchor();

    if (context.setup.askForText)
    {
        context.setup.askForText (title, text, initial, std::move (callback));
        return;
    }

    if (!context.setup.realProgram)
        return;

    // newPrompt() replaces an earlier prompt. The text is set before placePrompt(), which reads
    // the prompt's size.
    auto& asked = newPrompt();
    asked.askText (title, text, initial);
    asked.onDone = [this, token = alive.watch(), callback, shown = &asked] (bool ok, const juce::String& answer, int)
    {
        if (!token)
            return;
        dropPromptLater (shown);
        // The prompt is still there while the caller reads the answer.
        if (callback)
            callback (ok, answer);
    };
    placePrompt();
}

// Answers with the id of the chosen entry, or 0 for a cancelled question, so 0 can't serve as the
// id of a real choice.
void ControllerPopups::askForChoice (const juce::String& title, std::vector<TolvenPrompt::Choice> choices,
                                     const juce::String& hint, const juce::String& cancelText,
                                     std::function<void (int)> callback)
{
    setPromptAnchor();

    if (context.setup.askForChoice)
    {
        // The hook answers with the position of the choice plus one, or 0.
        juce::StringArray names;
        for (const auto& choice : choices)
            names.add (choice.name);
        // Turns the hook's position into an id: of three choices, position 2 gives choices[1].id,
        // while 0 or 4 gives 0.
        context.setup.askForChoice (
            title, names,
            [choices, callback] (int position)
            {
                if (callback)
                    callback (position >= 1 && position <= (int)choices.size() ? choices[(size_t)position - 1].id : 0);
            });
        return;
    }

    if (!context.setup.realProgram)
        return;

    auto& asked = newPrompt();
    asked.askChoice (title, std::move (choices), hint, cancelText);
    asked.onDone = [this, token = alive.watch(), callback, shown = &asked] (bool ok, const juce::String&, int id)
    {
        if (!token)
            return;
        dropPromptLater (shown);
        // The id counts only with ok, so cancelling gives 0 whatever entry was marked.
        if (callback)
            callback (ok ? id : 0);
    };
    placePrompt();
}

void ControllerPopups::askForFile (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                   std::function<void (const juce::File&)> callback)
{
    if (context.setup.askForFile)
    {
        context.setup.askForFile (title, start, pattern, std::move (callback));
        return;
    }

    if (!context.setup.realProgram)
        return;

    // Kept until the next question for a file: the dialog outlives this call.
    fileChooser = std::make_shared<juce::FileChooser> (title, start, pattern, true, false, nullptr);
    // The token is the only thing captured from this object, so a dialog answered after its end
    // calls nobody.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [token = alive.watch(), callback] (const juce::FileChooser& chooser)
                              {
                                  // A cancelled dialog gives the empty file.
                                  if (token && callback)
                                      callback (chooser.getResult());
                              });
}

// Assigning the new prompt destroys an open one together with its onDone, so the earlier
// question's callback is not called.
TolvenPrompt& ControllerPopups::newPrompt()
{
    prompt = std::make_unique<TolvenPrompt>();
    if (auto* main = context.faceOf (false))
        prompt->setAccent (main->currentAccent(), context.customAccent());
    return *prompt;
}

void ControllerPopups::dropPromptLater (TolvenPrompt* shown)
{
    // Never inside the prompt's own call; a later question's prompt stays.
    juce::MessageManager::callAsync (
        [this, token = alive.watch(), shown]
        {
            // The pointer is only compared, not followed, so it does no harm if that prompt has
            // been replaced in the meantime.
            if (token && prompt.get() == shown)
                prompt.reset();
        });
}

// Puts the prompt near the row or button that asked, inside the face's prompt area, or in the
// middle of the main display when no window is showing.
void ControllerPopups::placePrompt()
{
    if (prompt == nullptr)
        return;

    const auto scale = context.window() != nullptr ? context.window()->scaleInForce() : 1.0;
    const auto s = (float)scale;
    // The prompt goes to the face its anchor lies in; without an anchor that is the main face.
    const bool second = promptAnchor.has_value() && promptAnchor->inSecondFace;
    auto* asking = context.faceOf (second);
    auto* host = context.hostOfFace (second);
    auto* shownIn = asking != nullptr ? asking->getTopLevelComponent() : nullptr;

    if (asking == nullptr || host == nullptr || !host->isVisible() || shownIn == nullptr || !shownIn->isShowing())
    {
        // No window to stand against: centred on the main display.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        // With no display known, a 1280 by 800 area is assumed; a prompt of 400 by 200 pixels then
        // opens at (440, 300).
        const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1280, 800);
        const auto width = juce::roundToInt (prompt->getWidth() * s);
        const auto height = juce::roundToInt (prompt->getHeight() * s);
        prompt->openInWindow ({area.getX() + area.getWidth() / 2 - width / 2,
                               area.getY() + area.getHeight() / 2 - height / 2, width, height},
                              s);
        return;
    }

    juce::Point<double> origin;
    host->position (origin.x, origin.y);
    // The size comes from the component, but the position is the one the host reports, so that
    // prompt and window are measured from the same origin.
    const auto bounds = shownIn->getScreenBounds().withPosition (origin.roundToInt());

    // The face's prompt area: between the rows' text edges, under the header, down to where a
    // question with no row of its own stands (under the source switch, or a page's header).
    const auto area = asking->promptArea();
    const auto left = area.left, right = area.right, top = area.top;
    // The strip is shorter than the area's foot: a question stands under the strip, not in the
    // air below it.
    const auto bottom = juce::jmin (area.bottom, (float)asking->getHeight());

    // The width is set before the height is read below, so any change of height that it brings is
    // already counted.
    prompt->setWidth (juce::roundToInt (right - left));
    const auto displayScale = context.window()->windowScreenScale();
    const juce::Point<int> size ((int)std::ceil (wholePixelLength (prompt->getWidth(), scale, displayScale) - 1e-9),
                                 (int)std::ceil (wholePixelLength (prompt->getHeight(), scale, displayScale) - 1e-9));

    // Keeps the prompt 8 pixels inside the display's user area. If no display is found, the
    // window's bounds grown by 2000 on every side hardly limit it.
    juce::Rectangle<int> limit;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds))
        limit = display->userArea.reduced (8);
    else
        limit = bounds.expanded (2000);

    // Without a row, a line of no height at the foot of the area serves as the anchor, as wide as
    // the text.
    const auto anchorArea =
        promptAnchor.has_value() ? promptAnchor->area : juce::Rectangle<float> (left, bottom, right - left, 0.0f);
    // Scaled to pixels and rounded outward, so the whole anchor is covered: at 1.5 with the window
    // at y 100, an anchor from 40.5 to 60.5 spans 160.75 to 190.75 and becomes 160 to 191.
    const auto anchor =
        (anchorArea * s).translated ((float)bounds.getX(), (float)bounds.getY()).getSmallestIntegerContainer();

    // The top limit is four units below the area's top: with top 60 and a scale of 1.5 that is 96
    // pixels under the window's upper edge. The last argument, two units, becomes 3 pixels.
    const auto placed =
        TolvenPrompt::placeNear (anchor, size, bounds.getX() + juce::roundToInt (left * s), bounds,
                                 bounds.getY() + (int)((top + 4.0f) * s), limit, juce::roundToInt (2.0f * s));
    prompt->openInWindow (placed, s);
}

// Stores the anchor for placePrompt(), which runs after the prompt has been built. It is replaced
// at each question, also by an empty one, so no earlier row is used again.
void ControllerPopups::setPromptAnchor()
{
    promptAnchor = currentAnchor();
    if (!promptAnchor.has_value())
        return;

    // A question stands against the very button that asked it.
    if (auto* asking = context.faceOf (promptAnchor->inSecondFace);
        asking != nullptr && asking->fireZoneArea.getWidth() > 0.0f && asking->fireZoneArea.getHeight() > 0.0f)
        promptAnchor->area = asking->fireZoneArea;
}

} // namespace quorlin::tolven::ui
