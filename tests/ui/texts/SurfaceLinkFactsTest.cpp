// A DAW followed through HALVERIN's control surface: while it has found the surface's units and
// its program runs, its link counts as answering; once the program is gone it no longer does.
// Logic Pro, its displays fed through the link's own ports, its program looked for as the
// follower looks for it.

#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "ui/texts/WindowFactsCollect.h"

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
