/*
 * Checks how a folded note works with the setting row directly above it: the note takes its title
 * from the setting, opens and closes in place, and makes the setting's value give way. Both tests
 * pass the setting first and the note right after it.
 */
#include "tests/ui/widgets/ChainListFixture.h"

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

    // The list folds and unfolds the note by itself, so neither press reaches its owner as a
    // click.
    TEST_F (ListFixture, AFoldedNoteOpensAndCloses)
    {
        list.setSize (360, 400);
        auto setting = rowOf (5, "Buffer size");
        setting.value = "128";
        auto folded = rowOf (7, "What it does.");
        folded.foldable = true;
        folded.folded = true;
        list.setRows ({setting, folded});

        ASSERT_EQ (list.elements().size(), 2u);
        const auto about = list.elements()[1];
        EXPECT_EQ (about->title, "About Buffer size");
        EXPECT_TRUE (laid (1).hangs);

        list.pressPart (1, Part::row, {}, false);
        EXPECT_FALSE (laid (1).closedNote);
        EXPECT_GT (laid (1).height, 0.0f);
        list.pressPart (1, Part::row, {}, false);
        EXPECT_TRUE (laid (1).closedNote);
        EXPECT_TRUE (clicks.empty());
    }

    // The setting is laid out alone and then with its note; the left edge of its second rectangle
    // must move right by exactly 24 px.
    TEST_F (ListFixture, AFoldedNoteLeavesRoomAfterItsSetting)
    {
        list.setSize (360, 400);
        auto setting = rowOf (5, "Buffer");
        setting.value = "128";
        auto folded = rowOf (7, "About the buffer.");
        folded.foldable = true;
        folded.folded = true;
        list.setRows ({setting});
        const float without = laid (0).second.getX();
        list.setRows ({setting, folded});
        EXPECT_FLOAT_EQ (laid (0).second.getX(), without + 24.0f);

        juce::StringArray hovers;
        list.onHoverText = [&] (const juce::String& text) { hovers.add (text); };
        // A second move on the same row tells no new tip, and leaving tells an empty one, so three
        // events give two entries.
        list.mouseMove (mouseAt (list, {300.0f, laid (0).y + 20.0f}));
        list.mouseMove (mouseAt (list, {300.0f, laid (0).y + 20.0f}));
        list.mouseExit (mouseAt (list, {300.0f, 399.0f}));
        EXPECT_EQ (hovers, juce::StringArray ("128", ""));
    }

} // namespace
} // namespace quorlin::tolven::ui
