#pragma once

#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceZoneCalls.h"
#include "ui/face/TolvenFaceZoneFocus.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/SettingsPage.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The source switch's frame, its segments' zones one pixel inside it. */
juce::Rectangle<float> sourceSwitchBox (const FaceMetrics& m);

/** The main page's list: the display rows built from the state, the tabs, the source switch and
    preset stepper over it, the why sentences, the rows' layout, scrolling and dragging, their zones
    and their painting. Owned by the face; message thread only. */
class TolvenFace::RowList : public ZoneFocus::Rows,
                            public ZoneCalls::Rows,
                            public PointerInput::Rows,
                            public AccessibleZones::Rows
{
public:
    /** What the list reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        // The face's component, whose cursor shows a row's drag.
        juce::Component& component;
        // The callbacks a dropped row calls, as the controller fills them.
        const TolvenFaceCallbacks& calls;
        // The face's zones, which a dragged row's zones follow, and the list's viewport.
        std::vector<Zone>& inViewZones;
        std::vector<Zone>& outOfViewZones;
        const juce::Rectangle<float>& listViewport;
        // The send whose slider is open; a source pick that waits; the scroll's cut edges shown.
        const int& openSliderRow;
        const int& pendingPick;
        const bool& indicatorShown;
        // The rows whose switch changed with the last state, whose names flash.
        const juce::StringArray& flashedKeys;
        // The face's tweens the rows are drawn by.
        const motion::Tween& sourceSwitch;
        const motion::Tween& sourceFade;
        const motion::Tween& sendOpen;
        const motion::Tween& hoverFade;
        const motion::Tween& rowFlash;
        motion::Tween& rowSettle;
        // The face's repaint and layout.
        ZoneActions& actions;
        std::function<Metrics()> metrics, openMetrics;
        std::function<float()> listTopY;
        std::function<int()> modeWidth, effectiveListTab;
        std::function<bool()> showsPlainMainPage, offersSavePreset, followsNoTrack, showsKeyboardFocus;
        std::function<void (float, bool)> scrollList;
        std::function<void (size_t)> moveZonesOffView;
        // The settings page's rows, whose print setting names the input headings.
        std::function<const std::vector<FaceSettingRow>&()> settingRows;
        // The pointer's hovered row, and the hover and press a drag takes over.
        std::function<int()> hoveredRow;
        std::function<void()> forgetPointer;
        std::function<FocusPlace()> keyboardFocus;
        // The key of the zone a screen reader is on.
        std::function<juce::String()> readerKey;
        std::function<float (const juce::String&, float)> fadeValue;
        // The open slider's row moved to a place (-1: it is gone).
        std::function<void (int)> moveSlider;
        // The rows glide to their places; the zones go back to the rows' own places on the next turn.
        std::function<void()> settleRows, unshiftSoon;
    };

    explicit RowList (Context c) : face (std::move (c)) {}

    float listScrollPosition() const noexcept { return listScroll; }
    /** The list back at its top, as a new window shape shows it. */
    void rewindScroll() noexcept { listScroll = listScrollTarget = 0.0f; }
    /** A shorter list doesn't stay scrolled past its end. */
    void keepScrollInRange();
    /** The wheel moves the list's raw position by the amount; the list shows the row edge
        nearest to it. False when what shows stays. */
    bool wheelTowards (float amount);
    /** The list's largest scroll: a row edge, so its first visible row is never cut. */
    float alignedScroll() const { return listMaxScroll(); }
    /** The chain row dragged by its name, as it shows; no drag: row -1. */
    const RowDrag& rowDragState() const noexcept override { return rowDrag; }
    /** A display row's vertical offset while rows are dragged or settle. */
    float rowDragOffset (int row) const;
    /** The list row under the face point (its row layout's index), -1 none. */
    int listRowAt (juce::Point<float> point) const override;
    const std::vector<FaceRow>& displayRows() const noexcept override { return shownRows; }
    const std::vector<int>& displayKinds() const noexcept override { return displayRowKinds; }
    /** The sentences that say why the user hears what they hear take room under the source
        switch of the main page. */
    bool whyLeadsList() const;
    /** They are drawn there: no source pick is pending. */
    bool showsWhy() const override;
    /** Where they stand, laid out in the face's colours; empty areas while they don't show. */
    WhyBlock whyLayout() const override;
    /** What they need beyond one line, 0 while they take no room. */
    int whyLeadExtra() const;
    /** The display rows' places from the list's top, and their total height. */
    std::vector<RowPlace> rowPlaces (float& total) const;
    const std::vector<RowLayout>& rowLayoutList() const noexcept override { return rowLayouts; }
    const std::vector<TabLayout>& tabLayoutList() const noexcept override { return tabLayouts; }
    const std::vector<int>& buttonKinds() const noexcept override { return displayButtonKinds; }
    /** A zone layout starts: the rows, the project line and the tabs are laid out anew. */
    void forgetLayout()
    {
        rowLayouts.clear();
        projectLaid = {};
    }
    void forgetTabs() { tabLayouts.clear(); }
    void rebuildDisplayRows();
    /** Another tab shows: its rows from the top. */
    void rewindForTab();
    /** The shown rows' switches, each under its tab, place and name. */
    std::vector<SwitchFade> switchFades() const;
    bool validRow (int index) const override;
    /** The display row at the index; nullptr when there is none. */
    const FaceRow* rowAt (int index) const noexcept override;
    /** The list can scroll on that way, by more than half a pixel. */
    bool scrollsOn (bool forward) const override;
    /** Ends a drag at once; true when its rows were still moving, not yet dropped. */
    bool stopRowDrag() override;
    /** A keyboard step of a reverb or send row's level, shown on the row at once: the new
        percent, or -1 for an index with no row. */
    int stepRowLevel (int index, int direction, bool fine, bool toEnd) override;
    /** Shows a reverb or send row's new level on the row, before the callback that may refresh
        the face; nothing for an index with no row. */
    void showRowLevel (int index, int percent) override;
    void layoutListRows (float listTopY);
    /** The project line at y0 with the zone of its link words. */
    void layoutProjectLine (float y0);
    void layoutTabs();
    bool plugInsHeadingFirst() const override;
    juce::String rowKey (const FaceRow& row) const;
    void drawListTop (juce::Graphics& g);
    void beginRowDrag (int row, float y) override;
    void updateRowDrag (float y) override;
    void dropRowDrag() override;
    void endRowDrag() override;
    int movableRowCount() const override;
    /** The row has something for its menu: an action, a button of its own, or a place to move. */
    bool rowOffersMenu (const FaceRow& row, int index) const override;
    juce::String rowStatusWords (int index) const override;
    float listMaxScroll() const;
    void scrollListBy (float delta) override;
    /** Marks the print headings among the rows as the settings page's rows say. */
    void markListHeadings (const std::vector<FaceSettingRow>& settings) { markPrintHeadings (shownRows, settings); }

private:
    /** The inputs of a plug-in row's status line. */
    static RowStatusFacts statusFactsOf (const FaceRow& row);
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
    /** After a rebuild: a held row whose rows went is let go, and the open slider follows its row. */
    void rowsRebuilt (const juce::String& sliderKey);
    void drawDraggedRows (juce::Graphics& g);
    // Rows built from the state.
    std::vector<FaceRow> shownRows;
    std::vector<int> displayRowKinds, displayButtonKinds, displaySources;
    RowDrag rowDrag;
    float heldRowTop = 0.0f; // the held row's place when its drag last counted from it
    TimedCallback settleTimer{[this] { endRowDrag(); }};
    /** Each row's parts as last laid out, reused while its facts and room stay the same: measuring
        a long list's texts again is most of a layout. */
    struct LaidMemo
    {
        RowLayoutFacts facts;
        float left = 0.0f, right = 0.0f, top = 0.0f, height = 0.0f;
        RowLaid laid;
    };
    std::vector<std::optional<LaidMemo>> laidMemo;
    RowLaid laidRow (size_t row, const RowLayoutFacts& facts, float left, float right, float top, float height);
    ProjectLineLaid projectLaid;
    void drawWhyBlock (juce::Graphics& g);
    mutable std::optional<std::pair<juce::String, int>> whyExtraMemo;

    float listScroll = 0.0f, listScrollTarget = 0.0f;
    std::vector<RowLayout> rowLayouts;
    std::vector<TabLayout> tabLayouts;
    Context face;

    JUCE_DECLARE_NON_COPYABLE (RowList)
};

} // namespace quorlin::tolven::ui
