/*
 * Runs OneShotTimer::callAfter against a real message loop. The callbacks capture locals by
 * reference and run only while the test pumps the loop, so a test schedules first, pumps next and
 * then checks what was recorded.
 */
#include "app/base/OneShotTimer.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (OneShotTimer, ZeroAndNegativeDelaysFireOnce)
{
    int calls = 0;

    for (int delay : {0, -20, 1})
        OneShotTimer::callAfter (delay, [&calls] { ++calls; });

    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return calls == 3; }, 2000));
    // The loop above stops as soon as the count reaches 3; another 30 ms gives a repeating timer
    // the chance to push it higher.
    test::runMessageLoopFor (30);
    EXPECT_EQ (calls, 3);
}

TEST (OneShotTimer, FunctionMayStartAnotherTimer)
{
    std::vector<int> order;

    OneShotTimer::callAfter (1,
                             [&order]
                             {
                                 order.push_back (1);
                                 OneShotTimer::callAfter (1, [&order] { order.push_back (2); });
                             });

    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return order.size() == 2; }, 2000));
    EXPECT_EQ (order, (std::vector<int>{1, 2}));
}

TEST (OneShotTimer, EmptyFunctionIsHarmless)
{
    OneShotTimer::callAfter (1, {});
    int marker = 0;
    OneShotTimer::callAfter (5, [&marker] { marker = 1; });
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return marker == 1; }, 2000));
}

TEST (OneShotTimer, PendingTimerNeverCallsAfterShutDownDeletesIt)
{
    bool called = false;
    // A minute cannot run out during this test, so a call could only come from the deletion
    // itself.
    OneShotTimer::callAfter (60000, [&called] { called = true; });

    // What JUCE does at shut-down: pending timers go with the other DeletedAtShutdown objects.
    juce::DeletedAtShutdown::deleteAll();
    test::runMessageLoopFor (20);
    EXPECT_FALSE (called);
}
