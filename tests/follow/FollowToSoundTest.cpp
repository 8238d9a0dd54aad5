/*
 * Runs the follower, the session and a simulated audio interface together and checks the samples
 * the device plays, with no DAW behind the link. A test gives its interface inputs with constant
 * levels, sets the session's input, link and following before the follower is built, then starts
 * the follower and arms through the manual link. The lanes and the sound arrive by way of the
 * message loop, so the tests pump it until a condition holds. Comparing the recorded output with
 * an input's level shows what was really routed, not just which lane was listed.
 */
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "tests/session/SessionRig.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The newest sample, or 1000 while nothing is recorded: no input level here is near 1000, so an
// empty recording can't pass for a match and the polls below go on waiting.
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
    // Channels count from 0 here and true asks for a pair, so this is "In 3" with "In 4", which
    // the link then names "Inputs 3 + 4".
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
    // Left must settle at 0.25 and right at -0.5, hence the minus in one term and the plus in the
    // other. A swapped pair is off by 0.75, and the 0.125 of the first two inputs by at least
    // 0.125, far beyond the 1e-6 allowed. So tight a match also shows that no gain was applied.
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
    // An absence gives no condition to wait for, so the loop runs for a fixed 100 ms in which a
    // lane brought back by mistake could appear.
    test::runMessageLoopFor (100);
    EXPECT_TRUE (session.laneRows().empty());
    EXPECT_EQ (follow.followPlan().message, "Waiting for Cubase. Settings says how to add HALVERIN there.");
}

TEST (FollowerEventsToSound, WithNoDawAnotherInterfaceMovesTheTrackToItsFirstInput)
{
    test::SessionRig rig;

    SimulatedDeviceType::Interface quad;
    quad.name = "Quad";
    quad.inputs = 4;
    quad.signal = [] (int channel, juce::int64) { return channel == 2 ? 0.25f : channel == 3 ? -0.5f : 0.125f; };

    SimulatedDeviceType::Interface duo;
    duo.name = "Duo";
    duo.inputs = 2;
    duo.signal = [] (int channel, juce::int64) { return channel == 0 ? 0.375f : -0.0625f; };

    auto listedQuad = test::device ("Quad");
    listedQuad.inputNames = {"In 1", "In 2", "In 3", "In 4"};
    auto listedDuo = test::device ("Duo");
    listedDuo.inputNames = {"In 1", "In 2"};
    *rig.list = {listedQuad, listedDuo};

    TolvenSession session (rig.deviceSetup ({quad, duo}));
    rig.chains.attach (session);
    rig.chains.load ("Inputs 3 + 4");
    // Both names are loaded ahead: the lane is "Inputs 3 + 4" on the Quad and becomes "Input 1" on
    // the Duo.
    rig.chains.load ("Input 1");
    session.chooseInterface ("Quad", "Quad");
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
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto rows = session.laneRows();
            return session.engine().isPlaying() && rows.size() == 1 && rows[0].track.name == "Inputs 3 + 4";
        },
        10000))
        << follow.followPlan().message;

    // The person picks the two-input interface: the session's input is input 1 again.
    session.chooseInterface ("Duo", "Duo");
    // Checked without running the loop: the session itself goes from the pair at 2 to the single
    // input 0, as the Duo has no third input. The follower's lane catches up later, in the wait
    // below.
    ASSERT_EQ (session.audioSetup().input, 0);
    ASSERT_FALSE (session.audioSetup().stereoInput);

    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto rows = session.laneRows();
            return rows.size() == 1 && rows[0].track.name == "Input 1";
        },
        10000))
        << follow.followPlan().message;

    const auto rows = session.laneRows();
    EXPECT_EQ (rows[0].inputChannel, 0);
    EXPECT_FALSE (rows[0].stereo);
    EXPECT_TRUE (follow.followPlan().message.isEmpty()) << follow.followPlan().message;

    // What plays is the new interface's first input.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            // The device is fetched anew on each pass because the switch opens another one, and
            // the name check keeps the Quad's recording from answering.
            auto* device = rig.deviceType->lastDevice();
            return device != nullptr && device->getName() == "Duo" &&
                   std::abs (lastOf (device->recorded (0)) - 0.375f) < 1e-3f;
        },
        20000));
}
