#pragma once

#include "ui/facepieces/Glyph.h"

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

/** A band moved out of any row it would cut: the smallest candidate at or below `top` and the
    largest at or above `bottom` that lie inside no span (more than 2 px from both its ends).
    Candidates are the band's own edges and the spans' ends. Unchanged when nothing fits. */
std::pair<float, float> cleanCutBand (float top, float bottom, const std::vector<std::pair<float, float>>& spans);

/** The look buttons "Dark", "Light" and "Custom" in one row ending 1 px left of `right`. */
juce::Rectangle<float> lookButtonArea (int index, float centreY, float right, const juce::Font& bodySemibold);

/** Five accent swatches 30 px apart, the last ending at `right`. */
juce::Rectangle<float> accentSwatchArea (int index, float centreY, float right);

/** A crisp horizontal bar one logical pixel thick. */
void drawHairline (juce::Graphics& g, juce::Colour colour, float x, float y, float length);

/** The resize grip: three 2 x 2 squares in the bottom-right corner of the mode's window size. */
void drawResizeGripAt (juce::Graphics& g, float width, float height, juce::Colour colour);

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
