#include "ui/effectpage/PageLayout.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageAccessibility.h"
#include "ui/effectpage/PageGraph.h"
#include "ui/effectpage/PageKeys.h"
#include "ui/effectpage/PageKnobs.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorlin::tolven::ui
{

using namespace effectpage;

TolvenEffectPage::PageLayout::PageLayout (Context c)
    : page (std::move (c)), scrollBarTimer (
                                [this]
                                {
                                    scrollBarTimer.stop();
                                    scrollBarShown = false;
                                    page.repaint();
                                })
{
    relayTween.component = &page.motionTarget;
    relayTween.durationMs = 150.0;
}

juce::Rectangle<float> TolvenEffectPage::PageLayout::explainerBounds() const
{
    if (!page.explainerOpen || !page.sentenceFolded() || page.identity)
        return {};
    const auto text = page.explainerText();
    if (text.isEmpty())
        return {};
    const float w = page.pageWidth();
    float y = 2.0f - scrollY;
    for (const auto& element : elements)
        if (element.type == LaidElement::sentence)
        {
            y = explainerTop (element) - scrollY;
            break;
        }
    const int lines = wrapWords (text, page.font (14.0f, 400), w - 36.0f - 24.0f).size();
    return {18.0f, y, w - 36.0f, 20.0f * (float)juce::jmax (1, lines) + 24.0f};
}

float TolvenEffectPage::PageLayout::explainerTop (const LaidElement& sentence)
{
    // Under an action row the panel's top frame lies on that row's rule, so one line parts them.
    if (sentence.textBounds.isEmpty())
        return sentence.top > 0.0f ? sentence.top - 1.0f : 2.0f;
    return std::round (sentence.textBounds.getY() + sentence.textBounds.getHeight() / 2.0f + 15.0f + 2.0f);
}

juce::Rectangle<float> TolvenEffectPage::PageLayout::sentenceBounds() const
{
    if (!page.sentenceFolded())
        return {};
    for (const auto& element : elements)
        if (element.type == LaidElement::sentence)
        {
            if (element.textBounds.getWidth() <= 0.0f || element.textBounds.getHeight() <= 0.0f)
                return {};
            return element.textBounds.translated (0.0f, -scrollY);
        }
    return {};
}

//==============================================================================
// Scrolling

void TolvenEffectPage::PageLayout::scrollBy (float delta)
{
    const float largest = juce::jmax (0.0f, contentHeight - (float)page.getHeight());
    float target = scrollY + delta;
    target = target < 0.0f ? 0.0f : juce::jmin (target, largest);
    if (std::abs (target - scrollY) < 0.01f)
        return;
    scrollY = target;
    page.rebuildGraph();
    page.syncElements();
    page.repaint();
}

void TolvenEffectPage::PageLayout::scrollToTop()
{
    scrollY = 0.0f;
    layOut();
}

void TolvenEffectPage::PageLayout::wheelScroll (float delta)
{
    if (contentHeight > (float)page.getHeight() + 0.5f)
    {
        scrollBarShown = true;
        scrollBarTimer.start (scrollBarMs);
    }
    scrollBy (delta);
}

void TolvenEffectPage::PageLayout::scrollIntoView (float top, float height)
{
    const float h = (float)page.getHeight();
    if (top < scrollY - 0.5f)
        scrollBy (top - scrollY);
    else if (top + height > scrollY + h + 0.5f)
        scrollBy (juce::jmin (top + height - scrollY - h, top - scrollY));
}

std::pair<float, float> TolvenEffectPage::PageLayout::visibleSpan() const
{
    const float a = scrollY, d = scrollY + (float)page.getHeight();
    if (contentHeight - (float)page.getHeight() <= 0.5f)
        return {a, juce::jmax (d, a)};

    const bool folded = page.sentenceFolded();
    auto cuts = [&] (float y)
    {
        for (const auto& e : elements)
        {
            if (e.type == LaidElement::graph || e.height <= 0.0f)
                continue;
            if (!(y > e.top + 0.5f && y < e.top + e.height - 0.5f))
                continue;
            if (e.type != LaidElement::sentence || folded)
                return true;
            const int lines = juce::jmax (1, e.lines.size());
            for (int i = 0; i < lines; ++i)
            {
                const float lineTop = e.textBounds.getY() + 20.0f * (float)i;
                if (y > lineTop + 0.5f && y < lineTop + 20.0f - 0.5f)
                    return true;
            }
        }
        return false;
    };

    std::vector<float> edges{a, d};
    for (const auto& e : elements)
    {
        edges.push_back (e.top);
        edges.push_back (e.top + e.height);
        if (e.type == LaidElement::sentence && e.height > 0.0f)
            for (int i = 0; i <= e.lines.size(); ++i)
                edges.push_back (e.textBounds.getY() + 20.0f * (float)i);
    }

    float start = d, end = a;
    bool haveStart = false, haveEnd = false;
    for (auto y : edges)
    {
        if (cuts (y))
            continue;
        if (y >= a - 0.01f && y < d && (!haveStart || y < start))
            start = y, haveStart = true;
        if (y <= d + 0.01f && y > a && (!haveEnd || y > end))
            end = y, haveEnd = true;
    }
    if (end > start)
        return {start, end};
    return {a, juce::jmax (a, d)};
}

//==============================================================================
// Bounds for the controller and the face

juce::Rectangle<float> TolvenEffectPage::PageLayout::actionBounds (const juce::String& key) const
{
    const float w = page.pageWidth();
    for (const auto& e : elements)
        if (e.type == LaidElement::action && e.key == key)
            return {0.0f, e.top - scrollY, w, e.height - 1.0f};
    for (const auto& e : elements)
        if (e.type == LaidElement::settingRow && e.index >= 0 && e.index < (int)page.facts.settings.size() &&
            page.facts.settings[(size_t)e.index].id == key)
        {
            if (e.hasControl)
                return e.textBounds.translated (0.0f, -scrollY);
            return {0.0f, e.top - scrollY, w, e.height};
        }
    return {};
}

juce::Rectangle<float> TolvenEffectPage::PageLayout::controlBounds (const juce::String& key) const
{
    for (const auto& e : elements)
        if (e.type == LaidElement::action && e.key == key && !e.controlBounds.isEmpty())
            return e.controlBounds.translated (0.0f, -scrollY);
    for (const auto& e : elements)
        if (e.type == LaidElement::settingRow && e.index >= 0 && e.index < (int)page.facts.settings.size() &&
            page.facts.settings[(size_t)e.index].id == key)
            return e.controlBounds.translated (0.0f, -scrollY);
    return {};
}

juce::Rectangle<float> TolvenEffectPage::PageLayout::actionControlBounds (const juce::String& key) const
{
    for (const auto& e : elements)
        if (e.type == LaidElement::action && e.key == key)
            return e.controlBounds.translated (0.0f, -scrollY);
    return {};
}

juce::Rectangle<float> TolvenEffectPage::PageLayout::foldBounds (const juce::String& key) const
{
    for (const auto& e : elements)
        if (e.type == LaidElement::fold && e.key == key)
            return rowHighlight (e).translated (0.0f, -scrollY);
    return {};
}

juce::Rectangle<float> TolvenEffectPage::PageLayout::keyBounds (const juce::String& key) const
{
    if (key.startsWith ("fold:"))
        return foldBounds (keyId (key));
    if (key.startsWith ("row:"))
        for (const auto& e : elements)
            if (e.type == LaidElement::settingRow && page.keys().elementKey (e) == key)
                return rowHighlight (e).translated (0.0f, -scrollY);
    return {};
}

bool TolvenEffectPage::PageLayout::foldOpen (const juce::String& key) const
{
    return key == "off" ? offBandsShown : key == "more" ? moreShown : false;
}

juce::String TolvenEffectPage::PageLayout::foldLabel (const juce::String& key) const
{
    if (key == "more")
        return "More";
    if (key != "off")
        return {};
    std::vector<int> bands;
    for (const auto& row : page.facts.settings)
    {
        juce::String field;
        const int band = parseBandSettingId (row.id, &field);
        if (band >= 0 && field == "type" && row.value <= 0.5)
            bands.push_back (band + 1);
    }
    return TolvenEffectPage::offBandsSentence (bands);
}

//==============================================================================
// Layout

juce::String TolvenEffectPage::PageLayout::actionLabel (const juce::String& key) const
{
    if (key == "plays")
    {
        if (!page.plays)
            return "Plays";
        const auto name = page.identity ? page.identity->title : page.facts.deviceName;
        if (name.isEmpty())
            return "Plays";
        const auto label = "Stand-in for " + name;
        const float g = std::ceil (page.widthOf (actionButtonText (key), 14.0f, 600) + 24.0f);
        // First while it is being laid out, or, once laid out, when it heads the list: the paint
        // then reads the label the layout measured.
        const bool first = elements.empty() ||
                           (elements.front().type == LaidElement::action && elements.front().key == key);
        const float r = (first && page.roomForHeader && page.sentenceFolded()) ? 22.0f : 0.0f;
        if (page.widthOf (label, 16.0f, 500) > (page.pageWidth() - 36.0f) - g - r - 16.0f)
            return "Stand-in";
        return label;
    }
    if (key == "window")
        return "Window";
    if (key == "daw")
        return page.identity ? "In " + page.identity->dawName : juce::String();
    if (key == "reverb")
        return "Reverb";
    return {};
}

juce::String TolvenEffectPage::PageLayout::actionButtonText (const juce::String& key) const
{
    if (key == "plays")
    {
        if (page.plays)
            return juce::String (juce::CharPointer_UTF8 ("Replace\xe2\x80\xa6"));
        if (page.identity)
            return page.identity->playsText;
        const auto name = ownEffectDisplayName (page.facts.standIn);
        return name.isNotEmpty() ? name : juce::String ("Stand-in");
    }
    if (key == "window")
        return "Open window";
    if (key == "replace")
        return juce::String (juce::CharPointer_UTF8 ("Replace\xe2\x80\xa6"));
    if (key == "remove")
        return "Remove";
    if (key == "daw")
        return page.identity ? "Show in " + page.identity->dawName : juce::String();
    if (key == "reverb")
        return percentOrOffText (page.builtInReverb.value_or (0));
    return {};
}

bool TolvenEffectPage::PageLayout::opensMenu (const juce::String& key) const
{
    return key == "reverb" || (key == "plays" && !page.plays);
}

void TolvenEffectPage::PageLayout::addActionRow (const juce::String& key, float& y)
{
    const float w = page.pageWidth();
    const bool first = elements.empty();
    LaidElement e;
    e.type = LaidElement::action;
    e.key = key;
    e.top = y;
    e.height = 40.0f;
    const auto label = actionLabel (key);
    const float labelWidth = page.widthOf (label, 16.0f, 500);
    e.textBounds = {18.0f, y, labelWidth, 39.0f};

    const auto text = actionButtonText (key);
    const float g = opensMenu (key) ? std::ceil (page.widthOf (text, 14.0f, 500) + 9.0f + 8.0f + 10.0f + 9.0f)
                                    : std::ceil (page.widthOf (text, 14.0f, 600) + 12.0f + 12.0f);
    const float r = (first && page.roomForHeader && page.sentenceFolded()) ? 22.0f : 0.0f;

    if (key == "replace" && page.removeShown)
    {
        const float o = std::ceil (page.widthOf ("Remove", 14.0f, 600) + 24.0f);
        const bool oneLine = (w - 36.0f) - labelWidth - 16.0f >= g + 8.0f + o;
        const float buttonY = oneLine ? y + 5.0f : y + 38.0f;
        e.height = oneLine ? 40.0f : 78.0f;
        LaidElement remove = e;
        remove.key = "remove";
        remove.textBounds = {18.0f, y, 0.0f, 39.0f};
        remove.controlBounds = {w - 18.0f - g - 8.0f - o, buttonY, o, 30.0f};
        elements.push_back (remove);
        e.controlBounds = {w - 18.0f - g, buttonY, g, 30.0f};
    }
    else if ((w - 36.0f) - labelWidth - r - 16.0f >= g)
    {
        e.controlBounds = {w - 18.0f - g, y + 5.0f, g, 30.0f};
    }
    else
    {
        const float bw = juce::jmin (w - 36.0f, g);
        e.height = 78.0f;
        e.controlBounds = {w - 18.0f - bw, y + 38.0f, bw, 30.0f};
    }
    elements.push_back (e);
    y += e.height;
}

void TolvenEffectPage::PageLayout::addSettingRow (int index, float& y)
{
    const auto& s = page.facts.settings[(size_t)index];
    const float w = page.pageWidth();
    LaidElement e;
    e.type = LaidElement::settingRow;
    e.index = index;
    e.top = y;
    e.height = 30.0f;
    const float nameWidth = page.widthOf (s.name, 14.0f, 500);
    e.textBounds = {18.0f, y, nameWidth, 30.0f};
    const float v = juce::jmax (120.0f, page.widthOf (s.text, 14.0f, 500) + 10.0f);
    const float x = std::floor (juce::jmax (w - 18.0f - v, nameWidth + 18.0f + 12.0f));
    e.controlBounds = {x, y + 1.0f, w - 18.0f - x, 29.0f};
    elements.push_back (e);
    y += 30.0f;
}

std::array<float, 4> TolvenEffectPage::PageLayout::bandColumns() const
{
    const float right = page.pageWidth() - 18.0f;
    const float q = std::round (right - std::ceil (page.widthOf ("10.00", 14.0f, 600)) - 16.0f);
    const float gain = std::round (q -
                                   std::ceil (page.widthOf (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                                                  "15.0 dB")),
                                                            14.0f, 600)) -
                                   16.0f);
    const float hz = std::round (gain - std::ceil (page.widthOf ("20.0 kHz", 14.0f, 600)) - 12.0f);
    return {hz, gain, q, right};
}

void TolvenEffectPage::PageLayout::addBandTable (float& y, float& gap)
{
    int table[8][4];
    for (auto& band : table)
        for (auto& cell : band)
            cell = -1;
    std::vector<int> on, off;
    for (int i = 0; i < (int)page.facts.settings.size(); ++i)
    {
        juce::String field;
        const int band = parseBandSettingId (page.facts.settings[(size_t)i].id, &field);
        if (band < 0 || band > 7)
            continue;
        const int column = field == "type" ? 0 : field == "hz" ? 1 : field == "gain" ? 2 : 3;
        table[band][column] = i;
        if (column == 0)
            (page.facts.settings[(size_t)i].value > 0.5 ? on : off).push_back (band);
    }

    const auto columns = bandColumns();
    const float lefts[4] = {18.0f, columns[0], columns[1], columns[2]};
    const float rights[4] = {columns[0], columns[1], columns[2], columns[3]};

    if (!on.empty())
    {
        LaidElement head;
        head.type = LaidElement::head;
        head.top = y;
        head.height = gap + 24.0f;
        elements.push_back (head);
        y += head.height;
        gap = 0.0f;
    }
    for (int band : on)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (table[band][c] < 0)
                continue;
            LaidElement e;
            e.type = LaidElement::settingRow;
            e.index = table[band][c];
            e.top = y;
            e.height = 30.0f;
            e.hasControl = true;
            e.band = band;
            const float width = rights[c] - lefts[c];
            e.textBounds = {lefts[c], y, width, 30.0f};
            e.controlBounds = {lefts[c], y + 1.0f, width, 29.0f};
            if (c == 0)
            {
                const float number = std::ceil (page.widthOf (juce::String (band + 1) + separator, 14.0f, 500));
                e.controlBounds.setLeft (e.controlBounds.getX() + number);
                e.controlBounds.setWidth (juce::jmax (0.0f, width - number));
            }
            elements.push_back (e);
        }
        y += 30.0f;
    }
    if (!off.empty())
    {
        LaidElement e;
        e.type = LaidElement::fold;
        e.key = "off";
        e.top = y + gap;
        e.height = 30.0f;
        e.textBounds = {18.0f, e.top, page.widthOf (foldLabel ("off"), 14.0f, 400), 30.0f};
        elements.push_back (e);
        y += 30.0f + gap;
        gap = 0.0f;
        if (offBandsShown)
            for (int band : off)
                addSettingRow (table[band][0], y);
    }
    for (int i = 0; i < (int)page.facts.settings.size(); ++i)
        if (parseBandSettingId (page.facts.settings[(size_t)i].id) < 0)
        {
            y += gap;
            gap = 0.0f;
            addSettingRow (i, y);
        }
}

void TolvenEffectPage::PageLayout::addGraphElement (float& y)
{
    graphNameRoom = graphSideRoom = 0.0f;
    const bool graphKind = graphKindOf (page.facts.standIn);
    if (graphKind)
    {
        const auto built =
            drawEffectGraph (page.facts.standIn, page.facts.sampleRate, {0.0f, 0.0f, 300.0f, 150.0f}, nullptr, true);
        if (!built.plots.empty() && built.plots.front().yName.isNotEmpty())
            graphNameRoom = 8.0f;
        if (built.plots.size() == 1 && built.plots.front().xName.isNotEmpty())
            graphSideRoom = 8.0f;
    }
    const float extra = graphKind ? (float)extraGraphHeight (page.facts.standIn) : 0.0f;
    graphTaken = graphNameRoom + graphSideRoom + (extra > 0.0f ? 2.0f : 0.0f);

    if (graphKind && graphTaken > 0.0f)
    {
        const int target = page.graph().fittingYLabels ({0.0f, 0.0f, 300.0f, 176.0f - 2.0f - 20.0f});
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (page.graph().fittingYLabels ({0.0f, 0.0f, 300.0f, 176.0f - graphTaken - 2.0f - 20.0f}) >= target)
                break;
            graphTaken += 1.0f;
        }
    }

    LaidElement e;
    e.type = LaidElement::graph;
    e.top = y;
    e.height = extra > 0.0f ? 184.0f + extra : 186.0f;
    elements.push_back (e);
    y += e.height;
}

void TolvenEffectPage::PageLayout::closeFolds()
{
    offBandsShown = moreShown = false;
    relayTween.snapTo (1.0f);
    oldTops.clear();
    oldElements.clear();
}

void TolvenEffectPage::PageLayout::layOut()
{
    const float w = page.pageWidth();
    elements.clear();
    float y = 0.0f;
    const bool chain = page.isChainPage();

    if (page.plays)
        addActionRow ("plays", y);
    if (page.replace && !page.plays && chain)
        addActionRow ("replace", y);

    {
        LaidElement e;
        e.type = LaidElement::sentence;
        e.top = y;
        const auto text = page.identity        ? juce::String()
                          : page.builtInReverb ? reverbSentence
                                               : effectExplainer (page.facts);
        if (text.isNotEmpty())
        {
            if (!page.sentenceFolded())
            {
                e.lines = wrapWords (text, page.font (14.0f, 400), w - 36.0f);
                const int n = juce::jmax (1, e.lines.size());
                e.textBounds = {18.0f, y + 10.0f, w - 36.0f, 20.0f * (float)n};
                e.height = 20.0f * (float)n + 10.0f;
            }
            else if (page.showsSentence && !page.roomForHeader)
            {
            }
            else if (page.roomForHeader && !elements.empty() && elements.front().type == LaidElement::action)
            {
                const auto& first = elements.front();
                e.textBounds = {std::ceil (first.textBounds.getRight()) + 8.0f, first.top + 12.5f, 14.0f, 14.0f};
            }
            else
            {
                e.textBounds = {18.0f, y + 13.0f, 14.0f, 14.0f};
                e.height = 30.0f;
            }
            // The open explainer takes its place in the column, so what follows stands under it
            // rather than under the panel.
            if (page.explainerOpen && page.sentenceFolded())
            {
                const int n = wrapWords (text, page.font (14.0f, 400), w - 36.0f - 24.0f).size();
                const float panelBottom = explainerTop (e) + 20.0f * (float)juce::jmax (1, n) + 24.0f;
                e.height = juce::jmax (e.height, panelBottom + 8.0f - e.top);
            }
        }
        elements.push_back (e);
        y += e.height;
    }

    if (page.identity)
    {
        if (page.identity->hasWindow)
            addActionRow ("window", y);
        if (!page.plays)
            addActionRow ("plays", y);
        if (page.replace && !page.plays)
            addActionRow ("replace", y);
        if (page.identity->dawName.isNotEmpty())
            addActionRow ("daw", y);
    }
    else if (page.builtInReverb)
    {
        addActionRow ("reverb", y);
    }

    {
        auto sharesColumn = [this] (const LaidElement& e)
        { return e.type == LaidElement::action && e.key != "remove" && !(e.key == "replace" && page.removeShown); };
        float widest = 0.0f;
        for (const auto& e : elements)
            if (sharesColumn (e))
                widest = juce::jmax (widest, e.controlBounds.getWidth());
        for (auto& e : elements)
            if (sharesColumn (e) && e.height <= 40.5f && (w - 36.0f) - e.textBounds.getWidth() - 16.0f >= widest)
            {
                const float right = e.controlBounds.getRight();
                e.controlBounds.setX ((w - 18.0f) - widest);
                e.controlBounds.setWidth (juce::jmax (0.0f, right - e.controlBounds.getX()));
            }
    }

    bool hasGraph = false;
    if (chain && (effectiveKind (page.facts.standIn) == OwnEffectKind::eq || graphKindOf (page.facts.standIn)))
    {
        addGraphElement (y);
        hasGraph = true;
    }

    float sentenceHeight = 0.0f;
    for (const auto& e : elements)
        if (e.type == LaidElement::sentence)
            sentenceHeight = e.height;
    float gap = (!hasGraph && !page.plays && sentenceHeight == 0.0f) ? 0.0f : 8.0f;

    if (chain)
    {
        if (foldsOffBands (page.facts))
        {
            addBandTable (y, gap);
        }
        else
        {
            const bool folds = foldsMoreSettings (page.facts);
            for (int i = 0; i < (int)page.facts.settings.size(); ++i)
                if (!folds || !isFoldedSetting (page.facts, page.facts.settings[(size_t)i].id))
                {
                    y += gap;
                    gap = 0.0f;
                    addSettingRow (i, y);
                }
            if (folds)
            {
                LaidElement e;
                e.type = LaidElement::fold;
                e.key = "more";
                e.top = y + gap;
                e.height = 30.0f;
                e.textBounds = {18.0f, e.top, page.widthOf (foldLabel ("more"), 14.0f, 400), 30.0f};
                elements.push_back (e);
                y += 30.0f + gap;
                gap = 0.0f;
                if (moreShown)
                    for (int i = 0; i < (int)page.facts.settings.size(); ++i)
                        if (isFoldedSetting (page.facts, page.facts.settings[(size_t)i].id))
                            addSettingRow (i, y);
            }
        }

        if (page.facts.changedHere)
        {
            LaidElement e;
            e.type = LaidElement::follow;
            e.top = y;
            e.lines.add (leadSentence);
            const float lead = page.widthOf (leadSentence + " ", 14.0f, 400);
            const float link = page.widthOf (useSettingsText (page.facts.dawName), 14.0f, 500);
            if (w - 36.0f >= link + lead)
            {
                e.height = 30.0f;
                e.textBounds = {18.0f + lead, y + 10.0f, link, 20.0f};
            }
            else
            {
                e.height = 50.0f;
                e.textBounds = {18.0f, y + 30.0f, link, 20.0f};
            }
            elements.push_back (e);
            y += e.height;
        }
    }

    contentHeight = y + 4.0f;
    scrollY = scrollY < 0.0f ? 0.0f : juce::jmin (scrollY, juce::jmax (0.0f, contentHeight - (float)page.getHeight()));
    page.rebuildGraph();
    page.syncElements();
}

void TolvenEffectPage::PageLayout::layOutSliding()
{
    const auto before = elements;
    const float beforeScroll = scrollY;
    layOut();
    slideFrom (before, beforeScroll, true);
}

void TolvenEffectPage::PageLayout::slideFrom (const std::vector<LaidElement>& before, float beforeScroll, bool animate)
{
    oldTops.clear();
    oldElements.clear();
    if (!animate)
    {
        relayTween.snapTo (1.0f);
        return;
    }
    for (const auto& old : before)
    {
        bool kept = false;
        for (const auto& e : elements)
            if (e.identity() == old.identity())
                kept = true;
        if (kept)
            oldTops[old.identity()] = old.top - beforeScroll;
        else
            oldElements.push_back (old);
    }
    oldScrollY = beforeScroll;
    relayTween.snapTo (0.0f);
    relayTween.set (1.0f);
}

juce::Rectangle<float> TolvenEffectPage::PageLayout::rowHighlight (const LaidElement& element) const
{
    if (element.type != LaidElement::settingRow && element.type != LaidElement::fold)
        return {};
    const float w = page.pageWidth();
    const bool overflows = contentHeight > (float)page.getHeight() + 0.5f;
    return {6.0f, element.top + 2.0f, overflows ? w - 16.0f : w - 12.0f, 27.0f};
}

void TolvenEffectPage::PageLayout::toggleFold (const juce::String& key, bool animate)
{
    if (key != "off" && key != "more")
        return;
    const auto before = elements;
    const float beforeScroll = scrollY;
    (key == "off" ? offBandsShown : moreShown) = !(key == "off" ? offBandsShown : moreShown);
    layOut();
    slideFrom (before, beforeScroll, animate);

    if (foldOpen (key))
        for (const auto& e : elements)
            if (e.type == LaidElement::fold && e.key == key)
            {
                auto box = rowHighlight (e).translated (0.0f, -scrollY);
                const float tF = box.getY();
                auto u = box;
                for (const auto& other : elements)
                    if (other.top > scrollY + tF && other.height > 0.0f)
                        u = u.getUnion ({0.0f, other.top - scrollY, 1.0f, other.height});
                if (u.getBottom() > (float)page.getHeight())
                {
                    const float largest = juce::jmax (0.0f, contentHeight - (float)page.getHeight());
                    const float target = juce::jlimit (
                        0.0f, largest, scrollY + juce::jmin (tF, u.getBottom() - (float)page.getHeight()));
                    if (std::abs (target - scrollY) >= 0.01f)
                    {
                        scrollY = target;
                        page.rebuildGraph();
                        page.syncElements();
                    }
                }
                break;
            }
    page.repaint();
    if (page.onFoldToggled)
        page.onFoldToggled();
    if (page.knobs().hovered() == "fold:" + key || page.keys().focused() == "fold:" + key)
        page.sendHint (page.knobs().mouseHelp ("fold:" + key));
}

juce::Rectangle<float> TolvenEffectPage::PageLayout::scrollThumb() const
{
    const float h = (float)page.getHeight();
    if (contentHeight - h <= 0.5f || h <= 0.0f)
        return {};
    // Never shorter than 16 px, so a long page keeps a thumb to see; on whole pixels.
    const float length = std::round (juce::jmax (16.0f, h * h / contentHeight));
    const float top = std::round ((h - length) * scrollY / (contentHeight - h));
    return {page.pageWidth() - 9.0f, top, 3.0f, length};
}

} // namespace quorlin::tolven::ui
