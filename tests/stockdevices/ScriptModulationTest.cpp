/*
 * Checks the modulation block that reports for "Chorus2" and "PhaserNew" produce. Both classes
 * write the same mode, variant, feedback and delay fields, so a value left by one can still be
 * there when the other is translated. For this reason many cases begin from settings that hold
 * another mode or variant, and check which of them is replaced and which is kept.
 */
#include "ScriptReportKit.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::scriptkit;

TEST (ScriptModulation, ChorusEnsembleVoicingAndMode)
{
    // Variant 5 matches no expected voicing, so a kept 5 and a written 0 or 1 cannot be confused.
    // The mode is set to 0 even by an empty report.
    LiveDeviceStandIn flanger;
    flanger.modulation.mode = 1;
    flanger.modulation.variant = 5;
    EXPECT_EQ (translated ("Chorus2", {}, &flanger).modulation.mode, 0);
    EXPECT_EQ (translated ("Chorus2", {}, &flanger).modulation.variant, 5); // neither text nor number

    // "Ensemble" with number 0 gives voicing 0, although number 0 alone gives 1: the text wins.
    struct Case
    {
        const char* what;
        Report report;
        int voicing;
    } const cases[] = {
        {"text chorus", {{{"Mode", 2}}, {{"Mode", "Chorus"}}}, 1},
        {"other text", {{{"Mode", 0}}, {{"Mode", "Ensemble"}}}, 0},
        {"number 0", {{{"Mode", 0}}}, 1},
        {"number 2", {{{"Mode", 2}}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (translated ("Chorus2", c.report, &flanger).modulation.variant, c.voicing) << c.what;
}

TEST (ScriptModulation, ChorusEnsembleDelayReadsTheShownNumber)
{
    // The shown text is tried first, as milliseconds with or without the unit, and limited to 50.
    // If it cannot be read so, the menu index picks the delay: index 2 gives 10. "Auto" is a case
    // of its own, 20 instead of the 35 that index 4 stands for.
    struct Case
    {
        const char* what;
        Report report;
        float delay;
    } const cases[] = {
        {"7 ms", {{{"Delay Time", 1}}, {{"Delay Time", "7ms"}}}, 7.0f},
        {"12.5 ms keeps its point", {{{"Delay Time", 2}}, {{"Delay Time", "12.5 ms"}}}, 12.5f},
        {"a bare number", {{{"Delay Time", 2}}, {{"Delay Time", "12.5"}}}, 12.5f},
        {"100 ms is limited", {{{"Delay Time", 5}}, {{"Delay Time", "100ms"}}}, 50.0f},
        {"auto", {{{"Delay Time", 4}}, {{"Delay Time", "Auto"}}}, 20.0f},
        {"by index", {{{"Delay Time", 4}}}, 35.0f},
        {"index beyond the menu", {{{"Delay Time", 9}}}, 50.0f},
        {"another unit falls to the index", {{{"Delay Time", 2}}, {{"Delay Time", "7 sec"}}}, 10.0f},
        {"letters fall to the index", {{{"Delay Time", 2}}, {{"Delay Time", "Long"}}}, 10.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (translated ("Chorus2", c.report).modulation.delayTime, c.delay) << c.what;
    EXPECT_FLOAT_EQ (translated ("Chorus2", {}).modulation.delayTime, ModulationBlock{}.delayTime);
}

TEST (ScriptModulation, FeedbackAndItsInversion)
{
    // Inversion is the sign of the feedback, so 0.5 becomes -0.5. Full feedback is held at 0.99,
    // below 1.
    EXPECT_FLOAT_EQ (translated ("Chorus2", {{{"Feedback", 0.5}, {"FB Invert", 1}}}).modulation.feedback, -0.5f);
    EXPECT_FLOAT_EQ (translated ("PhaserNew", {{{"Feedback", 1.0}}}).modulation.feedback, 0.99f);
    LiveDeviceStandIn start;
    start.modulation.feedback = 0.3f;
    // The switch alone must not flip the stored value; otherwise the same report sent twice would
    // turn the sign back again.
    EXPECT_FLOAT_EQ (translated ("PhaserNew", {{{"FB Invert", 1}}}, &start).modulation.feedback, 0.3f);
}

TEST (ScriptModulation, PhaserFlangerModes)
{
    // Live's numbers and the own modes run differently: number 0 is the phaser, own mode 2, and
    // number 2 is the doubler, own mode 0. Variant 2 belongs to the phaser and must be 0 in the
    // other modes.
    struct Case
    {
        const char* what;
        Report report;
        int mode, voicing;
    } const cases[] = {
        {"flanger text", {{{"Mode", 0}}, {{"Mode", "Flanger"}}}, 1, 0},
        {"phaser text", {{{"Mode", 2}}, {{"Mode", "Phaser"}}}, 2, 2},
        {"doubler text", {{}, {{"Mode", "Doubler"}}}, 0, 0},
        {"number 2 is the doubler", {{{"Mode", 2}}}, 0, 0},
        {"number 0 is the phaser", {{{"Mode", 0}}}, 2, 2},
    };
    LiveDeviceStandIn wasPhaser; // a voicing left by an earlier report is cleared with it
    wasPhaser.modulation.variant = 2;
    for (const auto& c : cases)
    {
        const auto s = translated ("PhaserNew", c.report, &wasPhaser);
        EXPECT_EQ (s.modulation.mode, c.mode) << c.what;
        EXPECT_EQ (s.modulation.variant, c.voicing) << c.what;
    }

    LiveDeviceStandIn phaser;
    phaser.modulation.mode = 2;
    phaser.modulation.variant = 2;
    // With no mode told, mode and variant stay. Notches are held between 1 and 6, so 0 becomes 1
    // and 8.6 becomes 6.
    const auto kept = translated ("PhaserNew", {{{"Notches", 0}, {"Center Freq", 10}}}, &phaser);
    EXPECT_EQ (kept.modulation.mode, 2);
    EXPECT_EQ (kept.modulation.variant, 2);
    EXPECT_EQ (kept.modulation.notches, 1);
    EXPECT_FLOAT_EQ (kept.modulation.centerFreq, 20.0f);
    EXPECT_EQ (translated ("PhaserNew", {{{"Notches", 8.6}}}).modulation.notches, 6);
}
