/*
 * Checks how a track or Return track is found by name and index, and how raw sends are turned into
 * resolved ones. The lookup tables build a fresh ProjectChains per case and compare both the track
 * found and the note that explains a substitute. The send tests fill tracks by hand, call
 * resolveSends once, and then read the changed sends and flags back from project.tracks, because
 * resolving works in place. Sends refer to a track's sendTargetId, not to its index, so the two
 * numbers are set separately.
 */
#include "model/records/ChainRecords.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
// With sendTargetId left at -1 the track is an ordinary one that no send can reach.
TrackChain track (int index, const char* name, const char* otherName = "", int sendTargetId = -1)
{
    TrackChain t;
    t.index = index;
    t.name = name;
    t.otherName = otherName;
    t.sendTargetId = sendTargetId;
    return t;
}

// Leaving preFader empty means that the project did not tell it, which differs from a stored
// false. The parameters are ordered for short calls, so they are rearranged to fit the member
// order of ChainSend.
ChainSend send (int target, double levelDb, bool on = true, std::optional<bool> preFader = std::nullopt,
                const char* name = "", bool mark = false)
{
    return {target, name, levelDb, preFader, mark, on};
}

// Null becomes -100 rather than -1, because -1 is itself used as an index in the cases.
int indexOf (const TrackChain* found)
{
    return found != nullptr ? found->index : -100;
}
} // namespace

TEST (ProjectChains, FindTrack)
{
    struct Case
    {
        const char* why;
        std::vector<TrackChain> tracks;
        const char* name;
        int index;
        int found; // -100: none
        const char* note;
    };

    // Names match without regard to case or outer blanks, so " bass " answers to "Bass". A name
    // beats an index: Bass asked at 4 gives track 2 when only track 2 has the name. The index
    // decides between equal names, or stands in when no name fits. A note is expected only where
    // the choice was a guess.
    const Case cases[] = {
        {"two of the name, one at the index", {track (2, " bass "), track (4, "Bass")}, "Bass", 4, 4, ""},
        {"two of the name, neither at the index",
         {track (2, " bass "), track (3, "Bass")},
         "Bass",
         4,
         2,
         "2 tracks are named \"Bass\"; the first one (track 2) is used."},
        {"no name asked", {track (2, "Bass"), track (4, "Keys")}, "", 4, 4, ""},
        {"neither name nor index", {track (2, "Bass"), track (4, "Keys")}, "Vox", 7, -100, ""},
        {"one of the name, elsewhere than the index", {track (2, "Bass"), track (4, "Keys")}, "Bass", 4, 2, ""},
        {"found by the second name", {track (2, "1-Audio", "Bass")}, "bass", 9, 2, ""},
        {"renamed: taken from its place",
         {track (2, "Bass"), track (4, "Keys 2")},
         "Keys",
         4,
         4,
         "No track is named \"Keys\"; track 4 (\"Keys 2\") is used."},
        {"no index", {track (2, "Bass")}, "Keys", -1, -100, ""},
        {"the last track at an index", {track (4, "A"), track (4, "B")}, "", 4, 4, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ProjectChains project;
        project.tracks = c.tracks;

        // The text starts filled so that the cases expecting an empty note prove that findTrack
        // clears it, even when it finds nothing.
        juce::String note = "left over";
        const auto* found = project.findTrack (c.name, c.index, &note);

        EXPECT_EQ (indexOf (found), c.found);
        EXPECT_EQ (note, c.note);
        EXPECT_EQ (project.findTrack (c.name, c.index), found);
    }

    // Both tracks have index 4, so the table above can't tell which one was returned; only the
    // name shows that the last wins.
    ProjectChains twins;
    twins.tracks = {track (4, "A"), track (4, "B")};
    EXPECT_EQ (twins.findTrack ("", 4)->name, "B");
}

TEST (ProjectChains, FindReturnTrackLooksOnlyAtSendTargets)
{
    ProjectChains project;
    project.tracks = {track (0, "Reverb"), track (5, "Reverb", "", 0), track (6, "Delay", "", 1),
                      track (7, "Delay", "", 2), track (8, "Room", "", 3)};

    struct Case
    {
        const char* name;
        int returnIndex;
        int found;
        const char* note;
    };

    // The second column is compared with sendTargetId, while the third is the index of the track
    // found. Delay at 2 is track 7, whose target id is 2. Delay at 3 meets Room in that place, so
    // the name wins and the first Delay, track 6, is taken.
    const Case cases[] = {
        {"Reverb", -1, 5, ""},
        {"Delay", 2, 7, ""},
        {"Delay", 3, 6, "2 Return tracks are named \"Delay\"; the first one is used."},
        {"Hall", 3, 8, "No Return track is named \"Hall\"; the one in its place (\"Room\") is used."},
        {"Hall", 4, -100, ""},
        {"", 1, 6, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.returnIndex));
        juce::String note;
        EXPECT_EQ (indexOf (project.findReturnTrack (c.name, c.returnIndex, &note)), c.found);
        EXPECT_EQ (note, c.note);
    }

    // A track that is no send target is never the one in a Return's place.
    ProjectChains plain;
    // The name fits and the -1 asked for equals this track's own sendTargetId, so only an explicit
    // test for send targets keeps it out.
    plain.tracks = {track (0, "Reverb")};
    EXPECT_EQ (plain.findReturnTrack ("Reverb", -1), nullptr);
}

TEST (ProjectChains, ResolveSends)
{
    ProjectChains project;
    auto vox = track (0, "Vox");
    // Six sends go in and four come out: the one to id 9 is dropped, and the first and fourth
    // become one.
    vox.sends = {
        send (1, -6.0),
        send (9, 0.0),                          // to no track
        send (0, -6.0, true, false, "Dup"),     // to a second track of id 0, but the first one wins
        send (1, -6.0, true, false),            // one send with the first: an untold pre-fader is post
        send (1, -3.0, true, true),             // pre-fader: a send of its own
        send (1, -10.0, true, false, "", true), // marked: a send of its own
    };

    auto a = track (1, "A-Reverb", "", 0);
    a.sends = {send (0, -20.0), send (1, -12.0, false), send (1, -200.0, true)}; // to itself; to B twice
    auto b = track (2, "B-Delay", "", 1);
    b.sends = {send (0, -110.0)};
    auto duplicate = track (3, "Second of id 0", "", 0);

    // The order matters: A-Reverb stands before the other track of id 0, so sends to 0 resolve to
    // it.
    project.tracks = {vox, a, b, duplicate};
    project.resolveSends();

    const auto& voxSends = project.tracks[0].sends;
    ASSERT_EQ (voxSends.size(), 4u);

    EXPECT_EQ (voxSends[0].targetId, 0);
    // A name the send already carries is kept; an empty one is filled from the target, as with
    // B-Delay below.
    EXPECT_EQ (voxSends[0].targetName, "Dup");
    EXPECT_EQ (voxSends[1].targetId, 1);
    EXPECT_EQ (voxSends[1].targetName, "B-Delay");
    // Merged sends add as amplitudes, not as decibels: two of -6 dB give 2 * 0.5012 = 1.0024,
    // which is about 0.02 dB.
    EXPECT_NEAR (voxSends[1].levelDb, 20.0 * std::log10 (2.0 * std::pow (10.0, -6.0 / 20.0)), 1e-9);
    EXPECT_NEAR (voxSends[1].levelDb, 0.0206, 0.001);
    EXPECT_EQ (voxSends[2].preFader, std::optional<bool> (true));
    EXPECT_EQ (voxSends[2].levelDb, -3.0);
    EXPECT_TRUE (voxSends[3].mark);

    // A's send to itself is gone; its two to B are one, and only the one that is on counts.
    const auto& aSends = project.tracks[1].sends;
    ASSERT_EQ (aSends.size(), 1u);
    EXPECT_EQ (aSends[0].targetId, 1);
    EXPECT_EQ (aSends[0].levelDb, -200.0);
    EXPECT_TRUE (aSends[0].isOn);

    for (const auto& t : project.tracks)
        EXPECT_TRUE (t.sendsResolved) << t.name;

    EXPECT_FALSE (project.tracks[0].hasAudibleSend); // no send target
    EXPECT_FALSE (project.tracks[1].hasAudibleSend); // silent
    EXPECT_FALSE (project.tracks[2].hasAudibleSend); // below -100 dB

    ProjectChains chained;
    auto c = track (0, "C", "", 0);
    c.sends = {send (1, -12.0)};
    auto d = track (1, "D", "", 1);
    d.sends = {send (0, -6.0, false), send (0, -9.0, true)};
    // E has no sends at all, so its flag can only survive if resolving leaves a true value alone.
    auto told = track (2, "E", "", 2);
    told.hasAudibleSend = true;
    chained.tracks = {c, d, told};
    chained.resolveSends();

    EXPECT_TRUE (chained.tracks[0].hasAudibleSend);
    EXPECT_TRUE (chained.tracks[1].hasAudibleSend);
    EXPECT_EQ (chained.tracks[1].sends.size(), 1u);
    EXPECT_NEAR (chained.tracks[1].sends[0].levelDb, -9.0, 1e-9); // the one that is on keeps its level
    EXPECT_TRUE (chained.tracks[2].hasAudibleSend);               // a reader's flag stays
}

TEST (ProjectChains, ResolvedSendsAreOrderedByTargetKeepingTheirOrder)
{
    ProjectChains project;
    auto t = track (0, "T");
    // The two sends to target 3 differ in preFader and so stay apart. Sorting by target gives 1,
    // 2, 3, 3, and the equal pair must keep its order, -1 before -3.
    t.sends = {send (3, -1.0, true, true), send (1, -2.0), send (3, -3.0, true, false), send (2, -4.0)};
    project.tracks = {t, track (1, "R1", "", 1), track (2, "R2", "", 2), track (3, "R3", "", 3)};
    project.resolveSends();

    std::vector<double> levels;
    for (const auto& s : project.tracks[0].sends)
        levels.push_back (s.levelDb);

    EXPECT_EQ (levels, (std::vector<double>{-2.0, -4.0, -1.0, -3.0}));
}
