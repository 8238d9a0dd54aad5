/*
 * Tests the reader of Pro Tools session files from three sides: sessions built byte by byte,
 * damaged copies, and real files. Built bytes go to readProToolsSession and files on disk to
 * readProToolsSessionFile, and both give a ProToolsSessionFile whose error, plug-ins and tracks
 * are compared. The listing helper flattens such a result to text so that whole reads can be
 * matched at once. Tests that need real sessions go through HALVERIN_SKIP_UNLESS_CI_DATA when the
 * files are absent.
 */
#include "readers/protools/ProToolsSessionFile.h"

#include "../../support/CapturedLog.h"
#include "../../support/DamagedBytes.h"
#include "../../support/TemporaryHome.h"
#include "../ReaderTestFiles.h"
#include "PtGoldenSession.h"
#include "tests/support/SkipUnlessCi.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::goldenSession;
using quorlin::tolven::test::ProToolsSessionBuilder;

namespace
{
// Everything a read gives, one line each, so two reads compare as text.
juce::String listing (const ProToolsSessionFile& session)
{
    juce::String text;
    text << "error: " << session.error << "\n";
    for (const auto& plugin : session.plugins)
        text << "plugin [" << plugin.name << "] " << plugin.code1 << " " << plugin.code2 << "\n";
    for (const auto& t : session.tracks)
    {
        // A missing volume prints as none and a missing mute state as -1, so neither can pass for
        // 0 dB or for an unmuted track.
        text << "track " << t.name << " -> " << t.targetName << " " << t.targetId << " volume "
             << (t.volumeDb ? juce::String (*t.volumeDb) : "none") << " muted " << (t.muted ? int (*t.muted) : -1)
             << "\n";
        for (const auto& insert : t.inserts)
            text << "  slot " << insert.slot << (insert.switchedOff ? " off " : " on ") << "[" << insert.plugin.name
                 << "] state " << insert.state.toString() << "\n";
        for (const auto& send : t.sends)
            text << "  send " << send.targetName << " " << send.targetId << " " << send.levelDb
                 << (send.preFader ? " pre" : " post") << (send.muted ? " muted" : "") << "\n";
    }
    return text;
}

// Gives the SHA-256 of the file's bytes after openProToolsSessionBytes has restored them in place.
// When that fails it returns the reason instead, so a failed comparison shows why and not just a
// differing hash.
juce::String sha256OfRestored (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    juce::String why;
    if (!openProToolsSessionBytes (bytes, why))
        return why;
    return juce::SHA256 (bytes).toHexString();
}
} // namespace

TEST (PtSessionFile, RefusesWhatIsNoSessionFile)
{
    const auto refused = "HALVERIN can't read Pro Tools' session file, because it isn't a session file Pro Tools wrote";

    auto bytes = goldenSession (false);
    juce::MemoryBlock short28 (bytes.getData(), 28);
    EXPECT_EQ (readProToolsSession (short28).error, refused);

    // Only byte 0 differs from the golden session here, so it alone turns a readable session into
    // a refused one.
    static_cast<std::uint8_t*> (bytes.getData())[0] = 4;
    EXPECT_EQ (readProToolsSession (bytes).error, refused);

    EXPECT_EQ (readProToolsSession (juce::MemoryBlock()).error, refused);
}

TEST (PtSessionFile, UnknownSchemeIsLoggedAndRefused)
{
    auto bytes = goldenSession (false);
    // Byte 18 tells the reader the scheme. 0x1F is one it doesn't know, and the log line names it
    // in lower-case hex as 1f.
    static_cast<std::uint8_t*> (bytes.getData())[18] = 0x1F;

    test::CapturedLog log;
    EXPECT_EQ (readProToolsSession (bytes).error,
               "HALVERIN can't read Pro Tools' session file, because it is of a kind HALVERIN doesn't know");
    EXPECT_EQ (log.take(), juce::StringArray ("TOLVEN: a Pro Tools session file of scheme 1f"));
}

TEST (PtSessionFile, GoldenSessionReadsTheSameInBothByteOrdersAndSchemes)
{
    const auto little = readProToolsSession (goldenSession (false));
    ASSERT_EQ (little.error, "");
    // The little-endian read is the reference; the big-endian build and the one of scheme 5 must
    // match it in every field that listing prints.
    EXPECT_EQ (listing (little), listing (readProToolsSession (goldenSession (true))));
    EXPECT_EQ (listing (little), listing (readProToolsSession (goldenSession (true, 5))));

    ASSERT_EQ (little.plugins.size(), 3u); // the unreadable entry keeps its place
    EXPECT_EQ (little.plugins[0].name, "EQ3 7-Band");
    EXPECT_EQ (little.plugins[0].code1, "AVID");
    EXPECT_EQ (little.plugins[0].code2, "EQ37");
    EXPECT_EQ (little.plugins[1].name, "");
    EXPECT_EQ (little.plugins[2].code2, "FQ3?");

    ASSERT_EQ (little.tracks.size(), 3u); // "No Slots" has no insert list
    const auto& lead = little.tracks[0];
    EXPECT_EQ (lead.name, "Lead Vox"); // the first name of its identifier
    EXPECT_EQ (lead.targetName, "Lead Bus");
    EXPECT_EQ (lead.targetId, "aabbccddeeff0011");
    // Only occupied slots are listed: the two entries hold slots 0 and 2, so an index into inserts
    // is not a slot number.
    ASSERT_EQ (lead.inserts.size(), 2u);
    EXPECT_EQ (lead.inserts[0].slot, 0);
    EXPECT_TRUE (lead.inserts[0].switchedOff);
    EXPECT_EQ (lead.inserts[0].plugin.name, "Pro-Q 3");
    EXPECT_EQ (lead.inserts[0].state.toString(), "ABCD");
    EXPECT_EQ (lead.inserts[1].slot, 2);
    EXPECT_FALSE (lead.inserts[1].switchedOff);
    EXPECT_EQ (lead.inserts[1].plugin.name, "");
    EXPECT_DOUBLE_EQ (lead.volumeDb.value_or (0), -143.9);
    EXPECT_EQ (lead.muted, std::optional<bool> (true));

    ASSERT_EQ (lead.sends.size(), 10u); // the twelfth level block is past the last send
    EXPECT_EQ (lead.sends[0].targetName, "Bus 1");
    EXPECT_EQ (lead.sends[0].targetId, "9900000000000000");
    EXPECT_DOUBLE_EQ (lead.sends[0].levelDb, -6.0);
    EXPECT_TRUE (lead.sends[0].preFader);
    EXPECT_TRUE (lead.sends[1].muted);
    EXPECT_FALSE (lead.sends[1].preFader);
    EXPECT_EQ (lead.sends[9].targetName, "Bus 10");

    EXPECT_EQ (little.tracks[1].name, "Deep");    // a name block at depth 40 is found
    EXPECT_EQ (little.tracks[2].name, "Audio 9"); // one at depth 41 is not
}

TEST (PtSessionFile, LevelsAtAndAboveSilence)
{
    // Volumes are stored in tenths of a decibel: -1439 gives -143.9 and 120 gives 12.0. From -1440
    // down the reader gives -200 instead of dividing, so -1440 doesn't become -144.
    for (const auto& [tenths, db] :
         {std::pair{-1440, -200.0}, {-1439, -143.9}, {-100000, -200.0}, {0, 0.0}, {120, 12.0}})
    {
        ProToolsSessionBuilder b (true);
        b.block (0x261B,
                 [&]
                 {
                     b.block (0x102D, [&] { b.block (0x2619, [&] { b.counted ("T"); }); });
                     b.block (0x2627);
                     b.block (0x260D,
                              [&] {
                                  // The cast keeps the two's complement bits of negative levels:
                                  // -1440 is written as 0xFFFFFA60.
                                  b.block (0x1029, [&] { b.u8 (0).u32 (static_cast<std::uint32_t> (tenths)).u32 (0); });
                              });
                 });
        const auto read = readProToolsSession (b.build());
        ASSERT_EQ (read.tracks.size(), 1u);
        // The fallback of 1 matches no expected value, so a missing volume fails in each case.
        EXPECT_DOUBLE_EQ (read.tracks[0].volumeDb.value_or (1), db) << tenths;
    }
}

TEST (PtSessionFile, SessionWithoutTracksSaysSoAndKeepsItsPlugins)
{
    // The plug-in list and the tracks are read apart: this session has one plug-in entry and a
    // single track without an insert list, which the reader leaves out.
    ProToolsSessionBuilder b (false);
    b.block (0x1018,
             [&] { b.block (0x1017, [&] { b.u8 (0).counted ("Maxim").code ("AVID").code ("MAXM").code ("zzzz"); }); });
    test::track (b, "No Slots", 1, false);

    const auto read = readProToolsSession (b.build());
    EXPECT_EQ (read.error, "HALVERIN found no tracks in Pro Tools' session file");
    // An error result can still carry plug-ins, so callers can't take a non-empty error to mean an
    // empty result.
    ASSERT_EQ (read.plugins.size(), 1u);
    EXPECT_EQ (read.plugins[0].name, "Maxim");
}

TEST (PtSessionFile, AnOlderProToolsSaysSo)
{
    // Pro Tools 5 to 9 open the body with the program's name and version; their tracks are elsewhere.
    const struct
    {
        const char* product;
        std::uint32_t major;
        // True adds a readable track. That outweighs an old version number: version 8 with a track
        // gives no error, version 8 without one is refused.
        bool withTrack;
        const char* error;
    } cases[] = {
        {"Pro Tools LE", 8, false,
         "HALVERIN can't read Pro Tools' session file, because it was saved by Pro Tools 8, an older Pro Tools "
         "whose sessions HALVERIN doesn't read"},
        {"Pro Tools", 5, false,
         "HALVERIN can't read Pro Tools' session file, because it was saved by Pro Tools 5, an older Pro Tools "
         "whose sessions HALVERIN doesn't read"},
        {"Pro Tools", 12, false, "HALVERIN found no tracks in Pro Tools' session file"},
        {"Pro Tools LE", 8, true, ""},
    };

    for (const auto bigEndian : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.product) + " " + juce::String (c.major) + (bigEndian ? " big" : " little"));
            ProToolsSessionBuilder b (bigEndian);
            // The second number is the version the message names. The text at the end is v8.0 in
            // each case, yet the case with 5 must say Pro Tools 5, so the reader can't take the
            // version from that text.
            b.block (0x0003, [&] { b.counted (c.product).u32 (3).u32 (c.major).u32 (1).u32 (0).counted ("v8.0"); });
            if (c.withTrack)
                test::track (b, "Lead Vox", test::leadVoxId, true);
            EXPECT_EQ (readProToolsSession (b.build()).error, c.error);
        }
}

TEST (PtSessionFile, FileErrors)
{
    const test::TemporaryHome home;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    EXPECT_EQ (readProToolsSessionFile (folder.getChildFile ("missing.ptx")).error,
               "Pro Tools' session file isn't on this computer where Pro Tools says it is");
    EXPECT_EQ (readProToolsSessionFile (folder).error,
               "Pro Tools' session file isn't on this computer where Pro Tools says it is");

    const auto file = folder.getChildFile ("Golden.ptx");
    // Each goldenSession call builds a new block that lives until the end of the statement, so the
    // pointer stays valid while the file is written.
    ASSERT_TRUE (file.replaceWithData (goldenSession (true).getData(), goldenSession (true).getSize()));
    EXPECT_EQ (listing (readProToolsSessionFile (file)), listing (readProToolsSession (goldenSession (false))));
}

// A file whose bytes run on past the size it showed (as a session still being written does) is
// read only up to that size: here a system file that shows none, so nothing of it is taken.
TEST (PtSessionFile, ReadsNoMoreThanTheSizeTheFileShowed)
{
    const juce::File outrunning ("/proc/self/status");
    // Reading the stream shows that there is content although the size shown is 0. Where that
    // doesn't hold, the test skips.
    juce::FileInputStream stream (outrunning);
    juce::MemoryBlock content;
    if (!outrunning.existsAsFile() || outrunning.getSize() != 0 || stream.failedToOpen() ||
        stream.readIntoMemoryBlock (content) == 0)
        GTEST_SKIP() << "no file here whose content outruns its size";

    EXPECT_EQ (readProToolsSessionFile (outrunning).error,
               "HALVERIN can't read Pro Tools' session file, because it isn't a session file Pro Tools wrote");
}

TEST (PtRealSessions, RestoreToTheIndependentReadersBytesAndReadWithoutACrash)
{
    const struct
    {
        const char* name;
        const char* sha256;
        const char* error;
    } sessions[] = {
        {"protools/RegionTest.ptx", "09624dc79e1072ab5e8db2aeb630fdb3ea833b941c0489e4a96e8970c094e832", ""},
        {"protools/goodplaylists2.ptf", "413ae0f4629efca9cc73c65c1de2e708bb17f4ca95296a2583a47a34be255e05",
         "HALVERIN can't read Pro Tools' session file, because it was saved by Pro Tools 8, an older Pro Tools "
         "whose sessions HALVERIN doesn't read"},
        {"protools/Fa_16_48.pts", "bb52289d1dc02844a1da79ff2edca87bbf927d06c256ec6ef248ab798df61f8e",
         "HALVERIN can't read Pro Tools' session file, because it was saved by Pro Tools 5, an older Pro Tools "
         "whose sessions HALVERIN doesn't read"},
    };

    for (const auto& session : sessions)
    {
        const auto file = test::realDawFile (session.name);
        if (!file.existsAsFile())
            HALVERIN_SKIP_UNLESS_CI_DATA ("no real sessions beside this checkout");

        EXPECT_EQ (sha256OfRestored (file), session.sha256) << session.name;

        const auto read = readProToolsSessionFile (file);
        // Exactly one of the two must hold: tracks and no error, or an error and no tracks.
        EXPECT_TRUE (read.error.isEmpty() != read.tracks.empty()) << session.name << ": " << read.error;
        EXPECT_EQ (read.error, session.error) << session.name;
    }
}

TEST (PtSessionFile, DamagedSessionsReadWithoutACrash)
{
    // Parameter 0 leaves the body as written, so the damage lands on the block bytes themselves.
    const auto good = goldenSession (false, 1, 0);
    test::DamagedBytes damage;
    // The length is given by hand since the bytes include a zero and so can't be measured as a C
    // string.
    damage.marks = juce::MemoryBlock ("\x5A\x00\x2A\x1B\x26\x19\x27\x16\x15\x38\x10\x0D\xFF", 13);

    int read = 0;
    damage.forEach (good,
                    [&read] (const juce::MemoryBlock& bytes, const juce::String&)
                    {
                        const auto session = readProToolsSession (bytes);
                        read += session.error.isEmpty() ? 1 : 0;
                        for (const auto& track : session.tracks)
                            EXPECT_LE (track.sends.size(), 10u);
                    });
    // At least one damaged copy must still read without an error; otherwise the damage would only
    // exercise the refusals and never the code behind them.
    EXPECT_GT (read, 0);
}

TEST (PtSessionFile, TooManyBlocksAreRefusedARealCountIsRead)
{
    // Packed empty blocks after the golden session's tracks; parameter 0 leaves them as written.
    const auto withEmptyBlocks = [] (int count)
    {
        ProToolsSessionBuilder b (false);
        test::track (b, "Lead Vox", test::leadVoxId, true);
        for (int i = 0; i < count; ++i)
            b.block (0x0001);
        return readProToolsSession (b.build (1, 0));
    };

    // The track's own blocks come on top of the 2,000,000 empty ones, which takes the count past
    // the limit.
    const auto refused = withEmptyBlocks (2'000'000);
    EXPECT_EQ (refused.error, "HALVERIN can't read Pro Tools' session file, because it holds more than 2000000 "
                              "blocks, far more than any session Pro Tools writes");
    // The refusal drops the track too, although its blocks come first in the body.
    EXPECT_TRUE (refused.tracks.empty());

    const auto read = withEmptyBlocks (1'000'000);
    EXPECT_TRUE (read.error.isEmpty()) << read.error;
    ASSERT_EQ (read.tracks.size(), 1u);
    EXPECT_EQ (read.tracks[0].name, "Lead Vox");
}

// Pro Tools 12's own session: its four tracks by name, and cut or changed copies of it read
// without a crash and never make up a track.
TEST (PtRealSessions, ARealSessionsTracksAndItsCutAndChangedCopies)
{
    const auto file = test::realDawFile ("protools/RegionTest.ptx");
    if (!file.existsAsFile())
        HALVERIN_SKIP_UNLESS_CI_DATA ("no real sessions beside this checkout");

    const auto whole = readProToolsSessionFile (file);
    ASSERT_TRUE (whole.error.isEmpty()) << whole.error;
    juce::StringArray names;
    for (const auto& track : whole.tracks)
        names.add (track.name);
    EXPECT_EQ (names.joinIntoString ("|"), "Track_Name|Audio 1|Audio 2|Audio 3");
    ASSERT_EQ (whole.plugins.size(), 1u);
    EXPECT_EQ (whole.plugins[0].name, "Polyphonic");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));

    // The rule for each damaged copy: no more tracks than the whole session has, and an error
    // exactly when there are no tracks.
    const auto checkCopy = [&] (const juce::MemoryBlock& copy, const juce::String& how)
    {
        const auto read = readProToolsSession (copy);
        EXPECT_LE (read.tracks.size(), whole.tracks.size()) << how;
        EXPECT_EQ (read.error.isEmpty(), !read.tracks.empty()) << how;
    };

    // Starts with an empty block and stops short of the full length. As 53 leaves 1 over when
    // divided by 4, the cuts at 0, 53, 106 and 159 fall on four different alignments.
    for (size_t length = 0; length < bytes.getSize(); length += 53)
        checkCopy (juce::MemoryBlock (bytes.getData(), length), "cut at " + juce::String ((juce::int64)length));

    // The fixed seed gives the same changes on each run. All rounds draw from one generator, so a
    // failing round can only be repeated by running those before it.
    juce::Random random (20270104);
    for (int round = 0; round < 400; ++round)
    {
        // Each round starts from the untouched bytes, so changes don't add up.
        auto changed = bytes;
        // Offsets run from 20 to the last byte: nextInt gives 0 to size - 21. The first 20 bytes
        // stay as they are, among them bytes 0 and 18, where a wrong value gets the whole session
        // refused in the tests above.
        for (int i = 0; i < 4; ++i)
            static_cast<std::uint8_t*> (changed.getData())[20 + random.nextInt ((int)bytes.getSize() - 20)] =
                (std::uint8_t)random.nextInt (256);
        checkCopy (changed, "changed, round " + juce::String (round));
    }
}
