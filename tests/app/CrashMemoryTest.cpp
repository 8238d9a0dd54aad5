/*
 * Drives the crash memory inside the test process, with no real crash. One half begins, moves and
 * ends load steps and compares three views of them: the list in memory, the JSON loading file and
 * the prepared text for the crash file. The other half writes by hand the files a dead run would
 * leave and checks what the reader for the next start makes of them. The memory belongs to the
 * process and not to a fixture, so tests share it and the fixture has to reset it around each one.
 * A record is used only if its build matches the one noted in the fixture or, for the loading
 * file, if it names none.
 */
#include "app/base/CrashMemory.h"
#include "app/base/LoadStepWords.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace quorlin::tolven;
namespace cm = quorlin::tolven::crashmemory;
using cm::Step;

namespace
{
/** A crash memory pointed at a fresh data folder, left with no step and no recent plug-in. */
struct CrashMemoryTest : ::testing::Test
{
    // Stands before folder because members are initialised in the order of declaration and
    // folder's initialiser calls into it.
    test::TemporaryHome home;
    juce::File folder = home.dataFolder();

    void SetUp() override
    {
        // Drops steps and recent plug-ins that an earlier test in this process may have left; the
        // counts and positions checked below rely on an empty start.
        cm::markCleanExit();
        // Becomes the first half of buildText(), which the hand-written records must carry to pass
        // as this build's.
        cm::noteBuild ("1.1.0");
        cm::installCrashHandler (folder, false);
    }

    void TearDown() override
    {
        cm::markCleanExit();
        // Takes the folder away from the memory while home still exists: googletest runs TearDown
        // before it destroys the fixture's members.
        cm::installCrashHandler ({}, false);
    }

    juce::File loadingFile() const { return folder.getChildFile (cm::loadingFileName); }

    // Reads the file anew on each call. A file that is gone parses to a void var, whose members
    // read as empty strings, so a comparison fails instead of the test crashing.
    juce::var loadingRecord() const { return juce::JSON::parse (loadingFile().loadFileAsString()); }

    // Keeps the order of the list, oldest first, so tests can check positions as well as
    // membership.
    juce::StringArray recentKeys() const
    {
        juce::StringArray keys;
        for (auto& e : cm::recentPlugins())
            keys.add (e.classKey);
        return keys;
    }
};
} // namespace

TEST_F (CrashMemoryTest, EmptyKeyAndIdZeroNoteNothing)
{
    // Id 0 means that no step was noted. A caller can hand it on to setStep and endStep without
    // checking, as the next two lines do.
    EXPECT_EQ (cm::beginStep ({}, "Nameless", Step::create), 0);
    cm::setStep (0, Step::settings);
    cm::endStep (0);

    EXPECT_TRUE (cm::currentSteps().empty());
    EXPECT_TRUE (cm::recentPlugins().empty());
    EXPECT_FALSE (loadingFile().exists());
    EXPECT_EQ (cm::preparedStepsText(), "");
}

TEST_F (CrashMemoryTest, LoadingRecordNamesTheOldestStepAndListsAll)
{
    // An empty name is replaced by "A plug-in", checked below in both the record and the text. The
    // second step has the same key but gets its own id: steps are told apart by id, not by key.
    const auto first = cm::beginStep ("vst3:AAA", {}, Step::create);
    const auto second = cm::beginStep ("vst3:AAA", "Same Again", Step::settings);
    // The tab and the line break show how the two forms differ: JSON escapes them and gives them
    // back unchanged, while the crash text turns them into spaces.
    const auto third = cm::beginStep ("clap:b\tc", "Line\nBreak", Step::editor);

    EXPECT_NE (first, 0);
    EXPECT_NE (first, second);
    EXPECT_NE (second, third);

    // One line of JSON, in the members' order.
    const auto text = loadingFile().loadFileAsString();
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const auto parsed = loadingRecord();
    auto* record = parsed.getDynamicObject();
    ASSERT_NE (record, nullptr);
    const auto& members = record->getProperties();
    ASSERT_EQ (members.size(), 5);
    const char* order[] = {"class", "name", "step", "steps", "build"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (members.getName (i).toString(), order[i]);

    // The top-level members repeat the oldest running step, so they say "create" although two
    // later steps have begun.
    EXPECT_EQ (members["class"].toString(), "vst3:AAA");
    EXPECT_EQ (members["name"].toString(), "A plug-in");
    EXPECT_EQ (members["step"].toString(), "create");
    EXPECT_EQ (members["build"].toString(), cm::buildText());
    EXPECT_TRUE (cm::sameBuild (members["build"].toString()));

    auto* steps = members["steps"].getArray();
    ASSERT_NE (steps, nullptr);
    ASSERT_EQ (steps->size(), 3);
    EXPECT_EQ ((*steps)[1]["name"].toString(), "Same Again");
    EXPECT_EQ ((*steps)[1]["step"].toString(), "settings");
    EXPECT_EQ ((*steps)[2]["class"].toString(), "clap:b\tc");
    EXPECT_EQ ((*steps)[2]["step"].toString(), "editor");
    // Wall-clock milliseconds. Ten seconds of tolerance allow for a slow machine, yet a zero or a
    // count of seconds would still fail.
    EXPECT_NEAR ((double)(juce::int64) (*steps)[2]["since"], (double)juce::Time::currentTimeMillis(), 10000.0);

    // The crash text's lines keep tabs as field separators only.
    juce::StringArray lines;
    lines.addLines (cm::preparedStepsText());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 3);
    EXPECT_TRUE (lines[0].startsWith ("in vst3:AAA\tA plug-in\tcreate\t"));
    EXPECT_TRUE (lines[2].startsWith ("in clap:b c\tLine Break\teditor\t"));

    // Steps may end in any order. With the first two gone, the oldest one left is the editor step,
    // and the top level of the record has to move on to it.
    cm::endStep (second);
    cm::endStep (first);
    EXPECT_EQ (loadingRecord()["class"].toString(), "clap:b\tc");
    cm::endStep (third);

    EXPECT_FALSE (loadingFile().exists());
    EXPECT_TRUE (cm::currentSteps().empty());
    // The create and settings steps that ended put their plug-in on the recent list; the editor
    // did not.
    EXPECT_EQ (recentKeys(), juce::StringArray ({"vst3:AAA"}));
    // With no step running, the text starts directly with the recent lines, whose first field is
    // the word and the key.
    EXPECT_EQ (cm::preparedStepsText().upToFirstOccurrenceOf ("\t", false, false), "recent vst3:AAA");
}

TEST_F (CrashMemoryTest, WhichStepsPutThePlugInOnTheRecentList)
{
    struct Case
    {
        Step step;
        bool recentAtBegin, recentAtEnd;
    };

    // The first blocks are the exception: they put the plug-in on the list as soon as the step
    // begins, the other listed ones only when it ends. Editor and close steps do neither.
    const Case cases[] = {
        {Step::create, false, true},     {Step::settings, false, true}, {Step::prepare, false, true},
        {Step::firstBlocks, true, true}, {Step::editor, false, false},  {Step::close, false, false},
    };

    for (auto& c : cases)
    {
        // Clears "key" from the list. Otherwise the entry left by create would still be there when
        // settings begins, and its recentAtBegin would wrongly be true.
        cm::markCleanExit();
        const auto id = cm::beginStep ("key", "Name", c.step);
        EXPECT_EQ (recentKeys().contains ("key"), c.recentAtBegin) << cm::stepWord (c.step);
        cm::endStep (id);
        EXPECT_EQ (recentKeys().contains ("key"), c.recentAtEnd) << cm::stepWord (c.step);
    }
}

TEST_F (CrashMemoryTest, RecentListKeepsSixteenUniqueKeysOldestFirst)
{
    // Seventeen keys, k0 to k16, are one more than the list holds, so k0 drops out and k1 comes
    // first.
    for (int i = 0; i < 17; ++i)
        cm::endStep (cm::beginStep ("k" + juce::String (i), "P", Step::create));

    auto keys = recentKeys();
    ASSERT_EQ (keys.size(), 16);
    EXPECT_EQ (keys[0], "k1");
    EXPECT_EQ (keys[15], "k16");

    // The same key again moves to the end instead of standing twice.
    cm::endStep (cm::beginStep ("k5", "P again", Step::prepare));
    keys = recentKeys();
    ASSERT_EQ (keys.size(), 16);
    // k5 stood at index 4 and is now last, with the list still at sixteen. The newer name replaces
    // the old one too.
    EXPECT_EQ (keys.indexOf ("k5"), 15);
    EXPECT_EQ (cm::recentPlugins().back().name, "P again");
}

TEST_F (CrashMemoryTest, SetStepMovesTheEntryAndRewritesTheRecord)
{
    const auto id = cm::beginStep ("key", "Name", Step::create);
    cm::setStep (id, Step::settings);
    EXPECT_EQ (loadingRecord()["step"].toString(), "settings");
    EXPECT_EQ (cm::currentSteps().front().step, Step::settings);

    // The same step again changes nothing, so nothing is written.
    loadingFile().deleteFile();
    cm::setStep (id, Step::settings);
    EXPECT_FALSE (loadingFile().exists());

    // An id that was never handed out changes nothing either.
    cm::setStep (id + 1000, Step::prepare);
    cm::endStep (id + 1000);
    EXPECT_EQ (cm::currentSteps().size(), 1u);

    cm::endStep (id);
    EXPECT_TRUE (cm::currentSteps().empty());
}

TEST_F (CrashMemoryTest, EndStepOnExitEndsTheStepOnEveryPath)
{
    try
    {
        // The guard is destroyed while the exception unwinds the block, so the step has already
        // ended when the checks after the handler run.
        const auto guard = cm::endStepOnExit (cm::beginStep ("throws", "Thrower", Step::settings));
        ASSERT_EQ (cm::currentSteps().size(), 1u);
        throw std::runtime_error ("the plug-in threw");
    }
    catch (const std::runtime_error&)
    {
    }

    EXPECT_TRUE (cm::currentSteps().empty());
    EXPECT_FALSE (loadingFile().exists());

    {
        auto guard = cm::endStepOnExit (cm::beginStep ("moved", "Mover", Step::create));
        // Both guards are alive at the check that follows, which shows that the move itself
        // doesn't end the step. It ends when the block closes.
        auto moved = std::move (guard);
        EXPECT_EQ (cm::currentSteps().size(), 1u);
    }

    EXPECT_TRUE (cm::currentSteps().empty());
}

TEST_F (CrashMemoryTest, StepsTextKeepsOnlyWholeLinesThatFit)
{
    // Each line takes about 1530 bytes: the name, the key, the step word and a 13-digit time. Two
    // lines make about 3060 and fit in 4095; a third would need about 4590 and has to be left out
    // whole.
    const auto longName = juce::String::repeatedString ("n", 1500);
    std::vector<juce::int32> ids;

    for (int i = 0; i < 4; ++i)
        ids.push_back (cm::beginStep ("key" + juce::String (i), longName, Step::create));

    const auto text = cm::preparedStepsText();
    EXPECT_LE (text.getNumBytesAsUTF8(), 4095u);
    EXPECT_TRUE (text.endsWithChar ('\n'));

    juce::StringArray lines;
    lines.addLines (text);
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), 2);

    // A line cut inside the name would have no "create" field before its last tab and would fail
    // here. A cut in the last field would lose the line end checked above.
    for (auto& line : lines)
        EXPECT_TRUE (line.endsWith ("\tcreate\t" + line.fromLastOccurrenceOf ("\t", false, false)));

    for (auto id : ids)
        cm::endStep (id);
}

TEST_F (CrashMemoryTest, WithoutDataFolderNoFileIsWritten)
{
    // Without a folder the step is still counted in memory and gets a real id; only the writing
    // stops.
    cm::installCrashHandler ({}, false);
    const auto id = cm::beginStep ("key", "Name", Step::create);
    EXPECT_NE (id, 0);
    EXPECT_FALSE (loadingFile().exists());

    // Pointed at the folder again, the step that runs is written at once.
    cm::installCrashHandler (folder, false);
    EXPECT_EQ (loadingRecord()["class"].toString(), "key");
    cm::endStep (id);
    EXPECT_FALSE (loadingFile().exists());
}

TEST_F (CrashMemoryTest, SameBuildNeedsVersionAndPlace)
{
    const auto current = cm::buildText();
    ASSERT_TRUE (current.startsWith ("1.1.0\t"));
    const auto path = current.fromFirstOccurrenceOf ("\t", false, false);
    EXPECT_EQ (path, juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());

    EXPECT_TRUE (cm::sameBuild (current));
    EXPECT_FALSE (cm::sameBuild ({}));
    // Each of the next lines breaks one part: no path, another version, another path, and a path
    // with one letter more. The whole text has to match, not just its beginning.
    EXPECT_FALSE (cm::sameBuild ("1.1.0"));
    EXPECT_FALSE (cm::sameBuild ("1.2.0\t" + path));
    EXPECT_FALSE (cm::sameBuild ("1.1.0\t/elsewhere/HALVERIN"));
    EXPECT_FALSE (cm::sameBuild (current + "x"));

    // Tabs and line ends in the noted build become spaces, so the text keeps one separator.
    cm::noteBuild ("1.1.0\tbeta\n2");
    EXPECT_EQ (cm::buildText(), "1.1.0 beta 2\t" + path);
    cm::noteBuild ("1.1.0");
}

namespace
{
/** Seeds what a last run would leave, in this test program's own build. */
struct LastRunTest : CrashMemoryTest
{
    juce::File crashFile() const { return folder.getChildFile (cm::crashFileName); }

    // A failed ASSERT returns only from this helper, and the test that called it goes on. The same
    // holds for writeCrash.
    void writeLoading (const juce::String& json) { ASSERT_TRUE (loadingFile().replaceWithText (json)); }

    // A modified time of 0 leaves the file with the time of writing. Tests that check the crash
    // time pass their own, because the reader takes it from the file and not from the text.
    void writeCrash (const juce::StringArray& lines, juce::int64 modified = 0)
    {
        ASSERT_TRUE (crashFile().replaceWithText (lines.joinIntoString ("\n") + "\n"));

        if (modified != 0)
            crashFile().setLastModificationTime (juce::Time (modified));
    }

    juce::String thisBuild() const { return cm::buildText(); }
    // JSON::toString adds the quotes and escapes the tab between version and path, so the member
    // can be pasted into a hand-written record.
    juce::String buildMember() const { return "\"build\":" + juce::JSON::toString (thisBuild()); }
};
} // namespace

TEST_F (LastRunTest, ReadsTheLoadingRecordAndTheCrashTextThenRemovesThem)
{
    writeLoading (R"({"class":"K1","name":"One","step":"create","steps":[)"
                  R"({"class":"K1","name":"One","step":"create","since":100},)"
                  R"({"class":"K2","name":"Two","step":"editor","since":200},)"
                  R"({"name":"no class, skipped","step":"close"}],)" +
                  buildMember() + "}");

    // Milliseconds, but a whole number of seconds, so the value survives a file system that keeps
    // no finer times.
    const juce::int64 crashTime = 1700000000000;
    // Some lines are short on purpose. K3 has no name and no time and is still taken, with since
    // 0; "in short" has too few fields and the recent line without a key blames nobody, so both
    // are skipped.
    writeCrash ({"HALVERIN crash", "code C0000005", "address 7FF612340000", "build " + thisBuild(),
                 "in K2\tTwo again\tsettings\t555", "in K3\t\tfirstBlocks", "in short\tfields",
                 "recent R1\tRecent One\t777", "recent \tno key\t1", "recent R2\tRecent Two\t888", "stack S\tStacked"},
                crashTime);

    const auto run = cm::readLastRun (folder);
    EXPECT_TRUE (run.loadingFound);
    EXPECT_TRUE (run.crashFound);
    EXPECT_FALSE (run.otherBuild);
    EXPECT_EQ (run.code, "C0000005");
    EXPECT_EQ (run.crashTime, crashTime);

    // The crash text's step for K2 replaces the record's; K3 comes from the crash text only.
    ASSERT_EQ (run.steps.size(), 3u);
    EXPECT_EQ (run.steps[0].classKey, "K1");
    EXPECT_EQ (run.steps[0].since, 100);
    // K2 keeps its place in the list although its name, step and time now come from the crash
    // text.
    EXPECT_EQ (run.steps[1].classKey, "K2");
    EXPECT_EQ (run.steps[1].name, "Two again");
    EXPECT_EQ (run.steps[1].step, Step::settings);
    EXPECT_EQ (run.steps[1].since, 555);
    EXPECT_EQ (run.steps[2].classKey, "K3");
    EXPECT_EQ (run.steps[2].step, Step::firstBlocks);
    EXPECT_EQ (run.steps[2].since, 0);

    ASSERT_EQ (run.recent.size(), 2u);
    EXPECT_EQ (run.recent[0].classKey, "R1");
    EXPECT_EQ (run.recent[0].time, 777);
    EXPECT_EQ (run.recent[1].name, "Recent Two");
    EXPECT_EQ (run.stackClass, "S");
    EXPECT_EQ (run.stackName, "Stacked");

    // Removing both files keeps the next start from reading the same crash again.
    EXPECT_FALSE (loadingFile().exists());
    EXPECT_FALSE (crashFile().exists());
}

TEST_F (LastRunTest, TheTopLevelStandsInForMissingSteps)
{
    struct Case
    {
        const char* record;
        const char* classKey;
        Step step;
    };

    // A record without "build" counts as this build's.
    const Case cases[] = {
        {R"({"class":"K","name":"N","step":"prepare"})", "K", Step::prepare},
        {R"({"class":"K","name":"N","step":"close","steps":[]})", "K", Step::close},
        {R"({"class":"K","name":"N"})", "K", Step::create},
        {R"({"class":"K","name":"N","step":"nonsense"})", "K", Step::create},
        {R"({"name":"N","step":"prepare"})", nullptr, Step::create},
    };

    for (auto& c : cases)
    {
        writeLoading (c.record);
        const auto run = cm::readLastRun (folder);
        // Found tells that a record was there, not that it was usable: it holds even for the case
        // without a class.
        EXPECT_TRUE (run.loadingFound) << c.record;
        EXPECT_FALSE (run.otherBuild) << c.record;

        if (c.classKey == nullptr)
        {
            EXPECT_TRUE (run.steps.empty()) << c.record;
            continue;
        }

        ASSERT_EQ (run.steps.size(), 1u) << c.record;
        EXPECT_EQ (run.steps[0].classKey, c.classKey);
        EXPECT_EQ (run.steps[0].name, "N");
        EXPECT_EQ (run.steps[0].step, c.step) << c.record;
    }
}

TEST_F (LastRunTest, RecordsOfAnotherBuildAreReportedAndNotUsed)
{
    writeLoading (R"({"class":"K","name":"N","step":"create","build":"1.0.9\t/old/HALVERIN"})");
    writeCrash ({"HALVERIN crash", "code C000001D", "address 1", "in K\tN\tcreate\t5", "stack S\tStacked"},
                1600000000000);

    const auto run = cm::readLastRun (folder);
    EXPECT_FALSE (run.loadingFound);
    EXPECT_FALSE (run.crashFound);
    EXPECT_TRUE (run.otherBuild);
    // The crash text names no build: it counts as another one, and the record's text stays.
    EXPECT_EQ (run.otherBuildText, "1.0.9\t/old/HALVERIN");
    // The code and time of the other build's crash are kept in members of their own, so they can
    // be reported while code, steps and stackClass stay empty.
    EXPECT_EQ (run.otherCode, "C000001D");
    EXPECT_EQ (run.otherCrashTime, 1600000000000);
    EXPECT_TRUE (run.steps.empty());
    EXPECT_TRUE (run.stackClass.isEmpty());
    EXPECT_EQ (run.code, "");
    EXPECT_FALSE (loadingFile().exists());
    EXPECT_FALSE (crashFile().exists());
}

TEST_F (LastRunTest, UnreadableFilesReadAsEmptyAndAreStillRemoved)
{
    struct Case
    {
        juce::String loading, crash;
    };

    // The padding is plain white space, which JSON allows, and the crash text names this very
    // build. Both would be read if they were shorter, so it is their length that makes them read
    // as empty.
    const auto huge = juce::String::repeatedString (" ", 65536);
    const Case cases[] = {
        {"{\"class\":\"K\"" + huge + "}", "HALVERIN crash\ncode abort\nbuild " + thisBuild() + "\n" + huge},
        {"not json", ""},
    };

    for (auto& c : cases)
    {
        writeLoading (c.loading);
        crashFile().replaceWithText (c.crash);
        const auto run = cm::readLastRun (folder);
        // A loading record that can't be read names no other build, so it still counts as found.
        // The crash text is treated the opposite way, as the check of otherBuild shows.
        EXPECT_TRUE (run.loadingFound);
        EXPECT_TRUE (run.steps.empty());
        EXPECT_FALSE (run.crashFound);
        EXPECT_TRUE (run.otherBuild); // a crash text whose build can't be read is no text of ours
        EXPECT_FALSE (loadingFile().exists());
        EXPECT_FALSE (crashFile().exists());
    }
}

TEST_F (LastRunTest, RecordsWithBytesThatArentUtf8ReadAsEmpty)
{
    // Damage inside a name: no JSON reader takes the bytes, so no guessed key is blamed.
    const auto withDamage = [] (const char* before, const char* after)
    {
        juce::MemoryBlock bytes;
        bytes.append (before, std::strlen (before));
        bytes.append ("\xff\xfe", 2);
        bytes.append (after, std::strlen (after));
        return bytes;
    };

    // Without the two bytes this would read as a prepare step of K, so the empty list below is due
    // to the damage alone.
    const auto loading = withDamage (R"({"class":"K)", R"(","name":"N","step":"prepare"})");
    ASSERT_TRUE (loadingFile().replaceWithData (loading.getData(), loading.getSize()));
    const auto run = cm::readLastRun (folder);
    EXPECT_TRUE (run.loadingFound);
    EXPECT_TRUE (run.steps.empty());
    EXPECT_FALSE (loadingFile().exists());

    const auto starts = withDamage (R"({"starts":[{"at":5,"state":"clean)", R"("}]})");
    ASSERT_TRUE (folder.getChildFile (cm::startsFileName).replaceWithData (starts.getData(), starts.getSize()));
    EXPECT_TRUE (cm::readStarts (folder).empty());
}

TEST_F (LastRunTest, AReadThatKeepsTheFilesLeavesThemAsTheyWere)
{
    writeLoading (R"({"class":"K","name":"N","step":"settings"})");
    writeCrash ({"HALVERIN crash", "code abort", "address 0", "build " + thisBuild()});
    const auto loadingBefore = loadingFile().loadFileAsString();
    const auto crashBefore = crashFile().loadFileAsString();

    // Passing false leaves both files in place; the calls without it above remove them.
    const auto run = cm::readLastRun (folder, false);
    EXPECT_TRUE (run.crashFound);
    EXPECT_EQ (run.code, "abort");
    ASSERT_EQ (run.steps.size(), 1u);
    EXPECT_EQ (loadingFile().loadFileAsString(), loadingBefore);
    EXPECT_EQ (crashFile().loadFileAsString(), crashBefore);

    // An empty folder is accepted by both readers and gives an empty result.
    EXPECT_FALSE (cm::readLastRun ({}).loadingFound);
    EXPECT_TRUE (cm::readStarts ({}).empty());
}

TEST (LoadStepWords, EachStepHasItsKeyAndWordsAndOnlyItsOwnKeyParses)
{
    struct Case
    {
        const char* key;
        Step step;
        const char* words;
    };
    const Case cases[] = {
        {"create", Step::create, "loading it"},
        {"settings", Step::settings, "giving it its settings"},
        {"prepare", Step::prepare, "getting it ready to play"},
        {"firstBlocks", Step::firstBlocks, "playing it for the first time"},
        {"editor", Step::editor, "opening its window"},
        {"close", Step::close, "closing it"},
    };

    for (const auto& c : cases)
    {
        // Starts from a step other than the expected one, so a parse that returns true without
        // setting the value is caught: close starts from create, the others from close.
        auto step = Step::close == c.step ? Step::create : Step::close;
        EXPECT_TRUE (parseLoadStep (c.key, step)) << c.key;
        EXPECT_EQ (step, c.step) << c.key;
        EXPECT_EQ (loadStepWords (c.step), c.words) << c.key;
    }

    // Keys must match exactly, including letter case and spaces. On a failed parse the caller's
    // value stays as it was, here editor.
    for (const char* key : {"", "Create", "firstblocks", " close", "open"})
    {
        auto step = Step::editor;
        EXPECT_FALSE (parseLoadStep (key, step)) << key;
        EXPECT_EQ (step, Step::editor) << key;
    }

    // A value outside the enum gets the words of create, the same fallback the reader uses for an
    // unknown step.
    EXPECT_EQ (loadStepWords (static_cast<Step> (17)), "loading it");
}
