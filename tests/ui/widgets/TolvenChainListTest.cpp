/*
 * Checks that pressRowWithTag finds a row by its action: tag 9 moves the focus key to the second
 * row and reports one click, while tag 5, which no row carries, returns false and leaves focus and
 * clicks alone.
 */
#include "tests/ui/widgets/ChainListFixture.h"

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

    TEST_F (ListFixture, PressingARowByItsTag)
    {
        list.setSize (360, 400);
        auto heading = rowOf (4, "Your DAW");
        heading.action = 9;
        list.setRows ({deviceRow ("One"), heading});

        EXPECT_FALSE (list.pressRowWithTag (5));
        EXPECT_EQ (list.focusKey(), "");
        EXPECT_TRUE (clicks.empty());

        EXPECT_TRUE (list.pressRowWithTag (9));
        EXPECT_EQ (list.focusKey(), "1:row");
        ASSERT_EQ (clicks.size(), 1u);
        EXPECT_EQ (clicks[0], std::pair (juce::String ("Your DAW"), RowPart::row));
    }

} // namespace
} // namespace quorlin::tolven::ui
