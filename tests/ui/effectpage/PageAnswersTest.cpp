/*
 * Drives EQ, filter and compressor pages with a Pointer while the onValueChanged handler shows new
 * content from inside a report, so the page's rows change in the middle of its own gesture. The
 * tests then compare the reports told, and the rows shown afterwards, with the content the handler
 * brought. The handlers hold references to a test's locals and replace the fixture's recording
 * handler, so they push to reports themselves and are taken off again at the end.
 */
#include "effects/OwnParameterValues.h"
#include "tests/ui/effectpage/PagePointer.h"

#include <algorithm>
#include <functional>

/** A gesture whose reports the owner answers by changing what the page shows. */
namespace quorlin::tolven::test
{
namespace
{
    using PageAnswers = EffectPageTest;

    /** Another EQ: its rows carry the same ids as the first one's, at values no gesture gives. */
    EffectPageFacts otherEq()
    {
        auto standIn = eqFacts ({0, 1}).standIn;
        standIn.name = "Another EQ";
        standIn.eq.bands[0].q = 3.0f;
        standIn.eq.bands[0].gain = 4.0f;
        return effectPageFacts (standIn, "Own", "Live", false, 48000.0);
    }

    // Runs each gesture on a one-band EQ and swaps in otherEq at the chosen report. Both effects
    // use the same row ids, so a step made after the swap would land on a row of the new effect
    // without any lookup failing. That is why the test compares the row values and does not only
    // count reports.
    TEST_F (PageAnswers, AnAnswerThatShowsAnotherEffectEndsTheGestureThere)
    {
        struct Case
        {
            const char* name;
            const char* answeredId; // the report whose answer shows the other effect
            bool atEnd;             // only its gesture's end
            size_t toldAfter;       // the old gesture's ends, told as the other effect comes
            std::function<void (ui::TolvenEffectPage&, Pointer&)> gesture;
        };
        const auto pointOf = [] (ui::TolvenEffectPage& page)
        {
            const auto p = page.eqPoints()[0];
            return juce::Point<float>{p.x, p.y};
        };
        // The first gesture is answered at a gain step, in the middle of the drag, and two ends
        // are expected after it. The second is answered at the end of band1.hz itself, and nothing
        // may follow.
        const Case cases[] = {
            {"a point drag's gain step", "band1.gain", false, 2,
             [&] (ui::TolvenEffectPage& page, Pointer& pointer)
             {
                 // Read once before the press: the point moves with the drag, while the pointer's
                 // targets stay fixed offsets from where it began.
                 const auto at = pointOf (page);
                 pointer.press (at);
                 pointer.dragTo (at.translated (3.0f, -3.0f));
                 pointer.dragTo (at.translated (30.0f, -30.0f));
                 pointer.release (at.translated (30.0f, -30.0f));
             }},
            {"a point drag's first end", "band1.hz", true, 0,
             [&] (ui::TolvenEffectPage& page, Pointer& pointer)
             {
                 const auto at = pointOf (page);
                 pointer.press (at);
                 pointer.dragTo (at.translated (3.0f, 0.0f));
                 pointer.dragTo (at.translated (30.0f, 0.0f));
                 pointer.dragTo (at.translated (30.0f, -30.0f));
                 pointer.release (at.translated (30.0f, -30.0f));
             }},
            {"a point's reset", "band1.gain", false, 0,
             [&] (ui::TolvenEffectPage& page, Pointer& pointer) { pointer.doubleClick (pointOf (page)); }},
            {"a band added on the plot", "band2", false, 0,
             [&] (ui::TolvenEffectPage& page, Pointer& pointer)
             {
                 const auto g = page.graphBounds();
                 // A double click on a point resets it and one on the plot adds a band, so the
                 // place alone tells this case from the one above.
                 pointer.doubleClick ({g.getRight() - 20.0f, g.getY() + 20.0f});
             }},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto first = eqFacts ({0});
            // Gain 6 and q 2 differ from otherEq's 4 and 3, so a value carried over from this
            // effect shows up in the comparison.
            first.standIn.eq.bands[0].gain = 6.0f;
            first.standIn.eq.bands[0].q = 2.0f;
            show (first);
            const auto other = otherEq();
            bool switched = false;
            std::vector<ValueReport> afterSwitch;
            page.onValueChanged = [&] (const juce::String& id, double value, bool ended)
            {
                // The old gesture's ends arrive here while the showEffect call below is still
                // running, so the handler is entered a second time. They are kept apart and not
                // answered again.
                if (switched)
                {
                    afterSwitch.push_back ({id, value, ended});
                    return;
                }
                reports.push_back ({id, value, ended});
                // With atEnd the steps of this id pass by and only its end is answered; without it
                // the first report of the id is answered, be it a step or an end.
                if (id == c.answeredId && (ended || !c.atEnd))
                {
                    // Set before showEffect, because the ends told during that call must already
                    // find it true.
                    switched = true;
                    page.showEffect (other);
                }
            };
            Pointer pointer (page);
            c.gesture (page, pointer);
            // Without this a gesture that never gave the awaited report would pass the cases that
            // expect no later reports.
            ASSERT_TRUE (switched);
            EXPECT_EQ (afterSwitch.size(), c.toldAfter);
            for (const auto& r : afterSwitch)
                EXPECT_TRUE (r.ended) << r.id << ": only the old gesture's ends";
            // Ids the page does not show are skipped. Band 2 is in the list because otherEq has
            // one too, which the added band could overwrite.
            for (const auto& id : {"band1.hz", "band1.gain", "band1.q", "band2", "band2.hz", "band2.gain"})
                if (const auto* row = setting (id))
                    for (const auto& before : other.settings)
                        if (before.id == id)
                            EXPECT_DOUBLE_EQ (row->value, before.value) << id << ": the other effect is untouched";
            // The handler refers to switched and afterSwitch of this pass, so it goes before they
            // do.
            page.onValueChanged = nullptr;
            reports.clear();
        }
    }

    // The drag moves frequency and gain together, so its release owes an end for both. The answer
    // to the first removes the gain row, and the gain's end must still come once, with the value
    // it had before the release.
    TEST_F (PageAnswers, ARowDroppedByAnEarlierEndsAnswerStillEnds)
    {
        // The owner answers the frequency's end with the band as a cut, which has no gain row.
        show (eqFacts ({0}));
        const auto p = page.eqPoints()[0];
        const juce::Point<float> at{p.x, p.y};
        Pointer pointer (page);
        pointer.press (at);
        pointer.dragTo (at.translated (3.0f, -3.0f));
        pointer.dragTo (at.translated (30.0f, -30.0f));
        ASSERT_NE (setting ("band1.gain"), nullptr);
        // Copied now, since the row itself is gone once the release has been answered.
        const double gain = setting ("band1.gain")->value;
        page.onValueChanged = [&] (const juce::String& id, double value, bool ended)
        {
            reports.push_back ({id, value, ended});
            if (id == "band1.hz" && ended)
            {
                auto standIn = page.shownFacts().standIn;
                standIn.eq.bands[0].type = 0;
                show (effectPageFacts (standIn, "Own", "Live", false, 48000.0));
            }
        };
        // Drops the drag's steps, so that what is checked below was told from the release on.
        reports.clear();
        pointer.release (at.translated (30.0f, -30.0f));
        // Shows that the answer really took the row away before its end is looked for.
        ASSERT_EQ (setting ("band1.gain"), nullptr);
        ASSERT_EQ (Recorder().ends ("band1.gain", reports), 1);
        for (const auto& r : reports)
            if (r.id == "band1.gain")
            {
                EXPECT_DOUBLE_EQ (r.value, gain);
            }
        page.onValueChanged = nullptr;
    }

    // Both filters have rows named hz and resonance. If the drag went on to its second value after
    // the first was answered, it would change the other filter's resonance.
    TEST_F (PageAnswers, AHandleWhoseFirstStepBringsAnotherEffectMovesNothingOnIt)
    {
        // The cutoff moves its frequency first, then its resonance, in one drag event.
        auto filter = factsOfKind (OwnEffectKind::filter, "Filter");
        show (filter);
        const auto other = factsOfKind (OwnEffectKind::filter, "Another filter");
        const auto at = page.handlePosition ("cutoff");
        // Makes sure the press will take the cutoff handle and not another element at that place.
        ASSERT_EQ (page.keyAt (at), "handle:cutoff");
        bool switched = false;
        page.onValueChanged = [&] (const juce::String& id, double value, bool ended)
        {
            reports.push_back ({id, value, ended});
            // Answers the first frequency step only; an end does not count, as the switch has to
            // come between the two values of one drag event.
            if (!switched && id == "hz" && !ended)
            {
                switched = true;
                page.showEffect (other);
            }
        };
        Pointer pointer (page);
        pointer.press (at);
        // Moves on both axes, so that there is a resonance change to hold back as well as a
        // frequency change.
        pointer.dragTo (at.translated (20.0f, -20.0f));
        ASSERT_TRUE (switched);
        // Checked before the release, while the button is still down on a page that now shows the
        // other filter.
        for (const auto& id : {"hz", "resonance"})
            for (const auto& before : other.settings)
                if (before.id == id)
                {
                    ASSERT_NE (setting (id), nullptr);
                    EXPECT_DOUBLE_EQ (setting (id)->value, before.value) << id << ": the other effect is untouched";
                }
        pointer.release (at.translated (20.0f, -20.0f));
        page.onValueChanged = nullptr;
    }

    TEST_F (PageAnswers, ASecondWheelTargetStartsFromItsRowAsTheOldEndsAnswerLeftIt)
    {
        // The end of the first point's wheel gesture is answered with the first band switched
        // off: its rows go, and the rows after them move up.
        show (eqFacts ({0, 1}));
        // A copy taken before any answer: the second point's place is still needed after the first
        // wheel turn.
        const auto points = page.eqPoints();
        ASSERT_EQ (points.size(), 2u);
        Pointer pointer (page);
        // This turn leaves a gesture open on band1.q. It is ended by the turn on the second point
        // further down, not by a release.
        pointer.wheel ({points[0].x, points[0].y}, 0.1f);
        ASSERT_FALSE (reports.empty());
        ASSERT_EQ (reports.back().id, "band1.q");
        page.onValueChanged = [&] (const juce::String& id, double value, bool ended)
        {
            reports.push_back ({id, value, ended});
            if (id == "band1.q" && ended)
            {
                auto standIn = page.shownFacts().standIn;
                standIn.eq.bands[0].on = false;
                show (effectPageFacts (standIn, "Own", "Live", false, 48000.0));
            }
        };
        reports.clear();
        // One call does both: it ends band1.q, whose answer removes the first band's rows, and
        // then steps band2.q. A row position remembered from before the answer would now point at
        // a different row.
        pointer.wheel ({points[1].x, points[1].y}, 0.1f);
        ASSERT_EQ (Recorder().ends ("band1.q", reports), 1);
        ASSERT_NE (setting ("band2.q"), nullptr);
        page.onValueChanged = nullptr;
        std::vector<ValueReport> steps;
        for (const auto& r : reports)
            if (r.id == "band2.q")
                steps.push_back (r);
        ASSERT_EQ (steps.size(), 1u);
        EXPECT_FALSE (steps[0].ended);

        // The same step on the row as the answer left it.
        auto answered = eqFacts ({0, 1}).standIn;
        answered.eq.bands[0].on = false;
        const auto rowOfQ = [] (const LiveDeviceStandIn& standIn)
        {
            // Returned by value, as the list lives only for this loop; a default row comes back if
            // the id is missing.
            for (const auto& row : ownSettingsOf (standIn))
                if (row.id == "band2.q")
                    return row;
            return OwnSetting{};
        };
        OwnSettingDrag fresh (rowOfQ (answered));
        answered.setOwnParameter ("band2.q", dragValue (fresh, 15.0, false));
        EXPECT_DOUBLE_EQ (steps[0].value, rowOfQ (answered).value);
    }

    // A wheel gesture on one point and a drag of another are both under way when content without
    // either band's rows comes; the owner answers the wheel's end with content that has them
    // again: the drag goes on there, told no end.
    TEST_F (PageAnswers, ADragTheNewerContentKeepsGoesOnAfterTheWheelsEndWasAnswered)
    {
        const auto shown = eqFacts ({0, 1});
        show (shown);
        const auto points = page.eqPoints();
        ASSERT_GE (points.size(), 2u);
        const juce::Point<float> wheeled{points[0].x, points[0].y}, dragged{points[1].x, points[1].y};

        Pointer pointer (page);
        pointer.wheel (wheeled, 0.1f);
        pointer.press (dragged);
        pointer.dragTo (dragged.translated (3.0f, -3.0f));
        pointer.dragTo (dragged.translated (30.0f, -30.0f));

        auto without = shown;
        without.settings.erase (std::remove_if (without.settings.begin(), without.settings.end(),
                                                [] (const OwnSetting& row)
                                                { return row.id == "band1.q" || row.id.startsWith ("band2."); }),
                                without.settings.end());
        reports.clear();
        page.onValueChanged = [&] (const juce::String& id, double value, bool ended)
        {
            reports.push_back ({id, value, ended});
            // Runs inside the showEffect call below, so the dragged band's rows are back before
            // that call has finished with the content that lacked them.
            if (id == "band1.q" && ended)
                page.showEffect (shown);
        };
        page.showEffect (without);
        ASSERT_EQ (Recorder().ends ("band1.q", reports), 1);
        // Neither a step nor an end of the second band may have been told up to here.
        for (const auto& r : reports)
            EXPECT_FALSE (r.id.startsWith ("band2.")) << r.id << ": an end told of the drag the page still shows";

        // Starts the list afresh, so an end of band2.hz found below can only come from the last
        // move or the release.
        reports.clear();
        pointer.dragTo (dragged.translated (40.0f, -40.0f));
        pointer.release (dragged.translated (40.0f, -40.0f));
        page.onValueChanged = nullptr;
        EXPECT_GE (Recorder().ends ("band2.hz", reports), 1) << "the drag ended before its release";
    }

    TEST_F (PageAnswers, NewerContentShownInTheAnswerToAnEndStands)
    {
        // A show ends the held gesture and reports it; the owner answers with newer content.
        struct Case
        {
            const char* name;
            // True keeps the effect's name, so the same effect comes back with a row less; false
            // also renames it, which makes it another effect.
            bool samePage;
        };
        for (const auto& c : {Case{"a row of the held point goes", true}, Case{"another effect comes", false}})
        {
            SCOPED_TRACE (c.name);
            show (eqFacts ({0}));
            const auto p = page.eqPoints()[0];
            const juce::Point<float> at{p.x, p.y};
            Pointer pointer (page);
            pointer.press (at);
            pointer.dragTo (at.translated (3.0f, -3.0f));
            pointer.dragTo (at.translated (30.0f, -30.0f));

            auto shown = page.shownFacts().standIn;
            shown.eq.bands[0].type = 0; // a cut: no gain row
            if (!c.samePage)
                shown.name = "Another EQ";
            // Copied after the rename, so newer is the same effect as shown and differs from it
            // only in the frequency of 5000.
            auto newer = shown;
            newer.eq.bands[0].hz = 5000.0f;
            const auto newerFacts = effectPageFacts (newer, "Own", "Live", false, 48000.0);
            bool answered = false;
            page.onValueChanged = [&] (const juce::String& id, double value, bool ended)
            {
                reports.push_back ({id, value, ended});
                // The drag holds more than one row and so can tell more than one end; only the
                // first is answered.
                if (ended && !answered)
                {
                    answered = true;
                    page.showEffect (newerFacts);
                }
            };
            // The handler shows newerFacts while this call is still under way. When control
            // returns here, the older content this call was given must not be put over it.
            show (effectPageFacts (shown, "Own", "Live", false, 48000.0));
            page.onValueChanged = nullptr;
            ASSERT_TRUE (answered);
            EXPECT_EQ (page.shownFacts().standIn.eq.bands[0].hz, 5000.0f) << "the newer content stays";
            // Lets go of the button before the next pass makes a new Pointer on the same page; the
            // handler is already off, so this is not recorded.
            pointer.release (at.translated (30.0f, -30.0f));
            reports.clear();
        }

        // An identity or the built-in reverb that comes ends the gesture the same way.
        for (const bool reverb : {false, true})
        {
            SCOPED_TRACE (reverb ? "the built-in reverb comes" : "a row without settings comes");
            show (factsOfKind (OwnEffectKind::compressor));
            const auto row = continuousRow (*this, page);
            Pointer pointer (page);
            pointer.press (row.at);
            pointer.dragTo (row.at.translated (0.0f, -3.0f));
            pointer.dragTo (row.at.translated (0.0f, -30.0f));
            const auto newer = factsOfKind (OwnEffectKind::compressor, "Newer");
            page.onValueChanged = [&] (const juce::String&, double, bool ended)
            {
                // Answers with a full effect while the page is on its way to the reverb or to an
                // identity, neither of which is an effect with rows.
                if (ended)
                    page.showEffect (newer);
            };
            if (reverb)
                page.showBuiltInReverb (30);
            else
                page.showIdentity ({"A plug-in", "Stand-in", false, ""});
            page.onValueChanged = nullptr;
            // The name and the number of rows must both be those of the answer, not what the call
            // that ended the gesture was bringing.
            EXPECT_EQ (page.shownFacts().deviceName, "Newer");
            EXPECT_TRUE (page.shownFacts().settings.size() == newer.settings.size());
            pointer.release (row.at.translated (0.0f, -30.0f));
        }
    }
} // namespace
} // namespace quorlin::tolven::test
