/*
 * Runs a TolvenLiveLink against a FakeLiveScript on a local port and checks where each answer to a
 * swap or restore ends up. An answer goes to the handler given with its command, or to
 * onTakeAnswer when no waiting command claims it. Commands can also end without the script, by a
 * timeout, by stop() or because no link is running. TakeFixture joins the two sides and collects
 * what the callbacks deliver; tests let the message loop run before they look at it.
 */
#include "links/scripts/TolvenLiveLink.h"

#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::FakeLiveScript;
using quorlin::tolven::test::runMessageLoopFor;
using quorlin::tolven::test::runMessageLoopUntil;

namespace
{
// Limit for waits on a condition. It lies far above the times the tests set themselves (150, 200
// and 600 ms), so a slow machine doesn't fail them.
constexpr int longWaitMs = 20000;

struct TakeFixture
{
    // Nothing starts here, so a test can still change the link, as with takeWaitMs, before
    // connect(). The callbacks capture this, so the fixture must stay where it was built.
    explicit TakeFixture (juce::StringArray scriptArguments)
        : script (FakeLiveScript::freePort(), std::move (scriptArguments)),
          link (std::make_unique<TolvenLiveLink> (true))
    {
        link->setPort (script.port());
        link->helloEveryMs = 150;
        // Follows the latest state, so it turns false again when the link leaves connected.
        link->state = [this] (LiveLinkState s) { connected = s == LiveLinkState::connected; };
        link->onTake = [this] (const LiveTake& t) { takes.push_back (t); };
        link->onTakeChanged = [this] (const LiveTakeChange& c) { changes.push_back (c); };
        link->onTakeAnswer = [this] (const LiveTakeAnswer& a) { unclaimed.push_back (a); };
    }

    // Members are destroyed in reverse order, so the vectors would go before the link. Stopping it
    // here ends its work while what the callbacks write to still exists. A test may have reset the
    // link already, hence the null check.
    ~TakeFixture()
    {
        if (link != nullptr)
            link->stop();
    }

    bool connect()
    {
        // A script that doesn't start fails the test at once instead of after the long wait.
        if (!script.start())
            return false;

        link->start();
        return runMessageLoopUntil ([this] { return connected; }, longWaitMs);
    }

    // The tag tells which command's handler was called, and done keeps the order of the calls.
    std::function<void (const LiveTakeAnswer&)> keep (juce::String tag)
    {
        return [this, tag] (const LiveTakeAnswer& a) { done.push_back ({tag, a}); };
    }

    // Declared before the link, because the constructor reads its port for the link and because
    // the link must be destroyed first.
    FakeLiveScript script;
    std::unique_ptr<TolvenLiveLink> link;
    bool connected = false;
    std::vector<LiveTake> takes;
    std::vector<LiveTakeChange> changes;
    std::vector<LiveTakeAnswer> unclaimed;
    std::vector<std::pair<juce::String, LiveTakeAnswer>> done;
};
} // namespace

TEST (LiveTakeSwapTest, WithoutARunningLinkTheAnswerIsNotConnected)
{
    TolvenLiveLink link (true);
    std::vector<LiveTakeAnswer> answers;
    link.swapTake ("k1", "/printed.wav", [&] (const LiveTakeAnswer& a) { answers.push_back (a); });
    EXPECT_TRUE (answers.empty()) << "answered later, never inside the call";

    ASSERT_TRUE (runMessageLoopUntil ([&] { return !answers.empty(); }, longWaitMs));
    // Runs on after the first answer, so a second one would show up in the count.
    runMessageLoopFor (50);
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_TRUE (answers[0].valid);
    EXPECT_FALSE (answers[0].isRestore);
    EXPECT_EQ (answers[0].take, "k1");
    EXPECT_EQ (answers[0].error, "not_connected");
    // Even a command that was never sent gets an id, and its answer names the take and kind like
    // one from a script.
    EXPECT_GE (answers[0].id, 1);
}

TEST (LiveTakeSwapTest, AnswersReachTheirCommands)
{
    TakeFixture f ({"--takes", "twice"});
    ASSERT_TRUE (f.connect());

    f.link->swapTake ("k1", "/p1.wav", f.keep ("swap k1"));
    f.link->restoreTake ("k1", f.keep ("restore k1"));
    // Two commands answered twice make four answers: the first of each ends its command, so the
    // other two find nothing waiting.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.done.size() == 2 && f.unclaimed.size() == 2; }, longWaitMs));

    // Each answer carries its command's id, so it reaches that command; the repeats are unclaimed.
    EXPECT_EQ (f.done[0].first, "swap k1");
    EXPECT_TRUE (f.done[0].second.ok);
    EXPECT_TRUE (f.done[0].second.swapped);
    EXPECT_EQ (f.done[0].second.file, "/p1.wav");
    EXPECT_EQ (f.done[1].first, "restore k1");
    EXPECT_TRUE (f.done[1].second.isRestore);

    const auto sent = f.script.receivedNamed ("tolven_take_swap");
    ASSERT_EQ (sent.size(), 1);
    EXPECT_EQ (sent[0]["take"].toString(), "k1");
    EXPECT_EQ (sent[0]["file"].toString(), "/p1.wav");
    EXPECT_FALSE (f.script.receivedNamed ("tolven_take_restore")[0].hasProperty ("file"));
}

TEST (LiveTakeSwapTest, AnAnswerWithoutIdGoesToTheOldestOfItsKind)
{
    TakeFixture f ({"--takes", "never"});
    ASSERT_TRUE (f.connect());

    f.link->swapTake ("k1", "/p.wav", f.keep ("swap"));
    f.link->restoreTake ("k1", f.keep ("first restore"));
    f.link->restoreTake ("k1", f.keep ("second restore"));
    // Both restores must be under way before the answer goes out, or there would be no choice
    // between them to test.
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return f.script.receivedNamed ("tolven_take_restore").size() == 2; }, longWaitMs));

    // The swap is older than both restores and of the same take, so matching by age or take alone
    // would pick it wrongly.
    f.script.order (R"({"send":{"cmd":"tolven_take_restore","ok":true,"take":"k1"}})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.done.size() == 1; }, longWaitMs));
    EXPECT_EQ (f.done[0].first, "first restore");
    // The missing id stays -1; the link doesn't fill in the command's own.
    EXPECT_EQ (f.done[0].second.id, -1);
}

// A late answer to a command already given up on names its own id: it never stands in for a
// newer command of the same take, which waits for its own answer.
TEST (LiveTakeSwapTest, AnAnswerWhoseIdMatchesNothingGoesUnclaimed)
{
    TakeFixture f ({"--takes", "never"});
    ASSERT_TRUE (f.connect());

    f.link->swapTake ("k1", "/p2.wav", f.keep ("second swap"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.script.receivedNamed ("tolven_take_swap").size() == 1; },
                                      longWaitMs));
    // swapTake is used here without getting an id back, so the test reads it from what the script
    // received.
    const int id = (int)f.script.receivedNamed ("tolven_take_swap")[0]["id"];

    f.script.order (R"({"send":{"cmd":"tolven_take_swap","id":)" + juce::String (id + 1000) +
                    R"(,"ok":false,"error":"failed","take":"k1","file":"/p1.wav"}})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.unclaimed.size() == 1; }, longWaitMs));
    EXPECT_EQ (f.unclaimed[0].id, id + 1000);
    EXPECT_TRUE (f.done.empty());

    // The same command is still waiting after the stray answer, and its true id now reaches it.
    f.script.order (R"({"send":{"cmd":"tolven_take_swap","id":)" + juce::String (id) +
                    R"(,"ok":true,"swapped":true,"take":"k1","file":"/p2.wav"}})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.done.size() == 1; }, longWaitMs));
    EXPECT_EQ (f.done[0].first, "second swap");
    EXPECT_TRUE (f.done[0].second.ok);
    EXPECT_EQ (f.done[0].second.file, "/p2.wav");
}

TEST (LiveTakeSwapTest, UnansweredCommandsTimeOutOrEndWithTheLink)
{
    // The script answers after 600 ms but the link waits only 200, so the command ends with
    // no_answer about 400 ms before the answer comes.
    TakeFixture f ({"--takes", "late", "--late-ms", "600"});
    f.link->takeWaitMs = 200;
    ASSERT_TRUE (f.connect());

    f.link->swapTake ("k1", "/p.wav", f.keep ("late swap"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.done.size() == 1; }, longWaitMs));
    EXPECT_EQ (f.done[0].second.error, "no_answer");
    EXPECT_EQ (f.done[0].second.take, "k1");

    // The late answer finds no command waiting.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.unclaimed.size() == 1; }, longWaitMs));
    EXPECT_TRUE (f.unclaimed[0].ok);
    EXPECT_EQ (f.done.size(), 1u);

    // Stopping answers what still waits, in the order sent.
    f.link->takeWaitMs = 60000;
    // Silences the running script, so no late answer can get in before stop().
    f.script.order (R"({"takes":"never"})");
    runMessageLoopFor (100);
    f.link->swapTake ("k2", "/q.wav", f.keep ("swap k2"));
    f.link->restoreTake ("k3", f.keep ("restore k3"));
    f.link->stop();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.done.size() == 3; }, longWaitMs));
    EXPECT_EQ (f.done[1].first, "swap k2");
    EXPECT_EQ (f.done[1].second.error, "no_answer");
    EXPECT_EQ (f.done[2].first, "restore k3");
    EXPECT_EQ (f.done[2].second.error, "no_answer");
    EXPECT_TRUE (f.done[2].second.isRestore);
}

TEST (LiveTakeSwapTest, NoAnswerReachesACallerAfterTheLinkIsGone)
{
    TakeFixture f ({"--takes", "never"});
    ASSERT_TRUE (f.connect());

    f.link->swapTake ("k1", "/p.wav", f.keep ("swap"));
    // Unlike stop(), destroying the link drops the waiting command without calling its handler,
    // since the caller may be gone too.
    f.link.reset();
    runMessageLoopFor (300);
    EXPECT_TRUE (f.done.empty());
}

TEST (LiveTakeSwapTest, TakeEventsPassOnlyFromTheOwnScript)
{
    TakeFixture f ({});
    ASSERT_TRUE (f.connect());

    f.script.order (R"({"take":{"take":"k9","file":"/rec/k9.wav","kind":"session","slot":2}})");
    f.script.order (R"({"send":{"event":"tolven_take_changed","take":"k9","file":"/rec/k9b.wav","swapped":true}})");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.takes.size() == 1 && f.changes.size() == 1; }, longWaitMs));
    EXPECT_EQ (f.takes[0].slot, 2);
    EXPECT_EQ (f.changes[0].file, "/rec/k9b.wav");

    // The other script's link takes no take events.
    FakeLiveScript other (FakeLiveScript::freePort(), {});
    ASSERT_TRUE (other.start());
    TolvenLiveLink plain (false);
    plain.setPort (other.port());
    std::vector<LiveTake> plainTakes;
    bool plainConnected = false;
    plain.onTake = [&] (const LiveTake& t) { plainTakes.push_back (t); };
    plain.state = [&] (LiveLinkState s) { plainConnected = s == LiveLinkState::connected; };
    plain.start();
    // Waiting for the connection first makes sure the empty list below isn't just a link that
    // never connected.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return plainConnected; }, longWaitMs));
    other.order (R"({"take":{"take":"k9","file":"/rec/k9.wav"}})");
    other.order (R"({"arm":""})");
    runMessageLoopFor (300);
    EXPECT_TRUE (plainTakes.empty());
    plain.stop();
}
