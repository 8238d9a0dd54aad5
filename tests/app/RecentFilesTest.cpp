/*
 * Writes a desktop's list of recently used files into a temporary home and checks which files the
 * lookup returns for an extension and a start time. Entries are built by bookmark(), with
 * addresses from uriOf(), and writeList() wraps them into a complete XML document. The list has to
 * be written before the lookup is called, and the listed files have to exist on disk, since an
 * entry for a missing file is dropped. Results are judged by membership, count and order.
 */
#include "app/platform/RecentFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin;

namespace
{
/** A home whose desktop lists recently used files as the desktop writes them. */
struct RecentFiles : ::testing::Test
{
    tolven::test::TemporaryHome home;
    juce::File songs = home.home().getChildFile ("Songs");
    // The limit is exclusive: an entry stamped exactly 10:00:00 is not listed.
    const juce::Time since = juce::Time::fromISO8601 ("2026-12-27T10:00:00Z");

    void SetUp() override { ASSERT_TRUE (songs.createDirectory()); }

    juce::File list() const { return home.home().getChildFile ("data/recently-used.xbel"); }

    // The visited time also fills the bookmark's own modified attribute. The application's stamp
    // follows it unless given separately, which lets a case be old by the bookmark (09:00) but
    // recent by the application (10:02). The href goes in without XML escaping, so it must not
    // hold quotes, ampersands or angle brackets; uriOf() percent-escapes those.
    static juce::String bookmark (const juce::String& href, const juce::String& visited,
                                  const juce::String& applicationModified = {})
    {
        const auto modified = applicationModified.isNotEmpty() ? applicationModified : visited;
        return "  <bookmark href=\"" + href + "\" added=\"2026-01-01T08:00:00.000000Z\" modified=\"" + visited +
               "\" visited=\"" + visited +
               "\">\n    <info>\n      <metadata owner=\"http://freedesktop.org\">\n        <mime:mime-type "
               "type=\"application/octet-stream\"/>\n        <bookmark:applications>\n          "
               "<bookmark:application name=\"Cubase\" exec=\"&apos;cubase %u&apos;\" modified=\"" +
               modified +
               "\" count=\"1\"/>\n        </bookmark:applications>\n      </metadata>\n    </info>\n  "
               "</bookmark>\n";
    }

    // Returns void because the ASSERT macros need it. A failed assertion leaves this function, not
    // the calling test. An earlier list at the same place is replaced, and both prefixes used by
    // bookmark() are declared on the root element.
    void writeList (const juce::String& bookmarks, const juce::File& where) const
    {
        ASSERT_TRUE (where.getParentDirectory().createDirectory());
        ASSERT_TRUE (
            where.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n      "
                                   "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n      "
                                   "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n" +
                                   bookmarks + "</xbel>"));
    }

    /** The URI as the desktop writes it: every byte of the UTF-8 path escaped but the plain ones. */
    static juce::String uriOfFile (const juce::File& file)
    {
        // An absolute path brings its own leading slash, so the result starts with three slashes
        // and names no host.
        juce::String uri ("file://");
        const auto path = file.getFullPathName().toStdString();
        // The loop runs over bytes, not characters: Ü is the two bytes C3 9C and becomes %C3%9C,
        // and a space becomes %20.
        for (const auto c : path)
        {
            // Where char is signed, C3 would be negative and its hex form would come out as
            // ffffffc3 without this cast.
            const auto byte = (unsigned char)c;
            // The range check is needed because C3, taken as a character code, is the letter Ã and
            // could pass as plain.
            if (juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar)byte) && byte < 0x80)
                uri << (char)byte;
            else if (juce::String ("-_./~").containsChar ((juce::juce_wchar)byte))
                uri << (char)byte;
            else
                uri << "%" << juce::String::toHexString ((int)byte).paddedLeft ('0', 2).toUpperCase();
        }
        return uri;
    }

    // The file need not exist, which the case of the project that is gone relies on.
    juce::String uriOf (const juce::String& name) const { return uriOfFile (songs.getChildFile (name)); }
};
} // namespace

TEST_F (RecentFiles, ListsTheFilesOfTheExtensionUsedSinceTheTimeNewestFirst)
{
    // The literal is split because b and e are hex digits too: in one piece, they would be read as
    // part of the escape before them.
    const juce::String umlaut = juce::CharPointer_UTF8 ("\xc3\x9c"
                                                        "ber Song.cpr");
    for (const auto& name :
         {juce::String ("Take.cpr"), juce::String ("SHOUT.CPR"), juce::String ("Old.cpr"), juce::String ("Mix.wav"),
          umlaut, juce::String ("Later.cpr"), juce::String ("Shouted.cpr"), juce::String ("Stamped.cpr")})
        ASSERT_TRUE (songs.getChildFile (name).create());
    ASSERT_TRUE (songs.getChildFile ("Band.logicx").createDirectory());

    // The text in what labels a failure, entry goes into the list as it stands, and listed is the
    // expected outcome.
    struct Case
    {
        const char* what;
        juce::String entry;
        bool listed;
    };
    // The four entries to be listed have different times, 10:05 down to 10:02, so their order is
    // fixed. Several of those to be rejected are stamped 10:06, so one let through by mistake
    // would be newer than all the expected files.
    const Case cases[] = {
        {"a project opened after the time", bookmark (uriOf ("Take.cpr"), "2026-12-27T10:05:00.123456Z"), true},
        {"its extension in capitals", bookmark (uriOf ("SHOUT.CPR"), "2026-12-27T10:04:00Z"), true},
        {"one opened before the time", bookmark (uriOf ("Old.cpr"), "2026-12-27T09:59:59.999999Z"), false},
        {"one opened at the time itself", bookmark (uriOf ("Old.cpr"), "2026-12-27T10:00:00Z"), false},
        {"another extension", bookmark (uriOf ("Mix.wav"), "2026-12-27T10:06:00Z"), false},
        {"a project that is gone", bookmark (uriOf ("Gone.cpr"), "2026-12-27T10:06:00Z"), false},
        {"not a local file", bookmark ("sftp://studio/Songs/Take.cpr", "2026-12-27T10:06:00Z"), false},
        {"a file of another computer",
         bookmark ("file://studio" + songs.getChildFile ("Take.cpr").getFullPathName(), "2026-12-27T10:06:00Z"), false},
        {"escaped UTF-8 in its name", bookmark (uriOf (umlaut), "2026-12-27T10:03:00Z"), true},
        {"a program used it after the time",
         bookmark (uriOf ("Later.cpr"), "2026-12-27T09:00:00Z", "2026-12-27T10:02:00Z"), true},
        // The list's tags are case-sensitive: these elements are none of its own.
        {"an element spelt Bookmark",
         bookmark (uriOf ("Shouted.cpr"), "2026-12-27T10:06:00Z")
             .replace ("<bookmark href", "<Bookmark href")
             .replace ("</bookmark>\n", "</Bookmark>\n"),
         false},
        {"a program's entry spelt Application after the time",
         bookmark (uriOf ("Stamped.cpr"), "2026-12-27T09:00:00Z", "2026-12-27T10:02:00Z")
             .replace ("<bookmark:application ", "<bookmark:Application "),
         false},
    };

    juce::String entries;
    for (const auto& c : cases)
        entries << c.entry;
    // All the cases share one list and one lookup, so rejected entries must not disturb the
    // accepted ones around them.
    writeList (entries, list());
    const auto found = platform::recentFilesWithExtension (".cpr", since);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The address is cut back out of the entry, so the expected value is exactly what the list
        // held.
        const auto href =
            c.entry.fromFirstOccurrenceOf ("href=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        // Each found file is turned back into an address and compared as text, which also proves
        // that the escaped umlaut was decoded to the right bytes.
        bool listed = false;
        for (const auto& file : found)
            listed = listed || uriOfFile (file) == href;
        EXPECT_EQ (listed, c.listed);
    }

    // The count catches surplus or repeated files that the search above would not notice, and
    // guards the indexing below. Later.cpr comes last because its application stamp of 10:02 ranks
    // it, not its visit at 09:00.
    ASSERT_EQ (found.size(), 4);
    EXPECT_EQ (found[0].getFileName(), "Take.cpr");
    EXPECT_EQ (found[1].getFileName(), "SHOUT.CPR");
    EXPECT_EQ (found[2].getFileName(), umlaut);
    EXPECT_EQ (found[3].getFileName(), "Later.cpr");

    // A Logic Pro project is a package folder.
    writeList (bookmark (uriOf ("Band.logicx"), "2026-12-27T10:05:00Z"), list());
    EXPECT_EQ (platform::recentFilesWithExtension (".logicx", since),
               juce::Array<juce::File> (songs.getChildFile ("Band.logicx")));
}

TEST_F (RecentFiles, ListsNothingWithoutAReadableList)
{
    // The project exists throughout, so an empty result can't be due to a missing file.
    ASSERT_TRUE (songs.getChildFile ("Take.cpr").create());
    EXPECT_TRUE (platform::recentFilesWithExtension (".cpr", since).isEmpty()) << "no list";

    ASSERT_TRUE (list().getParentDirectory().createDirectory());
    // The text ends inside the bookmark tag, after a complete href, so a usable address alone is
    // not enough for a file to be listed.
    ASSERT_TRUE (list().replaceWithText ("<xbel><bookmark href=\"" + uriOf ("Take.cpr") + "\""));
    EXPECT_TRUE (platform::recentFilesWithExtension (".cpr", since).isEmpty()) << "a list cut short";

    // This list is complete and its entry is recent enough, which leaves the empty extension as
    // the reason for the empty result.
    writeList (bookmark (uriOf ("Take.cpr"), "2026-12-27T10:05:00Z"), list());
    EXPECT_TRUE (platform::recentFilesWithExtension ({}, since).isEmpty()) << "no extension";
}

TEST_F (RecentFiles, ARelativeDataFolderIsNotTakenAndTheListIsReadUnderTheHome)
{
    ASSERT_TRUE (songs.getChildFile ("Take.cpr").create());
    // The list is placed in the default data folder under the home, not where list() points. By
    // the XDG convention a relative XDG_DATA_HOME is ignored, and the lookup has to fall back to
    // this folder.
    writeList (bookmark (uriOf ("Take.cpr"), "2026-12-27T10:05:00Z"),
               home.home().getChildFile (".local/share/recently-used.xbel"));
    ::setenv ("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ (platform::recentFilesWithExtension (".cpr", since).size(), 1);
}
