#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/EqStarts.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/StudioProHelpers.h"

#include <algorithm>
#include <cmath>

// Studio Pro's Pro EQ and Compressor, played by the own EQ and compressor from the numbers a
// Studio Pro song stored for them.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // Type codes for setEqBand. StudioProVocalRows.cpp passes the same 2, 3 and 5 as plain
    // numbers, so a changed code has to change there too.
    constexpr int bell = 3, lowShelf = 2, highShelf = 5;

    void addStudioProRow (std::vector<DawDeviceMapping>& rows, juce::StringArray names, OwnEffectKind part,
                          const juce::String& note, const juce::StringArray& params, juce::StringArray known,
                          void (*start) (LiveDeviceStandIn&), ApplyStep step)
    {
        // No Studio Pro row was measured against the device.
        addFileDeviceRow (rows, "Studio Pro", "StudioProDevice", std::move (names), part, false, note, params,
                          std::move (known), start, step);
    }

    // The song's slope numbers 0 to 4; there is no 18 dB step.
    constexpr int proEqSlopes[] = {6, 12, 24, 36, 48};

    // Section, slash, prefix and field make a parameter name: {"lowfrequency", "lf"} with "freq"
    // gives lowfrequency/lffreq.
    struct ProEqSection
    {
        const char* section;
        const char* prefix;
    };

    // The order matters: entry i fills EQ band i + 1, and only entries 0 and 4 can become shelves.
    constexpr ProEqSection proEqSections[] = {{"lowfrequency", "lf"},
                                              {"lowmidfrequency", "lmf"},
                                              {"midfrequency", "mf"},
                                              {"highmidfrequency", "hmf"},
                                              {"highfrequency", "hf"}};

    bool atLeastHalf (const DawValueOf& valueOf, const juce::String& name)
    {
        return told (valueOf, name) && numberOr (valueOf, name, 0.0) >= 0.5;
    }

    // Fills seven EQ bands: 0 the low cut, 1 to 5 the sections of proEqSections, 6 the high cut.
    // The text lookup has no name because this step reads numbers alone; it is there to fit
    // ApplyStep.
    void studioProProEqFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // The stored number is an index, not decibels: 1 picks 12 and 4 picks 48. The bounds 0 and
        // 4 match the five entries of proEqSlopes, so table and bounds change together.
        const int lowSlope = proEqSlopes[roundedSetting (numberOr (valueOf, "lowcut/lcslope", 1.0), 0, 4, 0)];
        setEqBand (s.eq.bands[0], switchOr (valueOf, "lowcut/lcactive", false), cutBandType (true, lowSlope),
                   numberOr (valueOf, "lowcut/lcfreq", 20.0), 0.0, 0.71);

        for (int i = 0; i < 5; ++i)
        {
            const auto& section = proEqSections[i];
            const juce::String p = juce::String (section.section) + "/" + section.prefix;
            // A section starts as a bell, and only the outer two look up a type number that can
            // turn them into shelves.
            int type = bell;
            if (i == 0 && atLeastHalf (valueOf, "lowfrequency/lftype"))
                type = lowShelf;
            if (i == 4 && atLeastHalf (valueOf, "highfrequency/hftype"))
                type = highShelf;
            setEqBand (s.eq.bands[i + 1], switchOr (valueOf, p + "active", false), type,
                       numberOr (valueOf, p + "freq", 1000.0), numberOr (valueOf, p + "gain", 0.0),
                       numberOr (valueOf, p + "q", 1.0));
            // The band above keeps its static gain; just its dynamic part is left out and noted.
            if (switchOr (valueOf, p + "dynamic", false))
                noteIgnored (s, "dynamic EQ");
        }

        const int highSlope = proEqSlopes[roundedSetting (numberOr (valueOf, "highcut/hcslope", 1.0), 0, 4, 0)];
        setEqBand (s.eq.bands[6], switchOr (valueOf, "highcut/hcactive", false), cutBandType (false, highSlope),
                   numberOr (valueOf, "highcut/hcfreq", 20000.0), 0.0, 0.71);

        // A gain within 0.05 dB of zero counts as unset: 0.04 leaves no note, -3 does.
        if (std::abs (numberOr (valueOf, "gain/gain", 0.0)) >= 0.05)
            noteIgnored (s, "its global gain");
        if (switchOr (valueOf, "linearlowcut/linearphaseactive", false))
            noteIgnored (s, "the linear-phase low cut");
    }

    // Reads one of two parameter sets and brings both to dB, a ratio to one and milliseconds.
    // Input gain has no field of its own: it lifts the signal before the threshold, so the step
    // takes it off the threshold and adds it to the output gain, which comes to the same.
    void studioProCompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // Any number under the newer set's ratio, even one that is not finite, says the newer set.
        if (valueOf ("studiocomp/ratio"))
        {
            const double in = numberOr (valueOf, "studiocomp/ingain", 0.0);
            // One compressor stands in for the dual-band mode with a quicker attack, a slower
            // release and a lower threshold: 15 and 120 ms become 1.5 and 360 ms.
            const bool dual = switchOr (valueOf, "studiocomp/dualband", false);
            const double amount = numberOr (valueOf, "studiocomp/mix", 1.0);
            const double gain = numberOr (valueOf, "studiocomp/gain", 0.0);
            const double knee = 2.0 * numberOr (valueOf, "studiocomp/knee", 6.0);
            const double release = numberOr (valueOf, "studiocomp/release", 120.0) * (dual ? 3.0 : 1.0);
            const double attack = numberOr (valueOf, "studiocomp/attack", 15.0) * (dual ? 0.1 : 1.0);
            const double ratio = numberOr (valueOf, "studiocomp/ratio", 2.0);
            // With a threshold of -10, an input gain of 4 and dual band on, this is -10 - 4 - 2 =
            // -16 dB; the 4 dB come back in gain + in.
            const double threshold = numberOr (valueOf, "studiocomp/threshold", -10.0) - in - (dual ? 2.0 : 0.0);
            setCompressorFields (s.compressor, threshold, ratio, attack, release, knee, gain + in, !dual, amount);

            if (switchOr (valueOf, "studiocomp/autospeed", false))
                noteIgnored (s, "its automatic speed");
            if (switchOr (valueOf, "studiocomp/lookahead", false))
                noteIgnored (s, "its look-ahead");
            if (switchOr (valueOf, "studiocomp/internalsidechain", false))
                noteIgnored (s, "its side-chain filter");
            // Leaving here keeps the older names from overwriting these settings when a song holds
            // both sets.
            return;
        }

        // The older set: the ratio a 0..1 position, the input a linear level, times in seconds.
        const double level = numberOr (valueOf, "ingain", 1.0);
        // A level of 2 is about 6.02 dB. Zero and below have no logarithm and count as 0 dB.
        const double in = level > 0.0 ? 20.0 * std::log10 (level) : 0.0;
        const double r = std::clamp (numberOr (valueOf, "ratio", 0.5), 0.0, 1.0);
        // The two lines meet at 2:1, so the ratio does not jump at 0.5. An r of 0.25 gives 1.5:1
        // and 0.75 gives 2 + 36 x 0.25 = 11:1; the clamp on r keeps the result from 1 to 20.
        const double ratio = r <= 0.5 ? 1.0 + 2.0 * r : 2.0 + 36.0 * (r - 0.5);
        const double t = numberOr (valueOf, "threshold", -10.0) - in;
        // Automatic gain replaces the stored gain. It is worked out from t, which already has the
        // input gain taken off.
        const double gain =
            switchOr (valueOf, "auto", false) ? autoMakeupGain (t, ratio) : numberOr (valueOf, "gain", 0.0);
        setCompressorFields (s.compressor, t, ratio, 1000.0 * numberOr (valueOf, "attack", 0.015),
                             1000.0 * numberOr (valueOf, "release", 0.12), numberOr (valueOf, "knee", 6.0), gain + in,
                             false, numberOr (valueOf, "mix", 1.0));

        if (switchOr (valueOf, "autospeed", false) || switchOr (valueOf, "adaptive", false))
            noteIgnored (s, "its automatic and adaptive speed");
        if (switchOr (valueOf, "lookAhead", false))
            noteIgnored (s, "its look-ahead");
        if (switchOr (valueOf, "internalsidechain", false))
            noteIgnored (s, "its side-chain filter");
    }

    // Writes the filter, gate, compressor, EQ and limiter on each run. A section that is off gets
    // neutral settings instead of being skipped, so that no earlier values stay in its block.
    void studioProFatChannelFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        // Has to come before the first noteIgnored call, or this run's own notes would be lost.
        s.ignored.clear();

        const double hpf = numberOr (valueOf, "filter/hpf", 0.0);
        s.filter.type = 1;
        s.filter.slope = false;
        s.filter.resonance = 0.0f;
        // Keeps hz in range even for a stored value that means off: 0 becomes 20 Hz, and the mix
        // of 0 then takes the filter out.
        s.filter.hz = float (limited (hpf, 20.0, 1000.0));
        s.filter.mix = hpf > 24.5 ? 1.0f : 0.0f;

        const bool gateOn = switchOr (valueOf, "gate/on", false);
        auto& g = s.gate;
        // An off gate gets -200 dB, far under the -84 dB an active one can reach, so the signal
        // stays above its threshold.
        g.threshold = gateOn ? float (toldLimitedOr (valueOf, "gate/threshold", -84.0, 0.0, -84.0)) : -200.0f;
        g.floor = float (toldLimitedOr (valueOf, "gate/range", -84.0, 0.0, -84.0));
        g.attack = float (limited (1000.0 * numberOr (valueOf, "gate/attack", 0.005), 0.5, 150.0));
        g.release = float (limited (1000.0 * numberOr (valueOf, "gate/release", 0.7), 0.5, 3000.0));
        g.hold = 0.0f;
        if (gateOn && switchOr (valueOf, "gate/expander", false))
            noteIgnored (s, "the gate's expander mode");

        // Models rounded and compared in double: no stored number is cast.
        const double model = roundHalfEven (numberOr (valueOf, "comp/model", 0.0));
        if (model == 0.0 && switchOr (valueOf, "comp/on", false))
        {
            setCompressorFields (
                s.compressor, numberOr (valueOf, "comp/threshold", 0.0), numberOr (valueOf, "comp/ratio", 2.0),
                1000.0 * numberOr (valueOf, "comp/attack", 0.02), 1000.0 * numberOr (valueOf, "comp/release", 0.15),
                switchOr (valueOf, "comp/softknee", false) ? 3.0 : 0.0, numberOr (valueOf, "comp/gain", 0.0), false,
                1.0);
            if (switchOr (valueOf, "comp/automode", false))
                noteIgnored (s, "the compressor's auto mode");
        }
        else
        {
            // Serves an off compressor as well as the models that are not played: 1:1 with no gain
            // leaves the level as it is.
            setCompressorFields (s.compressor, 0.0, 1.0, 10.0, 100.0, 0.0, 0.0, false, 1.0);
            if (model == 1.0)
                noteIgnored (s, "the tube compressor");
            else if (model != 0.0)
                noteIgnored (s, "the FET compressor");
        }

        // The branches below write four bands, six or none, so a band left on from before would
        // otherwise still be heard.
        for (auto& band : s.eq.bands)
            band.on = false;
        const double eqModel = roundHalfEven (numberOr (valueOf, "eq/model", 0.0));
        if (switchOr (valueOf, "eq/eqallon", false))
        {
            // Models 0 and 1 share their parameter names and differ in band count, so band 4 can
            // be a high shelf in model 0 but is a bell in model 1.
            if (eqModel == 0.0 || eqModel == 1.0)
            {
                const int last = eqModel == 0.0 ? 4 : 6;
                for (int b = 1; b <= last; ++b)
                {
                    // The names count bands from 1, as in eq/eqfreq3, while the array counts from
                    // 0, hence b - 1 below.
                    const juce::String n (b);
                    const bool peak = switchOr (valueOf, "eq/eqbandop" + n, false);
                    const int type = b == 1 && peak ? lowShelf : b == last && peak ? highShelf : bell;
                    setEqBand (s.eq.bands[b - 1], switchOr (valueOf, "eq/eqbandon" + n, true), type,
                               numberOr (valueOf, "eq/eqfreq" + n, 1000.0), numberOr (valueOf, "eq/eqgain" + n, 0.0),
                               numberOr (valueOf, "eq/eqq" + n, 0.6));
                }
            }
            else if (eqModel == 2.0)
            {
                // This model stores a list position instead of a frequency: an eq/lowfreq of 2
                // means 110 Hz. The upper bounds given to roundedSetting are the last indexes, 3
                // and 2, and have to follow the lists.
                static constexpr double lows[] = {35, 60, 110, 220}, lowMids[] = {360, 700, 1600},
                                        highMids[] = {3200, 4800, 7200};
                setEqBand (s.eq.bands[0], true, lowShelf,
                           lows[roundedSetting (numberOr (valueOf, "eq/lowfreq", 1.0), 0, 3, 0)],
                           numberOr (valueOf, "eq/lowgain", 0.0), 0.71);
                setEqBand (s.eq.bands[1], true, bell,
                           lowMids[roundedSetting (numberOr (valueOf, "eq/lowmidfreq", 2.0), 0, 2, 0)],
                           numberOr (valueOf, "eq/lowmidgain", 0.0), 0.8);
                setEqBand (s.eq.bands[2], true, bell,
                           highMids[roundedSetting (numberOr (valueOf, "eq/himidfreq", 2.0), 0, 2, 0)],
                           numberOr (valueOf, "eq/himidgain", 0.0), 0.8);
                setEqBand (s.eq.bands[3], true, highShelf, 12000.0, numberOr (valueOf, "eq/higain", 0.0), 0.71);
            }
            else if (eqModel == 3.0)
                noteIgnored (s, "the passive EQ");
        }

        const bool limOn = switchOr (valueOf, "limit/limiteron", false);
        auto& l = s.limiter;
        limiterPassThrough (l) = !limOn;
        l.gain = 0.0f;
        l.auto_ = false;
        l.ceiling = limOn ? float (toldLimitedOr (valueOf, "limit/threshold", -28.0, 0.0, 0.0)) : 0.0f;
        l.release = float (limited (1000.0 * numberOr (valueOf, "limit/release", 0.4), 1.0, 5000.0));

        // The row's parts put the compressor ahead of the EQ, so the swap can only be noted.
        if (switchOr (valueOf, "opt/swapcompeq", false))
            noteIgnored (s, "the EQ before the compressor");
    }

    juce::StringArray fatChannelParams()
    {
        juce::StringArray names{
            "filter/hpf",   "gate/on",         "gate/expander",   "gate/threshold", "gate/range",    "gate/attack",
            "gate/release", "comp/model",      "comp/on",         "comp/softknee",  "comp/automode", "comp/threshold",
            "comp/ratio",   "comp/attack",     "comp/release",    "comp/gain",      "eq/model",      "eq/eqallon",
            "eq/lowgain",   "eq/lowfreq",      "eq/lowmidgain",   "eq/lowmidfreq",  "eq/himidgain",  "eq/himidfreq",
            "eq/higain",    "limit/limiteron", "limit/threshold", "limit/release",  "opt/swapcompeq"};
        // Six covers the larger banded EQ model. Wrapping b in juce::String makes the plus join
        // text; a char pointer plus an int would move the pointer instead.
        for (int b = 1; b <= 6; ++b)
            for (const auto* field : {"eq/eqgain", "eq/eqq", "eq/eqfreq", "eq/eqbandon", "eq/eqbandop"})
                names.add (field + juce::String (b));
        return names;
    }

    // Band names come from proEqSections just as in the apply step, so a renamed section reaches
    // both. That step's loop bound and band numbers are written by hand, though.
    juce::StringArray proEqParams()
    {
        juce::StringArray names{"lowcut/lcfreq",
                                "lowcut/lcslope",
                                "lowcut/lcactive",
                                "highcut/hcfreq",
                                "highcut/hcslope",
                                "highcut/hcactive",
                                "gain/gain",
                                "lowfrequency/lftype",
                                "highfrequency/hftype",
                                "linearlowcut/linearphaseactive"};
        for (const auto& section : proEqSections)
            for (const auto* field : {"gain", "freq", "q", "active", "dynamic"})
                names.add (juce::String (section.section) + "/" + section.prefix + field);
        return names;
    }
} // namespace

void addStudioPro (std::vector<DawDeviceMapping>& rows)
{
    addStudioProRow (rows, {"Pro EQ", "Pro EQ3", "Pro EQ 3"}, OwnEffectKind::eq,
                     "checked: Pro EQ's parameters and its filter list (Peaking, LowShelf6dB to 24dB, LowCut6dB to "
                     "48dB, ...) in Studio Pro's proeq.xml; read from a Studio Pro 8 song",
                     proEqParams(), {}, studioProEqStart, studioProProEqFromDaw);

    addStudioProRow (
        rows, {"Compressor"}, OwnEffectKind::compressor,
        "checked: Compressor's parameters in Studio Pro's studiocompparams.xml and its factory presets (no song on "
        "this Mac holds one); inferred: the ratio's 0 to 1 as two straight lines (1 to 2:1, 2 to 20:1), 'auto' as "
        "auto gain, the input as a level",
        {"threshold",
         "ratio",
         "knee",
         "gain",
         "auto",
         "ingain",
         "attack",
         "release",
         "mix",
         "autospeed",
         "adaptive",
         "lookAhead",
         "internalsidechain",
         "studiocomp/threshold",
         "studiocomp/ratio",
         "studiocomp/knee",
         "studiocomp/gain",
         "studiocomp/autogain",
         "studiocomp/ingain",
         "studiocomp/attack",
         "studiocomp/release",
         "studiocomp/mix",
         "studiocomp/autospeed",
         "studiocomp/lookahead",
         "studiocomp/dualband",
         "studiocomp/internalsidechain"},
        {"linked", "resetmin", "sidechainlisten", "sidechainfreqlow", "sidechainfreqhigh", "swapfreqs",
         "studiocomp/linked", "studiocomp/resetmin", "studiocomp/sidechainlisten", "studiocomp/sidechainfreqlow",
         "studiocomp/sidechainfreqhigh", "studiocomp/swapfreqs"},
        nullptr, studioProCompressorFromDaw);

    // Filled by hand because addStudioProRow takes a single part, while this device's step writes
    // five blocks.
    DawDeviceMapping fat;
    fat.daw = "Studio Pro";
    fat.kind = "StudioProDevice";
    fat.names = {"Fat Channel", "Fat Channel XT"};
    fat.parts = {OwnEffectKind::filter, OwnEffectKind::gate, OwnEffectKind::compressor, OwnEffectKind::eq,
                 OwnEffectKind::limiter};
    fat.ownKind = OwnEffectKind::compressor;
    fat.word = "Channel Strip";
    fat.note = "checked: Fat Channel's sections and parameters in Studio Pro's fatchannel.dspdef, fatchannel.xml and "
               "fatchannelxt.xml (the vintage EQ's frequency lists too); read from Studio Pro 8 songs and factory "
               "presets; inferred: the filter's 12 dB slope and 'off' at 24 Hz, soft knee as 3 dB, the vintage EQ's Q "
               "(0.8) and high shelf (12 kHz)";
    addParamPatterns (fat, fatChannelParams());
    fat.ignoredParams = {"gate/keylisten", "gate/keyfilter", "comp/keyfilter", "comp/keylisten"};
    fat.apply = studioProFatChannelFromDaw;
    rows.push_back (std::move (fat));
}

// A half note lasts two beats of 60000 / tempo ms: 1 at tempo 120 gives 1000 ms, 0.25 gives 250. A
// tempo that is zero, negative or not a number counts as 120, which avoids dividing by zero.
double studioNoteMs (double halfNotes, double tempo)
{
    return 2.0 * halfNotes * 60000.0 / (tempo > 0.0 ? tempo : 120.0);
}

// Falls exponentially, so equal steps of x divide the frequency by equal factors: 0 gives 20000
// Hz, 0.5 about 3162 and 1 gives 500. An x outside 0 to 1 acts as the nearer end.
double dampingFrequency (double x)
{
    return limited (20000.0 * std::pow (0.025, limited (x, 0.0, 1.0)), 20.0, 20000.0);
}

// A stored amount is limited, so 1.3 becomes 1. The fallback is returned as passed, so callers
// have to give one that is already in range.
double studioUnit (const DawValueOf& valueOf, const char* name, double fallback)
{
    return told (valueOf, name) ? limited (numberOr (valueOf, name, fallback), 0.0, 1.0) : fallback;
}

// The text is joined straight onto the sentence, so it has to bring its own separator, such as a
// semicolon and a space.
void studioProRow (std::vector<DawDeviceMapping>& rows, const juce::String& name, OwnEffectKind part,
                   const juce::String& text, const juce::StringArray& params, juce::StringArray known,
                   stockrows::ApplyStep step)
{
    addStudioProRow (rows, {name}, part,
                     "checked: its parameters as a Studio Pro 8 song saved them against what its window showed" + text,
                     params, std::move (known), nullptr, step);
}

} // namespace quorlin::tolven
