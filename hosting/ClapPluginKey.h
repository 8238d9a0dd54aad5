#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The plug-in key of a CLAP plug-in for the crash memory and guard: "CLAP:" + its id; empty
    for an empty id. Any thread. */
juce::String clapPluginKey (const juce::String& clapId);

} // namespace quorlin::tolven
