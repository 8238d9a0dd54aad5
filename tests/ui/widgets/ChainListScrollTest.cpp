#include "tests/ui/widgets/ChainListFixture.h"

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

    TEST_F (ListFixture, RevealingTheOpenStep)
    {
        std::vector<ListRow> rows;
        for (int i = 0; i < 12; ++i)
            rows.push_back (stepRow ("Step " + juce::String (i), false));
        rows.push_back (rowOf (4, "Next"));
        list.setSize (360, 120);

        const auto revealFrom = [&] (int open, float start)
        {
            auto page = rows;
            page[(size_t)open].current = true;
            list.setRows (std::move (page));
            list.scrollBy (-1.0e6f);
            list.scrollBy (start);
            list.revealOpenStep();
            return list.getScroll();
        };
        const float pitch = 38.0f; // one line and its room

        // Under the view: its bottom comes up to the view's bottom.
        EXPECT_FLOAT_EQ (revealFrom (6, 0.0f), 7.0f * pitch - 120.0f);
        // Above it: its top goes to the top.
        EXPECT_FLOAT_EQ (revealFrom (2, 300.0f), 2.0f * pitch);
        // Visible: it stays.
        EXPECT_FLOAT_EQ (revealFrom (3, 100.0f), 100.0f);

        // Taller than the view: its top shows.
        auto tall = rows;
        tall[4].current = true;
        tall[4].title = juce::String::repeatedString ("word ", 60);
        list.setRows (std::move (tall));
        list.scrollBy (-1.0e6f);
        list.revealOpenStep();
        EXPECT_FLOAT_EQ (list.getScroll(), 4.0f * pitch);
    }

    // The offset is kept across new rows, so the layout must bring it back inside them: a list
    // left scrolled past its end shows nothing and its parts answer for rows that aren't there.
    TEST_F (ListFixture, NewRowsBringTheScrollBackInsideTheContent)
    {
        list.setSize (360, 120);
        std::vector<ListRow> many;
        for (int i = 0; i < 12; ++i)
            many.push_back (stepRow ("Step " + juce::String (i), false));
        list.setRows (std::vector<ListRow> (many));
        list.scrollBy (1.0e6f);
        const float end = list.getContentHeight() - 120.0f;
        ASSERT_GT (end, 0.0f);
        EXPECT_FLOAT_EQ (list.getScroll(), end);

        // Half the rows: the offset comes down to the new end, not past it.
        list.setRows (std::vector<ListRow> (many.begin(), many.begin() + 6));
        EXPECT_FLOAT_EQ (list.getScroll(), list.getContentHeight() - 120.0f);
        EXPECT_LT (list.getScroll(), end);

        // Rows that fit: back to the top.
        list.setRows ({stepRow ("Only", false)});
        EXPECT_FLOAT_EQ (list.getScroll(), 0.0f);
        list.scrollBy (50.0f);
        EXPECT_FLOAT_EQ (list.getScroll(), 0.0f);
    }

    TEST_F (ListFixture, TheCleanCutNeverCutsALine)
    {
        list.setSize (320, 230);
        list.setRows (everyKind());
        const float limit = list.getContentHeight() - 230.0f;
        ASSERT_GT (limit, 0.0f);

        for (float s = 0.0f; s <= limit; s += 3.0f)
        {
            list.scrollBy (s - list.getScroll());
            const auto band = list.cleanCutBand();
            ASSERT_LE (band.getStart(), band.getEnd());

            for (const float cut : {band.getStart(), band.getEnd()})
            {
                for (const auto& r : list.laidRows())
                {
                    if (!(r.y + 0.5f < cut && cut < r.y + r.height - 0.5f))
                        continue;

                    const int kind = list.rows()[(size_t)r.index].kind;
                    EXPECT_TRUE (kind == 2 || kind == 8 || kind == 6 || kind == 7 || kind == 9 || kind == 10)
                        << "kind " << kind << " cut at " << cut;

                    for (int i = 0; kind != 2 && kind != 8 && i < std::max (1, r.textLines); ++i)
                    {
                        const float top = r.text.getY() + 20.0f * (float)i;
                        EXPECT_FALSE (top + 0.5f < cut && cut < top + 19.5f) << "kind " << kind << " at " << cut;
                    }
                    if (!r.button.isEmpty())
                    {
                        EXPECT_FALSE (r.button.getY() + 0.5f < cut && cut < r.button.getBottom() - 0.5f);
                    }
                }
            }
        }
    }

} // namespace
} // namespace quorlin::tolven::ui
