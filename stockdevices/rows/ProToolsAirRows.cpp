/*
 * Turns the knob values of a set of DAW plug-ins into settings for the program's own modulation,
 * delay, reverb and tremolo blocks. addProToolsAir pairs a plug-in name and an effect kind with an
 * apply step. When a step runs, it resets the block it plays on, reads the knobs by name with a
 * fallback for a missing one, converts and limits them, and writes the block. The reset also
 * empties the ignored list, so it has to come before the notes on what can't be played. The mix
 * helpers assign whole levels, so a step that scales the wet level does so after calling them.
 */
#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/AppendRow.h"
#include "stockdevices/rows/ProToolsRows.h"

#include <algorithm>
#include <cmath>

// The AIR effects that come with Pro Tools, and its AutoPan, played by the own modulation,
// delay, reverb and auto-pan. Each default was read off a fresh insert, each law off the
// factory presets or Pro Tools' renders; none was measured.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // Every modulation setting back to a fresh stand-in's, the ignored list emptied.
    ModulationBlock& freshModulation (LiveDeviceStandIn& s)
    {
        s.ignored.clear();
        // Replacing the whole block means a setting that a step doesn't write holds the block's
        // default, not what an earlier mapping left there. Call this before the first write or
        // note, since both would be lost otherwise.
        s.modulation = ModulationBlock{};
        return s.modulation;
    }

    // The levels of AIR's mix with the dry and wet not apart: dry 1 - o^2, wet 1 - (1 - o)^2, and
    // the effect heard unless the mix was told as 0 or less.
    void airBlendLevels (ModulationBlock& m, const DawValueOf& valueOf, double wetFactor)
    {
        // Mix 50 gives o = 0.5, so dry is 0.75 and wet 0.75 times wetFactor. The two don't add up
        // to 1: both stay near full level round the middle of the knob.
        const double o = limited (numberOr (valueOf, "Mix", 50.0) / 100.0, 0.0, 1.0);
        modulationDryLevel (m) = float (1.0 - o * o);
        modulationWetLevel (m) = float (wetFactor * (1.0 - (1.0 - o) * (1.0 - o)));
        // A missing Mix counts as heard, in step with the fallback of 50 above. A told 0 turns the
        // effect off.
        m.mix = !told (valueOf, "Mix") || numberOr (valueOf, "Mix", 0.0) > 0.0 ? 1.0f : 0.0f;
    }

    void proToolsAirChorusFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        auto& m = freshModulation (s);
        m.mode = 0;
        const double depth = toldLimitedOr (valueOf, "Depth", 0.0, 20.0, 1.5);
        modulationEngine (m) = 5;
        modulationTransportRestart (m) = true; // the engine plays from its start
        m.amount = 1.0f;
        m.rate = float (toldLimitedOr (valueOf, "Rate", 0.01, 40.0, 1.0));
        modulationSecondLfoRate (m) = 0.0f;
        // Pre Delay is settled first because the sweep is cut to what is left below 49: with Pre
        // Delay 40 and Depth 20 the sweep gets 9, so the longest delay stays at 49.
        const double base = toldLimitedOr (valueOf, "Pre Delay", 0.0, 49.0, 6.0);
        modulationBaseDelay (m) = float (base);
        modulationFirstLfoDepth (m) = float (std::min (49.0 - base, depth));
        modulationFirstLfoStart (m) = 0.48f;
        // Degrees become a fraction of a turn, and taking off the floor wraps it into 0 to 1: 90
        // gives 0.25, -90 gives 0.75 and 360 gives 0.
        const double p = numberOr (valueOf, "L/R Phase", 90.0) / 360.0;
        modulationSidePhase (m) = float (p - std::floor (p));
        airBlendLevels (m, valueOf, 1.0);
        if (numberOr (valueOf, "Feedback", 0.0) >= 0.5)
            noteIgnored (s, "its feedback");
    }

    void proToolsAirEnsembleFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        auto& m = freshModulation (s);
        m.mode = 0;
        modulationEngine (m) = 1;
        // Depth is used twice, for the amount and for the base delay. The fallback 6 gives an
        // amount of 6 / 24 = 0.25 and, with Delay 0, a base delay of 6.
        const double c = numberOr (valueOf, "Depth", 6.0);
        m.rate = float (toldLimitedOr (valueOf, "Rate", 0.01, 40.0, 1.0));
        m.amount = float (limited (c / 24.0, 0.0, 1.0));
        // The sum is limited, not its two parts, so Delay 0 with Depth 0 still leaves a delay of
        // 1.
        modulationBaseDelay (m) = float (limited (numberOr (valueOf, "Delay", 0.0) + c, 1.0, 50.0));
        airMixLevels (m, numberOr (valueOf, "Mix", 75.0));
        // Has to follow airMixLevels, which assigns the wet level afresh. Mix 75 gives 0.9375
        // there and 1.875 here, while the dry stays at 0.4375.
        modulationWetLevel (m) *= 2.0f;
        if (numberOr (valueOf, "Shimmer", 50.0) >= 0.5)
            noteIgnored (s, "its shimmer");
        if (numberOr (valueOf, "Stereo Width", 100.0) < 99.5)
            noteIgnored (s, "its stereo width");
    }

    // Shared by the flanger and the phaser. The 1 Hz in the text is the 1.0f both steps set as the
    // rate when synced, so the three have to change together.
    const char* const syncIgnored = "its tempo sync (it sweeps at 1 Hz)";

    void proToolsAirFlangerFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        auto& m = freshModulation (s);
        m.mode = 1;
        const bool synced = numberOr (valueOf, "Sync", 0.0) >= 0.5;
        // With sync on, the Rate knob is not used at all, and the note further down reports the
        // fixed speed.
        m.rate = synced ? 1.0f : float (limited (numberOr (valueOf, "Rate", 1.0), 0.01, 40.0));
        // Limited here because f drives both the feedback and the wet level below. Its sign is
        // kept, so negative feedback stays negative.
        const double f = limited (numberOr (valueOf, "Feedback", 0.0) / 100.0, -1.0, 1.0);
        airMixLevels (m, numberOr (valueOf, "Mix", 50.0));
        modulationEngine (m) = 7;
        modulationTransportRestart (m) = true; // as the chorus
        modulationTriangle (m) = true;
        m.amount = 1.0f;
        const double base = toldLimitedOr (valueOf, "Pre Delay", 0.0, 20.0, 0.75);
        modulationBaseDelay (m) = float (base);
        const double d = toldLimitedOr (valueOf, "Depth", 0.0, 20.0, 3.0);
        // The room left under 49 is at least 29 with Pre Delay held to 20, while the largest sweep
        // is 20 / 0.984, about 20.3. The limit would start to matter if either range were widened.
        modulationFirstLfoDepth (m) = float (std::min (49.0 - base, d / 0.984));
        modulationFirstLfoStart (m) = 0.33f;
        modulationSidePhase (m) = 0.0f;
        m.feedback = float (limited (0.81 * f, -0.99, 0.99));
        // Feedback of either sign lowers the wet level, and it has to come after airMixLevels. Mix
        // 50 with Feedback 50 gives 0.75 x 0.75 = 0.5625, beside a feedback of 0.81 x 0.5 = 0.405.
        modulationWetLevel (m) *= float (1.0 - std::abs (f) / 2.0);
        // A Low Cut up to 20.5, or none told, counts as off and is passed on as 0 instead of as a
        // filter at the bottom of the range.
        const double lowCut = numberOr (valueOf, "Low Cut", 0.0);
        setModulationWetLowCut (m, lowCut > 20.5 ? float (limited (lowCut, 0.0, 20000.0)) : 0.0f);

        if (synced)
            noteIgnored (s, syncIgnored);
        if (numberOr (valueOf, "Phase Invert", 0.0) >= 0.5)
            noteIgnored (s, "its phase invert");
        if (numberOr (valueOf, "Retrigger", 0.0) >= 0.5)
            noteIgnored (s, "its retrigger");
        if (std::abs (numberOr (valueOf, "L/R Offset", 0.0)) >= 1.0)
            noteIgnored (s, "its L/R Offset");
    }

    void proToolsAirPhaserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // The reset stands ahead of the notes, which this step writes before the sweep settings.
        // Moved below them, it would empty the list again.
        auto& m = freshModulation (s);
        m.mode = 2;
        const bool synced = numberOr (valueOf, "Sync", 0.0) >= 0.5;
        m.rate = synced ? 1.0f : float (limited (numberOr (valueOf, "Rate", 1.0), 0.01, 40.0));
        m.amount = 1.0f;
        if (synced)
            noteIgnored (s, syncIgnored);
        if (numberOr (valueOf, "Low Cut", 20.0) > 20.5)
            noteIgnored (s, "its low cut");
        if (std::abs (numberOr (valueOf, "L/R Phase", 0.0)) >= 1.0)
            noteIgnored (s, "its L/R Phase");

        modulationEngine (m) = 10;
        // As the chorus and flanger: without it engine 10 would not play and AIR's mix be lost.
        modulationMeasuredModel (m) = true;
        // Rounded before the cast, since a cast would cut 5.9 down to 5. Limiting to 1 to 32
        // before the cast also keeps the stage count positive and small.
        m.stages = int (limited (roundHalfEven (numberOr (valueOf, "Poles", 6.0)), 1.0, 32.0));
        modulationSweepCentre (m) = float (limited (1.1 * numberOr (valueOf, "Center", 1000.0), 20.0, 20000.0));
        // Depth 50 gives 1.75 and Depth 100 gives 3.5, in octaves to either side of the centre.
        modulationSweepRange (m) = float (1.75 * toldLimitedOr (valueOf, "Depth", 0.0, 100.0, 50.0) / 50.0);
        modulationTriangle (m) = true;
        modulationFirstLfoStart (m) = 0.33f;
        // Feedback is not limited beforehand as in the flanger, so the bound does real work here:
        // a stored 200 would come out at 1.62 and is held to 0.99, below a loop gain of 1.
        m.feedback = float (limited (0.81 * numberOr (valueOf, "Feedback", 50.0) / 100.0, -0.99, 0.99));
        airBlendLevels (m, valueOf, 0.9);
    }

    void proToolsAirDynamicDelayFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        d = DelayBlock{};
        delayLineModel (d) = 0;

        const double beats = numberOr (valueOf, "Delay Beats", 1.0);
        const double x = toldLimitedOr (valueOf, "L/R Ratio", -50.0, 50.0, 0.0);
        // Length of the note in milliseconds: 1 beat at 120 is 60000 / 120 = 500. airProjectTempo
        // returns at least 20, so the division can't meet a zero.
        const double f = beats * 60000.0 / airProjectTempo (valueOf);
        // The ratio shortens one side and leaves the other at the full note. With a note of 500,
        // -50 gives 250 on the left and 500 on the right, and +50 the reverse. At 0 both sides are
        // equal.
        d.left = float (limited (x < 0.0 ? (x + 100.0) * f / 100.0 : f, 1.0, 4000.0));
        d.right = float (limited (x > 0.0 ? (100.0 - x) * f / 100.0 : f, 1.0, 4000.0));
        d.feedback = float (limited (numberOr (valueOf, "Feedback", 50.0) / 100.0, 0.0, 0.99));
        d.lowcut = lowCutFrequency (numberOr (valueOf, "Low Cut", 20.0));
        d.highcut = highCutFrequency (numberOr (valueOf, "High Cut", 20000.0));
        d.pingpong = roundHalfEven (numberOr (valueOf, "Feedback Mode", 0.0)) == 2.0;

        const double v = limited (numberOr (valueOf, "Mix", 50.0) / 100.0, 0.0, 1.0), w = 1.0 - v;
        // The delay block takes one mix share and an overall level, so the dry and wet levels are
        // added up here and split again below. Mix 50 gives 0.75 + 0.75 = 1.5, hence a share of
        // 0.5 at level 1.5.
        const double A = (1.0 - v * v) + (1.0 - w * w);
        d.mix = A > 0.0 ? float ((1.0 - w * w) / A) : 0.0f;
        delayOverallLevel (d) = float (A);
        // Notes the knob's own share, because d.mix no longer equals it: Mix 25 is noted as 0.25
        // while d.mix is 0.4375 / 1.375, about 0.32.
        s.noteDawValue ("mix", toldLimitedOr (valueOf, "Mix", 0.0, 100.0, 50.0) / 100.0, {});

        const double e = numberOr (valueOf, "Env Mod Mix", -100.0);
        const double g = numberOr (valueOf, "Env Mod Feedback", -50.0);
        // A negative Env Mod Mix becomes a positive depth, -100 giving 10.5 and -50 giving 5.25.
        // Zero or more gives no depth.
        delayEnvelopeDepth (d) = e < 0.0 ? float (std::max (e, -100.0) * -10.5 / 100.0) : 0.0f;
        delayEnvelopeTime (d) = 72.0f;
        // Needs both knobs below zero, so the feedback follows the envelope just when the mix
        // does. Env Mod Feedback -50 gives 0.7, and from about -71 down the share stays at 1.
        delayEnvelopeFeedbackShare (d) = e < 0.0 && g < 0.0 ? float (limited (g * -1.4 / 100.0, 0.0, 1.0)) : 0.0f;

        if (numberOr (valueOf, "Sync", 1.0) < 0.5)
            noteIgnored (s, "its free delay time (it plays the note at that knob's place)");
        // The envelope as played covers a ducking mix and feedback; its swell and rate do not.
        const bool envelopeFollowed = e <= 0.5 && (e <= -0.5 || std::abs (g) < 0.5) && g <= 0.5 &&
                                      std::abs (numberOr (valueOf, "Env Mod Rate", 100.0) - 100.0) < 0.5;
        if (!envelopeFollowed)
            noteIgnored (s, "its envelope modulation's swell and rate (the echoes swelling with what you play)");
        if (numberOr (valueOf, "Stereo Width", 100.0) < 99.5)
            noteIgnored (s, "its stereo width");
    }

    void proToolsAirReverbFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        r = ReverbBlock{};
        reverbFirstTail (r) = 0;
        // The factor is applied before the limits, so they hold for the decay as played: the
        // fallback 1.9 gives 2.28.
        r.decay = float (limited (1.2 * numberOr (valueOf, "Reverb Time", 1.9), 0.1, 60.0));
        reverbTailFactor (r) = 0.65f;
        r.predelay = float (limited (numberOr (valueOf, "Pre Delay", 0.0), 0.0, 1000.0));
        // Room Size 0, 50 and 100 land on -1, 0 and 1.
        r.room = float (limited (numberOr (valueOf, "Room Size", 100.0) / 50.0 - 1.0, -1.5, 1.0));
        // Damping comes in for a told HF Time below -0.5. Otherwise it rests at 20000, and a
        // positive HF Time is reported further down instead.
        const bool darkHighs = told (valueOf, "HF Time") && numberOr (valueOf, "HF Time", 0.0) < -0.5;
        r.damping = darkHighs ? float (toldLimitedOr (valueOf, "HF Freq", 20.0, 20000.0, 6320.0)) : 20000.0f;

        const double h = numberOr (valueOf, "HF Cut", 9460.0);
        reverbSecondTail (r) = highCutFrequency (h);
        reverbFirstTailValue (r) = highCutFrequency (1.27 * h);
        // Reads the value written on the line above, so the order of these two matters.
        reverbSecondTailValue (r) = reverbFirstTailValue (r) > 0.0f ? -5.0f : 0.0f;
        r.lowcut = 20.0f;

        const double t = limited (numberOr (valueOf, "Mix", 100.0) / 100.0, 0.0, 1.0);
        // The wet gets an extra 10^0.165, about 1.46. At Mix 50 that is 0.75 x 1.462 = 1.097
        // beside a dry of 0.75, so u is 1.847, the share 0.594, and the overall level puts both
        // back at their own levels.
        const double o = (1.0 - (1.0 - t) * (1.0 - t)) * std::pow (10.0, 0.165);
        const double u = 1.0 - t * t + o;
        r.mix = u > 0.0 ? float (o / u) : 0.0f;
        reverbOverallLevel (r) = float (u);

        // Notes the time as the knob shows it, before the factor of 1.2 that r.decay carries.
        s.noteDawValue ("decay", numberOr (valueOf, "Reverb Time", 1.9), "Reverb Time");
        s.noteDawValue ("mix", toldLimitedOr (valueOf, "Mix", 0.0, 100.0, 100.0) / 100.0, {});

        if (roundHalfEven (numberOr (valueOf, "ER Type", 0.0)) != 0.0)
            noteIgnored (s, "its early reflections");
        if (numberOr (valueOf, "HF Time", 0.0) >= 0.5)
            noteIgnored (s, "its longer highs");
        if (std::abs (numberOr (valueOf, "LF Time", 0.0)) >= 0.5)
            noteIgnored (s, "its LF Time");
        if (std::abs (numberOr (valueOf, "In Width", 0.0)) >= 0.5 ||
            std::abs (numberOr (valueOf, "Out Width", 0.0)) >= 0.5)
            noteIgnored (s, "its widths");
        if ((told (valueOf, "Ambience") && numberOr (valueOf, "Ambience", 0.0) >= 0.5) ||
            (told (valueOf, "Density") && numberOr (valueOf, "Density", 100.0) < 99.5))
            noteIgnored (s, "its ambience and density");
    }

    void proToolsAutoPanFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& t = s.tremolo;
        t = TremoloBlock{};
        const double beats = toldLimitedOr (valueOf, "Duration", 0.03125, 64.0, 4.0);
        // Linked, the sweep goes over as a length in beats plus the tempo. Otherwise Rate is taken
        // as beats per minute and turned into sweeps per second: 120 / 60 / 4 = 0.5. Duration's
        // lower limit of 0.03125 keeps that division away from zero.
        if (numberOr (valueOf, "Link To Tempo", 0.0) >= 0.5)
        {
            t.sync = float (beats);
            t.tempo = float (airProjectTempo (valueOf));
        }
        else
            t.rate = float (limited (numberOr (valueOf, "Rate", 120.0) / 60.0 / beats, 0.01, 40.0));
        t.depth = float (limited (numberOr (valueOf, "Width", 100.0) / 100.0, 0.0, 1.0));
        t.shape = 1;
        t.phase = 180.0f;
        t.mode = 1;

        if (numberOr (valueOf, "Panning Source", 0.0) >= 0.5)
            noteIgnored (s, "its envelope as the source");
        if (std::abs (numberOr (valueOf, "Output", 0.0)) >= 0.05)
            noteIgnored (s, "its output gain");
        if (told (valueOf, "Width") && numberOr (valueOf, "Width", 100.0) < 99.5 &&
            std::abs (numberOr (valueOf, "Manual", 50.0) - 50.0) >= 0.5)
            noteIgnored (s, "its manual position");
    }

    void appendAirRow (std::vector<DawDeviceMapping>& rows, const char* name, OwnEffectKind kind, const char* text,
                       ApplyStep step, bool readsTempo = false)
    {
        // The tempo is a value of the session and is read under its own name, so a row whose step
        // calls airProjectTempo adds that name here. Give readsTempo for a new step that works in
        // beats.
        auto row = proToolsAirRow ({name}, kind, text);
        if (readsTempo)
            addParamPatterns (row, {"Project Tempo"});
        appendRow (rows, std::move (row), step);
    }
} // namespace

DawDeviceMapping proToolsAirRow (juce::StringArray names, OwnEffectKind kind, const juce::String& text)
{
    DawDeviceMapping row;
    row.daw = "Pro Tools";
    row.kind = "ProToolsPlugin";
    row.parts = {kind};
    row.fitted = false;
    // The first name is the one the page is looked up by. It has to be read before names is moved
    // into the row below.
    const auto params = proToolsPageNames (names[0]);
    addParamPatterns (row, params);
    row.note = "read in Pro Tools 2026.11 on Windows, 17 Nov: " + params.joinIntoString (", ") +
               " (each default off a fresh insert, each law off its factory presets; not measured); " + text;
    row.names = std::move (names);
    return row;
}

double airProjectTempo (const DawValueOf& valueOf)
{
    // Without a told tempo the steps play at 120. The lower limit of 20 matters to callers that
    // divide by the result.
    return told (valueOf, "Project Tempo") ? limited (numberOr (valueOf, "Project Tempo", 120.0), 20.0, 999.0) : 120.0;
}

void airMixLevels (ModulationBlock& m, double mixPercent)
{
    // Mix 30 gives a dry of 1 - 0.09 = 0.91 and a wet of 1 - 0.49 = 0.51. At 0 the dry is 1 and
    // the wet 0, at 100 the reverse.
    const double a = limited (mixPercent / 100.0, 0.0, 1.0);
    modulationDryWetApart (m) = true;
    modulationDryLevel (m) = float (1.0 - a * a);
    modulationWetLevel (m) = float (1.0 - (1.0 - a) * (1.0 - a));
    m.mix = mixPercent > 0.0 ? 1.0f : 0.0f;
}

void addProToolsAir (std::vector<DawDeviceMapping>& rows)
{
    using K = OwnEffectKind;
    appendAirRow (rows, "AIR Chorus", K::modulation,
                  "18 Nov, fitted to Pro Tools' renders: one tap a side from Pre Delay to Pre Delay + Depth (ms) by a "
                  "sine at Rate, the right L/R Phase ahead, AIR's mix",
                  proToolsAirChorusFromDaw);
    appendAirRow (rows, "AIR Ensemble", K::modulation, "its Delay and Depth as Live's chorus's delay and how deep",
                  proToolsAirEnsembleFromDaw);
    appendAirRow (rows, "AIR Flanger", K::modulation,
                  "18 Nov, fitted to Pro Tools' renders: one line, both sides alike, from Pre Delay to Pre Delay + "
                  "Depth (ms) by a triangle at Rate, fed back at 0.81 of Feedback, the wet 1 - |Feedback| / 2 of AIR's "
                  "mix, Low Cut on the wet",
                  proToolsAirFlangerFromDaw);
    appendAirRow (rows, "AIR Phaser", K::modulation,
                  "18 Nov, fitted to Pro Tools' render as it comes: Poles first-order all-passes at one frequency, "
                  "swept by a triangle in octaves (1.75 each way at Depth 50 %) round 1.1 x Center, fed back a sample "
                  "later at 0.81 of Feedback, beside the dry (AIR's mix, the wet at 0.9)",
                  proToolsAirPhaserFromDaw);
    // The closing true goes with a step that needs the tempo, here to turn beats into
    // milliseconds.
    appendAirRow (rows, "AIR Dynamic Delay", K::delay, "its note at the session's tempo, Cross as ping-pong",
                  proToolsAirDynamicDelayFromDaw, true);
    appendAirRow (rows, "AIR Reverb", K::reverb,
                  "a negative HF Time as damping from HF Freq up, Room Size as how large", proToolsAirReverbFromDaw);
    appendAirRow (rows, "AutoPan", K::tremolo,
                  "an auto-pan, a triangle as it comes; its settings in a saved session aren't read yet (its defaults "
                  "play)",
                  proToolsAutoPanFromDaw, true);
}

} // namespace quorlin::tolven
