/*
 * These tests check how CLAP modules are found on disk, opened, listed and cached, and how one
 * plug-in is picked from them by id or by name. Each test that needs files places built test
 * modules in a ClapTree, calls the discovery functions, and compares results with the init and
 * deinit counts kept for each placed file. Those counts show whether a module was really loaded or
 * the answer came from the cache. The scan, list and cache counters are compared with a value
 * taken earlier in the same test, so the order of calls before each baseline matters.
 */
#include "hosting/clap/ClapDiscovery.h"
#include "hosting/ClapPluginKey.h"
#include "hosting/clap/ClapHost.h"

#include "tests/hosting/ClapTestModules.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::ClapTree;

namespace
{
// Keeps the order of the files, so comparing the result with a StringArray checks order and
// repeats as well as content.
juce::StringArray pathsOf (const juce::Array<juce::File>& files)
{
    juce::StringArray paths;
    for (const auto& file : files)
        paths.add (file.getFullPathName());
    return paths;
}

// Builds a relative path with one folder per level: nested (2, "x.clap") gives
// "level1/level2/x.clap", and 0 levels gives the bare file name.
juce::String nested (int levels, const juce::String& fileName)
{
    juce::String path;
    for (int level = 1; level <= levels; ++level)
        path << "level" << level << "/";
    return path + fileName;
}
} // namespace

TEST (ClapDiscovery, SearchFoldersTakeAbsoluteExistingEntriesOnceAndTheHomeFolderFirst)
{
    ClapTree tree;
    const auto a = tree.root.getChildFile ("a");
    const auto b = tree.root.getChildFile ("b");
    a.createDirectory();
    b.createDirectory();
    const auto homeFolder = tree.home.home().getChildFile (".clap");

    // Relative, blank, missing and repeated entries; spaces around an entry are trimmed.
    ClapTree::setSearchPath ("relative/clap: :" + a.getFullPathName() + ":" +
                             tree.root.getChildFile ("missing").getFullPathName() + ": " + b.getFullPathName() +
                             " ::" + a.getFullPathName());
    // The home folder doesn't exist yet, so it is absent here; a is named twice in the path but
    // listed at its first place only.
    EXPECT_EQ (pathsOf (clapSearchFolders()), juce::StringArray (a.getFullPathName(), b.getFullPathName()));

    homeFolder.createDirectory();
    // Only the folder on disk has changed since the last call, so this also shows that existence
    // is checked anew each time.
    EXPECT_EQ (pathsOf (clapSearchFolders()),
               juce::StringArray (homeFolder.getFullPathName(), a.getFullPathName(), b.getFullPathName()));

    ClapTree::setSearchPath ("");
    EXPECT_EQ (pathsOf (clapSearchFolders()), juce::StringArray (homeFolder.getFullPathName()));
}

TEST (ClapDiscovery, ModuleFilesAreFoundEightFoldersDownButNotNineAndEachOnce)
{
    ClapTree tree;
    const auto top = tree.place ("no-entry", "top.clap");
    const auto eight = tree.place ("no-entry", nested (8, "eight.clap"));
    tree.place ("no-entry", nested (9, "nine.clap"));
    // A module in a folder whose name starts with a dot isn't expected among the results.
    tree.place ("no-entry", ".hidden/inside.clap");
    tree.root.getChildFile ("notes.txt").replaceWithText ("not a module");
    // A ".clap" folder is a module (a bundle) and is not searched inside.
    const auto bundle = tree.root.getChildFile ("bundle.clap");
    bundle.createDirectory();
    bundle.getChildFile ("inner.clap").replaceWithText ("");

    // The same root is passed twice; without removal of repeats the count below would be 6 instead
    // of 3.
    const auto found = pathsOf (clapFilesIn ({tree.root, tree.root}));
    // The exact count is what rules out nine.clap, the hidden module, notes.txt and inner.clap:
    // the three checks after it only prove presence, and any extra file would make it 4.
    EXPECT_EQ (found.size(), 3) << found.joinIntoString ("\n");
    EXPECT_TRUE (found.contains (top.getFullPathName()));
    EXPECT_TRUE (found.contains (eight.getFullPathName()));
    EXPECT_TRUE (found.contains (bundle.getFullPathName()));
}

TEST (ClapDiscovery, BadModulesSayWhyAndAreLoggedOnce)
{
    struct Case
    {
        const char* module;
        const char* error;
    };
    const Case cases[] = {
        {"no-entry", "no-entry.clap isn't a CLAP plug-in HALVERIN can open (it has no clap_entry)."},
        {"major-zero", "major-zero.clap is made for CLAP 0, which HALVERIN doesn't play."},
        {"init-false", "init-false.clap didn't start."},
        {"no-factory", "no-factory.clap offers no plug-in."},
        {"empty-factory", "empty-factory.clap offers no plug-in."},
    };

    ClapTree tree;
    test::CapturedLog log;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.module);
        const auto file = tree.place (c.module, juce::String (c.module) + ".clap");

        juce::String error;
        // This listing opens the module directly and accounts for the first of the inits counted
        // below.
        EXPECT_TRUE (listClapFactory (file, error).empty());
        EXPECT_EQ (error, c.error);

        // Through the cache: an empty list, the line in the log, and no second try.
        EXPECT_TRUE (pluginsOfClapFile (file).empty());
        EXPECT_TRUE (pluginsOfClapFile (file).empty());
        // The prefix holds this file's full path, so lines of other cases can't match. Comparing
        // with a one-element array proves both the text and that two cached calls logged it a
        // single time.
        EXPECT_EQ (log.starting ("TOLVEN: CLAP " + file.getFullPathName() + ": "),
                   juce::StringArray ("TOLVEN: CLAP " + file.getFullPathName() + ": " + c.error));

        const auto& control = ClapTree::control (file);
        // These two are turned down before their init is called: one has no entry to call, the
        // other is refused for its version.
        const bool initialises = juce::String (c.module) != "no-entry" && juce::String (c.module) != "major-zero";
        // Two inits come from three calls: one from listClapFactory, one from the first
        // pluginsOfClapFile, and none from the second, which the cache answers even though the
        // module failed.
        EXPECT_EQ (control.inits, initialises ? 2 : 0);
        // A failed init is never followed by deinit; a module that started is let go after listing.
        EXPECT_EQ (control.deinits, juce::String (c.module) == "init-false" ? 0 : control.inits);
    }
}

TEST (ClapDiscovery, BadDescriptorsAreSkippedAndGoodOnesListedWithTheirFacts)
{
    ClapTree tree;
    const auto bad = tree.place ("bad-descriptors", "bad.clap");
    const auto gain = tree.place ("halverin-clap-gain", "gain.clap");

    juce::String error;
    const auto survivors = listClapFactory (bad, error);
    // Skipped descriptors are not an error for the file as long as the listing succeeds.
    EXPECT_EQ (error, "");
    // An ASSERT, because the next lines index the list and must not run if it is empty.
    ASSERT_EQ (survivors.size(), 1u);
    EXPECT_EQ (survivors[0].id, "org.halverin.tests.survivor");
    EXPECT_TRUE (survivors[0].features.isEmpty());

    const auto plugins = listClapFactory (gain, error);
    ASSERT_EQ (plugins.size(), 2u);
    EXPECT_EQ (plugins[0].id, test::testGainId);
    EXPECT_EQ (plugins[0].name, "Halverin Clap Gain");
    EXPECT_EQ (plugins[0].vendor, "Halverin Tests");
    EXPECT_EQ (plugins[0].version, "1.2.0");
    EXPECT_EQ (plugins[0].path, gain.getFullPathName());
    EXPECT_EQ (plugins[0].features, juce::StringArray ("audio-effect", "stereo"));
    EXPECT_EQ (plugins[1].vendor, "FabFilter");
}

TEST (ClapDiscovery, AFileIsReadAgainOnlyWhenItsTimeChanges)
{
    ClapTree tree;
    const auto good = tree.place ("halverin-clap-gain", "gain.clap");
    const auto failing = tree.place ("init-false", "failing.clap");
    auto& goodControl = ClapTree::control (good);
    auto& failingControl = ClapTree::control (failing);

    EXPECT_EQ (pluginsOfClapFile (good).size(), 2u);
    EXPECT_TRUE (pluginsOfClapFile (failing).empty());
    // Taken after both files have been read once, so any later rise is a repeated read.
    const auto scans = clapScanCount();

    EXPECT_EQ (pluginsOfClapFile (good).size(), 2u);
    EXPECT_TRUE (pluginsOfClapFile (failing).empty());
    EXPECT_EQ (clapScanCount(), scans);
    EXPECT_EQ (goodControl.inits, 1);
    EXPECT_EQ (failingControl.inits, 1);

    // Only the time on disk moves, not the content. Five seconds is a clear step even where file
    // times are stored coarsely.
    for (const auto& file : {good, failing})
        file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (5));

    EXPECT_EQ (pluginsOfClapFile (good).size(), 2u);
    EXPECT_TRUE (pluginsOfClapFile (failing).empty());
    // One scan for each file: a failed result is kept and renewed by the same rule as a good one.
    EXPECT_EQ (clapScanCount(), scans + 2);
    EXPECT_EQ (goodControl.inits, 2);
    EXPECT_EQ (failingControl.inits, 2);
}

// A module that didn't open at first (its library missing a part, say) is installed anew: read
// again, it offers plug-ins, and the list's counter tells so, though no file came to the cache.
TEST (ClapDiscovery, TheListCounterChangesWhenAFileIsReadAgainWithOtherPlugIns)
{
    ClapTree tree;
    const auto file = tree.root.getChildFile ("gain.clap");
    ASSERT_TRUE (file.replaceWithText ("not a library yet"));

    const auto counter = clapListChangeCount();
    EXPECT_TRUE (pluginsOfClapFile (file).empty());
    // The first read counts as a change even though the file offers no plug-in.
    EXPECT_EQ (clapListChangeCount(), counter + 1) << "a file read for the first time";
    const auto files = clapCachedFileCount();

    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (test::builtClapModule ("halverin-clap-gain").copyFileTo (file));
    // Moves the time away from the one cached for the text file, which may have been written in
    // the same moment; with an equal time the old empty result would be served.
    file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (5));
    EXPECT_EQ (pluginsOfClapFile (file).size(), 2u);
    EXPECT_EQ (clapListChangeCount(), counter + 2);
    EXPECT_EQ (clapCachedFileCount(), files) << "no file more in the cache";

    // Read again with the same plug-ins: the list is as it was.
    file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (5));
    EXPECT_EQ (pluginsOfClapFile (file).size(), 2u);
    EXPECT_EQ (clapListChangeCount(), counter + 2);
}

TEST (ClapDiscovery, TheInstalledListLoadsNothingAndHoldsOnlyFilesAlreadyRead)
{
    ClapTree tree;
    const auto first = tree.place ("halverin-clap-gain", "first.clap");
    const auto second = tree.place ("halverin-clap-gain", "sub/second.clap");

    juce::Array<juce::File> notLookedAt;
    // Finding files doesn't load them: both are reported through the argument instead, and their
    // init counts stay at 0.
    EXPECT_TRUE (installedClapPlugins (notLookedAt).empty());
    EXPECT_EQ (pathsOf (notLookedAt).size(), 2);
    EXPECT_EQ (ClapTree::control (first).inits, 0);
    EXPECT_EQ (ClapTree::control (second).inits, 0);

    const auto countBefore = clapCachedFileCount();
    // The result is dropped on purpose; the call is made to put this file in the cache.
    pluginsOfClapFile (first);
    EXPECT_EQ (clapCachedFileCount(), countBefore + 1);

    notLookedAt.clear();
    const auto installed = installedClapPlugins (notLookedAt);
    // Both entries come from first.clap, which offers two plug-ins; second.clap still adds none.
    ASSERT_EQ (installed.size(), 2u);
    EXPECT_EQ (installed[0].path, first.getFullPathName());
    EXPECT_EQ (pathsOf (notLookedAt), juce::StringArray (second.getFullPathName()));
    EXPECT_EQ (ClapTree::control (second).inits, 0);
}

TEST (ClapDiscovery, FindingByIdReadsKnownFilesFirstThenNamedOnesAndEachFileOnce)
{
    ClapTree tree;
    // Found in this order by the folder walk; the name hint puts "named" before "other".
    const auto other = tree.place ("halverin-clap-gain", "a/other.clap");
    // In matchForm the hint becomes "halverinclapgain", which this file's name contains despite
    // its hyphens, the word in front and the version behind.
    const auto named = tree.place ("halverin-clap-gain", "b/Vendor Halverin-Clap-Gain 1.2.clap");
    const auto known = tree.place ("halverin-clap-gain", "c/known.clap");
    pluginsOfClapFile (known);

    auto& otherControl = ClapTree::control (other);
    auto& namedControl = ClapTree::control (named);
    auto& knownControl = ClapTree::control (known);

    const auto found = findClapPluginById (test::testGainId, "Halverin Clap Gain");
    ASSERT_TRUE (found.has_value());
    // The file already read wins although it is last in the folder walk and its name doesn't fit
    // the hint.
    EXPECT_EQ (found->path, known.getFullPathName());
    EXPECT_EQ (knownControl.inits, 1);
    EXPECT_EQ (namedControl.inits, 0);

    // An id nobody offers: every file read once, then nothing loaded again.
    const auto scans = clapScanCount();
    EXPECT_FALSE (findClapPluginById ("org.nobody.nothing", "Halverin Clap Gain").has_value());
    // Two more scans, for named and other; known.clap is answered from the cache.
    EXPECT_EQ (clapScanCount(), scans + 2);
    EXPECT_EQ (namedControl.inits, 1);
    EXPECT_EQ (otherControl.inits, 1);
    EXPECT_FALSE (findClapPluginById ("org.nobody.nothing", "").has_value());
    EXPECT_EQ (clapScanCount(), scans + 2);

    // An empty id finds nothing, even with a hint that fits a file.
    EXPECT_FALSE (findClapPluginById ("", "Halverin Clap Gain").has_value());
}

TEST (ClapDiscovery, AFileNamedAfterThePluginIsReadBeforeOtherNewFiles)
{
    ClapTree tree;
    const auto other = tree.place ("halverin-clap-gain", "a/other.clap");
    const auto named = tree.place ("halverin-clap-gain", "b/halverin clap gain (x64).clap");

    const auto found = findClapPluginById (test::testGainId, "Halverin-Clap Gain");
    ASSERT_TRUE (found.has_value());
    EXPECT_EQ (found->path, named.getFullPathName());
    // The id was found in the named file, so the search ended before loading this one, though its
    // folder comes first.
    EXPECT_EQ (ClapTree::control (other).inits, 0);
}

TEST (ClapDiscovery, FindingByNameKeepsToTheVendor)
{
    ClapTree tree;
    tree.place ("halverin-clap-gain", "gain.clap");

    struct Case
    {
        const char* name;
        const char* vendor;
        const char* id; // nullptr: nothing found
    };
    // Names are compared without case or punctuation, so "pro q3" and "Pro-Q 3" both become
    // "proq3". An empty vendor accepts any vendor, but then a vendor written in front of the name
    // isn't taken off, and "fabfilterproq3" matches nothing. A name that reduces to nothing, such
    // as "--", finds no plug-in.
    const Case cases[] = {
        {"Pro-Q 3", "FabFilter", test::testFabFilterId},
        {"pro q3", "", test::testFabFilterId},
        {"FabFilter Pro-Q 3", "FabFilter", test::testFabFilterId}, // vendor in front of the name
        {"FabFilter Pro-Q 3", "", nullptr},
        {"Pro-Q 3", "Halverin Tests", nullptr},
        {"Halverin Clap Gain", "halverin tests", test::testGainId},
        {"Halverin Clap Gain", "FabFilter", nullptr},
        {"", "FabFilter", nullptr},
        {"--", "", nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " / " + c.vendor);
        const auto found = findClapPluginByName (c.name, c.vendor);
        EXPECT_EQ (found.has_value(), c.id != nullptr);
        // EXPECT doesn't stop the test, so this guard keeps a failed case from reading an empty
        // result or a null id.
        if (found.has_value() && c.id != nullptr)
        {
            EXPECT_EQ (found->id, c.id);
        }
    }
}

TEST (ClapDiscovery, MatchingFormKeepsLettersAndDigitsOfAnyScript)
{
    EXPECT_EQ (matchForm ("Pro-Q 3"), "proq3");
    // The literal is split after \x9c because a hex escape takes in every hex digit that follows,
    // and the "be" of "ber" would become part of it. The capital Ü is expected back as a small ü,
    // so lowering case isn't limited to ASCII.
    EXPECT_EQ (matchForm (juce::CharPointer_UTF8 ("\xc3\x9c"
                                                  "ber Tr\xc3\xa4ger!")),
               juce::String (juce::CharPointer_UTF8 ("\xc3\xbc"
                                                     "bertr\xc3\xa4ger")));
    EXPECT_EQ (matchForm (" .,;-_ "), "");
}

TEST (ClapDiscovery, AModuleIsDeinitialisedWithItsLastHolderAndStartedAgainWhenAskedAgain)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);

    juce::String error;
    auto first = loadClapModule (file, error);
    auto second = loadClapModule (file, error);
    ASSERT_NE (first, nullptr);
    // Both holders share one loaded module, which is why a single init is counted.
    EXPECT_EQ (first, second);
    EXPECT_EQ (control.inits, 1);

    first.reset();
    EXPECT_EQ (control.deinits, 0);
    second.reset();
    EXPECT_EQ (control.deinits, 1);

    // The returned holder is a temporary that dies at the end of this statement, so the module is
    // started and let go here, and both counts below reach 2.
    EXPECT_NE (loadClapModule (file, error), nullptr);
    EXPECT_EQ (control.inits, 2);
    EXPECT_EQ (control.deinits, 2);
}

TEST (ClapDiscovery, TheKeyOfAnEmptyIdIsEmpty)
{
    // No bare "CLAP:" prefix comes back, so a missing id can't pass for a real key.
    EXPECT_EQ (clapPluginKey (""), "");
    EXPECT_EQ (clapPluginKey ("org.x.y"), "CLAP:org.x.y");
}
