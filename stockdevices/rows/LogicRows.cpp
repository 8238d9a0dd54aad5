/*
 * Turns the parameter values a Logic project stored for three devices into settings of the own EQ,
 * compressor and de-esser. addLogic appends one DawDeviceMapping per device, which names the
 * parameters and carries the function that applies them. Such a function reads each value by name
 * through valueOf with a fallback for an absent one, converts it and writes it into the
 * LiveDeviceStandIn. Settings with no counterpart are passed to noteIgnored, and the compressor
 * and de-esser also set s.unmeasured when the values leave the measured ground.
 */
#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnCompressor.h"
#include "effects/OwnHiddenSettings.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"

#include <algorithm>
#include <cmath>

// Logic Pro's Channel EQ, Compressor and DeEsser 2, played by the own EQ, compressor and
// de-esser from the values a Logic project stored for them.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // Factor from a stored shelf Q to the own EQ's shelf Q: a stored 1.0 becomes 0.7071.
    constexpr double shelfQScale = 0.70710678;

    // One band's starting state. The name is also the prefix of the band's parameter names, as in
    // "Peak 1 Frequency", so changing it changes which stored values are found.
    struct ChannelEqBand
    {
        const char* name;
        bool on;
        // For shelves and peaks this type is final; for the two cuts it is only the start, since
        // logicChannelEqFromDaw picks their type from the slope.
        int type;
        float hz, q;
    };

    // The Channel EQ's bands as Logic opens it, in the own EQ's band order.
    constexpr ChannelEqBand channelEqBands[] = {
        {"Low Cut", false, 0, 20.0f, 0.71f},
        {"Low Shelf", true, 2, 75.0f, 0.70710677f},
        {"Peak 1", true, 3, 100.0f, 0.6f},
        {"Peak 2", true, 3, 250.0f, 0.3f},
        {"Peak 3", true, 3, 1040.0f, 0.41f},
        {"Peak 4", true, 3, 2500.0f, 0.2f},
        {"High Shelf", true, 5, 7500.0f, 0.70710677f},
        {"High Cut", false, 7, 20000.0f, 0.71f},
    };

    // Puts all eight bands at the table's values with 0 dB gain. logicChannelEqFromDaw falls back
    // on what the bands hold, so these values are what an absent parameter comes to mean.
    void logicChannelEqStart (LiveDeviceStandIn& s)
    {
        for (int i = 0; i < 8; ++i)
        {
            const auto& start = channelEqBands[i];
            setEqBand (s.eq.bands[i], start.on, start.type, start.hz, 0.0, start.q);
        }
    }

    // Overwrites the bands one at a time, reading a band's old values as fallbacks before
    // setEqBand replaces them. Index 0 and 7 are the cuts, 1 and 6 the shelves, so the order of
    // channelEqBands must not change without these tests.
    void logicChannelEqFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        const bool coupling = switchOr (valueOf, "Gain-Q coupling", true);
        for (int i = 0; i < 8; ++i)
        {
            auto& band = s.eq.bands[i];
            const juce::String name (channelEqBands[i].name);
            const bool isCut = i == 0 || i == 7;
            const bool isShelf = i == 1 || i == 6;

            const bool on = numberOr (valueOf, name + " On/Off", band.on ? 1.0 : 0.0) >= 0.5;
            const double hz = numberOr (valueOf, name + " Frequency", band.hz);
            // A shelf's fallback is divided by the scale because the shelf branch multiplies by it
            // again; without that, an absent Q would shrink the band's own Q.
            double q = numberOr (valueOf, name + " Q-Factor", isShelf ? band.q / shelfQScale : band.q);

            if (!isCut)
            {
                // With coupling on, a peak narrows as its gain moves away from 0 dB in either
                // direction: Q 0.6 at +10 or -10 dB becomes 0.6 * 1.064 = 0.638. Shelves skip the
                // coupling and take only the scale.
                const double gain = numberOr (valueOf, name + " Gain", band.gain);
                if (isShelf)
                    q *= shelfQScale;
                else if (coupling)
                    q *= 1.0 + 0.0064 * std::abs (gain);
                setEqBand (band, on, channelEqBands[i].type, hz, gain, q);
                continue;
            }

            // The slope counts orders of 6 dB, so 2 asks cutBandType for 12 dB and 4 for 24 dB.
            // Without a stored slope the low cut takes 2 and the high cut 4.
            const int orders = roundedSetting (numberOr (valueOf, name + " Slope", i == 0 ? 2.0 : 4.0), 1, 8, 1);
            const int type = cutBandType (i == 0, orders * 6);
            // Only the 12 dB cuts have a Q of their own.
            const bool twelveDb = type == 0 || type == 6;
            // Cuts of any other slope get a fixed 0.71, whatever Q was stored.
            setEqBand (band, on, type, hz, 0.0, twelveDb ? q : 0.71);
        }

        // A master gain is reported, not applied; anything under 0.05 dB either way counts as
        // zero.
        if (std::abs (numberOr (valueOf, "Master Gain", 0.0)) >= 0.05)
            noteIgnored (s, "its Master Gain");
    }

    // The Compressor's modelled circuits, by Logic's Circuit Type number.
    struct CircuitFit
    {
        // thresholdOffset is added to the shown threshold, ratioScale scales the part of the ratio
        // above 1, and kneePerUnit is the knee width at Knee 1. autoRelease replaces the release
        // time when Auto Release is on, and autoGainLevel is the reference level for Auto Gain 2.
        int circuit;
        const char* name;
        double thresholdOffset, ratioScale, kneePerUnit, attackScale, autoRelease, autoGainLevel;
        bool measuredAtDefaultPreset;
    };

    // Circuit 0 has no entry because the general formulas serve it. Numbers 3 and 7 have none
    // either, so they keep those formulas and get a note about the tone.
    constexpr CircuitFit logicCircuitFits[] = {
        {1, "Studio VCA", 1.13, 0.387, 31.65, 0.374, 25.35, -9.73, true},
        {2, "Studio FET", -10.36, 1.411, 0.48, 1.019, 5.31, -16.36, true},
        {4, "Vintage VCA", 4.47, 0.717, 20.19, 0.939, 24.06, -9.74, true},
        {5, "Vintage FET", 3.54, 0.779, 21.78, 0.679, 25.0, -10.98, true},
        {6, "Vintage Opto", 7.25, 1.517, 10.58, 1.165, 6.27, -12.43, true},
        {8, "Classic VCA", -1.06, 0.769, 28.44, 0.692, 41.6, -11.3, true},
    };

    // The settings at which the circuit fits count as measured. Circuit Type and Peak/RMS are not
    // in the list, so one preset serves all six circuits.
    const std::vector<MeasuredDefault>& compressorDefaultPreset()
    {
        static const std::vector<MeasuredDefault> preset{{"Compressor Threshold", -20},
                                                         {"Ratio", 2.1},
                                                         {"Attack", 15},
                                                         {"Release", 51},
                                                         {"Gain", 0},
                                                         {"Knee", 0.7},
                                                         {"Auto Gain", 2},
                                                         {"Output Distortion", 0},
                                                         {"Side Chain Detection", 0},
                                                         {"Limiter Threshold", 0},
                                                         {"Limiter", 0},
                                                         {"Auto Release", 1},
                                                         {"Activity", 0},
                                                         {"Mix", 100},
                                                         {"Input Gain", 0},
                                                         {"Output Gain", 0}};
        return preset;
    }

    // Compares exactly, so the caller must round first. Returns nullptr for a number without a
    // fit; otherwise the pointer leads into the constant table and stays valid.
    const CircuitFit* circuitFitOf (double circuit)
    {
        for (const auto& fit : logicCircuitFits)
            if (double (fit.circuit) == circuit)
                return &fit;
        return nullptr;
    }

    // Works in two passes: the general formulas fill every field, then a circuit with a fit
    // overwrites most of them. The second pass hands first-pass values to limitedOr, so the order
    // matters.
    void logicCompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        const double T = numberOr (valueOf, "Compressor Threshold", -20.0);
        const double K = std::clamp (numberOr (valueOf, "Knee", 0.7), 0.0, 1.0);
        const double ratio = numberOr (valueOf, "Ratio", 2.0);
        const bool rms = switchOr (valueOf, "Peak/RMS", false);
        const bool autoRelease = switchOr (valueOf, "Auto Release", false);
        const double input = numberOr (valueOf, "Input Gain", 0.0);
        // Compared in double: a stored 1e300 must not become an int.
        const double autoGain = roundHalfEven (numberOr (valueOf, "Auto Gain", 0.0));
        const double mix = numberOr (valueOf, "Mix", 100.0);
        const double out = numberOr (valueOf, "Output Gain", 0.0);
        const double gain = numberOr (valueOf, "Gain", 0.0);
        const double attackShown = numberOr (valueOf, "Attack", 15.0);
        const double releaseShown = numberOr (valueOf, "Release", 50.0);

        // Any Auto Gain other than 1 or 2 uses T itself as the level, which makes J zero.
        const double autoGainLevel = autoGain == 1.0 ? 0.0 : autoGain == 2.0 ? -12.0 : T;
        // A wider knee softens the ratio: 2.1 at Knee 0.7 gives 1 + 1.1 * 0.685 = 1.75. Raising
        // the ratio to at least 1 keeps R at 1 or more, so the division below is sound.
        const double R = 1.0 + (std::max (ratio, 1.0) - 1.0) * (1.0 - 0.45 * K);
        // The gain reduction at the Auto Gain level, by a hard-knee curve. With T -20, R 1.7535
        // and level -12 it is 0.43 * 8 = 3.44 dB; a level at or below T needs none.
        const double J = autoGainLevel - T > 0.0 ? (1.0 - 1.0 / R) * (autoGainLevel - T) : 0.0;
        const double release = autoRelease ? 1.0 : releaseShown * 0.46;
        const double attack = attackShown * 0.7;

        auto& c = s.compressor;
        // Input gain is folded in: driving the signal 6 dB harder equals a threshold 6 dB lower
        // with 6 dB more makeup. J is moved the same way. For T -20, J 3.44, RMS and no input
        // gain, the threshold becomes -26.78.
        setCompressorFields (c, T - (rms ? 3.34 : 0.0) - J - input, R, attack, release, 20.0 * K,
                             gain + J + input + out, rms, mix / 100.0);
        compressorRmsWindow (c) = rms ? 67.0f : 5.0f;

        const double circuit = roundHalfEven (numberOr (valueOf, "Circuit Type", 0.0));
        // Without a fit, only circuit 0 at RMS counts as measured; the fit branch below replaces
        // this verdict.
        s.unmeasured = !(circuit == 0.0 && rms);

        if (const auto* fit = circuitFitOf (circuit))
        {
            // Starts again from T, so the RMS offset and J of the first pass drop out. Studio VCA
            // at -20 gives -18.87.
            c.threshold = limitedOr (T + fit->thresholdOffset - input, -80.0, 0.0, c.threshold);
            c.ratio = limitedOr (1.0 + (std::max (ratio, 1.0) - 1.0) * fit->ratioScale, 1.0, 30.0, c.ratio);
            // The circuits' knees reach past the page's 18 dB, so they are not limited.
            c.knee = float (K * fit->kneePerUnit);
            c.attack = limitedOr (attackShown * fit->attackScale, 0.01, 1000.0, c.attack);
            // Auto Release takes the circuit's own time here instead of the general 1.0; a manual
            // release keeps the 0.46 factor, so 50 becomes 23.
            c.release = limitedOr (autoRelease ? fit->autoRelease : releaseShown * 0.46, 1.0, 5000.0, c.release);
            c.model = false;
            compressorRmsWindow (c) = 5.0f;
            // Cleared before compressorCurve is asked, so that the first pass's makeup cannot
            // enter the automatic one.
            c.makeup = 0.0f;

            double autoMakeup = 0.0;
            if (autoGain == 2.0 || autoGain == 1.0)
            {
                // Auto Gain 1 refers to a level 12 dB above Auto Gain 2, the same distance as 0
                // and -12 in the general case: for Studio VCA 2.27 and -9.73.
                const double level = fit->autoGainLevel + (autoGain == 1.0 ? 12.0 : 0.0);
                // Gives back what the curve takes at that level, so threshold, ratio and knee must
                // be set by now. If -9.73 came out as -12, the makeup would be 2.27 dB; it never
                // goes below zero.
                autoMakeup = std::max (0.0, level - double (compressorCurve (float (level), c)));
            }
            // Input is added back here because the threshold above was lowered by it.
            c.makeup = limitedOr (gain + autoMakeup + input + out, -36.0, 36.0, c.makeup);
            s.unmeasured = !atMeasuredDefaults (valueOf, compressorDefaultPreset());
        }
        else if (circuit != 0.0)
            noteIgnored (s, "the circuit type's tone");

        if (switchOr (valueOf, "Limiter", false))
            noteIgnored (s, "its limiter");
        if (switchOr (valueOf, "Output Distortion", false))
            noteIgnored (s, "its output distortion");
        if (switchOr (valueOf, "Activity", false))
            noteIgnored (s, "its side-chain filter");

        // Records the values as Logic shows them, not the converted ones: the threshold stays T,
        // and the makeup leaves out J and the input gain.
        s.noteDawValue ("threshold", T, {});
        s.noteDawValue ("ratio", std::max (ratio, 1.0), {});
        s.noteDawValue ("attack", attackShown, {});
        s.noteDawValue ("release", releaseShown, {});
        s.noteDawValue ("makeup", gain + out, {});
    }

    // Limits the stored numbers in double before narrowing them to float. With nothing stored, the
    // fallbacks give split mode, filter mode 1 and the automatic threshold, which is the measured
    // case.
    void logicDeEsser2FromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        auto& d = s.deEsser;
        d.hz = float (std::clamp (numberOr (valueOf, "Detector-Frequency", 7000.0), 1000.0, 16000.0));
        d.threshold = float (std::clamp (numberOr (valueOf, "Threshold", -9.5), -60.0, 0.0));
        d.range = float (std::clamp (numberOr (valueOf, "Max Reduction", 20.0), 0.0, 24.0));
        d.mode = switchOr (valueOf, "Range", false) ? 1 : 0;
        d.listen = switchOr (valueOf, "Filter Solo", false);
        deEsserBandQ (d) = 1.0f;
        deEsserAutoThreshold (d) = numberOr (valueOf, "Threshold Mode", 0.0) < 0.5;

        const double filterMode = roundHalfEven (numberOr (valueOf, "Filter Mode", 1.0));
        // Reads the mode and threshold flag just written to d, so it must come after them.
        s.unmeasured = !(d.mode == 0 && filterMode == 1.0 && deEsserAutoThreshold (d));
        if (filterMode != 1.0)
            noteIgnored (s, "its filter mode");
    }

    // Fills what the three rows share; the caller adds the note, the parameter names and the
    // functions.
    DawDeviceMapping logicRow (const char* name, OwnEffectKind part)
    {
        DawDeviceMapping row;
        row.daw = "Logic Pro";
        row.kind = "LogicPlugin";
        row.names = {name};
        row.parts = {part};
        return row;
    }
} // namespace

// Each block builds its row and moves it into the list, so a row must be complete before
// push_back.
void addLogic (std::vector<DawDeviceMapping>& rows)
{
    {
        auto row = logicRow ("Channel EQ", OwnEffectKind::eq);
        row.fitted = true;
        row.note = "checked: Apple's parameter list (MADSP.framework, Channel EQ.plist) and the float order on Logic's "
                   "factory presets; the slope's places as orders of 6 dB (2 is 12 dB, 4 is 24 dB in projects Logic "
                   "Pro 12.3.1 saved); measured: the shelves' Q, Gain-Q coupling at +3 dB";
        // Built from the same table that logicChannelEqFromDaw reads, so both spell the names
        // alike. Cuts list a Slope where the other bands list a Gain.
        juce::StringArray names;
        for (const auto& band : channelEqBands)
        {
            const juce::String b (band.name);
            const bool isCut = b == "Low Cut" || b == "High Cut";
            names.addArray ({b + " On/Off", b + " Frequency", b + (isCut ? " Slope" : " Gain"), b + " Q-Factor"});
        }
        names.addArray ({"Master Gain", "Gain-Q coupling", "Gain-Q Couple Mode"});
        addParamPatterns (row, names);
        row.apply = logicChannelEqFromDaw;
        // Only this row sets derive, as the EQ's fallbacks come from the bands themselves; the
        // other two carry theirs as constants.
        row.derive = logicChannelEqStart;
        rows.push_back (std::move (row));
    }
    {
        auto row = logicRow ("Compressor", OwnEffectKind::compressor);
        row.fitted = true;
        row.note =
            "checked: Apple's parameter list (MADSP.framework, Compressor.plist) and the float order on Logic's "
            "factory presets; Ratio, Knee and Release as shown, Peak/RMS 1 as RMS, Auto Gain 0 off and 2 -12 dB, "
            "Circuit Type 0 Platinum Digital, Auto Release 1 on (projects Logic Pro 12.3.1 saved); inferred: "
            "Auto Gain 1 as 0 dB; measured: Platinum Digital's curve, knee, level and times at RMS; the other "
            "six circuits (Studio VCA, Studio FET, Classic VCA, Vintage VCA, Vintage FET, Vintage Opto) at the "
            "Default Preset (18 Nov): each hears the peak, with its own threshold, ratio, knee, times and Auto "
            "Gain";
        // These spellings must match the strings used in logicCompressorFromDaw and in the default
        // preset. Side Chain Detection and Limiter Threshold matter only to the preset comparison.
        addParamPatterns (row, {"Compressor Threshold", "Ratio", "Attack", "Release", "Gain", "Knee", "Peak/RMS",
                                "Auto Gain", "Output Distortion", "Circuit Type", "Side Chain Detection",
                                "Limiter Threshold", "Limiter", "Auto Release", "Activity", "Mix", "Input Gain",
                                "Output Gain"});
        row.apply = logicCompressorFromDaw;
        rows.push_back (std::move (row));
    }
    {
        auto row = logicRow ("DeEsser 2", OwnEffectKind::deEsser);
        row.fitted = true;
        row.note = "checked: Apple's parameter list (MADSP.framework, DeEsser 2.plist) and the float order on Logic's "
                   "factory presets; Range 0 Split, Filter Mode 1 Band Stop, Threshold Mode 0 Relative (projects Logic "
                   "Pro 12.3.1 saved); inferred: Range 1 as Wide (the Wide Band preset), Threshold Mode 1 as Absolute; "
                   "measured: Split, Band Stop, Relative";
        // logicDeEsser2FromDaw reads all seven by these exact names.
        addParamPatterns (row, {"Max Reduction", "Threshold", "Detector-Frequency", "Filter Solo", "Range",
                                "Filter Mode", "Threshold Mode"});
        row.apply = logicDeEsser2FromDaw;
        rows.push_back (std::move (row));
    }

    addLogicMore (rows);
    addLogicVocal (rows);
    addLogicModulation (rows);
}

} // namespace quorlin::tolven
