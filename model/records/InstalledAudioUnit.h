#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** One Audio Unit installed on the computer, as the platform lists them; this platform has
    none. A value. */
struct InstalledAudioUnit
{
    juce::String type, subtype, manufacturer; // the four-character codes
    juce::String name, maker;
};

} // namespace quorlin::tolven
