#pragma once

#include "ui/facepieces/ChainListColours.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven::ui
{

/** The face's scrollable list of a page's rows: a track's chain with its switches and buttons,
    an effect's settings, a set-up guide's steps, notes, pictures and failures. The face owns it
    as a child, sets its insets (18 and 2) and colours, hands it the rows and passes it keys; it
    reports presses through its callbacks and gives every part an accessible element.
    Message thread.

    Its rows are `ListRow`s read as: `kind` 0 device, 1 section, 2 rule, 3 source, 4 heading,
    5 setting, 6 item, 7 note, 8 picture, 9 failure, 10 step; `title` the name, `text` the detail,
    `attention` a warned detail, `canOpen`, `canRetry` ("Try again"), `removable`, `action` the
    row's tag, `hint` the help (on a setting, also its sentence after the detail), `current` an
    open step, `linkLabel` a failure's note, `linkPath` its folder; a picture row's `title` is its
    picture's key. */
class TolvenChainList final : public juce::Component, private juce::Timer
{
    // Declared first: the elements name the part that keeps them.
    class ChainListAccessibility;

public:
    /** What a press reports. */
    enum class RowPart
    {
        name = 0,
        open = 1,
        remove = 2,
        menu = 3,
        action = 4,
        row = 5,
        folder = 6
    };

    /** The list's own parts of a row. */
    enum class Part
    {
        none = 0,
        toggle = 1,
        name = 2,
        open = 3,
        action = 4,
        bar = 5,
        remove = 6,
        menu = 7,
        grip = 8,
        row = 9,
        folder = 10
    };

    /** One row as laid out, in content coordinates. */
    struct LaidRow
    {
        int index = 0;
        float y = 0.0f, height = 0.0f;
        juce::Rectangle<float> toggle, text, open, action, remove, menu, grip, folder;
        juce::Rectangle<float> button; // a failure row's main button, a heading's add button
        juce::Rectangle<float> second; // a setting's value, a device's detail
        juce::Rectangle<float> marker; // a closed folded note's marker
        juce::StringArray lines, secondLines, thirdLines, fourthLines;
        bool hangs = false;      // a closed folded note whose marker hangs on the row before
        bool closedNote = false; // a foldable note shown as its marker
        bool valueUnder = false; // a setting's value stands under its name
        bool oneLine = false;    // a device's detail shares its name's line
        int textLines = 1;       // lines of the first text
        int secondCount = 0;     // lines of the second text
    };

    /** A fully visible row for the face, in list coordinates. */
    struct RowBounds
    {
        int index = 0;
        juce::Rectangle<float> row, toggle, text, open, action, remove, menu, grip, folder, hover;
        int textLines = 1;
    };

    TolvenChainList();
    ~TolvenChainList() override;

    /** Takes the rows; a pointer that stayed over the list hovers what now stands under it. */
    void setRows (std::vector<ListRow>&& rows);
    void clearDrag();
    void setColours (const ChainListColours& colours);
    void setMargins (float left, float right);
    /** Marks the list as the face's own: its rows stand 40 tall (26 elsewhere) and the notes
        take the keyboard focus first. */
    void setInFace (bool inFace);
    void foldNotes();
    void scrollBy (float delta);
    void wheelScroll (float delta);
    void revealOpenStep();
    void scrollRowIntoView (int laidRow);
    bool pressRowWithTag (int tag);
    bool hasNoPartAt (juce::Point<float> point) const;
    std::vector<RowBounds> rowBounds() const;

    void focusFirst();
    void focusLast();
    void clearFocus();
    juce::String focusKey() const;
    bool restoreFocusKey (const juce::String& key);
    void askScreenReaderFocus();
    void pressPart (int laidRow, Part part, juce::Point<float> point, bool secondary);

    /** The part under a point in list coordinates: the laid-out row (-1 for none) and part. */
    std::pair<int, Part> partAt (juce::Point<float> point) const;

    /** The band of whole lines painting shows, in content coordinates. */
    juce::Range<float> cleanCutBand() const;

    std::function<void (const ListRow&, RowPart, juce::Point<int>)> onRowClicked;
    std::function<void (int fromNumber, int toNumber)> onRowMoved;
    std::function<void (const juce::String&)> onHoverText;
    std::function<bool (juce::Point<float>)> faceTakesPoint;

    const std::vector<ListRow>& rows() const { return listRows; }
    const std::vector<LaidRow>& laidRows() const;
    float getContentHeight() const;
    float getScroll() const;
    bool isScrolling() const;
    int focusedRow() const;
    Part focusedPart() const;
    const ChainListColours& getColours() const { return colours; }

    /** One accessible part of one row: no mouse, no focus, never painted. */
    class Element final : public juce::Component
    {
    public:
        Element (ChainListAccessibility& owner, int laidRow, Part part, juce::AccessibilityRole role);

        // The part that keeps the elements: it works a screen reader's focus and press.
        ChainListAccessibility& access;
        int row;
        Part part;
        juce::AccessibilityRole role;
        juce::String title, help;
        bool checkable = false, checked = false;

        void paint (juce::Graphics&) override {}
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    /** The accessible elements in list order. */
    std::vector<Element*> elements() const;

    void resized() override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    class ChainListRows;
    class ChainListNotes;
    class ChainListScroll;
    class ChainListPointer;
    class ChainListKeys;
    class ChainListPainter;

    /** What every part reads of the list's own state, and the other parts' read-only faces. The
        list keeps the state and changes it; each part's Context adds the hooks that part calls. */
    struct ListView
    {
        const std::vector<ListRow>& listRows;
        const ChainListColours& colours;
        const float& ML;
        const float& MR;
        const bool& inFace;
        const juce::Component& component;
        std::function<const ChainListRows&()> rowLayout;
        std::function<const ChainListNotes&()> notes;
        std::function<const ChainListScroll&()> scroller;
        std::function<const ChainListPointer&()> pointer;
        std::function<const ChainListKeys&()> keys;

        int getWidth() const { return component.getWidth(); }
        int getHeight() const { return component.getHeight(); }
        juce::Rectangle<int> getLocalBounds() const { return component.getLocalBounds(); }
    };

    void timerCallback() override;

    std::unique_ptr<ChainListRows> makeRows();
    std::unique_ptr<ChainListNotes> makeNotes();
    std::unique_ptr<ChainListScroll> makeScroll();
    std::unique_ptr<ChainListPointer> makePointer();
    std::unique_ptr<ChainListKeys> makeKeys();
    std::unique_ptr<ChainListPainter> makePainter();
    std::unique_ptr<ChainListAccessibility> makeAccessibility();

    std::vector<ListRow> listRows;
    ChainListColours colours;
    float ML = 0.0f, MR = 0.0f;
    bool faceList = false;
    const ListView view;

    // The parts, each with its own state and file pair; the list hands each the view it reads.
    std::unique_ptr<ChainListRows> chainRows;
    std::unique_ptr<ChainListNotes> chainNotes;
    std::unique_ptr<ChainListScroll> chainScroll;
    std::unique_ptr<ChainListPointer> chainPointer;
    std::unique_ptr<ChainListKeys> chainKeys;
    std::unique_ptr<ChainListPainter> chainPainter;
    std::unique_ptr<ChainListAccessibility> chainAccessibility;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TolvenChainList)
    JUCE_DECLARE_NON_COPYABLE (TolvenChainList)
};

} // namespace quorlin::tolven::ui
