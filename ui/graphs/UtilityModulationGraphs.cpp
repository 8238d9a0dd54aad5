/*
 * Turns utility and modulation settings into an EffectGraph: plots with axes and ticks, the curves
 * on them, and the handles that are dragged. Both graphs set a plot's area and axes first, since
 * plotX, plotY and sampleCurve read them to place handles and curves. With layoutOnly the curves
 * are left out, while axes, ticks and handles come out the same. The modulation graph draws the
 * sweep over time and, in modes 1 and 2, adds a second plot with the response at both ends of that
 * sweep.
 */
#include "effects/DspBasics.h"
#include "effects/ModulationGraph.h"
#include "effects/OwnParameterTable.h"
#include "effects/OwnUtility.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{

namespace
{
    // Sends one left and right pair through the block and plots the result turned by 45 degrees:
    // half the difference goes across, half the sum goes up. If (1, 0) comes out unchanged it
    // lands at (-0.5, 0.5), so a left-only signal leans to the left.
    juce::Point<float> figurePoint (const GraphPlot& plot, const UtilityBlock& utility, float left, float right)
    {
        float outLeft = 0.0f, outRight = 0.0f;
        utilityChannelPair (utility, left, right, outLeft, outRight);
        return {plotX (plot, (double (outRight) - outLeft) / 2.0), plotY (plot, (double (outLeft) + outRight) / 2.0)};
    }

    bool isSilent (const UtilityBlock& u)
    {
        // The negated comparison also counts a NaN gain as silent; a plain "gain <= -200" would
        // let it through.
        return u.mute || !(u.gain > -200.0f);
    }

    juce::String levelText (const UtilityBlock& u)
    {
        // Mute is tested first, so a muted block says so even when its gain is at the bottom too.
        if (u.mute)
            return "Mute";
        if (!(u.gain > -200.0f))
            return minusSign() + "inf dB";
        return signedNumberText (u.gain, 1) + " dB";
    }

    struct SweepAxis
    {
        GraphAxis axis;
        std::vector<GraphTick> ticks;
    };

    // The default case covers mode 0. Mode 2 has the logarithmic axis, where the ticks from 200 to
    // 1600 are an octave apart and so evenly spaced.
    SweepAxis fixedSweepAxis (int mode)
    {
        switch (mode)
        {
        case 1:
            return {{1.0, 4.0, false},
                    {{1.0, "1 ms", false, true},
                     {2.0, "2", false, true},
                     {3.0, "3", false, true},
                     {4.0, "4", false, true}}};
        case 2:
            return {{200.0, 1600.0, true},
                    {{200.0, "200", false, true},
                     {400.0, "400", false, true},
                     {800.0, "800", false, true},
                     {1600.0, "1.6k", false, true}}};
        default:
            return {{10.0, 20.0, false},
                    {{10.0, "10 ms", false, true}, {15.0, "15", true, true}, {20.0, "20", false, true}}};
        }
    }

    // The chorus and phaser voicings that sweep a range of their own draw that range. An empty or
    // unusable range keeps the mode's fixed axis, so no pixel is left undefined.
    SweepAxis sweepAxisOf (const ModulationBlock& m, int mode)
    {
        if (!((m.variant == 1 && mode == 0) || (m.variant == 2 && mode == 2)))
            return fixedSweepAxis (mode);
        // The range is read from a copy at full amount, so the axis stays still while the amount
        // is dragged and the curve grows or shrinks against it.
        auto full = m;
        full.amount = 1.0f;
        const double w = modulationSweepValue (full, -1.0), c = modulationSweepValue (full, 0.0),
                     h = modulationSweepValue (full, 1.0);
        const GraphAxis own{w, h, mode == 2};
        // Equal ends would leave the axis without any length to scale by, and a logarithmic axis
        // needs both ends above zero.
        const bool usable = std::isfinite (w) && std::isfinite (h) && std::isfinite (c) && w != h &&
                            (!own.logarithmic || (w > 0.0 && h > 0.0));
        if (!usable)
            return fixedSweepAxis (mode);
        return {own,
                {{w, modulationValueText (mode, w), false, true},
                 {c, modulationValueText (mode, c), true, true},
                 {h, modulationValueText (mode, h), false, true}}};
    }
} // namespace

// Traces the four unit inputs and then the first one again, which closes the outline. With
// unchanged channels the corners are (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5) and (-0.5, -0.5), a
// square.
std::vector<juce::Point<float>> utilityShape (const GraphPlot& plot, const UtilityBlock& utility)
{
    std::vector<juce::Point<float>> points;
    for (const auto& [left, right] : {std::pair{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}})
        points.push_back (figurePoint (plot, utility, left, right));
    return points;
}

EffectGraph utilityGraph (const LiveDeviceStandIn& settings, juce::Rectangle<float> bounds, bool layoutOnly)
{
    const auto& u = settings.utility;

    GraphPlot plot;
    plot.bounds = bounds;
    plot.area = {bounds.getX() + 8.0f, bounds.getY() + 8.0f, std::max (0.0f, bounds.getWidth() - 16.0f),
                 std::max (0.0f, bounds.getHeight() - 16.0f)};
    plot.yAxis = {-0.8, 0.8, false};
    // The horizontal range follows the area's proportions, so one unit is equally long both ways
    // and the square isn't stretched: 400 by 200 pixels gives 0.8 * 400 / 200 = 1.6. The lower
    // bound of 1 keeps a flat area from dividing by zero.
    const double e = 0.8 * plot.area.getWidth() / std::max (double (plot.area.getHeight()), 1.0);
    plot.xAxis = {-e, e, false};
    plot.xTicks = {{0.0, {}, true, true}, {-0.5, "L", false, false}, {0.5, "R", false, false}};
    plot.yTicks = {{0.0, {}, true, true}};

    // The figure is drawn from a copy at gain 0 and unmuted, so it shows the stereo shape at any
    // level. The bar at the right edge shows the level instead.
    auto image = u;
    image.gain = 0.0f;
    image.mute = false;

    if (!layoutOnly)
    {
        const UtilityBlock neutral;
        plot.curves.push_back ({utilityShape (plot, neutral), 2, {}});
        plot.curves.push_back ({utilityShape (plot, image), 0, {}});

        // Maps -70 to 35 dB onto 0 to 1: a gain of 0 gives 70 / 105, about 0.67, and a bar top
        // near 0.27 on the axis. Silence is handled first, which also keeps NaN out of the clamp.
        const double b = isSilent (u) ? 0.0 : std::clamp ((double (u.gain) + 70.0) / 105.0, 0.0, 1.0);
        const float barX = plotX (plot, e - 0.08), top = plotY (plot, -0.8 + 1.6 * b);
        plot.curves.push_back ({{{barX, plotY (plot, -0.8)}, {barX, top}}, 2, {}});
        plot.curves.push_back ({{{barX + 5.0f, top}, {barX - 5.0f, top}}, 0, levelText (u)});
    }

    EffectGraph graph;
    if (!u.mono && !u.midSideMode)
    {
        // The width handle sits on the corner of a right-only signal, the same point that
        // utilityShape draws for it.
        const auto at = figurePoint (plot, image, 0.0f, 1.0f);
        graph.handles.push_back (
            {.key = "width",
             .title = "Width on the graph",
             .x = at.x,
             .y = at.y,
             .xParam = "width",
             .xDetents = {1.0},
             .mouseHelp = "Drag sideways for the width, with Shift for small steps. Double-click for the default.",
             .keyHelp =
                 "Left and Right change the width, with Shift for small steps. Return goes back to the default."});
    }
    // An input equal in both channels lands on the vertical centre line while the outputs are
    // equal, and moves sideways as the balance parts them.
    const auto centre = figurePoint (plot, image, 0.5f, 0.5f);
    graph.handles.push_back (
        {.key = "balance",
         .title = "Balance on the graph",
         .x = centre.x,
         .y = centre.y,
         .xParam = "balance",
         .xDetents = {0.0},
         .mouseHelp = "Drag sideways for the balance, with Shift for small steps. Double-click for the default.",
         .keyHelp = "Left and Right change the balance, with Shift for small steps. Return goes back to the default."});
    // The plot is moved from here, so handles have to be placed before this.
    graph.plots.push_back (std::move (plot));
    return graph;
}

juce::String modulationValueText (int mode, double value)
{
    // Mode 2 values are frequencies, the others times. 1600 is written as 1.6 in kHz, and a time
    // below 10 ms keeps one decimal.
    if (mode == 2)
        return value >= 1000.0 ? signedNumberText (value / 1000.0, 1) + " kHz" : signedNumberText (value, 0) + " Hz";
    return signedNumberText (value, value < 10.0 ? 1 : 0) + " ms";
}

EffectGraph modulationGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                             bool layoutOnly)
{
    const auto& m = settings.modulation;
    // The axis, the labels and the choice of a second plot go by this clamped mode, so a value
    // outside 0 to 2 is shown as the nearest one.
    const int mode = std::clamp (int (m.mode), 0, 2);
    const double rate = graphRate (sampleRate);

    GraphPlot sweep;
    sweep.bounds = bounds;
    sweep.area = standardPlotArea (bounds);
    sweep.xAxis = {0.0, 2.0, false};
    sweep.xTicks = timeTicks (2.0);
    auto [axis, ticks] = sweepAxisOf (m, mode);
    sweep.yAxis = axis;
    sweep.yTicks = std::move (ticks);

    // For a time t, modulationGraphCurve gives the position in the sweep for that channel, and
    // modulationSweepValue turns it into the delay or frequency on the y axis.
    if (!layoutOnly)
        for (const bool right : {true, false})
            sweep.curves.push_back (
                {sampleCurve (sweep, [&m, right] (double t)
                              { return modulationSweepValue (m, modulationGraphCurve (m, t, right)); }),
                 right ? 1 : 0, right ? "R" : "L"});

    EffectGraph graph;
    // The handle stands a quarter of a cycle in, at the height of sweep position 1. At a rate of
    // 0.8 that is 0.25 / 0.8 = 0.3125 s. The rate is limited first because it divides here.
    const double r = limitOr (double (m.rate), 0.01, 40.0, 0.8);
    graph.handles.push_back (
        {.key = "lfo",
         .title = "Rate and Amount on the graph",
         .x = plotX (sweep, 0.25 / r),
         .y = plotY (sweep, modulationSweepValue (m, 1.0)),
         .xParam = "rate",
         .yParam = "amount",
         .yDetents = {1.0},
         .mouseHelp = "Drag sideways for the rate, up or down for the amount. Double-click for the default.",
         .keyHelp = "Left and Right change the rate, Up and Down the amount. Return goes back to the default.",
         .relative = true});
    graph.plots.push_back (std::move (sweep));

    if (mode != 0)
    {
        auto response = frequencyPlot (bounds, 12.0);
        if (mode == 1)
        {
            // Mode 1 replaces the plot's own frequency axis with a linear one up to 5 kHz. The old
            // ticks must go as well, or they would be mixed with the new ones.
            response.xAxis = {0.0, 5000.0, false};
            response.xTicks.clear();
            for (int k = 1; k <= 5; ++k)
                response.xTicks.push_back ({1000.0 * k, juce::String (k) + "k", false, true});
        }
        // One curve for each end of the sweep, labelled with the delay or frequency reached there.
        if (!layoutOnly)
            for (const double position : {-1.0, 1.0})
                response.curves.push_back ({sampleCurve (response, [&m, rate, position] (double hz)
                                                         { return modulationResponseDb (m, hz, rate, position); }),
                                            position < 0.0 ? 0 : 1,
                                            modulationValueText (mode, modulationSweepValue (m, position))});
        graph.plots.push_back (std::move (response));
    }
    return graph;
}

} // namespace quorlin::tolven::ui
