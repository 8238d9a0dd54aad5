#include "ScriptReportKit.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::scriptkit;

TEST (ScriptUtilityLimiterGate, UtilityValueTable)
{
    // A level of -1000 passes through as it is, while 40 stops at the upper limit of 35. The bass
    // frequency is limited from below, so 5 is raised to 20.
    EXPECT_FLOAT_EQ (translated ("StereoGain", {{{"Output", -1000}}}).utility.gain, -1000.0f);
    EXPECT_FLOAT_EQ (translated ("StereoGain", {{{"Output", 40}}}).utility.gain, 35.0f);
    EXPECT_FLOAT_EQ (translated ("StereoGain", {{{"Stereo Width", 5}}}).utility.width, 4.0f);
    EXPECT_FLOAT_EQ (translated ("StereoGain", {{{"Bass Freq", 5}}}).utility.bassfreq, 20.0f);

    // The text decides here: number 0 with "Swap" gives 3. A number past the end, such as 7, is
    // held at 3 as well.
    EXPECT_EQ (translated ("StereoGain", {{{"Channel Mode", 0}}, {{"Channel Mode", "Swap"}}}).utility.channels, 3);
    EXPECT_EQ (translated ("StereoGain", {{{"Channel Mode", 2}}, {{"Channel Mode", "Mono"}}}).utility.channels, 2);
    EXPECT_EQ (translated ("StereoGain", {{{"Channel Mode", 7}}}).utility.channels, 3);

    const auto muted = translated ("StereoGain", {{{"Mute", 1}}});
    // A default block to compare with: muting must set its own switch and leave the other settings
    // checked here as they were.
    const UtilityBlock d;
    EXPECT_TRUE (muted.utility.mute);
    EXPECT_EQ (muted.utility.gain, d.gain);
    EXPECT_EQ (muted.utility.channels, d.channels);
    EXPECT_EQ (muted.utility.mono, d.mono);
    EXPECT_EQ (muted.utility.invertleft, d.invertleft);
    EXPECT_EQ (muted.utility.dc, d.dc);

    const auto switches = translated (
        "StereoGain", {{{"Left Inv", 1}, {"Right Inv", 1}, {"Mono", 1}, {"Bass Mono", 1}, {"DC Filter", 1}}});
    EXPECT_TRUE (switches.utility.invertleft && switches.utility.invertright && switches.utility.mono &&
                 switches.utility.bassmono && switches.utility.dc);
}

TEST (ScriptUtilityLimiterGate, LimiterMaximizeOrCeiling)
{
    // Both pairs of controls are told at once, so the result shows which pair the switch selects.
    // With it on, the gain is the threshold with its sign turned (-6 gives 6) and the ceiling
    // comes from Output; with it off, Input Gain and Ceiling are used. The switch is added to
    // copies, so this report stays without it for the last check.
    const Report both{{{"Threshold", -6}, {"Output", -1}, {"Input Gain", 4}, {"Ceiling", -2}}};
    auto maximize = both;
    maximize.numbers.push_back ({"Maximize On", 1});
    const auto on = translated ("Limiter", maximize);
    EXPECT_FLOAT_EQ (on.limiter.gain, 6.0f);
    EXPECT_FLOAT_EQ (on.limiter.ceiling, -1.0f);

    auto plain = both;
    plain.numbers.push_back ({"Maximize On", 0});
    const auto off = translated ("Limiter", plain);
    EXPECT_FLOAT_EQ (off.limiter.gain, 4.0f);
    EXPECT_FLOAT_EQ (off.limiter.ceiling, -2.0f);
    EXPECT_FLOAT_EQ (translated ("Limiter", both).limiter.gain, 4.0f); // not told counts as off

    EXPECT_FLOAT_EQ (translated ("Limiter", {{{"Ceiling", 3}}}).limiter.ceiling, 0.0f);
    EXPECT_FLOAT_EQ (translated ("Limiter", {{{"Release", 0}}}).limiter.release, 0.01f);
    EXPECT_TRUE (translated ("Limiter", {{{"Auto", 1}}}).limiter.auto_);
}

TEST (ScriptUtilityLimiterGate, GateValueTable)
{
    EXPECT_FLOAT_EQ (translated ("Gate", {{{"Attack", 0.02}}}).gate.attack, 0.5f);
    EXPECT_FLOAT_EQ (translated ("Gate", {{{"Floor", 10}}}).gate.floor, 0.0f);
    EXPECT_FLOAT_EQ (translated ("Gate", {{{"Threshold", -1000}}}).gate.threshold, -1000.0f);
    EXPECT_FLOAT_EQ (translated ("Gate", {{{"Return", 60}}}).gate.return_, 48.0f);
    // The text overrules the number in both directions, and without a text 0.4 still counts as
    // off.
    EXPECT_TRUE (translated ("Gate", {{{"FlipMode", 0}}, {{"FlipMode", "Flip"}}}).gate.flip);
    EXPECT_FALSE (translated ("Gate", {{{"FlipMode", 0.4}}}).gate.flip);

    // Starts flipped, so a report without the mode must keep the flip and one that tells "Normal"
    // must clear it.
    LiveDeviceStandIn flipped;
    flipped.gate.flip = true;
    EXPECT_TRUE (translated ("Gate", {{{"Hold", 5}}}, &flipped).gate.flip);
    EXPECT_FALSE (translated ("Gate", {{{"FlipMode", 1}}, {{"FlipMode", "Normal"}}}, &flipped).gate.flip);
}
