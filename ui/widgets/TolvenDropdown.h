#pragma once

#include "app/platform/TolvenMenuItem.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/widgets/PopupParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven::ui
{

/** What the drop-down asks of the face it sits beside, to line its ends up with the face's zones. */
class FaceGeometry
{
public:
    virtual ~FaceGeometry() = default;

    /** The nearest y in that direction that cuts through no zone. */
    virtual float clearEdge (float y, bool down) const = 0;
    /** Whether y lies more than 0.5 inside a zone. */
    virtual bool cutsZone (float y) const = 0;
    virtual float contentHeight() const = 0;
    virtual float faceHeight() const = 0;
};

/** The program's own pop-up menu: custom-painted rows with sub-menus, a keyboard mark, hover,
    scrolling and screen-reader elements; with a search set, a field above the rows that finds
    plug-ins by name and maker. It reports the chosen id and never closes itself. The controller
    owns one and hosts it in a pop-up window. Message thread. */
class TolvenDropdown : public juce::Component, private juce::TextEditor::Listener
{
public:
    using Item = quorlin::platform::TolvenMenuItem;

    /** The plug-ins to search. */
    struct Search
    {
        struct Entry
        {
            juce::String name;   // shown and matched first
            juce::String detail; // the maker: matched too, shown at the right
            int id = 0;
            bool checked = false;
        };
        std::vector<Entry> items;
        juce::String hint = "Search your plug-ins";
        int keepLast = 0; // top-level items kept listed under the results
    };

    /** Where a search puts an item: 0 its name begins with the query, 1 a name word begins with
        the first query word, 2 a maker word does, 3 elsewhere. */
    struct Match
    {
        int item = 0;
        int rank = 0;
    };

    TolvenDropdown();
    ~TolvenDropdown() override;

    std::function<void()> onContentChanged;
    std::function<void (int)> onChoose;
    std::function<void()> onEscape;

    void setColours (const FaceColours& colours);
    void setItems (std::vector<Item> items, float width);
    void setSearch (Search search);

    float contentHeight() const;
    float preferredWidth() const noexcept { return wanted; }
    float maxScroll() const;
    float scrollPosition() const noexcept { return scroll; }
    void setTopInset (float inset);
    void scrollBy (float delta);

    void markDefault();
    void moveMark (int direction);
    void markEdge (bool toEnd);
    bool takeMarked();
    bool openSubmenu (int row, bool markFirst);
    bool closeSubmenu();
    void announceMark();
    void focusField();

    int markedRow() const noexcept { return mark; }
    const std::vector<Item>& shownRows() const noexcept { return rows; }
    bool isSelectable (int row) const;
    juce::Rectangle<float> rowBounds (int row) const;
    juce::TextEditor& searchField();

    /** The ranked matches of a query among the search set, best first. */
    std::vector<Match> findMatches (const juce::String& query) const;

    /** Below the anchor, else above it where the area has no room below; with `aboveFirst`,
        above it whenever the area has room there. */
    static juce::Rectangle<double> placeOnScreen (juce::Rectangle<double> anchor, double width, double height,
                                                  juce::Rectangle<double> area, bool aboveFirst = false);
    struct Placed
    {
        juce::Rectangle<float> rect;
        float topInset = 0.0f;
    };
    static Placed placeBesideFace (juce::Rectangle<float> rect, juce::Rectangle<float> anchor,
                                   const FaceGeometry& face);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class Element;

    struct SearchEntry
    {
        juce::String name, detail;
        juce::StringArray nameWords, detailWords;
    };

    bool searchMode = false;
    bool listKeys = false;
    std::vector<Search::Entry> searchItems;
    juce::String hint = "Search your plug-ins";
    int keepLast = 0;
    std::vector<SearchEntry> entries;
    juce::String lastQuery;
    int resultCount = -1;
    juce::String lastSaid;

    std::unique_ptr<popup::FieldLook> fieldLook;
    std::unique_ptr<popup::Field> field;
    std::vector<std::unique_ptr<Element>> elements;
    std::vector<Item> items;
    std::vector<Item> rows;
    std::vector<int> levelIndex; // each row's index in its own level's items, -1 for none
    std::vector<int> path;       // each entry an index within its own level
    float baseWidth = 140.0f;
    std::vector<float> rowTops;
    FaceColours colours;
    float wanted = 140.0f;
    float scroll = 0.0f;
    float topInset = 0.0f;
    int mark = -1;
    int announcedMark = -1;
    bool focusPending = false; // a move of the reader's focus waits for a later message
    int announcedRows = 0;     // `rowsBuilt` when the mark was announced
    int rowsBuilt = 0;    // counts the rebuilds of `rows`
    int pressedRows = -1; // `rowsBuilt` when the held press went down, -1 with none held
    juce::String toldTitle = "Choices"; // the menu's title as the screen reader was last given it

    float headerSpace() const { return searchMode ? 38.0f : 4.0f; }
    float rowsHeight() const;
    bool inSubmenu() const { return !path.empty(); }
    juce::String levelTitle() const;
    bool hasOpenableSubmenu (int row) const;
    const std::vector<Item>* currentLevel();
    void rebuildRows (int markRow, bool markFirst);
    void layoutElements();
    void scrollIntoView (int row);
    void tellMark();
    void say (const juce::String& text);
    juce::String spokenRow (int row) const;
    int rowAt (juce::Point<float> point) const;
    void runSearch();
    void showMatches();
    bool handleFieldKey (const juce::KeyPress& key);
    void setMark (int row);

    void textEditorTextChanged (juce::TextEditor&) override;

    JUCE_DECLARE_NON_COPYABLE (TolvenDropdown)
};

} // namespace quorlin::tolven::ui
