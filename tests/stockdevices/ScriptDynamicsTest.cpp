/*
 * Checks the compressor and multiband settings made from reports for "Compressor2",
 * "GlueCompressor" and "MultibandDynamics". Most tests feed a report through translated and
 * compare single fields, using start settings where a value has to survive or be cleared. The last
 * test goes further: it compares the drawn multiband curve with the gain measured on a sine, so
 * the settings, the graph and the sound must agree.
 */
#include "ScriptReportKit.h"

#include "effects/OwnMultiband.h"
#include "stockdevices/live/ReportedDevices.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::scriptkit;

TEST (ScriptDynamics, CompressorModelAndDetector)
{
    // Text and number disagree in some rows. "Peak" with number 1 is not RMS, although 1 without a
    // text is, so the text is asked first.
    struct Case
    {
        const char* text;
        double number;
        bool rms;
    } cases[] = {{"Expand", 1, false}, {"RMS", 0, true}, {"Peak", 1, false}, {"", 1, true}, {"Other", 2, false}};
    for (const auto& c : cases)
    {
        Report report{{{"Model", c.number}}};
        // A text without a first character adds no choice, so that report carries the number
        // alone.
        if (*c.text != 0)
            report.choices = {{"Model", c.text}};
        const auto s = translated ("Compressor2", report);
        // The model field is true for RMS, and the detector time has to move with it: 30 for RMS,
        // 5 otherwise.
        EXPECT_EQ (s.compressor.model, c.rms) << c.text;
        EXPECT_FLOAT_EQ (s.compressor.detectorTime, c.rms ? 30.0f : 5.0f) << c.text;
    }

    // The detector time follows the current model even when "Model" is not told.
    LiveDeviceStandIn rms;
    rms.compressor.model = true;
    EXPECT_FLOAT_EQ (translated ("Compressor2", {{{"Threshold", -30}}}, &rms).compressor.detectorTime, 30.0f);

    // Each value lies outside its range and must end at the nearest limit; an attack of 0 becomes
    // 0.01.
    const auto limited =
        translated ("Compressor2", {{{"Threshold", -120}, {"Ratio", 100}, {"Attack", 0}, {"Output", 50}}});
    EXPECT_FLOAT_EQ (limited.compressor.threshold, -90.0f);
    EXPECT_FLOAT_EQ (limited.compressor.ratio, 30.0f);
    EXPECT_FLOAT_EQ (limited.compressor.attack, 0.01f);
    EXPECT_FLOAT_EQ (limited.compressor.makeup, 36.0f);
}

TEST (ScriptDynamics, CompressorSidechainBand)
{
    // The flag starts as true so that the switched-off band can be seen clearing it. The told 1000
    // Hz must not survive either: a frequency of 0 means no sidechain filter.
    LiveDeviceStandIn start;
    start.unmeasured = true;
    const auto off = translated ("Compressor2", {{{"S/C EQ On", 0}, {"S/C EQ Freq", 1000}}}, &start);
    EXPECT_EQ (off.compressor.sidechainHz, 0.0f);
    EXPECT_FALSE (off.unmeasured);

    // A bell keeps its frequency but raises the unmeasured flag, whereas the peak type below maps
    // to own type 16 and leaves the flag down.
    const auto bell = translated (
        "Compressor2", {{{"S/C EQ On", 1}, {"S/C EQ Freq", 1000}, {"S/C EQ Gain", 6}}, {{"S/C EQ Type", "Bell"}}});
    EXPECT_FLOAT_EQ (bell.compressor.sidechainHz, 1000.0f);
    EXPECT_TRUE (bell.unmeasured);

    const auto peak =
        translated ("Compressor2", {{{"S/C EQ On", 1}, {"S/C EQ Freq", 1000}}, {{"S/C EQ Type", "Peak"}}});
    EXPECT_EQ (peak.compressor.sidechainType, 16);
    EXPECT_FALSE (peak.unmeasured);

    // No type told: high-pass, the own type 0.
    const auto noType = translated ("Compressor2", {{{"S/C EQ On", 1}, {"S/C EQ Freq", 500}}});
    EXPECT_EQ (noType.compressor.sidechainType, 0);
    EXPECT_FLOAT_EQ (noType.compressor.sidechainHz, 500.0f);

    // Not told at all: the band and the flag stay as they were.
    EXPECT_TRUE (translated ("Compressor2", {{{"S/C EQ Freq", 500}}}, &start).unmeasured);
}

TEST (ScriptDynamics, GlueKnobs)
{
    // Expected values are those of the own compressor, not the numbers Live shows. A shown attack
    // of 0.3 becomes 1.2, four times as much, and a shown release of 400 becomes 100, a quarter.
    // The "#shown" key outranks the index: attack index 6 alone gives 120. The texts "A" and
    // "Auto" both give a release of 75.
    struct Case
    {
        const char* what;
        Report report;
        float ratio, attack, release;
    };
    // Defaults fill the columns a row says nothing about, so each row also proves that the other
    // knobs stay untouched.
    const CompressorBlock d;
    const Case cases[] = {
        {"attack index 3", {{{"Attack", 3}}}, d.ratio, 4.0f, d.release},
        {"attack index 6", {{{"Attack", 6}}}, d.ratio, 120.0f, d.release},
        {"attack shown", {{{"Attack", 6}, {"Attack#shown", 0.3}}}, d.ratio, 1.2f, d.release},
        {"release A", {{{"Release", 6}}, {{"Release", "A"}}}, d.ratio, d.attack, 75.0f},
        {"release Auto", {{{"Release", 0}}, {{"Release", "Auto"}}}, d.ratio, d.attack, 75.0f},
        {"release index 0", {{{"Release", 0}}}, d.ratio, d.attack, 25.0f},
        {"release shown", {{{"Release", 0}, {"Release#shown", 400}}, {{"Release", "0.4"}}}, d.ratio, d.attack, 100.0f},
        {"ratio shown 4", {{{"Ratio", 0}, {"Ratio#shown", 4}}}, 4.0f, d.attack, d.release},
        {"ratio index 2", {{{"Ratio", 2}}}, 10.0f, d.attack, d.release},
    };
    for (const auto& c : cases)
    {
        const auto s = translated ("GlueCompressor", c.report);
        EXPECT_FLOAT_EQ (s.compressor.ratio, c.ratio) << c.what;
        EXPECT_FLOAT_EQ (s.compressor.attack, c.attack) << c.what;
        EXPECT_FLOAT_EQ (s.compressor.release, c.release) << c.what;
        // No row tells a knee, and the translator must not write one of its own.
        EXPECT_EQ (s.compressor.knee, d.knee) << c.what;
    }
}

TEST (ScriptDynamics, MultibandRatiosAndFallbacks)
{
    // The amount is 1 / ratio - 1: ratio 2 gives -0.5 and ratio 0.5 gives 1. A huge ratio ends at
    // exactly -1, not -0.999999. A ratio of 0 has no reciprocal, so there is no value, as when
    // nothing is told.
    EXPECT_NEAR (*ratioAmount (2.0), -0.5, 1e-12);
    EXPECT_NEAR (*ratioAmount (0.5), 1.0, 1e-12);
    EXPECT_EQ (*ratioAmount (1e6), -1.0);
    EXPECT_FALSE (ratioAmount (0.0).has_value());
    EXPECT_FALSE (ratioAmount (std::nullopt).has_value());
    EXPECT_EQ (bandParamName (1, "Above Threshold"), "Above Threshold (Mid)");

    // These two values differ from what the report tells, to show that unmentioned bands and the
    // output keep what the start held.
    LiveDeviceStandIn start;
    start.multiband.low.ratio = 4.0f;
    start.multiband.output = -3.0f;
    const auto s = translated ("MultibandDynamics", {{{"Above Ratio (High)", 2}}}, &start);
    EXPECT_NEAR (s.multiband.low.ratio, 4.0f, 1e-4); // the current ratio handed on
    EXPECT_NEAR (s.multiband.high.ratio, 2.0f, 1e-4);
    EXPECT_NEAR (s.multiband.mid.ratio, 2.0f, 1e-4); // "Band Activator (Mid)" not told: active
    EXPECT_FLOAT_EQ (s.multiband.output, -3.0f);

    // An inactive band is written as ratio 1, which changes no level.
    const auto off = translated ("MultibandDynamics", {{{"Band Activator (Mid)", 0}, {"Master Output", 2}}});
    EXPECT_FLOAT_EQ (off.multiband.mid.ratio, 1.0f);
    EXPECT_FLOAT_EQ (off.multiband.output, 2.0f);
}

TEST (ScriptDynamics, MultibandPlaysItsDevicesVoicingAmount)
{
    // Told by Live's script and made from the class's own defaults alike.
    const auto told = translated ("MultibandDynamics", {{{"Output Gain (Mid)", 12}}});
    EXPECT_FLOAT_EQ (told.multiband.voicingAmount, 0.85f);
    EXPECT_FLOAT_EQ (standInForLiveClass ("MultibandDynamics", nullptr, 120.0).multiband.voicingAmount, 0.85f);

    // Heard: it moves the crossovers, as the graph draws them, where the raised mid band meets the
    // high band.
    auto plain = told;
    // The copy differs in this one setting, so subtracting the two results leaves its effect
    // alone.
    plain.multiband.voicingAmount = 0.0f;
    for (const double hz : {2000.0, 2500.0, 3200.0})
    {
        SCOPED_TRACE (hz);
        // Both sides are differences in dB between the setting at 0.85 and at 0, once from the
        // graph and once from a sine played through the device.
        const double drawn = multibandGraphCurve (told.multiband, hz, test::soundCheckRate) -
                             multibandGraphCurve (plain.multiband, hz, test::soundCheckRate);
        const double heard = test::sineGainDb (told, hz, -40.0) - test::sineGainDb (plain, hz, -40.0);
        // Needed because the next check allows an error of 20 % of the drawn value: if the setting
        // moved nothing, 0 against 0 would pass.
        EXPECT_GT (std::abs (drawn), 0.01);
        EXPECT_NEAR (heard, drawn, 0.2 * std::abs (drawn));
    }
}
