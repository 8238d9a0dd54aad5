/*
 * Runs replacedAll and juce::String::replace on the same inputs and compares them, so JUCE's
 * answer is the expected value and the table holds none.
 */
#include "app/base/LinearText.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (LinearText, ReplacesAsJuceDoesInOnePass)
{
    // With "aa" to "b", "aaaaa" becomes "bba": two pairs go and the last letter stays. "abab"
    // becomes "abababab", as inserted text isn't searched again.
    const struct
    {
        const char* why;
        const char *text, *what, *with;
    } cases[] = {
        {"Windows line ends", "a\r\nb\r\n\r\nc", "\r\n", "\n"},
        {"none there", "abc", "x", "y"},
        {"left to right without overlap", "aaaaa", "aa", "b"},
        {"the replacement holds what is replaced", "abab", "ab", "abab"},
        {"at both ends", "xabx", "x", ""},
        {"beyond ASCII", "caf\xC3\xA9 caf\xC3\xA9", "\xC3\xA9", "e\xCC\x81"},
        {"an empty text", "", "a", "b"},
        {"nothing to find", "abc", "", "z"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto text = juce::String::fromUTF8 (c.text);
        const auto what = juce::String::fromUTF8 (c.what), with = juce::String::fromUTF8 (c.with);
        EXPECT_EQ (replacedAll (text, what, with), text.replace (what, with));
    }
}
