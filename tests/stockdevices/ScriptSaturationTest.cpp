#include "ScriptReportKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::scriptkit;

TEST (ScriptSaturation, SaturatorCurvesAndDrive)
{
    // Number 2 alone gives curve 2, so the first case can reach 0 only through its text. An
    // unknown text falls back to its number.
    struct Case
    {
        const char* what;
        Report report;
        int curve;
    } const cases[] = {
        {"text wins over number", {{{"Type", 2}}, {{"Type", "Medium Curve"}}}, 0},
        {"bass shaper text", {{{"Type", 0}}, {{"Type", "Bass Shaper"}}}, 2},
        {"number 2", {{{"Type", 2}}}, 2},
        {"number 12 is the last", {{{"Type", 12}}}, 3},
        {"unknown text, number", {{{"Type", 4}}, {{"Type", "Odd"}}}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (translated ("Saturator", c.report).saturator.curve, c.curve) << c.what;

    // Curve 1 has to survive a report that tells the drive but no type.
    LiveDeviceStandIn hard;
    hard.saturator.curve = 1;
    EXPECT_EQ (translated ("Saturator", {{{"Drive", 40}}}, &hard).saturator.curve, 1);
    EXPECT_FLOAT_EQ (translated ("Saturator", {{{"Drive", 40}}}).saturator.drive, 36.0f);
}

TEST (ScriptSaturation, OverdriveBandToneAndDrive)
{
    EXPECT_FLOAT_EQ (translated ("Overdrive", {{{"Drive", 0.5}}}).saturator.drive, 18.0f);
    EXPECT_FLOAT_EQ (translated ("Overdrive", {{{"Drive", 2}}}).saturator.drive, 36.0f);

    // The width counts octaves around the centre: 1000 / 2^(2/2) = 500 and 1000 x 2^(2/2) = 2000.
    // The 18 dB drive is a gain of 7.94, split into a clean quarter (1.99) and a driven three
    // quarters (5.96, which is 15.50 dB).
    const auto band = translated ("Overdrive", {{{"Drive", 0.5}, {"Filter Freq", 1000}, {"Filter Width", 2}}});
    EXPECT_NEAR (band.saturator.preLowCut, 500.0, 1e-3);
    EXPECT_NEAR (band.saturator.preHighCut, 2000.0, 1e-2);
    EXPECT_NEAR (band.saturator.cleanAdd, 0.25 * std::pow (10.0, 18.0 / 20.0), 1e-4);
    EXPECT_NEAR (band.saturator.drive, 15.50, 0.01);
    EXPECT_FLOAT_EQ (band.saturator.clipLevel, 0.25f);

    // Without a width the band step is skipped and the dynamics have no effect.
    const auto noBand = translated ("Overdrive", {{{"Drive", 0.5}, {"Filter Freq", 1000}, {"Preserve Dynamics", 1}}});
    EXPECT_FLOAT_EQ (noBand.saturator.drive, 18.0f);
    EXPECT_EQ (noBand.saturator.cleanAdd, SaturatorBlock{}.cleanAdd);

    // The tone climbs by equal ratios from 1015 at 0 to 20000 at 0.5, so 0.25 lands on their
    // geometric mean, 4506.
    EXPECT_NEAR (translated ("Overdrive", {{{"Tone", 0.25}}}).saturator.tone, 4506, 1);
    EXPECT_FLOAT_EQ (translated ("Overdrive", {{{"Tone", 0.7}}}).saturator.tone, 20000.0f);
    EXPECT_NEAR (translated ("Overdrive", {{{"Tone", 0}}}).saturator.tone, 1015, 1);
}

TEST (ScriptSaturation, RoarTubeAndVinyl)
{
    EXPECT_FLOAT_EQ (translated ("Roar", {{{"Tone Amt", -2}}}).saturator.tone,
                     translated ("Roar", {{{"Tone Amt", -1}}}).saturator.tone);
    EXPECT_NEAR (translated ("Tube", {{{"Tone", -1}}}).saturator.tone, 1015, 1);
    LiveDeviceStandIn fuzz;
    fuzz.saturator.curve = 3;
    EXPECT_EQ (translated ("Roar", {{{"Drive", 6}}}, &fuzz).saturator.curve, 3);

    // The clean and driven gains add up to one: 0.92 + 0.08, where 0.08 is a fifth of 0.5 x 0.8.
    const auto vinyl =
        translated ("Vinyl", {{{"Global Drive", 0.5}, {"Tracing Drive", 0.8}, {"Pinch On", 0}, {"Pinch Drive", 1}}});
    EXPECT_NEAR (vinyl.saturator.cleanAdd, 0.92, 1e-4);
    EXPECT_NEAR (vinyl.saturator.drive, 20.0 * std::log10 (0.08), 0.01); // about -21.94 dB

    // Without the global drive, a tracing drive alone must leave both gains at their defaults.
    const auto untouched = translated ("Vinyl", {{{"Tracing Drive", 0.8}}});
    EXPECT_EQ (untouched.saturator.drive, SaturatorBlock{}.drive);
    EXPECT_EQ (untouched.saturator.cleanAdd, SaturatorBlock{}.cleanAdd);
}

TEST (ScriptSaturation, PedalTypesAndOverdriveVoicing)
{
    const auto fuzz = translated ("Pedal", {{{"Drive", 0.5}, {"Type", 0}}, {{"Type", "Fuzz"}}});
    EXPECT_EQ (fuzz.saturator.curve, 3);
    EXPECT_FLOAT_EQ (fuzz.saturator.drive, 18.0f);
    EXPECT_EQ (fuzz.saturator.shaperLowCut, SaturatorBlock{}.shaperLowCut);

    // The same 0.5 that gives the fuzz 18 dB gives this type 36 dB, with its own output trim and
    // low cut.
    const auto overdrive =
        translated ("Pedal", {{{"Drive", 0.5}, {"Output", 0}, {"Type", 2}}, {{"Type", "Overdrive"}}});
    EXPECT_EQ (overdrive.saturator.curve, 0);
    EXPECT_FLOAT_EQ (overdrive.saturator.drive, 36.0f);
    EXPECT_NEAR (overdrive.saturator.output, -5.8, 1e-4);
    EXPECT_FLOAT_EQ (overdrive.saturator.shaperLowCut, 600.0f);

    // Type not told while the curve is already soft: still the overdrive voicing.
    EXPECT_NEAR (translated ("Pedal", {{{"Drive", 0.2}}}).saturator.drive, 23.8, 1e-4);
}
