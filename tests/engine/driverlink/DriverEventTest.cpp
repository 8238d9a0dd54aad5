/*
 * Exercises BlockEvent, an event kept in a 32-bit word that the caller owns. A set makes the word
 * nonzero, and a successful wait takes it back to 0, so one set releases one waiter and repeated
 * sets before a wait merge. The tests cover time-outs, sleeping and competing waiters, a stray
 * value and an event with no word.
 */
#include "engine/driverlink/BlockEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quorlin::tolven
{
namespace
{
    using Clock = std::chrono::steady_clock;

    long long millisSince (Clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
    }
} // namespace

TEST (DriverEvent, setsBeforeAWaitCoalesceIntoOneRelease)
{
    uint32_t word = 0;
    BlockEvent event (&word);
    for (int i = 0; i < 5; ++i)
        event.set();

    EXPECT_TRUE (event.wait (0));
    EXPECT_FALSE (event.wait (0));
}

TEST (DriverEvent, waitEndsAfterItsTimeOutWhenNothingIsSet)
{
    uint32_t word = 0;
    BlockEvent event (&word);
    const auto start = Clock::now();
    EXPECT_FALSE (event.wait (60));
    const auto waited = millisSince (start);
    // millisSince cuts off fractions, so a wait of 59.9 ms reads as 59.
    EXPECT_GE (waited, 59);
    EXPECT_LT (waited, 2000);
}

TEST (DriverEvent, aSetWakesAWaiterThatIsAlreadyAsleep)
{
    uint32_t word = 0;
    BlockEvent event (&word);
    std::atomic<bool> released{false};
    std::thread waiter ([&] { released = event.wait (5000); });

    // Gives the thread time to fall asleep in wait; the clock starts afterwards, so only the
    // wake-up is measured.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    const auto start = Clock::now();
    event.set();
    waiter.join();
    EXPECT_TRUE (released.load());
    EXPECT_LT (millisSince (start), 2000);
    EXPECT_FALSE (event.wait (0)) << "the wait takes the event back to unset";
}

TEST (DriverEvent, oneSetReleasesOneOfTwoWaiters)
{
    uint32_t word = 0;
    BlockEvent event (&word);
    std::atomic<int> released{0};
    auto waitOnce = [&]
    {
        // The 400 ms outlast the 50 ms before the set, so both threads should be waiting when it
        // comes; the loser times out and adds nothing.
        if (event.wait (400))
            ++released;
    };
    std::thread first (waitOnce), second (waitOnce);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    event.set();
    first.join();
    second.join();
    EXPECT_EQ (released.load(), 1);
}

TEST (DriverEvent, eachSetAfterATakenOneReleasesAgain)
{
    uint32_t word = 0;
    BlockEvent event (&word);
    std::atomic<int> released{0};
    std::thread waiter (
        [&]
        {
            for (int i = 0; i < 3; ++i)
                if (event.wait (2000))
                    ++released;
        });
    for (int i = 0; i < 3; ++i)
    {
        // A set made before the last one was taken would merge with it and leave a wait without a
        // release. For i = 1 this holds until the word is 0 and one release is counted.
        while (std::atomic_ref<uint32_t> (word).load() != 0 || released.load() < i)
            std::this_thread::yield();
        event.set();
        while (released.load() < i + 1)
            std::this_thread::yield();
    }
    waiter.join();
    EXPECT_EQ (released.load(), 3);
}

TEST (DriverEvent, aStrayValueInTheWordCountsAsSetAndNeverSpins)
{
    uint32_t word = 0xdeadbeef;
    BlockEvent event (&word);
    EXPECT_TRUE (event.wait (0));
    EXPECT_EQ (word, 0u);
    EXPECT_FALSE (event.wait (20));
}

TEST (DriverEvent, anEventWithoutAWordNeverWaits)
{
    BlockEvent event;
    event.set();
    EXPECT_FALSE (event.wait (1000));
}

} // namespace quorlin::tolven
