/*
 * Drives the list's keyboard focus with key presses and row swaps, and reads it back as a string
 * of row index, colon and part, such as 1:open, or an empty string for no focus. Each test sizes
 * the list and sets its rows before it moves the focus, since the focus can stand only on a part
 * that is laid out. What Return presses arrives in the fixture's clicks. Two of the tests also
 * replace the rows while a focus stands, which can drop, keep or move it.
 */
#include "tests/ui/widgets/ChainListFixture.h"

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"

#include <optional>

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

    // Tab walks the parts of the device in the order toggle, name, open. The section row at index
    // 0 takes no focus, so focusFirst lands on row 1.
    TEST_F (ListFixture, TabPastTheLastPartLetsGo)
    {
        list.setSize (360, 400);
        auto device = deviceRow ("Pro-Q 3");
        device.hasSwitch = true;
        device.canOpen = true;
        list.setRows ({rowOf (1, "Section"), device});

        list.focusFirst();
        EXPECT_EQ (list.focusKey(), "1:toggle");
        EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        EXPECT_EQ (list.focusKey(), "1:name");
        EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        EXPECT_EQ (list.focusKey(), "1:open");
        // Nothing focusable follows 1:open. The list refuses the key instead of wrapping to
        // 1:toggle, so JUCE can pass it on; consuming it would trap the keyboard in the list.
        EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        EXPECT_EQ (list.focusKey(), "");
        EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

        EXPECT_TRUE (list.restoreFocusKey ("1:open"));
        EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        // One click in total: the Return pressed without a focus recorded nothing.
        ASSERT_EQ (clicks.size(), 1u);
        EXPECT_EQ (clicks[0].second, RowPart::open);
        // The list has rows 0 and 1 only. A key that can't be restored reports false and leaves
        // the present focus where it was.
        EXPECT_FALSE (list.restoreFocusKey ("7:name"));
        EXPECT_EQ (list.focusKey(), "1:open");
    }

    // A focus on a row the new rows no longer have would press or paint a row that isn't there.
    TEST_F (ListFixture, AFocusOnARowTheNewRowsLackIsDropped)
    {
        list.setSize (360, 400);
        // The lists differ only in length, so rows (2) has the same rows 0 and 1 as rows (3) and
        // lacks just index 2.
        const auto rows = [] (int count)
        {
            std::vector<ListRow> made;
            for (int i = 0; i < count; ++i)
            {
                auto device = deviceRow ("Device " + juce::String (i));
                device.canOpen = true;
                made.push_back (device);
            }
            return made;
        };
        list.setRows (rows (3));
        list.focusLast();
        ASSERT_EQ (list.focusedRow(), 2);

        // Index 2 is now past the end. The focus is dropped inside setRows and doesn't slide up to
        // row 1.
        list.setRows (rows (2));
        EXPECT_EQ (list.focusedRow(), -1);
        EXPECT_EQ (list.focusKey(), "");
        EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (clicks.empty());

        // A focus on a row that stays is kept.
        list.focusFirst();
        ASSERT_EQ (list.focusedRow(), 0);
        list.setRows (rows (1));
        EXPECT_EQ (list.focusedRow(), 0);
        EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (clicks.size(), 1u);
    }

    // New rows on the focused index that lack the focused part: the focus moves to a part the row
    // shows, so Return never presses a button that went and the ring stands on something.
    TEST_F (ListFixture, AFocusedPartTheNewRowLacksMovesToOneItShows)
    {
        list.setSize (360, 400);
        // The failed row is set up with a retry button and remove, the loaded one with open and
        // remove, so remove is the button both share.
        auto failed = deviceRow ("Pro-Q 3");
        failed.text = "Didn't load";
        failed.canRetry = true;
        failed.removable = true;
        auto loaded = deviceRow ("Pro-Q 3");
        loaded.canOpen = true;
        loaded.removable = true;

        // An empty keyAfter goes with an unset pressed: the focus is gone and Return must press
        // nothing.
        struct Case
        {
            const char* what;
            ListRow before;
            juce::String focusedKey;
            std::vector<ListRow> after;
            juce::String keyAfter;
            std::optional<RowPart> pressed;
        };
        // A lost part falls back to the name of the same row: 0:action has no place in the loaded
        // row, so the key becomes 0:name and Return reports name. A section row can't hold a
        // focus, so the last case ends with none.
        const Case cases[] = {
            {"Try again gone once it loaded", failed, "0:action", {loaded}, "0:name", RowPart::name},
            {"remove gone", loaded, "0:remove", {deviceRow ("Pro-Q 3")}, "0:name", RowPart::name},
            {"a part still shown stays", failed, "0:remove", {loaded}, "0:remove", RowPart::remove},
            {"the row is no longer focusable", loaded, "0:open", {rowOf (1, "Section")}, "", std::nullopt},
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // The cases share one list and one clicks vector. Without both resets a focus or click
            // from the case before could decide this one.
            list.clearFocus();
            clicks.clear();
            list.setRows ({c.before});
            ASSERT_TRUE (list.restoreFocusKey (c.focusedKey));

            auto after = c.after;
            list.setRows (std::move (after));
            EXPECT_EQ (list.focusKey(), c.keyAfter);
            // A dropped focus gives row -1, which has no laid-out row to look up.
            if (list.focusedRow() >= 0)
            {
                const auto& r = laid (list.focusedRow());
                const auto part = list.focusedPart();
                // Any part other than name, remove and open is looked up as the action button. An
                // empty rectangle means the row doesn't show that part.
                const auto shown = part == Part::name     ? r.text
                                   : part == Part::remove ? r.remove
                                   : part == Part::open   ? r.open
                                                          : r.action;
                EXPECT_FALSE (shown.isEmpty()) << "the ring would stand on a part the row doesn't show";
            }

            EXPECT_EQ (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)), c.pressed.has_value());
            if (c.pressed)
            {
                ASSERT_EQ (clicks.size(), 1u);
                EXPECT_EQ (clicks[0].second, *c.pressed);
            }
            else
                EXPECT_TRUE (clicks.empty());
        }
    }

    // The face's list stands its rows taller and reads a page's note before its devices.
    TEST_F (ListFixture, TheFacesListStandsTallerAndFocusesItsNoteFirst)
    {
        list.setSize (360, 400);
        auto device = deviceRow ("Pro-Q 3");
        device.canOpen = true;
        auto folded = rowOf (7, "What the chain does.");
        folded.foldable = true;
        folded.folded = true;

        // Each entry holds the mode, the height of row 0 and the row focused first. Rows stack
        // without a gap, so row 1 starts at 26 or 40. In the face the first focus is the note at
        // index 1, although it is laid out below the device.
        for (const auto& [inFace, height, first] : {std::tuple{false, 26.0f, 0}, std::tuple{true, 40.0f, 1}})
        {
            SCOPED_TRACE (inFace ? "in the face" : "elsewhere");
            list.setInFace (inFace);
            list.setRows ({device, folded});
            EXPECT_FLOAT_EQ (laid (0).height, height);
            EXPECT_FLOAT_EQ (laid (1).y, height);

            // A focus on a row that stays outlives setRows, so the one from the first pass is
            // cleared before focusFirst is tried again.
            list.clearFocus();
            list.focusFirst();
            EXPECT_EQ (list.focusedRow(), first);
        }
    }

} // namespace
} // namespace quorlin::tolven::ui
