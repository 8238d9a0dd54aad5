#pragma once

#include "ui/widgets/TolvenDropdown.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::ui
{

class TolvenFace;

/** The window of the searchable pop-up: it shows the controller's dropdown, is modal while it
    is on the desktop, and asks once to be closed when a click lands outside it or the focus
    leaves it after having been inside. Message thread. */
class SearchChoicesWindow : public juce::Component, private juce::FocusChangeListener
{
public:
    SearchChoicesWindow (juce::Component& content, std::function<void()> onDismiss);
    ~SearchChoicesWindow() override;

    void paint (juce::Graphics&) override {}
    void inputAttemptWhenModal() override { askToClose(); }

    /** Whether a close was asked for already. */
    bool isClosing() const noexcept { return closing; }

private:
    void globalFocusChanged (juce::Component* focused) override;
    void askToClose();

    juce::Component& content;
    std::function<void()> onDismiss;
    bool focusWasInside = false;
    bool closing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SearchChoicesWindow)
};

/** An opaque black component that carries a pop-up's content in its host window; it takes no
    clicks itself, its children do. */
std::unique_ptr<juce::Component> makeHolder();

/** The face's zone edges as the dropdown lines its ends up with them. */
class FaceEdges : public FaceGeometry
{
public:
    explicit FaceEdges (const TolvenFace& f) : face (f) {}

    float clearEdge (float y, bool down) const override;
    bool cutsZone (float y) const override;
    float contentHeight() const override;
    float faceHeight() const override;

private:
    const TolvenFace& face;
};

/** Where a pop-up opened from a menu choice stands when the menu named no anchor: a band of
    36 around the menu's point across the face's row column. */
juce::Rectangle<float> menuRowAnchor (juce::Point<int> point);

/** A press in the window less than 500 ms after a pop-up closed and where the pointer was at the
    close: the press that closed it. Times on the 32-bit millisecond counter. */
bool isClosingPress (juce::uint32 closedAt, juce::Point<int> closedPoint, juce::Point<int> press, juce::uint32 now);

/** The repeat-click guard: the click that closed a pop-up by a press outside on the row that
    opened it doesn't open it again within 2000 ms. Times on the 32-bit millisecond counter. */
bool isRepeatClick (bool haveLastClosed, juce::Rectangle<float> lastClosed, bool lastInSecondFace,
                    juce::Rectangle<float> wanted, bool wantedInSecondFace, juce::uint32 closedAt, juce::uint32 now);

} // namespace quorlin::tolven::ui
