/*
 * Tests how the open FL project is found, step by step. Candidates are gathered from stored texts,
 * folders, a link file and searches, then put in order, read up to a limit and compared with the
 * mixer and title that FL reports. The result is an FlPick, whose verdict 1 names one file, 2
 * lists files that can't be told apart, 3 says that none was found and 0 changes nothing.
 * flStrictPick can turn a single pick back into a tie, and flFileForPick decides from the pick and
 * the current file which one to follow. File times matter in many of these tests, so they are set
 * relative to the present.
 */
#include "readers/FlProjectFinder.h"
#include "readers/FlProjectReader.h"
#include "tests/support/FlProjectBuilder.h"
#include "tests/support/TemporaryHome.h"

#include "tests/readers/FlTestHelpers.h"
#include "tests/readers/ReaderTestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quorlin::tolven;

namespace
{
juce::File project (const juce::File& file, juce::int64 modifiedMs = 0)
{
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    const auto bytes = test::fl::Events().insert().project();
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    // Time 0 means that the file keeps the time at which it was just written.
    if (modifiedMs != 0)
    {
        EXPECT_TRUE (file.setLastModificationTime (juce::Time (modifiedMs)));
    }
    return file;
}

std::vector<juce::File> filesOf (const juce::Array<juce::File>& list) { return {list.begin(), list.end()}; }

} // namespace

TEST (FlCandidates, StoredTextsInRankOrder)
{
    test::TemporaryHome home;
    const auto d = home.home().getChildFile ("d");
    const test::DriveD map (d);
    // The backup comes first and stands for its project: the folder "Backup" and the bracketed
    // ending are dropped, which leaves Songs/Song.flp. Recent files follow by number, so File2
    // goes before File10 although text order would swap them. In the file address both %20 and +
    // become spaces. A text that is no project and a relative path give nothing. None of the files
    // is created, so the list comes from the texts alone.
    const std::vector<FlStoredText> stored = {
        {"HKEY_CURRENT_USER\\Software\\Image-Line\\Shared", "ProjectPath", "D:\\Songs\\Other.flp"},
        {"HKEY_CURRENT_USER\\Software\\Image-Line\\FL Studio\\Recent files", "File10", "D:\\Songs\\Ten.flp"},
        {"HKEY_CURRENT_USER\\Software\\Image-Line\\FL Studio\\Recent files", "File2", " \"D:\\Songs\\Two.flp\" "},
        {"HKEY_CURRENT_USER\\Software\\Image-Line\\FL Studio\\Recent files", "File3", "notes.txt"},
        {"HKEY_CURRENT_USER\\Software\\Image-Line\\FL Studio", "History", "file://D:/Songs/My%20Song+1.flp"},
        {"HKEY_CURRENT_USER\\Software\\Image-Line\\FL Studio", "LastSavedBackup",
         "D:\\Songs\\Backup\\Song (overwritten at 10h12).flp"},
        {"HKEY_CURRENT_USER\\Software\\Image-Line\\FL Studio", "Relative", "Songs\\Rel.flp"},
    };

    EXPECT_EQ (filesOf (flProjectCandidates (stored)),
               (std::vector<juce::File> {d.getChildFile ("Songs/Song.flp"), d.getChildFile ("Songs/Two.flp"),
                                         d.getChildFile ("Songs/Ten.flp"), d.getChildFile ("Songs/My Song 1.flp"),
                                         d.getChildFile ("Songs/Other.flp")}));

    // Only a bracketed ending that speaks of a backup is removed, so "(take 2)" stays. When
    // nothing would be left, as with "(backup).flp", the name is kept. The extension is dropped in
    // either case of letters and may be missing.
    const struct
    {
        const char* name;
        const char* base;
    } cases[] = {
        {"Song (overwritten at 10h12).flp", "Song"}, {"Song (autosave).FLP", "Song"}, {"Song (Backup 3)", "Song"},
        {"Song (take 2).flp", "Song (take 2)"},     {"(backup).flp", "(backup)"},    {" Song.flp ", "Song"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (flBackupBaseName (c.name), c.base) << c.name;
}

TEST (FlCandidates, TheListOnATemporaryTree)
{
    test::TemporaryHome home;
    const auto songs = home.home().getChildFile ("Music/Projects");
    const auto base = juce::Time::currentTimeMillis() - 1000000;

    // 20 projects, the higher numbers newer.
    for (int i = 1; i <= 20; ++i)
        project (songs.getChildFile ("Set " + juce::String (i) + "/Song" + juce::String (i) + ".flp"), base + i * 1000);

    const auto link = project (songs.getChildFile ("Backup/Live.flp"), base);
    // The newest backup. It should lift Old/Mix.flp, which has the oldest time here, above the
    // newer songs.
    project (songs.getChildFile ("Backup/Mix (overwritten at 9h00).flp"), base + 50000);
    const auto mix = project (songs.getChildFile ("Old/Mix.flp"), base);
    // This file and the three after it are newer than the rest, so they would be near the top of
    // the list if their folders weren't left out. The check that they are missing can't pass
    // merely because the list was cut short.
    project (songs.getChildFile (".git/Hidden.flp"), base + 90000);
    project (songs.getChildFile ("Backups/Skipped.flp"), base + 90000);
    project (songs.getChildFile ("Plugins.vst3/Inside.flp"), base + 90000);
    project (songs.getChildFile ("a/b/c/Deep.flp"), base + 90000);

    FlProjectFinder::Ask ask;
    ask.projectFolders = {songs};
    ask.linkFile = link;
    ask.titleNames = {"Song3"};
    const auto list = flCandidateList (ask, {});

    // The list stops at 16, although the 20 songs, Live and Mix would make 22.
    ASSERT_EQ (list.size(), 16u);
    EXPECT_EQ (list[0].file, link);
    EXPECT_TRUE (list[0].isLinkFile);
    EXPECT_EQ (list[1].file, songs.getChildFile ("Set 3/Song3.flp"));
    EXPECT_TRUE (list[1].nameFits);
    EXPECT_EQ (list[2].file, mix); // the newest backup's project
    // After the link file, the name from the title and the backup's project, the order is newest
    // first.
    EXPECT_EQ (list[3].file, songs.getChildFile ("Set 20/Song20.flp"));

    for (const auto& c : list)
        for (const auto* skipped : {"Hidden", "Skipped", "Inside", "Deep"})
            EXPECT_NE (c.file.getFileNameWithoutExtension(), skipped);

    // A stop ends a large scan.
    int tests = 0;
    // The stop test answers true from its sixth call on, so the scan must end with only a few of
    // the files found.
    std::vector<FlScannedFile> scanned;
    flFolderScan (songs, 2, false, [&tests] { return ++tests > 5; }, scanned);
    EXPECT_LT (scanned.size(), 5u);
}

TEST (FlCandidates, TheGatheringSources)
{
    test::TemporaryHome home;
    const auto d = home.home().getChildFile ("d");
    const test::DriveD map (d);
    const auto kept = project (d.getChildFile ("Kept/Song.flp"));

    int nameCalls = 0;
    FlProjectFinder::Ask ask;
    ask.titleNames = {"Song"};
    // The text names a folder, in quotes and without a project file. It has to end up among the
    // folders to search and not among the candidates.
    ask.storedTexts = [] { return std::vector<FlStoredText> {{"K", "LastProjectPath", "\"D:\\Kept\""}}; };
    // Stands in for the search by name and counts its calls. The title name "Song" must arrive
    // with its extension added.
    ask.findByName = [&nameCalls, &d] (const juce::StringArray& names, const FlStopTest&)
    {
        ++nameCalls;
        EXPECT_EQ (names, juce::StringArray ("Song.flp"));
        return juce::Array<juce::File> {d.getChildFile ("Found/Song.flp")};
    };

    // flGatherCandidates writes into the Ask it is given, so each case works on its own copy. The
    // copies still share nameCalls, which the function captures by reference, so the count runs on
    // from case to case.
    auto gathered = ask;
    flGatherCandidates (gathered, {});
    EXPECT_EQ (filesOf (gathered.projectFolders), (std::vector<juce::File> {d.getChildFile ("Kept")}));
    EXPECT_EQ (nameCalls, 1);
    EXPECT_EQ (filesOf (gathered.candidates), (std::vector<juce::File> {d.getChildFile ("Found/Song.flp")}));

    // A link file that carries the title's name makes the name search needless.
    auto linked = ask;
    linked.linkFile = kept;
    flGatherCandidates (linked, {});
    // Still 1 from the case before: no second search was made.
    EXPECT_EQ (nameCalls, 1);

    // The time source, only without title names.
    auto timed = ask;
    timed.titleNames.clear();
    timed.openedAt = 1000;
    timed.findChangedSince = [&kept] (juce::int64 since, const FlStopTest&)
    {
        EXPECT_EQ (since, 1000);
        return juce::Array<juce::File> {kept};
    };
    // The files found by time are kept twice: in changedSinceOpen, which marks them as saved since
    // the project opened, and among the candidates.
    flGatherCandidates (timed, {});
    EXPECT_EQ (filesOf (timed.changedSinceOpen), (std::vector<juce::File> {kept}));
    EXPECT_EQ (timed.candidates[0], kept);
}

namespace
{
// Candidates whose reads the test decides: each file's mixer is named by its entry.
struct PickWorld
{
    test::TemporaryHome home;
    // Keyed by file name without extension. A file that has no entry here counts as one that can't
    // be read.
    std::map<juce::String, std::map<int, juce::String>> mixers; // file name to named inserts

    FlCandidate candidate (const juce::String& name, const juce::StringArray& titleNames, bool saved = false,
                           bool isLink = false, juce::int64 modified = 0)
    {
        FlCandidate c;
        c.file = project (home.home().getChildFile (name + ".flp"), modified);
        // Read back from the file, so it is the time the disk kept and not the one asked for.
        // Whether the file counts as saved since opening is given separately and need not agree
        // with it.
        c.modified = c.file.getLastModificationTime().toMilliseconds();
        c.nameFits = flFileNameFits (c.file, titleNames);
        c.savedSinceOpen = saved;
        c.isLinkFile = isLink;
        return c;
    }

    FlCandidateReader reader()
    {
        // The function holds a pointer to this PickWorld, so it must not be used after the world
        // is gone. The files on disk have the same content; the differences between mixers come
        // only from the map.
        return [this] (const juce::File& file)
        {
            ReadResult result;
            const auto found = mixers.find (file.getFileNameWithoutExtension());
            if (found == mixers.end())
                return result;
            result.ok = true;
            for (const auto& [index, name] : found->second)
            {
                TrackChain track;
                track.index = index;
                track.name = name;
                result.project.tracks.push_back (track);
            }
            return result;
        };
    }
};
} // namespace

TEST (FlPick, TheChoiceAsOneTable)
{
    PickWorld world;
    // A, A copy and B share one mixer and only C differs, so a mixer named "Vocals" fits three
    // files and the title or the time of saving has to decide between them.
    world.mixers = {{"A", {{1, "Vocals"}}}, {"A copy", {{1, "Vocals"}}}, {"B", {{1, "Vocals"}}}, {"C", {{1, "Drums"}}}};
    const FlNamedInserts vocals {{1, "Vocals"}};

    const auto withMixer = [] (FlProjectFacts facts)
    {
        facts.insertNames = {{1, "Vocals"}};
        return facts;
    };

    struct Case
    {
        const char* what;
        FlProjectFacts facts;
        std::vector<std::tuple<const char*, bool>> candidates; // name, saved since open
        int verdict;
        juce::String file;
        std::vector<juce::String> tied;
        bool untitled = false;
        bool byTitle = false;
        std::vector<juce::String> sameMixerOtherName = {};
        // -1 means that the number of files read isn't checked.
        int filesRead = -1;
        juce::int64 openedAt = 0;
    };
    // One minute ago, so the files written during the test are newer than this.
    const auto openedAt = juce::Time::currentTimeMillis() - 60000;

    // The reported mixer fits no candidate, as after edits that weren't saved. With changed set to
    // 1, the title's name alone may then decide.
    auto unsaved = test::flFactsOf ("A - FL Studio 2024");
    unsaved.changed = 1;
    unsaved.insertNames = {{1, "Keys"}};

    // With a name in the title, a file must have that name: for "Z", B is only reported as having
    // the same mixer, and the verdict is 3. With no name in the title, a fitting mixer settles it
    // only for a file saved since the project opened; otherwise even a single fit stays in tied
    // with verdict 2. Files that tie keep the order of the candidates, here B before A.
    const Case cases[] = {
        {"no report", FlProjectFacts {}, {{"A", false}}, 0, {}, {}, false, false, {}, 0},
        {"an untitled title", test::flFactsOf ("Untitled - FL Studio 2024"), {{"A", false}}, 3, {}, {}, true, false, {}, 0},
        {"two fit, one has the title's name", withMixer (test::flFactsOf ("A - FL Studio 2024")), {{"A", false}, {"A copy", false}},
         1, "A", {}, false, false, {"A copy"}},
        {"one fits but is named otherwise", withMixer (test::flFactsOf ("Z - FL Studio 2024")), {{"B", false}, {"C", false}}, 3,
         {}, {}, false, false, {"B"}, 2},
        {"unsaved changes and the title's name", unsaved, {{"A", false}, {"C", false}}, 1, "A", {}, false, true},
        {"a mixer fit saved before the project opened", withMixer (test::flFactsOf ("FL Studio 2024")), {{"B", false}, {"C", false}},
         2, {}, {"B"}},
        {"a mixer fit saved since", withMixer (test::flFactsOf ("FL Studio 2024")), {{"B", true}, {"C", false}}, 1, "B", {}, false,
         false, {}, 2, openedAt},
        {"two fit saved since", withMixer (test::flFactsOf ("FL Studio 2024")), {{"B", true}, {"A", true}}, 2, {}, {"B", "A"}},
        {"an unreadable candidate", withMixer (test::flFactsOf ("D - FL Studio 2024")), {{"D", false}}, 3, {}, {}, false, false,
         {}, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto names = flTitleNames (c.facts);
        std::vector<FlCandidate> candidates;
        for (const auto& [name, saved] : c.candidates)
            candidates.push_back (world.candidate (name, names, saved));

        const auto pick = flPickProject (candidates, c.facts, {}, world.reader(), true, c.openedAt);
        EXPECT_EQ (pick.verdict, c.verdict);
        EXPECT_EQ (pick.file.getFileNameWithoutExtension(), c.file);
        std::vector<juce::String> tied, other;
        for (const auto& f : pick.tied)
            tied.push_back (f.getFileNameWithoutExtension());
        for (const auto& f : pick.sameMixerOtherName)
            other.push_back (f.getFileNameWithoutExtension());
        EXPECT_EQ (tied, c.tied);
        EXPECT_EQ (pick.untitled, c.untitled);
        EXPECT_EQ (pick.byTitleWithUnsavedChanges, c.byTitle);
        EXPECT_EQ (other, c.sameMixerOtherName);
        if (c.filesRead >= 0)
        {
            EXPECT_EQ (pick.filesRead, c.filesRead);
        }
    }
}

TEST (FlPick, ReportedSlotsMustMatchTheFile)
{
    ReadResult read;
    read.ok = true;
    TrackChain track;
    track.index = 1;
    ChainDevice delay;
    delay.slot = 0;
    delay.name = "Fruity Delay 3";
    delay.userName = "Echo"; // the slot's name, as FL's reader keeps it
    track.devices.push_back (delay);
    read.project.tracks.push_back (track);

    const auto facts = test::flFactsOf ("A - FL Studio 2024");
    // The result is 0 for a fit and 1 for a mismatch. A slot fits by number and name together, and
    // "Delay" is enough for "Fruity Delay 3". A renamed slot gives its own name first and the
    // plug-in's after it. A track the file lacks does no harm while it reports no slots, but one
    // reported slot makes it a mismatch.
    const struct
    {
        const char* what;
        std::vector<FlTrack> tracks;
        int fit;
    } cases[] = {
        {"the same slot", {{1, "", {{0, "Delay"}}}}, 0},
        {"another slot", {{1, "", {{1, "Fruity Delay 3"}}}}, 1},
        {"another name", {{1, "", {{0, "Reverb"}}}}, 1},
        {"a renamed slot by its plug-in", {{1, "", {{0, "Echo", "Fruity Delay 3"}}}}, 0},
        {"more slots", {{1, "", {{0, "Delay"}, {1, "Reverb"}}}}, 1},
        {"a track the file hasn't, without slots", {{7, "", {}}}, 0},
        {"a track the file hasn't, with slots", {{7, "", {{0, "Delay"}}}}, 1},
    };

    for (const auto& c : cases)
        EXPECT_EQ (flProjectFits (read, facts, c.tracks), c.fit) << c.what;

    // A file that couldn't be read gets 2, which keeps it apart from one that was read and doesn't
    // fit.
    EXPECT_EQ (flProjectFits (ReadResult {}, facts, {}), 2);
}

// The real project against what FL's script tells of it: the plug-ins stand in the slots FL shows.
TEST (FlPick, TheRealProjectFitsWhatFlReports)
{
    const auto read = FlProjectReader::readFile (test::realDawFile ("fl/projects/FL-20.8.4.flp"), {});
    ASSERT_TRUE (read.ok) << read.error;

    auto facts = test::flFactsOf ("FL-20.8.4 - FL Studio 20");
    // The count and the names are taken from the file itself, so they fit in any case and the
    // result depends on the slots below.
    facts.insertCount = (int)read.project.tracks.size();
    for (const auto& track : read.project.tracks)
        facts.insertNames[track.index] = track.name;

    // Only two of the tracks are reported. The others must not count against the file.
    const std::vector<FlTrack> tracks = {
        {18, "Bypassed", {{0, "Fruity NoteBook 2"}}},
        {20, "Effect slots", {{0, "Fruity NoteBook 2"}, {1, "Fruity NoteBook 2"}}},
    };
    EXPECT_EQ (flProjectFits (read, facts, tracks), 0);
}

TEST (FlPick, StrictPicksAndTheFileToFollow)
{
    PickWorld world;
    const auto now = juce::Time::currentTimeMillis();
    const auto old = world.candidate ("Old", {}, false, false, now - 100000).file;

    FlPick single;
    single.verdict = 1;
    single.file = old;
    const auto facts = test::flFactsOf ("New - FL Studio 2024");

    // The file was saved 100 seconds ago and the project opened 1 second ago, so nothing shows
    // that this file is the open one. The strict pick moves it from file to tied. With an opening
    // time 200 seconds back, the same file was saved since and stays picked.
    const auto strict = flStrictPick (single, facts, now - 1000, now, true);
    EXPECT_EQ (strict.verdict, 2);
    EXPECT_EQ (filesOf (strict.tied), (std::vector<juce::File> {old}));
    EXPECT_EQ (strict.file, juce::File());
    EXPECT_EQ (flStrictPick (single, facts, now - 1000, now, false).verdict, 1);
    EXPECT_EQ (flStrictPick (single, facts, now - 200000, now, true).verdict, 1); // saved since it opened
    // A time 60 seconds ahead of now is later than the opening too, but it can't be a real save
    // and so doesn't count as one.
    const auto future = world.candidate ("Future", {}, false, false, now + 60000).file;
    single.file = future;
    EXPECT_EQ (flStrictPick (single, facts, now - 1000, now, true).verdict, 2);

    const auto current = world.candidate ("Current", {}).file;
    auto changed = test::flFactsOf ("Current - FL Studio 2024");
    changed.changed = 1;
    // The current file is kept on verdict 0, in a tie that includes it, and when nothing was found
    // but there are unsaved changes. An untitled project drops it in spite of such changes, and so
    // does a verdict that isn't known. The picks are filled by position: verdict, file, tied,
    // untitled.
    const struct
    {
        const char* what;
        FlPick pick;
        FlProjectFacts facts;
        juce::File file;
    } cases[] = {
        {"keep", FlPick {}, facts, current},
        {"found", FlPick {1, old}, facts, old},
        {"tied with the current file", FlPick {2, {}, {old, current}}, facts, current},
        {"tied without it", FlPick {2, {}, {old}}, facts, {}},
        {"not found, saved", FlPick {3}, test::flFactsOf ("Current - FL Studio 2024"), {}},
        {"not found, unsaved changes", FlPick {3}, changed, current},
        {"not found, untitled", FlPick {3, {}, {}, true}, changed, {}},
        {"another verdict", FlPick {7}, facts, {}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (flFileForPick (c.pick, current, c.facts), c.file) << c.what;
}

TEST (FlPick, LargeCandidatesAreNotReadAndTheRestAre)
{
    PickWorld world;
    const auto large = world.home.home().getChildFile ("Large.flp");
    ASSERT_TRUE (large.create());
    // Sets the length to 300 MB without writing any data, so on most file systems the test takes
    // neither the time nor the disk space of a real file that size.
    ASSERT_EQ (::truncate (large.getFullPathName().toRawUTF8(), 300LL * 1024 * 1024), 0);
    const auto small = project (world.home.home().getChildFile ("Small.flp"));

    EXPECT_FALSE (readFlProjectForLook (large, {}).ok);
    EXPECT_TRUE (readFlProjectForLook (small, {}).ok);
    // The same small file fails once the stop test answers true, so a stopped read looks like a
    // failed one to the caller.
    EXPECT_FALSE (readFlProjectForLook (small, [] { return true; }).ok);

    FlProjectFinder::Ask ask;
    ask.candidates = {large, small};
    ask.facts = test::flFactsOf ("Small - FL Studio 2024");
    ask.titleNames = flTitleNames (ask.facts);
    const auto pick = FlProjectFinder::findNowUnstoppable (ask);
    // The large file counts as read although it was turned down for its size, so it uses up part
    // of the read limit. It must not keep the next candidate from being picked.
    EXPECT_EQ (pick.filesRead, 2);
    EXPECT_EQ (pick.verdict, 1);
    EXPECT_EQ (pick.file, small);
}
