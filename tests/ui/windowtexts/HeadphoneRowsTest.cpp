#include "ui/windowtexts/HeadphoneRows.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (HeadphoneRows, TheRowsInOrder)
{
    SettingsFacts facts;
    facts.moreMeDb = 3;
    facts.reverbPercent = 250;
    const auto rows = headphonePageRows (facts, "More me", true);

    const std::vector<std::tuple<int, const char*, const char*, int>> expected = {
        {5, "More me", "+3 dB", 11},
        {7, "How loud you hear yourself. Your DAW's fader stays where it is.", "", 0},
        {5, "Limiter",
         "\xe2\x88\x92"
         "1 dB",
         15},
        {7, "Nothing HALVERIN plays gets louder than this. Lower it if your headphones are loud.", "", 0},
        {5, "Reverb", "100 %", 12},
        {5, "Tuner", "Off", 13},
        {5, "Tuner pitch", "A = 440 Hz", 14},
        {7, "All of this is only in your headphones. None of it is recorded.", "", 0},
    };
    ASSERT_EQ (rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& [kind, title, value, action] = expected[i];
        EXPECT_EQ (rows[i].kind, kind) << i;
        EXPECT_EQ (rows[i].title, juce::String (juce::CharPointer_UTF8 (title))) << i;
        EXPECT_EQ (rows[i].value, juce::String (juce::CharPointer_UTF8 (value))) << i;
        EXPECT_EQ (rows[i].action, action) << i;
        EXPECT_EQ (rows[i].noteKind, kind == 7 ? 2 : 0) << i;
    }
}

TEST (HeadphoneRows, LevelReverbAndTheNewWindowsForm)
{
    SettingsFacts facts;
    for (auto [dB, text] : {std::pair{3, "+3 dB"}, std::pair{0, "0 dB"}, std::pair{-6, "-6 dB"}})
    {
        facts.moreMeDb = dB;
        EXPECT_EQ (headphonePageRows (facts, "Level", false)[0].value, text);
    }

    facts.reverbPercent = -4;
    auto rows = headphonePageRows (facts, "Level", false);
    EXPECT_EQ (rows[0].title, "Level");
    int settings = 0, notes = 0;
    for (const auto& row : rows)
    {
        settings += row.kind == 5 && row.title != "Tuner pitch" ? 1 : 0;
        notes += row.kind == 7 ? 1 : 0;
        EXPECT_NE (row.title, "Tuner");
    }
    EXPECT_EQ (settings, 3);
    EXPECT_EQ (notes, 3);
    EXPECT_EQ (rows[4].value, "Off");

    facts.reverbOffered = false;
    facts.tunerOn = true;
    rows = headphonePageRows (facts, "More me", true);
    EXPECT_EQ (rows[4].title, "Tuner");
    EXPECT_EQ (rows[4].value, "On");
}
