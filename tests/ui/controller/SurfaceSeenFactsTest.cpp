// Logic Pro followed through HALVERIN's control surface: until its surface has answered once the
// window walks the user through the set-up; once it has, HALVERIN keeps that for the next start,
// and a Logic Pro not answering yet is told by a notice instead.

#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/TemporaryHome.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowSettings.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
/** One run of HALVERIN following Logic Pro: its follower on the test's ports and its controller. */
struct LogicRun
{
    FakeFollowClock clock{50000};
    std::shared_ptr<FakePorts::Record> ports = std::make_shared<FakePorts::Record>();
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    LogicRun (TolvenSession& session, const juce::File& windowFile)
    {
        TolvenFollow::Options options;
        options.useStoredDaw = true;
        options.clockMs = clock.clock();
        options.linkClock = clock.clock();
        options.scheduleAfter = clock.scheduler();
        options.stripReviewMs = 0;
        options.portMaker = FakePorts::maker (ports);
        follow = std::make_unique<TolvenFollow> (session, options);
        follow->appStarted();
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        controller = std::make_unique<ui::TolvenController> (session, *follow, setup);
        controller->refresh();
    }

    ~LogicRun()
    {
        controller.reset();
        follow.reset();
    }

    juce::String noticeList() const
    {
        juce::StringArray lines;
        for (const auto& notice : controller->windowWords().notices)
            lines.add (juce::String (notice.id) + ": " + notice.text);
        return lines.joinIntoString ("\n");
    }
};
} // namespace

TEST (SurfaceSeenFacts, ASurfaceThatAnsweredOnceIsToldByNoticesFromThenOn)
{
    TemporaryHome home;
    ASSERT_TRUE (home.dataFolder().createDirectory());
    home.dataFolder()
        .getChildFile (TolvenSession::settingsFileName)
        .replaceWithText (R"({"dawLink": "logic", "followArmedTrack": true})");
    const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    windowFile.replaceWithText (R"({"setUpDone": true})");
    // Not on Windows, where the driver would come first.
    setOnWindowsFlag (false);
    TolvenSession::Setup sessionSetup;
    sessionSetup.dataFolder = home.dataFolder();
    TolvenSession session (std::move (sessionSetup));

    {
        LogicRun run (session, windowFile);
        ASSERT_NE (run.follow->controllerDawLink(), nullptr);
        EXPECT_FALSE (run.controller->windowFacts().linkSeen);
        EXPECT_FALSE (run.controller->windowWords().steps.empty()) << "the walk shows the set-up";
        EXPECT_TRUE (run.controller->windowWords().notices.empty()) << run.noticeList();

        // Logic Pro fills the first unit's display: its surface answers.
        ASSERT_TRUE (run.ports->receive (0, ControllerLinkFixture::names ({"Vocal", "Bass", "", "", "", "", "", ""})));
        run.follow->controllerDawLink()->takeQueuedMessages();
        ASSERT_EQ (run.follow->linkState(), LiveLinkState::connected);
        run.controller->refresh();
        EXPECT_TRUE (run.controller->windowFacts().linkSeen);
        EXPECT_EQ (ui::readWindowSettings (windowFile).linksSeen, juce::StringArray ("logic"));
    }

    // The next start: Logic Pro hasn't answered yet, and the window says so in a notice.
    LogicRun next (session, windowFile);
    EXPECT_TRUE (next.controller->windowFacts().linkSeen);
    EXPECT_NE (next.controller->windowFacts().linkState, 2);
    EXPECT_TRUE (next.controller->windowWords().steps.empty());
    const Notice* waiting = nullptr;
    for (const auto& notice : next.controller->windowWords().notices)
        if (notice.id == 10)
            waiting = &notice;
    ASSERT_NE (waiting, nullptr) << next.noticeList();
    EXPECT_EQ (waiting->text, "Logic Pro isn't sending HALVERIN anything yet, so nothing plays here. Open Logic Pro. If "
                              "it is open, press Show the steps to add HALVERIN there as a Mackie Control.");
    setOnWindowsFlag (true);
}

} // namespace quorlin::tolven::test
