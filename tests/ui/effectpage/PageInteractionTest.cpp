/*
 * Plays mouse, wheel and key input to the effect page and checks what it does and reports: value
 * changes, menus, scrolling, focus and help texts. Pointer builds the mouse events and calls the
 * page's handlers directly, so a test has to press, drag and release in that order and give page
 * coordinates. Changes land in the shared reports list, where the ended flag tells values under
 * way from the one that closes a gesture. Wheel gestures close by a timer, so tests about them run
 * the message loop for a while. The handle tests compare the page with trial graphs or with a
 * second page.
 */
#include "tests/support/MetricFont.h"
#include "tests/ui/effectpage/EffectPageFixture.h"

#include "effects/OwnParameterValues.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/graphs/ResponseGraphs.h"

namespace quorlin::tolven::test
{
namespace
{
    /** Mouse events handed straight to the page, as JUCE would after a hit test. */
    class Pointer
    {
    public:
        // Keeps a reference, so the page has to outlive the pointer.
        explicit Pointer (ui::TolvenEffectPage& p) : page (p) {}

        void press (juce::Point<float> at, juce::ModifierKeys mods = {})
        {
            // Stored before the event is built, because event passes it on as the place where the
            // button went down.
            down = at;
            // A press gets the left button added unless it is a popup click already, so passing
            // only Shift still means a left press with Shift. The result is kept, and the drags
            // and the release that follow carry the same buttons and keys.
            modifiers =
                mods.withFlags (mods.getRawFlags() | (mods.isPopupMenu() ? 0 : juce::ModifierKeys::leftButtonModifier));
            page.mouseDown (event (at, 1));
        }
        void dragTo (juce::Point<float> at) { page.mouseDrag (event (at, 1)); }
        void release (juce::Point<float> at) { page.mouseUp (event (at, 1)); }
        void doubleClick (juce::Point<float> at) { page.mouseDoubleClick (event (at, 2)); }
        void wheel (juce::Point<float> at, float deltaY, juce::ModifierKeys mods = {})
        {
            // Replaces what a press left behind: a wheel turn has no button down unless the caller
            // passes one. The braces set the other wheel details to zero, so only the vertical
            // movement counts.
            modifiers = mods;
            juce::MouseWheelDetails details{};
            details.deltaY = deltaY;
            page.mouseWheelMove (event (at, 0), details);
        }

        // Public so that a test can press or let go of Shift in the middle of a drag.
        juce::ModifierKeys modifiers;

    private:
        // The page is both the component hit and the one the event came from, so positions need no
        // conversion. Both times are the present moment, so nothing can be learned from how long a
        // press lasted, and the last argument says the mouse was not dragged, even for a drag.
        juce::MouseEvent event (juce::Point<float> at, int clicks)
        {
            return {juce::Desktop::getInstance().getMainMouseSource(),
                    at,
                    modifiers,
                    juce::MouseInputSource::defaultPressure,
                    juce::MouseInputSource::defaultOrientation,
                    juce::MouseInputSource::defaultRotation,
                    juce::MouseInputSource::defaultTiltX,
                    juce::MouseInputSource::defaultTiltY,
                    &page,
                    &page,
                    juce::Time::getCurrentTime(),
                    down,
                    juce::Time::getCurrentTime(),
                    clicks,
                    false};
        }

        ui::TolvenEffectPage& page;
        juce::Point<float> down;
    };

    struct Recorder
    {
        // Counts the reports that closed a gesture on this setting. Tests use it to show that an
        // end comes exactly once, which the last report alone could not tell.
        int ends (const juce::String& id, const std::vector<ValueReport>& reports) const
        {
            int n = 0;
            for (const auto& r : reports)
                n += (r.id == id && r.ended) ? 1 : 0;
            return n;
        }
    };

    using PageMouse = EffectPageTest;
    using PageGesture = EffectPageTest;
    using PageKeys = EffectPageTest;
    using PageHelp = EffectPageTest;
    using HandleDrag = EffectPageTest;
    using HandleKeys = EffectPageTest;

    const juce::KeyPress tab (juce::KeyPress::tabKey);
    const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

    /** The first continuous row of a compressor page and where its value box sits on the page. */
    struct RowUnderTest
    {
        juce::String id;
        juce::Point<float> at;
    };

    // The bounds of a row are in the page's content, while events use what is visible, so the
    // scroll offset is taken off: a row centred at 300 is hit at 50 after scrolling by 250. The
    // place is right only until the page scrolls again. Rows with scale 2 are stepped and are
    // passed over.
    RowUnderTest continuousRow (EffectPageTest& test, ui::TolvenEffectPage& page)
    {
        for (const auto& row : page.shownFacts().settings)
            if (row.scale != 2)
                if (const auto* e = test.rowOf (row.id))
                    return {row.id, e->controlBounds.getCentre().translated (0.0f, -page.scrollOffset())};
        // An empty id tells the caller that no continuous row was found.
        return {};
    }

    TEST_F (PageMouse, ADragOfOnePixelChangesNothingAnd300PxSpanTheRange)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        ASSERT_TRUE (row.id.isNotEmpty());
        // Starts at the bottom of the range, so that the whole of it lies ahead of the upward
        // drag.
        page.setValue (row.id, valueFromFraction (*setting (row.id), 0.0), true);
        reports.clear();

        Pointer pointer (page);
        pointer.press (row.at);
        pointer.dragTo (row.at.translated (0.0f, -1.0f));
        EXPECT_TRUE (reports.empty());
        // The drag goes on pixel by pixel from 2 to 301 px above the press. The first pixel was
        // not enough to start it, and the 300 after that cover the range from 0 to 1, so each is
        // worth 1/300.
        for (int i = 1; i <= 300; ++i)
            pointer.dragTo (row.at.translated (0.0f, -1.0f - (float)i));
        EXPECT_NEAR (fractionFromValue (*setting (row.id), setting (row.id)->value), 1.0, 1e-6);
        pointer.release (row.at.translated (0.0f, -301.0f));
        ASSERT_FALSE (reports.empty());
        EXPECT_TRUE (reports.back().ended);
        EXPECT_EQ (reports.back().id, row.id);
    }

    TEST_F (PageMouse, WithShiftTheRangeTakes3000Px)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        page.setValue (row.id, valueFromFraction (*setting (row.id), 0.0), true);
        Pointer pointer (page);
        pointer.press (row.at, juce::ModifierKeys::shiftModifier);
        // A first move of 2 px starts the drag. The next 300 px are a tenth of the 3000 that Shift
        // asks for, so the value should be near 0.1; counting the 2 px as well would give 0.1007,
        // which the tolerance takes in.
        pointer.dragTo (row.at.translated (0.0f, -2.0f));
        pointer.dragTo (row.at.translated (0.0f, -302.0f));
        EXPECT_NEAR (fractionFromValue (*setting (row.id), setting (row.id)->value), 0.1, 0.02);
    }

    TEST_F (PageMouse, AStepTakes24PxAnd72WithShift)
    {
        // A band's type menu: a stepped setting whose steps are its choices.
        show (eqFacts ({0}));
        const juce::String id = "band1";
        ASSERT_NE (rowOf (id), nullptr);
        for (bool shift : {false, true})
        {
            page.setValue (id, 1.0, true);
            const auto at = rowOf (id)->controlBounds.getCentre().translated (0.0f, -page.scrollOffset());
            Pointer pointer (page);
            pointer.press (at, shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());
            const float step = shift ? 72.0f : 24.0f;
            pointer.dragTo (at.translated (0.0f, -2.0f));
            // Tries both sides of the step. Without Shift the drag stands at 22 px, still on
            // choice 1, then at 25 px, on choice 2; with Shift the two places are 70 and 73 px.
            pointer.dragTo (at.translated (0.0f, -(step - 2.0f)));
            EXPECT_EQ (setting (id)->value, 1.0) << shift;
            pointer.dragTo (at.translated (0.0f, -(step + 1.0f)));
            EXPECT_EQ (setting (id)->value, 2.0) << shift;
            pointer.release (at.translated (0.0f, -(step + 1.0f)));
        }
    }

    TEST_F (PageMouse, ARightClickNeverDrags)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        reports.clear();
        Pointer pointer (page);
        // The right button makes this a popup click, so Pointer adds no left button. Neither the
        // drag nor the release may report, not even an ended value that changed nothing.
        pointer.press (row.at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        pointer.dragTo (row.at.translated (0.0f, -100.0f));
        pointer.release (row.at.translated (0.0f, -100.0f));
        EXPECT_TRUE (reports.empty());
    }

    TEST_F (PageMouse, TheReverbStepsByTensAndStopsAt100)
    {
        // From 35 a step goes to the next multiple of ten in its direction, 40 or 30, and not to
        // 45 or 25.
        page.showBuiltInReverb (35);
        page.stepReverbAmount (1);
        EXPECT_EQ (page.builtInReverbAmount(), 40);
        page.showBuiltInReverb (35);
        page.stepReverbAmount (-1);
        EXPECT_EQ (page.builtInReverbAmount(), 30);
        page.showBuiltInReverb (100);
        reports.clear();
        page.stepReverbAmount (1);
        EXPECT_TRUE (reports.empty());
        EXPECT_EQ (page.builtInReverbAmount(), 100);
    }

    TEST_F (PageMouse, AClickOnPlaysAsksForTheMenuUnderTheButton)
    {
        auto facts = factsOfKind (OwnEffectKind::compressor);
        show (facts);
        page.setShowsPlays (false);
        page.showIdentity ({"A plug-in", "Your plug-in", false, {}});
        juce::String key;
        juce::Point<int> at;
        page.onActionMenu = [&] (const juce::String& k, juce::Point<int> p) { key = k, at = p; };
        const auto button = page.actionControlBounds ("plays");
        ASSERT_FALSE (button.isEmpty());
        Pointer pointer (page);
        pointer.press (button.getCentre());
        pointer.release (button.getCentre());
        EXPECT_EQ (key, "plays");
        // The menu hangs from the lower left corner of the button with a gap of 2 px. The corner
        // is rounded to whole pixels before the gap is added.
        EXPECT_EQ (at, juce::Point<int> (juce::roundToInt (button.getX()), juce::roundToInt (button.getBottom()) + 2));
    }

    //==============================================================================

    TEST_F (PageGesture, SwitchMidGestureKeepsOldRow)
    {
        show (factsOfKind (OwnEffectKind::compressor, "Old"));
        const auto row = continuousRow (*this, page);
        Pointer pointer (page);
        pointer.press (row.at);
        pointer.dragTo (row.at.translated (0.0f, -3.0f));
        pointer.dragTo (row.at.translated (0.0f, -40.0f));
        // Read before the next show, since afterwards setting answers for the new effect, which
        // has a row with the same id.
        const double last = setting (row.id)->value;
        ASSERT_FALSE (reports.empty());
        reports.clear();
        show (factsOfKind (OwnEffectKind::compressor, "New"));
        // New content closes the open gesture by itself: one report, with the old row's id and the
        // last value dragged to. Without it the listener would be left with a gesture that never
        // ends, or would get the new effect's value for the old one.
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (reports[0].id, row.id);
        EXPECT_DOUBLE_EQ (reports[0].value, last);
        EXPECT_TRUE (reports[0].ended);
        // The button comes up after the gesture is already closed, so the release must not send a
        // second end.
        pointer.release (row.at.translated (0.0f, -40.0f));
        EXPECT_EQ (reports.size(), 1u);

        // The wheel: on an EQ point, ended by the next content before its 400 ms pass.
        show (eqFacts ({0}));
        const auto p = page.eqPoints()[0];
        reports.clear();
        pointer.wheel ({p.x, p.y}, 0.2f);
        // A wheel turn reports its value at once but leaves the gesture open, as more turns may
        // follow.
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_FALSE (reports[0].ended);
        const double q = setting ("band1.q")->value;
        reports.clear();
        page.showBuiltInReverb (20);
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (reports[0].id, "band1.q");
        EXPECT_DOUBLE_EQ (reports[0].value, q);
        EXPECT_TRUE (reports[0].ended);
        // Long enough for the 400 ms to run out. The timer must find nothing left to close.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        EXPECT_EQ (reports.size(), 1u);
    }

    TEST_F (PageGesture, TheWheelEndComesOnce400MsOnOrWhenASecondTargetStarts)
    {
        show (eqFacts ({0, 6}));
        Pointer pointer (page);
        const auto points = page.eqPoints();
        // Two turns on the same point form one gesture, so no end has come yet.
        pointer.wheel ({points[0].x, points[0].y}, 0.1f);
        pointer.wheel ({points[0].x, points[0].y}, 0.1f);
        EXPECT_EQ (Recorder().ends ("band1.q", reports), 0);
        // Turning the wheel over another point ends the first gesture at once, without waiting for
        // the timer. The second point is slot 6, which is why its setting is band7.q.
        pointer.wheel ({points[1].x, points[1].y}, 0.1f);
        EXPECT_EQ (Recorder().ends ("band1.q", reports), 1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_EQ (Recorder().ends ("band7.q", reports), 0);
        // With the 200 ms before, about 600 have passed since the last turn, so the end is due,
        // while the first band must not get another one.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        EXPECT_EQ (Recorder().ends ("band7.q", reports), 1);
        EXPECT_EQ (Recorder().ends ("band1.q", reports), 1);
    }

    TEST_F (PageGesture, ThreeBandEqHasNoWheelTargetSoThePageScrolls)
    {
        // 200 px are too few for the page's content, otherwise there would be nothing to scroll
        // and the last check could not hold.
        page.setSize (408, 200);
        show (threeBandFacts());
        const auto p = page.eqPoints()[0];
        Pointer pointer (page);
        // The three-band points have no Q for the wheel to turn, so the same movement that changes
        // a band elsewhere goes to the page. A negative delta scrolls down and raises the offset.
        pointer.wheel ({p.x, p.y}, -0.1f);
        EXPECT_TRUE (reports.empty());
        EXPECT_GT (page.scrollOffset(), 0.0f);
    }

    TEST_F (PageGesture, AFinalStepThatChangedNothingStillReportsTrue)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        page.setValue (row.id, valueFromFraction (*setting (row.id), 1.0), true);
        reports.clear();
        Pointer pointer (page);
        pointer.press (row.at);
        pointer.dragTo (row.at.translated (0.0f, -5.0f)); // already at the top: nothing changes
        EXPECT_TRUE (reports.empty());
        // Drags are silent while the value stays the same, but the release reports once all the
        // same, so a listener can count on an end for a gesture that has begun.
        pointer.release (row.at.translated (0.0f, -5.0f));
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_TRUE (reports[0].ended);
    }

    TEST_F (PageGesture, TheControllerCanEndAGestureBeforeItChangesTheRow)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        Pointer pointer (page);
        pointer.press (row.at);
        pointer.dragTo (row.at.translated (0.0f, -3.0f));
        pointer.dragTo (row.at.translated (0.0f, -30.0f));
        reports.clear();
        page.endPendingGesture();
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_TRUE (reports[0].ended);
        // A second call finds no open gesture and stays silent, so a caller may end one without
        // asking first whether there is any.
        page.endPendingGesture();
        EXPECT_EQ (reports.size(), 1u);
    }

    //==============================================================================

    TEST_F (PageKeys, WithoutFocusNoKeyIsUsed)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        // In JUCE a key handler that returns false lets the key travel on, so without focus inside
        // the page these keys stay free for others.
        for (int code :
             {juce::KeyPress::tabKey, juce::KeyPress::returnKey, juce::KeyPress::upKey, juce::KeyPress::leftKey})
            EXPECT_FALSE (page.keyPressed (juce::KeyPress (code)));
    }

    TEST_F (PageKeys, TabPastTheLastAndShiftTabBeforeTheFirstGoBackToTheFace)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto keys = page.controlKeys();
        ASSERT_GT (keys.size(), 2);
        // Leaving by Tab has two effects that must come together: the page gives up its focus, and
        // it returns false so that the key is free to move the focus on elsewhere.
        page.focusLast();
        EXPECT_EQ (page.focusedKey(), keys[keys.size() - 1]);
        EXPECT_FALSE (page.keyPressed (tab));
        EXPECT_FALSE (page.hasZoneFocus());
        page.focusFirst();
        EXPECT_EQ (page.focusedKey(), keys[0]);
        EXPECT_TRUE (page.keyPressed (tab));
        EXPECT_EQ (page.focusedKey(), keys[1]);
        // This one goes from the second control back to the first and is used; the next has
        // nowhere to go and leaves the page.
        EXPECT_TRUE (page.keyPressed (shiftTab));
        EXPECT_FALSE (page.keyPressed (shiftTab));
        EXPECT_FALSE (page.hasZoneFocus());
    }

    TEST_F (PageKeys, ShiftF10ActsAsReturnAndF10AloneDoesNot)
    {
        page.showBuiltInReverb (30);
        int menus = 0;
        page.onActionMenu = [&] (const juce::String&, juce::Point<int>) { ++menus; };
        page.focusFirst();
        ASSERT_EQ (page.focusedKey(), "reverb");
        // F10 by itself must pass through unused; the two keys after it each ask for the menu,
        // hence the count of 2.
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::F10Key)));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (menus, 2);
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
        EXPECT_EQ (page.builtInReverbAmount(), 40);
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
    }

    TEST_F (PageKeys, VerticalNeighbours)
    {
        auto facts = factsOfKind (OwnEffectKind::compressor);
        facts.place = 2;
        show (facts);
        // Both buttons have to be on the page, as they share a line above the rows and the way up
        // must choose between them.
        page.setShowsReplace (true);
        page.setShowsRemove (true);
        const auto& settings = page.shownFacts().settings;
        const auto firstRow = "row:" + settings[0].id;
        const auto secondRow = "row:" + settings[1].id;
        struct Case
        {
            juce::String from;
            bool down;
            juce::String to;
        };
        // Down from either button reaches the first row, but Up from that row can give only one of
        // them. An empty string stands for no neighbour, both past the top and for a key the page
        // does not know.
        const Case cases[] = {
            {"replace", true, firstRow},  {"remove", true, firstRow},   {firstRow, true, secondRow},
            {secondRow, false, firstRow}, {firstRow, false, "replace"}, // the nearer middle wins over "remove"
            {"replace", false, ""},       {"nothing", true, ""}};
        for (const auto& c : cases)
            EXPECT_EQ (page.verticalNeighbour (c.from, c.down), c.to) << c.from;
    }

    TEST_F (PageKeys, UpOnTheTopRowKeepsTheFocusAndIsUsed)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusFirst();
        const auto first = page.focusedKey();
        // There is nothing above, yet the key counts as used, so it does not travel on and move
        // something outside the page.
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_EQ (page.focusedKey(), first);
    }

    TEST_F (PageKeys, HomeAndEndOnAPointAreNotUsedArrowsMoveIt)
    {
        show (eqFacts ({0}));
        page.focusFirst();
        // Ends either on a point or, once Tab has passed the last control and returns false, by
        // failing.
        while (!page.focusedKey().startsWith ("point:"))
            ASSERT_TRUE (page.keyPressed (tab));
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
        const auto gain = setting ("band1.gain")->value;
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        // One press of Up is worth half a dB.
        EXPECT_DOUBLE_EQ (setting ("band1.gain")->value, gain + 0.5);
        ASSERT_FALSE (reports.empty());
        EXPECT_TRUE (reports.back().ended);
    }

    TEST_F (PageKeys, FoldKeysOpenAndCloseIt)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusLast();
        // The fold is looked for from the end backwards. Shift+Tab returns false once it passes
        // the first control, which stops the test if there is no such fold.
        while (page.focusedKey() != "fold:more")
            ASSERT_TRUE (page.keyPressed (shiftTab));
        // Left closes, Right opens, and Return changes whichever state it finds, so after Right it
        // closes the fold again.
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
        EXPECT_FALSE (page.foldOpen ("more"));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
        EXPECT_TRUE (page.foldOpen ("more"));
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FALSE (page.foldOpen ("more"));
    }

    //==============================================================================

    TEST_F (PageHelp, ThePlotOffersABandOnlyWhereADoubleClickAddsOne)
    {
        // Three slots in use, all on; slots 4 to 8 are off but not in use.
        show (eqFacts ({0, 1, 2}, 3));
        const auto g = page.graphBounds();
        const juce::Point<float> empty (page.xForFrequency (15000.0), g.getY() + 10.0f);
        // Makes sure the spot belongs to the bare plot; on a point a double-click would mean
        // something else.
        ASSERT_EQ (page.keyAt (empty), "plot");
        EXPECT_TRUE (page.mouseHelp ("plot").isEmpty());
        Pointer pointer (page);
        pointer.doubleClick (empty);
        EXPECT_TRUE (reports.empty());

        // The third slot is now in use but off, so there is one to switch on. The help has to
        // appear in just the state in which the double-click works, and go when it does not.
        show (eqFacts ({0, 1}, 3));
        EXPECT_EQ (page.mouseHelp ("plot"), "Double-click to add a band here.");
        pointer.doubleClick (empty);
        EXPECT_FALSE (reports.empty());
    }

    TEST_F (PageHelp, NoKeyInTheRightmost10PxOfAnOverflowingPage)
    {
        page.setSize (408, 200);
        show (factsOfKind (OwnEffectKind::compressor));
        // Scrolled before the row is looked up, because continuousRow takes the offset of that
        // moment into account.
        page.scrollBy (250.0f);
        const auto row = continuousRow (*this, page);
        // On a page 408 px wide the last 10 px begin at x = 398. At the same height 397 still
        // finds the row and 398.5 finds nothing.
        EXPECT_TRUE (page.keyAt ({397.0f, row.at.y}).startsWith ("row:"));
        EXPECT_TRUE (page.keyAt ({398.5f, row.at.y}).isEmpty());
    }

    TEST_F (PageHelp, AHandleIsHitBelow9Point001Px)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto& handles = page.shownGraph().handles;
        ASSERT_FALSE (handles.empty());
        const auto at = page.handlePosition (handles[0].key);
        // A distance of exactly 9 px still has to hit. Adding 9 to a float position and taking it
        // off again can give a little more than 9, and the limit of 9.001 takes that in, while
        // 9.002 misses.
        EXPECT_EQ (page.keyAt (at.translated (9.0f, 0.0f)), "handle:" + handles[0].key);
        EXPECT_NE (page.keyAt (at.translated (9.002f, 0.0f)), "handle:" + handles[0].key);
    }

    TEST_F (PageHelp, RowsHandTheFaceTheirHelp)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        EXPECT_EQ (page.mouseHelp ("value:" + row.id),
                   "Drag up or down to change it, with Shift for small steps. Double-click to type a value.");
        EXPECT_TRUE (page.hasNoHelpAt ({1.0f, 599.0f}));
    }

    //==============================================================================

    /** Where the handle stands with its parameter at a 0..1 position, on a layout-only build. */
    std::optional<juce::Point<float>> handleAt (const EffectPageFacts& facts, juce::Rectangle<float> box,
                                                const ui::GraphHandle& handle, const juce::String& param,
                                                double position)
    {
        // Works on a copy, so the facts that were passed in, and with them the page, keep their
        // values.
        auto trial = facts.standIn;
        const auto rows = ownSettingsOf (trial);
        for (const auto& row : rows)
            if (row.id == param)
                trial.setOwnParameter (param, valueFromFraction (row, position));
        // Drawn into the box the caller gives, usually the page's own graph, so the place found
        // can be used as a pointer position.
        const auto built = drawEffectGraph (trial, facts.sampleRate, box, nullptr, true);
        for (const auto& h : built.handles)
            if (h.key == handle.key)
                return juce::Point<float> (h.x, h.y);
        return std::nullopt;
    }

    TEST_F (HandleDrag, AnAbsoluteHandleEndsUnderThePointerForEveryKind)
    {
        int checked = 0;
        for (int number = firstOwnEffectKind; number <= lastOwnEffectKind; ++number)
        {
            const auto kind = ownEffectKindOf (number);
            if (kind == OwnEffectKind::eq)
                continue;
            show (factsOfKind (kind));
            // A copy, because show inside the loop gives the page a new graph, and handle must not
            // refer to one that has been replaced.
            const auto handles = page.shownGraph().handles;
            for (const auto& handle : handles)
            {
                if (handle.relative)
                    continue;
                // Undoes the drag of the handle before, so that each one starts from the same
                // settings.
                show (factsOfKind (kind));
                const auto* current = &handle;
                const auto start = page.handlePosition (current->key);
                // A target the parameter's own rounding can reach: where a value half way along stands.
                juce::Point<float> target = start;
                bool any = false;
                for (bool xPass : {true, false})
                {
                    const auto& param = xPass ? current->xParam : current->yParam;
                    if (param.isEmpty() || setting (param) == nullptr || setting (param)->scale == 2)
                        continue;
                    const auto a = handleAt (page.shownFacts(), page.graphBounds(), *current, param, 0.2);
                    const auto b = handleAt (page.shownFacts(), page.graphBounds(), *current, param, 0.7);
                    if (!a || !b || std::abs (xPass ? a->x - b->x : a->y - b->y) < 4.0f)
                        continue;
                    (xPass ? target.x : target.y) = xPass ? b->x : b->y;
                    any = true;
                }
                if (!any || target.getDistanceFrom (start) < 3.0f || page.keyAt (start) != "handle:" + handle.key)
                    continue;

                Pointer pointer (page);
                pointer.press (start);
                pointer.modifiers =
                    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
                // Shift: no detents, a tenth of the movement. Move ten times as far.
                pointer.modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
                // Four equal steps that end exactly on the target: for a way of 20 px the drags
                // stand at 5, 10, 15 and 20.
                const auto move = target - start;
                for (int step = 1; step <= 4; ++step)
                    pointer.dragTo (start + move * ((float)step / 4.0f));
                const auto now = page.handlePosition (current->key);
                const bool detentNear = !handle.xDetents.empty() || !handle.yDetents.empty();
                if (!detentNear)
                {
                    if (handle.xParam.isNotEmpty() && target.x != start.x)
                    {
                        EXPECT_NEAR (now.x, target.x, 0.5) << number << " " << handle.key;
                    }
                    if (handle.yParam.isNotEmpty() && target.y != start.y)
                    {
                        EXPECT_NEAR (now.y, target.y, 0.5) << number << " " << handle.key;
                    }
                    ++checked;
                }
                pointer.release (start + move);
                // Checked with ASSERT because back may not be called on an empty list.
                ASSERT_FALSE (reports.empty());
                EXPECT_TRUE (reports.back().ended);
                // What the page reports is what the settings read back.
                const auto rows = ownSettingsOf (page.shownFacts().standIn);
                for (const auto& row : rows)
                    if (row.id == reports.back().id)
                    {
                        EXPECT_DOUBLE_EQ (row.value, reports.back().value);
                    }
                reports.clear();
            }
        }
        EXPECT_GE (checked, 8);
    }

    /** The same drag on a page that keeps its trial values and on one that builds each again:
        every report, every drawn handle and the graph at the end are the same. Half way the
        controller hands in a changed setting of another parameter, which must not leave old
        trials standing. */
    TEST_F (HandleDrag, KeptTrialValuesEndEveryDragWhereBuildingEachAgainWould)
    {
        // The second page gets the same font metrics and size, since both decide where things lie.
        // Only the keeping of trial values differs, so a difference in the result can be put down
        // to that.
        ui::TolvenEffectPage fresh;
        fresh.setFontSource ([] (float size, int) { return metricFont (size); });
        fresh.setSize (page.getWidth(), page.getHeight());
        fresh.setKeepsTrialSpots (false);
        std::vector<ValueReport> freshReports;
        fresh.onValueChanged = [&freshReports] (const juce::String& id, double value, bool ended) {
            freshReports.push_back ({id, value, ended});
        };

        // Floats are compared for exact equality, as both pages have to reach the same values and
        // not just close ones. Sizes come first, which keeps the indices below in range for both
        // graphs.
        const auto sameGraph = [] (const ui::EffectGraph& a, const ui::EffectGraph& b)
        {
            if (a.handles.size() != b.handles.size() || a.plots.size() != b.plots.size() ||
                a.timeLength != b.timeLength)
                return false;
            for (size_t i = 0; i < a.handles.size(); ++i)
                if (a.handles[i].key != b.handles[i].key || a.handles[i].x != b.handles[i].x ||
                    a.handles[i].y != b.handles[i].y)
                    return false;
            for (size_t p = 0; p < a.plots.size(); ++p)
            {
                if (a.plots[p].curves.size() != b.plots[p].curves.size())
                    return false;
                for (size_t c = 0; c < a.plots[p].curves.size(); ++c)
                    if (a.plots[p].curves[c].points != b.plots[p].curves[c].points)
                        return false;
            }
            return true;
        };

        int dragged = 0;
        for (const double rate : {48000.0, 192000.0})
            for (int number = firstOwnEffectKind; number <= lastOwnEffectKind; ++number)
            {
                auto facts = factsOfKind (ownEffectKindOf (number));
                facts.sampleRate = rate;
                show (facts);
                const auto handles = page.shownGraph().handles;
                for (const auto& handle : handles)
                {
                    show (facts);
                    fresh.showEffect (facts);
                    reports.clear();
                    freshReports.clear();
                    const auto start = page.handlePosition (handle.key);
                    if (page.keyAt (start) != "handle:" + handle.key)
                        continue;
                    // From different starts all later comparisons would fail for a reason
                    // unrelated to kept values.
                    ASSERT_EQ (fresh.handlePosition (handle.key), start);

                    Pointer kept (page), built (fresh);
                    kept.press (start);
                    built.press (start);
                    // Out and back over the same points (where a kept trial is read again), a
                    // diagonal, and a stretch with Shift.
                    std::vector<juce::Point<float>> path;
                    for (int i = 1; i <= 12; ++i)
                        path.push_back (start.translated (3.0f * (float)i, -2.5f * (float)i));
                    for (int i = 12; i >= -6; --i)
                        path.push_back (start.translated (3.0f * (float)i, -2.5f * (float)i));
                    for (size_t i = 0; i < path.size(); ++i)
                    {
                        if (i == 20)
                        {
                            // Another parameter changed by the controller mid-drag.
                            auto changed = page.shownFacts();
                            for (const auto& row : changed.settings)
                                if (row.id != handle.xParam && row.id != handle.yParam && row.scale != 2)
                                {
                                    changed.standIn.setOwnParameter (row.id, valueFromFraction (row, 0.3));
                                    break;
                                }
                            changed.settings = ownSettingsOf (changed.standIn);
                            show (changed);
                            fresh.showEffect (changed);
                        }
                        const bool shift = i >= 24;
                        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier |
                                                              (shift ? juce::ModifierKeys::shiftModifier : 0));
                        kept.modifiers = built.modifiers = mods;
                        kept.dragTo (path[i]);
                        built.dragTo (path[i]);
                        // Compared after each event, so a failure names the first one at which the
                        // pages part.
                        ASSERT_EQ (page.handlePosition (handle.key), fresh.handlePosition (handle.key))
                            << number << " " << handle.key << " event " << i << " at " << rate;
                    }
                    kept.release (path.back());
                    built.release (path.back());
                    ASSERT_EQ (reports.size(), freshReports.size()) << number << " " << handle.key;
                    for (size_t i = 0; i < reports.size(); ++i)
                    {
                        EXPECT_EQ (reports[i].id, freshReports[i].id) << number << " " << handle.key;
                        EXPECT_EQ (reports[i].value, freshReports[i].value) << number << " " << handle.key;
                        EXPECT_EQ (reports[i].ended, freshReports[i].ended) << number << " " << handle.key;
                    }
                    EXPECT_TRUE (sameGraph (page.shownGraph(), fresh.shownGraph())) << number << " " << handle.key;
                    // Drags without a report are not counted, as a handle that did not move says
                    // nothing about kept values.
                    dragged += reports.empty() ? 0 : 1;
                }
            }
        EXPECT_GE (dragged, 40);
    }

    TEST_F (HandleKeys, ArrowsStepAndReturnRestoresTheDefaults)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusFirst();
        while (!page.focusedKey().startsWith ("handle:"))
            ASSERT_TRUE (page.keyPressed (tab));
        const auto params = page.paramsOfKey (page.focusedKey());
        ASSERT_FALSE (params.isEmpty());
        const auto before = setting (params[0])->value;
        for (int code : {juce::KeyPress::rightKey, juce::KeyPress::upKey})
            EXPECT_TRUE (page.keyPressed (juce::KeyPress (code)));
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
        EXPECT_NE (setting (params[0])->value, before);
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        for (const auto& id : params)
            EXPECT_EQ (setting (id)->value, *defaultValueOf (page.shownFacts().standIn, id));
        // Each key press is a finished change, unlike a drag, whose values stay open until the
        // release.
        for (const auto& r : reports)
            EXPECT_TRUE (r.ended);
    }

    using WheelReadout = EffectPageTest;

    TEST_F (WheelReadout, WhileTheWheelTurnsAPointsQTheReadoutShowsOnlyTheQUntilTheGestureEnds)
    {
        show (eqFacts ({0, 6}));
        const auto points = page.eqPoints();
        Pointer pointer (page);
        pointer.wheel ({points[0].x, points[0].y}, 0.1f);
        // Pointer has no plain move, so the event is built here, with no button and no click. It
        // puts the mouse over the second point while the wheel gesture on the first is still open.
        page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {points[1].x, points[1].y},
                                          {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(),
                                          {points[1].x, points[1].y}, juce::Time::getCurrentTime(), 0, false));
        EXPECT_EQ (page.activeGraphKey(), "point:0");
        EXPECT_TRUE (page.valueReadout().text.startsWith ("Q "));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        EXPECT_EQ (page.activeGraphKey(), "point:6");
        EXPECT_FALSE (page.valueReadout().text.startsWith ("Q "));
    }

    TEST_F (PageHelp, TextsByKey)
    {
        auto facts = factsOfKind (OwnEffectKind::compressor, "Compressor");
        facts.changedHere = true;
        show (facts);
        EXPECT_EQ (page.mouseHelp ("follow"),
                   "Play Live's own settings again, and follow its knobs. What you changed here goes.");
        // A host name that ends in s takes a bare apostrophe, so the possessive cannot be made by
        // adding the same letters to any name.
        facts.dawName = "Pro Tools";
        show (facts);
        EXPECT_TRUE (page.mouseHelp ("follow").startsWith ("Play Pro Tools' own settings"));
        EXPECT_EQ (page.mouseHelp ("plays"),
                   "Replace Compressor with one of your plug-ins, only in what you hear here.");
        EXPECT_EQ (page.mouseHelp ("fold:more"), "Show the settings you change less often.");
        page.toggleFold ("more", false);
        EXPECT_EQ (page.mouseHelp ("fold:more"), "Hide the settings you change less often.");
        EXPECT_TRUE (page.mouseHelp ("window").isEmpty()); // no identity
        EXPECT_EQ (page.keyboardHelp ("fold:more"), page.mouseHelp ("fold:more"));

        show (threeBandFacts());
        // The same key gets a different text by effect: on three bands the points are named low to
        // high, on the equaliser with slots point:2 is band 3, counted from one.
        EXPECT_EQ (page.mouseHelp ("point:0"),
                   "Drag to change the low band's gain and where it ends. Double-click for the default gain.");
        EXPECT_EQ (page.keyboardHelp ("point:2"), "Left and Right move where the high band starts, Up and Down its "
                                                  "gain. Return goes back to the default gain.");
        show (eqFacts ({2}));
        EXPECT_EQ (page.mouseHelp ("point:2"), "Drag to change band 3's frequency and gain. Scroll near it to "
                                               "narrow or widen it. Double-click for the default.");
    }

    TEST_F (PageHelp, HoveringTheSameKeyTwiceSendsOneHint)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        auto move = [this] (juce::Point<float> at)
        {
            page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(), at,
                                              juce::Time::getCurrentTime(), 0, false));
        };
        hints.clear();
        move (row.at);
        // One pixel further the pointer is still on the same value box, so the hint already sent
        // stays valid and no second one may follow.
        move (row.at.translated (1.0f, 0.0f));
        ASSERT_EQ (hints.size(), 1);
        EXPECT_EQ (hints[0], page.mouseHelp ("value:" + row.id));
        // Leaving the page sends an empty hint, which takes the last text away.
        page.mouseExit ({juce::Desktop::getInstance().getMainMouseSource(),
                         row.at,
                         {},
                         1.0f,
                         0.0f,
                         0.0f,
                         0.0f,
                         0.0f,
                         &page,
                         &page,
                         juce::Time::getCurrentTime(),
                         row.at,
                         juce::Time::getCurrentTime(),
                         0,
                         false});
        ASSERT_EQ (hints.size(), 2);
        EXPECT_TRUE (hints[1].isEmpty());
    }

} // namespace
} // namespace quorlin::tolven::test
