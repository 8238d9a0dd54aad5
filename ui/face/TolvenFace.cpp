/*
 * Runs the face as one painted component whose controls are zones: rectangles with a kind, an
 * index and a help text. layoutZones() rebuilds them from the state, the mode flags, the open page
 * and the settings flag, and pointer, keys and screen reader then look them up. A setter that
 * changes the layout sets its flag first, then takes the size, calls requestLayout() and repaints,
 * because each step reads what the one before it left. The parts made in the constructor look
 * after rows, notice, settings, walk and hints, and this class carries changes between them. The
 * chain list and the effect page are real child components, shown while a page is set.
 */
#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFaceAnimationClock.h"
#include "ui/face/TolvenFaceHeaderBar.h"
#include "ui/face/TolvenFaceHintLines.h"
#include "ui/face/TolvenFaceNoticeCard.h"
#include "ui/face/TolvenFacePageHeaderBar.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceRingReadout.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/face/TolvenFaceRowList.h"
#include "ui/face/TolvenFaceSettingsView.h"
#include "ui/face/TolvenFaceWalkCard.h"
#include "ui/face/TolvenFaceZoneCalls.h"
#include "ui/face/TolvenFaceZoneFocus.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FaceLayoutHelpers.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceRing.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/Glyph.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/TipLine.h"
#include "ui/facepieces/ZoneOrders.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/TightClip.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/Notices.h"

#include <cmath>

namespace quorlin::tolven::ui
{
using namespace faceroles;

juce::String TolvenFace::viewKey() const
{
    return zoneFocus->viewKey();
}

TolvenFace::FocusPlace TolvenFace::focusPlace() const
{
    return zoneFocus->focusPlace();
}

void TolvenFace::restoreFocusPlace (const juce::String& oldViewKey, const FocusPlace& oldPlace)
{
    zoneFocus->restoreFocusPlace (oldViewKey, oldPlace);
}

// Returned by reference, so one assignment reaches every face. The constructor reads it once for
// setOpaque() while painting reads it each time, so it has to be set before a face is made for the
// two to agree.
bool& TolvenFace::roundedCorners()
{
    // Windows 11 rounds its windows; this build's windows are square.
    static bool rounded = false;
    return rounded;
}

const TolvenFace::Texts& TolvenFace::texts()
{
    // Built on the first call and kept, so references to these texts stay valid and layout can
    // take them again and again without making new strings.
    static const Texts fixed = []
    {
        Texts t;
        // Bytes above 127 need CharPointer_UTF8, since a juce::String made from a plain char
        // literal expects ASCII. The space after the last escape matters as well: "B" is a hex
        // digit and would otherwise be read as part of the escape.
        t.back = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xb9 Back"));
        t.clipAdvice = "Turn the gain down on your interface.";
        t.clipTitle = "Your input is clipping";
        t.clipSpoken = "Your input is clipping, so the take may be distorted. Turn the gain down on your interface.";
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

TolvenFace::TolvenFace()
    : headerBar (makeHeaderBar()), ringReadout (makeRingReadout()), rowList (makeRowList()),
      noticeCard (makeNoticeCard()), settingsView (makeSettingsView()), walkCard (makeWalkCard()),
      pageHeaderBar (makePageHeaderBar()), hintLines (makeHintLines()), zoneFocus (makeZoneFocus()),
      accessibility (makeAccessibleZones()), pointerInput (makePointerInput()), zoneCalls (makeZoneCalls()),
      animationClock (makeAnimationClock())
{
    // Each start value is the tween's resting value: 1 for a fade that has fully arrived, 0 for a
    // slide that is not under way. tween() lists the same tweens in the same order.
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
        // Start, end and current value are made equal, so every tween begins at rest and the first
        // paint shows the final look instead of an animation.
        t.tween->from = t.tween->to = t.tween->value = t.start;
    }

    pageSlide.onChange = [this] { slideStep(); };
    // The settled rows' zones follow them once the glide ends.
    rowSettle.onChange = [this]
    {
        repaint();
        if (!rowSettle.isRunning() && rowList->rowDragState().dropped)
            requestLayout();
    };
    childSlideOut.onChange = [this] { fadeOutStep(); };

    computeColours();
    addAppearanceListener (this);
    // An opaque component has to fill all its pixels. With rounded corners the clip leaves the
    // corners unpainted, so the face may claim to be opaque only while it is square.
    setOpaque (!roundedCorners());
    // The face takes the window's keys itself: its controls are painted zones, not children.
    setWantsKeyboardFocus (true);

    // Added without being shown: setPage() decides when this list or the effect page becomes
    // visible.
    addChildComponent (chainList);
    chainList.setInFace (true);
    chainList.setMargins (18.0f, 2.0f);
    chainList.setBounds (1, 99, 396, 1);
    chainList.setColours (chainListColours (colours));
    chainList.onRowClicked = [this] (const ListRow& row, ListRowPart part, juce::Point<int> point)
    {
        std::vector<juce::Rectangle<int>> visible;
        for (const auto& bounds : chainList.rowBounds())
            visible.push_back (bounds.row.toNearestInt());
        zoneCalls->listRowClicked (row, part, point, visible);
    };
    chainList.onRowMoved = [this] (int from, int to)
    {
        if (onListRowMoved)
            onListRowMoved (from, to);
    };
    chainList.onHoverText = [this] (const juce::String& text)
    {
        if (hintLines->changeTip (text))
            repaint();
    };
    // Where the list has no part, a zone of the face's own under it takes the pointer.
    chainList.faceTakesPoint = [this] (juce::Point<float> point)
    { return chainList.hasNoPartAt (point - chainList.getPosition().toFloat()) && zoneForPointer (point) != nullptr; };

    addChildComponent (effectPage);
    effectPage.setInFace (true);
    // The page's sentence waits behind its explainer button, in the page's header.
    effectPage.setShowsSentence (true);
    effectPage.setColours (chainListColours (colours));

    // The effect page's requests, relayed.
    juce::Component::SafePointer<TolvenFace> self (this);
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
    // The help of the control under the pointer or the keys: the tip line says it.
    effectPage.onHint = [this] (const juce::String& text)
    {
        if (hintLines->changeTip (text))
            repaint();
    };
    effectPage.shownTip = [this] { return hintLines->tipText(); };
    effectPage.onExplainerToggled = [this]
    {
        if (pointerInput->hoverKindNow() == (int)zoneKind::pageExplainer)
            for (const auto& zone : inViewZones)
                if (zone.kind == zoneKind::pageExplainer)
                    hintLines->showTip (zone.help);
        requestLayout();
        repaint();
    };
    effectPage.onFoldToggled = [this]
    {
        fitWindowSize();
        requestLayout();
        repaint();
    };
    // Where the notice card is drawn over the page, its zones take the pointer, not the page.
    effectPage.faceClaimsPoint = [this] (juce::Point<float> point)
    { return noticeOverlapsChildren() && noticeCardArea().contains (point.translated (0.0f, panelHeaderHeight())); };

    // The display rows are built before the first layout, which places its zones from them.
    takeModeSize();
    rowList->rebuildDisplayRows();
    requestLayout();
}

TolvenFace::~TolvenFace()
{
    // The listener list keeps a pointer to the face, so a change of appearance after this point
    // would call a dead object.
    removeAppearanceListener (this);
}

const motion::Tween& TolvenFace::tween (int index) const
{
    const motion::Tween* all[] = {&sourceSwitch, &sendOpen,      &hoverFade, &sourceFade, &noticeFade,
                                  &pageSlide,    &childSlideOut, &rowFlash,  &rowSettle};
    // An index outside 0 to 8 takes the nearest end, so 12 gives rowSettle. A tween added to the
    // array needs the limit raised with it.
    return *all[juce::jlimit (0, 8, index)];
}

// ---- Colours ---------------------------------------------------------------------------------

void TolvenFace::computeColours()
{
    // The accent is worked out against the background in use, so a change of either comes through
    // here. The two children paint themselves and have to be handed the new colours each time.
    colours = accentColour (backdropIn (ownBackground), accent, customAccent);
    chainList.setColours (chainListColours (colours));
    effectPage.setColours (chainListColours (colours));
}

void TolvenFace::appearanceChanged()
{
    computeColours();
    settingsView->rebuildShownSettingRows();
    // The zones' words follow: the own colour's swatch says when it had to be made readable, and
    // a custom background brings its row.
    requestLayout();
    repaint();
}

void TolvenFace::setAccent (FaceAccent newAccent)
{
    // Lime and cyan are not kept as the face's accent: a request for either is stored as violet.
    accent = (newAccent == FaceAccent::lime || newAccent == FaceAccent::cyan) ? FaceAccent::violet : newAccent;
    appearanceChanged();
}

void TolvenFace::setCustomAccentColour (juce::Colour colour)
{
    // The colour is stored fully opaque, whatever alpha the caller passes.
    customAccent = colour.withAlpha (1.0f);
    appearanceChanged();
}

void TolvenFace::recolour()
{
    appearanceChanged();
}

void TolvenFace::setColourPickOpen (std::optional<ColourTarget> target)
{
    colourPickFor = target;
    repaint();
}

// ---- Modes -----------------------------------------------------------------------------------

int TolvenFace::stripTextWidth()
{
    // Measured once and then kept for all faces. If the tuner text were 130.2 wide and the delay
    // text 90, the result would be 41 + 48 = 89; a delay text wider than the tuner's leaves just
    // the 48.
    static const int width = (int)std::ceil (juce::jmax (0.0f, stripTunerWidth() - stripDelayWidth())) + 48;
    return width;
}

int TolvenFace::modeWidth() const
{
    const FaceMode mode{strip, wide, panelMode};
    if (strip && !panelMode)
    {
        // The strip needs its wider form only when the tuner is on and also set to show in the
        // strip. With stripWidth() at 200 and a text width of 89, it is 811 wide with the note and
        // 770 without.
        const bool note = state.tunerOn && state.tunerInStrip;
        return note ? headerBar->stripWidth() + stripTextWidth() + 522 : headerBar->stripWidth() + 570;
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

void TolvenFace::fitWindowSize()
{
    noticeCard->setNoticeScroll (noticeCard->noticeScrollPosition());
    // onSizeChanged is called only for a real change, and after the face has taken the new size,
    // so the listener can read it from the component.
    if (getWidth() == modeWidth() && getHeight() == modeHeight())
        return;
    takeModeSize();
    if (onSizeChanged)
        onSizeChanged();
}

// Closes the page at once, without the slide that setPage() gives a closing child, because another
// view takes its place in the same step. The row drag ends first.
void TolvenFace::dropPage()
{
    listLeavesView();
    page.reset();
    chainList.setVisible (false);
    effectPage.setVisible (false);
}

void TolvenFace::listLeavesView()
{
    // A row held while a page or the strip takes the list's place is let go: its release would
    // move a device the user no longer sees.
    rowList->endRowDrag();
}

// The common end of a mode change. The caller must have set its flags already: the size comes from
// them, the zones from the size and flags, and the painting from the zones.
void TolvenFace::settle()
{
    takeModeSize();
    requestLayout();
    animationClock->updateAnimation();
    repaint();
}

void TolvenFace::setSettingsOpen (bool open)
{
    // Settings have no place in the strip or in panel mode, so a request to open them there counts
    // as a request to close and usually ends at the next test.
    const bool opening = open && !strip && !panelMode;
    if (opening == settingsOpen)
        return;

    // Made before a flag changes and destroyed after settle() has laid out the new zones, so the
    // keeper spans both views. Made any later, it would meet the new flags instead of the old
    // ones.
    const FocusKeeper keeper (*this);
    settingsOpen = opening;
    if (opening)
    {
        settingsView->pageOpened();
        dropPage();
    }
    else
    {
        settingsView->pageClosed();
    }

    pointerInput->clearHover();
    settle();
}

void TolvenFace::setStrip (bool newStrip)
{
    if (newStrip == strip)
        return;
    const FocusKeeper keeper (*this);

    strip = newStrip;
    // The strip closes settings and page, and neither comes back when the strip is left. The
    // dropdown goes the other way: it is closed on leaving the strip.
    if (strip)
    {
        settingsOpen = false;
        dropPage();
    }
    else
    {
        dropdownOpen = false;
    }

    pointerInput->clearHover();
    settle();
}

void TolvenFace::setWide (bool newWide)
{
    if (newWide == wide)
        return;

    wide = newWide;
    // The zone under the pointer and its tip belong to the old width. Both are let go before the
    // new zones are laid out, and the list goes back to its start.
    pointerInput->forgetHoveredZone();
    hintLines->clearTip();
    rowList->rewindScroll();
    takeModeSize();
    // The settings page is shorter to scroll in the narrow window: it stays within its end.
    settingsView->scrollSettingsBy (0.0f);
    // A notice read part way keeps its place, as far as its text now reaches.
    noticeCard->keepTextScrollInRange();
    requestLayout();
    repaint();
}

void TolvenFace::setPanelMode (bool panel)
{
    if (panel == panelMode)
        return;

    panelMode = panel;
    // Entering panel mode closes settings and page, which is why the code below can take it that
    // no page exists in panel mode. setPage() holds to the same rule.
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
    settingsView->clampScroll();
    walkCard->clampScroll();
    requestLayout();
    repaint();
}

void TolvenFace::setSettingRows (std::vector<FaceSettingRow> rows)
{
    settingsView->setRows (std::move (rows));
    // A switch clicked on the page slides to where its setting now stands.
    animationClock->setFadeTargets (false);
    // The input tab's print line says where its setting stands, read from these rows.
    const auto printLine = std::find_if (inViewZones.begin(), inViewZones.end(),
                                         [] (const Zone& z) { return z.kind == zoneKind::printSetting; });
    // The zone still carries the sentence from the last layout, so a different sentence now means
    // that the layout is out of date. Without this test the input tab would go on showing the old
    // setting while the settings page is closed.
    const bool printLineStale =
        printLine != inViewZones.end() && printLine->help != accessibility->printSettingSentence();
    if (settingsOpen || printLineStale)
    {
        requestLayout();
        repaint();
    }
}

// ---- The settings page -----------------------------------------------------------------------

void TolvenFace::showScrollIndicator()
{
    // Half a pixel or less counts as nothing to scroll, so that rounding in the heights doesn't
    // bring up the indicator.
    if (settingsView->settingsMaxScroll() <= 0.5f)
        return;
    indicatorShown = true;
    indicatorTimer.start (300);
    repaint();
}

TolvenFace::PromptArea TolvenFace::promptArea() const
{
    const auto m = metrics();
    PromptArea area;
    area.left = m.textLeft;
    area.right = m.textRight;
    area.top = strip || panelMode ? 0.0f : 50.0f;
    // Under a page or settings the area ends below the 48 px title; on the main page it ends just
    // above the list. If listTop were 300, tabBand 40 and sourceBand 52, the bottom would be 406,
    // and in panel mode 107, since the drawing there is moved up by listTop - 1.
    area.bottom = settingsOpen || page ? m.headerHeight + 48.0f : m.listTop + m.tabBand + 14.0f + m.sourceBand;
    if (panelMode)
        area.bottom -= m.listTop - 1.0f;
    return area;
}

void TolvenFace::setListTab (int tab)
{
    if (tab == listTab)
        return;

    listTab = tab;
    // The scroll positions are put right after the tab has changed and before the layout, because
    // the layout places the rows by them.
    rowList->rewindForTab();
    noticeCard->keepTextScrollInRange();
    requestLayout();
    // The new tab's switches stand where their rows are, without sliding in.
    animationClock->setFadeTargets (true);
    repaint();
}

void TolvenFace::setOnScreen (bool shown)
{
    onScreen = shown;
    // A switch halfway when the window went comes back where its row stands, not sliding on.
    if (!shown)
        animationClock->settleFades();
    animationClock->updateAnimation();
}

void TolvenFace::announce (const juce::String& text)
{
    // When changeHint() reports no change the method stops, so repeating the hint that is up
    // doesn't make the screen reader speak twice.
    if (!hintLines->changeHint (text))
        return;

    // A tall hint moves the bottom of the list, so the zones have to be laid out again. In the
    // strip or in panel mode this call clears the hint, yet the words are still spoken below.
    requestLayout();
    repaint();

    announceText (spokenText (text), juce::AccessibilityHandler::AnnouncementPriority::medium);
}

// ---- State intake ----------------------------------------------------------------------------

void TolvenFace::showState (FaceState newState)
{
    // Whatever has to be compared is read before the new state is moved in: the source shown, the
    // DAW name, each row's switch and the notice key. Focus is moved at the very end with this
    // value, once the new zones exist.
    const auto sourceShown = shownSource();
    // 1. A source change the user asked for fades the switch in once the state settles.
    if ((pendingPick >= 0) && newState.sourceKind != state.sourceKind)
    {
        // Reached only while a pick is waiting. A source that changes without one still slides the
        // switch further down, but doesn't fade.
        sourceFade.snapTo (0.0f);
        animationClock->startTween (sourceFade, 1.0f);
    }

    // 2. A new track or monitoring that starts forgets the peak.
    if (newState.headline != state.headline || (newState.playing && !state.playing))
        ringReadout->forgetPeak();

    // 4. The walk keeps its place, in the steps of the same DAW.
    const bool otherDaw = newState.dawName != state.dawName;
    if (newState.steps.empty())
        walkCard->forgetSelection();
    else if (otherDaw)
        walkCard->startAfresh();

    // 5. What the rows were before the swap.
    std::map<juce::String, bool> wasOn;
    for (const auto& row : rowList->displayRows())
        wasOn[plainRowKey (row)] = row.on;
    const auto oldNotice = noticeKey (state);
    // For another DAW the old steps are passed on as an empty list, so carryWalkStep() has no old
    // step to match against the new walk.
    const auto walkBefore = otherDaw ? std::vector<DawStepItem>{} : walkCard->walkEntries();

    // 6.
    state = std::move (newState);
    // `newState` has been moved from and must not be read below this point. The walk and the rows
    // are brought up to date before anything measures or lays out.
    walkCard->carryWalkStep (walkBefore);
    rowList->rebuildDisplayRows();

    // 8. Rows whose switch changed flash; a state that changes no switch leaves a running flash be.
    juce::StringArray switched;
    // A row counts as switched only if it was there before with the other value. A row that is new
    // in this state has no old entry, so adding a plug-in causes no flash.
    for (const auto& row : rowList->displayRows())
        if (const auto found = wasOn.find (plainRowKey (row)); found != wasOn.end() && found->second != row.on)
            switched.add (plainRowKey (row));
    if (!switched.isEmpty())
    {
        flashedKeys = std::move (switched);
        rowFlash.snapTo (0.0f);
        animationClock->startTween (rowFlash, 1.0f);
    }

    // 9. A pick the state hasn't confirmed yet holds the switch for a while.
    auto target = juce::jlimit (0, 2, (int)state.sourceKind);
    // If the user picks 1 while the state still says 0, the switch stays at 1 through every such
    // state. It is released when a state reports 1 or when the pick is older than
    // sourcePickHoldMs; in the latter case the switch slides back to 0.
    if (pendingPick >= 0)
    {
        if (pendingPick == target || pickIsStale())
            pendingPick = -1;
        else
            target = pendingPick;
    }
    animationClock->startTween (sourceSwitch, (float)target);

    // 11.
    if (noticeKey (state) != oldNotice)
    {
        // A different notice starts at the top of its text, and a drag on the old one's scroll bar
        // ends. Removing the notice does both as well, but starts no fade.
        noticeCard->rewindText();
        pointerInput->letGoOfNoticeBar();
        if (state.noticeShown)
        {
            noticeFade.snapTo (0.0f);
            animationClock->startTween (noticeFade, 1.0f);
        }
    }

    // 12.
    noticeCard->keepTextScrollInRange();
    // The state alone can change the size, since the strip's width depends on the tuner flags in
    // it.
    if (getWidth() != modeWidth() || getHeight() != modeHeight())
        takeModeSize();
    // A shorter list doesn't stay scrolled past its end.
    rowList->keepScrollInRange();
    requestLayout();
    zoneFocus->followSourceSwitch (sourceShown, shownSource());
    // Passing false lets the row switches slide to their new places. setListTab() passes true,
    // which puts them there at once.
    animationClock->setFadeTargets (false);
    animationClock->updateAnimation();
    repaint();
}

bool TolvenFace::pickIsStale() const
{
    return motion::frameClock().nowMs() - pendingPickTime > sourcePickHoldMs;
}

void TolvenFace::dropStalePick()
{
    // The program may never answer a pick (a preset switch with no preset to play): the switch
    // goes back to what plays, and the rows take the pointer again.
    if (pendingPick >= 0 && pickIsStale())
        letGoOfPick ((int)state.sourceKind);
}

void TolvenFace::letGoOfPick (int source)
{
    // Read before the pick is cleared: while a pick is held shownSource() returns the pick, and
    // afterwards the state's own source. Read later, the old and the new value would be equal and
    // focus would have no change to follow.
    const auto shown = shownSource();
    pendingPick = -1;
    animationClock->startTween (sourceSwitch, (float)juce::jlimit (0, 2, source));
    requestLayout();
    zoneFocus->followSourceSwitch (shown, shownSource());
    repaint();
}

int TolvenFace::shownSource() const noexcept
{
    if (pendingPick >= 0)
        return pendingPick;
    // Any kind other than 0 and 1 is treated as 2, so callers can use the result as one of the
    // three switch positions.
    return state.sourceKind == 0 || state.sourceKind == 1 ? (int)state.sourceKind : 2;
}

void TolvenFace::setPage (std::optional<FacePage> content)
{
    // The strip and panel mode hold no page, so there new content is treated as a request to
    // close.
    if (strip || panelMode)
        content.reset();
    if (!page && !content)
        return;
    const FocusKeeper keeper (*this);
    // One choice is no choice, so a single entry is removed and the page is handled as one without
    // choices.
    if (content && content->choices.size() < 2)
    {
        content->choices.clear();
        content->hasChoices = false;
    }

    const bool opened = !page && content;
    const bool closed = page && !content;
    // Two kinds of change are told apart. A new title or identity means another page, which drops
    // drag, focus, open notes and the effect page's state; a new list id affects where the list is
    // scrolled. A refresh of the same page is neither, so the user's place stays as it was.
    const bool changed =
        opened || (page && content && (page->title != content->title || page->identity != content->identity));
    const bool listChanged =
        page && content && (page->hasList != content->hasList || (content->hasList && page->listId != content->listId));

    // The children slide in: down or up between pages of the chain, from the right when a page opens.
    if (page && content && page->pageIndex >= 0 && content->pageIndex >= 0 && page->pageIndex != content->pageIndex)
    {
        // Going from page 2 to page 3 of the chain gives direction 1, and going back gives -1. The
        // slide runs from 1, fully displaced, to 0, in place. An index below zero stands outside
        // the chain and gets no slide here.
        slideDirection = content->pageIndex > page->pageIndex ? 1 : -1;
        pageSlide.snapTo (1.0f);
        animationClock->startTween (pageSlide, 0.0f);
    }
    else if (opened)
    {
        slideDirection = 0;
        pageSlide.snapTo (1.0f);
        animationClock->startTween (pageSlide, 0.0f);
    }

    if (closed)
    {
        // The child has to be chosen before page.reset(), because showsEffect() is asked of the
        // page. The child stays visible for now and slides out.
        auto* child = page->showsEffect() ? (juce::Component*)&effectPage : (juce::Component*)&chainList;
        page.reset();
        startFadeOut (child);
    }
    else
    {
        page = std::move (content);
    }

    if (opened)
        listLeavesView();
    if (changed)
    {
        chainList.clearDrag();
        chainList.clearFocus();
        // A note opened on one page is folded again on the next.
        chainList.foldNotes();
        effectPage.reset();
    }

    if (page)
    {
        // A page opened from settings keeps the settings' scroll position, so that the way back
        // leads to the same place. A page opened from the main view forgets it.
        if (settingsOpen)
        {
            settingsView->keepScrollForReturn();
        }
        else if (opened)
        {
            settingsView->forgetScroll();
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
            // A copy, so that moving the rows into the list leaves `page` complete.
            auto rows = page->rows;
            chainList.setRows (std::move (rows));
            // A page opened afresh starts at its top, not where the last page's list was left.
            if (listChanged || opened)
                chainList.scrollBy (-1.0e9f);
        }
    }

    if (opened || closed)
    {
        pointerInput->forgetHoveredZone();
        hintLines->clearTip();
    }

    // A child that is still sliding out keeps its visibility; without this test it would vanish at
    // the next refresh in the middle of its slide.
    if (closingChild != &effectPage)
        effectPage.setVisible (page && page->showsEffect());
    if (closingChild != &chainList)
        chainList.setVisible (page && !page->showsEffect());
    // The child still sliding out shows the new page: it enters from where the slide starts.
    if (closingChild != nullptr && childShownByPage (closingChild))
        slideStep();
    takeModeSize();
    requestLayout();
    // Done after the layout, since the list can bring the open step into view only once it has its
    // new bounds. An ordinary refresh skips it and leaves the scroll position alone.
    if (page && !page->showsEffect() && (changed || listChanged))
        chainList.revealOpenStep();
    animationClock->updateAnimation();
    repaint();
}

// ---- Display rows ----------------------------------------------------------------------------

int TolvenFace::effectiveListTab() const
{
    // The input tab falls back to the first tab while the state offers no input effects. The
    // user's choice in `listTab` is kept, so the tab returns when they are offered again.
    return listTab == 2 && !offersInputEffects (state) ? 0 : listTab;
}

// ---- Zones and geometry ----------------------------------------------------------------------

juce::String TolvenFace::zoneKey (const Zone& zone) const
{
    return ui::zoneKey (zone, rowList->plugInsHeadingFirst());
}

juce::String TolvenFace::accessibleKey (const Zone& zone) const
{
    return ui::accessibleZoneKey (zone, rowList->plugInsHeadingFirst());
}

// Searches only the zones in view, so a row scrolled out of the list can't be hit. Lookups by key
// search both lists, because keys and screen reader may reach such a row.
const TolvenFace::Zone* TolvenFace::zoneAt (juce::Point<float> point) const
{
    ZoneHitRules rules;
    rules.noTrack = showsNoTrack (state);
    rules.dimmed = isDimmed (state);
    rules.hearOffered = state.canCompare;
    noticeCard->fillHitRules (rules);
    return findZoneAt (inViewZones, point, rules);
}

// The result is in the face's full coordinates, without the shift that the list version of
// zoneBounds() applies for panel mode. Resize edges are left out, and an unknown key gives an
// empty rectangle.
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

bool TolvenFace::showsMainPage() const
{
    return !strip && !panelMode && !showsNoTrack (state);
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
    // The result is kept until layoutZones() clears it. It is filled with a first value before the
    // other parts are asked for their heights, because a part that reads metrics() comes back to
    // this method and would otherwise recurse without end.
    if (!cachedListBottom)
    {
        // While it is worked out, the list ends at the hint's top.
        cachedListBottom = base;
        const auto area = noticeCard->noticeCardArea();
        const auto hint = faceRingMetrics ({false, false, false}).hint;
        const auto measured = hintLines->hintMeasuredHeight();
        if (!area.isEmpty())
            cachedListBottom = juce::jmin (area.getY(), base);
        // A hint taller than its area rises into the list, which ends above it.
        else if (hintLines->hintShown() && measured > hint.getHeight())
            cachedListBottom = hint.getBottom() - 12.0f - measured;
        // So does a settings row's tall tip, but never over the row it is about: that row stays
        // where the pointer found it, and the tip takes the room left under it.
        else if (const auto lines = settingsOpen ? tipLineCount (hintLines->tipLineText(), hint.getWidth()) : 0;
                 lines >= 3)
        {
            // With the area ending at 780, a tip of five lines asks for 80 px, which puts the end
            // at 688 if the height limit allows it. If the row it is about ends at 700, the list
            // ends at 700.
            const auto above =
                hint.getBottom() - 12.0f - juce::jmin (16.0f * (float)lines, hintLines->tipHeightLimit());
            cachedListBottom = juce::jmin (base, juce::jmax (above, settingsView->tippedRowBottom()));
        }
    }
    return *cachedListBottom;
}

float TolvenFace::plainListBottom() const
{
    const auto bottom = normalListBottom();
    if (wide || strip || panelMode || noticeCard->noticeCardArea().isEmpty())
        return bottom;
    // With a notice card up, the hint stands elsewhere than in its usual place, and the list must
    // end 8 px above it as well as above the card.
    const auto hint = hintLines->hintArea();
    return hint.isEmpty() ? bottom : juce::jmin (bottom, hint.getY() - 8.0f);
}

bool TolvenFace::offersSavePreset() const
{
    return offersSavePresetFlags (state) && !showsNoTrack (state) && state.steps.empty() && state.sourceKind != 2;
}

// Zones keep the coordinates of the full face even in panel mode, where the drawing is moved up by
// this amount. Subtract it to go from a zone to the window and add it to go back: if listTop were
// 300, a zone at 340 would show at 41. It is 0 in other modes.
float TolvenFace::panelHeaderHeight() const
{
    return panelMode ? metrics().listTop - 1.0f : 0.0f;
}

TolvenFace::Metrics TolvenFace::metrics() const
{
    return faceMetrics ({strip, wide, panelMode}, showsPlainMainPage(), effectiveListTab(), plainListBottom());
}

TolvenFace::Metrics TolvenFace::openMetrics() const
{
    // Uses the list's bottom as it is without a notice, hint or tip, and so leaves the cached
    // bottom alone.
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

float TolvenFace::listTopIn (const Metrics& m) const
{
    const auto t = m.tabBand + m.listTop + 14.0f + m.sourceBand;
    const bool projectShown = state.projectLine.isNotEmpty() || state.projectLink.isNotEmpty();
    // The input tab leads with its print setting line.
    const bool inputTab = effectiveListTab() == 2;
    // The list has a lead line when there is something to say above it: the project line, a
    // reason, the preset stepper or the print setting. The sends tab has none.
    const bool noLead =
        listTab == 1 || (!inputTab && state.sourceKind == 0 && !rowList->whyLeadsList() && !projectShown);
    if (noLead)
        return t + 6.0f;
    const auto extra = projectShown && state.sourceKind != 2 && effectiveListTab() == 0
                           ? (float)projectLineExtraHeight (state, m.textLeft, m.textRight)
                           : 0.0f;
    // If tabBand were 40, listTop 300 and sourceBand 52, `t` would be 406. The rows would start at
    // 412 without a lead and at 406 + 32 + 14 = 452 with a plain one.
    return t + 32.0f + (float)rowList->whyLeadExtra() + (m.sourceBand > 0.0f ? 14.0f : 8.0f) + extra;
}

void TolvenFace::addZone (std::uint32_t kind, juce::Rectangle<float> bounds, int index, const juce::String& help)
{
    inViewZones.push_back ({kind, bounds, index, help, false});
}

// Everything from index `first` on changes lists. With ten zones and `first` at 7, zones 7 to 9
// move: the pointer no longer finds them, but a key still does.
void TolvenFace::moveZonesOffView (size_t first)
{
    for (auto z = first; z < inViewZones.size(); ++z)
    {
        inViewZones[z].offView = true;
        outOfViewZones.push_back (inViewZones[z]);
    }
    inViewZones.resize (first);
}

// The search doesn't stop at a match, so the last zone of that kind and index wins. Null when
// there is none.
auto TolvenFace::offViewZone (std::uint32_t kind, int index) const -> const Zone*
{
    const Zone* found = nullptr;
    for (const auto& z : outOfViewZones)
        if (z.kind == kind && z.index == index)
            found = &z;
    return found;
}

void TolvenFace::requestLayout()
{
    // A hint the undo row can't show goes, and the controller refreshes.
    if (hintLines->hintShown() && (panelMode || strip || (wide && !ringPanelShows())))
    {
        // The hint is cleared before onRelayout runs, so a requestLayout() made from inside that
        // callback takes the normal path and doesn't come back here.
        hintLines->clearHint();
        layoutZones();
        accessibility->layoutAccessibleZones();
        if (onRelayout)
            onRelayout();
        return;
    }

    // The zones have to be new before the other three calls, which bring the pointer, the focus
    // tip and the accessible elements into line with them.
    layoutZones();
    pointerInput->zonesLaidOut();
    zoneFocus->dropGoneFocusTip();
    accessibility->layoutAccessibleZones();
}

// The pointer leads into one of the zone vectors and is good only until the next layout, which
// clears both. A caller that fires something must copy the zone first.
const TolvenFace::Zone* TolvenFace::findZone (const juce::String& key) const
{
    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
            if (zoneKey (zone) == key)
                return &zone;
    return nullptr;
}

const TolvenFace::Zone* TolvenFace::findAccessibleZone (const juce::String& key) const
{
    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
            if (accessibleKey (zone) == key)
                return &zone;
    return nullptr;
}

void TolvenFace::pressZone (const juce::String& key)
{
    const auto* found = findAccessibleZone (key);
    if (found == nullptr)
        return;
    // Copied because firing a zone can lead to a new layout, which would leave `found` pointing at
    // nothing.
    const Zone pressed = *found;
    if (const auto* zone = zoneFocus->readerPressTarget (pressed))
    {
        // The flag is up just while the zone fires, so the code that runs can tell a screen
        // reader's press from a click. The setter puts the old value back on every way out.
        const juce::ScopedValueSetter<bool> pressing (readerPress, true);
        const Zone copy = *zone;
        zoneCalls->fire (copy, copy.bounds.getCentre().translated (0.0f, -panelHeaderHeight()).roundToInt());
    }
}

void TolvenFace::focusZone (const juce::String& key)
{
    // The screen reader has moved on from the readout it was on: that readout is no longer live.
    if (accessibility->readerKeyNow().isNotEmpty() && accessibility->readerKeyNow() != key)
    {
        setReaderKey ({});
        updateAnimation();
    }
    if (const auto* zone = findAccessibleZone (key))
        zoneFocus->setFocusZone (zone);
}

void TolvenFace::showZoneMenu (const juce::String& key)
{
    const auto* zone = findAccessibleZone (key);
    // Only a plug-in's name opens a menu, and its row must still exist; any other key does
    // nothing.
    if (zone == nullptr || zone->kind != zoneKind::name || !rowList->validRow (zone->index))
        return;
    const Zone copy = *zone;
    const auto row = rowList->displayRows()[(size_t)copy.index];
    // At the name's centre, where the keyboard's menu key opens it too.
    const auto centre = copy.bounds.getCentre().translated (0.0f, -panelHeaderHeight()).roundToInt();
    // The row's own menu where no context menu is wired.
    if (onRowContextMenu)
        onRowContextMenu (row, centre);
    else if (onRowMenu)
        onRowMenu (row, centre);
}

void TolvenFace::setZoneValue (const juce::String& key, double value)
{
    accessibility->setAccessibleZoneValue (key, value);
}

void TolvenFace::setReaderKey (const juce::String& key)
{
    accessibility->setReaderKey (key);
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

void TolvenFace::layoutZones()
{
    // Cleared first, because the metrics used by the layout steps below read this value and would
    // otherwise place zones by the last notice or hint.
    cachedListBottom.reset();
    inViewZones.clear();
    outOfViewZones.clear();
    rowList->forgetLayout();

    const auto w = (float)modeWidth();
    const auto h = (float)modeHeight();

    if (!panelMode)
    {
        // The corner, the right side and the bottom meet without overlapping: in a window of 400
        // by 800 the corner starts at 386, 786, the side ends at 786 and the bottom ends at 386.
        // Index 0 is the corner, which drawResizeGrip() lights up. The strip gets no bottom edge.
        addZone (zoneKind::resizeEdge, {w - 14.0f, h - 14.0f, 14.0f, 14.0f}, 0, {});
        addZone (zoneKind::resizeEdge, {w - 6.0f, 0.0f, 6.0f, h - 14.0f}, 1, {});
        if (!strip)
            addZone (zoneKind::resizeEdge, {0.0f, h - 6.0f, w - 14.0f, 6.0f}, 2, {});
    }

    if (strip && !panelMode)
    {
        // The viewport is emptied on every path that lays out no list here, so that the last
        // list's area doesn't outlive it.
        listViewport = {};
        headerBar->layoutStrip();
        return;
    }

    if (!panelMode)
        headerBar->layoutHeader();

    // A page wins over settings, and both return before the main page, so zones of the covered
    // view don't exist and can't be pressed.
    if (page)
    {
        listViewport = {};
        pageHeaderBar->layoutPage();
        noticeCard->layoutNotice();
        return;
    }

    if (settingsOpen && !panelMode)
    {
        settingsView->layoutSettings();
        noticeCard->layoutNotice();
        return;
    }

    layoutMainPage();
}

void TolvenFace::layoutFooter()
{
    if (panelMode || isDimmed (state))
        return;

    const auto k = ringMetrics();
    addZone (zoneKind::levelIcon, {19.0f, k.levelTop + 15.0f, 28.0f, 28.0f}, 0, texts().levelHelp);
    // The slider runs from 47 to levelRight - 110, which leaves 80 px before the mute button for
    // what is drawn between them.
    addZone (zoneKind::level, {47.0f, k.levelTop + 15.0f, k.levelRight - 157.0f, 28.0f}, 0,
             "How loud you hear yourself. Your DAW's fader stays where it is.");
    addZone (zoneKind::mute, {k.levelRight - 30.0f, k.levelTop + 14.0f, 30.0f, 30.0f}, 0,
             state.muted ? texts().unmuteHelp : texts().muteHelp);
}

void TolvenFace::layoutMainPage()
{
    const auto m = metrics();

    if (!panelMode && state.steps.empty())
    {
        const auto k = ringMetrics();
        const auto label = ringReadout->peakZoneLabel();
        const auto w = textWidth (ringReadout->peakReadoutFont(), label);
        // The label is centred on the meter and then kept in the panel. With the meter at 340, a
        // label 60 wide would start at 313, but a panel ending at 380 holds it at 302. The inner
        // jmax keeps the limits in order when the label is wider than the room.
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

    // While the walk has steps it takes the page over and returns early. In panel mode there is no
    // room for it, so the list is laid out even then, without footer or notice.
    if (state.steps.empty())
    {
        layoutFooter();
        noticeCard->layoutNotice();
    }
    else if (!panelMode)
    {
        listViewport = {};
        walkCard->layoutWalk();
        return;
    }

    // Forgotten on every pass, since tabs are laid out only on the plain main page and old ones
    // would otherwise linger in another mode.
    rowList->forgetTabs();
    if (showsPlainMainPage())
        rowList->layoutTabs();

    if (listTab == 0 || (listTab == 2 && !offersInputEffects (state)))
    {
        const auto a = m.textLeft;
        const auto b = m.textRight - m.textLeft - 2.0f;
        // The outer segments get whole pixels and the middle one takes the rest. With text from 19
        // to 377, the room is 356, so the widths are 118, 120 and 118.
        const auto d = std::floor (b / 3.0f);
        const auto y = m.listTop + m.tabBand + 15.0f;
        const float xs[] = {a + 1.0f, a + 1.0f + d, a + 1.0f + d + (b - 2.0f * d)};
        const float ws[] = {d, b - 2.0f * d, d};
        for (int i = 0; i < 3; ++i)
            addZone (zoneKind::source, {xs[i], y, ws[i], 38.0f}, i, texts().sourceHelp);
    }

    if (showsNoTrack (state))
    {
        listViewport = {};
        return;
    }

    const auto y0 = m.listTop + m.tabBand + m.sourceBand + 14.0f;
    // The stepper belongs to the plug-ins tab as the source switch does: the sends keep their rows.
    if (effectiveListTab() == 0 && state.sourceKind == 2)
    {
        // The zone's index is the direction: -1 for the preset before, 1 for the next.
        addZone (zoneKind::step, {m.textLeft, y0 + 1.0f, 30.0f, 30.0f}, -1, "The preset before.");
        addZone (zoneKind::presets, {m.textLeft + 30.0f, y0 + 1.0f, m.textRight - m.textLeft - 60.0f, 30.0f}, 0,
                 "Pick the preset every track plays.");
        addZone (zoneKind::step, {m.textRight - 30.0f, y0 + 1.0f, 30.0f, 30.0f}, 1, "The next preset.");
    }
    else if (effectiveListTab() == 0)
    {
        rowList->layoutProjectLine (y0);
    }
    else if (effectiveListTab() == 2)
    {
        const auto sentence = accessibility->printSettingSentence();
        // The sentence is stored as the zone's help, and setSettingRows() compares that help with
        // the current sentence to notice a stale line.
        addZone (zoneKind::printSetting, {m.textLeft, y0, std::ceil (widthAt (sentence, 14.0f, 400)), 32.0f}, -1,
                 sentence);
    }

    const auto top = listTopY();
    // The height is cut to whole rows of 40: a room of 307 shows seven rows, 280 high, and no half
    // row at the end. Negative room counts as none.
    listViewport = {m.textLeft, top, m.textRight - m.textLeft,
                    std::floor (juce::jmax (0.0f, m.listBottom - top) / 40.0f) * 40.0f};
    rowList->layoutListRows (top);
}

// ---- Firing ----------------------------------------------------------------------------------

bool TolvenFace::pressMute()
{
    for (const auto& zone : inViewZones)
    {
        if (zone.kind != zoneKind::mute)
            continue;
        const auto centre = zone.bounds.getCentre();
        // The button fires only if a pointer at its centre would hit it, so a rule that blocks the
        // click blocks this call too. The loop ends right after firing, because a new layout would
        // make its iterator invalid.
        if (zoneAt (centre) != &zone)
            return false;
        zoneCalls->fire (zone, centre.translated (0.0f, -panelHeaderHeight()).roundToInt());
        return true;
    }
    return false;
}

// ---- Geometry --------------------------------------------------------------------------------

std::vector<ZoneRect> TolvenFace::zoneBounds() const
{
    std::vector<ZoneRect> result;
    // These rectangles are in window coordinates, so the panel's shift is taken off here.
    const auto offset = panelHeaderHeight();
    for (const auto& zone : inViewZones)
        if (zone.kind != zoneKind::resizeEdge)
            result.push_back ({zoneKey (zone), zone.bounds.translated (0.0f, -offset)});
    return result;
}

std::vector<juce::Rectangle<float>> TolvenFace::snapRects() const
{
    std::vector<juce::Rectangle<float>> rects;
    bool sourceShown = false;
    for (const auto& entry : zoneBounds())
        rects.push_back (entry.bounds);
    for (const auto& zone : inViewZones)
        sourceShown = sourceShown || zone.kind == zoneKind::source;
    // A pop-up's end that stops at the segments would leave the switch's frame line beside its own.
    if (sourceShown)
        rects.push_back (sourceSwitchBox (metrics()).translated (0.0f, -panelHeaderHeight()));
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

bool TolvenFace::isDragArea (juce::Point<int> windowPoint) const
{
    // The window point is brought into the face's full coordinates first. The children are asked
    // before the zones, because they cover the face where they are visible and know their own
    // empty places.
    const auto point = windowPoint.toFloat().translated (0.0f, panelHeaderHeight());
    // The list's rows take their own presses; its empty places drag the window.
    if (chainList.isVisible() && chainList.getBounds().toFloat().contains (point))
        return chainList.hasNoPartAt (point - chainList.getPosition().toFloat());
    if (effectPage.isVisible() && effectPage.getBounds().toFloat().contains (point))
        return effectPage.isDragArea (point - effectPage.getPosition().toFloat());
    const auto* zone = zoneForPointer (point);
    // The hear switch drags the window itself once the press moves past the drag distance, so a
    // wobbly click on it only toggles hearing.
    return zone == nullptr;
}

// ---- Focus per mode --------------------------------------------------------------------------

// ---- Keyboard --------------------------------------------------------------------------------

void TolvenFace::scrollList (float amount, bool showIndicator)
{
    // The scroll goes to whatever covers the face: first the page, then settings, then the main
    // list. The flag also picks the children's wheelScroll() over scrollBy().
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

    const auto most = rowList->listMaxScroll();
    if (showIndicator && most > 0.5f)
    {
        indicatorShown = true;
        indicatorTimer.start (300);
        repaint();
    }

    // False means that the list didn't move, so the zones are still right and need no new layout.
    if (!rowList->wheelTowards (amount))
        return;
    requestLayout();
    // The held row passes the rows that scroll by it.
    if (const auto& drag = rowList->rowDragState(); drag.active() && drag.moved && !drag.dropped)
        rowList->updateRowDrag (drag.currentY);
    repaint();
}

// ---- Row dragging ---------------------------------------------------------------------------

// ---- Pointer ---------------------------------------------------------------------------------

// ---- Accessibility ---------------------------------------------------------------------------

std::unique_ptr<juce::AccessibilityHandler> TolvenFace::createAccessibilityHandler()
{
    return makeFaceAccessibilityHandler (*this);
}

// ---- Paint -----------------------------------------------------------------------------------

void TolvenFace::drawBottomLine (juce::Graphics& g)
{
    // The wide window draws its caption with the ring panel.
    if (!wide)
        ringReadout->drawRingCaption (g, ringReadout->ringCaption(), ringReadout->captionColour());
    hintLines->drawHintLine (g);
    // The notice takes the place of the tip line, so the two are never drawn together from here.
    if (noticeCard->noticeShows())
    {
        // A card fading in after a change is drawn at the fade's opacity.
        drawNoticeOverChildren (g);
        return;
    }
    hintLines->drawTipLine (g);
}

void TolvenFace::layer (const char* name)
{
    // Reports the name of a paint stage to the spy when one is set; the drawing itself doesn't
    // depend on it.
    if (paintSpy)
        paintSpy (name);
}

void TolvenFace::paint (juce::Graphics& outer)
{
    // Every mark is drawn through a clip narrowed to it: the face is tall and its marks are small.
    TightClipContext tight (outer.getInternalContext());
    juce::Graphics g (tight);
    paintLayers (g);
}

void TolvenFace::paintLayers (juce::Graphics& g)
{
    const auto savedGrid = beginPixelGrid (g, *this);
    // The pixel grid is shared by all painting, so the one found at the start has to be put back
    // on every way out. The destructor sees to that.
    struct RestoreGrid
    {
        PixelGrid saved;
        ~RestoreGrid() { restorePixelGrid (saved); }
    } restoreGrid{savedGrid};
    // The far edges snap to the window's device pixels, as the face stands in it.
    setPixelGridFor (*this);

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
        auto& grid = pixelGrid();
        const auto oldOrigin = grid.originY;
        // Snapping to device pixels goes by the grid, which doesn't know about the transform just
        // added. Its origin has to move by the same distance: an offset of 299 at scale 2 is 598
        // device pixels. It is put back before anything else is drawn.
        grid.originY -= offset * grid.scale;
        rowList->drawListTop (g);
        grid.originY = oldOrigin;
    }
    else if (strip)
        headerBar->drawStrip (g);
    else
    {
        const auto clip = g.getClipBounds().toFloat();
        const auto k = ringMetrics();
        const auto m = metrics();
        // These tests leave out the areas that the repaint doesn't touch, so a moving meter
        // needn't redraw the list in the wide window. The header's test reaches to 51 to take in
        // the rule below it.
        const bool headerTouched = clip.getY() < 51.0f;
        const bool ringTouched = clip.intersects (k.panel.expanded (1.0f));
        const bool listTouched = !wide || clip.intersects (juce::Rectangle<float> (m.columnX, 50.0f, m.columnWidth,
                                                                                   (float)modeHeight() - 1.0f - 50.0f));
        const bool cover = page.has_value() || settingsOpen;

        if (headerTouched || cover)
            headerBar->drawHeader (g);

        drawHairline (g, colours.separator, 1.0f, 49.0f, (float)modeWidth() - 2.0f);
        if (wide)
            fillCrispVertical (g, k.panel.getRight(), 50.0f, k.panel.getHeight(), 1.0f);
        layer ("rule");

        // A page or settings hides the ring in the narrow window, while the wide one keeps it
        // beside them. With walk steps it is drawn whatever the clip, unless the walk replaces it.
        if (!(cover && !wide) && !walkCard->walkReplacesRing() && (ringTouched || !state.steps.empty()))
            ringReadout->drawRingPanel (g);

        if (cover)
        {
            pageHeaderBar->drawPageHeader (g, page ? page->title : juce::String ("Settings"));
            pageHeaderBar->drawPageWalk (g);
            if (!page)
            {
                settingsView->drawSettingsPage (g);
                layer ("settings");
            }
            ringReadout->drawLevelRow (g);
            // A card over the page is drawn after the page, over it.
            if (!noticeOverlapsChildren())
                drawBottomLine (g);
        }
        else if (state.steps.empty())
        {
            if (listTouched)
                rowList->drawListTop (g);
            if (ringTouched || !wide)
                ringReadout->drawLevelRow (g);
            drawBottomLine (g);
        }
        else
        {
            walkCard->drawWalkSteps (g);
            layer ("walk");
            // The wide window keeps its ring panel beside the walk, and with it the tip line.
            if (wide && !noticeCard->noticeShows())
                hintLines->drawTipLine (g);
        }
        drawResizeGrip (g);
    }

    drawOutline (g);
}

void TolvenFace::paintOverChildren (juce::Graphics& g)
{
    // This is a second pass after the children have painted, and paint() has already put the grid
    // back, so it is set again. The notice comes first so that the focus ring lies on top.
    const ScopedPixelGrid grid (g, *this);
    setPixelGridFor (*this);
    if (noticeOverlapsChildren())
        drawNoticeOverChildren (g);
    zoneFocus->drawFocusRing (g);
}

bool TolvenFace::noticeOverlapsChildren() const
{
    // In the wide window, or without a page, the card is drawn with the rest of the face.
    // Answering true here moves it to the pass over the children and gives its zones the pointer
    // ahead of the effect page.
    if (wide || !page.has_value() || !noticeCard->noticeShows())
        return false;
    const auto area = noticeCard->noticeCardArea();
    const auto meets = [&area] (const juce::Component& child)
    { return child.isVisible() && child.getBounds().toFloat().intersects (area); };
    return meets (chainList) || meets (effectPage);
}

void TolvenFace::drawNoticeOverChildren (juce::Graphics& g)
{
    const OpacityScope fade (g, juce::jmin (noticeFade.value, 1.0f));
    noticeCard->drawNoticeCard (g);
}

void TolvenFace::drawResizeGrip (juce::Graphics& g)
{
    const auto marks = pointerInput->marks();
    // The grip lights up for the corner alone, index 0, and not while something is pressed; a
    // resize under way lights it regardless.
    const bool pointed = marks.hoverKind == (int)zoneKind::resizeEdge && marks.hoverIndex == 0 && marks.pressKind == 0;
    drawResizeGripAt (g, (float)modeWidth(), (float)modeHeight(),
                      pointerInput->resizing() || pointed ? colours.ink : colours.textTertiary);
    layer ("grip");
}

void TolvenFace::drawBackground (juce::Graphics& g)
{
    g.fillAll (colours.background);
    layer ("background");
}

int TolvenFace::meterHeight (float levelDb)
{
    // The range from -48 to 0 dB fills 132 px: -12 dB gives 0.75 x 132 = 99. Levels outside the
    // range stay at the ends.
    return juce::roundToInt (juce::jlimit (0.0f, 1.0f, (levelDb + 48.0f) / 48.0f) * 132.0f);
}

juce::Font TolvenFace::readoutFont (const juce::String& figure)
{
    auto font = numberFont (60.0f, 500, -0.025f);
    const auto reference = textWidth (font, "8.8");
    const auto width = textWidth (font, figure);
    // A figure wider than "8.8" gets a smaller font, rounded down to half a pixel so that it
    // doesn't outgrow the reference. If "8.8" were 100 wide and the figure 130, 60 would become
    // 46. An empty figure keeps the full size.
    if (width > reference && width > 0.0f)
        font = numberFont (std::floor (60.0f * reference / width * 2.0f) / 2.0f, 500, -0.025f);
    return font;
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
        // The upright sides leave out the first and last row, so no corner pixel is filled twice,
        // which would show with a translucent colour.
        g.fillRect (0, 1, 1, h - 2);
        g.fillRect (w - 1, 1, 1, h - 2);
    }
    layer ("outline");
}

auto TolvenFace::fireZone (const Zone& zone, juce::Point<int> point) -> void
{
    zoneCalls->fire (zone, point);
}

} // namespace quorlin::tolven::ui
