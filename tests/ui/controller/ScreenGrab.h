#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::test
{

/** The pixels the X server shows in an area of the screen, read from a connection of its own;
    an invalid image when the display can't be opened or the area isn't on it. */
juce::Image grabScreenArea (juce::Rectangle<int> area);

} // namespace quorlin::tolven::test
