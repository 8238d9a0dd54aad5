/*
 * Builds on JUCE's V4 look with its built-in dark colour scheme.
 */
#include "ui/TolvenLookAndFeel.h"

namespace quorlin::tolven::ui
{

TolvenLookAndFeel::TolvenLookAndFeel() : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getDarkColourScheme()) {}

} // namespace quorlin::tolven::ui
