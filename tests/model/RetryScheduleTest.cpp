/*
 * Drives a RetrySchedule by hand from start to stop. A start with a name fills the list and resets
 * the counters; each later step takes the current time as an argument, so the tests wait for no
 * clock.
 */
#include "model/RetrySchedule.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (RetrySchedule, StartsOnlyForANameAndKeepsEachNameOnce)
{
    RetrySchedule schedule;
    EXPECT_FALSE (schedule.start ("", "kept", "Other"));
    EXPECT_FALSE (schedule.active);

    EXPECT_TRUE (schedule.start ("Babyface", "kept text", "Babyface"));
    EXPECT_EQ (schedule.names, juce::StringArray ("Babyface"));
    EXPECT_EQ (schedule.kept, "kept text");

    EXPECT_TRUE (schedule.start ("In", "", "Out"));
    EXPECT_EQ (schedule.names, juce::StringArray ("In", "Out"));
}

TEST (RetrySchedule, PlansThreeTriesThenStops)
{
    RetrySchedule schedule;
    schedule.start ("Babyface", "", "");
    schedule.allPresent = true;
    EXPECT_EQ (schedule.nextTime, -1);

    // Each plan counts from the time passed in, with gaps that double: 10000 + 2000, 20000 + 4000,
    // 30000 + 8000. The fourth step plans nothing and ends the schedule.
    const juce::int64 expected[] = {12000, 24000, 38000};
    const juce::int64 now[] = {10000, 20000, 30000};

    for (int i = 0; i < 3; ++i)
    {
        schedule.next (now[i]);
        EXPECT_TRUE (schedule.active);
        EXPECT_EQ (schedule.nextTime, expected[i]);
        EXPECT_EQ (schedule.count, i + 1);
    }

    schedule.next (40000);
    EXPECT_FALSE (schedule.active);

    // A new start begins afresh.
    EXPECT_TRUE (schedule.start ("Babyface", "", ""));
    EXPECT_EQ (schedule.count, 0);
    EXPECT_EQ (schedule.nextTime, -1);
    EXPECT_FALSE (schedule.allPresent);
    schedule.next (0);
    EXPECT_EQ (schedule.nextTime, 2000);
}
