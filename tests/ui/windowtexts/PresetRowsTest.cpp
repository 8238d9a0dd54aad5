/*
 * Pins the rows that the preset functions build from plain facts: the source menu of a lane with
 * its input submenu, the list of presets, and the page of one preset. Kinds, actions and states
 * are compared as numbers and positions are fixed, so a row that is added or moved shows up here
 * at once. The small builders make facts with one lane and presets with numbered plug-ins; the
 * tests then change single facts and build the rows again.
 */
#include "ui/windowtexts/PresetRows.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The middle dot between the parts of a row's text, with a blank on both sides.
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

TolvenWindowFacts factsWithLane()
{
    TolvenWindowFacts facts;
    facts.lanes.resize (1);
    facts.presetList = {{"clean", "Clean"}, {"crunch", "Crunch"}};
    return facts;
}

std::vector<int> kindsOf (const std::vector<SourceMenuRow>& rows)
{
    std::vector<int> kinds;
    for (const auto& row : rows)
        kinds.push_back (row.kind);
    return kinds;
}

// The stem is the name in lower case, "clean" for "Clean", and it is the stem by which
// presetListRows finds the default. Plug-ins count from "Plug 1".
Preset presetOf (const juce::String& name, int plugins, juce::StringArray words = {})
{
    Preset preset;
    preset.stem = name.toLowerCase();
    preset.name = name;
    preset.nameWords = words;
    for (int i = 0; i < plugins; ++i)
    {
        PresetPlugin plugin;
        plugin.name = "Plug " + juce::String (i + 1);
        preset.plugins.push_back (plugin);
    }
    return preset;
}
} // namespace

TEST (PresetRows, SourceMenu)
{
    auto facts = factsWithLane();
    // There is one lane, so both -1 and 1 lie outside the list and give an empty menu.
    EXPECT_TRUE (chainSourceRows (facts, -1).empty());
    EXPECT_TRUE (chainSourceRows (facts, 1).empty());

    auto rows = chainSourceRows (facts, 0);
    // In order: Automatic, the track's own plug-ins, a separator, the two presets, a separator,
    // and the entry that leads to the presets.
    EXPECT_EQ (kindsOf (rows), (std::vector<int>{1, 2, 0, 3, 3, 0, 5}));
    EXPECT_TRUE (rows[0].ticked);
    EXPECT_TRUE (rows[1].enabled);
    EXPECT_TRUE (rows[2].separator && rows[2].enabled && rows[2].text.isEmpty());
    EXPECT_EQ (rows[3].key, "clean");
    EXPECT_EQ (rows.back().text, juce::String (juce::CharPointer_UTF8 ("Presets\xe2\x80\xa6")));

    // A lane that reports kind 2 names its preset by key, so "crunch" ticks row 4, the second
    // preset, and takes the tick from Automatic.
    facts.lanes[0].reportKind = 2;
    facts.lanes[0].reportText = "crunch";
    rows = chainSourceRows (facts, 0);
    EXPECT_FALSE (rows[0].ticked);
    EXPECT_TRUE (rows[4].ticked);
    facts.lanes[0].reportText = "gone";
    rows = chainSourceRows (facts, 0);
    EXPECT_TRUE (rows[0].ticked) << "a preset no longer listed ticks Automatic";
    EXPECT_FALSE (rows[3].ticked || rows[4].ticked);

    // With following switched off, the row for the track's own plug-ins stays in the menu but
    // can't be chosen. A lane that still reports kind 1 falls back to Automatic.
    facts.followTrackPlugins = false;
    facts.lanes[0].reportKind = 1;
    rows = chainSourceRows (facts, 0);
    EXPECT_EQ (rows[1].text, "The track's own plug-ins");
    EXPECT_FALSE (rows[1].enabled);
    EXPECT_TRUE (rows[0].ticked);

    facts.noDaw = true;
    facts.presetList.clear();
    facts.lanes[0].anyOwnEffectOutside = true;
    rows = chainSourceRows (facts, 0);
    // Without a DAW the row for the track's own plug-ins is gone, and an effect outside the chain
    // brings in kind 4. Row 2 has kind 0 like a separator but carries text, so kind 0 alone
    // doesn't mean a separator.
    EXPECT_EQ (kindsOf (rows), (std::vector<int>{1, 0, 0, 0, 4, 5}));
    EXPECT_EQ (rows[2].text, "No presets yet");
    EXPECT_FALSE (rows[2].enabled);
}

TEST (PresetRows, InputSubmenu)
{
    auto facts = factsWithLane();
    facts.dawWordsFlag = true;
    facts.stereoInput = true;
    facts.deviceInputNames = {"In 1", "In 2", "In 3"};
    auto rows = chainSourceRows (facts, 0);
    // Points into rows and is lost once rows is assigned again, which is why the second half
    // searches afresh.
    const SourceMenuRow* input = nullptr;
    for (const auto& row : rows)
        if (row.kind == 7)
            input = &row;
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->text, "Input");
    // The default, one child for each of the three inputs, and one stereo pair. The third input
    // has no partner, so there is no second pair.
    ASSERT_EQ (input->children.size(), 1u + 3u + 1u);
    EXPECT_EQ (input->children[0].text, "The default input, 1 + 2");
    EXPECT_TRUE (input->children[0].ticked);
    // Channels count from 0 while the texts count from 1, so the pair 1 + 2 starts at channel 0.
    EXPECT_EQ (input->children[4].channel, 0);
    EXPECT_TRUE (input->children[4].stereo);

    // Channel 2 reads as "3" in the default's text. The lane has its own input, also channel 2, so
    // the tick moves to child 3, behind the default and the first two inputs.
    facts.inputChannel = 2;
    facts.stereoInput = false;
    facts.lanes[0].hasOwnInput = true;
    facts.lanes[0].laneValue1 = 2;
    rows = chainSourceRows (facts, 0);
    for (const auto& row : rows)
        if (row.kind == 7)
        {
            EXPECT_EQ (row.children[0].text, "The default input, 3");
            EXPECT_FALSE (row.children[0].ticked);
            EXPECT_TRUE (row.children[3].ticked) << row.children[3].text;
        }
}

TEST (PresetRows, ListAndSummary)
{
    // Even an empty list gives two rows: a line that says so, and the one that makes a new preset.
    auto rows = presetListRows ({}, {});
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].title, "No presets yet");
    EXPECT_EQ (rows[0].kind, 1);
    EXPECT_EQ (rows[1].title, "New preset");
    EXPECT_EQ (rows[1].action, 2);

    // The second argument is the stem of the default preset. With a single preset there is nothing
    // to reorder, so it can't be dragged.
    rows = presetListRows ({presetOf ("Clean", 0)}, "clean");
    EXPECT_FALSE (rows[0].draggable);
    EXPECT_EQ (rows[0].text, "Default" + dot + "No track names" + dot + "No plug-ins");
    EXPECT_TRUE (rows[0].hasMenu);

    // No preset has the stem "none", so the "Default" part drops out of the text.
    rows = presetListRows ({presetOf ("Clean", 1, {"Vocal", "Vox"}), presetOf ("Crunch", 2)}, "none");
    EXPECT_TRUE (rows[0].draggable);
    EXPECT_EQ (rows[0].text, "Vocal, Vox" + dot + "1 plug-in");
    // The number is the place in the list counted from 0.
    EXPECT_EQ (rows[1].number, 1);
    EXPECT_EQ (pluginCountText (2), "2 plug-ins");

    EXPECT_EQ (presetNamePrompt(), juce::String (juce::CharPointer_UTF8 (
                                       "A name for it, such as Vocal or Djent. You can rename it later in Settings "
                                       "\xe2\x80\xba Presets.")));
    // The arguments are instruments or plug-ins, how far the search is, and PC or Mac. State 2
    // means nothing was found, 0 that a search runs now, and 1 that it must wait. AU is named for
    // plug-ins on a Mac, not for instruments.
    EXPECT_EQ (noPluginsFoundText (false, 2, true),
               "HALVERIN found no VST3 plug-ins on this PC. Install one, then open this list again.");
    EXPECT_EQ (noPluginsFoundText (false, 2, false),
               "HALVERIN found no VST3 or AU plug-ins on this Mac. Install one, then open this list again.");
    EXPECT_EQ (noPluginsFoundText (true, 2, false),
               "HALVERIN found no VST3 instruments on this Mac. Install one, then open this list again.");
    EXPECT_EQ (noPluginsFoundText (true, 0, true),
               "HALVERIN doesn't know your instruments yet, so it is looking for "
               "them on this PC now. This takes a minute. Then open this list again.");
    EXPECT_EQ (noPluginsFoundText (false, 1, true),
               "HALVERIN doesn't know your plug-ins yet, and it is busy now. Open this list again in a minute.");
}

TEST (PresetRows, PageRows)
{
    auto preset = presetOf ("Clean", 3);
    auto rows = presetPageRows (preset, nullptr, false);
    // Four fixed rows, one for each plug-in and the row that adds one, so plug-in 0 stands at row
    // 4.
    ASSERT_EQ (rows.size(), 4u + 3u + 1u);
    EXPECT_EQ (rows[0].value, "Clean");
    EXPECT_EQ (rows[0].action, 5);
    EXPECT_EQ (rows[1].value, "None yet");
    EXPECT_EQ (rows[2].value, "No");
    EXPECT_EQ (rows[3].text, "3 plug-ins");
    // Without an entry nothing is known about loading yet, so each plug-in shows as getting ready.
    for (int i = 4; i < 7; ++i)
    {
        EXPECT_EQ (rows[(size_t)i].text, "Getting ready");
        EXPECT_EQ (rows[(size_t)i].pillState, 1);
        EXPECT_EQ (rows[(size_t)i].pill.row, i - 4);
        EXPECT_TRUE (rows[(size_t)i].removable && rows[(size_t)i].draggable);
    }
    EXPECT_EQ (rows.back().title, "Add a plug-in");
    EXPECT_EQ (rows.back().action, 3);

    TrackChainEntry entry;
    entry.state = TrackChainEntry::loaded;
    // Entry row 0 keeps its default state and reads "Didn't open" at page row 4. State 3 means not
    // found, where trying again isn't offered; the row left out can be tried again.
    entry.rows.resize (3);
    entry.rows[1].loadWords.state = 3;
    entry.rows[2].loadWords.state = 6;
    // The crash guard's mark: it crashed or didn't finish loading.
    entry.rows[2].leftOut = true;
    rows = presetPageRows (preset, &entry, true);
    EXPECT_EQ (rows[2].value, "Yes");
    EXPECT_EQ (rows[4].text, "Didn't open");
    EXPECT_EQ (rows[5].text, "Not found on this PC");
    EXPECT_FALSE (rows[5].canRetry);
    EXPECT_EQ (rows[6].text, "Didn't load");
    EXPECT_TRUE (rows[6].canRetry && rows[6].attention);
    EXPECT_EQ (rows[6].pillState, 2);

    // Two entry rows can't be matched by place with three plug-ins, so their states aren't shown.
    entry.rows.resize (2);
    EXPECT_EQ (presetPageRows (preset, &entry, true)[4].text, "Getting ready") << "the entry holds other rows";

    entry.rows.resize (3);
    // Goes through the two flags by pointer to member, each on a fresh copy, so that either one
    // alone must hide the "Didn't load" of the old entry.
    for (const auto replaced : {&TrackChainEntry::reloading, &TrackChainEntry::rereadWanted})
    {
        auto waiting = entry;
        waiting.*replaced = true;
        EXPECT_EQ (presetPageRows (preset, &waiting, true)[6].text, "Getting ready") << "a new load is on its way";
    }
}
