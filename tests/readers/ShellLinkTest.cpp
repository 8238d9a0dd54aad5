/*
 * Checks the reading of Windows shortcut files against shortcuts built in memory. The byte-level
 * tests set fields of a builder, turn them into bytes and hand those to the reader, which gives
 * either the list of paths it finds or the one project target it settles on. Damaged input is made
 * by changing the finished bytes. The last test writes shortcuts into a temporary home and
 * searches a Recent folder there by project name.
 */
#include "readers/ShellLink.h"
#include "tests/support/ShellLinkBuilder.h"
#include "tests/support/TemporaryHome.h"

#include "tests/readers/FlTestHelpers.h"

#include <gtest/gtest.h>


using namespace quorlin::tolven;
using namespace quorlin::tolven::test::lnk;

namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

juce::StringArray pathsOf (const Bytes& bytes) { return shellLinkPaths (bytes.data(), bytes.size()); }

juce::String targetOf (const Bytes& bytes) { return shellLinkTargetPath (bytes.data(), bytes.size()); }

Bytes utf16Units (std::initializer_list<std::uint16_t> units)
{
    Bytes bytes;
    for (const auto unit : units)
        appendLittleEndian (bytes, unit, 2);
    return bytes;
}

bool writeBytes (const juce::File& file, const Bytes& bytes)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.data(), bytes.size());
}
} // namespace

TEST (ShellLink, PathsOutOfTheFields)
{
    ShellLink both;
    both.idList = Bytes (20, 0x11);
    both.ansiBase = "D:\\Work\\";
    both.ansiSuffix = "Song.flp";
    both.unicodeBase = utf8 ("D:\\Work\\\xe6\x9b\xb2.flp");

    // The working folder ends in two backslashes and the relative path climbs two levels, yet the
    // one path expected is D:\Work\Beat.flp, with no doubled separator and no dots left in it.
    ShellLink counted;
    counted.relativePath = "..\\..\\Work\\Beat.flp";
    counted.workingDir = "D:\\Work\\\\";
    counted.name = "A beat";

    ShellLink ansiStrings = counted;
    ansiStrings.unicodeStrings = false;

    ShellLink cp1252;
    cp1252.ansiBase = "D:\\Caf\x80\x81.flp";

    // The size the LinkInfo claims grows by 1000 and runs past the data. No path is expected then,
    // not even the one the counted strings give on their own.
    ShellLink infoPastEnd = counted;
    infoPastEnd.ansiBase = "D:\\Work\\Cut.flp";
    infoPastEnd.linkInfoSizeChange = 1000;

    ShellLink cutStrings = counted;
    auto cut = cutStrings.bytes();
    cut.resize (cut.size() - 3);

    const auto headerOnly = ShellLink().bytes();
    Bytes wrongHeader = ShellLink().bytes();
    // A shortcut's header states its own size, 76, low byte first, so 75 is a wrong one. Byte 19
    // below is the last of the 16 class bytes that follow the four size bytes.
    wrongHeader[0] = 75;
    Bytes wrongClass = ShellLink().bytes();
    wrongClass[19] = 0;

    const struct
    {
        const char* what;
        Bytes bytes;
        juce::StringArray paths;
    } cases[] = {
        {"Unicode before ANSI", both.bytes(), {utf8 ("D:\\Work\\\xe6\x9b\xb2.flp"), "D:\\Work\\Song.flp"}},
        {"the working folder and the relative path", counted.bytes(), {"D:\\Work\\Beat.flp"}},
        {"ANSI counted strings", ansiStrings.bytes(), {"D:\\Work\\Beat.flp"}},
        {"Windows-1252", cp1252.bytes(), {utf8 ("D:\\Caf\xe2\x82\xac\xef\xbf\xbd.flp")}},
        {"a LinkInfo past the end", infoPastEnd.bytes(), {}},
        {"cut counted strings", cut, {}},
        {"only a header", ShellLink().bytes(), {}},
        {"another header size", wrongHeader, {}},
        {"another class", wrongClass, {}},
        {"75 bytes", Bytes (headerOnly.begin(), headerOnly.begin() + 75), {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (pathsOf (c.bytes), c.paths);
    }

    EXPECT_EQ (targetOf (both.bytes()), utf8 ("D:\\Work\\\xe6\x9b\xb2.flp"));
    EXPECT_EQ (targetOf (cp1252.bytes()), ""); // an undefined byte is no character of the name
    EXPECT_EQ (targetOf (ShellLink().bytes()), "");
}

TEST (ShellLink, SurrogatesAreJoinedOnlyAsPairs)
{
    ShellLink pair;
    pair.unicodeBase = utf8 ("D:\\\xf0\x9f\x8e\xb5.flp");
    EXPECT_EQ (targetOf (pair.bytes()), utf8 ("D:\\\xf0\x9f\x8e\xb5.flp"));

    // A high half before a letter: no code point beyond U+10FFFF, and no target.
    ShellLink lone;
    lone.workingDir = "D:\\";
    lone.relativePath = "QA.flp";
    auto bytes = lone.bytes();
    const auto q = std::search (bytes.begin(), bytes.end(), std::begin ("Q"), std::begin ("Q") + 1);
    ASSERT_NE (q, bytes.end());
    // The two bytes of the UTF-16 Q, 51 00, become 3C D8, which is the unit 0xD83C: a high half
    // now followed by A instead of a low half.
    q[0] = 0x3C;
    q[1] = 0xD8;
    // The damaged name still comes out as a path, with U+FFFD in place of the half, but such a
    // path is not taken as the target.
    ASSERT_EQ (pathsOf (bytes).size(), 1);
    EXPECT_TRUE (pathsOf (bytes)[0].containsChar ((juce::juce_wchar)0xFFFD));
    EXPECT_EQ (targetOf (bytes), "");
}

TEST (ShellLink, RawTextWhenNoFieldNamesIt)
{
    auto utf16Block = utf16Units ({0xFFFF, 'x', 0});
    const auto path = test::fl::utf16Of ("D:\\Music\\Raw.flp");
    utf16Block.insert (utf16Block.end(), path.begin(), path.end());

    ShellLink unknownBlock;
    unknownBlock.tail = utf16Block;
    ShellLink oddAlignment;
    oddAlignment.tail = Bytes {7};
    oddAlignment.tail.insert (oddAlignment.tail.end(), utf16Block.begin(), utf16Block.end());
    ShellLink eightBit;
    eightBit.tail = test::fl::bytesOf (std::string ("\x01junk\x02 E:/Beats/Eight.flp\x03", 25));
    ShellLink notAProject;
    notAProject.tail = test::fl::bytesOf ("C:\\test\\a.txt");

    const struct
    {
        const char* what;
        Bytes bytes;
        const char* target;
    } cases[] = {
        {"UTF-16 in an unknown block", unknownBlock.bytes(), "D:\\Music\\Raw.flp"},
        {"UTF-16 at an odd byte", oddAlignment.bytes(), "D:\\Music\\Raw.flp"},
        {"8-bit text", eightBit.bytes(), "E:/Beats/Eight.flp"},
        {"no project", notAProject.bytes(), ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (targetOf (c.bytes), c.target);
    }
}

// Spaces around the text and letter case don't matter, and a drive, a share or a leading backslash
// will do as the start. A relative path, a forward slash at the start, a further extension after
// .flp and a bare .flp are turned down.
TEST (ShellLink, LooksLikeAProjectPath)
{
    const struct
    {
        const char* text;
        bool looks;
    } cases[] = {
        {"D:\\Work\\Song.flp", true}, {" d:/work/song.FLP ", true}, {"\\\\server\\share\\Song.flp", true},
        {"\\Work\\Song.flp", true},   {"1:\\Song.flp", true},       {"Work\\Song.flp", false},
        {"D:\\Work\\Song.flp.txt", false}, {"/home/me/Song.flp", false}, {".flp", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (looksLikeFlpPath (c.text), c.looks) << c.text;
}

TEST (ShellLink, ProjectsInTheRecentFolder)
{
    test::TemporaryHome home;
    const auto drive = home.home().getChildFile ("drive-d");
    // Takes the place of drive D, so that D:\Work\Beat.flp leads to Work/Beat.flp in this folder.
    // It has to exist before the searches below.
    const test::DriveD map (drive);
    const auto recent = windowsRecentFolder();
    EXPECT_TRUE (recent.getFullPathName().endsWith ("Microsoft/Windows/Recent"));
    EXPECT_TRUE (recent.isAChildOf (home.home()));

    for (const auto* project : {"Work/Song.flp", "Work/Other.flp", "Work/Beat.flp", "Work/Big.flp"})
        ASSERT_TRUE (writeBytes (drive.getChildFile (project), {1}));

    const auto shortcutTo = [] (const std::string& target)
    {
        ShellLink link;
        link.ansiBase = target;
        return link.bytes();
    };

    // Other.flp exists, but the shortcut called Song leads to a project of another name, so a
    // search for Song gives nothing.
    ASSERT_TRUE (writeBytes (recent.getChildFile ("Song.lnk"), shortcutTo ("D:\\Work\\Other.flp")));
    // Two shortcuts lead to one project, their targets differing only in letter case; the search
    // for Beat must list it once.
    ASSERT_TRUE (writeBytes (recent.getChildFile ("Beat.flp.lnk"), shortcutTo ("D:\\Work\\Beat.flp")));
    ASSERT_TRUE (writeBytes (recent.getChildFile ("Beat.lnk"), shortcutTo ("d:\\work\\beat.flp")));
    ASSERT_TRUE (writeBytes (recent.getChildFile ("Share.lnk"), shortcutTo ("\\\\server\\share\\Share.flp")));
    ASSERT_TRUE (writeBytes (recent.getChildFile ("Gone.lnk"), shortcutTo ("D:\\Work\\Gone.flp")));
    ASSERT_TRUE (writeBytes (recent.getChildFile ("Elsewhere.lnk"), shortcutTo ("E:\\Elsewhere.flp")));
    auto large = shortcutTo ("D:\\Work\\Big.flp");
    // 64 KiB is 65536 bytes, so this shortcut is one byte larger. Its project exists and its
    // fields are whole, which leaves the size as the reason it is passed over.
    large.resize (65537, 0);
    ASSERT_TRUE (writeBytes (recent.getChildFile ("Big.lnk"), large));
    // This one lies beside the Recent folder and leads to an existing Song.flp, so a search for
    // ../Song would find it if names could climb out of the folder.
    ASSERT_TRUE (writeBytes (recent.getParentDirectory().getChildFile ("Song.lnk"), shortcutTo ("D:\\Work\\Song.flp")));

    const struct
    {
        const char* name;
        std::vector<juce::File> found;
    } cases[] = {
        {"Song", {}},
        {"Beat", {drive.getChildFile ("Work/Beat.flp")}},
        {"Share", {}},
        {"Gone", {}},
        {"Elsewhere", {}},
        {"Big", {}},
        {"../Song", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto found = flProjectsInRecentFolder (recent, {c.name});
        EXPECT_EQ (std::vector<juce::File> (found.begin(), found.end()), c.found);
    }

    EXPECT_TRUE (flProjectsInRecentFolder (home.home().getChildFile ("none"), {"Beat"}).isEmpty());
}
