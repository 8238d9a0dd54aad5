/*
 * Checks the graphs of the transient shaper, the multiband and the de-esser, and the envelope
 * helpers behind the transient curves. Most tests build settings with ofKind, pass them to
 * drawEffectGraph and read pixels back through the plot's axes. Full builds are also set against
 * layout builds, the ones with a last argument of true, because both must place handles alike. One
 * test runs the shaper itself and has an external Python script work out the expected curve, so it
 * needs python3 with numpy.
 */
#include "effects/OwnCompressor.h"
#include "effects/OwnDeEsser.h"
#include "effects/OwnMultiband.h"
#include "effects/OwnTransientShaper.h"
#include "tests/ui/graphs/GraphTestSupport.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    using test::pageBounds;

    using test::ofKind;

    // The handles mark fixed times, 23 ms and 200 ms, so neither the sample rate nor the settings
    // may shift them sideways. Rates of 0 and NaN are in the list because a graph can't be
    // computed from them directly and must still come out with the same times.
    TEST (TransientMultibandDeEsserGraphs, TransientHandlesStayAtTheirTimes)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const double rate : {48000.0, 4000.0, 0.0, nan, 96000.0, 192000.0})
            for (const float attack : {0.0f, 1.0f, -1.0f})
            {
                auto s = ofKind (OwnEffectKind::transient);
                s.transient.attack = attack;
                // Sustain runs opposite to attack, so each pass pushes the two handles' settings
                // in different directions.
                s.transient.sustain = -attack;
                const auto graph = drawEffectGraph (s, rate, pageBounds(), nullptr, false);
                const auto& plot = graph.plots[0];
                ASSERT_EQ (graph.handles.size(), 2u);
                EXPECT_NEAR (valueAtX (plot, graph.handles[0].x), 0.023, 1e-6) << rate;
                EXPECT_NEAR (valueAtX (plot, graph.handles[1].x), 0.2, 1e-6) << rate;
                // The curves begin where the hit does, below the axis.
                ASSERT_EQ (plot.curves.size(), 2u);
                EXPECT_EQ (plot.curves[0].label, "in");
                EXPECT_EQ (plot.curves[1].label, "out");
                for (const auto& curve : plot.curves)
                {
                    EXPECT_NEAR (valueAtX (plot, curve.points[0].x), 0.02, 1e-6);
                    EXPECT_NEAR (valueAtY (plot, curve.points[0].y), -66.0, 1e-3);
                    // The time axis has room before the hit, but no curve point may fall there;
                    // the 1e-6 s covers the rounding from going to pixels and back.
                    for (const auto& p : curve.points)
                        EXPECT_GE (valueAtX (plot, p.x), 0.02 - 1e-6);
                }
                // Handle heights depend on the shaped signal, so these are what a layout build
                // could get wrong. They are compared exactly, not within a tolerance.
                const auto layout = drawEffectGraph (s, rate, pageBounds(), nullptr, true);
                EXPECT_EQ (layout.handles[0].y, graph.handles[0].y);
                EXPECT_EQ (layout.handles[1].y, graph.handles[1].y);
            }
        // The input's peak of -12 dB stands at 21 ms; more attack lifts the output's start.
        auto lifted = ofKind (OwnEffectKind::transient);
        lifted.transient.attack = 1.0f;
        const auto up = drawEffectGraph (lifted, 48000.0, pageBounds(), nullptr, true);
        const auto plain = drawEffectGraph (ofKind (OwnEffectKind::transient), 48000.0, pageBounds(), nullptr, true);
        // Pixel y grows downwards, so a smaller y is a higher handle. The margin of one pixel
        // makes the lift a visible one and not a rounding difference.
        EXPECT_LT (up.handles[0].y, plain.handles[0].y - 1.0f);
    }

    // A layout build runs the shaper's gain only at the handles' samples; they must come out as in
    // the full build to the last bit, or a drag would solve for a handle the page never draws.
    TEST (TransientMultibandDeEsserGraphs, LayoutBuildsPutTheHandlesExactlyWhereFullBuildsDo)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Each row is attack, sustain and output. Beside ordinary values there are NaNs, values
        // far larger than the rest, a negative zero and a tiny sustain, so both builds must treat
        // odd input in the same way.
        const float settings[][3] = {{0.0f, 0.0f, 0.0f},     {1.0f, 0.0f, 0.0f},    {0.0f, -1.0f, 0.0f},
                                     {0.37f, -0.81f, 0.0f},  {-0.5f, 0.5f, 7.3f},   {1.0f, 1.0f, 24.0f},
                                     {-1.0f, -1.0f, -24.0f}, {0.013f, 0.9f, -3.1f}, {nan, 0.4f, nan},
                                     {2.0f, -7.0f, 100.0f},  {-0.0f, 1e-7f, 0.0f}};
        // Counts the handles compared, so that the test can't pass by looping over less than it
        // should: 6 rates, 11 rows and 2 handles make 132.
        int compared = 0;
        for (const double rate : {8000.0, 44100.0, 48000.0, 88200.0, 192000.0, 768000.0})
            for (const auto& [attack, sustain, output] : settings)
            {
                auto s = ofKind (OwnEffectKind::transient);
                s.transient.attack = attack;
                s.transient.sustain = sustain;
                s.transient.output = output;
                const auto full = drawEffectGraph (s, rate, pageBounds(), nullptr, false);
                const auto layout = drawEffectGraph (s, rate, pageBounds(), nullptr, true);
                ASSERT_EQ (full.handles.size(), 2u);
                ASSERT_EQ (layout.handles.size(), 2u);
                for (size_t h = 0; h < 2; ++h)
                {
                    // Equality also rules out NaN, which equals nothing, itself included. The rows
                    // with NaN settings must therefore still give handles with real coordinates.
                    EXPECT_EQ (layout.handles[h].x, full.handles[h].x) << rate << " " << attack << " " << sustain;
                    EXPECT_EQ (layout.handles[h].y, full.handles[h].y) << rate << " " << attack << " " << sustain;
                    ++compared;
                }
            }
        EXPECT_EQ (compared, 6 * 11 * 2);
    }

    TEST (TransientMultibandDeEsserGraphs, EnvelopeHelpers)
    {
        // A plot with round scales: 500 pixels for 0.5 s is one pixel per millisecond, and 72
        // pixels for -60 to 12 dB is one pixel per dB.
        GraphPlot plot;
        plot.area = {0.0f, 0.0f, 500.0f, 72.0f};
        plot.xAxis = {0.0, 0.5, false};
        plot.yAxis = {-60.0, 12.0, false};
        // Five stretches over ten samples hold two samples each. Their peaks are 0.5, 1.0 (from
        // -1.0, as the sign is dropped), 0.1, 0 and 0. With the starting point in front that makes
        // six points, so points[1] belongs to the first stretch.
        const float buffer[] = {0.0f, 0.5f, -1.0f, 0.25f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        // 10 samples at 20 Hz: the hit starts at round(0.4) = sample 0.
        const auto points = peakEnvelopeCurve (plot, buffer, 10, 20.0, 5);
        ASSERT_EQ (points.size(), 6u);
        EXPECT_EQ (points[1].y, plotY (plot, 20.0 * std::log10 (0.5)));
        EXPECT_EQ (points[2].y, plotY (plot, 0.0));
        EXPECT_EQ (points[5].y, plotY (plot, -180.0)); // silence reads as 1e-9
        EXPECT_EQ (points[1].x, plotX (plot, 0.02));   // the first stretch starts at the hit
        // Halves round away from zero: 0.125 s at 20 Hz is sample 2.5, read as 3.
        EXPECT_EQ (envelopePoint (plot, buffer, 10, 20.0, 0.125).y, plotY (plot, 20.0 * std::log10 (0.25)));
        // Times before and after the buffer must give a level and not read outside it. Both end
        // samples are 0, hence -180 dB.
        EXPECT_EQ (envelopePoint (plot, buffer, 10, 20.0, -1.0).y, plotY (plot, -180.0));
        EXPECT_EQ (envelopePoint (plot, buffer, 10, 20.0, 99.0).y, plotY (plot, -180.0));
        // With no samples at all there is nothing to read, and the level expected is -200 dB, a
        // floor of its own below the -180 dB of silence.
        EXPECT_EQ (envelopePoint (plot, buffer, 0, 20.0, 0.1).y, plotY (plot, -200.0));
    }

    // Each stretch's point is its loudest sample wherever in the stretch it lies, whatever the
    // stretch's length; a NaN is passed over (a stretch of NaNs alone reads as silence).
    TEST (TransientMultibandDeEsserGraphs, PeakCurveFindsTheLoudestSampleOfEveryStretch)
    {
        GraphPlot plot;
        plot.area = {0.0f, 0.0f, 500.0f, 72.0f};
        plot.xAxis = {0.0, 0.5, false};
        plot.yAxis = {-60.0, 12.0, false};
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Lengths run from a single sample to 40, with neighbours on both sides of 4 and 8, and
        // the loudest sample visits every position. Some lengths are smaller than the number of
        // stretches, which leaves stretches without samples.
        for (const int length : {1, 3, 4, 5, 7, 8, 9, 13, 40})
            for (const int segments : {1, 2, 3, 5})
                for (int loudest = 0; loudest < length; ++loudest)
                {
                    std::vector<float> buffer (size_t (length), 0.125f);
                    // Every third sample is replaced: -0.25 at even positions, NaN at odd ones
                    // such as 3 and 9. The rest stay at 0.125, so a stretch can hold loud, quiet
                    // and unusable samples together.
                    for (int k = 0; k < length; k += 3)
                        buffer[size_t (k)] = k % 2 == 0 ? -0.25f : nan;
                    // Written after the loop so that neither a NaN nor -0.25 can overwrite it. It
                    // is negative so that a search which forgot the absolute value would miss it.
                    buffer[size_t (loudest)] = -0.75f;
                    // The hit starts at sample 0 (0.02 s at 2 Hz rounds to 0).
                    const auto points = peakEnvelopeCurve (plot, buffer.data(), length, 2.0, segments);
                    // Point 0 is the curve's start at the hit, so the stretches' points begin at
                    // 1.
                    size_t point = 1;
                    for (int i = 0; i < segments; ++i)
                    {
                        // Integer division shares out the samples without gaps or overlaps. One
                        // sample over five stretches gives 0 to 0 four times and then 0 to 1, so
                        // the last stretch alone has a sample.
                        const int from = length * i / segments, to = length * (i + 1) / segments;
                        // An empty stretch adds no point to the curve, so the point index must not
                        // advance either.
                        if (from >= to)
                            continue;
                        float expected = 0.0f;
                        // A comparison with NaN is false, so NaNs never become the peak. With 4
                        // samples in 5 stretches the last one holds sample 3 alone; unless that is
                        // the loudest, it is NaN, expected stays 0 and the level is -180 dB.
                        for (int k = from; k < to; ++k)
                            if (std::abs (buffer[size_t (k)]) > expected)
                                expected = std::abs (buffer[size_t (k)]);
                        ASSERT_LT (point, points.size());
                        EXPECT_EQ (points[point].y,
                                   plotY (plot, 20.0 * std::log10 (std::max (double (expected), 1e-9))))
                            << length << " " << segments << " " << loudest << " stretch " << i;
                        ++point;
                    }
                    // The curve must end here as well: extra points after the last stretch would
                    // leave its size larger than the count.
                    EXPECT_EQ (point, points.size());
                }
    }

    // numpy recomputes the peak-level curve from the same processed hit, point for point.
    TEST (TransientMultibandDeEsserGraphs, PeakCurveAgreesWithNumpy)
    {
        const double rate = 44100.0;
        // The axis covers half a second, so the buffer has 22050 samples at this rate.
        const int length = int (std::ceil (0.5 * rate));
        auto s = ofKind (OwnEffectKind::transient);
        s.transient.attack = 0.6f;
        s.transient.sustain = -0.4f;
        const auto graph = drawEffectGraph (s, rate, pageBounds(), nullptr, false);
        const auto& plot = graph.plots[0];
        // The number of stretches is taken from the drawn plot and handed to the script, so that
        // both divide the samples in the same places.
        const int segments = curveSegments (plot);

        // The same hit through the same shaper, dumped for numpy.
        std::vector<float> left (static_cast<size_t> (length)), right;
        // 10 to the power -0.6 is about 0.251, which is -12 dB.
        const double peak = std::pow (10.0, -0.6);
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            // Silence up to 20 ms, a straight rise to the peak in 1 ms, then a decay of 80 dB a
            // second: at 121 ms the level has gone from -12 to -20 dB.
            left[size_t (i)] = t < 0.02    ? 0.0f
                               : t < 0.021 ? float ((t - 0.02) * peak / 0.001)
                                           : float (peak * std::pow (10.0, -(t - 0.021) * 4.0));
        }
        // The copy must be made before processing, because process works in place and the right
        // channel has to start from the unshaped hit.
        right = left;
        OwnTransientShaper shaper;
        shaper.applySettings (s.transient);
        shaper.prepare (rate);
        shaper.process (left.data(), right.data(), length);

        // createTempFile only picks an unused name; the directory exists once createDirectory has
        // run.
        const auto folder = juce::File::createTempFile ("graphs");
        ASSERT_TRUE (folder.createDirectory());
        const auto samples = folder.getChildFile ("hit.f32"), script = folder.getChildFile ("peaks.py");
        // The floats are written raw, in the machine's own byte order; the script reads them as
        // little-endian 32-bit values.
        ASSERT_TRUE (samples.replaceWithData (left.data(), left.size() * sizeof (float)));
        // The script starts with the fixed point at 0.02 s and -66 dB. The hit is at 0.02 / 0.5 =
        // 0.04 of the axis, so it begins with the stretch containing that spot and cuts off
        // samples before the hit. With 100 stretches that would be stretch 4, whose first sample,
        // 22050 * 4 / 100 = 882, is just where the hit starts. Times are held to 0.02 s or later,
        // and repr keeps full precision in the printed text.
        ASSERT_TRUE (script.replaceWithText (R"(import sys, numpy as np
x = np.fromfile(sys.argv[1], dtype='<f4'); n = len(x); r = float(sys.argv[2]); s = int(sys.argv[3])
start = int(np.floor(0.02 * r + 0.5))
print(0.02, -66.0)
for i in range(min(max(int(np.floor(0.04 * s)), 0), s), s):
    a = max(n * i // s, start); b = min(n * (i + 1) // s, n)
    if a < b:
        print(repr(max(0.5 * i / s, 0.02)), repr(20 * np.log10(max(float(np.max(np.abs(x[a:b]))), 1e-9))))
)"));
        juce::ChildProcess python;
        ASSERT_TRUE (
            python.start (juce::StringArray{"/usr/bin/python3", script.getFullPathName(), samples.getFullPathName(),
                                            juce::String (rate), juce::String (segments)}));
        // The output is read before waiting: a child that fills its output pipe stops until
        // somebody reads, so waiting first could stall both sides.
        const auto output = python.readAllProcessOutput();
        python.waitForProcessToFinish (30000);
        // Deleted once the script is done and ahead of the assertions, since a failing ASSERT
        // leaves the test at once and the folder would stay behind.
        folder.deleteRecursively();
        ASSERT_EQ (python.getExitCode(), 0u) << output;

        const auto lines = juce::StringArray::fromLines (output.trim());
        // Curve 1 is the shaped output, labelled "out"; curve 0 is the input.
        const auto& curve = plot.curves[1].points;
        ASSERT_EQ (size_t (lines.size()), curve.size());
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto parts = juce::StringArray::fromTokens (lines[i], " ", "");
            // The tolerance is a thousandth of a pixel, as both sides are compared after
            // conversion to plot positions.
            EXPECT_NEAR (curve[size_t (i)].x, plotX (plot, parts[0].getDoubleValue()), 1e-3) << i;
            EXPECT_NEAR (curve[size_t (i)].y, plotY (plot, parts[1].getDoubleValue()), 1e-3) << i;
        }
    }

    TEST (TransientMultibandDeEsserGraphs, MultibandCrossoversAndBands)
    {
        struct Case
        {
            float lowfreq, highfreq;
            double lo, hi;
        };
        // Low Freq is settled first and High Freq follows from it. In the second row 12000 becomes
        // 8000, and 14000 is then raised to 16000, twice that.
        const Case cases[] = {
            {200.0f, 2500.0f, 200.0, 2500.0},
            {12000.0f, 14000.0f, 8000.0, 16000.0}, // Low Freq held at half the top, High Freq at the top
            {1000.0f, 1200.0f, 1000.0, 2000.0},    // High Freq at least twice Low Freq
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::multiband);
            s.multiband.lowfreq = c.lowfreq;
            s.multiband.highfreq = c.highfreq;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            ASSERT_EQ (graph.plots.size(), 2u);
            const auto& first = graph.plots[0];
            EXPECT_NEAR (valueAtX (first, graph.handles[0].x) / c.lo, 1.0, 1e-4) << c.lowfreq;
            EXPECT_NEAR (valueAtX (first, graph.handles[1].x) / c.hi, 1.0, 1e-4) << c.highfreq;
            EXPECT_EQ (first.curves[0].points[0].x, graph.handles[0].x);
            EXPECT_EQ (graph.handles[0].title, "Low Freq on the graph");
            EXPECT_EQ (graph.handles[1].title, "High Freq on the graph");
            EXPECT_EQ (graph.handles[1].mouseHelp,
                       "Drag left or right to move the split between mid and high, with Shift "
                       "for small steps. Double-click for the default.");
            // The handles' order is fixed: 0 and 1 are the crossovers, and 3 and 4 are the mid and
            // high thresholds.
            EXPECT_EQ (graph.handles[3].title, "Mid Threshold on the graph");
            EXPECT_EQ (graph.handles[4].keyHelp, "Left and Right move the high band's threshold, with Shift for small "
                                                 "steps. Return goes back to the default.");
            EXPECT_EQ (first.curves[0].style, 2);
        }

        // A band's threshold and ratio move its curve and handle; its Output Gain moves nothing.
        const auto base = drawEffectGraph (ofKind (OwnEffectKind::multiband), 48000.0, pageBounds(), nullptr, false);
        struct Change
        {
            // A pointer to member, so that one loop can change any of the mid band's fields.
            float MultibandBand::*field;
            float value;
            bool moves;
        };
        const Change changes[] = {
            {&MultibandBand::gain, 12.0f, false},
            {&MultibandBand::threshold, -40.0f, true},
            {&MultibandBand::ratio, 8.0f, true},
        };
        for (const auto& change : changes)
        {
            auto s = ofKind (OwnEffectKind::multiband);
            s.multiband.mid.*change.field = change.value;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            const auto& bandCurve = graph.plots[1].curves[3]; // mid: after low's guide and curve and its own guide
            const auto& before = base.plots[1].curves[3];
            ASSERT_EQ (bandCurve.points.size(), before.points.size());
            bool curveMoved = false;
            // Points are compared exactly, and one that differs is enough. For the gain this means
            // that not a single point may change.
            for (size_t i = 0; i < before.points.size(); ++i)
                curveMoved = curveMoved || bandCurve.points[i] != before.points[i];
            EXPECT_EQ (curveMoved, change.moves) << change.value;
            const auto* handle = test::findHandle (graph, "mid.threshold");
            const auto* was = test::findHandle (base, "mid.threshold");
            // The handle must agree with the curve: it moves when the curve does and stays when
            // the curve stays.
            EXPECT_EQ (juce::Point<float> (handle->x, handle->y) != juce::Point<float> (was->x, was->y), change.moves)
                << change.value;
            EXPECT_LE (test::distanceToCurves (graph, *handle), 1.5);
        }
        // Each cell uses its middle 84 %.
        const auto& bands = base.plots[1];
        // The x axis gives each band one unit, with a guide and a curve per band, so curves 1 and
        // 5 are the low and high ones. Leaving 8 % free on either side starts the low curve at
        // 0.08 and ends the high one at 2 + 0.92 = 2.92.
        EXPECT_NEAR (valueAtX (bands, bands.curves[1].points.front().x), 0.08, 1e-5);
        EXPECT_NEAR (valueAtX (bands, bands.curves[5].points.back().x), 2.92, 1e-5);
        EXPECT_EQ (bands.bounds.getY(), base.plots[0].bounds.getBottom() + 38.0f);
        EXPECT_EQ (bands.area.getHeight(), 48.0f);
    }

    TEST (TransientMultibandDeEsserGraphs, DeEsserDepthAndHandle)
    {
        struct Case
        {
            float hz, range;
            bool law;
            // A negative depth is a marker, not a level: the expected depth is then worked out
            // from the settings.
            double handleHz, depth;
        };
        // Frequency and range are held to limits: 500 Hz is drawn at 1000, and a range of 30 dB
        // counts as 24. A NaN frequency falls back to 6500 Hz.
        const Case cases[] = {
            {6500.0f, 8.0f, false, 6500.0, 8.0},
            {500.0f, 8.0f, false, 1000.0, 8.0},
            {std::numeric_limits<float>::quiet_NaN(), 8.0f, false, 6500.0, 8.0},
            {6500.0f, 30.0f, false, 6500.0, 24.0},
            {6500.0f, 8.0f, true, 6500.0, -1.0}, // the reduction of a full-scale input
        };
        for (const auto& c : cases)
        {
            auto s = ofKind (OwnEffectKind::deEsser);
            s.deEsser.hz = c.hz;
            s.deEsser.range = c.range;
            s.deEsser.bandCompressor = c.law;
            const auto graph = drawEffectGraph (s, 48000.0, pageBounds(), nullptr, false);
            const auto& plot = graph.plots[0];
            const auto& h = graph.handles[0];
            EXPECT_NEAR (valueAtX (plot, h.x) / c.handleHz, 1.0, 1e-4) << c.hz;
            const double depth = c.depth >= 0.0 ? c.depth : deEsserReductionDb (s.deEsser, 0.0);
            // The expected height uses the frequency at which the handle is drawn, not the one in
            // the settings, which may be NaN or off the axis.
            EXPECT_NEAR (valueAtY (plot, h.y), deEsserGraphCurve (s.deEsser, c.handleHz, 48000.0, depth), 1e-3)
                << c.range;
            ASSERT_EQ (plot.curves.size(), 2u);
            EXPECT_EQ (plot.curves[0].label, "listens");
            EXPECT_EQ (plot.curves[1].label, "most cut");
            EXPECT_LE (test::distanceToCurves (graph, h), 1.5);
        }
        const auto plot =
            drawEffectGraph (ofKind (OwnEffectKind::deEsser), 48000.0, pageBounds(), nullptr, true).plots[0];
        juce::StringArray labels;
        for (const auto& t : plot.yTicks)
            labels.add (t.label);
        // Joining with a bar makes empty labels visible. Seven ticks come out, and every second
        // one, starting with the first, has no label.
        EXPECT_EQ (labels.joinIntoString ("|"), juce::String::fromUTF8 ("|0||\xe2\x88\x92"
                                                                        "12||\xe2\x88\x92"
                                                                        "24|"));
    }

    // These three list their level ticks from the top down; their grids still land a whole number
    // of pixels apart, with the area shrunk to fit and centred in what it had.
    TEST (TransientMultibandDeEsserGraphs, LevelGridsListedTopDownStillFallOnWholePixels)
    {
        const juce::Rectangle<float> bounds{12.0f, 40.5f, 408.0f, 179.0f}; // 163 px high: neither 4 nor 6 divides it
        const struct
        {
            OwnEffectKind kind;
            // How many equal steps the level grid has; the area's height must be a multiple of
            // this.
            int intervals;
        } cases[] = {{OwnEffectKind::transient, 6}, {OwnEffectKind::multiband, 4}, {OwnEffectKind::deEsser, 6}};
        for (const auto& c : cases)
            for (const bool layoutOnly : {false, true})
            {
                const auto graph = drawEffectGraph (ofKind (c.kind), 48000.0, bounds, nullptr, layoutOnly);
                ASSERT_FALSE (graph.plots.empty());
                const auto& plot = graph.plots.front();
                const auto standard = standardPlotArea (bounds);
                // For 163 pixels, six intervals give 27 * 6 = 162 and four give 40 * 4 = 160. The
                // spare 1 or 3 pixels are halved and rounded down, so the area moves down by 0 or
                // 1.
                const float height = std::floor (standard.getHeight() / float (c.intervals)) * float (c.intervals);
                EXPECT_FLOAT_EQ (plot.area.getHeight(), height) << int (c.kind);
                EXPECT_FLOAT_EQ (plot.area.getY(),
                                 standard.getY() + std::floor ((standard.getHeight() - height) / 2.0f))
                    << int (c.kind);
                EXPECT_EQ (plot.area.getX(), standard.getX()) << int (c.kind); // its frequency or time ticks are uneven
                for (size_t i = 1; i < plot.yTicks.size(); ++i)
                {
                    // Distances between ticks are checked and not their positions, because the
                    // bounds start at 40.5 and the lines themselves may fall on half pixels. The
                    // absolute value makes the check independent of the ticks' order.
                    const double gap = std::abs (double (plotY (plot, plot.yTicks[i].value)) -
                                                 plotY (plot, plot.yTicks[i - 1].value));
                    EXPECT_NEAR (gap, std::round (gap), 1e-3) << int (c.kind) << " tick " << i;
                }
            }
    }
} // namespace
} // namespace quorlin::tolven::ui
