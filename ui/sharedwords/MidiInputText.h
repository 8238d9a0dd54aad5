#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** The words for the MIDI input a track listens to: its trimmed name, or "every MIDI input" for
    none or "All Ins" (any case), then " on channel n" when the channel (the DAW's text already
    read as a number) is above 0. Pure; any thread. */
juce::String midiInputText (const juce::String& inputName, int channel);

} // namespace quorlin::tolven::ui
