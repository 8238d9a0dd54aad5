#include "ui/theme/TightClip.h"

namespace quorlin::tolven::ui
{

std::optional<juce::Rectangle<int>> TightClipContext::narrowerArea (juce::Rectangle<float> shapeBounds) const
{
    const auto area = shapeBounds.getSmallestIntegerContainer().expanded (1);
    if (area.contains (inner.getClipBounds()))
        return std::nullopt;
    return area;
}

void TightClipContext::fillPath (const juce::Path& path, const juce::AffineTransform& t)
{
    const auto area = narrowerArea (path.getBoundsTransformed (t));
    if (!area)
    {
        inner.fillPath (path, t);
        return;
    }

    inner.saveState();
    if (inner.clipToRectangle (*area))
        inner.fillPath (path, t);
    inner.restoreState();
}

void TightClipContext::clipToPath (const juce::Path& path, const juce::AffineTransform& t)
{
    // The clip ends inside the path anyway: narrowing it first only spares the work.
    if (const auto area = narrowerArea (path.getBoundsTransformed (t)))
        if (!inner.clipToRectangle (*area))
            return;
    inner.clipToPath (path, t);
}

void TightClipContext::drawLine (const juce::Line<float>& line)
{
    // As JUCE's renderer draws it, through the narrowed fill.
    juce::Path path;
    path.addLineSegment (line, 1.0f);
    fillPath (path, {});
}

} // namespace quorlin::tolven::ui
