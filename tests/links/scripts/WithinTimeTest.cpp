#include "links/scripts/WithinTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorlin::tolven;

namespace
{
bool waitFor (const std::function<bool()>& done)
{
    for (int i = 0; i < 1000; ++i)
    {
        if (done())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return done();
}

/** A job that returns once released; late callers have long given up. */
struct Gate
{
    std::shared_ptr<juce::WaitableEvent> open = std::make_shared<juce::WaitableEvent> (true);
    std::function<int()> job (int value) const
    {
        return [open = open, value]
        {
            open->wait (-1);
            return value;
        };
    }
};
} // namespace

TEST (WithinTime, ResultsInTimeLateOrNever)
{
    EXPECT_EQ (withinTime<int> ([] { return 7; }, 5000), std::optional<int> (7));
    EXPECT_EQ (withinTime<juce::StringArray> ([] { return juce::StringArray ("a", "b"); }, 5000),
               std::optional<juce::StringArray> (juce::StringArray ("a", "b")));

    // A limit of 0 doesn't wait: a job that needs any time at all comes back empty.
    Gate zero;
    EXPECT_FALSE (withinTime<int> (zero.job (1), 0).has_value());
    EXPECT_FALSE (withinTime<int> (zero.job (1), -5).has_value());
    zero.open->signal();

    // A late job goes on and its result is dropped; its worker then frees the state and the job.
    Gate late;
    auto sentinel = std::make_shared<int> (0);
    std::weak_ptr<int> watch = sentinel;
    auto job = [inner = late.job (3), sentinel]() { return inner(); };
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE ((withinTime<int> (std::move (job), 100)).has_value());
    EXPECT_GE (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (100));
    sentinel.reset();
    EXPECT_FALSE (watch.expired()) << "the worker still holds its job";
    late.open->signal();
    EXPECT_TRUE (waitFor ([&] { return watch.expired(); }));

    std::weak_ptr<detail::WithinTimeState<int>> state;
    {
        Gate gate;
        const auto held = detail::startWorker<int> (gate.job (4), {});
        ASSERT_NE (held, nullptr);
        state = held;
        EXPECT_FALSE (detail::resultBy (*held, detail::deadlineIn (20)).has_value());
        gate.open->signal();
    }
    EXPECT_TRUE (waitFor ([&] { return state.expired(); })) << "the late worker frees the state";

    // A job that throws gives nothing, at once, and ends the program no more than a late one.
    const auto thrown = std::chrono::steady_clock::now();
    EXPECT_FALSE (withinTime<int> ([]() -> int { throw std::runtime_error ("read failed"); }, 60000).has_value());
    EXPECT_LT (std::chrono::steady_clock::now() - thrown, std::chrono::seconds (30));
}

TEST (WithinTime, OneJobPerKey)
{
    Gate first;
    const auto calls = std::make_shared<std::atomic<int>> (0);
    const auto counted = [calls, job = first.job (1)]
    {
        ++*calls;
        return job();
    };

    EXPECT_FALSE (withinTimeOnce<int> ("test:busy", counted, 20).has_value());
    EXPECT_TRUE (onceKeys ("test:busy", 0)) << "a caller's time-out doesn't free the key";

    // While the first runs, the key's next call returns at once and its job never runs.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE (withinTimeOnce<int> ("test:busy", counted, 60000).has_value());
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (30));

    // Another key runs beside it.
    EXPECT_EQ (withinTimeOnce<int> (
                   "test:other", [] { return 2; }, 5000),
               std::optional<int> (2));

    first.open->signal();
    ASSERT_TRUE (waitFor ([] { return !onceKeys ("test:busy", 0); }));
    EXPECT_EQ (calls->load(), 1);
    EXPECT_EQ (withinTimeOnce<int> (
                   "test:busy", [] { return 5; }, 5000),
               std::optional<int> (5));
    EXPECT_FALSE (onceKeys ("test:busy", 0));

    // A throwing job frees its key.
    EXPECT_FALSE (withinTimeOnce<int> (
                      "test:throws", []() -> int { throw 1; }, 5000)
                      .has_value());
    ASSERT_TRUE (waitFor ([] { return !onceKeys ("test:throws", 0); }));
    EXPECT_EQ (withinTimeOnce<int> (
                   "test:throws", [] { return 6; }, 5000),
               std::optional<int> (6));
}

TEST (WithinTime, DifferentKeysRunSideBySide)
{
    // Each job waits for the other: only side by side can both end.
    const auto a = std::make_shared<juce::WaitableEvent> (true);
    const auto b = std::make_shared<juce::WaitableEvent> (true);
    std::optional<bool> second;
    std::thread other (
        [&]
        {
            second = withinTimeOnce<bool> (
                "test:side-b",
                [a, b]
                {
                    b->signal();
                    return a->wait (5000);
                },
                10000);
        });
    const auto first = withinTimeOnce<bool> (
        "test:side-a",
        [a, b]
        {
            a->signal();
            return b->wait (5000);
        },
        10000);
    other.join();
    EXPECT_EQ (first, std::optional<bool> (true));
    EXPECT_EQ (second, std::optional<bool> (true));
}

TEST (WithinTime, AProgramEndsWithAWorkerBlockedOnAFifo)
{
    const auto folder = juce::File::createTempFile ("within-time");
    ASSERT_TRUE (folder.createDirectory());
    const auto fifo = folder.getChildFile ("stalled.lua");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // One child leaves its worker blocked; the other frees it while the child exits, so the worker
    // gives its key back during static destruction.
    for (const bool freeAtExit : {false, true})
    {
        const auto child = fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            static std::string path;
            path = fifo.getFullPathName().toStdString();
            const auto read = withinTimeOnce<juce::String> (
                "read:stalled",
                [p = path]
                {
                    // No writer: open() blocks.
                    return juce::File (p).loadFileAsString();
                },
                100);
            if (read.has_value() || !onceKeys ("read:stalled", 0))
                _exit (3);
            if (freeAtExit)
                std::atexit (
                    []
                    {
                        const auto fd = ::open (path.c_str(), O_WRONLY);
                        if (fd >= 0)
                            ::close (fd);
                    });
            std::exit (0);
        }

        int status = -1;
        bool ended = false;
        for (int i = 0; i < 1000 && !ended; ++i)
        {
            ended = waitpid (child, &status, WNOHANG) == child;
            if (!ended)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        if (!ended)
        {
            kill (child, SIGKILL);
            waitpid (child, &status, 0);
        }
        EXPECT_TRUE (ended) << "freeAtExit " << freeAtExit;
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "freeAtExit " << freeAtExit;
    }

    folder.deleteRecursively();
}
