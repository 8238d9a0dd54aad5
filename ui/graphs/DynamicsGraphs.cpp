/*
 * Builds the compressor, limiter and gate graphs, which plot output level against input level in
 * decibels. Each builder calls `levelPlot` first, since that resets the plot, then adds curves
 * unless `layoutOnly` is set. Handles are placed through the same level functions as the curves,
 * so they stay on what is drawn. The gate has two branches, one below and one above its threshold,
 * so its curves are joined from segments instead of being sampled in one pass.
 */
#include "effects/DspBasics.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnGate.h"
#include "effects/OwnLimiter.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{

namespace
{
    // Side 0 is the branch below the threshold, where a plain gate is closed.
    double gateOut (double level, const GateBlock& gate, int side)
    {
        return gateGraphCurve (level, gate, side == 0);
    }

    double onXAxis (const GraphPlot& plot, double v)
    {
        return std::clamp (v, plot.xAxis.min, plot.xAxis.max);
    }
} // namespace

EffectGraph compressorGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds, bool layoutOnly)
{
    const auto& c = settings.compressor;
    auto curve = [&c] (double in) { return compressorOutputLevel (in, c); };

    GraphPlot plot;
    levelPlot (plot, bounds, -60.0);
    if (!layoutOnly)
    {
        plot.curves.push_back (unityGuide (plot));
        plot.curves.push_back ({sampleCurve (plot, curve), 0, {}});
    }

    EffectGraph graph;
    const double t = limitOr (double (c.threshold), -60.0, 0.0, -18.0);
    graph.handles.push_back (
        {.key = "threshold",
         .title = "Threshold on the graph",
         .x = plotX (plot, t),
         .y = plotY (plot, curve (t)),
         .xParam = "threshold",
         .xDetents = {0.0},
         .mouseHelp =
             "Drag left or right to set the threshold, with Shift for small steps. Double-click for the default.",
         .keyHelp = "Left and Right move the threshold, with Shift for small steps. Return goes back to the default."});
    // An input of 0 dB puts the handle on the plot's right edge, at the curve's output there. That
    // height comes from the whole curve and is not the ratio itself, so the handle is relative and
    // does not follow the pointer.
    graph.handles.push_back (
        {.key = "ratio",
         .title = "Ratio on the graph",
         .x = plotX (plot, 0.0),
         .y = plotY (plot, curve (0.0)),
         .yParam = "ratio",
         .yDetents = {1.0},
         .mouseHelp = "Drag up for a higher ratio, down for a lower one, with Shift for small steps. Double-click for "
                      "the default.",
         .keyHelp = "Up and Down change the ratio, with Shift for small steps. Return goes back to the default.",
         .relative = true});
    graph.plots.push_back (std::move (plot));
    return graph;
}

EffectGraph limiterGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds, bool layoutOnly)
{
    const auto& l = settings.limiter;
    auto curve = [&l] (double in) { return limiterGraphCurve (in, l); };
    const double c = limiterCeilingDb (l);

    GraphPlot plot;
    levelPlot (plot, bounds, -60.0);
    if (!layoutOnly)
    {
        plot.curves.push_back (unityGuide (plot));
        plot.curves.push_back ({{{plot.area.getX(), plotY (plot, c)}, {plot.area.getRight(), plotY (plot, c)}}, 1, {}});
        plot.curves.push_back ({sampleCurve (plot, curve), 0, {}});
    }

    EffectGraph graph;
    // An input of -30 dB is halfway along the -60 to 0 axis, which keeps this handle apart from
    // the ceiling handle at the right edge.
    graph.handles.push_back (
        {.key = "gain",
         .title = "Gain on the graph",
         .x = plotX (plot, -30.0),
         .y = plotY (plot, curve (-30.0)),
         .yParam = "gain",
         .yDetents = {0.0},
         .mouseHelp = "Drag up or down to set the gain into the limiter, with Shift for small steps. Double-click for "
                      "the default.",
         .keyHelp = "Up and Down change the gain into the limiter, with Shift for small steps. Return goes back to the "
                    "default."});
    graph.handles.push_back (
        {.key = "ceiling",
         .title = "Ceiling on the graph",
         .x = plotX (plot, 0.0),
         .y = plotY (plot, c),
         .yParam = "ceiling",
         .yDetents = {0.0},
         .mouseHelp = "Drag up or down to set the ceiling, with Shift for small steps. Double-click for the default.",
         .keyHelp = "Up and Down move the ceiling, with Shift for small steps. Return goes back to the default."});
    graph.plots.push_back (std::move (plot));
    return graph;
}

// Samples one branch of the gate between two input levels, both first pulled onto the x axis. An
// empty result means that nothing of the stretch is on the axis: a threshold of -70 puts both ends
// of the lower branch at -60. NaN ends up empty too, through the negated test.
std::vector<juce::Point<float>> gateCurveSegment (const GraphPlot& plot, const GateBlock& gate, double u, double v,
                                                  int side)
{
    std::vector<juce::Point<float>> points;
    u = onXAxis (plot, u);
    v = onXAxis (plot, v);
    if (!(u < v))
        return points;
    // Two segments per pixel of the stretch's own width, so 100 px asks for 200 segments and 201
    // points, up to the cap. A width that is not finite must not reach the conversion to int,
    // which would be undefined.
    const double pixels = std::ceil (2.0 * (double (plotX (plot, v)) - plotX (plot, u)));
    const int n = std::isfinite (pixels) ? int (std::clamp (pixels, 1.0, double (mostCurveSegments))) : 1;
    points.reserve (size_t (n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        const double level = u + (v - u) * i / n;
        points.push_back ({plotX (plot, level), plotY (plot, gateOut (level, gate, side))});
    }
    return points;
}

EffectGraph gateGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds, bool layoutOnly)
{
    const auto& g = settings.gate;
    const double d = gateThresholdDb (g);
    const double a = gateCloseDb (g);
    const int flip = g.flip ? 1 : 0;

    GraphPlot plot;
    levelPlot (plot, bounds, -100.0);
    const double low = plot.xAxis.min, high = plot.xAxis.max;
    if (!layoutOnly)
    {
        plot.curves.push_back (unityGuide (plot));

        // Both segments have a point at the threshold, one on each branch, so joining them draws
        // the jump as a vertical line.
        auto main = gateCurveSegment (plot, g, low, d, 0);
        const auto open = gateCurveSegment (plot, g, d, high, 1);
        main.insert (main.end(), open.begin(), open.end());
        plot.curves.push_back ({std::move (main), 0, {}});

        // The second curve shows the way back down, along the upper branch from the threshold to
        // the close level. It is empty when the close level is not below the threshold.
        auto back = gateCurveSegment (plot, g, a, std::min (d, high), 1);
        // The vertical drop is added only for a close level on the axis. Below -60 the segment was
        // cut at the edge, and a drop there would show the gate closing at a level where it does
        // not.
        if (!back.empty() && !(a < low))
            back.insert (back.begin(), {plotX (plot, a), plotY (plot, gateOut (a, g, 0))});
        if (!back.empty())
            plot.curves.push_back ({std::move (back), 1, {}});
    }

    // Without flip the handle lies 3 dB below the close level but no higher than -54: a close
    // level of -40 gives -54, one of -56 gives -59. With flip it lies 3 dB above the threshold but
    // no lower than -6. The next line pulls either onto the axis.
    const double t = g.flip ? std::max (-6.0, d + 3.0) : std::min (a - 3.0, -54.0);
    const double o = t < low ? low : std::min (t, high);

    EffectGraph graph;
    graph.handles.push_back (
        {.key = "threshold",
         .title = "Threshold on the graph",
         .x = plotX (plot, d),
         .y = plotY (plot, gateOut (d, g, 1)),
         .xParam = "threshold",
         .mouseHelp = "Drag left or right to set where the gate opens, with Shift for small steps. Double-click for "
                      "the default.",
         .keyHelp = "Left and Right move where the gate opens, with Shift for small steps. Return goes back to the "
                    "default."});
    // `flip` serves as the branch number here, so the handle reads the lower branch normally and
    // the upper one when flipped.
    graph.handles.push_back (
        {.key = "floor",
         .title = "Floor on the graph",
         .x = plotX (plot, o),
         .y = plotY (plot, gateOut (o, g, flip)),
         .yParam = "floor",
         .yDetents = {0.0},
         .mouseHelp = "Drag up or down to set how far the gate turns it down, with Shift for small steps. "
                      "Double-click for the default.",
         .keyHelp = "Up and Down set how far the gate lowers it, with Shift for small steps. Return goes back to the "
                    "default."});
    graph.plots.push_back (std::move (plot));
    return graph;
}

} // namespace quorlin::tolven::ui
