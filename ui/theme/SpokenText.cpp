/*
 * Rewrites a display string for speech in two passes: the first walks the code points and replaces
 * signs one by one, the second works on that result for a leading plus and for "ms". The order
 * matters, since the search for " ms" relies on no-break spaces already being plain ones.
 */
#include "ui/theme/SpokenText.h"

namespace quorlin::tolven::ui
{
namespace
{

    bool startsWithAt (const juce::juce_wchar* text, int length, int index, const char* what)
    {
        // The length is tested first, so text that ends early, as "in" against "inf", is no match
        // and nothing is read past the end.
        for (; *what != 0; ++what, ++index)
            if (index >= length || text[index] != (juce::juce_wchar)*what)
                return false;

        return true;
    }

} // namespace

juce::String spokenText (const juce::String& text)
{
    juce::String spoken;
    spoken.preallocateBytes (text.getNumBytesAsUTF8() + 16);

    // Walked as code points; indexing a juce::String walks its UTF-8 from the start each time.
    const auto utf32 = text.toUTF32();
    const juce::juce_wchar* chars = utf32.getAddress();
    const int length = (int)utf32.length();

    for (int i = 0; i < length; ++i)
    {
        const auto c = chars[i];
        bool minus = false;

        if (c == 0x2212)
        {
            minus = true;
        }
        else if (c == '-' && startsWithAt (chars, length, i + 1, "inf"))
        {
            // Only a sign reads as minus: in "non-inflating" the hyphen joins two words.
            minus = i == 0 || !juce::CharacterFunctions::isLetterOrDigit (chars[i - 1]);
        }

        if (minus)
        {
            spoken << "minus ";

            if (startsWithAt (chars, length, i + 1, "inf") && !startsWithAt (chars, length, i + 1, "infinity"))
            {
                spoken << "infinity";
                // Skips "inf"; the loop's own step passes the sign. "-inf dB" becomes "minus
                // infinity dB", while "-infinity" keeps its letters and only gains the "minus ".
                i += 3;
            }
        }
        else if (c == 0x00a0)
        {
            spoken << ' ';
        }
        else if (c == 0x00b7)
        {
            spoken << ',';
        }
        else
        {
            spoken += juce::String::charToString (c);
        }
    }

    spoken = spoken.replace (" ,", ",");

    if (spoken.startsWithChar ('+') && juce::CharacterFunctions::isDigit (spoken[1]))
        spoken = "plus " + spoken.substring (1);

    for (int from = 0;;)
    {
        const int at = spoken.indexOf (from, " ms");

        if (at < 0)
            break;

        const auto after = spoken[at + 3];
        const bool ends = after == 0 || after == ' ' || after == ')' || after == ',' || after == '.' || after == ';';

        if (at > 0 && juce::CharacterFunctions::isDigit (spoken[at - 1]) && ends)
        {
            spoken = spoken.replaceSection (at, 3, " milliseconds");
            // Goes on after the 13 characters just put in: "5 ms" is now "5 milliseconds".
            from = at + 13;
        }
        else
        {
            from = at + 3;
        }
    }

    // A minus sign with a space after it has left two spaces, one from "minus " and one from the
    // text.
    return spoken.replace ("  ", " ").trim();
}

} // namespace quorlin::tolven::ui
