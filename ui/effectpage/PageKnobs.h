#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** The pointer over the page: hover and press looks, value drags, wheel steps and the settings they change.
    The page owns it and it sees the page; message thread. */
class TolvenEffectPage::PageKnobs
{
    TolvenEffectPage& page;

public:
    explicit PageKnobs (TolvenEffectPage& owner);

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
    const OwnSetting* settingById (const juce::String& id) const;
    void endDrag (bool report);
    /** Ends a drag or wheel gesture still under way, reported as ended. */
    void endPendingGesture();
    /** Ends a row's drag, reported, when the new settings have that row no longer. */
    void endDragOfGoneRow (const std::vector<OwnSetting>& settings);
    /** Forgets every drag, wheel and press of the content that went away. */
    void dropGesture();
    void endWheelGesture();

    // Read and set by the other parts of the page.
    juce::String hoverKey, pressedKey, lastHoverKey, lastPressedKey;
    motion::Tween hoverFade, pressFade;
    juce::String wheelParamId, wheelKey, dragKey;

private:
    void setPressedKey (const juce::String& key);
    void clearDragState();
    void resendValue (const juce::String& id);

    juce::Point<float> lastPointer;

    std::optional<OwnSetting> dragSetting, wheelSetting;
    std::optional<OwnSettingDrag> valueDrag, wheelDrag;
    juce::String dragSettingId;
    juce::StringArray draggedIds; // every setting a pointer drag moved, for its end
    bool dragMoved = false;

    JUCE_DECLARE_NON_COPYABLE (PageKnobs)
};

} // namespace quorlin::tolven::ui
