/*
 * Starts installers for real and looks at what reached the new process and which files appeared.
 * File and folder names carry shell syntax that would create a file called "pwned" if a shell ever
 * read them. The first test calls startInstallerProgram on a small program that records how it was
 * started; the second goes through UpdateInstaller, from a saved state file to openInstaller.
 */
#include "tests/support/ChildProgram.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SignedInstallers.h"
#include "tests/support/TemporaryHome.h"
#include "updates/UpdateInstaller.h"
#include "updates/platform/InstallerStart.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

using namespace quorlin::updates;
using quorlin::tolven::test::ChildProgram;
using quorlin::tolven::test::runMessageLoopUntil;
using quorlin::tolven::test::SignedInstallers;
using quorlin::tolven::test::TemporaryHome;

namespace
{
// The started program runs on its own, so its log may appear after the start has returned. The
// wait is at most 3000 times 10 ms, about 30 seconds, and the last look decides the result.
bool waitForFile (const juce::File& file)
{
    for (int i = 0; i < 3000 && !file.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    return file.existsAsFile();
}
} // namespace

TEST (UpdateStart, TheInstallerRunsByItsPathWithOneArgumentAndNoShell)
{
    TemporaryHome home;
    // Spaces, a semicolon, $(...), backticks and & would each split the path or run a command if
    // it were pasted into a shell line.
    const auto folder = home.home().getChildFile ("Quorlin updates; $(touch pwned) `x` & more");
    ASSERT_TRUE (folder.createDirectory());
    const auto stub = folder.getChildFile ("HALVERIN 1.2.0;$(touch pwned).exe");
    ASSERT_TRUE (ChildProgram::builtProgram ("start_recorder").copyFileTo (stub));
    ASSERT_TRUE (makeExecutableForOwner (stub));

    ASSERT_TRUE (startInstallerProgram (stub, "/REOPENAPP=1"));

    // Only the last extension is replaced, so "x.exe" becomes "x.exe.log", beside the stub.
    const auto log = stub.withFileExtension (".exe.log");
    ASSERT_TRUE (waitForFile (log));
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString().trimEnd());
    // Three lines mean the path, one argument and the parent. The brackets show where a value
    // begins and ends, so a path cut at a space would be seen.
    ASSERT_EQ (lines.size(), 3) << log.loadFileAsString();
    EXPECT_EQ (lines[0], "[" + stub.getFullPathName() + "]");
    EXPECT_EQ (lines[1], "[/REOPENAPP=1]");
    EXPECT_TRUE (lines[2].startsWith ("parent="));
    EXPECT_NE (lines[2], "parent=sh");
    EXPECT_NE (lines[2], "parent=bash");

    // A relative "touch pwned" writes to the working directory of whoever runs it, so each likely
    // one is looked at.
    EXPECT_FALSE (folder.getChildFile ("pwned").exists());
    EXPECT_FALSE (home.home().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());

    // A file that isn't a program here, or isn't there, doesn't start.
    EXPECT_FALSE (startInstallerProgram (SignedInstallers::file ("signed.exe"), "/REOPENAPP=1"));
    EXPECT_FALSE (startInstallerProgram (folder.getChildFile ("missing.exe"), "/REOPENAPP=1"));
}

TEST (UpdateStart, ASignedInstallerWithAShellishNameOpensNothingElse)
{
    TemporaryHome home;
    ASSERT_TRUE (SignedInstallers::folder().isDirectory());
    const auto data = home.dataFolder();
    const auto downloads = data.getChildFile ("Updates");
    ASSERT_TRUE (downloads.createDirectory());

    // A shell turns ${IFS} into blanks, so this name holds a whole command without containing a
    // space.
    const juce::String name = "x;touch${IFS}pwned;.exe";
    const auto kept = downloads.getChildFile (name);
    ASSERT_TRUE (SignedInstallers::file ("signed.exe").copyFileTo (kept));
    juce::MemoryBlock bytes;
    kept.loadFileAsData (bytes);

    // The state file describes a finished download, digest included, so the installer can start
    // out as ready without any network. The juce::var below takes over the object, which is why it
    // isn't deleted here.
    auto* state = new juce::DynamicObject();
    state->setProperty ("readyVersion", "1.2.0");
    state->setProperty ("readyFile", name);
    state->setProperty ("readySha256", juce::SHA256 (bytes).toHexString());
    data.getChildFile ("update-install.json").replaceWithText (juce::JSON::toString (juce::var (state)));

    UpdateInstaller::Options options;
    options.downloadsFolder = downloads;
    options.stateFile = data.getChildFile ("update-install.json");
    options.currentVersion = "1.1.0";
    options.config = makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
    options.config.issuerPrefix = SignedInstallers::issuerPrefix();
    UpdateInstaller installer (options);
    // Set before openInstaller so that the test anchors are used. config is captured by value
    // because the function is kept in the installer.
    installer.checkInstaller = [config = options.config] (const juce::File& file)
    {
        return verifyInstallerWith (file, config,
                                    [] (const juce::File& f)
                                    { return verifyInstallerSignature (f, SignedInstallers::anchors()); });
    };
    juce::StringArray lines;
    installer.log = [&lines] (const juce::String& line) { lines.add (line); };

    ASSERT_EQ (installer.status().phase, InstallerPhase::ready);
    // The signature holds, but signed.exe can't be run as a program here, as the test above shows.
    // The failure therefore comes from the start itself: one log line, and the failure kind open.
    EXPECT_FALSE (installer.openInstaller());
    EXPECT_EQ (lines, juce::StringArray ("Update: couldn't open " + kept.getFullPathName() + "."));
    EXPECT_EQ (installer.status().failure, FailureKind::open);

    // Leaves time for a command started by mistake to create its file before the folders are
    // searched.
    juce::Thread::sleep (200);
    for (const auto& place : {downloads, data, home.home(), juce::File::getCurrentWorkingDirectory()})
        EXPECT_FALSE (place.getChildFile ("pwned").exists()) << place.getFullPathName();
}
