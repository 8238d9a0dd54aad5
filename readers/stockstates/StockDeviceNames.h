#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quorlin::tolven
{

/** The names a project file's numbers and ids stand for: a DAW's stock effects as the user sees
    them, spelled as the stock-device tables look them up. Fixed tables; any thread. */

/** A Logic Pro plug-in's name from its float chunk's type number and variant byte; empty for one
    it does not know. */
juce::String logicStockDeviceName (std::int32_t type, int variant);

/** A Cubase or Nuendo stock plug-in's name from its VST3 class id (32 hexadecimal digits, either
    letter case); empty for one it does not know. */
juce::String cubaseStockDeviceName (const juce::String& classId);

/** The same for a module of Cubase's channel strip (without the strip's suffix). */
juce::String cubaseStripDeviceName (const juce::String& classId);

/** The name under which a channel-strip module is shown and looked up: `name` + " (strip)". */
juce::String stripDeviceName (const juce::String& name);

} // namespace quorlin::tolven
