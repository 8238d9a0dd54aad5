#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** Where everything stands: the laid-out elements, the folds and the scrolling.
    The page owns it and it sees the page; message thread. */
class TolvenEffectPage::PageLayout
{
    TolvenEffectPage& page;

public:
    explicit PageLayout (TolvenEffectPage& owner);

    juce::Rectangle<float> explainerBounds() const;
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
    /** Closes the folds and drops a slide under way: the next layout starts from rest. */
    void closeFolds();
    juce::String actionLabel (const juce::String& key) const;
    juce::String actionButtonText (const juce::String& key) const;
    bool opensMenu (const juce::String& key) const;
    std::array<float, 4> bandColumns() const;
    juce::Rectangle<float> rowHighlight (const LaidElement& element) const;

    // Read and set by the other parts of the page.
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

private:
    void addActionRow (const juce::String& key, float& y);
    void addSettingRow (int index, float& y);
    void addBandTable (float& y, float& gap);
    void addGraphElement (float& y);

    float graphSideRoom = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (PageLayout)
};

} // namespace quorlin::tolven::ui
