#include "app/base/TolvenLog.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <thread>

#include <unistd.h>

using namespace quorlin::tolven;

namespace
{
struct TolvenLogTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File folder = home.home().getChildFile ("data");

    juce::StringArray linesOf (const char* name) const
    {
        juce::StringArray lines;
        lines.addLines (folder.getChildFile (name).loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    static juce::String messageOf (const juce::String& line) { return line.fromFirstOccurrenceOf ("  ", false, false); }
};
} // namespace

TEST_F (TolvenLogTest, LineHasTimeTwoBlanksAndJoinedMessage)
{
    TolvenLog log (folder, 1048576);
    log.logMessage ("TOLVEN: one\ntwo\nthree");

    const auto lines = linesOf (TolvenLog::currentFileName);
    ASSERT_EQ (lines.size(), 1);
    // "2025-03-01 14:02:07.045  message"
    EXPECT_EQ (lines[0].length(), 23 + 2 + juce::String ("TOLVEN: one / two / three").length());
    EXPECT_TRUE (lines[0].matchesWildcard ("????-??-?? ??:??:??.???  TOLVEN: one / two / three", false));
    EXPECT_TRUE (folder.getChildFile (TolvenLog::currentFileName).loadFileAsString().endsWith ("three\n"));
}

TEST_F (TolvenLogTest, SmallLimitsBecomeTheSmallest)
{
    for (juce::int64 limit : {(juce::int64)0, (juce::int64)100, (juce::int64)-5})
        EXPECT_EQ (TolvenLog (folder, limit).getSizeLimit(), TolvenLog::smallestLimit);

    EXPECT_EQ (TolvenLog (folder, 5000).getSizeLimit(), 5000);
}

TEST_F (TolvenLogTest, RollsOverAtTheLimitAndKeepsEveryLine)
{
    TolvenLog log (folder, 1024);
    int written = 0;

    // Enough lines to roll over several times; only the last two files survive, and together
    // they must hold an unbroken run of the newest lines.
    for (; written < 200; ++written)
        log.logMessage ("TOLVEN: line " + juce::String (written));

    auto previous = linesOf (TolvenLog::previousFileName);
    auto current = linesOf (TolvenLog::currentFileName);
    ASSERT_FALSE (previous.isEmpty());
    ASSERT_FALSE (current.isEmpty());
    EXPECT_LT (folder.getChildFile (TolvenLog::currentFileName).getSize(), 1024 + 100);

    juce::StringArray all (previous);
    all.addArray (current);

    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ (messageOf (all[i]), "TOLVEN: line " + juce::String (written - all.size() + i));
}

TEST_F (TolvenLogTest, LineAfterTheLimitStartsANewFileHoldingOnlyIt)
{
    TolvenLog log (folder, 1024);
    folder.getChildFile (TolvenLog::previousFileName).replaceWithText ("old previous\n");
    folder.getChildFile (TolvenLog::currentFileName).replaceWithText (juce::String::repeatedString ("x", 1023) + "\n");

    log.logMessage ("TOLVEN: after the roll");

    EXPECT_EQ (linesOf (TolvenLog::previousFileName), juce::StringArray (juce::String::repeatedString ("x", 1023)));
    const auto current = linesOf (TolvenLog::currentFileName);
    ASSERT_EQ (current.size(), 1);
    EXPECT_EQ (messageOf (current[0]), "TOLVEN: after the roll");
}

TEST_F (TolvenLogTest, ManyThreadsLoseNoLineAcrossRolls)
{
    TolvenLog log (folder, 1048576);
    constexpr int threads = 8, perThread = 500;
    std::vector<std::thread> writers;

    for (int t = 0; t < threads; ++t)
        writers.emplace_back (
            [&log, t]
            {
                for (int i = 0; i < perThread; ++i)
                    log.logMessage ("TOLVEN: thread " + juce::String (t) + " line " + juce::String (i));
            });

    for (auto& w : writers)
        w.join();

    auto all = linesOf (TolvenLog::previousFileName);
    all.addArray (linesOf (TolvenLog::currentFileName));
    EXPECT_EQ (all.size(), threads * perThread);

    for (auto& line : all)
        EXPECT_TRUE (line.matchesWildcard ("????-??-?? ??:??:??.???  TOLVEN: thread * line *", false)) << line;
}

TEST_F (TolvenLogTest, LogOnChangeWritesOnlyNewTextsUnderAKey)
{
    TolvenLog log (folder, 1048576);
    juce::Logger::setCurrentLogger (&log);

    logOnChange ("Updates", "Update: none");
    logOnChange ("updates", "Update: none"); // keys ignore case
    logOnChange ("Updates", "Update: NONE"); // texts do not
    forgetLogKey ("UPDATES");
    logOnChange ("Updates", "Update: NONE");

    juce::Logger::setCurrentLogger (nullptr);
    logOnChange ("Updates", "written nowhere");

    juce::StringArray messages;
    for (auto& line : linesOf (TolvenLog::currentFileName))
        messages.add (messageOf (line));

    EXPECT_EQ (messages, juce::StringArray ({"Update: none", "Update: NONE", "Update: NONE"}));
}

TEST_F (TolvenLogTest, DestructorStopsBeingTheCurrentLogger)
{
    {
        TolvenLog log (folder, 1048576);
        juce::Logger::setCurrentLogger (&log);
        EXPECT_EQ (currentTolvenLog(), &log);
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
    EXPECT_EQ (currentTolvenLog(), nullptr);
}

// Threads the program lets finish on their own (a look at a slow folder) may log while it stops,
// on a logger they took before it was taken away.
TEST_F (TolvenLogTest, ALineThatReachesTheLogAfterItsEndIsDroppedAndOpensNoFile)
{
    auto log = std::make_unique<TolvenLog> (folder, 1048576);
    juce::Logger::setCurrentLogger (log.get());
    juce::Logger::writeToLog ("TOLVEN: stop");
    auto* late = log.get();

    TolvenLog::endAtShutdown (std::move (log));
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);

    late->logMessage ("HALVERIN: a line from a thread that is still running");
    late->logOnChange ("updates", "HALVERIN: another");
    const auto lines = linesOf (TolvenLog::currentFileName);
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (messageOf (lines[0]), "TOLVEN: stop");

    // Its file is closed: taken away, no late line brings it back.
    folder.getChildFile (TolvenLog::currentFileName).deleteFile();
    late->logMessage ("HALVERIN: one more");
    EXPECT_FALSE (folder.getChildFile (TolvenLog::currentFileName).exists());
}

// In the program a line logged after the log has ended (a thread still finishing) goes nowhere:
// JUCE's own default would write it to standard error, the terminal the program was started from.
TEST_F (TolvenLogTest, OnceLinesWithoutALogAreDroppedALineAfterTheEndReachesNoTerminal)
{
    dropLinesWithoutLog();
    auto log = std::make_unique<TolvenLog> (folder, 1048576);
    juce::Logger::setCurrentLogger (log.get());
    TolvenLog::endAtShutdown (std::move (log));
    EXPECT_EQ (currentTolvenLog(), nullptr);

    // Standard error caught in a pipe for the one line.
    int pipeFds[2];
    ASSERT_EQ (::pipe (pipeFds), 0);
    std::cerr.flush();
    const int savedError = ::dup (2);
    ::dup2 (pipeFds[1], 2);
    juce::Logger::writeToLog ("HALVERIN: a line from a thread that is still running");
    std::cerr.flush();
    ::dup2 (savedError, 2);
    ::close (savedError);
    ::close (pipeFds[1]);

    char buffer[256];
    const auto got = ::read (pipeFds[0], buffer, sizeof (buffer));
    ::close (pipeFds[0]);
    EXPECT_EQ (got, 0) << std::string (buffer, (size_t)std::max<ssize_t> (got, 0));
}

TEST_F (TolvenLogTest, TailTakesThePreviousFileFirstAndSkipsBlankLines)
{
    folder.createDirectory();
    folder.getChildFile (TolvenLog::previousFileName).replaceWithText ("p1\n   \np2\n");
    folder.getChildFile (TolvenLog::currentFileName).replaceWithText ("c1\n\nc2\n");

    EXPECT_EQ (readLogTail (folder, 3), juce::StringArray ({"p2", "c1", "c2"}));
    EXPECT_EQ (readLogTail (folder, 10), juce::StringArray ({"p1", "p2", "c1", "c2"}));
    EXPECT_TRUE (readLogTail (folder.getChildFile ("missing"), 10).isEmpty());
}

// A file or folder taken away while the log is open (a user clearing the log before showing a
// fault, a rotation tool) must not swallow every later line.
TEST_F (TolvenLogTest, LinesLandInTheFileAgainAfterItIsTakenAway)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& folder)> takeAway;
    };

    const Case cases[] = {
        {"the file deleted", [] (const juce::File& f) { f.getChildFile (TolvenLog::currentFileName).deleteFile(); }},
        {"the file moved away", [] (const juce::File& f)
         { f.getChildFile (TolvenLog::currentFileName).moveFileTo (f.getChildFile ("kept.log")); }},
        {"the folder deleted", [] (const juce::File& f) { f.deleteRecursively(); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        TolvenLog log (folder, 1048576);
        log.logMessage ("TOLVEN: before");
        c.takeAway (folder);

        log.logMessage ("TOLVEN: after");

        const auto current = linesOf (TolvenLog::currentFileName);
        ASSERT_EQ (current.size(), 1);
        EXPECT_EQ (messageOf (current[0]), "TOLVEN: after");
        ASSERT_EQ (readLogTail (folder, 500).size(), 1);
        EXPECT_EQ (messageOf (readLogTail (folder, 500)[0]), "TOLVEN: after");
    }
}
