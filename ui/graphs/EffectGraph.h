#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace quorlin::tolven::ui
{

// The response graph of one own effect as a model: plots with their axes, ticks, curves and
// shaded spans, and the square handles the user drags. Builders fill it from an effect's settings;
// the effect page paints, hit-tests and drags it. Plain values in page pixels; message thread.

/** One axis: min at the area's left or bottom edge, max at its right or top edge. */
struct GraphAxis
{
    double min = 0.0;
    double max = 1.0;
    bool logarithmic = false;
};

/** A grid mark: its value, its label (may be empty), the strong grid colour, and whether a grid
    line is drawn (a tick without one only places its label). */
struct GraphTick
{
    double value = 0.0;
    juce::String label;
    bool strong = false;
    bool line = true;
};

/** A polyline in pixels. Style 0 is the main curve, 1 a second curve, 2 a guide line. */
struct GraphCurve
{
    std::vector<juce::Point<float>> points;
    std::int32_t style = 0;
    juce::String label;
};

/** A shaded stretch of the x axis, in x-axis units. */
struct GraphSpan
{
    double from = 0.0;
    double to = 0.0;
};

/** One plot: its box with the tick labels inside it, the area the axes map onto, and what it shows. */
struct GraphPlot
{
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> area;
    GraphAxis xAxis;
    GraphAxis yAxis;
    std::vector<GraphTick> xTicks;
    std::vector<GraphTick> yTicks;
    juce::String xName;
    juce::String yName;
    std::vector<GraphCurve> curves;
    std::vector<GraphSpan> spans;

    /** Empty rectangles, both axes 0..1 linear, no ticks, names, curves or spans. */
    void reset() { *this = GraphPlot{}; }
};

/** One draggable point. Its control key on the page is "handle:" followed by `key`. A relative
    handle changes its parameters by their own drag rules; any other follows the pointer. */
struct GraphHandle
{
    juce::String key;
    juce::String title;
    std::int32_t plot = 0;
    float x = 0.0f;
    float y = 0.0f;
    juce::String xParam;
    juce::String yParam;
    std::vector<double> xDetents;
    std::vector<double> yDetents;
    juce::String mouseHelp;
    juce::String keyHelp;
    bool relative = false;
};

/** What a builder returns: empty for a kind without a graph. `timeLength` is the x length in
    seconds a graph with a time axis chose, else 0. */
struct EffectGraph
{
    std::vector<GraphPlot> plots;
    std::vector<GraphHandle> handles;
    double timeLength = 0.0;
};

} // namespace quorlin::tolven::ui
