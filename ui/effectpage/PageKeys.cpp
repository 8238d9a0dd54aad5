/*
 * Keeps one focused control, named by a string key, and turns key presses into focus moves,
 * setting changes and actions. The key is looked up again in the present layout and graph each
 * time it is used, so it outlives a new layout. Tab walks the list controlKeys builds, Up and Down
 * go by verticalNeighbour where the control does not use them itself, and both end in showFocus,
 * which scrolls, sends the hint and repaints. keyPressed picks its branch by the key's prefix and
 * changes the page only through hooks. When new content comes, dropGoneFocus has to run before
 * refreshFocusHint, which reads the focus it leaves.
 */
#include "ui/effectpage/PageKeys.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageAccessibility.h"
#include "ui/effectpage/PageGraph.h"
#include "ui/effectpage/PageKnobs.h"
#include "ui/effectpage/PageLayout.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorlin::tolven::ui
{

using namespace effectpage;

TolvenEffectPage::PageKeys::PageKeys (Context c) : page (std::move (c)) {}

//==============================================================================
// Keys and focus

juce::String TolvenEffectPage::PageKeys::elementKey (const LaidElement& e) const
{
    // The prefix tells the kind of control and the rest, read back with keyId, tells which one; an
    // action is its bare key. Elements that are no focus stop by themselves, the graph among them,
    // give an empty key, which callers skip.
    switch (e.type)
    {
    case LaidElement::follow:
        return "follow";
    case LaidElement::settingRow:
        // A row whose index lies outside the settings gets the empty key instead of a read past
        // the list.
        return e.index >= 0 && e.index < (int)page.facts.settings.size()
                   ? "row:" + page.facts.settings[(size_t)e.index].id
                   : juce::String();
    case LaidElement::fold:
        return "fold:" + e.key;
    case LaidElement::action:
        return e.key;
    default:
        return {};
    }
}

// The order of this list is the Tab order: the explainer first, then the controls as they are laid
// out. It is built anew on each call, so an index into it holds only until the page changes.
juce::StringArray TolvenEffectPage::PageKeys::controlKeys() const
{
    juce::StringArray keys;
    if (page.hasExplanation())
        keys.add ("explainer");
    for (const auto& e : page.layout().laidOut())
    {
        // The graph has no key of its own; its points and then its handles take its place in the
        // order.
        if (e.type == LaidElement::graph)
        {
            for (const auto& p : page.graph().eqPoints())
                keys.add ("point:" + juce::String (p.index));
            for (const auto& h : page.graph().shownGraph().handles)
                keys.add ("handle:" + h.key);
            continue;
        }
        const auto key = elementKey (e);
        if (key.isNotEmpty())
            keys.add (key);
    }
    return keys;
}

// Looks for the nearest row of controls above or below, then for the control in it whose centre is
// closest sideways. Empty when nothing lies that way, or when the key is of a kind candidateKey
// leaves out, such as a graph point.
juce::String TolvenEffectPage::PageKeys::verticalNeighbour (const juce::String& key, bool down) const
{
    // Follow, the explainer and the graph's points and handles are no stops for Up and Down; Tab
    // reaches them.
    auto candidateKey = [this] (const LaidElement& e) -> juce::String
    {
        if (e.type == LaidElement::settingRow || e.type == LaidElement::fold || e.type == LaidElement::action)
            return elementKey (e);
        return {};
    };
    // An element without control bounds is measured by its text instead.
    auto centreX = [] (const LaidElement& e)
    { return e.controlBounds.isEmpty() ? e.textBounds.getCentreX() : e.controlBounds.getCentreX(); };

    const LaidElement* from = nullptr;
    for (const auto& e : page.layout().laidOut())
        if (candidateKey (e) == key)
            from = &e;
    if (from == nullptr)
        return {};
    const float x = centreX (*from);

    const LaidElement* winner = nullptr;
    float rowTop = 0.0f;
    for (const auto& e : page.layout().laidOut())
    {
        if (candidateKey (e).isEmpty())
            continue;
        // Tops within half a pixel of each other count as the same row, so a neighbour to the side
        // is never taken for one above or below.
        const bool beyond = down ? e.top > from->top + 0.5f : e.top < from->top - 0.5f;
        if (!beyond)
            continue;
        const float distance = std::abs (e.top - from->top);
        if (winner != nullptr)
        {
            const float rowDistance = std::abs (rowTop - from->top);
            // From a top of 100 going down, tops of 140, 140.3 and 180 lie 40, 40.3 and 80 away:
            // the second is within half a pixel of the first and competes on its centre, the third
            // is beyond 40.5 and is skipped. A control more than half a pixel nearer replaces the
            // winner outright.
            if (distance > rowDistance + 0.5f)
                continue;
            if (distance >= rowDistance - 0.5f)
            {
                // At equal distances the control laid out first stays. rowTop is left alone here,
                // so the row's tolerance does not creep from one control to the next.
                if (std::abs (centreX (e) - x) < std::abs (centreX (*winner) - x))
                    winner = &e;
                continue;
            }
        }
        winner = &e;
        rowTop = e.top;
    }
    return winner != nullptr ? candidateKey (*winner) : juce::String();
}

// On a page without controls the focus stays empty, and showFocus still closes an open explainer
// and repaints.
void TolvenEffectPage::PageKeys::focusFirst()
{
    const auto keys = controlKeys();
    focusKey = keys.isEmpty() ? juce::String() : keys[0];
    showFocus();
}

// Starts at the far end of the same list, from where Shift and Tab walk it backwards.
void TolvenEffectPage::PageKeys::focusLast()
{
    const auto keys = controlKeys();
    focusKey = keys.isEmpty() ? juce::String() : keys[keys.size() - 1];
    showFocus();
}

void TolvenEffectPage::PageKeys::dropGoneFocus (bool samePage)
{
    if (focusKey.isEmpty() || controlKeys().contains (focusKey))
        return;
    // Set off by its menu or by the DAW, the band went to the closed fold of the bands that are
    // off: the fold opens, so the keys stay on it.
    juce::String field;
    // The order of these tests matters: field is filled by parseBandSettingId and read only after
    // it. Only a band's type row is followed into the fold; any other row that went loses the
    // focus.
    if (samePage && focusKey.startsWith ("row:") && parseBandSettingId (keyId (focusKey), &field) >= 0 &&
        field == "type" && !page.layout().foldOpen ("off"))
    {
        page.toggleFold ("off", false);
        // The list is built again because opening the fold can bring the row back into it.
        if (controlKeys().contains (focusKey))
            return;
    }
    focusKey.clear();
}

void TolvenEffectPage::PageKeys::refreshFocusHint (const juce::String& focusedBefore)
{
    // The DAW can change what the focused control's keys do (a tremolo set to follow the tempo,
    // a band of another type) or drop the control: the hint must not tell keys that no longer apply.
    if (focusedBefore.isEmpty())
        return;
    // With the focus gone the help is empty, and sending that clears the hint. It is sent only
    // when focusHintOutdated agrees, so a hint that came from elsewhere stays.
    const auto help = focusKey.isEmpty() ? juce::String() : keyboardHelp (focusKey);
    if (page.focusHintOutdated (help))
        page.sendHint (help);
}

void TolvenEffectPage::PageKeys::clearFocus()
{
    // Does nothing without a focus, not even a repaint. An open explainer is left as it is.
    if (focusKey.isEmpty())
        return;
    focusKey.clear();
    page.repaint();
}

juce::String TolvenEffectPage::PageKeys::keyboardHelp (const juce::String& key) const
{
    // These words describe what keyPressed does for the same key, so the two have to be changed
    // together. A row or handle that is no longer there gives an empty text.
    if (key.startsWith ("row:"))
    {
        const auto* row = page.knobs().settingById (keyId (key));
        if (row == nullptr)
            return {};
        return isChoice (*row) ? "Left and Right step through the choices. Return shows them all."
                               : "Left and Right change it, with Shift for small steps. Return to type a value.";
    }
    if (key.startsWith ("point:"))
    {
        const int n = keyId (key).getIntValue();
        if (page.isThreeBand())
        {
            // Band 1 has no edge of its own to move; band 0 is told by where it ends and band 2 by
            // where it starts.
            if (n == 1)
                return "Up and Down change the mid band's gain. Return goes back to the default gain.";
            return "Left and Right move where the " + threeBandName (n) + " band " + (n != 0 ? "starts" : "ends") +
                   ", Up and Down its gain. Return goes back to the default gain.";
        }
        // A band without gain has Up and Down on its Q. Points count from 0 and are told from 1,
        // so "point:2" speaks of band 3.
        const bool gain = page.graph().bandHasGain (n);
        return "Left and Right move band " + possessive (juce::String (n + 1)) + " frequency, Up and Down its " +
               (gain ? "gain" : "Q") + ". Return goes back to the default " + (gain ? "gain and Q." : "Q.");
    }
    if (key.startsWith ("handle:"))
    {
        const auto* handle = page.graph().handleByKey (keyId (key));
        return handle != nullptr ? handle->keyHelp : juce::String();
    }
    return page.knobs().mouseHelp (key);
}

void TolvenEffectPage::PageKeys::showFocus()
{
    // The explainer is open only while the focus is on it: it opens when its sentence has no
    // bounds laid out, and any other focus closes it. This comes before the bounds below are read,
    // since opening or closing it can move them.
    if (focusKey == "explainer")
    {
        if (!page.explainerOpen && page.layout().sentenceBounds().isEmpty())
            page.toggleExplainer();
    }
    else if (page.explainerOpen)
    {
        page.toggleExplainer();
    }

    // The span is in the coordinates of the view, so its top and bottom compare directly with 0
    // and the page's height. It stays empty for a control that is not found, and then nothing
    // scrolls.
    juce::Rectangle<float> span;
    if (focusKey == "explainer")
        span = page.layout().sentenceBounds();
    else if (focusKey == "follow")
    {
        // Laid elements count from the top of the content; taking off the scroll position gives
        // the place in the view.
        for (const auto& e : page.layout().laidOut())
            if (e.type == LaidElement::follow)
                span = e.textBounds.translated (0.0f, -page.layout().scrollTop());
    }
    else if (isActionKey (focusKey))
        span = page.layout().actionBounds (focusKey);
    else if (focusKey.startsWith ("point:"))
        span = page.graph().graphBounds();
    else if (focusKey.startsWith ("handle:"))
    {
        if (const auto* handle = page.graph().handleByKey (keyId (focusKey)))
            span = handle->plot >= 0 && handle->plot < (int)page.graph().shownGraph().plots.size()
                       ? page.graph().shownGraph().plots[(size_t)handle->plot].bounds
                       : page.graph().graphBounds();
    }
    else if (focusKey.startsWith ("row:"))
        span = page.layout().actionBounds (keyId (focusKey));
    else if (focusKey.startsWith ("fold:"))
        span = page.layout().foldBounds (keyId (focusKey));

    if (!span.isEmpty())
    {
        // Scrolls just as far as needed: in a view 400 high, a span ending at 430 scrolls by 30
        // and one starting at -12 by -12. For a span that sticks out at both ends the top decides.
        if (span.getY() < 0.0f)
            page.scrollBy (span.getY());
        else if (span.getBottom() > (float)page.getHeight())
            page.scrollBy (span.getBottom() - (float)page.getHeight());
    }
    if (focusKey.isNotEmpty())
        page.sendHint (keyboardHelp (focusKey));
    page.askScreenReaderFocus();
    page.repaint();
}

bool TolvenEffectPage::PageKeys::keyPressed (const juce::KeyPress& key)
{
    // True means the key was used up here; false hands it on to whoever is next in line.
    if (focusKey.isEmpty())
        return false;
    const auto keys = controlKeys();
    const int at = keys.indexOf (focusKey);
    if (at < 0)
    {
        focusKey.clear();
        return false;
    }

    const int code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();
    if (code == juce::KeyPress::tabKey)
    {
        // The list does not wrap. At index 0 with Shift, next is -1, so the focus is dropped and
        // false lets Tab go on out of the page.
        const int next = at + (shift ? -1 : 1);
        if (next >= 0 && next < keys.size())
        {
            focusKey = keys[next];
            showFocus();
            return true;
        }
        focusKey.clear();
        // The explainer the focus opened goes with it, as it does for every other control.
        if (page.explainerOpen)
            page.toggleExplainer();
        page.repaint();
        return false;
    }

    const bool left = code == juce::KeyPress::leftKey, right = code == juce::KeyPress::rightKey;
    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    const bool home = code == juce::KeyPress::homeKey, end = code == juce::KeyPress::endKey;
    const bool activate = code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey ||
                          (code == juce::KeyPress::F10Key && shift);
    // Called only for Up or Down, so not up means down. The key is used up even where no neighbour
    // exists; showFocus then brings the present control back into view.
    auto moveVertically = [this, up]
    {
        const auto neighbour = verticalNeighbour (focusKey, !up);
        if (neighbour.isNotEmpty())
            focusKey = neighbour;
        showFocus();
        return true;
    };

    const auto id = keyId (focusKey);
    // Handled ahead of the other actions because Left and Right change its amount.
    if (focusKey == "reverb")
    {
        if (left || right)
        {
            page.stepReverbAmount (right ? 1 : -1);
            return true;
        }
        if (up || down)
            return moveVertically();
        if (activate)
        {
            runAction (focusKey);
            return true;
        }
        return false;
    }
    if (isActionKey (focusKey))
    {
        if (up || down)
            return moveVertically();
        if (activate)
        {
            runAction (focusKey);
            return true;
        }
        return false;
    }
    if (focusKey.startsWith ("row:"))
    {
        // Home and End pass only a direction: with the last argument true, stepRow goes to the
        // range's end on that side.
        if (left || right)
            page.stepRow (id, right ? 1 : -1, shift, false);
        else if (up || down)
            return moveVertically();
        else if (home || end)
            page.stepRow (id, end ? 1 : -1, false, true);
        else if (activate)
            page.openRow (id);
        else
            return false;
        return true;
    }
    if (focusKey.startsWith ("fold:"))
    {
        if (left || right)
        {
            // Right means open and Left means closed, so a fold already in the wanted state is not
            // toggled back.
            if (page.layout().foldOpen (id) != right)
                page.toggleFold (id, false);
            showFocus();
            return true;
        }
        if (up || down)
            return moveVertically();
        if (activate)
        {
            page.toggleFold (id, true);
            showFocus();
            return true;
        }
        return false;
    }
    if (focusKey.startsWith ("point:"))
    {
        // All four arrows change the band here, so only Tab moves the focus away from a point.
        const int n = id.getIntValue();
        if (left || right)
            page.stepEqPoint (n, right ? 1 : -1, 0, shift);
        else if (up || down)
            page.stepEqPoint (n, 0, up ? 1 : -1, shift);
        else if (activate)
            page.resetEqPoint (n);
        else
            return false;
        return true;
    }
    if (focusKey.startsWith ("handle:"))
    {
        const auto* handle = page.graph().handleByKey (id);
        // Keys that mean nothing to a handle are passed on before the lookup counts; the others
        // are used up even when the handle is gone.
        if (!(left || right || up || down || activate))
            return false;
        if (handle == nullptr)
            return true;
        // A copy, because resetting or setting a value can rebuild the graph that the pointer
        // looks into.
        const auto h = *handle;
        if (activate)
        {
            page.resetHandle (id);
            return true;
        }
        // A handle with one parameter answers to both pairs of arrows: without an xParam, Left and
        // Right move the yParam.
        const auto xKey = h.xParam.isNotEmpty() ? h.xParam : h.yParam;
        const auto yKey = h.yParam.isNotEmpty() ? h.yParam : h.xParam;
        const auto& param = (left || right) ? xKey : yKey;
        if (const auto* row = page.knobs().settingById (param))
            page.setValue (param, stepValue (page.facts.standIn, *row, (right || up) ? 1 : -1, shift), true);
        return true;
    }
    if (focusKey == "follow")
    {
        if (!activate)
            return false;
        if (page.onFollow)
            page.onFollow();
        return true;
    }
    if (focusKey == "explainer")
    {
        if (!activate)
            return false;
        page.toggleExplainer();
        return true;
    }
    return false;
}

//==============================================================================
// Actions

void TolvenEffectPage::PageKeys::runAction (const juce::String& key)
{
    // Any hook may be unset, and an unknown key does nothing. These two open a menu whose corner
    // lies two pixels under the control's lower left; the others act at once.
    if (key == "plays" || key == "reverb")
    {
        if (page.onActionMenu)
        {
            const auto b = page.layout().actionControlBounds (key);
            page.onActionMenu (key, {juce::roundToInt (b.getX()), juce::roundToInt (b.getBottom()) + 2});
        }
    }
    else if (key == "window")
    {
        if (page.onOpenWindow)
            page.onOpenWindow();
    }
    else if (key == "replace")
    {
        if (page.onReplace)
            page.onReplace();
    }
    else if (key == "remove")
    {
        if (page.onRemove)
            page.onRemove();
    }
    else if (key == "daw")
    {
        if (page.onDawAction)
            page.onDawAction();
    }
}

} // namespace quorlin::tolven::ui
