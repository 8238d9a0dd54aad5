/*
 * Words a MIDI input for use inside a sentence: " Pads " with channel 10 gives "Pads on channel
 * 10".
 */
#include "ui/sharedwords/MidiInputText.h"

namespace quorlin::tolven::ui
{

juce::String midiInputText (const juce::String& inputName, int channel)
{
    const auto name = inputName.trim();
    auto text = name.isEmpty() || name.equalsIgnoreCase ("All Ins") ? juce::String ("every MIDI input") : name;

    if (channel > 0)
        text << " on channel " << channel;

    return text;
}

} // namespace quorlin::tolven::ui
