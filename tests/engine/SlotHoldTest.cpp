#include "engine/SlotHold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quorlin::tolven;

namespace
{

// Long enough never to run out on a loaded machine; the tests wait for conditions, not for time.
constexpr int patientMs = 20000;

TEST (SlotHold, AHoldKeepsTheAudioThreadOutUntilReleased)
{
    SlotHold hold;
    ASSERT_TRUE (hold.hold (patientMs)); // nobody is in the slots
    EXPECT_FALSE (hold.enter());
    EXPECT_FALSE (hold.enter()); // a refused enter leaves the audio thread out, not marked in

    hold.release();
    ASSERT_TRUE (hold.enter());
    hold.leave();
    EXPECT_TRUE (hold.hold (patientMs));
    hold.release();
}

TEST (SlotHold, AHoldThatTheAudioThreadDoesNotMakeRoomForIsDropped)
{
    SlotHold hold;
    ASSERT_TRUE (hold.enter());
    EXPECT_FALSE (hold.hold (0)); // in the slots and never leaving

    hold.leave();
    EXPECT_TRUE (hold.enter()); // the failed hold asks nothing any more
    hold.leave();
}

TEST (SlotHold, ResetForgetsAnAudioThreadInsideButNotAHoldStillRunning)
{
    SlotHold hold;
    ASSERT_TRUE (hold.enter());
    hold.reset();
    ASSERT_TRUE (hold.hold (0)); // not in the slots any more
    hold.reset();
    // A prepare in a device's own loop, inside the hold: its owner still works on the devices.
    EXPECT_FALSE (hold.enter());
    hold.release();
    hold.reset();
    EXPECT_TRUE (hold.enter()); // nor held once it ended
    hold.leave();
}

TEST (SlotHold, TheTwoThreadsAreNeverInTheSlotsAtOnce)
{
    SlotHold hold;
    std::atomic<bool> messageInside{false}, overlapped{false}, done{false};
    std::atomic<int> audioEntries{0};

    std::thread audio (
        [&]
        {
            while (!done.load (std::memory_order_relaxed))
            {
                if (hold.enter())
                {
                    if (messageInside.load (std::memory_order_relaxed))
                        overlapped.store (true, std::memory_order_relaxed);
                    audioEntries.fetch_add (1, std::memory_order_relaxed);
                    hold.leave();
                }
                std::this_thread::yield();
            }
        });

    int held = 0;
    for (int round = 0; round < 200; ++round)
    {
        // Each round waits for the audio thread to have been in the slots again.
        const int before = audioEntries.load (std::memory_order_relaxed);
        while (audioEntries.load (std::memory_order_relaxed) == before)
            std::this_thread::yield();

        if (!hold.hold (patientMs))
            continue;
        ++held;
        messageInside.store (true, std::memory_order_relaxed);
        for (int k = 0; k < 50; ++k)
            std::this_thread::yield();
        messageInside.store (false, std::memory_order_relaxed);
        hold.release();
    }

    done.store (true, std::memory_order_relaxed);
    audio.join();
    EXPECT_EQ (held, 200);
    EXPECT_FALSE (overlapped.load());
}

} // namespace
