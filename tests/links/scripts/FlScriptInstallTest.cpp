#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/FlScriptInstall.h"
#include "links/scripts/FlScriptMessages.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/NameGoneWatch.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::platform;

namespace
{
juce::String flScript (const juce::String& tag, const juce::String& body = "# script\n")
{
    return "VERSION = \"" + tag + "\"\n" + body;
}

/** A temporary Hardware folder and a program script folder, removed with everything in them. */
struct FlTree
{
    FlTree()
    {
        root.createDirectory();
        put ("program/device_HALVERIN.py", flScript (flScriptTag, "# the program's\n"));
    }
    ~FlTree() { root.deleteRecursively(); }

    juce::File put (const juce::String& path, const juce::String& text) const
    {
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    juce::String installedText() const { return installed().loadFileAsString(); }
    juce::File installed() const { return hardware.getChildFile ("HALVERIN/device_HALVERIN.py"); }

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("halverin-fl-" + juce::String::toHexString (juce::Random().nextInt64()));
    juce::File source = root.getChildFile ("program");
    juce::File hardware = root.getChildFile ("Hardware");
};
} // namespace

TEST (FlScriptInstallTest, WhatIsThereDecides)
{
    const juce::String programs = flScript (flScriptTag, "# the program's\n");

    struct Case
    {
        const char* what;
        std::function<void (FlTree&)> before;
        bool result;
        bool copied; // the installed file holds the program's script afterwards
    };

    const Case cases[] = {
        {"no folder yet", [] (FlTree&) {}, true, true},
        {"a file of the folder's name", [] (FlTree& t) { t.put ("Hardware/HALVERIN", "x"); }, false, false},
        {"another file in the folder",
         [] (FlTree& t)
         {
             t.put ("Hardware/HALVERIN/device_HALVERIN.py", flScript ("tolven-fl-0.3.1"));
             t.put ("Hardware/HALVERIN/notes.txt", "mine");
         },
         false, false},
        {"a hidden file in the folder", [] (FlTree& t) { t.put ("Hardware/HALVERIN/.mine", "x"); }, false, false},
        {"a newer script stays",
         [] (FlTree& t) { t.put ("Hardware/HALVERIN/device_HALVERIN.py", flScript ("tolven-fl-0.4.0")); }, true,
         false},
        {"the same tag is copied again",
         [] (FlTree& t) { t.put ("Hardware/HALVERIN/device_HALVERIN.py", flScript (flScriptTag, "# stale\n")); },
         true, true},
        {"an older one is replaced, with its cache and a left part file",
         [] (FlTree& t)
         {
             t.put ("Hardware/HALVERIN/device_HALVERIN.py", flScript ("tolven-fl-0.2.9"));
             t.put ("Hardware/HALVERIN/__pycache__/device_HALVERIN.cpython-312.pyc", "x");
             t.put ("Hardware/HALVERIN/device_HALVERIN.py.part", "half");
         },
         true, true},
        {"an empty script file is overwritten", [] (FlTree& t) { t.put ("Hardware/HALVERIN/device_HALVERIN.py", ""); },
         true, true},
        {"an empty folder of the script's name gives way",
         [] (FlTree& t) { t.hardware.getChildFile ("HALVERIN/device_HALVERIN.py").createDirectory(); }, true, true},
        {"a folder of the script's name with something in it stays",
         [] (FlTree& t) { t.put ("Hardware/HALVERIN/device_HALVERIN.py/mine.txt", "x"); }, false, false},
        {"a script of that name without the family's tag stays",
         [] (FlTree& t) { t.put ("Hardware/HALVERIN/device_HALVERIN.py", "# somebody's own\n"); }, false, false},
        {"another family's tag stays",
         [] (FlTree& t) { t.put ("Hardware/HALVERIN/device_HALVERIN.py", flScript ("other-fl-9.0")); }, false, false},
        {"no program copy", [] (FlTree& t) { t.source.getChildFile ("device_HALVERIN.py").deleteFile(); }, false,
         false},
    };

    for (const auto& c : cases)
    {
        FlTree tree;
        c.before (tree);
        const auto before = tree.installed().existsAsFile() ? tree.installedText() : juce::String();

        EXPECT_EQ (installFlScript (tree.source, tree.hardware), c.result) << c.what;
        EXPECT_EQ (tree.installed().existsAsFile() ? tree.installedText() : juce::String(),
                   c.copied ? programs : before)
            << c.what;
        EXPECT_FALSE (tree.hardware.getChildFile ("HALVERIN/device_HALVERIN.py.part").exists() && c.result) << c.what;
    }

    FlTree tree;
    EXPECT_FALSE (installFlScript (tree.source, juce::File()));
}

TEST (FlScriptInstallTest, TheInstalledScriptIsNeverMissing)
{
    // FL Studio may load the script at any moment: the new one takes the old one's name in one step.
    FlTree tree;
    tree.put ("Hardware/HALVERIN/device_HALVERIN.py", flScript ("tolven-fl-0.2.9"));
    quorlin::tests::NameGoneWatch watch (tree.installed().getParentDirectory());
    ASSERT_TRUE (watch.watching());

    ASSERT_TRUE (installFlScript (tree.source, tree.hardware));
    EXPECT_EQ (tree.installedText(), flScript (flScriptTag, "# the program's\n"));
    EXPECT_FALSE (watch.wentAway ("device_HALVERIN.py")) << "the old script was taken away before the new one stood";
}

TEST (FlScriptInstallTest, EveryProgramFileIsCopiedAndEarlierCleanFoldersGo)
{
    FlTree tree;
    tree.put ("program/device_HALVERIN.py", flScript (flScriptTag));
    tree.put ("program/helpers.py", "# more\n");
    tree.put ("program/sub/ignored.py", "# folders are not copied\n");
    tree.put ("Hardware/FENWIX/device_FENWIX.py", flScript ("tolven-fl-0.1.0"));
    tree.put ("Hardware/FENWIX/__pycache__/device_FENWIX.pyc", "x");
    tree.put ("Hardware/TOLVEN/device_TOLVEN.py", flScript ("tolven-fl-0.2.0"));
    tree.put ("Hardware/TOLVEN/mine.txt", "the user's");

    ASSERT_TRUE (installFlScript (tree.source, tree.hardware));
    EXPECT_TRUE (tree.hardware.getChildFile ("HALVERIN/helpers.py").existsAsFile());
    EXPECT_FALSE (tree.hardware.getChildFile ("HALVERIN/sub").exists());
    EXPECT_FALSE (tree.hardware.getChildFile ("FENWIX").exists()) << "only its own script and a cache: removed";
    EXPECT_TRUE (tree.hardware.getChildFile ("TOLVEN/mine.txt").existsAsFile()) << "one more file: it stays";

    // The next install finds a file the program didn't name as its own: somebody else's.
    EXPECT_FALSE (installFlScript (tree.source, tree.hardware));
}

TEST (FlScriptInstallTest, CleanEarlierFolders)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;
        bool clean;
    } cases[] = {
        {"own script and cache", {{"device_TOLVEN.py", "VERSION = \"tolven-fl-0.1\""}, {".DS_Store", ""}}, true},
        {"no script", {{"other.py", "VERSION = \"tolven-fl-0.1\""}}, false},
        {"another tag", {{"device_TOLVEN.py", "VERSION = \"someone-1.0\""}}, false},
        {"one more file", {{"device_TOLVEN.py", "VERSION = \"tolven-fl-0.1\""}, {"x.py", ""}}, false},
    };

    for (const auto& c : cases)
    {
        FlTree tree;
        for (const auto& [name, text] : c.files)
            tree.put (juce::String ("Hardware/TOLVEN/") + name, text);
        EXPECT_EQ (cleanFlScriptFolder (tree.hardware.getChildFile ("TOLVEN")), c.clean) << c.what;
    }
}

TEST (FlScriptInstallTest, RenewalAtStart)
{
    const struct
    {
        const char* installed; // nullptr: none
        const char* programs;
        bool tried, renewed, newerKept;
    } cases[] = {
        {nullptr, flScriptTag, false, false, false},
        {"tolven-fl-0.3.1", flScriptTag, true, true, false},
        {"tolven-fl-0.3.1", "tolven-fl-0.3.7", false, false, false},
        {"tolven-fl-0.4.0", flScriptTag, false, false, true},
        {flScriptTag, flScriptTag, false, false, false},
        {"someone-0.1", flScriptTag, false, false, false},
    };

    for (const auto& c : cases)
    {
        FlTree tree;
        tree.put ("program/device_HALVERIN.py", flScript (c.programs));
        if (c.installed != nullptr)
            tree.put ("Hardware/HALVERIN/device_HALVERIN.py", flScript (c.installed));

        const auto r = renewEarlierFlScript (tree.source, tree.hardware);
        EXPECT_EQ (r.before, c.installed != nullptr ? c.installed : "");
        EXPECT_EQ (r.tried, c.tried) << r.before;
        EXPECT_EQ (r.renewed, c.renewed) << r.before;
        EXPECT_EQ (r.newerKept, c.newerKept) << r.before;
        if (c.renewed)
        {
            EXPECT_EQ (flScriptFile (tree.hardware).version, flScriptTag);
        }
    }
}

TEST (FlScriptInstallTest, StatesAndWords)
{
    const struct
    {
        bool exists;
        const char* onDisk;
        const char* running;
        bool answering;
        int state;
    } cases[] = {
        {false, "", "", false, 0},
        {false, "", flScriptTag, true, 6},
        {true, "tolven-fl-0.3.1", "", false, 1},
        {true, "", "", false, 1},
        {true, "tolven-fl-0.4.0", "", false, 2},
        {true, flScriptTag, "", false, 3},
        {true, flScriptTag, "tolven-fl-0.3.5", true, 4},
    };

    for (const auto& c : cases)
        EXPECT_EQ (flScriptStatus ({{}, c.exists, c.onDisk}, c.running, c.answering), c.state) << c.onDisk;

    const auto restart = flScriptStatusWords (4, "tolven-fl-0.3.5");
    EXPECT_EQ (restart.title, "Restart FL Studio");
    EXPECT_EQ (restart.text,
               "FL Studio runs the earlier script. It follows the armed track and finds your project. Restart FL "
               "Studio once.");
    EXPECT_EQ (flScriptStatusText ("tolven-fl-0.2.9"), "It follows the armed track but can't find your project.");
    EXPECT_EQ (flScriptStatusText ("tolven-fl-1.0.0"), "It follows the armed track and finds your project.");
    EXPECT_EQ (flScriptStatusText ("tolven-fl-0.3"), "It follows the armed track but can't find your project.");
    EXPECT_EQ (flScriptStatusWords (0, {}).button, "Install the script");
    EXPECT_TRUE (flScriptStatusWords (5, {}).stepOpen);
    EXPECT_FALSE (flScriptStatusWords (6, {}).stepOpen);
    EXPECT_TRUE (flScriptStatusWords (7, {}).title.isEmpty());

    EXPECT_EQ (flScriptCopyFailedText ("Install again", true),
               "The new script couldn't be copied, so the earlier one stays. Check that you can save files in FL "
               "Studio's Hardware folder, then press Install again.");
    EXPECT_EQ (flScriptCopyFailedText ("Install the script", false),
               "The script wasn't copied, so FL Studio can't run it yet. Check that you can save files in FL "
               "Studio's Hardware folder, then press Install the script again.");
}

TEST (FlScriptInstallTest, ShippedScriptGoesIntoTheHardwareFolderOfHome)
{
    const auto shipped = quorlin::tolven::test::ChildProgram::builtProgram ("HALVERIN")
                             .getSiblingFile ("Resources")
                             .getChildFile ("FL Scripts/HALVERIN");
    if (!shipped.getChildFile ("device_HALVERIN.py").existsAsFile())
        GTEST_SKIP() << "the program is not built here";

    quorlin::tolven::test::TemporaryHome home;
    const auto hardware = flHardwareFolder();
    ASSERT_TRUE (hardware.isAChildOf (home.home())) << hardware.getFullPathName();

    // The shipped folder holds the device script alone, or the next install would refuse it.
    int files = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (shipped, false, "*", juce::File::findFilesAndDirectories))
        files += entry.getFile().getFileName() == "device_HALVERIN.py" ? 1 : 100;
    EXPECT_EQ (files, 1);

    ASSERT_TRUE (installFlScript (shipped, hardware));
    EXPECT_EQ (flScriptFile (hardware).version, flScriptTag) << "the shipped script carries the expected tag";
    EXPECT_EQ (flScriptStatus (flScriptFile (hardware), {}, false), 3);
    ASSERT_TRUE (installFlScript (shipped, hardware)) << "installed again over itself";

    // The move from the earlier names puts it in place where an earlier product's script lies.
    hardware.getChildFile ("HALVERIN").deleteRecursively();
    hardware.getChildFile ("FENWIX/device_FENWIX.py").create();
    hardware.getChildFile ("FENWIX/device_FENWIX.py").replaceWithText ("VERSION = \"tolven-fl-0.2.0\"\n");
    EXPECT_TRUE (earlierFlScriptPresent (hardware));

    DawScriptPlaces places;
    places.flHardware = hardware;
    places.flScript = shipped;
    const auto move = refreshDawScripts (places);
    EXPECT_EQ (move.found, juce::StringArray ("fl-studio"));
    EXPECT_EQ (move.moved, juce::StringArray ("fl-studio"));
    EXPECT_TRUE (move.leftBehind.isEmpty());
    EXPECT_FALSE (earlierFlScriptPresent (hardware));
    EXPECT_TRUE (flScriptFile (hardware).exists);
}

// The version the program's hello expects is the tag of the copy it installs: were they to part,
// every FL Studio running the program's own script would be told it runs another.
TEST (FlScriptTags, TheHellosVersionIsTheInstalledCopysTag)
{
    EXPECT_STREQ (quorlin::tolven::flScriptVersion, flScriptTag);
}
