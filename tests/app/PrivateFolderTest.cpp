/*
 * Runs the private folder functions on real folders, links and files in a temporary home that each
 * test makes for itself. The first test asks for the verdict on a path, the second makes a folder
 * and reads its mode back, and the third changes modes and environment variables to see which
 * parent folders are offered. The third test's steps build on one another, so their order matters.
 */
#include "app/base/platform/PrivateFolder.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace quorlin::platform
{
namespace
{
    std::string pathOf (const juce::File& file)
    {
        return file.getFullPathName().toStdString();
    }

    // Uses lstat, so a link would give its own mode and not its target's. The mask 07777 drops the
    // file type bits and keeps the permissions with the set-id and sticky bits: 040700 becomes
    // 0700. A path that can't be read gives 0, which matches neither mode the tests expect.
    mode_t modeOf (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
} // namespace

TEST (PrivateFolder, OnlyAFolderOfThisUserThatNoOneElseMayEnterIsPrivate)
{
    quorlin::tolven::test::TemporaryHome home;
    const auto root = home.home();
    const auto folderWithMode = [&] (const char* name, mode_t mode)
    {
        // The umask can take bits away from mkdir's mode but not from chmod's, so the second call
        // gives the folder exactly the mode asked for.
        const auto folder = root.getChildFile (name);
        ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
        ::chmod (folder.getFullPathName().toRawUTF8(), mode);
        return folder;
    };

    const auto own = folderWithMode ("own", 0700);
    // The target passes the check itself, so a check that followed the link would say yes here.
    const auto link = root.getChildFile ("link");
    ASSERT_EQ (::symlink (pathOf (own).c_str(), pathOf (link).c_str()), 0);
    // Mode 0700 leaves the file's type as the one thing that can have it refused.
    const auto file = root.getChildFile ("file");
    ASSERT_TRUE (file.replaceWithText ("x"));
    ::chmod (file.getFullPathName().toRawUTF8(), 0700);

    const std::vector<std::tuple<const char*, juce::File, bool>> cases{
        {"mode 0700", own, true},
        {"others may enter", folderWithMode ("open", 0755), false},
        {"the group may write", folderWithMode ("group", 0770), false},
        {"a link to a private folder", link, false},
        {"a file", file, false},
        {"missing", root.getChildFile ("missing"), false},
    };

    for (const auto& [what, path, isPrivate] : cases)
        EXPECT_EQ (isPrivateFolder (pathOf (path)), isPrivate) << what;

    EXPECT_FALSE (isPrivateFolder (""));
}

TEST (PrivateFolder, MakingOneCreatesItPrivateAndNeverChangesOneAlreadyThere)
{
    quorlin::tolven::test::TemporaryHome home;

    const auto made = home.home().getChildFile ("made");
    ASSERT_TRUE (makePrivateFolder (pathOf (made)));
    EXPECT_EQ (modeOf (made), (mode_t)0700);
    EXPECT_TRUE (makePrivateFolder (pathOf (made))) << "a private folder already there is taken";

    // One others may enter is refused and left as it was.
    const auto open = home.home().getChildFile ("open");
    ASSERT_EQ (::mkdir (open.getFullPathName().toRawUTF8(), 0700), 0);
    ASSERT_EQ (::chmod (open.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_FALSE (makePrivateFolder (pathOf (open)));
    EXPECT_EQ (modeOf (open), (mode_t)0777);

    // No parent: nothing is made.
    EXPECT_FALSE (makePrivateFolder (pathOf (home.home().getChildFile ("none/child"))));
    EXPECT_FALSE (home.home().getChildFile ("none").exists());
}

TEST (PrivateFolder, ItsPlacesAreTheOwnRuntimeFolderThenTheCacheFolder)
{
    quorlin::tolven::test::TemporaryHome home;
    const auto runtime = pathOf (home.home().getChildFile ("runtime"));
    const auto cache = pathOf (home.home().getChildFile ("cache"));
    const auto homeCache = pathOf (home.home()) + "/.cache";

    EXPECT_EQ (privateFolderParents(), (std::vector<std::string>{runtime, cache}));

    // A runtime folder others may enter, a relative one, or none: only the cache folder.
    ::chmod (runtime.c_str(), 0755);
    EXPECT_EQ (privateFolderParents(), std::vector<std::string>{cache});
    ::setenv ("XDG_RUNTIME_DIR", "runtime", 1);
    EXPECT_EQ (privateFolderParents(), std::vector<std::string>{cache});
    ::unsetenv ("XDG_RUNTIME_DIR");
    EXPECT_EQ (privateFolderParents(), std::vector<std::string>{cache});

    // A cache variable that is unset or not absolute: the home's ".cache", there or not.
    ::setenv ("XDG_CACHE_HOME", "cache", 1);
    // The runtime variable is still unset from the step above, so the list holds the cache
    // folder's replacement alone.
    EXPECT_EQ (privateFolderParents(), std::vector<std::string>{homeCache});
    ::unsetenv ("XDG_CACHE_HOME");
    EXPECT_EQ (privateFolderParents(), std::vector<std::string>{homeCache});
}

} // namespace quorlin::platform
