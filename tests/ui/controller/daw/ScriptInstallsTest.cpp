/*
 * Drives script installs through a real session, follow and controller on a temporary home, then
 * checks the log lines, the files on disk and the status the controller reports. Both controller
 * tests fill the fake process list before building the controller, so that REAPER already counts
 * as running when its script goes in. They skip themselves when the bundled script isn't beside
 * the test program. Later steps build on the disk state and log left by earlier ones, so their
 * order matters.
 */
#include "ui/controller/daw/ScriptInstalls.h"

#include "follow/TolvenFollow.h"
#include "links/scripts/ScriptChannels.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"
#include "ui/controller/daw/DiskLook.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
namespace platform = quorlin::platform;

TEST (ScriptNeed, AFailedInstallShowsItsFolderOnlyForAnAbsolutePath)
{
    // An absolute path comes back unchanged. Prose, a relative path and an empty error must all
    // give an empty juce::File, whose full path name is "".
    const struct
    {
        const char* error;
        const char* folder;
    } cases[] = {
        {"/home/someone/.config/REAPER/Scripts/__startup.lua", "/home/someone/.config/REAPER/Scripts/__startup.lua"},
        {"/tmp/x", "/tmp/x"},
        {"the program's script is missing", ""},
        {"Scripts/__startup.lua", ""},
        {"", ""},
    };

    for (const auto& c : cases)
        EXPECT_EQ (ui::installFailureFolder (c.error).getFullPathName(), juce::String (c.folder)) << c.error;
}

namespace
{
// Output is read to its end before the exit code is asked for, because a tool still running has no
// final code yet. A tool that can't be started gives -1, so a check for 0 fails with the returned
// text as its message.
juce::String runTool (const juce::StringArray& command, int& exitCode)
{
    juce::ChildProcess child;
    if (!child.start (command))
    {
        exitCode = -1;
        return "couldn't start " + command[0];
    }
    auto said = child.readAllProcessOutput();
    exitCode = (int)child.getExitCode();
    return said;
}

struct ControllerScriptInstallTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::StringArray processes;

    std::unique_ptr<TolvenSession> makeSession()
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        return std::make_unique<TolvenSession> (std::move (setup));
    }

    ui::TolvenController::Setup controllerSetup()
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
        setup.realProgram = false;
        // Reads the fixture's list at each call, so a test decides what runs by setting processes.
        // The fixture outlives the controller, which is a local of the test body, so the captured
        // pointer stays valid.
        setup.runningProcesses = [this] { return processes; };
        // 3600000 ms is 60 minutes, far longer than a test takes, so no repeated look should fall
        // between two steps.
        setup.processLookMs = 3600000;
        return setup;
    }
};
} // namespace

TEST_F (ControllerScriptInstallTest, ReaperAndBitwigScriptsGoInOnceAndAFailureIsKept)
{
    if (!platform::bundledScriptFile (0).existsAsFile())
        GTEST_SKIP() << "the program's scripts aren't beside the tests";

    processes = {"reaper.exe"};
    auto session = makeSession();
    TolvenFollow follow (*session, TolvenFollow::Options{});
    test::CapturedLog log;
    ui::TolvenController controller (*session, follow, controllerSetup());

    controller.scriptFolders().installScriptFor ("live");
    controller.scriptFolders().installScriptFor ("cubase");
    // The prefix stops before the DAW's id, so it would catch a success or a failure line for
    // either DAW.
    EXPECT_TRUE (log.starting ("TOLVEN: TOLVEN's script for").isEmpty()) << "only REAPER and Bitwig Studio";

    controller.scriptFolders().installScriptFor ("reaper");
    // Comparing the whole array proves there is exactly one line. The prefix also matches "not
    // installed", so a logged failure would show up here too.
    EXPECT_EQ (log.starting ("TOLVEN: TOLVEN's script for reaper"),
               juce::StringArray ("TOLVEN: TOLVEN's script for reaper installed"));
    const auto reaper = ui::dawScriptFolder (0);
    const auto installed = platform::scriptTargetFile (0, reaper);
    ASSERT_TRUE (installed.existsAsFile());
    EXPECT_EQ (ui::scriptNeed (0, controller.scriptFolders().scriptOnDiskFor (0), 0), 3);
    EXPECT_TRUE (controller.processWatch().extras().scriptWhileRunning.contains ("reaper"))
        << "REAPER ran while it got its script";

    // In place and started: a second press changes nothing.
    controller.scriptFolders().installScriptFor ("reaper");
    EXPECT_EQ (log.starting ("TOLVEN: TOLVEN's script for reaper").size(), 1);

    // The start line without the script file: installed again.
    installed.deleteFile();
    // Only the script file is gone while Scripts/__startup.lua stays, so a start line alone must
    // not count as installed.
    controller.scriptFolders().installScriptFor ("reaper");
    // The log is kept for the whole test: one line from the first install plus one from this makes
    // 2.
    EXPECT_EQ (log.starting ("TOLVEN: TOLVEN's script for reaper installed").size(), 2);

    int code = 0;
    // With -p luac only parses, so REAPER's own functions aren't needed. The start file is
    // included because two installs have now gone through it.
    auto said = runTool ({"/usr/bin/luac5.4", "-p", installed.getFullPathName(),
                          reaper.getChildFile ("Scripts/__startup.lua").getFullPathName()},
                         code);
    EXPECT_EQ (code, 0) << said;

    controller.scriptFolders().installScriptFor ("bitwig");
    const auto bitwigScript = platform::scriptTargetFile (1, ui::dawScriptFolder (1));
    ASSERT_TRUE (bitwigScript.existsAsFile());
    EXPECT_FALSE (controller.processWatch().extras().scriptWhileRunning.contains ("bitwig")) << "it doesn't run";
    if (juce::File ("/usr/bin/node").existsAsFile())
    {
        said = runTool ({"/usr/bin/node", "--check", bitwigScript.getFullPathName()}, code);
        EXPECT_EQ (code, 0) << said;
    }

    // A file in the place of the script's folder: the failing path is kept and shown as a folder.
    const auto scriptFolder = installed.getParentDirectory();
    ASSERT_TRUE (scriptFolder.deleteRecursively());
    // A plain file can't take the name while the folder exists, hence the delete first. With it
    // there, the install can't create the folder it needs.
    ASSERT_TRUE (scriptFolder.replaceWithText ("in the way"));
    controller.scriptFolders().installScriptFor ("reaper");
    const auto error = controller.scriptFolders().installErrorFor ("reaper");
    ASSERT_TRUE (error.isNotEmpty());
    // The logged line must end in the very text that installErrorFor keeps.
    EXPECT_EQ (log.starting ("TOLVEN: TOLVEN's script for reaper not installed: " + error).size(), 1);
    EXPECT_NE (ui::installFailureFolder (error), juce::File()) << error;

    scriptFolder.deleteFile();
    controller.scriptFolders().installScriptFor ("reaper");
    EXPECT_TRUE (controller.scriptFolders().installErrorFor ("reaper").isEmpty()) << "a success forgets the failure";
}

TEST_F (ControllerScriptInstallTest, TheDawPageFactsTellEachDawsScriptAsFoundOnDisk)
{
    if (!platform::bundledScriptFile (0).existsAsFile())
        GTEST_SKIP() << "the program's scripts aren't beside the tests";

    processes = {"reaper.exe"};
    auto session = makeSession();
    TolvenFollow follow (*session, TolvenFollow::Options{});
    auto setup = controllerSetup();
    // An empty result replaces the look for FL Studio's script, so an FL Studio set up on the test
    // machine can't change the outcome.
    setup.flScriptOnDisk = [] { return platform::FlScriptOnDisk{}; };
    ui::TolvenController controller (*session, follow, std::move (setup));

    // A DAW the table lacks gets its id only.
    const auto live = controller.dawScriptStatus ("live");
    EXPECT_EQ (live.dawId, "live");
    EXPECT_FALSE (live.usesOwnScript);
    EXPECT_FALSE (live.dawRuns);

    auto reaper = controller.dawScriptStatus ("reaper");
    EXPECT_TRUE (reaper.dawRuns);
    EXPECT_FALSE (reaper.scriptInstalled);
    EXPECT_EQ (reaper.scriptDawState (0), 0) << "install the script";
    EXPECT_EQ (reaper.units, session->controllerUnits());

    controller.scriptFolders().installScriptFor ("reaper");
    // The status is a copy taken at the time of the call, so it has to be fetched again after each
    // install.
    reaper = controller.dawScriptStatus ("reaper");
    EXPECT_TRUE (reaper.scriptInstalled);
    EXPECT_TRUE (reaper.scriptCurrent);
    EXPECT_FALSE (reaper.scriptNewer);
    EXPECT_TRUE (reaper.scriptStartsWithDaw) << "the start file runs it";
    EXPECT_TRUE (reaper.restartToFindScript) << "REAPER ran while it got it";
    EXPECT_EQ (reaper.scriptDawState (0), 3);
    EXPECT_TRUE (reaper.copyFailedFolderPath.isEmpty());

    // A failed install names the path it failed on.
    const auto scriptFolder = platform::scriptTargetFile (0, ui::dawScriptFolder (0)).getParentDirectory();
    ASSERT_TRUE (scriptFolder.deleteRecursively());
    ASSERT_TRUE (scriptFolder.replaceWithText ("in the way"));
    controller.scriptFolders().installScriptFor ("reaper");
    reaper = controller.dawScriptStatus ("reaper");
    // Despite its name, copyFailedFolder holds the whole error text; the path beside it is what
    // installFailureFolder makes of that text.
    EXPECT_EQ (reaper.copyFailedFolder, controller.scriptFolders().installErrorFor ("reaper"));
    EXPECT_EQ (reaper.copyFailedFolderPath, ui::installFailureFolder (reaper.copyFailedFolder).getFullPathName());
    EXPECT_TRUE (reaper.copyFailedFolderLabel.isNotEmpty());
    scriptFolder.deleteFile();

    // FL Studio and Cubase go by their own script states; neither is on disk here.
    for (const auto* id : {"fl-studio", "cubase"})
    {
        // The process list holds only reaper.exe, so neither of these may be reported as running.
        const auto own = controller.dawScriptStatus (id);
        EXPECT_TRUE (own.usesOwnScript) << id;
        EXPECT_EQ (own.scriptState, 0) << id;
        EXPECT_FALSE (own.scriptCopyFailed) << id;
        EXPECT_FALSE (own.dawRuns) << id;
    }
}
