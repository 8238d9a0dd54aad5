/*
 * Compares the plug-in inserts a running Cubase reports with those in saved projects, and checks
 * how the results turn into the facts a project file is chosen by. The tests follow the data: two
 * insert lists against each other, then a verdict for each candidate file, then facts from
 * hand-made candidates, then the choice itself. Small builders make the inputs in memory and a map
 * takes the place of the disk, except in the last test, which writes a real project and reads it
 * back. Ages are counted back from one fixed instant, so the results don't depend on the clock.
 */
#include "readers/matching/CubaseProjectMatching.h"
#include "tests/support/CubaseProjectBuilder.h"

#include <gtest/gtest.h>

#include <map>

using namespace quorlin::tolven;

namespace
{

// Without a switch the insert is stored as on, with the last flag false to say the state isn't
// known. That is how insert ("Comp B") can agree with a Comp B that is switched off.
LiveCubaseInsert insert (const char* name, const char* maker = "", std::optional<bool> on = {})
{
    return {juce::String::fromUTF8 (name), juce::String::fromUTF8 (maker), on.value_or (true), on.has_value()};
}

// The slot is the place in the chain; a device at -1 is expected not to count as an insert.
// Leaving out the switch means the file doesn't tell it.
ChainDevice device (const char* name, int slot, std::optional<bool> on = {})
{
    ChainDevice d;
    d.name = name;
    d.slot = slot;
    d.isOn = on;
    return d;
}

// The kind defaults to an audio track because candidates are expected to be compared by their
// audio tracks; a MIDI or group track of the right name must not be found.
TrackChain track (const char* name, std::vector<ChainDevice> devices, const char* kind = "AudioTrack")
{
    TrackChain t;
    t.name = name;
    t.kind = kind;
    t.devices = std::move (devices);
    return t;
}

// Sets ok, which a failed read leaves unset; the broken project below is made without this helper
// for that reason.
ReadResult project (std::vector<TrackChain> tracks)
{
    ReadResult r;
    r.ok = true;
    r.project.tracks = std::move (tracks);
    return r;
}

// Candidate files stand for the projects a map gives; a file not in it fails to read.
struct FakeProjects
{
    std::map<juce::String, ReadResult> byName;

    // The returned function holds a pointer to this object, so the object must outlive it. The
    // lookup uses the file name without its folder, so two projects of one name in different
    // folders can't be told apart.
    CandidateReader reader() const
    {
        return [this] (const juce::File& f)
        {
            const auto found = byName.find (f.getFileName());
            // The empty error matters: with no text of its own to show, such a candidate gets the
            // general note "couldn't be read".
            return found != byName.end() ? found->second : ReadResult{false, {}, {}};
        };
    }
};

// juce::File expects an absolute path, hence the leading folder. Nothing has to exist there, as
// the reader never opens it.
juce::File projectFile (const char* name)
{
    return juce::File ("/projects/" + juce::String (name));
}

// Milliseconds since 1970. The functions under test take the current time as an argument, so this
// value can be handed in.
const juce::Time now (juce::int64 (1'800'000'000'000));

juce::Time secondsAgo (int s)
{
    return now - juce::RelativeTime::seconds (s);
}

} // namespace

TEST (CubaseMatching, CompareInsertsTexts)
{
    // The Cubase list comes before the file's. The texts name both sides, so swapping the two
    // would break the expected words.
    struct Case
    {
        const char* what;
        CubaseInsertList cubase, file;
        bool ignoreSwitches;
        bool agrees;
        const char* why;
    };

    // Different counts give a text with both chains in full; equal counts give the slot that
    // differs, counted from 1. In "names differ", "eq a " passes for EQ A since case and outer
    // spaces don't count, so the mismatch at index 1 is reported as slot 2, in each side's own
    // spelling. A maker or switch known on one side only is no difference. The accent case sets e
    // plus a combining accent against the single composed letter.
    const Case cases[] = {
        {"counts differ",
         {insert ("EQ A"), insert ("Comp B")},
         {insert ("EQ A")},
         false,
         false,
         "Cubase has EQ A, Comp B; the file has EQ A"},
        {"file empty", {insert ("EQ A")}, {}, false, false, "Cubase has EQ A; the file has no plug-ins"},
        {"both empty", {}, {}, false, true, ""},
        {"names differ, own spellings",
         {insert ("EQ A"), insert ("Comp B")},
         {insert ("eq a "), insert ("Gate")},
         false,
         false,
         "slot 2: Cubase has Comp B, the file Gate"},
        {"makers differ",
         {insert ("EQ A", "Maker One")},
         {insert ("EQ A", "Maker Two")},
         false,
         false,
         "slot 1: EQ A by Maker One in Cubase, by Maker Two in the file"},
        {"one maker unknown", {insert ("EQ A", "Maker One")}, {insert ("EQ A")}, false, true, ""},
        {"switched off in Cubase",
         {insert ("EQ A", "", true), insert ("Comp B", "", false)},
         {insert ("EQ A", "", true), insert ("Comp B", "", true)},
         false,
         false,
         "slot 2: Comp B is off in Cubase, on in the file"},
        {"switches ignored", {insert ("Comp B", "", false)}, {insert ("Comp B", "", true)}, true, true, ""},
        {"one side doesn't know", {insert ("Comp B", "", false)}, {insert ("Comp B")}, false, true, ""},
        {"accents composed", {insert ("Re\xcc\x81verb")}, {insert ("R\xc3\xa9verb")}, false, true, ""},
    };

    for (const auto& c : cases)
    {
        // Starts with text in it, so that the agreeing cases prove that compareInserts empties the
        // reason instead of leaving it untouched.
        juce::String why = "left over";
        EXPECT_EQ (compareInserts (c.cubase, c.file, why, c.ignoreSwitches), c.agrees) << c.what;
        EXPECT_EQ (why, juce::String::fromUTF8 (c.why)) << c.what;
    }
}

TEST (CubaseMatching, SmallListTests)
{
    EXPECT_EQ (insertListText ({}), "no plug-ins");
    // True needs the file's inserts in the same order with something more in Cubase: A, X, B holds
    // a, b. The next three fail in turn on the order, on equal lists with nothing extra, and on an
    // empty file chain, which would otherwise fit anything.
    EXPECT_TRUE (cubaseHasFileChainInOrder ({insert ("A"), insert ("X"), insert ("B")}, {insert ("a"), insert ("b")}));
    EXPECT_FALSE (cubaseHasFileChainInOrder ({insert ("B"), insert ("A"), insert ("X")}, {insert ("A"), insert ("B")}));
    EXPECT_FALSE (cubaseHasFileChainInOrder ({insert ("A"), insert ("B")}, {insert ("A"), insert ("B")}));
    EXPECT_FALSE (cubaseHasFileChainInOrder ({insert ("A")}, {}));

    // An empty list shares nothing with a filled one, but two empty lists don't count as
    // strangers. In the third line " eq a" meets "EQ A", so case and outer spaces are ignored here
    // too.
    EXPECT_TRUE (shareNoPlugin ({}, {"A"}));
    EXPECT_FALSE (shareNoPlugin ({}, {}));
    EXPECT_FALSE (shareNoPlugin ({"EQ A", "Comp"}, {"x", " eq a"}));
    EXPECT_TRUE (shareNoPlugin ({"EQ A"}, {"Comp"}));
}

// Gives one reader seven files, each leading to another outcome, and checks the verdict, note and
// flags of the candidates by their place in the list.
TEST (CubaseMatching, ComparesEachCandidate)
{
    FakeProjects projects;
    projects.byName["more.cpr"] = project ({track ("Vox", {device ("EQ A", 0)})});
    projects.byName["switch.cpr"] = project ({track ("Vox", {device ("EQ A", 0, true), device ("Comp B", 1, true)})});
    // Two tracks are named Vox. The first holds Gate and disagrees, so the verdict is "same" only
    // if the second is tried as well, and only if Hidden at slot -1 is passed over.
    projects.byName["second.cpr"] =
        project ({track ("Vox", {device ("Gate", 0)}),
                  track ("Vox", {device ("Hidden", -1), device ("EQ A", 0), device ("Comp B", 1)})});
    projects.byName["midi.cpr"] =
        project ({track ("Vox", {}, "MidiTrack"), track ("Vox", {}, "GroupTrack"), track ("vox", {})});
    projects.byName["other.cpr"] = project ({track ("Vox", {device ("Gate", 0)})});
    // ok stays unset here, and the error text is expected to come out unchanged as the candidate's
    // note.
    ReadResult broken;
    broken.error = "The project's chunk 3 is cut short.";
    projects.byName["broken.cpr"] = broken;

    // Comp B is off here and on in switch.cpr, which makes the switch the sole difference there.
    // second.cpr tells no switches, so it can still agree.
    const CubaseInsertList cubase{insert ("EQ A", "", true), insert ("Comp B", "", false)};
    const std::vector<juce::File> files{
        projectFile ("more.cpr"),  projectFile ("switch.cpr"), projectFile ("second.cpr"), projectFile ("midi.cpr"),
        projectFile ("other.cpr"), projectFile ("broken.cpr"), projectFile ("gone.cpr")};

    const auto compare = compareCubaseCandidates ("Vox", cubase, files, projects.reader());
    // Stops the test on a wrong count, since the checks below index the candidates directly and
    // rely on them being in the order of the files.
    ASSERT_EQ (compare.candidates.size(), files.size());
    const auto& c = compare.candidates;

    EXPECT_EQ (c[0].verdict, CubaseVerdict::differs);
    EXPECT_EQ (c[0].note, "Cubase has EQ A, Comp B; the file has EQ A");
    // The file's EQ A is found in order within EQ A, Comp B, so Cubase merely has more. The shared
    // EQ A also keeps nothingInCommon false.
    EXPECT_TRUE (c[0].moreInCubase);
    EXPECT_FALSE (c[0].sameButSwitches);
    EXPECT_FALSE (c[0].nothingInCommon);

    EXPECT_EQ (c[1].verdict, CubaseVerdict::differs);
    EXPECT_EQ (c[1].note, "slot 2: Comp B is off in Cubase, on in the file");
    EXPECT_TRUE (c[1].sameButSwitches);

    EXPECT_EQ (c[2].verdict, CubaseVerdict::same);
    EXPECT_EQ (c[2].note, "");
    EXPECT_FALSE (c[2].moreInCubase || c[2].sameButSwitches || c[2].nothingInCommon);

    EXPECT_EQ (c[3].verdict, CubaseVerdict::noTrack); // MIDI and group tracks, and "vox" in other case
    EXPECT_EQ (c[3].note, "no audio track named Vox");

    EXPECT_EQ (c[4].verdict, CubaseVerdict::differs);
    EXPECT_TRUE (c[4].nothingInCommon);

    EXPECT_EQ (c[5].verdict, CubaseVerdict::unreadable);
    EXPECT_EQ (c[5].note, "The project's chunk 3 is cut short.");
    EXPECT_EQ (c[6].note, "couldn't be read");

    // sameAt holds indexes into candidates, not files; 2 is second.cpr.
    EXPECT_EQ (compare.sameAt, std::vector<int>{2});
}

// Cubase reports no inserts at all. A file with Amp then has nothing in common with it, while a
// file whose track is empty too counts as the same.
TEST (CubaseMatching, NothingInCommonWithoutReportedInserts)
{
    FakeProjects projects;
    projects.byName["with.cpr"] = project ({track ("Bass", {device ("Amp", 0)})});
    projects.byName["without.cpr"] = project ({track ("Bass", {})});

    const auto compare = compareCubaseCandidates ("Bass", {}, {projectFile ("with.cpr"), projectFile ("without.cpr")},
                                                  projects.reader());
    EXPECT_TRUE (compare.candidates[0].nothingInCommon);
    EXPECT_EQ (compare.candidates[1].verdict, CubaseVerdict::same);
}

namespace
{

// Leaves the three difference flags at their defaults; a test that needs one sets it afterwards.
CubaseCandidate candidate (const char* name, CubaseVerdict verdict, juce::Time modified)
{
    CubaseCandidate c;
    c.file = projectFile (name);
    c.verdict = verdict;
    c.modified = modified;
    return c;
}

// The certainty is worked out from the file and the kind of pick instead of being given, so it
// can't disagree with them. A default since stands for no known pick time.
CurrentProject inUse (const char* name, ProjectPick pick = ProjectPick::chain, juce::Time since = {})
{
    return {{projectFile (name), projectCertainty (projectFile (name), pick), since}, pick};
}

const CubaseInsertList twoInserts{insert ("EQ A"), insert ("Comp B")};

} // namespace

// Puts the file in use alone among the candidates and pins its inUseFit: 0 no project in use, 1
// being saved, 2 same, 3 more in Cubase, 4 unreadable, no track or nothing in common, 5 any other
// difference.
TEST (CubaseMatching, StatusOfTheProjectInUse)
{
    struct Case
    {
        const char* what;
        CubaseCandidate current;
        int status;
        bool beingSaved;
        bool showsNone;
    };

    using V = CubaseVerdict;
    auto differs = [] (bool switches, bool more, bool none)
    {
        auto c = candidate ("cur.cpr", V::differs, secondsAgo (100));
        c.sameButSwitches = switches;
        c.moreInCubase = more;
        c.nothingInCommon = none;
        return c;
    };

    // An unreadable file changed 4 s ago is taken to be in the middle of a save; at 15 s, or with
    // no time known, it no longer is. A difference in switches alone still gives 2, the same as
    // full agreement.
    const Case cases[] = {
        {"unreadable, changed 4 s ago", candidate ("cur.cpr", V::unreadable, secondsAgo (4)), 1, true, false},
        {"unreadable, changed 15 s ago", candidate ("cur.cpr", V::unreadable, secondsAgo (15)), 4, false, false},
        {"unreadable, no time", candidate ("cur.cpr", V::unreadable, {}), 4, false, false},
        {"no track", candidate ("cur.cpr", V::noTrack, secondsAgo (100)), 4, false, true},
        {"same", candidate ("cur.cpr", V::same, secondsAgo (100)), 2, false, false},
        {"same but switches", differs (true, false, false), 2, false, false},
        {"more in Cubase", differs (false, true, false), 3, false, false},
        {"nothing in common", differs (false, false, true), 4, false, true},
        {"differs otherwise", differs (false, false, false), 5, false, false},
    };

    for (const auto& c : cases)
    {
        CubaseChainCompare compare;
        compare.candidates = {c.current};
        const auto facts = cubaseProjectFacts (compare, twoInserts, inUse ("cur.cpr"), true, {}, {}, now, {}, false);
        EXPECT_EQ (facts.inUseFit, c.status) << c.what;
        EXPECT_EQ (facts.inUseBeingSaved, c.beingSaved) << c.what;
        EXPECT_EQ (facts.dawShowsNoneOfIt, c.showsNone) << c.what;
        EXPECT_TRUE (facts.stripsFromThisDaw && facts.savedInRunHolds) << c.what;
    }

    // A project in use that isn't among the candidates gets 4, like an unreadable one. Having no
    // project in use is a separate case and gets 0.
    CubaseChainCompare none;
    EXPECT_EQ (cubaseProjectFacts (none, twoInserts, inUse ("cur.cpr"), true, {}, {}, now, {}, false).inUseFit, 4);
    EXPECT_EQ (cubaseProjectFacts (none, twoInserts, {}, true, {}, {}, now, {}, false).inUseFit, 0);
}

// The ages decide this test: the run started 3600 s ago and cur.cpr was picked 1800 s ago, so a
// later save must be younger than 1800 s.
TEST (CubaseMatching, FactsOfTheOtherCandidates)
{
    const auto start = secondsAgo (3600);
    const auto picked = secondsAgo (1800);

    CubaseChainCompare compare;
    compare.candidates = {
        candidate ("cur.cpr", CubaseVerdict::same, secondsAgo (1200)),
        candidate ("old.cpr", CubaseVerdict::same, secondsAgo (7200)),        // before the start
        candidate ("beforePick.cpr", CubaseVerdict::same, secondsAgo (2000)), // before the pick
        candidate ("later.cpr", CubaseVerdict::differs, secondsAgo (600)),    // usable by more plug-ins
        candidate ("latest.cpr", CubaseVerdict::differs, secondsAgo (300)),   // not usable
        candidate ("Auto Save/a.cpr", CubaseVerdict::same, secondsAgo (60)),  // strict leaves it out
    };
    // This flag makes later.cpr usable although it differs. latest.cpr is newer but has no flag
    // set, so it must not be chosen.
    compare.candidates[3].moreInCubase = true;
    compare.candidates[5].file = juce::File ("/projects/Auto Save/a.cpr");
    // Kept in step by hand with the "same" verdicts above; the facts take their matches from these
    // indexes.
    compare.sameAt = {0, 1, 2, 5};

    const auto current = inUse ("cur.cpr", ProjectPick::chain, picked);
    auto facts = cubaseProjectFacts (compare, twoInserts, current, true, projectFile ("cur.cpr"), start, now,
                                     projectFile ("old.cpr"), false);

    EXPECT_TRUE (facts.inUseSeenMatching);
    EXPECT_TRUE (facts.inUseSavedInRun);
    EXPECT_TRUE (facts.matchTellsMuch);
    // The file in use, index 0, is left out and the rest keep the order of sameAt. Age plays no
    // part here: old.cpr is listed though it was saved before the start.
    EXPECT_EQ (facts.matching, (juce::Array<juce::File>{projectFile ("old.cpr"), projectFile ("beforePick.cpr"),
                                                        compare.candidates[5].file}));
    // Of the matches only Auto Save/a.cpr, at 60 s, changed after the pick; old.cpr at 7200 s and
    // beforePick.cpr at 2000 s are too old.
    EXPECT_EQ (facts.laterSave, compare.candidates[5].file);
    EXPECT_FALSE (facts.laterSaveInexact);
    EXPECT_EQ (facts.recentFirst, projectFile ("old.cpr"));

    // With strict on, the auto save no longer counts, so the later save falls to later.cpr at 600
    // s, and it is marked inexact as Cubase has more than the file. Other arguments change as
    // well, so the differences from the first call don't all come from strict.
    facts = cubaseProjectFacts (compare, twoInserts, current, false, {}, start, now, projectFile ("latest.cpr"), true);
    EXPECT_EQ (facts.laterSave, projectFile ("later.cpr"));
    EXPECT_TRUE (facts.laterSaveInexact);
    EXPECT_TRUE (facts.matching.isEmpty());
    EXPECT_EQ (facts.recentFirst, juce::File()); // not usable
    EXPECT_TRUE (facts.strict);

    // The file in use in an auto-save folder is no save of this run when the pick is strict.
    compare.candidates[0].file = juce::File ("/projects/Backup/cur.cpr");
    const CurrentProject backup{{compare.candidates[0].file, 2, picked}, ProjectPick::chain};
    // This call and the next differ in the strict flag alone.
    EXPECT_FALSE (cubaseProjectFacts (compare, twoInserts, backup, true, {}, start, now, {}, true).inUseSavedInRun);
    EXPECT_TRUE (cubaseProjectFacts (compare, twoInserts, backup, true, {}, start, now, {}, false).inUseSavedInRun);
}

// With no inserts reported, agreement proves little: b.cpr has the verdict "same" and is offered
// as the recent file, yet it must appear neither in matching nor in recentFirst. The missing track
// doesn't set dawShowsNoneOfIt either, unlike in the status table, where two inserts were
// reported.
TEST (CubaseMatching, NoInsertsReportedTellsLittle)
{
    CubaseChainCompare compare;
    compare.candidates = {candidate ("cur.cpr", CubaseVerdict::noTrack, secondsAgo (10)),
                          candidate ("b.cpr", CubaseVerdict::same, secondsAgo (10))};
    compare.sameAt = {1};

    const auto facts = cubaseProjectFacts (compare, {}, inUse ("cur.cpr"), true, {}, secondsAgo (100), now,
                                           projectFile ("b.cpr"), false);
    EXPECT_FALSE (facts.matchTellsMuch);
    EXPECT_TRUE (facts.matching.isEmpty());
    EXPECT_EQ (facts.recentFirst, juce::File());
    EXPECT_FALSE (facts.dawShowsNoneOfIt);
}

// The one-step call must give what the two steps give for the same arguments. Which file wins
// isn't checked here.
TEST (CubaseMatching, ChoosesFromTheFacts)
{
    CubaseChainCompare compare;
    compare.candidates = {candidate ("a.cpr", CubaseVerdict::same, secondsAgo (10))};
    compare.sameAt = {0};

    const auto direct =
        chooseProjectFile (cubaseProjectFacts (compare, twoInserts, {}, true, {}, secondsAgo (100), now, {}, false));
    const auto chosen = chooseCubaseProject (compare, twoInserts, {}, true, {}, secondsAgo (100), now, {}, false);
    EXPECT_EQ (chosen.verdict, direct.verdict);
    EXPECT_EQ (chosen.rule, direct.rule);
    EXPECT_EQ (chosen.file, direct.file);
    EXPECT_EQ (chosen.reason, direct.reason);
}

TEST (CubaseMatching, WhenAndWhatToCompare)
{
    // A comparison is due when the first flag is set, the second isn't, and the current inserts
    // are neither empty nor equal to the last ones compared. An empty list isn't due even though
    // it differs from "x".
    EXPECT_TRUE (cubaseCompareDue (true, false, "EQ A|Comp B", ""));
    EXPECT_FALSE (cubaseCompareDue (false, false, "EQ A", ""));
    EXPECT_FALSE (cubaseCompareDue (true, true, "EQ A", ""));
    EXPECT_FALSE (cubaseCompareDue (true, false, "", "x"));
    EXPECT_FALSE (cubaseCompareDue (true, false, "EQ A", "EQ A"));
    // The limit itself counts: 4000 is overdue, 3999 is not, and without the flag no wait is long
    // enough.
    EXPECT_TRUE (cubaseCompareOverdue (true, 4000));
    EXPECT_FALSE (cubaseCompareOverdue (true, 3999));
    EXPECT_FALSE (cubaseCompareOverdue (false, 9000));

    EXPECT_TRUE (isComparedProjectFile (true, "k", projectFile ("a.cpr"), projectFile ("a.cpr")));
    EXPECT_FALSE (isComparedProjectFile (true, "", projectFile ("a.cpr"), projectFile ("a.cpr")));
    // Two empty files are equal to each other, so equality alone would wrongly say yes here.
    EXPECT_FALSE (isComparedProjectFile (true, "k", {}, {}));
    EXPECT_FALSE (isComparedProjectFile (false, "k", projectFile ("a.cpr"), projectFile ("a.cpr")));

    using F = ReportedTrackFlags;
    struct Case
    {
        std::vector<F> tracks;
        int expected;
    };
    // The first flag must be set and the second clear, or the track can't be picked; -1 means none
    // is left. Among the rest, the third and fourth flags raise the rank, so index 2 wins in the
    // fourth case. In the last case index 0 has both of those but lacks the first flag, so the
    // plainer track 1 is taken.
    const Case cases[] = {
        {{}, -1},
        {{{false, false, true, true}}, -1},
        {{{true, true, true, true}}, -1},
        {{{true, false, false, false}, {true, false, true, false}, {true, false, true, true}}, 2},
        {{{true, false, false, false}, {true, false, true, false}}, 1},
        {{{false, false, true, true}, {true, false, false, false}}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (pickTrackToCompare (c.tracks), c.expected);
}

// The follower's own reader: a saved project's inserts by name and switch, and no states,
// since its reads stay in a cache for the whole run.
TEST (CubaseMatching, TheFollowersReaderListsInsertsWithoutStates)
{
    using namespace quorlin::tolven::test;
    // The state must not be empty, or the zero sizes checked below would prove nothing. 15 is the
    // length of the text without its closing zero.
    const juce::MemoryBlock state ("saved processor", 15);
    const auto pluginSlot = [&] (const char* name, const char* classText, int active)
    {
        return CubaseValues().list ("Plugin", CubaseValues()
                                                  .text ("Plugin Name", name)
                                                  .integer ("Active", active)
                                                  .list ("Plugin UID", CubaseValues().text ("GUID", classText))
                                                  .blob ("audioComponent", state)
                                                  .blob ("editController", state));
    };
    const auto vox = CubaseValues()
                         .integer ("Type", 1)
                         .list ("Name", CubaseValues().text ("String", "Vox"))
                         .list ("InsertFolder", CubaseValues().lists (
                                                    "Slot", {pluginSlot ("EQ A", "0123456789ABCDEF0123456789ABCDEF", 1),
                                                             pluginSlot ("Comp B", "FEDCBA9876543210FEDCBA9876543210", 0)}));

    // Deletes its file when it goes out of scope, so it has to live until the second read at the
    // end of the test.
    const juce::TemporaryFile saved (".cpr");
    // The project is built twice, once for its bytes and once for its size, so equal input has to
    // give equal output.
    ASSERT_TRUE (saved.getFile().replaceWithData (cubaseProjectOf ({vox}).getData(), cubaseProjectOf ({vox}).getSize()));

    const auto read = readCubaseProject (saved.getFile());
    ASSERT_TRUE (read.ok) << read.error;
    ASSERT_EQ (read.project.tracks.size(), 1u);
    const auto& devices = read.project.tracks[0].devices;
    ASSERT_EQ (devices.size(), 2u);

    for (const auto& device : devices)
    {
        EXPECT_FALSE (device.hasStates) << device.name;
        EXPECT_EQ (device.processorState.getSize(), 0u) << device.name;
        EXPECT_EQ (device.controllerState.getSize(), 0u) << device.name;
    }

    // No reader is passed, so the default one reads the file from disk. "Same" also shows that
    // Active 0 is understood as switched off.
    const auto compare = compareCubaseCandidates ("Vox", {insert ("EQ A", "", true), insert ("Comp B", "", false)},
                                                  {saved.getFile()});
    ASSERT_EQ (compare.candidates.size(), 1u);
    EXPECT_EQ (compare.candidates[0].verdict, CubaseVerdict::same) << compare.candidates[0].note;
}
