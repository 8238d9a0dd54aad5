#include "tests/ui/effectpage/EffectPageFixture.h"

#include "effects/OwnParameterValues.h"

namespace quorlin::tolven::test
{
namespace
{
    using EffectPage = EffectPageTest;
    using EffectPageLayout = EffectPageTest;
    using EqGeometry = EffectPageTest;
    using ValueReadout = EffectPageTest;
    using SetValue = EffectPageTest;
    using EqEdit = EffectPageTest;

    TEST_F (EffectPage, BuiltInReverbClampsItsAmountAndReadsItsSentence)
    {
        page.showBuiltInReverb (-5);
        EXPECT_EQ (page.builtInReverbAmount(), 0);
        EXPECT_EQ (page.shownFacts().deviceName, "Built-in reverb");
        EXPECT_EQ (page.explainerText(), "HALVERIN's own reverb, only in your headphones. It is not recorded.");
        page.showBuiltInReverb (250);
        EXPECT_EQ (page.builtInReverbAmount(), 100);
        ASSERT_NE (element (LaidElement::action, "reverb"), nullptr);
    }

    TEST_F (EffectPage, TheSamePageKeyKeepsTheFoldsAnotherOrTheReverbBetweenClosesThem)
    {
        const auto facts = factsOfKind (OwnEffectKind::compressor);
        ASSERT_TRUE (foldsMoreSettings (facts));
        show (facts);
        page.toggleFold ("more", false);
        ASSERT_TRUE (page.foldOpen ("more"));

        show (facts);
        EXPECT_TRUE (page.foldOpen ("more"));

        auto other = facts;
        other.placeName = "Vocals";
        show (other);
        EXPECT_FALSE (page.foldOpen ("more"));

        page.toggleFold ("more", false);
        page.showBuiltInReverb (30);
        show (other);
        EXPECT_FALSE (page.foldOpen ("more"));

        page.toggleFold ("more", false);
        page.showIdentity ({"A plug-in", "Your plug-in", false, {}});
        show (other);
        EXPECT_FALSE (page.foldOpen ("more"));
    }

    TEST_F (EffectPage, AFocusKeyStaysOnlyWhileItsControlDoes)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.focusFirst();
        while (!page.focusedKey().startsWith ("row:"))
            ASSERT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        const auto first = page.focusedKey();
        show (factsOfKind (OwnEffectKind::compressor));
        EXPECT_EQ (page.focusedKey(), first);
        page.showIdentity ({"A plug-in", "Your plug-in", false, {}});
        EXPECT_FALSE (page.controlKeys().contains (first));
        EXPECT_FALSE (page.hasZoneFocus());
    }

    TEST_F (EffectPage, TheExplainerOpensOnlyWithAText)
    {
        page.setShowsSentence (true);
        page.showIdentity ({"A plug-in", "Your plug-in", true, "Live"});
        EXPECT_FALSE (page.closeExplainer());
        page.toggleExplainer();
        EXPECT_FALSE (page.explanationOpen());

        int toggles = 0;
        page.onExplainerToggled = [&] { ++toggles; };
        show (factsOfKind (OwnEffectKind::delay));
        page.toggleExplainer();
        EXPECT_TRUE (page.explanationOpen());
        EXPECT_FALSE (page.explainerBounds().isEmpty());
        EXPECT_TRUE (page.closeExplainer());
        EXPECT_FALSE (page.closeExplainer());
        EXPECT_EQ (toggles, 2);
        page.toggleExplainer();
        page.dropExplainer();
        EXPECT_FALSE (page.explanationOpen());
        EXPECT_EQ (toggles, 3);
    }

    TEST_F (EffectPage, ScrollsClampAndIgnoreTinySteps)
    {
        page.setSize (408, 200);
        show (factsOfKind (OwnEffectKind::compressor));
        const float largest = page.laidContentHeight() - 200.0f;
        ASSERT_GT (largest, 0.0f);
        page.scrollBy (-50.0f);
        EXPECT_EQ (page.scrollOffset(), 0.0f);
        page.scrollBy (100000.0f);
        EXPECT_FLOAT_EQ (page.scrollOffset(), largest);
        page.scrollBy (-0.005f);
        EXPECT_FLOAT_EQ (page.scrollOffset(), largest);
        page.scrollBy (-0.02f);
        EXPECT_FLOAT_EQ (page.scrollOffset(), largest - 0.02f);

        page.setSize (408, 2000);
        page.wheelScroll (30.0f);
        EXPECT_EQ (page.scrollOffset(), 0.0f);
        EXPECT_FALSE (page.scrollIndicatorShown());
    }

    TEST_F (EffectPage, TheScrollIndicatorHides300MsAfterTheLastWheelStep)
    {
        page.setSize (408, 200);
        show (factsOfKind (OwnEffectKind::compressor));
        // Each step starts the 300 ms again: the indicator stays while the steps come, and goes
        // some time after the last (a restarted timer may fire up to a tick early, a slow machine
        // only later).
        double lastStep = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            page.wheelScroll (5.0f);
            lastStep = juce::Time::getMillisecondCounterHiRes();
            EXPECT_TRUE (page.scrollIndicatorShown());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
        while (page.scrollIndicatorShown() && juce::Time::getMillisecondCounterHiRes() - lastStep < 5000.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_FALSE (page.scrollIndicatorShown());
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - lastStep, 150.0);
    }

    TEST_F (EffectPage, AtRestTheVisibleSpanCutsNoElementButTheGraph)
    {
        page.setSize (408, 317);
        show (factsOfKind (OwnEffectKind::compressor));
        page.toggleFold ("more", false);
        for (float scroll : {0.0f, 37.0f, 113.0f, 250.0f})
        {
            page.scrollBy (scroll - page.scrollOffset());
            const auto [start, end] = page.visibleSpan();
            EXPECT_GE (start, page.scrollOffset() - 0.01f);
            EXPECT_LE (end, page.scrollOffset() + 317.01f);
            for (const auto& e : page.laidElements())
            {
                if (e.type == LaidElement::graph || e.height <= 0.0f)
                    continue;
                for (float edge : {start, end})
                    EXPECT_FALSE (edge > e.top + 0.5f && edge < e.top + e.height - 0.5f)
                        << e.identity() << " cut at " << edge << " scrolled " << scroll;
            }
        }
    }

    TEST (EffectPageWords, OffBandsSentences)
    {
        struct Case
        {
            std::vector<int> bands;
            const char* text;
        };
        const Case cases[] = {{{}, ""},
                              {{4}, "Band 4 is off"},
                              {{3, 4, 5}, "Bands 3 to 5 are off"},
                              {{1, 2, 5, 6, 7, 8}, "Bands 1, 2 and 5 to 8 are off"},
                              {{1, 2, 4}, "Bands 1, 2 and 4 are off"},
                              {{1, 2, 3, 4, 5, 6, 7, 8}, "Bands 1 to 8 are off"}};
        for (const auto& c : cases)
            EXPECT_EQ (ui::TolvenEffectPage::offBandsSentence (c.bands), c.text);
    }

    TEST_F (EffectPage, TheOffFoldNamesTheBandsThatAreOff)
    {
        show (eqFacts ({2, 3}));
        EXPECT_EQ (page.foldLabel ("off"), "Bands 1, 2 and 5 to 8 are off");
        show (eqFacts ({2, 4, 5, 6, 7}));
        EXPECT_EQ (page.foldLabel ("off"), "Bands 1, 2 and 4 are off");
    }

    TEST_F (EffectPage, AClickAtAPointTheFaceClaimsPassesToTheFace)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.setTopLeftPosition (10, 20);
        juce::Point<float> asked;
        page.faceClaimsPoint = [&] (juce::Point<float> p)
        {
            asked = p;
            return p.y < 50.0f;
        };
        EXPECT_FALSE (page.hitTest (5, 5));
        EXPECT_EQ (asked, juce::Point<float> (15.5f, 25.5f));
        EXPECT_TRUE (page.hitTest (5, 100));
    }

    //==============================================================================

    TEST_F (EffectPageLayout, WidthZeroLaysOutAs408)
    {
        const auto facts = factsOfKind (OwnEffectKind::compressor);
        show (facts);
        const auto wide = page.laidElements();
        page.setSize (0, 600);
        const auto& none = page.laidElements();
        ASSERT_EQ (none.size(), wide.size());
        for (size_t i = 0; i < wide.size(); ++i)
        {
            EXPECT_EQ (none[i].controlBounds, wide[i].controlBounds);
            EXPECT_EQ (none[i].textBounds, wide[i].textBounds);
        }
    }

    TEST_F (EffectPageLayout, GraphHeightsByKind)
    {
        show (factsOfKind (OwnEffectKind::saturator));
        ASSERT_NE (element (LaidElement::graph), nullptr);
        EXPECT_EQ (element (LaidElement::graph)->height, 286.0f);
        show (factsOfKind (OwnEffectKind::compressor));
        EXPECT_EQ (element (LaidElement::graph)->height, 186.0f);
        page.showBuiltInReverb (40);
        EXPECT_EQ (element (LaidElement::graph), nullptr);
    }

    TEST_F (EffectPageLayout, AnEmptySentenceStaysInTheListWithNoHeight)
    {
        page.showIdentity ({"A plug-in", "Your plug-in", true, "Live"});
        const auto* sentence = element (LaidElement::sentence);
        ASSERT_NE (sentence, nullptr);
        EXPECT_EQ (sentence->height, 0.0f);
        EXPECT_TRUE (sentence->textBounds.isEmpty());
        EXPECT_EQ (sentence->identity(), "sentence");
        EXPECT_NE (element (LaidElement::action, "window"), nullptr);
        EXPECT_NE (element (LaidElement::action, "daw"), nullptr);
    }

    TEST_F (EffectPageLayout, ASettingRowMeasuresItsNameAndValueOnTheMetricFont)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto& row = page.shownFacts().settings.front();
        const auto* e = rowOf (row.id);
        ASSERT_NE (e, nullptr);
        // The metric font advances half its height: 7 px a character at 14 px.
        EXPECT_FLOAT_EQ (e->textBounds.getWidth(), 7.0f * (float)row.name.length());
        const float v = juce::jmax (120.0f, 7.0f * (float)row.text.length() + 10.0f);
        EXPECT_FLOAT_EQ (e->controlBounds.getX(),
                         std::floor (juce::jmax (408.0f - 18.0f - v, e->textBounds.getWidth() + 30.0f)));
        EXPECT_FLOAT_EQ (e->controlBounds.getRight(), 390.0f);
        EXPECT_EQ (e->height, 30.0f);
    }

    TEST_F (EffectPageLayout, ALongDeviceNameReadsStandInAndReplaceAndRemoveDropTogether)
    {
        auto facts = factsOfKind (OwnEffectKind::compressor, "Short");
        show (facts);
        EXPECT_TRUE (page.showsPlays());
        ASSERT_NE (element (LaidElement::action, "plays"), nullptr);

        facts = factsOfKind (OwnEffectKind::compressor, "A device with a name far too long for one line");
        show (facts);
        const auto* plays = element (LaidElement::action, "plays");
        ASSERT_NE (plays, nullptr);
        EXPECT_FLOAT_EQ (plays->textBounds.getWidth(), 8.0f * 8.0f); // "Stand-in" at 16 px

        facts.place = 2;
        show (facts);
        page.setShowsReplace (true);
        page.setShowsRemove (true);
        const auto* replace = element (LaidElement::action, "replace");
        const auto* remove = element (LaidElement::action, "remove");
        ASSERT_NE (replace, nullptr);
        ASSERT_NE (remove, nullptr);
        EXPECT_FLOAT_EQ (remove->controlBounds.getRight() + 8.0f, replace->controlBounds.getX());
        EXPECT_EQ (remove->controlBounds.getY(), replace->controlBounds.getY());
        page.setSize (150, 600);
        replace = element (LaidElement::action, "replace");
        remove = element (LaidElement::action, "remove");
        EXPECT_EQ (replace->height, 78.0f);
        EXPECT_EQ (replace->controlBounds.getY(), replace->top + 38.0f);
        EXPECT_EQ (remove->controlBounds.getY(), replace->controlBounds.getY());
    }

    TEST_F (EffectPageLayout, TheBandTableShowsOnBandsAndFoldsTheOthers)
    {
        show (eqFacts ({}));
        EXPECT_EQ (element (LaidElement::head), nullptr);
        EXPECT_NE (element (LaidElement::fold, "off"), nullptr);

        show (eqFacts ({0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_NE (element (LaidElement::head), nullptr);
        EXPECT_EQ (element (LaidElement::fold, "off"), nullptr);
        const auto* cell = rowOf ("band1.hz");
        ASSERT_NE (cell, nullptr);
        EXPECT_TRUE (cell->hasControl);
        EXPECT_EQ (cell->band, 0);
    }

    TEST_F (EffectPageLayout, AScrollPastTheContentAfterAFoldClosesIsPulledBack)
    {
        page.setSize (408, 300);
        show (factsOfKind (OwnEffectKind::compressor));
        page.toggleFold ("more", false);
        page.scrollBy (100000.0f);
        page.toggleFold ("more", false);
        EXPECT_FLOAT_EQ (page.scrollOffset(), juce::jmax (0.0f, page.laidContentHeight() - 300.0f));
    }

    TEST_F (EffectPageLayout, OpeningMoreAtTheBottomNeverLiftsTheFoldAboveTheTop)
    {
        page.setSize (408, 300);
        show (factsOfKind (OwnEffectKind::compressor));
        page.scrollBy (100000.0f);
        page.toggleFold ("more", true);
        const auto fold = page.foldBounds ("more");
        EXPECT_GE (fold.getY(), 0.0f);
        EXPECT_GT (page.scrollOffset(), 0.0f);
    }

    TEST_F (EffectPageLayout, AFoldSlidesOnTheFrameClockAndJumpsWithReducedMotion)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        page.addToDesktop (0);
        page.toggleFold ("more", true);
        clock.advance (75.0);
        clock.advance (200.0);
        page.removeFromDesktop();
        motion::reducedMotion = true;
        page.toggleFold ("more", true);
        EXPECT_FALSE (page.foldOpen ("more"));
    }

    //==============================================================================

    TEST_F (EqGeometry, FrequencyAndGainMapOntoThePlot)
    {
        show (eqFacts ({0}));
        const auto g = page.graphBounds();
        ASSERT_FALSE (g.isEmpty());
        EXPECT_EQ (g, juce::Rectangle<float> (19.0f, g.getY(), 408.0f - 38.0f, 150.0f));
        EXPECT_FLOAT_EQ (page.xForFrequency (10.0), g.getX() + 36.0f);
        EXPECT_FLOAT_EQ (page.xForFrequency (20.0), g.getX() + 36.0f);
        EXPECT_FLOAT_EQ (page.xForFrequency (25000.0), g.getRight());
        EXPECT_FLOAT_EQ (page.xForFrequency (20000.0), g.getRight());
        EXPECT_DOUBLE_EQ (page.frequencyForX (0.0f), 20.0);
        EXPECT_NEAR (page.frequencyForX (1000.0f), 20000.0, 1e-9);
        EXPECT_FLOAT_EQ (page.yForGain (18.0), g.getY());
        EXPECT_FLOAT_EQ (page.yForGain (0.0), g.getCentreY());
    }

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
        page.setSize (36, 600);
        EXPECT_TRUE (page.graphBounds().isEmpty());
    }

    //==============================================================================

    TEST_F (ValueReadout, FollowsThePointAndStaysInsideTheGraph)
    {
        show (eqFacts ({0, 1, 4}));
        EXPECT_TRUE (page.valueReadout().text.isEmpty());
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

    //==============================================================================

    TEST_F (SetValue, ReportsTheRoundedValueAndAnEndThatChangedNothing)
    {
        show (threeBandFacts());
        page.setValue ("low", 3.14, false);
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (reports[0].id, "low");
        EXPECT_EQ (reports[0].value, setting ("low")->value);
        EXPECT_FALSE (reports[0].ended);
        page.setValue ("low", setting ("low")->value, true);
        ASSERT_EQ (reports.size(), 2u);
        EXPECT_TRUE (reports[1].ended);
        page.setValue ("", 1.0, true);
        page.setValue ("nothing", 1.0, true);
        EXPECT_EQ (reports.size(), 2u);
    }

    TEST_F (SetValue, HomeAndEndGoToTheEndsOfTheRange)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        const auto& row = page.shownFacts().settings.front();
        const auto id = row.id;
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
        page.openRow ("band1");
        EXPECT_EQ (menu, "band1");
        EXPECT_EQ (at, juce::Point<int> (18, juce::roundToInt (page.controlBounds ("band1").getBottom()) + 2));
        page.openRow ("band1.hz");
        EXPECT_EQ (typed, "band1.hz");
    }

    //==============================================================================

    TEST_F (EqEdit, UpFromTheFloorOfAThreeBandGain)
    {
        show (threeBandFacts());
        page.setValue ("low", -60.0, true);
        page.stepEqPoint (0, 0, 1, false);
        EXPECT_DOUBLE_EQ (setting ("low")->value, -17.5);
    }

    TEST_F (EqEdit, TheZeroDetentHoldsWithin4PxAndShiftPassesIt)
    {
        show (eqFacts ({0}));
        page.setValue ("band1.gain", 0.0, true);
        const double pxPerDb = page.graphBounds().getHeight() / 36.0;
        const auto p = page.eqPoints()[0];
        // A press on the point, then drags of whole pixels.
        juce::ignoreUnused (p);
        reports.clear();
        page.dragEqPoint (0, 0.0, -3.0, false, false);
        EXPECT_DOUBLE_EQ (setting ("band1.gain")->value, 0.0);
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
        page.addEqBandAt ({page.xForFrequency (1000.0), g.getY()});
        ASSERT_NE (setting ("band3.gain"), nullptr);
        EXPECT_DOUBLE_EQ (setting ("band3.gain")->value, 15.0);
        EXPECT_GT (setting ("band3")->value, 0.5);
        EXPECT_NEAR (setting ("band3.hz")->value, 1000.0, 60.0);

        show (eqFacts ({0, 1, 2}, 3));
        reports.clear();
        page.addEqBandAt ({page.xForFrequency (1000.0), g.getCentreY()});
        EXPECT_TRUE (reports.empty());
    }

    TEST_F (EqEdit, ResetPutsGainAndQBack)
    {
        show (eqFacts ({0}));
        page.setValue ("band1.gain", 9.0, true);
        page.setValue ("band1.q", 5.0, true);
        const auto hz = setting ("band1.hz")->value;
        page.resetEqPoint (0);
        EXPECT_EQ (setting ("band1.gain")->value, *defaultValueOf (page.shownFacts().standIn, "band1.gain"));
        EXPECT_EQ (setting ("band1.q")->value, *defaultValueOf (page.shownFacts().standIn, "band1.q"));
        EXPECT_EQ (setting ("band1.hz")->value, hz);
    }

} // namespace
} // namespace quorlin::tolven::test
