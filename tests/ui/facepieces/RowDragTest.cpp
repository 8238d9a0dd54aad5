#include "ui/facepieces/RowDrag.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    /** Three movable rows of 40 px at the tops 0, 40 and 80. */
    RowDrag::Places threeRows()
    {
        return {juce::Range<float> (0, 40), juce::Range<float> (40, 80), juce::Range<float> (80, 120)};
    }

    RowDrag movedBy (int row, float diff)
    {
        RowDrag drag;
        EXPECT_TRUE (drag.begin (row, 100.0f, threeRows(), {"a", "b", "c"}));
        drag.moved = true;
        drag.currentY = 100.0f + diff;
        return drag;
    }
} // namespace

TEST (RowDrag, ARowDraggedFiftyDownLandsSecondAndTheSecondSlidesUpForty)
{
    const auto places = threeRows();
    auto drag = movedBy (0, 50.0f);
    EXPECT_EQ (drag.offsetOf (0, places, 1.0f), 50.0f);
    EXPECT_EQ (drag.dropIndex (places, 1.0f), 1) << "its centre 70 passed 60, not 100";

    ASSERT_TRUE (drag.moveTarget (1, places, 1.0f));
    EXPECT_EQ (drag.target, 1);
    // The tween runs 0 to 1 over 120 ms: the second row slides from 0 to -40.
    EXPECT_EQ (drag.offsetOf (1, places, 0.0f), 0.0f);
    EXPECT_EQ (drag.offsetOf (1, places, 0.5f), -20.0f);
    EXPECT_EQ (drag.offsetOf (1, places, 1.0f), -40.0f);
    EXPECT_EQ (drag.offsetOf (2, places, 1.0f), 0.0f);
    EXPECT_EQ (drag.offsetOf (0, places, 0.3f), 50.0f) << "the dragged row follows the pointer";

    // The release settles the dragged row from where it shows to its new place (40 down).
    ASSERT_TRUE (drag.drop (places, 1.0f));
    EXPECT_EQ (drag.offsetOf (0, places, 0.0f), 50.0f);
    EXPECT_EQ (drag.offsetOf (0, places, 1.0f), 40.0f);
}

TEST (RowDrag, TheBlocksEndsHoldTheRowAndAReleaseInPlaceReportsNothing)
{
    const auto places = threeRows();
    EXPECT_EQ (movedBy (0, -30.0f).offsetOf (0, places, 1.0f), 0.0f);
    EXPECT_EQ (movedBy (2, 100.0f).offsetOf (2, places, 1.0f), 0.0f);
    EXPECT_EQ (movedBy (1, 500.0f).offsetOf (1, places, 1.0f), 40.0f);

    auto still = movedBy (1, 2.0f);
    EXPECT_EQ (still.dropIndex (places, 1.0f), 1);
    EXPECT_FALSE (still.drop (places, 1.0f));
}

TEST (RowDrag, ACentreOnTheRowBelowCountsItAndOnTheRowAboveDoesNot)
{
    const auto places = threeRows();
    EXPECT_EQ (movedBy (1, 40.0f).dropIndex (places, 1.0f), 2);
    EXPECT_EQ (movedBy (1, -40.0f).dropIndex (places, 1.0f), 0);
}

// The mark stands at the gap the row lands in: moved down past the second row it lands under it
// (the second slides up into the first place), moved up to the first place it lands at the top.
TEST (RowDrag, TheLandingTopIsTheGapTheRowsSlideAsideFor)
{
    const auto places = threeRows();
    const struct
    {
        int row;
        float diff;
        int target;
        float top;
    } moves[] = {{0, 50.0f, 1, 40.0f}, {0, 90.0f, 2, 80.0f}, {2, -90.0f, 0, 0.0f}, {2, -50.0f, 1, 40.0f}};
    for (const auto& move : moves)
    {
        auto drag = movedBy (move.row, move.diff);
        ASSERT_EQ (drag.dropIndex (places, 1.0f), move.target);
        EXPECT_FALSE (drag.landingTop (places).has_value()) << "no gap before the rows slide";
        ASSERT_TRUE (drag.moveTarget (move.target, places, 1.0f));
        ASSERT_TRUE (drag.landingTop (places).has_value());
        EXPECT_EQ (*drag.landingTop (places), move.top) << move.row << " to " << move.target;
    }
    EXPECT_FALSE (movedBy (1, 2.0f).landingTop (places).has_value()) << "landing where it began";
}

TEST (RowDrag, ARowWithoutAPlaceIsNotDraggedNorMovedPast)
{
    RowDrag drag;
    auto places = threeRows();
    places[1].reset();
    EXPECT_FALSE (drag.begin (1, 0.0f, places, {}));
    EXPECT_FALSE (drag.active());

    ASSERT_TRUE (drag.begin (0, 0.0f, places, {}));
    drag.moved = true;
    EXPECT_FALSE (drag.moveTarget (2, places, 1.0f));
    EXPECT_EQ (drag.target, 0) << "the target stays";
}

} // namespace quorlin::tolven::ui
