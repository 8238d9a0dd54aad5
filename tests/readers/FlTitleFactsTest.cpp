/*
 * Holds the rules for reading a project's name and its named mixer inserts out of what FL Studio
 * shows in its titles and reports. The tests feed in single titles or build an FlProjectFacts,
 * change fields of a copy and compare the name, the list of names, the inserts or the key that
 * comes out. The title rules come first, since the later cases use titles of the same forms.
 */
#include "readers/FlTitleFacts.h"

#include "tests/readers/FlTestHelpers.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// juce::String's constructor from a plain char pointer expects ASCII, so titles with a long dash
// have to come in as UTF-8 explicitly.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

TEST (FlTitleFacts, TheTitleRules)
{
    // The two untitled columns differ: a bare "FL Studio 2024" shows no project and is untitled,
    // yet doesn't say so. An empty title is neither, and "Untitled song" is a name like any other.
    const struct
    {
        juce::String title;
        const char* name;
        bool untitled;     // isUntitledFlTitle
        bool saysUntitled; // flTitleSaysUntitled
    } cases[] = {
        {"My Song.flp - FL Studio 2024", "My Song", false, false},
        {"FL Studio 2024 - My Song", "My Song", false, false},
        {"*My Song - FL Studio 2024*", "My Song", false, false},
        {"FL Studio 2024", "", true, false},
        {"Untitled - FL Studio 2024", "", true, true},
        {"Untitled.flp", "", true, true},
        {"Untitled song - FL Studio", "Untitled song", false, false},
        {"", "", false, false},
        {"Song - fl studio 2024", "Song", false, false},
        {"Song - Take - FL Studio 2024", "Song - Take", false, false},
        {"FL Studio 2024 -", "", true, false},
        {"- FL Studio", "- FL Studio", false, false},
        {utf8 ("Beat \xe2\x80\x93 FL Studio 21"), "Beat", false, false},
        {utf8 ("FL Studio 21 \xe2\x80\x94 Beat.FLP"), "Beat", false, false},
        {utf8 ("Untitled \xe2\x80\x94 FL Studio 21"), "", true, true},
        {"** Loop ** - FL Studio 20", "Loop", false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        EXPECT_EQ (flProjectNameOfTitle (c.title), c.name);
        EXPECT_EQ (isUntitledFlTitle (c.title), c.untitled);
        EXPECT_EQ (flTitleSaysUntitled (c.title), c.saysUntitled);
    }

    // Stars and blanks come off both ends in any mixture.
    EXPECT_EQ (flStripStars ("  * *Song *  "), "Song");
    EXPECT_EQ (flNameOfProjectFile (" *My Song.FLP "), "My Song");
}

TEST (FlTitleFacts, TitleNamesAndFileNames)
{
    // The window's name comes first, then the project title's without its .flp ending. Names that
    // differ only in case count as one, so "my song" adds nothing to "My Song", while "Demo v2"
    // joins "Demo".
    const struct
    {
        const char* windowTitle;
        const char* projectTitle;
        juce::StringArray names;
    } cases[] = {
        {"My Song - FL Studio 2024", "My Song.FLP", {"My Song"}},
        {"My Song - FL Studio 2024", "my song", {"My Song"}},
        {"FL Studio 2024", "Other.flp", {"Other"}},
        {"Demo - FL Studio 2024", "Demo v2.flp", {"Demo", "Demo v2"}},
        {"FL Studio 2024", "Untitled", {}},
        {"FL Studio 2024", "untitled.flp", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.windowTitle + juce::String (" / ") + c.projectTitle);
        EXPECT_EQ (flTitleNames (test::flFactsOf (c.windowTitle, c.projectTitle)), c.names);
    }

    // Case and outer blanks are ignored, but the rest must match whole, so "My Song 2" doesn't
    // fit. An empty list of names fits no file.
    const juce::StringArray names {"My Song"};
    EXPECT_TRUE (flFileNameFits (juce::File ("/p/ my song .flp"), names));
    EXPECT_TRUE (flFileNameFits (juce::File ("/p/MY SONG.FLP"), names));
    EXPECT_FALSE (flFileNameFits (juce::File ("/p/My Song 2.flp"), names));
    EXPECT_FALSE (flFileNameFits (juce::File ("/p/My Song.flp"), {}));
}

TEST (FlTitleFacts, NamedInsertsAndTheKey)
{
    auto facts = test::flFactsOf ("My Song - FL Studio 2024");
    facts.changed = 0;
    facts.insertCount = 5;
    // Insert 0, the default name "Insert 3" and "Current" at index 4, the last of 5, don't count
    // as given names. That leaves 1 and 2, with the blanks around Vocals trimmed.
    facts.insertNames = {{0, "Master"}, {1, " Vocals "}, {2, "Guitar"}, {3, "Insert 3"}, {4, "Current"}};
    EXPECT_EQ (flNamedInserts (facts), (FlNamedInserts {{1, "Vocals"}, {2, "Guitar"}}));
    EXPECT_EQ (flTitleKey (facts), "My Song|0|0|1=Vocals|2=Guitar");

    // "Current" is FL's own only at the mixer's end and with a count told.
    auto noCount = facts;
    noCount.insertCount = 0;
    EXPECT_EQ (flNamedInserts (noCount).count (4), 1u);
    auto early = facts;
    // Of 10 inserts the last is index 9, so "Current" at index 2 is a given name and stays.
    early.insertNames[2] = "Current";
    early.insertCount = 10;
    EXPECT_EQ (flNamedInserts (early).at (2), "Current");

    // With the window untitled, the key takes its name from the project title, and a changed value
    // of 3 shows up as a plain 1.
    auto changed = facts;
    changed.changed = 3;
    changed.windowTitle = "*Untitled - FL Studio 2024*";
    changed.projectTitle = "A.flp";
    EXPECT_EQ (flTitleKey (changed), "A|1|1|1=Vocals|2=Guitar");

    EXPECT_TRUE (flTitleKey (FlProjectFacts {}).isEmpty());
    auto unknown = facts;
    unknown.known = false;
    EXPECT_EQ (flTitleKey (unknown), flTitleKey (FlProjectFacts {}));
    EXPECT_EQ (flInsertName (0), "Master");
    EXPECT_EQ (flInsertName (12), "Insert 12");
}

TEST (FlTitleFacts, NamedInsertsOfAProject)
{
    // Indexes 1 and 2 come twice and the later track decides: "Insert 1" takes "Drums" away again,
    // and "Bass" replaces a default name.
    ReadResult read;
    const std::pair<int, const char*> tracks[] = {{0, "Master"}, {1, "Drums"}, {2, "Insert 2"}, {3, "Current"},
                                                  {1, "Insert 1"}, {2, "Bass"}};
    for (const auto& [index, name] : tracks)
    {
        TrackChain track;
        track.index = index;
        track.name = name;
        read.project.tracks.push_back (track);
    }

    // With a count of 4, index 3 is the mixer's end and its "Current" is dropped; a count of 0
    // tells no end, so it is kept.
    EXPECT_EQ (flNamedInsertsOfProject (read, 4), (FlNamedInserts {{2, "Bass"}}));
    EXPECT_EQ (flNamedInsertsOfProject (read, 0), (FlNamedInserts {{2, "Bass"}, {3, "Current"}}));
}

TEST (FlTitleFacts, TheSameMixerWhileUntitled)
{
    auto before = test::flFactsOf ("My Song - FL Studio 2024", "My Song");
    before.loads = 4;
    before.insertCount = 3;
    before.insertNames = {{1, "Vocals"}};
    auto now = before;
    now.windowTitle = "Untitled - FL Studio 2024";
    now.projectTitle = "";
    EXPECT_TRUE (before.sameMixerWhileUntitled (now));

    // Each row breaks one condition of the matching pair above. The names are compared with their
    // case, so "vocals" is not "Vocals".
    const struct
    {
        const char* what;
        std::function<void (FlProjectFacts& before, FlProjectFacts& now)> change;
    } cases[] = {
        {"another load", [] (auto&, auto& n) { n.loads = 5; }},
        {"another count", [] (auto&, auto& n) { n.insertCount = 4; }},
        {"another name", [] (auto&, auto& n) { n.insertNames[1] = "vocals"; }},
        {"the title names a project", [] (auto&, auto& n) { n.windowTitle = "B - FL Studio 2024"; }},
        {"a project title", [] (auto&, auto& n) { n.projectTitle = "B.flp"; }},
        {"not known", [] (auto&, auto& n) { n.known = false; }},
        {"nothing named before", [] (auto& b, auto&) { b.windowTitle = "FL Studio 2024", b.projectTitle = ""; }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Fresh copies keep one row's change from leaking into the next.
        auto b = before;
        auto n = now;
        c.change (b, n);
        EXPECT_FALSE (b.sameMixerWhileUntitled (n));
    }
}

TEST (FlTitleFacts, JoinedForASentence)
{
    // Up to three texts are named in full. From four on, the first two are named and the rest
    // counted, so five give "3 more".
    const struct
    {
        juce::StringArray texts;
        const char* joined;
    } cases[] = {
        {{}, ""},
        {{"A"}, "A"},
        {{"A", "B"}, "A and B"},
        {{"A", "B", "C"}, "A, B and C"},
        {{"A", "B", "C", "D"}, "A, B and 2 more"},
        {{"A", "B", "C", "D", "E"}, "A, B and 3 more"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (joinWithAndMore (c.texts), c.joined);

    juce::Array<juce::File> files;
    for (const auto* name : {"/p/A.flp", "/p/B.flp", "/q/C.flp", "/q/D.flp", "/r/E"})
        files.add (juce::File (name));
    EXPECT_EQ (joinNamesWithAnd (files), "A, B and 3 more");
}
