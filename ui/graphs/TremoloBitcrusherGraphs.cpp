/*
 * Builds the two graphs with a time axis in this group, the tremolo's and the bitcrusher's. The
 * tremolo plots its gain shape in a left and a right lane straight from the shape function, while
 * the bitcrusher plays one sine cycle through the real effect and plots the resulting samples.
 * Both choose the axis length first, from the kept length if there is one, because ticks, curves
 * and handles depend on it, and report it in seconds through timeLength so that a later build can
 * be given the same length.
 */
#include "effects/DspBasics.h"
#include "effects/OwnBitcrusher.h"
#include "effects/OwnTremolo.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlin::tolven::ui
{

namespace
{
    constexpr double longestBitcrusherMs = 64.0;

    // Leaves the y axis as GraphPlot sets it up: the tremolo draws in 0..1 lane positions on it,
    // and the bitcrusher puts in -1..1.
    GraphPlot timeAxisPlot (juce::Rectangle<float> bounds, double length, std::vector<GraphTick> xTicks)
    {
        GraphPlot plot;
        plot.bounds = bounds;
        plot.area = standardPlotArea (bounds);
        plot.xAxis = {0.0, length, false};
        plot.xTicks = std::move (xTicks);
        return plot;
    }

    double bitcrusherLengthMs (const double* keptTimeLength, double hold, double rate)
    {
        // The kept length is in seconds, the result in milliseconds. It wins over the choice
        // below, so the scale stays put while a drag changes the hold.
        const double kept = keptLength (keptTimeLength, longestBitcrusherMs / 1000.0);
        if (kept > 0.0)
            return 1000.0 * kept;
        // Room for 12 holds or 48 samples, whichever is longer. At 48000 Hz a hold of 10 needs 120
        // samples, so 2.5 ms is chosen. The tiny subtraction stops a rounding error from pushing
        // an exact fit to the next length.
        const double needed = 1000.0 * std::max (12.0 * hold, 48.0) / rate - 1e-9;
        // The first length that fits is returned, so the list must stay in rising order.
        for (const double ms :
             {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 12.0, 16.0, 20.0, 25.0, 32.0, 40.0, 50.0})
            if (ms >= needed)
                return ms;
        return longestBitcrusherMs;
    }
} // namespace

EffectGraph tremoloGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds,
                          const double* keptTimeLength, bool layoutOnly)
{
    const auto& s = settings.tremolo;
    const double f = tremoloRateHz (s);
    const bool synced = isFiniteFloat (s.sync) && s.sync > 0.0f;

    EffectGraph graph;
    const double kept = keptLength (keptTimeLength, longestGraphTime);
    // At least 2 s, and longer when one cycle needs it: at 0.1 Hz a cycle takes 10 s.
    graph.timeLength = kept > 0.0 ? kept : std::max (2.0, graphTimeLength (1.0 / f));
    const double length = graph.timeLength;

    auto plot = timeAxisPlot (bounds, length, timeTicks (length));
    // The lanes are 0.54..1.0 for L and 0.02..0.48 for R; the letters stand at the middles, 0.77
    // and 0.25.
    plot.yTicks = {{0.54, {}, false, true}, {0.02, {}, false, true},   {1.0, {}, false, true},
                   {0.48, {}, false, true}, {0.77, "L", false, false}, {0.25, "R", false, false}};

    if (!layoutOnly)
    {
        // At least 24 segments per cycle, so fast rates keep their shape: 20 s at 10 Hz is 200
        // cycles and 4800 segments.
        const double cycles = std::ceil (24.0 * length * f);
        const int n = std::isfinite (cycles) ? int (std::clamp (cycles, double (curveSegments (plot)), 20000.0))
                                             : curveSegments (plot);
        // Degrees to cycles, since the shape function counts in cycles: 90 becomes 0.25, added to
        // the right lane.
        const double p = limitOr (double (s.phase), 0.0, 360.0, 0.0) / 360.0;
        plot.curves.push_back (
            {sampleCurve (
                 plot, [&] (double t) { return laneValue (false, tremoloGraphShape (s, t * f)); }, n),
             0,
             {}});
        plot.curves.push_back (
            {sampleCurve (
                 plot, [&] (double t) { return laneValue (true, tremoloGraphShape (s, t * f + p)); }, n),
             0,
             {}});
    }

    // The handle's place within the first cycle. At 2 Hz a c of 0.5 stands at 0.25 s; its height
    // depends on c and not on the rate.
    const double c = s.shape == 2 ? 0.75 : 0.5;
    GraphHandle handle{.key = "lfo",
                       .title = synced ? "Depth on the graph" : "Rate and Depth on the graph",
                       .x = plotX (plot, c / f),
                       .y = plotY (plot, laneValue (false, tremoloGraphShape (s, c))),
                       .xParam = synced ? "" : "rate",
                       .yParam = "depth",
                       .relative = true};
    if (synced)
    {
        handle.mouseHelp =
            "Drag up for more depth, down for less, with Shift for small steps. Double-click for the default.";
        handle.keyHelp = "Up and Down change the depth, with Shift for small steps. Return goes back to the default.";
    }
    else
    {
        handle.mouseHelp = "Drag sideways for the rate, up or down for the depth. Double-click for the default.";
        handle.keyHelp = "Left and Right change the rate, Up and Down the depth. Return goes back to the default.";
    }
    graph.handles.push_back (std::move (handle));
    graph.plots.push_back (std::move (plot));
    return graph;
}

EffectGraph bitcrusherGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                             const double* keptTimeLength, bool layoutOnly)
{
    const auto& s = settings.bitcrusher;
    const double r = testSignalRate (sampleRate);
    const double h = bitcrusherHoldFactor (s, r);
    const double length = bitcrusherLengthMs (keptTimeLength, h, r);

    EffectGraph graph;
    // The axis runs in milliseconds, but timeLength is in seconds, the unit keptTimeLength is read
    // in.
    graph.timeLength = length / 1000.0;

    auto plot = timeAxisPlot (bounds, length, msTicks (length));
    plot.yAxis = {-1.0, 1.0, false};
    for (const double v : {-1.0, -0.5, 0.0, 0.5, 1.0})
        plot.yTicks.push_back ({v, signedNumberText (v, v == std::round (v) ? 0 : 1), v == 0.0, true});
    snapPlotArea (plot);

    // At most 64 ms at 768 kHz, so the test signal stays far under the cap.
    const double inView = length / 1000.0 * r;
    // One sample more than the view holds, so the line reaches the right edge: 1 ms at 48000 Hz
    // takes 49 samples, the last at 1 ms.
    const int full = int (std::min (std::ceil (inView) + 1.0, double (mostGraphSamples)));
    // A layout build plays just far enough for the handle: a hold of 10 needs 12 samples, and the
    // handle reads index 9.
    const int samples = layoutOnly ? std::min (int (std::ceil (h)) + 2, full) : full;
    std::vector<float> left (static_cast<size_t> (samples)), right;
    // Dividing by inView fits exactly one sine cycle to the axis.
    for (int i = 0; i < samples; ++i)
        left[size_t (i)] = float (std::sin (2.0 * std::numbers::pi * i / inView));
    right = left;

    OwnBitcrusher crusher;
    crusher.applySettings (s);
    crusher.prepare (r);
    crusher.process (left.data(), right.data(), samples);

    if (!layoutOnly)
    {
        plot.curves.push_back (
            {sampleCurve (plot, [length] (double ms) { return std::sin (2.0 * std::numbers::pi * ms / length); }),
             1,
             {}});
        GraphCurve crushed{{}, 0, {}};
        crushed.points.reserve (size_t (samples));
        for (int i = 0; i < samples; ++i)
            crushed.points.push_back ({plotX (plot, 1000.0 * i / r), plotY (plot, left[size_t (i)])});
        plot.curves.push_back (std::move (crushed));
    }

    // A positive rate setting leaves the graph without a handle.
    if (!(isFiniteFloat (s.rate) && s.rate > 0.0f))
    {
        // The last sample of the first hold: 4 gives index 3, and 2.5 gives 2. The small
        // subtraction keeps a rounding error from moving to the next sample, and the clamp keeps
        // the index in the buffer.
        const int k = std::clamp (int (std::ceil (h - 1.0 - 1e-9)), 0, samples - 1);
        graph.handles.push_back (
            {.key = "downsample",
             .title = "Downsample on the graph",
             .x = plotX (plot, 1000.0 * (h - 1.0) / r),
             .y = plotY (plot, left[size_t (k)]),
             .xParam = "downsample",
             .xDetents = {1.0},
             .mouseHelp = "Drag left or right to hold each sample shorter or longer, with Shift for small steps. "
                          "Double-click for the default.",
             .keyHelp = "Left and Right set how long a sample is held, with Shift for small steps. Return goes back to "
                        "the default."});
    }
    graph.plots.push_back (std::move (plot));
    return graph;
}

} // namespace quorlin::tolven::ui
