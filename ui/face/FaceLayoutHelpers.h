#pragma once

#include "ui/face/Glyph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace quorlin::tolven::ui
{

/** The face's small placing rules with their fixed pixel values, called from its layout, zone
    and paint code. Logical pixels; message thread. */

/** A centre turned into a whole-pixel start, held within [low, max (high - size, low)]. */
float clampCentre (float centre, float size, float low, float high);

/** The area cut from its top into strips of at most `step` high. */
std::vector<juce::Rectangle<float>> stripRects (juce::Rectangle<float> area, float step);

/** Whether the component shows and overlaps the area, both with a positive size. */
bool hitsVisible (juce::Rectangle<float> area, const juce::Component& component);

/** A band moved out of any row it would cut: the smallest candidate at or below `top` and the
    largest at or above `bottom` that lie inside no span (more than 2 px from both its ends).
    Candidates are the band's own edges and the spans' ends. Unchanged when nothing fits. */
std::pair<float, float> cleanCutBand (float top, float bottom, const std::vector<std::pair<float, float>>& spans);

/** How many of the two values lie inside any span. */
int pointsInSpans (float first, float second, const std::vector<std::pair<float, float>>& spans);

/** A header title's rectangle: centred between the header's two reference x values when that
    fits between minLeft and maxRight, else from minLeft, cut to the room; 48 high. */
juce::Rectangle<float> titleAreaFor (float textWidth, float referenceLeft, float referenceRight, float headerTop,
                                     float minLeft, float maxRight, bool withButton);

/** The look buttons "Dark", "Light" and "Custom" in one row ending 1 px left of `right`. */
juce::Rectangle<float> lookButtonArea (int index, float centreY, float right, const juce::Font& bodySemibold);

/** Five accent swatches 30 px apart, the last ending at `right`. */
juce::Rectangle<float> accentSwatchArea (int index, float centreY, float right);

/** The 20 px hint line, 8 px above the tip when it shows, else 8 px above the page's bottom. */
juce::Rectangle<float> hintLineAreaFor (float pageBottom, bool tipShows, float tipHeight, bool wide);

/** The height of the face's own tip: 20 px a line, at least 30; 0 without text. */
float tipHeightFor (int lines);

/** A crisp horizontal bar one logical pixel thick. */
void drawHairline (juce::Graphics& g, juce::Colour colour, float x, float y, float length);

/** The resize grip: three 2 x 2 squares in the bottom-right corner of the mode's window size. */
void drawResizeGripAt (juce::Graphics& g, float width, float height, juce::Colour colour);

/** A path drawn as a glyph: box (position, size x size), `area` its area, one stroke. */
void drawPathGlyph (juce::Graphics& g, const juce::Path& path, float strokeWidth, juce::Point<float> position,
                    juce::Rectangle<float> area, float size);

/** A bar in device pixels centred in a column, converted back through the pixel grid. */
void drawFocusBar (juce::Graphics& g, float columnStart, float columnWidth, float barWidth, float y, float thickness,
                   float yOffset);

/** A transparency layer for the scope, only when it shows through (alpha < 0.999). */
class OpacityScope
{
public:
    OpacityScope (juce::Graphics& g, float alpha);
    ~OpacityScope();

    OpacityScope (const OpacityScope&) = delete;
    OpacityScope& operator= (const OpacityScope&) = delete;

private:
    juce::Graphics& graphics;
    bool layered;
};

} // namespace quorlin::tolven::ui
