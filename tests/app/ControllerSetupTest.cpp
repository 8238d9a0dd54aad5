/*
 * Builds the controller's setup with controllerSetupFor and checks what it holds and what its
 * functions do to files, the registry and threads. The result depends on three inputs: whether
 * this is the real program, the command line, and whether the executable carries the installer's
 * mark. Functions that don't apply are left empty, so being set or not is itself part of what is
 * checked. The fixture's temporary home and registry stand in for the user's own.
 */
#include "app/DataFolder.h"
#include "app/platform/InstalledCopy.h"
#include "app/platform/PlatformServices.h"
#include "app/platform/RegistryQueries.h"
#include "app/program/AppSetups.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/DawScriptSwitches.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quorlin::tolven;
namespace reg = quorlin::platform::registry;

namespace
{
struct ControllerSetupTest : ::testing::Test
{
    test::TemporaryHome home;
    test::TemporaryRegistry registry;

    /** A program folder with the executable, and the installer's mark when asked. */
    juce::File executable (bool installed) const
    {
        const auto folder = home.home().getChildFile (installed ? "installed" : "build");
        folder.createDirectory();
        const auto program = folder.getChildFile ("HALVERIN");
        program.create();
        // The mark is what makes hasUninstaller tell the two copies apart, and with it whether DAW
        // scripts are wanted when no switch decides.
        if (installed)
            quorlin::platform::installerMarkOf (program).create();
        return program;
    }
};
} // namespace

TEST_F (ControllerSetupTest, StartNotesFollowWhetherDawScriptsAreWanted)
{
    // Without a switch the installer's mark decides. "--install-daw-scripts" turns a build-folder
    // copy on, while "--no-daw-scripts" wins over both the mark and the other switch, whichever of
    // the two comes first.
    const struct
    {
        const char* commandLine;
        bool installed;
        bool wanted;
    } cases[] = {
        {"", false, false},
        {"", true, true},
        {"--install-daw-scripts", false, true},
        {"\"--install-daw-scripts\"", false, true},
        {"'--install-daw-scripts'", false, true},
        {"--no-daw-scripts", true, false},
        {"--install-daw-scripts --no-daw-scripts", true, false},
        {"'--no-daw-scripts' --install-daw-scripts", false, false},
        {"--install-daw-scripts-now", false, false},
        {"--with-daw", true, true},
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (wantsDawScripts (c.commandLine, hasUninstaller (executable (c.installed))), c.wanted)
            << c.commandLine;

        const auto setup = controllerSetupFor (true, c.commandLine, executable (c.installed));
        ASSERT_TRUE (setup.startNotes) << c.commandLine;
        const auto notes = setup.startNotes();
        // Where scripts are wanted the notes are empty, because this home holds no older script to
        // move. Otherwise the one note explains why the DAWs' folders are left alone.
        EXPECT_EQ (notes, c.wanted ? juce::StringArray() : juce::StringArray (buildFolderNote())) << c.commandLine;
        EXPECT_EQ ((bool)setup.refreshDawScripts, c.wanted) << c.commandLine;
        EXPECT_EQ ((bool)setup.dawScriptPlaces, c.wanted) << c.commandLine;
    }

    EXPECT_EQ (buildFolderNote(), "HALVERIN: run from its build folder, so it leaves the DAWs' script folders alone "
                                  "(start it with --install-daw-scripts to have it put its scripts in place)");
}

TEST_F (ControllerSetupTest, TheStartNotesTellWhatWasDoneWithTheScriptsOfAnEarlierRelease)
{
    // Nuendo's script under the earlier maker's folder, with the current one already in place.
    const auto nuendo = cubaseScriptFolder ("Nuendo");
    // Stops the test before it writes or deletes anything if the script folder isn't inside the
    // temporary home.
    ASSERT_TRUE (nuendo.isAChildOf (home.home()));
    for (const auto& file : {olderCubaseScriptFile (nuendo), cubaseScriptFile (nuendo)})
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("var VERSION = \"tolven-cubase-0.2.0\"\n"));
    }
    // Two levels above the script's own file name lies the earlier maker's folder. Its name is
    // taken from the path, so the expected note follows whatever olderCubaseScriptFile returns.
    const auto earlier = olderCubaseScriptFile (nuendo).getParentDirectory().getParentDirectory().getFileName();

    const auto setup = controllerSetupFor (true, "--install-daw-scripts", executable (false));
    ASSERT_TRUE (setup.startNotes);
    // The notes are worked out on each call, not kept: the first call reports the move, and the
    // second one on the same setup finds nothing left and returns an empty list.
    EXPECT_EQ (setup.startNotes(), juce::StringArray ("TOLVEN: Nuendo's script from Local/" + earlier +
                                                      " is in Local/Quorlin now, the old one is gone"));
    EXPECT_FALSE (olderCubaseScriptFile (nuendo).exists());
    EXPECT_TRUE (setup.startNotes().isEmpty()) << "said once: the next start finds nothing to move";

    // A build-folder start touches nothing and says so.
    ASSERT_TRUE (olderCubaseScriptFile (nuendo).create());
    // The older file is empty this time, which is enough: the point is that it still exists after
    // the notes were fetched without the install switch.
    EXPECT_EQ (controllerSetupFor (true, "", executable (false)).startNotes(), juce::StringArray (buildFolderNote()));
    EXPECT_TRUE (olderCubaseScriptFile (nuendo).exists());
}

TEST_F (ControllerSetupTest, OnlyTheRealProgramGetsProcessListsBackgroundJobsAndStartNotes)
{
    // A setup that isn't for the real program has no process lists, no background runner and no
    // start notes, so code that uses them has to allow for empty functions.
    const auto report = controllerSetupFor (false, "", executable (false));
    EXPECT_FALSE (report.realProgram);
    EXPECT_FALSE (report.runningProcesses);
    EXPECT_FALSE (report.windowPrograms);
    EXPECT_FALSE (report.runInBackground);
    EXPECT_FALSE (report.startNotes);

    // What both get.
    for (auto* setup : {&report})
    {
        // One expectation covers several functions: a single empty one makes the whole condition
        // false.
        EXPECT_TRUE (setup->microphoneAccess && setup->askForMicrophone && setup->openMicrophoneSettings);
        EXPECT_TRUE (setup->readLoginItem && setup->writeLoginItem && setup->installerRunning && setup->quit);
    }

    const auto real = controllerSetupFor (true, "", executable (false));
    EXPECT_TRUE (real.realProgram);
    EXPECT_EQ (real.processLookMs, 1500);
    EXPECT_EQ (real.noticeLogDelayMs, 1000);
    EXPECT_EQ (real.undoOfferMs, 8000);
    EXPECT_TRUE (real.newWindow && real.forceNewWindow && real.newWindowDefault);
    EXPECT_EQ (real.windowSettingsFile, dataFolder().getChildFile ("tolven-window.json"));

    // The test's own executable is a process sure to be running. It has to appear in the list of
    // processes, but not in the list of programs with windows.
    const auto ownName = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    EXPECT_TRUE (real.runningProcesses().contains (ownName));
    EXPECT_FALSE (real.windowPrograms().contains (ownName)) << "a test shows no window";
    EXPECT_FALSE (real.installerRunning());
    EXPECT_EQ (real.microphoneAccess(), MicrophoneAccess::allowed);
}

TEST_F (ControllerSetupTest, TheLiveScriptIsReadAndInstalledInLivesUserLibrary)
{
    for (const bool realProgram : {false, true})
    {
        const auto setup = controllerSetupFor (realProgram, "", executable (false));
        // Reading and installing Live's script is offered to both kinds of setup, unlike
        // refreshDawScripts, which depends on the scripts being wanted.
        ASSERT_TRUE (setup.liveScriptOnDisk && setup.installLiveScript);
        EXPECT_FALSE (setup.refreshDawScripts) << "a build-folder copy leaves the DAWs' folders alone";
    }

    const auto setup = controllerSetupFor (false, "", executable (false));
    const auto folder = quorlin::platform::liveUserLibrary().getChildFile ("Remote Scripts").getChildFile ("HALVERIN");
    // Before the install the answer already names the folder the script would go to, with exists
    // false and an empty version.
    auto onDisk = setup.liveScriptOnDisk();
    EXPECT_EQ (onDisk.folder, folder);
    EXPECT_FALSE (onDisk.exists);
    EXPECT_TRUE (onDisk.version.isEmpty());

    ASSERT_TRUE (setup.installLiveScript());
    onDisk = setup.liveScriptOnDisk();
    EXPECT_TRUE (onDisk.exists);
    EXPECT_EQ (onDisk.version, "tolven-0.15.2");
    EXPECT_TRUE (folder.isAChildOf (home.home())) << "only the temporary home is touched";

    // Already there: still in place.
    EXPECT_TRUE (setup.installLiveScript());

    // A script of a megabyte or more is there, but its version is never read.
    const auto init = folder.getChildFile ("__init__.py");
    // The limit is 1048576 bytes (1024 * 1024): a file one byte shorter still has its version
    // read, while one of exactly that size reports an empty version though exists stays true.
    for (const auto& [size, version] : {std::pair<int, const char*>{1048575, "tolven-0.15.2"}, {1048576, ""}})
    {
        juce::String text ("VERSION = \"tolven-0.15.2\"\n");
        // The version line is 26 characters long, so 1048549 or 1048550 "#" characters fill the
        // file up to the wanted size.
        text += juce::String::repeatedString ("#", size - text.length());
        // Plain "\n" line ends and no Unicode form keep one byte for each character. With "\r\n"
        // the file would grow past the size under test, which the next line checks.
        ASSERT_TRUE (init.replaceWithText (text, false, false, "\n"));
        ASSERT_EQ (init.getSize(), size);
        onDisk = setup.liveScriptOnDisk();
        EXPECT_TRUE (onDisk.exists) << size;
        EXPECT_EQ (onDisk.version, version) << size;
    }
}

TEST_F (ControllerSetupTest, BackgroundJobsRunOnAThreadOfTheirOwn)
{
    const auto setup = controllerSetupFor (true, "", executable (false));
    // Both flags are written on the job's thread and read on this one, so they are atomic.
    std::atomic<bool> ran{false}, elsewhere{false};
    const auto caller = std::this_thread::get_id();

    setup.runInBackground (
        [&]
        {
            // elsewhere is stored before ran: once the wait below sees ran as true, elsewhere
            // already has its final value.
            elsewhere.store (std::this_thread::get_id() != caller);
            ran.store (true);
        });

    // The message loop keeps running while the condition is polled, so the test doesn't block the
    // message thread during the wait.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return ran.load(); }));
    EXPECT_TRUE (elsewhere.load());
}

TEST_F (ControllerSetupTest, TheLoginItemIsTheDriversOpenWithDawValue)
{
    const auto setup = controllerSetupFor (true, "", executable (false));
    EXPECT_EQ (setup.readLoginItem(), LoginItemState::on); // missing reads on

    EXPECT_EQ (setup.writeLoginItem (false), LoginItemState::off);
    // Starts at 9, a value that isn't expected from the registry, so the 0 below can't be a
    // leftover of the variable's own initial value.
    std::uint32_t stored = 9;
    ASSERT_EQ (reg::readDword (reg::Hive::currentUser, quorlin::platform::driverKeyPath, "OpenWithDaw", stored),
               reg::Status::ok);
    EXPECT_EQ (stored, 0u);
    EXPECT_EQ (setup.readLoginItem(), LoginItemState::off);
    EXPECT_EQ (setup.writeLoginItem (true), LoginItemState::on);
}

TEST (AppSetupsCodes, PlatformCodesBecomeTheControllersStates)
{
    // Codes outside 0 to 4 fall back to off and undecided, as -1 and 5 show. Codes 3 and 4 have
    // login states of their own but mean nothing for the microphone, which stays undecided.
    const struct
    {
        int code;
        LoginItemState login;
        MicrophoneAccess microphone;
    } cases[] = {
        {-1, LoginItemState::off, MicrophoneAccess::undecided},
        {0, LoginItemState::off, MicrophoneAccess::undecided},
        {1, LoginItemState::on, MicrophoneAccess::allowed},
        {2, LoginItemState::needsApproval, MicrophoneAccess::refused},
        {3, LoginItemState::notFound, MicrophoneAccess::undecided},
        {4, LoginItemState::failed, MicrophoneAccess::undecided},
        {5, LoginItemState::off, MicrophoneAccess::undecided},
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (loginItemStateOfCode (c.code), c.login) << c.code;
        EXPECT_EQ (microphoneAccessOfCode (c.code), c.microphone) << c.code;
    }
}

TEST_F (ControllerSetupTest, UpdatesAreEnabledForThisVersionAndDataFolder)
{
    for (const bool realProgram : {true, false})
    {
        SCOPED_TRACE (realProgram);
        // The copy is an installed one in both rounds, so updatesEnabled can differ only because
        // of realProgram. The update configuration is the same in both.
        const auto setup = controllerSetupFor (realProgram, "", executable (true));
        EXPECT_EQ (setup.updatesEnabled, realProgram) << "only the program itself checks for updates";
        EXPECT_EQ (setup.currentVersion, "1.1.0");
        EXPECT_EQ (setup.dataFolder, dataFolder());

        const auto& config = setup.updateConfig;
        EXPECT_EQ (config.productId, "halverin");
        EXPECT_EQ (config.productName, "HALVERIN");
        EXPECT_EQ (config.applicationId, "quorlin.halverin");
        EXPECT_EQ (config.executableId, "HALVERIN.exe");
        EXPECT_EQ (config.componentNames, juce::StringArray ("runtime"));
        EXPECT_TRUE (config.protocolNames.isEmpty());
        EXPECT_FALSE (config.testBuild);
        EXPECT_EQ (config.installerArguments, "/REOPENAPP=1");
        // The addresses are checked for their scheme alone and the signer for not being empty, so
        // a change of their actual values doesn't break this test.
        EXPECT_TRUE (config.manifestEndpoint.startsWith ("https://"));
        EXPECT_TRUE (config.downloadPage.startsWith ("https://"));
        EXPECT_TRUE (config.signerName.isNotEmpty());
    }
    EXPECT_FALSE (isTestBuild());
}
