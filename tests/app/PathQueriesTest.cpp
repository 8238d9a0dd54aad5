/*
 * Checks, with tables of cases, how paths and file system type numbers are sorted into network and
 * local. Two leading slashes or backslashes make a path a network one by form alone, so the server
 * need not exist. The type numbers are tested apart from paths, so no such file system has to be
 * mounted.
 */
#include "app/platform/PathQueries.h"

#include <gtest/gtest.h>

using namespace quorlin::platform;

TEST (PathQueriesTest, NetworkPathsAreKnownByTheirFormOrTheirFileSystem)
{
    const struct
    {
        const char* path;
        bool network;
    } cases[] = {
        {"\\\\server\\share\\song.flp", true},
        {"//server/share/song.flp", true},
        {"/", false},
        {"/tmp", false},
        {"/tmp/not/there/yet.flp", false},
        {"relative/song.flp", false},
        {"C:\\Users\\me\\song.flp", false},
        {"", false},
    };

    for (auto& c : cases)
        EXPECT_EQ (isNetworkPath (c.path), c.network) << c.path;
}

TEST (PathQueriesTest, FileSystemTypesOfOtherComputers)
{
    const struct
    {
        // A 32-bit type with its top bit set can arrive sign-extended in a 64-bit long, hence SMB2
        // as 0xfffffffffe534d42 rather than 0xfe534d42.
        long type;
        bool network;
    } cases[] = {
        {0x6969, true},                   // NFS
        {0xff534d42, true},               // CIFS
        {(long)0xfffffffffe534d42, true}, // SMB2 as a sign-extended word
        {0x01021997, true},               // 9P
        {0x6b414653, true},               // kAFS
        {0x47504653, true},               // GPFS
        {0x0bd00bd0, true},               // Lustre
        {0xef53, false},                  // ext4
        {0x01021994, false},              // tmpfs
        {0x794c7630, false},              // overlay
        {0x65735546, false},              // FUSE: mostly local
    };

    for (auto& c : cases)
        EXPECT_EQ (isNetworkFileSystem (c.type), c.network) << std::hex << c.type;

    EXPECT_FALSE (isCloudPlaceholder ("/tmp"));
}
