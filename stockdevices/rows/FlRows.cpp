#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "stockdevices/EqBandText.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/AppendRow.h"
#include "stockdevices/rows/FlHelpers.h"

#include <algorithm>
#include <cmath>

// FL Studio's Fruity Parametric EQ 2, Fruity Limiter and Fruity Compressor, played by the own
// EQ, a gate, compressor and limiter in a row, and the own compressor, from the rows FL's
// script reports.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // The text passed as note must begin with the fixture's file name and close the bracket,
    // because the common text stops inside an open one, right after the folder.
    DawDeviceMapping flRow (juce::StringArray names, std::vector<OwnEffectKind> parts, const char* note)
    {
        DawDeviceMapping row;
        row.daw = "FL Studio";
        row.kind = "FlEffect";
        row.names = std::move (names);
        row.parts = std::move (parts);
        row.note = juce::String ("checked: FL Studio 26.1.4's own rows (plugins.getParamName, getParamValueString; "
                                 "tools/fixtures/tolven/stock-rows/fl/")
                   + note;
        return row;
    }

    // What a band falls back to when its width (in per cent) or its frequency is not reported.
    struct Eq2Band
    {
        double width, hz;
    };

    // Indexed by band number less one, so order and length must follow the loop over bands 1 to 7.
    // The two outer bands are 61 % wide, the five inner ones 39 %.
    constexpr Eq2Band eq2Bands[] = {{61, 63}, {39, 136}, {39, 294}, {39, 632}, {39, 1363}, {39, 2936}, {61, 6324}};

    // Gives "Band 3 width" for 3 and "width". Words and spacing must agree with the "Band # ..."
    // patterns in addFl, or the step asks for a name the row does not read.
    juce::String bandName (int band, const char* word)
    {
        return "Band " + juce::String (band) + " " + word;
    }

    // Asked only for types that isCutBandType has accepted, so a type missing from this list is
    // taken as a cut of the opposite side.
    bool isLowCut (int type)
    {
        return type == 0 || type == 1 || type == 8 || type == 10 || type == 11 || type == 12;
    }

    // Type and order pick the own band type, and the width becomes a Q by a law that depends on
    // that type. U and q are working values the branches may replace, which is why the band
    // receives them only at the end.
    void flParametricEq2FromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        for (int v = 1; v <= 7; ++v)
        {
            const auto type = textOr (textOf, bandName (v, "type"), flParametricEq2DefaultType (v));
            const auto order = textOr (textOf, bandName (v, "order"), "2");
            const auto choice = eqBandTypeFromText (type, order);
            const bool on = choice && choice->on;
            // When the text gives no choice the band is switched off, and 3 is merely the type it
            // holds meanwhile.
            int U = choice ? choice->type : 3;
            const double P = limited (numberOr (valueOf, bandName (v, "width"), eq2Bands[v - 1].width), 0.0, 100.0);
            // The general law, kept unless a branch below replaces it: 39 % gives 0.0507 * 39 +
            // 0.079 = 2.06 octaves.
            double q = qFromOctaves (0.0507 * P + 0.079);

            auto& band = s.eq.bands[v - 1];
            // Cleared before anything is written, because the matched, Gentle and Steep settings
            // are assigned on some paths only and would otherwise survive a change of type.
            band = EqBand{};
            const bool cut = isCutBandType (U);
            if (cut)
            {
                // A cut's width sets its level at the cut frequency, and that level as a plain
                // ratio serves as Q: 61 % gives -6.40 dB, so 0.479.
                q = std::pow (10.0, flCutLevelDb (P) / 20.0);
                // firstNumberIn saturates, so a long run of digits stays a large number.
                const auto digits = firstNumberIn (order);
                // Half the order, held to 1 to 4: order 8 gives 4, while no number or one below 2
                // gives 1.
                const int d = digits && *digits / 2 >= 1 ? std::min (*digits / 2, 4) : 1;
                eqMatchedFilter (band) = true;
                // Both families spread the one level over d sections. Steep 8 at 61 % scales by
                // (0.479 / 0.7071)^(1/4) = 0.907; the extra 1.02 applies for d of 1 and 2 only. An
                // order with neither prefix keeps q as it is.
                if (order.startsWithIgnoreCase ("gentle"))
                {
                    eqGentleSections (band) = d - 1;
                    // Gives each section an equal share, so that the d shares multiply to q times
                    // 2^(-(d - 1) / 2). Gentle 4 at 61 %: the root of 0.7071 * 0.479, or 0.582.
                    // With d = 1 nothing changes.
                    q = std::pow (std::pow (2.0, -(d - 1) / 2.0) * q, 1.0 / d);
                    U = isLowCut (U) ? 0 : 6;
                    eqGentleQ (band) = float (limited (q, 0.1, 18.0));
                }
                else if (order.startsWithIgnoreCase ("steep"))
                    eqSteepScale (band) = float (std::pow (q / 0.7071068, 1.0 / d) * (d <= 2 ? 1.02 : 1.0));
            }
            else
            {
                // The order shapes cuts alone. It is worth a note only when the band sounds and
                // the order is not the default "2".
                if (on && order != "2")
                    noteIgnored (s, "the order of its shelves, peaks and notches");
                // A straight line through 0.85 at a width of 39 and 0.71 at 61, the two default
                // widths.
                if (U == 2 || U == 5)
                    q = limited (0.85 - (P - 39.0) * 0.14 / 22.0, 0.3, 2.0);
                else if (U == 4 || U == 16)
                {
                    // Each type has its own law in octaves: a width of 50 gives 3.585 for type 4
                    // and 1.776 for type 16.
                    q = U == 4 ? qFromOctaves (0.0685 * P + 0.16) : qFromOctaves (0.034 * P + 0.076);
                    eqMatchedFilter (band) = true;
                }
            }

            band.on = on;
            band.type = U;
            band.hz = float (limited (numberOr (valueOf, bandName (v, "freq"), eq2Bands[v - 1].hz), 20.0, 20000.0));
            band.gain = float (limited (numberOr (valueOf, bandName (v, "level"), 0.0), -24.0, 24.0));
            // A cut's Q reaches below the page's least (0.07 at a width of 100): it is kept.
            band.q = float (limited (q, cut ? 0.02 : 0.1, 18.0));
        }
        // The source has seven bands, so the eighth own band must stay silent whatever it held
        // before.
        s.eq.bands[7].on = false;
        if (std::abs (numberOr (valueOf, "Main level", 0.0)) >= 0.05)
            noteIgnored (s, "its main level");
    }

    // Spreads one device over three blocks: the gate cleans the input, the compressor follows, and
    // Gain enters as the limiter's input gain. The gate therefore has to allow for a gain applied
    // after it.
    void flLimiterFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        const double G = numberOr (valueOf, "Gain", 0.0);
        double ratio = numberOr (valueOf, "Comp ratio", 1.0);
        // Ratios below 1:1 would expand. They are noted and played as 1:1, which leaves the level
        // alone.
        if (ratio < 0.999)
        {
            noteIgnored (s, "the compressor's ratios under 1:1");
            ratio = 1.0;
        }
        const double W = numberOr (valueOf, "Comp RMS window", 1.0);
        const double Rc = numberOr (valueOf, "Comp release time", 248.22);

        auto& c = s.compressor;
        // 0.4342945 is 1 / ln 10: it turns the time to fall to a tenth into a time constant,
        // 248.22 into 107.80. A window of 2.5 or more sets the flag that flCompressorFromDaw sets
        // for its /R types.
        setCompressorFields (c, numberOr (valueOf, "Comp threshold", 0.0), ratio,
                             numberOr (valueOf, "Comp attack time", 0.0), Rc * 0.4342945, 0.0, 0.0, W >= 2.5, 1.0);
        compressorRmsWindow (c) = float (limited (W, 1.0, 1000.0));
        // The knee as a share from 0 to 1. At 0 the exponential term vanishes and so does the
        // rise; at 1 with a ratio of 4, where the ratio's factor is exactly 1, the rise is 153.47
        // * 0.0219 = 3.36.
        const double k = limited (numberOr (valueOf, "Comp knee", 0.0) / 100.0, 0.0, 1.0);
        // A ratio past any the limiter shows would make the rise infinite.
        compressorKneeRise (c) =
            float (std::pow (std::min (ratio, 1000.0) * 0.25, 0.92) * (std::exp (5.04 * k) - 1.0) * 0.0219);

        auto& l = s.limiter;
        const double Ce = numberOr (valueOf, "Limiter ceiling", 0.0);
        l.gain = float (limited (G, -48.0, 48.0));
        // A ceiling of 0 dB is stored as -0.22. Readings above 0.22 dB end at the 0 dB limit, and
        // the note below tells of them.
        l.ceiling = float (limited (Ce - 0.22, -60.0, 0.0));
        // Held to at least 1, so the division by T below cannot meet zero. Both the time constant
        // and the rate come from this one value.
        const double T = double (float (limited (numberOr (valueOf, "Limiter release time", 85.53), 1.0, 5000.0)));
        // The default 85.53 gives about 23.1 here, and 31 / 0.08553 = 362 dB a second for the rate
        // on the next line.
        l.release = float (limited (0.065 * std::pow (T, 1.32), 0.05, 5000.0));
        limiterReleaseRate (l) = float (31.0 / (T / 1000.0));
        limiterPeakWindow (l) = float (limited (numberOr (valueOf, "Limiter peak window", 10.0) * 0.6 + 4.0, 0.5, 2000.0));
        l.auto_ = false;
        limiterRateRelease (l) = true;
        limiterLookAhead (l) = 0.0f;

        if (Ce > 0.05)
            noteIgnored (s, "a ceiling above 0 dB");
        if (std::abs (numberOr (valueOf, "Limiter attack time", 2.0) - 2.0) > 0.01)
            noteIgnored (s, "the limiter's attack");
        if (textOr (textOf, "Limiter attack curve", "3") != "3" || textOr (textOf, "Limiter release curve", "3") != "3")
            noteIgnored (s, "the limiter's curves");
        if (numberOr (valueOf, "Soft saturation threshold", 0.0) < -0.05)
            noteIgnored (s, "its soft saturation");

        auto& g = s.gate;
        const double N = numberOr (valueOf, "Noise gain", 0.0);
        // Read directly, since a missing or non-finite threshold must end at -200 dB, where the
        // gate has practically nothing left to shut on.
        const auto noiseThreshold = valueOf ("Noise threshold");
        g.threshold = !noiseThreshold || !std::isfinite (*noiseThreshold) || *noiseThreshold <= -200.0
                          ? -200.0f
                          : float (std::min (*noiseThreshold, 0.0));
        // Gain comes after the gate, so it is taken off the floor here: a noise gain of -20 with
        // Gain at 6 gives -26, which Gain lifts back to -20. The result never goes above 0, so the
        // gate cannot boost.
        g.floor = N <= -500.0 || N - G <= -200.0 ? -200.0f : float (std::min (N - G, 0.0));
        g.return_ = 0.0f;
        g.attack = 0.5f;
        g.hold = 0.0f;
        g.release = float (limited (numberOr (valueOf, "Noise release time", 50.01), 0.5, 3000.0));
        g.flip = false;
        gateRmsWindow (g) = 5.0f;
        gateLeak (g) = 0.0047f;
        gateLeakReach (g) = 4.0f;
    }

    // The Type text carries two choices at once: its beginning picks the knee, and an ending of
    // "/R" picks how the level is read.
    void flCompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        // Lower case first, because the prefix and suffix tests below are written in lower case.
        const auto type = textOr (textOf, "Type", "Hard").toLowerCase();
        const bool vintage = type.startsWith ("vintage");
        // A type that matches none of the three beginnings, Hard among them, gets a knee of 0.
        const float knee = type.startsWith ("soft") ? 24.0f : vintage ? 17.0f : type.startsWith ("medium") ? 11.0f : 0.0f;
        const bool r = type.endsWith ("/r");
        double ratio = numberOr (valueOf, "Ratio", 1.0);
        if (ratio < 0.999)
        {
            noteIgnored (s, "ratios under 1:1");
            ratio = 1.0;
        }

        // From a fresh block: FL tells a change of Type alone, and an earlier Vintage's limit or
        // /R's peak share must not outlive it.
        auto& c = s.compressor;
        c = CompressorBlock{};
        // 3.0103 dB is how far a sine's peak stands above its RMS. With the 1.85 added further
        // down, an /R threshold of -20 ends at -21.16; the addition must follow this call, which
        // sets the threshold.
        setCompressorFields (c, numberOr (valueOf, "Threshold", 0.0) - (r ? 3.0103 : 0.0), ratio,
                             numberOr (valueOf, "Attack", 15.0), numberOr (valueOf, "Release", 200.0) * 0.4342945, 0.0,
                             numberOr (valueOf, "Gain", 0.0), r, 1.0);
        c.knee = knee;
        compressorPeakHold (c) = 0.5f;
        if (r)
        {
            compressorPeakShare (c) = 0.55f;
            // Raised past the page's limit: /R reads the peak of a sine, above the level it hears.
            c.threshold += 1.85f;
        }
        if (vintage)
        {
            // Octaves of ratio, limited before the logarithm. 4:1 gives 2, so the reduction stops
            // at 1.9 + 4.75 * 2 = 11.4 dB with a soft width of 15.
            const double b = std::log2 (limited (ratio, 1.0, 30.0));
            compressorReductionLimit (c) = float (1.9 + 4.75 * b);
            compressorLimitSoftWidth (c) = float (5.0 + 5.0 * b);
            compressorLeastReduction (c) = r ? 2.1f : 0.0f;
        }
    }
} // namespace

// A band number outside 1 to 7 also gives "Peaking".
juce::String flParametricEq2DefaultType (int band)
{
    return band == 1 ? "Low shelf" : band == 7 ? "High shelf" : "Peaking";
}

// The level of a cut at its own frequency, in dB, by its width in per cent. One parabola serves up
// to 80 and a second one beyond; they meet without a step or a kink.
double flCutLevelDb (double width)
{
    const auto first = [] (double p) { return 16.65 - 0.2192 * p - 0.0026 * p * p; };
    if (width <= 80.0)
        return first (width);
    const double v80 = first (80.0);
    // Chosen so the second curve passes through -23 dB at a width of 100: (-23 + 17.526 + 12.704)
    // / 400 = 0.018075. The 0.6352 is the first curve's downward slope at 80, 0.2192 + 0.0052 *
    // 80, so changing either coefficient means working it out again.
    const double c = (-23.0 - v80 + 0.6352 * 20.0) / 400.0;
    const double over = width - 80.0;
    return v80 - 0.6352 * over + c * over * over;
}

// A row is moved into the list by appendRow, so its patterns and fields have to be complete before
// that call.
void addFl (std::vector<DawDeviceMapping>& rows)
{
    {
        auto row = flRow ({"Fruity Parametric EQ 2", "Fruity parametric EQ 2", "Parametric EQ 2"}, {OwnEffectKind::eq},
                          "Fruity_parametric_EQ_2.json); fitted (FL Studio 26.1.4's renders, 14 Nov, two runs): the "
                          "width as octaves, the cuts, notch and band pass as the analog filters matched, a cut's level "
                          "at its frequency by the width (20, 61, 80 %) for every order, Gentle n as n/2 sections "
                          "alike, Steep n as a Butterworth of order n scaled to that level (23 dB down at 100 %, 14 "
                          "Nov, night), the shelves' Q; inferred: widths between and beyond those captured (81 to 99 % "
                          "above all)");
        addParamPatternsReading (row, {"Band # level", "Main level"}, dbFromText);
        addParamPatternsReading (row, {"Band # freq"}, hzFromText);
        addParamPatternsReading (row, {"Band # width"}, percentFromText);
        // Type and order are words, which the step reads through textOf; the other patterns turn
        // text into numbers.
        addTextParamPatterns (row, {"Band # type", "Band # order"});
        appendRow (rows, std::move (row), flParametricEq2FromDaw);
    }
    {
        auto row = flRow ({"Fruity Limiter"}, {OwnEffectKind::gate, OwnEffectKind::compressor, OwnEffectKind::limiter},
                          "Fruity_Limiter.json), the order from FL Studio's manual (Fruity Limiter: compressor, gain, "
                          "limiter with its noise gate, saturation); fitted (FL Studio 26.1.4's renders, 14 Nov, two "
                          "runs): the gate on the input before Gain, its leak near the threshold, the knee as a ratio "
                          "growing with the level, the RMS window as said, the knee's rise going with the ratio (2:1, "
                          "4:1, 10:1; 14 Nov, night), the compressor's release in dB to a tenth, the limiter's in dB "
                          "towards what its last peaks need, its time constant 0.065 T^1.32, back to 0 dB at 31 dB a "
                          "release time (14 Nov, night), the ceiling 0.22 dB lower; inferred: the knee at other ratios "
                          "and knees, the leak's reach (4 dB)");
        // With three parts the row is given its word and its own kind explicitly, the kind being
        // the last part and not the first.
        row.word = "Dynamics";
        row.ownKind = OwnEffectKind::limiter;
        addParamPatternsReading (row, {"Gain", "Soft saturation threshold", "Limiter ceiling", "Comp threshold",
                                       "Noise gain", "Noise threshold"},
                                 dbFromText);
        addParamPatternsReading (row, {"Limiter attack time", "Limiter release time", "Limiter peak window",
                                       "Comp attack time", "Comp release time", "Comp RMS window", "Noise release time"},
                                 msFromText);
        addParamPatternsReading (row, {"Comp ratio"}, ratioFromText);
        addParamPatternsReading (row, {"Comp knee"}, percentFromText);
        // Read as text, because the step compares the curves with "3" as a string.
        addTextParamPatterns (row, {"Limiter attack curve", "Limiter release curve"});
        row.ignoredParams = {"Comp curve"};
        appendRow (rows, std::move (row), flLimiterFromDaw);
    }
    {
        auto row = flRow ({"Fruity Compressor"}, {OwnEffectKind::compressor},
                          "Fruity_Compressor.json); fitted (FL Studio 26.1.4's renders, 14 Nov): the type's knee (Hard "
                          "0, Medium 11, Soft 24 dB), a short peak hold, the release to a tenth, /R as 0.55 of the "
                          "peak beside 0.45 of the RMS read as a sine's peak, 1.85 dB up (18 Nov); Vintage as a 17 dB "
                          "knee whose reduction stops at 1.9 + 4.75 log2(ratio) dB (2:1, 4:1, 10:1 at -12 to -36 dB; 14 "
                          "Nov, night), Vintage/R at least 2.1 dB down; inferred: the same at other thresholds and "
                          "ratios, Vintage/R's low sweep");
        addParamPatternsReading (row, {"Threshold", "Gain"}, dbFromText);
        addParamPatternsReading (row, {"Ratio"}, ratioFromText);
        addParamPatternsReading (row, {"Attack", "Release"}, msFromText);
        addTextParamPatterns (row, {"Type"});
        appendRow (rows, std::move (row), flCompressorFromDaw);
    }
}

} // namespace quorlin::tolven
