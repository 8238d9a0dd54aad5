/*
 * Runs the mute ledger and its held-rows file on made-up input, with no DAW or MIDI port. Time is
 * a plain number passed along with each strips look, so a wait is the gap between two reviews. A
 * track goes from takeStrips through review to a mute press, counts as held once its lamp shows
 * lit, and ends given back or in the left-muted list. What must outlive the run leaves through
 * keptToSave in the row form MuteHeldFile stores, and comes back through loadKept. The project is
 * set before the first review, because records are weighed against its path and file time.
 */
#include "links/controller/MuteHeldFile.h"
#include "links/controller/MuteLedger.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
const juce::String vocal = "mc:vocal";
const juce::String song = "/music/Song.song";
// Needs 64 bits. A record with this same time means the project file is unchanged since the record
// was made; another value means it was saved in between.
constexpr juce::int64 fileTime = 1'700'000'000'000;

// The callbacks capture this, so a rig must stay where it was built: a copy's callbacks would
// still write to the first rig's lists.
struct MemoryRig
{
    MemoryRig()
    {
        ledger.pressMute = [this] (int, const juce::String&, bool mute) { presses.add (mute ? "mute" : "unmute"); };
        ledger.expectAnswer = [this] (int, const juce::String&, bool) { expected++; };
        ledger.log = [this] (const juce::String& text) { lines.add (text); };
        ledger.clock = [] { return fileTime + 5000; };
        ledger.setProject (song, fileTime);
    }

    // Two strips, of which the second stays unlit and unarmed. With names false both keys are
    // empty, so no track can be matched to a strip.
    static StripsLook look (bool lit, bool armed = false, bool names = true)
    {
        StripsLook l;
        l.keys = {names ? vocal : juce::String(), names ? "mc:bass" : ""};
        l.muteLit = {lit, false};
        l.armed = {armed, false};
        l.armEventAt = {0, 0};
        return l;
    }

    // The order of the looks matters: the strip is armed and unlit at 10, so a mute press goes
    // out, and the lit lamp at 20 answers it. One press is then recorded and Vocal is held.
    void holdVocal()
    {
        ledger.takeStrips ({{0, "Vocal", vocal, false}});
        ledger.review (look (false, true), 10);
        ledger.review (look (true, true), 20);
    }

    MuteLedger ledger{MuteLedgerSettings{}};
    juce::StringArray presses, lines;
    int expected = 0;
};
} // namespace

TEST (MuteMemory, KeptRecordsAtTheNextOpen)
{
    struct Case
    {
        const char* name;
        bool givenBack;
        juce::int64 recordTime;
        bool lit;
        const char* asked; // nullptr: nothing asked
        // False in each row: asked about or dropped, a record is used up once its project's strip
        // has been watched long enough.
        bool keptAfter;
    };

    // The last row's time is 10 less than the open project's, so the file was saved after the
    // give-back and a lit lamp raises no question. With equal times the same lamp does.
    const std::vector<Case> cases{
        {"muted from last time: asked", false, fileTime, true,
         "Vocal is muted at this open, still from the last time HALVERIN played it (strip 1)", false},
        {"unmuted: dropped silently", false, fileTime, false, nullptr, false},
        {"given back, file unchanged, muted: asked again", true, fileTime, true,
         "Vocal is muted again at this open, after HALVERIN gave it back (strip 1)", false},
        {"given back, file changed since: dropped, nothing asked", true, fileTime - 10, true, nullptr, false},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MemoryRig rig;
        rig.ledger.loadKept ({KeptMute{vocal, "Vocal", song, c.givenBack, c.recordTime, false}});
        rig.ledger.review (MemoryRig::look (c.lit), 100);
        // One look doesn't decide. The same state has to last, here from 100 to 450, before the
        // record is asked about or dropped.
        rig.ledger.review (MemoryRig::look (c.lit), 450);
        EXPECT_TRUE (rig.presses.isEmpty());
        EXPECT_EQ (rig.ledger.keptToSave().empty(), !c.keptAfter);

        if (c.asked != nullptr)
        {
            // Exactly one line, so the question isn't repeated per review. Its text counts strips
            // from 1, so index 0 reads as strip 1.
            ASSERT_EQ (rig.lines.size(), 1) << rig.lines.joinIntoString ("\n");
            EXPECT_TRUE (rig.lines[0].startsWith (c.asked)) << rig.lines[0];
            EXPECT_EQ (rig.ledger.facts().checkNames, juce::StringArray{"Vocal"});
        }
        else
        {
            EXPECT_TRUE (rig.lines.isEmpty()) << rig.lines.joinIntoString ("\n");
        }
    }
}

TEST (MuteMemory, KeptRecordOfAnotherProjectWaits)
{
    MemoryRig rig;
    rig.ledger.loadKept ({KeptMute{vocal, "Vocal", "/music/Other.song", false, fileTime, false}});
    rig.ledger.review (MemoryRig::look (true), 100);
    // Even 800 later nothing is decided: the record names another path, so this project's lit
    // strip says nothing about it and the row stays to be saved.
    rig.ledger.review (MemoryRig::look (true), 900);
    EXPECT_EQ (rig.ledger.keptToSave().size(), 1u);
    EXPECT_TRUE (rig.lines.isEmpty());
}

TEST (MuteMemory, LeftMutedTrackUnmutedIsNoLongerNamed)
{
    MemoryRig rig;
    rig.holdVocal();
    // Released without a give-back, the held track moves to the left-muted list.
    rig.ledger.releaseAll (true, false);
    EXPECT_EQ (rig.ledger.facts().leftNamedNames, juce::StringArray{"Vocal"});
    ASSERT_EQ (rig.ledger.leftMutedList().size(), 1u);

    rig.ledger.review (MemoryRig::look (false), 100);
    // One unlit look opens a wait, during which the ledger reports busy. The look at 400 confirms
    // it and takes the name off.
    EXPECT_TRUE (rig.ledger.busy());
    rig.ledger.review (MemoryRig::look (false), 400);
    EXPECT_TRUE (rig.ledger.leftMutedList().empty());
    EXPECT_TRUE (rig.ledger.facts().leftNamedNames.isEmpty());
    EXPECT_TRUE (rig.lines.contains ("Vocal shows unmuted now: not named at Quit any more"));
}

TEST (MuteMemory, LeftMutedFollowsASaveUnderAnotherName)
{
    MemoryRig rig;
    rig.holdVocal();
    rig.ledger.review (MemoryRig::look (true), 30); // the last names for the note
    rig.ledger.releaseAll (true, false);
    rig.ledger.setProject ("/music/Song copy.song", fileTime + 4000);
    // The strips show the same keys as at 30 although the path changed, so the entry moves to the
    // new path instead of staying with the old one.
    rig.ledger.review (MemoryRig::look (true), 100);
    ASSERT_EQ (rig.ledger.leftMutedList().size(), 1u);
    EXPECT_EQ (rig.ledger.leftMutedList()[0].project, "/music/Song copy.song");
    EXPECT_TRUE (rig.lines.contains ("Vocal stays named as left muted: the open project saved as Song copy.song"));
    // Left-muted tracks are among the rows to save, so the new path has to reach them too or the
    // next run would look for the old project.
    EXPECT_EQ (rig.ledger.keptToSave()[0].project, "/music/Song copy.song");
}

TEST (MuteMemory, LeftMutedSurvivesASwitchAndEndsWithTheProcess)
{
    MemoryRig first;
    first.holdVocal();
    first.ledger.releaseAll (true, false);

    MemoryRig next;
    // A new ledger knows nothing of the old one's list, so it has to be handed over.
    next.ledger.addLeftMuted (first.ledger.leftMutedList());
    ASSERT_EQ (next.ledger.leftMutedList().size(), 1u);
    EXPECT_EQ (next.ledger.leftMutedList()[0].name, "Vocal");

    // The true second argument stands for the end of the DAW's process, after which no left-muted
    // track is named.
    next.ledger.releaseAll (false, true);
    EXPECT_TRUE (next.ledger.leftMutedList().empty());
}

TEST (MuteMemory, StopGivesBack)
{
    struct Case
    {
        const char* name;
        bool answered; // the mute press was answered before the stop
        bool names;    // the strips show names at the stop
        int presses, expected;
        bool leftMuted;
    };

    // Counts cover the whole run. The first two rows have the mute and its give-back, 2 presses;
    // without names the strip can't be found, so the count stays at 1 and the track is listed as
    // left muted.
    const std::vector<Case> cases{
        {"held: pressed back", true, true, 2, 0, false},
        {"a mute press in flight with the host quiet: pressed back", false, true, 2, 0, false},
        {"no names: nothing pressed, left muted", true, false, 1, 0, true},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MemoryRig rig;
        rig.ledger.takeStrips ({{0, "Vocal", vocal, false}});
        rig.ledger.review (MemoryRig::look (false, true), 10);

        if (c.answered)
            rig.ledger.review (MemoryRig::look (true, true), 20);

        // Comes before releaseAll, which turns what is still held into left-muted entries. In the
        // unanswered case the lamp is still unlit here, and the press back goes out all the same.
        rig.ledger.giveBackOnStop (MemoryRig::look (c.answered, true, c.names), 30);
        rig.ledger.releaseAll (false, false);
        // Emptying the strips after the stop must add no press; the counts below would show one.
        rig.ledger.takeStrips ({});
        EXPECT_EQ (rig.presses.size(), c.presses);
        EXPECT_EQ (rig.expected, c.expected);
        EXPECT_EQ (rig.ledger.leftMutedList().size(), c.leftMuted ? 1u : 0u);

        if (c.presses == 2)
        {
            EXPECT_EQ (rig.presses[1], "unmute");
        }
    }
}

TEST (MuteMemory, UnansweredStopGiveBackIsKeptAsLeftMuted)
{
    MemoryRig rig;
    rig.holdVocal();
    rig.ledger.giveBackOnStop (MemoryRig::look (true, true), 30);
    EXPECT_TRUE (rig.ledger.leftMutedList().empty());
    // Called with the names whose give-back lamp never answered. Until then the ledger takes the
    // press as done and lists nothing, so a caller that skips this loses the track.
    rig.ledger.giveBackNamed ({"Vocal"});
    EXPECT_EQ (rig.ledger.leftMutedList().size(), 1u);
}

TEST (MuteMemory, LinesNameWhatAStopWouldLeaveMuted)
{
    MemoryRig rig;
    rig.holdVocal();
    // Vocal is named when the flag is false or when the strips show no names; with the flag true
    // and names shown, the list is empty.
    EXPECT_TRUE (rig.ledger.lines (true, MemoryRig::look (true, true), 30).isEmpty());
    EXPECT_EQ (rig.ledger.lines (false, MemoryRig::look (true, true), 30), juce::StringArray{"Vocal"});
    EXPECT_EQ (rig.ledger.lines (true, MemoryRig::look (true, true, false), 30), juce::StringArray{"Vocal"});
}

namespace
{
struct HeldFileRig : ::testing::Test
{
    juce::TemporaryFile folder;
    juce::File file;

    void SetUp() override
    {
        folder.getFile().createDirectory();
        // The data folder is deliberately not created, so write has to make it.
        file = folder.getFile().getChildFile ("data").getChildFile ("studio-one-held.json");
    }

    void TearDown() override { folder.getFile().deleteRecursively(); }

    // The rows differ in every field but the project, so a field lost or swapped on the way
    // through the file shows up in the comparison.
    static HeldFileRows rows()
    {
        HeldFileRows r;
        r.ledgerRows.push_back ({vocal, "Vocal", song, false, fileTime, false});
        r.ledgerRows.push_back ({"mc:bass", "Bass", song, true, fileTime + 1, true});
        return r;
    }
};
} // namespace

TEST_F (HeldFileRig, WritesCrLfWithoutByteOrderMarkAndReadsBack)
{
    MuteHeldFile held (file, "studio-one");
    ASSERT_TRUE (held.write (rows()));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const juce::String raw ((const char*)bytes.getData(), bytes.getSize());
    // 0xEF starts a UTF-8 byte order mark. The cast is needed because a signed char would compare
    // as a negative number and never match.
    EXPECT_NE ((uint8_t)bytes[0], 0xEF);
    EXPECT_TRUE (raw.contains ("\r\n"));
    // With each CR LF pair removed, any line feed left over stood alone.
    EXPECT_FALSE (raw.replace ("\r\n", "").contains ("\n"));
    EXPECT_TRUE (raw.contains ("\"file_time\": 1700000000000"));
    EXPECT_TRUE (raw.contains ("\"given_back\": true"));

    // A second object has no remembered text, so these rows can come from the disk alone.
    MuteHeldFile again (file, "studio-one");
    const auto read = again.read();
    ASSERT_EQ (read.ledgerRows.size(), 2u);
    EXPECT_EQ (read.ledgerRows[0], rows().ledgerRows[0]);
    EXPECT_EQ (read.ledgerRows[1], rows().ledgerRows[1]);
}

TEST_F (HeldFileRig, SameTextIsNotRewrittenAndNoRowsDeletes)
{
    MuteHeldFile held (file, "logic");
    ASSERT_TRUE (held.write (rows()));
    file.replaceWithText ("changed behind its back");
    // write compares with the text it remembers, not with the file's content, so it succeeds here
    // and leaves the foreign text in place.
    ASSERT_TRUE (held.write (rows()));
    EXPECT_EQ (file.loadFileAsString(), "changed behind its back");

    ASSERT_TRUE (held.write ({}));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (held.rememberedText().isEmpty());
}

TEST_F (HeldFileRig, AFileTakenAwayIsWrittenAgainWithTheSameRows)
{
    MuteHeldFile held (file, "logic");
    ASSERT_TRUE (held.write (rows()));
    const auto written = file.loadFileAsString();
    ASSERT_TRUE (file.deleteFile());

    // Remembered text spares a write only while the file exists.
    ASSERT_TRUE (held.write (rows()));
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.loadFileAsString(), written);
}

TEST_F (HeldFileRig, FailedWriteIsRetried)
{
    file.getParentDirectory().getParentDirectory().createDirectory();
    // A plain file in the folder's place makes creating the folder fail, and the write with it.
    file.getParentDirectory().replaceWithText ("a file where the folder should be");
    MuteHeldFile held (file, "logic");
    EXPECT_FALSE (held.write (rows()));
    // Text that didn't reach the disk must not be remembered, or it would pass for written.
    EXPECT_TRUE (held.rememberedText().isEmpty());

    file.getParentDirectory().deleteFile();
    EXPECT_TRUE (held.write (rows()));
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (HeldFileRig, ReadingTakesDefaultsAndSkipsOddRows)
{
    struct Case
    {
        const char* text;
        size_t ledgerRows, flRows;
    };

    // Of the five entries in the first text, the one with an id becomes a ledger row and the one
    // with an index an FL row; the nameless-id, empty-id and bare-number entries are skipped. The
    // differing daw value doesn't reject the file.
    const std::vector<Case> cases{
        {R"({"daw":"other","tracks":[{"id":"mc:a"},{"index":3,"name":"Kick"},{"name":"no id"},{"id":""},7]})", 1, 1},
        {"not json {", 0, 0},
        {R"({"tracks":{"id":"mc:a"}})", 0, 0},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (c.text);
        MuteHeldFile held (file, "logic");
        const auto read = held.read();
        EXPECT_EQ (read.ledgerRows.size(), c.ledgerRows);
        EXPECT_EQ (read.flRows.size(), c.flRows);

        if (!read.ledgerRows.empty())
        {
            EXPECT_EQ (read.ledgerRows[0], (KeptMute{"mc:a", "", "", false, 0, false}));
        }
    }

    file.deleteFile();
    EXPECT_TRUE (MuteHeldFile (file, "logic").read().ledgerRows.empty());
}

TEST (MuteMemory, UnansweredStopGiveBackStaysInTheHeldRows)
{
    MemoryRig rig;
    rig.holdVocal();
    rig.ledger.giveBackOnStop (MemoryRig::look (true, true), 30);
    ASSERT_TRUE (rig.ledger.keptToSave().empty()) << "a pressed give-back is forgotten until its lamp fails to answer";
    rig.ledger.giveBackNamed ({"Vocal"});
    ASSERT_EQ (rig.ledger.keptToSave().size(), 1u);
    // The row returns with the project's original file time, not the clock's fileTime + 5000, and
    // not marked as given back.
    EXPECT_EQ (rig.ledger.keptToSave()[0], (KeptMute{vocal, "Vocal", song, false, fileTime, false}));
}

TEST (MuteMemory, CheckAskedAgainWhenItsProjectOpensAgain)
{
    MemoryRig rig;
    rig.ledger.loadKept ({KeptMute{vocal, "Vocal", song, false, fileTime, false}});
    rig.ledger.review (MemoryRig::look (true), 100);
    rig.ledger.review (MemoryRig::look (true), 450);
    ASSERT_EQ (rig.ledger.facts().checkNames, juce::StringArray{"Vocal"});

    // Another project open a while: its strips can't tell of this track.
    rig.ledger.setProject ("/music/Other.song", fileTime);
    rig.ledger.review (MemoryRig::look (false), 500);
    EXPECT_TRUE (rig.ledger.facts().checkNames.isEmpty());

    // Back in the song with the track still muted: the window asks again.
    rig.lines.clear();
    // The asked record has already left the rows to save, so this second question rests on what
    // the ledger itself remembers of the song.
    rig.ledger.setProject (song, fileTime);
    rig.ledger.review (MemoryRig::look (true), 600);
    rig.ledger.review (MemoryRig::look (true), 950);
    EXPECT_EQ (rig.ledger.facts().checkNames, juce::StringArray{"Vocal"});
    ASSERT_EQ (rig.lines.size(), 1) << rig.lines.joinIntoString ("\n");
    EXPECT_TRUE (rig.lines[0].startsWith ("Vocal is muted in the project HALVERIN muted it in earlier")) << rig.lines[0];
    EXPECT_TRUE (rig.presses.isEmpty());
}

TEST (MuteMemory, KeptRecordWatchStartsAfreshAtItsProjectsNextOpen)
{
    MemoryRig rig;
    rig.ledger.loadKept ({KeptMute{vocal, "Vocal", song, false, fileTime, false}});
    rig.ledger.review (MemoryRig::look (true), 100);
    rig.ledger.setProject ("/music/Other.song", fileTime);
    rig.ledger.review (MemoryRig::look (false), 150);

    // Back in the song much later, its strip reads unmuted for one look while it loads.
    rig.ledger.setProject (song, fileTime);
    // 4900 after the first look. Had the watch kept running while the other project was open, this
    // single unlit look would drop the record.
    rig.ledger.review (MemoryRig::look (false), 5000);
    EXPECT_EQ (rig.ledger.keptToSave().size(), 1u);

    rig.ledger.review (MemoryRig::look (true), 5100);
    // The new watch runs from 5100 to 5450, and the question then takes the record's place.
    rig.ledger.review (MemoryRig::look (true), 5450);
    EXPECT_EQ (rig.ledger.facts().checkNames, juce::StringArray{"Vocal"});
    EXPECT_TRUE (rig.ledger.keptToSave().empty());
}
