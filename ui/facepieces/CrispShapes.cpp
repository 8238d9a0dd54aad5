#include "ui/facepieces/CrispShapes.h"

#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"

namespace quorlin::tolven::ui
{
namespace
{
    juce::Rectangle<float> snappedBox (juce::Rectangle<float> rect, bool centred)
    {
        const auto& grid = pixelGrid();
        return centred || juce::jmax (rect.getWidth(), rect.getHeight()) <= smallShapeSide ? grid.snapArea (rect)
                                                                                           : grid.snapRect (rect);
    }

} // namespace

juce::Rectangle<float> frameInnerRect (juce::Rectangle<float> rect, float thickness, bool centred)
{
    const auto r = snappedBox (rect, centred);
    const auto& grid = pixelGrid();
    const auto t = grid.devicePixels (thickness) / grid.scale;
    const auto v = juce::jmin (r.getWidth() / 2.0f, r.getHeight() / 2.0f, t);
    return {r.getX() + v, r.getY() + v, juce::jmax (0.0f, r.getWidth() - 2.0f * v),
            juce::jmax (0.0f, r.getHeight() - 2.0f * v)};
}

void fillFrameInner (juce::Graphics& g, juce::Rectangle<float> rect, float thickness)
{
    juce::Path inside;
    inside.addRectangle (frameInnerRect (rect, thickness, false));
    g.fillPath (inside);
}

juce::Rectangle<float> fitToFrameInner (juce::Rectangle<float> area, juce::Rectangle<float> frame, float thickness)
{
    const auto& grid = pixelGrid();
    const auto inner = frameInnerRect (frame, thickness, false);
    const auto t = thickness;

    const auto edge = [&] (float v, float flush, float innerEdge, bool xAxis, float low, float high)
    {
        if (std::abs (v - flush) < 0.01f)
            return innerEdge;
        const auto snapped = xAxis ? grid.fromDeviceX (grid.snapX (v)) : grid.fromDeviceY (grid.snapY (v));
        return juce::jlimit (low, high, snapped);
    };

    const auto left = edge (area.getX(), frame.getX() + t, inner.getX(), true, inner.getX(), inner.getRight());
    const auto top = edge (area.getY(), frame.getY() + t, inner.getY(), false, inner.getY(), inner.getBottom());
    const auto right = edge (area.getRight(), frame.getX() + t + juce::jmax (0.0f, frame.getWidth() - 2.0f * t),
                             inner.getRight(), true, inner.getX(), inner.getRight());
    const auto bottom = edge (area.getBottom(), frame.getY() + t + juce::jmax (0.0f, frame.getHeight() - 2.0f * t),
                              inner.getBottom(), false, inner.getY(), inner.getBottom());
    return {left, top, juce::jmax (0.0f, right - left), juce::jmax (0.0f, bottom - top)};
}

juce::TextLayout placedOptical (const juce::TextLayout& layout, juce::Rectangle<float> rect, bool centreCaps,
                                const juce::String& text, float physicalScale)
{
    // Moving the lines of the caller's layout would move them again at the next paint.
    auto placed = layout;
    const auto p = juce::jmax (1.0f, physicalScale);

    for (int i = 0; i < placed.getNumLines(); ++i)
    {
        auto& line = placed.getLine (i);

        if (line.runs.isEmpty() || line.runs.getFirst()->glyphs.isEmpty())
            continue;

        const auto& run = *line.runs.getFirst();
        const auto typeface = run.font.getTypefacePtr();

        if (typeface == nullptr)
            continue;

        const auto a = glyphBounds (typeface, run.glyphs.getReference (0).glyphCode).getX();
        const auto first = line.stringRange.getStart();
        const auto o = text.isNotEmpty() && first >= 0 && first < text.length() ? leftRoundExtra (text[first]) : 0.0f;
        const auto h = run.font.getHeight();
        line.lineOrigin.x -= h * a * run.font.getHorizontalScale() + h * o;

        const auto c = centreCaps ? (run.font.getAscent() - run.font.getDescent() - capHeight (run.font)) / 2.0f : 0.0f;
        line.lineOrigin.y = std::round (p * (rect.getY() + line.lineOrigin.y + c)) / p - rect.getY();
    }

    return placed;
}

void drawLayoutOptical (juce::Graphics& g, const juce::TextLayout& layout, juce::Rectangle<float> rect, bool centreCaps,
                        const juce::String& text)
{
    placedOptical (layout, rect, centreCaps, text, g.getInternalContext().getPhysicalPixelScaleFactor()).draw (g, rect);
}

} // namespace quorlin::tolven::ui
