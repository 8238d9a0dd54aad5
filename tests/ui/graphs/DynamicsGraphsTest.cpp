/*
 * Builds the compressor, limiter and gate graphs from chosen settings and reads the pixel
 * positions of handles and curves back into dB. Table rows set one effect's fields, full draws the
 * graph, and valueAtX and valueAtY turn pixels into levels that can be compared with the row. The
 * last test takes its expected levels from a gain measured with the same settings instead of from
 * a table. Curves and handles are picked by index, so their order in the graph is part of what
 * these tests fix.
 */
#include "effects/OwnCompressor.h"
#include "effects/OwnLimiter.h"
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

    // Draws at 48 kHz with no kept time length and with layoutOnly false, because the tests below
    // need the curves as well as the handles.
    EffectGraph full (const LiveDeviceStandIn& s)
    {
        return drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
    }

    TEST (DynamicsGraphs, CompressorHandlesAndCurve)
    {
        struct Case
        {
            float threshold, ratio, makeup;
            double thresholdX, ratioOutDb; // the handles' places in dB
        };
        const Case cases[] = {
            {-18.0f, 4.0f, 0.0f, -18.0,
             compressorOutputLevel (0.0,
                                    []
                                    {
                                        // The expected output comes from a freshly made block,
                                        // knee included, so this row holds only while a fresh
                                        // block gives the same level at 0 dB in as threshold -18,
                                        // ratio 4 and makeup 0.
                                        CompressorBlock c;
                                        return c;
                                    }())},
            {0.0f, 4.0f, 0.0f, 0.0, 0.0},       // both handles top right
            {-90.0f, 4.0f, 0.0f, -60.0, -45.0}, // the threshold held to the axis
            {-30.0f, 1.0f, 0.0f, -30.0, 0.0},   // no compression: on the guide
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::compressor);
            s.compressor.threshold = c.threshold;
            s.compressor.ratio = c.ratio;
            s.compressor.makeup = c.makeup;
            const auto graph = full (s);
            const auto& plot = graph.plots[0];
            ASSERT_EQ (graph.handles.size(), 2u);
            EXPECT_EQ (graph.handles[0].key, "threshold");
            EXPECT_EQ (graph.handles[1].key, "ratio");
            EXPECT_NEAR (valueAtX (plot, graph.handles[0].x), c.thresholdX, 1e-3) << c.threshold;
            // The ratio handle stays at 0 dB input whatever the threshold is; only its height
            // shows the ratio.
            EXPECT_NEAR (valueAtX (plot, graph.handles[1].x), 0.0, 1e-3);
            if (c.threshold > -60.0f)
            {
                // The first row's expected level is computed with the knee, so it must agree
                // closely. The other rows state the level of a curve with a hard corner, and 0.8
                // dB leaves room for the knee to round that corner.
                EXPECT_NEAR (valueAtY (plot, graph.handles[1].y), c.ratioOutDb,
                             c.ratio == 4.0f && c.threshold == -18.0f ? 1e-3 : 0.8)
                    << c.threshold;
            }
            ASSERT_EQ (plot.curves.size(), 2u);
            EXPECT_EQ (plot.curves[0].style, 2);
            EXPECT_EQ (plot.curves[1].style, 0);
            // At ratio 1 the output equals the input, so the response must cover the guide in
            // curves[0]. The points are compared by index, which needs both curves sampled at the
            // same x positions.
            if (c.ratio == 1.0f)
            {
                for (size_t i = 0; i < plot.curves[1].points.size(); ++i)
                    EXPECT_NEAR (plot.curves[1].points[i].y, plot.curves[0].points[i].y, 0.01);
            }
        }
        auto top = ofKind (OwnEffectKind::compressor);
        top.compressor.threshold = 0.0f;
        // Without a knee nothing is rounded off at the threshold, so 0 dB in gives exactly 0 dB
        // out and both handles can be compared with the corner itself, with no tolerance in dB.
        top.compressor.knee = 0.0f;
        const auto graph = full (top);
        const auto& area = graph.plots[0].area;
        for (const auto& h : graph.handles)
        {
            EXPECT_FLOAT_EQ (h.x, area.getRight()) << h.key;
            EXPECT_FLOAT_EQ (h.y, area.getY()) << h.key;
        }
    }

    TEST (DynamicsGraphs, LimiterCeilingLineAndHandles)
    {
        struct Case
        {
            float gain, ceiling;
        };
        const Case cases[] = {{0.0f, -0.3f}, {12.0f, -6.0f}, {0.0f, -60.0f}, {-20.0f, -90.0f}};
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::limiter);
            s.limiter.gain = c.gain;
            s.limiter.ceiling = c.ceiling;
            const auto graph = full (s);
            const auto& plot = graph.plots[0];
            // The expected level is taken from limiterCeilingDb and not from the row, so the line
            // is compared with the ceiling that the block itself reports.
            const double ceiling = limiterCeilingDb (s.limiter);
            ASSERT_EQ (plot.curves.size(), 3u);
            // The limiter plot has the ceiling line at index 1 and the response at index 2. The
            // line is level, so two points from the left edge to the right edge are enough.
            const auto& line = plot.curves[1];
            EXPECT_EQ (line.style, 1);
            ASSERT_EQ (line.points.size(), 2u);
            EXPECT_FLOAT_EQ (line.points[0].x, plot.area.getX());
            EXPECT_FLOAT_EQ (line.points[1].x, plot.area.getRight());
            EXPECT_FLOAT_EQ (line.points[0].y, plotY (plot, ceiling));
            if (ceiling <= -60.0)
            {
                // plotY does not stop at the plot's edge, so a ceiling under the axis would be
                // drawn below the area. Together with the check above, this requires the reported
                // ceiling to land exactly on the bottom edge.
                EXPECT_FLOAT_EQ (line.points[0].y, plot.area.getBottom());
            }
            for (const auto& p : plot.curves[2].points)
            {
                // Pixel y grows downwards, so a point that is not above the ceiling has a y at
                // least as large as the line's. The 0.01 allows for float rounding.
                EXPECT_GE (p.y, line.points[0].y - 0.01f) << "never above the ceiling";
            }
            // The gain handle sits at a fixed input of -30 dB and moves only up and down,
            // following the response at that input.
            EXPECT_NEAR (valueAtX (plot, graph.handles[0].x), -30.0, 1e-3);
            EXPECT_NEAR (valueAtY (plot, graph.handles[0].y), limiterGraphCurve (-30.0, s.limiter), 1e-3);
            // The ceiling handle shares the height of the line's right end, so dragging the
            // ceiling and drawing it stay in step.
            EXPECT_FLOAT_EQ (graph.handles[1].y, line.points[1].y);
        }
    }

    TEST (DynamicsGraphs, GateBranchesReturnPathAndFloorHandle)
    {
        struct Case
        {
            float threshold, returnDb;
            bool flip;
            size_t curves;
            double floorHandleDb; // the floor handle's input level
        };
        // Unflipped, the floor handle's input is 3 dB below the close level (threshold minus
        // return), at most -54: -12 - 3 - 3 = -18 becomes -54, and -40 - 20 - 3 = -63 stays.
        // Flipped, it is 3 dB above the threshold, at least -6: -12 + 3 = -9 becomes -6, and -3 +
        // 3 gives 0.
        const Case cases[] = {
            {-12.0f, 3.0f, false, 3, -54.0}, // below the close level, at most -54
            {-12.0f, 0.0f, false, 2, -54.0}, // Return 0: no return path
            {-12.0f, 3.0f, true, 3, -6.0},   // flipped: 3 dB above the threshold, at least -6
            {-30.0f, 3.0f, true, 3, -6.0},    {-3.0f, 3.0f, true, 3, 0.0},
            {-40.0f, 20.0f, false, 3, -63.0}, // limited to the axis's low end
            {-80.0f, 3.0f, false, 2, -60.0},  // below the axis: the open branch everywhere
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::gate);
            s.gate.threshold = c.threshold;
            s.gate.return_ = c.returnDb;
            s.gate.flip = c.flip;
            const auto graph = full (s);
            const auto& plot = graph.plots[0];
            // The output axis reaches down to -100 dB, further than the -60 dB where the input
            // axis starts, so that the turned-down branch has room.
            EXPECT_EQ (plot.yAxis.min, -100.0);
            ASSERT_EQ (plot.yTicks.size(), 6u);
            EXPECT_EQ (plot.curves.size(), c.curves) << c.threshold << " " << c.returnDb;
            // The table holds the level before it is limited to the input axis, so -63 is expected
            // at -60 here.
            EXPECT_NEAR (valueAtX (plot, graph.handles[1].x), std::max (c.floorHandleDb, -60.0), 1e-3) << c.threshold;
            EXPECT_NEAR (valueAtX (plot, graph.handles[0].x), c.threshold, 1e-3);
            // With the threshold under the axis, every drawn input is above it. The gate is open
            // across the whole plot, and output must equal input at each point.
            if (c.threshold < -60.0f)
            {
                for (const auto& p : plot.curves[1].points)
                    EXPECT_NEAR (valueAtY (plot, p.y), valueAtX (plot, p.x), 1e-3) << "passes unchanged";
            }
            if (c.curves == 3)
            {
                // The return path starts on the turned-down branch at the close level.
                const auto& back = plot.curves[2];
                EXPECT_EQ (back.style, 1);
                // The close level lies returnDb below the threshold, flipped or not: -12 - 3 =
                // -15, and -40 - 20 = -60, which is just the left end of the axis.
                EXPECT_NEAR (valueAtX (plot, back.points.front().x), c.threshold - c.returnDb, 1e-3);
            }
        }
    }

    // What the graph draws is what a steady level through the processor gives.
    TEST (DynamicsGraphs, CurvesMatchTheProcessors)
    {
        struct Case
        {
            OwnEffectKind kind;
            double levels[5];
            // In dB, for the difference between the measured and the computed level. The pixel
            // error of the drawn curve is added separately where the two are compared.
            double tolerance;
        };
        const Case cases[] = {
            {OwnEffectKind::compressor, {-50.0, -30.0, -18.0, -10.0, -3.0}, 0.2},
            {OwnEffectKind::limiter, {-50.0, -20.0, -6.0, -2.0, -0.5}, 0.2},
            {OwnEffectKind::gate, {-50.0, -40.0, -20.0, -6.0, -1.0}, 0.3},
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (c.kind);
            if (c.kind == OwnEffectKind::limiter)
            {
                // With 6 dB of gain an input of -2 dB would reach +4 dB, so the louder levels test
                // the limiting and not just the straight part of the curve.
                s.limiter.gain = 6.0f;
            }
            const auto graph = full (s);
            const auto& plot = graph.plots[0];
            // The limiter's ceiling line takes index 1, which moves its response to index 2; the
            // other two kinds have the response at index 1.
            const auto& curve = plot.curves[c.kind == OwnEffectKind::limiter ? 2 : 1];
            for (const double level : c.levels)
            {
                // The measurement gives a gain, while the curve shows an output level, so the
                // input level is added: a gain of -6 dB at -10 dB in is heard at -16 dB.
                const double heard = tolven::test::squareGainDb (s, 100.0, level, 2.0) + level;
                EXPECT_NEAR (test::curveValueAt (plot, curve, level), heard, c.tolerance + test::halfPixelOfY (plot))
                    << numberOf (c.kind) << " at " << level;
            }
        }
    }
} // namespace
} // namespace quorlin::tolven::ui
