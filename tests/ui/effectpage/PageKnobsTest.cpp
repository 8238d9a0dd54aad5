/*
 * Works an effect page with a simulated pointer, direct calls and timed waits, and checks the
 * reports, positions and help texts that result. A report holds an id, a value and an ended flag;
 * a drag or a run of wheel turns can send several unfinished ones before the report that ends it.
 * Many tests guard that end: it comes once for each setting moved, with the last value, even if
 * the content changes in between. Positions are read after show, since the layout depends on the
 * content, and reports are often cleared so that a count covers one step. The four aliases name
 * one fixture and only sort the tests into groups.
 */
#include "effects/OwnParameterValues.h"
#include "effects/ResponseGraphFacts.h"
#include "tests/support/MetricFont.h"
#include "tests/ui/effectpage/PagePointer.h"
#include "ui/graphs/ResponseGraphs.h"

#include <functional>
#include <map>

namespace quorlin::tolven::test
{
namespace
{
    using SetValue = EffectPageTest;
    using PageMouse = EffectPageTest;
    using PageGesture = EffectPageTest;
    using PageHelp = EffectPageTest;

    TEST_F (SetValue, ReportsTheRoundedValueAndAnEndThatChangedNothing)
    {
        show (threeBandFacts());
        page.setValue ("low", 3.14, false);
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (reports[0].id, "low");
        // The page rounds 3.14 before it keeps it, so the report is compared with the stored
        // setting and not with the number passed in.
        EXPECT_EQ (reports[0].value, setting ("low")->value);
        EXPECT_FALSE (reports[0].ended);
        // The value is the one already set, but the call still reports, because the end of the
        // gesture is news in itself.
        page.setValue ("low", setting ("low")->value, true);
        ASSERT_EQ (reports.size(), 2u);
        EXPECT_TRUE (reports[1].ended);
        // An empty id and an id with no row are both dropped without a report, so the count stays
        // at 2.
        page.setValue ("", 1.0, true);
        page.setValue ("nothing", 1.0, true);
        EXPECT_EQ (reports.size(), 2u);
    }

    TEST_F (SetValue, HomeAndEndGoToTheEndsOfTheRange)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto& row = page.shownFacts().settings.front();
        // The id is copied, since row refers into the page's own facts and the steps below change
        // the page.
        const auto id = row.id;
        // With the last argument true, the step goes to the end of the range that the direction
        // points to: -1 gives fraction 0.0 and 1 gives fraction 1.0.
        page.stepRow (id, -1, false, true);
        EXPECT_DOUBLE_EQ (setting (id)->value, valueFromFraction (*setting (id), 0.0));
        page.stepRow (id, 1, false, true);
        EXPECT_DOUBLE_EQ (setting (id)->value, valueFromFraction (*setting (id), 1.0));
        for (const auto& r : reports)
            EXPECT_TRUE (r.ended);
    }

    TEST_F (SetValue, ReturnOpensAChoiceMenuOrAsksToType)
    {
        show (eqFacts ({0}));
        juce::String menu, typed;
        juce::Point<int> at;
        page.onActionMenu = [&] (const juce::String& key, juce::Point<int> p) { menu = key, at = p; };
        page.onTypeValue = [&] (const juce::String& id) { typed = id; };
        // The band's type is a choice, so opening its row asks for a menu. The frequency in
        // "band1.hz" is not, so opening that row asks for a typed value.
        page.openRow ("band1");
        EXPECT_EQ (menu, "band1");
        // The menu opens 2 px below the control, counted from the rounded edge: a bottom of 99.6
        // would round to 100 and give 102.
        EXPECT_EQ (at, juce::Point<int> (18, juce::roundToInt (page.controlBounds ("band1").getBottom()) + 2));
        page.openRow ("band1.hz");
        EXPECT_EQ (typed, "band1.hz");
    }

    TEST_F (PageMouse, ADragOfOnePixelChangesNothingAnd300PxSpanTheRange)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        ASSERT_TRUE (row.id.isNotEmpty());
        // Starts at the bottom so that the upward drag has the whole range ahead of it. The report
        // this sends is cleared before the pointer is used.
        page.setValue (row.id, valueFromFraction (*setting (row.id), 0.0), true);
        reports.clear();

        Pointer pointer (page);
        pointer.press (row.at);
        // One pixel is too little to start a drag. The loop then goes on from there to 301 px
        // above the press, and those further 300 px take the fraction from 0 to 1.
        pointer.dragTo (row.at.translated (0.0f, -1.0f));
        EXPECT_TRUE (reports.empty());
        for (int i = 1; i <= 300; ++i)
            pointer.dragTo (row.at.translated (0.0f, -1.0f - (float)i));
        EXPECT_NEAR (fractionFromValue (*setting (row.id), setting (row.id)->value), 1.0, 1e-6);
        pointer.release (row.at.translated (0.0f, -301.0f));
        ASSERT_FALSE (reports.empty());
        EXPECT_TRUE (reports.back().ended);
        EXPECT_EQ (reports.back().id, row.id);
    }

    // Away from the controls the wheel scrolls the page, and only a page taller than its view shows
    // the indicator; nothing it scrolls past changes a setting.
    TEST_F (PageMouse, TheWheelAwayFromTheControlsScrollsAndShowsTheIndicator)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        std::optional<juce::Point<float>> bare;
        page.setSize (408, 200);
        // Looks down the left edge for the first spot with no control under it. The search runs at
        // the height of 200, so the spot also lies inside the taller page used later.
        for (float y = 1.0f; y < 200.0f && !bare; y += 1.0f)
            if (page.keyAt ({2.0f, y}).isEmpty())
                bare = juce::Point<float> (2.0f, y);
        ASSERT_TRUE (bare.has_value());
        reports.clear();
        Pointer pointer (page);

        // Content that fits: the wheel neither scrolls nor shows the indicator.
        page.setSize (408, 2000);
        pointer.wheel (*bare, -0.1f);
        EXPECT_FLOAT_EQ (page.scrollOffset(), 0.0f);
        EXPECT_FALSE (page.scrollIndicatorShown());

        page.setSize (408, 200);
        // If the content fitted here, an offset of 0 would be right and the checks below would say
        // nothing about scrolling.
        ASSERT_GT (page.laidContentHeight(), 200.0f);
        pointer.wheel (*bare, -0.1f);
        EXPECT_FLOAT_EQ (page.scrollOffset(), 30.0f);
        EXPECT_TRUE (page.scrollIndicatorShown());
        // A turn of -0.1 moved the page 30 px, so 0.2 the other way is worth 60 px. Only 30 px are
        // left above, and the offset stops at 0.
        pointer.wheel (*bare, 0.2f);
        EXPECT_FLOAT_EQ (page.scrollOffset(), 0.0f);
        EXPECT_TRUE (reports.empty());
    }

    TEST_F (PageMouse, WithShiftTheRangeTakes3000Px)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto row = continuousRow (*this, page);
        page.setValue (row.id, valueFromFraction (*setting (row.id), 0.0), true);
        Pointer pointer (page);
        pointer.press (row.at, juce::ModifierKeys::shiftModifier);
        pointer.dragTo (row.at.translated (0.0f, -2.0f));
        // The first 2 px start the drag, and the next 300 are a tenth of 3000, so the fraction
        // ends near 0.1. The tolerance of 0.02 is worth 60 px and covers the few pixels at the
        // start.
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
            // Both rounds start from 1.0, because the round without Shift leaves the setting at
            // 2.0.
            page.setValue (id, 1.0, true);
            // The row's bounds are measured in the whole content, so the scroll offset has to come
            // off to get a point on the page.
            const auto at = rowOf (id)->controlBounds.getCentre().translated (0.0f, -page.scrollOffset());
            Pointer pointer (page);
            pointer.press (at, shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());
            const float step = shift ? 72.0f : 24.0f;
            pointer.dragTo (at.translated (0.0f, -2.0f));
            // Stops 2 px short of a step, at 22 of 24 px or 70 of 72, and nothing may change yet.
            // At 25 or 73 px the setting has moved by exactly one choice.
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
        pointer.press (row.at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        // With the left button and no Shift, 100 px would be a third of the range, so a drag
        // started by mistake would show up in the reports.
        pointer.dragTo (row.at.translated (0.0f, -100.0f));
        pointer.release (row.at.translated (0.0f, -100.0f));
        EXPECT_TRUE (reports.empty());
    }

    TEST_F (PageMouse, TheReverbStepsByTensAndStopsAt100)
    {
        page.showBuiltInReverb (35);
        // The step goes to the next multiple of ten and does not add ten: from 35 it reaches 40
        // going up and 30 going down, not 45 and 25.
        page.stepReverbAmount (1);
        EXPECT_EQ (page.builtInReverbAmount(), 40);
        page.showBuiltInReverb (35);
        page.stepReverbAmount (-1);
        EXPECT_EQ (page.builtInReverbAmount(), 30);
        page.showBuiltInReverb (100);
        reports.clear();
        // The amount is already at its limit, so the step leaves it alone and sends no report.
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
        // An empty rectangle has a centre too, so without this check a button that was not laid
        // out would look like a menu that was not asked for.
        ASSERT_FALSE (button.isEmpty());
        Pointer pointer (page);
        pointer.press (button.getCentre());
        pointer.release (button.getCentre());
        EXPECT_EQ (key, "plays");
        // The menu lines up with the button's left edge and opens 2 px below its bottom, both
        // rounded to whole pixels.
        EXPECT_EQ (at, juce::Point<int> (juce::roundToInt (button.getX()), juce::roundToInt (button.getBottom()) + 2));
    }

    TEST_F (PageMouse, APressOnAControlOfAnEffectThatWentActsOnNoControlOfTheNextOne)
    {
        // Both effects lay their "Replace…" button and their fold at the same places. The face
        // sets the flags after each show, as it does for a row that plays the track's own plug-ins.
        const auto showWithReplace = [this] (const juce::String& name)
        {
            show (factsOfKind (OwnEffectKind::compressor, name));
            page.setShowsPlays (false);
            page.setShowsReplace (true);
        };
        int replaces = 0;
        page.onReplace = [&] { ++replaces; };
        struct Case
        {
            const char* name;
            std::function<juce::Point<float>()> where;
            std::function<bool()> acted;
        };
        // The positions are functions, so each use asks the page where the control lies in the
        // content shown at that moment.
        const Case cases[] = {
            {"the replace button", [&] { return page.actionControlBounds ("replace").getCentre(); },
             [&] { return replaces > 0; }},
            {"the fold", [&] { return page.foldBounds ("more").getCentre(); }, [&] { return page.foldOpen ("more"); }},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            replaces = 0;
            showWithReplace ("First");
            const auto at = c.where();
            // A control that was not laid out would give the centre of an empty rectangle at the
            // origin.
            ASSERT_FALSE (at.isOrigin());
            Pointer pointer (page);

            pointer.press (at);
            // The content changes between press and release. The new effect has the same control
            // under the pointer, so the page has to drop the old press instead of matching it by
            // place or by key.
            showWithReplace ("Second");
            // If the control had moved, the release would miss it and the next check would pass
            // without testing anything.
            ASSERT_EQ (c.where(), at);
            pointer.release (at);
            EXPECT_FALSE (c.acted());

            // The same effect again is no other content: its press still acts.
            pointer.press (at);
            showWithReplace ("Second");
            pointer.release (at);
            EXPECT_TRUE (c.acted());
        }
    }

    TEST_F (PageGesture, SwitchMidGestureKeepsOldRow)
    {
        show (factsOfKind (OwnEffectKind::compressor, "Old"));
        const auto row = continuousRow (*this, page);
        Pointer pointer (page);
        pointer.press (row.at);
        // The first 3 px get the drag going and the next move changes the value, as in the other
        // drags here.
        pointer.dragTo (row.at.translated (0.0f, -3.0f));
        pointer.dragTo (row.at.translated (0.0f, -40.0f));
        // Read before the next show, because afterwards setting looks into the new effect's rows.
        const double last = setting (row.id)->value;
        ASSERT_FALSE (reports.empty());
        reports.clear();
        // Content with another name ends the open drag at once, and the page sends the old row's
        // last value with it. The release that follows has no gesture left and adds no report.
        show (factsOfKind (OwnEffectKind::compressor, "New"));
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (reports[0].id, row.id);
        EXPECT_DOUBLE_EQ (reports[0].value, last);
        EXPECT_TRUE (reports[0].ended);
        pointer.release (row.at.translated (0.0f, -40.0f));
        EXPECT_EQ (reports.size(), 1u);

        // The wheel: on an EQ point, ended by the next content before its 400 ms pass.
        show (eqFacts ({0}));
        const auto p = page.eqPoints()[0];
        reports.clear();
        pointer.wheel ({p.x, p.y}, 0.2f);
        ASSERT_EQ (reports.size(), 1u);
        // A wheel turn has no release, so its report stays open while further turns may follow.
        EXPECT_FALSE (reports[0].ended);
        const double q = setting ("band1.q")->value;
        reports.clear();
        page.showBuiltInReverb (20);
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (reports[0].id, "band1.q");
        EXPECT_DOUBLE_EQ (reports[0].value, q);
        EXPECT_TRUE (reports[0].ended);
        // Waits longer than the 400 ms, so a timer that was still running would send a second end
        // here.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        EXPECT_EQ (reports.size(), 1u);
    }

    TEST_F (PageGesture, TheWheelEndComesOnce400MsOnOrWhenASecondTargetStarts)
    {
        show (eqFacts ({0, 6}));
        Pointer pointer (page);
        const auto points = page.eqPoints();
        pointer.wheel ({points[0].x, points[0].y}, 0.1f);
        pointer.wheel ({points[0].x, points[0].y}, 0.1f);
        // Two turns on the same point belong to one gesture, so no end is due yet.
        EXPECT_EQ (Recorder().ends ("band1.q", reports), 0);
        // A turn on another point ends the first gesture immediately, without waiting for its time
        // to pass.
        pointer.wheel ({points[1].x, points[1].y}, 0.1f);
        EXPECT_EQ (Recorder().ends ("band1.q", reports), 1);
        // After 200 ms the second point's gesture is still open. The next 400 ms make 600 in
        // total, past the limit, and band1 must not be ended a second time by then.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_EQ (Recorder().ends ("band7.q", reports), 0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        EXPECT_EQ (Recorder().ends ("band7.q", reports), 1);
        EXPECT_EQ (Recorder().ends ("band1.q", reports), 1);
    }

    TEST_F (PageGesture, AWheelOrHandleGestureWhoseRowGoesEndsOnItsLastValue)
    {
        auto tremolo = factsOfKind (OwnEffectKind::tremolo);
        tremolo.standIn.tremolo.sync = 0.0f;
        for (const bool wheel : {true, false})
        {
            SCOPED_TRACE (wheel ? "wheel" : "handle drag");
            show (tremolo);
            const auto at = page.handlePosition ("lfo");
            ASSERT_EQ (page.keyAt (at), "handle:lfo");
            Pointer pointer (page);
            if (wheel)
                pointer.wheel (at, 0.2f);
            else
            {
                pointer.press (at);
                pointer.dragTo (at.translated (0.0f, -3.0f));
                pointer.dragTo (at.translated (0.0f, -30.0f));
            }
            ASSERT_FALSE (reports.empty());
            // The id is taken from the report, so the test does not depend on which setting the
            // handle moves.
            const auto id = reports.back().id;
            const double last = setting (id)->value;
            reports.clear();

            // The same page told again without the row the gesture moves.
            auto without = page.shownFacts();
            // Once the row is erased, its value can no longer be looked up in the new facts, so
            // the end has to carry what the gesture itself last set.
            std::erase_if (without.settings, [&] (const OwnSetting& row) { return row.id == id; });
            show (without);
            EXPECT_EQ (Recorder().ends (id, reports), 1);
            const auto end = std::find_if (reports.begin(), reports.end(), [&] (const ValueReport& r) { return r.id == id; });
            ASSERT_NE (end, reports.end());
            EXPECT_DOUBLE_EQ (end->value, last);
            EXPECT_TRUE (end->ended);
            // Only the drag has a button to let go. The wait after it covers the wheel's delayed
            // end, and neither may add another end.
            if (!wheel)
                pointer.release (at.translated (0.0f, -30.0f));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
            EXPECT_EQ (Recorder().ends (id, reports), 1) << "one end only";
            reports.clear();
        }
    }

    TEST_F (PageGesture, AHandleTheDawGivesOtherParametersWhileHeldEndsWhatItMoved)
    {
        auto tremolo = factsOfKind (OwnEffectKind::tremolo);
        tremolo.standIn.tremolo.sync = 0.0f;
        show (tremolo);
        const auto at = page.handlePosition ("lfo");
        ASSERT_EQ (page.keyAt (at), "handle:lfo");
        // Looks the handle up again at each call and returns a copy, since show can replace the
        // graph in between. If there is no such handle, the result is an empty one.
        const auto lfoOf = [this]
        {
            for (const auto& h : page.shownGraph().handles)
                if (h.key == "lfo")
                    return h;
            return ui::GraphHandle {};
        };
        const auto sideways = lfoOf().xParam;
        ASSERT_TRUE (sideways.isNotEmpty());
        Pointer pointer (page);
        pointer.press (at);
        // The drag goes purely sideways, so the report can be compared with the handle's
        // horizontal parameter alone.
        pointer.dragTo (at.translated (3.0f, 0.0f));
        pointer.dragTo (at.translated (40.0f, 0.0f));
        ASSERT_FALSE (reports.empty());
        EXPECT_EQ (reports.back().id, sideways);
        EXPECT_FALSE (reports.back().ended);

        // The DAW switches the rate to sync while the handle is held: it no longer moves that rate.
        tremolo.standIn.tremolo.sync = 1.0f;
        show (tremolo);
        ASSERT_NE (lfoOf().xParam, sideways);
        // Cleared after show, so the end counted below is the one sent on release. It has to name
        // the parameter the drag moved, not the one the handle has by now.
        reports.clear();
        pointer.release (at.translated (40.0f, 0.0f));
        EXPECT_EQ (Recorder().ends (sideways, reports), 1) << "the rate it moved ends";
    }

    TEST_F (PageGesture, AnEqPointWhoseRowsGoWhileHeldEndsThemOnTheirLastValues)
    {
        // The DAW gives the held band another type without a gain, or switches it off.
        struct Case
        {
            const char* name;
            bool on;
            int type;
            juce::StringArray goneIds;
        };
        // goneIds lists the rows that must disappear: the cut keeps its frequency and loses only
        // the gain, while a band switched off loses both.
        for (const auto& c : {Case{"a cut without gain", true, 0, {"band1.gain"}},
                              Case{"switched off", false, 3, {"band1.gain", "band1.hz"}}})
        {
            SCOPED_TRACE (c.name);
            show (eqFacts ({0}));
            const auto p = page.eqPoints()[0];
            const juce::Point<float> at{p.x, p.y};
            Pointer pointer (page);
            pointer.press (at);
            // The drag is diagonal, so one gesture moves both frequency and gain, and each of them
            // needs its own end.
            pointer.dragTo (at.translated (3.0f, -3.0f));
            pointer.dragTo (at.translated (30.0f, -30.0f));
            // The values are saved now, because setting returns null for these ids once the rows
            // are gone.
            std::map<juce::String, double> last;
            for (const auto& id : c.goneIds)
            {
                ASSERT_NE (setting (id), nullptr);
                last[id] = setting (id)->value;
            }
            reports.clear();

            auto standIn = page.shownFacts().standIn;
            standIn.eq.bands[0].on = c.on;
            standIn.eq.bands[0].type = c.type;
            show (effectPageFacts (standIn, "Own", "Live", false, 48000.0));
            for (const auto& id : c.goneIds)
            {
                ASSERT_EQ (setting (id), nullptr);
                EXPECT_EQ (Recorder().ends (id, reports), 1) << id;
                for (const auto& r : reports)
                    if (r.id == id)
                    {
                        EXPECT_DOUBLE_EQ (r.value, last[id]) << id;
                    }
            }
            // The button is still down while the pointer moves on. In the first case the frequency
            // row remains and may go on reporting, so the counts below are taken for each id that
            // went.
            pointer.dragTo (at.translated (40.0f, -40.0f));
            pointer.release (at.translated (40.0f, -40.0f));
            for (const auto& id : c.goneIds)
            {
                EXPECT_EQ (Recorder().ends (id, reports), 1) << id << ": one end only";
                // Counts every report for the id, not just the ends: the single one allowed is the
                // end that came with the new content.
                EXPECT_EQ (std::count_if (reports.begin(), reports.end(),
                                          [&id] (const ValueReport& r) { return r.id == id; }),
                           1)
                    << id << ": a setting with no row is not moved";
            }
            reports.clear();
        }
    }

    TEST_F (PageGesture, ThreeBandEqHasNoWheelTargetSoThePageScrolls)
    {
        page.setSize (408, 200);
        show (threeBandFacts());
        const auto p = page.eqPoints()[0];
        Pointer pointer (page);
        // The pointer is right on a point, but here the turn goes through to the page. On the
        // points of eqFacts the same wheel changes the band's q instead.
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
        // The value never moved, but the press opened a gesture, so the release still sends its
        // one closing report.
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
        // Ends the drag while the button is still down. A second call finds nothing open and sends
        // nothing, so calling it again does no harm.
        page.endPendingGesture();
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_TRUE (reports[0].ended);
        page.endPendingGesture();
        EXPECT_EQ (reports.size(), 1u);
    }

    TEST_F (PageHelp, ThePlotOffersABandOnlyWhereADoubleClickAddsOne)
    {
        // Three slots in use, all on; slots 4 to 8 are off but not in use.
        show (eqFacts ({0, 1, 2}, 3));
        const auto g = page.graphBounds();
        // A spot at 15 kHz, 10 px below the top of the plot. The check that follows makes sure no
        // point lies there.
        const juce::Point<float> empty (page.xForFrequency (15000.0), g.getY() + 10.0f);
        ASSERT_EQ (page.keyAt (empty), "plot");
        EXPECT_TRUE (page.mouseHelp ("plot").isEmpty());
        Pointer pointer (page);
        pointer.doubleClick (empty);
        EXPECT_TRUE (reports.empty());

        // The third slot is now in use but off, so a double-click has a band to take and the plot
        // offers one.
        show (eqFacts ({0, 1}, 3));
        EXPECT_EQ (page.mouseHelp ("plot"), "Double-click to add a band here.");
        pointer.doubleClick (empty);
        EXPECT_FALSE (reports.empty());
    }

    TEST_F (PageHelp, NoKeyInTheRightmost10PxOfAnOverflowingPage)
    {
        page.setSize (408, 200);
        show (factsOfKind (OwnEffectKind::compressor));
        page.scrollBy (250.0f);
        // Taken after the scroll, so the row's position is the one the pointer would meet now.
        const auto row = continuousRow (*this, page);
        // The strip starts at 408 - 10 = 398: x 397 still belongs to the row, and x 398.5 belongs
        // to nothing.
        EXPECT_TRUE (page.keyAt ({397.0f, row.at.y}).startsWith ("row:"));
        EXPECT_TRUE (page.keyAt ({398.5f, row.at.y}).isEmpty());
    }

    TEST_F (PageHelp, AHandleIsHitBelow9Point001Px)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto& handles = page.shownGraph().handles;
        ASSERT_FALSE (handles.empty());
        const auto at = page.handlePosition (handles[0].key);
        // The limit lies between the two distances: 9.0 px still hits, with a little room for
        // float rounding, and 9.002 px does not.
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

    TEST_F (PageHelp, TextsByKey)
    {
        auto facts = factsOfKind (OwnEffectKind::compressor, "Compressor");
        facts.changedHere = true;
        show (facts);
        EXPECT_EQ (page.mouseHelp ("follow"),
                   "Play Live's own settings again, and follow its knobs. What you changed here goes.");
        facts.dawName = "Pro Tools";
        show (facts);
        // A name that ends in s takes only an apostrophe, so "Live's" becomes "Pro Tools'" and not
        // "Pro Tools's".
        EXPECT_TRUE (page.mouseHelp ("follow").startsWith ("Play Pro Tools' own settings"));
        EXPECT_EQ (page.mouseHelp ("plays"),
                   "Replace Compressor with one of your plug-ins, only in what you hear here.");
        EXPECT_EQ (page.mouseHelp ("fold:more"), "Show the settings you change less often.");
        // The fold's help names what the next click would do, so it changes from "Show" to "Hide"
        // once the fold is open.
        page.toggleFold ("more", false);
        EXPECT_EQ (page.mouseHelp ("fold:more"), "Hide the settings you change less often.");
        EXPECT_TRUE (page.mouseHelp ("window").isEmpty()); // no identity
        EXPECT_EQ (page.keyboardHelp ("fold:more"), page.mouseHelp ("fold:more"));

        show (threeBandFacts());
        EXPECT_EQ (page.mouseHelp ("point:0"),
                   "Drag to change the low band's gain and where it ends. Double-click for the default gain.");
        EXPECT_EQ (page.keyboardHelp ("point:2"), "Left and Right move where the high band starts, Up and Down its "
                                                  "gain. Return goes back to the default gain.");
        // The key counts from 0 and the text from 1, so "point:2" speaks of band 3.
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
        // One pixel further on is still the same control, so the page must not send its hint
        // again.
        move (row.at.translated (1.0f, 0.0f));
        ASSERT_EQ (hints.size(), 1);
        EXPECT_EQ (hints[0], page.mouseHelp ("value:" + row.id));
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
        // Leaving the page sends an empty hint, which takes the control's words away.
        ASSERT_EQ (hints.size(), 2);
        EXPECT_TRUE (hints[1].isEmpty());
    }

    // The content under a still pointer changes: the DAW syncs the tremolo, or a double-click fills
    // the last free band. The hovered control's words and shape follow without a pointer move.
    void hoverAt (ui::TolvenEffectPage& page, juce::Point<float> at)
    {
        // Hands the page a single move event built by hand, with no modifiers and no clicks, so
        // the real pointer does not have to be anywhere in particular.
        page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(), at,
                                          juce::Time::getCurrentTime(), 0, false));
    }

    TEST_F (PageHelp, AHoveredHandleTellsItsNewHelpWhenTheDawChangesWhatItMoves)
    {
        page.setVisible (true);
        auto tremolo = factsOfKind (OwnEffectKind::tremolo);
        tremolo.standIn.tremolo.sync = 0.0f;
        show (tremolo);
        // The pointer is placed only this once, so any later hint or cursor change comes from
        // show.
        hoverAt (page, page.handlePosition ("lfo"));
        ASSERT_EQ (page.keyAt (page.handlePosition ("lfo")), "handle:lfo");
        ASSERT_EQ (hints.size(), 1);
        EXPECT_TRUE (hints[0].startsWith ("Drag sideways for the rate"));
        EXPECT_EQ (page.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

        show (tremolo); // nothing changed: no second hint
        EXPECT_EQ (hints.size(), 1);

        tremolo.standIn.tremolo.sync = 1.0f;
        show (tremolo);
        EXPECT_EQ (hints[hints.size() - 1], "Drag up for more depth, down for less, with Shift for small steps. "
                                            "Double-click for the default.");
        // Once synced, the handle no longer moves sideways, so the cursor has to change along with
        // the words.
        EXPECT_EQ (page.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    }

    TEST_F (PageHelp, ThePlotStopsOfferingABandOnceADoubleClickTookTheLastOne)
    {
        page.setVisible (true);
        show (eqFacts ({0, 1}, 3));
        const auto g = page.graphBounds();
        const juce::Point<float> empty (page.xForFrequency (15000.0), g.getY() + 10.0f);
        hoverAt (page, empty);
        ASSERT_EQ (page.keyAt (empty), "plot");
        ASSERT_EQ (hints.size(), 1);
        EXPECT_EQ (hints[0], "Double-click to add a band here.");
        // The double-click switches on the third and last slot in use. The plot then has nothing
        // to offer, so exactly one more hint arrives and it is empty.
        Pointer (page).doubleClick (empty);
        ASSERT_FALSE (reports.empty());
        EXPECT_EQ (hints.size(), 2);
        EXPECT_TRUE (hints[hints.size() - 1].isEmpty());
    }

} // namespace
} // namespace quorlin::tolven::test
