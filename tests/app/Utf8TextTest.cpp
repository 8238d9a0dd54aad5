/*
 * Writes byte sequences to a file and checks the text decoded from them, including input cut
 * inside a character, then checks that an empty range is not read.
 */
#include "app/base/Utf8Text.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (Utf8Text, FilesFromOutsideAreDecodedInsideTheirBytes)
{
    const auto folder = test::processHome().getChildFile ("utf8-text");
    ASSERT_TRUE (folder.createDirectory());

    // Each byte left over from a cut character becomes one U+FFFD (EF BF BD), so F0 9F gives two.
    const struct
    {
        const char* why;
        // Holds its own length, since one case has a zero byte in the middle.
        std::string bytes;
        const char* text;
    } cases[] = {
        {"plain", "a=1\n", "a=1\n"},
        {"a byte-order mark is left out", "\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
        {"a lead byte at the very end", "name\xC3", "name\xEF\xBF\xBD"},
        {"a four-byte character cut after two", "x\xF0\x9F", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a zero byte ends the text", std::string ("ab\0cd", 5), "ab"},
        {"valid text beyond ASCII is kept", "caf\xC3\xA9", "caf\xC3\xA9"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto file = folder.getChildFile ("text");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        const auto text = textOfUtf8File (file);
        EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 (c.text)));
        // Lower-casing walks the whole text again; an equal length shows that the walk ends where
        // the text does.
        EXPECT_EQ (text.trim().toLowerCase().length(), text.trim().length());
    }

    EXPECT_TRUE (textOfUtf8File (folder.getChildFile ("missing")).isEmpty());
    folder.deleteRecursively();
}

TEST (Utf8Text, AnEmptyRangeAtTheEndOfTheBytesReadsNothingThere)
{
    // Under the address checker the byte after the range is out of bounds.
    const auto bytes = std::make_unique<std::uint8_t[]> (1);
    // The block is exactly one byte long, so bytes.get() + 1 may be formed but not read.
    bytes[0] = 'a';
    EXPECT_TRUE (textOfUtf8Bytes (bytes.get() + 1, 0).isEmpty());
    EXPECT_EQ (textOfUtf8Bytes (bytes.get(), 1), "a");
}
