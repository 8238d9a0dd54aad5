/*
 * Seeds a data folder with the crash text, loading record and start states that a dead run leaves
 * behind, then builds a CrashGuard and checks whom it blames. The constructor does the work: it
 * reads the evidence, saves left-out keys with their notices, raises the counts and removes the
 * crash file. A second guard on the same folder therefore plays the next start. The crash memory
 * and JUCE's current logger are shared by the whole process, so the fixture sets them up before
 * each test and resets them afterwards.
 */
#include "app/base/CrashGuard.h"
#include "app/base/LocalTimeText.h"

#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
namespace cm = quorlin::tolven::crashmemory;
using cm::Step;

namespace
{
struct CapturingLogger : juce::Logger
{
    juce::StringArray lines;
    void logMessage (const juce::String& message) override { lines.add (message); }
};

/** A data folder seeded with what a crashed run of this very build leaves behind. */
struct CrashGuardTest : ::testing::Test
{
    test::TemporaryHome home;
    // Initialised from home, so home has to stay declared above it.
    juce::File folder = home.dataFolder();
    CapturingLogger logger;

    // Whole seconds: the crash time is the crash file's time, which keeps no milliseconds.
    const juce::int64 crashTime = 1700000000000;

    void SetUp() override
    {
        // The build noted here is the one crash() writes into its text. Without a match the guard
        // would take the file for another program's and blame nobody.
        folder.createDirectory();
        cm::noteBuild ("1.1.0");
        juce::Logger::setCurrentLogger (&logger);
    }

    void TearDown() override
    {
        // JUCE keeps a plain pointer to the logger and doesn't own it, so it is cleared before the
        // fixture's member is destroyed.
        juce::Logger::setCurrentLogger (nullptr);
        cm::markCleanExit();
        // The empty folder keeps the crash memory from going on with a temporary folder that is
        // about to disappear.
        cm::installCrashHandler ({}, false);
    }

    juce::File file (const char* name) const { return folder.getChildFile (name); }
    juce::File leftOutFile() const { return file (CrashGuard::leftOutFileName); }
    juce::File countsFile() const { return file (CrashGuard::countsFileName); }

    /** The crash text of this build with the given lines after the build line. */
    void crash (const juce::StringArray& lines, const juce::String& code = "C0000005")
    {
        juce::StringArray all{"HALVERIN crash", code.isEmpty() ? juce::String() : "code " + code, "address 1234",
                              "build " + cm::buildText()};
        // Drops the code line when the code is empty. It runs before the test's own lines are
        // added, so those stay exactly as given.
        all.removeEmptyStrings();
        all.addArray (lines);
        const auto crashFile = file (cm::crashFileName);
        ASSERT_TRUE (crashFile.replaceWithText (all.joinIntoString ("\n") + "\n"));
        // The guard takes the time of the crash from the file's modification time. Setting it
        // makes "seconds before the crash" come out the same on each run.
        ASSERT_TRUE (crashFile.setLastModificationTime (juce::Time (crashTime)));
    }

    // Writes the start states, oldest first, one millisecond apart: the first has the time
    // 1600000000000 and the third 1600000000002.
    void starts (std::initializer_list<const char*> states)
    {
        juce::String json = "{\"starts\":[";
        juce::int64 at = 1600000000000;

        for (auto* state : states)
        {
            // The first entry is known by its time still being the initial one, and gets no comma
            // in front.
            json << (at == 1600000000000 ? "" : ",") << "{\"at\":" << at << ",\"state\":\"" << state << "\"}";
            ++at;
        }

        ASSERT_TRUE (file (cm::startsFileName).replaceWithText (json + "]}"));
    }

    static juce::StringArray keysOf (const std::vector<CrashGuard::LeftOut>& entries)
    {
        juce::StringArray keys;
        for (auto& e : entries)
            keys.add (e.key);
        return keys;
    }

    /** Every file of the data folder with its bytes, to see that nothing changed. */
    juce::StringArray folderContents() const
    {
        juce::StringArray entries;
        for (auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
            entries.add (f.getFileName() + "=" + f.loadFileAsString());
        // The order in which a folder lists its files isn't fixed, so the entries are sorted
        // before two snapshots are compared.
        entries.sort (false);
        return entries;
    }
};
} // namespace

TEST_F (CrashGuardTest, AStepInProgressIsLeftOutSavedCountedAndInTheHistory)
{
    // A line for an open step holds the key, the name, the step and the time it began, separated
    // by tabs.
    crash ({"in vst3:K\tKeyed Plug\tsettings\t1699999999000"});
    CrashGuard guard (folder, {});

    const auto notice =
        "Keyed Plug was taking new settings when HALVERIN closed unexpectedly, so HALVERIN leaves it out.";
    EXPECT_EQ (guard.find ("vst3:K").value_or ("none"), notice);
    EXPECT_FALSE (guard.find ("vst3:other").has_value());
    EXPECT_EQ (guard.savedKeys(), std::set<juce::String> ({"vst3:K"}));

    ASSERT_EQ (guard.history().size(), 1u);
    const auto& entry = guard.history().front();
    EXPECT_TRUE (entry.stepKnown);
    EXPECT_EQ (entry.step, Step::settings);
    EXPECT_EQ (entry.reason, 0);
    EXPECT_EQ (entry.count, 1);
    EXPECT_EQ (entry.code, "C0000005");
    // The entry has the crash file's time, not the 1699999999000 at which the step began.
    EXPECT_EQ (entry.time, crashTime);
    EXPECT_EQ (leftOutReason (entry), "giving it its settings");

    // The files, as an independent reader sees them; written with "\r\n" line ends.
    EXPECT_EQ (test::pythonJson (leftOutFile()), juce::String ("{\"vst3:K\":\"") + notice + "\"}");
    EXPECT_EQ (test::pythonJson (countsFile()), "{\"vst3:K\":1}");
    EXPECT_TRUE (leftOutFile().loadFileAsString().contains ("{\r\n  \"vst3:K\": "));
    // The evidence is used up once it has been judged, so the same crash can't be counted again at
    // the next start.
    EXPECT_FALSE (file (cm::crashFileName).exists());
    EXPECT_TRUE (guard.unblamedCrashCode().isEmpty());
}

TEST_F (CrashGuardTest, BlameRulesInTheirOrder)
{
    // The evidence is ranked: open steps come first, then plug-ins on the crashed thread's stack,
    // then recent ones. The first kind that names somebody decides, so the "two steps" case
    // ignores both S and R.
    struct Case
    {
        const char* what;
        juce::StringArray lines;
        juce::StringArray blamed;
        std::vector<juce::String> notices;
    };

    // A negative argument gives a time after the crash: at (-4) is crashTime + 4000.
    auto at = [this] (double secondsBeforeCrash)
    { return juce::String (crashTime - (juce::int64) (secondsBeforeCrash * 1000.0)); };

    // In the last case A, 3 s before the crash, and D, 4 s after it, are near enough. B at 45 s
    // before and C at 6 s after are too far away, and "*" isn't blamed for being recent. D has no
    // name, so its notice speaks of "a plug-in".
    const Case cases[] = {
        {"two steps",
         {"in K1\tFirst\tcreate\t1", "in K2\tSecond\teditor\t2", "stack S\tStacked", "recent R\tRecent\t" + at (1)},
         {"K1", "K2"},
         {"First was loading when HALVERIN closed unexpectedly, so HALVERIN leaves it out.",
          "Second was opening its window when HALVERIN closed unexpectedly, so HALVERIN leaves it out."}},
        {"the stack",
         {"stack S\tStacked", "recent R\tRecent\t" + at (1)},
         {"S"},
         {"Stacked was running when HALVERIN closed unexpectedly, so HALVERIN leaves it out."}},
        {"recent plug-ins",
         {"recent A\tAlpha\t" + at (3), "recent B\tBeta\t" + at (45), "recent C\tGamma\t" + at (-6),
          "recent D\t\t" + at (-4), "recent *\tEvery\t" + at (1)},
         {"A", "D"},
         {"HALVERIN closed unexpectedly soon after it loaded Alpha, so it leaves Alpha out.",
          "HALVERIN closed unexpectedly soon after it loaded a plug-in, so it leaves a plug-in out."}},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Takes away the keys saved by the case before. The counts file stays, but the cases use
        // different keys, so each notice is worded for a first time.
        leftOutFile().deleteFile();
        crash (c.lines);
        CrashGuard guard (folder, {});

        EXPECT_EQ (keysOf (guard.history()), c.blamed);

        for (int i = 0; i < c.blamed.size(); ++i)
            EXPECT_EQ (guard.find (c.blamed[i]).value_or ("none"), c.notices[(size_t)i]);
    }

    // The seconds of the recent rule: never below 0.
    crash ({"recent E\tEpsilon\t" + at (3), "recent F\tPhi\t" + at (-4)});
    CrashGuard guard (folder, {});
    ASSERT_EQ (guard.history().size(), 2u);
    EXPECT_EQ (guard.history()[0].reason, 2);
    EXPECT_DOUBLE_EQ (guard.history()[0].seconds, 3.0);
    // F was noted 4 s after the crash, which would give -4.0, and is held at 0.0.
    EXPECT_DOUBLE_EQ (guard.history()[1].seconds, 0.0);
    EXPECT_EQ (leftOutReason (guard.history()[0]),
               "no step and no plug-in on the crashed thread; loaded or started to play 3.0 s before the crash");
}

TEST_F (CrashGuardTest, CountsGrowAcrossRunsAndChangeTheWords)
{
    struct Case
    {
        int count;
        const char* notice;
        const char* reasonTail;
    };

    const Case cases[] = {
        {1, "HALVERIN closed unexpectedly soon after it loaded Alpha, so it leaves Alpha out.", "before the crash"},
        {2, "HALVERIN closed unexpectedly twice soon after it loaded Alpha, so it leaves Alpha out again.",
         "before the crash, blamed 2 times"},
        {3, "HALVERIN closed unexpectedly 3 times soon after it loaded Alpha, so it leaves Alpha out again.",
         "before the crash, blamed 3 times"},
    };

    // Trying it again between the runs lets it in, but never lowers the count.
    for (auto& c : cases)
    {
        // The guard of the round before removed the crash file, so each round writes a new one,
        // with Alpha noted 2 s before the crash.
        crash ({"recent A\tAlpha\t" + juce::String (crashTime - 2000)});
        CrashGuard guard (folder, {});
        ASSERT_EQ (guard.history().size(), 1u);
        EXPECT_EQ (guard.history()[0].count, c.count);
        EXPECT_EQ (guard.find ("A").value_or ("none"), c.notice);
        EXPECT_TRUE (leftOutReason (guard.history()[0]).endsWith (c.reasonTail));
        // Takes the key out of the left-out file but leaves its count alone. That is why the next
        // round finds 1 and goes on to 2.
        EXPECT_TRUE (guard.tryAgain ("A"));
        EXPECT_FALSE (guard.find ("A").has_value());
    }

    EXPECT_EQ (test::pythonJson (countsFile()), "{\"A\":3}");
    // With its last key gone the left-out file is deleted, not written as an empty object.
    EXPECT_FALSE (leftOutFile().exists());
}

TEST_F (CrashGuardTest, AnAaxStateKeyIsSavedWithItsOwnNoticeButNotCounted)
{
    // The first key has the prefix "aax-state:" before a plug-in's key and stands for saved
    // settings, not for the plug-in itself. The second is an ordinary key without a name.
    crash ({"in aax-state:vst3:K\tKeyed Plug\tsettings\t5", "in vst3:L\t\tprepare\t6"});
    CrashGuard guard (folder, {});

    EXPECT_EQ (guard.find ("aax-state:vst3:K").value_or ("none"),
               "Keyed Plug closed HALVERIN unexpectedly once while it took the settings Pro Tools saved for its AAX "
               "version, so it never gets those again.");
    EXPECT_EQ (guard.savedKeys(), std::set<juce::String> ({"aax-state:vst3:K", "vst3:L"}));
    // The settings key is saved, but it appears neither in the history nor in the counts.
    EXPECT_EQ (keysOf (guard.history()), juce::StringArray ({"vst3:L"}));
    EXPECT_EQ (guard.find ("vst3:L").value_or ("none"),
               "A plug-in was getting ready to play when HALVERIN closed unexpectedly, so HALVERIN leaves it out.");
    EXPECT_EQ (test::pythonJson (countsFile()), "{\"vst3:L\":1}");
    // Leaving out the saved settings doesn't leave out the plug-in they belong to: the two keys
    // are looked up separately.
    EXPECT_FALSE (guard.find ("vst3:K").has_value());

    // Saved: the next start still knows it.
    CrashGuard next (folder, {});
    EXPECT_EQ (next.savedKeys().count ("aax-state:vst3:K"), 1u);
    // An ordinary saved key isn't news at the next start, so the history is empty though both keys
    // are still saved.
    EXPECT_TRUE (next.history().empty());
}

TEST_F (CrashGuardTest, TwoEarlyClosesLeaveEveryPlugInOutUntilTriedAgain)
{
    // The last two starts have neither "clean" nor "minute", so both count as having closed early.
    starts ({"clean", "running", "running"});
    CrashGuard guard (folder, {});

    ASSERT_TRUE (guard.allLeftOut());
    ASSERT_EQ (keysOf (guard.history()), juce::StringArray ({"*"}));
    EXPECT_EQ (guard.history()[0].reason, 3);
    // The time of the last start, the third entry written by starts().
    EXPECT_EQ (guard.history()[0].time, 1600000000002);
    EXPECT_EQ (guard.find ("*").value_or ("none"),
               "HALVERIN closed unexpectedly within a minute of each of its last two starts, so it starts without "
               "your plug-ins this time. Its own effects still play.");
    EXPECT_EQ (leftOutReason (guard.history()[0]),
               "every third-party plug-in, as the last two starts each closed within a minute");
    // A single plug-in gets the shorter allReason text, while "*" itself has the full notice about
    // the last two starts.
    EXPECT_EQ (guard.find ("vst3:any").value_or ("none"), guard.allReason());
    EXPECT_EQ (guard.allReason(), "HALVERIN started without your plug-ins this time, so this one is left out.");
    // An empty key names no plug-in, so it isn't left out even while "*" holds.
    EXPECT_FALSE (guard.find ("").has_value());
    EXPECT_EQ (guard.savedKeys().count ("*"), 1u);

    // One plug-in let in while "*" holds: not saved, and only once.
    const auto savedBefore = leftOutFile().loadFileAsString();
    EXPECT_TRUE (guard.tryAgain ("vst3:any"));
    EXPECT_FALSE (guard.tryAgain ("vst3:any"));
    EXPECT_FALSE (guard.tryAgain (""));
    EXPECT_FALSE (guard.find ("vst3:any").has_value());
    EXPECT_TRUE (guard.find ("vst3:else").has_value());
    EXPECT_EQ (leftOutFile().loadFileAsString(), savedBefore);

    // The next start (a clean one between) reports "*" again and has forgotten the let-in key.
    starts ({"running", "running", "clean"});
    CrashGuard next (folder, {});
    EXPECT_EQ (keysOf (next.history()), juce::StringArray ({"*"}));
    // The starts no longer fit the rule, as the last one was clean. "*" comes from the saved file
    // this time, which keeps no time, so it reads 0.
    EXPECT_EQ (next.history()[0].time, 0);
    EXPECT_TRUE (next.find ("vst3:any").has_value());

    EXPECT_TRUE (next.tryAgain ("*"));
    EXPECT_FALSE (next.allLeftOut());
    // Letting "*" in releases the single plug-ins with it, as they were out through "*" and had no
    // saved keys of their own.
    EXPECT_FALSE (next.find ("vst3:any").has_value());
    EXPECT_TRUE (next.history().empty());
    EXPECT_FALSE (leftOutFile().exists());
    EXPECT_FALSE (next.tryAgain ("*"));
}

TEST_F (CrashGuardTest, APlugInThatCrashedWhileEveryPlugInIsOutLoadsAtItsFirstTryAgain)
{
    // The two early closes were this plug-in's: it is out on its own and with every other one.
    starts ({"clean", "running", "running"});
    crash ({"in vst3:K\tKeyed Plug\tcreate\t1699999999000"});
    CrashGuard guard (folder, {});
    ASSERT_TRUE (guard.allLeftOut());
    // The plug-in blamed by its step comes first and the rule about early closes adds "*" after
    // it. Both hold at the same time.
    ASSERT_EQ (keysOf (guard.history()), juce::StringArray ({"vst3:K", "*"}));

    // Its row and notice say Try again loads it once more: one press does.
    EXPECT_TRUE (guard.tryAgain ("vst3:K"));
    EXPECT_FALSE (guard.find ("vst3:K").has_value());
    // One call lifts both reasons for K, its own key and "*", while other plug-ins are still held
    // out by "*".
    EXPECT_EQ (guard.find ("vst3:else").value_or ("none"), guard.allReason());
    EXPECT_EQ (keysOf (guard.history()), juce::StringArray ({"*"}));
    EXPECT_EQ (guard.savedKeys(), std::set<juce::String> ({"*"}));
    EXPECT_FALSE (guard.tryAgain ("vst3:K"));

    // Let in for this run only, as any plug-in let in while every one is out.
    starts ({"running", "running", "clean"});
    // K's own key was removed from the file for good, but its pass through "*" was not saved, so
    // the next start leaves it out again with the common reason.
    EXPECT_EQ (CrashGuard (folder, {}).find ("vst3:K").value_or ("none"), guard.allReason());
}

TEST_F (CrashGuardTest, EarlyCloseRuleNeedsTwoStartsThatBothDiedYoung)
{
    struct Case
    {
        std::initializer_list<const char*> states;
        bool all;
    };

    // The last two states count, and both have to be early closes. {"running", "clean", "running"}
    // fails through its middle entry, and a single start isn't enough. A word the guard doesn't
    // know is treated like "running".
    const Case cases[] = {
        {{"running"}, false},
        {{"running", "minute"}, false},
        {{"minute", "running", "clean"}, false},
        {{"running", "clean", "running"}, false},
        {{"clean", "running", "running"}, true},
        {{"clean", "other word", "running"}, true},
    };

    for (auto& c : cases)
    {
        // Without this a "*" saved by one case would still hold in the next, whatever its states.
        leftOutFile().deleteFile();
        starts (c.states);
        EXPECT_EQ (CrashGuard (folder, {}).allLeftOut(), c.all) << *(c.states.end() - 1);
    }
}

TEST_F (CrashGuardTest, LeavingOutForThisRunAndTryingAgain)
{
    CrashGuard guard (folder, {});
    // The key isn't left out, so there is nothing to let in: the answer is false and no file is
    // created.
    EXPECT_FALSE (guard.tryAgain ("vst3:K"));
    EXPECT_FALSE (leftOutFile().exists());

    // Leaves the plug-in out with the caller's own words, in memory alone. Neither savedKeys nor
    // the file learns of it.
    guard.leaveOut ("vst3:K", "K took 25 seconds to load, so HALVERIN leaves it out.");
    EXPECT_EQ (guard.find ("vst3:K").value_or ("none"), "K took 25 seconds to load, so HALVERIN leaves it out.");
    EXPECT_TRUE (guard.savedKeys().empty());
    EXPECT_FALSE (leftOutFile().exists());

    // Not saved: the next start lets it in.
    EXPECT_FALSE (CrashGuard (folder, {}).find ("vst3:K").has_value());

    EXPECT_TRUE (guard.tryAgain ("vst3:K"));
    EXPECT_FALSE (guard.find ("vst3:K").has_value());
}

TEST_F (CrashGuardTest, ALoadingRecordWithoutCrashTextIsBlamedWithItsOwnTime)
{
    // There is no crash file here, so the code stays empty and the time is the step's "since"
    // value. The record names no build and is still blamed.
    file (cm::loadingFileName)
        .replaceWithText (R"({"class":"vst3:K","name":"Keyed","step":"firstBlocks","steps":[)"
                          R"({"class":"vst3:K","name":"Keyed","step":"firstBlocks","since":1650000000000}]})");
    CrashGuard guard (folder, {});

    ASSERT_EQ (guard.history().size(), 1u);
    EXPECT_EQ (guard.history()[0].code, "");
    EXPECT_EQ (guard.history()[0].time, 1650000000000);
    EXPECT_EQ (guard.find ("vst3:K").value_or ("none"),
               "Keyed was starting to play when HALVERIN closed unexpectedly, so HALVERIN leaves it out.");
    EXPECT_FALSE (file (cm::loadingFileName).exists());
}

TEST_F (CrashGuardTest, CrashesNobodyCanBeBlamedFor)
{
    struct Case
    {
        const char* code;
        const char* unblamed;
    };

    const Case cases[] = {{"C0000005", "C0000005"}, {"", "unknown"}};

    for (auto& c : cases)
    {
        // Alpha was noted 60 s before the crash, too long ago for the rule about recent plug-ins.
        // The crash is then reported as unblamed, with "unknown" in place of a missing code.
        crash ({"recent A\tAlpha\t" + juce::String (crashTime - 60000)}, c.code);
        CrashGuard guard (folder, {});
        EXPECT_TRUE (guard.history().empty());
        EXPECT_EQ (guard.unblamedCrashCode(), c.unblamed);
        EXPECT_FALSE (leftOutFile().exists());
    }

    // Another build's records: one log line, nothing left out.
    ASSERT_TRUE (file (cm::crashFileName).replaceWithText ("HALVERIN crash\ncode C0000005\nin K\tN\tcreate\t1\n"));
    // The crash text has no build line, so the log names the version and path from the loading
    // record, whose build field separates them by a tab.
    file (cm::crashFileName).setLastModificationTime (juce::Time (crashTime));
    file (cm::loadingFileName).replaceWithText (R"({"class":"K","build":"1.0.2\t/opt/old/HALVERIN"})");
    CrashGuard guard (folder, {});
    EXPECT_TRUE (guard.history().empty());
    EXPECT_TRUE (guard.unblamedCrashCode().isEmpty());
    // Made with the same function as the log line, so the expected text fits the time zone of the
    // machine that runs the test.
    const auto date = localDateTimeText (juce::Time (crashTime));
    EXPECT_EQ (logger.lines,
               juce::StringArray ({"TOLVEN: a crash file or note from another HALVERIN (1.0.2 at "
                                   "/opt/old/HALVERIN, code C0000005, " +
                                   date + ") was in the data folder: removed, nothing is left out for it"}));

    logger.lines.clear();
    // Neither a build nor a code is known this time, and no loading record is left. The log line
    // says so in words and leaves the code out.
    ASSERT_TRUE (file (cm::crashFileName).replaceWithText ("HALVERIN crash\n"));
    file (cm::crashFileName).setLastModificationTime (juce::Time (crashTime));
    CrashGuard old (folder, {});
    EXPECT_EQ (logger.lines,
               juce::StringArray ({"TOLVEN: a crash file or note from another HALVERIN (one from "
                                   "before 15 Nov that doesn't say which, " +
                                   date + ") was in the data folder: removed, nothing is left out for it"}));
}

TEST_F (CrashGuardTest, UnreadableFilesCountAsEmpty)
{
    ASSERT_TRUE (leftOutFile().replaceWithText ("[\"not an object\"]"));
    // Valid JSON apart from its size: the 65536 blanks push it beyond 64 KiB. If it were read, the
    // count below would be 8 and not 1.
    ASSERT_TRUE (countsFile().replaceWithText ("{\"K\":" + juce::String::repeatedString (" ", 65536) + "7}"));
    crash ({"in K\tKeyed\tcreate\t1"});
    CrashGuard guard (folder, {});

    ASSERT_EQ (guard.history().size(), 1u);
    EXPECT_EQ (guard.history()[0].count, 1);
    EXPECT_EQ (test::pythonJson (countsFile()), "{\"K\":1}");
    EXPECT_EQ (guard.savedKeys(), std::set<juce::String> ({"K"}));
}

// Bytes that aren't UTF-8 are damage to files this program wrote: read as empty, never decoded
// into replacement characters and saved back.
TEST_F (CrashGuardTest, OwnFilesWhoseBytesArentUtf8CountAsEmpty)
{
    // The byte 0xff can't occur in UTF-8, nor can the 0xfe in the counts.
    const char leftOut[] = "{\"vst3:old\": \"Old\xff Plug was loading when HALVERIN closed unexpectedly.\"}";
    const char counts[] = "{\"K\": 7, \"vst3:\xfe\": 2}";
    // The raw bytes are written unchanged, and the - 1 leaves out the literal's closing zero.
    ASSERT_TRUE (leftOutFile().replaceWithData (leftOut, sizeof (leftOut) - 1));
    ASSERT_TRUE (countsFile().replaceWithData (counts, sizeof (counts) - 1));
    crash ({"in K\tKeyed\tcreate\t1"});
    CrashGuard guard (folder, {});

    EXPECT_FALSE (guard.find ("vst3:old").has_value());
    EXPECT_EQ (guard.savedKeys(), std::set<juce::String> ({"K"}));
    ASSERT_EQ (guard.history().size(), 1u);
    // The damaged file gives K a count of 7, so a result of 1 shows that the whole file was set
    // aside and not just the entry with the bad byte.
    EXPECT_EQ (guard.history()[0].count, 1);
    EXPECT_EQ (test::pythonJson (countsFile()), "{\"K\":1}");
    EXPECT_EQ (test::pythonJson (leftOutFile()),
               "{\"K\":\"Keyed was loading when HALVERIN closed unexpectedly, so HALVERIN leaves it out.\"}");
}

TEST_F (CrashGuardTest, GuardedStepsNoteTheCrashMemoryAndListTexts)
{
    juce::StringArray windows{"Main window"};
    // The list is captured by reference, so a text added later in the test is seen when the step
    // ends.
    CrashGuard guard (folder, [&windows] { return windows; });

    auto step = guard.enter ("vst3:K", "Keyed", true);
    // An id of 0 means that no step was noted. The third argument of enter asks for the texts to
    // be listed as well.
    ASSERT_NE (step.id, 0);
    EXPECT_TRUE (step.listed);
    EXPECT_EQ (step.before, juce::StringArray ({"Main window"}));
    ASSERT_EQ (cm::currentSteps().size(), 1u);
    EXPECT_EQ (cm::currentSteps()[0].step, Step::create);

    struct Word
    {
        const char* word;
        Step step;
    };

    // Each word moves the step, or leaves it where the one before put it.
    const Word words[] = {
        {"Giving the STATE", Step::settings}, {"creating the instance", Step::create},
        {"the state", Step::create},          {"Applying state", Step::settings},
        {"Feeding SILENCE", Step::prepare},   {"loading the module", Step::create},
        {"state again", Step::settings},      {"something else", Step::settings},
    };

    for (auto& w : words)
    {
        // Each expected step depends on the rows before it: "something else" gives settings
        // because "state again" put it there. Upper and lower case don't matter, as "Giving the
        // STATE" shows.
        guard.noteStepByName (step, w.word);
        EXPECT_EQ (cm::currentSteps()[0].step, w.step) << w.word;
    }

    windows.add ("Plug-in's nag window");
    const auto end = guard.leave (step);
    // leave resets the caller's step, so the same step can't be ended twice by its old id.
    EXPECT_EQ (step.id, 0);
    EXPECT_GE (end.seconds, 0.0);
    // Holds just what is new since enter: "Main window" was there before and isn't listed.
    EXPECT_EQ (end.appeared, juce::StringArray ({"Plug-in's nag window"}));
    EXPECT_TRUE (cm::currentSteps().empty());

    // Without listing, and with no source of texts, the lists are empty.
    CrashGuard plain (folder, {});
    auto unlisted = plain.enter ("vst3:K", "Keyed", false);
    EXPECT_FALSE (unlisted.listed);
    EXPECT_TRUE (plain.leave (unlisted).appeared.isEmpty());
    auto listed = plain.enter ("vst3:K", "Keyed", true);
    // Listing was asked for, but this guard was given no function to fetch texts, so the list
    // stays empty.
    EXPECT_TRUE (listed.before.isEmpty());
    plain.leave (listed);
}

TEST_F (CrashGuardTest, WithoutDataFolderNothingIsReadOrWrittenOrNoted)
{
    crash ({"in K\tKeyed\tcreate\t1"});
    starts ({"running", "running"});
    const auto before = folderContents();

    CrashGuard guard ({}, {});
    EXPECT_TRUE (guard.history().empty());
    EXPECT_FALSE (guard.allLeftOut());
    auto step = guard.enter ("K", "Keyed", false);
    // Without a data folder the step isn't noted. leave still accepts it, so callers need no
    // special case.
    EXPECT_EQ (step.id, 0);
    guard.leave (step);
    EXPECT_EQ (folderContents(), before);
}

TEST_F (CrashGuardTest, AReportOnlyGuardDecidesButConsumesAndWritesNothing)
{
    crash ({"in vst3:K\tKeyed\tsettings\t1", "in aax-state:vst3:A\tAax\tsettings\t2"});
    starts ({"running", "running"});
    // Starting from a count of 1 shows that a report reads the counts: it gives 2 for K, while the
    // file has to stay at 1.
    ASSERT_TRUE (countsFile().replaceWithText ("{\"vst3:K\":1}"));
    const auto before = folderContents();

    {
        // The guard lives in a block of its own, so the comparison below also covers anything done
        // when it is destroyed.
        CrashGuard guard (folder, {}, true);
        EXPECT_EQ (keysOf (guard.history()), juce::StringArray ({"vst3:K", "*"}));
        EXPECT_EQ (guard.history()[0].count, 2);
        EXPECT_TRUE (guard.find ("aax-state:vst3:A").has_value());

        auto step = guard.enter ("vst3:K", "Keyed", false);
        EXPECT_EQ (step.id, 0);
        guard.leave (step);
        // Succeeds for this guard alone: the files don't change, and the real guard below still
        // finds "*".
        EXPECT_TRUE (guard.tryAgain ("*"));
    }

    EXPECT_EQ (folderContents(), before);

    // The evidence is still there for the next real start.
    CrashGuard real (folder, {});
    EXPECT_EQ (keysOf (real.history()), juce::StringArray ({"vst3:K", "*"}));
    EXPECT_FALSE (file (cm::crashFileName).exists());
}

TEST_F (CrashGuardTest, AStepForEveryPlugInIsReportedOnceWithItsOwnNotice)
{
    crash ({"in *\tevery plug-in\tcreate\t1"});
    CrashGuard guard (folder, {});

    // Blamed from its step, not taken for the early-close rule as well.
    ASSERT_EQ (keysOf (guard.history()), juce::StringArray ({"*"}));
    // Reason 0 stands for the open step. The early-close rule would give 3, as in the second guard
    // below.
    EXPECT_EQ (guard.history()[0].reason, 0);
    EXPECT_EQ (guard.find ("*").value_or ("none"),
               "every plug-in was loading when HALVERIN closed unexpectedly, so HALVERIN leaves it out.");
    EXPECT_EQ (guard.find ("vst3:any").value_or ("none"), guard.allReason());

    // Saved, so the next start reports it again.
    CrashGuard next (folder, {});
    ASSERT_EQ (keysOf (next.history()), juce::StringArray ({"*"}));
    // The crash file is gone, so the saved key is all that is left. "*" read back from the file is
    // reported with reason 3, whatever first caused it.
    EXPECT_EQ (next.history()[0].reason, 3);
    EXPECT_TRUE (next.allLeftOut());
}
