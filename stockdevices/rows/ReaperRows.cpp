#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "model/records/ReaperJsEffects.h"
#include "stockdevices/EqBandText.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/SharedTexts.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/AppendRow.h"
#include "stockdevices/rows/ReaperHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

// REAPER's ReaEQ, ReaComp and its JS saturation and de-esser, played by the own EQ,
// compressor, saturator and de-esser from the rows REAPER's script reports.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    const juce::String& reaperChecked()
    {
        static const juce::String text ("checked: REAPER 7.85's own rows (TrackFX_GetParamName, "
                                        "TrackFX_GetFormattedParamValue; tools/fixtures/tolven/stock-rows/reaper/");
        return text;
    }

    DawDeviceMapping reaperRow (juce::StringArray names, OwnEffectKind part, bool fitted, const juce::String& note)
    {
        DawDeviceMapping row;
        row.daw = "REAPER";
        row.kind = "ReaPlug";
        row.names = std::move (names);
        row.parts = {part};
        row.fitted = fitted;
        row.note = reaperChecked() + note;
        row.nameOfRow = reaperShownName;
        return row;
    }

    // The digits after a config row's prefix (one to three), or -1.
    int configBand (const juce::String& name, const char* prefix)
    {
        if (!name.startsWithIgnoreCase (prefix))
            return -1;
        const auto rest = name.substring (int (std::strlen (prefix)));
        if (rest.isEmpty() || rest.length() > 3 || !rest.containsOnly ("0123456789"))
            return -1;
        return rest.getIntValue();
    }

    // ReaEQ's type numbers, each as the own band type it plays (-1: the band is off).
    constexpr int reaEqOwnTypes[] = {2, 5, 3, 6, 0, -1, 4, 16, 3, 3, 16};
    constexpr int reaEqTypeCount = int (std::size (reaEqOwnTypes));

    struct ReaEqStart
    {
        int type;
        bool on;
        double bw, hz;
    };

    constexpr ReaEqStart reaEqStarts[] = {
        {0, true, 0.8, 100}, {8, true, 2, 300}, {8, true, 2, 1000}, {1, true, 0.8, 5000}, {4, false, 2, 100},
    };

    const std::vector<MeasuredDefault>& reaEqDefaults()
    {
        static const std::vector<MeasuredDefault> defaults{
            {"Freq 1", 100}, {"Gain 1", 0}, {"BW 1", 0.8},   {"Type 1", 0},      {"On 1", 1},    {"Freq 2", 300},
            {"Gain 2", 0},   {"BW 2", 2},   {"Type 2", 8},   {"On 2", 1},        {"Freq 3", 1000}, {"Gain 3", 0},
            {"BW 3", 2},     {"Type 3", 8}, {"On 3", 1},     {"Freq 4", 5000},   {"Gain 4", 0},  {"BW 4", 0.8},
            {"Type 4", 1},   {"On 4", 1},   {"Freq 5", 100}, {"Gain 5", 0},      {"BW 5", 2},    {"Type 5", 4},
            {"On 5", 0},     {"Global Gain", 0}, {"Mix", 100}};
        return defaults;
    }

    bool reported (const DawValueOf& valueOf, const juce::String& name)
    {
        return valueOf (name).has_value();
    }

    bool reportedFinite (const DawValueOf& valueOf, const juce::String& name)
    {
        const auto value = valueOf (name);
        return value && std::isfinite (*value);
    }

    // ReaEQ's type names, by type number, as its band rows carry them ("Freq-Low Shelf").
    constexpr const char* reaEqTypeNames[] = {"Low Shelf", "High Shelf", "Band (alt 2)", "Low Pass",
                                              "High Pass", "All Pass", "Notch", "Band Pass",
                                              "Band", "Band (alt)", "Parallel Band Pass"};
    static_assert (std::size (reaEqTypeNames) == std::size (reaEqOwnTypes));

    // The type a band's rows told through the names REAPER reported them under; the last wins.
    double typeFromShownNames (const DawTextOf& textOf, const juce::String& band, double fallback)
    {
        double type = fallback;
        for (const auto* kind : {"Freq ", "Gain ", "BW "})
        {
            const auto split = reaEqParamName (textOf (kind + band + "@shown"));
            if (!split.ok)
                continue;
            for (int i = 0; i < reaEqTypeCount; ++i)
                if (split.rest.equalsIgnoreCase (reaEqTypeNames[i]))
                    type = i;
        }
        return type;
    }

    void reaEqFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        // From a fresh block: a later report may leave out a band or tell a type the own EQ
        // lacks, and what an earlier report set there must not outlive it.
        s.ignored.clear();
        s.eq = EqBlock{};
        for (int i = 1; i <= 8; ++i)
        {
            auto& band = s.eq.bands[i - 1];
            const juce::String n (i);
            const bool told = reported (valueOf, "Freq " + n) || reported (valueOf, "Gain " + n)
                              || reported (valueOf, "BW " + n) || reported (valueOf, "Type " + n);
            if (i > 5 && !told)
            {
                band.on = false;
                continue;
            }
            const ReaEqStart start = i <= 5 ? reaEqStarts[i - 1] : ReaEqStart{8, true, 2, 1000};

            double typeNumber = start.type;
            if (reportedFinite (valueOf, "Type " + n))
                typeNumber = roundHalfEven (*valueOf ("Type " + n));
            else
                typeNumber = typeFromShownNames (textOf, n, typeNumber);

            const bool on = numberOr (valueOf, "On " + n, start.on ? 1.0 : 0.0) >= 0.5;
            // Compared in double: a told 1e300 never becomes an int.
            const int ownType = typeNumber >= 0 && typeNumber < reaEqTypeCount ? reaEqOwnTypes[int (typeNumber)] : -1;
            if (on && typeNumber == 5.0)
                noteIgnored (s, "its all-pass bands");
            if (on && typeNumber == 10.0)
                noteIgnored (s, "its parallel band-pass, which plays as a band-pass in a row");

            const double bw = numberOr (valueOf, "BW " + n, start.bw);
            const bool shelf = ownType == 2 || ownType == 5;
            const double q = shelf ? shelfQOfBandwidth (bw) : qFromOctaves (bw);
            const double gain = numberOr (valueOf, "Gain " + n, 0.0);
            const double hz = numberOr (valueOf, "Freq " + n, start.hz);
            setEqBand (band, on && ownType >= 0, ownType >= 0 ? ownType : reaEqOwnTypes[start.type], hz, gain, q);
        }

        for (int n = 9; n <= 64; ++n)
            if (reported (valueOf, "Freq " + juce::String (n)) || reported (valueOf, "Type " + juce::String (n)))
            {
                noteIgnored (s, "its bands after the eighth");
                break;
            }

        s.eq.eqMix = float (limited (numberOr (valueOf, "Mix", 100.0) / 100.0, 0.0, 1.0));
        if (std::abs (numberOr (valueOf, "Global Gain", 0.0)) >= 0.05)
            noteIgnored (s, "its global gain");

        bool upperBands = false;
        for (int n = 6; n <= 64 && !upperBands; ++n)
            upperBands = reported (valueOf, "Freq " + juce::String (n)) || reported (valueOf, "Type " + juce::String (n));
        s.unmeasured = upperBands || !atMeasuredDefaults (valueOf, reaEqDefaults());
    }

    const std::vector<MeasuredDefault>& reaCompDefaults()
    {
        static const std::vector<MeasuredDefault> defaults{
            {"Threshold", 0},    {"Ratio", 4}, {"Attack", 3},   {"Release", 100},          {"Pre-comp", 0},
            {"Lowpass", 20000},  {"Hipass", 0}, {"Wet", 0},     {"RMS size", 5},           {"Knee", 0},
            {"Auto Make Up Gain", 0}, {"Auto Release", 0}, {"Mix", 100}};
        return defaults;
    }

    void reaCompFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        const double thr = numberOr (valueOf, "Threshold", 0.0);
        const double r = numberOr (valueOf, "Ratio", 4.0);
        const double wet = numberOr (valueOf, "Wet", 0.0);
        const double D = linearGainOfDb (numberOr (valueOf, "Dry", -1000.0));
        const double f = limited (numberOr (valueOf, "Mix", 100.0) / 100.0, 0.0, 1.0);

        const auto autoMakeUp = valueOf ("Auto Make Up Gain");
        const bool makeUp = autoMakeUp && std::isfinite (*autoMakeUp) && *autoMakeUp >= 0.5 && thr < 0.0 && r > 1.0;
        const double g = makeUp ? (1.0 - 1.0 / r) * -thr * 0.5 : 0.0;
        const double rmsSize = numberOr (valueOf, "RMS size", 5.0);

        auto& c = s.compressor;
        setCompressorFields (c, thr, r, numberOr (valueOf, "Attack", 3.0), numberOr (valueOf, "Release", 100.0), 0.0,
                             wet + g, rmsSize > 0.0, f);
        // ReaComp's knee reaches past the page's range (45 dB at 24): it is not limited.
        const auto knee = valueOf ("Knee");
        const float w = knee && std::isfinite (*knee) ? float (limited (*knee, 0.0, 24.0)) : 0.0f;
        c.knee = w * (3.375f - w / 16.0f);

        const auto told = valueOf ("RMS size");
        compressorRmsWindow (c) = told && std::isfinite (*told) ? float (limited (*told, 0.0, 100.0)) : 5.0f;
        compressorLevelSmoothing (c) = true;
        compressorMovingRmsWindow (c) = true;
        compressorDryLevel (c) = float (limited (f * D, 0.0, 16.0));

        s.unmeasured = D > 0.0 || !atMeasuredDefaults (valueOf, reaCompDefaults());

        if (numberOr (valueOf, "Pre-comp", 0.0) > 0.0)
            noteIgnored (s, "its look-ahead (Pre-comp)");
        const auto lowpass = valueOf ("Lowpass");
        const auto hipass = valueOf ("Hipass");
        if ((lowpass && std::isfinite (*lowpass) && *lowpass < 19999.0)
            || (hipass && std::isfinite (*hipass) && *hipass > 0.0))
            noteIgnored (s, "the filters on what it listens to");
        if (numberOr (valueOf, "Auto Release", 0.0) >= 0.5)
            noteIgnored (s, "auto release");
        if (rmsSize > 100.0)
            noteIgnored (s, "its RMS size past 100 ms, which plays as 100 ms");
    }

    void reaperJsSaturationFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        s.saturator = SaturatorBlock{};
        auto& sat = s.saturator;
        sat.drive = 0.0f;
        sat.curve = 0;
        sat.output = 0.0f;
        const double a = limited (numberOr (valueOf, "Amount (%)", 0.0) / 100.0, 0.0, 1.0);
        saturatorSineAmount (sat) = float (a);
        sat.mix = a > 0.0 ? float (limited (numberOr (valueOf, "Mix", 100.0) / 100.0, 0.0, 1.0)) : 0.0f;
        s.unmeasured = !atMeasuredDefaults (valueOf, {{"Amount (%)", 0}, {"Mix", 100}});
    }

    double finiteOr (const DawValueOf& valueOf, const char* name, double fallback, double lo, double hi)
    {
        const auto value = valueOf (name);
        return value && std::isfinite (*value) ? limited (*value, lo, hi) : fallback;
    }

    void reaperJsDeEsserFromDaw (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.deEsser;
        deEsserHighPassDetection (d) = textOr (textOf, "Target Type", "Hipass").startsWithIgnoreCase ("hi");

        const double r = finiteOr (valueOf, "Ratio", 4.0, 1.0, 20.0);
        const double f = finiteOr (valueOf, "Frequency (Hz)", 4000.0, 20.0, 20000.0);
        const double bw = finiteOr (valueOf, "Bandwidth (Oct)", 1.5, 0.1, 3.1);

        deEsserJsModel (d) = true;
        d.hz = float (limited (f, 1000.0, 16000.0));
        deEsserLowerEdge (d) = float (f - 0.25 * bw * f);
        deEsserUpperEdge (d) = float (std::min (f + 0.5 * bw * f, 20000.0));

        d.threshold = float (limited (0.5 * numberOr (valueOf, "Threshold (dB)", -25.0), -40.0, 0.0));
        deEsserRatioShare (d) = float ((r - 1.0) / 19.0);
        d.range = 24.0f;
        d.mode = 0;
        d.listen = numberOr (valueOf, "Monitor", 0.0) >= 0.5;
        deEsserMonoDetection (d) = !textOr (textOf, "Processing", "Mono").equalsIgnoreCase ("Stereo");

        const double g = numberOr (valueOf, "Gain (-inf/+24dB)", 0.0);
        deEsserOutputGain (d) = g > -23.995 ? float (std::pow (10.0, limited (g, -24.0, 24.0) / 20.0)) : 0.0f;

        // The effect's three time constants, each as its attack coefficient and release exponent.
        const auto times = textOr (textOf, "Time Constants", "R: 50 ms");
        double attackExponent = -0.002, decay = 0.212;
        if (times.contains ("300"))
            attackExponent = -0.8361291820429999, decay = 0.6261;
        else if (times.contains ("100 ms"))
            attackExponent = -0.388237213049, decay = 0.3719;
        deEsserAttackCoefficient (d) = float (std::pow (10.0, attackExponent));
        deEsserReleaseCoefficient (d) = float (std::pow (10.0, -3.11 - 1.8698 * decay));

        if (numberOr (valueOf, "Mix", 100.0) < 99.5)
            noteIgnored (s, "its Wet setting");
    }
} // namespace

juce::String reaEqShownName (const LiveParamRow& row)
{
    const auto t = row.name.trim();
    if (const int n = configBand (t, "BANDTYPE"); n >= 0)
        return "Type " + juce::String (n + 1);
    if (const int n = configBand (t, "BANDENABLED"); n >= 0)
        return "On " + juce::String (n + 1);
    if (const auto split = reaEqParamName (t); split.ok)
        return split.kind + " " + juce::String (split.band);
    return reaperShownName (row);
}

void setShareAndLevel (float& share, float& level, double wet, double dry, double mixPercent)
{
    const double e = limited (mixPercent / 100.0, 0.0, 1.0);
    const double w = std::max (wet, 0.0) * e;
    const double t = std::max (dry, 0.0) * e + (1.0 - e) + w;
    share = t > 0.0 ? float (w / t) : 0.0f;
    level = t < 0.0 ? 0.0f : float (std::min (t, 16.0));
}

double jsGain (double db)
{
    return db <= -120.0 ? 0.0 : std::pow (2.0, std::min (db, 24.0) / 6.0);
}

double projectTempoOr120 (LiveDeviceStandIn& standIn, const DawValueOf& valueOf)
{
    const auto tempo = valueOf ("Project Tempo");
    if (tempo && std::isfinite (*tempo) && *tempo >= 5.0 && *tempo <= 999.0)
        return *tempo;
    noteIgnored (standIn, "the project's tempo (not saved yet: played at 120 BPM)");
    return 120.0;
}

std::optional<double> limitReleaseFromText (const juce::String& text)
{
    if (text.trim().startsWithIgnoreCase ("inf"))
        return 5000.0;
    return msFromText (text);
}

void addReaper (std::vector<DawDeviceMapping>& rows)
{
    const auto& measured = reaperDefaultsNote();
    {
        auto row = reaperRow ({"ReaEQ", "VST: ReaEQ (Cockos)"}, OwnEffectKind::eq, true,
                              "ReaEQ.json) and its BANDTYPE/BANDENABLED config; fitted (REAPER 7.85's renders, 14 "
                              "Nov): the bandwidth in octaves as RBJ's Q for the bells, cuts, notch and band-passes "
                              "(within 0.03 dB), Low Pass and High Pass as 12 dB cuts, a shelf's Q 1 / sqrt (2 BW^2 + "
                              "0.36) with BW 0.8 at the least (0.3, 0.8, 1.2, 2 and 3 measured)"
                                  + measured);
        row.nameOfRow = reaEqShownName;
        addParamPatternsReading (row, {"Freq #"}, hzFromText);
        addParamPatternsReading (row, {"Gain #", "Global Gain"}, dbFromText);
        addParamPatternsReading (row, {"BW #", "Type #", "On #"}, plainFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaEqFromDaw);
    }
    {
        auto row = reaperRow ({"ReaComp", "VST: ReaComp (Cockos)"}, OwnEffectKind::compressor, true,
                              "ReaComp.json); fitted (REAPER 7.85's renders, 14 Nov): its attack and release on the "
                              "level it hears, auto make-up as half the curve's loss at 0 dBFS, Dry as the input added "
                              "beside it at its own level, RMS size as a window that long from any size over 0 (0, 1, "
                              "2, 5, 20 and 50 ms measured), a knee 3.375 - Knee / 16 times as wide as shown (6, 12 and "
                              "24 dB measured)"
                                  + measured);
        addParamPatternsReading (row, {"Threshold", "Knee", "Dry", "Wet"}, dbFromText);
        addParamPatternsReading (row, {"Ratio"}, ratioFromText);
        addParamPatternsReading (row, {"Attack", "Release", "Pre-comp", "RMS size"}, msFromText);
        addParamPatternsReading (row, {"Lowpass", "Hipass"}, hzFromText);
        addParamPatternsReading (row, {"Auto Make Up Gain", "Auto Release"}, switchFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"resvd", "SignIn", "AudIn", "Filter Preview", "Legacy Attack/Knee Options",
                             "Deprecated Broken Anti-Alias", "Multichannel Mode", "Metering Index", "Bypass", "Delta"};
        appendRow (rows, std::move (row), reaCompFromDaw);
    }
    {
        auto row = reaperRow ({"Saturation", "JS: Saturation", reaperJsSaturationPath}, OwnEffectKind::saturator, true,
                              "JS_Saturation.json); fitted (REAPER 7.85's renders, 14 Nov): its curve sin (k x) / sin "
                              "(k), k Amount times a quarter turn, the input held within full scale (every Amount "
                              "within 0.05 dB)"
                                  + measured);
        addParamPatternsReading (row, {"Amount (%)", "Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsSaturationFromDaw);
    }
    {
        auto row = reaperRow ({"De-esser", "JS: De-esser", reaperJsDeEsserPath, "deesser"}, OwnEffectKind::deEsser,
                              false,
                              "JS_De-esser.json); re-derived from its published source (deesser, 2009) and fitted to "
                              "REAPER 7.85's renders (14 Nov): 12 dB Linkwitz-Riley splits, the band's peak against "
                              "the threshold read as half its dB, the band divided by 1 + (ratio - 1) / 19 for each "
                              "time it is over");
        addTextParamPatterns (row, {"Processing", "Target Type", "Time Constants"});
        addParamPatternsReading (row, {"Monitor"}, switchFromText);
        addParamPatternsReading (row, {"Frequency (Hz)"}, hzFromText);
        addParamPatternsReading (row, {"Bandwidth (Oct)"}, plainFromText);
        addParamPatternsReading (row, {"Threshold (dB)", "Gain (-inf/+24dB)"}, dbFromText);
        addParamPatternsReading (row, {"Ratio"}, ratioFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsDeEsserFromDaw);
    }
}

} // namespace quorlin::tolven
