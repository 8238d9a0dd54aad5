#pragma once

#include "ui/TolvenFace.h"

namespace quorlin::tolven::ui
{

/** The open page's bar: back, title, explainer button, count and arrows; how they fit, their
    zones and their painting. Owned by the face; message thread only. */
class TolvenFace::PageHeaderBar
{
public:
    explicit PageHeaderBar (TolvenFace& owner) : face (owner) {}

    TolvenFace& face;

    void layoutPage();
    /** The open page's bar: back, title, explainer button, count and arrows. */
    void drawPageHeader (juce::Graphics& g, const juce::String& title);
    PageHeaderFit pageFit() const;
    /** The explainer button after the open effect page's title, when the bar has room; else empty. */
    juce::Rectangle<float> pageExplainerIcon() const;

    JUCE_DECLARE_NON_COPYABLE (PageHeaderBar)
};

} // namespace quorlin::tolven::ui
