/*
 * Works out rectangles, bands and heights for the face from the numbers passed in, and draws a few
 * small marks. The placing functions keep nothing between calls, so the same input gives the same
 * place to layout, hit testing and painting. The drawing functions rely on the shared pixel grid,
 * which has to be set for the component being painted before they run.
 */
#include "ui/face/FaceLayoutHelpers.h"

#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    bool insideSpan (float value, const std::pair<float, float>& span)
    {
        // The 2 px margin lets a value on or near an edge count as outside: in a span from 40 to
        // 80, 42 is outside and 43 inside. A span of 4 px or less has no inside at all.
        return value > span.first + 2.0f && value < span.second - 2.0f;
    }

    bool insideAny (float value, const std::vector<std::pair<float, float>>& spans)
    {
        return std::any_of (spans.begin(), spans.end(),
                            [value] (const auto& span) { return insideSpan (value, span); });
    }
} // namespace

float clampCentre (float centre, float size, float low, float high)
{
    const auto start = roundHalfAway (centre - size / 2.0f);
    // std::clamp needs its limits in order, so the upper one is raised to `low` when the item is
    // larger than the room. A size of 50 between 0 and 40 starts at 0.
    return std::clamp (start, low, std::max (high - size, low));
}

std::vector<juce::Rectangle<float>> stripRects (juce::Rectangle<float> area, float step)
{
    std::vector<juce::Rectangle<float>> strips;
    // A step of zero or less would never bring `top` to the bottom, and the loop would not end.
    if (step <= 0.0f)
        return strips;

    // A rest of half a pixel or less gets no strip of its own. With a step of 40, a height of 100
    // gives 40, 40 and 20, while 80.3 gives just two strips of 40.
    for (auto top = area.getY(); top < area.getBottom() - 0.5f; top += step)
        strips.emplace_back (area.getX(), top, area.getWidth(), std::min (step, area.getBottom() - top));
    return strips;
}

bool hitsVisible (juce::Rectangle<float> area, const juce::Component& component)
{
    const auto bounds = component.getBounds().toFloat();
    return component.isVisible() && !area.isEmpty() && !bounds.isEmpty() && area.intersects (bounds);
}

std::pair<float, float> cleanCutBand (float top, float bottom, const std::vector<std::pair<float, float>>& spans)
{
    std::vector<float> candidates{top, bottom};
    for (const auto& span : spans)
    {
        candidates.push_back (span.first);
        candidates.push_back (span.second);
    }

    auto newTop = top;
    auto newBottom = bottom;
    bool foundTop = false, foundBottom = false;
    // With rows 0 to 40, 40 to 80 and 80 to 120, a band from 10 to 95 has both edges inside a row.
    // The smallest clean value from 10 on is 40 and the largest up to 95 is 80, so the band
    // becomes 40 to 80.
    for (const auto value : candidates)
    {
        if (insideAny (value, spans))
            continue;
        if (value >= top - 0.01f && (!foundTop || value < newTop))
        {
            newTop = value;
            foundTop = true;
        }
        if (value <= bottom + 0.01f && (!foundBottom || value > newBottom))
        {
            newBottom = value;
            foundBottom = true;
        }
    }

    // A band within one row fails here: 10 to 30 in a row from 0 to 40 finds 40 as its top and 0
    // as its bottom, so it is returned as it came.
    if (foundTop && foundBottom && newTop < newBottom)
        return {newTop, newBottom};
    return {top, bottom};
}

int pointsInSpans (float first, float second, const std::vector<std::pair<float, float>>& spans)
{
    return (insideAny (first, spans) ? 1 : 0) + (insideAny (second, spans) ? 1 : 0);
}

juce::Rectangle<float> titleAreaFor (float textWidth, float referenceLeft, float referenceRight, float headerTop,
                                     float minLeft, float maxRight, bool withButton)
{
    const auto button = withButton ? 24.0f : 0.0f;
    const auto width = std::ceil (textWidth);
    // Title and button are centred as one block. Between 0 and 396, a title 100 wide with its
    // button starts at 198 - 62 = 136.
    auto start = (referenceLeft + referenceRight) / 2.0f - (width + button) / 2.0f;
    if (start < minLeft || start + width + button > maxRight)
        start = minLeft;
    return {start, headerTop, std::max (std::min (maxRight - button - start, width), 0.0f), 48.0f};
}

juce::Rectangle<float> lookButtonArea (int index, float centreY, float right, const juce::Font& bodySemibold)
{
    static const char* const words[] = {"Dark", "Light", "Custom"};
    index = std::clamp (index, 0, 2);

    float widths[3];
    for (int i = 0; i < 3; ++i)
        widths[i] = std::ceil (textWidth (bodySemibold, words[i])) + 32.0f;

    auto x = right - 1.0f;
    // The row is built from the right, so a button's place depends on the widths of the words
    // after it.
    for (int i = 2; i >= index; --i)
        x -= widths[i];
    return {x, centreY - 14.0f, widths[index], 28.0f};
}

juce::Rectangle<float> accentSwatchArea (int index, float centreY, float right)
{
    // The last swatch, index 4, starts at right - 22 and the first at right - 142. The index isn't
    // clamped.
    return {right - 22.0f - static_cast<float> (4 - index) * 30.0f, centreY - 11.0f, 22.0f, 22.0f};
}

juce::Rectangle<float> hintLineAreaFor (float pageBottom, bool tipShows, float tipHeight, bool wide)
{
    const auto above = tipShows ? tipHeight + 8.0f : 0.0f;
    // With the page ending at 800, the line starts at 772, or at 734 above a tip 30 high.
    return {19.0f, pageBottom - above - 8.0f - 20.0f, wide ? 293.0f : 366.0f, 20.0f};
}

float tipHeightFor (int lines)
{
    return lines <= 0 ? 0.0f : std::max (20.0f * static_cast<float> (lines), 30.0f);
}

void drawHairline (juce::Graphics& g, juce::Colour colour, float x, float y, float length)
{
    g.setColour (colour);
    fillCrispHorizontal (g, x, y, length, 1.0f);
}

void drawResizeGripAt (juce::Graphics& g, float width, float height, juce::Colour colour)
{
    g.setColour (colour);
    for (int i = 0; i < 3; ++i)
        fillCrispRect (g, {width - 13.0f + 3.0f * static_cast<float> (i), height - 7.0f - 3.0f * static_cast<float> (i),
                           2.0f, 2.0f});
}

void drawPathGlyph (juce::Graphics& g, const juce::Path& path, float strokeWidth, juce::Point<float> position,
                    juce::Rectangle<float> area, float size)
{
    Glyph glyph ({position.x, position.y, size, size}, area);
    glyph.addStroke (path, strokeWidth);
    drawGlyph (glyph, g);
}

void drawFocusBar (juce::Graphics& g, float columnStart, float columnWidth, float barWidth, float y, float thickness,
                   float yOffset)
{
    // The column, the bar width and the offset are in device pixels, while `y` and `thickness` are
    // logical and get scaled here. The bar stays at least one device pixel thick, and it is filled
    // with the colour already set in `g`.
    const auto& grid = pixelGrid();
    const auto left = columnStart + std::floor ((columnWidth - barWidth) / 2.0f);
    const auto top = roundHalfAway (y * grid.scale) + yOffset;
    const auto rows = std::max (roundHalfAway (thickness * grid.scale), 1.0f);
    const juce::Rectangle<float> bar{grid.fromDeviceX (left), grid.fromDeviceY (top), barWidth / grid.scale,
                                     rows / grid.scale};
    fillInset (g, bar);
}

// The choice is stored because the destructor has to end a layer exactly when one was begun. The
// graphics context must outlive the scope.
OpacityScope::OpacityScope (juce::Graphics& g, float alpha) : graphics (g), layered (alpha < 0.999f)
{
    if (layered)
        graphics.beginTransparencyLayer (std::max (alpha, 0.0f));
}

OpacityScope::~OpacityScope()
{
    if (layered)
        graphics.endTransparencyLayer();
}

} // namespace quorlin::tolven::ui
