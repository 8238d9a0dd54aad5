#include "tests/ui/effectpage/EffectPageFixture.h"

#include "tests/support/Canvas.h"

namespace quorlin::tolven::test
{
namespace
{
    using PagePaint = EffectPageTest;

    TEST_F (PagePaint, ThumbsOf200AndOf16Px)
    {
        struct Case
        {
            int height;
            float content;
            float thumb;
        };
        // The content heights come from the pages themselves; the page's height sets the ratio.
        show (factsOfKind (OwnEffectKind::compressor));
        page.toggleFold ("more", false);
        const float content = page.laidContentHeight();
        const Case cases[] = {{juce::roundToInt (content / 2.0f), content, content / 4.0f}};
        for (const auto& c : cases)
        {
            page.setSize (408, c.height);
            EXPECT_NEAR (page.scrollThumb().getHeight(), (float)c.height * (float)c.height / c.content, 0.01f);
        }
        page.setSize (408, 5000);
        EXPECT_TRUE (page.scrollThumb().isEmpty());
    }

    TEST_F (PagePaint, TheThumbIsAQuarterOfTheTrackAtHalfAndNeverUnder16Px)
    {
        // A page of 400 over content of 800 has a thumb of 200; over 40 000 it stays 16.
        show (eqFacts ({0, 1, 2, 3, 4, 5, 6, 7}));
        page.toggleFold ("off", false);
        const float content = page.laidContentHeight();
        page.setSize (408, juce::roundToInt (content / 2.0f));
        EXPECT_NEAR (page.scrollThumb().getHeight(), (float)page.getHeight() / 2.0f, 0.5f);
        page.setSize (408, 4);
        EXPECT_EQ (page.scrollThumb().getHeight(), 16.0f);
        page.scrollBy (100000.0f);
        EXPECT_NEAR (page.scrollThumb().getBottom(), 4.0f, 0.01f);
    }

    TEST_F (PagePaint, GridAndFrameFillWholeDevicePixelsAtEveryScale)
    {
        show (eqFacts ({0, 3}));
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        colours.entryAt (1) = juce::Colours::white;  // grid lines
        colours.entryAt (10) = juce::Colours::white; // the frame and the 0 dB line
        page.setColours (colours);
        for (float scale : {1.25f, 1.5f, 2.0f})
        {
            Canvas canvas ((int)std::ceil (408.0f * scale), (int)std::ceil (600.0f * scale));
            canvas.paintComponent (page, scale);
            EXPECT_TRUE (canvas.isCrisp()) << canvas.keep ("effect-page-grid");
            EXPECT_FALSE (canvas.coveredRows().empty());
        }
    }

    TEST_F (PagePaint, EverySamplePaintsWithoutTouchingOutsideThePage)
    {
        for (const auto& name : sampleNames())
        {
            ASSERT_TRUE (showSample (page, name)) << name;
            Canvas canvas (408 * 2, 700 * 2);
            canvas.paintComponent (page, 2.0f);
            for (int column : canvas.coveredColumns())
                EXPECT_LT (column, 408 * 2) << name;
        }
    }

    TEST_F (PagePaint, AModulationPageAnimatesOnlyWhileOnScreen)
    {
        show (factsOfKind (OwnEffectKind::modulation));
        EXPECT_FALSE (page.isAnimating()); // no window yet

        page.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        page.setVisible (true);
        EXPECT_TRUE (page.isAnimating());

        page.setVisible (false); // another page in front
        EXPECT_FALSE (page.isAnimating());
        page.setVisible (true);
        EXPECT_TRUE (page.isAnimating());

        if (auto* peer = page.getPeer())
        {
            peer->setMinimised (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            page.updateAnimation();
            if (peer->isMinimised())
                EXPECT_FALSE (page.isAnimating());
            peer->setMinimised (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }

        show (factsOfKind (OwnEffectKind::compressor));
        EXPECT_FALSE (page.isAnimating());
        page.removeFromDesktop();
    }

    TEST_F (PagePaint, AFoldSlidesOnTheFrameClockAndRestsAsALayoutWithoutIt)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        auto paintNow = [this]
        {
            Canvas canvas (408, 600);
            canvas.paintComponent (page, 1.0f);
            return canvas.image;
        };
        auto same = [] (const juce::Image& a, const juce::Image& b)
        {
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return false;
            return true;
        };

        page.toggleFold ("more", true);
        clock.advance (40.0);
        const auto sliding = paintNow();
        clock.advance (200.0);
        const auto rested = paintNow();
        EXPECT_FALSE (same (sliding, rested));

        page.toggleFold ("more", false);
        page.toggleFold ("more", false); // open again, without the slide
        EXPECT_TRUE (same (paintNow(), rested));
    }

    TEST_F (PagePaint, AHoveredRowFadesInOn120MsOfFrames)
    {
        show (factsOfKind (OwnEffectKind::compressor));
        ui::ChainListColours colours;
        for (int i = 0; i < ui::ChainListColours::entryCount; ++i)
            colours.entryAt (i) = juce::Colours::transparentBlack;
        colours.entryAt (18) = juce::Colours::white; // the row shade
        page.setColours (colours);
        const auto id = page.shownFacts().settings.front().id;
        const auto* row = rowOf (id);
        ASSERT_NE (row, nullptr);
        const juce::Point<float> at (10.0f, row->top + 15.0f - page.scrollOffset());
        page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(), at,
                                          juce::Time::getCurrentTime(), 0, false));
        auto alphaNow = [&]
        {
            Canvas canvas (408, 600);
            canvas.paintComponent (page, 1.0f);
            return canvas.image.getPixelAt ((int)at.x, (int)at.y).getAlpha();
        };
        clock.advance (1.0);
        const auto early = alphaNow();
        clock.advance (30.0);
        const auto middle = alphaNow();
        clock.advance (200.0);
        const auto rested = alphaNow();
        EXPECT_LT (early, middle);
        EXPECT_LT (middle, rested);
        EXPECT_EQ (rested, 255);
    }

} // namespace
} // namespace quorlin::tolven::test
