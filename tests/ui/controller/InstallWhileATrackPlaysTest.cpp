#include "app/SupportReport.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/TolvenLog.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/FlScriptInstall.h"
#include "links/scripts/WithinTime.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeStatusItem.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SignedInstallers.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/controller/LocalRelease.h"
#include "tests/ui/controller/ShownNotices.h"
#include "ui/controller/TolvenController.h"
#include "updates/SignatureChecks.h"
#include "updates/UpdateConfig.h"
#include "updates/UpdateWords.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorlin::tolven;

namespace
{
namespace updates = quorlin::updates;

// The settings page's update row, as the face hands it over.
SettingRow updateRow()
{
    SettingRow row;
    row.id = 14;
    return row;
}

/** A session in which Live's armed Vocal plays a Test Gain copy, under a controller whose
    update 1.2.0 is ready; the installers started are the test's list. */
struct PlayingTrackRig : test::TestGainSession
{
    test::LocalHttpServer server;
    juce::StringArray started;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        test::TestGainSession::TearDown();
    }

    void startWithReadyUpdate()
    {
        ASSERT_TRUE (test::SignedInstallers::folder().isDirectory());
        make();
        session->setDawLink ("live");
        const auto copy = test::SessionRig::testGainCopy (*session, 0.5f);
        ASSERT_NE (copy, nullptr);
        rig.chains.load ("Vocal", {copy});
        rig.arm (*session, {test::audioLane ("Vocal")});
        ASSERT_TRUE (waitUntilPlaying ("Vocal"));

        test::serveRelease (server);
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        setup.windowSettingsFile.replaceWithText (R"({"setUpDone": true})");
        test::addUpdater (setup, server, rig.folder, started, std::make_shared<std::atomic<bool>> (true), 0);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&] { return controller->updates().status().kind == updates::UpdateStatus::installerReady; }, 60000));
        // The follower takes the armed tracks over: the DAW arms the track again.
        rig.arm (*session, {test::audioLane ("Vocal")});
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return controller->anyTrackPlaying(); }, 30000));
    }
};
} // namespace

TEST_F (PlayingTrackRig, InstallWhileATrackPlaysFirstOffersInstallAnyway)
{
    startWithReadyUpdate();
    ASSERT_FALSE (HasFatalFailure());

    const auto press = [&] { controller->windowFace().onSettingClicked (updateRow(), {}); };
    press();
    EXPECT_TRUE (started.isEmpty());
    const auto words = updates::updateStatusText (controller->updates().status(), false);
    EXPECT_EQ (words.button, "Install anyway");
    EXPECT_EQ (words.action, 3);

    press();
    EXPECT_EQ (started, juce::StringArray ("HALVERIN-1.2.0.exe"));
}

// Install pressed while Vocal plays, and then Vocal stops: the update's row no longer says
// playing will stop, and the next press opens the installer at once.
TEST_F (PlayingTrackRig, ATrackThatStopsAfterTheFirstPressTakesTheWarningAway)
{
    startWithReadyUpdate();
    ASSERT_FALSE (HasFatalFailure());
    const auto press = [&] { controller->windowFace().onSettingClicked (updateRow(), {}); };
    press();
    ASSERT_EQ (updates::updateStatusText (controller->updates().status(), false).button, "Install anyway");

    rig.arm (*session, {});
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return !controller->anyTrackPlaying();
        },
        30000));
    const auto words = updates::updateStatusText (controller->updates().status(), false);
    EXPECT_EQ (words.button, "Install now");
    EXPECT_EQ (words.action, 2);

    press();
    EXPECT_EQ (started, juce::StringArray ("HALVERIN-1.2.0.exe"));
}

// The ready update's notice pressed while Vocal plays says playing stops; Vocal then stops, and
// the very next refresh offers the plain install again on the update's row.
TEST_F (PlayingTrackRig, TheFirstRefreshAfterTheTrackStopsOffersThePlainInstall)
{
    startWithReadyUpdate();
    ASSERT_FALSE (HasFatalFailure());
    controller->refresh();
    const Notice* ready = test::shownNoticeOf (*controller, 51);
    ASSERT_NE (ready, nullptr) << test::noticeListOf (*controller);
    controller->windowFace().onNotice (Notice (*ready));
    ASSERT_EQ (controller->windowWords().notices.front().text, "HALVERIN stops playing while 1.2.0 installs.");

    rig.arm (*session, {});
    ASSERT_FALSE (controller->anyTrackPlaying()) << "the track stops with the arm";
    controller->refresh();
    EXPECT_FALSE (controller->windowFacts().update.installWhilePlaying);
    const FaceSettingRow* update = nullptr;
    for (const auto& row : controller->windowFace().shownSettings())
        if (row.setting.id == 14)
            update = &row;
    ASSERT_NE (update, nullptr);
    EXPECT_EQ (update->more[2], "Install now");
    EXPECT_EQ (test::shownNoticeOf (*controller, 51), nullptr) << "no notice says playing stops";
    EXPECT_TRUE (started.isEmpty());
}

// The notice of the ready update pressed while a track plays: the window first says playing
// stops, at the front of its notices, and only the second press opens the installer.
TEST_F (PlayingTrackRig, InstallOnTheNoticeWhileATrackPlaysAsksFirstAtTheFront)
{
    startWithReadyUpdate();
    ASSERT_FALSE (HasFatalFailure());
    controller->refresh();

    const Notice* ready = test::shownNoticeOf (*controller, 51);
    ASSERT_NE (ready, nullptr) << test::noticeListOf (*controller);
    EXPECT_EQ (ready->text, "HALVERIN 1.2.0 is ready.");
    EXPECT_EQ (ready->button, "Install");

    controller->windowFace().onNotice (Notice (*ready));
    EXPECT_TRUE (started.isEmpty()) << "the installer would end the sound unwarned";
    const auto& notices = controller->windowWords().notices;
    ASSERT_FALSE (notices.empty());
    const auto warning = notices.front();
    EXPECT_EQ (warning.id, 51) << test::noticeListOf (*controller);
    EXPECT_EQ (warning.text, "HALVERIN stops playing while 1.2.0 installs.");
    EXPECT_EQ (warning.button, "Install anyway");

    controller->refresh();
    EXPECT_EQ (controller->windowWords().notices.front().text, warning.text) << "it stays while Vocal plays";

    controller->windowFace().onNotice (warning);
    EXPECT_EQ (started, juce::StringArray ("HALVERIN-1.2.0.exe"));
}
