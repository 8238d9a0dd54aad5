#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** Where everything stands: the laid-out elements, the folds and the scrolling.
    The page owns it and hands it the view below; message thread. */
class TolvenEffectPage::PageLayout
{
public:
    /** What the layout reads of the page beyond its own state; the hooks are the page's. */
    struct Context : PageView
    {
        juce::Component& motionTarget; // what the re-lay slide repaints
        const std::function<void()>& onFoldToggled;
        std::function<void()> repaint;
        std::function<void (const juce::String&)> sendHint;
        std::function<void()> rebuildGraph;
        std::function<void()> syncElements;
    };

    explicit PageLayout (Context c);

    juce::Rectangle<float> explainerBounds() const;
    /** The open explainer panel's top in the content, for the page's sentence element. */
    static float explainerTop (const LaidElement& sentence);
    juce::Rectangle<float> sentenceBounds() const;
    void scrollBy (float delta);
    void wheelScroll (float delta);
    void scrollIntoView (float top, float height);
    std::pair<float, float> visibleSpan() const;
    juce::Rectangle<float> scrollThumb() const;
    juce::Rectangle<float> actionBounds (const juce::String& key) const;
    juce::Rectangle<float> controlBounds (const juce::String& key) const;
    juce::Rectangle<float> actionControlBounds (const juce::String& key) const;
    juce::Rectangle<float> foldBounds (const juce::String& key) const;
    juce::Rectangle<float> keyBounds (const juce::String& key) const;
    juce::String foldLabel (const juce::String& key) const;
    bool foldOpen (const juce::String& key) const;
    void toggleFold (const juce::String& key, bool animate);
    void layOut();
    /** Lays the page out again, its elements sliding from where they stood. */
    void layOutSliding();
    /** Closes the folds and drops a slide under way: the next layout starts from rest. */
    void closeFolds();
    juce::String actionLabel (const juce::String& key) const;
    juce::String actionButtonText (const juce::String& key) const;
    bool opensMenu (const juce::String& key) const;
    std::array<float, 4> bandColumns() const;
    juce::Rectangle<float> rowHighlight (const LaidElement& element) const;

    /** Back to the top, laid out again. */
    void scrollToTop();

    // What the other parts read.
    const std::vector<LaidElement>& laidOut() const noexcept { return elements; }
    float scrollTop() const noexcept { return scrollY; }
    float laidHeight() const noexcept { return contentHeight; }
    bool barShown() const noexcept { return scrollBarShown; }
    float graphHeight() const noexcept { return graphTaken; }
    float graphNameWidth() const noexcept { return graphNameRoom; }
    bool showsOffBands() const noexcept { return offBandsShown; }
    bool showsMore() const noexcept { return moreShown; }
    /** The layout before the last re-lay, which the slide moves from. */
    const std::map<juce::String, float>& topsBefore() const noexcept { return oldTops; }
    const std::vector<LaidElement>& laidBefore() const noexcept { return oldElements; }
    float scrollTopBefore() const noexcept { return oldScrollY; }
    float relayProgress() const noexcept { return relayTween.value; }

private:
    void slideFrom (const std::vector<LaidElement>& before, float beforeScroll, bool animate);
    Context page;

    bool offBandsShown = false, moreShown = false;
    float graphNameRoom = 0.0f, graphTaken = 0.0f;
    std::vector<LaidElement> elements;
    float contentHeight = 0.0f;
    float scrollY = 0.0f;
    bool scrollBarShown = false;
    TimedCallback scrollBarTimer;
    motion::Tween relayTween;
    std::map<juce::String, float> oldTops;
    std::vector<LaidElement> oldElements;
    float oldScrollY = 0.0f;

    void addActionRow (const juce::String& key, float& y);
    void addSettingRow (int index, float& y);
    void addBandTable (float& y, float& gap);
    void addGraphElement (float& y);

    float graphSideRoom = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (PageLayout)
};

} // namespace quorlin::tolven::ui
