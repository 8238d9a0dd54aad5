#include "ui/face/TolvenFaceZoneFocus.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFaceAnimationClock.h"
#include "ui/face/TolvenFaceHeaderBar.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceRowList.h"
#include "ui/face/TolvenFaceZoneCalls.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceHintLines.h"
#include "ui/face/TolvenFaceNoticeCard.h"
#include "ui/face/TolvenFacePageHeaderBar.h"
#include "ui/face/TolvenFaceRingReadout.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/face/TolvenFaceSettingsView.h"
#include "ui/face/TolvenFaceWalkCard.h"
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

#include <limits>

namespace quorlin::tolven::ui
{
using namespace faceroles;

const TolvenFace::Zone* TolvenFace::ZoneFocus::focusedZone() const
{
    if (focusKind == 0)
        return nullptr;
    for (const auto* list : {&face.inViewZones, &face.outOfViewZones})
        for (const auto& zone : *list)
            if ((int)zone.kind == focusKind && zone.index == focusIndex)
                return &zone;
    return nullptr;
}

bool TolvenFace::ZoneFocus::focusZoneNamed (const juce::String& key)
{
    // Focused as Tab would: the screen reader follows and an off-view zone scrolls into view. A
    // zone Tab passes over (a swatch not chosen, a covered switch) is still reached by its name.
    for (const auto* zone : focusOrder())
        if (face.zoneKey (*zone) == key)
        {
            setFocusZone (zone);
            return true;
        }
    const auto* zone = face.findZone (key);
    if (zone == nullptr)
        return false;
    setFocusZone (zone);
    return true;
}

juce::String TolvenFace::ZoneFocus::currentZoneKey() const
{
    const auto* zone = focusedZone();
    return zone != nullptr ? face.zoneKey (*zone) : juce::String();
}

juce::String TolvenFace::ZoneFocus::viewKey() const
{
    if (face.panelMode)
        return "chain";
    if (face.strip)
        return "strip";
    if (face.settingsOpen)
        return "settings";
    if (face.page.has_value())
        return "page:" + face.page->key();
    return "main";
}

TolvenFace::FocusPlace TolvenFace::ZoneFocus::focusPlace() const
{
    FocusPlace place{focusKind, focusIndex, {}};
    if (face.page.has_value() && !face.page->showsEffect() && face.chainList.focusedRow() >= 0)
        place.rowKey = face.chainList.focusKey();
    return place;
}

void TolvenFace::ZoneFocus::restoreFocusPlace (const juce::String& oldViewKey, const FocusPlace& oldPlace)
{
    const auto now = viewKey();
    if (now == oldViewKey)
        return;
    focusPlaces[oldViewKey] = oldPlace;

    face.chainList.clearFocus();
    face.effectPage.clearFocus();
    focusKind = 0;
    focusIndex = -1;
    // What the change's layout focused in between (a zone near a back button that went) is
    // no focus now: its help leaves with it, or the line would speak of a control with no ring.
    dropFocusTip();

    // Back gives any view its place again; the main views always get theirs, a page never
    // when it is opened afresh.
    const bool toPage = now == "settings" || now.startsWith ("page:");
    const auto kept = focusPlaces.find (now);
    bool givenBack = false;
    if ((face.backGuard || !toPage) && kept != focusPlaces.end())
    {
        const auto place = kept->second;
        const bool listShown = face.page.has_value() && !face.page->showsEffect();
        if (place.rowKey.isNotEmpty() && listShown)
            givenBack = face.chainList.restoreFocusKey (place.rowKey);
        if (!givenBack && place.zoneKind != 0)
        {
            for (const auto& zone : face.inViewZones)
            {
                const bool hit = face.zoneAt (zone.bounds.getCentre()) == &zone ||
                                 face.zoneAt ({zone.bounds.getX() + 60.0f, zone.bounds.getCentreY()}) == &zone;
                if ((int)zone.kind == place.zoneKind && zone.index == place.zoneIndex && hit)
                {
                    focusKind = place.zoneKind;
                    focusIndex = place.zoneIndex;
                    break;
                }
            }
            if (focusKind == 0)
                for (const auto& zone : face.outOfViewZones)
                    if ((int)zone.kind == place.zoneKind && zone.index == place.zoneIndex)
                    {
                        const Zone copy = zone;
                        setFocusZone (&copy);
                        break;
                    }
            givenBack = focusKind != 0;
        }
    }
    if (!givenBack && toPage)
        for (const auto& zone : face.inViewZones)
            if (zone.kind == zoneKind::back)
            {
                focusKind = (int)zone.kind;
                focusIndex = zone.index;
                break;
            }

    if (const auto* zone = focusedZone(); zone != nullptr && keyboardFocusShown)
    {
        focusTip = zone->help;
        face.tips.showFocusTip (focusTip);
    }
    if (keyboardFocusShown || face.readerPress)
        face.askScreenReaderFocus();
    face.actions.repaintFace();
}

std::vector<const TolvenFace::Zone*> TolvenFace::ZoneFocus::focusOrder() const
{
    const auto m = face.metrics();
    FocusOrderFacts facts;
    facts.order.wideLayout = face.wide && !face.panelMode && !face.strip;
    facts.order.columnX = m.columnX;
    if (face.settingsOpen)
    {
        facts.order.bandTop = m.headerHeight + 48.0f;
        facts.order.bandBottom = face.contentHeight();
    }
    else
    {
        facts.order.bandTop = face.listViewport.getY();
        facts.order.bandBottom = face.listViewport.getBottom();
    }
    facts.source = face.shownSource();
    const auto background = backdropIn (face.ownBackground);
    facts.look = backdropKind (background);
    facts.accent = (int)face.accent;
    facts.hearOffered = face.state.canCompare;
    facts.zoneAt = [this] (juce::Point<float> p) { return face.zoneAt (p); };
    facts.dropped = [this] (const Zone& zone) { return leftOutOfFocus (zone); };
    return ui::focusOrder (face.inViewZones, face.outOfViewZones, facts);
}

const TolvenFace::Zone* TolvenFace::ZoneFocus::readerPressTarget (const Zone& pressed)
{
    // Each scroll lays the zones out again: only a copy outlives it.
    std::optional<Zone> zone = pressed;
    for (int pass = 0; pass < 64 && zone && zone->offView; ++pass)
    {
        const Zone before = *zone;
        zone.reset();
        if (const auto* shown = scrollIntoView (before.kind, before.index, before.bounds))
            zone = *shown;
        else
            for (const auto& z : face.outOfViewZones)
                if (z.kind == before.kind && z.index == before.index && z.bounds != before.bounds)
                    zone = z;
    }
    if (!zone || zone->offView || zone->kind == zoneKind::level || zone->kind == zoneKind::reverb)
        return nullptr;

    if (zone->kind >= zoneKind::notice && zone->kind <= zoneKind::noticeSecond)
        face.card.showInNotice (zone->bounds);
    if (!leftOutOfFocus (*zone))
    {
        focusKind = (int)zone->kind;
        focusIndex = zone->index;
        focusArea = zone->bounds;
    }
    for (const auto& z : face.inViewZones)
        if (z.kind == zone->kind && z.index == zone->index)
            return &z;
    return nullptr;
}

bool TolvenFace::ZoneFocus::leftOutOfFocus (const Zone& zone) const
{
    // A track's heading keeps its name: it opens where the track's chain comes from, and its
    // note is only its hover words.
    if (const auto* row = face.rows.rowAt (zone.index); zone.kind == zoneKind::name && row != nullptr)
        return showsNote (*row) && face.rows.displayKinds()[(size_t)zone.index] != 2;
    if (zone.kind == zoneKind::setting && face.shownSettings)
    {
        const auto& rows = face.shownSettings();
        if (zone.index >= 0 && zone.index < (int)rows.size())
            return rows[(size_t)zone.index].look != 1 && isHiddenSettingRow (rows[(size_t)zone.index]);
    }
    return false;
}

void TolvenFace::ZoneFocus::moveFocus (bool forward)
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
        const auto* target = order[(size_t)((position + (forward ? 1 : n - 1)) % n)];
        // 1: a zone of the list; 2: a row of the settings page; 0 anything else.
        const auto classOf = [this] (const Zone& zone)
        {
            if (face.settingsOpen)
                return zone.kind == zoneKind::setting || zone.kind == zoneKind::look || zone.kind == zoneKind::accent ||
                               zone.kind == zoneKind::background
                           ? 2
                           : 0;
            return face.listViewport.contains (zone.bounds.getCentre()) ? 1 : 0;
        };
        const int from = classOf (*current);
        if (from == 0 || classOf (*target) == from)
        {
            setFocusZone (target);
            return;
        }
        // What is left of the list or the page shows before the focus leaves it.
        const bool scrolls = from == 1 ? face.rows.scrollsOn (forward)
                             : forward ? face.settingsScroll() < face.settingsMaxScroll() - 0.5f
                                       : face.settingsScroll() > 0.5f;
        if (!scrolls)
        {
            setFocusZone (target);
            return;
        }
        if (from == 1)
            face.rows.scrollListBy (forward ? 40.0f : -40.0f);
        else
            face.scrollSettingsBy (forward ? 40.0f : -40.0f);
    }
}

const TolvenFace::Zone* TolvenFace::ZoneFocus::scrollIntoView (std::uint32_t kind, int index,
                                                               juce::Rectangle<float> bounds)
{
    // A notice's button out of the card's sight: the card's text scrolls to it.
    if (kind >= zoneKind::notice && kind <= zoneKind::noticeSecond)
        face.card.showInNotice (bounds);
    else if (face.settingsOpen && !face.panelMode)
        face.scrollSettingIntoView (kind, index);
    // Every other zone out of view scrolls with the list: the list moves towards it, at least
    // 40 px a pass (a list resting on row edges may need more than one), until it shows or the
    // list stops moving.
    else if (!face.listViewport.isEmpty())
    {
        auto at = bounds;
        for (int pass = 0; pass < 64; ++pass)
        {
            const Zone* off = nullptr;
            for (const auto& z : face.outOfViewZones)
                if (z.kind == kind && z.index == index)
                    off = &z;
            if (off == nullptr || (pass > 0 && off->bounds == at))
                break;
            at = off->bounds;
            const auto top = face.listViewport.getY(), bottom = face.listViewport.getBottom();
            face.rows.scrollListBy (at.getY() < top ? juce::jmin (at.getY() - top, -40.0f)
                                                    : juce::jmax (at.getBottom() - bottom, 40.0f));
        }
    }
    const Zone* shown = nullptr;
    for (const auto& z : face.inViewZones)
        if (z.kind == kind && z.index == index)
            shown = &z;
    return shown;
}

void TolvenFace::ZoneFocus::bringFocusIntoView()
{
    // Each scroll lays the zones out again: only a copy outlives it. A list resting on row edges
    // may need more than one step; one that stopped moving has brought all it can.
    bool moved = false;
    for (int pass = 0; pass < 64; ++pass)
    {
        const auto* zone = focusedZone();
        if (zone == nullptr || !zone->offView)
            break;
        const Zone copy = *zone;
        scrollIntoView (copy.kind, copy.index, copy.bounds);
        const auto* after = focusedZone();
        if (after == nullptr || after->bounds == copy.bounds)
            break;
        moved = true;
    }
    if (moved)
        face.actions.repaintFace();
}

void TolvenFace::ZoneFocus::setFocusZone (const Zone* target)
{
    // Both a scroll and the tip (whose height moves the settings list's end) lay the zones out
    // again, so the zone is read from a copy of its own.
    std::optional<Zone> zone;
    if (target != nullptr)
        zone = *target;
    if (zone && zone->offView)
    {
        const auto* shown = scrollIntoView (zone->kind, zone->index, zone->bounds);
        if (shown == nullptr)
        {
            focusKind = (int)zone->kind;
            focusIndex = zone->index;
            face.actions.repaintFace();
            return;
        }
        zone = *shown;
    }

    focusKind = zone ? (int)zone->kind : 0;
    focusIndex = zone ? zone->index : -1;
    // Where the ring stands now, for when its zone goes before the next layout.
    if (zone)
        focusArea = zone->bounds;
    focusTip = zone ? zone->help : juce::String();
    face.tips.showFocusTip (focusTip);
    if (!zone)
        face.tips.releaseHeldTip();
    // A readout under the keyboard's ring is pointed out: its highlight moves.
    face.actions.updateAnimation();
    if (zone && zone->kind == zoneKind::explainer)
    {
        face.tips.clearTip();
        const auto n = zone->index;
        if (face.actions.explainerShown (n) && !face.actions.explainerOpen (n))
        {
            face.actions.markExplainerOpen (n);
            face.actions.relayout();
        }
    }
    if (zone && keyboardFocusShown)
        face.askScreenReaderFocus();
    face.actions.repaintFace();
    // Last: the card's scroll lays the zones out again.
    if (zone && zone->kind >= zoneKind::notice && zone->kind <= zoneKind::noticeSecond)
        face.card.showInNotice (zone->bounds);
}

bool TolvenFace::ZoneFocus::stepSliderZone (const Zone& zone, int direction, bool fine, bool toEnd)
{
    if (zone.kind == zoneKind::level)
    {
        const int db = steppedLevel (levelDbOfPosition (face.state.levelPosition), direction, fine, toEnd);
        face.showLevel (db);
        if (face.onLevel)
            face.onLevel (db, true);
    }
    else if (zone.kind == zoneKind::reverb && face.rows.validRow (zone.index))
    {
        const int percent = face.rows.stepRowLevel (zone.index, direction, fine, toEnd);
        const auto copy = *face.rows.rowAt (zone.index);
        const bool reverb = copy.ownSendIndex < 0;
        if (reverb && face.onReverb)
            face.onReverb (percent, true);
        else if (!reverb && face.onSendLevel)
            face.onSendLevel (copy.ownSendIndex, percent, true);
    }
    else
    {
        return false;
    }
    face.followSteppedValue();
    face.actions.repaintFace();
    return true;
}

void TolvenFace::ZoneFocus::focusEdgeZone (bool last)
{
    const auto order = focusOrder();
    if (order.empty())
        return;
    // A keys' move from another face: the ring shows where the focus came to.
    keyboardFocusShown = true;
    setFocusZone (last ? order.back() : order.front());
}

bool TolvenFace::ZoneFocus::isFocusAtEdge (bool last) const
{
    const auto* zone = focusedZone();
    const auto order = focusOrder();
    if (zone == nullptr || order.empty())
        return true;
    return (last ? order.back() : order.front()) == zone;
}

void TolvenFace::ZoneFocus::dropGoneFocusTip()
{
    if (focusKind == 0)
        return;
    if (const auto* zone = focusedZone())
    {
        // A control that went for a moment (a take's button while it prints) takes its focus
        // back when it returns where it stood, unless the keys have moved on since.
        if (gone && focusKind == gone->fallbackKind && focusIndex == gone->fallbackIndex)
        {
            for (const auto* back : focusOrder())
                if ((int)back->kind == gone->kind && back->index == gone->index && !back->offView &&
                    gone->area.contains (back->bounds.getCentre()) && takeOfRow (back->index) == gone->take)
                {
                    const Zone copy = *back;
                    gone.reset();
                    setFocusZone (&copy);
                    return;
                }
        }
        else
            gone.reset();
        focusArea = zone->bounds;
        focusTake = isRowZoneKind (zone->kind) ? takeOfRow (zone->index) : juce::String();
        return;
    }
    dropFocusTip();
    if (!keyboardFocusShown)
        return;

    // A card answered while the next notice takes its place: the focus stays on the card, on
    // that notice's first control, rather than going to the row above it (on the settings
    // page that is Quit, one Return away).
    const auto onCard = [] (std::uint32_t kind)
    {
        return kind == zoneKind::notice || kind == zoneKind::noticeTitle || kind == zoneKind::noticeSecond ||
               kind == zoneKind::noticeClose || kind == zoneKind::more;
    };
    if (onCard ((std::uint32_t)focusKind))
        for (const auto* zone : focusOrder())
            if (!zone->offView && onCard (zone->kind))
            {
                const Zone copy = *zone;
                setFocusZone (&copy);
                return;
            }

    // The keys' focus never falls out of the window when its zone goes (a button that did its
    // work, a card answered): it moves to a zone of the same row (the next row once its own row
    // went), else of the row before (the last row went). Off the rows it goes to the nearest zone
    // before it, above: the walk goes back a step, as when a row goes, and never jumps on to the
    // level or the mute that nothing was asked of.
    const bool fromRow = isRowZoneKind ((std::uint32_t)focusKind);
    const auto rowBonus = [&] (const Zone& zone)
    {
        if (!fromRow)
            return zone.bounds.getCentreY() < focusArea.getY() ? 10000.0f : 0.0f;
        if (!isRowZoneKind (zone.kind))
            return 0.0f;
        return zone.index == focusIndex ? 20000.0f : zone.index == focusIndex - 1 ? 10000.0f : 0.0f;
    };
    const Zone* nearest = nullptr;
    auto best = std::numeric_limits<float>::max();
    for (const auto* zone : focusOrder())
    {
        if (zone->offView)
            continue;
        const auto distance = zone->bounds.getCentre().getDistanceFrom (focusArea.getCentre()) - rowBonus (*zone);
        if (distance < best)
        {
            best = distance;
            nearest = zone;
        }
    }
    if (nearest == nullptr)
        return;
    const GoneFocus left{focusKind, focusIndex, focusArea, (int)nearest->kind, nearest->index, focusTake};
    const Zone copy = *nearest;
    setFocusZone (&copy);
    if (left.take.isNotEmpty())
        gone = left;
}

void TolvenFace::ZoneFocus::followSourceSwitch (int from, int to)
{
    // Tab walks only the segment the switch shows; a focus left on another would jump to the
    // window's first zone.
    if (from == to || focusKind != (int)zoneKind::source || focusIndex != from)
        return;
    for (const auto& zone : face.inViewZones)
        if (zone.kind == zoneKind::source && zone.index == to)
        {
            const Zone copy = zone;
            setFocusZone (&copy);
            return;
        }
}

juce::String TolvenFace::ZoneFocus::takeOfRow (int index) const
{
    const auto* row = face.rows.validRow (index) ? face.rows.rowAt (index) : nullptr;
    return row != nullptr ? row->takeKey : juce::String();
}

void TolvenFace::ZoneFocus::dropFocusTip()
{
    // Only the words the focus put up: a hover's help since then stays.
    if (focusTip.isEmpty())
        return;
    face.tips.dropFocusTip (focusTip);
    focusTip.clear();
}

void TolvenFace::ZoneFocus::clearZoneFocus()
{
    focusKind = 0;
    focusIndex = -1;
    face.actions.repaintFace();
}

bool TolvenFace::ZoneFocus::childHoldsFocus() const
{
    if (face.page.has_value() && face.effectPage.isVisible() && face.effectPage.hasZoneFocus())
        return true;
    return face.page.has_value() && face.chainList.isVisible() && face.chainList.focusedRow() >= 0;
}

bool TolvenFace::ZoneFocus::moveRowFocus (const Zone& zone, int direction)
{
    const auto kind = zone.kind;
    int x = zone.index + direction;
    const auto rowCount = (int)face.rows.displayRows().size();
    const auto findOn = [&] (int row) -> const Zone*
    {
        for (const auto want : {kind, (std::uint32_t)zoneKind::name, (std::uint32_t)zoneKind::rowSwitch})
            for (const auto* list : {&face.inViewZones, &face.outOfViewZones})
                for (const auto& z : *list)
                    if (z.kind == want && z.index == row &&
                        !(want == zoneKind::name && face.rows.rowAt (row) != nullptr &&
                          face.rows.rowAt (row)->showsOff))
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
            if (scrolls == 3 || !face.rows.scrollsOn (direction > 0))
                break;
            face.rows.scrollListBy (direction > 0 ? 40.0f : -40.0f);
        }
        x += direction;
    }
    return true;
}

bool TolvenFace::ZoneFocus::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool escape = code == juce::KeyPress::escapeKey;
    const bool tab = code == juce::KeyPress::tabKey;
    keyboardFocusShown = true;

    // Only Escape lets go of a held row; other keys leave a drag or a dropped row's settle alone.
    if (escape && face.rows.stopRowDrag())
        return true;

    if (childHoldsFocus() && !escape)
    {
        auto* child = face.effectPage.isVisible() && face.effectPage.hasZoneFocus() ? (juce::Component*)&face.effectPage
                                                                                    : (juce::Component*)&face.chainList;
        if (child->keyPressed (key))
        {
            followPageExplainerMark();
            return true;
        }
        if (!tab)
            return false;
        face.effectPage.clearFocus();
        const auto order = focusOrder();
        const Zone* next = nullptr;
        if (mods.isShiftDown())
        {
            for (const auto* z : order)
                if (z->kind == zoneKind::back)
                    next = z;
        }
        else
        {
            for (const auto* z : order)
                if (next == nullptr && z->kind >= zoneKind::walkPrevious && z->kind <= zoneKind::walkDot)
                    next = z;
            if (next == nullptr && !order.empty())
                next = order.front();
        }
        setFocusZone (next);
        return true;
    }

    if (const auto* zone = focusedZone();
        zone != nullptr &&
        (zone->kind == zoneKind::notice || zone->kind == zoneKind::more || zone->kind == zoneKind::noticeSecond) &&
        face.card.scrollNoticeByKey (key))
        return true;

    if (escape)
    {
        if (face.page.has_value() && face.effectPage.isVisible() && face.effectPage.closeExplainer())
        {
            // The keys opened it: they stay on the page's explainer, which the mark's ring shows.
            if (pageExplainerMarkInFocus() != nullptr)
            {
                face.actions.repaintFace();
                return true;
            }
            // The header's mark opened it: the keys' focus comes back to that mark, not to
            // wherever it stood before.
            for (const auto& zone : face.inViewZones)
                if (zone.kind == zoneKind::pageExplainer)
                {
                    const Zone copy = zone;
                    setFocusZone (&copy);
                    break;
                }
            return true;
        }
        for (const auto& zone : face.inViewZones)
            if (zone.kind == zoneKind::back)
            {
                const Zone copy = zone;
                face.fire (copy, copy.bounds.getCentre().translated (0.0f, -face.panelHeaderHeight()).roundToInt(),
                           false);
                return true;
            }
        return false;
    }

    if (tab)
    {
        const bool back = mods.isShiftDown();
        const auto* zone = focusedZone();
        if (face.page.has_value() && zone != nullptr)
        {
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
            if (enters && face.effectPage.isVisible())
            {
                back ? face.effectPage.focusLast() : face.effectPage.focusFirst();
                if (face.effectPage.hasZoneFocus())
                {
                    clearZoneFocus();
                    followPageExplainerMark();
                    return true;
                }
            }
            else if (enters && face.chainList.isVisible())
            {
                back ? face.chainList.focusLast() : face.chainList.focusFirst();
                if (face.chainList.focusedRow() >= 0)
                {
                    clearZoneFocus();
                    face.tips.clearTip();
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
    const auto centre = zone.bounds.getCentre().translated (0.0f, -face.panelHeaderHeight()).roundToInt();

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        if (zone.kind == zoneKind::reverb || zone.kind == zoneKind::level)
            return true;
        face.fire (zone, centre, false);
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
        if (zone.kind != zoneKind::source && zone.kind != zoneKind::look && zone.kind != zoneKind::accent)
            return false;
        const auto* next = visualNeighbour (face.inViewZones, zone, direction);
        if (next == nullptr)
            return false;
        const Zone copy = *next;
        face.fire (copy, copy.bounds.getCentre().translated (0.0f, -face.panelHeaderHeight()).roundToInt(), true);
        focusKind = (int)copy.kind;
        focusIndex = copy.index;
        // The choice's own call lays the zones out again: the help is the one the choice made
        // (the own colour's says whether it had to be made readable).
        const auto now = std::find_if (face.inViewZones.begin(), face.inViewZones.end(),
                                       [&copy] (const Zone& z) { return z.kind == copy.kind && z.index == copy.index; });
        focusTip = now != face.inViewZones.end() ? now->help : copy.help;
        face.tips.showFocusTip (focusTip);
        face.askScreenReaderFocus();
        face.actions.repaintFace();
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
        const int movable = face.rows.movableRowCount();
        const int w = zone.index;
        if (mods.isAltDown() && w >= 0 && w < movable)
        {
            const int x = w + direction;
            if (x >= 0 && x < movable && face.onRowMoved && face.rows.validRow (w))
            {
                focusIndex = x;
                const auto row = *face.rows.rowAt (w);
                face.onRowMoved (row, x);
            }
            return true;
        }
        return moveRowFocus (zone, direction);
    }

    const bool menuKey =
        (code == juce::KeyPress::F10Key && mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown()) ||
        (code == quorlin::platform::WindowHostKeys::contextMenuKeyCode && !mods.isAnyModifierKeyDown());
    if (menuKey)
    {
        if ((rowKind || zone.kind == zoneKind::send) && face.rows.validRow (zone.index))
        {
            const auto row = *face.rows.rowAt (zone.index);
            if (face.rows.rowOffersMenu (row, zone.index) && face.onRowMenu)
                (face.onRowContextMenu ? face.onRowContextMenu : face.onRowMenu) (row, centre);
        }
        return true;
    }
    return false;
}

const TolvenFace::Zone* TolvenFace::ZoneFocus::pageExplainerMarkInFocus() const
{
    // The page's first stop is the explainer whose button the header shows: the page has no box
    // of its own to ring, and the header's mark is not in the face's walk, so the ring goes here.
    if (!face.page.has_value() || !face.effectPage.isVisible() || face.effectPage.focusedKey() != "explainer" ||
        !face.effectPage.sentenceBounds().isEmpty())
        return nullptr;
    for (const auto& zone : face.inViewZones)
        if (zone.kind == zoneKind::pageExplainer)
            return &zone;
    return nullptr;
}

void TolvenFace::ZoneFocus::followPageExplainerMark()
{
    if (pageExplainerMarkInFocus() != nullptr)
        face.askScreenReaderFocus();
}

std::optional<TolvenFace::FocusRingPlan> TolvenFace::ZoneFocus::focusRingPlan() const
{
    const auto* zone = focusedZone();
    if (zone == nullptr)
        zone = pageExplainerMarkInFocus();
    if (!keyboardFocusShown || zone == nullptr)
        return std::nullopt;
    FocusRingPlan plan;
    const auto slot = headerButtonSlot (zone->kind);
    if (slot >= 0 && zone->bounds == headerButtonBox ((float)face.modeWidth(), slot))
    {
        plan.area = headerButtonArea ((float)face.modeWidth(), slot);
        plan.style = 1;
        plan.roundButton = true;
        return plan;
    }
    plan.area = focusRingArea (*zone, face.rows.rowLayoutList()).translated (0.0f, -face.panelHeaderHeight());
    plan.style = focusRingStyle (zone->kind);
    return plan;
}

void TolvenFace::ZoneFocus::drawFocusRing (juce::Graphics& g)
{
    const auto plan = focusRingPlan();
    if (!plan)
        return;
    face.layer ("focus");
    ButtonColours ring;
    ring.focusRing = face.colours.accent;
    if (plan->roundButton)
        drawFocusRingAround (g, plan->area, ring, plan->style);
    else
        ui::drawFocusRing (g, plan->area, ring, plan->style);
}

auto TolvenFace::focusedZone() const -> const Zone*
{
    return zoneFocus->focusedZone();
}

auto TolvenFace::focusZoneNamed (const juce::String& key) -> bool
{
    return zoneFocus->focusZoneNamed (key);
}

auto TolvenFace::currentZoneKey() const -> juce::String
{
    return zoneFocus->currentZoneKey();
}

auto TolvenFace::keyPressed (const juce::KeyPress& key) -> bool
{
    return zoneFocus->keyPressed (key);
}

auto TolvenFace::focusOrder() const -> std::vector<const Zone*>
{
    return zoneFocus->focusOrder();
}

auto TolvenFace::moveFocus (bool forward) -> void
{
    return zoneFocus->moveFocus (forward);
}

auto TolvenFace::setFocusZone (const Zone* zone) -> void
{
    return zoneFocus->setFocusZone (zone);
}

auto TolvenFace::stepSliderZone (const Zone& zone, int direction, bool fine, bool toEnd) -> bool
{
    return zoneFocus->stepSliderZone (zone, direction, fine, toEnd);
}

auto TolvenFace::focusEdgeZone (bool last) -> void
{
    return zoneFocus->focusEdgeZone (last);
}

auto TolvenFace::isFocusAtEdge (bool last) const -> bool
{
    return zoneFocus->isFocusAtEdge (last);
}

auto TolvenFace::clearZoneFocus() -> void
{
    return zoneFocus->clearZoneFocus();
}

auto TolvenFace::showsKeyboardFocus() const noexcept -> bool
{
    return zoneFocus->showsKeyboardFocus();
}

auto TolvenFace::focusRingPlan() const -> std::optional<FocusRingPlan>
{
    return zoneFocus->focusRingPlan();
}

} // namespace quorlin::tolven::ui
