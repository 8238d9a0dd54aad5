#pragma once

#include "session/TimedCallback.h"
#include "ui/effectpage/TolvenEffectPage.h"
#include "ui/face/TolvenFaceCallbacks.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/ChainListColours.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FaceGeometry.h"
#include "ui/facepieces/FaceLayouts.h"
#include "ui/facepieces/FacePage.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceQueries.h"
#include "ui/facepieces/FaceRing.h"
#include "ui/facepieces/FaceZones.h"
#include "ui/facepieces/FramePacing.h"
#include "ui/facepieces/HintLine.h"
#include "ui/facepieces/LevelMotion.h"
#include "ui/facepieces/ListScroll.h"
#include "ui/facepieces/NearClipWords.h"
#include "ui/facepieces/NoticeCard.h"
#include "ui/facepieces/PageHeader.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/RowDrag.h"
#include "ui/facepieces/SettingsPage.h"
#include "ui/facepieces/SetupWalk.h"
#include "ui/facepieces/WhyTexts.h"
#include "ui/motion/Tween.h"
#include "ui/sharedwords/DawPageRecords.h"
#include "ui/sharedwords/FaceRecords.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/TolvenChainList.h"
#include "ui/windowtexts/Notices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quorlin::tolven::ui
{

/** The whole content of the main window: one custom-painted component that draws the header,
    the ring and level readout, the list of rows and the pages, and turns clicks and keys on its
    painted zones into calls of its callback members. The controller pushes everything it shows
    through the setters and fills every callback. Message thread only. */
class TolvenFace : public juce::Component, public TolvenFaceCallbacks, public AppearanceListener, private ZoneActions
{
public:
    using Zone = FaceZone;
    using Metrics = FaceMetrics;
    using RingMetrics = FaceRingMetrics;
    using NoticeLayout = ui::NoticeLayout;

    TolvenFace();
    ~TolvenFace() override;

    // State intake.
    void showState (FaceState newState);
    void setSettingRows (std::vector<FaceSettingRow> rows);
    void setSettingsOpen (bool open);
    void setStrip (bool strip);
    void setWide (bool wide);
    void setPanelMode (bool panel);
    void setDropdownOpen (bool open);
    void setFitCount (int count);
    void setPage (std::optional<FacePage> content);
    void setListTab (int tab);
    void setOnScreen (bool shown);
    void setAccent (FaceAccent accent);
    void setCustomAccentColour (juce::Colour colour);
    void recolour();
    void setColourPickOpen (std::optional<ColourTarget> target);
    /** The tuner's latest reading; the tuner area repaints only when what it shows changed. */
    void setTuner (const TunerReading& reading);
    /** Forgets the peak, the highest level and the clip mark. */
    void clearClipMark();
    /** The notice's scroll back in its range, and the face at its mode's size, telling
        `onSizeChanged` when that changed it. */
    void fitWindowSize();
    void announce (const juce::String& text);

    /** Fires the mute zone as a click at its centre when it is the zone hit there. */
    bool pressMute();

    // The modes' sizes.
    int modeWidth() const;
    int modeHeight() const;
    /** The strip's widest fixed texts (a note, the level and the delay), once per process. */
    static int stripTextWidth();
    /** What the strip's own text needs beyond its fixed part. */
    int stripWidth() const;
    /** The device-pixel shift, on the current paint's grid, that puts header button `index`
        (0 the rightmost) of a window `x` wide whole device pixels from the header's right end. */
    static float headerButtonShift (float x, int index);
    /** That button's rounded area moved by the shift: where it is shaded and its ring goes. */
    static juce::Rectangle<float> headerButtonArea (float x, int index);

    // Zones and geometry.
    juce::String zoneKey (const Zone& zone) const;
    /** The key of the zone's screen-reader stand-in: each reverb or send slider by its row. */
    juce::String accessibleKey (const Zone& zone) const;
    const Zone* zoneAt (juce::Point<float> point) const;
    /** The zone that takes the pointer at the face point: never the tuner, the peak only while
        lit, and no row part while a source pick waits. */
    const Zone* zoneForPointer (juce::Point<float> point) const;
    const Zone* focusedZone() const;
    Metrics metrics() const;
    RingMetrics ringMetrics() const;
    float contentHeight() const;
    bool showsPlainMainPage() const;
    // Not the strip nor the panel, and a track is followed.
    bool showsMainPage() const;
    int effectiveListTab() const;
    /** The list's bottom in the normal window: the notice card's top when a card shows. */
    float normalListBottom() const;
    /** Where the plain list ends in the normal window: above an undo hint that stands over the
        notice card, 8 px clear of it. */
    float plainListBottom() const;

    // The notice card.
    /** The card the state gives, its text shortened when the full one would hide the list. */
    NoticeLayout noticeLayout() const;
    /** The clip mark's notice is due: the mark is set while monitoring and its time runs. */
    bool clipNoticeShown() const;
    bool noticeShows() const;
    /** The card reaches over the chain list or the effect page while a page is open, so it is
        drawn again over them. */
    bool noticeOverlapsChildren() const;
    /** How tall the card may be. */
    float noticeRoom (const NoticeLayout& layout) const;
    /** Where the card stands on the face; empty when none shows. */
    juce::Rectangle<float> noticeCardArea() const;
    /** The face y of the card's content origin, its scroll included. */
    float noticeContentTop() const;
    std::vector<float> noticeScrollStops() const;
    float noticeScrollPosition() const noexcept;
    /** A notice shows and the user put it away. */
    bool isNoticePutAway() const;
    /** Puts the shown notice away or back; nothing while the clip notice runs. */
    void setNoticePutAway (bool away);
    const PutAwayNotices& putAwayList() const noexcept;

    // The settings page.
    /** Scrolls the first value, switch or action row of the setting into view and highlights it
        for 2.6 s; false (nothing changes) while the page is closed or when no such row shows. */
    bool showSettingRow (int type);
    /** The highlighted row's index in the shown rows, -1 none. */
    int highlightedSetting() const;
    /** 0..1: full for 2 s, then fading over 0.6 s. */
    float settingHighlight() const;
    /** The shown row's rectangle on the face, scrolled; empty for an index out of range. */
    juce::Rectangle<float> settingRowArea (int index) const;
    float settingsMaxScroll() const;
    /** Scrolls the page by whole pixels within its range; nothing when that changes nothing. */
    void scrollSettingsBy (float delta);
    float settingsScrollPosition() const noexcept;
    /** Where the colour picker is anchored: the own-colour row (`accent`) or the background row,
        scrolled; empty unless the page shows in the normal or wide window. */
    juce::Rectangle<float> colourRowArea (bool accent) const;
    struct PromptArea
    {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    };
    /** Where the controller places a prompt under the header. */
    PromptArea promptArea() const;
    /** The help sentence of the custom look or the own-colour swatch. */
    juce::String colourHelpText (bool accent) const;
    /** The shown rows' layout in page coordinates, kept until the rows or the mode change. */
    const SettingsLayout& settingsLayout() const;
    /** Scrolls what lies below the header: the open page, the settings page or the list, which
        rests on the row edge nearest to where the amounts took it. */
    void scrollList (float amount, bool showIndicator);
    /** "notice", "settings", "page", "steps", "list" or empty: what scrolls at the window point. */
    juce::String scrollRegionAt (juce::Point<float> windowPoint) const;
    /** Scrolls the region at the window point; false when nothing scrolls there. */
    bool scrollAt (juce::Point<float> windowPoint, float amount);
    /** Whether a wheel turn at the window point would scroll a region or the open page: over the
        header or the level slider it scrolls nothing. */
    bool takesWheelAt (juce::Point<float> windowPoint) const;
    float listScrollPosition() const noexcept;
    /** The list's largest scroll: a row edge, so its first visible row is never cut. */
    float alignedScroll() const;
    /** The chain row dragged by its name, as it shows; no drag: row -1. */
    const RowDrag& rowDragState() const noexcept;
    /** A display row's vertical offset while rows are dragged or settle. */
    float rowDragOffset (int row) const;

    // The pointer's hover over the ring panel and the list (the PointerInput and RingReadout parts).
    /** The ring panel shows: not the strip or panel, not covered in the normal window, not
        replaced by the set-up walk. */
    bool ringPanelShows() const;
    /** The state's tuner is on where the ring panel shows. */
    bool tunerShows() const;
    /** The ring-panel readout pointed out: 0 none, 1 tuner, 2 peak, 3 ring. */
    int pointedReadout() const;
    /** The peak readout's words: the clip's level, "Nearly clipping", or the highest level while
        the peak is pointed out; empty otherwise. */
    juce::String levelWords() const;
    /** The list row under the face point (its row layout's index), -1 none. */
    int listRowAt (juce::Point<float> point) const;
    /** The zone, cursor, hovered row and tip line for the pointer at the face point. */
    void updateHover (juce::Point<float> point);
    /** Which part of the ring panel the pointer is over; (-1, -1) when it left. */
    void updateRingHover (juce::Point<float> point);
    int hoveredListRow() const noexcept;
    /** The hovered zone's kind, 0 none. */
    int hoverKindNow() const noexcept;
    bool ringPanelHovered() const noexcept;
    /** 0 none, 1 tuner, 2 meter, 3 ring. */
    int ringHoverPart() const noexcept;
    int lastPointedReadout() const noexcept;
    /** The keyboard's tip stays while the pointer stays within half a pixel of where it was. */
    bool tipIsHeld() const noexcept;
    const juce::String& tipText() const noexcept;
    /** What the tuner's bar and readout (or the strip's tuner) cover, in whole pixels. */
    juce::Rectangle<int> tunerRepaintArea() const;
    /** The tuner's value for a screen reader: the note and how far off it is, or "No note". */
    juce::String tunerSpeech() const;
    void updateTunerSpeech();

    /** A scroll of the page or the list shows its rows cut at the edges for 300 ms. */
    bool scrollIndicatorShown() const noexcept { return indicatorShown; }

    // The hint line.
    juce::Rectangle<float> hintArea() const;
    juce::Rectangle<float> undoArea() const;
    /** The add row offers "Save as preset": the state allows saving or making one, a track is
        followed, no set-up steps show and no chosen preset plays. */
    bool offersSavePreset() const;
    /** 276 in the panel mode (its list top less one), else 0. */
    float panelHeaderHeight() const;
    /** Every zone but the resize edges, with its key, in window coordinates (less the panel offset). */
    std::vector<ZoneRect> zoneBounds() const;
    /** A y for the drop-down's edge, kept off the middle of a zone or a shown settings row. */
    float snapDropdownY (float y, bool upward) const;
    bool yInsideZone (float y) const;
    /** Whether a left press at the window point may drag the window: nothing there takes it. */
    bool isDragArea (juce::Point<int> windowPoint) const;
    /** The zone with the key, in view or not; empty when none. */
    juce::Rectangle<float> zoneBounds (const juce::String& key) const;

    const std::vector<Zone>& zones() const noexcept { return inViewZones; }
    const std::vector<Zone>& offViewZones() const noexcept { return outOfViewZones; }

    // What `fire` publishes while a callback runs, read by the controller to place a menu.
    juce::Rectangle<float> fireRowArea, fireZoneArea;
    /** The band of the list row a click came from, set while `onListRowClicked` runs. */
    juce::Rectangle<float> anchorArea;

    // The frame pacing, as the display's frame clock drives it.
    void frameClockTick();
    void updateAnimation();
    bool isIdle() const;
    bool isActive() const;

    /** Fade targets of the display rows and setting switches. */
    void setFadeTargets (bool instant);
    void setFadeTarget (const juce::String& key, bool on, bool instant);
    float fadeValue (const juce::String& key, float unseen = 0.0f) const;

    /** Windows 11 rounds its windows' corners and the paint clips to them; never on Linux. */
    static bool& roundedCorners();

    // Read by tests and by the controller.
    const FaceState& shownState() const noexcept { return state; }
    /** Whether the level line moves: the frame clock runs only for a face on the screen. */
    bool levelLineRuns() const noexcept;
    const FaceColours& faceColours() const noexcept { return colours; }
    bool isStrip() const noexcept { return strip; }
    bool isWide() const noexcept { return wide; }
    bool isPanelMode() const noexcept { return panelMode; }
    bool isSettingsOpen() const noexcept { return settingsOpen; }
    bool isPageOpen() const noexcept { return page.has_value(); }
    const std::optional<FacePage>& shownPage() const noexcept { return page; }
    int currentListTab() const noexcept { return listTab; }
    FaceAccent currentAccent() const noexcept { return accent; }
    TolvenEffectPage& effectPageChild() noexcept { return effectPage; }
    TolvenChainList& chainListChild() noexcept { return chainList; }
    const std::vector<FaceRow>& displayRows() const noexcept;
    const std::vector<FaceSettingRow>& shownSettings() const noexcept;
    int flashedSetting() const noexcept;
    double settingFlashTime() const noexcept;
    const std::vector<int>& displayKinds() const noexcept;
    const LevelMotion& levelMotion() const noexcept;
    /** When "Nearly clipping" was last spoken. */
    const NearClipWords& nearClipSpeech() const noexcept;
    /** What the last frame repainted (nothing for a frame the pacing skipped). */
    const std::vector<juce::Rectangle<int>>& lastDirtyAreas() const noexcept;
    /** A fixed input level in place of the meters (tests and demos); below 0 reads the meters. */
    void setOverrideLevel (float gain) noexcept;
    float sourceSwitchPosition() const noexcept { return sourceSwitch.value; }
    int pendingSourcePick() const noexcept { return pendingPick; }
    juce::String hintText() const;
    /** The transform and alpha the slide gives the children, as their last step left them. */
    int pageSlideDirection() const noexcept { return slideDirection; }
    /** A page slides in, or the one that closed still fades out. */
    bool pageCrossFades() const noexcept { return pageSlide.isRunning() || closingChild != nullptr; }

    /** The animations, by their place (0..8). */
    const motion::Tween& tween (int index) const;

    /** Fixed texts shared by the drawing, zones and spoken words. */
    struct Texts;
    static const Texts& texts();

    // A list click from the chain list, in list coordinates.
    void listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                         const std::vector<juce::Rectangle<int>>& visibleRows);

    /** Runs one zone as activated at the point (a release, a key, a screen reader). */
    void fireZone (const Zone& zone, juce::Point<int> point);

    // The face's paint, in its layers.
    void paint (juce::Graphics& g) override;
    /** The layers, drawn straight into `g`; `paint` hands them a context that narrows the clip
        to each mark. */
    void paintLayers (juce::Graphics& g);
    void paintOverChildren (juce::Graphics& g) override;
    /** The card at the notice fade's opacity: on the bottom line, and again over the children. */
    void drawNoticeOverChildren (juce::Graphics& g);
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    /** The accessibility tree walks the face's children through this: the stand-ins come up to
        date first. */
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    void appearanceChanged() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The card's scroll, clamped to its stops' range. */
    void setNoticeScroll (float value);
    /** Scrolls the card to the stop nearest the amount, stepping on when that is where it stands. */
    void scrollNotice (float amount);

    /** Lays out zones now (and the accessible zones), calling `onRelayout` when it dropped the hint. */
    void requestLayout();
    void layoutZones();
    /** One invisible stand-in per keyed zone, in reading order, for screen readers. */
    void layoutAccessibleZones();
    /** The stand-ins, brought up to date when a layout left them waiting. */
    const std::vector<std::unique_ptr<AccessibleZone>>& accessibleZones() const;

    /** Next turn of the loop: the screen reader's focus goes to the stand-in of the zone under
        keyboard focus; one request waits at a time, and none outlives the face. */
    void askScreenReaderFocus();
    bool screenReaderFocusPending() const noexcept;
    /** Puts the keyboard focus on the zone with the key; false when there is none. */
    bool focusZoneNamed (const juce::String& key);
    juce::String currentZoneKey() const;

    // The keyboard over the zones.
    bool keyPressed (const juce::KeyPress& key) override;
    /** The zones Tab visits, in visiting order. */
    std::vector<const Zone*> focusOrder() const;
    /** Tab (forward) or Shift+Tab: scrolls the list or the settings page before the focus leaves it. */
    void moveFocus (bool forward);
    /** Makes the zone, or none, the focused zone; an off-view zone is scrolled into view first. */
    void setFocusZone (const Zone* zone);
    /** A keyboard step of the level or a reverb or send row; false for any other zone. */
    bool stepSliderZone (const Zone& zone, int direction, bool fine, bool toEnd);
    void focusEdgeZone (bool last);
    bool isFocusAtEdge (bool last) const;
    void clearZoneFocus();
    /** A screen reader's value for the level (dB) or a reverb or send row (percent): clamped to
        the range, reached by keyboard steps, at most 36 of them; a value not finite is ignored. */
    void setAccessibleZoneValue (const juce::String& key, double value);
    /** What the tip line beside the ring says: the hovered or focused zone's help, else a lit
        setting's help or the colour pick's words on the settings page, else on the main page the
        status sentence (narrow window) or the source's title (the HintLines part). */
    juce::String tipLineText() const;
    /** Where the tip line's first line stands. */
    float tipLineTop() const;
    /** No followed track has its rows on the face yet. */
    bool followsNoTrack() const;
    /** The status words under the ring: the state's caption, else its headline when that fits
        the panel on one line, else its status word; empty while the ring panel does not show. */
    juce::String ringCaption() const;
    /** Where a caption text stands; empty for an empty text. */
    juce::Rectangle<float> ringCaptionArea (const juce::String& text) const;
    /** The sentences that say why the user hears what they hear take room under the source
        switch of the main page (the RowList part). */
    bool whyLeadsList() const;
    /** They are drawn there: no source pick is pending. */
    bool showsWhy() const;
    /** Where they stand, laid out in the face's colours; empty areas while they don't show. */
    WhyBlock whyLayout() const;
    /** What they need beyond one line, 0 while they take no room. */
    int whyLeadExtra() const;
    /** Switches the rows the shown tab's note names, once each in the state's order. */
    void switchCardRows();
    /** Set by a key: the ring shows and the screen reader follows the focus. */
    bool showsKeyboardFocus() const noexcept;

    /** Where the keyboard focus stands in one view: the face's zone, or the chain list's focus
        key of the row part it holds. A new place holds none. */
    struct FocusPlace
    {
        int zoneKind = 0;
        int zoneIndex = -1;
        juce::String rowKey;
    };
    /** "chain", "strip", "settings", "page:" and the open page's key, or "main". */
    juce::String viewKey() const;
    FocusPlace focusPlace() const;

    /** Where the focus ring goes and in which placement; empty when it does not show. */
    struct FocusRingPlan
    {
        juce::Rectangle<float> area;
        int style = 0;
        bool roundButton = false;
    };
    std::optional<FocusRingPlan> focusRingPlan() const;

    /** A layer spy for tests: each paint layer's name as it is drawn. */
    std::function<void (const char*)> paintSpy;

    /** The ring's reading as one sentence, without and with the clip words; the second names the
        ring's stand-in (the RingReadout and AccessibleZones parts). */
    juce::String ringSpokenValue() const;
    juce::String ringSpokenValueWithClip() const;
    /** What a screen reader says of the zone: its role, name, help and state, over what the zone
        gave `item` (the RingReadout and AccessibleZones parts). */
    void nameAccessibleItem (const Zone& zone, ZoneDescriptor& item) const;

    // The set-up walk (the WalkCard part).
    /** One entry per set-up step: its key (or id), title, done flag and whether it has pictures. */
    std::vector<DawStepItem> walkEntries() const;
    /** The current step's index, at least 0. */
    int stepIndex() const;
    void walkBy (WalkMove move, int index);
    /** Moves to the step with the key and keeps the walk shown, set-up line or not, until the
        state has no steps; an unknown key does nothing. */
    void showStep (const juce::String& key);
    /** The same for a walk left elsewhere (the DAW's page): its step, and its words under the toggle. */
    void showStep (const StepSelection& selection);
    /** The walk's position words: what it said when it moved on, such as the step just done. */
    const juce::String& walkPositionText() const noexcept;
    void setEveryStep (bool on);
    bool everyStepShown() const noexcept;
    /** "Step <n> of <m>" for a step still to do, else "Done". */
    juce::String stepLabel (int index) const;
    juce::Rectangle<float> walkViewport() const;
    float walkMaxScroll() const;
    void scrollWalkBy (float delta);
    float walkScrollPosition() const noexcept;
    bool walkShows() const;
    /** The walk stands where the ring would: the state has a walk title and the main page shows. */
    bool walkReplacesRing() const;
    float walkTop() const;
    const std::vector<StepLayout>& stepLayoutList() const noexcept;
    /** How many of the cards' texts were laid out for painting so far. */
    int walkTextsMade() const noexcept;

    /** The display rows' places from the list's top, and their total height. */
    std::vector<RowPlace> rowPlaces (float& total) const;
    const std::vector<RowLayout>& rowLayoutList() const noexcept;
    const std::vector<TabLayout>& tabLayoutList() const noexcept;
    juce::Rectangle<float> listViewportArea() const noexcept { return listViewport; }

    /** The meter's fill for a level: 0 at -48 dB, 132 at 0 dB. */
    static int meterHeight (float levelDb);
    /** The readout's font: 60, made smaller for a figure wider than "8.8". */
    static juce::Font readoutFont (const juce::String& figure);

    /** The row menu of the row under a point of the window (the face's own, less the panel's
        hidden header), as a right click opens it: nothing where no row is, or for a row that
        offers no menu. */
    void showRowMenuAt (juce::Point<float> windowPoint);

private:
    // The parts, each with its own state; made first, gone last.
    class HeaderBar;
    class RingReadout;
    class RowList;
    class NoticeCard;
    class SettingsView;
    class WalkCard;
    class PageHeaderBar;
    class HintLines;
    class ZoneFocus;
    class AccessibleZones;
    class PointerInput;
    class ZoneCalls;
    class AnimationClock;
    std::unique_ptr<HeaderBar> headerBar;
    std::unique_ptr<RingReadout> ringReadout;
    std::unique_ptr<RowList> rowList;
    std::unique_ptr<NoticeCard> noticeCard;
    std::unique_ptr<SettingsView> settingsView;
    std::unique_ptr<WalkCard> walkCard;
    std::unique_ptr<PageHeaderBar> pageHeaderBar;
    std::unique_ptr<HintLines> hintLines;
    std::unique_ptr<ZoneFocus> zoneFocus;
    std::unique_ptr<AccessibleZones> accessibility;
    std::unique_ptr<PointerInput> pointerInput;
    std::unique_ptr<ZoneCalls> zoneCalls;
    std::unique_ptr<AnimationClock> animationClock;
    /** What a part with a narrow view reads of the face: the state shown, its colours, the open
        page and the window's mode, and the hooks each such part uses. */
    struct PartView
    {
        const FaceState& state;
        const FaceColours& colours;
        const std::optional<FacePage>& page;
        const bool& strip;
        const bool& wide;
        const bool& panelMode;
        const bool& settingsOpen;
        const bool& dropdownOpen;
        std::function<void (std::uint32_t, juce::Rectangle<float>, int, const juce::String&)> addZone;
        std::function<void (const char*)> layer;
        std::function<PointerMarks()> pointer;
    };
    PartView partView();
    /** A switch whose knob slides between off and on, by the key its slide is kept under; a row
        that shows no switch keeps no slide. */
    struct SwitchFade
    {
        juce::String key;
        bool shown = true, on = false;
    };
    // Each part made with the narrow view of the face it reads.
    std::unique_ptr<HeaderBar> makeHeaderBar();
    std::unique_ptr<PageHeaderBar> makePageHeaderBar();
    std::unique_ptr<HintLines> makeHintLines();
    std::unique_ptr<WalkCard> makeWalkCard();
    std::unique_ptr<AnimationClock> makeAnimationClock();
    std::unique_ptr<RingReadout> makeRingReadout();
    std::unique_ptr<NoticeCard> makeNoticeCard();
    std::unique_ptr<SettingsView> makeSettingsView();
    std::unique_ptr<ZoneFocus> makeZoneFocus();
    std::unique_ptr<ZoneCalls> makeZoneCalls();
    std::unique_ptr<PointerInput> makePointerInput();
    std::unique_ptr<RowList> makeRowList();
    std::unique_ptr<AccessibleZones> makeAccessibleZones();
    /** The level a key or a drag set shows at once, before the controller's refresh. */
    void showLevel (int db);

    // What the stand-ins ask of the face.
    void pressZone (const juce::String& key) override;
    void focusZone (const juce::String& key) override;
    void showZoneMenu (const juce::String& key) override;
    void setZoneValue (const juce::String& key, double value) override;
    void setReaderKey (const juce::String& key) override;
    void relayout() override { requestLayout(); }
    void repaintFace() override { repaint(); }
    bool explainerShown (int index) const override;
    bool explainerOpen (int index) const override;
    void markExplainerOpen (int index) override;
    const Zone* findZone (const juce::String& key) const;
    /** The zone whose stand-in has the key: the one a screen reader's press, focus, menu or value
        is for. */
    const Zone* findAccessibleZone (const juce::String& key) const;

    void computeColours();
    void takeModeSize();
    /** Closes the open page at once, both children hidden. */
    void dropPage();
    void listLeavesView();
    /** The mode's size, a layout, the frame clock's need and a repaint. */
    void settle();
    void slideStep();
    void fadeOutStep();
    void startFadeOut (juce::Component* child);
    bool childShownByPage (juce::Component* child) const;
    void addZone (std::uint32_t kind, juce::Rectangle<float> bounds, int index, const juce::String& help);
    /** The zones laid from `first` on are kept for the keyboard and screen readers only. */
    void moveZonesOffView (size_t first);
    /** The last out-of-view zone of the kind and index; nullptr when there is none. */
    const Zone* offViewZone (std::uint32_t kind, int index) const;
    void layoutMainPage();
    void layoutFooter();
    float listTopY() const;
    float listTopIn (const Metrics& m) const;
    /** The metrics with the list reaching the hint's top, as no card had been placed. */
    Metrics openMetrics() const;

    // Paint layers.
    void drawBackground (juce::Graphics& g);
    /** The foot: the ring's caption, the hint line, then the notice card or else the tip line. */
    void drawBottomLine (juce::Graphics& g);

    void showScrollIndicator();
    std::vector<juce::Rectangle<float>> snapRects() const;
    /** Made by the setters that change the view: the view left keeps its focus place, the new
        one gets its own back once the change is done. */
    using FocusKeeper = ui::FocusKeeper<TolvenFace>;
    friend FocusKeeper;
    void restoreFocusPlace (const juce::String& oldViewKey, const FocusPlace& oldPlace);
    void drawOutline (juce::Graphics& g);
    /** The grip in the bottom-right corner, lit while a resize runs or the corner is pointed at. */
    void drawResizeGrip (juce::Graphics& g);
    void layer (const char* name);

    // the walk's position words under its toggle: what was just done

    // The nine animations.
    motion::Tween sourceSwitch, sendOpen, hoverFade, sourceFade, noticeFade, pageSlide, childSlideOut, rowFlash,
        rowSettle;
    juce::Component* closingChild = nullptr;
    juce::StringArray flashedKeys;

    int slideDirection = 0;
    int pendingPick = -1;
    double pendingPickTime = 0.0;
    bool pickIsStale() const;
    void dropStalePick();
    /** The waiting pick goes, and the switch slides to that source. */
    void letGoOfPick (int source);
    /** The source segment the switch shows: the waiting pick's, else the state's (0, 1 or 2). */
    int shownSource() const noexcept;

    FaceState state = faceStateDefaults();
    int listTab = 0;
    FaceAccent accent = FaceAccent::violet;
    juce::Colour customAccent{defaultCustomAccent};
    std::optional<BackgroundInForce> ownBackground;
    std::optional<ColourTarget> colourPickFor;
    bool firedFromKeyboard = false;
    FaceColours colours;
    bool settingsOpen = false;
    std::optional<FacePage> page;
    TolvenChainList chainList;
    TolvenEffectPage effectPage;
    bool strip = false, wide = false, panelMode = false, dropdownOpen = false;

    int lastFitCount = -1;
    mutable std::optional<float> cachedListBottom;

    std::vector<Zone> inViewZones, outOfViewZones;
    juce::Rectangle<float> listViewport;
    int openSliderRow = -1;
    bool explainersOpen[2] = {false, false};
    bool noticeFolded = false;
    bool backGuard = false;
    // A screen reader's press runs: the reader's focus follows where it leads.
    bool readerPress = false;
    TimedCallback unshiftTimer{[this]
                               {
                                   unshiftTimer.stop();
                                   requestLayout();
                                   repaint();
                               }};
    bool indicatorShown = false;
    TimedCallback indicatorTimer{[this]
                                 {
                                     indicatorTimer.stop();
                                     indicatorShown = false;
                                     repaint();
                                 }};

    bool onScreen = false;

    struct Fade
    {
        float value = 0.0f, target = 0.0f;
    };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvenFace)
};

/** The fixed texts of the face, made once per process. */
struct TolvenFace::Texts
{
    juce::String back, clipAdvice, clipTitle, clipSpoken, didNotLoad, gotIt, nearlyClipping, leftOut, off, levelHelp,
        dark, light, custom, muteHelp, unmuteHelp, separator, next, walkNext, walkPrevious, saveAsPreset,
        saveTrackPreset, onlyHeadphones, sourceHelp, undo, everyStep, oneStep;
};

} // namespace quorlin::tolven::ui
