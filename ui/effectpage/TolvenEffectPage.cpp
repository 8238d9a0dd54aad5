/*
 * Keeps the state of one effect's page and hands the work on it to six parts for layout, graph,
 * knobs, keys, painting and accessibility. The parts read the state through one view of
 * references, so a change made here reaches them without being passed on. A show call ends a
 * gesture still under way, swaps the content, lays out, and then settles focus, animation, hover
 * and repaint. Ending a gesture can call the owner, who may show other content at once, so the
 * show calls are counted and an overtaken one gives up. The remaining calls, such as those for
 * mouse, keys and geometry, go straight to the part that answers them.
 */
#include "ui/effectpage/TolvenEffectPage.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageAccessibility.h"
#include "ui/effectpage/PageGraph.h"
#include "ui/effectpage/PageKeys.h"
#include "ui/effectpage/PageKnobs.h"
#include "ui/effectpage/PageLayout.h"
#include "ui/effectpage/PagePainter.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"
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

// The list can lag behind what the page shows: it is brought up to date in handleAsyncUpdate,
// after the current message has been handled.
const std::vector<std::unique_ptr<TolvenEffectPage::Element>>& TolvenEffectPage::screenReaderElements() const noexcept
{
    return pageAccessibility->elements();
}

// Focus here is a key that pageKeys holds, not JUCE's keyboard focus, which the constructor turns
// down for the page. An empty key means that no control has it.
bool TolvenEffectPage::hasZoneFocus() const noexcept
{
    return pageKeys->focused().isNotEmpty();
}

juce::String TolvenEffectPage::focusedKey() const
{
    return pageKeys->focused();
}

float TolvenEffectPage::scrollOffset() const noexcept
{
    return pageLayout->scrollTop();
}

float TolvenEffectPage::laidContentHeight() const noexcept
{
    return pageLayout->laidHeight();
}

bool TolvenEffectPage::scrollIndicatorShown() const noexcept
{
    return pageLayout->barShown();
}

bool TolvenEffectPage::isAnimating() const noexcept
{
    return pageGraph->animating();
}

const std::vector<LaidElement>& TolvenEffectPage::laidElements() const noexcept
{
    return pageLayout->laidOut();
}

const EffectGraph& TolvenEffectPage::shownGraph() const noexcept
{
    return pageGraph->shownGraph();
}

// The view binds references to members declared before it, so they exist when it is built and it
// sees each later change. The parts don't exist yet at that moment; the lambdas look up their
// pointers on each call instead of binding them here.
TolvenEffectPage::TolvenEffectPage()
    : colours (paletteFor (themeAppearance())), view{facts,
                                                     identity,
                                                     builtInReverb,
                                                     plays,
                                                     replace,
                                                     removeShown,
                                                     showsSentence,
                                                     roomForHeader,
                                                     explainerOpen,
                                                     shownContent,
                                                     colours,
                                                     fontSource,
                                                     *this,
                                                     [this]() -> const PageLayout& { return *pageLayout; },
                                                     [this]() -> const PageGraph& { return *pageGraph; },
                                                     [this]() -> const PageKnobs& { return *pageKnobs; },
                                                     [this]() -> const PageKeys& { return *pageKeys; }}
{
    pageLayout = makeLayout();
    pageGraph = makeGraph();
    pageKnobs = makeKnobs();
    pageKeys = makeKeys();
    pagePainter = makePainter();
    pageAccessibility = makeAccessibility();
    setOpaque (false);
    setWantsKeyboardFocus (false);
    // The first layout waits until all six parts exist, because a part reached through the view is
    // dereferenced without a null test.
    pageLayout->layOut();
}

// Members are destroyed before the Timer and AsyncUpdater bases, and both callbacks use parts. So
// the timer, the animation and the posted update are stopped first, and the screen reader's
// elements are removed while the page and its parts are still whole.
TolvenEffectPage::~TolvenEffectPage()
{
    stopTimer();
    pageGraph->stopAnimation();
    cancelPendingUpdate();
    pageAccessibility->removeAll();
}

// Rows are told apart by index and folds and actions by key, so the setting row at index 3 is
// "setting:3". The other types carry nothing to tell two of them apart: two graphs would share one
// name. An unknown type gives an empty name.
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

// Text measured with the old fonts no longer fits, so the page is laid out again before it is
// repainted. An empty source brings the theme's fonts back, as PageView::font tests for one on
// each call.
void TolvenEffectPage::setFontSource (FontSource source)
{
    fontSource = std::move (source);
    pageLayout->layOut();
    repaint();
}

juce::Font TolvenEffectPage::PageView::font (float size, int weight) const
{
    if (fontSource)
        return fontSource (size, weight);
    return themeFontByWeight (size, weight, 0.0f);
}

float TolvenEffectPage::PageView::widthOf (const juce::String& text, float size, int weight) const
{
    return textWidth (font (size, weight), text);
}

// A page that has no bounds yet is 0 wide, as it is during the constructor's layout; the default
// width keeps text from being measured against nothing.
float TolvenEffectPage::PageView::pageWidth() const
{
    return component.getWidth() > 0 ? (float)component.getWidth() : defaultWidth;
}

bool TolvenEffectPage::PageView::isChainPage() const
{
    return !identity && !builtInReverb;
}

bool TolvenEffectPage::PageView::isEqPage() const
{
    return isChainPage() && effectiveKind (facts.standIn) == OwnEffectKind::eq;
}

bool TolvenEffectPage::PageView::isThreeBand() const
{
    return facts.standIn.eq.eq3;
}

bool TolvenEffectPage::PageView::sentenceFolded() const
{
    return showsSentence || facts.explainTip;
}

bool TolvenEffectPage::PageView::hasResponseGraph() const
{
    return isChainPage() && graphKindOf (facts.standIn);
}

juce::String TolvenEffectPage::PageView::explainerText() const
{
    if (identity)
        return {};
    if (builtInReverb)
        return reverbSentence;
    return effectExplainer (facts);
}

// Two conditions must hold: the page's flag or the facts' tip asks for a folded sentence, and
// there is text for it. An identity page has no text, so it has no explanation even with the flag
// set.
bool TolvenEffectPage::PageView::hasExplanation() const
{
    return sentenceFolded() && explainerText().isNotEmpty();
}

bool TolvenEffectPage::hasResponseGraph() const
{
    return view.hasResponseGraph();
}

juce::String TolvenEffectPage::explainerText() const
{
    return view.explainerText();
}

bool TolvenEffectPage::hasExplanation() const
{
    return view.hasExplanation();
}

// Changes the page's copy only; layout, repaint and the report to the owner are left to the
// caller. A refused id leaves the facts as they were.
bool TolvenEffectPage::changeOwnParameter (const juce::String& id, double value)
{
    if (!facts.standIn.setOwnParameter (id, value))
        return false;
    facts.settings = ownSettingsOf (facts.standIn);
    return true;
}

// Without a shownTip callback the page counts as holding the tip whenever it is visible. With one,
// the texts are compared, so before the first hint an empty tip line also counts as the page's
// own.
bool TolvenEffectPage::holdsTip() const
{
    // The face's own zones may have taken the tip line since: the pointer on a header button
    // while the keys stay on the page.
    return isVisible() && (!shownTip || shownTip() == shownHint);
}

void TolvenEffectPage::sendHint (const juce::String& text)
{
    // Stored before the callback runs, so a holdsTip asked from inside it compares with the new
    // text.
    shownHint = text;
    if (onHint)
        onHint (text);
}

//==============================================================================
// Showing content

void TolvenEffectPage::endPendingGesture()
{
    pageKnobs->endPendingGesture();
}

bool TolvenEffectPage::resetInteraction()
{
    // A gesture already played with its end unreported would never be kept: end it first.
    const auto call = shows;
    // Reporting the end can make the owner call a show method before this returns. If shows was 5
    // and is now 6, newer content is in place, and clearing its state below would damage it.
    endPendingGesture();
    if (shows != call)
        return false;
    // Tells a part that is still inside a call out of the page that the content it was working on
    // has gone.
    ++shownContent;
    pageKnobs->dropGesture();
    pageGraph->dropHandleDrag();
    stopTimer();
    // A key built by showEffect contains separators and so is never empty. Clearing this one makes
    // the next showEffect count as another page, even for the same effect.
    pageKey.clear();
    pageLayout->closeFolds();
    explainerOpen = false;
    return true;
}

// The shared end of the three show methods, run once the new content is in place. Layout comes
// first, so that what follows works with the new positions and not with those of the old content.
void TolvenEffectPage::commonShowTail (bool samePage)
{
    pageLayout->layOut();
    // Read before dropGoneFocus can clear it, so that refreshFocusHint learns which key had the
    // focus before this show.
    const auto focusedBefore = pageKeys->focused();
    pageKeys->dropGoneFocus (samePage);
    pageGraph->updateAnimation();
    pageKnobs->refreshHover();
    pageKeys->refreshFocusHint (focusedBefore);
    repaint();
}

void TolvenEffectPage::showEffect (const EffectPageFacts& newFacts)
{
    // Must be read before the resets further down, which empty both.
    const bool droppedOther = identity.has_value() || builtInReverb.has_value();
    // Four names stand for the effect. New facts that differ only in their settings give the same
    // key, so open folds and a pressed button survive them; a change to one of the names makes it
    // another page.
    const auto key = newFacts.deviceName + "|" + newFacts.ownName + "|" + newFacts.placeName + "|" + newFacts.dawName;
    const bool otherPage = key != pageKey || droppedOther;
    // Counted before a gesture is ended, so that a show made by the owner in answer gets a higher
    // number. If this call is 7 and such a show makes it 8, the tests below fail and these older
    // facts aren't put over the newer ones.
    const auto call = ++shows;

    // A gesture on the content going away ends on it, reported, before the new content comes in.
    if (otherPage)
        endPendingGesture();
    else
    {
        // The owner's answer to the wheel's end may bring newer content than these settings,
        // where the drag's rows are still there.
        pageKnobs->endWheelOfGoneRow (newFacts.settings);
        if (shows == call)
            pageKnobs->endDragOfGoneRow (newFacts.settings);
    }
    if (shows != call)
        return; // the owner's answer to that end showed newer content
    if (otherPage)
    {
        ++shownContent;
        // A button pressed on the effect going away must not act on the new one's button under it.
        pageKnobs->dropPress();
    }

    identity.reset();
    builtInReverb.reset();
    facts = newFacts;
    pageGraph->forgetTrialSpots(); // the settings they were tried on are gone
    // Place 0 turns plays on and other places turn it off. A show sets this afresh, so a caller
    // who wants something else has to call setShowsPlays after it.
    plays = (facts.place == 0);

    if (otherPage)
    {
        pageKey = key;
        pageLayout->closeFolds();
    }
    commonShowTail (!otherPage);
}

// A new title counts as new content and resets the interaction; the same title with other texts
// only refreshes the page. The old identity and facts stay until the gesture's end has been
// reported, so that the end still belongs to them.
void TolvenEffectPage::showIdentity (const PageIdentity& newIdentity)
{
    ++shows;
    if (!identity || identity->title != newIdentity.title)
        if (!resetInteraction())
            return;
    builtInReverb.reset();
    identity = newIdentity;
    facts = defaultFacts();
    pageGraph->forgetTrialSpots();
    facts.deviceName = newIdentity.title;
    facts.dawName = newIdentity.dawName;
    plays = false;
    commonShowTail (false);
}

// The amount is held within 0 to 100, so 140 becomes 100 and -5 becomes 0. When the reverb is
// already shown, a new amount leaves a drag under way alone, so the owner can send amounts back
// while the user is still turning the control.
void TolvenEffectPage::showBuiltInReverb (int amount)
{
    ++shows;
    // Tests whether the reverb is shown, not its amount: a reverb at 0 still counts as shown.
    if (!builtInReverb)
        if (!resetInteraction())
            return;
    identity.reset();
    builtInReverb = juce::jlimit (0, 100, amount);
    facts = defaultFacts();
    pageGraph->forgetTrialSpots();
    facts.deviceName = "Built-in reverb";
    plays = false;
    commonShowTail (false);
}

// Takes one of the page's own flags by reference and writes it in place, where the view reads it.
// An unchanged value costs no layout. Hover is looked up again because controls may have moved
// under a pointer that stayed still.
void TolvenEffectPage::setFlag (bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    pageLayout->layOut();
    pageKnobs->refreshHover();
    repaint();
}

// In this setter and the next three, the parameter hides the member of the same name that counts
// show calls.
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

// Writes the same flag as setRoomForHeader, so the later call of either decides, and
// explainerInside reads that flag back.
void TolvenEffectPage::showExplainerInside (bool inside)
{
    setRoomForHeader (inside);
}

// Only stores the value, as setInFace does; neither lays out nor repaints, unlike the setters that
// go through setFlag.
void TolvenEffectPage::setSecondView (bool secondView)
{
    second = secondView;
}

void TolvenEffectPage::setInFace (bool inFace)
{
    faceChild = inFace;
}

// The content stays, but the next showEffect counts as another page because the page key is
// cleared. If ending the gesture brought newer content, that content keeps its state and is only
// scrolled to the top.
void TolvenEffectPage::reset()
{
    resetInteraction();
    pageLayout->scrollToTop();
    repaint();
}

void TolvenEffectPage::setColours (const ChainListColours& newColours)
{
    colours = newColours;
    repaint();
}

//==============================================================================
// The explainer

void TolvenEffectPage::toggleExplainer()
{
    if (!hasExplanation())
        return;
    explainerOpen = !explainerOpen;
    // The slide moves controls away from under the pointer, so the hovered key is dropped before
    // it starts.
    pageKnobs->setHoverKey ({});
    pageLayout->layOutSliding();
    repaint();
    // Called last, so an owner who asks explanationOpen from inside the callback gets the new
    // state.
    if (onExplainerToggled)
        onExplainerToggled();
}

// The flag is read again because toggleExplainer does nothing when the page has no explanation any
// more, for example after setShowsSentence (false). The answer is then false and the explainer is
// still marked open.
bool TolvenEffectPage::closeExplainer()
{
    if (!explainerOpen)
        return false;
    toggleExplainer();
    return !explainerOpen;
}

// Sets the flag itself instead of toggling, so it works even when the page no longer has an
// explanation. The layout changes at once, without the slide.
void TolvenEffectPage::dropExplainer()
{
    if (!explainerOpen)
        return;
    explainerOpen = false;
    pageLayout->layOut();
    repaint();
}

// Expects the numbers in ascending order without repeats; runs are found only between neighbours.
// For 1, 2, 5, 6, 7, 8 the first run is 1 to 2 and the second 5 to 8, which gives the items "1",
// "2" and "5 to 8".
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
        // A range needs three bands or more. With two, j - i is 1 and both are listed singly, so
        // the text says "1 and 2" and not "1 to 2".
        if (j - i >= 2)
            items.add (juce::String (bands[i]) + " to " + juce::String (bands[j]));
        else
            for (size_t k = i; k <= j; ++k)
                items.add (juce::String (bands[k]));
        // j is the last band of the run and never less than i, so each round moves on by at least
        // one and the loop ends.
        i = j + 1;
    }
    juce::String list;
    for (int i = 0; i < items.size(); ++i)
    {
        // The last item gets " and ", those between get a comma. A single range such as "2 to 4"
        // takes no joiner and reads "Bands 2 to 4 are off".
        if (i > 0)
            list << (i == items.size() - 1 ? " and " : ", ");
        list << items[i];
    }
    return "Bands " + list + " are off";
}

// JUCE calls this when the page's own visible flag changes; being moved to another parent arrives
// in parentHierarchyChanged. Both can put the page on or off screen, so both let the graph decide
// again whether to animate.
void TolvenEffectPage::visibilityChanged()
{
    pageGraph->updateAnimation();
}

void TolvenEffectPage::parentHierarchyChanged()
{
    pageGraph->updateAnimation();
}

bool TolvenEffectPage::hitTest (int x, int y)
{
    // Adds the page's position in its parent and half a pixel, to ask about the pixel's centre:
    // with the page at 20, 40, the local point 3, 5 becomes 23.5, 45.5. These are the face's
    // coordinates only while the face is the direct parent.
    const auto atFace = juce::Point<float> ((float)x + (float)getX() + 0.5f, (float)y + (float)getY() + 0.5f);
    if (faceClaimsPoint && faceClaimsPoint (atFace))
        return false;
    return juce::Component::hitTest (x, y);
}

void TolvenEffectPage::resized()
{
    pageLayout->layOut();
}

// A wheel sends no release as a mouse button does, so a timer decides when its gesture is over.
// resetInteraction stops the timer, so a late tick can't reach the content that follows.
void TolvenEffectPage::timerCallback()
{
    pageKnobs->endWheelGesture();
    repaint();
}

// AsyncUpdater merges requests made before the message loop gets here, so several changes in a row
// cost one sync of the elements.
void TolvenEffectPage::handleAsyncUpdate()
{
    pageAccessibility->syncElements();
}

//==============================================================================
// What the parts answer for the page

juce::Rectangle<float> TolvenEffectPage::explainerBounds() const
{
    return pageLayout->explainerBounds();
}

juce::Rectangle<float> TolvenEffectPage::sentenceBounds() const
{
    return pageLayout->sentenceBounds();
}

void TolvenEffectPage::scrollBy (float delta)
{
    pageLayout->scrollBy (delta);
}

void TolvenEffectPage::wheelScroll (float delta)
{
    pageLayout->wheelScroll (delta);
}

void TolvenEffectPage::scrollIntoView (float top, float height)
{
    pageLayout->scrollIntoView (top, height);
}

std::pair<float, float> TolvenEffectPage::visibleSpan() const
{
    return pageLayout->visibleSpan();
}

juce::Rectangle<float> TolvenEffectPage::scrollThumb() const
{
    return pageLayout->scrollThumb();
}

juce::Rectangle<float> TolvenEffectPage::actionBounds (const juce::String& key) const
{
    return pageLayout->actionBounds (key);
}

juce::Rectangle<float> TolvenEffectPage::controlBounds (const juce::String& key) const
{
    return pageLayout->controlBounds (key);
}

juce::Rectangle<float> TolvenEffectPage::actionControlBounds (const juce::String& key) const
{
    return pageLayout->actionControlBounds (key);
}

juce::Rectangle<float> TolvenEffectPage::foldBounds (const juce::String& key) const
{
    return pageLayout->foldBounds (key);
}

juce::Rectangle<float> TolvenEffectPage::keyBounds (const juce::String& key) const
{
    return pageLayout->keyBounds (key);
}

juce::String TolvenEffectPage::foldLabel (const juce::String& key) const
{
    return pageLayout->foldLabel (key);
}

// Open folds are kept by pageLayout. They survive new facts for the same effect and are closed
// when another page is shown or the interaction is reset.
bool TolvenEffectPage::foldOpen (const juce::String& key) const
{
    return pageLayout->foldOpen (key);
}

void TolvenEffectPage::toggleFold (const juce::String& key, bool animate)
{
    pageLayout->toggleFold (key, animate);
}

void TolvenEffectPage::updateAnimation()
{
    pageGraph->updateAnimation();
}

std::optional<juce::Point<float>> TolvenEffectPage::modulationPlayhead (double seconds) const
{
    return pageGraph->modulationPlayhead (seconds);
}

juce::Rectangle<int> TolvenEffectPage::playheadArea (double seconds) const
{
    return pageGraph->playheadArea (seconds);
}

std::vector<std::pair<juce::String, juce::Rectangle<float>>> TolvenEffectPage::placedGraphLabels() const
{
    return pageGraph->placedGraphLabels();
}

juce::Rectangle<float> TolvenEffectPage::graphFrame() const
{
    return pageGraph->graphFrame();
}

juce::Rectangle<float> TolvenEffectPage::graphBounds() const
{
    return pageGraph->graphBounds();
}

float TolvenEffectPage::xForFrequency (double hz) const
{
    return pageGraph->xForFrequency (hz);
}

double TolvenEffectPage::frequencyForX (float x) const
{
    return pageGraph->frequencyForX (x);
}

float TolvenEffectPage::yForGain (double gain) const
{
    return pageGraph->yForGain (gain);
}

std::vector<EqPoint> TolvenEffectPage::eqPoints() const
{
    return pageGraph->eqPoints();
}

juce::Point<float> TolvenEffectPage::handlePosition (const juce::String& handleKey) const
{
    return pageGraph->handlePosition (handleKey);
}

ValueReadout TolvenEffectPage::valueReadout() const
{
    return pageGraph->valueReadout();
}

juce::String TolvenEffectPage::eqParamId (int point, const juce::String& what) const
{
    return pageGraph->eqParamId (point, what);
}

void TolvenEffectPage::resetEqPoint (int point)
{
    pageGraph->resetEqPoint (point);
}

void TolvenEffectPage::resetHandle (const juce::String& handleKey)
{
    pageGraph->resetHandle (handleKey);
}

void TolvenEffectPage::addEqBandAt (juce::Point<float> point)
{
    pageGraph->addEqBandAt (point);
}

void TolvenEffectPage::dragEqPoint (int point, double dx, double dy, bool fine, bool qOnly)
{
    pageGraph->dragEqPoint (point, dx, dy, fine, qOnly);
}

void TolvenEffectPage::stepEqPoint (int point, int across, int up, bool fine)
{
    pageGraph->stepEqPoint (point, across, up, fine);
}

juce::StringArray TolvenEffectPage::paramsOfKey (const juce::String& key) const
{
    return pageGraph->paramsOfKey (key);
}

juce::String TolvenEffectPage::activeGraphKey() const
{
    return pageGraph->activeGraphKey();
}

void TolvenEffectPage::setKeepsTrialSpots (bool keeps)
{
    pageGraph->setKeepsTrialSpots (keeps);
}

// A value with gestureEnded false is one step of a gesture that goes on. endPendingGesture closes
// such a gesture if the content changes before its last value arrives.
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

// This and the other mouse handlers pass their events to pageKnobs, the part that
// endPendingGesture also asks, so both work on the same gesture.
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

// True means the key was used; on false, JUCE offers it to the parent component.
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

// On a page with nothing to animate, updateAnimation runs at each paint, so work added to it is
// paid for here too.
void TolvenEffectPage::paint (juce::Graphics& g)
{
    // A window given back after it was minimised starts the stopped animation again here.
    if (!pageGraph->animating())
        pageGraph->updateAnimation();
    pagePainter->paint (g);
}

// JUCE calls this after the child components have been painted, so what is drawn here lies above
// them.
void TolvenEffectPage::paintOverChildren (juce::Graphics& g)
{
    pagePainter->paintOver (g);
}

// The element stays owned by pageAccessibility. Look it up again after a sync instead of keeping
// the pointer, since syncing can change the elements.
const TolvenEffectPage::Element* TolvenEffectPage::screenReaderElement (const juce::String& key) const
{
    return pageAccessibility->screenReaderElement (key);
}

} // namespace quorlin::tolven::ui
