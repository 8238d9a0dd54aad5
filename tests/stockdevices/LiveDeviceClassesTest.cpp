/*
 * Checks the tables that say which device classes are played, which of their parameters are
 * followed, and which settings must be known first. The class list, the row table and the main
 * settings table are joined by class name, compared exactly, while parameter names are compared by
 * key. Lookups hand back pointers into shared tables, so several threads must all end up with the
 * same one. The settings groups are tested through a local check that walks them against a
 * parameter memory.
 */
#include "stockdevices/live/LiveDeviceClasses.h"
#include "stockdevices/live/KnownValues.h"
#include "stockdevices/live/LiveClassSpecs.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;

TEST (LiveClassTable, CountsAndWhatEachRowPlays)
{
    // The class list is longer than the other two tables: a class such as AlignDelay is listed
    // without having a row or main settings.
    EXPECT_EQ (liveDeviceClasses().size(), 30u);
    EXPECT_EQ (specs().size(), 25u);
    EXPECT_EQ (mainSettingsTable().size(), 25u);

    // Every row of the class table is a class an own effect plays, with the same effect.
    for (const auto& row : specs())
    {
        const auto* live = findLiveDeviceClass (row.className);
        // Stops the test here, because the following checks read through the pointer.
        ASSERT_NE (live, nullptr) << row.className;
        EXPECT_EQ (live->kind, row.kind) << row.className;
        EXPECT_STREQ (live->displayName, row.displayName);
        EXPECT_TRUE (row.translate) << row.className;
        EXPECT_EQ (mainSettingsTable().count (row.className), 1u) << row.className;
    }

    EXPECT_EQ (findLiveDeviceClass ("AlignDelay")->setsSeen, 0);
    EXPECT_EQ (findLiveDeviceClass ("AutoPan2")->setsSeen, 1);
    EXPECT_STREQ (findLiveDeviceClass ("StereoGain")->displayName, "Utility");
    EXPECT_EQ (findLiveDeviceClass ("AutoFilter")->kind, OwnEffectKind::filter);
}

TEST (LiveClassTable, ClassWordsCompareExactly)
{
    ASSERT_NE (findClassSpec ("Reverb"), nullptr);
    // Comparing addresses shows that the lookup returns the table's own row and not a copy.
    EXPECT_EQ (findClassSpec ("Reverb"), &specs().front());
    for (const char* word : {"reverb", " Reverb", "AlignDelay", "Compressor", ""})
        EXPECT_EQ (findClassSpec (word), nullptr) << word;
    // The digit is part of the class word: "Compressor" alone finds no row.
    EXPECT_NE (findClassSpec ("Compressor2"), nullptr);
    EXPECT_EQ (findLiveDeviceClass ("Chorus-Ensemble"), nullptr);

    for (const char* word : {"Chorus", "StereoGain", "Echo", "Gate"})
        EXPECT_TRUE (waitsForMissingSettings (word)) << word;
    for (const char* word : {"Reverb", "Eq8", "Chorus-Ensemble", "chorus"})
        EXPECT_FALSE (waitsForMissingSettings (word)) << word;
}

TEST (LiveClassTable, ParameterNamesCompareByKey)
{
    const auto& echo = *findClassSpec ("Echo");
    // Capitals and blanks, tabs included, vanish in the key, so all four spellings become
    // "drywet".
    for (const char* name : {"Dry Wet", "dry wet", "DryWet", " Dry\tWet "})
    {
        const auto* found = findParamSpec (echo, name);
        ASSERT_NE (found, nullptr) << name;
        EXPECT_EQ (found->role, ParamRole::percent);
    }
    // Reverb's name carries a slash, which the key keeps, so "drywet" does not find it.
    EXPECT_EQ (findParamSpec (*findClassSpec ("Reverb"), "Dry Wet"), nullptr);
    EXPECT_NE (findParamSpec (*findClassSpec ("Reverb"), "dry/wet"), nullptr);

    const auto& compressor = *findClassSpec ("Compressor2");
    // A parameter can be listed for a class without being followed; it is then absent from the
    // followed ones and found only by the unfollowed check.
    EXPECT_EQ (findParamSpec (compressor, "LookAhead"), nullptr);
    EXPECT_TRUE (isUnfollowedParam (compressor, "LookAhead"));
    for (const auto& row : specs())
        for (const char* blank : {"", "   ", "\t"})
        {
            // A blank name has an empty key, which must match nothing in either list of any row.
            EXPECT_EQ (findParamSpec (row, blank), nullptr);
            EXPECT_FALSE (isUnfollowedParam (row, blank));
        }
}

TEST (LiveClassTable, EqEightAndRoarRows)
{
    const auto& eq8 = *findClassSpec ("Eq8");
    // Eight bands with five parameters each make 40, and the single "Scale" comes last at index
    // 40.
    ASSERT_EQ (eq8.params.size(), 41u);
    EXPECT_STREQ (eq8.params.front().name, "1 Filter On A");
    EXPECT_STREQ (eq8.params[39].name, "8 Q A");
    EXPECT_STREQ (eq8.params.back().name, "Scale");
    EXPECT_EQ (eq8.params.back().role, ParamRole::percent);

    const std::pair<const char*, ParamRole> roles[] = {{"1 Filter On A", ParamRole::onOff},
                                                       {"3 Q A", ParamRole::plain},
                                                       {"8 Gain A", ParamRole::decibels},
                                                       {"5 Filter Type A", ParamRole::choice},
                                                       {"2 Frequency A", ParamRole::frequency}};
    for (const auto& [name, role] : roles)
    {
        ASSERT_NE (findParamSpec (eq8, name), nullptr) << name;
        EXPECT_EQ (findParamSpec (eq8, name)->role, role) << name;
    }
    // Only the names ending in A are followed for the bands; the B side is known but unfollowed.
    EXPECT_EQ (findParamSpec (eq8, "1 Gain B"), nullptr);
    EXPECT_TRUE (isUnfollowedParam (eq8, "1 Gain B"));
    EXPECT_EQ (eq8.unfollowed.size(), 43u);

    const auto table = buildLiveClassTable();
    ASSERT_EQ (table.size(), 25u);
    // The iterator points into the local table, so that table has to outlive the checks below.
    const auto roar = std::find_if (table.begin(), table.end(),
                                    [] (const auto& entry) { return juce::String (entry.className) == "Roar"; });
    ASSERT_NE (roar, table.end());
    EXPECT_EQ (roar->paramNames.size(), 4);
    EXPECT_EQ (roar->unfollowedNames.size(), 89);
    // Row 9 has its 41st name at index 40, the same place "Scale" takes in the Eq8 row.
    EXPECT_EQ (table[9].paramNames[40], "Scale");
    EXPECT_EQ (juce::String (table[0].provenance).substring (0, 8), "checked:");
}

TEST (LiveClassTable, EightThreadsMakeTheTablesOnce)
{
    // Four slots for each of eight threads. Each thread writes only its own four, so no lock is
    // needed, and the slots are read after all threads are joined.
    std::vector<const void*> seen (8 * 4, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back (
            [&seen, i]
            {
                seen[size_t (i * 4)] = &specs();
                seen[size_t (i * 4 + 1)] = &liveDeviceClasses();
                seen[size_t (i * 4 + 2)] = &mainSettingsTable();
                // Pointing at one parameter inside a row also shows that the rows themselves are
                // shared, not just the outer table.
                seen[size_t (i * 4 + 3)] = findParamSpec (*findClassSpec ("Eq8"), "8 q a");
            });
    for (auto& thread : threads)
        thread.join();
    // Thread 0 is the reference: slot i * 4 + j of each other thread must hold the same address as
    // slot j.
    for (int i = 1; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (seen[size_t (i * 4 + j)], seen[size_t (j)]);
    // Eight failed lookups would also agree with each other, so the parameter must really have
    // been found.
    EXPECT_NE (seen[3], nullptr);
}

namespace
{
// The check a reported device passes before it plays: every group has a known name.
bool complete (const juce::String& className, const NativeParamMemory& memory)
{
    const auto found = mainSettingsTable().find (className);
    // A class without a row fails here, before any group is looked at.
    if (found == mainSettingsTable().end())
        return false;
    // Names within a group are alternatives, while the groups are all required. Either the plain
    // number or the "#index" entry makes a name known; with neither for any name, the whole class
    // fails.
    for (const auto& group : found->second)
    {
        bool known = false;
        for (const auto& name : group)
            known = known || memory.numbers.count (paramKey (name)) > 0 ||
                    memory.numbers.count (paramKey (name) + "#index") > 0;
        if (!known)
            return false;
    }
    return true;
}

// The keys are stored as given, so callers pass them already reduced. The value 1.0 has no
// meaning, since the check looks only at presence.
NativeParamMemory memoryOf (std::initializer_list<const char*> keys)
{
    NativeParamMemory memory;
    for (const auto* key : keys)
        memory.numbers[key] = 1.0;
    return memory;
}
} // namespace

TEST (MainSettings, GroupsOfEachClass)
{
    EXPECT_TRUE (complete ("Delay", memoryOf ({"l16th", "lsync", "feedback", "dry/wet"})));
    EXPECT_FALSE (complete ("Delay", memoryOf ({"l16th", "lsync", "dry/wet"})));
    // The menu index stands in for the plain number here, so the group still counts as known.
    EXPECT_TRUE (complete ("Delay", memoryOf ({"l16th#index", "lsync", "feedback", "dry/wet"})));

    EXPECT_TRUE (complete (
        "FilterDelay", memoryOf ({"2beatdelay", "1inputon", "2inputon", "3inputon", "3feedback", "dry", "1volume"})));
    // Only "2inputon" is left out compared with the set above; the other two input switches do not
    // make up for it.
    EXPECT_FALSE (
        complete ("FilterDelay", memoryOf ({"2beatdelay", "1inputon", "3inputon", "3feedback", "dry", "1volume"})));

    const auto& eq8 = mainSettingsTable().at ("Eq8");
    ASSERT_EQ (eq8.size(), 32u);
    EXPECT_EQ (eq8.back()[0], "8 Gain A");
    NativeParamMemory all;
    // The first name of each group is enough, and a stored 0.0 counts as known.
    for (const auto& group : eq8)
        all.numbers[paramKey (group[0])] = 0.0;
    EXPECT_TRUE (complete ("Eq8", all));
    // This was the only stored name of the last group, so 31 known groups out of 32 are still not
    // complete.
    all.numbers.erase ("8gaina");
    EXPECT_FALSE (complete ("Eq8", all));

    // A shown text alone makes nothing known; classes without a row are never complete.
    NativeParamMemory texts;
    texts.texts["threshold@text"] = "-20 dB";
    texts.texts["ratio"] = "4 : 1";
    EXPECT_FALSE (complete ("Compressor2", texts));
    for (const char* word : {"AlignDelay", "Chorus", "AutoFilter"})
    {
        // AlignDelay and AutoFilter are in the class list, yet being listed gives a class no main
        // settings.
        EXPECT_EQ (mainSettingsTable().count (word), 0u);
        EXPECT_FALSE (complete (word, all));
    }

    // Joining the groups into one text checks their number, their order and the alternatives at
    // once. For AutoPan2, "Mode" is needed together with either of the two amounts.
    juce::StringArray groups;
    for (const auto& group : mainSettingsTable().at ("AutoPan2"))
        groups.add (group.joinIntoString (" or "));
    EXPECT_EQ (groups.joinIntoString ("; "), "Mode; Amount or LFO Amount");
}
