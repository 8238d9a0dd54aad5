#pragma once

#include "ui/face/TolvenFace.h"
#include "ui/facepieces/SetupWalk.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The open page's bar: back, title, explainer button, count and arrows; how they fit, their
    zones and their painting. Owned by the face; message thread only. */
class TolvenFace::PageHeaderBar
{
public:
    /** What the bar reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        // The face's children, which the bar places under itself.
        TolvenChainList& chainList;
        TolvenEffectPage& effectPage;
        std::function<Metrics()> metrics;
        std::function<float()> contentHeight;
        // The footer's zones, laid out after the page's own.
        std::function<void()> layoutFooter;
    };

    explicit PageHeaderBar (Context c) : face (std::move (c)) {}

    void layoutPage();
    /** The open page's bar: back, title, explainer button, count and arrows. */
    void drawPageHeader (juce::Graphics& g, const juce::String& title);
    PageHeaderFit pageFit() const;
    /** The explainer button after the open effect page's title, when the bar has room; else empty. */
    juce::Rectangle<float> pageTitleMarker() const;
    /** A page that walks through steps one at a time: its footer with the step before, the next
        and one dot a step, in the 54 px the page's list leaves under it. */
    WalkPlan pageWalkPlan() const;
    void drawPageWalk (juce::Graphics& g);
    bool pageWalkShows() const;
    /** The page walk's "Next" is its primary button. */
    bool pageWalkNextPrimary() const noexcept { return pageWalk.nextPrimary; }

private:
    WalkLayout pageWalk;
    Context face;

    JUCE_DECLARE_NON_COPYABLE (PageHeaderBar)
};

} // namespace quorlin::tolven::ui
