/*
 * Tests the installers that put scripts into REAPER, Bitwig and Live, the reading of version tags
 * they decide by, the start line in REAPER's "__startup.lua", and the search for Live's user
 * library in "Library.cfg". Each install test builds its program and DAW folders under a Tree,
 * runs the installer and then looks at the files left behind. Two rules run through them: a newer
 * script or a stranger's file is kept, and a failed or running install never leaves the DAW
 * without its script. The Library.cfg search runs under a temporary home, which must be in place
 * before paths are asked for.
 */
#include "links/scripts/DawScriptInstall.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/NameGoneWatch.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quorlin::platform;

namespace
{
// The comment line and start line expected in "__startup.lua". They are written out here in full,
// so a change in the installer's wording makes the tests fail.
const juce::String halverinComment = "-- HALVERIN by Quorlin: starts HALVERIN's script each time REAPER starts.";
// REAPER works out the path when it runs the line, so the file names no absolute folder and the
// same text fits each machine.
const juce::String halverinStart = R"(dofile(reaper.GetResourcePath() .. "/Scripts/Quorlin/HALVERIN.lua"))";

/** A temporary folder, removed with everything in it. */
struct Tree
{
    Tree() { root.createDirectory(); }
    ~Tree() { root.deleteRecursively(); }

    // Makes the parent folders as needed. The line ending is given because JUCE's default would
    // write "\r\n", and several tests compare file contents exactly.
    juce::File put (const juce::String& path, const juce::String& text) const
    {
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
        return file;
    }

    // A random 64-bit number in the name keeps tests that run at the same time out of each other's
    // folders.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("halverin-scripts-" + juce::String::toHexString (juce::Random().nextInt64()));
};

// The start of a Live script's "__init__.py". Tests for earlier scripts pass the earlier folder's
// name, so the name in the script matches the folder it lies in.
juce::String liveInit (const juce::String& tag, const juce::String& name = "HALVERIN")
{
    return "VERSION = \"" + tag + "\"\nSCRIPT_NAME = \"" + name + "\"\n";
}

// The library is the folder "name" inside "path": a path of /x and a name of Lib stand for /x/Lib.
// Both go into the XML as they are, without escaping.
juce::String cfgNaming (const juce::String& path, const juce::String& name)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><Ableton><ContentLibrary><UserLibrary><LibraryProject>)"
           R"(<ProjectPath Value=")" +
           path + R"("/><ProjectName Value=")" + name +
           R"("/></LibraryProject></UserLibrary></ContentLibrary></Ableton>)";
}
} // namespace

// scriptVersionInText accepts "local", "const" or "var" before VERSION, while versionLineValue
// wants the line to start with VERSION itself. That is why the text with both "a" and "b" gives a
// different answer for each.
TEST (ScriptTagsTest, TagsOutOfScriptLines)
{
    struct Case
    {
        const char* text;
        const char* lua;    // scriptVersionInText
        const char* python; // versionLineValue
    };

    const Case cases[] = {
        {"local VERSION = \"tolven-reaper-1.9.1\"\n", "tolven-reaper-1.9.1", ""},
        {"  const   VERSION   =   \"tolven-bitwig-1.14.0\" ;", "tolven-bitwig-1.14.0", ""},
        {"var VERSION=\"a\"\r\nVERSION = \"b\"", "a", "b"},
        {"local const VERSION = \"x-1\"", "x-1", ""},
        {"VERSIONS = \"no\"\nVERSION \"no\"\nVERSION = \"tolven-0.15.2\"", "tolven-0.15.2", "tolven-0.15.2"},
        {"VERSION = \"open to the end", "open to the end", "open to the end"},
        {"VERSION = none\nVERSION = \"later\"", "", ""},
        {"nothing here", "", ""},
    };

    // The first line that assigns VERSION settles it: after "VERSION = none" the later quoted
    // value isn't looked at. "VERSIONS" and a VERSION without an equals sign don't count as such a
    // line, and a missing end quote takes the rest of the text.
    for (auto& c : cases)
    {
        EXPECT_EQ (scriptVersionInText (c.text), c.lua) << c.text;
        EXPECT_EQ (versionLineValue (c.text), c.python) << c.text;
    }
}

// Versions compare part by part as numbers, so 1.10 is above 1.9. A missing or empty part counts
// as 0, which makes 1.2 equal to 1.2.0 and 1..2 equal to 1.0.2. A tag without a version ranks
// below one that has it, and two such tags are equal. The long row of nines doesn't fit in 64 bits
// and must still come out larger.
TEST (ScriptTagsTest, VersionsCompare)
{
    struct Case
    {
        const char* a;
        const char* b;
        int result;
    };

    const Case cases[] = {
        {"tolven-1.10", "tolven-1.9", 1},
        {"tolven-1.2", "tolven-1.2.0", 0},
        {"tolven-beta", "tolven-0.15.2", -1},
        {"tolven-beta", "other", 0},
        {"tolven-0.15.2", "tolven-0.15.10", -1},
        {"tolven-1..2", "tolven-1.0.2", 0},
        {"tolven-99999999999999999999999", "tolven-1", 1},
    };

    for (auto& c : cases)
        EXPECT_EQ (compareScriptVersions (c.a, c.b), c.result) << c.a << " vs " << c.b;

    // The version is what follows the last dash, and a letter in it makes the whole version empty.
    // A text without a dash is taken as the version itself.
    EXPECT_EQ (versionOfScriptTag ("tolven-reaper-1.9.1"), "1.9.1");
    EXPECT_EQ (versionOfScriptTag ("tolven-1.9a"), "");
    EXPECT_EQ (versionOfScriptTag ("1.2"), "1.2");
    // The installed tag comes first, then ours, then the prefix that the installed one must carry.
    // A higher number under another prefix isn't a newer version of our script, and without a tag
    // of ours there is nothing to be newer than.
    EXPECT_TRUE (installedIsNewer ("tolven-reaper-2.0", "tolven-reaper-1.9.1", "tolven-reaper-"));
    EXPECT_FALSE (installedIsNewer ("other-2.0", "tolven-reaper-1.9.1", "tolven-reaper-"));
    EXPECT_FALSE (installedIsNewer ("tolven-reaper-2.0", "", "tolven-reaper-"));
}

// The two lines go where the first earlier or current start line stood, so the user's lines keep
// their order around them. Further copies are dropped, "\r\n" becomes "\n", and empty lines at the
// end are cut.
TEST (StartupLuaTest, HalverinsLinesTakeTheEarlierOnesPlace)
{
    const juce::String earlier = "-- TOLVEN by Quorlin: starts TOLVEN's script each time REAPER starts.\n"
                                 "dofile(reaper.GetResourcePath() .. \"/Scripts/Quorlin/quorlin_tolven.lua\")\n";

    struct Case
    {
        juce::String text;
        juce::String expected;
    };

    // In the third case the start line stands twice and without its comment: one pair remains,
    // after "x". The line of three spaces is kept, since it isn't empty. In the fourth the comment
    // stands alone and gets its start line.
    const Case cases[] = {
        {"", halverinComment + "\n" + halverinStart + "\n"},
        {"print('a')\n" + earlier + "  print('b')  \n\n\n",
         "print('a')\n" + halverinComment + "\n" + halverinStart + "\n  print('b')  \n"},
        {"x\r\n" + halverinStart + "\r\n" + halverinStart + "\n   \n",
         "x\n" + halverinComment + "\n" + halverinStart + "\n   \n"},
        {"a\n" + halverinComment + "\n", "a\n" + halverinComment + "\n" + halverinStart + "\n"},
    };

    for (auto& c : cases)
        EXPECT_EQ (withStartupLine (c.text), c.expected) << c.text;
}

TEST (StartupLuaTest, ReaperInstallWritesTheStartupFileOnlyWhenNeeded)
{
    Tree tree;
    const auto source = tree.put ("program/HALVERIN.lua", "local VERSION = \"tolven-reaper-1.9.1\"\n");
    const auto reaper = tree.root.getChildFile ("REAPER");
    // Has the start line but not the comment above it. That is enough to count as right, so the
    // installer must leave the file as it is.
    const auto startup = tree.put ("REAPER/Scripts/__startup.lua", "mine()\n" + halverinStart + "\n");
    tree.put ("REAPER/Scripts/Quorlin/tolven-link/halverin-removed.txt", "");
    tree.put ("REAPER/Scripts/Quorlin/quorlin_tolven.lua", "VERSION = \"tolven-reaper-1.0\"");
    tree.put ("REAPER/Scripts/Quorlin/quorlin_fenwix.lua", "VERSION = \"someone-1.0\"");
    // Sets a time far in the past, so that a rewrite would show. The time is read back from the
    // file, since the file system may store it less exactly than it was given.
    startup.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0));
    const auto before = startup.getLastModificationTime();

    juce::String failed;
    // Kind 0 is REAPER and 1 is Bitwig. Besides copying the script, this deletes
    // "halverin-removed.txt" and the script under an earlier name, but that one only if its tag is
    // of our family: "someone-1.0" stays.
    ASSERT_TRUE (installReaperOrBitwigScript (0, source, reaper, failed)) << failed;
    EXPECT_EQ (startup.getLastModificationTime(), before) << "a right start-up file is not rewritten";
    EXPECT_EQ (scriptTargetFile (0, reaper).loadFileAsString(), source.loadFileAsString());
    EXPECT_FALSE (reaper.getChildFile ("Scripts/Quorlin/tolven-link/halverin-removed.txt").exists());
    EXPECT_FALSE (reaper.getChildFile ("Scripts/Quorlin/quorlin_tolven.lua").exists());
    EXPECT_TRUE (reaper.getChildFile ("Scripts/Quorlin/quorlin_fenwix.lua").exists()) << "not of our family";

    // A newer installed script stays; the start line is still put in.
    tree.put ("REAPER/Scripts/Quorlin/HALVERIN.lua", "VERSION = \"tolven-reaper-2.0\"");
    startup.deleteFile();
    // Returns true although no script was copied: a newer one in place counts as success. The
    // deleted start-up file is made again with just the two lines.
    ASSERT_TRUE (installReaperOrBitwigScript (0, source, reaper, failed));
    EXPECT_EQ (scriptVersionInText (scriptTargetFile (0, reaper).loadFileAsString()), "tolven-reaper-2.0");
    EXPECT_EQ (startup.loadFileAsString(), halverinComment + "\n" + halverinStart + "\n");

    // On failure the last argument receives the path that caused it, here the source that isn't
    // there.
    EXPECT_FALSE (installReaperOrBitwigScript (0, tree.root.getChildFile ("missing.lua"), reaper, failed));
    EXPECT_EQ (failed, tree.root.getChildFile ("missing.lua").getFullPathName());
}

TEST (StartupLuaTest, LuaReachesTheScriptThroughTheStartupFile)
{
    if (!juce::File ("/usr/bin/lua5.4").existsAsFile())
        GTEST_SKIP() << "needs lua5.4 (scripts/setup.sh installs it)";

    Tree tree;
    const auto reaper = tree.root.getChildFile ("REAPER");
    tree.put ("REAPER/Scripts/__startup.lua", "print('user line')\n");
    const auto source =
        tree.put ("program/HALVERIN.lua", "local VERSION = \"tolven-reaper-1.9.1\"\nprint('HALVERIN ran')\n");
    juce::String failed;
    ASSERT_TRUE (installReaperOrBitwigScript (0, source, reaper, failed)) << failed;

    // Lua runs the -e text and then the start-up file in one state, so the small "reaper" table
    // set up first stands in for REAPER's own. GetResourcePath leads to the temporary folder.
    const auto [code, output] = quorlin::tolven::test::runToEnd (
        juce::File ("/usr/bin/lua5.4"),
        {"-e", "reaper = {GetResourcePath = function() return '" + reaper.getFullPathName() + "' end}",
         reaper.getChildFile ("Scripts/__startup.lua").getFullPathName()},
        {});
    EXPECT_EQ (code, 0) << output;
    // The order shows that the start line was added after the user's line and that both ran.
    EXPECT_EQ (output, "user line\nHALVERIN ran\n");
}

TEST (ScriptInstallTest, TheInstalledScriptIsNeverMissing)
{
    // The DAW may load the script at any moment: the new one takes the old one's name in one step.
    const struct
    {
        int kind;
        const char* source;
        const char* installed;
    } cases[] = {
        {0, "local VERSION = \"tolven-reaper-1.9.1\"\n", "local VERSION = \"tolven-reaper-1.0\"\n"},
        {1, "const VERSION = \"tolven-bitwig-1.14.0\"\n", "const VERSION = \"tolven-bitwig-1.2.0\"\n"},
    };

    // The installed versions are lower than the new ones, so a replacement must take place: 1.0 is
    // below 1.9.1, and 1.2.0 is below 1.14.0 because 2 is below 14.
    for (const auto& c : cases)
    {
        Tree tree;
        const auto source = tree.put ("program/script", c.source);
        const auto daw = tree.root.getChildFile ("daw");
        const auto target = scriptTargetFile (c.kind, daw);
        // Writes the old script where the installer will look for it. It also makes the folder,
        // which has to exist before it can be watched.
        tree.put (target.getRelativePathFrom (tree.root), c.installed);
        // The watch must start before the install. Looking at the folder afterwards would show the
        // new script either way and miss a moment without one.
        quorlin::tests::NameGoneWatch watch (target.getParentDirectory());
        ASSERT_TRUE (watch.watching());

        juce::String failed;
        ASSERT_TRUE (installReaperOrBitwigScript (c.kind, source, daw, failed)) << failed;
        EXPECT_EQ (target.loadFileAsString(), c.source) << c.kind;
        EXPECT_FALSE (watch.wentAway (target.getFileName()))
            << c.kind << ": the old script was taken away before the new one stood";
    }
}

TEST (ScriptInstallTest, LiveFolderGoesIntoTheUserLibrary)
{
    Tree tree;
    const auto source = tree.root.getChildFile ("program/HALVERIN");
    // The source's version and its two file names are what the cases below are measured against: a
    // higher version is kept, and a file of another name in HALVERIN counts as the user's.
    tree.put ("program/HALVERIN/__init__.py", liveInit ("tolven-0.15.2"));
    tree.put ("program/HALVERIN/watch.py", "# protocol\n");
    const auto library = tree.root.getChildFile ("User Library");
    const auto target = library.getChildFile ("Remote Scripts/HALVERIN");

    // Each case sets up the library with "before", runs the installer once and compares the four
    // flags it reports with the version then on disk.
    struct Case
    {
        const char* what;
        std::function<void()> before;
        bool onlyForEarlier;
        bool hadEarlier, installed, earlierRemoved, newerKept;
        const char* versionAfter; // empty: no script there
    };

    // The cases share one library, so each one starts by emptying it. What the last case leaves
    // behind is checked after the loop, so that case has to stay last.
    const auto clear = [&] { library.deleteRecursively(); };
    const Case cases[] = {
        {"nothing there", clear, false, false, true, false, false, "tolven-0.15.2"},
        {"only for earlier, none", clear, true, false, false, false, false, ""},
        {"an earlier folder of ours",
         [&]
         {
             // The folder holds a script of an earlier name and Python's own cache, nothing of the
             // user's, so it may be removed once the new script is in. With onlyForEarlier set,
             // finding it is what allows the install.
             clear();
             tree.put ("User Library/Remote Scripts/quorlin_tolven/__init__.py",
                       liveInit ("tolven-0.9", "quorlin_tolven"));
             tree.put ("User Library/Remote Scripts/quorlin_tolven/__pycache__/x.pyc", "");
         },
         true, true, true, true, false, "tolven-0.15.2"},
        {"an earlier folder with a stranger in it",
         [&]
         {
             // "notes.txt" belongs to the user, so the earlier folder stays whole. The new script
             // is still installed beside it.
             clear();
             tree.put ("User Library/Remote Scripts/quorlin_fenwix/__init__.py",
                       liveInit ("tolven-0.9", "quorlin_fenwix"));
             tree.put ("User Library/Remote Scripts/quorlin_fenwix/notes.txt", "mine");
         },
         false, true, true, false, false, "tolven-0.15.2"},
        {"a newer script is kept",
         [&]
         {
             // 0.16 is above the 0.15.2 to be installed. The result still says installed, since a
             // usable script is there, and newerKept tells that it wasn't ours that was put in.
             clear();
             tree.put ("User Library/Remote Scripts/HALVERIN/__init__.py", liveInit ("tolven-0.16"));
         },
         false, false, true, false, true, "tolven-0.16"},
        {"an older script of ours is replaced",
         [&]
         {
             // Both files have names that the source has too, so the folder counts as ours and is
             // replaced.
             clear();
             tree.put ("User Library/Remote Scripts/HALVERIN/__init__.py", liveInit ("tolven-0.15.1"));
             tree.put ("User Library/Remote Scripts/HALVERIN/watch.py", "old");
         },
         false, false, true, false, false, "tolven-0.15.2"},
        {"somebody else's HALVERIN folder stays",
         [&]
         {
             // The version alone would allow the replacement, but "my_work.py" isn't a file of the
             // script. The install is refused and the folder is left as it was.
             clear();
             tree.put ("User Library/Remote Scripts/HALVERIN/__init__.py", liveInit ("tolven-0.15.1"));
             tree.put ("User Library/Remote Scripts/HALVERIN/my_work.py", "precious");
         },
         false, false, false, false, false, "tolven-0.15.1"},
    };

    for (auto& c : cases)
    {
        c.before();
        const auto r = installLiveScript (source, library, c.onlyForEarlier);
        EXPECT_EQ (r.hadEarlier, c.hadEarlier) << c.what;
        EXPECT_EQ (r.installed, c.installed) << c.what;
        EXPECT_EQ (r.earlierRemoved, c.earlierRemoved) << c.what;
        EXPECT_EQ (r.newerKept, c.newerKept) << c.what;
        EXPECT_EQ (liveScriptOnDisk (library).version, c.versionAfter) << c.what;
    }

    // Still the folder from the last case: the refused install kept the user's file with its
    // content.
    EXPECT_EQ (target.getChildFile ("my_work.py").loadFileAsString(), "precious");

    // Copied whole, nothing left beside it.
    clear();
    ASSERT_TRUE (installLiveScript (source, library, false).installed);
    EXPECT_EQ (target.getChildFile ("watch.py").loadFileAsString(), "# protocol\n");
    // One entry means HALVERIN alone: whatever the installer used on the way has been cleared up.
    EXPECT_EQ (library.getChildFile ("Remote Scripts").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (ScriptInstallTest, AFailedCopyLeavesTheOldScript)
{
    Tree tree;
    const auto library = tree.root.getChildFile ("User Library");
    tree.put ("User Library/Remote Scripts/HALVERIN/__init__.py", liveInit ("tolven-0.15.1"));
    const auto source = tree.root.getChildFile ("program/HALVERIN");
    tree.put ("program/HALVERIN/__init__.py", liveInit ("tolven-0.15.2"));

    // A file so deep in the source that its copy's longer path passes the system's limit.
    auto deep = source;
    // Each step adds 201 characters, so the loop ends between 3850 and 4050. The last name then
    // fills the path up to 4061 characters, and with 10 to 210 letters it stays within what file
    // systems allow for one name.
    while (deep.getFullPathName().length() < 3850)
        deep = deep.getChildFile (juce::String::repeatedString ("d", 200));
    deep = deep.getChildFile (juce::String::repeatedString ("e", 4060 - deep.getFullPathName().length()));
    ASSERT_TRUE (deep.createDirectory()) << deep.getFullPathName().length();
    {
        // The inner block closes the stream before the install, so the file is complete on disk by
        // then.
        juce::FileOutputStream out (deep.getChildFile ("f"));
        ASSERT_TRUE (out.openedOk() && out.writeText ("x", false, false, nullptr));
    }

    EXPECT_FALSE (installLiveScript (source, library, false).installed);

    // The source is newer, so the old version still standing shows that the failed copy never
    // replaced it.
    EXPECT_EQ (liveScriptOnDisk (library).version, "tolven-0.15.1") << "the old script stays whole";
    EXPECT_EQ (library.getChildFile ("Remote Scripts").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no half copy left beside it";
}

TEST (LibraryCfgTest, TheUserLibraryOfTheNewestPreferences)
{
    quorlin::tolven::test::TemporaryHome home;
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Stops the test before it writes anything if the application data folder isn't under the
    // temporary home. Going on could touch the real Live preferences of whoever runs the tests.
    ASSERT_TRUE (appData.isAChildOf (home.home())) << appData.getFullPathName();

    const auto projects = home.home().getChildFile ("Music");
    projects.getChildFile ("Older").createDirectory();
    projects.getChildFile ("Newer").createDirectory();

    const auto older = appData.getChildFile ("Ableton/Live 11.3/Preferences/Library.cfg");
    const auto newer = appData.getChildFile ("Ableton/Live 12.1/Preferences/Library.cfg");
    older.getParentDirectory().createDirectory();
    newer.getParentDirectory().createDirectory();
    older.replaceWithText (cfgNaming (projects.getFullPathName(), "Older"));
    newer.replaceWithText (cfgNaming (projects.getFullPathName(), "Newer"));
    // The times go against the version numbers on purpose: Live 11.3's file is changed now, Live
    // 12.1's an hour ago. So 11.3's file must win, and a choice by folder name would fail here.
    older.setLastModificationTime (juce::Time::getCurrentTime());
    newer.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    EXPECT_EQ (liveUserLibrary(), projects.getChildFile ("Older")) << "the one changed last decides";

    // Turns it round: now 12.1's file has the later time, and the answer changes to its library.
    newer.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1));
    EXPECT_EQ (liveUserLibrary(), projects.getChildFile ("Newer"));

    // The installer puts the script where that Library.cfg says.
    Tree tree;
    tree.put ("HALVERIN/__init__.py", liveInit ("tolven-0.15.2"));
    ASSERT_TRUE (installLiveScript (tree.root.getChildFile ("HALVERIN"), liveUserLibrary(), false).installed);
    EXPECT_TRUE (projects.getChildFile ("Newer/Remote Scripts/HALVERIN/__init__.py").existsAsFile());
    EXPECT_EQ (liveScriptState (liveScriptOnDisk (liveUserLibrary())), 3);

    // The older file still names a good library, yet it isn't asked: the file changed last decides
    // alone, and when it names nothing usable the answer is the default folder in the documents.
    newer.replaceWithText (cfgNaming ("Music", "Newer"));
    // Writing the file set its time to now, close to the other file's. Two hours ahead makes it
    // clearly the newest again.
    newer.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (2));
    EXPECT_EQ (liveUserLibrary().getFullPathName(), documents.getChildFile ("Ableton/User Library").getFullPathName())
        << "a relative path falls back";
    // With both folders passed in and no preferences at all, the default under the documents
    // folder is the answer.
    EXPECT_EQ (liveUserLibrary (home.home().getChildFile ("nowhere"), documents),
               documents.getChildFile ("Ableton/User Library"));
}

TEST (LibraryCfgTest, WhatACfgNames)
{
    Tree tree;
    // The tree's root exists, but "Lib" inside it is never made. The folder in ProjectPath has to
    // be there, the library itself doesn't.
    const auto path = tree.root.getFullPathName();

    struct Case
    {
        juce::String text;
        bool names;
    };

    // A complete library in an element spelt "userLibrary", with a path that exists. If case were
    // ignored, the result would be the folder "Planted" instead of "Lib".
    const juce::String plantedLibrary = "<userLibrary><LibraryProject><ProjectPath Value=\"" + path +
                                        "\"/><ProjectName Value=\"Planted\"/></LibraryProject></userLibrary>";

    // The path must be absolute and the name not empty. Path and name may stand in different
    // children of UserLibrary. A path given through an entity from the DOCTYPE isn't accepted,
    // although the folder it stands for exists.
    const Case cases[] = {
        {cfgNaming (path, "Lib"), true},
        {cfgNaming (path + "/missing", "Lib"), false},
        {cfgNaming ("relative/path", "Lib"), false},
        {cfgNaming (path, ""), false},
        {"<UserLibrary><A><ProjectPath Value=\"" + path + "\"/></A><B><ProjectName Value=\"Lib\"/></B></UserLibrary>",
         true},
        {"not xml at all", false},
        {"<!DOCTYPE x [<!ENTITY a \"" + path +
             "\">]><UserLibrary><A><ProjectPath Value=\"&a;\"/>"
             "<ProjectName Value=\"Lib\"/></A></UserLibrary>",
         false},
        {"<Ableton/>", false},
        // A processing instruction followed by text once spun JUCE's parser for ever.
        {cfgNaming (path, "Lib").replace ("<ContentLibrary>", "<?x?>t<ContentLibrary>"), true},
        {"<Ableton><?x?>t</Ableton>", false},
        // The file's tags are case-sensitive: an element spelt otherwise, met first, is not the one read.
        {cfgNaming (path, "Lib").replace ("<ContentLibrary>", "<ContentLibrary>" + plantedLibrary), true},
        {cfgNaming (path, "Lib").replace ("<LibraryProject>", "<LibraryProject><projectName Value=\"Planted\"/>"),
         true},
        {cfgNaming (path, "Lib").replace ("<LibraryProject>", "<LibraryProject><projectPath Value=\"relative\"/>"),
         true},
    };

    // A text that names no usable library gives an empty File.
    for (auto& c : cases)
        EXPECT_EQ (userLibraryFromLibraryCfg (c.text), c.names ? tree.root.getChildFile ("Lib") : juce::File())
            << c.text;
}

// The states are 0 for no script, 1 for an older one, 2 for a newer one and 3 for the current
// version, here 0.15.2. State 2 offers no button, as there is nothing to install over a newer
// script. A number outside this range gives empty words.
TEST (LibraryCfgTest, StatusWords)
{
    quorlin::tolven::TolvenScriptOnDisk onDisk;
    EXPECT_EQ (liveScriptState (onDisk), 0);
    onDisk.exists = true;
    onDisk.version = "tolven-0.15.1";
    EXPECT_EQ (liveScriptState (onDisk), 1);
    onDisk.version = "tolven-0.16";
    EXPECT_EQ (liveScriptState (onDisk), 2);
    onDisk.version = "tolven-0.15.2";
    EXPECT_EQ (liveScriptState (onDisk), 3);

    EXPECT_EQ (liveScriptStatusText (0).button, "Install the script");
    EXPECT_EQ (liveScriptStatusText (1).title, "Earlier version");
    EXPECT_TRUE (liveScriptStatusText (2).button.isEmpty());
    // The sign between the two words isn't ASCII, so its UTF-8 bytes are passed through
    // CharPointer_UTF8 and not as a plain literal.
    EXPECT_TRUE (
        liveScriptStatusText (3).text.contains (juce::String (juce::CharPointer_UTF8 ("Settings \xe2\x80\xba Tempo"))));
    EXPECT_TRUE (liveScriptStatusText (4).title.isEmpty());
}

// The first refresh finds no earlier name and must do nothing, not even make the REAPER folder.
// The second finds one for each DAW and moves all three to the new script.
TEST (ScriptInstallTest, RefreshMovesEarlierNamesOnly)
{
    Tree tree;
    DawScriptPlaces places;
    places.liveUserLibrary = tree.root.getChildFile ("User Library");
    places.liveScript = tree.root.getChildFile ("program/HALVERIN");
    tree.put ("program/HALVERIN/__init__.py", liveInit ("tolven-0.15.2"));
    places.reaperResources = tree.root.getChildFile ("REAPER");
    places.reaperScript = tree.put ("program/HALVERIN.lua", "local VERSION = \"tolven-reaper-1.9.1\"");
    places.bitwigFolder = tree.root.getChildFile ("Bitwig");
    places.bitwigScript = tree.put ("program/HALVERIN.control.js", "const VERSION = \"tolven-bitwig-1.14.0\"");

    auto move = refreshDawScripts (places);
    EXPECT_TRUE (move.found.isEmpty()) << "nothing of an earlier name, nothing done";
    EXPECT_FALSE (places.reaperResources.exists());

    tree.put ("User Library/Remote Scripts/quorlin_tolven/__init__.py", liveInit ("tolven-0.9", "quorlin_tolven"));
    // For REAPER a start line that names an earlier script is enough to be found; no script file
    // of that name is there.
    tree.put ("REAPER/Scripts/__startup.lua",
              "dofile(reaper.GetResourcePath() .. \"/Scripts/Quorlin/quorlin_fenwix.lua\")\n");
    tree.put ("Bitwig/Quorlin/TOLVEN.control.js", "var VERSION = \"tolven-bitwig-1.0\"");

    move = refreshDawScripts (places);
    // The DAWs are reported in this fixed order, and the same three are in both lists because each
    // move succeeded.
    EXPECT_EQ (move.found, juce::StringArray ("live", "reaper", "bitwig"));
    EXPECT_EQ (move.moved, juce::StringArray ("live", "reaper", "bitwig"));
    EXPECT_TRUE (move.leftBehind.isEmpty());
    EXPECT_TRUE (scriptTargetFile (1, places.bitwigFolder).existsAsFile());
    EXPECT_FALSE (places.bitwigFolder.getChildFile ("Quorlin/TOLVEN.control.js").exists());
    // The earlier start line was the file's whole content and ours took its place, so nothing but
    // our two lines remains.
    EXPECT_EQ (places.reaperResources.getChildFile ("Scripts/__startup.lua").loadFileAsString(),
               halverinComment + "\n" + halverinStart + "\n");
}
