#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceZoneCalls.h"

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
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/SettingsPage.h"
#include "ui/facepieces/ZoneOrders.h"
#include "ui/sharedwords/LevelWords.h"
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

void TolvenFace::PointerInput::clearHover()
{
    hoverKind = 0;
    hoverIndex = -1;
    hoveredRow = -1;
    face.tips.clearTip();
}

void TolvenFace::PointerInput::forgetHoverAndPress() noexcept
{
    pressKind = 0;
    pressIndex = -1;
    hoverKind = 0;
    hoverIndex = -1;
    hoveredRow = -1;
}

void TolvenFace::PointerInput::showRowMenuAt (juce::Point<float> windowPoint)
{
    // The window starts below the panel's hidden header; the menu opens at the window's point.
    const auto* zone = face.zoneAt (windowPoint.translated (0.0f, face.panelHeaderHeight()));
    if (zone == nullptr || !face.rows.validRow (zone->index) || !face.calls.onRowMenu)
        return;
    const bool rowPart = isRowZoneKind (zone->kind) || zone->kind == zoneKind::send || zone->kind == zoneKind::reverb;
    const auto row = *face.rows.rowAt (zone->index);
    const auto& open = face.calls.onRowContextMenu ? face.calls.onRowContextMenu : face.calls.onRowMenu;
    // A context menu opens where the user clicked; a row that can only be moved has none (the
    // keys move it).
    if (rowPart && offersMenuEntries (row))
        open (row, windowPoint.roundToInt());
}

juce::String TolvenFace::PointerInput::scrollRegionAt (juce::Point<float> windowPoint) const
{
    if (face.strip)
        return {};
    const juce::Point<float> p (windowPoint.x, windowPoint.y + face.panelHeaderHeight());
    const auto stops = face.card.noticeScrollStops();
    const auto card = face.card.noticeCardArea();
    if (!stops.empty() && stops.back() > 0.5f && !card.isEmpty() && card.contains (p))
        return "notice";
    const auto m = face.metrics();
    if (face.panelMode || (!face.settingsOpen && !face.page))
    {
        if (face.state.steps.empty() || face.panelMode)
            return face.listViewport.contains (p) ? "list" : juce::String();
        return juce::Rectangle<float> (m.columnX, 50.0f, m.columnWidth, face.contentHeight() - 50.0f).contains (p)
                   ? "steps"
                   : juce::String();
    }
    const auto bottom = face.settingsOpen ? face.contentHeight()
                                          : (float)(face.page->showsEffect() ? face.effectPage.getBottom()
                                                                             : face.chainList.getBottom());
    if (!juce::Rectangle<float> (m.columnX, 50.0f, m.columnWidth, bottom - 50.0f).contains (p))
        return {};
    return face.settingsOpen ? "settings" : "page";
}

bool TolvenFace::PointerInput::scrollAt (juce::Point<float> windowPoint, float amount)
{
    const auto region = scrollRegionAt (windowPoint);
    if (region == "notice")
        face.card.scrollNotice (amount);
    else if (region == "steps")
        face.walk.scrollWalkBy (amount);
    else if (region.isNotEmpty())
        face.scrollList (amount, true);
    return region.isNotEmpty();
}

juce::Point<float> TolvenFace::PointerInput::facePoint (const juce::MouseEvent& e) const
{
    return e.position.translated (0.0f, face.panelHeaderHeight());
}

const TolvenFace::Zone* TolvenFace::PointerInput::zoneForPointer (juce::Point<float> p) const
{
    const auto* zone = face.zoneAt (p);
    if (zone == nullptr || face.strip)
        return zone;
    if (zone->kind == zoneKind::tuner)
        return nullptr;
    // The peak answers only while it is pointed out, glows or shows the clip.
    if (zone->kind == zoneKind::peak && !face.peakLit())
        return nullptr;
    if (face.pendingPick >= 0 && !face.settingsOpen && !face.page && isRowPartKind (zone->kind))
        return nullptr;
    return zone;
}

void TolvenFace::PointerInput::mouseMove (const juce::MouseEvent& e)
{
    const auto p = facePoint (e);
    face.updateRingHover (p);
    updateHover (p);
}

void TolvenFace::PointerInput::mouseExit (const juce::MouseEvent&)
{
    face.updateRingHover ({-1.0f, -1.0f});
    if (hoverKind == 0 && hoverIndex == -1 && hoveredRow == -1)
        return;
    hoverKind = 0;
    hoverIndex = -1;
    hoveredRow = -1;
    if (!(face.tips.tipIsHeld() && face.keyboardFocusShown()))
        face.tips.clearTip();
    face.tips.listEndFollowsTip();
    face.actions.repaintFace();
}

const TolvenFace::Zone* TolvenFace::PointerInput::pressedZone() const
{
    for (const auto& zone : face.inViewZones)
        if ((int)zone.kind == pressKind && zone.index == pressIndex)
            return pressedSubject (zone) == pressSubject ? &zone : nullptr;
    return nullptr;
}

juce::String TolvenFace::PointerInput::pressedSubject (const Zone& zone) const
{
    // A state that came during the press (another track armed, a row added) may put another row
    // at the pressed index: the release must not act on it.
    if (isRowZoneKind (zone.kind) || zone.kind == zoneKind::reverb)
    {
        const auto* row = face.rows.rowAt (zone.index);
        if (row == nullptr)
            return {};
        // A take's button does what its word says: "Cancel" that turned into "Use dry take" as
        // the print ended is another button.
        return "row " + plainRowKey (*row) + (isTakeRow (*row) ? "|" + row->takeButton : juce::String());
    }
    // A notice that takes the card's place, or a step list that moves on, does not take the
    // press meant for the one before.
    if (zone.kind >= zoneKind::notice && zone.kind <= zoneKind::noticeSecond)
        return "notice " + face.card.shownNoticeKey();
    if (zone.kind == zoneKind::stepButton || zone.kind == zoneKind::stepFolder || zone.kind == zoneKind::walkDot ||
        zone.kind == zoneKind::stepPicture)
    {
        const auto index = zone.kind == zoneKind::stepPicture ? zone.index / 3 : zone.index;
        const auto& steps = face.state.steps;
        if (index < 0 || index >= (int)steps.size())
            return {};
        const auto& step = steps[(size_t)index];
        // Another DAW's walk has steps of the same key and word ("install", "Install again"): a
        // press goes to the DAW it went down for, not to one followed since.
        const auto subject = "step " + face.state.dawName + "|" +
                             (step.key.isNotEmpty() ? step.key : juce::String ((int)step.id));
        // The button's word is what it does ("Unmute", "Play anyway", "Done"): a word that changed
        // under the press is another button.
        return zone.kind == zoneKind::stepButton ? subject + "|" + step.button : subject;
    }
    // Previous and Next move the walk they went down on: a page or a DAW's walk that took its place
    // starts at its own step, which the release would skip.
    if (zone.kind == zoneKind::walkPrevious || zone.kind == zoneKind::walkNext)
        return face.page ? "walk page " + face.page->key() : "walk " + face.state.dawName;
    if (zone.kind == zoneKind::setting)
    {
        const auto& rows = face.settings.shownSettings();
        if (zone.index < 0 || zone.index >= (int)rows.size())
            return {};
        const auto& row = rows[(size_t)zone.index];
        // As a step's: the button's word says what it does ("Check now", "Install now").
        return "setting " + juce::String (row.look) + "|" + juce::String (row.setting.id) + "|" + row.title + "|" +
               row.setting.button;
    }
    return {};
}

void TolvenFace::PointerInput::endSliderOnLostRow()
{
    // The level is saved only once its gesture ends: a slider that went (the set-up walk or the
    // strip's no-track face took its place) still ends it, or the level would be lost at quit.
    if (levelHeld)
    {
        levelHeld = false;
        if (face.calls.onLevel)
            face.calls.onLevel (heldLevelDb, true);
        return;
    }
    const auto send = sliderSend;
    sliderSend = -2;
    if (send == -1 && face.calls.onReverb)
        face.calls.onReverb (sliderPercent, true);
    else if (send >= 0 && face.calls.onSendLevel)
        face.calls.onSendLevel (send, sliderPercent, true);
}

void TolvenFace::PointerInput::mouseDown (const juce::MouseEvent& e)
{
    // A press hides the keyboard's ring: the pointer leads now.
    if (face.hideKeyboardFocus())
        face.actions.repaintFace();
    face.chainList.clearFocus();
    face.effectPage.clearFocus();
    const auto p = facePoint (e);
    face.updateRingHover (p);
    // A right click opens the row's menu and is no press: nothing fires on its release. In the
    // panel the drop-down's host hears the press (a Ctrl press too) and opens the menu itself.
    const bool secondary = e.mods.isPopupMenu() || (face.panelMode && e.mods.isCtrlDown());
    if (secondary)
    {
        pressKind = 0;
        pressIndex = -1;
        if (!face.panelMode)
            showRowMenuAt (e.position);
        return;
    }
    const auto* zone = zoneForPointer (p);
    pressKind = zone != nullptr ? (int)zone->kind : 0;
    pressIndex = zone != nullptr ? zone->index : -1;
    pressSubject = zone != nullptr ? pressedSubject (*zone) : juce::String();
    sliderSend = -2;
    levelHeld = false;
    if (face.page && (zone == nullptr || zone->kind != zoneKind::pageExplainer))
        face.effectPage.closeExplainer();
    gesture = {};
    gesture.point = e.position;
    gesture.sliderPressed = pressKind == (int)zoneKind::level || pressKind == (int)zoneKind::reverb;
    if (zone != nullptr)
        face.actions.repaintFace();

    // A press anywhere ends a settling row; one on a movable row's name may drag it.
    if (face.rows.rowDragState().dropped || zone == nullptr)
        face.rows.endRowDrag();
    if (zone != nullptr && zone->kind == zoneKind::name && zone->index < face.rows.movableRowCount() &&
        !face.settingsOpen && !face.page)
    {
        const auto& layouts = face.rows.rowLayoutList();
        const auto found =
            std::find_if (layouts.begin(), layouts.end(), [&] (const RowLayout& l) { return l.index == zone->index; });
        if (found != layouts.end() && !found->sliderBox.expanded (6.0f).contains (p))
            face.rows.beginRowDrag (zone->index, p.y);
    }

    if (pressKind == (int)zoneKind::resizeEdge)
    {
        gesture.resizing = true;
        if (face.calls.onResize)
            face.calls.onResize ((ResizeEdge)juce::jlimit (0, 2, pressIndex));
        return;
    }
    if (gesture.sliderPressed && zone != nullptr)
        setSliderValue (*zone, p.x, false);

    // A press on the card's scroll bar drags its scroll.
    const auto stops = face.card.noticeScrollStops();
    const auto card = face.card.noticeCardArea();
    if (!stops.empty() && stops.back() > 0.5f && !card.isEmpty() && p.x >= card.getRight() - 12.0f &&
        p.x < card.getRight() && p.y >= card.getY() && p.y < card.getBottom())
    {
        gesture.noticeGrabY = p.y;
        gesture.noticeGrabScroll = face.card.noticeScrollPosition();
        pressKind = 0;
        pressIndex = -1;
        gesture.sliderPressed = false;
        return;
    }

    if (face.settingsOpen && face.settings.settingsMaxScroll() > 0.0f && p.y > 98.0f && p.y < face.contentHeight())
    {
        gesture.settingsGrabY = p.y;
        gesture.settingsGrabScroll = face.settings.settingsScrollPosition();
    }
}

void TolvenFace::PointerInput::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = facePoint (e);
    if (gesture.resizing)
    {
        if (face.calls.onWindowMoved)
            face.calls.onWindowMoved();
        return;
    }
    if (const auto& drag = face.rows.rowDragState(); drag.active() && !drag.dropped)
    {
        face.rows.updateRowDrag (p.y);
        return;
    }
    if (pressKind == (int)zoneKind::hear)
    {
        if (!gesture.windowDragging && gesture.movedBeyond (e.position, PointerPress::windowDragDistance))
        {
            gesture.windowDragging = true;
            if (face.calls.onWindowDrag)
                face.calls.onWindowDrag (WindowDrag::begin);
        }
        else if (gesture.windowDragging && face.calls.onWindowDrag)
            face.calls.onWindowDrag (WindowDrag::move);
        return;
    }
    if (gesture.noticeGrabY >= 0.0f)
    {
        const auto stops = face.card.noticeScrollStops();
        const auto most = stops.empty() ? 0.0f : stops.back();
        const auto travel = noticeThumbTravel (face.card.noticeCardArea().getHeight(), most);
        face.card.setNoticeScroll ((p.y - gesture.noticeGrabY) * most / travel + gesture.noticeGrabScroll);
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
            face.settings.scrollSettingsBy (gesture.settingsGrabScroll - delta -
                                            face.settings.settingsScrollPosition());
        }
        return;
    }
    if (gesture.sliderPressed)
    {
        if (const auto* zone = pressedZone())
            setSliderValue (*zone, p.x, false);
        else if (sliderSend > -2 || levelHeld)
        {
            gesture.sliderPressed = false;
            endSliderOnLostRow();
        }
    }
}

void TolvenFace::PointerInput::mouseUp (const juce::MouseEvent& e)
{
    const auto p = facePoint (e);
    if (gesture.resizing)
    {
        gesture = {};
        pressKind = 0;
        pressIndex = -1;
        face.actions.repaintFace();
        if (face.calls.onResizeEnd)
            face.calls.onResizeEnd();
        return;
    }
    gesture.settingsGrabY = -1.0f;
    if (const auto& drag = face.rows.rowDragState(); drag.active() && !drag.dropped)
    {
        if (drag.moved)
        {
            pressKind = 0;
            pressIndex = -1;
            face.rows.dropRowDrag();
            return;
        }
        face.rows.endRowDrag();
    }

    const bool wasDragging = gesture.windowDragging;
    gesture.windowDragging = false;
    if (wasDragging ||
        (pressKind == (int)zoneKind::hear && gesture.movedBeyond (e.position, PointerPress::windowDragDistance)))
    {
        pressKind = 0;
        pressIndex = -1;
        if (face.calls.onWindowDrag)
            face.calls.onWindowDrag (WindowDrag::end);
        return;
    }
    if (gesture.noticeGrabY >= 0.0f)
    {
        gesture.noticeGrabY = -1.0f;
        // The bar drags the text freely; let go, it rests on the nearest line, not cut through one.
        face.card.scrollNotice (0.0f);
        return;
    }
    if (gesture.settingsDragged)
    {
        gesture.settingsDragged = false;
        return;
    }

    const auto* zone = pressedZone();
    const bool slider = gesture.sliderPressed;
    if (pressKind != 0)
        face.actions.repaintFace();
    pressKind = 0;
    pressIndex = -1;
    gesture.sliderPressed = false;
    if (zone == nullptr)
    {
        if (slider)
            endSliderOnLostRow();
        return;
    }
    if (slider)
        setSliderValue (*zone, p.x, true);
    else if (zone->bounds.contains (p))
        face.fire (*zone, e.getPosition());
}

bool TolvenFace::PointerInput::takesWheelAt (juce::Point<float> p) const
{
    // The settings and an open page take the wheel wherever it is, a page's own header included.
    if ((face.settingsOpen && !face.panelMode) || face.page)
        return true;
    // The walk takes it anywhere too, but over the header it scrolls nothing one can see.
    if (!face.state.steps.empty() && !face.panelMode && !face.strip)
        return scrollRegionAt (p.translated (0.0f, -face.panelHeaderHeight())).isNotEmpty();
    return cardScrollsAt (p) || face.listViewport.contains (p);
}

bool TolvenFace::PointerInput::cardScrollsAt (juce::Point<float> p) const
{
    const auto card = face.card.noticeCardArea();
    const auto stops = face.card.noticeScrollStops();
    return !card.isEmpty() && !stops.empty() && stops.back() > 0.5f && card.contains (p);
}

void TolvenFace::PointerInput::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto amount = -wheel.deltaY * 120.0f;
    const auto p = facePoint (e);
    if (face.settingsOpen && !face.panelMode)
    {
        face.showScrollIndicator();
        face.settings.scrollSettingsBy (amount);
        return;
    }
    // An open page takes the wheel wherever it is, its own header included.
    if (face.page)
    {
        auto& child = face.page->showsEffect() ? (juce::Component&)face.effectPage : (juce::Component&)face.chainList;
        child.mouseWheelMove (e.getEventRelativeTo (&child), wheel);
        return;
    }
    if (!face.state.steps.empty() && !face.panelMode && !face.strip)
    {
        face.walk.scrollWalkBy (amount);
        return;
    }
    if (cardScrollsAt (p))
    {
        face.card.scrollNotice (amount);
        return;
    }
    if (face.listViewport.contains (p))
        face.scrollList (amount, true);
}

void TolvenFace::PointerInput::setSliderValue (const Zone& zone, float x, bool ended)
{
    if (zone.kind == zoneKind::level)
    {
        const auto dB = levelDbAt (zone.bounds, x);
        levelHeld = !ended;
        heldLevelDb = dB;
        face.showLevel (dB);
        face.actions.repaintFace();
        if (face.calls.onLevel)
            face.calls.onLevel (dB, ended);
        return;
    }
    if (zone.kind != zoneKind::reverb || !face.rows.validRow (zone.index))
        return;

    // The row shows its new value before the callback, which may refresh the face.
    const auto percent = sliderPercentAt (zone.bounds, x);
    face.rows.showRowLevel (zone.index, percent);
    const auto send = face.rows.rowAt (zone.index)->ownSendIndex;
    const bool reverb = send < 0;
    sliderSend = ended ? -2 : juce::jmax (-1, send);
    sliderPercent = percent;
    face.actions.repaintFace();
    if (reverb)
    {
        if (face.calls.onReverb)
            face.calls.onReverb (percent, ended);
    }
    else if (face.calls.onSendLevel)
        face.calls.onSendLevel (send, percent, ended);
}

float TolvenFace::PointerInput::hoverAmount (std::uint32_t kind) const noexcept
{
    return marks().hoverAmount (kind);
}

float TolvenFace::PointerInput::pressAmount (std::uint32_t kind) const noexcept
{
    return marks().pressAmount (kind);
}

void TolvenFace::PointerInput::updateHover (juce::Point<float> p)
{
    const auto* zone = zoneForPointer (p);
    const int kind = zone != nullptr ? (int)zone->kind : 0;
    const int index = zone != nullptr ? zone->index : -1;

    bool hiddenSetting = false;
    if (kind == (int)zoneKind::setting && index >= 0 && index < (int)face.settings.shownSettings().size())
    {
        const auto& row = face.settings.shownSettings()[(size_t)index];
        hiddenSetting = row.look != 1 && isHiddenSettingRow (row);
    }
    // A drag shows its own hand until it ends.
    if (!(face.rows.rowDragState().active() && face.rows.rowDragState().moved))
        face.component.setMouseCursor (
            hoverCursorFor ((std::uint32_t)kind, index, face.state.canCompare, hiddenSetting));

    const auto row = face.rows.rowDragState().moved ? -1 : face.rows.listRowAt (p);

    // A tip the keyboard put there stays while the pointer stays where it was.
    bool holdEnds = false;
    bool holds = false;
    if (face.tips.tipIsHeld())
    {
        holds = face.keyboardFocusShown() && p.getDistanceFrom (face.tips.heldTipPlace()) <= 0.5f;
        if (!holds)
        {
            face.tips.releaseHeldTip();
            holdEnds = true;
        }
    }

    if (kind == hoverKind && index == hoverIndex && row == hoveredRow && !holdEnds)
        return;

    hoverKind = kind;
    hoverIndex = index;
    if (row != hoveredRow && row >= 0)
    {
        face.fadeInHover();
    }
    hoveredRow = row;
    if (!holds)
    {
        hoverTip = zone != nullptr ? zone->help : juce::String();
        face.tips.showTip (hoverTip);
    }

    face.tips.listEndFollowsTip();
    face.actions.updateAnimation();
    face.actions.repaintFace();
}

void TolvenFace::PointerInput::zonesLaidOut()
{
    if (lastPointer.x < 0.0f || lastPointer.y < 0.0f || face.tips.tipIsHeld())
        return;
    // A row's drag shows nothing hovered under it; a press keeps its zone while the zone stays.
    const bool dragging = face.rows.rowDragState().active();
    const bool held = dragging || pressKind != 0;
    const Zone* zone = nullptr;
    if (!held)
        zone = zoneForPointer (lastPointer);
    else if (!dragging)
        for (const auto& z : face.inViewZones)
            if ((int)z.kind == hoverKind && z.index == hoverIndex)
                zone = &z;
    if (!held)
    {
        hoverKind = zone != nullptr ? (int)zone->kind : 0;
        hoverIndex = zone != nullptr ? zone->index : -1;
        hoveredRow = face.rows.listRowAt (lastPointer);
    }
    const auto help = zone != nullptr ? zone->help : juce::String();
    if (hoverTip == help || face.tips.tipText() != hoverTip)
        return;
    hoverTip = help;
    face.tips.showTip (help);
    face.actions.repaintFace();
}

auto TolvenFace::zoneForPointer (juce::Point<float> point) const -> const Zone*
{
    return pointerInput->zoneForPointer (point);
}

auto TolvenFace::scrollRegionAt (juce::Point<float> windowPoint) const -> juce::String
{
    return pointerInput->scrollRegionAt (windowPoint);
}

auto TolvenFace::scrollAt (juce::Point<float> windowPoint, float amount) -> bool
{
    return pointerInput->scrollAt (windowPoint, amount);
}

auto TolvenFace::updateHover (juce::Point<float> point) -> void
{
    return pointerInput->updateHover (point);
}

auto TolvenFace::hoveredListRow() const noexcept -> int
{
    return pointerInput->hoveredListRow();
}

auto TolvenFace::hoverKindNow() const noexcept -> int
{
    return pointerInput->hoverKindNow();
}

auto TolvenFace::mouseMove (const juce::MouseEvent& e) -> void
{
    return pointerInput->mouseMove (e);
}

auto TolvenFace::mouseExit (const juce::MouseEvent& e) -> void
{
    return pointerInput->mouseExit (e);
}

auto TolvenFace::mouseDown (const juce::MouseEvent& e) -> void
{
    return pointerInput->mouseDown (e);
}

auto TolvenFace::mouseUp (const juce::MouseEvent& e) -> void
{
    return pointerInput->mouseUp (e);
}

auto TolvenFace::mouseDrag (const juce::MouseEvent& e) -> void
{
    return pointerInput->mouseDrag (e);
}

auto TolvenFace::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) -> void
{
    return pointerInput->mouseWheelMove (e, wheel);
}

auto TolvenFace::takesWheelAt (juce::Point<float> windowPoint) const -> bool
{
    return pointerInput->takesWheelAt (windowPoint.translated (0.0f, panelHeaderHeight()));
}

auto TolvenFace::showRowMenuAt (juce::Point<float> point) -> void
{
    return pointerInput->showRowMenuAt (point);
}

} // namespace quorlin::tolven::ui
