#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "tests/session/SessionRig.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
float lastOf (const std::vector<float>& samples)
{
    return samples.empty() ? 1000.0f : samples.back();
}
} // namespace

TEST (FollowerEventsToSound, TheLinkForNoDawPlaysTheArmedPairDry)
{
    test::SessionRig rig;

    SimulatedDeviceType::Interface quad;
    quad.name = "Quad";
    quad.inputs = 4;
    // Each input its own level, so that the wrong pair would show.
    quad.signal = [] (int channel, juce::int64) { return channel == 2 ? 0.25f : channel == 3 ? -0.5f : 0.125f; };

    auto listed = test::device ("Quad");
    listed.inputNames = {"In 1", "In 2", "In 3", "In 4"};
    *rig.list = {listed};

    TolvenSession session (rig.deviceSetup ({quad}));
    rig.chains.attach (session);
    rig.chains.load ("Inputs 3 + 4"); // its chain has loaded: no devices, it plays dry
    session.setInput (2, true);
    session.setDawLink ("none");
    session.setFollowArmedTrack (true);

    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.maxTracks = 4;
    TolvenFollow follow (session, options);
    ASSERT_NE (follow.manualDawLink(), nullptr);
    follow.appStarted();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.linkState() == LiveLinkState::connected; }));

    follow.manualDawLink()->setArmed (true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session.engine().isPlaying(); }, 10000))
        << follow.followPlan().message;

    const auto rows = session.laneRows();
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].track.name, "Inputs 3 + 4");
    EXPECT_EQ (rows[0].inputChannel, 2);
    EXPECT_TRUE (rows[0].stereo);
    EXPECT_EQ (rows[0].track.projectFile, juce::File()) << "no project: it plays dry";

    auto* device = rig.deviceType->lastDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            return std::abs (lastOf (device->recorded (0)) - 0.25f) < 1e-6f &&
                   std::abs (lastOf (device->recorded (1)) + 0.5f) < 1e-6f;
        },
        20000))
        << lastOf (device->recorded (0)) << " " << lastOf (device->recorded (1));

    // Disarmed, the lane goes once the short wait is over; another DAW brings none back.
    follow.manualDawLink()->setArmed (false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session.laneRows().empty(); }, 10000));

    follow.useDaw ("cubase");
    test::runMessageLoopFor (100);
    EXPECT_TRUE (session.laneRows().empty());
    EXPECT_EQ (follow.followPlan().message, "Waiting for Cubase. Settings says how to add HALVERIN there.");
}
