#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace quorlin::tolven::test
{
/** How far apart two colours are: the sum of their channels' differences. */
inline int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
           std::abs (a.getBlue() - b.getBlue());
}

/** Pixels of a grab's area that stand out clearly from the colour. */
inline int standingOut (const juce::Image& image, juce::Rectangle<int> area, juce::Colour from)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += distance (image.getPixelAt (x, y), from) > 150 ? 1 : 0;
    return count;
}
} // namespace quorlin::tolven::test
