/*
 * Builds the response graphs of the saturator and the filter, together with the logarithmic
 * frequency axis and the small second plot they need. Both builders wrap the effect's own response
 * function in a lambda, which feeds the sampled curve and also gives the handles their height, so
 * a handle sits on the line that is drawn. A layout-only build skips the sampling but still works
 * out the handles. A plot's area has to be final before pixels are taken from it, and the plot is
 * moved into the graph after the last handle has read it.
 */
#include "effects/DspBasics.h"
#include "effects/OwnFilter.h"
#include "effects/OwnSaturator.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

namespace quorlin::tolven::ui
{

GraphPlot frequencyPlot (juce::Rectangle<float> firstBounds, double top)
{
    GraphPlot plot;
    plot.bounds = {firstBounds.getX(), firstBounds.getBottom() + 38.0f, firstBounds.getWidth(), 64.0f};
    const auto standard = standardPlotArea (plot.bounds);
    // The 48 px are the 64 px of height less 8 px above and below; left edge and width come from
    // the standard area.
    plot.area = {standard.getX(), standard.getY(), standard.getWidth(), 48.0f};
    plot.xAxis = {20.0, 20000.0, true};
    plot.xTicks = {{100.0, "100", false, true}, {1000.0, "1k", false, true}, {10000.0, "10k", false, true}};
    plot.yAxis = {-30.0, top, false};
    plot.yTicks = {{0.0, "0", true, true}, {-12.0, {}, false, true}, {-24.0, signedNumberText (-24.0, 0), false, true}};
    return plot;
}

void setFrequencyAxis (GraphPlot& plot)
{
    plot.xAxis = {20.0, 20000.0, true};
    // Appends, so the plot should arrive without x ticks. From 1000 Hz on the label counts in k:
    // 500 reads "500", 2000 reads "2k".
    for (const double hz : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0})
        plot.xTicks.push_back (
            {hz, hz >= 1000.0 ? signedNumberText (hz / 1000.0, 0) + "k" : signedNumberText (hz, 0), false, true});
}

EffectGraph saturatorGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                            bool layoutOnly)
{
    const auto& s = settings.saturator;
    const double rate = graphRate (sampleRate);
    // The input passes through float first, so the curve is evaluated at a value an audio sample
    // can hold. Both lambdas refer to the caller's settings and must not outlive this call.
    auto transfer = [&s] (double in) { return double (saturatorGraphCurve (double (float (in)), s)); };
    auto tone = [&s, rate] (double hz) { return saturatorResponseDb (s, hz, rate); };

    GraphPlot first;
    first.bounds = bounds;
    first.area = standardPlotArea (bounds);
    first.xAxis = first.yAxis = {-1.0, 1.0, false};
    for (const double v : {-1.0, -0.5, 0.0, 0.5, 1.0})
    {
        // Whole values are written without decimals and the halves with one, so 1 reads "1" and
        // 0.5 reads "0.5".
        const GraphTick tick{v, signedNumberText (v, v == std::round (v) ? 0 : 1), v == 0.0, true};
        first.xTicks.push_back (tick);
        first.yTicks.push_back (tick);
    }
    first.xName = "in";
    first.yName = "out";
    // Changes the area, so it has to run before the first curve point or handle is turned into a
    // pixel.
    snapPlotArea (first);

    auto second = frequencyPlot (bounds, 6.0);
    second.yName = "tone";

    if (!layoutOnly)
    {
        first.curves.push_back (unityGuide (first));
        first.curves.push_back ({sampleCurve (first, transfer), 0, {}});
        second.curves.push_back ({sampleCurve (second, tone), 0, {}});
    }

    const double f = limitOr (double (s.tone), 200.0, 20000.0, 20000.0);
    EffectGraph graph;
    // Drive has no place of its own on the in axis, so the handle stays at an input of 0.25 and
    // moves with the curve's output there.
    graph.handles.push_back (
        {.key = "drive",
         .title = "Drive on the graph",
         .plot = 0,
         .x = plotX (first, 0.25),
         .y = plotY (first, transfer (0.25)),
         .yParam = "drive",
         .yDetents = {0.0},
         .mouseHelp =
             "Drag up for more drive, down for less, with Shift for small steps. Double-click for the default.",
         .keyHelp = "Up and Down change the drive, with Shift for small steps. Return goes back to the default.",
         .relative = true});
    graph.handles.push_back (
        {.key = "tone",
         .title = "Tone on the graph",
         .plot = 1,
         .x = plotX (second, f),
         .y = plotY (second, tone (f)),
         .xParam = "tone",
         .mouseHelp = "Drag left or right to set where the highs are cut, with Shift for small steps. Double-click for "
                      "the default.",
         .keyHelp = "Left and Right move where the highs are cut, with Shift for small steps. Return goes back to the "
                    "default."});
    // Handles name their plot by index, so the transfer plot must go in first (0) and the tone
    // plot second (1).
    graph.plots.push_back (std::move (first));
    graph.plots.push_back (std::move (second));
    return graph;
}

EffectGraph filterGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                         bool layoutOnly)
{
    const auto& s = settings.filter;
    const double rate = graphRate (sampleRate);
    auto response = [&s, rate] (double hz) { return filterGraphResponse (s, hz, rate); };

    GraphPlot plot;
    plot.bounds = bounds;
    plot.area = standardPlotArea (bounds);
    setFrequencyAxis (plot);
    plot.yAxis = {-36.0, 24.0, false};
    // signedNumberText writes no plus sign, so it is put in front of 12 here.
    for (const double v : {12.0, 0.0, -12.0, -24.0})
        plot.yTicks.push_back ({v, (v > 0.0 ? "+" : "") + signedNumberText (v, 0), v == 0.0, true});

    if (!layoutOnly)
    {
        // The swept range is shaded when its ends lie more than 0.1 % apart: 1000 to 1100 Hz gives
        // a span, 1000 to 1000.5 Hz gives none.
        const auto [low, high] = filterSweepRange (s, rate);
        if (high > low * 1.001)
            plot.spans.push_back ({low, high});
        plot.curves.push_back ({sampleCurve (plot, response), 0, {}});
    }

    const double c = limitOr (double (s.hz), 20.0, 20000.0, 1000.0);
    EffectGraph graph;
    graph.handles.push_back (
        {.key = "cutoff",
         .title = "Frequency on the graph",
         .x = plotX (plot, c),
         .y = plotY (plot, response (c)),
         .xParam = "hz",
         .yParam = "resonance",
         .yDetents = {0.0},
         .mouseHelp = "Drag sideways for the frequency, up or down for the resonance. Double-click for the default.",
         .keyHelp = "Left and Right move the frequency, Up and Down the resonance. Return goes back to the default."});
    graph.plots.push_back (std::move (plot));
    return graph;
}

} // namespace quorlin::tolven::ui
