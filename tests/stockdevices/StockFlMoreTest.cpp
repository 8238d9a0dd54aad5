#include "effects/OwnHiddenSettings.h"
#include "stockdevices/DawDeviceBuilders.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/internal/RowLogic.h"
#include "stockdevices/rows/FlHelpers.h"
#include "tests/stockdevices/ScriptRowKit.h"
#include "tests/stockdevices/ScriptSoundKit.h"
#include "tests/support/ProcessLocale.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
NativeParamResult fl (const char* device, const ToldRows& rows)
{
    return toldRows ("FlEffect", device, rows);
}

LiveDeviceStandIn fresh (const char* device)
{
    return standInFromMapping (tableRow ("FlEffect", device));
}

const char* const moreRows[] = {"Fruity Reeverb 2",     "Fruity delay 2",         "Fruity Delay 3",
                                "Fruity parametric EQ", "Fruity 7 Band EQ",       "Fruity Chorus",
                                "Fruity Flanger",       "Fruity Phaser",          "Fruity Blood Overdrive",
                                "Fruity Fast Dist",     "Fruity soft clipper",    "Fruity Free Filter",
                                "Fruity Balance",       "Fruity Stereo Enhancer", "LuxeVerb",
                                "Vintage Chorus",       "Vintage Phaser",         "Fruity PanOMatic"};

struct ReaderCase
{
    const char* text;
    std::optional<double> value;
};

void expectReads (std::optional<double> (*reader) (const juce::String&), std::initializer_list<ReaderCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto read = reader (juce::CharPointer_UTF8 (c.text));
        ASSERT_EQ (read.has_value(), c.value.has_value());
        if (read)
            EXPECT_DOUBLE_EQ (*read, *c.value);
    }
}

void expectAllReaders()
{
    expectReads (stockrows::flNumberFromText, {{"-inf dB", -1000.0},
                                               {"- oo", -1000.0},
                                               {"\xe2\x88\x9e", -1000.0},
                                               {"12.5 %", 12.5},
                                               {"%", std::nullopt},
                                               {"abc", std::nullopt},
                                               {"x 2.5", std::nullopt},
                                               {"1234567890123456789012345678901234567890", std::nullopt}});
    expectReads (flPanFromText, {{"Centered", 0.0},
                                 {"25% left", -0.25},
                                 {"25% right", 0.25},
                                 {"25%", std::nullopt},
                                 {"-25% left", std::nullopt}});
    expectReads (flSeparationFromText, {{"Original", 0.0}, {"100% separated", 1.0}, {"100% merged", -1.0}});
    expectReads (flOffsetFromText, {{"10 ms right", 10.0}, {"4 ms left", -4.0}, {"4 left", std::nullopt}});
    expectReads (flStepsFromText, {{"4:24", 4.5},
                                   {"4:", std::nullopt},
                                   {"4:2x", std::nullopt},
                                   {"4", std::nullopt},
                                   {"99999999999999999999:0", std::nullopt}});
    expectReads (flBarsFromText, {{"|||", 3.0}, {"", 0.0}, {"3", std::nullopt}});
    expectReads (flDbFromText, {{"-6.0 dB", -6.0}, {"-inf dB", -1000.0}, {"-6.0", std::nullopt}});
    expectReads (flSlashWetFromText, {{"50 dry / 30 wet", 30.0}, {"30 wet", std::nullopt}});
    expectReads (flWetFromText, {{"40% wet", 40.0}, {"40%", std::nullopt}});
    EXPECT_EQ (stockrows::fl::hzOr (20000.0) ("Off"), 20000.0);
    EXPECT_EQ (stockrows::fl::hzOr (20000.0) ("1.2 kHz"), 1200.0);
}
} // namespace

TEST (StockFl, TextReaders)
{
    expectAllReaders();
}

TEST (StockFl, TextReadersUnderAGermanLocale)
{
    ProcessLocale locale;
    if (!locale.useGermanUtf8())
        GTEST_SKIP() << "no German locale";
    expectAllReaders();
}

TEST (StockFl, TheSecondBuilderAppendsItsEighteenRowsInOrder)
{
    const auto& table = dawDeviceMappings();
    const auto* first = findDawDeviceMapping ("FlEffect", "Fruity Reeverb 2");
    ASSERT_NE (first, nullptr);
    const auto start = size_t (first - table.data());
    ASSERT_GE (table.size(), start + 18);
    for (size_t i = 0; i < 18; ++i)
    {
        const auto& row = table[start + i];
        SCOPED_TRACE (moreRows[i]);
        EXPECT_EQ (row.names[0], moreRows[i]);
        EXPECT_EQ (row.daw, "FL Studio");
        EXPECT_EQ (row.kind, "FlEffect");
        EXPECT_FALSE (row.fitted);
        EXPECT_TRUE (row.derive != nullptr);
        EXPECT_TRUE (row.note.startsWith ("checked: FL Studio 2026's own rows"));
    }
    EXPECT_EQ (findDawDeviceMapping ("FlEffect", "fruity 7 BAND equalizer"), &table[start + 4]);
    EXPECT_TRUE (table[start + 4].note.contains ("; its frequencies from its window, its band types from FL's "
                                                 "manual); inferred:"));
    EXPECT_TRUE (table[start + 17].note.contains ("fl-batch5/"));
    EXPECT_EQ (table[start + 17].rowKind(), OwnEffectKind::tremolo);
    EXPECT_EQ (table[start + 7].word, "Phaser");

    // Without Fruity Parametric EQ 2 in the table the older EQs still stand, their copy empty.
    std::vector<DawDeviceMapping> alone;
    addFlMore (alone);
    ASSERT_EQ (alone.size(), 18u);
    auto s = standInFromMapping (alone[3]);
    s.eq.bands[2].type = 3;
    alone[3].apply (s, [] (const juce::String&) { return juce::String(); },
                    [] (const juce::String& name) -> std::optional<double>
                    { return name == "Main level" ? std::optional<double> (60.0) : std::nullopt; });
    EXPECT_NEAR (s.eq.bands[2].q, 0.632, 1e-6);
    EXPECT_EQ (s.ignored, juce::StringArray ("its main level"));
}

