#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::test
{

/** The metric test font made by make_metric_font.py: every advance 0.5 of the height, 'H' from
    0.1 to 0.4 wide and 0.7 high, 'O' from 0.05 to 0.45, other letters 0.1 to 0.4 and 0.5 high;
    ascent 0.8, descent 0.2. `withH` false: the same without 'H'. */
juce::Font metricFont (float height, bool withH = true);

} // namespace quorlin::tolven::test
