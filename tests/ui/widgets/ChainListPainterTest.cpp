#include "tests/ui/widgets/ChainListFixture.h"

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    TEST (TolvenChainListPaint, RulesAndTheScrollThumbStayCrispWhileScrolled)
    {
        for (const float scale : {1.0f, 1.5f})
        {
            TolvenChainList list;
            list.setInFace (true);
            list.setMargins (18.0f, 2.0f);
            list.setSize (200, 100);
            std::vector<ListRow> rows (20);
            for (auto& row : rows)
                row.kind = 2;
            list.setRows (std::move (rows));
            list.scrollBy (10.3f);
            ASSERT_FLOAT_EQ (list.getScroll(), 10.3f);

            test::Canvas canvas ((int)(200 * scale), (int)(100 * scale));
            canvas.paintComponent (list, scale);
            EXPECT_TRUE (canvas.isCrisp()) << canvas.keep ("list-rules");
            // Seven or eight rules show and the thumb's column: none is missing.
            EXPECT_GE (canvas.coveredRows().size(), 7u) << canvas.keep ("list-rules");
            const auto columns = canvas.coveredColumns();
            EXPECT_TRUE (std::find (columns.begin(), columns.end(), (int)std::round ((200 - 2 - 10 + 9) * scale)) !=
                         columns.end())
                << canvas.keep ("list-thumb");
        }
    }

    TEST (TolvenChainListPaint, TheFocusRingShowsOnTheFocusedPart)
    {
        TolvenChainList list;
        list.setInFace (true);
        list.setMargins (18.0f, 2.0f);
        list.setSize (300, 100);
        ListRow row;
        row.kind = 2;
        ListRow step;
        step.kind = 10;
        list.setRows ({row, step});

        test::Canvas before (300, 100), after (300, 100);
        before.paintComponent (list, 1.0f);
        list.focusFirst();
        ASSERT_EQ (list.focusKey(), "1:row");
        after.paintComponent (list, 1.0f);

        const auto& r = list.laidRows()[1];
        const auto ringColour = list.getColours().focusRing;
        int ring = 0;
        for (int y = (int)r.y; y < (int)(r.y + r.height); ++y)
            for (int x = 0; x < 300; ++x)
                ring += after.image.getPixelAt (x, y).withAlpha ((juce::uint8)255) == ringColour &&
                        before.image.getPixelAt (x, y) != after.image.getPixelAt (x, y);
        EXPECT_GT (ring, 100) << after.keep ("list-focus");
    }

} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    TEST (TolvenChainListPaint, AFoldingHeadingPointsDownWhenOpen)
    {
        for (const bool open : {true, false})
        {
            TolvenChainList list;
            list.setInFace (true);
            list.setMargins (18.0f, 2.0f);
            list.setSize (200, 100);
            ListRow heading;
            heading.kind = 4;
            heading.action = 22;
            heading.value = open ? "open" : "closed";
            list.setRows ({heading});

            test::Canvas canvas (200, 100);
            canvas.paintComponent (list, 1.0f);
            const auto rows = canvas.coveredRows();
            const auto columns = canvas.coveredColumns();
            ASSERT_FALSE (rows.empty());
            const int high = rows.back() - rows.front() + 1, wide = columns.back() - columns.front() + 1;
            if (open)
                EXPECT_GT (wide, high) << canvas.keep ("heading-open");
            else
                EXPECT_GT (high, wide) << canvas.keep ("heading-closed");

            // The content fits: no scroll thumb at the right.
            EXPECT_LT (columns.back(), 150) << canvas.keep ("heading-thumb");
        }
    }

} // namespace
} // namespace quorlin::tolven::ui
