#include "tests/ui/widgets/ChainListFixture.h"

#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

    TEST_F (ListFixture, APressCountsOnlyWhereItIsReleased)
    {
        list.setSize (360, 400);
        auto device = deviceRow ("Pro-Q 3");
        device.canOpen = true;
        device.removable = true;
        device.hasMenu = true;
        list.setRows ({device, deviceRow ("Saturn 2")});

        const auto at =
            [&] (juce::Point<float> p, const juce::ModifierKeys& mods = juce::ModifierKeys::leftButtonModifier)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &list, &list, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(),
                                     1, false);
        };

        list.mouseDown (at (laid (0).remove.getCentre()));
        list.mouseUp (at (laid (0).open.getCentre()));
        list.mouseDown (at (laid (0).remove.getCentre()));
        list.mouseUp (at (laid (1).text.getCentre()));
        EXPECT_TRUE (clicks.empty());

        list.mouseDown (at (laid (0).remove.getCentre()));
        list.mouseUp (at (laid (0).remove.getCentre().translated (3.0f, 3.0f)));
        ASSERT_EQ (clicks.size(), 1u);
        EXPECT_EQ (clicks[0].second, RowPart::remove);

        // A right click reports the menu, on a row that has one.
        list.mouseDown (at (laid (1).text.getCentre(), juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (clicks.size(), 1u);
        list.mouseDown (at (laid (0).text.getCentre(), juce::ModifierKeys::rightButtonModifier));
        ASSERT_EQ (clicks.size(), 2u);
        EXPECT_EQ (clicks[1].second, RowPart::menu);
    }

    // A refresh while the button is held: a release on rows that moved presses nothing (it would
    // remove the plug-in now standing where the pressed one stood); on the same rows it counts.
    TEST_F (ListFixture, APressHeldWhileTheRowsMoveCountsOnlyOnTheSameRows)
    {
        list.setSize (360, 400);
        const auto plugin = [] (const juce::String& name)
        {
            auto row = deviceRow (name);
            row.removable = true;
            return row;
        };

        for (const auto& [what, after, reported] :
             {std::tuple{"a plug-in came in above", std::vector<ListRow>{plugin ("Saturn 2"), plugin ("Pro-Q 3"), plugin ("Pro-R")}, false},
              std::tuple{"the same rows again", std::vector<ListRow>{plugin ("Pro-Q 3"), plugin ("Pro-R")}, true}})
        {
            SCOPED_TRACE (what);
            clicks.clear();
            list.setRows ({plugin ("Pro-Q 3"), plugin ("Pro-R")});
            const auto remove = laid (0).remove.getCentre();
            list.mouseDown (mouseAt (list, remove));
            auto rows = after;
            list.setRows (std::move (rows));
            list.mouseUp (mouseAt (list, remove));

            if (reported)
            {
                ASSERT_EQ (clicks.size(), 1u);
                EXPECT_EQ (clicks[0].first, "Pro-Q 3");
                EXPECT_EQ (clicks[0].second, RowPart::remove);
            }
            else
                EXPECT_TRUE (clicks.empty()) << clicks[0].first.toStdString();
        }
    }

    TEST_F (ListFixture, DragsStayInsideTheirRun)
    {
        list.setSize (360, 400);
        std::vector<ListRow> rows;
        for (int i = 0; i < 3; ++i)
        {
            auto row = deviceRow ("Device " + juce::String (i));
            row.number = 10 + i;
            row.draggable = true;
            rows.push_back (row);
        }
        rows.push_back (deviceRow ("Fixed"));
        list.setRows (std::move (rows));
        std::vector<std::pair<int, int>> moves;
        list.onRowMoved = [&] (int from, int to) { moves.push_back ({from, to}); };

        // Released on itself: nothing moves.
        list.mouseDown (mouseAt (list, laid (0).grip.getCentre()));
        list.mouseUp (mouseAt (list, laid (0).grip.getCentre()));
        EXPECT_TRUE (moves.empty());

        // Dragged over the fixed row: the run's last row is the target.
        list.mouseDown (mouseAt (list, laid (0).grip.getCentre()));
        list.mouseDrag (mouseAt (list, {100.0f, laid (3).y + 10.0f}));
        list.mouseUp (mouseAt (list, {100.0f, laid (3).y + 10.0f}));
        ASSERT_EQ (moves.size(), 1u);
        EXPECT_EQ (moves[0], std::pair (10, 12));
        EXPECT_TRUE (clicks.empty());
    }

    std::vector<ListRow> draggableRows (int count)
    {
        std::vector<ListRow> rows;
        for (int i = 0; i < count; ++i)
        {
            auto row = deviceRow ("Device " + juce::String (i));
            row.number = 10 + i;
            row.draggable = true;
            rows.push_back (row);
        }
        return rows;
    }

    // A refresh that shortens the list while the last row is held: the drag ends with its rows,
    // so moving, painting and letting go stay within the rows that are left and report no move.
    // A refresh with the same rows keeps the drag.
    TEST_F (ListFixture, ADragEndsWithTheRowsItHeld)
    {
        list.setSize (360, 400);
        list.setRows (draggableRows (3));
        std::vector<std::pair<int, int>> moves;
        list.onRowMoved = [&] (int from, int to) { moves.push_back ({from, to}); };
        const auto top = laid (0).y + 5.0f;

        list.mouseDown (mouseAt (list, laid (2).grip.getCentre()));
        list.mouseDrag (mouseAt (list, {100.0f, top}));
        list.setRows (draggableRows (2));
        list.mouseDrag (mouseAt (list, {100.0f, top}));
        test::Canvas canvas (360, 400);
        canvas.paintComponent (list, 1.0f);
        list.mouseUp (mouseAt (list, {100.0f, top}));
        EXPECT_TRUE (moves.empty());

        list.setRows (draggableRows (3));
        list.mouseDown (mouseAt (list, laid (2).grip.getCentre()));
        list.mouseDrag (mouseAt (list, {100.0f, top}));
        list.setRows (draggableRows (3));
        list.mouseUp (mouseAt (list, {100.0f, top}));
        ASSERT_EQ (moves.size(), 1u);
        EXPECT_EQ (moves[0], std::pair (12, 10));

        // A refresh while the drag has scrolled the rows: the hover stays on the dragged grip and
        // goes to no row that came under the press's first place.
        list.setSize (360, 200);
        list.setRows (draggableRows (12));
        const auto grip = laid (1).grip;
        const auto litGrip = [&] (int row)
        {
            test::Canvas canvas (360, 200);
            canvas.paintComponent (list, 1.0f);
            int n = 0;
            const auto box = laid (row).grip.translated (0.0f, -list.getScroll()).toNearestInt();
            for (int y = std::max (0, box.getY()); y < std::min (200, box.getBottom()); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    n += canvas.image.getPixelAt (x, y) == list.getColours().text ? 1 : 0;
            return n;
        };
        list.mouseDown (mouseAt (list, grip.getCentre()));
        for (int i = 0; i < 5; ++i)
            list.mouseDrag (mouseAt (list, {100.0f, 195.0f}));
        ASSERT_FLOAT_EQ (list.getScroll(), 40.0f);
        list.setRows (draggableRows (12));
        EXPECT_EQ (litGrip (2), 0) << "the row scrolled under the press's place lit up";
        list.mouseUp (mouseAt (list, {100.0f, 195.0f}));
        list.setSize (360, 400);
        list.setRows (draggableRows (3));
        list.scrollBy (-1000.0f);
        moves.clear();

        // Dropped by the list's owner (the page changed under it).
        list.mouseDown (mouseAt (list, laid (2).grip.getCentre()));
        list.mouseDrag (mouseAt (list, {100.0f, top}));
        list.clearDrag();
        list.mouseUp (mouseAt (list, {100.0f, top}));
        EXPECT_TRUE (moves.empty());
    }

    // The face hands the list its rows at every refresh. A pointer that stays over a setting keeps
    // its shade and tip while the rows stand; a value told since, or a row that went, changes the
    // tip at once; and the first move after new rows tells the tip again (the face clears its tip
    // when a page opens or closes). A pointer that left hovers nothing.
    TEST_F (ListFixture, AStillPointerHoversWhatTheNewRowsPutUnderIt)
    {
        list.setSize (360, 400);
        std::vector<juce::String> tips;
        list.onHoverText = [&] (const juce::String& text) { tips.push_back (text); };
        const auto rows = [] (const juce::String& value, bool withSetting)
        {
            auto setting = rowOf (5, "Buffer size");
            setting.value = value;
            return withSetting ? std::vector<ListRow>{setting, rowOf (2)} : std::vector<ListRow>{rowOf (2), rowOf (2)};
        };
        const auto shaded = [&]
        {
            test::Canvas canvas (360, 400);
            canvas.paintComponent (list, 1.0f);
            return canvas.image.getPixelAt (8, 20) == list.getColours().buttonHoverFill;
        };

        list.setRows (rows ("128 samples", true));
        const juce::Point<float> over (8.0f, 20.0f);
        list.mouseMove (mouseAt (list, over));
        ASSERT_EQ (tips, std::vector<juce::String>{"128 samples"});
        ASSERT_TRUE (shaded());

        list.setRows (rows ("128 samples", true));
        EXPECT_TRUE (shaded()) << "a refresh took the shade from under a still pointer";
        EXPECT_EQ (tips.size(), 1u);
        list.mouseMove (mouseAt (list, over.translated (1.0f, 0.0f)));
        EXPECT_EQ (tips, (std::vector<juce::String>{"128 samples", "128 samples"}));

        list.setRows (rows ("256 samples", true));
        EXPECT_EQ (tips.back(), "256 samples");
        list.setRows (rows ({}, false));
        EXPECT_EQ (tips.back(), "") << "the gone row's tip stayed";
        EXPECT_FALSE (shaded());

        list.setRows (rows ("128 samples", true));
        EXPECT_EQ (tips.back(), "128 samples");
        list.mouseExit (mouseAt (list, {-5.0f, 10.0f}));
        EXPECT_EQ (tips.back(), "");
        list.setRows (rows ("256 samples", true));
        EXPECT_EQ (tips.back(), "");
        EXPECT_FALSE (shaded());

        // Hidden behind an effect page, the list has no pointer over it when its rows come back.
        list.setVisible (true);
        list.mouseMove (mouseAt (list, over));
        ASSERT_EQ (tips.back(), "256 samples");
        list.setVisible (false);
        tips.clear();
        list.setRows (rows ("256 samples", true));
        list.setVisible (true);
        EXPECT_TRUE (tips.empty());
        EXPECT_FALSE (shaded());

        // A press held and dragged off its row keeps its look through a refresh.
        auto two = rows ("128 samples", true);
        two[1] = two[0];
        two[1].title = "Sample rate";
        list.setRows (std::vector<ListRow> (two));
        list.mouseMove (mouseAt (list, over));
        list.mouseDown (mouseAt (list, over));
        list.mouseDrag (mouseAt (list, over.translated (0.0f, 40.0f)));
        list.setRows (std::vector<ListRow> (two));
        test::Canvas canvas (360, 400);
        canvas.paintComponent (list, 1.0f);
        EXPECT_EQ (canvas.image.getPixelAt (8, 20), list.getColours().buttonPressFill) << "the press lost its look";
        EXPECT_NE (canvas.image.getPixelAt (8, 60), list.getColours().buttonHoverFill);
        list.mouseUp (mouseAt (list, over.translated (0.0f, 40.0f)));
    }

    // The wheel moves the rows under a pointer that stays: the row now under it is the hovered one,
    // with its tip. A held press keeps the hover where it went down.
    TEST_F (ListFixture, TheWheelMovesTheHoverWithTheRows)
    {
        list.setSize (360, 200);
        std::vector<ListRow> rows;
        for (int i = 0; i < 12; ++i)
        {
            auto setting = rowOf (5, "Setting " + juce::String (i));
            setting.value = "Value " + juce::String (i);
            rows.push_back (setting);
        }
        list.setRows (std::move (rows));
        ASSERT_FLOAT_EQ (laid (1).y, 40.0f);
        juce::String tip;
        list.onHoverText = [&] (const juce::String& text) { tip = text; };
        const juce::Point<float> over (8.0f, 20.0f);
        const auto wheelBy = [&] (float pixels)
        {
            juce::MouseWheelDetails wheel{};
            wheel.deltaY = -pixels / 300.0f;
            list.mouseWheelMove (mouseAt (list, over), wheel);
        };

        list.mouseMove (mouseAt (list, over));
        ASSERT_EQ (tip, "Value 0");
        wheelBy (40.0f);
        ASSERT_FLOAT_EQ (list.getScroll(), 40.0f);
        EXPECT_EQ (tip, "Value 1") << "the tip stayed with the row that scrolled away";
        test::Canvas canvas (360, 200);
        canvas.paintComponent (list, 1.0f);
        EXPECT_EQ (canvas.image.getPixelAt (8, 20), list.getColours().buttonHoverFill);

        list.mouseDown (mouseAt (list, over));
        wheelBy (40.0f);
        EXPECT_EQ (tip, "Value 1");
        list.mouseUp (mouseAt (list, over.translated (0.0f, 100.0f)));
    }

} // namespace
} // namespace quorlin::tolven::ui
