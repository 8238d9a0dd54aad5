#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace quorlin::tolven::test
{

/** True when the tests run under CI (CI=true), where every peer and the shared data must be
    there. */
inline bool runsUnderCi()
{
    const char* value = std::getenv ("CI");
    return value != nullptr && std::strcmp (value, "true") == 0;
}

} // namespace quorlin::tolven::test

/** Skips for a missing peer or missing shared data; under CI it fails instead, so a broken
    install step can't hide behind a skip. Returns from the test (or SetUp) like GTEST_SKIP. */
#define HALVERIN_SKIP_UNLESS_CI(message)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (::quorlin::tolven::test::runsUnderCi())                                                                    \
            GTEST_FAIL() << (message) << " (CI=true: required)";                                                       \
        else                                                                                                           \
            GTEST_SKIP() << (message);                                                                                 \
    } while (false)
