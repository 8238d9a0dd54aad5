/*
 * Checks the words a row, the tuner and the add zones show or speak, and then how rows and
 * settings are laid out around such words. rowStatusLine picks a row's status from its facts;
 * layRow starts from the same facts and gives up parts of the status, or shortens the name, as the
 * room shrinks. laySettings stacks headings and boxed rows downwards, so a row's height moves
 * everything below it.
 */
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/FaceRowLayout.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // The bytes go through CharPointer_UTF8 because juce::String's plain const char* constructor
    // is meant for ASCII.
    const juce::String dot = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));

    TEST (FaceWordsTest, RowStatusLine)
    {
        struct Case
        {
            const char* what;
            // Filled by position: status, detail, the source's text, on, left out, yours, kept
            // status, and a number. A field inserted among them would shift the cases.
            RowStatusFacts row;
            juce::String line;
        };
        // A row that is off shows its own status, but reads "off" when that status only repeats
        // the detail or says "left out" without the flag. A delay of 0.0 ms shows as nothing. When
        // the detail is empty, the source's text supplies the part after its dot, trimmed: "2.1
        // ms".
        const Case cases[] = {
            {"left out without the flag reads off", {"left out", "", "", false, false}, "off"},
            {"off with the detail as status", {"4.5 ms", "4.5 ms", "", false, false}, "off"},
            {"off and left out", {"anything", "4.5 ms", "", false, true}, "left out" + dot + "4.5 ms"},
            {"off with its own status", {"Missing", "4.5 ms", "", false, false}, "Missing"},
            {"yours on with no delay", {"Mine", "0.0 ms", "", true, false, true, false, 2}, ""},
            {"yours on, the detail from its source",
             {"Mine", "", juce::String (juce::CharPointer_UTF8 ("Pro \xc2\xb7  2.1 ms ")), true, false, true, false, 2},
             "2.1 ms"},
            {"yours keeps its status", {"Mine", "3 ms", "", false, false, true}, "Mine"},
            {"kept status", {"Loading", "3 ms", "", true, false, false, true}, "Loading"},
            {"on with a delay", {"s", "3.2 ms", "", true, false}, "3.2 ms"},
            {"on with no delay", {"s", "0.0 ms", "", true, false}, ""},
            {"on without detail", {"Ready", "", "", true, false}, "Ready"},
        };
        for (const auto& c : cases)
            EXPECT_EQ (rowStatusLine (c.row), c.line) << c.what;
    }

    TEST (FaceWordsTest, SentencesAndTuner)
    {
        // Both closing "Click to" sentences are dropped, not just the last.
        EXPECT_EQ (rowSpokenSentence ("Plays in place of EQ Eight. Click to open it. Click to go."),
                   "Plays in place of EQ Eight.");
        EXPECT_EQ (rowSpokenSentence ("Plays as it is."), "Plays as it is.");

        const auto fSharp = juce::String (juce::CharPointer_UTF8 ("F\xe2\x99\xaf"));
        // The sharp sign is spoken as a word. The three lines below change one flag each, and any
        // of these changes gives "No note".
        EXPECT_EQ (tunerWords (true, true, true, true, false, fSharp, "12 cents flat"), "F sharp, 12 cents flat");
        EXPECT_EQ (tunerWords (true, true, true, true, true, fSharp, "12 cents flat"), "No note");
        EXPECT_EQ (tunerWords (true, false, true, true, false, fSharp, "12 cents flat"), "No note");
        EXPECT_EQ (tunerWords (true, true, true, false, false, fSharp, "12 cents flat"), "No note");

        EXPECT_EQ (addZoneDescription ("chooseproject", "Live", true),
                   "Pick the file of the Live project you are working on, and HALVERIN plays each track's own "
                   "plug-ins from it.");
        EXPECT_NE (addZoneDescription ("add", "Live", true), addZoneDescription ("add", "Live", false));
        // A zone without a description gives an empty text.
        EXPECT_TRUE (addZoneDescription ("mute", "Live", true).isEmpty());
    }

    // The row is off and left out with a delay, so its full status has two parts that can be given
    // up one after the other.
    RowLayoutFacts longRow (bool yours)
    {
        RowLayoutFacts row;
        row.name = "A plug-in with a very long name indeed that needs room";
        row.words = {"", "4.5 ms", "", false, true, yours, false, 2};
        return row;
    }

    TEST (FaceRowLayoutTest, StatusFallsBackSoTheNameFits)
    {
        // Wide enough for the name beside "left out", not beside the delay as well.
        auto row = longRow (false);
        const auto full = layRow (row, 0, 1000, 0, 50);
        EXPECT_EQ (full.status, "left out" + dot + "4.5 ms");
        EXPECT_FALSE (full.nameShortened);

        float right = 1000;
        // Narrowing by 1 px at a time finds the width where the status changes, so the test needs
        // no font widths. The status goes from "left out" with the delay, to "left out", to
        // nothing.
        while (layRow (row, 0, right, 0, 50).status != "left out")
            right -= 1;
        EXPECT_GT (right, 300.0f);
        while (layRow (row, 0, right, 0, 50).status == "left out")
            right -= 1;
        EXPECT_EQ (layRow (row, 0, right, 0, 50).status, "");

        // The user's own plug-in keeps its status, and the name is shortened instead.
        auto yours = longRow (true);
        yours.words.status = "Mine";
        const auto narrow = layRow (yours, 0, 250, 0, 50);
        EXPECT_EQ (narrow.status, "Mine");
        EXPECT_TRUE (narrow.nameShortened);
        // The shortened name must end before the space that the status takes, give or take half a
        // pixel.
        EXPECT_LE (narrow.nameArea.getRight(), rowTextLimit (yours, 250, narrow.status) + 0.5f);
    }

    TEST (FaceRowLayoutTest, TagEqualToTheStatusShowsOnce)
    {
        RowLayoutFacts row;
        row.name = "EQ";
        row.tag = "Ready";
        row.words = {"Ready", "", "", true, false};
        // The text is shown as the tag and the status is left blank, so "Ready" does not appear
        // twice.
        const auto laid = layRow (row, 0, 400, 0, 50);
        EXPECT_EQ (laid.tag, "Ready");
        EXPECT_TRUE (laid.status.isEmpty());
        // 389 + 7 = 396, which leaves 4 px to the row's right edge at 400.
        EXPECT_EQ (laid.edgeArea, juce::Rectangle<float> (389, 1, 7, 49));
        EXPECT_GT (laid.tagArea.getX(), laid.nameArea.getRight());
    }

    TEST (FaceRowLayoutTest, SettingsBoxesHeadingsAndTwoLines)
    {
        const juce::String longValue =
            "A rather long value" + dot + "with a second part that cannot fit beside its name at all";
        // The first number is the line's kind: 4 is a heading, which stands outside the boxes and
        // starts a new one, 0 shows a value and 1 is a switch.
        const std::vector<SettingsLine> rows{{4, "Audio", "", ""},
                                             {0, "Interface", longValue, ""},
                                             {1, "Switch", "", ""},
                                             {4, "Window", "", ""},
                                             {0, "Ring", "Lime", ""}};
        const auto layout = laySettings (rows, 100, 20, 364, 24, 39);

        ASSERT_EQ (layout.items.size(), 5u);
        // The heading starts 12 px under the top, 100, and ends at 130; the box follows 6 px lower
        // at 136.
        EXPECT_EQ (layout.items[0].area, juce::Rectangle<float> (20, 112, 364, 18));
        EXPECT_TRUE (layout.items[1].twoLines);
        // The row lies 1 px inside its box on the left, right and top, and two lines make it 46 px
        // high instead of 39.
        EXPECT_EQ (layout.items[1].area, juce::Rectangle<float> (21, 137, 362, 46));
        EXPECT_FALSE (layout.items[1].afterDivider);
        EXPECT_TRUE (layout.items[2].afterDivider);
        EXPECT_EQ (layout.items[2].area.getHeight(), 39.0f);
        // The box closes 1 px under its last row; the next heading is 24 below that.
        ASSERT_EQ (layout.boxes.size(), 2u);
        // Row one ends at 183, a 1 px divider puts row two at 184, and its 39 px end at 223, so
        // the box closes at 224: 88 px from 136.
        EXPECT_EQ (layout.boxes[0], juce::Rectangle<float> (20, 136, 364, 88));
        EXPECT_EQ (layout.items[3].area.getY(), 224.0f + 24.0f);
        EXPECT_EQ (layout.height, layout.boxes[1].getBottom());
        // The height is a y position, not a size: with no lines it is the top that was passed in.
        EXPECT_EQ (laySettings ({}, 100, 20, 364, 24, 39).height, 100.0f);

        // The same long value stays on one line in a row of kind 1, and a dot in the value does
        // not split it while it fits.
        EXPECT_FALSE (settingNeedsTwoLines ({1, "Interface", longValue, ""}, 33, 371));
        EXPECT_FALSE (settingNeedsTwoLines ({0, "Interface", "short" + dot + "one", ""}, 33, 371));
    }

} // namespace
} // namespace quorlin::tolven::ui
