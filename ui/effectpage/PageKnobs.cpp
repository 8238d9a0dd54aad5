/*
 * Finds the control under the pointer and turns presses, drags, wheel turns and single steps into
 * setting changes. keyAt names the control with the same kind of string keys the keyboard focus
 * uses, and the handlers choose by their prefix. Changes to rows run through setValue, which
 * applies the value, refreshes the page and tells the owner, with a flag for whether the gesture
 * has ended. A drag ends in endDrag and a run of wheel turns in endWheelGesture, so the owner
 * hears one closing report for each setting moved. The owner may replace the content while it
 * answers, so ids and values are copied first and rows are looked up again afterwards.
 */
#include "ui/effectpage/PageKnobs.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageAccessibility.h"
#include "ui/effectpage/PageGraph.h"
#include "ui/effectpage/PageKeys.h"
#include "ui/effectpage/PageLayout.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quorlin::tolven::ui
{

using namespace effectpage;

TolvenEffectPage::PageKnobs::PageKnobs (Context c) : page (std::move (c))
{
    hoverFade.component = &page.motionTarget;
    hoverFade.durationMs = 120.0;
    pressFade.component = &page.motionTarget;
    pressFade.durationMs = 120.0;
}

void TolvenEffectPage::PageKnobs::endPendingGesture()
{
    // A drag and a wheel gesture are held apart and each is ended by itself, with its closing
    // report to the owner.
    if (dragKey.isNotEmpty())
        endDrag (true);
    if (wheelParamId.isNotEmpty())
        endWheelGesture();
}

namespace
{
    bool rowGone (const std::vector<OwnSetting>& settings, const juce::String& id)
    {
        return std::none_of (settings.begin(), settings.end(), [&id] (const OwnSetting& row) { return row.id == id; });
    }
} // namespace

// A gesture whose row the new content drops ends now, on the row's last value: once the row is
// gone its end could no longer be told.
void TolvenEffectPage::PageKnobs::endWheelOfGoneRow (const std::vector<OwnSetting>& settings)
{
    // The argument is the new content, while endWheelGesture still finds the row in page.facts, so
    // this has to run before the new settings take over there.
    if (wheelParamId.isNotEmpty() && rowGone (settings, wheelParamId))
        endWheelGesture();
}

void TolvenEffectPage::PageKnobs::endDragOfGoneRow (const std::vector<OwnSetting>& settings)
{
    // Like the wheel's check, this needs the old rows still in page.facts, as the closing values
    // are read from them.
    const auto gone = [&settings] (const juce::String& id) { return rowGone (settings, id); };
    if (dragKey.isEmpty())
        return;
    if (dragKey.startsWith ("point:"))
    {
        // The point goes on (a band of another type keeps its point), but a row of it that goes,
        // its gain or the whole band switched off, ends here on the value the drag gave it.
        for (const auto& id : page.graph().draggedPointParams())
            if (gone (id))
                resendValue (id);
        return;
    }
    // For a row or a handle, one missing setting ends the whole drag: a handle that moves two
    // settings and loses one reports both.
    bool dropped = dragSettingId.isNotEmpty() && gone (dragSettingId);
    for (const auto& id : page.graph().draggedHandleParams())
        dropped = dropped || gone (id);
    if (dropped)
        endDrag (true);
}

void TolvenEffectPage::PageKnobs::dropGesture()
{
    // Forgets the drag and the wheel gesture without telling the owner of an end;
    // endPendingGesture is the way that reports.
    dragSetting.reset();
    wheelSetting.reset();
    valueDrag.reset();
    dragSettingId.clear();
    dragKey.clear();
    wheelParamId.clear();
    wheelKey.clear();
    draggedIds.clear();
    dropPress();
}

void TolvenEffectPage::PageKnobs::dropPress()
{
    // Both the present and the previous pressed key go, and the fade jumps to its end, so nothing
    // of the press is left running.
    pressedKey.clear();
    lastPressedKey.clear();
    dragMoved = false;
    pressFade.snapTo (1.0f);
}

//==============================================================================
// Setting changes

const OwnSetting* TolvenEffectPage::PageKnobs::settingById (const juce::String& id) const
{
    // The pointer looks into page.facts.settings and holds only until the content changes; look
    // the row up again after any call that may reach the owner. Null for an unknown id.
    for (const auto& row : page.facts.settings)
        if (row.id == id)
            return &row;
    return nullptr;
}

void TolvenEffectPage::PageKnobs::setValue (const juce::String& id, double value, bool gestureEnded)
{
    if (id.isEmpty())
        return;
    // On true the page is brought up to date before the owner is told, because the owner's answer
    // may change the content again.
    if (page.changeOwnParameter (id, value))
    {
        page.settingChanged (id);
        // Opening the fold lays the page out already, so layOut is left out then. While a gesture
        // is still going on the fold is not tried and the page is simply laid out.
        if (!gestureEnded || !keepBandRowShown (id))
            page.layOut();
        refreshHover();
        page.repaint();
        // The owner is told what the row holds after the change, which need not be the value asked
        // for.
        if (const auto* row = settingById (id))
            value = row->value;
        if (page.onValueChanged)
            page.onValueChanged (id, value, gestureEnded);
        return;
    }
    // Nothing was changed, but the end of a gesture is still told, with the row's present value: a
    // step against the end of the range closes like any other.
    if (gestureEnded && page.onValueChanged)
        if (const auto* row = settingById (id))
            page.onValueChanged (id, row->value, true);
}

bool TolvenEffectPage::PageKnobs::keepBandRowShown (const juce::String& id)
{
    // A band switched off from the keys or a screen reader would leave the table for the closed
    // fold of the bands that are off, and the focus on its row with it: the fold opens instead,
    // in the same layout, so the row's screen-reader element stays the one the reader is on.
    juce::String field;
    // Read after the change, so the value is the new one; up to 0.5 counts as off.
    // parseBandSettingId has to come before the test of field, which it fills. With the fold
    // already open nothing is done and the caller lays out as usual.
    const auto* row = settingById (id);
    if (row == nullptr || row->value > 0.5 || parseBandSettingId (id, &field) < 0 || field != "type" ||
        page.layout().showsOffBands())
        return false;
    page.toggleFold ("off", false);
    return true;
}

void TolvenEffectPage::PageKnobs::resendValue (const juce::String& id)
{
    // Tells the present value once more, marked as final, for a gesture whose changes were all
    // sent as still going on. Without the row nothing is told.
    if (const auto* row = settingById (id))
        if (page.onValueChanged)
            page.onValueChanged (id, row->value, true);
}

void TolvenEffectPage::PageKnobs::stepRow (const juce::String& id, int steps, bool fine, bool toEnd)
{
    const auto* row = settingById (id);
    if (row == nullptr)
        return;
    // With toEnd only the sign of steps counts: 1 goes to fraction 1.0 of the range, -1 or 0 to
    // fraction 0.0. Each call is a whole gesture, so the value goes out as final.
    const double value =
        toEnd ? valueFromFraction (*row, steps <= 0 ? 0.0 : 1.0) : stepValue (page.facts.standIn, *row, steps, fine);
    setValue (id, value, true);
}

void TolvenEffectPage::PageKnobs::openRow (const juce::String& id)
{
    const auto* row = settingById (id);
    if (row == nullptr)
        return;
    // A number asks the owner for typed input; a choice opens its menu, and only when its row is
    // laid out.
    if (!isChoice (*row))
    {
        if (page.onTypeValue)
            page.onTypeValue (id);
        return;
    }
    if (!page.onActionMenu)
        return;
    for (const auto& e : page.layout().laidOut())
        if (e.type == LaidElement::settingRow && e.index >= 0 && page.facts.settings[(size_t)e.index].id == id)
        {
            // Laid bounds count from the top of the content. With the control ending at 240 and
            // the page scrolled by 100, the menu opens at 142, two pixels under the control; its x
            // is 18 whatever column the row is in.
            const auto b = e.controlBounds.translated (0.0f, -page.layout().scrollTop());
            page.onActionMenu (id, {18, juce::roundToInt (b.getBottom()) + 2});
            return;
        }
}

juce::String TolvenEffectPage::PageKnobs::mouseHelp (const juce::String& key) const
{
    // The keyboard help falls back on these words for keys it has none of its own for, such as the
    // folds and actions. An empty text means there is nothing to tell.
    if (key == "explainer")
        return page.sentenceFolded() && !page.explainerOpen && !page.identity ? "Click to read what this page is about."
                                                                              : "";
    if (key == "follow")
        return "Play " + possessive (page.facts.dawName) +
               " own settings again, and follow its knobs. What you changed here goes.";
    if (key == "window" && page.identity)
        return "Open " + page.identity->title + ", as HALVERIN plays it.";
    if (key == "replace" || (key == "plays" && page.plays))
        return "Replace " + (page.identity ? page.identity->title : page.facts.deviceName) +
               " with one of your plug-ins, only in what you hear here.";
    if (key == "remove")
        return "Remove this plug-in";
    if (key == "daw" && page.identity)
        return "Show " + page.identity->title + " on its track in " + page.identity->dawName + ".";
    if (key == "fold:off")
        return page.layout().showsOffBands() ? "Hide the bands that are off."
                                             : "Show the bands that are off, to switch one on.";
    if (key == "fold:more")
        return page.layout().showsMore() ? "Hide the settings you change less often."
                                         : "Show the settings you change less often.";
    if (key.startsWith ("value:") || key.startsWith ("row:"))
    {
        const auto* row = settingById (keyId (key));
        if (row == nullptr)
            return {};
        return isChoice (*row) ? choiceRowHelp : valueRowHelp;
    }
    if (key.startsWith ("point:"))
    {
        const int n = keyId (key).getIntValue();
        if (page.isThreeBand())
        {
            if (n == 1)
                return "Drag up or down to change the mid band's gain, with Shift for small steps. Double-click for "
                       "the default gain.";
            return "Drag to change the " + threeBandName (n) + " band's gain and where it " +
                   (n != 0 ? "starts" : "ends") + ". Double-click for the default gain.";
        }
        if (page.graph().bandHasGain (n))
            return "Drag to change band " + possessive (juce::String (n + 1)) +
                   " frequency and gain. Scroll near it to narrow or widen it. Double-click for the default.";
        return "Drag left or right for band " + possessive (juce::String (n + 1)) +
               " frequency, up or down for its Q. Double-click for the default Q.";
    }
    if (key.startsWith ("handle:"))
    {
        const auto* handle = page.graph().handleByKey (keyId (key));
        return handle != nullptr ? handle->mouseHelp : juce::String();
    }
    if (key == "plot")
    {
        // The hint offers a band only where a double-click can add one: the slots in use.
        if (!page.isEqPage() || page.isThreeBand())
            return {};
        // The limit of 8 also bounds the index into eq.bands. With four slots in use and all four
        // on, the loop finds nothing and no hint is given.
        const int slots = juce::jlimit (0, 8, (int)page.facts.standIn.eqBands);
        for (int n = 0; n < slots; ++n)
            if (!page.facts.standIn.eq.bands[n].on)
                return "Double-click to add a band here.";
        return {};
    }
    return {};
}

void TolvenEffectPage::PageKnobs::stepReverbAmount (int direction)
{
    if (!page.builtInReverb)
        return;
    // Moves to the next multiple of ten rather than by ten: from 25, down gives 20 and up gives
    // 30. Going down, the last step below the amount wins; going up, the first above it. At 0
    // going down, or 100 going up, next stays empty and nothing changes.
    const int current = *page.builtInReverb;
    std::optional<int> next;
    for (int step = 0; step <= 100; step += 10)
    {
        if (direction <= 0 && step < current)
            next = step;
        if (direction > 0 && step > current && !next)
            next = step;
    }
    if (!next || *next == current)
        return;
    page.setReverbAmount (*next);
    page.layOut();
    page.repaint();
    if (page.onValueChanged)
        page.onValueChanged ("reverb", (double)*next, true);
}

//==============================================================================
// The pointer

juce::String TolvenEffectPage::PageKnobs::keyAt (juce::Point<float> p) const
{
    // The point is in the view's coordinates. The tests run from what takes the pointer first to
    // what takes it last, so a handle or point wins over its plot, and the graph over the rows;
    // moving a test changes what can be grabbed. An empty key means no control is there.
    const float w = page.pageWidth();
    const bool overflows = page.layout().laidHeight() > (float)page.getHeight() + 0.5f;
    if (p.y < 0.0f || p.y > (float)page.getHeight())
        return {};
    // While the content is taller than the view, the rightmost 10 pixels belong to no control; the
    // rows below end there too.
    if (overflows && p.x >= w - 10.0f)
        return {};
    if (page.layout().explainerBounds().contains (p))
        return {};

    if (page.hasResponseGraph())
    {
        // The nearest handle within 9 pixels wins, and the bound is a hair above 9 so that
        // rounding does not lose one at just that distance. Of two equally near, the first in the
        // list stays.
        const GraphHandle* nearest = nullptr;
        float best = 0.0f;
        for (const auto& handle : page.graph().shownGraph().handles)
        {
            const float distance = distanceOf (page.graph().handlePosition (handle.key), p);
            if (distance < 9.001f && (nearest == nullptr || distance < best))
                nearest = &handle, best = distance;
        }
        if (nearest != nullptr)
            return "handle:" + nearest->key;
        for (const auto& plot : page.graph().shownGraph().plots)
            if (plot.bounds.contains (p))
                return "plot";
    }
    if (page.isEqPage())
    {
        const auto g = page.graph().graphBounds();
        // The area is widened by the grab distance so a point at the plot's edge can be caught
        // from just outside; an empty spot counts as plot only inside. Of two points equally near,
        // the later one wins here.
        if (g.expanded (9.0f).contains (p))
        {
            std::optional<EqPoint> nearest;
            float best = 0.0f;
            for (const auto& point : page.graph().eqPoints())
            {
                const float distance = distanceOf ({point.x, point.y}, p);
                if (distance <= 9.0f && (!nearest || distance <= best))
                    nearest = point, best = distance;
            }
            if (nearest)
                return "point:" + juce::String (nearest->index);
        }
        if (g.contains (p))
            return "plot";
    }

    // From here on elements are in content coordinates, so the scroll position is added to the
    // pointer's y.
    const float y = p.y + page.layout().scrollTop();
    if (page.sentenceFolded())
        for (const auto& e : page.layout().laidOut())
            if (e.type == LaidElement::sentence && e.textBounds.getWidth() > 0.0f && e.textBounds.getHeight() > 0.0f &&
                e.textBounds.expanded (8.0f).contains (p.x, y))
                return "explainer";

    for (const auto& e : page.layout().laidOut())
    {
        // The bottom edge is left out, so a point where two rows meet belongs to the lower one. A
        // miss inside the switch only leaves the switch, and the loop goes on to other elements in
        // the same row.
        if (!(y >= e.top && y < e.top + e.height))
            continue;
        switch (e.type)
        {
        case LaidElement::follow:
            if (e.textBounds.expanded (22.0f, 4.0f).contains (p.x, y))
                return "follow";
            break;
        case LaidElement::settingRow:
        case LaidElement::fold:
        {
            // In a page 300 wide the row's box runs from 6 to 294, or to 290 when the content
            // overflows.
            const float right = overflows ? w - 10.0f : w - 6.0f;
            const juce::Rectangle<float> box (6.0f, e.top + 2.0f, right - 6.0f, 27.0f);
            if (!box.contains (p.x, y))
                break;
            if (e.type == LaidElement::fold)
                return "fold:" + e.key;
            if (e.hasControl)
            {
                // Rows can share a line in columns, and each answers only over its own. A column
                // that begins at the left margin or ends at the right one reaches out to the box's
                // edge, so the margins still belong to a row.
                const float spanLeft = e.textBounds.getX() <= 18.5f ? box.getX() : e.textBounds.getX();
                const float spanRight =
                    e.textBounds.getRight() >= w - 18.0f - 0.5f ? box.getRight() : e.textBounds.getRight();
                if (p.x < spanLeft || p.x >= spanRight)
                    break;
            }
            const auto id = page.facts.settings[(size_t)e.index].id;
            // Both prefixes press and drag the same row; "value:" only marks that the pointer is
            // on the control itself, which gives it another cursor.
            return (e.controlBounds.contains (p.x, y) ? "value:" : "row:") + id;
        }
        case LaidElement::action:
            if (e.controlBounds.expanded (2.0f).contains (p.x, y))
                return e.key;
            break;
        default:
            break;
        }
    }
    return {};
}

bool TolvenEffectPage::PageKnobs::isDragArea (juce::Point<float> point) const
{
    // Also true outside the view, over the open explainer and in the strip kept free at the right,
    // since keyAt names no control there.
    return keyAt (point).isEmpty();
}

void TolvenEffectPage::PageKnobs::setHoverKey (const juce::String& key)
{
    // Mouse moves within one control stop here; without this each of them would start the fade
    // again. An empty key sends an empty hint, which clears the last control's words.
    if (key == hoverKey)
        return;
    lastHoverKey = hoverKey;
    hoverKey = key;
    hoverFade.snapTo (0.0f);
    hoverFade.set (1.0f);
    page.setMouseCursor (cursorFor (key));
    page.sendHint (mouseHelp (key));
    page.repaint();
}

juce::MouseCursor::StandardCursorType TolvenEffectPage::PageKnobs::cursorFor (const juce::String& key) const
{
    if (key.startsWith ("value:"))
        return juce::MouseCursor::UpDownResizeCursor;
    if (key.startsWith ("point:"))
        return juce::MouseCursor::DraggingHandCursor;
    if (key.startsWith ("handle:"))
    {
        // Two parameters give the hand. Of the rest, a relative handle gets the up and down cursor
        // even when its only parameter is xParam, so that test has to come before the left and
        // right case.
        if (const auto* h = page.graph().handleByKey (keyId (key)))
            return h->xParam.isNotEmpty() && h->yParam.isNotEmpty() ? juce::MouseCursor::DraggingHandCursor
                   : h->relative || h->xParam.isEmpty()             ? juce::MouseCursor::UpDownResizeCursor
                                                                    : juce::MouseCursor::LeftRightResizeCursor;
        return juce::MouseCursor::NormalCursor;
    }
    if (isActionKey (key) || key == "follow" || key.startsWith ("fold:"))
        return juce::MouseCursor::PointingHandCursor;
    return juce::MouseCursor::NormalCursor;
}

void TolvenEffectPage::PageKnobs::refreshHover()
{
    // The DAW or a change here can alter the control under a still pointer: a handle that moves
    // other settings, a band of another type, a control gone. Its words and shape follow.
    if (hoverKey.isEmpty())
        return;
    // The key is kept as it is and not looked up under the pointer again; that waits for the next
    // move. The hint is sent only when hoverHintOutdated says so.
    page.setMouseCursor (cursorFor (hoverKey));
    if (const auto help = mouseHelp (hoverKey); page.hoverHintOutdated (help))
        page.sendHint (help);
}

void TolvenEffectPage::PageKnobs::setPressedKey (const juce::String& key)
{
    // Pressing the same key again does not restart the fade; the key before it is kept beside the
    // new one.
    if (key == pressedKey)
        return;
    lastPressedKey = pressedKey;
    pressedKey = key;
    pressFade.snapTo (0.0f);
    pressFade.set (1.0f);
}

void TolvenEffectPage::PageKnobs::mouseMove (const juce::MouseEvent& event)
{
    setHoverKey (keyAt (event.position));
}

void TolvenEffectPage::PageKnobs::mouseExit (const juce::MouseEvent&)
{
    // During a drag the pointer may leave the page with the button held, so the hover stays on the
    // control being moved.
    if (dragKey.isEmpty())
        setHoverKey ({});
}

void TolvenEffectPage::PageKnobs::clearDragState()
{
    // The pressed key, dragMoved and the wheel gesture are left alone. The graph's own record of
    // the drag goes too, so whatever a closing report needs has to be read before this call.
    dragSetting.reset();
    valueDrag.reset();
    dragSettingId.clear();
    dragKey.clear();
    page.clearHandleDrag();
    page.forgetTrialSpots();
}

void TolvenEffectPage::PageKnobs::mouseDown (const juce::MouseEvent& event)
{
    page.clearFocus();
    const auto k = keyAt (event.position);
    // A press beside the open explainer only closes it: the pressed and dragged keys are emptied,
    // so neither the drag nor the release that follows does anything. If it stays open, the press
    // goes on as usual.
    if (page.explainerOpen && k != "explainer")
    {
        page.toggleExplainer();
        if (!page.explainerOpen)
        {
            setPressedKey ({});
            dragKey.clear();
            return;
        }
    }
    setPressedKey (k);
    dragMoved = false;
    lastPointer = event.position;
    clearDragState();
    // A press for a context menu marks the control but sets no dragKey, so it can never turn into
    // a drag.
    if (event.mods.isPopupMenu())
    {
        page.repaint();
        return;
    }

    const auto id = keyId (k);
    if (k.startsWith ("handle:"))
    {
        // dragKey is set only once the handle is found, so a drag of something that is gone never
        // starts. An axis without a setting is handed on as null.
        if (const auto* handle = page.graph().handleByKey (id))
        {
            dragKey = k;
            page.beginHandleDrag (*handle, settingById (handle->xParam), settingById (handle->yParam));
        }
    }
    else if (k.startsWith ("value:") || k.startsWith ("row:"))
    {
        // The drag remembers the row by its id, not by the pointer, since the rows can be replaced
        // while the button is down.
        if (const auto* row = settingById (id))
        {
            dragSetting = *row;
            valueDrag.emplace (*row);
            dragSettingId = id;
            dragKey = k;
        }
    }
    else if (k.startsWith ("point:"))
    {
        dragKey = k;
        page.beginPointDrag (id.getIntValue());
    }
    page.repaint();
}

void TolvenEffectPage::PageKnobs::mouseDrag (const juce::MouseEvent& event)
{
    if (dragKey.isEmpty())
        return;
    if (!dragMoved)
    {
        // Movement under 2 pixels still counts as a click. lastPointer is not moved on meanwhile,
        // so nothing is lost: pressed at y 100, a move to 101 is ignored and a move to 97 then
        // counts as the full -3.
        if (event.position.getDistanceFrom (event.mouseDownPosition) < 2.0f)
            return;
        dragMoved = true;
    }
    const auto delta = event.position - lastPointer;
    lastPointer = event.position;
    const bool shift = event.mods.isShiftDown(), alt = event.mods.isAltDown();
    const bool fine = shift || (alt && !dragKey.startsWith ("point:"));

    // A row takes Shift and Alt alike as fine; points and handles get the two keys apart through
    // dragBy.
    if (dragSetting && valueDrag)
    {
        // Screen y grows downwards, so the sign is turned to make an upward move positive;
        // sideways movement does nothing. The value goes out as not final, and endDrag sends the
        // closing one.
        if (delta.y != 0.0f)
            setValue (dragSettingId, dragValue (*valueDrag, -delta.y, fine), false);
    }
    else
        page.dragBy (delta, shift, alt);
}

void TolvenEffectPage::PageKnobs::endDrag (bool report)
{
    // Runs in a fixed order: collect the closing values, clear the gesture, bring the graph up to
    // date, and only then tell the owner.
    const bool moved = dragMoved;
    // What the gesture moved, with the values it gave: each end is told in turn, and the owner
    // may change the content in its answer to any of them.
    std::vector<std::pair<juce::String, double>> ends;
    // An empty or unknown id adds nothing, so the calls below need not ask which kind of drag it
    // was.
    const auto endOf = [this, &ends] (const juce::String& id)
    {
        if (const auto* row = settingById (id))
            ends.emplace_back (id, row->value);
    };
    // A press that never passed the 2 pixels changed nothing and has no end to tell.
    if (report && moved)
    {
        endOf (dragSettingId);
        for (const auto& id : page.graph().draggedHandleParams())
            endOf (id);
        // These ids come from the graph's record of the drag, which clearDragState empties below.
        // The gain is named only when the band has one.
        if (const int point = page.graph().draggedPoint(); dragKey.startsWith ("point:") && point >= 0)
        {
            endOf (page.graph().eqParamId (point, "hz"));
            if (page.graph().bandHasGain (point))
                endOf (page.graph().eqParamId (point, "gain"));
            endOf (page.graph().draggedQId());
        }
    }

    // Cleared before the owner hears anything, so an answer that ends pending gestures does not
    // find this one and report it twice.
    setPressedKey ({});
    clearDragState();
    dragMoved = false;
    // A time length held during a handle drag shaped the graph; once it is let go the graph is
    // built again, and the elements are synced after that to match it.
    if (page.releaseTimeLength())
    {
        page.rebuildGraph();
        page.syncElements();
    }
    page.repaint();
    // Noted before the first report, so a change of content made in any answer can be told from
    // it.
    const auto shown = page.shownContent;
    for (const auto& [id, value] : ends)
    {
        // Another effect came: its rows had no part in this gesture.
        if (page.shownContent != shown || !page.onValueChanged)
            return;
        // A row dropped by an earlier end's answer still ends, on the value the drag gave it.
        const auto* row = settingById (id);
        page.onValueChanged (id, row != nullptr ? row->value : value, true);
    }
}

void TolvenEffectPage::PageKnobs::mouseUp (const juce::MouseEvent& event)
{
    // Copied first because endDrag clears both. What follows is a click only if the pointer did
    // not move, the button was not the menu one, and the same control is still under the pointer
    // after the reports.
    const auto p = pressedKey;
    const bool moved = dragMoved;
    endDrag (true);
    if (moved || event.mods.isPopupMenu() || keyAt (event.position) != p)
        return;
    const auto id = keyId (p);
    // A choice row opens its menu on the first click only; the click count keeps the second
    // release of a double-click from opening it again. Number rows do nothing here and wait for
    // the double-click.
    if (p == "explainer")
        page.toggleExplainer();
    else if (p == "follow")
    {
        if (page.onFollow)
            page.onFollow();
    }
    else if (isActionKey (p))
        page.runAction (p);
    else if (p.startsWith ("fold:"))
        page.toggleFold (id, true);
    else if ((p.startsWith ("value:") || p.startsWith ("row:")) && event.getNumberOfClicks() < 2)
        if (const auto* row = settingById (id))
            if (isChoice (*row))
                openRow (id);
}

void TolvenEffectPage::PageKnobs::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto k = keyAt (event.position);
    const auto id = keyId (k);
    // A choice is left out, as a single click already opened its menu. On an empty part of the
    // plot a band is added only where the EQ has free points, not on the three-band one.
    if (k.startsWith ("value:") || k.startsWith ("row:"))
    {
        if (const auto* row = settingById (id))
            if (!isChoice (*row) && page.onTypeValue)
                page.onTypeValue (id);
    }
    else if (k.startsWith ("point:"))
        page.resetEqPoint (id.getIntValue());
    else if (k.startsWith ("handle:"))
        page.resetHandle (id);
    else if (k == "plot" && page.isEqPage() && !page.isThreeBand())
        page.addEqBandAt (event.position);
}

void TolvenEffectPage::PageKnobs::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto k = keyAt (event.position);
    // The stronger axis counts, with the sideways one turned round: deltaX 0.2 with deltaY 0.1
    // gives -0.2. The next line takes back the system's reversed scrolling for values; the page
    // scroll at the end uses the delta as it came.
    const float d = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    const float s = wheel.isReversed ? -1.0f : 1.0f;

    // Over an empty part of the plot the wheel looks for something within 40 pixels, EQ points by
    // sideways distance alone and handles by true distance. While t is still "plot" nothing has
    // been found, so the first candidate is taken whatever best holds.
    auto t = k;
    if (k == "plot")
    {
        if (page.isEqPage() && !page.isThreeBand())
        {
            float best = 0.0f;
            for (const auto& p : page.graph().eqPoints())
            {
                const float distance = std::abs (p.x - event.position.x);
                if (distance <= 40.0f && (t == "plot" || distance <= best))
                    t = "point:" + juce::String (p.index), best = distance;
            }
        }
        else if (page.hasResponseGraph())
        {
            float best = 0.0f;
            for (const auto& h : page.graph().shownGraph().handles)
            {
                const float distance = distanceOf (page.graph().handlePosition (h.key), event.position);
                if (distance <= 40.0f && (t == "plot" || distance <= best))
                    t = "handle:" + h.key, best = distance;
            }
        }
    }

    // A point's wheel sets its Q, a handle's its yParam or, without one, its xParam. Everything
    // else, setting rows and three-band points included, leaves this empty and scrolls the page.
    juce::String param;
    if (t.startsWith ("point:") && !page.isThreeBand())
        param = page.graph().eqParamId (keyId (t).getIntValue(), "q");
    else if (t.startsWith ("handle:"))
        if (const auto* h = page.graph().handleByKey (keyId (t)))
            param = h->yParam.isNotEmpty() ? h->yParam : h->xParam;

    if (const auto* row = param.isNotEmpty() ? settingById (param) : nullptr)
    {
        // The wheel went over to another setting before the last gesture ran out, so that one is
        // closed first; the row pointer is looked up again because the owner may have answered
        // with new rows.
        if (wheelParamId.isNotEmpty() && wheelParamId != param)
        {
            // The owner's answer to the old gesture's end may bring new rows, or another effect.
            const auto shown = page.shownContent;
            endWheelGesture();
            row = settingById (param);
            if (page.shownContent != shown || row == nullptr)
                return;
        }
        // Further turns on the same setting go on with the drag already begun, so a whole run of
        // them is one gesture.
        if (wheelParamId != param)
        {
            wheelSetting = *row;
            wheelDrag.emplace (*row);
            wheelParamId = param;
        }
        wheelKey = t;
        const bool fine = event.mods.isShiftDown() || event.mods.isAltDown();
        // The turn is measured like a vertical drag: a delta of 0.1 counts as 15 pixels upwards.
        setValue (param, dragValue (*wheelDrag, s * d * 150.0, fine), false);
        // A wheel has no release to end on, so a timer, started again at each turn, stands in for
        // it.
        page.startWheelTimer (wheelEndMs);
        return;
    }

    // A deltaY of 0.1 scrolls by -30, against the sign of the wheel.
    page.wheelScroll (-wheel.deltaY * 300.0f);
    page.repaint();
}

void TolvenEffectPage::PageKnobs::endWheelGesture()
{
    // The id is copied and the gesture cleared before the report, so an answer from the owner
    // finds no wheel gesture still open.
    page.stopWheelTimer();
    const auto id = wheelParamId;
    wheelSetting.reset();
    wheelDrag.reset();
    wheelParamId.clear();
    wheelKey.clear();
    resendValue (id);
}

} // namespace quorlin::tolven::ui
