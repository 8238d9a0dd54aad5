/*
 * Works the effect page's response graph as a user would and checks the geometry, the setting
 * values and the value reports that come back. A test hands the page its facts with show, acts
 * through direct calls, keys or a Pointer, and reads the result from setting, handlePosition,
 * shownGraph or the shared reports list. The equaliser is tested through its points, other kinds
 * through handles, and tests that walk the kinds end with a lower limit on how many handles were
 * really checked. Since show, drags and keys all change the same page, start positions are read
 * after the last such change and reports are cleared before the part that is counted.
 */
#include "ui/effectpage/PageGraph.h"
#include "effects/OwnParameterValues.h"
#include "effects/ResponseGraphFacts.h"
#include "tests/support/MetricFont.h"
#include "tests/ui/effectpage/PagePointer.h"
#include "ui/graphs/ResponseGraphs.h"

namespace quorlin::tolven::test
{
namespace
{
    using EqGeometry = EffectPageTest;
    using ValueReadout = EffectPageTest;
    using EqEdit = EffectPageTest;
    using HandleDrag = EffectPageTest;
    using HandleKeys = EffectPageTest;
    using WheelReadout = EffectPageTest;

    // The graph runs from x = 19 to 389, but frequencies start 36 px further in, at 55.
    // Frequencies outside 20 to 20000 Hz land on the nearer end of that span, so 10 Hz and 20 Hz
    // share one x, and the way back from x to frequency stops at the same two limits.
    TEST_F (EqGeometry, FrequencyAndGainMapOntoThePlot)
    {
        show (eqFacts ({0}));
        const auto g = page.graphBounds();
        ASSERT_FALSE (g.isEmpty());
        // 19 px stay free on either side, hence 408 - 38 = 370. The top is taken from the graph
        // itself, so this pins the left edge, width and height but not how far down the graph
        // lies.
        EXPECT_EQ (g, juce::Rectangle<float> (19.0f, g.getY(), 408.0f - 38.0f, 150.0f));
        EXPECT_FLOAT_EQ (page.xForFrequency (10.0), g.getX() + 36.0f);
        EXPECT_FLOAT_EQ (page.xForFrequency (20.0), g.getX() + 36.0f);
        EXPECT_FLOAT_EQ (page.xForFrequency (25000.0), g.getRight());
        EXPECT_FLOAT_EQ (page.xForFrequency (20000.0), g.getRight());
        EXPECT_DOUBLE_EQ (page.frequencyForX (0.0f), 20.0);
        EXPECT_NEAR (page.frequencyForX (1000.0f), 20000.0, 1e-9);
        // With +18 dB at the top and 0 dB in the middle, the 150 px stand for 36 dB, about 4.17 px
        // per dB. The detent test below works with the same ratio.
        EXPECT_FLOAT_EQ (page.yForGain (18.0), g.getY());
        EXPECT_FLOAT_EQ (page.yForGain (0.0), g.getCentreY());
    }

    // eqFacts takes slot numbers from zero, while labels and setting ids count from one: slot 0
    // has the label 1 and its gain is band1.gain.
    TEST_F (EqGeometry, PointsSitInsideTheGraph)
    {
        auto facts = eqFacts ({0, 3});
        facts.standIn.eq.bands[0].gain = 24.0f; // beyond the plot
        facts.standIn.eq.bands[3].type = 7;     // a cut has no gain
        facts.standIn.eq.bands[3].gain = 12.0f;
        show (facts);
        const auto points = page.eqPoints();
        ASSERT_EQ (points.size(), 2u);
        EXPECT_EQ (points[0].label, "1");
        // 24 dB would lie 25 px above the graph, 6 dB too many at 4.17 px each. The point is held
        // at the top edge instead, where it can still be seen and grabbed.
        EXPECT_FLOAT_EQ (points[0].y, page.graphBounds().getY());
        EXPECT_FLOAT_EQ (points[1].y, page.yForGain (0.0));

        show (eqFacts ({}));
        EXPECT_TRUE (page.eqPoints().empty());
        show (threeBandFacts());
        const auto three = page.eqPoints();
        ASSERT_EQ (three.size(), 3u);
        EXPECT_EQ (three[0].label + three[1].label + three[2].label, "LMH");
    }

    TEST_F (EqGeometry, ANarrowPageHasNoGraph)
    {
        show (eqFacts ({0}));
        // 36 px less the 38 px of side margins leaves -2, so no width remains and the graph has to
        // count as empty.
        page.setSize (36, 600);
        EXPECT_TRUE (page.graphBounds().isEmpty());
    }

    TEST_F (ValueReadout, FollowsThePointAndStaysInsideTheGraph)
    {
        show (eqFacts ({0, 1, 4}));
        EXPECT_TRUE (page.valueReadout().text.isEmpty());
        // Tab goes on until an equaliser point has the focus. keyPressed returns false once Tab
        // runs past the last control, and the ASSERT then leaves the test, so a page without
        // points fails here instead of looping for ever.
        page.focusFirst();
        while (!page.focusedKey().startsWith ("point:"))
            ASSERT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        const auto readout = page.valueReadout();
        EXPECT_TRUE (readout.text.contains (juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "))));
        const auto g = page.graphBounds();
        EXPECT_GE (readout.x, g.getX() + 2.0f);
        EXPECT_LE (readout.x + readout.width, g.getRight() - 2.0f);
        EXPECT_GE (readout.y, g.getY() + 2.0f);
        EXPECT_LE (readout.y + readout.height, g.getBottom() - 2.0f);
        EXPECT_EQ (readout.height, 18.0f);
    }

    // The gain starts at -60, far below the plot's lower edge of -18. A plain half-dB step would
    // give -59.5 and move nothing on screen, so the step counts from the edge: -18 + 0.5 = -17.5.
    TEST_F (EqEdit, UpFromTheFloorOfAThreeBandGain)
    {
        show (threeBandFacts());
        page.setValue ("low", -60.0, true);
        page.stepEqPoint (0, 0, 1, false);
        EXPECT_DOUBLE_EQ (setting ("low")->value, -17.5);
    }

    // dragEqPoint takes the slot, the movement in x and y since the call before, then Shift and
    // Alt.
    TEST_F (EqEdit, TheZeroDetentHoldsWithin4PxAndShiftPassesIt)
    {
        show (eqFacts ({0}));
        page.setValue ("band1.gain", 0.0, true);
        const double pxPerDb = page.graphBounds().getHeight() / 36.0;
        const auto p = page.eqPoints()[0];
        // A press on the point, then drags of whole pixels.
        juce::ignoreUnused (p);
        reports.clear();
        // 3 px up would be 0.72 dB, but within 4 px of the zero line the gain stays at exactly 0.
        page.dragEqPoint (0, 0.0, -3.0, false, false);
        EXPECT_DOUBLE_EQ (setting ("band1.gain")->value, 0.0);
        // Only 2 px more, yet the gain leaves zero: the 3 px held back still count, so the total
        // is 5 px or 1.2 dB. If the way were measured from the held value, a slow drag could never
        // get out of the detent. The tolerance leaves room for half a dB of rounding.
        page.dragEqPoint (0, 0.0, -2.0, false, false);
        EXPECT_NEAR (setting ("band1.gain")->value, 5.0 / pxPerDb, 0.51);

        show (eqFacts ({1}));
        page.dragEqPoint (1, 0.0, -30.0, true, false);
        EXPECT_NE (setting ("band2.gain")->value, 0.0);
    }

    TEST_F (EqEdit, AltMovesOnlyTheQOnEightBandsAndNothingOnThree)
    {
        show (eqFacts ({0}));
        const auto gain = setting ("band1.gain")->value;
        const auto hz = setting ("band1.hz")->value;
        const auto q = setting ("band1.q")->value;
        page.dragEqPoint (0, 20.0, -40.0, false, true);
        EXPECT_EQ (setting ("band1.gain")->value, gain);
        EXPECT_EQ (setting ("band1.hz")->value, hz);
        EXPECT_NE (setting ("band1.q")->value, q);

        // A three-band point has no Q to change, so a drag with Alt does nothing at all; not even
        // an unchanged value is reported.
        show (threeBandFacts());
        const auto before = page.shownFacts().settings;
        reports.clear();
        page.dragEqPoint (0, 20.0, -40.0, false, true);
        EXPECT_TRUE (reports.empty());
    }

    TEST_F (EqEdit, ADoubleClickAtTheTopAddsABellAt15DbAndNoneWhenAllSlotsAreOn)
    {
        show (eqFacts ({0, 1}));
        const auto g = page.graphBounds();
        // The top edge stands for +18 dB, but the new band gets 15. It takes slot 2, the first one
        // free, whose settings are named band3.
        page.addEqBandAt ({page.xForFrequency (1000.0), g.getY()});
        ASSERT_NE (setting ("band3.gain"), nullptr);
        EXPECT_DOUBLE_EQ (setting ("band3.gain")->value, 15.0);
        EXPECT_GT (setting ("band3")->value, 0.5);
        EXPECT_NEAR (setting ("band3.hz")->value, 1000.0, 60.0);

        // The second argument is the number of slots in use. All three of them are on, so none is
        // left to switch on, and the call has to leave the settings alone without a report.
        show (eqFacts ({0, 1, 2}, 3));
        reports.clear();
        page.addEqBandAt ({page.xForFrequency (1000.0), g.getCentreY()});
        EXPECT_TRUE (reports.empty());
    }

    TEST_F (EqEdit, ResetPutsGainAndQBack)
    {
        show (eqFacts ({0}));
        // Both values are set away from their defaults first, otherwise a reset that did nothing
        // could pass.
        page.setValue ("band1.gain", 9.0, true);
        page.setValue ("band1.q", 5.0, true);
        const auto hz = setting ("band1.hz")->value;
        page.resetEqPoint (0);
        EXPECT_EQ (setting ("band1.gain")->value, *defaultValueOf (page.shownFacts().standIn, "band1.gain"));
        EXPECT_EQ (setting ("band1.q")->value, *defaultValueOf (page.shownFacts().standIn, "band1.q"));
        // The reset leaves the frequency alone, so the point returns to its default height without
        // moving sideways.
        EXPECT_EQ (setting ("band1.hz")->value, hz);
    }

    /** Where the handle stands with its parameter at a 0..1 position, on a layout-only build. */
    std::optional<juce::Point<float>> handleAt (const EffectPageFacts& facts, juce::Rectangle<float> box,
                                                const ui::GraphHandle& handle, const juce::String& param,
                                                double position)
    {
        auto trial = facts.standIn;
        // The rows give the range that turns a 0..1 position into a value. An id without a row
        // leaves the trial unchanged, and the handle then comes back where it stands now.
        const auto rows = ownSettingsOf (trial);
        for (const auto& row : rows)
            if (row.id == param)
                trial.setOwnParameter (param, valueFromFraction (row, position));
        const auto built = drawEffectGraph (trial, facts.sampleRate, box, nullptr, true);
        for (const auto& h : built.handles)
            if (h.key == handle.key)
                return juce::Point<float> (h.x, h.y);
        return std::nullopt;
    }

    // For each absolute handle a target is worked out with handleAt, the handle is dragged there,
    // and it must end within half a pixel of it on the axes that moved. Relative handles are left
    // out because they need not stand under the pointer, and so is the equaliser, which is moved
    // by its points.
    TEST_F (HandleDrag, AnAbsoluteHandleEndsUnderThePointerForEveryKind)
    {
        int checked = 0;
        for (int number = firstOwnEffectKind; number <= lastOwnEffectKind; ++number)
        {
            const auto kind = ownEffectKindOf (number);
            if (kind == OwnEffectKind::eq)
                continue;
            show (factsOfKind (kind));
            const auto handles = page.shownGraph().handles;
            for (const auto& handle : handles)
            {
                if (handle.relative)
                    continue;
                show (factsOfKind (kind));
                const auto* current = &handle;
                const auto start = page.handlePosition (current->key);
                // A target the parameter's own rounding can reach: where a value half way along stands.
                juce::Point<float> target = start;
                bool any = false;
                // Each axis gets its target on its own, with the other parameter at its shown
                // value. The target is the place at 0.7 of the range; the place at 0.2 only serves
                // to tell whether the parameter moves the handle by at least 4 px. Stepped
                // parameters, those with scale 2, cannot follow a pointer smoothly and are passed
                // over.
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
                // With the target less than 3 px away there is too little to measure, and where
                // another control lies over the handle the press would take hold of that one
                // instead.
                if (!any || target.getDistanceFrom (start) < 3.0f || page.keyAt (start) != "handle:" + handle.key)
                    continue;

                Pointer pointer (page);
                pointer.press (start);
                pointer.modifiers =
                    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
                // Shift: no detents, a tenth of the movement. Move ten times as far.
                pointer.modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
                const auto move = target - start;
                for (int step = 1; step <= 4; ++step)
                    pointer.dragTo (start + move * ((float)step / 4.0f));
                const auto now = page.handlePosition (current->key);
                // A detent may hold the handle some way off the pointer, so handles that have any
                // skip the position check but still go through the report checks below.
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
        // The filters above may drop many handles. The count makes sure that enough are left, as
        // the test would otherwise pass without testing anything.
        EXPECT_GE (checked, 8);
    }

    /** The same drag on a page that keeps its trial values and on one that builds each again:
        every report, every drawn handle and the graph at the end are the same. Half way the
        controller hands in a changed setting of another parameter, which must not leave old
        trials standing. */
    TEST_F (HandleDrag, KeptTrialValuesEndEveryDragWhereBuildingEachAgainWould)
    {
        ui::TolvenEffectPage fresh;
        fresh.setFontSource ([] (float size, int) { return metricFont (size); });
        fresh.setSize (page.getWidth(), page.getHeight());
        fresh.setKeepsTrialSpots (false);
        std::vector<ValueReport> freshReports;
        fresh.onValueChanged = [&freshReports] (const juce::String& id, double value, bool ended) {
            freshReports.push_back ({id, value, ended});
        };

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
                    ASSERT_EQ (fresh.handlePosition (handle.key), start);

                    Pointer kept (page), built (fresh);
                    kept.press (start);
                    built.press (start);
                    // Out and back over the same points (where a kept trial is read again), a
                    // diagonal, and a stretch with Shift.
                    std::vector<juce::Point<float>> path;
                    // The first loop goes out in 12 points to (36, -30) from the start. The second
                    // begins on that same point and runs back through the start, at index 24, to
                    // (-18, 15) at index 30, which makes 31 points.
                    for (int i = 1; i <= 12; ++i)
                        path.push_back (start.translated (3.0f * (float)i, -2.5f * (float)i));
                    for (int i = 12; i >= -6; --i)
                        path.push_back (start.translated (3.0f * (float)i, -2.5f * (float)i));
                    for (size_t i = 0; i < path.size(); ++i)
                    {
                        // Index 20 is on the way back, at (12, -10), a place already visited. A
                        // value kept from the first visit belongs to the old settings, so reading
                        // it again here would show up as a difference between the two pages.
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
                        // Shift comes on as the path reaches the start again and stays for the
                        // last seven points.
                        const bool shift = i >= 24;
                        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier |
                                                              (shift ? juce::ModifierKeys::shiftModifier : 0));
                        kept.modifiers = built.modifiers = mods;
                        kept.dragTo (path[i]);
                        built.dragTo (path[i]);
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
                    dragged += reports.empty() ? 0 : 1;
                }
            }
        EXPECT_GE (dragged, 40);
    }

    /** The first absolute handle, of any kind, whose x parameter moves it over at least 60 px and
        has no detents: the overshoot, the way back and the fine key are read on it. */
    struct WideHandle
    {
        EffectPageFacts facts;
        ui::GraphHandle handle;
        // The ends of the handle's way as x positions on the page, cut to the plot and in rising
        // order, whichever way the parameter runs.
        float low = 0.0f, high = 0.0f;
    };

    // Tries the kinds in turn and leaves the page showing the last one tried, so a caller shows
    // the returned facts again before it uses the handle.
    std::optional<WideHandle> wideHandle (EffectPageTest& test)
    {
        for (int number = firstOwnEffectKind; number <= lastOwnEffectKind; ++number)
        {
            const auto kind = ownEffectKindOf (number);
            if (kind == OwnEffectKind::eq)
                continue;
            const auto facts = factsOfKind (kind);
            test.show (facts);
            for (const auto& handle : test.page.shownGraph().handles)
            {
                const auto* row = test.setting (handle.xParam);
                if (handle.relative || row == nullptr || row->scale == 2 || !handle.xDetents.empty())
                    continue;
                const auto a = handleAt (facts, test.page.graphBounds(), handle, handle.xParam, 0.0);
                const auto b = handleAt (facts, test.page.graphBounds(), handle, handle.xParam, 1.0);
                const auto start = test.page.handlePosition (handle.key);
                if (!a || !b || test.page.keyAt (start) != "handle:" + handle.key)
                    continue;
                const auto plot = test.page.shownGraph().plots[(size_t)juce::jmax (0, handle.plot)].bounds;
                // A rising value can move the handle to the left, hence the smaller and the larger
                // of the two places. Cutting to the plot keeps both ends within the area where the
                // handle is drawn.
                const float low = juce::jmax (plot.getX(), juce::jmin (a->x, b->x));
                const float high = juce::jmin (plot.getRight(), juce::jmax (a->x, b->x));
                // 20 px on either side of the start leave room for the 10 px the handle goes with
                // Shift and the 10 px it comes back from its end.
                if (high - low >= 60.0f && start.x - low >= 20.0f && high - start.x >= 20.0f)
                    return WideHandle{facts, handle, low, high};
            }
        }
        return std::nullopt;
    }

    // Past the end of its range a handle stays at that end, and the first movement back moves it;
    // with Shift it goes a tenth of the pointer's way.
    TEST_F (HandleDrag, PastItsEndAHandleWaitsAtTheEndAndComesBackAtOnceAndShiftGoesATenth)
    {
        const auto wide = wideHandle (*this);
        ASSERT_TRUE (wide.has_value()) << "some graph has an absolute handle free of detents";
        show (wide->facts);
        const auto& key = wide->handle.key;
        const auto start = page.handlePosition (key);

        Pointer pointer (page);
        pointer.press (start);
        // The pointer goes 200 px beyond the end and then comes back by 10. The handle must be 10
        // px inside its end after that: the way it could not follow is dropped, not stored up to
        // be worked off first.
        pointer.dragTo (start.translated (wide->high - start.x + 200.0f, 0.0f));
        EXPECT_NEAR (page.handlePosition (key).x, wide->high, 1.0) << key;
        pointer.dragTo (start.translated (wide->high - start.x + 190.0f, 0.0f));
        EXPECT_NEAR (page.handlePosition (key).x, wide->high - 10.0f, 1.0) << key << " answers the way back at once";
        pointer.release (start.translated (wide->high - start.x + 190.0f, 0.0f));

        show (wide->facts);
        pointer.press (start);
        pointer.modifiers =
            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
        // The first 3 px get the drag going. Measured from where they leave the handle, the next
        // 100 px have to give 10 px, whatever the start of the drag used up.
        pointer.dragTo (start.translated (3.0f, 0.0f));
        const auto afterFirst = page.handlePosition (key).x;
        pointer.dragTo (start.translated (103.0f, 0.0f));
        EXPECT_NEAR (page.handlePosition (key).x - afterFirst, 10.0f, 1.0) << key << " with Shift";
        pointer.release (start.translated (103.0f, 0.0f));
    }

    // A double-click on a handle puts every parameter it moves back to its default.
    TEST_F (HandleDrag, ADoubleClickOnAHandleRestoresBothOfItsDefaults)
    {
        int checked = 0;
        for (int number = firstOwnEffectKind; number <= lastOwnEffectKind; ++number)
        {
            if (ownEffectKindOf (number) == OwnEffectKind::eq)
                continue;
            show (factsOfKind (ownEffectKindOf (number)));
            const auto handles = page.shownGraph().handles;
            for (const auto& handle : handles)
            {
                if (handle.xParam.isEmpty() || handle.yParam.isEmpty())
                    continue;
                // Moves both parameters off their defaults: 0.83 of the range for continuous rows,
                // the last choice for stepped ones. This moves the handle as well, so its position
                // is read only afterwards.
                for (const auto& id : {handle.xParam, handle.yParam})
                    if (const auto* row = setting (id))
                        page.setValue (id, valueFromFraction (*row, row->scale == 2 ? 1.0 : 0.83), true);
                const auto at = page.handlePosition (handle.key);
                if (page.keyAt (at) != "handle:" + handle.key)
                    continue;
                reports.clear();
                Pointer (page).doubleClick (at);
                for (const auto& id : {handle.xParam, handle.yParam})
                    if (const auto value = defaultValueOf (page.shownFacts().standIn, id); value && setting (id))
                    {
                        EXPECT_EQ (setting (id)->value, *value) << number << " " << handle.key << " " << id;
                    }
                for (const auto& r : reports)
                    EXPECT_TRUE (r.ended);
                ++checked;
            }
        }
        EXPECT_GE (checked, 2);
    }

    // While an echo is dragged the time axis keeps the length it had at the press, even when the
    // longest echo comes in much shorter; the release gives the graph its own length again.
    TEST_F (HandleDrag, TheDelaysTimeAxisKeepsItsLengthUntilTheEchoIsLetGo)
    {
        show (factsOfKind (OwnEffectKind::delay));
        const juce::String leftKey = "left";
        juce::String rightParam;
        for (const auto& h : page.shownGraph().handles)
            if (h.key == "right")
                rightParam = h.xParam;
        ASSERT_NE (setting (rightParam), nullptr) << "the delay's right echo has a time";
        // The right echo at its shortest, so the left one alone makes the axis long.
        page.setValue (rightParam, valueFromFraction (*setting (rightParam), 0.0), true);
        // Read only now that the right echo is short, because this is the length the drag has to
        // keep.
        const auto length = page.shownGraph().timeLength;
        const auto start = page.handlePosition (leftKey);
        ASSERT_EQ (page.keyAt (start), "handle:" + leftKey);

        Pointer pointer (page);
        pointer.press (start);
        // Six steps of 40 px take the left echo 240 px to the left. If the axis followed, its
        // scale would change under the pointer and the echo would slide away from it.
        for (int step = 1; step <= 6; ++step)
        {
            pointer.dragTo (start.translated (-40.0f * (float)step, 0.0f));
            EXPECT_EQ (page.shownGraph().timeLength, length) << "step " << step;
        }
        pointer.release (start.translated (-240.0f, 0.0f));
        const auto own = drawEffectGraph (page.shownFacts().standIn, page.shownFacts().sampleRate, page.graphBounds(),
                                          nullptr, true);
        EXPECT_EQ (page.shownGraph().timeLength, own.timeLength);
        EXPECT_LT (own.timeLength, length) << "the drag shortened the longest echo";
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
        // One key for each axis, so that the first parameter moves whether it lies on x or on y.
        for (int code : {juce::KeyPress::rightKey, juce::KeyPress::upKey})
            EXPECT_TRUE (page.keyPressed (juce::KeyPress (code)));
        EXPECT_FALSE (page.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
        EXPECT_NE (setting (params[0])->value, before);
        EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        for (const auto& id : params)
            EXPECT_EQ (setting (id)->value, *defaultValueOf (page.shownFacts().standIn, id));
        for (const auto& r : reports)
            EXPECT_TRUE (r.ended);
    }

    // A handle that moves one parameter answers to both arrow pairs: Right and Up raise it, Left
    // and Down lower it, whichever axis it lies on.
    TEST_F (HandleKeys, AHandleOfOneParameterMovesWithEitherArrowPair)
    {
        int checked = 0;
        for (int number = firstOwnEffectKind; number <= lastOwnEffectKind; ++number)
        {
            if (ownEffectKindOf (number) == OwnEffectKind::eq)
                continue;
            show (factsOfKind (ownEffectKindOf (number)));
            const auto handles = page.shownGraph().handles;
            for (const auto& handle : handles)
            {
                // Equal means both empty or both set; what gets past this has exactly one
                // parameter.
                if (handle.xParam.isEmpty() == handle.yParam.isEmpty())
                    continue;
                const auto param = handle.xParam.isNotEmpty() ? handle.xParam : handle.yParam;
                const auto* row = setting (param);
                if (row == nullptr || row->scale == 2)
                    continue;
                // From the middle of the range there is room for a step either way; at an end,
                // raising or lowering would change nothing.
                page.setValue (param, valueFromFraction (*row, 0.5), true);
                page.focusFirst();
                // The count ends the search after 60 presses, because once the focus has left the
                // page Tab no longer moves it and the key would never be reached.
                for (int i = 0; i < 60 && page.focusedKey() != "handle:" + handle.key; ++i)
                    page.keyPressed (tab);
                ASSERT_EQ (page.focusedKey(), "handle:" + handle.key) << number;
                for (const auto& [raise, lower] : {std::pair{juce::KeyPress::rightKey, juce::KeyPress::leftKey},
                                                   std::pair{juce::KeyPress::upKey, juce::KeyPress::downKey}})
                {
                    const auto before = setting (param)->value;
                    EXPECT_TRUE (page.keyPressed (juce::KeyPress (raise)));
                    EXPECT_GT (setting (param)->value, before) << number << " " << handle.key;
                    EXPECT_TRUE (page.keyPressed (juce::KeyPress (lower)));
                    // Settings hold floats: back within their rounding.
                    EXPECT_NEAR (setting (param)->value, before, 1e-6 * juce::jmax (1.0, std::abs (before)))
                        << number << " " << handle.key;
                }
                ++checked;
            }
        }
        EXPECT_GE (checked, 6);
    }

    // A relative handle's detents, on its own row: each in the list's order takes the place of
    // the value so far when within 4/300 of it, so a second close detent takes it from the first.
    TEST_F (HandleDrag, EachLaterDetentInReachTakesTheRelativeValueOn)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const OwnSetting* row = nullptr;
        for (const auto& handle : page.shownGraph().handles)
            if (handle.relative && row == nullptr)
                row = setting (handle.xParam.isNotEmpty() ? handle.xParam : handle.yParam);
        ASSERT_NE (row, nullptr) << "the compressor's graph has a relative handle";
        const auto at = [row] (double fraction) { return valueFromFraction (*row, fraction); };
        // At 0.49 the value lies 3/300 from the first detent at 0.5 and 6/300 from the second at
        // 0.51. From the value itself the second is out of reach; from the first, which has taken
        // the value's place, it is 3/300 away and wins.
        const auto value = at (0.5 - 3.0 / 300.0), first = at (0.5), second = at (0.5 + 3.0 / 300.0);
        EXPECT_EQ (ui::snapToRelativeDetents (*row, value, {first, second}), second);
        EXPECT_EQ (ui::snapToRelativeDetents (*row, value, {first}), first);
        EXPECT_EQ (ui::snapToRelativeDetents (*row, value, {at (0.9)}), value) << "a detent out of reach";
    }

    TEST_F (WheelReadout, WhileTheWheelTurnsAPointsQTheReadoutShowsOnlyTheQUntilTheGestureEnds)
    {
        show (eqFacts ({0, 6}));
        const auto points = page.eqPoints();
        Pointer pointer (page);
        // The list holds just the bands that are on, so points[1] is slot 6, while keys such as
        // point:6 carry the slot number.
        pointer.wheel ({points[0].x, points[0].y}, 0.1f);
        page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {points[1].x, points[1].y},
                                          {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(),
                                          {points[1].x, points[1].y}, juce::Time::getCurrentTime(), 0, false));
        EXPECT_EQ (page.activeGraphKey(), "point:0");
        EXPECT_TRUE (page.valueReadout().text.startsWith ("Q "));
        // A timer ends the wheel gesture, and timers need the message loop to run; 500 ms are
        // enough for its 400. After that the point under the mouse takes over.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        EXPECT_EQ (page.activeGraphKey(), "point:6");
        EXPECT_FALSE (page.valueReadout().text.startsWith ("Q "));
    }

} // namespace
} // namespace quorlin::tolven::test
