/*
 * Checks how a track's or Return's chain is copied out of a saved project file, and what the user
 * is told when that fails. A scripted reader stands in for the real project readers: it hands out
 * prepared results in turn and records the options of each call, so a case can check both the
 * answer and the questions asked. The Live path needs one read; the Return path for other DAWs
 * lists the project first and then reads the chosen Return in full. The file itself exists in a
 * temporary home, because its presence and modification time matter even when its content is never
 * parsed.
 */
#include "readers/ChainReaders.h"

#include "readers/ProjectFiles.h"
#include "tests/support/SavedWhileRead.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The send target also decides the kind: 0 or more makes a Return, the default -1 an audio track.
// The index is the place in the whole project, while the send target is the place among the
// Returns, so A-Reverb can be track 6 and Return 0.
TrackChain track (int index, const char* name, const char* otherName = "", int sendTargetId = -1)
{
    TrackChain t;
    t.index = index;
    t.kind = sendTargetId >= 0 ? "ReturnTrack" : "AudioTrack";
    t.name = name;
    t.otherName = otherName;
    t.sendTargetId = sendTargetId;
    return t;
}

ReadResult project (std::vector<TrackChain> tracks)
{
    ReadResult r;
    r.ok = true;
    r.project.tracks = std::move (tracks);
    r.project.tempo = 97.5;
    r.project.tempoKnown = true;
    // One entry for each Return, found by its send target: sends to Return 1 tap before the fader,
    // those to Return 0 after it.
    r.project.returnSendsPre = {false, true};
    return r;
}

// Sets only the error and leaves ok at its default, unlike project(), which sets it.
ReadResult failed (const char* error)
{
    ReadResult r;
    r.error = error;
    return r;
}

// Plays a project reader: answers its calls in turn and keeps the options it was given.
struct FakeReader
{
    // Needs at least one entry, since the reader takes the last one when it runs out.
    std::vector<ReadResult> answers;
    std::vector<ReadOptions> asked;

    ProjectReader reader()
    {
        // The returned reader points back at this object, which must outlive it.
        return [this] (const juce::File&, const ReadOptions& options)
        {
            asked.push_back (options);
            // The call is recorded first, so call 1 gives n = 0. Once the answers run out the last
            // one repeats: with two answers, call 3 gives min(3, 2) - 1 = 1. A single answer
            // therefore serves any number of reads.
            const auto n = std::min (asked.size(), answers.size()) - 1;
            return answers[n];
        };
    }
};

// Keeps what is logged while it lives.
struct LogCapture : juce::Logger
{
    juce::StringArray lines;
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    // JUCE keeps only a plain pointer to the logger, so it must be cleared before this object
    // goes. No earlier logger is put back.
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
};

struct ChainReadersTest : ::testing::Test
{
    // Must stay declared before the Set's file, whose initialiser asks it for the folder.
    test::TemporaryHome home;
    juce::File set = home.home().getChildFile ("Sets/Jam Session.als");

    void SetUp() override
    {
        ASSERT_TRUE (set.getParentDirectory().createDirectory());
        // Plain text is enough while the fake reader answers. It is no real Live Set, which the
        // test of the default reader relies on to make the read fail.
        ASSERT_TRUE (set.replaceWithText ("saved by Live"));
    }

    // For a track the index is its place in the project; for a Return it is its place among the
    // Returns, matched against the send target.
    TrackRef ref (const char* name, int index, bool isReturn = false) const
    {
        TrackRef r;
        r.projectFile = set;
        r.name = name;
        r.index = index;
        r.isReturn = isReturn;
        return r;
    }
};
} // namespace

TEST_F (ChainReadersTest, LiveReaderNamesTheMissingSetAndTheTrack)
{
    set.deleteFile();
    FakeReader fake{{project ({track (0, "Vox")})}};

    const auto handOver = readLiveChainFromSet (ref ("Vox", 0), fake.reader());

    EXPECT_EQ (handOver.message, "Jam Session.als isn't there any more, so HALVERIN can't copy the plug-ins of Vox and "
                                 "you don't hear it. Save the Set in Live again.");
    // An index of -1 tells that no chain was handed over.
    EXPECT_EQ (handOver.chain.index, -1);
    EXPECT_EQ (handOver.fileTime, juce::Time());
    // The missing file is noticed before the reader is called at all.
    EXPECT_TRUE (fake.asked.empty());
}

TEST_F (ChainReadersTest, LiveReaderAsksForTheTrackOrTheReturnInFull)
{
    FakeReader fake{{project ({track (0, "Vox"), track (5, "A-Reverb", "", 1)})}};

    readLiveChainFromSet (ref ("Vox", 0), fake.reader());
    readLiveChainFromSet (ref ("A-Reverb", 1, true), fake.reader());

    ASSERT_EQ (fake.asked.size(), 2u);
    EXPECT_EQ (fake.asked[0].mode, 1);
    EXPECT_EQ (fake.asked[0].trackName, "Vox");
    EXPECT_EQ (fake.asked[0].trackIndex, 0);
    EXPECT_FALSE (fake.asked[0].isReturn);
    EXPECT_EQ (fake.asked[0].returnIndex, -1);

    EXPECT_EQ (fake.asked[1].mode, 1);
    EXPECT_EQ (fake.asked[1].trackName, "A-Reverb");
    // A Return's place goes into returnIndex and leaves trackIndex at -1, so the two ways of
    // counting can't be mixed up.
    EXPECT_EQ (fake.asked[1].trackIndex, -1);
    EXPECT_TRUE (fake.asked[1].isReturn);
    EXPECT_EQ (fake.asked[1].returnIndex, 1);
}

TEST_F (ChainReadersTest, LiveReaderCopiesTheFoundTrackWithTheSetsTempo)
{
    struct Case
    {
        const char* why;
        TrackRef wanted;
        int foundIndex;
        juce::String projectTrackName;
        bool preFader;
    };

    // Has no name, so only its kind is left to call it by.
    auto unnamed = track (4, "");
    unnamed.kind = "MidiTrack";

    FakeReader fake{
        {project ({track (0, "Bass"), track (1, " Lead Vox ", "Vox"), track (2, "Bass"), track (3, "Gtr (new)"),
                   unnamed, track (6, "A-Reverb", "", 0), track (7, "B-Delay", "", 1)})}};

    // The name is tried first, and the index decides between equals: Bass at 2 gives track 2, but
    // Bass at 3 matches neither 0 nor 2 and gives the first. Only when no name fits does the place
    // count: Gtr at 3 finds "Gtr (new)". For a Return the place is its send target, so B-Echo at 0
    // finds A-Reverb, which is track 6.
    const Case cases[] = {
        {"one of two tracks of the name, at the wanted index", ref ("Bass", 2), 2, "", false},
        {"two of the name, neither at the index: the first", ref ("Bass", 3), 0, "", false},
        {"found by the name the user typed", ref ("Vox", 9), 1, "", false},
        {"found by the trimmed shown name", ref ("Lead Vox", 9), 1, "", false},
        {"renamed since: found by its place", ref ("Gtr", 3), 3, "Gtr (new)", false},
        {"renamed to nothing: its kind is named", ref ("Keys", 4), 4, "MidiTrack", false},
        {"no name asked", ref ("", 3), 3, "", false},
        {"a Return whose sends tap before the fader", ref ("B-Delay", 1, true), 7, "", true},
        {"a Return found by its place among the Returns", ref ("B-Echo", 0, true), 6, "A-Reverb", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto handOver = readLiveChainFromSet (c.wanted, fake.reader());

        EXPECT_EQ (handOver.message, "");
        EXPECT_EQ (handOver.chain.index, c.foundIndex);
        EXPECT_EQ (handOver.chain.tempo, 97.5);
        EXPECT_TRUE (handOver.chain.tempoKnown);
        // Filled only when the track was found by its place under another name; a match by name,
        // or a ref without one, leaves it empty.
        EXPECT_EQ (handOver.projectTrackName, c.projectTrackName);
        // True only for B-Delay, whose send target 1 picks the second entry of the project's
        // pre-fader list.
        EXPECT_EQ (handOver.returnSendsPreFader, c.preFader);
        EXPECT_EQ (handOver.fileTime, set.getLastModificationTime());
        EXPECT_FALSE (handOver.noDeviceList);
    }
}

TEST_F (ChainReadersTest, LiveReaderExplainsWhatItCouldNotFind)
{
    // Neither the names nor the places asked for below exist here: there is no track 9 and no
    // Return 3, so the search by place fails as well.
    FakeReader fake{{project ({track (0, "Bass"), track (6, "A-Reverb", "", 0)})}};

    const auto noTrack = readLiveChainFromSet (ref ("Vox", 9), fake.reader());
    EXPECT_EQ (noTrack.message, "Jam Session.als has no track named Vox, so you don't hear it. Save the Set in Live, "
                                "then arm the track again.");
    EXPECT_EQ (noTrack.chain.index, -1);

    const auto noReturn = readLiveChainFromSet (ref ("B-Delay", 3, true), fake.reader());
    EXPECT_EQ (noReturn.message,
               "Jam Session.als has no Return track named B-Delay, so you don't hear it. Save the Set "
               "in Live, then arm the track again.");

    // An ordinary track of the wanted name is no Return.
    const auto notAReturn = readLiveChainFromSet (ref ("Bass", 4, true), fake.reader());
    EXPECT_EQ (notAReturn.chain.index, -1);
    EXPECT_TRUE (notAReturn.message.contains ("has no Return track named Bass"));
}

TEST_F (ChainReadersTest, LiveReaderLogsAFailedReadAndAsksToSaveAgain)
{
    LogCapture log;
    // The blanks and the line break around the error must be gone from the log line. The user's
    // message leaves the reason out; only the log has it.
    FakeReader fake{{failed ("  the Set ends early \n")}};

    const auto handOver = readLiveChainFromSet (ref ("Vox", 0), fake.reader());

    EXPECT_EQ (handOver.message,
               "HALVERIN couldn't read Jam Session.als, so you don't hear Vox. The file may be damaged. "
               "Save the Set in Live again.");
    EXPECT_EQ (handOver.chain.index, -1);
    EXPECT_EQ (log.lines,
               juce::StringArray ("TOLVEN: couldn't read " + set.getFullPathName() + " for Vox: the Set ends early"));
}

TEST_F (ChainReadersTest, LiveReaderReadsTheSetWithTheLiveSetReaderByDefault)
{
    LogCapture log;
    // Without a reader argument the real Live Set reader runs and fails on the plain text in the
    // file. The case checks only the start of the log line and leaves the reader's own reason
    // open.
    const auto handOver = readLiveChainFromSet (ref ("Vox", 0));

    EXPECT_TRUE (handOver.message.startsWith ("HALVERIN couldn't read Jam Session.als, so you don't hear Vox."));
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].startsWith ("TOLVEN: couldn't read " + set.getFullPathName() + " for Vox: "));
}

TEST_F (ChainReadersTest, ReturnReaderListsThenReadsTheReturnInFull)
{
    auto reverb = track (6, "A-Reverb", "", 0);
    auto full = reverb;
    full.readInFull = true;
    full.devices.resize (2);

    // Same name and index as the full track but one device instead of two, so the device count
    // tells which of them was taken.
    auto stale = full;
    stale.devices.resize (1);

    // The first answer is the listing, the second the full read. The second holds more than the
    // track asked for, so the result has to be searched again.
    FakeReader fake{{project ({track (0, "Bass"), reverb, track (7, "B-Delay", "", 1)}),
                     project ({stale, track (0, "Bass"), full})}};

    const auto handOver = returnChainFromProjectFile (ref ("A-Reverb", 0, true), fake.reader(), "Cubase", "project");

    EXPECT_EQ (handOver.message, "");
    EXPECT_EQ (handOver.chain.index, 6);
    EXPECT_EQ (handOver.chain.devices.size(), 2u); // the last matching track wins
    EXPECT_EQ (handOver.fileTime, set.getLastModificationTime());
    EXPECT_EQ (handOver.projectTrackName, "");
    EXPECT_FALSE (handOver.returnSendsPreFader);

    // The listing asks for no track in particular. It turns Return 0 into project track 6, and the
    // full read then asks by that index alone, without a name or the Return fields.
    ASSERT_EQ (fake.asked.size(), 2u);
    EXPECT_EQ (fake.asked[0].mode, 0);
    EXPECT_EQ (fake.asked[0].trackName, "");
    EXPECT_EQ (fake.asked[0].trackIndex, -1);
    EXPECT_FALSE (fake.asked[0].isReturn);
    EXPECT_EQ (fake.asked[0].returnIndex, -1);

    EXPECT_EQ (fake.asked[1].mode, 1);
    EXPECT_EQ (fake.asked[1].trackName, "");
    EXPECT_EQ (fake.asked[1].trackIndex, 6);
    EXPECT_FALSE (fake.asked[1].isReturn);
    EXPECT_EQ (fake.asked[1].returnIndex, -1);
}

TEST_F (ChainReadersTest, AProjectSavedDuringTheReadsKeepsTheTimeFromBeforeThem)
{
    auto reverb = track (6, "A-Reverb", "", 0);
    auto vox = track (2, "Vox");
    vox.readInFull = true;
    // One answer serves both reads, as the last one repeats; only the file's time changes between
    // them.
    FakeReader fake{{project ({reverb, vox})}};

    // The picked track's callers take the time before their own listing, then read it in full.
    const auto readPicked = [this, vox] (const ProjectReader& reader)
    {
        ChainHandOver handOver;
        // Taken before the read: a time taken afterwards would already be that of the new save,
        // and the change would go unnoticed.
        handOver.fileTime = projectModificationTime (set);
        readPickedTrackInFull (reader, set, vox, "Jam Session.als", "FL Studio", true, handOver);
        return handOver;
    };
    const auto readReturn = [this] (const ProjectReader& reader)
    { return returnChainFromProjectFile (ref ("A-Reverb", 0, true), reader, "Cubase", "project"); };

    const struct
    {
        const char* what;
        std::function<ChainHandOver (const ProjectReader&)> read;
        // Counts from 1. A Return takes two reads, so a save can fall into either; a picked track
        // has only its full read here.
        int savingRead;
        int foundIndex;
    } cases[] = {
        {"a Return, saved during its listing", readReturn, 1, 6},
        {"a Return, saved during its full read", readReturn, 2, 6},
        {"a picked track, saved during its full read", readPicked, 1, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Taken anew for each case, because the case before has saved the file again.
        const auto before = set.getLastModificationTime();
        const auto handOver = c.read (test::savedDuringRead (fake.reader(), c.savingRead));

        EXPECT_EQ (handOver.message, "");
        EXPECT_EQ (handOver.chain.index, c.foundIndex);
        // The chain is still handed over, but with the older time, so comparing it with the file
        // shows that another read is due.
        EXPECT_EQ (handOver.fileTime, before);
        EXPECT_NE (projectModificationTime (set), handOver.fileTime) << "the next look sees the save";
    }
}

TEST_F (ChainReadersTest, ReturnReaderMessages)
{
    const auto reverb = track (6, "A-Reverb", "", 0);
    // The DAW's name and the word "song" are the ones passed in the call below.
    const juce::String tail = " Save the song in Studio Pro again.";
    // Expected whenever the listing worked but the full read doesn't bear it out; such a mismatch
    // is taken as a save in progress, not as a damaged file.
    const juce::String saving = "HALVERIN couldn't read Jam Session.als while Studio Pro was saving it, and reads it "
                                "again by itself. Wait until Studio Pro has saved.";

    struct Case
    {
        const char* why;
        std::vector<ReadResult> answers;
        juce::String message;
    };

    // Each copy changes one thing, the name or the index, to show that the full read must match
    // the listing in both.
    auto renamed = reverb;
    renamed.name = "A-Room";
    auto moved = reverb;
    moved.index = 7;

    // In the second case the track called A-Reverb is an audio track and the only Return has place
    // 1, not 0, so neither name nor place finds one. The last four list the Return properly and
    // differ only in the second read.
    const Case cases[] = {
        {"the listing fails",
         {failed ("broken")},
         "HALVERIN couldn't read Jam Session.als, so you don't hear A-Reverb." + tail},
        {"no Return of the name, none in its place",
         {project ({track (0, "A-Reverb"), track (7, "B-Delay", "", 1)})},
         "Jam Session.als has nothing called A-Reverb that the track sends to, so you don't hear it." + tail},
        {"the full read fails while the DAW saves", {project ({reverb}), failed ("locked")}, saving},
        {"the Return was renamed between the reads", {project ({reverb}), project ({renamed})}, saving},
        {"the Return moved between the reads", {project ({reverb}), project ({moved})}, saving},
        {"the full read has no tracks", {project ({reverb}), project ({})}, saving},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A new reader for each case starts its answers from the first again.
        FakeReader fake{c.answers};
        const auto handOver =
            returnChainFromProjectFile (ref ("A-Reverb", 0, true), fake.reader(), "Studio Pro", "song");

        EXPECT_EQ (handOver.message, c.message);
        // No failure hands over part of a chain: the index stays -1 and there are no devices.
        EXPECT_EQ (handOver.chain.index, -1);
        EXPECT_TRUE (handOver.chain.devices.empty());
    }
}

TEST_F (ChainReadersTest, ReturnReaderOfAMissingProject)
{
    // With the file gone, neither the listing nor the full read may start, and the time stays
    // unset.
    set.deleteFile();
    FakeReader fake{{project ({track (6, "A-Reverb", "", 0)})}};

    const auto handOver =
        returnChainFromProjectFile (ref ("A-Reverb", 0, true), fake.reader(), "Bitwig Studio", "project");

    EXPECT_EQ (handOver.message, "Jam Session.als isn't there any more, so HALVERIN can't copy what is on A-Reverb and "
                                 "you don't hear it. Save the project in Bitwig Studio again.");
    EXPECT_EQ (handOver.fileTime, juce::Time());
    EXPECT_TRUE (fake.asked.empty());
}

TEST_F (ChainReadersTest, ReturnReaderNamesALogicPackageByThePackage)
{
    const auto package = home.home().getChildFile ("Music/My Song.logicx");
    const auto data = package.getChildFile ("Alternatives/000/ProjectData");
    // Creates the folders only, not ProjectData itself, so the package exists while the file the
    // ref points to doesn't.
    ASSERT_TRUE (data.getParentDirectory().createDirectory());

    auto r = ref ("Aux 1", 0, true);
    r.projectFile = data;

    // The package's project data is not there yet: the package is named, not the file in it.
    FakeReader fake{{project ({})}};
    const auto missing = returnChainFromProjectFile (r, fake.reader(), "Logic Pro", "project");
    EXPECT_TRUE (missing.message.startsWith ("My Song.logicx isn't there any more")) << missing.message;

    // The package folder itself is a project that is there.
    r.projectFile = package;
    // The package is a folder, yet it counts as a project that is there. The reader is therefore
    // asked, and its empty track list leads to the "has nothing called" message instead of the
    // missing-file one.
    const auto listed = returnChainFromProjectFile (r, fake.reader(), "Logic Pro", "project");
    EXPECT_EQ (listed.message, "My Song.logicx has nothing called Aux 1 that the track sends to, so you don't hear it. "
                               "Save the project in Logic Pro again.");
}

TEST_F (ChainReadersTest, ReadersWithoutAProjectReaderFailPlainly)
{
    // The Set exists, so the missing-file check passes and the empty reader itself is what fails.
    // It ends in the same message as a failed read, on both paths.
    const auto live = readLiveChainFromSet (ref ("Vox", 0), ProjectReader());
    EXPECT_TRUE (live.message.startsWith ("HALVERIN couldn't read Jam Session.als"));

    const auto other = returnChainFromProjectFile (ref ("A", 0, true), ProjectReader(), "Cubase", "project");
    EXPECT_TRUE (other.message.startsWith ("HALVERIN couldn't read Jam Session.als"));
}
