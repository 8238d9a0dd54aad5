#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

/** The body text style: the theme font at 14, regular. Message thread. */
juce::Font bodyFont();

} // namespace quorlin::tolven::ui
