#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace quorlin::platform
{

/** The tray icon's drawing: a slightly wobbly ring whose colour and stroke tell the state.
    Pure functions; any thread. */
struct StatusIcon
{
    /** The ring's wobble the tray item draws with. */
    static constexpr double defaultWobble = 0.07;

    /** The stroke colour (ARGB) of a state on a dark or a light taskbar. State 1 takes the
        accent colours once they were set; states other than 1 to 4 draw as 0. */
    static uint32_t colourFor (int state, bool lightTaskbar, bool coloured, uint32_t colourOnDark,
                               uint32_t colourOnLight);

    /** The icon's edge for the system's small-icon size: 16 when unknown, and 16 to 64. */
    static int sizeFor (int smallIconMetric);

    /** The ring's outline, 181 points round a centre kept at the image's middle. A negative
        wobble means the default one. */
    static juce::Path ringPath (int size, double wobble);

    /** The icon image: the ring stroked in the colour, solid, or in twelve dashes for state 4. */
    static juce::Image draw (int state, int size, uint32_t colour, double wobble);
};

} // namespace quorlin::platform
