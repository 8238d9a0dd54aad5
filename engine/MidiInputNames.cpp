/*
 * Reads meaning from MIDI names typed by the user or given by the system: a channel, the program's
 * own ports, or the wish for every input.
 */
#include "engine/MidiInputNames.h"

namespace quorlin::tolven
{

int midiChannelInText (const juce::String& text)
{
    // Digits are joined across the whole text: "Ch 010" gives 10, but "3 of 12" gives 312, which
    // is too long and so 0.
    const auto digits = text.retainCharacters ("0123456789").trimCharactersAtStart ("0");
    if (digits.isEmpty() || digits.length() > 2)
        return 0;
    const int channel = digits.getIntValue();
    return (channel >= 1 && channel <= 16) ? channel : 0;
}

bool isOwnMidiPort (const juce::String& portName)
{
    auto name = portName.trim();

    if (name.endsWithChar (']'))
    {
        // The bracket goes before " link" is looked for, so "FENWIX 3 link [x]" comes down to
        // "FENWIX 3".
        const int open = name.lastIndexOfChar ('[');
        if (open > 0 && name[open - 1] == ' ')
            name = name.substring (0, open).trim();
    }

    if (name.startsWithIgnoreCase ("Quorlin"))
        return true;

    if (name.endsWithIgnoreCase (" link"))
        name = name.dropLastCharacters (5).trim();

    for (const char* own : {"HALVERIN", "FENWIX", "TOLVEN"})
    {
        if (name == own)
            return true;

        const juce::String prefix = juce::String (own) + " ";
        if (name.startsWith (prefix))
        {
            // Only a number may follow: "HALVERIN 2" is own, "HALVERIN Keys" is not.
            const auto rest = name.substring (prefix.length());
            if (rest.isNotEmpty() && rest.containsOnly ("0123456789"))
                return true;
        }
    }
    return false;
}

bool isAllMidiInputs (const juce::String& name)
{
    return name.trim().equalsIgnoreCase ("All Ins");
}

} // namespace quorlin::tolven
