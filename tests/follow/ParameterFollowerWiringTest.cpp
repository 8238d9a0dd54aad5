#include "follow/TolvenFollow.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A link that follows parameters: it keeps what it was asked and whether it follows.
struct AskedLink : DawLink
{
    LinkAbilities given;
    bool running = false;
    std::vector<ParameterFollower::Ask> asks;
    std::vector<bool> follows;

    AskedLink()
    {
        given.tellsArmedTracks = true;
        given.followsSeveralTracks = true;
        given.followsParameters = true;
    }

    juce::String dawId() const override { return "reaper"; }
    juce::String dawName() const override { return "REAPER"; }
    LinkAbilities abilities() const override { return given; }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

    void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native) override
    {
        asks.push_back ({track, device, nth, from, native});
    }

    void setParameterFollow (bool on) override { follows.push_back (on); }
};

struct ParameterFollowerWiring : ::testing::Test
{
    test::SessionRig rig;
    test::FakeFollowClock clock;
    std::unique_ptr<TolvenSession> session;
    std::shared_ptr<AskedLink> link = std::make_shared<AskedLink>();
    std::unique_ptr<TolvenFollow> follow;

    void SetUp() override
    {
        *rig.list = {test::device ("Duo")};
        ASSERT_TRUE (rig.installTestGain().name.isNotEmpty());
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);

        TolvenFollow::Options o;
        o.givenLink = link;
        o.maxTracks = 4;
        o.clockMs = clock.clock();
        o.scheduleAfter = clock.scheduler();
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->setFollowing (true);
    }

    void TearDown() override
    {
        follow.reset();
        session.reset();
    }
};
} // namespace

TEST_F (ParameterFollowerWiring, AConnectedLinkIsAskedForTheSessionsCopiesAndItsToldValuesReachThem)
{
    const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
    ASSERT_NE (copy, nullptr);
    rig.chains.load ("Vocal", {copy});
    EXPECT_TRUE (link->asks.empty()) << "asking is off until the link connects";

    link->state (LiveLinkState::connected);
    ASSERT_EQ (link->asks.size(), 1u);
    EXPECT_EQ (link->asks[0].device, copy->getName());
    EXPECT_EQ (link->asks[0].track.id, "id:Vocal");
    ASSERT_FALSE (link->follows.empty());
    EXPECT_FALSE (link->follows.back()) << "no Live device wants the link's following";

    // A chain change reaches the follower first: a fresh copy is asked at once.
    const auto fresh = test::SessionRig::testGainCopy (*session, 1.0f);
    rig.chains.load ("Vocal", {fresh});
    session->trackChains().tellChanged();
    EXPECT_EQ (link->asks.size(), 2u);

    // The link's told values go to the copy.
    auto* gain = dynamic_cast<juce::HostedAudioProcessorParameter*> (fresh->getProcessor().getParameters()[0]);
    ASSERT_NE (gain, nullptr);
    LiveParamRow row;
    row.name = "Gain";
    row.vst3Id = (juce::uint32)gain->getParameterID().getLargeIntValue();
    row.hasVst3Id = true;
    row.value = 0.25;
    LiveParamChange change;
    change.id = "id:Vocal";
    change.devices.push_back ({copy->getName(), 0, {row}, {}, true, 1});
    link->paramChanges ({change});
    EXPECT_NEAR (gain->getValue(), 0.25f, 1.0e-6f);

    // Leaving the connected state turns asking off and the link's following with it.
    link->state (LiveLinkState::silent);
    EXPECT_FALSE (link->follows.back());
    const auto asked = link->asks.size();
    session->trackChains().tellChanged();
    EXPECT_EQ (link->asks.size(), asked);

    // Another DAW's link: the device lists the last one told are forgotten.
    session->parameterFollower().takeDeviceStates ("id:Vocal", -1, false, {}, false, false);
    ASSERT_EQ (session->parameterFollower().keptDeviceLists().size(), 1u);
    follow->useDaw ("none");
    EXPECT_TRUE (session->parameterFollower().keptDeviceLists().empty());
}

TEST_F (ParameterFollowerWiring, ARowThatWaitsForTheDawsValuesHoldsItsChainBack)
{
    link->state (LiveLinkState::connected);

    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "FlEffect";
    device.name = "Fruity Compressor";
    chain.devices.push_back (device);
    const auto ref = test::armedTrack ("Vocal").track;
    session->trackChains().putReadChain (ref, chain, std::vector<ChainRow> (1), true);
    session->trackChains().tellChanged();

    ASSERT_EQ (link->asks.size(), 1u);
    EXPECT_EQ (link->asks[0].device, "Fruity Compressor");
    const auto* entry = session->trackChains().entryFor (ref);
    ASSERT_NE (entry, nullptr);
    EXPECT_TRUE (session->parameterFollower().waitsForDaw (*entry));
    EXPECT_TRUE (entry->rows[0].waitingForSettings);

    // Asking goes off with the link: nothing waits any more.
    link->state (LiveLinkState::silent);
    EXPECT_FALSE (session->parameterFollower().waitsForDaw (*session->trackChains().entryFor (ref)));
}
