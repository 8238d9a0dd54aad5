/*
 * Checks how a copy of the program describes its own build, its place and whether it may update
 * itself, first as plain text and then on a real install. The second test lets CMake install the
 * build folder into a temporary home, looks at the laid files and the link, and starts the program
 * through that link. What the child process did is then read from its log and its support reports.
 * The steps build on each other: the reports need the installed link, and the REAPER folder must
 * stand before the first start.
 */
#include "app/platform/InstalledCopy.h"
#include "app/program/AppSetups.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::tolven;

namespace
{
/** The build folder this test was built in: its programs stand in its bin folder. */
juce::File buildFolder()
{
    // The first parent drops the program's file name and the second drops bin, which leaves the
    // folder that cmake --install takes.
    return test::ChildProgram::builtProgram ("HALVERIN").getParentDirectory().getParentDirectory();
}

juce::String logOf (const test::TemporaryHome& home)
{
    // Read from disk at each call, so a polling caller sees lines added since. A log not yet
    // written gives an empty text.
    return home.dataFolder().getChildFile ("tolven.log").loadFileAsString();
}
} // namespace

TEST (ProgramLine, SaysWhetherTheCopyIsInstalledAndMayUpdateItself)
{
    EXPECT_EQ (programLineFor (true, {true, {}}), "HALVERIN 1.1.0, release build, installed copy, may update itself");
    // The reason handed over with a false update flag ends up in the brackets.
    EXPECT_EQ (programLineFor (false, {false, "not in /usr/Quorlin: /x/HALVERIN"}),
               "HALVERIN 1.1.0, release build, run from its build folder, doesn't update itself (not in "
               "/usr/Quorlin: /x/HALVERIN)");
}

TEST (InstalledCopy, TheInstallLaysACopyThatPutsItsScriptsInPlaceAndMayUpdateItself)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    test::TemporaryHome home;
    const auto prefix = home.home().getChildFile ("opt/halverin");
    juce::ChildProcess install;
    ASSERT_TRUE (install.start (juce::StringArray{HALVERIN_CMAKE_COMMAND, "--install", buildFolder().getFullPathName(),
                                                  "--prefix", prefix.getFullPathName()}));
    // Reading all output waits for cmake to finish, so the exit code asked for next is the final
    // one, and the text can explain a failure.
    const auto installed = install.readAllProcessOutput();
    ASSERT_EQ (install.getExitCode(), 0u) << installed;

    const auto folder = prefix.getChildFile ("lib/halverin");
    for (const auto* name : {"HALVERIN", "Quorlin Plug-in Probe", "TolvenAsio.so", "Geist-OFL.txt",
                             "Resources/Remote Scripts/HALVERIN/__init__.py", "Resources/DAW Scripts/HALVERIN.lua",
                             "Resources/FL Scripts/HALVERIN/device_HALVERIN.py"})
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
    EXPECT_TRUE (quorlin::platform::isInstalledCopy (folder.getChildFile ("HALVERIN")));
    const auto link = prefix.getChildFile ("bin/HALVERIN");
    ASSERT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (link.getLinkedTarget(), folder.getChildFile ("HALVERIN"));

    // Started by its link in bin, as a user would, in a home where REAPER is installed: an
    // installed copy puts the DAWs' scripts in place by itself.
    const auto reaper = home.home().getChildFile (".config/REAPER");
    // Both the folder and its ini file are made before the start, because the script is put in
    // place during that run.
    reaper.createDirectory();
    reaper.getChildFile ("reaper.ini").replaceWithText ("[reaper]\n");
    {
        test::ChildProgram halverin (link, {}, home.environment());
        ASSERT_TRUE (halverin.start());
        // The condition loads the log again at each poll and has up to 60000 ms to come true.
        EXPECT_TRUE (test::waitUntil (
            [&] { return logOf (home).contains ("HALVERIN: its script for REAPER put in place ("); }, 60000))
            << logOf (home);
        halverin.askToQuit();
        // Any exit code except -1 passes here: the check is that the program ended within 30000 ms
        // of being asked.
        EXPECT_NE (halverin.waitForExit (30000), -1) << logOf (home);
    }
    EXPECT_TRUE (
        logOf (home).contains ("TOLVEN: start, HALVERIN 1.1.0, release build, installed copy, may update itself"))
        << logOf (home);

    // Its support report names it so; the build folder's copy says where it runs from.
    for (const auto& [program, words] :
         {std::pair{link, juce::String ("installed copy, may update itself")},
          std::pair{test::ChildProgram::builtProgram ("HALVERIN"),
                    juce::String ("run from its build folder, doesn't update itself (not in ")}})
    {
        const auto report = home.home().getChildFile ("report.txt");
        test::ChildProgram command (program, {"--support-report", report.getFullPathName()}, home.environment());
        ASSERT_TRUE (command.start());
        ASSERT_EQ (command.waitForExit (60000), 0) << command.output();
        // The second expected text stops after "(not in " because the paths that follow depend on
        // where the build folder lies.
        EXPECT_TRUE (report.loadFileAsString().contains ("HALVERIN 1.1.0, release build, " + words))
            << report.loadFileAsString().substring (0, 400);
        // Removed so that the second program's check can't be met by the first one's report.
        report.deleteFile();
    }
}
