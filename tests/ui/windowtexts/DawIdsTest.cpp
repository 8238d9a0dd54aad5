/*
 * Pins the lookups that turn a program name, a device's holder or a number into a DAW id, the
 * names shown for an id, and the rule by which a project file counts as a match. An id is a short
 * string such as live or reaper, and an empty one means that no DAW was recognised. The tests use
 * literal input and share no state, so they can run in any order.
 */
#include "ui/windowtexts/DawIds.h"

#include "follow/DawTable.h"
#include "links/scripts/DawScriptAuto.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (DawIds, ProgramNames)
{
    // Case, outer spaces, a version and a trailing .exe don't matter, but the rest must fit: Live
    // Recorder and livex are other programs, and "my studio pro" fails because the name doesn't
    // start it.
    const std::pair<const char*, const char*> cases[] = {
        {"  ABLETON LIVE 12 Suite", "live"},
        {"Ableton Live 11 Lite.exe", "live"},
        {"LIVE.EXE", "live"},
        {"livex", ""},
        {"Live Recorder", ""},
        {"FL64.EXE", "fl-studio"},
        {"fl studio 21 - song", "fl-studio"},
        {"FL.exe", "fl-studio"},
        {"REAPER.exe", "reaper"},
        {"Bitwig Studio", "bitwig"},
        {"ProTools.exe", "pro-tools"},
        {"pro tools", "pro-tools"},
        {"Cubase 14", "cubase"},
        {"Nuendo 13", "cubase"},
        {"Studio One 6", "studio-one"},
        {"Studio Pro 7", "studio-one"},
        {"StudioOne", "studio-one"},
        {"my studio pro", ""},
        {"", ""},
        {"   ", ""},
    };

    for (const auto& [name, id] : cases)
        EXPECT_EQ (dawIdOfProcess (name), id) << name;
}

TEST (DawIds, DriverDawSkipsTheFollowedDawAndOtherPrograms)
{
    auto device = [] (const char* name, const char* heldBy)
    {
        DeviceInfo info;
        info.name = name;
        info.heldBy = heldBy;
        return info;
    };

    // Two kinds of holder must be passed over: a program that isn't a DAW, as for C, and none at
    // all, as for A.
    const std::vector<DeviceInfo> devices{device ("A", ""), device ("B", "REAPER.exe"), device ("C", "Skype"),
                                          device ("D", "Bitwig Studio"), device ("E", "FL64.exe")};

    // B is held by the followed DAW, so the search goes on past C to D. E holds a DAW too, but the
    // first match wins.
    EXPECT_EQ (driverDawOf (devices, "reaper"), "bitwig");
    EXPECT_EQ (driverDawOf (devices, "live"), "reaper");
    EXPECT_EQ (driverDawOf ({device ("A", "REAPER")}, "reaper"), "");
    EXPECT_EQ (driverDawOf ({}, "live"), "");
}

TEST (DawIds, NumbersAndNames)
{
    // The index is the number under test. Both ends are empty on purpose: 0 and 8 lie just outside
    // the numbers 1 to 7 that have an id.
    const char* const ids[] = {"", "live", "fl-studio", "reaper", "bitwig", "pro-tools", "cubase", "studio-one", ""};
    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ (dawIdOfNumber (n), ids[n]) << n;
    EXPECT_EQ (dawIdOfNumber (-1), "");

    EXPECT_EQ (dawLongName ("live"), "Ableton Live");
    EXPECT_EQ (dawLongName ("none"), "No DAW");
    EXPECT_EQ (dawLongName ("reaper"), "REAPER");
    EXPECT_EQ (dawLongName ("cubase"), "Cubase / Nuendo");
    // An unknown id falls back to Ableton Live here and in dawNameOfId, while an empty id gives
    // dawNameOfId an empty name.
    EXPECT_EQ (dawLongName ("nonsense"), "Ableton Live");

    EXPECT_EQ (dawNameOfId ("live"), "Live");
    EXPECT_EQ (dawNameOfId ("none"), "No DAW");
    EXPECT_EQ (dawNameOfId ("studio-one"), "Studio Pro");
    EXPECT_EQ (dawNameOfId ("nonsense"), "Ableton Live");
    EXPECT_EQ (dawNameOfId (""), "");

    EXPECT_EQ (lookingForText ("Set", "live"), "Looking for the Set open in Ableton Live.");
    EXPECT_EQ (lookingForText ("song", "studio-one"), "Looking for the song open in Fender Studio Pro / Studio One.");

    const auto choices = dawChoices (false);
    // Stops the test before front() and back(), which are undefined on an empty vector.
    ASSERT_GE (choices.size(), 3u);
    EXPECT_EQ (choices.front().name, "Ableton Live");
    EXPECT_EQ (choices.back().id, "none");
    for (const auto& choice : choices)
        EXPECT_NE (choice.id, "logic");
}

TEST (DawIds, FoundProjectFiles)
{
    const auto now = juce::Time (2026, 5, 3, 12, 0);
    const juce::File file ("/music/Song Two.rpp");

    struct Case
    {
        bool flag;
        int hoursAgo;
        const char* name;
        bool matches;
    };

    // Without a name or the flag, age decides: 23 hours passes and 25 doesn't. A whole name, with
    // or without its extension and in either case, lets an old file pass, and so does the flag. A
    // time one hour ahead counts as recent.
    const Case cases[] = {
        {false, 23, "", true},         {false, 25, "", false},
        {false, 25, "song two", true}, {false, 25, "Song Two.rpp", true},
        {false, 25, "Song", false},    {true, 25, "", true},
        {false, -1, "", true},
    };

    for (const auto& c : cases)
        EXPECT_EQ (projectFileMatches (c.flag, now - juce::RelativeTime::hours (c.hoursAgo), now, file, c.name),
                   c.matches)
            << c.hoursAgo << " " << c.name;
}
