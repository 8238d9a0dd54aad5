/*
 * Checks the time graphs of the tremolo and the bitcrusher: how much time they show, how densely
 * curves are sampled and where the handle sits. Settings go through drawEffectGraph, whose fourth
 * argument points to a kept time length or is null to let the settings choose it. Expected
 * positions come from the effects' own helpers, tremoloRateHz and bitcrusherHoldFactor, so graph
 * and effect have to agree.
 */
#include "effects/OwnBitcrusher.h"
#include "effects/OwnTremolo.h"
#include "tests/ui/graphs/GraphTestSupport.h"
#include "ui/graphs/ResponseGraphs.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::pageBounds;

    using test::ofKind;

    TEST (TremoloBitcrusherGraphs, TremoloLengthHandleAndLanes)
    {
        struct Case
        {
            float rate, sync, phase;
            int shape;
            double length;
            const char* title;
        };
        // These lengths fit one cycle, but no less than 2 seconds: 0.1 Hz needs 10 s, while a
        // cycle at 4 Hz takes 0.25 s and still gets 2 s.
        const Case cases[] = {
            {1.0f, 0.0f, 0.0f, 0, 2.0, "Rate and Depth on the graph"},
            {0.1f, 0.0f, 0.0f, 0, 10.0, "Rate and Depth on the graph"},
            {4.0f, 0.0f, 180.0f, 2, 2.0, "Rate and Depth on the graph"},
            {4.0f, 4.0f, 0.0f, 1, 2.0, "Depth on the graph"}, // synced: one cycle a bar at 120
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::tremolo);
            s.tremolo.rate = c.rate;
            s.tremolo.sync = c.sync;
            s.tremolo.phase = c.phase;
            s.tremolo.shape = c.shape;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            const auto& plot = graph.plots[0];
            EXPECT_EQ (graph.timeLength, c.length) << c.rate;
            const auto& h = graph.handles[0];
            EXPECT_EQ (h.title, c.title);
            // A synced tremolo takes its speed from the tempo, so the handle has no horizontal
            // parameter and its title leaves out Rate.
            EXPECT_EQ (h.xParam, c.sync > 0.0f ? "" : "rate");
            EXPECT_EQ (h.yParam, "depth");
            const double f = tremoloRateHz (s.tremolo);
            // The handle is half a cycle in, or three quarters for shape 2: 0.5 s at 1 Hz, and
            // 0.75 / 4 = 0.1875 s in the third row.
            EXPECT_NEAR (valueAtX (plot, h.x), (c.shape == 2 ? 0.75 : 0.5) / f, 1e-4);
            ASSERT_EQ (plot.curves.size(), 2u);
            const auto &left = plot.curves[0].points, &right = plot.curves[1].points;
            ASSERT_EQ (left.size(), right.size());
            // Each lane keeps to its own half.
            for (size_t i = 0; i < left.size(); ++i)
            {
                // Both channels share one y axis, the left above 0.54 and the right below 0.48.
                // Pixel y grows downwards, which is why the left is tested with LE and the right
                // with GE.
                EXPECT_LE (left[i].y, plotY (plot, 0.54) + 0.01f);
                EXPECT_GE (right[i].y, plotY (plot, 0.48) - 0.01f);
            }
            // The right lane is the left one moved down by a lane, shifted by the stereo phase.
            const double shift = c.phase / 360.0 / f;
            // The lanes' lower edges are at 0.54 and 0.02, and the pixels between them are the
            // distance from one lane to the other.
            const double laneOffset = double (plotY (plot, 0.02)) - plotY (plot, 0.54);
            for (const double t : {0.1, 0.37, 0.81})
            {
                // The left lane is read later by the phase: 180 degrees at 4 Hz is 0.125 s. The
                // latest time read, 0.81 + 0.125, is still well inside the curve; outside it
                // polylineYAt gives NaN and the comparison would fail.
                const double l = test::polylineYAt (left, plotX (plot, t + shift));
                const double r = test::polylineYAt (right, plotX (plot, t));
                EXPECT_NEAR (r - l, laneOffset, 1.0) << c.rate << " at " << t;
            }
        }
        // The fastest tremolo over the longest kept length: 24 segments a cycle, under 20000 a channel.
        auto s = ofKind (OwnEffectKind::tremolo);
        s.tremolo.rate = 40.0f;
        // An absurd kept length is cut to 20 s, which bounds the number of points: 24 * 20 * 40 +
        // 1 = 19201.
        const double kept = 1e9;
        const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), &kept, false);
        EXPECT_EQ (graph.timeLength, 20.0);
        EXPECT_EQ (graph.plots[0].curves[0].points.size(), 24u * 20u * 40u + 1u);
        s.tremolo.rate = 0.5f;
        const double shortKept = 2.0;
        const auto slow = drawEffectGraph (s, 48000.0, pageBounds(), &shortKept, false);
        // One cycle fits in these 2 s, and 24 segments would cover it, but the count comes from
        // curveSegments, the plot's own resolution.
        EXPECT_EQ (slow.plots[0].curves[0].points.size(), size_t (curveSegments (slow.plots[0])) + 1);
    }

    TEST (TremoloBitcrusherGraphs, BitcrusherRatesLengthsAndHandle)
    {
        struct Case
        {
            double rate;
            float downsample, sampleRate;
            double drawnRate, length;
            bool handle;
        };
        // Rates of 0, 4000 and NaN are drawn at 48000, and 1e12 is held to 768000. The lengths
        // match the longest of 1 ms, 48 samples and twelve held steps: 48 samples at 8000 last 6
        // ms, and twelve steps of 10 samples at 48000 last 2.5 ms.
        const Case cases[] = {
            {0.0, 1.0f, 0.0f, 48000.0, 1.0, true},
            {4000.0, 1.0f, 0.0f, 48000.0, 1.0, true},
            {std::numeric_limits<double>::quiet_NaN(), 1.0f, 0.0f, 48000.0, 1.0, true},
            {8000.0, 1.0f, 0.0f, 8000.0, 6.0, true},
            {48000.0, 4.0f, 0.0f, 48000.0, 1.0, true},
            {48000.0, 10.0f, 0.0f, 48000.0, 2.5, true},
            {48000.0, 4.0f, 4000.0f, 48000.0, 3.0, false}, // the held steps follow the sample rate
            {1e12, 1.0f, 0.0f, 768000.0, 1.0, true},
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::bitcrusher);
            s.bitcrusher.downsample = c.downsample;
            s.bitcrusher.rate = c.sampleRate;
            const auto graph = drawEffectGraph (s, c.rate, pageBounds(), nullptr, false);
            const auto& plot = graph.plots[0];
            EXPECT_DOUBLE_EQ (graph.timeLength, c.length / 1000.0) << c.rate << " " << c.downsample;
            EXPECT_EQ (plot.xAxis.max, c.length);
            ASSERT_EQ (plot.curves.size(), 2u);
            const auto& crushed = plot.curves[1].points;
            const double samples = c.length / 1000.0 * c.drawnRate;
            // One point for each sample plus one at the end: 2.5 ms at 48000 is 120 samples, so
            // 121 points.
            EXPECT_EQ (crushed.size(), size_t (std::ceil (samples)) + 1) << c.rate;
            EXPECT_NEAR (valueAtX (plot, crushed[1].x), 1000.0 / c.drawnRate, 1e-6) << c.rate;
            EXPECT_EQ (graph.handles.size(), c.handle ? 1u : 0u);
            if (c.handle)
            {
                const double h = bitcrusherHoldFactor (s.bitcrusher, c.drawnRate);
                // The handle is on the last sample of the first held step. A hold of 4 at 48000
                // puts it 3 samples in, at 0.0625 ms, and a hold of 1 puts it at 0.
                EXPECT_NEAR (valueAtX (plot, graph.handles[0].x), 1000.0 * (h - 1.0) / c.drawnRate, 1e-6);
                EXPECT_EQ (graph.handles[0].xDetents, std::vector<double>{1.0});
            }
        }
        // Downsample 1 with Sample Rate off: 1 ms at 48000, the handle on the first output sample.
        auto s = ofKind (OwnEffectKind::bitcrusher);
        s.bitcrusher.downsample = 1.0f;
        const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
        const auto& first = graph.plots[0].curves[1].points[0];
        EXPECT_EQ (graph.handles[0].x, first.x);
        EXPECT_EQ (graph.handles[0].y, first.y);
    }

    // The crushed curve is the bitcrusher's own output for the test sine, held step by step.
    TEST (TremoloBitcrusherGraphs, CrushedCurveHoldsEachStep)
    {
        auto s = ofKind (OwnEffectKind::bitcrusher);
        s.bitcrusher.downsample = 4.0f;
        // Fine level steps and full mix leave the holding as what shapes the curve; any dry signal
        // mixed in would move the points within a step.
        s.bitcrusher.bits = 16.0f;
        s.bitcrusher.mix = 1.0f;
        const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
        const auto& crushed = graph.plots[0].curves[1].points;
        // Counts the points that differ from the one before. Steps starting at 0, 4 and so on up
        // to 48 give 12 changes; the limits leave room for equal neighbours near the sine's crest.
        int changes = 0;
        for (size_t i = 1; i < crushed.size(); ++i)
            changes += crushed[i].y != crushed[i - 1].y ? 1 : 0;
        // 49 samples held four at a time change about twelve times.
        EXPECT_GE (changes, 10);
        EXPECT_LE (changes, 13);
    }
} // namespace
} // namespace quorlin::tolven::ui
