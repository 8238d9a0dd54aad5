/*
 * Draws graphs for the utility and modulation effects with drawEffectGraph and holds their curves,
 * axes, ticks and handles to known values. Points are turned back into axis values with valueAtX
 * and valueAtY, so expectations stand in the plot's own units and not in pixels. Plots, curves and
 * handles are read by index, which makes their order part of what is checked. Sweep ends are
 * compared with modulationSweepValue and modulationValueText, so graph and text must agree, and
 * the last test compares a response curve with a sine sent through the effect.
 */
#include "effects/ModulationGraph.h"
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

    // The level texts carry the real minus sign, U+2212, so an ASCII hyphen in an expected text
    // would not match.
    const juce::String minus = juce::String::fromUTF8 ("\xe2\x88\x92");

    TEST (UtilityModulationGraphs, UtilityFigureBarAndHandles)
    {
        struct Case
        {
            float gain, width;
            bool mono, mute;
            int channels;
            // The bar covers 105 dB, from -70 to 35, so the fraction is (gain + 70) / 105: 0 dB
            // gives 70 / 105 and -6 dB gives 64 / 105.
            double barFraction;
            juce::String level;
            juce::StringArray handles;
        };
        // Edge rows: -70 and 35 dB are the bar's two ends, -200 dB is held at the bottom and reads
        // as inf, and mute empties the bar whatever the gain. Mono takes the width handle away,
        // while a channels value of 0 leaves both handles.
        const Case cases[] = {
            {0.0f, 1.0f, false, false, 1, 70.0 / 105.0, "0.0 dB", {"width", "balance"}},
            {-6.0f, 1.0f, true, false, 1, 64.0 / 105.0, minus + "6.0 dB", {"balance"}},
            {-70.0f, 2.0f, false, false, 1, 0.0, minus + "70.0 dB", {"width", "balance"}},
            {35.0f, 1.0f, false, false, 1, 1.0, "35.0 dB", {"width", "balance"}},
            {-200.0f, 1.0f, false, false, 1, 0.0, minus + "inf dB", {"width", "balance"}},
            {12.0f, 1.0f, false, true, 1, 0.0, "Mute", {"width", "balance"}},
            {0.0f, 1.0f, false, false, 0, 70.0 / 105.0, "0.0 dB", {"width", "balance"}},
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::utility);
            s.utility.gain = c.gain;
            s.utility.width = c.width;
            s.utility.mono = c.mono;
            s.utility.mute = c.mute;
            s.utility.channels = c.channels;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            const auto& plot = graph.plots[0];
            EXPECT_EQ (test::handleKeys (graph), c.handles) << c.gain;
            // One unit is as long across as up.
            EXPECT_NEAR (plotX (plot, 1.0) - plotX (plot, 0.0), plotY (plot, 0.0) - plotY (plot, 1.0), 1e-3);
            // The curves are read by index below: 0 is the neutral figure, 1 the figure for these
            // settings, 2 the level bar and 3 the level text. Fewer curves must end the test here,
            // before an index runs past the end.
            ASSERT_EQ (plot.curves.size(), 4u);
            const auto& figure = plot.curves[1].points;
            // Four corners and the first one again, which closes the outline.
            ASSERT_EQ (figure.size(), 5u);
            EXPECT_EQ (figure.front(), figure.back());
            // Mono and a channels value of 0 both flatten the figure onto x = 0, whatever the
            // width says.
            if (c.mono || c.channels == 0)
            {
                for (const auto& p : figure)
                    EXPECT_NEAR (p.x, plotX (plot, 0.0), 1e-3) << "a vertical line";
            }
            if (c.channels == 0)
            {
                // Points 0 and 2 are opposite corners, so here they are the line's two ends, and
                // the line fills the height from -1 to 1.
                EXPECT_NEAR (valueAtY (plot, figure[0].y), 1.0, 1e-5);
                EXPECT_NEAR (valueAtY (plot, figure[2].y), -1.0, 1e-5);
            }
            const auto& bar = plot.curves[2].points;
            // The bar's moving end goes from -0.8 to 0.8 in plot units. At 0 dB that is -0.8 + 1.6
            // * 70 / 105, about 0.267.
            EXPECT_NEAR (valueAtY (plot, bar[1].y), -0.8 + 1.6 * c.barFraction, 1e-5) << c.gain;
            EXPECT_EQ (plot.curves[3].label, c.level);
            // The level text has to travel with the bar's end, so both share one y.
            EXPECT_FLOAT_EQ (plot.curves[3].points[0].y, bar[1].y);
        }
        // The neutral figure is the square through (±0.5, ±0.5).
        const auto graph = drawEffectGraph (ofKind (OwnEffectKind::utility), 48000.0, pageBounds(), nullptr, false);
        const auto& plot = graph.plots[0];
        // Corners in drawing order: top left, top right, bottom right, bottom left.
        const double corners[][2] = {{-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}, {-0.5, -0.5}};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (valueAtX (plot, plot.curves[0].points[i].x), corners[i][0], 1e-5);
            EXPECT_NEAR (valueAtY (plot, plot.curves[0].points[i].y), corners[i][1], 1e-5);
        }
        EXPECT_EQ (graph.handles[0].x, plot.curves[1].points[1].x); // on the right corner
    }

    TEST (UtilityModulationGraphs, ModulationAxesByModeAndVariant)
    {
        struct Case
        {
            int mode, variant;
            size_t plots;
            // The first plot's y tick labels in axis order, joined with bars so that one
            // comparison covers their number, order and text.
            const char* labels;
        };
        const Case cases[] = {
            {0, 0, 1, "10 ms|15|20"},
            {1, 0, 2, "1 ms|2|3|4"},
            {2, 0, 2, "200|400|800|1.6k"},
            {1, 1, 2, "1 ms|2|3|4"}, // the own sweep only for a chorus of variant 1
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::modulation);
            s.modulation.mode = c.mode;
            s.modulation.variant = c.variant;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            // An assertion that stops the test, as plots[0] and plots[1] are indexed further down.
            ASSERT_EQ (graph.plots.size(), c.plots);
            juce::StringArray labels;
            for (const auto& t : graph.plots[0].yTicks)
                labels.add (t.label);
            EXPECT_EQ (labels.joinIntoString ("|"), c.labels);
            const auto& sweep = graph.plots[0];
            ASSERT_EQ (sweep.curves.size(), 2u);
            EXPECT_EQ (sweep.curves[0].label, "R");
            EXPECT_EQ (sweep.curves[0].style, 1);
            EXPECT_EQ (sweep.curves[1].label, "L");
            if (c.plots == 2)
            {
                const auto& second = graph.plots[1];
                // The second plot hangs 38 below the first and has a fixed height of 64, so it
                // moves with the first plot's bottom edge.
                EXPECT_EQ (second.bounds.getY(), sweep.bounds.getBottom() + 38.0f);
                EXPECT_EQ (second.bounds.getHeight(), 64.0f);
                EXPECT_EQ (second.yAxis.max, 12.0);
                // Mode 1 gets a linear axis up to 5000, mode 2 a logarithmic one up to 20000.
                EXPECT_EQ (second.xAxis.max, c.mode == 1 ? 5000.0 : 20000.0);
                EXPECT_EQ (second.xAxis.logarithmic, c.mode == 2);
                ASSERT_EQ (second.curves.size(), 2u);
                // The first response curve belongs to the sweep's lower end, position -1, at the
                // effect's present amount. The ticks further down are different: they are taken at
                // full amount.
                EXPECT_EQ (second.curves[0].label,
                           modulationValueText (c.mode, modulationSweepValue (s.modulation, -1.0)));
            }
        }
        // A phaser of variant 2 draws its own sweep's ends, the middle strong.
        auto s = ofKind (OwnEffectKind::modulation);
        s.modulation.mode = 2;
        s.modulation.variant = 2;
        const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, true);
        auto full = s.modulation;
        // The axis shows the widest sweep the settings allow, so the expected ends are computed
        // from a copy with the amount at 1 and not from s itself.
        full.amount = 1.0f;
        const auto& ticks = graph.plots[0].yTicks;
        ASSERT_EQ (ticks.size(), 3u);
        EXPECT_EQ (ticks[0].value, modulationSweepValue (full, -1.0));
        EXPECT_TRUE (ticks[1].strong);
        EXPECT_EQ (ticks[2].label, modulationValueText (2, modulationSweepValue (full, 1.0)));
        EXPECT_TRUE (graph.plots[0].yAxis.logarithmic);
    }

    TEST (UtilityModulationGraphs, SweepValueTextAndRateHandle)
    {
        struct Text
        {
            int mode;
            double value;
            const char* text;
        };
        // Mode 2 reads in Hz and changes to kHz with one decimal at 1000, so 999 is still "999 Hz"
        // and 1540 gives "1.5 kHz". Modes 0 and 1 read in ms, with a decimal for 9.94 but none for
        // 12.4.
        const Text texts[] = {{2, 440.4, "440 Hz"},   {2, 999.0, "999 Hz"}, {2, 1000.0, "1.0 kHz"},
                              {2, 1540.0, "1.5 kHz"}, {0, 9.94, "9.9 ms"},  {0, 12.4, "12 ms"},
                              {1, 2.0, "2.0 ms"}};
        for (const auto& t : texts)
            EXPECT_EQ (modulationValueText (t.mode, t.value), t.text) << t.value;

        struct Rate
        {
            float rate;
            double seconds;
        };
        // The handle sits a quarter of a cycle in, at 0.25 / rate seconds, with the rate held
        // between 0.01 and 40. So 0.001 gives 0.25 / 0.01 = 25 s, and 100 gives 0.25 / 40 =
        // 0.00625 s.
        const Rate rates[] = {{0.5f, 0.5}, {1.0f, 0.25}, {0.001f, 25.0}, {100.0f, 0.25 / 40.0}};
        for (const auto& r : rates)
        {
            auto s = ofKind (OwnEffectKind::modulation);
            s.modulation.rate = r.rate;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, true);
            const auto& plot = graph.plots[0];
            EXPECT_NEAR (valueAtX (plot, graph.handles[0].x), r.seconds, 1e-4) << r.rate;
            // A quarter cycle in, the sweep is at its upper end, position 1, so the handle must
            // lie at that value.
            EXPECT_NEAR (valueAtY (plot, graph.handles[0].y), modulationSweepValue (s.modulation, 1.0), 1e-3);
            EXPECT_TRUE (graph.handles[0].relative);
        }
    }

    // Where the axis the own sweep gives is empty, the mode's fixed axis stands in for it.
    TEST (UtilityModulationGraphs, AnEmptyOwnSweepKeepsTheFixedAxis)
    {
        for (const int mode : {0, 2})
        {
            auto s = ofKind (OwnEffectKind::modulation);
            s.modulation.mode = mode;
            // The two pairs of mode and variant that draw an axis from their own sweep; mode 1 has
            // none and is left out.
            s.modulation.variant = mode == 0 ? 1 : 2;
            for (const float broken : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()})
            {
                auto probe = s;
                // All four fields get the same bad value, so the case holds whichever of them the
                // mode and variant read.
                probe.modulation.delayTime = broken;
                probe.modulation.centerFreq = broken;
                probe.modulation.field44 = broken;
                probe.modulation.field48 = broken;
                auto full = probe.modulation;
                full.amount = 1.0f;
                const double w = modulationSweepValue (full, -1.0), h = modulationSweepValue (full, 1.0);
                const auto graph = drawEffectGraph (probe, 48000.0, pageBounds(), nullptr, false);
                const auto& axis = graph.plots[0].yAxis;
                // An axis needs two finite ends that differ. Mode 2 is logarithmic, so both of its
                // ends must be above zero as well.
                const bool usable =
                    std::isfinite (w) && std::isfinite (h) && w != h && (mode == 0 || (w > 0.0 && h > 0.0));
                if (!usable)
                {
                    EXPECT_EQ (axis.min, mode == 0 ? 10.0 : 200.0) << broken;
                }
                // Whichever axis was chosen, a zero, negative or NaN setting must not leave a
                // point that can't be drawn.
                for (const auto& curve : graph.plots[0].curves)
                    for (const auto& p : curve.points)
                        ASSERT_TRUE (std::isfinite (p.y));
            }
        }
    }

    // The second plot's response at both ends of the sweep is what a sine through the effect gives
    // with its LFO held there: a still LFO (rate at its lowest, no depth) sits at its start.
    TEST (UtilityModulationGraphs, ResponseMatchesTheProcessor)
    {
        auto s = ofKind (OwnEffectKind::modulation);
        s.modulation.mode = 1;
        // With no amount the sweep has no width, so its two ends meet and checking curves[0] is
        // enough.
        s.modulation.amount = 0.0f;
        s.modulation.feedback = 0.5f;
        s.modulation.mix = 0.5f;
        // Drawn at the sound check's rate and not at the 48000 used elsewhere, so that curve and
        // measured sine belong to one rate.
        const auto graph = drawEffectGraph (s, tolven::test::soundCheckRate, pageBounds(), nullptr, false);
        const auto& plot = graph.plots[1];
        for (const double hz : {200.0, 700.0, 1500.0, 2600.0, 4100.0})
        {
            const double heard = tolven::test::sineGainDb (s, hz, -20.0);
            // The tolerance is 0.3 dB for the measurement plus half a pixel of the y axis, as the
            // curve's points are screen positions.
            EXPECT_NEAR (test::curveValueAt (plot, plot.curves[0], hz), heard, 0.3 + test::halfPixelOfY (plot)) << hz;
        }
    }
} // namespace
} // namespace quorlin::tolven::ui
