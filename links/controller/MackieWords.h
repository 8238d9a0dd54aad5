#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace quorlin::tolven
{

/** The words for one Mackie Control or Logic Control message, for the MIDI trace; empty for
    controller changes and channel pressure (meters, V-Pots, time code), which come many times a
    second and are left out. `incoming`: the DAW sent it. Any thread. */
juce::String describeMackieMessage (const uint8_t* bytes, size_t size, bool incoming);

} // namespace quorlin::tolven
