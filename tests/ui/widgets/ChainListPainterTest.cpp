/*
 * Paints the list into an off-screen canvas and judges the pixels: which rows and columns are
 * covered, whether edges are crisp, and how many pixels have a given colour. The list needs its
 * size and rows before it is painted. Several tests take places from the laid-out rows and colours
 * from getColours, so they follow the list's own layout and palette. The canvas.keep calls are
 * streamed into the checks, so they run only when a check fails.
 */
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
    // A scroll of 10.3 px puts row edges between pixels, at 15.45 device pixels for scale 1.5.
    // Rules drawn there without snapping would smear over two pixel rows.
    TEST (TolvenChainListPaint, RulesAndTheScrollThumbStayCrispWhileScrolled)
    {
        for (const float scale : {1.0f, 1.5f})
        {
            TolvenChainList list;
            list.setInFace (true);
            list.setMargins (18.0f, 2.0f);
            list.setSize (200, 100);
            // Twenty rows are taller than the 100 px list, so there is something to scroll and a
            // thumb to draw.
            std::vector<ListRow> rows (20);
            for (auto& row : rows)
                row.kind = 2;
            list.setRows (std::move (rows));
            list.scrollBy (10.3f);
            // The fraction has to survive: with a scroll rounded to 10 the crispness check would
            // prove little.
            ASSERT_FLOAT_EQ (list.getScroll(), 10.3f);

            test::Canvas canvas ((int)(200 * scale), (int)(100 * scale));
            canvas.paintComponent (list, scale);
            EXPECT_TRUE (canvas.isCrisp()) << canvas.keep ("list-rules");
            // Seven or eight rules show and the thumb's column: none is missing.
            EXPECT_GE (canvas.coveredRows().size(), 7u) << canvas.keep ("list-rules");
            // The expected thumb column is 200 - 2 - 10 + 9 = 197 at scale 1. At scale 1.5 that is
            // 295.5, which rounds to 296.
            const auto columns = canvas.coveredColumns();
            EXPECT_TRUE (std::find (columns.begin(), columns.end(), (int)std::round ((200 - 2 - 10 + 9) * scale)) !=
                         columns.end())
                << canvas.keep ("list-thumb");
        }
    }

    // The list is painted without and with the focus, and the two pictures are compared within the
    // focused row. The first row takes no focus, so focusFirst goes to index 1.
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

        // Laid-out rows don't include the scroll. This list hasn't been scrolled, so r.y is also
        // the row's place in the picture.
        const auto& r = list.laidRows()[1];
        const auto ringColour = list.getColours().focusRing;
        // A pixel counts only if it has the ring's colour and also changed between the pictures,
        // so anything already in that colour without a focus is left out.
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
    // A heading link ("Show every step on one page" on the DAW pages) is drawn at 14 px: its text
    // box holds every letter drawn, and the click margin beyond it takes a click on the last one.
    TEST (TolvenChainListPaint, AHeadingsTextBoxAndClickAreaHoldTheWordsAsDrawn)
    {
        TolvenChainList list;
        list.setInFace (true);
        list.setMargins (18.0f, 2.0f);
        list.setSize (396, 100);
        list.setRows ({chainlisttest::rowOf (4, "Show every step on one page")});
        ASSERT_EQ (list.laidRows().size(), 1u);
        const auto& laid = list.laidRows()[0];

        test::Canvas canvas (396, 100);
        canvas.paintComponent (list, 1.0f);
        const auto columns = canvas.coveredColumns();
        ASSERT_FALSE (columns.empty());
        // The last covered column is an index, and its right edge lies one further: column 250
        // ends at 251.
        const auto inkRight = (float)columns.back() + 1.0f;
        EXPECT_LE (inkRight, laid.text.getRight() + 1.0f) << canvas.keep ("heading-link");
        // Half a pixel back is the middle of the last inked column. The click lands 16 px to the
        // right of that, halfway down the row, and must still hit row 0.
        const auto lastLetter = list.partAt ({inkRight - 0.5f + 16.0f, laid.y + laid.height / 2.0f});
        EXPECT_EQ (lastLetter.first, 0) << "a click just past the last letter misses the heading";
        EXPECT_EQ (lastLetter.second, chainlisttest::Part::row);
    }

    // The heading gets no title, so the arrow's outline can be measured by itself: wider than high
    // when it points down, higher than wide when closed.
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
            // front and back need a non-empty list. A covered row implies a covered column, so
            // this check serves both.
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

namespace quorlin::tolven::ui
{
namespace
{
    /** The pixels of the area in exactly the colour. */
    int pixelsOf (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour)
    {
        int n = 0;
        // The area is widened to whole pixels and cut to the image, so x from 10.4 to 20.2 reads
        // columns 10 to 20. An area off the picture counts 0. Pixels blended at a smoothed edge
        // don't match the colour and aren't counted.
        const auto box = area.getSmallestIntegerContainer().getIntersection (image.getBounds());
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;
        return n;
    }

    // A dragged device's grip stays lit after the pointer leaves it; at rest it is the idle colour.
    TEST_F (ListFixture, ADraggedRowsGripStaysLitOffTheGrip)
    {
        list.setSize (360, 400);
        std::vector<ListRow> rows;
        for (int i = 0; i < 3; ++i)
        {
            auto row = deviceRow ("Device " + juce::String (i));
            row.draggable = true;
            rows.push_back (row);
        }
        list.setRows (std::move (rows));
        const auto grip = laid (2).grip;
        // An empty grip would count no pixels at all, and the checks for 0 below would pass
        // without testing anything.
        ASSERT_FALSE (grip.isEmpty());
        // Returns the lit count first and the idle count second, both at the grip's resting place,
        // so a dragged row must still be painted where it stood.
        const auto paintGrip = [&]
        {
            test::Canvas canvas (360, 400);
            canvas.paintComponent (list, 1.0f);
            return std::pair (pixelsOf (canvas.image, grip, list.getColours().text),
                              pixelsOf (canvas.image, grip, list.getColours().detailText));
        };

        const auto [litAtRest, idleAtRest] = paintGrip();
        EXPECT_EQ (litAtRest, 0);
        EXPECT_GT (idleAtRest, 0);

        list.mouseDown (mouseAt (list, grip.getCentre()));
        // The pointer is now over row 0, far from the grip of row 2, so hovering can't be what
        // keeps the grip lit.
        list.mouseDrag (mouseAt (list, {200.0f, laid (0).y + 5.0f}));
        const auto [litDragged, idleDragged] = paintGrip();
        EXPECT_GT (litDragged, 0);
        // No idle pixel may remain: the grip changes colour as a whole.
        EXPECT_EQ (idleDragged, 0);
        list.mouseUp (mouseAt (list, {200.0f, laid (0).y + 5.0f}));
    }

    // A failure of one short sentence, with no rest and no note, shows warning text and its button only.
    TEST_F (ListFixture, AOneSentenceFailureShowsOnlyWarningTextAndItsButton)
    {
        auto failure = rowOf (9, "The script");
        failure.text = "HALVERIN couldn't copy it.";
        failure.value = "Try again";
        list.setSize (360, 400);
        list.setRows ({failure});
        const auto& r = laid (0);
        // The sentence has to fit one line at this width; its text box is then 20 px high, and the
        // second and third blocks stay empty.
        ASSERT_EQ (r.lines.size(), 1);
        EXPECT_TRUE (r.secondLines.isEmpty());
        EXPECT_TRUE (r.thirdLines.isEmpty());
        EXPECT_FLOAT_EQ (r.text.getHeight(), 20.0f);
        EXPECT_FALSE (r.button.isEmpty());
        EXPECT_TRUE (r.folder.isEmpty());

        test::Canvas canvas (360, 400);
        canvas.paintComponent (list, 1.0f);
        const auto& colours = list.getColours();
        EXPECT_GT (pixelsOf (canvas.image, r.text, colours.warning), 0) << canvas.keep ("failure-one-line");
        // The warning colour was found in the same rectangle just before, so a count of 0 here
        // means no other text colour was used, not that nothing was painted.
        for (const auto other : {colours.text, colours.textSecondary, colours.detailText})
            EXPECT_EQ (pixelsOf (canvas.image, r.text, other), 0) << canvas.keep ("failure-one-line");
    }
} // namespace
} // namespace quorlin::tolven::ui
