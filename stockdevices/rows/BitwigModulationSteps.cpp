/*
 * Turns what Bitwig tells of its chorus, flanger and phaser devices, plain and plus, into settings
 * of one shared modulation block. Each step clears the ignored notes, reads its parameters with a
 * fallback for those not told, picks a mode and a model, then works out the rate, the delay or
 * sweep, the filters and the levels. Settings the block does not follow are added to the ignored
 * list. Because of the fallbacks a step also works with nothing reported.
 */
#include "effects/OwnHiddenSettings.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/BitwigMoreSteps.h"
#include "stockdevices/rows/BitwigStepHelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;
    using bitwig::classicCurve;
    using bitwig::textIs;

    // The own Modulation effect's models of the measured devices.
    constexpr std::int32_t chorusModel = 5, flangerModel = 7, phaserModel = 10;

    /** A value read on straight lines between points, held flat beyond the first and the last. */
    template <size_t count>
    double onPoints (double x, const std::pair<double, double> (&points)[count])
    {
        // Written as a negated comparison so that a NaN also lands on the first point instead of
        // falling through to the last.
        if (!(x > points[0].first))
            return points[0].second;
        // The points must climb strictly in x, or the division below could be by zero.
        for (size_t i = 1; i < count; ++i)
            if (x <= points[i].first)
            {
                const auto& [x0, y0] = points[i - 1];
                const auto& [x1, y1] = points[i];
                // With feedbackPoints and x = 0.25 this is 0.0728 + 0.2320 * 0.25 / 0.5 = 0.1888.
                return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
            }
        return points[count - 1].second;
    }

    double rateOr (const DawValueOf& valueOf, const char* name, double fallback)
    {
        // The limits cover the fallback too; a told 0 Hz becomes 0.01.
        return limited (numberOr (valueOf, name, fallback), 0.01, 40.0);
    }

    void startModel (ModulationBlock& m, std::int32_t mode, std::int32_t model)
    {
        // The mode is 0 for the chorus steps, 1 for the flangers and 2 for the phasers.
        m.mode = mode;
        modulationEngine (m) = model;
    }

    // `longest` is the far end of the swing in ms, centre plus swing. A chorus at Delay Time 50
    // and LFO Amount 50 reaches 49.82 + 25 = 74.82 and is noted.
    void noteSwingPast50 (LiveDeviceStandIn& standIn, double longest)
    {
        if (longest > 50.0)
            noteIgnored (standIn, "a swing past 50 ms (HALVERIN's longest)");
    }

    void noteWaveform (LiveDeviceStandIn& standIn, const DawTextOf& textOf)
    {
        // An untold waveform counts as Sine and raises no note.
        if (!textIs (textOf, "LFO Waveform", "Sine", "sine"))
            noteIgnored (standIn, "its LFO's waveform");
    }
} // namespace

void bitwigChorusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    // Notes left by an earlier run go first, so the list describes just the values read now.
    standIn.ignored.clear();
    auto& m = standIn.modulation;

    const auto delay = double (float (limited (numberOr (valueOf, "Delay Time", 14.5), 1.0, 50.0)));
    const auto amount = double (float (limited (numberOr (valueOf, "LFO Amount", 16.0), 0.0, 50.0)));
    const auto w = limited (numberOr (valueOf, "Mix", 30.8) / 100.0, 0.0, 1.0);

    // The tap plays 8 samples sooner than Delay Time and swings LFO Amount of it each way.
    const auto swing = amount / 100.0 * delay;
    // 0.18 ms is about 8 samples at 44.1 kHz. With the fallbacks the swing is 0.16 x 14.5 = 2.32
    // ms round a centre of 14.32 ms.
    const auto centre = std::max (delay - 0.18, swing);

    startModel (m, 0, chorusModel);
    modulationMeasuredModel (m) = true;
    // The model takes the shortest delay and the whole way up from it, not a centre and a swing:
    // here 12 ms and 4.64 ms.
    modulationBaseDelay (m) = float (centre - swing);
    // The depth gives way so that base plus depth stays within 50 ms: a base of 24.82 ms leaves at
    // most 25.18.
    modulationFirstLfoDepth (m) = float (std::min (50.0 - (centre - swing), 2.0 * swing));
    m.rate = float (rateOr (valueOf, "LFO Rate", 0.31));
    // The second LFO is written as zero rather than left alone, since the block is handed in and
    // may hold other values.
    modulationSecondLfoRate (m) = 0.0f;
    setModulationSecondSpanExtra (m, 0.0f);
    modulationSidePhase (m) = float (limited (numberOr (valueOf, "LFO Right Phase Offset", 25.0) / 100.0, 0.0, 1.0));
    modulationChorusExtra (m) = 0.0f;

    const auto highCut = numberOr (valueOf, "High Cut Frequency", 6700.0);
    // A high cut at the top of its knob goes in as 0 instead of a frequency; anything lower is
    // kept to at least 20 Hz.
    modulationWetHighCut (m) = highCut < 19900.0 ? float (limited (highCut, 20.0, 20000.0)) : 0.0f;

    m.feedback = 0.0f;
    // Dry and wet read one curve from opposite ends, so they are equal at Mix 50 %.
    modulationDryLevel (m) = float (classicCurve (1.0 - w));
    modulationWetLevel (m) = float (classicCurve (w));
    // The two levels above already carry Mix; the block's own mix stays at 1 so that it is not
    // applied a second time.
    m.mix = 1.0f;

    noteSwingPast50 (standIn, centre + swing);
    if (std::abs (numberOr (valueOf, "Width", 100.0) - 100.0) >= 1.0 || textIs (textOf, "Wide", "Off", "on"))
        noteIgnored (standIn, "its width");
    noteWaveform (standIn, textOf);
}

void bitwigChorusPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    auto& m = standIn.modulation;

    const auto speed = limited (numberOr (valueOf, "LFO Speed", 33.3), 0.0, 100.0);
    const auto depth = limited (numberOr (valueOf, "Modulation Depth", 50.0), 0.0, 100.0);
    const auto d = limited (numberOr (valueOf, "Mix", 50.0) / 100.0, 0.0, 1.0);

    startModel (m, 0, chorusModel);
    modulationMeasuredModel (m) = true;
    modulationTriangle (m) = true;
    // The knob is exponential: 33.3 % gives 1.01 Hz, and 66.7 % gives 2^1.296 x 1.01, about 2.48
    // Hz.
    m.rate = float (limited (std::pow (2.0, (speed - 33.3) * 3.88 / 100.0) * 1.01, 0.01, 40.0));
    modulationSecondLfoRate (m) = 0.0f;
    setModulationSecondSpanExtra (m, 0.0f);
    modulationSidePhase (m) = 0.25f;

    // A triangle down from 3.90 ms.
    const auto swing = (depth * 0.76 / 50.0 + 0.248) * 2.0;
    // At Modulation Depth 50 % the whole swing is (0.76 + 0.248) x 2 = 2.016 ms, so the tap runs
    // between 1.882 and 3.898 ms.
    const auto lowest = std::max (3.898 - swing, 0.05);
    modulationBaseDelay (m) = float (lowest);
    modulationFirstLfoDepth (m) = float (std::min (50.0 - lowest, swing));
    modulationChorusExtra (m) = 0.0f;

    modulationWetHighCut (m) = 2968.0f;
    setModulationLowPassQ (m, 0.756f);
    setModulationSecondLowPass (m, 6400.0f);
    modulationSecondLowPassQ (m) = 0.8f;
    setModulationDryLowPass (m, 15400.0f);
    setModulationOutputHighPass (m, 20.0f);

    m.feedback = 0.0f;
    // At Mix 50 % the dry is 0.75 x 1.109 = 0.832 and the wet 0.75 x 0.757 = 0.568.
    modulationDryLevel (m) = float ((1.0 - d * d) * 1.109);
    modulationWetLevel (m) = float ((1.0 - (1.0 - d) * (1.0 - d)) * 0.757);
    m.mix = 1.0f;

    if (!textIs (textOf, "Character", "CE", "CE"))
        noteIgnored (standIn, "its character (played as CE, the one measured)");
    if (std::abs (numberOr (valueOf, "X Parameter", 50.0) - 50.0) >= 1.0 ||
        std::abs (numberOr (valueOf, "Y Parameter", 50.0) - 50.0) >= 1.0)
        noteIgnored (standIn, "its X and Y (played as at 50 %)");
}

void bitwigFlangerFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    auto& m = standIn.modulation;

    // Negative feedback holds when Bitwig does not tell.
    const bool negative = textIs (textOf, "Negative Feedback", "On", "on");
    const auto delay = double (float (limited (numberOr (valueOf, "Delay Time", 0.73), 0.05, 50.0)));
    const auto amount = double (float (limited (numberOr (valueOf, "LFO Amount", 18.5), 0.0, 100.0)));
    // Already a fraction, unlike the percentages the other steps read, so there is no division by
    // 100.
    const auto mix = limited (numberOr (valueOf, "Mix", 0.5), 0.0, 1.0);

    const auto swing = amount / 100.0 * delay;
    // A large LFO Amount can swing further than the centre allows, so the centre is raised to the
    // swing: 100 % of 0.73 ms centres at 0.73 instead of 0.55.
    const auto centre = std::max (delay - 0.18, swing);
    const auto span = std::min (swing / 0.492, 50.0);

    startModel (m, 1, flangerModel);
    modulationMeasuredModel (m) = true;
    modulationFirstLfoDepth (m) = float (span);
    // Half the span is slightly more than the swing (1 / 0.984 of it), so the base can still come
    // out below zero and is held at 0. With the fallbacks the span is 0.274 ms and the base 0.413.
    modulationBaseDelay (m) = float (std::max (centre - span / 2.0, 0.0));
    m.rate = float (rateOr (valueOf, "LFO Rate", 0.44));
    modulationSidePhase (m) = 0.0f;
    // The sign is turned before the limits, which keep the loop's gain below 1 either way: 82.2
    // with negative feedback becomes -0.822.
    m.feedback = float (limited (numberOr (valueOf, "Feedback", 82.2) * (negative ? -1.0 : 1.0) / 100.0, -0.99, 0.99));
    setModulationFlangerExtraValue (m, 0.0f);
    modulationFlangerExtraFlag (m) = false;
    modulationDryLevel (m) = float (classicCurve (1.0 - mix));
    modulationWetLevel (m) = float (classicCurve (mix));
    m.mix = 1.0f;

    noteSwingPast50 (standIn, centre + swing);
    noteWaveform (standIn, textOf);
    // An untold width counts as 66, so the width goes unnoted only when it is told as about 100
    // and Wide is not on.
    if (std::abs (numberOr (valueOf, "Stereo Width", 66.0) - 100.0) >= 1.0 || textIs (textOf, "Wide", "Off", "on"))
        noteIgnored (standIn, "its width");
}

void bitwigFlangerPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    auto& m = standIn.modulation;

    const auto depth = limited (numberOr (valueOf, "Modulation Depth", 50.0), 0.0, 100.0) / 100.0;
    const auto t = limited (numberOr (valueOf, "Mix", 50.0) / 100.0, 0.0, 1.0);

    startModel (m, 1, flangerModel);
    modulationMeasuredModel (m) = true;
    modulationTriangle (m) = true;
    m.rate = float (rateOr (valueOf, "LFO Speed", 0.5));
    // Half a turn between the sides when on, which is also assumed when Bitwig does not tell.
    modulationSidePhase (m) = textIs (textOf, "Stereo-ize Modulation", "On", "on") ? 0.5f : 0.0f;

    // Its line round 5.84 ms, swung 3.68 ms x depth^2 each way.
    const auto span = std::min (depth * depth * 3.68 / 0.492, 50.0);
    // Depth 50 % gives 0.25 x 3.68 / 0.492 = 1.87 ms of span, from 4.908 ms up. The depth is
    // squared, so 100 % gives four times the span, 7.48 ms.
    modulationFirstLfoDepth (m) = float (span);
    modulationBaseDelay (m) = float (std::max (5.843 - span / 2.0, 0.05));
    m.feedback = float (limited (numberOr (valueOf, "Feedback", 50.0) / 100.0, 0.0, 0.99));

    modulationWetHighCut (m) = 5600.0f;
    setModulationLowPassQ (m, 0.93f);
    setModulationFlangerValue (m, 40.0f);
    setModulationOutputHighPass (m, 42.0f);
    setModulationFlangerExtraValue (m, 0.0f);
    modulationFlangerExtraFlag (m) = false;

    modulationDryLevel (m) = float (1.0 - t * t);
    modulationWetLevel (m) = float ((1.0 - (1.0 - t) * (1.0 - t)) * 1.03);
    m.mix = 1.0f;

    if (!textIs (textOf, "Character", "TFX", "TFX"))
        noteIgnored (standIn, "its character (played as TFX, the one measured)");
    if (std::abs (numberOr (valueOf, "Color", 50.0) - 50.0) >= 1.0 ||
        std::abs (numberOr (valueOf, "Mod Control", 50.0) - 50.0) >= 1.0)
        noteIgnored (standIn, "its Color and Mod Control (played as at 50 %)");
    // Untold switches count as off, so only one told as on is noted.
    if (textIs (textOf, "Added Dirt", "Off", "on") || textIs (textOf, "Alternate Character", "Off", "on"))
        noteIgnored (standIn, "its dirt and alternate character");
    if (textIs (textOf, "Manual Override", "Off", "on"))
        noteIgnored (standIn, "its manual override");
}

void bitwigPhaserFromDaw (LiveDeviceStandIn& standIn, const DawTextOf&, const DawValueOf& valueOf)
{
    standIn.ignored.clear();
    auto& m = standIn.modulation;

    const auto u = limited (numberOr (valueOf, "Mix", 100.0) / 100.0, 0.0, 1.0);
    const auto v = limited (numberOr (valueOf, "Feedback", 87.9) / 100.0, -0.99, 0.99);

    startModel (m, 2, phaserModel);
    // The phaser model plays only with the measured-model flag; without it every setting below
    // but the feedback would go unheard.
    modulationMeasuredModel (m) = true;
    modulationSweepCentre (m) = float (limited (numberOr (valueOf, "Filter Frequency", 1260.0), 20.0, 20000.0));
    // The sweep's width is fixed, not read from the device. The rate below follows the tempo
    // instead of a parameter: 120 / 60 x 0.125 = 0.25 Hz at 120 BPM, one sweep in 4 s.
    modulationSweepRange (m) = 1.75f;
    // One sweep every two bars of 4/4.
    m.rate = float (limited (bitwigTempo (standIn, valueOf) / 60.0 * 0.125, 0.01, 40.0));
    // Rounded and limited in double, so no told count is cast to an int out of range.
    m.stages = int (limited (roundHalfAwayFromZero (numberOr (valueOf, "Pole Count", 16.0)), 1.0, 32.0));
    m.feedback = float (v);
    setModulationCrossover (m, float (limited (numberOr (valueOf, "Low Cut Frequency", 294.0), 0.0, 20000.0)));
    modulationDryLevel (m) = float (1.0 - u / 2.0);
    // The wet falls as the feedback grows, by its size and not its sign: 87.9 % at full Mix gives
    // sqrt (0.121) / 2 = 0.174. Since v stays within 0.99 either way, the root is never taken of a
    // negative number.
    modulationWetLevel (m) = float (std::sqrt (1.0 - std::abs (v)) * u / 2.0);
    m.mix = 1.0f;

    noteIgnored (standIn, "its modulator as it comes (where its sweep stands not followed)");
    if (std::abs (numberOr (valueOf, "Left Filter Freq Offset", 0.0)) >= 0.05 ||
        std::abs (numberOr (valueOf, "Right Filter Freq Offset", 0.0)) >= 0.05)
        noteIgnored (standIn, "its sides' offsets");
}

void bitwigPhaserPlusFromDaw (LiveDeviceStandIn& standIn, const DawTextOf& textOf, const DawValueOf& valueOf)
{
    // Readings against Feedback or Mix as fractions, for onPoints. The first and last points stand
    // at 0 and 1, the limits of d and b, so the whole knob is covered.
    static constexpr std::pair<double, double> feedbackPoints[] = {{0, 0.0728}, {0.5, 0.3048}, {1, 0.5993}};
    static constexpr std::pair<double, double> dryPoints[] = {{0, 1}, {0.301, 0.8374}, {0.5, 0.7282}, {1, 0.3551}};
    static constexpr std::pair<double, double> wetPoints[] = {{0, 0}, {0.301, 0.2903}, {0.5, 0.4124}, {1, 0.6049}};
    static constexpr std::pair<double, double> feedbackWetPoints[] = {{0, 0.169}, {0.5, 0.4124}, {1, 0.681}};

    standIn.ignored.clear();
    auto& m = standIn.modulation;

    const auto b = limited (numberOr (valueOf, "Mix", 50.0) / 100.0, 0.0, 1.0);
    const auto d = limited (numberOr (valueOf, "Feedback", 50.0) / 100.0, 0.0, 1.0);
    // 1 at Modulation Depth 50 %, the setting the figures below are based on, and 2 at 100 %.
    const auto f = limited (numberOr (valueOf, "Modulation Depth", 50.0), 0.0, 100.0) / 50.0;
    const auto h = limited (numberOr (valueOf, "Center Frequency", 35.0), 0.0, 100.0);

    startModel (m, 2, phaserModel);
    modulationMeasuredModel (m) = true; // as the Phaser row, so its model plays
    m.stages = 4;
    setModulationCrossover (m, 0.0f);
    modulationFeedbackInSample (m) = true;

    // 1308 Hz at Center Frequency 35 %, 4.2 octaves over the knob, swept round half an octave under.
    modulationSweepCentre (m) =
        float (limited (1308.0 * std::pow (2.0, (h - 35.0) * 4.2 / 100.0 - f * 0.5), 20.0, 20000.0));
    // Centre and width both depend on f: at the fallbacks the sweep stands round 1308 x 2^-0.5 =
    // 925 Hz and goes 1.15 octaves each way; at depth 0 it rests at 1308 Hz.
    modulationSweepRange (m) = float (f * 1.15);
    m.rate = float (rateOr (valueOf, "LFO Speed", 3.16));
    m.feedback = float (onPoints (d, feedbackPoints));

    setModulationAllPassHighPass (m, 72.0f);
    // Climbs with Mix up to 30.1 % and holds 19.7 Hz from there. At Mix 0 both output filters are
    // written as 0, with the dry at 1 and the wet at 0.
    setModulationOutputHighPass (m, float (std::min (b / 0.301, 1.0) * 19.7));
    setModulationOutputLowPass (m, b > 0.0 ? 18800.0f : 0.0f);
    modulationDryLevel (m) = float (onPoints (b, dryPoints));
    // Both tables hold 0.4124 at their middle point, so the division counts that shared reading
    // once: Mix and Feedback at 50 % give 0.4124, and Feedback 100 % at the same Mix gives 0.681.
    modulationWetLevel (m) = float (onPoints (b, wetPoints) * onPoints (d, feedbackWetPoints) / 0.4124);
    m.mix = 1.0f;

    if (!textIs (textOf, "Character", "EHx", "EHx"))
        noteIgnored (standIn, "its character (played as EHx, the one measured)");
    if (!textIs (textOf, "Modulation Curve", "Phaser", "phaser"))
        noteIgnored (standIn, "its modulation curve");
}

} // namespace quorlin::tolven
