#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "model/records/ReaperJsEffects.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/SharedTexts.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/AppendRow.h"
#include "stockdevices/rows/ReaperHelpers.h"

#include <algorithm>
#include <cmath>

// REAPER's ReaVerbate, ReaDelay, ReaGate and ReaLimit and its stock JS delays, chorus, flanger
// and phaser, played by the own reverb, delay, gate with a utility after it, track limiter and
// modulation, from the rows REAPER's script reports.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    const char* const batchText =
        "checked: REAPER 7.85's own rows (TrackFX_GetParamName, "
        "TrackFX_GetFormattedParamValue, 16 Nov; tools/fixtures/tolven/stock-rows/reaper-batch3/";

    // Past this a gain is infinite, and the shares of two such levels are not numbers.
    constexpr double loudestDb = 600.0;

    double gainOf (const DawValueOf& valueOf, const char* name, double fallback)
    {
        return linearGainOfDb (std::min (numberOr (valueOf, name, fallback), loudestDb));
    }

    bool toldFinite (const DawValueOf& valueOf, const char* name, double& value)
    {
        const auto told = valueOf (name);
        if (!told || !std::isfinite (*told))
            return false;
        value = *told;
        return true;
    }

    void reaVerbateFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        const double size = limited (numberOr (valueOf, "Room size", 50.0), 0.0, 100.0) / 100.0;
        reverbFirstTail (r) = 0;
        const double x = limited (0.108 + 0.882 * size, 0.108, 0.99);
        r.decay = float (limited (-0.082 / std::log10 (x), 0.1, 60.0));
        r.room = float (limited (2.5 * size - 1.5, -1.5, 1.0));
        const double k = limited (numberOr (valueOf, "Dampening", 50.0), 0.0, 100.0) / 100.0;
        r.damping = float (limited (20000.0 * std::pow (0.025, k), 20.0, 20000.0));
        r.predelay = float (limited (numberOr (valueOf, "Delay", 0.0), 0.0, 1000.0));
        const double hipass = numberOr (valueOf, "Hipass", 0.0);
        r.lowcut = float (limited (hipass, 20.0, 2000.0));
        reverbSecondTail (r) = highCutFrequency (numberOr (valueOf, "Lowpass", 20000.0));
        setShareAndLevel (r.mix, reverbOverallLevel (r), gainOf (valueOf, "Wet", -6.0), gainOf (valueOf, "Dry", 0.0),
                          numberOr (valueOf, "Mix", 100.0));
        reverbOverallLevel (r) = float (limited (reverbOverallLevel (r), 0.0, 16.0));

        if (std::abs (numberOr (valueOf, "Width", 1.0) - 1.0) >= 0.01)
            noteIgnored (s, "its width");
        if (hipass > 2000.0)
            noteIgnored (s, "its high-pass above 2 kHz (played at 2 kHz)");
    }

    void reaDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        const double eighths = numberOr (valueOf, "1: Length (musical)", 2.0);
        const double tempo = eighths > 0.0 ? projectTempoOr120 (s, valueOf) : 120.0;
        const double ms = numberOr (valueOf, "1: Length (time)", 0.0);
        const bool enabled = numberOr (valueOf, "1: Enabled", 1.0) >= 0.5;

        delayLineModel (d) = 3;
        delayLeftWetGain (d) = delayRightWetGain (d) = 1.0f;
        d.feedbackQ = 1.0f;
        d.pingpong = false;
        d.left = d.right = float (limited (eighths * 60000.0 / tempo * 0.5 + ms, 1.0, 4000.0));
        if (eighths > 0.0 && std::abs (ms) < 0.000001)
            noteDawTextFor (s, noteDivisionName (eighths * 0.125), {"left", "right"});

        double feedbackDb = 0.0;
        d.feedback = toldFinite (valueOf, "1: Feedback", feedbackDb) && feedbackDb > -500.0
                         ? float (limited (std::pow (10.0, feedbackDb / 20.0), 0.0, 0.99))
                         : 0.0f;
        d.lowcut = lowCutFrequency (numberOr (valueOf, "1: Hipass", 0.0));
        d.highcut = highCutFrequency (numberOr (valueOf, "1: Lowpass", 20000.0));

        const double wet = enabled ? gainOf (valueOf, "Wet", -6.0) * gainOf (valueOf, "1: Volume", 0.0) : 0.0;
        setShareAndLevel (d.mix, delayOverallLevel (d), wet, gainOf (valueOf, "Dry", 0.0),
                          numberOr (valueOf, "Mix", 100.0));

        if (numberOr (valueOf, "1: Resolution", 24.0) < 23.5)
            noteIgnored (s, "its resolution");
        if (std::abs (numberOr (valueOf, "1: Stereo width", 1.0) - 1.0) >= 0.01 ||
            std::abs (numberOr (valueOf, "1: Pan", 0.0)) >= 0.01)
            noteIgnored (s, "its width and pan");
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
        const double D = toldFinite (valueOf, "Dry", dryDb) && dryDb > -500.0 ? std::pow (10.0, std::min (dryDb, loudestDb) / 20.0) : 0.0;
        const double T = D + W;
        g.floor = T > 0.0 && D > 0.0 ? float (20.0 * std::log10 (D / T)) : -200.0f;

        s.utility = UtilityBlock{};
        s.utility.gain = T > 0.0 ? float (limited (20.0 * std::log10 (T), -200.0, 35.0)) : -200.0f;

        if (r >= 0.1)
            noteIgnored (s, "its RMS size (played as an RMS that long, unmeasured)");
        if (numberOr (valueOf, "Pre-open", 0.0) > 0.0)
            noteIgnored (s, lookAheadIgnored());
        double lowpass = 0.0, hipass = 0.0;
        if ((toldFinite (valueOf, "Lowpass", lowpass) && lowpass < 19999.0) ||
            (toldFinite (valueOf, "Hipass", hipass) && hipass > 0.0))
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
        const double wet =
            jsGain (numberOr (valueOf, "Mix In (dB)", 0.0)) * jsGain (numberOr (valueOf, "Output Wet (dB)", -6.0));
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
        if (std::abs (numberOr (valueOf, "Bass Gain (dB)", 0.0)) >= 0.05 ||
            std::abs (numberOr (valueOf, "Treble Gain (dB)", 0.0)) >= 0.05)
            noteIgnored (s, "its tone controls");
    }
    void reaperJsPingPongFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        const double ms = numberOr (valueOf, "Delay (ms) (0=tempo sync)", 0.0);
        const double tempo = ms > 0.0 ? 120.0 : projectTempoOr120 (s, valueOf);
        const double fraction = numberOr (valueOf, "Tempo Sync (fraction of whole note)", 0.25);
        const bool pingpong = numberOr (valueOf, "Ping-Pong Width (%)", 0.0) > 0.5;
        setJsDelay (d, ms > 0.0 ? ms : fraction * 4.0 * 60000.0 / tempo, numberOr (valueOf, "Feedback (dB)", -5.0));
        d.pingpong = pingpong;
        if (!(ms > 0.0))
            noteDawTextFor (s, noteDivisionName (fraction), {"left", "right"});

        const double wet = jsGain (numberOr (valueOf, "Mix In (dB)", 0.0)) * (pingpong ? 1.0 : 0.5) *
                           jsGain (numberOr (valueOf, "Output Wet (dB)", -6.0));
        setShareAndLevel (d.mix, delayOverallLevel (d), wet, jsGain (numberOr (valueOf, "Output Dry (dB)", 0.0)),
                          numberOr (valueOf, "Mix", 100.0));
        double width = 0.0;
        if (pingpong && !(toldFinite (valueOf, "Ping-Pong Width (%)", width) && width >= 99.5))
            noteIgnored (s, "its ping-pong width");
    }

    ModulationBlock& freshJsModulation (LiveDeviceStandIn& s, int mode)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m.mode = mode;
        modulationEngine (m) = 4;
        m.amount = 1.0f;
        return m;
    }

    void reaperJsChorusFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        auto& m = freshJsModulation (s, 0);
        const double k = limited (numberOr (valueOf, "Pitch Fudge Factor", 0.7), 0.0, 1.0);
        const double b = numberOr (valueOf, "Chorus Length (ms)", 15.0) * k;
        modulationBaseDelay (m) = float (limited (b, 0.0, 50.0));
        m.feedback = 0.0f;
        m.rate = float (limited (numberOr (valueOf, "Rate (Hz)", 0.5), 0.01, 40.0));
        setModulationLevels (m, jsGain (numberOr (valueOf, "Wet Mix (dB)", -6.0)),
                             jsGain (numberOr (valueOf, "Dry Mix (dB)", -6.0)), numberOr (valueOf, "Mix", 100.0));
        if (b > 50.0)
            noteIgnored (s, "a sweep over 50 ms (Chorus Length x Pitch Fudge Factor; played at 50 ms)");
        if (numberOr (valueOf, "Number Of Voices", 1.0) >= 1.5)
            noteIgnored (s, "its voices after the first");
    }

    void reaperJsFlangerFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        auto& m = freshJsModulation (s, 1);
        const double length = numberOr (valueOf, "Length (ms)", 6.0);
        modulationBaseDelay (m) = float (limited (length, 0.0, 50.0));
        m.rate = float (limited (numberOr (valueOf, "Rate (Hz)", 0.6), 0.01, 40.0));
        double db = 0.0;
        const double gain =
            toldFinite (valueOf, "Feedback (dB)", db) && db > -120.0 ? std::pow (2.0, std::min (db, 24.0) / 6.0) : 0.0;
        m.feedback = float (limited (gain, 0.0, 0.99));
        setModulationLevels (m, jsGain (numberOr (valueOf, "Wet Mix (dB)", -6.0)),
                             jsGain (numberOr (valueOf, "Dry Mix (dB)", -6.0)), numberOr (valueOf, "Mix", 100.0));
        if (length > 50.0)
            noteIgnored (s, "a length over 50 ms (played at 50 ms)");
        if (gain > 0.99)
            noteIgnored (s, "feedback at or over 0 dB (played at 99 %)");
    }

    void reaperJsPhaserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        auto& m = freshJsModulation (s, 2);
        const double a = std::max (numberOr (valueOf, "Range Min (Hz)", 440.0), 20.0);
        const double b = std::max (numberOr (valueOf, "Range Max (Hz)", 1600.0), 20.0);
        const double lo = std::min (a, b), hi = std::max (a, b);
        modulationSweepLow (m) = float (limited (lo, 20.0, 20000.0));
        modulationSweepHigh (m) = float (limited (hi, 20.0, 20000.0));
        modulationSweepCentre (m) = float (limited (std::sqrt (lo * hi), 20.0, 18000.0));
        const double rate = numberOr (valueOf, "Rate (Hz)", 0.5);
        m.rate = float (limited (rate, 0.01, 40.0));
        m.feedback = float (limited (jsGain (numberOr (valueOf, "Feedback (dB)", -3.0)), 0.0, 0.99));
        modulationWetLevel (m) = float (limited (jsGain (numberOr (valueOf, "Wet Mix (dB)", 0.0)), 0.0, 4.0));
        modulationDryLevel (m) = 1.0f;
        m.mix = float (limited (numberOr (valueOf, "Mix", 100.0) / 100.0, 0.0, 1.0));
        if (rate < 0.01)
            noteIgnored (s, "a rate of 0 Hz (played at 0.01 Hz)");
    }
} // namespace

void setModulationLevels (ModulationBlock& modulation, double wet, double dry, double mixPercent)
{
    modulationWetLevel (modulation) = float (limited (wet, 0.0, 4.0));
    modulationDryLevel (modulation) = float (limited (dry, 0.0, 4.0));
    modulation.mix = float (limited (mixPercent / 100.0, 0.0, 1.0));
}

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
        makeReaperRow (batchText, row, {"ReaVerbate", "VST: ReaVerbate (Cockos)"}, OwnEffectKind::reverb,
                       "ReaVerbate.json",
                       "Room size as a decay of 0.082 s / -log10 (0.108 + 0.882 x size / 100), a Freeverb-style room "
                       "with that feedback (17 Nov, fitted to REAPER's renders: 50 rings 0.31 s), Dampening as "
                       "damping, Wet and Dry as the reverb's share and level");
        addParamPatternsReading (row, {"Wet", "Dry"}, dbFromText);
        addParamPatternsReading (row, {"Room size", "Dampening", "Width"}, plainFromText);
        addParamPatternsReading (row, {"Delay"}, msFromText);
        addParamPatternsReading (row, {"Lowpass", "Hipass"}, hzFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaVerbateFromDaw);
    }
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"ReaDelay", "VST: ReaDelay (Cockos)"}, OwnEffectKind::delay, "ReaDelay.json",
                       "the musical length in eighth notes at the project's tempo (the .rpp's first TEMPO; 120 BPM, "
                       "said so, where none is known: 2.00 as 500 ms), added to the length in ms; Feedback as the "
                       "echoes' gain; the cuts on what goes into the line, RBJ sections of Q 1 (17 Nov, fitted to "
                       "REAPER's render); taps after the first not played");
        addParamPatternsReading (row, {"Wet", "Dry", "1: Feedback", "1: Volume"}, dbFromText);
        addParamPatternsReading (row, {"1: Enabled"}, switchFromText);
        addParamPatternsReading (row, {"1: Length (time)"}, msFromText);
        addParamPatternsReading (row, {"1: Length (musical)", "1: Resolution", "1: Stereo width", "1: Pan"},
                                 plainFromText);
        addParamPatternsReading (row, {"1: Lowpass", "1: Hipass"}, hzFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        addParamPatternsReading (row, {"Project Tempo"}, plainFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaDelayFromDaw);
    }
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
        row.ignoredParams = {"SignIn",         "AudIn",  "Midi Note", "Midi Channel", "Invert Wet", "Multichannel Mode",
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
        makeReaperRow (batchText, row, {"JS: Delay", reaperJsDelayPath}, OwnEffectKind::delay, "JS_Delay.json",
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
        makeReaperRow (batchText, row, {"JS: Delay w/Tone Control", reaperJsDelayTonePath}, OwnEffectKind::delay,
                       "JS_Delay_Tone.json", "Output Mix as the echoes' share; its shelves not followed");
        addParamPatternsReading (row, {"Length (ms)"}, msFromText);
        addParamPatternsReading (row, {"Feedback (dB)", "Bass Gain (dB)", "Treble Gain (dB)"}, dbFromText);
        addParamPatternsReading (row, {"Bass Frequency (Hz)", "Treble Frequency (Hz)"}, hzFromText);
        addParamPatternsReading (row, {"Output Mix"}, plainFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsDelayToneFromDaw);
    }
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"JS: Delay w/Tempo Ping-Pong", reaperJsPingPongPath}, OwnEffectKind::delay,
                       "JS_Delay_Pong.json",
                       "the note at the project's tempo (the .rpp's first TEMPO; 120 BPM, said so, where none is "
                       "known: 0.25 as 500 ms), ping-pong from any width over 0 %");
        addParamPatternsReading (row, {"Delay (ms) (0=tempo sync)"}, msFromText);
        addParamPatternsReading (row, {"Feedback (dB)", "Mix In (dB)", "Output Wet (dB)", "Output Dry (dB)"},
                                 dbFromText);
        addParamPatternsReading (row, {"Ping-Pong Width (%)", "Mix"}, percentFromText);
        addParamPatternsReading (row, {"Tempo Sync (fraction of whole note)", "Project Tempo"}, plainFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsPingPongFromDaw);
    }
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"JS: Chorus", reaperJsChorusPath}, OwnEffectKind::modulation, "JS_Chorus.json",
                       "17 Nov, fitted to REAPER's renders (its own code): one tap at Chorus Length x Pitch Fudge "
                       "Factor x (0.5 - 0.49 sin), the dry at Dry Mix beside it at Wet Mix (2 ^ (dB / 6)), REAPER's "
                       "Wet over both; its voices after the first not played");
        addParamPatternsReading (row, {"Chorus Length (ms)"}, msFromText);
        addParamPatternsReading (row, {"Number Of Voices", "Rate (Hz)", "Pitch Fudge Factor"}, plainFromText);
        addParamPatternsReading (row, {"Wet Mix (dB)", "Dry Mix (dB)"}, dbFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsChorusFromDaw);
    }
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"JS: Flanger", reaperJsFlangerPath}, OwnEffectKind::modulation, "JS_Flanger.json",
                       "17 Nov, fitted to REAPER's renders (its own code): a whole-sample delay swept by a sine from 1 "
                       "sample to Length, what it reads fed back in at Feedback, the dry at Dry Mix beside it at Wet "
                       "Mix (2 ^ (dB / 6)), REAPER's Wet over both");
        addParamPatternsReading (row, {"Length (ms)"}, msFromText);
        addParamPatternsReading (row, {"Feedback (dB)", "Wet Mix (dB)", "Dry Mix (dB)"}, dbFromText);
        addParamPatternsReading (row, {"Rate (Hz)"}, plainFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsFlangerFromDaw);
    }
    {
        DawDeviceMapping row;
        makeReaperRow (batchText, row, {"JS: 4-Tap Phaser", reaperJsPhaserPath}, OwnEffectKind::modulation,
                       "JS_Phaser.json",
                       "17 Nov, fitted to REAPER's renders (its own code): four first-order all-passes swept by a sine "
                       "from Range Min to Range Max (straight in Hz), the last fed back a sample later at Feedback, "
                       "beside the dry at unity at Wet Mix (2 ^ (dB / 6)), REAPER's Wet over both");
        addParamPatternsReading (row, {"Rate (Hz)"}, plainFromText);
        addParamPatternsReading (row, {"Range Min (Hz)", "Range Max (Hz)"}, hzFromText);
        addParamPatternsReading (row, {"Feedback (dB)", "Wet Mix (dB)"}, dbFromText);
        addParamPatternsReading (row, {"Mix"}, percentFromText);
        row.ignoredParams = {"Bypass", "Delta"};
        appendRow (rows, std::move (row), reaperJsPhaserFromDaw);
    }
}

} // namespace quorlin::tolven
