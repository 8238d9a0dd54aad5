#pragma once

#include <optional>

#include "ui/face/TolvenFace.h"

#include <functional>
#include <utility>

namespace quorlin::tolven::ui
{

/** The keyboard over the face's zones: the focused zone and its ring, the visiting order, the
    keys, the sliders' steps and the focus each mode keeps. Owned by the face; message thread only. */
class TolvenFace::ZoneFocus
{
public:
    /** What the keys ask of the row list. */
    class Rows
    {
    public:
        virtual ~Rows() = default;
        virtual const FaceRow* rowAt (int index) const noexcept = 0;
        virtual bool validRow (int index) const = 0;
        virtual const std::vector<FaceRow>& displayRows() const noexcept = 0;
        virtual const std::vector<int>& displayKinds() const noexcept = 0;
        virtual const std::vector<RowLayout>& rowLayoutList() const noexcept = 0;
        virtual int movableRowCount() const = 0;
        /** The row has something for its menu: an action, a button of its own, or a place to move. */
        virtual bool rowOffersMenu (const FaceRow& row, int index) const = 0;
        virtual bool scrollsOn (bool forward) const = 0;
        virtual void scrollListBy (float delta) = 0;
        /** Ends a drag at once; true when its rows were still moving, not yet dropped. */
        virtual bool stopRowDrag() = 0;
        /** A keyboard step of a reverb or send row's level: the new percent, -1 for no row. */
        virtual int stepRowLevel (int index, int direction, bool fine, bool toEnd) = 0;
    };

    /** What the keys ask of the tip line: the focused zone's help, held where the pointer was. */
    class Tips
    {
    public:
        virtual ~Tips() = default;
        virtual void showFocusTip (const juce::String& text) = 0;
        virtual void clearTip() = 0;
        /** The focus left every zone: the pointer's hover may put up its own tip again. */
        virtual void releaseHeldTip() = 0;
        /** The focused zone is gone: its help leaves the tip line if it still stands there. */
        virtual void dropFocusTip (const juce::String& text) = 0;
    };

    /** What the keys ask of the notice card, whose text scrolls under its buttons. */
    class Card
    {
    public:
        virtual ~Card() = default;
        /** Scrolls the card so that a notice zone's rectangle shows in its text box. */
        virtual void showInNotice (juce::Rectangle<float> rect) = 0;
        /** Up, Down, Page Up and Page Down on a focused notice button scroll a card that can scroll. */
        virtual bool scrollNoticeByKey (const juce::KeyPress& key) = 0;
    };

    /** What the keyboard reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        // The zones as the last layout left them, in view and kept for the keyboard only, and
        // the list's viewport that Tab scrolls before it leaves the list.
        const std::vector<Zone>& inViewZones;
        const std::vector<Zone>& outOfViewZones;
        const juce::Rectangle<float>& listViewport;
        // The look and accent the visiting order of the settings page's choices follows.
        const std::optional<BackgroundInForce>& ownBackground;
        const FaceAccent& accent;
        // The source segment the switch shows: a waiting pick's, else the state's.
        std::function<int()> shownSource;
        // A Back press runs: the view left gives its remembered focus back.
        const bool& backGuard;
        // A screen reader's press runs: the reader's focus follows the keyboard's.
        const bool& readerPress;
        // The open page's children, which take the keys while they hold the focus.
        TolvenEffectPage& effectPage;
        TolvenChainList& chainList;
        // The callbacks the keys call, as the controller fills them.
        const std::function<void (int, bool)>& onLevel;
        const std::function<void (int, bool)>& onReverb;
        const std::function<void (int, int, bool)>& onSendLevel;
        const std::function<void (const FaceRow&, int)>& onRowMoved;
        const std::function<void (const FaceRow&, juce::Point<int>)>& onRowMenu;
        const std::function<void (const FaceRow&, juce::Point<int>)>& onRowContextMenu;
        Rows& rows;
        Tips& tips;
        Card& card;
        // The face's repaint, layout, frame clock and explainers.
        ZoneActions& actions;
        std::function<const Zone*(juce::Point<float>)> zoneAt;
        std::function<const Zone*(const juce::String&)> findZone;
        std::function<juce::String (const Zone&)> zoneKey;
        std::function<Metrics()> metrics;
        std::function<float()> contentHeight;
        std::function<int()> modeWidth;
        std::function<float()> panelHeaderHeight;
        // Runs a zone as activated at the point; `keyboard` for a choice an arrow key moved to.
        std::function<void (const Zone&, juce::Point<int>, bool keyboard)> fire;
        // The level a key stepped to shows at once, before the controller's refresh.
        std::function<void (int db)> showLevel;
        // The settings page scrolls an off-view zone of its rows into view.
        std::function<void (std::uint32_t, int)> scrollSettingIntoView;
        // The screen reader's focus follows the keyboard's; its stand-ins follow a stepped value.
        std::function<void()> askScreenReaderFocus;
        std::function<void()> followSteppedValue;
        // Tab scrolls the settings page to its end (or top) before the focus leaves its rows.
        std::function<float()> settingsScroll;
        std::function<float()> settingsMaxScroll;
        std::function<void (float)> scrollSettingsBy;
        // The settings page's rows: one that offers nothing is passed over.
        std::function<const std::vector<FaceSettingRow>&()> shownSettings;
    };

    explicit ZoneFocus (Context c) : face (std::move (c)) {}

    const Zone* focusedZone() const;
    /** Puts the keyboard focus on the zone with the key; false when there is none. */
    bool focusZoneNamed (const juce::String& key);
    juce::String currentZoneKey() const;
    // The keyboard over the zones.
    bool keyPressed (const juce::KeyPress& key);
    /** The zones Tab visits, in visiting order. */
    std::vector<const Zone*> focusOrder() const;
    /** Where a screen reader's press acts: the zone brought into view (its row scrolled to it,
        a notice's text to its button) and become the last focus, unless Tab passes over it; null
        when it can't be brought into view, and for the sliders, which a press leaves alone. */
    const Zone* readerPressTarget (const Zone& pressed);
    /** Tab passes over the zone for what its row is: a setting row that offers nothing to press
        (greyed, or its button busy; a switch still takes the focus), a row's name that shows a
        note (a track's heading keeps its name). */
    bool leftOutOfFocus (const Zone& zone) const;
    /** Tab (forward) or Shift+Tab: scrolls the list or the settings page before the focus leaves it. */
    void moveFocus (bool forward);
    /** Makes the zone, or none, the focused zone; an off-view zone is scrolled into view first. */
    void setFocusZone (const Zone* zone);
    /** The clip mark re-laid the face: a focused zone it put out of view is scrolled back. */
    void bringFocusIntoView();
    /** A keyboard step of the level or a reverb or send row; false for any other zone. */
    bool stepSliderZone (const Zone& zone, int direction, bool fine, bool toEnd);
    void focusEdgeZone (bool last);
    bool isFocusAtEdge (bool last) const;
    void clearZoneFocus();
    /** After a layout: a focused zone that went (its button answered) takes its tip with it. */
    void dropGoneFocusTip();
    /** The switch moved from one source segment to another: a focus on the one it left goes with it. */
    void followSourceSwitch (int from, int to);
    /** Set by a key: the ring shows and the screen reader follows the focus. */
    bool showsKeyboardFocus() const noexcept { return keyboardFocusShown; }
    /** The focused zone's kind and index, and the chain list's focus key while it shows a page. */
    FocusPlace focusPlace() const;
    /** A press hides the ring: the pointer leads now. True when it showed. */
    bool hideKeyboardFocus() noexcept { return std::exchange (keyboardFocusShown, false); }
    std::optional<FocusRingPlan> focusRingPlan() const;
    /** The header's explainer mark while the effect page's keys stand on the explainer it opens. */
    const Zone* pageExplainerMarkInFocus() const;
    void drawFocusRing (juce::Graphics& g);
    bool childHoldsFocus() const;
    /** "chain", "strip", "settings", "page:<key>" or "main": the view a focus is remembered for. */
    juce::String viewKey() const;
    /** After a change of view: keeps the old view's place and gives the new view its own. */
    void restoreFocusPlace (const juce::String& oldViewKey, const FocusPlace& oldPlace);
    /** The keyboard's focus ring shows on a zone of the kind. */
    bool keyboardFocusOn (std::uint32_t kind) const noexcept { return keyboardFocusShown && focusKind == (int)kind; }

private:
    /** Scrolls whatever holds an off-view zone until it shows; the zone in view after, or nullptr. */
    const Zone* scrollIntoView (std::uint32_t kind, int index, juce::Rectangle<float> bounds);
    bool moveRowFocus (const Zone& zone, int direction);
    /** Takes the focused zone's help off the tip line, when it is still what the line shows. */
    void dropFocusTip();
    /** Sends the screen reader to the header's explainer mark when the page's keys went onto it. */
    void followPageExplainerMark();
    /** The place last left in each view, by view key. */
    std::map<juce::String, FocusPlace> focusPlaces;
    int focusKind = 0, focusIndex = -1;
    // Where the focused zone last stood: a keyboard focus whose zone goes moves to the nearest.
    juce::Rectangle<float> focusArea;
    // A take's button that goes for a moment (while the take prints) takes the keyboard focus
    // back when it returns: the zone the focus left, the zone it went to, and the take.
    struct GoneFocus
    {
        int kind = 0, index = -1;
        juce::Rectangle<float> area;
        int fallbackKind = 0, fallbackIndex = -1;
        juce::String take;
    };
    std::optional<GoneFocus> gone;
    juce::String focusTake;
    juce::String takeOfRow (int index) const;
    bool keyboardFocusShown = false;
    juce::String focusTip;
    Context face;

    JUCE_DECLARE_NON_COPYABLE (ZoneFocus)
};

} // namespace quorlin::tolven::ui
