#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** The whole component state a copy of Test Gain saves at a gain, as a DAW keeps it: its five
    values at their defaults but the gain, then `between` (bytes it reads past, as an older form
    of its settings may hold), then JUCE's private-data trailer, empty. */
inline juce::MemoryBlock testGainWholeState (float gain, const juce::MemoryBlock& between = {})
{
    juce::MemoryBlock state;
    juce::MemoryOutputStream out (state, false);

    for (const float value : {gain, 1000.0f, 1.0f, 0.5f, 0.0f})
        out.writeFloat (value);

    out.write (between.getData(), between.getSize());
    out.writeInt64 (0);
    out.writeInt64 (0);
    out.write ("JUCEPrivateData", 15);
    out.flush();
    return state;
}

} // namespace quorlin::tolven::test
