/*
 * Turns a state handed in by a controller into the painted control surface of an audio window.
 * State and tab become display rows, rows and mode flags become clickable zones, and painting, hit
 * tests, keyboard focus and the accessible items read those zones. The state and mode setters
 * therefore store what changed first and then call requestLayout, which rebuilds the zones before
 * the accessible items made from them. Presses, keys and assistive actions meet in fire and the
 * slider setters, which report through optional callbacks. A callback may bring a new state and
 * empty the zone and row lists, so focus, hover and press are kept as a kind and an index instead
 * of pointers. Ring, walk, notice card, hints, page header and settings are helper objects that
 * work on this face's shared state.
 */
#include "ui/TolvenFace.h"
#include "ui/TolvenFaceHintLines.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFacePageHeaderBar.h"
#include "ui/TolvenFaceRingReadout.h"
#include "ui/TolvenFaceRoles.h"
#include "ui/TolvenFaceSettingsView.h"
#include "ui/TolvenFaceWalkCard.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/TextStyles.h"
#include "ui/face/AccessibleZone.h"
#include "ui/face/AnimatedRepaint.h"
#include "ui/face/FaceFocus.h"
#include "ui/face/FacePointer.h"
#include "ui/face/FaceRing.h"
#include "ui/face/FaceRowLayout.h"
#include "ui/face/FaceWords.h"
#include "ui/face/LevelRow.h"
#include "ui/face/NearlyEqual.h"
#include "ui/face/ProjectLine.h"
#include "ui/face/ZoneOrders.h"
#include "ui/texts/Notices.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/widgets/Icons.h"
#include "ui/words/NumberWords.h"

#include <cmath>

namespace quorlin::tolven::ui
{
using namespace faceroles;

namespace
{
    /** The anchors `fire` publishes, put back however the call ends. */
    struct AnchorScope
    {
        // The old values are copied in the initialiser list, before the body overwrites the
        // fields. Swapping the two would save the new anchors and leave nothing to put back.
        AnchorScope (juce::Rectangle<float>& rowArea, juce::Rectangle<float>& zoneArea, juce::Rectangle<float> row,
                     juce::Rectangle<float> zone)
            : rowRef (rowArea), zoneRef (zoneArea), oldRow (rowArea), oldZone (zoneArea)
        {
            rowRef = row;
            zoneRef = zone;
        }
        // With one `fire` nested in a callback of another, the inner scope ends first and gives
        // the outer call its own anchors back, so the outer callback can go on reading them.
        ~AnchorScope()
        {
            rowRef = oldRow;
            zoneRef = oldZone;
        }
        juce::Rectangle<float>&rowRef, &zoneRef;
        juce::Rectangle<float> oldRow, oldZone;
    };
} // namespace

// Hands out a reference to one flag shared by all faces, so a caller can change it. The
// constructor reads it once for setOpaque, while paint and drawOutline read it on each painting,
// so a change belongs before a face is built.
bool& TolvenFace::roundedCorners()
{
    // Windows 11 rounds its windows; this build's windows are square.
    static bool rounded = false;
    return rounded;
}

// Built on the first call and kept for the rest of the program, so references to its strings stay
// good. The language makes that first initialisation happen once even if two threads arrive
// together.
const TolvenFace::Texts& TolvenFace::texts()
{
    static const Texts fixed = []
    {
        Texts t;
        // The escapes are UTF-8 bytes, so the literal goes through CharPointer_UTF8;
        // juce::String's plain char constructor expects ASCII.
        t.back = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xb9 Back"));
        t.clipAdvice = "Turn the gain down on your interface.";
        t.clipTitle = "Your input clipped";
        t.clipSpoken = "Your input clipped, so the take may be distorted. Turn the gain down on your interface.";
        // Not just display text: drawListRow compares a row's detail with it to recognise a failed
        // load, so the wording has to stay equal to what the state supplies.
        t.didNotLoad = "didn't load";
        t.gotIt = "Got it";
        t.nearlyClipping = "Nearly clipping";
        t.leftOut = "left out";
        t.off = "off";
        t.levelHelp = "Level: how loud you hear yourself here";
        t.dark = "Dark";
        t.light = "Light";
        t.custom = "Custom";
        t.muteHelp = "Mute what HALVERIN plays. Your DAW still records.";
        t.unmuteHelp = "Unmute HALVERIN.";
        // The spaces belong to the separator. layoutListRows joins a name and its tag with it when
        // a shortened row's help needs the full text.
        t.separator = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
        t.next = "Next";
        t.walkNext = "Next";
        t.walkPrevious = "Previous";
        t.saveAsPreset = "Save as preset";
        t.saveTrackPreset = "Save this track's plug-ins as a preset";
        t.onlyHeadphones = "Only in your headphones. Nothing here is recorded.";
        t.sourceHelp = "Where the plug-ins you hear come from.";
        t.undo = "Undo";
        t.everyStep = "Show every step on one page";
        t.oneStep = "Show one step at a time";
        return t;
    }();
    return fixed;
}

// The helpers are made in the initialiser list because the body already needs them: rebuilding the
// rows reads settingsView, and the first layout reads hintLines and noticeCard.
TolvenFace::TolvenFace()
    : walkCard (std::make_unique<WalkCard> (*this)), pageHeaderBar (std::make_unique<PageHeaderBar> (*this)),
      hintLines (std::make_unique<HintLines> (*this)), ringReadout (std::make_unique<RingReadout> (*this)),
      noticeCard (std::make_unique<NoticeCard> (*this)), settingsView (std::make_unique<SettingsView> (*this))
{
    // One line for each of the nine tweens, with its length and resting value. Fades rest at 1,
    // fully shown; the two slides and the source switch rest at 0, which means in place or on the
    // first segment.
    const struct
    {
        motion::Tween* tween;
        double ms;
        float start;
    } tweens[] = {{&sourceSwitch, 150, 0},  {&sendOpen, 150, 1},   {&hoverFade, 120, 1},
                  {&sourceFade, 120, 1},    {&noticeFade, 150, 1}, {&pageSlide, 180, 0},
                  {&childSlideOut, 180, 0}, {&rowFlash, 150, 1},   {&rowSettle, 120, 1}};

    for (const auto& t : tweens)
    {
        t.tween->component = this;
        t.tween->durationMs = t.ms;
        // Start, goal and present value are made equal, so a new face has no distance to travel
        // and opens with everything at rest.
        t.tween->from = t.tween->to = t.tween->value = t.start;
    }

    pageSlide.onChange = [this] { slideStep(); };
    // The settled rows' zones follow them once the glide ends.
    rowSettle.onChange = [this]
    {
        repaint();
        if (!rowSettle.isRunning() && rowDrag.dropped)
            requestLayout();
    };
    childSlideOut.onChange = [this] { fadeOutStep(); };

    computeColours();
    // The destructor has to take the listener off again, or a later appearance change would call
    // an object that is gone.
    addAppearanceListener (this);
    // An opaque component promises to fill its whole area. With rounded corners paint clips the
    // corners away, so the promise can't be given then.
    setOpaque (!roundedCorners());
    // The face takes the window's keys itself: its controls are painted zones, not children.
    setWantsKeyboardFocus (true);

    // addChildComponent leaves the child hidden, unlike addAndMakeVisible. setPage decides later
    // which of the two children shows.
    addChildComponent (chainList);
    chainList.setMargins (18.0f, 2.0f);
    chainList.setBounds (1, 99, 396, 1);
    chainList.setColours (chainListColours (colours));
    // The row rectangles are copied out as whole pixels before the relay, because the callback
    // behind listRowClicked may give the list new rows.
    chainList.onRowClicked = [this] (const ListRow& row, ListRowPart part, juce::Point<int> point)
    {
        std::vector<juce::Rectangle<int>> visible;
        for (const auto& bounds : chainList.rowBounds())
            visible.push_back (bounds.row.toNearestInt());
        listRowClicked (row, part, point, visible);
    };
    chainList.onRowMoved = [this] (int from, int to)
    {
        if (onListRowMoved)
            onListRowMoved (from, to);
    };
    // Equal text returns early, so a pointer that moves about within one row causes no repaint.
    chainList.onHoverText = [this] (const juce::String& text)
    {
        if (text == hintLines->tipLine)
            return;
        hintLines->tipLine = text;
        repaint();
    };
    chainList.faceTakesPoint = [] (juce::Point<float>) { return false; };

    addChildComponent (effectPage);
    effectPage.setInFace (true);
    effectPage.setColours (chainListColours (colours));

    // The effect page's requests, relayed.
    juce::Component::SafePointer<TolvenFace> self (this);
    // A request from inside the page carries no place of its own and passes {0, 0}. The
    // pageReplace zone in `fire` calls the same callback with a real menu point.
    effectPage.onReplace = [this]
    {
        if (onPageReplace)
            onPageReplace ({0, 0});
    };
    effectPage.onRemove = [this]
    {
        if (onPageRemove)
            onPageRemove();
    };
    effectPage.onRowAction = [this]
    {
        if (onPageRowAction)
            onPageRowAction();
    };
    effectPage.onTipText = [this] (const juce::String& text)
    {
        if (text == hintLines->pageHint)
            return;
        hintLines->pageHint = text;
        repaint();
    };
    effectPage.onExplainerToggled = [this]
    {
        if (hoverKind == (int)zoneKind::pageExplainer)
            for (const auto& zone : inViewZones)
                if (zone.kind == zoneKind::pageExplainer)
                    hintLines->tipLine = zone.help;
        requestLayout();
        repaint();
    };
    // The new size is taken before onSizeChanged runs, so the owner reads the final height. With
    // the height unchanged only the zones and the picture are renewed.
    effectPage.onFoldToggled = [this]
    {
        if (getHeight() != modeHeight())
        {
            takeModeSize();
            if (onSizeChanged)
                onSizeChanged();
        }
        requestLayout();
        repaint();
    };
    effectPage.isFaceArea = [] (juce::Point<float>) { return false; };

    takeModeSize();
    // Rows come before zones: the layout walks the display rows and stores their indexes in the
    // zones.
    rebuildDisplayRows();
    requestLayout();
}

TolvenFace::~TolvenFace()
{
    removeAppearanceListener (this);
}

// The order of this table is what the index means to a caller. An index outside it is held to the
// nearest end: -1 gives sourceSwitch and 12 gives rowSettle.
const motion::Tween& TolvenFace::tween (int index) const
{
    const motion::Tween* all[] = {&sourceSwitch, &sendOpen,      &hoverFade, &sourceFade, &noticeFade,
                                  &pageSlide,    &childSlideOut, &rowFlash,  &rowSettle};
    return *all[juce::jlimit (0, 8, index)];
}

// ---- Colours ---------------------------------------------------------------------------------

void TolvenFace::computeColours()
{
    // The face's own background, when set, wins over the shared one. Both child pages are handed
    // the new colours here too, so that they change together with the face.
    colours = accentColour (ownBackground ? *ownBackground : currentBackground(), accent, customAccent);
    chainList.setColours (chainListColours (colours));
    effectPage.setColours (chainListColours (colours));
}

// Reached from the appearance listener and also from the two accent setters, so a theme change and
// an accent change take the same path.
void TolvenFace::appearanceChanged()
{
    computeColours();
    settingsView->rebuildShownSettingRows();
    repaint();
}

void TolvenFace::setAccent (FaceAccent newAccent)
{
    // Lime and cyan are turned into violet, so this setter stores neither of them.
    accent = (newAccent == FaceAccent::lime || newAccent == FaceAccent::cyan) ? FaceAccent::violet : newAccent;
    appearanceChanged();
}

void TolvenFace::setCustomAccentColour (juce::Colour colour)
{
    // Alpha is forced to full, so a translucent pick can't let the background show through what is
    // painted in the accent.
    customAccent = colour.withAlpha (1.0f);
    appearanceChanged();
}

void TolvenFace::recolour()
{
    computeColours();
    settingsView->rebuildShownSettingRows();
    repaint();
}

void TolvenFace::setColourPickOpen (std::optional<ColourTarget> target)
{
    colourPickFor = target;
    repaint();
}

// ---- Modes -----------------------------------------------------------------------------------

int TolvenFace::stripTextWidth()
{
    // The static keeps the first result, so the measuring is done once. It is the room the tuner
    // needs beyond the delay, not below 0, plus 48: a difference of 30.2 px gives 31 + 48 = 79.
    static const int width = (int)std::ceil (juce::jmax (0.0f, stripTunerWidth() - stripDelayWidth())) + 48;
    return width;
}

// Returns the extra pixels the strip needs for its level or wait text, held to 0..200, and 0
// outside the strip. The room already there is c + 134 - e. With c = 48 and e = 60 that is 122, so
// a text of 150 px asks for 28 more and one of 100 px for none.
int TolvenFace::stripWidth() const
{
    if (!strip || panelMode)
        return 0;

    const auto text = state.levelText.isNotEmpty() && state.levelShown ? state.levelText : state.waitText;
    const auto w = std::ceil (widthAt (text, 16.0f, 600));
    const bool note = state.tunerOn && state.tunerInStrip;
    const auto c = note ? (float)stripTextWidth() : 48.0f;
    const auto figures = numberFont (18.0f, 500, 0.0f);
    // Measured on a fixed sample figure instead of the real delay, so the strip keeps its width
    // while the number changes.
    const auto delayWidth = textWidth (figures, "88.8") + 4.0f + widthAt ("ms", 14.0f, 400);
    auto e = delayWidth;
    if (note)
    {
        // The widest of the twelve note names sets the room, so the strip doesn't grow and shrink
        // as the played note changes.
        float noteWidth = 0.0f;
        for (auto* n : {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"})
            noteWidth = juce::jmax (noteWidth, textWidth (figures, n));
        e = juce::jmax (delayWidth, noteWidth + 96.0f + widthAt ("in tune", 14.0f, 400));
    }
    return juce::jlimit (0, 200, (int)(w - (c + 134.0f - e)));
}

// The strip's width follows its words; the other modes get theirs from faceModeWidth. Without a
// tuner note the place of stripTextWidth is taken by 48, which is already inside the 570 (522 +
// 48).
int TolvenFace::modeWidth() const
{
    const FaceMode mode{strip, wide, panelMode};
    if (strip && !panelMode)
    {
        const bool note = state.tunerOn && state.tunerInStrip;
        return note ? stripWidth() + stripTextWidth() + 522 : stripWidth() + 570;
    }
    return faceModeWidth (mode, 0);
}

int TolvenFace::modeHeight() const
{
    return faceModeHeight ({strip, wide, panelMode});
}

void TolvenFace::takeModeSize()
{
    setSize (modeWidth(), modeHeight());
}

// For use when the zones change under a resting pointer. The indexes go to -1, since 0 is the
// first row.
void TolvenFace::clearHover()
{
    hoverKind = 0;
    hoverIndex = -1;
    hoveredRow = -1;
    hintLines->tipLine.clear();
}

// Closes a page at once, without the fade setPage plays. onPageClosed doesn't run on this path, as
// fadeOutStep is what calls it.
void TolvenFace::dropPage()
{
    page.reset();
    chainList.setVisible (false);
    effectPage.setVisible (false);
}

// Shared end of the mode switches. The mode flags must hold their new values before this runs,
// because the size, the zones and the need for a frame clock are worked out from them.
void TolvenFace::settle()
{
    takeModeSize();
    requestLayout();
    updateAnimation();
    repaint();
}

// The strip and the panel have no room for settings, so a request to open them there counts as a
// request to close and returns early if they are closed already.
void TolvenFace::setSettingsOpen (bool open)
{
    const bool opening = open && !strip && !panelMode;
    if (opening == settingsOpen)
        return;

    // Stands before the flag changes and lives to the end of the call, so it spans the whole
    // switch, the new layout included.
    const ModeFocusSwitch focusSwitch (*this);
    settingsOpen = opening;
    if (opening)
    {
        // setPage saves the scroll when a page opens over the settings. Coming back uses it once;
        // opened in another way, the settings start at the top.
        settingsView->settingsScroll = settingsView->settingsScrollSaved ? settingsView->savedSettingsScroll : 0.0f;
        settingsView->settingsScrollSaved = false;
        // Clears a flash left from an earlier visit. The printSetting case in `fire` asks for its
        // flash after the settings are open, so it isn't wiped here.
        settingsView->settingFlashId = -1;
        settingsView->settingFlashSeconds = 0.0;
        dropPage();
    }
    else
    {
        settingsView->settingsScrollSaved = false;
        settingsView->settingFlashId = -1;
        settingsView->settingFlashSeconds = 0.0;
    }

    clearHover();
    settle();
}

// Entering the strip drops the settings and the page, so leaving it lands on the main page.
// Leaving it closes the dropdown, which hangs on the strip's chain button.
void TolvenFace::setStrip (bool newStrip)
{
    if (newStrip == strip)
        return;
    const ModeFocusSwitch focusSwitch (*this);

    strip = newStrip;
    if (strip)
    {
        settingsOpen = false;
        dropPage();
    }
    else
    {
        dropdownOpen = false;
    }

    clearHover();
    settle();
}

// Only the shape changes and modeName stays the same, so the focus needs no switch. Hover and both
// list scrolls are reset, because the list gets another place and height.
void TolvenFace::setWide (bool newWide)
{
    if (newWide == wide)
        return;

    wide = newWide;
    hoverKind = 0;
    hoverIndex = -1;
    hintLines->tipLine.clear();
    listScroll = listScrollTarget = 0.0f;
    takeModeSize();
    noticeCard->noticeScroll = 0.0f;
    requestLayout();
    repaint();
}

// The panel paints the list part alone. Settings and page are dropped on the way in and don't come
// back on the way out.
void TolvenFace::setPanelMode (bool panel)
{
    if (panel == panelMode)
        return;

    panelMode = panel;
    if (panelMode)
    {
        settingsOpen = false;
        dropPage();
    }
    settle();
}

void TolvenFace::setDropdownOpen (bool open)
{
    if (open == dropdownOpen)
        return;
    dropdownOpen = open;
    repaint();
}

void TolvenFace::setFitCount (int count)
{
    if (count == lastFitCount)
        return;

    lastFitCount = count;
    takeModeSize();
    // Limited again after the new size is taken, so an offset past the new end returns to that
    // end.
    settingsView->settingsScroll = juce::jlimit (0.0f, settingsView->settingsMaxScroll(), settingsView->settingsScroll);
    walkCard->walkScroll = juce::jmax (0.0f, walkCard->walkScroll);
    requestLayout();
    repaint();
}

// The rows are taken over and rebuilt even while the settings are closed, so they are ready when
// the page opens. The layout and the repaint are left out until then.
void TolvenFace::setSettingRows (std::vector<FaceSettingRow> rows)
{
    settingsView->settingRows = std::move (rows);
    settingsView->rebuildShownSettingRows();
    if (settingsOpen)
    {
        requestLayout();
        repaint();
    }
}

// ---- The settings page -----------------------------------------------------------------------

void TolvenFace::showScrollIndicator()
{
    // Half a pixel of slack keeps a rounding rest in the layout from counting as something to
    // scroll.
    if (settingsView->settingsMaxScroll() <= 0.5f)
        return;
    indicatorShown = true;
    indicatorTimer.start (300);
    repaint();
}

// The band between the header and the content, in which a prompt may stand. It ends under the page
// header when settings or a page show, and under the source switch on the main page. The panel's
// list is painted listTop - 1 higher than it is laid out, so the same amount comes off the bottom
// there.
TolvenFace::PromptArea TolvenFace::promptArea() const
{
    const auto m = metrics();
    PromptArea area;
    area.left = m.textLeft;
    area.right = m.textRight;
    area.top = strip || panelMode ? 0.0f : 50.0f;
    area.bottom = settingsOpen || page ? m.headerHeight + 48.0f : m.listTop + m.tabBand + 14.0f + m.sourceBand;
    if (panelMode)
        area.bottom -= m.listTop - 1.0f;
    return area;
}

// A new tab starts at its top, with the raw and the shown scroll reset together. The rows are
// rebuilt before the layout, whose zones index into them.
void TolvenFace::setListTab (int tab)
{
    if (tab == listTab)
        return;

    listTab = tab;
    listScroll = listScrollTarget = 0.0f;
    rebuildDisplayRows();
    noticeCard->noticeScroll = 0.0f;
    requestLayout();
    repaint();
}

// Going off screen makes updateAnimation let go of the frame clock, so a hidden face uses no
// frames; coming back attaches it again if something still moves.
void TolvenFace::setOnScreen (bool shown)
{
    onScreen = shown;
    updateAnimation();
}

// A hint equal to the one shown is dropped, so it is neither laid out nor spoken twice. In the
// strip or the panel requestLayout clears the hint again at once, yet it is still spoken, since
// the speech is made from the parameter.
void TolvenFace::announce (const juce::String& text)
{
    if (text == hintLines->hint)
        return;

    hintLines->hint = text;
    requestLayout();
    repaint();

    announceText (spokenText (text), juce::AccessibilityHandler::AnnouncementPriority::medium);
}

// ---- State intake ----------------------------------------------------------------------------

void TolvenFace::startTween (motion::Tween& t, float target)
{
    // While the face can't be seen there is nothing to animate, so the tween goes straight to its
    // end value.
    if (onScreen && isShowing())
        t.set (target);
    else
        t.snapTo (target);
}

// Takes in a whole state, in a set order. What depends on the difference between old and new is
// read first, since the move destroys the old state. Rows, flashes, source switch and notice then
// follow the new one, and size, layout and frame clock come last, because they read the results.
void TolvenFace::showState (FaceState newState)
{
    // 1. A source change the user asked for fades the switch in once the state settles.
    if ((pendingPick >= 0) && newState.sourceKind != state.sourceKind)
    {
        // Snapped to 0 first, so the fade runs its full way even if an earlier one was still
        // halfway.
        sourceFade.snapTo (0.0f);
        startTween (sourceFade, 1.0f);
    }

    // 2. A new track or monitoring that starts forgets the peak.
    if (newState.headline != state.headline || (newState.playing && !state.playing))
        ringReadout->level.clearClipMark();

    // 4. The walk keeps its place.
    if (newState.steps.empty())
        walkCard->walkSelectionKey.clear();

    // 5. What the rows were before the swap.
    std::map<juce::String, bool> wasOn;
    // Keyed by the row's key and not by its place, so a row that moved is compared with itself and
    // doesn't flash for having moved.
    for (const auto& row : shownRows)
        wasOn[plainRowKey (row)] = row.on;
    const auto oldNotice = noticeKey (state);
    const auto walkBefore = walkCard->walkEntries();

    // 6.
    state = std::move (newState);
    walkCard->carryWalkStep (walkBefore);
    rebuildDisplayRows();

    // 8. Rows whose switch changed flash.
    flashedKeys.clear();
    for (const auto& row : shownRows)
        if (const auto found = wasOn.find (plainRowKey (row)); found != wasOn.end() && found->second != row.on)
            flashedKeys.add (plainRowKey (row));
    if (!flashedKeys.isEmpty())
    {
        rowFlash.snapTo (0.0f);
        startTween (rowFlash, 1.0f);
    }

    // 9. A pick the state hasn't confirmed yet holds the switch for a while.
    auto target = juce::jlimit (0, 2, (int)state.sourceKind);
    if (pendingPick >= 0)
    {
        // The pick is let go when the state has caught up or the hold time is over. Until then it
        // overrides the state: with Preset (2) picked and a state that still says Track (0), the
        // target stays 2, so the switch doesn't jump back and forth.
        const auto age = motion::frameClock().nowMs() - pendingPickTime;
        if (pendingPick == target || age > sourcePickHoldMs)
            pendingPick = -1;
        else
            target = pendingPick;
    }
    startTween (sourceSwitch, (float)target);

    // 11.
    if (noticeKey (state) != oldNotice)
    {
        // Reached for a different notice only. The same notice arriving in a new state keeps its
        // scroll and doesn't fade in again.
        noticeCard->noticeScroll = 0.0f;
        if (state.noticeShown)
        {
            noticeFade.snapTo (0.0f);
            startTween (noticeFade, 1.0f);
        }
    }

    // 12.
    noticeCard->noticeScroll = juce::jmax (0.0f, noticeCard->noticeScroll);
    // The strip's width follows its texts, so a new state can change the size without a change of
    // mode.
    if (getWidth() != modeWidth() || getHeight() != modeHeight())
        takeModeSize();
    listScroll = listScrollTarget = juce::jmin (listScroll, listScroll);
    requestLayout();
    // Not instant: switches already known glide to their new position, while new keys start at
    // theirs.
    setFadeTargets (false);
    updateAnimation();
    repaint();
}

// Opens, changes or closes the page; no content means close, and in the strip or the panel
// whatever comes in counts as none. The flags below compare old and new before the old page is
// replaced, since the slide, the focus and the scroll all depend on that difference.
void TolvenFace::setPage (std::optional<FacePage> content)
{
    if (strip || panelMode)
        content.reset();
    const ModeFocusSwitch focusSwitch (*this);
    // Choosing needs at least two entries, so a single choice is removed and the page shown
    // without any.
    if (content && content->choices.size() < 2)
    {
        content->choices.clear();
        content->hasChoices = false;
    }

    if (!page && !content)
        return;

    const bool opened = !page && content;
    const bool closed = page && !content;
    // Title and identity decide whether this is another page. A refresh of the same page leaves
    // the row focus and the scroll alone.
    const bool changed =
        opened || (page && content && (page->title != content->title || page->identity != content->identity));
    // True when the page stays open but its list is a different one; then the list goes back to
    // its top.
    const bool listChanged =
        page && content && (page->hasList != content->hasList || (content->hasList && page->listId != content->listId));

    // The children slide in: down or up between pages of the chain, from the right when a page opens.
    if (page && content && page->pageIndex >= 0 && content->pageIndex >= 0 && page->pageIndex != content->pageIndex)
    {
        // 1 brings a later page in from below, -1 an earlier one from above. slideStep multiplies
        // its 16 px offset by this value.
        slideDirection = content->pageIndex > page->pageIndex ? 1 : -1;
        pageSlide.snapTo (1.0f);
        startTween (pageSlide, 0.0f);
    }
    else if (opened)
    {
        // Direction 0 tells slideStep to move the child in sideways, as there is no earlier page
        // to stand above or below.
        slideDirection = 0;
        pageSlide.snapTo (1.0f);
        startTween (pageSlide, 0.0f);
    }

    if (closed)
    {
        // The child is chosen before page.reset(), because showsEffect can't be asked afterwards.
        // It stays visible through its fade and fadeOutStep hides it at the end.
        auto* child = page->showsEffect() ? (juce::Component*)&effectPage : (juce::Component*)&chainList;
        page.reset();
        startFadeOut (child);
    }
    else
    {
        page = std::move (content);
    }

    if (changed)
    {
        chainList.clearFocus();
        effectPage.reset();
    }

    if (page)
    {
        // A page opened from the settings remembers how far they were scrolled, and
        // setSettingsOpen goes back there. One opened from the main page drops an older memory,
        // which would otherwise be used the next time the settings open.
        if (settingsOpen)
        {
            settingsView->savedSettingsScroll = settingsView->settingsScroll;
            settingsView->settingsScrollSaved = true;
        }
        else if (opened)
        {
            settingsView->settingsScrollSaved = false;
        }
        settingsOpen = false;

        if (page->effect == FacePage::Effect::builtInReverb)
            effectPage.showBuiltInReverb (page->reverbAmount);
        if (page->showsPlays)
            effectPage.setShowsPlays (*page->showsPlays);
        effectPage.setSecondView (page->secondView);
        effectPage.setShowsReplace (page->showsReplace);

        if (!page->showsEffect())
        {
            // A copy goes to the list, so the page keeps its own rows.
            auto rows = page->rows;
            chainList.setRows (std::move (rows));
            if (listChanged)
                chainList.scrollBy (-1.0e9f);
        }
    }

    if (opened || closed)
    {
        hoverKind = 0;
        hoverIndex = -1;
        hintLines->tipLine.clear();
    }

    // A child that is still fading out keeps its visibility here; fadeOutStep settles it when the
    // fade ends. Hiding it now would cut the fade short.
    if (closingChild != &effectPage)
        effectPage.setVisible (page && page->showsEffect());
    if (closingChild != &chainList)
        chainList.setVisible (page && !page->showsEffect());
    takeModeSize();
    requestLayout();
    // Comes after the layout and only for a new page or list, so a plain refresh doesn't pull the
    // user's scroll away.
    if (page && !page->showsEffect() && (changed || listChanged))
        chainList.revealOpenStep();
    updateAnimation();
    repaint();
}

// ---- Relays, slide and fade-out --------------------------------------------------------------

void TolvenFace::slideStep()
{
    // The value runs from 1 down to 0. At 0.5 a freshly opened page stands 12 px to the right at
    // half opacity. The offset is rounded to whole pixels, so text isn't drawn between two of
    // them.
    const auto a = pageSlide.value;
    const auto transform =
        slideDirection == 0
            ? juce::AffineTransform::translation ((float)juce::roundToInt (24.0f * a), 0.0f)
            : juce::AffineTransform::translation (0.0f, (float)juce::roundToInt (16.0f * (float)slideDirection * a));
    for (auto* child : {(juce::Component*)&chainList, (juce::Component*)&effectPage})
    {
        // The child on its way out gets its transform and alpha from fadeOutStep; writing them
        // here as well would undo that.
        if (child == closingChild)
            continue;
        // At 0 the child gets an identity transform and full alpha, so nothing of the slide is
        // left on it.
        child->setTransform (a > 0.0f ? transform : juce::AffineTransform());
        child->setAlpha (a > 0.0f ? 1.0f - a : 1.0f);
    }
    repaint();
}

// closingChild is set first, because fadeOutStep, which the tween's onChange calls, does nothing
// while it is null.
void TolvenFace::startFadeOut (juce::Component* child)
{
    closingChild = child;
    childSlideOut.snapTo (0.0f);
    startTween (childSlideOut, 1.0f);
}

// Tells whether the page open now uses this child. During a fade that may be a newer page than the
// one that closed.
bool TolvenFace::childShownByPage (juce::Component* child) const
{
    if (!page)
        return false;
    return child == &effectPage ? page->showsEffect() : !page->showsEffect();
}

// Called for each change of childSlideOut. Below 1 it moves and fades the child: at 0.25 it stands
// 6 px to the right with alpha 0.75. At 1 it cleans up and tells the owner, once, since
// closingChild is then null.
void TolvenFace::fadeOutStep()
{
    if (closingChild == nullptr)
        return;

    const auto x = childSlideOut.value;
    if (x < 1.0f)
    {
        closingChild->setTransform (juce::AffineTransform::translation ((float)juce::roundToInt (24.0f * x), 0.0f));
        closingChild->setAlpha (1.0f - x);
        repaint();
        return;
    }

    // A local keeps the pointer so that the field can be cleared before the callbacks run. A
    // callback that opens or closes a page then meets a face with no fade pending.
    auto* child = closingChild;
    // Visibility is asked for and not simply switched off: a page opened during the fade may need
    // this same child.
    child->setVisible (childShownByPage (child));
    child->setTransform ({});
    child->setAlpha (1.0f);
    child->repaint();
    closingChild = nullptr;
    repaint();

    if (onPageClosed)
        onPageClosed();
    if (onFadeOutDone)
        onFadeOutDone();
}

// Publishes where the clicked row stands in anchorArea for the length of the callback, so the
// controller can place something next to it. Takes the point and the row rectangles in the list's
// own coordinates and turns them into the face's.
void TolvenFace::listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                                 const std::vector<juce::Rectangle<int>>& visibleRows)
{
    const auto m = metrics();
    const auto listTop = (float)chainList.getY();
    // Used when no row rectangle matches: a 40 px band across the column whose lower edge lies 2
    // px above the click.
    auto anchor = juce::Rectangle<float> (m.columnX, listTop + (float)point.y - 2.0f - 40.0f, m.columnWidth, 40.0f);
    // Looks 3 px above the click, so a press on the first pixels under a row's edge still finds
    // the row above.
    const auto probe = point.translated (0, -3);
    for (const auto& bounds : visibleRows)
        if (bounds.contains (probe))
            anchor = {m.columnX, listTop + (float)bounds.getY(), m.columnWidth, (float)bounds.getHeight()};

    const auto saved = anchorArea;
    anchorArea = anchor;
    // Puts the earlier anchor back on each way out, the early return for folders included, so a
    // click handled inside another one leaves the outer anchor whole.
    struct Restore
    {
        juce::Rectangle<float>& area;
        juce::Rectangle<float> old;
        ~Restore() { area = old; }
    } restore{anchorArea, saved};

    // The controller may hand the list new rows from inside the call: it gets a copy.
    const ListRow clicked = row;

    // A press on the folder part ends here even when there is no folder to open; it isn't passed
    // on as a click on the row.
    if (part == ListRowPart::folder)
    {
        if (clicked.failureFolder.isNotEmpty() && onOpenStepFolder)
            onOpenStepFolder (clicked.failureFolder);
        return;
    }

    // The y goes from the list's coordinates to the face's by adding the list's top.
    if (onListRowClicked)
        onListRowClicked (clicked, part, point.translated (0, (int)listTop));
}

// Hands the choice on in a later turn of the message loop, so the switch can be painted in its new
// place before the controller acts. The safe pointer covers a face that is deleted in between.
void TolvenFace::deferSourceChoice (FaceSource choice)
{
    juce::Component::SafePointer<TolvenFace> face (this);
    juce::MessageManager::callAsync (
        [face, choice]
        {
            if (face != nullptr && face->onSource)
                face->onSource (choice);
        });
}

// ---- Fades and frame pacing ------------------------------------------------------------------

void TolvenFace::setFadeTargets (bool instant)
{
    for (size_t i = 0; i < shownRows.size(); ++i)
    {
        // Tab, place and name make up the key, for example "0:2:Delay". A row at another place
        // gets a fresh entry and shows its end position at once, instead of sliding from another
        // row's. drawListRow builds the same key to read the value.
        const auto key = juce::String (effectiveListTab()) + ":" + juce::String ((int)i) + ":" + shownRows[i].name;
        // A row that shows no switch (a plug-in still loading) keeps no position: its switch,
        // once shown, starts where the row is instead of sliding in from off.
        if (!shownRows[i].hasSwitch)
            fadeTargets.erase (key);
        else
            setFadeTarget (key, shownRows[i].on, instant);
    }
    // Settings switches share the map with the list's. The word in front keeps them apart from the
    // list's keys, which start with a tab number.
    for (const auto& row : settingsView->shownSettingRows)
        if (row.look == 1)
            setFadeTarget ("settings:" + juce::String (row.setting.id), row.on, instant);
    updateAnimation();
}

// Sets where the switch should go, and for a key seen for the first time also where it is, so
// nothing slides in on its first showing. The value jumps as well when asked to, off screen, with
// animation off or under reduced motion.
void TolvenFace::setFadeTarget (const juce::String& key, bool on, bool instant)
{
    auto [entry, added] = fadeTargets.try_emplace (key);
    entry->second.target = on ? 1.0f : 0.0f;
    if (added || instant || !onScreen || !animate || motion::reducedMotion)
        entry->second.value = entry->second.target;
}

// An unknown key reads as 0, the off position.
float TolvenFace::fadeValue (const juce::String& key) const
{
    const auto found = fadeTargets.find (key);
    return found == fadeTargets.end() ? 0.0f : found->second.value;
}

// Comparing floats exactly works here because stepAnimations stops on the target itself, through
// jmin and jmax, so value and target end up as the same number.
bool TolvenFace::isActive() const
{
    for (const auto& [key, fade] : fadeTargets)
        if (fade.value != fade.target)
            return true;
    return settingsView->settingFlashSeconds > 0.0;
}

// The thresholds match those in updateAnimation: apart from onScreen this is the exact opposite of
// its `wanted`. A change to one needs the same change in the other.
bool TolvenFace::isIdle() const
{
    return !state.playing && ringReadout->level.ringDrive <= 0.005f && ringReadout->level.presence <= 0.01f &&
           !isActive() && !ringReadout->readoutMoving();
}

// Attaches the face to the shared frame clock or lets go of it. It has to be called after anything
// that can start motion, as nothing else attaches the clock. A face already attached is left
// alone, so its pacing isn't reset.
void TolvenFace::updateAnimation()
{
    const bool wanted = onScreen && (state.playing || ringReadout->level.ringDrive > 0.005f ||
                                     ringReadout->level.presence > 0.01f || isActive() || ringReadout->readoutMoving());

    if (!wanted)
    {
        frameClock.reset();
        return;
    }

    if (frameClock == nullptr)
    {
        // The time of attaching is the starting point, so the first tick doesn't count the pause
        // since the last animation as elapsed time.
        pacing.lastStep = motion::frameClock().nowMs() * 0.001;
        frameClock = motion::frameClock().attach (this, [this] { frameClockTick(); });
    }
}

// The pacing turns clock ticks into time to advance, and 0 means this tick is skipped. Checking
// updateAnimation after the step lets the clock go as soon as everything has come to rest.
void TolvenFace::frameClockTick()
{
    dirtyAreas.clear();
    const auto advance = pacing.step (motion::frameClock().nowMs() * 0.001, isIdle(), isActive());
    if (advance <= 0.0)
        return;

    stepAnimations (advance);
    updateAnimation();
}

// Moves the switch fades, the setting flash, the ring, the meter and the tuner on by the given
// time, and repaints only the areas whose picture changed. dirtyAreas keeps a list of those areas
// for the current step.
void TolvenFace::stepAnimations (double seconds)
{
    dirtyAreas.clear();
    const auto dirty = [this] (juce::Rectangle<float> area)
    {
        // Rounded outwards to whole pixels, so a partly covered pixel at the edge is repainted
        // too. An empty area is dropped.
        const auto whole = area.getSmallestIntegerContainer();
        if (!whole.isEmpty())
        {
            dirtyAreas.push_back (whole);
            repaint (whole);
        }
    };

    // Fades move at a rate that takes 120 ms end to end.
    const auto step = (float)(seconds / 0.12);
    bool fadesMoved = false;
    for (auto& [key, fade] : fadeTargets)
    {
        // Moves by no more than one step and ends exactly on the target: from 0.9 with a step of
        // 0.14 it lands on 1 and not on 1.04.
        const auto before = fade.value;
        if (fade.value < fade.target)
            fade.value = juce::jmin (fade.target, fade.value + step);
        else if (fade.value > fade.target)
            fade.value = juce::jmax (fade.target, fade.value - step);
        fadesMoved = fadesMoved || fade.value != before;
    }
    if (fadesMoved)
        dirty (getLocalBounds().toFloat());

    if (settingsView->settingFlashSeconds > 0.0)
    {
        if (flashNeedsRepaint (settingsView->settingFlashSeconds, seconds))
            dirty (getLocalBounds().toFloat());
        settingsView->settingFlashSeconds = juce::jmax (0.0, settingsView->settingFlashSeconds - seconds);
    }

    // The ring breathes while nothing plays.
    ringReadout->ringMotion.breath = std::fmod (ringReadout->ringMotion.breath + (float)seconds, 6.0f);
    // Read before stepLevel changes the readout, so the comparisons further down have the last
    // frame's values to compare with.
    const bool wasMonitoring = ringReadout->meterMemo.monitoring;
    const auto pointedBefore = ringReadout->level.pointedBlend;
    const auto levelStep = ringReadout->stepLevel (seconds);
    // Once the input has really clipped and the clip light is on, the milder warning no longer
    // applies.
    const bool nearlyClipping = state.playing && ringReadout->level.nearClipGlow >= 0.5f &&
                                !(ringReadout->level.clipMark && ringReadout->level.clipLight > 0.0);
    // tick stands first in the condition, so its timing runs on in panel mode as well, where
    // nothing is spoken.
    if (ringReadout->nearClipWords.tick (seconds, nearlyClipping) && !panelMode)
        announceText (spokenText (texts().nearlyClipping) + ".",
                      juce::AccessibilityHandler::AnnouncementPriority::medium);

    const auto k = ringMetrics();
    if (levelStep.tunerRepaint && !strip && !panelMode)
    {
        dirty (ringReadout->tunerRepaintArea().toFloat());
        ringReadout->updateTunerSpeech();
    }
    if (!nearlyEqual (ringReadout->level.pointedBlend, pointedBefore) && ringReadout->ringPanelShows())
    {
        dirty (ringReadout->barReadoutArea().toFloat());
        // Lit past half, the peak takes the pointer: the hover and cursor follow.
        if ((pointedBefore < 0.5f) != (ringReadout->level.pointedBlend < 0.5f) &&
            getLocalBounds().toFloat().contains (lastPointer))
            updateHover (lastPointer);
    }
    // The words are compared and not the level behind them, so small changes that read the same
    // cause no repaint.
    if (const auto words = ringReadout->levelWords(); words != ringReadout->shownLevelWords)
    {
        ringReadout->shownLevelWords = words;
        dirty (ringReadout->barReadoutArea().toFloat());
    }
    // The strip's box must be the one drawStrip paints the ring in, or part of the ring would stay
    // stale.
    const auto ringBox = strip ? juce::Rectangle<float> (11.0f, 8.0f, 34.0f, 34.0f) : k.ringBox;
    const bool ringShows = strip || !ringReadout->ringPanelRepaintArea().isEmpty();
    if (ringShows && ringNeedsRepaint (ringReadout->ringMemo,
                                       ringShape (ringBox, strip ? 0.05f : 0.0085f, ringReadout->ringMotion, colours,
                                                  accent == FaceAccent::byLevel),
                                       strip))
        dirty (strip ? ringBox.expanded (4.0f) : ringBox);

    const bool settling = ringReadout->level.presence > 0.01f || ringReadout->level.ringDrive > 0.005f;
    if (!strip && ringShows &&
        meterNeedsRepaint (ringReadout->meterMemo, state.playing, settling || wasMonitoring, ringReadout->level.levelDb,
                           ringReadout->level.peakHold,
                           ringReadout->level.clipMark && ringReadout->level.clipLight > 0.0))
        dirty ({k.meterX - 6.0f, k.barTop - 2.0f, 13.0f, 136.0f});
    if (strip)
    {
        // The strip's tuner where it moved; the status dot when the clip light comes or goes.
        if (levelStep.tunerRepaint && stripTunerShown())
            dirty (ringReadout->tunerRepaintArea().toFloat());
        const bool clipShown = ringReadout->level.clipMark && ringReadout->level.clipLight > 0.0;
        if (clipShown != stripClipShown)
        {
            stripClipShown = clipShown;
            dirty ({58.0f, 17.0f, 16.0f, 16.0f});
        }
    }
}

bool TolvenFace::stripTunerShown() const
{
    return strip && !panelMode && state.tunerOn && state.tunerInStrip && state.playing &&
           ringReadout->level.tunerHasNote();
}

// ---- Display rows ----------------------------------------------------------------------------

int TolvenFace::effectiveListTab() const
{
    // The Input tab exists only while the state offers input effects. Without them a chosen tab 2
    // is treated as tab 0, but listTab keeps the choice, so the tab is back when the effects are.
    return listTab == 2 && !offersInputEffects (state) ? 0 : listTab;
}

// Fills four parallel lists, one entry per display row, through `add` alone so that their indexes
// stay in step. Kind 0 is a device or send row, 2 a heading, 4 a row with a plus button and 5 a
// plain sentence. It has to run after a change of state or tab and before the next layout.
void TolvenFace::rebuildDisplayRows()
{
    shownRows.clear();
    displayRowKinds.clear();
    displayButtonKinds.clear();
    displaySources.clear();

    const auto add = [this] (const FaceRow& row, int kind, int button, int source)
    {
        shownRows.push_back (row);
        displayRowKinds.push_back (kind);
        displayButtonKinds.push_back (button);
        displaySources.push_back (source);
    };

    // The lists are cleared before this return, so no rows of an earlier track are left behind.
    if (showsNoTrack (state) || !state.steps.empty())
        return;

    const auto tab = effectiveListTab();
    const bool addable = offersSavePresetFlags (state) || state.canAddPlugin;

    if (tab == 0)
    {
        for (const auto& row : state.rows)
            add (row, displayKindOf (row), 0, -1);
        if (state.rows.empty() && state.emptyChainText.isNotEmpty() && !state.presetPlays)
            add (namedRow (state.emptyChainText), 5, 0, -1);
        if (state.chooseText.isNotEmpty())
            add (namedRow (state.chooseText), 4, (int)zoneKind::chooseProject, -1);
        // A playing preset offers this row in any case. Otherwise the state has to allow adding
        // and the source must not be Preset (2).
        if (state.presetPlays || (addable && state.sourceKind != 2))
            add (namedRow ("Add a plug-in"), 4, (int)zoneKind::add, -1);
    }
    else if (tab == 1)
    {
        for (size_t i = 0; i < state.sendRows.size(); ++i)
            add (state.sendRows[i], displayKindOf (state.sendRows[i]), 0, (int)i);
        if (state.sendRows.empty() && state.noSendsText.isNotEmpty() && !state.canAddSend)
            add (namedRow (state.noSendsText), 5, 0, -1);
        if (state.canAddSend)
            add (namedRow ("Add a send"), 4, (int)zoneKind::addSend, -1);
    }
    else
    {
        // The input effects go first, then whatever stands from the first heading on. Rows before
        // that heading that aren't effects are left out.
        for (const auto& row : state.inputRows)
            if (row.inputEffectIndex >= 0)
                add (row, displayKindOf (row), 0, -1);
        bool labelSeen = false;
        for (const auto& row : state.inputRows)
        {
            labelSeen = labelSeen || row.isHeading;
            if (!labelSeen || row.inputEffectIndex >= 0)
                continue;
            if (row.isHeading)
                add (row, 2, 0, -1);
            else if (row.name.isNotEmpty())
                add (row, displayKindOf (row), 0, -1);
        }
    }

    markPrintHeadings (shownRows, settingsView->shownSettingRows);
    // A drag works with row indexes, so it ends when the movable rows are no longer the same ones
    // in the same order as when it began.
    if (rowDrag.active() && movableKeys() != rowDrag.keys)
        endRowDrag();
    // openSliderRow is an index too and may now point past the end or at a row without a slider;
    // then no slider is open.
    if (openSliderRow >= (int)shownRows.size() || (openSliderRow >= 0 && !hasSlider (shownRows[(size_t)openSliderRow])))
        openSliderRow = -1;
}

// Stacks the rows from 0 and returns the full height in `total`. A label takes 30 px with 10 px of
// air above it unless it is the first row, any other row 40 px. A heading, two plug-ins and
// another heading start at 0, 30, 70 and 120 and add up to 150.
std::vector<RowPlace> TolvenFace::rowPlaces (float& total) const
{
    std::vector<RowPlace> places;
    float top = 0.0f;
    for (size_t i = 0; i < displayRowKinds.size(); ++i)
    {
        const auto kind = displayRowKinds[i];
        RowPlace place;
        if (isLabelKind (kind))
        {
            if (i > 0)
                top += 10.0f;
            place.height = 30.0f;
        }
        else
        {
            place.height = 40.0f;
        }
        place.top = top;
        place.kind = kind;
        places.push_back (place);
        top += place.height;
    }

    // The last row closes the list with a line of its own, which needs one pixel more height. A
    // list that ends with kind 1 or 2 has no such line.
    if (!places.empty() && places.back().kind != 1 && places.back().kind != 2)
    {
        places.back().last = true;
        top += 1.0f;
    }

    total = top;
    return places;
}

// Guards the indexes kept in zones, focus and drags, which can be older than the rows. -1 stands
// for no row and fails as well.
bool TolvenFace::validRow (int index) const
{
    return index >= 0 && index < (int)shownRows.size();
}

bool TolvenFace::plugInsHeadingFirst() const
{
    return !shownRows.empty() && !displayRowKinds.empty() && displayRowKinds.front() == 3 &&
           shownRows.front().name == "Plug-ins";
}

// ---- Zones and geometry ----------------------------------------------------------------------

juce::String TolvenFace::zoneKey (const Zone& zone) const
{
    // A key outlives a layout, while a zone pointer doesn't, so accessible items and focus
    // requests name their zone by it.
    return ui::zoneKey (zone, plugInsHeadingFirst());
}

// Searches the zones in view only, so a row scrolled out of the list can't be hit. The pointer it
// returns points into that list and dies with the next layout.
const TolvenFace::Zone* TolvenFace::zoneAt (juce::Point<float> point) const
{
    ZoneHitRules rules;
    rules.noTrack = showsNoTrack (state);
    rules.dimmed = isDimmed (state);
    return findZoneAt (inViewZones, point, rules);
}

// Finds the focus again by kind and index, which is how it survives a layout. Null means no focus
// (kind 0) or that the focused control isn't laid out at present.
const TolvenFace::Zone* TolvenFace::focusedZone() const
{
    if (focusKind == 0)
        return nullptr;
    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
            if ((int)zone.kind == focusKind && zone.index == focusIndex)
                return &zone;
    return nullptr;
}

juce::Rectangle<float> TolvenFace::zoneBounds (const juce::String& key) const
{
    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
            if (zone.kind != zoneKind::resizeEdge && zoneKey (zone) == key)
                return zone.bounds;
    return {};
}

bool TolvenFace::showsPlainMainPage() const
{
    return !strip && state.steps.empty() && !settingsOpen && !page;
}

bool TolvenFace::followsNoTrack() const
{
    return showsNoTrack (state);
}

float TolvenFace::normalListBottom() const
{
    // The hint area's top, until a notice card takes room from the list.
    const auto base = faceRingMetrics ({false, false, false}).hint.getY();
    if (wide || strip || panelMode)
        return base;
    // The result is kept until layoutZones clears it. Working out the card's area may ask for the
    // list's bottom again, and the value stored first answers that inner call, so the two don't
    // call each other without end.
    if (!cachedListBottom)
    {
        // While it is worked out, the list ends at the hint's top.
        cachedListBottom = base;
        const auto area = noticeCard->noticeCardArea();
        cachedListBottom = area.isEmpty() ? base : juce::jmin (area.getY(), base);
    }
    return *cachedListBottom;
}

bool TolvenFace::offersSavePreset() const
{
    return offersSavePresetFlags (state) && !showsNoTrack (state) && state.steps.empty() && state.sourceKind != 2;
}

// The distance between layout and window coordinates. The panel paints the list moved up so that
// listTop lands on y = 1. It is added to a pointer position before a hit test and taken off a
// zone's bounds before they are handed out; in the other modes it is 0.
float TolvenFace::panelHeaderHeight() const
{
    return panelMode ? metrics().listTop - 1.0f : 0.0f;
}

TolvenFace::Metrics TolvenFace::metrics() const
{
    return faceMetrics ({strip, wide, panelMode}, showsPlainMainPage(), effectiveListTab(), normalListBottom());
}

// Like metrics, but as if no notice card took room from the list: the bottom is the hint's top,
// without going through normalListBottom.
TolvenFace::Metrics TolvenFace::openMetrics() const
{
    return faceMetrics ({strip, wide, panelMode}, showsPlainMainPage(), effectiveListTab(),
                        faceRingMetrics ({false, false, false}).hint.getY());
}

TolvenFace::RingMetrics TolvenFace::ringMetrics() const
{
    return faceRingMetrics ({strip, wide, panelMode});
}

float TolvenFace::contentHeight() const
{
    if ((settingsOpen || page) && !panelMode && !strip)
        return wide ? 623.0f : normalListBottom();
    if (!state.steps.empty() && !panelMode && !strip)
        return wide ? 623.0f : 759.0f;
    return metrics().listBottom;
}

float TolvenFace::listTopY() const
{
    return listTopIn (metrics());
}

// The y at which the rows start, below the tabs, the source switch and whatever leads the list. If
// those end at 200, a list with nothing in front starts at 206. One with a lead line under a
// source switch starts at 200 + 32 + 14 = 246, plus what the lead needs beyond one line.
float TolvenFace::listTopIn (const Metrics& m) const
{
    const auto t = m.tabBand + m.listTop + 14.0f + m.sourceBand;
    const bool projectShown = state.projectLine.isNotEmpty() || state.projectLink.isNotEmpty();
    // The input tab leads with its print setting line.
    const bool inputTab = effectiveListTab() == 2;
    const bool noLead = listTab == 1 || (!inputTab && state.sourceKind == 0 && !whyLeadsList() && !projectShown);
    if (noLead)
        return t + 6.0f;
    const auto extra = projectShown && state.sourceKind != 2 && effectiveListTab() == 0
                           ? (float)projectLineExtraHeight (state, m.textLeft, m.textRight)
                           : 0.0f;
    return t + 32.0f + (float)whyLeadExtra() + (m.sourceBand > 0.0f ? 14.0f : 8.0f) + extra;
}

// A new zone counts as in view. layoutListRows sets the flag and moves the zone afterwards if its
// row lies outside the list.
void TolvenFace::addZone (std::uint32_t kind, juce::Rectangle<float> bounds, int index, const juce::String& help)
{
    inViewZones.push_back ({kind, bounds, index, help, false});
}

// To be called after a change to anything the zones are worked out from. The accessible items are
// made from the zones, so they come second.
void TolvenFace::requestLayout()
{
    // A hint the undo row can't show goes, and the controller refreshes.
    if (hintLines->hint.isNotEmpty() && (panelMode || strip))
    {
        // The hint is cleared before the layout and the callback, so a callback that leads back
        // here takes the normal path instead of looping.
        hintLines->hint.clear();
        layoutZones();
        layoutAccessibleZones();
        if (onRelayout)
            onRelayout();
        return;
    }

    layoutZones();
    layoutAccessibleZones();
}

// Describes each zone with a key for assistive technology and brings the accessible items in line
// with that list. Zones out of view are included, so a screen reader can reach rows the list
// doesn't show just now.
void TolvenFace::layoutAccessibleZones()
{
    const auto m = metrics();
    const auto offset = panelHeaderHeight();
    std::vector<ZoneDescriptor> descriptors;

    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
        {
            const auto key = zoneKey (zone);
            if (key.isEmpty())
                continue;

            ZoneDescriptor d;
            d.key = key;
            d.role = zone.kind == zoneKind::level || zone.kind == zoneKind::reverb ? juce::AccessibilityRole::slider
                     : zone.kind == zoneKind::rowSwitch ? juce::AccessibilityRole::toggleButton
                                                        : juce::AccessibilityRole::button;
            // The first sentence of the help serves as the title: "Mute it. Recording goes on."
            // gives "Mute it" before spokenText sees it.
            d.title = spokenText (zone.help.upToFirstOccurrenceOf (".", false, false));
            d.help = spokenText (zone.help);
            d.bounds = zone.bounds.translated (0.0f, -offset);
            d.clipped = zone.offView || isRowZoneKind (zone.kind);
            d.focusable = true;
            d.hasMenu = zone.kind == zoneKind::menu;
            if (zone.kind == zoneKind::rowSwitch && validRow (zone.index))
            {
                d.checkable = true;
                d.checked = shownRows[(size_t)zone.index].on;
            }
            // The sliders take a screen reader's value in their own units.
            if (zone.kind == zoneKind::level)
            {
                d.settable = true;
                d.value = levelDbOfPosition (state.levelPosition);
                d.minimum = -24.0;
                d.maximum = 12.0;
                d.valueText = state.muted ? juce::String ("muted")
                                          : spokenText (wholeDbText (levelDbOfPosition (state.levelPosition)));
            }
            else if (zone.kind == zoneKind::reverb && validRow (zone.index))
            {
                const auto& row = shownRows[(size_t)zone.index];
                d.settable = true;
                // Given in whole percent, to match the range of 0 to 100: a level of 0.426 is
                // reported as 43.
                d.value = std::round (juce::jlimit (0.0, 1.0, row.level) * 100.0);
                d.minimum = 0.0;
                d.maximum = 100.0;
                d.valueText = spokenText (row.detail);
            }
            nameAccessibleItem (zone, d);
            // Set after nameAccessibleItem, so the tuner's spoken reading has the last word.
            if (zone.kind == zoneKind::tuner)
                d.valueText = ringReadout->tunerSpeech();
            descriptors.push_back (d);
        }

    // The ring's reading, where the ring shows.
    if (!panelMode && !strip && !settingsOpen && !page && !walkCard->walkReplacesRing())
        if (auto ring =
                textDescriptor ("ring", ringReadout->ringSpokenValueWithClip(), ringMetrics().ringBox, false, offset))
            descriptors.push_back (*ring);

    ReadingOrder order;
    order.wideLayout = wide && !panelMode && !strip;
    order.columnX = m.columnX;
    // The descriptors' bounds have the panel offset taken off already, so the list's band is
    // shifted by the same amount. Otherwise the sorting would compare two coordinate systems.
    order.bandTop = listViewport.getY() - offset;
    order.bandBottom = listViewport.getBottom() - offset;
    order.panelOffset = offset;
    order.sort (descriptors);
    syncAccessibleZones (*this, *this, accessible, descriptors);
}

// Looks through the zones in view first and then the others. The pointer is good until the next
// layout, so callers copy the zone before they run something that may lay the face out.
const TolvenFace::Zone* TolvenFace::findZone (const juce::String& key) const
{
    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
            if (zoneKey (zone) == key)
                return &zone;
    return nullptr;
}

// A press by assistive technology goes the same way as a click: on the zone's centre, in window
// coordinates. A key that no longer exists does nothing.
void TolvenFace::pressZone (const juce::String& key)
{
    if (const auto* zone = findZone (key))
    {
        const Zone copy = *zone;
        fire (copy, copy.bounds.getCentre().translated (0.0f, -panelHeaderHeight()).roundToInt());
    }
}

void TolvenFace::focusZone (const juce::String& key)
{
    focusZoneNamed (key);
}

void TolvenFace::showZoneMenu (const juce::String& key)
{
    const auto* zone = findZone (key);
    if (zone == nullptr || !isRowZoneKind (zone->kind) || !validRow (zone->index) || !onRowContextMenu)
        return;
    const Zone copy = *zone;
    const auto row = shownRows[(size_t)copy.index];
    onRowContextMenu (row, menuPoint (copy, false));
}

// The row's menu on a right click. Sends and the reverb slider count as parts of a row here.
// onRowContextMenu is preferred when it is set.
void TolvenFace::showRowMenuAt (juce::Point<float> point)
{
    const auto* zone = zoneAt (point);
    if (zone == nullptr || !validRow (zone->index) || !onRowMenu)
        return;
    const bool rowPart = isRowZoneKind (zone->kind) || zone->kind == zoneKind::send || zone->kind == zoneKind::reverb;
    const auto row = shownRows[(size_t)zone->index];
    if (rowPart && rowOffersMenu (row, zone->index))
        (onRowContextMenu ? onRowContextMenu : onRowMenu) (row, point.roundToInt());
}

void TolvenFace::setZoneValue (const juce::String& key, double value)
{
    setAccessibleZoneValue (key, value);
}

// Repeats keyboard steps until the value is reached, stops changing or the count runs out. Sliders
// are the only zones it takes; for another kind, a vanished row or an unknown key it returns
// without a change.
void TolvenFace::setAccessibleZoneValue (const juce::String& key, double value)
{
    // A screen reader sets a value in the zone's own units; it goes there by keyboard steps,
    // clamped first so that a far target costs no more steps than the range holds.
    const auto* zone = findZone (key);
    // Rounding NaN or infinity to an integer has no defined result, so such values are turned away
    // before lround.
    if (zone == nullptr || !std::isfinite (value))
        return;
    const Zone copy = *zone;
    const bool level = copy.kind == zoneKind::level;
    if (!level && (copy.kind != zoneKind::reverb || !validRow (copy.index)))
        return;
    // Read afresh before and after each step, since the callback inside a step may replace the
    // state or the rows.
    const auto current = [&]
    {
        return level ? levelDbOfPosition (state.levelPosition)
                     : (int)std::lround (juce::jlimit (0.0, 1.0, shownRows[(size_t)copy.index].level) * 100.0);
    };
    const int target = (int)std::lround (level ? juce::jlimit (-24.0, 12.0, value) : juce::jlimit (0.0, 100.0, value));
    bool stepped = false;
    {
        // The stand-ins are laid out once, after the last step: the reader hears one change.
        const juce::ScopedValueSetter<bool> hold (holdAccessibleLayout, true);
        // The limit is the width of the level's range, from -24 to 12. It also ends the loop if a
        // value keeps moving past the target.
        for (int step = 0; step < 36; ++step)
        {
            const int before = current();
            if (before == target)
                break;
            const int direction = target > before ? 1 : -1;
            // A percentage goes in coarse steps while it is 5 or more away and in fine ones after
            // that: from 20 to 43 the last stretch is fine. The level takes fine steps all the
            // way.
            const bool fine = level || std::abs (target - before) < 5;
            stepped = stepSliderZone (copy, direction, fine, false) || stepped;
            // A step without effect, at the end of the range or because the controller set the
            // value back, would repeat for ever, so it ends the loop.
            if (current() == before)
                break;
        }
    }
    if (stepped)
        layoutAccessibleZones();
}

void TolvenFace::setReaderKey (const juce::String& key)
{
    readerKey = key;
    repaint();
}

bool TolvenFace::explainerShown (int index) const
{
    return index >= 0 && index < 2 && findZone ("explainer:" + juce::String (index)) != nullptr;
}

bool TolvenFace::explainerOpen (int index) const
{
    return index >= 0 && index < 2 && explainersOpen[index];
}

void TolvenFace::markExplainerOpen (int index)
{
    if (index >= 0 && index < 2)
        explainersOpen[index] = true;
}

// Puts the focus on the zone as it lies, without scrolling it into view as setFocusZone does.
// Returns false and leaves the focus alone if there is no such zone.
bool TolvenFace::focusZoneNamed (const juce::String& key)
{
    const auto* zone = findZone (key);
    if (zone == nullptr)
        return false;
    focusKind = (int)zone->kind;
    focusIndex = zone->index;
    hintLines->showFocusTip (zone->help);
    repaint();
    return true;
}

juce::String TolvenFace::currentZoneKey() const
{
    const auto* zone = focusedZone();
    return zone != nullptr ? zoneKey (*zone) : juce::String();
}

// Moves the screen reader to the accessible item of the focused zone, in a later turn of the
// message loop when the present layout work is over. Several requests before that turn are
// answered by one.
void TolvenFace::askScreenReaderFocus()
{
    if (focusAskPending)
        return;

    focusAskPending = true;
    juce::Component::SafePointer<TolvenFace> face (this);
    juce::MessageManager::callAsync (
        [face]
        {
            if (face == nullptr)
                return;
            // Cleared before the checks, so a return below can't block later requests. The key is
            // read now and not when the request was made, so the reader goes where the focus ended
            // up.
            face->focusAskPending = false;
            const auto key = face->currentZoneKey();
            if (key.isEmpty())
                return;
            for (const auto& zone : face->accessible)
                if (zone->descriptor().key == key)
                    if (auto* handler = zone->getAccessibilityHandler())
                    {
                        handler->grabFocus();
                        return;
                    }
        });
}

// Builds the zones from nothing for the present mode: the resize edges, then the strip alone, or
// the header and one of page, settings or main page. Pointers into the old lists are dead after
// this.
void TolvenFace::layoutZones()
{
    // Cleared first, because the metrics used further down ask for the list's bottom and would get
    // the old one.
    cachedListBottom.reset();
    inViewZones.clear();
    outOfViewZones.clear();
    rowLayouts.clear();
    projectLaid = {};

    const auto w = (float)modeWidth();
    const auto h = (float)modeHeight();

    if (!panelMode)
    {
        // Index 0 is the corner, 1 the right edge and 2 the bottom edge; mouseDown turns it into
        // the ResizeEdge it reports. The strip gets no bottom edge.
        addZone (zoneKind::resizeEdge, {w - 14.0f, h - 14.0f, 14.0f, 14.0f}, 0, {});
        addZone (zoneKind::resizeEdge, {w - 6.0f, 0.0f, 6.0f, h - 14.0f}, 1, {});
        if (!strip)
            addZone (zoneKind::resizeEdge, {0.0f, h - 6.0f, w - 14.0f, 6.0f}, 2, {});
    }

    if (strip && !panelMode)
    {
        layoutStrip();
        return;
    }

    if (!panelMode)
        layoutHeader();

    if (page)
    {
        // An empty viewport holds no point, so hit tests, drawing and wheel scrolling all see that
        // no list is shown.
        listViewport = {};
        pageHeaderBar->layoutPage();
        hintLines->layoutUndo();
        return;
    }

    if (settingsOpen && !panelMode)
    {
        settingsView->layoutSettings();
        hintLines->layoutUndo();
        return;
    }

    layoutMainPage();
}

// The controls to the right of the words count from stripBase and move along when the words need
// more room. The hear zone lies at the fixed left end.
void TolvenFace::layoutStrip()
{
    listViewport = {};
    const auto s = stripBase();

    if (!showsNoTrack (state))
    {
        addZone (zoneKind::level, {s + 219.0f, 11.0f, 116.0f, 28.0f}, 0, {});
        addZone (zoneKind::mute, {s + 339.0f, 10.0f, 30.0f, 30.0f}, 0,
                 state.muted ? texts().unmuteHelp : texts().muteHelp);
    }
    if (state.canCompare)
        addZone (zoneKind::hear, {53.0f, 11.0f, 26.0f, 28.0f}, 0, state.compareHint);
    addZone (zoneKind::chain, {s + 381.0f, 10.0f, 70.0f, 30.0f}, 0,
             "The plug-ins you hear. Click to see and change them.");
    addZone (zoneKind::expand, {s + 459.0f, 10.0f, 30.0f, 30.0f}, 0, {});
}

// Where the strip's right-hand controls start counting. Without extra width and without a tuner
// note it is 0 + 48 + 22 = 70, which puts the level zone at 70 + 219 = 289. It uses the same
// widths as modeWidth, so the controls keep their distance from the right edge.
float TolvenFace::stripBase() const
{
    const bool bothWords = state.tunerOn && state.tunerInStrip;
    return (float)stripWidth() + (bothWords ? (float)stripTextWidth() : 48.0f) + 22.0f;
}

void TolvenFace::layoutHeader()
{
    const auto w = (float)modeWidth();
    // The status pill turns HALVERIN off and on to hear the DAW's own monitoring, where offered.
    if (state.canCompare && state.statusWord.isNotEmpty())
        addZone (zoneKind::hear, statusPillArea(), 0, state.compareHint);
    // The four buttons stand 34 px apart, counted from the right edge: at w - 151, w - 117, w - 83
    // and w - 49. drawHeader works out the same boxes on its own, so a move has to be made in
    // both.
    addZone (zoneKind::settings, {w - 151.0f, 10.0f, 30.0f, 30.0f}, 0,
             "Settings: audio, DAW, presets, headphones, light or dark, and the accent colour.");
    addZone (zoneKind::shape, {w - 117.0f, 10.0f, 30.0f, 30.0f}, 0,
             wide ? "Put the list under the ring, in one column." : "Put the list beside the ring.");
    addZone (zoneKind::minify, {w - 83.0f, 10.0f, 30.0f, 30.0f}, 0,
             "Make HALVERIN one thin strip with the delay, Mute and Level. Its last button brings the full window "
             "back.");
    addZone (zoneKind::close, {w - 49.0f, 10.0f, 30.0f, 30.0f}, 0,
             "Close the window. HALVERIN keeps following your DAW. To quit, press Ctrl+Q, or Quit HALVERIN in "
             "Settings.");
}

// Lays the zones of the level row. A dimmed state gets none, so level and mute can't be reached
// then, and the panel doesn't show the row.
void TolvenFace::layoutFooter()
{
    if (panelMode || isDimmed (state))
        return;

    const auto k = ringMetrics();
    addZone (zoneKind::levelIcon, {19.0f, k.levelTop + 15.0f, 28.0f, 28.0f}, 0, texts().levelHelp);
    addZone (zoneKind::level, {47.0f, k.levelTop + 15.0f, k.levelRight - 157.0f, 28.0f}, 0,
             "How loud you hear yourself. Your DAW's fader stays where it is.");
    addZone (zoneKind::mute, {k.levelRight - 30.0f, k.levelTop + 14.0f, 30.0f, 30.0f}, 0,
             state.muted ? texts().unmuteHelp : texts().muteHelp);
}

// Shares the column among two or three tabs in whole pixels and centres each label with its count.
// What the division leaves over goes to the second tab: 397 px for three tabs are 132, 133 and
// 132.
void TolvenFace::layoutTabs()
{
    tabLayouts.clear();
    const auto m = metrics();
    std::vector<std::pair<int, juce::String>> entries{{0, "Plug-ins"}, {1, "Sends"}};
    if (offersInputEffects (state))
        entries.push_back ({2, "Input"});

    const auto n = (int)entries.size();
    const auto each = std::floor (m.columnWidth / (float)n);
    const auto remainder = m.columnWidth - each * (float)n;
    auto x = m.columnX;

    // Counts device rows alone, not headings or notes. On the Input tab a row must also belong to
    // an input effect.
    const auto countOf = [] (const std::vector<FaceRow>& rows, bool needsInput)
    {
        int count = 0;
        for (const auto& row : rows)
            if (displayKindOf (row) == 0 && !showsNote (row) && (!needsInput || row.inputEffectIndex >= 0))
                ++count;
        return count;
    };

    for (int i = 0; i < n; ++i)
    {
        TabLayout tab;
        tab.id = entries[(size_t)i].first;
        tab.label = entries[(size_t)i].second;
        const auto width = each + (i == n / 2 ? remainder : 0.0f);
        tab.bounds = {x, m.listTop, width, 46.0f};

        if (!showsNoTrack (state))
        {
            const auto count = tab.id == 0   ? countOf (state.rows, false)
                               : tab.id == 1 ? countOf (state.sendRows, false)
                                             : countOf (state.inputRows, true);
            tab.count = juce::String (count);
        }

        const auto labelWidth = widthAt (tab.label, 16.0f, 600);
        const auto countWidth = tab.count.isNotEmpty() ? widthAt (tab.count, 12.0f, 400) + 6.0f : 0.0f;
        // Label and count are centred as one piece, so a tab without a count has its label exactly
        // in the middle.
        tab.labelX = std::round (x + (width - (labelWidth + countWidth)) / 2.0f);
        tab.countX = tab.labelX + std::ceil (labelWidth) + 6.0f;
        tabLayouts.push_back (tab);

        if (!showsNoTrack (state))
        {
            static const char* const helps[] = {"The plug-ins you hear yourself through.",
                                                "After the plug-ins: HALVERIN's own reverb and your Return tracks.",
                                                "Live's input effects."};
            // The last tab's zone stops 6 px before the window's edge, where the zone for resizing
            // lies.
            const auto right = juce::jmin ((float)modeWidth() - 6.0f, x + width);
            addZone (zoneKind::tab, {x, m.listTop, right - x, 46.0f}, tab.id, helps[tab.id]);
        }
        x += width;
    }
}

// Works from top to bottom: peak and tuner, level row and notice, tabs, source switch, the line
// that leads the list, then the rows. When the state has steps, the walk takes the place of all
// this, except in the panel, which goes on to its list.
void TolvenFace::layoutMainPage()
{
    const auto m = metrics();

    if (!panelMode && state.steps.empty())
    {
        const auto k = ringMetrics();
        const auto label = ringReadout->peakZoneLabel();
        const auto w = textWidth (ringReadout->peakReadoutFont(), label);
        // Centred on the middle of the meter, then held between 19 px from the left and 18 px
        // inside the panel's right edge. The inner jmax keeps the upper limit from falling below
        // the lower one when the label is very wide.
        const auto x = juce::jlimit (19.0f, juce::jmax (19.0f, k.panel.getRight() - 18.0f - w),
                                     std::round (k.meterX + 3.0f - w / 2.0f));
        addZone (zoneKind::peak, {x, k.barTop + 136.0f, w, 18.0f}, 0,
                 state.instrumentTrack ? "The loudest your instrument played since you armed the track. Click to "
                                         "start again."
                                       : "The loudest input since you armed the track. It turns red when the input "
                                         "clips. Click to start again.");
        if (state.tunerOn)
            addZone (zoneKind::tuner, {k.tunerX, k.barTop, 12.0f, 132.0f}, 0,
                     "The tuner. The mark goes up when the note is sharp and down when it is flat. In tune, it is a "
                     "block.");
    }

    if (state.steps.empty())
    {
        layoutFooter();
        noticeCard->layoutNotice();
    }
    else if (!panelMode)
    {
        walkCard->layoutWalk();
        return;
    }

    tabLayouts.clear();
    if (showsPlainMainPage())
        layoutTabs();

    if (listTab == 0 || (listTab == 2 && !offersInputEffects (state)))
    {
        const auto a = m.textLeft;
        const auto b = m.textRight - m.textLeft - 2.0f;
        // Three segments in whole pixels, with the rest given to the middle one: 340 px are split
        // into 113, 114 and 113. The 2 px taken off `b` before leave room for the frame on both
        // sides.
        const auto d = std::floor (b / 3.0f);
        const auto y = m.listTop + m.tabBand + 15.0f;
        const float xs[] = {a + 1.0f, a + 1.0f + d, a + 1.0f + d + (b - 2.0f * d)};
        const float ws[] = {d, b - 2.0f * d, d};
        for (int i = 0; i < 3; ++i)
            addZone (zoneKind::source, {xs[i], y, ws[i], 38.0f}, i, texts().sourceHelp);
    }

    // Without a track the source switch above is still laid out, but there are no rows, so the
    // list's viewport is emptied.
    if (showsNoTrack (state))
    {
        listViewport = {};
        return;
    }

    const auto y0 = m.listTop + m.tabBand + m.sourceBand + 14.0f;
    if ((listTab == 0 || !offersInputEffects (state)) && state.sourceKind == 2)
    {
        // The index is the direction, -1 or 1, that `fire` passes to onSourceStep and by which
        // drawPresetStepper tells the two arrows apart.
        addZone (zoneKind::step, {m.textLeft, y0 + 1.0f, 30.0f, 30.0f}, -1, "The preset before.");
        addZone (zoneKind::presets, {m.textLeft + 30.0f, y0 + 1.0f, m.textRight - m.textLeft - 60.0f, 30.0f}, 0,
                 "Pick the preset every track plays.");
        addZone (zoneKind::step, {m.textRight - 30.0f, y0 + 1.0f, 30.0f, 30.0f}, 1, "The next preset.");
    }
    else if (effectiveListTab() == 0)
    {
        layoutProjectLine (y0);
    }
    else if (effectiveListTab() == 2)
    {
        const auto sentence = printSettingSentence();
        // Index -1 marks the sentence above the list; drawListTop looks for exactly that zone and
        // draws its help text as the line.
        addZone (zoneKind::printSetting, {m.textLeft, y0, std::ceil (widthAt (sentence, 14.0f, 400)), 32.0f}, -1,
                 sentence);
    }

    const auto top = listTopY();
    // The height is cut to whole rows of 40 px: 250 px of room give 240, so no row is cut through
    // at the lower end.
    listViewport = {m.textLeft, top, m.textRight - m.textLeft,
                    std::floor (juce::jmax (0.0f, m.listBottom - top) / 40.0f) * 40.0f};
    layoutListRows (top);
}

void TolvenFace::layoutProjectLine (float y0)
{
    const auto m = metrics();
    // Kept for drawListTop, so the link is painted from the same layout its zone is made from.
    projectLaid = layProjectLine (state, colours, m.textLeft, m.textRight, y0);
    if (projectLaid.linkBox.isEmpty())
        return;

    const auto& d = state.dawName;
    if (state.presetsByTrackNames)
        addZone (zoneKind::choosePreset, projectLaid.linkBox, 1, "Opens your presets, at Use for tracks named.");
    else if (projectLaid.form == 1)
        addZone (zoneKind::chooseProject, projectLaid.linkBox, 1, addZoneDescription ("chooseproject", d, true));
    else if (state.lastSavedProject)
        addZone (zoneKind::changeProject, projectLaid.linkBox, 1,
                 "Play the track's plug-ins from " + state.projectLink.fromFirstOccurrenceOf ("Use ", false, false) +
                     ", the " + d + " project saved last.");
    else
        addZone (zoneKind::changeProject, projectLaid.linkBox, 1, "Pick another " + d + " project, in Settings.");
}

// Lays out each row at its scrolled place, also those outside the list. Their zones move to
// outOfViewZones, where the keyboard and screen readers still find them but the pointer doesn't.
// rowLayouts gets one entry per row, which drawing and dragging read.
void TolvenFace::layoutListRows (float)
{
    const auto m = metrics();
    const auto l = m.textLeft, r = m.textRight, w = r - l;
    float total = 0.0f;
    const auto places = rowPlaces (total);

    for (size_t i = 0; i < places.size(); ++i)
    {
        const auto& place = places[i];
        const auto& row = shownRows[i];
        const int n = (int)i;
        RowLayout layout;
        layout.index = n;
        layout.top = listViewport.getY() + place.top - listScroll;
        layout.height = place.height;
        layout.kind = place.kind;
        layout.plain = !isLabelKind (place.kind);
        layout.last = place.last;

        const auto t = layout.top, h = layout.height;
        // y1 and h1 cover the row without its top line. y2 and h3 keep one more pixel free above
        // and below, for the shaded box. c is the middle of the row under its line.
        const auto y1 = t + 1.0f, y2 = t + 2.0f, h1 = h - 1.0f, h3 = h - 3.0f, c = y1 + h1 / 2.0f;
        // Half a pixel of slack, so rounding doesn't push a row that fits out of view.
        const bool inView = t >= listViewport.getY() - 0.5f && t + h <= listViewport.getBottom() + 0.5f;
        // Remembers where this row's zones begin. If the row turns out to lie outside the list,
        // exactly these are moved over at the end of the round.
        const auto firstNew = inViewZones.size();

        if (layout.plain)
            layout.rowBox = {l, y2, w, h3};

        if (place.kind == 5)
        {
            layout.nameText = row.name;
            layout.nameBox = {l, y1, w, h1};
            // An empty box keeps drawListRow from shading the row under the pointer: a sentence
            // isn't something to press.
            layout.rowBox = {};
        }
        else if (place.kind == 4)
        {
            const auto button = (std::uint32_t)displayButtonKinds[i];
            if (button == zoneKind::chooseProject)
            {
                layout.switchBox = {l, y1, 26.0f, h1};
                layout.nameText = row.name;
                layout.nameBox = {l + 38.0f, y1, juce::jmin (widthAt (row.name, 16.0f, 500), r - (l + 38.0f)), h1};
                addZone (zoneKind::chooseProject, {l, y2, w, h3}, n,
                         addZoneDescription ("chooseproject", state.dawName, !state.presetPlays));
            }
            else
            {
                layout.rowBox = {};
                const auto y0 = c - 15.0f;
                layout.switchBox = {l, y0, 30.0f, 30.0f};
                // In a list without a device row the plus button gets its words next to it and the
                // zone grows to cover them. With devices above it the icon stands alone.
                const bool noDevice =
                    std::none_of (displayRowKinds.begin(), displayRowKinds.end(), [] (int kind) { return kind == 0; });
                auto zone = layout.switchBox.getSmallestIntegerContainer().toFloat();
                if (noDevice)
                {
                    layout.nameText = row.name;
                    layout.nameBox = {l + 42.0f, y1, widthAt (row.name, 14.0f, 400), h1};
                    zone = zone.withRight (layout.nameBox.getRight());
                }
                // This zone is never placed. It exists to get the key of the button's kind, under
                // which the help text is looked up.
                FaceZone keyed;
                keyed.kind = button;
                const auto help = addZoneDescription (ui::zoneKey (keyed, false), state.dawName, !state.presetPlays);
                addZone (button, zone, n, help);

                if (button == zoneKind::add && offersSavePreset())
                {
                    const auto x1 = noDevice ? layout.nameBox.getRight() + 12.0f : l + 38.0f;
                    const auto bw = std::ceil (widthAt (texts().saveAsPreset, 14.0f, 600)) + 24.0f;
                    // Set against the right edge, but not further left than x1, so a wide label
                    // doesn't run over the plus button and its words.
                    layout.buttonBox = {juce::jmax (r - bw, x1), y0, bw, 30.0f};
                    const auto kind = state.saveToPreset ? zoneKind::save : zoneKind::makePreset;
                    addZone (kind, layout.buttonBox.getSmallestIntegerContainer().toFloat(), n,
                             addZoneDescription (state.saveToPreset ? "save" : "makepreset", state.dawName,
                                                 !state.presetPlays));
                }
            }
        }
        else if (place.kind == 0)
        {
            // The row's parts: its name, tag and status fitted between the switch and the edge.
            RowLayoutFacts facts;
            facts.words.status = row.byline;
            facts.words.detail = row.latencyText;
            facts.words.on = row.on;
            facts.words.leftOut = row.showsOff;
            facts.name = row.name;
            facts.tag = row.badge;
            facts.note = row.note;
            facts.shortStatuses = row.bylineShortForms;
            const auto parts = layRow (facts, l, r, t, h);

            layout.switchBox = {l, c - 8.0f, 26.0f, 16.0f};
            layout.nameText = parts.name;
            layout.nameBox = parts.nameArea;
            layout.detailText = parts.tag;
            layout.detailBox = parts.tagArea;
            layout.valueText = parts.status;
            layout.valueBox = parts.statusArea;
            layout.edgeBox = parts.edgeArea;
            layout.noteBox = parts.dotArea;

            // A shortened row still reads its whole name.
            auto nameHelp = row.openHint;
            if (parts.nameShortened || parts.tagDropped)
            {
                const auto full = row.name + (row.badge.isNotEmpty() ? texts().separator + row.badge : juce::String());
                // The help may name the device in full already; then it isn't put in front a
                // second time.
                if (!nameHelp.contains (full))
                    nameHelp = (full + ". " + nameHelp).trim();
            }

            // A row with a slider is split in two: its body shows or hides the slider, and the
            // last 15 px at the right act as its name.
            if (hasSlider (row))
            {
                addZone (zoneKind::send, {juce::jmin (r - 15.0f, l), y2, juce::jmax (0.0f, r - 15.0f - l), h3}, n,
                         openSliderRow == n ? "Hide the slider." : "Show the slider for " + row.name + ".");
                addZone (zoneKind::name, {r - 15.0f, y2, 15.0f, h3}, n, nameHelp);
            }
            else if (!showsNote (row) && row.clickable)
            {
                addZone (zoneKind::name, {l, y2, w, h3}, n, nameHelp);
            }
            // Larger than the switch that is drawn: 26 px wide, it gets a zone of 50 px with 12 px
            // to spare on each side.
            if (row.hasSwitch)
                addZone (zoneKind::rowSwitch, {l - 12.0f, y1, 50.0f, h1}, n, {});
        }
        else
        {
            const auto s = row.badge.isEmpty() ? 0.0f : std::ceil (widthAt (row.badge, 14.0f, 400)) + 10.0f;
            layout.valueText = row.badge;
            layout.nameBox = {l, t, w - s, h};
            layout.nameText = row.name;
            layout.valueBox = {r - s, t, s, h};
        }

        if (!inView)
        {
            for (auto z = firstNew; z < inViewZones.size(); ++z)
            {
                // The flag goes along with the copy; setFocusZone reads it to know that the zone
                // has to be scrolled into view first.
                inViewZones[z].offView = true;
                outOfViewZones.push_back (inViewZones[z]);
            }
            inViewZones.resize (firstNew);
        }

        rowLayouts.push_back (layout);
    }

    // Rows that slide aside or settle after a drag are clicked where they show.
    if (rowDrag.active())
        for (auto* list : {&inViewZones, &outOfViewZones})
            for (auto& zone : *list)
                if ((isRowZoneKind (zone.kind) || zone.kind == zoneKind::reverb) && zone.index >= 0)
                    zone.bounds = zone.bounds.translated (0.0f, rowDragOffset (zone.index));
}

// ---- Firing ----------------------------------------------------------------------------------

juce::Point<int> TolvenFace::menuPoint (const Zone& zone, bool rowMenu) const
{
    const auto offset = panelHeaderHeight();
    const auto x = roundToEven (zone.bounds.getX());
    const auto bottom = zone.bounds.getY() + zone.bounds.getHeight() - offset;
    // A point 2 px under the zone's lower left corner, in window coordinates, so the menu doesn't
    // cover what opened it.
    return {x, rowMenu ? roundToEven (bottom + 2.0f) : roundToEven (bottom) + 2};
}

// Where a press on a zone, by pointer, key or screen reader, becomes a callback or a change in the
// face. Sliders don't come this way: stepSliderZone and setSliderValue handle them. While it runs,
// the zone and its row are published as anchors in window coordinates.
void TolvenFace::fire (const Zone& firedZone, juce::Point<int> point)
{
    // The callbacks may re-lay the face, which empties the zone and row lists: work on copies.
    const Zone zone = firedZone;
    const auto m = metrics();
    const auto offset = panelHeaderHeight();
    const auto zoneArea = zone.bounds.translated (0.0f, -offset);
    const bool rowPart = zone.kind == zoneKind::rowSwitch || zone.kind == zoneKind::name ||
                         zone.kind == zoneKind::button || zone.kind == zoneKind::second ||
                         zone.kind == zoneKind::menu || zone.kind == zoneKind::replace;
    // For a part of a row the row anchor is as wide as the whole column, so something placed by it
    // lines up with the row and not with the small part that was pressed. Other zones are their
    // own anchor.
    const auto rowArea =
        rowPart ? juce::Rectangle<float> (m.columnX, zoneArea.getY(), m.columnWidth, zoneArea.getHeight()) : zoneArea;
    AnchorScope anchors (fireRowArea, fireZoneArea, rowArea, zoneArea);

    const auto n = zone.index;
    // Doesn't check the index itself, so each use has to ask validRow first.
    const auto rowCopy = [this, n] { return shownRows[(size_t)n]; };

    switch (zone.kind)
    {
    case zoneKind::settings:
        // Opening by the button drops a scroll position saved earlier, so the settings start at
        // their top.
        settingsView->settingsScrollSaved = false;
        if (onSettings)
            onSettings();
        break;
    case zoneKind::minify:
        if (onStrip)
            onStrip (true);
        break;
    case zoneKind::close:
        if (onClose)
            onClose();
        break;
    case zoneKind::peak:
        ringReadout->clearClipMark();
        break;
    case zoneKind::source:
    {
        const auto choice = n <= 0 ? FaceSource::track : n == 1 ? FaceSource::vadav : FaceSource::preset;
        // A visible change moves the switch at once and passes the choice on in a later turn.
        // pendingPick then holds the switch in showState until the state agrees. The same choice
        // again, or a face that isn't showing, calls straight through.
        if ((int)choice != state.sourceKind && onScreen && isShowing())
        {
            pendingPick = (int)choice;
            pendingPickTime = motion::frameClock().nowMs();
            sourceSwitch.snapTo ((float)n);
            repaint();
            deferSourceChoice (choice);
        }
        else if (onSource)
        {
            onSource (choice);
        }
        break;
    }
    case zoneKind::step:
        if (onSourceStep)
            onSourceStep (n);
        break;
    case zoneKind::rowSwitch:
        if (validRow (n) && onRowSwitch)
            onRowSwitch (rowCopy());
        break;
    case zoneKind::name:
        if (validRow (n))
        {
            // The row is copied before either callback. A row of kind 3 answers a press on its
            // name as if its button had been pressed.
            const auto row = rowCopy();
            if (displayRowKinds[(size_t)n] == 3 && onRowButton)
                onRowButton (row, point);
            else if (onRowName)
                onRowName (row);
        }
        break;
    case zoneKind::button:
        if (validRow (n) && onRowButton)
            onRowButton (rowCopy(), point);
        break;
    case zoneKind::second:
        if (validRow (n) && onRowSecond)
            onRowSecond (rowCopy(), point);
        break;
    case zoneKind::replace:
        if (validRow (n) && onRowSecond)
        {
            auto row = rowCopy();
            // Replace shares the callback of the second button; actionKind 1, set on the copy
            // alone, tells them apart.
            row.actionKind = 1;
            onRowSecond (row, point);
        }
        break;
    case zoneKind::menu:
        if (validRow (n) && onRowMenu)
            onRowMenu (rowCopy(), menuPoint (zone, true));
        break;
    case zoneKind::back:
    {
        // While this is set, switchModeFocus restores the focus remembered for the mode returned
        // to, instead of putting it on the Back button. The old value is put back afterwards in
        // case presses are nested.
        const auto saved = backGuard;
        backGuard = true;
        struct Restore
        {
            bool& flag;
            bool old;
            ~Restore() { flag = old; }
        } restore{backGuard, saved};
        if (page)
        {
            if (onPageBack)
                onPageBack();
        }
        else if (onSettings)
        {
            onSettings();
        }
        break;
    }
    case zoneKind::setting:
        if (n >= 0 && n < (int)settingsView->shownSettingRows.size() && onSettingClicked)
        {
            const auto row = settingsView->shownSettingRows[(size_t)n].setting;
            onSettingClicked (row, point);
        }
        break;
    case zoneKind::look:
        // Index 0 is dark, 1 light and 2 the custom look, which has a callback of its own.
        if (n == 2)
        {
            if (onCustomLook)
                onCustomLook();
        }
        else if (onAppearance)
        {
            onAppearance (n != 0 ? Appearance::light : Appearance::dark);
        }
        break;
    case zoneKind::accent:
    {
        // Read before onAccent, which may lead to other calls. Arriving at accent 6 with the arrow
        // keys selects it without opening the colour picker; a press does both.
        const bool keyboard = firedFromKeyboard;
        if (onAccent)
            onAccent ((FaceAccent)n);
        if (n == 6 && !keyboard && onPickColour)
            onPickColour (ColourTarget::ownAccent, zone.bounds);
        break;
    }
    case zoneKind::expand:
        if (onStrip)
            onStrip (false);
        break;
    case zoneKind::shape:
        if (onWide)
            onWide (!wide);
        break;
    case zoneKind::chain:
        if (onOpenDropdown)
            onOpenDropdown (zone.bounds);
        break;
    case zoneKind::add:
        if (onAddPlugin)
            onAddPlugin (state.presetPlays ? state.presetName : juce::String());
        break;
    case zoneKind::stepButton:
        if (n >= 0 && n < (int)state.steps.size() && onStepButton)
        {
            const auto id = state.steps[(size_t)n].id;
            onStepButton (id, menuPoint (zone, false));
        }
        break;
    case zoneKind::more:
        if (onMore)
            onMore();
        break;
    case zoneKind::notice:
        if (state.noticeShown && onNotice)
        {
            const auto notice = state.notice;
            onNotice (notice);
        }
        else if (!state.noticeShown)
            noticeCard->fireTabNoteButton();
        break;
    case zoneKind::noticeClose:
    case zoneKind::noticeSecond:
        // The close and the second button share this path. They act on the state's notice if one
        // is shown, else on the tab's note.
        if (state.noticeShown)
        {
            const auto notice = state.notice;
            // A notice that can be put away is reported whole; one that can't passes its key to
            // the link callback, if it has one.
            if (notice.canPutAway && onNoticeButton)
                onNoticeButton (notice);
            else if (notice.putAwayKey.isNotEmpty() && onNoticeLink)
                onNoticeLink (notice.putAwayKey);
        }
        else if (const auto* note = noticeCard->shownTabNote();
                 note != nullptr && note->key.isNotEmpty() && onNoticeLink)
        {
            const auto key = note->key;
            onNoticeLink (key);
        }
        break;
    case zoneKind::noticeTitle:
        // In the narrow window the title folds and unfolds the card. In the wide one it puts the
        // notice away and brings it back.
        if (!wide)
        {
            noticeFolded = !noticeFolded;
            noticeCard->noticeScroll = 0.0f;
            noticeFade.snapTo (0.0f);
            startTween (noticeFade, 1.0f);
            requestLayout();
            repaint();
        }
        else if (state.noticeShown)
            noticeCard->setNoticePutAway (!noticeCard->isNoticePutAway());
        break;
    case zoneKind::save:
        if (onSavePreset)
            onSavePreset();
        break;
    case zoneKind::presets:
        if (onPresetsMenu)
            onPresetsMenu (menuPoint (zone, false));
        break;
    case zoneKind::mute:
        if (onMute)
            onMute (!state.muted);
        break;
    case zoneKind::hear:
        if (state.canCompare && onHear)
            onHear (!state.comparing);
        break;
    case zoneKind::addSend:
        if (onAddSend)
            onAddSend (menuPoint (zone, false));
        break;
    case zoneKind::addInput:
        if (onAddInputEffect)
            onAddInputEffect (menuPoint (zone, false));
        break;
    case zoneKind::chooseProject:
        if (onChooseProject)
            onChooseProject();
        break;
    case zoneKind::makePreset:
        if (onMakePreset)
            onMakePreset();
        break;
    case zoneKind::explainer:
        if (n == 0 || n == 1)
        {
            explainersOpen[n] = !explainersOpen[n];
            hintLines->tipLine.clear();
            requestLayout();
            repaint();
        }
        break;
    case zoneKind::background:
        if (onPickColour)
            onPickColour (ColourTarget::background, zone.bounds);
        break;
    case zoneKind::pageExplainer:
        hintLines->tipLine.clear();
        effectPage.toggleExplainer();
        break;
    case zoneKind::walkPrevious:
    case zoneKind::walkNext:
    case zoneKind::walkDot:
    {
        const auto move = zone.kind == zoneKind::walkPrevious ? WalkMove::previous
                          : zone.kind == zoneKind::walkNext   ? WalkMove::next
                                                              : WalkMove::dot;
        // With a page open the controller makes the move, since it has to supply the next page.
        // Without one the walk card does it alone.
        if (page && onWalk)
            onWalk (move, n);
        else if (!page)
            walkCard->walkBy (move, n);
        break;
    }
    case zoneKind::walkAll:
    case zoneKind::walkOne:
        walkCard->setEveryStep (zone.kind == zoneKind::walkAll);
        break;
    case zoneKind::stepPicture:
    {
        // The index holds step and picture in one number, step * 3 + picture. 7 is step 2, picture
        // 1, which is details[0]. Picture 0 is the step's own.
        const auto s = n / 3, p = n % 3;
        if (s >= 0 && s < (int)state.steps.size() && onStepPicture)
        {
            auto step = state.steps[(size_t)s];
            if (p > 0 && (int)step.details.size() >= p)
                step.picture = step.details[(size_t)p - 1].second;
            onStepPicture (step);
        }
        break;
    }
    case zoneKind::stepFolder:
        if (n >= 0 && n < (int)state.steps.size() && onOpenStepFolder)
        {
            const auto folder = state.steps[(size_t)n].folder;
            onOpenStepFolder (folder);
        }
        break;
    case zoneKind::changeProject:
        if (state.projectChoice ? (bool)onChangeProjectAlternate : (bool)onChangeProject)
            (state.projectChoice ? onChangeProjectAlternate : onChangeProject)();
        break;
    case zoneKind::send:
        // A press on the row whose slider is open closes it. There is one index for the open
        // slider, so opening another row closes the one before.
        if (n == openSliderRow)
        {
            openSliderRow = -1;
        }
        else
        {
            openSliderRow = n;
            if (n >= 0)
            {
                sendOpen.snapTo (0.0f);
                startTween (sendOpen, 1.0f);
            }
        }
        requestLayout();
        repaint();
        break;
    case zoneKind::pageUp:
    case zoneKind::pageDown:
        if (onPageStep)
            onPageStep (n);
        break;
    case zoneKind::pageReplace:
        if (onPageReplace)
            onPageReplace (menuPoint (zone, false));
        break;
    case zoneKind::printSetting:
    {
        // onSettings is expected to open the settings before it returns. If they aren't open
        // afterwards there is no row to show, so the case ends.
        if (!settingsOpen && onSettings)
            onSettings();
        if (!settingsOpen)
            break;

        // The print setting flashes where the page shows it.
        settingsView->bringSettingIntoView (15);
        break;
    }
    case zoneKind::tab:
        if (n != listTab)
            changeTab (n);
        break;
    case zoneKind::choosePreset:
        if (onChoosePreset)
            onChoosePreset();
        break;
    case zoneKind::undo:
        if (onUndo)
            onUndo();
        break;
    default:
        break;
    }
}

// A press on a tab. It resets the list as setListTab does, but the notice card keeps its scroll.
void TolvenFace::changeTab (int tab)
{
    listTab = tab;
    listScroll = listScrollTarget = 0.0f;
    rebuildDisplayRows();
    noticeCard->noticeScroll = juce::jmax (0.0f, noticeCard->noticeScroll);
    requestLayout();
    repaint();
}

// Presses Mute as a click on its centre would, so it does nothing when the zone isn't laid out or
// can't be hit there. It returns right after `fire`, which may have rebuilt the list this loop
// walks.
bool TolvenFace::pressMute()
{
    for (const auto& zone : inViewZones)
    {
        if (zone.kind != zoneKind::mute)
            continue;
        const auto centre = zone.bounds.getCentre();
        if (zoneAt (centre) != &zone)
            return false;
        fire (zone, centre.translated (0.0f, -panelHeaderHeight()).roundToInt());
        return true;
    }
    return false;
}

// ---- Geometry --------------------------------------------------------------------------------

std::vector<ZoneRect> TolvenFace::zoneBounds() const
{
    std::vector<ZoneRect> result;
    const auto offset = panelHeaderHeight();
    for (const auto& zone : inViewZones)
        if (zone.kind != zoneKind::resizeEdge)
            result.push_back ({zoneKey (zone), zone.bounds.translated (0.0f, -offset)});
    return result;
}

std::vector<juce::Rectangle<float>> TolvenFace::snapRects() const
{
    std::vector<juce::Rectangle<float>> rects;
    for (const auto& entry : zoneBounds())
        rects.push_back (entry.bounds);
    if (settingsOpen && !panelMode)
        for (const auto& zone : inViewZones)
            if (zone.kind == zoneKind::setting)
                rects.push_back (zone.bounds);
    return rects;
}

float TolvenFace::snapDropdownY (float y, bool upward) const
{
    return snapYToEdges (snapRects(), y, upward, (float)getHeight());
}

bool TolvenFace::yInsideZone (float y) const
{
    return yInsideAny (snapRects(), y);
}

// Tells whether a press at this point may move the window: not on a list row, on the effect page
// as the page itself says, and elsewhere where no control lies. The hear zone counts as free,
// because mouseDrag tells a move from a click there.
bool TolvenFace::isDragArea (juce::Point<int> windowPoint) const
{
    const auto point = windowPoint.toFloat().translated (0.0f, panelHeaderHeight());
    // The list's rows take their own presses.
    if (chainList.isVisible() && chainList.getBounds().toFloat().contains (point))
        return false;
    if (effectPage.isVisible() && effectPage.getBounds().toFloat().contains (point))
        return effectPage.isDragArea (point - effectPage.getPosition().toFloat());
    const auto* zone = zoneAt (point);
    return zone == nullptr || zone->kind == zoneKind::hear;
}

// ---- Focus per mode --------------------------------------------------------------------------

juce::String TolvenFace::modeName() const
{
    // The name is the key under which modeFocus remembers the focus. A page's title is part of it,
    // so different pages remember their own. The order of the checks matters, as the panel and the
    // strip win over settings and page.
    if (panelMode)
        return "chain";
    if (strip)
        return "strip";
    if (settingsOpen)
        return "settings";
    if (page.has_value())
        return "page:" + page->title;
    return "main";
}

// Saves the focus of the mode being left and chooses one for the mode entered. Returning, or going
// to any mode other than settings or a page, restores the remembered zone; otherwise the focus
// goes to Back. The zones must be laid out for the new mode before this is called.
void TolvenFace::switchModeFocus (const juce::String& before, FocusMemo memo)
{
    const auto now = modeName();
    if (now == before)
        return;
    modeFocus[before] = memo;
    const bool toPage = now == "settings" || now.startsWith ("page:");
    const bool restore = backGuard || !toPage;

    effectPage.clearFocus();
    focusKind = 0;
    focusIndex = -1;

    const auto remembered = modeFocus.find (now);
    if (restore && remembered != modeFocus.end() && remembered->second.kind != 0)
    {
        const auto [kind, index] = remembered->second;
        for (const auto& zone : inViewZones)
        {
            // A remembered zone is taken only if it can be hit now. Besides the centre, a point 60
            // px from its left edge is tried, since another zone may lie over the middle.
            const bool hit = zoneAt (zone.bounds.getCentre()) == &zone ||
                             zoneAt ({zone.bounds.getX() + 60.0f, zone.bounds.getCentreY()}) == &zone;
            if ((int)zone.kind == kind && zone.index == index && hit)
            {
                focusKind = kind;
                focusIndex = index;
                break;
            }
        }
        if (focusKind == 0)
            for (const auto& zone : outOfViewZones)
                if ((int)zone.kind == kind && zone.index == index)
                {
                    // setFocusZone may scroll, which rebuilds the list this loop walks. So it gets
                    // a copy, and the loop ends right after.
                    const Zone copy = zone;
                    setFocusZone (&copy);
                    break;
                }
    }
    if (focusKind == 0 && toPage)
        for (const auto& zone : inViewZones)
            if (zone.kind == zoneKind::back)
            {
                focusKind = (int)zone.kind;
                focusIndex = zone.index;
            }

    if (const auto* zone = focusedZone(); zone != nullptr && keyboardFocusShown)
        hintLines->showFocusTip (zone->help);
    if (focusKind != 0)
        askScreenReaderFocus();
    repaint();
}

// ---- Keyboard --------------------------------------------------------------------------------

std::vector<const TolvenFace::Zone*> TolvenFace::focusOrder() const
{
    const auto m = metrics();
    FocusOrderFacts facts;
    facts.order.wideLayout = wide && !panelMode && !strip;
    facts.order.columnX = m.columnX;
    if (settingsOpen)
    {
        facts.order.bandTop = m.headerHeight + 48.0f;
        facts.order.bandBottom = contentHeight();
    }
    else
    {
        facts.order.bandTop = listViewport.getY();
        facts.order.bandBottom = listViewport.getBottom();
    }
    facts.source = state.sourceKind;
    const auto background = ownBackground ? *ownBackground : currentBackground();
    facts.look = background.isCustom ? 2 : background.appearance == Appearance::light ? 1 : 0;
    facts.accent = (int)accent;
    facts.hearOffered = false;
    facts.zoneAt = [this] (juce::Point<float> p) { return zoneAt (p); };
    // The name of a row that shows a note is left out of the focus order.
    facts.dropped = [this] (const Zone& zone)
    {
        if (zone.kind == zoneKind::name && validRow (zone.index))
            return showsNote (shownRows[(size_t)zone.index]);
        return false;
    };
    return ui::focusOrder (inViewZones, outOfViewZones, facts);
}

float TolvenFace::listMaxScroll() const
{
    float total = 0.0f;
    const auto places = rowPlaces (total);
    return alignedMaxScroll (rowStopsOf (places), total - listViewport.getHeight());
}

void TolvenFace::scrollListBy (float delta)
{
    scrollList (delta, false);
}

// Sends the scroll to whatever is showing: the page's child, the settings or the list.
// showIndicator marks scrolling by wheel; steps from the keyboard pass false and leave the
// indicator alone.
void TolvenFace::scrollList (float amount, bool showIndicator)
{
    if (page)
    {
        if (page->showsEffect())
            showIndicator ? effectPage.wheelScroll (amount) : effectPage.scrollBy (amount);
        else
            showIndicator ? chainList.wheelScroll (amount) : chainList.scrollBy (amount);
        return;
    }
    if (settingsOpen && !panelMode)
    {
        if (showIndicator)
            showScrollIndicator();
        settingsView->scrollSettingsBy (amount);
        return;
    }

    const auto most = listMaxScroll();
    if (showIndicator && most > 0.5f)
    {
        indicatorShown = true;
        indicatorTimer.start (300);
        repaint();
    }

    // The raw position keeps what the wheel moved; the list shows the row edge nearest to it.
    float total = 0.0f;
    const auto places = rowPlaces (total);
    // With rows of 40 px and wheel steps of 15, the target goes to 15 and then 30. The list stays
    // at 0 after the first step and jumps to 40 with the second. Without the raw target small
    // steps would be rounded away one by one.
    listScrollTarget = juce::jlimit (0.0f, most, listScrollTarget + amount);
    const auto stop = nearestRowStop (rowStopsOf (places), listScrollTarget, most);
    if (nearlyEqual (stop, listScroll))
        return;
    listScroll = (float)juce::roundToInt (stop);
    requestLayout();
    repaint();
}

// Names what would scroll at this point, or nothing. The notice card is asked first, and takes the
// point only if it has more than half a pixel to scroll. In panel mode the list is the one
// possible answer after that.
juce::String TolvenFace::scrollRegionAt (juce::Point<float> windowPoint) const
{
    if (strip)
        return {};
    const juce::Point<float> p (windowPoint.x, windowPoint.y + panelHeaderHeight());
    const auto stops = noticeCard->noticeScrollStops();
    const auto card = noticeCard->noticeCardArea();
    if (!stops.empty() && stops.back() > 0.5f && !card.isEmpty() && card.contains (p))
        return "notice";
    const auto m = metrics();
    if (panelMode || (!settingsOpen && !page))
    {
        if (state.steps.empty() || panelMode)
            return listViewport.contains (p) ? "list" : juce::String();
        return juce::Rectangle<float> (m.columnX, 50.0f, m.columnWidth, contentHeight() - 50.0f).contains (p)
                   ? "steps"
                   : juce::String();
    }
    const auto bottom =
        settingsOpen ? contentHeight() : (float)(page->showsEffect() ? effectPage.getBottom() : chainList.getBottom());
    if (!juce::Rectangle<float> (m.columnX, 50.0f, m.columnWidth, bottom - 50.0f).contains (p))
        return {};
    return settingsOpen ? "settings" : "page";
}

// ---- Row dragging ---------------------------------------------------------------------------

RowDrag::Places TolvenFace::movablePlaces() const
{
    // One entry per movable row. An entry stays empty while its row has no layout, so a user of
    // the result has to check has_value.
    RowDrag::Places places ((size_t)movableRowCount());
    for (const auto& layout : rowLayouts)
        if (layout.index >= 0 && layout.index < (int)places.size())
            places[(size_t)layout.index] = juce::Range<float> (layout.top, layout.top + layout.height);
    return places;
}

juce::StringArray TolvenFace::movableKeys() const
{
    juce::StringArray keys;
    for (int i = 0; i < movableRowCount(); ++i)
        keys.add (plainRowKey (shownRows[(size_t)i]));
    return keys;
}

float TolvenFace::rowDragOffset (int row) const
{
    return rowDrag.offsetOf (row, movablePlaces(), rowSettle.value);
}

// This only arms the drag. Until updateRowDrag sees the pointer pass the threshold, mouseUp still
// treats the press as a click.
void TolvenFace::beginRowDrag (int row, float y)
{
    endRowDrag();
    rowDrag.begin (row, y, movablePlaces(), movableKeys());
}

// Follows the pointer. Within the threshold nothing happens beyond noting the position; after that
// the row moves along and the others make room for it.
void TolvenFace::updateRowDrag (float y)
{
    rowDrag.currentY = y;
    if (!rowDrag.moved)
    {
        if (std::abs (y - rowDrag.startY) <= RowDrag::threshold)
            return;
        rowDrag.moved = true;
        // Press and hover are forgotten once the row moves, so letting go doesn't count as a press
        // on its name.
        pressKind = 0;
        pressIndex = -1;
        hoverKind = 0;
        hoverIndex = -1;
        hoveredRow = -1;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

    const auto places = movablePlaces();
    const auto at = rowDrag.dropIndex (places, rowSettle.value);
    // Each new target starts the glide again from 0, so the rows that change sides move from where
    // they are shown to their new places.
    if (at != rowDrag.target && rowDrag.moveTarget (at, places, rowSettle.value))
    {
        rowSettle.snapTo (0.0f);
        startTween (rowSettle, 1.0f);
    }
    repaint();
}

// Lets go of the row and reports the move. The drag stays active, marked as dropped, so the row
// keeps its new place until endRowDrag clears it, for instance when a new state brings other rows.
// A drop that changes nothing ends at once without a callback.
void TolvenFace::dropRowDrag()
{
    const auto places = movablePlaces();
    if (!validRow (rowDrag.row) || !rowDrag.drop (places, rowSettle.value))
    {
        endRowDrag();
        return;
    }
    rowSettle.snapTo (0.0f);
    startTween (rowSettle, 1.0f);
    settleTimer.start (1000);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    requestLayout();
    repaint();

    // A copy: the callback may bring a new state and end the drag.
    const auto row = shownRows[(size_t)rowDrag.row];
    const auto target = rowDrag.target;
    if (onRowMoved)
        onRowMoved (row, target);
}

// May be called at any time; without a drag it only stops the timer. The cursor and the zones are
// put right only if the row had really moved.
void TolvenFace::endRowDrag()
{
    settleTimer.stop();
    if (!rowDrag.active())
        return;
    const bool shifted = rowDrag.moved;
    if (shifted)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    rowDrag = {};
    rowSettle.snapTo (1.0f);
    // The zones go back to the rows' own places on the next turn: a caller may still hold one.
    if (shifted)
        unshiftTimer.start (0);
    repaint();
}

// Returns whether something at this point can take a scroll, not whether it moved. A list at its
// end still answers true.
bool TolvenFace::scrollAt (juce::Point<float> windowPoint, float amount)
{
    const auto region = scrollRegionAt (windowPoint);
    if (region == "notice")
        noticeCard->scrollNotice (amount);
    else if (region == "steps")
        walkCard->scrollWalkBy (amount);
    else if (region.isNotEmpty())
        scrollList (amount, true);
    return region.isNotEmpty();
}

// Goes one place on in the focus order and round from one end to the other. Before the focus
// leaves the visible rows, the list is scrolled by 40 px and the order read again, so the next row
// comes before whatever follows the list. The limit of 200 rounds ends the search in any case.
void TolvenFace::moveFocus (bool forward)
{
    for (int round = 0; round < 200; ++round)
    {
        const auto order = focusOrder();
        if (order.empty())
        {
            setFocusZone (nullptr);
            return;
        }
        const auto* current = focusedZone();
        const auto at = std::find (order.begin(), order.end(), current);
        if (current == nullptr || at == order.end())
        {
            setFocusZone (forward ? order.front() : order.back());
            return;
        }
        const auto n = (long)order.size();
        const auto position = (long)(at - order.begin());
        // Going back is done by adding n - 1, so the sum doesn't turn negative: from place 0 of 5
        // it is (0 + 4) % 5 = 4, the last.
        const auto* target = order[(size_t)((position + (forward ? 1 : n - 1)) % n)];
        // Sorts zones into those inside the list (1) and the rest (0). On the settings page
        // everything is 0, so this loop doesn't scroll there.
        const auto classOf = [this] (const Zone& zone)
        {
            if (settingsOpen)
                return 0;
            return listViewport.contains (zone.bounds.getCentre()) ? 1 : 0;
        };
        const int from = classOf (*current);
        if (from == 0 || classOf (*target) == from)
        {
            setFocusZone (target);
            return;
        }
        const bool canScroll = forward ? listScroll < listMaxScroll() - 0.5f : listScroll > 0.5f;
        if (!canScroll)
        {
            setFocusZone (target);
            return;
        }
        scrollListBy (forward ? 40.0f : -40.0f);
    }
}

// Moves the focus, or clears it for null. A zone out of view is scrolled in first; if it still
// isn't in view, its kind and index are remembered anyway, so the focus holds once it appears.
void TolvenFace::setFocusZone (const Zone* zone)
{
    if (zone != nullptr && zone->offView)
    {
        // A scroll lays the zones out again: only the zone's kind and index outlive it.
        const auto kind = zone->kind;
        const auto index = zone->index;
        const auto b = zone->bounds;
        if (settingsOpen && !panelMode)
            settingsView->scrollSettingZoneIntoView (kind, index);
        // Row zones come back in view once the list scrolls to them.
        else if (isRowZoneKind (kind) && !listViewport.isEmpty())
        {
            if (b.getY() < listViewport.getY())
                scrollListBy (b.getY() - listViewport.getY());
            else if (b.getBottom() > listViewport.getBottom())
                scrollListBy (b.getBottom() - listViewport.getBottom());
        }
        const Zone* shown = nullptr;
        for (const auto& z : inViewZones)
            if (z.kind == kind && z.index == index)
                shown = &z;
        if (shown == nullptr)
        {
            focusKind = (int)kind;
            focusIndex = index;
            repaint();
            return;
        }
        zone = shown;
    }

    focusKind = zone != nullptr ? (int)zone->kind : 0;
    focusIndex = zone != nullptr ? zone->index : -1;
    hintLines->showFocusTip (zone != nullptr ? zone->help : juce::String());
    hintLines->tipHeld = hintLines->tipHeld && zone != nullptr;
    // A readout under the keyboard's ring is pointed out: its highlight moves.
    updateAnimation();
    if (zone != nullptr && zone->kind == zoneKind::explainer)
    {
        hintLines->tipLine.clear();
        // Taken out now because requestLayout rebuilds the zones. After it, `zone` may be compared
        // with null but no longer read.
        const auto n = zone->index;
        if (explainerShown (n) && !explainerOpen (n))
        {
            markExplainerOpen (n);
            requestLayout();
        }
    }
    if (zone != nullptr && keyboardFocusShown)
        askScreenReaderFocus();
    repaint();
}

// One keyboard step for a level, reverb or send slider. The new value is shown before the
// callback, which gets `true` because a key step is complete in itself. Returns false for other
// zones, so the caller can use the key in another way.
bool TolvenFace::stepSliderZone (const Zone& zone, int direction, bool fine, bool toEnd)
{
    if (zone.kind == zoneKind::level)
    {
        const int db = steppedLevel (levelDbOfPosition (state.levelPosition), direction, fine, toEnd);
        state.levelPosition = positionOfLevelDb (db);
        state.levelText = wholeDbText (db);
        if (onLevel)
            onLevel (db, true);
    }
    else if (zone.kind == zoneKind::reverb && validRow (zone.index))
    {
        auto& row = shownRows[(size_t)zone.index];
        const int now = (int)std::lround (juce::jlimit (0.0, 1.0, row.level) * 100.0);
        const int percent = steppedPercent (now, direction, fine, toEnd);
        row.level = percent / 100.0;
        // A negative ownSendIndex marks the built-in reverb; any other row is a send, with its own
        // callback and its value in another wording.
        const bool reverb = row.ownSendIndex < 0;
        row.detail = reverb ? reverbValueText (percent) : percentDbText (percent);
        const auto copy = row;
        if (reverb && onReverb)
            onReverb (percent, true);
        else if (!reverb && onSendLevel)
            onSendLevel (copy.ownSendIndex, percent, true);
    }
    else
    {
        return false;
    }
    // Held back while setAccessibleZoneValue takes many steps; it brings the items up to date once
    // at the end.
    if (!holdAccessibleLayout)
        layoutAccessibleZones();
    repaint();
    return true;
}

void TolvenFace::focusEdgeZone (bool last)
{
    const auto order = focusOrder();
    if (!order.empty())
        setFocusZone (last ? order.back() : order.front());
}

// Having no focus, or no zone to focus, counts as standing at the edge.
bool TolvenFace::isFocusAtEdge (bool last) const
{
    const auto* zone = focusedZone();
    const auto order = focusOrder();
    if (zone == nullptr || order.empty())
        return true;
    return (last ? order.back() : order.front()) == zone;
}

void TolvenFace::clearZoneFocus()
{
    focusKind = 0;
    focusIndex = -1;
    repaint();
}

bool TolvenFace::rowOffersMenu (const FaceRow& row, int index) const
{
    return row.look != 0 || row.actionKind != 0 || index < movableRowCount();
}

// Counts from the top and stops at the first row of another sort, so the movable rows are exactly
// 0 to count - 1. Dragging and Alt with the arrow keys rely on that.
int TolvenFace::movableRowCount() const
{
    // The chain tab's plug-in rows, from the top, move; headings, sends and the reverb do not.
    if (effectiveListTab() != 0)
        return 0;
    int count = 0;
    for (size_t i = 0; i < shownRows.size() && i < displayRowKinds.size(); ++i)
    {
        const auto& row = shownRows[i];
        if (displayRowKinds[i] != 0 || row.isReverb || row.ownSendIndex >= 0 || row.inputEffectIndex >= 0)
            break;
        ++count;
    }
    return count;
}

// The two child pages keep a focus of their own, and keyPressed clears the face's when it passes
// into one. False whenever no page is open.
bool TolvenFace::childHoldsFocus() const
{
    if (page.has_value() && effectPage.isVisible() && effectPage.hasZoneFocus())
        return true;
    return page.has_value() && chainList.isVisible() && chainList.focusedRow() >= 0;
}

// Looks from row to row for the same kind of zone, then for the name, then for the switch. For
// each row the list is scrolled by 40 px up to three times before the row is passed over. Returns
// true even if nothing is found, so the arrow key counts as used.
bool TolvenFace::moveRowFocus (const Zone& zone, int direction)
{
    const auto kind = zone.kind;
    int x = zone.index + direction;
    const auto rowCount = (int)shownRows.size();
    const auto findOn = [&] (int row) -> const Zone*
    {
        // The name of a row marked showsOff is skipped, which leaves its switch as the place to
        // land on.
        for (const auto want : {kind, (std::uint32_t)zoneKind::name, (std::uint32_t)zoneKind::rowSwitch})
            for (const auto* list : {&inViewZones, &outOfViewZones})
                for (const auto& z : *list)
                    if (z.kind == want && z.index == row &&
                        !(want == zoneKind::name && validRow (row) && shownRows[(size_t)row].showsOff))
                        return &z;
        return nullptr;
    };
    while (x >= 0 && x < rowCount)
    {
        for (int scrolls = 0; scrolls <= 3; ++scrolls)
        {
            if (const auto* found = findOn (x))
            {
                const Zone copy = *found;
                setFocusZone (&copy);
                return true;
            }
            const bool atEnd = direction > 0 ? listScroll >= listMaxScroll() - 0.5f : listScroll <= 0.5f;
            if (scrolls == 3 || atEnd)
                break;
            scrollListBy (direction > 0 ? 40.0f : -40.0f);
        }
        x += direction;
    }
    return true;
}

// The order of the checks decides who gets a key: a running drag, a child page with focus, Escape,
// Tab, then the keys of the focused zone. Returning false passes the key on to the parent
// component.
bool TolvenFace::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool escape = code == juce::KeyPress::escapeKey;
    const bool tab = code == juce::KeyPress::tabKey;
    // Any key brings back the focus ring, which mouseDown hides.
    keyboardFocusShown = true;

    if (rowDrag.active())
    {
        // Read before endRowDrag clears it. A key ends the drag in any case, but Escape is used up
        // only if the row was moving; otherwise it goes on and leads back.
        const bool wasMoving = rowDrag.moved && !rowDrag.dropped;
        endRowDrag();
        if (escape && wasMoving)
            return true;
    }

    // Escape isn't offered to the child, so it reaches the way back below whatever has the focus.
    if (childHoldsFocus() && !escape)
    {
        auto* child = effectPage.isVisible() && effectPage.hasZoneFocus() ? (juce::Component*)&effectPage
                                                                          : (juce::Component*)&chainList;
        if (child->keyPressed (key))
            return true;
        if (!tab)
            return false;
        effectPage.clearFocus();
        const auto order = focusOrder();
        const Zone* next = nullptr;
        // Tab leaves the child in the order things stand in: backwards to the Back button,
        // forwards to the first walk button or, without a walk, to the first zone.
        if (mods.isShiftDown())
        {
            for (const auto* z : order)
                if (z->kind == zoneKind::back)
                    next = z;
        }
        else
        {
            // The range test relies on walkPrevious, walkNext and walkDot having neighbouring
            // numbers, with no other kind between them.
            for (const auto* z : order)
                if (next == nullptr && z->kind >= zoneKind::walkPrevious && z->kind <= zoneKind::walkDot)
                    next = z;
            if (next == nullptr && !order.empty())
                next = order.front();
        }
        setFocusZone (next);
        return true;
    }

    if (escape)
    {
        // An open explainer is closed first, and it takes a second Escape to leave the page.
        if (page.has_value() && effectPage.isVisible() && effectPage.closeExplainer())
            return true;
        for (const auto& zone : inViewZones)
            if (zone.kind == zoneKind::back)
            {
                const Zone copy = zone;
                fire (copy, copy.bounds.getCentre().translated (0.0f, -panelHeaderHeight()).roundToInt());
                return true;
            }
        return false;
    }

    if (tab)
    {
        const bool back = mods.isShiftDown();
        const auto* zone = focusedZone();
        if (page.has_value() && zone != nullptr)
        {
            // Tab on the Back button enters the child at its start. Shift and Tab on the first
            // walk button, or on the first zone if there is no walk, enters at its end. If the
            // child takes no focus, the normal move follows.
            const auto order = focusOrder();
            bool enters = false;
            if (back)
            {
                const Zone* first = order.empty() ? nullptr : order.front();
                for (const auto* z : order)
                    if (z->kind >= zoneKind::walkPrevious && z->kind <= zoneKind::walkDot)
                    {
                        first = z;
                        break;
                    }
                enters = first == zone;
            }
            else
            {
                enters = zone->kind == zoneKind::back;
            }
            if (enters && effectPage.isVisible())
            {
                back ? effectPage.focusLast() : effectPage.focusFirst();
                if (effectPage.hasZoneFocus())
                {
                    clearZoneFocus();
                    return true;
                }
            }
            else if (enters && chainList.isVisible())
            {
                back ? chainList.focusLast() : chainList.focusFirst();
                if (chainList.focusedRow() >= 0)
                {
                    clearZoneFocus();
                    hintLines->tipLine.clear();
                    return true;
                }
            }
        }
        moveFocus (!back);
        return true;
    }

    const auto* focused = focusedZone();
    if (focused == nullptr)
        return false;
    const Zone zone = *focused;
    const auto centre = zone.bounds.getCentre().translated (0.0f, -panelHeaderHeight()).roundToInt();

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        // Return and Space do nothing on a slider, but count as used.
        if (zone.kind == zoneKind::reverb || zone.kind == zoneKind::level)
            return true;
        fire (zone, centre);
        // The press may have taken the focused control away. Then the focus goes to the first
        // zone, unless a child page has taken it over.
        if (focusedZone() == nullptr && !childHoldsFocus())
            focusEdgeZone (false);
        return true;
    }
    if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
        return stepSliderZone (zone, code == juce::KeyPress::homeKey ? -1 : 1, false, true);

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        const int direction = code == juce::KeyPress::leftKey ? -1 : 1;
        if (stepSliderZone (zone, direction, mods.isShiftDown(), false))
            return true;
        // On the source, look and accent choices left and right go to the neighbour and select it
        // at once.
        if (zone.kind != zoneKind::source && zone.kind != zoneKind::look && zone.kind != zoneKind::accent)
            return false;
        const auto* next = visualNeighbour (inViewZones, zone, direction);
        if (next == nullptr)
            return false;
        const Zone copy = *next;
        // Set for the length of this call alone, so the accent case in `fire` knows that a key led
        // there and doesn't open the colour picker.
        firedFromKeyboard = true;
        fire (copy, copy.bounds.getCentre().translated (0.0f, -panelHeaderHeight()).roundToInt());
        firedFromKeyboard = false;
        // Set from the copy after the call, as the callback may have laid the zones out anew.
        focusKind = (int)copy.kind;
        focusIndex = copy.index;
        hintLines->showFocusTip (copy.help);
        askScreenReaderFocus();
        repaint();
        return true;
    }

    const bool rowKind = zone.kind == zoneKind::rowSwitch || zone.kind == zoneKind::name ||
                         zone.kind == zoneKind::button || zone.kind == zoneKind::second ||
                         zone.kind == zoneKind::menu || zone.kind == zoneKind::replace;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        if (!rowKind && zone.kind != zoneKind::reverb)
            return false;
        const int direction = code == juce::KeyPress::upKey ? -1 : 1;
        const int movable = movableRowCount();
        const int w = zone.index;
        if (mods.isAltDown() && w >= 0 && w < movable)
        {
            const int x = w + direction;
            if (x >= 0 && x < movable && onRowMoved && validRow (w))
            {
                // The focus index is moved before the callback, so the focus is on the same device
                // when the new order arrives. At either end of the movable rows the key is used up
                // without a move.
                focusIndex = x;
                const auto row = shownRows[(size_t)w];
                onRowMoved (row, x);
            }
            return true;
        }
        return moveRowFocus (zone, direction);
    }

    // Shift with F10 and the context menu key both ask for the menu, as is usual on Windows.
    const bool menuKey =
        (code == juce::KeyPress::F10Key && mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown()) ||
        (code == quorlin::platform::WindowHostKeys::contextMenuKeyCode && !mods.isAnyModifierKeyDown());
    if (menuKey)
    {
        if ((rowKind || zone.kind == zoneKind::send) && validRow (zone.index))
        {
            const auto row = shownRows[(size_t)zone.index];
            if (rowOffersMenu (row, zone.index) && onRowMenu)
                (onRowContextMenu ? onRowContextMenu : onRowMenu) (row, centre);
        }
        return true;
    }
    return false;
}

// Works out the ring's place and shape apart from the drawing. Nothing comes back while the
// pointer leads or nothing has the focus. A header button standing in its usual box gets the round
// form; for other zones the area and the style follow from the row layouts and the kind.
std::optional<TolvenFace::FocusRingPlan> TolvenFace::focusRingPlan() const
{
    const auto* zone = focusedZone();
    if (!keyboardFocusShown || zone == nullptr)
        return std::nullopt;
    FocusRingPlan plan;
    const auto slot = headerButtonSlot (zone->kind);
    if (slot >= 0 && zone->bounds == headerButtonBox ((float)modeWidth(), slot))
    {
        plan.area = roundButtonArea (zone->bounds, 12.0f);
        plan.style = 1;
        plan.roundButton = true;
        return plan;
    }
    plan.area = focusRingArea (*zone, rowLayouts).translated (0.0f, -panelHeaderHeight());
    plan.style = focusRingStyle (zone->kind);
    return plan;
}

void TolvenFace::drawFocusRing (juce::Graphics& g)
{
    const auto plan = focusRingPlan();
    if (!plan)
        return;
    layer ("focus");
    ButtonColours ring;
    ring.focusRing = colours.accent;
    if (plan->roundButton)
        drawFocusRingAround (g, plan->area, ring, plan->style);
    else
        ui::drawFocusRing (g, plan->area, ring, plan->style);
}

// ---- Pointer ---------------------------------------------------------------------------------

juce::Point<float> TolvenFace::facePoint (const juce::MouseEvent& e) const
{
    return e.position.translated (0.0f, panelHeaderHeight());
}

// Stricter than zoneAt, since some zones are for the keyboard or for certain moments. The tuner
// doesn't answer the pointer, and the peak does so only while it is lit. While a source pick waits
// for its state the row parts are left out, because the rows still belong to the old source.
const TolvenFace::Zone* TolvenFace::zoneForPointer (juce::Point<float> p) const
{
    const auto* zone = zoneAt (p);
    if (zone == nullptr || strip)
        return zone;
    if (zone->kind == zoneKind::tuner)
        return nullptr;
    // The peak answers only while it is pointed out, glows or shows the clip.
    const bool peakLit = ringReadout->level.pointedBlend >= 0.5f || ringReadout->level.nearClipGlow > 0.0f ||
                         (ringReadout->level.clipMark && ringReadout->level.clipLight > 0.0);
    if (zone->kind == zoneKind::peak && !peakLit)
        return nullptr;
    if (pendingPick >= 0 && !settingsOpen && !page && isRowPartKind (zone->kind))
        return nullptr;
    return zone;
}

void TolvenFace::mouseMove (const juce::MouseEvent& e)
{
    const auto p = facePoint (e);
    ringReadout->updateRingHover (p);
    updateHover (p);
}

void TolvenFace::mouseExit (const juce::MouseEvent&)
{
    ringReadout->updateRingHover ({-1.0f, -1.0f});
    if (hoverKind == 0 && hoverIndex == -1 && hoveredRow == -1)
        return;
    hoverKind = 0;
    hoverIndex = -1;
    hoveredRow = -1;
    // A tip held for the keyboard's focus stays when the pointer leaves.
    if (!(hintLines->tipHeld && keyboardFocusShown))
        hintLines->tipLine.clear();
    repaint();
}

// Finds the pressed zone again by kind and index, as a layout may have come during the press. Null
// means it is gone, and letting go then fires nothing.
const TolvenFace::Zone* TolvenFace::pressedZone() const
{
    for (const auto& zone : inViewZones)
        if ((int)zone.kind == pressKind && zone.index == pressIndex)
            return &zone;
    return nullptr;
}

// Records what was pressed. Most zones act on release in mouseUp; sliders and resize edges act at
// once. Coordinates are turned into layout coordinates first, so the panel works the same way.
void TolvenFace::mouseDown (const juce::MouseEvent& e)
{
    // A press hides the keyboard's ring: the pointer leads now.
    if (keyboardFocusShown)
    {
        keyboardFocusShown = false;
        repaint();
    }
    chainList.clearFocus();
    const auto p = facePoint (e);
    ringReadout->updateRingHover (p);
    // A right click opens the row's menu and is no press: nothing fires on its release.
    if (e.mods.isPopupMenu())
    {
        pressKind = 0;
        pressIndex = -1;
        showRowMenuAt (p);
        return;
    }
    const auto* zone = zoneForPointer (p);
    pressKind = zone != nullptr ? (int)zone->kind : 0;
    pressIndex = zone != nullptr ? zone->index : -1;
    // A fresh gesture wipes whatever an earlier press left behind, so an old grab can't take part
    // in this one.
    gesture = {};
    gesture.point = e.position;
    gesture.sliderPressed = pressKind == (int)zoneKind::level || pressKind == (int)zoneKind::reverb;
    if (zone != nullptr)
        repaint();

    // A press anywhere ends a settling row; one on a movable row's name may drag it.
    if (rowDrag.dropped || zone == nullptr)
        endRowDrag();
    if (zone != nullptr && zone->kind == zoneKind::name && zone->index < movableRowCount() && !settingsOpen && !page)
    {
        const auto found = std::find_if (rowLayouts.begin(), rowLayouts.end(),
                                         [&] (const RowLayout& l) { return l.index == zone->index; });
        if (found != rowLayouts.end() && !found->sliderBox.expanded (6.0f).contains (p))
            beginRowDrag (zone->index, p.y);
    }

    if (pressKind == (int)zoneKind::resizeEdge)
    {
        gesture.resizing = true;
        if (onResize)
            onResize ((ResizeEdge)juce::jlimit (0, 2, pressIndex));
        return;
    }
    if (gesture.sliderPressed && zone != nullptr)
        setSliderValue (*zone, p.x, false);

    // A press on the card's scroll bar drags its scroll.
    const auto stops = noticeCard->noticeScrollStops();
    const auto card = noticeCard->noticeCardArea();
    // The last 12 px at the card's right edge are its scroll bar. A press there cancels the zone
    // press noted before, so no button under it fires on release.
    if (!stops.empty() && stops.back() > 0.5f && !card.isEmpty() && p.x >= card.getRight() - 12.0f &&
        p.x < card.getRight() && p.y >= card.getY() && p.y < card.getBottom())
    {
        gesture.noticeGrabY = p.y;
        gesture.noticeGrabScroll = noticeCard->noticeScroll;
        pressKind = 0;
        pressIndex = -1;
        gesture.sliderPressed = false;
        return;
    }

    // The press keeps its zone for now and only notes where it began. mouseDrag turns it into a
    // scroll and drops the zone once the pointer has gone far enough.
    if (settingsOpen && settingsView->settingsMaxScroll() > 0.0f && p.y > 98.0f && p.y < contentHeight())
    {
        gesture.settingsGrabY = p.y;
        gesture.settingsGrabScroll = settingsView->settingsScroll;
    }
}

// The first case that applies takes the event: resizing, a row drag, moving the window, the card's
// scroll bar, the settings, then a slider. mouseUp ends them in much the same order.
void TolvenFace::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = facePoint (e);
    if (gesture.resizing)
    {
        if (onWindowMoved)
            onWindowMoved();
        return;
    }
    if (rowDrag.active() && !rowDrag.dropped)
    {
        updateRowDrag (p.y);
        return;
    }
    if (pressKind == (int)zoneKind::hear)
    {
        // The status pill serves as a button and as a handle. The window starts to move only
        // beyond windowDragDistance, so a slightly shaky click still counts as a click.
        if (!gesture.windowDragging && gesture.movedBeyond (e.position, PointerPress::windowDragDistance))
        {
            gesture.windowDragging = true;
            if (onWindowDrag)
                onWindowDrag (WindowDrag::begin);
        }
        else if (gesture.windowDragging && onWindowDrag)
            onWindowDrag (WindowDrag::move);
        return;
    }
    if (gesture.noticeGrabY >= 0.0f)
    {
        const auto stops = noticeCard->noticeScrollStops();
        const auto most = stops.empty() ? 0.0f : stops.back();
        const auto travel = noticeThumbTravel (noticeCard->noticeCardArea().getHeight(), most);
        // Turns the way of the thumb into the way of the content: with 200 px to scroll and 100 px
        // of travel, dragging by 10 px scrolls by 20.
        noticeCard->setNoticeScroll ((p.y - gesture.noticeGrabY) * most / travel + gesture.noticeGrabScroll);
        return;
    }
    if (gesture.settingsGrabY >= 0.0f)
    {
        const auto delta = p.y - gesture.settingsGrabY;
        if (gesture.settingsDragged || std::abs (delta) > PointerPress::settingsDragDistance)
        {
            gesture.settingsDragged = true;
            pressKind = 0;
            pressIndex = -1;
            // scrollSettingsBy takes a change, so the wanted position has the present one taken
            // off. Grabbed at a scroll of 100 and dragged up by 30, the page goes to 130, whatever
            // it was in between.
            settingsView->scrollSettingsBy (gesture.settingsGrabScroll - delta - settingsView->settingsScroll);
        }
        return;
    }
    if (gesture.sliderPressed)
        if (const auto* zone = pressedZone())
            setSliderValue (*zone, p.x, false);
}

// Each gesture that became a drag cleans up and returns before the click part at the end, so it
// can't fire a zone as well.
void TolvenFace::mouseUp (const juce::MouseEvent& e)
{
    const auto p = facePoint (e);
    if (gesture.resizing)
    {
        gesture = {};
        pressKind = 0;
        pressIndex = -1;
        repaint();
        if (onResizeEnd)
            onResizeEnd();
        return;
    }
    gesture.settingsGrabY = -1.0f;
    if (rowDrag.active() && !rowDrag.dropped)
    {
        if (rowDrag.moved)
        {
            pressKind = 0;
            pressIndex = -1;
            dropRowDrag();
            return;
        }
        // The row was pressed but not moved. The drag ends and the press goes on as a normal click
        // on the name.
        endRowDrag();
    }

    const bool wasDragging = gesture.windowDragging;
    gesture.windowDragging = false;
    // The distance is checked here too, so a press that ended far from its start isn't taken for a
    // click, even if no drag event came between.
    if (wasDragging ||
        (pressKind == (int)zoneKind::hear && gesture.movedBeyond (e.position, PointerPress::windowDragDistance)))
    {
        pressKind = 0;
        pressIndex = -1;
        if (onWindowDrag)
            onWindowDrag (WindowDrag::end);
        return;
    }
    if (gesture.noticeGrabY >= 0.0f)
    {
        gesture.noticeGrabY = -1.0f;
        noticeCard->setNoticeScroll (noticeCard->noticeScroll);
        return;
    }
    if (gesture.settingsDragged)
    {
        gesture.settingsDragged = false;
        return;
    }

    // Looked up before the press fields are cleared, because pressedZone searches by them.
    const auto* zone = pressedZone();
    const bool slider = gesture.sliderPressed;
    if (pressKind != 0)
        repaint();
    pressKind = 0;
    pressIndex = -1;
    gesture.sliderPressed = false;
    if (zone == nullptr)
        return;
    // A slider reports its last value with `ended` set, wherever the pointer is by now. Another
    // zone fires only if the pointer is let go inside it, so sliding off cancels the press.
    if (slider)
        setSliderValue (*zone, p.x, true);
    else if (zone->bounds.contains (p))
        fire (*zone, e.getPosition());
}

void TolvenFace::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The sign is turned because rolling up gives a positive deltaY but lowers the scroll offset:
    // 0.25 becomes 30 px towards the top.
    const auto amount = -wheel.deltaY * 120.0f;
    const auto p = facePoint (e);
    if (settingsOpen && !panelMode)
    {
        showScrollIndicator();
        settingsView->scrollSettingsBy (amount);
        return;
    }
    const auto card = noticeCard->noticeCardArea();
    const auto stops = noticeCard->noticeScrollStops();
    if (!card.isEmpty() && !stops.empty() && stops.back() > 0.5f && card.contains (p))
    {
        noticeCard->scrollNotice (amount);
        return;
    }
    if (walkCard->walkViewport().contains (p))
    {
        walkCard->scrollWalkBy (amount);
        return;
    }
    if (listViewport.contains (p))
        scrollList (amount, true);
}

// Sets a slider from the pointer's x. `ended` is false for the values passed through during a drag
// and true for the last one, so the controller can tell them apart. Zones that aren't sliders are
// ignored.
void TolvenFace::setSliderValue (const Zone& zone, float x, bool ended)
{
    if (zone.kind == zoneKind::level)
    {
        const auto dB = levelDbAt (zone.bounds, x);
        // Maps -24..12 dB onto 0..1: 0 dB gives 24 / 36, about 0.67.
        state.levelPosition = juce::jlimit (0.0, 1.0, (dB + 24.0) / 36.0);
        state.levelText = wholeDbText (dB);
        repaint();
        if (onLevel)
            onLevel (dB, ended);
        return;
    }
    if (zone.kind != zoneKind::reverb || !validRow (zone.index))
        return;

    // The row shows its new value before the callback, which may refresh the face.
    const auto percent = sliderPercentAt (zone.bounds, x);
    auto& row = shownRows[(size_t)zone.index];
    row.level = percent / 100.0;
    const bool reverb = row.ownSendIndex < 0;
    row.detail = reverb ? reverbValueText (percent) : percentDbText (percent);
    // Read out before the callback, since `row` refers into shownRows and a new state would
    // replace that list.
    const auto send = row.ownSendIndex;
    repaint();
    if (reverb)
    {
        if (onReverb)
            onReverb (percent, ended);
    }
    else if (onSendLevel)
        onSendLevel (send, percent, ended);
}

// ---- Accessibility ---------------------------------------------------------------------------

std::unique_ptr<juce::AccessibilityHandler> TolvenFace::createAccessibilityHandler()
{
    return makeFaceAccessibilityHandler (*this);
}

// ---- Paint -----------------------------------------------------------------------------------

void TolvenFace::layer (const char* name)
{
    // Tells an optional observer which part is being painted, in painting order; without one it
    // does nothing.
    if (paintSpy)
        paintSpy (name);
}

// Paints from back to front: the background, then the panel, the strip or the full window, and the
// outline over their edges. The focus ring isn't drawn here but in paintOverChildren.
void TolvenFace::paint (juce::Graphics& g)
{
    const auto savedGrid = beginPixelGrid (g, *this);
    // The pixel grid is shared by the drawing helpers, so the one set for this face has to be put
    // back on leaving, or other painting would snap to the wrong lines.
    struct RestoreGrid
    {
        PixelGrid saved;
        ~RestoreGrid() { restorePixelGrid (saved); }
    } restoreGrid{savedGrid};

    const auto bounds = getLocalBounds().toFloat();
    if (roundedCorners())
    {
        const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
        const auto radius = side < 12.0f ? 0.0f : side < 36.0f ? 4.0f : 6.0f;
        juce::Path clip;
        clip.addRoundedRectangle (bounds, radius);
        g.reduceClipRegion (clip);
    }

    drawBackground (g);

    if (panelMode)
    {
        juce::Graphics::ScopedSaveState save (g);
        const auto offset = metrics().listTop - 1.0f;
        g.addTransform (juce::AffineTransform::translation (0.0f, -offset));
        // The grid's origin has to move with the transform, or crisp lines would be rounded for
        // the place where they were laid out and not where they land. It is put back once the list
        // is drawn.
        auto& grid = pixelGrid();
        const auto oldOrigin = grid.originY;
        grid.originY -= offset * grid.scale;
        drawListTop (g);
        grid.originY = oldOrigin;
    }
    else if (strip)
        drawStrip (g);
    else
    {
        const auto clip = g.getClipBounds().toFloat();
        const auto k = ringMetrics();
        const auto m = metrics();
        // The ring repaints small areas while it moves, so parts the clip doesn't touch are
        // skipped. In the narrow window the list is drawn each time.
        const bool headerTouched = clip.getY() < 51.0f;
        const bool ringTouched = clip.intersects (k.panel.expanded (1.0f));
        const bool listTouched = !wide || clip.intersects (juce::Rectangle<float> (m.columnX, 50.0f, m.columnWidth,
                                                                                   (float)modeHeight() - 1.0f - 50.0f));
        const bool cover = page.has_value() || settingsOpen;

        if (headerTouched || cover)
            drawHeader (g);

        g.setColour (colours.separator);
        fillCrispHorizontal (g, 1.0f, 49.0f, (float)modeWidth() - 2.0f, 1.0f);
        if (wide)
            fillCrispVertical (g, k.panel.getRight(), 50.0f, k.panel.getHeight(), 1.0f);
        layer ("rule");

        // In the narrow window settings and pages cover the ring's place, so it isn't drawn. The
        // wide window has room for both.
        if (!(cover && !wide) && !walkCard->walkReplacesRing() && (ringTouched || !state.steps.empty()))
            ringReadout->drawRingPanel (g);

        if (cover)
        {
            pageHeaderBar->drawPageHeader (g, page ? page->title : juce::String ("Settings"));
            if (!page)
            {
                settingsView->drawSettingsPage (g);
                layer ("settings");
            }
            ringReadout->drawLevelRow (g);
            hintLines->drawBottomLine (g);
        }
        else if (state.steps.empty())
        {
            if (listTouched)
                drawListTop (g);
            if (ringTouched || !wide)
                ringReadout->drawLevelRow (g);
            hintLines->drawBottomLine (g);
        }
        else
        {
            walkCard->drawWalkSteps (g);
            layer ("walk");
            // The wide window keeps its ring panel beside the walk, and with it the tip line.
            if (wide && !noticeCard->noticeShows())
                hintLines->drawTipLine (g);
        }
    }

    drawOutline (g);
}

// Drawn after the children, so the ring can't be hidden by the list or the effect page. It sets up
// the pixel grid again, as paint has put the old one back by then.
void TolvenFace::paintOverChildren (juce::Graphics& g)
{
    const ScopedPixelGrid grid (g, *this);
    drawFocusRing (g);
}

void TolvenFace::drawBackground (juce::Graphics& g)
{
    g.fillAll (colours.background);
    layer ("background");
}

void TolvenFace::drawHeader (juce::Graphics& g)
{
    layer ("header");
    const auto wordFont = themeFontByWeight (15.0f, 600, 0.04f);
    g.setColour (colours.ink);
    g.setFont (wordFont);
    // The header's middle is y = 25. Adding half the height of the capitals gives the baseline
    // that centres them: capitals of 10 px stand on 30.
    drawTextLine (g, "HALVERIN", 19.0f, 25.0f + capHeight (wordFont) / 2.0f);

    // The status pill, shaded under the pointer where it switches hearing; its dot and word.
    const auto pill = statusPillArea();
    if (state.canCompare)
    {
        ButtonLook look;
        look.bare = true;
        look.hover = hoverAmount (zoneKind::hear);
        look.press = pressAmount (zoneKind::hear);
        if (look.hover > 0.0f || look.press > 0.0f)
            paintButtonState (g, pill, buttonColoursOf (chainListColours (colours)), look);
    }
    const auto dot = juce::Rectangle<float> (pill.getX() + 10.0f, 21.0f, 8.0f, 8.0f);
    const bool on = state.playing;
    // Muted, or the DAW heard in its place: the dot goes hollow in the ink.
    juce::Colour dotColour =
        on ? (state.muted || state.comparing ? colours.ink : colours.accent) : colours.textSecondary;
    // With nothing playing, a notice sets the colour: ids 0 and 48 show as danger, 58 stays
    // neutral and the others are warnings. A neutral notice also leaves the dot hollow.
    if (!on && state.noticeShown)
        dotColour = state.notice.id == 0 || state.notice.id == 48 ? colours.danger
                    : state.notice.id == 58                       ? colours.textSecondary
                                                                  : colours.warning;
    const bool filled = (on && !state.muted && !state.comparing) || (!on && state.noticeShown && state.notice.id != 58);
    g.setColour (dotColour);
    if (filled)
        fillCrispRect (g, dot);
    else
        strokeCrispRect (g, dot, 1.5f, false);

    if (state.statusWord.isNotEmpty())
    {
        const auto statusFont = faceFont (12.0f, 600);
        g.setFont (statusFont);
        drawTextLine (g, state.statusWord, dot.getRight() + 6.0f, 25.0f + capHeight (statusFont) / 2.0f);
    }

    // The four buttons.
    const auto buttons = buttonColoursOf (chainListColours (colours));
    const auto width = (float)modeWidth();
    // The order ties kind, box and icon together: the loop's index picks all three, so a new order
    // has to be made in the switch below as well.
    const std::uint32_t kinds[] = {zoneKind::settings, zoneKind::shape, zoneKind::minify, zoneKind::close};
    for (int i = 0; i < 4; ++i)
    {
        const auto box = juce::Rectangle<float> (width - 49.0f - (float)(3 - i) * 34.0f, 10.0f, 30.0f, 30.0f);
        ButtonLook look;
        look.bare = true;
        look.hover = hoverKind == (int)kinds[i] ? 1.0f : 0.0f;
        look.press = look.hover > 0.0f && pressKind == (int)kinds[i] ? 1.0f : 0.0f;
        look.on = kinds[i] == zoneKind::settings && settingsOpen;
        const auto ink = paintButtonState (g, roundButtonArea (box, 12.0f), buttons, look);
        switch (i)
        {
        case 0:
            drawSettingsIcon (g, box, ink);
            break;
        case 1:
            wide ? drawWideIcon (g, box, ink) : drawNarrowIcon (g, box, ink);
            break;
        case 2:
            drawMinifyIcon (g, box, ink);
            break;
        default:
            drawCloseIcon (g, box, ink);
            break;
        }
    }
}

// Either 0 or 1, without a fade. It looks at index 0 alone, so it suits controls that exist once,
// not the parts of rows.
float TolvenFace::hoverAmount (std::uint32_t kind) const noexcept
{
    return hoverKind == (int)kind && hoverIndex == 0 ? 1.0f : 0.0f;
}

// The pressed look needs the pointer to be over the control still. Sliding off shows that letting
// go will do nothing.
float TolvenFace::pressAmount (std::uint32_t kind) const noexcept
{
    return pressKind == (int)kind && pressIndex == 0 && hoverAmount (kind) > 0.0f ? 1.0f : 0.0f;
}

// Collects what the strip shows in a plain StripLook and lets the free drawStrip paint it. The
// ring goes first, and the two button icons are added on top at the end.
void TolvenFace::drawStrip (juce::Graphics& g)
{
    layer ("strip");
    ringReadout->drawRing (g, {11.0f, 8.0f, 34.0f, 34.0f}, 0.05f);

    StripLook look;
    look.base = stripBase();
    look.live = state.playing && !state.muted;
    look.clipShown = ringReadout->level.clipMark && ringReadout->level.clipLight > 0.0;
    look.greyOut = ringReadout->level.levelBlend;
    look.expandHover = hoverAmount (zoneKind::expand);
    look.dropdownOpen = dropdownOpen;
    look.chainHover = hoverAmount (zoneKind::chain);
    look.chainPress = pressAmount (zoneKind::chain);
    look.plugInCount = state.onRowCount;
    look.muted = state.muted;
    look.noTrack = showsNoTrack (state);
    look.muteHover = hoverAmount (zoneKind::mute);
    look.mutePress = pressAmount (zoneKind::mute);
    look.position = (float)state.levelPosition;
    look.tunerShown = stripTunerShown();
    look.note = noteNameText (ringReadout->level.tuner.text);
    look.cents = ringReadout->level.shownCents;
    look.needle = ringReadout->level.needle;
    look.figure = state.figure;
    look.unit = state.figureUnit;
    look.delayHigh = state.delayHigh;
    look.monitoring = state.playing;
    look.status = state.statusWord;
    look.sourceName = state.sourceName.isNotEmpty() ? state.sourceName : state.trackWord;
    ui::drawStrip (g, look, colours);

    // The icons of the chain and expand buttons.
    const auto b = look.base;
    const auto content = dropdownOpen ? colours.background : colours.ink;
    drawListIcon (g, {b + 391.0f, 20.0f, 12.0f, 12.0f}, content);
    // b + 459 is the left edge of the expand zone in layoutStrip. The 12 px icon stands 9 px
    // inside that 30 px button.
    const auto x = b + 459.0f + 9.0f;
    juce::Path corners;
    corners.startNewSubPath (x + 6.5f, 20.0f);
    corners.lineTo (x + 11.0f, 20.0f);
    corners.lineTo (x + 11.0f, 24.5f);
    corners.startNewSubPath (x + 5.5f, 30.0f);
    corners.lineTo (x + 1.0f, 30.0f);
    corners.lineTo (x + 1.0f, 25.5f);
    g.setColour (colours.ink);
    g.strokePath (corners, juce::PathStrokeType (1.4f));
}

// Maps -48..0 dB onto a bar of 0 to 132 px and stops at both ends: -24 dB gives 66, and anything
// above 0 the full height.
int TolvenFace::meterHeight (float levelDb)
{
    return juce::roundToInt (juce::jlimit (0.0f, 1.0f, (levelDb + 48.0f) / 48.0f) * 132.0f);
}

// Shrinks the 60 px font for figures wider than "8.8", so that they take up about the same width.
// A figure 1.5 times as wide gets size 40. Sizes are rounded down to half steps, so the text stays
// within the width.
juce::Font TolvenFace::readoutFont (const juce::String& figure)
{
    auto font = numberFont (60.0f, 500, -0.025f);
    const auto reference = textWidth (font, "8.8");
    const auto width = textWidth (font, figure);
    if (width > reference && width > 0.0f)
        font = numberFont (std::floor (60.0f * reference / width * 2.0f) / 2.0f, 500, -0.025f);
    return font;
}

// Paints the layouts made by layoutTabs in layers: the band and its bottom line, the fills, the
// gaps, the frame of the selected tab and the words. Without a track no tab counts as selected and
// the labels are dimmed.
void TolvenFace::drawTabs (juce::Graphics& g)
{
    if (tabLayouts.empty())
        return;

    const auto m = metrics();
    constexpr float band = 46.0f;
    g.setColour (colours.lineFaint);
    fillCrispRect (g, {m.columnX, m.listTop, m.columnWidth, band});
    g.setColour (colours.separator);
    fillCrispHorizontal (g, m.columnX, m.listTop + band, m.columnWidth, 1.0f);

    const bool followed = !showsNoTrack (state);
    const auto tab = effectiveListTab();
    const auto selectedAt = [&] (size_t i) { return followed && tabLayouts[i].id == tab; };
    const auto hoveredAt = [&] (size_t i) { return hoverKind == (int)zoneKind::tab && hoverIndex == tabLayouts[i].id; };

    // The selected tab opens onto the list: its fill covers the band's bottom line.
    for (size_t i = 0; i < tabLayouts.size(); ++i)
    {
        const auto& bounds = tabLayouts[i].bounds;
        if (selectedAt (i))
        {
            g.setColour (colours.background);
            fillCrispRect (g, {bounds.getX(), m.listTop, bounds.getWidth(), band + 1.0f});
        }
        else if (hoveredAt (i))
        {
            g.setColour (colours.surface);
            fillCrispRect (g, bounds);
        }
    }
    // Cuts the unselected tabs apart with a line in the background's colour. The gap after the
    // selected tab is left out, since that tab draws its own edge next.
    g.setColour (colours.background);
    for (size_t i = 1; i < tabLayouts.size(); ++i)
        if (!selectedAt (i - 1))
            fillCrispVertical (g, tabLayouts[i].bounds.getX(), m.listTop, band, 1.0f);
    for (size_t i = 0; i < tabLayouts.size(); ++i)
    {
        if (!selectedAt (i))
            continue;
        const auto& bounds = tabLayouts[i].bounds;
        g.setColour (colours.separator);
        if (i > 0)
            fillCrispVertical (g, bounds.getX(), m.listTop, band + 1.0f, 1.0f);
        if (i + 1 < tabLayouts.size())
            fillCrispVertical (g, bounds.getRight() - 1.0f, m.listTop, band + 1.0f, 1.0f);
        g.setColour (colours.ink);
        fillCrispHorizontal (g, bounds.getX(), m.listTop, bounds.getWidth(), 2.0f);
    }

    const auto font = faceFont (16.0f, 600);
    const auto countFont = faceFont (12.0f, 400);
    const auto baseline = m.listTop + 23.0f + capHeight (font) / 2.0f;
    for (size_t i = 0; i < tabLayouts.size(); ++i)
    {
        const auto& layout = tabLayouts[i];
        g.setColour (!followed                         ? colours.textSecondary
                     : selectedAt (i) || hoveredAt (i) ? colours.ink
                                                       : colours.textStrong);
        g.setFont (font);
        drawTextOptical (g, layout.label, layout.labelX, baseline);
        if (layout.count.isNotEmpty())
        {
            g.setFont (countFont);
            g.setColour (colours.textSecondary);
            drawTextLine (g, layout.count, layout.countX, baseline);
        }
    }
}

// Takes the segments from the laid-out zones, so what is drawn is what a click reaches. Without
// all three, for instance on another tab, there is nothing to draw.
void TolvenFace::drawSourceSwitch (juce::Graphics& g)
{
    std::vector<juce::Rectangle<float>> segments;
    for (const auto& zone : inViewZones)
        if (zone.kind == zoneKind::source)
            segments.push_back (zone.bounds);
    if (segments.size() != 3)
        return;

    const auto m = metrics();
    const juce::Rectangle<float> box (m.textLeft, m.listTop + m.tabBand + 14.0f, m.textRight - m.textLeft, 40.0f);
    // The sliding position in segments: 0 is the first, 2 the last, and 0.5 halfway between the
    // first two.
    const auto at = juce::jlimit (0.0f, 2.0f, sourceSwitch.value);
    {
        juce::Graphics::ScopedSaveState save (g);
        clipToCrispRect (g, box);

        for (int i = 0; i < 3; ++i)
            if (hoverKind == (int)zoneKind::source && hoverIndex == i && i != state.sourceKind)
            {
                // The zones begin 1 px inside the frame, so the shading of the outer segments is
                // stretched to the frame's edge; otherwise a thin gap would show.
                const auto left = i == 0 ? box.getX() : segments[(size_t)i].getX();
                const auto right = i == 2 ? box.getRight() : segments[(size_t)i].getRight();
                g.setColour (colours.surface);
                fillCrispRect (g, {left, box.getY(), right - left, box.getHeight()});
            }

        // The selection slides between two segments; at either end it meets the frame.
        const auto low = (int)std::floor (at);
        // Limited to 2, so at the last segment both ends are the same one and no index runs past
        // the list.
        const auto high = juce::jmin (2, low + 1);
        const auto t = at - (float)low;
        const auto& a = segments[(size_t)low];
        const auto& b = segments[(size_t)high];
        auto left = (float)juce::roundToInt (a.getX() + (b.getX() - a.getX()) * t);
        auto right = left + (float)juce::roundToInt (a.getWidth() + (b.getWidth() - a.getWidth()) * t);
        if (std::abs (left - box.getX()) <= 1.5f)
            left = box.getX();
        if (std::abs (right - box.getRight()) <= 1.5f)
            right = box.getRight();
        g.setColour (colours.ink);
        fillCrispRect (g, {left, box.getY(), right - left, box.getHeight()});

        g.setColour (colours.lineStrong);
        fillCrispVertical (g, segments[1].getX(), box.getY(), box.getHeight(), 1.0f);
        fillCrispVertical (g, segments[2].getX(), box.getY(), box.getHeight(), 1.0f);
        fillFrame (g, box, 1.0f);
    }

    static const char* const names[] = {"Track", "Vadav", "Preset"};
    g.setFont (faceFont (16.0f, 600));
    for (size_t i = 0; i < 3; ++i)
    {
        // A label turns to the background's colour as the selection comes under it.
        const auto under = juce::jmax (0.0f, 1.0f - std::abs (at - (float)i));
        // At position 1.25 the middle label is three quarters turned and the last one a quarter,
        // so the words stay readable while the selection passes.
        g.setColour (colours.textStrong.interpolatedWith (colours.background, under));
        drawTextInkCentred (g, names[i], segments[i]);
    }
}

// Paints the tabs, the source switch, the lead lines and the rows. The panel uses the same code as
// the full window and shifts it with a transform, so it works in layout coordinates here.
void TolvenFace::drawListTop (juce::Graphics& g)
{
    layer ("listTop");

    drawTabs (g);
    drawSourceSwitch (g);

    drawPresetStepper (g);

    drawWhyBlock (g);

    // The project line under the switch, while no source pick waits.
    if (pendingPick < 0)
        drawProjectLine (g, colours, projectLaid);

    // The input tab's print setting line.
    for (const auto& zone : inViewZones)
        if (zone.kind == zoneKind::printSetting && zone.index == -1)
        {
            const auto m = metrics();
            const auto font = faceFont (14.0f, 400);
            const bool hovered = hoverKind == (int)zoneKind::printSetting && hoverIndex == -1;
            g.setFont (font);
            g.setColour (hovered ? colours.ink : colours.textSecondary);
            const juce::Rectangle<float> box (m.textLeft, zone.bounds.getY(), m.textRight - m.textLeft, 32.0f);
            g.drawText (zone.help, box, juce::Justification::centredLeft, true);
        }

    drawList (g);
}

void TolvenFace::drawPresetStepper (juce::Graphics& g)
{
    // Drawn where the layout put its three zones, so what shows is what a click reaches.
    const Zone *before = nullptr, *name = nullptr, *next = nullptr;
    for (const auto& zone : inViewZones)
    {
        // The two arrows share a kind; a negative index is the one before, the other the next.
        if (zone.kind == zoneKind::step)
            (zone.index < 0 ? before : next) = &zone;
        else if (zone.kind == zoneKind::presets)
            name = &zone;
    }
    if (before == nullptr || name == nullptr || next == nullptr)
        return;

    const auto box = before->bounds.getUnion (next->bounds);
    for (const auto* part : {before, name, next})
        if (hoverKind == (int)part->kind && hoverIndex == part->index)
        {
            g.setColour (colours.surface);
            fillCrispRect (g, part->bounds.getIntersection (box));
        }

    g.setColour (colours.lineStrong);
    fillCrispVertical (g, name->bounds.getX(), box.getY(), box.getHeight(), 1.0f);
    fillCrispVertical (g, next->bounds.getX(), box.getY(), box.getHeight(), 1.0f);
    fillFrame (g, box, 1.0f);

    drawChevronLeft (g, before->bounds, colours.ink);
    drawChevronRight (g, next->bounds, colours.ink);

    g.setColour (colours.ink);
    g.setFont (faceFont (16.0f, 600));
    // The chosen preset stands in while its chain is still loading.
    const auto shown = state.presetName.isNotEmpty() ? state.presetName : state.sourceItem;
    drawTextInBox (g, shown, name->bounds.reduced (6.0f, 0.0f), juce::Justification::centred);
}

void TolvenFace::drawList (juce::Graphics& g)
{
    if (listViewport.isEmpty())
        return;

    const auto m = metrics();
    const auto most = listMaxScroll();
    const auto top = listViewport.getY(), v = listViewport.getHeight();
    if (most > 0.5f)
    {
        const auto thumb = scrollThumb (v, most, listScroll, top);
        g.setColour (colours.lineStrong);
        fillCrispRect (g, {m.textRight + 9.0f, thumb.getStart(), 3.0f, thumb.getLength()});
    }

    // At rest only whole rows show; while the indicator shows, the cut ones too.
    const juce::Range<float> track (top, juce::jmax (top + v + 1.0f, top));
    const auto band =
        indicatorShown ? track : scrollIndicatorBand (track, listIndicatorRanges (rowLayouts), most > 0.5f);
    const auto shown = band.getIntersectionWith (track).expanded (most > 0.5f && !indicatorShown ? 5.0f : 0.0f);

    juce::Graphics::ScopedSaveState save (g);
    // The clip is held to the viewport plus 1 px, the pixel in which the last row draws its
    // closing line.
    g.reduceClipRegion (juce::Rectangle<float> (m.columnX, shown.getStart(), m.columnWidth, shown.getLength())
                            .getIntersection (juce::Rectangle<float> (m.columnX, top, m.columnWidth, v + 1.0f))
                            .getSmallestIntegerContainer());
    if (rowDrag.active())
    {
        drawDraggedRows (g);
        return;
    }
    for (const auto& layout : rowLayouts)
        drawListRow (g, layout);
}

// The dragged row is only noted in the first pass and drawn last, so it lies over its neighbours.
// The others are shifted by the offset the drag gives them.
void TolvenFace::drawDraggedRows (juce::Graphics& g)
{
    const auto places = movablePlaces();
    const auto m = metrics();
    const RowLayout* dragged = nullptr;
    for (const auto& layout : rowLayouts)
    {
        if (layout.index == rowDrag.row)
        {
            dragged = &layout;
            continue;
        }
        juce::Graphics::ScopedSaveState shifted (g);
        g.addTransform (
            juce::AffineTransform::translation (0.0f, rowDrag.offsetOf (layout.index, places, rowSettle.value)));
        drawListRow (g, layout);
    }

    if (dragged != nullptr)
    {
        // The dragged row lifts off the list: its band cleared, its card pressed and framed.
        juce::Graphics::ScopedSaveState shifted (g);
        g.addTransform (
            juce::AffineTransform::translation (0.0f, rowDrag.offsetOf (rowDrag.row, places, rowSettle.value)));
        g.setColour (colours.background);
        fillCrispRect (g, {m.columnX, dragged->top + 1.0f, m.columnWidth, dragged->height - 1.0f});
        if (!dragged->rowBox.isEmpty())
        {
            g.setColour (colours.surfacePressed);
            fillCrispRect (g, dragged->rowBox);
            g.setColour (colours.lineStrong);
            strokeCrispRect (g, dragged->rowBox, 1.0f, false);
        }
        drawListRow (g, *dragged);
    }

    // Where the row would land, while it moves.
    const auto at = rowDrag.dropIndex (places, rowSettle.value);
    // The landing mark shows only where letting go would change something: the row has moved,
    // isn't dropped yet, and the target is another row whose place is known.
    if (rowDrag.moved && !rowDrag.dropped && at != rowDrag.row && at >= 0 && at < (int)places.size() &&
        places[(size_t)at].has_value())
    {
        const auto y = places[(size_t)at]->getStart() + rowDrag.offsetOf (at, places, rowSettle.value);
        g.setColour (colours.ink);
        fillCrispRect (g, {m.textLeft, (float)juce::roundToInt (y - 1.0f), m.textRight - m.textLeft, 2.0f});
    }
}

// Draws one row from its layout, with the shading first, then what its kind calls for, and the
// dividing lines last. A layout older than the rows is skipped by the index check.
void TolvenFace::drawListRow (juce::Graphics& g, const RowLayout& layout)
{
    if (!validRow (layout.index))
        return;
    const auto& row = shownRows[(size_t)layout.index];
    const auto m = metrics();

    // The hovered row's band fades in; a pressed one is full, an open slider's row keeps it.
    const bool hovered = layout.kind != 5 && layout.index == hoveredRow;
    const bool sliderOpen = layout.kind == 0 && layout.index == openSliderRow;
    if (!layout.rowBox.isEmpty() && (hovered || sliderOpen) && layout.kind != 1 && layout.kind != 2 && layout.kind != 3)
    {
        const bool pressed = pressKind != 0 && pressIndex == layout.index;
        const auto alpha = pressed || !hovered ? 1.0f : juce::jlimit (0.0f, 1.0f, hoverFade.value);
        g.setColour ((pressed ? colours.surfacePressed : colours.surface).withMultipliedAlpha (alpha));
        fillCrispRect (g, layout.rowBox);
    }

    if (layout.kind == 0)
    {
        // Only a row that has a switch and is off is dimmed. A row that shows a note keeps the
        // full ink.
        const bool dim = row.hasSwitch && !row.on && !showsNote (row);
        const auto font = faceFont (16.0f, 500);
        g.setFont (font);
        g.setColour (dim ? colours.textTertiary : colours.ink);
        drawTextLine (g, elideMiddle (layout.nameText, font, layout.nameBox.getWidth()), layout.nameBox.getX(),
                      layout.nameBox.getCentreY() + capHeight (font) / 2.0f);

        const auto small = faceFont (14.0f, 400);
        const auto baseline = layout.nameBox.getCentreY() + capHeight (small) / 2.0f;
        const auto wordsRight = m.textRight - 22.0f;
        g.setFont (small);
        // A left-out or switched-off row reads its own words; only a failed load is a warning.
        const bool failed = row.detail == texts().didNotLoad;
        if (failed || row.warn)
        {
            // A device that failed says so in the warning colour where its status stands.
            g.setColour (colours.warning);
            const auto& words = row.detail;
            drawTextRightAligned (g, words, wordsRight, baseline, textWidth (small, words));
        }
        else if (layout.valueText.isNotEmpty())
        {
            g.setColour (colours.textSecondary);
            drawTextRightAligned (g, layout.valueText, layout.valueBox.getRight(), baseline,
                                  textWidth (small, layout.valueText));
        }

        if (layout.detailText.isNotEmpty())
        {
            g.setColour (colours.textTertiary);
            drawTextLine (g, layout.detailText, layout.detailBox.getX(), baseline);
        }

        if (row.hasSwitch)
        {
            // Has to be built exactly as in setFadeTargets; with a different key fadeValue would
            // return 0 and draw the switch as off.
            const auto key = juce::String (effectiveListTab()) + ":" + juce::String (layout.index) + ":" + row.name;
            drawSwitch (g, layout.switchBox, buttonColoursOf (chainListColours (colours)), fadeValue (key),
                        hoverKind == (int)zoneKind::rowSwitch && hoverIndex == layout.index, false);
        }
    }
    else if (layout.kind == 4)
    {
        const auto ink = colours.ink;
        g.setColour (colours.lineStrong);
        drawRoundedFrame (g, layout.switchBox, 12.0f, 1.0f, true);
        drawPlusIcon (g, layout.switchBox, ink);
        if (layout.nameText.isNotEmpty())
        {
            const auto font = faceFont (14.0f, 400);
            g.setFont (font);
            g.setColour (ink);
            drawTextLine (g, layout.nameText, layout.nameBox.getX(),
                          layout.nameBox.getCentreY() + capHeight (font) / 2.0f);
        }
        if (!layout.buttonBox.isEmpty())
        {
            // The same choice layoutListRows makes for the zone, so hover and press are matched
            // with the right kind.
            const auto kind = (int)(state.saveToPreset ? zoneKind::save : zoneKind::makePreset);
            ButtonLook look;
            look.hover = hoverKind == kind && hoverIndex == layout.index ? 1.0f : 0.0f;
            look.press = look.hover > 0.0f && pressKind == kind && pressIndex == layout.index ? 1.0f : 0.0f;
            const auto labelInk =
                paintButtonState (g, layout.buttonBox, buttonColoursOf (chainListColours (colours)), look);
            g.setColour (labelInk);
            g.setFont (faceFont (14.0f, 600));
            drawTextInkCentred (g, texts().saveAsPreset, layout.buttonBox);
        }
    }
    else if (layout.kind == 5)
    {
        const auto font = faceFont (14.0f, 400);
        g.setFont (font);
        g.setColour (colours.textSecondary);
        g.drawFittedText (layout.nameText, layout.nameBox.toNearestInt(), juce::Justification::centredLeft, 2);
    }
    else
    {
        const auto font = faceFont (12.0f, 600);
        g.setFont (font);
        g.setColour (colours.textSecondary);
        drawTextLine (g, layout.nameText, layout.nameBox.getX(), layout.nameBox.getCentreY() + capHeight (font) / 2.0f);
    }

    if (layout.plain)
    {
        g.setColour (colours.separator);
        // A row draws the line at its top, which also closes the row above. The last row has none
        // below it, so it draws its lower line too.
        if (layout.last)
            fillCrispHorizontal (g, m.textLeft, layout.top + layout.height - 1.0f, m.textRight - m.textLeft, 1.0f);
        fillCrispHorizontal (g, m.textLeft, layout.top, m.textRight - m.textLeft, 1.0f);
    }
}

void TolvenFace::drawOutline (juce::Graphics& g)
{
    g.setColour (colours.control);
    const auto bounds = getLocalBounds().toFloat();
    if (roundedCorners())
        drawRoundedFrame (g, bounds, -2.0f, 1.0f, true);
    else
    {
        // Four whole-pixel sides: the shared frame fill keeps a hair inside its far edges, which
        // shows on the window's own edge.
        const auto w = getWidth(), h = getHeight();
        g.fillRect (0, 0, w, 1);
        g.fillRect (0, h - 1, w, 1);
        g.fillRect (0, 1, 1, h - 2);
        g.fillRect (w - 1, 1, 1, h - 2);
    }
    layer ("outline");
}

// From here on the face passes calls to its helper objects and adds nothing of its own. With the
// return type after the name, the class's own types can be written without the class in front.
auto TolvenFace::noticeLayout() const -> NoticeLayout
{
    return noticeCard->noticeLayout();
}

auto TolvenFace::clipNoticeShown() const -> bool
{
    return noticeCard->clipNoticeShown();
}

auto TolvenFace::noticeShows() const -> bool
{
    return noticeCard->noticeShows();
}

auto TolvenFace::noticeRoom (const NoticeLayout& layout) const -> float
{
    return noticeCard->noticeRoom (layout);
}

auto TolvenFace::noticeCardArea() const -> juce::Rectangle<float>
{
    return noticeCard->noticeCardArea();
}

auto TolvenFace::noticeContentTop() const -> float
{
    return noticeCard->noticeContentTop();
}

auto TolvenFace::noticeScrollStops() const -> std::vector<float>
{
    return noticeCard->noticeScrollStops();
}

auto TolvenFace::noticeScrollPosition() const noexcept -> float
{
    return noticeCard->noticeScrollPosition();
}

auto TolvenFace::isNoticePutAway() const -> bool
{
    return noticeCard->isNoticePutAway();
}

// Switches between away and shown by the value given; the wide window's title press in `fire`
// passes the opposite of the present state.
auto TolvenFace::setNoticePutAway (bool away) -> void
{
    return noticeCard->setNoticePutAway (away);
}

auto TolvenFace::putAwayList() const noexcept -> const PutAwayNotices&
{
    return noticeCard->putAwayList();
}

// Takes a setting's type and not its place among the rows shown; `fire` passes 15 for the print
// setting.
auto TolvenFace::bringSettingIntoView (int type) -> bool
{
    return settingsView->bringSettingIntoView (type);
}

auto TolvenFace::highlightedSetting() const -> int
{
    return settingsView->highlightedSetting();
}

auto TolvenFace::settingHighlight() const -> float
{
    return settingsView->settingHighlight();
}

auto TolvenFace::settingRowArea (int index) const -> juce::Rectangle<float>
{
    return settingsView->settingRowArea (index);
}

auto TolvenFace::settingsMaxScroll() const -> float
{
    return settingsView->settingsMaxScroll();
}

// Takes a change and not a position, so a caller that knows the position it wants has to take the
// present scroll off first, as mouseDrag does.
auto TolvenFace::scrollSettingsBy (float delta) -> void
{
    return settingsView->scrollSettingsBy (delta);
}

auto TolvenFace::settingsScrollPosition() const noexcept -> float
{
    return settingsView->settingsScrollPosition();
}

auto TolvenFace::colourRowArea (bool accent) const -> juce::Rectangle<float>
{
    return settingsView->colourRowArea (accent);
}

auto TolvenFace::colourHelpText (bool accent) const -> juce::String
{
    return settingsView->colourHelpText (accent);
}

auto TolvenFace::settingsLayout() const -> const SettingsLayout&
{
    return settingsView->settingsLayout();
}

auto TolvenFace::shownSettings() const noexcept -> const std::vector<FaceSettingRow>&
{
    return settingsView->shownSettings();
}

auto TolvenFace::flashedSetting() const noexcept -> int
{
    return settingsView->flashedSetting();
}

auto TolvenFace::settingFlashTime() const noexcept -> double
{
    return settingsView->settingFlashTime();
}

// Sets the card's scroll to a position, while scrollNotice below moves it by an amount.
auto TolvenFace::setNoticeScroll (float value) -> void
{
    return noticeCard->setNoticeScroll (value);
}

auto TolvenFace::scrollNotice (float amount) -> void
{
    return noticeCard->scrollNotice (amount);
}

auto TolvenFace::setTuner (const TunerReading& reading) -> void
{
    return ringReadout->setTuner (reading);
}

// The same step a press on the peak readout takes in `fire`.
auto TolvenFace::clearClipMark() -> void
{
    return ringReadout->clearClipMark();
}

auto TolvenFace::ringPanelShows() const -> bool
{
    return ringReadout->ringPanelShows();
}

auto TolvenFace::tunerShows() const -> bool
{
    return ringReadout->tunerShows();
}

auto TolvenFace::pointedReadout() const -> int
{
    return ringReadout->pointedReadout();
}

auto TolvenFace::levelWords() const -> juce::String
{
    return ringReadout->levelWords();
}

// Expects layout coordinates. A point outside the face, such as the {-1, -1} that mouseExit
// passes, stands for no pointer.
auto TolvenFace::updateRingHover (juce::Point<float> point) -> void
{
    return ringReadout->updateRingHover (point);
}

auto TolvenFace::ringPanelHovered() const noexcept -> bool
{
    return ringReadout->ringPanelHovered();
}

auto TolvenFace::ringHoverPart() const noexcept -> int
{
    return ringReadout->ringHoverPart();
}

auto TolvenFace::lastPointedReadout() const noexcept -> int
{
    return ringReadout->lastPointedReadout();
}

auto TolvenFace::tipIsHeld() const noexcept -> bool
{
    return hintLines->tipIsHeld();
}

auto TolvenFace::tipText() const noexcept -> const juce::String&
{
    return hintLines->tipText();
}

auto TolvenFace::tunerRepaintArea() const -> juce::Rectangle<int>
{
    return ringReadout->tunerRepaintArea();
}

auto TolvenFace::tunerSpeech() const -> juce::String
{
    return ringReadout->tunerSpeech();
}

// stepAnimations calls this in the full window when the tuner asks for a repaint, so the spoken
// reading follows the one shown.
auto TolvenFace::updateTunerSpeech() -> void
{
    return ringReadout->updateTunerSpeech();
}

auto TolvenFace::hintArea() const -> juce::Rectangle<float>
{
    return hintLines->hintArea();
}

auto TolvenFace::undoArea() const -> juce::Rectangle<float>
{
    return hintLines->undoArea();
}

auto TolvenFace::levelMotion() const noexcept -> const LevelMotion&
{
    return ringReadout->levelMotion();
}

auto TolvenFace::nearClipSpeech() const noexcept -> const NearClipWords&
{
    return ringReadout->nearClipSpeech();
}

auto TolvenFace::setOverrideLevel (float gain) noexcept -> void
{
    return ringReadout->setOverrideLevel (gain);
}

auto TolvenFace::hintText() const -> juce::String
{
    return hintLines->hintText();
}

auto TolvenFace::tipLineText() const -> juce::String
{
    return hintLines->tipLineText();
}

auto TolvenFace::tipLineTop() const -> float
{
    return hintLines->tipLineTop();
}

auto TolvenFace::ringCaption() const -> juce::String
{
    return ringReadout->ringCaption();
}

auto TolvenFace::captionAtBottom() const -> bool
{
    return ringReadout->captionAtBottom();
}

auto TolvenFace::ringCaptionArea (const juce::String& text) const -> juce::Rectangle<float>
{
    return ringReadout->ringCaptionArea (text);
}

auto TolvenFace::ringSpokenValue() const -> juce::String
{
    return ringReadout->ringSpokenValue();
}

// This text, clip included, is what layoutAccessibleZones gives the ring's accessible item.
auto TolvenFace::ringSpokenValueWithClip() const -> juce::String
{
    return ringReadout->ringSpokenValueWithClip();
}

// Returned by value, so showState can hold on to the entries from before a new state and pass them
// to carryWalkStep.
auto TolvenFace::walkEntries() const -> std::vector<DawStepItem>
{
    return walkCard->walkEntries();
}

auto TolvenFace::stepIndex() const -> int
{
    return walkCard->stepIndex();
}

// For a walk without a page. With a page open `fire` reports the move through onWalk instead.
auto TolvenFace::walkBy (WalkMove move, int index) -> void
{
    return walkCard->walkBy (move, index);
}

auto TolvenFace::showStep (const juce::String& key) -> void
{
    return walkCard->showStep (key);
}

auto TolvenFace::showStep (const StepSelection& selection) -> void
{
    return walkCard->showStep (selection);
}

auto TolvenFace::walkPositionText() const noexcept -> const juce::String&
{
    return walkCard->walkPositionText();
}

auto TolvenFace::setEveryStep (bool on) -> void
{
    return walkCard->setEveryStep (on);
}

auto TolvenFace::everyStepShown() const noexcept -> bool
{
    return walkCard->everyStepShown();
}

auto TolvenFace::stepLabel (int index) const -> juce::String
{
    return walkCard->stepLabel (index);
}

auto TolvenFace::walkViewport() const -> juce::Rectangle<float>
{
    return walkCard->walkViewport();
}

auto TolvenFace::walkMaxScroll() const -> float
{
    return walkCard->walkMaxScroll();
}

auto TolvenFace::scrollWalkBy (float delta) -> void
{
    return walkCard->scrollWalkBy (delta);
}

auto TolvenFace::walkScrollPosition() const noexcept -> float
{
    return walkCard->walkScrollPosition();
}

auto TolvenFace::walkShows() const -> bool
{
    return walkCard->walkShows();
}

// Asked by paint and by layoutAccessibleZones, so the ring isn't read out while the walk stands in
// its place.
auto TolvenFace::walkReplacesRing() const -> bool
{
    return walkCard->walkReplacesRing();
}

auto TolvenFace::walkTop() const -> float
{
    return walkCard->walkTop();
}

auto TolvenFace::stepLayoutList() const noexcept -> const std::vector<StepLayout>&
{
    return walkCard->stepLayoutList();
}

auto TolvenFace::walkTextsMade() const noexcept -> int
{
    return walkCard->walkTextsMade();
}

} // namespace quorlin::tolven::ui
