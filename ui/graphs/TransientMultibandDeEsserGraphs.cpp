/*
 * Builds the graphs of the transient shaper, the multiband compressor and the de-esser. The
 * transient graph plays a synthetic hit through the real shaper, reduces the samples to peak
 * levels for its curves and reads two of them for its handles; a layout-only build replaces that
 * run with shaper states kept per thread and one sample played on from each. The other two graphs
 * sample the effects' own curve functions. All three snap the plot area before they take pixels
 * from it, and place their handles whether or not curves are drawn.
 */
#include "effects/DspBasics.h"
#include "effects/OwnCompressor.h"
#include "effects/OwnDeEsser.h"
#include "effects/OwnMultiband.h"
#include "effects/OwnTransientShaper.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorlin::tolven::ui
{

namespace
{
    double sampleDb (float s)
    {
        // The floor of 1e-9 turns silence into -180 dB instead of minus infinity, so the level
        // stays finite.
        return 20.0 * std::log10 (std::max (double (std::abs (s)), 1e-9));
    }

    // The pixel of one output sample's level at a time in seconds.
    juce::Point<float> levelPoint (const GraphPlot& plot, double seconds, float sample)
    {
        return {plotX (plot, seconds), plotY (plot, sampleDb (sample))};
    }

    // The test hit: silence, a 1 ms rise to -12 dB at 20 ms, then a fall of 80 dB a second. The
    // fall is a running product (a pow per sample was most of a build at high rates).
    std::vector<float> testHit (int length, double rate)
    {
        // The peak is 10^-0.6, about 0.251, which is -12 dB. The factor per sample multiplies up
        // to 10^-4 over one second, which is the 80 dB.
        const double peak = std::pow (10.0, -0.6), fall = std::pow (10.0, -4.0 / rate);
        std::vector<float> hit (static_cast<size_t> (length));
        double level = 0.0;
        int fallStart = -1;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            if (t < 0.02)
                hit[size_t (i)] = 0.0f;
            else if (t < 0.021)
                hit[size_t (i)] = float ((t - 0.02) * peak / 0.001);
            else
            {
                // The first falling sample rarely lies exactly at 21 ms, so its level comes from
                // its own time and the product runs on from there. At 44100 Hz the fall begins at
                // sample 927, or 21.02 ms, already slightly below the peak.
                if (fallStart < 0)
                {
                    fallStart = i;
                    level = peak * std::pow (10.0, -(t - 0.021) * 4.0);
                }
                else
                    level *= fall;
                hit[size_t (i)] = float (level);
            }
        }
        return hit;
    }

    // Where the shaper stands just before each handle's sample of the test hit, played with Attack
    // and Sustain at 0. Its envelopes follow the input alone, and a ramp over one sample from 0
    // lands exactly on its target (0 + t), so every Attack and Sustain a drag tries plays that one
    // sample on from here as a whole run would. Kept per thread for the last rate and Output asked.
    struct ShaperBeforeHandles
    {
        // A rate of 0 marks an empty cache. Test rates start at 8000 Hz, so the first call on a
        // thread cannot match it.
        double rate = 0.0;
        TransientBlock flat;
        int attackIndex = -1, sustainIndex = -1;
        float attackSample = 0.0f, sustainSample = 0.0f;
        // The states after samples 0 to attackIndex - 1 and 0 to sustainIndex - 1; the handle's
        // own sample has not been played in either.
        OwnTransientShaper atAttack, atSustain;
    };

    // Returns the kept states, rebuilding them when the rate, an index or a setting other than
    // Attack and Sustain has changed. The reference points at thread-local storage, so a later
    // call on the same thread with other arguments overwrites what it shows. The indices must
    // satisfy 0 <= attackIndex <= sustainIndex, because the buffers end at sustainIndex.
    const ShaperBeforeHandles& shaperBeforeHandles (double rate, const TransientBlock& settings, int attackIndex,
                                                    int sustainIndex)
    {
        thread_local ShaperBeforeHandles kept;
        auto flat = settings;
        // With both zeroed in the key, dragging either handle keeps matching the same entry.
        flat.attack = flat.sustain = 0.0f;
        // Comparing bytes lets a block holding a NaN match itself, which == on its fields would
        // not. Equal values with different bytes, such as 0 and -0, merely cost a rebuild.
        if (kept.rate == rate && std::memcmp (&kept.flat, &flat, sizeof (flat)) == 0 &&
            kept.attackIndex == attackIndex && kept.sustainIndex == sustainIndex)
            return kept;

        // A sample of the test hit depends on its index and the rate, not on the length, so this
        // short hit equals the start of the full one. The right channel is copied before
        // processing changes the left.
        auto left = testHit (sustainIndex + 1, rate), right = left;
        // Both inputs are read now, because process writes its output over the buffer.
        kept.attackSample = left[size_t (attackIndex)];
        kept.sustainSample = left[size_t (sustainIndex)];
        OwnTransientShaper shaper;
        shaper.applySettings (flat);
        shaper.prepare (rate);
        // Stops just short of the attack sample. At 48000 Hz the indices are 1104 and 9600, so
        // this run plays samples 0 to 1103 and the next one 1104 to 9599, with the state copied
        // after each.
        shaper.process (left.data(), right.data(), attackIndex);
        kept.atAttack.continueFrom (shaper);
        shaper.process (left.data() + attackIndex, right.data() + attackIndex, sustainIndex - attackIndex);
        kept.atSustain.continueFrom (shaper);
        kept.rate = rate;
        kept.flat = flat;
        kept.attackIndex = attackIndex;
        kept.sustainIndex = sustainIndex;
        return kept;
    }

    // Band j's cell of the bands plot uses its middle 84 %.
    double cellValue (int band, double levelDb)
    {
        // Maps -60..0 dB to band + 0.08 .. band + 0.92, leaving a gap on both sides of a divider.
        // For the mid band (1), -30 dB gives 1 + 0.08 + 0.42 = 1.5, the middle of the cell. The
        // level is not clamped, so one outside -60..0 dB lands outside that stretch.
        return band + 0.08 + (levelDb + 60.0) * 0.84 / 60.0;
    }

    // One band's settings as a compressor block with the makeup at 0, so the level curve shows the
    // compression alone. Curve and threshold handle both go through here and therefore agree.
    CompressorBlock bandWithoutGain (const MultibandBlock& block, int band)
    {
        auto c = multibandBandSettings (block, band);
        c.makeup = 0.0f;
        return c;
    }

    // Indexed by band number, 0 to 2. The lower-case words also form the parameter keys, such as
    // "low.threshold", so changing them changes which parameter a handle edits.
    const char* const bandWords[] = {"low", "mid", "high"};
    const char* const bandNames[] = {"Low", "Mid", "High"};
} // namespace

// Cuts the buffer into equal stretches and places the loudest sample of a stretch at the stretch's
// start time. That time comes from i / s on a half-second axis and not from the rate, so the
// buffer has to hold exactly the half second shown.
std::vector<juce::Point<float>> peakEnvelopeCurve (const GraphPlot& plot, const float* buffer, int length, double rate,
                                                   int segments)
{
    std::vector<juce::Point<float>> points{{plotX (plot, 0.02), plotY (plot, -66.0)}};
    const int s = std::max (segments, 1);
    // Kept in 64 bits for the products below: 384000 samples at 768 kHz times 20000 segments is
    // 7.68 billion, beyond a 32-bit int.
    const long long n = std::max (length, 0);
    const long long hitStart = std::llround (0.02 * rate);
    // 0.02 s is 4 % of the axis, so the loop skips stretches that hold nothing but the silence
    // before the hit. Rounding down keeps the one that straddles the start: with 1010 segments it
    // begins at 40, whose first sample is 950 at 48000 Hz and is moved up to 960.
    for (int i = std::clamp (int (std::floor (0.04 * s)), 0, s); i < s; ++i)
    {
        const long long from = std::max (n * i / s, hitStart);
        const long long to = std::min (n * (i + 1) / s, n);
        // With more stretches than samples some come out empty; they add no point, and the line
        // runs on to the next.
        if (from >= to)
            continue;
        // Four running maxima, so each compare need not wait for the one before; a max is exact, so
        // any order gives the same sample, and a NaN loses every compare in all of them.
        float most[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        long long k = from;
        for (; k + 4 <= to; k += 4)
            for (int j = 0; j < 4; ++j)
                most[j] = std::max (most[j], std::abs (buffer[k + j]));
        for (; k < to; ++k)
            most[0] = std::max (most[0], std::abs (buffer[k]));
        most[0] = std::max (std::max (most[0], most[1]), std::max (most[2], most[3]));
        // A straddling stretch starts before the hit, so its point is moved up to 0.02 s, directly
        // above the opening point.
        points.push_back ({plotX (plot, std::max (0.5 * i / s, 0.02)), plotY (plot, sampleDb (most[0]))});
    }
    return points;
}

juce::Point<float> envelopePoint (const GraphPlot& plot, const float* buffer, int length, double rate, double seconds)
{
    // Takes the nearest sample and holds it inside the buffer. The inner max keeps the clamp's
    // bounds in order for an empty buffer, which the next check turns away before the index is
    // used.
    const auto index = std::clamp (std::llround (seconds * rate), 0LL, (long long)std::max (length - 1, 0));
    if (length < 1)
        return {plotX (plot, seconds), plotY (plot, -200.0)};
    return levelPoint (plot, seconds, buffer[index]);
}

EffectGraph transientGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                            bool layoutOnly)
{
    const double r = testSignalRate (sampleRate);

    GraphPlot plot;
    plot.bounds = bounds;
    plot.area = standardPlotArea (bounds);
    plot.xAxis = {0.0, 0.5, false};
    plot.yAxis = {-60.0, 12.0, false};
    plot.xTicks = timeTicks (0.5);
    for (double v = 12.0; v >= -60.0; v -= 12.0)
        plot.yTicks.push_back ({v, (v > 0.0 ? "+" : "") + signedNumberText (v, 0), v == 0.0, true});
    snapPlotArea (plot);

    // At most half a second at 768 kHz: far under the cap.
    const int length = int (std::min (std::ceil ((layoutOnly ? 0.201 : 0.5) * r), double (mostGraphSamples)));
    // Rounded just as envelopePoint rounds, so the short path below reads the same two samples as
    // a full run. A layout build covers 0.201 s, which leaves room for the sustain sample at 0.2
    // s.
    const auto attackIndex = int (std::clamp (std::llround (0.023 * r), 0LL, (long long)std::max (length - 1, 0)));
    const auto sustainIndex = int (std::clamp (std::llround (0.2 * r), 0LL, (long long)std::max (length - 1, 0)));
    juce::Point<float> attack, sustain;
    // The short path needs a sample before the attack handle and the sustain handle after it. From
    // 8000 Hz up the indices are at least 184 and 1600, so a layout build takes it; otherwise the
    // whole hit is played.
    if (!layoutOnly || attackIndex < 1 || sustainIndex <= attackIndex)
    {
        const auto input = testHit (length, r);
        // The input is kept apart because it is drawn as the "in" curve, while the shaper
        // overwrites left and right.
        auto left = input, right = input;
        OwnTransientShaper shaper;
        shaper.applySettings (settings.transient);
        shaper.prepare (r);
        shaper.process (left.data(), right.data(), length);
        attack = envelopePoint (plot, left.data(), length, r, 0.023);
        sustain = envelopePoint (plot, left.data(), length, r, 0.2);
        if (!layoutOnly)
        {
            const int segments = curveSegments (plot);
            plot.curves.push_back ({peakEnvelopeCurve (plot, input.data(), length, r, segments), 1, "in"});
            plot.curves.push_back ({peakEnvelopeCurve (plot, left.data(), length, r, segments), 0, "out"});
        }
    }
    else
    {
        // A layout build reads the output at the two handles only: one sample each, played on from
        // where the shaper stood just before it, which is the same for every Attack and Sustain.
        const auto& before = shaperBeforeHandles (r, settings.transient, attackIndex, sustainIndex);
        OwnTransientShaper shaper;
        const auto playedOn = [&] (const OwnTransientShaper& from, float sample)
        {
            // State first, then settings: Attack and Sustain must ramp from the kept 0 to their
            // real values. Continuing afresh on each call also keeps the sustain reading free of
            // the attack sample played before it.
            shaper.continueFrom (from);
            shaper.applySettings (settings.transient);
            float l = sample, rr = sample;
            shaper.process (&l, &rr, 1);
            return l;
        };
        attack = levelPoint (plot, 0.023, playedOn (before.atAttack, before.attackSample));
        sustain = levelPoint (plot, 0.2, playedOn (before.atSustain, before.sustainSample));
    }

    EffectGraph graph;
    graph.handles.push_back (
        {.key = "attack",
         .title = "Attack on the graph",
         .x = attack.x,
         .y = attack.y,
         .yParam = "attack",
         .yDetents = {0.0},
         .mouseHelp = "Drag up to make the hit's start louder, down for quieter, with Shift for small steps. "
                      "Double-click for the default.",
         .keyHelp = "Up and Down change the attack, with Shift for small steps. Return goes back to the default."});
    graph.handles.push_back (
        {.key = "sustain",
         .title = "Sustain on the graph",
         .x = sustain.x,
         .y = sustain.y,
         .yParam = "sustain",
         .yDetents = {0.0},
         .mouseHelp = "Drag up to make the hit's tail louder, down for quieter, with Shift for small steps. "
                      "Double-click for the default.",
         .keyHelp = "Up and Down change the sustain, with Shift for small steps. Return goes back to the default."});
    graph.plots.push_back (std::move (plot));
    return graph;
}

EffectGraph multibandGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                            bool layoutOnly)
{
    const auto& m = settings.multiband;
    const double rate = graphRate (sampleRate);
    // The split lines and handles stand at the crossovers returned for this rate, not at the raw
    // settings.
    const auto [lo, hi] = multibandCrossovers (m, rate);
    auto response = [&m, rate] (double hz) { return multibandGraphCurve (m, hz, rate); };

    GraphPlot first;
    first.bounds = bounds;
    first.area = standardPlotArea (bounds);
    setFrequencyAxis (first);
    first.yAxis = {-24.0, 24.0, false};
    first.yTicks = {{24.0, {}, false, true},
                    {12.0, "+12", false, true},
                    {0.0, "0", true, true},
                    {-12.0, signedNumberText (-12.0, 0), false, true},
                    {-24.0, {}, false, true}};
    snapPlotArea (first);

    GraphPlot bands;
    bands.bounds = {bounds.getX(), bounds.getBottom() + 38.0f, bounds.getWidth(), 64.0f};
    // Copies the upper plot's snapped left edge and width so both plots line up, which is why the
    // snapping comes first.
    bands.area = {first.area.getX(), bands.bounds.getY() + 8.0f, first.area.getWidth(), 48.0f};
    bands.xAxis = {0.0, 3.0, false};
    // One x unit per band: the ticks at 1 and 2 draw the dividers, and the names sit at the cell
    // centres without a line.
    bands.xTicks = {{1.0, {}, false, true},
                    {2.0, {}, false, true},
                    {0.5, "Low", false, false},
                    {1.5, "Mid", false, false},
                    {2.5, "High", false, false}};
    bands.yAxis = {-60.0, 0.0, false};
    bands.yTicks = {{0.0, "0", false, true}, {-60.0, signedNumberText (-60.0, 0), false, true}};

    if (!layoutOnly)
    {
        for (const double f : {lo, hi})
            first.curves.push_back (
                {{{plotX (first, f), first.area.getY()}, {plotX (first, f), first.area.getBottom()}}, 2, {}});
        first.curves.push_back ({sampleCurve (first, response), 0, {}});

        for (int j = 0; j < 3; ++j)
        {
            const auto band = bandWithoutGain (m, j);
            // The guide where out equals in, from -60 dB to 0 dB across the cell; 0.08 and 0.92
            // are the ends cellValue gives.
            bands.curves.push_back (
                {{{plotX (bands, j + 0.08), plotY (bands, -60.0)}, {plotX (bands, j + 0.92), plotY (bands, 0.0)}},
                 2,
                 {}});
            const double cell = std::ceil (2.0 * (double (plotX (bands, j + 0.92)) - plotX (bands, j + 0.08)));
            // About two points per pixel of the cell, so 100.8 px give 202 steps. A width that is
            // not finite gives 1, and n never falls below 1, so the division by n below is
            // defined.
            const int n = std::isfinite (cell) ? int (std::clamp (cell, 1.0, double (mostCurveSegments))) : 1;
            GraphCurve level{{}, 0, {}};
            for (int k = 0; k <= n; ++k)
            {
                // Runs from -60 dB at k = 0 to 0 dB at k = n, so both ends of the cell are reached
                // whatever n is.
                const double v = -60.0 * (1.0 - double (k) / n);
                level.points.push_back (
                    {plotX (bands, cellValue (j, v)), plotY (bands, compressorOutputLevel (v, band))});
            }
            bands.curves.push_back (std::move (level));
        }
    }

    EffectGraph graph;
    for (const auto& [key, f, between] : {std::tuple{"lowfreq", lo, "the split between low and mid"},
                                          std::tuple{"highfreq", hi, "the split between mid and high"}})
    {
        const juce::String w (between);
        // The height follows the response at the split, while a drag edits the frequency alone.
        // The key is compared as a juce::String because two plain char pointers would compare by
        // address.
        graph.handles.push_back (
            {.key = key,
             .title = juce::String (key == juce::String ("lowfreq") ? "Low Freq" : "High Freq") + " on the graph",
             .plot = 0,
             .x = plotX (first, f),
             .y = plotY (first, response (f)),
             .xParam = key,
             .mouseHelp =
                 "Drag left or right to move " + w + ", with Shift for small steps. Double-click for the default.",
             .keyHelp = "Left and Right move " + w + ", with Shift for small steps. Return goes back to the default."});
    }
    for (int j = 0; j < 3; ++j)
    {
        // Worked out again because a layout build skips the curve loop above.
        const auto band = bandWithoutGain (m, j);
        const double t = band.threshold;
        const juce::String key = juce::String (bandWords[j]) + ".threshold", b (bandWords[j]);
        // The input axis of the cell carries the threshold: -15 dB in the high band stands at 2 +
        // 0.08 + 0.63 = 2.71. The height is the band's output for an input at that level, which
        // puts the handle on the curve.
        graph.handles.push_back (
            {.key = key,
             .title = juce::String (bandNames[j]) + " Threshold on the graph",
             .plot = 1,
             .x = plotX (bands, cellValue (j, t)),
             .y = plotY (bands, compressorOutputLevel (t, band)),
             .xParam = key,
             .xDetents = {0.0},
             .mouseHelp = "Drag left or right to set the " + b +
                          " band's threshold, with Shift for small steps. Double-click for the default.",
             .keyHelp = "Left and Right move the " + b +
                        " band's threshold, with Shift for small steps. Return goes back to the default."});
    }
    // The order has to match the plot indices in the handles: 0 for the response, 1 for the bands.
    graph.plots.push_back (std::move (first));
    graph.plots.push_back (std::move (bands));
    return graph;
}

EffectGraph deEsserGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                          bool layoutOnly)
{
    const auto& s = settings.deEsser;
    const double rate = graphRate (sampleRate);
    // The cut in dB that the "most cut" curve shows. With bandCompressor set it is what
    // deEsserReductionDb gives for 0.0, otherwise the range setting, limited to 0..24.
    const double a = s.bandCompressor ? deEsserReductionDb (s, 0.0) : limitOr (double (s.range), 0.0, 24.0, 0.0);
    auto mostCut = [&s, rate, a] (double hz) { return deEsserGraphCurve (s, hz, rate, a); };

    GraphPlot plot;
    plot.bounds = bounds;
    plot.area = standardPlotArea (bounds);
    setFrequencyAxis (plot);
    plot.yAxis = {-30.0, 6.0, false};
    // Lines stand every 6 dB, but multiples of 12 alone get a label: 0, -12 and -24 are written,
    // while 6, -6, -18 and -30 stay bare.
    for (int v = 6; v >= -30; v -= 6)
        plot.yTicks.push_back ({double (v), v % 12 == 0 ? signedNumberText (v, 0) : juce::String(), v == 0, true});
    snapPlotArea (plot);

    if (!layoutOnly)
    {
        // A copy with listen switched on, so the curve can be drawn without touching the caller's
        // settings. The lambda refers to this local, which is fine because sampleCurve finishes
        // with it before returning.
        auto listening = s;
        listening.listen = true;
        plot.curves.push_back ({sampleCurve (plot, [&listening, rate] (double hz)
                                             { return deEsserGraphCurve (listening, hz, rate, 0.0); }),
                                1, "listens"});
        plot.curves.push_back ({sampleCurve (plot, mostCut), 0, "most cut"});
    }

    const double f = limitOr (double (s.hz), 1000.0, 16000.0, 6500.0);
    EffectGraph graph;
    graph.handles.push_back (
        {.key = "band",
         .title = "Frequency and Range on the graph",
         .x = plotX (plot, f),
         .y = plotY (plot, mostCut (f)),
         .xParam = "hz",
         .yParam = "range",
         .mouseHelp = "Drag sideways for the frequency, up or down for the range. Double-click for the default.",
         .keyHelp = "Left and Right change the frequency, Up and Down the range. Return goes back to the default.",
         .relative = true});
    graph.plots.push_back (std::move (plot));
    return graph;
}

} // namespace quorlin::tolven::ui
