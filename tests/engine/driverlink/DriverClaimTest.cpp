/*
 * Checks that the driver side of a link has one owning process at a time, first on a plain integer
 * and then with real processes. The field holds the owner's process id, or 0 when free;
 * claimProcessField takes it from nobody or from an id its liveness callback rejects, and
 * releaseProcessField clears it for its owner. The process tests start tolven-simulated-driver
 * under one link user so that the runs meet on the same block, then judge them by exit code,
 * printed text and the block's driverPid.
 */
#include "engine/driverlink/DriverLink.h"
#include "engine/driverlink/ProcessClaim.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace quorlin::tolven
{
namespace
{
    using test::ChildProgram;

    // Process ids that the claim table below treats as living.
    bool aliveInTable (int32_t pid)
    {
        return pid == 100 || pid == 200;
    }

    /** A process that has ended and been reaped, so its id names nobody now. */
    int32_t endedProcessId()
    {
        const pid_t child = ::fork();
        // _exit skips the exit handlers and stream flushing the child inherited from the test
        // process.
        if (child == 0)
            ::_exit (0);
        int status = 0;
        ::waitpid (child, &status, 0);
        return int32_t (child);
    }

    int32_t processIdIn (const juce::String& output)
    {
        // Gives 0 when the phrase is missing, since the text after it is then empty.
        return output.fromFirstOccurrenceOf ("as process ", false, false).getIntValue();
    }

    juce::StringArray driverArguments (const std::string& linkUser, double seconds)
    {
        return {"--link", juce::String (linkUser), "--seconds", juce::String (seconds), "--wait-for-app", "0"};
    }
} // namespace

TEST (DriverClaim, processAliveTellsLivingFromEndedProcesses)
{
    EXPECT_TRUE (processAlive (currentProcessId()));
    // Process 1 normally belongs to another user, so living must not depend on owning the process.
    EXPECT_TRUE (processAlive (1));
    EXPECT_FALSE (processAlive (0));
    EXPECT_FALSE (processAlive (-5));
    EXPECT_FALSE (processAlive (endedProcessId()));

    // Ended but not yet reaped: a zombie is not a living owner.
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit (0);
    // waitpid would reap the child and spoil the case, so its end is polled for instead, up to 200
    // times 5 ms, about a second.
    for (int i = 0; i < 200 && processAlive (zombie); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    EXPECT_FALSE (processAlive (zombie));
    int status = 0;
    ::waitpid (zombie, &status, 0);
}

struct ClaimCase
{
    // Becomes the test's name suffix, so it must be unique and made of letters and digits.
    const char* what;
    int32_t before;
    bool taken;
    // The living owner that stood in the way, or 0 when the claim succeeded, even if an ended
    // owner's id was replaced.
    int32_t holder;
    int32_t after;
};

class DriverClaimTable : public testing::TestWithParam<ClaimCase>
{
};

TEST_P (DriverClaimTable, claimsTheFieldOnlyFromNobodyOrAnEndedOwner)
{
    const auto& c = GetParam();
    int32_t field = c.before;
    // The claimant 300 is not in the table of living ids, yet the ownProcess case is still refused
    // with holder 300: a process's own id blocks a second claim without being looked up as living.
    const auto claim = claimProcessField (field, 300, aliveInTable);
    EXPECT_EQ (claim.taken, c.taken);
    EXPECT_EQ (claim.holder, c.holder);
    EXPECT_EQ (field, c.after);
}

INSTANTIATE_TEST_SUITE_P (Cases, DriverClaimTable,
                          testing::Values (ClaimCase{"free", 0, true, 0, 300},
                                           ClaimCase{"livingOwner", 100, false, 100, 100},
                                           ClaimCase{"endedOwner", 555, true, 0, 300},
                                           ClaimCase{"ownProcess", 300, false, 300, 300}),
                          [] (const auto& info) { return std::string (info.param.what); });

TEST (DriverClaim, releaseGivesBackOnlyOwnClaim)
{
    int32_t field = 100;
    EXPECT_FALSE (releaseProcessField (field, 300));
    EXPECT_EQ (field, 100);
    field = 300;
    EXPECT_TRUE (releaseProcessField (field, 300));
    EXPECT_EQ (field, 0);
}

TEST (DriverClaim, manyClaimingAtOnceEndWithOneOwner)
{
    for (int round = 0; round < 50; ++round)
    {
        // 555 lies below the 1000 that the claimers' liveness check asks for, so it counts as
        // ended.
        int32_t field = round % 2 == 0 ? 0 : 555; // free, or left by an ended owner
        std::atomic<int> winners{0};
        std::set<int32_t> liveIds;
        std::vector<std::thread> claimers;
        std::atomic<bool> go{false};
        for (int32_t id = 1000; id < 1008; ++id)
            claimers.emplace_back (
                [&, id]
                {
                    // Holds every thread back until all are started, so that the claims overlap
                    // instead of running one after another.
                    while (!go.load())
                        std::this_thread::yield();
                    // Every claimer counts as living for the others, the ended owner does not.
                    const auto claim = claimProcessField (field, id, [] (int32_t pid) { return pid >= 1000; });
                    if (claim.taken)
                        ++winners;
                });
        go = true;
        for (auto& claimer : claimers)
            claimer.join();
        EXPECT_EQ (winners.load(), 1) << "round " << round;
        EXPECT_GE (field, 1000);
    }
}

TEST (DriverClaim, twoDriversStartedAtOnceEndWithOneOwner)
{
    const auto user = test::uniqueLinkUser();
    const auto program = ChildProgram::builtProgram ("tolven-simulated-driver");
    ChildProgram first (program, driverArguments (user, 1.0), {}), second (program, driverArguments (user, 1.0), {});
    ASSERT_TRUE (first.start() && second.start());
    // Either process may win, so the codes are added up rather than checked one by one.
    EXPECT_EQ (first.waitForExit (20000) + second.waitForExit (20000), 3) << "one ends refused (3), one done (0)";

    const auto outputs = first.output() + second.output();
    // Equal first and last positions mean the phrase occurs no more than once.
    EXPECT_EQ (outputs.indexOf ("attached to"), outputs.lastIndexOf ("attached to")) << outputs;
    EXPECT_TRUE (outputs.contains ("refused: the driver side is held by process " +
                                   juce::String (processIdIn (outputs)) + " (tolven-simulated-driver)"))
        << outputs;
}

TEST (DriverClaim, aDriverThatDiedIsReplacedByTheNext)
{
    const auto user = test::uniqueLinkUser();
    const auto names = appLinkNames (user);
    const auto program = ChildProgram::builtProgram ("tolven-simulated-driver");

    // The test keeps the block open, as HALVERIN would, so it outlives the driver.
    DriverLink app (names);
    std::string error;
    ASSERT_TRUE (app.open (error)) << error;

    ChildProgram crashing (program, driverArguments (user, 60.0), {});
    ASSERT_TRUE (crashing.start());
    int32_t crashedId = 0;
    // Polls for up to 400 times 10 ms, about 4 seconds, because the driver claims the block some
    // time after its process starts; 0 means not claimed yet.
    for (int i = 0; i < 400 && crashedId == 0; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        crashedId = appLink::load (app.block()->header.driverPid);
    }
    ASSERT_NE (crashedId, 0);

    // While it lives, another driver is refused.
    const auto [refusedCode, refusedOutput] = test::runToEnd (program, driverArguments (user, 0.1), {});
    EXPECT_EQ (refusedCode, 3) << refusedOutput;

    crashing.askToQuit(); // ends it without a detach, as a crash would
    // The process must be gone before the next driver starts, or its claim would still count as a
    // living owner's.
    crashing.waitForExit (5000);
    EXPECT_EQ (appLink::load (app.block()->header.driverPid), crashedId) << "the dead owner's claim is left behind";

    // Same situation as the endedOwner case above, now with a real process id left in the block.
    const auto [code, output] = test::runToEnd (program, driverArguments (user, 0.1), {});
    EXPECT_EQ (code, 0) << output;
    EXPECT_TRUE (output.contains ("attached to")) << output;
    EXPECT_EQ (appLink::load (app.block()->header.driverPid), 0) << "the new driver detached cleanly";
}

} // namespace quorlin::tolven
