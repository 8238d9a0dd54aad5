/*
 * Sorts the text of one display cell into control word, number or possible name, by the text
 * alone. A name is whatever the other two tests leave over, so a word added to the list here also
 * stops counting as a name. Nothing is kept between calls, and an empty cell belongs to none of
 * the three classes.
 */
#include "links/controller/DisplayCells.h"

#include <cstring>

namespace quorlin::tolven
{
namespace
{
    const juce::StringArray& controlWords()
    {
        static const juce::StringArray words{"Mute",   "Solo",  "Rec",   "RecRdy",  "Record",   "Arm",     "Read",
                                             "Touch",  "Latch", "Write", "Trim",    "Off",      "On",      "Read/Off",
                                             "Bypass", "Save",  "Undo",  "Mute On", "Mute Off", "Solo On", "Solo Off"};
        return words;
    }
} // namespace

bool isControlWord (const juce::String& cell)
{
    const auto text = cell.trim();

    if (text.isEmpty())
        return false;

    if (text == "Volume" || text == "Pan" || text.endsWith (" -"))
        return true;

    for (const auto& word : controlWords())
        if (text.equalsIgnoreCase (word))
            return true;

    // A sign before a digit or a dot makes a value, such as "-6.0" or "+.5", and "-inf" counts
    // too; "-Lead" does not, and stays a possible name.
    if (text.length() >= 2 && (text[0] == '+' || text[0] == '-'))
    {
        const auto second = text[1];

        if (juce::CharacterFunctions::isDigit (second) || second == '.')
            return true;

        return text.substring (1).equalsIgnoreCase ("inf");
    }

    return false;
}

bool isNumberCell (const juce::String& cell)
{
    auto text = cell.trim();

    // "kHz" stands before "Hz": the other way round "2.5 kHz" would lose only "Hz", and the "k"
    // left over would fail the digit test.
    for (const char* unit : {"kHz", "dB", "Hz", "ms", "%"})
        if (text.endsWithIgnoreCase (unit))
        {
            text = text.dropLastCharacters ((int)strlen (unit)).trim();
            break;
        }

    if (text.startsWithChar ('-') || text.startsWithChar ('+'))
        text = text.substring (1);

    return text.isNotEmpty() && text.containsOnly ("0123456789.,") && text.containsAnyOf ("0123456789");
}

bool looksLikeName (const juce::String& cell)
{
    const auto text = cell.trim();
    return text.isNotEmpty() && !isNumberCell (text) && !isControlWord (text);
}

} // namespace quorlin::tolven
