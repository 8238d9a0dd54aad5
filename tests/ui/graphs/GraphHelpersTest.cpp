/*
 * Tests the arithmetic beneath the graphs: values to axis fractions and pixels and back, tick
 * marks and labels, plot areas, curve sampling, and the limits on rates and kept lengths. Most
 * tests walk a table of inputs with results worked out by hand. Much of the weight lies on bad
 * input, such as NaN, infinity, empty ranges and areas without width, which must give a defined
 * result and neither a division by zero nor an endless loop.
 */
#include "ui/graphs/GraphHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    // Fills in only the area and the two axes. Ticks and curves stay empty, so a test that needs
    // them adds its own.
    GraphPlot plotOf (juce::Rectangle<float> area, GraphAxis x, GraphAxis y)
    {
        GraphPlot plot;
        plot.area = area;
        plot.xAxis = x;
        plot.yAxis = y;
        return plot;
    }

    TEST (GraphHelpers, AxisFractionOnLinearAndLogarithmicAxes)
    {
        struct Case
        {
            GraphAxis axis;
            double value, fraction;
        };
        // On the logarithmic axis the middle is the geometric mean. Zero has no logarithm and is
        // raised to 1e-12, which gives about -4.43 for 20..20000. Fractions are not cut to 0..1:
        // 12 on -60..0 is 72 / 60 = 1.2.
        const Case cases[] = {
            {{20.0, 20000.0, true}, 20.0, 0.0},
            {{20.0, 20000.0, true}, 20000.0, 1.0},
            {{20.0, 20000.0, true}, std::sqrt (20.0 * 20000.0), 0.5}, // about 632.5 Hz
            {{20.0, 20000.0, true}, 0.0, std::log (1e-12 / 20.0) / std::log (1000.0)},
            {{-60.0, 0.0, false}, -30.0, 0.5},
            {{-60.0, 0.0, false}, 12.0, 1.2},
        };
        for (const auto& c : cases)
            EXPECT_NEAR (axisFraction (c.axis, c.value), c.fraction, 1e-9) << c.value;
        EXPECT_NEAR (std::sqrt (20.0 * 20000.0), 632.5, 0.05);
    }

    TEST (GraphHelpers, DegenerateAxesGivePositionZero)
    {
        // Each of these once divided by zero or took the logarithm of a negative number.
        const GraphAxis axes[] = {
            {5.0, 5.0, false}, {5.0, 5.0, true},  {0.0, 1000.0, true}, {-10.0, 1000.0, true},
            {0.0, inf, false}, {nan, 1.0, false}, {1.0, nan, true},
        };
        for (const auto& axis : axes)
        {
            EXPECT_EQ (axisFraction (axis, 3.0), 0.0) << axis.min << ".." << axis.max;
            const auto plot = plotOf ({10.0f, 20.0f, 300.0f, 100.0f}, axis, axis);
            EXPECT_EQ (plotX (plot, 3.0), 10.0f);
            // Position zero is the left edge for x but the bottom for y, since pixel y grows
            // downwards: 20 + 100 = 120.
            EXPECT_EQ (plotY (plot, 3.0), 120.0f);
        }
        // Here the axis is sound and the value itself is NaN; it too falls back to position zero.
        EXPECT_EQ (axisFraction ({0.0, 1.0, false}, nan), 0.0);
    }

    TEST (GraphHelpers, PixelsAreLimitedAndReadBack)
    {
        const auto plot = plotOf ({10.0f, 20.0f, 300.0f, 100.0f}, {-60.0, 0.0, false}, {20.0, 20000.0, true});
        // The fraction is limited to 100 plot lengths either way, so infinity lands at 120 - 10000
        // = -9880, a finite pixel that is still far outside the plot.
        EXPECT_FLOAT_EQ (plotY (plot, inf), 120.0f - 100.0f * 100.0f);
        EXPECT_FLOAT_EQ (plotX (plot, -1e300), 10.0f - 100.0f * 300.0f);
        EXPECT_FLOAT_EQ (plotX (plot, 1e300), 10.0f + 100.0f * 300.0f);
        for (const double level : {-60.0, -45.0, -7.5, 0.0})
            EXPECT_NEAR (valueAtX (plot, plotX (plot, level)), level, 1e-4);
        // The error is taken as a ratio, because on a logarithmic axis one pixel covers far more
        // hertz at the top than at the bottom.
        for (const double hz : {20.0, 632.5, 20000.0})
            EXPECT_NEAR (valueAtY (plot, plotY (plot, hz)) / hz, 1.0, 1e-5);
        // An area under a pixel wide still reads back without dividing by zero.
        const auto thin = plotOf ({0.0f, 0.0f, 0.0f, 0.0f}, {0.0, 10.0, false}, {0.0, 10.0, false});
        // The width is taken as at least one pixel when reading back, so half a pixel into the
        // area is half of 0..10.
        EXPECT_EQ (valueAtX (thin, 0.5), 5.0);
    }

    TEST (GraphHelpers, TickLabels)
    {
        struct Case
        {
            double value;
            int decimals;
            // The expected text is UTF-8. The literals for the minus sign are split before the
            // digit because a hex escape takes in every hex digit that follows, and \x92 followed
            // directly by 3 would be read as one number.
            const char* text;
        };
        // A value that rounds to zero loses its sign, so -0.4 gives 0. A negative count of
        // decimals acts as none, and 2.5 then gives 2 because the tie goes to the even digit.
        const Case cases[] = {
            {-0.001, 2, "0.00"},
            {-3.0, 0,
             "\xe2\x88\x92"
             "3"},
            {-0.4, 0, "0"},
            {2.5, -1, "2"},
            {0.5, 1, "0.5"},
            {-12.0, 0,
             "\xe2\x88\x92"
             "12"},
        };
        for (const auto& c : cases)
            EXPECT_EQ (signedNumberText (c.value, c.decimals).toStdString(), c.text) << c.value;
        // The sign is U+2212, three bytes, never the hyphen.
        EXPECT_EQ (signedNumberText (-3.0, 0).toStdString(), std::string ("\xe2\x88\x92\x33"));
    }

    TEST (GraphHelpers, MakeTicks)
    {
        const auto ticks = evenTicks (-60.0, 0.0, 12.0);
        ASSERT_EQ (ticks.size(), 6u);
        const double values[] = {-60, -48, -36, -24, -12, 0};
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ (ticks[i].value, values[i]);
            EXPECT_EQ (ticks[i].label, signedNumberText (values[i], 0));
            // Only the tick at 0, the last one in this range, is marked strong.
            EXPECT_EQ (ticks[i].strong, i == 5);
            EXPECT_TRUE (ticks[i].line);
        }
        // A step that would never end the loop gives nothing; a huge span stops at the limit.
        for (const double step : {0.0, -1.0, nan, inf})
            EXPECT_TRUE (evenTicks (0.0, 10.0, step).empty()) << step;
        EXPECT_TRUE (evenTicks (nan, 10.0, 1.0).empty());
        EXPECT_EQ (evenTicks (0.0, 1e30, 1.0).size(), size_t (mostTicks));
        // The end is reached despite rounding in the steps.
        EXPECT_EQ (evenTicks (0.0, 0.3, 0.1).size(), 4u);
    }

    TEST (GraphHelpers, AlignPlotToTicks)
    {
        struct Case
        {
            float width;
            int intervals;
            float newX, newWidth;
        };
        // The width shrinks to a whole number of pixels per interval and half the spare, rounded
        // down, moves the left edge. For 303 over 5 that is 60 each, 300 in all, and the spare 3
        // moves x by 1. A width of 3 leaves no whole pixel per interval, so the width becomes 0.
        const Case cases[] = {
            {300.0f, 5, 100.0f, 300.0f},
            {303.0f, 5, 101.0f, 300.0f},
            {304.9f, 5, 102.0f, 300.0f},
            {3.0f, 5, 101.0f, 0.0f},
        };
        for (const auto& c : cases)
        {
            GraphPlot plot =
                plotOf ({100.0f, 50.0f, c.width, 77.0f}, {0.0, double (c.intervals), false}, {0.0, 7.0, false});
            for (int i = 0; i <= c.intervals; ++i)
                plot.xTicks.push_back ({double (i), {}, false, true});
            plot.yTicks = {{0.0}, {3.0}, {7.0}}; // uneven: the y extent stays
            snapPlotArea (plot);
            EXPECT_FLOAT_EQ (plot.area.getX(), c.newX) << c.width;
            EXPECT_FLOAT_EQ (plot.area.getWidth(), c.newWidth) << c.width;
            EXPECT_FLOAT_EQ (plot.area.getHeight(), 77.0f);
        }
        // Ticks that do not start at the axis's start, or only one interval, change nothing.
        GraphPlot offset = plotOf ({0.0f, 0.0f, 303.0f, 77.0f}, {0.0, 5.0, false}, {0.0, 1.0, false});
        for (int i = 1; i <= 5; ++i)
            offset.xTicks.push_back ({double (i)});
        // Two ticks make a single interval, so there is nothing to even out in y, while the x
        // ticks start at 1 on an axis that starts at 0.
        offset.yTicks = {{0.0}, {1.0}};
        snapPlotArea (offset);
        EXPECT_EQ (offset.area, juce::Rectangle<float> (0.0f, 0.0f, 303.0f, 77.0f));
    }

    TEST (GraphHelpers, LevelPlot)
    {
        GraphPlot plot;
        // A leftover curve is put in first to show that levelPlot clears what an earlier build
        // left in the plot.
        plot.curves.push_back ({});
        levelPlot (plot, {10.0f, 20.0f, 408.0f, 176.0f}, -100.0);
        EXPECT_TRUE (plot.curves.empty());
        EXPECT_EQ (plot.bounds, juce::Rectangle<float> (10.0f, 20.0f, 408.0f, 176.0f));
        // 356 px over 5 intervals becomes 355, moved right by 0; 160 px over 5 stays.
        EXPECT_EQ (plot.area, juce::Rectangle<float> (54.0f, 28.0f, 355.0f, 160.0f));
        EXPECT_EQ (plot.xName, "in");
        EXPECT_EQ (plot.yName, "out");
        ASSERT_EQ (plot.yTicks.size(), 6u);
        EXPECT_EQ (plot.yTicks[1].value, -80.0);
        // The margins are larger than these bounds, so the area is held at zero size and does not
        // turn negative.
        GraphPlot tiny;
        levelPlot (tiny, {0.0f, 0.0f, 10.0f, 10.0f}, -60.0);
        EXPECT_EQ (tiny.area.getWidth(), 0.0f);
        EXPECT_EQ (tiny.area.getHeight(), 0.0f);
    }

    TEST (GraphHelpers, SampleCurve)
    {
        auto plot = plotOf ({10.0f, 0.0f, 100.0f, 50.0f}, {20.0, 20000.0, true}, {0.0, 1.0, false});
        const auto points = sampleCurve (plot, [] (double hz) { return hz >= 632.0 ? 1.0 : 0.0; });
        // A width of 100 pixels is sampled in half-pixel steps: 200 segments and so 201 points,
        // one more than the segments.
        ASSERT_EQ (points.size(), 201u);
        EXPECT_EQ (points.front().x, 10.0f);
        EXPECT_EQ (points.back().x, 110.0f);
        // Point 99 is at fraction 0.495, about 611 Hz, where the step function is still 0 and the
        // point lies at the bottom. Point 101 is at 0.505, about 655 Hz, and lies at the top.
        EXPECT_EQ (points[99].y, 50.0f); // just below the middle frequency
        EXPECT_EQ (points[101].y, 0.0f);
        // Under a pixel wide: one segment, two points, nothing divided by zero.
        plot.area = {5.0f, 0.0f, 0.3f, 50.0f};
        const auto two = sampleCurve (plot, [] (double) { return 0.5; });
        ASSERT_EQ (two.size(), 2u);
        EXPECT_TRUE (std::isfinite (two[1].x));
        // The third argument asks for a number of segments, and a request this large is cut to
        // mostCurveSegments.
        EXPECT_EQ (sampleCurve (
                       plot, [] (double) { return 0.0; }, 1 << 30)
                       .size(),
                   size_t (mostCurveSegments) + 1);
    }

    TEST (GraphHelpers, RatesAndKeptLengths)
    {
        struct Case
        {
            double rate, forFunctions, forSignals;
        };
        // A usable rate passes through up to 768000, and an unusable one becomes 48000. Signals
        // need a higher minimum than functions do: 4000 is kept for functions but replaced by
        // 48000 for signals, while 8000 is kept for both.
        const Case cases[] = {
            {44100.0, 44100.0, 44100.0}, {4000.0, 4000.0, 48000.0},  {0.0, 48000.0, 48000.0},  {nan, 48000.0, 48000.0},
            {inf, 48000.0, 48000.0},     {1e12, 768000.0, 768000.0}, {8000.0, 8000.0, 8000.0},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ (graphRate (c.rate), c.forFunctions) << c.rate;
            EXPECT_EQ (testSignalRate (c.rate), c.forSignals) << c.rate;
        }
        const double kept[] = {0.5, 0.0, -1.0, nan, inf, 1e30};
        // A result of 0 means that no length is kept, which is also the answer for a null pointer.
        // A finite length above the maximum is cut to it, so 1e30 gives 20, but infinity counts as
        // unusable and gives 0.
        const double honoured[] = {0.5, 0.0, 0.0, 0.0, 0.0, 20.0};
        for (size_t i = 0; i < std::size (kept); ++i)
            EXPECT_EQ (keptLength (&kept[i], 20.0), honoured[i]) << kept[i];
        EXPECT_EQ (keptLength (nullptr, 20.0), 0.0);
    }

} // namespace
} // namespace quorlin::tolven::ui
