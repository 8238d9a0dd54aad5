/*
 * Builds the page's six part objects, giving five of them a context of lambdas that capture the
 * page and the painter just the view. A call from one part lands in a lambda here, which follows
 * the page's pointer to the target part at the moment of the call. The parts can therefore be made
 * before their partners exist, but no hook may run until the part it names has been made. Hints
 * from the knobs and from the keys both go out through sendHint(), and the flag hintOfHover
 * records which of the two sent last.
 */
#include "ui/effectpage/TolvenEffectPage.h"

#include "ui/effectpage/PageAccessibility.h"
#include "ui/effectpage/PageGraph.h"
#include "ui/effectpage/PageKeys.h"
#include "ui/effectpage/PageKnobs.h"
#include "ui/effectpage/PageLayout.h"
#include "ui/effectpage/PagePainter.h"

// Each part is made with the page's view and the hooks it calls: the parts never reach one
// another, and every change of another part's state goes through the page here.
namespace quorlin::tolven::ui
{

auto TolvenEffectPage::makeLayout() -> std::unique_ptr<PageLayout>
{
    // The context is filled by position, so the order here has to match the order of its fields.
    // The last two hooks both take and return nothing, so a swap could get past the compiler and
    // show up only as a graph that isn't rebuilt after a layout.
    return std::make_unique<PageLayout> (PageLayout::Context{
        view, *this, onFoldToggled, [this] { repaint(); }, [this] (const juce::String& text) { sendHint (text); },
        [this] { pageGraph->rebuildGraph(); }, [this] { pageAccessibility->syncElements(); }});
}

// The graph can ask for a repaint of the whole page or of one area. It sets no value itself: a
// change goes to the knobs' setValue() with its `ended` flag unchanged, the same entry that the
// keys and the accessibility elements use.
auto TolvenEffectPage::makeGraph() -> std::unique_ptr<PageGraph>
{
    return std::make_unique<PageGraph> (PageGraph::Context{
        view, [this] { repaint(); }, [this] (juce::Rectangle<int> area) { repaint (area); },
        [this] (const juce::String& id, double value, bool ended) { pageKnobs->setValue (id, value, ended); }});
}

// The timer and the mouse cursor belong to the page, so the knobs reach them through hooks.
// Another part that started or stopped that timer would change the knobs' timing too.
auto TolvenEffectPage::makeKnobs() -> std::unique_ptr<PageKnobs>
{
    return std::make_unique<PageKnobs> (PageKnobs::Context{
        view,
        *this,
        onValueChanged,
        onTypeValue,
        onFollow,
        onActionMenu,
        [this] { repaint(); },
        [this] (const juce::String& text)
        {
            // The flag is set before the text goes out and is read by the test in the next hook.
            // That test is true only while the last hint came from here, the text differs from the
            // one shown and holdsTip() agrees. After a hint from the keys it is false whatever the
            // text, so a resting pointer doesn't overwrite the keys' tip.
            hintOfHover = true;
            sendHint (text);
        },
        [this] (const juce::String& text) { return hintOfHover && text != shownHint && holdsTip(); },
        [this] (const juce::MouseCursor& cursor) { setMouseCursor (cursor); },
        [this] (int ms) { startTimer (ms); },
        [this] { stopTimer(); },
        [this] (const juce::String& id, double value) { return changeOwnParameter (id, value); },
        [this] (int amount) { builtInReverb = amount; },
        [this] { toggleExplainer(); },
        [this] { pageLayout->layOut(); },
        [this] (const juce::String& key, bool animate) { pageLayout->toggleFold (key, animate); },
        [this] (float delta) { pageLayout->scrollBy (delta); },
        [this] (float delta) { pageLayout->wheelScroll (delta); },
        [this] (const juce::String& key) { pageKeys->runAction (key); },
        [this] { pageKeys->clearFocus(); },
        [this] { pageAccessibility->syncElements(); },
        [this] (const juce::String& id) { pageGraph->settingChanged (id); },
        [this] { pageGraph->rebuildGraph(); },
        [this] { pageGraph->forgetTrialSpots(); },
        [this] (const juce::String& handleKey) { pageGraph->resetHandle (handleKey); },
        [this] (int point) { pageGraph->resetEqPoint (point); },
        [this] (juce::Point<float> point) { pageGraph->addEqBandAt (point); },
        [this] (const GraphHandle& handle, const OwnSetting* xRow, const OwnSetting* yRow)
        { pageGraph->beginHandleDrag (handle, xRow, yRow); },
        [this] (int point) { pageGraph->beginPointDrag (point); },
        [this] (juce::Point<float> delta, bool shift, bool alt) { pageGraph->dragBy (delta, shift, alt); },
        [this] { pageGraph->clearHandleDrag(); },
        [this] { return pageGraph->releaseTimeLength(); }});
}

// A key changes nothing here directly: values and rows go to the knobs, equaliser points and
// handles to the graph, folds and scrolling to the layout.
auto TolvenEffectPage::makeKeys() -> std::unique_ptr<PageKeys>
{
    return std::make_unique<PageKeys> (PageKeys::Context{
        view,
        onOpenWindow,
        onDawAction,
        onReplace,
        onRemove,
        onFollow,
        onActionMenu,
        [this] { repaint(); },
        [this] (const juce::String& text)
        {
            // The mirror of the knobs' hook: clearing the flag makes the keys the owner of the
            // tip, so their test below can pass and the knobs' test can't.
            hintOfHover = false;
            sendHint (text);
        },
        [this] (const juce::String& text) { return !hintOfHover && text != shownHint && holdsTip(); },
        [this] { toggleExplainer(); },
        [this] (const juce::String& key, bool animate) { pageLayout->toggleFold (key, animate); },
        [this] (float delta) { pageLayout->scrollBy (delta); },
        [this] (const juce::String& id, double value, bool ended) { pageKnobs->setValue (id, value, ended); },
        [this] (const juce::String& id, int steps, bool fine, bool toEnd)
        { pageKnobs->stepRow (id, steps, fine, toEnd); },
        [this] (const juce::String& id) { pageKnobs->openRow (id); },
        [this] (int direction) { pageKnobs->stepReverbAmount (direction); },
        [this] (int point, int across, int up, bool fine) { pageGraph->stepEqPoint (point, across, up, fine); },
        [this] (const juce::String& handleKey) { pageGraph->resetHandle (handleKey); },
        [this] (int point) { pageGraph->resetEqPoint (point); },
        [this] { pageAccessibility->askScreenReaderFocus(); }});
}

// With no hooks in its hands, the painter has no way from here to change another part while the
// page is painting.
auto TolvenEffectPage::makePainter() -> std::unique_ptr<PagePainter>
{
    return std::make_unique<PagePainter> (view);
}

auto TolvenEffectPage::makeAccessibility() -> std::unique_ptr<PageAccessibility>
{
    // The elements are children of the page, so they are added and removed through it. Requests
    // made with triggerAsyncUpdate() before the message loop comes round end in one callback, and
    // cancelPendingUpdate() drops one that hasn't run yet.
    return std::make_unique<PageAccessibility> (PageAccessibility::Context{
        view, [this] (Element& element) { addAndMakeVisible (element); },
        [this] (Element* element) { removeChildComponent (element); }, [this] { triggerAsyncUpdate(); },
        [this] { cancelPendingUpdate(); }, onFollow, [this] { toggleExplainer(); },
        [this] (const juce::String& key) { pageKeys->runAction (key); },
        [this] (int point) { pageGraph->resetEqPoint (point); },
        [this] (const juce::String& handleKey) { pageGraph->resetHandle (handleKey); },
        [this] (const juce::String& id) { pageKnobs->openRow (id); },
        [this] (const juce::String& key, bool animate) { pageLayout->toggleFold (key, animate); },
        [this] (int direction) { pageKnobs->stepReverbAmount (direction); },
        [this] (const juce::String& id, double value, bool ended) { pageKnobs->setValue (id, value, ended); },
        [this] (float top, float height) { pageLayout->scrollIntoView (top, height); }});
}

} // namespace quorlin::tolven::ui
