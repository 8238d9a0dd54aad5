/*
 * Maps seven devices to the own effects, some to a single block and the Channel Strip to four.
 * addStudioProVocal registers a row for each through addVocalRow, which stores the step to run on
 * a song's values. A step empties the list of ignored settings, reads numbers with fallbacks,
 * converts them to the units of the own blocks and notes what it leaves out. The formulas live in
 * the steps and are described again in the row notes, so the two have to be kept in line.
 */
#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/StudioProHelpers.h"

#include <algorithm>
#include <cmath>

// Studio Pro's Channel Strip, Tricomp, Studio Verb, Chorus, Flanger, Phaser and X-Trem, played
// by the own effects from the numbers a Studio Pro song stored for them.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // A missing level reads as 1, which is 0 dB; a stored 0 becomes the -120 dB floor of gainDb.
    double levelDb (const DawValueOf& valueOf, const char* name)
    {
        return gainDb (numberOr (valueOf, name, 1.0));
    }

    void studioProChannelStripFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        static constexpr double attacks[] = {1.0, 10.0, 30.0}, releases[] = {50.0, 150.0, 400.0};
        // One index picks both times, so the two tables have to stay the same length. Without a
        // stored speed it is 2: 30 ms attack and 400 ms release.
        const int sp = roundedSetting (numberOr (valueOf, "speed", 2.0), 0, 2, 2);

        s.filter = FilterBlock{};
        s.filter.type = 1;
        s.filter.slope = false;
        s.filter.hz = float (toldLimitedOr (valueOf, "lcfreq", 20.0, 1000.0, 40.0));
        s.filter.mix = switchOr (valueOf, "lcactive", false) ? 1.0f : 0.0f;

        auto& g = s.gate;
        const double e = studioUnit (valueOf, "expand", 0.0);
        // Runs from just above -80 dB to -40 dB: an e of 0.5 gives -60. At 0.001 and below the
        // expander counts as off and the threshold drops to -200 dB, out of the signal's way.
        g.threshold = e > 0.001 ? float (40.0 * e - 80.0) : -200.0f;
        g.ratio = 2.0f;
        g.floor = -60.0f;
        g.attack = float (attacks[sp]);
        g.hold = 0.0f;
        g.release = float (releases[sp]);

        const double c = studioUnit (valueOf, "compress", 0.25);
        // At c = 0.25 the threshold is -11.7 dB and the ratio 2.5:1. Below c = 0.1 the ratio would
        // fall under 1, so it is held there. The gate takes the attack time whole, the compressor
        // a twentieth of it: 1.5 ms for 30.
        setCompressorFields (s.compressor, -6.7 - 20.0 * c, std::max (10.0 * c, 1.0), 0.05 * attacks[sp], releases[sp],
                             3.0, levelDb (valueOf, "gain"), false, 1.0);

        // Resets the whole array, so that the bands past the three set below hold no earlier
        // settings.
        for (auto& band : s.eq.bands)
            band = EqBand{};
        setEqBand (s.eq.bands[0], true, 2, numberOr (valueOf, "freq1", 80.0), numberOr (valueOf, "gain1", 0.0), 0.7);
        setEqBand (s.eq.bands[1], true, 3, numberOr (valueOf, "freq2", 300.0), numberOr (valueOf, "gain2", 0.0), 0.7);
        setEqBand (s.eq.bands[2], true, 5, numberOr (valueOf, "freq3", 6000.0), numberOr (valueOf, "gain3", 0.0), 0.7);
        s.eqBands = 3;

        if (switchOr (valueOf, "adaptiveq", false))
            noteIgnored (s, "its adaptive Q");
        if (switchOr (valueOf, "autogain", false) || switchOr (valueOf, "autogain2", false))
            noteIgnored (s, "its auto gain");
    }

    void studioProTricompFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        static constexpr double attacks[] = {1.0, 10.0, 30.0};
        // Stored positions 0, 1 and 2 pick 1, 10 and 30 ms; without a stored attack it is the
        // middle one.
        const double attack = attacks[roundedSetting (numberOr (valueOf, "attack", 1.0), 0, 2, 0)];
        const double c = studioUnit (valueOf, "compress", 0.3);
        const double in = levelDb (valueOf, "ingain"), out = levelDb (valueOf, "outgain");
        // Make-up starts at c = 0.29 and reaches about 3.27 dB at c = 1; the max stops it from
        // turning into a cut below that point.
        const double makeup = std::max ((c - 0.29) * 4.6, 0.0);
        // The input gain lowers the threshold and returns in the output gain, as the compressor
        // has no input field. With c = 0.3 and an input of 6 dB the threshold is -1.44 - 5.16 - 6
        // = -12.6 dB, at a ratio of 2.355:1.
        setCompressorFields (s.compressor, -1.44 - 17.2 * c - in, 1.23 + 3.75 * c, attack,
                             1000.0 * numberOr (valueOf, "release", 0.18), numberOr (valueOf, "knee", 3.0),
                             makeup + in + out, false, numberOr (valueOf, "mix", 1.0));
        if (std::abs (numberOr (valueOf, "low", 0.0)) >= 0.005 || std::abs (numberOr (valueOf, "high", 0.0)) >= 0.005)
            noteIgnored (s, "its low and high bands");
        if (numberOr (valueOf, "saturation", 0.0) >= 0.005)
            noteIgnored (s, "its saturation");
        if (switchOr (valueOf, "auto", false))
            noteIgnored (s, "its auto release");
    }

    void studioProStudioVerbFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        // Size in seconds times a decay factor: 3 x 1 is a tail of 3 s, which sets r.decay to 2.7.
        const double tail =
            numberOr (valueOf, "algoreverb/roomsize", 3.0) * numberOr (valueOf, "algoreverb/decayrate", 1.0);
        reverbFirstTail (r) = 0;
        reverbSecondTail (r) = 0.0f;
        r.decay = float (limited (0.9 * tail, 0.1, 60.0));
        r.predelay = float (limited (1000.0 * numberOr (valueOf, "algoreverb/predelaytime", 0.0), 0.0, 1000.0));
        // The sign of the amount is dropped and its size capped at 1. dampingFrequency gives 20000
        // Hz at 0, so the 5000 Hz cap holds until about 0.38; 0.5 gives about 3162 Hz and 1 gives
        // 500.
        r.damping = float (std::min (
            5000.0, dampingFrequency (std::min (std::abs (numberOr (valueOf, "algoreverb/damping", 0.0)), 1.0))));
        r.lowcut = float (toldLimitedOr (valueOf, "algoreverb/prelc", 20.0, 2000.0, 50.0));
        const double m = studioUnit (valueOf, "algoreverb/mixwetdry", 0.4);
        // Wet and dry follow different curves, but the block takes a share and a level, so the
        // pair is split into both. At m = 0.4 wet is 0.64 and dry about 0.81: the mix is about
        // 0.44 and the level about 1.45, and their product is the wet amount again.
        const double wet = 1.6 * m, dry = std::cos (m * juce::MathConstants<double>::halfPi);
        r.mix = wet + dry > 0.0 ? float (wet / (wet + dry)) : 0.0f;
        reverbOverallLevel (r) = float (wet + dry);
        // Notes the tail before the factor of 0.9 and the Mix amount as read, not the converted
        // values put in the block.
        s.noteDawValue ("decay", tail, {});
        s.noteDawValue ("mix", m, {});

        if (std::abs (numberOr (valueOf, "algoreverb/gainmakeup", 0.0)) >= 0.05)
            noteIgnored (s, "its gain");
        if (switchOr (valueOf, "algoreverb/predelaysync", false))
            noteIgnored (s, "its synced pre-delay");
        if (std::abs (numberOr (valueOf, "algoreverb/color", 0.0)) >= 0.005 ||
            (told (valueOf, "algoreverb/modulation") && numberOr (valueOf, "algoreverb/modulation", 0.0) >= 0.005))
            noteIgnored (s, "its colour and modulation");
        if (numberOr (valueOf, "algoreverb/width", 1.0) < 0.99)
            noteIgnored (s, "its width");
    }

    void studioProChorusFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        const double delay = numberOr (valueOf, "delay0", 9.0);
        // The chorus width is a percentage, so 48 becomes 0.48. The flanger's parameter of the
        // same name is read as 0 to 1 already.
        const double w = limited (numberOr (valueOf, "lfowidth", 48.0) / 100.0, 0.0, 1.0);
        m.mode = 0;
        modulationEngine (m) = 3;
        // Sets the low end of the sweep, and the amount its full width as a share of 49 ms. With a
        // delay of 9 ms and w = 0.48 the sweep starts at 4.68 ms and is 8.64 ms wide, ending at
        // 13.32, which is 9 x 1.48. The limit keeps the start at 1 ms or more when w is 1.
        modulationBaseDelay (m) = float (limited ((1.0 - w) * delay, 1.0, 49.0));
        m.amount = float (limited (2.0 * delay * w / 49.0, 0.0, 1.0));
        m.rate = float (toldLimitedOr (valueOf, "lfospeed", 0.01, 40.0, 0.2));
        m.feedback = 0.0f;
        // Full depth gives 0.5, dry and chorus in equal parts.
        m.mix = float (limited (studioUnit (valueOf, "depth", 1.0) * 0.5, 0.0, 1.0));
        if (roundHalfEven (numberOr (valueOf, "mode", 1.0)) == 0.0)
            noteIgnored (s, "its doubler mode");
        if (numberOr (valueOf, "voices", 1.0) >= 1.5)
            noteIgnored (s, "its voices after the first");
    }

    // Gives the LFO rate in Hz for the flanger and phaser. With sync on, the note's length is
    // turned into a rate: 0.75 half notes at tempo 120 last 750 ms, about 1.33 Hz. With it off or
    // missing, the number under freeName is taken as Hz.
    double syncedRate (const DawValueOf& valueOf, double beatsFallback, const char* freeName, double freeFallback)
    {
        const double hz = switchOr (valueOf, "sync", false)
                              ? 1000.0 / studioNoteMs (numberOr (valueOf, "beatsnu", beatsFallback),
                                                       numberOr (valueOf, "Project Tempo", 120.0))
                              : numberOr (valueOf, freeName, freeFallback);
        return limited (hz, 0.01, 40.0);
    }

    void studioProFlangerFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m.mode = 1;
        m.rate = float (syncedRate (valueOf, 0.75, "lfospeed", 0.3));
        m.feedback = float (toldLimitedOr (valueOf, "feedback", -0.99, 0.99, 0.0));
        // The delay in ms comes from the parameter named speed; the free LFO rate was read from
        // lfospeed. In the phaser, speed is the rate.
        const double delay = toldLimitedOr (valueOf, "speed", 0.05, 20.0, 1.5);
        const double a = studioUnit (valueOf, "lfowidth", 1.0), d = studioUnit (valueOf, "depth", 1.0);
        modulationEngine (m) = 7;
        modulationTransportRestart (m) = true;
        m.amount = 1.0f;
        // The depth is the full swing in ms, so half of it is taken off the delay to find the low
        // end. A delay of 1.5 with a = 1 gives a swing of about 2.99 and a base near 0.006 ms. At
        // 20 ms the swing is about 39.8, still under the cap.
        const double depth = std::min (49.0, a * 0.98 * delay / 0.492);
        modulationFirstLfoDepth (m) = float (depth);
        modulationBaseDelay (m) = float (std::max (0.0, delay - depth / 2.0));
        modulationFirstLfoStart (m) = 0.96f;
        modulationSidePhase (m) = 0.29f;
        // The balance is carried by these two levels, 0.5 each at d = 1. That is why m.mix is only
        // 1 or 0: putting d there as well would apply it twice.
        modulationDryLevel (m) = float (1.0 - d / 2.0);
        modulationWetLevel (m) = float (d / 2.0);
        setModulationCrossLevel (m, 0.0f);
        m.mix = d > 0.0 ? 1.0f : 0.0f;
    }

    void studioProPhaserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m.mode = 2;
        const double width = studioUnit (valueOf, "lfoWidth", 0.75);
        m.amount = float (width);
        const double stages = numberOr (valueOf, "stages", 4.0);
        // Two stages make one notch, so 4 stages give 2. The half is rounded to even: 5 stages
        // give 2.5 and so 2 notches, while m.stages stays 5.
        m.notches = int (limited (roundHalfEven (stages / 2.0), 1.0, 6.0));
        m.rate = float (syncedRate (valueOf, 1.0, "speed", 0.17));
        m.feedback = float (toldLimitedOr (valueOf, "feedback", -0.99, 0.99, 0.6));
        const double d = studioUnit (valueOf, "depth", 1.0);
        modulationEngine (m) = 10;
        modulationMeasuredModel (m) = true; // engine 10 plays its fitted model only with it on
        m.stages = int (limited (roundHalfEven (stages), 1.0, 32.0));
        // The fallback of 700 gives a centre of 476 Hz; the range below is in octaves, 2.73 for a
        // width of 0.75.
        modulationSweepCentre (m) = float (limited (0.68 * numberOr (valueOf, "lfoCenter", 700.0), 20.0, 20000.0));
        modulationSweepRange (m) = float (3.64 * width);
        modulationTriangle (m) = true;
        modulationFirstLfoStart (m) = 0.96f;
        modulationDryLevel (m) = float (1.0 - d / 2.0);
        modulationWetLevel (m) = float (d / 2.0);
        m.mix = d > 0.0 ? 1.0f : 0.0f;
    }

    void studioProXTremFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& t = s.tremolo;
        t = TremoloBlock{};
        t.depth = float (studioUnit (valueOf, "depth", 0.3));
        const double shape = roundHalfEven (numberOr (valueOf, "lfotype", 1.0));
        // The two sides number their shapes differently: stored 0 becomes 1, stored 3 becomes 2,
        // and the rest fall to 0, the sine.
        t.shape = shape == 0.0 ? 1 : shape == 3.0 ? 2 : 0;
        if (shape == 2.0 || shape == 4.0 || shape == 5.0)
            noteIgnored (s, "its saw, random and step shapes (played as a sine)");
        const bool pan = roundHalfEven (numberOr (valueOf, "mode", 0.0)) == 1.0;
        t.mode = pan ? 1 : 0;
        t.phase = pan ? 180.0f : 0.0f;
        // A missing switch means synced here, unlike in syncedRate. Only one of sync and rate is
        // written; the other keeps the default from the reset above.
        if (switchOr (valueOf, "lfosync", true))
        {
            // Half notes are doubled into quarter notes: a stored 1 becomes 2.
            t.sync = float (limited (2.0 * numberOr (valueOf, "lfobeatsnu", 1.0), 0.03125, 64.0));
            t.tempo = float (toldLimitedOr (valueOf, "Project Tempo", 20.0, 999.0, 120.0));
        }
        else
            t.rate = float (toldLimitedOr (valueOf, "lfospeed", 0.01, 40.0, 4.0));
        t.startPhase = switchOr (valueOf, "lfoflip", false) ? 0.25f : 0.75f;
    }

    // Every row made here starts out unfitted and goes to the end of rows. startFromDerive gets
    // the row once its parts, names and step are in place, before the move gives them away.
    void addVocalRow (std::vector<DawDeviceMapping>& rows, const char* name, std::vector<OwnEffectKind> parts,
                      const juce::String& text, std::initializer_list<const char*> params, ApplyStep step)
    {
        DawDeviceMapping row;
        row.daw = "Studio Pro";
        row.kind = "StudioProDevice";
        row.names = {name};
        row.parts = std::move (parts);
        row.fitted = false;
        row.note = "checked: its parameters as a Studio Pro 8 song saved them against what its window showed (16 Nov, "
                   "late, Windows) and its factory presets; inferred: " +
                   text;
        addParamPatterns (row, params);
        row.apply = step;
        startFromDerive (row);
        rows.push_back (std::move (row));
    }
} // namespace

// Turns a linear level into dB with a floor. The limit of 0.000001 is exactly -120 dB on the
// curve, so there is no jump; zero, negative levels and not-a-number get the floor too.
double gainDb (double x)
{
    return x <= 0.000001 || std::isnan (x) ? -120.0 : 20.0 * std::log10 (x);
}

void addStudioProVocal (std::vector<DawDeviceMapping>& rows)
{
    using K = OwnEffectKind;
    addVocalRow (rows, "Channel Strip", {K::filter, K::gate, K::compressor, K::eq},
                 "Compress as -6.7 - 20 x Compress dB at 10 x Compress : 1 (17 Nov, fitted to Studio Pro's renders), "
                 "Expand as a 2:1 downward expander from -40 dB at its top, Fast, Medium and Slow as 1, 10 and 30 ms "
                 "attack and 50, 150 and 400 ms release, the EQ's Q as 0.7, its low cut 12 dB an octave",
                 {"lcactive", "lcfreq", "compress", "expand", "speed", "gain1", "gain2", "gain3", "freq1", "freq2",
                  "freq3", "adaptiveq", "gain", "autogain", "autogain2", "lookahead"},
                 studioProChannelStripFromDaw);
    // rows.back() is the Channel Strip only until the next addVocalRow call, so these two lines
    // have to stay right behind it.
    rows.back().ownKind = K::compressor;
    rows.back().word = "Channel Strip";
    addVocalRow (rows, "Tricomp", {K::compressor},
                 "Compression as -1.44 - 17.2 x it dB at 1.23 + 3.75 x it : 1 with 4.6 dB a unit of make-up from 0.29 "
                 "(17 Nov, fitted to Studio Pro's renders), Fast, Norm and Slow as 1, 10 and 30 ms attack, Knee in dB, "
                 "the gains around it; its low and high bands, saturation and auto not followed",
                 {"compress", "low", "high", "lowcorner", "highcorner", "auto", "attack", "release", "knee",
                  "lookahead", "saturation", "mix", "ingain", "outgain", "editor", "speed"},
                 studioProTricompFromDaw);
    addVocalRow (rows, "Studio Verb", {K::reverb},
                 "Size times Decay as the tail (its window's Time: 3.00 s at 3.00 s and 100 %; 0.9 of it, fitted 18 "
                 "Nov), Damping's amount (either side of 0) as the damping (dark above 5 kHz at 0, fitted), the low "
                 "cut as the reverb's, Mix as the dry at cos (Mix x 90 degrees) beside the wet at 1.6 x Mix (fitted), "
                 "Gain as the wet's gain",
                 {"algoreverb/ping", "algoreverb/roomsize", "algoreverb/decayrate", "algoreverb/damping",
                  "algoreverb/predelaytime", "algoreverb/predelaybeats", "algoreverb/predelaysync",
                  "algoreverb/distance", "algoreverb/mixwetdry", "algoreverb/width", "algoreverb/modulation",
                  "algoreverb/gainmakeup", "algoreverb/prelc", "algoreverb/color", "algoreverb/quality",
                  "algoreverb/lock", "algoreverb/centerlevel", "algoreverb/lfelevel", "algoreverb/disablecenter"},
                 studioProStudioVerbFromDaw);
    addVocalRow (rows, "Chorus", {K::modulation},
                 "a delay swept LFO Width either side of Delay (Logic's chorus voice) at LFO Speed, Depth as how much "
                 "is heard (100 % as dry and chorus alike); its doubler mode, voices and cuts not followed",
                 {"mode", "voices", "depth", "speed", "delay0", "lfowidth", "lfospeed", "lfoShape", "width",
                  "spreadmode", "lofreq", "hifreq"},
                 studioProChorusFromDaw);
    // Names keep the device's own spelling: lfowidth here, lfoWidth for the phaser, and the steps
    // look them up in the same form.
    addVocalRow (rows, "Flanger", {K::modulation},
                 "Feedback as the feedback, Mix as the flanger's share (\"depth\" is the Mix knob, \"lfowidth\" LFO "
                 "Amount: factory presets with no LFO have lfowidth 0); 18 Nov, fitted to Studio Pro's renders: one "
                 "line a side swung Delay x (1 -/+ LFO Amount) by a sine from a fixed place in its turn, the right "
                 "0.29 of a turn ahead, the dry and the line 0.5 each at Mix 100 %",
                 {"feedback", "depth", "speed", "lfowidth", "sync", "lfospeed", "beatsnu", "distribution",
                  "spatialmode", "Project Tempo"},
                 studioProFlangerFromDaw);
    addVocalRow (rows, "Phaser", {K::modulation},
                 "Feedback as the feedback; 18 Nov, fitted to Studio Pro's renders: Stages first-order all-passes at "
                 "one frequency swept by a triangle in octaves, 3.64 x Range each way round 0.68 x Center, from a "
                 "fixed place in its turn (as Flanger's), the dry and the all-passes 0.5 each at Mix 100 %",
                 {"lfoCenter", "lfoWidth", "sync", "beatsnu", "speed", "soft", "lfoMode", "feedback", "stages", "depth",
                  "spread", "distribution", "spatialmode", "Project Tempo"},
                 studioProPhaserFromDaw);
    addVocalRow (rows, "X-Trem", {K::tremolo},
                 "Pan as the auto-pan (180 degrees), the note in half notes at the song's tempo, Triangle, Sine and "
                 "Square as those shapes (Saw, Random and Step as a sine); 17 Nov, fitted to a render: its LFO from "
                 "its middle rising where the song starts, Flip half a turn on",
                 {"mode", "depth", "lfosync", "lfobeatsnu", "lfospeed", "lfotype", "lfoflip", "Project Tempo"},
                 studioProXTremFromDaw);
    // Adds lfostep01 to lfostep16, padded to two digits, to the X-Trem row, which is still the
    // last one. Its step does not read them, as the step shape is played as a sine.
    for (int step = 1; step <= 16; ++step)
        rows.back().ignoredParams.add ("lfostep" + juce::String (step).paddedLeft ('0', 2));
}

} // namespace quorlin::tolven
