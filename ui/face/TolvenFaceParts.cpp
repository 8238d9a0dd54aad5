// The face's parts that read it through a narrow view are made here, each with the hooks it needs.
#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFaceAnimationClock.h"
#include "ui/face/TolvenFaceHeaderBar.h"
#include "ui/face/TolvenFaceHintLines.h"
#include "ui/face/TolvenFaceNoticeCard.h"
#include "ui/face/TolvenFacePageHeaderBar.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceRingReadout.h"
#include "ui/face/TolvenFaceRowList.h"
#include "ui/face/TolvenFaceSettingsView.h"
#include "ui/face/TolvenFaceWalkCard.h"
#include "ui/face/TolvenFaceZoneCalls.h"
#include "ui/face/TolvenFaceZoneFocus.h"

#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/motion/FrameClock.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/windowtexts/FaceStatusRows.h"

namespace quorlin::tolven::ui
{

// Wires the face to its parts: each make method fills one part's Context with the shared view from
// partView, the face's own members and small hooks, and hands back the part for the face to own.
// The parts refer to each other in circles, so most links are hooks that look the other part up
// when called. Four makers instead dereference finished parts on the spot, which sets an order:
// row list, settings view, notice card, walk card, hint lines and ring readout come before zone
// focus, zone calls, pointer input and accessible zones.
auto TolvenFace::partView() -> PartView
{
    // The values follow PartView's field order, since this is positional initialisation: a field
    // added or moved there has to move here too. The hooks hold the face's own pointer, so no part
    // may use them after the face is gone. The last one asks pointerInput for its marks only when
    // called, which lets a view be built before pointerInput exists.
    return {state,
            colours,
            page,
            strip,
            wide,
            panelMode,
            settingsOpen,
            dropdownOpen,
            [this] (std::uint32_t kind, juce::Rectangle<float> bounds, int index, const juce::String& help)
            { addZone (kind, bounds, index, help); },
            [this] (const char* name) { layer (name); },
            [this] { return pointerInput->marks(); }};
}

// Sets the level's position and its text from the same whole dB number, so the two cannot
// disagree. It only changes what the state shows: neither onLevel nor a repaint is called from
// here, and a caller that needs one has to see to it. Zone focus and pointer input both get this
// method as a hook.
void TolvenFace::showLevel (int db)
{
    state.levelPosition = positionOfLevelDb (db);
    state.levelText = wholeDbText (db);
}

// Dereferences no other part while making the bar, so it can run before ringReadout and noticeCard
// exist. The bar must then leave its hooks alone until those two are made.
auto TolvenFace::makeHeaderBar() -> std::unique_ptr<HeaderBar>
{
    // The written return type on the levelMotion hook matters: without it the lambda would return
    // a copy, and the bar would not be reading the ring readout's own object. The ring is drawn by
    // the readout as well, so the bar needs no ring painting of its own.
    return std::make_unique<HeaderBar> (
        HeaderBar::Context{partView(), [this] { return modeWidth(); },
                           [this]() -> const LevelMotion& { return ringReadout->levelMotion(); },
                           [this] (juce::Graphics& g, juce::Rectangle<float> box, float strokeFactor)
                           { ringReadout->drawRing (g, box, strokeFactor); },
                           [this] { return noticeCard->isNoticePutAway(); }});
}

// The bar holds chainList and effectPage by reference and places them itself, so both have to
// outlive it.
auto TolvenFace::makePageHeaderBar() -> std::unique_ptr<PageHeaderBar>
{
    // Metrics and content height are passed as hooks and not as numbers, so the bar gets the
    // present values at each layout. The footer hook lets the bar decide when the footer's zones
    // are added, which has to come after the page's own.
    return std::make_unique<PageHeaderBar> (
        PageHeaderBar::Context{partView(), chainList, effectPage, [this] { return metrics(); },
                               [this] { return contentHeight(); }, [this] { layoutFooter(); }});
}

// Hands the hint lines what they need to place and word themselves: measures, the pointer's place,
// the keyboard focus and the notice card's area. All the other parts are reached through hooks, so
// only the face has to exist at this point.
auto TolvenFace::makeHintLines() -> std::unique_ptr<HintLines>
{
    // The hook that follows the two list measures is called when a change of the hints may have
    // moved the list's bottom edge. It compares the old edge with the new one and asks for a
    // layout only if they differ.
    return std::make_unique<HintLines> (HintLines::Context{
        partView(), [this] { return ringMetrics(); }, [this] { return normalListBottom(); },
        [this]
        {
            // An empty cache is read as -1, a place no list bottom on the face would have, so it
            // counts as a change and leads to a layout. With 412 cached and 412 found again
            // nothing happens; with 412 cached and 380 found the layout is requested.
            const auto cached = cachedListBottom.value_or (-1.0f);
            // The cache is emptied before normalListBottom is asked below, so that the answer is
            // worked out afresh. The old value has to be taken out first, or there would be
            // nothing left to compare with.
            cachedListBottom.reset();
            if (!nearlyEqual (normalListBottom(), cached))
                requestLayout();
        },
        [this] { return (float)juce::Component::getApproximateScaleFactorForComponent (this); },
        [this] { return pointerInput->pointerPlace(); }, [this] { return zoneFocus->showsKeyboardFocus(); },
        [this] { return noticeCard->noticeCardArea(); }, [this] { return noticeCard->noticeShows(); },
        [this]() -> juce::String
        {
            // A setting just changed by a click elsewhere says what it does while it is lit.
            if (!colourPickFor)
                return settingsView->flashedHelp();
            // An open colour pick wins over the help of a flashed setting. The argument is true
            // when the pick is for ownAccent and false for any other target, which is how the
            // settings view chooses between its two texts.
            return settingsView->colourHelpText (*colourPickFor == ColourTarget::ownAccent);
        },
        [this] { return followsNoTrack(); }, [this] { return ringReadout->ringPanelShows(); },
        [this]
        {
            // The source's own note, the panel and the strip read the first note, not the tab's.
            const bool byTab = !state.showsSource && !panelMode && !strip;
            // Goes by the tab only when all three conditions are false: no source note, no panel
            // and no strip. In the panel, for example, byTab is false whatever effectiveListTab
            // returns.
            return faceSourceTitle (state, effectiveListTab(), byTab);
        }});
}

// Gives the card two different ways to report a change: one for a change inside the present size,
// one for a change that may alter the size of the face itself.
auto TolvenFace::makeWalkCard() -> std::unique_ptr<WalkCard>
{
    // The ring in the card is drawn by ringReadout through the same hook the header bar gets, so
    // both show one ring with the same state, only in another box and with another stroke.
    return std::make_unique<WalkCard> (WalkCard::Context{
        partView(), [this] { return metrics(); }, [this] { return ringMetrics(); }, [this] { return contentHeight(); },
        [this] (juce::Graphics& g, juce::Rectangle<float> box, float strokeFactor)
        { ringReadout->drawRing (g, box, strokeFactor); },
        [this]
        {
            // The light report: the card's contents changed but the face keeps its size, so
            // neither takeModeSize nor onSizeChanged is involved.
            requestLayout();
            repaint();
        },
        [this]
        {
            // The size is taken over only when width or height differs from what the mode asks
            // for. At 400 by 600 with a mode of 400 by 640, the height alone is enough to trigger
            // it.
            if (getWidth() != modeWidth() || getHeight() != modeHeight())
                takeModeSize();
            // Runs even when the size stayed the same, because the card may have changed what has
            // to be laid out within it.
            requestLayout();
            repaint();
            // Called last, once the face has its new size, so a listener that reads the size gets
            // the final one. It is also called when the size did not change, so a listener must
            // not take the call as proof of a change.
            if (onSizeChanged)
                onSizeChanged();
        }});
}

// Collects for the clock everything that can move on the face: switch fades, level motion, the
// settings flash and a pending pick. The clock asks through hooks whether each still runs, so the
// parts need no timers for these themselves.
auto TolvenFace::makeAnimationClock() -> std::unique_ptr<AnimationClock>
{
    // Besides the questions about what runs, the hooks return areas to repaint, so that a frame
    // need not redraw the whole face. The last two belong together: one tells whether a pick is
    // pending, the other drops it when it has gone stale.
    return std::make_unique<AnimationClock> (AnimationClock::Context{
        partView(), *this, onScreen,
        [this]
        {
            // The clock gets a single list, the row list's switches first and the settings'
            // switches after them, so it does not have to know that they come from two parts.
            auto fades = rowList->switchFades();
            for (auto& fade : settingsView->switchFades())
                fades.push_back (std::move (fade));
            // The list is built anew on each call, so a switch that appears or goes is picked up
            // without any registering.
            return fades;
        },
        [this] { return ringReadout->levelMoves(); }, [this] { return ringReadout->levelRests(); },
        [this] { return ringReadout->levelFades(); }, [this] { return settingsView->flashRuns(); },
        [this] (double seconds) { return settingsView->stepFlash (seconds); },
        [this]
        {
            // The settings take the place of the list, so its viewport says nothing about where
            // their switches are; the whole face is repainted instead.
            if (settingsOpen)
                return getLocalBounds().toFloat();
            // Grows the viewport by 2 px above and 2 px below, for what is painted slightly over
            // its edge. A viewport from 100 to 300 gives a top of 98 and a height of 204, so it
            // ends at 302. Setting the top alone keeps the bottom at 300, which is why the height
            // is set as well.
            return listViewport.withTop (listViewport.getY() - 2.0f)
                .withHeight (juce::jmax (0.0f, listViewport.getHeight() + 4.0f));
        },
        [this]
        {
            // As the light goes out, its help leaves the tip line too, and the list may reach
            // down into the room the help took.
            if (settingsView->settingFlashTime() <= 0.0)
                return getLocalBounds().toFloat();
            // While the flash still has time left, only the lit row changes, so its own area is
            // enough.
            return settingsView->flashedRowArea();
        },
        [this] (double seconds, const std::function<void (juce::Rectangle<float>)>& dirty)
        {
            // Comes before the strip check because the readout has to advance in every mode. It
            // reports its own dirty areas through the callback it is given; the result is needed
            // only for the strip's extras below.
            const auto step = ringReadout->stepFrame (seconds, dirty);
            // Outside the strip there is no strip tuner or status dot to refresh, and the readout
            // has already reported its areas.
            if (!strip)
                return;
            // The strip's tuner where it moved; the status dot when the clip light comes or goes.
            if (step.tunerRepaint && headerBar->stripTunerShown())
                dirty (ringReadout->tunerRepaintArea().toFloat());
            // Called on each frame of the strip, not only when the clip light changes, since the
            // header bar compares the light with what it last showed and returns the area to
            // repaint.
            dirty (headerBar->followStripClip (ringReadout->clipShown()));
        },
        [this] { accessibility->checkReaderKey(); },
        [this] { return pendingPick >= 0; },
        [this] { dropStalePick(); }});
}

// The card's place depends on much of what surrounds it, so it receives the list's top, the ring's
// measures and the room that captions and hints take. Nothing is read while making it; the values
// are asked for when the card is laid out or drawn.
auto TolvenFace::makeNoticeCard() -> std::unique_ptr<NoticeCard>
{
    // The zone hook adds straight to outOfViewZones, so a card zone that is scrolled away can
    // still be found by zone focus and accessible zones, which get the same list.
    return std::make_unique<NoticeCard> (
        NoticeCard::Context{partView(),
                            noticeFolded,
                            inViewZones,
                            onNoticeLink,
                            onRowSwitch,
                            [this] { return ringReadout->levelMotion().clipNoticeShown(); },
                            [this] { return showsMainPage(); },
                            [this] { return effectiveListTab(); },
                            [this] { return ringMetrics(); },
                            [this] { return openMetrics(); },
                            [this] (const Metrics& m) { return listTopIn (m); },
                            [this] { hintLines->layoutUndo(); },
                            [this] { switchCardRows(); },
                            [this] (Zone zone) { outOfViewZones.push_back (std::move (zone)); },
                            [this]
                            {
                                // The fade goes back to 0 first, so that the tween has a way to
                                // run. A fade left at 1 by an earlier notice would otherwise
                                // already be at its goal, and the new notice would appear at once.
                                noticeFade.snapTo (0.0f);
                                animationClock->startTween (noticeFade, 1.0f);
                            },
                            [this] { requestLayout(); },
                            [this] { repaint(); },
                            [this]
                            {
                                // Looks for a primary button among the zones in view and stops at
                                // the first. A walk's "Next" is judged by the page's bar while a
                                // page is open and by the walk card otherwise, since both use the
                                // same zone kind. The answer depends on inViewZones being filled
                                // already, so it is valid only after the zones were laid out.
                                for (const auto& zone : inViewZones)
                                    if ((zone.kind == zoneKind::walkNext &&
                                         (page ? pageHeaderBar->pageWalkNextPrimary() : walkCard->walkNextPrimary())) ||
                                        (zone.kind == zoneKind::stepButton && walkCard->stepCountsOpen (zone.index)))
                                        return true;
                                // Also the answer when no zones are in view, since the loop then
                                // does not run.
                                return false;
                            },
                            [this]
                            {
                                // Adds up the height taken by the text under the ring. It stays 0
                                // when there is neither a wait text nor a caption under a shown
                                // ring.
                                auto taken = 0.0f;
                                // The wait text has precedence: with one present the caption is
                                // not counted, even if there is one, so the two heights are never
                                // added together.
                                if (state.waitText.isNotEmpty())
                                    taken += 48.0f;
                                else if (ringPanelShows() && ringCaption().isNotEmpty())
                                {
                                    // The caption under the ring, and 8 below it.
                                    const auto k = ringMetrics();
                                    // Measures from the ring's bottom to 20 px past the caption's
                                    // y, with at least 28 px. With the ring ending at 290, a
                                    // caption at 300 gives 30, while one at 296 gives 26 and is
                                    // raised to 28.
                                    taken += juce::jmax (28.0f, k.captionY + 20.0f - k.ringBox.getBottom());
                                }
                                // The height is a plain sum in the units of the face's layout, for
                                // the card to subtract from its own room.
                                return taken;
                            },
                            [this]
                            {
                                // As tall as the hint's area stands: never under its 30 px.
                                if (!hintLines->hintShown() || !ringPanelShows())
                                    return 0.0f;
                                // The 8 px gap is added after the minimum is applied, so a shown
                                // hint takes at least 38 px: a measured height of 22 gives 38, one
                                // of 44 gives 52. Without a hint the result is 0, gap included.
                                return juce::jmax (hintLines->hintMeasuredHeight(), 30.0f) + 8.0f;
                            }});
}

// Lets the settings share the face's zones, focus, fades and scroll indicator while they stand in
// the list's place. No other part is dereferenced here, so it can be made early, as zone calls,
// pointer input and accessible zones require.
auto TolvenFace::makeSettingsView() -> std::unique_ptr<SettingsView>
{
    // The hook that empties listViewport is there because the settings replace the list: whoever
    // tests a point against the viewport afterwards finds no list there. updateAnimation is passed
    // so that a flash or fade started by the settings gets the clock going.
    return std::make_unique<SettingsView> (
        SettingsView::Context{partView(),
                              ownBackground,
                              accent,
                              customAccent,
                              colourPickFor,
                              indicatorShown,
                              [this] { return metrics(); },
                              [this] { return contentHeight(); },
                              [this] { return panelHeaderHeight(); },
                              [this] (const std::vector<FaceSettingRow>& rows) { rowList->markListHeadings (rows); },
                              [this] { return hintLines->tipText(); },
                              [this] { return hintLines->tipIsHeld(); },
                              [this] { return zoneFocus->focusPlace(); },
                              [this] { return pointerInput->pointerPlace(); },
                              [this] (const juce::String& k, float u) { return animationClock->fadeValue (k, u); },
                              [this] { return inViewZones.size(); },
                              [this] (size_t first) { moveZonesOffView (first); },
                              [this] (std::uint32_t kind, int index) { return offViewZone (kind, index); },
                              [this] { listViewport = {}; },
                              [this] { requestLayout(); },
                              [this] { repaint(); },
                              [this] { animationClock->updateAnimation(); },
                              [this] { layoutFooter(); }});
}

// The readout both feeds other parts and reads from them: the header bar and the walk card draw
// its ring, while it asks them for the strip's tuner and the card's ring box. Hooks on both sides
// make that circle possible.
auto TolvenFace::makeRingReadout() -> std::unique_ptr<RingReadout>
{
    // Two repaint hooks are passed, one for the whole face and one for an area, so that a small
    // change of the meter need not redraw everything. Changes meant for a screen reader go out
    // through accessibility, as a tuner value or as an announcement.
    return std::make_unique<RingReadout> (RingReadout::Context{
        partView(),
        accent,
        readMeter,
        [this] { return ringMetrics(); },
        [this] { return walkCard->cardOpen(); },
        [this] { return walkCard->liveRingBox(); },
        [this] { return headerBar->stripTunerShown(); },
        [this] { return headerBar->stripBase(); },
        [this] (std::uint32_t kind) { return zoneFocus->keyboardFocusOn (kind); },
        [this] { return accessibility->readerKeyNow(); },
        [this] (juce::Point<float> p) { pointerInput->pointerAt (p); },
        [this]
        {
            // Hover is worked out again from the last known pointer place, for when things move
            // under a pointer that stands still. The bounds test keeps a pointer outside the face
            // from lighting a zone.
            if (const auto at = pointerInput->pointerPlace(); getLocalBounds().toFloat().contains (at))
                pointerInput->updateHover (at);
        },
        [this] (const juce::String& text) { accessibility->tellTunerValue (text); },
        [this] { return hintLines->hintArea(); },
        [this] { return noticeCard->noticeCardArea(); },
        [this] { requestLayout(); },
        [this] { repaint(); },
        [this] { animationClock->updateAnimation(); },
        [this] (juce::Rectangle<int> area) { repaint (area); },
        [this] { zoneFocus->bringFocusIntoView(); },
        [this] (const juce::String& text) { accessibility->announceLogged (text); }});
}

// Dereferences rowList, hintLines and noticeCard while making the part, so those three must have
// been made before. zoneCalls, settingsView and accessibility are reached through hooks and may
// follow later.
auto TolvenFace::makeZoneFocus() -> std::unique_ptr<ZoneFocus>
{
    // Both zone lists are handed over, because the keyboard can move to a zone that is scrolled
    // out of view and then has to bring it in. The stepping hooks call showLevel for the same
    // display a pointer drag gives.
    return std::make_unique<ZoneFocus> (ZoneFocus::Context{
        partView(),
        inViewZones,
        outOfViewZones,
        listViewport,
        ownBackground,
        accent,
        [this] { return shownSource(); },
        backGuard,
        readerPress,
        effectPage,
        chainList,
        onLevel,
        onReverb,
        onSendLevel,
        onRowMoved,
        onRowMenu,
        onRowContextMenu,
        *rowList,
        *hintLines,
        *noticeCard,
        *this,
        [this] (juce::Point<float> point) { return zoneAt (point); },
        [this] (const juce::String& key) { return findZone (key); },
        [this] (const Zone& zone) { return zoneKey (zone); },
        [this] { return metrics(); },
        [this] { return contentHeight(); },
        [this] { return modeWidth(); },
        [this] { return panelHeaderHeight(); },
        [this] (const Zone& zone, juce::Point<int> point, bool keyboard)
        {
            // A choice an arrow key moved to opens no picker of its own.
            if (!keyboard)
                return zoneCalls->fire (zone, point);
            // The flag is true only while fire runs. Zone calls gets it in its Context and can
            // read there that a key made the choice. Work that fire puts off until later would
            // find it false again.
            firedFromKeyboard = true;
            zoneCalls->fire (zone, point);
            // Put back at once, or the next click would pass for a key press and open no picker.
            firedFromKeyboard = false;
        },
        [this] (int db) { showLevel (db); },
        [this] (std::uint32_t kind, int index) { settingsView->scrollSettingZoneIntoView (kind, index); },
        [this] { accessibility->askScreenReaderFocus(); },
        [this] { accessibility->followSteppedValue(); },
        [this] { return settingsView->settingsScrollPosition(); },
        [this] { return settingsView->settingsMaxScroll(); },
        [this] (float delta) { settingsView->scrollSettingsBy (delta); },
        [this]() -> const std::vector<FaceSettingRow>& { return settingsView->shownSettings(); }});
}

// Gives the fired zones their effects on the face. It dereferences rowList, noticeCard,
// settingsView and walkCard, so they must be made first; ringReadout, hintLines, zoneFocus and
// animationClock are only looked up when a hook runs.
auto TolvenFace::makeZoneCalls() -> std::unique_ptr<ZoneCalls>
{
    // The hooks hold the changes that touch several members of the face at once, so that the steps
    // of each stay together and in order. The small ones, such as setPage and setListTab, just
    // pass the call on.
    return std::make_unique<ZoneCalls> (ZoneCalls::Context{partView(),
                                                           *this,
                                                           *this,
                                                           anchorArea,
                                                           fireRowArea,
                                                           fireZoneArea,
                                                           backGuard,
                                                           listTab,
                                                           firedFromKeyboard,
                                                           chainList,
                                                           effectPage,
                                                           *rowList,
                                                           *noticeCard,
                                                           *settingsView,
                                                           *walkCard,
                                                           [this] { return metrics(); },
                                                           [this] { return panelHeaderHeight(); },
                                                           [this] (std::optional<FacePage> content)
                                                           { setPage (std::move (content)); },
                                                           [this] { ringReadout->clearClipMark(); },
                                                           [this]
                                                           {
                                                               // The window takes its new size before the layout is
                                                               // requested, so the zones are placed for the size
                                                               // they will be shown at.
                                                               fitWindowSize();
                                                               requestLayout();
                                                               repaint();
                                                           },
                                                           [this] { hintLines->clearTip(); },
                                                           [this] { return onScreen && isShowing(); },
                                                           [this] (FaceSource choice, int n)
                                                           {
                                                               // Has to be read before pendingPick is set, as the
                                                               // pick changes what shownSource returns. Read
                                                               // afterwards, the old and the new source would be
                                                               // equal and the focus would have no switch to
                                                               // follow.
                                                               const auto shown = shownSource();
                                                               // The pick is shown ahead of the state that will
                                                               // confirm it. A value of 0 or more means a pick is
                                                               // pending; a negative one means there is none, which
                                                               // is what the clock's hook and the one below test
                                                               // for.
                                                               pendingPick = (int)choice;
                                                               // Taken from the frame clock, so that the age of the
                                                               // pick can be told when a stale one is to be
                                                               // dropped.
                                                               pendingPickTime = motion::frameClock().nowMs();
                                                               // Jumps to the chosen position instead of gliding
                                                               // there: choosing position 2 sets it to 2.0 at once.
                                                               sourceSwitch.snapTo ((float)n);
                                                               // The second argument is asked for anew and now
                                                               // includes the pick, so this line must stay below
                                                               // the one that sets pendingPick.
                                                               zoneFocus->followSourceSwitch (shown, shownSource());
                                                               repaint();
                                                               // Gets the clock going for the pending pick, since
                                                               // it is the clock that later checks whether the pick
                                                               // has gone stale.
                                                               animationClock->updateAnimation();
                                                           },
                                                           [this] (int n)
                                                           {
                                                               // Without a pending pick there is nothing to let go
                                                               // of, so a late or repeated call has no effect.
                                                               if (pendingPick >= 0)
                                                                   letGoOfPick (n);
                                                           },
                                                           [this]
                                                           {
                                                               // The same hook folds and unfolds, so two calls in a
                                                               // row bring back the first state.
                                                               noticeFolded = !noticeFolded;
                                                               // The text starts from its beginning again, as a
                                                               // scroll position from the other form would not fit
                                                               // the new one.
                                                               noticeCard->rewindText();
                                                               // Starts the fade from 0 in both directions, so
                                                               // folding and unfolding look alike.
                                                               noticeFade.snapTo (0.0f);
                                                               animationClock->startTween (noticeFade, 1.0f);
                                                               // The folded and the open card differ in height, so
                                                               // what lies around it has to be placed again as
                                                               // well.
                                                               requestLayout();
                                                               repaint();
                                                           },
                                                           [this] (int n)
                                                           {
                                                               // Each explainer has its own entry, so opening one
                                                               // leaves the others as they are. The index is used
                                                               // unchecked here; the caller must pass one that
                                                               // exists.
                                                               explainersOpen[n] = !explainersOpen[n];
                                                               // The tip belonged to the layout before the change,
                                                               // and what it was about may move away from under the
                                                               // pointer.
                                                               hintLines->clearTip();
                                                               requestLayout();
                                                               repaint();
                                                           },
                                                           [this] (int n)
                                                           {
                                                               // At most one row has its slider open. With row 2
                                                               // open, a call with 2 closes it, one with 4 moves
                                                               // the slider to row 4, and one with -1 closes it
                                                               // without opening another.
                                                               if (n == openSliderRow)
                                                               {
                                                                   openSliderRow = -1;
                                                               }
                                                               else
                                                               {
                                                                   openSliderRow = n;
                                                                   // A negative row means that none is open, so there
                                                                   // is nothing to animate. For a real row the opening
                                                                   // starts from 0, even if another row was fully open
                                                                   // just before.
                                                                   if (n >= 0)
                                                                   {
                                                                       sendOpen.snapTo (0.0f);
                                                                       animationClock->startTween (sendOpen, 1.0f);
                                                                   }
                                                               }
                                                               // Needed on closing too, because the rows below move
                                                               // back up into the room the slider took.
                                                               requestLayout();
                                                               repaint();
                                                           },
                                                           [this] (int tab) { setListTab (tab); }});
}

// Dereferences rowList, noticeCard, settingsView, walkCard and hintLines, so these five must be
// made first. The other parts reach pointerInput by hook, which lets it be made after them.
auto TolvenFace::makePointerInput() -> std::unique_ptr<PointerInput>
{
    // The fire hook calls zoneCalls directly and leaves firedFromKeyboard alone, so a click counts
    // as a pointer's choice. This differs from the hook in makeZoneFocus, which sets the flag for
    // keys.
    return std::make_unique<PointerInput> (
        PointerInput::Context{partView(),
                              *this,
                              *this,
                              inViewZones,
                              listViewport,
                              pendingPick,
                              chainList,
                              effectPage,
                              *rowList,
                              *noticeCard,
                              *settingsView,
                              *walkCard,
                              *hintLines,
                              *this,
                              [this] (juce::Point<float> point) { return zoneAt (point); },
                              [this] { return metrics(); },
                              [this] { return contentHeight(); },
                              [this] { return panelHeaderHeight(); },
                              [this] (float amount, bool showIndicator) { scrollList (amount, showIndicator); },
                              [this] { showScrollIndicator(); },
                              [this] (juce::Point<float> point) { ringReadout->updateRingHover (point); },
                              [this] { return ringReadout->peakLit(); },
                              [this] { return zoneFocus->showsKeyboardFocus(); },
                              [this] { return zoneFocus->hideKeyboardFocus(); },
                              [this] (const Zone& zone, juce::Point<int> point) { zoneCalls->fire (zone, point); },
                              [this] (int db) { showLevel (db); },
                              [this]
                              {
                                  // Each new hover fades in from 0; without the reset, a fade that
                                  // had already reached 1 would leave the next zone lit at once.
                                  hoverFade.snapTo (0.0f);
                                  animationClock->startTween (hoverFade, 1.0f);
                              }});
}

// Must run before zone focus, zone calls, pointer input and accessible zones are made, as those
// four dereference rowList. It dereferences no part itself.
auto TolvenFace::makeRowList() -> std::unique_ptr<RowList>
{
    // The hook that sets openSliderRow only stores the row, with no sendOpen tween and no layout,
    // unlike the toggle in makeZoneCalls. The rowSettle hook starts its tween without a snapTo, so
    // the value to start from has to be set before it is called.
    return std::make_unique<RowList> (
        RowList::Context{partView(),
                         *this,
                         *this,
                         inViewZones,
                         outOfViewZones,
                         listViewport,
                         openSliderRow,
                         pendingPick,
                         indicatorShown,
                         flashedKeys,
                         sourceSwitch,
                         sourceFade,
                         sendOpen,
                         hoverFade,
                         rowFlash,
                         rowSettle,
                         *this,
                         [this] { return metrics(); },
                         [this] { return openMetrics(); },
                         [this] { return listTopY(); },
                         [this] { return modeWidth(); },
                         [this] { return effectiveListTab(); },
                         [this] { return showsPlainMainPage(); },
                         [this] { return offersSavePreset(); },
                         [this] { return followsNoTrack(); },
                         [this] { return showsKeyboardFocus(); },
                         [this] (float amount, bool showIndicator) { scrollList (amount, showIndicator); },
                         [this] (size_t first) { moveZonesOffView (first); },
                         [this]() -> const std::vector<FaceSettingRow>& { return settingsView->shownSettings(); },
                         [this] { return pointerInput->hoveredListRow(); },
                         [this] { pointerInput->forgetHoverAndPress(); },
                         [this] { return zoneFocus->focusPlace(); },
                         [this] { return accessibility->readerKeyNow(); },
                         [this] (const juce::String& k, float u) { return animationClock->fadeValue (k, u); },
                         [this] (int row) { openSliderRow = row; },
                         [this] { animationClock->startTween (rowSettle, 1.0f); },
                         [this] { unshiftTimer.start (0); }});
}

// Dereferences rowList, ringReadout, walkCard, settingsView and noticeCard, so all five must be
// made first. The parts that report to the screen reader call accessibility through hooks, so it
// can be made after them.
auto TolvenFace::makeAccessibleZones() -> std::unique_ptr<AccessibleZones>
{
    // Focus order and slider steps come from zoneFocus, so a screen reader moves through the same
    // zones and by the same steps as the keyboard. Keys stand for zones here, so an item can be
    // found again after a layout has rebuilt the lists.
    return std::make_unique<AccessibleZones> (
        AccessibleZones::Context{partView(),
                                 *this,
                                 *this,
                                 inViewZones,
                                 outOfViewZones,
                                 listViewport,
                                 ownBackground,
                                 accent,
                                 customAccent,
                                 effectPage,
                                 chainList,
                                 *rowList,
                                 *ringReadout,
                                 *walkCard,
                                 *settingsView,
                                 *noticeCard,
                                 [this] { return metrics(); },
                                 [this] { return ringMetrics(); },
                                 [this] { return panelHeaderHeight(); },
                                 [this] { return modeWidth(); },
                                 [this] { return effectiveListTab(); },
                                 [this] (const Zone& zone) { return accessibleKey (zone); },
                                 [this] (const juce::String& key) { return findAccessibleZone (key); },
                                 [this] { return zoneFocus->focusOrder(); },
                                 [this] (juce::Point<float> point) { return zoneAt (point); },
                                 [this] (const Zone& zone) { return zoneFocus->leftOutOfFocus (zone); },
                                 [this] { return hintLines->hintText(); },
                                 [this] { return hintLines->tipLineText(); },
                                 [this] { return pageHeaderBar->pageFit(); },
                                 [this]
                                 {
                                     // The page's keys on the explainer of the header's mark
                                     // put the reader on that mark, the page having no item for it.
                                     const auto* zone = zoneFocus->focusedZone();
                                     // The page's mark is asked for only when no zone of the face
                                     // has the focus, so a focused zone always comes first.
                                     if (zone == nullptr)
                                         zone = zoneFocus->pageExplainerMarkInFocus();
                                     // An empty string means that nothing has the focus; the key
                                     // is built only from a zone that was found.
                                     return zone != nullptr ? accessibleKey (*zone) : juce::String();
                                 },
                                 [this] (const Zone& zone, int direction, bool fine)
                                 { return zoneFocus->stepSliderZone (zone, direction, fine, false); },
                                 [this] { return contentHeight(); }});
}

} // namespace quorlin::tolven::ui
