#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quorlin::tolven::ui
{

/** A small vector shape (a mark, a chevron, an icon) drawn so that every straight edge lands on
    whole device pixels, equal gaps stay equal and a symmetric shape comes out pixel-symmetric.
    Built on the stack for one draw, inside a paint with the pixel grid set. Message thread. */
struct Glyph
{
    struct Stroke
    {
        juce::Path path;
        float width;
    };

    struct Frame
    {
        juce::Rectangle<float> rectangle;
        float thickness;
    };

    struct Box
    {
        juce::Rectangle<float> rectangle;
        float lineY;
        float width;
    };

    /** Logical coordinates of one axis to whole device pixels from an origin. */
    struct AxisMap
    {
        std::vector<std::pair<float, float>> pairs; // (logical, device offset), ascending
        float origin = 0.0f;
        float size = 0.0f;

        float toDevice (float v) const;
    };

    Glyph (juce::Rectangle<float> box, juce::Rectangle<float> area) : box (box), area (area) {}

    /** Appends the stroke; its on-curve points become guides. */
    Glyph& addStroke (const juce::Path& path, float width);

    /** Appends a knob across the line at lineY; its x edges and the line become guides. */
    Glyph& addBox (juce::Rectangle<float> rectangle, float lineY, float width);

    /** Makes the maps and the device area for the current pixel grid; nothing when the grid is
        the one they were made for. */
    void prepare();

    /** Whether the strokes mirror in x and in y (straight, of one width, nothing else). */
    std::pair<bool, bool> mirrorAxes() const;

    juce::Rectangle<float> box;
    juce::Rectangle<float> area;
    std::vector<Stroke> strokes;
    std::vector<Frame> frames;
    std::vector<juce::Rectangle<float>> rects;
    std::vector<Box> boxes;
    std::vector<float> xGuides, yGuides;
    AxisMap xMap, yMap;
    juce::Rectangle<float> deviceArea;
    float cacheScale = -1.0f, cacheOriginX = 0.0f, cacheOriginY = 0.0f;
};

/** Shares `pixels` among gaps: each pixel to the gap with the largest length per pixel held
    (plus a half), ties to the earlier one. */
std::vector<int> apportionPixels (const std::vector<float>& gaps, int pixels);

/** An axis map of the coordinates with an even device size. */
Glyph::AxisMap makeAxisMap (std::vector<float> coordinates, float size);

/** Prepares the glyph and draws it with the current colour or brush of `g`. A symmetric glyph's
    mask is kept (per thread, the last few shapes and scales) and drawn again wherever the same shape
    lands on the pixel grid. */
void drawGlyph (Glyph& glyph, juce::Graphics& g);

/** Drops the kept masks of this thread. */
void forgetGlyphMasks();

/** The snapped stroke outline of one path: whole device pixels wide, an odd width moved half a
    pixel right and down. The caller fills it. */
juce::Path crispStroke (const juce::Path& path, float width);

/** Pins the current grid's edges to whole device pixels for the component, and switches the
    far-edge rule on for its right and bottom edges. Called right after beginPixelGrid. */
void setPixelGridFor (const juce::Component& component);

} // namespace quorlin::tolven::ui
