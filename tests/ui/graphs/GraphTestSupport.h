#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "ui/graphs/GraphHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorlin::tolven::ui::test
{
/** The pixel distance from a point to a polyline; infinity for an empty one. */
inline double distanceToPolyline (juce::Point<float> p, const std::vector<juce::Point<float>>& line)
{
    if (line.size() == 1)
        return double (p.getDistanceFrom (line[0]));
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < line.size(); ++i)
    {
        const juce::Line<float> segment (line[i - 1], line[i]);
        juce::Point<float> nearest;
        best = std::min (best, double (segment.getDistanceFromPoint (p, nearest)));
    }
    return best;
}

/** The distance from a handle to the nearest curve of its plot. */
inline double distanceToCurves (const EffectGraph& graph, const GraphHandle& handle)
{
    double best = std::numeric_limits<double>::infinity();
    for (const auto& curve : graph.plots.at (size_t (handle.plot)).curves)
        best = std::min (best, distanceToPolyline ({handle.x, handle.y}, curve.points));
    return best;
}

inline const GraphHandle* findHandle (const EffectGraph& graph, const juce::String& key)
{
    for (const auto& h : graph.handles)
        if (h.key == key)
            return &h;
    return nullptr;
}

inline juce::StringArray handleKeys (const EffectGraph& graph)
{
    juce::StringArray keys;
    for (const auto& h : graph.handles)
        keys.add (h.key);
    return keys;
}

/** Fresh settings of one kind. */
inline LiveDeviceStandIn ofKind (OwnEffectKind kind)
{
    LiveDeviceStandIn s;
    s.kind = kind;
    return s;
}

inline juce::Rectangle<float> pageBounds()
{
    return {12.0f, 40.0f, 408.0f, 176.0f};
}
/** The y pixel of a polyline at a pixel x, between its two nearest points; NaN outside it. */
inline double polylineYAt (const std::vector<juce::Point<float>>& line, double x)
{
    for (size_t i = 1; i < line.size(); ++i)
    {
        const auto a = line[i - 1], b = line[i];
        if (x >= a.x && x <= b.x)
            return b.x == a.x ? double (b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

/** What a plot's curve shows at an x-axis value: its pixel read back through the y axis. */
inline double curveValueAt (const GraphPlot& plot, const GraphCurve& curve, double xValue)
{
    return valueAtY (plot, polylineYAt (curve.points, plotX (plot, xValue)));
}
/** How much of the y axis half a pixel of the plot's area stands for (a linear axis). */
inline double halfPixelOfY (const GraphPlot& plot)
{
    return 0.5 * (plot.yAxis.max - plot.yAxis.min) / std::max (double (plot.area.getHeight()), 1.0);
}
} // namespace quorlin::tolven::ui::test
