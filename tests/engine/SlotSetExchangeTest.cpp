/*
 * Walks sets of lanes through a hand-over on a single thread, so each state between the steps can
 * be checked. A publish while stopped takes effect within the call. A publish while playing leaves
 * the new set waiting until takePending makes it current, and the set it replaced stays held until
 * collectRetired or a later publish lets it go. The tests follow that order and check which lanes
 * play, which devices are still held and when the old ones are freed.
 */
#include "engine/SlotSetExchange.h"
#include "tests/engine/EngineTestBench.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

std::unique_ptr<SlotSet> setOf (std::vector<std::shared_ptr<MonitorLane>> lanes)
{
    auto set = std::make_unique<SlotSet>();
    // Sized before the move below, which empties the parameter: two lanes need two entries here,
    // one per lane.
    set->sendsOfLane.resize (lanes.size());
    set->lanes = std::move (lanes);
    return set;
}

// The test plays the audio thread's part itself, one call at a time.
TEST (SlotSetExchange, APublishWhileStoppedPlaysAtOnce)
{
    GainSlot gain (1.0f);
    const auto lane = audioLane ({gain.slot});
    SlotSetExchange exchange;

    exchange.publish (setOf ({lane}), false);
    ASSERT_NE (exchange.playingSet(), nullptr);
    EXPECT_EQ (exchange.playingSet()->lanes.front(), lane);
    EXPECT_FALSE (exchange.handOverPending());
    EXPECT_FALSE (exchange.hasSetInFlight());
    EXPECT_TRUE (exchange.holds (*gain.slot));
}

TEST (SlotSetExchange, APublishWhilePlayingWaitsForTheAudioThreadAndComesBackRetired)
{
    GainSlot first (1.0f), second (0.5f);
    const auto oldLane = audioLane ({first.slot});
    const auto newLane = audioLane ({second.slot});
    SlotSetExchange exchange;
    // Published as stopped, so that a set is already current for the next one to replace.
    exchange.publish (setOf ({oldLane}), false);

    exchange.publish (setOf ({newLane}), true);
    EXPECT_EQ (exchange.playingSet()->lanes.front(), oldLane); // not taken yet
    EXPECT_TRUE (exchange.handOverPending());
    EXPECT_TRUE (exchange.hasSetInFlight());
    EXPECT_TRUE (exchange.holds (*first.slot)); // both generations are held until the take is confirmed
    EXPECT_TRUE (exchange.holds (*second.slot));

    exchange.takePending();
    EXPECT_EQ (exchange.playingSet()->lanes.front(), newLane);
    EXPECT_TRUE (exchange.hasSetInFlight()); // the old set waits to be handed back

    // The take alone frees nothing: the first slot stays held until this call drops the old set.
    exchange.collectRetired();
    EXPECT_FALSE (exchange.hasSetInFlight());
    EXPECT_FALSE (exchange.handOverPending());
    EXPECT_FALSE (exchange.holds (*first.slot));
    EXPECT_TRUE (exchange.holds (*second.slot));
    EXPECT_EQ (exchange.currentLanes(), std::vector<std::shared_ptr<MonitorLane>>{newLane});
}

TEST (SlotSetExchange, ASetNeverTakenGivesWayToTheNext)
{
    GainSlot a (1.0f), b (1.0f), c (1.0f);
    const auto laneA = audioLane ({a.slot}), laneB = audioLane ({b.slot}), laneC = audioLane ({c.slot});
    SlotSetExchange exchange;
    exchange.publish (setOf ({laneA}), false);

    exchange.publish (setOf ({laneB}), true);
    exchange.publish (setOf ({laneC}), true); // B was never taken: it goes
    EXPECT_FALSE (exchange.holds (*b.slot));
    // The list passed to publish died with that statement, so a count of one leaves only the local
    // pointer.
    EXPECT_EQ (laneB.use_count(), 1); // its set is freed
    exchange.takePending();
    EXPECT_EQ (exchange.playingSet()->lanes.front(), laneC);

    GainSlot d (1.0f);
    const auto laneD = audioLane ({d.slot});
    // A was retired when C was taken and nothing has collected it since, so A's count falls to one
    // here, before D is even taken.
    exchange.publish (setOf ({laneD}), true); // collects A, the retired one, on its way
    EXPECT_EQ (laneA.use_count(), 1);
    exchange.takePending();
    EXPECT_EQ (exchange.playingSet()->lanes.front(), laneD);
}

TEST (SlotSetExchange, SettleMakesAWaitingSetCurrentWithoutTheAudioThread)
{
    GainSlot first (1.0f), second (1.0f);
    const auto newLane = audioLane ({second.slot});
    SlotSetExchange exchange;
    exchange.publish (setOf ({audioLane ({first.slot})}), false);
    exchange.publish (setOf ({newLane}), true);

    // Does the work of both the take and the collect: the waiting set becomes current and the one
    // it replaced is let go in the same call.
    exchange.settle();
    EXPECT_EQ (exchange.playingSet()->lanes.front(), newLane);
    EXPECT_FALSE (exchange.handOverPending());
    EXPECT_FALSE (exchange.hasSetInFlight());
    EXPECT_FALSE (exchange.holds (*first.slot));
}

} // namespace

TEST (SlotSetExchange, ADeviceThatRunsCodeAsItClosesSeesTheNewSetWhole)
{
    // A plug-in may run a loop of its own as it closes, in which the engine is asked what it
    // holds or handed a newer set: by then the set that replaced its lane stands whole.
    struct ClosingGain : GainProcessor
    {
        std::function<void()> onClose;
        // The body runs before the members are destroyed, so onClose can still be called here.
        ~ClosingGain() override
        {
            if (onClose)
                onClose();
        }
    };

    // The old devices close at different points: when playing, in collectRetired after the take;
    // when stopped, inside publish itself.
    for (const bool playing : {true, false})
    {
        SCOPED_TRACE (playing ? "playing" : "stopped");
        SlotSetExchange exchange;
        std::vector<std::vector<std::shared_ptr<MonitorLane>>> seen;
        // No local keeps the lane or its slot, so the exchange is their last owner and the device
        // closes as soon as the old set is let go.
        const auto closingLane = [&]
        {
            auto device = std::make_unique<ClosingGain>();
            device->onClose = [&] { seen.push_back (exchange.currentLanes()); };
            return audioLane ({std::make_shared<MonitorSlot> (std::move (device), "Closing")});
        };
        // Two closing devices give two looks at the exchange, the first while the other old lane
        // may still be waiting to go.
        exchange.publish (setOf ({closingLane(), closingLane()}), false);

        GainSlot b1 (1.0f), b2 (1.0f);
        const auto laneB1 = audioLane ({b1.slot}), laneB2 = audioLane ({b2.slot});
        exchange.publish (setOf ({laneB1, laneB2}), playing);
        if (playing)
        {
            exchange.takePending();
            exchange.collectRetired();
        }

        const std::vector<std::shared_ptr<MonitorLane>> newSet{laneB1, laneB2};
        ASSERT_EQ (seen.size(), 2u);
        // Compares pointers in order, so a half-filled list or one still naming an old lane fails.
        EXPECT_EQ (seen[0], newSet);
        EXPECT_EQ (seen[1], newSet);
        EXPECT_EQ (exchange.currentLanes(), newSet);
    }
}
