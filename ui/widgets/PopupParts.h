#pragma once

#include "ui/facepieces/FaceColours.h"
#include "ui/theme/ButtonLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quorlin::tolven::ui::popup
{

/** The pop-ups' shared parts: a text field their owner draws the box of, the look that leaves
    the box out, and the borderless desktop window that holds one pop-up. Message thread. */

/** Draws no background and no outline: the owner draws the field's box. */
class FieldLook : public juce::LookAndFeel_V4
{
public:
    /** The editor's highlight made 2 px wider on each side: the first and last letters' ink,
        drawn in the highlighted text's colour, never stands outside it. */
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
};

/** A single-line field in the 14 px regular font that offers every key to its owner first and
    tells the owner when it gains or loses the focus. */
class Field : public juce::TextEditor
{
public:
    explicit Field (FieldLook& look);
    ~Field() override;

    std::function<bool (const juce::KeyPress&)> ownerKey;
    std::function<void (bool gained)> focusChanged;

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
};

/** A borderless holder on the desktop with its pop-up as the only child: keys go to the pop-up's
    handler, and a click outside while it is modal cancels. */
class Window : public juce::Component
{
public:
    Window (juce::Component& owner, std::function<bool (const juce::KeyPress&)> keys, std::function<void()> cancel);
    ~Window() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;

    /** An opaque window paints itself in this colour under its pop-up. */
    void setFill (juce::Colour colour);
    void paint (juce::Graphics& g) override;

private:
    juce::Component& owner;
    std::optional<juce::Colour> fill;
    std::function<bool (const juce::KeyPress&)> keys;
    std::function<void()> cancel;
};

/** Makes the window of a pop-up: the owner at (0, 0) scaled by `scale` (held within 0.5 and 2),
    the window at `area` on the desktop, always on top, shown, modal and in front. */
std::unique_ptr<Window> openPopupWindow (juce::Component& owner, juce::Rectangle<int> area, float scale,
                                         std::function<bool (const juce::KeyPress&)> keys,
                                         std::function<void()> cancel);

/** The button colours of a pop-up, member by member from its face colours. */
ButtonColours buttonColoursOf (const FaceColours& colours);

} // namespace quorlin::tolven::ui::popup
