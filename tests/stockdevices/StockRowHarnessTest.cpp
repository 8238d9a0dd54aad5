#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/internal/Conversions.h"
#include "tests/stockdevices/StockRowKit.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace quorlin::tolven;

namespace
{
// Leaves the numeric value at its default, so these cases rest on the text. An empty originalName
// stands for a parameter with no separate original name.
LiveParamRow reported (const char* name, const char* text, const char* originalName = "")
{
    LiveParamRow row;
    row.name = name;
    row.text = text;
    row.originalName = originalName;
    return row;
}
} // namespace

TEST (StockRowHarness, AThresholdIsKeptAcrossTwoReports)
{
    const auto& row = test::tableRow ("BitwigDevice", "Gate");
    NativeParamMemory memory;
    const auto first = applyDawParams (row, standInFromMapping (row), memory,
                                       {reported ("Threshold", "-30 dB"), reported ("Attack", "2 ms")}, 0.0);
    EXPECT_TRUE (first.changed);
    const auto second = applyDawParams (row, standInFromMapping (row), memory, {reported ("Attack", "4 ms")}, 0.0);
    EXPECT_FLOAT_EQ (second.standIn.gate.threshold, -30.0f);
    EXPECT_FLOAT_EQ (second.standIn.gate.attack, 4.0f);
    EXPECT_EQ (second.followed, juce::StringArray ({"Attack"}));
}

TEST (StockRowHarness, TheOriginalNameIsMatchedAndListed)
{
    const auto& row = test::tableRow ("BitwigDevice", "Gate");
    NativeParamMemory memory;
    // The original name wins over the shown one in both directions. "Param 1" sets the threshold
    // to -25 through its original name, while the row shown as "Threshold" goes to the unknown
    // list as "Wobble", so its "x" never disturbs the -25.
    const auto result =
        applyDawParams (row, standInFromMapping (row), memory,
                        {reported ("Param 1", "-25 dB", "Threshold"), reported ("Threshold", "x", "Wobble")}, 0.0);
    EXPECT_FLOAT_EQ (result.standIn.gate.threshold, -25.0f);
    EXPECT_EQ (result.followed, juce::StringArray ({"Threshold"}));
    EXPECT_EQ (result.unknown, juce::StringArray ({"Wobble"}));
}

TEST (StockRowHarness, FitsNeedsTheRowsParts)
{
    const auto& eq = test::tableRow ("BitwigDevice", "EQ+");
    EXPECT_TRUE (eq.fits (standInFromMapping (eq)));
    EXPECT_FALSE (eq.fits (standInFromMapping (test::tableRow ("BitwigDevice", "Gate"))));
    const auto& dynamics = test::tableRow ("BitwigDevice", "Dynamics");
    EXPECT_TRUE (dynamics.fits (standInFromMapping (dynamics)));

    // The copy still carries the eq kind, so the refusal shows that a matching kind does not make
    // up for missing parts.
    auto partless = eq;
    partless.parts.clear();
    partless.ownKind = OwnEffectKind::eq;
    EXPECT_FALSE (partless.fits (standInFromMapping (eq))) << "a row without parts fits nothing";
}

TEST (StockRowHarness, FileDevicesNeedAnOwnDeviceWithFollowedSavedValues)
{
    auto device = test::savedDevice ("LogicPlugin", "Channel EQ", {{"Peak 1 Gain", 6.0}});
    ASSERT_TRUE (standInForFileDevice (device, 120.0));
    EXPECT_TRUE (standInForFileDevice (device, 120.0)->settingsRead);

    // Each variant below copies the accepted device and changes one thing, so a refusal can be
    // traced to that change.
    auto instrument = device;
    instrument.role = roleInstrument;
    EXPECT_FALSE (standInForFileDevice (instrument, 120.0));
    auto before = device;
    before.role = roleBeforeInstrument;
    EXPECT_FALSE (standInForFileDevice (before, 120.0));
    auto empty = device;
    empty.stockParams.clear();
    EXPECT_FALSE (standInForFileDevice (empty, 120.0));
    auto unfollowed = test::savedDevice ("LogicPlugin", "Channel EQ", {{"Analyzer Mode", 1.0}});
    EXPECT_FALSE (standInForFileDevice (unfollowed, 120.0));
    auto plugIn = device;
    plugIn.kind = kindVst3;
    EXPECT_FALSE (standInForFileDevice (plugIn, 120.0));

    // 1.25 at 100 would be above unity; the result is held at 0.99, just under it.
    EXPECT_EQ (scaledFeedback (1.25, 100), 0.99f);
}

// Every row a project file can reach reads the rows its saved values become.
TEST (StockRowHarness, EveryFileKindRowReadsTheRowsOfItsSavedValues)
{
    int rows = 0;
    for (const auto& row : dawDeviceMappings())
    {
        // Rows without parameters must be skipped: nothing would be saved for them, and the first
        // report row read below might not exist.
        if (!isFileDawDeviceKind (row.kind) || row.params.empty())
            continue;
        test::StoredValues saved;
        // A numbered pattern needs a concrete name to be matched, so "Band # Gain" would be saved
        // as "Band 1 Gain".
        for (const auto& pattern : row.params)
            saved.push_back ({pattern.name.replace ("#", "1"), 0.5});
        auto device = test::savedDevice (row.kind, row.names[0], saved);
        const auto reportRows = dawParamRowsOf (device, 100.0);
        // Has to be an ASSERT: it ends the test before the index below can reach into an empty
        // list.
        ASSERT_GE (reportRows.size(), saved.size()) << row.names[0];
        EXPECT_EQ (reportRows[0].text, "0.500000") << row.names[0];

        NativeParamMemory memory;
        const auto result = applyDawParams (row, standInFromMapping (row), memory, reportRows, 0.0);
        EXPECT_TRUE (result.unknown.isEmpty()) << row.names[0] << ": " << result.unknown.joinIntoString (", ");
        // Reads the memory that applyDawParams has just filled, so it must follow that call.
        EXPECT_TRUE (mappingKnowsAnyParam (row, memory)) << row.names[0];
        ++rows;
    }
    EXPECT_GT (rows, 0);
}

// A script DAW's report is laid over what its row already plays. Whatever an earlier report
// made a step write must go when a later one no longer calls for it: the result is the one a
// fresh stand-in gets from the same values.
TEST (StockRowHarness, AScriptReportOverWhatPlaysLeavesNothingOfTheEarlierOne)
{
    // Every parameter may draw any of these, so a row also meets texts that make no sense for it,
    // such as "HP" for a level.
    const char* const texts[] = {
        "0",        "1",        "0.5",       "3",           "50",         "100",          "-30 dB",  "-inf dB",
        "+6 dB",    "5000 Hz",  "20 Hz",     "25 %",        "100 %",      "0 %",          "On",      "Off",
        "yes",      "no",       "HP",        "BP",          "LP",         "PAN",          "VOL",     "Vintage/R",
        "Soft",     "Medium",   "Vintage",   "Gentle 4",    "Steep 8",    "Low cut",      "High cut", "Notch",
        "Band pass", "Ping-pong", "Custom",  "Process LF",  "Stereo",     "LEFT",         "RIGHT",   "large",
        "Triangle", "square",   "4:24",      "|||",         "25% left",   "25% right",    "50% separated",
        "10 ms right", "10 ms left", "300 ms", "1.2 s",     "4:1",        "inf",          "2000",    "0.01",
        "-120",     "24",       "Hipass",    "R: 300 ms",   "100 ms",     "x"};
    // The fixed seed makes a failure repeat on the next run. All draws share this one stream, so
    // adding a text, a row or a parameter changes the later ones.
    std::mt19937 pick (7);
    const auto anyText = [&] { return juce::String (texts[pick() % std::size (texts)]); };

    int rows = 0;
    for (const auto& row : dawDeviceMappings())
    {
        if (!isScriptDawDeviceKind (row.kind))
            continue;
        ++rows;
        for (int round = 0; round < 150; ++round)
        {
            std::vector<LiveParamRow> first, second;
            for (const auto& pattern : row.params)
            {
                // Name and value are shared by both reports, but the text is drawn again for the
                // second. Each report takes the parameter on its own coin toss, so it may appear
                // in both, in one or in neither.
                LiveParamRow told;
                told.name = pattern.name.replace ("#", juce::String (1 + int (pick() % 9)));
                told.value = double (pick() % 2);
                told.text = anyText();
                if (pick() % 2 != 0)
                    first.push_back (told);
                told.text = anyText();
                if (pick() % 2 != 0)
                    second.push_back (told);
            }

            NativeParamMemory memory;
            const auto playing = applyDawParams (row, standInFromMapping (row), memory, first, 0.0).standIn;
            const auto over = applyDawParams (row, playing, memory, second, 0.0).standIn;
            const auto fresh = applyDawParams (row, standInFromMapping (row), memory, {}, 0.0).standIn;

            const bool same = !settingsDiffer (over, fresh) && settingsToValuesJson (over) == settingsToValuesJson (fresh)
                              && over.ignored == fresh.ignored;
            EXPECT_TRUE (same) << row.daw << " " << row.names[0] << "\n  over:  " << settingsToValuesJson (over)
                               << "\n  fresh: " << settingsToValuesJson (fresh);
            // Ends the rounds of this row only, giving one failure per row while the remaining
            // rows are still tried.
            if (!same)
                break;
        }
    }
    EXPECT_GT (rows, 30);
}
