/*
 * Checks the table of DAWs and the lookups built on it: finding a row by its id, listing the
 * choices a user gets, recognising a running process and naming a DAW in a sentence. The expected
 * values are spelled out here rather than read from the table, so a new row or a changed flag has
 * to be entered in these lists too. The tests share no state and can run in any order.
 */
#include "follow/DawTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorlin::tolven;

TEST (DawTableTest, RowsAreUniqueAndEachSpecialFlagBelongsToOneDaw)
{
    // insert() reports false in its second member when an id was there already, so a repeated id
    // fails with that id printed.
    std::set<juce::String> ids;
    juce::StringArray hui, cellGaps, nameRows;
    juce::StringArray cutNames, unarmed;

    // Collects the ids that carry each flag in table order, so the comparisons below fail both
    // when a row loses its flag and when another row gains it.
    for (const auto& daw : dawTable())
    {
        EXPECT_TRUE (ids.insert (daw.id).second) << daw.id;
        EXPECT_TRUE (daw.name.isNotEmpty() && daw.shortName.isNotEmpty()) << daw.id;
        if (daw.hui)
            hui.add (daw.id);
        if (daw.needsCellGaps)
            cellGaps.add (daw.id);
        if (daw.nameRowsByDefault)
            nameRows.add (daw.id);
        if (daw.cutsStripNames)
            cutNames.add (daw.id);
        if (daw.unarmsWithoutInput)
            unarmed.add (daw.id);
    }

    EXPECT_EQ (dawTable().size(), 8u);
    EXPECT_EQ (hui, juce::StringArray ("pro-tools"));
    EXPECT_EQ (cellGaps, juce::StringArray ("logic"));
    EXPECT_EQ (nameRows, juce::StringArray ("cubase"));
    // The order counts here: logic must stand before studio-one in the table.
    EXPECT_EQ (cutNames, juce::StringArray ("logic", "studio-one"));
    EXPECT_EQ (unarmed, juce::StringArray ("fl-studio"));
    EXPECT_EQ (&dawTable(), &dawTable()) << "built once";
}

TEST (DawTableTest, LookUpIsExactAndLeavesLiveAndNoDawOut)
{
    // A wrong case, a trailing space or a shortened id finds nothing; "live" and "none" are
    // choices without a row.
    for (const auto* id : {"live", "none", "", "Logic", "logic ", "fl"})
        EXPECT_EQ (findControllerDaw (id), nullptr) << id;

    const auto* studioOne = findControllerDaw ("studio-one");
    ASSERT_NE (studioOne, nullptr);
    EXPECT_EQ (studioOne->name, "Fender Studio Pro / Studio One");
    EXPECT_EQ (studioOne->shortName, "Studio Pro");
    EXPECT_EQ (studioOne->processNames, juce::StringArray ({"Studio Pro", "Studio One", "Fender Studio"}));
    EXPECT_TRUE (studioOne->isProcessName ("Studio One.exe"));
    EXPECT_FALSE (studioOne->isProcessName ("StudioOne.exe")) << "not a beginning its link looks for";
    EXPECT_EQ (findControllerDaw ("studio-one"), studioOne) << "the one row, not a copy";

    const auto* proTools = findControllerDaw ("pro-tools");
    ASSERT_NE (proTools, nullptr);
    EXPECT_TRUE (proTools->hui);
    EXPECT_EQ (dawActionName (*proTools), "Pro Tools");
    EXPECT_EQ (dawActionName (*findControllerDaw ("logic")), "Logic");
}

TEST (DawTableTest, ChoiceListKeepsTableOrderBetweenLiveAndNoDaw)
{
    const auto idsOf = [] (bool withLogic)
    {
        juce::StringArray ids;
        for (const auto& choice : dawChoices (withLogic))
            ids.add (choice.id);
        return ids;
    };

    EXPECT_EQ (idsOf (false), juce::StringArray ({"live", "cubase", "studio-one", "reaper", "bitwig", "fl-studio",
                                                  "pro-tools", "mackie", "none"}));
    EXPECT_EQ (idsOf (true), juce::StringArray ({"live", "logic", "cubase", "studio-one", "reaper", "bitwig",
                                                 "fl-studio", "pro-tools", "mackie", "none"}));

    // Without Logic the list has nine entries, indexes 0 to 8, so index 7 is "mackie", the last
    // table row before "none". With Logic it would be index 8.
    const auto choices = dawChoices (false);
    EXPECT_EQ (choices.front().name, "Ableton Live");
    EXPECT_EQ (choices.back().name, "No DAW");
    EXPECT_EQ (choices[7].name, "Another DAW (Mackie Control)");
}

TEST (DawTableTest, RunningProcessesAreKnownByTheBeginningOfTheirNameIgnoringCase)
{
    struct Case
    {
        const char* dawId;
        const char* process;
        bool matches;
    };

    // The ids must be ones the table has, since the loop uses the row found without a null check.
    // "MyCubase.exe" holds the word but doesn't begin with it, and "Another DAW.exe" fails because
    // mackie has no process names.
    const Case cases[] = {
        {"fl-studio", "fl64.exe", true},       {"fl-studio", "FL Studio 2024.exe", true},
        {"bitwig", "Bitwig Studio.exe", true}, {"cubase", "Nuendo13.exe", true},
        {"pro-tools", "ProTools.exe", true},   {"logic", "Logic Pro X", true},
        {"cubase", "MyCubase.exe", false},     {"reaper", "", false},
        {"mackie", "Another DAW.exe", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (findControllerDaw (c.dawId)->isProcessName (c.process), c.matches) << c.dawId << " " << c.process;

    EXPECT_TRUE (findControllerDaw ("mackie")->processNames.isEmpty());
}

TEST (DawTableTest, ShortNamesForSentences)
{
    EXPECT_EQ (dawShortName ("live"), "Live");
    EXPECT_EQ (dawShortName ("cubase"), "Cubase");
    EXPECT_EQ (dawShortName ("mackie"), "your DAW");
    // "none", like an id nobody knows, gives an empty name rather than a placeholder.
    EXPECT_EQ (dawShortName ("none"), "");
    EXPECT_EQ (dawShortName ("Logic"), "");
}
