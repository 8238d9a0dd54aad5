#pragma once

#include "ui/facepieces/FaceColours.h"
#include "ui/widgets/PopupParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::ui
{

/** True while the colour picker's window is open: the face then only recolours. Message thread. */
bool colourPickInProgress();

/** The pop-up in which the user picks the background or the ring colour: a shade area for the
    hue, a hue strip, a swatch and a hex field. It reports the colour while the user drags, at most
    one every 33 ms, and once more as final when a gesture ends or it closes. The controller makes
    one and reuses it; it closes itself on Return, Escape, a click outside or a lost focus.
    Message thread. */
class TolvenColourPicker : public juce::Component, private juce::TextEditor::Listener, private juce::Timer
{
public:
    /** What the picker asks of the world: the clock, and whether its window holds the focus and
        where the pointer and its buttons are. Tests answer themselves. */
    struct Probe
    {
        std::function<double()> now;                                  // milliseconds
        std::function<bool (const juce::Component& window)> hasFocus; // the window's peer
        std::function<bool()> buttonDown;
        std::function<juce::Point<int>()> pointer; // screen pixels
    };

    TolvenColourPicker();
    explicit TolvenColourPicker (Probe probe);
    ~TolvenColourPicker() override;

    std::function<void (juce::Colour colour, bool final)> onColour;
    std::function<void()> onClose;

    void setTitle (const juce::String& text);
    void setColour (juce::Colour colour);
    void setColours (const FaceColours& colours);
    juce::Colour colour() const;
    float currentHue() const noexcept { return hue; }
    float currentSaturation() const noexcept { return saturation; }
    float currentBrightness() const noexcept { return brightness; }

    static juce::Rectangle<int> placeNear (juce::Rectangle<int> anchor, juce::Point<int> size, int bottomLimit,
                                           juce::Rectangle<int> area);
    void openInWindow (juce::Rectangle<int> area, float scale);
    void finish();
    /** Whether it held the keys when it last closed by a key or a click of this program's; not
        when it closed because the focus went elsewhere. */
    bool hadKeysAtClose() const noexcept { return keysAtClose; }

    bool handleKey (const juce::KeyPress& key);
    /** One look of the watch: closes when the window lost the focus it had, or on a press outside
        after every button was let go once. */
    void watch();

    juce::TextEditor& hexField() { return *field; }
    juce::Component* window() const { return holder.get(); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class DeferredSend : public juce::Timer
    {
    public:
        explicit DeferredSend (TolvenColourPicker& p) : picker (p) {}
        void timerCallback() override
        {
            stopTimer();
            picker.send (false);
        }

    private:
        TolvenColourPicker& picker;
    };

    Probe probe;
    double lastSent = -1e9;
    bool pending = false;
    DeferredSend deferredSend{*this};
    juce::Image hueImage;
    juce::String title;
    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
    FaceColours colours;
    int keyTarget = 0;  // 0 shade, 1 hue, 2 hex field
    int dragTarget = 2; // 0 shade, 1 hue, 2 nothing
    bool keyboardUsed = false;
    bool closing = false;
    int openings = 0; // counts openInWindow: a close posted for one opening leaves the next alone
    bool hadFocus = false;
    bool buttonsReleased = false;
    bool keysAtClose = false;
    std::unique_ptr<popup::FieldLook> fieldLook;
    std::unique_ptr<popup::Field> field;
    std::unique_ptr<popup::Window> holder;

    float span() const { return static_cast<float> (getWidth()) - 24.0f; }
    void takeColour (juce::Colour c);
    void takeTypedColour();
    void applyFieldColours();
    void refreshHex();
    void send (bool final);
    void report (bool final);
    void apply (juce::Point<float> p, bool final);
    void setKeyTarget (int target);
    void close (bool focusLeft = false);
    void closeWindow();
    void paintHues (juce::Graphics& g, juce::Rectangle<float> rect);

    void timerCallback() override { watch(); }
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

    JUCE_DECLARE_WEAK_REFERENCEABLE (TolvenColourPicker)
    JUCE_DECLARE_NON_COPYABLE (TolvenColourPicker)
};

} // namespace quorlin::tolven::ui
