/*
 * Lays rows out in the fixture's list and checks where their rectangles land and which part of a
 * row answers at a point. The tests give the list a size and rows, then read the layout back
 * through laid() and laidRows(), with no painting. Two of them run at width 0 as well as 320, so
 * the layout is checked before the list has a width. Most points handed to partAt() come from the
 * laid rectangles, which ties the hit test to that same layout.
 */
#include "tests/ui/widgets/ChainListFixture.h"

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

    TEST_F (ListFixture, ButtonSlotsKeepNamesAligned)
    {
        for (const int width : {0, 320})
        {
            list.setSize (width, 400);
            // A list of width 0 is laid out as if it were 360 wide, so R is 348 there and 308 at
            // width 320. The second line must end at R - 96 in the first row and R - 42 in the
            // other: 252 and 306, then 212 and 266.
            const float R = (width > 0 ? (float)width : 360.0f) - 2.0f - 10.0f;

            auto removeOnly = deviceRow ("Reverb");
            removeOnly.text = "Valhalla";
            removeOnly.removable = true;
            // A copy, so the rows differ in their buttons alone and the gap between the two right
            // edges comes from nothing else.
            auto openOnly = removeOnly;
            openOnly.removable = false;
            openOnly.canOpen = true;
            list.setRows ({removeOnly, openOnly});

            EXPECT_FLOAT_EQ (laid (0).second.getRight(), R - 96.0f) << width;
            EXPECT_TRUE (laid (0).open.isEmpty());
            EXPECT_FLOAT_EQ (laid (1).second.getRight(), R - 42.0f) << width;
            EXPECT_FLOAT_EQ (laid (0).height, 40.0f);
        }
    }

    TEST_F (ListFixture, EveryKindLaysOut)
    {
        for (const int width : {0, 320})
        {
            list.setSize (width, 300);
            list.setRows (everyKind());
            const auto& rows = list.laidRows();
            // Stops here on a mismatch: the indices below need one laid row for each row given,
            // those without height included.
            ASSERT_EQ (rows.size(), everyKind().size());

            EXPECT_FLOAT_EQ (laid (2).height, 13.0f); // rule
            EXPECT_FLOAT_EQ (laid (1).height, 40.0f); // section
            EXPECT_FLOAT_EQ (laid (4).height, 40.0f); // heading with its add button
            EXPECT_FLOAT_EQ (laid (5).height, 30.0f); // other heading
            EXPECT_TRUE (laid (7).hangs);             // the folded note hangs on its setting
            EXPECT_FLOAT_EQ (laid (7).height, 0.0f);
            EXPECT_GT (laid (10).height, 12.0f);       // the picture
            EXPECT_FLOAT_EQ (laid (11).height, 0.0f);  // a missing picture takes no height
            EXPECT_FALSE (laid (12).folder.isEmpty()); // "Show folder" beside "Try again"
            EXPECT_FLOAT_EQ (laid (12).folder.getX(), laid (12).button.getRight() + 8.0f);

            float sum = 0.0f;
            for (const auto& r : rows)
            {
                // Rows stack without gaps, so a row of no height shares its y with the row after
                // it.
                EXPECT_FLOAT_EQ (r.y, sum);
                sum += r.height;
            }
            EXPECT_FLOAT_EQ (list.getContentHeight(), sum);
        }
    }

    TEST_F (ListFixture, PartsUnderPoints)
    {
        list.setSize (360, 2000);
        list.setRows (everyKind());

        const auto& d = laid (0);
        EXPECT_EQ (list.partAt (d.remove.getCentre()), std::pair (0, Part::remove));
        EXPECT_EQ (list.partAt (d.menu.getCentre()), std::pair (0, Part::menu));
        EXPECT_EQ (list.partAt (d.open.getCentre()), std::pair (0, Part::open));
        EXPECT_EQ (list.partAt (d.toggle.getCentre().translated (0.0f, 8.0f)), std::pair (0, Part::toggle));
        EXPECT_EQ (list.partAt (d.text.getCentre()), std::pair (0, Part::name));

        // A section can't be pressed: the answer is row -1, not row 1 with no part.
        EXPECT_EQ (list.partAt (laid (1).text.getCentre().withY (laid (1).y + 5.0f)), std::pair (-1, Part::none));
        EXPECT_EQ (list.partAt (laid (3).text.getCentre()), std::pair (3, Part::row));
        EXPECT_EQ (list.partAt (laid (4).button.getCentre()), std::pair (4, Part::row));
        // A heading answers beyond its words: 21 to the right of the text is still row 5.
        EXPECT_EQ (list.partAt ({laid (5).text.getRight() + 21.0f, laid (5).y + 2.0f}), std::pair (5, Part::row));
        EXPECT_EQ (list.partAt ({300.0f, laid (6).y + 10.0f}), std::pair (6, Part::row));
        EXPECT_EQ (list.partAt (laid (7).marker.getCentre()), std::pair (7, Part::row));
        EXPECT_EQ (list.partAt (laid (8).text.getCentre()), std::pair (-1, Part::none));
        EXPECT_EQ (list.partAt (laid (10).text.getCentre()), std::pair (10, Part::row));
        EXPECT_EQ (list.partAt (laid (12).button.getCentre()), std::pair (12, Part::row));
        EXPECT_EQ (list.partAt (laid (12).folder.getCentre()), std::pair (12, Part::folder));
        EXPECT_EQ (list.partAt (laid (12).text.getCentre()), std::pair (-1, Part::none));
        EXPECT_EQ (list.partAt ({30.0f, laid (13).y + 3.0f}), std::pair (13, Part::row));

        list.setSize (360, 200);
        // At height 200 the content overflows and the bar takes the right edge. Only the part is
        // compared here, not the row.
        EXPECT_EQ (list.partAt ({355.0f, 50.0f}).second, Part::bar);
        EXPECT_EQ (list.partAt ({50.0f, 250.0f}), std::pair (-1, Part::none));
    }

} // namespace
} // namespace quorlin::tolven::ui
