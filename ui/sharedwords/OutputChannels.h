#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven::ui
{

/** The first output (0-based) of the stereo pair that a DAW track's output routing names, as
    "Ext. Out" with channels "a/b" (b = a + 1, a odd, one to four digits each), when the
    interface has both outputs of the pair; none for any other routing. Pure; any thread. */
std::optional<int> outputChannelsOf (const juce::String& kindText, const juce::String& channelText, int outputCount);

} // namespace quorlin::tolven::ui
