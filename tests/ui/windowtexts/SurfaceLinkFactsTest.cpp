// A DAW followed through HALVERIN's control surface: while it has found the surface's units and
// its program runs, its link counts as answering; once the program is gone it no longer does.
// Logic Pro, its displays fed through the link's own ports, its program looked for as the
// follower looks for it.

#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace quorlin::tolven;

TEST (SurfaceLinkFacts, UnitsFoundWhileTheDawRunsCountAsAnsweringUntilItIsGone)
{
    test::SessionRig rig;
    TolvenSession session (rig.baseSetup());
    session.setDawLink ("logic");
    session.setFollowArmedTrack (true);

    auto ports = std::make_shared<test::FakePorts::Record>();
    auto runs = std::make_shared<std::atomic<bool>> (true);
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.portMaker = test::FakePorts::maker (ports);
    options.hostCheck = [runs] { return runs->load(); };
    TolvenFollow follow (session, options);
    follow.appStarted();
    auto* link = follow.controllerDawLink();
    ASSERT_NE (link, nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const std::lock_guard<std::mutex> guard (ports->lock);
            return ports->open && ports->live != nullptr;
        },
        10000))
        << "the link opens its ports";

    // No unit found yet: nothing answered.
    auto facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_EQ (link->unitsFound(), 0);
    EXPECT_FALSE (facts.linkWasAnswering);

    // Logic Pro fills the first unit's display: the unit is found and the link connects. The
    // window's own list of answering links is left empty, so only the surface can say so.
    ASSERT_TRUE (ports->receive (0, test::ControllerLinkFixture::names ({"Vocal", "Bass", "", "", "", "", "", ""})));
    link->takeQueuedMessages();
    ASSERT_EQ (follow.linkState(), LiveLinkState::connected);
    facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_EQ (link->unitsFound(), 1);
    EXPECT_TRUE (facts.linkWasAnswering);

    // Logic Pro quits: the link's looks find its program gone, the units are let go and the
    // link no longer counts as answering.
    runs->store (false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return link->hostGoneAtLastLook(); }, 15000));
    facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_EQ (link->unitsFound(), 0);
    EXPECT_FALSE (facts.linkWasAnswering);
    EXPECT_NE (follow.linkState(), LiveLinkState::connected);
}

// Logic Pro shows values instead of track names on HALVERIN's displays: HALVERIN presses
// NAME/VALUE once; while the values stay the window says how to set Display Mode, and once Logic
// Pro shows names it says HALVERIN set it.
TEST (SurfaceLinkFacts, LogicShowingValuesIsToldUntilItShowsNames)
{
    test::SessionRig rig;
    TolvenSession session (rig.baseSetup());
    session.setDawLink ("logic");
    session.setFollowArmedTrack (true);

    test::FakeFollowClock clock{50000};
    auto ports = std::make_shared<test::FakePorts::Record>();
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.clockMs = clock.clock();
    options.linkClock = clock.clock();
    options.scheduleAfter = clock.scheduler();
    options.portMaker = test::FakePorts::maker (ports);
    TolvenFollow follow (session, options);
    follow.appStarted();
    auto* link = follow.controllerDawLink();
    ASSERT_NE (link, nullptr);
    const auto dawSends = [&] (const std::vector<MidiBytes>& messages)
    {
        for (const auto& message : messages)
            ASSERT_TRUE (ports->receive (0, message));
        link->takeQueuedMessages();
    };
    const auto notice = [&] (int id) -> juce::String
    {
        for (const auto& shown : windowNotice (collectTolvenWindowFacts (session, follow, {})))
            if (shown.id == id)
                return shown.text;
        return {};
    };

    using test::ControllerLinkFixture;
    const juce::StringArray values{"-6.0", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"};
    dawSends ({ControllerLinkFixture::names (values), ControllerLinkFixture::names (values, 56)});
    ASSERT_EQ (follow.linkState(), LiveLinkState::connected);
    dawSends ({ControllerLinkFixture::names ({"-6.1", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"})});
    clock.advance (4000);
    link->timerCallback (ControllerDawLink::nameValueTimer);

    auto facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_TRUE (facts.controllerShowsValues);
    EXPECT_FALSE (facts.controllerShowsNames);
    EXPECT_EQ (notice (12), juce::String (juce::CharPointer_UTF8 (
                                "Logic Pro shows HALVERIN values instead of track names. In Logic Pro's Control "
                                "Surfaces setup (Logic Pro \xe2\x80\xba Control Surfaces \xe2\x80\xba Setup), select "
                                "HALVERIN and set Display Mode to Name.")));
    EXPECT_TRUE (notice (67).isEmpty());

    dawSends ({ControllerLinkFixture::names ({"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"})});
    facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_FALSE (facts.controllerShowsValues);
    EXPECT_TRUE (facts.controllerShowsNames);
    EXPECT_TRUE (notice (12).isEmpty());
    EXPECT_EQ (notice (67), "Logic Pro showed HALVERIN values instead of track names, so HALVERIN set its Display Mode "
                            "to Name. Nothing else in Logic Pro changed.");
}

// Logic Pro cuts track names to six letters, so Lead Vocal and Lead Voice both show as Lead V.
// Each lane is named as its own saved chain names the track, not by the name they share; a
// preset playing on a track names nothing of the project.
TEST (SurfaceLinkFacts, TracksOfOneShownNameAreNamedAsTheProjectNamesEach)
{
    test::SessionRig rig;
    *rig.list = {test::device ("Babyface")};
    TolvenSession session (rig.sourceSetup());
    session.setDawLink ("logic");
    session.setFollowArmedTrack (true);
    rig.chains.attach (session);

    auto ports = std::make_shared<test::FakePorts::Record>();
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.portMaker = test::FakePorts::maker (ports);
    TolvenFollow follow (session, options);
    follow.appStarted();
    ASSERT_EQ (follow.activeLink().dawId(), "logic");

    std::vector<ArmedTrack> armed;
    const juce::StringArray saved{"Lead Vocal", "Lead Voice", "Lead Vibes"};
    for (int i = 0; i < saved.size(); ++i)
    {
        auto track = test::armedTrack ("Lead V");
        track.track.id = juce::String (i + 1);
        track.track.index = i;
        track.inputChannel = i;
        TrackChain chain;
        chain.name = saved[i];
        session.trackChains().putReadChain (track.track, std::move (chain), {}, true);
        armed.push_back (track);
    }

    auto* third = session.trackChains().entryFor (armed[2].track);
    ASSERT_NE (third, nullptr);
    third->origin.kind = ChainOrigin::chosen;
    third->origin.presetName = "Bright";
    // The reader found it by the name its strip showed earlier.
    third->projectTrackName = "Lead Vibes";
    session.setArmedTracks (armed);

    const auto facts = collectTolvenWindowFacts (session, follow, {});
    ASSERT_EQ (facts.lanes.size(), 3u);
    EXPECT_EQ (facts.lanes[0].label, "Lead Vocal");
    EXPECT_EQ (facts.lanes[1].label, "Lead Voice");
    EXPECT_EQ (facts.lanes[2].label, "Lead V") << "a preset plays there";
}
