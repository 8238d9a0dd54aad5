/*
 * Feeds the ledger one look at a time and checks what it records, asks the script to unmute and
 * names to the person. A record begins when the script holds a track that wasn't muted before. A
 * look without unsaved changes marks it as saved, and its release then either forgets it or keeps
 * it as given back. A higher load count, or a project gone for 3000 ms, is a new load, where
 * tracks still muted are asked for or named. Each look builds on the ones before, so their order
 * matters.
 */
#include "links/controller/FlMuteLedger.h"
#include "links/controller/MuteHeldFile.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The project look() uses by default; a test passes another only when the project changes or goes
// away.
const juce::String song = "Song";

/** The ledger on a clock the test drives, with the script's tracks as the test sets them. */
struct FlLedgerRig
{
    FlMuteLedger ledger;
    // Each line the ledger logs, so a test can tell that something was said once and not again at
    // the next look.
    juce::StringArray lines;
    juce::uint32 now = 1000;

    FlLedgerRig()
    {
        ledger.log = [this] (const juce::String& text) { lines.add (text); };
    }

    // The flags are: muted now, held muted by the script, and already muted before the script held
    // it.
    static FlTrackMute track (int index, const juce::String& name, bool mute, bool held = false, bool was = false)
    {
        return {index, name, mute, held, was};
    }

    // True when the look changed something in the ledger, false when it saw the same again. A
    // changed count of 0 means the project is saved as it stands, 1 that it has unsaved changes;
    // the tests pass -1 with an empty project name.
    bool look (std::vector<FlTrackMute> tracks, int changed = 0, int loads = 1, bool canUnmute = true,
               const juce::String& project = song)
    {
        return ledger.review (tracks, project, changed, loads, canUnmute, now);
    }

    // Gives -1 for a track with no record, 0 for one recorded but not asked about, and the number
    // of the question from 1 up.
    int askOf (int index) const
    {
        for (const auto& [key, entry] : ledger.records())
            if (entry.index == index)
                return entry.askNumber;
        return -1;
    }

    /** Vocal (3) held while the project is saved, then released unmuted: given back. */
    void giveBackVocal()
    {
        // Changed goes 1, 0, 1: recorded with unsaved changes, then saved while muted, then
        // released. The saved project still has the mute, which is why the record outlives the
        // release.
        look ({track (3, "Vocal", true, true)}, 1);
        look ({track (3, "Vocal", true, true)}, 0);
        look ({track (3, "Vocal", false)}, 1);
    }
};
} // namespace

TEST (FlMuteLedger, MasterAndTracksMutedBeforeAreNeverRecorded)
{
    FlLedgerRig rig;
    // Bass was muted before the script held it, so that mute isn't the ledger's to undo. Master,
    // at index 0, is left out although it wasn't muted before.
    rig.look ({FlLedgerRig::track (0, "Master", true, true), FlLedgerRig::track (2, "Bass", true, true, true)});
    EXPECT_TRUE (rig.ledger.records().empty());
    EXPECT_EQ (rig.ledger.keptList().size(), 0);
}

TEST (FlMuteLedger, ReleaseSaveAndGiveBack)
{
    FlLedgerRig rig;

    // Held with unsaved changes and never saved: forgotten at release.
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", true, true)}, 1));
    EXPECT_EQ (rig.ledger.keptList().size(), 1);
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", false)}, 1));
    EXPECT_TRUE (rig.ledger.records().empty());

    // Saved while held, released unmuted: given back; saved again afterwards: dropped.
    rig.look ({FlLedgerRig::track (3, "Vocal", true, true)}, 1);
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", true, true)}, 0));
    EXPECT_TRUE (rig.ledger.records().begin()->second.saved);
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", false)}, 1));
    // Refers into the ledger's own records, so it must not be used after the look below that
    // empties them.
    const auto& entry = rig.ledger.records().begin()->second;
    EXPECT_TRUE (entry.givenBack && entry.givenBackThisRun && entry.dirty && !entry.saved);
    EXPECT_FALSE (rig.look ({FlLedgerRig::track (3, "Vocal", false)}, 1));
    // The project is now saved with the track unmuted, so no mute is left in it to watch for and
    // the record can go.
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", false)}, 0));
    EXPECT_TRUE (rig.ledger.records().empty());
}

TEST (FlMuteLedger, StillMutedAtANewLoadIsAskedOnceAndNumbered)
{
    FlLedgerRig rig;
    rig.look ({FlLedgerRig::track (3, "Vocal", true, true), FlLedgerRig::track (4, "Gtr", true, true)}, 0);
    EXPECT_EQ (rig.ledger.records().size(), 2u);

    // FL loads the project again; the saved mutes are still there, the script no longer holds them.
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", true), FlLedgerRig::track (4, "Gtr", true)}, 0, 2));
    EXPECT_EQ (rig.askOf (3), 1);
    EXPECT_EQ (rig.askOf (4), 2);
    EXPECT_EQ (rig.ledger.unmuteList().size(), 2);
    // The third element of a row is the number of the question, the same one askOf() gives.
    EXPECT_EQ (rig.ledger.unmuteList()[0][2], juce::var (1));
    EXPECT_TRUE (rig.lines.contains ("Vocal was still muted from the last time HALVERIN played it: asking the script to unmute it"));

    // Asked once: the next look waits.
    rig.now += 100;
    EXPECT_FALSE (rig.look ({FlLedgerRig::track (3, "Vocal", true), FlLedgerRig::track (4, "Gtr", true)}, 0, 2));
    EXPECT_EQ (rig.askOf (3), 1);

    // The script unmutes Vocal; Gtr is still muted after 3000 ms.
    rig.now += 2899;
    // 100 + 2899 = 2999 ms since the question: Vocal is done, while Gtr is still waited for under
    // its number 2.
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", false), FlLedgerRig::track (4, "Gtr", true)}, 0, 2));
    EXPECT_EQ (rig.ledger.unmutedNames(), juce::StringArray ("Vocal"));
    EXPECT_TRUE (rig.ledger.stillMutedNames().isEmpty());
    EXPECT_EQ (rig.askOf (4), 2);
    // Now exactly 3000 ms: the wait is over, Gtr moves to the names still muted and its record
    // goes.
    rig.now += 1;
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", false), FlLedgerRig::track (4, "Gtr", true)}, 0, 2));
    EXPECT_EQ (rig.ledger.stillMutedNames(), juce::StringArray ("Gtr"));
    EXPECT_EQ (rig.askOf (4), -1);
    EXPECT_EQ (rig.ledger.unmuteList().size(), 0);
}

TEST (FlMuteLedger, AnOlderScriptIsNeverAsked)
{
    FlLedgerRig rig;
    rig.look ({FlLedgerRig::track (3, "Vocal", true, true)}, 0);
    // The fourth argument says the script can't unmute. The track is still muted at load 2, yet
    // its number stays 0 and the record is kept.
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", true)}, 0, 2, false));
    EXPECT_EQ (rig.askOf (3), 0);
    EXPECT_EQ (rig.ledger.unmuteList().size(), 0);
    EXPECT_EQ (rig.ledger.keptList().size(), 1);
}

TEST (FlMuteLedger, GivenBackTrackMutedAtTheNextLoadIsNamedOnce)
{
    FlLedgerRig rig;
    rig.giveBackVocal();
    ASSERT_TRUE (rig.ledger.records().begin()->second.givenBack);

    // A track already given back isn't asked about again. Its record is swapped for a name and one
    // log line, so the next look at load 2 finds nothing new.
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", true)}, 0, 2));
    EXPECT_TRUE (rig.ledger.records().empty());
    EXPECT_EQ (rig.ledger.mutedAgainNames(), juce::StringArray ("Vocal"));
    EXPECT_EQ (rig.lines.size(), 1);
    EXPECT_TRUE (rig.lines[0].contains ("is muted again at this open"));

    EXPECT_FALSE (rig.look ({FlLedgerRig::track (3, "Vocal", true)}, 0, 2));
    EXPECT_EQ (rig.lines.size(), 1);

    // Unmuted by the person: the name goes.
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", false)}, 0, 2));
    EXPECT_TRUE (rig.ledger.mutedAgainNames().isEmpty());
}

TEST (FlMuteLedger, ProjectGoneBrieflyIsNoNewLoad)
{
    FlLedgerRig rig;
    // Held, then released while never saved: nothing kept, but the track was seen held.
    rig.look ({FlLedgerRig::track (3, "Vocal", true, true)}, 1);
    rig.look ({FlLedgerRig::track (3, "Vocal", false)}, 1);
    ASSERT_TRUE (rig.ledger.records().empty());

    // No project is open. The load count stays 1 throughout, so only the length of the absence can
    // make a new load.
    rig.look ({}, -1, 1, true, {});
    rig.now += 2999;
    rig.look ({FlLedgerRig::track (3, "Vocal", true)}, 0);
    EXPECT_TRUE (rig.ledger.mutedAgainNames().isEmpty()) << "back within 2999 ms: the same load";

    // The project came back in between, so this absence is timed from here: 3000 ms counts as a
    // new load where 2999 did not. Vocal is named although no record is left, because the ledger
    // remembers having seen it held.
    rig.look ({}, -1, 1, true, {});
    rig.now += 3000;
    EXPECT_TRUE (rig.look ({FlLedgerRig::track (3, "Vocal", true)}, 0));
    EXPECT_EQ (rig.ledger.mutedAgainNames(), juce::StringArray ("Vocal"));
    EXPECT_EQ (rig.lines.size(), 1);
    EXPECT_EQ (rig.lines[0], "Vocal is muted in Song, which HALVERIN muted it in earlier, and nothing is kept to give back: "
                             "nothing asked, the window asks the person to check it");
}

TEST (FlMuteLedger, RowsOfTheHeldFile)
{
    FlLedgerRig rig;
    rig.giveBackVocal();
    // Vocal isn't among these tracks, yet its record stays: a look that leaves a track out doesn't
    // drop it. Two rows result, one given back and one held.
    rig.look ({FlLedgerRig::track (5, "Keys", true, true)}, 1);

    const auto rows = rig.ledger.rowsToSave();
    ASSERT_EQ (rows.size(), 2u);

    juce::TemporaryFile file (".json");
    MuteHeldFile held (file.getFile(), "fl-studio");
    ASSERT_TRUE (held.write ({rows, {}}));
    const auto text = file.getFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("\"given_back\": true"));
    // Whether the project was saved isn't written to the file, so records read back can't claim it
    // and start as dirty.
    EXPECT_FALSE (text.contains ("\"saved\""));

    auto readBack = held.read().flRows;
    ASSERT_EQ (readBack.size(), 2u);

    // Two rows loadRows() must refuse: one for index 0, the master, and one with no project to
    // make a key from. The juce::var each is put in shares ownership of the object, so nothing is
    // deleted here.
    auto* bad = new juce::DynamicObject();
    bad->setProperty ("index", 0);
    bad->setProperty ("name", "Master");
    bad->setProperty ("project", song);
    readBack.push_back (juce::var (bad));
    auto* noProject = new juce::DynamicObject();
    noProject->setProperty ("index", 2);
    noProject->setProperty ("name", "Bass");
    readBack.push_back (juce::var (noProject));

    FlMuteLedger again;
    again.loadRows (readBack);
    ASSERT_EQ (again.records().size(), 2u);

    for (const auto& [key, entry] : again.records())
    {
        EXPECT_EQ (key, flMuteKey (song, entry.index, entry.name));
        EXPECT_TRUE (entry.dirty);
        // What belongs to one run starts over after loading: nothing is held, given back in this
        // run or asked. Only the given-back mark comes from the file, and of the two tracks Vocal
        // alone has it.
        EXPECT_FALSE (entry.heldNow || entry.givenBackThisRun || entry.askNumber != 0);
        EXPECT_EQ (entry.givenBack, entry.name == "Vocal");
    }
}

TEST (FlMuteLedger, AcknowledgedProjectsAreNotNamedAgain)
{
    FlLedgerRig rig;
    // Held and saved in a single look, as changed is 0. Load 2 finds it still muted and asks, and
    // the look after that sees it unmuted, which puts it among the unmuted names.
    rig.look ({FlLedgerRig::track (3, "Vocal", true, true)}, 0);
    rig.look ({FlLedgerRig::track (3, "Vocal", true)}, 0, 2);
    rig.look ({FlLedgerRig::track (3, "Vocal", false)}, 0, 2);
    EXPECT_EQ (rig.ledger.unmutedNames().size(), 1);
    rig.ledger.acknowledge();
    EXPECT_TRUE (rig.ledger.unmutedNames().isEmpty());
    rig.ledger.clearNotices();
    EXPECT_TRUE (rig.ledger.stillMutedNames().isEmpty() && rig.ledger.mutedAgainNames().isEmpty());
}

TEST (FlMuteLedger, ANoticeDismissedAfterAnotherProjectOpenedLeavesThatProjectsNamesAlone)
{
    FlLedgerRig rig;
    const juce::String other = "Other song";
    rig.look ({FlLedgerRig::track (3, "Vocal", true, true)}, 0);
    rig.look ({FlLedgerRig::track (3, "Vocal", true)}, 0, 2);
    rig.look ({FlLedgerRig::track (3, "Vocal", false)}, 0, 2);
    ASSERT_EQ (rig.ledger.unmutedNames(), juce::StringArray ("Vocal"));

    // FL opens another project before the press on the card reaches the ledger.
    rig.look ({FlLedgerRig::track (5, "Keys", true, true)}, 0, 3, true, other);
    // The names shown belong to the open project, so opening another one clears them.
    EXPECT_TRUE (rig.ledger.unmutedNames().isEmpty());
    // This reaches the ledger while the other project is open and has no names yet. It must not
    // silence the names that project gets later, which the next looks check.
    rig.ledger.acknowledge();

    // That project opened again with Keys still muted: asked, unmuted, and named.
    rig.look ({FlLedgerRig::track (5, "Keys", true)}, 0, 4, true, other);
    rig.look ({FlLedgerRig::track (5, "Keys", false)}, 0, 4, true, other);
    EXPECT_EQ (rig.ledger.unmutedNames(), juce::StringArray ("Keys"));

    // Dismissed while it shows: this project's names go for good.
    rig.ledger.acknowledge();
    EXPECT_TRUE (rig.ledger.unmutedNames().isEmpty());
}

TEST (FlMuteLedger, VersionTable)
{
    // The number is the patch wanted within 0.3. A higher minor or major version passes whatever
    // its patch, while 0.2.9 fails against 2 although 9 is larger. The prefix and three parts of
    // digits alone are required. The last row's patch is beyond a 32-bit int (2147483647) and must
    // still compare as the larger number.
    for (const auto& [version, patch, ok] : std::vector<std::tuple<const char*, int, bool>>{
             {"tolven-fl-0.3.2", 3, false},
             {"tolven-fl-0.3.3", 3, true},
             {"tolven-fl-0.4.0", 3, true},
             {"tolven-fl-1.0.0", 3, true},
             {"tolven-fl-0.3.6", 3, true},
             {"tolven-fl-0.3", 3, false},
             {"tolven-fl-0.3.3a", 3, false},
             {"tolven-fl-0.x.3", 3, false},
             {"0.3.3", 3, false},
             {"tolven-fl-0.3.2", 2, true},
             {"tolven-fl-0.2.9", 2, false},
             {"tolven-fl-0.3.99999999999", 3, true},
         })
        EXPECT_EQ (flScriptVersionAtLeast (version, patch), ok) << version << " " << patch;

    // The same version on both sides of the line: patch 2 is enough for the first question and one
    // short for the second.
    EXPECT_TRUE (flScriptAtLeast032 ("tolven-fl-0.3.2"));
    EXPECT_FALSE (flScriptAtLeast033 ("tolven-fl-0.3.2"));
}
