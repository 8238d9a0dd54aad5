/*
 * Checks the time graphs of the delay and the reverb: the length of their axis, its ticks, the two
 * lanes of the delay, the drawn bars and lines, and the handles. The tests set an effect's
 * parameters, call drawEffectGraph and turn pixel positions back into seconds or decibels through
 * the plot's own axes, to compare them with the parameters or with the effect's own echo and decay
 * functions. The length of the axis follows from the content unless the caller passes one to keep.
 * The last test compares the drawing with the rendered sound instead.
 */
#include "effects/DelayEchoPattern.h"
#include "effects/OwnReverb.h"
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

    TEST (DelayReverbGraphs, TimeLengthsAndTicks)
    {
        struct Length
        {
            double seconds, length;
        };
        // A length is rounded up to the next one on offer: 0.4725 gives 0.5, while 0.25 fits
        // exactly and stays. Anything above 15 gets 20, the longest, however large it is.
        const Length lengths[] = {{0.0, 0.25},  {0.25, 0.25}, {0.4725, 0.5}, {0.76, 1.0},
                                  {14.0, 15.0}, {15.1, 20.0}, {1e9, 20.0}};
        for (const auto& c : lengths)
            EXPECT_EQ (graphTimeLength (c.seconds), c.length) << c.seconds;

        struct Ticks
        {
            double length;
            const char* labels;
        };
        const Ticks seconds[] = {
            {0.75, "0|0.25 s|0.5 s|0.75 s"},
            {2.0, "0|0.5 s|1 s|1.5 s|2 s"},
            {0.25, "0|0.05 s|0.1 s|0.15 s|0.2 s|0.25 s"},
            {15.0, "0|5 s|10 s|15 s"},
            {20.0, "0|5 s|10 s|15 s|20 s"},
        };
        // Joining the labels lets one comparison cover their number, order and wording; the line
        // and strong flags are checked on the way.
        auto joined = [] (const std::vector<GraphTick>& ticks)
        {
            juce::StringArray labels;
            for (const auto& t : ticks)
            {
                EXPECT_TRUE (t.line);
                EXPECT_FALSE (t.strong);
                labels.add (t.label);
            }
            return labels.joinIntoString ("|");
        };
        for (const auto& c : seconds)
            EXPECT_EQ (joined (timeTicks (c.length)), c.labels) << c.length;
        // Unlike the lengths in seconds above, these needn't end on a tick: 64 ms stops at 60 and
        // 12 ms at 10.
        const Ticks ms[] = {{1.0, "0|0.25 ms|0.5 ms|0.75 ms|1 ms"},
                            {2.5, "0|0.5 ms|1 ms|1.5 ms|2 ms|2.5 ms"},
                            {64.0, "0|20 ms|40 ms|60 ms"},
                            {12.0, "0|2.5 ms|5 ms|7.5 ms|10 ms"}};
        for (const auto& c : ms)
            EXPECT_EQ (joined (msTicks (c.length)), c.labels) << c.length;
        // A length that is no number gives no ticks at all.
        EXPECT_TRUE (timeTicks (std::numeric_limits<double>::quiet_NaN()).empty());

        // The upper lane runs from 0.54 at -60 dB to 1.0 at 0 dB. In the lower lane a level of +20
        // dB is held at 0.48, below the upper lane's floor, so the lanes don't run into each
        // other.
        EXPECT_DOUBLE_EQ (laneFraction (false, -60.0), 0.54);
        EXPECT_DOUBLE_EQ (laneFraction (false, 0.0), 1.0);
        EXPECT_DOUBLE_EQ (laneFraction (true, 20.0), 0.48);
        // The upper lane is 0.46 high, and half of that below the lower lane's top is 0.48 - 0.23
        // = 0.25. A value that is no number falls to the floor of its lane.
        EXPECT_DOUBLE_EQ (laneValue (true, 0.5), 0.25);
        EXPECT_DOUBLE_EQ (laneValue (false, std::numeric_limits<double>::quiet_NaN()), 0.54);
    }

    TEST (DelayReverbGraphs, DelayAxisBarsAndHandles)
    {
        struct Case
        {
            float left, right, feedback;
            double length; // 0: chosen by the echoes
            bool feedbackEcho;
        };
        const Case cases[] = {
            {300.0f, 450.0f, 0.0f, 0.5, false},
            {300.0f, 450.0f, 0.5f, 0.0, true}, // later echoes above -60 dB lengthen the axis
            {375.0f, 375.0f, 0.35f, 0.0, true},
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::delay);
            s.delay.left = c.left;
            s.delay.right = c.right;
            s.delay.feedback = c.feedback;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            const auto& plot = graph.plots[0];
            // Uses the same -60 dB limit as the graph, so that there is one curve for each echo
            // listed here.
            const auto bars = delayEchoes (s.delay, 48000.0, 1000.0, -60.0, 2000);
            double last = 0.0;
            for (const auto& e : bars)
                last = std::max (last, e.timeMs / 1000.0);
            // Without feedback the last echo is the right one at 0.45 s; 0.45 * 1.05 is 0.4725,
            // which rounds up to the 0.5 written in the case.
            EXPECT_EQ (graph.timeLength, c.length > 0.0 ? c.length : graphTimeLength (last * 1.05)) << c.feedback;
            EXPECT_GT (graph.timeLength, last);
            EXPECT_EQ (plot.xAxis.max, graph.timeLength);
            ASSERT_EQ (plot.yTicks.size(), 4u);
            EXPECT_EQ (plot.yTicks[2].label, "L");
            // The tick only names the lane, so it has a label but no grid line.
            EXPECT_FALSE (plot.yTicks[2].line);
            EXPECT_EQ (plot.curves.size(), bars.size());
            // The handles come in a fixed order: left time, right time, then feedback.
            EXPECT_NEAR (valueAtX (plot, graph.handles[0].x), c.left / 1000.0, 1e-5);
            EXPECT_NEAR (valueAtX (plot, graph.handles[1].x), c.right / 1000.0, 1e-5);
            // Pixel y grows downwards, so these two checks put the handle above the plot's bottom
            // and under the top of the lower lane.
            EXPECT_LT (graph.handles[1].y, plot.area.getBottom()); // the lower lane
            EXPECT_GT (graph.handles[1].y, plotY (plot, 0.48) - 0.01f);
            // The second left echo; without feedback a silent one, at the bottom of the upper lane.
            EXPECT_NEAR (valueAtX (plot, graph.handles[2].x), 2.0 * c.left / 1000.0, 1e-5);
            if (!c.feedbackEcho)
            {
                EXPECT_FLOAT_EQ (graph.handles[2].y, plotY (plot, 0.54));
            }
        }
        // A kept length holds the axis while L Time is dragged past its end.
        auto s = ofKind (OwnEffectKind::delay);
        s.delay.left = 1800.0f;
        const double kept = 0.5;
        const auto held = drawEffectGraph (s, 48000.0, pageBounds(), &kept, false);
        EXPECT_EQ (held.timeLength, 0.5);
        // The handle goes on past the plot's right edge, at 1.8 s on a 0.5 s axis, and the axis
        // doesn't grow to meet it.
        EXPECT_GT (held.handles[0].x, held.plots[0].area.getRight());
    }

    TEST (DelayReverbGraphs, ReverbLinesAndHandles)
    {
        struct Case
        {
            float predelay, decay, damping;
        };
        const Case cases[] = {{0.0f, 2.0f, 5200.0f}, {50.0f, 1.0f, 20000.0f}, {20.0f, 12.0f, 1000.0f}};
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::reverb);
            s.reverb.predelay = c.predelay;
            s.reverb.decay = c.decay;
            s.reverb.damping = c.damping;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            const auto& plot = graph.plots[0];
            // Predelay and decays in seconds come from the reverb's own functions, at the two
            // frequencies the curves are labelled with, because damping makes the decay depend on
            // frequency.
            const double p = reverbPreDelayMs (s.reverb) / 1000.0, d = reverbDecayAt (s.reverb, 250.0, 48000.0),
                         h = reverbDecayAt (s.reverb, 8000.0, 48000.0);
            // The longer decay sets the axis, with the predelay added and a tenth more as room: 1
            // s after 0.05 s asks for 1.155 s before rounding.
            EXPECT_EQ (graph.timeLength, graphTimeLength ((std::max (h, d) + p) * 1.1));
            ASSERT_EQ (plot.curves.size(), 2u);
            EXPECT_EQ (plot.curves[0].label, "8 kHz");
            EXPECT_EQ (plot.curves[1].label, "250 Hz");
            const auto& low = plot.curves[1].points;
            // Two points make the rise at the predelay and the third ends the fall.
            ASSERT_EQ (low.size(), 3u);
            EXPECT_FLOAT_EQ (low[0].x, low[1].x); // it rises straight up at the predelay
            EXPECT_NEAR (valueAtX (plot, low[0].x), p, 1e-5);
            if (c.predelay == 0.0f)
            {
                EXPECT_FLOAT_EQ (low[0].x, plot.area.getX());
            }
            EXPECT_EQ (graph.handles[0].xDetents, std::vector<double>{0.0});
            // A decay is counted from the predelay, so both handles lie at the sum and move along
            // when the predelay changes.
            EXPECT_NEAR (valueAtX (plot, graph.handles[1].x), p + d, 1e-4);
            EXPECT_NEAR (valueAtX (plot, graph.handles[2].x), p + h, 1e-4);
        }
        // A decay that ends past the axis is cut at the level reached there.
        auto s = ofKind (OwnEffectKind::reverb);
        s.reverb.predelay = 0.0f;
        const double kept = 1.0;
        const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), &kept, false);
        const auto& plot = graph.plots[0];
        const double d = reverbDecayAt (s.reverb, 250.0, 48000.0);
        // The cut can be seen only if the decay outlasts the kept 1 s axis.
        ASSERT_GT (d, 1.0);
        // The line falls by 60 dB in d seconds, evenly in decibels, so after 1 s it has reached
        // -60 / d: a decay of 2 s would be cut at -30 dB.
        EXPECT_NEAR (valueAtY (plot, plot.curves[1].points[2].y), -60.0 / d, 0.05);
        EXPECT_FLOAT_EQ (plot.curves[1].points[2].x, plot.area.getRight());
    }

    // The delay's first echo and the reverb's decay land where the graph draws them.
    TEST (DelayReverbGraphs, TheGraphShowsWhatIsHeard)
    {
        auto delay = ofKind (OwnEffectKind::delay);
        // Equal times on both sides and a full mix leave a single first echo to look for, without
        // the dry signal beside it.
        delay.delay.left = 250.0f;
        delay.delay.right = 250.0f;
        delay.delay.mix = 1.0f;
        const auto echoes = drawEffectGraph (delay, tolven::test::soundCheckRate, pageBounds(), nullptr, false);
        const auto response = tolven::test::impulseResponse (delay, int (tolven::test::soundCheckRate));
        const double heardMs = tolven::test::loudestLateSampleMs (response, 0.5);
        const auto& plot = echoes.plots[0];
        EXPECT_NEAR (valueAtX (plot, echoes.handles[0].x) * 1000.0, heardMs,
                     1000.0 / tolven::test::soundCheckRate + 1.0);
        // Half a pixel of the axis, at most.
        const double halfPixelMs = 500.0 * plot.xAxis.max / plot.area.getWidth();
        EXPECT_NEAR (plotX (plot, heardMs / 1000.0), echoes.handles[0].x,
                     0.5 + 1000.0 / tolven::test::soundCheckRate / halfPixelMs);

        auto reverb = ofKind (OwnEffectKind::reverb);
        reverb.reverb.decay = 1.0f;
        // Without predelay the handle's time is the decay itself and can be compared directly with
        // the measured one.
        reverb.reverb.predelay = 0.0f;
        const auto decay = drawEffectGraph (reverb, tolven::test::soundCheckRate, pageBounds(), nullptr, false);
        const double drawn = valueAtX (decay.plots[0], decay.handles[1].x);
        // Measured at 250 Hz, the frequency the decay handle stands for.
        const double heard = tolven::test::measuredDecaySeconds (reverb, 250.0, 3.0);
        // The tolerance grows with the result: a measured 1 s accepts a drawn decay from 0.85 to
        // 1.15 s.
        EXPECT_NEAR (drawn, heard, 0.15 * heard);
    }
} // namespace
} // namespace quorlin::tolven::ui
