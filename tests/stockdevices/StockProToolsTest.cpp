#include "effects/OwnHiddenSettings.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/rows/ProToolsRows.h"
#include "tests/stockdevices/StockRowKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;
using test::StoredValues;

namespace
{
LiveDeviceStandIn proTools (const juce::String& name, const StoredValues& values = {}, double tempo = 120.0)
{
    return test::runRows ("ProToolsPlugin", name, values, tempo).standIn;
}

// The row's step alone, for numbers the saved rows would not pass.
LiveDeviceStandIn proToolsStep (const juce::String& name, const StoredValues& values)
{
    // No tempo is handed over on this path, which the delay test below uses to see the fallback.
    return test::runStep (test::tableRow ("ProToolsPlugin", name), values);
}

// NaN fails every ordered comparison, so limits alone don't settle it and a row has to pick a
// value. Below, Type falls back to the bell and Poles to 6.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST (StockProTools, RowListsAndProvenance)
{
    // The lookup name, the name the row lists first, and its parameter count. Where the two names
    // differ, the case also shows that a second name finds the same row.
    const struct
    {
        const char* name;
        const char* first;
        size_t params;
    } rows[] = {{"EQ III 1-Band", "EQ3 1-Band", 4},
                {"Compressor/Limiter Dyn 3", "Dyn3 Compressor/Limiter", 6},
                {"De-Esser Dyn 3", "Dyn3 De-Esser", 4},
                {"Expander/Gate Dyn 3", "Dyn3 Expander/Gate", 6},
                {"DVerb", "D-Verb", 9},
                {"Mod Delay 3", "Mod Delay III", 6},
                {"Avid Pro Compressor", "Pro Compressor", 9},
                {"Avid Pro Limiter", "Pro Limiter", 5},
                {"BF76", "BF-76", 5},
                {"Maxim", "Maxim", 4},
                {"AIR Chorus", "AIR Chorus", 6},
                {"AIR Flanger", "AIR Flanger", 10},
                {"AIR Phaser", "AIR Phaser", 9},
                {"AIR Dynamic Delay", "AIR Dynamic Delay", 13},
                {"AIR Reverb", "AIR Reverb", 16},
                {"AutoPan", "AutoPan", 8}};
    for (const auto& c : rows)
    {
        SCOPED_TRACE (c.name);
        const auto& row = test::tableRow ("ProToolsPlugin", c.name);
        EXPECT_EQ (row.names[0], c.first);
        EXPECT_EQ (row.daw, "Pro Tools");
        EXPECT_FALSE (row.fitted);
        EXPECT_EQ (row.params.size(), c.params);
        // Run without values, so the flag can't depend on anything stored.
        EXPECT_TRUE (proTools (c.name).unmeasured);
    }
    EXPECT_EQ (test::tableRow ("ProToolsPlugin", "AIR Dynamic Delay").params.back().name, "Project Tempo");
    EXPECT_EQ (test::tableRow ("ProToolsPlugin", "D-Verb").params.front().name, "Algorithm");

    // The note is put together from parts: documented, read off, assumed. Nothing was read off for
    // this row, so the middle part is left out entirely.
    EXPECT_EQ (test::tableRow ("ProToolsPlugin", "EQ3 1-Band").note,
               "documented: Frequency (p. 38), Q (p. 38) (Avid's Audio and MIDI Plug-ins Guide, Pro Tools 2024.6); "
               "assumed: every other default; played where the saved session holds no settings of its own");
    EXPECT_EQ (test::tableRow ("ProToolsPlugin", "Dyn3 De-Esser").note,
               "documented: none of its defaults (Avid's Audio and MIDI Plug-ins Guide, Pro Tools 2024.6); read in "
               "Pro Tools 2026.11 on Windows, 14 Nov: Frequency, Range, HF Only, Listen (read off a fresh insert, not "
               "measured); assumed: every other default; played where the saved session holds no settings of its own");
    // The six names are all the parameters this row has. With none left over, the note opens with
    // the part read off and skips the "documented: none" opening seen on the De-Esser.
    EXPECT_TRUE (test::tableRow ("ProToolsPlugin", "AIR Chorus")
                     .note.startsWith ("read in Pro Tools 2026.11 on Windows, 17 Nov: Rate, Depth, Pre Delay, "
                                       "Feedback, L/R Phase, Mix (each default off a fresh insert"));

    // A name no page knows: no parameters, nothing read off.
    const auto unknown = proToolsRow ({"Not A Plug-in"}, {OwnEffectKind::eq});
    EXPECT_TRUE (unknown.params.empty());
    EXPECT_TRUE (unknown.note.startsWith ("documented: none of its defaults"));
    EXPECT_FALSE (unknown.note.contains ("read in"));

    const auto& strip = test::tableRow ("ProToolsPlugin", "Avid Channel Strip");
    EXPECT_EQ (strip.word, "Channel Strip");
    // The row counts as an equaliser although the gate comes first in its parts, so rowKind can't
    // be replaced by the first part.
    EXPECT_EQ (strip.rowKind(), OwnEffectKind::eq);
    EXPECT_EQ (strip.parts, (std::vector<OwnEffectKind>{OwnEffectKind::gate, OwnEffectKind::compressor,
                                                        OwnEffectKind::eq}));
}

TEST (StockProTools, EqThree)
{
    const auto fresh = proTools ("EQ3 1-Band");
    EXPECT_TRUE (fresh.eq.bands[0].on);
    // Type 3 is the bell, which the seven-band case below confirms.
    EXPECT_EQ (fresh.eq.bands[0].type, 3);
    EXPECT_FLOAT_EQ (fresh.eq.bands[0].hz, 1000);
    EXPECT_FLOAT_EQ (fresh.eq.bands[0].gain, 0);
    EXPECT_FLOAT_EQ (fresh.eq.bands[0].q, 1);
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE (fresh.eq.bands[i].on) << i;

    // Types rounded half to even in double and held to the menu before they pick a band type.
    const struct
    {
        double type;
        int band;
    } types[] = {{7, 6}, {-3, 0}, {2.5, 3}, {3.5, 5}, {1, 2}, {3, 4}, {1e300, 6}, {-1e300, 0}, {notANumber, 3}};
    // The menu runs from 0 to 5 and band type 1 is not among the results: 0 gives 0, and 1 to 5
    // give 2 to 6. So 2.5 rounds to 2 and gives 3, while 3.5 rounds to 4 and gives 5. The limits
    // must come before the conversion to int, because converting 1e300 is undefined.
    for (const auto& c : types)
    {
        SCOPED_TRACE (c.type);
        EXPECT_EQ (proToolsStep ("EQ3 1-Band", {{"Type", c.type}}).eq.bands[0].type, c.band);
    }
    // Values past the range are held at its ends, not dropped in favour of the defaults.
    const auto limits = proTools ("EQ3 1-Band", {{"Frequency", 5}, {"Gain", 30}, {"Q", 40}});
    EXPECT_FLOAT_EQ (limits.eq.bands[0].hz, 20);
    EXPECT_FLOAT_EQ (limits.eq.bands[0].gain, 24);
    EXPECT_FLOAT_EQ (limits.eq.bands[0].q, 18);

    // Band 0 is the high-pass filter and bands 1 to 5 are LF to HF. The Input level has no place
    // in front of the bands, so it plays as the equaliser's output, held at -24.
    const auto seven = proTools ("EQ3 7-Band", {{"HPF In", 1}, {"HPF Slope", 18}, {"LF Type", 1}, {"Input", -30}});
    EXPECT_TRUE (seven.eq.bands[0].on);
    EXPECT_EQ (seven.eq.bands[0].type, stockrows::cutBandType (true, 18));
    EXPECT_EQ (seven.eq.bands[1].type, 3) << "LF Type 1 is the bell";
    EXPECT_FALSE (seven.eq.bands[6].on);
    EXPECT_FLOAT_EQ (seven.eq.output, -24);
    const auto sevenFresh = proTools ("EQ3 7-Band");
    EXPECT_FALSE (sevenFresh.eq.bands[0].on);
    EXPECT_FALSE (sevenFresh.eq.bands[7].on);
    EXPECT_EQ (sevenFresh.eq.bands[1].type, 2) << "LF a low shelf";
    EXPECT_EQ (sevenFresh.eq.bands[5].type, 5) << "HF a high shelf";
    const double hz[] = {100, 200, 1000, 2000, 6000};
    for (int i = 0; i < 5; ++i)
    {
        // The index is shifted by one because the high-pass filter holds band 0.
        EXPECT_TRUE (sevenFresh.eq.bands[i + 1].on);
        EXPECT_FLOAT_EQ (sevenFresh.eq.bands[i + 1].hz, float (hz[i]));
    }
    EXPECT_FALSE (proTools ("EQ3 7-Band", {{"MF In", 0}}).eq.bands[3].on);
    // No result is compared. What counts is that a slope of 1e300 or NaN can be turned into a band
    // type and the step still comes back.
    EXPECT_NO_FATAL_FAILURE (proToolsStep ("EQ3 7-Band", {{"HPF Slope", 1e300}, {"LPF Slope", notANumber}}));
}

TEST (StockProTools, DynamicsThree)
{
    const auto comp = proTools ("Dyn3 Compressor/Limiter", {{"Gain", 4}});
    EXPECT_FLOAT_EQ (comp.compressor.threshold, -24);
    EXPECT_FLOAT_EQ (comp.compressor.ratio, 3);
    EXPECT_FLOAT_EQ (comp.compressor.attack, 10);
    EXPECT_FLOAT_EQ (comp.compressor.release, 80);
    EXPECT_FLOAT_EQ (comp.compressor.knee, 0);
    EXPECT_FLOAT_EQ (comp.compressor.makeup, 4);
    EXPECT_FALSE (comp.compressor.model);

    // This plug-in has no threshold parameter, so the automatic threshold is switched on and the
    // -9, the share and the band Q are the row's own numbers. Range changes sign and size: -10 is
    // played as 14.3.
    auto deEsser = proTools ("Dyn3 De-Esser", {{"Range", -10}, {"HF Only", 1}});
    EXPECT_FLOAT_EQ (deEsser.deEsser.hz, 7000);
    EXPECT_TRUE (deEsserAutoThreshold (deEsser.deEsser));
    EXPECT_FLOAT_EQ (deEsser.deEsser.threshold, -9);
    EXPECT_FLOAT_EQ (deEsserReductionShare (deEsser.deEsser), 1.5f);
    EXPECT_FLOAT_EQ (deEsserBandQ (deEsser.deEsser), 1.1f);
    EXPECT_FLOAT_EQ (deEsser.deEsser.range, 14.3f);
    // The switch runs the other way round: HF Only on gives mode 0, left out it gives mode 1.
    EXPECT_EQ (deEsser.deEsser.mode, 0);
    EXPECT_EQ (proTools ("Dyn3 De-Esser", {{"Frequency", 20000}}).deEsser.hz, 16000);
    EXPECT_EQ (proTools ("Dyn3 De-Esser").deEsser.mode, 1);

    // At ratios 10 and 20 the gate gets ratio 0 and keeps the threshold, and so does ratio 1. A
    // ratio of 4 is passed on, with the threshold raised by 1.86: -30 becomes -28.14. The limits
    // of -200 and 6 apply to the final threshold, otherwise the raise would show in the -300 case.
    const struct
    {
        double ratio, threshold;
        float gateThreshold, gateRatio;
    } gates[] = {{10, -30, -30, 0}, {4, -30, -28.14f, 4}, {1, -30, -30, 0}, {3, -300, -200, 3}, {20, 12, 6, 0}};
    for (const auto& c : gates)
    {
        SCOPED_TRACE (c.ratio);
        const auto g = proTools ("Dyn3 Expander/Gate", {{"Ratio", c.ratio}, {"Threshold", c.threshold}}).gate;
        EXPECT_NEAR (g.threshold, c.gateThreshold, 1e-4);
        EXPECT_FLOAT_EQ (g.ratio, c.gateRatio);
        EXPECT_FLOAT_EQ (g.return_, 0);
    }
    // A positive Range would be a boost, so the floor stops at 0. An attack of 0 is raised to 0.5.
    const auto gate = proTools ("Dyn3 Expander/Gate", {{"Range", 10}, {"Attack", 0}});
    EXPECT_FLOAT_EQ (gate.gate.floor, 0);
    EXPECT_FLOAT_EQ (gate.gate.attack, 0.5f);
    EXPECT_FLOAT_EQ (gate.gate.hold, 50);
    EXPECT_FLOAT_EQ (gate.gate.release, 80);
}

TEST (StockProTools, DVerbAndModDelay)
{
    auto hall = proTools ("D-Verb", {{"Mix", 100}, {"Input", -4}});
    EXPECT_EQ (reverbFirstTail (hall.reverb), 0);
    // The hall's decay is scaled by 0.44, so 4.5 plays as 1.98; the plate below uses 0.6, so 2
    // plays as 1.2.
    EXPECT_NEAR (hall.reverb.decay, 4.5 * 0.44, 1e-5);
    // About 1.41, a gain of 3 dB. The wet and dry sum is carried by the overall level, and mix
    // keeps only the wet share, which is D / D = 1 at full mix.
    const double D = std::pow (10.0, 0.15);
    EXPECT_NEAR (hall.reverb.mix, D / D, 1e-6);
    // In decibels: -4 - 2.15 + 3 = -3.15, an overall level of about 0.696.
    EXPECT_NEAR (reverbOverallLevel (hall.reverb), std::pow (10.0, (-4 - 2.15) / 20) * D,
                 1e-5);
    // At full mix there is no dry sound, so the Input level can be folded into the overall level.
    // At half mix, as for the plate below, that would turn down the dry part too, so the level is
    // noted instead.
    EXPECT_TRUE (hall.ignored.isEmpty()) << "no Input level text at full mix";
    EXPECT_FLOAT_EQ (hall.reverb.room, 1);
    EXPECT_FLOAT_EQ (hall.reverb.damping, 15100);
    EXPECT_FLOAT_EQ (hall.reverb.lowcut, 20);

    auto plate = proTools ("D-Verb", {{"Algorithm", 2}, {"Mix", 50}, {"Decay", 2}});
    EXPECT_NEAR (plate.reverb.decay, 1.2, 1e-6);
    EXPECT_FLOAT_EQ (plate.reverb.mix, 0.5f) << "step 12 leaves a plate's mix";
    // The -2.15 dB counts by the mix, here half of it: -1.075 + 2.6 = 1.525 dB, a level of about
    // 1.19.
    EXPECT_NEAR (reverbOverallLevel (plate.reverb),
                 std::pow (10.0, (-2.15 * 0.5 + 2.6) / 20), 1e-5);
    EXPECT_FLOAT_EQ (plate.reverb.damping, 20000);
    EXPECT_EQ (plate.ignored, juce::StringArray ("its Input level"));

    EXPECT_EQ (proTools ("D-Verb", {{"Algorithm", 3}, {"Diffusion", 50}}).ignored,
               juce::StringArray ({"its algorithm (it plays as a hall)", "its diffusion"}));
    // Size 1 gives half a room, and a negative size stops at 0.
    EXPECT_FLOAT_EQ (proTools ("D-Verb", {{"Size", 1}}).reverb.room, 0.5f);
    EXPECT_FLOAT_EQ (proTools ("D-Verb", {{"Size", -1}}).reverb.room, 0);
    auto filtered = proTools ("D-Verb", {{"LP Filter", 8000}});
    EXPECT_FLOAT_EQ (reverbSecondTail (filtered.reverb), 8000);
    EXPECT_FLOAT_EQ (reverbSecondTail (hall.reverb), 0);

    // The delay gets the size of the feedback without its sign, 50 percent as 0.5, and the lost
    // sign is noted. A low-pass at 20000 is passed on as 0, while 5000 goes through as it is.
    const auto delay = proTools ("Mod Delay III", {{"Feedback", -50}, {"LPF", 20000}});
    EXPECT_FLOAT_EQ (delay.delay.feedback, 0.5f);
    EXPECT_FLOAT_EQ (delay.delay.highcut, 0);
    EXPECT_FLOAT_EQ (delay.delay.left, 250);
    EXPECT_FLOAT_EQ (delay.delay.mix, 1);
    EXPECT_EQ (delay.ignored, juce::StringArray ("its negative feedback"));
    EXPECT_FLOAT_EQ (proTools ("Mod Delay III", {{"LPF", 5000}}).delay.highcut, 5000);
    // The note needs both values: Depth without a Rate, as in the next check, moves nothing and
    // leaves no note.
    EXPECT_EQ (proTools ("Mod Delay III", {{"Depth", 3}, {"Rate", 1}}).ignored,
               juce::StringArray ("the modulation of its time"));
    EXPECT_TRUE (proTools ("Mod Delay III", {{"Depth", 3}}).ignored.isEmpty());
}

TEST (StockProTools, ChannelStripAndDynamics)
{
    const auto fresh = proTools ("Channel Strip");
    EXPECT_FALSE (fresh.eq.bands[0].on);
    EXPECT_FALSE (fresh.eq.bands[7].on);
    // The four EQ bands take bands 1 to 4. The filters and the spare bands around them must stay
    // off, or an untouched strip would colour the sound.
    const double hz[] = {41.2, 329, 2630, 10500};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (fresh.eq.bands[i + 1].on);
        EXPECT_EQ (fresh.eq.bands[i + 1].type, 3);
        EXPECT_FLOAT_EQ (fresh.eq.bands[i + 1].hz, float (hz[i]));
        EXPECT_FLOAT_EQ (fresh.eq.bands[i + 1].q, 0.5f);
    }
    EXPECT_FALSE (fresh.eq.bands[5].on);
    EXPECT_FALSE (fresh.eq.bands[6].on);
    // Dynamics do nothing by default: the compressor has a ratio of 1 and the gate a threshold of
    // -200, though the compressor's own threshold stays readable at -24.
    EXPECT_FLOAT_EQ (fresh.compressor.ratio, 1);
    EXPECT_FLOAT_EQ (fresh.compressor.threshold, -24);
    EXPECT_FLOAT_EQ (fresh.gate.threshold, -200);
    EXPECT_EQ (fresh.ignored, juce::StringArray ("its processing order and side-chain filter"));

    // The Input gain isn't put in front of the chain. The compressor's threshold drops by it
    // instead, -24 - 6 = -30, and the equaliser, last in the chain, adds the 6 back. Changing one
    // side alone would shift either the compression or the level.
    const auto input = proTools ("Channel Strip", {{"Input", 6}, {"Cmp Ratio", 4}});
    EXPECT_FLOAT_EQ (input.compressor.threshold, -30);
    EXPECT_FLOAT_EQ (input.eq.output, 6);

    // The section switch wins over the stored ratio, gain and expander values.
    const auto bypassed = proTools ("Channel Strip", {{"Dynamics In", 0}, {"Cmp Ratio", 4}, {"Cmp Gain", 5},
                                                       {"Exp Ratio", 2}});
    EXPECT_FLOAT_EQ (bypassed.compressor.ratio, 1);
    EXPECT_FLOAT_EQ (bypassed.compressor.makeup, 0);
    EXPECT_FLOAT_EQ (bypassed.gate.threshold, -200);

    // Type and slope are menu positions: type 1 turns the first argument to false, and slope 1
    // means 24. Left out, they give true and 12.
    const auto filters = proTools ("Channel Strip", {{"Filter 1 In", 1}, {"Filter 1 Type", 1}, {"Filter 1 Slope", 1}});
    EXPECT_TRUE (filters.eq.bands[0].on);
    EXPECT_EQ (filters.eq.bands[0].type, stockrows::cutBandType (false, 24));
    EXPECT_EQ (proTools ("Channel Strip", {{"Filter 1 In", 1}}).eq.bands[0].type, stockrows::cutBandType (true, 12));
    // The switch for the whole filter section wins over the filter's own.
    EXPECT_FALSE (proTools ("Channel Strip", {{"Filter 1 In", 1}, {"Filters In", 0}}).eq.bands[0].on);

    // The Input shifts this threshold as well: -40 - 2 = -42. The ratio isn't played and is named
    // in the notes; the floor sets how far the gate turns down.
    const auto expander = proTools ("Channel Strip", {{"Exp Ratio", 2}, {"Exp Threshold", -40}, {"Input", 2}});
    EXPECT_FLOAT_EQ (expander.gate.threshold, -42);
    EXPECT_FLOAT_EQ (expander.gate.floor, -36);
    EXPECT_TRUE (expander.ignored.contains (
        "its expander's ratio (HALVERIN turns down to its Depth below the threshold)"));
    EXPECT_EQ (proTools ("Channel Strip", {{"EQ Low Type", 1}, {"EQ High Type", 1}}).eq.bands[4].type, 5);

    const auto bf = proTools ("BF-76");
    EXPECT_FLOAT_EQ (bf.compressor.threshold, -16.9f);
    EXPECT_FLOAT_EQ (bf.compressor.ratio, 6);
    // A third of the way down a span of 5.3 that starts at 5.7: 5.7 - 1.767 = 3.933. The next
    // check holds the same result against a plain number, in case the formula is changed in both
    // places.
    EXPECT_NEAR (bf.compressor.attack, 5.7 - 2.0 / 6 * 5.3, 1e-5);
    EXPECT_NEAR (bf.compressor.attack, 3.93, 0.01);
    EXPECT_NEAR (bf.compressor.release, 500, 1e-3);
    EXPECT_FLOAT_EQ (bf.compressor.makeup, 0);
    EXPECT_EQ (bf.ignored, juce::StringArray ("the tone of its circuit"));

    // Dry Mix counts the dry share and mix the wet one, so 100 turns into 0.
    EXPECT_FLOAT_EQ (proTools ("Pro Compressor", {{"Dry Mix", 100}}).compressor.mix, 0);
    // Input 3 lowers the threshold from -24 to -27, then comes back in the makeup with the other
    // two gains: 3 + 2 + 1 = 6.
    const auto pro = proTools ("Pro Compressor", {{"Input", 3}, {"Makeup", 2}, {"Output", 1}});
    EXPECT_FLOAT_EQ (pro.compressor.threshold, -27);
    EXPECT_FLOAT_EQ (pro.compressor.makeup, 6);

    // A lower threshold is played as more gain into the limiter: 2 + 4 = 6. The ceiling is left
    // alone by both values.
    const auto limiter = proTools ("Pro Limiter", {{"Input", 2}, {"Threshold", -4}});
    EXPECT_FLOAT_EQ (limiter.limiter.gain, 6);
    EXPECT_FLOAT_EQ (limiter.limiter.ceiling, -1);
    EXPECT_TRUE (limiter.limiter.auto_);
    EXPECT_EQ (limiter.ignored, juce::StringArray ({"its true peak ceiling (it limits the samples)", "its character"}));

    // Close to 100 the mix passes for full; the turn lies between 99.4, where the mix is noted,
    // and 99.6.
    EXPECT_EQ (proTools ("Maxim", {{"Mix", 99.6}}).ignored.size(), 1);
    EXPECT_TRUE (proTools ("Maxim", {{"Mix", 99.4}}).ignored.contains ("its mix"));
    EXPECT_FLOAT_EQ (proTools ("Maxim", {{"Threshold", -6}}).limiter.gain, 6);
}

TEST (StockProTools, AirModulation)
{
    auto chorus = proTools ("AIR Chorus");
    auto& c = chorus.modulation;
    EXPECT_EQ (c.mode, 0);
    EXPECT_EQ (modulationEngine (c), 5);
    EXPECT_FLOAT_EQ (c.rate, 1);
    EXPECT_FLOAT_EQ (modulationBaseDelay (c), 6);
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (c), 1.5f);
    EXPECT_FLOAT_EQ (modulationSidePhase (c), 0.25f);
    // Dry and wet have levels of their own, so mix stays at 1 and doesn't carry the balance. Mix 0
    // is the exception, checked below: there mix itself goes to 0.
    EXPECT_FLOAT_EQ (modulationDryLevel (c), 0.75f);
    EXPECT_FLOAT_EQ (modulationWetLevel (c), 0.75f);
    EXPECT_FALSE (modulationDryWetApart (c));
    EXPECT_FLOAT_EQ (c.mix, 1);
    // The sweep also hangs on the delay it moves around: at Pre Delay 48 a Depth of 5 gives just
    // 1, less than the 1.5 of the untouched chorus.
    auto late = proTools ("AIR Chorus", {{"Pre Delay", 48}, {"Depth", 5}});
    EXPECT_FLOAT_EQ (modulationFirstLfoDepth (late.modulation), 1);
    EXPECT_FLOAT_EQ (proTools ("AIR Chorus", {{"Mix", 0}}).modulation.mix, 0);
    // The phase is a share of a full turn and must not be negative: -90 / 360 = -0.25 wraps round
    // to 0.75.
    auto behind = proTools ("AIR Chorus", {{"L/R Phase", -90}});
    EXPECT_FLOAT_EQ (modulationSidePhase (behind.modulation), 0.75f);

    auto ensemble = proTools ("AIR Ensemble", {{"Depth", 30}});
    EXPECT_FLOAT_EQ (ensemble.modulation.amount, 1);
    EXPECT_FLOAT_EQ (modulationBaseDelay (ensemble.modulation), 30);
    EXPECT_TRUE (modulationDryWetApart (ensemble.modulation));
    // 2 * (1 - 0.0625) = 1.875. Unlike the chorus, this row asks for dry and wet to be kept apart.
    EXPECT_FLOAT_EQ (modulationWetLevel (ensemble.modulation), float (2 * (1 - 0.25 * 0.25)));
    EXPECT_EQ (ensemble.ignored, juce::StringArray ("its shimmer"));

    // The feedback keeps its sign here, unlike in the Mod Delay row, and full feedback stops at
    // 0.81, short of 1.
    auto flanger = proTools ("AIR Flanger", {{"Feedback", -100}, {"Low Cut", 200}});
    EXPECT_FLOAT_EQ (flanger.modulation.feedback, -0.81f);
    EXPECT_FLOAT_EQ (modulationWetLevel (flanger.modulation), 0.75f / 2);
    EXPECT_TRUE (modulationTriangle (flanger.modulation));
    EXPECT_FLOAT_EQ (modulationWetLowCut (flanger.modulation), 200);
    // A Low Cut of 20 is passed on as 0, while 200 goes through unchanged.
    EXPECT_FLOAT_EQ (modulationWetLowCut (proTools ("AIR Flanger", {{"Low Cut", 20}}).modulation), 0);
    EXPECT_EQ (proTools ("AIR Flanger", {{"Sync", 1}}).ignored, juce::StringArray ("its tempo sync (it sweeps at 1 Hz)"));

    const struct
    {
        double poles;
        int stages;
    } poles[] = {{0, 1}, {40, 32}, {6.5, 6}, {1e300, 32}, {notANumber, 6}};
    // Held between 1 and 32 and rounded half to even, so 6.5 gives 6. NaN gives 6 as well.
    for (const auto& p : poles)
    {
        SCOPED_TRACE (p.poles);
        EXPECT_EQ (proToolsStep ("AIR Phaser", {{"Poles", p.poles}}).modulation.stages, p.stages);
    }
    auto phaser = proTools ("AIR Phaser", {{"Depth", 100}, {"Center", 500}});
    EXPECT_FLOAT_EQ (modulationSweepRange (phaser.modulation), 3.5f);
    EXPECT_FLOAT_EQ (modulationSweepCentre (phaser.modulation), 550);
    EXPECT_FLOAT_EQ (modulationWetLevel (phaser.modulation), 0.9f * 0.75f);
}

TEST (StockProTools, AirDelayReverbAndAutoPan)
{
    // One beat at 120 BPM lasts 60000 / 120 = 500 ms. A negative ratio shortens the left side, 500
    // * 0.5 = 250, and a positive one the right, as the next check shows.
    auto delay = proTools ("AIR Dynamic Delay", {{"Delay Beats", 1}, {"L/R Ratio", -50}}, 120.0);
    EXPECT_FLOAT_EQ (delay.delay.left, 250);
    EXPECT_FLOAT_EQ (delay.delay.right, 500);
    EXPECT_FLOAT_EQ (test::runStep (test::tableRow ("ProToolsPlugin", "AIR Dynamic Delay"), {{"L/R Ratio", 50}})
                         .delay.right,
                     250)
        << "no tempo told plays at 120 BPM";
    EXPECT_FLOAT_EQ (proTools ("AIR Dynamic Delay", {{"Delay Beats", 1}}, 60.0).delay.left, 1000);

    // At their defaults the envelope is followed as a ducking of the echoes: no text.
    auto defaults = proTools ("AIR Dynamic Delay");
    EXPECT_TRUE (defaults.ignored.isEmpty());
    EXPECT_NEAR (delayEnvelopeDepth (defaults.delay), 10.5, 1e-5);
    EXPECT_NEAR (delayEnvelopeFeedbackShare (defaults.delay), 0.7, 1e-6);
    // With both amounts at 0 the envelope moves nothing, so even a changed rate is not worth a
    // note.
    auto still = proTools ("AIR Dynamic Delay", {{"Env Mod Mix", 0}, {"Env Mod Feedback", 0}, {"Env Mod Rate", 100}});
    EXPECT_TRUE (still.ignored.isEmpty());
    EXPECT_FLOAT_EQ (delayEnvelopeDepth (still.delay), 0);
    // Ducking can only turn the echoes down, so a positive Env Mod Mix, which swells them, ends up
    // in the notes.
    EXPECT_EQ (proTools ("AIR Dynamic Delay", {{"Env Mod Mix", 50}}).ignored,
               juce::StringArray ("its envelope modulation's swell and rate (the echoes swelling with what you play)"));
    EXPECT_TRUE (proTools ("AIR Dynamic Delay", {{"Feedback Mode", 2}}).delay.pingpong);
    // A mode beyond the menu must not be taken for the ping-pong mode.
    EXPECT_FALSE (proToolsStep ("AIR Dynamic Delay", {{"Feedback Mode", 1e300}}).delay.pingpong);

    // A negative HF Time damps from HF Freq upwards; at 0 the highs last as long as the rest and
    // damping goes to 20000.
    EXPECT_FLOAT_EQ (proTools ("AIR Reverb", {{"HF Time", -1}, {"HF Freq", 3000}}).reverb.damping, 3000);
    EXPECT_FLOAT_EQ (proTools ("AIR Reverb", {{"HF Time", 0}}).reverb.damping, 20000);
    auto reverb = proTools ("AIR Reverb");
    EXPECT_NEAR (reverb.reverb.decay, 2.28, 1e-5);
    EXPECT_FLOAT_EQ (reverbTailFactor (reverb.reverb), 0.65f);
    EXPECT_FLOAT_EQ (reverbSecondTail (reverb.reverb), 9460);
    // 9460 * 1.27 = 12014.2; the wider tolerance leaves room for float rounding at this size.
    EXPECT_NEAR (reverbFirstTailValue (reverb.reverb), 9460 * 1.27, 0.01);
    EXPECT_FLOAT_EQ (reverbSecondTailValue (reverb.reverb), -5);
    EXPECT_FLOAT_EQ (reverb.reverb.room, 1);
    // A gain of 3.3 dB, about 1.46, split as for D-Verb: mix keeps the wet share of 1 and the
    // overall level carries the gain.
    const double o = std::pow (10.0, 0.165);
    EXPECT_NEAR (reverb.reverb.mix, o / o, 1e-6);
    EXPECT_NEAR (reverbOverallLevel (reverb.reverb), o, 1e-5);
    EXPECT_EQ (proTools ("AIR Reverb", {{"ER Type", 1}, {"Density", 50}}).ignored,
               juce::StringArray ({"its early reflections", "its ambience and density"}));

    const auto pan = proTools ("AutoPan");
    EXPECT_FLOAT_EQ (pan.tremolo.rate, 0.5f);
    EXPECT_EQ (pan.tremolo.mode, 1);
    EXPECT_EQ (pan.tremolo.shape, 1);
    // Panning is played as a tremolo with the two channels half a turn apart, so one side falls
    // while the other rises.
    EXPECT_FLOAT_EQ (pan.tremolo.phase, 180);
    EXPECT_FLOAT_EQ (pan.tremolo.depth, 1);
    // Linked to the tempo, the row passes on the Duration and the session's tempo of 90, so both
    // have to arrive.
    const auto linked = proTools ("AutoPan", {{"Link To Tempo", 1}, {"Duration", 2}}, 90.0);
    EXPECT_FLOAT_EQ (linked.tremolo.sync, 2);
    EXPECT_FLOAT_EQ (linked.tremolo.tempo, 90);
    // Width can be played and leaves no note; the fixed position can't, and is the only one named.
    EXPECT_EQ (proTools ("AutoPan", {{"Width", 50}, {"Manual", 20}}).ignored,
               juce::StringArray ("its manual position"));
}
