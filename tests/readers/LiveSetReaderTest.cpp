#include "readers/LiveSetReader.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (LiveSetReader, ASetThatIsNotThereIsNamedByItsPath)
{
    test::TemporaryHome home;
    const auto missing = home.home().getChildFile ("Sets/Gone.als");
    const auto folder = home.home().getChildFile ("Sets/Folder.als");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& file : {missing, folder})
    {
        const auto result = readLiveSet (file, {});
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "There is no file at " + file.getFullPathName() + ".");
        EXPECT_TRUE (result.project.tracks.empty());
    }
}

TEST (LiveSetReader, ASetThatIsThereIsNotReadYet)
{
    test::TemporaryHome home;
    const auto set = home.home().getChildFile ("Jam.als");
    ASSERT_TRUE (set.replaceWithText ("not gzip"));

    const auto result = readLiveSet (set, {});
    EXPECT_FALSE (result.ok);
    EXPECT_FALSE (result.error.isEmpty());
    EXPECT_TRUE (result.project.tracks.empty());
}
