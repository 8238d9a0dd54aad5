/*
 * Translates small hand-written reports for "AutoPan2" and "AutoFilter2" and checks the tremolo
 * and filter blocks that result. Every call to translated fills a new memory and works on default
 * settings or on a copy of the given start, so no case depends on an earlier one. In a braced
 * report the first list holds numbers and the second holds menu texts. Several rows let the two
 * disagree, which shows that the text decides when it is understood.
 */
#include "ScriptReportKit.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::scriptkit;

TEST (ScriptAutoPanFilter, AutoPanNamesModesAndPhase)
{
    // The amount is known under two names. "LFO Amount" is read when "Amount" is not told, and
    // with both told "Amount" wins: 0.2, not 0.7. With an empty memory pickParamName gives back
    // its last candidate.
    EXPECT_FLOAT_EQ (translated ("AutoPan2", {{{"LFO Amount", 0.7}}}).tremolo.depth, 0.7f);
    EXPECT_FLOAT_EQ (translated ("AutoPan2", {{{"LFO Amount", 0.7}, {"Amount", 0.2}}}).tremolo.depth, 0.2f);
    EXPECT_EQ (pickParamName (Known (NativeParamMemory{}, 120.0), "Amount", "LFO Amount"), "LFO Amount");

    // The bytes c2 b0 are the degree sign in UTF-8, which is why translated decodes the texts with
    // fromUTF8.
    const Report panning{{{"Mode", 1}}, {{"Mode", "Panning"}, {"Phase", "90\xc2\xb0"}}};
    const auto pan = translated ("AutoPan2", panning);
    EXPECT_EQ (pan.tremolo.mode, 1);
    EXPECT_FLOAT_EQ (pan.tremolo.phase, 90.0f);
    EXPECT_EQ (pan.tremolo.gainLaw, 1);

    // The same 90 degrees is told, but tremolo mode moves both sides together: the phase becomes 0
    // and the gain law 2.
    const auto trem = translated ("AutoPan2", {{{"Mode", 0}}, {{"Mode", "Tremolo"}, {"Phase", "90\xc2\xb0"}}});
    EXPECT_EQ (trem.tremolo.mode, 0);
    EXPECT_FLOAT_EQ (trem.tremolo.phase, 0.0f);
    EXPECT_EQ (trem.tremolo.gainLaw, 2);

    // Without "Mode" the voicing follows the mode the block already holds.
    LiveDeviceStandIn panned;
    // Mode 1 is paired with gain law 2 on purpose. The expected 1 can then come only from the
    // translator working the law out again from the held mode.
    panned.tremolo.mode = 1;
    panned.tremolo.gainLaw = 2;
    const auto kept = translated ("AutoPan2", {{{"Amount", 0.3}}}, &panned);
    EXPECT_EQ (kept.tremolo.gainLaw, 1);

    // The phase is read from the shown text, with or without the degree sign and with its decimals
    // kept. 400 is limited to 360.
    struct Case
    {
        const char* shown;
        float phase;
    } const phases[] = {{"90\xc2\xb0", 90.0f}, {"400\xc2\xb0", 360.0f}, {"90.5\xc2\xb0", 90.5f}, {"45", 45.0f}};
    for (const auto& c : phases)
        EXPECT_FLOAT_EQ (
            translated ("AutoPan2", {{{"Mode", 0}}, {{"Mode", "Panning"}, {"LFO Phase", c.shown}}}).tremolo.phase,
            c.phase)
            << c.shown;

    // Shape 2 is neither of the two expected results, so 0 and 1 prove a write. A waveform number
    // without its text leaves the 2 alone.
    LiveDeviceStandIn square;
    square.tremolo.shape = 2;
    EXPECT_EQ (translated ("AutoPan2", {{}, {{"Waveform", "Saw Up"}}}, &square).tremolo.shape, 0);
    EXPECT_EQ (translated ("AutoPan2", {{}, {{"LFO Wave", "Triangle"}}}, &square).tremolo.shape, 1);
    EXPECT_EQ (translated ("AutoPan2", {{{"Waveform", 0}}}, &square).tremolo.shape, 2);
}

TEST (ScriptAutoPanFilter, RatesAt120Bpm)
{
    // At 120 BPM a quarter lasts 500 ms, which is 2 Hz. The triplet takes two thirds of that,
    // 333.3 ms or 3 Hz, and the dotted one 750 ms or 1.333 Hz. Four sixteenths of 125 ms make 500
    // ms again. A time of 0 has no rate, so the block's default stays.
    struct Case
    {
        const char* what;
        Report report;
        float rate;
    } const cases[] = {
        {"synced quarter", {{{"Time Mode", 2}, {"Rate", 0}}, {{"Rate", "1/4"}}}, 2.0f},
        {"triplet quarter", {{{"Time Mode", 3}, {"Rate", 0}}, {{"Rate", "1/4"}}}, 3.0f},
        {"dotted quarter", {{{"Time Mode", 4}, {"Rate", 0}}, {{"Rate", "1/4"}}}, 1.3333334f},
        {"synced by index", {{{"Time Mode", 2}, {"Rate", 12}}}, 2.0f},
        {"sixteenths", {{{"LFO Mode", 5}, {"LFO 16th", 4}}}, 2.0f},
        {"time", {{{"Time Mode", 1}, {"Time", 250}}}, 4.0f},
        {"time 0 writes nothing", {{{"Time Mode", 1}, {"Time", 0}}}, TremoloBlock{}.rate},
        {"free, limited", {{{"Time Mode", 0}, {"Frequency", 100}}}, 40.0f},
        {"free, raised", {{{"Time Mode", 0}, {"Frequency", 0.001}}}, 0.01f},
        {"no mode writes nothing", {{{"Frequency", 3}}}, TremoloBlock{}.rate},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (translated ("AutoPan2", c.report).tremolo.rate, c.rate) << c.what;

    // A tempo of 10 is taken as 20: a sixteenth of 750 ms.
    EXPECT_NEAR (translated ("AutoPan2", {{{"Time Mode", 5}, {"16th", 1}}}, nullptr, 10.0).tremolo.rate, 1000.0 / 750.0,
                 1e-5);

    // The filter's LFO has wider limits than the tremolo: 0.005 to 60 Hz against 0.01 to 40 Hz.
    // Two sixteenths are 250 ms, so 4 Hz, and the count is also accepted under its "#index" key.
    EXPECT_FLOAT_EQ (translated ("AutoFilter2", {{{"LFO Mode", 0}, {"LFO Freq", 100}}}).filter.lforate, 60.0f);
    EXPECT_FLOAT_EQ (translated ("AutoFilter2", {{{"LFO Mode", 0}, {"LFO Freq", 0.001}}}).filter.lforate, 0.005f);
    EXPECT_FLOAT_EQ (translated ("AutoFilter2", {{{"LFO Mode", 5}, {"LFO 16th#index", 2}}}).filter.lforate, 4.0f);
}

TEST (ScriptAutoPanFilter, AutoFilterMenus)
{
    // For the DJ type the sign of "Control" matters: 0.3 gives type 1, while 0 or no "Control"
    // gives type 0.
    struct Case
    {
        const char* what;
        Report report;
        int type;
    } const types[] = {
        {"dj above the middle", {{{"Filter Type", 5}, {"Control", 0.3}}, {{"Filter Type", "DJ"}}}, 1},
        {"dj at the middle", {{{"Filter Type", 5}, {"Control", 0}}, {{"Filter Type", "DJ"}}}, 0},
        {"dj without control", {{{"Filter Type", 5}}, {{"Filter Type", "DJ"}}}, 0},
        {"notch+lp", {{{"Filter Type", 0}}, {{"Filter Type", "Notch+LP"}}}, 3},
        {"vowel", {{{"Filter Type", 0}}, {{"Filter Type", "Vowel"}}}, 2},
        {"number 7", {{{"Filter Type", 7}}}, 0},
    };
    for (const auto& c : types)
        EXPECT_EQ (translated ("AutoFilter2", c.report).filter.type, c.type) << c.what;

    // The circuit text outranks the number: "MS2" gives false although number 0 alone gives true.
    EXPECT_TRUE (translated ("AutoFilter2", {{{"Circuit", 3}}, {{"Circuit", "SVF"}}}).filter.svf);
    EXPECT_FALSE (translated ("AutoFilter2", {{{"Circuit", 0}}, {{"Circuit", "MS2"}}}).filter.svf);
    EXPECT_TRUE (translated ("AutoFilter2", {{{"Circuit", 0}}}).filter.svf);
    EXPECT_FALSE (translated ("AutoFilter2", {{{"Circuit", 2}}}).filter.svf);

    // Drive is rescaled, from 0.5 to 12. The LFO range of 8 is expected although the report says
    // nothing about it.
    const auto s = translated ("AutoFilter2", {{{"Drive", 0.5}, {"Filter Slope", 1}}, {{"LFO Wave", "Ramp Down"}}});
    EXPECT_FLOAT_EQ (s.filter.drive, 12.0f);
    EXPECT_TRUE (s.filter.slope);
    EXPECT_EQ (s.filter.lfoshape, 1);
    EXPECT_FLOAT_EQ (s.filter.lfoRange, 8.0f);
    EXPECT_EQ (translated ("AutoFilter2", {{}, {{"LFO Wave", "S & H"}}}).filter.lfoshape, 0);
}
