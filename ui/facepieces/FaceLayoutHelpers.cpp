#include "ui/facepieces/FaceLayoutHelpers.h"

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
    return std::clamp (start, low, std::max (high - size, low));
}

std::vector<juce::Rectangle<float>> stripRects (juce::Rectangle<float> area, float step)
{
    std::vector<juce::Rectangle<float>> strips;
    if (step <= 0.0f)
        return strips;

    for (auto top = area.getY(); top < area.getBottom() - 0.5f; top += step)
        strips.emplace_back (area.getX(), top, area.getWidth(), std::min (step, area.getBottom() - top));
    return strips;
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

    if (foundTop && foundBottom && newTop < newBottom)
        return {newTop, newBottom};
    return {top, bottom};
}

juce::Rectangle<float> lookButtonArea (int index, float centreY, float right, const juce::Font& bodySemibold)
{
    static const char* const words[] = {"Dark", "Light", "Custom"};
    index = std::clamp (index, 0, 2);

    float widths[3];
    for (int i = 0; i < 3; ++i)
        widths[i] = std::ceil (textWidth (bodySemibold, words[i])) + 32.0f;

    auto x = right - 1.0f;
    for (int i = 2; i >= index; --i)
        x -= widths[i];
    return {x, centreY - 14.0f, widths[index], 28.0f};
}

juce::Rectangle<float> accentSwatchArea (int index, float centreY, float right)
{
    return {right - 22.0f - static_cast<float> (4 - index) * 30.0f, centreY - 11.0f, 22.0f, 22.0f};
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
