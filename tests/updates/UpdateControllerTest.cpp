/*
 * Runs the updater as the controller wires it: check, download, signature check, Install and the
 * watch on a running installer, on a real session and follower in a temporary data folder.
 * controllerSetup() gives the common settings; a test then adds a local server's address, the
 * switch, the first delay and hooks that stand in for starting an installer. Results are read from
 * the updates status, the files in the data folder, the log and the server's requests. Session,
 * follower and hook variables are declared before the controller, which uses them until it is
 * destroyed.
 */
#include "app/base/TolvenLog.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SignedInstallers.h"
#include "tests/support/TemporaryHome.h"
#include "ui/controller/TolvenController.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

using namespace quorlin::tolven;
namespace updates = quorlin::updates;

namespace
{
/** A controller over a session and follower of its own, in a temporary data folder, its log
    kept in a TolvenLog there. */
class UpdateControllerTest : public ::testing::Test
{
protected:
    UpdateControllerTest() { juce::Logger::setCurrentLogger (&log); }

    // JUCE's Logger keeps only a pointer. This body runs before the members are destroyed, so the
    // pointer is cleared while log still exists.
    ~UpdateControllerTest() override { juce::Logger::setCurrentLogger (nullptr); }

    TolvenSession::Setup sessionSetup() const
    {
        TolvenSession::Setup setup;
        setup.dataFolder = data;
        return setup;
    }

    // Leaves updateSwitch and the first delay at their defaults; a test that wants updates to run
    // sets them itself.
    ui::TolvenController::Setup controllerSetup (bool testBuild) const
    {
        ui::TolvenController::Setup setup;
        setup.realProgram = false;
        setup.windowSettingsFile = data.getChildFile ("tolven-window.json");
        setup.updatesEnabled = true;
        setup.updateConfig = updates::makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", testBuild);
        // The installers in the tests carry certificates of a test issuer, so the config must
        // expect that one.
        setup.updateConfig.issuerPrefix = test::SignedInstallers::issuerPrefix();
        setup.currentVersion = "1.1.0";
        setup.dataFolder = data;
        return setup;
    }

    juce::String logText() const { return data.getChildFile ("tolven.log").loadFileAsString(); }

    test::TemporaryHome home;
    juce::File data = home.dataFolder();
    // Must come before log: it makes the folder that the log is then given.
    bool dataMade = data.createDirectory().wasOk();
    TolvenLog log{data, 1048576};
};
} // namespace

TEST_F (UpdateControllerTest, ATestBuildWithoutTheSwitchIsNotOfferedUpdates)
{
    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    data.getChildFile ("reopen-after-update").create();
    {
        // The block ends the controller before the log and the folder are looked at.
        ui::TolvenController controller (session, follow, controllerSetup (true));
        // Known at once, without the message loop having run.
        EXPECT_TRUE (controller.updates().status().known);
        EXPECT_EQ (controller.updates().status().kind, updates::UpdateStatus::notOffered);
        EXPECT_EQ (controller.updates().status().currentVersion, "1.1.0");
    }
    EXPECT_TRUE (logText().contains ("TOLVEN: updates: Test build, doesn't update itself"));
    // With neither of these there, no check and no download has left a trace.
    EXPECT_FALSE (data.getChildFile ("update-check.json").exists());
    EXPECT_FALSE (data.getChildFile ("Updates").exists());
    // No updater started, so the marker is not its to delete.
    EXPECT_TRUE (data.getChildFile ("reopen-after-update").exists());
}

TEST_F (UpdateControllerTest, AnAskedUpdateInstallsOnceReadyAndIsWatched)
{
    ASSERT_TRUE (test::SignedInstallers::folder().isDirectory());
    juce::MemoryBlock body;
    test::SignedInstallers::file ("signed.exe").loadFileAsData (body);

    test::LocalHttpServer server;
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, body});
    // Size and SHA-256 are taken from the installer that is served, so the download passes both
    // and the signature decides.
    server.serve ("/manifest.json",
                  R"({"schema":1,"product":"halverin","latest":{"version":"1.2.0","released":"2026-12-20",)"
                  R"("summary":"","notesUrl":"","downloadUrl":"https://quorlin.audio/halverin/download",)"
                  R"("components":{"runtime":"1.2.0"},"packages":{"windows":{"file":"HALVERIN-1.2.0.exe",)"
                  R"("bytes":)" +
                      juce::String (body.getSize()) + R"(,"sha256":")" + juce::SHA256 (body).toHexString() +
                      R"(","minimumOs":"Windows 10","minimumLive":"Live 11","url":")" +
                      server.address ("/dl/HALVERIN-1.2.0.exe") + R"("}}}})");

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    auto setup = controllerSetup (false);
    setup.updateConfig.manifestEndpoint = server.address ("/manifest.json");
    setup.updateSwitch = true;
    setup.updateFirstDelayMs = 0;
    // The usual check with only the trust anchors replaced by those of the tests.
    setup.checkInstaller = [config = setup.updateConfig] (const juce::File& file)
    {
        return updates::verifyInstallerWith (
            file, config,
            [] (const juce::File& f)
            { return updates::verifyInstallerSignature (f, test::SignedInstallers::anchors()); });
    };
    juce::StringArray started;
    bool opens = false;
    // Records the name even when it answers false, so started counts the attempts and not the
    // successes.
    setup.startInstaller = [&started, &opens] (const juce::File& file)
    {
        started.add (file.getFileName());
        return opens;
    };
    bool installerRuns = true;
    setup.installerRunning = [&installerRuns] { return installerRuns; };

    ui::TolvenController controller (session, follow, setup);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return controller.updates().status().kind == updates::UpdateStatus::installerReady; }, 60000))
        << logText();
    EXPECT_EQ (controller.updates().status().version, "1.2.0");
    EXPECT_TRUE (server.requests()[0].startsWith ("/manifest.json?v=1.1.0&os=win&daw="));

    // An installer that doesn't open takes the marker of a reopen with it; Install stays.
    controller.updates().installUpdate();
    EXPECT_EQ (started, juce::StringArray ("HALVERIN-1.2.0.exe"));
    EXPECT_FALSE (data.getChildFile ("reopen-after-update").exists());
    EXPECT_EQ (controller.updates().status().kind, updates::UpdateStatus::installerReady);

    // One that opens: the marker stands while it runs.
    opens = true;
    controller.updates().installUpdate();
    EXPECT_EQ (started.size(), 2);
    EXPECT_TRUE (data.getChildFile ("reopen-after-update").exists());
    EXPECT_EQ (juce::JSON::parse (data.getChildFile ("update-install.json"))["notified"].toString(), "1.2.0");

    // A second press while the installer runs opens nothing more.
    controller.updates().installUpdate();
    EXPECT_EQ (started.size(), 2);

    // The installer ends and the program still runs: Install is offered again.
    test::runMessageLoopFor (2500);
    EXPECT_FALSE (logText().contains ("the installer ended"));
    installerRuns = false;
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return logText().contains ("the installer ended"); }, 30000));
    EXPECT_TRUE (logText().contains (" s after it opened, and HALVERIN still runs: Install now again"));
    // The checked installer was kept, so a third press opens it again.
    controller.updates().installUpdate();
    EXPECT_EQ (started.size(), 3);
}

TEST_F (UpdateControllerTest, ACheckRightAfterTheUserPicksADawNamesThatDaw)
{
    test::LocalHttpServer server;
    // An empty object is no valid manifest, but only the request matters here.
    server.serve ("/manifest.json", juce::String ("{}"));

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    auto setup = controllerSetup (false);
    setup.updateConfig.manifestEndpoint = server.address ("/manifest.json");
    setup.updateSwitch = true;
    // No look at the running programs here, and no check before it is asked for.
    setup.updateFirstDelayMs = 3600000;

    ui::TolvenController controller (session, follow, setup);
    // If reaper were followed already, the test would prove nothing.
    ASSERT_NE (follow.activeLink().dawId(), "reaper");
    controller.followDaw ("reaper");
    // No message loop runs between the choice and the check, which leaves no time for the follower
    // to settle.
    controller.updates().checkNow();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return server.requests().size() > 0; }, 20000));
    EXPECT_EQ (server.requests()[0], "/manifest.json?v=1.1.0&os=win&daw=reaper");
}
