/*
 * Checks a worker thread that starts its job when constructed and whose destructor asks the job to
 * stop, then waits until it has returned. Jobs learn of the request by asking threadShouldExit. A
 * job hands its result to the message thread with callAsync, together with a shared flag that says
 * whether the owner still lives, so such results arrive only while a test runs the message loop.
 * Jobs capture the tests' locals by reference: atomics and events are declared before the worker,
 * so that they are destroyed after it.
 */
#include "app/base/WorkerThread.h"
#include "app/base/platform/ThreadDescription.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace quorlin::tolven;

namespace
{
// The name the system shows for one of this process's threads.
juce::String systemThreadName (pid_t tid)
{
    // Linux lists each thread of the process under its kernel id, and comm holds the name followed
    // by a line break, which is trimmed off.
    return juce::File ("/proc/self/task/" + juce::String (tid) + "/comm").loadFileAsString().trimEnd();
}

pid_t currentTid()
{
    // The kernel's id is the number used in the /proc path. The ids from std::thread and pthreads
    // are other values and would not lead there.
    return (pid_t)::syscall (SYS_gettid);
}

// An owner as the session and the track chains are: deferred results carry its token of life,
// which it clears before it lets the worker go.
struct Owner
{
    // The counter is kept by reference and has to outlive both the owner and any posted result, so
    // tests declare it before the owner.
    explicit Owner (std::atomic<int>& taken) : resultsTaken (taken) {}

    // Lives on the heap and is shared with the posted results, so they can still read it when the
    // owner is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::unique_ptr<WorkerThread> worker;
    std::atomic<int>& resultsTaken;

    // The order matters: once the flag is cleared, no result posted by a job that is still
    // finishing can be taken. The reset then blocks until the job has returned, so the job may use
    // the owner's other members until then. The flag is a plain bool, written here and read in the
    // callback, both on the message thread; the worker only copies the pointer to it.
    ~Owner()
    {
        *alive = false;
        worker.reset();
    }

    // Runs on the worker thread.
    void postResult (int result)
    {
        // Captures the counter and the token but not the owner itself, which may no longer exist
        // when the message loop gets to the call.
        juce::MessageManager::callAsync (
            [&taken = resultsTaken, token = alive, result]
            {
                if (*token)
                    taken += result;
            });
    }
};
} // namespace

TEST (WorkerThread, TheSystemShowsTheThreadsName)
{
    struct Case
    {
        const char* given;
        const char* shown;
    };

    // Linux keeps at most 15 bytes of a thread's name. "TOLVEN worker" has 13 and stays whole,
    // while "TOLVEN chain reader" is cut after the 15th byte to "TOLVEN chain re".
    const Case cases[] = {
        {"TOLVEN worker", "TOLVEN worker"},
        {"TOLVEN chain reader", "TOLVEN chain re"},
        {"HALVERIN Pro Tools events", "HALVERIN Pro To"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        std::atomic<pid_t> tid{0};
        // Holds the job until the name has been read, because the thread's /proc entry disappears
        // when the thread ends. The short waits let the job notice a stop request too.
        juce::WaitableEvent seen;

        WorkerThread worker (c.given,
                             [&] (WorkerThread& self)
                             {
                                 tid = currentTid();

                                 while (!self.threadShouldExit() && !seen.wait (10))
                                 {
                                 }
                             });

        // No thread has the id 0, so it stands for a job that has not begun. From the moment the
        // id is seen, the name has to be in place already.
        while (tid.load() == 0)
            juce::Thread::sleep (1);

        EXPECT_EQ (systemThreadName (tid), c.shown);
        seen.signal();
    }
}

TEST (WorkerThread, NamesAreCutBetweenWholeCharacters)
{
    using quorlin::platform::cutToUtf8Bytes;

    const juce::String accented (
        juce::CharPointer_UTF8 ("Pr\xc3\xa9sets de l\xc3\xa9gende")); // 17 characters, 19 bytes
    // The second accented letter takes bytes 14 and 15, so a limit of 15 just keeps it. With 14 it
    // would be split, so the whole letter goes and 13 bytes are left.
    EXPECT_EQ (cutToUtf8Bytes (accented, 15), juce::String (juce::CharPointer_UTF8 ("Pr\xc3\xa9sets de l\xc3\xa9")));
    EXPECT_EQ (cutToUtf8Bytes (accented, 14), juce::String (juce::CharPointer_UTF8 ("Pr\xc3\xa9sets de l")));
    EXPECT_EQ (cutToUtf8Bytes ("short", 15), "short");
    EXPECT_EQ (cutToUtf8Bytes ("", 15), "");
}

TEST (WorkerThread, RunsItsJobOnceOnItsOwnThread)
{
    std::atomic<int> runs{0};
    std::atomic<bool> onOtherThread{false};
    const auto testThread = std::this_thread::get_id();

    {
        WorkerThread worker ("TOLVEN worker",
                             [&] (WorkerThread&)
                             {
                                 ++runs;
                                 onOtherThread = std::this_thread::get_id() != testThread;
                             });

        // This wait only shows that the job ran. The flag for the other thread is written after
        // the count, so it is read after the scope's end, when the destructor has waited for the
        // job. A second run would also have been counted by then.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return runs.load() > 0; }));
    }

    EXPECT_EQ (runs.load(), 1);
    EXPECT_TRUE (onOtherThread.load());
}

TEST (WorkerThread, DestroyingTheOwnerWaitsForTheRunningJobAndDropsItsResult)
{
    std::atomic<bool> jobStarted{false};
    std::atomic<bool> jobReturned{false};
    std::atomic<int> taken{0};
    auto owner = std::make_unique<Owner> (taken);
    // The job needs the plain pointer: unique_ptr sets itself to null before it deletes the
    // object, so going through owner during the reset below would meet null while the owner still
    // exists.
    auto* ownerPointer = owner.get();

    owner->worker = std::make_unique<WorkerThread> ("TOLVEN chain reader",
                                                    [&] (WorkerThread& self)
                                                    {
                                                        jobStarted = true;

                                                        while (!self.threadShouldExit())
                                                            juce::Thread::sleep (1);

                                                        // Still busy after the stop request: the owner waits.
                                                        juce::Thread::sleep (300);
                                                        ownerPointer->postResult (1);
                                                        jobReturned = true;
                                                    });

    // Without this wait the stop request could arrive before the job had begun, and nothing would
    // be running to wait for.
    while (!jobStarted.load())
        juce::Thread::sleep (1);

    // Blocks for the 300 ms the job still takes, and posts no result of its own. That jobReturned
    // is true right after it proves the wait.
    owner.reset();
    EXPECT_TRUE (jobReturned.load());

    // The result was posted, but its owner had gone: nothing takes it.
    test::runMessageLoopFor (100);
    EXPECT_EQ (taken.load(), 0);
}

TEST (WorkerThread, AJobThatNeverLooksAtTheStopRequestIsWaitedForNotKilled)
{
    std::atomic<bool> finished{false};

    {
        WorkerThread worker ("TOLVEN worker",
                             [&] (WorkerThread&)
                             {
                                 // Longer than any time-out after which a JUCE thread would be killed.
                                 juce::Thread::sleep (1200);
                                 finished = true;
                             });
        // Gives the job time to begin its sleep, so that the destructor meets it in the middle.
        juce::Thread::sleep (20);
    }

    EXPECT_TRUE (finished.load());
}

TEST (WorkerThread, AResultThatArrivesWhileTheOwnerLivesIsTaken)
{
    std::atomic<int> taken{0};
    Owner owner (taken);
    // The job can start before the new worker has been stored in the owner. That does not matter
    // here, since postResult does not look at the worker member.
    owner.worker = std::make_unique<WorkerThread> ("TOLVEN worker", [&] (WorkerThread&) { owner.postResult (5); });

    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return taken.load() == 5; }));
}

TEST (WorkerThread, ReplacingAWorkerStartsTheNewJobWhileTheOldOneFinishes)
{
    juce::WaitableEvent newJobStarted;
    std::atomic<bool> oldSawNewJob{false};
    std::atomic<bool> oldAskedToStop{false};
    std::atomic<bool> oldStarted{false};

    std::unique_ptr<WorkerThread> current = std::make_unique<WorkerThread> ("TOLVEN worker",
                                                                            [&] (WorkerThread& self)
                                                                            {
                                                                                oldStarted = true;

                                                                                while (!self.threadShouldExit())
                                                                                    juce::Thread::sleep (1);

                                                                                oldAskedToStop = true;
                                                                                // wait returns false when its 5 seconds run out, so
                                                                                // the flag becomes true only if the new job really
                                                                                // ran while the old one was still busy.
                                                                                oldSawNewJob =
                                                                                    newJobStarted.wait (5000);
                                                                            });

    while (!oldStarted.load())
        juce::Thread::sleep (1);

    // The owner builds the new worker first, then lets the old one go.
    auto next = std::make_unique<WorkerThread> ("TOLVEN worker", [&] (WorkerThread&) { newJobStarted.signal(); });
    // The assignment destroys the old worker and so blocks until the old job has returned, while
    // the new job has been free to run since its construction. Letting the old worker go first
    // would leave it waiting the full 5 seconds for a signal that nobody could send. After this
    // line both flags are final.
    current = std::move (next);

    EXPECT_TRUE (oldAskedToStop.load());
    EXPECT_TRUE (oldSawNewJob.load());
}
