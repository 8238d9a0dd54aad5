/*
 * Turns a pressed zone, or a click in the chain list, into the matching callback of the controller
 * or a hook on one of the face's parts. `fire` copies the zone, publishes the row and zone
 * rectangles for as long as the call runs, then switches on the zone's kind, with the zone's index
 * choosing the row, step, tab or option. The list's clicks take their own path through
 * `listRowClicked`, which publishes a single anchor in the same way. A source pick that changes
 * what plays may be posted to the message loop instead, and a shared counter lets a newer pick
 * cancel it. Callbacks may be unset and may lay the face out again while they run, so they are
 * tested first and handed copies of rows, notices and steps.
 */
#include "ui/face/TolvenFaceZoneCalls.h"
#include "ui/face/TolvenFacePointerInput.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFaceAnimationClock.h"
#include "ui/face/TolvenFaceHeaderBar.h"
#include "ui/face/TolvenFaceHintLines.h"
#include "ui/face/TolvenFaceNoticeCard.h"
#include "ui/face/TolvenFacePageHeaderBar.h"
#include "ui/face/TolvenFaceRingReadout.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/face/TolvenFaceRowList.h"
#include "ui/face/TolvenFaceSettingsView.h"
#include "ui/face/TolvenFaceWalkCard.h"
#include "ui/face/TolvenFaceZoneFocus.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceRing.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/SettingsPage.h"
#include "ui/facepieces/ZoneOrders.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/windowtexts/Notices.h"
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
        // The old rectangles are copied in the initializer list, before the body overwrites the
        // fields they come from.
        AnchorScope (juce::Rectangle<float>& rowArea, juce::Rectangle<float>& zoneArea, juce::Rectangle<float> row,
                     juce::Rectangle<float> zone)
            : rowRef (rowArea), zoneRef (zoneArea), oldRow (rowArea), oldZone (zoneArea)
        {
            rowRef = row;
            zoneRef = zone;
        }
        // Runs on a normal exit and on an exception alike. When a callback fires another zone, the
        // inner scope ends first and gives the outer call its own anchors back.
        ~AnchorScope()
        {
            rowRef = oldRow;
            zoneRef = oldZone;
        }
        // References into the face, so the face's two fields must outlive the scope.
        juce::Rectangle<float>&rowRef, &zoneRef;
        juce::Rectangle<float> oldRow, oldZone;
    };
} // namespace

// Finds the row under the click to use as the anchor, publishes it while the callback runs, and
// passes the click on. `point` and `visibleRows` are in the list's coordinates, while the anchor
// is in the face's.
void TolvenFace::ZoneCalls::listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                                            const std::vector<juce::Rectangle<int>>& visibleRows)
{
    const auto m = face.metrics();
    const auto listPlace = face.chainList.getPosition();
    const auto listTop = (float)listPlace.y;
    // Used when no visible row matches: a strip 40 px high that ends 2 px above the click. With
    // the list at 50 and a click at 100 it runs from 108 to 148, the click itself being at 150.
    auto anchor = juce::Rectangle<float> (m.columnX, listTop + (float)point.y - 2.0f - 40.0f, m.columnWidth, 40.0f);
    // Looking 3 px higher lets a point just under a row still find that row: for a row from 60 to
    // 100 and a point at 102, the probe is at 99.
    const auto probe = point.translated (0, -3);
    for (const auto& bounds : visibleRows)
        if (bounds.contains (probe))
            anchor = {m.columnX, listTop + (float)bounds.getY(), m.columnWidth, (float)bounds.getHeight()};

    // Saved before the overwrite and put back by `restore` on both ways out, the early return for
    // a folder included.
    const auto saved = face.anchorArea;
    face.anchorArea = anchor;
    struct Restore
    {
        juce::Rectangle<float>& area;
        juce::Rectangle<float> old;
        ~Restore() { area = old; }
    } restore{face.anchorArea, saved};

    // The controller may hand the list new rows from inside the call: it gets a copy.
    const ListRow clicked = row;

    // A folder click ends here even when the row has no link path or no callback is set; it never
    // falls through to the general row click.
    if (part == ListRowPart::folder)
    {
        if (clicked.linkPath.isNotEmpty() && face.calls.onOpenStepFolder)
            face.calls.onOpenStepFolder (clicked.linkPath);
        return;
    }

    // Adding the list's position moves the point into the face's coordinates: a list at (0, 120)
    // and a point at (30, 15) give (30, 135).
    if (face.calls.onListRowClicked)
        face.calls.onListRowClicked (clicked, part, point + listPlace);
}

// Posts the pick to the message loop, so `onSource` runs after the current call has returned. By
// then the anchors `fire` published have been put back, so the callback can't rely on them.
void TolvenFace::ZoneCalls::deferSourceChoice (FaceSource choice)
{
    // The callbacks live as long as the face's component.
    juce::Component::SafePointer<juce::Component> component (&face.component);
    // The address of the callbacks is kept, not a copy, so it may be followed only while the
    // component is alive.
    const auto* calls = &face.calls;
    // Clicks queued behind this one run before the posted call: a later pick stands over it.
    std::weak_ptr<int> picks = sourcePicks;
    // The count after the increment is this pick's own number. If two picks get 4 and 5, the
    // message for 4 finds 5 in the counter and does nothing.
    const int pick = ++*sourcePicks;
    juce::MessageManager::callAsync (
        [component, calls, choice, picks, pick]
        {
            // The lock fails once this object is gone, as it holds the only lasting reference to
            // the counter. The tests below run from left to right: `calls` is read last, after the
            // component is known to exist.
            const auto latest = picks.lock();
            if (component != nullptr && latest != nullptr && *latest == pick && calls->onSource)
                calls->onSource (choice);
        });
}

// Gives the point where a menu opens: the zone's left edge, 2 px under its bottom. Zone bounds
// include the panel header's height, so it is taken off: a zone at y 100, 30 high, under a header
// of 24 gives 108.
juce::Point<int> TolvenFace::ZoneCalls::menuPoint (const Zone& zone, bool rowMenu) const
{
    const auto offset = face.panelHeaderHeight();
    const auto x = roundToEven (zone.bounds.getX());
    const auto bottom = zone.bounds.getY() + zone.bounds.getHeight() - offset;
    return {x, rowMenu ? roundToEven (bottom + 2.0f) : roundToEven (bottom) + 2};
}

// Runs the action of one zone. `point` is handed on as it comes, so the caller must already have
// taken the panel header's height off, as the key handling does.
void TolvenFace::ZoneCalls::fire (const Zone& firedZone, juce::Point<int> point)
{
    // The callbacks may re-lay the face, which empties the zone and row lists: work on copies.
    const Zone zone = firedZone;
    const auto m = face.metrics();
    const auto offset = face.panelHeaderHeight();
    const auto zoneArea = zone.bounds.translated (0.0f, -offset);
    // These kinds are parts of a list row. Their row anchor is widened to the full column, while
    // the zone anchor keeps the part's own rectangle.
    const bool rowPart = zone.kind == zoneKind::rowSwitch || zone.kind == zoneKind::name ||
                         zone.kind == zoneKind::button || zone.kind == zoneKind::second ||
                         zone.kind == zoneKind::menu || zone.kind == zoneKind::replace;
    auto rowArea =
        rowPart ? juce::Rectangle<float> (m.columnX, zoneArea.getY(), m.columnWidth, zoneArea.getHeight()) : zoneArea;
    // The presets menu stands against the whole stepper, its arrows included.
    if (zone.kind == zoneKind::presets)
        rowArea = rowArea.withX (m.textLeft).withWidth (m.textRight - m.textLeft);
    // Needs a name: an unnamed temporary would be destroyed at once and put the old anchors back
    // before any callback ran.
    AnchorScope anchors (face.fireRowArea, face.fireZoneArea, rowArea, zoneArea);

    const auto n = zone.index;
    // Dereferences without a test, so `validRow (n)` must have been checked before it is called.
    const auto rowCopy = [this, n] { return *face.rows.rowAt (n); };

    switch (zone.kind)
    {
    case zoneKind::settings:
        // Done before the callback, so a page opened inside it already starts at its top.
        face.settings.forgetScroll();
        if (face.calls.onSettings)
            face.calls.onSettings();
        break;
    case zoneKind::minify:
        if (face.calls.onStrip)
            face.calls.onStrip (true);
        break;
    case zoneKind::close:
        if (face.calls.onClose)
            face.calls.onClose();
        break;
    case zoneKind::peak:
        face.clearClipMark();
        face.fitWindowSize();
        break;
    case zoneKind::source:
    {
        // Any index of 0 or below means the track, 1 means `vadav`, and everything above means the
        // preset.
        const auto choice = n <= 0 ? FaceSource::track : n == 1 ? FaceSource::vadav : FaceSource::preset;
        // Only a pick of something not yet playing, on a visible face, is held and posted. A pick
        // of what already plays, or one made while the face is off the screen, goes out at once.
        if ((int)choice != face.state.sourceKind && face.showsOnScreen())
        {
            face.holdSourcePick (choice, n);
            deferSourceChoice (choice);
        }
        else
        {
            face.releaseSourcePick (n);
            // Makes any posted pick stale. If the track plays, a click on the preset posts pick 1;
            // a click back on the track before that message runs raises the counter to 2, and the
            // preset is never sent.
            ++*sourcePicks;
            if (face.calls.onSource)
                face.calls.onSource (choice);
        }
        break;
    }
    case zoneKind::step:
        if (face.calls.onSourceStep)
            face.calls.onSourceStep (n);
        break;
    case zoneKind::rowSwitch:
        if (face.rows.validRow (n) && face.calls.onRowSwitch)
            face.calls.onRowSwitch (rowCopy());
        break;
    case zoneKind::name:
        if (face.rows.validRow (n))
        {
            const auto row = rowCopy();
            // A heading of display kind 2 with a lane opens the source menu and stops there, even
            // if that callback is unset. Kind 3 acts as the row's button, but falls back to the
            // name callback when `onRowButton` is unset.
            if (face.rows.displayKinds()[(size_t)n] == 2 && row.isHeading && row.pill.laneIndex >= 0)
            {
                if (face.calls.onSourceMenu)
                    face.calls.onSourceMenu (row.pill.laneIndex, menuPoint (zone, true));
            }
            else if (face.rows.displayKinds()[(size_t)n] == 3 && face.calls.onRowButton)
                face.calls.onRowButton (row, point);
            else if (face.calls.onRowName)
                face.calls.onRowName (row);
        }
        break;
    case zoneKind::button:
        if (face.rows.validRow (n) && face.calls.onRowButton)
            face.calls.onRowButton (rowCopy(), point);
        break;
    case zoneKind::second:
        if (face.rows.validRow (n) && face.calls.onRowSecond)
            face.calls.onRowSecond (rowCopy(), point);
        break;
    case zoneKind::replace:
        if (face.rows.validRow (n) && face.calls.onRowSecond)
        {
            // Shares the second button's callback; the action kind set on this copy tells the two
            // apart and leaves the list's own row unchanged.
            auto row = rowCopy();
            row.actionKind = 1;
            face.calls.onRowSecond (row, point);
        }
        break;
    case zoneKind::menu:
        if (face.rows.validRow (n) && face.calls.onRowMenu)
            face.calls.onRowMenu (rowCopy(), menuPoint (zone, true));
        break;
    case zoneKind::back:
    {
        // While the guard is up, `ZoneFocus::restoreFocusPlace` gives a page or the settings the
        // focus they had before; without it they start on their back button. The old value is
        // restored rather than false, so a nested press doesn't lower the guard early.
        const auto saved = face.backGuard;
        face.backGuard = true;
        struct Restore
        {
            bool& flag;
            bool old;
            ~Restore() { flag = old; }
        } restore{face.backGuard, saved};
        // An open page takes the press even when `onPageBack` is unset; the settings callback is
        // tried only with no page.
        if (face.page)
        {
            if (face.calls.onPageBack)
                face.calls.onPageBack();
        }
        else if (face.calls.onSettings)
        {
            face.calls.onSettings();
        }
        break;
    }
    case zoneKind::setting:
        // A greyed row or a busy button does nothing, a switch row among them too.
        if (n >= 0 && n < (int)face.settings.shownSettings().size() && face.calls.onSettingClicked &&
            !isHiddenSettingRow (face.settings.shownSettings()[(size_t)n]))
        {
            const auto row = face.settings.shownSettings()[(size_t)n].setting;
            face.calls.onSettingClicked (row, point);
        }
        break;
    case zoneKind::look:
        // Index 2 is the custom look; of the rest, 0 is dark and any other value is light.
        if (n == 2)
        {
            if (face.calls.onCustomLook)
                face.calls.onCustomLook();
        }
        else if (face.calls.onAppearance)
        {
            face.calls.onAppearance (n != 0 ? Appearance::light : Appearance::dark);
        }
        break;
    case zoneKind::accent:
    {
        // Read before `onAccent`, since the flag is a reference into the face and the callback
        // could change it. Arrowing onto accent 6 therefore selects it without opening the picker,
        // while a press selects it and then opens the picker.
        const bool keyboard = face.firedFromKeyboard;
        if (face.calls.onAccent)
            face.calls.onAccent ((FaceAccent)n);
        if (n == 6 && !keyboard && face.calls.onPickColour)
            face.calls.onPickColour (ColourTarget::ownAccent, face.settings.colourRowArea (true)); // the row, not its swatch
        break;
    }
    case zoneKind::expand:
        if (face.calls.onStrip)
            face.calls.onStrip (false);
        break;
    case zoneKind::shape:
        if (face.calls.onWide)
            face.calls.onWide (!face.wide);
        break;
    case zoneKind::chain:
        if (face.calls.onOpenDropdown)
            face.calls.onOpenDropdown (zone.bounds);
        break;
    case zoneKind::add:
        // The state decides between a menu and a direct add; the direct add passes the preset's
        // name only while a preset plays.
        if (face.state.addMenu)
        {
            if (face.calls.onAddMenu)
                face.calls.onAddMenu (menuPoint (zone, false));
        }
        else if (face.calls.onAddPlugin)
            face.calls.onAddPlugin (face.state.presetPlays ? face.state.presetName : juce::String());
        break;
    case zoneKind::stepButton:
        if (n >= 0 && n < (int)face.state.steps.size() && face.calls.onStepButton)
        {
            const auto id = face.state.steps[(size_t)n].id;
            face.calls.onStepButton (id, menuPoint (zone, false));
        }
        break;
    case zoneKind::more:
        if (face.calls.onMore)
            face.calls.onMore();
        break;
    case zoneKind::notice:
        // This one action is carried out by the card and never reaches `onNotice`. With no notice
        // shown, the press belongs to the tab note's button.
        if (face.state.noticeShown && face.state.notice.action == turnRowsOnAction)
            face.card.switchNoticeRows (face.state.notice);
        else if (face.state.noticeShown && face.calls.onNotice)
        {
            const auto notice = face.state.notice;
            face.calls.onNotice (notice);
        }
        else if (!face.state.noticeShown)
            face.card.fireTabNoteButton();
        break;
    case zoneKind::noticeClose:
    case zoneKind::noticeSecond:
        if (face.state.noticeShown)
        {
            const auto notice = face.state.notice;
            // Putting away comes first; the link is used if the notice can't be put away or
            // `onNoticeButton` is unset, and only with a key.
            if (notice.canPutAway && face.calls.onNoticeButton)
                face.calls.onNoticeButton (notice);
            else if (notice.putAwayKey.isNotEmpty() && face.calls.onNoticeLink)
                face.calls.onNoticeLink (notice.putAwayKey);
        }
        else if (const auto note = face.card.shownTabNote(); note && note->key.isNotEmpty() && face.calls.onNoticeLink)
        {
            const auto key = note->key;
            face.calls.onNoticeLink (key);
        }
        break;
    case zoneKind::noticeTitle:
        // The narrow layout folds the card whether or not a notice is shown; the wide one needs a
        // notice to put away or bring back.
        if (!face.wide)
        {
            face.foldNotice();
        }
        else if (face.state.noticeShown)
            face.card.setNoticePutAway (!face.card.isNoticePutAway());
        break;
    case zoneKind::save:
        if (face.calls.onSavePreset)
            face.calls.onSavePreset();
        break;
    case zoneKind::presets:
        if (face.calls.onPresetsMenu)
            face.calls.onPresetsMenu (menuPoint (zone, false));
        break;
    case zoneKind::mute:
        // The callback receives the state to move to, not a toggle; `muted` isn't written here.
        // `onHear` works the same way with `comparing`.
        if (face.calls.onMute)
            face.calls.onMute (!face.state.muted);
        break;
    case zoneKind::hear:
        if (face.state.canCompare && face.calls.onHear)
            face.calls.onHear (!face.state.comparing);
        break;
    case zoneKind::addSend:
        if (face.calls.onAddSend)
            face.calls.onAddSend (menuPoint (zone, false));
        break;
    case zoneKind::addInput:
        if (face.calls.onAddInputEffect)
            face.calls.onAddInputEffect (menuPoint (zone, false));
        break;
    case zoneKind::chooseProject:
        if (face.calls.onChooseProject)
            face.calls.onChooseProject();
        break;
    case zoneKind::makePreset:
        if (face.calls.onMakePreset)
            face.calls.onMakePreset();
        break;
    case zoneKind::explainer:
        if (n == 0 || n == 1)
        {
            face.toggleExplainer (n);
        }
        break;
    case zoneKind::background:
        if (face.calls.onPickColour)
            face.calls.onPickColour (ColourTarget::background, zone.bounds);
        break;
    case zoneKind::pageExplainer:
        face.clearTip();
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
            // From step 2, previous gives 1 and next gives 3, while a dot jumps to its own index.
            // The range test below uses `walkSections`, the list that is indexed. At step 0
            // previous gives -1, so the page stays, though `onWalk` still hears of the press.
            const auto target = move == WalkMove::previous ? current - 1 : move == WalkMove::next ? current + 1 : n;
            if (target >= 0 && target < (int)face.page->walkSections.size() && target != current)
            {
                // The change is made on a copy, because `setPage` takes a whole page and the
                // current one must stay intact until then.
                auto moved = *face.page;
                moved.walkStep = target;
                moved.rows = moved.walkSections[(size_t)target];
                face.setPage (std::move (moved));
            }
        }
        // With a page open the card's walk is left alone, even if `onWalk` is unset.
        if (face.page && face.calls.onWalk)
            face.calls.onWalk (move, n);
        else if (!face.page)
            face.walk.walkBy (move, n);
        break;
    }
    case zoneKind::walkAll:
    case zoneKind::walkOne:
        face.walk.setEveryStep (zone.kind == zoneKind::walkAll);
        break;
    case zoneKind::stepPicture:
    {
        // The index packs a step and one of its three pictures as step * 3 + picture. Index 7 is
        // step 2, picture 1, which shows the first detail's picture; picture 0, or a detail the
        // step doesn't have, keeps the step's own.
        const auto s = n / 3, p = n % 3;
        if (s >= 0 && s < (int)face.state.steps.size() && face.calls.onStepPicture)
        {
            auto step = face.state.steps[(size_t)s];
            if (p > 0 && (int)step.details.size() >= p)
                step.picture = step.details[(size_t)p - 1].second;
            face.calls.onStepPicture (step);
        }
        break;
    }
    case zoneKind::stepFolder:
        if (n >= 0 && n < (int)face.state.steps.size() && face.calls.onOpenStepFolder)
        {
            const auto folder = face.state.steps[(size_t)n].folder;
            face.calls.onOpenStepFolder (folder);
        }
        break;
    case zoneKind::changeProject:
        // The test and the call choose by the same flag, so the callback that was checked is the
        // one called; calling an empty `std::function` would throw.
        if (face.state.projectChoice ? (bool)face.calls.onChangeProjectAlternate : (bool)face.calls.onChangeProject)
            (face.state.projectChoice ? face.calls.onChangeProjectAlternate : face.calls.onChangeProject)();
        break;
    case zoneKind::send:
        face.toggleSendSlider (n);
        break;
    case zoneKind::pageUp:
    case zoneKind::pageDown:
        // Both directions share the callback, so the index alone must tell them apart.
        if (face.calls.onPageStep)
            face.calls.onPageStep (n);
        break;
    case zoneKind::pageReplace:
        if (face.calls.onPageReplace)
            face.calls.onPageReplace (menuPoint (zone, false));
        break;
    case zoneKind::printSetting:
    {
        if (!face.settingsOpen && face.calls.onSettings)
            face.calls.onSettings();
        // Read again after the callback, which may have opened the page. If it is still closed
        // there is no row to show.
        if (!face.settingsOpen)
            break;

        // The print setting flashes where the page shows it.
        face.settings.showSettingRow (15);
        break;
    }
    case zoneKind::tab:
        // Pressing the tab already shown does nothing.
        if (n != face.listTab)
            changeTab (n);
        break;
    case zoneKind::choosePreset:
        if (face.calls.onChoosePreset)
            face.calls.onChoosePreset();
        break;
    case zoneKind::undo:
        if (face.calls.onUndo)
            face.calls.onUndo();
        break;
    // The level and reverb sliders have no case, so firing them does nothing; the keys move them
    // through `ZoneFocus::stepSliderZone`.
    default:
        break;
    }
}

void TolvenFace::ZoneCalls::changeTab (int tab)
{
    face.showTab (tab);
}

auto TolvenFace::listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                                 const std::vector<juce::Rectangle<int>>& visibleRows) -> void
{
    // `zoneCalls` is used without a test, so it must be set before the list can send a click.
    return zoneCalls->listRowClicked (row, part, point, visibleRows);
}

} // namespace quorlin::tolven::ui
