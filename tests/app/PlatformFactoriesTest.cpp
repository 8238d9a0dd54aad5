/*
 * Checks the taskbar theme query against a temporary registry, and that a folder watch is refused
 * when it has nothing to watch. The theme is written with the registry functions and read back
 * through taskbarIsLight, so both must use the same key.
 */
#include "app/platform/PlatformFactories.h"
#include "driver/platform/Registry.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

namespace reg = quorlin::platform::registry;

namespace
{
constexpr const char* personalize = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
}

TEST (PlatformFactories, TheTaskbarIsLightOnlyWhenTheThemeSaysSo)
{
    quorlin::tolven::test::TemporaryRegistry registry;
    EXPECT_FALSE (quorlin::platform::taskbarIsLight());

    // Any DWORD but 0 means light, so 7 counts like 1.
    for (auto [stored, light] : { std::pair { 1u, true }, std::pair { 0u, false }, std::pair { 7u, true } })
    {
        ASSERT_EQ (reg::writeValue (reg::Hive::currentUser, personalize, reg::Value::makeDword ("SystemUsesLightTheme", stored)),
                   reg::Status::ok);
        EXPECT_EQ (quorlin::platform::taskbarIsLight(), light) << stored;
    }

    // A value of another kind is not a theme.
    ASSERT_EQ (reg::writeValue (reg::Hive::currentUser, personalize, reg::Value::makeString ("SystemUsesLightTheme", "1")),
               reg::Status::ok);
    EXPECT_FALSE (quorlin::platform::taskbarIsLight());
}

TEST (PlatformFactories, AWatchOfNothingIsNoWatch)
{
    EXPECT_EQ (quorlin::platform::makeFolderWatch ({}, [] (const juce::File&) {}), nullptr);
    // A list whose one folder does not exist gives null just as the empty list does.
    EXPECT_EQ (quorlin::platform::makeFolderWatch ({ "/no/such/folder/anywhere" }, [] (const juce::File&) {}), nullptr);
}
