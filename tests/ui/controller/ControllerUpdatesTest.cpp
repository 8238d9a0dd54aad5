/*
 * Follows an update from the check to the start of its installer, and checks when the user is told
 * of it. SetUp serves a release from a local server; make() builds the updates, start() sets them
 * going, and the message loop carries them to installerReady. From there installUpdate() and
 * notifyReady() depend on playing and mayNotify, which the callbacks read at each call. Started
 * installers, refreshes and notifications are recorded for the tests to compare.
 */
#include "ui/controller/ControllerUpdates.h"

#include "updates/UpdateWords.h"

#include "tests/support/FakeStatusItem.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/LocalRelease.h"
#include "tests/ui/controller/SessionInHome.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    namespace updates = quorlin::updates;

    /** The updates against a local release of 1.2.0 (the copy is 1.1.0), on a real session and
        follower; whether a track plays and whether the tray may tell are the test's. */
    struct ControllerUpdatesTest : test::SessionInHome
    {
        test::LocalHttpServer server;
        juce::StringArray started;
        ControllerSetup setup;
        test::FakeStatusItem item{[] (int) {}};
        bool playing = false, mayNotify = false;
        int refreshes = 0;

        void SetUp() override
        {
            // A fatal failure in SetUp keeps GoogleTest from running the test body, so a missing
            // folder shows here and not as a long wait for an update.
            ASSERT_TRUE (test::SignedInstallers::folder().isDirectory());
            test::serveRelease (server);
            test::addUpdater (setup, server, home.dataFolder(), started, std::make_shared<std::atomic<bool>> (true), 0);
            item.acceptNotifications = true;
        }

        // Called by each test and not in SetUp, so a test can change the setup first, or make a
        // second one as the program's next start would. The clock and timers are real, so delayed
        // steps need a running message loop. The callbacks hold this, so the result mustn't
        // outlive the fixture.
        std::unique_ptr<ControllerUpdates> make()
        {
            return std::make_unique<ControllerUpdates> (ControllerUpdates::Context{
                setup, follow, [] { return juce::Time::getMillisecondCounterHiRes(); },
                [] (double delayMs, std::function<void()> call)
                { juce::Timer::callAfterDelay ((int)delayMs, std::move (call)); },
                [this] { return playing; }, [this] { return mayNotify; }, [this] { return &item; }, [] {},
                [this] { ++refreshes; }, [] {}, 9, 10});
        }

        // Returns the outcome because GoogleTest's ASSERT macros can't be used in a function that
        // returns a value; the callers assert on it instead. The wait ends as soon as the
        // installer is ready.
        static bool reachReady (ControllerUpdates& updater)
        {
            const bool ready = test::runMessageLoopUntil (
                [&] { return updater.status().kind == updates::UpdateStatus::installerReady; }, 60000);
            EXPECT_TRUE (ready) << "the update stays at kind " << (int)updater.status().kind;
            return ready;
        }
    };

    TEST_F (ControllerUpdatesTest, ATestCopyWithTheSwitchOffIsNotOfferedUpdatesAndAsksNoServer)
    {
        // Both are set before make(): a test copy alone isn't the case checked here, its switch
        // must be off too.
        setup.updateConfig.testBuild = true;
        setup.updateSwitch = false;
        auto updater = make();
        updater->start();
        EXPECT_TRUE (updater->status().known);
        EXPECT_EQ (updater->status().kind, updates::UpdateStatus::notOffered);
        EXPECT_EQ (updater->status().currentVersion, "1.1.0");

        // Nothing was made to ask: a press of Check now asks nothing either.
        updater->checkNow();
        updater->installUpdate();
        // Three traces a check or an install could leave: the check's file, a request at the
        // server and a started installer.
        EXPECT_FALSE (home.dataFolder().getChildFile ("update-check.json").exists());
        EXPECT_TRUE (server.requests().isEmpty());
        EXPECT_TRUE (started.isEmpty());
    }

    TEST_F (ControllerUpdatesTest, AReadyUpdateWaitsWhileATrackPlaysAndOpensAtThePressOnceNonePlays)
    {
        auto updater = make();
        updater->start();
        ASSERT_TRUE (reachReady (*updater));

        playing = true;
        // Counted from here, as the way to readiness may have refreshed the window already.
        const int before = refreshes;
        updater->installUpdate();
        EXPECT_TRUE (started.isEmpty()) << "the installer would end the sound while the track plays";
        EXPECT_TRUE (updater->status().lanePlaying);
        EXPECT_GT (refreshes, before) << "the window says why it waits";
        EXPECT_EQ (updates::updateStatusText (updater->status(), false).button, "Install anyway");

        playing = false;
        // The first press isn't kept for later: it takes a second one to install, and the list
        // then holds one name, not two.
        updater->notePlaying();
        updater->installUpdate();
        EXPECT_EQ (started, juce::StringArray ("HALVERIN-1.2.0.exe"));
    }

    TEST_F (ControllerUpdatesTest, TheTrayIsToldOfAReadyVersionOnceAndOnlyWhenItMay)
    {
        {
            // In a block of its own, so this updater is gone before the next is made and can't
            // pass on what it knows directly.
            auto updater = make();
            updater->start();
            ASSERT_TRUE (reachReady (*updater));

            // Not while the window shows (or the start is still on), nor while a track plays.
            updater->notifyReady();
            // Each condition is tried alone: the call above had no track playing but wasn't
            // allowed to tell, the next one is allowed but a track plays.
            playing = true;
            mayNotify = true;
            updater->notifyReady();
            EXPECT_TRUE (item.notifications.empty());

            playing = false;
            updater->notifyReady();
            updater->notifyReady();
            ASSERT_EQ (item.notifications.size(), 1u);
            EXPECT_EQ (item.notificationClick, 10);
        }

        // The next start knows the version was told.
        auto again = make();
        again->start();
        ASSERT_TRUE (reachReady (*again));
        // Telling is still allowed and nothing plays, so only the remembered version can hold this
        // call back. The item is the same one, so its count stays at 1 over both starts.
        again->notifyReady();
        EXPECT_EQ (item.notifications.size(), 1u);
    }
} // namespace
} // namespace quorlin::tolven::ui
