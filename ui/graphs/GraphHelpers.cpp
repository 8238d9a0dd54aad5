/*
 * Converts between axis values, fractions of the plot area and pixels, and holds the tick, layout
 * and sampling steps that graph builders share. `plotX` and `plotY` go through `axisFraction`,
 * while `valueAtX` and `valueAtY` go back through `axisValue`, and all four read the plot's area.
 * So the axes and ticks must be set first, then `snapPlotArea` run if wanted, and only then points
 * computed.
 */
#include "ui/graphs/GraphHelpers.h"

#include "effects/OwnParameterValues.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{

namespace
{
    // Catches axes that would divide by 0 or take the logarithm of a number that is not positive.
    // An axis whose max is below its min passes and simply runs the other way.
    bool isDegenerate (const GraphAxis& axis)
    {
        const double span = axis.max - axis.min;
        if (!std::isfinite (span) || span == 0.0)
            return true;
        return axis.logarithmic && !(axis.min > 0.0 && axis.max > 0.0);
    }

    // Limiting the fraction to 100 lengths either way keeps infinite values at finite pixels.
    // `plotY` passes a negative length because pixel y grows downward.
    float pixelAt (double start, double length, double fraction)
    {
        return float (start + length * std::clamp (fraction, -100.0, 100.0));
    }

    // Some graphs list their ticks from the top down: the steps are read in position order.
    bool onEvenSteps (const GraphAxis& axis, const std::vector<GraphTick>& ticks)
    {
        const auto n = int (ticks.size()) - 1;
        if (n <= 1)
            return false;
        std::vector<double> fractions;
        fractions.reserve (ticks.size());
        for (const auto& tick : ticks)
            fractions.push_back (axisFraction (axis, tick.value));
        std::sort (fractions.begin(), fractions.end());
        // Ticks count as even only if they also reach both ends of the axis: -60 to 0 in steps of
        // 12 gives the fractions 0, 0.2 and so on up to 1.
        for (int i = 0; i <= n; ++i)
            if (!(std::abs (fractions[size_t (i)] - double (i) / n) <= 1e-6))
                return false;
        return true;
    }

    // Cuts the length to whole pixels per interval and centres it in the old span: 203 px in 5
    // intervals becomes 200, and the start moves by 1 px of the 3 left over.
    void alignSpan (float& start, float& length, int intervals)
    {
        const auto old = length;
        length = std::max (0.0f, std::floor (length / float (intervals)) * float (intervals));
        start += std::floor ((old - length) / 2.0f);
    }
} // namespace

double axisFraction (const GraphAxis& axis, double v)
{
    if (isDegenerate (axis))
        return 0.0;
    // On a logarithmic axis from 20 to 20000, the value 200 gives 1/3. The floor of 1e-12 keeps
    // the logarithm of 0 finite. Values outside the axis give fractions below 0 or above 1, which
    // are not clamped here.
    const double t = axis.logarithmic ? std::log (std::max (v, 1e-12) / axis.min) / std::log (axis.max / axis.min)
                                      : (v - axis.min) / (axis.max - axis.min);
    return std::isnan (t) || std::isnan (v) ? 0.0 : t;
}

double axisValue (const GraphAxis& axis, double t)
{
    if (isDegenerate (axis))
        return axis.min;
    return axis.logarithmic ? axis.min * std::pow (axis.max / axis.min, t) : (axis.max - axis.min) * t + axis.min;
}

float plotX (const GraphPlot& plot, double v)
{
    return pixelAt (plot.area.getX(), plot.area.getWidth(), axisFraction (plot.xAxis, v));
}

float plotY (const GraphPlot& plot, double v)
{
    return pixelAt (plot.area.getBottom(), -double (plot.area.getHeight()), axisFraction (plot.yAxis, v));
}

double valueAtX (const GraphPlot& plot, double px)
{
    // Dividing by at least 1 lets an area of no width give a finite value. Pixels outside the area
    // give values beyond the axis.
    return axisValue (plot.xAxis, (px - plot.area.getX()) / std::max (double (plot.area.getWidth()), 1.0));
}

double valueAtY (const GraphPlot& plot, double py)
{
    return axisValue (plot.yAxis, (plot.area.getBottom() - py) / std::max (double (plot.area.getHeight()), 1.0));
}

juce::String signedNumberText (double v, int decimals)
{
    return numberText (v, std::max (decimals, 0));
}

std::vector<GraphTick> evenTicks (double from, double to, double step)
{
    std::vector<GraphTick> ticks;
    if (!(step > 0.0) || !std::isfinite (step) || !std::isfinite (from) || !std::isfinite (to))
        return ticks;
    for (int i = 0; i < mostTicks; ++i)
    {
        // Multiplying instead of adding the step up keeps rounding errors from growing along the
        // axis.
        const double v = from + step * i;
        if (v > to + step * 1e-6)
            break;
        ticks.push_back ({v, signedNumberText (v, 0), std::abs (v) < 1e-9, true});
    }
    return ticks;
}

void snapPlotArea (GraphPlot& plot)
{
    auto x = plot.area.getX(), width = plot.area.getWidth();
    auto y = plot.area.getY(), height = plot.area.getHeight();
    if (onEvenSteps (plot.xAxis, plot.xTicks))
        alignSpan (x, width, int (plot.xTicks.size()) - 1);
    if (onEvenSteps (plot.yAxis, plot.yTicks))
        alignSpan (y, height, int (plot.yTicks.size()) - 1);
    plot.area = {x, y, width, height};
}

juce::Rectangle<float> standardPlotArea (juce::Rectangle<float> bounds)
{
    return {bounds.getX() + 44.0f, bounds.getY() + 8.0f,
            std::max (0.0f, std::max (0.0f, bounds.getWidth() - 16.0f) - 36.0f),
            std::max (0.0f, bounds.getHeight() - 16.0f)};
}

void levelPlot (GraphPlot& plot, juce::Rectangle<float> bounds, double lowest)
{
    plot.reset();
    plot.bounds = bounds;
    plot.area = standardPlotArea (bounds);
    plot.xAxis = {-60.0, 0.0, false};
    plot.yAxis = {lowest, 0.0, false};
    plot.xTicks = evenTicks (-60.0, 0.0, 12.0);
    // A floor of -100 takes steps of 20 and one of -60 steps of 12, five intervals each. A floor
    // that is not a multiple of its step leaves the ticks short of 0, and the height is then not
    // snapped.
    plot.yTicks = evenTicks (lowest, 0.0, lowest < -60.0 ? 20.0 : 12.0);
    plot.xName = "in";
    plot.yName = "out";
    snapPlotArea (plot);
}

int curveSegments (const GraphPlot& plot)
{
    const double n = std::ceil (2.0 * double (plot.area.getWidth()));
    return std::isfinite (n) ? int (std::clamp (n, 1.0, double (mostCurveSegments))) : 1;
}

std::vector<juce::Point<float>> sampleCurve (const GraphPlot& plot, const std::function<double (double)>& valueFn,
                                             int segments)
{
    const int n = std::clamp (segments, 1, mostCurveSegments);
    const auto& area = plot.area;
    std::vector<juce::Point<float>> points;
    points.reserve (size_t (n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        const double x = area.getX() + double (i) * area.getWidth() / n;
        // The last point lands on the area's right edge, and an area of no width puts all points
        // on its left edge.
        const double p = (x - area.getX()) / std::max (double (area.getWidth()), 1.0);
        points.push_back ({float (x), plotY (plot, valueFn (axisValue (plot.xAxis, p)))});
    }
    return points;
}

std::vector<juce::Point<float>> sampleCurve (const GraphPlot& plot, const std::function<double (double)>& valueFn)
{
    return sampleCurve (plot, valueFn, curveSegments (plot));
}

GraphCurve unityGuide (const GraphPlot& plot)
{
    return {sampleCurve (plot, [] (double v) { return v; }), 2, {}};
}

double graphRate (double sampleRate)
{
    return std::isfinite (sampleRate) && sampleRate > 1000.0 ? std::min (sampleRate, highestGraphRate) : 48000.0;
}

// Stricter than `graphRate`: a rate of 4000 is kept there but becomes 48000 here.
double testSignalRate (double sampleRate)
{
    return std::isfinite (sampleRate) && sampleRate >= 8000.0 ? std::min (sampleRate, highestGraphRate) : 48000.0;
}

// Returns 0 when there is no usable kept length, which the time graphs take as leave to choose
// their own.
double keptLength (const double* keptTimeLength, double longest)
{
    if (keptTimeLength == nullptr || !std::isfinite (*keptTimeLength) || !(*keptTimeLength > 0.0))
        return 0.0;
    return std::min (*keptTimeLength, longest);
}

} // namespace quorlin::tolven::ui
