#include "follow/TolvenFollow.h"
#include "tests/session/SessionRig.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (Integration, AFreshStartFollowingLiveShowsTheSetUpPage)
{
    test::SessionRig rig;
    SimulatedDeviceType::Interface duo;
    duo.name = "Duo";
    duo.inputs = 2;
    auto listed = test::device ("Duo");
    listed.inputNames = {"In 1", "In 2"};
    listed.outputNames = {"Out 1", "Out 2"};
    *rig.list = {listed};

    auto session = std::make_unique<TolvenSession> (rig.deviceSetup ({duo}));
    session->setDawLink ("live");

    TolvenFollow::Options options;
    options.useStoredDaw = true;
    auto follow = std::make_unique<TolvenFollow> (*session, options);
    follow->appStarted();
    test::runMessageLoopFor (300);

    const auto facts = collectTolvenWindowFacts (*session, *follow, {});
    ASSERT_TRUE (facts.isLive);
    const auto texts = windowTexts (facts);

    EXPECT_EQ (texts.page, 0);
    EXPECT_EQ (texts.headline, "Set up HALVERIN.");
    EXPECT_EQ (texts.sentence, "You do this once. After that you only arm a track in Live.");
    ASSERT_FALSE (texts.steps.empty());
    EXPECT_EQ (texts.steps[0].title, "Install HALVERIN's script");
    EXPECT_EQ (texts.steps[0].number, 1);
    EXPECT_TRUE (texts.steps[0].primary);
    EXPECT_EQ (texts.steps[0].button, "Install");
    EXPECT_TRUE (texts.notices.empty());
    EXPECT_EQ (texts.header.title, "Finish set-up");

    follow.reset();
    session.reset();
}

TEST (Integration, DawPageStepsFlowIntoWalk)
{
    DawPageFacts page;
    page.dawId = "logic";
    page.units = 1;

    TolvenWindowFacts facts;
    facts.dawId = "logic";
    facts.dawName = facts.dawNameShown = "Logic Pro";
    facts.isLive = false;
    facts.hasControllerLink = true;
    facts.interfaceName = "Scarlett 2i2";
    facts.linkState = 1;
    facts.dawPageSteps = dawPageSteps (page);

    ASSERT_EQ (facts.dawPageSteps.size(), 1u);
    auto steps = setUpSteps (facts);
    ASSERT_EQ (steps.size(), 1u) << "Logic Pro has no audio-device steps";
    EXPECT_EQ (steps[0].id, SetUpStep::Id::DawGuide);
    EXPECT_EQ (steps[0].title, "Open or restart Logic Pro");
    EXPECT_FALSE (steps[0].done);
    EXPECT_FALSE (setUpDone (facts));
    EXPECT_EQ (windowTexts (facts).page, 0);

    // Linked: the page's step is done under its done title, and the walk is over.
    facts.linkState = 2;
    facts.linkSeen = true;
    steps = setUpSteps (facts);
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_TRUE (steps[0].done);
    EXPECT_EQ (steps[0].title, "HALVERIN found Logic Pro");
    EXPECT_TRUE (steps[0].text.isEmpty());
    EXPECT_TRUE (setUpDone (facts));
    EXPECT_NE (windowTexts (facts).page, 0);

    // The page itself says so once the controller fills it as linked.
    page.linked = true;
    const auto linked = dawPageSteps (page);
    ASSERT_EQ (linked.size(), 1u);
    EXPECT_TRUE (linked[0].done);
    EXPECT_EQ (linked[0].title, steps[0].title);
}
