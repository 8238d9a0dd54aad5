/*
 * Checks reports for "Reverb", "Hybrid", "Delay", "Echo" and "GrainDelay" against the reverb and
 * delay blocks. Most checks are rows of a table: checkCases translates the row's report and uses
 * the row's field function to pick the one number to compare. The table's start settings hold
 * values that differ from the expected ones, so that a written 0 can be told from a setting left
 * alone. The remaining tests look at several fields of one result, and at the division texts noted
 * beside the delay times.
 */
#include "ScriptReportKit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;
using namespace quorlin::tolven::scriptkit;

namespace
{
// One row of a value table. The class name is part of the row, so one table can mix devices.
struct FieldCase
{
    const char* what;
    const char* className;
    Report report;
    // Reads the setting under test out of the translated result. It is a std::function so that a
    // row can take a named reader or a lambda.
    std::function<float (const LiveDeviceStandIn&)> field;
    // Given in the unit of the own setting, which can differ from the report's: a decay told as
    // 2500 ms is stored as 2.5 s.
    double expected;
};

// Translates each row from the same start, which translated copies, so rows can be reordered or
// added freely. Without a start the rows begin from default settings.
void checkCases (const std::vector<FieldCase>& cases, const LiveDeviceStandIn* start = nullptr)
{
    // The tolerance is 0.001 for expected values up to 1 and a thousandth of the value above that:
    // 20 for a damping of 20000, 0.001 for a room of 0.5.
    for (const auto& c : cases)
        EXPECT_NEAR (c.field (translated (c.className, c.report, start)), c.expected,
                     1e-3 * std::max (1.0, std::abs (c.expected)))
            << c.what;
}

// The readers from here on exist to keep the table rows short; settings used in a single row are
// read by a lambda there.
float decay (const LiveDeviceStandIn& s)
{
    return s.reverb.decay;
}
float predelay (const LiveDeviceStandIn& s)
{
    return s.reverb.predelay;
}
float room (const LiveDeviceStandIn& s)
{
    return s.reverb.room;
}
float damping (const LiveDeviceStandIn& s)
{
    return s.reverb.damping;
}
float shelf (const LiveDeviceStandIn& s)
{
    return s.reverb.dampingShelfGain;
}
float reverbLow (const LiveDeviceStandIn& s)
{
    return s.reverb.lowcut;
}
// The high cut is the one at the reverb's input, where 0 means it is off, not a cut at 0 Hz.
float reverbHigh (const LiveDeviceStandIn& s)
{
    return s.reverb.inputHighCut;
}
float left (const LiveDeviceStandIn& s)
{
    return s.delay.left;
}
float right (const LiveDeviceStandIn& s)
{
    return s.delay.right;
}
float delayLow (const LiveDeviceStandIn& s)
{
    return s.delay.lowcut;
}
float delayHigh (const LiveDeviceStandIn& s)
{
    return s.delay.highcut;
}
// Turns the switch into 1 or 0 so that it fits the numeric comparison of checkCases.
float pingpong (const LiveDeviceStandIn& s)
{
    return s.delay.pingpong ? 1.0f : 0.0f;
}
} // namespace

TEST (ScriptReverb, OnlyTheToldSettingsChange)
{
    const auto s = translated ("Reverb", {{{"Decay Time", 2500}}});
    // Untouched fields are compared exactly with a default block, so even a rewritten value that
    // is nearly the default would fail.
    const ReverbBlock defaults;
    EXPECT_FLOAT_EQ (s.reverb.decay, 2.5f);
    EXPECT_EQ (s.reverb.predelay, defaults.predelay);
    EXPECT_EQ (s.reverb.room, defaults.room);
    EXPECT_EQ (s.reverb.damping, defaults.damping);
    EXPECT_EQ (s.reverb.lowcut, defaults.lowcut);
    EXPECT_EQ (s.reverb.inputHighCut, defaults.inputHighCut);
    EXPECT_EQ (s.reverb.dampingShelfGain, defaults.dampingShelfGain);
    EXPECT_EQ (s.reverb.mix, defaults.mix);

    // A switch not told skips its step with the fixed values it would write.
    const auto none = translated ("Reverb", {{{"Diff. Hi Freq", 3000}, {"Input Freq", 500}, {"Input Width", 1}}});
    EXPECT_EQ (none.reverb.damping, defaults.damping);
    EXPECT_EQ (none.reverb.lowcut, defaults.lowcut);
}

TEST (ScriptReverb, ValueTable)
{
    // Neither 5000 nor 0.3 is expected in the table, so a high cut of 0 and a shelf gain of 0 show
    // that the translator really wrote them.
    LiveDeviceStandIn start;
    start.reverb.inputHighCut = 5000.0f;
    start.reverb.dampingShelfGain = 0.3f;
    // Room size follows a logarithm, ln(size / 20) / ln(25): 20 gives 0, 100 gives 0.5 and 500
    // gives 1. Size 1000 would give 1.215 and ends at 1, while 0.22 gives about -1.401, so the
    // result may be negative. A band's edges lie half its width to either side: 1000 Hz and 2
    // octaves give 500 and 2000 Hz. With 12 octaves the lower edge would be 1000 / 64 = 15.6 Hz,
    // and it is raised to 20.
    checkCases (
        {
            {"decay 50 ms is raised to 0.1 s", "Reverb", {{{"Decay Time", 50}}}, decay, double (0.1f)},
            {"room 100", "Reverb", {{{"Room Size", 100}}}, room, 0.5},
            {"room 500", "Reverb", {{{"Room Size", 500}}}, room, 1.0},
            {"room 20", "Reverb", {{{"Room Size", 20}}}, room, 0.0},
            {"room 0.1 is raised to 0.22", "Reverb", {{{"Room Size", 0.1}}}, room, -1.4013},
            {"room 1000 is limited", "Reverb", {{{"Room Size", 1000}}}, room, 1.0},
            {"damping off", "Reverb", {{{"Diff. Hi On", 0}, {"Diff. Hi Freq", 3000}}}, damping, 20000},
            {"damping on", "Reverb", {{{"Diff. Hi On", 1}, {"Diff. Hi Freq", 3000}}}, damping, 3000},
            {"low-pass text wins over the shelf gain",
             "Reverb",
             {{{"HiShelf Gain", 0.5}, {"Diff. Hi Type", 0}}, {{"Diff. Hi Type", "Low Pass"}}},
             shelf,
             0.0},
            {"no text, 0.4 reads as shelf", "Reverb", {{{"Diff. Hi Type", 0.4}, {"HiShelf Gain", 0.5}}}, shelf, 0.5},
            {"no text, 1 reads as low-pass", "Reverb", {{{"Diff. Hi Type", 1}, {"HiShelf Gain", 0.5}}}, shelf, 0.0},
            {"shelf gain is limited", "Reverb", {{{"Diff. Hi Type", 0}, {"HiShelf Gain", 0.0}}}, shelf, 0.05},
            {"low cut off gives 75", "Reverb", {{{"In Lo Cut On", 0}}}, reverbLow, 75},
            {"high cut off gives 0", "Reverb", {{{"In Hi Cut On", 0}}}, reverbHigh, 0},
            {"low cut of the band",
             "Reverb",
             {{{"In Lo Cut On", 1}, {"Input Freq", 1000}, {"Input Width", 2}}},
             reverbLow,
             500},
            {"high cut of the band",
             "Reverb",
             {{{"In Hi Cut On", 1}, {"Input Freq", 1000}, {"Input Width", 2}}},
             reverbHigh,
             2000},
            {"width 20 is 12 octaves, low cut raised to 20",
             "Reverb",
             {{{"In Lo Cut On", 1}, {"Input Freq", 1000}, {"Input Width", 20}}},
             reverbLow,
             20},
            {"mix", "Reverb", {{{"Dry/Wet", 1.5}}}, [] (const LiveDeviceStandIn& s) { return s.reverb.mix; }, 1.0},
        },
        &start);
}

TEST (ScriptReverb, HybridValueTable)
{
    LiveDeviceStandIn start;
    // Makes the high shelf row meaningful: its 0 has to replace this 5000.
    start.reverb.inputHighCut = 5000.0f;
    // Unlike the room size above, "Size" is taken over unchanged. The synced pre-delay counts
    // sixteenths, so 2 at 120 BPM are 250 ms and the free value 5 is ignored. Without a division,
    // or without the sync switch, the default of 20 stays, because the translator cannot tell
    // which of the two values applies. A low or high EQ band acts as a cut only when its type says
    // so; a shelf leaves the low cut at 20 Hz.
    checkCases (
        {
            {"decay in s", "Hybrid", {{{"Decay", 4000}}}, decay, 4.0},
            {"size as it is", "Hybrid", {{{"Size", 0.7}}}, room, 0.7},
            {"damping 0", "Hybrid", {{{"Damping", 0}}}, damping, 20000},
            {"damping 1", "Hybrid", {{{"Damping", 1}}}, damping, 1015.1},
            {"synced pre-delay at 120 BPM",
             "Hybrid",
             {{{"Predelay Sync", 1}, {"Predelay 16th", 2}, {"Predelay", 5}}},
             predelay,
             250},
            {"synced with no division writes nothing",
             "Hybrid",
             {{{"Predelay Sync", 1}, {"Predelay", 5}}},
             predelay,
             20},
            {"free pre-delay", "Hybrid", {{{"Predelay Sync", 0}, {"Predelay", 5}}}, predelay, 5},
            {"no sync switch writes nothing", "Hybrid", {{{"Predelay", 5}}}, predelay, 20},
            {"EQ on, low shelf keeps 20 Hz",
             "Hybrid",
             {{{"EQ On", 1}, {"EQ Lo Freq", 300}}, {{"EQ Lo Type", "Shelf"}}},
             reverbLow,
             20},
            {"EQ on, high shelf turns the high cut off",
             "Hybrid",
             {{{"EQ On", 1}, {"EQ Hi Freq", 8000}}, {{"EQ Hi Type", "Shelf"}}},
             reverbHigh,
             0},
            {"EQ on, high cut",
             "Hybrid",
             {{{"EQ On", 1}, {"EQ Hi Freq", 8000}}, {{"EQ Hi Type", "Cut"}}},
             reverbHigh,
             8000},
            {"EQ on, low cut by number 0",
             "Hybrid",
             {{{"EQ On", 1}, {"EQ Lo Type", 0}, {"EQ Lo Freq", 300}}},
             reverbLow,
             300},
            {"EQ off", "Hybrid", {{{"EQ On", 0}, {"EQ Lo Type", 0}, {"EQ Lo Freq", 300}}}, reverbLow, 20},
        },
        &start);
}

TEST (ScriptDelayEcho, DelaySyncedTimesAndTheirTexts)
{
    // Four sixteenths of 125 ms make 500 ms. The third list holds texts that are shown but are no
    // menu choice; a bare count such as "4" is noted as "4 / 16".
    const auto synced = translated ("Delay", {{{"L Sync", 1}, {"L 16th", 4}, {"L Offset", 0}}, {}, {{"L 16th", "4"}}});
    EXPECT_FLOAT_EQ (synced.delay.left, 500.0f);
    EXPECT_EQ (notedText (synced, "left"), "4 / 16");

    // The offset stretches the time by a quarter, from 500 to 625 ms. The division would no longer
    // describe that time, so no text is noted.
    const auto offset =
        translated ("Delay", {{{"L Sync", 1}, {"L 16th", 4}, {"L Offset", 0.25}}, {}, {{"L 16th", "4"}}});
    EXPECT_FLOAT_EQ (offset.delay.left, 625.0f);
    EXPECT_EQ (notedText (offset, "left"), "");

    // When linked, the right side takes the left side's time and text, and its own 900 ms is
    // ignored. A text that is already a fraction is noted as it stands.
    const auto linked = translated (
        "Delay",
        {{{"Link", 1}, {"L Sync", 1}, {"L 16th", 2}, {"R Sync", 0}, {"R Time", 900}}, {}, {{"L 16th", "1/8"}}});
    EXPECT_FLOAT_EQ (linked.delay.right, 250.0f);
    EXPECT_EQ (notedText (linked, "right"), "1/8");

    // Free times are limited to the range from 1 to 4000 ms.
    const auto apart =
        translated ("Delay", {{{"Link", 0}, {"L Time", 0.5}, {"L Sync", 0}, {"R Sync", 0}, {"R Time", 9000}}});
    EXPECT_FLOAT_EQ (apart.delay.left, 1.0f);
    EXPECT_FLOAT_EQ (apart.delay.right, 4000.0f);

    // Without "Link" the right side keeps its time.
    const auto unlinked = translated ("Delay", {{{"L Sync", 0}, {"L Time", 200}, {"R Sync", 0}, {"R Time", 300}}});
    EXPECT_FLOAT_EQ (unlinked.delay.right, DelayBlock{}.right);
}

TEST (ScriptDelayEcho, ValueTable)
{
    // Both cuts start above 0, so the rows with the filter off must write their 0.
    LiveDeviceStandIn start;
    start.delay.lowcut = 100.0f;
    start.delay.highcut = 9000.0f;
    // "L Synced" counts sixteenths and the mode then scales the time: 4 dotted are 500 times 1.5 =
    // 750 ms, and 3 as triplet are 375 times 2/3 = 250 ms. In 16th mode "L 16th" is used instead
    // and the 8 is ignored. The "#index" form is a power of two of a whole note of 2000 ms, held
    // between -6 and 0: -2 gives 500, 3 gives 2000 and -9 gives 2000 / 64 = 31.25. An offset of
    // 0.5 again lengthens the time by half.
    checkCases (
        {
            {"delay filter off",
             "Delay",
             {{{"Filter On", 0}, {"Filter Freq", 1000}, {"Filter Width", 2}}},
             delayLow,
             0},
            {"delay filter low",
             "Delay",
             {{{"Filter On", 1}, {"Filter Freq", 1000}, {"Filter Width", 2}}},
             delayLow,
             500},
            {"delay filter high",
             "Delay",
             {{{"Filter On", 1}, {"Filter Freq", 1000}, {"Filter Width", 2}}},
             delayHigh,
             2000},
            {"delay ping pong", "Delay", {{{"Ping Pong", 1}}}, pingpong, 1},
            {"delay feedback",
             "Delay",
             {{{"Feedback", 2}}},
             [] (const LiveDeviceStandIn& s) { return s.delay.feedback; },
             double (0.99f)},
            {"echo dotted", "Echo", {{{"L Sync", 1}, {"L Synced", 4}}, {{"L Sync Mode", "Dotted"}}}, left, 750},
            {"echo triplet", "Echo", {{{"L Sync", 1}, {"L Synced", 3}}, {{"L Sync Mode", "Triplet"}}}, left, 250},
            {"echo 16th by text",
             "Echo",
             {{{"L Sync", 1}, {"L 16th", 3}, {"L Synced", 8}}, {{"L Sync Mode", "16th"}}},
             left,
             375},
            {"echo 16th by number", "Echo", {{{"L Sync", 1}, {"L Sync Mode", 3}, {"L 16th", 3}}}, left, 375},
            {"echo index -2", "Echo", {{{"L Sync", 1}, {"L Synced#index", -2}}}, left, 500},
            {"echo index 3 is 0", "Echo", {{{"L Sync", 1}, {"L Synced#index", 3}}}, left, 2000},
            {"echo index -9 is -6", "Echo", {{{"L Sync", 1}, {"L Synced#index", -9}}}, left, 31.25},
            {"echo offset", "Echo", {{{"L Sync", 1}, {"L Synced", 4}, {"L Offset", 0.5}}}, left, 750},
            {"echo free", "Echo", {{{"L Sync", 0}, {"L Time", 333}}}, left, 333},
            {"echo right", "Echo", {{{"Link", 0}, {"R Sync", 0}, {"R Time", 444}}}, right, 444},
            {"echo ping pong text", "Echo", {{}, {{"Channel Mode", "Ping Pong"}}}, pingpong, 1},
            {"echo stereo text", "Echo", {{{"Channel Mode", 1}}, {{"Channel Mode", "Stereo"}}}, pingpong, 0},
            {"echo channel number 1", "Echo", {{{"Channel Mode", 1}}}, pingpong, 1},
            {"echo channel number 2", "Echo", {{{"Channel Mode", 2}}}, pingpong, 0},
            {"echo LP limited", "Echo", {{{"Filter On", 1}, {"LP Freq", 120000}}}, delayHigh, 96000},
            {"echo HP", "Echo", {{{"Filter On", 1}, {"HP Freq", 80}}}, delayLow, 80},
            {"echo filter off", "Echo", {{{"Filter On", 0}, {"HP Freq", 80}}}, delayLow, 0},
        },
        &start);
}

TEST (ScriptDelayEcho, EchoNotesItsDivisionWithItsMode)
{
    // The mode is added to the noted text because "1/4" alone would describe 500 ms and not the
    // 750 ms that are played.
    const auto dotted =
        translated ("Echo", {{{"L Sync", 1}, {"L Synced", 4}}, {{"L Sync Mode", "Dotted"}}, {{"L Synced", "1/4"}}});
    EXPECT_EQ (notedText (dotted, "left"), "1/4 Dotted");

    // In 16th mode the count is written as a fraction and no mode name follows it.
    const auto sixteenths =
        translated ("Echo", {{{"R Sync", 1}, {"R 16th", 3}}, {{"R Sync Mode", "16th"}}, {{"R 16th", "3"}}});
    EXPECT_EQ (notedText (sixteenths, "right"), "3 / 16");

    // The time can be worked out from the number, but with no shown division there is nothing to
    // quote, so no entry is added at all.
    const auto noShown = translated ("Echo", {{{"L Sync", 1}, {"L Synced", 4}}, {{"L Sync Mode", "Triplet"}}});
    EXPECT_TRUE (noShown.dawValues.empty());
}

TEST (ScriptDelayEcho, GrainDelayMixAsEqualPower)
{
    // At half mix the output level stays at 1 and both wet gains are 0.5.
    const auto half = translated ("GrainDelay", {{{"DryWet", 0.5}}});
    EXPECT_NEAR (half.delay.outputLevel, 1.0, 1e-6);
    EXPECT_NEAR (half.delay.wetLeft, 0.5, 1e-6);
    EXPECT_NEAR (half.delay.wetRight, 0.5, 1e-6);
    EXPECT_EQ (half.delay.delayMode, 5);

    // Delay mode 1 selects the beat count: 2 sixteenths at 120 BPM are 250 ms, written to both
    // sides. At full mix the gains are exactly 1, hence the exact comparison.
    const auto full = translated ("GrainDelay", {{{"DryWet", 1}, {"Delay Mode", 1}, {"Beat Delay", 2}}});
    EXPECT_EQ (full.delay.outputLevel, 1.0f);
    EXPECT_EQ (full.delay.wetLeft, 1.0f);
    EXPECT_FLOAT_EQ (full.delay.left, 250.0f);
    EXPECT_FLOAT_EQ (full.delay.right, 250.0f);

    // The own delay mode 5 belongs to the class and is set even by an empty report, while the
    // untold time keeps its default.
    const auto none = translated ("GrainDelay", {});
    EXPECT_EQ (none.delay.delayMode, 5);
    EXPECT_EQ (none.delay.left, DelayBlock{}.left);
}
