/*
 * Sets up the own modulation and tremolo blocks from the reported values of six plug-ins, and
 * registers a row for each. A step clears the ignored list, replaces its block with a fresh one,
 * converts the values with their defaults, and finally notes what is not played. The fresh block
 * matters because the steps write different sets of hidden settings into the same kind of block.
 * addLogicModulation ties each step to its plug-in's name and to the parameter names it asks for.
 * Depths and delays are in milliseconds, rates in Hz, and phases mostly as shares of a turn.
 */
#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/SharedTexts.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"

#include <algorithm>
#include <cmath>

// Logic Pro's modulation plug-ins: five on the own Modulation effect, each with its own engine
// and hidden settings, and Tremolo on the own Tremolo/Auto-pan.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // Keeps a rate above zero and at most 40 Hz, so an LFO never stands still.
    double rateOf (double hz)
    {
        return limited (hz, 0.01, 40);
    }

    // Held just inside 1 in both directions, so that repeats die away: 100 % becomes 0.99 and -100
    // % becomes -0.99.
    float feedbackOf (double share)
    {
        return float (limited (share, -double (0.99f), double (0.99f)));
    }

    // A percentage as reported, limited to 0..100; the fallback when not reported or not finite.
    double percent (const DawValueOf& valueOf, const char* name, double fallback)
    {
        const auto value = valueOf (name);
        return value && std::isfinite (*value) ? limited (*value, 0, 100) : fallback;
    }

    // The dry and the wet played at their own levels, the mix fully on.
    void setDryWet (ModulationBlock& m, double wet)
    {
        // The two levels add up to 1: a wet of 0.3 leaves the dry at 0.7. Mix has to be 1 here, or
        // the balance would be applied a second time.
        modulationDryLevel (m) = float (1 - wet);
        modulationWetLevel (m) = float (wet);
        m.mix = 1.0f;
    }

    // A switch that is not reported counts as off.
    bool on (const DawValueOf& valueOf, const char* name)
    {
        return switchOr (valueOf, name, false);
    }

    // Two LFOs sweep a group of voices around one base delay. The depths share a fixed budget, so
    // the order matters: the first LFO takes its part and the second gets what remains.
    void logicEnsembleFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        m.mode = 0;
        modulationEngine (m) = 11;
        m.rate = float (rateOf (numberOr (valueOf, "Rate LFO 1", 0.9)));
        modulationSecondLfoRate (m) = float (rateOf (numberOr (valueOf, "Rate LFO 2", 3.8)));
        m.amount = float (limited (numberOr (valueOf, "Intensity LFO 1", 16) / 100, 0, 1));
        m.mix = float (limited (numberOr (valueOf, "Mix", 30) / 100, 0, 1));
        // Always from 1 to 8, which also keeps the square root used for the wet level away from
        // zero.
        const int voices = roundedSetting (numberOr (valueOf, "Voices", 3), 1, 8, 3);
        m.voices = voices;

        // The two LFOs' depths never add up to more than 1.0197 ms.
        modulationBaseDelay (m) = 1.133f;
        // 16 % gives 0.68 ms. From about 24 % up the first LFO uses the whole 1.0197 ms and the
        // second has none left. The base of 1.133 ms exceeds that budget by 0.113 ms, so the swept
        // delay stays above zero.
        const double first = limited (percent (valueOf, "Intensity LFO 1", 16) * 0.0425, 0, 1.0197);
        modulationFirstLfoDepth (m) = float (first);
        modulationSecondLfoDepth (m) =
            float (limited (percent (valueOf, "Intensity LFO 2", 8) * 0.01625, 0, std::max (1.0197 - first, 0.0)));
        modulationFirstLfoStart (m) = 0.587f;
        setModulationSecondLfoStart (m, 0.712f);
        modulationWetHighCut (m) = 11000.0f;
        const double volume = limited (numberOr (valueOf, "Effect Volume", 0.2), -24, 24);
        // Divided by the root of the voice count, as voices that are out of step add up by power.
        // The defaults give 1.023 / 1.732 = 0.591.
        modulationWetLevel (m) = float (std::pow (10.0, volume / 20) / std::sqrt (double (voices)));
        // Runs from 1 at a Spread of 0 % to 2 at 100 %.
        m.spread = float (1 + percent (valueOf, "Spread", 100) / 100);

        if (numberOr (valueOf, "Random Intensity", 0) >= 0.5)
            noteIgnored (s, "its random modulation");
        // Measured from -30, the one value that matches how the voices are spread, and also the
        // fallback, so a missing Phase adds no note.
        if (std::abs (numberOr (valueOf, "Phase", -30) + 30) >= 0.5)
            noteIgnored (s, "its Phase (HALVERIN spreads its voices as at -30 %)");
    }

    // One tap a side, swept by a triangle that starts from a fixed shortest delay and reaches
    // further up with Intensity.
    void logicFlangerFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        m.mode = 1;
        modulationEngine (m) = 7;
        modulationMeasuredModel (m) = true; // its fitted model plays, not the plain engine
        m.rate = float (rateOf (numberOr (valueOf, "Rate", 0.133)));
        m.amount = float (limited (numberOr (valueOf, "Intensity", 50) / 100, 0, 1));
        m.feedback = feedbackOf (numberOr (valueOf, "Feedback", 67) / 100);
        const double intensity = percent (valueOf, "Intensity", 50);
        // The triangle uses 0.984 of the stated depth, hence the division. Intensity 50 gives
        // 11.565, of which 11.38 ms is really swept.
        modulationFirstLfoDepth (m) = float (limited (intensity * 0.2276 / 0.984, 0, 50));
        // The sweep starts 0.008 of the depth above the base, so that much is taken off to keep
        // the shortest delay at 0.47 ms: at Intensity 50 the base is 0.377. It needs the depth, so
        // it has to come after it.
        modulationBaseDelay (m) = float (limited (0.47 - double (modulationFirstLfoDepth (m)) * 0.008, 0, 50));
        modulationTriangle (m) = true;
        modulationWetHighCut (m) = 14000.0f;
        modulationFirstLfoStart (m) = 0.2555f;
        // Half a turn between the sides: one is at its longest delay while the other is at its
        // shortest.
        modulationSidePhase (m) = 0.5f;
        setDryWet (m, limited (numberOr (valueOf, "Mix", 50) / 100, 0, 1));
        // True as soon as one of these four values is off its default, since the model was
        // measured only there.
        s.unmeasured =
            !atMeasuredDefaults (valueOf, {{"Mix", 50}, {"Intensity", 50}, {"Rate", 0.133333}, {"Feedback", 67}});
        // The rate in Hz plays all the same; the note tells that the sync itself is left out.
        if (on (valueOf, "Rate Sync"))
            noteIgnored (s, "a synced rate");
    }

    // Turns the two ends of the sweep into a centre and a reach in octaves, and mixes two LFOs
    // over it.
    void logicPhaserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        m.mode = 2;
        modulationEngine (m) = 10;
        modulationMeasuredModel (m) = true; // its fitted model plays, not the plain engine
        const double floorHz = limited (numberOr (valueOf, "Sweep Floor", 550), 20, 20000);
        // The ceiling may not fall below the floor. Since the floor is already at most 20000, the
        // bounds given to std::clamp are in order, which it requires.
        const double ceilingHz = std::clamp (numberOr (valueOf, "Sweep Ceiling", 13200), floorHz, 20000.0);
        // The defaults 550 and 13200 Hz become 280 and 5800 Hz, the ends that are really swept.
        const double low = limited (floorHz * 0.509090909090909, 5, 20000);
        // Bounded by low, because the two factors differ: with floor and ceiling equal, high would
        // come out under low and the logarithm below would be negative. It then gives a range of
        // 0.
        const double high = std::clamp (ceilingHz * 0.4393939393939394, low, 20000.0);
        // The geometric middle, as the range counts in octaves on either side: the root of 280 *
        // 5800 is 1274 Hz, with log2(20.71) / 2 = 2.19 octaves each way.
        modulationSweepCentre (m) = float (limited (std::sqrt (high * low), 20, 20000));
        modulationSweepRange (m) = float (limited (std::log2 (high / low) / 2, 0, 10));
        m.stages = roundedSetting (numberOr (valueOf, "Stages", 12), 1, 32, 12);
        setModulationFirstSweepCurve (m, 1.0f);
        setModulationSecondSweepCurve (m, 2.0f);
        modulationTriangle (m) = true;
        // Degrees to turns: 180 becomes 0.5, and a negative phase keeps its sign.
        modulationSidePhase (m) = float (limited (numberOr (valueOf, "Phase", 180), -360, 360) / 360);
        m.rate = float (rateOf (numberOr (valueOf, "Rate LFO 1", 0.24)));
        modulationSecondLfoRate (m) = float (rateOf (numberOr (valueOf, "Rate LFO 2", 0.48)));
        modulationSecondLfoShare (m) = float (limited (numberOr (valueOf, "LFO Mix", 10) / 100, 0, 1));
        m.feedback = feedbackOf (numberOr (valueOf, "Feedback", 50) / 100);
        const double outputMix = numberOr (valueOf, "Output Mix", 50);
        // A negative mix plays with the same strength as the positive one. The sign is lost here,
        // which is why outputMix is kept for the note further down.
        setDryWet (m, limited (std::abs (outputMix) / 100, 0, 1));

        // The mode arrives as a number, so it is rounded before the comparison and a value such as
        // 0.0001 still counts as mode 0.
        if (roundHalfEven (numberOr (valueOf, "Sweep Mode", 0)) != 0.0)
            noteIgnored (s, "its other sweep modes (HALVERIN sweeps it as Squared)");
        if (on (valueOf, "LFO 2 Sync"))
            noteIgnored (s, "a synced second LFO");
        if (outputMix < 0)
            noteIgnored (s, "its inverted mix");
        if (on (valueOf, "Warmth") || on (valueOf, "FB Filter"))
            noteIgnored (s, "its warmth and feedback filter");
        if (on (valueOf, "LFO 1 Sync"))
            noteIgnored (s, "a synced rate");
    }

    // Uses the same engine and mode as logicPhaserFromDaw, but with a fixed centre and number of
    // stages, so Intensity only changes how far the sweep reaches around 776 Hz.
    void logicMicrophaserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        m.mode = 2;
        modulationEngine (m) = 10;
        modulationMeasuredModel (m) = true; // its fitted model plays, not the plain engine
        m.stages = 8;
        modulationSweepCentre (m) = 776.0f;
        m.rate = float (rateOf (numberOr (valueOf, "LFO Rate", 0.22)));
        m.amount = float (limited (numberOr (valueOf, "Intensity", 41) / 100, 0, 1));
        // 1.4 octaves each way at 41 %: from about 294 Hz to 2 kHz.
        modulationSweepRange (m) = float (percent (valueOf, "Intensity", 41) * 0.03414634146341463);
        modulationFirstLfoStart (m) = 1.0f;
        setModulationFirstSweepCurve (m, 0.2f);
        modulationSidePhase (m) = 0.5f;
        m.feedback = feedbackOf (numberOr (valueOf, "Feedback", 37) / 100);
        // There is no mix to read, so dry and wet are set to half each.
        setDryWet (m, 0.5);
        if (on (valueOf, "LFO Sync"))
            noteIgnored (s, "a synced rate");
    }

    // One tap a side whose place and swing come from two percentages. The swing is limited first,
    // then turned into the engine's depth and base delay.
    void logicModulationDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        const double fc = percent (valueOf, "Flanger/Chorus", 50);
        const double mi = percent (valueOf, "Mod. Intensity", 25);
        // Below the middle it takes the mode logicFlangerFromDaw uses, otherwise the one
        // logicEnsembleFromDaw uses.
        m.mode = numberOr (valueOf, "Flanger/Chorus", 50) < 50 ? 1 : 0;
        modulationEngine (m) = 7;
        modulationMeasuredModel (m) = true; // its fitted model plays, not the plain engine

        // 50 puts the tap at 14.2 ms and 100 at 28.4 ms.
        const double tap = fc * 14.2 / 50;
        // The swing may come no closer to zero delay than 0.05 ms. A tap at 0 has no swing at all;
        // at 25 % with the tap at 14.2 ms the full 2.8 ms fits.
        const double swing = std::min (std::max (tap - 0.05, 0.0), mi * 0.112);
        // Twice the swing for the whole way, divided by 0.984 as in logicFlangerFromDaw: 2.8 gives
        // 5.691. Half of that off the tap puts the base at 11.354, so the sweep runs from 11.4 to
        // 17 ms.
        modulationFirstLfoDepth (m) = float (limited (2 * swing / 0.984, 0, 50));
        modulationBaseDelay (m) = float (limited (tap - double (modulationFirstLfoDepth (m)) * 0.5, 0, 50));

        m.rate = float (rateOf (numberOr (valueOf, "Rate LFO 1 L", 0.5)));
        // Missing or non-finite gives 1 Hz.
        const auto secondRate = valueOf ("Rate LFO 2 L");
        modulationSecondLfoRate (m) = secondRate && std::isfinite (*secondRate) ? float (rateOf (*secondRate)) : 1.0f;
        modulationSecondLfoShare (m) = float (limited (numberOr (valueOf, "LFO Mix", 48) / 100, 0, 1));
        modulationTriangle (m) = true;
        modulationFirstLfoStart (m) = 0.745f;
        modulationSidePhase (m) = float (limited (numberOr (valueOf, "LFO Phase", 180), -360, 360) / 360);
        m.feedback = feedbackOf (numberOr (valueOf, "Feedback", 15) / 100);
        modulationWetHighCut (m) = 14000.0f;
        // The default 50 gives 0.25 and 100 gives 0.5.
        setModulationVolumeModulation (m, float (limited (numberOr (valueOf, "Volume Modulation", 50) * 0.005, 0, 1)));
        setDryWet (m, limited (numberOr (valueOf, "Output Mix", 50) / 100, 0, 1));
        m.amount = float (limited (numberOr (valueOf, "Mod. Intensity", 25) / 100, 0, 1));

        // Both sides fall back to the same numbers, so a device that reports neither side is not
        // taken for one with separate rates.
        const bool ownRightRates =
            std::abs (numberOr (valueOf, "Rate LFO 1 R", 0.5) - numberOr (valueOf, "Rate LFO 1 L", 0.5)) >= 0.005 ||
            std::abs (numberOr (valueOf, "Rate LFO 2 R", 1) - numberOr (valueOf, "Rate LFO 2 L", 1)) >= 0.005;
        if (ownRightRates)
            noteIgnored (s, "its right side's own rates (HALVERIN plays the left's on both)");
        if (on (valueOf, "De-Warble") || on (valueOf, "ConstantMod"))
            noteIgnored (s, "its De-Warble and Constant Mod");
        if (on (valueOf, "D-mode"))
            noteIgnored (s, "its D-mode");
        const auto lowCut = valueOf ("Low Cut");
        const auto highCut = valueOf ("High Cut");
        // A cut counts only when it is reported, finite and away from the end of its range. A
        // filter that is switched on with both cuts fully open is not noted.
        const bool filtering = (lowCut && std::isfinite (*lowCut) && *lowCut > 20.5) ||
                               (highCut && std::isfinite (*highCut) && *highCut < 19.99);
        if (on (valueOf, "Filter On/Off") && filtering)
            noteIgnored (s, "its filter");
    }

    // The sign of Rate tells its meaning: above 0 it is Hz, at 0 or below it is a code for a
    // synced note.
    void logicTremoloFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& t = s.tremolo;
        t = TremoloBlock{};
        t.depth = float (limited (numberOr (valueOf, "Depth", 100) / 100, 0, 1));
        const double rate = numberOr (valueOf, "Rate", -14);
        if (rate > 0)
            t.rate = float (limited (rate, double (0.01f), 40));
        else
        {
            // Logic's synced notes: -14 is a quarter note.
            t.sync = 1.0f;
            const double tempo = numberOr (valueOf, "Project Tempo", 120);
            // A tempo outside 20 to 999 is replaced by 120 and not moved to the nearer limit; a
            // NaN fails both comparisons and ends there too.
            t.tempo = tempo >= 20 && tempo <= 999 ? float (tempo) : 120.0f;
            if (std::abs (rate + 14) > 0.01)
                noteIgnored (s, "its synced rate (it plays quarter notes: the other notes are not known yet)");
        }
        const double smoothing = numberOr (valueOf, "Smoothing", 100);
        // The default 100 gives shape 0. At exactly 25 the shape is 1, and at exactly 75 it is 0.
        t.shape = smoothing < 25 ? 2 : smoothing < 75 ? 1 : 0;
        const double phase = numberOr (valueOf, "Stereophase", 180);
        // The double remainder brings a phase of either sign into 0 up to, but not including, 360:
        // -90 becomes 270 and 360 becomes 0.
        t.phase = float (std::fmod (std::fmod (phase, 360.0) + 360.0, 360.0));
        t.mode = 0;

        if (std::abs (numberOr (valueOf, "Symmetry", 50) - 50) >= 0.5)
            noteIgnored (s, "its symmetry");
        if (std::abs (numberOr (valueOf, "Offset", 0)) >= 0.5)
            noteIgnored (s, "its offset");
    }

} // namespace

// Every name a step asks valueOf for has to be in its row's list, spelled the same way. The true
// or false after the kind goes with the step: true is given to the one that sets s.unmeasured.
void addLogicModulation (std::vector<DawDeviceMapping>& rows)
{
    addLogicRow (
        rows, {"Ensemble"}, {OwnEffectKind::modulation}, false,
        logicSettingsProvenance ("Ensemble", 161, 16) +
            "the rates in Hz, Mix as a dry/wet; its voices panned from the left to the right and Spread as how "
            "wide, each voice swept by both LFOs, Intensity LFO 1 and 2 as how far; random modulation left out" +
            logicExportFitNote() +
            "1.13 ms, 0.68 ms each way at Intensity LFO 1 16 %, 0.13 ms at 8 %, the sides twice as wide at Spread "
            "100 %",
        {"Mix", "Effect Volume", "Voices", "Rate LFO 1", "Intensity LFO 1", "Rate LFO 2", "Intensity LFO 2",
         "Random Rate", "Random Intensity", "Phase", "Spread", "Section 1 On/Off", "Section 2 On/Off",
         "Section 3 On/Off"},
        logicEnsembleFromDaw);
    // The only row here marked true, since logicFlangerFromDaw compares its values with the
    // measured defaults.
    addLogicRow (
        rows, {"Flanger"}, {OwnEffectKind::modulation}, true,
        logicSettingsProvenance ("Flanger", 146, 19) +
            "Rate in Hz, Feedback from -100 to 100 %, Mix as a dry/wet; one tap a side, a triangle from 0.47 ms up "
            "by 0.228 ms a % of Intensity, the sides half a turn apart" +
            logicDefaultsNote18(),
        {"Mix", "Intensity", "Rate", "Feedback", "Rate Sync"}, logicFlangerFromDaw);
    // Warmth, FB Filter, Sweep Mode and the sync switches are listed so the step can note them,
    // although they change nothing in what plays.
    addLogicRow (
        rows, {"Phaser"}, {OwnEffectKind::modulation}, false,
        logicSettingsProvenance ("Phaser", 152, 27) +
            "Stages as its all-passes, the rates in Hz and LFO Mix as how much of LFO 2, Phase between the sides, "
            "Output Mix as a dry/wet (below 0 inverted); Sweep Mode 0 as Squared" +
            logicExportFitNote() + "the sweep from 0.51 of Sweep Floor to 0.44 of Sweep Ceiling, squared in Hz",
        {"Rate LFO 1", "Rate LFO 2", "LFO Mix", "Feedback", "Sweep Floor", "Sweep Ceiling", "Stages", "Phase",
         "Output Mix", "Warmth", "FB Filter", "LP Cutoff", "HP Cutoff", "LFO 1 Sync", "LFO 2 Sync", "Sweep Mode"},
        logicPhaserFromDaw);
    // A short list, as centre, stages and mix are fixed in the step and only rate, feedback and
    // depth follow the device.
    addLogicRow (
        rows, {"Microphaser"}, {OwnEffectKind::modulation}, false,
        logicSettingsProvenance ("Microphaser", 152, 12) +
            "Phaser's number with 0x22 in the high byte of the second word; LFO Rate in Hz, Intensity as how deep "
            "it sweeps, a dry/wet of half (it has no mix)" +
            logicExportFitNote() + "eight all-passes swept by a sine from 294 Hz to 2 kHz at Intensity 41 %",
        {"LFO Rate", "Feedback", "Intensity", "LFO Sync"}, logicMicrophaserFromDaw);
    // Carries the right side's rates as well: the step reads them just to find out whether they
    // differ from the left's.
    addLogicRow (
        rows, {"Modulation Delay"}, {OwnEffectKind::modulation}, false,
        logicSettingsProvenance ("Modulation Delay", 181, 16) +
            "Flanger/Chorus as where its tap sits (Slow Flanger 0, Big Chorus 97), the rates in Hz and LFO Mix as "
            "how much of LFO 2, LFO Phase between the sides, Mod. Intensity as how far it sweeps, Volume "
            "Modulation on the whole, Output Mix as a dry/wet" +
            logicExportFitNote() +
            "one tap a side at 14.2 ms, 2.8 ms each way, at Flanger/Chorus 50 and Mod. Intensity 25 %",
        {"Output Mix", "Flanger/Chorus", "Mod. Intensity", "Rate LFO 1 L", "Rate LFO 2 L", "LFO Mix", "Feedback",
         "Volume Modulation", "De-Warble", "ConstantMod", "LFO Phase", "Rate LFO 1 R", "Rate LFO 2 R", "Stereo",
         "Filter On/Off", "Low Cut", "High Cut", "D-mode"},
        logicModulationDelayFromDaw);
    // Project Tempo has to be in the list, as the synced notes take their tempo from it; without a
    // reading they play at 120.
    addLogicRow (
        rows, {"Tremolo"}, {OwnEffectKind::tremolo}, false,
        logicSettingsProvenance ("Tremolo", 185, 22) +
            "Rate in Hz above 0, -14 a quarter note at the project's tempo (other synced notes as a quarter note); "
            "Smoothing under 25 % as a square, under 75 % a triangle, else a sine; Stereophase in degrees",
        {"Depth", "Rate", "Symmetry", "Smoothing", "Stereophase", "Offset", "Translate Rate", "Project Tempo"},
        logicTremoloFromDaw);
}

} // namespace quorlin::tolven
