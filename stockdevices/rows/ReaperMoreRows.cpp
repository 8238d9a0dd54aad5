#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/SharedTexts.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/AppendRow.h"
#include "stockdevices/rows/ReaperHelpers.h"

#include <cmath>

// REAPER's ReaGate and ReaLimit and its two plain JS delays, played by the own gate with a
// utility after it, the own track limiter and the own delay, from the rows REAPER's script
// reports.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    const char* const batchText = "checked: REAPER 7.85's own rows (TrackFX_GetParamName, "
                                  "TrackFX_GetFormattedParamValue, 16 Nov; tools/fixtures/tolven/stock-rows/reaper-batch3/";

    double gainOf (const DawValueOf& valueOf, const char* name, double fallback)
    {
        return linearGainOfDb (numberOr (valueOf, name, fallback));
    }

    bool toldFinite (const DawValueOf& valueOf, const char* name, double& value)
    {
        const auto told = valueOf (name);
        if (!told || !std::isfinite (*told))
            return false;
        value = *told;
        return true;
    }

    void reaGateFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& g = s.gate;
        const double v = numberOr (valueOf, "Threshold", -1000.0);
        g.threshold = v <= -200.0 ? -200.0f : float (limited (v - 0.01, -200.0, 6.0));
        g.attack = float (limited (numberOr (valueOf, "Attack", 3.0), 0.5, 150.0));
        g.hold = float (limited (numberOr (valueOf, "Hold", 0.0), 0.0, 1500.0));
        g.release = float (limited (numberOr (valueOf, "Release", 100.0), 0.5, 3000.0));
        g.return_ = float (limited (-numberOr (valueOf, "Hysteresis", 0.0), 0.0, 24.0));

        const double r = numberOr (valueOf, "RMS size", 0.0);
        gateRmsWindow (g) = r < 0.1 ? 0.1f : float (std::min (r, 1000.0));
        gatePeakShare (g) = r < 0.1 ? 1.0f : 0.0f;
        gateDetectorLevelScale (g) = 1.0f;

        // Open, the gate passes Wet and Dry; shut, Dry alone: the utility after it brings the
        // open level to their sum and the floor is the shut level under it.
        const double W = gainOf (valueOf, "Wet", 0.0);
        double dryDb = 0.0;
        const double D = toldFinite (valueOf, "Dry", dryDb) && dryDb > -500.0 ? std::pow (10.0, dryDb / 20.0) : 0.0;
        const double T = D + W;
        g.floor = T > 0.0 && D > 0.0 ? float (20.0 * std::log10 (D / T)) : -200.0f;

        s.utility = UtilityBlock{};
        s.utility.gain = T > 0.0 ? float (limited (20.0 * std::log10 (T), -200.0, 35.0)) : -200.0f;

        if (r >= 0.1)
            noteIgnored (s, "its RMS size (played as an RMS that long, unmeasured)");
        if (numberOr (valueOf, "Pre-open", 0.0) > 0.0)
            noteIgnored (s, lookAheadIgnored());
        double lowpass = 0.0, hipass = 0.0;
        if ((toldFinite (valueOf, "Lowpass", lowpass) && lowpass < 19999.0)
            || (toldFinite (valueOf, "Hipass", hipass) && hipass > 0.0))
            noteIgnored (s, "the filters on what it listens to");
        if (numberOr (valueOf, "Noise level", -1000.0) > -200.0)
            noteIgnored (s, "its noise");
        if (numberOr (valueOf, "Mix", 100.0) < 99.5)
            noteIgnored (s, "its Wet setting");
    }

    void reaLimitFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& l = s.limiter;
        l.ceiling = float (limited (numberOr (valueOf, "Ceiling", 0.0), -60.0, 0.0));
        l.gain = float (limited (double (l.ceiling) - numberOr (valueOf, "Threshold", 0.0), -48.0, 48.0));
        l.release = 30.0f;
        l.auto_ = false;
        limiterRateRelease (l) = true;
        limiterPeakWindow (l) = 5.0f;
        limiterReleaseRate (l) = float (limited (numberOr (valueOf, "Release", 15.0), 0.1, 5000.0));
        if (numberOr (valueOf, "Mix", 100.0) < 99.5)
            noteIgnored (s, "its Wet setting");
    }

    // The two plain JS delays: one line, no cuts, no ping-pong.
    void setJsDelay (DelayBlock& d, double ms, double feedbackDb)
    {
        delayLineModel (d) = 0;
        d.pingpong = false;
        d.left = d.right = float (limited (ms, 1.0, 4000.0));
        d.feedback = float (limited (jsGain (feedbackDb), 0.0, 0.99));
        d.lowcut = d.highcut = 0.0f;
    }

    void reaperJsDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        setJsDelay (d, numberOr (valueOf, "Delay (ms)", 300.0), numberOr (valueOf, "Feedback (dB)", -5.0));
        const double wet = jsGain (numberOr (valueOf, "Mix In (dB)", 0.0)) * jsGain (numberOr (valueOf, "Output Wet (dB)", -6.0));
        const double dry = jsGain (numberOr (valueOf, "Output Dry (dB)", 0.0));
        setShareAndLevel (d.mix, delayOverallLevel (d), wet, dry, numberOr (valueOf, "Mix", 100.0));
    }

    void reaperJsDelayToneFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        const double share = limited (numberOr (valueOf, "Output Mix", 0.5), 0.0, 1.0);
        setJsDelay (d, numberOr (valueOf, "Length (ms)", 300.0), numberOr (valueOf, "Feedback (dB)", -4.0));
        setShareAndLevel (d.mix, delayOverallLevel (d), share, 1.0 - share, numberOr (valueOf, "Mix", 100.0));
        if (std::abs (numberOr (valueOf, "Bass Gain (dB)", 0.0)) >= 0.05
            || std::abs (numberOr (valueOf, "Treble Gain (dB)", 0.0)) >= 0.05)
            noteIgnored (s, "its tone controls");
    }
} // namespace

DawDeviceMapping& makeReaperRow (const juce::String& batch, DawDeviceMapping& row, juce::StringArray names,
                                 OwnEffectKind part, const juce::String& fileName, const juce::String& ownText)
{
    row = DawDeviceMapping{};
    row.daw = "REAPER";
    row.kind = "ReaPlug";
    row.names = std::move (names);
    row.parts = {part};
    row.note = batch + fileName + "); inferred: " + ownText;
    row.nameOfRow = reaperShownName;
    return row;
}

void addReaperMore (std::vector<DawDeviceMapping>& rows)
{
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"ReaGate", "VST: ReaGate (Cockos)"}, OwnEffectKind::gate, "ReaGate.json",
                       "Hysteresis below the threshold as where it closes again; 17 Nov, fitted to REAPER's renders "
                       "(STANDIN_WINDOWS_RESULTS.md, REAPER 17 Nov): it opens on the first sample at its threshold (a "
                       "peak detector; RMS size over 0 as an RMS that long), its attack and release straight ramps, "
                       "its Dry a path of its own beside the gated Wet (open: Wet + Dry; shut: Dry), as HALVERIN's "
                       "Utility after it");
        row.parts = {OwnEffectKind::gate, OwnEffectKind::utility};
        row.ownKind = OwnEffectKind::gate;
        addParamPatternsReading (row, {"Threshold", "Dry", "Wet", "Noise level", "Hysteresis"}, dbFromText);
        addParamPatternsReading (row, {"Attack", "Release", "Pre-open", "Hold", "RMS size"}, msFromText);
        addParamPatternsReading (row, {"Lowpass", "Hipass"}, hzFromText);
        addParamPatternsReading (row, {"Preview Filter", "Send MIDI"}, switchFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"SignIn",       "AudIn",  "Midi Note", "Midi Channel", "Invert Wet", "Multichannel Mode",
                             "Metering Index", "Bypass", "Delta"};
        appendRow (rows, std::move (row), reaGateFromDaw);
    }
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"ReaLimit", "VST: ReaLimit (Cockos)"}, OwnEffectKind::limiter, "ReaLimit.json",
                       "Threshold under the Ceiling as that much more gain into it (17 Nov, REAPER's renders: -6 and "
                       "-1 give +5 dB, not +6); its look-ahead as the gain coming back, in dB, only as far as the last "
                       "5 ms' peaks need; Release as how many dB a second it comes back once nothing is over (fitted "
                       "on REAPER's renders, 17 and 18 Nov)");
        addParamPatternsReading (row, {"Threshold", "Ceiling"}, dbFromText);
        row.params.push_back ({});
        row.params.back().name = "Release";
        row.params.back().readNumber = false;
        row.params.back().fromText = limitReleaseFromText;
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaLimitFromDaw);
    }
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"JS: Delay", "delay/delay"}, OwnEffectKind::delay, "JS_Delay.json",
                       "Feedback as the echoes' gain, Mix In times Output Wet as the echoes' level");
        addParamPatternsReading (row, {"Delay (ms)"}, msFromText);
        addParamPatternsReading (row, {"Feedback (dB)", "Mix In (dB)", "Output Wet (dB)", "Output Dry (dB)"},
                                 dbFromText);
        addParamPatternsReading (row, {"Resample On Length Change"}, switchFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsDelayFromDaw);
    }
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"JS: Delay w/Tone Control", "delay/delay_tone"}, OwnEffectKind::delay,
                       "JS_Delay_Tone.json", "Output Mix as the echoes' share; its shelves not followed");
        addParamPatternsReading (row, {"Length (ms)"}, msFromText);
        addParamPatternsReading (row, {"Feedback (dB)", "Bass Gain (dB)", "Treble Gain (dB)"}, dbFromText);
        addParamPatternsReading (row, {"Bass Frequency (Hz)", "Treble Frequency (Hz)"}, hzFromText);
        addParamPatternsReading (row, {"Output Mix"}, plainFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsDelayToneFromDaw);
    }
}

} // namespace quorlin::tolven
