#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/Rounding.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/CubaseSteps.h"

#include <algorithm>
#include <cmath>

// Cubase's VocalChain, a channel of vocal modules, played as the own gate, de-esser, compressor
// and EQ from the numbers a Cubase project stored for it.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    constexpr int lowShelf = 2, bell = 3, highShelf = 5;

    // The cut filter's slopes 0..3: 6, 12, 24 and 48 dB an octave.
    int cutType (const DawValueOf& valueOf, const char* name, bool lowCut)
    {
        // The setting is brought to a whole 0..3 before it indexes the table, which has just those
        // four entries. A slope that was not stored reads as 2, so 24 dB an octave.
        constexpr int slopes[] = {6, 12, 24, 48};
        return cutBandType (lowCut, slopes[roundedSetting (numberOr (valueOf, name, 2.0), 0, 3, 2)]);
    }

    // The larger of a told value (or its fallback) and a floor.
    double atLeast (const DawValueOf& valueOf, const juce::String& name, double fallback, double floor)
    {
        return std::max (numberOr (valueOf, name, fallback), floor);
    }

    void vocalChainGate (GateBlock& gate, const DawValueOf& valueOf)
    {
        // A gate that is off is still written, with its threshold at -200 dB, the bottom of the
        // range open to a gate that is on.
        gate.threshold = switchOr (valueOf, "gateon", false)
                             ? float (limited (numberOr (valueOf, "gatethreshold", -20.0), -200.0, 0.0))
                             : -200.0f;
        const double r = numberOr (valueOf, "gaterange", -100.0);
        // From -96 dB down the range counts as fully shut: the default of -100 gives a floor of
        // -200, while -40 stays -40.
        gate.floor = r <= -96.0 ? -200.0f : float (limited (r, -200.0, 0.0));
        gate.return_ = 0.0f;
        gate.attack = 1.0f;
        gate.hold = 0.0f;
        gate.release = float (limited (numberOr (valueOf, "gaterelease", 100.0), 0.5, 3000.0));
        gate.flip = false;
    }

    void vocalChainDeEsser (LiveDeviceStandIn& s, const DawValueOf& valueOf)
    {
        const bool on1 = switchOr (valueOf, "deesser1on", false);
        const bool on2 = switchOr (valueOf, "deesser2on", false);
        // Section two is read only when it alone is on. With both off the first is read, and the
        // range below goes to 0.
        const juce::String section = on1 || !on2 ? "deesser1" : "deesser2";
        const double f1 = atLeast (valueOf, section + "freq1", 5000.0, 20.0);
        // Freq1 is the floor for freq2, so a pair stored the wrong way round collapses to freq1,
        // and the root below has a positive argument.
        const double f2 = atLeast (valueOf, section + "freq2", 7900.0, f1);
        auto& d = s.deEsser;
        // One centre stands for the whole band, the geometric mean of its edges: 5000 and 7900 Hz
        // give about 6285 Hz.
        d.hz = float (limited (std::sqrt (f1 * f2), 1000.0, 16000.0));
        d.threshold = float (limited (numberOr (valueOf, section + "threshold", -25.0), -60.0, 0.0));
        // Off is played as a range of 0 dB, which leaves no reduction to apply whatever the
        // threshold.
        d.range = on1 || on2 ? float (limited (numberOr (valueOf, section + "reduction", 4.0), 0.0, 24.0)) : 0.0f;
        d.mode = 0;
        d.listen = false;
        if ((on1 || on2) && switchOr (valueOf, section + "autothreshold", false))
            noteIgnored (s, "its de-esser's automatic threshold");
        if (on1 && on2)
            noteIgnored (s, "De-Esser II (played as De-Esser I alone)");
    }

    void vocalChainCompressor (LiveDeviceStandIn& s, const DawValueOf& valueOf)
    {
        const bool c1 = switchOr (valueOf, "comp1on", false);
        const bool c2 = switchOr (valueOf, "comp2on", false);
        if (!c1 && !c2)
        {
            // With both off the ratio is 1:1, with no knee and no make-up, so the level is left
            // alone. Returning here also keeps the settings of an unused section from being noted.
            setCompressorFields (s.compressor, 0.0, 1.0, 10.0, 100.0, 0.0, 0.0, false, 1.0);
            return;
        }
        const juce::String section = c1 ? "comp1" : "comp2";
        // One percentage sets the threshold while the ratio stays at 3:1: the default of 20 gives
        // -8 dB, and 100 gives -40 dB.
        const double k = limited (numberOr (valueOf, section + "compress", 20.0), 0.0, 100.0);
        setCompressorFields (s.compressor, -0.4 * k, 3.0, 10.0, 100.0, 6.0, numberOr (valueOf, section + "output", 0.0),
                             false, numberOr (valueOf, section + "mix", 100.0) / 100.0);
        if (roundHalfEven (numberOr (valueOf, section + "type", 0.0)) != 0.0)
            noteIgnored (s, "its compressor's type");
        if (switchOr (valueOf, section + "parallel", false))
            noteIgnored (s, "its compressor's parallel mode");
        if (c1 && c2)
            noteIgnored (s, "Compressor II (played as Compressor I alone)");
    }

    void vocalChainEq (LiveDeviceStandIn& s, const DawValueOf& valueOf)
    {
        // Starts from a default block, so no band keeps an earlier setting. Bands 0 and 5 belong
        // to the cut filter and bands 1 to 4 to the EQ sections; a section laid one band lower
        // would overwrite the low cut.
        s.eq = EqBlock{};
        auto* bands = s.eq.bands;
        if (switchOr (valueOf, "cutfilteron", false))
        {
            setEqBand (bands[0], true, cutType (valueOf, "lcslope", true), numberOr (valueOf, "lcfreq", 50.0), 0.0,
                       0.71);
            setEqBand (bands[5], true, cutType (valueOf, "hcslope", false), numberOr (valueOf, "hcfreq", 16000.0), 0.0,
                       0.71);
        }

        const bool e1 = switchOr (valueOf, "eq1on", false) && !vocalChainEqIsFlat (valueOf, "eq1");
        const bool e2 = switchOr (valueOf, "eq2on", false) && !vocalChainEqIsFlat (valueOf, "eq2");
        if (e1)
        {
            vocalChainEqBands (bands, valueOf, "eq1");
            if (e2)
            {
                // EQ II adds to EQ I only where both lay the same four bands.
                bool sameBands = vocalChainEqType (valueOf, "eq1") == 0.0 && vocalChainEqType (valueOf, "eq2") == 0.0;
                // Frequencies and Qs must agree to within 0.01, since a band holds one of each. A
                // name stored in neither section reads as 0 on both sides and counts as equal.
                for (const auto* name :
                     {"freqlow", "freqmid1", "freqmid2", "freqhigh", "qlow", "qmid1", "qmid2", "qhigh"})
                    sameBands = sameBands && std::abs (numberOr (valueOf, juce::String ("eq1") + name, 0.0) -
                                                       numberOr (valueOf, juce::String ("eq2") + name, 0.0)) < 0.01;
                if (sameBands)
                    vocalChainFourBands (bands, valueOf, "eq2", true);
                else
                    noteIgnored (s, "EQ II (its bands aren't EQ I's)");
            }
        }
        else if (e2)
            vocalChainEqBands (bands, valueOf, "eq2");

        s.eq.output = float (limited (numberOr (valueOf, "output", 0.0), -24.0, 24.0));
    }

    // A module's mix told above -99.5 (%), so that it is heard at all.
    bool heard (const DawValueOf& valueOf, const char* name)
    {
        // Asking whether the mix was stored comes first: the fallback of 0 lies above -99.5 and
        // would count a missing mix as heard.
        return told (valueOf, name) && numberOr (valueOf, name, 0.0) > -99.5;
    }

    void vocalChainNotes (LiveDeviceStandIn& s, const DawValueOf& valueOf)
    {
        if (std::abs (numberOr (valueOf, "input", 0.0)) >= 0.05)
            noteIgnored (s, "its input gain");
        if (switchOr (valueOf, "pitchon", false))
            noteIgnored (s, "its pitch correction");
        if (switchOr (valueOf, "dynfilt1on", false) || switchOr (valueOf, "dynfilt2on", false))
            noteIgnored (s, "its dynamic filters");
        if (switchOr (valueOf, "exciteron", false))
            noteIgnored (s, "its exciter");
        if (switchOr (valueOf, "saturatoron", false))
            noteIgnored (s, "its saturator");
        if (switchOr (valueOf, "wideneron", false) && heard (valueOf, "wideneramount"))
            noteIgnored (s, "its imager");
        if (switchOr (valueOf, "delayon", false) && heard (valueOf, "delaymix"))
            noteIgnored (s, "its delay");
        if (switchOr (valueOf, "reverbon", false) && heard (valueOf, "reverbmix"))
            noteIgnored (s, "its reverb");
        for (const auto* name : {"gatescon", "deesser1scon", "dynfilt1scon", "dynfilt1bscon", "comp1scon", "comp2scon",
                                 "dynfilt2scon", "deesser2scon"})
            if (switchOr (valueOf, name, false))
            {
                noteIgnored (s, "its side chains");
                break;
            }
        // Compared in double: a stored slot number however large is never cast to an int.
        for (int n = 0; n <= 11; ++n)
            if (roundHalfEven (numberOr (valueOf, "slot" + juce::String (n) + "Id", n)) != double (n))
            {
                // A slot holding its own number is the unmoved state, and a slot that was not
                // stored reads as that. Slot 3 holding 4 is enough for the note, so the search
                // ends at the first such slot.
                noteIgnored (s, "its modules' order");
                break;
            }
    }
} // namespace

// The rounded number is compared with 0, 1 and 2 exactly. Another one, 3 say, is taken as the
// four-band type by vocalChainEqIsFlat and vocalChainEqBands.
double vocalChainEqType (const DawValueOf& valueOf, const juce::String& prefix)
{
    return roundHalfEven (numberOr (valueOf, prefix + "type", 0.0));
}

// Looks at the gains of the chosen type alone, because the numbers of all three types have names
// of their own side by side. With type 1, a gainlow of 6 does not count.
bool vocalChainEqIsFlat (const DawValueOf& valueOf, const juce::String& prefix)
{
    const double type = vocalChainEqType (valueOf, prefix);
    const std::initializer_list<const char*> p1a{"lowboost", "lowatten", "highboost", "highatten"};
    const std::initializer_list<const char*> m5{"pm5boostlow", "pm5attenmid", "pm5boosthigh"};
    const std::initializer_list<const char*> four{"gainlow", "gainmid1", "gainmid2", "gainhigh"};
    for (const auto* name : type == 1.0 ? p1a : type == 2.0 ? m5 : four)
        if (std::abs (numberOr (valueOf, prefix + name, 0.0)) >= 0.01)
            return false;
    return true;
}

void vocalChainFourBands (EqBand* bands, const DawValueOf& valueOf, const juce::String& prefix, bool adding)
{
    const char* const keys[] = {"low", "mid1", "mid2", "high"};
    for (int i = 0; i < 4; ++i)
    {
        const juce::String key (keys[i]);
        auto& band = bands[i + 1];
        const double g = numberOr (valueOf, prefix + "gain" + key, 0.0) + (adding ? double (band.gain) : 0.0);
        setEqBand (band, std::abs (g) >= 0.01,
                   i == 0   ? lowShelf
                   : i == 3 ? highShelf
                            : bell,
                   numberOr (valueOf, prefix + "freq" + key, 1000.0), g, numberOr (valueOf, prefix + "q" + key, 1.0));
    }
}

void vocalChainEqBands (EqBand* bands, const DawValueOf& valueOf, const juce::String& prefix)
{
    // M5's names carry a further pm5 after the section's prefix, so eq1 is passed on as eq1pm5,
    // while P1A's follow eq1 directly. Starting at 1 leaves band 0 to the low cut.
    const double type = vocalChainEqType (valueOf, prefix);
    if (type == 1.0)
        eqP1aBands (bands, 1, valueOf, prefix);
    else if (type == 2.0)
        eqM5Bands (bands, 1, valueOf, prefix + "pm5");
    else
        vocalChainFourBands (bands, valueOf, prefix, false);
}

void cubaseVocalChainFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
{
    s.ignored.clear();
    vocalChainGate (s.gate, valueOf);
    vocalChainDeEsser (s, valueOf);
    vocalChainCompressor (s, valueOf);
    vocalChainEq (s, valueOf);
    vocalChainNotes (s, valueOf);
}

juce::StringArray vocalChainParams()
{
    juce::StringArray names{"input",      "cutfilteron",   "lcfreq",       "lcslope",           "hcfreq",
                            "hcslope",    "pitchon",       "pitchdetune",  "pitchformantshift", "pitchcorrect",
                            "pitchmix",   "pitchoptions",  "pitchbasekey", "pitchscale",        "pitchmidimode",
                            "gateon",     "gatethreshold", "gaterange",    "gaterelease",       "gatescon",
                            "gatescfreq", "gatescq",       "gatescsource"};
    const auto withPrefix = [&names] (const juce::String& prefix, std::initializer_list<const char*> keys)
    {
        for (const auto* key : keys)
            names.add (prefix + key);
    };
    const auto deEsser = [&withPrefix] (const char* prefix)
    {
        withPrefix (prefix, {"on", "reduction", "threshold", "autothreshold", "release", "freq1", "freq2", "diff",
                             "scon", "scfreq", "scq", "scsource"});
    };
    const auto eq = [&withPrefix] (const char* prefix)
    {
        withPrefix (prefix,
                    {"on",           "type",          "gainlow",       "gainmid1",   "gainmid2",    "gainhigh",
                     "freqlow",      "freqmid1",      "freqmid2",      "freqhigh",   "qlow",        "qmid1",
                     "qmid2",        "qhigh",         "lowboost",      "lowatten",   "highboost",   "highatten",
                     "freqboostlow", "freqboosthigh", "freqattenhigh", "bandwidth",  "pm5boostlow", "pm5attenmid",
                     "pm5boosthigh", "pm5freqlow",    "pm5freqmid",    "pm5freqhigh"});
    };
    deEsser ("deesser1");
    withPrefix ("dynfilt1", {"on", "gain1", "freq1", "q1", "amount1", "gain2", "freq2", "q2", "amount2", "scon",
                             "scfreq", "scq", "scsource", "bscon", "bscfreq", "bscq", "bscsource"});
    withPrefix ("comp1", {"on", "compress", "mix", "type", "parallel", "output", "scon", "scfreq", "scq", "scsource"});
    eq ("eq1");
    withPrefix ("exciter", {"on", "amount", "hfadjust"});
    withPrefix ("saturator",
                {"on", "drive", "output", "usefilterbank", "filterbanksolo", "freq1", "freq2", "type", "mix"});
    // Output stands before type and parallel here but after them for comp1, so the two compressors
    // cannot share one helper as the de-essers and EQs do.
    withPrefix ("comp2", {"on", "compress", "mix", "output", "type", "parallel", "scon", "scfreq", "scq", "scsource"});
    withPrefix ("dynfilt2", {"on", "amount", "gain", "freq", "scon", "scfreq", "scq", "scsource"});
    eq ("eq2");
    deEsser ("deesser2");
    withPrefix ("widener", {"on", "delay", "formant", "amount"});
    withPrefix ("reverb", {"on", "predelay", "time", "mix", "usefilterbank", "filterbanksolo", "freq1", "freq2", "type",
                           "temposync", "syncnote", "duckeramount", "duckerrelease", "sendtodelay"});
    withPrefix ("delay", {"on", "time", "feedback", "mix", "usefilterbank", "filterbanksolo", "freq1", "freq2", "type",
                          "temposync", "syncnote", "duckeramount", "duckerrelease", "sendtoreverb"});
    names.add ("output");
    names.add ("bypass");
    for (int n = 0; n <= 12; ++n)
        names.add ("slot" + juce::String (n) + "Id");
    names.add ("Project Tempo");
    return names;
}

} // namespace quorlin::tolven
