#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/SharedTexts.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"

#include <algorithm>
#include <bit>
#include <cmath>

// Logic Pro's stock plug-ins of singers' tracks: Linear Phase EQ (played as Channel EQ's
// stand-in), the three vintage EQs with their shared output stage, SilverVerb and Echo.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    bool on (const DawValueOf& valueOf, const char* name, bool fallback)
    {
        return switchOr (valueOf, name, fallback);
    }

    // Every band off, "Bell", 1000 Hz, 0 dB, Q 0.71, and the EQ's output at 0 dB.
    void resetEq (LiveDeviceStandIn& s)
    {
        for (auto& band : s.eq.bands)
            band = EqBand{};
        s.eq.output = 0.0f;
    }

    // Sets the EQ's output level, one roll-off band and the whole saturator block. outputBand
    // counts from 1 and must be a band the caller leaves free: the console EQ fills four and
    // passes 5, the other two fill up to seven and pass 8. offsetDb is a fixed loudness correction
    // added to Volume.
    void logicVintageOutputStage (LiveDeviceStandIn& s, const DawValueOf& valueOf, int outputBand, double offsetDb)
    {
        // The correction is added before limiting, so Volume 24 with an offset of 0.76 still ends
        // at 24 dB.
        s.eq.output = float (limited (numberOr (valueOf, "Volume", 0) + offsetDb, -24, 24));
        // The device's top rolls off an octave over 19.2 kHz.
        setEqBand (s.eq.bands[outputBand - 1], true, 6, 19200.0, 0.0, 0.7);

        // The mode indexes driveOffsets below, so its bounds of 0 and 2 have to match that table's
        // three entries.
        const int mode = roundedSetting (numberOr (valueOf, "Output Mode", 0), 0, 2, 0);
        constexpr double driveOffsets[] = {14.2, 7.0, 5.5};
        // Drive counts from a different zero point in each mode, and the output takes back what
        // the drive adds. Drive 10 in mode 1 gives x = 3, so drive +3 dB and output -3 dB; in mode
        // 0 it gives -4.2 and +4.2 dB. The output stops at +20 dB, so an x below -20 is no longer
        // fully made up.
        const double x = numberOr (valueOf, "Drive", 0) - driveOffsets[mode];

        auto& sat = s.saturator;
        // Starting from a fresh block keeps settings of an earlier state, such as the split of
        // modes 1 and 2, from lingering when mode 0 is chosen.
        sat = SaturatorBlock{};
        sat.curve = 0;
        sat.drive = float (limited (x, -36, 36));
        sat.output = float (limited (-x, -48, 20));
        sat.tone = 20000.0f;
        sat.mix = 1.0f;
        saturatorDcBlockerOff (sat) = true;
        if (mode == 1 || mode == 2)
        {
            saturatorSplitFrequency (sat) = 450.0f;
            saturatorSplitOrder (sat) = 2;
            saturatorDriveTheHighs (sat) = true;
        }
        if (on (valueOf, "Phase", false))
            noteIgnored (s, "its Phase switch");
    }

    // Maps four bands one to one onto the first four EQ bands and leaves the fifth to the output
    // stage.
    void logicVintageConsoleEqFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        resetEq (s);
        // The main switch gates the four bands only. The output stage below is set either way, so
        // Volume, the top roll-off and the drive stay in effect with the EQ switched off.
        const bool eqOn = on (valueOf, "EQ On/Off", true);
        auto& bands = s.eq.bands;
        setEqBand (bands[0], eqOn && on (valueOf, "Low Cut On/Off", false), 10, numberOr (valueOf, "Low Cut", 50), 0.0,
                   0.71);
        // The saved gains run from -1 to 1, not in dB: a Low Gain of 0.5 becomes 11.3 dB here, and
        // a Mid Gain of 0.5 becomes 9 dB in the next band.
        setEqBand (bands[1], eqOn && on (valueOf, "Low On/Off", true), 2, numberOr (valueOf, "Low Freq", 110),
                   numberOr (valueOf, "Low Gain", 0) * 22.6, 0.39);
        // Mid Freq is saved in kHz, unlike Low Cut and Low Freq, which are already in Hz: 3.2
        // becomes 3200 Hz.
        setEqBand (bands[2], eqOn && on (valueOf, "Mid On/Off", true), 3, numberOr (valueOf, "Mid Freq", 3.2) * 1000,
                   numberOr (valueOf, "Mid Gain", 0) * 18, 0.32);
        setEqBand (bands[3], eqOn && on (valueOf, "High On/Off", true), 5, 12000.0,
                   numberOr (valueOf, "High Gain", 0) * 22.6, 0.39);
        logicVintageOutputStage (s, valueOf, 5, 0.0);
    }

    // Fits ten fixed bands into seven EQ bands by keeping those with the largest gains, since the
    // eighth is taken by the output stage. The others are named in the ignored list.
    void logicVintageGraphicEqFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        resetEq (s);
        const double detune = numberOr (valueOf, "Detune", 0);
        // Detune shifts all bands by the same factor: 12 doubles each frequency, -12 halves it and
        // 3 multiplies it by about 1.19. A value outside that range leaves them where they are.
        const double tuning = std::abs (detune) <= 12 ? std::pow (2.0, detune / 12) : 1.0;
        const bool eqOn = on (valueOf, "EQ On/Off", true);

        struct GraphicBand
        {
            // Serves both as the key the gain is read by and as the label in the ignored note, so
            // it must match the saved setting's name exactly.
            const char* name;
            double hz;
        };
        constexpr GraphicBand graphicBands[] = {{"16 kHz", 16000}, {"8 kHz", 8000},    {"4 kHz", 4000}, {"2 kHz", 2000},
                                                {"1 kHz", 1000},   {"500 Hz", 500},    {"250 Hz", 250}, {"125 Hz", 125},
                                                {"62.5 Hz", 62.5}, {"31.25 Hz", 31.25}};
        struct Kept
        {
            double gain;
            // Points into graphicBands, which outlives the kept list within this function.
            const GraphicBand* band;
        };
        std::vector<Kept> kept;
        for (const auto& band : graphicBands)
        {
            const double g = numberOr (valueOf, band.name, 0);
            // Flat bands are dropped before sorting, so they neither use up one of the seven
            // places nor get noted as left out. With the EQ off nothing is kept and all bands stay
            // reset.
            if (eqOn && std::abs (g) >= 0.05)
                kept.push_back ({g, &band});
        }
        // Boosts and cuts compete by size alone: +2, -6 and +4 dB sort as -6, +4, +2. The sort is
        // stable, so equal gains keep the table's order from high to low; with eight bands at 3 dB
        // it is the lowest of them that is left out.
        std::stable_sort (kept.begin(), kept.end(),
                          [] (const Kept& a, const Kept& b) { return std::abs (a.gain) > std::abs (b.gain); });

        for (size_t j = 0; j < kept.size(); ++j)
        {
            if (j < 7)
            {
                // With Detune at 12, a 1 kHz band at +6 dB is played at 2000 Hz with 4.26 dB.
                setEqBand (s.eq.bands[j], true, 3, tuning * kept[j].band->hz, kept[j].gain * 0.71, 0.31);
                continue;
            }
            noteIgnored (s, "its " + juce::String (kept[j].band->name) + " band (" + juce::String (kept[j].gain, 1) +
                                " dB: HALVERIN plays seven of its ten bands)");
        }
        if (!kept.empty())
            noteIgnored (s, "its proportional Q");
        logicVintageOutputStage (s, valueOf, 8, 0.76);
    }

    // Plays two separately switched sections: the program EQ on bands 1 to 4 and the mid-range EQ
    // on bands 5 to 7. Band 8 goes to the output stage, which neither switch affects.
    void logicVintageTubeEqFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        resetEq (s);
        // Knob positions are held to 0 to 10; a setting that isn't there counts as 0, which leaves
        // its band off.
        auto knob = [&valueOf] (const char* name) { return limited (numberOr (valueOf, name, 0), 0, 10); };
        const bool program = on (valueOf, "Program EQ On/Off", true);
        const bool midRange = on (valueOf, "Mid-Range EQ On/Off", true);
        const double f = numberOr (valueOf, "Low Freq", 60);
        const double b = limited (numberOr (valueOf, "High Bandwidth", 0.5), 0, 10);

        // Takes the band counted from 1 and turns it on only if its section is on and its gain
        // reaches 0.05 dB either way, so a knob at 0 costs no active band.
        auto put = [&s] (int band, bool sectionOn, int type, double hz, double gain, double q)
        { setEqBand (s.eq.bands[band - 1], sectionOn && std::abs (gain) >= 0.05, type, hz, gain, q); };
        // Boost and cut share one Low Freq but work at different places, so both can sound at
        // once. At 60 Hz the boost shelf sits at 571.2 Hz and the cut below at 38.1 Hz; both knobs
        // at 5 give +6.75 and -8.75 dB.
        put (1, program, 2, f * 9.52, knob ("Low Boost") / 10 * 13.5, 0.70710678);
        put (2, program, 2, f * 0.635, -knob ("Low Atten") / 10 * 17.5, 0.1);
        // The bandwidth knob narrows towards 0: it gives Q 2 at 0, about 0.77 at 5 and 0.3 at 10.
        put (3, program, 3, numberOr (valueOf, "High Freq", 6) * 1000, knob ("High Boost") / 10 * 7.63,
             2 * std::pow (0.15, b / 10));
        put (4, program, 5, numberOr (valueOf, "High Atten Sel", 20) * 1000, -knob ("High Atten") / 10 * 16,
             0.70710678);
        // This frequency is saved in Hz, while those of the next two bands are in kHz. Low Peak
        // and Dip need no scaling because a knob step is taken as one dB; High Peak reaches only 8
        // dB at 10.
        put (5, midRange, 3, numberOr (valueOf, "Mid-Range Low Freq", 200), knob ("Low Peak"), 1.0);
        put (6, midRange, 3, numberOr (valueOf, "Dip Freq", 0.7) * 1000, -knob ("Dip"), 1.0);
        put (7, midRange, 3, numberOr (valueOf, "Mid-Range High Freq", 1.5) * 1000, knob ("High Peak") / 10 * 8, 1.0);

        // Noted only when the state holds a usable value and the section is on; a missing or
        // non-finite Dip Q is passed over without a note.
        if (const auto dipQ = valueOf ("Dip Q"); midRange && dipQ && std::isfinite (*dipQ) && *dipQ >= 0.05)
            noteIgnored (s, "its Dip Q");
        logicVintageOutputStage (s, valueOf, 8, 0.7);
    }

    void logicSilverVerbFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& r = s.reverb;
        r = ReverbBlock{};
        const double room = numberOr (valueOf, "Room Size", 70);
        const double t = limited (numberOr (valueOf, "Density/Time", 100), 0, 100);
        const double q = limited (numberOr (valueOf, "Reflectivity", 20), 0, 100);
        // The default settings (70, 20 and 100) give 2.4 * 0.7 * 1 = 1.68 s. A negative Room Size
        // counts as 0 here, though it still lowers the room setting below.
        const double decay = (0.3 + 0.03 * std::max (room, 0.0)) * (0.5 + q / 100) * (0.5 + 0.5 * t / 100);
        // The lower bound matters at the bottom of the range: all three settings at 0 give 0.075
        // s, which is raised to 0.1 s.
        r.decay = float (limited (decay, double (0.1f), 60));
        r.predelay = float (limited (numberOr (valueOf, "Pre Delay", 20), 0, 1000));
        // The default 70 gives 0.98, and from about 71.4 upwards the room stays at its upper limit
        // of 1.
        r.room = float (limited (room * 1.4 / 100, -1.5, 1));
        r.damping = float (limited (numberOr (valueOf, "High Cut", 6000), 20, 20000));
        r.lowcut = float (limited (numberOr (valueOf, "Low Cut", 410), 20, 2000));
        const double dry = limited (numberOr (valueOf, "Dry", 90) / 100, 0, 1);
        const double wet = limited (numberOr (valueOf, "Wet", 35) / 100 * 1.15, 0, 2);
        // Two separate levels become one mix and one overall level. The defaults give dry 0.9 and
        // wet 0.4025, so a sum of 1.3025 and a mix of about 0.31.
        const double sum = dry + wet;
        // With Dry and Wet both at 0 there is nothing to divide by, so the mix is set to 0 and the
        // level to 0 as well.
        r.mix = sum > 0 ? float (limited (wet / sum, 0, 1)) : 0.0f;
        reverbOverallLevel (r) = float (limited (sum, 0, 4));
        // A state without this setting counts as modulated, because the fallback of 0.51 is above
        // the threshold.
        if (numberOr (valueOf, "Modulation Int", 0.51) >= 0.005)
            noteIgnored (s, "modulation");
    }

    void logicEchoFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& d = s.delay;
        d = DelayBlock{};
        const double tempo = numberOr (valueOf, "Project Tempo", 120);

        // Places 0..17: a dotted, plain and triplet note of each division from halves down.
        const int place = roundedSetting (numberOr (valueOf, "Time", 7), 0, 17, 7);
        // The integer division place / 3 picks the note length and the remainder picks dotted,
        // plain or triplet. Place 7 gives 2^3 = 8 with modifier 0, a plain eighth of 250 ms at 120
        // BPM; place 11 gives a 1/16 triplet.
        const double division = std::pow (2.0, place / 3 + 1);
        constexpr double modifiers[] = {50.0, 0.0, -33.333333333333336};
        const double modifier = modifiers[place % 3];
        // Slow tempos can pass the upper limit: a dotted half at 40 BPM lasts 4500 ms and is
        // played at 4000.
        d.left = d.right = float (limited (noteTimeMs (division, modifier, tempo), 1, 4000));
        noteDawTextFor (s, noteValueName (division, modifier), {"left", "right"});

        // Set anew on each run. Project Tempo isn't among the compared settings, so the tempo
        // alone doesn't change the flag.
        s.unmeasured =
            !atMeasuredDefaults (valueOf, {{"Time", 7}, {"Feedback", 64}, {"Color", 37}, {"Dry", 96}, {"Wet", 20}});

        delayLineModel (d) = 4;
        d.lowcut = 430.0f;
        d.highcut = 10620.0f;
        const double feedback = numberOr (valueOf, "Feedback", 64);
        // The default 64 becomes about 0.509, and 100 becomes 0.795.
        d.feedback = float (limited (feedback / 100 * 0.795, 0, double (0.99f)));
        const auto told = valueOf ("Feedback");
        // The value shown to the user is Logic's own percentage, 0.64 at the default, not the
        // scaled feedback that is played. A missing or non-finite value is shown as 64.
        const double shown = told && std::isfinite (*told) ? limited (*told, 0, 100) : 64.0;
        s.noteDawValue ("feedback", shown / 100, {});

        // Uses the same split into mix and level as the reverb: 0.96 and 0.3068 at the defaults
        // give a level of 1.2668 and a mix of about 0.24.
        const double dry = limited (numberOr (valueOf, "Dry", 96) / 100, 0, 1);
        const double wet = limited (numberOr (valueOf, "Wet", 20) / 100 * 1.534, 0, 2);
        const double sum = dry + wet;
        d.mix = sum > 0 ? float (wet / sum) : 0.0f;
        delayOverallLevel (d) = float (sum);
        delayLeftWetGain (d) = delayRightWetGain (d) = 1.0f;
        delayClipThreshold (d) = 1.0f;
        d.pingpong = false;

        if (std::abs (numberOr (valueOf, "Color", 37) - 37) >= 0.5)
            noteIgnored (s, "how its Color moves its tone (HALVERIN plays it as at Color 37)");
    }

    // Linear Phase EQ's own defaults where they differ from Channel EQ's.
    void linearPhaseDefaults (LiveDeviceStandIn& s)
    {
        s.eq.bands[3].q = 0.6f;
        s.eq.bands[4].hz = 750.0f;
        s.eq.bands[4].q = 0.6f;
        s.eq.bands[5].q = 0.6f;
        s.eq.bands[6].q = std::bit_cast<float> (std::uint32_t (0x3F008613));
    }

    // Appends a variant of Channel EQ's row, and adds nothing if that row isn't in the list yet.
    void addLinearPhaseEq (std::vector<DawDeviceMapping>& rows)
    {
        // Stays valid only until the list grows, so everything needed from the row is taken before
        // the push_back. If several rows match, the last one is used.
        const DawDeviceMapping* channelEq = nullptr;
        for (const auto& row : rows)
            if (row.kind == "LogicPlugin" && !row.names.isEmpty() && row.names[0] == "Channel EQ")
                channelEq = &row;
        if (channelEq == nullptr)
            return;

        // Whatever isn't overwritten below, such as the parts, is inherited from Channel EQ's row.
        DawDeviceMapping copy (*channelEq);
        copy.names = {"Linear Phase EQ"};
        copy.fitted = false;
        copy.note = logicSettingsProvenance ("Linear Phase EQ", 243, 148) +
                    "it plays as Channel EQ's stand-in plays the same settings (its bands, slopes and Gain-Q "
                    "coupling), not its linear phase";
        // Holds its own copy of Channel EQ's step, so it doesn't depend on that row's place in
        // memory. The differing defaults come second so that they win over what the copied step
        // sets.
        copy.derive = [start = channelEq->derive] (LiveDeviceStandIn& s)
        {
            if (start)
                start (s);
            linearPhaseDefaults (s);
        };
        copy.apply =
            [apply = channelEq->apply] (LiveDeviceStandIn& s, const DawTextOf& textOf, const DawValueOf& valueOf)
        {
            s.ignored.clear();
            if (apply)
                apply (s, textOf, valueOf);
            // Added after the copied step has run, since a step that empties the ignored list, as
            // the others here do, would wipe it.
            noteIgnored (s, "its linear phase (HALVERIN adds no delay: its bands shift the phase as Channel EQ's do)");
        };
        // Appending may move the rows, so the copy is made before.
        rows.push_back (std::move (copy));
    }
} // namespace

void addLogicVocal (std::vector<DawDeviceMapping>& rows)
{
    addLinearPhaseEq (rows);
    // The vintage EQs need both parts because their output stage writes the saturator as well as
    // the EQ.
    const auto eqAndSaturator = std::vector<OwnEffectKind>{OwnEffectKind::eq, OwnEffectKind::saturator};
    addLogicRow (
        rows, {"Vintage Console EQ"}, eqAndSaturator, false,
        logicSettingsProvenance ("Vintage Console EQ", 286, 44) +
            "the four switches by the presets that turn one band alone on; fitted to Logic's export of its Pop Vocal "
            "preset (18 Nov), taken at other settings: the gains from -1 to 1 as +-18 dB on the mid band (Q 0.32) "
            "and +-22.6 dB on the shelves (Q 0.39), straight; its top 12 dB down an octave over 19.2 kHz; Output "
            "Model and Drive as a soft curve after the bands",
        {"High Gain", "Mid Gain", "Mid Freq", "Low Gain", "Low Freq", "Low Cut", "High On/Off", "Mid On/Off",
         "Low On/Off", "Low Cut On/Off", "Phase", "Output Mode", "Drive", "EQ On/Off", "Volume"},
        logicVintageConsoleEqFromDaw);
    addLogicRow (
        rows, {"Vintage Graphic EQ"}, eqAndSaturator, false,
        logicSettingsProvenance ("Vintage Graphic EQ", 285, 44) +
            "Detune as the manual's Tune in semitones (+12: an octave up), a value outside +-12 (#default.pst's "
            "1000) as 0; fitted to Logic's export of its Rock Vocal preset (18 Nov), taken at other settings: each "
            "band at 0.71 of its gain and broad (Q 0.31), the whole 0.76 dB louder, its proportional Q left out; "
            "its top 12 dB down an octave over 19.2 kHz; Output Model and Drive as a soft curve after the bands",
        {"16 kHz", "8 kHz", "4 kHz", "2 kHz", "1 kHz", "500 Hz", "250 Hz", "125 Hz", "62.5 Hz", "31.25 Hz", "Phase",
         "Detune", "Output Mode", "Drive", "EQ On/Off", "Volume"},
        logicVintageGraphicEqFromDaw);
    addLogicRow (
        rows, {"Vintage Tube EQ"}, eqAndSaturator, false,
        logicSettingsProvenance ("Vintage Tube EQ", 284, 62) +
            "the knobs from 0 to 10 as the most the manual gives each (Low Boost 13.5 dB, Low Atten 17.5, High "
            "Atten 16, Low Peak 10, Dip 10, High Peak 8), straight; the two switches by their place before each "
            "section; High Bandwidth as Q 2 to 0.3, the mid-range bands' Q as 1; fitted to Logic's export of its "
            "Tube Vocal preset (18 Nov), taken at other settings: High Boost 7.6 dB at 10, the low boost a shelf "
            "9.5 times Low Freq up, the low cut a broad one (Q 0.1) 0.64 times it, the whole 0.7 dB louder; its top "
            "12 dB down an octave over 19.2 kHz; Output Model and Drive as a soft curve after the bands",
        {"Program EQ On/Off",
         "Low Boost",
         "Low Atten",
         "Low Freq",
         "High Atten",
         "High Atten Sel",
         "High Boost",
         "High Freq",
         "High Bandwidth",
         "Mid-Range EQ On/Off",
         "Low Peak",
         "Mid-Range Low Freq",
         "Dip",
         "Dip Freq",
         "Dip Q",
         "High Peak",
         "Mid-Range High Freq",
         "Phase",
         "Output Mode",
         "Drive",
         "Volume"},
        logicVintageTubeEqFromDaw);
    addLogicRow (
        rows, {"SilverVerb"}, {OwnEffectKind::reverb}, false,
        logicSettingsProvenance ("SilverVerb", 150, 19) +
            "a decay time from Room Size, Reflectivity and Density/Time (0.3 s and 0.03 s a step of Room Size, 0.5 "
            "to 1.5 times by Reflectivity, 0.5 to 1 by Density/Time), High Cut as where the tail dies sooner; Dry "
            "and Wet as their own levels (where a state has none, the defaults' 90 and 35 %)" +
            logicExportFitNote() + "Wet at 1.15 of it, the room 1.4 times Room Size (100: the largest)",
        {"Pre Delay", "Reflectivity", "Room Size", "High Cut", "Low Cut", "Density/Time", "Modulation Rate",
         "Modulation Int", "Modulation Phase", "Dry", "Wet", "Section On/Off Toggle"},
        logicSilverVerbFromDaw);
    // Project Tempo is listed with the plug-in's own settings because the apply step needs it to
    // turn a note length into milliseconds.
    addLogicRow (
        rows, {"Echo"}, {OwnEffectKind::delay}, true,
        logicSettingsProvenance ("Echo", 147, 25) +
            "Time's places 0 to 11 as the presets' names say (1/2 dotted to 1/16 triplet; further places as going "
            "on so), at the project's tempo; Dry and Wet as their own levels; Color 37 as Tape Delay's band every "
            "echo goes through (430 Hz to 10.6 kHz), Feedback at 0.795 of it, Wet at 1.534 of it with what goes "
            "into its line turned down as it grows" +
            logicDefaultsNote18(),
        {"Time", "Feedback", "Color", "Dry", "Wet", "Project Tempo"}, logicEchoFromDaw);
}

} // namespace quorlin::tolven
