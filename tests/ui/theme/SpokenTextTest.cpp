/*
 * Compares spokenText with a table of display texts and the exact words expected for a reader,
 * then checks that the argument itself stays unchanged.
 */
#include "ui/theme/SpokenText.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // juce::String reads a plain char pointer as ASCII, so text with escaped UTF-8 bytes has to
    // come through here.
    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    TEST (SpokenTextTest, ReadsSignsUnitsAndDotsAsWords)
    {
        struct Case
        {
            const char* text;
            const char* spoken;
        };
        // In these cases a hyphen is spoken only before inf, a plus only before a leading number,
        // and ms only after a number. One literal is split before "3 dB" because the hex escape
        // would otherwise take the 3 as a further digit.
        const Case cases[] = {
            {"", ""},
            {"\xe2\x88\x92inf dB", "minus infinity dB"},
            {"-inf dB", "minus infinity dB"},
            {"\xe2\x88\x92infinity", "minus infinity"},
            {"\xe2\x88\x92"
             "3 dB",
             "minus 3 dB"},
            {"-3 dB", "-3 dB"},
            {"+12 dB", "plus 12 dB"},
            {"+x", "+x"},
            {"a +3", "a +3"},
            {"10 ms", "10 milliseconds"},
            {"10 ms.", "10 milliseconds."},
            {"(4 ms) and 5 ms; 6 ms, 7 ms", "(4 milliseconds) and 5 milliseconds; 6 milliseconds, 7 milliseconds"},
            {"10 msec", "10 msec"},
            {"ms 10", "ms 10"},
            {"x ms", "x ms"},
            {"Reverb \xc2\xb7 2.1 s", "Reverb, 2.1 s"},
            {"12\xc2\xa0ms", "12 milliseconds"},
            {"a  b", "a b"},
            {"  padded  ", "padded"},
            // A hyphen inside a word is no sign.
            {"non-inflating", "non-inflating"},
            {"Gain (-inf)", "Gain (minus infinity)"},
        };

        for (const auto& c : cases)
            EXPECT_EQ (spokenText (utf8 (c.text)), utf8 (c.spoken)) << c.text;
    }

    TEST (SpokenTextTest, LeavesItsArgumentAlone)
    {
        const auto text = utf8 ("\xe2\x88\x92inf dB");
        const auto copy = text;
        spokenText (text);
        EXPECT_EQ (text, copy);
    }

} // namespace
} // namespace quorlin::tolven::ui
