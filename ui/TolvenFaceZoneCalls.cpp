/*
 * Turns clicks on the face's zones and list rows into calls to its callbacks or changes to its own
 * state. fire() copies the zone, publishes anchor areas for the length of the call and then
 * switches on the zone's kind, where the index means a row, step, tab or choice depending on that
 * kind. listRowClicked() does the same job for the chain list with its own anchor. Because a
 * callback may refresh the face, rows, steps and notices are copied before they are handed out.
 */
#include "ui/TolvenFaceZoneCalls.h"
#include "ui/TolvenFacePointerInput.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/TextStyles.h"
#include "ui/TolvenFaceAccessibleZones.h"
#include "ui/TolvenFaceAnimationClock.h"
#include "ui/TolvenFaceHeaderBar.h"
#include "ui/TolvenFaceHintLines.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFacePageHeaderBar.h"
#include "ui/TolvenFaceRingReadout.h"
#include "ui/TolvenFaceRoles.h"
#include "ui/TolvenFaceRowList.h"
#include "ui/TolvenFaceSettingsView.h"
#include "ui/TolvenFaceWalkCard.h"
#include "ui/TolvenFaceZoneFocus.h"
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
#include "ui/face/SettingsPage.h"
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
    /** A row note's "Turn them on": the face switches the rows it names itself. */
    constexpr int turnRowsOnAction = 21;

    /** The anchors `fire` publishes, put back however the call ends. */
    struct AnchorScope
    {
        // The old areas are saved in the initialiser list, before the body overwrites them through
        // the references. That order is what lets the destructor put them back.
        AnchorScope (juce::Rectangle<float>& rowArea, juce::Rectangle<float>& zoneArea, juce::Rectangle<float> row,
                     juce::Rectangle<float> zone)
            : rowRef (rowArea), zoneRef (zoneArea), oldRow (rowArea), oldZone (zoneArea)
        {
            rowRef = row;
            zoneRef = zone;
        }
        // Restoring the earlier values, not empty ones, keeps a nested fire() from wiping the
        // anchors of the call around it.
        ~AnchorScope()
        {
            rowRef = oldRow;
            zoneRef = oldZone;
        }
        juce::Rectangle<float>&rowRef, &zoneRef;
        juce::Rectangle<float> oldRow, oldZone;
    };
} // namespace

// Works out which area a menu or popup can be anchored to, publishes it in anchorArea while the
// callbacks run, and passes the click on. The point and the visible rows are relative to the list;
// the anchor is in the face's coordinates.
void TolvenFace::ZoneCalls::listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                                            const std::vector<juce::Rectangle<int>>& visibleRows)
{
    const auto m = face.metrics();
    const auto listTop = (float)face.chainList.getY();
    // Fallback when no visible row matches: a 40 px strip ending 2 px above the point. With the
    // list at 200 and the point at y 100 it spans 258 to 298.
    auto anchor = juce::Rectangle<float> (m.columnX, listTop + (float)point.y - 2.0f - 40.0f, m.columnWidth, 40.0f);
    // Looks 3 px above the point, so a point just under a row still finds it: a row at y 80, 40 px
    // high, matches a point at y 122 through 119.
    const auto probe = point.translated (0, -3);
    for (const auto& bounds : visibleRows)
        if (bounds.contains (probe))
            anchor = {m.columnX, listTop + (float)bounds.getY(), m.columnWidth, (float)bounds.getHeight()};

    const auto saved = face.anchorArea;
    face.anchorArea = anchor;
    // Puts the earlier anchor back on each way out, including the early return for a folder click.
    struct Restore
    {
        juce::Rectangle<float>& area;
        juce::Rectangle<float> old;
        ~Restore() { area = old; }
    } restore{face.anchorArea, saved};

    // The controller may hand the list new rows from inside the call: it gets a copy.
    const ListRow clicked = row;

    // A folder click ends here even when there is no folder or no handler; it never turns into an
    // ordinary row click.
    if (part == ListRowPart::folder)
    {
        if (clicked.failureFolder.isNotEmpty() && face.onOpenStepFolder)
            face.onOpenStepFolder (clicked.failureFolder);
        return;
    }

    // The point moves from list to face coordinates by the list's top; x stays as it is.
    if (face.onListRowClicked)
        face.onListRowClicked (clicked, part, point.translated (0, (int)listTop));
}

void TolvenFace::ZoneCalls::deferSourceChoice (FaceSource choice)
{
    // The choice runs from the message loop, after the current click has been handled. The face
    // may be deleted in between, and the SafePointer is then null, so nothing is called.
    juce::Component::SafePointer<TolvenFace> face (&this->face);
    juce::MessageManager::callAsync (
        [face, choice]
        {
            if (face != nullptr && face->onSource)
                face->onSource (choice);
        });
}

// Gives the spot 2 px under the zone's bottom left corner, with the panel header's height taken
// off y. A zone at y 100, 20 px high, under a 30 px header gives y 92.
juce::Point<int> TolvenFace::ZoneCalls::menuPoint (const Zone& zone, bool rowMenu) const
{
    const auto offset = face.panelHeaderHeight();
    const auto x = roundToEven (zone.bounds.getX());
    const auto bottom = zone.bounds.getY() + zone.bounds.getHeight() - offset;
    return {x, rowMenu ? roundToEven (bottom + 2.0f) : roundToEven (bottom) + 2};
}

// Carries out what a zone stands for. Most cases do nothing when their callback is not set, and
// the anchors stay published until the switch is left.
void TolvenFace::ZoneCalls::fire (const Zone& firedZone, juce::Point<int> point)
{
    // The callbacks may re-lay the face, which empties the zone and row lists: work on copies.
    const Zone zone = firedZone;
    const auto m = face.metrics();
    const auto offset = face.panelHeaderHeight();
    const auto zoneArea = zone.bounds.translated (0.0f, -offset);
    // Parts of a row publish the whole column width as their row area, so the anchor covers the
    // row and not just the small part that was hit; other zones use their own bounds for both.
    const bool rowPart = zone.kind == zoneKind::rowSwitch || zone.kind == zoneKind::name ||
                         zone.kind == zoneKind::button || zone.kind == zoneKind::second ||
                         zone.kind == zoneKind::menu || zone.kind == zoneKind::replace;
    const auto rowArea =
        rowPart ? juce::Rectangle<float> (m.columnX, zoneArea.getY(), m.columnWidth, zoneArea.getHeight()) : zoneArea;
    AnchorScope anchors (face.fireRowArea, face.fireZoneArea, rowArea, zoneArea);

    const auto n = zone.index;
    // Reads the row at the time of the call and returns it by value. It does not check the index,
    // so validRow (n) has to come first, as it does in the cases below.
    const auto rowCopy = [this, n] { return face.rowList->shownRows[(size_t)n]; };

    switch (zone.kind)
    {
    case zoneKind::settings:
        face.settingsView->settingsScrollSaved = false;
        if (face.onSettings)
            face.onSettings();
        break;
    case zoneKind::minify:
        if (face.onStrip)
            face.onStrip (true);
        break;
    case zoneKind::close:
        if (face.onClose)
            face.onClose();
        break;
    case zoneKind::peak:
        face.ringReadout->clearClipMark();
        break;
    case zoneKind::source:
    {
        // An index of 0 or less is the track, 1 is vadav and anything higher the preset.
        const auto choice = n <= 0 ? FaceSource::track : n == 1 ? FaceSource::vadav : FaceSource::preset;
        // On screen, a new source is marked as pending and the switch jumps to it at once, while
        // the callback waits for the message loop. Choosing the current source again, or choosing
        // while the face is not showing, calls straight through.
        if ((int)choice != face.state.sourceKind && face.onScreen && face.isShowing())
        {
            // showsWhy() requires a negative pendingPick, so this value also decides whether the
            // why block is drawn.
            face.pendingPick = (int)choice;
            face.pendingPickTime = motion::frameClock().nowMs();
            face.sourceSwitch.snapTo ((float)n);
            face.repaint();
            deferSourceChoice (choice);
        }
        else if (face.onSource)
        {
            face.onSource (choice);
        }
        break;
    }
    case zoneKind::step:
        if (face.onSourceStep)
            face.onSourceStep (n);
        break;
    case zoneKind::rowSwitch:
        if (face.rowList->validRow (n) && face.onRowSwitch)
            face.onRowSwitch (rowCopy());
        break;
    case zoneKind::name:
        if (face.rowList->validRow (n))
        {
            const auto row = rowCopy();
            // The kinds are indexed with the same n as shownRows, so the two lists must stay in
            // step. A heading with a lane stops here even without a source menu handler, while a
            // kind 3 row without a button handler falls through to onRowName.
            if (face.rowList->displayRowKinds[(size_t)n] == 2 && row.isHeading && row.pill.laneIndex >= 0)
            {
                if (face.onSourceMenu)
                    face.onSourceMenu (row.pill.laneIndex, menuPoint (zone, true));
            }
            else if (face.rowList->displayRowKinds[(size_t)n] == 3 && face.onRowButton)
                face.onRowButton (row, point);
            else if (face.onRowName)
                face.onRowName (row);
        }
        break;
    case zoneKind::button:
        if (face.rowList->validRow (n) && face.onRowButton)
            face.onRowButton (rowCopy(), point);
        break;
    case zoneKind::second:
        if (face.rowList->validRow (n) && face.onRowSecond)
            face.onRowSecond (rowCopy(), point);
        break;
    case zoneKind::replace:
        if (face.rowList->validRow (n) && face.onRowSecond)
        {
            auto row = rowCopy();
            // Shares onRowSecond with the case above; the changed actionKind tells the handler
            // which was meant. Only the copy is changed, not the shown row.
            row.actionKind = 1;
            face.onRowSecond (row, point);
        }
        break;
    case zoneKind::menu:
        if (face.rowList->validRow (n) && face.onRowMenu)
            face.onRowMenu (rowCopy(), menuPoint (zone, true));
        break;
    case zoneKind::back:
    {
        // The guard is up while the callback runs and then returns to its earlier value, so a
        // nested back does not lower it too soon.
        const auto saved = face.backGuard;
        face.backGuard = true;
        struct Restore
        {
            bool& flag;
            bool old;
            ~Restore() { flag = old; }
        } restore{face.backGuard, saved};
        // An open page takes the step back first. Without one, back uses the same callback as the
        // settings zone.
        if (face.page)
        {
            if (face.onPageBack)
                face.onPageBack();
        }
        else if (face.onSettings)
        {
            face.onSettings();
        }
        break;
    }
    case zoneKind::setting:
        // A greyed row or a busy button does nothing, a switch row among them too.
        if (n >= 0 && n < (int)face.settingsView->shownSettingRows.size() && face.onSettingClicked &&
            !isHiddenSettingRow (face.settingsView->shownSettingRows[(size_t)n]))
        {
            // A copy, because the click may rebuild shownSettingRows while the handler is still
            // using the setting.
            const auto row = face.settingsView->shownSettingRows[(size_t)n].setting;
            face.onSettingClicked (row, point);
        }
        break;
    case zoneKind::look:
        // 2 is the custom look, 0 is dark and other values are light.
        if (n == 2)
        {
            if (face.onCustomLook)
                face.onCustomLook();
        }
        else if (face.onAppearance)
        {
            face.onAppearance (n != 0 ? Appearance::light : Appearance::dark);
        }
        break;
    case zoneKind::accent:
    {
        // Read before onAccent, which may change the face. Index 6 then also opens the colour
        // picker, but not from the keyboard, where it just selects the accent.
        const bool keyboard = face.firedFromKeyboard;
        if (face.onAccent)
            face.onAccent ((FaceAccent)n);
        if (n == 6 && !keyboard && face.onPickColour)
            face.onPickColour (ColourTarget::ownAccent, zone.bounds);
        break;
    }
    case zoneKind::expand:
        if (face.onStrip)
            face.onStrip (false);
        break;
    case zoneKind::shape:
        if (face.onWide)
            face.onWide (!face.wide);
        break;
    case zoneKind::chain:
        if (face.onOpenDropdown)
            face.onOpenDropdown (zone.bounds);
        break;
    case zoneKind::add:
        // The preset's name goes along only while a preset plays; otherwise the handler gets an
        // empty string.
        if (face.onAddPlugin)
            face.onAddPlugin (face.state.presetPlays ? face.state.presetName : juce::String());
        break;
    case zoneKind::stepButton:
        if (n >= 0 && n < (int)face.state.steps.size() && face.onStepButton)
        {
            const auto id = face.state.steps[(size_t)n].id;
            face.onStepButton (id, menuPoint (zone, false));
        }
        break;
    case zoneKind::more:
        if (face.onMore)
            face.onMore();
        break;
    case zoneKind::notice:
        // A notice comes before a tab note. If its action is to turn rows on, the card switches
        // them and onNotice is not called; the tab note's button is reached only when no notice is
        // shown.
        if (face.state.noticeShown && face.state.notice.action == turnRowsOnAction)
            face.noticeCard->switchNoticeRows (face.state.notice);
        else if (face.state.noticeShown && face.onNotice)
        {
            const auto notice = face.state.notice;
            face.onNotice (notice);
        }
        else if (!face.state.noticeShown)
            face.noticeCard->fireTabNoteButton();
        break;
    case zoneKind::noticeClose:
    case zoneKind::noticeSecond:
        // Both zones share this path. A notice that can be put away goes to onNoticeButton;
        // otherwise, or if that handler is not set, its putAwayKey goes to onNoticeLink. The tab
        // note is looked at only when no notice is shown.
        if (face.state.noticeShown)
        {
            const auto notice = face.state.notice;
            if (notice.canPutAway && face.onNoticeButton)
                face.onNoticeButton (notice);
            else if (notice.putAwayKey.isNotEmpty() && face.onNoticeLink)
                face.onNoticeLink (notice.putAwayKey);
        }
        else if (const auto* note = face.noticeCard->shownTabNote();
                 note != nullptr && note->key.isNotEmpty() && face.onNoticeLink)
        {
            // The note is a pointer into data the callback may replace, so its key is copied
            // first.
            const auto key = note->key;
            face.onNoticeLink (key);
        }
        break;
    case zoneKind::noticeTitle:
        // In the narrow window the title folds the notice, starts it at the top and fades it in
        // from 0. In the wide one it puts the notice away or brings it back.
        if (!face.wide)
        {
            face.noticeFolded = !face.noticeFolded;
            face.noticeCard->noticeScroll = 0.0f;
            face.noticeFade.snapTo (0.0f);
            face.animationClock->startTween (face.noticeFade, 1.0f);
            face.requestLayout();
            face.repaint();
        }
        else if (face.state.noticeShown)
            face.noticeCard->setNoticePutAway (!face.noticeCard->isNoticePutAway());
        break;
    case zoneKind::save:
        if (face.onSavePreset)
            face.onSavePreset();
        break;
    case zoneKind::presets:
        if (face.onPresetsMenu)
            face.onPresetsMenu (menuPoint (zone, false));
        break;
    case zoneKind::mute:
        if (face.onMute)
            face.onMute (!face.state.muted);
        break;
    case zoneKind::hear:
        // Passes the wanted state, and only when there is something to compare.
        if (face.state.canCompare && face.onHear)
            face.onHear (!face.state.comparing);
        break;
    case zoneKind::addSend:
        if (face.onAddSend)
            face.onAddSend (menuPoint (zone, false));
        break;
    case zoneKind::addInput:
        if (face.onAddInputEffect)
            face.onAddInputEffect (menuPoint (zone, false));
        break;
    case zoneKind::chooseProject:
        if (face.onChooseProject)
            face.onChooseProject();
        break;
    case zoneKind::makePreset:
        if (face.onMakePreset)
            face.onMakePreset();
        break;
    case zoneKind::explainer:
        // The range check protects explainersOpen, which is indexed with n.
        if (n == 0 || n == 1)
        {
            face.explainersOpen[n] = !face.explainersOpen[n];
            face.hintLines->tipLine.clear();
            face.requestLayout();
            face.repaint();
        }
        break;
    case zoneKind::background:
        if (face.onPickColour)
            face.onPickColour (ColourTarget::background, zone.bounds);
        break;
    case zoneKind::pageExplainer:
        face.hintLines->tipLine.clear();
        face.effectPage.toggleExplainer();
        break;
    case zoneKind::walkPrevious:
    case zoneKind::walkNext:
    case zoneKind::walkDot:
    {
        const auto move = zone.kind == zoneKind::walkPrevious ? WalkMove::previous
                          : zone.kind == zoneKind::walkNext   ? WalkMove::next
                                                              : WalkMove::dot;
        if (face.page && !face.page->walkSteps.empty())
        {
            // The page holds every step's rows: the chosen step shows at once, and the owner
            // of the walk hears of the move.
            const auto current = face.page->walkStep;
            // The target is checked against walkSections, since its rows come from there. With
            // three sections, next from 2 gives 3, so the page stays as it is, yet onWalk below
            // still hears of the move.
            const auto target = move == WalkMove::previous ? current - 1 : move == WalkMove::next ? current + 1 : n;
            if (target >= 0 && target < (int)face.page->walkSections.size() && target != current)
            {
                // The page is changed as a copy and handed over whole, so setPage() never reads
                // from the page it is replacing.
                auto moved = *face.page;
                moved.walkStep = target;
                moved.rows = moved.walkSections[(size_t)target];
                face.setPage (std::move (moved));
            }
        }
        // With a page open the move belongs to the page's walk; the face's own walk moves only
        // when there is none.
        if (face.page && face.onWalk)
            face.onWalk (move, n);
        else if (!face.page)
            face.walkCard->walkBy (move, n);
        break;
    }
    case zoneKind::walkAll:
    case zoneKind::walkOne:
        face.walkCard->setEveryStep (zone.kind == zoneKind::walkAll);
        break;
    case zoneKind::stepPicture:
    {
        // One index packs the step and its picture, three to a step: 7 means step 2, picture 1.
        // Picture 0 is the step's own, and 1 and 2 are its first two details.
        const auto s = n / 3, p = n % 3;
        if (s >= 0 && s < (int)face.state.steps.size() && face.onStepPicture)
        {
            auto step = face.state.steps[(size_t)s];
            // If the step has too few details, the copy keeps the step's own picture.
            if (p > 0 && (int)step.details.size() >= p)
                step.picture = step.details[(size_t)p - 1].second;
            face.onStepPicture (step);
        }
        break;
    }
    case zoneKind::stepFolder:
        if (n >= 0 && n < (int)face.state.steps.size() && face.onOpenStepFolder)
        {
            const auto folder = face.state.steps[(size_t)n].folder;
            face.onOpenStepFolder (folder);
        }
        break;
    case zoneKind::changeProject:
        // The test and the call pick by the same projectChoice, so the handler called is the one
        // tested. If it is not set nothing happens; the other one does not step in.
        if (face.state.projectChoice ? (bool)face.onChangeProjectAlternate : (bool)face.onChangeProject)
            (face.state.projectChoice ? face.onChangeProjectAlternate : face.onChangeProject)();
        break;
    case zoneKind::send:
        // A second click on the open row closes it, with -1 for none open. Another row replaces it
        // directly and its opening runs from 0 to 1.
        if (n == face.openSliderRow)
        {
            face.openSliderRow = -1;
        }
        else
        {
            face.openSliderRow = n;
            if (n >= 0)
            {
                face.sendOpen.snapTo (0.0f);
                face.animationClock->startTween (face.sendOpen, 1.0f);
            }
        }
        face.requestLayout();
        face.repaint();
        break;
    case zoneKind::pageUp:
    case zoneKind::pageDown:
        if (face.onPageStep)
            face.onPageStep (n);
        break;
    case zoneKind::pageReplace:
        if (face.onPageReplace)
            face.onPageReplace (menuPoint (zone, false));
        break;
    case zoneKind::printSetting:
    {
        if (!face.settingsOpen && face.onSettings)
            face.onSettings();
        // Asked again because the callback may be unset or may not have opened the settings;
        // without them there is no row to bring into view.
        if (!face.settingsOpen)
            break;

        // The print setting flashes where the page shows it.
        face.settingsView->bringSettingIntoView (15);
        break;
    }
    case zoneKind::tab:
        // Clicking the current tab changes nothing, so the list keeps its scroll position.
        if (n != face.listTab)
            changeTab (n);
        break;
    case zoneKind::choosePreset:
        if (face.onChoosePreset)
            face.onChoosePreset();
        break;
    case zoneKind::undo:
        if (face.onUndo)
            face.onUndo();
        break;
    default:
        break;
    }
}

void TolvenFace::ZoneCalls::changeTab (int tab)
{
    // The tab is set before the rows are rebuilt, as they are built for the tab now chosen. Scroll
    // and scroll target both go to 0, so no earlier scroll movement carries on in the new list.
    face.listTab = tab;
    face.rowList->listScroll = face.rowList->listScrollTarget = 0.0f;
    face.rowList->rebuildDisplayRows();
    // Lifts a negative scroll to 0 and leaves other values alone, unlike the list's scroll, which
    // starts over.
    face.noticeCard->noticeScroll = juce::jmax (0.0f, face.noticeCard->noticeScroll);
    face.requestLayout();
    face.repaint();
}

// Forwards to ZoneCalls, which publishes the anchor and makes the callbacks.
auto TolvenFace::listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                                 const std::vector<juce::Rectangle<int>>& visibleRows) -> void
{
    return zoneCalls->listRowClicked (row, part, point, visibleRows);
}

} // namespace quorlin::tolven::ui
