#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quorlin::tolven::ui
{

/** The device-pixel grid of the component being painted, so that rules, boxes and outlines land
    on whole device pixels at any display scale. One process-wide current grid, set by
    `beginPixelGrid` and put back by `restorePixelGrid` in every paint; message thread only. */
struct PixelGrid
{
    float scale = 1.0f;                   // device pixels per logical unit
    float originX = 0.0f, originY = 0.0f; // device position of the component's origin
    float left = 0.0f, top = 0.0f;        // device position of its top-left edge
    float width = 0.0f, height = 0.0f;    // its size in device pixels
    float farX = 0.0f, farY = 0.0f;       // its right and bottom edge in its own units; 0: rule off

    /** A device coordinate, a whole number. `far` and `farDevice` are the axis's far edge in
        logical and device units: a coordinate at it lands on the last device edge. */
    float snap (float x, float origin, float far, float farDevice) const;
    float snapX (float x) const { return snap (x, originX, farX, left + width); }
    float snapY (float y) const { return snap (y, originY, farY, top + height); }

    /** A logical rectangle whose four edges lie on device pixels. */
    juce::Rectangle<float> snapRect (juce::Rectangle<float> rect) const;

    /** A whole-pixel size, a snapped left edge and a pixel-aligned vertical centre. */
    juce::Rectangle<float> snapArea (juce::Rectangle<float> rect) const;

    /** Logical units of a device position on each axis, and of a device length. */
    float fromDeviceX (float d) const { return (d - originX) / scale; }
    float fromDeviceY (float d) const { return (d - originY) / scale; }
    float devicePixels (float logical) const;
};

/** Rounds halves away from zero, as all of the grid's arithmetic does. */
inline float roundHalfAway (float v)
{
    return std::round (v);
}

/** The product, over the component and its transformed parents, of each transform's scale
    (the square root of its determinant's size); at least 0.001. */
float componentTransformScale (const juce::Component& component);

/** The component's root: its parents followed to the top. */
const juce::Component& topLevelOf (const juce::Component& component);

/** The current grid. */
PixelGrid& pixelGrid();

/** Sets the grid for `component` painted through `g`; returns the one it replaces. */
PixelGrid beginPixelGrid (const juce::Graphics& g, const juce::Component& component);

/** Sets the grid for a paint into `g` whose logical origin is that of the context itself, with no
    component edges (off-screen painting). */
PixelGrid beginPixelGrid (const juce::Graphics& g);

void restorePixelGrid (const PixelGrid& saved);

/** Restores the saved grid on every path out of a paint. */
class ScopedPixelGrid
{
public:
    ScopedPixelGrid (const juce::Graphics& g, const juce::Component& component) : saved (beginPixelGrid (g, component))
    {
    }
    explicit ScopedPixelGrid (const juce::Graphics& g) : saved (beginPixelGrid (g)) {}
    ~ScopedPixelGrid() { restorePixelGrid (saved); }

private:
    PixelGrid saved;
    JUCE_DECLARE_NON_COPYABLE (ScopedPixelGrid)
};

void clipToCrispRect (juce::Graphics& g, juce::Rectangle<float> rect);
void fillCrispHorizontal (juce::Graphics& g, float x, float y, float length, float thickness);
void fillCrispVertical (juce::Graphics& g, float x, float y, float length, float thickness);
void fillCrispRect (juce::Graphics& g, juce::Rectangle<float> rect);
void fillArea (juce::Graphics& g, juce::Rectangle<float> rect);
void strokeCrispRect (juce::Graphics& g, juce::Rectangle<float> rect, float thickness, bool centred);
void fillFrame (juce::Graphics& g, juce::Rectangle<float> rect, float thickness);
void fillWithHoles (juce::Graphics& g, juce::Rectangle<float> rect, const std::vector<juce::Rectangle<float>>& holes);
void fillInset (juce::Graphics& g, juce::Rectangle<float> rect);

/** The larger side of a small shape is at most this many logical pixels: its far edges are not
    snapped, its size is made of whole pixels. */
constexpr float smallShapeSide = 32.001f;

} // namespace quorlin::tolven::ui
