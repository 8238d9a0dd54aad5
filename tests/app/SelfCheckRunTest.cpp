#include "app/base/OwnStoreWriter.h"
#include "follow/ProjectWatch.h"
#include "model/PresetLibrary.h"
#include "model/StandInTable.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

using namespace quorlin::tolven;

namespace
{
juce::File testData()
{
    const char* data = std::getenv ("HALVERIN_TEST_DATA");
    return data != nullptr ? juce::File (juce::String (data)) : juce::File();
}

juce::File privateFolder (const juce::String& prefix)
{
    // mkdtemp: a folder of its own (0700) even when cases run side by side.
    auto pattern =
        (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName() + "/" + prefix + "-XXXXXX")
            .toStdString();
    const char* made = ::mkdtemp (pattern.data());
    return made != nullptr ? juce::File (juce::String (made)) : juce::File();
}

/** The program run as an installed copy would be: the program, its resources and the probe in
    a folder of their own, so a case can take the probe away without touching the build. The
    home and the registry start empty: a fresh machine with no DAW and no interface. */
struct SelfCheckProgram : ::testing::Test
{
    test::TemporaryHome home;
    test::TemporaryRegistry registry;
    juce::File app = privateFolder ("halverin-self-check-app");
    juce::File runtime = privateFolder ("halverin-self-check-runtime");
    juce::File temporary = privateFolder ("halverin-self-check-tmp");

    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path bin =
            test::ChildProgram::builtProgram ("HALVERIN").getParentDirectory().getFullPathName().toStdString();
        const fs::path to = app.getFullPathName().toStdString();
        for (const char* name : {"HALVERIN", "Quorlin Plug-in Probe"})
            fs::copy_file (bin / name, to / name);
        fs::copy (bin / "Resources", to / "Resources", fs::copy_options::recursive);
    }

    void TearDown() override
    {
        app.deleteRecursively();
        runtime.deleteRecursively();
        temporary.deleteRecursively();
    }

    /** The run in the home, with its own runtime folder; the variables left out are missing
        from its environment, as on a machine reached without a login session. */
    std::pair<int, juce::String> run (const juce::StringArray& leftOut = {})
    {
        auto environment = home.environment();
        environment.set ("XDG_RUNTIME_DIR", runtime.getFullPathName());
        environment.set ("TMPDIR", temporary.getFullPathName());
        juce::StringPairArray saved;
        for (const auto& name : leftOut)
        {
            if (const char* value = std::getenv (name.toRawUTF8()))
                saved.set (name, value);
            environment.remove (juce::StringRef (name));
            ::unsetenv (name.toRawUTF8());
        }
        auto [code, output] = test::runToEnd (app.getChildFile ("HALVERIN"), {"--self-check"}, environment, 60000);
        for (const auto& name : saved.getAllKeys())
            ::setenv (name.toRawUTF8(), saved[name].toRawUTF8(), 1);
        output = output.replace (app.getFullPathName(), "<APP>").replace (home.home().getFullPathName(), "<HOME>");
        return {code, output};
    }

    /** Every file and folder under the home with its bytes and times (the folders' without). */
    juce::StringArray snapshot (bool withoutFolderTimes = false) const
    {
        juce::StringArray entries;
        for (auto& f : home.home().findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                   juce::File::FollowSymlinks::no))
        {
            juce::MemoryBlock bytes;
            if (f.existsAsFile())
                f.loadFileAsData (bytes);
            const bool timed = !withoutFolderTimes || !f.isDirectory();
            entries.add (f.getFullPathName() + " " +
                         (timed ? juce::String (f.getLastModificationTime().toMilliseconds()) : juce::String()) + " " +
                         bytes.toBase64Encoding());
        }
        entries.sort (false);
        return entries;
    }
};

/** The same program on a home that holds three presets, a Return stand-in, an FL Studio
    project and the simulated interface in its registry. */
struct SelfCheckRunTest : SelfCheckProgram
{
    void SetUp() override
    {
        SelfCheckProgram::SetUp();

        const auto host = test::ChildProgram::builtProgram ("tolven-test-host");
        ASSERT_EQ (test::runToEnd (host, {"--register", SIMULATED_INTERFACE_MODULE}, {}).first, 0);

        const auto data = home.dataFolder();
        {
            PresetLibrary library (data, false, false);
            PresetPlugin au, clap;
            au.kind = kindAudioUnit;
            au.name = "AUDelay";
            clap.kind = kindClap;
            clap.name = "Comp";
            library.add ("Vox", {au, clap, clap}, {"vox", "lead vocal"});
            library.setDefault (library.add ("Bass", {clap}, {}));
            library.add ("Keys", {}, {"keys"});
        }
        {
            auto table = loadStandInFile (data, StandInTable::returnStandInsFileName);
            StandIn standIn;
            standIn.label = "A-Reverb / Reverb";
            standIn.plugin = "HALVERIN's Reverb";
            standIn.pluginClass = "own:reverb";
            putStandIn (table, home.home().getChildFile ("Set.als"), "return:0", standIn);
            OwnStoreWriter::shared().waitForWrites();
        }
        const auto flFolder = projectFolders ("fl-studio")[0];
        ASSERT_TRUE (flFolder.createDirectory());
        const auto project = flFolder.getChildFile ("fl-test.flp");
        ASSERT_TRUE (test::realDawFile ("fl/projects/fl-test.flp").copyFileTo (project));
        ASSERT_TRUE (project.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (3)));
    }

    static juce::String expected() { return testData().getChildFile ("app/self-check.txt").loadFileAsString(); }

    static juce::String pythonVersion (const juce::String& script)
    {
        const auto file = testData().getChildFile ("../../resources").getChildFile (script);
        juce::ChildProcess python;
        const juce::StringArray command{
            "/usr/bin/python3", "-c",
            "import ast,sys\n"
            "for node in ast.parse(open(sys.argv[1], encoding='utf-8').read()).body:\n"
            "    if isinstance(node, ast.Assign) and any(getattr(t, 'id', '') == 'VERSION' for t in node.targets):\n"
            "        print(ast.literal_eval(node.value), end='')\n",
            file.getFullPathName()};
        if (!python.start (command))
            return {};
        const auto text = python.readAllProcessOutput();
        python.waitForProcessToFinish (10000);
        return text;
    }
};
} // namespace

TEST_F (SelfCheckRunTest, ReportsEverySectionAndChangesNothing)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    const auto before = snapshot();
    const auto [code, output] = run();
    EXPECT_EQ (output, expected());
    EXPECT_EQ (code, 0);
    EXPECT_TRUE (output.endsWith ("\nself-check passed\n"));

    // The scripts in the app are those Python reads in the sources.
    const auto live = pythonVersion ("DAW Scripts/HALVERIN/__init__.py");
    const auto fl = pythonVersion ("FL Scripts/HALVERIN/device_HALVERIN.py");
    ASSERT_TRUE (live.isNotEmpty() && fl.isNotEmpty());
    EXPECT_TRUE (
        output.contains ("script in the app: <APP>/Resources/Remote Scripts/HALVERIN (found, " + live + ")\n"));
    EXPECT_TRUE (
        output.contains ("FL Studio script in the app: <APP>/Resources/FL Scripts/HALVERIN (found, " + fl + ")"));

    EXPECT_EQ (snapshot(), before);
    // The window-settings file and its private folder are gone (the desktop's own services may
    // keep theirs in the runtime folder).
    EXPECT_TRUE (runtime.findChildFiles (juce::File::findFilesAndDirectories, false, "halverin*").isEmpty());
    EXPECT_TRUE (temporary.findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty());
}

TEST_F (SelfCheckRunTest, WithoutTheProbeEverySectionStillPrintsAndTheRunFails)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    ASSERT_TRUE (app.getChildFile ("Quorlin Plug-in Probe").deleteFile());
    const auto [code, output] = run();
    const auto wanted = expected()
                            .replace ("plug-in probe: <APP>/Quorlin Plug-in Probe (found)",
                                      "plug-in probe: <APP>/Quorlin Plug-in Probe (MISSING)")
                            .replace ("\nself-check passed\n", "\nself-check FAILED\n");
    EXPECT_EQ (output, wanted);
    EXPECT_EQ (code, 1);
}

// Without a display the run fails, and its window lines say why, whether the variable is missing
// or names a display nobody serves (the suite's own servers take numbers below 30200, and none
// takes ":0").
TEST_F (SelfCheckRunTest, WithoutADisplayTheWindowKindsFailAndSayWhy)
{
    const struct
    {
        const char* display;
        juce::String why;
    } cases[] = {
        {nullptr, "there is no X display here (DISPLAY is not set), so HALVERIN can't show its window; start it "
                  "from a desktop session"},
        {":31077", "the X display \":31077\" can't be reached, so HALVERIN can't show its window there"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.display != nullptr ? c.display : "unset");
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        if (c.display != nullptr)
            ::setenv ("DISPLAY", c.display, 1);
        const auto [code, output] = run (c.display != nullptr ? juce::StringArray() : juce::StringArray ("DISPLAY"));
        if (display.isNotEmpty())
            ::setenv ("DISPLAY", display.toRawUTF8(), 1);
        else
            ::unsetenv ("DISPLAY");

        EXPECT_TRUE (output.contains ("\n  window kind, plain:       NOT MADE: " + c.why +
                                      " (wrong)\n  window kind, Keep on top: NOT MADE: " + c.why + " (wrong)\nmonitor:"))
            << output;
        EXPECT_FALSE (output.contains ("resized to"));
        EXPECT_TRUE (output.contains ("\nmonitor:       off; no audio device opened\n"));
        EXPECT_TRUE (output.endsWith ("\nscript in Live: never reached (no link started towards 47255 or 47155)\n"
                                      "self-check FAILED\n"))
            << output;
        EXPECT_EQ (code, 1);
    }
}

TEST_F (SelfCheckRunTest, TheControlSurfaceLinkItWouldUse)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText ("{ \"dawLink\": \"cubase\", \"controllerUnits\": 3 }"));
    const auto before = snapshot();
    const auto [code, output] = run();
    for (auto* line :
         {"\nlink to the DAW: cubase (HALVERIN as a Mackie Control in Cubase / Nuendo; not started in this check)\n",
          "\ncontroller link: 3 units, so 24 tracks are seen; it would make the MIDI ports HALVERIN, HALVERIN 2, "
          "HALVERIN 3 (an input and an output each); none made in this check\n",
          "\n  track names on the lower row of the display; steps shown for Cubase / Nuendo: 4\n",
          "\n  Cubase (in use): no project chosen yet; presets play\n"})
        EXPECT_TRUE (output.contains (line)) << line << "\n" << output;
    EXPECT_FALSE (output.contains ("ALLOWED"));
    EXPECT_TRUE (output.endsWith ("\nself-check passed\n")) << output;
    EXPECT_EQ (code, 0);
    EXPECT_EQ (snapshot(), before);
}

TEST_F (SelfCheckProgram, OnAFreshMachineWithNoDawAndNoInterfaceItPassesWithOrWithoutARuntimeFolder)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    const auto before = snapshot (true);
    const auto cache = home.home().getChildFile ("cache"), homeCache = home.home().getChildFile (".cache");
    for (const auto& leftOut : {juce::StringArray(), juce::StringArray ("XDG_RUNTIME_DIR"),
                                juce::StringArray ("XDG_RUNTIME_DIR", "XDG_CACHE_HOME")})
    {
        SCOPED_TRACE (leftOut.joinIntoString (", "));
        const auto [code, output] = run (leftOut);
        for (auto* line :
             {"\ninput devices it would offer: 0\n", "\npair it would use: none: it would ask once, in Settings\n",
              "\n  a tolven-window.json saying \"newWindow\": false: the new window all the same\n",
              "\n  Settings row \"Headphones\": More me 0 dB \xc2\xb7 Reverb off\n"})
            EXPECT_TRUE (output.contains (juce::String (juce::CharPointer_UTF8 (line)))) << line << "\n" << output;
        for (auto* mark : {"wrong", "WRONG", "MISSING", "NOT CHECKED"})
            EXPECT_FALSE (output.contains (mark)) << mark << "\n" << output;
        EXPECT_TRUE (output.endsWith ("\nself-check passed\n")) << output;
        EXPECT_EQ (code, 0);

        // Nothing of the program's is left behind: not in the home, nor in the runtime or the
        // temporary folder. Without a runtime folder the desktop's settings service (dconf)
        // keeps its own file in the cache folder, making that folder if need be: taken away
        // here, the home is as it was.
        for (const auto& folder : {homeCache, cache})
        {
            EXPECT_TRUE (folder.findChildFiles (juce::File::findFilesAndDirectories, true, "halverin*").isEmpty());
            folder.getChildFile ("dconf").deleteRecursively();
        }
        if (homeCache.isDirectory() && homeCache.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            homeCache.deleteFile();
        // A folder made and taken away in the cache folder moves its time: only the names and
        // the files' bytes and times are compared.
        EXPECT_EQ (snapshot (true).joinIntoString ("\n"), before.joinIntoString ("\n"));
        EXPECT_TRUE (runtime.findChildFiles (juce::File::findFilesAndDirectories, false, "halverin*").isEmpty());
        EXPECT_TRUE (temporary.findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty());
    }
}

// The running program opened an installer and marked that it reopens after the update; a
// self-check run meanwhile starts no updater of its own: the mark and the updater's files stay.
TEST_F (SelfCheckProgram, LeavesTheUpdatersFilesAlone)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    const auto data = home.dataFolder();
    ASSERT_TRUE (data.createDirectory());
    const auto marker = data.getChildFile ("reopen-after-update");
    ASSERT_TRUE (marker.create());
    const auto before = snapshot();

    const auto [code, output] = run();
    EXPECT_TRUE (output.endsWith ("\nself-check passed\n")) << output;
    EXPECT_EQ (code, 0);
    EXPECT_TRUE (marker.existsAsFile()) << "the self-check took the running program's mark away";
    EXPECT_FALSE (data.getChildFile ("Updates").exists());
    EXPECT_EQ (snapshot(), before);
}
