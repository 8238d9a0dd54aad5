/*
 * Checks how Windows paths turn into local files through a drive map held in an environment
 * variable, and how known folders follow the XDG variables. Both tests change the process
 * environment and then ask again, so they also show that the answers follow its current state.
 */
#include "app/platform/DrivePathMap.h"
#include "app/platform/KnownFolders.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin;

TEST (DrivePathMap, WindowsPathsBecomeFilesOnlyThroughTheMap)
{
    ::setenv ("HALVERIN_DRIVE_MAP", " c=/srv/c ; D=/mnt/d;E=relative;F", 1);

    // Drive letters match in either case and spaces around a map entry are dropped. A rooted path
    // without a letter lands on drive C, while "C:x", relative to a drive's current folder, is
    // refused. Paths that start with two slashes skip the map and only get forward slashes.
    const struct
    {
        const char* path;
        const char* file;
    } cases[] = {
        {"C:\\Music\\Song.bwproject", "/srv/c/Music/Song.bwproject"},
        {"c:/Music//Song.bwproject", "/srv/c/Music/Song.bwproject"},
        {"d:\\x", "/mnt/d/x"},
        {"C:", "/srv/c"},
        {"\\Music\\Song.bwproject", "/srv/c/Music/Song.bwproject"},
        {"E:\\x", ""},
        {"F:\\x", ""},
        {"G:\\x", ""},
        {"C:x", ""},
        {"Music\\Song.bwproject", ""},
        {"", ""},
        {"/home/me/Song.bwproject", "/home/me/Song.bwproject"},
        {"\\\\nas\\share\\Song.bwproject", "//nas/share/Song.bwproject"},
        {"//nas/share", "//nas/share"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (platform::fileOfWindowsPath (c.path).getFullPathName(), juce::String (c.file)) << c.path;

    ::unsetenv ("HALVERIN_DRIVE_MAP");
    EXPECT_EQ (platform::fileOfWindowsPath ("C:\\x"), juce::File()) << "no map, no drive";
    EXPECT_EQ (platform::folderOfDrive ('C'), juce::File());
}

TEST (DrivePathMap, KnownFoldersAreTheXdgFolders)
{
    const tolven::test::TemporaryHome home;
    EXPECT_EQ (platform::knownFolder (platform::KnownFolder::localApplicationData), home.home().getChildFile ("data"));

    ::setenv ("XDG_DATA_HOME", "relative/data", 1);
    // A relative XDG_DATA_HOME doesn't count, so the default under the home folder applies.
    EXPECT_EQ (platform::knownFolder (platform::KnownFolder::localApplicationData),
               home.home().getChildFile (".local/share"));

    ::setenv ("XDG_DOCUMENTS_DIR", home.home().getChildFile ("Docs").getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (platform::knownFolder (platform::KnownFolder::documents), home.home().getChildFile ("Docs"));
    ::unsetenv ("XDG_DOCUMENTS_DIR");
    EXPECT_EQ (platform::knownFolder (platform::KnownFolder::documents), home.home().getChildFile ("Documents"));
}
