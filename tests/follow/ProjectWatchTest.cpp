/*
 * Checks how the project last saved in a music program is found and followed. Plain functions come
 * first: texts for ages and paths, the folders to scan, and the paths taken from recent lists. The
 * middle tests join these on files in a temporary home, where a recent list and a folder scan
 * compete and the newer file wins. The last tests run ProjectWatch itself: a look works on its own
 * thread, its result arrives through the message loop, and Pace decides when the next look is due.
 */
#include "follow/ProjectWatch.h"
#include "app/platform/KnownFolders.h"

#include "follow/ProjectPicks.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SkipUnlessCi.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <sys/prctl.h>
#include <unistd.h>

using namespace quorlin::tolven;

namespace
{
const auto arrow = juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xba")) + " ";

// Creates the parent folders first, since the file cannot be written without them. The time is set
// last because writing the text would move it to now. A modifiedMs of 0 keeps the time of writing,
// so the epoch itself can't be asked for.
juce::File writeFile (const juce::File& file, const juce::String& text = "x", juce::int64 modifiedMs = 0)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);

    if (modifiedMs != 0)
        file.setLastModificationTime (juce::Time (modifiedMs));

    return file;
}

const juce::int64 t0 = 1700000000000LL;

struct ProjectWatchFiles : ::testing::Test
{
    test::TemporaryHome home;
    juce::File root = home.home().getChildFile ("tree");
};

// Takes a flat list of folder and name in turn, two strings for each item; a last one without a
// partner is dropped. Values go into the attributes unescaped, so they must not contain quotes,
// ampersands or angle brackets.
juce::String defaultsXml (const juce::StringArray& pathNamePairs)
{
    juce::String items;
    for (int i = 0; i + 1 < pathNamePairs.size(); i += 2)
        items << "<item><string name=\"Path\" value=\"" << pathNamePairs[i] << "\"/><string name=\"Name\" value=\""
              << pathNamePairs[i + 1] << "\"/></item>";

    return "<?xml version=\"1.0\"?><obj><member name=\"GRecentDocumentPaths\"><list name=\"Paths\" type=\"obj\">" +
           items + "</list></member></obj>";
}
} // namespace

//==============================================================================
TEST (ProjectText, AgoAndSavedTexts)
{
    const juce::Time now (t0);
    const auto minutesAgo = [&] (juce::int64 m) { return juce::Time (t0 - m * 60000); };

    // Each unit lasts until two of the next are full, and the division rounds down: 119 minutes
    // stay minutes, 120 turn into 2 hours, 179 / 60 is still 2, 2879 / 60 is 47, and 2880 / 1440
    // gives 2 days. This is why no row reads 1 hour or 1 day.
    const std::pair<juce::int64, const char*> rows[] = {{0, "0 minutes"}, {1, "1 minute"},     {119, "119 minutes"},
                                                        {120, "2 hours"}, {179, "2 hours"},    {2879, "47 hours"},
                                                        {2880, "2 days"}, {1440 * 9, "9 days"}};
    for (const auto& [m, text] : rows)
        EXPECT_EQ (agoText (minutesAgo (m), now), text) << m;

    EXPECT_EQ (agoText ({}, now), "");
    EXPECT_EQ (agoText (juce::Time (t0 + 300000), now), "0 minutes") << "a time ahead counts as none ago";
    EXPECT_EQ (savedAgoText (juce::Time (t0 - 59000), now), "saved just now");
    EXPECT_EQ (savedAgoText (minutesAgo (5), now), "saved 5 minutes ago");
    EXPECT_EQ (savedAgoText ({}, now), "");

    EXPECT_FALSE (olderThanQuarterHour ({}, now));
    EXPECT_FALSE (olderThanQuarterHour (juce::Time (t0 - 15 * 60000 + 1), now));
    EXPECT_TRUE (olderThanQuarterHour (minutesAgo (15), now));
}

TEST (ProjectText, PathsForDisplayAndFoldersToWatch)
{
    test::TemporaryHome home;
    const auto h = home.home();

    EXPECT_EQ (pathForDisplay (h.getChildFile ("Documents/Cubase Projects/Song/Song.cpr")),
               "Documents" + arrow + "Cubase Projects" + arrow + "Song" + arrow + "Song.cpr");
    EXPECT_EQ (pathForDisplay (juce::File ("/srv/music/Song.cpr")), "/srv/music/Song.cpr");
    // The folders that stand for Windows' application-data folders are named as those: the
    // words and pictures around them are Windows'.
    EXPECT_EQ (pathForDisplay (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                   .getChildFile ("REAPER/Scripts/Quorlin")),
               "AppData" + arrow + "Roaming" + arrow + "REAPER" + arrow + "Scripts" + arrow + "Quorlin");
    EXPECT_EQ (pathForDisplay (quorlin::platform::knownFolder (quorlin::platform::KnownFolder::localApplicationData)
                                   .getChildFile ("Bitwig Studio")),
               "AppData" + arrow + "Local" + arrow + "Bitwig Studio");

    struct Row
    {
        juce::File file, folder;
    };
    // The folder above the project's own is preferred, so that sibling projects are seen too, but
    // not where it would be too wide. For /a/b/c/Song.cpr it is /a/b and is taken; for
    // /a/b/Song.cpr it would be /a, so /a/b stays. Home, a folder directly in home and the top of
    // a disk under /Volumes are refused in the same way.
    const Row rows[] = {
        {h.getChildFile ("Documents/Cubase Projects/Song/Song.cpr"), h.getChildFile ("Documents/Cubase Projects")},
        {h.getChildFile ("Documents/Song/Song.cpr"), h.getChildFile ("Documents/Song")}, // above is under home
        {h.getChildFile ("Song/Song.cpr"), h.getChildFile ("Song")},                     // above is home
        {juce::File ("/Song.cpr"), juce::File ("/")},
        {juce::File ("/a/Song.cpr"), juce::File ("/a")},
        {juce::File ("/a/b/Song.cpr"), juce::File ("/a/b")},
        {juce::File ("/a/b/c/Song.cpr"), juce::File ("/a/b")},
        {juce::File ("/Volumes/Disk/Song/Song.cpr"), juce::File ("/Volumes/Disk/Song")},
    };
    for (const auto& row : rows)
        EXPECT_EQ (watchFolderOf (row.file), row.folder) << row.file.getFullPathName();

    EXPECT_EQ (foldersOutside (
                   {juce::File ("/a/b"), h, juce::File(), juce::File ("/"), juce::File ("/a/b"), juce::File ("/c")}, h),
               (juce::Array<juce::File>{juce::File ("/a/b"), juce::File ("/c")}));
}

TEST (ProjectText, ChangedFilesAndAutoSaveFolders)
{
    const std::pair<const char*, bool> autoSave[] = {{"/p/Song/Auto Save/Song-01.bak", true},
                                                     {"/p/Song/Backups/Song.cpr", true},
                                                     {"/p/HISTORY/a.cpr", true},
                                                     {"/p/Song/Song.cpr", false},
                                                     {"/p/Backup.cpr", false}};
    for (const auto& [path, expected] : autoSave)
        EXPECT_EQ (isAutoSaveOrBackup (juce::File (path)), expected) << path;

    // A Logic project is a folder, so a change to a file within it is reported as the package. The
    // outermost .logicx counts, as Outer.logicx shows. An autosave or undo folder rules a change
    // out only when it lies inside the package: /p/Autosave/Song.logicx is still a project. For
    // Cubase the extension decides, with .cpr and .npr accepted and .bak not.
    const std::tuple<ProjectKind, const char*, const char*> changed[] = {
        {ProjectKind::Cubase, "/p/Song/Song.cpr", "/p/Song/Song.cpr"},
        {ProjectKind::Cubase, "/p/Song/Song.bak", ""},
        {ProjectKind::Cubase, "/p/Song/Song.npr", "/p/Song/Song.npr"},
        {ProjectKind::LogicPackage, "/p/Song/Song.npr", ""},
        {ProjectKind::LogicPackage, "/p/Song.logicx/Alternatives/000/ProjectData", "/p/Song.logicx"},
        {ProjectKind::LogicPackage, "/p/Song.logicx/Alternatives/000/Autosave/ProjectData", ""},
        {ProjectKind::LogicPackage, "/p/Song.logicx/Alternatives/000/Undo Data.nosync/1", ""},
        {ProjectKind::LogicPackage, "/p/Autosave/Song.logicx/Alternatives/000/ProjectData", "/p/Autosave/Song.logicx"},
        {ProjectKind::LogicPackage, "/p/Outer.logicx/Inner.logicx/x", "/p/Outer.logicx"},
        {ProjectKind::LogicPackage, "/p/Song/ProjectData", ""},
        {ProjectKind::StudioOneSong, "/p/Song.song", ""},
    };
    for (const auto& [kind, path, expected] : changed)
        EXPECT_EQ (projectFileToUse (kind, juce::File (path)), expected[0] == 0 ? juce::File() : juce::File (expected))
            << path;
}

TEST (ProjectText, DefaultFoldersAndRecentListFiles)
{
    test::TemporaryHome home;
    // The variable set next moves the documents folder into the temporary home. It holds for the
    // whole process, so it is unset right after the last check that needs it.
    const auto docs = home.home().getChildFile ("Documents");
    ::setenv ("XDG_DOCUMENTS_DIR", docs.getFullPathName().toRawUTF8(), 1);

    EXPECT_EQ (projectFolders ("cubase"),
               (juce::Array<juce::File>{docs.getChildFile ("Cubase Projects"), docs.getChildFile ("Nuendo Projects")}));
    EXPECT_EQ (projectFolders ("studio-one")[0], docs.getChildFile ("Studio Pro/Songs"));
    EXPECT_EQ (projectFolders ("fl-studio"),
               (juce::Array<juce::File>{docs.getChildFile ("Image-Line/FL Studio/Projects")}));
    EXPECT_TRUE (projectFolders ("reaper").isEmpty());
    ::unsetenv ("XDG_DOCUMENTS_DIR");

    // A program folder counts only if its name holds a digit and the list file exists in it.
    // Program folders are found both below the maker's folder and directly in base, as Nuendo 13
    // is.
    const auto base = home.home().getChildFile ("appdata");
    const auto c13 = writeFile (base.getChildFile ("Steinberg/Cubase 13_64/Defaults.xml"));
    const auto c14 = writeFile (base.getChildFile ("Steinberg/Cubase 14/Defaults.xml"));
    writeFile (base.getChildFile ("Steinberg/Cubase LE/Defaults.xml")); // no digit
    base.getChildFile ("Steinberg/Nuendo 12").createDirectory();        // no file
    const auto n = writeFile (base.getChildFile ("Nuendo 13/Defaults.xml"));
    EXPECT_EQ (recentListFiles ("cubase", base), (juce::Array<juce::File>{c13, c14, n}));

    const auto pro = writeFile (base.getChildFile ("Fender/Studio Pro 7/RecentDocuments.settings"));
    const auto one = writeFile (base.getChildFile ("PreSonus/studio one 6/RecentDocuments.settings"));
    writeFile (base.getChildFile ("PreSonus/Notion 6/RecentDocuments.settings"));
    EXPECT_EQ (recentListFiles ("studio-one", base), (juce::Array<juce::File>{pro, one}));
    EXPECT_TRUE (recentListFiles ("logic", base).isEmpty());
}

//==============================================================================
TEST (ProjectWatch, UrlsBecomePaths)
{
    // A drive letter loses the slash before it and may be followed by a bar instead of a colon. A
    // host stays as a leading //server, except localhost, which means this machine. Escapes are
    // decoded once: %25 gives a percent sign, while %2. and %zz are not complete hex pairs and
    // stay as written. %FF alone is not valid UTF-8 and turns into the replacement character.
    const std::pair<const char*, const char*> rows[] = {
        {"file:///C:/Users/me/Songs/a.song", "C:/Users/me/Songs/a.song"},
        {"file:///C|/Songs/a.song", "C:/Songs/a.song"},
        {"file://server/share/a.song", "//server/share/a.song"},
        {"FILE://localhost/home/me/a.song", "/home/me/a.song"},
        {"file:///home/me/My%20Songs/%C3%A9t%C3%A9.song", "/home/me/My Songs/\xc3\xa9t\xc3\xa9.song"},
        {"file:///home/me/100%25/a%2.song", "/home/me/100%/a%2.song"},
        {"file:///home/me/a%zz.song", "/home/me/a%zz.song"},
        {"file:///home/me/bad%FF.song", "/home/me/bad\xef\xbf\xbd.song"},
        {"http://example.com/a.song", ""},
        {"/home/me/a.song", ""},
    };

    for (const auto& [url, path] : rows)
        EXPECT_EQ (pathOfFileUrl (url), juce::String (juce::CharPointer_UTF8 (path))) << url;
}

TEST (ProjectWatch, CubaseRecentPathsGetTheirSeparator)
{
    // The separator follows the folder: only backslashes give a backslash, a slash anywhere gives
    // a slash, as in D:\Mixed/D, and a folder that already ends in one gets no second. The pair
    // with an empty folder is dropped, since a bare name leads nowhere.
    const auto paths = cubaseRecentPaths (defaultsXml (
        {"C:\\Songs\\A", "A.cpr", "/home/me/B/", "B.cpr", "/home/me/C", "C.cpr", "D:\\Mixed/D", "D.cpr", "", "E.cpr"}));
    EXPECT_EQ (paths,
               (juce::StringArray{"C:\\Songs\\A\\A.cpr", "/home/me/B/B.cpr", "/home/me/C/C.cpr", "D:\\Mixed/D/D.cpr"}));

    EXPECT_TRUE (cubaseRecentPaths ("<obj><member name=\"Other\"/>").isEmpty()) << "not XML";
    EXPECT_TRUE (cubaseRecentPaths ("<!DOCTYPE a [<!ENTITY x \"y\">]><a/>").isEmpty()) << "refused by the safe parse";
}

TEST (ProjectWatch, CubaseRecentPathsTakeOnlyTheFilesOwnTags)
{
    // The file's tags are case-sensitive: an element spelt otherwise, met first, is not the one read.
    const juce::String real = "<item><string name=\"Path\" value=\"/home/me/Real\"/>"
                              "<string name=\"Name\" value=\"Real.cpr\"/></item>";
    const juce::String planted = "<string name=\"Path\" value=\"/home/me/Planted\"/>"
                                 "<string name=\"Name\" value=\"Planted.cpr\"/>";
    const auto list = [] (const juce::String& tag, const juce::String& items)
    { return "<" + tag + " name=\"Paths\" type=\"obj\">" + items + "</" + tag + ">"; };
    const auto member = [] (const juce::String& tag, const juce::String& lists)
    { return "<" + tag + " name=\"GRecentDocumentPaths\">" + lists + "</" + tag + ">"; };

    struct Case
    {
        const char* what;
        juce::String xml;
    };
    // The planted entry sits one level deeper from case to case, always ahead of the real one, so
    // a lookup that ignores case would return Planted.cpr. In the last case, real loses its
    // opening item tag and both sets of strings share a single item.
    const Case cases[] = {
        {"a Member before the member", "<obj>" + member ("Member", list ("list", "<item>" + planted + "</item>")) +
                                           member ("member", list ("list", real)) + "</obj>"},
        {"a List before the list",
         "<obj>" + member ("member", list ("List", "<item>" + planted + "</item>") + list ("list", real)) + "</obj>"},
        {"an Item beside the item",
         "<obj>" + member ("member", list ("list", "<Item>" + planted + "</Item>" + real)) + "</obj>"},
        {"String children before the strings",
         "<obj>" +
             member ("member", list ("list", "<item>" + planted.replace ("<string ", "<String ") +
                                                 real.fromFirstOccurrenceOf ("<item>", false, false))) +
             "</obj>"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (cubaseRecentPaths (c.xml), juce::StringArray{"/home/me/Real/Real.cpr"}) << c.what;
}

TEST (ProjectWatch, StudioOneSkipsPinnedSections)
{
    const auto paths = studioOneRecentPaths (
        "<Settings><Section path=\"Recent.pinned\"><Attributes url=\"file:///home/me/pinned.song\"/></Section>"
        "<Section path=\"Recent\"><Attributes url=\"file:///home/me/a.song\"/>"
        "<Attributes url=\"file:///home/me/b.song\"/></Section></Settings>");
    EXPECT_EQ (paths, (juce::StringArray{"/home/me/a.song", "/home/me/b.song"}));
}

TEST_F (ProjectWatchFiles, RecentListOfTheNewestFileOnlyExistingFilesOfTheKind)
{
    const auto a = writeFile (root.getChildFile ("Songs/A/A.cpr"));
    const auto b = writeFile (root.getChildFile ("Songs/B/B.cpr"));
    writeFile (root.getChildFile ("Songs/C/C.song"));

    // The older list names only B; the newer one names C, Gone, A, B and A again. The result A, B
    // therefore shows the order of the newer list, with the wrong kind, the missing file and the
    // repeat left out.
    const auto older = writeFile (root.getChildFile ("Steinberg/Cubase 13/Defaults.xml"),
                                  defaultsXml ({root.getChildFile ("Songs/B").getFullPathName(), "B.cpr"}), t0);
    const auto newer = writeFile (root.getChildFile ("Steinberg/Cubase 14/Defaults.xml"),
                                  defaultsXml ({root.getChildFile ("Songs/C").getFullPathName(), "C.song",
                                                root.getChildFile ("Songs/Gone").getFullPathName(), "Gone.cpr",
                                                root.getChildFile ("Songs/A").getFullPathName(), "A.cpr",
                                                root.getChildFile ("Songs/B").getFullPathName(), "B.cpr",
                                                root.getChildFile ("Songs/A").getFullPathName(), "A.cpr"}),
                                  t0 + 1000);

    juce::File used;
    EXPECT_EQ (readRecentList ({older, newer}, ProjectKind::Cubase, {}, &used), (juce::Array<juce::File>{a, b}));
    EXPECT_EQ (used, newer);

    int asked = 0;
    const auto stopAfterTwo = [&asked] { return ++asked > 2; };
    EXPECT_TRUE (readRecentList ({older, newer}, ProjectKind::Cubase, stopAfterTwo).isEmpty())
        << "the list read so far: the first two entries are of another kind or gone";
}

TEST_F (ProjectWatchFiles, RecentListAboveSixteenMebibytesGivesNothing)
{
    const auto song = writeFile (root.getChildFile ("Songs/A.song"));
    const auto entry = "<Attributes url=\"file://" + song.getFullPathName() + "\"/>";
    const auto list = root.getChildFile ("RecentDocuments.settings");

    // Fifteen fillers of 1 MiB come to 15728640 bytes, and the tags add little, so the file stays
    // below the limit of 16777216 and is still read.
    auto text = "<Settings>" + entry;
    const auto filler = juce::String::repeatedString (" ", 1 << 20);
    for (int i = 0; i < 15; ++i)
        text << filler;
    text << "</Settings>";
    writeFile (list, text);
    ASSERT_LT (list.getSize(), 16777216);
    EXPECT_EQ (readRecentList ({list}, ProjectKind::StudioOneSong, {}), (juce::Array<juce::File>{song}));

    // Blanks after the closing tag leave the XML valid, so only the size, one byte above the
    // limit, can make the second reading give nothing. The stream is closed before the size is
    // checked because buffered bytes would not count yet.
    std::ofstream grow (list.getFullPathName().toStdString(), std::ios::app);
    grow << std::string ((size_t)(16777217 - list.getSize()), ' ');
    grow.close();
    ASSERT_EQ (list.getSize(), 16777217);
    EXPECT_TRUE (readRecentList ({list}, ProjectKind::StudioOneSong, {}).isEmpty());
}

TEST_F (ProjectWatchFiles, AUrlNamingAHostIsNeverTheLocalPathItResembles)
{
    // "file://tmp/..." names the host "tmp": the local file of the same path is not it.
    const auto local = writeFile (root.getChildFile ("a.song"));
    const auto hostUrl = "file:/" + local.getFullPathName();
    ASSERT_TRUE (hostUrl.startsWith ("file://"));
    ASSERT_FALSE (hostUrl.startsWith ("file:///"));
    const auto list =
        writeFile (root.getChildFile ("RecentDocuments.settings"),
                   "<S><A url=\"" + hostUrl + "\"/><A url=\"file://" + local.getFullPathName() + "\"/></S>");

    // The host form becomes a path with two leading slashes. Linux would open that as the local
    // file, so checking for existence is not enough to keep it out.
    EXPECT_EQ (pathOfFileUrl (hostUrl), "/" + local.getFullPathName());
    EXPECT_EQ (readRecentList ({list}, ProjectKind::StudioOneSong, {}), (juce::Array<juce::File>{local}))
        << "only the url without a host is the local file";
}

TEST_F (ProjectWatchFiles, WindowsPathsBecomeFilesOnlyThroughTheDriveMap)
{
    const auto song = writeFile (root.getChildFile ("c/Songs/a.song"));
    // The drive letter leads nowhere until the map gives C a folder; the rest of the path is then
    // appended to it, which leads to c/Songs/a.song under root. The variable is cleared first so
    // that a value from outside can't decide the first check.
    const auto list =
        writeFile (root.getChildFile ("RecentDocuments.settings"), "<S><A url=\"file:///C:/Songs/a.song\"/></S>");

    ::unsetenv ("HALVERIN_DRIVE_MAP");
    EXPECT_TRUE (readRecentList ({list}, ProjectKind::StudioOneSong, {}).isEmpty());

    ::setenv ("HALVERIN_DRIVE_MAP", ("C=" + root.getChildFile ("c").getFullPathName()).toRawUTF8(), 1);
    EXPECT_EQ (readRecentList ({list}, ProjectKind::StudioOneSong, {}), (juce::Array<juce::File>{song}));
    ::unsetenv ("HALVERIN_DRIVE_MAP");
}

TEST_F (ProjectWatchFiles, ListsWrittenByPythonReadToThePathsUnquoteGives)
{
    // The names hold spaces, quotes, an ampersand, angle brackets, a percent sign and letters
    // beyond ASCII, so the song's url needs percent decoding and both files need XML unescaping.
    // The Cubase path is not a url: its 100% must come through untouched.
    const auto folder = root.getChildFile (juce::CharPointer_UTF8 ("Sönge & <Takes> 100%"));
    const auto song = writeFile (folder.getChildFile (juce::CharPointer_UTF8 ("Été \"one\".song")));
    const auto cpr = writeFile (folder.getChildFile (juce::CharPointer_UTF8 ("Mix ünd 'two'.cpr")));
    const auto out = root.getChildFile ("out");
    out.createDirectory();

    juce::ChildProcess python;
    const auto script = R"PY(
import sys, os, urllib.parse, xml.etree.ElementTree as ET
song, cpr, out = sys.argv[1], sys.argv[2], sys.argv[3]
s = ET.Element("Settings")
ET.SubElement(ET.SubElement(s, "Section", path="Recent"), "Attributes", url="file://" + urllib.parse.quote(song))
ET.ElementTree(s).write(os.path.join(out, "RecentDocuments.settings"), encoding="utf-8", xml_declaration=True)
o = ET.Element("obj")
l = ET.SubElement(ET.SubElement(o, "member", name="GRecentDocumentPaths"), "list", name="Paths", type="obj")
i = ET.SubElement(l, "item")
ET.SubElement(i, "string", name="Path", value=os.path.dirname(cpr))
ET.SubElement(i, "string", name="Name", value=os.path.basename(cpr))
ET.ElementTree(o).write(os.path.join(out, "Defaults.xml"), encoding="utf-8", xml_declaration=True)
print(urllib.parse.unquote(urllib.parse.quote(song)) == song)
)PY";
    ASSERT_TRUE (python.start (juce::StringArray{"python3", "-c", script, song.getFullPathName(), cpr.getFullPathName(),
                                                 out.getFullPathName()}));
    // The script prints after both files are written, so waiting for its output also makes sure
    // they are complete. Error output is read too by default, so a Python traceback fails the
    // comparison.
    EXPECT_EQ (python.readAllProcessOutput().trim(), "True");

    EXPECT_EQ (readRecentList ({out.getChildFile ("RecentDocuments.settings")}, ProjectKind::StudioOneSong, {}),
               (juce::Array<juce::File>{song}));
    EXPECT_EQ (readRecentList ({out.getChildFile ("Defaults.xml")}, ProjectKind::Cubase, {}),
               (juce::Array<juce::File>{cpr}));
}

//==============================================================================
TEST_F (ProjectWatchFiles, ScanFindsTheNewestTwoLevelsDownAndSkipsWhatItMust)
{
    // The files to be skipped are dated t0 + 9000, later than b.cpr at t0 + 1000, so one wrongly
    // accepted would win and be noticed. In turn: three folders down, a hidden folder, a backup
    // folder, a plug-in bundle, a hidden file, and a file whose real extension is .txt.
    writeFile (root.getChildFile ("P/a.cpr"), "x", t0);
    const auto deep = writeFile (root.getChildFile ("P/one/two/b.cpr"), "x", t0 + 1000);
    writeFile (root.getChildFile ("P/one/two/three/c.cpr"), "x", t0 + 9000);
    writeFile (root.getChildFile ("P/.hidden/d.cpr"), "x", t0 + 9000);
    writeFile (root.getChildFile ("P/History/e.cpr"), "x", t0 + 9000);
    writeFile (root.getChildFile ("P/Plugin.vst3/f.cpr"), "x", t0 + 9000);
    writeFile (root.getChildFile ("P/.g.cpr"), "x", t0 + 9000);
    writeFile (root.getChildFile ("P/h.CPR.txt"), "x", t0 + 9000);

    const auto found =
        newestProjectFile ({root.getChildFile ("P"), root.getChildFile ("missing")}, ProjectKind::Cubase);
    EXPECT_EQ (found.file, deep);
    EXPECT_FALSE (found.fromRecentList);

    const auto listed = listProjectFiles ({root.getChildFile ("P"), root.getChildFile ("P")}, ProjectKind::Cubase, 12);
    ASSERT_EQ (listed.size(), 2u) << "each file once";
    EXPECT_EQ (listed[0].file, deep);

    // Nuendo saves its projects as ".npr".
    const auto nuendo = writeFile (root.getChildFile ("P/one/n.npr"), "x", t0 + 2000);
    EXPECT_EQ (newestProjectFile ({root.getChildFile ("P")}, ProjectKind::Cubase).file, nuendo);
    EXPECT_NE (newestProjectFile ({root.getChildFile ("P")}, ProjectKind::StudioOneSong).file, nuendo);
    EXPECT_TRUE (listProjectFiles ({root.getChildFile ("P")}, ProjectKind::Cubase, 0).empty());
    EXPECT_TRUE (listProjectFiles ({root.getChildFile ("P")}, ProjectKind::None, 5).empty());
}

TEST_F (ProjectWatchFiles, RealFlProjectsTheNewestNeverInBackupOrThreeDown)
{
    const auto source = juce::File ("/work/shared/realdata/fl/projects");
    if (!source.isDirectory())
        HALVERIN_SKIP_UNLESS_CI_DATA ("no real FL Studio projects here");

    const auto projects = root.getChildFile ("Projects");
    juce::int64 when = t0;
    juce::File newestPlain;

    for (const auto& file : source.findChildFiles (juce::File::findFiles, false, "*.flp"))
    {
        auto copy = projects.getChildFile ("Songs").getChildFile (file.getFileName());
        copy.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.copyFileTo (copy));
        // Each copy is a second newer than the one before, so the last one copied is the newest,
        // whatever order findChildFiles gives.
        copy.setLastModificationTime (juce::Time (when += 1000));
        newestPlain = copy;
    }

    const auto backup = projects.getChildFile ("Songs/Backup/autosave.flp");
    writeFile (backup, "x", when + 5000);
    writeFile (projects.getChildFile ("a/b/c/deep.flp"), "x", when + 6000);

    EXPECT_EQ (newestProjectFile ({projects}, ProjectKind::FlStudio).file, newestPlain);
    EXPECT_EQ (newestProjectFile ({projects}, ProjectKind::Cubase).file, juce::File());
}

TEST_F (ProjectWatchFiles, AFolderIsScannedOnlyAsFarAsItsFirstFourThousandEntries)
{
    const auto folder = root.getChildFile ("Many");
    folder.createDirectory();

    // This makes 100 files more than the scan reads. The limit of 10000 below is larger than both
    // numbers, so the 4000 can only come from the bound on the scan.
    for (int i = 0; i < 4100; ++i)
        std::ofstream (folder.getChildFile ("p" + juce::String (i) + ".cpr").getFullPathName().toStdString()) << "x";

    EXPECT_EQ (listProjectFiles ({folder}, ProjectKind::Cubase, 10000).size(), 4000u);
}

TEST_F (ProjectWatchFiles, CubaseTakesANewerFileBesideItsRecentEntries)
{
    const auto listed = writeFile (root.getChildFile ("Projects/Listed/Listed.cpr"), "x", t0);
    const auto beside = writeFile (root.getChildFile ("Projects/Beside/Beside.cpr"), "x", t0 + 5000);
    const auto list = writeFile (root.getChildFile ("Defaults.xml"),
                                 defaultsXml ({listed.getParentDirectory().getFullPathName(), "Listed.cpr"}));

    // No folders are given, so Beside.cpr can only be reached by way of the list's entry. At t0 +
    // 5000 it beats Listed.cpr at t0, and a winner from the scan is not marked as coming from the
    // list.
    const auto found = findProject ({}, {list}, ProjectKind::Cubase, {});
    EXPECT_EQ (found.file, beside) << "the folder above the entry's folder is scanned too";
    EXPECT_FALSE (found.fromRecentList);

    beside.setLastModificationTime (juce::Time (t0 - 5000));
    const auto again = findProject ({}, {list}, ProjectKind::Cubase, {});
    EXPECT_EQ (again.file, listed);
    EXPECT_TRUE (again.fromRecentList);
    EXPECT_EQ (again.listModified, list.getLastModificationTime());

    // A list whose entries are all of another kind or gone: the scan's newest.
    const auto stale = writeFile (root.getChildFile ("Stale/Defaults.xml"), defaultsXml ({"/nowhere", "Gone.cpr"}));
    EXPECT_EQ (findProject ({root.getChildFile ("Projects")}, {stale}, ProjectKind::Cubase, {}).file, listed);
}

TEST_F (ProjectWatchFiles, AListRewrittenDuringTheLookKeepsTheTimeItWasReadAt)
{
    const auto song = writeFile (root.getChildFile ("Songs/A.song"), "x", t0);
    const auto list = writeFile (root.getChildFile ("RecentDocuments.settings"),
                                 "<Settings><Attributes url=\"file://" + song.getFullPathName() + "\"/></Settings>",
                                 t0 + 1000);

    // The DAW writes its list again while the look goes through the paths it read.
    const auto rewrite = [&list] { return !list.setLastModificationTime (juce::Time (t0 + 60000)); };
    // The stop callback serves as a hook into the middle of the look. Setting the time succeeds,
    // so its negation answers false and the look goes on. The list's time must be taken before the
    // entries are gone through, or listModified would be t0 + 60000.
    const auto found = findProject ({}, {list}, ProjectKind::StudioOneSong, rewrite);

    EXPECT_EQ (found.file, song);
    EXPECT_EQ (found.listModified, juce::Time (t0 + 1000)) << "what was read, not the list written since";
}

TEST_F (ProjectWatchFiles, NewerLookResult)
{
    const auto inUse = writeFile (root.getChildFile ("a.cpr"), "x", t0);
    const ProjectWatch::LookResult newer{root.getChildFile ("b.cpr"), juce::Time (t0 + 1000), true, {}};
    const ProjectWatch::LookResult older{root.getChildFile ("b.cpr"), juce::Time (t0 - 1000), true, {}};

    // A result counts if it is newer than the file in use, or if there is no such file: none given
    // or gone from disk. The file in use is not a find of its own, even with a later time; an
    // empty result means there is nothing to suggest.
    EXPECT_EQ (newerLookResult (inUse, newer), newer);
    EXPECT_EQ (newerLookResult (inUse, older), ProjectWatch::LookResult());
    EXPECT_EQ (newerLookResult ({}, older), older);
    EXPECT_EQ (newerLookResult (root.getChildFile ("gone.cpr"), older), older);
    EXPECT_EQ (newerLookResult (inUse, {inUse, juce::Time (t0 + 5000), false, {}}), ProjectWatch::LookResult());
}

//==============================================================================
TEST (ProjectWatch, PaceLooksOftenForAMinuteThenAtTheRegularPace)
{
    ProjectWatch::Pace pace;
    pace.bringActive (true, 0);
    EXPECT_EQ (pace.nextDue, 0);
    EXPECT_EQ (pace.nextLookTime (0), 0) << "the first look at once";

    // Looks taken as soon as due, the way the timer does.
    const auto lookAt = [&pace] (juce::int64 t)
    {
        pace.lastLook = t;
        pace.nextDue = t + pace.interval;
    };

    lookAt (0);
    pace.often = true;
    pace.oftenSince = 500;
    std::vector<juce::int64> looks;

    // Each tick comes at the next look time and looks when that time has come.
    for (juce::int64 t = 500; t <= 100000;)
    {
        // With the last look at 0, the short pace gives 2000, then 4000 and so on to 60000. The
        // next would be 62000, past 500 + 60000 = 60500, so the regular time counts: 60000 + 20000
        // = 80000.
        const auto next = pace.nextLookTime (t);
        // A negative answer means that no look is due. It would keep this loop looking at the same
        // t without end, so it must stop the test.
        ASSERT_GE (next, 0);

        if (next <= t)
        {
            looks.push_back (t);
            lookAt (t);
        }
        else
        {
            t = next;
        }
    }

    ASSERT_GE (looks.size(), 4u);
    EXPECT_EQ (looks[0], 2000);
    EXPECT_EQ (looks[1], 4000);
    const auto lastOften = std::find_if (looks.begin(), looks.end(), [] (juce::int64 t) { return t > 60500; });
    ASSERT_NE (lastOften, looks.end());
    EXPECT_EQ (*(lastOften - 1), 60000) << "every 2 s until a minute after it was switched on";
    EXPECT_EQ (*lastOften, 80000) << "then the regular 20 s";

    pace.looking = true;
    EXPECT_EQ (pace.nextLookTime (0), -1);
    pace.looking = false;
    pace.bringActive (false, 0);
    EXPECT_EQ (pace.nextLookTime (0), -1);
    EXPECT_EQ (pace.soonAt, -1);
}

TEST (ProjectWatch, AChangeBringsALookASecondLaterButNeverSoonerThanTheGap)
{
    ProjectWatch::Pace pace;
    pace.bringActive (true, 0);
    // The regular look is due at 30000. The change asks for 10400, but the last look was at 10000
    // and the gap is 1000, so the answer is 11000. An early time of 12000 lies beyond the gap and
    // is taken as it stands.
    pace.lastLook = 10000;
    pace.nextDue = 30000;
    pace.soonAt = 10400;
    EXPECT_EQ (pace.nextLookTime (10400), 11000) << "the least gap between two timed looks";
    pace.soonAt = 12000;
    EXPECT_EQ (pace.nextLookTime (11000), 12000);
}

namespace
{
// Gives a ProjectWatch its surroundings as callables: the folders, the link state and the clock.
// Some of them refer to this fixture, which outlives the watch because each test makes the watch
// as a local.
struct ProjectWatchRun : ::testing::Test
{
    test::TemporaryHome home;
    juce::File folder = home.home().getChildFile ("Projects");
    juce::int64 clock = 100000;
    bool connected = true;
    int changes = 0;

    ProjectWatch::Setup setup (int lookWait = 0)
    {
        ProjectWatch::Setup s;
        s.kind = ProjectKind::Cubase;
        s.folders = [f = folder] { return juce::Array<juce::File>{f}; };
        s.isConnected = [this] { return connected; };
        s.lookWait = lookWait;
        s.clock = [this] { return clock; };
        return s;
    }
};
} // namespace

TEST_F (ProjectWatchRun, ALookPostsItsResultAndACallbackOnTheMessageThread)
{
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), "x", t0);
    ProjectWatch watch (setup());
    watch.onChange = [this] { ++changes; };
    watch.start();

    // The first look needs no request beyond start, but its result and the callback only arrive
    // while the message loop runs, so the test has to run it. The 20 seconds are an upper bound,
    // not a fixed wait.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return changes == 1; }, 20000));
    EXPECT_EQ (watch.lastResult().file, song);
    EXPECT_EQ (watch.lastResult().modified, juce::Time (t0));
    EXPECT_FALSE (watch.isLooking());

    // Asked twice while one runs: one more look after it.
    writeFile (folder.getChildFile ("New/New.cpr"), "x", t0 + 1000);
    watch.lookSoon();
    watch.lookSoon();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return changes >= 2; }, 20000));
    // At most two more callbacks may follow the first one, hence the bound of 3. The extra 200 ms
    // give a surplus one time to show.
    test::runMessageLoopFor (200);
    EXPECT_LE (changes, 3);
    EXPECT_EQ (watch.lastResult().file, folder.getChildFile ("New/New.cpr"));
}

TEST_F (ProjectWatchRun, AStoppedLookPostsNothingAndADestroyedWatchTakesNothing)
{
    writeFile (folder.getChildFile ("Song/Song.cpr"));
    std::atomic<bool> release{false};
    std::atomic<int> listCalls{0};
    auto s = setup();
    // Holds the look inside this call until the test lets go, which makes it certain that stop
    // comes while a look is running.
    s.recentLists = [&release, &listCalls]
    {
        ++listCalls;
        while (!release.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return juce::Array<juce::File>();
    };

    {
        ProjectWatch watch (s);
        watch.onChange = [this] { ++changes; };
        watch.start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return listCalls.load() == 1; }, 20000));
        watch.stop();
        release = true;
        test::runMessageLoopFor (300);
        EXPECT_EQ (changes, 0);
        EXPECT_EQ (watch.lastResult().file, juce::File());
        // Closed again before the second start; otherwise that look could finish and deliver its
        // result while the loop below still runs.
        release = false;
        watch.start();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return listCalls.load() == 2; }, 20000));
        // No message loop runs between this line and the end of the scope, so a result can't be
        // delivered while the watch still exists; what was posted is handled by the loop after it.
        release = true;
    }

    test::runMessageLoopFor (300);
    EXPECT_EQ (changes, 0) << "the watch is gone: its result is dropped";
}

TEST_F (ProjectWatchRun, WhileNotConnectedNoTimedLookAndACallbackEachTick)
{
    connected = false;
    int looks = 0;
    auto s = setup (20);
    s.recentLists = [&looks]
    {
        ++looks;
        return juce::Array<juce::File>();
    };
    ProjectWatch watch (s);
    watch.onChange = [this] { ++changes; };
    watch.start(); // looks once on start, as asked
    // One callback can come from the look at start; the others come from timer ticks without a
    // look, as the count of 1 below shows.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return changes >= 5; }, 20000));
    EXPECT_EQ (looks, 1);
    EXPECT_FALSE (watch.pace().active);

    watch.fileChanged (folder.getChildFile ("Song/Song.cpr"));
    EXPECT_EQ (watch.pace().soonAt, -1) << "no early look while not connected";

    connected = true;
    watch.linkStateChanged();
    EXPECT_TRUE (watch.pace().active);
    watch.fileChanged (folder.getChildFile ("Backups/Song.cpr"));
    EXPECT_EQ (watch.pace().soonAt, -1) << "a backup folder brings no early look";
    watch.fileChanged (folder.getChildFile ("Song/Song.cpr"));
    // The clock stands at 100000, so the early look is set for 101000. No message loop runs in
    // between, so no timer can take it away first.
    EXPECT_EQ (watch.pace().soonAt, clock + 1000);
}

TEST_F (ProjectWatchRun, TheTimerLooksAtItsPaceWhileConnected)
{
    writeFile (folder.getChildFile ("Song/Song.cpr"));
    std::atomic<int> looks{0};
    auto s = setup (30);
    s.clock = {}; // the real clock: the timer paces the looks
    s.recentLists = [&looks]
    {
        ++looks;
        return juce::Array<juce::File>();
    };
    ProjectWatch watch (s);
    watch.start();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return looks.load() >= 4; }, 20000));
    EXPECT_EQ (watch.pace().interval, 30);
    EXPECT_EQ (watch.pace().minGap, 30);

    watch.stop();
    // A look running at the moment of stop may still count, so it gets 100 ms to end before the
    // number is noted.
    test::runMessageLoopFor (100);
    const int stopped = looks.load();
    test::runMessageLoopFor (300);
    EXPECT_EQ (looks.load(), stopped) << "no look after stop";
}

TEST_F (ProjectWatchRun, TheLookThreadCarriesItsName)
{
    // The look asks its own thread for the name, so nothing here depends on reading /proc.
    std::atomic<bool> release{false};
    std::atomic<bool> asked{false};
    char name[16] = {};
    auto s = setup();
    s.recentLists = [&]
    {
        ::prctl (PR_GET_NAME, name, 0, 0, 0);
        // Set after the name is filled in: seeing it true on the other thread also guarantees that
        // the name can be read there.
        asked = true;
        while (!release.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return juce::Array<juce::File>();
    };
    ProjectWatch watch (s);
    watch.start();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return asked.load(); }, 20000));

    // Copied while the look is still held, so nothing writes to the buffer at the same time.
    const auto shown = juce::String (name);
    release = true;
    // Linux keeps 15 characters of a thread name plus a closing null, so the expected name is cut
    // to 15 as well. The cut may leave a space at the end, hence trimEnd on both sides.
    EXPECT_EQ (shown.trimEnd(), juce::String (ProjectWatch::lookThreadName).substring (0, 15).trimEnd());
}
