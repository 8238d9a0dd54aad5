#pragma once

#include "ui/TolvenFace.h"

namespace quorlin::tolven::ui
{

/** The main page's list: the display rows built from the state, the tabs, the source switch and
    preset stepper over it, the why sentences, the rows' layout, scrolling and dragging, their zones
    and their painting. Owned by the face; message thread only. */
class TolvenFace::RowList
{
public:
    explicit RowList (TolvenFace& owner) : face (owner) {}

    TolvenFace& face;

    float listScrollPosition() const noexcept { return listScroll; }
    /** The list's largest scroll: a row edge, so its first visible row is never cut. */
    float alignedScroll() const { return listMaxScroll(); }
    /** The chain row dragged by its name, as it shows; no drag: row -1. */
    const RowDrag& rowDragState() const noexcept { return rowDrag; }
    /** A display row's vertical offset while rows are dragged or settle. */
    float rowDragOffset (int row) const;
    /** The list row under the face point (its row layout's index), -1 none. */
    int listRowAt (juce::Point<float> point) const;
    const std::vector<FaceRow>& displayRows() const noexcept { return shownRows; }
    const std::vector<int>& displayKinds() const noexcept { return displayRowKinds; }
    /** The sentences that say why the user hears what they hear take room under the source
        switch of the main page. */
    bool whyLeadsList() const;
    /** They are drawn there: no source pick is pending. */
    bool showsWhy() const;
    /** Where they stand, laid out in the face's colours; empty areas while they don't show. */
    WhyBlock whyLayout() const;
    /** What they need beyond one line, 0 while they take no room. */
    int whyLeadExtra() const;
    /** The display rows' places from the list's top, and their total height. */
    std::vector<RowPlace> rowPlaces (float& total) const;
    const std::vector<RowLayout>& rowLayoutList() const noexcept { return rowLayouts; }
    const std::vector<TabLayout>& tabLayoutList() const noexcept { return tabLayouts; }
    void rebuildDisplayRows();
    bool validRow (int index) const;
    void layoutListRows (float listTopY);
    /** The project line at y0 with the zone of its link words. */
    void layoutProjectLine (float y0);
    void layoutTabs();
    bool plugInsHeadingFirst() const;
    juce::String rowKey (const FaceRow& row) const;
    void drawListTop (juce::Graphics& g);
    /** Where the message that waits for a followed track stands; empty while a track is followed
        or the state has none. */
    juce::Rectangle<float> waitingMessageArea() const;
    void drawWaitingMessage (juce::Graphics& g);
    void drawTabs (juce::Graphics& g);
    void drawSourceSwitch (juce::Graphics& g);
    void drawPresetStepper (juce::Graphics& g);
    void drawList (juce::Graphics& g);
    void drawListRow (juce::Graphics& g, const RowLayout& layout);
    void drawDeviceRow (juce::Graphics& g, const RowLayout& layout, const FaceRow& row);
    /** The row shows its buttons: hovered, or one of its zones hovered or under the focus ring. */
    bool rowIsActive (int row) const;
    /** The row's switch changed with the last state: its name flashes. */
    bool flashedKey (const FaceRow& row) const;
    RowDrag::Places movablePlaces() const;
    juce::StringArray movableKeys() const;
    void beginRowDrag (int row, float y);
    void updateRowDrag (float y);
    void dropRowDrag();
    void endRowDrag();
    void drawDraggedRows (juce::Graphics& g);
    int movableRowCount() const;
    /** The row has something for its menu: an action, a button of its own, or a place to move. */
    bool rowOffersMenu (const FaceRow& row, int index) const;
    float listMaxScroll() const;
    void scrollListBy (float delta);
    // Rows built from the state.
    std::vector<FaceRow> shownRows;
    std::vector<int> displayRowKinds, displayButtonKinds, displaySources;
    float listScroll = 0.0f, listScrollTarget = 0.0f;
    RowDrag rowDrag;
    TimedCallback settleTimer{[this] { endRowDrag(); }};
    std::vector<RowLayout> rowLayouts;
    ProjectLineLaid projectLaid;
    std::vector<TabLayout> tabLayouts;
    void drawWhyBlock (juce::Graphics& g);
    mutable std::optional<std::pair<juce::String, int>> whyExtraMemo;

    JUCE_DECLARE_NON_COPYABLE (RowList)
};

} // namespace quorlin::tolven::ui
