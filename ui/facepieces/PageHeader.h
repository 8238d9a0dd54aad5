#pragma once

#include "ui/facepieces/FaceZones.h"

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

// Where the parts of an open page's 48 px bar stand (y 50 to 98): the back button, the title,
// the page count between its arrows and the explainer button after the title. Pure geometry,
// shared by the zone layout and the drawing. Message thread.

/** "‹ Back" in its box at (text left, 59), its width + 24 wide, 30 high. */
juce::Rectangle<float> backButtonArea (const FaceMetrics& m);

/** What fits in the bar beside the title. */
struct PageHeaderFit
{
    bool explainerFits = false;   // the explainer button stands after the title
    bool explainerOnPage = false; // wanted but no room: the page shows its explainer itself
    bool countShows = false;      // "<n> of <m>" between the arrows
};

PageHeaderFit pageHeaderFit (const FaceMetrics& m, const juce::String& title, int pageIndex, int pageCount,
                             bool explainerWanted);

/** The arrows and the count; all empty without a page count. */
struct PageNavLayout
{
    juce::Rectangle<float> previous, next, count;
    juce::String countText;
};

PageNavLayout pageNavLayout (const FaceMetrics& m, int pageIndex, int pageCount, bool countShows);

/** The title's box: centred between the text edges (24 more for an explainer) when that fits
    between 12 right of the back button and `rightLimit`, else from there; cut to the room. */
juce::Rectangle<float> pageTitleArea (const FaceMetrics& m, const juce::String& title, float rightLimit,
                                      bool explainer);

/** The 16 x 16 explainer button 8 right of the title's end, at most 16 left of the limit, y 66. */
juce::Rectangle<float> pageExplainerArea (juce::Rectangle<float> titleArea, const juce::String& title,
                                          float rightLimit);

/** The title as it is drawn: cut in the middle at words to the area's width. */
juce::String fittedPageTitle (const juce::String& title, float width);

/** The right end of the title's room: 12 left of the previous arrow when there are arrows. */
float pageTitleLimit (const FaceMetrics& m, const PageNavLayout& nav);

} // namespace quorlin::tolven::ui
