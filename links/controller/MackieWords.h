#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace quorlin::tolven
{

/** The words for one Mackie Control or Logic Control message, for the MIDI trace; empty for
    meters, V-Pots and time code, which come many times a second and are left out. Any thread. */
juce::String describeMackieMessage (const uint8_t* bytes, size_t size, bool incoming);

} // namespace quorlin::tolven
