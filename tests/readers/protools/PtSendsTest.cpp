/*
 * Checks how the sends in a Pro Tools session are led to the tracks they feed. A send names a bus,
 * a track names the bus that feeds it, and proToolsSendTarget matches the two. proToolsTracksOf
 * does this for a whole session and numbers the fed tracks, while takeProToolsSends does it for
 * the one track of a chain hand-over. The first tests fill session structs by hand; the last ones
 * write session bytes to a temporary file and go through the file readers too.
 */
#include "readers/protools/ProToolsSends.h"

#include "PtGoldenSession.h"
#include "readers/ProjectFiles.h"
#include "readers/ReadProjectFile.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{

using Session = ProToolsSessionFile;

// targetName and targetId describe the bus that feeds this track, not where it sends to. Left out,
// they make a track no send can reach.
Session::Track track (const char* name, const char* targetName = "", const char* targetId = "")
{
    Session::Track t;
    t.name = name;
    t.targetName = targetName;
    t.targetId = targetId;
    return t;
}

// By default a send is post-fader and not muted.
Session::Send send (const char* targetName, const char* targetId, double levelDb, bool preFader = false,
                    bool muted = false)
{
    return {targetName, targetId, levelDb, preFader, muted};
}

// The reference points into `result`, which has to outlive it. For an unknown name the test is
// marked as failed but runs on, so the function hands back a static empty chain that stays valid.
const TrackChain& chainNamed (const ReadResult& result, const char* name)
{
    for (const auto& chain : result.project.tracks)
        if (chain.name == name)
            return chain;

    static const TrackChain none;
    ADD_FAILURE() << "no chain " << name;
    return none;
}

} // namespace

TEST (PtSends, SendTargetByIdThenByName)
{
    // Two tracks share one bus name, and only the second has an id, so a match by id can be told
    // from a match by name.
    const std::vector<Session::Track> tracks{track ("Verb A", "Bus 1-2", ""), track ("Verb B", "Bus 1-2", "7"),
                                             track ("Delay", "Bus 3-4", "")};
    // The id decides first: "7" leads to index 1 although the name already fits index 0. Without
    // an id the first track with that name is taken, and an id that no track has falls back to the
    // name, which gives index 2.
    EXPECT_EQ (proToolsSendTarget (tracks, send ("Bus 1-2", "7", 0)), 1);
    EXPECT_EQ (proToolsSendTarget (tracks, send ("Bus 1-2", "", 0)), 0);
    EXPECT_EQ (proToolsSendTarget (tracks, send ("Bus 3-4", "9", 0)), 2);
    EXPECT_EQ (proToolsSendTarget (tracks, send ("bus 3-4", "", 0)), -1); // exact
    // Verb A and Delay have no id either, but two missing ids don't count as a match.
    EXPECT_EQ (proToolsSendTarget (tracks, send ("", "", 0)), -1);
}

TEST (PtSends, TracksNumberTargetsInTrackOrder)
{
    Session session;
    // The sends are listed against the order of the tracks: the first goes to Delay, the last
    // track, and the second to Verb. This shows that the order of the result comes from the
    // tracks.
    auto vox = track ("Vox");
    vox.volumeDb = -3.0;
    vox.sends = {send ("Bus 5-6", "", -12.5, false, true), send ("Bus 1-2", "", -6.0, true),
                 send ("Nowhere", "42", 0.0)};
    auto verb = track ("Verb", "Bus 1-2");
    verb.volumeDb = -1.5;
    verb.muted = true;
    auto dry = track ("Dry");
    dry.volumeDb = -9.0;
    auto delay = track ("Delay", "Bus 5-6");
    session.tracks = {vox, verb, dry, delay};

    const auto result = proToolsTracksOf (session);
    // Only tracks that a send reaches get a number, counted from 0 in track order. Verb is 0, Dry
    // is passed over with -1, and Delay is 1 and not 3.
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.project.savedBy, "Pro Tools");
    ASSERT_EQ (result.project.tracks.size(), 4u);

    const auto& v = chainNamed (result, "Vox");
    EXPECT_EQ (v.index, 0);
    EXPECT_EQ (v.kind, "AudioTrack");
    EXPECT_TRUE (v.readInFull);
    EXPECT_EQ (v.sendTargetId, -1);
    EXPECT_FALSE (v.volumeDb.has_value()); // no send feeds it

    EXPECT_EQ (chainNamed (result, "Verb").sendTargetId, 0);
    EXPECT_EQ (chainNamed (result, "Verb").volumeDb, -1.5);
    EXPECT_EQ (chainNamed (result, "Verb").muted, true);
    EXPECT_EQ (chainNamed (result, "Dry").sendTargetId, -1);
    // Dry has a volume of -9 in the session, but the volume is carried over only for tracks that a
    // send feeds.
    EXPECT_FALSE (chainNamed (result, "Dry").volumeDb.has_value());
    EXPECT_EQ (chainNamed (result, "Delay").sendTargetId, 1);
    // Delay is fed, yet its mute was never set, so it stays unknown instead of turning into false.
    EXPECT_FALSE (chainNamed (result, "Delay").muted.has_value());

    ASSERT_EQ (v.sends.size(), 2u); // the send to nowhere is dropped
    // Sends come out by target number, so the one to Verb is now first although the session lists
    // it second.
    EXPECT_EQ (v.sends[0].targetId, 0);
    EXPECT_EQ (v.sends[0].targetName, "Verb");
    EXPECT_EQ (v.sends[0].levelDb, -6.0);
    EXPECT_EQ (v.sends[0].preFader, true);
    EXPECT_TRUE (v.sends[0].isOn);
    EXPECT_EQ (v.sends[1].targetId, 1);
    EXPECT_EQ (v.sends[1].levelDb, -12.5); // muted keeps its level
    EXPECT_EQ (v.sends[1].preFader, false);
    EXPECT_FALSE (v.sends[1].isOn);
    // Dropping a send that leads nowhere doesn't make the list unresolved.
    EXPECT_TRUE (v.sendsResolved);
}

TEST (PtSends, InsertsBecomeDevices)
{
    Session session;
    auto t = track ("Gtr");
    // An insert without a name is an empty slot and gives no device, so the named one in slot 2
    // becomes device 0.
    Session::Insert empty;
    Session::Insert named;
    named.slot = 2;
    named.plugin.name = "Some Plug-in";
    t.inserts = {empty, named};
    session.tracks = {t};

    const auto result = proToolsTracksOf (session);
    ASSERT_EQ (result.project.tracks.size(), 1u);
    ASSERT_EQ (result.project.tracks[0].devices.size(), 1u);
    EXPECT_EQ (result.project.tracks[0].devices[0].name, "Some Plug-in");
    EXPECT_TRUE (result.project.tracks[0].devices[0].vendor.isEmpty());
}

TEST (PtSends, ErrorsAndTheHandOver)
{
    Session broken;
    broken.error = "This isn't a Pro Tools session file.";
    // The track is there to show that an error wins: nothing of a broken session may reach the
    // result, even when tracks came with it.
    broken.tracks = {track ("Vox")};
    const auto result = proToolsTracksOf (broken);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.error, broken.error);
    EXPECT_TRUE (result.project.tracks.empty());

    Session session;
    auto vox = track ("Vox");
    vox.sends = {send ("Bus 1-2", "", -4.0)};
    session.tracks = {vox, track ("Verb", "Bus 1-2")};

    ChainHandOver handOver;
    handOver.message = "kept";
    handOver.chain.name = "vox "; // found trimmed, ignoring case
    // Only the sends are filled in; a message that is already in the hand-over has to survive.
    takeProToolsSends (handOver, session);
    ASSERT_EQ (handOver.chain.sends.size(), 1u);
    EXPECT_EQ (handOver.chain.sends[0].targetName, "Verb");
    EXPECT_TRUE (handOver.chain.sendsResolved);
    EXPECT_EQ (handOver.message, "kept");

    // An empty list of sends can mean none or not known. sendsResolved stays false here because
    // the session has no such track, which tells the two apart.
    ChainHandOver unknown;
    unknown.chain.name = "Bass";
    takeProToolsSends (unknown, session);
    EXPECT_TRUE (unknown.chain.sends.empty());
    EXPECT_FALSE (unknown.chain.sendsResolved);

    ChainHandOver fromBroken;
    fromBroken.chain.name = "Vox";
    // The broken session does hold a track called Vox, so it is the error that keeps the sends
    // unresolved.
    takeProToolsSends (fromBroken, broken);
    EXPECT_FALSE (fromBroken.chain.sendsResolved);
}

TEST (PtSends, ProjectFilesOfProToolsReadAsSessions)
{
    // The kind goes by the file's extension alone, in upper or lower case; these paths need not
    // exist.
    for (const auto* name : {"/s/Song.ptx", "/s/Old.PTF", "/s/Older.pts"})
        EXPECT_EQ (projectKindOfFile (juce::File (name)), ProjectKind::ProTools) << name;

    // The suffix matters, because readProjectFile is expected to treat the file as a Pro Tools
    // session. The file is deleted when `temp` goes out of scope.
    juce::TemporaryFile temp (".ptx");
    ASSERT_TRUE (
        temp.getFile().replaceWithData (test::goldenSession (false).getData(), test::goldenSession (false).getSize()));

    // The same file is read straight and through the general entry point, and both must agree on
    // the tracks and sends.
    const auto direct = readProToolsTracksFromFile (temp.getFile());
    const auto read = readProjectFile (temp.getFile(), ReadOptions());
    ASSERT_TRUE (read.ok) << read.error;
    ASSERT_EQ (read.project.tracks.size(), direct.project.tracks.size());
    // The track block itself says "Audio 1"; the name comes from the separate name block with the
    // same id.
    EXPECT_EQ (read.project.tracks[0].name, "Lead Vox");
    EXPECT_EQ (read.project.tracks[0].sends.size(), direct.project.tracks[0].sends.size());

    // The extension still says Pro Tools, so the file gets as far as the session reader, which
    // turns it down by its content.
    ASSERT_TRUE (temp.getFile().replaceWithText ("not a session"));
    EXPECT_EQ (readProjectFile (temp.getFile(), ReadOptions()).error,
               "HALVERIN can't read Pro Tools' session file, because it isn't a session file Pro Tools wrote");
}

namespace
{
// A send as it goes into the file: the bus by name and id, and the level in tenths of a dB, so
// -125 is -12.5 dB.
struct BusSend
{
    const char* target;
    std::uint64_t targetId;
    std::int32_t tenths;
    bool preFader, muted;
};

// One track block as Pro Tools writes it: the bus that feeds it (when any), its name, an empty
// insert list, its fader, then one level block per send.
void busTrack (test::ProToolsSessionBuilder& b, const char* name, std::uint64_t id, const char* fedBy,
               std::uint64_t fedById, std::int32_t faderTenths, bool muted, std::vector<BusSend> sends = {})
{
    b.block (
        0x261B,
        [&]
        {
            // A null `fedBy` leaves the bus out altogether, which makes a track that no send
            // feeds.
            if (fedBy != nullptr)
                b.counted (fedBy).u32 (0).id (fedById);
            b.block (0x102D, [&] { b.block (0x2619, [&] { b.counted (name).id (id); }); });
            b.block (0x2627);
            b.block (0x260D, [&] { b.block (0x1029, [&] { b.u8 (1).u32 ((std::uint32_t)faderTenths).u32 (muted); }); });
            for (const auto& send : sends)
                b.block (0x260D,
                         [&]
                         {
                             // The byte in the file is the reverse of the struct's flag: 0 means
                             // pre-fader and 1 post-fader. The cast keeps the bits of a negative
                             // level.
                             b.block (
                                 0x1029, [&]
                                 { b.u8 (send.preFader ? 0 : 1).u32 ((std::uint32_t)send.tenths).u32 (send.muted); });
                             b.block (0x260E, [&] { b.id (send.targetId).u32 (0).counted (send.target); });
                         });
        });
}

juce::MemoryBlock sessionWithBuses (bool bigEndian)
{
    test::ProToolsSessionBuilder b (bigEndian);
    b.raw ("noise");
    // Vox sends to three buses. 0x51 feeds Verb and 0x52 feeds Delay, but no track is fed by 0x53,
    // so that send has to vanish. The ids must stay the same on both sides.
    busTrack (b, "Vox", 1, nullptr, 0, -30, false,
              {{"Verb Bus", 0x51, -60, true, false},
               {"Delay Bus", 0x52, -125, false, true},
               {"Gone", 0x53, 0, false, false}});
    busTrack (b, "Verb", 2, "Verb Bus", 0x51, -15, true);
    busTrack (b, "Delay", 3, "Delay Bus", 0x52, -90, false);
    return b.build();
}
} // namespace

// The session file alone tells where a track's sends go: to the tracks the same buses feed.
TEST (PtSends, ASessionFilesSendsReachTheTracksItsBusesFeed)
{
    // The byte order may change nothing in what is read, so every check runs for both.
    for (const bool bigEndian : {false, true})
    {
        juce::TemporaryFile temp (".ptx");
        const auto bytes = sessionWithBuses (bigEndian);
        ASSERT_TRUE (temp.getFile().replaceWithData (bytes.getData(), bytes.getSize()));

        const auto session = readProToolsSessionFile (temp.getFile());
        ASSERT_TRUE (session.error.isEmpty()) << session.error;
        ASSERT_EQ (session.tracks.size(), 3u);
        EXPECT_EQ (session.tracks[1].targetName, "Verb Bus");

        ChainHandOver handOver;
        handOver.chain.name = "Vox";
        takeProToolsSends (handOver, session);
        ASSERT_TRUE (handOver.chain.sendsResolved);
        ASSERT_EQ (handOver.chain.sends.size(), 2u) << "the send to a bus that feeds nothing is dropped";
        EXPECT_EQ (handOver.chain.sends[0].targetName, "Verb");
        EXPECT_EQ (handOver.chain.sends[0].levelDb, -6.0);
        EXPECT_EQ (handOver.chain.sends[0].preFader, true);
        EXPECT_TRUE (handOver.chain.sends[0].isOn);
        EXPECT_EQ (handOver.chain.sends[1].targetName, "Delay");
        EXPECT_EQ (handOver.chain.sends[1].levelDb, -12.5);
        EXPECT_EQ (handOver.chain.sends[1].preFader, false);
        EXPECT_FALSE (handOver.chain.sends[1].isOn) << "a muted send keeps its level, switched off";

        // The whole-session reader has to agree with the hand-over above: Verb is target 0 and
        // Delay target 1, with their faders at -15 and -90 tenths read as -1.5 and -9 dB.
        const auto tracks = readProToolsTracksFromFile (temp.getFile());
        ASSERT_TRUE (tracks.ok) << tracks.error;
        EXPECT_EQ (chainNamed (tracks, "Verb").sendTargetId, 0);
        EXPECT_EQ (chainNamed (tracks, "Verb").volumeDb, -1.5);
        EXPECT_EQ (chainNamed (tracks, "Verb").muted, true);
        EXPECT_EQ (chainNamed (tracks, "Delay").sendTargetId, 1);
        EXPECT_EQ (chainNamed (tracks, "Delay").volumeDb, -9.0);
        EXPECT_FALSE (chainNamed (tracks, "Vox").volumeDb.has_value()) << "no send feeds Vox";
    }
}
