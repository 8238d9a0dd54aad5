#include "ui/widgets/PopupParts.h"

#include "ui/theme/TextStyles.h"

namespace quorlin::tolven::ui::popup
{

void FieldLook::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    const auto selected = editor.getHighlightedRegion();
    if (selected.isEmpty())
        return;
    // The editor's own highlight takes the same colour, halved while it lacks the focus.
    g.setColour (editor.findColour (juce::TextEditor::highlightColourId)
                     .withMultipliedAlpha (editor.hasKeyboardFocus (true) ? 1.0f : 0.5f));
    for (const auto& box : editor.getTextBounds (selected))
    {
        g.fillRect (box.withWidth (2).translated (-2, 0));
        g.fillRect (box.withX (box.getRight()).withWidth (2));
    }
}

Field::Field (FieldLook& look) : juce::TextEditor ({}, 0)
{
    setLookAndFeel (&look);
    setMultiLine (false, true);
    setBorder ({});
    setIndents (0, 0);
    setJustification (juce::Justification::centredLeft);
    setFont (themeFontByWeight (14.0f, 400, 0.0f));
    for (const auto id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                          juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        setColour (id, juce::Colours::transparentBlack);
}

Field::~Field()
{
    setLookAndFeel (nullptr);
}

bool Field::keyPressed (const juce::KeyPress& key)
{
    if (ownerKey && ownerKey (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}

void Field::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    if (focusChanged)
        focusChanged (true);
}

void Field::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    if (focusChanged)
        focusChanged (false);
}

Window::Window (juce::Component& ownerToHold, std::function<bool (const juce::KeyPress&)> keysTo,
                std::function<void()> cancelWith)
    : owner (ownerToHold), keys (std::move (keysTo)), cancel (std::move (cancelWith))
{
    setOpaque (false);
    setWantsKeyboardFocus (false);
    addAndMakeVisible (owner);
}

Window::~Window()
{
    removeChildComponent (&owner);
}

bool Window::keyPressed (const juce::KeyPress& key)
{
    return keys && keys (key);
}

void Window::setFill (juce::Colour colour)
{
    fill = colour;
    repaint();
}

void Window::paint (juce::Graphics& g)
{
    if (fill)
        g.fillAll (*fill);
}

void Window::inputAttemptWhenModal()
{
    if (cancel)
        cancel();
}

std::unique_ptr<Window> openPopupWindow (juce::Component& owner, juce::Rectangle<int> area, float scale,
                                         std::function<bool (const juce::KeyPress&)> keys, std::function<void()> cancel)
{
    auto window = std::make_unique<Window> (owner, std::move (keys), std::move (cancel));
    owner.setTransform (juce::AffineTransform::scale (juce::jlimit (0.5f, 2.0f, scale)));
    owner.setTopLeftPosition (0, 0);
    window->setBounds (area);
    window->addToDesktop (0);
    window->setAlwaysOnTop (true);
    window->setVisible (true);
    window->enterModalState (true, nullptr, false);
    window->toFront (true);
    return window;
}

ButtonColours buttonColoursOf (const FaceColours& c)
{
    return {c.background,    c.ink,          c.lineStrong, c.separator, c.surface, c.surfacePressed,
            c.textSecondary, c.textTertiary, c.textStrong, c.accent,    c.control};
}

} // namespace quorlin::tolven::ui::popup
