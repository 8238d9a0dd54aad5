#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The channel a text names: its digits read as a number, 1..16; anything else (no digits, 0,
    above 16) is 0, which takes every channel. */
int midiChannelInText (const juce::String& text);

/** True for a name of the program's own MIDI ports ("HALVERIN", "HALVERIN 2", "FENWIX 3 link",
    "TOLVEN [x]", anything beginning with "Quorlin"), which the MIDI inputs never open. */
bool isOwnMidiPort (const juce::String& name);

/** True when the lane's input name asks for every input ("All Ins", in any case). */
bool isAllMidiInputs (const juce::String& name);

} // namespace quorlin::tolven
