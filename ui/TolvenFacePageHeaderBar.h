#pragma once

#include "ui/TolvenFace.h"
#include "ui/face/SetupWalk.h"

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
    /** A page that walks through steps one at a time: its footer with the step before, the next
        and one dot a step, in the 54 px the page's list leaves under it. */
    WalkPlan pageWalkPlan() const;
    void drawPageWalk (juce::Graphics& g);
    bool pageWalkShows() const;
    WalkLayout pageWalk;

    JUCE_DECLARE_NON_COPYABLE (PageHeaderBar)
};

} // namespace quorlin::tolven::ui
