#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** The pointer over the page: hover and press looks, value drags, wheel steps and the settings they change.
    The page owns it and hands it the view below; message thread. */
class TolvenEffectPage::PageKnobs
{
public:
    /** What the knobs read of the page beyond their own state; the hooks are the page's. */
    struct Context : PageView
    {
        juce::Component& motionTarget; // what the hover and press fades repaint
        const std::function<void (const juce::String&, double, bool)>& onValueChanged;
        const std::function<void (const juce::String&)>& onTypeValue;
        const std::function<void()>& onFollow;
        const std::function<void (const juce::String&, juce::Point<int>)>& onActionMenu;
        std::function<void()> repaint;
        std::function<void (const juce::String&)> sendHint;
        /** True when the face holds the hovered control's hint and this text is another. */
        std::function<bool (const juce::String&)> hoverHintOutdated;
        std::function<void (const juce::MouseCursor&)> setMouseCursor;
        /** The wheel gesture's end timer. */
        std::function<void (int)> startWheelTimer;
        std::function<void()> stopWheelTimer;
        std::function<bool (const juce::String&, double)> changeOwnParameter;
        std::function<void (int)> setReverbAmount;
        std::function<void()> toggleExplainer;
        // The layout's.
        std::function<void()> layOut;
        std::function<void (const juce::String&, bool)> toggleFold;
        std::function<void (float)> scrollBy;
        std::function<void (float)> wheelScroll;
        // The keys'.
        std::function<void (const juce::String&)> runAction;
        std::function<void()> clearFocus;
        // The screen reader's.
        std::function<void()> syncElements;
        // The graph's.
        std::function<void (const juce::String&)> settingChanged;
        std::function<void()> rebuildGraph;
        std::function<void()> forgetTrialSpots;
        std::function<void (const juce::String&)> resetHandle;
        std::function<void (int)> resetEqPoint;
        std::function<void (juce::Point<float>)> addEqBandAt;
        std::function<void (const GraphHandle&, const OwnSetting*, const OwnSetting*)> beginHandleDrag;
        std::function<void (int)> beginPointDrag;
        std::function<void (juce::Point<float>, bool, bool)> dragBy;
        std::function<void()> clearHandleDrag;
        std::function<bool()> releaseTimeLength;
    };

    explicit PageKnobs (Context c);

    void setValue (const juce::String& id, double value, bool gestureEnded);
    void stepReverbAmount (int direction);
    void stepRow (const juce::String& id, int steps, bool fine, bool toEnd);
    void openRow (const juce::String& id);
    juce::String keyAt (juce::Point<float> point) const;
    juce::String mouseHelp (const juce::String& key) const;
    bool isDragArea (juce::Point<float> point) const;
    void mouseMove (const juce::MouseEvent& event);
    void mouseExit (const juce::MouseEvent& event);
    void mouseDown (const juce::MouseEvent& event);
    void mouseDrag (const juce::MouseEvent& event);
    void mouseUp (const juce::MouseEvent& event);
    void mouseDoubleClick (const juce::MouseEvent& event);
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);
    void setHoverKey (const juce::String& key);
    /** Tells the hovered control's help and shape again after the content under the pointer changed. */
    void refreshHover();
    const OwnSetting* settingById (const juce::String& id) const;
    void endDrag (bool report);
    /** Ends a drag or wheel gesture still under way, reported as ended. */
    void endPendingGesture();
    /** Ends the pending wheel gesture, reported, when the new settings have its row no longer. */
    void endWheelOfGoneRow (const std::vector<OwnSetting>& settings);
    /** Ends a row's drag, reported, when the new settings have that row no longer. */
    void endDragOfGoneRow (const std::vector<OwnSetting>& settings);
    /** Forgets every drag, wheel and press of the content that went away. */
    void dropGesture();
    /** Forgets a press on a control of content that went away, so its release acts on nothing. */
    void dropPress();
    void endWheelGesture();

    // What the other parts read.
    const juce::String& hovered() const noexcept { return hoverKey; }
    const juce::String& pressed() const noexcept { return pressedKey; }
    /** The keys the hover and press looks fade from. */
    const juce::String& hoveredBefore() const noexcept { return lastHoverKey; }
    const juce::String& pressedBefore() const noexcept { return lastPressedKey; }
    float hoverProgress() const noexcept { return hoverFade.value; }
    float pressProgress() const noexcept { return pressFade.value; }
    const juce::String& wheeledParam() const noexcept { return wheelParamId; }
    const juce::String& wheeled() const noexcept { return wheelKey; }
    const juce::String& dragged() const noexcept { return dragKey; }

private:
    Context page;

    juce::String hoverKey, pressedKey, lastHoverKey, lastPressedKey;
    motion::Tween hoverFade, pressFade;
    juce::String wheelParamId, wheelKey, dragKey;

    void setPressedKey (const juce::String& key);
    juce::MouseCursor::StandardCursorType cursorFor (const juce::String& key) const;
    void clearDragState();
    void resendValue (const juce::String& id);
    /** Opens the fold a band set off would go to; true when it did (and laid the page out). */
    bool keepBandRowShown (const juce::String& id);

    juce::Point<float> lastPointer;

    std::optional<OwnSetting> dragSetting, wheelSetting;
    std::optional<OwnSettingDrag> valueDrag, wheelDrag;
    juce::String dragSettingId;
    juce::StringArray draggedIds; // every setting a pointer drag moved, for its end
    bool dragMoved = false;

    JUCE_DECLARE_NON_COPYABLE (PageKnobs)
};

} // namespace quorlin::tolven::ui
