/*
 * Exercises the registry queries against a temporary registry whose keys are kept in files. For
 * driverSettings the tests read the values back through stored() and use stamp() to tell whether
 * the key's file was written at all, since rewriting equal values would not show in the values.
 * For the registry walk they first build a key tree and then compare what is collected, including
 * its order and its limits on depth and count.
 */
#include "app/platform/RegistryQueries.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorlin::platform;
namespace reg = quorlin::platform::registry;

namespace
{
struct RegistryQueriesTest : ::testing::Test
{
    quorlin::tolven::test::TemporaryHome home;
    quorlin::tolven::test::TemporaryRegistry registry;

    /** The file's identity and time: a replacement gives a new inode, a write a new time. */
    std::pair<ino_t, juce::int64> stamp() const
    {
        // The word struct is needed because a function of the same name hides the type.
        struct stat info
        {
        };
        // A key without a file gives a pair of zeros, so the first write to it also shows up as a
        // change.
        if (::stat (registry.keyFile (driverKeyPath).getFullPathName().toRawUTF8(), &info) != 0)
            return {0, 0};
        // The seconds are widened to 64 bits before being scaled to nanoseconds, so that two
        // writes within the same second can still differ.
        return {info.st_ino, juce::int64 (info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }

    // The values keep the order they are stored in, and the tests pick them by position: Target,
    // SmallBuffer, DawBuffer.
    std::vector<reg::Value> stored() const
    {
        std::vector<reg::Value> values;
        reg::readValues (reg::Hive::currentUser, driverKeyPath, values);
        return values;
    }
};
} // namespace

TEST_F (RegistryQueriesTest, DriverSettingsWriteOnlyWhatChanged)
{
    driverSettings ("Focusrite USB ASIO", 32, 512);

    auto values = stored();
    ASSERT_EQ (values.size(), 3u);
    EXPECT_EQ (values[0], reg::Value::makeString ("Target", "Focusrite USB ASIO"));
    EXPECT_EQ (values[1], reg::Value::makeDword ("SmallBuffer", 32));
    EXPECT_EQ (values[2], reg::Value::makeDword ("DawBuffer", 512));

    // The same settings again, or nothing to set, leave the file untouched.
    const auto first = stamp();
    driverSettings ("Focusrite USB ASIO", 32, 512);
    EXPECT_EQ (stamp(), first);
    // An empty name, a zero and a negative size each mean that the stored value stays, so 32 and
    // 512 are kept.
    driverSettings ("", 0, -5);
    EXPECT_EQ (stamp(), first);
    EXPECT_EQ (stored().size(), 3u);

    // A target differing only in case is a different target.
    driverSettings ("focusrite usb asio", 0, 0);
    // The target alone is given here, so the file changes while SmallBuffer keeps its 32.
    EXPECT_NE (stamp(), first);
    values = stored();
    EXPECT_EQ (values[0].text, "focusrite usb asio");
    EXPECT_EQ (values[1].number, 32u);
}

TEST_F (RegistryQueriesTest, DriverSettingsReplaceValuesOfTheWrongType)
{
    // The types are swapped on purpose: a number as the target and the text "32" as a size. That
    // text reads like the wanted number but still has to be replaced by a real number value.
    ASSERT_EQ (reg::writeValues (reg::Hive::currentUser, driverKeyPath,
                                 {reg::Value::makeDword ("Target", 3), reg::Value::makeString ("SmallBuffer", "32")}),
               reg::Status::ok);

    driverSettings ("Name", 32, 0);

    const auto values = stored();
    // The size of 0 for DawBuffer adds no value, so the two replaced ones are all there is.
    ASSERT_EQ (values.size(), 2u);
    EXPECT_EQ (values[0], reg::Value::makeString ("Target", "Name"));
    EXPECT_EQ (values[1], reg::Value::makeDword ("SmallBuffer", 32));
}

TEST_F (RegistryQueriesTest, DriverSettingsWriteNothingWhereTheKeyCantBeMade)
{
    // The hive's folder is a file: nothing can be made there, and nothing breaks.
    ASSERT_TRUE (registry.currentUser().replaceWithText ("in the way"));
    driverSettings ("Name", 32, 512);
    // The unchanged text shows that the blocking file was neither overwritten nor replaced by a
    // folder.
    EXPECT_EQ (registry.currentUser().loadFileAsString(), "in the way");
}

TEST_F (RegistryQueriesTest, AWalkCollectsTextValuesDepthFirstDownToDepthFive)
{
    // Seven levels: "Software\Image-Line" is depth 0, L1 depth 1, ... L6 depth 6.
    juce::String key = "Software\\Image-Line";
    for (int depth = 0; depth <= 6; ++depth)
    {
        // Depth 0 is the starting key itself and gets no suffix; at depth 2 the key is
        // Software\Image-Line\L1\L2.
        if (depth > 0)
            key += "\\L" + juce::String (depth);

        // Every level also holds a number, which the walk must leave out.
        ASSERT_EQ (reg::writeValues (reg::Hive::currentUser, key.toStdString(),
                                     {reg::Value::makeString ("Level", std::to_string (depth)),
                                      reg::Value::makeDword ("Number", std::uint32_t (depth))}),
                   reg::Status::ok);
    }

    // One value of each awkward kind: the expandable text is kept with %x% unexpanded and the
    // empty text is kept, while the text of 32768 characters and the multi-string are left out.
    ASSERT_EQ (reg::writeValues (reg::Hive::currentUser, "Software\\Image-Line\\A",
                                 {reg::Value::makeString ("Path", "%x%", reg::ValueType::expandString),
                                  reg::Value::makeString ("Empty", ""),
                                  reg::Value::makeString ("TooLong", std::string (32768, 'x')),
                                  reg::Value::makeMultiString ("List", {"a"})}),
               reg::Status::ok);

    const auto values = imageLineRegistry();
    juce::StringArray seen;
    for (auto& v : values)
        seen.add (v.keyPath + " | " + v.name + " = " + v.value);

    // A key's own values come before those of its subkeys. A was written after L1 but is listed
    // first, so the order is not that of writing. L6 is absent because it lies at depth 6.
    const juce::StringArray expected{
        "HKEY_CURRENT_USER\\Software\\Image-Line | Level = 0",
        "HKEY_CURRENT_USER\\Software\\Image-Line\\A | Path = %x%",
        "HKEY_CURRENT_USER\\Software\\Image-Line\\A | Empty = ",
        "HKEY_CURRENT_USER\\Software\\Image-Line\\L1 | Level = 1",
        "HKEY_CURRENT_USER\\Software\\Image-Line\\L1\\L2 | Level = 2",
        "HKEY_CURRENT_USER\\Software\\Image-Line\\L1\\L2\\L3 | Level = 3",
        "HKEY_CURRENT_USER\\Software\\Image-Line\\L1\\L2\\L3\\L4 | Level = 4",
        "HKEY_CURRENT_USER\\Software\\Image-Line\\L1\\L2\\L3\\L4\\L5 | Level = 5",
    };
    EXPECT_EQ (seen, expected);
}

TEST_F (RegistryQueriesTest, AWalkStopsAtTwentyThousandRecords)
{
    std::vector<reg::Value> many;
    // The names run from v0 to v20000, one value more than the limit.
    for (int i = 0; i < 20001; ++i)
        many.push_back (reg::Value::makeString ("v" + std::to_string (i), "x"));
    ASSERT_EQ (reg::writeValues (reg::Hive::currentUser, "Software\\Image-Line", many), reg::Status::ok);
    // The subkey adds a further text value, so the walk would also pass the limit if it went on
    // below the first key.
    ASSERT_EQ (reg::writeValue (reg::Hive::currentUser, "Software\\Image-Line\\Sub", reg::Value::makeString ("s", "y")),
               reg::Status::ok);

    const auto values = imageLineRegistry();
    EXPECT_EQ (values.size(), 20000u);
    // The first 20000 values are kept in stored order, so v20000 and the subkey's value are the
    // ones dropped.
    EXPECT_EQ (values.back().name, "v19999");
}

TEST_F (RegistryQueriesTest, AWalkOfAMissingKeyFindsNothing)
{
    std::vector<RegistryValue> out;
    registryValuesUnder (reg::Hive::currentUser, "Software\\Nothing", "HKEY_CURRENT_USER\\Software\\Nothing", 0, out);
    EXPECT_TRUE (out.empty());
    // This test writes no keys, so the walk's usual starting key is missing as well.
    EXPECT_TRUE (imageLineRegistry().empty());
}
