#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::test
{

/** The pixels the X server shows in an area of the screen, read from a connection of its own;
    an invalid image when the display can't be opened or the area isn't on it. */
juce::Image grabScreenArea (juce::Rectangle<int> area);

/** Runs a program (xdotool, say) and keeps this process's message loop turning until it ends;
    true when it ended well within 10 s. */
bool runTool (const juce::StringArray& args);

} // namespace quorlin::tolven::test
