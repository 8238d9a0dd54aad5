/*
 * Runs sentences through shortReplaceNote and checks when the middle one, "<name> plays as it
 * did.", is left out. It goes when the name repeats one just given: in the first case the name
 * that ends the sentence before, in the second the one the whole text opens with. Where the name
 * differs, or the text is too short to hold one, the sentence comes back unchanged.
 */
#include "ui/facepieces/ShortReplaceNote.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    TEST (ShortReplaceNoteTest, DropsTheRepeatedName)
    {
        // A pair with two equal texts states that nothing may be cut. "EQ" followed by "EQs" is
        // such a pair: names count as repeated when they match whole, not when one begins the
        // other.
        struct Case
        {
            const char* sentence;
            const char* shortForm;
        };
        // The sentences as the track chains' edits write them.
        const Case cases[] = {
            {"Bass isn't ready yet, so Pro-Q 3 didn't replace EQ Eight. EQ Eight plays as it did. Press Replace on "
             "its row to try again.",
             "Bass isn't ready yet, so Pro-Q 3 didn't replace EQ Eight. Press Replace on its row to try again."},
            {"Bass isn't ready yet, so Pro-Q 3 wasn't added to it. Bass plays as it did. Press Replace on its row to "
             "try again.",
             "Bass isn't ready yet, so Pro-Q 3 wasn't added to it. Press Replace on its row to try again."},
            // Another ending: unchanged.
            {"Bass isn't ready yet, so Pro-Q 3 wasn't added. The chain plays as it did. Press + to try again.",
             "Bass isn't ready yet, so Pro-Q 3 wasn't added. The chain plays as it did. Press + to try again."},
            // The name not repeated exactly.
            {"Bass isn't ready yet, so Pro-Q 3 didn't replace EQ Eight. EQ Nine plays as it did. Press Replace on its "
             "row to try again.",
             "Bass isn't ready yet, so Pro-Q 3 didn't replace EQ Eight. EQ Nine plays as it did. Press Replace on its "
             "row to try again."},
            // Odd: the name can't stand twice.
            {"Bass isn't ready yet, so Pro-Q 3 didn't replace EQ. EQs plays as it did. Press Replace on its row to try "
             "again.",
             "Bass isn't ready yet, so Pro-Q 3 didn't replace EQ. EQs plays as it did. Press Replace on its row to try "
             "again."},
            // i < 2: nothing before " plays as it did. ".
            {"Bass isn't ready yet, so Q didn't replace  plays as it did. Press Replace on its row to try again.",
             "Bass isn't ready yet, so Q didn't replace  plays as it did. Press Replace on its row to try again."},
            // An empty name: ". " alone before it.
            {"Bass isn't ready yet, so Q didn't replace .  plays as it did. Press Replace on its row to try again.",
             "Bass isn't ready yet, so Q didn't replace . Press Replace on its row to try again."},
            {"", ""},
        };

        // The expected text becomes a juce::String so that characters are compared, not pointers.
        // The empty pair checks that no text at all is accepted too.
        for (const auto& c : cases)
            EXPECT_EQ (shortReplaceNote (c.sentence), juce::String (c.shortForm)) << c.sentence;
    }

} // namespace
} // namespace quorlin::tolven::ui
