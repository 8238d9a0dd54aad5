#pragma once

#include "ui/face/TolvenFace.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The pointer over the face: the hovered and pressed zones, the cursor and the hovered row, the
    press, drag and wheel gestures, and where each hands on to the zone's part. Owned by the face;
    message thread only. */
class TolvenFace::PointerInput
{
public:
    /** What the pointer asks of the row list: its rows, their layout and the drag by a name. */
    class Rows
    {
    public:
        virtual ~Rows() = default;
        virtual const FaceRow* rowAt (int index) const noexcept = 0;
        virtual bool validRow (int index) const = 0;
        virtual bool rowOffersMenu (const FaceRow& row, int index) const = 0;
        virtual int movableRowCount() const = 0;
        virtual const std::vector<RowLayout>& rowLayoutList() const noexcept = 0;
        /** The list row under the face point (its row layout's index), -1 none. */
        virtual int listRowAt (juce::Point<float> point) const = 0;
        virtual const RowDrag& rowDragState() const noexcept = 0;
        virtual void beginRowDrag (int row, float y) = 0;
        virtual void updateRowDrag (float y) = 0;
        virtual void dropRowDrag() = 0;
        virtual void endRowDrag() = 0;
        /** Shows a reverb or send row's new level on the row, before the callback. */
        virtual void showRowLevel (int index, int percent) = 0;
    };

    /** What the pointer asks of the notice card: its place and its text's scroll. */
    class Card
    {
    public:
        virtual ~Card() = default;
        virtual juce::Rectangle<float> noticeCardArea() const = 0;
        virtual std::vector<float> noticeScrollStops() const = 0;
        virtual float noticeScrollPosition() const noexcept = 0;
        virtual void setNoticeScroll (float value) = 0;
        virtual void scrollNotice (float amount) = 0;
        /** Which notice the card shows (the clip's, the state's or the tab's), empty for none: a
            press on it acts only on the notice it went down on. */
        virtual juce::String shownNoticeKey() const = 0;
    };

    /** What the pointer asks of the settings page: its rows and its scroll. */
    class Settings
    {
    public:
        virtual ~Settings() = default;
        virtual const std::vector<FaceSettingRow>& shownSettings() const noexcept = 0;
        virtual float settingsMaxScroll() const = 0;
        virtual float settingsScrollPosition() const noexcept = 0;
        virtual void scrollSettingsBy (float delta) = 0;
    };

    /** What the pointer asks of the set-up walk's card: where its steps scroll. */
    class Walk
    {
    public:
        virtual ~Walk() = default;
        virtual juce::Rectangle<float> walkViewport() const = 0;
        virtual void scrollWalkBy (float delta) = 0;
    };

    /** What the pointer asks of the tip line: the hovered zone's help, and the keyboard's held tip. */
    class Tips
    {
    public:
        virtual ~Tips() = default;
        virtual bool tipIsHeld() const noexcept = 0;
        virtual juce::Point<float> heldTipPlace() const noexcept = 0;
        virtual void releaseHeldTip() = 0;
        virtual void showTip (const juce::String& text) = 0;
        virtual void clearTip() = 0;
        virtual void listEndFollowsTip() = 0;
        virtual const juce::String& tipText() const noexcept = 0;
    };

    /** What the pointer reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        // The face's component, whose cursor follows the hovered zone.
        juce::Component& component;
        // The callbacks a press, a drag or a wheel calls, as the controller fills them.
        const TolvenFaceCallbacks& calls;
        const std::vector<Zone>& inViewZones;
        const juce::Rectangle<float>& listViewport;
        // A source pick waits: the rows take no pointer until it is sent.
        const int& pendingPick;
        // The open page's children, whose bottoms end what scrolls.
        TolvenChainList& chainList;
        TolvenEffectPage& effectPage;
        Rows& rows;
        Card& card;
        Settings& settings;
        Walk& walk;
        Tips& tips;
        // The face's repaint and frame clock.
        ZoneActions& actions;
        std::function<const Zone*(juce::Point<float>)> zoneAt;
        std::function<Metrics()> metrics;
        std::function<float()> contentHeight;
        std::function<float()> panelHeaderHeight;
        std::function<void (float, bool)> scrollList;
        std::function<void()> showScrollIndicator;
        // The ring panel's hover, and whether its peak answers the pointer.
        std::function<void (juce::Point<float>)> updateRingHover;
        std::function<bool()> peakLit;
        // The keyboard's ring, which a press hides (true when it showed).
        std::function<bool()> keyboardFocusShown;
        std::function<bool()> hideKeyboardFocus;
        std::function<void (const Zone&, juce::Point<int>)> fire;
        // The level a drag set shows at once, before the controller's refresh.
        std::function<void (int db)> showLevel;
        // A newly hovered row's buttons fade in.
        std::function<void()> fadeInHover;
    };

    explicit PointerInput (Context c) : face (std::move (c)) {}

    /** The zone that takes the pointer at the face point: never the tuner, the peak only while
        lit, and no row part while a source pick waits. */
    const Zone* zoneForPointer (juce::Point<float> point) const;
    /** "notice", "settings", "page", "steps", "list" or empty: what scrolls at the window point. */
    juce::String scrollRegionAt (juce::Point<float> windowPoint) const;
    /** Scrolls the region at the window point; false when nothing scrolls there. */
    bool scrollAt (juce::Point<float> windowPoint, float amount);
    /** The zone, cursor, hovered row and tip line for the pointer at the face point. */
    void updateHover (juce::Point<float> point);
    int hoveredListRow() const noexcept { return hoveredRow; }
    /** The hovered zone's kind, 0 none. */
    int hoverKindNow() const noexcept { return hoverKind; }
    void mouseMove (const juce::MouseEvent& e);
    void mouseExit (const juce::MouseEvent& e);
    void mouseDown (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    /** Whether a wheel turn at the face point scrolls a region or the open page. */
    bool takesWheelAt (juce::Point<float> facePoint) const;
    /** The notice card is under the face point and its text scrolls. */
    bool cardScrollsAt (juce::Point<float> facePoint) const;
    /** The row menu of the row under a point of the window (the face's own, less the panel's
        hidden header), as a right click opens it: nothing where no row is, or for a row that
        offers no menu. */
    void showRowMenuAt (juce::Point<float> windowPoint);
    void clearHover();
    /** A row's drag takes the pointer over: nothing shows hovered or pressed under it. */
    void forgetHoverAndPress() noexcept;
    /** The zones went (a new mode or page): none shows hovered until the pointer moves. */
    void forgetHoveredZone() noexcept
    {
        hoverKind = 0;
        hoverIndex = -1;
    }
    /** The zones were laid out again under a pointer that stayed: the zone now under it shows
        hovered, and a tip the pointer put there says that zone's help, or goes with its zone. */
    void zonesLaidOut();
    /** The card shows another notice, its text back at its top: a scroll bar held
        since lets go, so that the next move doesn't scroll the new text to the old place. */
    void letGoOfNoticeBar() noexcept { gesture.noticeGrabY = -1.0f; }
    juce::Point<float> facePoint (const juce::MouseEvent& e) const;
    /** The pressed zone among the zones now, while it still stands for what was pressed: a row's
        or a setting's zone whose index names another row since the press is none. */
    const Zone* pressedZone() const;
    /** Whose zone the press took: the row's, notice's, step's or setting's key, or the walk's that
        Previous and Next move; empty for other zones. */
    juce::String pressedSubject (const Zone& zone) const;
    void setSliderValue (const Zone& zone, float x, bool ended);
    /** A slider whose row or zone went from under the pointer: the last value it set is final there. */
    void endSliderOnLostRow();
    float hoverAmount (std::uint32_t kind) const noexcept;
    float pressAmount (std::uint32_t kind) const noexcept;
    PointerMarks marks() const noexcept { return {hoverKind, hoverIndex, pressKind, pressIndex}; }
    /** Where the pointer last was on the face; off it (-1, -1) before it came. */
    juce::Point<float> pointerPlace() const noexcept { return lastPointer; }
    /** The pointer is here, as a part that takes it (the ring's tuner) saw it. */
    void pointerAt (juce::Point<float> point) noexcept { lastPointer = point; }
    /** The window's corner is being dragged to resize it. */
    bool resizing() const noexcept { return gesture.resizing; }

private:
    int hoveredRow = -1;
    PointerPress gesture;
    // The tip this pointer put on the tip line, so a tip the keys or a page gave is left alone.
    juce::String hoverTip;
    juce::Point<float> lastPointer{-1.0f, -1.0f};
    int hoverKind = 0, hoverIndex = -1, pressKind = 0, pressIndex = -1;
    juce::String pressSubject;
    // The last value a row's slider set in this gesture, and for which send (-1 the reverb).
    int sliderSend = -2, sliderPercent = 0;
    // The level slider's last whole dB in this gesture, while the gesture hasn't ended it.
    bool levelHeld = false;
    int heldLevelDb = 0;
    Context face;

    JUCE_DECLARE_NON_COPYABLE (PointerInput)
};

} // namespace quorlin::tolven::ui
