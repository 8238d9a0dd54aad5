#include "ui/effectpage/PageKeys.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/TextStyles.h"
#include "ui/Theme.h"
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

TolvenEffectPage::PageKeys::PageKeys (TolvenEffectPage& owner) : page (owner) {}

//==============================================================================
// Keys and focus

juce::String TolvenEffectPage::PageKeys::elementKey (const LaidElement& e) const
{
    switch (e.type)
    {
    case LaidElement::follow:
        return "follow";
    case LaidElement::settingRow:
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

juce::StringArray TolvenEffectPage::PageKeys::controlKeys() const
{
    juce::StringArray keys;
    if (page.hasExplanation())
        keys.add ("explainer");
    for (const auto& e : page.pageLayout->elements)
    {
        if (e.type == LaidElement::graph)
        {
            for (const auto& p : page.pageGraph->eqPoints())
                keys.add ("point:" + juce::String (p.index));
            for (const auto& h : page.pageGraph->graph.handles)
                keys.add ("handle:" + h.key);
            continue;
        }
        const auto key = elementKey (e);
        if (key.isNotEmpty())
            keys.add (key);
    }
    return keys;
}

juce::String TolvenEffectPage::PageKeys::verticalNeighbour (const juce::String& key, bool down) const
{
    auto candidateKey = [this] (const LaidElement& e) -> juce::String
    {
        if (e.type == LaidElement::settingRow || e.type == LaidElement::fold || e.type == LaidElement::action)
            return elementKey (e);
        return {};
    };
    auto centreX = [] (const LaidElement& e)
    { return e.controlBounds.isEmpty() ? e.textBounds.getCentreX() : e.controlBounds.getCentreX(); };

    const LaidElement* from = nullptr;
    for (const auto& e : page.pageLayout->elements)
        if (candidateKey (e) == key)
            from = &e;
    if (from == nullptr)
        return {};
    const float x = centreX (*from);

    const LaidElement* winner = nullptr;
    float rowTop = 0.0f;
    for (const auto& e : page.pageLayout->elements)
    {
        if (candidateKey (e).isEmpty())
            continue;
        const bool beyond = down ? e.top > from->top + 0.5f : e.top < from->top - 0.5f;
        if (!beyond)
            continue;
        const float distance = std::abs (e.top - from->top);
        if (winner != nullptr)
        {
            const float rowDistance = std::abs (rowTop - from->top);
            if (distance > rowDistance + 0.5f)
                continue;
            if (distance >= rowDistance - 0.5f)
            {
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

void TolvenEffectPage::PageKeys::focusFirst()
{
    const auto keys = controlKeys();
    focusKey = keys.isEmpty() ? juce::String() : keys[0];
    showFocus();
}

void TolvenEffectPage::PageKeys::focusLast()
{
    const auto keys = controlKeys();
    focusKey = keys.isEmpty() ? juce::String() : keys[keys.size() - 1];
    showFocus();
}

void TolvenEffectPage::PageKeys::clearFocus()
{
    if (focusKey.isEmpty())
        return;
    focusKey.clear();
    page.repaint();
}

juce::String TolvenEffectPage::PageKeys::keyboardHelp (const juce::String& key) const
{
    if (key.startsWith ("row:"))
    {
        const auto* row = page.pageKnobs->settingById (keyId (key));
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
            if (n == 1)
                return "Up and Down change the mid band's gain. Return goes back to the default gain.";
            return "Left and Right move where the " + threeBandName (n) + " band " + (n != 0 ? "starts" : "ends") +
                   ", Up and Down its gain. Return goes back to the default gain.";
        }
        const bool gain = page.pageGraph->bandHasGain (n);
        return "Left and Right move band " + possessive (juce::String (n + 1)) + " frequency, Up and Down its " +
               (gain ? "gain" : "Q") + ". Return goes back to the default " + (gain ? "gain and Q." : "Q.");
    }
    if (key.startsWith ("handle:"))
    {
        const auto* handle = page.pageGraph->handleByKey (keyId (key));
        return handle != nullptr ? handle->keyHelp : juce::String();
    }
    return page.pageKnobs->mouseHelp (key);
}

void TolvenEffectPage::PageKeys::showFocus()
{
    if (focusKey == "explainer")
    {
        if (!page.explainerOpen && page.pageLayout->sentenceBounds().isEmpty())
            page.toggleExplainer();
    }
    else if (page.explainerOpen)
    {
        page.toggleExplainer();
    }

    juce::Rectangle<float> span;
    if (focusKey == "explainer")
        span = page.pageLayout->sentenceBounds();
    else if (focusKey == "follow")
    {
        for (const auto& e : page.pageLayout->elements)
            if (e.type == LaidElement::follow)
                span = e.textBounds.translated (0.0f, -page.pageLayout->scrollY);
    }
    else if (isActionKey (focusKey))
        span = page.pageLayout->actionBounds (focusKey);
    else if (focusKey.startsWith ("point:"))
        span = page.pageGraph->graphBounds();
    else if (focusKey.startsWith ("handle:"))
    {
        if (const auto* handle = page.pageGraph->handleByKey (keyId (focusKey)))
            span = handle->plot >= 0 && handle->plot < (int)page.pageGraph->graph.plots.size()
                       ? page.pageGraph->graph.plots[(size_t)handle->plot].bounds
                       : page.pageGraph->graphBounds();
    }
    else if (focusKey.startsWith ("row:"))
        span = page.pageLayout->actionBounds (keyId (focusKey));
    else if (focusKey.startsWith ("fold:"))
        span = page.pageLayout->foldBounds (keyId (focusKey));

    if (!span.isEmpty())
    {
        if (span.getY() < 0.0f)
            page.pageLayout->scrollBy (span.getY());
        else if (span.getBottom() > (float)page.getHeight())
            page.pageLayout->scrollBy (span.getBottom() - (float)page.getHeight());
    }
    if (focusKey.isNotEmpty())
        page.sendHint (keyboardHelp (focusKey));
    page.pageAccessibility->askScreenReaderFocus();
    page.repaint();
}

bool TolvenEffectPage::PageKeys::keyPressed (const juce::KeyPress& key)
{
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
        const int next = at + (shift ? -1 : 1);
        if (next >= 0 && next < keys.size())
        {
            focusKey = keys[next];
            showFocus();
            return true;
        }
        focusKey.clear();
        page.repaint();
        return false;
    }

    const bool left = code == juce::KeyPress::leftKey, right = code == juce::KeyPress::rightKey;
    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    const bool home = code == juce::KeyPress::homeKey, end = code == juce::KeyPress::endKey;
    const bool activate = code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey ||
                          (code == juce::KeyPress::F10Key && shift);
    auto moveVertically = [this, up]
    {
        const auto neighbour = verticalNeighbour (focusKey, !up);
        if (neighbour.isNotEmpty())
            focusKey = neighbour;
        showFocus();
        return true;
    };

    const auto id = keyId (focusKey);
    if (focusKey == "reverb")
    {
        if (left || right)
        {
            page.pageKnobs->stepReverbAmount (right ? 1 : -1);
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
        if (left || right)
            page.pageKnobs->stepRow (id, right ? 1 : -1, shift, false);
        else if (up || down)
            return moveVertically();
        else if (home || end)
            page.pageKnobs->stepRow (id, end ? 1 : -1, false, true);
        else if (activate)
            page.pageKnobs->openRow (id);
        else
            return false;
        return true;
    }
    if (focusKey.startsWith ("fold:"))
    {
        if (left || right)
        {
            if (page.pageLayout->foldOpen (id) != right)
                page.pageLayout->toggleFold (id, false);
            showFocus();
            return true;
        }
        if (up || down)
            return moveVertically();
        if (activate)
        {
            page.pageLayout->toggleFold (id, true);
            showFocus();
            return true;
        }
        return false;
    }
    if (focusKey.startsWith ("point:"))
    {
        const int n = id.getIntValue();
        if (left || right)
            page.pageGraph->stepEqPoint (n, right ? 1 : -1, 0, shift);
        else if (up || down)
            page.pageGraph->stepEqPoint (n, 0, up ? 1 : -1, shift);
        else if (activate)
            page.pageGraph->resetEqPoint (n);
        else
            return false;
        return true;
    }
    if (focusKey.startsWith ("handle:"))
    {
        const auto* handle = page.pageGraph->handleByKey (id);
        if (!(left || right || up || down || activate))
            return false;
        if (handle == nullptr)
            return true;
        const auto h = *handle;
        if (activate)
        {
            page.pageGraph->resetHandle (id);
            return true;
        }
        const auto xKey = h.xParam.isNotEmpty() ? h.xParam : h.yParam;
        const auto yKey = h.yParam.isNotEmpty() ? h.yParam : h.xParam;
        const auto& param = (left || right) ? xKey : yKey;
        if (const auto* row = page.pageKnobs->settingById (param))
            page.pageKnobs->setValue (param, stepValue (page.facts.standIn, *row, (right || up) ? 1 : -1, shift), true);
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
    if (key == "plays" || key == "reverb")
    {
        if (page.onActionMenu)
        {
            const auto b = page.pageLayout->actionControlBounds (key);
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
