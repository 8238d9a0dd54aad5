/*
 * Checks the record of installed VST3 modules: its JSON form, its lookups by file and by class,
 * and the folder walks that find modules on disk. Most records come from classOf and moduleOf,
 * whose fixed values let a test state little more than what it varies. Tests that need files use
 * the fixture, and its temporary home takes the saved index, the searched folders, the per-user
 * VST3 folder and the probe folder. The index tests fill an index with put, merge or load and then
 * query it, so what they expect depends on the order of those calls.
 */
#include "model/records/InstalledVst3Index.h"

#include "app/base/JsonParser.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorlin::tolven;

namespace
{
// Only the last word of the id varies, so two calls with the same number name the same class
// whatever name and module they give. With 4 the id reads abcdef01 00000002 00000003 00000004 in
// hex.
InstalledVst3Class classOf (std::uint32_t last, const char* name, const char* module)
{
    InstalledVst3Class c;
    c.classId.words = {0xabcdef01, 2, 3, last};
    c.name = name;
    c.vendor = "Acme";
    c.version = "1.0";
    c.subCategories = "Fx|Delay";
    c.module = module;
    return c;
}

// The time is not zero and examined is true, so a test can tell a record that was reset from one
// left alone. 1700000000123 does not fit in 32 bits, so a round trip that narrowed it would show.
InstalledVst3Module moduleOf (const juce::String& path, std::vector<InstalledVst3Class> classes = {})
{
    InstalledVst3Module m;
    m.path = path;
    m.modified = 1700000000123;
    m.examined = true;
    m.classes = std::move (classes);
    return m;
}

class InstalledVst3IndexTest : public ::testing::Test
{
protected:
    // Creates the folder along with its missing parents. The result is not checked here, so a
    // failure shows only in the test's later expectations.
    juce::File folder (const juce::String& path) const
    {
        const auto f = home.home().getChildFile (path);
        f.createDirectory();
        return f;
    }

    // GoogleTest builds a new fixture object for every test, so no files carry over from one test
    // to the next.
    test::TemporaryHome home;
};
} // namespace

TEST (InstalledVst3Module, JsonKeepsItsKeysInOrderAndReadsBack)
{
    const auto module = moduleOf ("/vst3/Echo.vst3", {classOf (4, "Echo", "/vst3/Echo.vst3")});
    const auto json = installedModuleToJson (module);
    // Compared as text because the order of the keys is part of what is expected. A class entry
    // carries no module path of its own.
    EXPECT_EQ (test::pythonJsonOfText (juce::JSON::toString (json, true)),
               "{\"path\":\"/vst3/Echo.vst3\",\"modified\":1700000000123,\"examined\":true,\"error\":\"\","
               "\"classes\":[{\"cid\":\"abcdef01000000020000000300000004\",\"name\":\"Echo\",\"vendor\":\"Acme\","
               "\"version\":\"1.0\",\"subCategories\":\"Fx|Delay\"}]}");

    InstalledVst3Module back;
    ASSERT_TRUE (installedModuleFromJson (json, back));
    EXPECT_EQ (back.path, module.path);
    EXPECT_EQ (back.modified, module.modified);
    ASSERT_EQ (back.classes.size(), 1u);
    EXPECT_EQ (back.classes[0].classId, module.classes[0].classId);
    // The class entry in the JSON has no path, so reading has to fill this in from the module that
    // holds it.
    EXPECT_EQ (back.classes[0].module, "/vst3/Echo.vst3");
}

TEST (InstalledVst3Module, JsonReadingDropsWhatItCanNotUse)
{
    // Starts filled in so that two kinds of failure can be told apart: JSON that is no object
    // leaves the record as it was, while an object without a usable path has already reset it.
    InstalledVst3Module kept = moduleOf ("/kept.vst3");

    for (const auto* text : {"[1, 2]", "\"a string\"", "5"})
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (installedModuleFromJson (parseJson (text), kept));
        EXPECT_EQ (kept.path, "/kept.vst3");
    }

    // The record is cleared before the path is judged, so a caller can't count on its old contents
    // after a false return.
    EXPECT_FALSE (installedModuleFromJson (parseJson ("{\"path\": \"\"}"), kept));
    EXPECT_EQ (kept.path, "");
    EXPECT_EQ (kept.modified, 0); // reset
    EXPECT_FALSE (kept.examined);

    InstalledVst3Module m;
    // One entry of four survives. The first id is a digit short, the second has 32 characters but
    // ends in g, and the 7 is no object. The third passes because spaces around the id and capital
    // digits are accepted. The fraction of 12.75 is cut off, and the missing examined flag reads
    // as false.
    ASSERT_TRUE (installedModuleFromJson (
        parseJson ("{\"path\": \"/m.vst3\", \"modified\": 12.75, \"classes\": ["
                   "{\"cid\": \"0123456789abcdef0123456789abcde\", \"name\": \"31 digits\"},"
                   "{\"cid\": \"0123456789abcdef0123456789abcdeg\", \"name\": \"a g\"},"
                   "{\"cid\": \" 0123456789ABCDEF0123456789abcdef \", \"name\": \"good\"}, 7]}"),
        m));
    EXPECT_EQ (m.modified, 12);
    EXPECT_FALSE (m.examined);
    ASSERT_EQ (m.classes.size(), 1u);
    EXPECT_EQ (m.classes[0].name, "good");
    EXPECT_EQ (m.classes[0].vendor, "");
}

TEST (InstalledVst3Module, ADescriptionIsWhatJucesFormatCreatesTheClassFrom)
{
    auto c = classOf (4, "Echo", "/vst3/Echo.vst3");
    juce::PluginDescription d;
    // Planted values that a VST3 description would not get from the class. They must be gone
    // afterwards, which shows that the whole description is rewritten and not just the fields the
    // class supplies.
    d.numInputChannels = 5;
    d.hasSharedContainer = true;
    describeInstalledClass (c, d);
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.fileOrIdentifier, "/vst3/Echo.vst3");
    EXPECT_EQ (d.descriptiveName, "Echo");
    EXPECT_EQ (d.category, "Fx|Delay");
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_FALSE (d.hasSharedContainer);
    EXPECT_EQ (d.deprecatedUid, 0);
    // The four id words are folded together by multiplying by 31 and adding the next. The sum has
    // to be unsigned: 0xabcdef01 times 31 already passes 32 bits, and unsigned arithmetic wraps
    // there where signed overflow would be undefined.
    EXPECT_EQ (d.uniqueId, (int)(((0xabcdef01u * 31u + 2u) * 31u + 3u) * 31u + 4u));
    EXPECT_FALSE (d.isInstrument);

    c.subCategories = "Instrument|Synth";
    describeInstalledClass (c, d);
    EXPECT_TRUE (d.isInstrument);
    // The match is case-sensitive, so the lower-case word does not make the class an instrument.
    c.subCategories = "instrument";
    describeInstalledClass (c, d);
    EXPECT_FALSE (d.isInstrument);
}

TEST_F (InstalledVst3IndexTest, TheFileIsWrittenWithCrLfAndLoadsBack)
{
    InstalledVst3Index index;
    // The name begins with a two-byte UTF-8 letter to show that text beyond ASCII survives the
    // file. The literal is split because a hex escape takes every hex digit that follows it, and
    // the c of cho would be read as part of \x89.
    index.put (moduleOf ("/a.vst3", {classOf (1,
                                              juce::CharPointer_UTF8 ("\xc3\x89"
                                                                      "cho"),
                                              "/a.vst3")}));
    auto failed = moduleOf ("/b.vst3");
    // A module that could not be examined is still worth an entry: its error text must come back
    // from the file, and it adds nothing to the class count.
    failed.examined = false;
    failed.error = "the module gave no plug-in factory";
    index.put (failed);

    const auto file = home.home().getChildFile ("data/new/installed-vst3.json");
    // The test itself makes no folder for this path before saving.
    ASSERT_TRUE (index.save (file));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once every CR LF pair is taken out, a line feed that is left must have stood alone, so this
    // proves that no line ends in a bare LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (test::pythonJson (file).startsWith ("{\"modules\":[{\"path\":\"/a.vst3\""));

    InstalledVst3Index back;
    ASSERT_TRUE (back.load (file));
    ASSERT_EQ (back.modules().size(), 2u);
    EXPECT_EQ (back.modules()[0].classes[0].name, index.modules()[0].classes[0].name);
    EXPECT_EQ (back.modules()[1].error, failed.error);
    EXPECT_EQ (back.classCount(), 1);
}

TEST_F (InstalledVst3IndexTest, LoadingTakesOnlyUsableEntries)
{
    const auto file = home.home().getChildFile ("installed-vst3.json");
    // One index serves all the cases and starts with an entry. The first case fails to load and
    // still expects zero modules, so a failed load empties the index and does not keep the old
    // list.
    InstalledVst3Index index;
    index.put (moduleOf ("/old.vst3"));

    struct Case
    {
        const char* text;
        bool loads;
        int modules;
    };

    // An empty list is a valid file, while a missing or mistyped list is not. In the last case one
    // entry of five stays: the error about Windows gets its entry dropped, the factory error does
    // not, and the empty path, the number and the empty object are unusable.
    const Case cases[] = {
        {"{\"modules\": 5}", false, 0},
        {"{\"modules\": []}", true, 0},
        {"[]", false, 0},
        {"not json", false, 0},
        {"{\"modules\": [{\"path\": \"/a.vst3\", \"error\": \"listing a module's classes is only built for Windows\"},"
         " {\"path\": \"/b.vst3\", \"error\": \"the module gave no plug-in factory\"}, {\"path\": \"\"}, 3, {}]}",
         true, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        file.replaceWithText (c.text);
        EXPECT_EQ (index.load (file), c.loads);
        EXPECT_EQ ((int)index.modules().size(), c.modules);
    }

    // Reads what the last case left in the index, so a case added after it would change this
    // expectation.
    EXPECT_EQ (index.modules()[0].path, "/b.vst3");
    // A file that isn't there counts as a failed load and clears the entry just checked.
    EXPECT_FALSE (index.load (home.home().getChildFile ("missing.json")));
    EXPECT_TRUE (index.modules().empty());
}

TEST_F (InstalledVst3IndexTest, AModuleChangedSinceItWasExaminedIsNotCurrent)
{
    const auto module = folder ("vst3/Echo.vst3");
    // Months count from 0 in juce::Time, so this is the second of February. Whole seconds keep the
    // time equal after a file system that stores no milliseconds has held it.
    const auto time = juce::Time (2024, 1, 2, 3, 4, 5);
    ASSERT_TRUE (module.setLastModificationTime (time));

    InstalledVst3Index index;
    auto record = moduleOf (module.getFullPathName());
    record.modified = time.toMilliseconds();
    index.put (record);
    auto later = record;
    later.modified = 0;
    index.merge ({later});                                         // replaces the entry of the same path
    // After this there are two entries and neither fits the folder: the merged one has the time 0,
    // and the other has a different path.
    index.put (moduleOf (module.getFullPathName().toUpperCase())); // another case: another entry
    ASSERT_EQ (index.modules().size(), 2u);
    EXPECT_EQ (index.findModule (module), nullptr); // stale

    // Replaces the stale entry where it stands, at index 0. The lookup then returns a pointer to
    // the index's own entry, not to a copy.
    index.put (record);
    EXPECT_EQ (index.findModule (module), &index.modules()[0]);
    // The file's time is read again at the lookup, so a change on disk is noticed without touching
    // the index. Ten seconds is more than a coarse file time could hide.
    ASSERT_TRUE (module.setLastModificationTime (time + juce::RelativeTime::seconds (10)));
    EXPECT_EQ (index.findModule (module), nullptr);
}

TEST_F (InstalledVst3IndexTest, ClassesAreFoundInTheFirstModuleThatOffersThem)
{
    InstalledVst3Index index;
    // Class 2 is in both modules. The lookup gives the one put first, but the count takes both
    // copies: 2 + 1 = 3.
    index.put (moduleOf ("/first.vst3", {classOf (1, "One", "/first.vst3"), classOf (2, "Two", "/first.vst3")}));
    index.put (moduleOf ("/second.vst3", {classOf (2, "Two again", "/second.vst3")}));

    // Only the id matters for the lookup, so the name and module are left empty.
    const auto* found = index.findClass (classOf (2, "", "").classId);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->module, "/first.vst3");
    EXPECT_EQ (index.findClass (classOf (3, "", "").classId), nullptr);
    EXPECT_EQ (index.classCount(), 3);

    // None of these is made on disk here, and /first.vst3 still counts as known. The match is on
    // the exact path, so /SECOND.vst3 is reported as missing although /second.vst3 is in the
    // index.
    const juce::Array<juce::File> files{juce::File ("/first.vst3"), juce::File ("/third.vst3"),
                                        juce::File ("/SECOND.vst3")};
    const auto missing = modulesNotInIndex (index, files);
    ASSERT_EQ (missing.size(), 2);
    EXPECT_EQ (missing[0].getFullPathName(), "/third.vst3");
    EXPECT_EQ (missing[1].getFullPathName(), "/SECOND.vst3");
}

TEST_F (InstalledVst3IndexTest, TheWalkFindsModulesThreeLevelsDownOnce)
{
    const auto root = folder ("search");
    // Level3 lies three folders below the root and is found, Level4 lies one deeper and is not.
    // Inner is missed because the walk does not look inside a module. The two Quorlin names are
    // left out whatever their case or leading space. The extension matches in any case, and hidden
    // folders are searched.
    for (const auto* path :
         {"Top.vst3", "a/Level1.VST3", "a/b/c/Level3.vst3", "a/b/c/d/Level4.vst3", "Outer.vst3/Contents/Inner.vst3",
          "Quorlin Probe.vst3", "a/ quorlin echo.vst3", ".hidden/Hidden.vst3"})
        folder ("search/" + juce::String (path));
    // A module may be a plain file as well as a folder, so this one is expected in the list too.
    root.getChildFile ("Single.vst3").create();
    root.getChildFile ("a/not-a-module.so").create();

    // Gives the found paths relative to the root in the order the walk found them, joined by
    // commas. That works as long as no path in the test contains a comma.
    const auto walk = [&] (juce::FileSearchPath folders)
    {
        juce::StringArray found;
        for (const auto& f : findVst3ModulesIn (folders))
            found.add (f.getRelativePathFrom (root));
        return found.joinIntoString (",");
    };

    juce::FileSearchPath folders;
    folders.add (root);
    // A search folder that does not exist adds nothing and does not stop the walk.
    folders.add (home.home().getChildFile ("missing"));
    auto found = juce::StringArray::fromTokens (walk (folders), ",", "");
    // Folder listings come in no fixed order, so the names are sorted before comparing. The sort
    // respects case, which puts Top.vst3 before a/Level1.VST3.
    found.sort (false);
    EXPECT_EQ (found.joinIntoString (","),
               ".hidden/Hidden.vst3,Outer.vst3,Single.vst3,Top.vst3,a/Level1.VST3,a/b/c/Level3.vst3");

    // A search folder inside the first is walked from its own depth, so it reaches one level
    // further; what both find is listed once, under the path found first.
    folders.add (root.getChildFile ("a"));
    found = juce::StringArray::fromTokens (walk (folders), ",", "");
    EXPECT_EQ (found.size(), 7);
    // This list is left unsorted, so the last place shows that the second folder was walked after
    // the first. Counted from a, the folders b, c and d are three levels, which brings Level4
    // within reach.
    EXPECT_EQ (found[6], "a/b/c/d/Level4.vst3");

    // Paths that differ only in case are one module.
    folder ("cases/x/Echo.vst3");
    folder ("cases/x/ECHO.vst3");
    juce::FileSearchPath cases;
    cases.add (home.home().getChildFile ("cases"));
    // Holds on a file system that ignores case too, since the two calls above then make a single
    // folder.
    EXPECT_EQ (findVst3ModulesIn (cases).size(), 1);

    // The default folders of this platform include ~/.vst3, here in the test's home.
    folder (".vst3/Mine.vst3");
    bool mine = false;
    // The machine running the test may have modules of its own in the other default folders, so
    // the test looks for its own module and doesn't compare the whole list.
    for (const auto& f : findInstalledVst3Modules())
        mine = mine || f == home.home().getChildFile (".vst3/Mine.vst3");
    EXPECT_TRUE (mine);
}

TEST_F (InstalledVst3IndexTest, TheProbeFolderIsPrivateToTheUser)
{
    const auto probe = privateProbeFolder();
    ASSERT_NE (probe, juce::File());
    EXPECT_EQ (probe.getFileName(), "quorlin-tolven-probe");
    EXPECT_TRUE (probe.isAChildOf (home.home()));
    struct stat info
    {
    };
    ASSERT_EQ (stat (probe.getFullPathName().toRawUTF8(), &info), 0);
    // The octal mask picks the permission bits of the group and of others. Mode 0700 gives 0,
    // while 0755 would give 0055 and fail.
    EXPECT_EQ (info.st_mode & 0077, 0u);

    // A folder of that name that others may write is refused, and not made private in passing.
    chmod (probe.getFullPathName().toRawUTF8(), 0777);
    EXPECT_NE (privateProbeFolder(), probe);
}
