/*
 * Feeds a FollowerListGate track lists and hand-written times, so the results depend on no real
 * clock. A round stores the latest lists with keep, then calls pass, which answers with the tracks
 * let through, whether the gate tripped just now and when a held-back switch is due. State carries
 * over between passes, so the order of calls matters.
 */
#include "links/controller/FollowerListGate.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
const LinkTrack vocal{3, "Vocal", {}, false};
const LinkTrack bass{2, "Bass", {}, false};

juce::StringArray names (const std::vector<LinkTrack>& tracks)
{
    juce::StringArray out;
    for (const auto& t : tracks)
        out.add (t.name);
    return out;
}
} // namespace

TEST (FollowerListGate, ATripSaysSoOnceEmptiesTheReadyListAndStaysOutOfTheNoticesOncePutAway)
{
    FollowerListGate gate (0, 30000, 1);

    gate.keep ({vocal}, {bass}, juce::StringArray ("Vocal"));
    auto passed = gate.pass (10);
    EXPECT_EQ (names (passed.letThrough), juce::StringArray ("Vocal"));
    EXPECT_FALSE (passed.trippedNow);
    EXPECT_EQ (names (gate.ready()), juce::StringArray ("Bass"));
    EXPECT_EQ (gate.know(), juce::StringArray ("Vocal"));
    EXPECT_TRUE (gate.tripToTell().isEmpty());

    // Bass is still handed in as ready, so the empty ready list below comes from the trip, not
    // from the input.
    gate.keep ({}, {bass}, juce::StringArray ("Vocal"));
    passed = gate.pass (20);
    EXPECT_TRUE (passed.trippedNow);
    EXPECT_TRUE (passed.letThrough.empty());
    EXPECT_FALSE (passed.due.has_value());
    EXPECT_TRUE (gate.ready().empty()) << "nothing is ready once tripped";
    EXPECT_EQ (gate.tripToTell(), "Vocal");

    gate.keep ({vocal}, {bass}, juce::StringArray ("Vocal"));
    passed = gate.pass (30);
    EXPECT_FALSE (passed.trippedNow) << "the trip is said once";
    EXPECT_TRUE (passed.letThrough.empty());

    gate.dismissTrip();
    EXPECT_TRUE (gate.tripToTell().isEmpty());
    EXPECT_EQ (gate.tripName(), "Vocal") << "a trip put away still holds";
    gate.clearEntries();
    EXPECT_EQ (gate.tripName(), "Vocal") << "a stop keeps the trip";
}

TEST (FollowerListGate, AStopForgetsTheMonitoredTracksAndKeepsTheOtherLists)
{
    FollowerListGate gate (3000, 30000, 6);
    gate.keep ({vocal}, {bass}, juce::StringArray ("Vocal"));
    ASSERT_EQ (gate.pass (0).letThrough.size(), 1u);

    // Time 10 is well inside the hold of 3000 begun at 0, so the stop has to drop the held track
    // as well as the stored list.
    gate.clearEntries();
    EXPECT_TRUE (gate.pass (10).letThrough.empty()) << "the list told before the stop mutes nothing after it";
    EXPECT_EQ (gate.ready().size(), 1u);
    EXPECT_EQ (gate.know(), juce::StringArray ("Vocal"));
}

TEST (FollowerListGate, SaysWhenAHeldBackSwitchIsDue)
{
    FollowerListGate gate (3000, 30000, 6);

    gate.keep ({vocal}, {}, {});
    EXPECT_FALSE (gate.pass (1000).due.has_value());

    gate.keep ({}, {}, {});
    const auto passed = gate.pass (2000);
    EXPECT_EQ (names (passed.letThrough), juce::StringArray ("Vocal")) << "held on inside the hold";
    ASSERT_TRUE (passed.due.has_value());
    // Vocal was let through at 1000 and the hold is 3000, so its switch off is due at 1000 + 3000
    // = 4000, and a pass at exactly 4000 already drops it.
    EXPECT_EQ (*passed.due, 4000u);
    EXPECT_TRUE (gate.pass (4000).letThrough.empty());
}
