/*
 * Converts the reported values of eight plug-ins into settings of the own limiter, gate, reverb,
 * delay, saturator and modulation blocks, and registers a row for each. A step reads its values
 * with the plug-in's defaults as fallbacks, so a parameter that is not reported acts as if
 * untouched, down to the notes it causes. Steps that have measured defaults also set s.unmeasured,
 * which turns true once a listed value moves away from them. addLogicMore joins names, notes,
 * parameter lists and steps through addPresetRow, which writes the opening of the note.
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

// Logic Pro's limiters, Noise Gate, ChromaVerb, Stereo Delay, Tape Delay, Exciter and Chorus.
// Each step starts from a clear ignored list, so the list holds exactly what the latest values
// give.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // Gain, ceiling and release carry over directly within their limits; the remaining parameters
    // only decide what is noted. With everything at its default the look-ahead, the soft knee and
    // the true peak detection are all noted.
    void logicLimiterFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        // The numbers repeat the fallbacks used below, so missing readings and untouched ones are
        // treated alike. Whoever changes one has to change the other.
        s.unmeasured = !atMeasuredDefaults (valueOf, {{"Gain", 0},
                                                      {"Lookahead", 5},
                                                      {"Softknee", 1},
                                                      {"Release", 250},
                                                      {"Output Level", 0},
                                                      {"True Peak Detection", 1},
                                                      {"Limiter Mode", 1}});
        auto& l = s.limiter;
        l.gain = float (limited (numberOr (valueOf, "Gain", 0), -48, 48));
        l.ceiling = float (limited (numberOr (valueOf, "Output Level", 0), -60, 0));
        l.release = float (limited (numberOr (valueOf, "Release", 250), 1, 5000));
        // The release is the one the device reports, so the automatic one has to be off.
        l.auto_ = false;

        if (numberOr (valueOf, "Lookahead", 5) > 0)
            noteIgnored (s, lookAheadIgnored());
        if (switchOr (valueOf, "Softknee", true))
            noteIgnored (s, "its soft knee");
        if (switchOr (valueOf, "True Peak Detection", true))
            noteIgnored (s, "true peak detection");
        // Mode 1 is the one that plays; the rounding lets a reading that is slightly off still
        // count as 1.
        if (roundHalfEven (numberOr (valueOf, "Limiter Mode", 1)) != 1.0)
            noteIgnored (s, "its limiter mode");
    }

    // Builds the limiter from a fresh block with a fixed rounding and a fixed release of 1 ms, so
    // only gain, ceiling and the DC filters follow the device.
    void logicAdaptiveLimiterFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        s.unmeasured = !atMeasuredDefaults (
            valueOf,
            {{"Gain", 3}, {"Out Ceiling", 0}, {"Lookahead", 50}, {"Remove DC", 1}, {"True Peak Detection", 0}});
        auto& l = s.limiter;
        // Needed because the two high-passes are written only while Remove DC is on: without a
        // fresh block, switching it off would leave them in place.
        l = LimiterBlock{};
        l.gain = float (limited (numberOr (valueOf, "Gain", 3), -48, 48));
        l.ceiling = float (limited (numberOr (valueOf, "Out Ceiling", 0), -60, 0));
        // A sample right at the ceiling is divided by 1.18 and so comes out at 0.847 of it, about
        // 1.4 dB lower; quiet samples are hardly touched.
        limiterRoundingAmount (l) = 0.18f;
        l.release = 1.0f;
        l.auto_ = false;

        // Noted whatever the values are, since the rounding amount above is a constant.
        noteIgnored (s, "how its rounding follows what it played before");
        if (numberOr (valueOf, "Lookahead", 50) > 0)
            noteIgnored (s, lookAheadIgnored());
        if (switchOr (valueOf, "Remove DC", true))
        {
            limiterFirstDcHighPass (l) = 18.0f;
            limiterSecondDcHighPass (l) = 5.0f;
        }
        if (switchOr (valueOf, "True Peak Detection", false))
            noteIgnored (s, "true peak detection");
    }

    // One block serves both modes. Mode decides whether the gate is flipped and which of two
    // parameters sets how far it turns down.
    void logicNoiseGateFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        s.unmeasured = !atMeasuredDefaults (valueOf, {{"Threshold", -50},
                                                      {"Hysteresis", -3},
                                                      {"Reduction", -100},
                                                      {"Attack", 3},
                                                      {"Hold", 40},
                                                      {"Release", 10},
                                                      {"Key HighCut", 20000},
                                                      {"Key LowCut", 20},
                                                      {"Lookahead", 0},
                                                      {"Key Filter Monitor", 0},
                                                      {"Key Filter Mode", 0},
                                                      {"Key Filter On/Off", 0},
                                                      {"Mode", 0},
                                                      {"Ducking", -20}});
        const bool ducking = switchOr (valueOf, "Mode", false);
        auto& g = s.gate;
        g.threshold = float (limited (numberOr (valueOf, "Threshold", -50), -200, 6));
        // Hysteresis is reported as a negative distance below the threshold, while the block wants
        // a positive one: -3 becomes 3, and a positive reading is held at 0.
        g.return_ = float (limited (-numberOr (valueOf, "Hysteresis", -3), 0, 24));
        g.attack = float (limited (numberOr (valueOf, "Attack", 3), 0.5, 150));
        g.hold = float (limited (numberOr (valueOf, "Hold", 40), 0, 1500));
        g.release = float (limited (numberOr (valueOf, "Release", 10), 0.5, 3000));
        g.flip = ducking;
        // Ducking has a depth of its own, -20 by default against -100 for Reduction, so the floor
        // has to be chosen by the mode and not read from one fixed name.
        g.floor =
            levelWithFloor (ducking ? numberOr (valueOf, "Ducking", -20) : numberOr (valueOf, "Reduction", -100), 0);

        // Listening to the key filter counts like switching it on, as neither is played.
        if (switchOr (valueOf, "Key Filter On/Off", false) || switchOr (valueOf, "Key Filter Monitor", false))
            noteIgnored (s, "its key filter");
        if (numberOr (valueOf, "Lookahead", 0) > 0)
            noteIgnored (s, "look-ahead (HALVERIN adds no delay)");
    }

    // Tells whether a band of the output EQ would be heard. The switch counts as on when not
    // reported, but a gain under 0.05 dB changes nothing, so such a band causes no note.
    bool logicOutEqBandActive (const DawValueOf& valueOf, const juce::String& band)
    {
        return switchOr (valueOf, band + " On/Off", true) && std::abs (numberOr (valueOf, band + " Gain", 0)) >= 0.05;
    }

    // Maps time, size, damping, low cut and the two levels onto the reverb block, then goes
    // through the rest to note it. Several notes stand by default, as the device starts with
    // damping and an output EQ the block does not play in full.
    void logicChromaVerbFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        r = ReverbBlock{};
        // The reverb runs at 0.9 of the stated time: 1.1 s becomes 0.99 s.
        r.decay = float (limited (numberOr (valueOf, "Decay Time", 1.1) * 0.9, 0.1, 60));
        r.predelay = float (limited (numberOr (valueOf, "Predelay", 8), 0, 1000));
        r.room = float (limited (numberOr (valueOf, "Size", 60) / 100, 0, 1));
        const double modulationAmount = numberOr (valueOf, "Modulation Amount", 25);
        // The full 100 % gives a depth of 2, the default 25 % gives 0.5.
        reverbWobbleDepth (r) = float (limited (modulationAmount, 0, 100) * 2 / 100);
        reverbWobbleRate (r) = 6.0f;
        // A ratio of 1 means the highs last as long as the rest, so from 0.995 up the damping
        // moves to 20000 Hz, the top of its range. Below that, only the shelf's frequency is used
        // and not how small the ratio is.
        r.damping = numberOr (valueOf, "Damping High Shelf Ratio", 0.88) < 0.995
                        ? float (limited (numberOr (valueOf, "Damping High Shelf Freq", 5500), 20, 20000))
                        : 20000.0f;
        const bool outEq = switchOr (valueOf, "Out EQ On/Off", true);
        // Takes both the EQ's main switch and the cut's own; if either is off the cut rests at 20
        // Hz, its lowest setting.
        r.lowcut = outEq && switchOr (valueOf, "Low Cut On/Off", false)
                       ? float (limited (numberOr (valueOf, "Low Cut Freq", 20), 20, 2000))
                       : 20.0f;
        const double dry = limited (numberOr (valueOf, "Dry", 100) / 100, 0, 1);
        const double wet = limited (numberOr (valueOf, "Wet", 50) / 100, 0, 2);
        // Two separate levels become one balance and one overall level. Dry 1 and wet 0.5 give a
        // mix of 0.333 at a level of 1.5, which multiplies back to 1 and 0.5.
        const double sum = dry + wet;
        // With both levels at zero there is nothing to divide by: the mix becomes 0 and the level
        // of 0 keeps it silent.
        r.mix = sum > 0 ? float (wet / sum) : 0.0f;
        reverbOverallLevel (r) = float (limited (sum, 0, 4));

        // Passes on the time as the device reports it, 1.1, and not the 0.99 stored in the block.
        s.noteDawValue ("decay", numberOr (valueOf, "Decay Time", 1.1), "Decay Time");

        noteIgnored (s, "its room type");
        noteIgnored (s, "its density, distance and early/late mix");
        if (numberOr (valueOf, "Attack", 0) > 0.5)
            noteIgnored (s, "its attack");
        if (std::abs (numberOr (valueOf, "Width", 100) - 100) > 0.5 || switchOr (valueOf, "Mono Maker on/off", false))
            noteIgnored (s, "its width and Mono Maker");
        // Depth is played, speed and shape are not, so the note appears only when there is enough
        // modulation to tell.
        if (modulationAmount > 0.5)
            noteIgnored (s, "its modulation's speed and shape (HALVERIN plays it as a light wobble of its pre-delay)");
        if (switchOr (valueOf, "Freeze", false))
            noteIgnored (s, "freeze");
        if (switchOr (valueOf, "Predelay Sync", false) || switchOr (valueOf, "DecayTime Sync", false))
            noteIgnored (s, "a synced pre-delay or decay");
        // A ratio of 1 leaves a region undamped. The peaks' fallbacks of 0.75 and 0.7 are away
        // from 1, so this note also appears when they are not reported.
        const bool lowsDamped = std::abs (numberOr (valueOf, "Damping Low Shelf Ratio", 1) - 1) > 0.005 ||
                                std::abs (numberOr (valueOf, "Damping Low Peak Ratio", 0.75) - 1) > 0.005 ||
                                std::abs (numberOr (valueOf, "Damping High Peak Ratio", 0.7) - 1) > 0.005;
        if (lowsDamped)
            noteIgnored (s, "its damping in the lows and mids");
        // The low cut is left out of this test because it is played above. The high cut counts as
        // on when not reported, so an EQ that is switched on is normally noted.
        if (outEq && (logicOutEqBandActive (valueOf, "Low Shelf") || logicOutEqBandActive (valueOf, "Low Peak") ||
                      logicOutEqBandActive (valueOf, "High Peak") || logicOutEqBandActive (valueOf, "High Shelf") ||
                      switchOr (valueOf, "High Cut On/Off", true)))
            noteIgnored (s, "its output EQ, but for its low cut");
    }

    // Runs two separate delay lines, the first for the left and the second for the right, each
    // with its own time, feedback, level and cuts. The dry signal has just one level, taken from
    // both Mix values.
    void logicStereoDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        d = DelayBlock{};
        d.left = float (limited (numberOr (valueOf, "Delay Time Left", 120), 1, 4000));
        d.right = float (limited (numberOr (valueOf, "Delay Time Right", 130), 1, 4000));
        // Kept in variables because the Mix values are used several times: as each side's level,
        // in the shared sum and for the note on unequal sides.
        const double fbL = numberOr (valueOf, "Feedback Left", 35), fbR = numberOr (valueOf, "Feedback Right", 35);
        const double mL = numberOr (valueOf, "Mix Left", 30), mR = numberOr (valueOf, "Mix Right", 30);
        const double lcL = numberOr (valueOf, "Low Cut Left", 20), lcR = numberOr (valueOf, "Low Cut Right", 20);
        const double hcL = numberOr (valueOf, "High Cut Left", 20000),
                     hcR = numberOr (valueOf, "High Cut Right", 20000);

        delayTwoLines (d) = true;
        // Stops at 0.99, so that even a reported 100 % dies away.
        d.feedback = float (limited (fbL / 100, 0, 0.99));
        delaySecondLineFeedback (d) = float (limited (fbR / 100, 0, 0.99));
        delayLeftWetGain (d) = float (limited (mL / 100, 0, 1));
        delayRightWetGain (d) = float (limited (mR / 100, 0, 1));
        // Halved before the sum, so two huge mixes cannot overflow.
        const double m = mL / 200 + mR / 200;
        // The shared dry goes down as the average mix goes up: 30 and 30, or 20 and 40, both give
        // m = 0.3 and a level of 0.7. The limits keep the level from turning negative when the
        // average passes 100 %.
        delayOverallLevel (d) = float (limited (1 - m, 0, 1));
        d.mix = float (limited (m, 0, 1));
        // Logic's cuts are gentler than the own one-poles at the same frequency.
        d.lowcut = float (limited (lcL, 20, 20000) * 0.52);
        // Scaled after the limit, so the default of 20 Hz ends at 10.4 and lies below the usual
        // lowest value.
        delaySecondLineLowCut (d) = float (limited (lcR, 20, 20000) * 0.52);
        // Limited before and after the factor: 20000 becomes 14500, while a reading of 20 would
        // fall to 14.5 and is brought back to 20.
        d.highcut = float (limited (limited (hcL, 20, 20000) * 0.725, 20, 20000));
        delaySecondLineHighCut (d) = float (limited (limited (hcR, 20, 20000) * 0.725, 20, 20000));
        // Fully left and fully right, so neither line is heard on the other side.
        delayFirstLinePan (d) = -1.0f;
        delaySecondLinePan (d) = 1.0f;
        d.pingpong = false;

        // The delay times are not in this list: a different time alone does not make the result
        // count as unmeasured.
        s.unmeasured = !atMeasuredDefaults (valueOf, {{"Mix Left", 30},
                                                      {"Mix Right", 30},
                                                      {"Feedback Left", 35},
                                                      {"Feedback Right", 35},
                                                      {"Crossfeed L->R", 0},
                                                      {"Crossfeed R->L", 0},
                                                      {"High Cut Left", 20000},
                                                      {"High Cut Right", 20000},
                                                      {"Low Cut Left", 20},
                                                      {"Low Cut Right", 20}});

        // The wet levels do follow each side; only the dry cannot, so half a per cent of
        // difference is let through without a note.
        if (std::abs (mL - mR) > 0.5)
            noteIgnored (s, "its dry on each side (HALVERIN plays one dry, from the two Mix values)");
        if (numberOr (valueOf, "Crossfeed L->R", 0) > 0.5 || numberOr (valueOf, "Crossfeed R->L", 0) > 0.5)
            noteIgnored (s, "its crossfeed");
        // A negative value stands for an inverted phase. The loop ends at the first one, as a
        // single note covers all four paths.
        for (const auto* phase : {"FB Phase Left", "FB Phase Right", "FB Phase L->R", "FB Phase R->L"})
            if (numberOr (valueOf, phase, 1) < 0)
            {
                noteIgnored (s, "its inverted feedback");
                break;
            }
        // Left from input 1 and right from input 2 is the plain case, and also what missing
        // readings give.
        const bool plainRouting = roundHalfEven (numberOr (valueOf, "Input Left", 1)) == 1.0 &&
                                  roundHalfEven (numberOr (valueOf, "Input Right", 2)) == 2.0;
        if (!plainRouting)
            noteIgnored (s, "routing");
    }

    // A single delay time for both sides, taken from a note length or from milliseconds, with wow,
    // flutter and a clip level written into the line's hidden settings.
    void logicTapeDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        d = DelayBlock{};
        delayLineModel (d) = 4;

        // Counts as synced when not reported, so the time then comes from Note, Deviation and the
        // tempo while Delay Time is not looked at.
        const bool synced = switchOr (valueOf, "Sync To Tempo", true);
        const double note = numberOr (valueOf, "Note", 4), deviation = numberOr (valueOf, "Deviation", 0);
        const double time = synced ? noteTimeMs (note, deviation, numberOr (valueOf, "Project Tempo", 120))
                                   : numberOr (valueOf, "Delay Time", 500);
        // Both sides get the same time, within 1 to 4000 ms, so a long note at a slow tempo is cut
        // off at 4 s.
        d.left = d.right = float (limited (time, 1, 4000));
        // Only a synced time has a note name to show, and it is given for both fields because both
        // were set from it.
        if (synced)
            noteDawTextFor (s, noteValueName (note, deviation), {"left", "right"});

        d.feedback = float (limited (numberOr (valueOf, "Feedback", 61) / 100, 0, 0.99));
        // Read without numberOr because the fallback is a finished frequency: a reported value
        // still goes through lowCutFrequency, but 520 must not. The high cut below works the same
        // way with 1500.
        const auto lowCut = valueOf ("Low Cut");
        d.lowcut = lowCut && std::isfinite (*lowCut) ? lowCutFrequency (*lowCut) : 520.0f;
        const auto highCut = valueOf ("High Cut");
        d.highcut = highCut && std::isfinite (*highCut) ? highCutFrequency (*highCut) : 1500.0f;

        const double dry = limited (numberOr (valueOf, "Dry", 90) / 100, 0, 1);
        // The wet is raised by 1.534, so the default 30 % becomes 0.460, and the limit of 2
        // applies after that factor.
        const double wet = limited (numberOr (valueOf, "Wet", 30) / 100 * 1.534, 0, 2);
        // From dB to a plain ratio: -5.4 dB gives 0.537.
        delayClipThreshold (d) =
            float (std::pow (10.0, limited (numberOr (valueOf, "Clip Threshold", -5.4), -60, 6) / 20));
        // Full depth is 12.2, so the default 50 % gives 6.1. Flutter reaches 2.3 at most and gives
        // 0.299 at its default of 13 %.
        delayWowDepth (d) = float (limited (numberOr (valueOf, "LFO Depth", 50), 0, 100) * 12.2 / 100);
        delayWowRate (d) = float (limited (numberOr (valueOf, "LFO Rate", 0.38), 0, 20));
        delayFlutterDepth (d) = float (limited (numberOr (valueOf, "Flutter Intensity", 13), 0, 100) * 2.3 / 100);
        delayFlutterRate (d) = float (limited (numberOr (valueOf, "Flutter Rate", 1.6), 0, 20));

        // The same split as in logicChromaVerbFromDaw: dry 0.9 and wet 0.460 give a mix of 0.338
        // at a level of 1.360. If both are zero the division is skipped.
        const double sum = wet + dry;
        d.mix = sum > 0 ? float (wet / sum) : 0.0f;
        delayOverallLevel (d) = float (sum);
        // The wet level is already in the mix and the overall level, so the gains for each side
        // stay at 1.
        delayLeftWetGain (d) = delayRightWetGain (d) = 1.0f;
        d.pingpong = false;

        noteIgnored (s, "its tape saturation");
        if (switchOr (valueOf, "Freeze", false))
            noteIgnored (s, "freeze");
        if (numberOr (valueOf, "Stereo Spread", 0) > 0.5)
            noteIgnored (s, "spread");
        // Only head mode 0 is played; rounding keeps a slightly inexact zero from being noted.
        if (roundHalfEven (numberOr (valueOf, "Head Mode", 0)) != 0.0)
            noteIgnored (s, "its head mode");
    }

    // Adds filtered harmonics to the untouched signal. The strength h goes into the output level,
    // and the clean part is divided by it, so the clean part keeps its level while the harmonics
    // change.
    void logicExciterFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        s.unmeasured =
            !atMeasuredDefaults (valueOf, {{"Frequency", 2000}, {"Color", 0}, {"Harmonics", 10.6}, {"Dry Signal", 1}});
        auto& sat = s.saturator;
        sat = SaturatorBlock{};
        // 0.74 of added part at Logic's 10.6 %, the rest in step.
        const double h = limited (numberOr (valueOf, "Harmonics", 10.6) * 0.06981132075471698, 0.004, 10);
        sat.drive = 0.0f;
        sat.curve = 0;
        // The default of 2000 Hz puts the emphasis at 1700 Hz.
        saturatorEmphasisFrequency (sat) = float (limited (numberOr (valueOf, "Frequency", 2000) * 0.85, 200, 20000));
        saturatorEmphasisQ (sat) = 0.55f;
        saturatorHarmonicsLowPass (sat) = 11000.0f;
        saturatorHarmonicsLowPassQ (sat) = 0.45f;
        saturatorHarmonicsAllPass (sat) = true;
        const bool colour2 = switchOr (valueOf, "Color", false);
        // The second colour only lowers the curve's ceiling to half; the note at the end tells
        // that it is not the real one.
        saturatorCurveCeiling (sat) = colour2 ? 0.5f : 1.0f;
        // h lies between 0.004 and 10, so the logarithm is always defined and the result runs from
        // -47.96 to 20 dB, inside these limits. The default 0.74 gives -2.62 dB.
        sat.output = float (limited (20.0 * std::log10 (h), -48, 20));
        // Cancels the output level set above: 1 / 0.74 = 1.351, and times 0.74 that is 1 again.
        // This holds only as long as the output is not cut by its limits, so the range of h and
        // those limits belong together.
        saturatorCleanLevel (sat) = switchOr (valueOf, "Dry Signal", true) ? float (1.0 / h) : 0.0f;
        sat.tone = 20000.0f;
        // The balance is already made by the clean level and the output, so the mix stays fully
        // on.
        sat.mix = 1.0f;

        noteIgnored (s, "its even harmonics");
        if (colour2)
            noteIgnored (s, "its Color 2");
    }

    // A single tap around a fixed 2.35 ms without feedback. Unlike the delays above, wet and dry
    // go straight through the block's own mix.
    void logicChorusFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        m.mode = 0;
        modulationEngine (m) = 3;
        modulationBaseDelay (m) = 2.35f;
        m.rate = float (limited (numberOr (valueOf, "Rate", 0.5), 0.01, 40));
        // Scaled so that 49 % gives 0.222; the default 10 % gives 0.045, and even 100 % stays
        // below one half.
        m.amount = float (limited (numberOr (valueOf, "Intensity", 10) * 0.222 / 49, 0, 1));
        m.mix = float (limited (numberOr (valueOf, "Mix", 30) / 100, 0, 1));
        m.feedback = 0.0f;
        if (switchOr (valueOf, "D-mode", false))
            noteIgnored (s, "its D-mode");
    }

    // A row whose note opens with the factory preset it was checked against.
    void addPresetRow (std::vector<DawDeviceMapping>& rows, juce::StringArray names, OwnEffectKind part, bool measured,
                       int preset, const char* rowText, const juce::String& sharedNote,
                       std::initializer_list<const char*> params, ApplyStep step)
    {
        // Made before the next line, which moves names away: names[0] could not be relied on
        // afterwards. The first name is the one the note uses, so the full name has to stand ahead
        // of any short one.
        const auto note = logicPresetProvenance (names[0], preset) + rowText + sharedNote;
        addLogicRow (rows, std::move (names), {part}, measured, note, params, step);
    }
} // namespace

// In these calls the flag after the kind is true for the steps that set s.unmeasured, and those
// also pass a shared note on the defaults; the others pass false and an empty note. Every name a
// step reads has to appear in its list.
void addLogicMore (std::vector<DawDeviceMapping>& rows)
{
    addPresetRow (rows, {"Limiter"}, OwnEffectKind::limiter, true, 199,
                  "; Gain as the gain into it, Output Level as the ceiling", logicDefaultsNote14(),
                  {"Gain", "Lookahead", "Softknee", "Release", "Output Level", "True Peak Detection", "Limiter Mode"},
                  logicLimiterFromDaw);
    // The second name is another one the same device may carry; both lead to one row and one step.
    addPresetRow (rows, {"Adaptive Limiter", "AdLimit"}, OwnEffectKind::limiter, true, 193,
                  "; Gain as the gain into it, Out Ceiling as the ceiling, each sample rounded as x / (1 + 0.18 |x| / "
                  "ceiling) before it, its release 1 ms, Remove DC as two one-pole high-passes (18 and 5 Hz)",
                  logicDefaultsNote18(), {"Gain", "Out Ceiling", "Lookahead", "Remove DC", "True Peak Detection"},
                  logicAdaptiveLimiterFromDaw);
    // Lists Ducking next to Reduction, since the step needs one or the other depending on Mode.
    // The key filter's values are there for the comparison with the defaults and for the note.
    addPresetRow (
        rows, {"Noise Gate"}, OwnEffectKind::gate, true, 179,
        " and one project Logic Pro 11.1.2 saved; Hysteresis as how far under the threshold it shuts, Reduction as "
        "the floor, Mode 1 as Ducking",
        logicDefaultsNote14(),
        {"Threshold", "Hysteresis", "Reduction", "Attack", "Hold", "Release", "Key HighCut", "Key LowCut", "Lookahead",
         "Key Filter Monitor", "Key Filter Mode", "Key Filter On/Off", "Mode", "Ducking"},
        logicNoiseGateFromDaw);
    // The step puts some of these names together from a band and an ending, such as "Low Shelf"
    // and " Gain", so renaming an entry also means checking logicOutEqBandActive.
    addPresetRow (
        rows, {"ChromaVerb"}, OwnEffectKind::reverb, false, 287,
        "; Decay Time in s (0.9 of it plays); Dry and Wet as their own levels; the high shelf of its damping as "
        "where the tail dies sooner; the Output EQ's switches named after their band (Apple names them all Out EQ "
        "On/Off)",
        {},
        {"Dry",
         "Wet",
         "Room Type",
         "Predelay",
         "Predelay Sync",
         "Decay Time",
         "DecayTime Sync",
         "Attack",
         "Size",
         "Density",
         "Distance",
         "Early/Late Mix",
         "Width",
         "Mono Maker on/off",
         "Mono Maker Freq",
         "Freeze",
         "Quality",
         "Modulation Amount",
         "Modulation Speed",
         "Modulation Waveform",
         "Damping Low Shelf Freq",
         "Damping Low Shelf Ratio",
         "Damping Low Peak Freq",
         "Damping Low Peak Ratio",
         "Damping High Peak Freq",
         "Damping High Peak Ratio",
         "Damping High Shelf Freq",
         "Damping High Shelf Ratio",
         "Out EQ On/Off",
         "Low Cut On/Off",
         "Low Cut Freq",
         "Low Cut Order",
         "Low Shelf On/Off",
         "Low Shelf Freq",
         "Low Shelf Gain",
         "Low Peak On/Off",
         "Low Peak Freq",
         "Low Peak Gain",
         "High Peak On/Off",
         "High Peak Freq",
         "High Peak Gain",
         "High Shelf On/Off",
         "High Shelf Freq",
         "High Shelf Gain",
         "High Cut On/Off",
         "High Cut Freq",
         "High Cut Order"},
        logicChromaVerbFromDaw);
    // Every left name has a right twin in the list, as the step fills the two lines separately.
    addPresetRow (
        rows, {"Stereo Delay", "St-Delay"}, OwnEffectKind::delay, true, 148,
        "; Delay Time as the synced time with Beat Sync on (as presets saved at a tempo hold it); each side its own "
        "line, feedback, Mix and cuts (High Cut a one-pole at 0.725 of it, Low Cut at 0.52), the dry from the two "
        "Mix values",
        logicDefaultsNote18(),
        {"Mix Left",       "Mix Right",      "Delay Time Left", "Delay Time Right", "Feedback Left",
         "Feedback Right", "Crossfeed L->R", "Crossfeed R->L",  "Beat Sync",        "Note Left",
         "Deviation Left", "Note Right",     "Deviation Right", "Input Left",       "Input Right",
         "FB Phase Left",  "FB Phase Right", "FB Phase L->R",   "FB Phase R->L",    "High Cut Left",
         "Low Cut Left",   "High Cut Right", "Low Cut Right",   "Stereo Link",      "Routing Preset"},
        logicStereoDelayFromDaw);
    // Contains both Delay Time and the trio of Note, Deviation and Project Tempo, because Sync To
    // Tempo decides which of them gives the time.
    addPresetRow (
        rows, {"Tape Delay"}, OwnEffectKind::delay, false, 147,
        "; with Sync To Tempo on, Note and Deviation at the project's tempo (Delay Time stays what it was at another "
        "tempo); Dry and Wet as their own levels; the cuts as one band-pass every echo goes through",
        {},
        {"Feedback", "High Cut", "Low Cut", "Sync To Tempo", "Note", "Deviation", "Smooth", "Flutter Rate",
         "Flutter Intensity", "LFO Rate", "LFO Depth", "Freeze", "Dry", "Wet", "Clip Threshold", "Delay Time",
         "Stereo Spread", "Head Mode", "Project Tempo"},
        logicTapeDelayFromDaw);
    // The same four parameters the step compares with its defaults; the filters and the curve are
    // constants there.
    addPresetRow (
        rows, {"Exciter"}, OwnEffectKind::saturator, true, 197,
        "; Harmonics as the added part's level (0.74 at 10.6 %, the rest in step), Color 1 and 2 as two ceilings of "
        "the curve, Dry Signal as the clean part",
        logicDefaultsNote14(), {"Frequency", "Color", "Harmonics", "Dry Signal"}, logicExciterFromDaw);
    // Marked false, in line with a step that makes no comparison with measured defaults.
    addPresetRow (rows, {"Chorus"}, OwnEffectKind::modulation, false, 145,
                  "; Intensity as how far its one tap a side sweeps from 2.35 ms, Rate in Hz", {},
                  {"Mix", "Intensity", "Rate", "D-mode"}, logicChorusFromDaw);
}

} // namespace quorlin::tolven
