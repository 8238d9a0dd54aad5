#pragma once

#include "ui/graphs/EffectGraph.h"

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

inline juce::Rectangle<float> pageBounds()
{
    return {12.0f, 40.0f, 408.0f, 176.0f};
}
} // namespace quorlin::tolven::ui::test
