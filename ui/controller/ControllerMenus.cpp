// The controller's menus: the window's own pop-up against a face row, its searchable variant in
// a modal window of its own, and the system's menu where no row is named. One pop-up at a time;
// a choice reaches its caller in a later message, after the pop-up went.

#include "ui/controller/ControllerMenus.h"

#include "app/platform/PlatformFactories.h"
#include "app/platform/WinTolvenWindowHost.h"
#include "ui/TolvenController.h"
#include "ui/controller/PluginChoices.h"
#include "ui/controller/WindowLayout.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr juce::uint32 repeatClickMs = 2000;
    constexpr juce::uint32 closingPressMs = 500;
    constexpr float panelWidth = 404.0f;
    constexpr float rowColumnX = 1.0f, rowColumnWidth = 402.0f;

    int wholeUp (double length)
    {
        return (int)std::ceil (length - 1e-9);
    }

    bool sameAnchor (const TolvenController::PromptAnchor& a, const TolvenController::PromptAnchor& b)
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
            target.addMouseListener (this, true);
        }

        ~PressWatch() override
        {
            if (watched != nullptr)
                watched->removeMouseListener (this);
        }

        void mouseDown (const juce::MouseEvent& e) override { pressed (e.getScreenPosition()); }

    private:
        juce::Component::SafePointer<juce::Component> watched;
        std::function<void (juce::Point<int>)> pressed;
    };
} // namespace

//==============================================================================
SearchChoicesWindow::SearchChoicesWindow (juce::Component& shown, std::function<void()> dismiss)
    : content (shown), onDismiss (std::move (dismiss))
{
    setOpaque (true);
    setWantsKeyboardFocus (false);
    addAndMakeVisible (content);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

SearchChoicesWindow::~SearchChoicesWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    if (isCurrentlyModal (false))
        exitModalState (0);
    removeChildComponent (&content);
}

void SearchChoicesWindow::globalFocusChanged (juce::Component* focused)
{
    if (focused != nullptr && (focused == this || isParentOf (focused)))
    {
        focusWasInside = true;
        return;
    }

    if (!focusWasInside)
        return;

    // Looked at in a later message: the focus may only pass through another component.
    juce::MessageManager::callAsync (
        [window = juce::WeakReference<SearchChoicesWindow> (this)]
        {
            if (window == nullptr)
                return;

            auto* now = juce::Component::getCurrentlyFocusedComponent();
            auto* peer = window->getPeer();
            if (peer != nullptr && peer->isFocused() && now != nullptr && window->isParentOf (now))
                return;

            window->askToClose();
        });
}

void SearchChoicesWindow::askToClose()
{
    if (closing || !onDismiss)
        return;

    closing = true;
    juce::MessageManager::callAsync (onDismiss);
}

std::unique_ptr<juce::Component> makeHolder()
{
    struct OpaqueHolder final : juce::Component
    {
        OpaqueHolder()
        {
            setOpaque (true);
            setInterceptsMouseClicks (false, true);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    return std::make_unique<OpaqueHolder>();
}

float FaceEdges::clearEdge (float y, bool down) const
{
    return face.snapDropdownY (y, !down);
}

bool FaceEdges::cutsZone (float y) const
{
    return face.yInsideZone (y);
}

float FaceEdges::contentHeight() const
{
    return face.contentHeight();
}

float FaceEdges::faceHeight() const
{
    return (float)face.getHeight();
}

juce::Rectangle<float> menuRowAnchor (juce::Point<int> point)
{
    return {rowColumnX, (float)point.y - 18.0f, rowColumnWidth, 36.0f};
}

bool isRepeatClick (bool haveLastClosed, juce::Rectangle<float> lastClosed, bool lastInSecondFace,
                    juce::Rectangle<float> wanted, bool wantedInSecondFace, juce::uint32 closedAt, juce::uint32 now)
{
    // Unsigned: the counter's wrap costs nothing.
    return haveLastClosed && lastClosed == wanted && lastInSecondFace == wantedInSecondFace &&
           (juce::uint32) (now - closedAt) < repeatClickMs;
}

//==============================================================================
std::optional<TolvenController::PromptAnchor> TolvenController::currentPromptAnchor() const
{
    if (face != nullptr && !face->fireRowArea.isEmpty())
        return PromptAnchor{face->fireRowArea, false};

    if (auto* second = faceOf (true); second != nullptr && !second->fireRowArea.isEmpty())
        return PromptAnchor{second->fireRowArea, true};

    return menuAnchor;
}

void TolvenController::withMenuAnchor (std::optional<PromptAnchor> anchor, const std::function<void()>& work)
{
    struct Restore
    {
        std::optional<PromptAnchor>& anchor;
        std::optional<PromptAnchor> saved;
        ~Restore() { anchor = saved; }
    } restore{menuAnchor, menuAnchor};

    menuAnchor = std::move (anchor);
    work();
}

void TolvenController::showMenuAtAnchor (std::vector<quorlin::platform::TolvenMenuItem> items, juce::Point<int> point,
                                         std::function<void (int)> callback)
{
    showMenu (std::move (items), point, std::move (callback), currentPromptAnchor(), {});
}

void TolvenController::showMenu (std::vector<quorlin::platform::TolvenMenuItem> items, juce::Point<int> point,
                                 std::function<void (int)> callback, std::optional<PromptAnchor> anchor,
                                 std::shared_ptr<const TolvenDropdown::Search> search)
{
    if (!anchor.has_value())
        search.reset();

    const bool fromSecond = actionInSecondFace;
    const auto kept = anchor.value_or (PromptAnchor{menuRowAnchor (point), fromSecond});

    // A menu or prompt opened from the choice stands at the same row.
    auto wrapped = [this, token = alive.watch(), kept, callback = std::move (callback)] (int id)
    {
        if (!token || !callback)
            return;
        withMenuAnchor (kept, [&] { callback (id); });
    };

    if (theSetup.showMenu)
    {
        theSetup.showMenu (std::move (items), std::move (wrapped));
        return;
    }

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

            auto* host = hostOfFace (fromSecond);
            if (host == nullptr)
                host = hostOfFace (false);
            if (host == nullptr)
                return;

            const auto scale = (float)window->scaleInForce();
            host->showMenu (std::move (items), (float)point.x * scale, (float)point.y * scale, std::move (wrapped));
        });
}

std::function<void (int)> TolvenController::deliverChoice (std::function<void (int)> callback)
{
    return [this, token = alive.watch(), callback = std::move (callback)] (int id)
    {
        // Never inside the dropdown's own call: the pop-up goes first, in a later message.
        juce::MessageManager::callAsync (
            [this, token, callback, id]
            {
                if (!token)
                    return;
                closePopups();
                if (callback)
                    callback (id);
            });
    };
}

void TolvenController::openChoices (std::vector<quorlin::platform::TolvenMenuItem> items, PromptAnchor anchor,
                                    std::function<void (int)> callback,
                                    std::shared_ptr<const TolvenDropdown::Search> search)
{
    auto* anchorFace = faceOf (anchor.inSecondFace);

    if (anchor.inSecondFace)
    {
        anchor.area.setX (0.0f);
        anchor.area.setWidth (panelWidth);
    }
    else if (face != nullptr && face->isWide() && !face->isStrip() && !face->isPanelMode())
    {
        const auto column = face->metrics();
        anchor.area.setX (column.columnX);
        anchor.area.setWidth (column.columnWidth);
    }
    else
    {
        anchor.area.setX (rowColumnX);
        anchor.area.setWidth (rowColumnWidth);
    }

    const auto clock = juce::Time::getMillisecondCounter();
    bool suppressed =
        lastClosedAnchor.has_value() && isRepeatClick (true, lastClosedAnchor->area, lastClosedAnchor->inSecondFace,
                                                       anchor.area, anchor.inSecondFace, lastClosedAt, clock);
    // The pop-up's own row clicked while it is open closes it: on X11 the row's release can
    // come before the press outside is told.
    if (choicesAnchor.has_value() && sameAnchor (*choicesAnchor, anchor))
        suppressed = true;
    lastClosedAnchor.reset();

    closePopups();

    auto* host = hostOfFace (anchor.inSecondFace);
    if (suppressed || items.empty() || host == nullptr || !host->isVisible() || anchorFace == nullptr)
        return;

    watchWindowPresses();

    dropdown.setColours (face->faceColours());
    dropdown.setItems (std::move (items), anchor.area.getWidth());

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
    callbacks.onClickOutside = [this, token = alive.watch()]
    {
        if (token)
            noteChoicesClosed();
    };
    callbacks.onEscape = [this, token = alive.watch()]
    {
        juce::MessageManager::callAsync (
            [this, token]
            {
                if (token)
                    closePopups();
            });
    };

    auto made = makePopupHost (wholeUp (place.getWidth()), wholeUp (place.getHeight()), std::move (callbacks));
    if (made == nullptr)
        return;
    choicesHost = std::move (made);
    choicesAnchor = anchor;

    if (choicesHolder == nullptr)
        choicesHolder = makeHolder();
    if (dropdown.getParentComponent() != choicesHolder.get())
        choicesHolder->addAndMakeVisible (dropdown);

    const auto scale = (float)window->scaleInForce();
    dropdown.setTransform (juce::AffineTransform::scale (scale));
    dropdown.setBounds (0, 0, contentWidth, contentHeight);
    dropdown.markDefault();

    dropdown.onChoose = deliverChoice (std::move (callback));
    dropdown.onEscape = [this] { closePopups(); };
    dropdown.onContentChanged = [this] { refitChoices(); };

    choicesHolder->setSize (wholeUp (place.getWidth()), wholeUp (place.getHeight()));
    quorlin::platform::attachWindowContent (*choicesHost, *choicesHolder);
    choicesHolder->setVisible (true);

    choicesHost->hide();
    choicesHost->setSize (place.getWidth(), place.getHeight());
    choicesHost->moveTo (place.getX(), place.getY());
    choicesHost->show (false);
    dropdown.announceMark();
}

void TolvenController::openSearchChoices (PromptAnchor anchor)
{
    choicesAnchor = anchor;

    int contentWidth = 0, contentHeight = 0;
    const auto place = placeChoices (anchor, contentWidth, contentHeight);

    dropdown.onEscape = [this, token = alive.watch()]
    {
        juce::MessageManager::callAsync (
            [this, token]
            {
                if (token)
                    closePopups();
            });
    };
    dropdown.onContentChanged = [this] { refitChoices(); };

    auto made = std::make_unique<SearchChoicesWindow> (dropdown,
                                                       [this, token = alive.watch()]
                                                       {
                                                           if (token)
                                                               closePopups();
                                                       });

    const auto scale = (float)window->scaleInForce();
    dropdown.setTransform (juce::AffineTransform::scale (scale));
    dropdown.setBounds (0, 0, contentWidth, contentHeight);
    dropdown.markDefault();

    made->setBounds (juce::roundToInt (place.getX()), juce::roundToInt (place.getY()), wholeUp (place.getWidth()),
                     wholeUp (place.getHeight()));

    if (!theSetup.realProgram)
    {
        searchWindow = std::move (made);
        return;
    }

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
            if (!token || shown == nullptr || dropdown.hasKeyboardFocus (false))
                return;
            dropdown.focusField();
        });
}

juce::Rectangle<double> TolvenController::placeChoices (PromptAnchor anchor, int& contentWidth, int& contentHeight)
{
    double x0 = 0.0, y0 = 0.0;
    if (auto* host = hostOfFace (anchor.inSecondFace))
        host->position (x0, y0);

    const double s = window->scaleInForce();
    const juce::Rectangle<double> onDesktop (x0 + anchor.area.getX() * s, y0 + anchor.area.getY() * s,
                                             anchor.area.getWidth() * s, anchor.area.getHeight() * s);

    juce::Rectangle<double> area;
    if (theSetup.screenArea)
        area = theSetup.screenArea();
    else
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto centre = onDesktop.getCentre();
        const juce::Displays::Display* best = nullptr;
        double nearest = 0.0;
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
        if (best != nullptr)
            area = best->userArea.toDouble();
    }

    dropdown.setTopInset (0.0f);
    const auto height = dropdown.contentHeight();
    const auto onScreen = TolvenDropdown::placeOnScreen (onDesktop, dropdown.preferredWidth() * s, height * s, area);

    const juce::Rectangle<float> inFace ((float)((onScreen.getX() - x0) / s), (float)((onScreen.getY() - y0) / s),
                                         (float)(onScreen.getWidth() / s), (float)(onScreen.getHeight() / s));
    auto* anchorFace = faceOf (anchor.inSecondFace);
    auto placed = TolvenDropdown::Placed{inFace, 0.0f};
    if (anchorFace != nullptr)
        placed = TolvenDropdown::placeBesideFace (inFace, anchor.area, FaceEdges (*anchorFace));
    dropdown.setTopInset (placed.topInset);

    contentWidth = (int)std::floor (onScreen.getWidth() / s + 0.01);
    contentHeight = (int)std::floor (placed.rect.getHeight() + 0.01);
    const auto displayScale = window->windowScreenScale();
    return {onScreen.getX(), placed.rect.getY() * s + y0, wholePixelLength (contentWidth, s, displayScale),
            wholePixelLength (contentHeight, s, displayScale)};
}

void TolvenController::refitChoices()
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

    if (choicesHolder != nullptr)
        choicesHolder->setSize (wholeUp (place.getWidth()), wholeUp (place.getHeight()));
    choicesHost->setSize (place.getWidth(), place.getHeight());
    choicesHost->moveTo (place.getX(), place.getY());
}

void TolvenController::noteChoicesClosed()
{
    lastClosedAnchor = choicesAnchor;
    lastClosedAt = juce::Time::getMillisecondCounter();
    lastClosedPoint = juce::Desktop::getMousePosition();
    juce::MessageManager::callAsync (
        [this, token = alive.watch()]
        {
            if (token)
                closePopups();
        });
}

void TolvenController::watchWindowPresses()
{
    if (windowPresses == nullptr && face != nullptr)
        windowPresses = std::make_unique<PressWatch> (*face, [this] (juce::Point<int> at) { notePressInWindow (at); });
}

void TolvenController::notePressInWindow (juce::Point<int> screenPoint)
{
    // On X11 the press outside may be told before the window sees that same press: one where
    // the pointer was at the close, right after it, is the closing press itself.
    const auto now = juce::Time::getMillisecondCounter();
    const auto isClosingPress = [&] (juce::uint32 closedAt, juce::Point<int> closedPoint)
    { return (juce::uint32) (now - closedAt) < closingPressMs && screenPoint.getDistanceFrom (closedPoint) <= 4; };

    if (!choicesOpen() && !(lastClosedAnchor.has_value() && isClosingPress (lastClosedAt, lastClosedPoint)))
        lastClosedAnchor.reset();
    if (dropDownClosedJustNow && !isClosingPress (dropDownClosedAt, dropDownClosedPoint))
        dropDownClosedJustNow = false;
}

void TolvenController::closePopups()
{
    if (colourPickerMade() != nullptr)
        closeColourPicker();

    if (searchWindow != nullptr)
    {
        dropdown.onChoose = nullptr;
        dropdown.onEscape = nullptr;
        dropdown.onContentChanged = nullptr;
        auto gone = std::move (searchWindow);
        gone->setVisible (false);
        if (gone->isOnDesktop())
            gone->removeFromDesktop();
        gone.reset();
        choicesAnchor.reset();
        if (face != nullptr)
            face->askScreenReaderFocus();
        return;
    }

    if (choicesHost != nullptr)
    {
        dropdown.onChoose = nullptr;
        dropdown.onEscape = nullptr;
        dropdown.onContentChanged = nullptr;
        if (choicesHolder != nullptr)
            if (auto* parent = choicesHolder->getParentComponent())
                parent->removeChildComponent (choicesHolder.get());
        choicesHost->hide();
        choicesHost.reset();
        choicesAnchor.reset();
        if (face != nullptr)
            face->askScreenReaderFocus();
    }
}

bool TolvenController::popupKey (quorlin::platform::TolvenKey key, bool)
{
    using quorlin::platform::TolvenKey;

    if (!choicesOpen())
        return false;

    switch (key)
    {
    case TolvenKey::returnKey:
    case TolvenKey::space:
        dropdown.takeMarked();
        return true;
    case TolvenKey::escape:
        closePopups();
        return true;
    case TolvenKey::left:
        if (dropdown.closeSubmenu())
            return true;
        closePopups();
        return false;
    case TolvenKey::right:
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
    case TolvenKey::contextMenu:
        return false;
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

bool TolvenController::pluginChoices (const std::vector<TolvenDropdown::Search::Entry>& plugins, bool offerOwnEffects,
                                      bool sendOrder, bool instruments, std::function<void (int)> callback)
{
    const auto anchor = currentPromptAnchor();
    if (!anchor.has_value() || plugins.empty() || theSetup.askForChoice)
        return false;

    auto menu = pluginChoiceRows (plugins, offerOwnEffects, sendOrder, instruments);
    showMenu (std::move (menu.rows), {}, std::move (callback), anchor, std::move (menu.search));
    return true;
}

quorlin::platform::TolvenWindowHost* TolvenController::hostOfFace (bool secondFace) const
{
    if (secondFace)
        return dropDownHost.get();
    return window != nullptr ? window->nativeHost() : nullptr;
}

TolvenFace* TolvenController::faceOf (bool secondFace) const
{
    return secondFace ? panelFace.get() : face.get();
}

std::unique_ptr<quorlin::platform::TolvenWindowHost>
TolvenController::makePopupHost (int width, int height, quorlin::platform::TolvenWindowHost::Callbacks callbacks)
{
    // The keep-on-top kind: never activated, no taskbar entry, above the others.
    if (theSetup.makeWindowHost)
        return theSetup.makeWindowHost (width, height, true, std::move (callbacks));
    return quorlin::platform::makeWindowHost (width, height, true, std::move (callbacks));
}

} // namespace quorlin::tolven::ui
