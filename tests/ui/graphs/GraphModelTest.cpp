/*
 * Checks how a kind number leads to a graph: which kinds have one, which builder draws it, and how
 * a forwarded kind is followed. drawEffectGraph, graphKindOf and extraGraphHeight each answer part
 * of that question, and the tests require their answers to agree. The rest covers the plot area,
 * the guide on which output equals input, and bounds too small to hold a plot.
 */
#include "effects/ResponseGraphFacts.h"
#include "tests/ui/graphs/GraphTestSupport.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    // Takes plain numbers and converts them, so that a test can also pass numbers no effect has,
    // such as 17 and -3.
    LiveDeviceStandIn ofKind (int kind, int forwardedTo = 0)
    {
        LiveDeviceStandIn s;
        s.kind = ownEffectKindOf (kind);
        s.forwardedKind = ownEffectKindOf (forwardedTo);
        return s;
    }

    TEST (GraphModel, KindsWithoutAGraphGiveAnEmptyGraph)
    {
        struct Case
        {
            int kind, forwardedTo;
        };
        // Kind 1 draws whatever it forwards to, so it has no graph when it forwards to nothing or
        // to 5, a kind without a graph of its own.
        const Case cases[] = {{0, 0}, {1, 0}, {1, 5}, {5, 0}, {17, 0}, {-3, 0}};
        for (const auto& c : cases)
        {
            const auto graph =
                drawEffectGraph (ofKind (c.kind, c.forwardedTo), 48000.0, test::pageBounds(), nullptr, false);
            EXPECT_TRUE (graph.plots.empty()) << c.kind;
            EXPECT_TRUE (graph.handles.empty()) << c.kind;
            EXPECT_EQ (graph.timeLength, 0.0);
            EXPECT_FALSE (graphKindOf (ofKind (c.kind, c.forwardedTo)));
        }
    }

    TEST (GraphModel, EveryGraphKindIsDrawnAndForwardingFollowsTheKind)
    {
        // The first handle tells the builders apart.
        struct Case
        {
            int kind;
            const char* firstHandle;
            size_t plots;
        };
        const Case cases[] = {
            {2, "predelay", 1}, {3, "left", 1},        {4, "threshold", 1},  {6, "drive", 2},    {7, "lfo", 1},
            {8, "width", 1},    {9, "gain", 1},        {10, "threshold", 1}, {11, "cutoff", 1},  {12, "band", 1},
            {13, "lfo", 1},     {14, "downsample", 1}, {15, "attack", 1},    {16, "lowfreq", 2},
        };
        // Each kind is drawn twice, once directly and once as the forwarded kind behind kind 1,
        // and both must give the same kind of graph.
        for (const auto& c : cases)
            for (const auto& s : {ofKind (c.kind), ofKind (1, c.kind)})
            {
                const auto graph = drawEffectGraph (s, 48000.0, test::pageBounds(), nullptr, false);
                // This has to stop the test on failure, since the next line reads the first
                // handle.
                ASSERT_FALSE (graph.handles.empty()) << c.kind;
                EXPECT_EQ (graph.handles[0].key, c.firstHandle) << c.kind;
                EXPECT_EQ (graph.plots.size(), c.plots) << c.kind;
                EXPECT_TRUE (graphKindOf (s));
                // The page's room for a second plot matches the plots drawn.
                EXPECT_EQ (extraGraphHeight (s) > 0, graph.plots.size() > 1) << c.kind;
                // The first plot fills the page bounds even when there are two; the second one
                // goes into the extra height.
                EXPECT_EQ (graph.plots[0].bounds, test::pageBounds());
            }
        // Two gate and compressor builds tell apart by their floors.
        EXPECT_EQ (drawEffectGraph (ofKind (10), 48000.0, test::pageBounds(), nullptr, true).plots[0].yAxis.min,
                   -100.0);
        // Kinds 4 and 10 both begin with a threshold handle and have one plot, so the table above
        // cannot tell them apart and the low end of the output axis has to.
        EXPECT_EQ (drawEffectGraph (ofKind (4), 48000.0, test::pageBounds(), nullptr, true).plots[0].yAxis.min, -60.0);
    }

    TEST (GraphModel, StandardAreaAndTheUnityGuide)
    {
        struct Case
        {
            juce::Rectangle<float> bounds, area;
        };
        // The margins are 44 on the left and 8 on the other sides: 408 - 52 = 356 and 176 - 16 =
        // 160. Smaller bounds give a size of zero, yet the corner still moves by the margins.
        const Case cases[] = {
            {{0.0f, 0.0f, 408.0f, 176.0f}, {44.0f, 8.0f, 356.0f, 160.0f}},
            {{10.0f, 20.0f, 30.0f, 10.0f}, {54.0f, 28.0f, 0.0f, 0.0f}},
            {{0.0f, 0.0f, 0.0f, 0.0f}, {44.0f, 8.0f, 0.0f, 0.0f}},
        };
        for (const auto& c : cases)
            EXPECT_EQ (standardPlotArea (c.bounds), c.area);

        GraphPlot plot;
        levelPlot (plot, test::pageBounds(), -60.0);
        const auto guide = unityGuide (plot);
        EXPECT_EQ (guide.style, 2);
        EXPECT_TRUE (guide.label.isEmpty());
        // The guide has one point more than the plot has segments, the same sampling as a response
        // curve, so the two can be compared point by point.
        ASSERT_EQ (guide.points.size(), size_t (curveSegments (plot)) + 1);
        for (const auto& p : guide.points)
            EXPECT_NEAR (valueAtY (plot, p.y), valueAtX (plot, p.x), 1e-3);
    }

    TEST (GraphModel, ATinyAreaStillGivesATwoPointCurve)
    {
        LiveDeviceStandIn s = ofKind (4);
        // After the margins these bounds leave an area of 52 - 52 = 0 by 16.5 - 16 = 0.5 pixels,
        // so every curve comes down to a single segment.
        const auto graph = drawEffectGraph (s, 48000.0, {0.0f, 0.0f, 52.0f, 16.5f}, nullptr, false);
        ASSERT_EQ (graph.plots.size(), 1u);
        for (const auto& curve : graph.plots[0].curves)
        {
            EXPECT_EQ (curve.points.size(), 2u);
            for (const auto& p : curve.points)
                EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
        }
    }
} // namespace
} // namespace quorlin::tolven::ui
