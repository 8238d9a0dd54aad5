/*
 * Draws the saturator's and the filter's graphs for chosen settings and checks where plots, ticks,
 * curves and handles land. Settings made by ofKind go through drawEffectGraph with a sample rate
 * and page bounds, and pixel positions are read back through the plot's axes, so expectations are
 * in Hz and dB. The first test takes the frequency plot helpers alone; the last compares drawn
 * curves with the gain measured on a sine.
 */
#include "effects/OwnFilter.h"
#include "effects/OwnSaturator.h"
#include "tests/support/StandInSoundCheck.h"
#include "tests/ui/graphs/GraphTestSupport.h"
#include "ui/graphs/ResponseGraphs.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::pageBounds;

    using test::ofKind;

    TEST (SaturatorFilterGraphs, SecondPlotSitsBelowTheFirst)
    {
        // The new plot starts 38 pixels under the given rectangle: 20 + 176 + 38 = 234. Its area
        // is inset by 44 on the left and 8 on the other sides, so 408 - 44 - 8 leaves 356 across
        // and 64 - 16 leaves 48 down.
        const auto plot = frequencyPlot ({10.0f, 20.0f, 408.0f, 176.0f}, 6.0);
        EXPECT_EQ (plot.bounds, juce::Rectangle<float> (10.0f, 234.0f, 408.0f, 64.0f));
        EXPECT_EQ (plot.area, juce::Rectangle<float> (54.0f, 242.0f, 356.0f, 48.0f));
        EXPECT_TRUE (plot.xAxis.logarithmic);
        EXPECT_EQ (plot.yAxis.min, -30.0);
        EXPECT_EQ (plot.yAxis.max, 6.0);
        ASSERT_EQ (plot.xTicks.size(), 3u);
        EXPECT_EQ (plot.xTicks[1].label, "1k");
        ASSERT_EQ (plot.yTicks.size(), 3u);
        EXPECT_TRUE (plot.yTicks[0].strong);
        EXPECT_TRUE (plot.yTicks[1].label.isEmpty());
        // The literal is in two pieces because a hex escape takes in every hex digit after it;
        // joined, \x92 would swallow the 24.
        EXPECT_EQ (plot.yTicks[2].label, juce::String::fromUTF8 ("\xe2\x88\x92"
                                                                 "24"));

        GraphPlot axis;
        setFrequencyAxis (axis);
        juce::StringArray labels;
        for (const auto& t : axis.xTicks)
            labels.add (t.label);
        EXPECT_EQ (labels.joinIntoString (" "), "50 100 200 500 1k 2k 5k 10k");
    }

    TEST (SaturatorFilterGraphs, SaturatorTransferAndTone)
    {
        struct Case
        {
            float drive, mix, tone;
            bool onGuide;
            double toneHandleHz;
        };
        // With mix at 0 the output is the input, so the transfer curve must lie on its guide. Full
        // mix with drive has to bend it away.
        const Case cases[] = {
            {0.0f, 0.0f, 20000.0f, true, 20000.0},
            {12.0f, 1.0f, 5000.0f, false, 5000.0},
            {6.0f, 1.0f, 50.0f, false, 200.0}, // tone held to its axis
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::saturator);
            s.saturator.drive = c.drive;
            s.saturator.mix = c.mix;
            s.saturator.tone = c.tone;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            ASSERT_EQ (graph.plots.size(), 2u);
            const auto &first = graph.plots[0], &second = graph.plots[1];
            EXPECT_EQ (second.bounds.getY(), first.bounds.getBottom() + 38.0f);
            EXPECT_EQ (second.yName, "tone");
            EXPECT_EQ (second.yAxis.max, 6.0);
            ASSERT_EQ (first.curves.size(), 2u);
            // The largest vertical gap between the two curves, point by point. Under a hundredth
            // of a pixel counts as lying on the guide.
            double apart = 0.0;
            for (size_t i = 0; i < first.curves[1].points.size(); ++i)
                apart = std::max (apart, double (std::abs (first.curves[1].points[i].y - first.curves[0].points[i].y)));
            EXPECT_EQ (apart < 0.01, c.onGuide) << c.drive;
            const auto& tone = graph.handles[1];
            EXPECT_EQ (tone.plot, 1);
            // Dividing by the expected frequency makes the tolerance relative: 1e-4 allows 2 Hz at
            // 20000 but 0.02 Hz at 200.
            EXPECT_NEAR (valueAtX (second, tone.x) / c.toneHandleHz, 1.0, 1e-4);
            EXPECT_LE (test::distanceToCurves (graph, tone), 1.5);
            // The half ticks read with one decimal.
            EXPECT_EQ (first.xTicks[1].label, juce::String::fromUTF8 ("\xe2\x88\x92"
                                                                      "0.5"));
            EXPECT_EQ (first.xTicks[4].label, "1");
        }
    }

    TEST (SaturatorFilterGraphs, FilterSpanHandleAndTicks)
    {
        struct Case
        {
            float hz, lfo, env;
            bool span;
            double handleHz;
        };
        // Either modulation amount brings up the span, and a negative one counts as much as a
        // positive one. The handle stays at the set frequency, not at an end of the span.
        const Case cases[] = {
            {1000.0f, 0.0f, 0.0f, false, 1000.0},
            {1000.0f, 0.5f, 0.0f, true, 1000.0},
            {1000.0f, 0.0f, -0.5f, true, 1000.0},
            {10.0f, 0.0f, 0.0f, false, 20.0}, // drawn at the left edge
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::filter);
            s.filter.hz = c.hz;
            s.filter.lfo = c.lfo;
            s.filter.env = c.env;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            const auto& plot = graph.plots[0];
            EXPECT_EQ (plot.spans.size(), c.span ? 1u : 0u) << c.lfo << " " << c.env;
            const auto& h = graph.handles[0];
            EXPECT_EQ (h.xParam, "hz");
            EXPECT_EQ (h.yParam, "resonance");
            EXPECT_NEAR (valueAtX (plot, h.x) / c.handleHz, 1.0, 1e-4);
            if (c.hz < 20.0f)
            {
                EXPECT_FLOAT_EQ (h.x, plot.area.getX());
            }
        }
        // The plot is copied out, as the graph it belongs to is a temporary that ends with this
        // statement; a reference would dangle.
        const auto plot =
            drawEffectGraph (ofKind (OwnEffectKind::filter), 48000.0, pageBounds(), nullptr, true).plots[0];
        juce::StringArray labels;
        for (const auto& t : plot.yTicks)
            labels.add (t.label);
        EXPECT_EQ (labels.joinIntoString (" "), juce::String::fromUTF8 ("+12 0 \xe2\x88\x92"
                                                                        "12 \xe2\x88\x92"
                                                                        "24"));
        EXPECT_TRUE (plot.yTicks[1].strong);
    }

    // The tone curve and the filter's response are what a sine through the processor gives.
    TEST (SaturatorFilterGraphs, CurvesMatchTheProcessors)
    {
        struct Case
        {
            OwnEffectKind kind;
            double hz[5];
        };
        const Case cases[] = {
            {OwnEffectKind::filter, {100.0, 500.0, 1000.0, 2000.0, 8000.0}},
            {OwnEffectKind::saturator, {100.0, 1000.0, 3000.0, 6000.0, 12000.0}},
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (c.kind);
            // Both effects' settings are filled in whichever kind is under test; s.kind decides
            // which effect is drawn and heard.
            s.filter.resonance = 0.3f;
            // A quiet, clean saturator lets its tone filter be heard alone.
            s.saturator.drive = -36.0f;
            s.saturator.tone = 4000.0f;
            s.saturator.curve = 0;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            // The saturator's tone curve is in its second plot, while the filter's response is in
            // its first.
            const auto& plot = graph.plots[c.kind == OwnEffectKind::saturator ? 1 : 0];
            const auto& curve = plot.curves.back();
            double offset = 0.0;
            // An input of 0.01 is -40 dB, the same figure given to sineGainDb below, so the offset
            // is the gain at the measured level.
            if (c.kind == OwnEffectKind::saturator) // the drive and output gains sit outside the tone curve
                offset = 20.0 * std::log10 (std::abs (saturatorGraphCurve (0.01, s.saturator) / 0.01));
            for (const double hz : c.hz)
            {
                const double heard = tolven::test::sineGainDb (s, hz, -40.0);
                // The curve's value comes from pixels, so half a pixel is added to the tolerance.
                // A 36 dB axis over 48 pixels makes that 0.375 dB, or 0.575 dB in all.
                EXPECT_NEAR (test::curveValueAt (plot, curve, hz) + offset, heard, 0.2 + test::halfPixelOfY (plot))
                    << numberOf (c.kind) << " at " << hz;
            }
        }
    }
} // namespace
} // namespace quorlin::tolven::ui
