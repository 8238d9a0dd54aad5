#pragma once

#include "ui/facepieces/FaceColours.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/PopupParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven::ui
{

/** The small pop-up that asks the user one thing over the main window: a text (a preset's name, a
    setting's value) or one entry of a searchable list (a plug-in). It answers once through
    `onDone` and hides its window; the controller makes one per question and deletes it after.
    Message thread. */
class TolvenPrompt : public juce::Component, private juce::TextEditor::Listener, private AppearanceListener
{
public:
    struct Choice
    {
        juce::String name;   // drawn on the left, matched by the search
        juce::String detail; // the maker: drawn on the right when it fits, matched too
        int id = 0;
        juce::String group; // the heading it stands under; entries of no group come first
    };

    TolvenPrompt();
    ~TolvenPrompt() override;

    /** The answer: taken or not, the field's text trimmed, the taken entry's id (0 otherwise). */
    std::function<void (bool ok, const juce::String& text, int id)> onDone;

    void setAccent (FaceAccent accent, juce::Colour custom);
    void setWidth (int width);
    void askText (const juce::String& title, const juce::String& message, const juce::String& initialText);
    void askChoice (const juce::String& title, std::vector<Choice> choices, const juce::String& buttonText,
                    const juce::String& noChoicesText);
    void openInWindow (juce::Rectangle<int> area, float scale);
    void finish (bool take);

    /** Below the anchor when it fits inside the limit and the area, else at the fallback top, else
        below the anchor within the area, else as low as the area allows. Screen pixels. */
    static juce::Rectangle<int> placeNear (juce::Rectangle<int> anchor, juce::Point<int> size, int left,
                                           juce::Rectangle<int> limit, int fallbackTop, juce::Rectangle<int> area,
                                           int gap);

    // What tests and the window's host read.
    bool isFinished() const noexcept { return finished; }
    int markedRow() const noexcept { return marked; }
    const std::vector<int>& visibleRows() const noexcept { return visible; }
    /** The group a row heads; empty for an entry's row. */
    juce::String headingAt (int row) const;
    float scrollPosition() const noexcept { return scroll; }
    float maxScroll() const;
    float thumbLength() const;
    juce::String countText() const;
    juce::String listMessageText() const { return listMessage; }
    const juce::StringArray& shownMessageLines() const noexcept { return messageLines; }
    bool takeEnabled() const;
    juce::TextEditor& textField() { return *field; }
    juce::Component* window() const { return holder.get(); }
    juce::Rectangle<float> cancelButtonArea() const { return cancelArea; }
    juce::Rectangle<float> takeButtonArea() const { return takeArea; }

    bool handleKey (const juce::KeyPress& key);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class Element;

    juce::String lastAnnouncement;
    FaceAccent accentChoice = FaceAccent::byLevel;
    juce::Colour customColour{defaultCustomAccent};
    FaceColours colours;
    juce::String title, message;
    juce::String buttonText = "OK";
    juce::String noChoicesText;
    juce::String listMessage;
    bool choiceMode = false;
    int width = 320;
    bool finished = false;
    std::unique_ptr<popup::FieldLook> fieldLook;
    std::unique_ptr<popup::Field> field;
    std::vector<Choice> choices;
    juce::StringArray groups; // the entries' groups, in the order they first come
    std::vector<int> visible; // an entry's index, or -1 - g for the heading of group g
    int marked = -1;
    juce::String narrowedText; // the field's text the list was last narrowed to
    float scroll = 0.0f;
    int hoverRow = -1, hoverButton = -1, pressedButton = -1;
    std::vector<std::unique_ptr<Element>> elements;
    juce::StringArray messageLines;
    juce::Rectangle<float> titleArea, fieldBox, listArea, cancelArea, takeArea;
    float firstLineY = 32.0f;
    std::unique_ptr<popup::Window> holder;

    int rowCount() const { return static_cast<int> (visible.size()); }
    bool isSelectable (int row) const { return row >= 0 && row < rowCount() && visible[(size_t)row] >= 0; }
    int selectableCount() const;
    int nextSelectable (int from, int step) const;
    void layOut();
    void placeField();
    void narrowChoices();
    void narrowToField();
    void announce (bool afterTyping);
    void applyFieldColours();
    void updateElements();
    void markRow (int row);
    juce::String rowTitle (int row) const;
    int rowAt (juce::Point<float> p) const;
    int buttonAt (juce::Point<float> p) const;

    void appearanceChanged() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

    JUCE_DECLARE_NON_COPYABLE (TolvenPrompt)
};

} // namespace quorlin::tolven::ui
