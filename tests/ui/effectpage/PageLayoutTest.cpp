#include "effects/OwnParameterValues.h"
#include "tests/ui/effectpage/EffectPageFixture.h"

namespace quorlin::tolven::test
{
namespace
{
    using EffectPage = EffectPageTest;
    using EffectPageLayout = EffectPageTest;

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

} // namespace
} // namespace quorlin::tolven::test
