#include "ui/facepieces/FaceGeometry.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    bool strictlyInside (juce::Rectangle<float> r, float y)
    {
        return r.getY() < y - 0.5f && r.getBottom() > y + 0.5f;
    }
} // namespace

float snapYToEdges (const std::vector<juce::Rectangle<float>>& rects, float y, bool upward, float height)
{
    if (!std::isfinite (y))
        return y;
    auto e = y;
    for (int pass = 0; pass < 12; ++pass)
    {
        bool moved = false;
        for (const auto& r : rects)
            if (strictlyInside (r, e))
            {
                e = upward ? r.getY() : r.getBottom();
                moved = true;
            }
        if (!moved)
            break;
    }
    const auto d = e < 0.0f ? 0.0f : juce::jmin (e, height);
    return std::abs (d - y) <= 48.0f ? d : y;
}

bool yInsideAny (const std::vector<juce::Rectangle<float>>& rects, float y)
{
    for (const auto& r : rects)
        if (strictlyInside (r, y))
            return true;
    return false;
}

} // namespace quorlin::tolven::ui
