#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorlin::tolven::ui
{

/** The look of the program's views; the application makes it JUCE's default while it runs. */
class TolvenLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TolvenLookAndFeel();
};

} // namespace quorlin::tolven::ui
