/*
 * Plays both sides of the single-instance handover inside one process: a first claim holds a
 * private folder, and a later claim on the same folder either hands over its command line or
 * becomes the instance itself. The fixture's listener records each line it is offered and takes
 * it, refuses it or keeps it for the test to answer. As a claim blocks until its line is settled,
 * cases that act on the first instance meanwhile run the later claim on a thread of its own. Other
 * cases fork a child, to hold copied descriptors or to connect as another user.
 */
#include "app/platform/SingleInstance.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using quorlin::platform::SingleInstance;

namespace
{
// The listener's callback runs on another thread than the test body, so `lock` guards both
// `received` and `notYetServed`. The instances are locals of each test and go before the fixture
// does, which keeps the `this` captured by the callback valid.
struct SingleInstanceTest : ::testing::Test
{
    quorlin::tolven::test::TemporaryHome home;
    // Declared after `home`, because members are initialised in order and this one reads it. The
    // path passed in is only the fallback: the first test expects the folder under `runtime`
    // instead.
    std::string folder =
        SingleInstance::privateFolder (home.home().getChildFile ("fallback").getFullPathName().toStdString());

    std::mutex lock;
    std::vector<std::string> received;
    // Shared ownership keeps a line answerable after the callback has returned, and even after the
    // instance that offered it has gone.
    std::vector<std::shared_ptr<SingleInstance::HandedLine>> notYetServed;

    enum class Serves
    {
        atOnce,
        never, // quitting already
        later  // the message thread hasn't got to it yet
    };

    void listenOn (SingleInstance& instance, Serves serves = Serves::atOnce)
    {
        instance.startListening (
            [this, serves] (const std::string& line, std::shared_ptr<SingleInstance::HandedLine> handed)
            {
                // Held for the whole callback, so whoever sees a line in `received` also finds its
                // handle in `notYetServed`. That is why a test may call `firstNotYetServed`
                // straight after `waitUntilReceived (1)`.
                const std::lock_guard<std::mutex> guard (lock);
                received.push_back (line);

                if (serves == Serves::atOnce)
                    handed->take();
                else if (serves == Serves::never)
                    handed->refuse();
                else
                    notYetServed.push_back (std::move (handed));
            });
    }

    void waitUntilReceived (size_t count)
    {
        // Each look takes and frees the lock inside `receivedSoFar`, so the callback can get in
        // between two looks.
        while (receivedSoFar().size() < count)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    std::shared_ptr<SingleInstance::HandedLine> firstNotYetServed()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return notYetServed.empty() ? nullptr : notYetServed.front();
    }

    std::vector<std::string> receivedSoFar()
    {
        // The copy is made under the lock, so a caller can compare it while the listener goes on
        // adding lines.
        const std::lock_guard<std::mutex> guard (lock);
        return received;
    }
};
} // namespace

TEST_F (SingleInstanceTest, PrivateFolderIsTheUsersOwnAndClosedToOthers)
{
    ASSERT_FALSE (folder.empty());
    EXPECT_EQ (folder, home.home().getChildFile ("runtime/quorlin-halverin").getFullPathName().toStdString());

    struct stat info
    {
    };
    ASSERT_EQ (::stat (folder.c_str(), &info), 0);
    // The mask drops the file type bits: a folder's mode of 040700 becomes 0700, while 040755
    // would become 0755 and fail.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_EQ (info.st_uid, ::getuid());
}

TEST_F (SingleInstanceTest, FallsBackWhenTheRuntimeFolderIsOpenToOthers)
{
    const auto runtime = home.home().getChildFile ("runtime");
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0777);
    const auto fallback = home.home().getChildFile ("fallback").getFullPathName().toStdString();
    EXPECT_EQ (SingleInstance::privateFolder (fallback), fallback + "/.instance");
}

TEST_F (SingleInstanceTest, SecondClaimHandsItsCommandLineToTheFirst)
{
    // Starts as a value the test doesn't expect, so `first` can only have come from the call.
    auto claim = SingleInstance::Claim::unavailable;
    auto first = SingleInstance::claim (folder, "", claim);
    ASSERT_EQ (claim, SingleInstance::Claim::first);
    ASSERT_NE (first, nullptr);
    listenOn (*first);

    auto second = SingleInstance::claim (folder, "--settings \"audio\"", claim);
    EXPECT_EQ (claim, SingleInstance::Claim::handedOver);
    EXPECT_EQ (second, nullptr);
    // No wait is needed: the callback records the line before it takes it, and the claim above
    // reports `handedOver` only after that.
    EXPECT_EQ (receivedSoFar(), std::vector<std::string>{"--settings \"audio\""});

    // Once the first is gone, the next claim is first again: the stale socket is replaced.
    first.reset();
    auto third = SingleInstance::claim (folder, "", claim);
    EXPECT_EQ (claim, SingleInstance::Claim::first);
    EXPECT_NE (third, nullptr);
}

TEST_F (SingleInstanceTest, AStartWhileTheFirstStopsBecomesTheInstanceOnceTheFirstHasGone)
{
    auto claim = SingleInstance::Claim::unavailable;
    auto first = SingleInstance::claim (folder, "", claim);
    ASSERT_EQ (claim, SingleInstance::Claim::first);
    listenOn (*first);
    // Stopping: it no longer takes command lines, but still holds the lock for a moment.
    first->stopListening();

    auto laterClaim = SingleInstance::Claim::unavailable;
    std::unique_ptr<SingleInstance> later;
    // Writes `later` and `laterClaim` from the other thread, so both may be read only after the
    // join.
    std::thread start ([&] { later = SingleInstance::claim (folder, "", laterClaim); });

    // Gives the later start time to meet the first while it still holds the lock; with an
    // immediate reset it could simply find the folder free.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    first.reset();
    start.join();

    EXPECT_EQ (laterClaim, SingleInstance::Claim::first) << "the later start ended as if handed over";
    EXPECT_NE (later, nullptr);
    EXPECT_TRUE (receivedSoFar().empty());
}

TEST_F (SingleInstanceTest, AStartTheFirstCanNoLongerServeIsLeftUnansweredAndRunsOnceTheFirstHasGone)
{
    auto claim = SingleInstance::Claim::unavailable;
    auto first = SingleInstance::claim (folder, "", claim);
    ASSERT_EQ (claim, SingleInstance::Claim::first);
    // Still listening, but already quitting: it can't serve the command line.
    listenOn (*first, Serves::never);

    auto laterClaim = SingleInstance::Claim::unavailable;
    std::unique_ptr<SingleInstance> later;
    std::thread start ([&] { later = SingleInstance::claim (folder, "--settings=audio", laterClaim); });

    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    first.reset();
    start.join();

    EXPECT_EQ (laterClaim, SingleInstance::Claim::first) << "the later start ended as if handed over";
    EXPECT_NE (later, nullptr);
    // Only asks for at least one offer, since a refused start may offer its line again while it
    // waits.
    EXPECT_FALSE (receivedSoFar().empty());
}

TEST_F (SingleInstanceTest, AStartTheFirstHasNotServedWhenItStopsRunsOnceTheFirstHasGone)
{
    auto claim = SingleInstance::Claim::unavailable;
    auto first = SingleInstance::claim (folder, "", claim);
    ASSERT_EQ (claim, SingleInstance::Claim::first);
    // The line is posted to the message thread, and a quit comes before it gets there.
    listenOn (*first, Serves::later);

    auto laterClaim = SingleInstance::Claim::unavailable;
    std::unique_ptr<SingleInstance> later;
    std::thread start ([&] { later = SingleInstance::claim (folder, "--settings=audio", laterClaim); });

    waitUntilReceived (1);
    // Taken before the reset, so the handle outlives the first instance and can still be tried
    // below.
    const auto line = firstNotYetServed();
    first.reset();
    start.join();

    EXPECT_EQ (laterClaim, SingleInstance::Claim::first) << "the later start ended as if handed over";
    EXPECT_NE (later, nullptr);
    ASSERT_NE (line, nullptr);
    EXPECT_FALSE (line->take()) << "a line the stop refused may not be served after all";
}

TEST_F (SingleInstanceTest, AStartIsToldItWasTakenOnceTheFirstServesIt)
{
    auto claim = SingleInstance::Claim::unavailable;
    auto first = SingleInstance::claim (folder, "", claim);
    ASSERT_EQ (claim, SingleInstance::Claim::first);
    listenOn (*first, Serves::later);

    auto laterClaim = SingleInstance::Claim::unavailable;
    std::unique_ptr<SingleInstance> later;
    std::thread start ([&] { later = SingleInstance::claim (folder, "", laterClaim); });

    waitUntilReceived (1);
    const auto line = firstNotYetServed();
    ASSERT_NE (line, nullptr);
    // Must come before the join: the later start is waiting for this answer, and the join waits
    // for the later start.
    EXPECT_TRUE (line->take());
    start.join();

    EXPECT_EQ (laterClaim, SingleInstance::Claim::handedOver);
    EXPECT_EQ (later, nullptr);
    EXPECT_EQ (receivedSoFar().size(), 1u) << "offered again while it waited";
}

TEST_F (SingleInstanceTest, AStartWhileTheFirstIsStillStartingIsHandedOverOnce)
{
    auto claim = SingleInstance::Claim::unavailable;
    auto first = SingleInstance::claim (folder, "", claim);
    ASSERT_EQ (claim, SingleInstance::Claim::first);

    auto laterClaim = SingleInstance::Claim::unavailable;
    std::unique_ptr<SingleInstance> later;
    std::thread start ([&] { later = SingleInstance::claim (folder, "--settings=audio", laterClaim); });

    // The first is still in its start, past the time a later start waits on one try, before it
    // serves what came meanwhile.
    std::this_thread::sleep_for (std::chrono::milliseconds (2500));
    listenOn (*first);
    start.join();

    EXPECT_EQ (laterClaim, SingleInstance::Claim::handedOver);
    EXPECT_EQ (later, nullptr);
    EXPECT_EQ (receivedSoFar(), std::vector<std::string>{"--settings=audio"}) << "one start, served more than once";
}

TEST_F (SingleInstanceTest, AChildForkedFromTheRunAndStuckBeforeItsExecDoesNotKeepTheNextStartOut)
{
    auto claim = SingleInstance::Claim::unavailable;
    auto first = SingleInstance::claim (folder, "", claim);
    ASSERT_EQ (claim, SingleInstance::Claim::first);

    // A child that never execs keeps copies of the run's descriptors, the lock's among them.
    int ready[2];
    ASSERT_EQ (::pipe (ready), 0);
    const pid_t stuck = ::fork();

    if (stuck == 0)
    {
        [[maybe_unused]] auto written = ::write (ready[1], "x", 1);
        ::pause();
        ::_exit (0);
    }

    char byte = 0;
    // Blocks until the child has written its byte, so the child is known to be running and holding
    // its copies before the first goes.
    ASSERT_EQ (::read (ready[0], &byte, 1), 1);
    ::close (ready[0]);
    ::close (ready[1]);

    // The child is killed only at the end, so the next claim has to succeed while the copied
    // descriptors are still open.
    first.reset();
    auto next = SingleInstance::claim (folder, "", claim);
    EXPECT_EQ (claim, SingleInstance::Claim::first);
    EXPECT_NE (next, nullptr);

    ::kill (stuck, SIGKILL);
    ::waitpid (stuck, nullptr, 0);
}

TEST_F (SingleInstanceTest, ForeignFolderIsRefused)
{
    // The folder belongs to the same user; its 0755 mode alone, open to others for reading, makes
    // the claim unavailable.
    const auto open = home.home().getChildFile ("open");
    open.createDirectory();
    ::chmod (open.getFullPathName().toRawUTF8(), 0755);

    auto claim = SingleInstance::Claim::first;
    EXPECT_EQ (SingleInstance::claim (open.getFullPathName().toStdString(), "", claim), nullptr);
    EXPECT_EQ (claim, SingleInstance::Claim::unavailable);
}

TEST_F (SingleInstanceTest, ConnectionFromAnotherUserIsDropped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";

    auto claim = SingleInstance::Claim::unavailable;
    auto first = SingleInstance::claim (folder, "", claim);
    ASSERT_NE (first, nullptr);
    listenOn (*first);

    // Let the other user reach the socket at all, so that the peer check is what refuses it.
    ::chmod (folder.c_str(), 0777);
    ::chmod (first->socketPath().c_str(), 0777);

    const pid_t child = ::fork();

    if (child == 0)
    {
        // The group changes first, because after `setuid` the process no longer has the right to
        // change it. Exit code 3 means the switch failed, 1 that the line was taken and 0 that it
        // was not, so a failed switch can't pass as a refusal.
        if (::setgid (65534) != 0 || ::setuid (65534) != 0)
            ::_exit (3);

        ::_exit (quorlin::platform::sendToRunningInstance (first->socketPath(), "--quit-for-update", 1000) ? 1 : 0);
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "the other user's command line was taken";
    EXPECT_TRUE (receivedSoFar().empty());

    // The listener still serves its own user afterwards.
    EXPECT_TRUE (quorlin::platform::sendToRunningInstance (first->socketPath(), "--settings", 1000));
    EXPECT_EQ (receivedSoFar(), std::vector<std::string>{"--settings"});
}

TEST (SingleInstancePeer, OnlyTheOwnUserIsAccepted)
{
    EXPECT_TRUE (SingleInstance::acceptsPeer (::getuid()));
    // Run as user 1000, 1000 is accepted and 1001 is not; run as root, 0 is accepted and 1 is not.
    EXPECT_FALSE (SingleInstance::acceptsPeer (::getuid() + 1));
}
