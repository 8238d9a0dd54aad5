/*
 * Checks how Bitwig Studio projects are found: by the paths remembered in its settings files, and
 * by name in project folders. Byte blocks from StreamBytes stand for settings files, first handed
 * straight to the path scanner and later written to disk for the search by name. CountedQueries
 * answers questions about project files from a table, so the table cases need no projects on the
 * disk. Environment variables changed here hold for the whole process until they are put back or
 * removed.
 */
#include "readers/BitwigProjectLocations.h"
#include "tests/support/BitwigProjectBuilder.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::tolven;
using quorlin::tolven::test::bitwig::StreamBytes;

namespace
{
const juce::String songPath = "C:\\Music\\Song\\Song.BWPROJECT"; // 28 characters

// Sets the drive map for one test and puts the old one back.
class DriveMap
{
public:
    explicit DriveMap (const juce::String& map)
    {
        // setenv may invalidate the pointer from getenv, so the old value is copied first. A
        // missing value is kept apart from an empty one, because the destructor must then remove
        // the variable.
        if (const char* old = std::getenv ("HALVERIN_DRIVE_MAP"))
            previous = old;
        ::setenv ("HALVERIN_DRIVE_MAP", map.toRawUTF8(), 1);
    }

    ~DriveMap()
    {
        if (previous)
            ::setenv ("HALVERIN_DRIVE_MAP", previous->c_str(), 1);
        else
            ::unsetenv ("HALVERIN_DRIVE_MAP");
    }

private:
    std::optional<std::string> previous;
};

// File questions answered from a table, each one counted.
struct CountedQueries
{
    std::map<juce::String, juce::Time> files;
    int asked = 0;

    // The two functions hold a pointer to this object, so it must outlive them and must not be
    // moved while they are in use. Both add to the same count.
    BitwigFileQueries queries()
    {
        return {[this] (const juce::File& f)
                {
                    ++asked;
                    return files.count (f.getFullPathName()) > 0;
                },
                [this] (const juce::File& f)
                {
                    ++asked;
                    return files[f.getFullPathName()];
                }};
    }
};

juce::MemoryBlock settingsOf (const juce::StringArray& paths)
{
    StreamBytes s;
    s.raw ("prefs\x01\x02", 7);
    for (const auto& path : paths)
        s.u32 (0x12345678u).text (path).u8 (0);
    return s.block();
}
} // namespace

TEST (BitwigLocations, RememberedPathsAreFoundByTheirLengthWord)
{
    const auto utf16 = juce::String (juce::CharPointer_UTF8 ("C:\\M\xc3\xbcsik\\S\\S.bwproject"));
    // The length word in front decides what counts: 27 before 28 characters gives nothing. In the
    // last case the word 21 covers the 3 bytes of C:\, the 4 of the next length word and the 14 of
    // D:\a.bwproject, so two texts end at the same place and the shorter one is taken. A path
    // needs more than its 10-character ending, hence 11 as the smallest length here.
    const struct
    {
        const char* what;
        StreamBytes bytes;
        juce::StringArray paths;
    } cases[] = {
        {"UTF-8", StreamBytes().raw ("xx", 2).text (songPath).raw ("yy", 2), {songPath}},
        {"UTF-16", StreamBytes().raw ("x", 1).text16 (songPath), {songPath}},
        {"UTF-16 beyond ASCII", StreamBytes().text16 (utf16), {utf16}},
        {"the ending alone", StreamBytes().text (".bwproject"), {}},
        {"eleven characters", StreamBytes().text ("\\.bwproject"), {"\\.bwproject"}},
        {"a relative path", StreamBytes().text ("Song\\Song.bwproject"), {}},
        {"slashes", StreamBytes().text ("C:/Music/Song/Song.bwproject"), {"C:/Music/Song/Song.bwproject"}},
        {"a network path", StreamBytes().text ("\\\\nas\\s\\Song.bwproject"), {"\\\\nas\\s\\Song.bwproject"}},
        {"a wrong length word", StreamBytes().u32 (27).raw (songPath.toRawUTF8(), 28), {}},
        {"no length word", StreamBytes().raw (songPath.toRawUTF8(), 28), {}},
        {"twice and another",
         StreamBytes().text (songPath).text ("D:\\x.bwproject").text (songPath),
         {songPath, "D:\\x.bwproject"}},
        {"nine bytes", StreamBytes().raw ("bwproject", 9), {}},
        {"the shortest text that fits wins",
         StreamBytes().u32 (21).raw ("C:\\", 3).text ("D:\\a.bwproject"),
         {"D:\\a.bwproject"}},
    };

    for (const auto& c : cases)
    {
        const auto block = c.bytes.block();
        EXPECT_EQ (bitwigRecentProjectPaths (block.getData(), block.getSize()), c.paths) << c.what;
    }

    EXPECT_TRUE (bitwigRecentProjectPaths (nullptr, 0).isEmpty());

    // The longest text that counts has 4096 characters; one more is passed over.
    for (const int length : {4096, 4097})
    {
        // The drive takes 3 characters and the ending 10, so length - 13 letters fill the rest:
        // 4083 for a path of 4096.
        const auto path = "C:\\" + juce::String::repeatedString ("a", length - 13) + ".bwproject";
        const auto block = StreamBytes().text (path).block();
        EXPECT_EQ (bitwigRecentProjectPaths (block.getData(), block.getSize()).size(), length == 4096 ? 1 : 0);
    }
}

TEST (BitwigLocations, SettingsFilesAreThePrefsOfBitwigsFolder)
{
    const test::TemporaryHome home;
    const auto base = home.home().getChildFile ("local");
    const auto prefs = base.getChildFile ("Bitwig Studio/prefs");
    // A folder that ends in .prefs must neither be taken for a settings file nor be searched, so
    // inner.prefs below may not turn up.
    ASSERT_TRUE (prefs.getChildFile ("x.prefs").createDirectory());
    prefs.getChildFile ("a.prefs").replaceWithText ("a");
    prefs.getChildFile ("notes.txt").replaceWithText ("b");
    prefs.getChildFile ("x.prefs/inner.prefs").replaceWithText ("c");

    const auto found = bitwigProjectFolders (base);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0], prefs.getChildFile ("a.prefs"));

    EXPECT_TRUE (bitwigProjectFolders (home.home().getChildFile ("nowhere")).isEmpty());

    // Without a folder, the local application data: the XDG data folder here.
    const auto data = home.home().getChildFile ("data/Bitwig Studio/prefs");
    ASSERT_TRUE (data.createDirectory());
    data.getChildFile ("main.prefs").replaceWithText ("m");
    const auto standard = bitwigProjectFolders ({});
    ASSERT_EQ (standard.size(), 1);
    EXPECT_EQ (standard[0], data.getChildFile ("main.prefs"));
}

TEST (BitwigLocations, TheNewestRememberedProjectOfTheName)
{
    const test::TemporaryHome home;
    const auto drive = home.home().getChildFile ("c");
    // With this map C:\Music\A\Song.bwproject and C:/Music/B/Song.bwproject lead to Music/A and
    // Music/B in the temporary folder. It must stay in place during the searches below, which
    // resolve the remembered paths.
    const DriveMap map ("C=" + drive.getFullPathName());

    const auto first = home.home().getChildFile ("first.prefs");
    const auto second = home.home().getChildFile ("second.prefs");
    const auto settingsOne = settingsOf ({"C:\\Music\\A\\Song.bwproject", "C:/Music/B/Song.bwproject",
                                          "C:\\Music\\C\\Other.bwproject", "C:\\Gone\\Song.bwproject"});
    const auto settingsTwo = settingsOf ({"C:\\Music\\D\\song.bwproject"});
    first.replaceWithData (settingsOne.getData(), settingsOne.getSize());
    second.replaceWithData (settingsTwo.getData(), settingsTwo.getSize());

    const auto a = drive.getChildFile ("Music/A/Song.bwproject").getFullPathName();
    const auto b = drive.getChildFile ("Music/B/Song.bwproject").getFullPathName();
    const auto c = drive.getChildFile ("Music/C/Other.bwproject").getFullPathName();
    const auto d = drive.getChildFile ("Music/D/song.bwproject").getFullPathName();
    // juce::Time counts months from 0, so these are the first days of January and June.
    const juce::Time early (2026, 0, 1, 0, 0), late (2026, 5, 1, 0, 0);

    // The name is trimmed and compared without regard to case, so " song " fits files from both
    // settings. In the first case c is as late as b but is called Other and doesn't count. A tie
    // goes to the path remembered first, and a name of blanks finds nothing although a is there.
    const struct
    {
        const char* what;
        juce::String name;
        std::map<juce::String, juce::Time> files;
        juce::String expected;
    } cases[] = {
        {"the later one", "Song", {{a, early}, {b, late}, {c, late}}, b},
        {"a tie keeps the first", "Song", {{a, late}, {b, late}}, a},
        {"a blank and another case", " song ", {{a, early}, {b, early}, {d, late}}, d},
        {"only what is there", "Song", {{b, early}}, b},
        {"another name", "Other", {{a, late}, {c, early}}, c},
        {"nothing there", "Song", {}, {}},
        {"an empty name", " ", {{a, late}}, {}},
    };

    for (const auto& t : cases)
    {
        CountedQueries disk;
        disk.files = t.files;
        const auto found = newestBitwigProjectNamed (t.name, {first, second}, disk.queries());
        EXPECT_EQ (found.getFullPathName(), t.expected) << t.what;
    }

    // On the disk itself, with a settings file too large to be read beside them.
    ASSERT_TRUE (juce::File (a).create());
    ASSERT_TRUE (juce::File (b).create());
    juce::File (a).setLastModificationTime (early);
    juce::File (b).setLastModificationTime (late);
    EXPECT_EQ (newestBitwigProjectNamed ("Song", {first, home.home().getChildFile ("missing.prefs")}), juce::File (b));

    auto large = settingsOf ({"C:\\Music\\A\\Song.bwproject"});
    // The remembered path stays at the front and zeros fill the rest, so the size alone, one byte
    // over 4 MiB, keeps Song from being found.
    large.setSize (4 * 1024 * 1024 + 1, true);
    const auto tooLarge = home.home().getChildFile ("large.prefs");
    tooLarge.replaceWithData (large.getData(), large.getSize());
    EXPECT_EQ (newestBitwigProjectNamed ("Song", {tooLarge}), juce::File());
}

TEST (BitwigLocations, ProjectFoldersHoldNamedSubfolders)
{
    const test::TemporaryHome home;
    const auto one = home.home().getChildFile ("one");
    const auto two = home.home().getChildFile ("two");
    ASSERT_TRUE (two.getChildFile ("Song/Song.bwproject").create());
    // The first folder has a Song subfolder without a project in it; the search must go on to the
    // second.
    ASSERT_TRUE (one.getChildFile ("Song").createDirectory());

    EXPECT_EQ (bitwigProjectsIn (" Song ", {one, two}), two.getChildFile ("Song/Song.bwproject"));
    EXPECT_EQ (bitwigProjectsIn ("Other", {one, two}), juce::File());

    // These names would lead out of the project folder or aren't the name of one subfolder, so
    // they have to be turned down before the disk is asked.
    for (const auto* name : {"..", ".", "a:b", "a/b", "a\\b", "", "  "})
    {
        CountedQueries disk;
        EXPECT_EQ (bitwigProjectsIn (name, {one, two}, disk.queries()), juce::File()) << name;
        EXPECT_EQ (disk.asked, 0) << name << ": no question reaches the disk";
    }

    ::setenv ("XDG_DOCUMENTS_DIR", home.home().getChildFile ("Docs").getFullPathName().toRawUTF8(), 1);
    // EXPECT lets the test run on after a failure, so the variable is still removed below.
    EXPECT_EQ (defaultBitwigProjectsFolder(), home.home().getChildFile ("Docs/Bitwig Studio/Projects"));
    ::unsetenv ("XDG_DOCUMENTS_DIR");
}
