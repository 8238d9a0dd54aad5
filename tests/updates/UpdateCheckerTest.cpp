/*
 * Drives an UpdateChecker against a local HTTP server and checks when it asks, what it accepts and
 * what it keeps on disk. The fixture gives a checker a short retry base, a clock that stands still
 * until a test moves it, and records of its changes and log lines. Tests write or delete the state
 * file, start the checker and read the delay it scheduled, then run checks by hand through the
 * message loop. Two checkers built one after the other in a test share the state file, which is
 * how a restart of the program is played.
 */
#include "updates/UpdateChecker.h"
#include "app/base/JsonParser.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "updates/ManifestRequest.h"

#include <gtest/gtest.h>

using namespace quorlin::updates;
using quorlin::tolven::test::LocalHttpServer;
using quorlin::tolven::test::runMessageLoopUntil;
using quorlin::tolven::test::TemporaryHome;

namespace
{
constexpr juce::int64 minute = 60000;
constexpr juce::int64 hour = 60 * minute;
constexpr juce::int64 day = UpdateChecker::day;

// Later tests rely on this text: one expects the 1000 bytes back, another swaps the summary
// "Fixes." for a broken one. The version goes in twice, as the release and as its runtime
// component.
juce::String manifestOf (const juce::String& version, const juce::String& product = "halverin")
{
    // Neither value is escaped, so a quote in the version or product would break the JSON.
    return R"({"schema":1,"product":")" + product + R"(","latest":{"version":")" + version +
           R"(","released":"2026-12-01","summary":"Fixes.","notesUrl":"",)"
           R"("downloadUrl":"https://quorlin.audio/halverin/download","components":{"runtime":")" +
           version +
           R"("},"packages":{"windows":{"file":"HALVERIN.exe","bytes":1000,)"
           R"("sha256":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",)"
           R"("minimumOs":"Windows 10","minimumLive":"Live 11","url":""}}}})";
}

/** A checker on a state file of its own, with a clock the test moves. */
class UpdateCheckerTest : public ::testing::Test
{
protected:
    // Sets the hooks before start() is called, since start() already reports a change. They
    // capture the fixture, so a checker must not outlive its test.
    std::unique_ptr<UpdateChecker> makeChecker (const juce::String& address)
    {
        // The checker counts as 1.1.0: a manifest with 1.2.0 is newer, one with 1.1.0 is up to
        // date.
        auto checker = std::make_unique<UpdateChecker> (stateFile, address, "1.1.0", config);
        checker->clock = [this] { return now; };
        checker->retryBase = 2 * minute;
        checker->onChange = [this] { ++changes; };
        checker->log = [this] (const juce::String& line) { logLines.add (line); };
        return checker;
    }

    void writeState (const juce::String& json)
    {
        ASSERT_TRUE (stateFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (stateFile.replaceWithText (json));
    }

    /** Runs one check to its result on the message thread. */
    static void runCheck (UpdateChecker& checker)
    {
        // The thread of the last check may still be on its way out.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !checker.isThreadRunning(); }, 30000));
        checker.checkNow();
        // checking must be true as soon as checkNow() returns; otherwise the wait below would end
        // before the check had begun.
        ASSERT_TRUE (checker.status().checking);
        // The result comes in while the message loop runs; the clock stands still meanwhile, so
        // result and schedule carry the exact value of now.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !checker.status().checking; }, 30000));
    }

    TemporaryHome home;
    juce::File stateFile = home.dataFolder().getChildFile ("update-check.json");
    UpdateConfig config = makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
    juce::int64 now = juce::int64 (1800000000000);
    int changes = 0;
    juce::StringArray logLines;
    LocalHttpServer server;
};
} // namespace

TEST_F (UpdateCheckerTest, FirstCheckFollowsTheLastOneByADay)
{
    struct Case
    {
        const char* what;
        juce::String state; // empty: no state file
        juce::int64 delay;
    };
    // The next check is due a day after the last attempt, but not sooner than a minute and not
    // later than a day. Checked 23 hours ago leaves 24 - 23 = 1 hour; 25 hours ago is overdue, so
    // a minute; 5 days ahead would give 6 days and is cut to one. A failed attempt or a time too
    // large for 64 bits also gives the minute. The last row is the smallest 64-bit value, where
    // now minus it would overflow.
    const Case cases[] = {
        {"no state file", {}, minute},
        {"unreadable state file", "{not json", minute},
        {"state file not an object", "[1]", minute},
        {"checked 23 hours ago", "{\"lastAttempt\":" + juce::String (now - 23 * hour) + "}", hour},
        {"checked 25 hours ago", "{\"lastAttempt\":" + juce::String (now - 25 * hour) + "}", minute},
        {"checked in the future", "{\"lastAttempt\":" + juce::String (now + 5 * day) + "}", day},
        {"failed last time", "{\"lastAttempt\":" + juce::String (now - hour) + ",\"lastAttemptFailed\":true}", minute},
        {"a time beyond any clock", "{\"lastAttempt\":1e300}", minute},
        {"a time far before 1970", "{\"lastAttempt\":-1e300}", minute},
        {"the earliest 64-bit time", "{\"lastAttempt\":-9223372036854775808}", minute},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        stateFile.deleteFile();
        if (c.state.isNotEmpty())
            writeState (c.state);

        auto checker = makeChecker (server.address ("/manifest.json"));
        changes = 0;
        checker->start();
        EXPECT_EQ (checker->scheduledDelay(), c.delay);
        // start() reports one change and, with no known release in these files, leaves the state
        // at noCheckKnown.
        EXPECT_EQ (changes, 1);
        EXPECT_EQ (checker->status().state, UpdateChecker::Status::noCheckKnown);
    }
}

TEST_F (UpdateCheckerTest, OversizedStateFileIsIgnored)
{
    // The padding alone is 262144 characters. Were the file read, its attempt an hour ago would
    // put the check 23 hours away; the minute shows it was not used.
    writeState ("{\"lastAttempt\":" + juce::String (now - hour) + ",\"pad\":\"" +
                juce::String::repeatedString ("x", 262144) + "\"}");
    auto checker = makeChecker (server.address ("/manifest.json"));
    checker->start();
    EXPECT_EQ (checker->scheduledDelay(), minute);
}

TEST_F (UpdateCheckerTest, FailuresBackOffByDoublingUpToADay)
{
    auto checker = makeChecker (server.address ("/missing.json"));
    checker->start();

    // The check begins, the clock moves to its result, then to the next check.
    const juce::int64 expected[] = {2 * minute,    2 * minute,  4 * minute,   8 * minute,   16 * minute,
                                    32 * minute,   64 * minute, 128 * minute, 256 * minute, 512 * minute,
                                    1024 * minute, day,         day};
    // Each wait is the time since the first failure, at least 2 minutes and at most a day. The
    // checks fail at 0, 2, 4, 8, 16 minutes and so on, which gives 2, 2, 4, 8, 16. At 1024 minutes
    // the wait is 1024; the next failure, at 2048, is past the 1440 minutes of a day and gets the
    // day.
    for (const auto wait : expected)
    {
        SCOPED_TRACE (wait);
        runCheck (*checker);
        EXPECT_EQ (checker->scheduledDelay(), wait);
        EXPECT_EQ (checker->status().state, UpdateChecker::Status::checkFailed);
        now += wait;
    }

    EXPECT_EQ (logLines[0], "Update check could not complete: server answered 404; trying again in 2 mins.");
    EXPECT_EQ (logLines[2], "Update check could not complete: server answered 404; trying again in 4 mins.");
}

TEST_F (UpdateCheckerTest, BackOffNeverWaitsLessThanTheMinimumDelay)
{
    auto checker = makeChecker (server.address ("/missing.json"));
    checker->minimumDelay = 5 * minute;
    checker->start();
    runCheck (*checker);
    EXPECT_EQ (checker->scheduledDelay(), 5 * minute);
}

TEST_F (UpdateCheckerTest, AcceptedManifestOffersTheReleaseAndSurvivesARestart)
{
    server.serve ("/manifest.json", manifestOf ("1.2.0"));
    server.serve ("/missing.json", "gone", 404);

    {
        auto checker = makeChecker (server.address ("/missing.json"));
        checker->start();
        runCheck (*checker);
        ASSERT_EQ (checker->status().state, UpdateChecker::Status::checkFailed);
    }
    {
        auto checker = makeChecker (server.address ("/manifest.json"));
        checker->start();
        // The failure came from the file: not shown until this run fails too.
        EXPECT_EQ (checker->status().state, UpdateChecker::Status::noCheckKnown);
        now += 2 * minute;
        runCheck (*checker);

        const auto status = checker->status();
        EXPECT_EQ (status.state, UpdateChecker::Status::newerRelease);
        EXPECT_EQ (status.release.version, "1.2.0");
        EXPECT_EQ (status.release.bytes, 1000);
        EXPECT_EQ (status.lastSuccess.toMilliseconds(), now);
        // The next check is the daily one, armed when this one began.
        EXPECT_EQ (checker->scheduledDelay(), day);
        EXPECT_EQ (logLines.strings.getLast(), "Update check: 1.2.0 is available.");
    }

    const auto saved = quorlin::tolven::parseJson (stateFile.loadFileAsString());
    EXPECT_EQ (static_cast<juce::int64> (saved["lastAttempt"]), now);
    // A success sets the start of the failures back to 0, so a later failure begins again at the
    // shortest wait.
    EXPECT_EQ (static_cast<juce::int64> (saved["firstFailed"]), 0);
    EXPECT_FALSE (static_cast<bool> (saved["lastAttemptFailed"]));
    EXPECT_TRUE (stateFile.loadFileAsString().contains ("\r\n"));

    // Offered right after the next start, before any new check, even with the server gone.
    now += hour;
    auto checker = makeChecker (server.address ("/missing.json"));
    checker->start();
    EXPECT_EQ (checker->status().state, UpdateChecker::Status::newerRelease);
    // The last attempt was an hour ago, so 23 hours are left of the day.
    EXPECT_EQ (checker->scheduledDelay(), day - hour);
    runCheck (*checker);
    // A failed check doesn't hide a release that is already known: the state stays newerRelease,
    // not checkFailed.
    EXPECT_EQ (checker->status().state, UpdateChecker::Status::newerRelease);
}

TEST_F (UpdateCheckerTest, AnAnswerThatIsNotUtf8IsReadCheckedAndItsBadBytesShowAsReplacements)
{
    // A lead byte with no continuation before the closing quote: JUCE's own decode would take
    // the pair as one character; a lead byte at the very end, it would read past the answer.
    const auto manifest = manifestOf ("1.2.0").replace ("\"summary\":\"Fixes.\"", "\"summary\":\"Fixes.@\"");
    // The text is changed as raw bytes, since a juce::String is meant to hold valid UTF-8 only.
    juce::MemoryBlock bytes (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8());
    // indexOf counts characters; it serves as a byte offset because the manifest is plain ASCII.
    auto* at = static_cast<char*> (bytes.getData()) + manifest.indexOf ("@");
    *at = (char)0xC3;
    LocalHttpServer::Answer answer;
    answer.body = bytes;
    server.serve ("/manifest.json", answer);

    auto checker = makeChecker (server.address ("/manifest.json"));
    checker->start();
    runCheck (*checker);

    const auto status = checker->status();
    ASSERT_EQ (status.state, UpdateChecker::Status::newerRelease);
    // One bad byte gives one U+FFFD, and the quote after it still ends the string.
    EXPECT_EQ (status.release.summary, "Fixes." + juce::String::charToString (0xFFFD));
}

TEST_F (UpdateCheckerTest, SameVersionIsUpToDate)
{
    server.serve ("/manifest.json", manifestOf ("1.1.0"));
    auto checker = makeChecker (server.address ("/manifest.json"));
    checker->start();
    runCheck (*checker);
    EXPECT_EQ (checker->status().state, UpdateChecker::Status::upToDate);
    EXPECT_EQ (logLines.strings.getLast(), "Update check: up to date.");
}

TEST_F (UpdateCheckerTest, BadAnswersFailWithTheirReason)
{
    server.serve ("/wrong-product.json", manifestOf ("1.2.0", "other"));
    server.serve ("/html.json", "<html>maintenance</html>");
    server.serve ("/broken.json", "oops", 500);
    server.serve ("/huge.json", "{\"pad\":\"" + juce::String::repeatedString ("x", 70000) + "\"}");
    LocalHttpServer::Answer slow;
    slow.trickleMs = 20;
    server.serve ("/slow.json", slow);
    server.redirect ("/to-http.json", "http://example.com/manifest.json");
    // The host here is other.host; "localhost:x" is only the user part before the @. A test on how
    // the address begins would take it for local.
    server.redirect ("/to-user-part.json", "http://localhost:x@other.host/manifest.json");
    // The reason "wrong product" can only come from the target's manifest, so it proves that the
    // redirect was followed.
    server.redirect ("/moved.json", "/wrong-product.json", 301);

    struct Case
    {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"/wrong-product.json", "manifest not accepted: wrong product"},
        {"/html.json", "manifest not accepted: not a JSON object"},
        {"/broken.json", "server answered 500"},
        {"/missing.json", "server answered 404"},
        {"/huge.json", "answer larger than 65536 bytes"},
        {"/slow.json", "took longer than 300 ms"},
        {"/to-http.json", "server answered 302"},
        {"/to-user-part.json", "server answered 302"},
        // A redirect between local addresses is followed.
        {"/moved.json", "manifest not accepted: wrong product"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        stateFile.deleteFile();
        logLines.clear();
        auto checker = makeChecker (server.address (c.path));
        // Only the trickling answer meets the short limit; a busy machine may take longer than
        // that over a large answer, which must still fail for its size.
        checker->answerTimeLimitMs = juce::String (c.path) == "/slow.json" ? 300 : 30000;
        checker->start();
        runCheck (*checker);
        EXPECT_EQ (checker->status().state, UpdateChecker::Status::checkFailed);
        EXPECT_EQ (logLines.strings.getLast(),
                   "Update check could not complete: " + juce::String (c.error) + "; trying again in 2 mins.");
        // The text of a refused answer stays out of the state file; "maintenance" comes from the
        // HTML row.
        EXPECT_FALSE (stateFile.loadFileAsString().contains ("maintenance"));
    }
}

TEST_F (UpdateCheckerTest, NoServerMeansNoConnection)
{
    juce::String address;
    {
        // The address outlives its server, so by the time of the check nobody listens there.
        LocalHttpServer gone;
        address = gone.address ("/manifest.json");
    }
    auto checker = makeChecker (address);
    checker->start();
    runCheck (*checker);
    EXPECT_EQ (logLines.strings.getLast(), "Update check could not complete: no connection; trying again in 2 mins.");
}

TEST_F (UpdateCheckerTest, FetchesWithTheQueryAndLocalFiles)
{
    server.serve ("/m/manifest.json", manifestOf ("1.1.0"));
    auto checker = makeChecker (server.address ("/m/manifest.json"));
    const auto query = manifestQuery ("1.1.0", true, "live");
    // The query goes on the manifest's address only: the editors request below carries none.
    checker->addressFor = [query] (const juce::String& address) { return addQuery (address, query); };
    juce::String editors;
    checker->onEditors = [&] (const juce::String& text) { editors = text; };
    // The checker looks for editors.json beside the manifest, in the same folder /m/.
    server.serve ("/m/editors.json", "{\"editors\":[]}");
    checker->start();
    runCheck (*checker);
    EXPECT_EQ (server.requests().joinIntoString (" "),
               "/m/manifest.json?v=1.1.0&os=win&daw=ableton-live /m/editors.json");
    EXPECT_EQ (editors, "{\"editors\":[]}");

    const auto file = home.home().getChildFile ("manifest.json");
    ASSERT_TRUE (file.replaceWithText (manifestOf ("1.1.0")));
    auto local = makeChecker (juce::URL (file).toString (false));
    local->start();
    runCheck (*local);
    EXPECT_EQ (local->status().state, UpdateChecker::Status::upToDate);

    ASSERT_TRUE (file.deleteFile());
    runCheck (*local);
    EXPECT_EQ (logLines.strings.getLast(),
               "Update check could not complete: test file missing or too large; trying again in 2 mins.");
}

TEST_F (UpdateCheckerTest, ChecksNeverOverlap)
{
    LocalHttpServer::Answer slow;
    slow.trickleMs = 20;
    server.serve ("/slow.json", slow);
    server.redirect ("/to-http.json", "http://example.com/manifest.json");
    server.redirect ("/to-user-part.json", "http://localhost:x@other.host/manifest.json");
    server.redirect ("/moved.json", "/wrong-product.json", 301);
    auto checker = makeChecker (server.address ("/slow.json"));
    checker->answerTimeLimitMs = 300;
    checker->start();
    // The second call falls into the first check and starts nothing; the server counts one
    // request.
    checker->checkNow();
    checker->checkNow();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !checker->status().checking; }, 30000));
    EXPECT_EQ (server.requests().size(), 1);
}

TEST_F (UpdateCheckerTest, DestroyingCancelsARunningCheck)
{
    LocalHttpServer::Answer slow;
    slow.trickleMs = 20;
    server.serve ("/slow.json", slow);
    server.redirect ("/to-http.json", "http://example.com/manifest.json");
    server.redirect ("/to-user-part.json", "http://localhost:x@other.host/manifest.json");
    server.redirect ("/moved.json", "/wrong-product.json", 301);
    auto checker = makeChecker (server.address ("/slow.json"));
    checker->start();
    checker->checkNow();
    // Waits until the request has reached the server, so that the check is truly under way when
    // the checker goes.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return server.requests().size() == 1; }, 10000));

    // The stream is cancelled, so this returns at once rather than after the answer's limit.
    const auto before = changes;
    checker.reset();
    // Gives a result that was posted before the end a chance to arrive; it must not touch the
    // fixture.
    quorlin::tolven::test::runMessageLoopFor (50);
    EXPECT_EQ (changes, before);
    // Neither start() nor a cancelled check writes the state file.
    EXPECT_FALSE (stateFile.existsAsFile());
}
