#include "ui/effectpage/TolvenEffectPage.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/TextStyles.h"
#include "ui/Theme.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageAccessibility.h"
#include "ui/effectpage/PageKeys.h"
#include "ui/effectpage/PageKnobs.h"
#include "ui/effectpage/PagePainter.h"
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

const std::vector<std::unique_ptr<TolvenEffectPage::Element>>& TolvenEffectPage::screenReaderElements() const noexcept
{
    return pageAccessibility->accessibleElements;
}

bool TolvenEffectPage::hasZoneFocus() const noexcept
{
    return pageKeys->focusKey.isNotEmpty();
}

juce::String TolvenEffectPage::focusedKey() const
{
    return pageKeys->focusKey;
}

float TolvenEffectPage::scrollOffset() const noexcept
{
    return scrollY;
}

float TolvenEffectPage::laidContentHeight() const noexcept
{
    return contentHeight;
}

bool TolvenEffectPage::scrollIndicatorShown() const noexcept
{
    return scrollBarShown;
}

bool TolvenEffectPage::isAnimating() const noexcept
{
    return animationTimer.isRunning();
}

const std::vector<LaidElement>& TolvenEffectPage::laidElements() const noexcept
{
    return elements;
}

const EffectGraph& TolvenEffectPage::shownGraph() const noexcept
{
    return graph;
}

TolvenEffectPage::TolvenEffectPage()
    : colours (paletteFor (themeAppearance())), scrollBarTimer (
                                                    [this]
                                                    {
                                                        scrollBarTimer.stop();
                                                        scrollBarShown = false;
                                                        repaint();
                                                    }),
      animationTimer (
          [this]
          {
              updateAnimation();
              if (animationTimer.isRunning())
                  repaint (graphBounds().expanded (2.0f).getSmallestIntegerContainer());
          })
{
    pageKnobs = std::make_unique<PageKnobs> (*this);
    pageKeys = std::make_unique<PageKeys> (*this);
    pagePainter = std::make_unique<PagePainter> (*this);
    pageAccessibility = std::make_unique<PageAccessibility> (*this);
    relayTween.component = this;
    relayTween.durationMs = 150.0;
    setOpaque (false);
    setWantsKeyboardFocus (false);
    layOut();
}

TolvenEffectPage::~TolvenEffectPage()
{
    stopTimer();
    animationTimer.stop();
    cancelPendingUpdate();
    for (auto& element : pageAccessibility->accessibleElements)
        removeChildComponent (element.get());
}

juce::String LaidElement::identity() const
{
    switch (type)
    {
    case sentence:
        return "sentence";
    case follow:
        return "follow";
    case graph:
        return "graph";
    case settingRow:
        return "setting:" + juce::String (index);
    case head:
        return "head";
    case fold:
        return "fold:" + key;
    case action:
        return "control:" + key;
    default:
        return {};
    }
}

void TolvenEffectPage::setFontSource (FontSource source)
{
    fontSource = std::move (source);
    layOut();
    repaint();
}

juce::Font TolvenEffectPage::font (float size, int weight) const
{
    if (fontSource)
        return fontSource (size, weight);
    return themeFontByWeight (size, weight, 0.0f);
}

float TolvenEffectPage::widthOf (const juce::String& text, float size, int weight) const
{
    return textWidth (font (size, weight), text);
}

float TolvenEffectPage::pageWidth() const
{
    return getWidth() > 0 ? (float)getWidth() : defaultWidth;
}

bool TolvenEffectPage::isChainPage() const
{
    return !identity && !builtInReverb;
}

bool TolvenEffectPage::isEqPage() const
{
    return isChainPage() && effectiveKind (facts.standIn) == OwnEffectKind::eq;
}

bool TolvenEffectPage::isThreeBand() const
{
    return facts.standIn.eq.eq3;
}

bool TolvenEffectPage::sentenceFolded() const
{
    return showsSentence || facts.explainTip;
}

bool TolvenEffectPage::hasResponseGraph() const
{
    return isChainPage() && graphKindOf (facts.standIn);
}

void TolvenEffectPage::sendHint (const juce::String& text)
{
    if (onHint)
        onHint (text);
    else if (onTipText)
        onTipText (text);
}

//==============================================================================
// Showing content

void TolvenEffectPage::endPendingGesture()
{
    if (pageKnobs->dragKey.isNotEmpty())
        pageKnobs->endDrag (true);
    if (pageKnobs->wheelParamId.isNotEmpty())
        pageKnobs->endWheelGesture();
}

void TolvenEffectPage::resetInteraction()
{
    // A gesture already played with its end unreported would never be kept: end it first.
    endPendingGesture();
    pageKnobs->dragSetting.reset();
    eqQDrag.reset();
    pageKnobs->wheelSetting.reset();
    pageKnobs->valueDrag.reset();
    qDrag.reset();
    handleXDrag.reset();
    handleYDrag.reset();
    stopTimer();
    pageKnobs->dragSettingId.clear();
    pageKnobs->dragKey.clear();
    pageKnobs->pressedKey.clear();
    pageKnobs->lastPressedKey.clear();
    dragHandleKey.clear();
    pageKnobs->wheelParamId.clear();
    pageKnobs->wheelKey.clear();
    pageKey.clear();
    pageKnobs->draggedIds.clear();
    holdsTimeLength = false;
    pageKnobs->dragMoved = false;
    eqDragPoint = -1;
    pageKnobs->pressFade.snapTo (1.0f);
    offBandsShown = moreShown = false;
    explainerOpen = false;
    relayTween.snapTo (1.0f);
    oldTops.clear();
    oldElements.clear();
}

void TolvenEffectPage::commonShowTail()
{
    layOut();
    if (pageKeys->focusKey.isNotEmpty() && !pageKeys->controlKeys().contains (pageKeys->focusKey))
        pageKeys->focusKey.clear();
    updateAnimation();
    repaint();
}

void TolvenEffectPage::showEffect (const EffectPageFacts& newFacts)
{
    const bool droppedOther = identity.has_value() || builtInReverb.has_value();
    const auto key = newFacts.deviceName + "|" + newFacts.ownName + "|" + newFacts.placeName + "|" + newFacts.dawName;
    const bool otherPage = key != pageKey || droppedOther;

    // A gesture on the content going away ends on it, reported, before the new content comes in.
    if (otherPage)
        endPendingGesture();
    else if (pageKnobs->dragSettingId.isNotEmpty() && !pageKnobs->dragKey.startsWith ("point:"))
    {
        bool kept = false;
        for (const auto& row : newFacts.settings)
            kept = kept || row.id == pageKnobs->dragSettingId;
        if (!kept)
            pageKnobs->endDrag (true);
    }

    identity.reset();
    builtInReverb.reset();
    facts = newFacts;
    forgetTrialSpots(); // the settings they were tried on are gone
    plays = (facts.place == 0);

    if (otherPage)
    {
        pageKey = key;
        offBandsShown = moreShown = false;
        relayTween.snapTo (1.0f);
        oldTops.clear();
        oldElements.clear();
    }
    commonShowTail();
}

void TolvenEffectPage::showIdentity (const PageIdentity& newIdentity)
{
    if (!identity || identity->title != newIdentity.title)
        resetInteraction();
    builtInReverb.reset();
    identity = newIdentity;
    facts = defaultFacts();
    forgetTrialSpots();
    facts.deviceName = newIdentity.title;
    facts.dawName = newIdentity.dawName;
    plays = false;
    commonShowTail();
}

void TolvenEffectPage::showBuiltInReverb (int amount)
{
    if (!builtInReverb)
        resetInteraction();
    identity.reset();
    builtInReverb = juce::jlimit (0, 100, amount);
    facts = defaultFacts();
    forgetTrialSpots();
    facts.deviceName = "Built-in reverb";
    plays = false;
    commonShowTail();
}

void TolvenEffectPage::setFlag (bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    layOut();
    repaint();
}

void TolvenEffectPage::setShowsPlays (bool shows)
{
    setFlag (plays, shows);
}

void TolvenEffectPage::setShowsReplace (bool shows)
{
    setFlag (replace, shows);
}

void TolvenEffectPage::setShowsRemove (bool shows)
{
    setFlag (removeShown, shows);
}

void TolvenEffectPage::setShowsSentence (bool shows)
{
    setFlag (showsSentence, shows);
}

void TolvenEffectPage::setRoomForHeader (bool room)
{
    setFlag (roomForHeader, room);
}

void TolvenEffectPage::showExplainerInside (bool inside)
{
    setRoomForHeader (inside);
}

void TolvenEffectPage::setSecondView (bool secondView)
{
    second = secondView;
}

void TolvenEffectPage::setInFace (bool inFace)
{
    faceChild = inFace;
}

void TolvenEffectPage::reset()
{
    resetInteraction();
    scrollY = 0.0f;
    layOut();
    repaint();
}

void TolvenEffectPage::setColours (const ChainListColours& newColours)
{
    colours = newColours;
    repaint();
}

//==============================================================================
// The explainer

juce::String TolvenEffectPage::explainerText() const
{
    if (identity)
        return {};
    if (builtInReverb)
        return reverbSentence;
    return effectExplainer (facts);
}

bool TolvenEffectPage::hasExplanation() const
{
    return sentenceFolded() && explainerText().isNotEmpty();
}

void TolvenEffectPage::toggleExplainer()
{
    if (!hasExplanation())
        return;
    explainerOpen = !explainerOpen;
    pageKnobs->setHoverKey ({});
    pageAccessibility->syncElements();
    repaint();
    if (onExplainerToggled)
        onExplainerToggled();
}

bool TolvenEffectPage::closeExplainer()
{
    if (!explainerOpen)
        return false;
    toggleExplainer();
    return !explainerOpen;
}

void TolvenEffectPage::dropExplainer()
{
    if (!explainerOpen)
        return;
    explainerOpen = false;
    pageAccessibility->syncElements();
    repaint();
}

juce::Rectangle<float> TolvenEffectPage::explainerBounds() const
{
    if (!explainerOpen || !sentenceFolded() || identity)
        return {};
    const auto text = explainerText();
    if (text.isEmpty())
        return {};
    const float w = pageWidth();
    float y = 2.0f;
    for (const auto& element : elements)
        if (element.type == LaidElement::sentence)
        {
            if (!element.textBounds.isEmpty())
                y = std::round (element.textBounds.getY() - scrollY + element.textBounds.getHeight() / 2.0f + 15.0f +
                                2.0f);
            break;
        }
    const int lines = wrapWords (text, font (14.0f, 400), w - 36.0f - 24.0f).size();
    return {18.0f, y, w - 36.0f, 20.0f * (float)juce::jmax (1, lines) + 24.0f};
}

juce::Rectangle<float> TolvenEffectPage::sentenceBounds() const
{
    if (!sentenceFolded())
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

void TolvenEffectPage::scrollBy (float delta)
{
    const float largest = juce::jmax (0.0f, contentHeight - (float)getHeight());
    float target = scrollY + delta;
    target = target < 0.0f ? 0.0f : juce::jmin (target, largest);
    if (std::abs (target - scrollY) < 0.01f)
        return;
    scrollY = target;
    rebuildGraph();
    pageAccessibility->syncElements();
    repaint();
}

void TolvenEffectPage::wheelScroll (float delta)
{
    if (contentHeight > (float)getHeight() + 0.5f)
    {
        scrollBarShown = true;
        scrollBarTimer.start (scrollBarMs);
    }
    scrollBy (delta);
}

void TolvenEffectPage::scrollIntoView (float top, float height)
{
    const float h = (float)getHeight();
    if (top < scrollY - 0.5f)
        scrollBy (top - scrollY);
    else if (top + height > scrollY + h + 0.5f)
        scrollBy (juce::jmin (top + height - scrollY - h, top - scrollY));
}

std::pair<float, float> TolvenEffectPage::visibleSpan() const
{
    const float a = scrollY, d = scrollY + (float)getHeight();
    if (contentHeight - (float)getHeight() <= 0.5f)
        return {a, juce::jmax (d, a)};

    const bool folded = sentenceFolded();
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

juce::Rectangle<float> TolvenEffectPage::actionBounds (const juce::String& key) const
{
    const float w = pageWidth();
    for (const auto& e : elements)
        if (e.type == LaidElement::action && e.key == key)
            return {0.0f, e.top - scrollY, w, e.height - 1.0f};
    for (const auto& e : elements)
        if (e.type == LaidElement::settingRow && e.index >= 0 && e.index < (int)facts.settings.size() &&
            facts.settings[(size_t)e.index].id == key)
        {
            if (e.hasControl)
                return e.textBounds.translated (0.0f, -scrollY);
            return {0.0f, e.top - scrollY, w, e.height};
        }
    return {};
}

juce::Rectangle<float> TolvenEffectPage::controlBounds (const juce::String& key) const
{
    for (const auto& e : elements)
        if (e.type == LaidElement::action && e.key == key && !e.controlBounds.isEmpty())
            return e.controlBounds.translated (0.0f, -scrollY);
    for (const auto& e : elements)
        if (e.type == LaidElement::settingRow && e.index >= 0 && e.index < (int)facts.settings.size() &&
            facts.settings[(size_t)e.index].id == key)
            return e.controlBounds.translated (0.0f, -scrollY);
    return {};
}

juce::Rectangle<float> TolvenEffectPage::actionControlBounds (const juce::String& key) const
{
    for (const auto& e : elements)
        if (e.type == LaidElement::action && e.key == key)
            return e.controlBounds.translated (0.0f, -scrollY);
    return {};
}

juce::Rectangle<float> TolvenEffectPage::foldBounds (const juce::String& key) const
{
    for (const auto& e : elements)
        if (e.type == LaidElement::fold && e.key == key)
            return rowHighlight (e).translated (0.0f, -scrollY);
    return {};
}

juce::Rectangle<float> TolvenEffectPage::keyBounds (const juce::String& key) const
{
    if (key.startsWith ("fold:"))
        return foldBounds (keyId (key));
    if (key.startsWith ("row:"))
        for (const auto& e : elements)
            if (e.type == LaidElement::settingRow && pageKeys->elementKey (e) == key)
                return rowHighlight (e).translated (0.0f, -scrollY);
    return {};
}

bool TolvenEffectPage::foldOpen (const juce::String& key) const
{
    return key == "off" ? offBandsShown : key == "more" ? moreShown : false;
}

juce::String TolvenEffectPage::foldLabel (const juce::String& key) const
{
    if (key == "more")
        return "More";
    if (key != "off")
        return {};
    std::vector<int> bands;
    for (const auto& row : facts.settings)
    {
        juce::String field;
        const int band = parseBandSettingId (row.id, &field);
        if (band >= 0 && field == "type" && row.value <= 0.5)
            bands.push_back (band + 1);
    }
    return offBandsSentence (bands);
}

juce::String TolvenEffectPage::offBandsSentence (const std::vector<int>& bands)
{
    if (bands.empty())
        return {};
    if (bands.size() == 1)
        return "Band " + juce::String (bands.front()) + " is off";

    juce::StringArray items;
    for (size_t i = 0; i < bands.size();)
    {
        size_t j = i;
        while (j + 1 < bands.size() && bands[j + 1] == bands[j] + 1)
            ++j;
        if (j - i >= 2)
            items.add (juce::String (bands[i]) + " to " + juce::String (bands[j]));
        else
            for (size_t k = i; k <= j; ++k)
                items.add (juce::String (bands[k]));
        i = j + 1;
    }
    juce::String list;
    for (int i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            list << (i == items.size() - 1 ? " and " : ", ");
        list << items[i];
    }
    return "Bands " + list + " are off";
}

//==============================================================================
// Animation

void TolvenEffectPage::updateAnimation()
{
    bool onScreen = false;
    if (isChainPage() && effectiveKind (facts.standIn) == OwnEffectKind::modulation && isShowing())
        if (auto* peer = getPeer())
        {
            const auto peerBounds = peer->getComponent().getScreenBounds();
            const auto own = getScreenBounds();
            onScreen = !peer->isMinimised() && !own.isEmpty() && !peerBounds.isEmpty() && own.intersects (peerBounds);
        }

    if (!onScreen)
    {
        animationTimer.stop();
        return;
    }
    if (!animationTimer.isRunning())
    {
        animationStart = juce::Time::getMillisecondCounterHiRes();
        animationTimer.start (33);
    }
}

void TolvenEffectPage::visibilityChanged()
{
    updateAnimation();
}

void TolvenEffectPage::parentHierarchyChanged()
{
    updateAnimation();
}

bool TolvenEffectPage::hitTest (int x, int y)
{
    const auto atFace = juce::Point<float> ((float)x + (float)getX() + 0.5f, (float)y + (float)getY() + 0.5f);
    if (faceClaimsPoint && faceClaimsPoint (atFace))
        return false;
    if (!faceClaimsPoint && isFaceArea && isFaceArea (atFace))
        return false;
    return juce::Component::hitTest (x, y);
}

void TolvenEffectPage::resized()
{
    layOut();
}

//==============================================================================
// Layout

juce::String TolvenEffectPage::actionLabel (const juce::String& key) const
{
    if (key == "plays")
    {
        if (!plays)
            return "Plays";
        const auto name = identity ? identity->title : facts.deviceName;
        if (name.isEmpty())
            return "Plays";
        const auto label = "Stand-in for " + name;
        const float g = std::ceil (widthOf (actionButtonText (key), 14.0f, 600) + 24.0f);
        const bool first = elements.empty();
        const float r = (first && roomForHeader && sentenceFolded()) ? 22.0f : 0.0f;
        if (widthOf (label, 16.0f, 500) > (pageWidth() - 36.0f) - g - r - 16.0f)
            return "Stand-in";
        return label;
    }
    if (key == "window")
        return "Window";
    if (key == "daw")
        return identity ? "In " + identity->dawName : juce::String();
    if (key == "reverb")
        return "Reverb";
    return {};
}

juce::String TolvenEffectPage::actionButtonText (const juce::String& key) const
{
    if (key == "plays")
    {
        if (plays)
            return juce::String (juce::CharPointer_UTF8 ("Replace\xe2\x80\xa6"));
        if (identity)
            return identity->playsText;
        const auto name = ownEffectDisplayName (facts.standIn);
        return name.isNotEmpty() ? name : juce::String ("Stand-in");
    }
    if (key == "window")
        return "Open window";
    if (key == "replace")
        return juce::String (juce::CharPointer_UTF8 ("Replace\xe2\x80\xa6"));
    if (key == "remove")
        return "Remove";
    if (key == "daw")
        return identity ? "Show in " + identity->dawName : juce::String();
    if (key == "reverb")
        return percentOrOff (builtInReverb.value_or (0));
    return {};
}

bool TolvenEffectPage::opensMenu (const juce::String& key) const
{
    return key == "reverb" || (key == "plays" && !plays);
}

void TolvenEffectPage::addActionRow (const juce::String& key, float& y)
{
    const float w = pageWidth();
    const bool first = elements.empty();
    LaidElement e;
    e.type = LaidElement::action;
    e.key = key;
    e.top = y;
    e.height = 40.0f;
    const auto label = actionLabel (key);
    const float labelWidth = widthOf (label, 16.0f, 500);
    e.textBounds = {18.0f, y, labelWidth, 39.0f};

    const auto text = actionButtonText (key);
    const float g = opensMenu (key) ? std::ceil (widthOf (text, 14.0f, 500) + 9.0f + 8.0f + 10.0f + 9.0f)
                                    : std::ceil (widthOf (text, 14.0f, 600) + 12.0f + 12.0f);
    const float r = (first && roomForHeader && sentenceFolded()) ? 22.0f : 0.0f;

    if (key == "replace" && removeShown)
    {
        const float o = std::ceil (widthOf ("Remove", 14.0f, 600) + 24.0f);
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

void TolvenEffectPage::addSettingRow (int index, float& y)
{
    const auto& s = facts.settings[(size_t)index];
    const float w = pageWidth();
    LaidElement e;
    e.type = LaidElement::settingRow;
    e.index = index;
    e.top = y;
    e.height = 30.0f;
    const float nameWidth = widthOf (s.name, 14.0f, 500);
    e.textBounds = {18.0f, y, nameWidth, 30.0f};
    const float v = juce::jmax (120.0f, widthOf (s.text, 14.0f, 500) + 10.0f);
    const float x = std::floor (juce::jmax (w - 18.0f - v, nameWidth + 18.0f + 12.0f));
    e.controlBounds = {x, y + 1.0f, w - 18.0f - x, 29.0f};
    elements.push_back (e);
    y += 30.0f;
}

std::array<float, 4> TolvenEffectPage::bandColumns() const
{
    const float right = pageWidth() - 18.0f;
    const float q = std::round (right - std::ceil (widthOf ("10.00", 14.0f, 600)) - 16.0f);
    const float gain = std::round (q -
                                   std::ceil (widthOf (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                                             "15.0 dB")),
                                                       14.0f, 600)) -
                                   16.0f);
    const float hz = std::round (gain - std::ceil (widthOf ("20.0 kHz", 14.0f, 600)) - 12.0f);
    return {hz, gain, q, right};
}

void TolvenEffectPage::addBandTable (float& y, float& gap)
{
    int table[8][4];
    for (auto& band : table)
        for (auto& cell : band)
            cell = -1;
    std::vector<int> on, off;
    for (int i = 0; i < (int)facts.settings.size(); ++i)
    {
        juce::String field;
        const int band = parseBandSettingId (facts.settings[(size_t)i].id, &field);
        if (band < 0 || band > 7)
            continue;
        const int column = field == "type" ? 0 : field == "hz" ? 1 : field == "gain" ? 2 : 3;
        table[band][column] = i;
        if (column == 0)
            (facts.settings[(size_t)i].value > 0.5 ? on : off).push_back (band);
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
                const float number = std::ceil (widthOf (juce::String (band + 1) + separator, 14.0f, 500));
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
        e.textBounds = {18.0f, e.top, widthOf (foldLabel ("off"), 14.0f, 400), 30.0f};
        elements.push_back (e);
        y += 30.0f + gap;
        gap = 0.0f;
        if (offBandsShown)
            for (int band : off)
                addSettingRow (table[band][0], y);
    }
    for (int i = 0; i < (int)facts.settings.size(); ++i)
        if (parseBandSettingId (facts.settings[(size_t)i].id) < 0)
        {
            y += gap;
            gap = 0.0f;
            addSettingRow (i, y);
        }
}

int TolvenEffectPage::fittingYLabels (juce::Rectangle<float> box) const
{
    const auto built = drawEffectGraph (facts.standIn, facts.sampleRate, box, nullptr, true);
    if (built.plots.empty())
        return 0;
    const auto& plot = built.plots.front();
    const auto labelFont = font (11.0f, 400);
    const float h = std::ceil (labelFont.getAscent() + labelFont.getDescent());
    int count = 0;
    for (const auto& tick : plot.yTicks)
    {
        if (tick.label.isEmpty())
            continue;
        const auto& axis = plot.yAxis;
        double t = axis.logarithmic && axis.min > 0.0 && tick.value > 0.0
                       ? std::log (tick.value / axis.min) / std::log (axis.max / axis.min)
                       : (tick.value - axis.min) / (axis.max - axis.min);
        const float tickY = plot.area.getBottom() - (float)t * plot.area.getHeight();
        const float w = std::ceil (textWidth (labelFont, tick.label));
        const float top = std::round (tickY - h / 2.0f);
        if (top >= plot.bounds.getY() + 1.0f && top + h <= plot.bounds.getBottom() - 1.0f &&
            plot.bounds.getX() + 36.0f - 6.0f - w >= plot.bounds.getX() + 3.0f)
            ++count;
    }
    return count;
}

void TolvenEffectPage::addGraphElement (float& y)
{
    graphNameRoom = graphSideRoom = 0.0f;
    const bool graphKind = graphKindOf (facts.standIn);
    if (graphKind)
    {
        const auto built =
            drawEffectGraph (facts.standIn, facts.sampleRate, {0.0f, 0.0f, 300.0f, 150.0f}, nullptr, true);
        if (!built.plots.empty() && built.plots.front().yName.isNotEmpty())
            graphNameRoom = 8.0f;
        if (built.plots.size() == 1 && built.plots.front().xName.isNotEmpty())
            graphSideRoom = 8.0f;
    }
    const float extra = graphKind ? (float)extraGraphHeight (facts.standIn) : 0.0f;
    graphTaken = graphNameRoom + graphSideRoom + (extra > 0.0f ? 2.0f : 0.0f);

    if (graphKind && graphTaken > 0.0f)
    {
        const int target = fittingYLabels ({0.0f, 0.0f, 300.0f, 176.0f - 2.0f - 20.0f});
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (fittingYLabels ({0.0f, 0.0f, 300.0f, 176.0f - graphTaken - 2.0f - 20.0f}) >= target)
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

void TolvenEffectPage::layOut()
{
    const float w = pageWidth();
    elements.clear();
    float y = 0.0f;
    const bool chain = isChainPage();

    if (plays)
        addActionRow ("plays", y);
    if (replace && !plays && chain)
        addActionRow ("replace", y);

    {
        LaidElement e;
        e.type = LaidElement::sentence;
        e.top = y;
        const auto text = identity ? juce::String() : builtInReverb ? reverbSentence : effectExplainer (facts);
        if (text.isNotEmpty())
        {
            if (!sentenceFolded())
            {
                e.lines = wrapWords (text, font (14.0f, 400), w - 36.0f);
                const int n = juce::jmax (1, e.lines.size());
                e.textBounds = {18.0f, y + 10.0f, w - 36.0f, 20.0f * (float)n};
                e.height = 20.0f * (float)n + 10.0f;
            }
            else if (showsSentence && !roomForHeader)
            {
            }
            else if (roomForHeader && !elements.empty() && elements.front().type == LaidElement::action)
            {
                const auto& first = elements.front();
                e.textBounds = {std::ceil (first.textBounds.getRight()) + 8.0f, first.top + 12.5f, 14.0f, 14.0f};
            }
            else
            {
                e.textBounds = {18.0f, y + 13.0f, 14.0f, 14.0f};
                e.height = 30.0f;
            }
        }
        elements.push_back (e);
        y += e.height;
    }

    if (identity)
    {
        if (identity->hasWindow)
            addActionRow ("window", y);
        if (!plays)
            addActionRow ("plays", y);
        if (replace && !plays)
            addActionRow ("replace", y);
        if (identity->dawName.isNotEmpty())
            addActionRow ("daw", y);
    }
    else if (builtInReverb)
    {
        addActionRow ("reverb", y);
    }

    {
        auto sharesColumn = [this] (const LaidElement& e)
        { return e.type == LaidElement::action && e.key != "remove" && !(e.key == "replace" && removeShown); };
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
    if (chain && (effectiveKind (facts.standIn) == OwnEffectKind::eq || graphKindOf (facts.standIn)))
    {
        addGraphElement (y);
        hasGraph = true;
    }

    float sentenceHeight = 0.0f;
    for (const auto& e : elements)
        if (e.type == LaidElement::sentence)
            sentenceHeight = e.height;
    float gap = (!hasGraph && !plays && sentenceHeight == 0.0f) ? 0.0f : 8.0f;

    if (chain)
    {
        if (foldsOffBands (facts))
        {
            addBandTable (y, gap);
        }
        else
        {
            const bool folds = foldsMoreSettings (facts);
            for (int i = 0; i < (int)facts.settings.size(); ++i)
                if (!folds || !isFoldedSetting (facts, facts.settings[(size_t)i].id))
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
                e.textBounds = {18.0f, e.top, widthOf (foldLabel ("more"), 14.0f, 400), 30.0f};
                elements.push_back (e);
                y += 30.0f + gap;
                gap = 0.0f;
                if (moreShown)
                    for (int i = 0; i < (int)facts.settings.size(); ++i)
                        if (isFoldedSetting (facts, facts.settings[(size_t)i].id))
                            addSettingRow (i, y);
            }
        }

        if (facts.changedHere)
        {
            LaidElement e;
            e.type = LaidElement::follow;
            e.top = y;
            e.lines.add (leadSentence);
            const float lead = widthOf (leadSentence + " ", 14.0f, 400);
            const float link = widthOf (useSettingsText (facts.dawName), 14.0f, 500);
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
    scrollY = scrollY < 0.0f ? 0.0f : juce::jmin (scrollY, juce::jmax (0.0f, contentHeight - (float)getHeight()));
    rebuildGraph();
    pageAccessibility->syncElements();
}

juce::Rectangle<float> TolvenEffectPage::rowHighlight (const LaidElement& element) const
{
    if (element.type != LaidElement::settingRow && element.type != LaidElement::fold)
        return {};
    const float w = pageWidth();
    const bool overflows = contentHeight > (float)getHeight() + 0.5f;
    return {6.0f, element.top + 2.0f, overflows ? w - 16.0f : w - 12.0f, 27.0f};
}

void TolvenEffectPage::rebuildGraph()
{
    eqCurve.clear();
    graph = {};
    placedLabels.clear();
    if (!isChainPage())
        return;
    if (graphKindOf (facts.standIn))
    {
        graph = drawEffectGraph (facts.standIn, facts.sampleRate, graphBounds(),
                                 holdsTimeLength ? &dragTimeLength : nullptr, false);
        placeLabels();
        return;
    }
    if (effectiveKind (facts.standIn) != OwnEffectKind::eq)
        return;
    const auto g = graphBounds();
    if (g.isEmpty())
        return;
    const float x0 = g.getX() + 36.0f;
    const float p = juce::jmax (0.0f, g.getWidth() - 36.0f);
    const int n = juce::jmax (1, (int)std::ceil (2.0f * p));
    eqCurve.reserve ((size_t)n + 1);
    for (int i = 0; i <= n; ++i)
    {
        const float x = x0 + (float)i * p / (float)n;
        const double t = juce::jlimit (0.0, 1.0, (double)(x - x0) / juce::jmax (1.0, (double)p));
        const double f = 20.0 * std::pow (1000.0, t);
        const double gain = juce::jlimit (-1000.0, 1000.0, eqResponseDb (facts.standIn.eq, f, facts.sampleRate));
        eqCurve.push_back ({x, g.getY() + g.getHeight() / 2.0f - (float)(gain / 18.0) * g.getHeight() / 2.0f});
    }
}

namespace
{
    float axisPixel (const GraphAxis& axis, double v, float start, float length)
    {
        const double t = axis.logarithmic && axis.min > 0.0 && v > 0.0
                             ? std::log (v / axis.min) / std::log (axis.max / axis.min)
                             : (v - axis.min) / (axis.max - axis.min);
        return start + (float)t * length;
    }

    bool clearOf (juce::Rectangle<float> box, juce::Rectangle<float> other)
    {
        return !box.intersects (other.expanded (2.0f));
    }
} // namespace

void TolvenEffectPage::placeLabels()
{
    placedLabels.clear();
    if (graph.plots.empty())
        return;
    const auto labelFont = font (11.0f, 400);
    const float h = std::ceil (labelFont.getAscent() + labelFont.getDescent());
    const auto frame = graphFrame();
    auto boxOf = [&] (const juce::String& text, float x, float y)
    { return juce::Rectangle<float> (x, y, std::ceil (textWidth (labelFont, text)), h); };

    for (size_t i = 0; i < graph.plots.size(); ++i)
    {
        const auto& plot = graph.plots[i];
        const auto& b = plot.bounds;
        std::vector<juce::Rectangle<float>> yLabels, xLabels;
        for (const auto& tick : plot.yTicks)
            if (tick.label.isNotEmpty())
            {
                const float y =
                    std::round (axisPixel (plot.yAxis, tick.value, plot.area.getBottom(), -plot.area.getHeight()));
                const float w = std::ceil (textWidth (labelFont, tick.label));
                yLabels.push_back ({b.getX() + 30.0f - w, y - h / 2.0f, w, h});
            }
        const auto frameBox = i == 0 ? frame : b.expanded (1.0f).withHeight (b.getHeight() + 2.0f + 20.0f);
        for (const auto& tick : plot.xTicks)
            if (tick.label.isNotEmpty())
            {
                const float x = std::round (axisPixel (plot.xAxis, tick.value, plot.area.getX(), plot.area.getWidth()));
                const float w = std::ceil (textWidth (labelFont, tick.label));
                xLabels.push_back ({x - w / 2.0f, frameBox.getBottom() - 7.0f - labelFont.getAscent(), w, h});
            }

        if (i == 0)
        {
            if (plot.yName.isNotEmpty())
                placedLabels.push_back ({plot.yName, boxOf (plot.yName, frame.getX(), frame.getY() - 4.0f - h)});
            if (plot.xName.isNotEmpty())
            {
                auto box = boxOf (plot.xName, 0.0f, frame.getBottom() + 4.0f);
                placedLabels.push_back ({plot.xName, box.withX (frame.getRight() - box.getWidth())});
            }
        }
        else
        {
            if (plot.yName.isNotEmpty())
            {
                auto box = boxOf (plot.yName, b.getX() + 4.0f, b.getY() + 2.0f);
                if (!yLabels.empty())
                {
                    float highest = yLabels.front().getY();
                    for (const auto& l : yLabels)
                        highest = juce::jmin (highest, l.getY());
                    box.setY (highest);
                }
                if (box.getRight() <= plot.area.getX() - 4.0f)
                    for (; box.getBottom() <= b.getBottom(); box.translate (0.0f, 2.0f))
                        if (std::all_of (yLabels.begin(), yLabels.end(), [&] (auto& l) { return clearOf (box, l); }))
                        {
                            placedLabels.push_back ({plot.yName, box});
                            break;
                        }
            }
            if (plot.xName.isNotEmpty())
            {
                const auto box =
                    boxOf (plot.xName, frameBox.getX() + 4.0f, frameBox.getBottom() - 7.0f - labelFont.getAscent());
                if (std::all_of (xLabels.begin(), xLabels.end(), [&] (auto& l) { return !box.intersects (l); }))
                    placedLabels.push_back ({plot.xName, box});
            }
        }

        const auto inside = plot.area.expanded (4.0f);
        for (const auto& curve : plot.curves)
        {
            if (curve.label.isEmpty() || curve.points.empty())
                continue;
            const float w = std::ceil (textWidth (labelFont, curve.label));
            bool placed = false;
            for (const auto& p : {curve.points.back(), curve.points.front()})
            {
                for (float dx : {6.0f, -6.0f - w})
                    for (float dy : {-2.0f - h, -14.0f - h, 2.0f, 14.0f})
                    {
                        if (placed)
                            break;
                        const juce::Rectangle<float> box (p.x + dx, p.y + dy, w, h);
                        if (!inside.contains (box))
                            continue;
                        bool clear =
                            std::all_of (placedLabels.begin(), placedLabels.end(),
                                         [&] (const PlacedLabel& l) { return clearOf (box, l.box); }) &&
                            std::all_of (yLabels.begin(), yLabels.end(), [&] (auto& l) { return clearOf (box, l); });
                        for (const auto& other : plot.curves)
                            for (size_t k = 1; clear && k < other.points.size(); ++k)
                                if (juce::Line<float> (other.points[k - 1], other.points[k])
                                        .intersects (juce::Line<float> (box.getTopLeft(), box.getBottomRight())) ||
                                    juce::Line<float> (other.points[k - 1], other.points[k])
                                        .intersects (juce::Line<float> (box.getTopRight(), box.getBottomLeft())) ||
                                    box.contains (other.points[k]))
                                    clear = false;
                        if (!clear)
                            continue;
                        placedLabels.push_back ({curve.label, box});
                        placed = true;
                        break;
                    }
                if (placed)
                    break;
            }
        }
    }
}

void TolvenEffectPage::toggleFold (const juce::String& key, bool animate)
{
    if (key != "off" && key != "more")
        return;
    const auto before = elements;
    const float beforeScroll = scrollY;
    (key == "off" ? offBandsShown : moreShown) = !(key == "off" ? offBandsShown : moreShown);
    layOut();
    oldTops.clear();
    oldElements.clear();
    if (animate)
    {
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
    else
    {
        relayTween.snapTo (1.0f);
    }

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
                if (u.getBottom() > (float)getHeight())
                {
                    const float largest = juce::jmax (0.0f, contentHeight - (float)getHeight());
                    const float target =
                        juce::jlimit (0.0f, largest, scrollY + juce::jmin (tF, u.getBottom() - (float)getHeight()));
                    if (std::abs (target - scrollY) >= 0.01f)
                    {
                        scrollY = target;
                        rebuildGraph();
                        pageAccessibility->syncElements();
                    }
                }
                break;
            }
    repaint();
    if (onFoldToggled)
        onFoldToggled();
    if (pageKnobs->hoverKey == "fold:" + key || pageKeys->focusKey == "fold:" + key)
        sendHint (pageKnobs->mouseHelp ("fold:" + key));
}

//==============================================================================
// Graph geometry

juce::Rectangle<float> TolvenEffectPage::graphFrame() const
{
    for (const auto& e : elements)
        if (e.type == LaidElement::graph)
            return {18.0f, e.top - scrollY + 10.0f + graphNameRoom, pageWidth() - 36.0f, 176.0f - graphTaken};
    return {};
}

juce::Rectangle<float> TolvenEffectPage::graphBounds() const
{
    for (const auto& e : elements)
        if (e.type == LaidElement::graph)
        {
            const float w = pageWidth() - 36.0f;
            const float budget = 176.0f - graphTaken;
            if (w <= 0.0f || budget <= 0.0f)
                return {};
            const float top = e.top - scrollY + 10.0f + graphNameRoom;
            if (isEqPage())
                return {19.0f, top + 6.0f, w - 2.0f, 150.0f};
            return {19.0f, top + 1.0f, juce::jmax (0.0f, w - 2.0f),
                    juce::jmax (0.0f, juce::jmax (0.0f, budget - 2.0f) - 20.0f)};
        }
    return {};
}

float TolvenEffectPage::xForFrequency (double hz) const
{
    const auto g = graphBounds();
    const float w = juce::jmax (0.0f, g.getWidth() - 36.0f);
    const double f = juce::jlimit (20.0, 20000.0, hz);
    return g.getX() + 36.0f + w * (float)(std::log (f / 20.0) / std::log (1000.0));
}

double TolvenEffectPage::frequencyForX (float x) const
{
    const auto g = graphBounds();
    const float w = juce::jmax (0.0f, g.getWidth() - 36.0f);
    const double p = juce::jlimit (0.0, 1.0, (double)(x - (g.getX() + 36.0f)) / juce::jmax (1.0, (double)w));
    return 20.0 * std::pow (1000.0, p);
}

float TolvenEffectPage::yForGain (double gain) const
{
    const auto g = graphBounds();
    return g.getY() + g.getHeight() / 2.0f - (float)(gain / 18.0) * g.getHeight() / 2.0f;
}

std::vector<EqPoint> TolvenEffectPage::eqPoints() const
{
    std::vector<EqPoint> points;
    if (!isEqPage())
        return points;
    const auto g = graphBounds();
    const auto& eq = facts.standIn.eq;
    auto add = [&] (int index, double hz, double gain, juce::String label)
    {
        EqPoint p;
        p.index = index;
        p.x = juce::jlimit (g.getX(), g.getRight(), xForFrequency (hz));
        p.y = juce::jlimit (g.getY(), g.getBottom(), yForGain (gain));
        p.label = std::move (label);
        points.push_back (p);
    };
    if (eq.eq3)
    {
        add (0, eq.lowfreq, eq.low, "L");
        add (1, std::sqrt ((double)eq.lowfreq * juce::jmax (eq.highfreq, eq.lowfreq)), eq.mid, "M");
        add (2, eq.highfreq, eq.high, "H");
        return points;
    }
    for (int i = 0; i < 8; ++i)
    {
        const auto& band = eq.bands[i];
        if (!band.on)
            continue;
        const bool gain = band.type == 2 || band.type == 3 || band.type == 5;
        add (i, band.hz, gain ? band.gain : 0.0, juce::String (i + 1));
    }
    return points;
}

juce::Point<float> TolvenEffectPage::handlePosition (const juce::String& handleKey) const
{
    const auto* handle = handleByKey (handleKey);
    if (handle == nullptr)
        return {-1000.0f, -1000.0f};
    const auto region = handle->plot >= 0 && handle->plot < (int)graph.plots.size()
                            ? graph.plots[(size_t)handle->plot].bounds
                            : graphBounds();
    return {juce::jlimit (region.getX(), region.getRight(), handle->x),
            juce::jlimit (region.getY(), region.getBottom(), handle->y)};
}

namespace
{
    bool curvePassesThrough (const std::vector<juce::Point<float>>& curve, juce::Rectangle<float> box)
    {
        for (const auto& p : curve)
            if (p.x >= box.getX() && p.x < box.getRight() && p.y >= box.getY() && p.y < box.getBottom())
                return true;
        const juce::Line<float> edges[4] = {{box.getTopLeft(), box.getTopRight()},
                                            {box.getTopRight(), box.getBottomRight()},
                                            {box.getBottomRight(), box.getBottomLeft()},
                                            {box.getBottomLeft(), box.getTopLeft()}};
        for (size_t i = 1; i < curve.size(); ++i)
        {
            const auto a = curve[i - 1], b = curve[i];
            if (juce::jmax (a.x, b.x) < box.getX() || juce::jmin (a.x, b.x) > box.getRight())
                continue;
            const juce::Line<float> segment (a, b);
            for (const auto& edge : edges)
                if (segment.intersects (edge))
                    return true;
        }
        return false;
    }

    bool boxesOverlap (juce::Rectangle<float> a, juce::Rectangle<float> b)
    {
        return a.getWidth() > 0 && a.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0 &&
               a.getRight() > b.getX() && b.getRight() > a.getX() && a.getBottom() > b.getY() &&
               b.getBottom() > a.getY();
    }
} // namespace

ValueReadout TolvenEffectPage::valueReadout() const
{
    const auto key = activeGraphKey();
    if (key.isEmpty())
        return {};

    juce::StringArray lines;
    juce::Point<float> anchor;
    std::vector<juce::Rectangle<float>> obstacles;
    std::vector<const std::vector<juce::Point<float>>*> curves;
    juce::Rectangle<float> region;
    float m = 8.0f;

    if (key.startsWith ("point:"))
    {
        const int n = keyId (key).getIntValue();
        juce::StringArray fields;
        if (pageKnobs->wheelKey == key && pageKnobs->wheelParamId.isNotEmpty() &&
            pageKnobs->wheelParamId == eqParamId (n, "q"))
            fields.add ("q");
        else
            fields = bandHasGain (n) ? juce::StringArray{"hz", "gain"} : juce::StringArray{"hz", "q"};
        for (const auto& field : fields)
            if (const auto* row = pageKnobs->settingById (eqParamId (n, field)))
                lines.add (field == "q" ? "Q " + row->text : row->text);
        for (const auto& p : eqPoints())
            if (p.index == n)
                anchor = {p.x, p.y};
            else
                obstacles.push_back (juce::Rectangle<float> (16.0f, 16.0f).withCentre ({p.x, p.y}));
        curves.push_back (&eqCurve);
        region = graphBounds();
    }
    else
    {
        const auto handleKey = keyId (key);
        const auto* handle = handleByKey (handleKey);
        for (const auto& id : {handle->xParam, handle->yParam})
            if (id.isNotEmpty())
                if (const auto* row = pageKnobs->settingById (id))
                    lines.add (row->text);
        anchor = handlePosition (handleKey);
        for (const auto& other : graph.handles)
            if (other.key != handleKey)
                obstacles.push_back (juce::Rectangle<float> (12.0f, 12.0f).withCentre (handlePosition (other.key)));
        for (const auto& label : placedLabels)
            obstacles.push_back (label.box);
        const bool inRange = handle->plot >= 0 && handle->plot < (int)graph.plots.size();
        if (inRange)
            for (const auto& c : graph.plots[(size_t)handle->plot].curves)
                curves.push_back (&c.points);
        region = inRange ? graph.plots[(size_t)handle->plot].bounds : graphBounds();
        m = 6.0f;
    }

    ValueReadout readout;
    readout.text = lines.joinIntoString (separator);
    const float w = std::floor (textWidth (font (11.0f, 600), readout.text)) + 8.0f;
    const float h = 18.0f;
    readout.width = w;
    readout.height = h;
    const float left = region.getX() + 2.0f, top = region.getY() + 2.0f;
    const float right = left + juce::jmax (0.0f, region.getWidth() - 4.0f);
    const float bottom = top + juce::jmax (0.0f, region.getHeight() - 4.0f);

    auto fits = [&] (float x, float y) { return x >= left && y >= top && x + w <= right && y + h <= bottom; };
    auto collisionBox = [&] (float x, float y)
    { return juce::Rectangle<float> (x - 2.0f, y - 2.0f, juce::jmax (0.0f, w + 4.0f), 22.0f); };
    auto collides = [&] (float x, float y)
    {
        const auto box = collisionBox (x, y);
        for (const auto* c : curves)
            if (curvePassesThrough (*c, box))
                return true;
        for (const auto& o : obstacles)
            if (boxesOverlap (box, o))
                return true;
        return false;
    };

    const float v = anchor.x, u = anchor.y, d = m + 4.0f;
    std::optional<juce::Point<float>> fallback;
    for (float s : {0.0f, 12.0f, 24.0f, 36.0f})
    {
        const juce::Point<float> candidates[6] = {{v + d, u - d - 18.0f - s}, {v - d - w, u - d - 18.0f - s},
                                                  {v + d, u + d + s},         {v - d - w, u + d + s},
                                                  {v + d + s, u - 9.0f},      {v - d - w - s, u - 9.0f}};
        for (auto c : candidates)
        {
            c = {std::round (c.x), std::round (c.y)};
            if (!fits (c.x, c.y))
                continue;
            if (!fallback)
                fallback = c;
            if (!collides (c.x, c.y))
            {
                readout.x = c.x;
                readout.y = c.y;
                return readout;
            }
        }
    }

    const juce::Rectangle<float> anchorSquare (v - m, u - m, 2.0f * m, 2.0f * m);
    std::optional<juce::Point<float>> best;
    float bestDistance = 0.0f;
    for (int dy = -80; dy <= 80; dy += 8)
        for (int dx = -80; dx <= 80; dx += 8)
        {
            const float distance = std::hypot ((float)dx, (float)dy);
            if (best && distance >= bestDistance)
                continue;
            const juce::Point<float> c (std::round (v + (float)dx - w / 2.0f), std::round (u + (float)dy - 9.0f));
            if (!fits (c.x, c.y) || collides (c.x, c.y) || boxesOverlap (collisionBox (c.x, c.y), anchorSquare))
                continue;
            best = c;
            bestDistance = distance;
        }
    if (!best)
        best = fallback;
    if (!best)
    {
        const float x = left > v + d ? left : juce::jmax (left, juce::jmin (v + d, right - w));
        const float y = top > u - 9.0f ? top : juce::jmax (top, juce::jmin (u - 9.0f, bottom - 18.0f));
        best = juce::Point<float> (std::round (x), std::round (y));
    }
    readout.x = best->x;
    readout.y = best->y;
    return readout;
}

const GraphHandle* TolvenEffectPage::handleByKey (const juce::String& key) const
{
    for (const auto& handle : graph.handles)
        if (handle.key == key)
            return &handle;
    return nullptr;
}

bool TolvenEffectPage::bandHasGain (int point) const
{
    if (isThreeBand())
        return true;
    if (point < 0 || point > 7)
        return false;
    const int type = facts.standIn.eq.bands[point].type;
    return type == 2 || type == 3 || type == 5;
}

juce::String TolvenEffectPage::eqParamId (int point, const juce::String& what) const
{
    if (isThreeBand())
    {
        point = juce::jlimit (0, 2, point);
        if (what == "gain")
            return point == 0 ? "low" : point == 1 ? "mid" : "high";
        if (what == "hz")
            return point == 0 ? "lowfreq" : point == 2 ? "highfreq" : juce::String();
        return {};
    }
    const auto band = "band" + juce::String (point + 1);
    if (what == "band")
        return band;
    if (what == "hz" || what == "gain" || what == "q")
        return band + "." + what;
    return {};
}

void TolvenEffectPage::resetEqPoint (int point)
{
    if (!isThreeBand() && (point < 0 || point > 7 || !facts.standIn.eq.bands[point].on))
        return;
    for (const auto& what : {"gain", "q"})
    {
        const auto id = eqParamId (point, what);
        if (id.isEmpty() || pageKnobs->settingById (id) == nullptr)
            continue;
        if (const auto value = defaultValueOf (facts.standIn, id))
            pageKnobs->setValue (id, *value, true);
    }
}

void TolvenEffectPage::resetHandle (const juce::String& handleKey)
{
    const auto* handle = handleByKey (handleKey);
    if (handle == nullptr)
        return;
    // A copy: each change rebuilds the graph the handle lives in.
    const auto h = *handle;
    for (const auto& param : {h.xParam, h.yParam})
        if (param.isNotEmpty())
            if (const auto value = defaultValueOf (facts.standIn, param))
                pageKnobs->setValue (param, *value, true);
}

void TolvenEffectPage::addEqBandAt (juce::Point<float> p)
{
    if (!isEqPage() || isThreeBand())
        return;
    const int slots = juce::jlimit (0, 8, (int)facts.standIn.eqBands);
    for (int n = 0; n < slots; ++n)
    {
        if (facts.standIn.eq.bands[n].on)
            continue;
        const auto g = graphBounds();
        const double hz = frequencyForX (p.x);
        const float half = g.getHeight() / 2.0f;
        double gain = (g.getY() + half - p.y) / juce::jmax (1.0f, half) * 18.0;
        gain = juce::jlimit (-15.0, 15.0, (gain < 0 ? -1.0 : 1.0) * std::floor (std::abs (gain) * 10.0 + 0.5) / 10.0);
        pageKnobs->setValue ("band" + juce::String (n + 1), 4.0, true);
        pageKnobs->setValue (eqParamId (n, "hz"), hz, true);
        pageKnobs->setValue (eqParamId (n, "gain"), gain, true);
        return;
    }
}

void TolvenEffectPage::dragEqPoint (int point, double dx, double dy, bool fine, bool qOnly)
{
    const double s = fine ? 0.1 : 1.0;
    const bool threeBand = isThreeBand();
    if (qOnly || (!threeBand && !bandHasGain (point)))
    {
        if (!threeBand)
        {
            if (!eqQDrag)
                if (const auto* row = pageKnobs->settingById (eqParamId (point, "q")))
                {
                    eqQDrag = *row;
                    qDrag.emplace (*row);
                }
            if (eqQDrag && qDrag && dy != 0.0)
                pageKnobs->setValue (eqQDrag->id, dragValue (*qDrag, -dy, fine), false);
        }
        if (qOnly)
            return;
    }
    else if (dy != 0.0)
    {
        const auto g = graphBounds();
        eqDragGain -= s * dy * 36.0 / juce::jmax (1.0, (double)g.getHeight());
        eqDragGain = threeBand ? juce::jlimit (-60.0, 6.0, eqDragGain) : juce::jlimit (-15.0, 15.0, eqDragGain);
        double value = eqDragGain;
        if (!fine && std::abs (yForGain (eqDragGain) - yForGain (0.0)) <= 4.0f)
            value = 0.0;
        pageKnobs->setValue (eqParamId (point, "gain"), value, false);
    }
    const auto hzId = eqParamId (point, "hz");
    if (dx != 0.0 && hzId.isNotEmpty())
    {
        const auto g = graphBounds();
        eqDragX += s * dx;
        eqDragX = juce::jlimit ((double)g.getX() + 36.0,
                                (double)g.getX() + 36.0 + juce::jmax (0.0, (double)g.getWidth() - 36.0), eqDragX);
        pageKnobs->setValue (hzId, frequencyForX ((float)eqDragX), false);
    }
}

void TolvenEffectPage::stepEqPoint (int point, int across, int up, bool fine)
{
    if (across != 0)
    {
        const auto id = eqParamId (point, "hz");
        if (const auto* row = pageKnobs->settingById (id))
            pageKnobs->setValue (id, stepValue (facts.standIn, *row, across, fine), true);
    }
    if (up == 0)
        return;
    if (bandHasGain (point))
    {
        const auto id = eqParamId (point, "gain");
        if (const auto* row = pageKnobs->settingById (id))
            pageKnobs->setValue (id, up * (fine ? 0.1 : 0.5) + juce::jmax (-18.0, row->value), true);
        return;
    }
    const auto id = eqParamId (point, "q");
    if (const auto* row = pageKnobs->settingById (id))
        pageKnobs->setValue (id, stepValue (facts.standIn, *row, up, fine), true);
}

juce::StringArray TolvenEffectPage::paramsOfKey (const juce::String& key) const
{
    juce::StringArray ids;
    if (key.startsWith ("handle:"))
    {
        if (const auto* handle = handleByKey (keyId (key)))
            for (const auto& id : {handle->xParam, handle->yParam})
                if (id.isNotEmpty())
                    ids.add (id);
    }
    else if (key.startsWith ("point:"))
    {
        const int n = keyId (key).getIntValue();
        for (const auto& what : {"hz", "gain", "q"})
        {
            const auto id = eqParamId (n, what);
            if (id.isNotEmpty() && pageKnobs->settingById (id) != nullptr)
                ids.add (id);
        }
    }
    return ids;
}

juce::String TolvenEffectPage::activeGraphKey() const
{
    const auto points = eqPoints();
    for (const auto* key : {&pageKnobs->dragKey, &pageKnobs->wheelKey, &pageKeys->focusKey, &pageKnobs->hoverKey})
    {
        if (key->startsWith ("handle:") && handleByKey (keyId (*key)) != nullptr)
            return *key;
        if (key->startsWith ("point:"))
        {
            const int n = keyId (*key).getIntValue();
            for (const auto& p : points)
                if (p.index == n)
                    return *key;
        }
    }
    return {};
}

void TolvenEffectPage::timerCallback()
{
    pageKnobs->endWheelGesture();
    repaint();
}

void TolvenEffectPage::setKeepsTrialSpots (bool keeps)
{
    keepsTrialSpots = keeps;
    forgetTrialSpots();
}

void TolvenEffectPage::forgetTrialSpots()
{
    trialSpots.clear();
    trialParam.clear();
    trialHandle.clear();
}

TolvenEffectPage::TrialSpot TolvenEffectPage::trialSpot (const GraphHandle& handle, const juce::String& param,
                                                         double value)
{
    const auto box = graphBounds();
    const auto kept = holdsTimeLength ? std::optional<double> (dragTimeLength) : std::nullopt;
    if (!keepsTrialSpots || param != trialParam || handle.key != trialHandle || box != trialBox ||
        kept != trialKeptLength)
    {
        forgetTrialSpots();
        trialParam = param;
        trialHandle = handle.key;
        trialBox = box;
        trialKeptLength = kept;
    }
    if (const auto known = trialSpots.find (value); known != trialSpots.end())
        return known->second;

    auto trial = facts.standIn;
    trial.setOwnParameter (param, value);
    const auto built = drawEffectGraph (trial, facts.sampleRate, box, kept ? &dragTimeLength : nullptr, true);
    TrialSpot spot;
    for (const auto& h : built.handles)
        if (h.key == handle.key)
        {
            spot.found = true;
            spot.at = {h.x, h.y};
            spot.region = h.plot >= 0 && h.plot < (int)built.plots.size() ? built.plots[(size_t)h.plot].bounds : box;
            break;
        }
    if (trialSpots.size() >= mostTrialSpots) // a long drag starts over rather than grow without end
        trialSpots.clear();
    if (keepsTrialSpots)
        trialSpots.emplace (value, spot);
    return spot;
}

std::optional<double> TolvenEffectPage::absoluteHandleValue (const GraphHandle& handle, const juce::String& param,
                                                             bool xPass, float target, bool fine)
{
    const auto* row = pageKnobs->settingById (param);
    if (row == nullptr || isChoice (*row))
        return std::nullopt;
    const auto box = graphBounds();
    auto positionAt = [&] (double fraction) -> std::optional<float>
    {
        const auto spot = trialSpot (handle, param, valueFromFraction (*row, fraction));
        if (!spot.found)
            return std::nullopt;
        return xPass ? juce::jlimit (spot.region.getX(), spot.region.getRight(), spot.at.x)
                     : juce::jlimit (spot.region.getY(), spot.region.getBottom(), spot.at.y);
    };

    const auto at0 = positionAt (0.0), at1 = positionAt (1.0);
    if (!at0 || !at1 || std::abs (*at0 - *at1) < 1.0f)
        return std::nullopt;
    const auto region =
        handle.plot >= 0 && handle.plot < (int)graph.plots.size() ? graph.plots[(size_t)handle.plot].bounds : box;
    float low = juce::jmin (*at0, *at1), high = juce::jmax (*at0, *at1);
    low = juce::jmax (low, xPass ? region.getX() : region.getY());
    high = juce::jmin (high, xPass ? region.getRight() : region.getBottom());
    if (low > high)
        return std::nullopt;
    target = juce::jlimit (low, high, target);
    (xPass ? handleDragStart.x : handleDragStart.y) = target;

    double fraction = 0.0;
    if (std::abs (target - *at0) <= 0.001f)
        fraction = 0.0;
    else if (std::abs (target - *at1) <= 0.001f)
        fraction = 1.0;
    else
    {
        double a = 0.0, b = 1.0;
        float pa = *at0;
        for (int i = 0; i < 24; ++i)
        {
            const double mid = (a + b) / 2.0;
            const auto pm = positionAt (mid);
            if (!pm)
            {
                fraction = mid;
                break;
            }
            if ((pa - target) * (*pm - target) <= 0.0f)
                b = mid;
            else
                a = mid, pa = *pm;
            fraction = (a + b) / 2.0;
        }
    }
    double value = valueFromFraction (*row, fraction);
    if (!fine)
        for (double detent : xPass ? handle.xDetents : handle.yDetents)
            if (const auto spot = trialSpot (handle, param, detent);
                spot.found && std::abs ((xPass ? spot.at.x : spot.at.y) - target) <= 4.0f)
            {
                value = detent;
                break;
            }
    return value;
}

void TolvenEffectPage::dragHandle (float dx, float dy, bool fine)
{
    const auto* found = handleByKey (dragHandleKey);
    if (found == nullptr)
        return;
    const auto handle = *found;
    const float scale = fine ? 0.1f : 1.0f;
    handleDragStart += juce::Point<float> (dx, dy) * scale;

    if (!handle.relative)
    {
        if (handle.xParam.isNotEmpty() && dx != 0.0f)
        {
            auto value = absoluteHandleValue (handle, handle.xParam, true, handleDragStart.x, fine);
            if (!value && handleXDrag)
                value = dragValue (*handleXDrag, dx, fine);
            if (value)
                pageKnobs->setValue (handle.xParam, *value, false);
        }
        if (handle.yParam.isNotEmpty() && dy != 0.0f)
        {
            auto value = absoluteHandleValue (handle, handle.yParam, false, handleDragStart.y, fine);
            if (!value && handleYDrag)
                value = dragValue (*handleYDrag, -dy, fine);
            if (value)
                pageKnobs->setValue (handle.yParam, *value, false);
        }
        return;
    }

    const bool single = handle.xParam.isEmpty() || handle.yParam.isEmpty();
    auto relative = [&] (const juce::String& param, std::optional<OwnSettingDrag>& drag,
                         const std::vector<double>& detents, double movement)
    {
        if (param.isEmpty() || !drag || movement == 0.0)
            return;
        double value = dragValue (*drag, movement, fine);
        if (!fine)
            for (double detent : detents)
                if (std::abs (fractionFromValue (drag->row, detent) - fractionFromValue (drag->row, value)) <=
                    4.0 / 300.0)
                {
                    value = detent;
                    break;
                }
        pageKnobs->setValue (param, value, false);
    };
    relative (handle.xParam, handleXDrag, handle.xDetents, single ? dx - dy : dx);
    relative (handle.yParam, handleYDrag, handle.yDetents, single ? dx - dy : -dy);
}

std::vector<std::pair<juce::String, juce::Rectangle<float>>> TolvenEffectPage::placedGraphLabels() const
{
    std::vector<std::pair<juce::String, juce::Rectangle<float>>> labels;
    for (const auto& label : placedLabels)
        labels.emplace_back (label.text, label.box);
    return labels;
}

std::optional<juce::Point<float>> TolvenEffectPage::modulationPlayhead (double seconds) const
{
    if (graph.plots.empty() || !isChainPage() || effectiveKind (facts.standIn) != OwnEffectKind::modulation ||
        !std::isfinite (seconds))
        return std::nullopt;
    const auto& plot = graph.plots.front();
    const double length = plot.xAxis.max;
    if (!(length > 0.0) || !std::isfinite (length))
        return std::nullopt;
    const double t = std::fmod (std::max (0.0, seconds), length);
    const auto& m = facts.standIn.modulation;
    return juce::Point<float> (std::round (plotX (plot, t)),
                               plotY (plot, modulationSweepValue (m, modulationGraphCurve (m, t, false))));
}

juce::Rectangle<float> TolvenEffectPage::scrollThumb() const
{
    const float h = (float)getHeight();
    if (contentHeight <= h + 0.5f || h <= 0.0f)
        return {};
    // Never shorter than 16 px, so a long page keeps a thumb to see.
    const float thumb = juce::jmax (16.0f, h * h / contentHeight);
    return {pageWidth() - 7.0f, (h - thumb) * scrollY / (contentHeight - h), 4.0f, thumb};
}

void TolvenEffectPage::handleAsyncUpdate()
{
    pageAccessibility->syncElements();
}

//==============================================================================
// What the parts answer for the page

void TolvenEffectPage::setValue (const juce::String& id, double value, bool gestureEnded)
{
    pageKnobs->setValue (id, value, gestureEnded);
}

void TolvenEffectPage::stepReverbAmount (int direction)
{
    pageKnobs->stepReverbAmount (direction);
}

void TolvenEffectPage::stepRow (const juce::String& id, int steps, bool fine, bool toEnd)
{
    pageKnobs->stepRow (id, steps, fine, toEnd);
}

void TolvenEffectPage::openRow (const juce::String& id)
{
    pageKnobs->openRow (id);
}

juce::String TolvenEffectPage::keyAt (juce::Point<float> point) const
{
    return pageKnobs->keyAt (point);
}

juce::String TolvenEffectPage::mouseHelp (const juce::String& key) const
{
    return pageKnobs->mouseHelp (key);
}

bool TolvenEffectPage::isDragArea (juce::Point<float> point) const
{
    return pageKnobs->isDragArea (point);
}

void TolvenEffectPage::mouseMove (const juce::MouseEvent& event)
{
    pageKnobs->mouseMove (event);
}

void TolvenEffectPage::mouseExit (const juce::MouseEvent& event)
{
    pageKnobs->mouseExit (event);
}

void TolvenEffectPage::mouseDown (const juce::MouseEvent& event)
{
    pageKnobs->mouseDown (event);
}

void TolvenEffectPage::mouseDrag (const juce::MouseEvent& event)
{
    pageKnobs->mouseDrag (event);
}

void TolvenEffectPage::mouseUp (const juce::MouseEvent& event)
{
    pageKnobs->mouseUp (event);
}

void TolvenEffectPage::mouseDoubleClick (const juce::MouseEvent& event)
{
    pageKnobs->mouseDoubleClick (event);
}

void TolvenEffectPage::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    pageKnobs->mouseWheelMove (event, wheel);
}

bool TolvenEffectPage::keyPressed (const juce::KeyPress& key)
{
    return pageKeys->keyPressed (key);
}

void TolvenEffectPage::focusFirst()
{
    pageKeys->focusFirst();
}

void TolvenEffectPage::focusLast()
{
    pageKeys->focusLast();
}

void TolvenEffectPage::clearFocus()
{
    pageKeys->clearFocus();
}

juce::StringArray TolvenEffectPage::controlKeys() const
{
    return pageKeys->controlKeys();
}

juce::String TolvenEffectPage::verticalNeighbour (const juce::String& key, bool down) const
{
    return pageKeys->verticalNeighbour (key, down);
}

juce::String TolvenEffectPage::keyboardHelp (const juce::String& key) const
{
    return pageKeys->keyboardHelp (key);
}

void TolvenEffectPage::paint (juce::Graphics& g)
{
    pagePainter->paint (g);
}

const TolvenEffectPage::Element* TolvenEffectPage::screenReaderElement (const juce::String& key) const
{
    return pageAccessibility->screenReaderElement (key);
}

} // namespace quorlin::tolven::ui
