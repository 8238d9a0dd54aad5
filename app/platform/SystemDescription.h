#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** The operating system's name and version, as the support report names it ("Linux 6.1.0-18-amd64"). */
juce::String operatingSystemText();

/** The kind of computer, as Windows' "Windows (Desktop)": the system's own description when it
    gives one, else "Linux (Desktop)". */
juce::String deviceDescriptionText();

/** The physical memory in bytes; 0 when unknown. */
juce::uint64 physicalMemoryBytes();

} // namespace quorlin::platform
