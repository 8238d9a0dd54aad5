// The pieces of the controller's menus: the searchable pop-up's window, the pop-up's holder, the
// face's edges the dropdown lines up with, and the rules for where a pop-up stands and when a
// click only ends a close.

#include "ui/controller/ControllerMenus.h"

#include "ui/face/TolvenFace.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr juce::uint32 repeatClickMs = 2000;
    constexpr juce::uint32 closingPressMs = 500;
    constexpr float rowColumnX = 1.0f, rowColumnWidth = 402.0f;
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

bool isClosingPress (juce::uint32 closedAt, juce::Point<int> closedPoint, juce::Point<int> press, juce::uint32 now)
{
    // On X11 the press outside may be told before the window sees that same press: one where
    // the pointer was at the close, right after it, is the closing press itself.
    return (juce::uint32) (now - closedAt) < closingPressMs && press.getDistanceFrom (closedPoint) <= 4;
}

bool isRepeatClick (bool haveLastClosed, juce::Rectangle<float> lastClosed, bool lastInSecondFace,
                    juce::Rectangle<float> wanted, bool wantedInSecondFace, juce::uint32 closedAt, juce::uint32 now)
{
    // Unsigned: the counter's wrap costs nothing.
    return haveLastClosed && lastClosed == wanted && lastInSecondFace == wantedInSecondFace &&
           (juce::uint32) (now - closedAt) < repeatClickMs;
}

} // namespace quorlin::tolven::ui
