/*
 * A table checks how presetWords sums up the lanes of the window as a headline, a clause for use
 * inside a sentence, and a flag that says whether presets are what is heard. Each case builds its
 * lanes with laneOf and puts them into otherwise default facts.
 */
#include "ui/windowtexts/PresetWords.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The name stays empty for lanes that play no preset.
LaneFacts laneOf (bool loaded, int presetKind, const juce::String& presetName = {})
{
    LaneFacts lane;
    lane.entryLoaded = loaded;
    lane.presetKind = presetKind;
    lane.presetName = presetName;
    return lane;
}
} // namespace

TEST (PresetWords, LanesDecideWhatIsHeard)
{
    struct Case
    {
        const char* what;
        std::vector<LaneFacts> lanes;
        const char* headline;
        const char* clause;
        bool playsPresets;
    };
    // Lanes without a loaded entry don't count, nor do those of kind 0, which play the track's own
    // plug-ins. Kinds 1 to 3 play a preset, 3 being the default one, and 4 and -1 are dry. Two
    // lanes with "Clean" count as one preset and keep its name, while "Clean" and "Crunch" give
    // the plural. One dry lane beside a preset changes the sentence and clears the flag.
    const Case cases[] = {
        {"no lane", {}, "HALVERIN plays presets", "so it plays presets", true},
        {"no lane with an entry", {laneOf (false, 1, "Clean")}, "HALVERIN plays presets", "so it plays presets", true},
        {"one preset",
         {laneOf (true, 2, "Clean")},
         "HALVERIN plays your preset Clean",
         "so it plays your preset Clean",
         true},
        {"the default preset",
         {laneOf (true, 3, "Warm")},
         "HALVERIN plays your default preset Warm",
         "so it plays your default preset Warm",
         true},
        {"the same preset twice",
         {laneOf (true, 1, "Clean"), laneOf (true, 2, "Clean")},
         "HALVERIN plays your preset Clean",
         "so it plays your preset Clean",
         true},
        {"two presets",
         {laneOf (true, 1, "Clean"), laneOf (true, 1, "Crunch")},
         "HALVERIN plays presets",
         "so it plays presets",
         true},
        {"a preset and a dry lane",
         {laneOf (true, 1, "Clean"), laneOf (true, 4)},
         "Each armed track plays its preset, or your input dry if it has none",
         "so each armed track plays its preset, or your input dry if it has none",
         false},
        {"only dry", {laneOf (true, -1)}, "You hear your input dry", "so you hear your input dry", false},
        {"own plug-ins beside a preset",
         {laneOf (true, 0), laneOf (true, 1, "Clean")},
         "HALVERIN plays your preset Clean",
         "so it plays your preset Clean",
         true},
        {"a dry lane without an entry",
         {laneOf (false, 4), laneOf (true, 1, "Clean")},
         "HALVERIN plays your preset Clean",
         "so it plays your preset Clean",
         true},
    };

    for (const auto& c : cases)
    {
        // The checks below carry no text of their own, so the trace tells which case failed.
        SCOPED_TRACE (c.what);
        TolvenWindowFacts facts;
        facts.lanes = c.lanes;
        const auto words = presetWords (facts);
        EXPECT_EQ (words.headline, c.headline);
        EXPECT_EQ (words.clause, c.clause);
        EXPECT_EQ (words.playsPresets, c.playsPresets);
    }
}
