/*
 * Checks that reports for "Eq8", "ChannelEq" and "FilterEQ3" land in the one shared EQ block. The
 * three classes use that block differently: the first two fill its bands and clear the eq3 flag,
 * while the third sets the flag and uses the low, mid and high gains. Start settings carry values
 * from an earlier report where a test is about what must be kept or replaced.
 */
#include "ScriptReportKit.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::scriptkit;

TEST (ScriptEq, EightOnlyTheToldBand)
{
    // The flag is set beforehand so that the Eq8 translator has to clear it; otherwise the block
    // would still be marked as the three-band form.
    LiveDeviceStandIn start;
    start.eq.eq3 = true;
    const auto s = translated ("Eq8", {{{"1 Filter On A", 1}, {"1 Frequency A", 5}}}, &start);
    EXPECT_TRUE (s.eq.bands[0].on);
    // The told 5 is raised to 10. Band "1" in Live's names is index 0 here.
    EXPECT_FLOAT_EQ (s.eq.bands[0].hz, 10.0f);
    EXPECT_FALSE (s.eq.eq3);
    const EqBand defaults;
    EXPECT_EQ (s.eq.bands[0].type, defaults.type);
    EXPECT_EQ (s.eq.bands[0].gain, defaults.gain);
    EXPECT_EQ (s.eq.bands[1].on, defaults.on);
    EXPECT_EQ (s.eq.bands[1].hz, defaults.hz);
}

TEST (ScriptEq, EightValueTable)
{
    // Type numbers are not passed through: 0 becomes 1 and 1 becomes 0, 9 becomes 7, and -3 is
    // taken like 0. A known text beats the number, an unknown one leaves it to decide. Gain is
    // multiplied by the scale, which is itself held at 2, and limited afterwards: 20 times 2 is
    // 40, then 30.
    struct Case
    {
        const char* what;
        Report report;
        // Counted from 1 as in the parameter names; the loop subtracts 1 to index the bands.
        int band;
        int type;
        float gain, q;
    };
    const EqBand d;
    const Case cases[] = {
        {"type text", {{{"2 Filter Type A", 5}}, {{"2 Filter Type A", "HighPass 48dB"}}}, 2, 1, d.gain, d.q},
        {"type number 0", {{{"2 Filter Type A", 0}}}, 2, 1, d.gain, d.q},
        {"type number 1", {{{"2 Filter Type A", 1}}}, 2, 0, d.gain, d.q},
        {"type number 9", {{{"2 Filter Type A", 9}}}, 2, 7, d.gain, d.q},
        {"type number -3", {{{"2 Filter Type A", -3}}}, 2, 1, d.gain, d.q},
        {"unknown text falls back to the number",
         {{{"2 Filter Type A", 4}}, {{"2 Filter Type A", "Odd"}}},
         2,
         4,
         d.gain,
         d.q},
        {"scale -1", {{{"Scale", -1}, {"4 Gain A", 12}}}, 4, d.type, -12.0f, d.q},
        {"scale 3 is 2, then the limit", {{{"Scale", 3}, {"4 Gain A", 20}}}, 4, d.type, 30.0f, d.q},
        {"no scale", {{{"4 Gain A", 7}}}, 4, d.type, 7.0f, d.q},
        {"Q low", {{{"5 Q A", 0.01}}}, 5, d.type, d.gain, 0.1f},
        {"Q high", {{{"5 Q A", 50}}}, 5, d.type, d.gain, 30.0f},
    };
    for (const auto& c : cases)
    {
        const auto& band = translated ("Eq8", c.report).eq.bands[c.band - 1];
        EXPECT_EQ (band.type, c.type) << c.what;
        EXPECT_FLOAT_EQ (band.gain, c.gain) << c.what;
        EXPECT_FLOAT_EQ (band.q, c.q) << c.what;
    }
}

TEST (ScriptEq, ChannelEqKeepsWhatAnEarlierReportLaidOut)
{
    // Band 2 is the mid band, and its 100 Hz is raised to 120.
    const auto fresh = translated ("ChannelEq", {{{"Mid Freq", 100}, {"Mid Gain", 3}}});
    EXPECT_FLOAT_EQ (fresh.eq.bands[2].hz, 120.0f);
    EXPECT_FLOAT_EQ (fresh.eq.bands[2].gain, 3.0f);
    EXPECT_FALSE (fresh.eq.eq3);

    // Starting from default settings, even a report about the low band lays out the mid band at
    // 1500 Hz.
    const auto fromFresh = translated ("ChannelEq", {{{"Low Gain", 4}}});
    EXPECT_FLOAT_EQ (fromFresh.eq.bands[2].hz, 1500.0f);

    // Here the start already holds a layout. Writing the 1500 Hz again would lose the 120 Hz that
    // this report does not repeat.
    auto later = translated ("ChannelEq", {{{"High Gain", 5}, {"Highpass On", 1}}}, &fresh);
    EXPECT_FLOAT_EQ (later.eq.bands[2].hz, 120.0f);
    EXPECT_FLOAT_EQ (later.eq.bands[2].gain, 3.0f);
    EXPECT_FLOAT_EQ (later.eq.bands[3].gain, 5.0f);
    EXPECT_TRUE (later.eq.bands[0].on);
}

TEST (ScriptEq, ThreeGainsAndSlope)
{
    // A band switched off becomes -60 whatever its gain says, the same floor that limits -1000.
    EXPECT_FLOAT_EQ (translated ("FilterEQ3", {{{"LowOn", 0}, {"GainLo", 3}}}).eq.low, -60.0f);
    EXPECT_FLOAT_EQ (translated ("FilterEQ3", {{{"GainLo", -1000}}}).eq.low, -60.0f);
    EXPECT_FLOAT_EQ (translated ("FilterEQ3", {{{"MidOn", 1}, {"GainMid", 9}}}).eq.mid, 6.0f);
    EXPECT_FLOAT_EQ (translated ("FilterEQ3", {{{"FreqHi", 30000}}}).eq.highfreq, 20000.0f);
    EXPECT_TRUE (translated ("FilterEQ3", {}).eq.eq3);

    // The slope text decides first: "48" is steep with number 0, and "24" is not with number 1.
    // Without a text, 0.6 counts as steep and 0.4 does not.
    EXPECT_TRUE (translated ("FilterEQ3", {{{"Slope", 0}}, {{"Slope", "48"}}}).eq.steepCrossover);
    EXPECT_TRUE (translated ("FilterEQ3", {{{"Slope", 0.6}}}).eq.steepCrossover);
    EXPECT_FALSE (translated ("FilterEQ3", {{{"Slope", 0.4}}}).eq.steepCrossover);
    LiveDeviceStandIn steep;
    steep.eq.steepCrossover = true;
    EXPECT_FALSE (translated ("FilterEQ3", {{{"Slope", 1}}, {{"Slope", "24"}}}, &steep).eq.steepCrossover);
}
