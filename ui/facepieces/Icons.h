#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quorlin::tolven::ui
{

// The window's small symbols, drawn at paint time from fixed geometry in logical pixels and
// crisp on the device pixels of the current grid. Each takes the area it belongs to and its ink.
// Message thread, inside a paint.

enum ChevronDirection
{
    chevronLeft = 0,
    chevronUp = 1,
    chevronDown = 2,
    chevronRight = 3
};

using Polyline = std::vector<juce::Point<float>>;

void drawSettingsIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawMinifyIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawCloseIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawWideIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawNarrowIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawShapeIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, bool divided);
void drawListIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawSpeakerIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, int waves, bool muted);

/** 0 at or below 0.001, then 1, 2 or 3 by thirds. */
int speakerWaveCount (double level);

/** A right-pointing chevron at the rectangle's right edge. */
void drawTrailingChevron (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink);
void drawPlusIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawSwapIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawUndoIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawChevron (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, int direction);
void drawChevronLeft (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawChevronRight (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawChevronUp (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawChevronDown (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawInfoIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink);
void drawLineChevronDown (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink);
void drawLineChevronUp (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink);
void drawSmallChevronDown (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink);

/** One path as a glyph of that box and area with one stroke. */
void drawStrokeIcon (juce::Graphics& g, juce::Rectangle<float> box, juce::Rectangle<float> area, const juce::Path& path,
                     juce::Colour ink, float width);

/** Polylines from the rectangle's top-left corner, stroked 1.4 wide on whole device pixels. */
void drawPolylines (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour ink,
                    const std::vector<Polyline>& polylines);

/** The button area snapped in step with an icon of that size centred in it. */
juce::Rectangle<float> roundButtonArea (juce::Rectangle<float> area, float size);

/** The icon box of a w x h icon centred in the area: x rounded to a whole logical pixel. */
juce::Rectangle<float> iconBox (juce::Rectangle<float> area, float w, float h);

} // namespace quorlin::tolven::ui
