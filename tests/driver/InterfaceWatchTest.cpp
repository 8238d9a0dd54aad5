/*
 * Exercises the interface watch by hand: a scene supplies the clock, the DAW's view and the hooks,
 * so time passes when a test adds to the clock and in no other way. A test sets the watch's state,
 * gives it one kind of event (a driver message, a stall, a probe's result, a DAW restart) and then
 * reads its counters, its times and the lines it logged. Jobs given to the scene's runner hook are
 * collected but not run, so the tests see what the watch decided, not the work that follows. Times
 * are in milliseconds. The last test leaves the watch aside and uses the job runner with a real
 * thread.
 */
#include "driver/InterfaceWatch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace quorlin::tolven;
using tolven_asio::DawView;

namespace
{
// The log texts below show the order of the numbers: inputs, outputs, input latency, output
// latency, sample rate. changedView differs from present in its rate alone, which is enough to
// count as a change for the DAW.
const DawView present{2, 2, 992, 1136, 48000.0};
const DawView changedView{2, 2, 992, 1136, 44100.0};
const DawView absent{};
const DawView oneOutput{2, 1, 992, 1136, 48000.0};

/** A watch on a clock of the test's own, with hooks that only note what was asked of them. */
struct WatchScene
{
    // Declared before the watch, which holds a pointer to it, so it is also destroyed after the
    // watch.
    ProcessShared shared;
    InterfaceWatch watch;
    // Starts well above zero so that times reckoned backwards from it stay positive: 10 s ago is
    // 90000.
    double clock = 100000.0;
    DawView view = present;
    std::vector<std::string> lines;
    std::vector<std::function<void()>> jobs;
    int asks = 0;
    int gones = 0;

    // The hooks capture this scene and the watch points at its shared state, so a scene has to
    // stay where it was built. A copy's hooks would still write to the first scene.
    WatchScene()
    {
        watch.shared = &shared;
        watch.hooks.now = [this] { return clock; };
        watch.hooks.log = [this] (const std::string& line) { lines.push_back (line); };
        watch.hooks.dawView = [this] { return view; };
        watch.hooks.askDawReset = [this] { ++asks; };
        // The job is kept and not run. The number of jobs is how the tests tell that the watch
        // ordered work.
        watch.hooks.runAsync = [this] (std::function<void()> job) { jobs.push_back (std::move (job)); };
        watch.hooks.onGone = [this] { ++gones; };
    }

    /** The state after createBuffers and start, `sinceStart` ms ago, with the view the DAW saw. */
    void runningFor (double sinceStart)
    {
        // With the clock at 100000, a start 1000 ms ago gives startAt 99000 and a quiet time up to
        // 100500, which is still ahead. A start 10000 ms ago gives 90000 and 91500, which is long
        // past, so requests are then judged on the view.
        const double startAt = clock - sinceStart;
        watch.buffersOk = true;
        watch.realRunning = true;
        watch.dawOpening = false;
        // Both views start equal. A test that then alters only the scene's view makes a difference
        // the watch has to find by itself.
        watch.lastView = watch.dawSawView = present;
        watch.viewKept = true;
        watch.quietUntil = startAt + 1500.0;
        shared.lastOpenAt = startAt;
    }

    // Gives an empty text when nothing was logged, so a missing line shows as a failed search and
    // not as a read from an empty list.
    std::string last() const { return lines.empty() ? std::string() : lines.back(); }
    bool logged (const std::string& part) const
    {
        for (const auto& line : lines)
            if (line.find (part) != std::string::npos)
                return true;
        return false;
    }
};
} // namespace

// Sends one reset request into a fresh scene per row. In each row exactly one of absorbed, handled
// and passed goes up: a handled request leaves a job, a passed one asks the DAW, and an absorbed
// one leaves neither, except when it reveals the loss, whose onGone hook is queued as a job.
TEST (InterfaceWatchTest, ResetRequestsAreAbsorbedHandledPassedOrTakenAsGone)
{
    struct Case
    {
        const char* what;
        std::function<void (WatchScene&)> arrange;
        DawView viewNow;
        // A part of the last logged line is enough, as it is looked up with find.
        const char* line;
        int absorbed, handled, passed, jobs, asks;
        bool gone;
    };
    const Case cases[] = {
        {"before its buffers", [] (WatchScene&) {}, present,
         "real driver: reset request 1: absorbed, the DAW is opening HALVERIN (before its buffers are made); nothing to "
         "prepare again",
         1, 0, 0, 0, 0, false},
        {"while its buffers are made", [] (WatchScene& s) { s.watch.inCall = true; }, present,
         "(while the interface's buffers are made)", 1, 0, 0, 0, 0, false},
        {"1 s after start, unchanged", [] (WatchScene& s) { s.runningFor (1000.0); }, present,
         "real driver: reset request 1: absorbed (the DAW is opening HALVERIN; the interface runs as prepared, 48000 Hz, "
         "2 in 2 out, latency in 992 out 1136)",
         1, 0, 0, 0, 0, false},
        {"running, unchanged", [] (WatchScene& s) { s.runningFor (10000.0); }, present,
         "real driver: reset request 1: HALVERIN prepares the interface again itself, the DAW isn't told (nothing the "
         "DAW sees changed: 48000 Hz, 2 in 2 out, latency in 992 out 1136)",
         0, 1, 0, 1, 0, false},
        {"running, the DAW's view changed",
         [] (WatchScene& s) { s.runningFor (10000.0); }, changedView,
         "real driver: reset request 1: passed to the DAW, what it sees changed (44100 Hz, 2 in 2 out, latency in 992 "
         "out 1136, was 48000 Hz, 2 in 2 out, latency in 992 out 1136)",
         0, 0, 1, 0, 1, false},
        {"changed 3 s after the DAW was asked",
         [] (WatchScene& s)
         {
             // 3 s after the last ask, 2 s of the 5 s spacing remain. The watch therefore prepares
             // the interface itself and keeps the change for later, so the row counts as handled,
             // not passed.
             s.runningFor (10000.0);
             s.shared.lastAskAt = s.clock - 3000.0;
         },
         changedView,
         "what the DAW sees changed, but the DAW was asked to restart less than 5 s ago; kept for the DAW until then",
         0, 1, 0, 1, 0, false},
        {"the interface no longer shows", [] (WatchScene& s) { s.runningFor (10000.0); }, absent,
         "real driver: reset request 1: the interface is gone (0 Hz, 0 in 0 out, latency in 0 out 0): the DAW isn't "
         "told; it plays silence until the interface is back",
         1, 0, 0, 1, 0, true},
        {"already gone",
         [] (WatchScene& s)
         {
             // Sets the flag directly instead of going through the loss, so the row shows that a
             // request after it queues no second onGone job.
             s.runningFor (10000.0);
             s.watch.gone = true;
         },
         absent, "real driver: reset request 1: absorbed, the interface is gone", 1, 0, 0, 0, 0, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WatchScene scene;
        c.arrange (scene);
        // Changes only what the dawView hook answers. The view the DAW saw stays as runningFor
        // left it, and the watch compares the two.
        scene.view = c.viewNow;
        scene.watch.onRealDriverMessage (0);

        EXPECT_NE (scene.last().find (c.line), std::string::npos) << scene.last();
        EXPECT_EQ (scene.watch.resetRequests, 1);
        EXPECT_EQ (scene.watch.resetsAbsorbed, c.absorbed);
        EXPECT_EQ (scene.watch.resetsHandled, c.handled);
        EXPECT_EQ (scene.watch.resetsPassed, c.passed);
        EXPECT_EQ (static_cast<int> (scene.jobs.size()), c.jobs);
        EXPECT_EQ (scene.asks, c.asks);
        EXPECT_EQ (scene.watch.gone, c.gone);
    }
}

// The second request comes at 100500, 500 ms after the first one queued its job. That job has not
// been run, so the absorbing can't depend on the work being finished.
TEST (InterfaceWatchTest, ASecondRequestRightAfterPreparingIsAbsorbed)
{
    WatchScene scene;
    scene.runningFor (10000.0);
    scene.watch.onRealDriverMessage (0);
    ASSERT_EQ (scene.jobs.size(), 1u);
    scene.clock += 500.0;
    scene.watch.onRealDriverMessage (0);
    EXPECT_EQ (scene.jobs.size(), 1u);
    EXPECT_NE (scene.last().find ("reset request 2: absorbed (HALVERIN prepared the interface again just now"),
               std::string::npos)
        << scene.last();
}

// Follows a kept change through its waiting time. The DAW was last asked at 97000, so the 5 s
// spacing ends at 102000.
TEST (InterfaceWatchTest, AKeptChangeIsPassedOnOnceItsTimeHasCome)
{
    WatchScene scene;
    scene.runningFor (10000.0);
    scene.shared.lastAskAt = scene.clock - 3000.0;
    scene.view = changedView;
    scene.watch.onRealDriverMessage (0);
    ASSERT_TRUE (scene.watch.changeKept);

    // Not before 5 s since the last request, nor within 1.5 s of an open.
    scene.watch.absorbUntil = 0.0;
    EXPECT_FALSE (scene.watch.keptResetDue (scene.clock));
    // Now 102100, which is 5100 ms after the last ask.
    scene.clock += 2100.0;
    EXPECT_TRUE (scene.watch.keptResetDue (scene.clock));
    // An open 1000 ms ago blocks the change again, although the spacing between asks is over. Both
    // conditions have to hold at the same time.
    scene.shared.lastOpenAt = scene.clock - 1000.0;
    EXPECT_FALSE (scene.watch.keptResetDue (scene.clock));
    // 1600 ms after that open, just past its 1.5 s.
    scene.clock += 600.0;
    ASSERT_TRUE (scene.watch.keptResetDue (scene.clock));

    scene.watch.passKeptReset();
    EXPECT_EQ (scene.asks, 1);
    EXPECT_EQ (scene.watch.resetsPassed, 1);
    EXPECT_EQ (scene.last(), "the reset kept for the DAW is passed on now: what it sees changed (44100 Hz, 2 in 2 out, "
                             "latency in 992 out 1136, was 48000 Hz, 2 in 2 out, latency in 992 out 1136)");
    // The hash of the view the DAW was asked for stays in the shared state after the request.
    EXPECT_EQ (scene.shared.askedViewHash.load(), InterfaceWatch::viewHash (changedView));

    // The same view kept again after the DAW was asked for it is not passed twice.
    scene.watch.changeKept = true;
    // Moves past the 5 s spacing, so the refusal that follows comes from the repeated view and not
    // from the time.
    scene.clock += 6000.0;
    scene.watch.passKeptReset();
    EXPECT_EQ (scene.asks, 1);
    EXPECT_NE (scene.last().find ("came back after the DAW opened HALVERIN with it once: not passed on again"),
               std::string::npos);
}

// Reports six stalls 2 s apart. Three of them may order a preparation; the others must add no job,
// and giving up must be logged a single time and not once per stall.
TEST (InterfaceWatchTest, AStallPreparesThreeTimesThenLogsOnce)
{
    WatchScene scene;
    scene.runningFor (10000.0);
    for (int pass = 0; pass < 6; ++pass)
    {
        scene.watch.onCallbacksStopped (present);
        scene.clock += 2000.0;
    }
    EXPECT_EQ (scene.jobs.size(), 3u);
    for (int t = 1; t <= 3; ++t)
        EXPECT_TRUE (scene.logged ("HALVERIN prepares it again (try " + std::to_string (t) + " of 3)"));
    int stopped = 0;
    // Compares the whole line and adds the result as 0 or 1, so a repeated line would raise the
    // count to 2.
    for (const auto& line : scene.lines)
        stopped += line == "the interface still doesn't call back after 3 tries; HALVERIN stops trying until the DAW "
                           "starts it again";
    EXPECT_EQ (stopped, 1);

    // A stall whose view is empty is a loss.
    WatchScene lost;
    lost.runningFor (10000.0);
    lost.watch.onCallbacksStopped (absent);
    EXPECT_TRUE (lost.watch.gone);
    EXPECT_EQ (lost.jobs.size(), 1u); // the onGone hook, handed to the runner
    // The view from before the loss is kept, and the shared rate stays at 48000 instead of taking
    // the 0 Hz of the empty view.
    EXPECT_EQ (lost.watch.keptView, present);
    EXPECT_EQ (lost.shared.lastRate.load(), 48000.0);
}

// Follows the schedule of the probes while the interface stays away. The waits are 1, 2, 4 and 8 s
// and then stay at 8 s, which puts the first six probes at 1, 3, 7, 15, 23 and 31 s after the
// loss.
TEST (InterfaceWatchTest, ProbesBackOffAndLogTheirTriesSparingly)
{
    WatchScene scene;
    scene.runningFor (10000.0);
    scene.watch.enterGone (scene.clock);
    const double wentAt = scene.clock;
    EXPECT_EQ (scene.watch.nextProbeAt, wentAt + 1000.0);

    std::vector<double> probes;
    // 41 tries go one past the 40th, so the list of logged tries also shows that the 41st adds no
    // line.
    for (int k = 1; k <= 41; ++k)
    {
        // Jumps exactly to the time the watch chose, so the noted times are its own schedule. They
        // are sums of whole milliseconds, which a double holds exactly, so they can be compared
        // with ==.
        scene.clock = scene.watch.nextProbeAt;
        probes.push_back (scene.clock - wentAt);
        scene.watch.onInterfaceBack (false, absent, [] { return true; });
    }
    EXPECT_EQ ((std::vector<double>{probes.begin(), probes.begin() + 6}),
               (std::vector<double>{1000, 3000, 7000, 15000, 23000, 31000}));

    std::vector<int> loggedTries;
    // rfind from position 0 matches only at the start of a line. That start is 34 characters long,
    // so the number of the try begins at index 34, and stoi stops at the character after its
    // digits.
    for (const auto& line : scene.lines)
        if (line.rfind ("the interface isn't back yet (try ", 0) == 0)
            loggedTries.push_back (std::stoi (line.substr (34)));
    EXPECT_EQ (loggedTries, (std::vector<int>{1, 2, 3, 4, 20, 40}));
    // As this is the first line of the scene, entering the loss logs nothing by itself. Its 2 s
    // agree with the step from 1000 to 3000 above.
    EXPECT_EQ (scene.lines.front(), "the interface isn't back yet (try 1): the next try in 2 s");
}

// Checks single probes first, then a DAW that never reacts, then a request that reached nobody. A
// request counts towards the limit of three only if the given function reports that it reached the
// DAW.
TEST (InterfaceWatchTest, AReturningInterfaceIsAskedForAtMostThreeTimes)
{
    struct Case
    {
        const char* what;
        std::function<void (WatchScene&)> arrange;
        DawView view;
        // What the function handed to onInterfaceBack returns.
        bool reaches;
        const char* line;
        int asks;
        bool stoppedLooking;
        double nextProbe; // after the probe, from its time
    };
    const Case cases[] = {
        {"one free output", [] (WatchScene&) {}, oneOutput, true,
         "the interface is listed again with 1 free outputs (needs 2): held by another app (try 1); asked once it's "
         "free, the next try in 2 s",
         0, false, 2000.0},
        {"back", [] (WatchScene&) {}, present, true,
         "the interface is back after 1.0 s (48000 Hz, 2 in 2 out, latency in 992 out 1136): the DAW is asked to "
         "restart its audio, and opens it again (request 1 of 3)",
         1, false, 30000.0},
        {"back, nothing reached the DAW", [] (WatchScene&) {}, present, false,
         "nothing reached the DAW (its audio is stopped, or it let go of HALVERIN): the request doesn't count; the next "
         "try in 8 s",
         0, false, 8000.0},
        {"back 2 s after another request",
         [] (WatchScene& s) { s.shared.lastAskAt = s.clock + 1000.0 - 2000.0; }, present, true,
         "the DAW is asked to restart its audio once 5 s passed since it was last", 0, false, 3000.0},
        {"back, the DAW takes no request", [] (WatchScene& s) { s.watch.dawTakesReset = false; }, present, true,
         "but the DAW takes no restart request: nothing is asked", 0, true, 1000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WatchScene scene;
        scene.runningFor (10000.0);
        scene.watch.enterGone (scene.clock);
        // Runs after the loss but before the clock moves on by 1000 ms, which is why the row with
        // another request adds 1000 to its time. That request lies at 99000 and the probe at
        // 101000, so 3000 ms of the 5 s spacing remain, the row's nextProbe.
        c.arrange (scene);
        scene.clock += 1000.0;
        int reached = 0;
        const bool asked = scene.watch.onInterfaceBack (true, c.view,
                                                        [&]
                                                        {
                                                            ++reached;
                                                            return c.reaches;
                                                        });
        EXPECT_EQ (asked, c.asks > 0);
        EXPECT_EQ (scene.watch.askCount, c.asks);
        EXPECT_EQ (scene.watch.resetsPassed, c.asks);
        EXPECT_EQ (scene.watch.stoppedLooking, c.stoppedLooking);
        EXPECT_NE (scene.last().find (c.line), std::string::npos) << scene.last();
        // Once the watch has stopped looking, the time of a next probe means nothing, so that
        // row's number isn't compared.
        if (!c.stoppedLooking)
        {
            EXPECT_EQ (scene.watch.nextProbeAt - scene.clock, c.nextProbe);
        }
    }

    // A DAW that never reopens: three requests 30 s apart, then nothing more.
    WatchScene scene;
    scene.runningFor (10000.0);
    scene.watch.enterGone (scene.clock);
    int reached = 0;
    std::vector<double> askedAt;
    // Six passes leave room for more than three requests, so a watch that went on asking would be
    // caught by the count below.
    for (int probe = 0; probe < 6 && !scene.watch.stoppedLooking; ++probe)
    {
        scene.clock = scene.watch.nextProbeAt;
        if (scene.watch.onInterfaceBack (true, present,
                                         [&]
                                         {
                                             ++reached;
                                             return true;
                                         }))
            askedAt.push_back (scene.clock);
    }
    EXPECT_EQ (reached, 3);
    ASSERT_EQ (askedAt.size(), 3u);
    EXPECT_GE (askedAt[1] - askedAt[0], 30000.0);
    EXPECT_GE (askedAt[2] - askedAt[1], 30000.0);
    EXPECT_TRUE (scene.watch.stoppedLooking);
    EXPECT_NE (scene.last().find ("but the DAW didn't restart its audio after 3 requests: nothing is asked any more"),
               std::string::npos);
    // A minute is well over the 30 s between requests, so the false that follows shows a lasting
    // stop and not a wait.
    scene.clock += 60000.0;
    EXPECT_FALSE (scene.watch.onInterfaceBack (true, present, [] { return true; }));
    EXPECT_EQ (reached, 3);

    // An unreached request is taken back, so another driver's newer time survives.
    WatchScene taken;
    taken.runningFor (10000.0);
    taken.watch.enterGone (taken.clock);
    taken.clock += 1000.0;
    // Noted before the failed request so that the shared time can be compared with it afterwards.
    const double before = taken.shared.lastAskAt;
    taken.watch.onInterfaceBack (true, present, [] { return false; });
    EXPECT_EQ (taken.shared.lastAskAt.load(), before);
    taken.clock = taken.watch.nextProbeAt;
    EXPECT_TRUE (taken.watch.onInterfaceBack (true, present, [] { return true; }));
    // Still request 1: the one that reached nobody used up none of the three.
    EXPECT_NE (taken.last().find ("(request 1 of 3)"), std::string::npos);
}

// Separates a loss the driver object can wait out from one it can't. It becomes final when another
// interface is chosen, when the DAW restarts after it was asked, or at once when the DAW takes no
// restart request.
TEST (InterfaceWatchTest, GivingUpMakesTheLossUnrecoverable)
{
    WatchScene scene;
    scene.runningFor (10000.0);
    scene.watch.enterGone (scene.clock);
    EXPECT_FALSE (scene.watch.isGoneUnrecoverable());
    EXPECT_FALSE (scene.watch.restartWhileGone()); // not found back yet: silence, as before
    EXPECT_TRUE (scene.logged ("not found back since it went: silence, as before"));

    // Returns true for the call that makes the watch give up and false for a repeat, so a caller
    // can act on the change just once.
    EXPECT_TRUE (scene.watch.anotherInterfaceChosen());
    EXPECT_FALSE (scene.watch.anotherInterfaceChosen());
    EXPECT_TRUE (scene.watch.gaveUp());
    EXPECT_TRUE (scene.watch.isGoneUnrecoverable());
    EXPECT_TRUE (scene.watch.restartWhileGone());

    WatchScene asked;
    asked.runningFor (10000.0);
    asked.watch.enterGone (asked.clock);
    // Stands in for a request that was made, without going through a probe. The same restart that
    // gave false above now gives true.
    asked.watch.askedAt = asked.clock;
    EXPECT_TRUE (asked.watch.restartWhileGone());
    EXPECT_TRUE (asked.logged ("the DAW restarted on this object after it was asked"));
    EXPECT_TRUE (asked.watch.isGoneUnrecoverable());

    WatchScene noResets;
    // Has to be set before the loss is entered here, as the check follows without any further
    // event.
    noResets.watch.dawTakesReset = false;
    noResets.watch.enterGone (noResets.clock);
    EXPECT_TRUE (noResets.watch.isGoneUnrecoverable());
}

// A time this far back makes the first spacing check pass whatever the clock reads. If it started
// at 0, a clock at 3000 would look like a request made 3 s ago and hold the first one back.
TEST (InterfaceWatchTest, ProcessTimesStartLongAgo)
{
    ProcessShared shared;
    EXPECT_EQ (shared.lastAskAt.load(), -1.0e18);
    EXPECT_EQ (shared.lastOpenAt.load(), -1.0e18);
    EXPECT_EQ (InterfaceWatch::viewText (present), "48000 Hz, 2 in 2 out, latency in 992 out 1136");
    // With its lowest bit set the hash can't be 0.
    EXPECT_EQ (InterfaceWatch::viewHash (present) & 1u, 1u);
}

// Holds one job open on a condition variable, so that the second run surely meets a busy runner
// and the outcome doesn't depend on timing.
TEST (SingleFlightRunnerTest, RunsOneJobAtATimeAndDropsTheRest)
{
    SingleFlightRunner runner;
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    bool ownThread = false;
    ASSERT_TRUE (runner.run (
        [&]
        {
            std::unique_lock<std::mutex> guard (lock);
            ownThread = onDriversOwnThread();
            // The predicate also covers a release set before the job gets here; a bare wait could
            // then miss the notification and hang.
            changed.wait (guard, [&] { return release; });
        },
        {}));
    EXPECT_FALSE (runner.run ([] {}, {}));
    {
        // The flag is changed under the job's own lock, so the change can't slip in between its
        // look at the flag and its going to sleep.
        const std::lock_guard<std::mutex> guard (lock);
        release = true;
    }
    changed.notify_all();
    // The job uses the locals above by reference, and ownThread is read next without the lock.
    // Both rely on close returning only after the job has ended.
    runner.close ({});
    EXPECT_TRUE (ownThread);
    // Refused although no job is running any more: closing is final.
    EXPECT_FALSE (runner.run ([] {}, {}));
}
