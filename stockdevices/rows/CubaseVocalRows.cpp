/*
 * Turns the stored numbers of eight single Cubase effects into settings for the own EQ,
 * compressor, modulation and tremolo, and adds the rows that carry those steps, with VocalChain's
 * row among them. addCubaseVocal is the way in; it hands each row its names and its step through
 * cubaseVocalRow. A step reads values by name and writes one block; the compressor, modulation and
 * tremolo steps also empty the ignored list first and add their notes last. Figures in a row's
 * text repeat constants in its step, so the two have to be changed together.
 */
#include "stockdevices/DawDeviceBuilders.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/OwnParameterTable.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/CubaseSteps.h"

#include <algorithm>
#include <cmath>

// Cubase's EQ-P1A, EQ-M5, Tube Compressor, StudioChorus, Flanger, Phaser, Tremolo and AutoPan,
// played by the own EQ, compressor, modulation and tremolo from the numbers a Cubase project
// stored for them.

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    const char* const tempoSyncIgnored = "its tempo sync";

    double rounded (const DawValueOf& valueOf, const char* name, double fallback)
    {
        return roundHalfEven (numberOr (valueOf, name, fallback));
    }

    // Bands that a section does not lay go back to their defaults, so nothing from an earlier
    // setting is left in them. The copy makes eqBands come out as it went in.
    void freshEq (LiveDeviceStandIn& s)
    {
        const auto bands = s.eqBands;
        s.eq = EqBlock{};
        s.eqBands = bands;
    }

    void cubaseEqP1aFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        freshEq (s);
        // Unlike in VocalChain there is no cut filter to leave room for, so the section starts at
        // band 0, and its names have no prefix.
        eqP1aBands (s.eq.bands, 0, valueOf, {});
        s.eq.output = float (limited (numberOr (valueOf, "output", 0.0), -24.0, 24.0));
    }

    void cubaseEqM5FromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        freshEq (s);
        eqM5Bands (s.eq.bands, 0, valueOf, {});
        s.eq.output = float (limited (numberOr (valueOf, "output", 0.0), -24.0, 24.0));
    }

    void cubaseTubeCompressorFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        const double in = numberOr (valueOf, "inputgain", 0.0);
        const double m = limited (numberOr (valueOf, "mix", 50.0) / 100.0, 0.0, 1.0);
        // Mix at equal power: the wet side is turned down by 10 log10 of the mix, which is -3.01
        // dB at 50 % and 0 dB at 100 %. A mix of 0 has no finite logarithm, so it takes 0 here and
        // the own mix is set to 0 below.
        const double w = m > 0.0 ? 10.0 * std::log10 (m) : 0.0;
        const bool high = switchOr (valueOf, "highratio", false);
        // Input is not played as a gain ahead of the compressor: a threshold lower by the same
        // amount, with that amount added to the make-up, comes to the same level. Input 6 means a
        // threshold of -17.5 dB and 6 dB more make-up.
        setCompressorFields (s.compressor, -11.5 - in, high ? 8.0 : 2.0, numberOr (valueOf, "attack", 1.0),
                             numberOr (valueOf, "release", 500.0), 8.0, numberOr (valueOf, "outputgain", 0.0) + in + w,
                             true, m > 0.0 ? 1.0 : 0.0);
        // The dry half of the same law: 0.707 at 50 %, whose square and the wet's square add to 1.
        // At a mix of 0 this is 0 as well, along with the own mix.
        compressorDryLevel (s.compressor) = m > 0.0 ? float (std::sqrt (1.0 - m)) : 0.0f;
        compressorWetHighPass (s.compressor) = 20.0f;
        if (numberOr (valueOf, "drive", 1.0) > 1.05)
            noteIgnored (s, "its tube drive");
        if (switchOr (valueOf, "character", false))
            noteIgnored (s, "its character");
        if (switchOr (valueOf, "autorelease", false))
            noteIgnored (s, "auto release");
        if (switchOr (valueOf, "scon", false))
            noteIgnored (s, "its side chain");
    }

    // The delay runs from base up to base + depth, so base is the shortest delay and not the
    // middle.
    struct ChorusVoice
    {
        double base, depth;
    };

    ChorusVoice studioChorusVoice (const DawValueOf& valueOf, const juce::String& n, double delayDefault,
                                   double widthDefault)
    {
        const double d = double (float (limited (numberOr (valueOf, "delay" + n, delayDefault), 1.0, 50.0)));
        const double share = double (float (limited (numberOr (valueOf, "width" + n, widthDefault) / 100.0, 0.0, 1.0)));
        // The swing each way around Delay, held so that the shortest delay does not fall below
        // 0.5. Delay 20 with Width 10 % swings by 2, which gives base 18 and depth 4, so 18 to 22.
        const double sway = std::min (share * d, d - 0.5);
        // The longest delay is capped at 50 without moving base: Delay 50 with Width 10 % gives
        // base 45 and depth 5, not 10.
        return {d - sway, std::min (50.0 - (d - sway), 2.0 * sway)};
    }

    // The wet's cuts: a low cut in Hz, a high cut off from 19900 Hz up.
    void setWetCuts (ModulationBlock& m, const DawValueOf& valueOf, const char* low, const char* high)
    {
        setModulationWetLowCut (m, float (limited (numberOr (valueOf, low, 50.0), 0.0, 20000.0)));
        const double h = numberOr (valueOf, high, 12000.0);
        // Since 0 means off, a stored cut of 0 is raised to 20 Hz and stays a cut.
        modulationWetHighCut (m) = h >= 19900.0 ? 0.0f : float (limited (h, 20.0, 20000.0));
    }

    void cubaseStudioChorusFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        m.mode = 0;
        const auto one = studioChorusVoice (valueOf, "1", 20.0, 10.0);
        const auto two = studioChorusVoice (valueOf, "2", 18.0, 5.0);
        const double m1 = limited (numberOr (valueOf, "mix1", 50.0) / 100.0, 0.0, 1.0);
        const double m2 = limited (numberOr (valueOf, "mix2", 50.0) / 100.0, 0.0, 1.0);
        // A second stage with no mix is left out: its rate, delay and depth become 0 below, and
        // the levels are worked out for one stage.
        const bool second = m2 > 0.0;
        modulationEngine (m) = 5;
        modulationTransportRestart (m) = true;
        m.amount = 1.0f;
        m.feedback = 0.0f;
        bool cannot1 = false, cannot2 = false;
        m.rate = float (limited (cubaseSyncedRate (valueOf, "1", 0.5, cannot1), 0.01, 40.0));
        const double rate2 = limited (cubaseSyncedRate (valueOf, "2", 3.0, cannot2), 0.01, 40.0);
        modulationSecondLfoRate (m) = second ? float (rate2) : 0.0f;
        modulationBaseDelay (m) = float (one.base);
        modulationFirstLfoDepth (m) = float (one.depth);
        setModulationSecondBaseDelay (m, second ? float (two.base) : 0.0f);
        modulationSecondLfoDepth (m) = second ? float (two.depth) : 0.0f;
        modulationFirstLfoStart (m) = 0.51f;
        setModulationSecondLfoStart (m, 0.5f);
        modulationSidePhase (m) = 0.02f;
        setModulationSecondSidePhase (m, 0.02f);
        setWetCuts (m, valueOf, "filterL1", "filterH1");
        // A mix of 50 % gives a level of 0.8, and from 62.5 % up the level stays at 1.
        const double w1 = std::min (1.0, 1.6 * m1), w2 = std::min (1.0, 1.6 * m2);
        // One wet level serves both stages, so it is their mean: mixes of 50 % and 25 % give 0.8
        // and 0.4, played as 0.6.
        modulationWetLevel (m) = float (second ? (w1 + w2) / 2.0 : w1);
        // The larger mix decides how far the dry goes down. At 50 % it is 0.8 with one stage, and
        // 0.8 x 0.825 = 0.66 with two.
        modulationDryLevel (m) = float (std::min (1.0, 1.6 * (1.0 - std::max (m1, m2))) * (second ? 0.825 : 1.0));
        // The balance already lies in the wet and dry levels, so the own mix is just a switch: 1
        // when either stage is mixed in, 0 when neither is.
        m.mix = m1 > 0.0 || second ? 1.0f : 0.0f;

        if (std::abs (numberOr (valueOf, "spatial1", 75.0) - 75.0) >= 1.0 ||
            std::abs (numberOr (valueOf, "spatial2", 75.0) - 75.0) >= 1.0)
            noteIgnored (s, "its spatial width (75 % measured)");
        if (second)
        {
            // setWetCuts was given stage 1's names alone, so stage 2's filters are noted once they
            // differ by 1 Hz or more.
            if (std::abs (numberOr (valueOf, "filterL2", 50.0) - numberOr (valueOf, "filterL1", 50.0)) >= 1.0 ||
                std::abs (numberOr (valueOf, "filterH2", 12000.0) - numberOr (valueOf, "filterH1", 12000.0)) >= 1.0)
                noteIgnored (s, "stage 2's own filters (stage 1's played on both)");
            if (std::abs (m1 - m2) >= 0.005)
                noteIgnored (s, "each stage's own Mix (their mean played)");
            if (rounded (valueOf, "shape2", 1.0) != 1.0)
                noteIgnored (s, "its triangle shape");
        }
        if (rounded (valueOf, "shape1", 1.0) != 1.0)
            noteIgnored (s, "its triangle shape");
        if (cannot1 || cannot2)
            noteIgnored (s, tempoSyncIgnored);
    }

    void cubaseFlangerFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        m.mode = 1;
        modulationEngine (m) = 7;
        modulationTransportRestart (m) = true;
        m.amount = 1.0f;
        bool cannot = false;
        m.rate = float (limited (cubaseSyncedRate (valueOf, "", 1.0, cannot), 0.01, 40.0));
        const double d = double (float (limited (numberOr (valueOf, "delay", 2.0), 0.1, 20.0)));
        const double lo = double (float (limited (numberOr (valueOf, "rangeLo", 50.0), 0.0, 100.0)));
        const double hi = double (float (limited (numberOr (valueOf, "rangeHi", 50.0), 0.0, 100.0)));
        const double mix = limited (numberOr (valueOf, "mix", 50.0) / 100.0, 0.0, 1.0);
        // The two ends of the sweep, on either side of Delay. At Delay 2 with both ranges at 50
        // they are 2 x 1.305 = 2.61 and, on the next line, 2 x 0.7 = 1.4.
        const double longest = std::min (49.0, d * (1.0 + hi * 0.305 / 50.0));
        // At the smallest delays the floor takes over: Delay 0.1 with Range Lo 100 would come to
        // 0.04 and gives 0.05. As Delay is at least 0.1, shortest cannot pass longest and the
        // depth is not negative.
        const double shortest = std::max (0.05, d * (1.0 - lo * 0.3 / 50.0));
        const double depth = (longest - shortest) / 0.984;
        modulationFirstLfoDepth (m) = float (depth);
        // The depth is a little wider than the span, 1.21 / 0.984 or about 1.23 in the same
        // example. Going half of it below the middle spreads the extra evenly over both ends:
        // 2.005 - 0.615 = 1.39.
        modulationBaseDelay (m) = float (std::max (0.0, (longest + shortest) / 2.0 - depth / 2.0));
        // Three quarters of a turn is a sine's lowest point, so the sweep starts at the shortest
        // delay.
        modulationFirstLfoStart (m) = 0.75f;
        // A share of a turn, at most a quarter: Spatial 75 % gives 0.1875.
        modulationSidePhase (m) = float (limited (numberOr (valueOf, "spatial", 75.0), 0.0, 100.0) * 0.25 / 100.0);
        // Kept under 1 either way, since a line fed back at a gain of 1 or more would not die
        // away.
        m.feedback = float (limited (numberOr (valueOf, "feedback", 50.0) / 100.0, -0.99, 0.99));
        setWetCuts (m, valueOf, "loCut", "hiCut");
        // Dry and wet are both full at 50 %. Above that the dry falls, and below it the wet does:
        // 75 % gives dry 0.5 and wet 1.
        modulationDryLevel (m) = float (std::min (1.0, 2.0 * (1.0 - mix)));
        modulationWetLevel (m) = float (std::min (1.0, 2.0 * mix));
        m.mix = mix > 0.0 ? 1.0f : 0.0f;

        if (switchOr (valueOf, "modmode", false))
            noteIgnored (s, "its manual mode");
        if (switchOr (valueOf, "modall", false))
            noteIgnored (s, "its modall setting");
        if (rounded (valueOf, "shape", 1.0) != 1.0)
            noteIgnored (s, "its triangle shape");
        if (cannot)
            noteIgnored (s, tempoSyncIgnored);
    }

    void cubasePhaserFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& m = s.modulation;
        m = ModulationBlock{};
        m.mode = 2;
        bool cannot = false;
        m.rate = float (limited (cubaseSyncedRate (valueOf, "", 1.0, cannot), 0.01, 40.0));
        m.amount = float (limited (numberOr (valueOf, "width", 50.0) / 100.0, 0.0, 1.0));
        m.feedback = float (limited (numberOr (valueOf, "feedback", 50.0) / 100.0, -0.99, 0.99));
        // The mix goes straight to the block here, with no separate wet and dry levels as in the
        // chorus and flanger steps.
        m.mix = float (limited (numberOr (valueOf, "mix", 50.0) / 100.0, 0.0, 1.0));
        // A low cut up to 20 Hz and a high cut from 19000 Hz up count as open and make no note.
        if ((told (valueOf, "filterL") && numberOr (valueOf, "filterL", 0.0) > 20.0) ||
            (told (valueOf, "filterH") && numberOr (valueOf, "filterH", 20000.0) < 19000.0))
            noteIgnored (s, "its filters");
        if (told (valueOf, "spatial") && numberOr (valueOf, "spatial", 100.0) < 95.0)
            noteIgnored (s, "its spatial width");
        if (switchOr (valueOf, "modmode", false))
            noteIgnored (s, "its manual mode");
        if (switchOr (valueOf, "modall", false))
            noteIgnored (s, "its modall setting");
        if (cannot)
            noteIgnored (s, tempoSyncIgnored);
    }

    void cubaseTremoloFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& t = s.tremolo;
        t = TremoloBlock{};
        bool cannot = false;
        t.rate = float (limited (cubaseSyncedRate (valueOf, "", 8.0, cannot), 0.01, 40.0));
        t.depth = float (limited (numberOr (valueOf, "depth", 75.0) / 100.0, 0.0, 1.0));
        t.shape = 0;
        // In degrees here, not in shares of a turn as in the flanger: Spatial 75 % is 67.5, and
        // 100 % is 90.
        t.phase = float (limited (numberOr (valueOf, "spatial", 75.0) * 90.0 / 100.0, 0.0, 180.0));
        if (std::abs (numberOr (valueOf, "output", 0.0)) >= 0.05)
            noteIgnored (s, "its output gain");
        if (cannot)
            noteIgnored (s, tempoSyncIgnored);
    }

    void cubaseAutoPanFromDaw (LiveDeviceStandIn& s, const DawTextOf&, const DawValueOf& valueOf)
    {
        s.ignored.clear();
        auto& t = s.tremolo;
        t = TremoloBlock{};
        bool cannot = false;
        t.rate = float (limited (cubaseSyncedRate (valueOf, "", 1.0, cannot), 0.01, 40.0));
        t.depth = float (limited (numberOr (valueOf, "width", 75.0) / 100.0, 0.0, 1.0));
        // Half a turn between the sides makes one rise while the other falls, which turns the
        // tremolo into a pan.
        t.phase = 180.0f;
        t.mode = 1;
        t.bipolarHalf = true; // the linear pan law: the sides add to 1 at any Width
        t.startPhase = 0.25f;
        const double shape = rounded (valueOf, "shape", 1.0);
        // Cubase's shapes 1 to 3 become the block's 0 to 2. Any other number is played as shape 0,
        // the sine.
        t.shape = shape == 2.0 ? 1 : shape == 3.0 ? 2 : 0;

        // The drawn curve is asked for first, so the shape number stored beside it does not bring
        // a second note about random shapes.
        if (switchOr (valueOf, "FreeDraw", false))
            noteIgnored (s, "its drawn curve");
        else if (shape < 1.0 || shape > 3.0)
            noteIgnored (s, "its random shapes");
        if (std::abs (numberOr (valueOf, "phase", 0.0)) >= 0.5 ||
            std::abs (numberOr (valueOf, "factor", 1.0) - 1.0) >= 0.01)
            noteIgnored (s, "its Phase and Factor");
        if (switchOr (valueOf, "smooth", false))
            noteIgnored (s, "its smoothing");
        if (switchOr (valueOf, "mono", false))
            noteIgnored (s, "its mono setting");
        if (cannot)
            noteIgnored (s, tempoSyncIgnored);
    }

    // Adds one row with what the rows here have in common. The text is joined straight after the
    // word inferred and its colon, so it has to read on from there.
    void cubaseVocalRow (std::vector<DawDeviceMapping>& rows, juce::StringArray names, OwnEffectKind part,
                         const char* text, const juce::StringArray& params, juce::StringArray known, ApplyStep step)
    {
        addFileDeviceRow (rows, "Cubase", "CubaseDevice", std::move (names), part, false,
                          juce::String ("checked: its records as a project Cubase 16.0.5 saved them against what its "
                                        "window showed (17 Nov, Windows); inferred: ") +
                              text,
                          params, std::move (known), nullptr, step);
    }

    // The stage's number comes last, as in rate1 and mix2, to match the suffix that the chorus
    // step hands to cubaseSyncedRate and studioChorusVoice. Stage 1's ten names stand before stage
    // 2's.
    juce::StringArray studioChorusParams()
    {
        juce::StringArray names;
        for (const auto* n : {"1", "2"})
            for (const auto* name :
                 {"mix", "rate", "temposync", "syncnote", "width", "delay", "shape", "filterL", "filterH", "spatial"})
                names.add (juce::String (name) + n);
        names.add ("bypass");
        names.add ("Project Tempo");
        return names;
    }
} // namespace

void addCubaseVocal (std::vector<DawDeviceMapping>& rows)
{
    using K = OwnEffectKind;
    cubaseVocalRow (
        rows, {"EQ-P1A"}, K::eq,
        "the low boost and cut as low shelves, the high boost as a bell, the high cut as a high shelf, each "
        "step of its 0 to 10 knobs as 1.5 dB, Bandwidth 0 to 10 as a Q of 2 to 0.5",
        {"lowboost", "freqboostlow", "lowatten", "bandwidth", "highboost", "freqboosthigh", "highatten",
         "freqattenhigh", "output", "bypass"},
        {}, cubaseEqP1aFromDaw);
    cubaseVocalRow (rows, {"EQ-M5"}, K::eq,
                    "each of its three as a bell with a Q of 1, each step of its 0 to 10 knobs as 1 dB",
                    {"freqlow", "boostlow", "freqmid", "attenmid", "freqhigh", "boosthigh", "output", "bypass"}, {},
                    cubaseEqM5FromDaw);
    cubaseVocalRow (
        rows, {"Tube Compressor"}, K::compressor,
        "as VintageCompressor's row: Input back as make-up with Output; the ratio switch as 2:1 (low) or "
        "8:1 (high); 18 Nov, fitted to Cubase's render at its defaults (2:1): a short RMS, its threshold "
        "11.5 dB under 0 dBFS less Input, an 8 dB knee, Mix at equal power, its compressed side high-passed "
        "at 20 Hz",
        {"drive", "character", "inputgain", "highratio", "attack", "release", "autorelease", "outputgain", "mix",
         "scon", "filtertype", "centerfreq", "qfactor", "bypass"},
        {"sclisten", "resetMaxGainRed"}, cubaseTubeCompressorFromDaw);
    // The helper takes one kind of effect, so this row is first added as a compressor and given
    // its four parts right after.
    cubaseVocalRow (
        rows, {"VocalChain"}, K::compressor,
        "its gate (Range as how far it shuts, attack 1 ms), De-Esser I (as DeEsser's row), Compressor I (Compress 0 "
        "to 100 % as a threshold of 0 to -40 dB at 3:1, attack 10 ms, release 100 ms, a 6 dB knee; Output as "
        "make-up) and one EQ of its Cut Filter (slopes 0 to 3 as 6, 12, 24 and 48 dB an octave) and EQ I (type 0 "
        "four bands, low and high as shelves; type 1 as EQ-P1A's row, 2 as EQ-M5's: the order of its records) with "
        "EQ II's gains added where its bands are EQ I's; Compressor II and De-Esser II played where the first is "
        "off; Output as the EQ's",
        vocalChainParams(),
        {"gatesclisten",
         "resetMaxGainRedgate",
         "resetMaxGainReddeesser1",
         "deesser1listen",
         "deesser1sclisten",
         "dynfilt1sclisten",
         "dynfilt1bsclisten",
         "resetMaxGainReddynfilt1",
         "resetMaxGainReddynfilt1b",
         "resetMaxGainRedcomp1",
         "comp1sclisten",
         "resetMaxGainRedcomp2",
         "comp2sclisten",
         "dynfilt2sclisten",
         "resetMaxGainReddynfilt2",
         "resetMaxGainReddeesser2",
         "deesser2listen",
         "deesser2sclisten",
         "solo",
         "showmodulepage"},
        cubaseVocalChainFromDaw);
    // Its modules in the order it plays them.
    auto& chain = rows.back();
    // These are the four blocks that cubaseVocalChainFromDaw fills. The EQ stands last because it
    // carries the chain's Output. The reference points into the vector, so it has to be done with
    // before the next row is added, which may move the rows.
    chain.parts = {K::gate, K::deEsser, K::compressor, K::eq};
    chain.ownKind = K::compressor;
    chain.word = "VocalChain";

    cubaseVocalRow (rows, {"StudioChorus", "Studio Chorus"}, K::modulation,
                    "its two stages side by side, each as Chorus's row plays it (one tap a side swung Width of Delay "
                    "each way by a sine from where the transport starts, filters on the wet); shape 1 as the sine its "
                    "window shows; 18 Nov, fitted to Cubase's render at its defaults: the dry 0.66, each stage's wet "
                    "0.8 at Mix 50 % (other Mix values inferred), stage 1's filters on both",
                    studioChorusParams(), {}, cubaseStudioChorusFromDaw);
    cubaseVocalRow (
        rows, {"Flanger"}, K::modulation,
        "Feedback in %; 18 Nov, fitted to Cubase's render at its defaults: one line a side round Delay, "
        "Range Lo and Hi each 0.30 of Delay at 50 % (straight in them, inferred), fed back, a sine from its "
        "shortest where the transport starts, the right a quarter turn ahead at Spatial 100 %, Lo and Hi "
        "Cut on the wet, the dry and the wet both full at Mix 50 % (Cubase's delays' law)",
        {"mix", "rate", "temposync", "syncnote", "rangeLo", "rangeHi", "delay", "shape", "loCut", "hiCut", "feedback",
         "modmode", "modall", "spatial", "bypass", "Project Tempo"},
        {}, cubaseFlangerFromDaw);
    cubaseVocalRow (rows, {"Phaser"}, K::modulation, "Width as how deep, Feedback in %",
                    {"mix", "rate", "temposync", "syncnote", "width", "filterL", "filterH", "feedback", "modmode",
                     "modall", "spatial", "bypass", "Project Tempo"},
                    {}, cubasePhaserFromDaw);
    cubaseVocalRow (rows, {"Tremolo"}, K::tremolo,
                    "Depth as how deep, Spatial as the sides apart, a sine; synced notes as StudioChorus's; 18 Nov, "
                    "fitted to Cubase's render at its defaults: Spatial 100 % as a quarter turn, the left's top where "
                    "the transport starts",
                    {"rate", "temposync", "syncnote", "depth", "spatial", "output", "bypass", "Project Tempo"}, {},
                    cubaseTremoloFromDaw);
    // Point1 to Point15 are handed over as known names. The step reads none of them; it tells a
    // drawn curve by FreeDraw alone.
    juce::StringArray points;
    for (int i = 1; i <= 15; ++i)
        points.add ("Point" + juce::String (i));
    cubaseVocalRow (rows, {"AutoPan"}, K::tremolo,
                    "Width as how far it pans (an auto-pan: the sides half a turn apart), shapes 1 to 3 as sine (its "
                    "window's as it comes), triangle and square; synced notes as StudioChorus's; 18 Nov, fitted to "
                    "Cubase's render at its defaults: its sides adding to 1, its LFO from the middle, the left going "
                    "down",
                    {"rate", "temposync", "syncnote", "width", "shape", "factor", "smooth", "phase", "randomOneShot",
                     "mono", "FreeDraw", "shaperand2", "bypass", "Project Tempo"},
                    points, cubaseAutoPanFromDaw);
}

} // namespace quorlin::tolven
