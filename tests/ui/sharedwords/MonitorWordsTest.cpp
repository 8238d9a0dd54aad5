/*
 * Pins the words and gains that the ui helpers give for a track's MIDI input, output pair, device
 * list, level and pan. Text cases sit in tables run by one loop, which prints the failing input
 * after the assertion; gains are compared with the decibel formula or with numbers worked out by
 * hand. The tests share no state, so their order doesn't matter.
 */
#include "ui/sharedwords/DeviceListText.h"
#include "ui/sharedwords/MidiInputText.h"
#include "ui/sharedwords/OutputChannels.h"
#include "ui/sharedwords/TrackGains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

TEST (MonitorWords, MidiInputTextNamesTheInputAndAChannelAboveZero)
{
    struct Case
    {
        const char* name;
        int channel;
        const char* expected;
    };
    // Names are trimmed, and both an empty name and "all ins" read as every input. A channel of 0
    // or below adds no channel words.
    const Case cases[] = {
        {"", 0, "every MIDI input"},
        {"  all ins ", 3, "every MIDI input on channel 3"},
        {" Keystation 49 ", 0, "Keystation 49"},
        {"Keystation 49", 16, "Keystation 49 on channel 16"},
        {"Keystation 49", -1, "Keystation 49"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (ui::midiInputText (c.name, c.channel), c.expected) << c.name << " " << c.channel;
}

TEST (MonitorWords, OutputChannelsOfReadsOnlyAnExtOutPairTheInterfaceHas)
{
    struct Case
    {
        const char* kind;
        const char* channels;
        int outputs;
        int expected; // -1: none
    };
    // The result is the zero-based index of the pair's first output, so "3/4" gives 3 - 1 = 2. A
    // pair has to start on an odd number, be adjacent and end within the outputs: "5/6" is refused
    // on 4 outputs.
    const Case cases[] = {
        {"Ext. Out", "3/4", 4, 2},   {" Ext. Out ", " 5 / 6 ", 8, 4}, {"Ext. Out", "1/2", 2, 0},
        {"Ext. Out", "3/5", 4, -1},  {"Ext. Out", "4/5", 8, -1},      {"Ext. Out", "5", 8, -1},
        {"Ext. Out", "5/6", 4, -1},  {"Ext. Out", "2/3", 4, -1},      {"Master", "1/2", 2, -1},
        {"Ext. Out", "x/2", 2, -1},  {"Ext. Out", "00001/2", 2, -1},  {"Ext. Out", "1/2/3", 4, -1},
        {"Ext. Out", "0/1", 2, -1},  {"ext. out", "1/2", 2, -1},
    };

    for (const auto& c : cases)
    {
        const auto found = ui::outputChannelsOf (c.kind, c.channels, c.outputs);
        // An empty optional becomes -1, which can't be mistaken for a pair because real indices
        // start at 0.
        EXPECT_EQ (found.value_or (-1), c.expected) << c.kind << " " << c.channels << " on " << c.outputs;
    }
}

TEST (MonitorWords, DeviceListTextGivesClassSwitchAndDepth)
{
    EXPECT_EQ (ui::deviceListText ({}), "none");
    EXPECT_EQ (ui::deviceListText ({{"EQ Eight", "Eq8", true, 0},
                                    {"Glue", "", false, 0},
                                    {"Reverb", "Reverb", false, 2}}),
               "EQ Eight [Eq8], Glue [no class, off], Reverb [Reverb, off, depth 2]");
}

TEST (MonitorWords, GainOfDbIsSilentAtMinus100AndNeverAboveOne)
{
    EXPECT_FLOAT_EQ (ui::gainOfDb (3.0), 1.0f);
    EXPECT_FLOAT_EQ (ui::gainOfDb (0.0), 1.0f);
    EXPECT_NEAR (ui::gainOfDb (-6.0), std::pow (10.0, -6.0 / 20.0), 1e-7);
    EXPECT_FLOAT_EQ (ui::gainOfDb (-100.0), 0.0f);
    EXPECT_GT (ui::gainOfDb (-99.9), 0.0f);
    EXPECT_FLOAT_EQ (ui::gainOfDb (std::numeric_limits<double>::quiet_NaN()), 0.0f);
}

TEST (MonitorWords, PanGainsFollowTheConstantPowerLaw)
{
    // Half right gives sqrt(2) * cos(67.5 degrees) = 0.541 and sqrt(2) * sin(67.5 degrees) =
    // 1.307; the squares add up to 2, as they do at the centre.
    const auto [left, right] = ui::panGains (0.0, 0.5, false);
    EXPECT_NEAR (left, 0.541f, 1e-3);
    EXPECT_NEAR (right, 1.307f, 1e-3);

    const auto centre = ui::panGains (-6.0, 0.0, false);
    EXPECT_NEAR (centre.first, std::pow (10.0, -6.0 / 20.0), 1e-6);
    EXPECT_NEAR (centre.second, centre.first, 1e-6);

    const auto hardLeft = ui::panGains (0.0, -3.0, false);
    EXPECT_NEAR (hardLeft.first, std::sqrt (2.0), 1e-6) << "a pan past the end counts as the end";
    EXPECT_NEAR (hardLeft.second, 0.0, 1e-6);

    // Pan gains may rise to about 1.995, while gainOfDb stops at 1.
    EXPECT_NEAR (ui::panGains (12.0, 0.0, false).first, std::pow (10.0, 6.0 / 20.0), 1e-5) << "at most +6 dB";
    EXPECT_EQ (ui::panGains (0.0, 0.0, true), std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (ui::panGains (-100.0, 0.0, false), std::make_pair (0.0f, 0.0f));
}
