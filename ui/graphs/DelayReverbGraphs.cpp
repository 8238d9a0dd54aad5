/*
 * Draws a delay's echoes as bars in two lanes and a reverb's decay as lines falling in decibels,
 * both over a time axis that starts at 0. Each builder first settles the axis length: the kept
 * length when it is usable, otherwise the longest time rounded up to a tidy one. The plot's area
 * and axes come next, because curves and handles are turned into pixels through them. `layoutOnly`
 * leaves out the curves but still places the handles, and the plot is moved into the graph last,
 * once nothing reads it.
 */
#include "effects/DelayEchoPattern.h"
#include "effects/OwnReverb.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{

namespace
{
    bool isWhole (double v)
    {
        return std::abs (v - std::round (v)) <= 1e-9;
    }

    // 0 as "0"; others with no, one or two decimals, whichever shows them whole, then the unit.
    juce::String fewDecimals (double v, const char* unit)
    {
        if (v == 0.0)
            return "0";
        // 2.0 needs no decimals, 0.5 becomes 5 and needs one, 0.25 becomes 2.5 and gets two.
        const int decimals = isWhole (v) ? 0 : (isWhole (10.0 * v) ? 1 : 2);
        return signedNumberText (v, decimals) + unit;
    }

    // Takes the first step that cuts the length into at most five intervals, so the steps must be
    // listed from small to large. A length of 0.75 with 0.05, 0.1 and 0.25 gives 15, 7.5 and 3
    // intervals, so 0.25 is chosen and the ticks are 0, 0.25, 0.5 and 0.75.
    std::vector<GraphTick> stepTicks (double length, std::initializer_list<double> steps, double fallback,
                                      const char* unit)
    {
        double step = fallback;
        for (const double s : steps)
            if (length / s <= 5.000000001)
            {
                step = s;
                break;
            }
        std::vector<GraphTick> ticks;
        for (int i = 0; i < mostTicks; ++i)
        {
            const double v = step * i;
            // The negated test makes a NaN length end the loop at once, with no ticks. The slack
            // keeps a last tick that rounding pushed just past the end.
            if (!(v <= length + step * 1e-6))
                break;
            ticks.push_back ({v, fewDecimals (v, unit), false, true});
        }
        return ticks;
    }

    GraphPlot timePlot (juce::Rectangle<float> bounds, double length)
    {
        GraphPlot plot;
        plot.bounds = bounds;
        plot.area = standardPlotArea (bounds);
        plot.xAxis = {0.0, length, false};
        plot.xTicks = timeTicks (length);
        return plot;
    }

    // `which` counts down only on echoes of the wanted side, so 1 asks for that side's second
    // echo. A missing echo gets a time below 0, which loses to any real time when the longest is
    // sought, and a level that `laneFraction` clamps to the lane's floor.
    DelayEcho echoOrMissing (const std::vector<DelayEcho>& echoes, int side, int which)
    {
        for (const auto& echo : echoes)
            if (echo.side == side && which-- == 0)
                return echo;
        return {-1.0, side, -1000.0};
    }
} // namespace

// Rounds up to the next listed length, so 1.05 gives 1.5. Anything above 15 falls through to the
// longest length, and so does NaN, since every comparison with it is false.
double graphTimeLength (double seconds)
{
    for (const double length : {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 15.0})
        if (length >= seconds)
            return length;
    return longestGraphTime;
}

std::vector<GraphTick> timeTicks (double seconds)
{
    return stepTicks (seconds, {0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 2.5, 5.0, 10.0}, 10.0, " s");
}

std::vector<GraphTick> msTicks (double milliseconds)
{
    return stepTicks (milliseconds, {0.25, 0.5, 1.0, 2.0, 2.5, 4.0, 5.0, 10.0}, 20.0, " ms");
}

// The upper lane covers 0.54 to 1.0 of the y axis and the lower 0.02 to 0.48, which leaves a gap
// between them. A value of 0.5 lands at 0.77 or 0.25, where `delayGraph` puts its L and R labels.
// NaN is replaced first, as the clamp would let it through.
double laneValue (bool lower, double value)
{
    const double bottom = lower ? 0.02 : 0.54;
    return bottom + 0.46 * std::clamp (std::isnan (value) ? 0.0 : value, 0.0, 1.0);
}

double laneFraction (bool lower, double levelDb)
{
    return laneValue (lower, (levelDb + 60.0) / 60.0);
}

juce::Point<float> echoPoint (const GraphPlot& plot, const DelayEcho& echo)
{
    return {plotX (plot, echo.timeMs / 1000.0), plotY (plot, laneFraction (echo.side == 1, echo.levelDb))};
}

EffectGraph delayGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                        const double* keptTimeLength, bool layoutOnly)
{
    const auto& d = settings.delay;
    const double rate = graphRate (sampleRate);
    const auto bars = delayEchoes (d, rate, 1000.0, -60.0, 2000);

    // Changing a copy leaves the bars on the full settings, while the handles are placed from
    // echoes worked out with one tap and a third line time of 0.
    auto twoLines = d;
    twoLines.taps = 1;
    twoLines.line3Time = 0.0f;
    const auto handleEchoes = delayEchoes (twoLines, rate, 1000.0, -1000000000.0, 3);
    const auto left = echoOrMissing (handleEchoes, 0, 0);
    const auto right = echoOrMissing (handleEchoes, 1, 0);
    const auto second = echoOrMissing (handleEchoes, 0, 1);

    double longest = std::max (left.timeMs, right.timeMs);
    for (const auto& echo : bars)
        longest = std::max (longest, echo.timeMs);
    longest /= 1000.0;

    EffectGraph graph;
    const double kept = keptLength (keptTimeLength, longestGraphTime);
    // A kept length holds the scale still even if the echoes grow past it. Otherwise 5 percent of
    // room is added before rounding up: 0.96 s becomes 1.008 and gets a 1.5 s axis.
    graph.timeLength = kept > 0.0 ? kept : graphTimeLength (longest * 1.05);

    auto plot = timePlot (bounds, graph.timeLength);
    plot.yTicks = {
        {0.54, {}, false, true}, {0.02, {}, false, true}, {0.77, "L", false, false}, {0.25, "R", false, false}};

    if (!layoutOnly)
        for (const auto& echo : bars)
        {
            // Stopping here instead of skipping depends on the echoes being in order of time.
            if (echo.timeMs / 1000.0 > graph.timeLength)
                break;
            const bool lower = echo.side == 1;
            const float x = plotX (plot, echo.timeMs / 1000.0);
            plot.curves.push_back (
                {{{x, plotY (plot, lower ? 0.02 : 0.54)}, {x, plotY (plot, laneFraction (lower, echo.levelDb))}},
                 0,
                 {}});
        }

    const auto l = echoPoint (plot, left), r = echoPoint (plot, right), f = echoPoint (plot, second);
    graph.handles.push_back (
        {.key = "left",
         .title = "L Time on the graph",
         .x = l.x,
         .y = l.y,
         .xParam = "left",
         .mouseHelp = "Drag sideways for L Time, with Shift for small steps. Double-click for the default.",
         .keyHelp = "Left and Right change L Time, with Shift for small steps. Return goes back to the default."});
    graph.handles.push_back (
        {.key = "right",
         .title = "R Time on the graph",
         .x = r.x,
         .y = r.y,
         .xParam = "right",
         .mouseHelp = "Drag sideways for R Time, with Shift for small steps. Double-click for the default.",
         .keyHelp = "Left and Right change R Time, with Shift for small steps. Return goes back to the default."});
    graph.handles.push_back (
        {.key = "feedback",
         .title = "Feedback on the graph",
         .x = f.x,
         .y = f.y,
         .yParam = "feedback",
         .mouseHelp = "Drag up or down for the feedback, with Shift for small steps. Double-click for the default.",
         .keyHelp = "Up and Down change the feedback, with Shift for small steps. Return goes back to the default."});
    graph.plots.push_back (std::move (plot));
    return graph;
}

EffectGraph reverbGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                         const double* keptTimeLength, bool layoutOnly)
{
    const auto& s = settings.reverb;
    const double rate = graphRate (sampleRate);
    const double p = reverbPreDelayMs (s) / 1000.0;
    const double d = reverbDecayAt (s, 250.0, rate);
    const double h = reverbDecayAt (s, 8000.0, rate);

    EffectGraph graph;
    const double kept = keptLength (keptTimeLength, longestGraphTime);
    graph.timeLength = kept > 0.0 ? kept : graphTimeLength ((std::max (h, d) + p) * 1.1);
    const double length = graph.timeLength;

    auto plot = timePlot (bounds, length);
    plot.yAxis = {-60.0, 0.0, false};
    plot.yTicks = evenTicks (-60.0, 0.0, 20.0);
    // Snapping may move and shrink the area, so it has to follow the axes and ticks it reads and
    // come before any conversion to pixels.
    snapPlotArea (plot);

    // Falls in a straight line from 0 dB at the predelay to -60 dB one decay time later, cut at
    // the right edge. With a length of 3, a predelay of 0.02 and a decay of 4, the line ends at 3
    // s and -60 * 2.98 / 4 = -44.7 dB. A decay of 0 drops straight down, which avoids dividing by
    // 0.
    auto decayLine = [&] (double decay) -> std::vector<juce::Point<float>>
    {
        const double e = std::min (length, p + decay);
        const double v = decay > 0.0 ? -60.0 * (e - p) / decay : -60.0;
        return {{plotX (plot, p), plotY (plot, 0.0)}, {plotX (plot, e), plotY (plot, v)}};
    };

    if (!layoutOnly)
    {
        plot.curves.push_back ({decayLine (h), 1, "8 kHz"});
        auto low = decayLine (d);
        low.insert (low.begin(), {plotX (plot, p), plotY (plot, -60.0)});
        plot.curves.push_back ({std::move (low), 0, "250 Hz"});
    }

    graph.handles.push_back (
        {.key = "predelay",
         .title = "Predelay on the graph",
         .x = plotX (plot, p),
         .y = plotY (plot, 0.0),
         .xParam = "predelay",
         .xDetents = {0.0},
         .mouseHelp = "Drag sideways for the predelay, with Shift for small steps. Double-click for the default.",
         .keyHelp =
             "Left and Right change the predelay, with Shift for small steps. Return goes back to the default."});
    // With a shorter kept length this point can lie past the plot's right edge, as `plotX` limits
    // only extremely distant values.
    graph.handles.push_back (
        {.key = "decay",
         .title = "Decay Time on the graph",
         .x = plotX (plot, p + d),
         .y = plotY (plot, -60.0),
         .xParam = "decay",
         .mouseHelp = "Drag sideways for the decay time, with Shift for small steps. Double-click for the default.",
         .keyHelp = "Left and Right change the decay time, with Shift for small steps. Return goes back to the "
                    "default."});
    graph.handles.push_back (
        {.key = "damping",
         .title = "High Damping on the graph",
         .x = plotX (plot, p + h),
         .y = plotY (plot, -60.0),
         .xParam = "damping",
         .mouseHelp = "Drag sideways for how long the highs last, with Shift for small steps. Double-click for the "
                      "default.",
         .keyHelp = "Left and Right change how long the highs last, with Shift for small steps. Return goes back to "
                    "the default."});
    graph.plots.push_back (std::move (plot));
    return graph;
}

} // namespace quorlin::tolven::ui
