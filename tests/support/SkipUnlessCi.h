#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace quorlin::tolven::test
{

/** True when the tests run under CI (CI=true), where every peer scripts/setup.sh installs must
    be there. */
inline bool runsUnderCi()
{
    const char* value = std::getenv ("CI");
    return value != nullptr && std::strcmp (value, "true") == 0;
}

/** True when the shared folder of real DAW files stands beside this checkout (or at the
    workplace's fixed place): then a file missing from it is a fault, not an absent folder. */
inline bool sharedDataBesideCheckout()
{
    std::error_code ignored;
    if (std::filesystem::is_directory ("/work/shared", ignored))
        return true;

    // HALVERIN_TEST_DATA is <checkout>/tests/data.
    const char* data = std::getenv ("HALVERIN_TEST_DATA");
    if (data == nullptr)
        return false;

    const auto shared = std::filesystem::path (data).parent_path().parent_path().parent_path() / "shared";
    return std::filesystem::is_directory (shared, ignored);
}

} // namespace quorlin::tolven::test

/** Skips for a missing peer; under CI it fails instead, so a broken install step can't hide
    behind a skip. Returns from the test (or SetUp) like GTEST_SKIP. */
#define HALVERIN_SKIP_UNLESS_CI(message)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (::quorlin::tolven::test::runsUnderCi())                                                                    \
            GTEST_FAIL() << (message) << " (CI=true: required)";                                                       \
        else                                                                                                           \
            GTEST_SKIP() << (message);                                                                                 \
    } while (false)

/** Skips for missing shared real data; under CI it fails instead when the shared folder is
    there but the file isn't, so a moved or emptied folder can't hide behind a skip. A checkout
    with no shared folder beside it at all skips. */
#define HALVERIN_SKIP_UNLESS_CI_DATA(message)                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (::quorlin::tolven::test::runsUnderCi() && ::quorlin::tolven::test::sharedDataBesideCheckout())             \
            GTEST_FAIL() << (message) << " (CI=true and the shared folder is here: required)";                         \
        else                                                                                                           \
            GTEST_SKIP() << (message);                                                                                 \
    } while (false)
